// Files and folders on disk: tests, unique names, folder creation and its
// prompts, sizes, disk space, the folder copy, file locks and system folders.
#include <utility/PathUtils.h>

#include <platform/testing/TestEnvironment.h>
#include <platform/win/DiskSpace.h>
#include <platform/win/FileSystem.h>
#include <platform/win/MessageBox.h>
#include <platform/win/Registry.h>
#include <platform/win/ShellFolders.h>
#include <platform/win/Sync.h>

#include <resources/manager/utility_ids.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <functional>
#include <map>
#include <vector>

namespace {

class Folders : public ::testing::Test
{
protected:
    QString Root() const { return tavex::testing::Home() + QStringLiteral("/work"); }
    CString Path(const QString& relative) const { return CString(Root() + QLatin1Char('/') + relative); }

    void SetUp() override { QDir().mkpath(Root()); }
    void TearDown() override { tavex::SetMessageBoxHandler(nullptr); }

    CString MakeFile(const QString& relative, const QByteArray& content = "data")
    {
        const QString path = Root() + QLatin1Char('/') + relative;
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return CString(path);
    }
    CString MakeDir(const QString& relative)
    {
        const QString path = Root() + QLatin1Char('/') + relative;
        QDir().mkpath(path);
        return CString(path);
    }

