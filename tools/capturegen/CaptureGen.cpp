#include <tools/capturegen/CaptureGen.h>

#include <cstring>
#include <fstream>
#include <type_traits>

namespace tavex::capturegen {

void PutU16(Bytes& out, std::uint16_t v)
{
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void PutU32(Bytes& out, std::uint32_t v)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<std::uint8_t>(v >> shift));
}

void PutI32(Bytes& out, std::int32_t v)
{
    PutU32(out, static_cast<std::uint32_t>(v));
}

void PutGuid(Bytes& out, const GUID& g)
{
    PutU32(out, g.Data1);
    PutU16(out, g.Data2);
    PutU16(out, g.Data3);
    out.insert(out.end(), g.Data4, g.Data4 + 8);
}

void PutText(Bytes& out, const std::u16string& text)
{
    if (text.empty())
        return;
    for (char16_t unit : text)
        PutU16(out, static_cast<std::uint16_t>(unit));
    PutU16(out, 0);
}

std::uint32_t TextCount(const std::u16string& text)
{
    return text.empty() ? 0 : static_cast<std::uint32_t>(text.size() + 1);
}

Bytes Header(std::uint32_t kind, std::uint32_t version, std::uint32_t count, const GUID* classId)
{
    Bytes out;
    PutU32(out, kind);
    PutU32(out, version);
    PutU32(out, count);
    if (classId)
        PutGuid(out, *classId);
    return out;
}

namespace {

void PutHead(Bytes& out, const RecordHead& h)
{
    PutU32(out, h.tick);
    PutU32(out, h.pause);
    PutU32(out, h.appTag);
    PutU32(out, h.wndClassTag);
    PutU32(out, h.hwnd);
}

void PutRect(Bytes& out, const std::int32_t (&rect)[4])
{
    for (std::int32_t v : rect)
        PutI32(out, v);
}

std::uint32_t CountOf(const std::u16string& text, const CountOverride& override)
{
    return override ? *override : TextCount(text);
}

void Append(Bytes& out, const Bytes& more)
{
    out.insert(out.end(), more.begin(), more.end());
}

template <class Record>
Bytes FramedFile(std::uint32_t kind, const std::vector<Record>& records, const RawFileOptions& options)
{
    const GUID* classId = options.version >= kFirstVersionWithClassId ? options.classId : nullptr;
    static const GUID kZero{};
    if (options.version >= kFirstVersionWithClassId && !classId)
        classId = &kZero;
    Bytes out = Header(kind, options.version,
                       options.count ? *options.count : static_cast<std::uint32_t>(records.size()), classId);
    for (const Record& r : records) {
        if constexpr (std::is_same_v<Record, KeystrokeRecord>)
            Append(out, Body(r));
        else
            Append(out, Framed(Body(r)));
    }
    Append(out, options.trailing);
    return out;
}

} // namespace

Bytes Body(const KeystrokeRecord& r)
{
    Bytes out;
    PutHead(out, r.head);
    PutU32(out, r.keyDatum4);
    PutU16(out, r.virtualKey);
    PutU16(out, r.keyDatum1);
    PutU32(out, r.modifiers);
    PutU32(out, r.keyFlags);
    PutRect(out, r.rect);
    return out;
}

Bytes Body(const MouseRecord& r)
{
    Bytes out;
    PutHead(out, r.head);
    PutU32(out, r.targetHwnd);
    PutU32(out, r.eventCode);
    PutU32(out, r.modifiers);
    PutU16(out, r.x);
    PutU16(out, r.y);
    PutU32(out, CountOf(r.windowTitle, r.windowTitleCount));
    PutU32(out, CountOf(r.parentTitle, r.parentTitleCount));
    PutText(out, r.windowTitle);
    PutText(out, r.parentTitle);
    return out;
}

Bytes Body(const ScreenTextRecord& r)
{
    Bytes out;
    PutHead(out, r.head);
    PutU32(out, r.targetHwnd);
    PutU32(out, r.textDatum2);
    PutU32(out, r.textFlags);
    PutU32(out, r.textDatum3);
    PutU32(out, r.textDatum4);
    PutRect(out, r.rect);
    PutU32(out, CountOf(r.text, r.textCount));
    PutU32(out, CountOf(r.windowTitle, r.windowTitleCount));
    PutText(out, r.text);
    PutText(out, r.windowTitle);
    return out;
}

