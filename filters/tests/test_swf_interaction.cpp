// The SWF Writer's interaction read back: hotspot buttons placed, removed
// and paused on their frames, mapped into the movie's size; frame labels;
// the built-in controller below the video; addresses and labels as text.
#include <filters/tests/SwfFixture.h>

#include <overlays/OverlayText.h>
#include <timeline/records/TimelineRecords.h>

#include <gtest/gtest.h>

#include <memory>

using namespace tavex::filters;
using namespace tavex::filters::testing;

namespace {

// One second in units of 100 nanoseconds. At the usual 10 frames per second a frame lasts a tenth
// of it.
constexpr long long kSecond = 10000000;

// Keeps the tags with the given SWF code in their file order, so index 0 is the first one written.
std::vector<QJsonObject> Only(const std::vector<QJsonObject>& tags, int code)
{
    std::vector<QJsonObject> out;
    for (const QJsonObject& t : tags)
        if (t.value(QStringLiteral("code")).toInt() == code)
            out.push_back(t);
    return out;
}

// An overlay with a fixed area of 50 by 40 pixels at 100, 100 and a pause at its end. The list in
// the run receives a bare pointer while this object keeps ownership, so it has to live until the
// run is closed. The optional frame size is the one the area is measured in, which matters when
// the movie has another size.
struct Hotspot {
    std::unique_ptr<COverlayText> overlay = std::make_unique<COverlayText>();
    Hotspot(long long start, long long end, int action, int frameW = 0, int frameH = 0)
    {
        overlay->OverlayFlags = 2;
        overlay->SetStartTime(start);
        overlay->SetEndTime(end);
        overlay->HotspotInfo.Action = action;
        overlay->HotspotInfo.PauseAtEnd = 1;
        overlay->MovieWidth = frameW;
        overlay->MovieHeight = frameH;
        overlay->RectDest_X = 100;
        overlay->RectDest_Y = 100;
        overlay->RectDest_Width = 50;
        overlay->RectDest_Height = 40;
    }
};

// Plays the whole run with one unchanging grey picture and returns the finished movie parsed.
// Overlays, markers and settings must be in place before the call, because it starts, feeds and
// closes the writer in one go.
QJsonObject RunStill(SwfRun& run, int width, int height, int frames, int fps = 10)
{
    run.Start(width, height, fps, 32, kSecond * frames / fps);
    DibFrame frame(width, height, 32, 0x404040);
    for (int f = 0; f < frames; ++f)
        run.Frame(frame);
    return run.Close();
}

TEST(SwfHotspots, AButtonIsPlacedOnItsFirstFrameRemovedAfterItsLastAndPausesBefore)
{
    SwfRun run;
    // At 10 frames per second the button lives from frame 20 up to frame 50, where it is removed;
    // frame 49 is the last to show it. The jump to one second is frame 10, the 0a00 in the
    // expected actions.
    Hotspot hotspot(2 * kSecond, 5 * kSecond, CHotspotInfo::ActionGotoTime, 64, 48);
    hotspot.overlay->HotspotInfo.GotoTime = kSecond;
    run.overlays.Add(hotspot.overlay.get());
    const QJsonObject movie = RunStill(run, 64, 48, 60);
    int placedAt = -1, removedAt = -1, depth = -1;
    for (int f = 0; f < 60; ++f) {
        const auto tags = TagsOfFrame(movie, f);
        const auto buttons = Only(tags, 34);
        if (!buttons.empty()) {
            // Fails if a second button turns up on a later frame, since it must be defined once
            // and not again for each frame it is visible.
            ASSERT_EQ(placedAt, -1) << f;
            placedAt = f;
            // Jump to frame 10, then play; on release of the hit area only.
            EXPECT_EQ(buttons[0].value("actions").toString(), QStringLiteral("8102000a000600"));
            EXPECT_EQ(buttons[0].value("condition").toInt(), 0x0800);
            EXPECT_EQ(buttons[0].value("records").toArray()[0].toObject().value("states").toInt(), 8);
            for (const QJsonObject& p : Only(tags, 26))
                if (p.contains("ratio"))
                    depth = p.value("depth").toInt();
        }
        // The video pictures can be removed as well, so only a removal at the button's own depth
        // counts. Until the button is placed the depth is -1, which matches none.
        for (const QJsonObject& r : Only(tags, 28))
            if (r.value("depth").toInt() == depth)
                removedAt = f;
    }
    EXPECT_EQ(placedAt, 20);
    EXPECT_EQ(removedAt, 50);
    // The frame may hold several action tags, so it is enough that one of them is exactly a stop
    // followed by the end marker.
    bool stopAt49 = false;
    for (const QJsonObject& a : Only(TagsOfFrame(movie, 49), 12))
        stopAt49 |= Hex(a) == "0700";
    EXPECT_TRUE(stopAt49);
}

TEST(SwfHotspots, AreasAreCentredInALargerMovieAndScaledIntoASmallerOne)
{
    // The area is given in an 800 by 600 frame. In 1024 by 768 it is centred and keeps its size:
    // (1024 - 800) / 2 + 100 = 212 and (768 - 600) / 2 + 100 = 184. In 640 by 480 it is scaled by
    // 0.8, so 100 becomes 80 both ways.
    struct Case {
        int width, height;
        int left, top;
    } cases[] = {{1024, 768, 212, 184}, {640, 480, 80, 80}};
    for (const Case& c : cases) {
        SwfRun run;
        Hotspot hotspot(0, kSecond, CHotspotInfo::ActionGotoTime, 800, 600);
        run.overlays.Add(hotspot.overlay.get());
        const QJsonObject movie = RunStill(run, c.width, c.height, 2);
        const auto buttons = Only(TagsOfFrame(movie, 0), 34);
        ASSERT_EQ(buttons.size(), 1u);
        // Other shapes can share the frame, so the button's own record tells which one is its hit
        // area.
        const int shapeId = buttons[0].value("records").toArray()[0].toObject().value("character").toInt();
        bool found = false;
        for (const QJsonObject& s : Only(TagsOfFrame(movie, 0), 32)) {
            if (s.value("id").toInt() != shapeId)
                continue;
            found = true;
            const QJsonObject b = s.value("bounds").toObject();
            // The bounds reach half a pixel, 10 twips, beyond the area: 212 * 20 - 10 = 4230.
            EXPECT_EQ(b.value("xmin").toInt(), c.left * 20 - 10) << c.width;
            EXPECT_EQ(b.value("ymin").toInt(), c.top * 20 - 10) << c.width;
        }
        EXPECT_TRUE(found);
    }
}

TEST(SwfHotspots, AddressesOpenInANewWindowWithoutAScriptAndTextsAreUtf8)
{
    for (int newWindow : {0, 1}) {
        SwfRun run;
        Hotspot hotspot(0, kSecond, CHotspotInfo::ActionOpenURL);
        // The quote, the backslash and the accented letter would each suffer if the address were
        // pasted into a script or narrowed to one byte per character. They must arrive unescaped,
        // with the accented letter as two UTF-8 bytes.
        hotspot.overlay->HotspotInfo.JumpURL = CString(u"a'b\\c\u00e9");
        hotspot.overlay->HotspotInfo.OpenURLInNewWindow = newWindow;
        run.overlays.Add(hotspot.overlay.get());
        CBookmark second(nullptr, 0), first(nullptr, 0);
        second.m_strName = CString(u"\u00e9t\u00e9");
        first.m_strName = CString(u"one");
        run.markers.Add(&first);
        run.markers.Add(&second);
        const QJsonObject movie = RunStill(run, 32, 32, 3);
        const auto buttons = TagsOf(movie, 34);
        ASSERT_EQ(buttons.size(), 1u);
        const QByteArray url = QByteArray("a'b\\c\xc3\xa9");
        const QByteArray window = newWindow ? QByteArray("_blank") : QByteArray();
        QByteArray action = QByteArray::fromHex("83");
        // Counts both strings and their two zero terminators. The address has 7 bytes, so the
        // length is 9 without a window name and 7 + 6 + 2 = 15 with "_blank". It fits the low
        // byte, so the high byte is zero.
        const int length = int(url.size() + window.size() + 2);
        action += char(length);
        action += char(0);
        action += url + QByteArray(1, '\0') + window + QByteArray(1, '\0');
        // The address is followed by a play action and the end marker, so the movie goes on after
        // the click.
        action += char(0x06);
        action += char(0);
        EXPECT_EQ(buttons[0].value("actions").toString().toLatin1(), action.toHex());
        const auto labels = TagsOf(movie, 43);
        ASSERT_EQ(labels.size(), 2u);
        // Both markers fall on the same moment, and the one added last is written first.
        EXPECT_EQ(Hex(labels[0], "label"), QByteArray("\xc3\xa9t\xc3\xa9").toHex());
        EXPECT_EQ(Hex(labels[1], "label"), QByteArray("one").toHex());
    }
}

TEST(SwfHotspots, AnExternalControllerTakesTheButtonsAndTheEndScriptButNotTheLabels)
{
    SwfRun run;
    run.settings.ControllerMode = 2;
    Hotspot hotspot(0, kSecond, CHotspotInfo::ActionGotoTime);
    run.overlays.Add(hotspot.overlay.get());
    CBookmark marker;
    // Two tenths of a second at 10 frames per second is frame 2, where the label is expected
    // below.
    marker.m_rtTime = 2 * kSecond / 10;
    marker.m_strName = CString(u"m");
    run.markers.Add(&marker);
    const QJsonObject movie = RunStill(run, 32, 32, 4);
    EXPECT_TRUE(TagsOf(movie, 34).empty());
    const auto labels = TagsOf(movie, 43);
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0].value("frame").toInt(), 2);
    // Frame 3 is the last of four. It must carry no action tag, as the end of the movie is left to
    // the external controller.
    for (const QJsonObject& a : TagsOfFrame(movie, 3))
        EXPECT_NE(a.value("code").toInt(), 12);
    // The stage is the video's size.
    EXPECT_EQ(movie.value("header").toObject().value("stage").toObject().value("xmax").toInt(), 32 * 20);
}

