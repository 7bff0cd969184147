// The Voru zid Izid wizard's pages offscreen: the start page's checks in
// their order, the proposed executable name, the player options' enabling,
// the finish page's exclusive boxes, and the player's command line.
#include "MakeExeTestSupport.h"

namespace presenter_test {
namespace {

// The proposal keeps the folder and the base name and swaps the extension, whatever its case:
// clips/x.AVI becomes clips/x.exe.
TEST_F(MakeExeWizardTest, ChoosingAnAviProposesTheSameNameEndingInExe)
{
    const QString avi = File("clips/x.AVI");
    // Stored before the pages open, so that the combo box is filled with exactly this one path.
    settings.m_GlobalConfig.m_VoruZidIzidVideoMru.Add(CString(avi));
    Open();
    auto* combo = Control<QComboBox>(start, IDC_VIDEO_FILE);
    ASSERT_EQ(combo->count(), 1);
    combo->setCurrentIndex(0);
    // Sends the notice of a picked list entry by hand. SendMessage returns after the page has
    // handled it, so the proposed name can be read on the next line.
    start.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_VIDEO_FILE, CBN_SELCHANGE));
    EXPECT_EQ(DlgItemText(&start, IDC_EXE_FILE).qt().toStdString(), (root + "/clips/x.exe").toStdString());
    Shot(sheet.GetWidget(), QStringLiteral("voru-start"));
}

// Each row fills both fields anew and presses Next, and at most one message may appear. Where a
// pair would break several rules, the message shows which one is checked first.
TEST_F(MakeExeWizardTest, StartPageRefusesInTheOrderOfItsRules)
{
    const QString avi = File("x.avi");
    const QString mov = File("x.mov");
    // The folder's name ends in .exe, so it passes the extension rule and is refused for being a
    // folder.
    QDir().mkpath(root + "/folder.exe");
    const QString existing = File("old.exe");
    const struct {
        const char* what;
        QString video, exe;
        UINT message; // 0: accepted
        // The reply to the message box. It decides the outcome for the replace question alone,
        // where IDYES lets the wizard go on.
        int answer = IDNO;
    } cases[] = {
        {"no AVI", "", root + "/a.exe", IDS_SELECT_EXISTING_AVI},
        {"a missing AVI", root + "/none.avi", root + "/a.exe", IDS_SELECT_EXISTING_AVI},
        {"not an AVI", mov, root + "/a.exe", IDS_NOT_AN_AVI},
        {"no name", avi, "  ", IDS_EXE_NAME_NEEDED},
        {"a bar", avi, root + "/a|b.exe", IDS_INVALID_FILE_NAME},
        {"a quote", avi, root + "/a\"b.exe", IDS_INVALID_FILE_NAME},
        {"not .exe", avi, root + "/a.bin", IDS_EXE_NAME_NEEDED},
        {"upper case .EXE", avi, root + "/A.EXE", 0},
        {"a folder", avi, root + "/folder.exe", IDS_VALID_OUTPUT_NAME},
        {"a missing folder", avi, root + "/nowhere/a.exe", IDS_VALID_OUTPUT_NAME},
        {"an existing file, No", avi, existing, IDS_FILE_EXISTS_REPLACE, IDNO},
        {"an existing file, Yes", avi, existing, IDS_FILE_EXISTS_REPLACE, IDYES},
    };
    Open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // An accepted row leaves the wizard on a later page, so each row has to go back to the
        // start page first.
        sheet.SetActivePage(0);
        boxes.clear();
        answer = c.answer;
        SetDlgItemText(&start, IDC_VIDEO_FILE, CString(c.video));
        SetDlgItemText(&start, IDC_EXE_FILE, CString(c.exe));
        sheet.PressButton(ID_WIZNEXT);
        // Accepted rows land on index 2 rather than 1: x.avi is not among the qvxcFiles, so Next
        // skips a page.
        const bool passes = c.message == 0 || c.answer == IDYES;
        EXPECT_EQ(sheet.GetActiveIndex(), passes ? 2 : 0);
        if (c.message == 0) {
            EXPECT_TRUE(boxes.empty());
            continue;
        }
        // Stops the test when no box came up, since boxes[0] is read below.
        ASSERT_EQ(boxes.size(), 1u);
        CString expected;
        // These two messages name a file, the video for a wrong type and the package for the
        // replace question. The others are fixed texts.
        if (c.message == IDS_NOT_AN_AVI || c.message == IDS_FILE_EXISTS_REPLACE)
            expected.Format(c.message, static_cast<LPCWSTR>(CString(c.message == IDS_NOT_AN_AVI ? c.video : c.exe)));
        else
            expected.LoadString(c.message);
        EXPECT_EQ(boxes[0].text.toStdString(), expected.qt().toStdString());
        // The default button is the second one, so a bare Enter does not choose the first. The
        // mask removes the icon and button-set bits from the box type.
        if (c.message == IDS_FILE_EXISTS_REPLACE)
            EXPECT_EQ(boxes[0].type & MB_DEFMASK, UINT(MB_DEFBUTTON2));
    }
    EXPECT_TRUE(QFileInfo(existing).isFile()); // the question alone deletes nothing
}

