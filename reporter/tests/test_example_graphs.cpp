// The graphs of the example project, as the Graph mode draws them: every
// kind filled from the analysis engine's run over the example's study shows
// the engine's own values on its points and in its data table; the picture
// export writes a bitmap that ffprobe reads; a graph saved into the study's
// graph file reads back equal after the project is reopened.
#include "GraphWindowSupport.h"

#include <reporter/DataTables.h>
#include <reporter/ReportClip.h>
#include <reporter/ReportStudy.h>

#include <analysis/CAnalysisCatalog.h>
#include <analysis/CTavexAnalysisSet.h>

#include <project/ManagerProject.h>
#include <project/TavexStudy.h>
#include <project/tests/ProjectTestSupport.h>
#include <project/tests/TestMainFrame.h>

#include <tools/exampleproject/ExampleProject.h>

#include <platform/com/ComRuntime.h>
#include <platform/com/SafeArray.h>
#include <platform/win/Registry.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>

#include <gtest/gtest.h>

#include <cmath>

using namespace project_test;
using namespace reportertest;

namespace {

// What the engine answers, asked directly through the set's interfaces.
struct Item {
    int id = 0;
    CString name;
};
// A task carries ids only: group matches an item of Groups, recording an item of Recordings.
struct Task {
    int id = 0, group = 0, recording = 0;
};

// Keeps the order in which the set enumerates, because the tests match chart points and table
// columns to these items by position.
std::vector<Item> Groups(ITavexAnalysisSet* set)
{
    std::vector<Item> items;
    CComPtr<IEnumTavexTaskGroupInfo> groups;
    EXPECT_EQ(set->EnumTaskGroups(&groups), S_OK);
    // Next writes into the pointer's raw member, so the Release after each round must empty it
    // first, or the reference it held would be lost. A null enumerator ends the loop before the
    // first round.
    for (CComPtr<ITavexTaskGroupInfo> group; groups && groups->Next(1, &group.p, nullptr) == S_OK; group.Release()) {
        Item item;
        CComBSTR name;
        group->GetGroupID(&item.id);
        group->GetName(&name);
        item.name = CStringFromBSTR(name);
        items.push_back(item);
    }
    return items;
}

// When tasks is given, it gains one entry per recording, an empty one for a recording without
// tasks, so entry r belongs to item r of the returned list. The callers index both with the same
// number.
std::vector<Item> Recordings(ITavexAnalysisSet* set, std::vector<std::vector<Task>>* tasks = nullptr)
{
    std::vector<Item> items;
    CComPtr<IEnumTavexRecordingInfo> recordings;
    EXPECT_EQ(set->EnumRecordings(&recordings), S_OK);
    for (CComPtr<ITavexRecordingInfo> recording; recordings && recordings->Next(1, &recording.p, nullptr) == S_OK;
         recording.Release()) {
        Item item;
        CComBSTR name;
        recording->GetRecordingID(&item.id);
        recording->GetName(&name);
        item.name = CStringFromBSTR(name);
        items.push_back(item);
        if (!tasks)
            continue;
        tasks->emplace_back();
        CComPtr<IEnumTavexTaskInfo> own;
        recording->EnumTasks(&own);
        for (CComPtr<ITavexTaskInfo> task; own && own->Next(1, &task.p, nullptr) == S_OK; task.Release()) {
            Task t;
            task->GetTaskID(&t.id);
            task->GetGroupID(&t.group);
            t.recording = item.id;
            tasks->back().push_back(t);
        }
    }
    return items;
}

std::vector<CComPtr<ITavexAnalysisResult>> Results(ITavexAnalysisSet* set)
{
    std::vector<CComPtr<ITavexAnalysisResult>> list;
    CComPtr<IEnumTavexAnalysisResult> results;
    EXPECT_EQ(set->EnumResults(&results), S_OK);
    // The copy in the list takes a reference of its own, so the Release after each round gives up
    // the loop's reference alone and the results stay alive for the caller.
    for (CComPtr<ITavexAnalysisResult> result; results && results->Next(1, &result.p, nullptr) == S_OK;
         result.Release())
        list.push_back(result);
    return list;
}

// A variant that holds no double counts as 0.
double Scalar(const CComVariant& value)
{
    return value.vt == VT_R8 ? value.dblVal : 0.0;
}

double GroupValue(ITavexAnalysisResult* result, int group, int kind)
{
    CComVariant value;
    EXPECT_EQ(result->GetGroupDataValue(group, kind, &value), S_OK);
    return Scalar(value);
}

double RecordingValue(ITavexAnalysisResult* result, int recording, int kind)
{
    CComVariant value;
    EXPECT_EQ(result->GetRecordingDataValue(recording, kind, &value), S_OK);
    return Scalar(value);
}

// A task's value, 0 where the recording has no task of the group (a later
// task of the group wins).
double TaskValue(ITavexAnalysisResult* result, const std::vector<Task>& tasks, int group)
{
    double found = 0.0;
    for (const Task& task : tasks) {
        CComVariant value;
        // Tasks of other groups are asked as well, so a failing call is reported even where its
        // value would not be used.
        EXPECT_EQ(result->GetTaskData(task.id, &value), S_OK);
        if (task.group == group && value.vt == VT_R8)
            found = value.dblVal;
    }
    return found;
}

// Anything but an array of doubles gives an empty list; the callers put 0 in the places it doesn't
// fill.
std::vector<double> Elements(const CComVariant& value)
{
    std::vector<double> out;
    if (value.vt != (VT_ARRAY | VT_R8))
        return out;
    // These starting bounds describe an empty array, so if neither call sets them the loop below
    // does not run. The upper bound is inclusive.
    LONG lower = 0, upper = -1;
    SafeArrayGetLBound(value.parray, 1, &lower);
    SafeArrayGetUBound(value.parray, 1, &upper);
    for (LONG i = lower; i <= upper; ++i) {
        double element = 0;
        SafeArrayGetElement(value.parray, &i, &element);
        out.push_back(element);
    }
    return out;
}

ULONG ValuesPerTask(ITavexAnalysisResult* result)
{
    ULONG count = 0;
    EXPECT_EQ(result->GetNumValuesPerTask(&count), S_OK);
    return count;
}

int ResultType(ITavexAnalysisResult* result)
{
    int type = 0;
    EXPECT_EQ(result->GetResultType(&type), S_OK);
    return type;
}

// Restates the table's number format independently: the missing marker becomes N/A, anything else
// gets two decimals, so 2.5 reads 2.50. The marker is a fixed constant, which is why an exact
// comparison finds it.
CString Cell(double value)
{
    if (value == kAnalysisMissingValue)
        return u"N/A";
    CString text;
    text.Format(u"%.2f", value);
    return text;
}

// The heading a table puts over a result: the name "Time" with the units "s" gives "Time(s)".
CString Title(ITavexAnalysisResult* result)
{
    CComBSTR name, units;
    result->GetName(0, &name);
    result->GetUnits(0, &units);
    return CStringFromBSTR(name) + u"(" + CStringFromBSTR(units) + u")";
}

// The chart's points of a series next to what the engine gives; a missing
// value stands where the engine has none.
void ExpectPoints(IChartFX* chart, long series, const std::vector<double>& expected, const char* what)
{
    // A fatal failure leaves this helper alone, not the test: the loop is kept from reading past
    // the chart's points, and the caller goes on with its next series.
    ASSERT_EQ(chart->GetNValues(), static_cast<long>(expected.size())) << what;
    for (size_t p = 0; p < expected.size(); ++p)
        EXPECT_DOUBLE_EQ(chart->GetValueEx(series, static_cast<long>(p)), expected[p])
            << what << ", series " << series << ", point " << p;
}

// An unreadable file gives empty bytes, the same as an empty file, so a caller that compares two
// files must also check that there was something to read.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

std::vector<CString> Labels(const std::vector<Item>& items)
{
    std::vector<CString> names;
    for (const Item& item : items)
        names.push_back(item.name);
    return names;
}

// The parent is declared first and so outlives the table window. Row always returns the full
// column count, which is why the tests pad their expected rows with empty cells.
template <class Table> struct HostedTable {
    HostedTable()
    {
        parent.resize(600, 400);
        EXPECT_TRUE(table.Create(WS_CHILD | WS_VISIBLE, RECT{0, 0, 600, 400}, &parent, 1));
    }
    std::vector<CString> Row(int r)
    {
        std::vector<CString> row;
        for (int c = 0; c < table.GetColumnCount(); ++c)
            row.push_back(table.GetList().GetItemText(r, c));
        return row;
    }
    QWidget parent;
    Table table{nullptr};
};

// Each test gets an example project made afresh, opened through the project host, and runs the
// engine over its first study. The study pointer is borrowed from the open project: it holds no
// reference and must be fetched again after the project is closed and reopened.
class ExampleGraphs : public ProjectTest
{
protected:
    void SetUp() override
    {
        ProjectTest::SetUp();
        // Set ahead of the registration below, and taken out again in TearDown.
        setenv("TAVEX_MACHINE_REGISTRY", QFile::encodeName(home + QStringLiteral("/machine.json")).constData(), 1);
        for (const char* library : {TAVEX_EVENTREADER_LIBRARY, TAVEX_CHATREADER_LIBRARY}) {
            HRESULT hr = S_OK;
            const tavex::com::InprocServer* server = tavex::com::LoadInprocServer(QString::fromUtf8(library), &hr);
            ASSERT_NE(server, nullptr) << library;
            ASSERT_EQ(server->DllRegisterServer(), S_OK) << library;
        }
        const QString base = home + QStringLiteral("/example");
        // Clears what an earlier run may have left, so the project is made in an empty folder.
        QDir(base).removeRecursively();
        QDir().mkpath(base);
        tavex::exampleproject::ExampleProject made;
        QString error;
        ASSERT_TRUE(tavex::exampleproject::MakeExampleProject(base, made, error)) << error.toStdString();
        CManagerProject::DestroyInstance();
        // The clip factory and the reporter's clips are in place before Open loads the study.
        // SavedGraph counts on them: it finds only graphs that came in as CReportClip.
        GetProjectHost().clips = &clipFactory;
        PlugReporterClips();
        projectFile = made.projectFile;
        main.Install();
        ASSERT_TRUE(Project()->Open(C(projectFile)))
            << (boxes.empty() ? std::string() : boxes.front().text.toStdString());
        ASSERT_FALSE(Project()->GetStudies().empty());
        study = Project()->GetStudies().front().p;
        ForgetGraphAppearance();
    }
    // Also runs when SetUp stopped at a failed ASSERT, so it must cope with members that were
    // never filled. The sets and the catalog, which was given the study, go before the project
    // that owns it.
    void TearDown() override
    {
        set.Release();
        vectorSet.Release();
        catalog.reset();
        CManagerProject::DestroyInstance();
        TestMainFrame::Uninstall();
        ProjectTest::TearDown();
        unsetenv("TAVEX_MACHINE_REGISTRY");
    }

