// The title clip editor offscreen, run modally and driven from inside: the
// remembered look, the duration's lower bounds with and without a note, the
// background image check, and the entry point's answers, notices and the
// new-folder question.
#include "PresenterTestSupport.h"

#include <presenter/TitleDlg.h>

#include <utility/testing/RecordedTipDialog.h>

#include <platform/win/AppProfile.h>
#include <platform/win/Registry.h>
#include <platform/win/ui/DialogControls.h>
#include <platform/win/ui/FontDialog.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QFontDialog>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace presenter_test {
namespace {

class Listener : public IProjectListener
{
public:
    BOOL OnProjectChanged(ProjectChangeInfo info) override
    {
        changes.push_back(info);
        return TRUE;
    }
    std::vector<ProjectChangeInfo> changes;
};

class TitleDlgTest : public ProjectTest
{
protected:
    void SetUp() override
    {
        ProjectTest::SetUp();
        profile.SetRegistryKey(u"Plindorex", u"Tavex");
        // Saved before the swap so that TearDown can put it back; the replacement is a fixture
        // member and must not stay installed after the fixture is gone.
        previousProfile = AfxGetAppProfile();
        AfxSetAppProfile(&profile);
        folder = OpenProjectIn(QStringLiteral("titles"));
        // NoteClip writes its file into this directory and relies on it being there.
        QDir().mkpath(folder + "/AudioNotes");
        tavex::SetMessageBoxHandler([this](const tavex::MessageBoxCall& call) {
            boxes.push_back(call);
            // The low four bits hold the button set, without icon flags: MB_YESNO with a question
            // icon is 0x24, and masking leaves 4. Yes/No boxes get the test's answer, the others
            // OK.
            return (call.type & 0xF) == MB_YESNO ? answer : IDOK;
        });
        Project()->AddListener(&listener);
    }
    void TearDown() override
    {
        Project()->RemoveListener(&listener);
        CDialog::SetModalHook({});
        CTitleDlg::SetNoteLengthQuery({});
        SetTitleEditorHost({});
        tavex::win::SetFontDialogHookForTests({});
        AfxSetAppProfile(previousProfile);
        ProjectTest::TearDown();
    }

    // Runs the editor on the clip with body inside the dialog.
    int Edit(CTitleClip& clip, bool newClip, std::function<void(CTitleDlg&)> body)
    {
        // The hook receives a plain CDialog, so the cast lets the body run only for the title
        // editor.
        CDialog::SetModalHook([body](CDialog* d) {
            if (auto* title = dynamic_cast<CTitleDlg*>(d))
                body(*title);
        });
        // Returns once the dialog has ended, so each body finishes by pressing OK or Cancel.
        const int result = EditTitleClip(clip, newClip);
        CDialog::SetModalHook({});
        return result;
    }
    // The click is handled before this returns, so the next statement sees its effect. An id
    // without a button is passed over silently, as is a disabled button.
    static void Press(CWnd& dialog, int id)
    {
        if (auto* button = qobject_cast<QAbstractButton*>(dialog.GetDlgItemWidget(id)))
            button->click();
    }
    // Gives null when the control is missing or of another type.
    static CRelativeTimeEdit* Duration(CTitleDlg& d)
    {
        return dynamic_cast<CRelativeTimeEdit*>(CWnd::FromHandle(d.GetDlgItemWidget(IDC_TITLE_DURATION)));
    }
    // The file holds just four bytes and has no playable length, so tests using this clip first
    // install a note length query.
    CTitleClip NoteClip()
    {
        WriteFile(folder + "/AudioNotes/n.wav", "RIFF");
        CTitleClip clip;
        clip.SetAudioNoteFileName(u"n.wav");
        clip.SetAudioNoteSubFolder(u"AudioNotes");
        return clip;
    }

