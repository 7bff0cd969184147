// The Applications dialog offscreen, over a recording the search host finds:
// what it keeps of the stored names, what OK and Cancel hand back, and the
// check of an empty choice.
#include <search/SearchHost.h>
#include <search/ui/CSearchApplications.h>
#include <search/ui/SearchDialogs.h>

#include <platform/testing/TestEnvironment.h>
#include <platform/win/MessageBox.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QTableWidget>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

using namespace tavex::search::ui;

namespace {

// Runs the dialog against a fake recording that the search host hands out for one id, so the list
// of applications is known in advance. Show goes through the parameter's own set-up call: it
// installs the dialogs, sets a modal hook that runs the test's steps, and cancels whatever is
// still open afterwards. Inside the steps the tests look at the dialog's working parameter, and
// after Show at the caller's, which shows what was handed back. The host's pointer, the hook, the
// installed dialog and the message box handler are shared by the whole program, so TearDown undoes
// each of them.
constexpr GUID kRecording{0x1234, 1, 2, {1, 2, 3, 4, 5, 6, 7, 8}};

class AppsRecording : public ISearchRecording
{
public:
    CString GetName() override { return CString(u"Participant 1"); }
    LONGLONG GetDuration() override { return 0; }
    std::vector<CString> GetApplicationNames() override
    {
        // Neither sorted nor of one case, so a test can tell the dialog's order from the
        // recording's.
        return {CString(u"word.exe"), CString(u"calc.exe"), CString(u"Excel.exe")};
    }
    bool FindTask(int, ITavexEventTask**) override { return false; }
    CString GetStudyTaskName(int) override { return CString(); }
};

class AppsRecordings : public ISearchRecordings
{
public:
    std::shared_ptr<ISearchRecording> FindSession(const GUID& id) override
    {
        // Any other id gives null, so a dialog has these names only if the right id reached the
        // host.
        return id == kRecording ? std::make_shared<AppsRecording>() : nullptr;
    }
};

void Shot(CDialog& dialog, const QString& name)
{
    const QString dir = tavex::testing::BuildDir() + QStringLiteral("/screenshots/search");
    QDir().mkpath(dir);
    dialog.GetWidget()->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

void Click(CDialog& d, int id)
{
    auto* button = qobject_cast<QAbstractButton*>(d.GetDlgItemWidget(id));
    ASSERT_NE(button, nullptr);
    // click() does nothing on a disabled button, so without this check a step could pass over a
    // click that never happened.
    ASSERT_TRUE(button->isEnabled()) << id;
    button->click();
}

CListCtrl* List(CDialog& d)
{
    return static_cast<CListCtrl*>(d.GetDlgItem(IDC_APPS_LIST));
}

std::vector<CString> Names(std::initializer_list<const char16_t*> names)
{
    std::vector<CString> out;
    for (const char16_t* n : names)
        out.emplace_back(n);
    return out;
}

class ApplicationsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The host holds a plain pointer to a member of this fixture, good only until TearDown
        // clears it.
        GetSearchHost().recordings = &recordings;
        m_previous = tavex::SetMessageBoxHandler([this](const tavex::MessageBoxCall& call) {
            boxes.push_back(call.text);
            return IDOK;
        });
    }
    void TearDown() override
    {
        CDialog::SetModalHook(nullptr);
        CQueryParamApp::SetSetupDialog(nullptr);
        GetSearchHost().recordings = nullptr;
        tavex::SetMessageBoxHandler(m_previous);
    }

    // The installed dialog through the parameter, as the editor opens it.
    int Show(CQueryParamApp& param, const std::function<void(CDialog&)>& steps)
    {
        InstallSearchDialogs();
        // The hook refers to steps without copying them, which is enough because the dialog runs
        // to its end before Show returns. TearDown takes the hook away.
        CDialog::SetModalHook([&](CDialog* d) {
            steps(*d);
            if (d->GetWidget() && d->GetWidget()->isVisible())
                d->EndDialog(IDCANCEL);
        });
        return param.ShowSetupDialog(kRecording, nullptr);
    }

    static CQueryParamApp Specific(std::initializer_list<const char16_t*> names)
    {
        CQueryParamApp param;
        param.SetAllowAll(false);
        param.SetNames(Names(names));
        return param;
    }

    AppsRecordings recordings;
    std::vector<QString> boxes;

private:
    tavex::MessageBoxHandler m_previous;
};

