// The markup of the rich tooltip: lower-case tags for bold, italic,
// underline and strike-out, text and background colours (by value or by
// colour-table index), alignment, tabs, line breaks, rules of fixed or
// relative width, icons, bitmaps, named images, image-list images, one link
// and one help link. A measure pass keeps every line's width and height for
// the draw pass. Tests: tests/test_tip_markup.cpp.
#pragma once

#include <platform/win/CString.h>
#include <platform/win/WinTypes.h>

#include <QFont>
#include <QImage>
#include <QRect>
#include <QString>

#include <cstdint>
#include <vector>

class CImageList;
class QPainter;

namespace QVXCtrl {

// What the markup is measured with and drawn on.
class IMarkupSurface
{
public:
    virtual ~IMarkupSurface() = default;
    virtual void SelectFont(const LOGFONT& font) = 0;
    // Height and average character width of the selected font.
    virtual void GetTextMetrics(int& height, int& averageWidth) = 0;
    virtual SIZE GetTextExtent(const QString& text) = 0;
    // The text's top left at (x, y).
    virtual void TextOut(int x, int y, const QString& text) = 0;
    virtual void SetTextColor(COLORREF colour) = 0;
    virtual void SetBkColor(COLORREF colour) = 0;
    virtual void SetBkOpaque(bool opaque) = 0;
    // A one-pixel line in the text colour from x1 to x2 (not included).
    virtual void DrawRule(int x1, int x2, int y) = 0;
    virtual void DrawImage(const QImage& image, int x, int y) = 0;
};

// A painter as the surface; the painter's font comes back when it ends.
class CPainterSurface : public IMarkupSurface
{
public:
    explicit CPainterSurface(QPainter* painter);
    ~CPainterSurface() override;
    void SelectFont(const LOGFONT& font) override;
    void GetTextMetrics(int& height, int& averageWidth) override;
    SIZE GetTextExtent(const QString& text) override;
    void TextOut(int x, int y, const QString& text) override;
    void SetTextColor(COLORREF colour) override;
    void SetBkColor(COLORREF colour) override;
    void SetBkOpaque(bool opaque) override;
    void DrawRule(int x1, int x2, int y) override;
    void DrawImage(const QImage& image, int x, int y) override;

private:
    QPainter* m_painter;
    QFont m_saved;
};

// A named image: kind 0 an icon resource, 1 a bitmap, 2 a bitmap drawn
// transparent where it has the mask colour.
struct tagQVXTOOLTIP_NAME_RES {
    CString name;
    UINT id = 0;
    BYTE kind = 0;
    COLORREF mask = 0xFF00FF;
};

class CTipMarkup
{
public:
    CTipMarkup();
    // Measure: the size, and the line arrays rebuilt; draw: the text in the
    // rectangle by the arrays of the last measure, the same size again.
    SIZE DrawMarkup(IMarkupSurface& surface, int left, int top, int right, int bottom, const CString& text,
                    BOOL measure);
    SIZE DrawMarkup(QPainter* dc, int left, int top, int right, int bottom, const CString& text, BOOL measure);

    LOGFONT m_font{};
    COLORREF m_colors[26]{};
    std::vector<std::uint32_t> m_lineWidths;
    std::vector<std::uint32_t> m_lineHeights;
    SIZE m_measuredSize{0, 0};
    std::vector<tagQVXTOOLTIP_NAME_RES> m_names;
    CImageList* m_imageList = nullptr;
    int m_imageWidth = 0, m_imageHeight = 0;
    // Set by the draw pass (tip window's client coordinates).
    QRect m_linkArea, m_helpArea;
    CString m_linkTarget, m_helpContext;
};

// Sizes asked of a picture above this are taken as its natural size.
constexpr int kLargestMarkupImageSide = 4096;

} // namespace QVXCtrl
