// The chart's window and its events: painting through CChart::Paint, the
// layout event after a resize, clicks (hit value 0x200000 for the right
// button), toolbar commands (15, a toggle the host leaves to the chart
// flips and raises 16), tips (17) and double clicks (12).
#include <platform/chart/Chart_p.h>

#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace {

// Turns Qt input into chart events and acts on what the handlers answer. CChartWidget forwards
// paint, resize and mouse events to CChart for as long as its chart pointer is set. CChart tests
// the pixel against the layout, fills an EventFields and passes it to Raise, which shows one
// CEventArgs object to the sinks and returns the fields as they left them. That return path lets a
// handler replace a tip's text or claim a toggle. The tip members remember the bar last raised, so
// that moves within it need not raise the event again.
class CEventArgs final : public IChartEventArgs
{
public:
    explicit CEventArgs(const CChart::EventFields& fields) : m_f(fields) {}
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        if (riid == IID_IUnknown || riid == IID_IChartEventArgs) {
            *ppv = static_cast<IChartEventArgs*>(this);
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&m_refs)); }
    STDMETHODIMP_(ULONG) Release() override
    {
        // The count is kept in a local because m_refs is gone once the object has deleted itself.
        const LONG n = InterlockedDecrement(&m_refs);
        if (n == 0)
            delete this;
        return static_cast<ULONG>(n);
    }
    STDMETHODIMP get_Series(long* v) override { return Put(v, m_f.series); }
    STDMETHODIMP get_Point(long* v) override { return Put(v, m_f.point); }
    STDMETHODIMP get_Command(long* v) override { return Put(v, m_f.command); }
    STDMETHODIMP get_HitType(long* v) override { return Put(v, m_f.hit); }
    STDMETHODIMP get_X(long* v) override { return Put(v, m_f.x); }
    STDMETHODIMP get_Y(long* v) override { return Put(v, m_f.y); }
    STDMETHODIMP get_Value(double* v) override { return Put(v, m_f.value); }
    STDMETHODIMP get_Painter(QPainter** v) override { return Put(v, m_f.painter); }
    // Each call allocates a new string, which the caller has to free.
    STDMETHODIMP get_Text(BSTR* v) override
    {
        if (!v)
            return E_POINTER;
        *v = AllocSysString(CString(m_f.text));
        return S_OK;
    }
    STDMETHODIMP put_Text(BSTR v) override
    {
        m_f.text = v ? CStringFromBSTR(v).qt() : QString();
        return S_OK;
    }
    STDMETHODIMP get_Handled(VARIANT_BOOL* v) override { return Put(v, m_f.handled ? VARIANT_TRUE : VARIANT_FALSE); }
    STDMETHODIMP put_Handled(VARIANT_BOOL v) override
    {
        // Any nonzero value counts as handled, not just VARIANT_TRUE (-1).
        m_f.handled = v != VARIANT_FALSE;
        return S_OK;
    }
    const CChart::EventFields& Fields() const { return m_f; }
    // A sink may keep its reference after the event, but the painter is valid only during it.
    // After this, get_Painter yields null.
    void Detach() { m_f.painter = nullptr; }

private:
    template <class T, class U> HRESULT Put(T* out, U value)
    {
        if (!out)
            return E_POINTER;
        *out = value;
        return S_OK;
    }
    LONG m_refs = 1;
    CChart::EventFields m_f;
};

// Replaces %s, %L, %v and %% in one pass. Inserted text is not scanned again, so a legend
// containing "%v" stays as it is. Mask "%s: %v%%" with series "S" and value "2.5" gives "S: 2.5%".
// An unknown pair such as "%x" and a lone % at the end are copied unchanged.
QString FormatTip(const QString& mask, const QString& series, const QString& label, const QString& value)
{
    QString out;
    for (qsizetype i = 0; i < mask.size(); ++i) {
        if (mask[i] == u'%' && i + 1 < mask.size()) {
            const QChar c = mask[i + 1];
            if (c == u's') {
                out += series;
                ++i;
                continue;
            }
            if (c == u'L') {
                out += label;
                ++i;
                continue;
            }
            if (c == u'v') {
                out += value;
                ++i;
                continue;
            }
            if (c == u'%') {
                out += u'%';
                ++i;
                continue;
            }
        }
        out += mask[i];
    }
    return out;
}

} // namespace

