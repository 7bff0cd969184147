// The engine's overlays, titles and narration: visibility with the fades at
// both ends, overlay ids by time, removal by id, the process-wide title
// counter, and a stopped narration saved where the user chooses (asked
// again for a file the timeline uses or holds open for undo) and laid so
// that it ends with the video.
#include "EngineDoubles.h"

#include <overlays/Overlay.h>
#include <resources/manager/media_ids.h>
#include <timeline/QVXDSTimeline.h>
#include <tools/mediagen/MediaFixtures.h>
#include <utility/FileDialogs.h>

#include <platform/dshow/BuiltInClasses.h>
#include <platform/dshow/ffmpeg/SystemFilters.h>
#include <platform/testing/TestEnvironment.h>
#include <platform/win/MessageBox.h>

#include <timeline/tests/GraphDoubles.h>

#include <QFile>

#include <atomic>
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

namespace {

// Times are in DirectShow's 100 ns units, so ten million of them make one second.
constexpr LONGLONG kSecond = 10000000;

using Engine = tavex::media::testing::CountingEngine;

// Draws nothing: the tests need an overlay's times, flags and id, never its picture. Callouts are
// made with new because RemoveOverlay with TRUE deletes the one it removes.
class Callout : public COverlay
{
public:
    Callout(LONGLONG start, LONGLONG end, LONGLONG fadeIn, LONGLONG fadeOut)
    {
        Start = start;
        End = end;
        FadeIn = fadeIn;
        FadeOut = fadeOut;
        // The one flag set here decides which masks find the overlay: 0xFFFF does, FlagHotspot
        // alone does not.
        OverlayFlags = FlagLayer;
    }
    void Render(QImage*, BITMAPINFOHEADER*, REFERENCE_TIME, REFERENCE_TIME) override {}
};

// Adding a half before the cast rounds to the nearest unit, so 7.9 s gives 79000000 even if the
// product falls just below it. The cast cuts toward zero, so this holds for times from zero up.
LONGLONG Seconds(double s)
{
    return static_cast<LONGLONG>(s * kSecond + 0.5);
}

// The fades lie outside the overlay's own 10 to 20 s. A fade-in of 2 s and a fade-out of 1 s make
// it visible from 8 to 21 s, so 8 and 21 count while 7.9 and 21.1 do not. A fade-in of 15 s would
// begin at -5 s and is cut to 0, so the overlay is already visible at time 0.
TEST(EngineOverlays, AnOverlayIsVisibleFromItsFadeInToItsFadeOutBothEndsIncluded)
{
    Engine engine;
    struct Case {
        double fadeIn;
        double t;
        int visible;
    };
    const Case cases[] = {{2, 8, 1}, {2, 7.9, 0}, {2, 15, 1}, {2, 21, 1}, {2, 21.1, 0}, {15, 0, 1}, {15, 21, 1}};
    for (const Case& c : cases) {
        auto* overlay = new Callout(Seconds(10), Seconds(20), Seconds(c.fadeIn), Seconds(1));
        // Starts at -1 so that a call that leaves it unwritten cannot pass for the expected 0 of
        // the long fade-in.
        LONGLONG from = -1;
        ASSERT_EQ(engine.AddOverlay(overlay, &from), S_OK);
        EXPECT_EQ(from, c.fadeIn > 10 ? 0 : Seconds(10 - c.fadeIn));
        int count = -1;
        ASSERT_EQ(engine.GetOverlayCountAtTime(Seconds(c.t), &count, 0xFFFF), S_OK);
        EXPECT_EQ(count, c.visible) << c.fadeIn << " " << c.t;
        // A mask that shares no bit with its flags does not see it.
        ASSERT_EQ(engine.GetOverlayCountAtTime(Seconds(c.t), &count, COverlay::FlagHotspot), S_OK);
        EXPECT_EQ(count, 0);
        // The engine is shared by the cases, so each overlay must go before the next is added, or
        // the next count would include it.
        ASSERT_EQ(engine.RemoveOverlay(static_cast<DWORD>(overlay->OverlayID), TRUE), S_OK);
    }
}

TEST(EngineOverlays, IdsByTimeAndRemovalById)
{
    Engine engine;
    auto* early = new Callout(0, Seconds(5), 0, 0);
    auto* late = new Callout(Seconds(10), Seconds(20), 0, 0);
    engine.InsertOverlay(early);
    engine.InsertOverlay(late);
    int id = 0;
    // The third argument is an index among the overlays visible at that time, not among all of
    // them. At 12 s only the second overlay is visible, so index 0 finds it, and index 1 fails and
    // sets the id to -1.
    EXPECT_EQ(engine.GetOverlayIdAtTime(Seconds(12), &id, 0, 0xFFFF), S_OK);
    EXPECT_EQ(id, late->OverlayID);
    EXPECT_EQ(engine.GetOverlayIdAtTime(Seconds(12), &id, 1, 0xFFFF), E_FAIL);
    EXPECT_EQ(id, -1);

    // One more than the larger id belongs to neither overlay. The removal must fail and leave the
    // count at 2.
    const DWORD unknown = static_cast<DWORD>(std::max(early->OverlayID, late->OverlayID) + 1);
    EXPECT_EQ(engine.RemoveOverlay(unknown, TRUE), E_FAIL);
    int count = 0;
    engine.GetOverlayCount(&count, 0xFFFF);
    EXPECT_EQ(count, 2);
    COverlay* found = nullptr;
    ASSERT_EQ(engine.FindOverlay(static_cast<DWORD>(early->OverlayID), &found), S_OK);
    EXPECT_EQ(found, early);

    // Removed without delete, the overlay stays the caller's.
    ASSERT_EQ(engine.RemoveOverlay(static_cast<DWORD>(early->OverlayID), FALSE), S_OK);
    EXPECT_EQ(engine.FindOverlay(static_cast<DWORD>(early->OverlayID), &found), E_FAIL);
    delete early;
    ASSERT_EQ(engine.RemoveOverlay(static_cast<DWORD>(late->OverlayID), TRUE), S_OK);
    engine.GetOverlayCount(&count, 0xFFFF);
    EXPECT_EQ(count, 0);
}

// Checks two things on one array of overlays: where the moves put a layer, and that a removal
// waits while another thread holds the lock the engine hands out.
TEST(EngineOverlays, RemovalHoldsTheOverlayFiltersLockAndMovesReorder)
{
    tavex::timeline::testing::RegisterLibraryFilters();
    Engine engine;
    QVXDSTimeline* t = engine.GetTimeline();
    // The timeline makes its Overlay filter with its other filters.
    if (!t->m_pOverlayFilter)
        ASSERT_EQ(tavex::dshow::CreateInstance(CLSID_Overlay, nullptr, IID_OF(IBaseFilter),
                                               reinterpret_cast<void**>(&t->m_pOverlayFilter)),
                  S_OK);
    CSyncObject* lock = nullptr;
    // The engine hands out a pointer to a lock it goes on using itself. The test only locks and
    // unlocks it and does not delete it.
    ASSERT_EQ(engine.GetOverlayLock(&lock), S_OK);
    ASSERT_TRUE(lock);

    auto* a = new Callout(0, Seconds(1), 0, 0);
    auto* b = new Callout(0, Seconds(1), 0, 0);
    auto* c = new Callout(0, Seconds(1), 0, 0);
    for (COverlay* o : {a, b, c})
        engine.InsertOverlay(o); // each goes first: c, b, a
    // The order c, b, a becomes b, a, c. The results 0 here and 2 for the later move to 99 match
    // the index c had before each call, so they are not to be read as success codes.
    EXPECT_EQ(engine.MoveOverlay(c, 2), 0);
    EXPECT_EQ(engine.MoveOverlayToTop(c), S_OK); // three layers: to index 2, where it is
    COverlay* at = nullptr;
    engine.GetOverlayAt(0, &at);
    EXPECT_EQ(at, b);
    engine.GetOverlayAt(2, &at);
    EXPECT_EQ(at, c);
    // With three layers the last index is 2, so 99 is brought down to 2 and c stays where it was.
    // Index 3 must then still be empty.
    EXPECT_EQ(engine.MoveOverlay(c, 99), 2); // past the end it goes last, not beyond
    EXPECT_EQ(engine.GetOverlayAt(3, &at), E_FAIL);

    // Held by another thread, the lock keeps the array as it is until freed.
    std::atomic<bool> held{false}, release{false};
    // Stands in for a streaming thread that is using the overlays. CSingleLock takes the lock as
    // it is built and frees it when the lambda returns, which happens only after release is set.
    std::thread streaming([&] {
        CSingleLock hold(lock, TRUE);
        held = true;
        while (!release)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    // The remover must not start before the lock is taken, or it could finish first and the check
    // below would fail.
    while (!held)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::atomic<bool> removed{false};
    // The removal needs a thread of its own. Called from the test's thread it would wait for a
    // lock that only this same thread can have released, and the test would hang.
    std::thread remover([&] {
        EXPECT_EQ(engine.RemoveOverlay(static_cast<DWORD>(b->OverlayID), TRUE), S_OK);
        removed = true;
    });
    // Gives the remover time to reach the lock, so that a removal that did not wait would show. A
    // remover that starts late cannot make the check fail, since removed then stays false as well.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(removed);
    // Must come before the joins, because the streaming thread loops until it sees this flag and
    // the remover waits for that thread's lock. Both threads use locals by reference, so they are
    // joined before the test goes on.
    release = true;
    streaming.join();
    remover.join();
    EXPECT_TRUE(removed);
    int count = 0;
    engine.GetOverlayCount(&count, 0xFFFF);
    EXPECT_EQ(count, 2);
    // The remover has already deleted b, so only the other two are left to remove.
    for (COverlay* o : {a, c})
        EXPECT_EQ(engine.RemoveOverlay(static_cast<DWORD>(o->OverlayID), TRUE), S_OK);
}

// The numbers alternate between two engines and still run 1, 2, 3, so no engine keeps a count of
// its own. Expecting 1 first also requires that nothing earlier in the same process has taken a
// number.
TEST(EngineTitles, NewTitleNumbersCountFromOneAcrossEngines)
{
    Engine first, second;
    EXPECT_EQ(first.NewTitleNumber(), 1);
    EXPECT_EQ(second.NewTitleNumber(), 2);
    EXPECT_EQ(first.NewTitleNumber(), 3);
}

// Sets up a 10 s video and a stopped 5 s recording that began at 8 s, so the narration would end
// at 13 s, 3 s after the video. Message boxes and the save dialog are answered by handlers, so no
// test waits for a user.
class EngineNarration : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tavex::dshow::RegisterSystemFilters();
        m_video = tavex::media::testing::WriteTestAvi(QStringLiteral("video.avi"), 300);
        ASSERT_FALSE(m_video.IsEmpty());
        m_recorded = CString(tavex::testing::Home() + QStringLiteral("/recorded.wav"));
        ASSERT_TRUE(tavex::mediagen::WriteToneWav(m_recorded.qt(), 22050, 1, 5.0, 440, 8000));
        ASSERT_EQ(m_engine.AddClip(kVideoTrack, m_video, 0, 10 * kSecond, 0, 10 * kSecond, FALSE, FALSE, TRUE), S_OK);
        // A stopped recording: its graph, its file and where it started.
        QVXDSTimeline* t = m_engine.GetTimeline();
        // An empty graph is enough to stand for the recording. It is written straight into the
        // timeline's own member, as a real recording would leave it.
        ASSERT_EQ(tavex::dshow::CreateInstance(CLSID_FilterGraph, nullptr, IID_OF(IGraphBuilder),
                                               reinterpret_cast<void**>(&t->m_pRecordingGraph)),
                  S_OK);
        t->SetRecordingFile(m_recorded);
        t->m_rtRecordStart = 8 * kSecond;
        // Keeps each box's text for the tests to compare and reads m_answer at the moment of the
        // call, so a test can change the answer between two boxes. The handler captures the
        // fixture, which is why TearDown must put the previous one back.
        m_previousBox = tavex::SetMessageBoxHandler([this](const tavex::MessageBoxCall& call) {
            m_boxes.push_back(call.text);
            return m_answer;
        });
    }
    void TearDown() override
    {
        tavex::SetMessageBoxHandler(m_previousBox);
        tavex::SetFileDialogChooser(nullptr);
    }
    // Reads the expected text from the same string resources, so the tests check which message was
    // shown and do not depend on its wording.
    QString Text(UINT id)
    {
        CString text;
        text.LoadString(id);
        return text.qt();
    }

    // Stops the recording and saves it where the save dialog is answered,
    // with each of the names in turn; how many times the dialog asked.
    size_t SaveAnswering(const std::vector<CString>& names, CString* saved)
    {
        size_t asked = 0;
        // Plays the user: each call gives the next name, and once the names run out it answers as
        // a cancel. It refers to locals of this method, so it has to be taken out again before the
        // method returns.
        tavex::SetFileDialogChooser([&](const tavex::FileDialogRequest& request) -> std::optional<QStringList> {
            EXPECT_EQ(request.title, CString(Text(IDS_MEDIA_NARRATION_SAVE_TITLE)));
            if (asked >= names.size())
                return std::nullopt;
            return QStringList{names[asked++].qt()};
        });
        int count = -1;
        EXPECT_EQ(m_engine.StopRecord(FALSE, saved, &count, TRUE, FALSE), S_OK);
        tavex::SetFileDialogChooser(nullptr);
        return asked;
    }

    Engine m_engine;
    CString m_video, m_recorded;
    std::vector<QString> m_boxes;
    // The fixture's boxes are answered OK unless a test changes this, as the cancel test does.
    int m_answer = IDOK;
    tavex::MessageBoxHandler m_previousBox;
};

// The recording runs from 8 to 13 s and the video ends at 10 s. Without keepStart the clip moves
// back by the 3 s it is over, to 5 to 10 s; with it the clip stays at 8 to 13 s.
TEST_F(EngineNarration, ANarrationPastTheEndIsMovedToEndWithTheVideoOrKeepsItsStart)
{
    struct Case {
        BOOL keepStart;
        LONGLONG start, stop;
    };
    const Case cases[] = {{FALSE, 5 * kSecond, 10 * kSecond}, {TRUE, 8 * kSecond, 13 * kSecond}};
    for (const Case& c : cases) {
        // StopRecord lays a clip on the timeline, so each case gets a new engine with the same
        // video and recording in place of the fixture's.
        Engine engine;
        ASSERT_EQ(engine.AddClip(kVideoTrack, m_video, 0, 10 * kSecond, 0, 10 * kSecond, FALSE, FALSE, TRUE), S_OK);
        QVXDSTimeline* t = engine.GetTimeline();
        tavex::dshow::CreateInstance(CLSID_FilterGraph, nullptr, IID_OF(IGraphBuilder),
                                     reinterpret_cast<void**>(&t->m_pRecordingGraph));
        t->SetRecordingFile(m_recorded);
        t->m_rtRecordStart = 8 * kSecond;
        CString name;
        int count = 0;
        ASSERT_EQ(engine.StopRecord(TRUE, &name, &count, FALSE, c.keepStart), S_OK) << c.keepStart;
        EXPECT_EQ(count, 1);
        LONGLONG start = 0, stop = 0;
        ASSERT_EQ(engine.GetClipStartStop(kAudioMixTrack, 0, &start, &stop), S_OK);
        EXPECT_EQ(start, c.start) << c.keepStart;
        EXPECT_EQ(stop, c.stop) << c.keepStart;
        EXPECT_EQ(engine.refreshes, 1);
        LONGLONG mediaStart = -1, mediaStop = -1;
        ASSERT_EQ(engine.GetClipMediaStartStop(kAudioMixTrack, 0, &mediaStart, &mediaStop), S_OK);
        // The media span is still the full 5 s, which shows that the narration was moved and not
        // trimmed to fit.
        EXPECT_EQ(mediaStop - mediaStart, 5 * kSecond);
    }
}

TEST_F(EngineNarration, AFileTheTimelineUsesIsRefusedAndTheUserAskedAgain)
{
    const CString kept(tavex::testing::Home() + QStringLiteral("/kept.wav"));
    CString name;
    // The first answer names the video on the timeline, so it brings one box and a second dialog;
    // the second answer is free and is taken.
    EXPECT_EQ(SaveAnswering({m_video, kept}, &name), 2u);
    EXPECT_EQ(m_boxes, std::vector<QString>{Text(IDS_MEDIA_NARRATION_ON_TIMELINE)});
    EXPECT_EQ(name, kept);
    EXPECT_TRUE(QFile::exists(kept.qt()));
    // The recording ends up under the chosen name only: the old file is gone and the timeline's
    // recording file now names the new one.
    EXPECT_FALSE(QFile::exists(m_recorded.qt()));
    EXPECT_TRUE(QFile::exists(m_video.qt()));
    EXPECT_EQ(m_engine.GetTimeline()->GetRecordingFile(), kept);
}

TEST_F(EngineNarration, AFileHeldForUndoIsRefusedAndTheUserAskedAgain)
{
    // A clip that was on the validated timeline and has been deleted: its
    // file stays open so that an undo can bring it back.
    const CString held = tavex::media::testing::WriteTestAvi(QStringLiteral("held.avi"), 30);
    // Laid from 10 to 11 s, right after the fixture's video, so it is the clip at index 1 that is
    // deleted below.
    ASSERT_EQ(m_engine.AddClip(kVideoTrack, held, 10 * kSecond, 11 * kSecond, 0, kSecond, FALSE, FALSE, TRUE), S_OK);
    ASSERT_EQ(m_engine.GetTimeline()->ValidateTimelineSources(FALSE), S_OK);
    ASSERT_EQ(m_engine.DeleteClip(kVideoTrack, 1), S_OK);
    // The clip must be off the timeline here, or the refusal below could come from the timeline
    // check instead of the hold for undo.
    ASSERT_FALSE(m_engine.FileExistsOnTimeline(held));
    const CString kept(tavex::testing::Home() + QStringLiteral("/kept.wav"));
    CString name;
    // The held path is given in capitals and must still be refused, so the comparison has to
    // ignore case.
    EXPECT_EQ(SaveAnswering({CString(held.qt().toUpper()), kept}, &name), 2u);
    EXPECT_EQ(m_boxes, std::vector<QString>{Text(IDS_MEDIA_NARRATION_HELD_FOR_UNDO)});
    EXPECT_EQ(name, kept);
    EXPECT_TRUE(QFile::exists(held.qt())) << "the held file was not overwritten";
    // Once the files are let go, none is held.
    EXPECT_EQ(m_engine.ReleaseFileLocks(), 1);
    EXPECT_FALSE(m_engine.IsFileHeldForUndo(held));
    Engine bare;
    // With no timeline left there is nothing to ask, and both calls must still answer: not held,
    // and 0 files let go.
    bare.ReleaseTimeline();
    EXPECT_FALSE(bare.IsFileHeldForUndo(held));
    EXPECT_EQ(bare.ReleaseFileLocks(), 0);
}

// The first cancel asks whether to discard, and No brings the dialog back; the second is answered
// Yes, which deletes the recording. That makes two boxes, a failed StopRecord and no clip on the
// audio track.
TEST_F(EngineNarration, CancelAskedTwiceDiscardsOnlyOnYes)
{
    int cancels = 0;
    tavex::SetFileDialogChooser([&](const tavex::FileDialogRequest&) -> std::optional<QStringList> {
        ++cancels;
        // The second cancel is answered Yes.
        m_answer = cancels == 1 ? IDNO : IDYES;
        return std::nullopt;
    });
    CString name;
    int count = -1;
    EXPECT_EQ(m_engine.StopRecord(TRUE, &name, &count, TRUE, FALSE), E_FAIL);
    EXPECT_EQ(m_boxes, (std::vector<QString>{Text(IDS_MEDIA_NARRATION_DISCARD), Text(IDS_MEDIA_NARRATION_DISCARD)}));
    EXPECT_FALSE(QFile::exists(m_recorded.qt()));
    EXPECT_EQ(m_engine.GetClipCount(kAudioMixTrack), 0);
}

// The count pointer is required. A call without it must fail before it touches the recording, so
// both the file and the graph are still there afterwards.
TEST_F(EngineNarration, StopRecordWithoutACountFailsAndKeepsTheRecording)
{
    CString name;
    EXPECT_EQ(m_engine.StopRecord(TRUE, &name, nullptr, FALSE, FALSE), E_FAIL);
    EXPECT_TRUE(QFile::exists(m_recorded.qt()));
    CComPtr<IGraphBuilder> graph;
    EXPECT_EQ(m_engine.GetRecordingGraph(&graph), S_OK);
}

} // namespace
