// String ids of the TavexFilters library (its own numbering).
#pragma once

constexpr unsigned IDS_VERSION_MISMATCH = 1000;

// Pictures of the SWF Writer's built-in controller.
constexpr unsigned IDB_SWF_PLAY_UP = 223;
constexpr unsigned IDB_SWF_PLAY_DOWN = 224;
constexpr unsigned IDB_SWF_BAR = 225;
constexpr unsigned IDB_SWF_PAUSE_UP = 226;
constexpr unsigned IDB_SWF_PAUSE_DOWN = 227;
constexpr unsigned IDB_SWF_REWIND_UP = 228;
constexpr unsigned IDB_SWF_REWIND_DOWN = 229;
