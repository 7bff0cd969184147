#include <eventreaders/QueryParams.h>

bool CQueryParamBase::Describe(CString&, bool, bool) const
{
    return false;
}

void CQueryParamBase::SetDefaults()
{
    m_active = false;
    m_searchText.Empty();
    m_caseSensitive = false;
    m_allowSubstring = true;
    m_allowAll = true;
    m_queryId = GUID{};
}

bool CQueryParamBase::Validate(bool) const
{
    return true;
}

bool CQueryParamBase::operator==(const CQueryParamBase& other) const
{
    return m_queryType == other.m_queryType && m_active == other.m_active && m_searchText == other.m_searchText &&
           m_caseSensitive == other.m_caseSensitive && m_allowSubstring == other.m_allowSubstring &&
           m_allowAll == other.m_allowAll;
}

bool CQueryParamWebPageReader::operator==(const CQueryParamWebPageReader& other) const
{
    return CQueryParamBase::operator==(other) && m_searchField == other.m_searchField;
}

void CQueryParamActiveAccReader::SetDefaults()
{
    CQueryParamBase::SetDefaults();
    m_minSensitivity = kSensitivityUnbounded;
    m_maxSensitivity = 0;
    m_searchType = 3;
}

bool CQueryParamActiveAccReader::operator==(const CQueryParamActiveAccReader& other) const
{
    return CQueryParamBase::operator==(other) && m_minSensitivity == other.m_minSensitivity &&
           m_maxSensitivity == other.m_maxSensitivity && m_searchType == other.m_searchType;
}

bool CQueryParamMouseReader::operator==(const CQueryParamMouseReader& other) const
{
    return CQueryParamBase::operator==(other) && m_mouseButtons == other.m_mouseButtons &&
           m_modifierKeys == other.m_modifierKeys;
}

bool CQueryParamKeybReader::operator==(const CQueryParamKeybReader& other) const
{
    return CQueryParamBase::operator==(other) && m_virtualKeys == other.m_virtualKeys &&
           m_modifierKeys == other.m_modifierKeys && m_minSensitivity == other.m_minSensitivity &&
           m_maxSensitivity == other.m_maxSensitivity;
}

bool CQueryParamTextReader::operator==(const CQueryParamTextReader& other) const
{
    return CQueryParamBase::operator==(other) && m_sensitivity == other.m_sensitivity;
}
