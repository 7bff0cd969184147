// The about box and the welcome dialog, driven through their controls.
#include "ShellFixture.h"

#include <shell/dialogs/CommonAboutDlg.h>
#include <shell/dialogs/StartupDlg.h>

#include <resources/manager/frame_ids.h>
#include <resources/manager/shell_dialogs_ids.h>

#include <utility/FileDialogs.h>

#include <platform/win/RecentFileList.h>
#include <platform/win/Registry.h>
#include <platform/win/ui/GdiObjects.h>
#include <platform/win/ui/WinApp.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QTest>

#include <optional>

namespace {

using tavex::shell_test::ShellTest;

// Runs the two dialogs modally and works their controls from inside the modal loop. A hook set
// before DoModal performs the test's steps and then clicks the closing button, and what the dialog
// decided is read from its object after DoModal returns. Controls are found by resource id, with
// null for a widget of another type. StartupDialog adds a chooser that answers for the file dialog
// and a recent list of its own. The last test loads the program's images without a dialog.
template <class T> T* Control(CDialog& dialog, int id)
{
    return qobject_cast<T*>(dialog.GetDlgItemWidget(id));
}

// Runs the dialog modally: the steps, then a click on the button (none for 0).
INT_PTR RunDialog(CDialog& dialog, std::function<void()> steps, int button = IDOK)
{
    CDialog::SetModalHook([&dialog, steps, button](CDialog*) {
        if (steps)
            steps();
        // With 0 the steps have to close the dialog themselves, or DoModal does not return.
        if (button)
            Control<QAbstractButton>(dialog, button)->click();
    });
    const INT_PTR result = dialog.DoModal();
    // Removed at once, as the hook refers to this dialog and must not run for a later one.
    CDialog::SetModalHook(nullptr);
    return result;
}

// ---- About ----

class AboutBox : public ShellTest
{
};

TEST_F(AboutBox, ShowsTheProductInLargeBoldTypeAndHidesWhatIsNotGiven)
{
    CCommonAboutDlg about;
    about.SetIconId(IDI_PROGRAM);
    about.SetProductName(IDS_PROGRAM_TITLE);
    about.SetCredits({IDS_ABOUT_MEDIA_NOTICE});
    RunDialog(about, [&] {
        QWidget* window = about.GetWidget();
        EXPECT_EQ(window->windowTitle(), "About Tavex Manager");
        auto* label = Control<QLabel>(about, IDC_ABOUT_PRODUCT);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), QString::fromUtf16(u"Tavex Manager \u00ae"));
        EXPECT_EQ(label->font().family(), "Arial");
        EXPECT_TRUE(label->font().bold());
        EXPECT_FALSE(Control<QWidget>(about, IDC_ABOUT_CREDITS)->isHidden());
        Shot(window, "about_box");
    });

    // No credits, no icon, no product name.
    CCommonAboutDlg bare;
    // 0 means no product name, and the title then falls back on the name that message boxes use.
    bare.SetProductName(0);
    RunDialog(bare, [&] {
        EXPECT_TRUE(Control<QWidget>(bare, IDC_ABOUT_CREDITS)->isHidden());
        EXPECT_TRUE(Control<QWidget>(bare, IDC_ABOUT_ICON)->isHidden());
        EXPECT_EQ(bare.GetWidget()->windowTitle(), "About " + tavex::MessageBoxAppName());
        Shot(bare.GetWidget(), "about_box_bare");
    });
}

TEST_F(AboutBox, CreditsSeparateTheirTextsAndSkipMissingOnes)
{
    CCommonAboutDlg about;
    about.SetProductName(IDS_PROGRAM_TITLE);
    CString notice;
    notice.LoadString(IDS_ABOUT_MEDIA_NOTICE);
    const UINT missing = 64999;
    about.SetCredits({IDS_ABOUT_MEDIA_NOTICE, missing});
    // The missing text was the last-placed one, so the first keeps its separator.
    EXPECT_EQ(about.BuildCreditsText(), notice + u"\n\n");
    // With the missing text in front, the notice is placed last and gets no separator, so the
    // result is the notice alone.
    about.SetCredits({missing, IDS_ABOUT_MEDIA_NOTICE});
    EXPECT_EQ(about.BuildCreditsText(), notice);

    RunDialog(about, [&] { Control<QAbstractButton>(about, IDC_ABOUT_CREDITS)->click(); });
    // The box shows the credits from the second SetCredits, which is why its text equals the
    // notice without trailing line breaks.
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0], notice.qt());
}

// ---- Start-up ----

