// The criteria objects of the record kinds: a stream fills one from its
// criteria to put them into words or to check them, and takes them back
// after an edit. Tests: tests/test_criteria_wording.cpp.
#pragma once

#include <search/params/QueryParams.h>
#include <search/params/SearchCriteria.h>

class CActiveAccSearchParam : public CQueryParamActiveAccReader
{
public:
    bool Describe(CString& out, bool markup, bool append) const override;
    // Leaves the sensitivity range in its "not set" state (minimum above
    // maximum), which validation reports.
    void SetDefaults() override;
    bool Validate(bool showMessage) const override;

    // allow-all, text, search type A, maximum sensitivity B, minimum 0.
    void FromStreamCriteria(const tavex::eventreaders::RecordCriteria& criteria);
    void ToStreamCriteria(tavex::eventreaders::RecordCriteria& criteria) const;
};

class CKeybSearchParam : public CQueryParamKeybReader
{
public:
    bool Describe(CString& out, bool markup, bool append) const override;
    bool Validate(bool showMessage) const override;

    // allow-all, the keys from the items, the modifier keys from B.
    void FromStreamCriteria(const tavex::eventreaders::RecordCriteria& criteria);
    void ToStreamCriteria(tavex::eventreaders::RecordCriteria& criteria) const;
};

class CMouseSearchParam : public CQueryParamMouseReader
{
public:
    bool Describe(CString& out, bool markup, bool append) const override;
    bool Validate(bool showMessage) const override;

    // allow-all, the window title text, buttons from A, modifiers from B.
    void FromStreamCriteria(const tavex::eventreaders::RecordCriteria& criteria);
    void ToStreamCriteria(tavex::eventreaders::RecordCriteria& criteria) const;

    DWORD m_buttonMask = 0;
    DWORD m_modifierMask = 0;
};

class CTextSearchParam : public CQueryParamTextReader
{
public:
    bool Describe(CString& out, bool markup, bool append) const override;
    // Screen text criteria can always be searched.
    bool Validate(bool showMessage) const override;

    // allow-all, text, match case from A bit 1, the minimum level from B.
    void FromStreamCriteria(const tavex::eventreaders::RecordCriteria& criteria);
    void ToStreamCriteria(tavex::eventreaders::RecordCriteria& criteria) const;

    DWORD m_minDepthLevel = 0;
};

class CWebPageSearchParam : public CQueryParamWebPageReader
{
public:
    bool Describe(CString& out, bool markup, bool append) const override;
    bool Validate(bool showMessage) const override;

    // allow-all, text, the search field from B, the page events from A.
    void FromStreamCriteria(const tavex::eventreaders::RecordCriteria& criteria);
    void ToStreamCriteria(tavex::eventreaders::RecordCriteria& criteria) const;

    DWORD m_pageEventMask = tavex::eventreaders::kWebPageEventMask;
};
