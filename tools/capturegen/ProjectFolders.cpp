/*
 * Builds the bytes of project, storyboard, title clip, graph, string list and tree state files,
 * and writes a sample project folder from them. The Put functions append one item to the caller's
 * buffer; the File functions add versions and counts around the items and return the whole buffer.
 * PutTitleClip and PutGraph serve both the storyboards and the separate clip and graph files.
 * WriteProjectFolder combines fixed sample data with the recipe's study and recording identifiers
 * and passes each result to WriteBytes.
 */
#include <tools/capturegen/ProjectFolders.h>

#include <tools/capturegen/EditsFiles.h>

#include <algorithm>

namespace tavex::capturegen {

namespace {

void PutAudioNote(Bytes& out)
{
    PutArchiveString(out, u"");
    PutArchiveString(out, u"");
    PutI64(out, 0);
    PutI32(out, -10000);
}

} // namespace

// One byte per character and no FF FE FF prefix; the length takes the same form as for wide
// strings, so a 36-character identifier costs 37 bytes.
void PutArchiveNarrowString(Bytes& out, const std::string& text)
{
    PutArchiveStringLength(out, text.size());
    out.insert(out.end(), text.begin(), text.end());
}

void PutLogFont(Bytes& out, const LogFontSpec& font)
{
    for (std::int32_t value : {font.height, font.width, font.escapement, font.orientation, font.weight})
        PutI32(out, value);
    out.insert(out.end(), font.bytes.begin(), font.bytes.end());
    // The face name fills a fixed 32 units: Arial gives five units and 27 zeros. A name of 32
    // units or more is cut and leaves no terminating zero.
    for (std::size_t i = 0; i < 32; ++i)
        PutU16(out, i < font.face.size() ? static_cast<std::uint16_t>(font.face[i]) : 0);
}

// The layout depends on schema. From kTitleClipSchema on, folder, size, duration and picture come
// before the fonts; below it, size, duration and background come after the colours, and folder,
// picture and image position are not written.
void PutTitleClip(Bytes& out, const TitleClipSpec& clip, std::uint32_t schema)
{
    PutArchiveString(out, clip.audioSubFolder);
    PutArchiveString(out, clip.audioFileName);
    PutI64(out, clip.audioDuration);
    PutI32(out, clip.audioValue);
    PutArchiveString(out, clip.name);
    PutArchiveString(out, clip.textNote);
    PutArchiveNarrowString(out, clip.identity);
    const bool current = schema >= kTitleClipSchema;
    if (current) {
        PutArchiveString(out, clip.folder);
        PutI32(out, clip.width);
        PutI32(out, clip.height);
        PutI64(out, clip.duration);
        PutU32(out, clip.background);
        PutI32(out, clip.matchAudioNote);
        PutArchiveString(out, clip.picture);
        PutI32(out, clip.imagePosition);
    }
    PutLogFont(out, clip.titleFont);
    PutLogFont(out, clip.descriptionFont);
    PutI32(out, clip.titleAlignment);
    PutI32(out, clip.descriptionAlignment);
    PutU32(out, clip.titleColor);
    PutU32(out, clip.descriptionColor);
    if (current)
        return;
    PutI32(out, clip.width);
    PutI32(out, clip.height);
    PutI64(out, clip.duration);
    PutU32(out, clip.background);
    if (schema >= kTitleClipSchemaOld)
        PutI32(out, clip.matchAudioNote);
}

void PutGraph(Bytes& out, const GraphSpec& graph)
{
    // The graph clip part: audio note, name, note, the mark of no recording,
    // folder, then the picture clip's members.
    PutAudioNote(out);
    PutArchiveString(out, graph.name);
    PutArchiveString(out, graph.textNote);
    PutArchiveNarrowString(out, "324ba067-41a7-11da-b172-005056c00008");
    PutArchiveString(out, graph.folder);
    // Fixed values in the order of PutTitleClip's newer layout: width, height, duration,
    // background, audio note match, picture, image position. Only the picture comes from the spec.
    PutI32(out, 800);
    PutI32(out, 600);
    PutI64(out, 40000000);
    PutU32(out, 0);
    PutI32(out, 0);
    PutArchiveString(out, graph.picture);
    PutI32(out, 0);
    // The definition.
    PutU32(out, graph.definitionVersion);
    PutArchiveString(out, graph.name);
    PutArchiveString(out, graph.metric);
    PutU32(out, static_cast<std::uint32_t>(graph.analyses.size()));
    for (const GraphSpec::Analysis& analysis : graph.analyses) {
        out.insert(out.end(), analysis.tool.begin(), analysis.tool.end());
        PutU16(out, 8); // VT_BSTR
        PutU32(out, static_cast<std::uint32_t>(analysis.options.size()));
        out.insert(out.end(), analysis.options.begin(), analysis.options.end());
        // The category follows only a tool identifier made up of zero bytes; for other tools
        // analysis.category has no effect on the output.
        if (std::all_of(analysis.tool.begin(), analysis.tool.end(), [](std::uint8_t b) { return b == 0; }))
            PutArchiveString(out, analysis.category);
    }
    PutU32(out, 0); // task groups
    out.push_back(graph.allRecordings ? 1 : 0);
    out.push_back(graph.allTasks ? 1 : 0);
    // The lists are written whatever the two flags before them say, so allRecordings with two
    // recordings still gives the count 2 and both identifiers.
    PutU32(out, static_cast<std::uint32_t>(graph.recordings.size()));
    for (const auto& recording : graph.recordings)
        out.insert(out.end(), recording.begin(), recording.end());
    PutU32(out, static_cast<std::uint32_t>(graph.taskIds.size()));
    for (std::uint32_t id : graph.taskIds)
        PutU32(out, id);
    out.push_back(graph.useEntireRecording ? 1 : 0);
    // No appearance records: the windows take their defaults.
    PutU32(out, 0x20001);
    PutU32(out, 0);
    PutU32(out, graph.kind);
    out.insert(out.end(), graph.study.begin(), graph.study.end());
}

// With storyboardList false the file holds just the first board's clips: no board count, name,
// fades or transitions. An empty boards vector then gives an empty file, while with the list it
// gives the count 00 00.
Bytes StoryboardsFile(const std::vector<StoryboardSpec>& boards, bool storyboardList)
{
    Bytes out;
    if (storyboardList)
        PutArchiveCount(out, static_cast<std::uint32_t>(boards.size()));
    for (const StoryboardSpec& board : boards) {
        PutArchiveCount(out, static_cast<std::uint32_t>(board.clips.size()));
        for (const StoryboardClipSpec& clip : board.clips) {
            // Each clip is its kind, a schema number and the body for that kind. Kinds other than
            // 1 and 2 end after the schema, with no body.
            PutU32(out, clip.kind);
            if (clip.kind == 1) {
                PutU32(out, kTitleClipSchema);
                PutTitleClip(out, clip.title, kTitleClipSchema);
            } else if (clip.kind == 2) {
                PutU32(out, kGraphSchema);
                PutGraph(out, clip.graph);
            } else {
                PutU32(out, kTitleClipSchema);
            }
        }
        if (!storyboardList)
            break;
        PutArchiveString(out, board.name);
        out.push_back(board.fadeIn ? 1 : 0);
        out.push_back(board.fadeOut ? 1 : 0);
        PutArchiveCount(out, static_cast<std::uint32_t>(board.transitions.size()));
        for (bool enabled : board.transitions)
            out.push_back(enabled ? 1 : 0);
    }
    return out;
}

// The version also selects the clip layout. Version 0 gives a file that opens directly with the
// count, its clips in the kTitleClipSchemaOld layout.
Bytes TitleClipsFile(const std::vector<TitleClipSpec>& clips, std::uint32_t version)
{
    Bytes out;
    if (version != 0)
        PutU32(out, version);
    PutArchiveCount(out, static_cast<std::uint32_t>(clips.size()));
    for (const TitleClipSpec& clip : clips)
        PutTitleClip(out, clip, version != 0 ? version : kTitleClipSchemaOld);
    return out;
}

Bytes StringArrayFile(const std::vector<std::u16string>& strings)
{
    Bytes out;
    PutArchiveCount(out, static_cast<std::uint32_t>(strings.size()));
    for (const auto& text : strings)
        PutArchiveString(out, text);
    return out;
}

// Each of the three trees has its own u32 count, so an empty one still takes four zero bytes. The
// states {0x20, 0x02}, {0x20} and {} give 8 + 12 + 8 + 4 = 32 bytes.
Bytes TreeStateFile(const std::array<std::vector<std::uint32_t>, 3>& trees, std::uint32_t magic, std::uint32_t version)
{
    Bytes out;
    PutU32(out, magic);
    PutU32(out, version);
    for (const auto& tree : trees) {
        PutU32(out, static_cast<std::uint32_t>(tree.size()));
        for (std::uint32_t state : tree)
            PutU32(out, state);
    }
    return out;
}

// The version goes only into the file's first word; each graph writes its own definitionVersion.
Bytes GraphFile(const std::vector<GraphSpec>& graphs, std::uint32_t version)
{
    Bytes out;
    PutU32(out, version);
    PutU32(out, static_cast<std::uint32_t>(graphs.size()));
    for (const GraphSpec& graph : graphs)
        PutGraph(out, graph);
    return out;
}

Bytes DocumentFile(const std::u16string& text)
{
    Bytes out = {0xFF, 0xFE};
    for (char16_t unit : text)
        PutU16(out, static_cast<std::uint16_t>(unit));
    return out;
}

namespace {

// Both strings go into the XML unescaped, so they must not hold an ampersand or a less-than sign.
// The same rule applies to StudyConfig.
std::u16string Session(const std::u16string& guid, const std::u16string& name)
{
    return u"<Session>\n<SessionGUID>" + guid + u"</SessionGUID>\n<SessionName>" + name +
           u"</SessionName>\n</Session>\n";
}

std::u16string StudyConfig(const std::u16string& guid, const std::u16string& name)
{
    return u"<StudyConfig>\n<StudyGUID>" + guid + u"</StudyGUID>\n<StudyName>" + name +
           u"</StudyName>\n<StudyDesc></StudyDesc>\n</StudyConfig>\n";
}

} // namespace

// 131073 is 0x20001. The first study has folders 0 and 2 beside its main folder but no
// SessionFolder1, so recordings[2] lies behind a gap in the numbering; the second study has an
// empty folder list.
std::u16string ProjectText2x(const std::u16string& studyA, const std::u16string& studyB,
                             const std::array<std::u16string, 4>& recordings)
{
    std::u16string text = u"<?xml version=\"1.0\" ?>\n<SorvaneProjectFile>\n<Version>131073</Version>\n"
                          u"<TavexStudies>\n<NumStudies>3</NumStudies>\n";
    text += u"<Study>\n" + StudyConfig(studyA, u"Checkout") +
            u"<MainStudyFolder>\n<FolderName>Checkout</FolderName>\n<NumSessions>1</NumSessions>\n" +
            Session(recordings[0], u"P1") +
            u"</MainStudyFolder>\n<SorvaneFolders>\n<SessionFolder0>\n<FolderName>Pilot</FolderName>\n"
            u"<NumSessions>1</NumSessions>\n" +
            Session(recordings[1], u"P2") +
            u"</SessionFolder0>\n<SessionFolder2>\n<FolderName>Skipped</FolderName>\n"
            u"<NumSessions>1</NumSessions>\n" +
            Session(recordings[2], u"P3") + u"</SessionFolder2>\n</SorvaneFolders>\n</Study>\n";
    text += u"<Study>\n" + StudyConfig(studyB, u"Search") +
            u"<MainStudyFolder>\n<FolderName>Search</FolderName>\n<NumSessions>1</NumSessions>\n" +
            Session(recordings[3], u"P4") + u"</MainStudyFolder>\n<SorvaneFolders>\n</SorvaneFolders>\n</Study>\n";
    text += u"</TavexStudies>\n</SorvaneProjectFile>\n";
    return text;
}

// 66304 is 0x10300. Here the folders sit directly under the root, with no studies around them, and
// the same gap comes before recordings[2].
std::u16string ProjectText1x(const std::array<std::u16string, 3>& recordings)
{
    return u"<?xml version=\"1.0\" ?>\n<SorvaneProjectFile>\n<Version>66304</Version>\n<SorvaneFolders>\n"
           u"<SessionFolder0>\n<FolderName>Sessions</FolderName>\n<NumSessions>2</NumSessions>\n" +
           Session(recordings[0], u"Old 1") + Session(recordings[1], u"Old 2") +
           u"</SessionFolder0>\n<SessionFolder2>\n<FolderName>Lost</FolderName>\n<NumSessions>1</NumSessions>\n" +
           Session(recordings[2], u"Old 3") + u"</SessionFolder2>\n</SorvaneFolders>\n</SorvaneProjectFile>\n";
}

bool WriteProjectFolder(const std::string& folder, const std::string& name, const ProjectFolderSpec& recipe)
{
    const std::string base = folder + "/" + name;
    bool ok = WriteBytes(base + ".tpr", DocumentFile(ProjectText2x(recipe.studyA, recipe.studyB, recipe.recordings)));

    StoryboardSpec opening;
    opening.name = u"Opening";
    opening.fadeIn = true;
    StoryboardClipSpec title;
    title.title.name = u"Welcome";
    title.title.folder = u"Intro";
    StoryboardClipSpec graph;
    graph.kind = 2;
    graph.graph.name = u"Task times";
    opening.clips = {title, graph};
    opening.transitions = {false, true, false};
    StoryboardSpec empty;
    empty.name = u"Spare";
    // WriteBytes stands left of && so that it runs even after an earlier failure; swapped, one
    // failed file would keep the later ones from being written.
    ok = WriteBytes(base + ".ssc", StoryboardsFile({opening, empty})) && ok;

    TitleClipSpec welcome;
    welcome.name = u"Welcome";
    welcome.folder = u"Intro";
    TitleClipSpec credits;
    credits.name = u"Credits";
    credits.folder = u"Closing\\End";
    ok = WriteBytes(base + ".stc", TitleClipsFile({welcome, credits})) && ok;
    // The list names only Intro; the credits clip's folder, Closing\End, appears in the clip
    // itself but not here.
    ok = WriteBytes(base + ".stcf", StringArrayFile({u"Intro"})) && ok;
    ok = WriteBytes(base + ".stv", TreeStateFile({{{0x20, 0x02}, {0x20}, {}}})) && ok;

    for (const std::u16string* study : {&recipe.studyA, &recipe.studyB}) {
        // Copies each UTF-16 unit into one char, which keeps the text intact only for ASCII such
        // as GUID digits. The same identifier stands in the .tpr text and so ties these files to
        // their study.
        const std::string guid(study->begin(), study->end());
        GraphSpec clicks;
        clicks.name = u"Clicks";
        clicks.folder = u"Mouse";
        GraphSpec times;
        times.name = u"Times";
        times.folder = u"Tasks\\Per task";
        ok = WriteBytes(folder + "/" + guid + ".arv", GraphFile({clicks, times})) && ok;
        ok = WriteBytes(folder + "/" + guid + ".arvf", StringArrayFile({u"Mouse", u"Tasks\\Per task"})) && ok;
    }
    return ok;
}

} // namespace tavex::capturegen
