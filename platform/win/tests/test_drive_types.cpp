// Drive kinds and network paths from a mount table of the test's own.
#include <platform/win/DriveTypes.h>

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

// Points the drive functions at a mount table written for the test, so the results do not depend
// on the machine's real mounts.
class DriveTypes : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        QFile table(m_dir.filePath("mounts"));
        ASSERT_TRUE(table.open(QIODevice::WriteOnly));
        // Each line gives device, mount point, file system type and options. A blank inside a
        // mount point is written as the octal escape \040, which the reader must decode before it
        // compares paths.
        table.write("/dev/sda1 / ext4 rw 0 0\n"
                    "server:/export /mnt/projects nfs4 rw 0 0\n"
                    "//nas/share /mnt/share cifs rw 0 0\n"
                    "/dev/sdz1 /media/user/STICK vfat rw 0 0\n"
                    "tmpfs /tmp tmpfs rw 0 0\n"
                    "/dev/sr0 /mnt/cd iso9660 ro 0 0\n"
                    "/dev/sda2 /mnt/projects/local ext4 rw 0 0\n"
                    "/dev/sda3 /mnt/with\\040blank ext4 rw 0 0\n");
        // Closing flushes the text to disk before the table is put to use.
        table.close();
        m_old = tavex::SetMountTableFile(m_dir.filePath("mounts"));
    }
    void TearDown() override { tavex::SetMountTableFile(m_old); }

    QTemporaryDir m_dir;
    // The table path in use before the test, put back by TearDown.
    QString m_old;
};

TEST_F(DriveTypes, TheMountHoldingThePathDecides)
{
    struct Case {
        const char16_t* path;
        UINT kind;
        BOOL network;
    };
    // The longest mount point that contains the path wins: /mnt/projects/local/x lies below three
    // mounts and takes the ext4 one. A match has to end at a path separator, so /mnt/projectsX
    // falls to the root mount. Paths starting with two slashes of either kind are remote with no
    // entry in the table.
    const Case cases[] = {
        {u"/home/user/Projects", DRIVE_FIXED, FALSE},
        {u"/mnt/projects", DRIVE_REMOTE, TRUE},
        {u"/mnt/projects/Study A/", DRIVE_REMOTE, TRUE},
        {u"\\mnt\\share\\x", DRIVE_REMOTE, TRUE},
        {u"/mnt/projects/local/x", DRIVE_FIXED, FALSE}, // a local mount inside a share
        {u"/mnt/projectsX", DRIVE_FIXED, FALSE},        // a name that only starts like the mount
        {u"/media/user/STICK/p", DRIVE_REMOVABLE, FALSE},
        {u"/tmp/a", DRIVE_RAMDISK, FALSE},
        {u"/mnt/cd", DRIVE_CDROM, FALSE},
        {u"/mnt/with blank/p", DRIVE_FIXED, FALSE},
        {u"\\\\server\\share\\p", DRIVE_REMOTE, TRUE},
        {u"//server/share", DRIVE_REMOTE, TRUE},
        {u"relative/path", DRIVE_NO_ROOT_DIR, FALSE},
        {u"", DRIVE_NO_ROOT_DIR, FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.path).toStdString());
        EXPECT_EQ(GetDriveTypeW(c.path), c.kind);
        EXPECT_EQ(PathIsNetworkPathW(c.path), c.network);
    }
}

TEST_F(DriveTypes, AnUnreadableTableKnowsNoDrive)
{
    // With no table to consult, even an absolute path is DRIVE_UNKNOWN, which differs from the
    // DRIVE_NO_ROOT_DIR given for relative paths.
    tavex::SetMountTableFile(m_dir.filePath("missing"));
    EXPECT_EQ(GetDriveTypeW(u"/home"), DRIVE_UNKNOWN);
    EXPECT_FALSE(PathIsNetworkPathW(u"/home"));
}

} // namespace
