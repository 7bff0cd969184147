// A project save killed anywhere: a child process opens a generated project
// (studies, recordings with their edits files, graphs, storyboards, title
// clips), changes it and saves; the parent kills it at seeded points, by time and after a given
// number of files written. After each kill the project opens without a
// message, every file is its old or its new version whole, and a new
// project file comes only with all its new companions (it is written last).
#include "ProjectTestSupport.h"

#include <project/ArchiveFiles_p.h>
#include <project/OpenSessionErrorDlg.h>
#include <project/SessionFolderServices.h>

#include <platform/testing/KillHarness.h>
#include <platform/win/File.h>
#include <resources/manager/project_ids.h>
#include <tools/capturegen/EditsFiles.h>
#include <tools/capturegen/ProjectFolders.h>
#include <utility/XmlDocumentFile.h>

#include <QDirIterator>

#include <cstdio>
#include <map>
#include <random>

#include <signal.h>

using namespace project_test;
namespace gen = tavex::capturegen;

namespace {

using Files = std::map<QString, QByteArray>; // by path below the project folder

// The files the save writes (a save's temporary files are left out).
Files Snapshot(const QString& folder)
{
    Files files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            files[QDir(folder).relativeFilePath(path)] = file.readAll();
    }
    return files;
}

void CopyTree(const QString& from, const QString& to)
{
    QDir(to).removeRecursively();
    QDir().mkpath(to);
    QDirIterator it(from, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString target = to + u'/' + QDir(from).relativeFilePath(path);
        QDir().mkpath(QFileInfo(target).absolutePath());
        QFile::copy(path, target);
    }
}

CString GuidText(BYTE value)
{
    return GuidToFolderName(GuidOf(value));
}

class SaveKillTest : public ProjectTest
{
protected:
    void SetUp() override
    {
        ProjectTest::SetUp();
        // Recordings open from their element only: the save kills are about
        // the project's own files.
        SessionFolderServices& services = GetSessionFolderServices();
        services.readXml = [](const std::shared_ptr<QVXSorvaSession>& recording, QVXXmlString& content) {
            int cursor = 0;
            CString guid, name;
            content.FindElement(u"SessionGUID", guid, cursor);
            cursor = 0;
            content.FindElement(u"SessionName", name, cursor);
            recording->SetGUIDFromString(guid.qt().toLatin1().constData());
            recording->SetName(name);
            // Its folders, where the generated project holds them.
            recording->CreateFolders(CManagerProject::GetInstance()->GetProjectFolder(), false);
            return true;
        };
        previousScript = COpenSessionErrorDlg::SetScript([this](const COpenSessionErrorDlg&) {
            ++dialogs;
            return int(IDC_OPEN_SESSION_SKIP);
        });
        pristine = home + QStringLiteral("/pristine");
        work = home + QStringLiteral("/Usability");
        QDir().mkpath(pristine);
        gen::ProjectFolderSpec recipe;
        recipe.studyA = GuidText(0x61).GetString();
        recipe.studyB = GuidText(0x62).GetString();
        recipe.recordings = {GuidText(1).GetString(), GuidText(2).GetString(), GuidText(3).GetString(),
                             GuidText(4).GetString()};
        ASSERT_TRUE(gen::WriteProjectFolder(pristine.toStdString(), "Usability", recipe));
        // Each recording's folders, with a marker edits file in its edits.
        const gen::Bytes edits = gen::EditsMarkerFile(gen::SampleEditsMarkers(), gen::kEditsVersion2);
        for (const std::u16string& recording : recipe.recordings) {
            const QString folder = pristine + u'/' + QString::fromStdU16String(recording);
            for (const char16_t* sub : {u"RO_DATA", u"MOD_DATA", u"TMP_DATA"})
                QDir().mkpath(folder + u'/' + QString::fromStdU16String(sub));
            QFile file(folder + QStringLiteral("/MOD_DATA/Rec1.bmk"));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(reinterpret_cast<const char*>(edits.data()), qint64(edits.size()));
        }
        // The generator's files as the program writes them: opened and saved
        // once, so the old version of every file is the program's own.
        CopyTree(pristine, work);
        ASSERT_EQ(Open(), 0);
        ASSERT_EQ(Project()->Save(FALSE), IDYES);
        CManagerProject::DestroyInstance();
        CopyTree(work, pristine);
        before = Snapshot(pristine);
    }
    void TearDown() override
    {
        tavex::project::SetArchiveWrittenHookForTesting(nullptr);
        COpenSessionErrorDlg::SetScript(previousScript);
        ResetSessionFolderServices();
        ProjectTest::TearDown();
    }

    // Opens the work folder's project as opening a project reads it; the
    // first failure's code, else 0.
    int Open()
    {
        CManagerProject::DestroyInstance();
        Project()->SetProjectFile(C(work + QStringLiteral("/Usability.tpr")));
        Project()->SetFileVersion(kProjectFileVersion);
        QVXXmlString document;
        CFile file;
        if (!file.Open(Project()->GetFilePath(), CFile::modeRead))
            return -1;
        try {
            CArchive ar(&file, CArchive::load);
            ar >> document;
        } catch (CException* e) {
            e->Delete();
            return -2;
        }
        const int result = Project()->ReadStudies(document);
        Project()->LoadCompanionFiles();
        return result;
    }

