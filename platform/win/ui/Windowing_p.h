// Helpers of the window layer shared between its files.
#pragma once

namespace tavex::win {
// Follows the application's key and button events for GetAsyncKeyState.
void EnsureKeyTracking();
} // namespace tavex::win
