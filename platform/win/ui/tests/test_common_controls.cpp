// Common controls of the window layer: tab control, combo box, track bar,
// up-down control, parent colouring, TransparentBlt, the colour chooser.
#include <platform/win/ui/ColorDialog.h>
#include <platform/win/ui/ComboBox.h>
#include <platform/win/ui/CtlColor.h>
#include <platform/win/ui/GdiBlt.h>
#include <platform/win/ui/SliderCtrl.h>
#include <platform/win/ui/TabCtrl.h>
#include <platform/win/ui/UxTheme.h>
#include <platform/win/ui/View.h>

#include <QColorDialog>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace {

// A parent that records what its children tell it and may answer.
class RecordingParent : public CWnd
{
public:
    RecordingParent()
    {
        m_widget = new QWidget;
        m_widget->resize(300, 200);
        Attach(m_widget);
    }
    // Detaching comes first, so the base destructor has no widget left to deal with. Deleting the
    // widget also deletes the child widgets still under it, so controls in a test are declared
    // after their parent and their objects go first.
    ~RecordingParent() override
    {
        Detach();
        delete m_widget;
    }
    // Notices and commands are recorded and, unless a refusal applies, still passed to the base
    // class. Scroll messages stop here with 0, so the base handling does not see them.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_NOTIFY) {
            auto* header = reinterpret_cast<NMHDR*>(lParam);
            notices.push_back(header->code);
            // A nonzero answer refuses the change. The default of 0 lets it through, and the test
            // sets the member to TRUE to refuse.
            if (header->code == TCN_SELCHANGING)
                return refuseSelChanging;
            if (header->code == UDN_DELTAPOS)
                return refuseDelta;
        }
        if (message == WM_COMMAND)
            commands.push_back(HIWORD(wParam));
        if (message == WM_HSCROLL || message == WM_VSCROLL) {
            scrolls.push_back({message, LOWORD(wParam), static_cast<int>(HIWORD(wParam))});
            return 0;
        }
        // The range runs from edit to static controls and takes in the list box, button, dialog
        // and scroll bar messages between them. With no brush set, the base class answers instead.
        // The text colour travels back through the device context in wParam, the background as the
        // returned brush.
        if (message >= WM_CTLCOLOREDIT && message <= WM_CTLCOLORSTATIC && answerBrush) {
            auto* dc = reinterpret_cast<CtlColorDC*>(wParam);
            dc->SetTextColor(RGB(200, 0, 0));
            return reinterpret_cast<LRESULT>(answerBrush);
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
    struct Scroll {
        UINT message;
        WORD code;
        int pos;
    };
    // Kept apart from the pointer of the same name in CWnd, which is private there; this one owns
    // the widget.
    QWidget* m_widget;
    std::vector<UINT> notices;
    std::vector<WORD> commands;
    std::vector<Scroll> scrolls;
    LRESULT refuseSelChanging = 0;
    LRESULT refuseDelta = 0;
    HBRUSH answerBrush = nullptr;
};

class CountingTabs : public CTabCtrl
{
public:
    // Adds styles the caller did not pass to Create: vertical tabs, and owner drawing, which sends
    // the painting of each tab to DrawItem.
    BOOL PreCreateWindow(CREATESTRUCT& cs) override
    {
        cs.style |= TCS_VERTICAL | TCS_OWNERDRAWFIXED;
        return TRUE;
    }
    void DrawItem(DRAWITEMSTRUCT* item) override
    {
        // The record is copied field by field, so the test can look at it after painting has
        // ended.
        drawn.push_back({item->itemID, item->itemState, CRect(item->rcItem)});
    }
    struct Drawn {
        UINT id;
        UINT state;
        CRect rect;
    };
    std::vector<Drawn> drawn;
};

