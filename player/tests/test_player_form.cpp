// The form: its settings in the registry, the tooltips, the transport row
// on a narrow form, and the still previews.
#include "PlayerTestSupport.h"

#include <player/StillPreviews.h>

#include <platform/win/Registry.h>

#include <resources/manager/player_ids.h>

namespace {

using namespace player_test;

// Sets values of chosen types under a registry key that starts out empty, loads them into the
// player and compares its getters; saving goes to a second key so that it can be told from what
// was loaded. Loading is forgiving: a value of the wrong type or with unreadable text leaves the
// player's present setting, except for shrink to fit, which returns to 1. The layout test plays
// the part of the window system by calling OnSize itself. The preview tests work on the preview
// classes alone, without a player.
const WCHAR* kPlayerKey = u"Software\\Plindorex\\Tavex\\1.0\\Tavex Manager\\Analyzer\\Player";

class PlayerFormTest : public PlayerTest
{
protected:
    void SetUp() override
    {
        PlayerTest::SetUp();
        // Removes what an earlier test left. The result is not checked, since on a first run there
        // is no key to delete.
        RegDeleteTree(HKEY_CURRENT_USER, kPlayerKey);
        ASSERT_EQ(key.Create(HKEY_CURRENT_USER, kPlayerKey), ERROR_SUCCESS);
    }
    void SetString(LPCWSTR name, LPCWSTR text) { key.SetStringValue(name, text); }
    CRegKey key;
};

TEST_F(PlayerFormTest, AZoomScalarOfThreeDecimalsIsUsedAndWrittenWithTwo)
{
    SetString(u"ZoomScalar", u"1.234");
    player.LoadSettings(key);
    EXPECT_FLOAT_EQ(player.GetZoomScalar(), 1.23f);
    CRegKey out;
    ASSERT_EQ(out.Create(HKEY_CURRENT_USER, u"Software\\Plindorex\\Tavex\\Saved"), ERROR_SUCCESS);
    player.SaveSettings(out);
    DWORD type = 0;
    WCHAR text[16] = {};
    // Goes in as the size of the buffer and comes back as the number of bytes stored.
    ULONG bytes = sizeof text;
    ASSERT_EQ(out.QueryValue(u"ZoomScalar", &type, text, &bytes), ERROR_SUCCESS);
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(CString(text), CString(u"1.23"));
    EXPECT_EQ(bytes, 5u * sizeof(WCHAR)); // with the terminating zero
    DWORD pad = 0;
    ASSERT_EQ(out.QueryDWORDValue(u"ZoomPosPadTimeInMS", pad), ERROR_SUCCESS);
    // The loaded key had no such value, so this is the player's own default being written.
    EXPECT_EQ(pad, 30000u);
}

// First gives the player settings that differ from what the bad values say, then loads the bad
// ones over them. The getters must still show the first load.
TEST_F(PlayerFormTest, ValuesOfAnotherTypeOrBadTextKeepWhatThePlayerHas)
{
    key.SetDWORDValue(u"ZoomPadTimeInMS", 500);
    SetString(u"ZoomScalar", u"2.5");
    player.LoadSettings(key);
    ASSERT_EQ(player.GetZoomPad(), 500u);
    ASSERT_FLOAT_EQ(player.GetZoomScalar(), 2.5f);
    // Set away from 1, so that a return to 1 can only come from the loading.
    player.SetShrinkToFit(0);

    // The types are swapped: text where a number belongs, and a number where the scalar's text
    // belongs.
    SetString(u"ZoomPadTimeInMS", u"700");
    key.SetDWORDValue(u"ZoomScalar", 3);
    SetString(u"AutoScroll", u"0");
    SetString(u"shrinkToFitState", u"0");
    player.LoadSettings(key);
    EXPECT_EQ(player.GetZoomPad(), 500u);
    EXPECT_FLOAT_EQ(player.GetZoomScalar(), 2.5f);
    EXPECT_TRUE(player.GetAutoScroll());
    EXPECT_EQ(player.GetShrinkToFit(), 1); // the one value with a default in place of the old one

    // A number followed by other characters counts as bad as a whole; 1.5x must not be read as
    // 1.5.
    for (const WCHAR* bad : {u"", u"abc", u"1.5x"}) {
        SetString(u"ZoomScalar", bad);
        player.LoadSettings(key);
        EXPECT_FLOAT_EQ(player.GetZoomScalar(), 2.5f) << CString(bad).qt().toStdString();
    }
}

// Index 1 reaches the marker line and index 4 the segments line, while index 2 changes neither.
TEST_F(PlayerFormTest, TheSlidersInvertFlagReachesNoLine)
{
    CPlayerPanelView* strip = player.GetStrip();
    player.SetInvertColors(2, true);
    EXPECT_FALSE(strip->GetMarkerLine()->GetInvertColours());
    EXPECT_FALSE(strip->GetSegmentsLine()->GetInvertColours());
    player.SetInvertColors(1, true);
    EXPECT_TRUE(strip->GetMarkerLine()->GetInvertColours());
    player.SetInvertColors(4, true);
    EXPECT_TRUE(strip->GetSegmentsLine()->GetInvertColours());
    // The value is still read and written.
    key.SetDWORDValue(u"InvertColorSliders", 1);
    player.LoadSettings(key);
    EXPECT_EQ(player.GetInvertColor(1), 1);
}

// In the welcome mode the texts are plain. With a recording, the selection buttons also name the
// playhead's time, so 10 s reads 0:00:10.00, and the play button's text turns to Pause during
// playback.
TEST_F(PlayerFormTest, TooltipsFollowTheButtonsStateAndTheShownItem)
{
    player.SetPlayerMode(CPlayerViewBase::kWelcome);
    EXPECT_EQ(player.GetToolTipText(IDC_PLAYER_SEL_START, true), CString(u"Set Selection Start"));
    EXPECT_EQ(player.GetToolTipText(IDC_PLAYER_PLAY, true), CString(u"Play"));
    EXPECT_EQ(player.GetToolTipText(IDC_PLAYER_PLAY_ITEM, true), CString(u"Play Selection"));
    EXPECT_TRUE(player.GetToolTipText(IDC_PLAYER_PLAY, false).IsEmpty());
    EnterRecordingMode();
    player.movie.position = 10 * kSecond;
    EXPECT_EQ(player.GetToolTipText(IDC_PLAYER_SEL_END, true), CString(u"Set Selection End to 0:00:10.00"));
    player.Play();
    EXPECT_EQ(player.GetToolTipText(IDC_PLAYER_PLAY, true), CString(u"Pause"));
}

// The minimum row width is itself still wide enough: the labels go at one pixel less. At 200
// pixels buttons that no longer fit are hidden too, while Play stays.
TEST_F(PlayerFormTest, ANarrowFormHidesTheSelectionLabelsFirstThenWhatPassesTheEdge)
{
    EnterRecordingMode();
    // Asks isHidden and not isVisible, because in Qt a child of a window not on screen is
    // invisible even when nobody hid it.
    auto visible = [this](UINT id) { return !player.GetDlgItemWidget(static_cast<int>(id))->isHidden(); };
    const int minimum = player.GetMinimumRowWidth();
    // Makes sure that the 200 pixels used at the end are really narrower than the minimum.
    ASSERT_GT(minimum, 200);
    player.OnSize(640, 480);
    EXPECT_TRUE(visible(IDC_PLAYER_SEL_START_TEXT));
    EXPECT_TRUE(visible(IDC_PLAYER_FILTER));
    player.GetWidget()->resize(minimum, 480);
    player.OnSize(minimum, 480);
    EXPECT_TRUE(visible(IDC_PLAYER_SEL_START_TEXT));

    player.GetWidget()->resize(minimum - 1, 480);
    player.OnSize(minimum - 1, 480);
    EXPECT_FALSE(visible(IDC_PLAYER_SEL_START_TEXT));
    EXPECT_FALSE(visible(IDC_PLAYER_SEL_END_TEXT));
    EXPECT_TRUE(visible(IDC_PLAYER_ZOOM_ITEM));
    SaveShot(player.GetWidget(), QStringLiteral("narrow_no_labels"));

    player.GetWidget()->resize(200, 480);
    player.OnSize(200, 480);
    EXPECT_TRUE(visible(IDC_PLAYER_PLAY));
    EXPECT_FALSE(visible(IDC_PLAYER_ZOOM_ITEM));
    EXPECT_FALSE(visible(IDC_PLAYER_FILTER));
    SaveShot(player.GetWidget(), QStringLiteral("narrower"));
}

TEST(StillPreviews, TheWelcomePictureIsFittedAndCentred)
{
    // A window twice as wide as the picture: black bars left and right.
    EXPECT_EQ(CLogoPreview::FitRect(QSize(640, 480), QSize(1280, 480)), QRect(320, 0, 640, 480));
    // The picture already has the window's width, so the spare height is halved: (960 - 480) / 2 =
    // 240 above and below.
    EXPECT_EQ(CLogoPreview::FitRect(QSize(640, 480), QSize(640, 960)), QRect(0, 240, 640, 480));
    EXPECT_TRUE(CLogoPreview::FitRect(QSize(), QSize(10, 10)).isEmpty());
    CLogoPreview logo;
    EXPECT_FALSE(logo.GetImage().isNull());

    QWidget parent;
    CPosterPreview poster;
    ASSERT_TRUE(poster.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 320, 240), &parent, 0));
    auto image = std::make_unique<QImage>(160, 120, QImage::Format_RGB32);
    // Remembered so that the same picture can be handed in a second time after its ownership has
    // moved to the poster.
    QImage* raw = image.get();
    poster.SetPoster(std::move(image), 5 * kSecond, 20 * kSecond);
    EXPECT_EQ(poster.GetImageWidth(), 160);
    EXPECT_EQ(poster.GetDuration(), 20 * kSecond);
    EXPECT_EQ(poster.GetPosition(true), 5 * kSecond);
    // The same picture again is held once.
    poster.SetPoster(std::unique_ptr<QImage>(raw), 6 * kSecond, 20 * kSecond);
    // The second call wrapped the held picture in another owner. The poster has to notice the
    // equal pointer, or the picture would be deleted while in use or freed twice.
    EXPECT_EQ(poster.GetImage(), raw);
    poster.SetPoster(nullptr, 0, 0);
    EXPECT_EQ(poster.GetImageWidth(), 0);
}

} // namespace
