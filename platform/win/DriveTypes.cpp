/*
 * Classifies a path by the mount that holds it. The path is normalised, UNC forms are answered at
 * once, and otherwise the mount table is read afresh and the deepest matching mount is judged by
 * type, location and device. The table's file name is the shared state, guarded by a mutex, so
 * replacing it affects the next query.
 */
#include <platform/win/DriveTypes.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSet>

namespace {

QMutex g_tableLock;
QString g_tableFile;

struct Mount {
    QString device, point, type;
};

// The table's fields escape blanks and backslashes as octal (\040).
QString Unescape(const QByteArray& field)
{
    QByteArray out;
    for (int i = 0; i < field.size(); ++i) {
        // Needs three more characters after the backslash. "My\040Disk" becomes "My Disk", since
        // octal 040 is 32, a blank; a backslash without valid octal digits is kept as it stands.
        if (field[i] == '\\' && i + 3 < field.size()) {
            bool ok = false;
            const int code = field.mid(i + 1, 3).toInt(&ok, 8);
            if (ok) {
                out += char(code);
                i += 3;
                continue;
            }
        }
        out += field[i];
    }
    return QString::fromUtf8(out);
}

QList<Mount> ReadMounts()
{
    QString file;
    {
        // The lock covers just the copy of the name, so file reading never holds up another
        // thread.
        QMutexLocker lock(&g_tableLock);
        file = g_tableFile.isEmpty() ? QStringLiteral("/proc/self/mounts") : g_tableFile;
    }
    QList<Mount> mounts;
    QFile table(file);
    if (!table.open(QIODevice::ReadOnly))
        return mounts;
    for (const QByteArray& line : table.readAll().split('\n')) {
        // Splitting at blanks works because blanks inside names are still escaped here; unescaping
        // first would break the fields apart. Empty lines fall out through the field count.
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() >= 3)
            mounts.append({Unescape(fields[0]), Unescape(fields[1]), QString::fromUtf8(fields[2])});
    }
    return mounts;
}

bool IsUnc(const QString& path)
{
    // The third character must begin a server name. This rules out device forms such as "\\?\" and
    // "\\.\" as well as runs of three slashes.
    return path.size() > 2 && (path.startsWith(u"\\\\") || path.startsWith(u"//")) && path[2] != u'/' &&
           path[2] != u'\\' && path[2] != u'?' && path[2] != u'.';
}

bool Inside(const QString& path, const QString& point)
{
    if (point == u"/")
        return true;
    // The added slash keeps /media/usb2 from counting as inside /media/usb.
    return path == point || path.startsWith(point + u'/');
}

// The last matching line wins: a later mount over the same point hides the earlier.
const Mount* MountOf(const QList<Mount>& mounts, const QString& path)
{
    const Mount* best = nullptr;
    for (const Mount& m : mounts)
        if (Inside(path, m.point) && (!best || m.point.size() >= best->point.size()))
            best = &m;
    return best;
}

bool IsRemovableDevice(const QString& device)
{
    if (!device.startsWith(u"/dev/"))
        return false;
    QString name = QFileInfo(device).fileName();
    // A partition's disk: sdb1 -> sdb, mmcblk0p1 -> mmcblk0.
    for (int tries = 0; tries < 2 && !name.isEmpty(); ++tries) {
        QFile flag(QStringLiteral("/sys/block/%1/removable").arg(name));
        if (flag.open(QIODevice::ReadOnly))
            return flag.readAll().trimmed() == "1";
        while (!name.isEmpty() && name.back().isDigit())
            name.chop(1);
        if (name.endsWith(u'p') && name.size() > 1 && name[name.size() - 2].isDigit())
            name.chop(1);
    }
    return false;
}

UINT KindOf(const Mount& m)
{
    static const QSet<QString> remote = {
        QStringLiteral("nfs"),        QStringLiteral("nfs4"),  QStringLiteral("cifs"),
        QStringLiteral("smb3"),       QStringLiteral("smbfs"), QStringLiteral("sshfs"),
        QStringLiteral("fuse.sshfs"), QStringLiteral("9p"),    QStringLiteral("afs"),
        QStringLiteral("ncpfs"),      QStringLiteral("davfs"), QStringLiteral("fuse.rclone"),
        QStringLiteral("glusterfs"),  QStringLiteral("ceph")};
    // The file system type is judged before the location, so a network share mounted under /media
    // is remote, not removable.
    if (remote.contains(m.type))
        return DRIVE_REMOTE;
    if (m.type == u"iso9660" || m.type == u"udf")
        return DRIVE_CDROM;
    if (m.type == u"tmpfs" || m.type == u"ramfs")
        return DRIVE_RAMDISK;
    if (m.point.startsWith(u"/media/") || m.point.startsWith(u"/run/media/") || IsRemovableDevice(m.device))
        return DRIVE_REMOVABLE;
    return DRIVE_FIXED;
}

// Forward slashes; a UNC path keeps its leading pair.
QString Clean(LPCWSTR path)
{
    QString text = path ? QString::fromUtf16(path) : QString();
    text.replace(u'\\', u'/');
    // UNC text skips cleanPath, which could fold the leading pair of slashes into one and make it
    // look like a local path.
    if (text.isEmpty() || IsUnc(text))
        return text;
    return QDir::cleanPath(text);
}

} // namespace

UINT GetDriveTypeW(LPCWSTR path)
{
    const QString clean = Clean(path);
    if (IsUnc(clean))
        return DRIVE_REMOTE;
    // Tested after the UNC check and before the table is read; a relative path has no mount to
    // look up here.
    if (clean.isEmpty() || !clean.startsWith(u'/'))
        return DRIVE_NO_ROOT_DIR;
    const QList<Mount> mounts = ReadMounts();
    const Mount* mount = MountOf(mounts, clean);
    // Unknown covers a table that could not be opened as well as one with no mount holding the
    // path.
    return mount ? KindOf(*mount) : DRIVE_UNKNOWN;
}

BOOL PathIsNetworkPathW(LPCWSTR path)
{
    const QString clean = Clean(path);
    if (IsUnc(clean))
        return TRUE;
    return GetDriveTypeW(path) == DRIVE_REMOTE;
}

QString tavex::SetMountTableFile(const QString& file)
{
    QMutexLocker lock(&g_tableLock);
    // The old name is taken under the same lock as the change, so a caller can hand it back later
    // to restore the previous table.
    QString old = g_tableFile;
    g_tableFile = file;
    return old;
}
