// The results page over a generated recording and the real readers: what a
// recording shows when it is followed, sorting, selection statistics and
// range selection, the list menu, re-runs after marker edits, the layout's
// labels and results playback.
#include "ResultsTestSupport.h"

#include <search/ui/PlayEventDlg.h>

#include <resources/manager/results_ids.h>

#include <interfaces/ChatReaderLib.h>
#include <platform/win/AppProfile.h>
#include <platform/win/ui/Menu.h>

#include <QHeaderView>
#include <QTableWidget>
#include <QTest>

using namespace results_test;

namespace {

// Fixture that drives the page through its widgets: clicks and menu requests go to the table and
// header as Qt events and signals, so the page's own handlers run and not just its methods.
class ResultPageTest : public ResultsTest
{
protected:
    // Clicks a row (with modifiers) as the user does.
    void ClickRow(int row, Qt::KeyboardModifiers modifiers = {})
    {
        // The rectangle is in coordinates of the viewport, which is why the click goes there and
        // not to the table. The row has to be scrolled into view for the click to land on it.
        RECT rect;
        ASSERT_TRUE(page->GetList().GetItemRect(row, &rect, LVIR_BOUNDS));
        QTest::mouseClick(page->GetList().GetTable()->viewport(), Qt::LeftButton, modifiers,
                          QPoint(rect.left + 5, rect.top + 2));
    }
    // The column is the table's number for it; sectionViewportPosition turns that into the place
    // on the screen, whatever the order or scrolling of the header.
    void ClickHeader(int column)
    {
        QHeaderView* header = page->GetList().GetTable()->horizontalHeader();
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(column) + 5, 5));
    }
    // Gives -1 when the title is not shown. Column 0 is elapsed time in these tests, so callers
    // check for a number above 0 where they need another column.
    int ColumnOf(const char16_t* title)
    {
        const std::vector<CString> headers = Headers();
        for (std::size_t i = 0; i < headers.size(); ++i)
            if (headers[i] == CString(title))
                return static_cast<int>(i);
        return -1;
    }
    // The enabled state of the list menu's items (by command) when the user
    // right-clicks the row (-1: below the rows).
    std::map<UINT, bool> ListMenuAt(int row)
    {
        std::map<UINT, bool> items;
        // Takes the place of the popup menu, which would otherwise wait for the user. Returning 0
        // means that no command was picked, so asking for the menu changes nothing further.
        const PopupMenuHandler old = SetPopupMenuHandler([&](CMenu& menu, int, int) {
            // Separators have the id 0 and submenus -1, so both are passed over and the map holds
            // real commands alone.
            for (int i = 0; i < menu.GetMenuItemCount(); ++i)
                if (const UINT id = menu.GetMenuItemID(i); id != 0 && id != static_cast<UINT>(-1))
                    items[id] = menu.IsItemEnabled(id);
            return 0u;
        });
        QTableWidget* table = page->GetList().GetTable();
        // Just above the lower edge of the viewport, which is below the last row as long as the
        // rows do not fill the list. A row number of 0 or more replaces it with a point inside
        // that row.
        QPoint at(5, table->viewport()->height() - 2);
        if (row >= 0) {
            RECT rect;
            page->GetList().GetItemRect(row, &rect, LVIR_BOUNDS);
            at = QPoint(rect.left + 5, rect.top + 2);
        }
        // The signal is emitted directly, so the page builds its menu and calls the handler before
        // emit returns; the map is filled by then and the old handler can be put back.
        emit table->customContextMenuRequested(at);
        SetPopupMenuHandler(old);
        return items;
    }
};

