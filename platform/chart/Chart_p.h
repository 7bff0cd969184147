// The chart control inside: its state (data, series, axes, texts, toolbar),
// the layout computed from it for a size, the painting, the widget, and the
// COM object that answers IChartFX. Private to platform/chart and its tests.
#pragma once

#include <platform/chart/ChartFX.h>
#include <platform/win/ui/ControlHost.h>
#include <platform/win/ui/GdiObjects.h>

#include <QColor>
#include <QFont>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

#include <array>
#include <functional>
#include <map>
#include <vector>

class QPainter;
class CChart;

namespace tavex::chart {

constexpr int kMaxSeries = 256;
constexpr int kMaxLabels = 4096;
constexpr int kMaxPoints = 100000;

QColor ToQColor(COLORREF color);
COLORREF FromQColor(const QColor& color);

struct SeriesAttributes {
    QString legend;
    COLORREF color = 0;
    long axis = AXIS_Y;
};

struct AxisState {
    QString title;
    double min = 0.0;
    double max = 1.0;
    double step = 0.2;
    double minorStep = 0.0;
    bool autoScale = true;
    short decimals = 0;
    bool gridlines = false;
    short gridWidth = 1;
    COLORREF gridColor = 0xC0C0C0;
    bool interlaced = false;
    COLORREF alternateColor = 0xE0E0E0;
    long style = 0;
    short labelAngle = 0;
    bool staggered = false;
    std::vector<QString> labels; // category axis only
};

struct ConstantLine {
    double value;
    QString label;
    COLORREF color;
    long style;
    long attribute;
    long axis;
};

struct ToolPosition {
    long command = 0;
    long style = ToolStyle_Button;
    long picture = -1;
    QString text;
    bool hidden = false;
};

struct TextElement {
    ChartFont font;
    COLORREF color = 0;
};

struct ChartState {
    long nSeries = 0;
    long nPoints = 0;
    std::vector<double> values; // nSeries x nPoints, series major
    std::vector<QString> texts; // per-point label texts
    std::vector<SeriesAttributes> series = std::vector<SeriesAttributes>(kMaxSeries);
    std::array<AxisState, 3> axes;
    long gallery = Gallery_Bar;
    long stacked = Stacked_No;
    bool threeD = false;
    short shape = Shape_Box;
    bool shapeFlag = true;
    short volume = 60;
    bool pointLabels = false;
    std::array<QString, 3> titles;
    bool legendBox = false;
    QString legendTitle;
    long legendDock = 0;
    COLORREF insideColor = 0xFFFFFF;
    COLORREF backColor = 0xF0F0F0;
    long style = 0;
    long styleEx = 0;
    std::array<TextElement, 11> text; // 1 to 10 used
    std::vector<ConstantLine> constantLines;
    QString tipMask = QStringLiteral("%s\n%L\n%v");
    bool toolBar = false;
    COLORREF toolBackColor = 0xE0E0E0;
    std::array<ToolPosition, ToolBar_Positions> tools;
    std::map<long, bool> checked;
    std::map<long, bool> enabled;
    CImageList images;

    ChartState();
    double Value(long s, long p) const { return values[static_cast<size_t>(s * nPoints + p)]; }
    bool Horizontal() const { return gallery == Gallery_HorizontalBar; }
    bool UsesSecondary() const;
    QFont Font(long element) const;
    QColor TextColor(long element) const { return ToQColor(text[static_cast<size_t>(element)].color); }
    // The value axis' scale from the data when it scales itself.
    void Rescale(long axis);
    void RescaleAll();
    // Text of a value on an axis, with its decimals.
    QString FormatValue(long axis, double value) const;
};

// Where everything goes for one size.
struct ChartLayout {
    QRect bounds;
    QRect toolBar;
    std::array<QRect, ToolBar_Positions> toolButtons; // empty when hidden
    QRect plot;
    QRect legend;
    std::vector<QRect> swatches;
    std::vector<QRect> bars; // nSeries x nPoints, the front face
    int depth = 0;           // 3D offset
    // Value-to-pixel on a value axis (y for vertical bars, x for horizontal).
    int ValuePixel(const ChartState& state, long axis, double value) const;
    // Centre pixel of category c (from 1) along the category axis.
    int CategoryPixel(const ChartState& state, double category) const;
};

// The values an axis labels and grids: min, min + step, ... up to max.
std::vector<double> AxisTicks(const ChartState& state, long axis);
ChartLayout ComputeLayout(const ChartState& state, const QSize& size, bool withToolBar);
// Draws the chart; bars raise the point-paint event through the callback.
using PointPaintHook = std::function<void(QPainter&, long series, long point)>;
void PaintChart(QPainter& painter, const ChartState& state, const ChartLayout& layout, const PointPaintHook& hook);
// Our toolbar pictures at 7, 8, 10, 15, 22 and 64.
void FillDefaultImages(CImageList& images);

} // namespace tavex::chart