class StartupDialog : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // Requests are recorded, and browseAnswer decides the outcome: a path is returned as the
        // single choice, while an unset value gives nullopt, the same as cancelling.
        m_oldChooser = tavex::SetFileDialogChooser([this](const tavex::FileDialogRequest& request) {
            requests.push_back(request);
            return browseAnswer ? std::optional<QStringList>(QStringList{*browseAnswer}) : std::nullopt;
        });
        m_projects = tavex::testing::Home() + "/projects";
        QDir().mkpath(m_projects);
    }
    void TearDown() override
    {
        // Run leaves its hook installed, so it is cleared here before the members it may refer to
        // are gone.
        CDialog::SetModalHook(nullptr);
        tavex::SetFileDialogChooser(m_oldChooser);
        ShellTest::TearDown();
    }
    QString MakeFile(const QString& name)
    {
        const QString path = m_projects + "/" + name;
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        return path;
    }
    void SetExample(const QString& path)
    {
        CRegKey machine;
        ASSERT_EQ(machine.Create(HKEY_LOCAL_MACHINE, u"Software\\Plindorex\\Tavex\\1.0\\Tavex Manager"), ERROR_SUCCESS);
        ASSERT_EQ(machine.SetStringValue(u"ExampleProjectPath", CString(path)), ERROR_SUCCESS);
    }
    // Runs the dialog with the steps, then the final button.
    INT_PTR Run(CStartupDlg& dialog, std::function<void(CStartupDlg&)> steps, int button = IDOK)
    {
        // The hook takes the dialog by reference and the steps by copy. It stays in place after
        // DoModal returns, until the next Run replaces it or TearDown clears it.
        CDialog::SetModalHook([&, steps, button](CDialog*) {
            if (steps)
                steps(dialog);
            if (button)
                Control<QAbstractButton>(dialog, button)->click();
        });
        return dialog.DoModal();
    }
    QComboBox* Combo(CStartupDlg& dialog) { return Control<QComboBox>(dialog, IDC_STARTUP_PROJECTS); }

    std::vector<tavex::FileDialogRequest> requests;
    std::optional<QString> browseAnswer;
    QString m_projects;
    CRecentFileList m_recent{0, u"Recent", u"File%d", 4};

private:
    tavex::FileDialogChooser m_oldChooser;
};

TEST_F(StartupDialog, NothingListedOpenGivesTheOpenActionWithNoIndexAndNoPath)
{
    CStartupDlg dialog;
    dialog.SetRecentProjectList(&m_recent);
    const INT_PTR result = Run(dialog, [&](CStartupDlg& d) {
        EXPECT_EQ(Combo(d)->count(), 0);
        // The list stays disabled until the open choice is clicked, even with nothing in it to
        // choose.
        EXPECT_FALSE(Combo(d)->isEnabled());
        Control<QAbstractButton>(d, IDC_STARTUP_OPEN_PROJECT)->click();
        EXPECT_TRUE(Combo(d)->isEnabled());
        Shot(d.GetWidget(), "startup_open_nothing_listed");
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dialog.GetAction(), 2);
    // Action 2 with index -1 and an empty path together mean that opening was chosen but no
    // project was picked.
    EXPECT_EQ(dialog.GetRecentIndex(), -1);
    EXPECT_TRUE(dialog.GetChosenPath().IsEmpty());
}

TEST_F(StartupDialog, BrowsingPicksARecentEntryByIndexAndANewFileByPath)
{
    const QString first = MakeFile("First.tpr"), second = MakeFile("Second.tpr"), other = MakeFile("Other.tpr");
    // Added in reverse: the second file goes in first and is pushed down, so First.tpr ends at
    // index 0 and Second.tpr at index 1.
    m_recent.Add(CString(second));
    m_recent.Add(CString(first)); // first at the head
    struct Case {
        const char* what;
        QString browsed;
        int reselect; // -1: keep what Browse selected
        int index;
        QString path;
    };
    // Browsing to a listed file, even in capitals, gives its index and no path. A new file is
    // placed after the two recent entries, at index 2 of the box, but is reported as index -1 with
    // its path. Choosing entry 0 afterwards drops that path, and choosing 2 again brings it back.
    const Case cases[] = {
        {"a recent project, in another case", second.toUpper(), -1, 1, {}},
        {"a new file", other, -1, -1, other},
        {"a new file, then a recent entry", other, 0, 0, {}},
        {"a new file, then the new one again", other, 2, -1, other},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        browseAnswer = c.browsed;
        CStartupDlg dialog;
        dialog.SetRecentProjectList(&m_recent);
        Run(dialog, [&](CStartupDlg& d) {
            Control<QAbstractButton>(d, IDC_STARTUP_OPEN_PROJECT)->click();
            Control<QAbstractButton>(d, IDC_STARTUP_BROWSE)->click();
            if (c.reselect >= 0) {
                // Qt reports a changed index only when it differs from the present one. The new
                // file is already selected at index 2, so going through 0 first makes choosing 2 a
                // real change.
                Combo(d)->setCurrentIndex(0);
                Combo(d)->setCurrentIndex(c.reselect);
            }
        });
        EXPECT_EQ(dialog.GetAction(), 2);
        EXPECT_EQ(dialog.GetRecentIndex(), c.index);
        EXPECT_EQ(dialog.GetChosenPath().qt(), c.path);
    }
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests[0].title.qt(), "Browse");
    EXPECT_EQ(requests[0].defaultExtension.qt(), "tpr");
}

