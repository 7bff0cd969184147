// Property sheets: the wizard's buttons and pages, the tabbed sheet's Apply
// and the page that refuses to be left.
#include <platform/win/ui/PropertySheet.h>

#include <QDialog>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Walks wizards and tabbed sheets through their buttons, tabs and keys, and reads the outcome from
// the active index, the buttons and the dialog's result. Page is scripted: its fields fix what it
// answers when it is activated, left or moved on from, and count how often it was activated and
// applied. Templates must be registered before a sheet is created, since a page knows its dialog
// only by id.
const DialogTemplate kPageA{61001,
                            u"First",
                            u"MS Shell Dlg",
                            8,
                            WS_CHILD,
                            120,
                            60,
                            {{100, u"EDIT", u"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 5, 5, 80, 12}}};
const DialogTemplate kPageB{61002, u"Second", u"MS Shell Dlg", 8, WS_CHILD, 120, 60, {}};
const DialogTemplate kPageC{61003, u"Third", u"MS Shell Dlg", 8, WS_CHILD, 120, 60, {}};

class Page : public CPropertyPage
{
public:
    explicit Page(UINT id) : CPropertyPage(id) {}
    BOOL OnSetActive() override
    {
        ++activations;
        // The buttons belong to the page, so each activation in a wizard sets them anew; otherwise
        // the previous page's set would remain.
        if (GetSheet()->IsWizard())
            GetSheet()->SetWizardButtons(buttons);
        return TRUE;
    }
    BOOL OnKillActive() override { return mayLeave; }
    LRESULT OnWizardNext() override { return next; }
    BOOL OnApply() override
    {
        ++applied;
        return CPropertyPage::OnApply();
    }
    DWORD buttons = PSWIZB_BACK | PSWIZB_NEXT;
    BOOL mayLeave = TRUE;
    // OnWizardNext's answer: 0 goes to the following page, -1 stays, and another value is the
    // template id of the page to go to.
    LRESULT next = 0;
    int activations = 0;
    int applied = 0;
};

struct Templates {
    Templates()
    {
        RegisterDialogTemplate(&kPageA);
        RegisterDialogTemplate(&kPageB);
        RegisterDialogTemplate(&kPageC);
    }
};

TEST(CPropertySheet, AWizardWalksItsPagesAndFinishes)
{
    Templates templates;
    Page a(61001), b(61002), c(61003);
    a.buttons = PSWIZB_NEXT;
    c.buttons = PSWIZB_BACK | PSWIZB_FINISH;
    CPropertySheet sheet(u"Wizard");
    sheet.SetWizardMode();
    // Or'ed in, so the flags already set are kept; the Help button checked below depends on it.
    sheet.m_psh.dwFlags |= PSH_HASHELP;
    sheet.AddPage(&a);
    sheet.AddPage(&b);
    sheet.AddPage(&c);
    ASSERT_TRUE(sheet.Create());
    for (int id : {ID_WIZBACK, ID_WIZNEXT, ID_WIZFINISH, IDCANCEL, IDHELP})
        EXPECT_NE(sheet.GetButton(id), nullptr) << id;
    EXPECT_EQ(sheet.GetButton(IDOK), nullptr);
    EXPECT_EQ(sheet.GetButton(ID_APPLY_NOW), nullptr);
    EXPECT_EQ(sheet.GetTabBar(), nullptr);
    EXPECT_EQ(sheet.GetActiveIndex(), 0);
    // Page a offers only Next: Back stays in place but disabled, while Finish is hidden until a
    // page asks for it, and then takes the place of Next.
    EXPECT_FALSE(sheet.GetButton(ID_WIZBACK)->isEnabled());
    EXPECT_TRUE(sheet.GetButton(ID_WIZFINISH)->isHidden());

    // A page may skip ahead by template id.
    a.next = 61003;
    // 61003 is the third page, so the index goes from 0 to 2 and b is passed over.
    sheet.PressButton(ID_WIZNEXT);
    EXPECT_EQ(sheet.GetActiveIndex(), 2);
    EXPECT_FALSE(sheet.GetButton(ID_WIZFINISH)->isHidden());
    EXPECT_TRUE(sheet.GetButton(ID_WIZNEXT)->isHidden());
    // Back follows the order of the pages, not the path taken: from 2 it lands on 1, though the
    // wizard came from 0.
    sheet.PressButton(ID_WIZBACK);
    EXPECT_EQ(sheet.GetActiveIndex(), 1);
    b.next = -1;
    sheet.PressButton(ID_WIZNEXT);
    EXPECT_EQ(sheet.GetActiveIndex(), 1);
    b.next = 0;
    sheet.PressButton(ID_WIZNEXT);
    EXPECT_EQ(sheet.GetActiveIndex(), 2);
    c.mayLeave = FALSE;
    // Finish also asks the active page whether it may be left; a refusal keeps the dialog's result
    // at 0.
    sheet.PressButton(ID_WIZFINISH);
    EXPECT_EQ(static_cast<QDialog*>(sheet.GetWidget())->result(), 0);
    c.mayLeave = TRUE;
    sheet.PressButton(ID_WIZFINISH);
    // A finished wizard reports ID_WIZFINISH rather than IDOK, and callers have to compare with
    // that.
    EXPECT_EQ(static_cast<QDialog*>(sheet.GetWidget())->result(), ID_WIZFINISH);
}

TEST(CPropertySheet, AWizard97HasItsHeaderAndAPlainWizardNone)
{
    Templates templates;
    for (bool header : {false, true}) {
        Page a(61001);
        a.m_strHeaderTitle = CString(u"Name the project");
        CPropertySheet sheet(u"Wizard");
        // The page has a header title in both rounds, so the flags alone decide whether the header
        // exists.
        sheet.m_psh.dwFlags = PSH_WIZARD | (header ? PSH_WIZARD97 | PSH_HEADER : 0);
        sheet.AddPage(&a);
        ASSERT_TRUE(sheet.Create());
        EXPECT_EQ(sheet.GetWidget()->findChild<QWidget*>(QStringLiteral("WizardHeader")) != nullptr, header);
    }
}

TEST(CPropertySheet, ApplyWaitsForAChangeAndARefusedPageKeepsItsTab)
{
    Templates templates;
    Page a(61001), b(61002);
    CPropertySheet sheet(u"Properties");
    sheet.AddPage(&a);
    sheet.AddPage(&b);
    ASSERT_TRUE(sheet.Create());
    ASSERT_NE(sheet.GetTabBar(), nullptr);
    EXPECT_EQ(sheet.GetTabBar()->count(), 2);
    EXPECT_EQ(sheet.GetTabBar()->tabText(1), QStringLiteral("Second"));
    QPushButton* apply = sheet.GetButton(ID_APPLY_NOW);
    ASSERT_NE(apply, nullptr);
    // The decimal value of ID_APPLY_NOW, 0x3021, as the button's object name.
    EXPECT_EQ(apply->objectName(), QStringLiteral("12321"));
    EXPECT_FALSE(apply->isEnabled());
    a.SetModified();
    EXPECT_TRUE(apply->isEnabled());
    // Applying clears the page's change, so the button goes back to disabled until the next
    // SetModified.
    apply->click();
    EXPECT_EQ(a.applied, 1);
    EXPECT_FALSE(apply->isEnabled());

    // The clicks below need a laid-out tab bar, and isVisible is true only under a shown parent.
    sheet.GetWidget()->show();
    a.mayLeave = FALSE;
    QTabBar* tabs = sheet.GetTabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    EXPECT_EQ(sheet.GetActiveIndex(), 0);
    // A click moves a QTabBar's current tab by itself, so the sheet has to put it back when the
    // page refuses; otherwise tab and page would disagree.
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_EQ(b.activations, 0);
    a.mayLeave = TRUE;
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    EXPECT_EQ(sheet.GetActiveIndex(), 1);
    EXPECT_EQ(b.activations, 1);
    EXPECT_TRUE(b.GetWidget()->isVisible());
    EXPECT_FALSE(a.GetWidget()->isVisible());

    // Pages outlive their sheet, as the sheet's destructor takes their windows.
    Page c(61003);
    CPropertySheet plain(u"No apply");
    plain.m_psh.dwFlags |= PSH_NOAPPLYNOW;
    plain.AddPage(&c);
    ASSERT_TRUE(plain.Create());
    EXPECT_EQ(plain.GetButton(ID_APPLY_NOW), nullptr);
    EXPECT_NE(plain.GetButton(IDOK), nullptr);
}

TEST(CPropertySheet, EnterInAPageFieldPressesOK)
{
    Templates templates;
    Page a(61001);
    CPropertySheet sheet(u"Properties");
    sheet.AddPage(&a);
    ASSERT_TRUE(sheet.Create());
    sheet.GetWidget()->show();
    // The change makes the key's effect countable: Return in the field presses the default OK, and
    // applied goes from 0 to 1.
    a.SetModified();
    auto* edit = a.GetWidget()->findChild<QWidget*>(QStringLiteral("100"));
    ASSERT_NE(edit, nullptr);
    EXPECT_TRUE(sheet.GetButton(IDOK)->isDefault());
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(a.applied, 1) << "OK applies the changed page";
}

} // namespace