class CChartWidget : public QWidget
{
public:
    CChartWidget(CChart* chart, QWidget* parent);
    ~CChartWidget() override;
    void ChartGone() { m_chart = nullptr; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    CChart* m_chart;
};

class CChart final : public IChartFX, public IControlWidget
{
public:
    CChart();
    CChart(const CChart&) = delete;
    CChart& operator=(const CChart&) = delete;

    // IUnknown
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;
    // IControlWidget
    STDMETHODIMP CreateControlWidget(QWidget* parent, QWidget** widget) override;

    // IChartFX
    STDMETHODIMP ClearData(long flags) override;
    STDMETHODIMP OpenData(long kind, long series, long points) override;
    STDMETHODIMP CloseData(long kind) override;
    STDMETHODIMP get_NSeries(long* count) override;
    STDMETHODIMP get_NValues(long* count) override;
    STDMETHODIMP get_ValueEx(long series, long point, double* value) override;
    STDMETHODIMP put_ValueEx(long series, long point, double value) override;
    STDMETHODIMP get_PointText(long series, long point, VARIANT* text) override;
    STDMETHODIMP put_PointText(long series, long point, VARIANT text) override;
    STDMETHODIMP get_Series(long index, ISeries** series) override;
    STDMETHODIMP get_Axis(long index, IAxis** axis) override;
    STDMETHODIMP get_MarkerCenter(long series, long point, POINT* centre) override;
    STDMETHODIMP get_Gallery(long* v) override;
    STDMETHODIMP put_Gallery(long v) override;
    STDMETHODIMP get_Stacked(long* v) override;
    STDMETHODIMP put_Stacked(long v) override;
    STDMETHODIMP get_Chart3D(VARIANT_BOOL* v) override;
    STDMETHODIMP put_Chart3D(VARIANT_BOOL v) override;
    STDMETHODIMP get_Shape(short* v) override;
    STDMETHODIMP put_Shape(short v) override;
    STDMETHODIMP get_ShapeFlag(VARIANT_BOOL* v) override;
    STDMETHODIMP put_ShapeFlag(VARIANT_BOOL v) override;
    STDMETHODIMP get_Volume(short* v) override;
    STDMETHODIMP put_Volume(short v) override;
    STDMETHODIMP get_PointLabels(VARIANT_BOOL* v) override;
    STDMETHODIMP put_PointLabels(VARIANT_BOOL v) override;
    STDMETHODIMP get_Title(long index, BSTR* v) override;
    STDMETHODIMP put_Title(long index, BSTR v) override;
    STDMETHODIMP get_LegendBox(VARIANT_BOOL* v) override;
    STDMETHODIMP put_LegendBox(VARIANT_BOOL v) override;
    STDMETHODIMP get_LegendBoxTitle(BSTR* v) override;
    STDMETHODIMP put_LegendBoxTitle(BSTR v) override;
    STDMETHODIMP get_LegendBoxDock(long* v) override;
    STDMETHODIMP put_LegendBoxDock(long v) override;
    STDMETHODIMP get_InsideColor(COLORREF* v) override;
    STDMETHODIMP put_InsideColor(COLORREF v) override;
    STDMETHODIMP get_BackColor(COLORREF* v) override;
    STDMETHODIMP put_BackColor(COLORREF v) override;
    STDMETHODIMP get_Style(long* v) override;
    STDMETHODIMP put_Style(long v) override;
    STDMETHODIMP get_StyleEx(long* v) override;
    STDMETHODIMP put_StyleEx(long v) override;
    STDMETHODIMP get_TextColor(long element, COLORREF* v) override;
    STDMETHODIMP put_TextColor(long element, COLORREF v) override;
    STDMETHODIMP get_TextFont(long element, ChartFont* font) override;
    STDMETHODIMP put_TextFont(long element, const ChartFont* font) override;
    STDMETHODIMP AddConstantLine(double value, BSTR label, COLORREF color, long style, long attribute,
                                 long axis) override;
    STDMETHODIMP get_ConstantLineCount(long* count) override;
    STDMETHODIMP ClearConstantLines() override;
    STDMETHODIMP RecalcScale() override;
    STDMETHODIMP Refresh() override;
    STDMETHODIMP get_TipMask(BSTR* v) override;
    STDMETHODIMP put_TipMask(BSTR v) override;
    STDMETHODIMP HideTip() override;
    STDMETHODIMP get_ToolBar(VARIANT_BOOL* v) override;
    STDMETHODIMP put_ToolBar(VARIANT_BOOL v) override;
    STDMETHODIMP get_ToolBackColor(COLORREF* v) override;
    STDMETHODIMP put_ToolBackColor(COLORREF v) override;
    STDMETHODIMP get_ToolCommand(long position, long* v) override;
    STDMETHODIMP put_ToolCommand(long position, long v) override;
    STDMETHODIMP get_ToolStyle(long position, long* v) override;
    STDMETHODIMP put_ToolStyle(long position, long v) override;
    STDMETHODIMP get_ToolPicture(long position, long* v) override;
    STDMETHODIMP put_ToolPicture(long position, long v) override;
    STDMETHODIMP get_ToolText(long position, BSTR* v) override;
    STDMETHODIMP put_ToolText(long position, BSTR v) override;
    STDMETHODIMP put_ToolSubCommand(long position, long index, long command) override;
    STDMETHODIMP get_ToolChecked(long command, VARIANT_BOOL* v) override;
    STDMETHODIMP put_ToolChecked(long command, VARIANT_BOOL v) override;
    STDMETHODIMP get_ToolEnabled(long command, VARIANT_BOOL* v) override;
    STDMETHODIMP put_ToolEnabled(long command, VARIANT_BOOL v) override;
    STDMETHODIMP get_ToolImageList(CImageList** list) override;
    STDMETHODIMP Export(long format, BSTR path) override;
    STDMETHODIMP Advise(IChartEvents* sink, DWORD* cookie) override;
    STDMETHODIMP Unadvise(DWORD cookie) override;

