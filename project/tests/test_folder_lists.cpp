// Tree folder lists: the normaliser, the study's graph folders and the
// project's title clip folders, in one table.
#include "ProjectTestSupport.h"

#include <project/FolderList.h>
#include <project/ProjectListener.h>

using namespace project_test;

namespace {

// Runs one table of folder-list operations and compares each resulting list, order included, with
// the expected one. Folders are paths with backslashes, and a list names the deepest folders,
// since A\B\C already implies A and A\B. Some rows work on a bare list, others go through a
// study's graph folders or the project's title clip folders. For the latter two the modified flag
// and the announcement to a project listener are checked as well.
CStringArray Array(std::initializer_list<LPCWSTR> items)
{
    CStringArray array;
    for (LPCWSTR item : items)
        array.Add(item);
    return array;
}

// Copies into standard strings, so that EXPECT_EQ can compare whole lists at once.
std::vector<std::u16string> Items(const CStringArray& array)
{
    std::vector<std::u16string> items;
    for (INT_PTR i = 0; i < array.GetSize(); ++i)
        items.emplace_back(array[i].GetString());
    return items;
}

// Gathers the kinds of change and counts the calls separately, so a doubled announcement is
// noticed even when it repeats the same flag.
class FlagListener : public IProjectListener
{
public:
    BOOL OnProjectChanged(ProjectChangeInfo info) override
    {
        received |= info;
        ++calls;
        return TRUE;
    }
    ProjectChangeInfo received;
    int calls = 0;
};

// The Normalize and ListDelete operations touch a bare list and know no owner. The Graph ones go
// through a study and the Title ones through the project, which also keep a modified flag.
enum class Op { NormalizeDeep, NormalizePlain, ListDelete, GraphAdd, GraphRemove, GraphRename, TitleAdd, TitleDelete };

struct Row {
    const char* what;
    Op op;
    // An initializer_list does not own its items. They live as long as the table that is
    // initialised in place, so a Row must not be built elsewhere and copied in.
    std::initializer_list<LPCWSTR> before;
    LPCWSTR path;
    LPCWSTR newPath;
    std::initializer_list<LPCWSTR> after;
    // For ListDelete this is the value the function must return; the Normalize rows do not use it.
    bool changes; // marks modified and announces folders
};

} // namespace

class FolderListTest : public ProjectTest
{
};

