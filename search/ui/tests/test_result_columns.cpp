// The result list's columns: the catalogue of the real readers, defaults,
// the registry form and its older and damaged forms, visibility from the
// query and the order the user drags in the header.
#include "ResultsTestSupport.h"

#include <resources/manager/results_ids.h>

#include <utility/RegKeyEx.h>

#include <QHeaderView>
#include <QTableWidget>

using namespace results_test;

namespace {

// The column manager keeps its values under this key in HKEY_CURRENT_USER, so what a test writes
// here is what LoadColumnInfo reads, and what SaveColumnInfo writes can be read back here.
constexpr LPCWSTR kFilterKey = u"Software\\Plindorex\\Tavex\\1.0\\Tavex Manager\\Settings\\Filter";

// Fixture with its own way into the registry: the stored state is written and read without the
// column manager, so loading and saving are each tested against plain values rather than against
// one another.
class ResultColumnsTest : public ResultsTest
{
protected:
    // The ids come in the order of the manager's list, hidden columns included unless visibleOnly
    // is set. The tests compare whole vectors, so a wrong place fails as well as a wrong id.
    static std::vector<int> Ids(const CResultListColumnManager& columns, bool visibleOnly = false)
    {
        std::vector<int> ids;
        for (const auto& column : columns.GetColumns())
            if (!visibleOnly || column->visible)
                ids.push_back(column->id);
        return ids;
    }
    static void WriteValue(LPCWSTR name, LPCWSTR text)
    {
        CRegKeyEx key;
        // A fatal assertion needs a void function and leaves just this helper: the calling test
        // goes on after a failed write.
        ASSERT_EQ(key.Create(HKEY_CURRENT_USER, kFilterKey), ERROR_SUCCESS);
        ASSERT_EQ(key.SetStringValue(name, text), ERROR_SUCCESS);
    }
    // Removes the newer order, the older order and the widths together, so that the next case
    // starts with nothing stored. The result of DeleteValue is not looked at, since a value may
    // well be absent.
    static void ClearValues()
    {
        CRegKeyEx key;
        ASSERT_EQ(key.Create(HKEY_CURRENT_USER, kFilterKey), ERROR_SUCCESS);
        for (LPCWSTR name : {u"SearchColOrder", u"ColumnOrdering", u"ColumnWidths"})
            key.DeleteValue(name);
    }
    // The newer form of the order is a string array with one title per entry. The older form,
    // "ColumnOrdering", is a single string of numbers and goes through WriteValue.
    static void WriteTitles(const std::vector<CString>& titles)
    {
        CRegKeyEx key;
        ASSERT_EQ(key.Create(HKEY_CURRENT_USER, kFilterKey), ERROR_SUCCESS);
        CStringArray array;
        for (const CString& title : titles)
            array.Add(title);
        ASSERT_EQ(key.SetStringArrayValue(u"SearchColOrder", array), ERROR_SUCCESS);
    }
};

TEST_F(ResultColumnsTest, AFirstRunShowsElapsedTheCatalogueInReaderOrderAndTimeDate)
{
    CResultListColumnManager columns;
    ASSERT_GT(columns.ResetToDefaults(), 3);
    const auto& catalogue = columns.GetCatalogue();
    ASSERT_GT(catalogue.size(), 10u);
    // A reader column's id is its index in the catalogue, while elapsed time and time/date have
    // ids of their own. With a catalogue of 12 entries the expected list is elapsed time, 0 to 11,
    // time/date: 14 columns.
    std::vector<int> expected{LISTCOL_ELAPSED_TIME};
    for (std::size_t i = 0; i < catalogue.size(); ++i)
        expected.push_back(static_cast<int>(i));
    expected.push_back(LISTCOL_TIME_DATE);
    EXPECT_EQ(Ids(columns), expected);
    for (const auto& column : columns.GetColumns())
        EXPECT_EQ(column->width, 85);
    // Names are unique without case; a name offered by several readers
    // lists each stream once.
    EXPECT_EQ(columns.FindColumnIdByName(u"window title"), columns.FindColumnIdByName(u"Window Title"));
    EXPECT_EQ(columns.FindColumnIdByName(u"elapsed time"), LISTCOL_ELAPSED_TIME);
    EXPECT_EQ(columns.FindColumnIdByName(u"Time/Date"), LISTCOL_TIME_DATE);
    EXPECT_EQ(columns.FindColumnIdByName(u"No Such Column"), LISTCOL_NONE);
    for (const auto& entry : catalogue) {
        // The catalogue is const, so a copy is sorted. std::unique drops equal neighbours alone,
        // hence the sort first; the byte order from memcmp has no meaning but puts equal GUIDs
        // side by side. With no duplicate, std::unique returns the end.
        std::vector<GUID> streams = entry.streams;
        std::sort(streams.begin(), streams.end(),
                  [](const GUID& a, const GUID& b) { return memcmp(&a, &b, sizeof a) < 0; });
        EXPECT_EQ(std::unique(streams.begin(), streams.end()), streams.end()) << entry.name.qt().toStdString();
    }

    // Only the query's columns are visible.
    MakePage();
    auto recording = OpenSample();
    // The query covers the mouse stream alone, so columns that other streams offer must drop out
    // of the visible list.
    const CQueryArray mouse = QueryOf(*recording, {GUID_MouseEventStream});
    ASSERT_TRUE(columns.ApplyQuery(&mouse));
    std::vector<CString> titles;
    // ApplyQuery marks columns as visible or not, so the visible ids are asked for here and turned
    // into titles, which are easier to compare than catalogue indexes.
    for (int id : Ids(columns, true)) {
        CString title;
        columns.GetColumnTitle(id, title);
        titles.push_back(title);
    }
    EXPECT_EQ(titles, (std::vector<CString>{u"Elapsed Time", u"Event", u"Application", u"Window Title", u"Parent",
                                            u"Clicks", u"Modifier", u"Time/Date"}));
}

TEST_F(ResultColumnsTest, WidthsAndTitlesRoundTripThroughTheRegistry)
{
    CResultListColumnManager columns;
    // Fills the catalogue for the lookup by name without adding columns: the list then holds just
    // the three added below, as the saved count of 3 confirms.
    columns.BuildColumnCatalogue();
    columns.AddColumn(LISTCOL_ELAPSED_TIME);
    // AddColumn returns the new entry, so its width can be set on the spot. The other two keep the
    // default of 85.
    columns.AddColumn(columns.FindColumnIdByName(u"Window Title"))->width = 120;
    columns.AddColumn(LISTCOL_TIME_DATE);
    ASSERT_TRUE(columns.SaveColumnInfo());
    CRegKeyEx key;
    ASSERT_EQ(key.Open(HKEY_CURRENT_USER, kFilterKey, KEY_READ), ERROR_SUCCESS);
    CString widths;
    ASSERT_EQ(key.QueryStringValue(u"ColumnWidths", &widths), ERROR_SUCCESS);
    // The string starts with the number of columns, then has one width per column in list order,
    // with a comma after every number: 3 columns, then 85, 120 and 85.
    EXPECT_EQ(widths, CString(u"3,85,120,85,"));
    CStringArray titles;
    ASSERT_EQ(key.QueryStringArrayValue(u"SearchColOrder", titles), ERROR_SUCCESS);
    ASSERT_EQ(titles.GetSize(), 3);
    EXPECT_EQ(titles[1], CString(u"Window Title"));

    columns.GetColumns()[2]->width = 1200;
    ASSERT_TRUE(columns.SaveColumnInfo());
    CResultListColumnManager read;
    // The reading manager starts with the full default list, so the comparison below also shows
    // that loading replaces the columns instead of adding to them.
    read.ResetToDefaults();
    ASSERT_TRUE(read.LoadColumnInfo());
    EXPECT_EQ(Ids(read), Ids(columns));
    std::vector<int> readWidths;
    for (const auto& column : read.GetColumns())
        readWidths.push_back(column->width);
    EXPECT_EQ(readWidths, (std::vector<int>{85, 120, 1200}));

    CResultListColumnManager empty;
    // A manager without columns reports false rather than storing an empty list; a closing page
    // depends on this not being told as an error.
    EXPECT_FALSE(empty.SaveColumnInfo()) << "nothing to save";
}

TEST_F(ResultColumnsTest, OlderAndForeignFormsLoadAsFarAsTheyMatch)
{
    // One stored state and what loading makes of it. The ids are compared just where loads is
    // true; after a failed load the test looks at the return value alone.
    struct Case {
        const char* what;
        std::vector<CString> titles; // none: no "SearchColOrder"
        const char16_t* ordering;    // null: no "ColumnOrdering"
        const char16_t* widths;
        bool loads;
        std::vector<int> ids; // empty: the defaults stay
    };
    // In the older form "2,1,20," is a count of 2 and then the old numbers 1 and 20, which stand
    // for elapsed time and time/date. The count in the widths need not equal the number of titles:
    // "1,70," loads beside two titles. A width or count that is no number fails the load, and so
    // do missing widths when titles are stored.
    const Case cases[] = {
        {"the older ordering", {}, u"2,1,20,", u"2,90,95,", true, {LISTCOL_ELAPSED_TIME, LISTCOL_TIME_DATE}},
        {"a title of another language",
         {u"Temps \u00e9coul\u00e9", u"Time/Date"},
         nullptr,
         u"1,70,",
         true,
         {LISTCOL_TIME_DATE}},
        {"widths that do not parse", {u"Elapsed Time", u"Time/Date"}, nullptr, u"2,85,wide,", false, {}},
        {"no widths", {u"Elapsed Time"}, nullptr, nullptr, false, {}},
        {"a count that does not parse", {}, u"x,1,", u"1,85,", false, {}},
        {"nothing stored", {}, nullptr, nullptr, true, {}},
    };
    for (const Case& c : cases) {
        // The registry outlives a pass of the loop. Without this, the last case, "nothing stored",
        // would still find the "x,1," of the case before it and fail to load.
        ClearValues();
        if (!c.titles.empty())
            WriteTitles(c.titles);
        if (c.ordering)
            WriteValue(u"ColumnOrdering", c.ordering);
        if (c.widths)
            WriteValue(u"ColumnWidths", c.widths);
        CResultListColumnManager columns;
        columns.ResetToDefaults();
        // Taken before loading, for the case with nothing stored: there the load succeeds and must
        // leave this list as it was.
        const std::vector<int> defaults = Ids(columns);
        EXPECT_EQ(columns.LoadColumnInfo(), c.loads) << c.what;
        if (c.loads)
            EXPECT_EQ(Ids(columns), c.ids.empty() ? defaults : c.ids) << c.what;
    }
    // The widths of the older form come by position.
    ClearValues();
    WriteValue(u"ColumnOrdering", u"2,1,20,");
    WriteValue(u"ColumnWidths", u"2,90,95,");
    CResultListColumnManager columns;
    columns.BuildColumnCatalogue();
    ASSERT_TRUE(columns.LoadColumnInfo());
    // The second width, 95, belongs to the second column; the leading 2 of "2,90,95," is the count
    // and no width.
    EXPECT_EQ(columns.GetColumns()[1]->width, 95);
}

TEST_F(ResultColumnsTest, ADroppedTitleTakesItsWidthAlongAndTheOthersKeepTheirs)
{
    struct Case {
        const char* what;
        std::vector<CString> titles; // none: the older "ColumnOrdering"
        const char16_t* ordering;
    };
    // In all three cases the second of three entries is dropped, and its width 80 must go with it.
    // Were the widths dealt out again after the drop, time/date would get 80 instead of 90. For
    // the title saved twice the first entry wins, so elapsed time keeps 70.
    const Case cases[] = {
        {"a title of another language in the middle",
         {u"Elapsed Time", u"Temps \u00e9coul\u00e9", u"Time/Date"},
         nullptr},
        {"a title saved twice", {u"Elapsed Time", u"Elapsed Time", u"Time/Date"}, nullptr},
        {"an older column number no longer known", {}, u"3,1,99,20,"},
    };
    for (const Case& c : cases) {
        ClearValues();
        if (!c.titles.empty())
            WriteTitles(c.titles);
        if (c.ordering)
            WriteValue(u"ColumnOrdering", c.ordering);
        WriteValue(u"ColumnWidths", u"3,70,80,90,");
        CResultListColumnManager columns;
        columns.BuildColumnCatalogue();
        ASSERT_TRUE(columns.LoadColumnInfo()) << c.what;
        // Fatal, because the next lines index the first two columns and would run past the end of
        // a shorter list.
        ASSERT_EQ(Ids(columns), (std::vector<int>{LISTCOL_ELAPSED_TIME, LISTCOL_TIME_DATE})) << c.what;
        EXPECT_EQ(columns.GetColumns()[0]->width, 70) << c.what;
        EXPECT_EQ(columns.GetColumns()[1]->width, 90) << c.what;
        // Saved again, each width is paired with its title.
        ASSERT_TRUE(columns.SaveColumnInfo());
        CRegKeyEx key;
        ASSERT_EQ(key.Open(HKEY_CURRENT_USER, kFilterKey, KEY_READ), ERROR_SUCCESS);
        CString widths;
        ASSERT_EQ(key.QueryStringValue(u"ColumnWidths", &widths), ERROR_SUCCESS);
        // The count has gone down with the dropped entry: three widths were stored, two are
        // written back.
        EXPECT_EQ(widths, CString(u"2,70,90,")) << c.what;
    }
}

TEST_F(ResultColumnsTest, BadWidthsOnThePagesFirstRebuildGiveTheMessageAndTheDefaults)
{
    // The stored order is the reverse of the default one, so elapsed time in front afterwards can
    // come from the defaults but not from these titles.
    WriteTitles({u"Time/Date", u"Elapsed Time"});
    // The count promises two widths and one follows, which makes the load fail.
    WriteValue(u"ColumnWidths", u"2,85,");
    MakePage();
    // Drops messages from making the page, so that the count below covers the rebuild alone.
    boxes.clear();
    // This flag makes the page load its columns. A failed load counts as loaded too, so the second
    // call with the same flag repeats neither the attempt nor the message.
    page->OnSearchListChanged(0x200);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes.front().text.startsWith(QStringLiteral("Failed to load result column info.")));
    EXPECT_EQ(Ids(page->GetColumnManager()).front(), LISTCOL_ELAPSED_TIME) << "the defaults";
    EXPECT_TRUE(page->AreColumnsLoaded());
    boxes.clear();
    page->OnSearchListChanged(0x200);
    EXPECT_TRUE(boxes.empty()) << "loaded once";
    EXPECT_EQ(page->OnSearchListChanged(0x1), 1) << "other flags do nothing";
}

