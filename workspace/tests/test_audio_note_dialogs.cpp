// The note dialogs on the null sound device: the buttons follow the
// recorder, Cancel removes what Record made, a failed start keeps the old
// note, the page's Apply follows its changes, the name and folder lists.
#include "WorkspaceTestSupport.h"

#include <workspace/AudioTextTimeDlgBase.h>

#include <resources/manager/workspace_ids.h>

#include <project/tests/ProjectTestSupport.h>
#include <timeline/tests/GraphDoubles.h>

#include <platform/dshow/DevEnum.h>
#include <platform/dshow/ffmpeg/AudioCapture.h>
#include <platform/dshow/ffmpeg/SystemFilters.h>
#include <platform/dshow/testing/MediaFixtures.h>
#include <platform/win/AppProfile.h>

#include <QComboBox>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace project_test;
using namespace workspace_test;

namespace {

// Each id ties a template to the class that opens it: NoteDialog hands the first to its base and
// NotePage the second. SetUp registers both templates, so a class given an id that matches no
// registered template would have no layout to build from.
constexpr UINT kNoteTemplate = 7401;
constexpr UINT kPageTemplate = 7402;

const DialogTemplate kNoteDialog{
    kNoteTemplate,
    u"Video Clip",
    u"MS Shell Dlg",
    8,
    WS_POPUP | WS_CAPTION | DS_MODALFRAME,
    240,
    140,
    {
        {IDC_NOTE_FOLDER_LABEL, u"STATIC", u"&Folder:", WS_CHILD | WS_VISIBLE, 7, 7, 150, 8},
        {IDC_NOTE_NAME, u"COMBOBOX", u"", WS_CHILD | WS_VISIBLE | CBS_DROPDOWN, 7, 18, 150, 60},
        {IDC_NOTE_FOLDER, u"COMBOBOX", u"", WS_CHILD | WS_VISIBLE | CBS_DROPDOWN, 7, 36, 150, 60},
        {IDC_NOTE_BROWSE, u"BUTTON", u"", WS_CHILD | WS_VISIBLE, 160, 36, 16, 14},
        {IDC_NOTE_TEXT, u"EDIT", u"", WS_CHILD | WS_VISIBLE | WS_BORDER, 7, 54, 170, 30},
        {IDC_NOTE_RECORD, u"BUTTON", u"", WS_CHILD | WS_VISIBLE, 7, 90, 20, 16},
        {IDC_NOTE_PLAY, u"BUTTON", u"", WS_CHILD | WS_VISIBLE, 30, 90, 20, 16},
        {IDC_NOTE_STOP, u"BUTTON", u"", WS_CHILD | WS_VISIBLE, 53, 90, 20, 16},
        {IDC_NOTE_CLEAR, u"BUTTON", u"Clear Audio Note", WS_CHILD | WS_VISIBLE, 80, 90, 70, 16},
        {IDOK, u"BUTTON", u"OK", WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON, 130, 118, 50, 14},
        {IDCANCEL, u"BUTTON", u"Cancel", WS_CHILD | WS_VISIBLE, 184, 118, 50, 14},
    }};

// The page carries the four note buttons alone. OK, Cancel and Apply belong to the property sheet
// around it, which is why the page test asks the sheet for those buttons.
const DialogTemplate kNotePage{
    kPageTemplate,
    u"Playback",
    u"MS Shell Dlg",
    8,
    WS_CHILD,
    200,
    60,
    {
        {IDC_NOTE_RECORD, u"BUTTON", u"", WS_CHILD | WS_VISIBLE, 7, 7, 20, 16},
        {IDC_NOTE_PLAY, u"BUTTON", u"", WS_CHILD | WS_VISIBLE, 30, 7, 20, 16},
        {IDC_NOTE_STOP, u"BUTTON", u"", WS_CHILD | WS_VISIBLE, 53, 7, 20, 16},
        {IDC_NOTE_CLEAR, u"BUTTON", u"Clear Audio Note", WS_CHILD | WS_VISIBLE, 80, 7, 70, 16},
    }};

// The item a clip dialog edits.
struct Item {
    // noteFile is a bare file name such as "old.wav"; the tests supply the folder separately
    // through SetNoteSubFolder.
    CString name, folder, text, noteFile, noteFolder;
    LONGLONG start = 0, end = 0;
};

// Binds the dialog's abstract getters and setters straight to an Item. Whatever the dialog commits
// can therefore be read from the Item after DoModal has returned, and an untouched field shows
// that nothing was committed. The Item is held by reference and must outlive the dialog.
class NoteDialog : public CAudioTextTimeDlgBase
{
public:
    explicit NoteDialog(Item& item)
        : CAudioTextTimeDlgBase(kNoteTemplate, u"Movie Clips", kNoteItemVideoClip, nullptr), m_item(item)
    {
    }
    void SetName(const CString& t) override { m_item.name = t; }
    void SetFolder(const CString& t) override { m_item.folder = t; }
    void SetTextNote(const CString& t) override { m_item.text = t; }
    void SetStartTime(LONGLONG t) override { m_item.start = t; }
    void SetEndTime(LONGLONG t) override { m_item.end = t; }
    void SetAudioNoteFileName(const CString& t) override { m_item.noteFile = t; }
    void SetAudioNoteSubFolder(const CString& t) override { m_item.noteFolder = t; }
    CString GetName() override { return m_item.name; }
    CString GetFolder() override { return m_item.folder; }
    CString GetTextNote() override { return m_item.text; }
    LONGLONG GetStartTime() override { return m_item.start; }
    LONGLONG GetEndTime() override { return m_item.end; }
    CString GetAudioNoteFileName() override { return m_item.noteFile; }
    CString GetAudioNoteSubFolder() override { return m_item.noteFolder; }
    using CAudioNoteDialogBase::m_note;

private:
    Item& m_item;
};

// A control that does not exist counts as disabled, so false alone does not prove that the button
// is there.
bool Enabled(CWnd& dialog, int id)
{
    QWidget* control = dialog.GetDlgItemWidget(id);
    return control && control->isEnabled();
}

// The member order is a contract: Read and the expected states below fill the struct by position.
// All members are bool, so a swapped pair would still compile and would compare the wrong buttons.
struct Buttons {
    bool record, play, stop, clear, ok, cancel;
    bool operator==(const Buttons&) const = default;
};

Buttons Read(CWnd& d)
{
    return {Enabled(d, IDC_NOTE_RECORD), Enabled(d, IDC_NOTE_PLAY), Enabled(d, IDC_NOTE_STOP),
            Enabled(d, IDC_NOTE_CLEAR),  Enabled(d, IDOK),          Enabled(d, IDCANCEL)};
}

// Lets a failed EXPECT_EQ print the state as six digits in member order: kBusy appears as 001000
// and kIdleWithNote as 110111.
std::ostream& operator<<(std::ostream& out, const Buttons& b)
{
    return out << b.record << b.play << b.stop << b.clear << b.ok << b.cancel;
}

const Buttons kIdleNoNote{true, false, false, false, true, true};
const Buttons kIdleWithNote{true, true, false, true, true, true};
// While recording, Stop is the one way on. OK and Cancel are off too, so the dialog cannot be
// closed over a running recorder.
const Buttons kBusy{false, false, true, false, false, false};

class NoteDialogTest : public ProjectTest
{
protected:
    void SetUp() override
    {
        ProjectTest::SetUp();
        RegisterDialogTemplate(&kNoteDialog);
        RegisterDialogTemplate(&kNotePage);
        tavex::dshow::RegisterSystemFilters();
        tavex::timeline::testing::RegisterLibraryFilters();
        folder = OpenProjectIn(QStringLiteral("Notes"));
        profile.SetRegistryKey(u"Plindorex", u"Tavex");
        // The address of a fixture member is registered here, so TearDown has to withdraw it
        // before the fixture is destroyed.
        AfxSetAppProfile(&profile);
    }
    void TearDown() override
    {
        // The hook holds references to locals of WithDialog and of the test body, which are gone
        // by now; left in place, the next modal dialog would call into them.
        CDialog::SetModalHook(nullptr);
        // One test replaces the provider of audio input devices with an empty list. Registering
        // the capture devices again keeps that from reaching later tests.
        tavex::dshow::RegisterAudioCaptureDevices();
        AfxSetAppProfile(nullptr);
        ProjectTest::TearDown();
    }
    // Runs the check while the dialog shows; the check ends it.
    INT_PTR WithDialog(NoteDialog& dialog, const std::function<void(NoteDialog&)>& check)
    {
        // Capturing by reference is fine because DoModal returns before either object goes away.
        // An ASSERT inside the check leaves just the lambda, not the test body, so the
        // expectations after DoModal are separate from it.
        CDialog::SetModalHook([&](CDialog*) { check(dialog); });
        return dialog.DoModal();
    }
    // Gives names without a path, so tests can compare the whole folder content; a stray recording
    // would show up as an additional entry.
    QStringList Wavs() const { return QDir(folder + QStringLiteral("/Audio")).entryList({QStringLiteral("*.wav")}); }
    QString folder;
    CWinAppProfile profile;
};

} // namespace