    // The change every save writes: a study, a storyboard, a graph folder
    // list and the title clip folders.
    static void Change()
    {
        CManagerProject* project = CManagerProject::GetInstance();
        project->GetStudies()[0]->SetName(u"Checkout, second round", true);
        project->SetStoryboardName(u"Opening, cut", 0);
        project->GetStudies()[1]->AddStudyTreeFolder(u"Tasks\\Later", kTreeFolderGraphs);
        project->AddTitleClipFolder(u"Credits", kTreeFolderTitleClipsProject);
        project->SetModified(true);
    }

    // In the child: open, change, then save; it kills itself once it has
    // written killAfterWrites files (0: never).
    int SaveInChild(tavex::testing::KillChild& child, int killAfterWrites)
    {
        if (Open() != 0)
            return 3;
        Change();
        int writes = 0;
        tavex::project::SetArchiveWrittenHookForTesting([&](const CString& path) {
            child.Report(QFileInfo(Q(path)).fileName().toStdString());
            if (++writes == killAfterWrites)
                ::raise(SIGKILL);
        });
        child.Ready();
        const auto started = std::chrono::steady_clock::now();
        const int result = Project()->Save(FALSE);
        const auto took = std::chrono::steady_clock::now() - started;
        child.Report("saved in " + std::to_string(std::chrono::duration_cast<std::chrono::microseconds>(took).count()));
        return result == IDYES ? 0 : 4;
    }

    QString pristine, work;
    Files before;
    int dialogs = 0;
    COpenSessionErrorDlg::Script previousScript;
};

} // namespace

TEST_F(SaveKillTest, AHundredKillsLeaveTheProjectAsBeforeOrAfterItsSave)
{
    // The whole save once, to know the new version and the files it writes.
    CopyTree(pristine, work);
    const tavex::testing::KillRun whole = tavex::testing::RunAndKill(
        [this](tavex::testing::KillChild& c) { return SaveInChild(c, 0); }, std::chrono::seconds(30));
    ASSERT_TRUE(whole.ran) << whole.why;
    ASSERT_FALSE(whole.killed) << "the whole save ends on its own";
    ASSERT_EQ(whole.exitCode, 0);
    ASSERT_FALSE(whole.reports.empty());
    // The files written, then how long the save took.
    const int writes = int(whole.reports.size()) - 1;
    const long long span = std::stoll(whole.reports.back().substr(std::string("saved in ").size()));
    const Files after = Snapshot(work);
    ASSERT_GE(writes, 6) << "the project file and its companions";
    for (const auto& [name, bytes] : after)
        EXPECT_TRUE(before.count(name)) << name.toStdString() << " is new: the table holds the files before";
    const QString projectFile = QStringLiteral("Usability.tpr");
    ASSERT_NE(before.at(projectFile), after.at(projectFile)) << "the change reaches the project file";

    std::mt19937 random(59);
    std::printf("kill point            files old  files new\n");
    for (int kill = 0; kill < 100; ++kill) {
        // Even kills after a count of files written (each count in turn),
        // odd ones at a random moment of the save.
        const bool byCount = kill % 2 == 0;
        const int count = 1 + (kill / 2) % writes;
        const auto delay = std::chrono::microseconds(random() % std::uint64_t(span + 1));
        CopyTree(pristine, work);
        const tavex::testing::KillRun run = tavex::testing::RunAndKill(
            [this, byCount, count](tavex::testing::KillChild& c) { return SaveInChild(c, byCount ? count : 0); },
            byCount ? std::chrono::microseconds(std::chrono::seconds(30)) : delay);
        ASSERT_TRUE(run.ran) << run.why;
        const std::string point =
            byCount ? "after write " + std::to_string(count) : "at " + std::to_string(delay.count()) + " us";
        SCOPED_TRACE(point);
        const Files now = Snapshot(work);
        int old = 0, fresh = 0;
        bool projectNew = false;
        for (const auto& [name, bytes] : before) {
            const auto it = now.find(name);
            ASSERT_NE(it, now.end()) << name.toStdString() << " is gone";
            const bool isOld = it->second == bytes, isNew = it->second == after.at(name);
            EXPECT_TRUE(isOld || isNew) << name.toStdString() << " is neither version";
            old += isOld && !isNew;
            fresh += isNew && !isOld;
            if (name == projectFile)
                projectNew = isNew && !isOld;
        }
        if (projectNew) {
            for (const auto& [name, bytes] : before)
                EXPECT_EQ(now.at(name), after.at(name)) << name.toStdString() << " is old beside a new project file";
        }
        std::printf("%-20s  %9d  %9d%s\n", point.c_str(), old, fresh, run.killed ? "" : "  (ended first)");
        boxes.clear();
        dialogs = 0;
        EXPECT_EQ(Open(), 0);
        EXPECT_EQ(Project()->GetStudies().size(), 3u);
        EXPECT_TRUE(boxes.empty()) << (boxes.empty() ? "" : boxes[0].text.toStdString());
        EXPECT_EQ(dialogs, 0);
        CManagerProject::DestroyInstance();
    }
}