TEST(SwfController, TheBuiltInBarSitsBelowTheVideoWithItsButtonsAboveEverything)
{
    SwfRun run;
    run.settings.ControllerMode = 1;
    const QJsonObject movie = RunStill(run, 120, 90, 3);
    const QJsonObject stage = movie.value("header").toObject().value("stage").toObject();
    // The stage grows by 29 pixels for the bar, to 119 * 20 = 2380 twips.
    EXPECT_EQ(stage.value("ymax").toInt(), (90 + 28 + 1) * 20);
    const auto start = TagsOfFrame(movie, 0);
    std::vector<int> lefts;
    int barTop = -1, barBottom = -1;
    for (const QJsonObject& s : Only(start, 32)) {
        const QJsonObject b = s.value("bounds").toObject();
        // The bar is told apart by its fill type, and the buttons by a top edge 3 pixels below the
        // video. Adding or subtracting 10 takes the half pixel margin off the bounds again.
        if (s.value("fills").toArray()[0].toObject().value("type").toInt() == 0x40) {
            barTop = b.value("ymin").toInt() + 10;
            barBottom = b.value("ymax").toInt() - 10;
        } else if (b.value("ymin").toInt() == (90 + 3) * 20 - 10) {
            // Back to whole pixels: a left bound of 70 gives (70 + 10) / 20 = 4.
            lefts.push_back((b.value("xmin").toInt() + 10) / 20);
        }
    }
    EXPECT_EQ(barTop, 91 * 20);
    EXPECT_EQ(barBottom, 118 * 20);
    // A button may have several shapes at the same left edge. std::unique drops only neighbouring
    // repeats, so this relies on the shapes of one button being written together, and it also
    // checks their order from left to right.
    lefts.erase(std::unique(lefts.begin(), lefts.end()), lefts.end());
    EXPECT_EQ(lefts, (std::vector<int>{4, 32, 60}));
    EXPECT_EQ(Only(start, 34).size(), 3u);
    // The starting value, 65536, lies above any depth a 16 bit field can hold, so the first
    // controller placement replaces it.
    int highestFrameDepth = 0, lowestControllerDepth = 1 << 16;
    for (const QJsonObject& p : TagsOf(movie, 26)) {
        const int depth = p.value("depth").toInt();
        // Placements with a ratio belong to the controller, those without to the video pictures.
        // The bar must lie above them all, or a later picture could cover it.
        if (p.contains("ratio"))
            lowestControllerDepth = std::min(lowestControllerDepth, depth);
        else
            highestFrameDepth = std::max(highestFrameDepth, depth);
    }
    EXPECT_GT(lowestControllerDepth, highestFrameDepth);
    // Play unless "bInQuiz" is set.
    const QString play = Only(start, 34)[0].value("actions").toString();
    // The push action has a length of 9: one type byte, the seven letters and a zero. Then come a
    // variable lookup and two negations, which turn the value into a plain true or false. Only
    // this beginning is compared.
    EXPECT_TRUE(play.startsWith(QStringLiteral("96090000") + QByteArray("bInQuiz").toHex() + "001c1212"));
}

} // namespace
