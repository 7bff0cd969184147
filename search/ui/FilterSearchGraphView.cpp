#include <search/ui/FilterSearchGraphView.h>
#include <search/ui/ResultTabPage.h>

#include <controls/ModalDialogs.h>
#include <controls/ProgressScope.h>
#include <controls/RelativeTime.h>
#include <project/ManagerProject.h>
#include <project/QVXSorvaSession.h>
#include <project/SessionEventQueries.h>
#include <resources/manager/results_ids.h>

#include <platform/com/Bstr.h>
#include <platform/win/AppProfile.h>
#include <platform/win/ui/Menu.h>

#include <QContextMenuEvent>
#include <QCursor>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <limits>

using tavex::project::GetEventElapsedText;

namespace {

constexpr LPCWSTR kFilterSection = u"1.0\\Tavex Manager\\Settings\\Filter";
constexpr ULONG kEnglish = 0x0409;
const COLORREF kGrid = RGB(225, 225, 225);
const COLORREF kLine = RGB(0, 128, 0);
const COLORREF kMark = RGB(128, 0, 0);

const MenuTemplate kGraphMenu{IDR_GRAPH_MENU, {{0, u"Graph", {{ID_GRAPH_OPTIONS, u"Chart &Options...", {}}}}}};

QRect Q(const RECT& r)
{
    return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

RECT Shrunk(const RECT& r, int by)
{
    return RECT{r.left + by, r.top + by, r.right - by, r.bottom - by};
}

int Width(const RECT& r)
{
    return r.right - r.left;
}

int Height(const RECT& r)
{
    return r.bottom - r.top;
}

bool Contains(const RECT& r, POINT p)
{
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

QColor C(COLORREF colour)
{
    return ColorFromRef(colour);
}

CString Text(UINT id)
{
    CString text;
    text.LoadString(id);
    return text;
}

CString TimeText(int ms)
{
    CString text;
    QVXCtrl::FormatRelativeTime(text, static_cast<DWORD>(std::max(ms, 0)), QVXCtrl::RT_MASK_HMS_HUND);
    return text;
}

bool ElapsedMs(ITavexEvent* event, int& ms)
{
    return event && GetEventElapsedText(event, ms);
}

} // namespace

CFilterSearchGraphView::CFilterSearchGraphView()
{
    RegisterMenuTemplate(&kGraphMenu);
    CWinAppProfile* profile = AfxGetAppProfile();
    m_scaleToFit = profile->GetProfileInt(kFilterSection, u"AutoScale", 1) != 0;
    m_resolution = static_cast<int>(profile->GetProfileInt(kFilterSection, u"Resolution", 1000));
    m_histogram = profile->GetProfileInt(kFilterSection, u"AsHistogram", 0) != 0;
    OnCommandId(ID_GRAPH_OPTIONS, [this] { OnOptions(); });
    OnUpdateCommandId(ID_GRAPH_OPTIONS, [this](CCmdUI* ui) { ui->Enable(GetWidget() && GetWidget()->isVisible()); });
}

CFilterSearchGraphView::~CFilterSearchGraphView()
{
    CWinAppProfile* profile = AfxGetAppProfile();
    profile->WriteProfileInt(kFilterSection, u"AutoScale", m_scaleToFit ? 1 : 0);
    profile->WriteProfileInt(kFilterSection, u"Resolution", m_resolution);
    profile->WriteProfileInt(kFilterSection, u"AsHistogram", m_histogram ? 1 : 0);
    m_tipText.Empty();
    m_results.clear();
    ClearBins(nullptr);
    if (CManagerProject* project = CManagerProject::GetInstance())
        project->RemoveListener(this);
    if (QWidget* widget = GetWidget()) {
        Detach();
        delete widget;
    }
}

BOOL CFilterSearchGraphView::Create(CWnd* parent, const RECT& rect, UINT id)
{
    auto* widget = new QWidget(parent ? parent->GetChildParent() : nullptr);
    widget->setObjectName(QString::number(id));
    widget->setGeometry(Q(rect));
    widget->setMouseTracking(true);
    widget->setAttribute(Qt::WA_OpaquePaintEvent);
    widget->setFocusPolicy(Qt::ClickFocus);
    widget->hide();
    tavex::win::SetWidgetStyle(widget, WS_CHILD);
    if (!SubclassWindow(widget))
        return FALSE;
    SetDlgCtrlID(static_cast<int>(id));
    m_tips.Create(this);
    m_tips.SetMaxTipWidth(300);
    Layout(widget->width(), widget->height());
    return TRUE;
}

void CFilterSearchGraphView::SetCurrentSession(const GUID& recording)
{
    if (IsCurrentSession(recording))
        return;
    SetSessionGuid(recording);
    OnSessionChanged(GetCurrentSession());
}

bool CFilterSearchGraphView::OnSessionChanged(const std::shared_ptr<QVXSorvaSession>& recording)
{
    if (recording) {
        ReloadResults(false);
        return true;
    }
    // The old bins stay on screen until the next reload.
    m_results.clear();
    return false;
}

BOOL CFilterSearchGraphView::OnProjectChanged(ProjectChangeInfo info)
{
    if (info.SearchResults || info.ProjectReplaced)
        ReloadResults(false);
    return TRUE;
}

void CFilterSearchGraphView::ClearBins(CProgressScope* progress)
{
    int released = 0;
    for (std::size_t i = 0; i < m_bins.size(); ++i) {
        CGraphBin& bin = m_bins[i];
        bin.earliest = nullptr;
        for (auto& event : bin.events) {
            event = nullptr;
            if (progress && ++released % 100 == 0)
                progress->CompleteWork(PROGRESS_WORK_RESULT_ROWS, 1.0);
        }
        bin.events.clear();
        if (progress)
            progress->SetPercent(static_cast<int>((i + 1) * 100 / m_bins.size()));
    }
    m_bins.clear();
}

bool CFilterSearchGraphView::ReloadResults(bool clearOnly)
{
    m_range[0] = m_range[2] = m_range[3] = 0;
    m_results.clear();
    CProgressScope progress(1000);
    ClearBins(&progress);
    bool result = false;
    const std::shared_ptr<QVXSorvaSession> recording = clearOnly ? nullptr : GetCurrentSession();
    if (recording && recording->GetSearchResults(m_results, false) > 0) {
        std::vector<LONGLONG> starts, ends;
        int mode = 0;
        if (recording->GetFilterTimeRange(starts, ends, mode) && !starts.empty() && !ends.empty()) {
            m_range[0] = static_cast<int>(starts.front());
            m_range[2] = static_cast<int>(ends.back());
        }
        if (m_range[2] < m_range[0])
            std::swap(m_range[0], m_range[2]);
        else if (m_range[2] == m_range[0])
            m_range[2] = m_range[0] + 1;
        BuildBins(m_resolution, &progress);
        result = true;
    }
    m_dirty = true;
    Invalidate();
    return result;
}

int CFilterSearchGraphView::BuildBins(int resolution, CProgressScope* progress)
{
    ClearBins(progress);
    m_range[3] = 0;
    m_currentBin = -1;
    const int start = m_range[0];
    const int end = m_range[2];
    if (start >= end)
        return 0;
    const std::shared_ptr<QVXSorvaSession> recording = GetCurrentSession();
    const int hits = recording ? recording->GetHitCount() : 0;
    const long long span = static_cast<long long>(end) - start;
    long long count = 0;
    long long size = 0;
    if (resolution != 0 && !m_scaleToFit) {
        count = (span + resolution - 1) / resolution;
        size = resolution;
    } else {
        const int width = Width(m_plot) - 4;
        // A plot too narrow for a bin gets none (and never a division by 0).
        if (width <= 0)
            return 0;
        count = std::max((width + 9) / 10, 1);
        size = (span + count - 1) / count;
        if (size > 0 && span <= (count - 1) * size)
            count = span / size;
        if (count == 0)
            count = 1;
    }
    if (count <= 0 || size <= 0 || count > 1000000)
        return 0;
    m_binSize = static_cast<int>(size);
    m_bins.resize(static_cast<std::size_t>(count));
    for (long long i = 0; i < count; ++i)
        m_bins[static_cast<std::size_t>(i)].start = static_cast<int>(start + i * size);
    int counted = 0;
    for (const auto& results : m_results) {
        if (!results)
            continue;
        results->Reset();
        for (;;) {
            CComPtr<ITavexEvent> event;
            ULONG fetched = 0;
            if (results->Next(1, &event, &fetched) != S_OK || !event)
                break;
            int ms = 0;
            if (!ElapsedMs(event, ms))
                continue;
            const long long offset = static_cast<long long>(ms) - start;
            if (offset < 0)
                continue;
            const long long i = offset / size;
            if (i < count) {
                CGraphBin& bin = m_bins[static_cast<std::size_t>(i)];
                bin.events.push_back(event);
                int earliest = 0;
                if (!bin.earliest || (ElapsedMs(bin.earliest, earliest) && earliest > ms))
                    bin.earliest = event;
                m_range[3] = std::max(m_range[3], static_cast<int>(bin.events.size()));
            }
            if (++counted % 100 == 0 && progress) {
                if (hits > 0)
                    progress->SetPercent(counted * 100 / hits);
                progress->CompleteWork(PROGRESS_WORK_RESULT_ROWS, 1.0);
            }
        }
    }
    ComputePoints();
    if (m_host) {
        const LONGLONG position = m_host->GetPlayerPosition();
        SetPlayerPosition(&position);
    }
    return static_cast<int>(count);
}

void CFilterSearchGraphView::Layout(int cx, int cy)
{
    m_timeAxis = RECT{kAxisWidth, cy - kAxisHeight, cx, cy};
    m_countAxis = RECT{0, 0, kAxisWidth, cy - kAxisHeight};
    m_chart = RECT{kAxisWidth, 0, cx, cy - kAxisHeight};
    m_corner = RECT{0, cy - kAxisHeight, kAxisWidth, cy};
    m_plot = m_histogram ? RECT{m_chart.left, m_chart.top, m_chart.right, m_chart.bottom - 3} : Shrunk(m_chart, 3);
}

void CFilterSearchGraphView::ComputePoints()
{
    const RECT p = Shrunk(m_plot, 2);
    const int n = static_cast<int>(m_bins.size());
    if (n > 0) {
        const double step = m_histogram ? static_cast<double>(Width(p)) / n
                            : n == 1    ? 1.0
                                        : static_cast<double>(Width(p)) / (n - 1);
        // All bins empty: a count range of 1, so every point lies on the bottom.
        const int countRange = std::max(m_range[3] - m_range[1], 1);
        for (int i = 0; i < n; ++i) {
            CGraphBin& bin = m_bins[static_cast<std::size_t>(i)];
            bin.x = static_cast<int>(p.left + step * i);
            bin.y = static_cast<int>(p.bottom - static_cast<double>(bin.events.size()) / countRange * Height(p));
        }
    }
    m_dirty = true;
}

void CFilterSearchGraphView::SetPlayerPosition(const LONGLONG* time)
{
    if (!time)
        return;
    const LONGLONG ms = *time / 10000;
    int bin = -1;
    if (m_binSize != 0 && ms >= m_range[0] && ms <= m_range[2])
        bin = static_cast<int>((ms - m_range[0]) / m_binSize);
    if (bin >= static_cast<int>(m_bins.size()))
        bin = -1;
    if (bin != m_currentBin) {
        m_currentBin = bin;
        if (GetWidget() && GetWidget()->isVisible())
            GetWidget()->repaint();
    }
}

int CFilterSearchGraphView::GetBinTime(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_bins.size()))
        return 0;
    const CGraphBin& bin = m_bins[static_cast<std::size_t>(index)];
    int ms = 0;
    if (bin.earliest && ElapsedMs(bin.earliest, ms))
        return ms;
    return index * m_binSize + m_range[0];
}

