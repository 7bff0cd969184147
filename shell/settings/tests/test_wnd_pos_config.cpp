// The window layout: defaults without a stored layout, the registry form of
// each record, and one deleted pane key restoring only that pane.
#include <shell/settings/WndPosConfig.h>
#include <shell/settings/tests/SettingsFixture.h>

using namespace tavex::settings_test;

namespace {

using WndPosConfig = SettingsTest;

// Saves and loads CWndPosConfig through the registry and checks both its members and the raw keys
// they land in. The main window's values and the events view mode lie in the program key itself,
// while panes and splitters have subkeys under their mode's Window Positions. Fields turns a RECT
// into a vector so that a rectangle is compared and printed as a whole.
std::vector<LONG> Fields(const RECT& r)
{
    return {r.left, r.top, r.right, r.bottom};
}

TEST_F(WndPosConfig, NoStoredLayoutGivesTheDefaultWindowAnalyzeAndTheCamera)
{
    CWndPosConfig layout;
    ASSERT_TRUE(layout.Load());
    EXPECT_EQ(Fields(layout.m_MainWindow.ScreenRect), (std::vector<LONG>{10, 10, 960, 710}));
    EXPECT_EQ(layout.m_MainWindow.WindowState, 1);
    EXPECT_EQ(layout.m_MainWindow.InitialTab, 0);
    EXPECT_TRUE(layout.m_MainWindow.CameraVisible);
    // The record structures start their sizes at 0, so 642, 450 and 200 are defaults that the
    // layout sets for each pane or splitter; the right reporter splitter really is 0.
    EXPECT_EQ(layout.m_AnalyzerVideoPlayer.sizeHorzCX, 642);
    EXPECT_EQ(layout.m_PresenterVideoPlayer.sizeVertCY, 450);
    EXPECT_EQ(layout.m_PresenterLeft.CurrentWidth, 200);
    EXPECT_EQ(layout.m_ReporterRight.CurrentWidth, 0);
}

TEST_F(WndPosConfig, RecordsLieInTheirModeKeysAndComeBack)
{
    CWndPosConfig layout;
    layout.m_MainWindow.ScreenRect = RECT{5, 6, 805, 606};
    layout.m_MainWindow.InitialTab = 2;
    layout.m_MainWindow.CameraVisible = FALSE;
    layout.m_AnalyzerCamera.idDockBar = AFX_IDW_DOCKBAR_FLOAT;
    // A floating pane can lie left of the screen's origin, so the sign must survive the round
    // trip.
    layout.m_AnalyzerCamera.posFloatX = -40;
    layout.m_AnalyzerCamera.MRUDockPos = RECT{1, 2, 3, 4};
    layout.m_ReporterLeft.CurrentWidth = 321;
    layout.m_EventsViewMode = 3;
    ASSERT_TRUE(layout.Save());

    HKEY program = ProgramKey();
    EXPECT_EQ(ReadRegistryDword(program, u"InitialTab", 0), 2u);
    EXPECT_EQ(ReadRegistryDword(program, u"EventsViewMode", 0), 3u);
    CRegKey camera;
    ASSERT_EQ(camera.Open(program, u"Analyzer\\Window Positions\\Camera", KEY_READ), ERROR_SUCCESS);
    // The number behind AFX_IDW_DOCKBAR_FLOAT is written out, which pins the stored form and not
    // just the constant.
    EXPECT_EQ(ReadRegistryDword(camera, u"idDockBar", 0), 0xE81Fu);
    CRegKey left;
    ASSERT_EQ(left.Open(program, u"Reporter\\Window Positions\\LeftSplitter", KEY_READ), ERROR_SUCCESS);
    EXPECT_EQ(ReadRegistryDword(left, u"CurrentWidth", 0), 321u);

    tavex::ResetRegistryForTesting();
    CWndPosConfig read;
    ASSERT_TRUE(read.Load());
    EXPECT_EQ(Fields(read.m_MainWindow.ScreenRect), (std::vector<LONG>{5, 6, 805, 606}));
    EXPECT_FALSE(read.m_MainWindow.CameraVisible);
    EXPECT_EQ(read.m_AnalyzerCamera.posFloatX, -40);
    EXPECT_EQ(Fields(read.m_AnalyzerCamera.MRUDockPos), (std::vector<LONG>{1, 2, 3, 4}));
    EXPECT_EQ(read.m_ReporterLeft.CurrentWidth, 321);
    EXPECT_EQ(read.m_EventsViewMode, 3);
}

TEST_F(WndPosConfig, DeletingOnePaneKeyRestoresOnlyThatPane)
{
    CWndPosConfig layout;
    layout.m_AnalyzerDetails.sizeVertCX = 333;
    layout.m_AnalyzerCamera.sizeVertCX = 444;
    layout.m_MainWindow.InitialTab = 1;
    ASSERT_TRUE(layout.Save());
    ASSERT_EQ(RegDeleteKeyW(ProgramKey(), u"Analyzer\\Window Positions\\Details"), ERROR_SUCCESS);

    // Loaded into the object that still holds the changed values.
    ASSERT_TRUE(layout.Load());
    // 333 was still in memory, so 200 shows that a missing key makes the load write the pane's
    // defaults over the old value. The 444 below still has its key and is read from it.
    EXPECT_EQ(layout.m_AnalyzerDetails.sizeVertCX, 200);
    EXPECT_EQ(layout.m_AnalyzerCamera.sizeVertCX, 444);
    EXPECT_EQ(layout.m_MainWindow.InitialTab, 1);
}

} // namespace
