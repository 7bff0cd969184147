// The large-file index reader on sparse OpenDML files: the 1 GiB limit, the
// chunk tables, reads and key frames from them, and each damaged variant.

#include <standaloneplayer/QVXAviFile20.h>

#include "PlayerFixtures.h"

#include <tools/avigen/AviGen.h>

#include <QFile>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <cstring>

using namespace playertest;
using namespace tavex::avigen;

namespace {

// Builds the same video in memory that the recipe puts into the large file, so what the reader
// returns can be compared byte for byte.
Stream EncodedVideo(const LargeSpec& recipe)
{
    return QvxcVideo(recipe.width, recipe.height, recipe.bits, LargeImages(recipe), recipe.keyInterval);
}

} // namespace

TEST(QVXAviFile20, OnlyFilesPastOneGibibyteAreIndexed)
{
    // The limit itself is still refused: exactly 2^30 bytes do not load, and one byte more does.
    struct Case {
        std::int64_t size;
        bool loaded;
    } cases[] = {{std::int64_t(1) << 30, false}, {(std::int64_t(1) << 30) + 1, true}};
    for (const auto& c : cases) {
        LargeSpec recipe;
        recipe.size = c.size;
        ASSERT_TRUE(WriteLargeOpenDml(PathIn("big.avi"), recipe));
        QVXAviFile20 reader;
        EXPECT_EQ(SUCCEEDED(reader.Open(W(PathIn("big.avi")))), c.loaded) << c.size;
        EXPECT_EQ(reader.IsLoaded(), c.loaded);
    }
}

// Reads every frame, several key frames and two stretches of sound back from one file whose second
// half lies beyond 4 GiB, where an offset cut to 32 bits would point to the wrong place.
TEST(QVXAviFile20, ChunkTablesServeReadsAndKeyFrames)
{
    LargeSpec recipe;
    recipe.size = std::int64_t(5) << 30; // offsets past 32 bits
    ASSERT_TRUE(WriteLargeOpenDml(PathIn("big.avi"), recipe));
    QVXAviFile20 reader;
    ASSERT_EQ(reader.Open(W(PathIn("big.avi"))), S_OK) << reader.LastError();
    ASSERT_EQ(reader.Streams().size(), 2u);
    const Stream video = EncodedVideo(recipe);
    ASSERT_EQ(reader.Streams()[0].chunks.size(), video.chunks.size());
    // The second half lies past the hole, near the end of the file.
    EXPECT_GT(reader.Streams()[0].chunks.back().offset, std::uint64_t(4) << 30);
    for (LONG n = 0; n < LONG(video.chunks.size()); ++n) {
        LONG bytes = 0, samples = 0;
        // The first call has no buffer and only asks for the frame's size; the second one reads
        // into a buffer of exactly that size.
        ASSERT_EQ(reader.ReadVideo(nullptr, 0, n, 1, nullptr, 0, &bytes, &samples), AVIERR_OK);
        std::vector<BYTE> got(static_cast<std::size_t>(bytes));
        ASSERT_EQ(reader.ReadVideo(nullptr, 0, n, 1, got.data(), bytes, &bytes, &samples), AVIERR_OK);
        EXPECT_EQ(got, video.chunks[std::size_t(n)].data) << n;
        EXPECT_EQ(samples, 1);
    }
    // Key frames every 5; entries with bit 31 point back to the one before.
    struct Key {
        LONG sample, key;
    } keys[] = {{0, 0}, {3, 0}, {5, 5}, {14, 10}, {19, 15}, {20, -1}};
    for (const auto& k : keys)
        EXPECT_EQ(reader.FindKeyFrame(nullptr, 0, k.sample), k.key) << k.sample;
    EXPECT_EQ(reader.FindKeyFrame(nullptr, 1, 3), -1); // no second video stream

    // Sound: a read from the middle of a chunk runs on into the next ones,
    // across the hole.
    const Bytes pcm = PcmBytes(8000, 1, 1000);
    std::vector<BYTE> part(9000);
    LONG bytes = 0, samples = 0;
    ASSERT_EQ(reader.ReadSound(nullptr, 0, 1500, 4500, part.data(), LONG(part.size()), &bytes, &samples), AVIERR_OK);
    EXPECT_EQ(samples, 4500);
    // The read began at sample 1500, which is byte 3000 of the original sound.
    EXPECT_TRUE(std::equal(part.begin(), part.end(), pcm.begin() + 3000));
    // Without a buffer, the count of what is left.
    ASSERT_EQ(reader.ReadSound(nullptr, 0, 7000, 5000, nullptr, 0, &bytes, &samples), AVIERR_OK);
    // Of the 5000 samples asked for from 7000 on, only 8000 - 7000 = 1000 are left. A start past
    // the end, such as 9000 below, is an error rather than a read of nothing.
    EXPECT_EQ(samples, 1000);
    EXPECT_NE(reader.ReadSound(nullptr, 0, 9000, 10, part.data(), LONG(part.size()), &bytes, &samples), AVIERR_OK);
}

