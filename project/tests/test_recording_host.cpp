// The recording's component face as the readers and the analysis engine
// call it, on a generated recording opened with the fixture as its marker
// and task readers.
#include "ReaderFixtureSupport.h"

#include <project/TavexStudy.h>
#include <search/QueryArray.h>

#include <platform/com/Bstr.h>
#include <platform/win/Archive.h>
#include <platform/win/File.h>
#include <utility/QVXXmlString.h>
#include <platform/com/SafeArray.h>
#include <platform/com/Variant.h>

#include <QProcess>

#include <atomic>

using namespace project_test;

namespace {

// Counts destructor runs for the whole process, so the test that reads it sets it to zero first.
std::atomic<int> g_destroyed{0};

// The inherited constructors let a test build this type from a project alone, just like the base
// recording; only the destructor adds anything.
class CountedRecording : public QVXSorvaSession
{
public:
    using QVXSorvaSession::QVXSorvaSession;
    ~CountedRecording() override { ++g_destroyed; }
};

class RecordingHostTest : public ReaderFixtureTest
{
protected:
    // The position in each list is the tag the face hands out, counted from 0. word.exe (2) and
    // WORD.EXE (5) differ only in case, which makes a lookup that ignores case return two tags.
    gen::SummarySpec HostSpec() const
    {
        gen::SummarySpec recipe = Spec();
        recipe.applications = {u"a.exe", u"b.exe", u"word.exe", u"c.exe", u"d.exe", u"WORD.EXE"};
        recipe.windowClasses = {u"Edit", u"Button", u"ComboBox"};
        recipe.remoteUsers = {u"Ann", u"Bob"};
        recipe.frameRate = 15; // 66.67 ms per frame
        return recipe;
    }

    std::shared_ptr<QVXSorvaSession> Open()
    {
        RegisterMarkerAndTask();
        return OpenWith(HostSpec(), [](const QString&) {});
    }

