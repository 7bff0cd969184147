// The video clip dialog and the default placement dialog offscreen, run
// modally and driven from inside: what OK stores, what Cancel leaves, and
// which controls a clip without camera, without audio or from the
// storyboard offers.
#include "PresenterTestSupport.h"

#include <presenter/PIPPositionDlg.h>
#include <presenter/clips/tests/ClipTestSupport.h>
#include <presenter/clips/tests/RecordingDouble.h>

#include <platform/win/AppProfile.h>
#include <platform/win/Registry.h>
#include <platform/win/ui/DialogControls.h>
#include <tools/capturegen/RecordingFolders.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace presenter_test {
namespace {

using tavex::win::IsDlgChecked;
namespace gen = tavex::capturegen;
using clip_test::Bytes;

// The properties of a clip that the dialog reacts to. A test names just the ones that differ from
// a clip with camera, audio and original sound.
struct ClipShape {
    bool camera = true;
    bool audio = true;
    int useOriginal = 1;
    // Left, top, right and bottom in percent of the frame, not in pixels.
    std::array<std::int32_t, 4> pip = {70, 70, 95, 95};
};

// Writes a clip record to bytes and loads it through Serialize, so the dialog gets a clip as a
// stored project would give it. Writing and reading have to use the same schema number.
CMovieClip MakeClip(const ClipShape& shape)
{
    gen::ClipRecord r;
    r.name = u"Checkout";
    r.hasCamera = shape.camera;
    r.hasAudio = shape.audio;
    r.useOriginalAudio = shape.useOriginal;
    r.pipRect = shape.pip;
    r.frameWidth = 640;
    r.frameHeight = 480;
    r.end = 50000000;
    Bytes bytes;
    gen::PutVideoClip(bytes, r, kClipSchema);
    CMovieClip clip;
    // EXPECT records a failure without leaving the function, so a clip is returned even if loading
    // failed.
    EXPECT_TRUE(clip_test::LoadedToEnd(bytes, [&](CArchive& ar) { EXPECT_TRUE(clip.Serialize(ar, kClipSchema)); }));
    return clip;
}

// Gives each test an empty registry and a profile of its own, because the dialogs read and write
// their defaults there. Defaults stored by one test must not reach the next.
class PIPDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tavex::ResetRegistryForTesting();
        profile.SetRegistryKey(u"Plindorex", u"Tavex");
        // Remembered before the replacement so that TearDown can put it back.
        previous = AfxGetAppProfile();
        AfxSetAppProfile(&profile);
    }
    void TearDown() override
    {
        // The hook left by the last Run refers to that call's dialog and body, which are gone by
        // now.
        CDialog::SetModalHook({});
        // The profile is a member of the fixture and ends with it, so the global pointer must not
        // go on pointing to it.
        AfxSetAppProfile(previous);
        tavex::ResetRegistryForTesting();
    }
    CWinAppProfile profile;
    CWinAppProfile* previous = nullptr;

    // Runs the dialog with body run inside its modal loop; the dialog's answer.
    template <class Dialog> INT_PTR Run(Dialog& dialog, std::function<void(Dialog&)> body)
    {
        // Capturing by reference works because DoModal returns before Run does. The body has to
        // press OK or Cancel itself, or the modal loop goes on waiting.
        CDialog::SetModalHook([&](CDialog*) {
            body(dialog);
            // Delivers what the body left in the queue before the hook returns.
            QCoreApplication::processEvents();
        });
        return dialog.DoModal();
    }
    static void Press(CWnd& dialog, int id)
    {
        QCoreApplication::processEvents(); // posted placement notices first
        // An id that is missing or no button gives null, and then nothing is pressed.
        if (auto* button = qobject_cast<QAbstractButton*>(dialog.GetDlgItemWidget(id)))
            button->click();
    }
    static bool Enabled(CWnd& dialog, int id)
    {
        QWidget* w = dialog.GetDlgItemWidget(id);
        // A missing control counts as not enabled.
        return w && w->isEnabled();
    }
};

