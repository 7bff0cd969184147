// Saved graphs: the graph definition's and the saved graph's archive forms,
// the building of task groups, the graph clip's rules, and the study's graph
// file when some of its graphs cannot be read.
#include <reporter/ReportClip.h>
#include <reporter/ReportStudy.h>

#include "ArchiveWriter.h"

#include <project/ManagerProject.h>
#include <project/TavexStudy.h>

#include <platform/com/SafeArray.h>
#include <platform/testing/TestEnvironment.h>
#include <platform/win/File.h>
#include <platform/win/MessageBox.h>

#include <QDir>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

using namespace reportertest;

namespace {

// The bytes count up from fill: 0x50 gives 50 51 52 and so on to 5F. Different fills differ in the
// first byte already, and a byte read out of place shows up as a different GUID.
GUID GuidOf(BYTE fill)
{
    GUID guid{};
    auto* bytes = reinterpret_cast<BYTE*>(&guid);
    for (int i = 0; i < 16; ++i)
        bytes[i] = static_cast<BYTE>(fill + i);
    return guid;
}

// The inner scope ends the archive, which flushes its buffer into the file; the length would
// otherwise be read too early. Writing leaves the position at the end, hence the seek before the
// bytes are read back.
template <class T> Bytes StoreOf(T& object, DWORD version)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        object.Serialize(ar, version);
    }
    Bytes bytes(static_cast<size_t>(file.GetLength()));
    file.SeekToBegin();
    file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    return bytes;
}

// The bytes are taken by value because CMemFile works directly on the buffer it is given. The copy
// lives until the call returns, and the caller's bytes stay as they were.
template <class T> bool LoadOf(T& object, Bytes bytes, DWORD version)
{
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    return object.Serialize(ar, version);
}

// Sets each part to something other than its default, so a part lost on the way shows up. The
// options are five bytes long, an odd number, which only survives if the BSTR is stored by its
// byte length. The null GUID in the middle marks an entry for a whole category, which goes by its
// name.
CReportDefinition FullDefinition()
{
    CReportDefinition d;
    d.SetName(u"Times");
    d.SetMetric(u"Time on task");
    d.SetKind(5);
    COleVariant options;
    options.vt = VT_BSTR;
    options.bstrVal = SysAllocStringByteLen("\x01\x02\x03\x04\x05", 5);
    d.AddAnalysis(GuidOf(0x10), options, nullptr);
    d.AddAnalysis(GUID_NULL, COleVariant(), u"Marker analysis");
    d.AddAnalysis(GuidOf(0x30), options, nullptr);
    d.SetAllRecordingsAndTasks(true, true);
    d.SetUseEntireRecording(true);
    d.SetSelection({4, 7, 9}, {GuidOf(0x50), GuidOf(0x60)});
    return d;
}

// The study as the building of task groups asks it.
class CFakeReportStudy : public IReportStudy
{
public:
    std::vector<std::pair<GUID, CString>> recordings; // in the study's order, with names
    std::map<LONG, std::vector<GUID>> tasks;          // task id: the recordings that have it
    int questions = 0;

    bool GetAllRecordings(std::vector<GUID>& out) const override
    {
        out.clear();
        for (const auto& r : recordings)
            out.push_back(r.first);
        return true;
    }
    bool HasRecording(const GUID& guid) const override
    {
        return std::any_of(recordings.begin(), recordings.end(), [&](const auto& r) { return r.first == guid; });
    }
    // A recording that is not in the study has an empty name and sorts to the front. The sort is
    // stable, so equal names keep the order they came in.
    bool SortRecordingsByName(std::vector<GUID>& guids) const override
    {
        auto name = [this](const GUID& g) {
            for (const auto& r : recordings)
                if (r.first == g)
                    return r.second;
            return CString();
        };
        std::stable_sort(guids.begin(), guids.end(), [&](const GUID& a, const GUID& b) { return name(a) < name(b); });
        return true;
    }
    int GetSurveyQuestionCount() const override { return questions; }
    // One listed recording that has the task is enough. An unknown task id and an empty list both
    // give false.
    bool IsTaskInRecordings(LONG id, const std::vector<GUID>& list) const override
    {
        auto found = tasks.find(id);
        if (found == tasks.end())
            return false;
        return std::any_of(list.begin(), list.end(), [&](const GUID& g) {
            return std::find(found->second.begin(), found->second.end(), g) != found->second.end();
        });
    }
    // Ids come out in ascending order because the map is sorted by id, whatever the order of the
    // recordings.
    bool GetTaskIdsUsedBy(std::vector<LONG>& ids, const std::vector<GUID>& list) const override
    {
        ids.clear();
        for (const auto& [id, with] : tasks)
            if (IsTaskInRecordings(id, list))
                ids.push_back(id);
        return true;
    }
    // The texts are made from the id, so a group's name tells which task it was built from.
    void GetTaskTexts(LONG id, CString& name, CString& description) const override
    {
        name.Format(u"Task %d", static_cast<int>(id));
        description.Format(u"About %d", static_cast<int>(id));
    }
};

