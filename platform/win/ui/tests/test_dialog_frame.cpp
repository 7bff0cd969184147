// Dialogs offscreen: multi-line edits of a template (their lines, Enter and
// change notices) and the sizing frame (sizes heard, the minimum tracking
// size, the grip).
#include <platform/win/ui/Dialog.h>
#include <platform/win/ui/RichEditCtrl.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QSizeGrip>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

constexpr DWORD kChild = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
constexpr int kNote = 301;
constexpr int kPlainNote = 302;

// The two edits differ in ES_WANTRETURN, which the Enter test relies on, and in the scroll bar.
// The frame has no WS_THICKFRAME, so this template also serves as the one that cannot be sized.
const DialogTemplate kEditsTemplate{
    7911,
    u"Edits",
    u"MS Shell Dlg",
    8,
    WS_POPUP | WS_CAPTION | DS_MODALFRAME,
    160,
    100,
    {
        {kNote, u"EDIT", u"", kChild | ES_MULTILINE | ES_WANTRETURN | WS_VSCROLL, 7, 7, 140, 30},
        {kPlainNote, u"EDIT", u"", kChild | ES_MULTILINE, 7, 40, 140, 30},
        {IDOK, u"BUTTON", u"OK", kChild | BS_DEFPUSHBUTTON, 7, 78, 50, 14},
        {IDCANCEL, u"BUTTON", u"Cancel", kChild, 60, 78, 50, 14},
    },
};

const DialogTemplate kSizableTemplate{
    7912,
    u"Sizable",
    u"MS Shell Dlg",
    8,
    WS_POPUP | WS_CAPTION | WS_THICKFRAME,
    120,
    60,
    {
        {IDOK, u"BUTTON", u"OK", kChild | BS_DEFPUSHBUTTON, 63, 40, 50, 14},
    },
};

// Records what the window procedure hears.
class Recorder : public CDialog
{
public:
    explicit Recorder(UINT id) : CDialog(id) {}
    // The minimum is filled in before the base class gets the message, so the dialog works with
    // the changed record. A default QSize is invalid, so a test that sets no minimum leaves the
    // record alone.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_SIZE)
            sizes.emplace_back(LOWORD(static_cast<DWORD>(lParam)), HIWORD(static_cast<DWORD>(lParam)));
        if (message == WM_GETMINMAXINFO && minimum.isValid())
            reinterpret_cast<MINMAXINFO*>(lParam)->ptMinTrackSize = POINT{minimum.width(), minimum.height()};
        return CDialog::WindowProc(message, wParam, lParam);
    }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        if (HIWORD(wParam) == EN_CHANGE)
            changes.push_back(LOWORD(wParam));
        return CDialog::OnCommand(wParam, lParam);
    }

    std::vector<QSize> sizes;
    std::vector<int> changes;
    QSize minimum;
};

// DoModal blocks until the dialog ends, so the steps run from the hook while it is shown. Steps
// that leave it open are followed by IDCANCEL, so the loop ends; steps that close it decide the
// result themselves.
INT_PTR RunDialog(CDialog& dialog, const std::function<void(CDialog&)>& steps)
{
    CDialog::SetModalHook([&](CDialog* shown) {
        // Key events and focus need an active window, which offscreen nobody else provides.
        QApplication::setActiveWindow(shown->GetWidget());
        steps(*shown);
        // The steps may already have closed the dialog, so both the widget and its visibility are
        // checked.
        if (shown->GetWidget() && shown->GetWidget()->isVisible())
            shown->EndDialog(IDCANCEL);
    });
    const INT_PTR result = dialog.DoModal();
    // The hook refers to this call's arguments and must not outlive it.
    CDialog::SetModalHook(nullptr);
    return result;
}

// Null when the control is missing or is not a multi-line edit.
QPlainTextEdit* Lines(CDialog& d, int id)
{
    return qobject_cast<QPlainTextEdit*>(d.GetDlgItemWidget(id));
}

class DialogFrameTest : public ::testing::Test
{
protected:
    // Runs once before the first test of the suite. The templates are registered by address, which
    // stays valid because they are constants at namespace scope.
    static void SetUpTestSuite()
    {
        RegisterDialogTemplate(&kEditsTemplate);
        RegisterDialogTemplate(&kSizableTemplate);
    }
};

TEST_F(DialogFrameTest, AMultiLineEditKeepsItsLinesInBothDirections)
{
    struct Case {
        const char16_t* stored;
        // A trailing line break opens one more, empty line: "one", an empty line, "three" and an
        // empty line make 4.
        int lines;
    } cases[] = {{u"one", 1}, {u"one\r\ntwo", 2}, {u"one\r\n\r\nthree\r\n", 4}};
    for (const Case& c : cases) {
        Recorder dialog(kEditsTemplate.id);
        RunDialog(dialog, [&](CDialog& d) {
            d.SetDlgItemText(kNote, CString(c.stored));
            EXPECT_EQ(Lines(d, kNote)->blockCount(), c.lines) << QString::fromUtf16(c.stored).toStdString();
            // The editor holds lines as blocks, yet the text must come back with the same \r\n
            // pairs that went in.
            EXPECT_EQ(d.GetDlgItemText(kNote), CString(c.stored));
        });
        // Text set by the program is no user's change.
        EXPECT_TRUE(dialog.changes.empty());
    }
}