TEST(CTabCtrl, AClickAsksTheParentThenTellsItAndSetCurSelTellsNobody)
{
    RecordingParent parent;
    CountingTabs tabs;
    ASSERT_TRUE(tabs.Create(WS_CHILD | WS_VISIBLE, RECT{0, 0, 200, 200}, &parent, 42));
    EXPECT_TRUE(tabs.GetStyle() & TCS_VERTICAL);
    tabs.InsertItem(0, u"One");
    tabs.InsertItem(1, u"Two");
    tabs.InsertItem(2, u"Three");
    // The first tab inserted becomes the current one without a call to SetCurSel.
    EXPECT_EQ(tabs.GetCurSel(), 0);
    // Vertical tabs run down the strip: cx is a tab's height there.
    tabs.SetItemSize(SIZE{50, 30});
    CRect second;
    ASSERT_TRUE(tabs.GetItemRect(1, &second));
    // With a size of 50 by 30 and a margin of 2, tab 1 starts at 2 + 1 * 50 = 52 and ends at 102,
    // while across the strip it runs from 2 to 2 + 30 = 32.
    EXPECT_EQ(second, CRect(2, 52, 32, 102));
    EXPECT_FALSE(tabs.GetItemRect(3, &second));

    // The return value is the tab that was current before, here 0.
    EXPECT_EQ(tabs.SetCurSel(2), 0);
    EXPECT_TRUE(parent.notices.empty());

    // The y of 60 falls in tab 1, which spans 52 to 102. The parent is asked before the selection
    // moves and told afterwards, so the order of the two notices matters.
    QTest::mouseClick(tabs.GetWidget(), Qt::LeftButton, {}, QPoint(10, 60));
    EXPECT_EQ(tabs.GetCurSel(), 1);
    EXPECT_EQ(parent.notices, (std::vector<UINT>{TCN_SELCHANGING, TCN_SELCHANGE}));

    parent.notices.clear();
    parent.refuseSelChanging = TRUE;
    // The y of 10 falls in tab 0. The refusal keeps tab 1 current and suppresses the second
    // notice.
    QTest::mouseClick(tabs.GetWidget(), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(tabs.GetCurSel(), 1);
    EXPECT_EQ(parent.notices, std::vector<UINT>{TCN_SELCHANGING});

    tabs.drawn.clear();
    // Grabbing renders the widget at once, so the drawing calls are recorded before the next line
    // runs. Earlier ones were cleared to leave one call for each of the three tabs.
    tabs.GetWidget()->grab();
    ASSERT_EQ(tabs.drawn.size(), 3u);
    EXPECT_EQ(tabs.drawn[1].state, ODS_SELECTED);
    EXPECT_EQ(tabs.drawn[0].state, 0u);
    EXPECT_EQ(tabs.drawn[2].rect, CRect(2, 102, 32, 152));
}

TEST(CComboBox, SortedStringsKeepTheirDataAndTellTheParent)
{
    RecordingParent parent;
    CComboBox combo;
    ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_SORT, RECT{0, 0, 120, 24}, &parent, 7));
    EXPECT_FALSE(combo.GetComboWidget()->isEditable());
    EXPECT_EQ(combo.AddString(u"pear"), 0);
    // The returned index is the sorted place: "apple" goes before "pear", and "Fig" lands between
    // them at 1 because case is ignored. By plain character codes the capital F would have come
    // first, at 0.
    EXPECT_EQ(combo.AddString(u"apple"), 0);
    EXPECT_EQ(combo.AddString(u"Fig"), 1);
    combo.SetItemData(2, 0xBEEF);
    EXPECT_EQ(combo.GetItemData(2), 0xBEEFu);
    CString text;
    combo.GetLBText(2, text);
    EXPECT_EQ(text, CString(u"pear"));
    // An exact search ignores case but needs the whole string, so "FIG" matches and "fi" does not.
    // A start of -1 searches from the top.
    EXPECT_EQ(combo.FindStringExact(-1, u"FIG"), 1);
    EXPECT_EQ(combo.FindStringExact(-1, u"fi"), CB_ERR);
    EXPECT_EQ(combo.GetCurSel(), CB_ERR);
    // An index past the end is answered with CB_ERR, not held to the last item.
    EXPECT_EQ(combo.SetCurSel(9), CB_ERR);
    // Here a prefix is enough: "pe" selects "pear" at 2. The parent hears nothing, as the
    // selection came from the program.
    EXPECT_EQ(combo.SelectString(-1, u"pe"), 2);
    EXPECT_TRUE(parent.commands.empty());
    // QComboBox emits this signal for a choice by the user, so emitting it by hand stands in for a
    // click in the list.
    combo.GetComboWidget()->activated(0);
    EXPECT_EQ(parent.commands, std::vector<WORD>{CBN_SELCHANGE});
    // The return value is the number of strings left, 3 - 1 = 2, not the index of the deleted one.
    EXPECT_EQ(combo.DeleteString(0), 2);
    EXPECT_EQ(combo.DeleteString(5), CB_ERR);
    // The same count must come back when the widget is asked by message instead of through the
    // object.
    EXPECT_EQ(::SendMessage(combo.GetWidget(), CB_GETCOUNT), 2);
    combo.ResetContent();
    EXPECT_EQ(combo.GetCount(), 0);
}

