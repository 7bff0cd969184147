// CLongFileDialog's path length and extension checks with their messages, and
// CBrowseForFolder's start folder and its edit control. The dialogs' answers
// and the message boxes are scripted, so nothing waits on a modal window.
#include <utility/FileDialogs.h>

#include <platform/testing/TestEnvironment.h>
#include <platform/win/MessageBox.h>
#include <resources/manager/utility_ui_ids.h>

#include <QDialog>
#include <QDir>
#include <QComboBox>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <deque>
#include <vector>

namespace {

class ScriptedDialogs
{
public:
    // Each entry is one confirmation of the dialog: paths, or nothing for Cancel.
    explicit ScriptedDialogs(std::deque<std::optional<QStringList>> answers) : m_answers(std::move(answers))
    {
        tavex::SetFileDialogChooser([this](const tavex::FileDialogRequest& request) -> std::optional<QStringList> {
            requests.push_back(request);
            if (m_answers.empty())
                return std::nullopt;
            auto answer = m_answers.front();
            m_answers.pop_front();
            return answer;
        });
        tavex::SetMessageBoxHandler([this](const tavex::MessageBoxCall& call) {
            boxes.push_back(call);
            return IDOK;
        });
    }
    ~ScriptedDialogs()
    {
        tavex::SetFileDialogChooser(nullptr);
        tavex::SetMessageBoxHandler(nullptr);
    }

