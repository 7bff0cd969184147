// The XML form of every overlay kind: a flat run of common elements, the
// hotspot and the kind's own element, read back with one forward cursor.
#include <overlays/CalloutPolygon.h>
#include <overlays/OverlayImage.h>
#include <overlays/OverlayText.h>
#include <overlays/OverlayXml.h>
#include <overlays/Numeric_p.h>

#include <cmath>

using namespace QVXOverlayXml;

namespace {

// Tells whether an overlay has an element of its own: an empty name, or "Overlay" in whatever
// letter case, gives false. WriteXml and ReadXml both ask here, so a kind that gets no element on
// writing is not searched for on reading.
bool IsKindName(const CString& kind)
{
    return !kind.IsEmpty() && kind.CompareNoCase(u"Overlay") != 0;
}

// A kind called "Text" gives "Overlay_Text_Object". Writer and reader both build the name here, so
// a change to the pattern or to a kind's GetTypeName leaves that kind's fields in existing
// documents unfound.
CString KindElement(const CString& kind)
{
    CString name(u"Overlay_");
    name += kind;
    name += u"_Object";
    return name;
}

// Goes through SaturateInt because casting a float beyond the int range straight to int is
// undefined in C++, and these values come from a document.
int TruncToInt(float v)
{
    return tavex::overlays::SaturateInt(static_cast<double>(v));
}

// The four floats of a shape's box, in the order the kind's element holds them.
using BoxNames = LPCWSTR[4];
// Position carries the meaning: AddBox and ReadBox pair entries 0 to 3 with x, y, width and
// height, so reordering the names swaps values without any error.
constexpr BoxNames kEllipseBox = {u"EllipseX", u"EllipseY", u"EllipseWidth", u"EllipseHeight"};
// The spotlight kind uses these names too, so renaming one changes the stored form of both kinds.
constexpr BoxNames kRectangleBox = {u"RectangleX", u"RectangleY", u"RectangleWidth", u"RectangleHeight"};

void AddBox(QVXXmlString& doc, const BoxNames& names, float x, float y, float w, float h)
{
    AddFloat(doc, names[0], x);
    AddFloat(doc, names[1], y);
    AddFloat(doc, names[2], w);
    AddFloat(doc, names[3], h);
}

// A missing element reads as 0, not as the value held before.
void ReadBox(QVXXmlString& doc, const BoxNames& names, float& x, float& y, float& w, float& h, int& at)
{
    // ReadFloat leaves a slot untouched when its element is missing, so the zeros stand. A box
    // holding only an X of 10 and a width of 50 loads as 10, 0, 50, 0.
    float v[4] = {0, 0, 0, 0};
    for (int i = 0; i < 4; ++i)
        ReadFloat(doc, names[i], v[i], at);
    x = v[0];
    y = v[1];
    w = v[2];
    h = v[3];
}

} // namespace

