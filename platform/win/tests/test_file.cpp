/*
 * Pins down how CFile and CMemFile behave: the cause and error number of a failed open, then
 * creating, sharing, seeking, renaming and status, and at the end how a memory file grows and
 * gives up its buffer. Disk paths come from InHome, and WriteText and ReadText go through QFile,
 * so contents are set up and checked without the class under test. Failures thrown as pointers are
 * reduced by FileCause to a number that can be compared. Several tests close a CFile by ending an
 * inner block, and only then look at the result.
 */
#include <platform/win/File.h>

#include <platform/testing/TestEnvironment.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>
#include <string>

#include <unistd.h>

namespace {

class FileTest : public ::testing::Test
{
protected:
    static CString InHome(const char* relative)
    {
        return CString(tavex::testing::Home() + QLatin1Char('/') + QString::fromUtf8(relative));
    }
    // ASSERT_TRUE returns only from this helper, so after a failed open the test is marked as
    // failed but carries on. WriteOnly truncates, so any earlier content is replaced.
    static void WriteText(const CString& path, const std::string& text)
    {
        QFile file(NativePath(path));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.data(), static_cast<qint64>(text.size()));
    }
    static std::string ReadText(const CString& path)
    {
        // A file that cannot be opened yields a marker text, which keeps it apart from an empty
        // file, read as "".
        QFile file(NativePath(path));
        if (!file.open(QIODevice::ReadOnly))
            return "<missing>";
        return file.readAll().toStdString();
    }
};

// The cause of the CFileException* that f throws, or -1.
int FileCause(const std::function<void()>& f)
{
    // Only CFileException pointers are turned into a number; an exception of another type passes
    // through to the test.
    try {
        f();
    } catch (CFileException* e) {
        // The cause is copied out first, because e must not be read after Delete().
        const int cause = e->m_cause;
        e->Delete();
        return cause;
    }
    return -1;
}

TEST_F(FileTest, OpenFailuresReportTheClassLibraryCause)
{
    QDir(tavex::testing::Home()).mkdir(QStringLiteral("folder"));
    struct Case {
        const char* name;
        CString path;
        UINT flags;
        int cause;
        LONG osError;
    };
    // A missing last name gives fileNotFound, but a missing folder on the way gives badPath, even
    // when the open would create the file. An empty path counts as a bad path too.
    const Case cases[] = {
        {"missing file", InHome("missing.bin"), CFile::modeRead, CFileException::fileNotFound, 2},
        {"missing folder", InHome("nowhere/file.bin"), CFile::modeRead, CFileException::badPath, 3},
        {"create in missing folder", InHome("nowhere/file.bin"), CFile::modeCreate | CFile::modeWrite,
         CFileException::badPath, 3},
        {"folder as file", InHome("folder"), CFile::modeRead, CFileException::accessDenied, 5},
        {"empty path", CString(), CFile::modeRead, CFileException::badPath, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CFile file;
        CFileException error;
        EXPECT_FALSE(file.Open(c.path, c.flags, &error));
        EXPECT_EQ(error.m_cause, c.cause);
        EXPECT_EQ(error.m_lOsError, c.osError);
        EXPECT_TRUE(error.m_strFileName == c.path);
        // The error number must reach the thread's last error as well as the exception object.
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(c.osError));
        EXPECT_EQ(file.m_hFile, CFile::hFileNull);
    }
}

TEST_F(FileTest, ConstructorThrowsAFileExceptionPointerThatDeletes)
{
    const CString path = InHome("absent.txt");
    bool caught = false;
    try {
        CFile file(path, CFile::modeRead | CFile::shareDenyWrite);
    } catch (CException* e) {
        // Caught through the base pointer, then narrowed, so an exception of another class is
        // noticed.
        auto* fileError = dynamic_cast<CFileException*>(e);
        ASSERT_NE(fileError, nullptr);
        EXPECT_EQ(fileError->m_cause, CFileException::fileNotFound);
        WCHAR text[200];
        EXPECT_TRUE(e->GetErrorMessage(text, 200));
        EXPECT_NE(CString(text).Find(u"absent.txt"), -1);
        e->Delete();
        caught = true;
    }
    // Without this flag a constructor that did not throw would let the test pass.
    EXPECT_TRUE(caught);
}

TEST_F(FileTest, BackslashesAreSeparators)
{
    QDir(tavex::testing::Home()).mkdir(QStringLiteral("sub"));
    // Every separator is turned round, the leading one included, so /x/y becomes \x\y\sub\a.txt.
    CString path(tavex::testing::Home().replace(QLatin1Char('/'), QLatin1Char('\\')) + QStringLiteral("\\sub\\a.txt"));
    {
        CFile file(path, CFile::modeCreate | CFile::modeWrite);
        file.Write("abc", 3);
        EXPECT_TRUE(file.GetFileName() == CString(u"a.txt"));
        // The path comes back as it was given, backslashes included, although the file lies where
        // forward slashes find it.
        EXPECT_TRUE(file.GetFilePath() == path);
    }
    EXPECT_EQ(ReadText(InHome("sub/a.txt")), "abc");
}

