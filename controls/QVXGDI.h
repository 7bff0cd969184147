// Drawing helpers of the control library: colour descriptions that follow
// the system palette, the fixed shade arithmetic, contrast, bitmaps tinted at
// load time, the shared font registry, memory DCs and scoped brushes and pens
// (QVXGDI), and ARGB colours, rounded-rectangle paths, PNG resources and the
// image encoders (QVXGDIPlus). Tests: tests/test_gdi_helpers.cpp.
#pragma once

#include <platform/com/Guid.h>
#include <platform/win/WinTypes.h>
#include <platform/win/ui/GdiObjects.h>
#include <platform/win/ui/Windowing.h>

#include <QBrush>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <memory>
#include <vector>

namespace QVXCtrl::QVXGDI {

// Channel results are cut toward zero, then taken as their low 8 bits.
COLORREF ScaleColor(COLORREF colour, double factor);
// 255 - trunc(factor x (255 - channel)): 0.0 gives white, 1.0 the colour.
COLORREF LightenColor(COLORREF colour, double factor);
// Moves the colour away from the reference when their channel sums are
// less than 0.2 x 765 apart.
void EnsureContrast(COLORREF& colour, COLORREF reference);

struct ColorSpec {
    double factor = 1.0;
    int mode = 2; // 0 lighten, 1 darken, 2 as is
    COLORREF colour = 0;
    int sysColorIndex = -1;

    static ColorSpec FromColor(COLORREF colour) { return {1.0, 2, colour, -1}; }
    static ColorSpec FromSysColor(int index) { return {1.0, 2, 0, index}; }
    static ColorSpec FromSysColorScaled(int index, int mode, double factor) { return {factor, mode, 0, index}; }
    // Evaluated at every paint, so it follows the palette.
    COLORREF Resolve() const;
};

using ColorArray = std::vector<COLORREF>;

// Pixel formats of bitmaps: 1 565, 2 555, 3 bytes blue-green-red, 4 red-green-blue; 0 unknown.
int GetBitmapPixelFormat(const CBitmap& bitmap);
void ReduceColorsToFormat(ColorArray& colours, int format);
void TintBitmap(CBitmap& bitmap, COLORREF tint, const ColorArray* excluded, double factor);
BOOL LoadTintedBitmap(CBitmap& bitmap, UINT resourceId, COLORREF tint, const ColorArray* excluded, double factor);

// The process-wide font registry, keyed by the window object's address.
class FontMgr
{
public:
    FontMgr();
    ~FontMgr();
    FontMgr(const FontMgr&) = delete;
    FontMgr& operator=(const FontMgr&) = delete;

    static void SetDefaultLogFont(const LOGFONT& font);
    static void GetDefaultLogFont(LOGFONT& font);
    // The object's font; made from the default LOGFONT as a point font when
    // it has none. Never null.
    static CFont* GetFont(const void* window);
    // Replaces the object's font (a point font when pointFont is set).
    static CFont* SetFont(const void* window, const LOGFONT& font, bool pointFont);
    static int InstanceCount();
};

// A memory DC: an image with a painter on it.
class BitmapDC
{
public:
    BitmapDC(int width, int height);
    // Paints into the bitmap's picture; written back by Commit or the destructor.
    explicit BitmapDC(CBitmap& bitmap);
    ~BitmapDC();
    QPainter* dc() { return &m_painter; }
    QImage& image() { return m_image; }
    // Copies the picture in rows and columns from the rectangle's corner until it is covered.
    void TileInto(QPainter* target, const RECT& rect);
    void Commit();

private:
    QImage m_image;
    QPainter m_painter;
    CBitmap* m_target = nullptr;
};

// A solid brush or a pen in a painter for the object's lifetime.
class Brush
{
public:
    Brush(QPainter* dc, COLORREF colour);
    ~Brush();

private:
    QPainter* m_dc;
    QBrush m_previous;
};

class Pen
{
public:
    Pen(QPainter* dc, COLORREF colour, int width = 1, Qt::PenStyle style = Qt::SolidLine);
    ~Pen();

private:
    QPainter* m_dc;
    QPen m_previous;
};

} // namespace QVXCtrl::QVXGDI

namespace QVXCtrl::QVXGDIPlus {

struct ArgbColor {
    DWORD value = 0xFF000000;
    DWORD kind = 0; // 1: follows a system colour
    DWORD sysColorIndex = 0;

    static ArgbColor FromSysColor(int index);
    void Refresh();
    void Adjust(int alpha, int red, int green, int blue);
    void ToGray();
};
ArgbColor MakeOpaqueArgb(COLORREF colour);
QColor ToQColor(const ArgbColor& colour);
QBrush SolidBrush(COLORREF colour);

// A PNG (or other) resource of the module, decoded.
class BitmapResource
{
public:
    BOOL Load(UINT id, LPCWSTR type = u"PNG");
    void Unload();
    bool IsLoaded() const { return !m_image.isNull(); }
    const QImage& Image() const { return m_image; }

private:
    QImage m_image;
    QByteArray m_bytes;
};

// The index of the first encoder with exactly that MIME type and its class
// id; -1 when none matches.
int GetEncoderClsid(LPCWSTR mimeType, CLSID* clsid);

void AddRoundRect(QPainterPath& path, const QRectF& rect, const QSizeF& corner);
void AddRoundRect(QPainterPath& path, const QRect& rect, const QSize& corner);
void AddRoundRect(QPainterPath& path, const QRectF& rect, double topLeft, double topRight, double bottomRight,
                  double bottomLeft);
void AddRoundRect(QPainterPath& path, int left, int top, int width, int height, int topLeft, int topRight,
                  int bottomRight, int bottomLeft);

} // namespace QVXCtrl::QVXGDIPlus
