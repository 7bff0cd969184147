// Reconciling a recording with another study: the lists of what the
// recording uses and what the target defines and uses, the dialog asked
// only when the automatic matching leaves something, and the rewriting of
// the recording's markers and tasks and of the target's definitions.
#include "FakeStreams.h"
#include "ProjectTestSupport.h"

#include <analysis/AnalysisEnumerators.h>
#include <project/SessionFolderServices.h>

#include <configeditor/ReconcileDlg.h>
#include <configeditor/ReconcileMatching.h>

#include <utility/XmlDocumentFile.h>

#include <QProcess>

using namespace project_test;

namespace {

// Overrides an interface method with one that only returns E_NOTIMPL. The arguments after the name
// are bare parameter types, so the body cannot use them. The macro is undefined again once both
// fakes are complete.
#define NOT_ASKED(name, ...)                                                                                           \
    STDMETHOD(name)(__VA_ARGS__) override                                                                              \
    {                                                                                                                  \
        return E_NOTIMPL;                                                                                              \
    }

// A marker or task whose type or id and score the reconciliation rewrites.
class Annotation : public FakeCounted<ITavexEventMarker>, public ITavexEventTask
{
public:
    // For a marker the value is its type, for a task its id. The flag decides which of the two
    // interfaces QueryInterface hands out, so an object never passes for both.
    Annotation(bool task, int value, int score) : m_task(task), value(value), score(score) {}
    STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override
    {
        *ppv = nullptr;
        // Marker and task alike answer these two through the marker base. Every query for IUnknown
        // thus yields the same pointer, as COM identity requires.
        if (riid == __uuidof(IUnknown) || riid == __uuidof(ITavexEvent))
            *ppv = static_cast<ITavexEventMarker*>(this);
        else if (!m_task && riid == __uuidof(ITavexEventMarker))
            *ppv = static_cast<ITavexEventMarker*>(this);
        else if (m_task && riid == __uuidof(ITavexEventTask))
            *ppv = static_cast<ITavexEventTask*>(this);
        else
            return E_NOINTERFACE;
        // The reference belongs to the caller. A refused interface returns earlier, with the out
        // pointer null and the count unchanged.
        AddRef();
        return S_OK;
    }
    // Two COM bases each declare AddRef and Release. Overriding them here sends both to one
    // counter, whichever interface a caller holds.
    STDMETHOD_(ULONG, AddRef)() override { return FakeCounted<ITavexEventMarker>::AddRef(); }
    STDMETHOD_(ULONG, Release)() override { return FakeCounted<ITavexEventMarker>::Release(); }
    // The comma expression stores first and then returns S_OK. Type and task id share one field,
    // so both pairs of accessors work on the same number.
    STDMETHOD(GetMarkerType)(int* type) override { return (*type = value), S_OK; }
    STDMETHOD(SetMarkerType)(int type) override { return (value = type), S_OK; }
    STDMETHOD(GetTaskID)(int* id) override { return (*id = value), S_OK; }
    STDMETHOD(SetTaskID)(int id) override { return (value = id), S_OK; }
    STDMETHOD(GetScore)(int* out) override { return (*out = score), S_OK; }
    STDMETHOD(SetScore)(int in) override { return (score = in), S_OK; }
    NOT_ASKED(GetTime, VARIANT*, VARIANT*)
    NOT_ASKED(GetTimeRange, VARIANT*, VARIANT*)
    NOT_ASKED(GetAppTag, int*)
    NOT_ASKED(GetWndClassTag, int*)
    NOT_ASKED(GetHWND, VARIANT*)
    NOT_ASKED(GetEventTypeID, GUID*)
    NOT_ASKED(GetItemAttributeValue, ULONG, int, BSTR*)
    NOT_ASKED(GetEventRect, int*, int*, int*, int*)
    NOT_ASKED(MatchText, BSTR, int*, int)
    NOT_ASKED(GetName, BSTR*)
    NOT_ASKED(GetCreator, BSTR*)
    NOT_ASKED(GetNotes, BSTR*)
    NOT_ASKED(GetMarkerProperty, int, int*)
    NOT_ASKED(GetScoreString, BSTR*)
    NOT_ASKED(GetText2, BSTR*)
    NOT_ASKED(GetAudioNotePath, BSTR*)
    NOT_ASKED(GetTaskName, BSTR*)
    NOT_ASKED(GetSegmentCount, int*)
    NOT_ASKED(GetSegmentTimes, int, VARIANT*, VARIANT*)
    NOT_ASKED(GetTaskProperty, int, int*)
    NOT_ASKED(GetTotalDuration, VARIANT*)