CChart::EventFields CChart::Raise(long eventId, EventFields fields)
{
    // Without sinks the fields come back as given: a tip keeps its formatted text, and a toggle
    // counts as unhandled.
    if (m_sinks.empty())
        return fields;
    auto* args = new CEventArgs(fields);
    // A handler may unadvise, or release the chart: keep both alive.
    AddRef();
    // The copy keeps the loop valid when a handler changes m_sinks, and its smart pointers hold
    // each sink. Sinks run in ascending cookie order and share one arguments object, so a later
    // one sees what an earlier one set.
    const auto sinks = m_sinks;
    for (const auto& [cookie, sink] : sinks)
        sink->OnChartEvent(eventId, args);
    fields = args->Fields();
    args->Detach();
    args->Release();
    Release();
    return fields;
}

int CChart::ToolPositionAt(const QPoint& at)
{
    const tavex::chart::ChartLayout& layout = Layout();
    // Hidden buttons have empty rectangles, which contain no pixel, so they cannot be hit.
    for (int i = 0; i < ToolBar_Positions; ++i)
        if (layout.toolButtons[static_cast<size_t>(i)].contains(at))
            return i;
    return -1;
}

bool CChart::HitBar(const QPoint& at, long* series, long* point)
{
    const tavex::chart::ChartLayout& layout = Layout();
    // Goes from the last series down, so where bars overlap the later series wins. Bars are stored
    // series by series: with 3 points, series 1 point 2 is at 1 * 3 + 2 = 5. A miss leaves both
    // outputs untouched.
    for (long s = m_state.nSeries - 1; s >= 0; --s)
        for (long p = 0; p < m_state.nPoints; ++p)
            if (layout.bars[static_cast<size_t>(s * m_state.nPoints + p)].contains(at)) {
                *series = s;
                *point = p;
                return true;
            }
    return false;
}

void CChart::OnResize()
{
    // The layout is made at once for the new size, so a resize raises event
    // 3 exactly once (a repeated resize event of the same size makes none).
    Layout();
}

void CChart::OnMousePress(const QPoint& at, bool right)
{
    // The right button skips the toolbar, so a right click over a tool raises an ordinary click
    // event.
    const int position = right ? -1 : ToolPositionAt(at);
    if (position >= 0) {
        tavex::chart::ToolPosition& tool = m_state.tools[static_cast<size_t>(position)];
        // Separators, positions without a command and disabled commands swallow the press: neither
        // a command nor a click event follows.
        if (tool.style == ToolStyle_Separator || tool.command == 0)
            return;
        auto enabled = m_state.enabled.find(tool.command);
        // A command without an entry in the map counts as enabled.
        if (enabled != m_state.enabled.end() && !enabled->second)
            return;
        EventFields fields;
        fields.command = tool.command;
        fields.x = at.x();
        fields.y = at.y();
        fields.hit = Hit_ToolBar;
        // Copied before the event because tool refers to live state, and a handler may give this
        // position another command or style.
        const long command = tool.command;
        const long style = tool.style;
        fields = Raise(ChartEvent_Command, fields);
        if (!fields.handled && style == ToolStyle_Toggle) {
            // Left to the chart: it flips the toggle itself, a change of its own.
            m_state.checked[command] = !IsToolChecked(command);
            Changed();
            Raise(ChartEvent_Changed, {});
        }
        return;
    }
    EventFields fields;
    fields.x = at.x();
    fields.y = at.y();
    long s = -1, p = -1;
    const bool onBar = HitBar(at, &s, &p);
    if (onBar) {
        fields.series = s;
        fields.point = p;
        fields.value = m_state.Value(s, p);
    }
    // The first match decides: right button, bar, plot, nothing. A right click on a bar therefore
    // reports Hit_RightButton but still carries the bar's series, point and value.
    fields.hit = right ? Hit_RightButton : onBar ? Hit_Point : Layout().plot.contains(at) ? Hit_Plot : Hit_None;
    Raise(ChartEvent_Click, fields);
}

