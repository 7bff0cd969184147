// The overlay (callout) base: timing and fading, placement of the overlay's
// movie space in an output frame, identity, the XML form and the hotspot.
// The program edits overlays on its UI thread and the overlay filter draws
// them on a streaming thread from this one definition; field and virtual
// order are kept as the filter library expects. Tests: tests/test_overlay.cpp.
#pragma once

#include <overlays/CalloutShape.h>
#include <overlays/HotspotInfo.h>
#include <platform/win/BitmapInfo.h>
#include <platform/win/CString.h>
#include <platform/win/Object.h>
#include <platform/win/ReferenceTime.h>
#include <platform/win/Sync.h>
#include <platform/win/WinTypes.h>

#include <QImage>

#include <atomic>
#include <memory>

class QVXXmlString;
class CRectTracker;

// 32-bit ARGB, alpha in the top byte.
using OverlayColor = DWORD;

// The fade ramp: 1 inside the window [a, b), rising over c after a and
// falling over d before b; 0 outside the window unless c is 0.
double FadeFactor(double a, double b, double c, double d, double t);

// GetPlacement's four values.
struct OverlayPlacement {
    double scaleX = 1.0;
    double offsetX = 0.0;
    double scaleY = 1.0;
    double offsetY = 0.0;
};

class COverlay : public CObject
{
    DECLARE_DYNAMIC(COverlay)
public:
    enum Flags {
        FlagLayer = 0x01,
        FlagHotspot = 0x02,
        FlagSpotlight = 0x04,
        FlagSingleFrame = 0x10,
    };

    COverlay();
    ~COverlay() override;
    COverlay(const COverlay&) = delete;
    COverlay& operator=(const COverlay&) = delete;

    // frame may be null (nothing is drawn); times are the sample's.
    virtual void Render(QImage* frame, BITMAPINFOHEADER* header, REFERENCE_TIME start, REFERENCE_TIME end) = 0;
    // A new (width + 2 radius) x (height + 2 radius) ARGB canvas: the image's
    // alpha at the offsets, box-blurred twice, in colour at opacity percent;
    // compose draws the image over it. The caller owns *out.
    virtual void BuildShadowImage(const QImage* image, int radius, int offsetX, int offsetY, int opacity,
                                  COLORREF colour, int compose, QImage** out);
    virtual void Reserved(int, int, int) {}
    virtual void SetStartTime(REFERENCE_TIME time) { Start = time; }
    virtual void SetEndTime(REFERENCE_TIME time) { End = time; }
    virtual void SetFadeInEffect(int effect) { FadeInEffect = effect; }
    virtual void SetFadeOutEffect(int effect) { FadeOutEffect = effect; }
    // Takes ownership, under Lock; the previous cache is deleted.
    virtual void SetRenderCache(QImage* cache);
    virtual void SetPolygon(const QVXCalloutEffects::CalloutShape& polygon) { Poly = polygon; }
    virtual void SetGlassy(int glassy) { Glassy = glassy; }
    virtual REFERENCE_TIME GetTime() const { return Start; }
    virtual REFERENCE_TIME GetStartTime() const { return Start; }
    virtual REFERENCE_TIME GetEndTime() const { return End; }
    // "Overlay" for the abstract classes.
    virtual CString GetTypeName() const { return CString(u"Overlay"); }
    virtual int WriteXml(QVXXmlString& doc);
    virtual int WriteTypeXml(QVXXmlString&) { return 0; }
    // 0, or E_FAIL for a document with a non-zero "Hotspot" element.
    virtual HRESULT ReadXml(QVXXmlString& doc);
    virtual int ReadTypeXml(QVXXmlString&) { return 0; }
    // Only when OverlayFlags has FlagHotspot; a range of -1 means none.
    virtual void WriteHotspotXml(QVXXmlString& doc, SIZE frame, REFERENCE_TIME rangeStart, REFERENCE_TIME rangeEnd);
    virtual int GetFrameWidth(const BITMAPINFOHEADER* header) const { return header->biWidth; }
    virtual int GetFrameHeight(const BITMAPINFOHEADER* header) const { return header->biHeight; }
    virtual OverlayPlacement GetPlacement(SIZE frame) const;
    // A movie size of 0 gives offset 0 and scale 1; callers that scale by
    // the placement draw nothing then (HasMovieSize).
    virtual void ComputePlacement(SIZE frame, int& offsetX, float& scaleX, int& offsetY, float& scaleY) const;

    void SetDestRect(int left, int top, int right, int bottom);
    RECT GetDestRect() const;
    void SetOverlayName(LPCWSTR name) { OverlayName = name; }
    void SetRichText(LPCWSTR text) { strOverlayRichText = text; }
    int GetAutoSize() const { return AutosizeCalloutToText; }
    bool HasMovieSize() const { return MovieWidth > 0 && MovieHeight > 0; }
    REFERENCE_TIME GetFadeStart() const;
    double GetFadeFactor(REFERENCE_TIME time) const;

    // The identity the next new overlay takes; process-wide.
    static std::atomic<int> NextOverlayID;
    // Raises NextOverlayID past a loaded identity (saturating).
    static void NoteLoadedID(int id);

    OverlayColor clrTextShadow = 0;
    int UseTextDropShadow = 0;
    int TextShadowBlur = 1;
    int TextShadowOpacity = 75;
    int TextShadowSize_X = 2;
    int TextShadowSize_Y = 2;
    int AutosizeCalloutToText = 1;
    QVXCalloutEffects::CalloutShape Poly;
    int Glassy = 0;
    float RectDest_X = 0.0f;
    float RectDest_Y = 0.0f;
    float RectDest_Width = 0.0f;
    float RectDest_Height = 0.0f;
    int Height = 0;
    int Width = 0;
    int MovieHeight = 0;
    int MovieWidth = 0;
    int TextTopIndent = 0;
    int TextLeftIndent = 0;
    int TextRightIndent = 0;
    int TextBottomIndent = 0;
    float Opacity = 1.0f;
    int Enabled = 1;
    int DisableFading = 0;
    int AlwaysVisible = 0;
    int KeepAspectRatio = 1;
    int SmoothScale = 1;
    int PreserveSize = 0;
    int UseTColor = 0;
    CString strOverlayRichText;
    int TextVJust = 0;
    CString OverlayName;
    std::unique_ptr<QImage> RenderCache;
    OverlayColor clrTransparent = 0xFF000000;
    int ClipID = 0;
    int TrackID = -1;
    int OverlayFlags = 0;
    int OverlayID;
    int SizeMode = 5;
    REFERENCE_TIME Start = 0;
    REFERENCE_TIME End = 0;
    REFERENCE_TIME FadeIn = 0;
    REFERENCE_TIME FadeOut = 0;
    int FadeInEffect = 0;
    int FadeOutEffect = 0;
    int Selected = 0;
    CRectTracker* Tracker = nullptr;
    OverlayColor SelectionColor = 0xFF00FF00;
    CCriticalSection Lock;
    int ScaleToFrame = 0;
    CHotspotInfo HotspotInfo;
};
