/*
 * Answers questions about items on disk and about the user running the program. Paths go through
 * NativePath and, for system calls, QFile::encodeName, and the item tests use calls that do not
 * follow links. GetCurrentUserNames reads the user database unless a test source is set; that
 * source is the only shared state and g_userNamesLock guards it.
 */
#include <project/FileItems_p.h>

#include <platform/win/File.h>

#include <QFile>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <mutex>
#include <vector>

namespace tavex::project {

namespace {

std::mutex g_userNamesLock;
std::function<CurrentUserNames()> g_userNamesSource;

QByteArray Encoded(LPCWSTR path)
{
    return QFile::encodeName(NativePath(path));
}

CurrentUserNames SystemUserNames()
{
    CurrentUserNames names;
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    // getpwuid_r also returns 0 when the user has no entry and then leaves found null, so both are
    // tested. The strings point into buffer and must be copied before it goes.
    if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found) {
        if (found->pw_gecos) {
            // The full name is the first comma-separated field.
            QString gecos = QString::fromLocal8Bit(found->pw_gecos);
            names.display = gecos.section(QLatin1Char(','), 0, 0).trimmed();
        }
        if (found->pw_name)
            names.logon = QString::fromLocal8Bit(found->pw_name);
    }
    if (names.logon.IsEmpty()) {
        if (const char* user = ::getenv("USER"))
            names.logon = QString::fromLocal8Bit(user);
    }
    return names;
}

} // namespace

CString CanonicalPath(LPCWSTR path)
{
    QString native = NativePath(path);
    // Keep a leading "//" of a network path; collapse the rest.
    const bool network = native.startsWith(QLatin1String("//"));
    QString result;
    result.reserve(native.size());
    for (qsizetype i = 0; i < native.size(); ++i) {
        const QChar c = native.at(i);
        // "///a" becomes "//a": the second slash is kept for a network path, the third is dropped.
        // Without the leading pair, "/a//b" becomes "/a/b".
        if (c == QLatin1Char('/') && !result.isEmpty() && result.back() == QLatin1Char('/') && !(network && i == 1))
            continue;
        result.append(c);
    }
    return CString(result);
}

CString JoinPath(LPCWSTR folder, LPCWSTR part)
{
    CString joined(folder);
    joined += u"/";
    joined += part;
    return CanonicalPath(joined);
}

CString LastPathElement(LPCWSTR path)
{
    const CString text(path);
    // With no separator both searches give -1, so Mid(0) returns the whole text.
    const int slash = std::max(text.ReverseFind(u'/'), text.ReverseFind(u'\\'));
    return text.Mid(slash + 1);
}

bool GetItemCreationTime(LPCWSTR path, FILETIME& created)
{
    if (!path || !*path)
        return false;
    const QByteArray native = Encoded(path);
    struct statx sx {
    };
    if (::statx(AT_FDCWD, native.constData(), AT_SYMLINK_NOFOLLOW, STATX_BTIME, &sx) != 0)
        return false;
    if (!(sx.stx_mask & STATX_BTIME)) {
        created = FILETIME{0, 0};
        return true;
    }
    // 100-ns units since 1601-01-01, as a Win32 file time.
    const ULONGLONG value = (static_cast<ULONGLONG>(sx.stx_btime.tv_sec) + 11644473600ULL) * 10000000ULL +
                            static_cast<ULONGLONG>(sx.stx_btime.tv_nsec) / 100;
    // A birth time at the Unix epoch gives 116444736000000000; 250 ns more add 2, as the division
    // drops the rest.
    created = QuadToFileTime(value);
    return true;
}

bool IsSymbolicLink(LPCWSTR path)
{
    if (!path || !*path)
        return false;
    struct stat st {
    };
    return ::lstat(Encoded(path).constData(), &st) == 0 && S_ISLNK(st.st_mode);
}

CurrentUserNames GetCurrentUserNames()
{
    std::function<CurrentUserNames()> source;
    {
        // Only the copy is made under the lock, so a source may itself call
        // SetCurrentUserNamesForTesting without a deadlock.
        std::lock_guard<std::mutex> lock(g_userNamesLock);
        source = g_userNamesSource;
    }
    return source ? source() : SystemUserNames();
}

void SetCurrentUserNamesForTesting(std::function<CurrentUserNames()> source)
{
    std::lock_guard<std::mutex> lock(g_userNamesLock);
    g_userNamesSource = std::move(source);
}

} // namespace tavex::project