Bytes Body(const WindowEventRecord& r)
{
    Bytes out;
    PutHead(out, r.head);
    PutU32(out, r.word20);
    PutU32(out, r.relatedHwnd);
    PutU32(out, r.depth);
    PutRect(out, r.rect);
    PutU32(out, r.eventId);
    PutU32(out, r.secondValue);
    PutU32(out, CountOf(r.windowTitle, r.windowTitleCount));
    PutU32(out, CountOf(r.secondText, r.secondTextCount));
    PutU32(out, CountOf(r.parentTitle, r.parentTitleCount));
    PutText(out, r.windowTitle);
    PutText(out, r.secondText);
    PutText(out, r.parentTitle);
    return out;
}

Bytes Body(const WebPageRecord& r)
{
    Bytes out;
    PutHead(out, r.head);
    PutU32(out, r.pageFlags);
    PutU32(out, CountOf(r.url, r.urlCount));
    PutU32(out, CountOf(r.pageTitle, r.pageTitleCount));
    PutText(out, r.url);
    PutText(out, r.pageTitle);
    return out;
}

Bytes Framed(const Bytes& body, CountOverride lengthWord)
{
    Bytes out;
    PutU32(out, lengthWord ? *lengthWord : static_cast<std::uint32_t>(body.size()));
    Append(out, body);
    return out;
}

Bytes KeystrokeFile(const std::vector<KeystrokeRecord>& records, const RawFileOptions& options)
{
    return FramedFile(kKindKeystrokes, records, options);
}

Bytes MouseFile(const std::vector<MouseRecord>& records, const RawFileOptions& options)
{
    return FramedFile(kKindMouse, records, options);
}

Bytes ScreenTextFile(const std::vector<ScreenTextRecord>& records, const RawFileOptions& options)
{
    return FramedFile(kKindScreenText, records, options);
}

Bytes WindowEventFile(const std::vector<WindowEventRecord>& records, const RawFileOptions& options)
{
    return FramedFile(kKindWindowEvents, records, options);
}

Bytes WebPageFile(const std::vector<WebPageRecord>& records, const RawFileOptions& options)
{
    return FramedFile(kKindWebPage, records, options);
}

Bytes MarkerRecordBytes(const MarkerRecord& r, std::uint32_t version)
{
    Bytes out;
    if (version == kMarkerVersion1) {
        PutU32(out, r.frameOrTime);
        PutU32(out, r.type);
        return out;
    }
    Bytes rest;
    PutU32(rest, r.frameOrTime);
    PutU32(rest, r.type);
    if (version >= kMarkerVersion3)
        PutI32(rest, r.score);
    PutU32(rest, r.creator);
    PutU32(rest, CountOf(r.notes, r.notesCount));
    PutU32(rest, CountOf(r.name, r.nameCount));
    if (r.rawTexts) {
        Append(rest, *r.rawTexts);
    } else {
        PutText(rest, r.notes);
        PutText(rest, r.name);
    }
    PutU32(out, r.lengthWord ? *r.lengthWord : static_cast<std::uint32_t>(rest.size()));
    Append(out, rest);
    return out;
}

Bytes TaskRecordBytes(const TaskRecord& r)
{
    Bytes rest;
    PutU32(rest, r.time);
    PutU32(rest, r.creator);
    PutU32(rest, r.taskId);
    PutU32(rest, r.action);
    if (r.action == kTaskNote) {
        PutU32(rest, CountOf(r.note, r.noteCount));
        PutText(rest, r.note);
    } else if (r.action == kTaskScore) {
        PutI32(rest, r.score);
    }
    Bytes out;
    PutU32(out, r.lengthWord ? *r.lengthWord : static_cast<std::uint32_t>(rest.size()));
    Append(out, rest);
    return out;
}

namespace {

Bytes RecordFileHeader(std::uint32_t kind, std::uint32_t version, std::size_t records, const RecordFileOptions& options)
{
    static const GUID kZero{};
    const GUID* classId = nullptr;
    if (version >= kFirstVersionWithClassId)
        classId = options.classId ? options.classId : &kZero;
    return Header(kind, version, options.count ? *options.count : static_cast<std::uint32_t>(records), classId);
}

} // namespace

Bytes MarkerFile(const std::vector<MarkerRecord>& records, std::uint32_t version, const RecordFileOptions& options)
{
    Bytes out = RecordFileHeader(kKindMarkers, version, records.size(), options);
    for (const MarkerRecord& r : records)
        Append(out, MarkerRecordBytes(r, version));
    Append(out, options.trailing);
    return out;
}

Bytes TaskFile(const std::vector<TaskRecord>& records, std::uint32_t version, const RecordFileOptions& options)
{
    Bytes out = RecordFileHeader(kKindTasks, version, records.size(), options);
    for (const TaskRecord& r : records)
        Append(out, TaskRecordBytes(r));
    Append(out, options.trailing);
    return out;
}

bool WriteBytes(const std::string& path, const Bytes& bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file)
        return false;
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file);
}

} // namespace tavex::capturegen
