// The editor window: title, Save button, defaults and the folder settings'
// output; the panels' layout, lists and texts; mnemonics; the tip for an
// unchanged file; Save As and the recent list.
#include "EditorFixture.h"

#include <configeditor/ConfigEditorDlg.h>
#include <configeditor/ConfigFile.h>
#include <configeditor/ConfigPanels.h>

#include <platform/win/RecentFileList.h>
#include <platform/win/Registry.h>
#include <utility/FileDialogs.h>

#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace configeditor_tests;

namespace {

// Base for the tests below: EditorTest supplies `recorded`, which collects the texts of message
// boxes and the numbers of tips and holds the answer a box gets. Each test has its own folder and
// recent list.
class ConfigEditor : public EditorTest
{
protected:
    // Runs the editor on the path; the callback drives it, then Done.
    void Run(const CString& path, const std::function<void(CStudyConfigEditorDlg&)>& drive)
    {
        // The hook takes a pointer to the caller's function, which stays valid because the editor
        // runs modally and the hook is gone before Run returns. A test must therefore do its work
        // inside the callback; the editor pointer is of no use after it.
        const auto* driver = &drive;
        CDialog::SetModalHook([driver](CDialog* dialog) {
            const auto& drive = *driver;
            auto* editor = static_cast<CStudyConfigEditorDlg*>(dialog);
            drive(*editor);
            // Ends the window directly and not through OnOK, which would ask about unsaved
            // changes. A callback may thus leave the view modified.
            editor->EndDialog(IDOK);
        });
        RunStudyConfigEditor(nullptr, u"Study Configuration", 1077, path, &recent);
        // The hook is shared by all dialogs and still points at `drive`, so it has to go before
        // that function does.
        CDialog::SetModalHook(nullptr);
    }

    // Writes a default configuration, changed by the callback, and answers its path. The name is
    // the same on each call, so a second call in one test replaces the first file.
    CString
    SavedFile(const std::function<void(QVXSorvaStudyConfig&, QVXSorvaSessConfig&, QVXSorvaSessMetaConfig&)>& edit)
    {
        QVXSorvaStudyConfig study;
        QVXSorvaSessConfig session;
        QVXSorvaSessMetaConfig fields;
        // Set before the callback runs, so that a test can still change or replace this field.
        fields.SetField(0, u"Description", u"", 0, 0);
        edit(study, session, fields);
        const CString path(dir.filePath(QStringLiteral("saved.trcfg")));
        CString error;
        // EXPECT and not ASSERT, because ASSERT returns without a value and this function has to
        // return a path.
        EXPECT_TRUE(WriteConfigFile(path, session, fields, study, &error));
        return path;
    }

    QTemporaryDir dir;
    CRecentFileList recent{0, u"Recent Config Files", u"File%d", 4};
};

// Follows the Save button through its states: no path and no change, a change without a path, just
// saved, and a path with a change. Only the last turns it on.
TEST_F(ConfigEditor, ANewConfigurationShowsTheDefaultsAndNoSave)
{
    CRegKey key;
    // The folder has to be in the registry before Run, since a new configuration takes its output
    // folder from there when the editor starts.
    ASSERT_EQ(key.Create(HKEY_CURRENT_USER, u"Software\\Plindorex\\Tavex\\1.0\\Tavex Manager\\File Settings"),
              ERROR_SUCCESS);
    ASSERT_EQ(key.SetStringValue(u"DefOutputDir", u"/recordings/out"), ERROR_SUCCESS);
    Run(u"", [&](CStudyConfigEditorDlg& editor) {
        QWidget* window = editor.GetWidget();
        // Without a path the title is made of the study's name and the extension; once there is a
        // path, the file's name takes that place.
        EXPECT_EQ(window->windowTitle(), QStringLiteral("Default Study.trcfg - Study Configuration"));
        auto* save = Find<QPushButton>(window, 10048);
        ASSERT_NE(save, nullptr);
        EXPECT_FALSE(save->isEnabled());
        CConfigView* view = editor.GetView();
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->GetStudy().GetStudyName(), CString(u"Default Study"));
        CString folder;
        view->GetSession().GetOutputFolder(folder);
        EXPECT_EQ(folder, CString(u"/recordings/out"));
        EXPECT_FALSE(view->IsModified());
        EXPECT_EQ(view->GetPanels().size(), 3u);
        Shot(window, QStringLiteral("new"));

        // A change without a path leaves Save off; a path and a change turn it on.
        view->SetModified(true);
        EXPECT_FALSE(save->isEnabled());
        // Stands in for the file dialog: it checks what the editor proposes and answers with the
        // chosen path. An empty optional would mean Cancel.
        tavex::SetFileDialogChooser([&](const tavex::FileDialogRequest& request) {
            EXPECT_EQ(request.title, CString(u"Save Configuration As"));
            EXPECT_EQ(request.fileName, CString(u"Default Study.trcfg"));
            return std::optional<QStringList>(QStringList{dir.filePath(QStringLiteral("first.trcfg"))});
        });
        // Save As takes over the chosen path, writes the file and clears the modified state, which
        // is why the title changes and Save is off again right after it.
        editor.OnSaveAs();
        tavex::SetFileDialogChooser(nullptr);
        EXPECT_EQ(window->windowTitle(), QStringLiteral("first.trcfg - Study Configuration"));
        EXPECT_FALSE(save->isEnabled());
        view->SetModified(true);
        EXPECT_TRUE(save->isEnabled());
        Shot(window, QStringLiteral("saved-and-changed"));
    });
    // Save As adds to the recent list.
    EXPECT_EQ(recent[0].qt(), dir.filePath(QStringLiteral("first.trcfg")));
}