    CWinAppProfile profile;
    CWinAppProfile* previousProfile = nullptr;
    QString folder;
    int answer = IDYES;
    Listener listener;
};

TEST_F(TitleDlgTest, FirstNewTitleIsWhiteVerdanaOnTheDefaultBackgroundForFourSeconds)
{
    CTitleClip clip;
    clip.SetFolder(u"Intro");
    CTitleClip seen;
    const int result = Edit(clip, true, [&](CTitleDlg& d) {
        Shot(d.GetWidget(), QStringLiteral("title-first"));
        // Copied before OK is pressed, so it shows what the dialog started with, not what it
        // saved.
        seen = d.GetWorkingClip();
        Press(d, IDOK);
    });
    EXPECT_EQ(result, IDNO); // nothing changed: 7, and the caller still adds it
    EXPECT_TRUE(listener.changes.empty());
    EXPECT_EQ(seen.GetTitleColor(), COLORREF(0xFFFFFF));
    LOGFONTW font;
    seen.GetTitleFont(font);
    EXPECT_EQ(QString::fromUtf16(font.lfFaceName), QStringLiteral("Verdana"));
    EXPECT_EQ(seen.GetBackgroundColor(), CTitleClip().GetBackgroundColor());
    // Durations count 100 ns units, 10,000 to the millisecond, so 40,000,000 is four seconds.
    EXPECT_EQ(seen.GetDuration(), 40000000);
}

TEST_F(TitleDlgTest, RedRightAlignedTextIsWhereTheNextNewTitleStarts)
{
    const COLORREF* colours = tavex::win::FontDialogColors();
    int red = 0;
    for (int i = 0; i < 16; ++i)
        if (colours[i] == 0x0000FF)
            red = i;
    // The font dialog opens when the font button is pressed inside the body, so this hook has to
    // be installed before Edit.
    tavex::win::SetFontDialogHookForTests([red](QFontDialog* dialog) {
        if (auto* list = dialog->findChild<QComboBox*>(QString::number(IDC_FONT_COLOR)))
            list->setCurrentIndex(red);
        dialog->accept();
    });
    CTitleClip first;
    EXPECT_EQ(Edit(first, true,
                   [](CTitleDlg& d) {
                       Press(d, IDC_TITLE_FONT);
                       Press(d, IDC_TITLE_RIGHT);
                       Shot(d.GetWidget(), QStringLiteral("title-red-right"));
                       Press(d, IDOK);
                   }),
              IDYES);
    EXPECT_EQ(first.GetTitleColor(), COLORREF(0x0000FF));
    EXPECT_EQ(first.GetTitleAlignment(), 2);

    CTitleClip next;
    // Cancelled on purpose: the second run below must still start from red and right aligned, so
    // cancelling may not disturb the remembered look.
    Edit(next, true, [](CTitleDlg& d) { Press(d, IDCANCEL); });
    CTitleClip seen;
    Edit(next, true, [&](CTitleDlg& d) {
        seen = d.GetWorkingClip();
        Press(d, IDCANCEL);
    });
    EXPECT_EQ(seen.GetTitleColor(), COLORREF(0x0000FF));
    EXPECT_EQ(seen.GetTitleAlignment(), 2);
}

TEST_F(TitleDlgTest, TooShortADurationIsRaisedToTheMinimum)
{
    CTitleClip clip;
    Edit(clip, false, [](CTitleDlg& d) {
        // 300 ms would be 3,000,000 units; OK stores the minimum of 5,000,000 instead.
        Duration(d)->SetTimeMs(300);
        Press(d, IDOK);
    });
    EXPECT_EQ(clip.GetPictureDuration(), 5000000);
}

TEST_F(TitleDlgTest, SteppingBelowTheMinimumIsRefusedWithTheMinimumTip)
{
    QStringList shown;
    // The factory captures shown by reference, so it is reset after the edit, before that list
    // goes out of scope.
    SetTipDialogFactory(
        [&shown](QWidget*, UINT) { return std::make_unique<tavex::testing::RecordedTipDialog>(shown); });
    CTitleClip clip;
    QString text;
    Edit(clip, false, [&text](CTitleDlg& d) {
        CRelativeTimeEdit* edit = Duration(d);
        // From 0.52 two steps down reach 0.50; the other two would go below the minimum, so they
        // are refused with the tip and the text stays at 0.50.
        edit->SetTimeMs(520);
        edit->SelectField(QVXCtrl::RT_HUNDREDTHS);
        auto* line = qobject_cast<QLineEdit*>(edit->GetWidget());
        ASSERT_NE(line, nullptr);
        for (int i = 0; i < 4; ++i)
            QTest::keyClick(line, Qt::Key_Down);
        text = line->text();
        Press(d, IDOK);
    });
    SetTipDialogFactory(nullptr);
    EXPECT_TRUE(text.endsWith(QStringLiteral("0.50"))) << text.toStdString();
    ASSERT_FALSE(shown.isEmpty()) << "the step below 0.5 s was refused with the tip";
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("273 The minimum duration must be at least 0.5 seconds")))
        << shown[0].toStdString();
    EXPECT_EQ(clip.GetPictureDuration(), 5000000);
}

TEST_F(TitleDlgTest, MatchingASixSecondNoteGivesSixSecondsAndLocksTheEdit)
{
    // The query answers in milliseconds: 6000 becomes 60,000,000 units.
    CTitleDlg::SetNoteLengthQuery([](const CString&) { return LONGLONG(6000); });
    CTitleClip clip = NoteClip();
    Edit(clip, false, [](CTitleDlg& d) {
        EXPECT_TRUE(d.IsDurationEditEnabled());
        Press(d, IDC_MATCH_NOTE);
        EXPECT_EQ(d.GetDuration(), 60000000);
        // While the duration follows the note it cannot be edited by hand; it could be before the
        // button was pressed.
        EXPECT_FALSE(d.IsDurationEditEnabled());
        Shot(d.GetWidget(), QStringLiteral("title-matched-note"));
        Press(d, IDOK);
    });
    EXPECT_EQ(clip.GetPictureDuration(), 60000000);
    EXPECT_TRUE(clip.GetMatchAudioNote());
}