void CFilterSearchGraphView::ShowBin(int index, bool play)
{
    if (index < 0 || index >= static_cast<int>(m_bins.size()))
        return;
    const CGraphBin& bin = m_bins[static_cast<std::size_t>(index)];
    if (bin.earliest && m_ownerPage) {
        m_ownerPage->SelectEvent(bin.earliest);
        if (play && m_host)
            m_host->Play();
        return;
    }
    if (m_host) {
        const LONGLONG time = static_cast<LONGLONG>(GetBinTime(index)) * 10000;
        const RECT empty{0, 0, 0, 0};
        m_host->ShowHitInPlayer(&time, &empty, 1, play);
    }
}

int CFilterSearchGraphView::HitTest(POINT point, bool forTooltip) const
{
    RECT area = m_chart;
    if (forTooltip) {
        area.right += 2;
        area.bottom += 2;
    } else {
        area.left += 2;
        area.top += 2;
        area.right -= 1;
        area.bottom -= 1;
    }
    const int n = static_cast<int>(m_bins.size());
    if (!Contains(area, point) || n == 0)
        return -1;
    if (m_histogram) {
        for (int i = 0; i < n; ++i) {
            const CGraphBin& bin = m_bins[static_cast<std::size_t>(i)];
            const int right = i < n - 1 ? std::max(m_bins[static_cast<std::size_t>(i) + 1].x, bin.x + 1) : area.right;
            if (point.x >= bin.x && point.x < right && (!forTooltip || point.y >= bin.y))
                return i;
        }
        return -1;
    }
    int best = -1;
    float bestDistance = std::numeric_limits<float>::max();
    for (int i = 0; i < n; ++i) {
        const CGraphBin& bin = m_bins[static_cast<std::size_t>(i)];
        const float dx = static_cast<float>(point.x - bin.x);
        const float dy = static_cast<float>(point.y - bin.y);
        const float distance = dx * dx + dy * dy;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return best;
}

INT_PTR CFilterSearchGraphView::OnToolHitTest(POINT point, TOOLINFOW* info) const
{
    RECT area = m_chart;
    area.right += 1;
    area.bottom += 1;
    if (!Contains(area, point))
        return -1;
    const int i = HitTest(point, true);
    if (i < 0)
        return -1;
    const CGraphBin& bin = m_bins[static_cast<std::size_t>(i)];
    RECT tool;
    if (m_histogram) {
        const int n = static_cast<int>(m_bins.size());
        const int right = i < n - 1 ? std::max(m_bins[static_cast<std::size_t>(i) + 1].x, bin.x + 1) : area.right;
        if (point.x < bin.x || point.x >= right)
            return -1;
        tool = RECT{bin.x, point.y, right, area.bottom};
    } else {
        if (std::abs(point.x - bin.x) >= 4 || std::abs(point.y - bin.y) >= 4)
            return -1;
        tool = RECT{bin.x - 4, bin.y - 4, bin.x + 5, bin.y + 5};
    }
    if (info) {
        info->hwnd = GetSafeHwnd();
        info->uId = static_cast<UINT_PTR>(i);
        info->rect = tool;
        info->lpszText = LPSTR_TEXTCALLBACK;
    }
    return i;
}

CString CFilterSearchGraphView::BuildTipText(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_bins.size()))
        return {};
    const CGraphBin& bin = m_bins[static_cast<std::size_t>(index)];
    CString text;
    std::vector<std::pair<GUID, int>> kinds;
    for (const auto& event : bin.events) {
        GUID type = GUID_NULL;
        if (!event || FAILED(event->GetEventTypeID(&type)))
            continue;
        auto kind = std::find_if(kinds.begin(), kinds.end(), [&](const auto& k) { return k.first == type; });
        if (kind == kinds.end())
            kinds.push_back({type, 1});
        else
            ++kind->second;
    }
    const std::shared_ptr<QVXSorvaSession> recording = GetCurrentSession();
    for (const auto& [type, count] : kinds) {
        if (!recording)
            break;
        CComPtr<ITavexEventStream> stream;
        GUID id = type;
        if (FAILED(recording->GetDataStream(&id, &stream)) || !stream)
            continue;
        BSTR name = nullptr;
        if (FAILED(stream->GetStreamName(kEnglish, &name)) || !name) {
            SysFreeString(name);
            continue;
        }
        CString line;
        line.Format(Text(IDS_GRAPH_TIP_KIND), static_cast<LPCWSTR>(CStringFromBSTR(name)), count);
        SysFreeString(name);
        text += line + u"\r\n";
    }
    CString total;
    total.Format(Text(IDS_GRAPH_TIP_TOTAL), static_cast<int>(bin.events.size()));
    text += total + u"\n";
    const int n = static_cast<int>(m_bins.size());
    const int next = index < n - 1 ? m_bins[static_cast<std::size_t>(index) + 1].start
                     : recording   ? static_cast<int>(recording->GetDuration(false))
                                   : m_range[2];
    text += Text(IDS_GRAPH_TIME_SPAN) + u":\n " + TimeText(bin.start) + u" -\n " + TimeText(next);
    return text;
}