TEST(GraphDefinition, EveryPartRoundTripsAndTheKindStaysBehind)
{
    CReportDefinition d = FullDefinition();
    CFakeReportStudy study;
    study.recordings = {{GuidOf(0x50), u"B"}, {GuidOf(0x60), u"A"}};
    study.tasks = {{4, {GuidOf(0x50)}}, {7, {GuidOf(0x60)}}};
    ASSERT_TRUE(d.BuildTaskGroups(&study));
    // The entire recording plus tasks 4 and 7. All tasks are taken, so they come from the study:
    // the 9 in the selection is unknown to it and gives no group.
    ASSERT_EQ(d.GetTaskGroupCount(), 3);
    d.SetAllRecordingsAndTasks(false, false); // every flag differs from the default
    const Bytes stored = StoreOf(d, 0x20000);

    CReportDefinition back;
    ASSERT_TRUE(LoadOf(back, stored, 0x20000));
    // The last argument says whether the kind is compared. The archive does not hold it, so back
    // has 0 where d has 5, and the two are equal only with the kind left out.
    EXPECT_TRUE(back.IsEqual(d, true, true, true, false));
    EXPECT_FALSE(back.IsEqual(d, true, true, true, true));
    EXPECT_EQ(back.GetKind(), 0);
    EXPECT_EQ(back.GetSize(), 3);
    EXPECT_FALSE(back.GetAllRecordings());
    EXPECT_TRUE(back.GetUseEntireRecording());
    // Storing what was loaded must give the same bytes, which also covers parts that the
    // comparison does not look at.
    EXPECT_EQ(StoreOf(back, 0x20000), stored);

    // A category name is stored for the whole-category entry alone.
    CString category;
    GUID tool{};
    COleVariant options;
    ASSERT_TRUE(back.GetAnalysis(0, &tool, &options, &category));
    EXPECT_TRUE(category.IsEmpty());
    EXPECT_EQ(options.vt, VT_BSTR);
    EXPECT_EQ(SysStringByteLen(options.bstrVal), 5u);
    ASSERT_TRUE(back.GetAnalysis(1, &tool, nullptr, &category));
    EXPECT_EQ(tool, GUID_NULL);
    EXPECT_EQ(category, u"Marker analysis");
    // The three analyses have the indices 0 to 2, so 3 is refused.
    EXPECT_FALSE(back.GetAnalysis(3, &tool, nullptr, &category));

    // A tool entry keeps no category text in the archive.
    CReportDefinition named;
    // A tool's GUID together with a category name. The name is dropped on storing, so the loaded
    // entry has none.
    named.AddAnalysis(GuidOf(0x10), COleVariant(), u"Time");
    CReportDefinition read;
    ASSERT_TRUE(LoadOf(read, StoreOf(named, 0x20000), 0x20000));
    ASSERT_TRUE(read.GetAnalysis(0, &tool, nullptr, &category));
    EXPECT_TRUE(category.IsEmpty());
    EXPECT_EQ(StoreOf(read, 0x20000), StoreOf(named, 0x20000));

    CReportDefinition refused;
    // The versions just below and just above 0x20000 are refused, even though the bytes behind
    // them are sound.
    for (DWORD version : {0x1FFFFu, 0x20001u})
        EXPECT_FALSE(LoadOf(refused, stored, version));
    // Half of the data under the right version: running out of bytes has to come back as false.
    Bytes cut(stored.begin(), stored.begin() + static_cast<long>(stored.size() / 2));
    EXPECT_FALSE(LoadOf(refused, cut, 0x20000));
}