    // Answers boxes in turn and records them.
    void AnswerBoxes(std::vector<int> answers, std::function<void()> onBox = {})
    {
        tavex::SetMessageBoxHandler([this, answers, onBox](const tavex::MessageBoxCall& call) mutable {
            boxes.push_back(call);
            if (onBox)
                onBox();
            const int answer = answers.empty() ? IDCANCEL : answers.front();
            if (!answers.empty())
                answers.erase(answers.begin());
            return answer;
        });
    }
    std::vector<tavex::MessageBoxCall> boxes;
};

// Relative path -> content ("<dir>" for folders).
std::map<QString, QByteArray> Tree(const CString& folder)
{
    std::map<QString, QByteArray> tree;
    const QString base = folder.qt();
    QDirIterator it(base, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = QDir(base).relativeFilePath(path);
        if (QFileInfo(path).isDir()) {
            tree[relative] = "<dir>";
        } else {
            QFile file(path);
            file.open(QIODevice::ReadOnly);
            tree[relative] = file.readAll();
        }
    }
    return tree;
}

QByteArray ReadAll(const CString& path)
{
    QFile file(path.qt());
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

} // namespace

TEST_F(Folders, TestsOfFilesAndFolders)
{
    const CString file = MakeFile(QStringLiteral("a.txt"));
    const CString empty = MakeDir(QStringLiteral("empty"));
    const CString full = MakeDir(QStringLiteral("full"));
    MakeFile(QStringLiteral("full/.hidden"));
    const CString missing = Path(QStringLiteral("missing"));
    struct Case {
        CString path;
        bool exists, directory, emptyFolder;
    };
    const Case cases[] = {
        {file, true, false, false},
        {empty, true, true, true},
        {full, true, true, false},
        {missing, false, false, false},
        {CString(), false, false, false},
        {CString(QString(empty.qt()).replace(QLatin1Char('/'), QLatin1Char('\\'))), true, true, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FileExists(c.path), c.exists) << c.path.toUtf8();
        EXPECT_EQ(IsDirectory(c.path), c.directory) << c.path.toUtf8();
        EXPECT_EQ(IsFolderEmpty(c.path), c.emptyFolder) << c.path.toUtf8();
    }
    EXPECT_EQ(GetFileSize64(MakeFile(QStringLiteral("five"), "12345"), 77), 5u);
    EXPECT_EQ(GetFileSize64(missing, 77), 77u);
}

TEST_F(Folders, UniqueNamesAreCreatedWithTheirDot)
{
    const CString folder = MakeDir(QStringLiteral("unique"));
    CString made;
    ASSERT_TRUE(CreateUniqueName(folder, u"pre", u"wav", made, FALSE));
    EXPECT_TRUE(QFileInfo(made.qt()).isFile());
    EXPECT_EQ(QFileInfo(made.qt()).size(), 0);
    const QString name = QFileInfo(made.qt()).fileName();
    EXPECT_TRUE(name.startsWith(QLatin1String("pre")) && name.endsWith(QLatin1String(".wav"))) << name.toStdString();
    bool hex = false;
    name.mid(3, name.size() - 7).toUInt(&hex, 16);
    EXPECT_TRUE(hex) << name.toStdString();

    CString second;
    ASSERT_TRUE(CreateUniqueName(folder, u"pre", u".wav", second, FALSE));
    EXPECT_NE(second, made);

    CString madeFolder;
    ASSERT_TRUE(CreateUniqueName(folder, u"dir", u"", madeFolder, TRUE));
    EXPECT_TRUE(QFileInfo(madeFolder.qt()).isDir());

    CString none(u"old");
    EXPECT_FALSE(CreateUniqueName(Path(QStringLiteral("no/such")), u"x", u"tmp", none, FALSE));
    EXPECT_TRUE(none.IsEmpty());
}

TEST_F(Folders, UniqueFileNamesCountUpBeforeTheExtension)
{
    const CString folder = MakeDir(QStringLiteral("frames"));
    const QString root = folder.qt() + QLatin1Char('/');
    struct Case {
        std::vector<QString> present; // files, or folders ending in "/"
        const char16_t* shortName;
        const char16_t* longName;
        QString expected;
    };
    const std::vector<Case> cases = {
        {{}, u"Screen.bmp", u"Screen Frame.bmp", QStringLiteral("Screen Frame.bmp")},
        {{QStringLiteral("Screen Frame.bmp")},
         u"Screen.bmp",
         u"Screen Frame.bmp",
         QStringLiteral("Screen Frame (2).bmp")},
        {{QStringLiteral("Screen Frame.bmp"), QStringLiteral("Screen Frame (2).bmp")},
         u"Screen.bmp",
         u"Screen Frame.bmp",
         QStringLiteral("Screen Frame (3).bmp")},
        // a folder takes the name as well; the short name stands in for no long one
        {{QStringLiteral("Camera.jpg/")}, u"Camera.jpg", nullptr, QStringLiteral("Camera (2).jpg")},
        {{QStringLiteral("notes")}, u"x", u"notes", QStringLiteral("notes (2)")},
        {{QStringLiteral(".bmp")}, u"x", u".bmp", QStringLiteral(".bmp (2)")},
    };
    for (const Case& c : cases) {
        QDir(folder.qt()).removeRecursively();
        QDir().mkpath(folder.qt());
        for (const QString& name : c.present) {
            if (name.endsWith(QLatin1Char('/')))
                QDir().mkpath(root + name);
            else
                QFile(root + name).open(QIODevice::WriteOnly);
        }
        CString out(u"old");
        ASSERT_TRUE(MakeUniqueFileName(folder, c.shortName, c.longName, out)) << c.expected.toStdString();
        EXPECT_EQ(out.qt(), root + c.expected);
        EXPECT_FALSE(QFileInfo::exists(out.qt())); // nothing is created
    }
    CString out(u"old");
    EXPECT_FALSE(MakeUniqueFileName(folder, nullptr, u"", out));
    EXPECT_TRUE(out.IsEmpty());
    EXPECT_FALSE(MakeUniqueFileName(folder, u"x", CString(u'n', 300), out));
}

TEST_F(Folders, UniqueNameOf260CharactersIsRefusedAndTheDotCounts)
{
    const CString folder = MakeDir(QStringLiteral("len"));
    const int digits = QString::number(GetTickCount(), 16).size();
    // folder + "/" + prefix + number + "." + "x" reaches 260 with the added dot.
    const int prefixLength = 260 - folder.GetLength() - 1 - digits - 2;
    ASSERT_GT(prefixLength, 0);
    const CString prefix(u'p', prefixLength);
    WCHAR out[MAX_PATH];
    EXPECT_FALSE(CreateUniqueFileOrFolder(folder, prefix, u"x", out, FALSE));
    EXPECT_FALSE(CreateUniqueFileOrFolder(folder, prefix, u".x", out, FALSE));
    EXPECT_TRUE(QDir(folder.qt()).isEmpty());
    const CString shorter(u'p', prefixLength - 1);
    EXPECT_TRUE(CreateUniqueFileOrFolder(folder, shorter, u"x", out, FALSE));
}

TEST_F(Folders, CanWriteToFolderFallsBackToTheTemporaryFolder)
{
    CString writable = MakeDir(QStringLiteral("writable"));
    EXPECT_TRUE(CanWriteToFolder(writable, FALSE));
    EXPECT_TRUE(QDir(writable.qt()).isEmpty()); // the probe is gone again

    CString missing = Path(QStringLiteral("missing"));
    EXPECT_FALSE(CanWriteToFolder(missing, FALSE));
    EXPECT_EQ(missing, Path(QStringLiteral("missing")));
    EXPECT_TRUE(CanWriteToFolder(missing, TRUE));
    WCHAR temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    EXPECT_EQ(missing, CString(temp));
    EXPECT_TRUE(missing.qt().endsWith(QLatin1Char('/')));

    CString empty;
    EXPECT_TRUE(CanWriteToFolder(empty, TRUE));
    EXPECT_EQ(empty, CString(temp));
}

TEST_F(Folders, FolderChainsAreCreatedParentFirst)
{
    EXPECT_TRUE(CreateFolderChain(u""));
    const CString deep = Path(QStringLiteral("one/two/three"));
    EXPECT_TRUE(CreateFolderChain(deep));
    EXPECT_TRUE(QFileInfo(deep.qt()).isDir());
    EXPECT_TRUE(CreateFolderChain(deep)); // existing is fine
    const CString backslashed = CString(Root().replace(QLatin1Char('/'), QLatin1Char('\\'))) + u"\\four\\five";
    EXPECT_TRUE(CreateFolderChain(backslashed));
    EXPECT_TRUE(QFileInfo(Root() + QStringLiteral("/four/five")).isDir());

    MakeFile(QStringLiteral("blocker"));
    EXPECT_FALSE(CreateFolderChain(Path(QStringLiteral("blocker/sub"))));
}

TEST_F(Folders, EnsureFolderExistsAsksBeforeCreating)
{
    const CString existing = MakeDir(QStringLiteral("there"));
    AnswerBoxes({});
    EXPECT_TRUE(EnsureFolderExists(existing, nullptr, FALSE));
    EXPECT_TRUE(boxes.empty());

    const CString silent = Path(QStringLiteral("silent/a"));
    EXPECT_TRUE(EnsureFolderExists(silent, nullptr, TRUE));
    EXPECT_TRUE(QFileInfo(silent.qt()).isDir());
    EXPECT_TRUE(boxes.empty());

    const CString refused = Path(QStringLiteral("refused"));
    AnswerBoxes({IDNO});
    EXPECT_FALSE(EnsureFolderExists(refused, nullptr, FALSE));
    EXPECT_FALSE(QFileInfo::exists(refused.qt()));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, QStringLiteral("Folder: %1 does not exist.\n\nCreate Folder?").arg(refused.qt()));
    EXPECT_EQ(boxes[0].type, MB_YESNO | MB_ICONQUESTION);
    EXPECT_EQ(boxes[0].caption, tavex::MessageBoxAppName());

