// The two-dimensional transitions, compared pixel by pixel with what each
// effect's geometry or arithmetic gives, worked out here from the effect's
// own rules rather than through span lists.
#include "TransitionFrames.h"

#include <overlays/Transitions.h>

#include <platform/win/Random.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <vector>

using transitiontest::Frames;

namespace {

// Draws transitions between two generated frames and compares the pixels with a second, simpler
// calculation of what each effect should show. ApplyTransition reads picture A and works in place
// on a buffer that holds B on entry and the result on return, so each check starts from a copy of
// B. Buffer rows run from the bottom of the picture up, while the wipe rules count from the top,
// so row numbers are flipped between the two. The random effects are checked against a threshold
// sequence generated here with seed 1, apart from the table the effects share.
const double kPi = 2.0 * std::acos(0.0);

struct Size {
    int w, h;
};
// Odd sizes bring out rounding at the centre. The first has fewer than 16 pixels each way, and the
// last has 20700 pixels, more than the 20011 thresholds, so RandomDissolve has to start the table
// over.
const Size kSizes[] = {{7, 5}, {33, 17}, {9, 2300}};
const double kProgress[] = {0.0, 0.5, 1.0};

std::vector<int> GeneratorSequence()
{
    // A generator object of its own, so the sequence neither depends on nor disturbs the
    // process-wide rand.
    tavex::win::CrtRandom random(1);
    std::vector<int> v(kRandomThresholdCount);
    for (int& x : v)
        x = random.Next();
    return v;
}

// "Is pixel (column c, row i counted from the top) B?" for a wipe.
using WherePredicate = std::function<bool(double x, int w, int h, int c, int i)>;

// Runs B on [0, p1), A on [p1, p2), B on [p2, p3), ... of sorted positions.
bool InBoundaryRuns(std::vector<int> p, int w, int c)
{
    std::sort(p.begin(), p.end());
    // Boundaries beyond the row collapse onto its edges, where they make empty runs and need no
    // special case.
    for (int& v : p)
        v = std::clamp(v, 0, w);
    p.push_back(w);
    // The runs that start at odd positions belong to A. RadialWipe halfway on a width of 33 gives
    // 0, 0, 16, 33 and the added 33: A has columns 0 to 15, the run from 33 to 33 is empty, and B
    // has the rest.
    for (std::size_t k = 1; k + 1 < p.size(); k += 2) {
        if (p[k] <= c && c < p[k + 1])
            return false;
    }
    return true;
}

int T(double v)
{
    // Cuts toward zero. Where a value can be negative and must round the same way on both sides of
    // the centre, the callers apply floor first.
    return static_cast<int>(v);
}

bool SpiralVisited(double x, int w, int h, int c, int i)
{
    // The longer side is split into about 16 cells of at least one pixel. A 33x17 frame has cells
    // of 2, 16 columns and 9 rows, so at progress 0.5 the walk covers 72 of 144 cells.
    const int cell = std::max(1, std::max(w, h) / 16);
    const int cols = std::min(16, (w + cell - 1) / cell), rows = std::min(16, (h + cell - 1) / cell);
    const int n = T(cols * x * rows);
    // The first n cells of a clockwise walk from the top-left cell inward.
    std::set<std::pair<int, int>> seen;
    int r = 0, k = 0, top = 0, bottom = rows - 1, left = 0, right = cols - 1;
    while (static_cast<int>(seen.size()) < n && top <= bottom && left <= right) {
        // Every leg also stops on the count, since the walk may end in the middle of a side. Each
        // finished side moves its bound inward.
        for (k = left; k <= right && static_cast<int>(seen.size()) < n; ++k)
            seen.insert({top, k});
        ++top;
        for (r = top; r <= bottom && static_cast<int>(seen.size()) < n; ++r)
            seen.insert({r, right});
        --right;
        // When one row was left, the first leg has used it up and top has passed bottom, so there
        // is no way back to walk.
        for (k = right; k >= left && top <= bottom && static_cast<int>(seen.size()) < n; --k)
            seen.insert({bottom, k});
        --bottom;
        for (r = bottom; r >= top && left <= right && static_cast<int>(seen.size()) < n; --r)
            seen.insert({r, left});
        ++left;
    }
    const int row = i * rows / h;
    int col = 0;
    // Finds the last cell whose left edge, w * col / cols, is at or before c. With 33 pixels in 16
    // cells the edges are 0, 2, 4 and so on up to 30, and the last cell takes the spare pixel.
    while (col + 1 < cols && w * (col + 1) / cols <= c)
        ++col;
    return seen.count({row, col}) > 0;
}

struct WipeCase {
    const char16_t* name;
    // Answers for a single pixel from the effect's rule, so no state carries over from one pixel
    // to the next.
    WherePredicate isB;
};

std::vector<WipeCase> Wipes()
{
    // Static because the RandomBars lambda uses it without a capture and runs after this function
    // has returned.
    static const std::vector<int> sequence = GeneratorSequence();
    return {
        {u"Barn",
         [](double x, int w, int, int c, int) {
             // Opens from the centre. At 0.5 on a width of 33, d is 8 and B has columns 8 to 24.
             // At 0 it is 16, which already leaves column 16 to B.
             const int d = T((1 - x) * w * 0.5);
             return c >= d && c < w - d;
         }},
        {u"DxtJpeg Class", [](double x, int w, int, int c, int) { return c < T(w * x); }},
        {u"Blinds",
         [](double x, int, int h, int, int i) {
             // Ten bands or fewer, with the height rounded up. The comparison includes the limit,
             // so the first row of each band is B even at progress 0.
             const int band = (h + 9) / 10;
             return i % band <= T(band * x);
         }},
        {u"Inset", [](double x, int w, int h, int c, int i) { return i < T(x * h) && c < T(w * x); }},
        {u"RandomBars", [](double x, int, int, int, int i) { return sequence[i % 20011] < T(x * 32767); }},
        {u"Iris",
         [](double x, int w, int h, int c, int i) {
             // A cross growing from the centre: c0 is half an arm's thickness, f the left edge of
             // the upright and g its width. At 0.5 on 33x17 they are 8, 8 and 17, so B has columns
             // 8 to 24 and rows 1 to 15. A negative f means the upright covers the frame.
             const int c0 = T(std::max(w, h) * x * 0.5), f = w / 2 - c0, g = 2 * c0 + w % 2;
             return std::abs(i - h / 2) < c0 || f < 0 || (c >= f && c < f + g);
         }},
        {u"ZigZag",
         [](double x, int w, int h, int c, int i) {
             // Sixteen bands are filled one after another in S steps each, with S at least 1 so
             // that tall, narrow frames do not divide by zero. Finished bands are B, later ones A,
             // and the current one fills from the left or the right by turns.
             const int S = 16 * w / std::max(h, 1) > 1 ? 16 * w / std::max(h, 1) : 1;
             const int Tt = T(16.0 * S * x), band = Tt / S, part = w * (Tt % S) / S;
             const int r = 16 * i / h;
             if (r != band)
                 return r < band;
             return band % 2 == 0 ? c < part : c >= w - part;
         }},
        {u"Spiral", [](double x, int w, int h, int c, int i) { return SpiralVisited(x, w, h, c, i); }},
        {u"CheckerBoard",
         [](double x, int w, int h, int c, int i) {
             // Squares are a sixth of the width, rounded up, and every other band is shifted by
             // half a square. On 33x17 at 0.5, sq is 6 and e is 3: B starts with columns 0 to 2 in
             // the first band and 3 to 5 in the next.
             const int bandH = (h + 9) / 10, sq = (2 * w + 11) / 12, e = T(sq * x);
             const int v = c + (i % (2 * bandH) < bandH ? 0 : sq / 2);
             return v % sq < e;
         }},
        {u"RadialWipe",
         [](double x, int w, int h, int c, int i) {
             // Progress stays clear of 0 and 1, and the slope is capped because the tangent runs
             // away at quarter turns; the cap keeps the conversion to int in range.
             const double xp = std::clamp(x, 1e-8, 0.99999999);
             const double m = std::clamp(-std::tan(2 * kPi * xp), -10000.0, 10000.0);
             // How far the turning edge lies from the centre column in this row, measured at the
             // row's middle and rounded to the nearest pixel.
             const int X = T(std::floor((i - h / 2 - 0.5) * m + 0.5));
             const bool top = i <= h / 2, early = xp <= 0.25 || xp > 0.75;
             return InBoundaryRuns({top ? w / 2 : 0, top == early ? w / 2 + X : 0, xp > 0.25 ? w : 0, 0}, w, c);
         }},
        {u"Wheel",
         [](double x, int w, int h, int c, int i) {
             // A quarter turn is enough here: two lines at right angles, each running through the
             // centre, sweep the whole frame between them.
             const double xp = std::clamp(x, 1e-8, 0.99999999), theta = kPi / 2 * xp;
             const double m1 = std::clamp(-std::tan(theta), -10000.0, 10000.0);
             const double m2 = std::clamp(-std::tan(kPi / 2 + theta), -10000.0, 10000.0);
             const int X1 = T(std::floor((i - h / 2 - 0.5) * m1 + 0.5));
             const int X2 = T(std::floor((i - h / 2 - 0.5) * m2 + 0.5));
             return InBoundaryRuns({w / 2, w / 2 + X1, w / 2 + X2, i > h / 2 ? w : 0, 0, 0}, w, c);
         }},
        {u"Strips",
         [](double x, int w, int h, int c, int i) {
             // The edge is a staircase that moves left as X grows. On 33x17 there are 2 stairs; at
             // 0.5 X is 25, so B begins at column 8 in the upper rows and at 16 from row 9 on.
             const int step = std::max(1, T(h / 6.5)), X = T((h + w) * x);
             const int q = i * step / h * h / step;
             return c >= std::clamp(q - X + w, 0, w);
         }},
    };
}

TEST(TransitionsTest, WipesTakeAOrBWhereTheirGeometrySays)
{
    for (const WipeCase& wipe : Wipes()) {
        for (const Size size : kSizes) {
            for (double x : kProgress) {
                Frames f(size.w, size.h);
                std::vector<std::uint8_t> out = f.b;
                ApplyTransition(f.a.data(), out.data(), x, &f.header, wipe.name, 0);
                int wrong = 0;
                // Stops after three wrong pixels in one combination, so a broken effect does not
                // flood the log.
                for (int row = 0; row < f.h && wrong < 3; ++row) {
                    for (int c = 0; c < f.w && wrong < 3; ++c) {
                        // Buffer row 0 is the bottom of the picture, and the predicates count from
                        // the top.
                        const bool isB = wipe.isB(x, f.w, f.h, c, f.h - 1 - row);
                        const std::uint32_t expected = f.Pixel(isB ? f.b : f.a, c, row);
                        if (f.Pixel(out, c, row) != expected) {
                            ++wrong;
                            ADD_FAILURE() << CString(wipe.name).toUtf8() << " " << f.w << "x" << f.h << " at " << x
                                          << ": pixel " << c << "," << row << " should be " << (isB ? "B" : "A");
                        }
                    }
                }
            }
        }
    }
}

// Every byte of out blended as the fade rule gives it from a to b.
void ExpectFaded(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b,
                 const std::vector<std::uint8_t>& out, double x)
{
    // The weight is a 24-bit fraction, cut and not rounded. The weighted sum is at most 255 *
    // 2^24, which still fits 32 unsigned bits.
    const auto f = static_cast<std::uint32_t>(static_cast<std::int64_t>(x * (1 << 24)));
    for (std::size_t i = 0; i < out.size(); ++i) {
        const std::uint32_t expected = (b[i] * f + a[i] * ((1u << 24) - f)) >> 24;
        ASSERT_EQ(out[i], expected) << "byte " << i << " at " << x;
    }
}

std::vector<std::uint8_t> Transit(const char16_t* name, const Frames& f, double x, int flag = 0)
{
    // Copied, so one Frames object can serve many calls.
    std::vector<std::uint8_t> out = f.b;
    EXPECT_EQ(ApplyTransition(f.a.data(), out.data(), x, &f.header, name, flag), 0);
    return out;
}

TEST(TransitionsTest, FadesBlendEveryByteWithOneWeight)
{
    for (const Size size : kSizes) {
        const Frames f(size.w, size.h);
        for (double x : {0.0, 0.25, 0.5, 0.8, 1.0})
            ExpectFaded(f.a, f.b, Transit(u"Fade", f, x), x);
        const std::vector<std::uint8_t> black(f.a.size(), 0);
        // Each half of the effect is a full fade, so its weight runs twice as fast: 0.2 is 0.4 of
        // the way from A to black, and 0.75 is 0.5 of the way from black to B.
        ExpectFaded(f.a, black, Transit(u"FadeThruBlack", f, 0.2), 0.4);
        ExpectFaded(black, f.b, Transit(u"FadeThruBlack", f, 0.75), 0.5);
        ExpectFaded(f.a, f.b, Transit(u"Pixelate", f, 0.0), 0.0);
        ExpectFaded(f.a, f.b, Transit(u"Pixelate", f, 1.0), 1.0);
    }
}

TEST(TransitionsTest, PixelateAtTheMidpointIsOneCentredBlockOnSmallFrames)
{
    // The tall size is left out because a block of 50 would not cover it, and the single average
    // below would not apply.
    for (const Size size : {Size{7, 5}, Size{33, 17}}) {
        const Frames f(size.w, size.h);
        const std::vector<std::uint8_t> out = Transit(u"Pixelate", f, 0.5);
        std::vector<std::uint8_t> faded = f.b;
        ApplyTransition(f.a.data(), faded.data(), 0.5, &f.header, u"Fade", 0);
        std::uint64_t sum[3] = {0, 0, 0};
        for (std::size_t i = 0; i < faded.size(); ++i) {
            if (i % 4 < 3)
                sum[i % 4] += faded[i];
        }
        const std::size_t count = faded.size() / 4;
        // The average is cut to a whole number, and the fourth byte of each pixel comes out as
        // zero whatever the inputs held.
        for (std::size_t i = 0; i < out.size(); ++i)
            ASSERT_EQ(out[i], i % 4 == 3 ? 0u : sum[i % 4] / count) << size.w << "x" << size.h << " byte " << i;
    }
    // A larger frame shows a block of 50 centred on it.
    const Frames big(150, 150);
    const std::vector<std::uint8_t> out = Transit(u"Pixelate", big, 0.5);
    auto pixel = [&](int c, int r) { return big.Pixel(out, c, r); };
    // The centred block covers columns and rows 50 to 99, so its opposite corners match and a step
    // outside differs.
    EXPECT_EQ(pixel(50, 50), pixel(99, 99));
    EXPECT_NE(pixel(49, 50), pixel(50, 50));
    EXPECT_NE(pixel(100, 99), pixel(99, 99));
}

TEST(TransitionsTest, SlideAndGradientWipeMoveTheirEdges)
{
    for (const Size size : kSizes) {
        const Frames f(size.w, size.h);
        for (double x : kProgress) {
            const std::vector<std::uint8_t> slide = Transit(u"Slide", f, x);
            // A slides out to the left and B lies still beneath it. At 0.5 on a width of 33, n is
            // 16 and column 0 shows column 17 of A.
            const int n = static_cast<int>((1 - x) * f.w);
            for (int row = 0; row < f.h; row += 97)
                for (int c = 0; c < f.w; ++c)
                    ASSERT_EQ(f.Pixel(slide, c, row), c < n ? f.Pixel(f.a, c + f.w - n, row) : f.Pixel(f.b, c, row));

            const std::vector<std::uint8_t> wipe = Transit(u"GradientWipe", f, x);
            // The soft edge is a fifth of the width, at least one column. On 33 columns g is 6,
            // and at 0.5 e is 19: B up to column 12, a mix from 13 to 18, then A. Adding g to the
            // travel lets the edge leave the frame entirely at 1.
            const int g = std::clamp(static_cast<int>(0.2 * f.w), 1, 2000);
            const int e = static_cast<int>((g + f.w) * x);
            for (int row = 0; row < f.h; row += 97) {
                for (int c = 0; c < f.w; ++c) {
                    for (int k = 0; k < 4; ++k) {
                        const std::size_t i = (static_cast<std::size_t>(row) * f.w + c) * 4 + k;
                        std::uint32_t expected = f.b[i];
                        if (c >= e) {
                            expected = f.a[i];
                        } else if (c >= e - g) {
                            // The soft edge: A's weight rises toward e.
                            const std::uint32_t weight = static_cast<std::uint32_t>(c - (e - g)) * ((1u << 24) / g);
                            // The two weights add up to 2^24, so equal bytes in A and B pass
                            // through unchanged.
                            expected = (f.a[i] * weight + f.b[i] * ((1u << 24) - weight)) >> 24;
                        }
                        ASSERT_EQ(wipe[i], expected) << f.w << "x" << f.h << " at " << x << " column " << c;
                    }
                }
            }
        }
    }
}

TEST(TransitionsTest, RandomDissolveSwitchesPixelsByTheTable)
{
    const std::vector<int> sequence = GeneratorSequence();
    for (const Size size : kSizes) {
        const Frames f(size.w, size.h);
        for (double x : kProgress) {
            const std::vector<std::uint8_t> out = Transit(u"RandomDissolve", f, x);
            const int t = static_cast<int>(x * 32767);
            // Runs on over the whole frame and is not reset per row, so rows of equal width still
            // get different patterns.
            std::size_t index = 0;
            for (int row = 0; row < f.h; ++row) {
                // Each row from its last column to its first.
                for (int c = f.w - 1; c >= 0; --c, index = (index + 1) % 20011) {
                    const bool takesA = sequence[index] > t;
                    ASSERT_EQ(f.Pixel(out, c, row), f.Pixel(takesA ? f.a : f.b, c, row))
                        << f.w << "x" << f.h << " at " << x;
                }
            }
        }
    }
}

TEST(TransitionsTest, SqueezesShowAAtTheStartAndBAtTheEnd)
{
    for (const char16_t* name : {u"Stretch", u"Grow"}) {
        for (const Size size : kSizes) {
            const Frames f(size.w, size.h);
            // Compared byte for byte: at either end no trace of the squeezed picture or of
            // rescaling may remain.
            EXPECT_EQ(Transit(name, f, 0.0), f.a) << CString(name).toUtf8() << " " << f.w << "x" << f.h;
            EXPECT_EQ(Transit(name, f, 1.0), f.b) << CString(name).toUtf8() << " " << f.w << "x" << f.h;
        }
    }
}

TEST(TransitionsTest, StretchAtTheMidpointSqueezesBIntoTheMiddleHalf)
{
    const Frames f(33, 17);
    const std::vector<std::uint8_t> out = Transit(u"Stretch", f, 0.5);
    // Gives 9 columns of A on each side, so B is squeezed into columns 9 to 23.
    const int half = 17, quarter = half - half / 2; // A's width on each side
    for (int row = 0; row < f.h; ++row) {
        EXPECT_EQ(f.Pixel(out, 0, row), f.Pixel(f.a, 0, row));
        EXPECT_EQ(f.Pixel(out, quarter - 1, row), f.Pixel(f.a, quarter - 1, row));
        EXPECT_EQ(f.Pixel(out, f.w - quarter, row), f.Pixel(f.a, f.w - quarter, row));
        // Every second column of B, about the centre; the right half starts
        // one column left of it in an odd width, so it draws the centre.
        EXPECT_EQ(f.Pixel(out, half, row), f.Pixel(f.b, half + 1, row));
        EXPECT_EQ(f.Pixel(out, half - 1, row), f.Pixel(f.b, half - 2, row));
        // Two source columns for each one drawn: going from column 16 back to 14 goes from 15 back
        // to 11 in B.
        EXPECT_EQ(f.Pixel(out, half - 3, row), f.Pixel(f.b, half - 6, row));
        EXPECT_EQ(f.Pixel(out, f.w - half + 2, row), f.Pixel(f.b, f.w - half + 4, row));
    }
}

TEST(TransitionsTest, GrowAtTheMidpointShowsBInACentredBand)
{
    const Frames f(33, 16);
    const std::vector<std::uint8_t> out = Transit(u"Grow", f, 0.5);
    // Eight rows of B about the middle, every second source row.
    for (int row = 0; row < f.h; ++row) {
        const bool inBand = row >= 4 && row < 12;
        // Column 0 is A even within the band's rows, so B is narrowed as well as flattened.
        EXPECT_EQ(f.Pixel(out, 0, row), f.Pixel(f.a, 0, row)) << row;
        if (!inBand) {
            EXPECT_EQ(f.Pixel(out, 16, row), f.Pixel(f.a, 16, row)) << row;
            continue;
        }
        // Steps by two source rows away from the middle: row 11 shows row 14 of B, and row 4 shows
        // row 1.
        const int from = row >= 8 ? 8 + 2 * (row - 8) : 7 - 2 * (7 - row);
        EXPECT_EQ(f.Pixel(out, 17, row), f.Pixel(f.b, 17, from)) << row;
        EXPECT_EQ(f.Pixel(out, 16, row), f.Pixel(f.b, 15, from)) << row;
    }
}

TEST(TransitionsTest, EveryEntryGivesAAtZeroAndBAtOneButForItsOwnRules)
{
    const std::vector<int> sequence = GeneratorSequence();
    for (int index = 0; index < kTransitionCount; ++index) {
        const TransitionEntry& entry = TransitionAt(index);
        if (entry.kind == 2)
            continue;
        for (const Size size : kSizes) {
            const Frames f(size.w, size.h);
            const std::vector<std::uint8_t> atOne = Transit(entry.name, f, 1.0);
            const std::vector<std::uint8_t> atZero = Transit(entry.name, f, 0.0);
            const CString name(entry.name);
            for (int row = 0; row < f.h; ++row) {
                const int topRow = f.h - 1 - row;
                for (int c = 0; c < f.w; ++c) {
                    bool bAtOne = true, bAtZero = false;
                    // RandomBars wants a threshold strictly below 32767 at full progress, so a row
                    // that drew 32767 itself stays A.
                    if (name == CString(u"RandomBars"))
                        bAtOne = sequence[topRow % 20011] != 32767;
                    // With an odd width the half widths round down and leave the middle column
                    // open to B from the start.
                    if ((name == CString(u"Barn") || name == CString(u"Iris")) && f.w % 2 == 1)
                        bAtZero = c == f.w / 2;
                    if (name == CString(u"Blinds"))
                        bAtZero = topRow % ((f.h + 9) / 10) == 0;
                    // The same walk as the drawing, last column first. Zero is not above a limit
                    // of zero, so such a pixel is B before the effect begins.
                    if (name == CString(u"RandomDissolve"))
                        bAtZero = sequence[(static_cast<std::size_t>(row) * f.w + (f.w - 1 - c)) % 20011] == 0;
                    ASSERT_EQ(f.Pixel(atOne, c, row), f.Pixel(bAtOne ? f.b : f.a, c, row))
                        << name.toUtf8() << " at 1, " << f.w << "x" << f.h;
                    ASSERT_EQ(f.Pixel(atZero, c, row), f.Pixel(bAtZero ? f.b : f.a, c, row))
                        << name.toUtf8() << " at 0, " << f.w << "x" << f.h;
                }
            }
        }
    }
}

TEST(TransitionsTest, RadialWipeAtTheMidpointShowsBOnTheRightHalf)
{
    const Frames f(33, 17);
    const std::vector<std::uint8_t> out = Transit(u"RadialWipe", f, 0.5);
    for (int row = 0; row < f.h; ++row) {
        for (int c = 0; c < f.w; ++c)
            ASSERT_EQ(f.Pixel(out, c, row), f.Pixel(c >= 16 ? f.b : f.a, c, row)) << c << "," << row;
    }
}

TEST(TransitionsTest, NamesMatchWithoutCaseAndUnknownOnesDrawSpiral)
{
    EXPECT_EQ(FindTransition(u"fade"), 12);
    EXPECT_EQ(FindTransition(u"DXTJPEG CLASS"), 10);
    EXPECT_EQ(FindTransition(u"flip"), 24);
    EXPECT_EQ(FindTransition(u"Dissolve"), 0);
    EXPECT_EQ(FindTransition(u""), 0);
    const Frames f(33, 17);
    // Taken at 0.3, since at the ends many effects give the same picture and a wrong choice would
    // not show.
    EXPECT_EQ(Transit(u"no such effect", f, 0.3), Transit(u"Spiral", f, 0.3));
    EXPECT_EQ(Transit(u"cHeCkErBoArD", f, 0.3), Transit(u"CheckerBoard", f, 0.3));
    // Progress outside [0, 1] is clamped.
    EXPECT_EQ(Transit(u"Fade", f, 7.0), f.b);
    EXPECT_EQ(Transit(u"Fade", f, -2.0), f.a);
}

TEST(TransitionsTest, ThresholdsComeFromTheRuntimeGeneratorOnceForAllCalls)
{
    const std::uint16_t* table = RandomThresholds();
    EXPECT_EQ(table[0], 41);
    EXPECT_EQ(table[1], 18467);
    EXPECT_EQ(table[2], 6334);
    EXPECT_EQ(table[3], 26500);
    EXPECT_EQ(table[4], 19169);
    EXPECT_EQ(table[5], 15724);
    // Other users of the process generator change nothing.
    tavex::win::srand(99);
    tavex::win::rand();
    const Frames f(33, 17);
    EXPECT_EQ(Transit(u"RandomBars", f, 0.4), Transit(u"RandomBars", f, 0.4));
    EXPECT_EQ(Transit(u"RandomDissolve", f, 0.4), Transit(u"RandomDissolve", f, 0.4));
    // The same address as before, so the later calls did not build another table.
    EXPECT_EQ(RandomThresholds(), table);
    EXPECT_EQ(table[0], 41);
    // Equal to the threshold: RandomBars shows A, RandomDissolve B.
    const double x = 41.0 / 32767 + 1e-9;
    // A single pixel uses the first threshold, 41. The small addition to x keeps x * 32767 from
    // falling just short of 41 and being cut to 40, so the limit is exactly the threshold.
    const Frames one(1, 1);
    EXPECT_EQ(Transit(u"RandomBars", one, x), one.a);
    EXPECT_EQ(Transit(u"RandomDissolve", one, x), one.b);
}

TEST(TransitionsTest, BadArgumentsLeaveBAlone)
{
    Frames f(7, 5);
    std::vector<std::uint8_t> out = f.b;
    EXPECT_EQ(ApplyTransition(f.a.data(), out.data(), 0.5, nullptr, u"Fade", 0), 0);
    EXPECT_EQ(ApplyTransition(nullptr, out.data(), 0.5, &f.header, u"Fade", 0), 0);
    BITMAPINFOHEADER empty = f.header;
    // The rest of the header stays valid, so the zero width alone must stop the drawing.
    empty.biWidth = 0;
    EXPECT_EQ(ApplyTransition(f.a.data(), out.data(), 0.5, &empty, u"Fade", 0), 0);
    // One comparison covers the three calls above, as they all worked on the same buffer.
    EXPECT_EQ(out, f.b);
    // One-pixel-wide frames squeeze without reaching outside their rows.
    Frames thin(1, 3);
    for (const char16_t* name : {u"Stretch", u"Grow", u"Iris", u"Barn", u"Spiral", u"CheckerBoard", u"Wheel"})
        Transit(name, thin, 0.5);
}

} // namespace