// The element order is a contract with ReadXml, whose cursor only moves forward: were End written
// ahead of Start, finding Start would carry the cursor past End, and End would count as absent. A
// new field therefore belongs at the same place in both methods. The result is 0 on every path.
int COverlay::WriteXml(QVXXmlString& doc)
{
    AddInt(doc, u"DisableFading", DisableFading);
    AddInt(doc, u"SmoothScale", SmoothScale);
    AddInt(doc, u"KeepAspectRatio", KeepAspectRatio);
    AddInt(doc, u"PreserveSize", PreserveSize);
    AddInt(doc, u"UseTColor", UseTColor);
    AddColour(doc, u"clrTransparent", clrTransparent);
    AddFloat(doc, u"Opacity", Opacity);
    AddInt(doc, u"Height", Height);
    AddInt(doc, u"MovieHeight", MovieHeight);
    AddInt(doc, u"Width", Width);
    AddInt(doc, u"MovieWidth", MovieWidth);
    AddInt(doc, u"TextBottomIndent", TextBottomIndent);
    AddInt(doc, u"TextLeftIndent", TextLeftIndent);
    AddInt(doc, u"TextRightIndent", TextRightIndent);
    AddInt(doc, u"TextTopIndent", TextTopIndent);
    AddText(doc, u"strOverlayRichText", strOverlayRichText);
    AddInt(doc, u"TextVJust", TextVJust);
    AddFloat(doc, u"RectDest_X", RectDest_X);
    AddFloat(doc, u"RectDest_Y", RectDest_Y);
    AddFloat(doc, u"RectDest_Width", RectDest_Width);
    AddFloat(doc, u"RectDest_Height", RectDest_Height);
    AddTime(doc, u"Start", Start);
    AddTime(doc, u"End", End);
    AddTime(doc, u"FadeIn", FadeIn);
    AddTime(doc, u"FadeOut", FadeOut);
    AddInt(doc, u"FadeInEffect", FadeInEffect);
    AddInt(doc, u"FadeOutEffect", FadeOutEffect);
    AddText(doc, u"OverlayName", OverlayName);
    AddInt(doc, u"ClipID", ClipID);
    AddInt(doc, u"OverlayFlags", OverlayFlags);
    AddInt(doc, u"OverlayID", OverlayID);
    AddInt(doc, u"TrackID", TrackID);
    AddInt(doc, u"UseTextDropShadow", UseTextDropShadow);
    AddColour(doc, u"clrTextShadow", clrTextShadow);
    AddInt(doc, u"TextShadowBlur", TextShadowBlur);
    AddInt(doc, u"TextShadowOpacity", TextShadowOpacity);
    AddInt(doc, u"TextShadowSize_X", TextShadowSize_X);
    AddInt(doc, u"TextShadowSize_Y", TextShadowSize_Y);
    // The element name differs from the member name; ReadXml tries this spelling first and the
    // member's spelling second.
    AddInt(doc, u"AutoSizeCallouts", AutosizeCalloutToText);
    HotspotInfo.WriteXml(doc);
    const CString kind = GetTypeName();
    // A plain overlay ends here, with neither a Type element nor an element for its kind.
    if (IsKindName(kind)) {
        AddText(doc, u"Type", kind);
        const CString element = KindElement(kind);
        // WriteTypeXml is virtual, so the derived class fills the space between the opening and
        // closing tags. The nesting lets ReadXml hand the kind's reader this content alone, apart
        // from the common fields.
        doc.OpenElement(element.GetString());
        WriteTypeXml(doc);
        doc.CloseElement(element.GetString());
    }
    return 0;
}

