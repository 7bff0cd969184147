/*
 * Draws and drives a horizontal strip of clip slots and gaps whose sizes follow from the viewport
 * height. Painting, hit testing and scrolling go through the same rectangle methods, so what is
 * drawn and what a click finds agree. Mouse input runs through HitTest and then ValidateHit before
 * it touches the selection, the pressed gap or the hover item; each change asks for a viewport
 * repaint. Clips and transitions are fetched from the project on demand, while the selection holds
 * just indexes. The host, when set, is told of selection, preview and focus changes.
 */
#include <presenter/StoryboardView.h>

#include <presenter/ClipInfo.h>
#include <presenter/clips/TitleClip.h>

#include <controls/AppNotices.h>
#include <controls/ModalDialogs.h>
#include <controls/QVXGDI.h>

#include <project/ManagerProject.h>
#include <project/MovieTransition.h>

#include <resources/manager/clips_ids.h>
#include <resources/manager/presenter_ids.h>

#include <platform/win/MessageBox.h>
#include <platform/win/StringTable.h>
#include <platform/win/ui/GdiObjects.h>
#include <platform/win/ui/Windowing.h>

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>

#include <algorithm>
#include <cmath>

using QVXCtrl::QVXGDI::ColorSpec;

namespace {

// The function-local static is built on first use, so a caller does not depend on the order in
// which globals are constructed. It stays empty until SetStoryboardViewLookup fills it.
StoryboardViewLookup& Lookup()
{
    static StoryboardViewLookup lookup;
    return lookup;
}

// Keys for Colour(). Tint has no case of its own there and is served by the default branch.
enum Colours { Normal, Hover, SelectedFocus, SelectedNoFocus, SelectedText, SlotInside, Tint };

// Gap pictures: transition, fade-in, fade-out; each on, off, pressed.
constexpr UINT kGapImageIds[9] = {954, 955, 956, 957, 959, 961, 962, 964, 966};
// Runs parallel to kGapImageIds: in each group of three the on and pressed pictures take the
// highlight tint and the off picture (indexes 1, 4 and 7) keeps its own colours.
constexpr bool kGapImageTinted[9] = {true, false, true, true, false, true, true, false, true};
constexpr UINT kBackgroundId = 184;

// A COLORREF keeps red in its lowest byte, so RGB(255, 0, 0) is 0x0000FF; taking the channels one
// by one avoids swapping red and blue.
QColor ToQColor(COLORREF c)
{
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

// A null image passes through unchanged, so a picture that failed to load stays null and the
// drawing code can test for it.
QImage Tinted(const QImage& image, COLORREF tint, bool tinted)
{
    if (image.isNull() || !tinted)
        return image;
    CBitmap bitmap;
    bitmap.Attach(image);
    // Magenta stays magenta: it is the pictures' transparent colour.
    const QVXCtrl::QVXGDI::ColorArray keep = {RGB(255, 0, 255)};
    QVXCtrl::QVXGDI::TintBitmap(bitmap, tint, &keep, 1.0);
    return bitmap.ToImage();
}

CString LoadText(UINT id)
{
    CString text;
    text.LoadString(id);
    return text;
}

} // namespace

void SetStoryboardViewLookup(StoryboardViewLookup lookup)
{
    Lookup() = std::move(lookup);
}

// Gives null as long as no lookup has been set, so callers must check the result.
CStoryboardView* GetStoryboardView(int index)
{
    return Lookup() ? Lookup()(index) : nullptr;
}

CStoryboardView::CStoryboardView(QWidget* parent) : QAbstractScrollArea(parent)
{
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The bar stays visible because clip sizes derive from the viewport height: a bar that came
    // and went would resize the clips, which changes the scroll range that decides whether the bar
    // is needed.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, move events would arrive just while a button is down and hovering would
    // not work.
    viewport()->setMouseTracking(true);
    viewport()->setAcceptDrops(true);
    setAcceptDrops(true);
    QFont strip = font();
    // The font size feeds the geometry too: GetLayout takes the label height from it and gives the
    // clips what is left.
    strip.setPointSizeF(8.5);
    setFont(strip);
    LoadImages();
}

CStoryboardView::~CStoryboardView() = default;

CManagerProject* CStoryboardView::Project() const
{
    return CManagerProject::GetExistingInstance();
}

// Answers -1 as long as no host is set.
int CStoryboardView::StoryboardIndex() const
{
    return m_host ? m_host->GetStoryboardViewIndex(this) : -1;
}

// Bakes the current highlight colour into the pictures, whereas Colour() asks the system for its
// colours on each call.
void CStoryboardView::LoadImages()
{
    const COLORREF tint = ColorSpec::FromSysColorScaled(COLOR_HIGHLIGHT, 0, 0.8).Resolve();
    m_background = Tinted(LoadModuleImage(ImageKind::Png, kBackgroundId), tint, true);
    for (int i = 0; i < 9; ++i)
        m_gapImages[i] = Tinted(LoadModuleImage(ImageKind::Png, kGapImageIds[i]), tint, kGapImageTinted[i]);
}

QColor CStoryboardView::Colour(int which) const
{
    switch (which) {
    case Normal:
        return ToQColor(ColorSpec::FromSysColorScaled(COLOR_HIGHLIGHT, 0, 0.7).Resolve());
    case Hover:
        return QColor(0, 0, 0);
    case SelectedFocus:
        return ToQColor(ColorSpec::FromSysColorScaled(COLOR_HIGHLIGHT, 0, 0.1).Resolve());
    case SelectedNoFocus:
        return ToQColor(GetSysColor(COLOR_BTNSHADOW));
    case SelectedText:
        return ToQColor(ColorSpec::FromSysColorScaled(COLOR_WINDOWTEXT, 0, 0.8).Resolve());
    case SlotInside:
        return ToQColor(GetSysColor(COLOR_WINDOW));
    default:
        return ToQColor(ColorSpec::FromSysColorScaled(COLOR_HIGHLIGHT, 0, 0.8).Resolve());
    }
}

// ---- geometry ----

CStoryboardView::Layout CStoryboardView::GetLayout() const
{
    Layout l;
    l.e = GetSystemMetrics(SM_CYEDGE);
    const QFontMetrics metrics(font());
    l.textHeight = metrics.height() + metrics.leading();
    l.clipHeight = viewport()->height() - 6 * l.e - l.textHeight;
    // A viewport too low for the label would give a negative height; zero makes clips and gaps
    // collapse while pitch keeps its 8 * e.
    if (l.clipHeight < 1)
        l.clipHeight = 0;
    l.clipWidth = static_cast<int>(1.35 * l.clipHeight);
    l.gapWidth = static_cast<int>(0.33 * l.clipWidth);
    l.gapHeight = static_cast<int>(0.33 * l.clipHeight);
    l.pitch = l.clipWidth + l.gapWidth + 8 * l.e;
    return l;
}

int CStoryboardView::GetScrollPos() const
{
    return horizontalScrollBar()->value();
}

// Gap n stands to the left of clip n. With the sizes worked out in GetLayout and no scrolling, gap
// 0 spans x 8 to 53, clip 0 spans 61 to 198 and gap 1 starts at 206, which leaves 4 * e between
// neighbours.
QRect CStoryboardView::GetGapRect(int n) const
{
    const Layout l = GetLayout();
    return QRect(4 * l.e + n * l.pitch - GetScrollPos(), (l.clipHeight - l.gapHeight) / 2, l.gapWidth, l.gapHeight);
}

QRect CStoryboardView::GetClipRect(int n) const
{
    const Layout l = GetLayout();
    return QRect(8 * l.e + l.gapWidth + n * l.pitch - GetScrollPos(), 2 * l.e, l.clipWidth, l.clipHeight);
}

QRect CStoryboardView::GetLabelRect(int n) const
{
    const Layout l = GetLayout();
    const QRect slot = GetClipRect(n);
    return QRect(slot.left(), slot.top() + slot.height(), slot.width(), l.textHeight + l.e);
}

// A 3-pixel bar just left of slot m, in the space between the gap and the clip. For m equal to the
// clip count it stands after the last clip.
QRect CStoryboardView::GetInsertionMarkRect(int m) const
{
    const QRect slot = GetClipRect(m);
    return QRect(slot.left() - 3, slot.top(), 3, slot.height());
}

// Looks through the clips first and the gaps second. The index may lie beyond the storyboard's
// content, because empty slots fill the strip up to the right edge; ValidateHit sorts those out.
CStoryboardView::Hit CStoryboardView::HitTest(QPoint point) const
{
    const int right = viewport()->width();
    for (int pass = 0; pass < 2; ++pass) {
        for (int n = 0;; ++n) {
            const QRect rect = pass == 0 ? GetClipRect(n) : GetGapRect(n);
            // Left plus width is used for the edge because QRect::right() is one pixel less. The
            // pitch test ends the loop when the slots do not advance and would never reach the
            // edge.
            if (rect.contains(point))
                return {n, pass == 0 ? HitClip : HitGap};
            // The slot whose right edge reaches the client's edge is the last.
            if (GetClipRect(n).left() + GetClipRect(n).width() >= right || GetLayout().pitch <= 0)
                break;
        }
    }
    return {};
}

// With 3 clips, gaps 0 to 3 and clips 0 to 2 are valid; a hit on clip 5 returns false and moves to
// 2. An empty storyboard has no valid hit, so gap hits move to 0 and clip hits to -1. Callers rely
// on this: a valid hit means that the clip count is above zero and therefore that a project
// exists.
bool CStoryboardView::ValidateHit(Hit& hit) const
{
    const int count = GetClipCount();
    if (hit.kind == HitGap) {
        if (count > 0 && hit.index <= count)
            return true;
        hit.index = count;
        return false;
    }
    if (hit.kind == HitClip) {
        if (hit.index < count)
            return true;
        hit.index = count - 1;
        return false;
    }
    return false;
}

// Makes room for one empty slot after the last clip, and for at least one and a half viewports.
// With the sizes from GetLayout, 2 clips and a width of 800, the empty slot ends at 594, so the
// extent is 1200 and the range 0 to 400.
void CStoryboardView::UpdateScrollSizes()
{
    const QRect end = GetClipRect(GetClipCount());
    // GetClipRect has already subtracted the scroll position; adding it back keeps the extent the
    // same wherever the strip is scrolled.
    const int extent = std::max(end.left() + end.width() + GetScrollPos(), static_cast<int>(1.5 * viewport()->width()));
    QScrollBar* bar = horizontalScrollBar();
    bar->setPageStep(viewport()->width());
    bar->setSingleStep(std::max(1, viewport()->width() / 100));
    bar->setRange(0, std::max(0, extent - viewport()->width()));
}

// Scrolls by just the amount that is cut off. With a width of 800, an unscrolled slot 5 ends at
// 1188, so the position grows by 388. The right edge is tested first and wins for a slot wider
// than the viewport.
void CStoryboardView::EnsureVisible(int n)
{
    const QRect slot = GetClipRect(n);
    QScrollBar* bar = horizontalScrollBar();
    int pos = bar->value();
    const int page = viewport()->width();
    const int slotRight = slot.left() + slot.width();
    if (page < slotRight)
        pos += slotRight - page;
    else if (slot.left() < 0)
        pos += slot.left();
    // The bar would clamp the new value to its old maximum, so the maximum is raised first.
    if (pos > bar->maximum())
        bar->setMaximum(pos);
    bar->setValue(pos);
    viewport()->update();
}

// The rectangles are computed from the bar's value, so a repaint is all that scrolling needs.
void CStoryboardView::scrollContentsBy(int, int)
{
    viewport()->update();
}

void CStoryboardView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollSizes();
}

