// Binding with the real reader libraries, loaded only through the component
// runtime from the test's own machine store.
#include "InstalledReadersSupport.h"

#include <interfaces/ChatReaderLib.h>

#include <platform/com/ComRuntime.h>

#include <tools/capturegen/CaptureGen.h>
#include <tools/capturegen/ChatCaptures.h>
#include <tools/capturegen/SampleCaptures.h>

using namespace project_test;

namespace {

// Binds generated capture files to the installed reader libraries, so the results are judged by
// stream ids, event counts and message texts, not by a call log. Each test makes a recording
// folder, adds the media files, writes captures into RO_DATA and then opens the recording. The
// files must be in place before the open, since that is when streams are bound. Reader problems
// show up as messages in boxes, while the open itself still answers 0.
class RealReaderBindingTest : public InstalledReadersTest
{
protected:
    static void Write(const QString& path, const gen::Bytes& bytes)
    {
        // ASSERT leaves just this helper: after a failed write the test is marked as failed, but
        // the caller carries on.
        ASSERT_TRUE(gen::WriteBytes(QFile::encodeName(path).toStdString(), bytes)) << path.toStdString();
    }

    static std::vector<GUID> StreamIds(const QVXSorvaSession& recording)
    {
        std::vector<GUID> ids;
        for (const auto& stream : recording.GetStreams()) {
            // Starting from GUID_NULL makes a stream that gives no id show up as a null entry and
            // not as the id of the stream before it.
            GUID id = GUID_NULL;
            stream->GetEventStreamID(&id);
            ids.push_back(id);
        }
        return ids;
    }
};

TEST_F(RealReaderBindingTest, StreamsPerClassInTheOrderMetAndOneMouseStreamForBothFiles)
{
    const QString folder = Make(Spec());
    TouchMedia(folder, {QStringLiteral("Rec1.scr.asf"), QStringLiteral("Rec1.cam.asf")});
    const QString ro = folder + QStringLiteral("/RO_DATA/");
    const auto mouse = gen::SampleMouse();
    Write(ro + QStringLiteral("Rec1.mse"), gen::MouseFile(mouse));
    // The different case of the extension must not lead to a second mouse stream.
    Write(ro + QStringLiteral("Second.MSE"), gen::MouseFile(mouse));
    gen::RecordFileOptions markerClass;
    // The .dat extension says nothing about the reader, so the class id in the file has to lead to
    // the marker stream.
    markerClass.classId = &gen::kClassMarkers;
    Write(ro + QStringLiteral("Notes.dat"), gen::MarkerFile(gen::SampleMarkers(), gen::kMarkerVersion3, markerClass));
    Write(ro + QStringLiteral("chat"), gen::ChatFile(gen::SampleChat()));
    // Holds valid mouse data on purpose: were it read, the mouse count below would be three times
    // mouse.size() and not twice.
    Write(ro + QStringLiteral("A.XML"), gen::MouseFile(mouse));
    Write(ro + QStringLiteral("short.zzz"), gen::Bytes(27, 0x41));

    auto recording = NewRecording();
    ASSERT_EQ(OpenRecording(recording), 0);
    // Marker and task come first whatever the files are; mouse and chat follow in the order their
    // files are met.
    const std::vector<GUID> expected = {GUID_MarkerEventStream, GUID_TaskEventStream, GUID_MouseEventStream,
                                        GUID_ChatEventStream};
    EXPECT_EQ(StreamIds(*recording), expected);
    ULONG count = 0;
    ASSERT_EQ(recording->GetStreams()[2]->GetEventCount(&count), S_OK);
    EXPECT_EQ(count, 2 * mouse.size()) << "one mouse stream reads both files";
    ULONG markers = 0;
    recording->GetStreams()[0]->GetEventCount(&markers);
    EXPECT_EQ(markers, gen::SampleMarkers().size()) << "the marker file goes to the first stream";
    EXPECT_TRUE(boxes.empty());
}

TEST_F(RealReaderBindingTest, AKeystrokeFileTooNewForItsReaderAsksForAnUpgrade)
{
    gen::SummarySpec recipe = Spec();
    struct Row {
        std::u16string url;
        bool listed;
        QString detail;
    } rows[] = {
        {u"http://example.invalid/keys", true,
         QStringLiteral("Please upgrade Keys to version 2.1.3.4 or later from http://example.invalid/keys.")},
        {u"", true, QStringLiteral("Please upgrade Keys to version 2.1.3.4 or later.")},
        {u"", false, QString()},
    };
    for (const Row& row : rows) {
        // The recipe is shared by all rows, so the entry of the row before has to go first.
        recipe.eventReaders.clear();
        if (row.listed)
            recipe.eventReaders.push_back(
                {u"7ac18890-fd57-4d9d-8269-16a9d9b2ff2d", 0x00020001, 0x00030004, u"Keys", row.url});
        const QString folder = Make(recipe);
        TouchMedia(folder, {QStringLiteral("Rec1.scr.asf"), QStringLiteral("Rec1.cam.asf")});
        gen::RawFileOptions newer;
        newer.version = 0x10300;
        newer.classId = &gen::kClassKeystrokes;
        Write(folder + QStringLiteral("/RO_DATA/Rec1.kbd"), gen::KeystrokeFile(gen::SampleKeystrokes(), newer));
        boxes.clear();
        auto recording = NewRecording();
        ASSERT_EQ(OpenRecording(recording), 0);
        // Marker, task and keystroke.
        EXPECT_EQ(StreamIds(*recording).size(), 3u) << "the stream is kept";
        ASSERT_EQ(boxes.size(), 1u);
        const QString heading =
            QStringLiteral("A component required to read an event stream for this recording is out of date.\r\n\r\n");
        EXPECT_TRUE(boxes[0].text.startsWith(heading));
        // With a listed reader the whole text is known. Without one the name and version are
        // missing, so just the fixed ending of the general upgrade text is looked for.
        if (row.listed)
            EXPECT_EQ(boxes[0].text, heading + row.detail);
        else
            EXPECT_TRUE(boxes[0].text.contains(QStringLiteral("event component to the most current version.")))
                << boxes[0].text.toStdString();
        // The recording is unloaded and the fixture's list emptied before the folder is deleted,
        // so that the next row starts with a new folder and no recording using the old one.
        recording->Unload();
        opened.clear();
        QDir(folder).removeRecursively();
    }
}

TEST_F(RealReaderBindingTest, BytesNamingNoRegisteredClassReportTheFileEachTime)
{
    const QString folder = Make(Spec());
    TouchMedia(folder, {QStringLiteral("Rec1.scr.asf"), QStringLiteral("Rec1.cam.asf")});
    const QString ro = folder + QStringLiteral("/RO_DATA/");
    // At 40 bytes these files are longer than the 27-byte one that is skipped silently above. They
    // get as far as the class lookup, which fails and is reported.
    const gen::Bytes unknown(40, 0x5A);
    Write(ro + QStringLiteral("a.unk"), unknown);
    Write(ro + QStringLiteral("b.unk"), unknown);
    auto recording = NewRecording();
    ASSERT_EQ(OpenRecording(recording), 0);
    // The marker and task streams do not depend on the unknown files.
    EXPECT_EQ(StreamIds(*recording).size(), 2u);
    ASSERT_EQ(boxes.size(), 2u);
    // The path in the message is the RO_DATA path, which already ends in a slash, plus the file
    // name; a.unk is reported before b.unk.
    EXPECT_TRUE(boxes[0].text.endsWith(QStringLiteral("The contents of file \"%1a.unk\" could not be read.").arg(ro)))
        << boxes[0].text.toStdString();
    EXPECT_TRUE(boxes[1].text.endsWith(QStringLiteral("b.unk\" could not be read.")));
}

} // namespace