TEST_F(FileTest, CreateTruncatesUnlessNoTruncateAndPlainOpenNeedsTheFile)
{
    const CString path = InHome("t.txt");
    WriteText(path, "hello world");
    {
        // Nothing is written here: the open alone would empty the file if modeNoTruncate were
        // ignored.
        CFile file(path, CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite);
    }
    EXPECT_EQ(ReadText(path), "hello world");
    {
        // Writing starts at offset 0 and replaces just one byte, so the h becomes J and the rest
        // stays.
        CFile file(path, CFile::modeWrite);
        file.Write("J", 1);
    }
    EXPECT_EQ(ReadText(path), "Jello world");
    {
        CFile file(path, CFile::modeCreate | CFile::modeWrite);
    }
    EXPECT_EQ(ReadText(path), "");
}

TEST_F(FileTest, ReadWriteSeekAndLength)
{
    CFile file(InHome("rw.bin"), CFile::modeCreate | CFile::modeReadWrite | CFile::typeBinary);
    file.Write("0123456789", 10);
    EXPECT_EQ(file.GetLength(), 10u);
    EXPECT_EQ(file.GetPosition(), 10u);
    // Three back from the end: 10 - 3 = 7.
    EXPECT_EQ(file.Seek(-3, CFile::end), 7u);
    char buffer[8] = {};
    EXPECT_EQ(file.Read(buffer, 8), 3u); // short only at the end
    EXPECT_EQ(std::string(buffer, 3), "789");
    // A read at the end returns 0 and does not throw.
    EXPECT_EQ(file.Read(buffer, 8), 0u);
    EXPECT_EQ(file.Seek(2, CFile::begin), 2u);
    EXPECT_EQ(file.Seek(1, CFile::current), 3u);
    // SetLength also moves the position to the new end: it was 3 before and is 5 after.
    file.SetLength(5);
    EXPECT_EQ(file.GetLength(), 5u);
    EXPECT_EQ(file.GetPosition(), 5u);
    EXPECT_EQ(file.SeekToEnd(), 5u);
    file.SeekToBegin();
    EXPECT_EQ(file.Read(buffer, 8), 5u);
    EXPECT_EQ(std::string(buffer, 5), "01234");

    // From position 5 this would land at -95. The seek is refused and the position stays where it
    // was.
    EXPECT_EQ(FileCause([&] { file.Seek(-100, CFile::current); }), CFileException::badSeek);
    EXPECT_EQ(file.GetPosition(), 5u);
    file.Flush();
    file.Close();
    EXPECT_EQ(file.m_hFile, CFile::hFileNull);
    // A closed file still answers calls, but with invalidFile.
    EXPECT_EQ(FileCause([&] { file.Read(buffer, 1); }), CFileException::invalidFile);
}

TEST_F(FileTest, WritingAFileOpenedForReadingIsDenied)
{
    const CString path = InHome("ro.txt");
    WriteText(path, "keep");
    CFile file(path, CFile::modeRead);
    // The open itself succeeds; the mode is enforced at the write.
    EXPECT_EQ(FileCause([&] { file.Write("x", 1); }), CFileException::accessDenied);
    EXPECT_EQ(ReadText(path), "keep");
}

TEST_F(FileTest, ShareModesRefuseConflictingOpensWithoutTouchingTheFile)
{
    const CString path = InHome("shared.txt");
    WriteText(path, "precious");
    {
        CFile holder(path, CFile::modeReadWrite | CFile::shareExclusive);
        CFile other;
        CFileException error;
        // A refused create must not truncate what the holder has.
        EXPECT_FALSE(other.Open(path, CFile::modeCreate | CFile::modeWrite | CFile::shareDenyWrite, &error));
        EXPECT_EQ(error.m_cause, CFileException::sharingViolation);
        EXPECT_EQ(error.m_lOsError, 32);
        // ReadText can look inside while the holder is exclusive, since QFile is not held back by
        // the share mode.
        EXPECT_EQ(ReadText(path), "precious");
        // Asking only to read does not help while the holder is exclusive.
        EXPECT_FALSE(other.Open(path, CFile::modeRead | CFile::shareExclusive, &error));
        EXPECT_EQ(error.m_cause, CFileException::sharingViolation);
    }
    {
        // Two readers that both deny writing get along, but either one is enough to refuse an
        // exclusive open.
        CFile reader1(path, CFile::modeRead | CFile::shareDenyWrite);
        CFile reader2(path, CFile::modeRead | CFile::shareDenyWrite);
        CFile exclusive;
        EXPECT_FALSE(exclusive.Open(path, CFile::modeWrite | CFile::shareExclusive));
    }
    CFile exclusive;
    // The same open succeeds once the block has closed both readers, so it was they that caused
    // the refusal.
    EXPECT_TRUE(exclusive.Open(path, CFile::modeWrite | CFile::shareExclusive));
}