TEST_F(NoteDialogTest, RecordStopMakesAPcmNoteAndCancelRemovesIt)
{
    if (!tavex::dshow::testing::HaveFFmpeg())
        GTEST_SKIP() << "ffprobe is not installed";
    Item item;
    NoteDialog dialog(item);
    // Lives outside the lambda because the file's absence can be checked only once Cancel has
    // closed the dialog.
    CString recorded;
    const INT_PTR result = WithDialog(dialog, [&](NoteDialog& d) {
        ASSERT_TRUE(d.SetNoteSubFolder(u"Audio"));
        d.UpdateAudioButtons();
        EXPECT_EQ(Read(d), kIdleNoNote);
        SaveShot(d.GetWidget(), QStringLiteral("note_dialog_idle"));
        d.OnRecord();
        EXPECT_EQ(Read(d), kBusy);
        SaveShot(d.GetWidget(), QStringLiteral("note_dialog_recording"));
        Pump(500);
        d.OnStop();
        EXPECT_EQ(Read(d), kIdleWithNote);
        // The path is taken before OnCancel, while the dialog still has the recording.
        recorded = d.GetAudioNotePath();
        const auto probed = tavex::dshow::testing::Probe(recorded.qt());
        EXPECT_EQ(probed.streams.size(), 1u);
        // EXPECT_EQ does not stop the test, so this guard keeps streams[0] from being read on an
        // empty list.
        if (!probed.streams.empty()) {
            EXPECT_EQ(probed.streams[0].codec, QLatin1String("pcm_s16le"));
            EXPECT_EQ(probed.streams[0].sampleRate, 22050);
            EXPECT_EQ(probed.streams[0].channels, 1);
        }
        d.OnCancel();
    });
    EXPECT_EQ(result, IDCANCEL);
    // Without this check an empty path would let the next expectation pass without proving
    // anything.
    EXPECT_FALSE(recorded.IsEmpty());
    EXPECT_FALSE(QFileInfo::exists(recorded.qt()));
    EXPECT_TRUE(item.noteFile.IsEmpty());
}

