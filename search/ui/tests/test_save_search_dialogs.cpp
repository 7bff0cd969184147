// Save Search Profile As and Add Group over a store of the test's own: the
// group it opens on, what Save stores and hands back, and the refusals.
#include <search/QueryArray.h>
#include <search/SearchListManager.h>
#include <search/ui/SaveSearchDialogs.h>

#include <platform/testing/TestEnvironment.h>
#include <platform/win/MessageBox.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <map>

using namespace tavex::search::ui;

namespace {

// Drives the modal dialogs from inside their own run: Run installs a modal hook, the hook picks
// the steps by the template of the dialog that opened, and it cancels a dialog the steps left
// open. The steps type, click and read controls by id, while message boxes are answered at once
// and their texts collected for later checks. The profile store is one shared instance, dropped
// before and after each test, so tests that need groups must fill it themselves. What a run did is
// then read from three places: its return code, the caller's query and the store.
const CString kMine(u"{22222222-0000-0000-0000-000000000001}");
const CString kWork(u"{22222222-0000-0000-0000-000000000002}");
const CString kCheckout(u"{C0000000-0000-0000-0000-0000000000C1}");

class SaveSearchTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CSearchListManager::DeleteInstance();
        // Answering IDOK at once keeps a refusal from blocking the run, and the recorded text is
        // what the tests compare. The handler captures the fixture, so TearDown has to put the
        // previous one back.
        m_previous = tavex::SetMessageBoxHandler([this](const tavex::MessageBoxCall& call) {
            boxes.push_back(call.text);
            return IDOK;
        });
    }
    void TearDown() override
    {
        // The hook outlives Run and holds a copy of the steps, some of which capture the fixture,
        // so it has to go before the fixture does.
        CDialog::SetModalHook(nullptr);
        tavex::SetMessageBoxHandler(m_previous);
        CSearchListManager::DeleteInstance();
    }
    // The order of the groups matters: My Profiles becomes row 0 and Work row 1 in the dialog's
    // list, and the tests use those numbers. Nothing here deletes the query made with new; it is
    // handed to the store with AddQueryToGroup.
    void FillStore()
    {
        CSearchListManager& store = CSearchListManager::Instance();
        ASSERT_TRUE(store.AddGroup(kMine, CString(u"My Profiles")));
        ASSERT_TRUE(store.AddGroup(kWork, CString(u"Work")));
        auto* checkout = new CQueryArray;
        checkout->SetName(CString(u"Checkout"));
        checkout->SetIdentity(kCheckout);
        ASSERT_TRUE(store.AddQueryToGroup(checkout, kWork));
    }
    // Runs the save dialog; steps get each dialog the run opens, by template.
    int Run(CQueryArray* query, std::map<UINT, std::function<void(CDialog&)>> steps)
    {
        // A dialog opened by a step comes through this same hook, so the steps of the inner dialog
        // run while the outer step is still inside its Click. A template without steps is just
        // cancelled.
        CDialog::SetModalHook([steps](CDialog* d) {
            const auto it = steps.find(d->GetTemplateId());
            if (it != steps.end())
                it->second(*d);
            // A dialog its steps have already closed is no longer visible and keeps its own
            // result. One that is still open ends with IDCANCEL, which is how the tests see that
            // OK was refused.
            if (d->GetWidget() && d->GetWidget()->isVisible())
                d->EndDialog(IDCANCEL);
        });
        CSaveNewSearchDlg dialog(query);
        return static_cast<int>(dialog.DoModal());
    }
    static void Type(CDialog& d, int id, const char16_t* text)
    {
        auto* edit = qobject_cast<QLineEdit*>(d.GetDlgItemWidget(id));
        ASSERT_NE(edit, nullptr);
        edit->setText(QString::fromUtf16(text));
    }
    static void Click(CDialog& d, int id)
    {
        auto* button = qobject_cast<QAbstractButton*>(d.GetDlgItemWidget(id));
        ASSERT_NE(button, nullptr);
        button->click();
        QCoreApplication::processEvents();
    }
    static CString Text(CDialog& d, int id)
    {
        QWidget* item = d.GetDlgItemWidget(id);
        if (auto* edit = qobject_cast<QLineEdit*>(item))
            return CString(edit->text());
        auto* label = qobject_cast<QLabel*>(item);
        return label ? CString(label->text()) : CString(u"<none>");
    }
    // The cast is unchecked and holds only for the dialog of IDD_SAVE_SEARCH_AS; a step for
    // IDD_ADD_GROUP must not use it.
    static CSearchListBox& List(CDialog& d) { return static_cast<CSaveNewSearchDlg&>(d).GetList(); }
    static void Shot(CDialog& d, const QString& name)
    {
        const QString dir = tavex::testing::BuildDir() + QStringLiteral("/screenshots/search");
        QDir().mkpath(dir);
        d.GetWidget()->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
    }
    static std::vector<CString> Profiles(const CString& group)
    {
        std::vector<CString> names;
        const CSearchListManager& store = CSearchListManager::Instance();
        for (int i = 0; i < store.GetGroupQueryCount(group); ++i) {
            CQueryArray* q = nullptr;
            store.GetGroupQueryAt(i, group, &q);
            names.push_back(q->GetName());
        }
        return names;
    }

    std::vector<QString> boxes;

