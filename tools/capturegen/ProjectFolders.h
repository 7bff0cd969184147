// Writers of a project folder's own files, byte for byte and from hand-made
// text, without the project model's writers: the project file text (2.x with
// studies, 1.x with numbered folders) in its UTF-16 file form, the
// storyboards (.ssc, with and without the storyboard list), title clips
// (.stc), string-array files (.stcf, .arvf), the trees' state (.stv) and the
// graph file (.arv).
// A title clip is the clip head (audio note; name and text note strings; the
// source identity as a narrow string; from schema 0x10300 the folder), from
// 0x10300 the picture part (u32 width, height, i64 duration, u32 background,
// match flag, image file string, u32 image position), then the title part
// (two 92-byte LOGFONTW records, u32 title and description alignments, title
// and description colours) and, below 0x10300, width, height, duration,
// background and, from 0x10100, the match flag. A narrow string is its
// length (as a wide one's, without FF FE FF) and the bytes.
// A graph is the stand-in the project keeps until the reporter defines its
// own: u32 form schema, name, folder, text note, u32 kind, picture and audio
// note. An audio note is sub-folder, file name, i64 duration and i32 value.
// Tests: project/tests/test_companion_files.cpp, project/tests/test_title_clip.cpp,
// project/tests/test_project_file.cpp, project/tests/test_study.cpp.
#pragma once

#include <tools/capturegen/CaptureGen.h>

#include <array>
#include <string>
#include <vector>

namespace tavex::capturegen {

constexpr std::uint32_t kTitleClipSchemaOld = 0x10100;
constexpr std::uint32_t kTitleClipSchema = 0x10300;
constexpr std::uint32_t kGraphSchema = 0x20000;

// A LOGFONTW: five i32, eight bytes, then the face in 32 UTF-16 units.
struct LogFontSpec {
    std::int32_t height = -64;
    std::int32_t width = 0;
    std::int32_t escapement = 0;
    std::int32_t orientation = 0;
    std::int32_t weight = 700;
    std::array<std::uint8_t, 8> bytes{}; // italic ... pitch and family
    std::u16string face = u"Verdana";
};

// The defaults are a new title clip's.
struct TitleClipSpec {
    std::u16string audioSubFolder;
    std::u16string audioFileName;
    std::int64_t audioDuration = 0;
    std::int32_t audioValue = -10000;
    std::u16string name = u"Title";
    std::u16string textNote = u"Description";
    std::string identity = "324ba067-41a7-11da-b172-005056c00008";
    std::u16string folder;
    std::int32_t width = 800;
    std::int32_t height = 600;
    std::int64_t duration = 40000000;
    std::uint32_t background = 0;
    std::int32_t matchAudioNote = 0;
    std::u16string picture;
    std::int32_t imagePosition = 0;
    LogFontSpec titleFont;
    LogFontSpec descriptionFont{-32, 0, 0, 0, 400, {}, u"Verdana"};
    std::int32_t titleAlignment = 0;
    std::int32_t descriptionAlignment = 0;
    std::uint32_t titleColor = 0xFFFFFF;
    std::uint32_t descriptionColor = 0xFFFFFF;
};

// A saved graph: the graph clip part, the definition (version 0x1FFFF is
// one no reader takes), no appearance records, the kind shown and the study.
struct GraphSpec {
    struct Analysis {
        std::array<std::uint8_t, 16> tool{};
        std::string options;     // a text option's bytes
        std::u16string category; // stored only for the null tool
    };
    std::uint32_t definitionVersion = kGraphSchema;
    std::u16string name = u"Graph";
    std::u16string folder;
    std::u16string textNote = u"Description";
    std::u16string metric;
    std::vector<Analysis> analyses;
    bool allRecordings = true;
    bool allTasks = true;
    std::vector<std::array<std::uint8_t, 16>> recordings;
    std::vector<std::uint32_t> taskIds;
    bool useEntireRecording = false;
    std::uint32_t kind = 1;
    std::u16string picture;
    std::array<std::uint8_t, 16> study{};
};

// Kind 1 (title clip) or 2 (graph); any other kind is written bare, with
// schema 0x10300 and no clip record, as a damaged file would hold it.
struct StoryboardClipSpec {
    std::uint32_t kind = 1;
    TitleClipSpec title;
    GraphSpec graph;
};

struct StoryboardSpec {
    std::vector<StoryboardClipSpec> clips;
    std::u16string name = u"Storyboard";
    bool fadeIn = false;
    bool fadeOut = false;
    std::vector<bool> transitions;
};

void PutArchiveNarrowString(Bytes& out, const std::string& text);
void PutLogFont(Bytes& out, const LogFontSpec& font);
// The form of that schema, as files of each schema hold it.
void PutTitleClip(Bytes& out, const TitleClipSpec& clip, std::uint32_t schema);
// The saved graph as the study's graph file and storyboards hold it (schema 0x20000).
void PutGraph(Bytes& out, const GraphSpec& graph);

// Project version 0x10200 and later: the storyboard count, then each with
// name, fades and transitions. Older: exactly the first storyboard's clips.
Bytes StoryboardsFile(const std::vector<StoryboardSpec>& boards, bool storyboardList = true);
// version 0: the form of projects before 0x10200 and of older component
// archives (no version, clips of schema 0x10100: 03 00 FF FE for three).
Bytes TitleClipsFile(const std::vector<TitleClipSpec>& clips, std::uint32_t version = kTitleClipSchema);
Bytes StringArrayFile(const std::vector<std::u16string>& strings);
Bytes TreeStateFile(const std::array<std::vector<std::uint32_t>, 3>& trees, std::uint32_t magic = 15,
                    std::uint32_t version = 0x10300);
Bytes GraphFile(const std::vector<GraphSpec>& graphs, std::uint32_t version = kGraphSchema);

// The document file form: FF FE and the text as UTF-16 little-endian.
Bytes DocumentFile(const std::u16string& text);

// A 2.x project text: two studies (GUIDs studyA, studyB), NumStudies 3, the
// first study with one recording in its main folder, SessionFolder0 ("Pilot",
// one recording) and SessionFolder2 ("Skipped", one recording) without a
// SessionFolder1; the second with one recording in its main folder.
// Recordings take the GUID texts in order.
std::u16string ProjectText2x(const std::u16string& studyA, const std::u16string& studyB,
                             const std::array<std::u16string, 4>& recordings);
// A 1.x project text (Version 0x10300): SessionFolder0 with the first two
// recordings and SessionFolder2 with the third.
std::u16string ProjectText1x(const std::array<std::u16string, 3>& recordings);

// A whole project folder: "<name>.tpr" from ProjectText2x (recordings 1 to 4
// with the GUID texts given), its .ssc (two storyboards), .stc (two title
// clips), .stcf, .stv (trees of 2, 1 and 0 items) and, for each study, its
// .arv (two graphs) and .arvf. False when a file cannot be written.
struct ProjectFolderSpec {
    std::u16string studyA;
    std::u16string studyB;
    std::array<std::u16string, 4> recordings;
};
bool WriteProjectFolder(const std::string& folder, const std::string& name, const ProjectFolderSpec& recipe);

} // namespace tavex::capturegen