// ---- content ----

int CStoryboardView::GetClipCount() const
{
    CManagerProject* project = Project();
    return project ? project->GetStoryboardClipCount(-1) : 0;
}

// Fetches the clip list anew on each call, so an index that has gone stale after a change gives
// null instead of a wrong access. Callers have to check for null.
std::shared_ptr<IProjectClip> CStoryboardView::GetClip(int n) const
{
    CManagerProject* project = Project();
    if (!project || n < 0)
        return {};
    ClipArray clips;
    project->GetStoryboardClips(clips, StoryboardIndex());
    return n < static_cast<int>(clips.size()) ? clips[n] : nullptr;
}

std::shared_ptr<CMovieTransition> CStoryboardView::GetTransition(int n) const
{
    CManagerProject* project = Project();
    if (!project || n < 0)
        return {};
    std::vector<std::shared_ptr<CMovieTransition>> transitions;
    project->GetStoryboardTransitions(transitions, -1);
    return n < static_cast<int>(transitions.size()) ? transitions[n] : nullptr;
}

// ---- selection ----

void CStoryboardView::SortSelection()
{
    std::sort(m_selection.begin(), m_selection.end());
}

bool CStoryboardView::IsSelected(int index) const
{
    return std::find(m_selection.begin(), m_selection.end(), index) != m_selection.end();
}

