// The mode frame base and its maker: a plugged-in maker makes the mode's
// frame, the layout records follow the splitter, the tree slot follows the
// frame's tree.
#include <workspace/AnalyzerFrame.h>

#include <gtest/gtest.h>

namespace {

// Logs the index of each toolbar request and ignores the flag, so a test can compare the whole
// sequence of calls.
struct Host : IModeFrameHost {
    void ShowModeToolBar(int index, BOOL) override { shown.push_back(index); }
    std::vector<int> shown;
};

class MadeFrame : public CModeFrame
{
public:
    using CModeFrame::CModeFrame;
};

} // namespace

TEST(ModeFrameMaker, APluggedMakerMakesItsModesFrameAndAnEmptyModeMakesNone)
{
    Host host;
    int made = 0;
    // Setting a maker returns the one it replaces: empty here, and this lambda when the slot is
    // cleared at the end.
    ModeFrameMaker previous = SetModeFrameMaker(1, [&](const CModeFrameContext& c) {
        ++made;
        return std::make_unique<MadeFrame>(c.host, c.layout, c.tab);
    });
    EXPECT_FALSE(previous);
    std::unique_ptr<CModeFrame> graph = MakeModeFrame(CModeFrameContext{&host, {}, 1});
    ASSERT_TRUE(graph);
    EXPECT_EQ(graph->GetTab(), 1);
    EXPECT_EQ(graph->GetHost(), &host);
    EXPECT_EQ(made, 1);
    // No maker is plugged in for these modes, so the result is null and not a default frame.
    EXPECT_FALSE(MakeModeFrame(CModeFrameContext{&host, {}, 2}));
    EXPECT_FALSE(MakeModeFrame(CModeFrameContext{&host, {}, 7}));
    SetModeFrameMaker(0, MakeAnalyzerFrame);
    EXPECT_TRUE(dynamic_cast<CAnalyzerFrame*>(MakeModeFrame(CModeFrameContext{&host, {}, 0}).get()));
    SetModeFrameMaker(0, nullptr);
    // The lambda refers to the local counter, so it must not stay plugged in after the test.
    EXPECT_TRUE(SetModeFrameMaker(1, nullptr));
}

TEST(ModeFrame, ShownItStoresItsTabShowsItsToolbarAndBecomesTheActiveTree)
{
    Host host;
    // Starts at 2 so that the 0 read after showing proves the frame wrote its own tab.
    int left = 250, right = 0, initialTab = 2;
    {
        CAnalyzerFrame frame(&host, CModeLayout{&left, &right, &initialTab});
        ASSERT_TRUE(frame.Create(nullptr, u"", WS_OVERLAPPEDWINDOW, RECT{0, 0, 900, 500}));
        EXPECT_EQ(GetProjectTrees().analyze, frame.GetProjectTreeView());
        frame.ShowWindow(SW_SHOW);
        EXPECT_EQ(initialTab, 0);
        EXPECT_EQ(host.shown, std::vector<int>{0});
        EXPECT_EQ(GetProjectTrees().active, frame.GetProjectTreeView());
        frame.ApplySavedLayout();
        // Overwritten on purpose: the 250 read back can then only come from SaveLayout.
        left = 0;
        frame.SaveLayout();
        EXPECT_EQ(left, 250);
        EXPECT_GT(right, 0);
        frame.DestroyWindow();
    }
    // With the frame gone both slots are null, so neither keeps a dangling tree.
    EXPECT_EQ(GetProjectTrees().analyze, nullptr);
    EXPECT_EQ(GetProjectTrees().active, nullptr);
}
