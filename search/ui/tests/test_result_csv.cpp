// The CSV export of the results: what python's csv module reads back (UTF-16),
// the raw form of titles and cells, the proposed file names and a file that
// cannot be written.
#include "ResultsTestSupport.h"

#include <resources/manager/results_ids.h>

#include <platform/com/Bstr.h>
#include <platform/testing/FakeCom.h>
#include <platform/win/AppProfile.h>
#include <utility/FileDialogs.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>

using namespace results_test;

namespace {

// A reader kind whose one attribute name holds the separator; it offers it
// for the mouse stream, so a mouse search shows the column (always empty).
class CommaReader : public tavex::testing::FakeCounted<ITavexSearchableStream>
{
public:
    // The three interfaces share one pointer, and the caller owns the reference added here. For
    // any other id the out pointer is set to null before the error is returned, as COM requires.
    STDMETHOD(QueryInterface)(REFIID iid, void** out) override
    {
        if (iid == __uuidof(IUnknown) || iid == __uuidof(ITavexEventStream) ||
            iid == __uuidof(ITavexSearchableStream)) {
            *out = static_cast<ITavexSearchableStream*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // Apart from QueryInterface, only the stream id and the attribute count and name are written
    // out in this class; the macro supplies the other methods of the interface.
    FAKE_NOTIMPL(EnumEvents, IEnumTavexEvent**)
    FAKE_NOTIMPL(GetEventCount, ULONG*)
    STDMETHOD(GetEventStreamID)(GUID* id) override
    {
        *id = GUID_MouseEventStream;
        return S_OK;
    }
    FAKE_NOTIMPL(SetRecording, ITavexRecording*)
    FAKE_NOTIMPL(SetProject, ITavexProject*)
    FAKE_NOTIMPL(ReadEventFile, BSTR)
    FAKE_NOTIMPL(GetStreamName, ULONG, BSTR*)
    FAKE_NOTIMPL(SetTempDirectory, BSTR)
    FAKE_NOTIMPL(SetStartTime, VARIANT, VARIANT)
    FAKE_NOTIMPL(ShowSearchSetupDialog, ULONG, VARIANT)
    FAKE_NOTIMPL(SetSearchCriteria, SAFEARRAY*)
    FAKE_NOTIMPL(SetDefaultCriteria)
    FAKE_NOTIMPL(GetSearchCriteria, SAFEARRAY**)
    FAKE_NOTIMPL(RunSearch, IEnumTavexEvent**, ULONG*)
    FAKE_NOTIMPL(GetSearchCriteriaString, ULONG, BSTR*)
    FAKE_NOTIMPL(SetSearchTimeRange, VARIANT_BOOL, VARIANT, VARIANT)
    FAKE_NOTIMPL(SetSearchApplications, VARIANT_BOOL, VARIANT)
    STDMETHOD(GetItemAttributeCount)(int* count) override
    {
        *count = 1;
        return S_OK;
    }
    // The caller frees the string, so each call allocates a new one. The index is ignored because
    // the count above is 1.
    STDMETHOD(GetItemAttributeName)(ULONG, int, BSTR* name) override
    {
        *name = SysAllocString(u"Size, Bytes");
        return S_OK;
    }
    FAKE_NOTIMPL(SetItemAttributeDisplayColID, int, int)
};

// Fixture that replaces two global hooks, the list of readers and the file dialog. Both
// replacements capture the fixture itself, so TearDown has to take them out before it is
// destroyed.
class ResultCsvTest : public ResultsTest
{
protected:
    void SetUp() override
    {
        ResultsTest::SetUp();
        // The application's readers and one more kind of name.
        GetSearchHost().readers = [this](EventReaderList& out) {
            // The comma reader goes in last, which puts its column right before time/date; the
            // tests find it at titles.size() - 2. The CComPtr holds its own reference to the
            // member object.
            out.clear();
            cache.EnumEventReaders(out);
            out.push_back(CComPtr<ITavexSearchableStream>(&comma));
            return true;
        };
        // The call returns the chooser that was set before, kept for TearDown. The replacement
        // notes the proposed name and gives back answer; an empty answer counts as a cancelled
        // dialog, so a test sets it before it exports.
        chooser = tavex::SetFileDialogChooser([this](const tavex::FileDialogRequest& request) {
            proposed.push_back(request.fileName.qt());
            return answer.isEmpty() ? std::nullopt : std::optional<QStringList>(QStringList{answer});
        });
    }
    void TearDown() override
    {
        tavex::SetFileDialogChooser(chooser);
        ResultsTest::TearDown();
        // The hook uses the cache, so it is cleared first and the cached readers are released
        // after it.
        GetSearchHost().readers = nullptr;
        cache.Release();
    }

    // The page over a mouse search whose titles hold a comma and quotes.
    void LoadMouseHits()
    {
        MakePage();
        // The first list holds the window titles, the second the parents. Between them the four
        // hits cover a comma, quotes, an empty cell and a line break.
        auto recording = OpenSample(
            {MouseCapture({u"Save, As", u"say \"hi\"", u"", u"plain"}, {u"", u"Main", u"", u"Line\r\nbreak"})});
        ASSERT_EQ(recording->Search(QueryOf(*recording, {GUID_MouseEventStream})), 4);
        page->SetSession(recording);
        ASSERT_EQ(page->GetList().GetItemCount(), 4);
    }

    // The rows as python's csv module reads the UTF-16 file.
    static QJsonArray PythonRows(const QString& path)
    {
        QProcess python;
        // The utf-16 codec takes the byte order from the mark at the start of the file, and
        // newline='' hands line ends to the csv module untouched. json.dumps writes plain ASCII by
        // default, so the encoding of the console does not matter.
        python.start(QStringLiteral("python3"),
                     {QStringLiteral("-c"),
                      QStringLiteral("import csv, json, sys\n"
                                     "with open(sys.argv[1], encoding='utf-16', newline='') as f:\n"
                                     "    print(json.dumps(list(csv.reader(f))))\n"),
                      path});
        // The function returns a value, so it cannot use fatal assertions. If python does not run,
        // the result is an empty array and the row counts in the callers fail.
        EXPECT_TRUE(python.waitForFinished(30000));
        EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
        return QJsonDocument::fromJson(python.readAllStandardOutput()).array();
    }

    CEventReaderCache cache;
    CommaReader comma;
    tavex::FileDialogChooser chooser;
    QString answer;
    QStringList proposed;
};

TEST_F(ResultCsvTest, PythonReadsBackTitlesAndCellsAsTheListHasThem)
{
    LoadMouseHits();
    answer = home + QStringLiteral("/hits.csv");
    page->ExportResults(false);
    ASSERT_TRUE(boxes.empty());
    const QJsonArray rows = PythonRows(answer);
    // One line of titles and four hits.
    ASSERT_EQ(rows.size(), 5);
    const QJsonArray titles = rows[0].toArray();
    EXPECT_EQ(titles.first().toString(), QStringLiteral("Elapsed Time"));
    EXPECT_EQ(titles[titles.size() - 2].toString(), QStringLiteral("Size, Bytes"));
    EXPECT_EQ(titles.last().toString(), QStringLiteral("Time/Date"));
    // indexOf gives -1 for a missing title, and column 0 is elapsed time, so a title that was
    // found is above 0.
    const int title = static_cast<int>(titles.toVariantList().indexOf(QStringLiteral("Window Title")));
    const int parent = static_cast<int>(titles.toVariantList().indexOf(QStringLiteral("Parent")));
    ASSERT_GT(title, 0);
    QStringList windowTitles, parents;
    // Row 0 of the file is the titles, so file row 1 is list row 0; hence the row - 1 below.
    for (int row = 1; row < rows.size(); ++row) {
        const QJsonArray cells = rows[row].toArray();
        // A comma written without quotes would split its cell in two and make the row longer than
        // the titles.
        ASSERT_EQ(cells.size(), titles.size());
        windowTitles << cells[title].toString();
        parents << cells[parent].toString();
        EXPECT_EQ(cells[titles.size() - 2].toString(), QString()) << "a cell without text is empty";
        // What the list shows, sorted as the list is.
        EXPECT_EQ(cells[0].toString(), page->GetList().GetItemText(row - 1, 0).qt());
    }
    EXPECT_EQ(windowTitles, (QStringList{u"Save, As"_qs, u"say \"hi\""_qs, QString(), u"plain"_qs}));
    EXPECT_EQ(parents.last(), QStringLiteral("Line  break")) << "a line break becomes two spaces";

    // A csv reader accepts several ways of quoting, so the exact bytes are checked as well.
    QFile raw(answer);
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    const QByteArray bytes = raw.readAll();
    // The length is given because the text holds a zero byte. The literal is in two pieces because
    // E is a hex digit and would otherwise be read as part of \xFE.
    EXPECT_EQ(bytes.left(4), QByteArray("\xFF\xFE"
                                        "E\0",
                                        4))
        << "the mark and then the first title";
    // Skips the two bytes of the mark and halves the rest, as a UTF-16 unit takes two bytes.
    const QString text =
        QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2), (bytes.size() - 2) / 2);
    EXPECT_TRUE(text.contains(QStringLiteral(",\"Size, Bytes\",")));
    EXPECT_TRUE(text.contains(QStringLiteral("\r\n0:01:40.00,"))) << "elapsed cells are never quoted";
    // The text say "hi" ends in three quotes: two for the doubled one and one that closes the
    // cell.
    EXPECT_TRUE(text.contains(QStringLiteral("\"say \"\"hi\"\"\""))) << "quotes are doubled";
    // A successful export stores its file name in the profile, which is the base for the name
    // proposed next time.
    EXPECT_EQ(AfxGetAppProfile()->GetProfileString(u"1.0\\Tavex Manager\\Settings\\Export", u"FileName"),
              CString(answer));
}

TEST_F(ResultCsvTest, ScreenTextThatLooksLikeAFormulaIsDefusedAndNumbersStay)
{
    MakePage();
    // The first character decides: =, @ and + get an apostrophe in front in the file, so a
    // spreadsheet takes the cell as text. "-5" also starts with a sign but is a number and stays
    // as it is.
    auto recording = OpenSample({MouseCapture({u"=HYPERLINK(\"http://x\",\"y\")", u"-5", u"@SUM(A1)", u"+1+2"})});
    ASSERT_EQ(recording->Search(QueryOf(*recording, {GUID_MouseEventStream})), 4);
    page->SetSession(recording);
    answer = home + QStringLiteral("/formulas.csv");
    page->ExportResults(false);
    ASSERT_TRUE(boxes.empty());
    const QJsonArray rows = PythonRows(answer);
    ASSERT_EQ(rows.size(), 5);
    const int title = static_cast<int>(rows[0].toArray().toVariantList().indexOf(QStringLiteral("Window Title")));
    ASSERT_GT(title, 0);
    QStringList cells;
    for (int row = 1; row < rows.size(); ++row)
        cells << rows[row].toArray()[title].toString();
    // Sorted so that the check does not depend on the order of the rows. The apostrophe sorts
    // before the minus, which puts "-5" last.
    cells.sort();
    EXPECT_EQ(cells, (QStringList{u"'+1+2"_qs, u"'=HYPERLINK(\"http://x\",\"y\")"_qs, u"'@SUM(A1)"_qs, u"-5"_qs}));
    // The list itself shows the text as captured.
    QStringList shown;
    // The apostrophe belongs to the file alone, so the cells of the list are read once more after
    // the export.
    for (int row = 0; row < page->GetList().GetItemCount(); ++row)
        shown << page->GetList().GetItemText(row, title).qt();
    EXPECT_TRUE(shown.contains(u"=HYPERLINK(\"http://x\",\"y\")"_qs));
}

TEST_F(ResultCsvTest, OnlyTheSelectedRowsWhenAsked)
{
    LoadMouseHits();
    // Rows 1 and 3 leave a gap, so exporting everything between the first and the last selected
    // row would be noticed as one line too many.
    page->GetList().SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    page->GetList().SetItemState(3, LVIS_SELECTED, LVIS_SELECTED);
    answer = home + QStringLiteral("/selected.csv");
    page->ExportResults(true);
    const QJsonArray rows = PythonRows(answer);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[1].toArray()[0].toString(), page->GetList().GetItemText(1, 0).qt());
    EXPECT_EQ(rows[2].toArray()[0].toString(), page->GetList().GetItemText(3, 0).qt());
}

