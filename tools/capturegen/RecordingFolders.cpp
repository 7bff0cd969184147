/*
 * Makes the contents of recording folders: the session summary as XML text, binary archive lists
 * for segments, clips and folders, and small media files. The text functions nest element strings
 * from the inside out, and DocumentFileBytes turns the finished text into UTF-16 file bytes, with
 * a digest if asked. MakeRecordingFolder joins these steps and writes the summary to disk. The
 * media functions only assemble arguments and leave the work to an ffmpeg process run by
 * RunFfmpeg, while ZeroAsfDuration patches a finished file in place.
 */
#include <tools/capturegen/RecordingFolders.h>

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>

#include <cstring>
#include <string>

namespace tavex::capturegen {

namespace {

// Upper-case digits without padding: 255 gives 0xFF and 0 gives 0x0.
std::u16string Hex(std::uint64_t value)
{
    char text[32];
    std::snprintf(text, sizeof text, "0x%llX", static_cast<unsigned long long>(value));
    return std::u16string(text, text + std::strlen(text));
}

// Quotes are left alone because the result is used as element content, not in attributes. Apply it
// once only: a second pass would escape the ampersands the first one produced.
std::u16string Escape(const std::u16string& text)
{
    std::u16string out;
    for (char16_t c : text) {
        switch (c) {
        case u'&':
            out += u"&amp;";
            break;
        case u'<':
            out += u"&lt;";
            break;
        case u'>':
            out += u"&gt;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Neither the name nor the content is escaped, since the content is often nested elements. Free
// text has to go through Escape before it gets here. The newline after the closing tag becomes
// part of the text that the validation digest covers.
std::u16string Element(const std::u16string& name, const std::u16string& content)
{
    return u"<" + name + u">" + content + u"</" + name + u">\n";
}

std::u16string Value(const std::u16string& name, std::uint64_t value)
{
    return Element(name, u"<Value>" + Hex(value) + u"</Value>\n");
}

std::u16string Named(const std::u16string& name, const std::u16string& text)
{
    return Element(name, u"<Name>" + Escape(text) + u"</Name>\n");
}

// Splits a 64-bit value into two 32-bit halves: 0x100000002 gives TimeHigh 0x1 and TimeLow 0x2.
// The low half is not padded, so a reader must combine the halves as numbers and not join their
// digits.
std::u16string Timed(const std::u16string& name, std::uint64_t value)
{
    return Element(name, u"<TimeHigh>" + Hex(value >> 32) + u"</TimeHigh>\n<TimeLow>" + Hex(value & 0xFFFFFFFFu) +
                             u"</TimeLow>\n");
}

// File names, window classes and applications are written even when empty, with a count of 0x0,
// whereas remote users and event readers are left out altogether. The numbers in the items are
// list positions, so reordering a list in the recipe also renumbers it.
std::u16string SummarySection(const SummarySpec& recipe)
{
    std::u16string s = Element(u"UUID", recipe.guid);
    std::u16string files = u"<Count>" + Hex(recipe.segments.size()) + u"</Count>\n";
    for (std::size_t i = 0; i < recipe.segments.size(); ++i) {
        const SummarySegment& seg = recipe.segments[i];
        files += Element(u"Item", u"<Name>" + Escape(seg.baseName) + u"</Name>\n<Value>" + Hex(i) + u"</Value>\n" +
                                      Timed(u"ScreenVideoStartTime", seg.screenStart) +
                                      Timed(u"ScreenVideoStopTime", seg.screenStop) +
                                      Timed(u"CameraVideoStartTime", seg.cameraStart) +
                                      Timed(u"CameraVideoStopTime", seg.cameraStop));
    }
    s += Element(u"FileNames", files);
    std::u16string classes = u"<Count>" + Hex(recipe.windowClasses.size()) + u"</Count>\n";
    for (std::size_t i = 0; i < recipe.windowClasses.size(); ++i)
        classes += Element(u"Item",
                           u"<Name>" + Escape(recipe.windowClasses[i]) + u"</Name>\n<TagID>" + Hex(i) + u"</TagID>\n");
    s += Element(u"WndClasses", classes);
    std::u16string apps = u"<Count>" + Hex(recipe.applications.size()) + u"</Count>\n";
    for (std::size_t i = 0; i < recipe.applications.size(); ++i)
        apps +=
            Element(u"Item", u"<Name>" + Escape(recipe.applications[i]) + u"</Name>\n<TagID>" + Hex(i) +
                                 u"</TagID>\n<Version>1.0</Version>\n" + Timed(u"StartTime", 0) + Timed(u"EndTime", 0));
    s += Element(u"Applications", apps);
    if (!recipe.remoteUsers.empty()) {
        std::u16string users = u"<Count>" + Hex(recipe.remoteUsers.size()) + u"</Count>\n";
        for (std::size_t i = 0; i < recipe.remoteUsers.size(); ++i)
            users += Element(u"Item",
                             u"<Name>" + Escape(recipe.remoteUsers[i]) + u"</Name>\n<TagID>" + Hex(i) + u"</TagID>\n");
        s += Element(u"RemoteUsers", users);
    }
    if (!recipe.eventReaders.empty()) {
        std::u16string readers = u"<Count>" + Hex(recipe.eventReaders.size()) + u"</Count>\n";
        for (const SummaryReader& reader : recipe.eventReaders)
            readers += Element(u"Item", u"<UUID>" + reader.uuid + u"</UUID>\n<MajorVersion>" +
                                            Hex(reader.majorVersion) + u"</MajorVersion>\n<MinorVersion>" +
                                            Hex(reader.minorVersion) + u"</MinorVersion>\n<Name>" +
                                            Escape(reader.name) + u"</Name>\n<URL>" + Escape(reader.url) + u"</URL>\n");
        s += Element(u"EventReaders", readers);
    }
    s += Named(u"ImportedVideoExt", recipe.importedVideoExt);
    // Not built with Timed, because this element holds the start tick as its Value next to the two
    // halves of the start time.
    s += Element(u"SessionStartTime", u"<Value>" + Hex(recipe.startTick) + u"</Value>\n<TimeHigh>" +
                                          Hex(recipe.startTime >> 32) + u"</TimeHigh>\n<TimeLow>" +
                                          Hex(recipe.startTime & 0xFFFFFFFFu) + u"</TimeLow>\n");
    s += Timed(u"SessionEndTime", recipe.endTime);
    s += Timed(u"StartStopTimeResolution", recipe.tickFrequency);
    return Element(u"SorvaneSessSummary", s);
}

// Used for both the Screen and the Camera element; the two differ only in their element name and
// share the recipe's frame rate and screen codec.
std::u16string CodecFormat(const std::u16string& element, const SummarySpec& recipe)
{
    return Element(element, Value(u"FrameRate", recipe.frameRate) + Value(u"FrameScale", recipe.frameScale) +
                                Value(u"FrameRateUnit", 1) + Value(u"KeyFrameInterval", 30) +
                                Element(u"Codec", u"<Name>" + Escape(recipe.screenCodecName) + u"</Name>\n<Value>" +
                                                      Hex(recipe.screenCodecCode) + u"</Value>\n") +
                                Value(u"DataRate", 0) + Value(u"Quality", 0xFFFFFFFFu));
}

// The section depends on the study name and the markers alone: with both empty nothing is written,
// even if the recipe has tasks, a description or a study GUID. With markers but no name, StudyName
// is present and empty.
std::u16string StudySection(const SummarySpec& recipe)
{
    if (recipe.studyName.empty() && recipe.markers.empty())
        return {};
    std::u16string s = recipe.studyGuid.empty() ? std::u16string() : Element(u"StudyGUID", recipe.studyGuid);
    s += Element(u"StudyName", Escape(recipe.studyName)) + Element(u"StudyDesc", Escape(recipe.studyDescription));
    if (!recipe.tasks.empty()) {
        s += Element(u"TaskScoreConfig",
                     Element(u"ScoreConfig", u"<ScoreCount>3</ScoreCount>\n<ScoreOneBased>0</ScoreOneBased>\n"
                                             u"<ScoreName>Completed with ease</ScoreName>\n"
                                             u"<ScoreName>Completed with difficulty</ScoreName>\n"
                                             u"<ScoreName>Failed to complete</ScoreName>\n"));
        // This count is decimal, unlike the hexadecimal marker count below: twelve tasks give 12,
        // twelve markers give 0xC.
        std::u16string list =
            u"<Count>" + std::u16string(QString::number(recipe.tasks.size()).toStdU16String()) + u"</Count>\n";
        for (const auto& [id, name] : recipe.tasks)
            list +=
                Element(u"Item", u"<TaskID>" + QString::number(id).toStdU16String() +
                                     u"</TaskID>\n<OptimumTime>-1</OptimumTime>\n<ChanceOfError>-1</ChanceOfError>\n"
                                     u"<Name>" +
                                     Escape(name) +
                                     u"</Name>\n<Description></Description>\n<Instructions></Instructions>\n"
                                     u"<Color>0x00FFFF00</Color>\n");
        s += Element(u"TaskDefinitionConfig", list);
    }
    if (!recipe.markers.empty()) {
        std::u16string list = u"<Count>" + Hex(recipe.markers.size()) + u"</Count>\n";
        // A marker is a pair of type and definition text; its place in the vector becomes the list
        // position.
        for (std::size_t i = 0; i < recipe.markers.size(); ++i)
            list += Element(u"Marker", u"<ListCtrlPosition>" + Hex(i) + u"</ListCtrlPosition>\n<Type>" +
                                           Hex(recipe.markers[i].first) + u"</Type>\n<Definition>" +
                                           Escape(recipe.markers[i].second) +
                                           u"</Definition>\n<ColorRef>0x000080FF</ColorRef>\n");
        s += Element(u"MarkerList", list);
        s += Element(u"MarkerScoreConfig",
                     Element(u"ScoreConfig", u"<ScoreCount>0</ScoreCount>\n<ScoreOneBased>0</ScoreOneBased>\n"));
    }
    return Element(u"StudyConfig", s);
}

// Each answer gets an Item, an empty one too, so an answer's position still tells which question
// it belongs to. SummaryText and SurveyEditsText both use this form.
std::u16string AnswersElement(const std::vector<std::u16string>& answers)
{
    // The answers' count is decimal.
    char count[16];
    std::snprintf(count, sizeof count, "%zu", answers.size());
    std::u16string s = u"<Count>" + std::u16string(count, count + std::strlen(count)) + u"</Count>\n";
    for (const std::u16string& answer : answers)
        s += Element(u"Item", Element(u"EditAnswer", Escape(answer)));
    return Element(u"UserSurveyAnswer", s);
}

std::u16string Decimal(std::size_t value)
{
    const std::string text = std::to_string(value);
    return std::u16string(text.begin(), text.end());
}

// Holds chosen option numbers instead of text. A question without a choice keeps an empty Item so
// that later ones do not shift: {{2}, {}, {0, 3}} gives a count of 3, a list of one, an empty Item
// and a list of two. Choices must not be negative, because they are converted to an unsigned type
// before printing.
std::u16string ChoiceAnswersElement(const std::vector<std::vector<int>>& answers)
{
    std::u16string s = u"<Count>" + Decimal(answers.size()) + u"</Count>\n";
    for (const std::vector<int>& chosen : answers) {
        std::u16string item;
        if (!chosen.empty()) {
            std::u16string list = u"<Count>" + Decimal(chosen.size()) + u"</Count>\n";
            for (int choice : chosen)
                list += Element(u"Item", Decimal(static_cast<std::size_t>(choice)));
            item = Element(u"Answers", list);
        }
        s += Element(u"Item", item);
    }
    return Element(u"UserSurveyAnswer", s);
}

void PutI64At(Bytes& out, std::int64_t value)
{
    PutI64(out, value);
}

} // namespace

// Puts the whole document together under one root element. FileVersion appears only when the
// recipe sets it, so its absence differs from a version of 0.
std::u16string SummaryText(const SummarySpec& recipe)
{
    std::u16string body;
    if (recipe.fileVersion)
        body += Element(u"FileVersion", Hex(*recipe.fileVersion));
    body += SummarySection(recipe);
    body +=
        Element(u"SorvaneSessConfig", Value(u"Audio", recipe.audio ? 1 : 0) + Value(u"Camera", recipe.camera ? 1 : 0));
    body +=
        Element(u"SorvaneHWConfig", CodecFormat(u"Screen", recipe) + CodecFormat(u"Camera", recipe) +
                                        Element(u"SystemAudio", Named(u"AudioFriendlyName", u"Windows Media Audio")));
    std::u16string fields;
    for (const SummaryField& field : recipe.userFields)
        fields += Element(u"Item", u"<Name>" + Escape(field.name) + u"</Name>\n<Value>" + Escape(field.value) +
                                       u"</Value>\n<Edit>0x0</Edit>\n");
    body += Element(u"SorvaneUserDefConfig", fields);
    body += StudySection(recipe);
    // Both kinds of survey answer use the same element name, so only one is written; choices win
    // when the recipe has both.
    if (!recipe.surveyChoices.empty())
        body += ChoiceAnswersElement(recipe.surveyChoices);
    else if (!recipe.surveyAnswers.empty())
        body += AnswersElement(recipe.surveyAnswers);
    return u"<?xml version=\"1.0\" ?>\n" + Element(u"SorvaneConfig", body);
}

// The digest is taken over the text before the Validation element goes in, so a check has to
// remove that element first. It is the MD5 of the Latin-1 form, although the file itself is
// UTF-16, written as 32 lower-case hex digits.
Bytes DocumentFileBytes(const std::u16string& text, bool validation)
{
    QString document = QString::fromStdU16String(text);
    if (validation) {
        // The last opening bracket starts the root's closing tag, so the element becomes the
        // root's last child. The text must therefore contain a closing tag.
        const qsizetype at = document.lastIndexOf(u'<');
        const QByteArray digest =
            QCryptographicHash::hash(document.toLatin1(), QCryptographicHash::Md5).toHex().toLower();
        document.insert(at,
                        QStringLiteral("<Validation>") + QString::fromLatin1(digest) + QStringLiteral("</Validation>"));
    }
    // The byte order mark comes first, then each UTF-16 unit with its low byte first: the letter A
    // becomes 41 00. Surrogate pairs pass through as two units.
    Bytes out{0xFF, 0xFE};
    for (QChar c : document) {
        out.push_back(static_cast<std::uint8_t>(c.unicode() & 0xFF));
        out.push_back(static_cast<std::uint8_t>(c.unicode() >> 8));
    }
    return out;
}

// The schema is written once at the front and also handed to the annotation writer, so header and
// records agree. Each segment's end time follows its annotation directly.
Bytes SegmentListBytes(const std::vector<SegmentRecord>& segments, std::uint32_t schema)
{
    Bytes out;
    PutU32(out, schema);
    PutArchiveCount(out, static_cast<std::uint32_t>(segments.size()));
    for (const SegmentRecord& segment : segments) {
        const Bytes annotation = EditsAnnotationBytes(segment.annotation, schema);
        out.insert(out.end(), annotation.begin(), annotation.end());
        PutI64At(out, segment.endTime);
    }
    return out;
}

// The fields carry no tags, so a reader finds them by order alone and any change of order or width
// shifts everything after it. The schema must be the one written in the list's header, since it
// decides whether the folder and the segment lengths are present.
void PutVideoClip(Bytes& out, const ClipRecord& clip, std::uint32_t schema)
{
    PutArchiveString(out, clip.audioSubFolder);
    PutArchiveString(out, clip.audioFileName);
    PutI64(out, clip.audioDuration);
    PutI32(out, clip.audioValue);
    PutArchiveString(out, clip.name);
    PutArchiveString(out, clip.note);
    // The identity is a narrow string: its length, then one byte a character, without the wide
    // form's marker.
    PutArchiveStringLength(out, clip.identity.size());
    out.insert(out.end(), clip.identity.begin(), clip.identity.end());
    if (schema >= 0x10300)
        PutArchiveString(out, clip.folder);
    // Every list has its own count, so the three may differ in length, and an empty one still
    // writes a count of zero.
    for (const auto* list : {&clip.screenFiles, &clip.cameraFiles, &clip.audioFiles}) {
        PutArchiveCount(out, static_cast<std::uint32_t>(list->size()));
        for (const std::u16string& file : *list)
            PutArchiveString(out, file);
    }
    PutI32(out, clip.pipShown);
    for (std::int32_t percent : clip.pipRect)
        PutI32(out, percent);
    PutI32(out, clip.pipOpacity);
    std::vector<const std::vector<std::int64_t>*> arrays = {&clip.screenStarts, &clip.screenStops, &clip.cameraStarts,
                                                            &clip.cameraStops};
    // Schema 0x100FF and below store four arrays; from 0x10100 on the segment lengths follow as a
    // fifth.
    if (schema > 0x100FF)
        arrays.push_back(&clip.segmentLengths);
    for (const auto* array : arrays) {
        PutArchiveCount(out, static_cast<std::uint32_t>(array->size()));
        for (std::int64_t value : *array)
            PutI64(out, value);
    }
    for (std::int32_t value : {clip.hasCamera, clip.hasAudio, clip.useOriginalAudio, clip.reservedValue})
        PutI32(out, value);
    // This is the order in the file, not that of the indexes: reserved time 1 comes before 0, and
    // the end trim before the start trim.
    for (std::int64_t value : {clip.reservedTimes[1], clip.reservedTimes[0], clip.reservedTimes[2],
                               clip.reservedTimes[3], clip.endTrim, clip.startTrim, clip.start, clip.end})
        PutI64(out, value);
    for (std::int32_t value : {clip.frameWidth, clip.frameHeight, clip.reservedSizes[0], clip.reservedSizes[1]})
        PutI32(out, value);
}

Bytes ClipListBytes(const std::vector<ClipRecord>& clips, std::uint32_t schema)
{
    Bytes out;
    PutU32(out, schema);
    PutArchiveCount(out, static_cast<std::uint32_t>(clips.size()));
    for (const ClipRecord& clip : clips)
        PutVideoClip(out, clip, schema);
    return out;
}

// Unlike the segment and clip lists this one has no schema in front; it starts with the count.
Bytes FolderListBytes(const std::vector<std::u16string>& folders)
{
    Bytes out;
    PutArchiveCount(out, static_cast<std::uint32_t>(folders.size()));
    for (const std::u16string& folder : folders)
        PutArchiveString(out, folder);
    return out;
}

// Null and an empty vector give different texts: null writes an empty SurveyEdits element, an
// empty vector a UserSurveyAnswer element with a count of 0.
std::u16string SurveyEditsText(const std::vector<std::u16string>* answers)
{
    if (!answers)
        return u"<SurveyEdits></SurveyEdits>\n";
    return AnswersElement(*answers);
}

// A document of its own with its own root and version, for markers kept outside a summary. The
// items have the same fields as those in StudySection but another colour.
std::u16string MarkerDefinitionsText(std::uint32_t version,
                                     const std::vector<std::pair<std::uint32_t, std::u16string>>& markers)
{
    std::u16string list = u"<Count>" + Hex(markers.size()) + u"</Count>\n";
    for (std::size_t i = 0; i < markers.size(); ++i)
        list += Element(u"Marker", u"<ListCtrlPosition>" + Hex(i) + u"</ListCtrlPosition>\n<Type>" +
                                       Hex(markers[i].first) + u"</Type>\n<Definition>" + Escape(markers[i].second) +
                                       u"</Definition>\n<ColorRef>0x000000FF</ColorRef>\n");
    return u"<?xml version=\"1.0\" ?>\n" +
           Element(u"MarkerDefs", Element(u"FileVersion", Hex(version)) + Element(u"MarkerList", list));
}

// Creates missing parent folders first and replaces an existing file's contents. A write that
// takes fewer bytes than given counts as a failure.
bool WriteBytes(const QString& path, const Bytes& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size())) ==
           static_cast<qint64>(bytes.size());
}

// Without a folder name the recording's GUID names the folder. The path is returned whether or not
// the summary could be written, so a caller that needs the file has to look for it.
QString MakeRecordingFolder(const QString& projectFolder, const SummarySpec& recipe, const std::u16string& folderName)
{
    const QString folder =
        projectFolder + QLatin1Char('/') + QString::fromStdU16String(folderName.empty() ? recipe.guid : folderName);
    for (const char* sub : {"RO_DATA", "MOD_DATA", "TMP_DATA"})
        QDir().mkpath(folder + QLatin1Char('/') + QLatin1String(sub));
    const QString summary = folder + QStringLiteral("/RO_DATA/SessionSummary.xml");
    WriteBytes(summary, DocumentFileBytes(SummaryText(recipe), true));
    // Has to follow the write, as a read-only file could not be opened for writing.
    QFile::setPermissions(summary, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    return folder;
}

// Covers only files directly inside the folder; sub-folders and what they hold keep their
// permissions, so call it for each folder that needs it.
void MarkReadOnly(const QString& folder)
{
    QDirIterator it(folder, QDir::Files);
    while (it.hasNext())
        QFile::setPermissions(it.next(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
}

// Blocks for up to 60 seconds. The result is also false when ffmpeg is not on the path, because a
// process that never started cannot finish. The -y option overwrites an existing output, and
// -nostdin keeps ffmpeg from waiting for input. The exit code means something only after a normal
// exit, hence both tests.
bool RunFfmpeg(const QStringList& arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("ffmpeg"), QStringList{QStringLiteral("-y"), QStringLiteral("-nostdin"),
                                                        QStringLiteral("-loglevel"), QStringLiteral("error")} +
                                                arguments);
    if (!process.waitForFinished(60000))
        return false;
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

namespace {

// Three decimals with a point in any locale, as ffmpeg expects: 2.5 gives 2.500.
QString Seconds(double seconds)
{
    return QString::number(seconds, 'f', 3);
}

// Arguments for one generated input of 160 x 120 at 10 frames a second, so 2.5 seconds make 25
// frames. ffmpeg numbers inputs in the order they appear, so the order in which callers append
// Video and Audio matters.
QStringList Video(double seconds, const char* pattern = "testsrc")
{
    return {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
            QStringLiteral("%1=size=160x120:rate=10:duration=%2").arg(QLatin1String(pattern), Seconds(seconds))};
}

QStringList Audio(double seconds)
{
    return {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
            QStringLiteral("sine=frequency=440:sample_rate=22050:duration=%1").arg(Seconds(seconds))};
}

} // namespace

bool MakeScreenAsf(const QString& path, double seconds, bool withAudio)
{
    QStringList args = Video(seconds);
    // The audio input has to come before the codec options: ffmpeg applies options to the file
    // named next, and after the last input that is the output.
    if (withAudio)
        args += Audio(seconds);
    args += {QStringLiteral("-c:v"), QStringLiteral("wmv2"), QStringLiteral("-b:v"), QStringLiteral("200k")};
    if (withAudio)
        args += {QStringLiteral("-c:a"), QStringLiteral("wmav2"), QStringLiteral("-b:a"), QStringLiteral("32k")};
    args += {QStringLiteral("-f"), QStringLiteral("asf"), path};
    return RunFfmpeg(args);
}

bool MakeCameraAsf(const QString& path, double seconds)
{
    QStringList args = Video(seconds, "smptebars");
    args += {QStringLiteral("-c:v"),
             QStringLiteral("wmv2"),
             QStringLiteral("-b:v"),
             QStringLiteral("100k"),
             QStringLiteral("-f"),
             QStringLiteral("asf"),
             path};
    return RunFfmpeg(args);
}

// With 5 seconds and a delay of 1.5 the camera input is 3.5 seconds long and shifted to start at
// 1.5, so both pictures end at 5. The delay must be smaller than the length.
bool MakeCombinedAsf(const QString& path, double seconds, double cameraDelay, bool withAudio)
{
    // Input 0 the camera (shifted by the delay, its frames kept as they
    // are), 1 the screen, 2 the audio; mapped in that order the muxer numbers
    // them 1, 2 and 3.
    QStringList args = Video(seconds - cameraDelay, "smptebars");
    args += Video(seconds);
    if (withAudio)
        args += Audio(seconds);
    // Dividing by TB turns the delay from seconds into the stream's time base. Passthrough keeps
    // the shifted timestamps; a constant frame rate could fill the gap before the first camera
    // frame with duplicates.
    args += {QStringLiteral("-filter_complex"),
             QStringLiteral("[0:v]setpts=PTS+%1/TB[cam]").arg(Seconds(cameraDelay)),
             QStringLiteral("-map"),
             QStringLiteral("[cam]"),
             QStringLiteral("-map"),
             QStringLiteral("1:v"),
             QStringLiteral("-fps_mode"),
             QStringLiteral("passthrough")};
    // Input 2 exists only when the audio was appended above, so both places must test the same
    // flag. Explicit maps switch off ffmpeg's own stream choice, which is why the audio needs one
    // as well.
    if (withAudio)
        args += {QStringLiteral("-map"),  QStringLiteral("2:a"),  QStringLiteral("-c:a"),
                 QStringLiteral("wmav2"), QStringLiteral("-b:a"), QStringLiteral("32k")};
    args += {QStringLiteral("-c:v"),
             QStringLiteral("wmv2"),
             QStringLiteral("-b:v"),
             QStringLiteral("100k"),
             QStringLiteral("-f"),
             QStringLiteral("asf"),
             path};
    return RunFfmpeg(args);
}

bool MakeSingleStreamAsf(const QString& path, double seconds)
{
    return MakeScreenAsf(path, seconds, false);
}

bool MakeAvi(const QString& path, double seconds)
{
    QStringList args = Video(seconds);
    args += {QStringLiteral("-c:v"), QStringLiteral("mpeg4"), QStringLiteral("-f"), QStringLiteral("avi"), path};
    return RunFfmpeg(args);
}

bool MakeWav(const QString& path, double seconds)
{
    QStringList args = Audio(seconds);
    args += {QStringLiteral("-c:a"), QStringLiteral("pcm_s16le"), QStringLiteral("-f"), QStringLiteral("wav"), path};
    return RunFfmpeg(args);
}

bool MakeWmv(const QString& path, double seconds)
{
    return MakeScreenAsf(path, seconds, true);
}

// Makes an ASF file state a length of zero. The play duration includes the preroll, so it is set
// to the preroll and not to 0: a preroll of 3000 ms becomes 30,000,000 units of 100 ns, and
// nothing remains once a reader subtracts it.
bool ZeroAsfDuration(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    // Only the first 64 KiB are searched, so the object has to lie within them; otherwise the file
    // is left unchanged and the result is false.
    QByteArray head = file.read(64 * 1024);
    // The file properties object {8CABDCA1-A947-11CF-8EE4-00C00C205365}.
    static const unsigned char kFileProperties[16] = {0xA1, 0xDC, 0xAB, 0x8C, 0x47, 0xA9, 0xCF, 0x11,
                                                      0x8E, 0xE4, 0x00, 0xC0, 0x0C, 0x20, 0x53, 0x65};
    const qsizetype at = head.indexOf(QByteArray(reinterpret_cast<const char*>(kFileProperties), 16));
    // The bound covers both the preroll read, which ends at 88, and the duration write, which ends
    // at 72.
    if (at < 0 || at + 96 > head.size())
        return false;
    // Object GUID and size (24), file id (16), file size, creation date and
    // packet count (24): the play duration is at 64, send duration 72,
    // preroll (ms) 80.
    std::uint64_t preroll = 0;
    std::memcpy(&preroll, head.constData() + at + 80, 8);
    const std::uint64_t play = preroll * 10000;
    file.seek(at + 64);
    // Overwrites eight bytes in place, so the file's size and other offsets stay as they are.
    // Copying the integer's bytes directly relies on a little-endian machine, as ASF stores
    // numbers that way.
    return file.write(reinterpret_cast<const char*>(&play), 8) == 8;
}

} // namespace tavex::capturegen
