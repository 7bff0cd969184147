// The search parameters of the host's event search from which the readers'
// criteria objects derive: the common fields with their defaults, and the
// fields each record kind adds. Only what the readers use is here; the
// search's own saving of parameters (registry and archive forms) lives with
// the search. Tests: tests/test_criteria_wording.cpp.
#pragma once

#include <platform/com/Guid.h>
#include <platform/win/CString.h>

#include <vector>

// Query types of the parameter kinds.
constexpr DWORD kQueryTypeWebPage = 1;
constexpr DWORD kQueryTypeActiveAcc = 2;
constexpr DWORD kQueryTypeMouse = 3;
constexpr DWORD kQueryTypeKeyb = 4;
constexpr DWORD kQueryTypeText = 5;

// The "not set" bounds of a sensitivity range.
constexpr DWORD kSensitivityUnbounded = 0x7EFFFFFF;

class CQueryParamBase
{
public:
    explicit CQueryParamBase(DWORD queryType) : m_queryType(queryType) {}
    CQueryParamBase(const CQueryParamBase&) = default;
    CQueryParamBase& operator=(const CQueryParamBase&) = default;
    virtual ~CQueryParamBase() = default;

    // The criteria sentence: replaces out, or with append adds a blank and
    // the sentence; with markup the noun stands between "#h" marks. The base
    // has no sentence: false, out untouched.
    virtual bool Describe(CString& out, bool markup, bool append) const;
    // Not active, empty text, case-insensitive, substrings allowed, all
    // events, no query; the type stays.
    virtual void SetDefaults();
    virtual void SetAllowAll(bool allowAll) { m_allowAll = allowAll; }
    virtual bool IsAllowAll() const { return m_allowAll; }
    // Whether the criteria can be searched; with showMessage a failed rule
    // is shown in a warning box. The base always validates.
    virtual bool Validate(bool showMessage) const;
    virtual void SetQueryID(const GUID& queryId) { m_queryId = queryId; }

    DWORD GetQueryType() const { return m_queryType; }

    // Type, active flag, text (with case), the three flags; not the query.
    bool operator==(const CQueryParamBase& other) const;

    DWORD m_queryType;
    bool m_active = false;
    CString m_searchText;
    bool m_caseSensitive = false;
    bool m_allowSubstring = true;
    bool m_allowAll = true;
    GUID m_queryId{};
};

class CQueryParamWebPageReader : public CQueryParamBase
{
public:
    CQueryParamWebPageReader() : CQueryParamBase(kQueryTypeWebPage) {}
    bool operator==(const CQueryParamWebPageReader& other) const;

    // 1 page title, 2 URL.
    DWORD m_searchField = 3;
};

class CQueryParamActiveAccReader : public CQueryParamBase
{
public:
    CQueryParamActiveAccReader() : CQueryParamBase(kQueryTypeActiveAcc) {}
    // Also leaves the sensitivity range in its "not set" state (minimum
    // above maximum), which validation reports.
    void SetDefaults() override;
    bool operator==(const CQueryParamActiveAccReader& other) const;

    DWORD m_minSensitivity = 0;
    DWORD m_maxSensitivity = kSensitivityUnbounded;
    DWORD m_searchType = 3;
};

class CQueryParamMouseReader : public CQueryParamBase
{
public:
    CQueryParamMouseReader() : CQueryParamBase(kQueryTypeMouse) {}
    bool operator==(const CQueryParamMouseReader& other) const;

    DWORD m_mouseButtons = 0;
    DWORD m_modifierKeys = 0;
};

class CQueryParamKeybReader : public CQueryParamBase
{
public:
    CQueryParamKeybReader() : CQueryParamBase(kQueryTypeKeyb) {}
    bool operator==(const CQueryParamKeybReader& other) const;

    std::vector<DWORD> m_virtualKeys;
    DWORD m_modifierKeys = 0;
    DWORD m_minSensitivity = 0;
    DWORD m_maxSensitivity = kSensitivityUnbounded;
};

class CQueryParamTextReader : public CQueryParamBase
{
public:
    CQueryParamTextReader() : CQueryParamBase(kQueryTypeText) {}
    bool operator==(const CQueryParamTextReader& other) const;

    DWORD m_sensitivity = 4;
};