// The kind decides which options page follows. Going back and pressing Next again must look at the
// video afresh and not reuse the earlier result.
TEST_F(MakeExeWizardTest, TheCodecKindIsFoundAgainOnNext)
{
    const QString avi = File("screen.avi");
    qvxcFiles.insert(avi);
    Open();
    // Typed, not chosen: the kind is still found.
    SetDlgItemText(&start, IDC_VIDEO_FILE, CString(avi));
    SetDlgItemText(&start, IDC_EXE_FILE, CString(root + "/screen.exe"));
    sheet.PressButton(ID_WIZNEXT);
    EXPECT_EQ(sheet.GetActivePage()->GetTemplateId(), IDD_MAKEEXE_AVI_QVXC);
    EXPECT_EQ(start.GetCodecKind(), 0);
    CString first;
    // A successful Next also puts the typed path at the head of the recent videos.
    settings.m_GlobalConfig.m_VoruZidIzidVideoMru.GetFirst(first);
    EXPECT_EQ(first.qt(), avi);
    sheet.PressButton(ID_WIZBACK);
    // The same path now counts as an ordinary AVI. A kind remembered from the first Next would
    // lead to the QVXC page again.
    qvxcFiles.clear();
    sheet.PressButton(ID_WIZNEXT);
    EXPECT_EQ(sheet.GetActivePage()->GetTemplateId(), IDD_MAKEEXE_AVI);
}

// Including the codec and setting the player options are alternatives: choosing one player enables
// one group and disables the other.
TEST_F(MakeExeWizardTest, DefaultPlayerDisablesThePlayerOptions)
{
    const QString avi = File("screen.avi");
    qvxcFiles.insert(avi);
    GoToOptions(avi);
    ASSERT_EQ(sheet.GetActivePage(), &qvxc);
    Shot(sheet.GetWidget(), QStringLiteral("voru-qvxc-player"));
    EXPECT_FALSE(IsEnabled(&qvxc, IDC_INCLUDE_CODEC));
    Click(&qvxc, IDC_USE_DEFAULT_PLAYER);
    EXPECT_TRUE(IsEnabled(&qvxc, IDC_INCLUDE_CODEC));
    // Walks the ids as one range, so the ids from autoplay to background colour have to stay
    // consecutive.
    for (int id = IDC_PLAYER_AUTOPLAY; id <= IDC_PLAYER_BACK_COLOR; ++id)
        EXPECT_FALSE(IsEnabled(&qvxc, id)) << id;
    Shot(sheet.GetWidget(), QStringLiteral("voru-qvxc-default-player"));
    Click(&qvxc, IDC_USE_TAVEX_PLAYER);
    EXPECT_FALSE(IsEnabled(&qvxc, IDC_INCLUDE_CODEC));
    EXPECT_TRUE(IsEnabled(&qvxc, IDC_PLAYER_NO_DRAG));

    // Exit disables repeat and last frame; repeat disables last frame.
    Click(&qvxc, IDC_PLAYER_EXIT);
    EXPECT_FALSE(IsEnabled(&qvxc, IDC_PLAYER_REPEAT));
    EXPECT_FALSE(IsEnabled(&qvxc, IDC_PLAYER_LAST_FRAME));
    // The second click clears Exit and so enables Repeat again. A disabled box would ignore the
    // click that follows.
    Click(&qvxc, IDC_PLAYER_EXIT);
    Click(&qvxc, IDC_PLAYER_REPEAT);
    EXPECT_TRUE(IsEnabled(&qvxc, IDC_PLAYER_REPEAT));
    EXPECT_FALSE(IsEnabled(&qvxc, IDC_PLAYER_LAST_FRAME));

    sheet.PressButton(ID_WIZNEXT);
    EXPECT_EQ(sheet.GetActivePage(), &finish);
    // Next carries the page's choices into the settings, where flags are kept as 0 or 1.
    EXPECT_EQ(settings.m_VoruZidIzidConfig.m_bPlayerRepeat, 1);
    EXPECT_EQ(settings.m_VoruZidIzidConfig.m_bUsePlayer, 1);
    sheet.PressButton(ID_WIZBACK);
    // Back returns to the options page the user came from, not to the one for ordinary AVIs.
    EXPECT_EQ(sheet.GetActivePage(), &qvxc);
}

