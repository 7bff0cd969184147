/*
 * Builds a large synthetic study from fixed random seeds, so repeated runs with one standard
 * library get the same events and answers. Generate makes a few event lists, which the constructor
 * deals out to the recordings in rotation, and MakeInfo wraps each task and survey question in an
 * object that TasksOf later hands out by tool kind. Every value comes from a sequence of random
 * draws, so a draw that is added or moved changes all that follow it from the same engine.
 */
#include <analysis/AnalysisViews.h>
#include <analysis/testing/GeneratedStudy.h>

#include <analysis/CTavexAnalysisToolBase.h>

#include <algorithm>
#include <random>

namespace tavex::analysis::testing {

namespace {

constexpr int kMouseEvents = 50000;
constexpr int kKeyEvents = 20000;
constexpr int kWindowEvents = 15000;
constexpr int kWebEvents = 10000;
// The five counts sum to 99,980, and the 20 tasks of a recording bring it to 100,000, so a change
// to one count or to kGeneratedTasks has to be balanced by another to keep the total.
constexpr int kMarkers = 4980;
constexpr int kDistinctLists = 5;

struct EventLists {
    Records<MouseRecord> mouse = MakeRecords<MouseRecord>();
    Records<KeyRecord> keys = MakeRecords<KeyRecord>();
    Records<WindowRecord> windows = MakeRecords<WindowRecord>();
    Records<WebRecord> web = MakeRecords<WebRecord>();
    Records<MarkerRecord> markers = MakeRecords<MarkerRecord>();
};

// Draws all the times first and sorts them afterwards, so a list is in time order although the
// draws are not. The callers' loops evaluate this once, before any field of a record is drawn.
// Equal times can occur.
std::vector<LONGLONG> SortedTimes(std::mt19937& random, int count)
{
    std::uniform_real_distribution<double> when(0.0, kGeneratedLength);
    std::vector<LONGLONG> times;
    times.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        times.push_back(Seconds(when(random)));
    std::sort(times.begin(), times.end());
    return times;
}

EventLists Generate(unsigned seed)
{
    std::mt19937 random(seed);
    EventLists lists;
    std::uniform_int_distribution<int> coordinate(0, 1919);
    std::uniform_int_distribution<int> percent(0, 99);
    std::uniform_int_distribution<int> app(1, 4);
    for (LONGLONG time : SortedTimes(random, kMouseEvents)) {
        MouseRecord record;
        record.time = time;
        const int roll = percent(random);
        // The ranges of the roll give the shares: 0 to 89 is 90 %, 90 to 94 is 5 %, 95 to 97 is 3
        // % and 98 to 99 is 2 %. A roll of 96, for example, gives 0x80.
        record.buttons = roll < 90 ? 0x2000 : roll < 95 ? 0x1 : roll < 98 ? 0x80 : 0x2;
        record.x = coordinate(random);
        record.y = coordinate(random) / 2;
        record.appTag = app(random);
        lists.mouse->push_back(record);
    }
    for (LONGLONG time : SortedTimes(random, kKeyEvents))
        lists.keys->push_back({time, app(random)});
    const char16_t* titles[] = {u"Report - Editor", u"Inbox - Mail", u"Shop - Browser", u"Settings"};
    for (LONGLONG time : SortedTimes(random, kWindowEvents)) {
        WindowRecord record;
        record.time = time;
        record.eventID = percent(random) < 70 ? 0x8005 : 0x000B;
        record.appTag = app(random);
        // Tags run from 1 to 4 and the array from 0 to 3, so the range of app and the number of
        // titles must change together.
        record.text1 = titles[record.appTag - 1];
        record.hwnd = static_cast<DWORD>(100 * record.appTag);
        lists.windows->push_back(record);
    }
    const char16_t* pages[] = {u"http://shop.example/", u"http://news.example/", u"http://mail.example/inbox",
                               u"javascript:void(0)"};
    for (LONGLONG time : SortedTimes(random, kWebEvents)) {
        WebRecord record;
        record.time = time;
        record.flags = percent(random) < 80 ? 0x01 : 0x80;
        record.url = pages[percent(random) % 4];
        record.title = u"Page";
        record.hwnd = 300;
        lists.web->push_back(record);
    }
    std::uniform_int_distribution<int> type(0, 26);
    std::uniform_int_distribution<int> score(-1, 5);
    for (LONGLONG time : SortedTimes(random, kMarkers))
        lists.markers->push_back({time, type(random), score(random), percent(random) < 50 ? u"Ann" : u"Bob"});
    return lists;
}

CComPtr<ITavexTaskInfo> MakeInfo(int recording, REFGUID uuid, int taskID, int groupID, int definitionID)
{
    auto* task = new CTavexTaskInfo;
    task->Init(recording, uuid);
    task->SetTaskID(taskID);
    task->SetGroupID(groupID);
    task->SetTaskDefinitionID(definitionID);
    CComPtr<ITavexTaskInfo> held;
    held.Attach(task);
    return held;
}

} // namespace

CGeneratedStudy::CGeneratedStudy(int recordings)
{
    for (int t = 0; t < kGeneratedTasks; ++t)
        study.taskDefinitions[static_cast<UINT>(t)] = {CString(QStringLiteral("Task %1").arg(t + 1)), CString()};
    study.appNames = {u"Editor", u"Mail", u"Browser", u"Settings"};
    study.SetSurvey(1, kGeneratedQuestions, 0x1000001, 5);

    std::vector<EventLists> lists;
    for (int i = 0; i < kDistinctLists; ++i)
        lists.push_back(Generate(1234u + static_cast<unsigned>(i)));
    auto tasks = MakeRecords<TaskRecord>();
    // A slot is 3600 / 20 = 180 s, so each 150 s task leaves a gap of 30 s before the next one.
    // The last task runs from 3420 to 3570 s and stays inside the recording.
    const double slot = kGeneratedLength / kGeneratedTasks;
    for (int t = 0; t < kGeneratedTasks; ++t)
        tasks->push_back({t, t % 4, {{Seconds(t * slot), Seconds(t * slot + 150)}}, u"Task", u""});
    // The answers have an engine of their own, drawn recording by recording. They don't depend on
    // the event lists, and the first recordings of a small study answer just as those of a larger
    // one do.
    std::mt19937 random(99);
    std::uniform_int_distribution<int> choice(0, 4);
    int nextTaskID = 0;
    for (int r = 0; r < recordings; ++r) {
        auto session = study.AddSession(CString(QStringLiteral("Participant %1").arg(r + 1)));
        const EventLists& shared = lists[static_cast<std::size_t>(r % kDistinctLists)];
        session->length = Seconds(kGeneratedLength);
        session->mouse = shared.mouse;
        session->keys = shared.keys;
        session->windows = shared.windows;
        session->web = shared.web;
        session->markers = shared.markers;
        session->tasks = tasks;
        session->appTags[QStringLiteral("Editor")] = {1};
        session->appTags[QStringLiteral("Mail")] = {2};
        session->survey = std::make_shared<std::vector<SurveyAnswer>>();
        for (int q = 0; q < kGeneratedQuestions; ++q)
            session->survey->push_back({0x1000001, 5, {static_cast<double>(choice(random))}});

        for (int t = 0; t < kGeneratedTasks; ++t) {
            // One counter numbers tasks and questions alike, 30 ids per recording: recording 1 has
            // tasks 30 to 49 and questions 50 to 59. Group and definition ids depend on the task
            // alone, so the same task of all recordings falls into one group.
            taskInfos.push_back(MakeInfo(r, session->uuid, nextTaskID++, 1000 + t, t));
            auto* info = static_cast<CTavexTaskInfo*>(taskInfos.back().p);
            // These times must equal those of the shared TaskRecord list above, or the task
            // objects and the recording's own tasks would disagree.
            info->AddSegment(Seconds(t * slot), Seconds(t * slot + 150));
        }
        for (int q = 0; q < kGeneratedQuestions; ++q)
            questionInfos.push_back(MakeInfo(r, session->uuid, nextTaskID++, 2000 + q, q));
    }
}

const std::vector<CComPtr<ITavexTaskInfo>>& CGeneratedStudy::TasksOf(int kind) const
{
    return IsSurveyTool(kind) ? questionInfos : taskInfos;
}

bool IsSurveyTool(int kind)
{
    return kind == kToolSus || kind == kToolAnswerFrequency || kind == kToolAverageScores;
}

// The pages, titles and application names in these options refer to those written by Generate and
// the constructor, and the question lists count up to kGeneratedQuestions. A change there has to
// be carried over here, or a tool would look for something the study does not contain.
CBlob GeneratedStudyOptions(int kind)
{
    switch (kind) {
    case kToolMaxTimeBetweenInputs:
        return CBlob().Dword(0x10001).Dword(4).Dword(0).Dword(0).Dword(0x1A).Texts({}).Texts({}).Text(u"");
    case kToolAnswerFrequency:
        return CBlob().Dword(0x10000).Dword(1).Texts({u"Question 1", u"Question 2", u"Question 3", u"Question 4",
                                                      u"Question 5", u"Question 6", u"Question 7", u"Question 8",
                                                      u"Question 9", u"Question 10"});
    case kToolAverageScores:
        return CBlob().Dword(0x10000).Dword(2).Texts({u"Question 1", u"Question 2", u"Question 3", u"Question 4",
                                                      u"Question 5", u"Question 6", u"Question 7", u"Question 8",
                                                      u"Question 9", u"Question 10"});
    case kToolWebPageTime:
        return CBlob()
            .Dword(0x10001)
            .Dword(1)
            .Dword(0)
            .Dword(0)
            .Dword(10)
            .Texts({})
            .Texts({u"http://shop.example/"})
            .Text(u"");
    case kToolWebPageChanges:
        return CBlob().Dword(0x10000).Dword(3).Text(u"shop");
    case kToolApplicationTime:
        return CBlob()
            .Dword(0x10001)
            .Dword(3)
            .Dword(0)
            .Dword(0)
            .Dword(10)
            .Texts({u"Editor", u"Mail"})
            .Texts({})
            .Text(u"");
    case kToolWindowTime:
        return CBlob().Dword(0x10001).Dword(2).Dword(0).Dword(0).Dword(10).Texts({}).Texts({}).Text(u"report");
    default:
        return CBlob();
    }
}

} // namespace tavex::analysis::testing
