// The edits files of markers and tasks: loading every version with its
// defaults, saving in the current form, the edits file taking the capture
// files' place, and keeping the user's edits whole when a file is damaged,
// a save fails or the process dies while saving.
#include "AnnotationTestSupport.h"

#include <tools/capturegen/EditsFiles.h>
#include <tools/capturegen/SampleCaptures.h>

#include <QFile>
#include <QProcess>
#include <QThread>

#include <csignal>
#include <functional>
#include <random>

using namespace tavex::eventreaders::testing;
namespace gen = tavex::capturegen;

namespace {

// A file that cannot be opened gives an empty array, the same as an empty file, so a missing edits
// file shows up in the tests as version 0 or as a wrong size.
QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The ASSERT ends only this helper, not the test that calls it: after a failed write the test is
// marked failed but still runs on.
void WriteFile(const QString& path, const gen::Bytes& bytes)
{
    ASSERT_TRUE(gen::WriteBytes(path.toStdString(), bytes));
}

// Takes the version from the first four bytes in the machine's own byte order, so 00 00 02 00
// gives 0x20000 on a little-endian machine. A file shorter than four bytes gives 0, which matches
// no expected version.
DWORD VersionOf(const QByteArray& file)
{
    DWORD version = 0;
    if (file.size() >= 4)
        std::memcpy(&version, file.constData(), 4);
    return version;
}

// Each test gets a fresh recording and project. Streams hold pointers to both, so several streams
// in one test share them, and as fixture members they outlive the streams made in the test body.
class AnnotationEdits : public ::testing::Test
{
protected:
    AnnotationRecording m_recording;
    AnnotationProject m_project;
};

// The load tests loop over this list, so a new format version is covered only once it is added
// here. The tests also compare versions with >=, which needs a later format to have a larger
// number.
const DWORD kAllVersions[] = {gen::kEditsVersion1,     gen::kEditsVersionCreated, gen::kEditsVersion11,
                              gen::kEditsVersionScore, gen::kEditsVersionFolder,  gen::kEditsVersion2};

} // namespace

TEST_F(AnnotationEdits, MarkerEditsOfEveryVersionLoadWithItsDefaultsAndSaveInTheCurrentForm)
{
    const std::vector<gen::EditsMarker> samples = gen::SampleEditsMarkers();
    for (DWORD version : kAllVersions) {
        SCOPED_TRACE(::testing::Message() << std::hex << version);
        // Replaces the file that the previous round saved in the current form, so each round
        // really starts from its own version.
        WriteFile(EditsFile(QStringLiteral("bmk")), gen::EditsMarkerFile(samples, version));
        MarkerStream stream(&m_recording, &m_project);
        // Setting the folder is what loads the edits: no Read call comes before the count is
        // checked.
        ASSERT_EQ(stream.SetModifiedFolder(ModifiedFolder()), S_OK);
        EXPECT_TRUE(stream->IsEditsLoaded());
        ASSERT_EQ(stream.Count(), samples.size());
        const CTavexMarkerEvent& first = *stream->GetMarkers().front();
        // A field that the version does not have yet must get its default: -1 for the score, 0 for
        // the creation time and an empty folder text. From the version that introduced it on, the
        // stored value is expected.
        EXPECT_EQ(first.GetScoreValue(), version >= gen::kEditsVersionScore ? 2 : -1);
        EXPECT_EQ(first.GetCreated(), version >= gen::kEditsVersionCreated ? 1700000000 : 0);
        EXPECT_EQ(first.GetFolderText(), version >= gen::kEditsVersionFolder ? CString(u"Problems\\Menus") : CString());
        EXPECT_EQ(first.GetNameText(), CString(u"Hesitation"));
        EXPECT_EQ(first.GetAudioNote().GetSubFolder(), CString(u"Rec1\\Modified\\AudioNotes"));
        // Filling in defaults for an old version does not count as an edit, so nothing waits to be
        // saved after a load.
        EXPECT_FALSE(stream.Pending());

        ASSERT_EQ(stream.editable()->SaveEdits(), S_OK);
        // The save writes the file even though nothing was pending, and moves it to the current
        // version whatever version was loaded. The literal pins the number on disk apart from the
        // generator's constant.
        EXPECT_EQ(VersionOf(ReadFile(EditsFile(QStringLiteral("bmk")))), 0x20000u);
        MarkerStream again(&m_recording, &m_project);
        ASSERT_EQ(again.SetModifiedFolder(ModifiedFolder()), S_OK);
        ASSERT_EQ(again.Count(), stream.Count());
        // Markers are compared by index, so the save must keep their order as well as their
        // contents.
        for (std::size_t i = 0; i < samples.size(); ++i)
            EXPECT_TRUE(again->GetMarkers()[i]->IsSameAs(*stream->GetMarkers()[i])) << i;
    }
}

