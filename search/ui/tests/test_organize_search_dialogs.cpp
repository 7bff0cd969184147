// Organize Search Profiles over a store of the test's own: the buttons that
// follow the current row, and what each command does to the store and list.
#include <search/QueryArray.h>
#include <search/SearchListManager.h>
#include <search/ui/OrganizeSearchDialogs.h>
#include <search/ui/SaveSearchDialogs.h>

#include <platform/testing/TestEnvironment.h>
#include <platform/win/MessageBox.h>
#include <utility/FileDialogs.h>

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <map>

using namespace tavex::search::ui;

namespace {

const CString kMine(u"{33333333-0000-0000-0000-000000000001}");
const CString kWork(u"{33333333-0000-0000-0000-000000000002}");
const CString kA(u"{A3000000-0000-0000-0000-00000000000A}");
const CString kB(u"{B3000000-0000-0000-0000-00000000000B}");
const CString kMix(u"{C3000000-0000-0000-0000-00000000000C}");

using Steps = std::map<UINT, std::function<void(CDialog&)>>;

class OrganizeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CSearchListManager::DeleteInstance();
        CSearchListManager& store = CSearchListManager::Instance();
        ASSERT_TRUE(store.AddGroup(kMine, CString(u"My Profiles")));
        ASSERT_TRUE(store.AddGroup(kWork, CString(u"Work")));
        Add(kMine, u"Alpha", kA);
        Add(kMine, u"Beta", kB);
        Add(kWork, u"Mix/Match?*", kMix);
        ASSERT_TRUE(store.SetDefaultQuery(&kA));
        m_previousBox = tavex::SetMessageBoxHandler([this](const tavex::MessageBoxCall& call) {
            boxes.push_back(call.text);
            return answer;
        });
        m_previousFile = tavex::SetFileDialogChooser([this](const tavex::FileDialogRequest& request) {
            requests.push_back(request);
            return std::optional<QStringList>(QStringList{chosenPath});
        });
    }
    void TearDown() override
    {
        CDialog::SetModalHook(nullptr);
        tavex::SetMessageBoxHandler(m_previousBox);
        tavex::SetFileDialogChooser(m_previousFile);
        CSearchListManager::DeleteInstance();
    }
    static void Add(const CString& group, const char16_t* name, const CString& id)
    {
        auto* query = new CQueryArray;
        query->SetName(CString(name));
        query->SetIdentity(id);
        CSearchListManager::Instance().AddQueryToGroup(query, group);
    }
    // Runs the organize dialog; steps get each dialog the run opens.
    void Run(Steps steps)
    {
        CDialog::SetModalHook([steps](CDialog* d) {
            const auto it = steps.find(d->GetTemplateId());
            if (it != steps.end())
                it->second(*d);
            if (d->GetWidget() && d->GetWidget()->isVisible())
                d->EndDialog(IDCANCEL);
        });
        COrganizeFavoriteSearchesDlg dialog;
        dialog.DoModal();
    }
    static COrganizeFavoriteSearchesDlg& Org(CDialog& d) { return static_cast<COrganizeFavoriteSearchesDlg&>(d); }
    static void Command(CDialog& d, UINT id)
    {
        d.SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED), 0);
        QCoreApplication::processEvents();
    }
    static void ClickRow(CDialog& d, int row)
    {
        CSearchListBox& list = Org(d).GetList();
        CRect r;
        list.GetItemRect(row, &r);
        QTest::mouseClick(list.GetViewport(), Qt::LeftButton, {}, QPoint(r.left + 40, r.top + r.Height() / 2));
        QCoreApplication::processEvents();
    }
    static QStringList Rows(CDialog& d)
    {
        QStringList rows;
        CSearchListBox& list = Org(d).GetList();
        for (int i = 0; i < list.GetCount(); ++i) {
            if (auto* group = dynamic_cast<CSearchListGroupNode*>(list.GetNode(i)))
                rows << group->GetCaption().toQString();
            else
                rows << QStringLiteral("  ") +
                            static_cast<CSearchListNode*>(list.GetNode(i))->GetShownText().toQString();
        }
        return rows;
    }
    static bool DefaultEnabled(CDialog& d) { return d.GetDlgItemWidget(IDC_ORGANIZE_SET_DEFAULT)->isEnabled(); }
    static bool MoveToGroupEnabled(CDialog& d)
    {
        QVXCtrl::QVXCustomToolBar& bar = Org(d).GetToolBar();
        return bar.GetButtonAction(bar.CommandToIndex(ID_ORGANIZE_MOVE_TO_GROUP))->isEnabled();
    }
    static void Type(CDialog& d, int id, const QString& text)
    {
        qobject_cast<QLineEdit*>(d.GetDlgItemWidget(id))->setText(text);
    }
    static void Shot(CDialog& d, const QString& name)
    {
        const QString dir = tavex::testing::BuildDir() + QStringLiteral("/screenshots/search");
        QDir().mkpath(dir);
        d.GetWidget()->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
    }

    std::vector<QString> boxes;
    int answer = IDYES;
    std::vector<tavex::FileDialogRequest> requests;
    QString chosenPath;