// Takes out the index wherever it stands and does nothing if it is absent.
void CStoryboardView::RemoveFromSelection(int index)
{
    m_selection.erase(std::remove(m_selection.begin(), m_selection.end(), index), m_selection.end());
}

// Follows the order of the selection and puts in a null entry for an index without a clip.
void CStoryboardView::GetSelectedClips(ClipArray& out) const
{
    out.clear();
    for (int index : m_selection)
        out.push_back(GetClip(index));
}

void CStoryboardView::ClearSelection()
{
    m_selection.clear();
    viewport()->update();
}

// Keeps the selection one unbroken run: an index joins it just when it is empty or the index
// touches either end. With {3, 4, 5}, adding 2 gives {3, 4, 5, 2}, while adding 9 changes nothing.
// An index already present is not added again but is still reported to the host, which callers use
// to announce a clip.
void CStoryboardView::AddToSelection(int index, bool notify)
{
    const bool already = IsSelected(index);
    if (!already) {
        if (m_selection.empty()) {
            m_selection.push_back(index);
        } else {
            // front() and back() are the ends of the run just after sorting, since the push below
            // can leave a smaller index at the back.
            SortSelection();
            if (index == m_selection.front() - 1 || index == m_selection.back() + 1)
                m_selection.push_back(index);
        }
        viewport()->update();
        // The back is the index just added, or the end of the old run if the new one was refused.
        EnsureVisible(m_selection.back());
    }
    if (notify && m_host) {
        const int n = already ? index : m_selection.back();
        // An index without a clip, such as slot 0 of an empty storyboard, is reported as -1.
        m_host->OnStoryboardSelectionChanged(GetClip(n) ? n : -1);
    }
}