TEST(CComboBox, TheDropDownStylesHaveAnEditThatReportsTyping)
{
    for (DWORD style : {CBS_SIMPLE, CBS_DROPDOWN}) {
        RecordingParent parent;
        CComboBox combo;
        ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | style, RECT{0, 0, 120, 24}, &parent, 7));
        ASSERT_TRUE(combo.GetComboWidget()->isEditable());
        QTest::keyClicks(combo.GetComboWidget()->lineEdit(), QStringLiteral("ab"));
        // Each of the two characters typed gives its own notice.
        EXPECT_EQ(parent.commands, (std::vector<WORD>{CBN_EDITCHANGE, CBN_EDITCHANGE}));
        EXPECT_EQ(combo.GetWindowText(), CString(u"ab"));
    }
}

TEST(CSliderCtrl, AUserMoveReachesTheParentButSetPosDoesNot)
{
    RecordingParent parent;
    CSliderCtrl slider;
    ASSERT_TRUE(slider.Create(WS_CHILD | WS_VISIBLE | TBS_VERT, RECT{0, 0, 30, 150}, &parent, 9));
    slider.SetRange(0, 16);
    slider.SetPos(4);
    EXPECT_EQ(slider.GetPos(), 4);
    // A position outside 0 to 16 is held to the nearer end, so 40 becomes 16. The key press below
    // starts from there.
    slider.SetPos(40);
    EXPECT_EQ(slider.GetPos(), 16);
    EXPECT_TRUE(parent.scrolls.empty());
    slider.GetWidget()->setFocus();
    QTest::keyClick(slider.GetWidget(), Qt::Key_Up);
    // One press and release of the key gives a single message, and by then the slider already
    // holds the position that the message carries.
    ASSERT_EQ(parent.scrolls.size(), 1u);
    EXPECT_EQ(parent.scrolls[0].message, WM_VSCROLL);
    EXPECT_EQ(parent.scrolls[0].pos, slider.GetPos());
    // The vertical track bar's minimum is at the top: Up moves toward it.
    EXPECT_EQ(slider.GetPos(), 15);
}

class ReflectingSlider : public CSliderCtrl
{
public:
    // Returning TRUE marks the message as handled by the control itself.
    BOOL OnChildNotify(UINT message, WPARAM, LPARAM, LRESULT*) override
    {
        if (message == WM_HSCROLL)
            ++reflected;
        return TRUE;
    }
    int reflected = 0;
};

TEST(CSliderCtrl, AParentWithoutAHandlerReflectsTheMoveToTheControl)
{
    // A plain widget parent, then a window parent that does not take WM_HSCROLL.
    QWidget plain;
    ReflectingSlider a;
    a.SubclassWindow(new QSlider(Qt::Horizontal, &plain));
    a.SetRange(0, 10);
    // Triggering the action moves the slider as a user would. The range set above leaves room for
    // a step up, without which the value could not change.
    a.GetSlider()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(a.reflected, 1);

    // Both parents must end in the same reflection: the plain widget has no CWnd to send to, and
    // this window has one whose base handling passes the message back.
    CWnd window;
    auto* host = new QWidget;
    window.Attach(host);
    ReflectingSlider b;
    b.SubclassWindow(new QSlider(Qt::Horizontal, host));
    b.SetRange(0, 10);
    b.GetSlider()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(b.reflected, 1);
    window.Detach();
    // The slider goes with its host while its object still exists. CWnd holds the widget in a
    // QPointer, which becomes null by itself.
    delete host;
}

