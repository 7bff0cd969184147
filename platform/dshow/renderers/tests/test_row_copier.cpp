#include <platform/dshow/renderers/RowCopier.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace {

using tavex::dshow::CRowCopier;

// Row y of the picture: every byte says y and its column, so a row copied
// to the wrong place, twice or not at all shows.
std::vector<std::uint8_t> Rows(int rows, std::size_t stride, int seed)
{
    std::vector<std::uint8_t> out(stride * std::size_t(rows));
    for (int y = 0; y < rows; ++y)
        for (std::size_t x = 0; x < stride; ++x)
            out[std::size_t(y) * stride + x] = std::uint8_t(y * 31 + x * 7 + seed);
    return out;
}

// What the copy must give: the rows in turn or the other way round, the
// bytes past each row's length as they were.
std::vector<std::uint8_t> Expected(const std::vector<std::uint8_t>& from, std::size_t fromStride,
                                   std::vector<std::uint8_t> to, std::size_t toStride, int rows, std::size_t bytes,
                                   bool flip)
{
    for (int y = 0; y < rows; ++y)
        std::copy_n(from.begin() + std::ptrdiff_t(std::size_t(flip ? rows - 1 - y : y) * fromStride), bytes,
                    to.begin() + std::ptrdiff_t(std::size_t(y) * toStride));
    return to;
}

TEST(RowCopier, EveryRowLandsOnceInItsPlaceWhateverTheSplit)
{
    struct Case {
        int helpers, rows;
        std::size_t bytes, fromPad, toPad;
    };
    const Case cases[] = {
        {0, 1080, 7680, 0, 0},     // a 1080p picture on the caller alone
        {3, 1080, 7680, 0, 0},     // the same shared four ways
        {1, 1081, 7680, 4, 12},    // rows that do not split evenly, padded strides
        {3, 3, 1u << 20, 0, 0},    // fewer rows than threads
        {3, 1, 3u << 20, 0, 0},    // one row
        {2, 720, 5120, 0, 64},     // a 720p picture
        {3, 240, 1280, 0, 0},      // too small to share
        {3, 0, 7680, 0, 0},        // nothing
    };
    for (const Case& c : cases) {
        for (const bool flip : {true, false}) {
            SCOPED_TRACE(::testing::Message() << c.helpers << " helpers, " << c.rows << " rows of " << c.bytes
                                            << (flip ? ", flipped" : ""));
            CRowCopier copier(c.helpers);
            const std::size_t fromStride = c.bytes + c.fromPad, toStride = c.bytes + c.toPad;
            const std::vector<std::uint8_t> from = Rows(c.rows, fromStride, 1);
            std::vector<std::uint8_t> to = Rows(c.rows, toStride, 2);
            const std::vector<std::uint8_t> expected = Expected(from, fromStride, to, toStride, c.rows, c.bytes, flip);
            copier.Copy(from.data(), std::ptrdiff_t(fromStride), to.data(), std::ptrdiff_t(toStride), c.rows, c.bytes,
                        flip);
            EXPECT_TRUE(to == expected);
        }
    }
}

// Copies one after another into different pictures, as a renderer makes
// them frame after frame: a helper late for one copy must not write a part
// of the next with the last one's pictures.
TEST(RowCopier, CopiesInARowEachWriteOnlyTheirOwnPicture)
{
    constexpr int kRows = 540;
    constexpr std::size_t kBytes = 7680;
    CRowCopier copier(3);
    std::vector<std::vector<std::uint8_t>> sources, targets;
    for (int i = 0; i < 4; ++i) {
        sources.push_back(Rows(kRows, kBytes, 10 * i));
        targets.emplace_back(std::size_t(kRows) * kBytes);
    }
    for (int n = 0; n < 300; ++n) {
        const std::size_t i = std::size_t(n) % sources.size();
        std::fill(targets[i].begin(), targets[i].end(), std::uint8_t(0xEE));
        const bool flip = n % 3 != 0;
        copier.Copy(sources[i].data(), kBytes, targets[i].data(), kBytes, kRows, kBytes, flip);
        const std::vector<std::uint8_t> expected =
            Expected(sources[i], kBytes, std::vector<std::uint8_t>(targets[i].size(), 0xEE), kBytes, kRows, kBytes, flip);
        ASSERT_TRUE(targets[i] == expected) << "copy " << n;
    }
}

// A copier goes away at once, used or not, its helpers with it.
TEST(RowCopier, GoesAwayWithItsHelpersUsedOrNot)
{
    const std::vector<std::uint8_t> from = Rows(1080, 7680, 3);
    for (int uses : {0, 1, 5}) {
        auto copier = std::make_unique<CRowCopier>(3);
        std::vector<std::uint8_t> to(from.size());
        for (int n = 0; n < uses; ++n)
            copier->Copy(from.data(), 7680, to.data(), 7680, 1080, 7680, false);
        copier.reset();
        if (uses > 0)
            EXPECT_TRUE(to == from);
    }
}

TEST(RowCopier, HelpersGrowWithTheProcessorsUpToThree)
{
    const std::pair<int, int> cases[] = {{0, 0}, {1, 0}, {2, 0}, {3, 2}, {4, 3}, {15, 3}, {64, 3}};
    for (const auto& [processors, helpers] : cases)
        EXPECT_EQ(CRowCopier::HelpersFor(processors), helpers) << processors << " processors";
}

} // namespace