    // The example's own saved graph, the Time On Task one.
    std::shared_ptr<CReportClip> SavedGraph() const
    {
        // Takes the first graph that is a CReportClip. Null means there was none, so the tests
        // assert on the result before using it.
        for (const auto& clip : study->GetGraphs())
            if (auto graph = std::dynamic_pointer_cast<CReportClip>(clip))
                return graph;
        return nullptr;
    }

    // Looks a tool up by its exact name, so the tests don't depend on the order in which the tools
    // are loaded. The answer is an index into the same catalog, or -1 if no tool has the name.
    int ToolNamed(CAnalysisCatalog& tools, LPCWSTR wanted)
    {
        const int count = tools.LoadTools();
        for (int tool = 0; tool < count; ++tool) {
            CString name;
            if (tools.GetToolName(tool, name) && name == wanted)
                return tool;
        }
        return -1;
    }

    // The engine's set over the definition's tasks, as the set-up view runs
    // it: the task groups built over the study, then every analysis.
    CComPtr<ITavexAnalysisSet> Run(const CReportDefinition& chosen)
    {
        // The task groups are built into a copy, so the caller's definition, often that of a saved
        // graph, stays as it was.
        CReportDefinition working = chosen;
        EXPECT_TRUE(BuildTaskGroups(working, study));
        // The catalog is kept in a member and so outlives this call along with the set made from
        // it. Another Run replaces it, which is why a test that runs twice first releases the set
        // it holds.
        catalog = std::make_unique<CAnalysisCatalog>();
        catalog->LoadTools();
        catalog->SetProject(study);
        EXPECT_TRUE(catalog->LoadFromReport(working, true, true));
        std::vector<HRESULT> outcomes;
        CComPtr<ITavexAnalysisSet> made;
        // Attach takes over the reference that CreateAnalysisSet returns; assigning the pointer
        // would add a second one that nobody releases.
        made.Attach(catalog->CreateAnalysisSet(&outcomes));
        // A failed analysis is reported here, with its own code, and not later as a puzzling value
        // in a chart or table.
        for (HRESULT hr : outcomes)
            EXPECT_EQ(hr, S_OK);
        return made;
    }