TEST_F(NoteDialogTest, RecordOverAnExistingNoteAsksAndNoKeepsEverything)
{
    WriteFile(folder + QStringLiteral("/Audio/old.wav"));
    Item item;
    item.noteFile = u"old.wav";
    NoteDialog dialog(item);
    tavex::SetMessageBoxHandler([this](const tavex::MessageBoxCall& call) {
        boxes.push_back(call);
        return IDNO;
    });
    WithDialog(dialog, [&](NoteDialog& d) {
        ASSERT_TRUE(d.SetNoteSubFolder(u"Audio"));
        d.UpdateAudioButtons();
        EXPECT_EQ(Read(d), kIdleWithNote);
        d.OnRecord();
        // Has to be an ASSERT, since boxes[0] is read right after it.
        ASSERT_EQ(boxes.size(), 1u);
        CString question;
        question.LoadString(IDS_NOTE_OVERWRITE_QUESTION);
        EXPECT_EQ(boxes[0].text, question.qt());
        // The masks strip flags outside the button set and the icon, such as a default button
        // choice, so only those two parts are compared.
        EXPECT_EQ(boxes[0].type & (MB_TYPEMASK | MB_ICONMASK), MB_YESNO | MB_ICONQUESTION);
        d.OnClearAudioNote(); // asked again, No again
        EXPECT_EQ(Read(d), kIdleWithNote);
        EXPECT_FALSE(d.HasNewRecording());
        d.OnCancel();
    });
    EXPECT_EQ(Wavs(), QStringList{QStringLiteral("old.wav")});
}

