// The example project: made from generated packages through the import,
// saved, recorded in the machine store, and opened again without a question.
#include <tools/exampleproject/ExampleProject.h>

#include <project/QVXSorvaSession.h>
#include <project/tests/TestMainFrame.h>
#include <analysis/CAnalysisCatalog.h>
#include <reporter/ReportClip.h>

#include <platform/com/ComRuntime.h>

#include <QDir>
#include <QFile>
#include <QProcess>

using namespace project_test;
namespace ex = tavex::exampleproject;

namespace {

// Gives each test an empty example folder and a machine store of its own inside the test's home
// folder, with the capture readers registered there.
class ExampleProjectTest : public ProjectTest
{
protected:
    void SetUp() override
    {
        // The base class comes first because the lines below use `home`.
        ProjectTest::SetUp();
        // Set before the readers are registered, so that their registration goes to the test's
        // store and not to the one of the machine.
        setenv("TAVEX_MACHINE_REGISTRY", QFile::encodeName(home + QStringLiteral("/machine.json")).constData(), 1);
        for (const char* library : {TAVEX_EVENTREADER_LIBRARY, TAVEX_CHATREADER_LIBRARY}) {
            HRESULT hr = S_OK;
            const tavex::com::InprocServer* server = tavex::com::LoadInprocServer(QString::fromUtf8(library), &hr);
            ASSERT_NE(server, nullptr) << library;
            ASSERT_EQ(server->DllRegisterServer(), S_OK) << library;
        }
        base = home + QStringLiteral("/example");
        QDir().mkpath(base);
    }
    void TearDown() override
    {
        // A failed ASSERT leaves a test before its own call to Uninstall, so it is repeated here.
        // It therefore has to be harmless when nothing is installed, as in the second test.
        TestMainFrame::Uninstall();
        ProjectTest::TearDown();
        unsetenv("TAVEX_MACHINE_REGISTRY");
    }