// Loads the fields in WriteXml's order. An absent element has one of two effects: a field read
// directly, or through a local started from the member, keeps its present value, while one read
// through a local started from a constant is reset to that constant. Members are assigned along
// the way, so the object is already changed when a later step fails.
HRESULT COverlay::ReadXml(QVXXmlString& doc)
{
    int at = 0;
    ReadInt(doc, u"DisableFading", DisableFading, at);
    ReadInt(doc, u"SmoothScale", SmoothScale, at);
    ReadInt(doc, u"KeepAspectRatio", KeepAspectRatio, at);
    ReadInt(doc, u"PreserveSize", PreserveSize, at);
    ReadInt(doc, u"UseTColor", UseTColor, at);
    ReadColour(doc, u"clrTransparent", clrTransparent, at);
    // Read here to keep the cursor order, but acted on only after the IDs are loaded. A missing
    // element leaves 0, which lets the load go on.
    int refused = 0;
    ReadInt(doc, u"Hotspot", refused, at);
    ReadFloat(doc, u"Opacity", Opacity, at);
    ReadInt(doc, u"Height", Height, at);
    int movieHeight = MovieHeight, movieWidth = MovieWidth;
    ReadInt(doc, u"MovieHeight", movieHeight, at);
    ReadInt(doc, u"Width", Width, at);
    ReadInt(doc, u"MovieWidth", movieWidth, at);
    // The movie size has to be in place before the destination rectangle is worked out, because
    // the clipping below uses these members; otherwise the rectangle would be cut to the previous
    // movie's size.
    MovieHeight = movieHeight;
    MovieWidth = movieWidth;
    ReadInt(doc, u"TextBottomIndent", TextBottomIndent, at);
    ReadInt(doc, u"TextLeftIndent", TextLeftIndent, at);
    ReadInt(doc, u"TextRightIndent", TextRightIndent, at);
    ReadInt(doc, u"TextTopIndent", TextTopIndent, at);
    ReadText(doc, u"strOverlayRichText", strOverlayRichText, at);
    ReadInt(doc, u"TextVJust", TextVJust, at);
    // Starting from the present rectangle lets a document give only some of the four values. With
    // RectDest_X alone, the position changes and the width stays, so the right edge moves along.
    float x = RectDest_X, y = RectDest_Y, w = RectDest_Width, h = RectDest_Height;
    ReadFloat(doc, u"RectDest_X", x, at);
    ReadFloat(doc, u"RectDest_Y", y, at);
    ReadFloat(doc, u"RectDest_Width", w, at);
    ReadFloat(doc, u"RectDest_Height", h, at);
    // Whole pixels; only the right and bottom edges are clipped to the movie.
    const int left = TruncToInt(x), top = TruncToInt(y);
    // The sum is formed in long long because two large ints could overflow before SaturateInt sees
    // them. A left edge of 600 and a width of 100 give 700.
    int right = tavex::overlays::SaturateInt(static_cast<long long>(left) + TruncToInt(w));
    int bottom = tavex::overlays::SaturateInt(static_cast<long long>(top) + TruncToInt(h));
    // In a movie 640 wide a right edge of 700 becomes 640, so that rectangle keeps 40 of its 100
    // columns. A left edge of -20 is passed on as it is.
    right = std::min(right, MovieWidth);
    bottom = std::min(bottom, MovieHeight);
    SetDestRect(left, top, right, bottom);
    ReadTime(doc, u"Start", Start, at);
    ReadTime(doc, u"End", End, at);
    ReadTime(doc, u"FadeIn", FadeIn, at);
    ReadTime(doc, u"FadeOut", FadeOut, at);
    // A document without these elements resets both effects to 0 instead of keeping the present
    // ones.
    int fadeInEffect = 0, fadeOutEffect = 0;
    ReadInt(doc, u"FadeInEffect", fadeInEffect, at);
    ReadInt(doc, u"FadeOutEffect", fadeOutEffect, at);
    SetFadeInEffect(fadeInEffect);
    SetFadeOutEffect(fadeOutEffect);
    CString name = OverlayName;
    ReadText(doc, u"OverlayName", name, at);
    SetOverlayName(name.GetString());
    // Three different defaults: a missing TrackID gives -1 and missing flags give 1, while a
    // missing OverlayID, like ClipID, keeps the object's own value.
    int trackID = -1, overlayID = OverlayID, flags = 1;
    ReadInt(doc, u"ClipID", ClipID, at);
    ReadInt(doc, u"OverlayFlags", flags, at);
    ReadInt(doc, u"OverlayID", overlayID, at);
    ReadInt(doc, u"TrackID", trackID, at);
    TrackID = trackID;
    OverlayID = overlayID;
    OverlayFlags = flags;
    // Runs ahead of the refusal test, so the ID of an overlay that is then refused has been
    // reported as well.
    NoteLoadedID(OverlayID);
    // On refusal the common fields above hold their loaded values, while the text shadow,
    // auto-size, hotspot and kind fields are still the old ones. After E_FAIL a caller can't treat
    // the object as unchanged.
    if (refused != 0)
        return E_FAIL;

    // A document with none of the shadow elements switches the text shadow on, with blur 1,
    // opacity 75, an offset of 2 by 2 and colour 0, whatever the object held before.
    int useTextDropShadow = 1, textShadowBlur = 1, textShadowOpacity = 75;
    int textShadowX = 2, textShadowY = 2;
    std::uint32_t textShadow = 0;
    ReadInt(doc, u"UseTextDropShadow", useTextDropShadow, at);
    ReadColour(doc, u"clrTextShadow", textShadow, at);
    ReadInt(doc, u"TextShadowBlur", textShadowBlur, at);
    ReadInt(doc, u"TextShadowOpacity", textShadowOpacity, at);
    ReadInt(doc, u"TextShadowSize_X", textShadowX, at);
    ReadInt(doc, u"TextShadowSize_Y", textShadowY, at);
    UseTextDropShadow = useTextDropShadow;
    clrTextShadow = textShadow;
    TextShadowBlur = textShadowBlur;
    TextShadowOpacity = textShadowOpacity;
    TextShadowSize_X = textShadowX;
    TextShadowSize_Y = textShadowY;
    // The writer's name first; older documents carry the other one.
    int autoSize = 0;
    // The first name is tried on a copy of the cursor, taken over only on success, so the second
    // name is searched from the same place. With neither present the setting becomes 0.
    int probe = at;
    if (ReadInt(doc, u"AutoSizeCallouts", autoSize, probe))
        at = probe;
    else
        ReadInt(doc, u"AutosizeCalloutToText", autoSize, at);
    AutosizeCalloutToText = autoSize;

    HotspotInfo.ReadXml(doc);

    const CString kind = GetTypeName();
    if (IsKindName(kind)) {
        // The search starts again at the top of the document, so the kind's element is found
        // wherever it stands. Its name comes from this object's own class; the Type text isn't
        // consulted. If the element is missing, the kind's fields stay as they were and the result
        // is still 0.
        int from = 0;
        QVXXmlString content;
        if (doc.FindElement(KindElement(kind).GetString(), content, from))
            ReadTypeXml(content);
    }
    return 0;
}