TEST_F(ResultPageTest, ARecordingWithResultsShowsThemWithoutSearchingAgain)
{
    MakePage();
    auto recording = OpenSample();
    // Run before the page follows the recording; the page should find these four hits and take
    // them over.
    ASSERT_EQ(recording->Search(QueryOf(*recording, {GUID_MouseEventStream})), 4);
    page->SetSession(recording);
    EXPECT_EQ(Column(0), (std::vector<CString>{u"0:01:40.00", u"0:01:40.25", u"0:01:40.50", u"0:01:40.75"}));
    EXPECT_EQ(Headers(), (std::vector<CString>{u"Elapsed Time", u"Event", u"Application", u"Window Title", u"Parent",
                                               u"Clicks", u"Modifier", u"Time/Date"}));
    // Still the mouse search: nothing was run over it.
    bool mouse = false;
    // A search by the page on its own would have replaced the last-run query, so the mouse
    // criteria still being active shows that none was made.
    recording->GetLastRunQuery().GetCriteriaActive(GUID_MouseEventStream, &mouse);
    EXPECT_TRUE(mouse);
    EXPECT_EQ(page->GetDlgItemText(IDC_RESULT_TOTAL), CString(u"4"));
    EXPECT_TRUE(page->GetDlgItemText(IDC_RESULT_TITLE).qt().startsWith(QStringLiteral("Search results for: ")))
        << page->GetDlgItemText(IDC_RESULT_TITLE).qt().toStdString();
}

TEST_F(ResultPageTest, ARecordingNeverSearchedRunsItsStoredQuery)
{
    MakePage();
    auto recording = OpenSample();
    // The profile store's default becomes the recording's stored query.
    CSearchListManager& store = CSearchListManager::Instance();
    const CString group(u"{00000001-0000-0000-0000-000000000000}");
    ASSERT_TRUE(store.AddGroup(group, u"Mine"));
    auto* stored = new CQueryArray(QueryOf(*recording, {GUID_MouseEventStream}));
    stored->SetName(u"Clicks");
    stored->NewID();
    // NewID comes first, as the identity read here is the one that marks the query as the default
    // below.
    const CString id = stored->GetIdentity();
    ASSERT_TRUE(store.AddQueryToGroup(stored, group));
    ASSERT_TRUE(store.SetDefaultQuery(&id));
    // Tells the recording that the store has changed. This alone does not start a search, as the
    // hit count of 0 on the next line checks.
    recording->OnSearchListChanged(0x1000);
    ASSERT_EQ(recording->GetHitCount(), 0);

    // With no hits and no earlier run, handing over the recording is what starts the stored query:
    // the count goes from 0 to 4.
    page->SetSession(recording);
    EXPECT_EQ(recording->GetHitCount(), 4);
    EXPECT_EQ(page->GetList().GetItemCount(), 4);
    EXPECT_FALSE(recording->IsFilterActive()) << "the stored query ran";
}

TEST_F(ResultPageTest, ALastRunWithoutResultsShowsThatQuerysColumns)
{
    MakePage();
    auto recording = OpenSample();
    // Chat is not in the recording: the run fails and leaves no results,
    // but the last-run query differs from the stored one.
    CQueryArray chatOnly = recording->GetWorkingQuery();
    // A copy of the working query with chat added, so that it differs from the stored one and
    // counts as an active filter once it has run.
    chatOnly.AddCriteria(GUID_ChatEventStream);
    chatOnly.SetCriteriaActive(GUID_ChatEventStream, true);
    ASSERT_EQ(recording->Search(chatOnly), -1);
    ASSERT_TRUE(recording->IsFilterActive());
    // There are no hits to show, but a query was run. The page has to take its columns from that
    // query and must not start the stored one in its place.
    page->SetSession(recording);
    EXPECT_EQ(page->GetList().GetItemCount(), 0);
    const std::vector<CString> headers = Headers();
    ASSERT_GE(headers.size(), 2u);
    EXPECT_EQ(headers.front(), CString(u"Elapsed Time"));
    EXPECT_EQ(std::count(headers.begin(), headers.end(), CString(u"Window Title")), 0) << "no mouse columns";
}