// The anchor is the fixed end when Shift extends the run. An empty or single selection determines
// it afresh; with two or more clips the stored value stands, so it must have been set before the
// run grew.
int CStoryboardView::GetAnchor()
{
    if (m_selection.empty())
        m_anchor = -1;
    else if (m_selection.size() == 1)
        m_anchor = m_selection.front();
    return m_anchor;
}

// The selection can hold -1, for instance after the Right key in an empty storyboard, so a
// non-empty selection does not yet mean that there is a clip.
bool CStoryboardView::IsValidClipSelected() const
{
    if (m_selection.empty() || m_selection.front() == -1)
        return false;
    return m_selection.back() < GetClipCount();
}

// The flag stops a nested call, should adjusting the scroll bar lead back here.
void CStoryboardView::Refresh()
{
    if (m_refreshing)
        return;
    m_refreshing = true;
    UpdateScrollSizes();
    viewport()->update();
    m_refreshing = false;
}

BOOL CStoryboardView::OnProjectChanged(ProjectChangeInfo info)
{
    if (info.StoryboardContent || info.Storyboards)
        Refresh();
    return TRUE;
}

// ---- painting ----

void CStoryboardView::DrawItemFrame(QPainter& dc, QRect& rect, const QColor& colour)
{
    // A 3-pixel pen centred on the rectangle shrunk by one pixel.
    const QRect outer = rect.adjusted(1, 1, -1, -1);
    dc.setPen(QPen(colour, 3, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    dc.setBrush(Qt::NoBrush);
    dc.drawRect(QRectF(outer).adjusted(0.5, 0.5, -0.5, -0.5));
    rect = rect.adjusted(3, 3, -3, -3);
}

void CStoryboardView::DrawClip(QPainter& dc, int n)
{
    QRect rect = GetClipRect(n);
    // Hovering takes precedence over selection, and a selected clip's frame shows whether the view
    // has the focus.
    QColor colour = Colour(Normal);
    if (m_hoverKind == HitClip && m_hoverIndex == n)
        colour = Colour(Hover);
    else if (IsSelected(n))
        colour = Colour(hasFocus() ? SelectedFocus : SelectedNoFocus);
    DrawItemFrame(dc, rect, colour);
    const auto clip = GetClip(n);
    if (!clip) {
        dc.fillRect(rect, Colour(SlotInside));
        return;
    }
    dc.setPen(QPen(Colour(SlotInside), 1));
    // drawRect with a 1-pixel pen reaches one pixel past the width and height, hence the shortened
    // rectangle. The brush is still the empty one set by DrawItemFrame.
    dc.drawRect(rect.adjusted(0, 0, -1, -1));
    const QRect inner = rect.adjusted(1, 1, -1, -1);
    // A very low viewport leaves nothing inside the frame, and a thumbnail must not be drawn into
    // a negative size.
    if (inner.width() > 0 && inner.height() > 0) {
        if (const QImage* thumbnail = ClipThumbnail(*clip)) {
            dc.setRenderHint(QPainter::SmoothPixmapTransform, true);
            dc.drawImage(inner, *thumbnail);
        } else {
            dc.fillRect(inner, Colour(SlotInside));
        }
    }
}

// Slots without a clip get no label, and paintEvent leaves that area to the background
// accordingly.
void CStoryboardView::DrawClipLabel(QPainter& dc, int n)
{
    const auto clip = GetClip(n);
    if (!clip)
        return;
    const QRect rect = GetLabelRect(n);
    const bool selected = IsSelected(n);
    dc.fillRect(rect, selected ? Colour(hasFocus() ? SelectedFocus : SelectedNoFocus) : Colour(Normal));
    dc.setPen(selected ? Colour(SelectedText) : palette().color(QPalette::WindowText));
    const QRect text = rect.adjusted(2 * GetLayout().e, 0, 0, 0);
    const QString name = ClipSingleLineName(*clip).qt();
    dc.drawText(text, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                fontMetrics().elidedText(name, Qt::ElideRight, text.width()));
}

void CStoryboardView::DrawGap(QPainter& dc, int n)
{
    QRect rect = GetGapRect(n);
    const bool hovered = m_hoverKind == HitGap && m_hoverIndex == n;
    const QRect frame = rect;
    DrawItemFrame(dc, rect, hovered ? Colour(Hover) : Colour(Normal));
    const int count = GetClipCount();
    // Slots beyond the fade-out gap, and all gaps of an empty storyboard, get a plain inside and a
    // grey frame drawn over the first one, so they show no hover colour.
    if (count == 0 || n > count) {
        dc.fillRect(rect, Colour(SlotInside));
        QRect again = frame;
        DrawItemFrame(dc, again, ToQColor(GetSysColor(COLOR_BTNSHADOW)));
        return;
    }
    // Requires hovering as well, so the button springs back when the pointer moves off it.
    const bool pressed = hovered && n == m_pressedGap;
    CManagerProject* project = Project();
    int set = 0; // transition
    bool on = false;
    if (n == 0) {
        set = 1;
        // No null check is needed here: without a project the clip count is 0 and the method has
        // already returned.
        on = project->GetStoryboardFadeIn(-1);
    } else if (n == count) {
        set = 2;
        on = project->GetStoryboardFadeOut(-1);
    } else {
        const auto transition = GetTransition(n);
        on = transition && transition->IsEnabled();
    }
    // Each set holds on, off and pressed in that order: fade-in switched off is 1 * 3 + 1 = 4,
    // fade-out pressed is 2 * 3 + 2 = 8.
    const QImage& picture = m_gapImages[set * 3 + (pressed ? 2 : on ? 0 : 1)];
    if (picture.isNull() || rect.width() <= 0 || rect.height() <= 0)
        return;
    // Magenta is the pictures' transparent colour.
    QImage keyed = picture.convertToFormat(QImage::Format_ARGB32);
    // Keying happens before the picture is scaled, because smooth scaling would mix magenta into
    // its neighbours and the exact comparison would miss those pixels. The mask leaves alpha out
    // of the comparison.
    for (int y = 0; y < keyed.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(keyed.scanLine(y));
        for (int x = 0; x < keyed.width(); ++x)
            if ((line[x] & 0xFFFFFF) == 0xFF00FF)
                line[x] = 0;
    }
    dc.drawImage(rect, keyed);
}

void CStoryboardView::DrawBackground(QPainter& dc, const QRegion& region)
{
    const QRect client = viewport()->rect();
    dc.setClipRegion(region);
    if (m_background.isNull()) {
        dc.fillRect(client, Colour(Tint));
    } else {
        // Stretches the picture to the client height but keeps its width, then repeats it
        // sideways. The minimum of 1 matters: scaling to height 0 gives a null image of width 0,
        // and the loop would not advance.
        const QImage column = m_background.scaled(m_background.width(), std::max(1, client.height()));
        for (int x = 0; x < client.width(); x += column.width())
            dc.drawImage(x, 0, column);
    }
    dc.setClipping(false);
}

// Draws slots until one reaches the right edge, past the last clip if need be, and subtracts each
// painted rectangle from the region left for the background. This avoids painting the background
// under the slots.
void CStoryboardView::paintEvent(QPaintEvent*)
{
    QPainter dc(viewport());
    QRegion rest(viewport()->rect());
    const int right = viewport()->width();
    for (int n = 0;; ++n) {
        DrawClip(dc, n);
        DrawClipLabel(dc, n);
        DrawGap(dc, n);
        rest -= GetClipRect(n);
        if (GetClip(n))
            rest -= GetLabelRect(n);
        rest -= GetGapRect(n);
        const QRect slot = GetClipRect(n);
        if (slot.left() + slot.width() >= right || GetLayout().pitch <= 0)
            break;
    }
    DrawBackground(dc, rest);
    // Comes last because the mark lies in the space between gap and clip, which the background has
    // just filled.
    if (m_insertionMark != -1)
        dc.fillRect(GetInsertionMarkRect(m_insertionMark), Colour(SelectedFocus));
}

// ---- mouse ----

void CStoryboardView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    const QPoint point = event->position().toPoint();
    // The branches below treat front() and back() as the ends of the run.
    SortSelection();
    Hit hit = HitTest(point);
    const bool valid = ValidateHit(hit);
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    auto armDrag = [&] {
        m_dragArmed = true;
        m_pressPoint = point;
    };
    auto pressGap = [&] {
        m_pressedGap = hit.index;
        viewport()->update();
    };
    if (ctrl) {
        if (!valid) {
            if (m_host)
                m_host->OnStoryboardSelectionChanged(-1);
        } else if (hit.kind == HitClip) {
            const int p = hit.index;
            // Ctrl on the sole selected clip keeps it selected, so this click cannot empty the
            // selection.
            if (!m_selection.empty() && p == m_selection.front() && m_selection.size() == 1) {
                m_anchor = p;
            } else if (!m_selection.empty() && p == m_selection.front()) {
                m_selection.erase(m_selection.begin());
                // The index is already selected, so this just reports the new first clip: Ctrl on
                // 2 in {2, 3, 4} leaves {3, 4} and tells the host 3.
                AddToSelection(m_selection.front());
                viewport()->update();
                m_anchor = p;
            } else if (!m_selection.empty() && p == m_selection.back()) {
                m_selection.pop_back();
                viewport()->update();
                m_anchor = p;
            } else {
                // A clip inside the run stays selected, because taking it out would split the run.
                if (!IsSelected(p))
                    AddToSelection(p);
                armDrag();
                m_anchor = p;
            }
        } else {
            pressGap();
        }
    } else if (shift) {
        if (!valid) {
            if (m_host)
                m_host->OnStoryboardSelectionChanged(-1);
        } else if (hit.kind == HitClip) {
            const int p = hit.index;
            // Must be read before the selection is cleared; an empty selection would reset the
            // anchor to -1.
            const int anchor = GetAnchor();
            const int n = anchor == -1 ? p : anchor;
            m_selection.clear();
            const int step = p >= n ? 1 : -1;
            // Walks from the anchor towards the clicked clip so that each index touches the run
            // built so far. With anchor 5 and a click on 3 it adds 5, 4 and 3; the other direction
            // would work from the wrong fixed end.
            for (int i = n;; i += step) {
                if (m_host)
                    m_host->SetClickedClip(p);
                AddToSelection(i);
                if (i == p)
                    break;
            }
            armDrag();
            viewport()->update();
        } else {
            pressGap();
        }
    } else {
        const int first = valid ? hit.index : -1;
        // Pressing a clip that is already selected keeps the whole run, so that several clips can
        // be dragged together.
        if (m_selection.empty() || !IsSelected(first))
            ClearSelection();
        if (!valid) {
            int preview = -1;
            // A click off the clips falls back to the host's preview clip; without a host the
            // index stays -1.
            if (m_host)
                m_host->GetPreviewClipIndex(preview);
            AddToSelection(preview);
        } else if (hit.kind == HitClip) {
            AddToSelection(hit.index);
            armDrag();
        } else {
            pressGap();
        }
    }
}

void CStoryboardView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // The press was on a clip and no drag followed. Returning here keeps the selection report made
    // by the press, which the -1 below would otherwise replace.
    if (m_dragArmed) {
        m_dragArmed = false;
        return;
    }
    Hit hit = HitTest(event->position().toPoint());
    const bool valid = ValidateHit(hit);
    // Toggles just when press and release meet on the same gap. With no press pending m_pressedGap
    // is -1, which no valid hit matches.
    if (valid && hit.kind == HitGap && hit.index == m_pressedGap)
        ToggleGap(hit.index);
    m_pressedGap = -1;
    viewport()->update();
    if (m_host)
        m_host->OnStoryboardSelectionChanged(-1);
}