TEST(CSpinButtonCtrl, TheParentMayRefuseAStepAndTheBuddyShowsThePosition)
{
    RecordingParent parent;
    CEdit buddy;
    buddy.SubclassWindow(new QLineEdit(parent.m_widget));
    CSpinButtonCtrl spin;
    ASSERT_TRUE(spin.Create(WS_CHILD | WS_VISIBLE | UDS_SETBUDDYINT, RECT{100, 0, 116, 24}, &parent, 11));
    spin.SetBuddy(&buddy);
    spin.SetRange32(0, 3);
    // Setting the position writes it into the buddy as text but sends no scroll message; the
    // single entry checked after the click proves that.
    spin.SetPos32(2);
    EXPECT_EQ(buddy.GetWindowText(), CString(u"2"));
    // The control is 16 by 24, so a y of 3 hits the upper half and steps from 2 to 3.
    QTest::mouseClick(spin.GetWidget(), Qt::LeftButton, {}, QPoint(8, 3));
    EXPECT_EQ(spin.GetPos32(), 3);
    EXPECT_EQ(buddy.GetWindowText(), CString(u"3"));
    ASSERT_EQ(parent.scrolls.size(), 1u);
    EXPECT_EQ(parent.scrolls[0].code, SB_THUMBPOSITION);
    // At the end of the range nothing moves and nothing is told.
    spin.Step(1);
    EXPECT_EQ(parent.scrolls.size(), 1u);
    parent.refuseDelta = TRUE;
    // A y of 20 hits the lower half, which would step down to 2. The parent's nonzero answer to
    // UDN_DELTAPOS keeps the position at 3.
    QTest::mouseClick(spin.GetWidget(), Qt::LeftButton, {}, QPoint(8, 20));
    EXPECT_EQ(spin.GetPos32(), 3);
}

TEST(CtlColor, AHollowBrushLeavesTheBackgroundUnpaintedAndASolidOneFillsIt)
{
    RecordingParent parent;
    parent.m_widget->setAutoFillBackground(true);
    QPalette back = parent.m_widget->palette();
    back.setColor(QPalette::Window, QColor(0, 0, 255));
    parent.m_widget->setPalette(back);
    CWnd label;
    auto* widget = new QLabel(QStringLiteral("text"), parent.m_widget);
    widget->setGeometry(0, 0, 60, 20);
    label.SubclassWindow(widget);

    // Without an answer: the system's colours.
    CtlColorAnswer plain = QueryCtlColor(&label, CTLCOLOR_STATIC);
    EXPECT_FALSE(plain.hollow);
    COLORREF fill = 0;
    // The parent has no brush set yet, so the base handling supplies this one.
    ASSERT_TRUE(BrushColor(plain.brush, &fill));
    EXPECT_EQ(fill, GetSysColor(COLOR_BTNFACE));

    parent.answerBrush = GetStockBrush(NULL_BRUSH);
    // The text colour is set by the parent's handler even though its brush paints nothing; the two
    // parts of the answer are independent.
    CtlColorAnswer hollow = ApplyCtlColor(&label, CTLCOLOR_STATIC);
    EXPECT_TRUE(hollow.hollow);
    EXPECT_EQ(hollow.text, RGB(200, 0, 0));
    parent.m_widget->show();
    QImage shot = parent.m_widget->grab().toImage();
    // The point lies near the bottom right corner of the 60 by 20 label, away from the text, so it
    // shows the background alone: here the parent's blue coming through.
    EXPECT_EQ(shot.pixelColor(58, 18), QColor(0, 0, 255));

    CBrush green(RGB(0, 255, 0));
    parent.answerBrush = green;
    // The label has to ask again after the brush changes for the new answer to take effect.
    ApplyCtlColor(&label, CTLCOLOR_STATIC);
    shot = parent.m_widget->grab().toImage();
    EXPECT_EQ(shot.pixelColor(58, 18), QColor(0, 255, 0));
}

