#include <utility/FileItems.h>

#include <platform/win/File.h>

#include <QFile>
#include <QSaveFile>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <vector>

namespace tavex::project {

namespace {

std::mutex g_userNamesLock;
std::function<CurrentUserNames()> g_userNamesSource;
std::atomic<bool> g_birthTimesHidden{false};
std::atomic<bool> g_attributesRefused{false};

constexpr const char* kMarkAttribute = "user.tavex.identity";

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
    if (!(sx.stx_mask & STATX_BTIME) || g_birthTimesHidden.load()) {
        created = FILETIME{0, 0};
        return true;
    }
    // 100-ns units since 1601-01-01, as a Win32 file time.
    const ULONGLONG value = (static_cast<ULONGLONG>(sx.stx_btime.tv_sec) + 11644473600ULL) * 10000000ULL +
                            static_cast<ULONGLONG>(sx.stx_btime.tv_nsec) / 100;
    created = QuadToFileTime(value);
    return true;
}

namespace {

bool IsPlainFolder(const QByteArray& native)
{
    struct stat st {
    };
    return ::lstat(native.constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

QString MarkFilePath(LPCWSTR path)
{
    return NativePath(path) + QLatin1Char('/') + QString::fromUtf16(kIdentityMarkFile);
}

bool ReadMark(LPCWSTR path, GUID& mark)
{
    const QByteArray native = Encoded(path);
    if (!g_attributesRefused.load() &&
        ::lgetxattr(native.constData(), kMarkAttribute, &mark, sizeof mark) == ssize_t(sizeof mark))
        return true;
    if (!IsPlainFolder(native))
        return false;
    QFile file(MarkFilePath(path));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = file.read(64).trimmed();
    const CString wide(QString::fromLatin1(text));
    return text.size() == 38 && SUCCEEDED(CLSIDFromString(wide, &mark));
}

bool WriteMark(LPCWSTR path, const GUID& mark)
{
    const QByteArray native = Encoded(path);
    if (!g_attributesRefused.load() && ::lsetxattr(native.constData(), kMarkAttribute, &mark, sizeof mark, 0) == 0)
        return true;
    if (!IsPlainFolder(native))
        return false;
    WCHAR text[40] = {};
    if (StringFromGUID2(mark, text, 40) != 39)
        return false;
    QSaveFile file(MarkFilePath(path));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(QString::fromUtf16(text).toLatin1());
    return file.commit();
}

} // namespace

bool ItemIdentity::Known() const
{
    return FileTimeToQuad(created) != 0 || !IsEqualGUID(mark, GUID_NULL);
}

bool MarkItemIdentity(LPCWSTR path, ItemIdentity& identity)
{
    identity = ItemIdentity();
    FILETIME created{0, 0};
    if (!GetItemCreationTime(path, created))
        return false;
    if (FileTimeToQuad(created) != 0) {
        identity.created = created;
        return true;
    }
    GUID mark{};
    if (ReadMark(path, mark) && !IsEqualGUID(mark, GUID_NULL)) {
        identity.mark = mark;
        return true;
    }
    if (FAILED(CoCreateGuid(&mark)) || !WriteMark(path, mark))
        return false;
    identity.mark = mark;
    return true;
}

bool HasItemIdentity(LPCWSTR path, const ItemIdentity& identity)
{
    FILETIME created{0, 0};
    if (!identity.Known() || !GetItemCreationTime(path, created))
        return false;
    if (FileTimeToQuad(identity.created) != 0)
        return FileTimeToQuad(created) == FileTimeToQuad(identity.created);
    GUID mark{};
    return ReadMark(path, mark) && IsEqualGUID(mark, identity.mark);
}

bool IsIdentityMarkFile(LPCWSTR name)
{
    return name && CString(name).CompareNoCase(kIdentityMarkFile) == 0;
}

void SetBirthTimesHiddenForTesting(bool hidden)
{
    g_birthTimesHidden.store(hidden);
}

void SetExtendedAttributesRefusedForTesting(bool refused)
{
    g_attributesRefused.store(refused);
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
