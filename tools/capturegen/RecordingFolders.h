// Whole recording folders for the tests of the recording object, written from
// the file formats by hand, never through the program's own writers:
// GUID/RO_DATA as an unpacked package leaves it (the session summary text,
// media made by the ffmpeg program, all read-only), and GUID/MOD_DATA empty
// or with the analyst's files (segments, video clips, tree folders, survey
// edits, marker definitions). Media recipes keep files small (a few seconds
// of 160 x 120 video). Tests: tests/test_recording_folders.cpp.
#pragma once

#include <tools/capturegen/EditsFiles.h>

#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <array>
#include <string>
#include <vector>

namespace tavex::capturegen {

struct SummarySegment {
    std::u16string baseName;
    std::uint64_t screenStart = 0;
    std::uint64_t screenStop = 0;
    std::uint64_t cameraStart = 0;
    std::uint64_t cameraStop = 0;
};

struct SummaryField {
    std::u16string name;
    std::u16string value;
};

// One "EventReaders" entry: the class in the RPC text form.
struct SummaryReader {
    std::u16string uuid;
    std::uint32_t majorVersion = 0;
    std::uint32_t minorVersion = 0;
    std::u16string name;
    std::u16string url;
};

struct SummarySpec {
    std::u16string guid;                                 // the RPC text form
    std::optional<std::uint32_t> fileVersion = 0x10100u; // none: no "FileVersion" element
    std::vector<SummarySegment> segments;
    std::uint64_t tickFrequency = 1000;
    // The recorder's tick count at the start: the event readers' start tick.
    std::uint32_t startTick = 0;
    // FILETIME values of the session's start and end.
    std::uint64_t startTime = 0x01DA6EE3E2A5D000ull;
    std::uint64_t endTime = 0x01DA6EE3E2A5D000ull + 60000000ull;
    std::u16string importedVideoExt;
    bool audio = true;
    bool camera = true;
    std::u16string screenCodecName = u"Windows Media Video 9";
    std::uint32_t screenCodecCode = 0x33564D57; // "WMV3"
    std::uint32_t frameRate = 10;
    std::uint32_t frameScale = 1;
    std::vector<SummaryField> userFields;
    std::vector<std::u16string> applications;
    std::vector<std::u16string> windowClasses;
    std::vector<std::u16string> remoteUsers;
    // No "EventReaders" list when empty.
    std::vector<SummaryReader> eventReaders;
    // Free-text answers of the survey given during the recording.
    std::vector<std::u16string> surveyAnswers;
    // Chosen answers (0-based choice numbers) of the survey, one list a
    // question; an empty list leaves the question unanswered. When given,
    // they take the place of surveyAnswers.
    std::vector<std::vector<int>> surveyChoices;
    // The study definition's identity (RPC text form; none when empty), name
    // and description; no "StudyConfig" when name and markers are empty.
    std::u16string studyGuid;
    std::u16string studyName;
    std::u16string studyDescription;
    // Marker definitions of the study: type and definition text.
    std::vector<std::pair<std::uint32_t, std::u16string>> markers;
    // Task definitions of the study: the id the task files log and the
    // name; written with the three standard success scores.
    std::vector<std::pair<std::uint32_t, std::u16string>> tasks;
};

// The summary document text ("SorvaneConfig" with its sections).
std::u16string SummaryText(const SummarySpec& recipe);
// The document file form: FF FE, UTF-16 LE, with a Validation element
// (MD5 of the text) before the root's closing tag when asked.
Bytes DocumentFileBytes(const std::u16string& text, bool validation);

// ---- MOD_DATA ----
struct SegmentRecord {
    EditsAnnotation annotation;
    std::int64_t endTime = 0;
};
// A video clip in the archive form of its schema: the common head (audio
// note, name, text note, the identity as a narrow text, the folder from
// 0x10300), the file lists, the picture-in-picture record, the time arrays
// (segment lengths above 0x100FF), flags, times and sizes.
struct ClipRecord {
    std::u16string audioSubFolder;
    std::u16string audioFileName;
    std::int64_t audioDuration = 0;
    std::int32_t audioValue = -10000;
    std::u16string name = u"Video Clip";
    std::u16string note;
    std::string identity = "00000000-0000-0000-0000-000000000000";
    std::u16string folder;
    std::vector<std::u16string> screenFiles;
    std::vector<std::u16string> cameraFiles;
    std::vector<std::u16string> audioFiles;
    std::int32_t pipShown = 1;
    std::array<std::int32_t, 4> pipRect = {70, 70, 95, 95};
    std::int32_t pipOpacity = 90;
    std::vector<std::int64_t> screenStarts;
    std::vector<std::int64_t> screenStops;
    std::vector<std::int64_t> cameraStarts;
    std::vector<std::int64_t> cameraStops;
    std::vector<std::int64_t> segmentLengths;
    std::int32_t hasCamera = 0;
    std::int32_t hasAudio = 0;
    std::int32_t useOriginalAudio = 1;
    std::int32_t reservedValue = -10000;
    std::array<std::int64_t, 4> reservedTimes = {};
    std::int64_t startTrim = 0;
    std::int64_t endTrim = 0;
    std::int64_t start = 0;
    std::int64_t end = 0;
    std::int32_t frameWidth = 0;
    std::int32_t frameHeight = 0;
    std::array<std::int32_t, 2> reservedSizes = {};
};
void PutVideoClip(Bytes& out, const ClipRecord& clip, std::uint32_t schema);
// Item list archives (.seg, .smc): schema, count, items.
Bytes SegmentListBytes(const std::vector<SegmentRecord>& segments, std::uint32_t schema = 0x10300);
Bytes ClipListBytes(const std::vector<ClipRecord>& clips, std::uint32_t schema = 0x10300);
// String-array archives (.bmkf, .ttkf, .smcf).
Bytes FolderListBytes(const std::vector<std::u16string>& folders);
// "SurveyEdits.surv"; without the element when answers is null.
std::u16string SurveyEditsText(const std::vector<std::u16string>* answers);
// "MarkerDefinitions.tmmd" with "FileVersion" and the definitions.
std::u16string MarkerDefinitionsText(std::uint32_t version,
                                     const std::vector<std::pair<std::uint32_t, std::u16string>>& markers);

// ---- folders and media ----
// Writes the bytes; false on failure.
bool WriteBytes(const QString& path, const Bytes& bytes);
// GUID/RO_DATA, GUID/MOD_DATA, GUID/TMP_DATA in the project folder, the
// summary written (read-only); the recording folder's path. The folder is
// named by the summary's GUID unless another name is given.
QString MakeRecordingFolder(const QString& projectFolder, const SummarySpec& recipe,
                            const std::u16string& folderName = {});
// Marks every file of the folder read-only, as the unpacking does.
void MarkReadOnly(const QString& folder);

// Runs the ffmpeg program with the arguments (after "-y -loglevel error");
// false when it fails.
bool RunFfmpeg(const QStringList& arguments);
// Screen video (Windows Media Video 8) with audio, seconds long.
bool MakeScreenAsf(const QString& path, double seconds, bool withAudio = true);
bool MakeCameraAsf(const QString& path, double seconds);
// One file of a recorder that kept screen and camera together: camera
// stream 1 starting cameraDelay seconds late, screen 2, audio 3 (when asked).
bool MakeCombinedAsf(const QString& path, double seconds, double cameraDelay, bool withAudio);
// One video stream only, or video with audio, in an ASF file.
bool MakeSingleStreamAsf(const QString& path, double seconds);
bool MakeAvi(const QString& path, double seconds);
bool MakeWav(const QString& path, double seconds);
bool MakeWmv(const QString& path, double seconds);
// Sets the file properties' play duration to its preroll, so the file's
// "Duration" (play duration less preroll) is 0. False when no header.
bool ZeroAsfDuration(const QString& path);

} // namespace tavex::capturegen
