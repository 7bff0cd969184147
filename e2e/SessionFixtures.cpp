/*
 * Builds one recording package per participant from generated material and reports what went into
 * each. The screen and camera videos are made once under the folder's media directory and then
 * read into both packages, while the summary and capture files are put together anew for each. The
 * packages differ in guid and participant name; the rest of the recipe is the same.
 */
#include <e2e/SessionFixtures.h>

#include <tools/capturegen/RecordingFolders.h>
#include <tools/capturegen/SampleCaptures.h>
#include <tools/packagegen/RecordingPackages.h>

#include <QDir>
#include <QFile>

namespace tavex::e2e {

namespace {

namespace gen = tavex::capturegen;
namespace pg = tavex::packagegen;

struct Who {
    const char16_t* guid;
    const char16_t* name;
};

const Who kParticipants[] = {
    {u"8b0d6e42-51a7-4f0e-9c61-2e4f00000001", u"Participant 1"},
    {u"8b0d6e42-51a7-4f0e-9c61-2e4f00000002", u"Participant 2"},
};

// Empty when the file cannot be opened, as for an empty file.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// MakePackages writes the video here and packs it by its bare name, so the file name has to match
// the one in its media list.
QString ScreenVideo(const QString& folder)
{
    return folder + QStringLiteral("/media/Rec1.scr.asf");
}

// All or nothing for the caller: a failure at the second participant returns an empty list, though
// the first package is already on disk.
std::vector<GeneratedRecording> MakePackages(const QString& folder, QString& error)
{
    std::vector<GeneratedRecording> made;
    const QString media = folder + QStringLiteral("/media");
    if (!QDir().mkpath(media)) {
        error = QStringLiteral("no folder %1").arg(media);
        return {};
    }
    // One pair of media files serves both recordings.
    if (!gen::MakeScreenAsf(ScreenVideo(folder), 10.0) ||
        !gen::MakeCameraAsf(media + QStringLiteral("/Rec1.cam.asf"), 10.0)) {
        error = QStringLiteral("the media could not be made (ffmpeg)");
        return {};
    }
    for (const Who& who : kParticipants) {
        pg::PackageSpec recipe;
        gen::SummarySpec& summary = recipe.summary;
        summary.guid = who.guid;
        // The segment runs from tick 5000 to 15000. Its length, the 10.0 given to both videos and
        // the factor 10 in endTime belong together and change together.
        summary.segments.push_back(
            {u"Rec1", kCaptureStartTick, kCaptureStartTick + 10000, kCaptureStartTick, kCaptureStartTick + 10000});
        summary.endTime = summary.startTime + 10ull * 10000000ull;
        summary.screenCodecCode = 0;
        summary.screenCodecName = u"";
        summary.userFields = {{u"Participant", who.name}};
        summary.applications = {u"Editor", u"Mail", u"Browser"};
        summary.studyGuid = u"8b0d6e42-51a7-4f0e-9c61-2e4f000000ff";
        summary.studyName = u"Order Form Study";
        summary.studyDescription = u"Participants find, fill in and send an order form.";
        summary.markers = {{1, u"Hesitation"}, {2, u"Error"}, {3, u"Positive comment"}};
        // The tasks the task files log.
        summary.tasks = {{1, kTaskNames[0]}, {2, kTaskNames[1]}};
        // Ten answers that go through the choices 0 to 4 twice: the seventh, q = 6, is 1.
        for (int q = 0; q < 10; ++q)
            summary.surveyChoices.push_back({q % 5});
        // The same start tick as the segment's, so the captures line up with the recording.
        const std::vector<gen::SampleFile> files = gen::SampleRecordingFiles(kCaptureStartTick);
        // The QByteArray constructor copies the bytes, so the recipe does not depend on `files`
        // staying alive.
        for (const gen::SampleFile& file : files)
            recipe.files.emplace_back(QString::fromStdString(file.fileName),
                                      QByteArray(reinterpret_cast<const char*>(file.bytes.data()),
                                                 static_cast<qsizetype>(file.bytes.size())));
        for (const QString& name : {QStringLiteral("Rec1.scr.asf"), QStringLiteral("Rec1.cam.asf")})
            recipe.files.emplace_back(name, ReadAll(media + u'/' + name));
        GeneratedRecording recording;
        recording.participant = QString::fromStdU16String(who.name);
        recording.guid = QString::fromStdU16String(who.guid);
        recording.package = folder + u'/' + recording.participant + QStringLiteral(".rdg");
        // Counts the sample capture files alone, without the two videos that are also in
        // recipe.files.
        recording.captureFiles = static_cast<int>(files.size());
        if (!pg::MakeRecordingPackage(recording.package, recipe)) {
            error = QStringLiteral("the package %1 could not be written").arg(recording.package);
            return {};
        }
        made.push_back(recording);
    }
    return made;
}

} // namespace tavex::e2e
