// The drawn kinds: plain text at a point, and ellipse and rectangle callouts
// with centred text; the rectangle also draws the editing view's selection
// frame and tracker. Colours fade with the overlay. Tests:
// tests/test_overlay_text.cpp.
#pragma once

#include <overlays/Overlay.h>

class QFont;
class QPainter;

class COverlayDrawing : public COverlay
{
    DECLARE_DYNAMIC(COverlayDrawing)
public:
    COverlayDrawing() = default;

    // The colour with its alpha times the fade factor at that time.
    OverlayColor FadedColor(OverlayColor colour, REFERENCE_TIME time) const;

    OverlayColor PenColor = 0xFF000000;
    OverlayColor BkColor = 0xFF000000;
    OverlayColor BrushColor = 0xFF000000;
    OverlayColor TextColor = 0xFF000000;
    int LineJoin = 2; // round
    int BkMode = 1;
    int PenStyle = 0;
    int PenWidth = 2;
    int AntiAliasText = 1;
    int AntiAliasShapes = 1;
};

class COverlayText : public COverlayDrawing
{
    DECLARE_DYNAMIC(COverlayText)
public:
    // The drawing library's style bits.
    enum FontStyle {
        StyleRegular = 0,
        StyleBold = 1,
        StyleItalic = 2,
        StyleBoldItalic = 3,
        StyleUnderline = 4,
        StyleStrikeout = 8
    };

    COverlayText();

    void Render(QImage* frame, BITMAPINFOHEADER* header, REFERENCE_TIME start, REFERENCE_TIME end) override;
    CString GetTypeName() const override { return CString(u"Text"); }
    int WriteTypeXml(QVXXmlString& doc) override;
    int ReadTypeXml(QVXXmlString& doc) override;

    void SetText(LPCWSTR text) { NonRichText = text; }
    CString GetText() const { return NonRichText; }

    // Only bold italic combines two attributes; later tests replace earlier.
    static int FontStyleOf(const LOGFONT& font);
    // The font from TextFont: its face, its height as a pixel size, its style.
    QFont MakeFont() const;
    // The text's bounds in whole pixels, plus one each way.
    static void MeasureText(QPainter& painter, const CString& text, const QFont& font, int& width, int& height);

    LOGFONT TextFont;
    CString NonRichText;

protected:
    // The text with its origin at (x, y), in the faded TextColor.
    void DrawText(QPainter& painter, double x, double y, REFERENCE_TIME time) const;
    // The text centred in a box as the ellipse and rectangle place it.
    void DrawCentredText(QPainter& painter, double x, double y, double w, double h, REFERENCE_TIME time) const;
};

class COverlayEllipse : public COverlayText
{
    DECLARE_DYNAMIC(COverlayEllipse)
public:
    COverlayEllipse() = default;

    void Render(QImage* frame, BITMAPINFOHEADER* header, REFERENCE_TIME start, REFERENCE_TIME end) override;
    CString GetTypeName() const override { return CString(u"Ellipse"); }
    int WriteTypeXml(QVXXmlString& doc) override;
    int ReadTypeXml(QVXXmlString& doc) override;

    float EllipseX = 0.0f;
    float EllipseY = 0.0f;
    float EllipseWidth = 0.0f;
    float EllipseHeight = 0.0f;
};

class COverlayRectangle : public COverlayText
{
    DECLARE_DYNAMIC(COverlayRectangle)
public:
    COverlayRectangle() = default;

    void Render(QImage* frame, BITMAPINFOHEADER* header, REFERENCE_TIME start, REFERENCE_TIME end) override;
    CString GetTypeName() const override { return CString(u"Rectangle"); }
    int WriteTypeXml(QVXXmlString& doc) override;
    int ReadTypeXml(QVXXmlString& doc) override;

    // The selection frame's inclusive corners for a frame size: centred when
    // the frame is larger than the movie space, scaled per axis otherwise or
    // with ScaleToFrame. False without a movie size.
    bool SelectionFrame(int frameWidth, int frameHeight, RECT& frame) const;

    float RectangleX = 0.0f;
    float RectangleY = 0.0f;
    float RectangleWidth = 0.0f;
    float RectangleHeight = 0.0f;
};