TEST(QVXAviFile20, DamagedVariantsAreRefusedWithTheirReason)
{
    // Each row changes a single field of an otherwise good recipe, so the reason reported can only
    // come from that field.
    struct Case {
        const char* name;
        void (*change)(LargeSpec&);
        const char* reason; // null: loads
    } cases[] = {
        {"other codec", [](LargeSpec& s) { s.handler = Fourcc("mp42"); }, "video codec is NOT QVXC"},
        {"more strl than announced", [](LargeSpec& s) { s.headerStreams = 1; },
         "More streams actually present than indicated in AVIMAINHEADER"},
        {"no streams announced", [](LargeSpec& s) { s.headerStreams = 1001; }, "Invalid number of streams"},
        {"longs per entry", [](LargeSpec& s) { s.longsPerEntry = 2; }, "AVISUPERINDEX::wLongsPerEntry != 4"},
        {"sub-type", [](LargeSpec& s) { s.subType = 1; }, "only AVISUPERINDEX::SubType 0 supported"},
        {"index type", [](LargeSpec& s) { s.indexType = 1; },
         "only AVISUPERINDEX::bIndexType == AVI_INDEX_OF_INDEXES supported"},
        {"super entries", [](LargeSpec& s) { s.superEntries = 100001; }, "too many superindex entries"},
        {"standard entries", [](LargeSpec& s) { s.standardEntries = 200001; }, "too many subindex entries"},
        {"odd chunk with pad byte", [](LargeSpec& s) { s.oddJunk = true; }, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LargeSpec recipe;
        c.change(recipe);
        ASSERT_TRUE(WriteLargeOpenDml(PathIn("variant.avi"), recipe));
        QVXAviFile20 reader;
        const HRESULT hr = reader.Open(W(PathIn("variant.avi")));
        // The row without a reason has to load, and with the full number of frames: the reader
        // must step over the pad byte after an odd chunk to find the rest.
        if (!c.reason) {
            EXPECT_EQ(hr, S_OK) << reader.LastError();
            EXPECT_EQ(reader.Streams()[0].chunks.size(), std::size_t(recipe.frames));
            continue;
        }
        EXPECT_TRUE(FAILED(hr));
        EXPECT_FALSE(reader.IsLoaded());
        ASSERT_NE(reader.LastError(), nullptr);
        // The whole text is compared, so changing a message in the reader means changing it in
        // this table as well.
        EXPECT_STREQ(reader.LastError(), c.reason);
        LONG bytes = 0;
        // After a failed open, reads must fail too, rather than work from tables that were only
        // partly filled.
        EXPECT_NE(reader.ReadVideo(nullptr, 0, 0, 1, nullptr, 0, &bytes, nullptr), AVIERR_OK);
    }
}

// Random changes to the indexed part: the open fails or reads stay in range.
TEST(QVXAviFile20, ChangedIndexesFailCleanly)
{
    LargeSpec recipe;
    ASSERT_TRUE(WriteLargeOpenDml(PathIn("big.avi"), recipe));
    QFile f(PathIn("big.avi"));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // The untouched first 4096 bytes. Every round starts again from this copy, so changes do not
    // pile up and at most 6 bytes differ from the good file.
    const QByteArray head = f.read(4096);
    // The fixed seed gives the same changes in every run, so a round that fails can be repeated.
    QRandomGenerator random(7);
    for (int round = 0; round < 80; ++round) {
        QByteArray changed = head;
        for (int n = 0; n < 6; ++n)
            changed[int(random.bounded(qsizetype(changed.size())))] = char(random.bounded(256));
        f.seek(0);
        f.write(changed);
        // The reader opens the file by its path on its own, so the changed bytes must leave this
        // object's buffer first.
        f.flush();
        QVXAviFile20 reader;
        // A refusal is a valid outcome for a changed file; only files that still open go on to the
        // reads.
        if (FAILED(reader.Open(W(PathIn("big.avi")))))
            continue;
        std::vector<BYTE> buffer(4096);
        // Goes past the last frame on purpose, and the sound reads reach sample 24 x 700 = 16800,
        // beyond the 8000 there are. Results may be errors; what counts is that the byte count
        // never exceeds the buffer.
        for (LONG n = 0; n < 25; ++n) {
            LONG bytes = 0, samples = 0;
            reader.ReadVideo(nullptr, 0, n, 1, buffer.data(), LONG(buffer.size()), &bytes, &samples);
            EXPECT_LE(bytes, LONG(buffer.size()));
            reader.ReadSound(nullptr, 0, n * 700, -1, buffer.data(), LONG(buffer.size()), &bytes, &samples);
            EXPECT_LE(bytes, LONG(buffer.size()));
            reader.FindKeyFrame(nullptr, 0, n);
        }
    }
}
