// Every tool's full result on the benchmark's study, cut to five recordings,
// against a plain walk kept here: each task on its own, over the recording's
// records from the first, so a faster walk can never change a task value, a
// statistic or a label. The last test feeds the plain walk one event less in
// one task and expects the comparison to see it.
#include "AnalysisTestSupport.h"

#include <analysis/CTavexAnalysisResult.h>
#include <analysis/testing/GeneratedStudy.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <sstream>
#include <string>

using namespace tavex::analysis::testing;

namespace {

// Computes the value of each task a second time, in the simplest way that gives the right number,
// and lists where a tool's result disagrees. ReferenceValues picks the session of a task and
// passes its record lists to ReferenceValue, which counts directly or, for the time tools, lets a
// TimeWalk ask a step function for one event after another. ResultOf puts these values into a
// CTavexAnalysisResult, so the expected statistics are that class's own arithmetic on independent
// values. Differences then compares tasks, statistics and labels in this order, which the last
// test relies on.
constexpr int kRecordings = 5;
// Stands for "no event left" when two lists are merged by time. As the largest value it loses
// against a real event, and two of them being equal tells that both lists have ended.
constexpr LONGLONG kNoTime = std::numeric_limits<LONGLONG>::max();
constexpr int kFocus = 0x8005;
// A mouse record is an input for the pause and application walks if it has one of these bits. The
// movement bit 0x2000 is not among them, so mere moves are passed over.
constexpr DWORD kClickBits = 0x731F0F;

// The records of one recording that a task's walk reads.
struct TaskRecords {
    // The pointers are borrowed, from the session or from a shortened copy in ReferenceValues. A
    // list that the chosen tool reads must not be null: the plain loops do not check, only Cursor
    // does.
    const std::vector<MouseRecord>* mouse;
    const std::vector<KeyRecord>* keys;
    const std::vector<WindowRecord>* windows;
    const std::vector<WebRecord>* web;
    const std::vector<MarkerRecord>* markers;
    const std::vector<TaskRecord>* tasks;
    const std::vector<SurveyAnswer>* survey;
};

struct Segment {
    // Times are ticks of which 10,000,000 make a second.
    LONGLONG start;
    LONGLONG end;
};

std::vector<Segment> SegmentsOf(ITavexTaskInfo* task)
{
    std::vector<Segment> segments;
    int count = 0;
    task->GetSegmentCount(&count);
    for (int i = 0; i < count; ++i) {
        CComVariant start;
        CComVariant end;
        // The variants are read as 64-bit integers without a look at their type, so the task has
        // to answer with times of that kind.
        task->GetSegmentTimes(i, &start, &end);
        segments.push_back({start.llVal, end.llVal});
    }
    return segments;
}

bool Inside(const std::vector<Segment>& segments, LONGLONG time)
{
    // Both ends belong to the segment, and an event in two overlapping segments is still one event
    // to the caller.
    return std::any_of(segments.begin(), segments.end(),
                       [&](const Segment& s) { return s.start <= time && time <= s.end; });
}

bool MatchesReport(const WindowRecord& record)
{
    CComBSTR pattern(u"report");
    // One matching text of the three is enough. Pattern and flags must say the same as the options
    // RunTool sets for window time, or the two sides count different windows.
    return MatchEventText(record.text1, pattern, 0x1C) || MatchEventText(record.text2, pattern, 0x1C) ||
           MatchEventText(record.text3, pattern, 0x1C);
}

bool IsEditorOrMail(int tag)
{
    return tag == 1 || tag == 2;
}

// A cursor over one list; going back one event is a step back.
template <class Record> struct Cursor {
    const std::vector<Record>* records = nullptr;
    std::size_t next = 0;
    // At the end it returns null and leaves next where it is. Back may therefore follow only a
    // call that gave a record: with three records read, next is 3, a fourth call gives null, and
    // Back would then hand out the third again.
    const Record* Next() { return records && next < records->size() ? &(*records)[next++] : nullptr; }
    void Back() { --next; }
};

// What one event means to TimeWalk. Start and stop may both be set; the stop is then carried out
// first, so one event can end an interval and begin the next. With startAtEvent false the interval
// begins at the current segment's start, not at the event.
struct Step {
    bool start = false;
    bool stop = false;
    bool end = false;
    bool startAtEvent = false;
    LONGLONG eventTime = 0;
};

// The time walk over the segments: where the events say a counted interval
// starts and stops, and what is counted of it.
struct TimeWalk {
    // Must be in time order without overlaps: the walk moves through them once and takes the end
    // of the last one as the end of all.
    std::vector<Segment> segments;
    // Called with true the first time and false afterwards. Once its events are used up it has to
    // answer end on each further call, because such an answer is what moves the walk past the
    // remaining segments.
    std::function<Step(bool first)> step;
    // Switches to pauses: counting is open from the first segment's start, before any input, and
    // the result is the longest piece instead of the sum.
    bool inputs = false;