TEST_F(MakeExeWizardTest, BackgroundColourComesFromTheColourDialog)
{
    GoToOptions(File("plain.avi"));
    ASSERT_EQ(sheet.GetActivePage(), &avi);
    // The hook answers the modal colour dialog from inside. Without it the click below would wait
    // for a user.
    tavex::win::SetColorDialogHookForTests([](QColorDialog* dialog) {
        dialog->setCurrentColor(QColor(255, 255, 255));
        dialog->accept();
    });
    Click(&avi, IDC_PLAYER_BACK_COLOR);
    // The hook is shared by the whole process, so it is removed before other tests can open a
    // colour dialog.
    tavex::win::SetColorDialogHookForTests({});
    EXPECT_EQ(avi.GetBackColor(), COLORREF(0xFFFFFF));
    sheet.PressButton(ID_WIZNEXT);
    EXPECT_EQ(settings.m_VoruZidIzidConfig.m_crPlayerBackColor, 0xFFFFFF);
}

TEST_F(MakeExeWizardTest, FinishPageBoxesExcludeEachOther)
{
    GoToOptions(File("plain.avi"));
    sheet.PressButton(ID_WIZNEXT);
    ASSERT_EQ(sheet.GetActivePage(), &finish);
    Click(&finish, IDC_RUN_AFTER_PACKAGING);
    EXPECT_FALSE(IsEnabled(&finish, IDC_PACKAGE_ANOTHER));
    // The second click clears the box, and the other one becomes available again.
    Click(&finish, IDC_RUN_AFTER_PACKAGING);
    EXPECT_TRUE(IsEnabled(&finish, IDC_PACKAGE_ANOTHER));
    Click(&finish, IDC_PACKAGE_ANOTHER);
    EXPECT_FALSE(IsEnabled(&finish, IDC_RUN_AFTER_PACKAGING));
    Shot(sheet.GetWidget(), QStringLiteral("voru-finish"));
}

// The video's folder is replaced by a literal %d\, so /home/a/videos/x.avi ends up as "%d\x.avi"
// in quotes.
TEST(MakePlayerParametersTest, SwitchesInTheirOrder)
{
    struct Row {
        const char* what;
        std::function<void(CVoruZidIzidConfig&)> set;
        const char* expected;
    };
    // Some switches rule out others: Exit leaves out /R although repeat is set, and full screen
    // leaves out /MX. Rows that don't touch autoplay expect /play, so it is on in a new
    // configuration.
    const std::vector<Row> rows = {
        {"autoplay, repeat, on top, white",
         [](CVoruZidIzidConfig& c) {
             c.m_bPlayerRepeat = c.m_bPlayerOnTop = 1;
             c.m_crPlayerBackColor = 0xFFFFFF;
         },
         "/play /R /A /BC RGB(255,255,255) \"%d\\x.avi\""},
        {"exit and repeat", [](CVoruZidIzidConfig& c) { c.m_bPlayerExit = c.m_bPlayerRepeat = 1; },
         "/play /E \"%d\\x.avi\""},
        {"black", [](CVoruZidIzidConfig& c) { c.m_crPlayerBackColor = 0; }, "/play \"%d\\x.avi\""},
        {"full screen and maximised", [](CVoruZidIzidConfig& c) { c.m_bPlayerFullscreen = c.m_bPlayerMaximized = 1; },
         "/play /F \"%d\\x.avi\""},
        {"no autoplay, last frame, maximised",
         [](CVoruZidIzidConfig& c) {
             c.m_bPlayerAutoplay = 0;
             c.m_bPlayerLastFrame = c.m_bPlayerMaximized = 1;
         },
         "/open /ST /MX \"%d\\x.avi\""},
        {"all the bars off",
         [](CVoruZidIzidConfig& c) {
             c.m_bPlayerNoTitle = c.m_bPlayerNoMenu = c.m_bPlayerNoTool = c.m_bPlayerNoStatus = c.m_bPlayerNoDrag = 1;
             // The lowest byte is red: 0x11, 0x22 and 0x33 come out as RGB(17,34,51).
             c.m_crPlayerBackColor = 0x00332211;
         },
         "/play /T /M /TB /S /D /BC RGB(17,34,51) \"%d\\x.avi\""},
    };
    for (const Row& row : rows) {
        CVoruZidIzidConfig config;
        // Black writes no /BC switch, so a row shows a colour only when it sets one itself.
        config.m_crPlayerBackColor = 0;
        row.set(config);
        EXPECT_EQ(MakePlayerParameters(config, u"/home/a/videos/x.avi").qt(), QString(row.expected)) << row.what;
    }
}

} // namespace
} // namespace presenter_test