TEST_F(AnnotationEdits, TaskEditsOfEveryVersionLoadAndSaveInTheCurrentForm)
{
    const std::vector<gen::EditsTask> samples = gen::SampleEditsTasks();
    for (DWORD version : kAllVersions) {
        SCOPED_TRACE(::testing::Message() << std::hex << version);
        WriteFile(EditsFile(QStringLiteral("ttk")), gen::EditsTaskFile(samples, version));
        TaskStream stream(&m_recording, &m_project);
        ASSERT_EQ(stream.SetModifiedFolder(ModifiedFolder()), S_OK);
        ASSERT_EQ(stream.Count(), 2u);
        const CTavexTaskEvent& first = *stream->GetTasks().front();
        EXPECT_EQ(first.GetTaskIdValue(), 3);
        EXPECT_EQ(first.SegmentCount(), 2u);
        // There is no version condition here: a task's score is expected from every version, while
        // a marker's starts with kEditsVersionScore.
        EXPECT_EQ(first.GetScoreValue(), 1);
        EXPECT_EQ(first.GetCreated(), version >= gen::kEditsVersionCreated ? 1700000000 : 0);
        EXPECT_EQ(first.GetFolderText(), version >= gen::kEditsVersionFolder ? CString(u"Round 1") : CString());

        ASSERT_EQ(stream.editable()->SaveEdits(), S_OK);
        EXPECT_EQ(VersionOf(ReadFile(EditsFile(QStringLiteral("ttk")))), 0x20000u);
        TaskStream again(&m_recording, &m_project);
        ASSERT_EQ(again.SetModifiedFolder(ModifiedFolder()), S_OK);
        ASSERT_EQ(again.Count(), 2u);
        for (std::size_t i = 0; i < 2; ++i)
            EXPECT_TRUE(again->GetTasks()[i]->IsSameAs(*stream->GetTasks()[i])) << i;
    }
}

TEST_F(AnnotationEdits, TypesIdsAndScoresSetThroughTheEventsAreEditsToSave)
{
    WriteFile(EditsFile(QStringLiteral("bmk")), gen::EditsMarkerFile(gen::SampleEditsMarkers(), gen::kEditsVersion2));
    WriteFile(EditsFile(QStringLiteral("ttk")), gen::EditsTaskFile(gen::SampleEditsTasks(), gen::kEditsVersion2));
    // One setter call per row, made on the event itself and not through the stream. The flag tells
    // which of the two streams must notice the change.
    struct Row {
        const char* change;
        std::function<HRESULT(MarkerStream&, TaskStream&)> apply;
        bool markers;
    } rows[] = {
        {"marker type", [](MarkerStream& m, TaskStream&) { return m->GetMarkers().front()->SetMarkerType(3); }, true},
        {"marker score", [](MarkerStream& m, TaskStream&) { return m->GetMarkers().front()->SetScore(4); }, true},
        {"task id", [](MarkerStream&, TaskStream& t) { return t->GetTasks().front()->SetTaskID(21); }, false},
        {"task score", [](MarkerStream&, TaskStream& t) { return t->GetTasks().front()->SetScore(2); }, false},
    };
    // The streams are loaded anew for each row and never saved, so a change made in one row cannot
    // make the next one look pending.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.change);
        MarkerStream markers(&m_recording, &m_project);
        TaskStream tasks(&m_recording, &m_project);
        ASSERT_EQ(markers.SetModifiedFolder(ModifiedFolder()), S_OK);
        ASSERT_EQ(tasks.SetModifiedFolder(ModifiedFolder()), S_OK);
        ASSERT_FALSE(markers.Pending());
        ASSERT_FALSE(tasks.Pending());
        ASSERT_EQ(row.apply(markers, tasks), S_OK);
        // Both streams are checked, so that an edit is shown to mark its own list only: for "task
        // id" the tasks are pending and the markers are not.
        EXPECT_EQ(markers.Pending(), row.markers);
        EXPECT_EQ(tasks.Pending(), !row.markers);
    }
}

