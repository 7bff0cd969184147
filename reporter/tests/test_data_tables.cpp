// The result tables: scalar and vector layouts, the exported bytes, and the
// export that keeps the last file name.
#include <reporter/DataTables.h>

#include "FakeAnalysisSet.h"

#include <analysis/testing/FakeStudy.h>

#include <utility/FileDialogs.h>

#include <platform/testing/TestEnvironment.h>
#include <platform/win/AppProfile.h>
#include <platform/win/MessageBox.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QWidget>

#include <cmath>

#include <gtest/gtest.h>

using namespace reportertest;

namespace {

// Holds a table window under a real parent widget, so that the tests can compare cells, headers
// and exported bytes as plain values. The parent is declared before the table: it is constructed
// first and destroyed last, and the table does not outlive the widget it was created in.
template <class Table> struct Hosted {
    Hosted()
    {
        parent.resize(400, 300);
        const RECT rect{0, 0, 400, 300};
        // The ASSERT macros return from the function and can't stand in a constructor, so a failed
        // Create is recorded here and the test runs on.
        EXPECT_TRUE(table.Create(WS_CHILD | WS_VISIBLE, rect, &parent, 1));
    }
    // Every row comes back as wide as the table's column count, so expected rows must spell out
    // their empty cells.
    std::vector<std::vector<CString>> Rows()
    {
        std::vector<std::vector<CString>> rows;
        for (int r = 0; r < table.GetList().GetItemCount(); ++r) {
            std::vector<CString> row;
            for (int c = 0; c < table.GetColumnCount(); ++c)
                row.push_back(table.GetList().GetItemText(r, c));
            rows.push_back(row);
        }
        return rows;
    }
    std::vector<CString> Headers()
    {
        std::vector<CString> headers;
        for (int c = 0; c < table.GetColumnCount(); ++c)
            headers.push_back(table.GetHeaderText(c));
        return headers;
    }
    // Gives back the raw file, byte order mark included. modeCreate empties an older table.csv, so
    // a second call in the same test sees its own bytes alone.
    QByteArray Export()
    {
        const QString path = tavex::testing::Home() + QStringLiteral("/table.csv");
        CFile file;
        EXPECT_TRUE(file.Open(CString(path), CFile::modeCreate | CFile::modeReadWrite));
        table.WriteTable(file, u'\t');
        file.Close();
        QFile read(path);
        EXPECT_TRUE(read.open(QIODevice::ReadOnly));
        return read.readAll();
    }
    QWidget parent;
    Table table{nullptr};
};

// Spells out the expected bytes: the mark FF FE, then each unit with its low byte first, so "R"
// (0x52) becomes 52 00 whatever the byte order of the host.
QByteArray Utf16(const QString& text)
{
    QByteArray bytes("\xFF\xFE", 2);
    for (QChar c : text) {
        bytes.append(static_cast<char>(c.unicode() & 0xFF));
        bytes.append(static_cast<char>(c.unicode() >> 8));
    }
    return bytes;
}

// A fixture with two kinds of gap. Ann (11) has a task in both groups, but task 2 has no value;
// Ben (12) has no task of group 2 at all. The table has to tell the two apart.
std::shared_ptr<FakeSetData> TwoScalarResults()
{
    auto data = std::make_shared<FakeSetData>();
    data->groups = {{1, u"Log in"}, {2, u"Buy"}};
    data->recordings = {{11, u"Ann"}, {12, u"Ben"}};
    data->tasks = {{1, 1, 11}, {2, 2, 11}, {3, 1, 12}};
    FakeResultData time;
    time.taskValues = {{1, 2.5}, {2, kMissing}, {3, 4.0}};
    // The order is mean, minimum, maximum, standard deviation. For group 1, (2.5 + 4.0) / 2 =
    // 3.25, and both values lie 0.75 from it.
    time.groupStats = {{1, {3.25, 2.5, 4, 0.75}}, {2, {kMissing, kMissing, kMissing, kMissing}}};
    // The second result differs in name and units alone, so its block must repeat the cells of the
    // first.
    FakeResultData clicks = time;
    clicks.name = u"Clicks";
    clicks.units = u"n";
    data->results = {time, clicks};
    return data;
}

TEST(DataTable, ScalarResultsStandInBlocks)
{
    Hosted<CScalarDataTableWnd> hosted;
    ASSERT_EQ(hosted.table.Fill(MakeSet(TwoScalarResults())), S_OK);
    EXPECT_EQ(hosted.Headers(), (std::vector<CString>{u"", u"Log in", u"Buy"}));
    using Row = std::vector<CString>;
    // Ann's N/A is the task without a value, Ben's 0.00 the group he has no task in. Group 2 has
    // no statistics, so its column reads N/A in the four lower rows.
    const std::vector<Row> block = {
        {u"Ann", u"2.50", u"N/A"},     {u"Ben", u"4.00", u"0.00"}, {u"Minimum", u"2.50", u"N/A"},
        {u"Maximum", u"4.00", u"N/A"}, {u"Mean", u"3.25", u"N/A"}, {u"Standard Dev.", u"0.75", u"N/A"},
    };
    // The blank row stands between the blocks, with none after the last. "Time(s)" comes from the
    // fake's default name and units, which the fixture leaves alone for the first result.
    std::vector<Row> expected = {{u"Time(s)", u"", u""}};
    expected.insert(expected.end(), block.begin(), block.end());
    expected.push_back({u"", u"", u""});
    expected.push_back({u"Clicks(n)", u"", u""});
    expected.insert(expected.end(), block.begin(), block.end());
    EXPECT_EQ(hosted.Rows(), expected);

    EXPECT_EQ(hosted.table.Fill(nullptr), E_INVALIDARG);
    auto none = TwoScalarResults();
    none->results.clear();
    EXPECT_EQ(hosted.table.Fill(MakeSet(none)), E_FAIL);
    auto failing = TwoScalarResults();
    // The fake fails this one call, and Fill must hand back that very code, not the E_FAIL it
    // gives for a set without results.
    failing->failing = {"GetTaskData"};
    EXPECT_EQ(hosted.table.Fill(MakeSet(failing)), failing->failure);
}

TEST(DataTable, VectorHeadersEndInAHyphenWithoutALabel)
{
    auto data = std::make_shared<FakeSetData>();
    data->groups = {{1, u"G1"}};
    data->recordings = {{11, u"Ann"}};
    data->tasks = {{1, 1, 11}};
    FakeResultData result;
    // Three values per task, but two labels and two values for Ann's task: the third header ends
    // at the hyphen and her third cell reads 0.00. The Total row shows the group's own array, so
    // its last cell is 3.00 and not the sum of the rows above.
    result.valuesPerTask = 3;
    result.labels = {u"Low", u"High"};
    result.taskVectors = {{1, {1, 2}}};
    result.groupArrays = {{1, {1, 2, 3}}};
    data->results = {result};
    Hosted<CVectorDataTableWnd> hosted;
    ASSERT_EQ(hosted.table.Fill(MakeSet(data)), S_OK);
    EXPECT_EQ(hosted.Headers(), (std::vector<CString>{u"", u"G1-Low", u"G1-High", u"G1-"}));
    using Row = std::vector<CString>;
    EXPECT_EQ(hosted.Rows(), (std::vector<Row>{{u"Time(s)", u"", u"", u""},
                                               {u"Ann", u"1.00", u"2.00", u"0.00"},
                                               {u"Total", u"1.00", u"2.00", u"3.00"}}));
}

TEST(DataTable, TheExportIsQuotedTabSeparatedUtf16)
{
    Hosted<CScalarDataTableWnd> hosted;
    // Fill is not called here, so the column of row names is inserted by hand before AddColumns
    // adds the value columns. It has no title, hence the empty quoted field that opens the export.
    hosted.table.GetList().InsertColumn(0, CString(), 0, 100);
    hosted.table.AddColumns({u"Group 1"});
    hosted.table.AddRow(u"R1");
    hosted.table.SetRowValues({2.0});
    EXPECT_EQ(hosted.Export(), Utf16(QStringLiteral("\"\"\t\"Group 1\"\r\n\"R1\"\t\"2.00\"\r\n")));

    // A quote inside a cell is doubled, and a line break turns into two spaces, one each for the
    // carriage return and the line feed, so the cell stays on one line.
    hosted.table.AddRow(u"say \"hi\"");
    hosted.table.SetRowTexts({u"a\r\nb"});
    EXPECT_EQ(hosted.Export(), Utf16(QStringLiteral("\"\"\t\"Group 1\"\r\n\"R1\"\t\"2.00\"\r\n"
                                                    "\"say \"\"hi\"\"\"\t\"a  b\"\r\n")));
}

TEST(DataTable, TypedTextThatLooksLikeAFormulaIsDefusedAndNumbersStay)
{
    Hosted<CScalarDataTableWnd> hosted;
    hosted.table.GetList().InsertColumn(0, CString(), 0, 100);
    hosted.table.AddColumns({u"=HYPERLINK(\"x\")", u"B"});
    // A participant's name and comments as a survey table would hold them.
    hosted.table.AddRow(u"@SUM(A1)");
    // A leading sign does not decide alone: "-5" reads as a number and stays, while "-x" below
    // gets the apostrophe. Column titles and row names follow the same rule, and an equals sign
    // further inside a text does not count.
    hosted.table.SetRowTexts({u"+cmd|' /C calc'!A0", u"-5"});
    hosted.table.AddRow(u"Ann");
    hosted.table.SetRowValues({-1.5, 2.0});
    hosted.table.AddRow(u"\tindented");
    hosted.table.SetRowTexts({u"-x", u"plain = text"});
    EXPECT_EQ(hosted.Export(), Utf16(QStringLiteral("\"\"\t\"'=HYPERLINK(\"\"x\"\")\"\t\"B\"\r\n"
                                                    "\"'@SUM(A1)\"\t\"'+cmd|' /C calc'!A0\"\t\"-5\"\r\n"
                                                    "\"Ann\"\t\"-1.50\"\t\"2.00\"\r\n"
                                                    "\"'\tindented\"\t\"'-x\"\t\"plain = text\"\r\n")));
    // The table itself keeps the texts as typed.
    EXPECT_EQ(hosted.table.GetList().GetItemText(0, 0), CString(u"@SUM(A1)"));
}

TEST(DataTable, PythonsCsvReadsTheExportBackAsTheCells)
{
    // execute also gives a nonzero code when the program can't be started, so a machine without
    // Python skips the test.
    if (QProcess::execute(QStringLiteral("python3"), {QStringLiteral("-c"), QStringLiteral("import csv")}) != 0)
        GTEST_SKIP() << "no python3";
    Hosted<CScalarDataTableWnd> hosted;
    ASSERT_EQ(hosted.table.Fill(MakeSet(TwoScalarResults())), S_OK);
    hosted.table.AddRow(u"quote \" and tab\there");
    // Called for the file it leaves behind, which Python opens below; the returned bytes are not
    // needed.
    hosted.Export();
    const QString path = tavex::testing::Home() + QStringLiteral("/table.csv");
    QProcess python;
    // The utf-16 codec takes the byte order from the mark and drops it, and newline='' leaves the
    // line ends to the csv module. Cells are joined with "|" on both sides, which works because
    // none of them holds that character or a line break.
    python.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import csv,sys\n"
                                 "rows=list(csv.reader(open(sys.argv[1],encoding='utf-16',newline=''),"
                                 "delimiter='\\t'))\n"
                                 "sys.stdout.write('\\n'.join('|'.join(r) for r in rows))"),
                  path});
    ASSERT_TRUE(python.waitForFinished(30000));
    const QStringList lines = QString::fromUtf8(python.readAllStandardOutput()).split(QLatin1Char('\n'));
    std::vector<CString> expected;
    for (const auto& row : hosted.Rows()) {
        QStringList cells;
        for (const CString& cell : row)
            cells << cell.qt();
        expected.push_back(CString(cells.join(QLatin1Char('|'))));
    }
    // The file's first record is the header, which Rows leaves out: hence one line more, and the
    // shift by one in the loop.
    ASSERT_EQ(static_cast<size_t>(lines.size()), expected.size() + 1);
    EXPECT_EQ(lines[0], QStringLiteral("|Log in|Buy"));
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(CString(lines[static_cast<int>(i) + 1]), expected[i]);
}

