// A project save killed anywhere: a child process opens a generated project
// (studies, recordings with their edits files, graphs, storyboards, title
// clips), changes it and saves; the parent kills it at seeded points, by time and after a given
// number of files written. After each kill the project opens without a
// message, every file is its old or its new version whole, and a new
// project file comes only with all its new companions (it is written last).
#include "InstalledReadersSupport.h"

#include <project/ArchiveFiles_p.h>
#include <project/OpenSessionErrorDlg.h>
#include <project/SessionFolderServices.h>

#include <platform/testing/KillHarness.h>
#include <platform/win/File.h>
#include <resources/manager/project_ids.h>
#include <tools/capturegen/EditsFiles.h>
#include <tools/capturegen/ProjectFolders.h>
#include <tools/capturegen/RecordingFolders.h>
#include <utility/FileDialogs.h>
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
    // Empty folders too: a recording's empty edits folders must be there.
    QDirIterator it(from, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString target = to + u'/' + QDir(from).relativeFilePath(path);
        if (QFileInfo(path).isDir()) {
            QDir().mkpath(target);
            continue;
        }
        QDir().mkpath(QFileInfo(target).absolutePath());
        QFile::copy(path, target);
    }
}

CString GuidName(BYTE value)
{
    return GuidToFolderName(GuidOf(value));
}

