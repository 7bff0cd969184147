/*
 * Checks when a tip is shown, what its dialog receives and what is stored afterwards, without
 * opening a window. The fixture installs a factory that makes a fake dialog for each tip; the fake
 * records its input in a ShownTip and plays the user's reaction from a UserAnswer. ShowTipMessage
 * drives the dialog and stores a cleared check box in the registry, where StoredValue looks for
 * it. The answer has to be set before a tip is shown, because the factory copies it into the
 * dialog.
 */
#include <utility/Tips.h>

#include <platform/win/Registry.h>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// What a tip dialog was asked to show, and how the user closes it.
struct ShownTip {
    QWidget* parent = nullptr;
    UINT captionId = 0;
    UINT number = 0;
    CString text;
    // Remains 0 when no icon was set.
    UINT icon = 0;
    bool boxHidden = false;
    bool images = false;
    BOOL boxSetAtStart = FALSE;
};

struct UserAnswer {
    bool clearBox = false;   // the user clears "Show tip again"
    bool closeButton = true; // Close, as opposed to Escape or the close box
};

// Writes into an entry of the fixture's list by reference but keeps its own copy of the answer, so
// changing the fixture's answer later affects only dialogs made after that.
class FakeTipDialog : public ITipDialog
{
public:
    FakeTipDialog(ShownTip& shown, UserAnswer answer) : m_shown(shown), m_answer(answer) {}
    void SetTip(UINT number, const CString& text) override
    {
        m_shown.number = number;
        m_shown.text = text;
    }
    void SetTextIcon(UINT iconId) override { m_shown.icon = iconId; }
    void HideShowAgain(BOOL hide) override { m_shown.boxHidden = hide != FALSE; }
    void SetTextImages(UINT bitmap, UINT image, UINT second, int first, int last) override
    {
        // True only for this exact combination of ids and indexes, so one changed argument makes
        // the tests that expect images fail.
        m_shown.images = bitmap == 10002 && image == 10000 && second == 10001 && first == -1 && last == 0;
    }
    void SetShowAgain(BOOL state) override { m_state = state; }
    INT_PTR DoModal() override
    {
        // Taken before the simulated click, so it shows the state the caller had set and not the
        // user's choice.
        m_shown.boxSetAtStart = m_state;
        // The box is taken only when closed with Close, and a hidden box cannot be cleared.
        if (m_answer.closeButton && m_answer.clearBox && !m_shown.boxHidden)
            m_state = FALSE;
        // The result is 1 however the dialog was closed. Whether the box was cleared can be
        // learned only from GetShowAgain.
        return 1;
    }
    BOOL GetShowAgain() const override { return m_state; }

private:
    ShownTip& m_shown;
    UserAnswer m_answer;
    BOOL m_state = FALSE;
};

class Tips : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetTipDialogFactory([this](QWidget* parent, UINT captionId) {
            shown.push_back({});
            shown.back().parent = parent;
            shown.back().captionId = captionId;
            return std::make_unique<FakeTipDialog>(shown.back(), answer);
        });
        // Each dialog keeps a reference to its entry, and growing the vector would move the
        // entries. Reserving 16 before the first tip keeps them in place; a test that shows more
        // needs a larger number.
        shown.reserve(16);
    }
    // The factory captures this fixture, so it must not stay installed once the fixture is
    // destroyed.
    void TearDown() override { SetTipDialogFactory(nullptr); }

    static TipRequest Ordinary(const char16_t* text)
    {
        TipRequest request;
        request.text = text;
        request.captionId = 10021;
        return request;
    }
    // Gives the same fallback for a missing key and a missing value. 0xFFFF keeps "nothing stored"
    // apart from a stored 0, which means switched off.
    static DWORD StoredValue(LPCWSTR name, DWORD missing = 0xFFFF)
    {
        CRegKey key;
        DWORD value = 0;
        if (key.Open(HKEY_CURRENT_USER, u"Software\\Plindorex\\Tavex\\1.0\\Tavex Manager\\Settings\\Tips", KEY_READ) !=
                ERROR_SUCCESS ||
            key.QueryDWORDValue(name, value) != ERROR_SUCCESS)
            return missing;
        return value;
    }

    std::vector<ShownTip> shown;
    UserAnswer answer;
};

} // namespace