TEST_F(FolderListTest, EveryListOperationGivesTheExpectedList)
{
    // A parent is matched up to a backslash, so AB is not below A. Removing a folder replaces it
    // and the entries below it by its parent: A\B and A\B\C both become A, and the bare delete
    // leaves that A twice. A top-level folder has no parent, so its entries vanish. Renaming keeps
    // positions, which is why D\C stays ahead of AB.
    const Row rows[] = {
        {"deepest of A\\B, A, A\\B\\C, D",
         Op::NormalizeDeep,
         {u"A\\B", u"A", u"A\\B\\C", u"D"},
         nullptr,
         nullptr,
         {u"A\\B\\C", u"D"},
         false},
        {"AB does not continue A", Op::NormalizeDeep, {u"AB", u"A"}, nullptr, nullptr, {u"A", u"AB"}, false},
        {"the parent test is case-sensitive",
         Op::NormalizeDeep,
         {u"a\\b", u"A\\B\\C"},
         nullptr,
         nullptr,
         {u"a\\b", u"A\\B\\C"},
         false},
        {"equal without case keeps the earlier", Op::NormalizePlain, {u"x", u"X"}, nullptr, nullptr, {u"x"}, false},
        {"sorted without case", Op::NormalizePlain, {u"b", u"C", u"a"}, nullptr, nullptr, {u"a", u"b", u"C"}, false},
        {"graph folder below a listed one", Op::GraphAdd, {u"A\\B\\C"}, u"A\\B", nullptr, {u"A\\B\\C"}, false},
        {"graph folder A beside AB", Op::GraphAdd, {u"AB"}, u"A", nullptr, {u"A", u"AB"}, true},
        {"graph folder deeper than a listed one", Op::GraphAdd, {u"A"}, u"A\\C", nullptr, {u"A\\C"}, true},
        {"removing A\\B leaves its parent twice",
         Op::ListDelete,
         {u"A\\B\\C", u"A\\B"},
         u"A\\B",
         nullptr,
         {u"A", u"A"},
         true},
        {"removing top-level A deletes A and below",
         Op::GraphRemove,
         {u"A", u"A\\C", u"AB"},
         u"A",
         nullptr,
         {u"AB"},
         true},
        {"removing an unknown graph folder", Op::GraphRemove, {u"A"}, u"B", nullptr, {u"A"}, false},
        {"renaming A to D", Op::GraphRename, {u"A\\C", u"AB"}, u"A", u"D", {u"D\\C", u"AB"}, true},
        {"title folder below a listed one", Op::TitleAdd, {u"A\\B\\C"}, u"A\\B", nullptr, {u"A\\B\\C"}, false},
        {"title folder deeper than a listed one", Op::TitleAdd, {u"A\\B"}, u"A\\B\\C", nullptr, {u"A\\B\\C"}, true},
        {"deleting A\\B from A\\B, A\\B\\C, A\\BC",
         Op::ListDelete,
         {u"A\\B", u"A\\B\\C", u"A\\BC"},
         u"A\\B",
         nullptr,
         {u"A", u"A", u"A\\BC"},
         true},
        {"deleting title folder A\\B",
         Op::TitleDelete,
         {u"A\\B\\C", u"A\\BC"},
         u"A\\B",
         nullptr,
         {u"A", u"A\\BC"},
         true},
        {"deleting top-level title folder A", Op::TitleDelete, {u"A\\C", u"B"}, u"A", nullptr, {u"B"}, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Gives each row a new project. It has to come before AddListener, which registers with
        // the current instance.
        CManagerProject::DestroyInstance();
        FlagListener listener;
        Project()->AddListener(&listener);
        CComPtr<CTavexStudy> study;
        // Attach takes over the reference that the new study starts with, so the pointer releases
        // it at the end of the pass.
        study.Attach(new CTavexStudy());
        CStringArray list = Array(row.before);
        std::vector<std::u16string> result;
        bool modified = false;
        switch (row.op) {
        case Op::NormalizeDeep:
        case Op::NormalizePlain:
            NormalizeFolderList(list, row.op == Op::NormalizeDeep);
            result = Items(list);
            break;
        case Op::ListDelete:
            EXPECT_EQ(DeleteFolderFromList(list, row.path), row.changes);
            result = Items(list);
            break;
        case Op::GraphAdd:
        case Op::GraphRemove:
        case Op::GraphRename: {
            // The study's list starts as given: added one at a time keeps
            // every entry when none is a parent of another.
            for (LPCWSTR entry : row.before)
                study->AddStudyTreeFolder(entry, kTreeFolderGraphs);
            // Filling the list has itself set the flag and called the listener. Both are reset so
            // that just the operation under test is measured.
            study->SetModified(false);
            listener.calls = 0;
            listener.received = ProjectChange::None;
            if (row.op == Op::GraphAdd)
                study->AddStudyTreeFolder(row.path, kTreeFolderGraphs);
            else if (row.op == Op::GraphRemove)
                study->RemoveStudyTreeFolder(row.path, kTreeFolderGraphs);
            else
                study->RenameStudyTreeFolder(row.path, row.newPath, kTreeFolderGraphs);
            result = Items(study->GetGraphFolders());
            modified = study->IsModified();
            break;
        }
        case Op::TitleAdd:
        case Op::TitleDelete:
            // Adding drops parents of listed folders, so a list with both A\B and A\B\C cannot be
            // set up this way; the ListDelete rows cover that case.
            for (LPCWSTR entry : row.before)
                Project()->AddTitleClipFolder(entry, kTreeFolderTitleClipsProject);
            Project()->SetModified(false);
            listener.calls = 0;
            listener.received = ProjectChange::None;
            if (row.op == Op::TitleAdd)
                Project()->AddTitleClipFolder(row.path, kTreeFolderTitleClipsProject);
            else
                Project()->DeleteTitleClipFolder(row.path, kTreeFolderTitleClipsProject);
            result = Items(Project()->GetTitleClipFolders());
            modified = Project()->IsModified();
            break;
        }
        EXPECT_EQ(result, Items(Array(row.after)));
        // The bare list operations have no owner to mark or announce, so changes means something
        // else there.
        if (row.op != Op::NormalizeDeep && row.op != Op::NormalizePlain && row.op != Op::ListDelete) {
            EXPECT_EQ(modified, row.changes);
            // A change is announced once, and an operation that leaves the list alone is not
            // announced at all.
            EXPECT_EQ(listener.calls, row.changes ? 1 : 0);
            EXPECT_EQ(listener.received.Folders != 0, row.changes);
        }
        // The listener lives on the stack of this pass, so it must be removed before it goes out
        // of scope.
        Project()->RemoveListener(&listener);
    }
}