TEST(GraphDefinition, ComparisonIgnoresTheCaseOfCategoriesAlone)
{
    CReportDefinition a = FullDefinition();
    CReportDefinition b = FullDefinition();
    b.ClearAnalyses();
    COleVariant options;
    options.vt = VT_BSTR;
    options.bstrVal = SysAllocStringByteLen("\x01\x02\x03\x04\x05", 5);
    b.AddAnalysis(GuidOf(0x10), options, nullptr);
    // The same entry as in a except for its capitals, at the same position between the two tools.
    b.AddAnalysis(GUID_NULL, COleVariant(), u"MARKER ANALYSIS");
    b.AddAnalysis(GuidOf(0x30), options, nullptr);
    EXPECT_TRUE(a.IsEqual(b, true, true, true, true));
    b.SetName(u"times");
    EXPECT_FALSE(a.IsEqual(b, true, true, true, true));
    // The third argument switches the name on and off. "times" and "Times" differ when it counts
    // and pass when it does not.
    EXPECT_TRUE(a.IsEqual(b, true, true, false, true));
    b.SetSelection({4, 7}, {GuidOf(0x50), GuidOf(0x60)});
    // The first argument covers the selection: b lacks task 9, so the two differ until the
    // selection is left out.
    EXPECT_FALSE(a.IsEqual(b, true, false, false, true));
    EXPECT_TRUE(a.IsEqual(b, false, false, false, true));
    options.bstrVal[0] = 9;
    CReportDefinition c = FullDefinition();
    c.ClearAnalyses();
    c.AddAnalysis(GuidOf(0x10), options, nullptr);
    EXPECT_FALSE(a.IsEqual(c, false, false, false, false));
}

TEST(GraphDefinition, TaskGroupsFollowTheSelection)
{
    CFakeReportStudy study;
    study.recordings = {{GuidOf(0x50), u"Zoe"}, {GuidOf(0x60), u"Al"}, {GuidOf(0x70), u"Mo"}};
    study.tasks = {{4, {GuidOf(0x50), GuidOf(0x60)}}, {8, {GuidOf(0x70)}}};

    CReportDefinition d;
    d.SetAllRecordingsAndTasks(false, true);
    d.SetSelection({}, {});
    // All tasks are asked for but no recording is chosen, so there is nothing to build from. The
    // call fails and leaves no groups; a null study fails in the same way.
    EXPECT_FALSE(d.BuildTaskGroups(&study));
    EXPECT_EQ(d.GetTaskGroupCount(), 0);
    EXPECT_FALSE(d.BuildTaskGroups(nullptr));

    // The entire recording and two chosen tasks, one of them in the chosen
    // recordings: two groups, over the recordings by name.
    d.SetAllRecordingsAndTasks(false, false);
    d.SetUseEntireRecording(true);
    // Task 8 belongs only to the recording 0x70, which is not chosen, and 0x99 is not in the
    // study. Both drop out, leaving task 4 and the recordings 0x50 and 0x60.
    d.SetSelection({8, 4}, {GuidOf(0x50), GuidOf(0x99), GuidOf(0x60)});
    ASSERT_TRUE(d.BuildTaskGroups(&study));
    ASSERT_EQ(d.GetTaskGroupCount(), 2);
    CString name, description;
    ASSERT_TRUE(d.GetTaskGroupTexts(0, &name, &description));
    EXPECT_EQ(name, u"Entire recording");
    EXPECT_TRUE(description.IsEmpty());
    ASSERT_EQ(d.GetTaskCount(0), 2);
    int id = 0;
    GUID recording{};
    ASSERT_TRUE(d.GetTask(0, 0, &id, &recording));
    // The group for the entire recording has no task of its own, so its entries carry the id -1.
    EXPECT_EQ(id, -1);
    EXPECT_EQ(recording, GuidOf(0x60)); // "Al" before "Zoe"
    ASSERT_TRUE(d.GetTaskGroupTexts(1, &name, &description));
    EXPECT_EQ(name, u"Task 4");
    EXPECT_EQ(description, u"About 4");
    ASSERT_TRUE(d.GetTask(1, 1, &id, &recording));
    EXPECT_EQ(id, 4);
    EXPECT_EQ(recording, GuidOf(0x50));
    // Each group holds one entry per recording, here 0 and 1. An entry past the end gives false,
    // while a group past the end gives a count of -1, which keeps it apart from a group with no
    // entries.
    EXPECT_FALSE(d.GetTask(1, 2, &id, &recording));
    EXPECT_EQ(d.GetTaskCount(2), -1);

    // A survey graph: one group per question over two recordings.
    CFakeReportStudy survey;
    survey.recordings = {{GuidOf(0x50), u"B"}, {GuidOf(0x60), u"A"}};
    survey.questions = 3;
    CReportDefinition s;
    s.AddAnalysis(kAnswerFrequencyToolId, COleVariant(), nullptr);
    s.SetAllRecordingsAndTasks(true, true);
    ASSERT_TRUE(s.UsesSurveyTool());
    // With a survey tool the groups come from the number of questions and not from tasks. The
    // study here has no tasks at all, and all three groups are still built.
    ASSERT_TRUE(s.BuildTaskGroups(&survey));
    ASSERT_EQ(s.GetTaskGroupCount(), 3);
    for (int q = 0; q < 3; ++q) {
        ASSERT_TRUE(s.GetTaskGroupTexts(q, &name, &description));
        EXPECT_EQ(name, CString(QStringLiteral("Q%1").arg(q + 1)));
        EXPECT_EQ(description, name);
        ASSERT_EQ(s.GetTaskCount(q), 2);
        for (int t = 0; t < 2; ++t) {
            ASSERT_TRUE(s.GetTask(q, t, &id, &recording));
            // The id in a survey group is the question's index from 0, while its name counts from
            // 1: group 0 is "Q1".
            EXPECT_EQ(id, q);
        }
    }
}

