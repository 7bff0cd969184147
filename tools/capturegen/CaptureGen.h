// Writers of the recorder's capture event files, byte for byte: the 12-byte
// header (with the reader class identifier from version 0x10300), the raw
// record files of keystrokes, mouse, screen text, window/dialog events and web
// page changes, and the marker and task files in each of their versions.
// Tests build their inputs with it, including damaged variants: every count,
// length word and text count can be overridden.
#pragma once

#include <platform/com/Guid.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tavex::capturegen {

using Bytes = std::vector<std::uint8_t>;

// The first word of a capture file.
enum FileKind : std::uint32_t {
    kKindWindowEvents = 1,
    kKindScreenText = 6,
    kKindKeystrokes = 8,
    kKindMouse = 9,
    kKindMarkers = 10,
    kKindWebPage = 11,
    kKindChat = 13,
    kKindTasks = 16,
};

constexpr std::uint32_t kRawVersion = 0x10000;
constexpr std::uint32_t kFirstVersionWithClassId = 0x10300;
constexpr std::uint32_t kMarkerVersion1 = 0x10000;
constexpr std::uint32_t kMarkerVersion2 = 0x10100;
constexpr std::uint32_t kMarkerVersion3 = 0x20000;
constexpr std::uint32_t kTaskVersion = 0x20000;
constexpr std::uint32_t kKeystrokeRecordSize = 52;

// Little-endian appenders.
void PutU16(Bytes& out, std::uint16_t v);
void PutU32(Bytes& out, std::uint32_t v);
void PutI32(Bytes& out, std::int32_t v);
void PutGuid(Bytes& out, const GUID& g);
// The text's units and a terminating zero; nothing for an empty text.
void PutText(Bytes& out, const std::u16string& text);
// Units counted with the terminator; 0 for an empty text.
std::uint32_t TextCount(const std::u16string& text);

// {kind, version, count}, then the class identifier when one is given.
Bytes Header(std::uint32_t kind, std::uint32_t version, std::uint32_t count, const GUID* classId = nullptr);

// The first 20 bytes of every record body.
struct RecordHead {
    std::uint32_t tick = 0;  // tick count in ms when the event happened
    std::uint32_t pause = 0; // ms of pause to subtract from the elapsed time
    std::uint32_t appTag = 0;
    std::uint32_t wndClassTag = 0;
    std::uint32_t hwnd = 0;
};

// A text count written instead of the true one, for damaged records.
using CountOverride = std::optional<std::uint32_t>;

struct KeystrokeRecord {
    RecordHead head;
    std::uint32_t keyDatum4 = 0;
    std::uint16_t virtualKey = 0;
    std::uint16_t keyDatum1 = 0;
    std::uint32_t modifiers = 0;
    std::uint32_t keyFlags = 0;
    std::int32_t rect[4] = {0, 0, 0, 0};
};

struct MouseRecord {
    RecordHead head;
    std::uint32_t targetHwnd = 0;
    std::uint32_t eventCode = 0;
    std::uint32_t modifiers = 0;
    std::uint16_t x = 0;
    std::uint16_t y = 0;
    std::u16string windowTitle;
    std::u16string parentTitle;
    CountOverride windowTitleCount;
    CountOverride parentTitleCount;
};

struct ScreenTextRecord {
    RecordHead head;
    std::uint32_t targetHwnd = 0;
    std::uint32_t textDatum2 = 0;
    std::uint32_t textFlags = 0; // bits 0-1 level, bit 2 captured through accessibility
    std::uint32_t textDatum3 = 0;
    std::uint32_t textDatum4 = 0;
    std::int32_t rect[4] = {0, 0, 0, 0};
    std::u16string text;
    std::u16string windowTitle;
    CountOverride textCount;
    CountOverride windowTitleCount;
};

