// The hotspot record and the typed output the movie writer reads.
#include <overlays/OverlayText.h>
#include <utility/QVXXmlString.h>

#include <gtest/gtest.h>

namespace {

CString Output(COverlay& overlay, SIZE frame, REFERENCE_TIME from, REFERENCE_TIME to)
{
    QVXXmlString doc;
    // Turns off line breaks and indentation, so that the searches below can match several
    // neighbouring elements as one string.
    doc.m_nPretty = 0;
    overlay.WriteHotspotXml(doc, frame, from, to);
    return doc;
}

// 2.5 s to 7.25 s with a hotspot.
void MakeHotspot(COverlayRectangle& overlay)
{
    // Without this flag WriteHotspotXml writes nothing. It is added with an or, so other flags
    // stay set. Times count 100 ns units, which makes 25000000 equal to 2.5 s.
    overlay.OverlayFlags |= COverlay::FlagHotspot;
    overlay.SetStartTime(25000000);
    overlay.SetEndTime(72500000);
}

TEST(HotspotTest, TimesFollowTheOutputRange)
{
    COverlayRectangle overlay;
    MakeHotspot(overlay);
    EXPECT_GE(Output(overlay, {640, 480}, -1, -1)
                  .Find(u"<start type=\"Number\">2.50</start>"
                        u"<end type=\"Number\">7.25</end>"),
              0);
    // Times are cut to the range of 5 s to 6 s and counted from its start: 2.5 s is moved up to 5
    // s and written as 0.00, and 7.25 s is moved down to 6 s and written as 1.00.
    const CString ranged = Output(overlay, {640, 480}, 50000000, 60000000);
    EXPECT_GE(ranged.Find(u"<start type=\"Number\">0.00</start><end type=\"Number\">1.00</end>"), 0);
    // The output ends before the overlay: no pause, but the field is kept.
    EXPECT_GE(ranged.Find(u"<PauseAtEnd type=\"Boolean\">0</PauseAtEnd>"), 0);
    // The 0 goes into the output only. Changing the field itself would lose the pause for the next
    // write, which is checked right after this.
    EXPECT_EQ(overlay.HotspotInfo.PauseAtEnd, 1);
    EXPECT_GE(Output(overlay, {640, 480}, -1, -1).Find(u"<PauseAtEnd type=\"Boolean\">1</PauseAtEnd>"), 0);
    // A range up to 9 s contains the overlay's end at 7.25 s, so the pause is written.
    EXPECT_GE(Output(overlay, {640, 480}, 0, 90000000).Find(u"<PauseAtEnd type=\"Boolean\">1</PauseAtEnd>"), 0);
}

TEST(HotspotTest, AreaMapsThroughThePlacement)
{
    COverlayRectangle overlay;
    MakeHotspot(overlay);
    // The movie is half the frame's size, so each edge doubles: left 10 to 20, top 20 to 40, right
    // 110 to 220 and bottom 70 to 140.
    overlay.MovieWidth = 320;
    overlay.MovieHeight = 240;
    overlay.SizeMode = 0;
    overlay.SetDestRect(10, 20, 110, 70);
    EXPECT_GE(Output(overlay, {640, 480}, -1, -1)
                  .Find(u"<x0 type=\"Number\">20</x0><y0 type=\"Number\">40</y0>"
                        u"<x1 type=\"Number\">220</x1><y1 type=\"Number\">140</y1>"),
              0);
}

TEST(HotspotTest, ActionsWriteTheirTargets)
{
    COverlayRectangle overlay;
    MakeHotspot(overlay);
    overlay.HotspotInfo.Action = CHotspotInfo::ActionGotoTime;
    overlay.HotspotInfo.GotoTime = 15000000;
    EXPECT_GE(Output(overlay, {640, 480}, -1, -1).Find(u"<GotoTime type=\"Number\">1.50</GotoTime>"), 0);
    overlay.HotspotInfo.Action = CHotspotInfo::ActionGotoBookmark;
    // A bookmark is written under the same GotoTime element, but from BookmarkTime; GotoTime still
    // holds 1.5 s and must not show up.
    overlay.HotspotInfo.BookmarkTime = 32500000;
    EXPECT_GE(Output(overlay, {640, 480}, -1, -1).Find(u"<GotoTime type=\"Number\">3.25</GotoTime>"), 0);
    overlay.HotspotInfo.Action = CHotspotInfo::ActionOpenURL;
    overlay.HotspotInfo.JumpURL = u"http://a.invalid/?x=1&y=2";
    // Any value other than zero is written as 1, and the & in the address has to be escaped.
    overlay.HotspotInfo.OpenURLInNewWindow = 5;
    const CString url = Output(overlay, {640, 480}, -1, -1);
    EXPECT_GE(url.Find(u"<JumpURL>http://a.invalid/?x=1&amp;y=2</JumpURL>"
                       u"<OpenURLInNewWindow type=\"Number\">1</OpenURLInNewWindow>"),
              0);
    // 9 matches none of the actions above. The times and the address are still set, so their
    // absence shows that the action alone decides what is written.
    overlay.HotspotInfo.Action = 9;
    const CString none = Output(overlay, {640, 480}, -1, -1);
    EXPECT_EQ(none.Find(u"GotoTime"), -1);
    EXPECT_EQ(none.Find(u"JumpURL"), -1);
}

TEST(HotspotTest, OverlayWithoutTheFlagWritesNothing)
{
    COverlayRectangle overlay;
    EXPECT_TRUE(Output(overlay, {640, 480}, -1, -1).IsEmpty());
}

TEST(HotspotTest, TypedRecordWrapsOnlyWithAName)
{
    CHotspotInfo info;
    QVXXmlString plain;
    plain.m_nPretty = 0;
    // With an empty name the fields come out bare, without an element around them. A new record
    // has PauseAtEnd set and no target to write.
    info.WriteTypedXml(plain, u"");
    EXPECT_EQ(plain.Compare(u"<PauseAtEnd type=\"Boolean\">1</PauseAtEnd>"), 0);
    QVXXmlString wrapped;
    wrapped.m_nPretty = 0;
    info.WriteTypedXml(wrapped, u"Info");
    EXPECT_EQ(wrapped.Compare(u"<Info><PauseAtEnd type=\"Boolean\">1</PauseAtEnd></Info>"), 0);
}

} // namespace