// Four settings with bar widths 10 to 13, so one that is lost or swapped is noticed. The current
// kind 3 and the study's GUID come last in the constructor, after the settings.
CReportClip SampleGraph()
{
    std::vector<CGraphWndSettings> settings(4);
    for (size_t i = 0; i < settings.size(); ++i) {
        settings[i].m_bValid = 1;
        settings[i].m_nBarWidth = static_cast<WORD>(10 + i);
        settings[i].m_strYUnits = u"s";
        settings[i].m_aConstLines.push_back({1.5, u"Goal", 0xFF, 0});
    }
    return CReportClip(FullDefinition(), settings, 3, GuidOf(0x80));
}

TEST(SavedGraph, StoresAndLoadsEveryPart)
{
    CReportClip graph = SampleGraph();
    EXPECT_EQ(graph.GetName(), u"Times");
    const Bytes stored = StoreOf(graph, 0x20000);
    CReportClip back;
    ASSERT_TRUE(LoadOf(back, stored, 0x20000));
    // Separate from the result of Serialize: it tells whether each part was understood, and so
    // whether the data behind this graph can be read from here.
    EXPECT_TRUE(back.LoadedToItsEnd());
    EXPECT_TRUE(back.Definition().IsEqual(graph.Definition(), true, true, true, false));
    EXPECT_EQ(back.Definition().GetKind(), 0);
    std::vector<CGraphWndSettings> a, b;
    graph.GetSettings(a);
    back.GetSettings(b);
    EXPECT_EQ(a, b);
    // The saved graph's own current kind is stored, unlike the kind inside the definition checked
    // above.
    EXPECT_EQ(back.GetCurrentKind(), 3);
    GUID study{};
    back.GetStudyGuid(study);
    EXPECT_EQ(study, GuidOf(0x80));
    EXPECT_EQ(StoreOf(back, 0x20000), stored);

    CReportClip refused;
    EXPECT_FALSE(LoadOf(refused, stored, 0x10300));
}