// An empty storyboard is turned away first, as gap 0 would then be both the fade-in and the
// fade-out.
void CStoryboardView::ToggleGap(int gap)
{
    CManagerProject* project = Project();
    const int count = GetClipCount();
    if (!project || count == 0 || gap < 0 || gap > count)
        return;
    if (gap == 0) {
        project->SetStoryboardFadeIn(!project->GetStoryboardFadeIn(-1), -1);
    } else if (gap == count) {
        project->SetStoryboardFadeOut(!project->GetStoryboardFadeOut(-1), -1);
    } else if (const auto transition = GetTransition(gap)) {
        // The transition is changed directly and not through a project call, so the project is
        // marked modified and its listeners are told here.
        transition->SetEnabled(!transition->IsEnabled());
        project->SetModified(true);
        ProjectChangeInfo info;
        info.StoryboardContent = 1;
        project->NotifyListeners(info);
    }
    viewport()->update();
}

void CStoryboardView::mouseDoubleClickEvent(QMouseEvent* event)
{
    Hit hit = HitTest(event->position().toPoint());
    if (ValidateHit(hit) && hit.kind == HitClip && m_host)
        m_host->PreviewStoryboardRange(hit.index, TRUE);
}

void CStoryboardView::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    Hit hit = HitTest(point);
    if (ValidateHit(hit))
        SetHoverItem(hit.index, hit.kind);
    else
        SetHoverItem(-1, HitNone);
    if (m_dragArmed && m_host) {
        const int limit = 2 * GetLayout().e;
        // Each axis is tested by itself and the limit must be exceeded: with e = 2 a move of 4
        // pixels is still a click and 5 start the drag.
        if (std::abs(point.x() - m_pressPoint.x()) > limit || std::abs(point.y() - m_pressPoint.y()) > limit)
            StartDrag();
    }
}