// The counterpart to Save As above: a file that was just opened has its name in the title and is
// unmodified, but leaves the recent list empty.
TEST_F(ConfigEditor, OpeningAFileDoesNotAddItToTheRecentList)
{
    const CString path = SavedFile([](auto&, auto&, auto&) {});
    Run(path, [&](CStudyConfigEditorDlg& editor) {
        EXPECT_EQ(editor.GetWidget()->windowTitle(), QStringLiteral("saved.trcfg - Study Configuration"));
        EXPECT_FALSE(editor.GetView()->IsModified());
    });
    EXPECT_TRUE(recent[0].IsEmpty());
}

// A path that cannot be opened is not kept. The view's path stays empty, so the title falls back
// to the default study's name and a later save would have to ask for a place.
TEST_F(ConfigEditor, AMissingFileShowsTheMessageAndKeepsTheDefaults)
{
    Run(CString(dir.filePath(QStringLiteral("none.trcfg"))), [&](CStudyConfigEditorDlg& editor) {
        EXPECT_TRUE(editor.GetView()->GetPathName().IsEmpty());
        EXPECT_EQ(editor.GetWidget()->windowTitle(), QStringLiteral("Default Study.trcfg - Study Configuration"));
    });
    ASSERT_EQ(recorded.boxes.size(), 1u);
    // Just the start and the end are compared, because the folder between them is a temporary one
    // with a new name on each run.
    EXPECT_TRUE(recorded.boxes[0].startsWith(QStringLiteral("The file ")));
    EXPECT_TRUE(recorded.boxes[0].endsWith(QStringLiteral("none.trcfg could not be opened.")));
}

// Traces how the three panels share the view's height, first with too little room and then with
// enough.
TEST_F(ConfigEditor, AShortViewKeepsTheTopPanelsHeights)
{
    Run(u"", [&](CStudyConfigEditorDlg& editor) {
        CConfigView* view = editor.GetView();
        view->GetWidget()->resize(553, 150);
        // The two upper panels keep 98 and 119 pixels, together 217, though the view has just 150.
        // The second one runs past the lower edge and the recording panel is left with height 0.
        EXPECT_EQ(view->GetPanel(kPanelStudyName)->GetWidget()->geometry(), QRect(0, 0, 553, 98));
        EXPECT_EQ(view->GetPanel(kPanelStudyDetails)->GetWidget()->geometry(), QRect(0, 98, 553, 119));
        EXPECT_EQ(view->GetPanel(kPanelRecordingDetails)->GetWidget()->height(), 0);
        Shot(view->GetWidget(), QStringLiteral("short-view"));
        view->GetWidget()->resize(553, 600);
        // With 600 pixels the panels fill the view without a gap: 98 for the name, 227 for the
        // details down to 325, and 275 for the recording panel.
        EXPECT_EQ(view->GetPanel(kPanelRecordingDetails)->GetWidget()->geometry(), QRect(0, 325, 553, 275));
        EXPECT_EQ(view->GetPanel(kPanelStudyDetails)->GetWidget()->geometry(), QRect(0, 98, 553, 227));
    });
}

