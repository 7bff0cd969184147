// The zip wrapper on a scripted library (results, retries, settings) and on
// the real one (a folder zipped, verified and unzipped).
#include "ScriptedZipLibrary.h"

#include <controls/ProgressScope.h>
#include <project/Zipper.h>

#include <platform/testing/TestEnvironment.h>
#include <platform/win/MessageBox.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>

using tavex::test::ScriptedZipLibrary;
using tavex::test::ZipScript;
using tavex::zip::ZipEventRecord;

namespace {

// Makes one entry for the script's event lists. The defaults let a test give just what its event
// needs: a wrong password has a name and nothing else, a progress step passes code 0 to reach the
// byte count.
ZipEventRecord Event(int event, const QString& name = QString(), uint32_t code = 0, uint64_t bytes = 0)
{
    ZipEventRecord record;
    record.event = event;
    record.fileName = name;
    record.code = code;
    record.bytes = bytes;
    return record;
}

// Replaces the question whether the user cancelled with a plain flag, so a test can cancel at a
// chosen moment without a progress window or a button.
class CancellingZipper : public CProgressZipper
{
public:
    bool cancel = false;

protected:
    bool ScopeCancelled() const override { return cancel; }
};

// Gives each test a fresh script, a factory whose libraries all read and write that script, and a
// message box handler that records the call and returns the preset answer instead of waiting for a
// user.
class ZipperTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = tavex::testing::Home() + QStringLiteral("/zipper");
        QDir().mkpath(folder);
        script = std::make_shared<ZipScript>();
        // The lambda holds its own shared pointer, so every library made from here on works on the
        // same script. Results queued before a run and counters read after it therefore don't
        // depend on how long a library object lives.
        CZipper::SetLibraryFactory([s = script] { return std::make_unique<ScriptedZipLibrary>(s); });
        // Because the handler reads the answer when a box comes up, a test may still change it
        // after SetUp. It captures the fixture itself and so must not stay installed longer than
        // the fixture lives.
        previous = tavex::SetMessageBoxHandler([this](const tavex::MessageBoxCall& call) {
            boxes.push_back(call);
            return answer;
        });
    }
    void TearDown() override
    {
        // Both hooks are set through static or free functions and would otherwise reach into the
        // next test. A null factory brings back the real library, which the last test in this file
        // also relies on.
        CZipper::SetLibraryFactory(nullptr);
        tavex::SetMessageBoxHandler(previous);
    }

    QString Path(const QString& name) const { return folder + QLatin1Char('/') + name; }
    // The parent folder has to exist, since opening a QFile doesn't create folders. A failed
    // ASSERT here leaves just this helper: the test is marked as failed, but its next lines still
    // run.
    void Touch(const QString& name)
    {
        QFile file(Path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
    }

    QString folder;
    std::shared_ptr<ZipScript> script;
    std::vector<tavex::MessageBoxCall> boxes;
    int answer = IDOK;
    tavex::MessageBoxHandler previous;
};

TEST_F(ZipperTest, RemoveOldDeletesTheArchiveAndItsPartsUpToTheFirstMissingOne)
{
    // The gap at .t04 is the point of this list: .t02 and .t03 follow the archive without a break
    // and must go, while .t05 lies behind the gap and must stay. A wildcard delete would take it
    // too.
    for (const char* name : {"x.tpca", "x.t02", "x.t03", "x.t05", "src.txt"})
        Touch(name);
    CProgressZipper zipper;
    zipper.SetProgressDelay(0xFFFFFFFF);
    zipper.Begin();
    zipper.SetZipFileName(CString(Path("x.tpca")));
    zipper.AddFileToZip(CString(Path("src.txt")));
    // The tests tell the flags apart: the first asks for the old archive to be removed, the second
    // for the sources to be deleted, the fourth for a verify pass after zipping.
    EXPECT_TRUE(zipper.Zip(true, false, false, false, nullptr));
    ASSERT_EQ(script->archiveExistedAtZip.size(), 1u);
    // The script notes at each zip whether the archive was on disk. False proves that the old one
    // was gone before the library started, which a look at the folder afterwards could not show.
    EXPECT_FALSE(script->archiveExistedAtZip[0]);
    EXPECT_FALSE(QFileInfo::exists(Path("x.t02")));
    EXPECT_FALSE(QFileInfo::exists(Path("x.t03")));
    EXPECT_TRUE(QFileInfo::exists(Path("x.t05")));
    EXPECT_EQ(script->splitSize, ZIPPER_PART_SIZE);
}

