// Marker folders below a recording: names are checked, sub-folders sort by
// name ignoring case, a folder dropped where its name exists merges, drops
// into another recording, the folder itself, a descendant or the parent are
// refused, and a marker's label edit names what follows its ")".
#include "WorkspaceTestSupport.h"

#include <workspace/FolderNodes.h>
#include <workspace/SorvaneTreeView.h>

#include <project/tests/ProjectTestSupport.h>

#include <resources/manager/workspace_ids.h>

#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace project_test;
using namespace workspace_test;

namespace {

// Holds an open project with two recordings and a tree view listening to it. The first recording
// gets five marker folders, among them the nested "A\X" and the top-level "x", whose names differ
// only in case and so set up the merge test. Tests look nodes up through Folder() again after a
// drop instead of relying on an old pointer.
class FolderNodeTest : public ProjectTest
{
protected:
    void SetUp() override
    {
        ProjectTest::SetUp();
        OpenProjectIn(QStringLiteral("Folders"));
        first = AddRecording(1);
        first->SetName(u"Session 1");
        first->AddTreeFolder(u"A", kTreeFolderMarkers);
        first->AddTreeFolder(u"A\\X", kTreeFolderMarkers);
        first->AddTreeFolder(u"x", kTreeFolderMarkers);
        first->AddTreeFolder(u"Beta", kTreeFolderMarkers);
        first->AddTreeFolder(u"alpha", kTreeFolderMarkers);
        second = AddRecording(2);
        second->SetName(u"Session 2");
        second->AddTreeFolder(u"Other", kTreeFolderMarkers);
        parentWidget = new QWidget;
        parentWidget->resize(280, 420);
        parent.Attach(parentWidget);
        ASSERT_TRUE(view.Create(nullptr, u"Project", WS_CHILD | WS_VISIBLE, RECT{0, 0, 280, 420}, &parent, 1));
        // Registered before the first fill, so project changes made by a test reach the view;
        // TearDown takes the view out again.
        Project()->AddListener(&view);
        parentWidget->show();
        view.OnInitialUpdate();
    }
    void TearDown() override
    {
        // The view leaves the listener list while its window still exists, so no notice can reach
        // a destroyed one. The parent wrapper then lets go of the widget before the fixture, which
        // owns it, deletes it.
        Project()->RemoveListener(&view);
        view.DestroyWindow();
        parent.Detach();
        delete parentWidget;
        ProjectTest::TearDown();
    }
    // Searches the nodes at every depth and returns the first folder with this label under this
    // recording, or null. The recording has to match too, because both recordings have a folder
    // labelled "Markers".
    CSorvaneFolderNode* Folder(const QVXSorvaSession* recording, const CString& label)
    {
        std::vector<CSuperTreeNode*> all;
        view.CollectChildren(all, true);
        for (CSuperTreeNode* node : all)
            if (auto* folder = dynamic_cast<CSorvaneFolderNode*>(node);
                folder && folder->GetLabel() == label && CSorvaneTreeView::GetNodeSession(folder).get() == recording)
                return folder;
        return nullptr;
    }
    std::shared_ptr<FakeRecording> first, second;
    QWidget* parentWidget = nullptr;
    CWnd parent;
    CSorvaneTreeView view;
};

// Reads the direct children from the widget's items and not from the node list, so a test sees the
// order that is displayed.
QStringList ShownChildren(CSuperTreeNode* node)
{
    QStringList labels;
    auto* item = node->GetItem();
    for (int i = 0; i < item->childCount(); ++i)
        labels << item->child(i)->text(0);
    return labels;
}

} // namespace

TEST_F(FolderNodeTest, TheRecordingShowsItsMarkerFoldersSortedByNameIgnoringCase)
{
    CSorvaneFolderNode* top = Folder(first.get(), u"Markers");
    ASSERT_TRUE(top);
    EXPECT_FALSE(top->CanRename());
    // A case-sensitive sort would give A, Beta, alpha, x instead.
    EXPECT_EQ(ShownChildren(top),
              (QStringList{QStringLiteral("A"), QStringLiteral("alpha"), QStringLiteral("Beta"), QStringLiteral("x")}));
    CSorvaneFolderNode* inner = Folder(first.get(), u"X");
    ASSERT_TRUE(inner);
    EXPECT_EQ(inner->GetFolderPath(), CString(u"A\\X"));
    EXPECT_TRUE(inner->CanRename());
    // With true the nested A\X counts as well: four direct folders plus one makes five.
    EXPECT_EQ(top->CountSubFolders(true), 5);
    EXPECT_EQ(top->CountSubFolders(false), 4);
    SaveShot(view.GetWidget(), QStringLiteral("marker_folders"));
}

