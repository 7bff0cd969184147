/*
 * Implements the things drawn on the strip's lines: markers, playhead, selection pair, task and
 * clip bands, zoom handles and ticks. Each turns its times into a rectangle through the scale and
 * the height of its line, and drawing, hit testing and repainting start from that rectangle.
 * Pictures are tinted once and shared through a cache. Selection markers work in pairs and trade
 * the start and end roles when they cross; task handles also pull their band along. Times are in
 * units of 100 ns, so dividing by 10000 gives milliseconds.
 */
#include <player/timeline/PanelLine.h>
#include <player/timeline/PlayerPanelObjects.h>
#include <player/timeline/TimelineBitmaps.h>

#include <controls/AppNotices.h>
#include <project/QVXSorvaSession.h>
#include <resources/manager/player_timeline_ids.h>

#include <platform/com/Bstr.h>
#include <platform/com/Variant.h>

#include <QCursor>
#include <QFontMetrics>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <map>

using namespace QVXCtrl::QVXGDI;

namespace CPlayerPanelObjects {

namespace {

constexpr ULONG kLocale = 0x0409;

QImage TintedUncached(UINT id, const ColorSpec& tint);

// Tinted pictures are shared: a strip of many markers tints each kind once.
QImage Tinted(UINT id, const ColorSpec& tint)
{
    // The key holds the resolved colour, so two specs that resolve alike share one picture. Copies
    // of a QImage share pixels and cache key, which Bookmark::GetStamp relies on. A failed load is
    // stored as a null picture and is not tried again. The map has no lock, so calls must stay on
    // one thread.
    static std::map<std::pair<UINT, COLORREF>, QImage> cache;
    const auto key = std::make_pair(id, tint.Resolve());
    const auto hit = cache.find(key);
    if (hit != cache.end())
        return hit->second;
    QImage made = TintedUncached(id, tint);
    cache.emplace(key, made);
    return made;
}

QImage TintedUncached(UINT id, const ColorSpec& tint)
{
    CBitmap bitmap;
    // Magenta has to come through the tinting unchanged, because the loop below recognises the
    // transparent pixels by that exact colour.
    const ColorArray keep{RGB(255, 0, 255), RGB(255, 255, 255)};
    if (!id || !LoadTintedBitmap(bitmap, id, tint.Resolve(), &keep, 1.0))
        return {};
    // The 32-bit format gives one QRgb per pixel, which the cast of each scan line below depends
    // on.
    QImage image = bitmap.ToImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if ((row[x] & 0xFFFFFF) == 0xFF00FF)
                row[x] = 0;
    }
    // Premultiplied pictures draw several times faster.
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// Without a line the rectangle stays empty and the result is 0, so the geometry code can call this
// unconditionally.
int LineBottom(const CPanelLine* line)
{
    CRect client;
    if (line)
        line->GetClientRect(&client);
    return client.bottom;
}

CString Text(UINT id)
{
    CString text;
    text.LoadString(id);
    return text;
}

// Begins with its own line break, so it is meant to follow text that is already there. The hour
// has no leading zero: t = 36,612,300,000 is 3,661,230 ms and gives "1:01:01.23".
void AppendTime(CString& text, UINT labelId, LONGLONG t)
{
    int h = 0, m = 0, s = 0, c = 0;
    SplitMilliseconds(t / 10000, h, m, s, c);
    text.AppendFormat(u"\r\n%s: %d:%.2d:%.2d.%.2d", static_cast<LPCWSTR>(Text(labelId)), h, m, s, c);
}

} // namespace

// Every part is cut off, not rounded: 1,239 ms gives 1 second and 23 hundredths. Hours are not
// wrapped at 24.
void SplitMilliseconds(LONGLONG ms, int& h, int& m, int& s, int& hundredths)
{
    h = static_cast<int>(ms / 3600000);
    m = static_cast<int>(ms / 60000 % 60);
    s = static_cast<int>(ms / 1000 % 60);
    hundredths = static_cast<int>(ms % 1000 / 10);
}

// Unlike AppendTime it pads the hour too, so labels keep the same number of characters up to 99
// hours: 3,661,230 ms reads "01:01:01.23".
CString TickLabel(LONGLONG t)
{
    int h = 0, m = 0, s = 0, c = 0;
    SplitMilliseconds(t / 10000, h, m, s, c);
    CString text;
    text.Format(u"%.2d:%.2d:%.2d.%.2d", h, m, s, c);
    return text;
}

// The limit is applied before line breaks become spaces, and the dots come on top of it: a plain
// note of 31 characters turns into 30 plus "...", 33 in all. An empty note gives the resource text
// for no note.
CString ShortNote(const CString& note)
{
    if (note.IsEmpty())
        return Text(IDS_TIMELINE_NOTE_NONE);
    CString text = note;
    if (text.GetLength() > 30)
        text = text.Left(30) + u"...";
    text.Replace(u"\r\n", u" ");
    return text;
}

// ---- Icon ----

Icon::Icon(int flags, CPanelLine* line, tagTIMESCALE* scale, UINT normalId, UINT hotId, const ColorSpec& normalTint,
           const ColorSpec& hotTint)
    : CPanelObject(flags, line, scale), m_normalId(normalId), m_hotId(hotId), m_normalTint(normalTint),
      m_hotTint(hotTint)
{
    // Matched by ReleaseTip in the destructor, so every icon holds one use of the shared tip for
    // its whole life.
    CPanelTip::AcquireTip();
    CPlayerPanelBitmaps::Register();
    LoadBitmaps();
}

Icon::~Icon()
{
    // A hot icon may be the one whose tip is showing, and nothing else would take it down once the
    // icon is gone. This has to come before the release below.
    if (m_hot)
        CPanelTip::HideTip();
    CPanelTip::ReleaseTip();
}

void Icon::LoadBitmaps()
{
    m_normalImage = Tinted(m_normalId, m_normalTint);
    m_hotImage = Tinted(m_hotId, m_hotTint);
}

// Only the pictures change, so the times stay as they are; the cache makes returning to an earlier
// tint cheap.
void Icon::SetTints(const ColorSpec& normal, const ColorSpec& hot)
{
    m_normalTint = normal;
    m_hotTint = hot;
    LoadBitmaps();
    Invalidate();
}

int Icon::BitmapWidth() const
{
    return Picture(m_hot).width();
}

int Icon::BitmapHeight() const
{
    return Picture(m_hot).height();
}

QPoint Icon::CursorPos()
{
    return QCursor::pos();
}

LONGLONG Icon::ClampToView(LONGLONG t) const
{
    if (!m_scale)
        return t;
    // std::clamp requires its lower bound not to exceed the upper one. The inner max guarantees
    // that when visibleEnd lies before visibleStart, and the result is then visibleStart.
    return std::clamp(t, m_scale->visibleStart, std::max(m_scale->visibleStart, m_scale->visibleEnd));
}

bool Icon::SetStart(LONGLONG t, bool clamp)
{
    return CPanelObject::SetStart(t, clamp);
}

bool Icon::SetEnd(LONGLONG t, bool clamp)
{
    return CPanelObject::SetEnd(t, clamp);
}

bool PlayheadMarker::SetStart(LONGLONG t, bool clamp)
{
    // With clamp set, the playhead is first pulled into the visible range, so a time past the edge
    // lands on the edge instead of being refused. Without clamp it may go out of view.
    return Icon::SetStart(clamp ? ClampToView(t) : t, clamp);
}

bool PlayheadMarker::SetEnd(LONGLONG t, bool clamp)
{
    return Icon::SetEnd(clamp ? ClampToView(t) : t, clamp);
}

// Chooses which part of the picture sits on the time. With x = 100 and a width of 9,
// IconEndsAtTime gives 91, IconBeginsAtTime gives 100 and neither gives 96. If both flags were
// set, IconEndsAtTime would win.
int Icon::IconLeft(int x) const
{
    const int w = BitmapWidth();
    if (m_flags & IconEndsAtTime)
        return x - w;
    if (m_flags & IconBeginsAtTime)
        return x;
    return x - w / 2;
}

CRect Icon::GetRect() const
{
    CRect r = CPanelObject::GetRect();
    r.left = IconLeft(GetStartX());
    // An icon is as wide as its picture, whatever its time span. The minimum of 1 keeps the
    // rectangle from being empty when no picture was loaded.
    r.right = r.left + std::max(1, BitmapWidth());
    return r;
}

void Icon::DrawIcon(QPainter* dc, int x, bool hot)
{
    const QImage& picture = Picture(hot);
    // Records the id really shown: a hot icon without a hot picture counts as showing the normal
    // one.
    m_shownId = hot && !m_hotImage.isNull() ? m_hotId : m_normalId;
    if (picture.isNull())
        return;
    const CRect r = GetRect();
    // A top of 0 means no fixed height was chosen, so the picture is centred: 10 pixels high in a
    // line of 16 starts at 3. The playhead and the selection markers set their top to 1 to avoid
    // this.
    const int y = r.top != 0 ? r.top : (LineBottom(m_line) - picture.height()) / 2;
    dc->drawImage(x, y, picture);
}

void Icon::Draw(QPainter* dc)
{
    DrawIcon(dc, GetRect().left, m_hot);
}

// ---- markers ----

Bookmark::Bookmark(CPanelLine* line, tagTIMESCALE* scale, ITavexEventMarker* marker, COLORREF colour, COLORREF hot)
    : Bookmark(Movable | Selectable, line, scale, CPlayerPanelBitmaps::kMarker, CPlayerPanelBitmaps::kMarkerHot, marker,
               ColorSpec::FromColor(colour), ColorSpec::FromColor(hot))
{
}

Bookmark::Bookmark(int flags, CPanelLine* line, tagTIMESCALE* scale, UINT normal, UINT hot, ITavexEventMarker* marker,
                   const ColorSpec& normalTint, const ColorSpec& hotTint)
    : Icon(flags, line, scale, normal, hot, normalTint, hotTint), m_marker(marker)
{
}

// Lets a caller identify the picture without drawing it. Bookmarks of the same kind and tint get
// the same key, since their images are copies of one cache entry. It returns false when there is
// no picture to identify.
bool Bookmark::GetStamp(qint64& picture)
{
    // The pictures' pixels are opaque or clear (see TintedUncached); where
    // one goes follows from the rectangle and its height.
    const QImage& image = Picture(m_hot);
    if (image.isNull())
        return false;
    // DrawIcon is not involved here, so the shown id must be recorded by the same rule.
    m_shownId = m_hot && !m_hotImage.isNull() ? m_hotId : m_normalId;
    picture = image.cacheKey();
    return true;
}

// The context must be a QVXSorvaSession or null, as it is cast without a check. Null gives no tip
// text, so the tip is hidden just as when the marker stops being hot.
void Bookmark::SetHot(bool hot, const void* context)
{
    Icon::SetHot(hot, context);
    CString text;
    if (hot && BuildTooltip(text, static_cast<QVXSorvaSession*>(const_cast<void*>(context)))) {
        CPanelTip::ShowTip(text);
        const QPoint at = CursorPos();
        CPanelTip::MoveTip(at.x(), at.y());
    } else {
        CPanelTip::HideTip();
    }
}

// Returns false, leaving the text untouched, only without a session or a marker. Anything else
// that cannot be read is left empty or replaced: a missing display name gives an empty first line,
// an unreadable time counts as 0, and an empty score becomes the "not set" text.
bool Bookmark::BuildTooltip(CString& text, QVXSorvaSession* recording) const
{
    if (!recording || !m_marker)
        return false;
    CComPtr<ITavexEditableStream> stream;
    if (ITavexEventStream* markers = recording->FindStream(GUID_MarkerEventStream))
        markers->QueryInterface(__uuidof(ITavexEditableStream), reinterpret_cast<void**>(&stream));
    CComPtr<ITavexEvent> event;
    m_marker->QueryInterface(__uuidof(ITavexEvent), reinterpret_cast<void**>(&event));
    CString name;
    if (stream && event) {
        BSTR display = nullptr;
        if (SUCCEEDED(stream->GetEventDisplayName(kLocale, event, &display)) && display)
            name = display;
        // SysFreeString accepts null, so the failure path needs no separate branch; the same holds
        // for the notes and score below.
        SysFreeString(display);
    }
    BSTR notes = nullptr;
    m_marker->GetNotes(&notes);
    const CString note = ShortNote(notes ? CString(notes) : CString());
    SysFreeString(notes);
    VARIANT elapsed, date;
    VariantInit(&elapsed);
    VariantInit(&date);
    LONGLONG t = 0;
    // Only a 64-bit integer is taken as the time. The date is not used, but GetTime fills it, so
    // both variants are cleared.
    if (SUCCEEDED(m_marker->GetTime(&elapsed, &date)) && elapsed.vt == VT_I8)
        t = elapsed.llVal;
    VariantClear(&elapsed);
    VariantClear(&date);
    CString time;
    FormatReferenceTime(t, time);
    BSTR scoreText = nullptr;
    m_marker->GetScoreString(&scoreText);
    CString score = scoreText ? CString(scoreText) : CString();
    SysFreeString(scoreText);
    if (score.IsEmpty())
        score = Text(IDS_TIMELINE_SCORE_NOT_SET);
    CString body;
    body.Format(IDS_TIMELINE_MARKER_TIP, static_cast<LPCWSTR>(note), static_cast<LPCWSTR>(score),
                static_cast<LPCWSTR>(time));
    text = name + u"\r\n" + body;
    return true;
}

// Movable without Selectable, and with the same picture and grey for both states, so it looks no
// different when hot.
DisabledBookmark::DisabledBookmark(CPanelLine* line, tagTIMESCALE* scale, ITavexEventMarker* marker)
    : Bookmark(Movable, line, scale, CPlayerPanelBitmaps::kMarkerDisabled, CPlayerPanelBitmaps::kMarkerDisabled, marker,
               ColorSpec::FromColor(RGB(127, 127, 127)), ColorSpec::FromColor(RGB(127, 127, 127)))
{
}

// ---- the playhead ----

PlayheadMarker::PlayheadMarker(CPanelLine* line, tagTIMESCALE* scale, const ColorSpec& normalTint)
    : Icon(Movable | Selectable | BodyDraggable, line, scale, CPlayerPanelBitmaps::kPlayhead,
           CPlayerPanelBitmaps::kPlayhead, normalTint, ColorSpec::FromColor(RGB(182, 255, 182)))
{
}

CRect PlayheadMarker::GetRect() const
{
    CRect r = Icon::GetRect();
    // A top other than 0 makes DrawIcon use it instead of centring the picture in the line.
    r.top = 1;
    r.bottom = r.top + BitmapHeight();
    return r;
}

// Draw also paints a vertical line nearly the full height of the strip. Repainting the icon's
// rectangle alone would leave traces of that line behind a moving playhead.
CRect PlayheadMarker::GetInvalidRect() const
{
    CRect r = GetRect();
    r.top = 1;
    r.bottom = LineBottom(m_line) + 1;
    r.right += 1;
    return r;
}

void PlayheadMarker::Draw(QPainter* dc)
{
    const int x = GetStartX();
    dc->save();
    dc->setPen(ColorFromRef(m_line ? m_line->GetPenColour() : 0));
    dc->drawLine(x, 1, x, LineBottom(m_line) - 2);
    dc->restore();
    DrawIcon(dc, GetRect().left, m_hot);
}

// ---- the selection pair and the handles ----

SelectionMarker::SelectionMarker(CPanelLine* line, tagTIMESCALE* scale, bool start)
    : SelectionMarker(line, scale, CPlayerPanelBitmaps::kSelectionStart, CPlayerPanelBitmaps::kSelectionEnd, start,
                      false, true, ColorSpec::FromColor(RGB(65, 192, 99)), ColorSpec::FromColor(RGB(107, 255, 134)),
                      ColorSpec::FromColor(RGB(200, 0, 0)), ColorSpec::FromColor(RGB(255, 0, 0)))
{
}

// The icon base always loads the start picture; this constructor adds the end picture and then
// settles the role. "Inside" places the picture between the two markers: a start that is inside
// begins at its time, while a start that is outside ends at it. The end is the mirror image.
SelectionMarker::SelectionMarker(CPanelLine* line, tagTIMESCALE* scale, UINT startId, UINT endId, bool start,
                                 bool inside, bool drawLine, const ColorSpec& startTint, const ColorSpec& startHot,
                                 const ColorSpec& endTint, const ColorSpec& endHot)
    : Icon(Movable | Selectable | BodyDraggable, line, scale, startId, startId, startTint, startHot), m_isStart(!start),
      m_drawLine(drawLine), m_inside(inside), m_startId(startId), m_endId(endId), m_startTint(startTint),
      m_startHot(startHot), m_endTint(endTint), m_endHot(endHot)
{
    m_endImage = Tinted(endId, endTint);
    m_endHotImage = Tinted(endId, endHot);
    // Set the side flag for the first role.
    m_isStart = !start;
    const bool was = m_isStart;
    m_isStart = start;
    if (was != m_isStart) {
        const bool left = (m_isStart && !m_inside) || (!m_isStart && m_inside);
        m_flags = (m_flags & ~(IconEndsAtTime | IconBeginsAtTime)) | (left ? IconEndsAtTime : IconBeginsAtTime);
    }
    // The current role's pictures live in the normal and hot members and the other role's in the
    // end members, so for an end marker they trade places. UpdateRole swaps them again at each
    // change of role.
    if (!m_isStart) {
        std::swap(m_normalImage, m_endImage);
        std::swap(m_hotImage, m_endHotImage);
        m_normalId = m_hotId = endId;
    }
}

// Derives the role from the order of the two times, so dragging one marker past the other makes
// them exchange pictures and sides. At equal times a marker takes the role its partner does not
// have, which keeps a settled pair stable. Without a partner it is the start.
void SelectionMarker::UpdateRole()
{
    bool start = true;
    if (m_partner)
        start = GetStart() < m_partner->GetStart() || (GetStart() == m_partner->GetStart() && !m_partner->m_isStart);
    if (start == m_isStart)
        return;
    m_isStart = start;
    const bool left = (m_isStart && !m_inside) || (!m_isStart && m_inside);
    m_flags = (m_flags & ~(IconEndsAtTime | IconBeginsAtTime)) | (left ? IconEndsAtTime : IconBeginsAtTime);
    std::swap(m_normalImage, m_endImage);
    std::swap(m_hotImage, m_endHotImage);
    m_normalId = m_hotId = m_isStart ? m_startId : m_endId;
}

// Shared by SetStart and SetEnd. Clamp here refuses a time beyond the scale's length instead of
// pulling it back, and false also comes back when the base rejects the move. Nothing is repainted
// in either case.
bool SelectionMarker::MoveChecked(LONGLONG t, bool clamp)
{
    if (clamp && m_scale && t > m_scale->length)
        return false;
    // Must be taken before the time changes, otherwise the old position would be lost and its
    // pixels never repainted.
    const CRect before = GetInvalidRect();
    if (!CPanelObject::SetStart(t, false))
        return false;
    const CRect after = GetInvalidRect();
    // The selection shading between the two positions follows.
    InvalidateRect(
        CRect(std::min(before.left, after.left), before.top, std::max(before.right, after.right), before.bottom));
    // One move can flip both roles, so the partner is asked as well.
    UpdateRole();
    if (m_partner)
        m_partner->UpdateRole();
    return true;
}

bool SelectionMarker::SetStart(LONGLONG t, bool clamp)
{
    return MoveChecked(t, clamp);
}

bool SelectionMarker::SetEnd(LONGLONG t, bool clamp)
{
    // A marker has no length: its end is its time.
    if (t == GetStart())
        return false;
    return MoveChecked(t, clamp);
}

CRect SelectionMarker::GetRect() const
{
    CRect r = Icon::GetRect();
    r.top = 1;
    r.bottom = r.top + BitmapHeight();
    return r;
}

CRect SelectionMarker::GetInvalidRect() const
{
    CRect r = GetRect();
    const int x = GetStartX();
    // The icon lies on one side of the time, so the rectangle is widened to take in the vertical
    // line. For a start marker at x = 100 with an 8 pixel picture, 92 to 100 becomes 92 to 102.
    r.left = std::min<LONG>(r.left, x);
    r.right = std::max<LONG>(r.right, x + 1) + 1;
    r.top = 0;
    r.bottom = LineBottom(m_line) + 1;
    return r;
}

// Where the two pictures overlap, a marker without priority gives way to its partner. SetHot
// passes priority to the marker that became hot last, so that one keeps being hit.
bool SelectionMarker::HitTest(POINT point) const
{
    if (!GetRect().PtInRect(point))
        return false;
    return m_priority || !m_partner || !m_partner->GetRect().PtInRect(point);
}

void SelectionMarker::Draw(QPainter* dc)
{
    // The roles are checked once more here, because a partner may have been attached or moved
    // without going through MoveChecked.
    UpdateRole();
    DrawIcon(dc, GetRect().left, m_hot);
    if (m_drawLine) {
        const int x = GetStartX();
        dc->save();
        dc->setPen(ColorFromRef(m_line ? m_line->GetPenColour() : 0));
        dc->drawLine(x, 1, x, LineBottom(m_line) - 2);
        dc->restore();
    }
}

void SelectionMarker::SetHot(bool hot, const void* context)
{
    Icon::SetHot(hot, context);
    if (hot) {
        m_priority = true;
        Invalidate();
        if (m_partner) {
            m_partner->m_priority = false;
            m_partner->Invalidate();
        }
    }
    UpdateTip();
}

// A hot marker with no text leaves the current tip alone; only losing the hot state hides it.
void SelectionMarker::UpdateTip()
{
    CString text;
    if (m_hot && GetTooltipText(text)) {
        CPanelTip::ShowTip(text);
        const QPoint at = CursorPos();
        CPanelTip::MoveTip(at.x(), at.y());
    } else if (!m_hot) {
        CPanelTip::HideTip();
    }
}

bool SelectionMarker::GetTooltipText(CString& text) const
{
    // Strictly later than the partner, so at equal times both markers are labelled as the start. A
    // marker without a partner is too, with a length of 0.
    const bool isEnd = m_partner && m_partner->GetStart() < GetStart();
    const LONGLONG ms = GetStart() / 10000;
    const LONGLONG length = m_partner ? std::abs(GetStart() - m_partner->GetStart()) / 10000 : 0;
    int h = 0, m = 0, s = 0, c = 0, dh = 0, dm = 0, ds = 0, dc = 0;
    SplitMilliseconds(ms, h, m, s, c);
    SplitMilliseconds(length, dh, dm, ds, dc);
    const CString label = Text(isEnd ? IDS_TIMELINE_SELECTION_END : IDS_TIMELINE_SELECTION_START);
    text.Format(IDS_TIMELINE_SELECTION_TIP, static_cast<LPCWSTR>(label), h, m, s, c, dh, dm, ds, dc);
    return true;
}

// Inside placement puts both handles within the band they resize. They draw no vertical line, and
// the same tints serve both roles.
TaskMarkerEnd::TaskMarkerEnd(CPanelLine* line, tagTIMESCALE* scale, bool start, const ColorSpec& tint,
                             const ColorSpec& hot)
    : SelectionMarker(line, scale, CPlayerPanelBitmaps::kHandleStart, CPlayerPanelBitmaps::kHandleEnd, start, true,
                      false, tint, hot, tint, hot)
{
}

CRect TaskMarkerEnd::GetRect() const
{
    CRect r = Icon::GetRect();
    // The same bottom edge as ConnectorBase::GetRect, so the handles sit on their band.
    r.bottom = LineBottom(m_line) - 1;
    r.top = r.bottom - BitmapHeight();
    return r;
}

void TaskMarkerEnd::UpdateConnector()
{
    if (!m_connector || !m_partner)
        return;
    // The handles may have crossed, so the band takes the smaller and the larger time instead of
    // trusting either handle's role. The qualified calls below go straight to the base setters,
    // past any override.
    const LONGLONG a = std::min(GetStart(), m_partner->GetStart());
    const LONGLONG b = std::max(GetStart(), m_partner->GetStart());
    m_connector->CPanelObject::SetStart(a, false);
    m_connector->CPanelObject::SetEnd(b, false);
}

bool TaskMarkerEnd::SetEnd(LONGLONG t, bool clamp)
{
    const bool moved = SelectionMarker::SetEnd(t, clamp);
    UpdateConnector();
    return moved;
}

bool TaskMarkerEnd::SetStart(LONGLONG t, bool clamp)
{
    const bool moved = SelectionMarker::SetStart(t, clamp);
    UpdateConnector();
    return moved;
}

void TaskMarkerEnd::BeginDrag()
{
    // Snap times have to be recorded before the drag starts moving anything. A line that is not an
    // ISnapOwner is simply skipped.
    if (auto* owner = dynamic_cast<ISnapOwner*>(m_line))
        owner->RecordSnapTimes();
    SelectionMarker::BeginDrag();
}

// A handle describes the band it resizes, not itself; without a band there is no text.
bool TaskMarkerEnd::GetTooltipText(CString& text) const
{
    return m_connector && m_connector->GetTooltipText(text);
}

// ---- bands ----

ConnectorBase::ConnectorBase(int flags, CPanelLine* line, tagTIMESCALE* scale, UINT id, const ColorSpec& tint,
                             const ColorSpec& hot)
    : Icon(flags, line, scale, id, id, tint, hot)
{
}

CRect ConnectorBase::GetRect() const
{
    const int bottom = LineBottom(m_line) - 1;
    const int height = std::max(1, BitmapHeight());
    // A band shorter than a pixel still gets one pixel, so it stays visible when zoomed far out.
    int right = GetEndX();
    if (right <= GetStartX())
        right = GetStartX() + 1;
    return CRect(GetStartX(), bottom - height, right, bottom);
}

void ConnectorBase::Draw(QPainter* dc)
{
    const CRect r = GetRect();
    const QImage& picture = Picture(m_hot);
    // Without a picture the band is a plain fill. This return also keeps the loop below finite,
    // since a null picture has width 0.
    if (picture.isNull()) {
        dc->fillRect(r.qt(), ColorFromRef((m_hot ? m_hotTint : m_normalTint).Resolve()));
        return;
    }
    dc->save();
    // The last copy usually sticks out. For a band from 10 to 35 and a picture 10 wide, copies
    // start at 10, 20 and 30, and the clip cuts the third at 35.
    dc->setClipRect(r.qt(), Qt::IntersectClip);
    for (int x = r.left; x < r.right; x += picture.width())
        dc->drawImage(x, r.top, picture);
    dc->restore();
}

void ConnectorBase::SetHandles(TaskMarkerEnd* start, TaskMarkerEnd* end)
{
    m_startHandle = start;
    m_endHandle = end;
}

// Changes only the look and repaints; it does not go through SetHot, so no tip handling is
// triggered.
void ConnectorBase::SetBandHot(bool hot)
{
    if (hot == m_hot)
        return;
    m_hot = hot;
    Invalidate();
}

// Needs both handles and start <= end, otherwise nothing changes. The handles are kept in view
// while the band keeps its true range: with 10 to 20 s visible, a range of 5 to 15 s puts the
// handles at 10 and 15 and the band at 5 to 15.
bool ConnectorBase::SetRange(LONGLONG start, LONGLONG end)
{
    if (!m_startHandle || !m_endHandle || start > end)
        return false;
    // The qualified call skips TaskMarkerEnd::SetStart, which would run UpdateConnector and write
    // the clamped handle times into the band.
    m_startHandle->SelectionMarker::SetStart(ClampToView(start), false);
    m_endHandle->SelectionMarker::SetStart(ClampToView(end), false);
    CPanelObject::SetStart(start, false);
    CPanelObject::SetEnd(end, false);
    return true;
}

void ConnectorBase::AppendTimes(CString& text) const
{
    AppendTime(text, IDS_TIMELINE_DURATION, GetEnd() - GetStart());
    AppendTime(text, IDS_TIMELINE_START, GetStart());
    AppendTime(text, IDS_TIMELINE_END, GetEnd());
}

// Flags of 0 make the band itself neither movable nor selectable; its range changes through the
// handles or SetRange.
TaskConnector::TaskConnector(CPanelLine* line, tagTIMESCALE* scale, ITavexEventTask* task, const ColorSpec& tint,
                             const ColorSpec& hot)
    : ConnectorBase(0, line, scale, CPlayerPanelBitmaps::kTaskBand, tint, hot), m_task(task)
{
}

// Adds a reference for the caller, who must Release it. Without a task the result is null and
// nothing is added.
ITavexEventTask* TaskConnector::GetTask() const
{
    if (m_task)
        m_task->AddRef();
    return m_task;
}

bool TaskConnector::GetTooltipText(CString& text) const
{
    if (!m_task)
        return false;
    // Takes over the string: copies it, frees it, and turns null into empty text. Failed calls
    // pass through it too, so whatever they left is freed.
    auto take = [](BSTR value) {
        CString out = value ? CString(value) : CString();
        SysFreeString(value);
        return out;
    };
    BSTR name = nullptr, notes = nullptr, score = nullptr;
    m_task->GetTaskName(&name);
    const CString nameText = take(name);
    const CString noteText = SUCCEEDED(m_task->GetNotes(&notes)) ? take(notes) : (take(notes), CString());
    CString scoreText;
    if (SUCCEEDED(m_task->GetScoreString(&score)))
        scoreText = take(score);
    else
        scoreText = (take(score), Text(IDS_TIMELINE_SCORE_NOT_SET));
    text = Text(IDS_TIMELINE_NAME) + u": " + nameText + u"\r\n" + Text(IDS_TIMELINE_NOTE) + u": " + noteText + u"\r\n" +
           Text(IDS_TIMELINE_SCORE) + u": " + scoreText;
    AppendTimes(text);
    return true;
}

VideoClipConnector::VideoClipConnector(CPanelLine* line, tagTIMESCALE* scale, std::shared_ptr<IProjectMovieClip> clip,
                                       const ColorSpec& tint, const ColorSpec& hot, int flags)
    : ConnectorBase(flags, line, scale, CPlayerPanelBitmaps::kClipBand, tint, hot), m_clip(std::move(clip))
{
}

bool VideoClipConnector::GetTooltipText(CString& text) const
{
    if (!m_clip)
        return false;
    CString name = m_clip->GetName();
    // Keeps the name on one line, so the "Note:" label stays on the second line of the tip.
    name.Replace(u"\r\n", u" ");
    text = CString(u"Name: ") + name + u"\r\nNote: " + m_clip->GetClipNote();
    AppendTimes(text);
    return true;
}

DisabledVideoClipConnector::DisabledVideoClipConnector(CPanelLine* line, tagTIMESCALE* scale,
                                                       std::shared_ptr<IProjectMovieClip> clip)
    : VideoClipConnector(line, scale, std::move(clip), ColorSpec::FromColor(RGB(127, 127, 127)),
                         ColorSpec::FromColor(RGB(127, 127, 127)), Movable)
{
}

// ---- the zoom window ----

ZoomObj::ZoomObj(int flags, CPanelLine* line, tagTIMESCALE* scale, UINT id, const ColorSpec& tint, const ColorSpec& hot)
    : Icon(flags, line, scale, id, id, tint, hot)
{
}

// Replaces the inherited mapping for this whole family, so every rectangle built on GetStartX or
// GetEndX follows TimeToFitX. Without a scale everything sits at 0.
int ZoomObj::GetStartX() const
{
    return m_scale ? m_scale->TimeToFitX(GetStart()) : 0;
}

int ZoomObj::GetEndX() const
{
    return m_scale ? m_scale->TimeToFitX(GetEnd()) : 0;
}

CRect ZoomObj::GetRect() const
{
    const int x = GetStartX();
    const int w = BitmapWidth();
    int left = x - w / 2;
    if (m_flags & IconBeginsAtTime)
        left = x - w;
    else if (m_flags & IconEndsAtTime)
        left = x;
    return CRect(left, 0, left + std::max(1, w), BitmapHeight());
}

ZoomEnd::ZoomEnd(CPanelLine* line, tagTIMESCALE* scale, bool rightEnd, const ColorSpec& tint, const ColorSpec& hot)
    : ZoomObj(Movable | Selectable | BodyDraggable, line, scale,
              rightEnd ? CPlayerPanelBitmaps::kZoomRight : CPlayerPanelBitmaps::kZoomLeft, tint, hot),
      m_rightEnd(rightEnd)
{
}

// Used by the slider, which has its own GetRect and so never consults the side flag.
ZoomEnd::ZoomEnd(int flags, CPanelLine* line, tagTIMESCALE* scale, UINT id, const ColorSpec& tint, const ColorSpec& hot)
    : ZoomObj(flags, line, scale, id, tint, hot)
{
}

CRect ZoomEnd::GetRect() const
{
    const int bottom = LineBottom(m_line);
    const int w = std::max(1, BitmapWidth());
    // The ends sit outside the slider. With x = 50 and a width of 6, the left end covers 44 to 50
    // and the right end 50 to 56.
    const int left = GetStartX() - (m_rightEnd ? 0 : w);
    return CRect(left, bottom - BitmapHeight(), left + w, bottom);
}

CString ZoomEnd::ZoomText(const tagTIMESCALE& scale)
{
    CString text;
    // The factor is a fraction shown as a percentage: 0.25 is passed as 25.
    text.Format(IDS_TIMELINE_ZOOM_LEVEL, scale.ZoomFactor() * 100.0);
    return text;
}

// The text is made from the scale at the moment of the call, so it has to be called again after
// each zoom change while the handle is hot.
void ZoomEnd::UpdateZoomTip()
{
    if (!m_hot || !m_scale) {
        CPanelTip::HideTip();
        return;
    }
    CPanelTip::ShowTip(ZoomText(*m_scale));
    const QPoint at = CursorPos();
    CPanelTip::MoveTip(at.x(), at.y());
}

void ZoomEnd::SetHot(bool hot, const void* context)
{
    Icon::SetHot(hot, context);
    UpdateZoomTip();
}

ZoomSlider::ZoomSlider(CPanelLine* line, tagTIMESCALE* scale, const ColorSpec& tint, const ColorSpec& hot)
    : ZoomEnd(Movable | Selectable | BodyDraggable, line, scale, CPlayerPanelBitmaps::kZoomSlider, tint, hot)
{
}

CRect ZoomSlider::GetRect() const
{
    const int bottom = LineBottom(m_line);
    int right = GetEndX();
    // At deep zoom the visible range can shrink below a pixel here; the slider still keeps one.
    if (right <= GetStartX())
        right = GetStartX() + 1;
    return CRect(GetStartX(), bottom - std::max(1, BitmapHeight()), right, bottom);
}

void ZoomSlider::Draw(QPainter* dc)
{
    const CRect r = GetRect();
    const QImage& picture = Picture(m_hot);
    if (picture.isNull()) {
        dc->fillRect(r.qt(), ColorFromRef(m_normalTint.Resolve()));
        return;
    }
    dc->save();
    dc->setClipRect(r.qt(), Qt::IntersectClip);
    for (int x = r.left; x < r.right; x += picture.width())
        dc->drawImage(x, r.top, picture);
    dc->restore();
}

// ---- ticks ----

TickMark::TickMark(CPanelLine* line, tagTIMESCALE* scale, bool major) : CPanelObject(0, line, scale), m_major(major) {}

CRect TickMark::GetRect() const
{
    const int b = LineBottom(m_line) - 1;
    const int top = m_major ? b - b / 2 : b - (b / 8) * 3;
    const int x = GetStartX();
    return CRect(x, top, x + 1, b);
}

void TickMark::Draw(QPainter* dc)
{
    const CRect r = GetRect();
    dc->fillRect(r.qt(), ColorFromRef(m_line ? m_line->GetPenColour() : 0));
}

TickTime::TickTime(CPanelLine* line, tagTIMESCALE* scale, LONGLONG t) : TickMark(line, scale, true)
{
    // The label and its size are worked out once from this time, so a label for another time needs
    // a new object.
    m_start = t;
    m_text = TickLabel(t);
    const QFontMetrics metrics(FontMgr::GetFont(line)->qt());
    m_textSize = QSize(metrics.horizontalAdvance(m_text.qt()), metrics.height());
}

CRect TickTime::GetRect() const
{
    // Centres the text on its tick: a label 60 wide at x = 100 starts at 70. Near the left edge
    // the result can be negative.
    const int x = GetStartX() - m_textSize.width() / 2;
    return CRect(x, 1, x + m_textSize.width(), 1 + m_textSize.height());
}

void TickTime::Draw(QPainter* dc)
{
    const CRect r = GetRect();
    dc->save();
    // The same font source as in the constructor; with another font the measured width would no
    // longer centre the text.
    dc->setFont(FontMgr::GetFont(m_line)->qt());
    dc->setPen(ColorFromRef(m_line ? m_line->GetTitleColour() : 0));
    const QFontMetrics metrics(dc->font());
    // drawText takes the baseline, not the top, hence the added ascent.
    dc->drawText(r.left, 3 + metrics.ascent(), m_text.qt());
    dc->restore();
}

} // namespace CPlayerPanelObjects