// Stands in for what the export meets outside the table: a profile with the last file name, a file
// dialog that answers with target, and a message box that collects its text and answers OK.
class TableExport : public ::testing::Test
{
protected:
    void SetUp() override
    {
        profile.SetRegistryKey(u"Plindorex\\Tavex", u"TableExportTest");
        AfxSetAppProfile(&profile);
        profile.WriteProfileString(u"1.0\\Tavex Manager", u"DataExportFileName", u"last.csv");
        // The lambda reads target when the dialog is asked for, so a test can change it between
        // two exports.
        chooser = tavex::SetFileDialogChooser(
            [this](const tavex::FileDialogRequest&) { return std::optional<QStringList>(QStringList{target}); });
        handler = tavex::SetMessageBoxHandler([this](const tavex::MessageBoxCall& call) {
            boxes.push_back(call.text);
            return IDOK;
        });
    }
    void TearDown() override
    {
        // Both lambdas capture this fixture and the profile is one of its members, so all three
        // must be unhooked before the fixture is destroyed.
        tavex::SetFileDialogChooser(chooser);
        tavex::SetMessageBoxHandler(handler);
        AfxSetAppProfile(nullptr);
    }
    CString LastName() { return profile.GetProfileString(u"1.0\\Tavex Manager", u"DataExportFileName"); }