TEST_F(ConfigEditor, TooManyMarkersShowALineFewerAndAnEllipsis)
{
    Run(u"", [&](CStudyConfigEditorDlg& editor) {
        CConfigView* view = editor.GetView();
        view->GetWidget()->resize(553, 492);
        auto* details = static_cast<CStudyDetailsWnd*>(view->GetPanel(kPanelStudyDetails));
        // Types 1 to 26 are the letters A to Z, and the position in the list is one less, so type
        // 1 stands first and reads "A - Marker". SetAt replaces a marker the default study may
        // already have under a letter.
        for (DWORD type = 1; type <= 26; ++type)
            view->GetStudy().m_markers.SetAt(type, _MARKER{static_cast<LONG>(type - 1), u"Marker", 0});
        // The markers went straight into the study, so the panels have to be told to read it
        // again.
        view->Refresh();
        const QStringList lines = details->GetColumnLines(0);
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_EQ(lines.last(), QStringLiteral("(...)"));
        EXPECT_LT(lines.size(), 26);
        EXPECT_EQ(lines.first(), QStringLiteral("A - Marker"));
        Shot(view->GetWidget(), QStringLiteral("many-markers"));
        // With room for no line at all only the ellipsis shows.
        details->GetWidget()->resize(553, 40);
        // The lines are worked out from the panel's present size, so shrinking it is enough and no
        // Refresh is needed.
        EXPECT_EQ(details->GetColumnLines(0), QStringList{QStringLiteral("(...)")});
    });
}

// The settings go through a file and back before the panel describes them, so this covers saving
// and loading of the stop time as well as the wording.
TEST_F(ConfigEditor, TheRecordingPanelDescribesTheSettings)
{
    const CString path = SavedFile([](QVXSorvaStudyConfig&, QVXSorvaSessConfig& session, QVXSorvaSessMetaConfig&) {
        session.SetOutputPassword(2, 0);
        // Zeroed first, so that hours and minutes are the only parts set: 1 and 30 become "1 hour
        // 30 minutes", with the singular for the one hour.
        SYSTEMTIME duration{};
        duration.wHour = 1;
        duration.wMinute = 30;
        session.SetStop(2, duration, u"", 0);
    });
    Run(path, [&](CStudyConfigEditorDlg& editor) {
        auto* panel = static_cast<CRecordingDetailsWnd*>(editor.GetView()->GetPanel(kPanelRecordingDetails));
        const QStringList summaries = panel->GetSummaries();
        ASSERT_EQ(summaries.size(), 5);
        EXPECT_EQ(summaries[0], QStringLiteral("Batch process ON, Password protection OFF, Filename: "));
        EXPECT_EQ(summaries[2], QStringLiteral("Manually start / Stop after 1 hour 30 minutes"));
        Shot(editor.GetWidget(), QStringLiteral("recording-panel"));
    });
}

TEST_F(ConfigEditor, TheLetterUOpensTheStudySheetWithOrWithoutAlt)
{
    Run(u"", [&](CStudyConfigEditorDlg& editor) {
        CConfigView* view = editor.GetView();
        QPushButton* button = view->GetPanel(kPanelStudyDetails)->GetButton();
        ASSERT_NE(button, nullptr);
        int sheets = 0;
        auto count = [&] {
            // Arms the hook for the next sheet and cancels that sheet. It has to be called before
            // each key press, because the key opens the sheet modally and does not return until it
            // is closed.
            OnNextSheet(
                [&](CPropertySheet& sheet) {
                    ++sheets;
                    EXPECT_EQ(sheet.GetWidget()->windowTitle(), QStringLiteral("Study Setup"));
                },
                IDCANCEL);
        };
        editor.GetWidget()->show();
        button->setFocus();
        count();
        QTest::keyClick(button, Qt::Key_U);
        EXPECT_EQ(sheets, 1);
        count();
        QTest::keyClick(button, Qt::Key_U, Qt::AltModifier);
        EXPECT_EQ(sheets, 2);
        // A disabled button does nothing.
        view->UpdatePanels(1, 1);
        // Set directly and left in place, as no sheet is expected here. Should one open after all,
        // it is counted and cancelled, so the test fails on the count instead of waiting in the
        // sheet.
        CConfigView::SetSheetHook([&](CPropertySheet& sheet) {
            ++sheets;
            sheet.PressButton(IDCANCEL);
        });
        // Sent to the window, because a disabled widget does not handle key presses itself.
        QTest::keyClick(editor.GetWidget(), Qt::Key_U, Qt::AltModifier);
        EXPECT_EQ(sheets, 2);
        CConfigView::SetSheetHook(nullptr);
    });
}