TEST_F(ResultPageTest, AClickOnTheSortedColumnFlipsAndOnAnotherKeepsTheDirection)
{
    MakePage();
    // In order of time the titles are b, D, a, c. The capital D tells the two ways of sorting
    // apart: by character code, descending would be c, b, a, D; without regard to case it is D, c,
    // b, a.
    auto recording = OpenSample({MouseCapture({u"b", u"D", u"a", u"c"}, {u"", u"x", u"", u"y"})});
    ASSERT_EQ(recording->Search(QueryOf(*recording, {GUID_MouseEventStream})), 4);
    page->SetSession(recording);
    ASSERT_EQ(Column(0).front(), CString(u"0:01:40.00"));
    EXPECT_EQ(page->GetSortColumnId(), LISTCOL_ELAPSED_TIME);

    // The list starts sorted by elapsed time, ascending, so one click on that header is already a
    // click on the sorted column and turns the order round.
    ClickHeader(0);
    EXPECT_TRUE(page->IsSortDescending());
    EXPECT_EQ(Column(0), (std::vector<CString>{u"0:01:40.75", u"0:01:40.50", u"0:01:40.25", u"0:01:40.00"}));
    // The sort arrow is an image on the header item: HDF_IMAGE says whether the column has one,
    // and image 1 is the one for descending.
    HDITEM arrow{};
    arrow.mask = HDI_FORMAT | HDI_IMAGE;
    page->GetList().GetHeaderCtrl()->GetItem(0, &arrow);
    EXPECT_TRUE(arrow.fmt & HDF_IMAGE);
    EXPECT_EQ(arrow.iImage, 1);

    const int title = ColumnOf(u"Window Title");
    ASSERT_GT(title, 0);
    ClickHeader(title);
    EXPECT_TRUE(page->IsSortDescending()) << "another column keeps the direction";
    EXPECT_EQ(Column(title), (std::vector<CString>{u"D", u"c", u"b", u"a"})) << "without regard to case";
    page->GetList().GetHeaderCtrl()->GetItem(0, &arrow);
    EXPECT_FALSE(arrow.fmt & HDF_IMAGE) << "the arrow moved";

    // Parents missing in rows 0 and 2: they keep their order, first when
    // ascending and last when descending.
    const int parent = ColumnOf(u"Parent");
    // The list is sorted by title, descending. The first click moves the sort to elapsed time and
    // keeps descending, the second flips it to ascending.
    ClickHeader(0);
    ClickHeader(0); // elapsed, ascending again
    ASSERT_FALSE(page->IsSortDescending());
    ClickHeader(parent);
    // b and a have no parent and come first in order of time, then D with x and c with y.
    EXPECT_EQ(Column(title), (std::vector<CString>{u"b", u"a", u"D", u"c"}));
    ClickHeader(parent);
    // Descending gives y, x and then the rows without a parent, still as b, a. Simply reversing
    // the ascending list would give a, b at the end.
    EXPECT_EQ(Column(title), (std::vector<CString>{u"c", u"D", u"b", u"a"}));
}