    QString base;
};

TEST_F(ExampleProjectTest, TheExampleOpensWithEveryRecordingAndNoQuestion)
{
    ex::ExampleProject made;
    QString error;
    ASSERT_TRUE(ex::MakeExampleProject(base, made, error)) << error.toStdString();
    // The streamed text is evaluated only when the expectation fails, and then the list has a
    // first element.
    EXPECT_TRUE(boxes.empty()) << boxes.front().text.toStdString();
    EXPECT_EQ(made.projectFile, base + QStringLiteral("/Example Project/Example Project.tpr"));
    ASSERT_TRUE(QFileInfo(made.projectFile).isFile());

    // The saved project parses and counts its one study.
    QProcess xmllint;
    xmllint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), made.studyFile});
    // Also fails when xmllint is not installed, because a process that never started cannot
    // finish. The file parsed is the study configuration.
    ASSERT_TRUE(xmllint.waitForFinished(30000));
    EXPECT_EQ(xmllint.exitCode(), 0) << xmllint.readAllStandardError().toStdString();

    ASSERT_TRUE(ex::RegisterExampleProject(made, error)) << error.toStdString();
    CString path;
    // Reads the paths back through the program's own lookup, which proves that the key and value
    // names used for writing are the ones it searches.
    ASSERT_TRUE(GetExampleProjectPath(path));
    EXPECT_EQ(QString(path.qt()), made.projectFile);
    ASSERT_TRUE(GetExampleStudyPath(path));
    EXPECT_EQ(QString(path.qt()), made.studyFile);

    // Opened as the program opens it: all three recordings load, and no
    // message (no codec question, no skipped recording) is shown.
    CManagerProject::DestroyInstance();
    TestMainFrame frame;
    frame.Install();
    // Read before PlugReporterClips so that the end of the test can put the earlier factory back.
    IProjectClipFactory* const clipsBefore = GetProjectHost().clips;
    PlugReporterClips();
    ASSERT_TRUE(Project()->Open(C(made.projectFile)));
    EXPECT_TRUE(boxes.empty()) << boxes.front().text.toStdString();
    const auto studies = Project()->GetStudies();
    ASSERT_EQ(studies.size(), 1u);
    EXPECT_EQ(studies.front()->GetName(), CString(u"Example Study"));
    EXPECT_EQ(studies.front()->GetSessionCount(), 3);
    EXPECT_EQ(studies.front()->GetStudyConfig().m_tasks.GetCount(), 2);
    // The study's Time On Task graph, with its picture.
    const auto& graphs = studies.front()->GetGraphs();
    ASSERT_EQ(graphs.size(), 1u);
    // The cast gives null when the graph was not loaded as the Reporter's own clip type, so this
    // also checks that the factory was plugged in before the project was opened.
    const auto graph = std::dynamic_pointer_cast<CReportClip>(graphs.front());
    ASSERT_TRUE(graph);
    EXPECT_EQ(graph->GetReportName(), CString(u"Time On Task"));
    ASSERT_EQ(graph->Definition().GetSize(), 1);
    GUID tool = GUID_NULL;
    // The stored tool id is traced back through a fresh catalog, from id to index to name, which
    // shows that the saved graph refers to a tool that can be found again.
    ASSERT_TRUE(graph->Definition().GetAnalysis(0, &tool, nullptr));
    CAnalysisCatalog catalog;
    catalog.LoadTools();
    CString toolName;
    EXPECT_TRUE(catalog.GetToolName(catalog.FindToolIndex(tool), toolName));
    EXPECT_EQ(toolName, CString(u"Time On Task")) << toolName.toUtf8();
    EXPECT_TRUE(QFileInfo(graph->GetImageFilePath().qt()).isFile()) << graph->GetImageFilePath().toUtf8();
    // The highlight storyboard: the title, then the first recording whole.
    ASSERT_EQ(Project()->GetStoryboardCount(), 1);
    EXPECT_EQ(Project()->GetStoryboardName(0), CString(u"Highlights"));
    std::vector<std::shared_ptr<IProjectClip>> clips;
    Project()->GetStoryboardClips(clips, 0);
    ASSERT_EQ(clips.size(), 2u);
    EXPECT_EQ(clips[0]->GetClipKind(), IProjectClip::TitleClip);
    EXPECT_EQ(clips[0]->GetName(), CString(u"Ordering, first round"));
    EXPECT_EQ(clips[1]->GetClipKind(), IProjectClip::VideoClip);
    std::vector<std::shared_ptr<QVXSorvaSession>> recordings;
    ASSERT_TRUE(studies.front()->GetAllSessions(recordings));
    // Ties the video clip to the first recording by guid, the one AddStoryboard took from the
    // front of the list.
    EXPECT_EQ(clips[1]->GetRecordingGUID(), recordings.front()->GetGUID());
    std::vector<std::shared_ptr<IProjectClip>> titles;
    Project()->GetTitleClips(titles);
    // One title clip, although the storyboard shows a title too: the storyboard's copy is not
    // counted in the project's list.
    EXPECT_EQ(titles.size(), 1u);
    Project()->Close(FALSE, FALSE);
    GetProjectHost().clips = clipsBefore;
    TestMainFrame::Uninstall();
    GetProjectHost().shell = nullptr;
}

TEST_F(ExampleProjectTest, AnEarlierExampleIsReplacedAndAMissingFolderIsRefused)
{
    ex::ExampleProject made;
    QString error;
    // The base folder is not created on demand. A missing one gives false and a reason.
    EXPECT_FALSE(ex::MakeExampleProject(home + QStringLiteral("/none"), made, error));
    EXPECT_FALSE(error.isEmpty());

    // A lone stray file in a folder of the right name stands in for an earlier example.
    // Replacement goes by the folder's name and does not ask whether a real project is inside.
    const QString stale = base + QStringLiteral("/Example Project/stale.txt");
    QDir().mkpath(base + QStringLiteral("/Example Project"));
    QFile file(stale);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    ASSERT_TRUE(ex::MakeExampleProject(base, made, error)) << error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(stale));
    EXPECT_TRUE(QFileInfo(made.projectFile).isFile());
}

} // namespace