// ---- drawing kinds ----

int COverlayText::WriteTypeXml(QVXXmlString& doc)
{
    // The ellipse and rectangle kinds call this method first, so these elements also open their
    // content, and a change here alters all three kinds.
    AddColour(doc, u"PenColor", PenColor);
    AddColour(doc, u"BkColor", BkColor);
    AddInt(doc, u"BkMode", BkMode);
    AddColour(doc, u"BrushColor", BrushColor);
    AddColour(doc, u"TextColor", TextColor);
    AddInt(doc, u"LineJoin", LineJoin);
    AddInt(doc, u"PenStyle", PenStyle);
    AddInt(doc, u"PenWidth", PenWidth);
    AddInt(doc, u"AntiAliasText", AntiAliasText);
    AddInt(doc, u"AntiAliasShapes", AntiAliasShapes);
    doc.AddFont(u"TextFont", TextFont, 1);
    AddText(doc, u"NonRichText", NonRichText);
    return 0;
}

// The cursor is local and starts at 0 because the document passed in is the content of the kind's
// element, not the whole overlay. Apart from LineJoin, a field whose element is missing keeps its
// value.
int COverlayText::ReadTypeXml(QVXXmlString& doc)
{
    int at = 0;
    ReadColour(doc, u"PenColor", PenColor, at);
    ReadColour(doc, u"BkColor", BkColor, at);
    ReadInt(doc, u"BkMode", BkMode, at);
    ReadColour(doc, u"BrushColor", BrushColor, at);
    ReadColour(doc, u"TextColor", TextColor, at);
    // Read as text and converted by TextToInt64, so an element without digits gives 0. A missing
    // element gives 0 too, not the class default of 2.
    CString lineJoin;
    if (ReadText(doc, u"LineJoin", lineJoin, at))
        LineJoin = static_cast<int>(TextToInt64(lineJoin));
    else
        LineJoin = 0;
    ReadInt(doc, u"PenStyle", PenStyle, at);
    ReadInt(doc, u"PenWidth", PenWidth, at);
    ReadInt(doc, u"AntiAliasText", AntiAliasText, at);
    ReadInt(doc, u"AntiAliasShapes", AntiAliasShapes, at);
    int displayFlags = 0;
    // ReadFont works on a copy, so a failed read can't leave TextFont half changed. The display
    // flags it returns are dropped.
    LOGFONT font = TextFont;
    if (doc.ReadFont(u"TextFont", font, displayFlags, at))
        TextFont = font;
    ReadText(doc, u"NonRichText", NonRichText, at);
    return 0;
}

// The box follows the text fields as their sibling in the same element, with no nesting between
// the two classes.
int COverlayEllipse::WriteTypeXml(QVXXmlString& doc)
{
    COverlayText::WriteTypeXml(doc);
    AddBox(doc, kEllipseBox, EllipseX, EllipseY, EllipseWidth, EllipseHeight);
    return 0;
}

