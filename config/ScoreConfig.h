// Score scales of a study: the named score values an observer gives to a
// task or to a marker, zero- or one-based. Tests: tests/TaskConfigTest.cpp.
#pragma once

#include <utility/QVXXmlString.h>

#include <platform/win/Archive.h>

class CStudyConfig;

class CScoreConfigBase
{
public:
    explicit CScoreConfigBase(CStudyConfig* owner = nullptr) : m_pOwner(owner) {}
    CScoreConfigBase(const CScoreConfigBase&) = default;
    CScoreConfigBase& operator=(const CScoreConfigBase&) = default;

    // Each kind gives its own three names.
    virtual void SetDefaults() {}
    virtual ~CScoreConfigBase();
    virtual bool ReadXml(QVXXmlString& doc);
    virtual bool WriteXml(QVXXmlString& doc);

    // False for an empty text or one equal (case-sensitive) to a name present.
    bool AddScoreName(LPCWSTR text);
    // The name of a score value; false and an empty text outside the names.
    bool GetScoreName(int score, CString& text) const;
    INT_PTR GetScoreNames(CStringArray& names) const;
    INT_PTR GetScoreCount() const { return m_names.GetSize(); }
    BOOL IsOneBased() const { return m_oneBased; }
    void SetOneBased(BOOL oneBased) { m_oneBased = oneBased ? 1 : 0; }
    void RemoveAll() { m_names.RemoveAll(); }
    // Same flag and the same names in order, ignoring case.
    bool SameScale(const CScoreConfigBase& other) const;

    // The configuration editor's names for the same operations.
    bool AddScore(LPCWSTR text) { return AddScoreName(text); }
    bool GetScore(int score, CString& text) const { return GetScoreName(score, text); }

    CStudyConfig* m_pOwner;

protected:
    void SetDefaultNames(const UINT (&ids)[3]);
    bool ReadWrapped(QVXXmlString& doc, LPCWSTR wrapper);
    bool WriteWrapped(QVXXmlString& doc, LPCWSTR wrapper);

    CStringArray m_names;
    BOOL m_oneBased = 0;
};

class CTaskScoreConfig : public CScoreConfigBase
{
public:
    using CScoreConfigBase::CScoreConfigBase;
    void SetDefaults() override;
    bool ReadXml(QVXXmlString& doc) override { return ReadWrapped(doc, u"TaskScoreConfig"); }
    bool WriteXml(QVXXmlString& doc) override { return WriteWrapped(doc, u"TaskScoreConfig"); }
};

class CMarkerScoreConfig : public CScoreConfigBase
{
public:
    using CScoreConfigBase::CScoreConfigBase;
    void SetDefaults() override;
    bool ReadXml(QVXXmlString& doc) override { return ReadWrapped(doc, u"MarkerScoreConfig"); }
    bool WriteXml(QVXXmlString& doc) override { return WriteWrapped(doc, u"MarkerScoreConfig"); }
};
