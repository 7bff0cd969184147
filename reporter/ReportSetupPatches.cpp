// The set-up view's background: its selection boxes, and its kind controls
// while a metric's description shows, stand on patches of one colour.
#include <reporter/ReportSetupView.h>

#include <platform/win/ui/CtlColor.h>
#include <platform/win/ui/Windowing.h>

#include <QPainter>

#include <algorithm>

namespace {
// Works out which selection controls currently need a coloured patch, then applies that result in
// two places: the view's painted background and the controls' own colours. Both start from
// GetPatchedControls, so they agree on the set. Painting recomputes the rectangles each time,
// whereas the control colours are reapplied only when the set differs from the remembered one.
constexpr int kAllRecordings = 1615, kAllTasks = 1617, kEntireRecording = 1632, kDescription = 1730,
              kByParticipant = 1623, kByTask = 1622, kMean = 1762;
constexpr int kPatchMarginX = 4, kPatchMarginY = 2;

QColor Colour(COLORREF colour)
{
    return QColor(GetRValue(colour), GetGValue(colour), GetBValue(colour));
}
} // namespace

std::vector<int> CReportSetupView::GetPatchedControls() const
{
    std::vector<int> ids;
    std::vector<int> candidates{kAllRecordings, kAllTasks, kEntireRecording};
    if (IsShown(kDescription))
        candidates.insert(candidates.end(), {kByParticipant, kByTask, kMean});
    // The low four bits hold the button type. Types 0 and 1 are push buttons and fall outside the
    // range 2 to 9, as does a missing control, which counts as 0.
    for (int id : candidates) {
        QWidget* control = GetDlgItemWidget(id);
        const DWORD style = control ? tavex::win::WidgetStyle(control) & 0xF : 0;
        // Check boxes, radio buttons and group boxes only.
        if (control && IsShown(id) && style >= 2 && style <= 9)
            ids.push_back(id);
    }
    return ids;
}

std::vector<QRect> CReportSetupView::GetPatchRects() const
{
    std::vector<QRect> rects;
    QWidget* view = GetWidget();
    for (int id : GetPatchedControls()) {
        QWidget* control = GetDlgItemWidget(id);
        if (!control || !view || !view->isAncestorOf(control))
            continue;
        // Maps to view coordinates, so controls nested in child widgets work too. A 100 x 12
        // control at (10, 20) gives a 108 x 16 patch at (6, 18).
        const QRect at(control->mapTo(view, QPoint(0, 0)), control->size());
        rects.push_back(at.adjusted(-kPatchMarginX, -kPatchMarginY, kPatchMarginX, kPatchMarginY));
    }
    return rects;
}

void CReportSetupView::EraseBackground(QPainter* dc)
{
    if (!dc || !GetWidget())
        return;
    // The controls paint over what is left; the patches' margins stay.
    dc->fillRect(GetWidget()->rect(), Colour(GetSysColor(COLOR_WINDOW)));
    for (const QRect& patch : GetPatchRects())
        dc->fillRect(patch, Colour(kPatchColor));
}

void CReportSetupView::RefreshPatchColors()
{
    const std::vector<int> patched = GetPatchedControls();
    // Candidates are tested in a fixed order, so equal vectors mean the same set of controls.
    if (patched == m_patched)
        return;
    // Goes through all six candidates, not just the patched ones, so a control that has left the
    // set gets its window colours back.
    for (int id : {kAllRecordings, kAllTasks, kEntireRecording, kByParticipant, kByTask, kMean}) {
        QWidget* control = GetDlgItemWidget(id);
        if (!control)
            continue;
        // Static because the answer carries only the brush handle, which must stay valid after
        // this call returns.
        static CBrush patchBrush(kPatchColor);
        const bool on = std::find(patched.begin(), patched.end(), id) != patched.end();
        CtlColorAnswer answer;
        answer.text = GetSysColor(COLOR_WINDOWTEXT);
        answer.bkMode = on ? TRANSPARENT : OPAQUE;
        answer.brush = on ? static_cast<HBRUSH>(patchBrush) : GetSysColorBrush(COLOR_WINDOW);
        answer.back = on ? kPatchColor : GetSysColor(COLOR_WINDOW);
        ApplyCtlColorAnswer(control, answer);
    }
    m_patched = patched;
    if (GetWidget())
        GetWidget()->update();
}