    std::vector<tavex::FileDialogRequest> requests;
    std::vector<tavex::MessageBoxCall> boxes;

private:
    std::deque<std::optional<QStringList>> m_answers;
};

QString Loaded(UINT id)
{
    CString text;
    text.LoadString(id);
    return text.qt();
}

QString PathOfLength(int length, const QString& ending)
{
    QString path = "/data/";
    path += QString(length - path.size() - ending.size(), u'x');
    return path + ending;
}

TEST(LongFileDialog, RefusesLongPathsAndWrongExtensionsWithTheirMessages)
{
    const QString long300Doc = PathOfLength(300, ".doc");
    const QString long300Tpr = PathOfLength(300, ".tpr");
    const QString exactly260 = PathOfLength(260, ".tpr");
    const QString extensionMessage = Loaded(IDS_FILE_EXTENSION_NOT_VALID).arg(long300Doc, ".tpr");
    const QString longNote = Loaded(IDS_LONG_PATH_MAY_BE_TRUNCATED);
    CString tooLongToSave;
    tooLongToSave.Format(CString(Loaded(IDS_PATH_TOO_LONG_TO_SAVE)).GetString(), CString(long300Tpr).GetString());
    CString tooLongToOpen;
    tooLongToOpen.Format(CString(Loaded(IDS_PATH_TOO_LONG_TO_OPEN)).GetString(), CString(long300Tpr).GetString());

    struct Case {
        const char* what;
        BOOL open;
        int maxPath;
        const char16_t* extensions;
        std::deque<std::optional<QStringList>> answers;
        INT_PTR result;
        QString path;
        QStringList messages;
    };
    const Case cases[] = {
        {"no limit and no list take any name", TRUE, 0, u"", {QStringList{long300Doc}}, IDOK, long300Doc, {}},
        {"no limit passes to the extension check",
         FALSE,
         0,
         u".tpr",
         {QStringList{long300Doc}, QStringList{"/data/ok.tpr"}},
         IDOK,
         "/data/ok.tpr",
         {extensionMessage + "\r\n\r\n" + longNote}},
        {"extensions compare without case",
         FALSE,
         260,
         u".tpr",
         {QStringList{"/data/report.TPR"}},
         IDOK,
         "/data/report.TPR",
         {}},
        {"a save path over the limit",
         FALSE,
         260,
         u".tpr",
         {QStringList{long300Tpr}, std::nullopt},
         IDCANCEL,
         "",
         {tooLongToSave.qt()}},
        {"an open path over the limit",
         TRUE,
         260,
         u"",
         {QStringList{long300Tpr}, std::nullopt},
         IDCANCEL,
         "",
         {tooLongToOpen.qt()}},
        {"a path at the limit passes", FALSE, 260, u".tpr", {QStringList{exactly260}}, IDOK, exactly260, {}},
        {"any item of the list",
         TRUE,
         260,
         u".tpr;.trcfg",
         {QStringList{"/data/x.txt"}, QStringList{"/data/study.trcfg"}},
         IDOK,
         "/data/study.trcfg",
         {Loaded(IDS_FILE_EXTENSION_NOT_VALID).arg("/data/x.txt", ".tpr .trcfg")}},
        {"a stray separator allows nothing more",
         TRUE,
         0,
         u".tpr;",
         {QStringList{"/data/x.doc"}, std::nullopt},
         IDCANCEL,
         "",
         {Loaded(IDS_FILE_EXTENSION_NOT_VALID).arg("/data/x.doc", ".tpr ")}},
        {"the default extension is added before the check",
         FALSE,
         260,
         u".tpr",
         {QStringList{"/data/report"}},
         IDOK,
         "/data/report.tpr",
         {}},
        {"each of several names must pass",
         TRUE,
         0,
         u".rdg",
         {QStringList{"/data/a.rdg", "/data/b.zip"}, QStringList{"/data/a.rdg", "/data/c.rdg"}},
         IDOK,
         "/data/a.rdg",
         {Loaded(IDS_FILE_EXTENSION_NOT_VALID).arg("/data/b.zip", ".rdg")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedDialogs script(c.answers);
        CLongFileDialog dialog(c.open, u"tpr", nullptr, OFN_HIDEREADONLY, u"Tavex Project Files (*.tpr)|*.tpr||",
                               nullptr, c.maxPath, c.extensions);
        EXPECT_EQ(dialog.DoModal(), c.result);
        EXPECT_EQ(dialog.GetPathName().qt(), c.path);
        QStringList shown;
        for (const auto& box : script.boxes) {
            shown << box.text;
            EXPECT_EQ(box.type, MB_OK) << "a plain box";
        }
        EXPECT_EQ(shown, c.messages);
    }
}

TEST(LongFileDialog, HandsItsSettingsToTheDialog)
{
    ScriptedDialogs script({QStringList{"/data/a.rdg", "/data/b.rdg"}});
    CLongFileDialog dialog(TRUE, u"rdg", u"start.rdg", OFN_FILEMUSTEXIST | OFN_ALLOWMULTISELECT,
                           u"Recordings (*.rdg)|*.rdg;*.RDG|All|*.*||", nullptr, 0, nullptr);
    dialog.m_ofn.lpstrTitle = u"Import Recording";
    dialog.m_ofn.lpstrInitialDir = u"/data";
    ASSERT_EQ(dialog.DoModal(), IDOK);
    ASSERT_EQ(script.requests.size(), 1u);
    const tavex::FileDialogRequest& request = script.requests[0];
    EXPECT_TRUE(request.open);
    EXPECT_EQ(request.title, CString(u"Import Recording"));
    EXPECT_EQ(request.initialFolder, CString(u"/data"));
    EXPECT_EQ(request.fileName, CString(u"start.rdg"));
    EXPECT_EQ(request.nameFilters, QStringList({"Recordings (*.rdg *.RDG)", "All (*.*)"}));
    EXPECT_TRUE(request.flags & OFN_ENABLESIZING) << "always resizable";
    EXPECT_TRUE(request.flags & OFN_ALLOWMULTISELECT);

    CStringArray paths;
    dialog.GetPathNames(paths);
    ASSERT_EQ(paths.GetSize(), 2);
    EXPECT_EQ(paths[1], CString(u"/data/b.rdg"));
    EXPECT_EQ(dialog.GetFileName(), CString(u"a.rdg"));
    EXPECT_EQ(dialog.GetFileTitle(), CString(u"a"));
    EXPECT_EQ(dialog.GetFileExt(), CString(u"rdg"));
}

class FolderPicker : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_studies = tavex::testing::Home() + "/studies";
        ASSERT_TRUE(QDir().mkpath(m_studies));
        m_edit = new QLineEdit(&m_dialog);
        m_edit->setObjectName("811");
        tavex::SetFolderPickerChooser([this](const tavex::FolderPickerRequest& request) {
            m_requests.push_back(request);
            return m_answer;
        });
    }
    void TearDown() override { tavex::SetFolderPickerChooser(nullptr); }

    QString m_studies;
    QDialog m_dialog;
    QLineEdit* m_edit = nullptr;
    std::optional<QString> m_answer;
    std::vector<tavex::FolderPickerRequest> m_requests;
};

TEST_F(FolderPicker, OpensAtTheNearestExistingFolderOfTheEditText)
{
    struct Case {
        QString text;
        QString selected;
    };
    const Case cases[] = {
        {m_studies, m_studies},
        {m_studies + "/", m_studies},
        {m_studies + "/missing/deeper", m_studies},
        {m_studies + "/missing/   ", m_studies},
        {"/", "/"},
        // No part exists: nothing is preselected.
        {"Q:\\missing\\folder", ""},
        {"nowhere-at-all/relative", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        m_requests.clear();
        m_edit->setText(c.text);
        m_answer = std::nullopt;
        CBrowseForFolder picker(&m_dialog, 811, IDS_PATH_TOO_LONG_TO_SAVE, 0x51);
        EXPECT_EQ(picker.DoModal(), 2);
        ASSERT_EQ(m_requests.size(), 1u);
        EXPECT_EQ(m_requests[0].selectedFolder.qt(), c.selected);
        EXPECT_EQ(m_requests[0].title.qt(), Loaded(IDS_PATH_TOO_LONG_TO_SAVE));
        EXPECT_FALSE(m_requests[0].flags & BIF_RETURNONLYFSDIRS) << "checked by the picker itself";
        EXPECT_TRUE(m_requests[0].flags & BIF_NEWDIALOGSTYLE);
        EXPECT_EQ(m_edit->text(), c.text) << "Cancel keeps the edit text";
    }
}

TEST_F(FolderPicker, WritesTheChosenFolderIntoTheEditControl)
{
    m_edit->setText(m_studies);
    const QString chosen = tavex::testing::Home() + "/chosen";
    ASSERT_TRUE(QDir().mkpath(chosen));
    m_answer = chosen;
    CBrowseForFolder picker(&m_dialog, 811, 0, 0x51);
    EXPECT_EQ(picker.DoModal(), 1);
    EXPECT_EQ(m_edit->text(), chosen);
    EXPECT_EQ(picker.GetFolder().qt(), chosen);

    // Only folders of the file system can be chosen.
    m_answer = tavex::testing::Home() + "/not-a-folder";
    CBrowseForFolder again(&m_dialog, 811, 0, 0x51);
    EXPECT_EQ(again.DoModal(), 2);
    EXPECT_EQ(m_edit->text(), chosen);
}

TEST_F(FolderPicker, AnEmptyEditStartsInTheDocumentsFolder)
{
    m_edit->clear();
    CBrowseForFolder picker(&m_dialog, 811, 0, 0x51);
    EXPECT_EQ(picker.DoModal(), 2);
    ASSERT_EQ(m_requests.size(), 1u);
    const QString documents = tavex::testing::Home() + "/documents";
    EXPECT_EQ(m_requests[0].selectedFolder.qt(), documents);
    EXPECT_TRUE(QFileInfo(documents).isDir()) << "made when missing";
}

} // namespace

namespace {

TEST_F(FolderPicker, WorksOnAnEditableComboBoxToo)
{
    auto* combo = new QComboBox(&m_dialog);
    combo->setEditable(true);
    combo->setObjectName("812");
    combo->addItem(m_studies);
    combo->setEditText(m_studies + "/missing");
    const QString chosen = tavex::testing::Home() + "/combo-chosen";
    ASSERT_TRUE(QDir().mkpath(chosen));
    m_answer = chosen;
    CBrowseForFolder picker(&m_dialog, 812, 0, 0x51);
    EXPECT_EQ(picker.DoModal(), 1);
    ASSERT_EQ(m_requests.size(), 1u);
    EXPECT_EQ(m_requests[0].selectedFolder.qt(), m_studies) << "starts at the combo's text";
    EXPECT_EQ(combo->currentText(), chosen);
    EXPECT_EQ(combo->count(), 1) << "the history itself is not changed";
}

} // namespace
