// The names of the searchable keys and the characters of the others on a
// US-English keyboard: the texts that keystroke events show for their key.
// Recorded codes are Windows virtual-key codes. Tests: tests/test_event_texts.cpp.
#pragma once

#include <platform/win/WinTypes.h>

#include <vector>

namespace tavex::eventreaders {

constexpr WORD kVkShift = 0x10;
constexpr WORD kVkCapital = 0x14;

// The string id of the key's name, 0 for a key without one.
UINT KeyNameStringId(int virtualKey);

// The 116 keys that have a name, ascending.
std::vector<int> NamedVirtualKeys();

// The key-to-Unicode translation of a US-English layout for a keyboard state
// in which only Shift (0x80 at 0x10) and the Caps Lock toggle (1 at 0x14)
// may be set, no Ctrl or Alt: the characters the key types, written to
// buffer (at most bufferSize); the count, 0 when the key types none.
int TranslateUsEnglishKey(int virtualKey, const BYTE (&keyState)[256], WCHAR* buffer, int bufferSize);

} // namespace tavex::eventreaders