    bool m_task;
    // Public, so a test can read the rewritten number directly without going through the
    // interfaces.
    int value;
    // -1 stands for no score. The reconciliation must neither list it nor change it.
    int score;
};

// Event stream kept in memory. It owns a reference to each event, and the id and task flag given
// at construction say which kind of annotations it carries.
class Stream : public FakeCounted<ITavexEventStream>
{
public:
    Stream(const GUID& id, bool task) : m_id(id), m_task(task) {}
    // The returned pointer is borrowed and stays valid while the stream keeps its events.
    Annotation* Add(int value, int score)
    {
        auto* event = new Annotation(m_task, value, score);
        CComPtr<ITavexEvent> held;
        // Attach takes over the reference the object was created with. The vector then adds its
        // own, and when this holder goes out of scope the vector's reference is the one left.
        held.Attach(static_cast<ITavexEventMarker*>(event));
        events.push_back(held);
        return event;
    }
    STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override
    {
        if (riid != __uuidof(IUnknown) && riid != __uuidof(ITavexEventStream))
            return E_NOINTERFACE;
        *ppv = this;
        AddRef();
        return S_OK;
    }
    STDMETHOD(EnumEvents)(IEnumTavexEvent** out) override
    {
        // Borrowed pointers. The member vector keeps the events alive while the enumerator is
        // being created.
        std::vector<ITavexEvent*> items;
        for (const auto& event : events)
            items.push_back(event);
        return tavex::project::TEnumTavexArray<IEnumTavexEvent, ITavexEvent, E_INVALIDARG>::Create(items, 0, out);
    }
    STDMETHOD(GetEventStreamID)(GUID* id) override { return (*id = m_id), S_OK; }
    NOT_ASKED(GetEventCount, ULONG*)
    STDMETHOD(SetRecording)(ITavexRecording*) override { return S_OK; }
    STDMETHOD(SetProject)(ITavexProject*) override { return S_OK; }
    NOT_ASKED(ReadEventFile, BSTR)
    NOT_ASKED(GetStreamName, ULONG, BSTR*)
    NOT_ASKED(SetTempDirectory, BSTR)
    NOT_ASKED(SetStartTime, VARIANT, VARIANT)

    std::vector<CComPtr<ITavexEvent>> events;

private:
    GUID m_id;
    bool m_task;
};

#undef NOT_ASKED

// Keeps the list's order, since the tests compare the order of the ids as well as the ids.
std::vector<LONG> IdsOf(const CStudyInfoItemList& list)
{
    std::vector<LONG> ids;
    for (INT_PTR i = 0; i < list.GetSize(); ++i)
        ids.push_back(list.GetAt(i).id);
    return ids;
}

// Adds a marker definition, or replaces the one with the same type. The list position is the count
// before the insertion, so the first marker gets 0 and the second 1. The default colour is red,
// because a COLORREF keeps red in its lowest byte.
void Define(CStudyConfig& config, DWORD type, LPCWSTR text, COLORREF color = 0x0000FF)
{
    _MARKER marker;
    marker.ListCtrlPosition = static_cast<LONG>(config.m_markers.GetCount());
    marker.Definition = text;
    marker.ColorRef = color;
    config.m_markers.SetAt(type, marker);
}

// The caller picks the id and the tasks keep the order of the calls, so ids can be defined out of
// sequence.
void DefineTask(CStudyConfig& config, LONG id, LPCWSTR name, LPCWSTR description)
{
    CTaskConfig task;
    task.m_nTaskID = id;
    task.SetName(name);
    task.SetDescription(description);
    config.m_tasks.Add(task, false);
}

// Replaces the whole scale. With oneBased false the first name is score 0, so five names cover the
// scores 0 to 4.
void Scale(CScoreConfigBase& scale, std::initializer_list<LPCWSTR> names, bool oneBased)
{
    scale.RemoveAll();
    for (LPCWSTR name : names)
        scale.AddScoreName(name);
    scale.SetOneBased(oneBased);
}

} // namespace

