// The picture kinds: an image callout (rotated, colour-mapped, optionally
// glassy and shadowed, cached at its destination size) and the spotlight
// (the frame blurred and dimmed round a magnified spot). Both draw under the
// overlay's Lock. Tests: tests/test_overlay_image.cpp, tests/test_spotlight.cpp.
#pragma once

#include <overlays/Overlay.h>

#include <cstdint>
#include <utility>

class QPainter;
struct ColorMatrix;

class COverlayImage : public COverlay
{
    DECLARE_DYNAMIC(COverlayImage)
public:
    COverlayImage();
    ~COverlayImage() override;

    void SetFadeInEffect(int effect) override;
    void SetFadeOutEffect(int effect) override;
    void SetPolygon(const QVXCalloutEffects::CalloutShape& polygon) override;
    void SetGlassy(int glassy) override;
    virtual void RebuildImage(QImage* source) { (void)source; }

    // Takes ownership, under Lock, and clears Prepared.
    void SetSourceImage(QImage* image);
    // Lends a picture for the next drawing only; it is never freed here and
    // never rotated in place. Null withdraws a lent picture.
    void LendSourceImage(const QImage* image);
    // Loads ImagePath and sets Width and Height; an unreadable file leaves
    // an empty image that draws nothing.
    void LoadSourceImage();
    void SetRotate(int type);
    void SetUseDropShadow(int useShadow);
    void SetOrientations(int rotate0, int rotate90, int rotate180, int rotate270, int flipX, int flipX90, int flipX180,
                         int flipX270);

    // Drops CachedBitmap and resets CachedSize (callers hold Lock or own the
    // object alone).
    void DropCache();
    // The text indents as the image stretch moves them.
    POINT GetTextOffset() const;
    // A design-space point of Poly in the callout bitmap.
    std::pair<double, double> MapPolygonPoint(double x, double y) const;
    QVXCalloutEffects::CalloutShape MapPolygon(const QVXCalloutEffects::CalloutShape& shape) const;
    static ColorMatrix MakeAlphaAttributes(float alpha);
    static ColorMatrix MakeColorRemapAttributes(OverlayColor black, OverlayColor white, float scale);
    // The selection frame and tracker of a selected overlay, under Lock.
    void DrawSelection(QPainter& painter, const BITMAPINFOHEADER* header);

    int VectorGrow = 0;
    int Prepared = 0;
    int NeedsRebuild = 1;
    int UseDropShadow = 0;
    int CanRotate_0 = 1;
    int CanRotate_90 = 0;
    int CanRotate_180 = 0;
    int CanRotate_270 = 0;
    int CanFlip_X = 0;
    int CanFlip_X90 = 0;
    int CanFlip_X180 = 0;
    int CanFlip_X270 = 0;
    OverlayColor clrShadow = 0;
    OverlayColor ColorMask = 0xFF000000;
    OverlayColor WhiteColorMask = 0xFFFFFFFF;
    std::unique_ptr<QImage> SourceImage;
    std::unique_ptr<QImage> ShadowBitmap;
    std::unique_ptr<QImage> CachedBitmap;
    SIZE CachedSize = {-1, -1};
    SIZE ReferenceSize = {0, 0};
    int Rotate = 0;
    CString ImagePath;
    CString FriendlyName;
    int XGrow = 0;
    int YGrow = 0;
    int ShadowBlur = 2;
    int ShadowOpacity = 75;
    int ShadowSize_X = 4;
    int ShadowSize_Y = 4;

protected:
    // The picture the next drawing uses: a lent one, else SourceImage.
    const QImage* CurrentSourceImage() const;

    const QImage* m_lentImage = nullptr;
    std::int64_t m_lentKey = 0;
};

class COverlayImageAbove : public COverlayImage
{
    DECLARE_DYNAMIC(COverlayImageAbove)
public:
    COverlayImageAbove();

    void Render(QImage* frame, BITMAPINFOHEADER* header, REFERENCE_TIME start, REFERENCE_TIME end) override;
    CString GetTypeName() const override { return CString(u"ImageAbove"); }
    int WriteTypeXml(QVXXmlString& doc) override;
    int ReadTypeXml(QVXXmlString& doc) override;
    void RebuildImage(QImage* source) override;

protected:
    // Builds CachedBitmap at w x h from the source (glassy or stretched,
    // then shadowed).
    void BuildCache(const QImage& source, int w, int h);
};

// Its run-time class names COverlay as its base, so a run-time test for
// COverlayImageAbove fails for a spotlight.
class COverlaySpotlight : public COverlayImageAbove
{
    DECLARE_DYNAMIC(COverlaySpotlight)
public:
    COverlaySpotlight();

    void Render(QImage* frame, BITMAPINFOHEADER* header, REFERENCE_TIME start, REFERENCE_TIME end) override;
    CString GetTypeName() const override { return CString(u"Spotlight"); }
    int WriteTypeXml(QVXXmlString& doc) override;
    int ReadTypeXml(QVXXmlString& doc) override;

    int Offset = 0;
    int AddShadow = 1;
    float RectangleX = 0.0f;
    float RectangleY = 0.0f;
    float RectangleWidth = 0.0f;
    float RectangleHeight = 0.0f;
    float BlurRadius = 1.0f;
    int ZoomLevel = 100;
    int Brightness = 150;
    REFERENCE_TIME ZoomLength = 0;
    int HorzOffset = 0;
    int VertOffset = 0;
    int ShadowOffset_X = 8;
    int ShadowOffset_Y = 8;
    int ShadowBlurPixels = 6;
};