// The base reader keeps its cursor to itself, so the box is searched from the start of the content
// again. Absent text fields mostly keep their values, but absent box numbers become 0.
int COverlayEllipse::ReadTypeXml(QVXXmlString& doc)
{
    COverlayText::ReadTypeXml(doc);
    int at = 0;
    ReadBox(doc, kEllipseBox, EllipseX, EllipseY, EllipseWidth, EllipseHeight, at);
    return 0;
}

int COverlayRectangle::WriteTypeXml(QVXXmlString& doc)
{
    COverlayText::WriteTypeXml(doc);
    AddBox(doc, kRectangleBox, RectangleX, RectangleY, RectangleWidth, RectangleHeight);
    return 0;
}

// As with the ellipse, the base class reads first and the box gets a fresh cursor.
int COverlayRectangle::ReadTypeXml(QVXXmlString& doc)
{
    COverlayText::ReadTypeXml(doc);
    int at = 0;
    ReadBox(doc, kRectangleBox, RectangleX, RectangleY, RectangleWidth, RectangleHeight, at);
    return 0;
}

// ---- picture kinds ----

int COverlayImageAbove::WriteTypeXml(QVXXmlString& doc)
{
    AddText(doc, u"ImagePath", ImagePath);
    AddColour(doc, u"ColorMask", ColorMask);
    AddColour(doc, u"WhiteColorMask", WhiteColorMask);
    AddInt(doc, u"Rotate", Rotate);
    AddInt(doc, u"XGrow", XGrow);
    AddInt(doc, u"YGrow", YGrow);
    AddInt(doc, u"VectorGrow", VectorGrow);
    AddInt(doc, u"CanRotate_90", CanRotate_90);
    AddInt(doc, u"CanRotate_180", CanRotate_180);
    AddInt(doc, u"CanRotate_270", CanRotate_270);
    AddInt(doc, u"CanFlip_X", CanFlip_X);
    AddInt(doc, u"CanFlip_X90", CanFlip_X90);
    AddInt(doc, u"CanFlip_X180", CanFlip_X180);
    AddInt(doc, u"CanFlip_X270", CanFlip_X270);
    AddText(doc, u"FriendlyName", FriendlyName);
    AddInt(doc, u"UseDropShadow", UseDropShadow);
    AddColour(doc, u"clrShadow", clrShadow);
    AddInt(doc, u"ShadowBlur", ShadowBlur);
    AddInt(doc, u"ShadowOpacity", ShadowOpacity);
    AddInt(doc, u"ShadowSize_X", ShadowSize_X);
    AddInt(doc, u"ShadowSize_Y", ShadowSize_Y);
    AddInt(doc, u"Glassy", Glassy);
    // The polygon is stored as one text value; ParsePolyText on the reading side takes what
    // FormatPolyText makes here.
    AddText(doc, u"Poly", QVXCalloutEffects::FormatPolyText(Poly));
    return 0;
}