TEST(SavedGraph, ReadsTheFormOfAnIndependentWriter)
{
    SavedGraphSpec savedForm;
    savedForm.identity = "00000000-0000-0000-0000-000000000000";
    Bytes bytes;
    // The bytes come from a writer that shares no code with Serialize. A mistake made alike in
    // storing and loading would pass the round trip above but not this.
    PutSavedGraph(bytes, savedForm);
    CReportClip graph;
    ASSERT_TRUE(LoadOf(graph, bytes, 0x20000));
    EXPECT_TRUE(graph.LoadedToItsEnd());
    EXPECT_EQ(graph.GetReportName(), u"Graph");
    EXPECT_EQ(graph.GetMetric(), u"Time on task");
    EXPECT_EQ(graph.GetCurrentKind(), 2);
    std::vector<CGraphWndSettings> settings;
    graph.GetSettings(settings);
    ASSERT_EQ(settings.size(), 1u);
    EXPECT_EQ(settings[0].m_strYUnits, u"s");
    // A null recording identity reads as the mark of no recording.
    EXPECT_EQ(graph.GetRecordingGUID(), kTitleClipSourceGuid);
    GUID study{};
    graph.GetStudyGuid(study);
    EXPECT_EQ(study, GuidOf(0x40));
}

TEST(SavedGraph, AnAppearancePartOfUnknownVersionIsPassedOver)
{
    // One version above the accepted range and one below it. Serialize still succeeds, because the
    // definition ahead of the settings has been read.
    for (std::uint32_t version : {0x20002u, 0x1FFFFu}) {
        SavedGraphSpec savedForm;
        savedForm.settingsVersion = version;
        Bytes bytes;
        PutSavedGraph(bytes, savedForm);
        CReportClip graph;
        ASSERT_TRUE(LoadOf(graph, bytes, 0x20000));
        std::vector<CGraphWndSettings> settings;
        graph.GetSettings(settings);
        EXPECT_TRUE(settings.empty());
        // Without the settings the current kind stays 0, as it cannot be found behind data of
        // unknown length.
        EXPECT_EQ(graph.GetCurrentKind(), 0);
        GUID study{};
        graph.GetStudyGuid(study); // the 16 bytes behind the version
        EXPECT_EQ(study, GuidOf(0x40));
        // This is how a caller learns that the reading stopped short, although Serialize returned
        // true.
        EXPECT_FALSE(graph.LoadedToItsEnd());
    }
    SavedGraphSpec refused;
    // An unknown definition is treated more strictly than unknown settings: without it there is no
    // graph, so Serialize fails.
    refused.definitionVersion = 0x1FFFF;
    Bytes bytes;
    PutSavedGraph(bytes, refused);
    CReportClip graph;
    EXPECT_FALSE(LoadOf(graph, bytes, 0x20000));
    EXPECT_FALSE(graph.LoadedToItsEnd());
}

TEST(SavedGraph, RenamingRenamesTheDefinitionToo)
{
    CReportClip graph = SampleGraph();
    graph.SetName(u"Renamed");
    EXPECT_EQ(graph.GetName(), u"Renamed");
    EXPECT_EQ(graph.GetReportName(), u"Renamed");
    // Done once with a literal and once with a CString, so both ways of calling SetName have to
    // rename the definition as well.
    graph.SetName(CString(u"Again"));
    EXPECT_EQ(graph.GetReportName(), u"Again");
}

TEST(GraphClip, DefaultsAndTimeRange)
{
    CGraphClip clip;
    EXPECT_EQ(clip.GetName(), u"Graph");
    EXPECT_EQ(clip.GetTextNote(), u"Description");
    EXPECT_EQ(clip.GetClipTypeText(), u"Graph");
    EXPECT_EQ(clip.GetWidth(), 800);
    EXPECT_EQ(clip.GetHeight(), 600);
    EXPECT_EQ(clip.GetRecordingGUID(), kTitleClipSourceGuid);
    VARIANT start, end;
    ASSERT_EQ(clip.GetTimeRange(&start, &end), S_OK);
    for (auto [value, expected] : {std::pair{&start, 0LL}, std::pair{&end, 40000000LL}}) {
        ASSERT_EQ(value->vt, VT_ARRAY | VT_I8);
        // VT_ARRAY is 0x2000 and VT_I8 is 0x14. The number pins the exact type that callers of the
        // interface receive.
        ASSERT_EQ(value->vt, 0x2014);
        EXPECT_EQ(SafeArrayGetDim(value->parray), 1u);
        LONG lower = -1, upper = -1;
        SafeArrayGetLBound(value->parray, 1, &lower);
        SafeArrayGetUBound(value->parray, 1, &upper);
        // Equal bounds of 0 mean one element: each end of the range is an array holding a single
        // 64-bit time.
        EXPECT_EQ(lower, 0);
        EXPECT_EQ(upper, 0);
        LONGLONG time = -1;
        LONG index = 0;
        SafeArrayGetElement(value->parray, &index, &time);
        EXPECT_EQ(time, expected);
        // The arrays belong to the caller, and VariantClear frees each of them.
        VariantClear(value);
    }
    EXPECT_EQ(clip.GetTimeRange(nullptr, &end), E_POINTER);
}