    // A definition of the named tools over every recording and task.
    CReportDefinition Definition(std::initializer_list<LPCWSTR> tools)
    {
        // This catalog only serves to choose the tools and is gone on return; the definition
        // carries the choice to Run, which loads a catalog of its own.
        CAnalysisCatalog chooser;
        chooser.LoadTools();
        chooser.SetProject(study);
        for (LPCWSTR tool : tools) {
            const int index = ToolNamed(chooser, tool);
            EXPECT_GE(index, 0) << CString(tool).qt().toStdString();
            EXPECT_GE(chooser.ChooseAnalysis(index, 0), 0);
        }
        CReportDefinition definition;
        EXPECT_TRUE(chooser.SaveToReport(definition, false));
        return definition;
    }

    QString projectFile;
    TestMainFrame main;
    CTavexStudy* study = nullptr;
    std::unique_ptr<CAnalysisCatalog> catalog;
    CComPtr<ITavexAnalysisSet> set, vectorSet;
};

} // namespace

TEST_F(ExampleGraphs, TheMeanAndDetailKindsShowTheEnginesValuesOnPointsAndInTheTable)
{
    // The example's saved graph, Time On Task over every recording and
    // task, with the count of markers as a second metric.
    std::shared_ptr<CReportClip> saved = SavedGraph();
    ASSERT_TRUE(saved);
    CReportDefinition both = saved->Definition();
    GUID markersTool = GUID_NULL;
    CComVariant markersOptions;
    // Only the tool's id and options are borrowed from the one-tool definition. The recordings and
    // tasks stay those of the saved graph, so both metrics cover the same data.
    ASSERT_TRUE(Definition({u"Count of Markers"}).GetAnalysis(0, &markersTool, &markersOptions));
    ASSERT_TRUE(both.AddAnalysis(markersTool, markersOptions, nullptr));
    set = Run(both);
    ASSERT_TRUE(set);
    std::vector<std::vector<Task>> tasks;
    const std::vector<Item> groups = Groups(set), recordings = Recordings(set, &tasks);
    const auto results = Results(set);
    ASSERT_EQ(results.size(), 2u);
    ASSERT_EQ(groups.size(), 2u);
    ASSERT_EQ(recordings.size(), 3u);
    // The example's recordings have timed tasks with markers: neither
    // comparison is of zeros alone.
    for (const auto& result : results) {
        ASSERT_EQ(ResultType(result), ITavexAnalysisResult::Scalar);
        bool any = false;
        for (size_t r = 0; r < recordings.size(); ++r)
            for (const Item& group : groups)
                any = any || TaskValue(result, tasks[r], group.id) > 0;
        EXPECT_TRUE(any) << Title(result).qt().toStdString();
    }

    // Even kinds have the task groups along the axis, odd ones the recordings. Kinds 0 and 1 draw
    // the means, 2 and 3 the single task values.
    for (int kind = 0; kind < 4; ++kind) {
        SCOPED_TRACE(kind);
        CHostedGraph graph(kind);
        ASSERT_EQ(graph->FillData(set, nullptr), S_OK);
        IChartFX* chart = graph.Chart();
        const bool byTask = kind == 0 || kind == 2;
        const std::vector<Item>& points = byTask ? groups : recordings;
        EXPECT_EQ(graph->GetCategories(), Labels(points));
        // Runs on across the results, as the chart numbers its series one result after the other.
        // With 2 results, 2 groups and 3 recordings, kinds 0 and 1 end at 2, kind 2 at 2 * 3 = 6
        // and kind 3 at 2 * 2 = 4.
        long series = 0;
        for (const auto& result : results) {
            if (kind < 2) {
                std::vector<double> means;
                for (const Item& point : points)
                    means.push_back(byTask ? GroupValue(result, point.id, ITavexAnalysisResult::Mean)
                                           : RecordingValue(result, point.id, ITavexAnalysisResult::Mean));
                ExpectPoints(chart, series++, means, "means");
                continue;
            }
            // The detail kinds: a series per recording over the groups, or
            // per group over the recordings.
            const size_t count = byTask ? recordings.size() : groups.size();
            // s is the series and p the point. The task lists are indexed by recording, so kind 2
            // picks its list by series and kind 3 by point.
            for (size_t s = 0; s < count; ++s) {
                std::vector<double> values;
                for (size_t p = 0; p < points.size(); ++p)
                    values.push_back(byTask ? TaskValue(result, tasks[s], groups[p].id)
                                            : TaskValue(result, tasks[p], groups[s].id));
                ExpectPoints(chart, series++, values, "details");
            }
        }
        // ExpectPoints looks only at the series it is given; this catches any the chart has beyond
        // them.
        EXPECT_EQ(chart->GetNSeries(), series);
        graph.Shot(QStringLiteral("example-kind-%1").arg(kind));
    }

    // The table: a block per result, the recordings' task values and the
    // groups' statistics.
    HostedTable<CScalarDataTableWnd> table;
    ASSERT_EQ(table.table.Fill(set), S_OK);
    std::vector<CString> headers{u""};
    for (const Item& group : groups)
        headers.push_back(group.name);
    for (size_t c = 0; c < headers.size(); ++c)
        EXPECT_EQ(table.table.GetHeaderText(static_cast<int>(c)), headers[c]);
    // Counts every row that was compared, so the last check finds surplus ones. A block has a
    // title, 3 recordings and 4 statistics, 8 rows; two blocks and the blank row between them make
    // 17.
    int row = 0;
    for (size_t k = 0; k < results.size(); ++k) {
        ITavexAnalysisResult* result = results[k];
        // The blank row comes before each block but the first, so none is expected at the end.
        if (k > 0)
            EXPECT_EQ(table.Row(row++), std::vector<CString>(headers.size()));
        std::vector<CString> title(headers.size());
        title[0] = Title(result);
        EXPECT_EQ(table.Row(row++), title);
        for (size_t r = 0; r < recordings.size(); ++r) {
            std::vector<CString> cells{recordings[r].name};
            for (const Item& group : groups)
                cells.push_back(Cell(TaskValue(result, tasks[r], group.id)));
            EXPECT_EQ(table.Row(row++), cells);
        }
        // The order of these pairs is the order of the rows in the table, and the texts are the
        // row names it shows.
        const std::pair<LPCWSTR, int> statistics[] = {{u"Minimum", ITavexAnalysisResult::Min},
                                                      {u"Maximum", ITavexAnalysisResult::Max},
                                                      {u"Mean", ITavexAnalysisResult::Mean},
                                                      {u"Standard Dev.", ITavexAnalysisResult::StdDev}};
        for (const auto& [name, statistic] : statistics) {
            std::vector<CString> cells{name};
            for (const Item& group : groups)
                cells.push_back(Cell(GroupValue(result, group.id, statistic)));
            EXPECT_EQ(table.Row(row++), cells);
        }
    }
    EXPECT_EQ(table.table.GetList().GetItemCount(), row);
}

