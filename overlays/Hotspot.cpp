/*
 * Stores an overlay's click behaviour in two XML forms. WriteXml and ReadXml are a pair that
 * carries every field of CHotspotInfo. WriteTypedXml and COverlay::WriteHotspotXml share
 * WriteTypedElements, which writes only what the chosen action needs. WriteHotspotXml first adds
 * the overlay's times in seconds and its rectangle in frame pixels.
 */
#include <overlays/HotspotInfo.h>
#include <overlays/Overlay.h>
#include <overlays/OverlayXml.h>

#include <algorithm>
#include <cmath>

using namespace QVXOverlayXml;

// A const array at namespace scope is local to its source file by default; the extern declaration
// in the header is what makes it visible elsewhere.
const WCHAR kDefaultHotspotURL[] = u"http://www.plindorex.com/";

CHotspotInfo::CHotspotInfo() : JumpURL(kDefaultHotspotURL) {}

CHotspotInfo::~CHotspotInfo() = default;

void CHotspotInfo::WriteXml(QVXXmlString& doc) const
{
    doc.OpenElement(u"Hotspot_Info");
    AddText(doc, u"JumpURL", JumpURL);
    AddTime(doc, u"GotoTime", GotoTime);
    AddInt(doc, u"Action", Action);
    AddInt(doc, u"OpenURLInNewWindow", OpenURLInNewWindow);
    AddInt(doc, u"PauseAtEnd", PauseAtEnd);
    AddTime(doc, u"BookmarkTime", BookmarkTime);
    AddColour(doc, u"BookmarkUniqueID", static_cast<std::uint32_t>(BookmarkUniqueID));
    doc.CloseElement(u"Hotspot_Info");
}

void CHotspotInfo::ReadXml(QVXXmlString& text)
{
    int from = 0;
    QVXXmlString info;
    if (!text.FindElement(u"Hotspot_Info", info, from))
        return;
    int at = 0;
    CString url;
    ReadText(info, u"JumpURL", url, at);
    JumpURL = url;
    // These locals start at 0, so a reused object cannot carry its old times or action over, while
    // the two flags below are handed to the reader as the fields themselves.
    REFERENCE_TIME gotoTime = 0, bookmarkTime = 0;
    ReadTime(info, u"GotoTime", gotoTime, at);
    GotoTime = gotoTime;
    int action = 0;
    ReadInt(info, u"Action", action, at);
    Action = action;
    ReadInt(info, u"OpenURLInNewWindow", OpenURLInNewWindow, at);
    ReadInt(info, u"PauseAtEnd", PauseAtEnd, at);
    ReadTime(info, u"BookmarkTime", bookmarkTime, at);
    BookmarkTime = bookmarkTime;
    // The id travels as its 32 unsigned bits, so -1 is passed as 0xFFFFFFFF and cast back here. It
    // keeps its value unless the read succeeds.
    std::uint32_t bookmark = static_cast<std::uint32_t>(BookmarkUniqueID);
    if (ReadColour(info, u"BookmarkUniqueID", bookmark, at))
        BookmarkUniqueID = static_cast<int>(bookmark);
}

namespace {

// pauseAtEnd is a parameter so that WriteHotspotXml can override the stored field. ActionNone and
// unknown actions write nothing else.
void WriteTypedElements(const CHotspotInfo& info, QVXXmlString& doc, int pauseAtEnd)
{
    AddTypedBoolean(doc, u"PauseAtEnd", pauseAtEnd != 0);
    switch (info.Action) {
    case CHotspotInfo::ActionGotoTime:
        AddTypedNumber(doc, u"GotoTime", static_cast<float>(info.GotoTime / 10000000.0));
        break;
    case CHotspotInfo::ActionOpenURL:
        AddPlainText(doc, u"JumpURL", info.JumpURL);
        AddTypedNumber(doc, u"OpenURLInNewWindow", info.OpenURLInNewWindow ? 1 : 0);
        break;
    case CHotspotInfo::ActionGotoBookmark:
        // A bookmark jump uses the same element as a time jump, filled from BookmarkTime: 25000000
        // gives 2.5.
        AddTypedNumber(doc, u"GotoTime", static_cast<float>(info.BookmarkTime / 10000000.0));
        break;
    default:
        break;
    }
}

} // namespace

void CHotspotInfo::WriteTypedXml(QVXXmlString& doc, LPCWSTR elementName) const
{
    const bool wrap = elementName && elementName[0];
    if (wrap)
        doc.OpenElement(elementName);
    WriteTypedElements(*this, doc, PauseAtEnd);
    if (wrap)
        doc.CloseElement(elementName);
}

void COverlay::WriteHotspotXml(QVXXmlString& doc, SIZE frame, REFERENCE_TIME rangeStart, REFERENCE_TIME rangeEnd)
{
    if (!(OverlayFlags & FlagHotspot))
        return;
    const RECT r = GetDestRect();
    int ox = 0, oy = 0;
    float sx = 1.0f, sy = 1.0f;
    ComputePlacement(frame, ox, sx, oy, sy);
    // Scaled and truncated first, then offset: left 101 at scale 0.5 with offset 20 gives 50 + 20
    // = 70.
    const int x0 = static_cast<int>(std::trunc(r.left * sx)) + ox;
    const int x1 = ox + static_cast<int>(std::trunc(sx * r.right));
    const int y0 = static_cast<int>(std::trunc(r.top * sy)) + oy;
    const int y1 = oy + static_cast<int>(std::trunc(sy * r.bottom));
    const bool ranged = rangeStart != -1 && rangeEnd != -1;
    float start, end;
    if (!ranged) {
        start = static_cast<float>(Start / 10000000.0);
        end = static_cast<float>(End / 10000000.0);
    } else {
        // Times become relative to the range and are cut to it: an overlay from 5 s to 25 s in a
        // range from 10 s to 20 s gives start 0 and end 10.
        start = static_cast<float>(std::max<double>(0.0, (Start - rangeStart) / 10000000.0));
        end = static_cast<float>(std::min(End - rangeStart, rangeEnd - rangeStart) / 10000000.0);
    }
    AddTypedNumber(doc, u"start", start);
    AddTypedNumber(doc, u"end", end);
    AddTypedNumber(doc, u"x0", x0);
    AddTypedNumber(doc, u"y0", y0);
    AddTypedNumber(doc, u"x1", x1);
    AddTypedNumber(doc, u"y1", y1);
    // The output ends before the overlay does: no pause there. The field
    // stays as it is, since the movie writer reads it in place.
    const int pauseAtEnd = (ranged && End > rangeEnd) ? 0 : HotspotInfo.PauseAtEnd;
    WriteTypedElements(HotspotInfo, doc, pauseAtEnd);
}
