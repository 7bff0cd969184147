// Reading the raw record blocks of capture files safely: the record walk is
// checked against the bytes loaded, texts inside a record against the
// record's body, and event times computed without the unsigned wrap of an
// event that precedes the adjusted start. Tests: tests/test_capture_records.cpp.
#pragma once

#include <platform/win/WinTypes.h>

#include <cstring>

namespace tavex::eventreaders {

constexpr UINT kCaptureHeaderSize = 12;
constexpr UINT kKeystrokeRecordSize = 52;
constexpr UINT kRecordHeadSize = 20;
constexpr DWORD kLastRawVersion = 0x10000;

inline DWORD ReadU32(const BYTE* p)
{
    DWORD v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
inline WORD ReadU16(const BYTE* p)
{
    WORD v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// How many of the `declared` records of a block of a kind fit wholly into
// its `size` bytes, walking the 52-byte keystroke records or the
// length-prefixed records of the other kinds.
UINT CountWholeRecords(DWORD kindMask, const BYTE* block, UINT size, UINT declared);

// One text of a record: its units (without the terminating zero) in place.
struct RecordText {
    const BYTE* units = nullptr; // unaligned UTF-16LE
    UINT length = 0;             // 0 also for an absent text
    bool present = false;
};

constexpr int kMaxRecordTexts = 3;

// The texts of a record body of a kind, in the order of their count words.
// False when the body is too short for the count words or the counts run
// past the body; the texts are then not to be read.
bool GetRecordTexts(DWORD kindMask, const BYTE* body, UINT length, RecordText (&texts)[kMaxRecordTexts], int* count);

// Elapsed time from the recording's start (100-ns units) and the date of an
// event. An event before the adjusted start, or whose pause is longer than
// the time since then, is at 0; the date keeps the signed difference.
struct EventTime {
    LONGLONG elapsed = 0;
    DATE date = 0;
};
EventTime ComputeEventTime(DWORD captureTick, DWORD pause, DWORD adjustedStartTick, DATE startDate);

} // namespace tavex::eventreaders