class SaveKillTest : public InstalledReadersTest
{
protected:
    void SetUp() override
    {
        InstalledReadersTest::SetUp();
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
            // Its folders, where the generated project holds them, and its
            // summary: an open recording is what Save As moves.
            recording->CreateFolders(CManagerProject::GetInstance()->GetProjectFolder(), false);
            recording->Open(recording->GetGUID(), recording);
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
        recipe.studyA = GuidName(0x61).GetString();
        recipe.studyB = GuidName(0x62).GetString();
        recipe.recordings = {GuidName(1).GetString(), GuidName(2).GetString(), GuidName(3).GetString(),
                             GuidName(4).GetString()};
        ASSERT_TRUE(gen::WriteProjectFolder(pristine.toStdString(), "Usability", recipe));
        // Each recording's folders, with a marker edits file in its edits.
        const gen::Bytes edits = gen::EditsMarkerFile(gen::SampleEditsMarkers(), gen::kEditsVersion2);
        for (const std::u16string& recording : recipe.recordings) {
            const QString folder = pristine + u'/' + QString::fromStdU16String(recording);
            gen::SummarySpec summary;
            summary.guid = recording;
            summary.segments.push_back({u"Rec1", 5000, 65000, 3000, 64000});
            summary.screenCodecCode = 0;
            summary.screenCodecName = u"";
            gen::MakeRecordingFolder(pristine, summary, recording);
            for (const char16_t* media : {u"Rec1.scr.asf", u"Rec1.cam.asf"}) {
                QFile file(folder + QStringLiteral("/RO_DATA/") + QString::fromStdU16String(media));
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            }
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
        tavex::SetFileDialogChooser(nullptr);
        COpenSessionErrorDlg::SetScript(previousScript);
        ResetSessionFolderServices();
        InstalledReadersTest::TearDown();
    }

    // Opens the work folder's project (or another) as opening a project
    // reads it; the first failure's code, else 0.
    int Open(const QString& projectFile = QString())
    {
        CManagerProject::DestroyInstance();
        Project()->SetProjectFile(C(projectFile.isEmpty() ? work + QStringLiteral("/Usability.tpr") : projectFile));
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

    // In the child: open, change, then Save As into copyFile's new folder;
    // killed after killAfterWrites project files written (0: never).
    int SaveAsInChild(tavex::testing::KillChild& child, int killAfterWrites)
    {
        if (Open() != 0)
            return 3;
        Change();
        tavex::SetFileDialogChooser(
            [this](const tavex::FileDialogRequest&) { return std::optional<QStringList>(QStringList{copyFile}); });
        int writes = 0;
        tavex::project::SetArchiveWrittenHookForTesting([&](const CString& path) {
            child.Report(QFileInfo(Q(path)).fileName().toStdString());
            if (++writes == killAfterWrites)
                ::raise(SIGKILL);
        });
        boxes.clear();
        child.Ready();
        const auto started = std::chrono::steady_clock::now();
        const BOOL result = Project()->SaveAs();
        const auto took = std::chrono::steady_clock::now() - started;
        child.Report("saved in " + std::to_string(std::chrono::duration_cast<std::chrono::microseconds>(took).count()));
        if (!result)
            child.Report("refused: " + (boxes.empty() ? std::string("no message") : boxes[0].text.toStdString()));
        return result ? 0 : 4;
    }

    QString pristine, work;
    QString copyFile; // the Save As target; its project folder is beside it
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

TEST_F(SaveKillTest, AHundredKillsOfASaveAsLeaveTheOldProjectAndANewOneWholeOrWithoutItsFile)
{
    copyFile = home + QStringLiteral("/Copy.tpr");
    const QString copyFolder = home + QStringLiteral("/Copy");
    const QString copyProject = copyFolder + QStringLiteral("/Copy.tpr");
    CopyTree(pristine, work);
    QDir(copyFolder).removeRecursively();
    const tavex::testing::KillRun whole = tavex::testing::RunAndKill(
        [this](tavex::testing::KillChild& c) { return SaveAsInChild(c, 0); }, std::chrono::seconds(30));
    ASSERT_TRUE(whole.ran) << whole.why;
    ASSERT_FALSE(whole.killed) << "the whole Save As ends on its own";
    ASSERT_EQ(whole.exitCode, 0) << (whole.reports.empty() ? std::string() : whole.reports.back());
    const int writes = int(whole.reports.size()) - 1;
    const long long span = std::stoll(whole.reports.back().substr(std::string("saved in ").size()));
    ASSERT_GE(writes, 6) << "the new project file and its companions";
    const Files after = Snapshot(copyFolder);
    ASSERT_TRUE(after.count(QStringLiteral("Copy.tpr")));
    EXPECT_EQ(Snapshot(work), before) << "Save As leaves the old project as last saved";

    std::mt19937 random(5959);
    std::printf("kill point            new files  new project\n");
    for (int kill = 0; kill < 100; ++kill) {
        const bool byCount = kill % 2 == 0;
        const int count = 1 + (kill / 2) % writes;
        const auto delay = std::chrono::microseconds(random() % std::uint64_t(span + 1));
        CopyTree(pristine, work);
        QDir(copyFolder).removeRecursively();
        const tavex::testing::KillRun run = tavex::testing::RunAndKill(
            [this, byCount, count](tavex::testing::KillChild& c) { return SaveAsInChild(c, byCount ? count : 0); },
            byCount ? std::chrono::microseconds(std::chrono::seconds(30)) : delay);
        ASSERT_TRUE(run.ran) << run.why;
        const std::string point =
            byCount ? "after write " + std::to_string(count) : "at " + std::to_string(delay.count()) + " us";
        SCOPED_TRACE(point);
        EXPECT_EQ(Snapshot(work), before) << "the old project is untouched";
        const Files now = Snapshot(copyFolder);
        const bool projectThere = now.count(QStringLiteral("Copy.tpr")) != 0;
        // The new project file comes last: with it, every file is whole.
        if (projectThere) {
            for (const auto& [name, bytes] : after) {
                const auto it = now.find(name);
                EXPECT_TRUE(it != now.end() && it->second == bytes)
                    << name.toStdString() << " is missing or partial beside the new project file";
            }
        }
        std::printf("%-20s  %9zu  %11s%s\n", point.c_str(), now.size(), projectThere ? "yes" : "no",
                    run.killed ? "" : "  (ended first)");
        for (const QString& file : projectThere ? QStringList{work + QStringLiteral("/Usability.tpr"), copyProject}
                                                : QStringList{work + QStringLiteral("/Usability.tpr")}) {
            SCOPED_TRACE(file.toStdString());
            boxes.clear();
            dialogs = 0;
            EXPECT_EQ(Open(file), 0);
            EXPECT_EQ(Project()->GetStudies().size(), 3u);
            EXPECT_TRUE(boxes.empty()) << (boxes.empty() ? "" : boxes[0].text.toStdString());
            EXPECT_EQ(dialogs, 0);
            CManagerProject::DestroyInstance();
        }
    }
}
