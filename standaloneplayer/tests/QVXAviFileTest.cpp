// The player's AVI reader: which files open (with their messages), frames by
// time through the QVXC chain and the library path, palettes, empty
// samples, the end time, and large files through the index reader.

#include <standaloneplayer/QVXAviFile.h>

#include "PlayerFixtures.h"

#include <tools/avigen/AviGen.h>

#include <QFile>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

using namespace playertest;
using namespace tavex::avigen;

namespace {

// The image a frame lookup hands out, as bytes.
Bytes Image(const BITMAPINFOHEADER* header, const BYTE* pixels, std::size_t size)
{
    return header && pixels ? Bytes(pixels, pixels + size) : Bytes{};
}

constexpr int kW = 32, kH = 16;

} // namespace

TEST(QVXAviFile, WhichFilesOpen)
{
    const auto video = QvxcVideo(kW, kH, 24, PatternImages(kW, kH, 24, 3));
    const auto sound = PcmSound(8000, 1, 500, 1000);
    std::vector<Stream> six(6, video);
    struct Case {
        const char* name;
        std::vector<Stream> streams;
        bool opens;
        int videos, sounds;
    } cases[] = {
        {"sound.avi", {sound}, true, 0, 1},
        {"both.avi", {video, sound}, true, 1, 1},
        {"six.avi", six, true, 5, 0},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(WriteAvi(PathIn(c.name), c.streams));
        RecordedBoxes boxes;
        QVXAviFile reader;
        EXPECT_EQ(reader.Open(W(PathIn(c.name))), c.opens) << c.name;
        EXPECT_EQ(reader.VideoCount(), c.videos) << c.name;
        EXPECT_EQ(reader.SoundCount(), c.sounds) << c.name;
        EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
    }
}

TEST(QVXAviFile, FailuresShowTheirMessage)
{
    // An AVI whose only stream is neither sound nor video.
    Stream text;
    text.type = Fourcc("txts");
    text.format = {1, 2, 3, 4};
    text.chunks.push_back(Chunk{{1, 2}});
    ASSERT_TRUE(WriteAvi(PathIn("none.avi"), {text}));
    // A QVXC format whose image size no screen has.
    Stream huge = QvxcVideo(kW, kH, 24, PatternImages(kW, kH, 24, 1));
    const LONG width = 0x7FFFFFF0;
    std::memcpy(huge.format.data() + 4, &width, 4);
    ASSERT_TRUE(WriteAvi(PathIn("huge.avi"), {huge}));
    // A picture 16 wide and millions of lines high (from a fuzz run: half a
    // gigabyte of image for a 5 KB file).
    Stream tall = QvxcVideo(kW, kH, 24, PatternImages(kW, kH, 24, 1));
    const LONG narrow = 16, high = 10944520;
    std::memcpy(tall.format.data() + 4, &narrow, 4);
    std::memcpy(tall.format.data() + 8, &high, 4);
    ASSERT_TRUE(WriteAvi(PathIn("tall.avi"), {tall}));
    struct Case {
        const char* name;
        const char* shows;
    } cases[] = {
        {"none.avi", "Could not open an audio or a video stream in the file\r\n"},
        {"missing.avi", "A disk error occurred while opening the file."},
        {"huge.avi", "The file couldn't be read"},
        {"tall.avi", "The file couldn't be read"},
    };
    for (const auto& c : cases) {
        RecordedBoxes boxes;
        QVXAviFile reader;
        EXPECT_FALSE(reader.Open(W(PathIn(c.name)))) << c.name;
        EXPECT_FALSE(reader.IsOpen());
        ASSERT_EQ(boxes.texts.size(), 1) << c.name;
        EXPECT_TRUE(boxes.texts[0].contains(QString::fromUtf8(c.shows))) << boxes.texts[0].toStdString();
    }
    RecordedBoxes boxes;
    QVXAviFile reader;
    reader.Open(W(PathIn("none.avi")));
    EXPECT_TRUE(boxes.texts[0].endsWith("none.avi.\r\n\r\nNOTE: DV AVI files are currently not supported."));
}