TEST_F(ApplicationsTest, AStoredNameTheRecordingLacksIsDroppedOnOpeningAndByOk)
{
    // WORD.EXE differs from the recording's word.exe only in case and has to match; notepad.exe
    // isn't in the recording and has to go.
    CQueryParamApp param = Specific({u"WORD.EXE", u"notepad.exe"});
    EXPECT_EQ(Show(param,
                   [](CDialog& d) {
                       CListCtrl* list = List(d);
                       ASSERT_EQ(list->GetItemCount(), 3);
                       // Sorted without regard to case; the stored name checks its row.
                       EXPECT_EQ(list->GetItemText(0, 0), CString(u"calc.exe"));
                       // With case counted, the capital E of Excel.exe would sort before calc.exe.
                       // Without it the rows are calc.exe 0, Excel.exe 1 and word.exe 2, hence the
                       // check on row 2.
                       EXPECT_EQ(list->GetItemText(1, 0), CString(u"Excel.exe"));
                       EXPECT_TRUE(list->GetCheck(2));
                       const auto& names = static_cast<CSearchApplications&>(d).GetParam().GetNames();
                       // Read before OK is clicked: the name is dropped on opening, and OK only
                       // hands the result back.
                       EXPECT_EQ(names, Names({u"word.exe"}));
                       Shot(d, QStringLiteral("applications_specific"));
                       Click(d, IDOK);
                   }),
              IDOK);
    EXPECT_EQ(param.GetNames(), Names({u"word.exe"}));
    EXPECT_FALSE(param.IsAllowAll());
}

TEST_F(ApplicationsTest, CancelKeepsTheCallersNames)
{
    CQueryParamApp param = Specific({u"word.exe", u"notepad.exe"});
    // On opening the dialog drops notepad.exe from its own parameter, so this shows that Cancel
    // leaves the caller's untouched.
    EXPECT_EQ(Show(param, [](CDialog& d) { Click(d, IDCANCEL); }), IDCANCEL);
    EXPECT_EQ(param.GetNames(), Names({u"word.exe", u"notepad.exe"}));
}

TEST_F(ApplicationsTest, AllApplicationsKeepTheNamesAndSpecificTakesTheCheckedRows)
{
    CQueryParamApp param;
    param.SetAllowAll(true);
    param.SetNames(Names({u"calc.exe", u"notepad.exe"}));
    CQueryParamApp afterAll;
    Show(param, [&](CDialog& d) {
        auto& dialog = static_cast<CSearchApplications&>(d);
        EXPECT_FALSE(d.GetDlgItemWidget(IDC_APPS_LIST)->isEnabled());
        EXPECT_EQ(dialog.GetParam().GetNames(), Names({u"calc.exe", u"notepad.exe"}));
        auto* preview = qobject_cast<QLabel*>(d.GetDlgItemWidget(IDC_APPS_PREVIEW));
        CString expected;
        dialog.GetParam().Describe(expected, false, false);
        EXPECT_EQ(preview->text(), expected.qt());
        // The count is that of the recording's three applications, not of the two stored names.
        EXPECT_TRUE(preview->text().contains(QStringLiteral("(3)")));
        Shot(d, QStringLiteral("applications_all"));
        // From here the names come from the checked rows. Only calc.exe has one, so notepad.exe is
        // lost at this click, having survived while all applications were chosen.
        Click(d, IDC_APPS_SPECIFIC);
        EXPECT_EQ(dialog.GetParam().GetNames(), Names({u"calc.exe"}));
        Click(d, IDC_APPS_SELECT_ALL);
        EXPECT_EQ(dialog.GetParam().GetNames(), Names({u"calc.exe", u"Excel.exe", u"word.exe"}));
        // Going back to all applications keeps the three names, and OK hands them back along with
        // the flag.
        Click(d, IDC_APPS_ALL);
        Click(d, IDOK);
        afterAll = dialog.GetParam();
    });
    EXPECT_TRUE(param.IsAllowAll());
    EXPECT_EQ(param.GetNames(), Names({u"calc.exe", u"Excel.exe", u"word.exe"}));
}

TEST_F(ApplicationsTest, SpecificWithNothingCheckedStaysOpenWithTheMessage)
{
    CQueryParamApp param = Specific({u"word.exe"});
    bool stayedOpen = false;
    EXPECT_EQ(Show(param,
                   [&](CDialog& d) {
                       Click(d, IDC_APPS_CLEAR_ALL);
                       Click(d, IDOK);
                       // Has to be read inside the steps, because the hook ends the dialog right
                       // after them. That forced end is also where the IDCANCEL comes from.
                       stayedOpen = d.GetWidget()->isVisible();
                   }),
              IDCANCEL);
    EXPECT_TRUE(stayedOpen);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], QStringLiteral("Select at least one application"));
    EXPECT_EQ(param.GetNames(), Names({u"word.exe"}));
}

TEST_F(ApplicationsTest, AParameterOfAnotherTypeOpensUnfilled)
{
    CSearchApplications dialog;
    CQueryParamApp other;
    other.m_queryType = kQueryTypeText;
    // The recording is a valid one, so the empty table can only come from the type of the
    // parameter. The dialog is run directly here, without Show, and its hook has to end it.
    other.SetRecordingID(kRecording);
    dialog.SetParam(other);
    CDialog::SetModalHook([](CDialog* d) {
        auto* table = qobject_cast<QTableWidget*>(d->GetDlgItemWidget(IDC_APPS_LIST));
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(table->rowCount(), 0);
        d->EndDialog(IDCANCEL);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

} // namespace