TEST(TransparentBlt, LeavesTheKeyColourOutAndStretches)
{
    // Each source pixel covers a 2 by 2 block of the target. Columns 0 and 1 come from the key
    // colour and keep the old fill; columns 2 and 3 take the other pixel.
    QImage source(2, 1, QImage::Format_RGB32);
    source.setPixel(0, 0, qRgb(255, 0, 255));
    source.setPixel(1, 0, qRgb(10, 20, 30));
    QImage target(4, 2, QImage::Format_RGB32);
    target.fill(qRgb(1, 2, 3));
    {
        // The painter ends with this block, before the target's pixels are read.
        QPainter painter(&target);
        ASSERT_TRUE(TransparentBlt(&painter, 0, 0, 4, 2, source, 0, 0, 2, 1, RGB(255, 0, 255)));
        // An empty target rectangle is reported as a failure.
        EXPECT_FALSE(TransparentBlt(&painter, 0, 0, 0, 2, source, 0, 0, 2, 1, 0));
    }
    EXPECT_EQ(target.pixel(0, 0), qRgb(1, 2, 3));
    EXPECT_EQ(target.pixel(1, 1), qRgb(1, 2, 3));
    EXPECT_EQ(target.pixel(2, 0), qRgb(10, 20, 30));
    EXPECT_EQ(target.pixel(3, 1), qRgb(10, 20, 30));
}

TEST(DisplayDepth, TestsCanLowerTheDisplayToEightBits)
{
    EXPECT_EQ(GetDeviceCaps(nullptr, BITSPIXEL), 32);
    tavex::win::SetDisplayBitsPerPixelForTests(8);
    EXPECT_EQ(GetDeviceCaps(nullptr, BITSPIXEL), 8);
    // The override is shared by the whole process, so 0 puts the real depth back for the tests
    // that follow.
    tavex::win::SetDisplayBitsPerPixelForTests(0);
    EXPECT_EQ(GetDeviceCaps(nullptr, BITSPIXEL), 32);
    QWidget w;
    EXPECT_EQ(SetWindowTheme(reinterpret_cast<HWND>(&w), u"", u""), S_OK);
}

TEST(CColorDialog, TheCustomColoursComeBackAsTheUserLeftThem)
{
    COLORREF custom[16];
    for (int i = 0; i < 16; ++i)
        custom[i] = RGB(i, i, i);
    // The hook plays the user while the dialog is up. Qt keeps custom colours for the whole
    // process, so index 5 shows that the caller's array was copied in before the dialog opened.
    tavex::win::SetColorDialogHookForTests([](QColorDialog* dialog) {
        EXPECT_EQ(QColorDialog::customColor(5), QColor(5, 5, 5));
        QColorDialog::setCustomColor(3, QColor(1, 2, 3));
        dialog->setCurrentColor(QColor(10, 20, 30));
        dialog->accept();
    });
    CColorDialog dialog(RGB(200, 0, 0), CC_FULLOPEN);
    // The array has 16 entries and must live until DoModal returns, as the colours are written
    // back into it.
    dialog.m_cc.lpCustColors = custom;
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.GetColor(), RGB(10, 20, 30));
    // Entry 3 carries the user's change, and entry 15 shows that untouched ones come back
    // unaltered.
    EXPECT_EQ(custom[3], RGB(1, 2, 3));
    EXPECT_EQ(custom[15], RGB(15, 15, 15));

    tavex::win::SetColorDialogHookForTests([](QColorDialog* d) { d->reject(); });
    CColorDialog cancelled(RGB(200, 0, 0));
    EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
    // Rejecting the dialog leaves the colour given to the constructor.
    EXPECT_EQ(cancelled.GetColor(), RGB(200, 0, 0));
    tavex::win::SetColorDialogHookForTests(nullptr);
}

} // namespace