TEST_F(ResultCsvTest, AnExistingFileProposesTheNextNumber)
{
    LoadMouseHits();
    answer = home + QStringLiteral("/Project Data.csv");
    page->ExportResults(false);
    ASSERT_EQ(proposed.size(), 1);
    EXPECT_TRUE(proposed[0].endsWith(QStringLiteral("/Project Data.csv"))) << proposed[0].toStdString();
    // The second proposal is [1] because the first export created the plain name. The export then
    // really writes [1], and the name is stored. For the third, [1] is stripped from the stored
    // name, the plain name and [1] are both taken, and [2] is the first free one.
    answer = home + QStringLiteral("/Project Data[1].csv");
    page->ExportResults(false);
    page->ExportResults(false);
    ASSERT_EQ(proposed.size(), 3);
    EXPECT_EQ(proposed[1], home + QStringLiteral("/Project Data[1].csv"));
    EXPECT_EQ(proposed[2], home + QStringLiteral("/Project Data[2].csv")) << "the [1] is taken off first";
    // The number is removed even though no file of that name exists, and the plain name is free,
    // so it comes back without a number.
    EXPECT_EQ(MakeUniqueFileName(CString(home + QStringLiteral("/none[4].csv"))),
              CString(home + QStringLiteral("/none.csv")));
}

TEST_F(ResultCsvTest, AFolderInTheFilesPlaceGivesAMessageAndKeepsTheLastName)
{
    LoadMouseHits();
    // A first export that succeeds puts a known name into the profile for the last check.
    answer = home + QStringLiteral("/first.csv");
    page->ExportResults(false);
    ASSERT_TRUE(boxes.empty());
    answer = home + QStringLiteral("/taken.csv");
    // A folder of that name makes opening the file for writing fail whatever rights the user
    // running the test has.
    ASSERT_TRUE(QDir().mkpath(answer));
    page->ExportResults(false);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes.front().text.contains(QStringLiteral("taken.csv")));
    // The name is stored after a successful write, so the failed export leaves first.csv as the
    // base for the next proposal.
    EXPECT_EQ(AfxGetAppProfile()->GetProfileString(u"1.0\\Tavex Manager\\Settings\\Export", u"FileName"),
              CString(home + QStringLiteral("/first.csv")));
}

} // namespace