// The study's graph file, with a project open in a fresh folder.
class GraphFile : public ::testing::Test
{
protected:
    // Each test works in a folder named after itself. It is emptied first, since a file set aside
    // by an earlier run would change the names chosen now.
    void SetUp() override
    {
        PlugReporterClips();
        folder = tavex::testing::Home() + QStringLiteral("/graphfile-") +
                 QString::fromStdString(::testing::UnitTest::GetInstance()->current_test_info()->name());
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        // Attach takes over the reference the new object starts with and adds none, so setting the
        // pointer to null in TearDown releases it.
        study.Attach(new CTavexStudy());
        study->SetStudyGUID(GuidOf(0x70));
        ASSERT_TRUE(study->GetGraphFilePath(CString(folder), arv, false));
        // Collects the texts and answers OK, so no box waits for a user. The earlier handler is
        // kept and put back in TearDown, because this one holds a pointer to the fixture.
        previous = tavex::SetMessageBoxHandler([this](const tavex::MessageBoxCall& call) {
            messages.push_back(call.text);
            return IDOK;
        });
    }
    void TearDown() override
    {
        tavex::SetMessageBoxHandler(previous);
        study->Close();
        study = nullptr;
    }
    void Write(const Bytes& bytes)
    {
        QFile file(arv.qt());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    }
    // A file that cannot be opened reads as empty, so a missing file and an empty one look alike
    // to the caller.
    QByteArray Read(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    std::vector<CString> Names()
    {
        std::vector<CString> names;
        for (const auto& graph : study->GetGraphs())
            names.push_back(graph->GetName());
        return names;
    }

    QString folder;
    CString arv;
    CComPtr<CTavexStudy> study;
    std::vector<QString> messages;
    tavex::MessageBoxHandler previous;
};

// Sound graphs with different names, so Names() shows which were read. Tests damage one by
// changing its version in the spec.
std::vector<SavedGraphSpec> ThreeGraphs()
{
    std::vector<SavedGraphSpec> graphs(3);
    graphs[0].name = u"First";
    graphs[1].name = u"Second";
    graphs[2].name = u"Third";
    return graphs;
}

TEST_F(GraphFile, AllGraphsReadBackAndSaveUnchanged)
{
    const Bytes bytes = GraphFileOf(ThreeGraphs());
    Write(bytes);
    ASSERT_TRUE(study->LoadGraphs(CString(folder)));
    EXPECT_EQ(Names(), (std::vector<CString>{u"First", u"Second", u"Third"}));
    EXPECT_TRUE(messages.empty());
    EXPECT_FALSE(study->HasUnreadableGraphFile());
    ASSERT_TRUE(study->SaveGraphs(CString(folder), kGraphFileVersion));
    EXPECT_FALSE(QFile::exists(arv.qt() + QStringLiteral(".unreadable")));
    const QByteArray saved = Read(arv.qt());
    const QByteArray expected(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()));
    int differs = 0;
    // Finds the first byte that differs, so a failure gives an offset instead of printing two
    // whole files. Equal files run to the end, and the index then equals the size.
    while (differs < saved.size() && differs < expected.size() && saved[differs] == expected[differs])
        ++differs;
    EXPECT_EQ(saved.size(), expected.size());
    EXPECT_EQ(differs, expected.size()) << "first difference at " << differs;
}

