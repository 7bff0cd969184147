// The Analyze frame on the example project, as the program opens it: the
// tree's first recording reaches the player, which shows its first frame and
// length, and the search results, without any click; a click on another
// recording loads that one.
#include "WorkspaceTestSupport.h"

#include <workspace/AnalyzerFrame.h>
#include <workspace/AnalyzerPlayerColumn.h>

#include <tools/exampleproject/ExampleProject.h>

#include <media/CDShowControl.h>
#include <project/QVXSorvaSession.h>
#include <workspace/SessionNodes.h>
#include <project/tests/TestMainFrame.h>

#include <platform/com/ComRuntime.h>
#include <platform/win/Registry.h>
#include <platform/dshow/ffmpeg/SystemFilters.h>

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace project_test;
using namespace workspace_test;

namespace {

constexpr LONGLONG kSecond = 10000000;

struct ModeHost : IModeFrameHost {
    void ShowModeToolBar(int, BOOL) override {}
};

class AnalyzerOnExampleTest : public ProjectTest
{
protected:
    void SetUp() override
    {
        ProjectTest::SetUp();
        setenv("TAVEX_MACHINE_REGISTRY", QFile::encodeName(home + QStringLiteral("/machine.json")).constData(), 1);
        // The results' settings key, which the program's first start makes.
        CRegKey filter;
        ASSERT_EQ(filter.Create(HKEY_CURRENT_USER, u"Software\\Plindorex\\Tavex\\1.0\\Tavex Manager\\Settings\\Filter"),
                  ERROR_SUCCESS);
        filter.Close();
        tavex::dshow::RegisterSystemFilters();
        for (const char* library : {TAVEX_EVENTREADER_LIBRARY, TAVEX_CHATREADER_LIBRARY, TAVEX_FILTERS_LIBRARY}) {
            HRESULT hr = S_OK;
            const tavex::com::InprocServer* server = tavex::com::LoadInprocServer(QString::fromUtf8(library), &hr);
            ASSERT_NE(server, nullptr) << library;
            ASSERT_EQ(server->DllRegisterServer(), S_OK) << library;
        }
        const QString base = home + QStringLiteral("/example");
        QDir().mkpath(base);
        tavex::exampleproject::ExampleProject made;
        QString error;
        ASSERT_TRUE(tavex::exampleproject::MakeExampleProject(base, made, error)) << error.toStdString();
        CManagerProject::DestroyInstance();
        GetProjectHost().clips = &clipFactory;
        projectFile = made.projectFile;
        QDir().mkpath(QStringLiteral(TAVEX_WORKSPACE_SHOTS "/../analyze"));
    }
    void TearDown() override
    {
        CManagerProject::DestroyInstance();
        ProjectTest::TearDown();
        unsetenv("TAVEX_MACHINE_REGISTRY");
    }
    static void Shot(QWidget* widget, const QString& name)
    {
        widget->grab().save(QStringLiteral(TAVEX_WORKSPACE_SHOTS "/../analyze/") + name + QStringLiteral(".png"));
    }

    QString projectFile;
};

TEST_F(AnalyzerOnExampleTest, TheFirstRecordingIsInThePlayerAndTheResultsOnOpeningAndAClickLoadsAnother)
{
    // The other two modes' trees, as the main window holds them; the
    // Analyze tree is the frame's own.
    TestMainFrame main;
    main.Install();
    ModeHost modeHost;
    auto frame = std::make_unique<CAnalyzerFrame>(&modeHost, CModeLayout{});
    ASSERT_TRUE(frame->Create(nullptr, u"", WS_OVERLAPPEDWINDOW, RECT{0, 0, 950, 640}));
    GetProjectTrees().analyze = GetProjectTrees().active = &frame->GetSorvaneTree();
    // Shown first, then the project opened, as the program starts up.
    frame->ShowWindow(SW_SHOW);
    Pump(50);
    ASSERT_TRUE(Project()->Open(C(projectFile))) << (boxes.empty() ? std::string() : boxes.front().text.toStdString());
    Pump(300);

    CSorvaneTreeView& tree = frame->GetSorvaneTree();
    auto* selected = dynamic_cast<CSorvaneSessionNode*>(tree.GetSelectedNode());
    ASSERT_NE(selected, nullptr) << "the first recording is selected on opening";
    const std::shared_ptr<QVXSorvaSession> first = CSorvaneTreeView::GetNodeSession(selected);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->GetName(), CString(u"Participant 1"));

    CAnalyzerPlayerView& player = frame->GetPlayerColumn().Player();
    EXPECT_EQ(player.GetPlayerMode(), CPlayerViewBase::kRecording);
    EXPECT_EQ(player.GetSessionGuid(), first->GetGUID());
    EXPECT_EQ(player.GetCaption(), CString(u"Recording - Participant 1"));
    ASSERT_NE(player.GetCurrentPreview(), nullptr);
    EXPECT_TRUE(player.GetCurrentPreview()->IsLoaded());
    const LONGLONG length = player.GetCurrentPreview()->GetDuration();
    EXPECT_GT(length, 19 * kSecond);
    EXPECT_LT(length, 21 * kSecond);
    EXPECT_EQ(frame->GetPlayerColumn().IsMediaLoaded(), true);
    ASSERT_NE(frame->GetSearchView(), nullptr);
    EXPECT_EQ(frame->GetSearchView()->GetPage()->GetSession().get(), first.get());
    Shot(frame->GetWidget(), QStringLiteral("offscreen-1-first-recording"));

    // A click on the second recording's row loads it.
    CSorvaneSessionNode* second = nullptr;
    std::vector<CSuperTreeNode*> all;
    tree.CollectChildren(all, true);
    for (CSuperTreeNode* node : all)
        if (node->GetLabel() == CString(u"Participant 2"))
            second = dynamic_cast<CSorvaneSessionNode*>(node);
    ASSERT_NE(second, nullptr);
    tree.SelectItem(second->GetItem(), false);
    Pump(300);
    const std::shared_ptr<QVXSorvaSession> shown = CSorvaneTreeView::GetNodeSession(second);
    EXPECT_EQ(player.GetSessionGuid(), shown->GetGUID());
    EXPECT_EQ(player.GetCaption(), CString(u"Recording - Participant 2"));
    EXPECT_EQ(frame->GetSearchView()->GetPage()->GetSession().get(), shown.get());
    Shot(frame->GetWidget(), QStringLiteral("offscreen-2-second-recording"));

    // Hidden, the tree keeps its notices; shown again, the player is back.
    frame->ShowWindow(SW_HIDE);
    EXPECT_EQ(player.GetPlayerMode(), CPlayerViewBase::kWelcome);
    frame->ShowWindow(SW_SHOW);
    Pump(100);
    EXPECT_EQ(player.GetPlayerMode(), CPlayerViewBase::kRecording);
    EXPECT_EQ(player.GetSessionGuid(), shown->GetGUID());
    frame->DestroyWindow();
    frame.reset();
    TestMainFrame::Uninstall();
    EXPECT_TRUE(boxes.empty()) << (boxes.empty() ? std::string() : boxes.front().text.toStdString());
}

} // namespace
