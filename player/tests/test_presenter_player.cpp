// The Present player: where the storyboard's clips lie on its preview
// timeline, the frame size, builds that are skipped while nothing changed,
// storyboard and clip drops, and loading a recording with the camera placed.
#include "PlayerTestSupport.h"

#include <player/PresenterPlayerView.h>

#include <project/tests/ProjectTestSupport.h>

#include <media/CDShowControl.h>
#include <overlays/Overlay.h>
#include <presenter/clips/MovieClip.h>
#include <presenter/clips/TitleClip.h>
#include <project/ManagerProject.h>

#include <interfaces/ClipDragFormats.h>

#include <platform/win/Registry.h>

#include <QMimeData>

namespace {

using namespace player_test;

class TestPresenter : public CPresenterPlayerView
{
public:
    // The previews are members of this object and already constructed when the body runs, so their
    // addresses can be handed to the base here.
    TestPresenter() { SetPreviewWindows(&movie, &logoStandIn, &posterStandIn); }
    // Kept apart from the constructor because the engine is given the view's window handle, which
    // exists only after Create. Tests that only compute ranges or sizes do without an engine.
    void MakeEngine() { m_engine = new CDShowControl(GetSafeHwnd()); }
    const CPosterPreview& Poster() { return GetPosterPreview(); }
    FakePreview movie, logoStandIn, posterStandIn;
};

// The durations of the fades and transitions, as the settings keep them.
void SetFadeDurations(LONGLONG black, LONGLONG transition)
{
    CRegKey key;
    // An ASSERT in a helper returns from the helper only; the calling SetUp goes on after a
    // failure here.
    ASSERT_EQ(key.Create(HKEY_CURRENT_USER, u"Software\\Plindorex\\Tavex\\1.0\\Tavex Manager"), ERROR_SUCCESS);
    // Each duration is stored as the raw 8 bytes of a LONGLONG in 100-ns units.
    key.SetBinaryValue(u"TransitionDuration", &transition, sizeof transition);
    key.SetBinaryValue(u"BlackVideoDurationDuringFade", &black, sizeof black);
}

class PresenterPlayerTest : public project_test::ProjectTest
{
protected:
    void SetUp() override
    {
        ProjectTest::SetUp();
        // Black lasts 1 s and a transition 2 s; the expected clip positions in the tests are built
        // from these two. They must be in the registry before LoadSettings runs.
        SetFadeDurations(1 * kSecond, 2 * kSecond);
        Project()->LoadSettings();
        m_parent = new QWidget;
        m_parent->resize(640, 480);
        m_parentWnd.Attach(m_parent);
        player.SetHost(&host);
        ASSERT_TRUE(player.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 640, 480), &m_parentWnd, 59648));
        player.OnInitialUpdate();
    }
    void TearDown() override
    {
        // The view is a child of m_parent, so it is destroyed first; then the wrapper lets go of
        // the widget before the widget is deleted.
        player.DestroyWindow();
        m_parentWnd.Detach();
        delete m_parent;
        ProjectTest::TearDown();
    }
    std::shared_ptr<CTitleClip> AddTitle(LONGLONG duration, LPCWSTR name = u"Title")
    {
        auto clip = std::make_shared<CTitleClip>();
        clip->SetName(name);
        clip->SetDuration(duration);
        // Inserting at the current count appends, so clips lie in the order they are added.
        Project()->InsertStoryboardClip(clip, Project()->GetStoryboardClipCount());
        return clip;
    }
    // Two title clips of 10 and 20 s, the transition between them on or off.
    void TwoClips(bool fades, bool transition)
    {
        AddTitle(10 * kSecond, u"First");
        AddTitle(20 * kSecond, u"Second");
        Project()->SetStoryboardFadeIn(fades);
        Project()->SetStoryboardFadeOut(fades);
        std::vector<std::shared_ptr<CMovieTransition>> transitions;
        Project()->GetStoryboardTransitions(transitions);
        ASSERT_GE(transitions.size(), 2u);
        // Index 1 is the transition between the first and the second clip, which is why at least
        // two entries are required above.
        transitions[1]->SetEnabled(transition);
    }

    // Declared before player, so it is destroyed after the player that was given its address.
    LoggingHost host;
    TestPresenter player;
    QWidget* m_parent = nullptr;
    CWnd m_parentWnd;
};