    boxes.clear();
    const CString accepted = Path(QStringLiteral("accepted/b"));
    AnswerBoxes({IDYES});
    EXPECT_TRUE(EnsureFolderExists(accepted, nullptr, FALSE));
    EXPECT_TRUE(QFileInfo(accepted.qt()).isDir());
    EXPECT_EQ(boxes.size(), 1u);

    boxes.clear();
    MakeFile(QStringLiteral("file"));
    const CString impossible = Path(QStringLiteral("file/sub"));
    AnswerBoxes({IDYES, IDOK});
    EXPECT_FALSE(EnsureFolderExists(impossible, nullptr, FALSE));
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].text, QStringLiteral("Unable to create folder: %1").arg(impossible.qt()));
    EXPECT_EQ(boxes[1].type & MB_ICONMASK, MB_ICONINFORMATION);
}

TEST_F(Folders, DeleteFileWithRetryAsksUntilTheFileGoes)
{
    AnswerBoxes({});
    EXPECT_TRUE(DeleteFileWithRetry(Path(QStringLiteral("missing")), 101));
    const CString plain = MakeFile(QStringLiteral("plain"));
    EXPECT_TRUE(DeleteFileWithRetry(plain, 101));
    EXPECT_FALSE(QFileInfo::exists(plain.qt()));
    EXPECT_TRUE(boxes.empty());

    // A read-only file cannot be deleted: Cancel keeps it.
    const CString locked = MakeFile(QStringLiteral("locked"));
    ASSERT_TRUE(SetFileAttributesW(locked, FILE_ATTRIBUTE_READONLY));
    AnswerBoxes({IDCANCEL});
    EXPECT_FALSE(DeleteFileWithRetry(locked, IDS_FOLDER_CREATE_FAILED));
    EXPECT_TRUE(QFileInfo::exists(locked.qt()));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, QStringLiteral("Unable to create folder: %1").arg(locked.qt()));
    EXPECT_EQ(boxes[0].type & MB_TYPEMASK, MB_RETRYCANCEL);

    // Retry after the cause is gone deletes it.
    boxes.clear();
    AnswerBoxes({IDRETRY}, [&] { SetFileAttributesW(locked, FILE_ATTRIBUTE_NORMAL); });
    EXPECT_TRUE(DeleteFileWithRetry(locked, IDS_FOLDER_CREATE_FAILED));
    EXPECT_FALSE(QFileInfo::exists(locked.qt()));
    EXPECT_EQ(boxes.size(), 1u);
}