class StudyReconcileTest : public ProjectTest
{
protected:
    // Builds two studies that agree only in part, so that automatic matching can settle some of
    // what the recording uses but not everything.
    void SetUp() override
    {
        ProjectTest::SetUp();
        source.Attach(new CTavexStudy());
        target.Attach(new CTavexStudy());
        target->SetName(u"Checkout", false);
        // Both studies start from emptied definitions and equal scales. Whatever a new study
        // brings along would otherwise turn up in the lists under test.
        for (CTavexStudy* study : {source.p, target.p}) {
            CStudyConfig& config = study->GetStudyConfig();
            config.m_markers.RemoveAll();
            config.m_tasks.Clear();
            config.m_survey.Clear();
            Scale(config.m_markerScores, {u"Low", u"Mid", u"High", u"Top", u"Max"}, false);
            Scale(config.m_taskScores, {u"Failed", u"Passed"}, false);
        }
        // The recording (of the source study) uses markers B and D with
        // scores 2, 5 (and one unscored), and task 3.
        Define(source->GetStudyConfig(), 2, u"Login");
        // The target has no marker of this type or text, so D is left over after automatic
        // matching. The green colour differs from the default and shows whether the colour is
        // carried over.
        Define(source->GetStudyConfig(), 4, u"Confused", 0x00FF00);
        DefineTask(source->GetStudyConfig(), 3, u"Find the form", u"Open the contact form");
        // The sixth name makes 5 a valid score here, while the target's scale of five names ends
        // at 4.
        Scale(source->GetStudyConfig().m_markerScores, {u"Low", u"Mid", u"High", u"Top", u"Max", u"Off"}, false);
        recording = Recording(source, 0x31, u"Session 1");
        markers = Attach(recording, GUID_MarkerEventStream, false);
        tasks = Attach(recording, GUID_TaskEventStream, true);
        markerB = markers->Add(2, 2);
        markerD = markers->Add(4, 5);
        // Second event of type D. It shows that a type is listed once however often it is used,
        // and that a missing score stays missing.
        unscored = markers->Add(4, -1);
        taskThree = tasks->Add(3, 1);
        // Second event for the same task, so the tests can see that the new id reaches each event
        // and not just the first.
        taskThreeAgain = tasks->Add(3, -1);

        // The target defines A and B (B as the source does) and tasks up to
        // id 20; its one recording uses only A.
        Define(target->GetStudyConfig(), 1, u"Start");
        Define(target->GetStudyConfig(), 2, u"Login");
        // The higher id comes first on purpose. This separates definition order from numeric
        // order, and the next id after the highest (21) from one after the last defined (6).
        DefineTask(target->GetStudyConfig(), 20, u"Pay", u"Pay the bill");
        DefineTask(target->GetStudyConfig(), 5, u"Log in", u"Log in");
        // One use of type A in the target's own recording, which gives A a use count of 1 and
        // leaves B at 0.
        const auto member = Recording(target, 0x41, u"Member");
        Attach(member, GUID_MarkerEventStream, false)->Add(1, 0);
    }
    void TearDown() override
    {
        // Scripts capture a test's locals by reference, so the script is removed before anything
        // else is torn down.
        CReconcileDlg::SetModalScript({});
        // Both studies are closed before the recording and the studies themselves are let go, and
        // all of that happens before the base teardown.
        source->Close();
        target->Close();
        recording.reset();
        source = nullptr;
        target = nullptr;
        ResetSessionFolderServices();
        ProjectTest::TearDown();
    }

    // Creates a recording and files it in the study. The byte becomes its GUID, so each recording
    // needs a byte of its own.
    std::shared_ptr<QVXSorvaSession> Recording(CTavexStudy* study, BYTE guid, LPCWSTR name)
    {
        auto session = std::make_shared<QVXSorvaSession>(Project());
        session->SetGUID(GuidOf(guid));
        session->SetName(name);
        study->AddSession(session, false);
        return session;
    }
    // The stream id and the flag must agree: true goes with the task stream, false with the marker
    // stream. Otherwise the events would answer to the wrong interface.
    static CComPtr<Stream> Attach(const std::shared_ptr<QVXSorvaSession>& session, const GUID& id, bool task)
    {
        CComPtr<Stream> stream;
        stream.Attach(new Stream(id, task));
        session->AddStream(stream);
        return stream;
    }