TEST_F(FolderNodeTest, BadFolderNamesAreRefusedWithTheMessageAndAGoodOneRenamesThePath)
{
    CString refused;
    refused.LoadString(IDS_BAD_FOLDER_NAME);
    // In turn: empty, a leading blank, a trailing blank, the character that separates path levels,
    // and nothing but blanks. Each must raise exactly one box and leave the label alone.
    for (const char16_t* name : {u"", u" a", u"a ", u"a\\b", u"  "}) {
        boxes.clear();
        CSorvaneFolderNode* beta = Folder(first.get(), u"Beta");
        ASSERT_TRUE(beta);
        EXPECT_FALSE(beta->Rename(name)) << CString(name).qt().toStdString();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, refused.qt());
        EXPECT_EQ(beta->GetLabel(), CString(u"Beta"));
    }
    boxes.clear();
    CSorvaneFolderNode* beta = Folder(first.get(), u"Beta");
    EXPECT_TRUE(beta->Rename(u"b"));
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(first->HasTreeFolder(u"b", kTreeFolderMarkers));
    EXPECT_FALSE(first->HasTreeFolder(u"Beta", kTreeFolderMarkers));
}

TEST_F(FolderNodeTest, AFolderDroppedWhereItsNameExistsMergesAndBadTargetsAreRefused)
{
    CSorvaneFolderNode* top = Folder(first.get(), u"Markers");
    CSorvaneFolderNode* a = Folder(first.get(), u"A");
    CSorvaneFolderNode* upper = Folder(first.get(), u"X");
    CSorvaneFolderNode* other = Folder(second.get(), u"Other");
    ASSERT_TRUE(top && a && upper && other);
    // Refused: onto itself, into its own sub-folder, onto its parent, into
    // another recording's folders.
    EXPECT_FALSE(a->CanDropOn(a));
    EXPECT_FALSE(upper->CanDropOn(a));
    EXPECT_FALSE(a->CanDropOn(upper));
    EXPECT_FALSE(other->CanDropOn(upper));
    // Even the other recording's top folder refuses X, so the refusal does not depend on which
    // folder is the target.
    EXPECT_FALSE(Folder(second.get(), u"Markers")->CanDropOn(upper));
    // X onto the top folder, which has x: no new node, the path moves.
    ASSERT_TRUE(top->CanDropOn(upper));
    // Four here. A plain move would make it five; the merge with x keeps it at four.
    const int before = top->CountSubFolders(false);
    top->DropNodes(upper);
    top = Folder(first.get(), u"Markers");
    EXPECT_EQ(top->CountSubFolders(false), before);
    EXPECT_FALSE(first->HasTreeFolder(u"A\\X", kTreeFolderMarkers));
    // Either spelling passes, since the test leaves open which of the two names survives the
    // merge.
    EXPECT_TRUE(first->HasTreeFolder(u"X", kTreeFolderMarkers) || first->HasTreeFolder(u"x", kTreeFolderMarkers));
    EXPECT_EQ(Folder(first.get(), u"A")->CountSubFolders(false), 0);
    // A refused drop still reaches DropNodes, which changes nothing.
    CSorvaneFolderNode* alpha = Folder(first.get(), u"alpha");
    // Called without asking CanDropOn first, so DropNodes has to refuse a folder of another
    // recording by itself.
    other->DropNodes(alpha);
    EXPECT_TRUE(Folder(first.get(), u"alpha"));
    EXPECT_FALSE(second->HasTreeFolder(u"Other\\alpha", kTreeFolderMarkers));
}

// The cut is at the first ")", so "(A) b) c" gives " b) c", and the blank after it stays. Text
// without a parenthesis is taken whole, and a lone ")" gives an empty name.
TEST(BookmarkNode, ALabelEditNamesTheTextAfterItsFirstParenthesis)
{
    struct Case {
        const char16_t* text;
        const char16_t* name;
    };
    for (const Case& c :
         {Case{u"(A) b", u" b"}, Case{u"plain", u"plain"}, Case{u"(A) b) c", u" b) c"}, Case{u")", u""}})
        EXPECT_EQ(CSorvaneBookmarkNode::NameFromLabel(c.text), CString(c.name)) << CString(c.text).qt().toStdString();
}

// A blank inside a name is fine, as in "Late logins"; a tab at the end counts as an outer blank.
TEST(FolderNames, OnlyNamesWithoutOuterBlanksOrBackslashesPass)
{
    EXPECT_TRUE(CSorvaneFolderNode::IsValidFolderName(u"a"));
    EXPECT_TRUE(CSorvaneFolderNode::IsValidFolderName(u"Late logins"));
    for (const char16_t* bad : {u"", u" a", u"a\\b", u"a\t", u" "})
        EXPECT_FALSE(CSorvaneFolderNode::IsValidFolderName(bad)) << CString(bad).qt().toStdString();
}