RECT CFilterSearchGraphView::MarksClip() const
{
    return Shrunk(m_chart, 2);
}

bool CFilterSearchGraphView::RenderBitmap()
{
    QWidget* widget = GetWidget();
    const QSize size = widget ? widget->size() : QSize(m_chart.right, m_timeAxis.bottom);
    if (size.width() <= 0 || size.height() <= 0)
        return false;
    QImage image(size, QImage::Format_RGB888);
    image.fill(C(GetSysColor(COLOR_BTNFACE)));
    QPainter dc(&image);
    dc.fillRect(Q(m_corner), C(GetSysColor(COLOR_BTNFACE)));
    dc.fillRect(Q(m_chart), C(GetSysColor(COLOR_WINDOW)));
    // The sunken edge of the chart and the pushed-in axis strips.
    auto sunken = [&](const RECT& r) {
        const QRect q = Q(r);
        dc.setPen(C(GetSysColor(COLOR_BTNSHADOW)));
        dc.drawLine(q.topLeft(), q.topRight());
        dc.drawLine(q.topLeft(), q.bottomLeft());
        dc.setPen(C(GetSysColor(COLOR_BTNHIGHLIGHT)));
        dc.drawLine(q.bottomLeft(), q.bottomRight());
        dc.drawLine(q.topRight(), q.bottomRight());
    };
    sunken(m_chart);
    for (const RECT& strip : {m_timeAxis, m_countAxis}) {
        dc.fillRect(Q(strip), C(GetSysColor(COLOR_BTNFACE)));
        sunken(strip);
    }
    dc.setPen(C(GetSysColor(COLOR_BTNSHADOW)));
    dc.drawRect(QRect(QPoint(0, 0), size).adjusted(0, 0, -1, -1));

    const RECT c = Shrunk(m_chart, 2);
    const RECT p = Shrunk(m_plot, 2);
    const int n = static_cast<int>(m_bins.size());
    dc.setPen(C(kGrid));
    const int countRange = std::max(m_range[3] - m_range[1], 1);
    if (Height(p) > 20) {
        const double f = static_cast<double>(Height(p)) / countRange;
        if (f > 0) {
            const int g = std::max(1, static_cast<int>(std::ceil(20.0 / f)));
            for (int k = 0; k <= m_range[3]; k += g) {
                const int y = p.bottom - static_cast<int>(f * k);
                dc.drawLine(c.left, y, c.right, y);
            }
        }
    }
    // One bin has no spacing between grid lines: none are drawn.
    if (m_binSize != 0 && Width(p) > 20 && n > 1) {
        const double f = static_cast<double>(Width(c)) / (n - 1);
        if (f > 0) {
            const int g = std::max(1, static_cast<int>(std::ceil(20.0 / f)));
            for (int i = 0; i <= n; i += g) {
                const int x = p.left + static_cast<int>(f * i);
                dc.drawLine(x, c.top, x, c.bottom);
            }
        }
    }

    dc.setPen(C(GetSysColor(COLOR_WINDOWTEXT)));
    const QFontMetrics metrics(dc.font());
    const CString startText = TimeText(m_range[0]);
    const CString endText = TimeText(m_range[2]);
    const QRect startRect(m_timeAxis.left + 2, m_timeAxis.top + 2, metrics.horizontalAdvance(startText.qt()),
                          metrics.height());
    dc.drawText(startRect, Qt::AlignLeft | Qt::TextSingleLine, startText.qt());
    const int endWidth = metrics.horizontalAdvance(endText.qt());
    const QRect endRect(m_timeAxis.right - 3 - endWidth, m_timeAxis.top + 2, endWidth, metrics.height());
    if (endRect.left() > startRect.right())
        dc.drawText(endRect, Qt::AlignLeft | Qt::TextSingleLine, endText.qt());
    const QRect timeArea = Q(Shrunk(m_timeAxis, 2));
    dc.save();
    dc.setClipRect(timeArea);
    dc.drawText(timeArea, Qt::AlignHCenter | Qt::AlignBottom | Qt::TextSingleLine, Text(IDS_GRAPH_TIME).qt());
    dc.restore();
    const QString smallest = QString::number(m_range[1]);
    const QString largest = QString::number(m_range[3]);
    const QRect smallRect(m_countAxis.left, m_countAxis.bottom - 2 - metrics.height(), Width(m_countAxis) - 3,
                          metrics.height());
    dc.drawText(smallRect, Qt::AlignRight | Qt::TextSingleLine, smallest);
    const QRect largeRect(m_countAxis.left, m_countAxis.top + 2, Width(m_countAxis) - 3, metrics.height());
    if (largeRect.bottom() < smallRect.top())
        dc.drawText(largeRect, Qt::AlignRight | Qt::TextSingleLine, largest);
    // "Density" turned by -90 degrees, left in the count strip.
    {
        const QString density = Text(IDS_GRAPH_DENSITY).qt();
        const int w = metrics.horizontalAdvance(density);
        const int h = metrics.height();
        QRect turned(m_countAxis.left, m_countAxis.top + (Height(m_countAxis) - w) / 2, h, w);
        if (!turned.intersects(smallRect) && !turned.intersects(largeRect))
            turned.translate(h, 0);
        dc.save();
        dc.setClipRect(Q(Shrunk(m_countAxis, 2)));
        dc.translate(turned.left(), turned.bottom());
        dc.rotate(-90);
        dc.drawText(QRect(0, -h, w, h), Qt::AlignLeft | Qt::TextSingleLine, density);
        dc.restore();
    }

    if (!m_histogram && n > 0) {
        dc.setPen(QPen(C(kLine), 1));
        QPolygon line;
        for (const CGraphBin& bin : m_bins)
            line << QPoint(bin.x, bin.y);
        dc.drawPolyline(line);
    }
    const RECT clip = MarksClip();
    dc.setClipRect(Q(clip));
    if (m_histogram) {
        m_barWidth = std::max(1, n > 0 ? Width(c) / n : 1);
        if (n == 1) {
            dc.fillRect(Q(clip), C(kMark));
        } else {
            for (const CGraphBin& bin : m_bins)
                dc.fillRect(QRect(bin.x, bin.y, m_barWidth, clip.bottom - bin.y), C(kMark));
        }
    } else {
        dc.setPen(C(kMark));
        dc.setBrush(C(GetSysColor(COLOR_WINDOW)));
        for (const CGraphBin& bin : m_bins)
            dc.drawEllipse(QRect(bin.x - 3, bin.y - 3, 6, 6));
    }
    dc.end();
    m_bitmap = image;
    return true;
}

