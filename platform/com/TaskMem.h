// The COM task allocator: blocks that one side allocates and the other frees
// (names in STATSTG records, for example).
#pragma once

#include <platform/win/WinTypes.h>

// nullptr when the block cannot be had; a size of 0 gives a valid block.
LPVOID CoTaskMemAlloc(SIZE_T size);
// Accepts nullptr.
void CoTaskMemFree(LPVOID block);