    CWinAppProfile profile;
    QString target;
    std::vector<QString> boxes;
    tavex::FileDialogChooser chooser;
    tavex::MessageBoxHandler handler;
};

TEST_F(TableExport, AnEmptyTableWritesTheHeaderAndKeepsTheLastName)
{
    Hosted<CScalarDataTableWnd> hosted;
    hosted.table.GetList().InsertColumn(0, CString(), 0, 100);
    hosted.table.AddColumns({u"G"});
    target = tavex::testing::Home() + QStringLiteral("/empty.csv");
    hosted.table.ExportToCSV();
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), Utf16(QStringLiteral("\"\"\t\"G\"\r\n")));
    EXPECT_EQ(LastName(), u"last.csv");

    // With a row in the table the same export does store the name, and without its folder.
    hosted.table.AddRow(u"R");
    target = tavex::testing::Home() + QStringLiteral("/full.csv");
    hosted.table.ExportToCSV();
    EXPECT_EQ(LastName(), u"full.csv");
    EXPECT_TRUE(boxes.empty());
}

TEST_F(TableExport, AFileThatCannotBeWrittenIsNamed)
{
    Hosted<CScalarDataTableWnd> hosted;
    hosted.table.GetList().InsertColumn(0, CString(), 0, 100);
    hosted.table.AddRow(u"R");
    target = tavex::testing::Home() + QStringLiteral("/a-folder.csv");
    // A folder already bears the chosen name, so opening it for writing fails whatever rights the
    // test runs with.
    QDir().mkpath(target);
    hosted.table.ExportToCSV();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].contains(target)) << boxes[0].toStdString();
    EXPECT_EQ(LastName(), u"last.csv");
}

} // namespace

