// Binding a recording's capture files to reader streams, through the
// fixture library registered as the reader classes.
#include "ReaderFixtureSupport.h"

#include <project/EventReaderBinding.h>
#include <project/ManagerApp.h>

using namespace project_test;

namespace {

// Opens generated recordings whose RO_DATA folder holds small capture files and checks which
// reader streams come out, in what order and with which calls. The fixture's reader classes log
// their calls, and CallsOf fetches the log of one class by the first eight digits of its id.
// Messages shown while opening land in boxes, so an empty list means the open was silent. A reader
// class must be registered before the recording is opened, because binding happens during the
// open. The last two tests call the message formatter and the extension filter directly, without a
// recording.
constexpr GUID kUnlistedClass = tavex::com::GuidLiteral("{11111111-2222-3333-4444-555555555555}");

using Calls = std::vector<std::string>;

class EventBindingTest : public ReaderFixtureTest
{
};

TEST_F(EventBindingTest, MarkerAndTaskStreamsAreIntroducedInOrderWithoutCaptureFiles)
{
    RegisterMarkerAndTask();
    auto recording = OpenWith(Spec(), [](const QString&) {});
    // Without capture files the log stops after the introduction, so there is no ReadEventFile
    // entry. The order matters: a reader learns its recording, start time and folders before it is
    // given a file.
    const Calls expected = {"SetRecording(recording)", "SetProject(null)", "SetStartTime(I4:0,DATE)",
                            "SetTempDirectory(TMP_DATA)", "SetModifiedFileDirectory(MOD_DATA)"};
    EXPECT_EQ(CallsOf("5D07EBA3"), expected);
    EXPECT_EQ(CallsOf("DD2F4319"), expected);
    // An ASSERT, because the lines below index both streams.
    ASSERT_EQ(recording->GetStreams().size(), 2u);
    GUID id;
    recording->GetStreams()[0]->GetEventStreamID(&id);
    EXPECT_EQ(id, GUID_MarkerEventStream);
    recording->GetStreams()[1]->GetEventStreamID(&id);
    EXPECT_EQ(id, GUID_TaskEventStream);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(EventBindingTest, OneStreamPerClassInTheOrderFirstMetAndNoFileTwice)
{
    RegisterMarkerAndTask();
    Register(CLSID_CoMouseEvents);
    Register(CLSID_CoKeybEvents);
    Register(kUnlistedClass);
    auto recording = OpenWith(Spec(), [](const QString& ro) {
        // The class id written into this file is not the mouse class, yet the mouse stream is
        // expected to read it. For version 0x10100 the extension decides, and .MSE matches in
        // capitals too.
        WriteCapture(ro + QStringLiteral("Rec1.MSE"), kUnlistedClass, 0x10100); // legacy: by extension
        WriteCapture(ro + QStringLiteral("Rec1.mrk"), CLSID_CoMarkerEvents);
        WriteCapture(ro + QStringLiteral("Other.mse"), CLSID_CoMouseEvents); // phase 3
        WriteCapture(ro + QStringLiteral("chat"), kUnlistedClass);           // no extension
        WriteCapture(ro + QStringLiteral("A.XML"), CLSID_CoKeybEvents);      // never a capture file
        // With 27 as its last argument this file is too short to bind. It is passed over without a
        // message, unlike a file whose class cannot be created.
        WriteCapture(ro + QStringLiteral("short.zzz"), CLSID_CoKeybEvents, 0x10300, 27);
    });
    // marker, task, mouse (from Rec1.MSE), then the chat file's class.
    ASSERT_EQ(recording->GetStreams().size(), 4u);
    const Calls mouse = CallsOf("637217E2");
    // One introduction followed by two reads: the second mouse file goes to the stream that the
    // first one created.
    const Calls expectedMouse = {"SetRecording(recording)",    "SetProject(null)",        "SetStartTime(I4:0,DATE)",
                                 "SetTempDirectory(TMP_DATA)", "ReadEventFile(Rec1.MSE)", "ReadEventFile(Other.mse)"};
    EXPECT_EQ(mouse, expectedMouse);
    const Calls marker = CallsOf("5D07EBA3");
    ASSERT_FALSE(marker.empty());
    EXPECT_EQ(marker.back(), "ReadEventFile(Rec1.mrk)");
    // The marker stream exists before the capture files are searched. A count of 1 shows that
    // Rec1.mrk reused it and did not introduce a second one.
    EXPECT_EQ(std::count(marker.begin(), marker.end(), "SetRecording(recording)"), 1);
    EXPECT_EQ(CallsOf("11111111").back(), "ReadEventFile(chat)");
    // Both A.XML and short.zzz carry the keystroke class, so an empty log proves that neither was
    // bound.
    EXPECT_TRUE(CallsOf("7AC18890").empty());
    EXPECT_TRUE(boxes.empty());
}

TEST_F(EventBindingTest, AClassOutsideTheCategoryIsNeverCreatedAndNamesTheFileEachTime)
{
    RegisterMarkerAndTask();
    // The false registers the class outside the reader category: it exists, but binding must not
    // create it.
    Register(kUnlistedClass, false);
    auto recording = OpenWith(Spec(), [](const QString& ro) {
        WriteCapture(ro + QStringLiteral("x1.dat"), kUnlistedClass);
        WriteCapture(ro + QStringLiteral("x2.dat"), kUnlistedClass);
    });
    EXPECT_TRUE(CallsOf("11111111").empty());
    EXPECT_EQ(recording->GetStreams().size(), 2u);
    // Two files of the same refused class give two messages, so a refusal is not remembered per
    // class.
    ASSERT_EQ(boxes.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        // The recording's folder is named by its GUID, here GuidText(0x21), and the message gives
        // the full path with forward slashes.
        const QString path = projectFolder + QLatin1Char('/') + QString::fromStdU16String(GuidText(0x21)) +
                             QStringLiteral("/RO_DATA/x%1.dat").arg(i + 1);
        EXPECT_EQ(boxes[i].text,
                  QStringLiteral("A component required to read an event stream for this recording could not be "
                                 "found.\r\n\r\nThe contents of file \"%1\" could not be read.")
                      .arg(path));
        // The type also carries button bits, so the icon is masked out before the comparison.
        EXPECT_EQ(boxes[i].type & MB_ICONMASK, MB_ICONEXCLAMATION);
    }
    EXPECT_FALSE(CManagerApp::IsEventReaderClass(kUnlistedClass));
}

TEST_F(EventBindingTest, AMissingMarkerOrTaskReaderNamesTheEditsFolder)
{
    // Just the task reader is registered, so the marker reader is the missing one. No capture file
    // is involved, and the message names the ModData folder instead.
    Register(CLSID_CoTaskEvents);
    auto recording = OpenWith(Spec(), [](const QString&) {});
    EXPECT_EQ(recording->GetStreams().size(), 1u);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].text.endsWith(QStringLiteral("The contents of file \"%1\" could not be read.").arg(ModData())))
        << boxes[0].text.toStdString();
}

