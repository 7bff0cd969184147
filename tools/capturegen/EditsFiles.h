// Writers of the marker and task edits files (".bmk", ".ttk") byte for
// byte, in the class library's archive form: u32 version, the event count
// (u16, or 0xFFFF and u32), then each event: its audio note (sub-folder,
// file name, i64 duration, i32 value), u32 flags, i64 time, name, notes,
// creator, u32 type or task id, i64 creation time (from version 0x10001),
// folder (from 0x10300), then the marker's score (from 0x10101) or the
// task's two segment lists and score. Texts are archive strings: FF FE FF,
// the length (one byte below 255, else FF and u16 below 0xFFFE, else
// FF FF FF and u32) and the UTF-16 units.
#pragma once

#include <tools/capturegen/CaptureGen.h>

namespace tavex::capturegen {

// The versions edits files were written with.
constexpr std::uint32_t kEditsVersion1 = 0x10000;
constexpr std::uint32_t kEditsVersionCreated = 0x10001;
constexpr std::uint32_t kEditsVersion11 = 0x10100;
constexpr std::uint32_t kEditsVersionScore = 0x10101;
constexpr std::uint32_t kEditsVersionFolder = 0x10300;
constexpr std::uint32_t kEditsVersion2 = 0x20000;

// The length form strings of either width share.
void PutArchiveStringLength(Bytes& out, std::size_t length);
void PutArchiveString(Bytes& out, const std::u16string& text);
void PutArchiveCount(Bytes& out, std::uint32_t count);
void PutI64(Bytes& out, std::int64_t v);

struct EditsAnnotation {
    std::u16string audioSubFolder;
    std::u16string audioFileName;
    std::int64_t audioDuration = 0;
    std::int32_t audioValue = -10000;
    std::uint32_t flags = 0;
    std::int64_t time = 0; // 100-ns units
    std::u16string name;
    std::u16string notes;
    std::u16string creator;
    std::uint32_t type = 0; // marker type or task id
    std::int64_t created = 0;
    std::u16string folder;
};

struct EditsMarker {
    EditsAnnotation annotation;
    std::int32_t score = -1;
};

struct EditsTask {
    EditsAnnotation annotation;
    std::vector<std::int64_t> starts;
    std::vector<std::int64_t> ends;
    std::int32_t score = -1;
};

// The fields the version has, in order.
Bytes EditsAnnotationBytes(const EditsAnnotation& a, std::uint32_t version);
Bytes EditsMarkerBytes(const EditsMarker& m, std::uint32_t version);
Bytes EditsTaskBytes(const EditsTask& t, std::uint32_t version);

struct EditsFileOptions {
    CountOverride count;
    Bytes trailing;
};
Bytes EditsMarkerFile(const std::vector<EditsMarker>& markers, std::uint32_t version,
                      const EditsFileOptions& options = {});
Bytes EditsTaskFile(const std::vector<EditsTask>& tasks, std::uint32_t version, const EditsFileOptions& options = {});

// A few markers and tasks with every field set.
std::vector<EditsMarker> SampleEditsMarkers();
std::vector<EditsTask> SampleEditsTasks();

} // namespace tavex::capturegen