TEST(QVXAviFile, FramesByTimeForEveryDepthAndDirection)
{
    for (int bits : {8, 16, 24, 32}) {
        SCOPED_TRACE(bits);
        const auto images = PatternImages(kW, kH, bits, 12);
        ASSERT_TRUE(WriteAvi(PathIn("movie.avi"), {QvxcVideo(kW, kH, bits, images, 4)}));
        QVXAviFile reader;
        ASSERT_TRUE(reader.Open(W(PathIn("movie.avi"))));
        ASSERT_TRUE(reader.PrepareVideo(0));
        ASSERT_TRUE(reader.UsesBuiltInDecoder(0));
        EXPECT_EQ(reader.VideoEndTime(0), 800);
        LONG current = -1;
        const BITMAPINFOHEADER* header = nullptr;
        const BYTE* pixels = nullptr;
        // Forward one by one, a jump back into a delta run (from its key
        // frame), a jump forward, and the same sample again (no frame).
        struct Step {
            LONG time;
            LONG sample; // -1: no frame
        } steps[] = {{0, 0}, {67, 1}, {134, 2}, {700, 10}, {420, 6}, {450, 6 - 100}, {799, 11}, {800, 11 - 100}};
        for (const auto& s : steps) {
            reader.FindSampleAtTime(0, s.time, current, false, header, pixels);
            if (s.sample < 0) {
                EXPECT_EQ(header, nullptr) << s.time;
                continue;
            }
            ASSERT_NE(header, nullptr) << s.time;
            EXPECT_EQ(current, s.sample);
            EXPECT_EQ(Image(header, pixels, images[0].size()), images[std::size_t(s.sample)]) << s.time;
        }
        // At the end time the last frame; a millisecond later none.
        current = -1;
        reader.FindSampleAtTime(0, 800, current, false, header, pixels);
        EXPECT_EQ(current, 11);
        current = -1;
        reader.FindSampleAtTime(0, 801, current, false, header, pixels);
        EXPECT_EQ(header, nullptr);
    }
}

TEST(QVXAviFile, FastLookupsShowKeyFramesOnly)
{
    const auto images = PatternImages(kW, kH, 24, 12);
    ASSERT_TRUE(WriteAvi(PathIn("movie.avi"), {QvxcVideo(kW, kH, 24, images, 4)}));
    QVXAviFile reader;
    ASSERT_TRUE(reader.Open(W(PathIn("movie.avi"))));
    ASSERT_TRUE(reader.PrepareVideo(0));
    const BITMAPINFOHEADER* header = nullptr;
    const BYTE* pixels = nullptr;
    struct Case {
        LONG current, time, shown; // -1: no frame
    } cases[] = {
        {-1, 400, 4}, // forward to sample 6: its key frame 4
        {5, 500, -1}, // sample 7 from 5: the key frame lies behind
        {9, 340, 4},  // backward to sample 5: its key frame
        {9, 270, 0},  // backward to key frame 4: the key frame before it
        {2, 200, 3},  // the next sample is exact
        {6, 600, 8},  // forward to 9: key frame 8
    };
    for (const auto& c : cases) {
        LONG current = c.current;
        reader.FindSampleAtTime(0, c.time, current, true, header, pixels);
        if (c.shown < 0) {
            EXPECT_EQ(header, nullptr) << c.time;
            continue;
        }
        EXPECT_EQ(current, c.shown) << c.time;
    }
}

