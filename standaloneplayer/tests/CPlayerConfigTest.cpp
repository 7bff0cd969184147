// The command line: options, values read after their letters, the file
// argument with its messages, the movie flags, and the placement that P and
// Z ask for on a 1024 x 768 work area.

#include <standaloneplayer/CPlayerConfig.h>

#include "PlayerFixtures.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace playertest;

namespace {

// Carries the outcome of one parse out of Parse: the filled config, the return value and the texts
// of the message boxes. The three tests below run tables of word lists through Parse and compare
// these parts with what each row expects, so every row starts from a fresh config.
struct Parsed {
    CPlayerConfig config;
    BOOL result = FALSE;
    QStringList boxes;
};

Parsed Parse(const QStringList& words)
{
    // Must be in place before the parse below; its texts are copied into the result because it
    // ends with this function.
    RecordedBoxes boxes;
    Parsed p;
    p.result = p.config.ParsePlayerCommandLine(words);
    p.boxes = boxes.texts;
    return p;
}

constexpr RECT kWork{0, 0, 1024, 768};
// 400 x 300 in the middle of kWork: (1024 - 400) / 2 = 312 and (768 - 300) / 2 = 234. Rows that
// give only a position keep this size, and rows that give only a size keep this corner.
constexpr RECT kFitted{312, 234, 712, 534}; // centred, fitted to the video

bool Same(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

} // namespace

TEST(CPlayerConfig, PlacementFollowsPositionAndSize)
{
    // Percentages are taken of kWork and truncated: 20% of 1024 is 204.8, so left is 204, and
    // right is 204 + 400 = 604. A position beyond the work area gives no placement, while a size
    // of 150% still places the window, at kFitted. Sums that leave the 32-bit range stop at its
    // ends: 10 + 2147483647 stays 2147483647.
    struct Case {
        QStringList words;
        bool moves;
        RECT rect;
    } cases[] = {
        {{"/p", "20%,30%"}, true, {204, 230, 604, 530}},
        {{"/P", "120%,10%"}, false, {}},
        {{"/P", "5000,10"}, false, {}},
        {{"/P", "10,5000"}, false, {}},
        {{"/P10,20"}, true, {10, 20, 410, 320}},
        {{"/P", "10", ",", "20", "/Z", "300,200"}, true, {10, 20, 310, 220}},
        {{"/P", "50%,50%", "/Z", "25%,50%"}, true, {512, 384, 768, 768}},
        {{"/Z", "50%,50%"}, true, {312, 234, 824, 618}},
        {{"/Z", "150%,50%"}, true, kFitted},
        {{"/Z", "640,480"}, true, {312, 234, 952, 714}},
        {{"/Z", "six"}, false, {}},
        {{}, false, {}},
        // Numbers no screen has stay within a coordinate's range (from a
        // fuzz run: a percentage of minus a billion).
        {{"/P", "-1265424000%,10%"}, true, {-2147483647 - 1, 76, -2147483647 - 1 + 400, 376}},
        {{"/P", "10,20", "/Z", "2147483647,2147483647"}, true, {10, 20, 2147483647, 2147483647}},
        {{"/P", "-2000000000,-2000000000", "/Z", "-2000000000,10"},
         true,
         {-2000000000, -2000000000, -2147483647 - 1, -1999999990}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.words.join(' ').toStdString());
        const Parsed p = Parse(c.words);
        const auto placed = p.config.Placement(kWork, kFitted);
        // An ASSERT, because the placement is dereferenced below and must hold a value there; a
        // mismatch ends the whole test, not just this row.
        ASSERT_EQ(placed.has_value(), c.moves);
        if (c.moves)
            EXPECT_TRUE(Same(*placed, c.rect))
                << placed->left << "," << placed->top << "," << placed->right << "," << placed->bottom;
    }
}

TEST(CPlayerConfig, OptionsSetTheirFieldsAndMovieFlags)
{
    // The flags expected without options, in QVXMovieWnd's terms kNotifyPosition, kNotifyState,
    // kDragMove and kAutoPlay. /D and /open take bits away from it; /R, /E and /ST add 1, 2 and 8.
    // /f leaves it as it is: full screen shows in the config field, not in flag 0x20.
    const DWORD base = 0x400 | 0x800 | 0x10 | 4;
    struct Case {
        QStringList words;
        DWORD flags;
        // A plain function pointer, so the lambdas cannot capture and must return exactly bool,
        // which is why single fields are wrapped in bool(...).
        bool (*check)(const CPlayerConfig&);
    } cases[] = {
        {{"/R/E"}, base | 1 | 2, [](const CPlayerConfig& c) { return c.m_bRepeat && c.m_bExitAtEnd; }},
        {{"-R-MX"}, base | 1, [](const CPlayerConfig& c) { return bool(c.m_bMaximized); }},
        {{"/ST"}, base | 8, [](const CPlayerConfig& c) { return bool(c.m_bStayOnLastFrame); }},
        {{"/D"}, base & ~0x10u, [](const CPlayerConfig& c) { return !c.m_bDragMove; }},
        {{"/open"}, base & ~4u, [](const CPlayerConfig& c) { return !c.m_bAutoPlay; }},
        {{"/Open", "/PLAY"}, base, [](const CPlayerConfig& c) { return bool(c.m_bAutoPlay); }},
        {{"/T", "/M", "/TB", "/S"},
         base,
         [](const CPlayerConfig& c) {
             return !c.m_bShowTitle && !c.m_bShowMenu && !c.m_bShowToolBar && !c.m_bShowStatusBar;
         }},
        {{"/f/a"}, base, [](const CPlayerConfig& c) { return c.m_bFullScreen && c.m_bAlwaysOnTop; }},
        {{"/delete"}, base, [](const CPlayerConfig& c) { return bool(c.m_bDeleteFile); }},
        {{"/BC", "rgb(", "300", ",", "-5", ",", "7", ")", "x.avi"},
         base,
         [](const CPlayerConfig& c) { return c.m_crBackground == RGB(255, 0, 7); }},
        {{"/BCRGB(1,2,3)"}, base, [](const CPlayerConfig& c) { return c.m_crBackground == RGB(1, 2, 3); }},
        {{"/BC", "RGB(1,2)", "/A"}, base, [](const CPlayerConfig& c) { return c.m_crBackground == 0; }},
        {{"--", "/X", "/Pl"}, base, [](const CPlayerConfig& c) { return c.m_nPosX == -1; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.words.join(' ').toStdString());
        const Parsed p = Parse(c.words);
        EXPECT_EQ(p.config.MovieFlags(), c.flags);
        EXPECT_TRUE(c.check(p.config));
        // Holds for the rows with unknown or incomplete options too: none of them brings up a
        // message box.
        EXPECT_TRUE(p.boxes.isEmpty());
    }
    // A config that never parsed anything must give the same flags as one whose options leave them
    // alone.
    const CPlayerConfig defaults;
    EXPECT_EQ(defaults.MovieFlags(), base);
    // Unknown options and extra words are reported but change nothing.
    EXPECT_FALSE(Parse({"--"}).result);
    EXPECT_FALSE(Parse({"/Q"}).result);
    EXPECT_TRUE(Parse({"/R/E"}).result);
}

TEST(CPlayerConfig, TheLastWordIsTheFile)
{
    const QString folder = PathIn("my movies");
    QDir().mkpath(folder);
    // A real but empty file in a folder with a space in its name. "clip one.avi" is not created
    // here, so its row expects the name to be accepted without the file being there.
    QFile text(folder + "/notes.txt");
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.close();
    const QString notAvi = "The file '%1' does not end with a valid extension.  The extension must be one of the "
                           "following: .avi";
    // Only the last word counts: "clip.avi" followed by /E gives no file, and of two names the
    // second wins. The extension matches in either case, and "clip.avi.bak" is refused because
    // .avi is not at its end.
    struct Case {
        QStringList words;
        QString file;
        QString box;
    } cases[] = {
        {{"/play", "clip.AVI"}, "clip.AVI", {}},
        {{"/play", "clip.avi.bak"}, {}, notAvi.arg("clip.avi.bak")},
        {{"clip.avi", "/E"}, {}, {}},
        {{"/P", "10,20", "/BC", "RGB(1,2,3)", "/T", "c.avi"}, "c.avi", {}},
        {{"/play", folder + "/clip one.avi"}, folder + "/clip one.avi", {}},
        {{"/open", folder + "/notes.txt"}, {}, notAvi.arg(folder + "/notes.txt")},
        {{"/open", "/no/such/thing"}, {}, {}},
        {{"a.avi", "b.avi"}, "b.avi", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.words.join(' ').toStdString());
        const Parsed p = Parse(c.words);
        // A null QString equals an empty one, so {} in the file column means that no file was
        // taken.
        EXPECT_EQ(p.config.m_strFile.toQString(), c.file);
        // An empty box column demands silence; otherwise exactly one message with the full text is
        // expected.
        if (c.box.isEmpty())
            EXPECT_TRUE(p.boxes.isEmpty()) << p.boxes.join('|').toStdString();
        else
            EXPECT_EQ(p.boxes, QStringList{c.box});
    }
    // The table checks only the file for these words; this second parse checks that the option
    // values before it were kept as well.
    const Parsed p = Parse({"/P", "10,20", "/BC", "RGB(1,2,3)", "/T", "c.avi"});
    EXPECT_EQ(p.config.m_nPosX, 10);
    EXPECT_EQ(p.config.m_nPosY, 20);
    EXPECT_EQ(p.config.m_crBackground, RGB(1, 2, 3));
    EXPECT_FALSE(p.config.m_bShowTitle);
}
