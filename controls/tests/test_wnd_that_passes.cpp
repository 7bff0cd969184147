// The wrappers hand keys to the main window first: Alt characters always,
// accelerator keys in place of the wrapped window's own handling.
#include <controls/WndThatPasses.h>

#include <platform/win/ui/FrameWnd.h>
#include <platform/win/ui/MenuResources.h>
#include <platform/win/ui/WinApp.h>

#include <gtest/gtest.h>

namespace {

// LoadFrame is given this one number, which is also the id of the menu and the accelerator table,
// so the three have to agree.
constexpr UINT kFrameId = 7901;
constexpr UINT kSave = 57603;
const MenuTemplate kMenu{kFrameId, {{0, u"&File", {{kSave, u"&Save Project\tCtrl+S"}}}}};
const AcceleratorTemplate kAccelerators{kFrameId, {{FVIRTKEY | FCONTROL, 'S', kSave}}};

class MainFrame : public CFrameWnd
{
public:
    MainFrame()
    {
        // saved rises only when the kSave command arrives, which shows that the accelerator table
        // turned Ctrl+S into a command.
        OnCommandId(kSave, [this] { ++saved; });
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_SYSCHAR)
            sysChars.push_back(static_cast<int>(wParam));
        return CFrameWnd::WindowProc(message, wParam, lParam);
    }
    int saved = 0;
    std::vector<int> sysChars;
};

// A view with handling of its own, to see when it runs.
class OwnView : public CWnd
{
public:
    BOOL PreTranslateMessage(MSG*) override
    {
        ++ownCalls;
        // FALSE leaves the message unclaimed, so a TRUE from a wrapper means the main window took
        // the key.
        return FALSE;
    }
    int ownCalls = 0;
};

class WndThatPasses : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Both templates are registered before LoadFrame, which has only kFrameId to find them by.
        RegisterMenuTemplate(&kMenu);
        RegisterAcceleratorTemplate(&kAccelerators);
        ASSERT_TRUE(m_frame.LoadFrame(kFrameId));
        m_app.m_pMainWnd = &m_frame;
    }
    // m_frame is destroyed before m_app, being declared after it, so the pointer is cleared while
    // the frame still exists.
    void TearDown() override { m_app.m_pMainWnd = nullptr; }

    static MSG Key(UINT message, WPARAM key, DWORD modifiers)
    {
        MSG msg{};
        msg.message = message;
        msg.wParam = key;
        // The modifiers travel in lPrivate with the accelerator flags' own values, such as
        // FCONTROL; 0 is a plain key.
        msg.lPrivate = modifiers;
        return msg;
    }

    CWinApp m_app;
    MainFrame m_frame;
};

TEST_F(WndThatPasses, AWrappedViewPassesTheMainWindowsAccelerators)
{
    QVXUtl::CWndThatPassesHotKeys<OwnView> view;
    MSG ctrlS = Key(WM_KEYDOWN, 'S', FCONTROL);
    EXPECT_TRUE(view.PreTranslateMessage(&ctrlS));
    EXPECT_EQ(m_frame.saved, 1);
    EXPECT_EQ(view.ownCalls, 0) << "a key the main window took goes no further";

    MSG plainS = Key(WM_KEYDOWN, 'S', 0);
    EXPECT_FALSE(view.PreTranslateMessage(&plainS));
    // Without FCONTROL the table has no match, so saved stays at 1 and the view gets the key.
    EXPECT_EQ(m_frame.saved, 1);
    EXPECT_EQ(view.ownCalls, 1);

    // Outside the key range the main window is not asked.
    MSG other = Key(0x0200, 'S', FCONTROL);
    view.PreTranslateMessage(&other);
    EXPECT_EQ(m_frame.saved, 1);

    QVXUtl::CTavexWndThatPassesHotKeys<OwnView> storyboard;
    // The second wrapper shares the frame with the first, so the count goes on from 1 to 2.
    EXPECT_TRUE(storyboard.PreTranslateMessage(&ctrlS));
    EXPECT_EQ(m_frame.saved, 2);
}

TEST_F(WndThatPasses, AltCharactersReachTheMainWindowAndTheViewToo)
{
    QVXUtl::CWndThatPassesMenuAccelerators<OwnView> view;
    MSG altF = Key(WM_SYSCHAR, 'f', FALT);
    // FALSE although the frame saw the character: it is passed on as well as handled by the view,
    // unlike an accelerator, which is used up.
    EXPECT_FALSE(view.PreTranslateMessage(&altF));
    EXPECT_EQ(m_frame.sysChars, std::vector<int>{'f'});
    EXPECT_EQ(view.ownCalls, 1);

    MSG ctrlS = Key(WM_KEYDOWN, 'S', FCONTROL);
    view.PreTranslateMessage(&ctrlS);
    EXPECT_EQ(m_frame.saved, 0) << "only Alt characters are passed";
    EXPECT_EQ(m_frame.sysChars.size(), 1u);
}

TEST_F(WndThatPasses, WithoutAMainWindowTheViewHandlesEverything)
{
    m_app.m_pMainWnd = nullptr;
    QVXUtl::CWndThatPassesHotKeys<OwnView> view;
    MSG ctrlS = Key(WM_KEYDOWN, 'S', FCONTROL);
    EXPECT_FALSE(view.PreTranslateMessage(&ctrlS));
    EXPECT_EQ(view.ownCalls, 1);
}

} // namespace
