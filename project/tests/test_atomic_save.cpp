// The project file is replaced whole or not at all: a process killed at
// random points of a save leaves a file that opens, and a write that fails
// part-way (the file-size limit) leaves the old file and the pending folder
// changes as they were.
#include "TestMainFrame.h"

#include <project/SessionFolderServices.h>

#include <utility/XmlDocumentFile.h>

#include <QRandomGenerator>

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace project_test;

namespace {

// The name of the file's first study, empty when the file does not read whole.
CString StudyNameIn(const QString& path)
{
    QVXXmlString text;
    try {
        CFile file;
        if (!file.Open(C(path), CFile::modeRead))
            return {};
        CArchive ar(&file, CArchive::load);
        ar >> text;
    } catch (CException* e) {
        e->Delete();
        return {};
    }
    if (!text.CheckValidation())
        return {};
    int cursor = 0;
    CString name;
    text.FindElement(u"StudyName", name, cursor);
    return name.IsEmpty() ? CString(u"?") : name;
}

} // namespace

class AtomicSaveTest : public ProjectTest
{
protected:
    void SetUp() override
    {
        ProjectTest::SetUp();
        frame.Install();
        folder = OpenProjectIn(QStringLiteral("Atomic"));
        path = folder + QStringLiteral("/Study.tpr");
        study = new CTavexStudy();
        study->SetStudyGUID(GuidOf(0x70));
        Project()->AppendStudy(study);
        study->Release();
    }
    void TearDown() override
    {
        TestMainFrame::Uninstall();
        ResetSessionFolderServices();
        ProjectTest::TearDown();
    }
    void Rename(const char16_t* name)
    {
        study->GetStudyConfig().SetStudyName(name);
        study->SetName(name, true);
    }

    TestMainFrame frame;
    QString folder;
    QString path;
    CTavexStudy* study = nullptr;
};

TEST_F(AtomicSaveTest, AKillAtAHundredRandomPointsOfSaveLeavesAFileThatOpensOldOrNew)
{
    Rename(u"Old");
    ASSERT_EQ(Project()->Save(FALSE), IDYES);
    ASSERT_EQ(StudyNameIn(path), u"Old");
    QRandomGenerator random(21);
    for (int round = 0; round < 100; ++round) {
        SCOPED_TRACE(round);
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(ready[0]);
            const char byte = 1;
            (void)!write(ready[1], &byte, 1);
            for (int i = 0;; ++i) {
                Rename(i % 2 ? u"Old" : u"New");
                Project()->Save(FALSE);
            }
        }
        close(ready[1]);
        char byte = 0;
        ASSERT_EQ(read(ready[0], &byte, 1), 1);
        close(ready[0]);
        usleep(random.bounded(20000));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));
        const CString name = StudyNameIn(path);
        ASSERT_TRUE(name == u"Old" || name == u"New") << Q(name).toStdString();
    }
    // And the project opens from what was left.
    Project()->Close(FALSE, FALSE);
    EXPECT_TRUE(Project()->Open(C(path)));
}

TEST_F(AtomicSaveTest, AWriteThatFailsPartWayKeepsTheOldFileThePendingFoldersAndTheModifiedMark)
{
    Rename(u"Small");
    ASSERT_EQ(Project()->Save(FALSE), IDYES);
    const QByteArray before = ReadBytes(path);
    ASSERT_LT(before.size(), 16384);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto saveUnderLimit = [&]() {
        // A folder set aside for removal stays pending when nothing was written.
        QDir().mkpath(folder + QStringLiteral("/gone"));
        Project()->SchedulePendingRemoval(C(folder + QStringLiteral("/gone")));
        // A text far beyond the limit.
        std::u16string longName(20000, u'x');
        Rename(longName.c_str());
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{16384, 16384};
        setrlimit(RLIMIT_FSIZE, &limit);
        const int result = Project()->Save(FALSE);
        bool ok = result == IDCANCEL;
        ok = ok && ReadBytes(path) == before;
        ok = ok && Project()->IsModified();
        ok = ok && Project()->GetPendingRemovals().GetSize() == 1;
        ok = ok && QFileInfo::exists(folder + QStringLiteral("/gone.del"));
        ok = ok && !Project()->GetLastSaveError().IsEmpty();
        fprintf(stderr, "result %d modified %d pending %d error %s\n", result, Project()->IsModified() ? 1 : 0,
                static_cast<int>(Project()->GetPendingRemovals().GetSize()),
                Q(Project()->GetLastSaveError()).toUtf8().constData());
        std::_Exit(ok ? 0 : 1);
    };
    EXPECT_EXIT(saveUnderLimit(), ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(ReadBytes(path), before);
}

TEST_F(AtomicSaveTest, ACompanionFileThatCannotBeWrittenFailsTheSaveAndKeepsTheProjectModified)
{
    Rename(u"Boards");
    Project()->SetStoryboardName(u"Highlights", 0);
    // A folder in the storyboard file's place: that file cannot be written.
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/Study.ssc/held")));
    Project()->SetModified(true);
    EXPECT_EQ(Project()->Save(FALSE), IDCANCEL);
    EXPECT_TRUE(Project()->IsModified());
    EXPECT_FALSE(Project()->GetLastSaveError().IsEmpty());
    // The project file itself is still written, last.
    EXPECT_EQ(StudyNameIn(path), u"Boards");

    QDir(folder + QStringLiteral("/Study.ssc")).removeRecursively();
    EXPECT_EQ(Project()->Save(FALSE), IDYES);
    EXPECT_FALSE(Project()->IsModified());
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/Study.ssc")).isFile());
}