void CFilterSearchGraphView::DrawCurrentBin(QPainter& dc) const
{
    if (m_currentBin < 0 || m_currentBin >= static_cast<int>(m_bins.size()))
        return;
    const CGraphBin& bin = m_bins[static_cast<std::size_t>(m_currentBin)];
    const RECT clip = MarksClip();
    dc.save();
    dc.setClipRect(Q(clip));
    dc.setPen(QPen(Qt::black, 1));
    dc.setBrush(QColor(255, 0, 0));
    if (m_histogram) {
        if (m_bins.size() == 1)
            dc.drawRect(Q(clip).adjusted(0, 0, -1, -1));
        else
            dc.drawRect(QRect(bin.x, bin.y, m_barWidth, clip.bottom - bin.y).adjusted(0, 0, -1, -1));
    } else {
        dc.drawEllipse(QRect(bin.x - 5, bin.y - 5, 10, 10));
    }
    dc.restore();
}

QImage CFilterSearchGraphView::Render()
{
    if (m_dirty && RenderBitmap())
        m_dirty = false;
    QImage shown = m_bitmap.convertToFormat(QImage::Format_RGB32);
    if (!shown.isNull()) {
        QPainter dc(&shown);
        DrawCurrentBin(dc);
    }
    return shown;
}

void CFilterSearchGraphView::OnLeftDown(POINT point)
{
    const int i = HitTest(point, false);
    bool inside = false;
    if (i >= 0) {
        const CGraphBin& bin = m_bins[static_cast<std::size_t>(i)];
        const int n = static_cast<int>(m_bins.size());
        RECT hit;
        if (m_histogram) {
            const int right = i < n - 1 ? m_bins[static_cast<std::size_t>(i) + 1].x : m_chart.right - 1;
            hit = RECT{bin.x, bin.y, std::max(right, bin.x + 1), m_chart.bottom - 1};
        } else {
            hit = RECT{bin.x - 4, bin.y - 4, bin.x + 4, bin.y + 4};
        }
        inside = Contains(hit, point);
    }
    if (inside) {
        if (i != m_currentBin) {
            m_currentBin = i;
            if (GetWidget())
                GetWidget()->update();
            ShowBin(i, false);
        }
    } else {
        m_currentBin = -1;
    }
    if (GetWidget() && !GetWidget()->hasFocus())
        GetWidget()->setFocus();
}

