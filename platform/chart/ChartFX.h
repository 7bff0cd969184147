// The chart control's automation interface in the shape that the Reporter's
// graph windows drive: IChartFX with its axes (IAxis), series (ISeries),
// events (IChartEvents with an argument object) and the wrapper methods that
// raise _com_error on a failed call or a null object, as the compiler's import
// wrappers do (GetGallery / PutGallery beside the raw get_Gallery /
// put_Gallery). Our own choices, where the Reporter asks nothing: 3D adds
// darker top and side faces; shapes 33 and -33 are shaded cylinders and
// cones; automatic scales take nice numbers; hit value 0x200000 is the right
// button; an index or value beyond what exists or was opened answers
// E_INVALIDARG and changes nothing; the built-in commands 29469, 29470, 29516
// and their sub-commands are left out and their toolbar positions hidden;
// put_LegendBoxDock and the axis' minor step are kept and have no effect.
// Tests: tests/ChartPixelTest.cpp, ChartDataTest.cpp, ChartEventTest.cpp,
// ChartExportTest.cpp.
#pragma once

#include <platform/com/BstrT.h>
#include <platform/com/ComError.h>
#include <platform/com/Variant.h>

class QPainter;
class CImageList;

// {E9DF30CA-4B30-4235-BF0C-7150F646606C}: the chart control's class.
DEFINE_GUID(CLSID_ChartFX, 0xE9DF30CA, 0x4B30, 0x4235, 0xBF, 0x0C, 0x71, 0x50, 0xF6, 0x46, 0x60, 0x6C);

// ClearData flags.
enum ClearDataFlag : long {
    ClearDataFlag_Values = 0x1,
    ClearDataFlag_XValues = 0x2,
    ClearDataFlag_IniValues = 0x4,
    ClearDataFlag_Data = 0x7,
    ClearDataFlag_Labels = 0x80,   // category labels and per-point texts
    ClearDataFlag_Titles = 0x100,  // titles 0-2 and the three axis titles
    ClearDataFlag_Strings = 0x200, // series legend texts and the legend box title
    ClearDataFlag_ConstantLines = 0x400,
};
// OpenData / CloseData kinds.
constexpr long COD_Values = 1;
constexpr long COD_Unknown = -1; // OpenData: keep that count

// Galleries, stacking, shapes.
constexpr long Gallery_Bar = 2; // vertical bars
constexpr long Gallery_HorizontalBar = 20;
constexpr long Stacked_No = 0;
constexpr long Stacked_100 = 2;
constexpr short Shape_Box = 0;
constexpr short Shape_Cylinder = 33;
constexpr short Shape_Cone = -33;

// Axes.
constexpr long AXIS_Y = 0;
constexpr long AXIS_Y2 = 1;
constexpr long AXIS_X = 2;
constexpr long AxisStyle_HideLabels = 0x1;

// Text elements of TextFont / TextColor.
enum ChartTextElement : long {
    Text_Titles = 1,
    Text_XTitle = 2,
    Text_XLabels = 3,
    Text_YTitle = 4,
    Text_YLabels = 5,
    Text_Y2Title = 6,
    Text_Y2Labels = 7,
    Text_LegendTitle = 8,
    Text_LegendItems = 9,
    Text_PointLabels = 10,
};

// Toolbar position styles.
constexpr long ToolStyle_Button = 0;
constexpr long ToolStyle_Separator = 1;
constexpr long ToolStyle_Toggle = 2;
constexpr int ToolBar_Positions = 10;

// Export formats.
constexpr long Export_Bitmap = 4;
constexpr long Export_Metafile = 5;

// Events, by number.
enum ChartEvent : long {
    ChartEvent_Layout = 3,
    ChartEvent_PointPaint = 7,
    ChartEvent_Click = 10,
    ChartEvent_DoubleClick = 12,
    ChartEvent_Command = 15,
    ChartEvent_Changed = 16,
    ChartEvent_Tip = 17,
};
// Hit values of the click event.
constexpr long Hit_None = 0;
constexpr long Hit_Point = 1;
constexpr long Hit_Plot = 2;
constexpr long Hit_ToolBar = 3;
constexpr long Hit_RightButton = 0x200000;

// A font of a text element: what passes between LOGFONTW and the chart.
struct ChartFont {
    WCHAR face[32];
    float points;
    long weight;
    BOOL italic;
    BOOL underline;
    BOOL strikeOut;
    BYTE charSet;
};

