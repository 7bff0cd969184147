/*
 * Answers version queries from a built-in constant unless a nonzero override is stored, and splits
 * the packed number into text on request.
 */
#include <platform/dshow/RuntimeVersion.h>

#include <platform/win/CString.h>

#include <atomic>

namespace {

constexpr DWORD kInstalledVersion = 0x00090003; // 9.0c
std::atomic<DWORD> g_override{0};

} // namespace

HRESULT GetDXVersion(DWORD* packedVersion, LPWSTR text, int textChars)
{
    const DWORD forced = g_override.load();
    const DWORD version = forced ? forced : kInstalledVersion;
    if (packedVersion)
        *packedVersion = version;
    if (text && textChars > 0) {
        const int major = static_cast<int>(version >> 16);
        const int minor = static_cast<int>((version >> 8) & 0xFF);
        const int letter = static_cast<int>(version & 0xFF);
        CString formatted;
        // 0x00090003 gives major 9, minor 0 and letter 3, hence "9.0c"; a letter byte outside 1-26
        // is left out of the text.
        if (letter >= 1 && letter <= 26)
            formatted.Format(u"%d.%d%c", major, minor, static_cast<WCHAR>(u'a' + letter - 1));
        else
            formatted.Format(u"%d.%d", major, minor);
        // One place is kept for the terminator: with textChars 3, "9.0c" is cut to "9.".
        const int n = std::min(formatted.GetLength(), textChars - 1);
        for (int i = 0; i < n; ++i)
            text[i] = formatted[i];
        text[n] = 0;
    }
    return S_OK;
}

namespace tavex::dshow {

void SetDirectXVersionForTesting(DWORD packedVersion)
{
    g_override.store(packedVersion);
}

} // namespace tavex::dshow