TEST_F(Folders, MoveFileWithRetryReplacesTheTarget)
{
    AnswerBoxes({IDCANCEL});
    EXPECT_FALSE(MoveFileWithRetry(Path(QStringLiteral("missing")), Path(QStringLiteral("to")), 101));
    EXPECT_TRUE(boxes.empty());

    const CString source = MakeFile(QStringLiteral("from"), "new");
    const CString target = MakeFile(QStringLiteral("to"), "old");
    EXPECT_TRUE(MoveFileWithRetry(source, target, 101));
    EXPECT_EQ(ReadAll(target), QByteArray("new"));
    EXPECT_FALSE(QFileInfo::exists(source.qt()));

    // A folder in the way cannot be replaced.
    const CString again = MakeFile(QStringLiteral("again"), "x");
    const CString folder = MakeDir(QStringLiteral("folder"));
    EXPECT_FALSE(MoveFileWithRetry(again, folder, IDS_FOLDER_CREATE_FAILED));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, QStringLiteral("Unable to create folder: %1").arg(folder.qt()));
    EXPECT_TRUE(QFileInfo::exists(again.qt()));
}

TEST_F(Folders, Utf8TextFilesWithAndWithoutByteOrderMark)
{
    const CString path = Path(QStringLiteral("out.csv"));
    EXPECT_TRUE(WriteUtf8TextFile(path, u"a;\u00e9\n", TRUE));
    EXPECT_EQ(ReadAll(path), QByteArray("\xEF\xBB\xBF"
                                        "a;\xC3\xA9\n"));
    EXPECT_TRUE(WriteUtf8TextFile(path, u"b", FALSE));
    EXPECT_EQ(ReadAll(path), QByteArray("b"));

    CString error;
    EXPECT_FALSE(WriteUtf8TextFile(Path(QStringLiteral("no/such/out.csv")), u"x", FALSE, &error));
    EXPECT_FALSE(error.IsEmpty());
    EXPECT_LE(error.GetLength(), 1024);
}

