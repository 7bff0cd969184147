// The AVI file library on generated AVIs: streams, formats, reads, time
// arithmetic, key frames and palette changes, files without idx1, and
// damaged files that must fail cleanly.

#include <platform/vfw/AviFile.h>

#include <platform/testing/TestEnvironment.h>
#include <tools/avigen/AviGen.h>

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

// Names of its own: the file shares a compile unit with its neighbours.
namespace avi_file_test {

using namespace tavex::avigen;

namespace {

QString PathIn(const char* name)
{
    return tavex::testing::Home() + "/" + name;
}

// Opens a file with its first video and first sound stream for the length of a scope. After a
// failed open, or where a stream is missing, the pointers stay null, so tests look at hr and the
// stream before using them.
struct Opened {
    PAVIFILE file = nullptr;
    PAVISTREAM video = nullptr;
    PAVISTREAM sound = nullptr;
    HRESULT hr = 0;
    explicit Opened(const QString& path)
    {
        hr = AVIFileOpenW(&file, reinterpret_cast<LPCWSTR>(path.utf16()), OF_SHARE_DENY_WRITE, nullptr);
        if (SUCCEEDED(hr)) {
            AVIFileGetStream(file, &video, streamtypeVIDEO, 0);
            AVIFileGetStream(file, &sound, streamtypeAUDIO, 0);
        }
    }
    // Streams go before the file they came from. The release calls also get null pointers here,
    // after a failed open or for a missing stream.
    ~Opened()
    {
        AVIStreamRelease(video);
        AVIStreamRelease(sound);
        AVIFileRelease(file);
    }
};

// Asks for the size first, then reads. A failed read gives empty bytes, just as an empty sample
// does, so comparisons with known data are what tell them apart.
Bytes ReadSample(PAVISTREAM s, LONG n)
{
    LONG bytes = -1;
    if (AVIStreamRead(s, n, 1, nullptr, 0, &bytes, nullptr) != AVIERR_OK)
        return {};
    // One byte more than needed: an empty vector may have a null data pointer, and a null buffer
    // would turn the read into another size query.
    Bytes b(std::size_t(bytes) + 1);
    LONG got = 0, samples = 0;
    if (AVIStreamRead(s, n, 1, b.data(), LONG(b.size()), &got, &samples) != AVIERR_OK || samples != 1)
        return {};
    b.resize(std::size_t(got));
    return b;
}

// Twelve 24-bit frames of 32 by 16 with key frames at 0, 4 and 8, and one PCM sound stream. The
// video comes first, which the tests use when they compare with streams[0].
std::vector<Stream> MovieWithSound()
{
    return {QvxcVideo(32, 16, 24, PatternImages(32, 16, 24, 12), 4), PcmSound(8000, 1, 800, 1000)};
}

} // namespace

TEST(AviFile, StreamsFormatsAndSamplesComeBackAsWritten)
{
    // The whole round trip runs with both values of the layout's second flag, so a reader that
    // copes with just one of them fails here.
    for (bool fromFileStart : {false, true}) {
        SCOPED_TRACE(fromFileStart);
        const auto streams = MovieWithSound();
        ASSERT_TRUE(WriteAvi(PathIn("movie.avi"), streams, Layout{true, fromFileStart}));
        Opened avi(PathIn("movie.avi"));
        ASSERT_EQ(avi.hr, AVIERR_OK);
        ASSERT_TRUE(avi.video && avi.sound);

        AVIFILEINFOA fi{};
        ASSERT_EQ(AVIFileInfoA(avi.file, &fi, sizeof fi), AVIERR_OK);
        EXPECT_EQ(fi.dwStreams, 2u);
        // Only every fourth frame is a key frame, so the file must not claim that all are.
        EXPECT_EQ(fi.dwCaps & AVIFILECAPS_ALLKEYFRAMES, 0u);

        AVISTREAMINFOA si{};
        ASSERT_EQ(AVIStreamInfoA(avi.video, &si, sizeof si), AVIERR_OK);
        EXPECT_EQ(si.fccHandler, Fourcc("qvxc"));
        EXPECT_EQ(AVIStreamLength(avi.video), 12);
        LONG size = 0;
        // The first call asks for the size alone; the second takes size as the room in the buffer.
        ASSERT_EQ(AVIStreamReadFormat(avi.video, 0, nullptr, &size), AVIERR_OK);
        Bytes format(static_cast<std::size_t>(size));
        ASSERT_EQ(AVIStreamReadFormat(avi.video, 0, format.data(), &size), AVIERR_OK);
        EXPECT_EQ(format, streams[0].format);

        for (LONG n = 0; n < 12; ++n)
            EXPECT_EQ(ReadSample(avi.video, n), streams[0].chunks[std::size_t(n)].data) << n;

        // Sound: a read that starts inside a chunk runs on over the next ones.
        const Bytes pcm = PcmBytes(8000, 1, 800);
        // One channel with two bytes a sample, so the stream's length is half the byte count.
        EXPECT_EQ(AVIStreamLength(avi.sound), LONG(pcm.size() / 2));
        Bytes part(3000);
        LONG bytes = 0, samples = 0;
        // Sample 250 starts at byte 500, and 1500 samples fill the 3000 bytes exactly.
        ASSERT_EQ(AVIStreamRead(avi.sound, 250, 1500, part.data(), 3000, &bytes, &samples), AVIERR_OK);
        EXPECT_EQ(samples, 1500);
        EXPECT_TRUE(std::equal(part.begin(), part.end(), pcm.begin() + 500));
    }
}

TEST(AviFile, TimesAndSamplesRoundTripAndKeyFramesAreFound)
{
    ASSERT_TRUE(WriteAvi(PathIn("movie.avi"), MovieWithSound()));
    Opened avi(PathIn("movie.avi"));
    ASSERT_EQ(avi.hr, AVIERR_OK);
    // A frame lasts 800 / 12 = 66.67 ms and its start is rounded up: 67 for frame 1, 134 for frame
    // 2. Rounded down, 66 ms would still lie in frame 0 and the way back would give the wrong
    // frame.
    struct Case {
        LONG sample, time;
    } cases[] = {{0, 0}, {1, 67}, {2, 134}, {12, 800}};
    for (const auto& c : cases) {
        EXPECT_EQ(AVIStreamSampleToTime(avi.video, c.sample), c.time);
        EXPECT_EQ(AVIStreamTimeToSample(avi.video, c.time), c.sample);
    }
    EXPECT_EQ(AVIStreamTimeToSample(avi.video, 66), 0);
    // Key frames every 4: 0, 4, 8.
    EXPECT_EQ(AVIStreamFindSample(avi.video, 7, FIND_PREV | FIND_KEY), 4);
    // The search includes the sample it starts from.
    EXPECT_EQ(AVIStreamFindSample(avi.video, 8, FIND_PREV | FIND_KEY), 8);
    EXPECT_EQ(AVIStreamFindSample(avi.video, 5, FIND_NEXT | FIND_KEY), 8);
    // This stream has no palette changes, and its initial format does not count as one, so nothing
    // is found.
    EXPECT_EQ(AVIStreamFindSample(avi.video, 3, FIND_PREV | FIND_FORMAT), -1);
}

// The length is still known without an index, but finding a sample's bytes or its key flag is not
// possible. Even a size query with a null buffer has to report the read error.
TEST(AviFile, UnindexedSamplesFailToRead)
{
    ASSERT_TRUE(WriteAvi(PathIn("noindex.avi"), MovieWithSound(), Layout{false, false}));
    Opened avi(PathIn("noindex.avi"));
    ASSERT_EQ(avi.hr, AVIERR_OK);
    EXPECT_EQ(AVIStreamLength(avi.video), 12);
    LONG bytes = 0;
    EXPECT_EQ(AVIStreamRead(avi.video, 0, 1, nullptr, 0, &bytes, nullptr), AVIERR_FILEREAD);
    EXPECT_EQ(AVIStreamFindSample(avi.video, 3, FIND_PREV | FIND_KEY), -1);
}

TEST(AviFile, PaletteChangesApplyFromTheirFrameOn)
{
    // Each change names its frame and the new blue, green and red of palette entry 7: (10, 20, 30)
    // from frame 2 on and (40, 50, 60) from frame 4 on.
    const auto video = PalettedVideo(8, 4, 6, {{2, 10, 20, 30}, {4, 40, 50, 60}});
    ASSERT_TRUE(WriteAvi(PathIn("palette.avi"), {video}));
    Opened avi(PathIn("palette.avi"));
    ASSERT_EQ(avi.hr, AVIERR_OK);
    AVISTREAMINFOA si{};
    AVIStreamInfoA(avi.video, &si, sizeof si);
    EXPECT_EQ(si.dwFormatChangeCount, 2u);
    EXPECT_EQ(AVIStreamLength(avi.video), 6);
    struct Case {
        LONG sample;
        BYTE blue, green, red;
        // The frame of the latest change at or before the sample, or -1 before the first one.
        // Samples 3 and 5 have no change of their own and keep those of frames 2 and 4.
        LONG change;
    } cases[] = {{0, 7, 7, 7, -1}, {1, 7, 7, 7, -1}, {2, 10, 20, 30, 2}, {3, 10, 20, 30, 2}, {5, 40, 50, 60, 4}};
    for (const auto& c : cases) {
        // Room for a 40-byte header and 256 palette entries of four bytes. Entry 7 thus starts at
        // byte 68, with blue first, then green and red.
        Bytes format(40 + 1024);
        LONG size = LONG(format.size());
        ASSERT_EQ(AVIStreamReadFormat(avi.video, c.sample, format.data(), &size), AVIERR_OK);
        const BYTE* entry7 = format.data() + 40 + 7 * 4;
        EXPECT_EQ(entry7[0], c.blue) << c.sample;
        EXPECT_EQ(entry7[1], c.green) << c.sample;
        EXPECT_EQ(entry7[2], c.red) << c.sample;
        EXPECT_EQ(AVIStreamFindSample(avi.video, c.sample, FIND_PREV | FIND_FORMAT), c.change);
        // Frames follow their palette change chunks, not counted as samples.
        EXPECT_EQ(ReadSample(avi.video, c.sample), PatternImage(8, 4, 8, int(c.sample)));
    }
    PGETFRAME g = AVIStreamGetFrameOpen(avi.video, nullptr);
    ASSERT_NE(g, nullptr);
    const BYTE* dib = static_cast<const BYTE*>(AVIStreamGetFrame(g, 3));
    ASSERT_NE(dib, nullptr);
    // Byte 70 is the red of entry 7. Asking for frame 3 directly must still apply the change made
    // at frame 2.
    EXPECT_EQ(dib[40 + 7 * 4 + 2], 30);
    const Bytes image = PatternImage(8, 4, 8, 3);
    // The pixels start after the full table, at byte 1064.
    EXPECT_EQ(std::memcmp(dib + 40 + 1024, image.data(), image.size()), 0);
    AVIStreamGetFrameClose(g);
}

// A missing file and a folder both count as failures to open; a file that opens but is no AVI gets
// the format error. The file pointer has to stay null in each case.
TEST(AviFile, OpeningFailsWithTheLibraryCodes)
{
    QDir(tavex::testing::Home()).mkpath("folder.avi");
    QFile text(PathIn("text.avi"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("RIFF\x04\0\0\0WAVE");
    // Closed before the library opens it, so that the bytes have reached the file.
    text.close();
    struct Case {
        const char* name;
        HRESULT hr;
    } cases[] = {{"missing.avi", AVIERR_FILEOPEN}, {"folder.avi", AVIERR_FILEOPEN}, {"text.avi", AVIERR_BADFORMAT}};
    for (const auto& c : cases) {
        PAVIFILE file = nullptr;
        const QString path = PathIn(c.name);
        EXPECT_EQ(AVIFileOpenW(&file, reinterpret_cast<LPCWSTR>(path.utf16()), 0, nullptr), c.hr) << c.name;
        EXPECT_EQ(file, nullptr);
    }
}

// Every prefix and random changes: open fails or reads stay inside the file.
TEST(AviFile, TruncatedAndChangedFilesFailCleanly)
{
    ASSERT_TRUE(WriteAvi(PathIn("movie.avi"), MovieWithSound()));
    QFile f(PathIn("movie.avi"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray whole = f.readAll();
    f.close();
    // Writes the bytes as a file and makes every kind of read on it. An ASSERT in here ends only
    // this call, not the whole test, so the remaining variants still run.
    auto exercise = [](const QByteArray& bytes) {
        QFile out(PathIn("bad.avi"));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(bytes);
        out.close();
        Opened avi(PathIn("bad.avi"));
        // Refusing the file is a correct outcome.
        if (FAILED(avi.hr))
            return;
        for (PAVISTREAM s : {avi.video, avi.sound}) {
            if (!s)
                continue;
            LONG size = 0;
            AVIStreamReadFormat(s, 0, nullptr, &size);
            // Goes past the movie's 12 frames, so positions beyond the end are asked for as well.
            for (LONG n = 0; n < 20; ++n) {
                ReadSample(s, n);
                AVIStreamFindSample(s, n, FIND_PREV | FIND_KEY);
            }
            Bytes big(4096);
            LONG bytes = 0, samples = 0;
            // The library picks how many samples to read here, so the buffer's size is the only
            // limit it is given.
            AVIStreamRead(s, 0, AVISTREAMREAD_CONVENIENT, big.data(), LONG(big.size()), &bytes, &samples);
            EXPECT_LE(bytes, LONG(big.size()));
        }
    };
    // Cuts at 0, 97, 194 and so on, starting with an empty file.
    for (int cut = 0; cut < whole.size(); cut += 97)
        exercise(whole.left(cut));
    // A fixed seed, so a failing round comes back the same on the next run.
    QRandomGenerator random(24);
    for (int round = 0; round < 60; ++round) {
        // Each round starts from the intact file, so changes do not pile up. At most eight bytes
        // differ, since a position can be drawn twice.
        QByteArray changed = whole;
        for (int n = 0; n < 8; ++n)
            changed[int(random.bounded(qsizetype(changed.size())))] = char(random.bounded(256));
        exercise(changed);
    }
}

// Scales and rates from the file whose products with a sample or a time pass
// 64 bits or LONG: the answers stop at LONG's ends instead of wrapping.
TEST(AviFile, TimesOfHugeScalesAndRatesStopAtTheEndsOfTheRange)
{
    // A sample lasts scale / rate seconds. In the first case 1000 samples of 4294967295 seconds
    // pass LONG by far, while 1000 ms is still inside sample 0. The second takes the product with
    // 1000 to about -1.7e20, beyond 64 bits. In the last two a sample lasts far less than a
    // millisecond: sample 1 rounds up to 1 ms, and the largest and smallest times stop at LONG's
    // ends.
    struct Case {
        std::uint32_t scale, rate;
        LONG sample, time;             // asked
        LONG expectTime, expectSample; // answered
    } cases[] = {
        {0xFFFFFFFF, 1, 1000, 1000, std::numeric_limits<LONG>::max(), 0},
        {0xFFFFFFFF, 1, -39191322, -1, std::numeric_limits<LONG>::min(), 0},
        {1, 0xFFFFFFFF, 1, std::numeric_limits<LONG>::max(), 1, std::numeric_limits<LONG>::max()},
        {1, 0xFFFFFFFF, 1, std::numeric_limits<LONG>::min(), 1, std::numeric_limits<LONG>::min()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        Stream video = QvxcVideo(32, 16, 24, PatternImages(32, 16, 24, 2), 4);
        // Set before writing, so that the file itself carries the extreme values.
        video.scale = c.scale;
        video.rate = c.rate;
        ASSERT_TRUE(WriteAvi(PathIn("huge.avi"), {video}));
        Opened avi(PathIn("huge.avi"));
        ASSERT_EQ(avi.hr, AVIERR_OK);
        EXPECT_EQ(AVIStreamSampleToTime(avi.video, c.sample), c.expectTime);
        EXPECT_EQ(AVIStreamTimeToSample(avi.video, c.time), c.expectSample);
    }
    // The file the fuzzer found it with: its stream end times are asked as
    // the player's reader asks them.
    const QString found =
        tavex::testing::SourceDir() + QStringLiteral("/platform/vfw/tests/fuzzcases/scale-overflow.avi");
    Opened avi(found);
    if (SUCCEEDED(avi.hr)) {
        for (PAVISTREAM stream : {avi.video, avi.sound}) {
            if (!stream)
                continue;
            AVISTREAMINFOA info{};
            AVIStreamInfoA(stream, &info, sizeof info);
            // The sum is made in unsigned DWORDs, where wrapping is defined, and only then turned
            // into LONG. No result is expected: the call is made for the arithmetic inside it.
            AVIStreamSampleToTime(stream, LONG(info.dwStart + info.dwLength));
        }
    }
}

// A frame of an 8-bit stream whose format claims a header or a colour table
// larger than it holds comes as a plain packed DIB: a 40-byte header, the
// table it counts (at most 256 entries; what the format lacks is black) and
// the pixels right after.
TEST(AviFile, FramesAreWholePackedDibsWhateverTheFormatClaims)
{
    // A colour count of 0 means the full 256 for 8 bits, and 1000 is cut to 256. A count of 16 is
    // kept, also where the header claims 2000 bytes.
    struct Case {
        DWORD headerSize, colours, expectColours;
    } cases[] = {{0x7FFFFFFF, 0, 256}, {40, 1000, 256}, {40, 16, 16}, {2000, 16, 16}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.colours);
        Stream video = PalettedVideo(8, 4, 2, {});
        // The header size is the first field of BITMAPINFOHEADER and the colour count lies at byte
        // 32.
        std::memcpy(video.format.data(), &c.headerSize, 4);
        std::memcpy(video.format.data() + 32, &c.colours, 4);
        ASSERT_TRUE(WriteAvi(PathIn("claims.avi"), {video}));
        Opened avi(PathIn("claims.avi"));
        ASSERT_EQ(avi.hr, AVIERR_OK);
        PGETFRAME g = AVIStreamGetFrameOpen(avi.video, nullptr);
        ASSERT_NE(g, nullptr);
        const auto* dib = static_cast<const BITMAPINFOHEADER*>(AVIStreamGetFrame(g, 1));
        ASSERT_NE(dib, nullptr);
        EXPECT_EQ(dib->biSize, 40u);
        EXPECT_EQ(dib->biClrUsed, c.expectColours);
        const Bytes image = PatternImage(8, 4, 8, 1);
        // The pixels follow the table that is really there: at byte 104 with 16 colours, at 1064
        // with 256.
        EXPECT_EQ(
            std::memcmp(reinterpret_cast<const BYTE*>(dib) + 40 + c.expectColours * 4, image.data(), image.size()), 0);
        AVIStreamGetFrameClose(g);
    }
    // The file a fuzz run found it with: every frame's palette stays inside
    // the frame (the sanitizer build checks).
    Opened found(tavex::testing::SourceDir() +
                 QStringLiteral("/platform/vfw/tests/fuzzcases/palette-past-the-table.avi"));
    // The library may refuse this file or find no video in it; then there is nothing to check.
    if (SUCCEEDED(found.hr) && found.video) {
        if (PGETFRAME g = AVIStreamGetFrameOpen(found.video, nullptr)) {
            // Stops at 16 frames, because a damaged header can claim a very long stream.
            for (LONG n = 0; n < AVIStreamLength(found.video) && n < 16; ++n) {
                if (const auto* dib = static_cast<const BITMAPINFOHEADER*>(AVIStreamGetFrame(g, n)))
                    EXPECT_LE(dib->biClrUsed, 256u);
            }
            AVIStreamGetFrameClose(g);
        }
    }
}

} // namespace avi_file_test
