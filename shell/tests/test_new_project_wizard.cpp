// The new-project wizard's pages in their sheet, driven through their
// controls; boxes, tips, the folder picker and the file dialog by seams.
#include "ShellFixture.h"

#include <shell/dialogs/NewProjectWizard.h>
#include <shell/settings/GlobalConfig.h>

#include <controls/StaticGroup.h>
#include <resources/manager/shell_dialogs_ids.h>
#include <utility/FileDialogs.h>

#include <platform/win/DriveTypes.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>

#include <optional>

namespace {

using tavex::shell_test::ShellTest;

// Puts the wizard's name page and import page into a live sheet and works them as a user would,
// with the file dialog and the mount table replaced. Type() fills in the name page, and Next()
// presses the button and tells whether the import page was reached. What the pages say or ask is
// read from the boxes and tips gathered by the base fixture, while answer holds the reply to a
// question. The pages write to m_config, so the tests check their lasting effects there.
class NewProjectWizard : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        m_root = tavex::testing::Home() + "/wizard";
        QDir().mkpath(m_root + "/base");
        m_config.m_PreferencesSavedPath = CString(m_root + "/base");
        QFile table(tavex::testing::Home() + "/mounts");
        table.open(QIODevice::WriteOnly);
        table.write("/dev/sda1 / ext4 rw 0 0\n");
        // In this mount table m_root/share is a cifs mount and everything else falls under the
        // local ext4 root. A folder below share therefore counts as a network one, and m_root/base
        // does not.
        table.write(QStringLiteral("//nas/share %1/share cifs rw 0 0\n").arg(m_root).toUtf8());
        table.close();
        m_oldTable = tavex::SetMountTableFile(table.fileName());
        // The list is read when the dialog is asked for, so a test can fill files later. While it
        // is empty the chooser returns no value, as a cancelled dialog does.
        m_oldFiles = tavex::SetFileDialogChooser([this](const tavex::FileDialogRequest&) {
            return files.isEmpty() ? std::optional<QStringList>() : std::optional<QStringList>(files);
        });
        m_sheet.AddPage(&m_name);
        m_sheet.AddPage(&m_import);
        m_import.SetNamePage(&m_name, &m_config);
        ASSERT_TRUE(m_sheet.Create());
        m_sheet.GetWidget()->show();
    }
    void TearDown() override
    {
        // The window goes first, while the replaced file dialog and mount table it may use are
        // still in place.
        m_sheet.DestroyWindow();
        tavex::SetFileDialogChooser(m_oldFiles);
        tavex::SetMountTableFile(m_oldTable);
        ShellTest::TearDown();
    }
    QLineEdit* NameEdit() { return qobject_cast<QLineEdit*>(m_name.GetDlgItemWidget(IDC_WIZARD_NAME)); }
    QComboBox* Folder() { return qobject_cast<QComboBox*>(m_name.GetDlgItemWidget(IDC_WIZARD_FOLDER)); }
    QLineEdit* CreatedIn() { return qobject_cast<QLineEdit*>(m_name.GetDlgItemWidget(IDC_WIZARD_CREATED_IN)); }
    void Type(const QString& name, const QString& folder)
    {
        NameEdit()->setText(name);
        Folder()->setEditText(folder);
        // Setting the text from code does not emit textEdited, which Qt keeps for real typing, so
        // the signal is raised by hand to make the page take the folder as typed.
        Folder()->lineEdit()->textEdited(folder);
    }
    // Next from the name page; true when the import page came.
    bool Next()
    {
        m_sheet.PressButton(ID_WIZNEXT);
        // The pages are numbered in the order they were added, so 1 is the import page. When a
        // page refuses to be left, the index stays at 0.
        return m_sheet.GetActiveIndex() == 1;
    }

    // The order of these members matters: m_name is built with the address of m_config, and the
    // sheet, declared after its pages, is destroyed before them.
    CGlobalConfig m_config;
    CNewProjectWizardName m_name{&m_config};
    CNewProjectWizardImport m_import;
    QVXCtrl::QVXWizard97 m_sheet{u"New Project Wizard", IDB_WIZARD_HEADER};
    QString m_root;
    QStringList files;

