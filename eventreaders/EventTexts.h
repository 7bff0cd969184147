// The texts that events of the record kinds show and match: the names of
// mouse event codes, the modifier-key words, and the text matcher that the
// events' MatchText and the stream searches share. Tests: tests/test_event_texts.cpp.
#pragma once

#include <eventreaders/CaptureRecords.h>

#include <platform/com/Bstr.h>

#include <string>
#include <string_view>

namespace tavex::eventreaders {

// Matcher flags: 1 match case, 2 whole text; values from 4 up select the
// texts to test (which ones is the caller's).
constexpr DWORD kMatchCase = 1;
constexpr DWORD kMatchWhole = 2;
constexpr DWORD kMatchFirstPlace = 4;

// The string id of a mouse event code, 0 for a code without a name (two
// buttons at once, an unknown bit).
UINT MouseCodeStringId(DWORD code);

// The words of the set modifier bits (4 Shift, 8 Ctrl, 0x20000000 Alt,
// 0x20000 Left Windows, 0x40000 Right Windows) joined by one blank; an empty
// text for none. E_OUTOFMEMORY, or the failure of a string load.
HRESULT ModifierText(LANGID language, DWORD flags, BSTR* pText);

// One UTF-16 unit lowered the way every search lowers its texts.
inline char16_t LowerUnit(char16_t unit)
{
    return QChar::toLower(unit);
}
std::u16string LowerText(const CString& text);

// MatchEventText: flags below 4 match everything; an absent candidate
// matches exactly the empty pattern; a null pattern matches nothing else.
// Without case the pattern must already be lowered (callers lower it once
// for a series of calls); a whole-text comparison ignores case on both sides.
bool MatchEventText(const CString* candidate, const CString* pattern, DWORD flags);

// The same test on a text in place inside a record.
bool MatchRecordText(const RecordText& candidate, const std::u16string_view* pattern, DWORD flags);
inline bool MatchRecordText(const RecordText& candidate, const std::u16string* pattern, DWORD flags)
{
    const std::u16string_view view = pattern ? std::u16string_view(*pattern) : std::u16string_view();
    return MatchRecordText(candidate, pattern ? &view : nullptr, flags);
}

// The record text as a BSTR: null for an absent text, S_OK; E_OUTOFMEMORY.
HRESULT RecordTextToBSTR(const RecordText& text, BSTR* pText);
CString RecordTextToCString(const RecordText& text);

} // namespace tavex::eventreaders
