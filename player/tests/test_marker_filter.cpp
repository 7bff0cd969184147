// The marker filter: its states by the button's caption, the separate
// criteria kept under "BookmarkFilter", the stream's own criteria restored.
#include "PlayerTestSupport.h"

#include <player/MarkerFilter.h>
#include <player/timeline/tests/FakeEvents.h>

#include <platform/win/Registry.h>

#include <resources/manager/player_ids.h>

#include <QAbstractButton>
#include <QTest>
#include <QToolButton>

namespace {

using namespace player_test;

// The stream's set-up dialog: it sees the criteria it opens with and
// answers OK with new ones, or Cancel.
class DialogStream : public timeline_test::FakeMarkerStream
{
public:
    // The criteria are noted before they change, so openedWith shows what the player had put into
    // the stream when the dialog opened. OK overwrites wanted itself, which is why the player must
    // put the old value back. S_FALSE stands for Cancel; it is a success code, so SUCCEEDED alone
    // cannot tell it from OK.
    STDMETHOD(ShowSearchSetupDialog)(ULONG, VARIANT) override
    {
        openedWith.push_back(wanted);
        if (!ok)
            return S_FALSE;
        wanted = chosen;
        return S_OK;
    }
    bool ok = true;
    std::vector<char> chosen{4, 5};
    std::vector<std::vector<char>> openedWith;
};

class MarkerFilterTest : public PlayerTest
{
protected:
    void SetUp() override
    {
        PlayerTest::SetUp();
        // Criteria stored by an earlier test would otherwise be the ones the first dialog opens
        // with.
        RegDeleteTree(HKEY_CURRENT_USER, kBookmarkFilterKey);
        stream = new DialogStream;
        stream->wanted = {1, 2, 3};
        // The player is given the stream before it enters recording mode. The fixture keeps the
        // plain pointer only to look inside and never deletes it.
        player.markerStream.Attach(stream);
        EnterRecordingMode();
    }
    void TearDown() override
    {
        // The hook and the menu handler refer to locals of the test that set them, so neither may
        // stay installed.
        CDialog::SetModalHook(nullptr);
        SetPopupMenuHandler(nullptr);
        PlayerTest::TearDown();
    }
    CString Caption() { return player.GetFilterButton().GetWindowText(); }
    DialogStream* stream = nullptr;
};

TEST_F(MarkerFilterTest, CancelledCriteriaKeepTheCaptionAndTheStrip)
{
    stream->ok = false;
    const int rebuilds = player.GetStrip()->GetRebuildCount();
    player.SetMarkerFilterByCriteria();
    EXPECT_EQ(Caption(), CString(u"Filter By Search"));
    EXPECT_EQ(player.GetStrip()->GetRebuildCount(), rebuilds);
    EXPECT_EQ(stream->wanted, (std::vector<char>{1, 2, 3}));
}

TEST_F(MarkerFilterTest, SeparateCriteriaAreKeptAndTheStreamGetsItsOwnBack)
{
    // The first dialog opens with the stream's 1, 2, 3 and OK makes them 4, 5. Those are stored
    // for the filter, and the stream gets 1, 2, 3 back. The second dialog therefore opens with 4,
    // 5, and after its answer of 9 the stream again holds 1, 2, 3.
    const int rebuilds = player.GetStrip()->GetRebuildCount();
    player.SetMarkerFilterByCriteria();
    EXPECT_EQ(Caption(), CString(u"Filter On"));
    EXPECT_GT(player.GetStrip()->GetRebuildCount(), rebuilds);
    EXPECT_EQ(stream->wanted, (std::vector<char>{1, 2, 3})); // the event search's criteria
    // The next time, the dialog opens with the stored ones.
    stream->chosen = {9};
    player.SetMarkerFilterByCriteria();
    ASSERT_EQ(stream->openedWith.size(), 2u);
    EXPECT_EQ(stream->openedWith[0], (std::vector<char>{1, 2, 3}));
    EXPECT_EQ(stream->openedWith[1], (std::vector<char>{4, 5}));
    EXPECT_EQ(stream->wanted, (std::vector<char>{1, 2, 3}));
}

TEST_F(MarkerFilterTest, ADamagedStoredRecordStartsFromTheStreamsCriteria)
{
    {
        // The block closes both keys before the player reads the record.
        CRegKey key;
        ASSERT_EQ(key.Create(HKEY_CURRENT_USER, kBookmarkFilterKey), ERROR_SUCCESS);
        CRegKey record;
        ASSERT_EQ(record.Create(key, u"84b82ab8-d096-43ef-a043-d30e2382c448"), ERROR_SUCCESS);
        record.SetStringValue(u"Criteria", u"not bytes");
        record.SetDWORDValue(u"Version", 0x7FFFFFFF);
    }
    player.SetMarkerFilterByCriteria();
    // The unusable record is passed over: the dialog still opens, with the criteria it would have
    // had with nothing stored, and its OK turns the filter on.
    ASSERT_EQ(stream->openedWith.size(), 1u);
    EXPECT_EQ(stream->openedWith[0], (std::vector<char>{1, 2, 3}));
    EXPECT_EQ(Caption(), CString(u"Filter On"));
}

TEST_F(MarkerFilterTest, TheDialogPreselectsByTheCaptionAndTheMenuSetsTheState)
{
    struct Case {
        UINT command; // from the button's menu
        const char16_t* caption;
        UINT checked;
    };
    const Case cases[] = {
        {ID_FILTER_OFF, u"Filter Off", IDC_FILTER_OFF_RADIO},
        {ID_FILTER_BY_CRITERIA, u"Filter On", IDC_FILTER_CRITERIA_RADIO},
        {ID_FILTER_BY_SEARCH, u"Filter By Search", IDC_FILTER_SEARCH_RADIO},
    };
    for (const Case& c : cases) {
        // The handler answers as if the item had been picked from the menu, which sets the state
        // that the dialog opened below has to show.
        SetPopupMenuHandler([&](CMenu&, int, int) { return c.command; });
        QTest::mouseClick(player.GetFilterButton().GetToolButton(), Qt::LeftButton);
        EXPECT_EQ(Caption(), CString(c.caption));
        // Cleared for each case, so a dialog that never opens cannot pass with the button found in
        // the case before.
        UINT checked = 0;
        CDialog::SetModalHook([&](CDialog* dialog) {
            for (UINT id : {IDC_FILTER_OFF_RADIO, IDC_FILTER_SEARCH_RADIO, IDC_FILTER_CRITERIA_RADIO})
                if (auto* radio = qobject_cast<QAbstractButton*>(dialog->GetDlgItemWidget(static_cast<int>(id))))
                    if (radio->isChecked())
                        checked = id;
            SaveShot(dialog->GetWidget(), QStringLiteral("marker_filter_dialog"));
            // The hook has to end the dialog itself, as nobody is there to close it; Cancel makes
            // the caption check below meaningful.
            dialog->EndDialog(IDCANCEL);
        });
        player.EditMarkerFilter();
        EXPECT_EQ(checked, c.checked) << CString(c.caption).qt().toStdString();
        EXPECT_EQ(Caption(), CString(c.caption)); // Cancel keeps the state
    }
}

} // namespace
