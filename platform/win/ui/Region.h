// Regions of the windowing code over QRegion: rectangles, rounded
// rectangles, polygons, their combination, hit tests and moves, filling and
// framing on a painter, and window shapes (a window's region is its mask).
// Tests: tests/test_region.cpp.
#pragma once

#include <platform/win/WinTypes.h>

#include <QRegion>

class QPainter;
class QWidget;

constexpr int RGN_AND = 1;
constexpr int RGN_OR = 2;
constexpr int RGN_XOR = 3;
constexpr int RGN_DIFF = 4;
constexpr int RGN_COPY = 5;
constexpr int NULLREGION = 1;
constexpr int SIMPLEREGION = 2;
constexpr int COMPLEXREGION = 3;
constexpr int RGN_ERROR = 0;
constexpr int ALTERNATE = 1;
constexpr int WINDING = 2;

class CRgn
{
public:
    CRgn() = default;
    BOOL CreateRectRgn(int left, int top, int right, int bottom);
    BOOL CreateRectRgnIndirect(const RECT& rect) { return CreateRectRgn(rect.left, rect.top, rect.right, rect.bottom); }
    // Corner ellipse width by height, as the windowing code rounds them.
    BOOL CreateRoundRectRgn(int left, int top, int right, int bottom, int width, int height);
    BOOL CreatePolygonRgn(const POINT* points, int count, int fillMode);
    void SetRectRgn(int left, int top, int right, int bottom);
    // this = a op b; the kind of the result.
    int CombineRgn(const CRgn* a, const CRgn* b, int mode);
    int CopyRgn(const CRgn* source) { return CombineRgn(source, nullptr, RGN_COPY); }
    int OffsetRgn(int dx, int dy);
    BOOL PtInRegion(int x, int y) const { return m_region.contains(QPoint(x, y)); }
    BOOL PtInRegion(POINT p) const { return PtInRegion(p.x, p.y); }
    int GetRgnBox(LPRECT rect) const;
    BOOL DeleteObject();
    bool IsEmpty() const { return m_region.isEmpty(); }
    const QRegion& qt() const { return m_region; }
    void Set(const QRegion& region) { m_region = region; }

private:
    QRegion m_region;
};

BOOL FillRgn(QPainter* dc, const CRgn& region, COLORREF colour);
// A frame of width by height pixels inside the region's edge.
BOOL FrameRgn(QPainter* dc, const CRgn& region, COLORREF colour, int width, int height);
// The window's shape; a null region gives the whole window back.
int SetWindowRgn(QWidget* window, const CRgn* region, BOOL redraw);