// Frames 3, 5, 6 and 9 are dropped (0 bytes): each shows the picture of the
// frame before it, so the images around them repeat and the deltas after
// them build on that picture.
class DroppedFrames : public ::testing::Test
{
protected:
    static constexpr LONG kFrames = 12;
    void SetUp() override
    {
        images = PatternImages(kW, kH, 24, kFrames);
        for (int dropped : {3, 5, 6, 9})
            images[std::size_t(dropped)] = images[std::size_t(dropped - 1)];
        Stream video = QvxcVideo(kW, kH, 24, images, 4);
        for (int dropped : {3, 5, 6, 9})
            video.chunks[std::size_t(dropped)].data.clear();
        ASSERT_TRUE(WriteAvi(PathIn("dropped.avi"), {video}));
    }
    // Opens a reader; the picture of each request is the image the reader
    // last handed out, read after the request (the buffer is shared).
    void Open(QVXAviFile& reader)
    {
        ASSERT_TRUE(reader.Open(W(PathIn("dropped.avi"))));
        ASSERT_TRUE(reader.PrepareVideo(0));
        ASSERT_EQ(reader.VideoEndTime(0), 800);
    }
    // Asks for frame `frame` (its start time) and checks that what is on
    // screen afterwards is that frame's picture.
    void Show(QVXAviFile& reader, LONG frame, LONG& current, const BYTE*& shown, const std::string& trace)
    {
        const BITMAPINFOHEADER* header = nullptr;
        const BYTE* pixels = nullptr;
        reader.FindSampleAtTime(0, LONG(frame * 200 / 3 + 1), current, false, header, pixels);
        if (header)
            shown = pixels;
        ASSERT_NE(shown, nullptr) << trace;
        EXPECT_EQ(Bytes(shown, shown + images[0].size()), images[std::size_t(frame)]) << trace;
    }
    std::vector<Bytes> images;
};

TEST_F(DroppedFrames, EveryPairOfRequestsShowsEachFramesOwnPicture)
{
    for (LONG from = 0; from < kFrames; ++from) {
        for (LONG to = 0; to < kFrames; ++to) {
            for (LONG then : {to + 1, to - 1, from}) {
                if (then < 0 || then >= kFrames)
                    continue;
                QVXAviFile reader;
                Open(reader);
                LONG current = -1;
                const BYTE* shown = nullptr;
                const std::string trace = std::to_string(from) + " " + std::to_string(to) + " " + std::to_string(then);
                Show(reader, from, current, shown, trace);
                Show(reader, to, current, shown, trace);
                Show(reader, then, current, shown, trace);
            }
        }
    }
}

TEST_F(DroppedFrames, ARandomWalkShowsEachFramesOwnPicture)
{
    QVXAviFile reader;
    Open(reader);
    QRandomGenerator random(59);
    LONG current = -1;
    const BYTE* shown = nullptr;
    LONG frame = 0;
    for (int step = 0; step < 400; ++step) {
        // Mostly steps of one either way, now and then a jump.
        const int kind = random.bounded(4);
        frame = kind == 0 ? LONG(random.bounded(int(kFrames))) : frame + (kind == 1 ? -1 : 1);
        frame = std::clamp<LONG>(frame, 0, kFrames - 1);
        Show(reader, frame, current, shown, "step " + std::to_string(step));
    }
}

TEST(QVXAviFile, EachPaletteChangeColoursItsPart)
{
    ASSERT_TRUE(WriteAvi(PathIn("palette.avi"), {PalettedVideo(8, 4, 6, {{2, 10, 20, 30}, {4, 40, 50, 60}})}));
    QVXAviFile reader;
    ASSERT_TRUE(reader.Open(W(PathIn("palette.avi"))));
    ASSERT_TRUE(reader.PrepareVideo(0));
    ASSERT_FALSE(reader.UsesBuiltInDecoder(0));
    struct Case {
        LONG time;
        BYTE red;
        bool applied;
    } cases[] = {{0, 7, true}, {134, 30, true}, {201, 30, false}, {300, 60, true}, {70, 7, true}};
    LONG current = -1;
    for (const auto& c : cases) {
        const BITMAPINFOHEADER* header = nullptr;
        const BYTE* pixels = nullptr;
        const bool applied = reader.FindSampleAtTime(0, c.time, current, false, header, pixels);
        ASSERT_NE(header, nullptr) << c.time;
        const auto* colours = reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const BYTE*>(header) + header->biSize);
        EXPECT_EQ(colours[7].rgbRed, c.red) << c.time;
        EXPECT_EQ(applied, c.applied) << c.time;
    }
}

