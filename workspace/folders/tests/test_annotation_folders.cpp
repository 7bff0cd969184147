// The annotation folder dialogs offscreen: the tree built from the owner's
// paths, the start folder, New Folder with its name dialog, and what OK and
// Cancel hand back.
#include <workspace/folders/AnnotationFolderDialogs.h>

#include <platform/com/Bstr.h>
#include <platform/testing/TestEnvironment.h>

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>
#include <map>

using namespace tavex::folders;

namespace {

// Supplies the dialog's folder paths. A test sets paths, answer and wrongType before the run; the
// browser gets the object's address, so it must outlive the browser.
class FakeOwner : public IFolderOwner
{
public:
    HRESULT GetStreamFolders(const GUID& key, SAFEARRAY** folders) override
    {
        // Recorded before any early return, so a test can check which stream was asked for even
        // when the call fails or gives the wrong type.
        askedKey = key;
        if (FAILED(answer))
            return answer;
        // The HRESULT says success here while the elements are integers, so a caller has to look
        // at the array's element type before reading strings from it.
        if (wrongType) {
            *folders = SafeArrayCreateVector(VT_I4, 0, 2);
            return S_OK;
        }
        *folders = SafeArrayCreateVector(VT_BSTR, 0, static_cast<ULONG>(paths.size()));
        // Without paths the loop does not run, and the answer is S_OK with an array of zero
        // elements.
        for (LONG i = 0; i < static_cast<LONG>(paths.size()); ++i) {
            // The array keeps a copy of the string.
            BSTR path = SysAllocString(reinterpret_cast<LPCOLESTR>(paths[i].utf16()));
            // For a BSTR array the element argument is the BSTR itself, not its address, while the
            // index does go by address.
            SafeArrayPutElement(*folders, &i, path);
            SysFreeString(path);
        }
        return S_OK;
    }
    std::vector<QString> paths;
    HRESULT answer = S_OK;
    bool wrongType = false;
    GUID askedKey{};
};

// Call it from a step, while the dialog's widget exists. No test compares the picture, and a
// failed save does not fail a test.
void Shot(CDialog& dialog, const QString& name)
{
    const QString dir = tavex::testing::BuildDir() + QStringLiteral("/screenshots/dialogs");
    QDir().mkpath(dir);
    dialog.GetWidget()->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// Reads the Qt widget behind the tree control, so the tests check what is shown. The helpers below
// dereference the result at once, so they suit the browse dialog and not the name dialog.
QTreeWidget* Tree(CDialog& d)
{
    return qobject_cast<QTreeWidget*>(d.GetDlgItemWidget(IDC_FOLDER_TREE));
}

// Gives the item's own text and not its path: C for A\C. An empty string means that nothing is
// selected.
QString SelectedText(CDialog& d)
{
    const auto items = Tree(d)->selectedItems();
    return items.isEmpty() ? QString() : items.front()->text(0);
}

// The tree as "text(children...)" from the root down.
QString Shape(QTreeWidgetItem* item)
{
    QString text = item->text(0);
    // A leaf gets no brackets, and siblings keep their order in the tree, so a changed order
    // changes the string too.
    if (item->childCount()) {
        QStringList children;
        for (int i = 0; i < item->childCount(); ++i)
            children << Shape(item->child(i));
        text += QLatin1Char('(') + children.join(QLatin1Char(',')) + QLatin1Char(')');
    }
    return text;
}

// Matches one text per level, case-sensitively. An empty path gives the root, a missing component
// null.
QTreeWidgetItem* ItemAt(CDialog& d, const QStringList& path)
{
    QTreeWidgetItem* item = Tree(d)->topLevelItem(0);
    for (const QString& part : path) {
        QTreeWidgetItem* next = nullptr;
        // Once a component is missing, item is null, and this condition skips the remaining ones
        // without dereferencing it.
        for (int i = 0; item && i < item->childCount(); ++i)
            if (item->child(i)->text(0) == part)
                next = item->child(i);
        item = next;
    }
    return item;
}

// Plays the user for modal dialogs: DoModal blocks the test, and the modal hook that Run installs
// acts on whichever dialog shows.
class FolderDialogTest : public ::testing::Test
{
protected:
    // The hook is static state of CDialog. Left installed, it would keep references to locals of a
    // test that has ended.
    void TearDown() override { CDialog::SetModalHook(nullptr); }

    // Steps per template id, run while that dialog shows.
    static INT_PTR Run(CDialog& dialog, std::map<UINT, std::function<void(CDialog&)>> steps)
    {
        // One hook serves nested dialogs. When a browse step presses New Folder, the hook runs
        // again for the name dialog, inside the first call, and finds that dialog's step by its
        // template id.
        CDialog::SetModalHook([steps](CDialog* shown) {
            auto it = steps.find(shown->GetTemplateId());
            if (it != steps.end())
                it->second(*shown);
            // A dialog that its step left open, or that has no step, is cancelled here so that
            // DoModal returns. Tests that want a cancel simply send no IDOK.
            if (shown->GetWidget() && shown->GetWidget()->isVisible())
                shown->EndDialog(IDCANCEL);
        });
        return dialog.DoModal();
    }

    // The singular name appears in the browser's title, the plural as the tree's root and in the
    // name dialog's title. They stay the same for other kinds, since kind only selects the stream.
    CBrowseAnnotationFolders Browser(FakeOwner& owner, DWORD kind = kFolderKindMarkers)
    {
        return CBrowseAnnotationFolders(&owner, kind, nullptr, 0x0409, CString(u"Marker"), CString(u"Markers"),
                                        nullptr);
    }
};

TEST(NormaliseFolderPath, TrimsComponentsAndDropsEmptyOnes)
{
    struct Case {
        const char16_t* in;
        const char16_t* out;
    };
    const Case cases[] = {
        {u"", u""},    {u"  \\A\\\\B\\  ", u"A\\B"}, {u"A", u"A"}, {u" a \\ b ", u"a\\b"}, {u"\\\\", u""},
        {u"   ", u""}, {u"A\\ \\B", u"A\\B"},
    };
    for (const Case& c : cases) {
        CString path(c.in);
        // True is expected even when nothing is left of the path, so a caller must look at the
        // path itself to see that it is empty.
        EXPECT_TRUE(NormaliseFolderPath(path));
        EXPECT_EQ(path, CString(c.out)) << QString::fromUtf16(c.in).toStdString();
    }
}

TEST(StreamKeyOfKind, KindsSelectTheirStreams)
{
    // The GUIDs are spelled out here, so a changed key or two swapped kinds fail the test.
    EXPECT_EQ(StreamKeyOfKind(kFolderKindMarkers), tavex::com::GuidLiteral("{84B82AB8-D096-43EF-A043-D30E2382C448}"));
    EXPECT_EQ(StreamKeyOfKind(kFolderKindTasks), tavex::com::GuidLiteral("{D0F89A2B-DF21-47F9-8507-9E538B6A41A7}"));
    EXPECT_EQ(StreamKeyOfKind(kFolderKindSegments), tavex::com::GuidLiteral("{76073897-2CB9-4DA7-94F5-B9A564057976}"));
    EXPECT_EQ(StreamKeyOfKind(kFolderKindVideoClips),
              tavex::com::GuidLiteral("{F0F05E37-EE0E-4BB4-B2EA-B4235222F14E}"));
    EXPECT_EQ(StreamKeyOfKind(2), GUID{});
}

TEST_F(FolderDialogTest, OwnerPathsMergeWithoutRegardToCaseAndTheStartFolderIsSelected)
{
    FakeOwner owner;
    // The spelling met first stays: a\C adds C below the existing A, and no second folder a
    // appears.
    owner.paths = {QStringLiteral("A\\B"), QStringLiteral("a\\C"), QStringLiteral("Z")};
    auto dialog = Browser(owner);
    // Has to become A\C before the lookup; the result is compared with that clean form below.
    EXPECT_TRUE(dialog.SetStartFolder(CString(u" A \\C\\")));
    EXPECT_EQ(Run(dialog, {{IDD_BROWSE_ANNOTATION_FOLDERS,
                            [](CDialog& d) {
                                EXPECT_EQ(d.GetWidget()->windowTitle(), QStringLiteral("Choose Marker Location"));
                                EXPECT_EQ(Shape(Tree(d)->topLevelItem(0)), QStringLiteral("Markers(A(B,C),Z)"));
                                EXPECT_EQ(SelectedText(d), QStringLiteral("C"));
                                Shot(d, QStringLiteral("folders_browse"));
                                d.SendMessage(WM_COMMAND, IDOK, 0);
                            }}}),
              IDOK);
    EXPECT_EQ(owner.askedKey, StreamKeyOfKind(kFolderKindMarkers));
    EXPECT_EQ(dialog.GetResultFolder(), CString(u"A\\C"));
    // Folders that the owner listed do not count as created.
    EXPECT_TRUE(dialog.GetCreatedFolders().empty());
}

TEST_F(FolderDialogTest, AMissingStartFolderLeavesTheRootAndOkKeepsTheStartFolder)
{
    FakeOwner owner;
    owner.paths = {QStringLiteral("A")};
    auto dialog = Browser(owner);
    // A exists but B does not. The selection falls back to the root, not to A, the nearest folder
    // that exists.
    dialog.SetStartFolder(CString(u"A\\B"));
    EXPECT_EQ(Run(dialog, {{IDD_BROWSE_ANNOTATION_FOLDERS,
                            [](CDialog& d) {
                                EXPECT_EQ(SelectedText(d), QStringLiteral("Markers"));
                                d.SendMessage(WM_COMMAND, IDOK, 0);
                            }}}),
              IDOK);
    // The result can thus name a folder that the owner did not list, and a caller must be ready
    // for that.
    EXPECT_EQ(dialog.GetResultFolder(), CString(u"A\\B"));
}

TEST_F(FolderDialogTest, AFailingOrWrongOwnerLeavesOnlyTheRoot)
{
    // The first round fails with E_FAIL, the second succeeds with integers; the dialog has to open
    // in both.
    for (bool wrongType : {false, true}) {
        FakeOwner owner;
        owner.paths = {QStringLiteral("A")};
        owner.answer = wrongType ? S_OK : E_FAIL;
        owner.wrongType = wrongType;
        auto dialog = Browser(owner, kFolderKindTasks);
        Run(dialog, {{IDD_BROWSE_ANNOTATION_FOLDERS, [](CDialog& d) {
                          // A failed ASSERT leaves only this lambda, which is enough to keep the
                          // next line from using a missing root.
                          ASSERT_EQ(Tree(d)->topLevelItemCount(), 1);
                          EXPECT_EQ(Tree(d)->topLevelItem(0)->childCount(), 0);
                      }}});
        EXPECT_EQ(owner.askedKey, StreamKeyOfKind(kFolderKindTasks));
    }
}

TEST_F(FolderDialogTest, NewFolderUnderASelectedFolderRecordsTheWholePath)
{
    struct Case {
        QString typed;
        QString recorded;
        QString shape;
    };
    // The typed text is normalised and put below the selected folder A. X\Y makes two tree items
    // but one record, A\X\Y.
    const Case cases[] = {
        {QStringLiteral("X\\Y"), QStringLiteral("A\\X\\Y"), QStringLiteral("Markers(A(X(Y)))")},
        {QStringLiteral("  \\X\\ "), QStringLiteral("A\\X"), QStringLiteral("Markers(A(X))")},
    };
    for (const Case& c : cases) {
        FakeOwner owner;
        owner.paths = {QStringLiteral("A")};
        auto dialog = Browser(owner);
        dialog.SetStartFolder(CString(u"A"));
        const INT_PTR result =
            Run(dialog, {{IDD_BROWSE_ANNOTATION_FOLDERS,
                          [&](CDialog& d) {
                              // Returns only after the name dialog has closed, so the lines below
                              // see the finished tree.
                              d.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_NEW_FOLDER, BN_CLICKED), 0);
                              EXPECT_EQ(Shape(Tree(d)->topLevelItem(0)), c.shape);
                              // Section -1 is the last component: for A\X\Y the selected item must
                              // be Y, the deepest new folder.
                              EXPECT_EQ(SelectedText(d), c.recorded.section(QLatin1Char('\\'), -1));
                              Shot(d, QStringLiteral("folders_after_new_folder"));
                              d.SendMessage(WM_COMMAND, IDOK, 0);
                          }},
                         {IDD_CREATE_FOLDER, [&](CDialog& d) {
                              EXPECT_EQ(d.GetWidget()->windowTitle(), QStringLiteral("Create New Markers Folder"));
                              auto* edit = qobject_cast<QLineEdit*>(d.GetDlgItemWidget(IDC_FOLDER_NAME));
                              ASSERT_NE(edit, nullptr);
                              QTest::keyClicks(edit, c.typed);
                              Shot(d, QStringLiteral("folders_create"));
                              d.SendMessage(WM_COMMAND, IDOK, 0);
                          }}});
        EXPECT_EQ(result, IDOK);
        ASSERT_EQ(dialog.GetCreatedFolders().size(), 1u) << c.typed.toStdString();
        EXPECT_EQ(dialog.GetCreatedFolders()[0], CString(c.recorded));
        EXPECT_EQ(dialog.GetResultFolder(), CString(c.recorded));
    }
}