    // Takes ownership of the string and frees it, so each BSTR may be passed only once. A null
    // string comes back as "<null>", which keeps it apart from an empty one.
    static std::string Text(BSTR text)
    {
        std::string out = text ? QString::fromUtf16(text).toStdString() : std::string("<null>");
        SysFreeString(text);
        return out;
    }
};

TEST_F(RecordingHostTest, FaceAnswersItsTable)
{
    auto recording = Open();
    // The raw pointer takes no reference; the shared pointer above keeps the object alive while
    // the face is used.
    ITavexRecording* face = recording.get();

    void* unknown = nullptr;
    EXPECT_EQ(face->QueryInterface(__uuidof(ITavexEvent), &unknown), E_NOINTERFACE);
    // A failed QueryInterface must leave null in the out pointer, as COM callers may look at it
    // without checking the result.
    EXPECT_EQ(unknown, nullptr);
    EXPECT_EQ(face->QueryInterface(__uuidof(ITavexSearchableEvent), &unknown), E_NOINTERFACE);
    EXPECT_EQ(face->QueryInterface(__uuidof(ITavexRecording), nullptr), E_POINTER);

    VARIANT tags;
    // This spelling equals neither list entry exactly, so finding both of them proves that case is
    // ignored.
    BSTR word = SysAllocString(u"Word.exe");
    ASSERT_EQ(face->GetAppTags(word, VARIANT_FALSE, &tags), S_OK);
    ASSERT_EQ(tags.vt, VT_ARRAY | VT_I4);
    LONG lower = -1, upper = -1;
    SafeArrayGetLBound(tags.parray, 1, &lower);
    SafeArrayGetUBound(tags.parray, 1, &upper);
    // Bounds 0 to 1 mean two elements, read below in list order: tags 2 and 5.
    ASSERT_EQ(lower, 0);
    ASSERT_EQ(upper, 1);
    LONG first = 0, second = 0, index = 0;
    SafeArrayGetElement(tags.parray, &index, &first);
    index = 1;
    SafeArrayGetElement(tags.parray, &index, &second);
    EXPECT_EQ(first, 2);
    EXPECT_EQ(second, 5);
    VariantClear(&tags);
    SysFreeString(word);
    BSTR unlisted = SysAllocString(u"none.exe");
    EXPECT_EQ(face->GetAppTags(unlisted, VARIANT_FALSE, &tags), S_OK);
    EXPECT_EQ(tags.vt, VT_EMPTY);
    SysFreeString(unlisted);

    BSTR program = nullptr, friendly = nullptr;
    // A null friendly pointer means that name is not wanted, and the answer is a plain S_OK.
    EXPECT_EQ(face->GetAppName(2, &program, nullptr), S_OK);
    EXPECT_EQ(Text(program), "word.exe");
    // No alias is loaded here, so the friendly name falls back to the program name and S_FALSE
    // reports the fallback.
    EXPECT_EQ(face->GetAppName(2, &program, &friendly), S_FALSE);
    EXPECT_EQ(Text(program), "word.exe");
    EXPECT_EQ(Text(friendly), "word.exe");
    // Six applications give tags 0 to 5, so 6 is the first one out of range.
    EXPECT_EQ(face->GetAppName(6, &program, nullptr), E_INVALIDARG);
    EXPECT_EQ(face->GetAppName(0, nullptr, nullptr), E_POINTER);

    BSTR name = nullptr;
    // Viewer -2 is a special value with the fixed name "COM". The neighbouring -1 is refused, and
    // from 0 upward the number indexes the two remote users.
    EXPECT_EQ(face->GetRemoteViewerName(-2, &name), S_OK);
    EXPECT_EQ(Text(name), "COM");
    EXPECT_EQ(face->GetRemoteViewerName(-1, &name), E_INVALIDARG);
    EXPECT_EQ(face->GetRemoteViewerName(1, &name), S_OK);
    EXPECT_EQ(Text(name), "Bob");
    EXPECT_EQ(face->GetRemoteViewerName(2, &name), E_INVALIDARG);
    EXPECT_EQ(face->GetChatUserName(7, &name), E_INVALIDARG);

    VARIANT duration;
    ASSERT_EQ(face->GetFrameDuration(&duration), S_OK);
    EXPECT_EQ(duration.vt, VT_I8);
    // 1000 / 15 is 66.67 ms, cut to 66 whole milliseconds and then scaled by 10000 to 100-ns
    // units: 660000, not 666667.
    EXPECT_EQ(duration.llVal, 660000);

    int tag = -1;
    BSTR combo = SysAllocString(u"combobox");
    EXPECT_EQ(face->WndClassNameToTag(combo, &tag), S_OK);
    EXPECT_EQ(tag, 2);
    SysFreeString(combo);
    // Neither the locale nor the flag changes the answer: all four combinations return the stored
    // class name.
    for (ULONG locale : {0x0409u, 0x0407u})
        for (VARIANT_BOOL f : {VARIANT_TRUE, VARIANT_FALSE}) {
            EXPECT_EQ(face->WndClassTagToName(1, locale, f, &name), S_OK);
            EXPECT_EQ(Text(name), "Button");
        }
    EXPECT_EQ(face->WndClassTagToName(3, 0x0409, VARIANT_FALSE, &name), E_INVALIDARG);

    ITavexEventStream* stream = nullptr;
    GUID segments = GUID_SegmentStream;
    EXPECT_EQ(face->GetDataStream(&segments, &stream), E_INVALIDARG);
    GUID survey = GUID_SurveyEventStream;
    // The survey stream depends on a study that contains the recording, so it fails here with
    // E_FAIL, while an id that this call does not serve gives E_INVALIDARG.
    EXPECT_EQ(face->GetDataStream(&survey, &stream), E_FAIL) << "no study holds the recording";
    GUID marker = GUID_MarkerEventStream;
    ASSERT_EQ(face->GetDataStream(&marker, &stream), S_OK);
    // GetDataStream hands out a reference that the caller has to release.
    stream->Release();
}

TEST_F(RecordingHostTest, FriendlyApplicationNamesGoThroughTheAliasTable)
{
    auto recording = Open();
    const QString path = home + QStringLiteral("/TavexAlias.xml");
    {
        // An alias item is the program name, a backslash and the friendly name, all in one text.
        QVXXmlString document(u"<?xml version=\"1.0\" ?>\n<TavexAlias>\n<AppAlias>\n<Item>word.exe\\Word</Item>\n"
                              u"</AppAlias>\n</TavexAlias>\n");
        CFile file;
        ASSERT_TRUE(file.Open(C(path), CFile::modeCreate | CFile::modeWrite));
        CArchive archive(&file, CArchive::store);
        archive << document;
        // Closing the archive flushes its buffer into the file, and the end of the block closes
        // the file. Both must happen before the alias file is loaded below.
        archive.Close();
    }
    ASSERT_TRUE(Project()->LoadAliasFileFrom(C(path)));
    BSTR program = nullptr, friendly = nullptr;
    EXPECT_EQ(recording->GetAppName(2, &program, &friendly), S_OK);
    EXPECT_EQ(Text(program), "word.exe");
    EXPECT_EQ(Text(friendly), "Word");
    // With an alias table loaded, a program missing from it still falls back to its own name with
    // S_FALSE. A null program pointer is accepted as long as the other one is given.
    EXPECT_EQ(recording->GetAppName(0, nullptr, &friendly), S_FALSE);
    EXPECT_EQ(Text(friendly), "a.exe");
    VARIANT tags;
    BSTR word = SysAllocString(u"Word");
    // VARIANT_TRUE makes the search go by friendly name. The single alias for word.exe also covers
    // WORD.EXE, so tags 2 and 5 both match.
    ASSERT_EQ(recording->GetAppTags(word, VARIANT_TRUE, &tags), S_OK);
    SysFreeString(word);
    ASSERT_EQ(tags.vt, VT_ARRAY | VT_I4);
    LONG upper = -1;
    SafeArrayGetUBound(tags.parray, 1, &upper);
    EXPECT_EQ(upper, 1) << "word.exe and WORD.EXE";
    VariantClear(&tags);
}

TEST_F(RecordingHostTest, SurveyStreamIsMadeOnceForTheStudyThatHoldsTheRecording)
{
    auto recording = Open();
    auto* study = new CTavexStudy();
    study->SetStudyGUID(GuidOf(0x91));
    Project()->AppendStudy(study);
    study->AddSession(recording, false);
    // Gives up the test's own reference; from here on the study lives through the project it was
    // appended to.
    study->Release();
    GUID survey = GUID_SurveyEventStream;
    ITavexEventStream* first = nullptr;
    ITavexEventStream* second = nullptr;
    ASSERT_EQ(recording->GetDataStream(&survey, &first), S_OK);
    ASSERT_EQ(recording->GetDataStream(&survey, &second), S_OK);
    // Both calls return the same object, yet each adds a reference, hence the two releases at the
    // end.
    EXPECT_EQ(first, second);
    GUID id = GUID_NULL;
    first->GetEventStreamID(&id);
    EXPECT_EQ(id, GUID_SurveyEventStream);
    first->Release();
    second->Release();
}

TEST_F(RecordingHostTest, NewSurveyAnswersRemakeTheSurveyStreamOnlyWhenTheStudyIsFound)
{
    auto recording = Open();
    std::vector<CBaseConfigItemAnswer> answers(1);
    // Setting answers marks the survey as edited even without a study, but it does not bring a
    // stream into being.
    recording->SetSurveyAnswers(answers);
    EXPECT_TRUE(recording->IsSurveyEdited());
    GUID survey = GUID_SurveyEventStream;
    ITavexEventStream* stream = nullptr;
    EXPECT_EQ(recording->GetDataStream(&survey, &stream), E_FAIL) << "no study, no stream";

    auto* study = new CTavexStudy();
    study->SetStudyGUID(GuidOf(0x94));
    Project()->AppendStudy(study);
    study->AddSession(recording, false);
    study->Release();
    ITavexEventStream* before = nullptr;
    ASSERT_EQ(recording->GetDataStream(&survey, &before), S_OK);
    recording->SetSurveyAnswers(answers);
    ITavexEventStream* after = nullptr;
    ASSERT_EQ(recording->GetDataStream(&survey, &after), S_OK);
    // The old stream is still referenced at this point, so its memory cannot be reused and two
    // different addresses really mean two objects.
    EXPECT_NE(before, after);
    before->Release();
    after->Release();
}

TEST_F(RecordingHostTest, TreeFoldersByStreamId)
{
    auto recording = Open();
    GUID marker = GUID_MarkerEventStream;
    BSTR path = SysAllocString(u"Errors\\Typing");
    EXPECT_EQ(recording->AddTreeviewStreamFolder(&marker, path), S_OK);
    // Adding the same folder path again succeeds and is no error.
    EXPECT_EQ(recording->AddTreeviewStreamFolder(&marker, path), S_OK);
    SysFreeString(path);
    SAFEARRAY* folders = nullptr;
    ASSERT_EQ(recording->GetTreeviewStreamFolders(&marker, &folders), S_OK);
    // Starting at -2 makes a failed bound query yield a count of -1, which can match no real
    // folder count.
    LONG upper = -2;
    SafeArrayGetUBound(folders, 1, &upper);
    EXPECT_EQ(upper + 1, static_cast<LONG>(recording->GetTreeFolders(QVXSorvaSession::KindMarkers)->GetSize()));
    SafeArrayDestroy(folders);
    // Mouse events have no tree folders, so both calls refuse the id; the null path passed to the
    // second one makes no difference to that result.
    GUID mouse = GUID_MouseEventStream;
    EXPECT_EQ(recording->GetTreeviewStreamFolders(&mouse, &folders), E_INVALIDARG);
    EXPECT_EQ(recording->AddTreeviewStreamFolder(&mouse, nullptr), E_INVALIDARG);
}

TEST_F(RecordingHostTest, TheRecordingAsOneTaskSpansItsLength)
{
    auto recording = Open();
    ITavexEventTask* task = nullptr;
    // Task id -1 stands for the recording as a whole, so a caller can treat it like any other
    // task.
    ASSERT_TRUE(recording->FindTask(-1, &task));
    int id = 0;
    EXPECT_EQ(task->GetTaskID(&id), S_OK);
    EXPECT_EQ(id, -1);
    int count = 0;
    task->GetSegmentCount(&count);
    EXPECT_EQ(count, 1);
    VARIANT start, end, length;
    // Segments are numbered from 1: index 0 is refused, and 1 is the only segment, running from 0
    // to the recording length.
    EXPECT_EQ(task->GetSegmentTimes(0, &start, &end), E_INVALIDARG);
    ASSERT_EQ(task->GetSegmentTimes(1, &start, &end), S_OK);
    recording->GetRecordingLength(&length);
    EXPECT_EQ(start.vt, VT_I8);
    EXPECT_EQ(start.llVal, 0);
    EXPECT_EQ(end.vt, VT_I8);
    EXPECT_EQ(end.llVal, length.llVal);
    EXPECT_EQ(task->GetScore(&count), E_NOTIMPL);
    // The task face and the recording are one object to QueryInterface.
    ITavexRecording* back = nullptr;
    ASSERT_EQ(task->QueryInterface(__uuidof(ITavexRecording), reinterpret_cast<void**>(&back)), S_OK);
    // Comparing the interface pointers shows that the task face leads back to this very recording
    // and not to a copy or a wrapper.
    EXPECT_EQ(back, static_cast<ITavexRecording*>(recording.get()));
    back->Release();
    task->Release();
}

TEST_F(RecordingHostTest, UnloadAndTheProjectsReleaseFreeTheRecording)
{
    RegisterMarkerAndTask();
    const QString folder = Make(HostSpec());
    TouchMedia(folder, {QStringLiteral("Rec1.scr.asf"), QStringLiteral("Rec1.cam.asf")});
    // Set to zero here because the counter outlives a single run of the test.
    g_destroyed = 0;
    {
        auto recording = std::make_shared<CountedRecording>(Project());
        ASSERT_TRUE(recording->SetGUID(GuidOf(0x21)));
        ASSERT_EQ(recording->CreateFolders(C(projectFolder), false), 0);
        // The recording receives a shared pointer to itself, which lets the streams made during
        // the load hold on to it. That cycle is why Unload has to run before the last pointer is
        // dropped.
        ASSERT_EQ(recording->Open(recording->GetGUID(), recording), 0);
        // The load's reference and one per stream that holds the recording.
        EXPECT_EQ(recording->GetRefCount(), 3u);
        std::weak_ptr<QVXSorvaSession> weak = recording;
        // Unload must drop every counted reference. After that the local shared pointer is the
        // sole owner, and resetting it destroys the object, as the weak pointer and the counter
        // both confirm.
        recording->Unload();
        EXPECT_EQ(recording->GetRefCount(), 0u);
        recording.reset();
        EXPECT_TRUE(weak.expired());
    }
    EXPECT_EQ(g_destroyed, 1);
}

// ffprobe's video length of the file, cut to whole milliseconds, in 100-ns units.
LONGLONG ProbeVideoMs(const QString& path)
{
    QProcess probe;
    probe.start(QStringLiteral("ffprobe"),
                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"),
                 QStringLiteral("v:0"), QStringLiteral("-show_entries"), QStringLiteral("stream=duration"),
                 QStringLiteral("-of"), QStringLiteral("csv=p=0"), path});
    probe.waitForFinished(30000);
    const double seconds = QString::fromUtf8(probe.readAllStandardOutput()).trimmed().toDouble();
    return static_cast<LONGLONG>(seconds * 1000.0) * 10000;
}