    // The script that stands in for the user: maps D onto the free type D,
    // scores 2 and 5 onto 1 and 4, adds task 3 as new, scores 1 onto 1.
    static INT_PTR MatchEverything(CReconcileDlg& dialog)
    {
        // Held by reference, because the script's choices must land in the dialog's own results. A
        // copy would be lost on return.
        CReconcileResults& own = dialog.GetOwnResults();
        // The dialog's lists go by number: 0 for markers, 1 for marker scores, 2 for tasks and 3
        // for task scores.
        CReconcileMarkerDefDlg markerDlg(dialog.GetRecordingList(0), dialog.GetStudyList(0));
        // Pairs B with B, which both studies define alike. D stays open and is matched by hand
        // below.
        markerDlg.AutoMatch();
        // Match works on list positions, not on ids, so each id goes through Find first.
        const INT_PTR d = markerDlg.GetImportingList().Find(4);
        markerDlg.Match(d, markerDlg.GetDestinationList().Find(4));
        own.SetMarkerDefs(markerDlg.GetObject());
        CReconcileScoreDlg markerScores(dialog.GetRecordingList(1), dialog.GetStudyList(1));
        // Set by hand to differ from the scale's own names: score 2 is "High" in both studies yet
        // goes to 1. A rewritten event can thus be told from an untouched one.
        markerScores.Match(markerScores.GetImportingList().Find(2), markerScores.GetDestinationList().Find(1));
        markerScores.Match(markerScores.GetImportingList().Find(5), markerScores.GetDestinationList().Find(4));
        own.SetMarkerScoreDefs(markerScores.GetObject());
        CReconcileTaskDefDlg taskDlg(dialog.GetRecordingList(2), dialog.GetStudyList(2));
        // The script gives no id for the new task. Choosing one is left to the reconciliation.
        taskDlg.AddAsNew(taskDlg.GetImportingList().Find(3));
        own.SetTaskDefs(taskDlg.GetObject());
        CReconcileScoreDlg taskScores(dialog.GetRecordingList(3), dialog.GetStudyList(3));
        // The only task score in use is 1, "Passed" on both scales, so automatic matching is
        // enough.
        taskScores.AutoMatch();
        own.SetTaskScoreDefs(taskScores.GetObject());
        return kReconcileIdOk;
    }

    CComPtr<CTavexStudy> source;
    CComPtr<CTavexStudy> target;
    std::shared_ptr<QVXSorvaSession> recording;
    CComPtr<Stream> markers;
    CComPtr<Stream> tasks;
    // Borrowed pointers to events that the two streams above keep alive.
    Annotation* markerB = nullptr;
    Annotation* markerD = nullptr;
    Annotation* unscored = nullptr;
    Annotation* taskThree = nullptr;
    Annotation* taskThreeAgain = nullptr;
};

// The lists exist only inside the dialog, so the script copies them out and then cancels. The
// checks follow after the call.
TEST_F(StudyReconcileTest, ListsHoldWhatTheRecordingUsesAndWhatTheStudyUsesDefinesAndLeavesFree)
{
    std::vector<LONG> recordingMarkers, studyMarkers, studyMarkerUse, recordingScores, recordingTasks, studyTasks;
    CString markerDText;
    CReconcileDlg::SetModalScript([&](CReconcileDlg& dialog) {
        recordingMarkers = IdsOf(dialog.GetRecordingList(0));
        studyMarkers = IdsOf(dialog.GetStudyList(0));
        for (INT_PTR i = 0; i < dialog.GetStudyList(0).GetSize(); ++i)
            studyMarkerUse.push_back(dialog.GetStudyList(0).GetAt(i).useCount);
        // Position 1 is marker D, since the recording's list holds the ids 2 and 4.
        markerDText = dialog.GetRecordingList(0).GetAt(1).text;
        recordingScores = IdsOf(dialog.GetRecordingList(1));
        recordingTasks = IdsOf(dialog.GetRecordingList(2));
        studyTasks = IdsOf(dialog.GetStudyList(2));
        return kReconcileIdCancel;
    });
    CReconcileResults results;
    EXPECT_FALSE(source->ReconcileSessionDefinitions(target, results, recording, 0, 1, true));
    EXPECT_EQ(CReconcileDlg::GetModalCount(), 1);
    // Both names are filled in even though the dialog was cancelled.
    EXPECT_EQ(results.GetRecordingName(), CString(u"Session 1"));
    EXPECT_EQ(results.GetStudyName(), CString(u"Checkout"));

    EXPECT_EQ(recordingMarkers, (std::vector<LONG>{2, 4}));
    EXPECT_EQ(markerDText, CString(u"Confused"));
    // Used types come first, then defined ones, then the free ones from 3 to 26 and finally 0,
    // which makes 27 entries.
    std::vector<LONG> expected{1, 2};
    for (LONG type = 3; type <= 26; ++type)
        expected.push_back(type);
    expected.push_back(0);
    EXPECT_EQ(studyMarkers, expected) << "A (used), B (defined), C to Z and 0 free";
    ASSERT_GE(studyMarkerUse.size(), 3u);
    // The counts come from the target's own recordings: one event uses A, none uses B.
    EXPECT_EQ(studyMarkerUse[0], 1);
    EXPECT_EQ(studyMarkerUse[1], 0);
    // The event scored -1 adds no entry.
    EXPECT_EQ(recordingScores, (std::vector<LONG>{2, 5}));
    EXPECT_EQ(recordingTasks, (std::vector<LONG>{3}));
    EXPECT_EQ(studyTasks, (std::vector<LONG>{20, 5})) << "definition order";

    // Cancel changes nothing.
    EXPECT_FALSE(recording->IsModified());
    EXPECT_EQ(markerD->value, 4);
    EXPECT_EQ(markerD->score, 5);
    EXPECT_EQ(taskThree->value, 3);
    EXPECT_EQ(target->GetStudyConfig().m_tasks.GetCount(), 2);
    // Only the return value matters. Lookup needs a marker to write to, and the temporary lives
    // until the end of the statement.
    EXPECT_FALSE(target->GetStudyConfig().m_markers.Lookup(4, *std::make_unique<_MARKER>()));
}