TEST(QVXAviFile, LargeFilesPlayThroughTheIndexReader)
{
    LargeSpec recipe;
    ASSERT_TRUE(WriteLargeOpenDml(PathIn("big.avi"), recipe));
    QVXAviFile reader;
    ASSERT_TRUE(reader.Open(W(PathIn("big.avi"))));
    ASSERT_TRUE(reader.LargeFile().IsLoaded());
    ASSERT_TRUE(reader.PrepareVideo(0));
    const auto images = LargeImages(recipe);
    const BITMAPINFOHEADER* header = nullptr;
    const BYTE* pixels = nullptr;
    LONG current = -1;
    for (LONG n : {0, 1, 2, 19, 12, 13}) {
        reader.FindSampleAtTime(0, n * 1000 / 15 + 1, current, false, header, pixels);
        ASSERT_NE(header, nullptr) << n;
        EXPECT_EQ(Image(header, pixels, images[0].size()), images[std::size_t(n)]) << n;
    }
    // Sound from the chunk table, in buffers of the convenient size.
    EXPECT_EQ(reader.SoundBufferSize(0), 0);
    std::vector<BYTE> buffer(4000);
    LONG position = reader.TimeToSoundSample(0, 500);
    EXPECT_EQ(position, 4000);
    LONG size = LONG(buffer.size());
    ASSERT_TRUE(reader.ReadSound(0, position, buffer.data(), size));
    EXPECT_EQ(size, 4000);
    EXPECT_EQ(position, 6000);
    const Bytes pcm = PcmBytes(8000, 1, 1000);
    EXPECT_TRUE(std::equal(buffer.begin(), buffer.end(), pcm.begin() + 8000));
}

// Damaged movies: every lookup either gives a frame inside the image or none.
TEST(QVXAviFile, TruncatedAndChangedMoviesFailCleanly)
{
    ASSERT_TRUE(WriteAvi(PathIn("movie.avi"),
                         {QvxcVideo(kW, kH, 16, PatternImages(kW, kH, 16, 10), 3), PcmSound(8000, 1, 600, 900)}));
    QFile f(PathIn("movie.avi"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray whole = f.readAll();
    f.close();
    RecordedBoxes boxes;
    auto exercise = [](const QByteArray& bytes) {
        QFile out(PathIn("bad.avi"));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(bytes);
        out.close();
        QVXAviFile reader;
        if (!reader.Open(W(PathIn("bad.avi"))))
            return;
        if (reader.PrepareVideo(0)) {
            LONG current = -1;
            const BITMAPINFOHEADER* header = nullptr;
            const BYTE* pixels = nullptr;
            for (LONG t : {0, 70, 140, 600, 300, 0, 500})
                for (bool fast : {false, true})
                    reader.FindSampleAtTime(0, t, current, fast, header, pixels);
        }
        std::vector<BYTE> buffer(2048);
        LONG position = 0;
        for (int n = 0; n < 8; ++n) {
            LONG size = LONG(buffer.size());
            if (!reader.ReadSound(0, position, buffer.data(), size))
                break;
            EXPECT_LE(size, LONG(buffer.size()));
        }
    };
    for (int cut = 0; cut < whole.size(); cut += 61)
        exercise(whole.left(cut));
    QRandomGenerator random(19);
    for (int round = 0; round < 80; ++round) {
        QByteArray changed = whole;
        for (int n = 0; n < 6; ++n)
            changed[int(random.bounded(qsizetype(changed.size())))] = char(random.bounded(256));
        exercise(changed);
    }
}