TEST_F(GraphFile, ARefusedGraphEndsTheReadingAndTheFileIsSetAside)
{
    std::vector<SavedGraphSpec> graphs = ThreeGraphs();
    graphs[1].definitionVersion = 0x1FFFF;
    const Bytes bytes = GraphFileOf(graphs);
    Write(bytes);
    // Loading succeeds even though a graph was refused. The message and the list of names are what
    // show the loss.
    EXPECT_TRUE(study->LoadGraphs(CString(folder)));
    // "Third" is sound but lost as well: the refused graph was not read to its end, so the start
    // of the next one is unknown.
    EXPECT_EQ(Names(), (std::vector<CString>{u"First"}));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].contains(arv.qt()));

    // Without a save the file stays as it is.
    EXPECT_EQ(Read(arv.qt()).size(), static_cast<int>(bytes.size()));
    // The save first moves the unread file to its aside name and then writes the new one, so the
    // graphs that could not be read are still on disk.
    ASSERT_TRUE(study->SaveGraphs(CString(folder), kGraphFileVersion));
    const QByteArray aside = Read(arv.qt() + QStringLiteral(".unreadable"));
    EXPECT_EQ(aside, QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size())));
    // The new file holds the graph read; a second save sets nothing aside.
    ASSERT_TRUE(study->LoadGraphs(CString(folder)));
    EXPECT_EQ(Names(), (std::vector<CString>{u"First"}));
    ASSERT_TRUE(study->SaveGraphs(CString(folder), kGraphFileVersion));
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/70717273-7475-7677-7879-7a7b7c7d7e7f (2).unreadable")));
}

TEST_F(GraphFile, AGraphWithUnknownAppearanceIsKeptAndEndsTheReading)
{
    std::vector<SavedGraphSpec> graphs = ThreeGraphs();
    // Settings of an unknown version leave a usable graph, so "Second" is kept. It was not read to
    // its end, however, so "Third" is not tried and the file still counts as unreadable.
    graphs[1].settingsVersion = 0x20002;
    Write(GraphFileOf(graphs));
    study->LoadGraphs(CString(folder));
    EXPECT_EQ(Names(), (std::vector<CString>{u"First", u"Second"}));
    EXPECT_TRUE(study->HasUnreadableGraphFile());
    EXPECT_EQ(messages.size(), 1u);
}

TEST_F(GraphFile, ATakenAsideNameGetsANumber)
{
    std::vector<SavedGraphSpec> graphs = ThreeGraphs();
    graphs[2].definitionVersion = 0x30000;
    Write(GraphFileOf(graphs));
    // Another file already holds the first aside name. It must keep its content, and the graph
    // file goes to the name with " (2)" instead.
    QFile taken(arv.qt() + QStringLiteral(".unreadable"));
    ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
    taken.write("mine");
    taken.close();
    study->LoadGraphs(CString(folder));
    ASSERT_TRUE(study->SaveGraphs(CString(folder), kGraphFileVersion));
    EXPECT_EQ(Read(arv.qt() + QStringLiteral(".unreadable")), QByteArray("mine"));
    const QString numbered = arv.qt() + QStringLiteral(" (2).unreadable");
    EXPECT_EQ(Read(numbered).size(), static_cast<int>(GraphFileOf(graphs).size()));
}

TEST_F(GraphFile, AFailedSetAsideFailsTheSave)
{
    std::vector<SavedGraphSpec> graphs = ThreeGraphs();
    // The very first graph is refused, so the study holds none. A save that went ahead would put
    // an empty file in place of three graphs.
    graphs[0].definitionVersion = 0x30000;
    const Bytes bytes = GraphFileOf(graphs);
    Write(bytes);
    study->LoadGraphs(CString(folder));
    EXPECT_TRUE(Names().empty());
    // A folder in the way of every aside name refuses the rename.
    QDir(folder).mkpath(QFileInfo(arv.qt()).fileName() + QStringLiteral(".unreadable"));
    // Blocks the names numbered 2 to 999, in addition to the plain one above.
    for (int n = 2; n < 1000; ++n)
        QDir(folder).mkpath(QFileInfo(arv.qt()).fileName() + QStringLiteral(" (%1).unreadable").arg(n));
    EXPECT_FALSE(study->SaveGraphs(CString(folder), kGraphFileVersion));
    // The graph file keeps its full size: when it cannot be set aside, the save gives up before
    // writing over it.
    EXPECT_EQ(Read(arv.qt()).size(), static_cast<int>(bytes.size()));
}