TEST_F(ExampleGraphs, TheDistributionKindsShowTheEnginesValuesOnPointsAndInTheTable)
{
    vectorSet = Run(Definition({u"Distribution of Marker Types"}));
    ASSERT_TRUE(vectorSet);
    std::vector<std::vector<Task>> tasks;
    const std::vector<Item> groups = Groups(vectorSet), recordings = Recordings(vectorSet, &tasks);
    const auto results = Results(vectorSet);
    ASSERT_EQ(results.size(), 1u);
    ITavexAnalysisResult* result = results.front();
    ASSERT_EQ(ResultType(result), ITavexAnalysisResult::Vector);
    const ULONG n = ValuesPerTask(result);
    ASSERT_GT(n, 1u);
    SAFEARRAY* labelArray = nullptr;
    ASSERT_EQ(result->GetValueLabels(&labelArray), S_OK);
    std::vector<CString> labels(n);
    for (LONG i = 0; i < static_cast<LONG>(n); ++i) {
        BSTR text = nullptr;
        // SafeArrayGetElement hands out a copy of the string, which is freed here; the array
        // itself is destroyed after the loop. If there are fewer labels than values, the call
        // fails for the index and that label stays empty.
        if (SUCCEEDED(SafeArrayGetElement(labelArray, &i, &text))) {
            labels[static_cast<size_t>(i)] = CStringFromBSTR(text);
            SysFreeString(text);
        }
    }
    SafeArrayDestroy(labelArray);
    // Sums the engine's values over both kinds. If it stayed 0, the comparisons in the loop would
    // have matched nothing but zeros.
    double markers = 0;

    // Kind 4 has the task groups along the axis and kind 5 the recordings. Both draw one series
    // per value label, so the series names are the same for the two.
    for (int kind : {4, 5}) {
        SCOPED_TRACE(kind);
        CHostedGraph graph(kind);
        ASSERT_EQ(graph->FillData(vectorSet, nullptr), S_OK);
        IChartFX* chart = graph.Chart();
        const bool byTask = kind == 4;
        const std::vector<Item>& points = byTask ? groups : recordings;
        EXPECT_EQ(graph->GetCategories(), Labels(points));
        EXPECT_EQ(graph->GetSeriesNames(), labels);
        ASSERT_EQ(chart->GetNSeries(), static_cast<long>(n));
        std::vector<std::vector<double>> arrays;
        for (const Item& point : points) {
            CComVariant value;
            EXPECT_EQ(byTask ? result->GetGroupDataValue(point.id, ITavexAnalysisResult::ArrayValues, &value)
                             : result->GetRecordingDataValue(point.id, ITavexAnalysisResult::ArrayValues, &value),
                      S_OK);
            arrays.push_back(Elements(value));
        }
        // The engine gives one array per point, the chart one series per category, so the two are
        // turned round: arrays {1, 2} and {3, 4} make the series {1, 3} and {2, 4}. An array that
        // is too short counts as 0.
        for (ULONG c = 0; c < n; ++c) {
            std::vector<double> values;
            for (const auto& array : arrays)
                values.push_back(c < array.size() ? array[c] : 0.0);
            for (double v : values)
                markers += v;
            ExpectPoints(chart, static_cast<long>(c), values, "categories");
        }
        graph.Shot(QStringLiteral("example-kind-%1").arg(kind));
    }
    // The example's recordings carry markers of several types.
    EXPECT_GT(markers, 0);

    HostedTable<CVectorDataTableWnd> table;
    ASSERT_EQ(table.table.Fill(vectorSet), S_OK);
    // Column 0 holds the row names. The others run group by group with n categories each, so
    // category c of group g stands in column 1 + g * n + c. After the loop the variable is the
    // full column count, which the rows below are padded to.
    int column = 1;
    for (const Item& group : groups)
        for (ULONG c = 0; c < n; ++c)
            EXPECT_EQ(table.table.GetHeaderText(column++), group.name + u"-" + labels[c]);
    EXPECT_EQ(table.table.GetColumnCount(), column);
    EXPECT_EQ(table.Row(0)[0], Title(result));
    for (size_t r = 0; r < recordings.size(); ++r) {
        std::vector<CString> cells{recordings[r].name};
        // The cells are appended in the order of the recording's tasks and not looked up by group.
        // This matches the headers as long as the tasks come in the order of the groups, one to a
        // group.
        for (const Task& task : tasks[r]) {
            CComVariant value;
            ASSERT_EQ(result->GetTaskData(task.id, &value), S_OK);
            const std::vector<double> elements = Elements(value);
            for (ULONG c = 0; c < n; ++c)
                cells.push_back(Cell(c < elements.size() ? elements[c] : 0.0));
        }
        // A recording with fewer tasks than there are groups ends in empty cells, not in 0.00.
        cells.resize(static_cast<size_t>(column));
        EXPECT_EQ(table.Row(static_cast<int>(r) + 1), cells) << r;
    }
    std::vector<CString> total{u"Total"};
    for (const Item& group : groups) {
        // The lambda is called on the spot, and the variant it returns lives until Elements has
        // copied the numbers out.
        const std::vector<double> elements = Elements([&] {
            CComVariant value;
            result->GetGroupDataValue(group.id, ITavexAnalysisResult::ArrayValues, &value);
            return value;
        }());
        for (ULONG c = 0; c < n; ++c)
            total.push_back(Cell(c < elements.size() ? elements[c] : 0.0));
    }
    // Row 0 is the title and the recordings follow from row 1, so the total stands at their count
    // plus one, row 4 for three recordings.
    EXPECT_EQ(table.Row(static_cast<int>(recordings.size()) + 1), total);
}