int COverlayImageAbove::ReadTypeXml(QVXXmlString& doc)
{
    int at = 0;
    ReadText(doc, u"ImagePath", ImagePath, at);
    ReadColour(doc, u"ColorMask", ColorMask, at);
    ReadColour(doc, u"WhiteColorMask", WhiteColorMask, at);
    // Held back until the end, where SetRotate receives it once the other fields are loaded. A
    // missing element passes the present rotation to the setter again.
    int rotate = Rotate;
    ReadInt(doc, u"Rotate", rotate, at);
    ReadInt(doc, u"XGrow", XGrow, at);
    ReadInt(doc, u"YGrow", YGrow, at);
    ReadInt(doc, u"VectorGrow", VectorGrow, at);
    ReadInt(doc, u"CanRotate_90", CanRotate_90, at);
    ReadInt(doc, u"CanRotate_180", CanRotate_180, at);
    ReadInt(doc, u"CanRotate_270", CanRotate_270, at);
    ReadInt(doc, u"CanFlip_X", CanFlip_X, at);
    ReadInt(doc, u"CanFlip_X90", CanFlip_X90, at);
    ReadInt(doc, u"CanFlip_X180", CanFlip_X180, at);
    ReadInt(doc, u"CanFlip_X270", CanFlip_X270, at);
    ReadText(doc, u"FriendlyName", FriendlyName, at);
    // Without this element the drop shadow is switched on, through the setter and not by
    // assignment.
    int useDropShadow = 1;
    ReadInt(doc, u"UseDropShadow", useDropShadow, at);
    SetUseDropShadow(useDropShadow);
    // These fall back to constants: a picture without shadow elements gets blur 2, opacity 75, an
    // offset of 4 by 4, colour 0 and no Glassy setting, even if the object held others.
    int shadowBlur = 2, shadowOpacity = 75, shadowX = 4, shadowY = 4, glassy = 0;
    std::uint32_t shadow = 0;
    ReadColour(doc, u"clrShadow", shadow, at);
    ReadInt(doc, u"ShadowBlur", shadowBlur, at);
    ReadInt(doc, u"ShadowOpacity", shadowOpacity, at);
    ReadInt(doc, u"ShadowSize_X", shadowX, at);
    ReadInt(doc, u"ShadowSize_Y", shadowY, at);
    ReadInt(doc, u"Glassy", glassy, at);
    clrShadow = shadow;
    ShadowBlur = shadowBlur;
    ShadowOpacity = shadowOpacity;
    ShadowSize_X = shadowX;
    ShadowSize_Y = shadowY;
    Glassy = glassy;
    // Poly is replaced in either case: when the element is missing, the parser gets an empty
    // string.
    CString poly;
    ReadText(doc, u"Poly", poly, at);
    Poly = QVXCalloutEffects::ParsePolyText(poly);
    SetRotate(rotate);
    return 0;
}

// Here the own fields come before the base class's, the reverse of the ellipse and rectangle. Both
// go into the same element, so a name added to one class must not clash with the other's.
int COverlaySpotlight::WriteTypeXml(QVXXmlString& doc)
{
    AddBox(doc, kRectangleBox, RectangleX, RectangleY, RectangleWidth, RectangleHeight);
    AddFloat(doc, u"BlurRadius", BlurRadius);
    AddInt(doc, u"Offset", Offset);
    AddInt(doc, u"AddShadow", AddShadow);
    AddInt(doc, u"ZoomLevel", ZoomLevel);
    AddTime(doc, u"ZoomLength", ZoomLength);
    AddInt(doc, u"Brightness", Brightness);
    AddInt(doc, u"HorzOffset", HorzOffset);
    AddInt(doc, u"VertOffset", VertOffset);
    AddInt(doc, u"ShadowOffset_X", ShadowOffset_X);
    AddInt(doc, u"ShadowOffset_Y", ShadowOffset_Y);
    AddInt(doc, u"ShadowBlurPixels", ShadowBlurPixels);
    return COverlayImageAbove::WriteTypeXml(doc);
}

// The base reader begins with its own cursor at 0 and passes over the spotlight's elements, so the
// two classes don't depend on each other's position.
int COverlaySpotlight::ReadTypeXml(QVXXmlString& doc)
{
    int at = 0;
    ReadBox(doc, kRectangleBox, RectangleX, RectangleY, RectangleWidth, RectangleHeight, at);
    ReadFloat(doc, u"BlurRadius", BlurRadius, at);
    ReadInt(doc, u"Offset", Offset, at);
    ReadInt(doc, u"AddShadow", AddShadow, at);
    ReadInt(doc, u"ZoomLevel", ZoomLevel, at);
    // A missing ZoomLength becomes 0, unlike its neighbours, which keep their values.
    REFERENCE_TIME zoomLength = 0;
    ReadTime(doc, u"ZoomLength", zoomLength, at);
    ZoomLength = zoomLength;
    ReadInt(doc, u"Brightness", Brightness, at);
    ReadInt(doc, u"HorzOffset", HorzOffset, at);
    ReadInt(doc, u"VertOffset", VertOffset, at);
    ReadInt(doc, u"ShadowOffset_X", ShadowOffset_X, at);
    ReadInt(doc, u"ShadowOffset_Y", ShadowOffset_Y, at);
    ReadInt(doc, u"ShadowBlurPixels", ShadowBlurPixels, at);
    return COverlayImageAbove::ReadTypeXml(doc);
}