namespace {

using tavex::analysis::testing::CFakeStudy;
using tavex::analysis::testing::SurveyAnswer;

TEST(SurveyTable, AnswersAndCommentsPerRecording)
{
    auto study = std::make_unique<CFakeStudy>(); // not deleted by Release
    study->SetSurvey(2, 3, 0x1, 3);
    study->surveyChoices = {{u"Yes", u"No", u"Maybe"}, {u"Red", u"Blue", u"Green"}, {}};
    auto ann = study->AddSession(u"Ann");
    auto ben = study->AddSession(u"Ben");
    const double nan = std::nan("");
    // Choice 0 of the first list is Yes; choices 0 and 2 of the second give Red;Green. The third
    // question has no choices, so its text is the answer and not a comment.
    ann->survey = std::make_shared<std::vector<SurveyAnswer>>(
        std::vector<SurveyAnswer>{{0x1, 3, {0}, u""}, {0x2, 3, {0, 2}, u""}, {0x10000000, 0, {}, u"Too slow"}});
    // Choice 7 lies beyond the three colours and nan is no index, so both become "?", while 1 is
    // Blue. "Hm" belongs to a question with choices and lands in the comment section.
    ben->survey = std::make_shared<std::vector<SurveyAnswer>>(
        std::vector<SurveyAnswer>{{0x1, 3, {}, u""}, {0x10000002, 3, {7, nan, 1}, u"Hm"}, {0x10000000, 0, {}, u""}});
    // The source hands out a reference of its own, hence the AddRef. The lambda refers to the
    // local study, so the source is cleared again within this test.
    CSurveyDataTableWnd::SetSelectedStudySource([&study]() -> ITavexHostProject* {
        study->AddRef();
        return study.get();
    });
    Hosted<CSurveyDataTableWnd> hosted;
    // The answers come from the selected study, so the null set that the scalar table refuses is
    // accepted here.
    ASSERT_EQ(hosted.table.Fill(nullptr), S_OK);
    CSurveyDataTableWnd::SetSelectedStudySource(nullptr);
    EXPECT_EQ(hosted.Headers(), (std::vector<CString>{u"", u"Ann", u"Ben"}));
    using Row = std::vector<CString>;
    // Choices outside the list, or not finite, show as "?".
    EXPECT_EQ(hosted.Rows(), (std::vector<Row>{{u"--Answer Section--", u"", u""},
                                               {u"Question 1", u"Yes", u"(no answer)"},
                                               {u"Question 2", u"Red;Green", u"?;?;Blue"},
                                               {u"Question 3", u"Too slow", u"(no answer)"},
                                               {u"", u"", u""},
                                               {u"--Comment Section--", u"", u""},
                                               {u"Question 1", u"(no comment)", u"(no comment)"},
                                               {u"Question 2", u"(no comment)", u"Hm"},
                                               {u"Question 3", u"(no comment)", u"(no comment)"}}));

    // Without a selected study nothing is written.
    EXPECT_EQ(hosted.table.Fill(nullptr), E_FAIL);
    // The nine rows of the first Fill must be gone too, not left standing after the failure.
    EXPECT_EQ(hosted.table.GetList().GetItemCount(), 0);
}

} // namespace