// Camera videos lie beside the screen videos but are left out of the expected sum.
TEST_F(RecordingHostTest, TheRecordingLengthIsTheSumOfItsScreenVideosWithoutAPlayer)
{
    RegisterMarkerAndTask();
    gen::SummarySpec recipe = Spec();
    recipe.segments = {{u"Rec1", 0, 2000, 0, 2000}, {u"Rec2", 0, 1500, 0, 1500}};
    const QString folder = Make(recipe);
    const QString data = folder + QStringLiteral("/RO_DATA/");
    ASSERT_TRUE(gen::MakeScreenAsf(data + QStringLiteral("Rec1.scr.asf"), 2, true));
    ASSERT_TRUE(gen::MakeCameraAsf(data + QStringLiteral("Rec1.cam.asf"), 2));
    ASSERT_TRUE(gen::MakeScreenAsf(data + QStringLiteral("Rec2.scr.asf"), 1.5, true));
    ASSERT_TRUE(gen::MakeCameraAsf(data + QStringLiteral("Rec2.cam.asf"), 1.5));
    gen::MarkReadOnly(data);
    auto recording = NewRecording();
    ASSERT_EQ(OpenRecording(recording), 0);
    VARIANT length;
    ASSERT_EQ(recording->GetRecordingLength(&length), S_OK);
    EXPECT_EQ(length.vt, VT_I8);
    // Each file is cut to whole milliseconds before adding. Lengths of 1933.8 and 1500.7 ms would
    // give 3433, while cutting the sum would give 3434.
    EXPECT_EQ(length.llVal, ProbeVideoMs(data + QStringLiteral("Rec1.scr.asf")) +
                                ProbeVideoMs(data + QStringLiteral("Rec2.scr.asf")));
}

} // namespace