TEST_F(ResultColumnsTest, ADraggedOrderSurvivesANewSearchAndHiddenColumnsKeepTheirPlaces)
{
    MakePage();
    auto recording = OpenSample();
    // The search runs before the page gets the recording, so the page comes up with the mouse
    // columns already in its header.
    ASSERT_GT(recording->Search(QueryOf(*recording, {GUID_MouseEventStream})), 0);
    page->SetSession(recording);
    CResultListColumnManager& columns = page->GetColumnManager();
    const int title = columns.FindColumnIdByName(u"Window Title");
    const int parent = columns.FindColumnIdByName(u"Parent");
    // All ids, hidden columns included, since the last check is about the places of the hidden
    // ones.
    const std::vector<int> before = Ids(columns);
    // The user drags "Parent" before "Window Title".
    QHeaderView* header = page->GetList().GetTable()->horizontalHeader();
    const std::vector<CString> shown = Headers();
    const int parentColumn =
        static_cast<int>(std::find(shown.begin(), shown.end(), CString(u"Parent")) - shown.begin());
    const int titleColumn =
        static_cast<int>(std::find(shown.begin(), shown.end(), CString(u"Window Title")) - shown.begin());
    // Headers gives the column numbers of the table, but moveSection expects positions as they
    // stand on the screen, so both numbers are converted with visualIndex.
    header->moveSection(header->visualIndex(parentColumn), header->visualIndex(titleColumn));

    // The second search adds the keyboard stream, so LoadResults has to work out the visible
    // columns anew; that is where a dragged order could get lost.
    ASSERT_GT(recording->Search(QueryOf(*recording, {GUID_MouseEventStream, GUID_KeybEventStream})), 0);
    page->LoadResults(nullptr);
    const std::vector<int> after = Ids(columns);
    // The place of an id in the full list. A missing id would give the length of the list.
    const auto at = [&](int id) { return std::find(after.begin(), after.end(), id) - after.begin(); };
    EXPECT_LT(at(parent), at(title));
    const std::vector<CString> headers = Headers();
    const auto shownAt = [&](const char16_t* t) {
        return std::find(headers.begin(), headers.end(), CString(t)) - headers.begin();
    };
    EXPECT_LT(shownAt(u"Parent"), shownAt(u"Window Title"));
    // The entries hidden by the mouse search kept their places among the others.
    std::vector<int> othersBefore, othersAfter;
    // With the dragged column taken out, both lists must be equal. If A, title, B, parent becomes
    // A, parent, title, B, each gives A, title, B.
    for (int id : before)
        if (id != parent)
            othersBefore.push_back(id);
    for (int id : after)
        if (id != parent)
            othersAfter.push_back(id);
    EXPECT_EQ(othersAfter, othersBefore);
}

} // namespace

namespace {

TEST_F(ResultColumnsTest, APageThatNeverBuiltItsColumnsClosesSilentlyAndKeepsTheStoredOnes)
{
    // Stored before the page exists, so that any write by the page would show as a change.
    WriteTitles({u"Time/Date"});
    WriteValue(u"ColumnWidths", u"1,140,");
    MakePage();
    boxes.clear();
    // Nothing has made the page load its columns at this point. Closing it must not report the
    // empty list as a failed save, nor write over the stored widths.
    DestroyPage();
    EXPECT_TRUE(boxes.empty()) << "no save failure to tell";
    CRegKeyEx key;
    ASSERT_EQ(key.Open(HKEY_CURRENT_USER, kFilterKey, KEY_READ), ERROR_SUCCESS);
    CString widths;
    key.QueryStringValue(u"ColumnWidths", &widths);
    EXPECT_EQ(widths, CString(u"1,140,"));
}

} // namespace