TEST_F(DialogFrameTest, EnterMakesANewLineOnlyWhereTheEditWantsIt)
{
    Recorder dialog(kEditsTemplate.id);
    CString note;
    EXPECT_EQ(RunDialog(dialog,
                        [&](CDialog& d) {
                            QPlainTextEdit* edit = Lines(d, kNote);
                            edit->setFocus();
                            QTest::keyClicks(edit, QStringLiteral("ab"));
                            QTest::keyClick(edit, Qt::Key_Return);
                            QTest::keyClicks(edit, QStringLiteral("c"));
                            // The text is read while the dialog is still up, since the Enter below
                            // closes it.
                            note = d.GetDlgItemText(kNote);
                            ASSERT_TRUE(d.GetWidget()->isVisible());
                            // The other edit hands Enter to the dialog: OK.
                            Lines(d, kPlainNote)->setFocus();
                            // Without ES_WANTRETURN the key goes to the default button, which
                            // gives the IDOK expected from DoModal.
                            QTest::keyClick(Lines(d, kPlainNote), Qt::Key_Return);
                        }),
              IDOK);
    EXPECT_EQ(note, CString(u"ab\r\nc"));
    EXPECT_FALSE(dialog.changes.empty());
    // The first notice must come from the edit typed into first.
    EXPECT_EQ(dialog.changes.front(), kNote);
}

TEST_F(DialogFrameTest, ASizingFrameHearsItsSizesAndHoldsItsMinimum)
{
    Recorder dialog(kSizableTemplate.id);
    dialog.minimum = QSize(300, 200);
    RunDialog(dialog, [&](CDialog& d) {
        QWidget* window = d.GetWidget();
        // The tracking size covers the whole window, while Qt's minimum covers the inside only. So
        // 300 loses the left and right frame, and 200 loses the caption and the top and bottom
        // frame.
        const QSize least(300 - 2 * GetSystemMetrics(SM_CXFRAME),
                          200 - GetSystemMetrics(SM_CYCAPTION) - 2 * GetSystemMetrics(SM_CYFRAME));
        EXPECT_EQ(window->minimumSize(), least);
        // Drops the sizes heard while the dialog was being shown, so that the checks see just the
        // resizes below.
        dialog.sizes.clear();
        window->resize(500, 400);
        QApplication::processEvents();
        ASSERT_FALSE(dialog.sizes.empty());
        EXPECT_EQ(dialog.sizes.back(), QSize(500, 400));
        window->resize(10, 10);
        QApplication::processEvents();
        // A request for 10 by 10 stops at the minimum, and WM_SIZE reports the size reached, not
        // the one asked for.
        EXPECT_EQ(window->size(), least);
        EXPECT_EQ(dialog.sizes.back(), least);
    });
}

TEST_F(DialogFrameTest, OnlyAFrameThatSizesCanBeSizedAndTheGripIsOnRequest)
{
    Recorder fixed(kEditsTemplate.id);
    RunDialog(fixed, [](CDialog& d) {
        const QSize before = d.GetWidget()->size();
        // The dialog holds its size against a resize from the program too, not just against the
        // user's mouse.
        d.GetWidget()->resize(before + QSize(50, 50));
        EXPECT_EQ(d.GetWidget()->size(), before);
        EXPECT_FALSE(static_cast<CDialog&>(d).IsSizable());
    });
    // A fixed frame hears no WM_SIZE at all, not even for its first showing.
    EXPECT_TRUE(fixed.sizes.empty());

    Recorder sizable(kSizableTemplate.id);
    RunDialog(sizable, [](CDialog& d) {
        EXPECT_TRUE(d.IsSizable());
        // WS_THICKFRAME alone brings no grip; it appears after ShowSizeGrip.
        EXPECT_EQ(d.GetWidget()->findChild<QSizeGrip*>(), nullptr);
        d.ShowSizeGrip(TRUE);
        // Resizing after the grip is made checks that it follows the corner.
        d.GetWidget()->resize(400, 300);
        QApplication::processEvents();
        auto* grip = d.GetWidget()->findChild<QSizeGrip*>();
        ASSERT_NE(grip, nullptr);
        EXPECT_TRUE(grip->isVisible());
        // In the bottom-right corner.
        EXPECT_EQ(grip->geometry().bottomRight(), d.GetWidget()->rect().bottomRight());
    });
}

} // namespace