// Raw method and raising wrappers of one property.
#define TAVEX_CFX_PROP(Type, Name)                                                                                     \
    STDMETHOD(get_##Name)(Type * value) PURE;                                                                          \
    STDMETHOD(put_##Name)(Type value) PURE;                                                                            \
    Type Get##Name()                                                                                                   \
    {                                                                                                                  \
        Type value{};                                                                                                  \
        TavexRaiseOnFailure(get_##Name(&value));                                                                       \
        return value;                                                                                                  \
    }                                                                                                                  \
    void Put##Name(Type value)                                                                                         \
    {                                                                                                                  \
        TavexRaiseOnFailure(put_##Name(value));                                                                        \
    }
// The same with an index.
#define TAVEX_CFX_IPROP(Type, Name)                                                                                    \
    STDMETHOD(get_##Name)(long index, Type* value) PURE;                                                               \
    STDMETHOD(put_##Name)(long index, Type value) PURE;                                                                \
    Type Get##Name(long index)                                                                                         \
    {                                                                                                                  \
        Type value{};                                                                                                  \
        TavexRaiseOnFailure(get_##Name(index, &value));                                                                \
        return value;                                                                                                  \
    }                                                                                                                  \
    void Put##Name(long index, Type value)                                                                             \
    {                                                                                                                  \
        TavexRaiseOnFailure(put_##Name(index, value));                                                                 \
    }
// Text properties: BSTR in, _bstr_t out.
#define TAVEX_CFX_SPROP(Name)                                                                                          \
    STDMETHOD(get_##Name)(BSTR * value) PURE;                                                                          \
    STDMETHOD(put_##Name)(BSTR value) PURE;                                                                            \
    _bstr_t Get##Name()                                                                                                \
    {                                                                                                                  \
        BSTR value = nullptr;                                                                                          \
        TavexRaiseOnFailure(get_##Name(&value));                                                                       \
        return _bstr_t(value, false);                                                                                  \
    }                                                                                                                  \
    void Put##Name(const _bstr_t& value)                                                                               \
    {                                                                                                                  \
        TavexRaiseOnFailure(put_##Name(value));                                                                        \
    }
#define TAVEX_CFX_ISPROP(Name)                                                                                         \
    STDMETHOD(get_##Name)(long index, BSTR* value) PURE;                                                               \
    STDMETHOD(put_##Name)(long index, BSTR value) PURE;                                                                \
    _bstr_t Get##Name(long index)                                                                                      \
    {                                                                                                                  \
        BSTR value = nullptr;                                                                                          \
        TavexRaiseOnFailure(get_##Name(index, &value));                                                                \
        return _bstr_t(value, false);                                                                                  \
    }                                                                                                                  \
    void Put##Name(long index, const _bstr_t& value)                                                                   \
    {                                                                                                                  \
        TavexRaiseOnFailure(put_##Name(index, value));                                                                 \
    }

struct IAxis : IUnknown {
    TAVEX_CFX_SPROP(Title)
    TAVEX_CFX_PROP(double, Min)
    TAVEX_CFX_PROP(double, Max)
    TAVEX_CFX_PROP(double, Step)
    TAVEX_CFX_PROP(double, MinorStep) // kept, no effect
    TAVEX_CFX_PROP(VARIANT_BOOL, AutoScale)
    TAVEX_CFX_PROP(short, Decimals)
    TAVEX_CFX_PROP(VARIANT_BOOL, Gridlines)
    TAVEX_CFX_PROP(short, GridWidth)
    TAVEX_CFX_PROP(COLORREF, GridColor)
    TAVEX_CFX_PROP(VARIANT_BOOL, Interlaced)
    TAVEX_CFX_PROP(COLORREF, AlternateColor)
    TAVEX_CFX_PROP(long, Style)
    TAVEX_CFX_PROP(short, LabelAngle)
    TAVEX_CFX_PROP(VARIANT_BOOL, Staggered)
    // Category labels by index (0 up to 4095); the value axes have none.
    TAVEX_CFX_ISPROP(Label)
    // The pixel of a value (a category axis counts its categories from 1,
    // at their centres): y for vertical value axes, x for horizontal ones.
    STDMETHOD(ValueToPixel)(double value, long* pixel) PURE;
    // Takes the scale from the data now when automatic scaling is on.
    STDMETHOD(AdjustScale)() PURE;
    long ValueToPixel(double value)
    {
        long pixel = 0;
        TavexRaiseOnFailure(ValueToPixel(value, &pixel));
        return pixel;
    }
    void AdjustScaleNow() { TavexRaiseOnFailure(AdjustScale()); }
};
DEFINE_GUID(IID_IAxis, 0x3a0f4b10, 0x52d1, 0x4f7e, 0x8a, 0x61, 0x0c, 0x2e, 0x7d, 0x15, 0x90, 0x01);
TAVEX_BIND_IID(IAxis, IID_IAxis)
TAVEX_COM_SMARTPTR_TYPEDEF(IAxis);

struct ISeries : IUnknown {
    TAVEX_CFX_SPROP(Legend)
    TAVEX_CFX_PROP(COLORREF, Color)
    TAVEX_CFX_PROP(long, YAxis) // AXIS_Y or AXIS_Y2
};
DEFINE_GUID(IID_ISeries, 0x3a0f4b10, 0x52d1, 0x4f7e, 0x8a, 0x61, 0x0c, 0x2e, 0x7d, 0x15, 0x90, 0x02);
TAVEX_BIND_IID(ISeries, IID_ISeries)
TAVEX_COM_SMARTPTR_TYPEDEF(ISeries);

// What an event carries; fields that do not apply to the event are -1 or
// empty.
struct IChartEventArgs : IUnknown {
    STDMETHOD(get_Series)(long* series) PURE;
    STDMETHOD(get_Point)(long* point) PURE;
    STDMETHOD(get_Command)(long* command) PURE;
    STDMETHOD(get_HitType)(long* hit) PURE;
    STDMETHOD(get_X)(long* x) PURE;
    STDMETHOD(get_Y)(long* y) PURE;
    STDMETHOD(get_Value)(double* value) PURE;
    // The painter of event 7, valid during the handler; null otherwise.
    STDMETHOD(get_Painter)(QPainter** painter) PURE;
    // Event 17: the tip's text; a handler may change it.
    STDMETHOD(get_Text)(BSTR* text) PURE;
    STDMETHOD(put_Text)(BSTR text) PURE;
    // Event 15: set when the handler has taken the command.
    STDMETHOD(get_Handled)(VARIANT_BOOL* handled) PURE;
    STDMETHOD(put_Handled)(VARIANT_BOOL handled) PURE;
};
DEFINE_GUID(IID_IChartEventArgs, 0x3a0f4b10, 0x52d1, 0x4f7e, 0x8a, 0x61, 0x0c, 0x2e, 0x7d, 0x15, 0x90, 0x03);
TAVEX_BIND_IID(IChartEventArgs, IID_IChartEventArgs)

struct IChartEvents : IUnknown {
    STDMETHOD(OnChartEvent)(long eventId, IChartEventArgs* args) PURE;
};
DEFINE_GUID(IID_IChartEvents, 0x3a0f4b10, 0x52d1, 0x4f7e, 0x8a, 0x61, 0x0c, 0x2e, 0x7d, 0x15, 0x90, 0x04);
TAVEX_BIND_IID(IChartEvents, IID_IChartEvents)

struct IChartFX : IUnknown {
    // ---- data ----
    STDMETHOD(ClearData)(long flags) PURE;
    // Sets the series and point counts (COD_Unknown keeps one); values kept
    // where both counts still reach them, the rest 0.
    STDMETHOD(OpenData)(long kind, long series, long points) PURE;
    // Ends the writing; an automatic scale follows the data.
    STDMETHOD(CloseData)(long kind) PURE;
    STDMETHOD(get_NSeries)(long* count) PURE;
    STDMETHOD(get_NValues)(long* count) PURE;
    STDMETHOD(get_ValueEx)(long series, long point, double* value) PURE;
    STDMETHOD(put_ValueEx)(long series, long point, double value) PURE;
    // The per-point label text: a VT_BSTR (anything else DISP_E_TYPEMISMATCH).
    STDMETHOD(get_PointText)(long series, long point, VARIANT* text) PURE;
    STDMETHOD(put_PointText)(long series, long point, VARIANT text) PURE;
    // Series attributes exist for indices 0 to 255, data or not.
    STDMETHOD(get_Series)(long index, ISeries** series) PURE;
    STDMETHOD(get_Axis)(long index, IAxis** axis) PURE;
    // The centre of a point's bar as last laid out.
    STDMETHOD(get_MarkerCenter)(long series, long point, POINT* centre) PURE;

    // ---- appearance ----
    TAVEX_CFX_PROP(long, Gallery)
    TAVEX_CFX_PROP(long, Stacked)
    TAVEX_CFX_PROP(VARIANT_BOOL, Chart3D)
    TAVEX_CFX_PROP(short, Shape)
    TAVEX_CFX_PROP(VARIANT_BOOL, ShapeFlag)
    TAVEX_CFX_PROP(short, Volume) // bar width, 1 to 100
    TAVEX_CFX_PROP(VARIANT_BOOL, PointLabels)
    TAVEX_CFX_ISPROP(Title) // 0 to 2
    TAVEX_CFX_PROP(VARIANT_BOOL, LegendBox)
    TAVEX_CFX_SPROP(LegendBoxTitle)
    TAVEX_CFX_PROP(long, LegendBoxDock)   // kept, no effect
    TAVEX_CFX_PROP(COLORREF, InsideColor) // chart area
    TAVEX_CFX_PROP(COLORREF, BackColor)   // border area
    TAVEX_CFX_PROP(long, Style)
    TAVEX_CFX_PROP(long, StyleEx)
    TAVEX_CFX_IPROP(COLORREF, TextColor)
    STDMETHOD(get_TextFont)(long element, ChartFont* font) PURE;
    STDMETHOD(put_TextFont)(long element, const ChartFont* font) PURE;
    // Constant lines on a value axis, with a label; style and attribute kept.
    STDMETHOD(AddConstantLine)(double value, BSTR label, COLORREF color, long style, long attribute, long axis) PURE;
    STDMETHOD(get_ConstantLineCount)(long* count) PURE;
    STDMETHOD(ClearConstantLines)() PURE;
    STDMETHOD(RecalcScale)() PURE;
    STDMETHOD(Refresh)() PURE;

    // ---- tips ----
    TAVEX_CFX_SPROP(TipMask) // %s series legend, %L point label, %v value
    STDMETHOD(HideTip)() PURE;

    // ---- toolbar ----
    TAVEX_CFX_PROP(VARIANT_BOOL, ToolBar)
    TAVEX_CFX_PROP(COLORREF, ToolBackColor)
    TAVEX_CFX_IPROP(long, ToolCommand) // by position
    TAVEX_CFX_IPROP(long, ToolStyle)
    TAVEX_CFX_IPROP(long, ToolPicture)
    TAVEX_CFX_ISPROP(ToolText)
    // Sub-commands of a position (the built-in ones'); kept, not shown.
    STDMETHOD(put_ToolSubCommand)(long position, long index, long command) PURE;
    // By command.
    TAVEX_CFX_IPROP(VARIANT_BOOL, ToolChecked)
    TAVEX_CFX_IPROP(VARIANT_BOOL, ToolEnabled)
    // The toolbar's image list, the chart's own (not a copy).
    STDMETHOD(get_ToolImageList)(CImageList** list) PURE;

    // ---- export and events ----
    // Format 4 BMP, 5 EMF, drawn as the screen draws at the control's size.
    STDMETHOD(Export)(long format, BSTR path) PURE;
    STDMETHOD(Advise)(IChartEvents* sink, DWORD* cookie) PURE;
    STDMETHOD(Unadvise)(DWORD cookie) PURE;

    // ---- raising wrappers of the methods ----
    void ClearDataEx(long flags) { TavexRaiseOnFailure(ClearData(flags)); }
    long GetNSeries()
    {
        long n = 0;
        TavexRaiseOnFailure(get_NSeries(&n));
        return n;
    }
    long GetNValues()
    {
        long n = 0;
        TavexRaiseOnFailure(get_NValues(&n));
        return n;
    }
    double GetValueEx(long series, long point)
    {
        double v = 0;
        TavexRaiseOnFailure(get_ValueEx(series, point, &v));
        return v;
    }
    void PutValueEx(long series, long point, double value) { TavexRaiseOnFailure(put_ValueEx(series, point, value)); }
    void PutPointText(long series, long point, const VARIANT& text)
    {
        TavexRaiseOnFailure(put_PointText(series, point, text));
    }
    ISeriesPtr GetSeries(long index)
    {
        ISeries* p = nullptr;
        TavexRaiseOnFailure(get_Series(index, &p));
        return ISeriesPtr::Adopt(TavexCheckObject(p));
    }
    IAxisPtr GetAxis(long index)
    {
        IAxis* p = nullptr;
        TavexRaiseOnFailure(get_Axis(index, &p));
        return IAxisPtr::Adopt(TavexCheckObject(p));
    }
    POINT GetMarkerCenter(long series, long point)
    {
        POINT p{};
        TavexRaiseOnFailure(get_MarkerCenter(series, point, &p));
        return p;
    }
    CImageList* GetToolImageList()
    {
        CImageList* list = nullptr;
        TavexRaiseOnFailure(get_ToolImageList(&list));
        return TavexCheckObject(list);
    }
};
DEFINE_GUID(IID_IChartFX, 0x3a0f4b10, 0x52d1, 0x4f7e, 0x8a, 0x61, 0x0c, 0x2e, 0x7d, 0x15, 0x90, 0x00);
TAVEX_BIND_IID(IChartFX, IID_IChartFX)
TAVEX_COM_SMARTPTR_TYPEDEF(IChartFX);

// Registers the chart's class object for the process (CoRegisterClassObject),
// so that CoCreateInstance and CWnd::CreateControl find CLSID_ChartFX. Once
// per process; later calls answer S_OK. ChartRegistration.cpp.
HRESULT RegisterChartControlClass();
