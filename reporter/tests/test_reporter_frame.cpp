// The Graph mode's frame: its panes and their titles, the stored layout, the
// minimum size, the tree's context menus by node kind, and which graph kind
// commands a survey metric leaves enabled.
#include <reporter/ReporterFrame.h>

#include <resources/manager/reporter_ids.h>

#include <project/tests/ProjectTestSupport.h>

#include <QDir>

#include <gtest/gtest.h>

using namespace project_test;

namespace {

struct Host : IModeFrameHost {
    void ShowModeToolBar(int index, BOOL) override { shown.push_back(index); }
    std::vector<int> shown;
};

const GUID kSus = {0x60F09E57, 0x33DD, 0x494E, {0xB5, 0x95, 0x5B, 0xCF, 0x61, 0x0D, 0xEB, 0x4A}};

class ReporterFrame : public ProjectTest
{
protected:
    void Shot(CReporterFrame& frame, const QString& name)
    {
        const QString dir = QStringLiteral(TAVEX_REPORTER_SHOTS);
        QDir().mkpath(dir);
        frame.GetWidget()->grab().save(dir + QStringLiteral("/frame_") + name + QStringLiteral(".png"));
    }
    Host host;
};

} // namespace

TEST_F(ReporterFrame, ItsPanesHoldTheSetupViewOverTheGraphViewWithTheirTitles)
{
    int left = -1, right = 0, tab = 0;
    CReporterFrame frame(&host, CModeLayout{&left, &right, &tab});
    ASSERT_TRUE(frame.Create(nullptr, u"", WS_OVERLAPPEDWINDOW, RECT{0, 0, 1200, 700}));
    frame.ShowWindow(SW_SHOW);
    EXPECT_EQ(tab, 1);
    EXPECT_EQ(host.shown, std::vector<int>{1});
    ASSERT_TRUE(frame.GetSetupView());
    ASSERT_TRUE(frame.GetGraphView());
    EXPECT_EQ(frame.GetGraphView()->GetWidget()->objectName(), QStringLiteral("MANAGER_GRAPH"));
    CGraphUpperPane& upper = frame.GetRightPane()->GetUpperPane();
    EXPECT_EQ(upper.GetWidget()->objectName(), QStringLiteral("MANAGER_GRAPH_SETUP"));
    EXPECT_EQ(upper.GetWindowText(), CString(u"Graph Configuration"));
    frame.SetGraphTitles(u"x");
    EXPECT_EQ(upper.GetWindowText(), CString(u"Graph Configuration - x"));
    EXPECT_EQ(frame.GetGraphView()->GetWindowText(), CString(u"Graph Preview - x"));
    frame.SetGraphTitles(u"");
    EXPECT_EQ(upper.GetWindowText(), CString(u"Graph Configuration"));
    // The set-up view sits right below the title at the pane's full width.
    const QRect setup = frame.GetSetupView()->GetWidget()->geometry();
    EXPECT_EQ(setup.top(), upper.GetTitleHeight());
    EXPECT_EQ(setup.width(), upper.GetWidget()->width());
    // The graph view takes the rest below the upper pane.
    const QRect graph = frame.GetGraphView()->GetWidget()->geometry();
    EXPECT_EQ(graph.top(), upper.GetWidget()->geometry().bottom() + 1);
    EXPECT_EQ(frame.GetProjectTree()->GetWindowText().Left(8), CString(u"Graph - "));
    Shot(frame, QStringLiteral("empty"));
}

TEST_F(ReporterFrame, WithoutAStoredHeightTheTemplatesPaneStarts200High)
{
    RECT stored{0, 0, 0, 0};
    for (int height : {0, 150}) {
        stored = RECT{0, 0, 100, height};
        CReporterFrame frame(&host, CModeLayout{}, &stored);
        ASSERT_TRUE(frame.Create(nullptr, u"", WS_OVERLAPPEDWINDOW, RECT{0, 0, 1000, 700}));
        int current = 0, minimum = 0;
        frame.GetLeftSplitter().GetRowInfo(0, current, minimum);
        frame.GetLeftSplitter().RecalcLayout();
        EXPECT_EQ(frame.GetLeftSplitter().m_pRowInfo[0].nIdealSize, height ? height : 200);
        EXPECT_EQ(minimum, 26);
    }
}

