// IChartFX: data, series, axes and appearance as properties of the state;
// every setter checks its index or value first and changes nothing on
// E_INVALIDARG. No setter raises the change event (16).
#include <platform/chart/Chart_p.h>

#include <QPainter>

#include <algorithm>
#include <cmath>

using namespace tavex::chart;

namespace {

// COM treats a null BSTR as an empty string, so null is accepted here and the string setters need
// no check of their own.
QString FromBstr(BSTR b)
{
    return b ? CStringFromBSTR(b).qt() : QString();
}

// The caller receives a newly allocated string and has to free it. Writing to a null pointer is
// refused with E_POINTER before anything is allocated.
HRESULT ToBstr(const QString& text, BSTR* out)
{
    if (!out)
        return E_POINTER;
    *out = AllocSysString(CString(text));
    return S_OK;
}

// T is deduced from both arguments, so the value must have exactly the type the pointer points to.
// That is why CHART_SIMPLE casts its field to the property type before calling this.
template <class T> HRESULT Out(T* out, T value)
{
    if (!out)
        return E_POINTER;
    *out = value;
    return S_OK;
}

// VARIANT_TRUE is -1, not 1, so a C++ bool must not simply be cast. The setters go the other way
// by comparing with VARIANT_FALSE, which takes any nonzero value as true.
VARIANT_BOOL VBool(bool b)
{
    return b ? VARIANT_TRUE : VARIANT_FALSE;
}

// Relies on AXIS_Y being the lowest index and AXIS_X the highest. CAxisObject::A() indexes the
// axes without a check, so this test in get_Axis is what keeps it in range.
bool ValidAxis(long index)
{
    return index >= AXIS_Y && index <= AXIS_X;
}

// The element number is used directly as the index into the state's text array, so slot 0 cannot
// be reached through the colour and font properties.
bool ValidElement(long element)
{
    return element >= 1 && element <= 10;
}

// The axis object: a view of one axis of the chart, holding the chart.
class CAxisObject final : public IAxis
{
public:
    // The reference on the chart keeps m_chart valid for as long as a client holds the axis, even
    // after the client has released the chart itself. The destructor gives it back.
    CAxisObject(CChart* chart, long index) : m_chart(chart), m_index(index) { m_chart->AddRef(); }
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        if (riid == IID_IUnknown || riid == IID_IAxis) {
            *ppv = static_cast<IAxis*>(this);
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&m_refs)); }
    STDMETHODIMP_(ULONG) Release() override
    {
        // The count is kept in a local because m_refs no longer exists once the object has deleted
        // itself.
        const LONG n = InterlockedDecrement(&m_refs);
        if (n == 0)
            delete this;
        return static_cast<ULONG>(n);
    }

    STDMETHODIMP get_Title(BSTR* v) override { return ToBstr(A().title, v); }
    STDMETHODIMP put_Title(BSTR v) override { return Set(A().title, FromBstr(v)); }
    STDMETHODIMP get_Min(double* v) override { return Out(v, A().min); }
    // NaN and infinities are refused, but the value is not compared with Max, so a client can move
    // both ends of the range in either order.
    STDMETHODIMP put_Min(double v) override
    {
        if (!std::isfinite(v))
            return E_INVALIDARG;
        return Set(A().min, v);
    }
    STDMETHODIMP get_Max(double* v) override { return Out(v, A().max); }
    STDMETHODIMP put_Max(double v) override
    {
        if (!std::isfinite(v))
            return E_INVALIDARG;
        return Set(A().max, v);
    }
    STDMETHODIMP get_Step(double* v) override { return Out(v, A().step); }
    STDMETHODIMP put_Step(double v) override
    {
        if (!std::isfinite(v))
            return E_INVALIDARG;
        return Set(A().step, v);
    }
    STDMETHODIMP get_MinorStep(double* v) override { return Out(v, A().minorStep); }
    STDMETHODIMP put_MinorStep(double v) override { return Set(A().minorStep, v); }
    STDMETHODIMP get_AutoScale(VARIANT_BOOL* v) override { return Out(v, VBool(A().autoScale)); }
    STDMETHODIMP put_AutoScale(VARIANT_BOOL v) override { return Set(A().autoScale, v != VARIANT_FALSE); }
    STDMETHODIMP get_Decimals(short* v) override { return Out(v, A().decimals); }
    // Accepts 0 to 10 inclusive; -1 and 11 both give E_INVALIDARG and leave the old number in
    // place.
    STDMETHODIMP put_Decimals(short v) override
    {
        if (v < 0 || v > 10)
            return E_INVALIDARG;
        return Set(A().decimals, v);
    }
    STDMETHODIMP get_Gridlines(VARIANT_BOOL* v) override { return Out(v, VBool(A().gridlines)); }
    STDMETHODIMP put_Gridlines(VARIANT_BOOL v) override { return Set(A().gridlines, v != VARIANT_FALSE); }
    STDMETHODIMP get_GridWidth(short* v) override { return Out(v, A().gridWidth); }
    STDMETHODIMP put_GridWidth(short v) override
    {
        if (v < 1 || v > 10)
            return E_INVALIDARG;
        return Set(A().gridWidth, v);
    }
    STDMETHODIMP get_GridColor(COLORREF* v) override { return Out(v, A().gridColor); }
    // The top byte of the colour is dropped, so 0x01123456 is stored, and read back, as 0x123456.
    STDMETHODIMP put_GridColor(COLORREF v) override { return Set(A().gridColor, v & 0xFFFFFF); }
    STDMETHODIMP get_Interlaced(VARIANT_BOOL* v) override { return Out(v, VBool(A().interlaced)); }
    STDMETHODIMP put_Interlaced(VARIANT_BOOL v) override { return Set(A().interlaced, v != VARIANT_FALSE); }
    STDMETHODIMP get_AlternateColor(COLORREF* v) override { return Out(v, A().alternateColor); }
    STDMETHODIMP put_AlternateColor(COLORREF v) override { return Set(A().alternateColor, v & 0xFFFFFF); }
    STDMETHODIMP get_Style(long* v) override { return Out(v, A().style); }
    STDMETHODIMP put_Style(long v) override { return Set(A().style, v); }
    STDMETHODIMP get_LabelAngle(short* v) override { return Out(v, A().labelAngle); }
    STDMETHODIMP put_LabelAngle(short v) override
    {
        if (v != 0 && v != 90)
            return E_INVALIDARG;
        return Set(A().labelAngle, v);
    }
    STDMETHODIMP get_Staggered(VARIANT_BOOL* v) override { return Out(v, VBool(A().staggered)); }
    STDMETHODIMP put_Staggered(VARIANT_BOOL v) override { return Set(A().staggered, v != VARIANT_FALSE); }
    // Labels exist for the category axis alone. An index that is in range but beyond the stored
    // labels yields an empty string, not an error, so a client can read labels that were never
    // set.
    STDMETHODIMP get_Label(long index, BSTR* v) override
    {
        if (m_index != AXIS_X || index < 0 || index >= kMaxLabels)
            return E_INVALIDARG;
        const auto& labels = A().labels;
        return ToBstr(index < static_cast<long>(labels.size()) ? labels[static_cast<size_t>(index)] : QString(), v);
    }
    // The list grows on demand up to the index written, and the gap is filled with empty strings.
    // Writing index 4 into an empty list gives five entries, of which 0 to 3 are empty. The
    // kMaxLabels check bounds this growth.
    STDMETHODIMP put_Label(long index, BSTR v) override
    {
        if (m_index != AXIS_X || index < 0 || index >= kMaxLabels)
            return E_INVALIDARG;
        auto& labels = A().labels;
        if (index >= static_cast<long>(labels.size()))
            labels.resize(static_cast<size_t>(index) + 1);
        labels[static_cast<size_t>(index)] = FromBstr(v);
        m_chart->Changed();
        return S_OK;
    }
    // Answers from the chart's current layout, so the call may first recompute it and raise
    // ChartEvent_Layout. While the chart is painting, the pixel belongs to the picture being
    // painted, which may differ in size from the widget.
    STDMETHODIMP ValueToPixel(double value, long* pixel) override
    {
        if (!pixel)
            return E_POINTER;
        if (!std::isfinite(value))
            return E_INVALIDARG;
        const ChartLayout& layout = m_chart->Layout();
        *pixel = m_index == AXIS_X ? layout.CategoryPixel(m_chart->State(), value)
                                   : layout.ValuePixel(m_chart->State(), m_index, value);
        return S_OK;
    }
    // Rescales this one axis, whereas RecalcScale on the chart does all of them.
    STDMETHODIMP AdjustScale() override
    {
        m_chart->State().Rescale(m_index);
        m_chart->Changed();
        return S_OK;
    }

