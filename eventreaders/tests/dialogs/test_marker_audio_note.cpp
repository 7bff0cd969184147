// The marker details dialog's audio note on the null sound device: what
// Clear, Cancel and OK do with the files, and the buttons while recording.
#include <eventreaders/MarkerDetailsDlg.h>
#include <eventreaders/testing/AnnotationHost.h>
#include <timeline/tests/GraphDoubles.h>

#include <platform/dshow/ffmpeg/AudioCapture.h>
#include <platform/dshow/ffmpeg/SystemFilters.h>
#include <platform/dshow/testing/MediaFixtures.h>
#include <platform/testing/TestEnvironment.h>
#include <platform/win/MessageBox.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using namespace tavex::eventreaders;
using namespace tavex::eventreaders::testing;

namespace {

QAbstractButton* Button(CDialog& d, int id)
{
    return qobject_cast<QAbstractButton*>(d.GetDlgItemWidget(id));
}

// click() does nothing on a disabled button, so without the check a step could be skipped unseen.
// The assertion leaves Click alone; the steps that called it go on.
void Click(CDialog& d, int id)
{
    ASSERT_TRUE(Button(d, id)->isEnabled()) << id;
    Button(d, id)->click();
}

// Gives bare file names, not paths. If the folder does not exist yet the list is empty, so it may
// be called before anything has been recorded.
QStringList Wavs()
{
    return QDir(tavex::testing::Home() + QStringLiteral("/Notes")).entryList({QStringLiteral("*.wav")}, QDir::Files);
}

class AudioNoteTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        qputenv("TAVEX_SOUND", "null");
        tavex::dshow::RegisterSystemFilters();
        tavex::timeline::testing::RegisterLibraryFilters();
        // Answers Yes to whatever the dialog asks, so no message box waits for a user.
        m_previous = tavex::SetMessageBoxHandler([](const tavex::MessageBoxCall&) { return IDYES; });
        marker.SetAudioNoteBaseFolder(reinterpret_cast<LPCWSTR>(tavex::testing::Home().utf16()));
        // note is a copy, so the changed subfolder has to be put back with SetAudioNote. Together
        // with the base folder it gives Home/Notes, the folder that Wavs lists.
        CAudioNote note = marker.GetAudioNote();
        note.SetSubFolder(u"Notes");
        marker.SetAudioNote(note);
    }
    void TearDown() override
    {
        CDialog::SetModalHook(nullptr);
        tavex::SetMessageBoxHandler(m_previous);
        tavex::dshow::RegisterAudioCaptureDevices();
    }

    // The hook stays set when this returns and still refers to steps, so no other dialog may show
    // before TearDown clears it or another Run replaces it.
    INT_PTR Run(CMarkerDetailsDlg& dialog, const std::function<void(CDialog&)>& steps)
    {
        CDialog::SetModalHook([&](CDialog* shown) {
            if (shown->GetTemplateId() != IDD_MARKER_DETAILS)
                return;
            QApplication::setActiveWindow(shown->GetWidget());
            steps(*shown);
            if (shown->GetWidget() && shown->GetWidget()->isVisible())
                shown->EndDialog(IDCANCEL);
        });
        return dialog.DoModal();
    }

    // Record for a moment, then Stop.
    static void RecordAndStop(CDialog& d)
    {
        // While recording, OK, Cancel and Clear are disabled, so the dialog can't be closed or the
        // file dropped while it is being written. Stop is the way out, and it enables OK and Play.
        Click(d, IDC_RECORD);
        EXPECT_FALSE(Button(d, IDOK)->isEnabled());
        EXPECT_FALSE(Button(d, IDCANCEL)->isEnabled());
        EXPECT_FALSE(Button(d, IDC_CLEAR_AUDIO)->isEnabled());
        EXPECT_TRUE(Button(d, IDC_STOP)->isEnabled());
        // Waits with the event loop running, so the recording has half a second to put something
        // into the file.
        QTest::qWait(500);
        Click(d, IDC_STOP);
        EXPECT_TRUE(Button(d, IDOK)->isEnabled());
        EXPECT_TRUE(Button(d, IDC_PLAY)->isEnabled());
    }

    AnnotationProject project;
    AnnotationRecording recording;
    CSessionAnnotation marker;
    tavex::MessageBoxHandler m_previous;
};