TEST_F(Folders, FolderSizesWithAndWithoutRecursionAndFilter)
{
    MakeFile(QStringLiteral("tree/a"), QByteArray(100, 'a'));
    MakeFile(QStringLiteral("tree/b.tmp"), QByteArray(20, 'b'));
    MakeFile(QStringLiteral("tree/sub/c"), QByteArray(3, 'c'));
    MakeFile(QStringLiteral("tree/skip/d"), QByteArray(5000, 'd'));
    const CString tree = Path(QStringLiteral("tree"));
    EXPECT_EQ(GetFolderSize(tree, FALSE), 120u);
    EXPECT_EQ(GetFolderSize(tree, TRUE), 5123u);
    EXPECT_EQ(GetFolderSize(Path(QStringLiteral("missing")), TRUE), 0u);

    const FOLDERFILTERFUNC filter = [](LPCWSTR path, BOOL, LPVOID data, BOOL* include) {
        static_cast<std::vector<QString>*>(data)->push_back(QFileInfo(QString::fromUtf16(path)).fileName());
        const CString name = GetFileNameOfPath(path);
        if (name == u"skip" || name.qt().endsWith(QLatin1String(".tmp")))
            *include = FALSE;
    };
    std::vector<QString> asked;
    EXPECT_EQ(GetFolderSizeFiltered(tree, TRUE, filter, &asked), 103u);
    EXPECT_EQ(asked.size(), 5u); // a, b.tmp, sub, c, skip; nothing below skip
    EXPECT_EQ(GetFolderSizeFiltered(tree, FALSE, nullptr, nullptr), 120u);
    EXPECT_EQ(GetFolderSizeFiltered(Path(QStringLiteral("tree/a")), TRUE, nullptr, nullptr), 100u);
    EXPECT_EQ(GetFolderSizeFiltered(Path(QStringLiteral("missing")), TRUE, nullptr, nullptr), 0u);
}

TEST_F(Folders, DiskSpaceOfNativeAndForeignPaths)
{
    const CString here = MakeDir(QStringLiteral("space"));
    const ULONGLONG available = GetDiskSpace(here, FALSE, TRUE);
    const ULONGLONG freeBytes = GetDiskSpace(here, FALSE, FALSE);
    const ULONGLONG used = GetDiskSpace(here, TRUE, FALSE);
    EXPECT_GT(available, 0u); // a native path is not read as a full disk
    EXPECT_LE(available, freeBytes);
    EXPECT_GT(used, 0u);
    ULONGLONG total = 0;
    ASSERT_TRUE(GetDiskFreeSpaceExW(here, nullptr, &total, nullptr));
    // Other tests write to the same disk between the calls: allow for that.
    const double slack = 256.0 * 1024 * 1024;
    EXPECT_NEAR(static_cast<double>(used + freeBytes), static_cast<double>(total), slack);

    EXPECT_EQ(GetDiskSpace(u"Q:\\nowhere", FALSE, TRUE), 0u);
    EXPECT_EQ(GetDiskSpace(u"relative", FALSE, TRUE), 0u);
    EXPECT_EQ(GetDiskSpace(u"\\\\server\\share\\x", FALSE, TRUE), 0u);
}

// ---- the folder copy ----

namespace {

struct CopyWatch {
    std::vector<ULONGLONG> copied;
    ULONGLONG total = 0;
    std::function<bool(const std::vector<ULONGLONG>&)> cancelWhen; // given the reports so far
    int filterCalls = 0;
};

void WatchProgress(ULONGLONG copied, ULONGLONG total, LPVOID data, BOOL* cancel)
{
    auto* watch = static_cast<CopyWatch*>(data);
    watch->copied.push_back(copied);
    watch->total = total;
    if (watch->cancelWhen && watch->cancelWhen(watch->copied))
        *cancel = TRUE;
}

void CountFilter(LPCWSTR path, BOOL, LPVOID data, BOOL* include)
{
    auto* watch = static_cast<CopyWatch*>(data);
    ++watch->filterCalls;
    if (GetFileNameOfPath(path).qt().startsWith(QLatin1String("skip")))
        *include = FALSE;
}

} // namespace

