// The one table of event kinds: kind mask, capture-file kind, reader class
// and stream identifier of each reader class of this library.
#pragma once

#include <interfaces/TavexEventReaderLib.h>
#include <resources/eventreader/eventreader_ids.h>

namespace tavex::eventreaders {

// Kind masks (the shared event kind mask).
constexpr DWORD kMaskKeystrokes = 2;
constexpr DWORD kMaskMarkers = 4;
constexpr DWORD kMaskMouse = 8;
constexpr DWORD kMaskWebPage = 0x10;
constexpr DWORD kMaskScreenText = 0x100;
constexpr DWORD kMaskWindowEvents = 0x2000;
constexpr DWORD kMaskChat = 0x8000;
constexpr DWORD kMaskTasks = 0x100000;

// Capture-file kinds: the first word of a capture file.
constexpr DWORD kFileWindowEvents = 1;
constexpr DWORD kFileScreenText = 6;
constexpr DWORD kFileKeystrokes = 8;
constexpr DWORD kFileMouse = 9;
constexpr DWORD kFileMarkers = 10;
constexpr DWORD kFileWebPage = 11;
constexpr DWORD kFileChat = 13;
constexpr DWORD kFileTasks = 16;

struct EventKind {
    DWORD mask;
    DWORD fileKind;
    CLSID classId;
    GUID streamId;
    UINT nameStringId; // the stream's display name
};

// The seven classes of this library.
inline constexpr EventKind kEventKinds[] = {
    {kMaskMouse, kFileMouse, CLSID_CoMouseEvents, GUID_MouseEventStream, IDS_STREAM_MOUSE},
    {kMaskKeystrokes, kFileKeystrokes, CLSID_CoKeybEvents, GUID_KeybEventStream, IDS_STREAM_KEYSTROKES},
    {kMaskScreenText, kFileScreenText, CLSID_CoTextEvents, GUID_TextEventStream, IDS_STREAM_SCREEN_TEXT},
    {kMaskWindowEvents, kFileWindowEvents, CLSID_CoAAEvents, GUID_AAEventStream, IDS_STREAM_WINDOW_EVENTS},
    {kMaskWebPage, kFileWebPage, CLSID_CoBrowserEvents, GUID_BrowserEventStream, IDS_STREAM_WEB_PAGES},
    {kMaskMarkers, kFileMarkers, CLSID_CoMarkerEvents, GUID_MarkerEventStream, IDS_STREAM_MARKERS},
    {kMaskTasks, kFileTasks, CLSID_CoTaskEvents, GUID_TaskEventStream, IDS_STREAM_TASKS},
};

// nullptr when nothing in the table matches.
const EventKind* FindKindByMask(DWORD mask);
const EventKind* FindKindByClass(REFCLSID classId);
const EventKind* FindKindByFileKind(DWORD fileKind);

// The kind mask of a raw record file kind (1, 6, 8, 9, 11), else 0.
DWORD RawFileKindToMask(DWORD fileKind);
// The reader class of a capture-file kind, chat included; false (and zeros)
// for a kind without a class.
bool ClassOfFileKind(DWORD fileKind, CLSID* classId);

} // namespace tavex::eventreaders