    double Run()
    {
        const std::size_t n = segments.size();
        std::size_t i = 0;
        bool open = inputs;
        LONGLONG s = 0;
        LONGLONG total = 0;
        LONGLONG maximum = 0;
        bool first = true;
        while (i < n) {
            // Time between two segments does not count, so an interval still open from the
            // previous one goes on from this start.
            if (open && segments[i].start > s)
                s = segments[i].start;
            const Step st = step(first);
            first = false;
            if (st.stop) {
                // One interval may span several segments and is cut into a piece for each. With
                // segments 0 to 10 and 20 to 30, an interval open since 5 and a stop at 25, the
                // pieces are 5 to 10 and 20 to 25: the total grows by 10, while the longest piece
                // is 5, as no pause reaches across the gap.
                while (open && i < n) {
                    if (segments[i].start > s)
                        s = segments[i].start;
                    const LONGLONG pieceEnd = st.eventTime > segments[i].end ? segments[i].end : st.eventTime;
                    if (pieceEnd > s) {
                        maximum = std::max(maximum, pieceEnd - s);
                        total += pieceEnd - s;
                    }
                    if (st.eventTime > segments[i].end)
                        ++i;
                    else
                        open = false;
                }
                // The loop also ends when the segments run out, with open still set.
                open = false;
                s = 0;
            }
            if (st.start && !open) {
                open = true;
                // The stop above may have used up the last segment, so the index is checked before
                // the segment's start is read. A start while already open is ignored and the
                // earlier begin stays.
                s = st.startAtEvent || i >= n ? st.eventTime : segments[i].start;
            }
            const bool close = st.end || st.eventTime > segments[n - 1].end;
            if (close) {
                // The rest of an open segment goes into the total but not into the maximum. The
                // time after the last input of a segment thus counts as a pause only if a later
                // input closes it through the stop branch.
                if (open && i < n && segments[i].end > s)
                    total += segments[i].end - s;
                ++i;
            }
        }
        return static_cast<double>(inputs ? maximum : total) / 10000000.0;
    }
};

// The next focus change; null past the last.
const WindowRecord* NextFocus(Cursor<WindowRecord>& windows)
{
    // Other window events share the list. The record read last is the focus change returned, so a
    // single Back gives it again.
    const WindowRecord* focus = windows.Next();
    while (focus && focus->eventID != kFocus)
        focus = windows.Next();
    return focus;
}

double WindowTime(const TaskRecords& r, const std::vector<Segment>& segments)
{
    Cursor<WindowRecord> windows{r.windows};
    // Nothing is open at first, so time before the first focus change does not count. If a
    // matching window gets the focus at 5 and another one at 12, 7 are counted; a second matching
    // window in between changes nothing, as the interval is already open.
    TimeWalk walk{segments, [&](bool) {
                      Step st;
                      const WindowRecord* focus = NextFocus(windows);
                      if (!focus) {
                          st.end = true;
                          return st;
                      }
                      st.eventTime = focus->time;
                      if (MatchesReport(*focus))
                          st.start = st.startAtEvent = true;
                      else
                          st.stop = true;
                      return st;
                  }};
    return walk.Run();
}

double ApplicationTime(const TaskRecords& r, const std::vector<Segment>& segments)
{
    Cursor<WindowRecord> windows{r.windows};
    TimeWalk walk{segments, [&](bool first) {
                      Step st;
                      const WindowRecord* focus = NextFocus(windows);
                      if (!focus) {
                          st.end = true;
                      } else {
                          st.eventTime = focus->time;
                          if (IsEditorOrMail(focus->appTag))
                              st.start = st.startAtEvent = true;
                          else
                              st.stop = true;
                      }
                      // The rest looks for the application in use before the first focus change
                      // and is needed for the first step alone.
                      if (!first)
                          return st;
                      // Before the first focus change: the application of the first input.
                      LONGLONG keyTime = kNoTime;
                      int keyTag = -1;
                      if (!r.keys->empty()) {
                          keyTime = r.keys->front().time;
                          keyTag = r.keys->front().appTag;
                      }
                      LONGLONG clickTime = kNoTime;
                      int clickTag = -1;
                      for (const MouseRecord& mouse : *r.mouse) {
                          if (static_cast<DWORD>(mouse.buttons) & kClickBits) {
                              clickTime = mouse.time;
                              clickTag = mouse.appTag;
                              break;
                          }
                      }
                      if (keyTag < 0 && clickTag < 0)
                          return st;
                      // At equal times the key decides.
                      const bool click = clickTime < keyTime;
                      const LONGLONG when = click ? clickTime : keyTime;
                      // Reached when the first input is no later than the first focus change, or
                      // there is none. The input shows that its application was already in front,
                      // so counting begins at the segment's start. Without any focus change the
                      // end flag stays set too, and this segment and, in the steps that follow,
                      // the later ones are counted whole.
                      if ((when <= st.eventTime || st.eventTime == 0) && IsEditorOrMail(click ? clickTag : keyTag)) {
                          st.start = true;
                          st.startAtEvent = false;
                          st.eventTime = when;
                          // This step now speaks for the input, so the focus change has to be
                          // given again in the next one.
                          if (focus)
                              windows.Back();
                      }
                      return st;
                  }};
    return walk.Run();
}

double LongestPause(const TaskRecords& r, const std::vector<Segment>& segments)
{
    Cursor<MouseRecord> mouse{r.mouse};
    Cursor<KeyRecord> keys{r.keys};
    // The walk runs in its pause mode. Take a segment from 0 to 20 with inputs at 3, 10 and 12:
    // the pauses are 3, 7 and 2, and the result is 7. With a further input at 25, the time from 12
    // to 20 is closed as well and the result is 8.
    TimeWalk walk{segments,
                  [&](bool) {
                      Step st;
                      LONGLONG mouseTime = kNoTime;
                      while (const MouseRecord* event = mouse.Next()) {
                          if (static_cast<DWORD>(event->buttons) & kClickBits) {
                              mouseTime = event->time;
                              break;
                          }
                      }
                      LONGLONG keyTime = kNoTime;
                      if (const KeyRecord* event = keys.Next())
                          keyTime = event->time;
                      // With nothing left in either list both times are kNoTime, which ends the
                      // walk.
                      if (mouseTime == keyTime) {
                          st.end = true;
                          return st;
                      }
                      // Each input ends one pause and begins the next at the same moment.
                      st.start = st.stop = st.startAtEvent = true;
                      // Both lists were read ahead by one input. The earlier one is used and the
                      // later one put back, provided it exists.
                      if (mouseTime < keyTime) {
                          st.eventTime = mouseTime;
                          if (keyTime != kNoTime)
                              keys.Back();
                      } else {
                          st.eventTime = keyTime;
                          if (mouseTime != kNoTime)
                              mouse.Back();
                      }
                      return st;
                  },
                  true};
    return walk.Run();
}

double WebPageTime(const TaskRecords& r, const std::vector<Segment>& segments)
{
    Cursor<WebRecord> web{r.web};
    Cursor<WindowRecord> windows{r.windows};
    // Window handles whose latest page is the counted one, kept whether or not such a window has
    // the focus.
    std::vector<DWORD> browsers;
    // The three handles of the latest focus change; all zero until there is one.
    DWORD recorded[3] = {0, 0, 0};
    auto isRecorded = [&](DWORD handle) {
        if (handle == recorded[0] || handle == recorded[1] || handle == recorded[2])
            return true;
        // With the first two handles zero and the third set, the focus change does not tell which
        // window it was, and any handle is accepted.
        return recorded[0] == 0 && recorded[1] == 0 && recorded[2] != 0;
    };
    TimeWalk walk{segments, [&](bool) {
                      Step st;
                      const WebRecord* page = nullptr;
                      for (;;) {
                          // The first web record is taken whatever its flags, later ones only with
                          // a flag of 0x81. Asking the cursor, rather than a variable of its own,
                          // keeps this right when Back has returned the first record.
                          const bool first = web.next == 0;
                          const WebRecord* event = web.Next();
                          if (!event)
                              break;
                          if (!first && !(event->flags & 0x81))
                              continue;
                          page = event;
                          break;
                      }
                      const WindowRecord* focus = NextFocus(windows);
                      const LONGLONG webTime = page ? page->time : kNoTime;
                      const LONGLONG focusTime = focus ? focus->time : kNoTime;
                      if (webTime == focusTime) {
                          st.end = true;
                          return st;
                      }
                      if (focusTime < webTime) {
                          st.eventTime = focusTime;
                          if (page)
                              web.Back();
                          recorded[0] = focus->hwnd;
                          recorded[1] = focus->windowHwnd;
                          recorded[2] = focus->relatedHwnd;
                          const bool browser = std::any_of(std::begin(recorded), std::end(recorded), [&](DWORD h) {
                              return std::find(browsers.begin(), browsers.end(), h) != browsers.end();
                          });
                          // The window that now has the focus shows the counted page or it does
                          // not, so a focus change either starts or stops.
                          if (browser)
                              st.start = st.startAtEvent = true;
                          else
                              st.stop = true;
                          return st;
                      }
                      // From here the web event is the earlier one, so page is not null.
                      st.eventTime = webTime;
                      if (focus)
                          windows.Back();
                      auto listed = std::find(browsers.begin(), browsers.end(), page->hwnd);
                      if (page->url == CString(u"http://shop.example/")) {
                          if (isRecorded(page->hwnd)) {
                              st.start = true;
                              // Only the first record can arrive without these flags; its page is
                              // then counted from the segment's start instead of from the record's
                              // time.
                              st.startAtEvent = (page->flags & 0x81) != 0;
                          }
                          // Listed even without the focus, so that a later focus change to this
                          // window starts the count. Handle 0 is kept out because unused entries
                          // of recorded are 0 and would match it.
                          if (page->hwnd != 0 && listed == browsers.end())
                              browsers.push_back(page->hwnd);
                          return st;
                      }
                      // Such an address neither starts nor stops the count, and the window stays
                      // listed with the page it had.
                      if (page->url.Left(11) == CString(u"javascript:"))
                          return st;
                      if (isRecorded(page->hwnd))
                          st.stop = true;
                      // The iterator is still valid, as on this path nothing was added to the list
                      // since the search.
                      if (listed != browsers.end())
                          browsers.erase(listed);
                      return st;
                  }};
    return walk.Run();
}

// One task's value: one number, or the numbers of a vector result.
using Value = std::vector<double>;

double MouseMovement(const TaskRecords& r, const std::vector<Segment>& segments)
{
    double total = 0;
    // Not reset between segments: the way from the last point of one segment to the first point of
    // the next is part of the distance.
    bool hasPrevious = false;
    int px = 0;
    int py = 0;
    for (const MouseRecord& event : *r.mouse) {
        if (!Inside(segments, event.time) || !(event.buttons & 0x2000))
            continue;
        // The low 16 bits are a signed coordinate: 0xFFFF is -1, as it occurs on a screen left of
        // or above the main one.
        const int x = static_cast<std::int16_t>(event.x & 0xFFFF);
        const int y = static_cast<std::int16_t>(event.y & 0xFFFF);
        if (hasPrevious) {
            const double dx = x - px;
            const double dy = y - py;
            total += std::sqrt(dx * dx + dy * dy);
        }
        px = x;
        py = y;
        hasPrevious = true;
    }
    return total;
}

Value MarkerValue(int kind, const TaskRecords& r, const std::vector<Segment>& segments)
{
    double count = 0;
    double sum = 0;
    int scored = 0;
    // 27 positions for types 0 to 26, or 6 for "no score" and the scores 1 to 5. A type is used as
    // the index unchecked, so it has to lie in that range, whereas a score off the scale is
    // skipped.
    Value counts(kind == kToolMarkerTypeDistribution ? 27 : 6, 0.0);
    for (const MarkerRecord& marker : *r.markers) {
        if (!Inside(segments, marker.time))
            continue;
        count += 1;
        if (marker.score != -1) {
            sum += marker.score;
            ++scored;
        }
        if (kind == kToolMarkerTypeDistribution)
            counts[static_cast<std::size_t>(marker.type)] += 1;
        else if (marker.score == -1 || (marker.score >= 1 && marker.score <= 5))
            counts[static_cast<std::size_t>(marker.score == -1 ? 0 : marker.score)] += 1;
    }
    if (kind == kToolMarkerCount)
        return {count};
    // Without a scored marker the average is missing, not 0.
    if (kind == kToolMarkerScores)
        return {scored ? sum / scored : kMissing};
    return counts;
}

double UsabilityScore(const TaskRecords& r)
{
    double sum = 0;
    for (std::size_t i = 0; i < r.survey->size(); ++i) {
        // Answers are stored from 0, the scale begins at 1. Questions at index 0, 2 and so on gain
        // from agreement, the others from disagreement. If all ten answers are stored as 2, each
        // is a 3 and gives 2 points; the sum 20 times 2.5 is 50.
        const double answer = (*r.survey)[i].answers.front() + 1;
        sum += i % 2 == 0 ? answer - 1 : 5 - answer;
    }
    return sum * 2.5;
}

Value ReferenceValue(int kind, ITavexTaskInfo* task, const TaskRecords& r)
{
    const std::vector<Segment> segments = SegmentsOf(task);
    // For task scores this is the ID of the task record to find; for the survey tools it is the
    // index of the question.
    int definition = 0;
    task->GetTaskDefinitionID(&definition);
    switch (kind) {
    case kToolTimeOnTask: {
        // Summed as whole ticks and divided once at the end, so that no rounding builds up and the
        // exact comparison later holds.
        LONGLONG total = 0;
        for (const Segment& segment : segments)
            total += segment.end - segment.start;
        return {static_cast<double>(total) / 10000000.0};
    }
    case kToolTaskScores: {
        for (const TaskRecord& record : *r.tasks) {
            if (record.id == definition)
                return {record.score == -1 ? kMissing : static_cast<double>(record.score)};
        }
        return {kMissing};
    }
    case kToolMarkerCount:
    case kToolMarkerScores:
    case kToolMarkerTypeDistribution:
    case kToolMarkerScoreDistribution:
        return MarkerValue(kind, r, segments);
    case kToolMouseMovement:
        return {MouseMovement(r, segments)};
    case kToolMouseClicks:
        return {static_cast<double>(std::count_if(r.mouse->begin(), r.mouse->end(), [&](const MouseRecord& event) {
            return Inside(segments, event.time) && (event.buttons & 0x1);
        }))};
    case kToolMaxTimeBetweenInputs:
        return {LongestPause(r, segments)};
    case kToolSus:
        return {UsabilityScore(r)};
    case kToolAnswerFrequency: {
        Value counts(5, 0.0);
        // The answers are choice numbers from 0, used as positions directly; five choices allow 0
        // to 4.
        for (double answer : (*r.survey)[static_cast<std::size_t>(definition)].answers)
            counts[static_cast<std::size_t>(answer)] += 1;
        return counts;
    }
    case kToolAverageScores:
        // From the stored base 0 to the scale from 1.
        return {(*r.survey)[static_cast<std::size_t>(definition)].answers.front() + 1};
    case kToolWebPageTime:
        return {WebPageTime(r, segments)};
    case kToolWebPageChanges:
        return {static_cast<double>(std::count_if(r.web->begin(), r.web->end(), [&](const WebRecord& page) {
            return (page.flags & 0x81) && Inside(segments, page.time) && page.url.qt().toLower().contains(u"shop");
        }))};
    case kToolApplicationTime:
        return {ApplicationTime(r, segments)};
    case kToolWindowTime:
        return {WindowTime(r, segments)};
    default:
        return {};
    }
}

// The task whose walk is fed one event less, and which one.
struct Omission {
    // -1 leaves nothing out, as long as no task has that ID.
    int taskID = -1;
    GUID stream{};
    std::size_t index = 0;
};

template <class Record> std::vector<Record> Without(const std::vector<Record>& records, std::size_t index)
{
    // Works on a copy because the other tasks read the same list in full. The index must lie
    // within it.
    std::vector<Record> copy = records;
    copy.erase(copy.begin() + static_cast<std::ptrdiff_t>(index));
    return copy;
}

std::map<int, Value> ReferenceValues(int kind, const CGeneratedStudy& data, const Omission& omission = {})
{
    std::map<int, Value> values;
    for (const auto& task : data.TasksOf(kind)) {
        int taskID = 0;
        task->GetTaskID(&taskID);
        GUID uuid{};
        task->GetRecordingUUID(&uuid);
        // The lookup is not const, hence the cast. The sessions of this study are fakes, so the
        // downcast holds, and the shared pointer keeps the lists alive while r points into them.
        const auto session =
            std::static_pointer_cast<CFakeSession>(const_cast<CFakeStudy&>(data.study).FindAnalysisSession(uuid));
        TaskRecords r{session->mouse.get(),   session->keys.get(),  session->windows.get(), session->web.get(),
                      session->markers.get(), session->tasks.get(), session->survey.get()};
        // Declared outside the branch so that a shortened list still exists when ReferenceValue
        // reads it through r. Key, task and survey lists have no such copy, so an omission naming
        // them would change nothing.
        std::vector<MouseRecord> mouse;
        std::vector<WindowRecord> windows;
        std::vector<WebRecord> web;
        std::vector<MarkerRecord> markers;
        if (taskID == omission.taskID) {
            if (omission.stream == GUID_MouseEventStream)
                r.mouse = &(mouse = Without(*r.mouse, omission.index));
            if (omission.stream == GUID_AAEventStream)
                r.windows = &(windows = Without(*r.windows, omission.index));
            if (omission.stream == GUID_BrowserEventStream)
                r.web = &(web = Without(*r.web, omission.index));
            if (omission.stream == GUID_MarkerEventStream)
                r.markers = &(markers = Without(*r.markers, omission.index));
        }
        values[taskID] = ReferenceValue(kind, task, r);
    }
    return values;
}

Value ValueOf(const VARIANT& value)
{
    if (value.vt == VT_R8)
        return {value.dblVal};
    if (value.vt == (VT_ARRAY | VT_R8))
        return ArrayOf(value);
    // Anything but a double or an array of doubles becomes an empty list; this is why comparisons
    // of statistics look at the variant type as well.
    return {};
}

std::string Show(const Value& value)
{
    std::ostringstream out;
    // Each number ends with a blank, which the messages in Differences count on when they append
    // "instead of".
    for (double number : value)
        out << number << ' ';
    return out.str();
}

bool IsVectorTool(int kind)
{
    return kind == kToolMarkerTypeDistribution || kind == kToolMarkerScoreDistribution || kind == kToolAnswerFrequency;
}

// The order of the members matters: callers unpack them by position as task, group and recording.
struct TaskIDs {
    int task = 0;
    int group = 0;
    int recording = 0;
};

TaskIDs IDsOf(ITavexTaskInfo* task)
{
    TaskIDs ids;
    task->GetTaskID(&ids.task);
    task->GetGroupID(&ids.group);
    task->GetRecordingID(&ids.recording);
    return ids;
}

// A result holding the plain walk's values, for the statistics.
CComPtr<CTavexAnalysisResult> ResultOf(int kind, const CGeneratedStudy& data, const std::map<int, Value>& values)
{
    CComPtr<CTavexAnalysisResult> result;
    // Attach takes over the new object's reference without adding another.
    result.Attach(new CTavexAnalysisResult);
    if (IsVectorTool(kind))
        result->SetResultType(ITavexAnalysisResult::Vector);
    for (const auto& task : data.TasksOf(kind)) {
        const auto [taskID, groupID, recordingID] = IDsOf(task);
        const Value& value = values.at(taskID);
        CComVariant variant;
        if (IsVectorTool(kind)) {
            // From here the variant owns the array and frees it at the end of each pass.
            variant.vt = VT_ARRAY | VT_R8;
            variant.parray = SafeArrayCreateVector(VT_R8, 0, static_cast<ULONG>(value.size()));
            for (LONG i = 0; i < static_cast<LONG>(value.size()); ++i) {
                double number = value[static_cast<std::size_t>(i)];
                SafeArrayPutElement(variant.parray, &i, &number);
            }
        } else {
            variant.vt = VT_R8;
            variant.dblVal = value.front();
        }
        result->AddTaskValue(taskID, groupID, recordingID, variant);
    }
    return result;
}

std::vector<CString> ExpectedLabels(int kind)
{
    std::vector<CString> labels;
    if (kind == kToolMarkerTypeDistribution) {
        labels.push_back(u" (generic)");
        // Type 1 is A and type 26 is Z; the generic type 0 comes before them.
        for (int type = 1; type <= 26; ++type)
            labels.push_back(CString(static_cast<WCHAR>(u'A' + type - 1)));
    } else if (kind == kToolMarkerScoreDistribution) {
        labels.push_back(u"");
        for (int score = 1; score <= 5; ++score)
            labels.push_back(CString(QStringLiteral("Level %1").arg(score)));
    } else if (kind == kToolAnswerFrequency) {
        for (int choice = 1; choice <= 5; ++choice)
            labels.push_back(CString(QStringLiteral("A%1").arg(choice)));
    }
    return labels;
}

// What the tool's result says differently from the plain walk; empty when
// every task value, every statistic of every group and recording, and the
// labels agree.
std::vector<std::string> Differences(int kind, const CGeneratedStudy& data, ITavexAnalysisResult* result,
                                     const std::map<int, Value>& reference)
{
    std::vector<std::string> differences;
    std::vector<int> groups;
    std::vector<int> recordings;
    for (const auto& task : data.TasksOf(kind)) {
        const auto [taskID, groupID, recordingID] = IDsOf(task);
        groups.push_back(groupID);
        recordings.push_back(recordingID);
        CComVariant value;
        // A task the result does not know gives an empty list and so turns up as a difference
        // instead of being passed over.
        const Value got = SUCCEEDED(result->GetTaskData(taskID, &value)) ? ValueOf(value) : Value();
        // The doubles must be equal to the last bit, so the plain walk has to round at the same
        // places as the tool.
        if (got != reference.at(taskID))
            differences.push_back("task " + std::to_string(taskID) + ": " + Show(got) + "instead of " +
                                  Show(reference.at(taskID)));
    }
    std::sort(groups.begin(), groups.end());
    // unique removes neighbours only, which is why the lists are sorted first.
    groups.erase(std::unique(groups.begin(), groups.end()), groups.end());
    std::sort(recordings.begin(), recordings.end());
    recordings.erase(std::unique(recordings.begin(), recordings.end()), recordings.end());

    const CComPtr<CTavexAnalysisResult> expected = ResultOf(kind, data, reference);
    // Goes through the numbers between the two constants, so a statistic added in between is
    // compared without a change here.
    for (int statistic = ITavexAnalysisResult::Mean; statistic <= ITavexAnalysisResult::ArrayValues; ++statistic) {
        auto compare = [&](const char* what, int id, const CComVariant& got, const CComVariant& want) {
            if (got.vt != want.vt || ValueOf(got) != ValueOf(want))
                differences.push_back(std::string(what) + " " + std::to_string(id) + " statistic " +
                                      std::to_string(statistic) + ": " + Show(ValueOf(got)) + "instead of " +
                                      Show(ValueOf(want)));
        };
        for (int group : groups) {
            CComVariant got;
            CComVariant want;
            result->GetGroupDataValue(group, statistic, &got);
            expected->GetGroupDataValue(group, statistic, &want);
            compare("group", group, got, want);
        }
        for (int recording : recordings) {
            CComVariant got;
            CComVariant want;
            result->GetRecordingDataValue(recording, statistic, &got);
            expected->GetRecordingDataValue(recording, statistic, &want);
            compare("recording", recording, got, want);
        }
    }

    std::vector<CString> labels = LabelsOf(result);
    std::vector<CString> wanted = ExpectedLabels(kind);
    // The label of markers without a score comes from the string table.
    if (kind == kToolMarkerScoreDistribution && !labels.empty() && !labels.front().IsEmpty())
        wanted.front() = labels.front();
    if (labels != wanted)
        differences.push_back("labels differ");
    return differences;
}

class ResultComparisonTest : public ::testing::TestWithParam<int>
{
protected:
    // Generating the study is left to the suite, not to each test, so the tests share it and must
    // leave its records as they are. Counters such as streamsHandedOut keep growing from one test
    // to the next.
    static void SetUpTestSuite() { data = new CGeneratedStudy(kRecordings); }
    static void TearDownTestSuite()
    {
        delete data;
        data = nullptr;
    }