TEST_F(PresenterPlayerTest, ClipsLieAfterTheFadeInAndTheTransitionsBeforeThem)
{
    struct Case {
        // All values are whole seconds, each pair a clip's start and end.
        bool fades;
        LONGLONG first[2], second[2], length;
    };
    // With fades, 1 s of black and a 2 s transition put the first clip at 3 to 13 s; 2 s of
    // transition put the second at 15 to 35 s, and a fade-out of 3 s ends it at 38 s. Without
    // fades the first starts at 0, the second at 10 + 2 = 12 s, and the length is 32 s.
    const Case cases[] = {
        {true, {3, 13}, {15, 35}, 38},
        {false, {0, 10}, {12, 32}, 32},
    };
    for (const Case& c : cases) {
        // TwoClips appends, so without the reset the second case would find four clips.
        Project()->ResetStoryboards();
        TwoClips(c.fades, true);
        LONGLONG start = 0, end = 0;
        ASSERT_TRUE(player.GetStoryboardClipRange(0, start, end));
        EXPECT_EQ(start, c.first[0] * kSecond);
        EXPECT_EQ(end, c.first[1] * kSecond);
        ASSERT_TRUE(player.GetStoryboardClipRange(1, start, end));
        EXPECT_EQ(start, c.second[0] * kSecond);
        EXPECT_EQ(end, c.second[1] * kSecond);
        // Two clips have the indexes 0 and 1; an index equal to the count is refused.
        EXPECT_FALSE(player.GetStoryboardClipRange(2, start, end));
        EXPECT_EQ(player.GetStoryboardPreviewLength(), c.length * kSecond);
    }
    // A transition switched off puts no time between the clips.
    Project()->ResetStoryboards();
    TwoClips(false, false);
    LONGLONG start = 0, end = 0;
    ASSERT_TRUE(player.GetStoryboardClipRange(1, start, end));
    EXPECT_EQ(start, 10 * kSecond);
}

TEST_F(PresenterPlayerTest, TheFrameSizeIsTheLargestVideoClipsOrEightHundredBySixHundred)
{
    // Starting from -1 shows that an empty storyboard really writes zeros instead of leaving the
    // arguments alone.
    int width = -1, height = -1;
    player.GetStoryboardFrameSize(width, height);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 0);
    AddTitle(5 * kSecond);
    player.GetStoryboardFrameSize(width, height);
    // A title clip brings no video size of its own, so the default applies as soon as the
    // storyboard holds a clip.
    EXPECT_EQ(width, 800);
    EXPECT_EQ(height, 600);
}

TEST_F(PresenterPlayerTest, ThePosterShowsTheClipDrawnAtTheStoryboardsSize)
{
    TwoClips(true, true);
    player.ShowStoryboardPoster(7); // past the end: the last clip
    EXPECT_EQ(player.GetPlayerMode(), CPlayerViewBase::kHighlightStill);
    ASSERT_NE(player.Poster().GetImage(), nullptr);
    EXPECT_EQ(player.Poster().GetImage()->size(), QSize(800, 600));
    Project()->ResetStoryboards();
    // With no clip left to draw, asking for a poster puts the player back into the welcome mode.
    player.ShowStoryboardPoster(0);
    EXPECT_EQ(player.GetPlayerMode(), CPlayerViewBase::kWelcome);
}

TEST_F(PresenterPlayerTest, ABuildIsSkippedUntilTheProjectChanges)
{
    player.MakeEngine();
    TwoClips(false, true);
    EXPECT_EQ(player.BuildHighlightTimeline(true), CPresenterPlayerView::Built);
    player.SetPlayerMode(CPlayerViewBase::kHighlight);
    // Nothing has been reported by the project since the first build, so the timeline on the
    // engine is kept.
    EXPECT_EQ(player.BuildHighlightTimeline(true), CPresenterPlayerView::AlreadyBuilt);
    // Any change reported by the project makes the preview stale.
    ProjectChangeInfo change{};
    change.TitleClips = 1;
    // The notification alone has to cause the rebuild; the clips themselves are the same as
    // before.
    Project()->NotifyListeners(change);
    EXPECT_EQ(player.BuildHighlightTimeline(true), CPresenterPlayerView::Built);
    // Both title clips are on the rebuilt timeline, once.
    int overlays = 0;
    // All mask bits are set so that no overlay is filtered out. A count of 4 would mean that the
    // rebuild added to the old timeline instead of replacing it.
    player.GetEngine()->GetOverlayCount(&overlays, 0xFFFFFFFF);
    EXPECT_EQ(overlays, 2);
    Project()->ResetStoryboards();
    player.SetPlayerMode(CPlayerViewBase::kWelcome);
    EXPECT_EQ(player.BuildHighlightTimeline(true), CPresenterPlayerView::NothingToBuild);
}

// A drag with one format's block, of this process unless told otherwise.
class Drag
{
public:
    Drag(const CString& format, const QByteArray& block, bool thisProcess = true)
    {
        // The mark is a separate entry beside the block, so a foreign drag can carry exactly the
        // same block without it.
        if (thisProcess)
            MarkDragFromThisProcess(m_data);
        m_data.setData(DragFormatMimeType(format), block);
    }
    // The returned object belongs to this Drag and points at its mime data: it is valid until the
    // next call of Data or the end of the Drag.
    COleDataObject* Data()
    {
        m_object = std::make_unique<COleDataObject>(&m_data);
        return m_object.get();
    }

private:
    QMimeData m_data;
    std::unique_ptr<COleDataObject> m_object;
};

