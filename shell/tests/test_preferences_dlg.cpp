// The Preferences dialog on a program preferences object of the test's own.
#include "ShellFixture.h"

#include <shell/dialogs/FolderChecks.h>
#include <shell/dialogs/PreferencesDlg.h>
#include <shell/settings/GlobalConfig.h>

#include <resources/manager/shell_dialogs_ids.h>

#include <utility/FileDialogs.h>
#include <utility/Tips.h>

#include <platform/win/DriveTypes.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>

#include <optional>

namespace {

using tavex::shell_test::ShellTest;

// Drives the real Preferences dialog against a configuration object, folders and a mount table
// that belong to the test, then checks what the dialog stored and which boxes and tips came up.
// Run installs a modal hook that works the controls and presses a button, so DoModal returns
// without a user. The folder picker, the mount table, the Windows version and the modal hook are
// process-wide, so TearDown restores the first three and clears the hook before the next test. The
// boxes, tips and answer members come from the base fixture.
class Preferences : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        m_root = tavex::testing::Home() + "/prefs";
        QDir().mkpath(m_root + "/projects");
        QDir().mkpath(m_root + "/temp");
        m_config.m_PreferencesSavedPath = CString(m_root + "/projects");
        m_config.m_TempDir = CString(m_root + "/temp");
        // Answers the picker from pickerAnswers, front first. With no answers left, or an empty
        // string as the next one, it returns no folder, so a test that queues nothing cannot hang
        // in a real picker.
        m_oldPicker = tavex::SetFolderPickerChooser([this](const tavex::FolderPickerRequest& request) {
            pickerTitles << request.title.qt();
            if (pickerAnswers.empty())
                return std::optional<QString>();
            const QString next = pickerAnswers.takeFirst();
            return next.isEmpty() ? std::optional<QString>() : std::optional<QString>(next);
        });
        // WriteMounts builds the share path from m_root, so this has to follow the assignment of
        // m_root.
        m_oldTable = tavex::SetMountTableFile(WriteMounts());
        m_oldVersion = g_WindowsVersion;
    }
    void TearDown() override
    {
        g_WindowsVersion = m_oldVersion;
        tavex::SetMountTableFile(m_oldTable);
        tavex::SetFolderPickerChooser(m_oldPicker);
        // The hook holds a reference to the test's dialog, which is gone by now; clearing it keeps
        // a later dialog from calling into it.
        CDialog::SetModalHook(nullptr);
        ShellTest::TearDown();
    }
    // Lists the root as a local ext4 file system and the share folder under m_root as nfs4. A path
    // such as m_root/share/projects therefore falls on the network entry, while m_root/projects
    // falls on the local one.
    QString WriteMounts()
    {
        const QString path = tavex::testing::Home() + "/mounts";
        QFile table(path);
        table.open(QIODevice::WriteOnly);
        table.write("/dev/sda1 / ext4 rw 0 0\n");
        table.write(QStringLiteral("server:/x %1/share nfs4 rw 0 0\n").arg(m_root).toUtf8());
        return path;
    }
    // Gives null when the control is missing or is not a T. The callers use the result unchecked,
    // so the id and the type must match the dialog template.
    template <class T> T* Control(CDialog& d, int id) { return qobject_cast<T*>(d.GetDlgItemWidget(id)); }
    // The steps run first and the button is clicked after them, so they can also inspect a dialog
    // that Cancel will end. Zero as the button clicks nothing, and then the steps must end the
    // dialog themselves.
    INT_PTR Run(CPreferencesDlg& dialog, std::function<void(CPreferencesDlg&)> steps, int button = IDOK)
    {
        CDialog::SetModalHook([&, steps, button](CDialog*) {
            if (steps)
                steps(dialog);
            if (button)
                Control<QAbstractButton>(dialog, button)->click();
        });
        return dialog.DoModal();
    }
    void SetText(CPreferencesDlg& d, int id, const QString& text) { Control<QLineEdit>(d, id)->setText(text); }

    CGlobalConfig m_config;
    QString m_root;
    QStringList pickerTitles;
    QStringList pickerAnswers;

private:
    tavex::FolderPickerChooser m_oldPicker;
    QString m_oldTable;
    DWORD m_oldVersion = 0;
};