TEST_F(FileTest, RemoveAndRenameThrowOnFailureAndRenameNeverReplaces)
{
    const CString a = InHome("a.txt");
    const CString b = InHome("b.txt");
    WriteText(a, "A");
    WriteText(b, "B");
    // An existing target refuses the rename, and both files must keep their own content.
    EXPECT_EQ(FileCause([&] { CFile::Rename(a, b); }), CFileException::accessDenied);
    EXPECT_EQ(ReadText(a), "A");
    EXPECT_EQ(ReadText(b), "B");

    CFile::Remove(b);
    EXPECT_EQ(ReadText(b), "<missing>");
    CFile::Rename(a, b);
    EXPECT_EQ(ReadText(b), "A");
    EXPECT_EQ(FileCause([&] { CFile::Remove(a); }), CFileException::fileNotFound);
    EXPECT_EQ(FileCause([&] { CFile::Rename(a, InHome("c.txt")); }), CFileException::fileNotFound);
    EXPECT_EQ(FileCause([&] { CFile::Remove(InHome("none/x")); }), CFileException::badPath);
}

TEST_F(FileTest, StatusGivesSizeTimesAndAttributes)
{
    const CString path = InHome("status.txt");
    WriteText(path, "12345");
    CFileStatus status;
    ASSERT_TRUE(CFile::GetStatus(path, status));
    EXPECT_EQ(status.m_size, 5u);
    EXPECT_EQ(status.m_attribute & CFile::directory, 0);
    const LONGLONG age = (CTime::GetCurrentTime() - status.m_mtime).GetTotalSeconds();
    // The file's stamp comes from a finer clock than time(), so it may lie
    // up to a second ahead of "now".
    EXPECT_GE(age, -1);
    // A stamp that is an hour or more too old fails here.
    EXPECT_LT(age, 3600);
    EXPECT_TRUE(CString(status.m_szFullName) == CString(QFileInfo(NativePath(path)).absoluteFilePath()));

    ASSERT_TRUE(CFile::GetStatus(CString(tavex::testing::Home()), status));
    EXPECT_NE(status.m_attribute & CFile::directory, 0);
    EXPECT_FALSE(CFile::GetStatus(InHome("missing"), status));
}

// ---- CMemFile ----

TEST(MemFileTest, GrowsReadsAndDetaches)
{
    CMemFile file(16);
    file.Write("abcdef", 6);
    EXPECT_EQ(file.GetLength(), 6u);
    // Seeking past the end is allowed. The one byte written at offset 10 then makes the length 11,
    // with offsets 6 to 9 as the gap.
    file.Seek(10, CFile::begin);
    file.Write("Z", 1);
    EXPECT_EQ(file.GetLength(), 11u);
    file.SeekToBegin();
    char buffer[16] = {};
    EXPECT_EQ(file.Read(buffer, 16), 11u);
    EXPECT_EQ(std::string(buffer, 11), std::string("abcdef\0\0\0\0Z", 11)); // the gap reads as zeros
    EXPECT_EQ(FileCause([&] { file.Seek(-1, CFile::begin); }), CFileException::badSeek);

    // Detach passes the memory to the caller, who must free it, and leaves the file empty.
    BYTE* detached = file.Detach();
    ASSERT_NE(detached, nullptr);
    EXPECT_EQ(detached[10], 'Z');
    EXPECT_EQ(file.GetLength(), 0u);
    std::free(detached);
}

TEST(MemFileTest, AnAttachedBufferWithoutGrowthIsTheContentAndCannotGrow)
{
    BYTE data[4] = {1, 2, 3, 4};
    {
        // With no growth step given, the four bytes are both the content and the limit.
        CMemFile file(data, 4);
        EXPECT_EQ(file.GetLength(), 4u);
        file.Seek(2, CFile::begin);
        file.Write("\x09", 1);
        bool outOfMemory = false;
        try {
            // The position is 3 after the previous write, so three more bytes would end at 6,
            // beyond the 4 available.
            file.Write("\x01\x02\x03", 3);
        } catch (CMemoryException* e) {
            outOfMemory = true;
            e->Delete();
        }
        EXPECT_TRUE(outOfMemory);
    }
    // The caller's buffer survives the file and holds the write.
    EXPECT_EQ(data[2], 9);
    // The refused write is all or nothing: its first byte would have fitted here, but the old
    // value stays.
    EXPECT_EQ(data[3], 4);
}

} // namespace
