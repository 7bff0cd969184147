// Window numbers for component interfaces, dialog templates by language, and
// the check changes a list tells its parent.
#include <platform/win/ui/Controls.h>
#include <platform/win/ui/Dialog.h>
#include <platform/win/ui/WindowHandles.h>

#include <QTableWidget>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using namespace tavex::win;

// In this window layer a handle is the widget's address in another type, and HandleOf makes that
// conversion for the tests. They check that windows can be passed as small positive numbers or as
// variants and found again until the widget dies, that dialog templates are looked up by id and
// language, and that a list reports real check changes to its parent. The handle tests make their
// own widgets, whereas registered templates stay known after the test that added them.
HWND HandleOf(QWidget* widget)
{
    return reinterpret_cast<HWND>(widget);
}

TEST(WindowHandles, NumbersNameTheirWindowUntilItIsDestroyed)
{
    auto first = std::make_unique<QWidget>();
    auto second = std::make_unique<QWidget>();
    const LONG a = WindowHandleNumber(HandleOf(first.get()));
    const LONG b = WindowHandleNumber(HandleOf(second.get()));
    ASSERT_GT(a, 0);
    EXPECT_NE(a, b);
    // Asking again gives the same number; a window does not collect new ones.
    EXPECT_EQ(WindowHandleNumber(HandleOf(first.get())), a);
    EXPECT_EQ(WindowFromHandleNumber(a), HandleOf(first.get()));
    first.reset();
    // The number outlives the widget but names nothing any more, so a holder of an old number gets
    // null and not a dangling address.
    EXPECT_EQ(WindowFromHandleNumber(a), nullptr);
    EXPECT_EQ(WindowFromHandleNumber(b), HandleOf(second.get()));
    EXPECT_EQ(WindowHandleNumber(nullptr), 0);
    EXPECT_EQ(WindowFromHandleNumber(0), nullptr);
    EXPECT_EQ(WindowFromHandleNumber(-5), nullptr);
    // The low 32 bits of this value equal b. A lookup that cut the number to 32 bits would wrongly
    // find the second window.
    EXPECT_EQ(WindowFromHandleNumber(0x100000000LL + b), nullptr);
}

TEST(WindowHandles, VariantsOfBothWidthsNameTheWindowOtherTypesNone)
{
    QWidget window;
    const VARIANT wide = WindowVariant(HandleOf(&window), VT_I8);
    const VARIANT narrow = WindowVariant(HandleOf(&window), VT_I4);
    EXPECT_EQ(wide.vt, VT_I8);
    EXPECT_EQ(narrow.vt, VT_I4);
    EXPECT_EQ(WindowFromVariant(wide), HandleOf(&window));
    EXPECT_EQ(WindowFromVariant(narrow), HandleOf(&window));
    VARIANT other{};
    other.vt = VT_UI4;
    // The same number under an unsigned type: the variant's type decides, so even a correct value
    // is turned down.
    other.ulVal = static_cast<ULONG>(narrow.lVal);
    EXPECT_EQ(WindowFromVariant(other), nullptr);
    // A raw address is no number of the table.
    VARIANT raw{};
    raw.vt = VT_I8;
    raw.llVal = static_cast<LONGLONG>(reinterpret_cast<quintptr>(&window));
    EXPECT_EQ(WindowFromVariant(raw), nullptr);
}

const DialogTemplate kEnglish{7951, u"English", u"MS Shell Dlg", 8, WS_POPUP, 50, 20, {}};
const DialogTemplate kGerman{7951, u"Deutsch", u"MS Shell Dlg", 8, WS_POPUP, 50, 20, {}};

TEST(DialogTemplates, FoundByLanguageElseTheEnglishOne)
{
    // Must run before the registrations: it shows that an unknown id gives null, also when a
    // language is named.
    EXPECT_EQ(FindDialogTemplate(7951, 0x0407), nullptr);
    RegisterDialogTemplate(&kEnglish);
    RegisterDialogTemplate(&kGerman, 0x0407);
    EXPECT_EQ(FindDialogTemplate(7951), &kEnglish);
    EXPECT_EQ(FindDialogTemplate(7951, 0x0407), &kGerman);
    // Nothing is registered for 0x040C, so the template registered without a language answers.
    EXPECT_EQ(FindDialogTemplate(7951, 0x040C), &kEnglish);
    EXPECT_EQ(FindDialogTemplate(7952, 0x0407), nullptr);
}

class ChangeWatcher : public CWnd
{
public:
    // Just the header is read until the code shows that a list change has arrived; the other
    // fields are used after that.
    BOOL OnNotify(WPARAM, LPARAM lParam, LRESULT*) override
    {
        const auto* change = reinterpret_cast<const NMLISTVIEW*>(lParam);
        if (change->hdr.code == LVN_ITEMCHANGED)
            changes.push_back({change->iItem, change->uOldState, change->uNewState, change->lParam});
        return TRUE;
    }
    struct Change {
        int item;
        UINT oldState, newState;
        LPARAM data;
    };
    std::vector<Change> changes;
};

TEST(ListChecks, AChangedCheckTellsTheParentWithTheItemData)
{
    QWidget parent;
    ChangeWatcher watcher;
    watcher.Attach(&parent);
    CListCtrl list;
    ASSERT_TRUE(list.Create(WS_CHILD | LVS_REPORT, RECT{0, 0, 100, 100}, &parent, 77));
    list.SetExtendedStyle(LVS_EX_CHECKBOXES);
    list.InsertItem(0, CString(u"A"));
    EXPECT_TRUE(list.SetItemData(0, 65));
    EXPECT_EQ(list.GetItemData(0), 65u);
    // There is no item 3 in a list of one, and the call reports this instead of adding an item.
    EXPECT_FALSE(list.SetItemData(3, 1));
    list.SetCheck(0, TRUE);
    // Setting the check that is already set is no change, so three calls give two notices.
    list.SetCheck(0, TRUE);
    list.SetCheck(0, FALSE);
    ASSERT_EQ(watcher.changes.size(), 2u);
    // The check is kept as a state image index: 1 is unchecked, 2 is checked, shifted into the
    // state bits by the macro.
    EXPECT_EQ(watcher.changes[0].oldState, INDEXTOSTATEIMAGEMASK(1));
    EXPECT_EQ(watcher.changes[0].newState, INDEXTOSTATEIMAGEMASK(2));
    EXPECT_EQ(watcher.changes[0].data, 65);
    EXPECT_EQ(watcher.changes[1].newState, INDEXTOSTATEIMAGEMASK(1));
    // The watcher is released while the parent widget is still alive.
    watcher.Detach();
}

} // namespace