TEST_F(ReporterFrame, AStoredLeftWidthOutsideTheClientGivesAThird)
{
    for (int stored : {-5, 5000, 250}) {
        int left = stored;
        CReporterFrame frame(&host, CModeLayout{&left, nullptr, nullptr});
        ASSERT_TRUE(frame.Create(nullptr, u"", WS_CHILD, RECT{0, 0, 900, 600}));
        int current = 0, minimum = 0;
        frame.GetSplitter().GetColumnInfo(0, current, minimum);
        EXPECT_EQ(frame.GetSplitter().m_pColInfo[0].nIdealSize, stored == 250 ? 250 : 300) << stored;
        EXPECT_EQ(minimum, 17 + 80);
    }
}

TEST_F(ReporterFrame, DraggedBelowTheMinimumTheRightAndBottomEdgesStay)
{
    CReporterFrame frame(&host, CModeLayout{});
    ASSERT_TRUE(frame.Create(nullptr, u"", WS_CHILD, RECT{100, 100, 1100, 700}));
    const SIZE minimum = frame.GetSplitter().GetMinimumSize();
    CRect window;
    frame.GetWindowRect(&window);
    // The left and top edges dragged inwards past the minimum.
    WINDOWPOS pos{nullptr, nullptr, window.right - 10, window.bottom - 1, 10, 1, 0};
    frame.LimitWindowPos(&pos);
    EXPECT_EQ(pos.cx, minimum.cx);
    EXPECT_EQ(pos.cy, minimum.cy);
    EXPECT_EQ(pos.x + pos.cx, window.right);
    EXPECT_EQ(pos.y + pos.cy, window.bottom);
    // The right edge dragged: the left stays.
    WINDOWPOS right{nullptr, nullptr, window.left, window.top, 10, 1, 0};
    frame.LimitWindowPos(&right);
    EXPECT_EQ(right.x, window.left);
    EXPECT_EQ(right.cx, minimum.cx);
}

TEST_F(ReporterFrame, NodeKindsBeyondTheTableShowNoMenu)
{
    const char16_t* popup = nullptr;
    EXPECT_EQ(CReporterFrame::ContextMenuOfKind(6, &popup), 1067u);
    EXPECT_EQ(QString::fromUtf16(popup), QStringLiteral("&POPUP-Graph"));
    EXPECT_EQ(CReporterFrame::ContextMenuOfKind(12, &popup), 1075u);
    EXPECT_EQ(CReporterFrame::ContextMenuOfKind(13), 1029u);
    for (int kind : {0, 14, 15, -1})
        EXPECT_EQ(CReporterFrame::ContextMenuOfKind(kind, &popup), 0u) << kind;
    EXPECT_EQ(popup, nullptr);
}

TEST_F(ReporterFrame, ASusMetricDisablesTheByParticipantAndQuestionDetailCommands)
{
    OpenProjectIn(QStringLiteral("Frame"));
    AddRecording(1);
    CReporterFrame frame(&host, CModeLayout{});
    ASSERT_TRUE(frame.Create(nullptr, u"", WS_OVERLAPPEDWINDOW, RECT{0, 0, 1200, 700}));
    frame.ShowWindow(SW_SHOW);
    CReportSetupView* setup = frame.GetSetupView();
    setup->SetStudy(Project()->GetStudies().front().p);
    CReportDefinition definition;
    VARIANT options;
    VariantInit(&options);
    definition.AddAnalysis(kSus, options, nullptr);
    definition.SetName(u"Usability");
    setup->OpenGraph(std::make_shared<CReportClip>(definition, std::vector<CGraphWndSettings>{}, 0, GUID_NULL));
    ASSERT_EQ(setup->GetSurveyAnalysisKind(), 1);
    // The kind controls enabled as a run with results leaves them.
    for (int id : {1762, 1622, 1623})
        setup->GetDlgItemWidget(id)->setEnabled(true);
    for (UINT id : {ID_GRAPH_MEAN_BY_PARTICIPANT, ID_GRAPH_DETAILS_BY_QUESTION, ID_GRAPH_DIST_BY_QUESTION})
        EXPECT_EQ(frame.IsCommandEnabled(id), 0) << id;
    EXPECT_EQ(frame.IsCommandEnabled(ID_GRAPH_MEAN_BY_QUESTION), 1);
    EXPECT_EQ(frame.IsCommandEnabled(ID_GRAPH_DETAILS_BY_PARTICIPANT), 1);
    bool radio = false;
    frame.IsCommandEnabled(ID_GRAPH_MEAN_BY_QUESTION, &radio);
    EXPECT_TRUE(radio);
    EXPECT_EQ(frame.IsCommandEnabled(40000), -1);
    Shot(frame, QStringLiteral("sus"));
}
