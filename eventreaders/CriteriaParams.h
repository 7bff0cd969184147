// The criteria objects of the record kinds: a stream fills one from its
// criteria to put them into words or to check them, and takes them back
// after an edit. Tests: tests/test_criteria_wording.cpp.
#pragma once

#include <search/params/QueryParams.h>
#include <search/params/SearchCriteria.h>

class CTavexSearchableStream;

class CActiveAccSearchParam : public CQueryParamActiveAccReader
{
public:
    // The kind's set-up dialog on a copy of this object, copied back on OK;
    // answers the dialog's result (IDOK, IDCANCEL, -1 without a template).
    int RunSearchDialog(LANGID language, HWND parent);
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
    int RunSearchDialog(LANGID language, const CTavexSearchableStream* stream, HWND parent);
    bool Describe(CString& out, bool markup, bool append) const override;
    bool Validate(bool showMessage) const override;

    // allow-all, the keys from the items, the modifier keys from B.
    void FromStreamCriteria(const tavex::eventreaders::RecordCriteria& criteria);
    void ToStreamCriteria(tavex::eventreaders::RecordCriteria& criteria) const;
};

class CMouseSearchParam : public CQueryParamMouseReader
{
public:
    int RunSearchDialog(LANGID language, const CTavexSearchableStream* stream, HWND parent);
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
    int RunSearchDialog(LANGID language, HWND parent);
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
    int RunSearchDialog(LANGID language, HWND parent);
    bool Describe(CString& out, bool markup, bool append) const override;
    bool Validate(bool showMessage) const override;

    // allow-all, text, the search field from B, the page events from A.
    void FromStreamCriteria(const tavex::eventreaders::RecordCriteria& criteria);
    void ToStreamCriteria(tavex::eventreaders::RecordCriteria& criteria) const;

    DWORD m_pageEventMask = tavex::eventreaders::kWebPageEventMask;
};
