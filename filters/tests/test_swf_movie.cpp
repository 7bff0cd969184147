// The movie the SWF Writer builds, read back: the tags at its start, the
// script on its last frame, the header, and the frames as changed-region
// bitmaps (splitting, even 16-bit sizes, reuse, removal of covered
// updates, the version 6 offset, the composed pictures).
#include <filters/tests/SwfFixture.h>

#include <QFile>
#include <QRandomGenerator>

#include <gtest/gtest.h>

// Names of its own: the file shares a compile unit with its neighbours.
namespace test_swf_movie {

using namespace tavex::filters;
using namespace tavex::filters::testing;

namespace {

// Each test draws small in-memory frames, runs them through the writer in SwfRun, and checks the
// JSON that Close returns for the finished movie. The settings are changed on the SwfRun before
// RunFrames, which starts the run, feeds the frames in order and closes it. Tests then pick tags
// by SWF tag code with TagsOf, TagsOfFrame and Only, where frames count from 0. Positions in the
// movie are in twips, 20 to a pixel, hence the many factors of 20. Times are in 100-nanosecond
// units, so kSecond is ten million.
constexpr long long kSecond = 10000000;

// Needs at least one frame, because frame 0 supplies the width, height and bit depth for the whole
// run.
QJsonObject RunFrames(SwfRun& run, const std::vector<DibFrame>& frames, int fps = 10, bool compose = false)
{
    // The duration is made to fit the frame count exactly, since the writer drops frames past it:
    // 3 frames at 10 fps give 3,000,000 units.
    run.Start(frames[0].width, frames[0].height, fps, frames[0].bits, kSecond * (long long)frames.size() / fps);
    for (const DibFrame& f : frames)
        run.Frame(f);
    return run.Close(compose);
}

// Adds each comparison as 0 or 1. A tag without a code reads as 0 and so does not match the codes
// used here.
int Count(const std::vector<QJsonObject>& tags, int code)
{
    int n = 0;
    for (const QJsonObject& t : tags)
        n += t.value(QStringLiteral("code")).toInt() == code;
    return n;
}

// Keeps the tags in their original order, so index 0 is the first match. Several callers take that
// element without a size check, so an empty result there would be an invalid access rather than a
// failed expectation.
std::vector<QJsonObject> Only(const std::vector<QJsonObject>& tags, int code)
{
    std::vector<QJsonObject> out;
    for (const QJsonObject& t : tags)
        if (t.value(QStringLiteral("code")).toInt() == code)
            out.push_back(t);
    return out;
}

TEST(SwfMovieStart, TheFirstTagsCarryAttributesMetadataRateAndProducer)
{
    SwfRun run;
    // The title holds the characters that XML must escape, so the metadata check also proves the
    // escaping.
    run.title = CString(u"<a&b>");
    const QJsonObject movie = RunFrames(run, {DibFrame(16, 16, 32, 0x336699)});
    const QJsonArray tags = movie.value(QStringLiteral("tags")).toArray();
    ASSERT_GE(tags.size(), 5);
    EXPECT_EQ(tags[0].toObject().value("code").toInt(), 69);
    // The four bytes are a little-endian flag word, 0x10, the bit that announces a metadata tag.
    EXPECT_EQ(Hex(tags[0].toObject()), "10000000");
    EXPECT_EQ(tags[1].toObject().value("code").toInt(), 77);
    // The metadata is a SWF string, so its zero terminator is part of the tag body and must be in
    // the expected bytes.
    EXPECT_EQ(QByteArray::fromHex(Hex(tags[1].toObject())),
              QByteArray("<main><title>&lt;a&amp;b&gt;</title><description>Vellomar Video</description></main>") +
                  QByteArray(1, '\0'));
    // csMovieFPS = 10, then ActionSetVariable and the end flag.
    EXPECT_EQ(Hex(tags[2].toObject()), "961100006373" + QByteArray("4d6f766965465053") + "00070a0000001d00");
    EXPECT_EQ(tags[3].toObject().value("code").toInt(), 700);
    EXPECT_EQ(QByteArray::fromHex(Hex(tags[3].toObject())), "Plindorex Vellomar Studio 4.1.0");
    // One input frame gives a count of 2, because the movie ends with one extra frame.
    EXPECT_EQ(movie.value("yaswfp").toObject().value("frames").toInt(), 2);
}

TEST(SwfMovieStart, ScaleModeAndStartPausedFollowTheSettings)
{
    // The last three rows differ only in the controller mode: StartPaused yields a stop in modes 0
    // and 1, but not in mode 2.
    struct Case {
        int scaleWithWindow, startPaused, controllerMode;
        bool noScale, stop;
    } cases[] = {{0, 0, 0, true, false},
                 {1, 0, 0, false, false},
                 {1, 1, 0, false, true},
                 {1, 1, 1, false, true},
                 {1, 1, 2, false, false}};
    for (const Case& c : cases) {
        SwfRun run;
        run.settings.ScaleWithWindow = c.scaleWithWindow;
        run.settings.StartPaused = c.startPaused;
        run.settings.ControllerMode = c.controllerMode;
        run.settings.WriteControllerFiles = 0;
        const QJsonObject movie = RunFrames(run, {DibFrame(16, 16, 32)});
        // The flags gather over all script tags of the movie, so the test does not depend on which
        // tag holds which script.
        bool noScale = false, stop = false;
        for (const QJsonObject& t : TagsOf(movie, 12)) {
            // Of the two zero bytes, the first ends the string "scaleMode" and the second is the
            // type byte that marks the next pushed value as a string.
            noScale |= Hex(t).contains(QByteArray("scaleMode").toHex() + "0000" + QByteArray("noScale").toHex());
            // Compares the whole tag: 07 is the stop action and 00 the end flag. The end script on
            // the last frame also starts with 07 but is longer, so it is not mistaken for a paused
            // start.
            stop |= Hex(t) == "0700";
        }
        EXPECT_EQ(noScale, c.noScale) << c.scaleWithWindow;
        EXPECT_EQ(stop, c.stop) << c.startPaused << " mode " << c.controllerMode;
    }
}

TEST(SwfMovieEnd, TheLastFrameRunsTheEndActionAndTheHeaderCountsOneMore)
{
    // Reads as stop (07), push a four-byte integer (96, length 5, type 07), then pop (17), which
    // leaves the stack as it was.
    const QByteArray stopScript = "0796050007cdcdcdcd17";
    struct Case {
        int action;
        const char* url;
        // The bytes for action 1 push the integer 0 and then jump with the play flag set (9f,
        // length 1, 01), which restarts the movie. An empty script selects the checks by parts
        // used for the URL action.
        QByteArray script;
    } cases[] = {
        {0, "", stopScript + "00"},
        {1, "", "96050007000000009f010001" + QByteArray("96050007cdcdcdcd17") + "00"},
        {2, "http://x/a\"b", QByteArray()},
    };
    for (const Case& c : cases) {
        SwfRun run;
        run.settings.EndAction = c.action;
        run.settings.EndUrl = CString(QString::fromUtf8(c.url));
        const QJsonObject movie = RunFrames(run, {DibFrame(8, 8, 32), DibFrame(8, 8, 32), DibFrame(8, 8, 32)});
        // With three input frames, index 2 is the last one drawn. The script sits there, not on
        // the extra frame behind it.
        const std::vector<QJsonObject> last = Only(TagsOfFrame(movie, 2), 12);
        ASSERT_EQ(last.size(), 1u) << c.action;
        if (!c.script.isEmpty())
            EXPECT_EQ(Hex(last[0]), c.script) << c.action;
        else {
            // getURL("http://x/a\"b", '_self') as a call, then stop().
            EXPECT_TRUE(Hex(last[0]).contains(QByteArray("http://x/a\"b").toHex())) << Hex(last[0]).constData();
            EXPECT_TRUE(Hex(last[0]).contains(QByteArray("_self").toHex()));
            EXPECT_TRUE(Hex(last[0]).endsWith(stopScript + "00"));
        }
        const QJsonObject header = movie.value("header").toObject();
        // Three input frames plus the extra one.
        EXPECT_EQ(header.value("frames").toInt(), 4);
        EXPECT_EQ(header.value("length").toInt(), header.value("size").toInt());
        EXPECT_EQ(header.value("fps").toInt(), 10);
        EXPECT_EQ(movie.value("trailing").toInt(), 0);
        // A middle frame must carry no script, or the end action would run too early.
        EXPECT_TRUE(Only(TagsOfFrame(movie, 1), 12).empty());
    }
}

TEST(SwfFrames, AFrameWithoutChangesAddsNothingAndFramesPastTheDurationAreDropped)
{
    SwfRun run;
    run.Start(32, 32, 10, 32, kSecond / 5); // two frames
    DibFrame frame(32, 32, 32, 0x102030);
    run.Frame(frame);
    run.Frame(frame);
    // This change lies in the third frame, past the two-frame duration. If it were kept, the movie
    // would hold a second bitmap and count 4 frames instead of 3.
    frame.Fill(0, 0, 4, 4, 0xFFFFFF);
    run.Frame(frame);
    const QJsonObject movie = run.Close();
    EXPECT_EQ(movie.value("header").toObject().value("frames").toInt(), 3);
    const std::vector<QJsonObject> second = TagsOfFrame(movie, 1);
    // A drawn update consists of a bitmap (36), a shape filled with it (32) and a placement (26).
    // None of them may appear for an unchanged frame.
    EXPECT_EQ(Count(second, 36) + Count(second, 32) + Count(second, 26), 0);
    EXPECT_EQ(TagsOf(movie, 36).size(), 1u);
}

TEST(SwfFrames, AChangeIsSplitIntoQuadrantsOnlyWhenLargeEnough)
{
    struct Case {
        // The change is 97 pixels wide, so height 3 covers 291 pixels and stays whole, while
        // height 5 covers 485 and is split in four.
        int height;
        size_t bitmaps;
    } cases[] = {{3, 1}, {5, 4}};
    for (const Case& c : cases) {
        SwfRun run;
        // With JPEG off the pieces are stored as lossless bitmaps, so counting tag 36 counts the
        // pieces.
        run.settings.JpegEnabled = 0;
        DibFrame a(200, 100, 32), b(200, 100, 32);
        b.Fill(10, 10, 107, 10 + c.height, 0xFF0000);
        const QJsonObject movie = RunFrames(run, {a, b});
        const std::vector<QJsonObject> bitmaps = Only(TagsOfFrame(movie, 1), 36);
        ASSERT_EQ(bitmaps.size(), c.bitmaps) << c.height;
        if (c.bitmaps == 1) {
            EXPECT_EQ(bitmaps[0].value("width").toInt(), 97);
            EXPECT_EQ(bitmaps[0].value("height").toInt(), 3);
        }
        // The pieces share one shape with one fill each, so a split update still takes a single
        // shape.
        const std::vector<QJsonObject> shapes = Only(TagsOfFrame(movie, 1), 32);
        ASSERT_EQ(shapes.size(), 1u);
        EXPECT_EQ(shapes[0].value("fills").toArray().size(), qsizetype(c.bitmaps));
    }
}

TEST(SwfFrames, AnOddSixteenBitChangeAtTheRightEdgeGrowsLeft)
{
    SwfRun run;
    run.settings.JpegEnabled = 0;
    DibFrame a(64, 32, 16), b(64, 32, 16);
    // The right and bottom bounds are exclusive, so columns 61 to 63 change, an odd width of 3.
    // The image ends at 64, so the region can only become even by starting at 60.
    b.Fill(61, 4, 64, 6, 0x00FF00);
    const QJsonObject movie = RunFrames(run, {a, b});
    const std::vector<QJsonObject> bitmaps = Only(TagsOfFrame(movie, 1), 20);
    ASSERT_EQ(bitmaps.size(), 1u);
    // Format 4 is the 15-bit lossless layout.
    EXPECT_EQ(bitmaps[0].value("format").toInt(), 4);
    EXPECT_EQ(bitmaps[0].value("width").toInt(), 4);
    const QJsonObject fill = Only(TagsOfFrame(movie, 1), 32)[0].value("fills").toArray()[0].toObject();
    // Type 0x41 is a clipped bitmap fill. Its scale of 20 draws each bitmap pixel one stage pixel
    // wide.
    EXPECT_EQ(fill.value("type").toInt(), 0x41);
    EXPECT_EQ(fill.value("matrix").toObject().value("tx").toInt(), 60 * 20);
    EXPECT_EQ(fill.value("matrix").toObject().value("sx").toDouble(), 20.0);
}

TEST(SwfFrames, AScreenSeenBeforeReusesItsBitmaps)
{
    SwfRun run;
    run.settings.JpegEnabled = 0;
    DibFrame a(48, 48, 32, 0x000080), b = a;
    b.Fill(5, 5, 20, 20, 0xFFFF00);
    const QJsonObject movie = RunFrames(run, {a, b, a, b});
    EXPECT_TRUE(Only(TagsOfFrame(movie, 3), 36).empty());
    // Gives the bitmap id behind the first fill of a frame's first shape. The frame must have a
    // shape with a fill.
    const auto fillOf = [&](int frame) {
        return Only(TagsOfFrame(movie, frame), 32)[0].value("fills").toArray()[0].toObject().value("bitmap").toInt();
    };
    EXPECT_EQ(fillOf(3), fillOf(1));
    // Guards the check above: frame 2 paints the old background back, so it needs another bitmap
    // than the yellow square. One id used everywhere would fail here.
    EXPECT_NE(fillOf(2), fillOf(1));
}

TEST(SwfFrames, JpegWinsOnlyBelowTheRatioOfTheLosslessSize)
{
    EXPECT_TRUE(CSWFWriter::JpegWins(899, 1000, 0.9f));
    // The limit itself loses: 900 is not below 0.9 times 1000. A size of 0 on either side also
    // leaves the lossless form in place.
    EXPECT_FALSE(CSWFWriter::JpegWins(900, 1000, 0.9f));
    EXPECT_FALSE(CSWFWriter::JpegWins(0, 1000, 0.9f));
    EXPECT_FALSE(CSWFWriter::JpegWins(10, 0, 0.9f));
}

TEST(SwfFrames, PhotographicChangesGoOutAsJpegWhenEnabled)
{
    SwfRun run;
    run.settings.JpegEnabled = 1;
    DibFrame a(96, 96, 32), b(96, 96, 32);
    // The fixed seed makes the picture the same on each run. Red and green are smooth ramps, and
    // the noise in the low four bits of blue makes the picture hard to compress without loss.
    QRandomGenerator random(7);
    for (int y = 0; y < 96; ++y)
        for (int x = 0; x < 96; ++x)
            b.Fill(x, y, x + 1, y + 1, (x * 2) << 16 | (y * 2) << 8 | random.bounded(16));
    const QJsonObject movie = RunFrames(run, {a, b});
    const std::vector<QJsonObject> jpeg = Only(TagsOfFrame(movie, 1), 21);
    ASSERT_EQ(jpeg.size(), 1u);
    // The JPEG data opens with an end-of-image marker followed by a start-of-image marker, ahead
    // of the picture itself.
    EXPECT_EQ(jpeg[0].value("head").toString(), QStringLiteral("ffd9ffd8"));
}

TEST(SwfFrames, ACoveredUpdateIsRemovedInTheFrameThatCoversIt)
{
    SwfRun run;
    run.settings.JpegEnabled = 0;
    DibFrame a(64, 64, 32), b = a, c = a;
    b.Fill(10, 10, 20, 20, 0xFF0000);
    c.Fill(0, 0, 64, 64, 0x00FF00);
    const QJsonObject movie = RunFrames(run, {a, b, c});
    EXPECT_TRUE(Only(TagsOfFrame(movie, 1), 28).empty());
    // Frame 0 sits at depth 1 and the red square at depth 2. The green frame covers both, so both
    // are removed and it goes to depth 3, a new depth rather than a freed one.
    const std::vector<QJsonObject> removed = Only(TagsOfFrame(movie, 2), 28);
    ASSERT_EQ(removed.size(), 2u);
    EXPECT_EQ(removed[0].value("depth").toInt(), 1);
    EXPECT_EQ(removed[1].value("depth").toInt(), 2);
    EXPECT_EQ(Only(TagsOfFrame(movie, 2), 26)[0].value("depth").toInt(), 3);
}

TEST(SwfFrames, VersionSixMovesTheDrawnRectanglesAndWidensTheStage)
{
    SwfRun run;
    run.settings.JpegEnabled = 0;
    run.settings.FlashVersion = 6;
    DibFrame a(40, 30, 32), b = a;
    b.Fill(8, 6, 12, 9, 0xFFFFFF);
    const QJsonObject movie = RunFrames(run, {a, b});
    const QJsonObject stage = movie.value("header").toObject().value("stage").toObject();
    // The 40 by 30 picture gets a stage one pixel larger each way, which makes room for the
    // rectangles moved by one pixel.
    EXPECT_EQ(stage.value("xmax").toInt(), 41 * 20);
    EXPECT_EQ(stage.value("ymax").toInt(), 31 * 20);
    EXPECT_EQ(movie.value("header").toObject().value("version").toInt(), 6);
    const QJsonObject shape = Only(TagsOfFrame(movie, 1), 32)[0];
    const QJsonObject m = shape.value("fills").toArray()[0].toObject().value("matrix").toObject();
    // The change starts at (8, 6) and its rectangle moves to (9, 7). The bitmap's origin stays one
    // pixel behind the rectangle, at 8 * 20 = 160 and 6 * 20 = 120.
    EXPECT_EQ(m.value("tx").toInt(), 9 * 20 - 20);
    EXPECT_EQ(m.value("ty").toInt(), 7 * 20 - 20);
    // The outline starts at the moved bottom-right corner.
    const QJsonArray move = shape.value("records").toArray()[0].toObject().value("move").toArray();
    EXPECT_EQ(move[0].toInt(), 13 * 20);
    EXPECT_EQ(move[1].toInt(), 10 * 20);
}

TEST(SwfFrames, TheComposedBitmapsAreTheInputFrames)
{
    for (int bits : {16, 32}) {
        SwfRun run;
        run.settings.JpegEnabled = 0;
        // Seeding with the bit depth makes each run repeatable.
        QRandomGenerator random(bits);
        std::vector<DibFrame> frames{DibFrame(120, 90, bits, 0x204060)};
        for (int i = 1; i < 12; ++i) {
            DibFrame next = frames.back();
            for (int k = 0; k < 3; ++k) {
                // The bounds keep each rectangle at least one pixel large and inside the picture:
                // its right edge is at most 119 of 120 and its bottom at most 89 of 90. The colour
                // mask clears the low three bits of each channel, so colours survive five bits per
                // channel and the 16-bit digests can match exactly.
                const int x = random.bounded(110), y = random.bounded(80);
                next.Fill(x, y, x + 1 + random.bounded(119 - x), y + 1 + random.bounded(89 - y),
                          random.generate() & 0xF8F8F8);
            }
            if (i == 6)
                next = frames[2]; // back to an earlier screen
            frames.push_back(next);
        }
        const QJsonObject movie = RunFrames(run, frames, 10, true);
        // Setting SWF_KEEP keeps the movie for a look by hand. QFile::copy does not overwrite, so
        // a copy from an earlier run stays until it is deleted.
        if (qEnvironmentVariableIsSet("SWF_KEEP"))
            QFile::copy(run.path, QStringLiteral("/tmp/compose%1.swf").arg(bits));
        const QJsonArray digests = movie.value("frames").toArray();
        // One picture is composed per input frame, 12 in all.
        ASSERT_EQ(digests.size(), qsizetype(frames.size())) << bits;
        for (size_t i = 0; i < frames.size(); ++i)
            EXPECT_EQ(digests[qsizetype(i)].toString().toStdString(), frames[i].Digest().toStdString())
                << bits << " bits, frame " << i;
    }
}

} // namespace

} // namespace test_swf_movie