void CFilterSearchGraphView::OnContextMenu(POINT screen, bool keyboard)
{
    QWidget* widget = GetWidget();
    if (!widget)
        return;
    if (keyboard) {
        const QPoint cursor = widget->mapFromGlobal(QCursor::pos());
        const QPoint at = widget->rect().contains(cursor) ? cursor : widget->rect().center();
        const QPoint global = widget->mapToGlobal(at);
        screen = POINT{global.x(), global.y()};
    }
    CMenu menu;
    if (!menu.LoadMenu(IDR_GRAPH_MENU))
        return;
    if (CMenu* popup = menu.GetSubMenu(0))
        popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, screen.x, screen.y, this);
}

void CFilterSearchGraphView::OnOptions()
{
    CPlaybackPauser pause;
    CGraphResolutionDlg dialog(this);
    dialog.m_resolution = static_cast<DWORD>(m_resolution);
    dialog.m_scaleToFit = m_scaleToFit;
    dialog.m_histogram = m_histogram;
    if (dialog.DoModal() != IDOK)
        return;
    const bool histogram = dialog.m_histogram != FALSE;
    if (static_cast<int>(dialog.m_resolution) == m_binSize && (dialog.m_scaleToFit != FALSE) == m_scaleToFit &&
        histogram == m_histogram)
        return;
    m_resolution = static_cast<int>(dialog.m_resolution);
    m_scaleToFit = dialog.m_scaleToFit != FALSE;
    if (histogram != m_histogram) {
        m_histogram = histogram;
        if (GetWidget())
            Layout(GetWidget()->width(), GetWidget()->height());
    }
    CProgressScope progress(1000);
    BuildBins(m_resolution, &progress);
    m_dirty = true;
    if (GetWidget())
        GetWidget()->repaint();
}

