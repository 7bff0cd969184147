// The steps every metric takes to reach a task's events: the recording of
// the task, one of its event streams with a fresh enumerator, the task's
// segments, and the time of an event.
#pragma once

#include <interfaces/AnalysisInterfaces.h>

#include <platform/com/ComPtr.h>

#include <span>
#include <vector>

namespace tavex::analysis {

struct CSegment {
    LONGLONG start;
    LONGLONG end;
};

class CTaskSegments
{
public:
    // False when the count or a segment cannot be read, or a time is not VT_I8.
    bool Read(ITavexTaskInfo* task);
    bool Empty() const { return m_items.empty(); }
    std::size_t Count() const { return m_items.size(); }
    const CSegment& operator[](std::size_t i) const { return m_items[i]; }
    // Both ends included.
    bool Contains(LONGLONG time) const;

private:
    std::vector<CSegment> m_items;
};

enum class EStreamOpen {
    Ok,
    NoRecording,  // GetRecordingUUID or GetRecording failed
    NoStream,     // the recording has no stream of that kind
    NoEnumerator, // EnumEvents failed
};

// The task's recording, and (when streamID is given) that stream's events.
EStreamOpen OpenTaskRecording(ITavexHostProject* project, ITavexTaskInfo* task, CComPtr<ITavexRecording>& recording);
EStreamOpen OpenEventStream(ITavexRecording* recording, const GUID& streamID, CComPtr<ITavexEventStream>& stream,
                            CComPtr<IEnumTavexEvent>& events);

// One stream's events of a task and the task's segments, as the single-
// stream metrics start: Ready to walk; Missing when the recording has no such
// stream or the task no segment (the value is the missing value); Failed when
// something could not be read.
enum class ETaskEvents { Ready, Missing, Failed };
ETaskEvents OpenTaskEvents(ITavexHostProject* project, ITavexTaskInfo* task, const GUID& streamID,
                           CComPtr<ITavexRecording>& recording, CComPtr<ITavexEventStream>& stream,
                           CComPtr<IEnumTavexEvent>& events, CTaskSegments& segments);

// The event's elapsed time when it comes as VT_I8.
bool GetEventTime(ITavexEvent* event, LONGLONG& time);

// The value VARIANT changed in place to VT_R8 and given the value.
bool SetNumber(VARIANT* value, double number);
// A one-dimensional VT_R8 array of count copies of the number.
bool SetFilledVector(VARIANT* value, std::size_t count, double number);
// The numbers as a VT_ARRAY|VT_R8 value.
bool SetVector(VARIANT* value, const std::vector<double>& numbers);

// The elements of a one-dimensional VT_R8 array, read in place while this
// lives (the array stays locked that long).
class CDoubleArrayData
{
public:
    explicit CDoubleArrayData(SAFEARRAY* array);
    CDoubleArrayData(const CDoubleArrayData&) = delete;
    CDoubleArrayData& operator=(const CDoubleArrayData&) = delete;
    ~CDoubleArrayData();

    // False for another shape or type, or data that cannot be reached.
    bool Valid() const { return m_valid; }
    std::span<const double> Span() const { return {m_data, m_size}; }
    std::size_t Size() const { return m_size; }
    const double* begin() const { return m_data; }
    const double* end() const { return m_data + m_size; }

private:
    SAFEARRAY* m_array = nullptr;
    const double* m_data = nullptr;
    std::size_t m_size = 0;
    bool m_valid = false;
    bool m_accessed = false;
};

// Reads a one-dimensional array of the element type into values; false for
// another shape or type.
bool ReadIntArray(SAFEARRAY* array, VARTYPE type, std::vector<LONGLONG>& values);
bool ReadDoubleArray(SAFEARRAY* array, std::vector<double>& values);
bool ReadTextArray(SAFEARRAY* array, std::vector<CString>& texts);

} // namespace tavex::analysis