TEST_F(ExampleGraphs, TheExportedPictureIsAn800By600BitmapThatFfprobeReads)
{
    QProcess version;
    version.start(QStringLiteral("ffprobe"), {QStringLiteral("-version")});
    // waitForFinished also gives false when the program could not be started, so a machine without
    // ffprobe skips the test.
    if (!version.waitForFinished(30000) || version.exitCode() != 0)
        GTEST_SKIP() << "no ffprobe";
    std::shared_ptr<CReportClip> saved = SavedGraph();
    ASSERT_TRUE(saved);
    set = Run(saved->Definition());
    ASSERT_TRUE(set);
    CHostedGraph graph(3);
    ASSERT_EQ(graph->FillData(set, nullptr), S_OK);
    const QString images = Project()->GetImagesFolder().qt();
    ASSERT_TRUE(QDir(images).exists()) << images.toStdString();
    // With an older graph.bmp out of the way, the file probed below can only come from this
    // export.
    QFile::remove(images + QStringLiteral("/graph.bmp"));
    CString path;
    graph->ExportImage(true, path);
    ASSERT_EQ(path.qt(), images + QStringLiteral("/graph.bmp"));
    QProcess probe;
    // With csv=p=0 ffprobe prints the bare values on one line without a section name, which gives
    // the "bmp,800,600" compared below.
    probe.start(QStringLiteral("ffprobe"),
                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                 QStringLiteral("stream=codec_name,width,height"), QStringLiteral("-of"), QStringLiteral("csv=p=0"),
                 path.qt()});
    ASSERT_TRUE(probe.waitForFinished(30000));
    EXPECT_EQ(probe.exitCode(), 0) << probe.readAllStandardError().toStdString();
    EXPECT_EQ(QString::fromUtf8(probe.readAllStandardOutput()).trimmed(), QStringLiteral("bmp,800,600"));
    // The bitmap is the chart's picture, not an empty one.
    const QImage picture(path.qt());
    ASSERT_FALSE(picture.isNull());
    // Every seventh pixel in both directions is enough, 115 * 86 = 9890 samples. A blank picture
    // would give a single colour.
    QSet<QRgb> colours;
    for (int y = 0; y < picture.height(); y += 7)
        for (int x = 0; x < picture.width(); x += 7)
            colours.insert(picture.pixel(x, y));
    EXPECT_GT(colours.size(), 3);
}

