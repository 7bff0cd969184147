/*
 * Turns a folder number into a path, creates the folder if asked to, and copies the path into the
 * caller's buffer only after every check has passed.
 */
#include <platform/win/ShellFolders.h>

#include <platform/win/AppFolders.h>

#include <QDir>
#include <QFileInfo>

#include <cstring>

namespace {

// /opt/x/bin gives /opt/x; a folder with another name is returned as it is.
QString InstallationFolder()
{
    const QString program = tavex::ProgramFolder();
    const QFileInfo info(program);
    if (info.fileName() == QLatin1String("bin"))
        return info.path();
    return program;
}

} // namespace

HRESULT SHGetFolderPathW(void*, int folder, HANDLE, DWORD, LPWSTR path)
{
    if (!path)
        return E_INVALIDARG;
    // Emptied first, so the buffer holds an empty string on E_FAIL, E_INVALIDARG and S_FALSE
    // alike.
    path[0] = 0;
    QString result;
    // The flag bits are removed before the comparison: 0x801A becomes 0x001A.
    switch (folder & ~CSIDL_FLAG_MASK) {
    case CSIDL_APPDATA:
    case CSIDL_LOCAL_APPDATA:
        result = tavex::AppDataFolder();
        break;
    case CSIDL_PERSONAL:
        result = tavex::DocumentsFolder();
        break;
    case CSIDL_MYPICTURES:
        result = tavex::PicturesFolder();
        break;
    case CSIDL_SYSTEM:
        result = tavex::ProgramFolder();
        break;
    case CSIDL_WINDOWS:
        result = InstallationFolder();
        break;
    default:
        return E_INVALIDARG;
    }
    result = QDir::cleanPath(result);
    // A length equal to MAX_PATH is refused as well, since the terminator needs a place.
    if (result.isEmpty() || result.size() >= MAX_PATH)
        return E_FAIL;
    if (!QFileInfo(result).isDir()) {
        if (!(folder & CSIDL_FLAG_CREATE))
            return S_FALSE;
        if (!QDir().mkpath(result))
            return E_FAIL;
    }
    std::memcpy(path, result.utf16(), static_cast<std::size_t>(result.size()) * sizeof(WCHAR));
    path[result.size()] = 0;
    return S_OK;
}