BOOL CFilterSearchGraphView::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (OnCmdMsg(LOWORD(static_cast<DWORD>(wParam)), CN_COMMAND, nullptr, nullptr))
        return TRUE;
    return CWnd::OnCommand(wParam, lParam);
}

LRESULT CFilterSearchGraphView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NOTIFY) {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        if (header && header->code == TTN_NEEDTEXT) {
            auto* tip = reinterpret_cast<TOOLTIPTEXTW*>(lParam);
            m_tips.SetMaxTipWidth(300);
            m_tipText = BuildTipText(static_cast<int>(header->idFrom));
            tip->lpszText = const_cast<LPWSTR>(static_cast<LPCWSTR>(m_tipText));
            return 0;
        }
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

bool CFilterSearchGraphView::OnEvent(QEvent* event)
{
    QWidget* widget = GetWidget();
    if (!widget)
        return false;
    switch (event->type()) {
    case QEvent::Paint: {
        if (widget->width() <= 2 || widget->height() <= 2)
            return true;
        const QImage shown = Render();
        QPainter dc(widget);
        if (!shown.isNull())
            dc.drawImage(widget->rect(), shown);
        return true;
    }
    case QEvent::Resize: {
        const QSize size = static_cast<QResizeEvent*>(event)->size();
        Layout(size.width(), size.height());
        m_dirty = true;
        if (m_scaleToFit)
            BuildBins(m_resolution, nullptr);
        else
            ComputePoints();
        return false;
    }
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            const QPoint p = mouse->position().toPoint();
            OnLeftDown(POINT{p.x(), p.y()});
            return true;
        }
        return false;
    }
    case QEvent::MouseButtonDblClick:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && m_currentBin >= 0) {
            ShowBin(m_currentBin, true);
            return true;
        }
        return false;
    case QEvent::MouseMove: {
        const QPoint p = static_cast<QMouseEvent*>(event)->position().toPoint();
        const bool overTool = OnToolHitTest(POINT{p.x(), p.y()}, nullptr) >= 0;
        widget->setCursor(overTool ? Qt::PointingHandCursor : Qt::ArrowCursor);
        MSG msg{};
        msg.hwnd = GetSafeHwnd();
        msg.message = WM_MOUSEMOVE;
        msg.lParam = MAKELONG(static_cast<WORD>(p.x()), static_cast<WORD>(p.y()));
        m_tips.RelayEvent(&msg);
        return false;
    }
    case QEvent::ContextMenu: {
        auto* menu = static_cast<QContextMenuEvent*>(event);
        OnContextMenu(POINT{menu->globalPos().x(), menu->globalPos().y()},
                      menu->reason() == QContextMenuEvent::Keyboard);
        return true;
    }
    default:
        return CWnd::OnEvent(event);
    }
}