TEST_F(NoteDialogTest, AStartThatFailsDeletesTheNewFileKeepsTheOldNoteAndIdleButtons)
{
    // With no input device to open, the recorder cannot start.
    tavex::dshow::SetDeviceCategoryProvider(CLSID_AudioInputDeviceCategory,
                                            [] { return std::vector<tavex::dshow::DeviceEntry>{}; });
    WriteFile(folder + QStringLiteral("/Audio/old.wav"));
    Item item;
    item.noteFile = u"old.wav";
    NoteDialog dialog(item);
    // Yes lets OnRecord get past the overwrite question and reach the failing start.
    tavex::SetMessageBoxHandler([](const tavex::MessageBoxCall&) { return IDYES; });
    WithDialog(dialog, [&](NoteDialog& d) {
        ASSERT_TRUE(d.SetNoteSubFolder(u"Audio"));
        d.OnRecord();
        EXPECT_EQ(Read(d), kIdleWithNote);
        EXPECT_FALSE(d.HasNewRecording());
        EXPECT_TRUE(d.GetAudioNotePath().qt().endsWith(QStringLiteral("/Audio/old.wav")));
        // OK rather than Cancel, so the item is written back: "old.wav" afterwards shows that the
        // failed recording was not adopted.
        d.OnOK();
    });
    EXPECT_EQ(Wavs(), QStringList{QStringLiteral("old.wav")});
    EXPECT_EQ(item.noteFile, CString(u"old.wav"));
}

TEST_F(NoteDialogTest, ClearThenOkLeavesTheItemWithoutANoteAndTheOldFileInPlace)
{
    WriteFile(folder + QStringLiteral("/Audio/old.wav"));
    Item item;
    item.noteFile = u"old.wav";
    item.noteFolder = u"Audio";
    NoteDialog dialog(item);
    tavex::SetMessageBoxHandler([](const tavex::MessageBoxCall&) { return IDYES; });
    WithDialog(dialog, [&](NoteDialog& d) {
        ASSERT_TRUE(d.SetNoteSubFolder(u"Audio"));
        d.OnClearAudioNote();
        EXPECT_EQ(Read(d), kIdleNoNote);
        d.OnOK();
    });
    // The item began with "old.wav", so an empty name proves that OK wrote the cleared state.
    EXPECT_TRUE(item.noteFile.IsEmpty());
    EXPECT_EQ(Wavs(), QStringList{QStringLiteral("old.wav")}); // the clip dialog deletes it on its own OK
}