TEST_F(FolderDialogTest, AnEmptyOrCancelledNameCreatesNothing)
{
    // The first round confirms two blanks with OK; the second sends nothing, so the hook cancels
    // the name dialog.
    for (bool cancel : {false, true}) {
        FakeOwner owner;
        auto dialog = Browser(owner);
        Run(dialog, {{IDD_BROWSE_ANNOTATION_FOLDERS,
                      [](CDialog& d) {
                          d.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_NEW_FOLDER, BN_CLICKED), 0);
                          EXPECT_EQ(Tree(d)->topLevelItem(0)->childCount(), 0);
                          d.SendMessage(WM_COMMAND, IDOK, 0);
                      }},
                     {IDD_CREATE_FOLDER, [cancel](CDialog& d) {
                          if (!cancel) {
                              QTest::keyClicks(qobject_cast<QLineEdit*>(d.GetDlgItemWidget(IDC_FOLDER_NAME)),
                                               QStringLiteral("  "));
                              d.SendMessage(WM_COMMAND, IDOK, 0);
                          }
                      }}});
        // Blanks normalise to nothing and there is no selected folder path.
        EXPECT_TRUE(dialog.GetCreatedFolders().empty()) << cancel;
    }
}

TEST_F(FolderDialogTest, TheRootFolderNewFolderAndCancelForgetsIt)
{
    FakeOwner owner;
    auto dialog = Browser(owner);
    // The step receives a plain CDialog, which lacks GetCreatedFolders, hence this typed pointer
    // to the same object.
    CBrowseAnnotationFolders* seen = &dialog;
    EXPECT_EQ(Run(dialog, {{IDD_BROWSE_ANNOTATION_FOLDERS,
                            [&](CDialog& d) {
                                d.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_NEW_FOLDER, BN_CLICKED), 0);
                                EXPECT_EQ(seen->GetCreatedFolders().size(), 1u);
                                EXPECT_NE(ItemAt(d, {QStringLiteral("N")}), nullptr);
                            }},
                           {IDD_CREATE_FOLDER,
                            [](CDialog& d) {
                                QTest::keyClicks(qobject_cast<QLineEdit*>(d.GetDlgItemWidget(IDC_FOLDER_NAME)),
                                                 QStringLiteral("N"));
                                d.SendMessage(WM_COMMAND, IDOK, 0);
                            }}}),
              IDCANCEL);
    // No start folder was set and the run ended in a cancel, so the result is empty although N was
    // made.
    EXPECT_EQ(dialog.GetResultFolder(), CString());
}

} // namespace