// One row of the result table: the code the library ends with, the warnings it raises on the way,
// and whether Zip may then return true. The name becomes part of the test's name, so it must be
// unique and made of letters, digits or underscores.
struct ResultCase {
    const char* name;
    uint32_t result;
    std::vector<uint32_t> warnings;
    bool succeeds;
};

class ZipperResultTest : public ZipperTest, public ::testing::WithParamInterface<ResultCase>
{
};

TEST_P(ZipperResultTest, ZipSucceedsOnlyWithoutCountedWarnings)
{
    const ResultCase& c = GetParam();
    for (uint32_t code : c.warnings)
        script->zipEvents.push_back(Event(tavex::zip::ZIP_EVENT_WARNING, QString("w%1").arg(code), code));
    script->zipResults = {c.result};
    Touch("src.txt");
    CProgressZipper zipper;
    zipper.SetProgressDelay(0xFFFFFFFF);
    zipper.Begin();
    zipper.SetZipFileName(CString(Path("a.rdg")));
    zipper.AddFileToZip(CString(Path("src.txt")));
    EXPECT_EQ(zipper.Zip(false, true, false, false, nullptr), c.succeeds);
    // The library's code stays readable even when Zip counts the run as a success: the Only323s
    // row returns true and still leaves 526 here.
    EXPECT_EQ(zipper.GetLastResult(), c.result);
    // Sources go only after success; a failure keeps the settings for the caller.
    EXPECT_EQ(QFileInfo::exists(Path("src.txt")), !c.succeeds);
    EXPECT_EQ(zipper.GetZipFileName().IsEmpty(), c.succeeds);
    // Of the rows below, OneWarning100 alone gets past this condition. Only323s has warnings but
    // succeeds, and the other failing rows have none.
    if (!c.succeeds && !c.warnings.empty())
        EXPECT_EQ(zipper.GetWarnings().size(), 1u);
    EXPECT_TRUE(boxes.empty());
}