    // The tool's result over every task of the study.
    static CComPtr<ITavexAnalysisResult> RunTool(int kind)
    {
        CToolRun run(kind, data->study);
        for (const auto& task : data->TasksOf(kind))
            run.Add(task);
        const CBlob options = GeneratedStudyOptions(kind);
        // An empty blob means that the tool runs with the options it starts with.
        if (!options.bytes.empty()) {
            EXPECT_TRUE(run.SetOptions(options));
        }
        CComPtr<ITavexAnalysisResult> result;
        EXPECT_EQ(run.Run(result), S_OK);
        return result;
    }

    static CGeneratedStudy* data;
};

CGeneratedStudy* ResultComparisonTest::data = nullptr;

TEST_P(ResultComparisonTest, ToolGivesThePlainWalksValuesStatisticsAndLabels)
{
    const int kind = GetParam();
    const CComPtr<ITavexAnalysisResult> result = RunTool(kind);
    ASSERT_TRUE(result);
    const auto differences = Differences(kind, *data, result, ReferenceValues(kind, *data));
    // The message is built only when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(differences.empty()) << differences.size() << " differences, the first: " << differences.front();
}

// The run reads each recording's events once for all its tasks, also when
// the tasks alternate between recordings (as groups of one task of every
// recording give them), and the values are the same.
TEST_P(ResultComparisonTest, TasksTakenInTurnsFromEachRecordingGiveTheSameValuesReadingEachRecordingOnce)
{
    const int kind = GetParam();
    const auto& tasks = data->TasksOf(kind);
    // Relies on the task list holding the recordings one after another with equally many tasks
    // each.
    const std::size_t perRecording = tasks.size() / kRecordings;
    CToolRun run(kind, data->study);
    for (std::size_t i = 0; i < perRecording; ++i) {
        // With three tasks per recording the order is 2, 5, 8, 11, 14, then 1, 4, 7 and so on: the
        // recording changes with each task, and within a recording the tasks run backwards.
        for (std::size_t r = 0; r < kRecordings; ++r)
            run.Add(tasks[r * perRecording + (perRecording - 1 - i)]);
    }
    const CBlob options = GeneratedStudyOptions(kind);
    if (!options.bytes.empty()) {
        EXPECT_TRUE(run.SetOptions(options));
    }
    // The counters add up over all runs on the shared study, so a run's reads are the difference
    // of two calls.
    const auto handedOut = [] {
        int streams = 0;
        for (const auto& session : data->study.sessions)
            streams += session->streamsHandedOut;
        return streams;
    };
    int before = handedOut();
    CComPtr<ITavexAnalysisResult> alternating;
    ASSERT_EQ(run.Run(alternating), S_OK);
    const int alternatingReads = handedOut() - before;
    before = handedOut();
    const CComPtr<ITavexAnalysisResult> inRows = RunTool(kind);
    ASSERT_TRUE(inRows);
    // The measure is relative: taking turns must not ask for more streams than the same tasks
    // listed recording by recording.
    EXPECT_EQ(alternatingReads, handedOut() - before);
    for (const auto& task : tasks) {
        int taskID = 0;
        task->GetTaskID(&taskID);
        CComVariant a;
        CComVariant b;
        ASSERT_EQ(alternating->GetTaskData(taskID, &a), S_OK);
        ASSERT_EQ(inRows->GetTaskData(taskID, &b), S_OK);
        EXPECT_EQ(ValueOf(a), ValueOf(b)) << "task " << taskID;
    }
}

// Range leaves its upper end out, so the tool kinds have to be the numbers from 0 to one below the
// count.
INSTANTIATE_TEST_SUITE_P(EveryTool, ResultComparisonTest, ::testing::Range(0, static_cast<int>(kAnalysisToolCount)));

// The third task of the second recording, and the first of its events in
// that list that the predicate picks.
template <class Record>
Omission OmitIn(const CGeneratedStudy& data, const GUID& stream, const std::vector<Record>& records,
                std::function<bool(const std::vector<Record>&, std::size_t)> picks)
{
    const auto& task = data.taskInfos[kGeneratedTasks + 2];
    const std::vector<Segment> segments = SegmentsOf(task);
    Omission omission;
    task->GetTaskID(&omission.taskID);
    omission.stream = stream;
    for (std::size_t i = 0; i < records.size(); ++i) {
        // The predicate gets the whole list and the position, so it can also judge an event by
        // those before it.
        if (Inside(segments, records[i].time) && picks(records, i)) {
            omission.index = i;
            return omission;
        }
    }
    // The test has failed by now; the omission returned still names index 0, so the caller can go
    // on.
    ADD_FAILURE() << "no event to leave out";
    return omission;
}

TEST_F(ResultComparisonTest, ComparisonSeesOneEventLessInOneTask)
{
    const CFakeSession& second = *data->study.sessions[1];
    const struct {
        int kind;
        Omission omission;
    } rows[] = {
        {kToolMarkerCount, OmitIn<MarkerRecord>(*data, GUID_MarkerEventStream, *second.markers,
                                                [](const auto&, std::size_t) { return true; })},
        {kToolMouseClicks,
         OmitIn<MouseRecord>(*data, GUID_MouseEventStream, *second.mouse,
                             [](const auto& records, std::size_t i) { return records[i].buttons & 1; })},
        {kToolWebPageChanges, OmitIn<WebRecord>(*data, GUID_BrowserEventStream, *second.web,
                                                [](const auto& records, std::size_t i) {
                                                    return (records[i].flags & 0x81) &&
                                                           records[i].url.qt().contains(u"shop");
                                                })},
        // A window left before the task ends: without it the counted time runs on.
        {kToolWindowTime, OmitIn<WindowRecord>(*data, GUID_AAEventStream, *second.windows,
                                               [](const auto& records, std::size_t i) {
                                                   // The event to drop must be a focus change away from
                                                   // a matching window, otherwise its loss might not
                                                   // change the value.
                                                   if (records[i].eventID != kFocus || MatchesReport(records[i]))
                                                       return false;
                                                   // Looks back for the previous focus change, which
                                                   // must be a match so that time was being counted.
                                                   // The decrement inside the condition keeps the
                                                   // unsigned index from wrapping, and for i = 0 the
                                                   // loop does not run.
                                                   for (std::size_t j = i; j-- > 0;) {
                                                       if (records[j].eventID == kFocus)
                                                           return MatchesReport(records[j]);
                                                   }
                                                   return false;
                                               })},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.kind);
        const CComPtr<ITavexAnalysisResult> result = RunTool(row.kind);
        ASSERT_TRUE(result);
        // The tool sees the full study; the event is missing in the reference alone.
        const auto differences = Differences(row.kind, *data, result, ReferenceValues(row.kind, *data, row.omission));
        ASSERT_FALSE(differences.empty());
        // Task differences are listed before statistics, and one task alone was altered, so the
        // first message must name it. The colon keeps task 1 from being found in a message about
        // task 12.
        EXPECT_NE(differences.front().find("task " + std::to_string(row.omission.taskID) + ":"), std::string::npos)
            << differences.front();
    }
}

} // namespace