    // ---- for the axis and series objects, the widget and the tests ----
    tavex::chart::ChartState& State() { return m_state; }
    const tavex::chart::ChartState& State() const { return m_state; }
    // The layout of the control's current size (800 x 600 without a widget).
    const tavex::chart::ChartLayout& Layout();
    QSize Size() const;
    CChartWidget* Widget() const { return m_widget.data(); }
    void WidgetGone() { m_widget = nullptr; }
    // Something shown changed: the layout is made again at the next use.
    void Changed();
    // Draws at a size as the screen does (the toolbar only when asked).
    void Paint(QPainter& painter, const QSize& size, bool withToolBar);
    // Raises an event to every sink; the arguments object is filled by fill.
    struct EventFields {
        long series = -1;
        long point = -1;
        long command = -1;
        long hit = -1;
        long x = -1;
        long y = -1;
        double value = 0.0;
        QPainter* painter = nullptr;
        QString text;
        bool handled = false;
    };
    EventFields Raise(long eventId, EventFields fields);
    // Widget input, in the control's pixels.
    void OnResize();
    void OnMousePress(const QPoint& at, bool right);
    void OnDoubleClick(const QPoint& at);
    void OnMouseMove(const QPoint& at, const QPoint& global);
    void OnMouseLeave();
    // The bar under a pixel: series and point, or false.
    bool HitBar(const QPoint& at, long* series, long* point);
    // The tip shown last (empty when none).
    const QString& LastTip() const { return m_lastTip; }
    bool IsToolChecked(long command) const;

private:
    ~CChart();
    bool ValidPoint(long s, long p) const;
    int ToolPositionAt(const QPoint& at);

    LONG m_refs = 1;
    tavex::chart::ChartState m_state;
    tavex::chart::ChartLayout m_layout;
    QSize m_layoutSize;
    bool m_layoutDirty = true;
    const tavex::chart::ChartLayout* m_paintLayout = nullptr;
    QPointer<CChartWidget> m_widget;
    std::map<DWORD, CComPtr<IChartEvents>> m_sinks;
    DWORD m_nextCookie = 1;
    QString m_lastTip;
    long m_tipSeries = -1;
    long m_tipPoint = -1;
    int m_raising = 0;
};