TEST_F(AnnotationEdits, LongTextsKeepTheArchiveStringForms)
{
    std::vector<gen::EditsMarker> markers = gen::SampleEditsMarkers();
    // The lengths are chosen to outgrow the shorter length fields: 300 is past the 255 of one
    // byte, and 0x10000 is one more than 16 bits can hold.
    markers.front().annotation.notes = std::u16string(300, u'n');
    markers.front().annotation.name = std::u16string(0x10000, u'x');
    WriteFile(EditsFile(QStringLiteral("bmk")), gen::EditsMarkerFile(markers, gen::kEditsVersion2));
    MarkerStream stream(&m_recording, &m_project);
    ASSERT_EQ(stream.SetModifiedFolder(ModifiedFolder()), S_OK);
    ASSERT_EQ(stream.Count(), 2u);
    EXPECT_EQ(stream->GetMarkers().front()->GetNameText().GetLength(), 0x10000);
    EXPECT_EQ(stream->GetMarkers().front()->GetTextNote().GetLength(), 300);
    ASSERT_EQ(stream.editable()->SaveEdits(), S_OK);
    MarkerStream again(&m_recording, &m_project);
    ASSERT_EQ(again.SetModifiedFolder(ModifiedFolder()), S_OK);
    ASSERT_EQ(again.Count(), 2u);
    EXPECT_TRUE(again->GetMarkers().front()->IsSameAs(*stream->GetMarkers().front()));
}

TEST_F(AnnotationEdits, OnceEditedTheCaptureFilesAreNotRead)
{
    // Both streams below are offered these same bytes; only the first, which has no edits file
    // yet, takes markers from them.
    const gen::Bytes capture = gen::MarkerFile(gen::SampleMarkers(), gen::kMarkerVersion3);
    {
        MarkerStream stream(&m_recording, &m_project);
        ASSERT_EQ(stream.SetModifiedFolder(ModifiedFolder()), S_OK);
        EXPECT_FALSE(stream->IsEditsLoaded()) << "no edits file yet";
        ASSERT_EQ(stream.Read(QStringLiteral("m.mrk"), capture), S_OK);
        ASSERT_EQ(stream.Count(), 3u);
        const auto events = AllEvents(stream.editable());
        // Three markers were read and one is deleted, so the saved edits file holds two. That
        // makes it possible to tell the edits from the capture by the count alone.
        ASSERT_EQ(stream.editable()->DeleteEvent(events[1]), S_OK);
        ASSERT_EQ(stream.editable()->SaveEdits(), S_OK);
    }
    MarkerStream stream(&m_recording, &m_project);
    ASSERT_EQ(stream.SetModifiedFolder(ModifiedFolder()), S_OK);
    EXPECT_TRUE(stream->IsEditsLoaded());
    ASSERT_EQ(stream.Count(), 2u);
    // Read still reports success once edits are loaded, but adds nothing. Callers can go on
    // passing capture files without checking first.
    EXPECT_EQ(stream.Read(QStringLiteral("m.mrk"), capture), S_OK);
    EXPECT_EQ(stream.Count(), 2u) << "the deleted marker stays deleted";
    EXPECT_EQ(stream.Read(QStringLiteral("bad.mrk"), gen::Bytes{1, 2, 3}), S_OK) << "not even looked at";

    TaskStream tasks(&m_recording, &m_project);
    // An edits file with no tasks counts as edits too: the user may have deleted every task, and
    // the capture must not bring them back.
    WriteFile(EditsFile(QStringLiteral("ttk")), gen::EditsTaskFile({}, gen::kEditsVersion2));
    ASSERT_EQ(tasks.SetModifiedFolder(ModifiedFolder()), S_OK);
    EXPECT_EQ(tasks.Read(QStringLiteral("t.tsk"), gen::TaskFile(gen::SampleTasks())), S_OK);
    EXPECT_EQ(tasks.Count(), 0u);
}