void CChart::OnDoubleClick(const QPoint& at)
{
    EventFields fields;
    fields.x = at.x();
    fields.y = at.y();
    Raise(ChartEvent_DoubleClick, fields);
}

void CChart::OnMouseMove(const QPoint& at, const QPoint& global)
{
    long s = -1, p = -1;
    if (!HitBar(at, &s, &p)) {
        // Leaving a bar hides its tip once; further moves over empty space find -1 here and do
        // nothing.
        if (m_tipSeries >= 0)
            HideTip();
        return;
    }
    // Moves within the same bar raise no new event while its tip has text. If a handler emptied
    // the text, the next move asks again.
    if (s == m_tipSeries && p == m_tipPoint && !m_lastTip.isEmpty())
        return;
    const QString label = m_state.texts[static_cast<size_t>(s * m_state.nPoints + p)];
    // A point without its own text shows its category's axis label, or nothing when the axis has
    // no label that far.
    const QString category = label.isEmpty() && p < static_cast<long>(m_state.axes[AXIS_X].labels.size())
                                 ? m_state.axes[AXIS_X].labels[static_cast<size_t>(p)]
                                 : label;
    const double value = m_state.Value(s, p);
    EventFields fields;
    fields.series = s;
    fields.point = p;
    fields.value = value;
    fields.x = at.x();
    fields.y = at.y();
    fields.text = FormatTip(m_state.tipMask, m_state.series[static_cast<size_t>(s)].legend, category,
                            m_state.FormatValue(m_state.series[static_cast<size_t>(s)].axis, value));
    fields = Raise(ChartEvent_Tip, fields);
    m_tipSeries = s;
    m_tipPoint = p;
    // Keeps the handler's text with its trailing breaks; only the copy shown below is trimmed.
    m_lastTip = fields.text;
    // The tip's lines as the mask ends them; a trailing line break shows no empty line.
    QString shown = m_lastTip;
    // With the default mask, a legend "S" and empty label and value give "S\n\n", which is shown
    // as "S".
    while (shown.endsWith(u'\n'))
        shown.chop(1);
    if (m_widget && !shown.isEmpty())
        QToolTip::showText(global, shown, m_widget.data());
}

void CChart::OnMouseLeave()
{
    HideTip();
}

STDMETHODIMP CChart::HideTip()
{
    // Qt has one tooltip for the whole application, so it is hidden only if this chart has a tip
    // text of its own.
    if (!m_lastTip.isEmpty() && QToolTip::isVisible())
        QToolTip::hideText();
    m_lastTip.clear();
    // With the bar forgotten, the next move over the same one raises the tip event again.
    m_tipSeries = -1;
    m_tipPoint = -1;
    return S_OK;
}

// ---- the widget ----

CChartWidget::CChartWidget(CChart* chart, QWidget* parent) : QWidget(parent), m_chart(chart)
{
    // Without tracking, Qt sends moves only while a button is held, and tips would not follow a
    // hovering pointer.
    setMouseTracking(true);
    // Qt no longer clears the background before a paint, so the chart's painting has to cover the
    // whole widget.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setObjectName(QStringLiteral("ChartFX"));
}

CChartWidget::~CChartWidget()
{
    // The chart and the widget can go in either order. Here the chart forgets the widget;
    // ChartGone clears m_chart when the chart goes first, which is why the handlers below test it.
    if (m_chart)
        m_chart->WidgetGone();
}

void CChartWidget::paintEvent(QPaintEvent*)
{
    if (!m_chart)
        return;
    QPainter painter(this);
    m_chart->Paint(painter, size(), m_chart->State().toolBar);
}

void CChartWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_chart)
        m_chart->OnResize();
}

void CChartWidget::mousePressEvent(QMouseEvent* event)
{
    // Any button other than the right one, the middle one included, is treated as a left press.
    if (m_chart)
        m_chart->OnMousePress(event->position().toPoint(), event->button() == Qt::RightButton);
}

void CChartWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (m_chart)
        m_chart->OnDoubleClick(event->position().toPoint());
}

void CChartWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (m_chart)
        m_chart->OnMouseMove(event->position().toPoint(), event->globalPosition().toPoint());
}

void CChartWidget::leaveEvent(QEvent*)
{
    if (m_chart)
        m_chart->OnMouseLeave();
}