// ---- CGraphResolutionDlg ----

namespace {

constexpr DWORD kDialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
constexpr DWORD kTab = kChild | WS_TABSTOP;

const DialogTemplate kOptionsTemplate{
    IDD_GRAPH_OPTIONS,
    u"Graph Options",
    u"MS Shell Dlg",
    8,
    kDialogStyle,
    186,
    96,
    {
        {-1, u"BUTTON", u"&Graph resolution", kChild | BS_GROUPBOX, 7, 7, 172, 48},
        {IDC_GRAPH_SCALE_TO_FIT, u"BUTTON", u"&Scale to fit", kTab | BS_AUTOCHECKBOX, 15, 19, 150, 10},
        {IDC_GRAPH_RESOLUTION_LABEL, u"STATIC", u"&Resolution:", kChild | SS_LEFT, 15, 36, 50, 8},
        {IDC_GRAPH_RESOLUTION, u"EDIT", u"", kTab | WS_BORDER | ES_AUTOHSCROLL, 70, 34, 100, 12},
        {IDC_GRAPH_HISTOGRAM, u"BUTTON", u"&Display graph as histogram", kTab | BS_AUTOCHECKBOX, 7, 60, 172, 10},
        {IDOK, u"BUTTON", u"OK", kTab | WS_GROUP | BS_DEFPUSHBUTTON, 21, 77, 50, 14},
        {IDCANCEL, u"BUTTON", u"Cancel", kTab | BS_PUSHBUTTON, 75, 77, 50, 14},
        {57670, u"BUTTON", u"Help", kTab | BS_PUSHBUTTON, 129, 77, 50, 14},
    },
};

} // namespace

