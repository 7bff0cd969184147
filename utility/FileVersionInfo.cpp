#include <utility/FileVersionInfo.h>

#include <cstdlib>
#include <cstring>

bool CFileVersionInfo::Create(LPCWSTR filePath)
{
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSize(filePath, &handle);
    if (size == 0)
        return false;
    auto* block = new BYTE[size];
    LPVOID value = nullptr;
    UINT length = 0;
    if (!GetFileVersionInfo(filePath, handle, size, block) ||
        !VerQueryValue(block, u"\\VarFileInfo\\Translation", &value, &length) || length < 4) {
        delete[] block;
        return false;
    }
    WORD pair[2];
    std::memcpy(pair, value, sizeof(pair));
    // A block loaded before is replaced, not leaked.
    delete[] m_pBlock;
    m_pBlock = block;
    m_translation = (static_cast<DWORD>(pair[0]) << 16) | pair[1];
    return true;
}

void CFileVersionInfo::Close()
{
    delete[] m_pBlock;
    m_pBlock = nullptr;
    m_translation = 0;
}

CString CFileVersionInfo::GetString(LPCWSTR valueName, DWORD translation) const
{
    if (!m_pBlock || !valueName)
        return CString();
    CString query;
    query.Format(u"\\StringFileInfo\\%08lx\\%s", translation ? translation : m_translation, valueName);
    LPVOID value = nullptr;
    UINT length = 0;
    if (!VerQueryValue(m_pBlock, query, &value, &length) || !value)
        return CString();
    return CString(static_cast<LPCWSTR>(value));
}

bool CFileVersionInfo::GetFixedInfo(VS_FIXEDFILEINFO& info) const
{
    if (!m_pBlock)
        return false;
    LPVOID value = nullptr;
    UINT length = 0;
    if (!VerQueryValue(m_pBlock, u"\\", &value, &length) || length < sizeof(VS_FIXEDFILEINFO))
        return false;
    std::memcpy(&info, value, sizeof(info));
    return true;
}

CString CFileVersionInfo::GetFileVersion() const
{
    VS_FIXEDFILEINFO info{};
    if (!GetFixedInfo(info))
        return CString();
    return TFormat(u"%u.%u.%u.%u", HIWORD(info.dwFileVersionMS), LOWORD(info.dwFileVersionMS),
                   HIWORD(info.dwFileVersionLS), LOWORD(info.dwFileVersionLS));
}

// ---- CVersionNumber ----

namespace {

// sscanf "%d": blanks, a sign and digits; 0 when no number starts the text.
int ScanInt(const CString& token)
{
    const std::string text = token.toUtf8();
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (end == text.c_str())
        return 0;
    if (value > 0x7FFFFFFFL)
        return 0x7FFFFFFF;
    if (value < -0x7FFFFFFFL - 1)
        return -0x7FFFFFFF - 1;
    return static_cast<int>(value);
}

} // namespace

void CVersionNumber::Set(int major, int minor, int build)
{
    m_major = major;
    m_minor = minor;
    m_build = build;
}

void CVersionNumber::Get(int* major, int* minor, int* build) const
{
    if (major)
        *major = m_major;
    if (minor)
        *minor = m_minor;
    if (build)
        *build = m_build;
}

void CVersionNumber::Parse(LPCWSTR text)
{
    m_major = m_minor = m_build = 0;
    if (!text)
        return;
    int* parts[] = {&m_major, &m_minor, &m_build};
    const CString source(text);
    int position = 0;
    for (int* part : parts) {
        // Tokenize skips empty tokens, so "2..1" reads as 2.1.
        const CString token = source.Tokenize(u".", position);
        if (position < 0)
            break;
        *part = ScanInt(token);
    }
}

CString CVersionNumber::ToString() const
{
    return TFormat(u"%d.%d.%d", m_major, m_minor, m_build);
}

bool CVersionNumber::IsEqual(const CVersionNumber& other) const
{
    return m_major == other.m_major && m_minor == other.m_minor && m_build == other.m_build;
}

bool CVersionNumber::IsNewerThan(const CVersionNumber& other) const
{
    if (m_major != other.m_major)
        return m_major > other.m_major;
    if (m_minor != other.m_minor)
        return m_minor > other.m_minor;
    return m_build > other.m_build;
}

// ---- the system ----

int WindowsVersionCodeOf(bool ntFamily, DWORD major, DWORD minor)
{
    if (!ntFamily) {
        if (major < 4)
            return 1;
        if (major == 4 && minor == 10)
            return 4;
        if (major == 4 && minor == 90)
            return 5;
        return 3;
    }
    if (major < 4)
        return 2;
    if (major == 4)
        return 6;
    if (major == 5)
        return minor == 0 ? 7 : minor == 1 ? 8 : 9;
    return 10;
}

int GetWindowsVersionCode()
{
    const DWORD version = GetVersion();
    OSVERSIONINFO info{};
    info.dwOSVersionInfoSize = sizeof(info);
    if (!GetVersionEx(&info))
        return 0;
    return WindowsVersionCodeOf((version & 0x80000000u) == 0, info.dwMajorVersion, info.dwMinorVersion);
}
