// The titled container of the set-up view in the upper half of the Graph
// mode's right pane: "Graph Configuration", or with the graph's name, over
// the view that fills the rest. Tests: tests/test_reporter_frame.cpp.
#pragma once

#include <reporter/ReportSetupView.h>

#include <controls/WndThatPasses.h>
#include <controls/WndWithTitle.h>

#include <platform/win/ui/View.h>

using CGraphUpperPaneBase = QVXUtl::CWndThatPassesMenuAccelerators<QVXCtrl::CWndWithTitle<CView>>;

class CGraphUpperPane : public CGraphUpperPaneBase
{
public:
    ~CGraphUpperPane() override;
    // A visible child named "MANAGER_GRAPH_SETUP", with its set-up view.
    BOOL CreatePane(CWnd* parent, UINT id);
    void SetPaneTitle(LPCWSTR name);
    CReportSetupView* GetSetupView() const { return m_setupView.get(); }
    void LayoutSetupView();

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    bool OnEvent(QEvent* event) override;

private:
    std::unique_ptr<CReportSetupView> m_setupView;
};