private:
    tavex::MessageBoxHandler m_previousBox;
    tavex::FileDialogChooser m_previousFile;
};

} // namespace

TEST_F(OrganizeTest, TheButtonsFollowTheCurrentRowAndTheToolbarNamesItsButtons)
{
    Run({{IDD_ORGANIZE_SEARCHES, [](CDialog& d) {
              EXPECT_EQ(Rows(d),
                        (QStringList{"My Profiles (2)", "  Alpha (Default)", "  Beta", "Work (1)", "  Mix/Match?*"}));
              EXPECT_EQ(Org(d).GetList().GetCaretItem(), 0);
              EXPECT_FALSE(DefaultEnabled(d));
              EXPECT_FALSE(MoveToGroupEnabled(d));
              QVXCtrl::QVXCustomToolBar& bar = Org(d).GetToolBar();
              ASSERT_EQ(bar.GetCount(), 6);
              EXPECT_EQ(bar.GetButtonAction(2)->toolTip(), QStringLiteral("Move to group"));
              EXPECT_EQ(bar.GetButtonImage(2), 5);
              ClickRow(d, 2);
              EXPECT_TRUE(DefaultEnabled(d));
              EXPECT_TRUE(MoveToGroupEnabled(d));
              Shot(d, QStringLiteral("organize_profiles"));
          }}});
}

TEST_F(OrganizeTest, MovesKeepTheMovedRowCurrentAndTheFirstGroupStaysFirst)
{
    Run({{IDD_ORGANIZE_SEARCHES, [](CDialog& d) {
              Command(d, ID_ORGANIZE_MOVE_UP); // the first group
              EXPECT_EQ(Rows(d).first(), QStringLiteral("My Profiles (2)"));
              EXPECT_EQ(Org(d).GetList().GetCaretItem(), 0);
              ClickRow(d, 1);
              Command(d, ID_ORGANIZE_MOVE_DOWN);
              EXPECT_EQ(Rows(d),
                        (QStringList{"My Profiles (2)", "  Beta", "  Alpha (Default)", "Work (1)", "  Mix/Match?*"}));
              EXPECT_EQ(Org(d).GetList().GetCaretItem(), 2);
              Command(d, ID_ORGANIZE_MOVE_DOWN); // Work goes first when it moves up instead
              ClickRow(d, 3);
              Command(d, ID_ORGANIZE_MOVE_UP);
              EXPECT_EQ(Rows(d).first(), QStringLiteral("Work (1)"));
              EXPECT_EQ(Org(d).GetList().GetCaretItem(), 0);
          }}});
}

TEST_F(OrganizeTest, DeleteAsksAboutTheRowsTextAndNoKeepsIt)
{
    Run({{IDD_ORGANIZE_SEARCHES, [this](CDialog& d) {
              ClickRow(d, 1);
              answer = IDNO;
              Command(d, ID_ORGANIZE_DELETE);
              ASSERT_EQ(boxes.size(), 1u);
              EXPECT_EQ(boxes[0], QStringLiteral("Are you sure you want to delete the search \"Alpha (Default)\"?"));
              EXPECT_EQ(Rows(d).size(), 5);
              answer = IDYES;
              Command(d, ID_ORGANIZE_DELETE);
              EXPECT_EQ(CSearchListManager::Instance().FindQueryByID(kA), nullptr);
              EXPECT_EQ(Rows(d), (QStringList{"My Profiles (1)", "  Beta", "Work (1)", "  Mix/Match?*"}));
              // A refill leaves no current row: the next delete asks for one.
              boxes.clear();
              Command(d, ID_ORGANIZE_DELETE);
              EXPECT_EQ(boxes, std::vector<QString>{QStringLiteral("Please select a group or search.")});
          }}});
}