TEST_F(TitleDlgTest, ANoteShorterThanTheMinimumIsRefusedAndDropped)
{
    CTitleDlg::SetNoteLengthQuery([](const CString&) { return LONGLONG(400); });
    CTitleClip clip = NoteClip();
    Edit(clip, false, [](CTitleDlg& d) {
        // At 400 ms the note is under the 500 ms minimum and is already dropped when the body
        // starts, before any button is pressed.
        EXPECT_FALSE(d.HasAudioNote());
        Press(d, IDOK);
    });
    ASSERT_FALSE(boxes.empty());
    CString expected;
    expected.Format(IDS_TITLE_NOTE_TOO_SHORT, 0.5);
    EXPECT_EQ(boxes[0].text.toStdString(), expected.qt().toStdString());
    // Pressing OK carries the loss back to the caller's clip.
    EXPECT_TRUE(clip.GetAudioNoteFileName().IsEmpty());
}

TEST_F(TitleDlgTest, BackgroundImageOnWithoutOneKeepsTheDialogOpen)
{
    CTitleClip clip;
    bool stayed = false;
    const int result = Edit(clip, false, [&](CTitleDlg& d) {
        Press(d, IDC_USE_BACKGROUND_IMAGE);
        Press(d, IDOK);
        // Read inside the body, between the refused OK and the Cancel, because the dialog is gone
        // once Edit returns.
        stayed = d.GetWidget()->isVisible();
        Press(d, IDCANCEL);
    });
    EXPECT_TRUE(stayed);
    EXPECT_EQ(result, IDCANCEL);
    ASSERT_EQ(boxes.size(), 1u);
    CString expected;
    expected.LoadString(IDS_NO_BACKGROUND_IMAGE);
    EXPECT_EQ(boxes[0].text.toStdString(), expected.qt().toStdString());
}

TEST_F(TitleDlgTest, ANewFolderIsAskedForThenAddedAndTheNodeSelected)
{
    CTitleClip clip;
    clip.SetFolder(u"Intro");
    int selected = 0;
    // Only the callback taking a clip is supplied; it counts how often the editor asks for the
    // clip's node to be selected.
    SetTitleEditorHost({nullptr, [&](CTitleClip&) { ++selected; }});
    answer = IDYES;
    const int result = Edit(clip, false, [](CTitleDlg& d) {
        d.SetFolderPath(u"Intro\\Later");
        Press(d, IDOK);
    });
    EXPECT_EQ(result, IDYES);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].text.contains("Title Clips")) << boxes[0].text.toStdString();
    EXPECT_TRUE(boxes[0].text.contains("Intro\\Later")) << boxes[0].text.toStdString();
    EXPECT_TRUE(Project()->IsTitleClipFolderKnown(u"Intro\\Later", kTitleClipFolderKind));
    EXPECT_EQ(selected, 1);
    // The edit and the new folder together send a single notice.
    ASSERT_EQ(listener.changes.size(), 1u);
    EXPECT_EQ(listener.changes[0].TitleClips, 1u);
    EXPECT_EQ(clip.GetFolder(), u"Intro\\Later");
}

TEST_F(TitleDlgTest, RememberedFontsOfAnotherSizeAreIgnoredAndFacesBounded)
{
    // LOGFONTW takes 92 bytes, so a stored value of 90 has the wrong size and the default face
    // must be used.
    std::vector<BYTE> short90(90, 0x41);
    profile.WriteProfileBinary(CTitleSettings::kSection, u"TitleFont", short90.data(), UINT(short90.size()));
    LOGFONTW unterminated{};
    // Fills all 32 characters and leaves no terminator, so reading the face as it stands would run
    // past the array.
    for (WCHAR& c : unterminated.lfFaceName)
        c = u'A';
    profile.WriteProfileBinary(CTitleSettings::kSection, u"DescriptionFont",
                               reinterpret_cast<const BYTE*>(&unterminated), sizeof(unterminated));
    CTitleSettings settings;
    LOGFONTW font;
    settings.GetTitleFont(font);
    EXPECT_EQ(QString::fromUtf16(font.lfFaceName), QStringLiteral("Verdana"));
    settings.GetDescriptionFont(font);
    // The last of the 32 places has to become the terminator, which leaves 31 characters.
    EXPECT_EQ(QString::fromUtf16(font.lfFaceName).size(), 31);
}

} // namespace
} // namespace presenter_test