TEST_F(ResultPageTest, SelectionStatisticsAndTheCtrlAltRange)
{
    MakePage();
    auto recording = OpenSample({MouseCapture({u"a", u"b", u"c", u"d", u"e"})});
    ASSERT_EQ(recording->Search(QueryOf(*recording, {GUID_MouseEventStream})), 5);
    page->SetSession(recording);
    ClickRow(1);
    EXPECT_EQ(page->GetDlgItemText(IDC_RESULT_DURATION), CString(u"0:00:00.000")) << "one row: duration 0";
    EXPECT_EQ(page->GetDlgItemText(IDC_RESULT_SELECTED), CString(u"1"));
    ASSERT_FALSE(frame.shown.empty()) << "the hit is shown in the player";
    // Times count units of 100 nanoseconds: row 1 is at 100.25 seconds, which is 1002500000 and
    // shows as 0:01:40.25.
    EXPECT_EQ(frame.shown.back().time, 1002500000LL);
    EXPECT_FALSE(frame.shown.back().play);

    ClickRow(4, Qt::ControlModifier);
    // From row 1 at 100.25 seconds to row 4 at 101.00 seconds is 0.75 seconds. The duration runs
    // from the first to the last selected hit, while the count takes in just the two that are
    // selected.
    EXPECT_EQ(page->GetDlgItemText(IDC_RESULT_DURATION), CString(u"0:00:00.750"));
    EXPECT_EQ(page->GetDlgItemText(IDC_RESULT_SELECTED), CString(u"2"));
    // Ctrl+Alt+click with two rows selected: every hit between them, both included.
    ClickRow(4, Qt::ControlModifier | Qt::AltModifier);
    ClickRow(4, Qt::ControlModifier | Qt::AltModifier);
    // Rows 2 and 3 were not clicked at any time; they come in through the range.
    EXPECT_EQ(SelectedRows(), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(page->GetDlgItemText(IDC_RESULT_SELECTED), CString(u"4"));
}

TEST_F(ResultPageTest, TheListMenuGreysByRowsAndOffersEditingForMarkersAndTasks)
{
    MakePage();
    // A single hit, because the play commands are greyed when there are no further rows to step
    // to.
    auto recording = OpenSample({MouseCapture({u"only"})});
    ASSERT_EQ(recording->Search(QueryOf(*recording, {GUID_MouseEventStream})), 1);
    page->SetSession(recording);
    ClickRow(0);
    std::map<UINT, bool> menu = ListMenuAt(0);
    EXPECT_FALSE(menu[ID_RESULT_PLAY_FROM_SELECTED]) << "one row";
    EXPECT_FALSE(menu[ID_RESULT_PLAY]);
    EXPECT_TRUE(menu[ID_RESULT_EXPORT]);
    EXPECT_TRUE(menu[ID_RESULT_EXPORT_SELECTED]);
    // Asks with count because operator[] would add the missing command as false, and then an
    // absent item could not be told from a greyed one.
    EXPECT_EQ(menu.count(ID_RESULT_EVENT_PROPERTIES), 0u) << "a mouse hit is not editable";
    // Below the rows: no event; nothing selected greys the selected export.
    page->GetList().SetItemState(0, 0, LVIS_SELECTED);
    menu = ListMenuAt(-1);
    EXPECT_EQ(page->GetContextEvent(), nullptr);
    EXPECT_FALSE(menu[ID_RESULT_EXPORT_SELECTED]);
    EXPECT_TRUE(menu[ID_RESULT_EXPORT]);

    ASSERT_GT(
        recording->Search(QueryOf(*recording, {GUID_MarkerEventStream, GUID_TaskEventStream, GUID_MouseEventStream})),
        2);
    // The search alone changes the recording; the page shows the new hits after this call.
    page->LoadResults(nullptr);
    bool sawMarker = false, sawTask = false, sawMouse = false;
    for (int row = 0; row < page->GetList().GetItemCount(); ++row) {
        GUID type = GUID_NULL;
        page->RowEvent(row)->GetEventTypeID(&type);
        const std::map<UINT, bool> items = ListMenuAt(row);
        const bool properties = items.count(ID_RESULT_EVENT_PROPERTIES) != 0;
        const bool clips = items.count(ID_RESULT_CLIPS_FROM_TASK) != 0;
        if (type == GUID_MarkerEventStream) {
            sawMarker = true;
            EXPECT_TRUE(properties);
            EXPECT_FALSE(clips);
        } else if (type == GUID_TaskEventStream) {
            sawTask = true;
            EXPECT_TRUE(properties);
            EXPECT_TRUE(clips);
        } else {
            sawMouse = true;
            EXPECT_FALSE(properties || clips);
        }
        // A right-click also makes its row the one from which playback starts.
        EXPECT_EQ(page->GetPlaybackRow(), row);
    }
    // Without these flags the loop would pass even if one of the three kinds were missing from the
    // results.
    EXPECT_TRUE(sawMarker && sawTask && sawMouse);
    EXPECT_TRUE(ListMenuAt(0)[ID_RESULT_PLAY]) << "more than one row";
}

TEST_F(ResultPageTest, AMarkerEditRerunsOnlyASearchWithMarkersKeepingTheTopRow)
{
    MakePage();
    // Enough rows to need scrolling, so that the top row can be something other than 0 later on.
    std::vector<std::u16string> titles(60, u"w");
    auto recording = OpenSample({MouseCapture(titles)});
    ASSERT_GT(recording->Search(QueryOf(*recording, {GUID_MouseEventStream})), 0);
    page->SetSession(recording);
    ProjectChangeInfo markers;
    markers.Markers = 1;
    // A row dropped behind the page's back gives up its event as the page's
    // own deletions do.
    const auto dropRow = [this](int row) {
        if (auto* event = reinterpret_cast<ITavexEvent*>(page->GetList().GetItemData(row)))
            event->Release();
        page->GetList().DeleteItem(row);
    };
    // The missing row serves as a probe: 59 rows after the notice mean that no search was run, and
    // the full number would mean that one was.
    dropRow(0); // a re-run would bring it back
    EXPECT_FALSE(page->OnProjectChanged(markers)) << "no marker criteria";
    EXPECT_EQ(page->GetList().GetItemCount(), 59);
    ProjectChangeInfo other;
    other.Recordings = 1;
    EXPECT_FALSE(page->OnProjectChanged(other));

    ASSERT_GT(recording->Search(QueryOf(*recording, {GUID_MouseEventStream, GUID_MarkerEventStream})), 60);
    page->LoadResults(nullptr);
    const int rows = page->GetList().GetItemCount();
    // Going to the end first and then back to row 30 leaves the list scrolled, so keeping the top
    // row is a real check and not just the usual start at 0.
    page->GetList().EnsureVisible(rows - 1, FALSE);
    page->GetList().EnsureVisible(30, FALSE);
    const int top = page->GetList().GetTopIndex();
    ASSERT_GT(top, 0);
    // The last row is dropped this time, behind the rows in view, so the drop itself does not move
    // the top row.
    dropRow(rows - 1);
    EXPECT_TRUE(page->OnProjectChanged(markers));
    // The dropped row is back, so the search with marker criteria did run again, and the list was
    // scrolled back to where it stood.
    EXPECT_EQ(page->GetList().GetItemCount(), rows);
    EXPECT_EQ(page->GetList().GetTopIndex(), top);
}

TEST_F(ResultPageTest, LabelsThatDoNotFitAreHidden)
{
    MakePage();
    QWidget* total = page->GetDlgItemWidget(IDC_RESULT_TOTAL);
    QWidget* duration = page->GetDlgItemWidget(IDC_RESULT_DURATION);
    ASSERT_TRUE(total && duration);
    EXPECT_TRUE(total->isVisible());
    // The height comes from the label's own lower edge, so it follows the layout instead of a
    // fixed number. With the edge at 100, cut is 98 and the page becomes 101 high: the total is
    // hidden and the duration stays.
    const int cut = total->geometry().bottom() - 2;
    page->GetWidget()->resize(900, cut + 3);
    // Lets pending events run before the visibility is read.
    QCoreApplication::processEvents();
    EXPECT_FALSE(total->isVisible());
    EXPECT_TRUE(duration->isVisible());
    page->GetWidget()->resize(900, 400);
    EXPECT_TRUE(total->isVisible());
}

TEST_F(ResultPageTest, PlaybackStepsThroughTheRowsAndKeepsTheDuration)
{
    MakePage();
    auto recording = OpenSample({MouseCapture({u"a", u"b", u"c", u"d", u"e"})});
    ASSERT_EQ(recording->Search(QueryOf(*recording, {GUID_MouseEventStream})), 5);
    page->SetSession(recording);
    // Set before the command, since the dialog takes its interval from the profile; it is read
    // back from the dialog as timerInterval.
    AfxGetAppProfile()->WriteProfileInt(u"1.0\\Tavex Manager\\Settings", u"List Playback Interval", 1000);

    std::vector<std::vector<int>> shownRows;
    bool finished = false, stopEnabled = true;
    UINT_PTR timerInterval = 0;
    // The hook runs in place of the modal loop and steps the dialog by hand, so the test does not
    // wait for a timer. It captures local variables by reference and is therefore removed as soon
    // as the command returns.
    CDialog::SetModalHook([&](CDialog* dialog) {
        auto* playback = dynamic_cast<CPlayEventDlg*>(dialog);
        ASSERT_NE(playback, nullptr);
        Shoot(playback->GetWidget(), QStringLiteral("playback-ready"));
        playback->Play();
        Shoot(playback->GetWidget(), QStringLiteral("playback-running"));
        timerInterval = static_cast<UINT_PTR>(playback->m_interval);
        EXPECT_TRUE(playback->IsRunning());
        // Five rows and five ticks: playback starts at row 0, four ticks select rows 1 to 4, and
        // the fifth finds no further row, finishes and leaves row 4 selected.
        for (int tick = 0; tick < 5; ++tick) {
            playback->OnTick();
            shownRows.push_back(SelectedRows());
        }
        finished = playback->IsFinished();
        Shoot(playback->GetWidget(), QStringLiteral("playback-finished"));
        stopEnabled = playback->GetDlgItemWidget(IDC_PLAY_STOP)->isEnabled();
        EXPECT_FALSE(playback->GetDlgItemWidget(IDC_PLAY_PLAY)->isEnabled());
        playback->EndDialog(IDCANCEL);
    });
    // SendMessage comes back after the command has been handled, so everything the hook collected
    // is ready for the checks.
    page->SendMessage(WM_COMMAND, ID_RESULT_PLAY);
    CDialog::SetModalHook(nullptr);
    EXPECT_EQ(timerInterval, 1000u);
    EXPECT_EQ(shownRows, (std::vector<std::vector<int>>{{1}, {2}, {3}, {4}, {4}}));
    EXPECT_TRUE(finished);
    EXPECT_FALSE(stopEnabled);

    // From the last row the first tick finishes; a new duration without Play is kept.
    page->GetList().SetItemState(4, LVIS_SELECTED, LVIS_SELECTED);
    // Playback starts from the selection, so row 4 has to be the one selected row.
    for (int row : SelectedRows())
        if (row != 4)
            page->GetList().SetItemState(row, 0, LVIS_SELECTED);
    bool firstTickFinishes = false;
    CDialog::SetModalHook([&](CDialog* dialog) {
        auto* playback = dynamic_cast<CPlayEventDlg*>(dialog);
        // No Play before this tick: there is no row after the last one, so the tick finishes at
        // once.
        playback->OnTick();
        firstTickFinishes = playback->IsFinished();
        // Changes the value in the edit field and closes the dialog. The new duration has to be
        // picked up on closing, as Play is not pressed.
        playback->GetDurationEdit().m_value = 3000;
        playback->EndDialog(IDCANCEL);
    });
    page->SendMessage(WM_COMMAND, ID_RESULT_PLAY_FROM_SELECTED);
    CDialog::SetModalHook(nullptr);
    EXPECT_TRUE(firstTickFinishes);
    EXPECT_EQ(page->GetPlaybackInterval(), 3000);
    // The page and the profile both hold the new value. The default of 0 passed here would show up
    // if nothing had been stored.
    EXPECT_EQ(AfxGetAppProfile()->GetProfileInt(u"1.0\\Tavex Manager\\Settings", u"List Playback Interval", 0), 3000u);
}

} // namespace