private:
    tavex::MessageBoxHandler m_previous;
};

} // namespace

TEST_F(SaveSearchTest, AProfilesQueryOpensOnItsGroupAndIsSavedAsACopyUnderAFreeName)
{
    FillStore();
    // A copy, so what the dialog does to the caller's query can't show in the stored profile. It
    // still carries the identity kCheckout, which is what leads the dialog to Work.
    CQueryArray query = *CSearchListManager::Instance().FindQueryByID(kCheckout);
    EXPECT_EQ(Run(&query, {{IDD_SAVE_SEARCH_AS,
                            [](CDialog& d) {
                                CSearchListBox& list = List(d);
                                ASSERT_EQ(list.GetCount(), 2); // the groups only, without counts
                                EXPECT_EQ(static_cast<CSearchListGroupNode*>(list.GetNode(1))->GetCaption(),
                                          CString(u"Work"));
                                EXPECT_EQ(list.GetCaretItem(), 1);
                                EXPECT_EQ(Text(d, IDC_SAVE_IN), CString(u"Work"));
                                EXPECT_EQ(Text(d, IDC_SAVE_NAME), CString(u"Untitled"));
                                Shot(d, QStringLiteral("save_search_as"));
                                // Work already holds a Checkout, so the typed name is taken and
                                // the stored copy becomes "Checkout (1)".
                                Type(d, IDC_SAVE_NAME, u"Checkout");
                                Click(d, IDOK);
                            }}}),
              IDOK);
    // The caller's query keeps the typed name and shares the copy's new identity.
    EXPECT_EQ(query.GetName(), CString(u"Checkout"));
    EXPECT_NE(query.GetIdentity(), kCheckout);
    EXPECT_EQ(Profiles(kWork), (std::vector<CString>{u"Checkout", u"Checkout (1)"}));
    // Looking the copy up by the caller's identity proves that the two share it, even though their
    // names differ.
    const CQueryArray* saved = CSearchListManager::Instance().FindQueryByID(query.GetIdentity());
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->GetName(), CString(u"Checkout (1)"));
}

TEST_F(SaveSearchTest, ANewQueryOpensOnTheFirstGroupAndTwoSavesMakeTwoProfiles)
{
    FillStore();
    CQueryArray query;
    // The same steps serve both runs, and row 0 is right for two reasons: first the query belongs
    // to no group, then it carries the identity of the profile just saved in My Profiles.
    const auto save = [](CDialog& d) {
        EXPECT_EQ(List(d).GetCaretItem(), 0);
        EXPECT_EQ(Text(d, IDC_SAVE_IN), CString(u"My Profiles"));
        Type(d, IDC_SAVE_NAME, u"Errors");
        Click(d, IDOK);
    };
    ASSERT_EQ(Run(&query, {{IDD_SAVE_SEARCH_AS, save}}), IDOK);
    const CString first = query.GetIdentity();
    // Opened again, the query is now the first profile's: My Profiles again.
    ASSERT_EQ(Run(&query, {{IDD_SAVE_SEARCH_AS, save}}), IDOK);
    EXPECT_NE(query.GetIdentity(), first);
    EXPECT_EQ(Profiles(kMine), (std::vector<CString>{u"Errors", u"Errors (1)"}));
    EXPECT_TRUE(boxes.empty());
}