TEST_F(StartupDialog, ADeletedExampleProjectKeepsTheDialogOpen)
{
    const QString example = MakeFile("Example.tpr");
    SetExample(example);
    CStartupDlg dialog;
    dialog.SetRecentProjectList(&m_recent);
    bool stayed = false;
    Run(
        dialog,
        [&](CStartupDlg& d) {
            Control<QAbstractButton>(d, IDC_STARTUP_OPEN_PROJECT)->click();
            ASSERT_EQ(Combo(d)->count(), 1);
            EXPECT_EQ(Combo(d)->currentText(), "Example Project");
            // The file has to exist while the dialog fills its list, or the example would not be
            // offered, and has to be gone by the time OK is clicked.
            QFile::remove(example);
            Control<QAbstractButton>(d, IDOK)->click();
            // Read between the refused OK and the Cancel that ends the dialog. The button argument
            // of 0 keeps Run from adding a click of its own.
            stayed = d.GetWidget()->isVisible();
            Control<QAbstractButton>(d, IDCANCEL)->click();
        },
        0);
    EXPECT_TRUE(stayed);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0], "The Example Project could not be found, please make another selection.");
    EXPECT_EQ(dialog.GetAction(), 0);
}

TEST_F(StartupDialog, CloseRecordsTheShowAgainBoxAndInitialActionsPreselect)
{
    CStartupDlg closed;
    // The box starts ticked, so one click clears it, and the choice is kept although the dialog
    // ends with Cancel.
    EXPECT_EQ(
        Run(
            closed, [&](CStartupDlg& d) { Control<QAbstractButton>(d, IDC_STARTUP_SHOW_AGAIN)->click(); }, IDCANCEL),
        IDCANCEL);
    EXPECT_FALSE(closed.GetShowAgain());
    EXPECT_EQ(closed.GetAction(), 0);

    struct Case {
        int initial;
        bool accepted;
        int checked;
    };
    // 5 and 0 are refused and leave the new-project choice in place, which OK reports as action 1.
    // 2 and 3 are accepted, preselect their own button and come back unchanged.
    for (const Case& c : {Case{5, false, IDC_STARTUP_NEW_PROJECT}, Case{0, false, IDC_STARTUP_NEW_PROJECT},
                          Case{2, true, IDC_STARTUP_OPEN_PROJECT}, Case{3, true, IDC_STARTUP_NEW_CONFIG}}) {
        SCOPED_TRACE(c.initial);
        CStartupDlg dialog;
        EXPECT_EQ(dialog.SetInitialAction(c.initial), c.accepted);
        bool checked = false;
        Run(dialog, [&](CStartupDlg& d) {
            checked = Control<QAbstractButton>(d, c.checked)->isChecked();
            if (c.initial == 3)
                Shot(d.GetWidget(), "startup_new_configuration");
        });
        EXPECT_TRUE(checked);
        EXPECT_EQ(dialog.GetAction(), c.initial == 5 || c.initial == 0 ? 1 : c.initial);
        EXPECT_TRUE(dialog.GetShowAgain());
    }
}

TEST_F(StartupDialog, LearnOpensTheHelpAndTheDialogStays)
{
    CWinApp* app = AfxGetApp();
    std::unique_ptr<CWinApp> own;
    // Help requests are counted on the application object, so one is made for this test when the
    // process has none.
    if (!app) {
        own = std::make_unique<CWinApp>(u"Manager");
        app = own.get();
    }
    // An application that was already there may have counted requests before, so the difference is
    // checked and not the total.
    const int before = app->m_helpRequests;
    CStartupDlg dialog;
    Run(dialog, [&](CStartupDlg& d) { Control<QAbstractButton>(d, IDC_STARTUP_LEARN)->click(); });
    EXPECT_EQ(app->m_helpRequests, before + 1);
    EXPECT_EQ(app->m_lastHelpData, HELP_STARTUP_LEARN);
}

} // namespace

namespace {

// The icon must have its exact size of 32 by 32, while for the header it is enough that an image
// loads.
TEST(ShellResources, TheProgramIconAndTheWizardHeaderAreThere)
{
    const QImage icon = LoadModuleImage(ImageKind::Icon, IDI_PROGRAM);
    EXPECT_EQ(icon.size(), QSize(32, 32));
    const QImage header = LoadModuleImage(ImageKind::Bitmap, IDB_WIZARD_HEADER);
    EXPECT_FALSE(header.isNull());
    EXPECT_NE(LoadIconResource(IDI_PROGRAM, 32, 32), nullptr);
}

} // namespace