CGraphResolutionDlg::CGraphResolutionDlg(CWnd* parent)
    : CDialog(IDD_GRAPH_OPTIONS, parent), m_edit(0, QVXCtrl::RT_MASK_HMS_MS)
{
    RegisterDialogTemplate(&kOptionsTemplate);
}

BOOL CGraphResolutionDlg::OnInitDialog()
{
    m_edit.SubclassDlgItem(IDC_GRAPH_RESOLUTION, this);
    return CDialog::OnInitDialog();
}

void CGraphResolutionDlg::DoDataExchange(CDataExchange* dx)
{
    if (!dx->m_bSaveAndValidate) {
        m_edit.m_value = m_resolution;
        m_edit.Refresh();
        CheckDlgButton(IDC_GRAPH_SCALE_TO_FIT, m_scaleToFit ? 1 : 0);
        CheckDlgButton(IDC_GRAPH_HISTOGRAM, m_histogram ? 1 : 0);
        ApplyScaleToFit();
        return;
    }
    m_resolution = m_edit.m_value;
    m_scaleToFit = IsDlgButtonChecked(IDC_GRAPH_SCALE_TO_FIT) != 0;
    m_histogram = IsDlgButtonChecked(IDC_GRAPH_HISTOGRAM) != 0;
}

void CGraphResolutionDlg::ApplyScaleToFit()
{
    m_scaleToFit = IsDlgButtonChecked(IDC_GRAPH_SCALE_TO_FIT) != 0;
    for (int id : {IDC_GRAPH_RESOLUTION, IDC_GRAPH_RESOLUTION_LABEL})
        if (QWidget* control = GetDlgItemWidget(id))
            control->setEnabled(!m_scaleToFit);
}

BOOL CGraphResolutionDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(static_cast<DWORD>(wParam)) == IDC_GRAPH_SCALE_TO_FIT &&
        HIWORD(static_cast<DWORD>(wParam)) == BN_CLICKED) {
        ApplyScaleToFit();
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}