// Opens the same study twice, once as stored and once with its markers removed, and looks at which
// of the two shows the tip.
TEST_F(ConfigEditor, TheEditingTipShowsOnlyForAnUnchangedFile)
{
    // Both files are made from this one study and its GUID, so the markers are all that differs
    // between them.
    QVXSorvaStudyConfig custom;
    custom.NewStudyGUID();
    const CString unchanged = SavedFile([&](QVXSorvaStudyConfig& study, auto&, auto&) { study = custom; });
    Run(unchanged, [&](CStudyConfigEditorDlg& editor) {
        OnNextSheet([](CPropertySheet&) {}, IDCANCEL);
        editor.GetView()->EditStudyDetails(false);
    });
    ASSERT_EQ(recorded.tips.size(), 1u);
    EXPECT_EQ(recorded.tips[0], 11136u);

    recorded.tips.clear();
    const CString repaired = SavedFile([&](QVXSorvaStudyConfig& study, auto&, auto&) {
        study = custom;
        // Without markers the loader has to put the task markers back, which makes the view
        // modified from the start, and that holds back the tip.
        study.m_markers.RemoveAll();
    });
    Run(repaired, [&](CStudyConfigEditorDlg& editor) {
        EXPECT_TRUE(editor.GetView()->IsModified());
        OnNextSheet([](CPropertySheet&) {}, IDCANCEL);
        editor.GetView()->EditStudyDetails(false);
    });
    EXPECT_TRUE(recorded.tips.empty());
}

TEST_F(ConfigEditor, DoneWithChangesAsksAndCancelKeepsTheEditorOpen)
{
    Run(u"", [&](CStudyConfigEditorDlg& editor) {
        editor.GetView()->SetModified(true);
        // The answer must be set before OnOK, which asks its question at once. Cancel there leaves
        // the window up.
        recorded.answer = IDCANCEL;
        editor.OnOK();
        EXPECT_TRUE(editor.GetWidget()->isVisible());
        ASSERT_EQ(recorded.boxes.size(), 1u);
        EXPECT_EQ(recorded.boxes[0],
                  QStringLiteral("Would you like to save the changes made to the current configuration?"));
        // Yes on a never-saved configuration runs Save As; its Cancel keeps the editor.
        recorded.answer = IDYES;
        tavex::SetFileDialogChooser([](const tavex::FileDialogRequest&) { return std::optional<QStringList>(); });
        // False means that the caller must not go on: the answer was Yes, but nothing was saved
        // because the file dialog was cancelled.
        EXPECT_FALSE(editor.GetView()->QuerySave(true));
        tavex::SetFileDialogChooser(nullptr);
        editor.GetView()->SetModified(false);
    });
}

// After a failed save the view keeps both its path and its modified state, so the user can try
// again, and the message names the file.
TEST_F(ConfigEditor, ASaveThatFailsSaysWhyAndStaysModified)
{
    const CString path = SavedFile([](auto&, auto&, auto&) {});
    Run(path, [&](CStudyConfigEditorDlg& editor) {
        CConfigView* view = editor.GetView();
        view->SetModified(true);
        tavex::configeditor::SetWriteFailureAfterForTests(10);
        EXPECT_FALSE(view->Save());
        // The setting lasts beyond this call; -1 turns it off, as otherwise later saves would fail
        // too.
        tavex::configeditor::SetWriteFailureAfterForTests(-1);
        EXPECT_TRUE(view->IsModified());
        EXPECT_EQ(view->GetPathName(), path);
        ASSERT_EQ(recorded.boxes.size(), 1u);
        EXPECT_TRUE(recorded.boxes[0].contains(path.qt()));
        view->SetModified(false);
    });
}

} // namespace