TEST_F(AnnotationEdits, AnUnreadableEditsFileIsKeptAndTheListStaysAsItWas)
{
    const gen::Bytes whole = gen::EditsMarkerFile(gen::SampleEditsMarkers(), gen::kEditsVersion2);
    gen::EditsFileOptions overcounted;
    // The file claims 4294967280 events but holds two, so a loader that trusted the count would
    // run past the end or make room for far too many.
    overcounted.count = 0xFFFFFFF0u;
    struct Case {
        const char* what;
        gen::Bytes bytes;
    };
    const Case cases[] = {
        {"cut part-way", gen::Bytes(whole.begin(), whole.end() - 5)},
        {"of a newer version", gen::EditsMarkerFile(gen::SampleEditsMarkers(), 0x20001)},
        {"a count past its events", gen::EditsMarkerFile(gen::SampleEditsMarkers(), gen::kEditsVersion2, overcounted)},
        {"three bytes", gen::Bytes{0, 0, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case works in a folder of its own, so a kept file or a saved one from an earlier
        // case cannot affect the next.
        const QString folder = ModifiedFolder(QString::fromLatin1(c.what));
        const QString editsFile = folder + u'/' + QString::fromLatin1(c.what) + QStringLiteral(".bmk");
        WriteFile(editsFile, c.bytes);
        MarkerStream stream(&m_recording, &m_project);
        // The capture is read before the folder is set, so there is already a list of three that
        // the failed load could damage.
        ASSERT_EQ(stream.Read(QStringLiteral("m.mrk"), gen::MarkerFile(gen::SampleMarkers(), 0x20000)), S_OK);
        EXPECT_EQ(stream.SetModifiedFolder(folder), static_cast<HRESULT>(0x80040200u));
        EXPECT_FALSE(stream->IsEditsLoaded());
        ASSERT_EQ(stream.Count(), 3u) << "no empty places";
        for (const auto& event : AllEvents(stream.editable()))
            EXPECT_GE(ElapsedOf(event), 0);
        // As the edits did not load, capture files still count: three markers plus this one make
        // four. Compare the test above, where a loaded edits file shuts them out.
        EXPECT_EQ(stream.Read(QStringLiteral("more.mrk"), gen::MarkerFile({gen::SampleMarkers()[0]}, 0x20000)), S_OK);
        EXPECT_EQ(stream.Count(), 4u) << "later capture files are read";

        // This save needs the name that the unreadable file holds, so that file has to be set
        // aside under another name first.
        ASSERT_EQ(stream.editable()->SaveEdits(), S_OK);
        const CString kept = stream->GetKeptEditsFilePath();
        ASSERT_FALSE(kept.IsEmpty());
        EXPECT_NE(kept, CString(editsFile));
        EXPECT_EQ(ReadFile(kept.qt()),
                  QByteArray(reinterpret_cast<const char*>(c.bytes.data()), static_cast<qsizetype>(c.bytes.size())))
            << "the unreadable file is kept as it was";
        MarkerStream reread(&m_recording, &m_project);
        ASSERT_EQ(reread.SetModifiedFolder(folder), S_OK);
        EXPECT_EQ(reread.Count(), 4u);
        // The file replaced this time had loaded well, so nothing more is set aside and the
        // earlier kept copy must still have its old size.
        ASSERT_EQ(reread.editable()->SaveEdits(), S_OK);
        EXPECT_EQ(ReadFile(kept.qt()).size(), static_cast<qsizetype>(c.bytes.size())) << "kept only once";
    }
}

TEST_F(AnnotationEdits, AFailedSaveLeavesTheOldFileAndTheEditsPending)
{
    MarkerStream stream(&m_recording, &m_project);
    ASSERT_EQ(stream.SetModifiedFolder(ModifiedFolder()), S_OK);
    CComPtr<ITavexEvent> event;
    // The new event gives the stream something to lose, so the pending flag after the failed save
    // means something.
    ASSERT_EQ(stream.editable()->CreateNewEvent(I8(10), I8(0), &event), S_OK);
    // A folder where the edits file should be: the new file cannot take its place.
    const QString editsFile = EditsFile(QStringLiteral("bmk"));
    ASSERT_TRUE(QDir().mkpath(editsFile));
    EXPECT_EQ(stream.editable()->SaveEdits(), E_FAIL);
    EXPECT_TRUE(stream.Pending());
    EXPECT_TRUE(QFileInfo(editsFile).isDir());
    EXPECT_EQ(QDir(ModifiedFolder()).entryList(QDir::Files), QStringList()) << "no half-written file is left";
    ASSERT_TRUE(QDir(editsFile).removeRecursively());
    // Saving again on the same stream succeeds without a new edit, which shows that the failure
    // lost nothing.
    EXPECT_EQ(stream.editable()->SaveEdits(), S_OK);
    EXPECT_FALSE(stream.Pending());
}

TEST_F(AnnotationEdits, AProcessKilledWhileSavingLeavesTheEditsFileWhole)
{
    std::random_device seedSource;
    // The seed goes into the trace so that a failing run's delays can be drawn again.
    const unsigned seed = seedSource();
    SCOPED_TRACE(::testing::Message() << "seed " << seed);
    std::mt19937 random(seed);
    constexpr int kMarkers = 3000;
    // All rounds use the same folder, so each new saver starts on the file that the last killed
    // one left.
    for (int round = 0; round < 8; ++round) {
        QProcess saver;
        saver.start(QStringLiteral(TAVEX_EDITS_SAVER), {ModifiedFolder(), QString::number(kMarkers)});
        ASSERT_TRUE(saver.waitForStarted());
        QByteArray out;
        // Waits for two lines of output, so that the saver is known to be at work and a save is on
        // disk before the kill. Each wait gives up after 30 seconds.
        while (out.count('\n') < 2 && saver.waitForReadyRead(30000))
            out += saver.readAllStandardOutput();
        ASSERT_GE(out.count('\n'), 2) << saver.readAllStandardError().toStdString();
        // A delay of up to 20 milliseconds lets the kill land at a different point of a save each
        // round. SIGKILL cannot be caught, so the saver gets no chance to tidy up.
        QThread::usleep(std::uniform_int_distribution<int>(0, 20000)(random));
        ::kill(static_cast<pid_t>(saver.processId()), SIGKILL);
        ASSERT_TRUE(saver.waitForFinished(30000));
        // Picks up lines printed between the loop above and the kill. Without them lastSaved would
        // be too low and the file could seem several saves ahead.
        out += saver.readAllStandardOutput();
        // Trimming drops the final line break, which would otherwise leave an empty last piece
        // that converts to 0: "1\n2\n" gives 2.
        const int lastSaved = out.trimmed().split('\n').last().toInt();

        MarkerStream stream(&m_recording, &m_project);
        ASSERT_EQ(stream.SetModifiedFolder(ModifiedFolder()), S_OK) << "round " << round;
        ASSERT_EQ(stream.Count(), static_cast<ULONG>(kMarkers));
        const CString name = stream->GetMarkers().front()->GetNameText();
        // The save's number follows the first six characters of the marker name. If 7 was the last
        // number printed, the file may hold 7, or 8 when the kill fell after the file was replaced
        // but before the line was printed.
        const int saved = CString(name).Mid(6).qt().toInt();
        // Each save was whole when it returned; the kill took at most the next one.
        EXPECT_TRUE(saved == lastSaved || saved == lastSaved + 1) << name.qt().toStdString() << " " << lastSaved;
        // All markers of one save carry the same name, so a file mixed from two saves would show a
        // second name somewhere in the list.
        for (const CTavexMarkerEvent* marker : stream->GetMarkers())
            ASSERT_EQ(marker->GetNameText(), name) << "one save's markers, all of them";
    }
}
