// String ids of the TavexEventReader library (its own numbering: the
// program's tables may use the same numbers for other texts).
#pragma once

constexpr unsigned IDS_STREAM_KEYSTROKES = 189;
constexpr unsigned IDS_STREAM_MOUSE = 190;
constexpr unsigned IDS_STREAM_SCREEN_TEXT = 191;
constexpr unsigned IDS_STREAM_WINDOW_EVENTS = 192;
constexpr unsigned IDS_STREAM_WEB_PAGES = 193;
constexpr unsigned IDS_STREAM_MARKERS = 194;
constexpr unsigned IDS_STREAM_TASKS = 256;