TEST_F(AudioNoteTest, ARecordedNoteIsMono22050HzPcmAndOkKeepsIt)
{
    CMarkerDetailsDlg dialog(marker, -1, 0x0409, nullptr, &project, &recording, 0, nullptr);
    EXPECT_EQ(Run(dialog,
                  [&](CDialog& d) {
                      RecordAndStop(d);
                      d.SendMessage(WM_COMMAND, IDOK, 0);
                  }),
              IDOK);
    // Exactly one file is expected, which makes Wavs().front() below the recorded note.
    ASSERT_EQ(Wavs().size(), 1);
    CSessionAnnotation result;
    int score = 0;
    dialog.GetResult(result, score);
    // The annotation stores the file name alone; the folder comes from the note's base folder and
    // subfolder.
    EXPECT_EQ(result.GetAudioNoteFileName().qt(), Wavs().front());
    // Without the probe tool the format can't be read, so the rest is skipped. The checks above
    // have run by then and still count.
    if (!tavex::dshow::testing::HaveFFmpeg())
        GTEST_SKIP() << "ffprobe is not installed";
    const auto probed =
        tavex::dshow::testing::Probe(tavex::testing::Home() + QStringLiteral("/Notes/") + Wavs().front());
    ASSERT_EQ(probed.streams.size(), 1u);
    EXPECT_EQ(probed.streams[0].codec, QLatin1String("pcm_s16le"));
    EXPECT_EQ(probed.streams[0].sampleRate, 22050);
    EXPECT_EQ(probed.streams[0].channels, 1);
}

TEST_F(AudioNoteTest, ClearingANewRecordingDeletesItAtOnce)
{
    CMarkerDetailsDlg dialog(marker, -1, 0x0409, nullptr, &project, &recording, 0, nullptr);
    Run(dialog, [&](CDialog& d) {
        RecordAndStop(d);
        ASSERT_EQ(Wavs().size(), 1);
        // The file was recorded in this same showing, so Clear removes it at once, before OK or
        // Cancel. Play is disabled again, as there is nothing left to play.
        Click(d, IDC_CLEAR_AUDIO);
        EXPECT_TRUE(Wavs().isEmpty());
        EXPECT_FALSE(Button(d, IDC_PLAY)->isEnabled());
    });
}

TEST_F(AudioNoteTest, CancelAfterRecordDeletesTheFile)
{
    CMarkerDetailsDlg dialog(marker, -1, 0x0409, nullptr, &project, &recording, 0, nullptr);
    EXPECT_EQ(Run(dialog,
                  [&](CDialog& d) {
                      // After Stop the file is already on disk, so Cancel has to delete it;
                      // otherwise a file would stay behind that no marker refers to.
                      RecordAndStop(d);
                      d.SendMessage(WM_COMMAND, IDCANCEL, 0);
                  }),
              IDCANCEL);
    EXPECT_TRUE(Wavs().isEmpty());
}

TEST_F(AudioNoteTest, OkAfterClearingAnOldNoteDropsTheReferenceAndKeepsTheFile)
{
    QDir().mkpath(tavex::testing::Home() + QStringLiteral("/Notes"));
    QFile old(tavex::testing::Home() + QStringLiteral("/Notes/old.wav"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // Four bytes are enough here: the test needs the file to exist and never plays it.
    old.write("RIFF");
    old.close();
    CAudioNote note = marker.GetAudioNote();
    note.SetFileName(u"old.wav");
    marker.SetAudioNote(note);
    // Brings the flags in line with the file name just set. The check below makes sure that the
    // marker has an audio note before the dialog opens.
    marker.RefreshFlags();
    ASSERT_TRUE(marker.GetFlags() & CSessionAnnotation::FlagAudioNote);
    CMarkerDetailsDlg dialog(marker, -1, 0x0409, nullptr, &project, &recording, 0, nullptr);
    EXPECT_EQ(Run(dialog,
                  [&](CDialog& d) {
                      Click(d, IDC_CLEAR_AUDIO);
                      d.SendMessage(WM_COMMAND, IDOK, 0);
                  }),
              IDOK);
    CSessionAnnotation result;
    int score = 0;
    dialog.GetResult(result, score);
    EXPECT_TRUE(result.GetAudioNoteFileName().IsEmpty());
    EXPECT_FALSE(result.GetFlags() & CSessionAnnotation::FlagAudioNote);
    // This note was there before the dialog opened. Clear and OK take the name and the flag out of
    // the result but leave the file, unlike a recording made in the same showing.
    EXPECT_TRUE(QFile::exists(old.fileName()));
}

} // namespace
