/*
 * Compares the version numbers and debug bit of two files and words a message when they differ.
 * RunHostVersionCheckOnce resolves the running executable and hands it with the library's path to
 * CheckHostFileVersion, which reads both blocks through ReadFixedFileInfo and words them through
 * VersionText. An empty result stands both for agreement and for a check that could not be made.
 */
#include <filters/HostVersionCheck.h>

#include <resources/filters/filters_ids.h>

#include <QFileInfo>
#include <QtGlobal>

#include <atomic>
#include <vector>

namespace tavex::filters {

bool ReadFixedFileInfo(const CString& path, VS_FIXEDFILEINFO* info)
{
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeW(path, &handle);
    if (size == 0)
        return false;
    std::vector<BYTE> block(size);
    if (!GetFileVersionInfoW(path, handle, size, block.data()))
        return false;
    // value points into block, which is freed on return, so the structure is copied out to the
    // caller.
    LPVOID value = nullptr;
    UINT len = 0;
    if (!VerQueryValueW(block.data(), u"\\", &value, &len) || !value || len < sizeof(VS_FIXEDFILEINFO))
        return false;
    *info = *static_cast<const VS_FIXEDFILEINFO*>(value);
    return true;
}

CString VersionText(const VS_FIXEDFILEINFO& info)
{
    CString text;
    text.Format(u"%d.%d.%d.%d, %s", static_cast<int>(HIWORD(info.dwFileVersionMS)),
                static_cast<int>(LOWORD(info.dwFileVersionMS)), static_cast<int>(HIWORD(info.dwFileVersionLS)),
                static_cast<int>(LOWORD(info.dwFileVersionLS)), (info.dwFileFlags & 1) ? u"Debug" : u"Release");
    return text;
}

CString CheckHostFileVersion(const CString& hostPath, const CString& libraryPath)
{
    CString upper = hostPath;
    upper.MakeUpper();
    if (upper.Find(u"TAVEX") < 0)
        return CString();
    VS_FIXEDFILEINFO host{};
    VS_FIXEDFILEINFO library{};
    if (!ReadFixedFileInfo(hostPath, &host) || !ReadFixedFileInfo(libraryPath, &library))
        return CString();
    if (host.dwFileVersionMS == library.dwFileVersionMS && host.dwFileVersionLS == library.dwFileVersionLS &&
        (host.dwFileFlags & 1) == (library.dwFileFlags & 1))
        return CString();
    CString format;
    if (!format.LoadString(IDS_VERSION_MISMATCH))
        return CString();
    CString message;
    message.Format(format, static_cast<LPCWSTR>(libraryPath), static_cast<LPCWSTR>(VersionText(library)),
                   static_cast<LPCWSTR>(hostPath), static_cast<LPCWSTR>(VersionText(host)));
    return message;
}

CString RunHostVersionCheckOnce(const CString& libraryPath)
{
    const QString exe = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    const CString message = CheckHostFileVersion(CString(exe), libraryPath);
    // exchange returns the earlier value, so of several threads that meet a mismatch one logs it,
    // and each still gets the message.
    static std::atomic<bool> logged{false};
    if (!message.IsEmpty() && !logged.exchange(true))
        qWarning("%s", qUtf8Printable(message.qt()));
    return message;
}

} // namespace tavex::filters