// Forgetting the pressed gap means that a later release toggles nothing.
void CStoryboardView::leaveEvent(QEvent*)
{
    m_pressedGap = -1;
    SetHoverItem(-1, HitNone);
}

void CStoryboardView::SetHoverItem(int index, int kind)
{
    if (index == m_hoverIndex && kind == m_hoverKind)
        return;
    m_hoverIndex = index;
    m_hoverKind = kind;
    viewport()->update();
}

bool CStoryboardView::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        // Tooltip events are sent to the viewport, so the position is already in the coordinates
        // HitTest expects.
        const CString text = GetToolTipTextAt(help->pos());
        if (text.IsEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text.qt(), viewport());
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

CString CStoryboardView::GetToolTipTextAt(QPoint point) const
{
    Hit hit = HitTest(point);
    if (!ValidateHit(hit))
        return {};
    const int count = GetClipCount();
    CManagerProject* project = Project();
    if (hit.kind == HitGap) {
        // The text names what a click would do, so a fade that is on offers to disable it.
        if (hit.index == 0)
            return LoadText(project->GetStoryboardFadeIn(-1) ? IDS_SB_DISABLE_FADE_IN : IDS_SB_ENABLE_FADE_IN);
        if (hit.index == count)
            return LoadText(project->GetStoryboardFadeOut(-1) ? IDS_SB_DISABLE_FADE_OUT : IDS_SB_ENABLE_FADE_OUT);
        const auto transition = GetTransition(hit.index);
        return LoadText(transition && transition->IsEnabled() ? IDS_SB_DISABLE_TRANSITION : IDS_SB_ENABLE_TRANSITION);
    }
    const auto clip = GetClip(hit.index);
    if (!clip)
        return {};
    CString note = ClipTextNote(*clip);
    if (note.IsEmpty())
        note.LoadString(IDS_CLIP_NOTE_NONE);
    CString duration;
    FormatReferenceTime(ClipDuration(*clip), duration);
    CString text;
    // The arguments must keep the order of the placeholders in the IDS_SB_CLIP_TIP string. Raw
    // string pointers are passed because Format takes a variable argument list.
    text.Format(LoadText(IDS_SB_CLIP_TIP).GetString(), clip->GetName().GetString(), ClipTypeText(*clip).GetString(),
                note.GetString(), duration.GetString());
    return text;
}