// The rows show that 526 doesn't decide by itself: with no warning or with nothing but 323 it
// passes, and a single 100 turns it into a failure. 527 and 1102 fail without any warning.
INSTANTIATE_TEST_SUITE_P(
    Results, ZipperResultTest,
    ::testing::Values(ResultCase{"Ok", 0, {}, true}, ResultCase{"WarningsEndedWithoutAny", 526, {}, true},
                      ResultCase{"OneWarning100", 526, {100}, false}, ResultCase{"Only323s", 526, {323, 323}, true},
                      ResultCase{"Skipped", 527, {}, false}, ResultCase{"OtherError", 1102, {}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ZipperTest, Only323WarningsGoToTheirOwnList)
{
    // Both events carry the same code under different names, so a count of 2 shows that entries
    // are kept per event and not merged by code.
    script->zipEvents = {Event(tavex::zip::ZIP_EVENT_WARNING, "a", 323),
                         Event(tavex::zip::ZIP_EVENT_WARNING, "b", 323)};
    CProgressZipper zipper;
    zipper.SetProgressDelay(0xFFFFFFFF);
    zipper.Begin();
    zipper.SetZipFileName(CString(Path("a.rdg")));
    zipper.AddFileToZip(CString(Path("a")));
    ASSERT_TRUE(zipper.Zip(false, false, true, false, nullptr));
    EXPECT_EQ(zipper.GetFilesWith323().size(), 2u);
    EXPECT_TRUE(zipper.GetWarnings().empty());
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ZipperTest, YesToTheVerifyPromptRezipsFromScratchAndTwentyFiveFailuresEndFalse)
{
    // Thirty failures are queued for 25 expected attempts, so the loop has to stop at its own
    // limit and not because the script ran out of bad results.
    script->testResults = std::deque<uint32_t>(30, 1103);
    answer = IDYES;
    Touch("src.txt");
    CProgressZipper zipper;
    zipper.SetProgressDelay(0xFFFFFFFF);
    zipper.Begin();
    zipper.SetZipFileName(CString(Path("v.rdg")));
    zipper.AddFileToZip(CString(Path("src.txt")));
    EXPECT_FALSE(zipper.Zip(false, true, false, true, nullptr));
    EXPECT_EQ(script->zips, 25);
    EXPECT_EQ(script->tests, 25);
    // One box per failed verify, the last included: the question is still asked after attempt 25,
    // but Yes no longer starts another zip.
    ASSERT_EQ(boxes.size(), 25u);
    EXPECT_TRUE(boxes[0].text.contains("(Error: 1103)"));
    EXPECT_EQ(boxes[0].caption, "Tavex Compression Error");
    // The low four bits of a message box type hold the button set. The mask drops icon and default
    // button flags, which this test leaves open.
    EXPECT_EQ(boxes[0].type & 0xF, MB_YESNO);
    // The first attempt found the archive absent; every later one had it removed.
    for (bool existed : script->archiveExistedAtZip)
        EXPECT_FALSE(existed);
    EXPECT_EQ(zipper.GetLastResult(), 1103u);
    // Deletion of the sources was requested, but with every attempt answered by Yes and none
    // verified they have to survive. Compare the next test, where No lets them go.
    EXPECT_TRUE(QFileInfo::exists(Path("src.txt")));
}

// No accepts the archive as it is. Zip still returns false, yet there is no second attempt, the
// archive stays and the requested deletion of the sources is carried out, so a caller can't read
// false as "nothing was changed".
TEST_F(ZipperTest, NoToTheVerifyPromptKeepsTheArchiveAndDeletesTheSourcesWhenAsked)
{
    script->testResults = {1103};
    answer = IDNO;
    Touch("src.txt");
    CProgressZipper zipper;
    zipper.SetProgressDelay(0xFFFFFFFF);
    zipper.Begin();
    zipper.SetZipFileName(CString(Path("v.rdg")));
    zipper.AddFileToZip(CString(Path("src.txt")));
    EXPECT_FALSE(zipper.Zip(false, true, false, true, nullptr));
    EXPECT_EQ(script->zips, 1);
    EXPECT_TRUE(QFileInfo::exists(Path("v.rdg")));
    EXPECT_FALSE(QFileInfo::exists(Path("src.txt")));
}

TEST_F(ZipperTest, ABlankPasswordIsNotSetAndARealOneIs)
{
    CProgressZipper zipper;
    zipper.SetProgressDelay(0xFFFFFFFF);
    zipper.Begin();
    zipper.SetZipFileName(CString(Path("p.rdg")));
    // Three blanks count as no password: the library's setter must not be called at all, which is
    // why the test looks at the list of calls and not at a value.
    zipper.SetPassword(CString("   "));
    zipper.SetUnzipFolder(CString(folder));
    EXPECT_TRUE(zipper.Unzip());
    EXPECT_TRUE(script->passwordsSet.empty());

    zipper.Begin();
    zipper.SetZipFileName(CString(Path("p.rdg")));
    // The blank check must not trim what it lets through. The outer spaces belong to the password
    // and have to reach the library unchanged.
    zipper.SetPassword(CString(" a b "));
    EXPECT_TRUE(zipper.Unzip());
    EXPECT_EQ(script->passwordsSet, std::vector<QString>{" a b "});
}

TEST_F(ZipperTest, SkippedFilesStayReadableAfter527)
{
    script->unzipEvents = {Event(tavex::zip::ZIP_EVENT_SKIPPED, "..\\evil", tavex::zip::ZIP_SKIP_UNSAFE_NAME)};
    // One result is queued, for the first run alone. The second Unzip below finds no 527 waiting
    // and can succeed.
    script->unzipResults = {527};
    CProgressZipper zipper;
    zipper.SetProgressDelay(0xFFFFFFFF);
    zipper.Begin();
    zipper.SetZipFileName(CString(Path("s.rdg")));
    zipper.SetUnzipFolder(CString(folder));
    zipper.m_showWarnings = true;
    EXPECT_FALSE(zipper.Unzip());
    EXPECT_EQ(zipper.GetLastResult(), 527u);
    EXPECT_EQ(zipper.GetEventResult(), 527u);
    ASSERT_EQ(zipper.GetSkippedFiles().size(), 1u);
    EXPECT_EQ(zipper.GetSkippedFiles()[0].name, CString("..\\evil"));
    EXPECT_EQ(zipper.GetSkippedFiles()[0].code, DWORD(tavex::zip::ZIP_SKIP_UNSAFE_NAME));
    ASSERT_EQ(boxes.size(), 1u);
    // The reason starts with its number in brackets; startsWith leaves the wording after it free
    // to change.
    EXPECT_TRUE(boxes[0].text.startsWith("File Compression : Skipping file ..\\evil\nReason: (1) "))
        << boxes[0].text.toStdString();

    // The next successful operation forgets them.
    zipper.Begin();
    zipper.SetZipFileName(CString(Path("s.rdg")));
    EXPECT_TRUE(zipper.Unzip());
    EXPECT_TRUE(zipper.GetSkippedFiles().empty());
}

TEST_F(ZipperTest, CancellingAnUnzipAbortsTheLibraryAndLeaves518)
{
    // Five steps of 100000 bytes, up to 500000. The flag is already set when the first arrives, so
    // a single abort shows that later steps don't abort again.
    for (int i = 1; i <= 5; ++i)
        script->unzipEvents.push_back(Event(tavex::zip::ZIP_EVENT_PROGRESS, "f", 0, uint64_t(i) * 100000));
    CancellingZipper zipper;
    zipper.SetProgressDelay(0xFFFFFFFF);
    zipper.Begin();
    zipper.SetZipFileName(CString(Path("c.rdg")));
    zipper.SetUnzipFolder(CString(folder));
    zipper.cancel = true;
    EXPECT_FALSE(zipper.Unzip());
    EXPECT_EQ(script->aborts, 1);
    EXPECT_EQ(zipper.GetEventResult(), 518u);
    EXPECT_EQ(zipper.GetLastResult(), 518u);
}

TEST_F(ZipperTest, AWrongPasswordAbortsAndIsRememberedOverTheCompletion)
{
    script->unzipEvents = {Event(tavex::zip::ZIP_EVENT_WRONG_PASSWORD, "a")};
    // The library ends with 1102, a general error, while the event result must still say 1004. A
    // caller that wants to ask for the password again depends on the earlier, more exact cause not
    // being overwritten.
    script->unzipResults = {1102};
    CProgressZipper zipper;
    zipper.SetProgressDelay(0xFFFFFFFF);
    zipper.Begin();
    zipper.SetZipFileName(CString(Path("w.rdg")));
    EXPECT_FALSE(zipper.Unzip());
    EXPECT_EQ(script->aborts, 1);
    EXPECT_EQ(zipper.GetEventResult(), 1004u);
}

// Neither a pause between operations (a password prompt) nor a run whose
// operation ends without a completion event (a file that is no archive) may
// leave a scope behind that keeps the progress run open: a later Cancel would
// then stick to every operation after it.
TEST_F(ZipperTest, NoScopeOutlivesAPauseOrARun)
{
    script->contents = {QStringLiteral("SessionSummary.xml")};
    const struct {
        const char* name;
        std::function<void(CProgressZipper&)> use;
    } cases[] = {
        {"pause between operations",
         [](CProgressZipper& zipper) {
             zipper.PauseTiming();
             zipper.ResumeTiming();
         }},
        {"run without a completion",
         [this](CProgressZipper& zipper) {
             // Lives until the lambda returns, so the run has ended before the checks below begin.
             const CProgressZipperRun run(zipper);
             zipper.Begin();
             zipper.SetZipFileName(CString(Path("l.rdg")));
             std::vector<CString> names;
             EXPECT_EQ(zipper.ListContents(names), 1);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Stays alive through the checks that follow, so its destructor can't tidy up a leftover
        // scope before they look for one.
        CProgressZipper zipper;
        zipper.SetProgressDelay(0xFFFFFFFF);
        c.use(zipper);
        {
            // This scope must close before the next one opens. If the zipper had left a scope
            // open, closing this one would not end the run, and the cancel pressed here would show
            // up in the next scope.
            CProgressScope cancelled(0xFFFFFFFF);
            tavex::progress::PressCancel();
            EXPECT_TRUE(cancelled.IsCancelled());
        }
        CProgressScope next(0xFFFFFFFF);
        EXPECT_FALSE(next.IsCancelled());
    }
}

TEST_F(ZipperTest, FilesBelowTheBaseFolderGoRelativeAndOthersKeepTheirFullPath)
{
    CProgressZipper zipper;
    zipper.SetProgressDelay(0xFFFFFFFF);
    zipper.Begin();
    zipper.SetZipFileName(CString(Path("b.rdg")));
    // Given without a trailing slash; the library is expected to receive it with one. Of the two
    // files, base/sub/a.txt becomes sub/a.txt, and /elsewhere/b.txt lies outside and stays whole.
    zipper.SetBasePath(CString(Path("base")).GetString());
    zipper.m_pathOption = 1;
    zipper.AddFileToZip(CString(Path("base/sub/a.txt")));
    zipper.AddFileToZip(CString("/elsewhere/b.txt"));
    zipper.Zip(false, false, false, false, nullptr);
    // The parentheses are needed: the preprocessor would split the macro's arguments at the comma
    // inside the braces.
    EXPECT_EQ(script->filesAtLastRun, (QStringList{"sub/a.txt", "/elsewhere/b.txt"}));
    EXPECT_EQ(script->baseAtLastRun, Path("base/"));
}

TEST_F(ZipperTest, AddFolderToZipCountsTheFilesOfItsSubfolders)
{
    for (const char* name : {"tree/a", "tree/sub/b", "tree/sub/deeper/c"}) {
        QDir().mkpath(QFileInfo(Path(name)).path());
        Touch(name);
    }
    CZipper zipper;
    // Each call returns its own count and no running total: three files with subfolders, then 1
    // for tree/a alone. A file, a missing folder and an empty path each add 0 and raise no error.
    EXPECT_EQ(zipper.AddFolderToZip(CString(Path("tree")), true), 3);
    EXPECT_EQ(zipper.AddFolderToZip(CString(Path("tree")), false), 1);
    EXPECT_EQ(zipper.AddFolderToZip(CString(Path("tree/a")), true), 0);
    EXPECT_EQ(zipper.AddFolderToZip(CString(Path("none")), true), 0);
    EXPECT_EQ(zipper.AddFolderToZip(CString(), true), 0);
}

TEST_F(ZipperTest, FlushArchiveToDiskFlushesPartsFromTwoForAnyExtension)
{
    for (const char* name : {"f.tpca", "f.t02", "f.t03"})
        Touch(name);
    EXPECT_TRUE(FlushArchiveToDisk(CString(Path("f.tpca")), true));
    // A folder in a part's place cannot be flushed.
    QDir().mkpath(Path("g.t02"));
    Touch("g.tpca");
    EXPECT_TRUE(FlushArchiveToDisk(CString(Path("g.tpca")), true)); // a folder ends the parts
    // The archive itself has to be a file that exists. Missing, a folder or an empty name gives
    // false, whereas a folder in a part's place above merely ended the search for parts.
    EXPECT_FALSE(FlushArchiveToDisk(CString(Path("missing.rdg")), true));
    EXPECT_FALSE(FlushArchiveToDisk(CString(folder), false));
    EXPECT_FALSE(FlushArchiveToDisk(CString(), false));
}

TEST_F(ZipperTest, TheRealLibraryZipsVerifiesAndUnzipsAFolder)
{
    // Undoes the factory from SetUp before the zipper is made, so the script plays no part in this
    // test. The message box handler stays, and an unexpected prompt would show up in the recorded
    // boxes.
    CZipper::SetLibraryFactory(nullptr);
    QDir().mkpath(Path("rec/RO_DATA"));
    Touch("rec/SessionSummary.xml");
    Touch("rec/RO_DATA/keys.dat");
    CProgressZipper zipper;
    zipper.SetProgressDelay(0xFFFFFFFF);
    zipper.Begin();
    zipper.SetZipFileName(CString(Path("r.rdg")));
    zipper.SetPassword(CString("pw"));
    zipper.SetBasePath(CString(Path("rec")).GetString());
    zipper.m_pathOption = 1;
    EXPECT_EQ(zipper.AddFolderToZip(CString(Path("rec")), true), 2);
    ASSERT_TRUE(zipper.Zip(true, false, false, true, nullptr)) << zipper.GetLastResult();
    EXPECT_TRUE(boxes.empty());

    zipper.Begin();
    zipper.SetZipFileName(CString(Path("r.rdg")));
    std::vector<CString> names;
    // Names can be listed without a password. They come back relative to the base folder and with
    // backslashes, although the files were added with forward slashes.
    EXPECT_EQ(zipper.ListContents(names), 2);
    EXPECT_EQ(names[0], CString("RO_DATA\\keys.dat"));

    zipper.Begin();
    QDir().mkpath(Path("out"));
    zipper.SetZipFileName(CString(Path("r.rdg")));
    zipper.SetUnzipFolder(CString(Path("out")));
    zipper.m_pathOption = 1;
    // The password given for zipping doesn't carry over to this operation, so the encrypted files
    // can't be read and the event result names the cause.
    EXPECT_FALSE(zipper.Unzip());
    EXPECT_EQ(zipper.GetEventResult(), 1004u);

    zipper.Begin();
    zipper.SetZipFileName(CString(Path("r.rdg")));
    zipper.SetUnzipFolder(CString(Path("out")));
    zipper.SetPassword(CString("pw"));
    zipper.m_pathOption = 1;
    ASSERT_TRUE(zipper.Unzip()) << zipper.GetLastResult();
    EXPECT_TRUE(QFileInfo::exists(Path("out/RO_DATA/keys.dat")));
    // The 1004 of the failed attempt must not stick to the zipper; the same object has to report a
    // clean 0 after the retry with the password.
    EXPECT_EQ(zipper.GetEventResult(), 0u);
}

} // namespace