TEST_F(PresenterPlayerTest, TwoDroppedStoryboardItemsPreviewFromTheFirstAndPlayItsRange)
{
    player.MakeEngine();
    TwoClips(true, true);
    // Deliberately not in ascending order: the preview must start from the first entry of the
    // list, clip 1, and not from the lowest index.
    std::vector<int> selection = {1, 0};
    player.SetStoryboardSelection([&](int view, std::vector<int>& selected) {
        selected = selection;
        // Only view 0 has a selection, the view named in the dropped block, and its two entries
        // agree with the block's count of 2.
        return view == 0;
    });
    Drag drag(kStoryboardDragFormat, WriteStoryboardBlock(0, 2));
    ASSERT_TRUE(player.CanAcceptDrop(drag.Data()));
    player.OnDataDrop(drag.Data());
    EXPECT_EQ(player.GetStoryboardIndex(), 1);
    EXPECT_EQ(player.GetPlayerMode(), CPlayerViewBase::kHighlight);
    // The second clip's range plays: from its start on the preview.
    EXPECT_TRUE(player.IsPlayingRanges());
    // With fades and the transition on, the second clip starts at 3 + 10 + 2 = 15 s.
    EXPECT_EQ(player.movie.position, 15 * kSecond);
}

TEST_F(PresenterPlayerTest, DamagedOrStaleDropsLeaveThePlayerAsItWas)
{
    TwoClips(true, true);
    player.SetPlayerMode(CPlayerViewBase::kWelcome);
    int asked = 0;
    // The selection holds one clip, so a block that announces two items disagrees with it; the
    // counter shows which drops got this far.
    player.SetStoryboardSelection([&](int, std::vector<int>& selected) {
        ++asked;
        selected = {0};
        return true;
    });
    auto clip = std::make_shared<CTitleClip>();
    // The table is given the address of a pointer to the interface, so the clip is converted
    // first. The variable stays in scope until the live handle is removed at the end of the test.
    std::shared_ptr<IProjectClip> shared = clip;
    const DWORD live = CDragPayloadTable::Instance().Add(&shared);
    const DWORD stale = CDragPayloadTable::Instance().Add(&shared);
    // A handle that was valid once, unlike live + 1000, which this test never obtained from the
    // table.
    CDragPayloadTable::Instance().Remove(stale);
    struct Case {
        const char* what;
        CString format;
        QByteArray block;
    };
    // The last row cuts a block with one live handle to 6 bytes, so its count promises more than
    // the remaining bytes hold.
    const Case cases[] = {
        {"a short storyboard block", kStoryboardDragFormat, MakeDragBlock(QByteArray(3, '\1'))},
        {"no items", kStoryboardDragFormat, WriteStoryboardBlock(0, 0)},
        {"another count than the selection's", kStoryboardDragFormat, WriteStoryboardBlock(0, 2)},
        {"a handle of 0", kClipBinDragFormat, WriteClipBinBlock({0})},
        {"an unknown handle", kClipBinDragFormat, WriteClipBinBlock({live + 1000})},
        {"an ended drag's handle", kClipBinDragFormat, WriteClipBinBlock({stale})},
        {"a count of 0", kClipBinDragFormat, WriteClipBinBlock({})},
        {"a count beyond the block", kClipBinDragFormat, WriteClipBinBlock({live}).left(6)},
    };
    player.MakeEngine();
    for (const Case& c : cases) {
        Drag drag(c.format, c.block);
        // CanAcceptDrop is not asked first, so OnDataDrop has to turn down each damaged block by
        // itself.
        player.OnDataDrop(drag.Data());
        EXPECT_EQ(player.GetPlayerMode(), CPlayerViewBase::kWelcome) << c.what;
    }
    EXPECT_EQ(asked, 1); // only the count mismatch got as far as the selection
    // Another process's drag is not even offered.
    Drag foreign(kClipBinDragFormat, WriteClipBinBlock({live}), false);
    // The block equals the one that is played below; only the mark of this process is absent.
    EXPECT_FALSE(player.CanAcceptDrop(foreign.Data()));
    player.OnDataDrop(foreign.Data());
    EXPECT_EQ(player.GetPlayerMode(), CPlayerViewBase::kWelcome);
    // The live handle plays the clip.
    Drag drag(kClipBinDragFormat, WriteClipBinBlock({live}));
    player.OnDataDrop(drag.Data());
    EXPECT_EQ(player.GetPlayerMode(), CPlayerViewBase::kTitleClip);
    // A clip dropped from the bin plays on its own, not as part of a storyboard preview.
    EXPECT_FALSE(player.IsPreviewingStoryboard());
    CDragPayloadTable::Instance().Remove(live);
}

} // namespace