TEST_F(StudyReconcileTest, ATaskAddedAsNewTakesTheNextIdAndTheRecordingIsRewrittenInTheTargetsTerms)
{
    // One answer to start with, so that an empty list at the end shows it was dropped.
    std::vector<CBaseConfigItemAnswer> answers(1);
    answers[0].m_editAnswer = u"kept?";
    recording->SetSurveyAnswers(answers);
    CReconcileDlg::SetModalScript(MatchEverything);
    CReconcileResults results;
    ASSERT_TRUE(source->ReconcileSessionDefinitions(target, results, recording, 0, 1, true));

    const CStudyConfig& config = target->GetStudyConfig();
    ASSERT_EQ(config.m_tasks.GetCount(), 3);
    // The new task stands behind the two existing ones, at position 2.
    const CTaskConfig& added = config.m_tasks.GetAt(2);
    // One above the highest id in use, 20, although the task defined last has id 5.
    EXPECT_EQ(added.m_nTaskID, 21);
    CString name;
    ASSERT_TRUE(config.GetTaskName(21, name));
    EXPECT_EQ(name, CString(u"Find the form"));
    EXPECT_EQ(taskThree->value, 21);
    EXPECT_EQ(taskThreeAgain->value, 21);
    EXPECT_EQ(taskThreeAgain->score, -1) << "no score stays none";
    // The caller's results must carry the id that was assigned, not just the wish to add a task.
    EXPECT_EQ(results.GetTaskDefs().GetMapping(3), 21);

    EXPECT_EQ(markerB->value, 2);
    // The score moves from 2 to 1 while the type stays the same, so the two mappings work
    // independently.
    EXPECT_EQ(markerB->score, 1);
    EXPECT_EQ(markerD->value, 4);
    EXPECT_EQ(markerD->score, 4);
    EXPECT_EQ(unscored->score, -1) << "markers scored -1 keep it";
    // D defined the free type D with its text and colour, after A and B.
    _MARKER defined;
    ASSERT_TRUE(config.m_markers.Lookup(4, defined));
    EXPECT_EQ(defined.Definition, CString(u"Confused"));
    EXPECT_EQ(defined.ColorRef, static_cast<COLORREF>(0x00FF00));
    // A and B hold the positions 0 and 1.
    EXPECT_EQ(defined.ListCtrlPosition, 2);
    // Neither study has a survey: the recording carries no answers now.
    EXPECT_TRUE(recording->GetSurveyAnswers().empty());
    EXPECT_TRUE(target->IsModified());
    EXPECT_TRUE(recording->IsModified()) << "its next save writes the renumbered events";
}