TEST_F(NoteDialogTest, TheListsFillTheBoxesAndOkPutsTheTextsAtTheirHeads)
{
    // Each entry ends with an asterisk, so this text holds two names. The line break inside the
    // first stays in the profile but is shown as two spaces, one each for \r and \n.
    profile.WriteProfileString(u"1.0\\Tavex Manager\\Settings\\Movie Clips", u"NameMRU", u"Login\r\nclip*Search*");
    profile.WriteProfileString(u"1.0\\Tavex Manager\\Settings", u"AnnotationPathMRU", u"Errors*");
    Item item;
    item.name = u"Checkout";
    item.folder = u"Errors\\Late\\";
    NoteDialog dialog(item);
    WithDialog(dialog, [&](NoteDialog& d) {
        QComboBox* names = qobject_cast<QComboBox*>(d.GetDlgItemWidget(IDC_NOTE_NAME));
        ASSERT_TRUE(names);
        ASSERT_EQ(names->count(), 2);
        EXPECT_EQ(names->itemText(0), QStringLiteral("Login  clip"));
        EXPECT_EQ(names->currentText(), QStringLiteral("Checkout")); // the item's own name over the first entry
        CString label = d.GetDlgItem(IDC_NOTE_FOLDER_LABEL)->GetWindowText();
        EXPECT_EQ(label, CString(u"&Folder (in folder \"Video Clips\\\"):"));
        SaveShot(d.GetWidget(), QStringLiteral("note_dialog_lists"));
        d.OnOK();
    });
    // The item gets the folder without its closing backslash, while the stored list below keeps
    // it: "Errors\Late" here, "Errors\Late\" there.
    EXPECT_EQ(item.folder, CString(u"Errors\\Late"));
    // The new name goes in front and the older entries follow unchanged, including the raw line
    // break that the box showed as spaces.
    EXPECT_EQ(profile.GetProfileString(u"1.0\\Tavex Manager\\Settings\\Movie Clips", u"NameMRU"),
              CString(u"Checkout*Login\r\nclip*Search*"));
    EXPECT_EQ(profile.GetProfileString(u"1.0\\Tavex Manager\\Settings", u"AnnotationPathMRU"),
              CString(u"Errors\\Late\\*Errors*"));
}

namespace {

class NotePage : public CAudioNotePropertyPageBase
{
public:
    NotePage() : CAudioNotePropertyPageBase(kPageTemplate) {}
};

} // namespace

TEST_F(NoteDialogTest, ThePagesApplyFollowsRecordAndItsOkAdoptsTheRecording)
{
    CPropertySheet sheet(u"Graph Clip");
    NotePage page;
    sheet.AddPage(&page);
    ASSERT_TRUE(sheet.Create());
    ASSERT_TRUE(page.SetNoteSubFolder(u"Audio"));
    page.UpdateAudioButtons();
    // The last two values are false because the page template has no OK or Cancel, not because
    // they were disabled.
    EXPECT_EQ(Read(page), (Buttons{true, false, false, false, false, false}));
    ASSERT_TRUE(sheet.GetButton(ID_APPLY_NOW));
    EXPECT_FALSE(sheet.GetButton(ID_APPLY_NOW)->isEnabled());
    page.OnRecord();
    // The page counts as changed as soon as recording starts, yet Apply stays off until Stop, so
    // an unfinished recording cannot be applied.
    EXPECT_TRUE(page.IsChanged());
    EXPECT_FALSE(sheet.GetButton(IDOK)->isEnabled());
    EXPECT_FALSE(sheet.GetButton(ID_APPLY_NOW)->isEnabled());
    page.OnStop();
    EXPECT_TRUE(sheet.GetButton(IDOK)->isEnabled());
    EXPECT_TRUE(sheet.GetButton(ID_APPLY_NOW)->isEnabled());
    // Read before OnOK, which turns the new recording into the existing note; afterwards
    // HasNewRecording is false and the same name comes from GetExistingAudioNoteFileName.
    const CString name = page.GetNewRecordingFileName();
    EXPECT_FALSE(name.IsEmpty());
    page.OnOK();
    EXPECT_EQ(page.GetExistingAudioNoteFileName(), name);
    EXPECT_FALSE(page.HasNewRecording());
    // Adopting the recording leaves its file on disk, whereas Cancel in the first test removes it.
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/Audio/") + name.qt()));
}