private:
    // Private, so that the object can be destroyed through Release alone and never lives on the
    // stack. Releasing the chart here may in turn destroy it.
    ~CAxisObject() { m_chart->Release(); }
    // Looked up in the chart's state on each call and never cached, so several objects for the
    // same axis see each other's changes.
    AxisState& A() { return m_chart->State().axes[static_cast<size_t>(m_index)]; }
    // Common tail of the setters: store, then mark the layout stale. Range checks have to come
    // before it, as it accepts whatever it is given. The second type parameter lets the argument
    // type differ from the field's, with the cast making the conversion explicit.
    template <class T, class U> HRESULT Set(T& field, U value)
    {
        field = static_cast<T>(value);
        m_chart->Changed();
        return S_OK;
    }

    // Starts at 1: the creator's reference is the one handed to the client, so get_Axis does not
    // call AddRef.
    LONG m_refs = 1;
    CChart* m_chart;
    long m_index;
};

// A view of one series' attributes, with the same lifetime rules as the axis object. It holds an
// index and no data, so it stays usable when OpenData replaces the values, and its index may lie
// beyond the present series count.
class CSeriesObject final : public ISeries
{
public:
    CSeriesObject(CChart* chart, long index) : m_chart(chart), m_index(index) { m_chart->AddRef(); }
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        if (riid == IID_IUnknown || riid == IID_ISeries) {
            *ppv = static_cast<ISeries*>(this);
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&m_refs)); }
    STDMETHODIMP_(ULONG) Release() override
    {
        const LONG n = InterlockedDecrement(&m_refs);
        if (n == 0)
            delete this;
        return static_cast<ULONG>(n);
    }
    STDMETHODIMP get_Legend(BSTR* v) override { return ToBstr(S().legend, v); }
    STDMETHODIMP put_Legend(BSTR v) override
    {
        S().legend = FromBstr(v);
        m_chart->Changed();
        return S_OK;
    }
    STDMETHODIMP get_Color(COLORREF* v) override { return Out(v, S().color); }
    STDMETHODIMP put_Color(COLORREF v) override
    {
        S().color = v & 0xFFFFFF;
        m_chart->Changed();
        return S_OK;
    }
    STDMETHODIMP get_YAxis(long* v) override { return Out(v, S().axis); }
    // A series can be measured against AXIS_Y or AXIS_Y2, never against the category axis. Moving
    // it changes the values that both the old and the new axis have to cover, hence the rescale of
    // all axes before the layout is marked stale.
    STDMETHODIMP put_YAxis(long v) override
    {
        if (v != AXIS_Y && v != AXIS_Y2)
            return E_INVALIDARG;
        S().axis = v;
        m_chart->State().RescaleAll();
        m_chart->Changed();
        return S_OK;
    }