TEST_F(Folders, CopyChecksItsFoldersBeforeAnythingElse)
{
    const CString source = MakeDir(QStringLiteral("src"));
    MakeFile(QStringLiteral("src/f"));
    MakeDir(QStringLiteral("src/inner"));
    const CString file = MakeFile(QStringLiteral("plain"));
    const CString busy = MakeDir(QStringLiteral("busy"));
    MakeFile(QStringLiteral("busy/old"));
    const CString empty = MakeDir(QStringLiteral("empty"));
    QFile::link(source.qt(), Root() + QStringLiteral("/srclink"));
    struct Case {
        const char* name;
        CString from, to;
        int code;
    };
    const Case cases[] = {
        {"short source", CString(u"/ab"), empty, COPYFOLDER_BAD_PATH},
        {"no destination text", source, CString(), COPYFOLDER_BAD_PATH},
        {"missing source", Path(QStringLiteral("nothing")), empty, COPYFOLDER_NO_SOURCE},
        {"source is a file", file, empty, COPYFOLDER_SOURCE_NOT_FOLDER},
        {"missing destination", source, Path(QStringLiteral("nothing")), COPYFOLDER_NO_DESTINATION},
        {"destination is a file", source, file, COPYFOLDER_DESTINATION_NOT_FOLDER},
        {"destination not empty", source, busy, COPYFOLDER_DESTINATION_NOT_EMPTY},
        {"destination inside source", source, Path(QStringLiteral("src/inner")), COPYFOLDER_DESTINATION_INSIDE_SOURCE},
        {"destination is the source", empty, empty, COPYFOLDER_DESTINATION_INSIDE_SOURCE},
        {"inside through a link", Path(QStringLiteral("srclink")), Path(QStringLiteral("src/inner")),
         COPYFOLDER_DESTINATION_INSIDE_SOURCE},
    };
    for (const Case& c : cases) {
        CopyWatch watch;
        EXPECT_EQ(CopyFolderWithProgress(c.from, c.to, TRUE, WatchProgress, &watch, CountFilter), c.code) << c.name;
        // Refused before any size was computed or anything was copied.
        EXPECT_EQ(watch.filterCalls, 0) << c.name;
        EXPECT_TRUE(watch.copied.empty()) << c.name;
    }
    EXPECT_EQ(Tree(busy).size(), 1u);
    EXPECT_TRUE(Tree(Path(QStringLiteral("src/inner"))).empty());
}

TEST_F(Folders, CopyGivesAnIdenticalTreeAndReportsProgress)
{
    const CString source = MakeDir(QStringLiteral("src"));
    MakeFile(QStringLiteral("src/a.txt"), QByteArray(1000, 'a'));
    MakeFile(QStringLiteral("src/sub/b.bin"), QByteArray(600 * 1024, 'b'));
    MakeFile(QStringLiteral("src/sub/deeper/c"), "c");
    MakeDir(QStringLiteral("src/emptysub"));
    const CString destination = MakeDir(QStringLiteral("dst"));

    CopyWatch watch;
    EXPECT_EQ(CopyFolderWithProgress(source, destination, TRUE, WatchProgress, &watch, nullptr), COPYFOLDER_OK);
    EXPECT_EQ(Tree(destination), Tree(source));
    const ULONGLONG total = 1000 + 600 * 1024 + 1;
    EXPECT_EQ(watch.total, total);
    ASSERT_FALSE(watch.copied.empty());
    EXPECT_EQ(watch.copied.back(), total);
    for (std::size_t i = 1; i < watch.copied.size(); ++i)
        EXPECT_LE(watch.copied[i - 1], watch.copied[i]);
    // The large file reports within its copy, not only at its end.
    EXPECT_GT(watch.copied.size(), 6u);

    const CString flat = MakeDir(QStringLiteral("flat"));
    EXPECT_EQ(CopyFolderWithProgress(source, flat, FALSE, nullptr, nullptr, nullptr), COPYFOLDER_OK);
    EXPECT_EQ(Tree(flat).size(), 1u);
    EXPECT_EQ(ReadAll(CString(flat.qt() + QStringLiteral("/a.txt"))), QByteArray(1000, 'a'));
}