private:
    QString m_oldTable;
    tavex::FileDialogChooser m_oldFiles;
};

TEST_F(NewProjectWizard, TheNameIsCheckedAfterTheFolderWasStored)
{
    QDir().mkpath(m_root + "/base/Taken");
    struct Case {
        QString name;
        QString box;
    };
    const QString tryAgain = "Please enter a different name.";
    const Case cases[] = {
        {"a:b",
         "The project name contains one or more of the following invalid characters:\r\n?*<>/|\":\\\r\n" + tryAgain},
        {"x.", "The project name cannot end with a dot(.)\r\n" + tryAgain},
        {"Taken", "A project with the name \"Taken\" already exists."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        boxes.clear();
        // Emptied in every round, so that the path found after the refusal must have been stored
        // by this attempt.
        m_config.m_BaseProjectPath.Empty();
        Type(c.name, m_root + "/base");
        EXPECT_FALSE(Next());
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_EQ(boxes[0], c.box);
        EXPECT_EQ(m_config.m_BaseProjectPath.qt(), m_root + "/base") << "stored before the name check";
    }
    // The refused name is left selected, so the next keystroke replaces it.
    EXPECT_EQ(NameEdit()->selectedText(), "Taken");
    Shot(m_sheet.GetWidget(), "wizard_name_taken");

    // An empty name gives no Next at all; the page refuses it on leaving too.
    Type("", m_root + "/base");
    EXPECT_FALSE(m_sheet.GetButton(ID_WIZNEXT)->isEnabled());
    boxes.clear();
    // Called directly, because with Next disabled the button no longer leads to this check.
    EXPECT_FALSE(m_name.OnKillActive());
    EXPECT_EQ(boxes, QStringList{"Please enter a project name."});

    Type("Fine", m_root + "/base/");
    EXPECT_TRUE(Next());
    EXPECT_EQ(m_config.m_BaseProjectPath.qt(), m_root + "/base") << "without its trailing separator";
}

TEST_F(NewProjectWizard, AMissingFolderIsOfferedForCreation)
{
    const QString missing = m_root + "/new/deeper";
    answer = IDNO;
    Type("P", missing);
    EXPECT_FALSE(Next());
    EXPECT_EQ(boxes, QStringList{"The folder \"" + missing + "\" does not exist.\n\nDo you want to create it?"});
    EXPECT_FALSE(QFileInfo::exists(missing));

    // The refusal left the name and folder as typed, so pressing Next again is enough to repeat
    // the question. Saying yes creates both missing levels, new and deeper.
    answer = IDYES;
    boxes.clear();
    EXPECT_TRUE(Next());
    EXPECT_TRUE(QFileInfo(missing).isDir());

    // A file where the folder would go: it cannot be made.
    m_sheet.PressButton(ID_WIZBACK);
    QFile blocker(m_root + "/blocked");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    boxes.clear();
    // The answer is still yes, but a folder cannot be made below a regular file. Two boxes follow,
    // first the question and then the failure.
    Type("P", m_root + "/blocked/inside");
    EXPECT_FALSE(Next());
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_EQ(boxes[1], "Failed to create the folder \"" + m_root + "/blocked/inside\".");
}

TEST_F(NewProjectWizard, AFolderOnAShareGivesTheTip)
{
    QDir().mkpath(m_root + "/share/projects");
    Type("P", m_root + "/share/projects");
    EXPECT_TRUE(Next());
    ASSERT_EQ(tips.size(), 1);
    EXPECT_TRUE(tips[0].startsWith("597 The project path you have chosen appears to be on a network resource"));
    m_sheet.PressButton(ID_WIZBACK);
    Type("Q", m_root + "/base");
    EXPECT_TRUE(Next());
    // The tips were not cleared after the first folder, so a count still at 1 means the second
    // added none.
    EXPECT_EQ(tips.size(), 1) << "a local folder gives none";
}

TEST_F(NewProjectWizard, TypingStartsInTheName)
{
    // focusWidget() names the child that holds the focus within its window, whether or not that
    // window is the active one.
    EXPECT_EQ(m_sheet.GetWidget()->focusWidget(), NameEdit());
    Type("Project", m_root + "/base");
    ASSERT_TRUE(Next());
    m_sheet.PressButton(ID_WIZBACK);
    EXPECT_EQ(m_sheet.GetWidget()->focusWidget(), NameEdit()) << "back on the name page";
}

TEST_F(NewProjectWizard, TheCreatedInBoxShowsThePathShortenedButCopiesItWhole)
{
    // Two folder names of 60 characters each make the path too long for the box, so the middle has
    // to give way to dots while the project name stays readable at the end.
    const QString deep = m_root + "/base/" + QString(60, u'x') + "/" + QString(60, u'y');
    Type("Project", deep);
    const QString full = deep + "/Project/";
    EXPECT_EQ(m_name.GetFullFolder().qt(), full);
    EXPECT_NE(CreatedIn()->text(), full);
    EXPECT_TRUE(CreatedIn()->text().contains("...")) << CreatedIn()->text().toStdString();
    EXPECT_TRUE(CreatedIn()->text().endsWith("/Project/"));
    Shot(m_sheet.GetWidget(), "wizard_created_in_elided");
    // Cleared so that text left from before cannot pass for the copied path.
    QApplication::clipboard()->clear();
    SendMessage(CreatedIn(), 0x0301 /* WM_COPY */);
    EXPECT_EQ(QApplication::clipboard()->text(), full);
    // The separator is taken from the folder as written: D:\Studies with the name Project gives
    // D:\Studies\Project\.
    Type("Project", "D:\\Studies");
    EXPECT_EQ(m_name.GetFullFolder().qt(), "D:\\Studies\\Project\\") << "a folder written with backslashes keeps them";
}

TEST_F(NewProjectWizard, FinishNeedsARecordingAndKeepsSixFolders)
{
    for (int i = 0; i < 8; ++i)
        m_config.m_NewProjectWizardFolderMru.Add(CString(m_root + QStringLiteral("/old%1").arg(i)));
    // The list is written as one string with * between the folders, so an entry that itself
    // contains * could not be read back and must not survive.
    m_config.m_NewProjectWizardFolderMru.Add(CString(u"a*b"));
    Type("P", m_root + "/base");
    ASSERT_TRUE(Next());
    EXPECT_FALSE(m_sheet.GetButton(ID_WIZFINISH)->isEnabled()) << "an empty list gives no Finish";
    // Given in reverse order, so that finding a.rdg first shows the sorting.
    files = {m_root + "/z.rdg", m_root + "/a.rdg"};
    m_import.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_WIZARD_ADD, BN_CLICKED), 0);
    EXPECT_TRUE(m_sheet.GetButton(ID_WIZFINISH)->isEnabled());
    Shot(m_sheet.GetWidget(), "wizard_import_two");
    m_sheet.PressButton(ID_WIZFINISH);
    CStringArray recordings;
    ASSERT_TRUE(m_import.GetRecordings(recordings));
    ASSERT_EQ(recordings.GetSize(), 2);
    EXPECT_EQ(recordings[0].qt(), m_root + "/a.rdg") << "the list is sorted";

    CString text;
    m_config.m_NewProjectWizardFolderMru.ToString(text);
    const QStringList kept = text.qt().split(u'*', Qt::SkipEmptyParts);
    // Eight old folders and the one just used would make nine; the list is cut to six, with the
    // new one in front.
    EXPECT_EQ(kept.size(), 6);
    EXPECT_EQ(kept.front(), m_root + "/base");
    EXPECT_FALSE(text.qt().contains("a*b"));
}

} // namespace