// ---- keys and focus ----

void CStoryboardView::keyPressEvent(QKeyEvent* event)
{
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    const int count = GetClipCount();
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!m_selection.empty()) {
            m_contextClip = m_selection.back();
            OnCommand(ID_PLAY);
        }
        return;
    case Qt::Key_Delete:
        OnCommand(ID_REMOVE);
        return;
    case Qt::Key_Left: {
        SortSelection();
        if (m_selection.empty()) {
            AddToSelection(0);
            viewport()->update();
        }
        const int target = m_selection.front() - 1;
        // Without Shift the selection becomes a single clip next to the old run's end, held at the
        // first clip; Shift grows or shrinks the run.
        if (!shift) {
            ClearSelection();
            AddToSelection(std::max(target, 0));
        } else if (GetAnchor() < m_selection.back()) {
            m_selection.pop_back();
            if (m_host)
                m_host->OnStoryboardSelectionChanged(m_selection.back());
            viewport()->update();
        } else if (target >= 0) {
            AddToSelection(target);
        }
        return;
    }
    case Qt::Key_Right: {
        SortSelection();
        if (m_selection.empty())
            AddToSelection(0);
        const int target = m_selection.back() + 1;
        if (!shift) {
            ClearSelection();
            AddToSelection(std::min(target, count - 1));
        } else if (m_selection.front() >= GetAnchor()) {
            if (target <= count - 1)
                AddToSelection(target);
        } else {
            m_selection.erase(m_selection.begin());
            if (m_host)
                m_host->OnStoryboardSelectionChanged(m_selection.front());
            viewport()->update();
        }
        return;
    }
    default:
        QAbstractScrollArea::keyPressEvent(event);
    }
}

void CStoryboardView::focusInEvent(QFocusEvent* event)
{
    // Guards against a second entry while the host reacts to OnStoryboardFocused, which may move
    // the focus.
    if (m_focusing)
        return;
    m_focusing = true;
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update();
    if (m_host)
        m_host->OnStoryboardFocused(0);
    m_focusing = false;
}

void CStoryboardView::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    // A press that was waiting to become a drag must not start one after the focus has gone.
    m_dragArmed = false;
    // Selected clips are coloured by focus, so they need repainting.
    viewport()->update();
}