TEST_F(Folders, CopyLeavesOutWhatTheFilterExcludes)
{
    const CString source = MakeDir(QStringLiteral("src"));
    MakeFile(QStringLiteral("src/keep"), "k");
    MakeFile(QStringLiteral("src/skip.tpr"), "p");
    MakeFile(QStringLiteral("src/skipfolder/x"), "x");
    MakeFile(QStringLiteral("src/sub/skipped"), "y");
    const CString destination = MakeDir(QStringLiteral("dst"));
    CopyWatch watch;
    EXPECT_EQ(CopyFolderWithProgress(source, destination, TRUE, WatchProgress, &watch, CountFilter), COPYFOLDER_OK);
    const std::map<QString, QByteArray> expected{{QStringLiteral("keep"), "k"}, {QStringLiteral("sub"), "<dir>"}};
    EXPECT_EQ(Tree(destination), expected);
    EXPECT_EQ(watch.total, 1u);
}

TEST_F(Folders, CancelAfterTheFirstFileCopiesNothingMore)
{
    const CString source = MakeDir(QStringLiteral("src"));
    for (const char* name : {"one", "two", "three"})
        MakeFile(QStringLiteral("src/") + QLatin1String(name), "12345");
    MakeFile(QStringLiteral("src/sub/four"), "12345");
    const CString destination = MakeDir(QStringLiteral("dst"));

    CopyWatch watch;
    // The report after a finished file repeats the count of its last chunk.
    watch.cancelWhen = [](const std::vector<ULONGLONG>& copied) {
        const std::size_t n = copied.size();
        return n >= 2 && copied[n - 1] == 5 && copied[n - 2] == 5;
    };
    EXPECT_EQ(CopyFolderWithProgress(source, destination, TRUE, WatchProgress, &watch, nullptr), COPYFOLDER_CANCELLED);
    const auto copied = Tree(destination);
    ASSERT_EQ(copied.size(), 1u);
    EXPECT_EQ(copied.begin()->second, QByteArray("12345"));
}

TEST_F(Folders, CancelDuringAFileRemovesItsPartAndStops)
{
    const CString source = MakeDir(QStringLiteral("src"));
    MakeFile(QStringLiteral("src/big"), QByteArray(2 * 1024 * 1024, 'z'));
    const CString destination = MakeDir(QStringLiteral("dst"));
    CopyWatch watch;
    watch.cancelWhen = [](const std::vector<ULONGLONG>& copied) { return copied.back() > 0; };
    EXPECT_EQ(CopyFolderWithProgress(source, destination, TRUE, WatchProgress, &watch, nullptr), COPYFOLDER_CANCELLED);
    EXPECT_TRUE(Tree(destination).empty());
    EXPECT_LT(watch.copied.back(), 2u * 1024 * 1024);
}

// ---- file locks ----

TEST_F(Folders, FileLocksKeepMediaOpenAgainstWriters)
{
    auto* locks = new CFileLockArray;
    const CString media = MakeFile(QStringLiteral("Clip.avi"));
    EXPECT_EQ(AddFileLock(*locks, Path(QStringLiteral("missing.avi"))), 0);
    EXPECT_EQ(AddFileLock(*locks, media), 1);
    EXPECT_EQ(AddFileLock(*locks, media), 1); // already there: not opened again
    EXPECT_EQ(locks->GetSize(), 1);
    const CString otherCase = Path(QStringLiteral("CLIP.AVI"));
    EXPECT_EQ(IsFileLocked(*locks, otherCase), 1);
    EXPECT_EQ(IsFileLocked(*locks, Path(QStringLiteral("other.avi"))), 0);

    CFile writer;
    EXPECT_FALSE(writer.Open(media, CFile::modeReadWrite | CFile::shareExclusive));
    EXPECT_EQ(ReleaseFileLocks(*locks), 1);
    EXPECT_EQ(locks->GetSize(), 0);
    EXPECT_EQ(IsFileLocked(*locks, media), 0);
    EXPECT_TRUE(writer.Open(media, CFile::modeReadWrite | CFile::shareExclusive));
    writer.Close();

    EXPECT_EQ(AddFileLock(*locks, media), 1);
    FreeFileLockArray(locks);
    EXPECT_TRUE(writer.Open(media, CFile::modeReadWrite | CFile::shareExclusive));
}

// ---- modules and system folders ----