TEST_F(Preferences, TheTipsBoxShowsTheTipsStateAndOkAppliesIt)
{
    struct Case {
        const char* what;
        std::function<void()> before;
        Qt::CheckState shown;
        std::optional<Qt::CheckState> set; // the user's change, if any
        int after;                         // AreTipsEnabled after OK
    };
    TipRequest tip;
    // The numbers in the last column are 0 for no tips, 1 for all and 2 for some. Writing 1 under
    // Tip 597 switches that single tip off, which gives the third state: ticking the box then
    // leads to 1, leaving it alone keeps 2.
    const Case cases[] = {
        {"all off, left unchecked: stays off", [] { DisableAllTips(); }, Qt::Unchecked, std::nullopt, 0},
        {"all on, left checked: reset", [] { ResetTips(); }, Qt::Checked, std::nullopt, 1},
        {"some off, ticked: every tip again",
         [] {
             ResetTips();
             CRegKey key;
             key.Create(HKEY_CURRENT_USER, CString(u"Software\\Plindorex\\Tavex\\") + GetTipsSection());
             key.SetDWORDValue(u"Tip 597", 1);
         },
         Qt::PartiallyChecked, Qt::Checked, 1},
        {"some off, left indeterminate: kept",
         [] {
             ResetTips();
             CRegKey key;
             key.Create(HKEY_CURRENT_USER, CString(u"Software\\Plindorex\\Tavex\\") + GetTipsSection());
             key.SetDWORDValue(u"Tip 597", 1);
         },
         Qt::PartiallyChecked, std::nullopt, 2},
        {"all on, unticked: every tip off", [] { ResetTips(); }, Qt::Checked, Qt::Unchecked, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.before();
        CPreferencesDlg dialog(&m_config);
        Qt::CheckState shown = Qt::PartiallyChecked;
        Run(dialog, [&](CPreferencesDlg& d) {
            auto* box = Control<QCheckBox>(d, IDC_PREF_TIPS);
            shown = box->checkState();
            if (c.shown == Qt::PartiallyChecked)
                Shot(d.GetWidget(), "preferences_some_tips_off");
            if (c.set)
                box->setCheckState(*c.set);
        });
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(AreTipsEnabled(), c.after);
    }
}

TEST_F(Preferences, OnTheWindowsSixBranchTheAccelerationBoxIsOffAndStoredOff)
{
    g_WindowsVersion = 0x3000;
    // Starts as TRUE so that the FALSE found after OK must have been written by the dialog.
    m_config.m_DisableDisplayAcceleration = TRUE;
    CPreferencesDlg dialog(&m_config);
    // Both start as true, so the two EXPECT_FALSE checks on them fail if the hook never runs.
    bool enabled = true, checked = true;
    QString note;
    Run(dialog, [&](CPreferencesDlg& d) {
        enabled = Control<QCheckBox>(d, IDC_PREF_ACCELERATION)->isEnabled();
        checked = Control<QCheckBox>(d, IDC_PREF_ACCELERATION)->isChecked();
        note = Control<QLabel>(d, IDC_PREF_ACCELERATION_NOTE)->text();
        Shot(d.GetWidget(), "preferences_windows_six");
    });
    EXPECT_FALSE(enabled);
    EXPECT_FALSE(checked);
    EXPECT_EQ(note, "You cannot control the hardware acceleration on Windows Vista operating system");
    EXPECT_FALSE(m_config.m_DisableDisplayAcceleration);
}

TEST_F(Preferences, FoldersAreStoredWithoutTheirTrailingSeparator)
{
    CPreferencesDlg dialog(&m_config);
    const QString projects = m_root + "/other";
    QDir().mkpath(projects);
    EXPECT_EQ(Run(dialog,
                  [&](CPreferencesDlg& d) {
                      EXPECT_EQ(Control<QLineEdit>(d, IDC_PREF_PROJECT_FOLDER)->text(), m_root + "/projects");
                      SetText(d, IDC_PREF_PROJECT_FOLDER, projects + "/");
                  }),
              IDOK);
    EXPECT_EQ(m_config.m_PreferencesSavedPath.qt(), projects);
    EXPECT_EQ(m_config.m_TempDir.qt(), m_root + "/temp");
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_TRUE(tips.isEmpty());
}

TEST_F(Preferences, ATemporaryFolderThatTakesNoFilesIsRefusedAndThePickerComesAgain)
{
    // A file where the folder's child would be written makes it refuse files.
    const QString blocked = m_root + "/blocked";
    QDir().mkpath(blocked);
    const QString good = m_root + "/good";
    QDir().mkpath(good);
    CPreferencesDlg dialog(&m_config);
    pickerAnswers = {blocked, good};
    QString shown;
    // Refuses the blocked folder by name, whatever its file permissions are. The check is
    // process-wide and TearDown does not restore it, so the last line of this test does.
    auto oldCheck = tavex::shell::SetFolderWriteCheck([&](const CString& folder) { return folder.qt() != blocked; });
    Run(dialog, [&](CPreferencesDlg& d) {
        Control<QAbstractButton>(d, IDC_PREF_TEMP_BROWSE)->click();
        shown = Control<QLineEdit>(d, IDC_PREF_TEMP_FOLDER)->text();
    });
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].startsWith("The temporary directory used by Tavex Manager is invalid."));
    EXPECT_EQ(pickerTitles, QStringList({"Select a folder to use as a temporary folder.",
                                         "Select a folder to use as a temporary folder."}));
    EXPECT_EQ(shown, good);
    EXPECT_EQ(m_config.m_TempDir.qt(), good);
    tavex::shell::SetFolderWriteCheck(oldCheck);
}

TEST_F(Preferences, AnOkStoppedAtTheTemporaryFolderThenCancelKeepsTheNewProjectFolder)
{
    const QString projects = m_root + "/share/projects"; // on the test's network mount
    QDir().mkpath(projects);
    CPreferencesDlg dialog(&m_config);
    answer = IDNO; // do not create the missing temporary folder
    bool stayed = false;
    Run(
        dialog,
        [&](CPreferencesDlg& d) {
            SetText(d, IDC_PREF_PROJECT_FOLDER, projects);
            SetText(d, IDC_PREF_TEMP_FOLDER, m_root + "/missing-temp");
            // This OK stores the project folder, then stops at the missing temporary folder
            // because the question is answered No. Run presses Cancel afterwards, and that does
            // not take the stored project folder back.
            Control<QAbstractButton>(d, IDOK)->click();
            stayed = d.GetWidget()->isVisible();
            Shot(d.GetWidget(), "preferences_missing_temp_folder");
        },
        IDCANCEL);
    EXPECT_TRUE(stayed);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0], "The folder \"" + m_root + "/missing-temp\" does not exist.\n\nDo you want to create it?");
    EXPECT_EQ(m_config.m_PreferencesSavedPath.qt(), projects);
    EXPECT_EQ(m_config.m_TempDir.qt(), m_root + "/temp");
    ASSERT_EQ(tips.size(), 1) << "the project folder lies on a share";
    EXPECT_TRUE(tips[0].startsWith("597 "));
}

} // namespace
