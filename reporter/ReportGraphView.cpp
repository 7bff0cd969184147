#include <reporter/ReportGraphView.h>

namespace {
CReportGraphView*& Current()
{
    static CReportGraphView* view = nullptr;
    return view;
}
} // namespace

CReportGraphView::~CReportGraphView()
{
    if (Current() == this)
        Current() = nullptr;
}

CReportGraphView* CReportGraphView::GetCurrent()
{
    return Current();
}

void CReportGraphView::SetCurrent(CReportGraphView* view)
{
    Current() = view;
}