TEST_F(OrganizeTest, RenamingAGroupRepaintsItsRowAndRenamingAProfileRefillsOnItsRow)
{
    std::vector<QString> seen;
    Run({{IDD_ORGANIZE_SEARCHES,
          [](CDialog& d) {
              auto* group = Org(d).GetList().GetNode(0);
              Command(d, ID_ORGANIZE_RENAME);
              EXPECT_EQ(Org(d).GetList().GetNode(0), group) << "no refill";
              EXPECT_EQ(Rows(d).first(), QStringLiteral("Favourites (2)"));
              ClickRow(d, 2);
              Command(d, ID_ORGANIZE_RENAME);
              EXPECT_EQ(Rows(d)[2], QStringLiteral("     "));
              EXPECT_EQ(Org(d).GetList().GetCurSel(), 2);
          }},
         {IDD_RENAME_SEARCH, [&](CDialog& d) {
              seen.push_back(d.GetWidget()->windowTitle());
              auto* edit = qobject_cast<QLineEdit*>(d.GetDlgItemWidget(IDC_RENAME_NAME));
              seen.push_back(edit->text());
              seen.push_back(qobject_cast<QLabel*>(d.GetDlgItemWidget(IDC_RENAME_LABEL))->text());
              if (seen.size() == 3) {
                  Type(d, IDC_RENAME_NAME, QString());
                  d.SendMessage(WM_COMMAND, IDOK, 0);
                  EXPECT_EQ(boxes, std::vector<QString>{QStringLiteral("Please enter a name")});
                  Type(d, IDC_RENAME_NAME, QStringLiteral("Favourites"));
              } else {
                  Type(d, IDC_RENAME_NAME, QStringLiteral("   ")); // blanks pass
              }
              d.SendMessage(WM_COMMAND, IDOK, 0);
          }}});
    EXPECT_EQ(seen, (std::vector<QString>{"Rename Group", "My Profiles", "Enter a new name for the group",
                                          "Rename Search", "Beta", "Enter a new name for the search"}));
    EXPECT_EQ(CSearchListManager::Instance().FindQueryByID(kB)->GetName(), CString(u"   "));
}

TEST_F(OrganizeTest, MoveToGroupOffersEveryGroupAndItsOwnMovesToTheEnd)
{
    Run({{IDD_ORGANIZE_SEARCHES,
          [](CDialog& d) {
              ClickRow(d, 1);
              Command(d, ID_ORGANIZE_MOVE_TO_GROUP);
              EXPECT_EQ(Rows(d),
                        (QStringList{"My Profiles (2)", "  Beta", "  Alpha (Default)", "Work (1)", "  Mix/Match?*"}));
          }},
         {IDD_MOVE_SEARCH, [](CDialog& d) {
              auto* groups = static_cast<CListBox*>(d.GetDlgItem(IDC_MOVE_GROUPS));
              ASSERT_NE(groups, nullptr);
              ASSERT_EQ(groups->GetCount(), 2);
              EXPECT_EQ(groups->GetCurSel(), 0); // its own group, first
              d.SendMessage(WM_COMMAND, IDOK, 0);
          }}});
}

TEST_F(OrganizeTest, ExportOffersACleanNameAndImportFindsItsGroup)
{
    QTemporaryDir dir;
    const QString single = dir.filePath(QStringLiteral("one.mgrsrch"));
    Run({{IDD_ORGANIZE_SEARCHES, [&](CDialog& d) {
              chosenPath = single;
              ClickRow(d, 4);
              Command(d, IDC_ORGANIZE_EXPORT);
              ASSERT_EQ(requests.size(), 1u);
              EXPECT_EQ(requests[0].fileName, CString(u"Mix_Match__"));
              EXPECT_EQ(requests[0].defaultExtension, CString(u"mgrsrch"));
              EXPECT_FALSE(requests[0].open);
              ASSERT_TRUE(QFile::exists(single));
              // One search into a profile's group: the group above the row.
              ClickRow(d, 2);
              Command(d, IDC_ORGANIZE_IMPORT);
              EXPECT_TRUE(requests.back().open);
              EXPECT_EQ(CSearchListManager::Instance().GetGroupQueryCount(kMine), 3);
              EXPECT_TRUE(boxes.empty());
              // With nothing current it has nowhere to go.
              Org(d).GetList().SetCurrentItem(-1, false);
              Command(d, IDC_ORGANIZE_IMPORT);
              ASSERT_EQ(boxes.size(), 1u);
              EXPECT_TRUE(boxes[0].startsWith(QStringLiteral("The file to import, \"") + single));
              EXPECT_EQ(CSearchListManager::Instance().GetGroupQueryCount(kMine), 3);
          }}});
    EXPECT_EQ(COrganizeFavoriteSearchesDlg::ExportFileName(CString()), CString(u"Untitled"));
    EXPECT_EQ(COrganizeFavoriteSearchesDlg::ExportFileName(CString(QString(300, QLatin1Char('a')))).GetLength(), 256);
}