TEST_F(SaveSearchTest, AnEmptyNameOrNoGroupKeepsTheDialogOpen)
{
    // The store is still empty here, as FillStore comes only after the first run.
    CQueryArray query;
    // No group at all: nothing is current.
    EXPECT_EQ(Run(&query, {{IDD_SAVE_SEARCH_AS, [](CDialog& d) { Click(d, IDOK); }}}), IDCANCEL);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], QStringLiteral("You must select either a group or a search profile."));
    FillStore();
    boxes.clear();
    EXPECT_EQ(Run(&query, {{IDD_SAVE_SEARCH_AS,
                            [](CDialog& d) {
                                Type(d, IDC_SAVE_NAME, u"");
                                Click(d, IDOK);
                            }}}),
              IDCANCEL);
    EXPECT_EQ(boxes, std::vector<QString>{QStringLiteral("Please enter a name for the search.")});
    EXPECT_EQ(Profiles(kMine).size(), 0u);
}

TEST_F(SaveSearchTest, AGroupAddedFromTheDialogBecomesCurrentEvenUnderATakenName)
{
    FillStore();
    CQueryArray query;
    EXPECT_EQ(Run(&query, {{IDD_SAVE_SEARCH_AS,
                            [](CDialog& d) {
                                // A click on a group names it after "Save in:".
                                CSearchListBox& list = List(d);
                                // The click lands 40 pixels in from the left of row 1 and halfway
                                // down it. It goes to the viewport, not the list widget itself, as
                                // the row's rectangle is used unshifted.
                                CRect row;
                                list.GetItemRect(1, &row);
                                const QPoint at(row.left + 40, row.top + row.Height() / 2);
                                QTest::mouseClick(list.GetViewport(), Qt::LeftButton, {}, at);
                                QCoreApplication::processEvents();
                                EXPECT_EQ(Text(d, IDC_SAVE_IN), CString(u"Work"));
                                // Returns only after the Add Group dialog has run its steps and
                                // closed, so the third row can be checked straight away.
                                Click(d, IDC_SAVE_ADD_GROUP);
                                ASSERT_EQ(list.GetCount(), 3);
                                // Rows 1 and 2 are both called Work now, so the text after "Save
                                // in:" can't tell them apart; only the caret shows that the new
                                // group is current.
                                EXPECT_EQ(list.GetCaretItem(), 2);
                                EXPECT_EQ(Text(d, IDC_SAVE_IN), CString(u"Work"));
                                Shot(d, QStringLiteral("save_search_as_group_added"));
                                Click(d, IDCANCEL);
                            }},
                           {IDD_ADD_GROUP,
                            [this](CDialog& d) {
                                Click(d, IDOK); // no name yet
                                EXPECT_EQ(boxes,
                                          std::vector<QString>{QStringLiteral("Please enter a name for the group.")});
                                Type(d, IDC_ADD_GROUP_NAME, u"Work");
                                Shot(d, QStringLiteral("add_group"));
                                Click(d, IDOK);
                            }}}),
              IDCANCEL);
    // The save dialog was cancelled, yet the group stays: adding it goes to the store at once.
    // Names may repeat between groups, so the new one is told from kWork by its key.
    const CSearchListManager& store = CSearchListManager::Instance();
    ASSERT_EQ(store.GetGroupCount(), 3);
    CString name, key;
    store.GetGroupAt(2, &name, &key);
    EXPECT_EQ(name, CString(u"Work"));
    EXPECT_NE(key, kWork);
}
