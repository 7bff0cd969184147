// The search criteria of the record kinds and their blob, the byte form in
// which the host keeps one stream's criteria inside queries and search
// profiles: u32 version 0x10000, u32 A, u32 B, the all-events byte, u32 item
// count and the items, u32 text length and the UTF-16 text. Every count is
// checked against the bytes left before it is used, so no blob, however
// crafted, is read past its end. Tests: eventreaders/tests/test_search_criteria.cpp.
#pragma once

#include <platform/win/CString.h>

#include <cstddef>
#include <vector>

namespace tavex::eventreaders {

constexpr DWORD kCriteriaBlobVersion = 0x10000;
// The page events a web page search looks at: plain changes and tab changes.
constexpr DWORD kWebPageEventMask = 0x81;

// What A, B, the items and the text mean depends on the kind: see the
// stream's search.
struct RecordCriteria {
    bool allEvents = true;
    DWORD a = 0;
    DWORD b = 0;
    std::vector<int> items;
    CString text;

    friend bool operator==(const RecordCriteria&, const RecordCriteria&) = default;
};

// Text empty, items empty, B 0, all events; A 0x81 for web page changes.
RecordCriteria DefaultRecordCriteria(bool webPage);
// Kind masks must be compared by the caller, not passed as the flag.
template <class T> RecordCriteria DefaultRecordCriteria(T) = delete;

std::vector<BYTE> EncodeRecordCriteria(const RecordCriteria& criteria);

// The blob after its version word. False when any count or length runs
// past the bytes given; *criteria is then untouched.
bool DecodeRecordCriteria(const BYTE* data, std::size_t size, RecordCriteria* criteria);

} // namespace tavex::eventreaders