struct WindowEventRecord {
    RecordHead head;
    std::uint32_t word20 = 0;
    std::uint32_t relatedHwnd = 0;
    std::uint32_t depth = 0;
    std::int32_t rect[4] = {0, 0, 0, 0};
    std::uint32_t eventId = 0x8005;
    std::uint32_t secondValue = 0;
    std::u16string windowTitle;
    std::u16string secondText;
    std::u16string parentTitle;
    CountOverride windowTitleCount;
    CountOverride secondTextCount;
    CountOverride parentTitleCount;
};

struct WebPageRecord {
    RecordHead head;
    std::uint32_t pageFlags = 0; // 0x80 change of browser tab
    std::u16string url;
    std::u16string pageTitle;
    CountOverride urlCount;
    CountOverride pageTitleCount;
};

// Record bodies (without the length word); a keystroke body is the record.
Bytes Body(const KeystrokeRecord& r);
Bytes Body(const MouseRecord& r);
Bytes Body(const ScreenTextRecord& r);
Bytes Body(const WindowEventRecord& r);
Bytes Body(const WebPageRecord& r);

// A body behind its u32 length word (lengthWord overrides the true length).
Bytes Framed(const Bytes& body, CountOverride lengthWord = {});

// Whole raw files. The header's count is the number of records unless
// count is given; version defaults to the one the readers accept.
struct RawFileOptions {
    std::uint32_t version = kRawVersion;
    CountOverride count;
    const GUID* classId = nullptr; // written only from version 0x10300
    Bytes trailing;                // bytes after the counted records
};
Bytes KeystrokeFile(const std::vector<KeystrokeRecord>& records, const RawFileOptions& options = {});
Bytes MouseFile(const std::vector<MouseRecord>& records, const RawFileOptions& options = {});
Bytes ScreenTextFile(const std::vector<ScreenTextRecord>& records, const RawFileOptions& options = {});
Bytes WindowEventFile(const std::vector<WindowEventRecord>& records, const RawFileOptions& options = {});
Bytes WebPageFile(const std::vector<WebPageRecord>& records, const RawFileOptions& options = {});

// One marker. Version 0x10000 stores only frameOrTime (the frame number) and
// type; later versions the time in ms, type, score (0x20000 only), creator
// and the two texts.
struct MarkerRecord {
    std::uint32_t frameOrTime = 0;
    std::uint32_t type = 0; // 0 generic, 1-26 the letters A-Z
    std::int32_t score = -1;
    std::uint32_t creator = 0xFFFFFFFEu; // -2: set at the recording computer
    std::u16string notes;
    std::u16string name;
    CountOverride lengthWord;
    CountOverride notesCount;
    CountOverride nameCount;
    // Text bytes written instead of PutText's, for records whose counts and
    // bytes disagree.
    std::optional<Bytes> rawTexts;
};

enum TaskAction : std::uint32_t {
    kTaskStart = 1,
    kTaskEnd = 2,
    kTaskNote = 3,
    kTaskScore = 4,
};

// One action on one task.
struct TaskRecord {
    std::uint32_t time = 0;
    std::uint32_t creator = 0xFFFFFFFEu;
    std::uint32_t taskId = 0;
    std::uint32_t action = kTaskStart;
    std::u16string note;    // action 3
    std::int32_t score = 0; // action 4
    CountOverride lengthWord;
    CountOverride noteCount;
};

Bytes MarkerRecordBytes(const MarkerRecord& r, std::uint32_t version);
Bytes TaskRecordBytes(const TaskRecord& r);

struct RecordFileOptions {
    CountOverride count;
    // Written when the version calls for it; null gives zeros.
    const GUID* classId = nullptr;
    Bytes trailing;
};
Bytes MarkerFile(const std::vector<MarkerRecord>& records, std::uint32_t version,
                 const RecordFileOptions& options = {});
Bytes TaskFile(const std::vector<TaskRecord>& records, std::uint32_t version = kTaskVersion,
               const RecordFileOptions& options = {});

// Writes the bytes to a file (replacing it); false when it cannot.
bool WriteBytes(const std::string& path, const Bytes& bytes);

} // namespace tavex::capturegen