TEST_F(EventBindingTest, FileNamesEntriesThatLeaveTheDataFolderAreNeverSearched)
{
    RegisterMarkerAndTask();
    Register(CLSID_CoMouseEvents);
    gen::SummarySpec recipe = Spec();
    // Seen from RO_DATA, "../Escape" leads to Escape in the recording's own folder, where the
    // capture file is placed below.
    recipe.segments.push_back({u"../Escape", 0, 0, 0, 0});
    const QString folder = Make(recipe);
    TouchMedia(folder, {QStringLiteral("Rec1.scr.asf"), QStringLiteral("Rec1.cam.asf")});
    // A capture file beside RO_DATA that the entry would name.
    WriteCapture(folder + QStringLiteral("/Escape.mse"), CLSID_CoMouseEvents);
    auto recording = NewRecording();
    OpenRecording(recording);
    // The mouse reader is registered, so an empty log means the file was not reached, not that its
    // reader was missing.
    EXPECT_TRUE(CallsOf("637217E2").empty());
}

TEST_F(EventBindingTest, AFileTooNewKeepsTheStreamAndAsksForAnUpgrade)
{
    RegisterMarkerAndTask();
    Register(CLSID_CoKeybEvents);
    // The fixture's readers now answer a file read with this failure code. The cast is needed
    // because the value does not fit a signed HRESULT.
    fixture->readResult = static_cast<HRESULT>(0x80040200u);
    gen::SummarySpec recipe = Spec();
    recipe.eventReaders.push_back({u"7ac18890-fd57-4d9d-8269-16a9d9b2ff2d", 0x00020001, 0x00030004, u"Keys", u""});
    auto recording = OpenWith(
        recipe, [](const QString& ro) { WriteCapture(ro + QStringLiteral("Rec1.kbd"), CLSID_CoKeybEvents, 0x10300); });
    // Marker, task and keystroke: the failed read does not remove the stream.
    EXPECT_EQ(recording->GetStreams().size(), 3u);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, QStringLiteral("A component required to read an event stream for this recording is out "
                                            "of date.\r\n\r\nPlease upgrade Keys to version 2.1.3.4 or later."));
}

TEST(EventComponentMessage, TextsByProblemAndWhatTheReaderListKnows)
{
    struct Row {
        // Problem 52 asks to install and 53 to upgrade. When found is false, the name, version and
        // address are left out and the text names the file instead; an empty url drops the "from"
        // part.
        int problem;
        bool found;
        const char16_t* url;
        const char16_t* detail;
    } rows[] = {
        {52, true, u"http://x", u"Please install R (version 2.1.3.4 or later) from http://x."},
        {52, true, u"", u"Please install R (version 2.1.3.4 or later)."},
        {52, false, u"", u"The contents of file \"/f\" could not be read."},
        {53, true, u"http://x", u"Please upgrade R to version 2.1.3.4 or later from http://x."},
        {53, true, u"", u"Please upgrade R to version 2.1.3.4 or later."},
        {53, false, u"", u"Please upgrade the \"/f\" event component to the most current version."},
    };
    for (const Row& row : rows) {
        const CString text = tavex::project::FormatEventComponentError(row.problem, row.found, u"R", 0x00020001,
                                                                       0x00030004, row.url, u"/f", nullptr);
        // Just the ending is compared, so the heading in front of it is not covered here.
        EXPECT_TRUE(text.qt().endsWith(QString::fromUtf16(row.detail))) << text.qt().toStdString();
    }
    // Problem 51 has no text, even for a listed reader.
    EXPECT_TRUE(tavex::project::FormatEventComponentError(51, true, u"R", 0, 0, u"", u"", nullptr).IsEmpty());
}

TEST(CaptureFiles, CandidatesByExtension)
{
    // The comparison ignores case, as a.ASF and A.XML show.
    for (const char16_t* name :
         {u"a.bidx", u"a.ASF", u"a.midx", u"a.pidx", u"a.tidx", u"a.wav", u"a.avi", u"a.wmv", u"A.XML"})
        EXPECT_FALSE(tavex::project::IsCaptureFileCandidate(name)) << QString::fromUtf16(name).toStdString();
    // The last extension counts, so a.xml.kbd passes although it contains .xml, and a name without
    // an extension passes as well.
    for (const char16_t* name : {u"chat", u"a.mse", u"a.xml.kbd", u"a.dat"})
        EXPECT_TRUE(tavex::project::IsCaptureFileCandidate(name)) << QString::fromUtf16(name).toStdString();
}

} // namespace