TEST_F(ExampleGraphs, AGraphSavedInTheStudysGraphFileReadsBackEqualAfterReopening)
{
    std::shared_ptr<CReportClip> example = SavedGraph();
    ASSERT_TRUE(example);
    // The copy keeps the definition and settings for the comparison after reopening. The picture's
    // name and bytes are taken from the original, since the copy has a picture file of its own.
    const CReportClip exampleBefore(*example);
    const CString exampleImage = example->GetImageFileName();
    const QByteArray exampleImageBytes = ReadAll(example->GetImageFilePath().qt());
    set = Run(example->Definition());
    ASSERT_TRUE(set);

    // A new graph: the four windows' appearance, one of them changed, shown
    // as details by participant.
    std::vector<CGraphWndSettings> records;
    std::vector<std::vector<double>> shownValues;
    for (int kind = 0; kind < 4; ++kind) {
        CHostedGraph graph(kind);
        ASSERT_EQ(graph->FillData(set, nullptr), S_OK);
        // Only the window of kind 3 is changed, so records that changed places on the way through
        // the file would show. Its points are noted now, because the window is gone after this
        // round.
        if (kind == 3) {
            graph->Set3D(TRUE);
            graph->SetChartTitle(u"Times per participant");
            graph->SetSeriesColors({RGB(10, 20, 30), RGB(200, 100, 50)});
            graph->ShowLegend(FALSE);
            for (long s = 0; s < graph.Chart()->GetNSeries(); ++s)
                shownValues.push_back(SeriesValues(graph.Chart(), s));
        }
        CGraphWndSettings record;
        graph->GetSettings(record);
        records.push_back(record);
    }
    CReportDefinition definition = example->Definition();
    definition.SetName(u"Times per participant");
    // The records are in the order of the kinds, so the 3 that follows them, the current kind, is
    // also the index of the changed record.
    auto made = std::make_shared<CReportClip>(definition, records, 3, study->GetStudyGUID());
    const CReportClip madeBefore(*made);
    study->AddGraph(made);
    study->SetModified(true);
    ASSERT_EQ(Project()->Save(FALSE), IDYES);
    // The new graph goes into the graph file the study already has, so there must still be exactly
    // one.
    const QStringList files = QDir(QFileInfo(projectFile).path()).entryList({QStringLiteral("*.arv")}, QDir::Files);
    ASSERT_EQ(files.size(), 1) << files.join(u',').toStdString();

    // Everything that came from the open study is dropped before Close: the clips, the set and the
    // catalog. Close also ends the use of the borrowed study pointer, which is fetched anew below.
    // The comparison copies stay.
    made.reset();
    example.reset();
    set.Release();
    catalog.reset();
    Project()->Close(FALSE, FALSE);
    ASSERT_TRUE(Project()->Open(C(projectFile))) << (boxes.empty() ? std::string() : boxes.front().text.toStdString());
    study = Project()->GetStudies().front().p;
    ASSERT_EQ(study->GetGraphs().size(), 2u);
    auto reopened = std::dynamic_pointer_cast<CReportClip>(study->FindGraphByName(u"Times per participant"));
    auto exampleAgain = std::dynamic_pointer_cast<CReportClip>(study->FindGraphByName(u"Time On Task"));
    ASSERT_TRUE(reopened);
    ASSERT_TRUE(exampleAgain);
    EXPECT_TRUE(reopened->IsSameGraph(madeBefore));
    // The example's graph keeps its definition, records, kind, study and
    // picture (a copy owns a picture file of its own: the bytes compare).
    EXPECT_TRUE(exampleAgain->Definition().IsEqual(exampleBefore.Definition(), true, true, true, true));
    std::vector<CGraphWndSettings> exampleRecords, exampleRecordsBefore;
    EXPECT_TRUE(exampleAgain->GetSettings(exampleRecords));
    EXPECT_TRUE(exampleBefore.GetSettings(exampleRecordsBefore));
    EXPECT_TRUE(exampleRecords == exampleRecordsBefore);
    EXPECT_EQ(exampleAgain->GetCurrentKind(), exampleBefore.GetCurrentKind());
    GUID exampleStudy = GUID_NULL, exampleStudyBefore = GUID_NULL;
    exampleAgain->GetStudyGuid(exampleStudy);
    exampleBefore.GetStudyGuid(exampleStudyBefore);
    EXPECT_EQ(exampleStudy, exampleStudyBefore);
    EXPECT_EQ(exampleAgain->GetImageFileName(), exampleImage);
    EXPECT_EQ(ReadAll(exampleAgain->GetImageFilePath().qt()), exampleImageBytes);
    // Two unreadable pictures would both give empty bytes and compare equal; this rules that out.
    EXPECT_FALSE(exampleImageBytes.isEmpty());
    EXPECT_EQ(exampleAgain->GetWidth(), exampleBefore.GetWidth());
    EXPECT_EQ(exampleAgain->GetHeight(), exampleBefore.GetHeight());
    EXPECT_EQ(reopened->GetCurrentKind(), 3);

    // Drawn again from what was read: the same points, the changed appearance.
    set = Run(reopened->Definition());
    ASSERT_TRUE(set);
    std::vector<CGraphWndSettings> read;
    ASSERT_TRUE(reopened->GetSettings(read));
    // Guards the access to read[3] below.
    ASSERT_EQ(read.size(), 4u);
    EXPECT_TRUE(read == records);
    CHostedGraph again(3);
    ASSERT_EQ(again->FillData(set, nullptr), S_OK);
    // FillData comes first, then the record read from the file is applied to the filled window. It
    // has to bring back the four changes made before saving: 3D, title, colours and the hidden
    // legend.
    again->ApplySettings(read[3]);
    EXPECT_TRUE(again->Is3D());
    EXPECT_EQ(again->GetChartTitle(), CString(u"Times per participant"));
    EXPECT_FALSE(again->IsLegendShown());
    const std::vector<COLORREF> colours = again->GetSeriesColors();
    ASSERT_GE(colours.size(), 2u);
    EXPECT_EQ(colours[0], RGB(10, 20, 30));
    EXPECT_EQ(colours[1], RGB(200, 100, 50));
    // Equal counts are asserted first, so the loop can index shownValues by series. The values are
    // compared exactly: the same study through the same engine must give the very same numbers.
    ASSERT_EQ(again.Chart()->GetNSeries(), static_cast<long>(shownValues.size()));
    for (long s = 0; s < again.Chart()->GetNSeries(); ++s)
        EXPECT_EQ(SeriesValues(again.Chart(), s), shownValues[static_cast<size_t>(s)]) << s;
    again.Shot(QStringLiteral("example-reopened-details"));
}