TEST_F(Folders, ModulesAndLibraryVersions)
{
    WCHAR path[MAX_PATH];
    ASSERT_TRUE(GetModuleFilePath(nullptr, path));
    EXPECT_EQ(CString(path), CString(QCoreApplication::applicationFilePath()));
    EXPECT_FALSE(GetModuleFilePath(nullptr, nullptr));
    CString folder;
    ASSERT_TRUE(GetModuleFolder(nullptr, folder));
    EXPECT_EQ(folder, CString(QCoreApplication::applicationDirPath()));

    EXPECT_GE(GetDllVersion(u"Comctl32.dll"), 0x60000u);
    EXPECT_GE(GetDllVersion(u"Shlwapi.dll"), 0x50000u);
    EXPECT_EQ(GetDllVersion(u"no-such-library.so"), 0u);
    EXPECT_EQ(GetDllVersion(u"libc.so.6"), 0u); // loads, but has no DllGetVersion
}

TEST_F(Folders, ShellFoldersLieUnderTheTestHome)
{
    const QString home = tavex::testing::Home();
    EXPECT_TRUE(GetShellFolderPath(CSIDL_PERSONAL).IsEmpty()); // missing, and not to be created
    const CString documents = GetShellFolderPath(CSIDL_PERSONAL | CSIDL_FLAG_CREATE);
    EXPECT_TRUE(documents.qt().startsWith(home)) << documents.toUtf8();
    EXPECT_TRUE(QFileInfo(documents.qt()).isDir());
    const CString appData = GetShellFolderPath(CSIDL_APPDATA | CSIDL_FLAG_CREATE);
    EXPECT_TRUE(appData.qt().startsWith(home)) << appData.toUtf8();
    EXPECT_TRUE(GetShellFolderPath(CSIDL_MYPICTURES).IsEmpty());
    const CString pictures = GetShellFolderPath(CSIDL_MYPICTURES | CSIDL_FLAG_CREATE);
    EXPECT_TRUE(pictures.qt().startsWith(home)) << pictures.toUtf8();
    EXPECT_TRUE(QFileInfo(pictures.qt()).isDir());
    EXPECT_NE(pictures, documents);
    EXPECT_TRUE(GetShellFolderPath(0x7F).IsEmpty());

    const CString system = GetSystemFolder();
    EXPECT_EQ(system, CString(QCoreApplication::applicationDirPath() + QLatin1Char('/')));
    const CString windows = GetWindowsFolder();
    EXPECT_TRUE(windows.qt().endsWith(QLatin1Char('/')));
    EXPECT_TRUE(system.qt().startsWith(windows.qt()));
}

TEST_F(Folders, DefaultProjectFolderIsMadeOncePerUser)
{
    CRegKey key;
    ASSERT_EQ(key.Create(HKEY_CURRENT_USER, u"Software\\Plindorex\\Tavex\\1.0"), ERROR_SUCCESS);
    const CString documents = GetShellFolderPath(CSIDL_PERSONAL | CSIDL_FLAG_CREATE);
    const CString product = documents + u"/Tavex";

    EXPECT_EQ(GetDefaultProjectFolder(), product);
    EXPECT_TRUE(QFileInfo(product.qt()).isDir());
    DWORD created = 0;
    ASSERT_EQ(key.QueryDWORDValue(u"ProjectFolderCreated", created), ERROR_SUCCESS);
    EXPECT_EQ(created, 1u);
    EXPECT_EQ(GetDefaultProjectFolder(), product);

    // The user deleted it: the documents folder serves, and it is not made again.
    QDir(product.qt()).removeRecursively();
    EXPECT_EQ(GetDefaultProjectFolder(), documents);
    EXPECT_FALSE(QFileInfo::exists(product.qt()));
}

TEST_F(Folders, DefaultProjectFolderWithoutTheSettingsKeyRecordsNothing)
{
    const CString product = GetShellFolderPath(CSIDL_PERSONAL | CSIDL_FLAG_CREATE) + u"/Tavex";
    EXPECT_EQ(GetDefaultProjectFolder(), product);
    EXPECT_TRUE(QFileInfo(product.qt()).isDir());
    CRegKey key;
    EXPECT_NE(key.Open(HKEY_CURRENT_USER, u"Software\\Plindorex\\Tavex\\1.0", KEY_READ), ERROR_SUCCESS);
}