TEST_F(PIPDialogTest, WithoutCameraShowPipIsOffAndOkKeepsThePlacement)
{
    const CMovieClip clip = MakeClip({.camera = false});
    CMovieClipDlg dialog(clip, nullptr, false);
    const INT_PTR result = Run<CMovieClipDlg>(dialog, [](CMovieClipDlg& d) {
        EXPECT_FALSE(Enabled(d, IDC_PIP_SHOW));
        Shot(d.GetWidget(), QStringLiteral("clip-dialog-no-camera"));
        // Tries to move the rectangle. Without a camera the key must have no effect, which the
        // comparison after OK proves.
        d.GetRectWindow().OnArrowKey(VK_RIGHT);
        Press(d, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dialog.GetWorkingClip().GetPIPPosition(), clip.GetPIPPosition());
}

TEST_F(PIPDialogTest, WithoutAudioUseOriginalIsOffAndClearAndOkStillWritesTheDefault)
{
    // Stores TRUE as the default first, so the FALSE read at the end can come only from pressing
    // OK.
    CMovieClip defaults;
    defaults.SetUseOriginalAudio(TRUE);
    defaults.SaveUseOriginalAudioDefault();
    const CMovieClip clip = MakeClip({.audio = false, .useOriginal = 0});
    CMovieClipDlg dialog(clip, nullptr, false);
    const INT_PTR result = Run<CMovieClipDlg>(dialog, [](CMovieClipDlg& d) {
        EXPECT_FALSE(Enabled(d, IDC_USE_ORIGINAL_AUDIO));
        EXPECT_FALSE(IsDlgChecked(&d, IDC_USE_ORIGINAL_AUDIO));
        Press(d, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_FALSE(dialog.GetWorkingClip().GetUseOriginalAudio());
    CMovieClip next;
    // Starts from TRUE, so a load that found nothing would leave TRUE and fail the check.
    next.SetUseOriginalAudio(TRUE);
    next.LoadUseOriginalAudioDefault();
    EXPECT_FALSE(next.GetUseOriginalAudio());
}

// Makes the limits of the dialog's two time fields readable. They are set by the constructor, so
// no window has to be opened.
class ClipDialogProbe : public CMovieClipDlg
{
public:
    using CMovieClipDlg::CMovieClipDlg;
    DWORD StartMaximum() const { return m_start.m_maximum; }
    DWORD EndMaximum() const { return m_end.m_maximum; }
};

TEST_F(PIPDialogTest, TheTimeFieldsEndAtTheRecordingsLength)
{
    clip_test::ProjectWithRecording project(clip_test::GuidOf(5));
    // Recording lengths are 10,000 times finer than the time fields: 30000000 becomes a maximum of
    // 3000.
    project.recording->SetSummaryDuration(30000000);
    CMovieClip clip = MakeClip({});
    clip.SetRecordingGUID(clip_test::GuidOf(5));
    ClipDialogProbe dialog(clip, project.recording, false);
    EXPECT_EQ(dialog.StartMaximum(), 3000u);
    EXPECT_EQ(dialog.EndMaximum(), 3000u);
    // An unknown length leaves them open.
    project.recording->SetSummaryDuration(0);
    ClipDialogProbe open(clip, project.recording, false);
    // The largest DWORD, which means no upper limit.
    EXPECT_EQ(open.EndMaximum(), 0xFFFFFFFFu);
}

// Three cases: a lost recording is replaced by the selected one, a recording still in the project
// is kept, and without a given recording the clip stays as it is.
TEST_F(PIPDialogTest, AClipOfARecordingTheProjectLostTakesTheTreesSelectedRecording)
{
    clip_test::ProjectWithRecording project(clip_test::GuidOf(5));
    project.recording->SetMedia(kSegmentLayoutVersion, {u"s1.avi"}, {}, {});
    project.recording->SetSegmentLengths({40000000});
    project.recording->SetSummaryDuration(40000000);
    // Stands in for the tree's selection. The source is static and the lambda refers to the local
    // project, so the previous one is put back at the end.
    auto previous = CMovieClip::SetSelectedRecordingSource(
        [&project]() -> std::shared_ptr<QVXSorvaSession> { return project.recording; });
    CMovieClip lost = MakeClip({});
    // No recording of the project has this GUID, which makes the clip a lost one.
    lost.SetRecordingGUID(clip_test::GuidOf(9));
    CMovieClipDlg taken(lost, project.recording, false);
    EXPECT_EQ(taken.GetWorkingClip().GetRecordingGUID(), clip_test::GuidOf(5));
    // The end follows the new recording: the clip's own 50000000 gives way to the recording's
    // length of 40000000.
    EXPECT_EQ(taken.GetWorkingClip().GetEndTime(), 40000000);
    EXPECT_EQ(taken.GetRecording(), project.recording);

    // A clip of a recording the project holds keeps it, and without a given
    // recording the selection is not asked.
    auto other = std::make_shared<clip_test::RecordingDouble>(CManagerProject::GetInstance());
    other->SetGUID(clip_test::GuidOf(6));
    // Puts the second recording into the project, so GUID 6 can be found although the dialog is
    // handed the recording with GUID 5.
    CManagerProject::GetInstance()->FindStudyOfSession(clip_test::GuidOf(5))->AddSession(other, false);
    CMovieClip kept = MakeClip({});
    kept.SetRecordingGUID(clip_test::GuidOf(6));
    CMovieClipDlg keeps(kept, project.recording, false);
    EXPECT_EQ(keeps.GetWorkingClip().GetRecordingGUID(), clip_test::GuidOf(6));
    EXPECT_EQ(keeps.GetWorkingClip().GetEndTime(), kept.GetEndTime());
    CMovieClipDlg alone(lost, nullptr, false);
    EXPECT_EQ(alone.GetWorkingClip().GetRecordingGUID(), clip_test::GuidOf(9));
    // Must run before the project goes out of scope. The checks above are EXPECTs, which carry on
    // after a failure, so this line is still reached.
    CMovieClip::SetSelectedRecordingSource(std::move(previous));
}

// A rectangle of zero size could not be seen or grabbed, so the dialog opens with a usable one in
// its place.
TEST_F(PIPDialogTest, EmptyRectangleOpensAsTheTopLeftQuarter)
{
    CMovieClipDlg dialog(MakeClip({.pip = {0, 0, 0, 0}}), nullptr, false);
    Run<CMovieClipDlg>(dialog, [](CMovieClipDlg& d) {
        RECT r;
        d.GetRectWindow().GetFrameRect(r);
        // The frame is measured in the pixels of the rectangle window, so a small tolerance is
        // allowed.
        EXPECT_NEAR(r.left, 0, 2);
        EXPECT_NEAR(r.top, 0, 2);
        EXPECT_NEAR(r.right, 160, 3);
        EXPECT_NEAR(r.bottom, 120, 3);
        EXPECT_TRUE(d.GetDlgItemWidget(IDC_PIP_W)->property("text").toString().startsWith("W: "));
        Shot(d.GetWidget(), QStringLiteral("clip-dialog-quarter"));
        Press(d, IDCANCEL);
    });
}

TEST_F(PIPDialogTest, MoveThenCancelChangesNothingMoveThenOkStoresUntouchedOkKeepsExactly)
{
    // Uneven percentages, which a trip through whole pixels could change. The last block relies on
    // this to show that an untouched rectangle is not converted.
    const ClipShape odd{.pip = {33, 27, 61, 59}};
    const CMovieClip clip = MakeClip(odd);
    {
        CMovieClipDlg dialog(clip, nullptr, false);
        Run<CMovieClipDlg>(dialog, [](CMovieClipDlg& d) {
            // Twenty steps, so that the move is larger than what rounding between pixels and
            // percent could hide.
            for (int i = 0; i < 20; ++i)
                d.GetRectWindow().OnArrowKey(VK_RIGHT);
            Press(d, IDCANCEL);
        });
        CMovieClip copy(clip);
        dialog.CopyWorkingClipTo(copy);
        // Cancel: the caller copies nothing; the working clip kept its placement too.
        EXPECT_EQ(dialog.GetWorkingClip().GetPIPPosition().GetPercentRect().left, 33);
    }
    {
        CMovieClipDlg dialog(clip, nullptr, false);
        Run<CMovieClipDlg>(dialog, [](CMovieClipDlg& d) {
            for (int i = 0; i < 20; ++i)
                d.GetRectWindow().OnArrowKey(VK_RIGHT);
            Shot(d.GetWidget(), QStringLiteral("clip-dialog-moved"));
            Press(d, IDOK);
        });
        const RECT moved = dialog.GetWorkingClip().GetPIPPosition().GetPercentRect();
        EXPECT_GT(moved.left, 33);
        EXPECT_NEAR(moved.top, 27, 1); // the whole rectangle goes through pixels
    }
    {
        CMovieClipDlg dialog(clip, nullptr, false);
        // OK without a move must give back the four percentages exactly, with no tolerance.
        Run<CMovieClipDlg>(dialog, [](CMovieClipDlg& d) { Press(d, IDOK); });
        const RECT kept = dialog.GetWorkingClip().GetPIPPosition().GetPercentRect();
        EXPECT_EQ(kept.left, 33);
        EXPECT_EQ(kept.top, 27);
        EXPECT_EQ(kept.right, 61);
        EXPECT_EQ(kept.bottom, 59);
        // Both clips go through the same conversion instead of being held against fixed numbers:
        // 33 percent of 640 is 211.2, and how that is rounded is up to ToPixels.
        RECT pixels, original;
        dialog.GetWorkingClip().GetPIPPosition().ToPixels(pixels, 640, 480);
        clip.GetPIPPosition().ToPixels(original, 640, 480);
        EXPECT_EQ(pixels.left, original.left);
        EXPECT_EQ(pixels.bottom, original.bottom);
    }
}

TEST_F(PIPDialogTest, FromTheStoryboardTheFolderControlsAreOff)
{
    // The third argument says that the dialog was opened from the storyboard. The folder can't be
    // chosen there, while name and placement stay editable.
    CMovieClipDlg dialog(MakeClip({}), nullptr, true);
    Run<CMovieClipDlg>(dialog, [](CMovieClipDlg& d) {
        for (int id : {IDC_NOTE_FOLDER_LABEL, IDC_NOTE_FOLDER, IDC_NOTE_BROWSE})
            EXPECT_FALSE(Enabled(d, id)) << id;
        EXPECT_TRUE(Enabled(d, IDC_NOTE_NAME));
        EXPECT_TRUE(Enabled(d, IDC_PIP_SHOW));
        Shot(d.GetWidget(), QStringLiteral("clip-dialog-storyboard"));
        Press(d, IDCANCEL);
    });
}

TEST_F(PIPDialogTest, ShowPipOffDisablesThePlacementControls)
{
    CMovieClipDlg dialog(MakeClip({}), nullptr, false);
    Run<CMovieClipDlg>(dialog, [](CMovieClipDlg& d) {
        EXPECT_TRUE(Enabled(d, IDC_PIP_OPACITY));
        // The clip starts with its camera picture shown, so one click switches it off.
        Press(d, IDC_PIP_SHOW);
        EXPECT_FALSE(Enabled(d, IDC_PIP_OPACITY));
        EXPECT_FALSE(d.GetRectWindow().IsWindowEnabled());
        Press(d, IDOK);
    });
    EXPECT_FALSE(dialog.GetWorkingClip().GetPIPPosition().IsShown());
}

TEST_F(PIPDialogTest, DefaultDialogOkWritesTheDefaultPipPosition)
{
    QImage screen(640, 480, QImage::Format_RGB32);
    screen.fill(QColor(30, 90, 200));
    QImage camera(160, 120, QImage::Format_RGB32);
    camera.fill(QColor(240, 180, 20));
    // The dialog takes over both images, so they are handed in as separate heap copies.
    CDefaultPIPPositionDlg dialog(640, 480, std::make_unique<QImage>(screen), std::make_unique<QImage>(camera));
    Run<CDefaultPIPPositionDlg>(dialog, [](CDefaultPIPPositionDlg& d) {
        for (int i = 0; i < 40; ++i)
            d.GetRectWindow().OnArrowKey(VK_UP);
        // If the slider were missing, the step would be skipped and the check of the shown value
        // below would fail.
        if (auto* slider = tavex::win::DlgControl<QSlider>(&d, IDC_PIP_OPACITY))
            slider->setValue(55);
        EXPECT_EQ(tavex::win::DlgItemText(&d, IDC_PIP_OPACITY_VALUE), u"55");
        Shot(d.GetWidget(), QStringLiteral("default-pip-dialog"));
        Press(d, IDOK);
    });
    std::vector<BYTE> data;
    // An assertion, since the checks below have no meaning when OK stored nothing.
    ASSERT_TRUE(AfxGetAppProfile()->GetProfileBinary(CMovieClip::kSettingsSection, u"Default PIP Position", data));
    EXPECT_EQ(data.size(), 64u);
    // Reads the placement back from the profile, as the next user of the default would.
    const CPIPPosition stored(CMovieClip::kSettingsSection);
    EXPECT_EQ(stored.GetOpacity(), 55);
    // The rectangle started with its top at 70 percent, so a smaller value proves that the up keys
    // were stored.
    EXPECT_LT(stored.GetPercentRect().top, 70);
    EXPECT_NEAR(stored.GetPercentRect().left, 70, 1); // the up moves went through pixels
}

} // namespace
} // namespace presenter_test