// The marker text here differs from the source's in case and the colour is the default one, yet
// both still match. Neither difference may bring up the dialog.
TEST_F(StudyReconcileTest, CompleteResultsApplyWithoutTheDialog)
{
    // The target now defines everything the recording uses, the same way.
    Define(target->GetStudyConfig(), 4, u"confused");
    DefineTask(target->GetStudyConfig(), 3, u"Find the form", u"Open the contact form");
    // Without the sixth name, score 5 would have no counterpart and the dialog would be needed.
    Scale(target->GetStudyConfig().m_markerScores, {u"Low", u"Mid", u"High", u"Top", u"Max", u"Off"}, false);
    // If the dialog did open, this script would cancel it and the call would return false.
    CReconcileDlg::SetModalScript([](CReconcileDlg&) { return kReconcileIdCancel; });
    CReconcileResults results;
    EXPECT_TRUE(source->ReconcileSessionDefinitions(target, results, recording, 0, 1, true));
    EXPECT_EQ(CReconcileDlg::GetModalCount(), 0);
    EXPECT_EQ(taskThree->value, 3);
    EXPECT_EQ(markerD->score, 5);
    EXPECT_EQ(target->GetStudyConfig().m_tasks.GetCount(), 3) << "nothing added";
}

TEST_F(StudyReconcileTest, AMarkersOnlyImportDecidesWithoutDialogAndChangesNothing)
{
    // The script would accept, so only the modal count shows that no dialog opened.
    CReconcileDlg::SetModalScript([](CReconcileDlg&) { return kReconcileIdOk; });
    CReconcileResults results;
    // Must be set before the call, which reads the mode from the results passed in.
    results.SetMarkersOnly();
    source->ReconcileSessionDefinitions(target, results, recording, 0, 1, false);
    EXPECT_EQ(CReconcileDlg::GetModalCount(), 0);
    EXPECT_FALSE(results.IsMarkerDefsMatched()) << "D has no match of its own";
    // The pairs found are kept in the results even when the matching as a whole is incomplete.
    EXPECT_EQ(results.GetMarkerDefs().GetMapping(2), 2) << "B matched B";
    EXPECT_EQ(markerD->value, 4);
    EXPECT_EQ(taskThree->value, 3);
    EXPECT_EQ(target->GetStudyConfig().m_markers.GetCount(), 2);
}

// Has the external xmllint tool check the saved definition, so the test depends on that program
// being installed.
TEST_F(StudyReconcileTest, TheTargetsDefinitionSavedAsAFileNamesTheAddedTask)
{
    CReconcileDlg::SetModalScript(MatchEverything);
    CReconcileResults results;
    ASSERT_TRUE(source->ReconcileSessionDefinitions(target, results, recording, 0, 1, true));

    QVXXmlString document;
    ASSERT_TRUE(target->WriteConfigXml(document));
    const QString path = QDir(tavex::testing::Home()).filePath("StudyConfig.xml");
    {
        // The block ends before xmllint starts, so the file is complete by then. The archive is
        // closed first because it flushes its buffer into the file.
        CFile file;
        ASSERT_TRUE(file.Open(CString(path), CFile::modeCreate | CFile::modeWrite));
        CArchive archive(&file, CArchive::store);
        archive << document;
        archive.Close();
        file.Close();
    }
    // The arguments go to the program as a list without a shell, so the quotes in the XPath
    // expressions below arrive unchanged. The wait returns false if the program cannot start or
    // takes longer than ten seconds.
    QProcess lint;
    lint.start("xmllint", {"--noout", path});
    ASSERT_TRUE(lint.waitForFinished(10000));
    EXPECT_EQ(lint.exitCode(), 0) << lint.readAllStandardError().toStdString();
    QProcess count;
    // The count must be exactly 1: 0 would mean the added task was not saved, 2 that it was
    // written twice. Trimming removes the line end that xmllint prints.
    count.start("xmllint", {"--xpath", "count(//Item[TaskID='21'])", path});
    ASSERT_TRUE(count.waitForFinished(10000));
    EXPECT_EQ(QString::fromUtf8(count.readAllStandardOutput()).trimmed(), QString("1"));
    QProcess named;
    named.start("xmllint", {"--xpath", "string(//Item[TaskID='21']/Name)", path});
    ASSERT_TRUE(named.waitForFinished(10000));
    EXPECT_EQ(QString::fromUtf8(named.readAllStandardOutput()).trimmed(), QString("Find the form"));
}