TEST_F(Tips, ATipSwitchedOffIsNotShownAgainUntilTheTipsAreReset)
{
    EXPECT_EQ(GetTipsSection(), CString(u"1.0\\Tavex Manager\\Settings\\Tips"));
    answer.clearBox = true;
    ShowTipMessage(166, Ordinary(u"<html>Merged</html>"));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].number, 166u);
    EXPECT_EQ(shown[0].text, CString(u"<html>Merged</html>"));
    EXPECT_EQ(shown[0].captionId, 10021u);
    EXPECT_TRUE(shown[0].images);
    EXPECT_FALSE(shown[0].boxHidden);
    EXPECT_TRUE(shown[0].boxSetAtStart);
    EXPECT_EQ(StoredValue(u"Message #166"), 0u);

    // With the box left alone, tip 128 does not switch itself off. The count then goes from 1,
    // where tip 166 stays hidden, to 2 with tip 128 and to 3 after the reset.
    answer.clearBox = false;
    ShowTipMessage(166, Ordinary(u"<html>Merged</html>"));
    EXPECT_EQ(shown.size(), 1u); // merging again shows nothing
    ShowTipMessage(128, Ordinary(u"other tip"));
    EXPECT_EQ(shown.size(), 2u); // other tips still show

    ResetTips();
    ShowTipMessage(166, Ordinary(u"<html>Merged</html>"));
    EXPECT_EQ(shown.size(), 3u);
}

TEST_F(Tips, OnlyTheCloseButtonStoresTheClearedBox)
{
    answer.clearBox = true;
    // The box is cleared but the dialog is not closed with Close, so the choice is dropped:
    // nothing is stored and the second call shows the tip again.
    answer.closeButton = false; // Escape or the window's close box
    ShowTipMessage(166, Ordinary(u"text"));
    EXPECT_EQ(StoredValue(u"Message #166"), 0xFFFFu);
    ShowTipMessage(166, Ordinary(u"text"));
    EXPECT_EQ(shown.size(), 2u);
}

TEST_F(Tips, AlwaysShownErrorsIgnoreTheSwitchAndAreNeverStored)
{
    DisableAllTips();
    ShowTipMessage(166, Ordinary(u"ordinary"));
    EXPECT_TRUE(shown.empty());

    answer.clearBox = true;
    TipRequest error = Ordinary(u"DirectX 8.1 or later is needed.");
    // This one flag gets the tip past the global switch, sets the icon, hides the box and leaves
    // the images out.
    error.alwaysShow = 1;
    error.captionId = 10022;
    ShowTipMessage(10023, error);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].icon, 32513u);
    EXPECT_TRUE(shown[0].boxHidden);
    EXPECT_FALSE(shown[0].images);
    EXPECT_EQ(shown[0].captionId, 10022u);
    EXPECT_EQ(StoredValue(u"Message #10023"), 0xFFFFu);
}

TEST_F(Tips, ATipWithoutCheckBoxCannotBeSwitchedOff)
{
    answer.clearBox = true;
    TipRequest request = Ordinary(u"text");
    // Unlike alwaysShow, this only hides the box: the images stay and no icon is set. The fake
    // cannot clear a hidden box, so nothing is stored.
    request.noCheckBox = 1;
    ShowTipMessage(128, request);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0].boxHidden);
    EXPECT_TRUE(shown[0].images);
    EXPECT_EQ(shown[0].icon, 0u);
    EXPECT_EQ(StoredValue(u"Message #128"), 0xFFFFu);
}

TEST_F(Tips, AreTipsEnabledGivesZeroOneOrTwo)
{
    struct Step {
        const char* name;
        std::function<void()> change;
        int expected;
    };
    answer.clearBox = true;
    // The steps build on each other, since the registry is not cleaned between them. The result is
    // 1 with nothing stored, 0 with all tips disabled and 2 in between.
    const Step steps[] = {
        {"nothing stored", [] {}, 1},
        {"one tip switched off", [] { ShowTipMessage(166, Ordinary(u"t")); }, 2},
        {"all switched off", [] { DisableAllTips(); }, 0},
        {"reset", [] { ResetTips(); }, 1},
        {"disable flag written as 0",
         [] {
             CRegKey key;
             key.Create(HKEY_CURRENT_USER, u"Software\\Plindorex\\Tavex\\1.0\\Tavex Manager\\Settings\\Tips");
             // A flag of 0 does not disable the tips, yet its presence counts as something stored,
             // so the result is 2 and not 1.
             key.SetDWORDValue(u"All Tips Disabled", 0);
         },
         2},
        {"the preferences' unchecked box",
         [] {
             ResetTips();
             DisableAllTips();
         },
         0},
    };
    for (const Step& step : steps) {
        step.change();
        EXPECT_EQ(AreTipsEnabled(), step.expected) << step.name;
    }
}

TEST_F(Tips, WithoutADialogNothingIsShownOrStored)
{
    // Replaces the factory from SetUp. Without one the call returns quietly and leaves the tip
    // enabled.
    SetTipDialogFactory(nullptr);
    ShowTipMessage(166, Ordinary(u"text"));
    EXPECT_EQ(StoredValue(u"Message #166"), 0xFFFFu);
    EXPECT_EQ(AreTipsEnabled(), 1);
}