TEST_F(GraphFile, TruncatedAndChangedFilesLoadWhatTheyCan)
{
    const Bytes whole = GraphFileOf(ThreeGraphs());
    // Cuts the file at every 97th byte, beginning with an empty file. Whatever comes back is
    // accepted as long as there are no more than three graphs, which also means that each load
    // replaces the graphs of the one before.
    for (size_t cut = 0; cut < whole.size(); cut += 97) {
        Write(Bytes(whole.begin(), whole.begin() + static_cast<long>(cut)));
        study->LoadGraphs(CString(folder));
        EXPECT_LE(study->GetGraphs().size(), 3u);
    }
    // Begins at 8, so the first eight bytes stay intact. The XOR with 0xA5 changes the byte
    // whatever its value, since the mask is not zero.
    for (size_t at = 8; at < whole.size(); at += 61) {
        Bytes changed = whole;
        changed[at] ^= 0xA5;
        Write(changed);
        study->LoadGraphs(CString(folder));
        EXPECT_LE(study->GetGraphs().size(), 3u);
    }
}

} // namespace

namespace {

TEST(SavedGraph, ACopyOwnsACopyOfTheImage)
{
    // The project is a single shared instance. It is destroyed before and after, so this test
    // neither finds a project left over nor leaves its own behind.
    CManagerProject::DestroyInstance();
    const QString folder = tavex::testing::Home() + QStringLiteral("/graph-copies");
    QDir().mkpath(folder);
    // Set before GetImagesFolder is asked, as the images are kept by project.
    CManagerProject::GetInstance()->SetProjectFile(CString(folder + QStringLiteral("/Study.tpr")));
    const QString images = CManagerProject::GetInstance()->GetImagesFolder().qt();
    QDir().mkpath(images);
    const QString picture = images + QStringLiteral("/graph.png");
    QImage image(40, 30, QImage::Format_ARGB32);
    image.fill(Qt::blue);
    ASSERT_TRUE(image.save(picture));

    CReportClip graph = SampleGraph();
    graph.SetPictureFromFile(CString(picture));
    ASSERT_EQ(graph.GetImageFileName(), u"graph.png");
    // The copy gets a picture file of its own under another name, and the first file stays, so
    // changing or deleting one graph's image does not touch the other's.
    CReportClip copy(graph);
    EXPECT_FALSE(copy.GetImageFileName().IsEmpty());
    EXPECT_NE(copy.GetImageFileName(), graph.GetImageFileName());
    EXPECT_TRUE(QFile::exists(copy.GetImageFilePath().qt()));
    EXPECT_TRUE(QFile::exists(picture));
    // The kind is compared here too: a copy in memory keeps it, while the archive form does not.
    EXPECT_TRUE(copy.Definition().IsEqual(graph.Definition(), true, true, true, true));
    CManagerProject::DestroyInstance();
}

} // namespace

namespace {

TEST(GraphDefinition, TaskGroupsOverAStudyOfTheProject)
{
    CComPtr<CTavexStudy> study;
    study.Attach(new CTavexStudy());
    CReportDefinition d;
    d.SetAllRecordingsAndTasks(true, false);
    d.SetUseEntireRecording(true);
    // A study without recordings: the entire-recording group with no task.
    ASSERT_TRUE(BuildTaskGroups(d, study));
    // The group for the entire recording is made even when it has no entries, so the build
    // succeeds with a count of 0 and not -1.
    ASSERT_EQ(d.GetTaskGroupCount(), 1);
    EXPECT_EQ(d.GetTaskCount(0), 0);
    EXPECT_FALSE(BuildTaskGroups(d, nullptr));
    // A failed build clears the group left from the call before, so no outdated groups remain.
    EXPECT_EQ(d.GetTaskGroupCount(), 0);
    study->Close();
}

} // namespace

TEST(GraphClip, APictureSizeFarBeyondAnyScreenIsRefusedAsDamaged)
{
    // 100000 and 16385 are refused and 800 is accepted, so the limit lies below 16385 and an
    // ordinary width passes.
    for (const int width : {100000, 16385, 800}) {
        CReportClip graph;
        graph.SetWidth(width);
        CMemFile file;
        {
            CArchive ar(&file, CArchive::store);
            // Storing does not check the width, which is what lets the test write such a file; the
            // refusal comes only on loading.
            ASSERT_TRUE(graph.Serialize(ar, CReportClip::kSchema));
        }
        // The storing archive has been closed by the scope above, so its buffer is in the file
        // before the position goes back to the start.
        file.SeekToBegin();
        CReportClip loaded;
        CArchive ar(&file, CArchive::load);
        EXPECT_EQ(loaded.Serialize(ar, CReportClip::kSchema), width == 800) << width;
    }
}