private:
    ~CSeriesObject() { m_chart->Release(); }
    SeriesAttributes& S() { return m_chart->State().series[static_cast<size_t>(m_index)]; }

    LONG m_refs = 1;
    CChart* m_chart;
    long m_index;
};

} // namespace

CChart::CChart() = default;

// The widget is told first that its chart is going and is deleted after that, since it was
// constructed with a pointer to this object.
CChart::~CChart()
{
    if (m_widget) {
        m_widget->ChartGone();
        delete m_widget.data();
    }
}

STDMETHODIMP CChart::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    // The chart has two interface bases, and COM identifies an object by its IUnknown pointer.
    // IUnknown is therefore answered through IChartFX each time; mixing the two bases would make
    // one chart look like two objects. The static_casts adjust the pointer to the right base.
    if (riid == IID_IUnknown || riid == IID_IChartFX)
        *ppv = static_cast<IChartFX*>(this);
    else if (riid == IID_IControlWidget)
        *ppv = static_cast<IControlWidget*>(this);
    else {
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

STDMETHODIMP_(ULONG) CChart::AddRef()
{
    return static_cast<ULONG>(InterlockedIncrement(&m_refs));
}

STDMETHODIMP_(ULONG) CChart::Release()
{
    const LONG n = InterlockedDecrement(&m_refs);
    if (n == 0)
        delete this;
    return static_cast<ULONG>(n);
}

// A chart has at most one widget at a time: while it exists, a further call gives E_UNEXPECTED and
// leaves the caller's pointer untouched. Changed() follows because Size() may now answer with the
// widget's size in place of the default.
STDMETHODIMP CChart::CreateControlWidget(QWidget* parent, QWidget** widget)
{
    if (!widget)
        return E_POINTER;
    if (m_widget)
        return E_UNEXPECTED;
    m_widget = new CChartWidget(this, parent);
    *widget = m_widget.data();
    Changed();
    return S_OK;
}

// Guards the flat index series * nPoints + point used for values, texts and bars. With 4 points
// per series, series 2, point 1 is entry 9. Point 4 of series 1 would land on entry 8, which
// belongs to series 2, so both coordinates are checked and not just the sum.
bool CChart::ValidPoint(long s, long p) const
{
    return s >= 0 && p >= 0 && s < m_state.nSeries && p < m_state.nPoints;
}

// ---- data ----

STDMETHODIMP CChart::ClearData(long flags)
{
    // One bit outside the mask refuses the whole call, so nothing is cleared by a partly valid
    // combination.
    if (flags & ~0x787L)
        return E_INVALIDARG;
    // Counts and arrays are emptied together, so ValidPoint refuses all points until OpenData sets
    // new counts. Series attributes such as colour and axis stay.
    if (flags & ClearDataFlag_Values) {
        m_state.nSeries = 0;
        m_state.nPoints = 0;
        m_state.values.clear();
        m_state.texts.clear();
    }
    if (flags & ClearDataFlag_Labels) {
        m_state.axes[AXIS_X].labels.clear();
        // The point texts are blanked but keep their number, as they must stay parallel to the
        // values. If the values were cleared just above, there is nothing left to blank.
        std::fill(m_state.texts.begin(), m_state.texts.end(), QString());
    }
    if (flags & ClearDataFlag_Titles) {
        for (auto& title : m_state.titles)
            title.clear();
        for (auto& axis : m_state.axes)
            axis.title.clear();
    }
    if (flags & ClearDataFlag_Strings) {
        for (auto& series : m_state.series)
            series.legend.clear();
        m_state.legendTitle.clear();
    }
    if (flags & ClearDataFlag_ConstantLines)
        m_state.constantLines.clear();
    Changed();
    return S_OK;
}

// Resizes the table and keeps the values and texts that fit both the old and the new size; new
// cells are 0.0 with empty text. The axes are not rescaled here: the expected order is OpenData,
// put_ValueEx for the points, then CloseData.
STDMETHODIMP CChart::OpenData(long kind, long series, long points)
{
    if (kind != COD_Values)
        return E_INVALIDARG;
    // COD_Unknown keeps the present count, so a client can change one dimension without knowing
    // the other.
    const long ns = series == COD_Unknown ? m_state.nSeries : series;
    const long np = points == COD_Unknown ? m_state.nPoints : points;
    // The product is formed in long long because long may have 32 bits. Once it is known to be at
    // most 1000000, the plain ns * np below cannot overflow.
    if (ns < 0 || ns > kMaxSeries || np < 0 || np > kMaxPoints || static_cast<long long>(ns) * np > 1000000)
        return E_INVALIDARG;
    std::vector<double> values(static_cast<size_t>(ns * np), 0.0);
    std::vector<QString> texts(static_cast<size_t>(ns * np));
    // The row length changes with the point count, so cells are moved one by one. Going from 3 to
    // 4 points, series 1, point 2 moves from entry 5 to entry 6. The state's counts must keep
    // their old values until this loop ends, because the source indices are computed from them.
    for (long s = 0; s < std::min(ns, m_state.nSeries); ++s)
        for (long p = 0; p < std::min(np, m_state.nPoints); ++p) {
            values[static_cast<size_t>(s * np + p)] = m_state.Value(s, p);
            texts[static_cast<size_t>(s * np + p)] = m_state.texts[static_cast<size_t>(s * m_state.nPoints + p)];
        }
    m_state.values = std::move(values);
    m_state.texts = std::move(texts);
    m_state.nSeries = ns;
    m_state.nPoints = np;
    Changed();
    return S_OK;
}

// Ends a round of data entry by fitting the axes to the values now stored. The table itself is not
// touched, so values can still be written afterwards.
STDMETHODIMP CChart::CloseData(long kind)
{
    if (kind != COD_Values)
        return E_INVALIDARG;
    m_state.RescaleAll();
    Changed();
    return S_OK;
}

STDMETHODIMP CChart::get_NSeries(long* count)
{
    return Out(count, m_state.nSeries);
}

STDMETHODIMP CChart::get_NValues(long* count)
{
    return Out(count, m_state.nPoints);
}

STDMETHODIMP CChart::get_ValueEx(long series, long point, double* value)
{
    if (!value)
        return E_POINTER;
    if (!ValidPoint(series, point))
        return E_INVALIDARG;
    *value = m_state.Value(series, point);
    return S_OK;
}

// Stores the value without rescaling, so filling a large table does not recompute the axes for
// each point. CloseData or RecalcScale brings the scales up to date.
STDMETHODIMP CChart::put_ValueEx(long series, long point, double value)
{
    if (!ValidPoint(series, point) || std::isnan(value))
        return E_INVALIDARG;
    m_state.values[static_cast<size_t>(series * m_state.nPoints + point)] = value;
    Changed();
    return S_OK;
}

STDMETHODIMP CChart::get_PointText(long series, long point, VARIANT* text)
{
    if (!text)
        return E_POINTER;
    if (!ValidPoint(series, point))
        return E_INVALIDARG;
    // VariantInit overwrites without freeing, so the caller should pass a variant that holds
    // nothing. The caller then owns the string and frees it by clearing the variant.
    VariantInit(text);
    text->vt = VT_BSTR;
    text->bstrVal = AllocSysString(CString(m_state.texts[static_cast<size_t>(series * m_state.nPoints + point)]));
    return S_OK;
}

STDMETHODIMP CChart::put_PointText(long series, long point, VARIANT text)
{
    // The type is checked before the indices, and no conversion is tried: a number in the variant
    // gives DISP_E_TYPEMISMATCH even for a valid point.
    if (text.vt != VT_BSTR)
        return DISP_E_TYPEMISMATCH;
    if (!ValidPoint(series, point))
        return E_INVALIDARG;
    m_state.texts[static_cast<size_t>(series * m_state.nPoints + point)] = FromBstr(text.bstrVal);
    Changed();
    return S_OK;
}

STDMETHODIMP CChart::get_Series(long index, ISeries** series)
{
    if (!series)
        return E_POINTER;
    *series = nullptr;
    // The limit is kMaxSeries and not the present series count, so legends, colours and axes can
    // be set before OpenData has created the series.
    if (index < 0 || index >= kMaxSeries)
        return E_INVALIDARG;
    *series = new CSeriesObject(this, index);
    return S_OK;
}

// Creates a new object on each call, and the caller owns its single reference. Objects for the
// same axis share the chart's state. On a bad index the out pointer is null.
STDMETHODIMP CChart::get_Axis(long index, IAxis** axis)
{
    if (!axis)
        return E_POINTER;
    *axis = nullptr;
    if (!ValidAxis(index))
        return E_INVALIDARG;
    *axis = new CAxisObject(this, index);
    return S_OK;
}

STDMETHODIMP CChart::get_MarkerCenter(long series, long point, POINT* centre)
{
    if (!centre)
        return E_POINTER;
    if (!ValidPoint(series, point))
        return E_INVALIDARG;
    const QRect bar = Layout().bars[static_cast<size_t>(series * m_state.nPoints + point)];
    const QPoint c = bar.center();
    // QRect::center() rounds down from the inclusive right edge, while this takes half the width.
    // For a bar with left 0 and width 10, center() gives x = 4 and this gives 5. The vertical
    // position keeps the rounding of center().
    centre->x = bar.left() + bar.width() / 2;
    centre->y = c.y();
    return S_OK;
}

// ---- appearance ----

#define CHART_SIMPLE(Type, Name, field, convert_in, convert_out)                                                       \
    STDMETHODIMP CChart::get_##Name(Type* v)                                                                           \
    {                                                                                                                  \
        return Out(v, static_cast<Type>(convert_out(m_state.field)));                                                  \
    }                                                                                                                  \
    STDMETHODIMP CChart::put_##Name(Type v)                                                                            \
    {                                                                                                                  \
        m_state.field = convert_in(v);                                                                                 \
        Changed();                                                                                                     \
        return S_OK;                                                                                                   \
    }

namespace {
bool FromVBool(VARIANT_BOOL v)
{
    return v != VARIANT_FALSE;
}
// Identity conversion for CHART_SIMPLE fields that are stored as they come. The colour getters use
// it too, since Rgb has already masked the value on the way in.
template <class T> T Same(T v)
{
    return v;
}
COLORREF Rgb(COLORREF v)
{
    return v & 0xFFFFFF;
}
} // namespace

// Each line expands to a getter and a setter. These setters check no range and always return S_OK,
// so a property that has to refuse values needs written-out functions like those for Gallery and
// Volume. The converters stand above this line because the expansions call them.
CHART_SIMPLE(VARIANT_BOOL, Chart3D, threeD, FromVBool, VBool)
CHART_SIMPLE(VARIANT_BOOL, ShapeFlag, shapeFlag, FromVBool, VBool)
CHART_SIMPLE(short, Shape, shape, Same, Same)
CHART_SIMPLE(VARIANT_BOOL, PointLabels, pointLabels, FromVBool, VBool)
CHART_SIMPLE(VARIANT_BOOL, LegendBox, legendBox, FromVBool, VBool)
CHART_SIMPLE(long, LegendBoxDock, legendDock, Same, Same)
CHART_SIMPLE(COLORREF, InsideColor, insideColor, Rgb, Same)
CHART_SIMPLE(COLORREF, BackColor, backColor, Rgb, Same)
CHART_SIMPLE(long, Style, style, Same, Same)
CHART_SIMPLE(long, StyleEx, styleEx, Same, Same)
CHART_SIMPLE(VARIANT_BOOL, ToolBar, toolBar, FromVBool, VBool)
CHART_SIMPLE(COLORREF, ToolBackColor, toolBackColor, Rgb, Same)

STDMETHODIMP CChart::get_Gallery(long* v)
{
    return Out(v, m_state.gallery);
}

STDMETHODIMP CChart::put_Gallery(long v)
{
    if (v != Gallery_Bar && v != Gallery_HorizontalBar)
        return E_INVALIDARG;
    m_state.gallery = v;
    Changed();
    return S_OK;
}

STDMETHODIMP CChart::get_Stacked(long* v)
{
    return Out(v, m_state.stacked);
}

STDMETHODIMP CChart::put_Stacked(long v)
{
    // The two accepted modes are compared by name, so any other number is refused. The new mode
    // changes the extent the value axes must cover, hence the rescale, which put_Gallery does not
    // need.
    if (v != Stacked_No && v != Stacked_100)
        return E_INVALIDARG;
    m_state.stacked = v;
    m_state.RescaleAll();
    Changed();
    return S_OK;
}

STDMETHODIMP CChart::get_Volume(short* v)
{
    return Out(v, m_state.volume);
}

STDMETHODIMP CChart::put_Volume(short v)
{
    if (v < 1 || v > 100)
        return E_INVALIDARG;
    m_state.volume = v;
    Changed();
    return S_OK;
}

STDMETHODIMP CChart::get_Title(long index, BSTR* v)
{
    if (index < 0 || index > 2)
        return E_INVALIDARG;
    return ToBstr(m_state.titles[static_cast<size_t>(index)], v);
}

STDMETHODIMP CChart::put_Title(long index, BSTR v)
{
    if (index < 0 || index > 2)
        return E_INVALIDARG;
    m_state.titles[static_cast<size_t>(index)] = FromBstr(v);
    Changed();
    return S_OK;
}

STDMETHODIMP CChart::get_LegendBoxTitle(BSTR* v)
{
    return ToBstr(m_state.legendTitle, v);
}

STDMETHODIMP CChart::put_LegendBoxTitle(BSTR v)
{
    m_state.legendTitle = FromBstr(v);
    Changed();
    return S_OK;
}

STDMETHODIMP CChart::get_TextColor(long element, COLORREF* v)
{
    if (!ValidElement(element))
        return E_INVALIDARG;
    return Out(v, m_state.text[static_cast<size_t>(element)].color);
}

STDMETHODIMP CChart::put_TextColor(long element, COLORREF v)
{
    if (!ValidElement(element))
        return E_INVALIDARG;
    m_state.text[static_cast<size_t>(element)].color = v & 0xFFFFFF;
    Changed();
    return S_OK;
}

STDMETHODIMP CChart::get_TextFont(long element, ChartFont* font)
{
    if (!font)
        return E_POINTER;
    if (!ValidElement(element))
        return E_INVALIDARG;
    *font = m_state.text[static_cast<size_t>(element)].font;
    return S_OK;
}

STDMETHODIMP CChart::put_TextFont(long element, const ChartFont* font)
{
    if (!font)
        return E_POINTER;
    // Written as a negated range so that NaN is refused too: both comparisons are false for it. A
    // size of 200 is still accepted, 0 is not.
    if (!ValidElement(element) || !(font->points > 0.0f && font->points <= 200.0f))
        return E_INVALIDARG;
    // The caller's font is const, so the terminator is set in a copy. It guarantees that a face
    // name filling all 32 characters still ends.
    ChartFont copy = *font;
    copy.face[31] = 0;
    m_state.text[static_cast<size_t>(element)].font = copy;
    Changed();
    return S_OK;
}

STDMETHODIMP CChart::AddConstantLine(double value, BSTR label, COLORREF color, long style, long attribute, long axis)
{
    // The list is capped: with 255 lines one more is accepted, with 256 the call fails. Lines
    // carry no handle and are removed together, by ClearConstantLines or by ClearData.
    if (!std::isfinite(value) || (axis != AXIS_Y && axis != AXIS_Y2) || m_state.constantLines.size() >= 256)
        return E_INVALIDARG;
    m_state.constantLines.push_back({value, FromBstr(label), color & 0xFFFFFF, style, attribute, axis});
    Changed();
    return S_OK;
}

STDMETHODIMP CChart::get_ConstantLineCount(long* count)
{
    return Out(count, static_cast<long>(m_state.constantLines.size()));
}

STDMETHODIMP CChart::ClearConstantLines()
{
    m_state.constantLines.clear();
    Changed();
    return S_OK;
}

STDMETHODIMP CChart::RecalcScale()
{
    m_state.RescaleAll();
    Changed();
    return S_OK;
}

// Marks the layout stale even though no property changed, so the next use of the layout recomputes
// it and raises ChartEvent_Layout again.
STDMETHODIMP CChart::Refresh()
{
    Changed();
    return S_OK;
}

STDMETHODIMP CChart::get_TipMask(BSTR* v)
{
    return ToBstr(m_state.tipMask, v);
}

// Neither the layout nor the painted picture is refreshed for a new mask, so Changed() is not
// called.
STDMETHODIMP CChart::put_TipMask(BSTR v)
{
    m_state.tipMask = FromBstr(v);
    return S_OK;
}

// ---- toolbar ----

namespace {
bool ValidPosition(long position)
{
    return position >= 0 && position < ToolBar_Positions;
}
bool BuiltInCommand(long command)
{
    return command == 29469 || command == 29470 || command == 29516;
}
} // namespace

STDMETHODIMP CChart::get_ToolCommand(long position, long* v)
{
    if (!ValidPosition(position))
        return E_INVALIDARG;
    return Out(v, m_state.tools[static_cast<size_t>(position)].command);
}

STDMETHODIMP CChart::put_ToolCommand(long position, long v)
{
    if (!ValidPosition(position))
        return E_INVALIDARG;
    auto& tool = m_state.tools[static_cast<size_t>(position)];
    // The hidden flag is set anew with each command, so giving a hidden position another command
    // makes it visible again.
    tool.command = v;
    // The built-in commands are left out: their positions are hidden.
    tool.hidden = BuiltInCommand(v);
    Changed();
    return S_OK;
}

STDMETHODIMP CChart::get_ToolStyle(long position, long* v)
{
    if (!ValidPosition(position))
        return E_INVALIDARG;
    return Out(v, m_state.tools[static_cast<size_t>(position)].style);
}

STDMETHODIMP CChart::put_ToolStyle(long position, long v)
{
    if (!ValidPosition(position) || v < ToolStyle_Button || v > ToolStyle_Toggle)
        return E_INVALIDARG;
    m_state.tools[static_cast<size_t>(position)].style = v;
    Changed();
    return S_OK;
}

STDMETHODIMP CChart::get_ToolPicture(long position, long* v)
{
    if (!ValidPosition(position))
        return E_INVALIDARG;
    return Out(v, m_state.tools[static_cast<size_t>(position)].picture);
}

STDMETHODIMP CChart::put_ToolPicture(long position, long v)
{
    // -1 is the lowest value accepted, and the upper bound is the present size of the image list.
    // With 3 images, -1 to 2 pass; the images therefore have to be added before the positions
    // refer to them.
    if (!ValidPosition(position) || v < -1 || v >= m_state.images.GetImageCount())
        return E_INVALIDARG;
    m_state.tools[static_cast<size_t>(position)].picture = v;
    Changed();
    return S_OK;
}

STDMETHODIMP CChart::get_ToolText(long position, BSTR* v)
{
    if (!ValidPosition(position))
        return E_INVALIDARG;
    return ToBstr(m_state.tools[static_cast<size_t>(position)].text, v);
}

STDMETHODIMP CChart::put_ToolText(long position, BSTR v)
{
    if (!ValidPosition(position))
        return E_INVALIDARG;
    m_state.tools[static_cast<size_t>(position)].text = FromBstr(v);
    // Repaints without marking the layout stale, so a new text moves nothing and raises no
    // ChartEvent_Layout.
    if (m_widget)
        m_widget->update();
    return S_OK;
}

STDMETHODIMP CChart::put_ToolSubCommand(long position, long index, long)
{
    if (!ValidPosition(position) || index < 0 || index > 31)
        return E_INVALIDARG;
    return S_OK;
}

// Checked and enabled states are kept by command, not by position, so positions with the same
// command share them. A command that was never set counts as unchecked, and find() keeps the query
// from adding an entry.
bool CChart::IsToolChecked(long command) const
{
    auto it = m_state.checked.find(command);
    return it != m_state.checked.end() && it->second;
}

STDMETHODIMP CChart::get_ToolChecked(long command, VARIANT_BOOL* v)
{
    return Out(v, VBool(IsToolChecked(command)));
}

STDMETHODIMP CChart::put_ToolChecked(long command, VARIANT_BOOL v)
{
    m_state.checked[command] = v != VARIANT_FALSE;
    Changed();
    return S_OK;
}

STDMETHODIMP CChart::get_ToolEnabled(long command, VARIANT_BOOL* v)
{
    auto it = m_state.enabled.find(command);
    // The default is the opposite of the checked state: a command without an entry is enabled, so
    // clients need to name just the ones they want disabled.
    return Out(v, VBool(it == m_state.enabled.end() || it->second));
}

STDMETHODIMP CChart::put_ToolEnabled(long command, VARIANT_BOOL v)
{
    m_state.enabled[command] = v != VARIANT_FALSE;
    Changed();
    return S_OK;
}

// Hands out a pointer to the chart's own list. No reference is added and the chart remains the
// owner, so the pointer must not outlive the chart. Images added through it do not mark the layout
// stale.
STDMETHODIMP CChart::get_ToolImageList(CImageList** list)
{
    return Out(list, &m_state.images);
}

// ---- events ----

STDMETHODIMP CChart::Advise(IChartEvents* sink, DWORD* cookie)
{
    if (!sink || !cookie)
        return E_POINTER;
    *cookie = m_nextCookie++;
    m_sinks[*cookie] = sink;
    return S_OK;
}

// A cookie that is unknown or already removed gives E_INVALIDARG, so a second Unadvise with the
// same cookie fails without other effect.
STDMETHODIMP CChart::Unadvise(DWORD cookie)
{
    return m_sinks.erase(cookie) ? S_OK : E_INVALIDARG;
}

// ---- layout ----

QSize CChart::Size() const
{
    if (m_widget && !m_widget->size().isEmpty())
        return m_widget->size();
    return QSize(800, 600);
}

// Sets a flag and schedules a repaint but computes nothing, so a run of setters costs one layout
// computation, at the next call of Layout().
void CChart::Changed()
{
    m_layoutDirty = true;
    if (m_widget)
        m_widget->update();
}

const ChartLayout& CChart::Layout()
{
    // During painting the layout in use wins, even if a handler has just changed the state. Pixels
    // asked for by that handler then match the picture being drawn, and no recomputation starts in
    // the middle of it.
    if (m_paintLayout)
        return *m_paintLayout;
    const QSize size = Size();
    // The size is compared as well as the flag, because resizing the widget does not pass through
    // Changed().
    if (m_layoutDirty || size != m_layoutSize) {
        m_layout = ComputeLayout(m_state, size, m_state.toolBar);
        m_layoutSize = size;
        // Cleared before the event is raised. A handler that asks for pixel positions then gets
        // the finished layout instead of entering this branch again without end, and a handler
        // that changes the chart sets the flag anew for the next call.
        m_layoutDirty = false;
        Raise(ChartEvent_Layout, {});
    }
    return m_layout;
}

// Draws at any size, for the screen or for an export. A different size or toolbar setting gets a
// layout of its own: painting at 1600x1200 for an 800x600 widget leaves the stored layout alone
// and raises no ChartEvent_Layout. The layout is held by value, so handlers that change the chart
// cannot alter it during the drawing.
void CChart::Paint(QPainter& painter, const QSize& size, bool withToolBar)
{
    // The screen's own size uses the layout that the conversions answer from.
    const ChartLayout layout =
        size == Size() && withToolBar == m_state.toolBar ? Layout() : ComputeLayout(m_state, size, withToolBar);
    // While an export paints, the conversions of the point-paint handlers
    // answer from the export's layout.
    const ChartLayout* before = m_paintLayout;
    m_paintLayout = &layout;
    PaintChart(painter, m_state, layout, [this](QPainter& p, long s, long pt) {
        EventFields fields;
        fields.series = s;
        fields.point = pt;
        fields.painter = &p;
        // Saving and restoring around the event keeps a handler's pen, brush, clip or transform
        // from affecting what is drawn after this point.
        p.save();
        Raise(ChartEvent_PointPaint, fields);
        p.restore();
    });
    // Puts back the previous pointer, not null, so that a paint started from within a handler
    // leaves the outer one with its own layout. It also has to happen before the local layout goes
    // out of scope.
    m_paintLayout = before;
}
