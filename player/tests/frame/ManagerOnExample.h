// TavexManager in the test process on a fresh copy of the example project,
// with every message box it shows answered and kept.
#pragma once

#include <platform/testing/ManagerHome.h>
#include <platform/testing/TestEnvironment.h>
#include <platform/win/MessageBox.h>
#include <platform/win/Registry.h>

#include <player/AnalyzerPlayerView.h>
#include <project/ManagerProject.h>
#include <shell/ManagerApp.h>
#include <shell/frame/CMainFrame.h>
#include <workspace/AnalyzerFrame.h>
#include <workspace/AnalyzerPlayerColumn.h>

#include <QElapsedTimer>
#include <QTest>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

// Runs the whole manager program inside the test process on a copied example project, and lets
// tests reach it through its main frame and Analyze player. A test or a derived SetUp has to call
// Start first, since frame and player are null until then. Start stops at its first failed
// assertion, so callers wrap it in ASSERT_NO_FATAL_FAILURE, and TearDown undoes only what was
// reached.
class ManagerOnExample : public ::testing::Test
{
protected:
    static constexpr LONGLONG kSecond = 10000000;

    // Starts the program; `prepare` may change the project's copy first.
    void Start(const std::function<void(const QString& project)>& prepare = {})
    {
        ASSERT_TRUE(tavex::testing::PrepareManagerHome());
        project = tavex::testing::CopyExampleProject();
        ASSERT_FALSE(project.isEmpty());
        // Runs before the program exists, so the program first sees the project with these
        // changes.
        if (prepare)
            prepare(project);
        m_boxesCaught = true;
        // Answering here keeps a modal box from blocking the test. The handler captures this
        // fixture, so it must be replaced before the fixture goes away.
        m_previousBoxes = tavex::SetMessageBoxHandler([this](const tavex::MessageBoxCall& call) {
            boxes << call.text;
            return tavex::DefaultMessageBoxAnswer(call.type);
        });
        app = std::make_unique<CManagerApp>();
        app->SetArguments({project + QStringLiteral("/Example Project.tpr")});
        ASSERT_TRUE(app->InitInstance());
        frame = app->GetMainFrame();
        ASSERT_NE(frame, nullptr);
        ASSERT_NE(frame->GetAnalyzerFrame(), nullptr);
        player = &frame->GetAnalyzerFrame()->GetPlayerColumn().Player();
    }
    void TearDown() override
    {
        if (app) {
            // Still null if Start failed before finding the player.
            if (player && player->IsPlaying())
                player->Pause();
            CManagerProject::GetInstance()->Close(FALSE, FALSE);
            app->ExitInstance();
            app.reset();
        }
        // The previous handler is known only if Start got as far as replacing it.
        if (m_boxesCaught)
            tavex::SetMessageBoxHandler(m_previousBoxes);
        tavex::ResetRegistryForTesting();
    }
    bool RecordingLoaded() const
    {
        return player->GetPlayerMode() == CPlayerViewBase::kRecording && player->GetCurrentPreview() &&
               player->GetCurrentPreview()->IsLoaded();
    }
    static bool WaitFor(const std::function<bool()>& done, int ms = 20000)
    {
        QElapsedTimer waited;
        waited.start();
        // qWait processes events, so the program keeps working between polls. The condition is
        // evaluated once more at the end and must therefore bear repeated calls.
        while (waited.elapsed() < ms && !done())
            QTest::qWait(50);
        return done();
    }
    // The key as the focus widget gets it from the window system.
    static void Press(QWidget* target, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(target, key, modifiers);
        QTest::qWait(100);
    }

    QString project;
    std::unique_ptr<CManagerApp> app;
    // This and player point into objects of app and are valid only until TearDown resets it.
    CMainFrame* frame = nullptr;
    CAnalyzerPlayerView* player = nullptr;
    QStringList boxes;

private:
    tavex::MessageBoxHandler m_previousBoxes;
    bool m_boxesCaught = false;
};
