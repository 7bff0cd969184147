/*
 * Runs property sheets and wizards as a QDialog that shows one page at a time. AddPage collects
 * the pages, Build makes the dialog, its buttons and the page widgets, and ShowPage switches
 * between them. A button goes through OnButton, which asks the active page before it moves,
 * applies or finishes; EndDialog then ends the loop that DoModal runs. The sheet deletes the page
 * widgets but not the page objects, and page and sheet each clear the other's pointer, so either
 * may be destroyed first.
 */
#include <platform/win/ui/PropertySheet.h>

#include <platform/win/ui/GdiObjects.h>
#include <platform/win/ui/Windowing.h>

#include <QDialog>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>

#include <algorithm>

// ---- CPropertyPage ----

CPropertyPage::CPropertyPage(UINT templateId, UINT) : CDialog(templateId) {}

// The slot is set to null, not erased, so the other pages keep their indexes and still match their
// tabs. This is why loops over m_pages test for null.
CPropertyPage::~CPropertyPage()
{
    if (m_sheet)
        std::replace(m_sheet->m_pages.begin(), m_sheet->m_pages.end(), this, static_cast<CPropertyPage*>(nullptr));
}

BOOL CPropertyPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    // OK or Cancel raised inside a page is meant for the sheet, unless the page has a control of
    // its own with that id. Wizards keep the usual dialog handling.
    if ((id == IDOK || id == IDCANCEL) && m_sheet && !m_sheet->IsWizard() && !GetDlgItemWidget(id)) {
        m_sheet->PressButton(id);
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

BOOL CPropertyPage::OnSetActive()
{
    return TRUE;
}

BOOL CPropertyPage::OnKillActive()
{
    // The answer decides whether the page may be left: on FALSE the sheet stays where it is.
    return UpdateData(TRUE);
}

BOOL CPropertyPage::OnApply()
{
    // An override that does not clear this, by calling the base or otherwise, leaves its page
    // marked as changed after Apply.
    m_modified = false;
    return TRUE;
}

void CPropertyPage::SetModified(BOOL changed)
{
    m_modified = changed != FALSE;
    if (m_sheet)
        m_sheet->UpdateApply();
}

BOOL CPropertyPage::CreatePage(QWidget* host)
{
    // A second call keeps the existing widget and does not send WM_INITDIALOG again.
    if (GetWidget())
        return TRUE;
    if (!CreateFromTemplate(host))
        return FALSE;
    QWidget* w = GetWidget();
    // Without window flags and with the host as parent, the page is embedded in the sheet instead
    // of being a window of its own. This is done before WM_INITDIALOG, so the page's set-up code
    // runs with the final parent.
    w->setWindowFlags(Qt::Widget);
    w->setParent(host);
    w->move(0, 0);
    SendMessage(WM_INITDIALOG);
    return TRUE;
}

// ---- CPropertySheet ----

CPropertySheet::CPropertySheet(LPCWSTR caption, CWnd* parent, UINT startPage)
    : m_strCaption(caption ? caption : u""), m_parent(parent)
{
    m_psh.nStartPage = startPage;
}

CPropertySheet::~CPropertySheet()
{
    for (CPropertyPage* page : m_pages) {
        if (!page)
            continue;
        // Page widgets live inside the dialog. Detaching and deleting them first leaves no page
        // holding a pointer to a widget that the dialog's deletion would destroy.
        if (page->GetWidget())
            delete page->Detach();
        page->m_sheet = nullptr;
    }
    if (QWidget* w = Detach())
        delete w;
}

void CPropertySheet::AddPage(CPropertyPage* page)
{
    if (!page)
        return;
    page->m_sheet = this;
    m_pages.push_back(page);
    // Before Build there is no bar; Build then adds the tabs of the pages collected so far.
    if (m_tabs)
        m_tabs->addTab(page->GetWindowText().toQString());
}

CPropertyPage* CPropertySheet::GetPage(int index) const
{
    // Null stands both for an index out of range and for a page that has been destroyed.
    return index < 0 || index >= GetPageCount() ? nullptr : m_pages[static_cast<size_t>(index)];
}

int CPropertySheet::IndexOfTemplate(UINT id) const
{
    for (int i = 0; i < GetPageCount(); ++i)
        if (m_pages[static_cast<size_t>(i)] && m_pages[static_cast<size_t>(i)]->GetTemplateId() == id)
            return i;
    // GetPage turns -1 into null, so an unknown template leads nowhere.
    return -1;
}

BOOL CPropertySheet::Create(CWnd* parent)
{
    if (GetWidget())
        return TRUE;
    Build(parent ? parent->GetWidget() : (m_parent ? m_parent->GetWidget() : nullptr));
    return GetWidget() != nullptr;
}

void CPropertySheet::Build(QWidget* parent)
{
    auto* dialog = new QDialog(parent);
    dialog->setObjectName(QStringLiteral("PropertySheet"));
    dialog->setWindowTitle(m_strCaption.toQString());
    auto* layout = new QVBoxLayout(dialog);
    const bool wizard = IsWizard();
    const bool header = (m_psh.dwFlags & PSH_WIZARD97) && (m_psh.dwFlags & PSH_HEADER);
    if (header) {
        // The wizard-97 header: titles of the page on the left, the bitmap on the right.
        auto* band = new QWidget(dialog);
        band->setObjectName(QStringLiteral("WizardHeader"));
        band->setAutoFillBackground(true);
        QPalette palette = band->palette();
        palette.setColor(QPalette::Window, ColorFromRef(GetSysColor(COLOR_WINDOW)));
        band->setPalette(palette);
        auto* row = new QHBoxLayout(band);
        auto* titles = new QLabel(band);
        titles->setObjectName(QStringLiteral("WizardHeaderTitle"));
        row->addWidget(titles, 1);
        auto* picture = new QLabel(band);
        picture->setObjectName(QStringLiteral("WizardHeaderBitmap"));
        const QImage image = LoadModuleImage(ImageKind::Bitmap, m_psh.pszbmHeader);
        if (!image.isNull())
            picture->setPixmap(QPixmap::fromImage(image));
        row->addWidget(picture);
        layout->addWidget(band);
    }
    if (!wizard) {
        m_tabs = new QTabBar(dialog);
        m_tabs->setObjectName(QStringLiteral("SheetTabs"));
        layout->addWidget(m_tabs);
    }
    m_pageHost = new QWidget(dialog);
    m_pageHost->setObjectName(QStringLiteral("PageArea"));
    layout->addWidget(m_pageHost, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto add = [&](int id, const QString& text) {
        auto* b = new QPushButton(text, dialog);
        // The id in decimal is the button's name, by which GetButton finds it again.
        b->setObjectName(QString::number(id));
        // Otherwise a focused button would take over the default role from OK.
        b->setAutoDefault(false);
        QObject::connect(b, &QPushButton::clicked, dialog, [this, id] { OnButton(id); });
        buttons->addWidget(b);
    };
    if (wizard) {
        add(ID_WIZBACK, QStringLiteral("< &Back"));
        add(ID_WIZNEXT, QStringLiteral("&Next >"));
        add(ID_WIZFINISH, QStringLiteral("Finish"));
        add(IDCANCEL, QStringLiteral("Cancel"));
    } else {
        add(IDOK, QStringLiteral("OK"));
        // Enter in a page's field presses OK, as in any dialog.
        dialog->findChild<QPushButton*>(QString::number(IDOK))->setDefault(true);
        add(IDCANCEL, QStringLiteral("Cancel"));
        if (!(m_psh.dwFlags & PSH_NOAPPLYNOW))
            add(ID_APPLY_NOW, QStringLiteral("&Apply"));
    }
    if (m_psh.dwFlags & PSH_HASHELP)
        add(IDHELP, QStringLiteral("Help"));
    layout->addLayout(buttons);
    // Must come before the steps below: GetButton and ShowPage reach the dialog through
    // GetWidget().
    Attach(dialog);

    QSize area;
    for (CPropertyPage* page : m_pages) {
        if (!page)
            continue;
        page->CreatePage(m_pageHost);
        if (page->GetWidget()) {
            // The host is made large enough for the largest page in each direction: pages of 300 x
            // 200 and 250 x 240 give 300 x 240.
            area = area.expandedTo(page->GetWidget()->size());
            page->GetWidget()->hide();
        }
        if (m_tabs)
            m_tabs->addTab(page->GetWindowText().toQString());
    }
    m_pageHost->setMinimumSize(area);
    // Connected after the tabs are in, because adding the first tab already emits currentChanged.
    if (m_tabs)
        QObject::connect(m_tabs, &QTabBar::currentChanged, dialog, [this](int index) {
            // The bar stays on the page that refused to be left.
            if (index != m_active && !SetActivePage(index)) {
                const QSignalBlocker quiet(m_tabs);
                m_tabs->setCurrentIndex(m_active);
            }
        });
    // Applies flags that were set before the buttons existed.
    SetWizardButtons(m_wizardButtons);
    UpdateApply();
    // A start page past the end becomes the last one: 7 of 3 pages gives index 2. Without pages
    // the index is -1 and ShowPage does nothing.
    ShowPage(std::min<int>(static_cast<int>(m_psh.nStartPage), GetPageCount() - 1));
}

// Switches without asking the old page, so callers that leave a page must have had its
// OnKillActive agree first.
void CPropertySheet::ShowPage(int index)
{
    CPropertyPage* page = GetPage(index);
    if (!page)
        return;
    if (CPropertyPage* old = GetActivePage(); old && old->GetWidget())
        old->GetWidget()->hide();
    m_active = index;
    if (page->GetWidget())
        page->GetWidget()->show();
    if (m_tabs) {
        // The bar follows the page here; its signal would ask for the page change again.
        const QSignalBlocker quiet(m_tabs);
        m_tabs->setCurrentIndex(index);
    }
    if (QLabel* titles = GetWidget() ? GetWidget()->findChild<QLabel*>(QStringLiteral("WizardHeaderTitle")) : nullptr)
        titles->setText(QStringLiteral("<b>%1</b><br>%2")
                            .arg(page->m_strHeaderTitle.toQString(), page->m_strHeaderSubTitle.toQString()));
    // Last, so that the page is already active and visible when its override runs and can set the
    // wizard buttons.
    page->OnSetActive();
}

BOOL CPropertySheet::SetActivePage(int index)
{
    if (!GetPage(index))
        return FALSE;
    // Choosing the active page again succeeds without validating it.
    if (index == m_active)
        return TRUE;
    if (CPropertyPage* old = GetActivePage(); old && !old->OnKillActive())
        return FALSE;
    ShowPage(index);
    return TRUE;
}

void CPropertySheet::SetWizardButtons(DWORD flags)
{
    // Kept even if there are no buttons yet, for Build to apply.
    m_wizardButtons = flags;
    if (QPushButton* back = GetButton(ID_WIZBACK))
        back->setEnabled(flags & PSWIZB_BACK);
    QPushButton* next = GetButton(ID_WIZNEXT);
    QPushButton* finish = GetButton(ID_WIZFINISH);
    if (next && finish) {
        // Finish takes Next's place when it is asked for, as the platform shows it.
        const bool finishing = flags & (PSWIZB_FINISH | PSWIZB_DISABLEDFINISH);
        next->setVisible(!finishing);
        next->setEnabled(flags & PSWIZB_NEXT);
        finish->setVisible(finishing);
        // PSWIZB_DISABLEDFINISH alone shows Finish greyed; PSWIZB_FINISH shows it enabled.
        finish->setEnabled(flags & PSWIZB_FINISH);
    }
}

void CPropertySheet::UpdateApply()
{
    if (QPushButton* apply = GetButton(ID_APPLY_NOW)) {
        bool any = false;
        for (CPropertyPage* page : m_pages)
            any = any || (page && page->IsModified());
        apply->setEnabled(any);
    }
}

QPushButton* CPropertySheet::GetButton(int id) const
{
    // Direct children only, so a button inside a page with the same name is not taken for the
    // sheet's.
    return GetWidget() ? GetWidget()->findChild<QPushButton*>(QString::number(id), Qt::FindDirectChildrenOnly)
                       : nullptr;
}

void CPropertySheet::PressButton(int id)
{
    // isHidden() tells whether the button itself was hidden, so this also works while the dialog
    // is not on screen. If the button cannot be clicked, OK and Cancel still take effect and other
    // ids are dropped.
    if (QPushButton* b = GetButton(id); b && b->isEnabled() && !b->isHidden())
        b->click();
    else if (id == IDCANCEL || id == IDOK)
        OnButton(id);
}

void CPropertySheet::OnButton(int id)
{
    CPropertyPage* page = GetActivePage();
    switch (id) {
    case ID_WIZNEXT:
    case ID_WIZBACK: {
        if (!page)
            return;
        const LRESULT answer = id == ID_WIZNEXT ? page->OnWizardNext() : page->OnWizardBack();
        // The page answers -1 to stay, 0 to go on in order, or the template id of the page to jump
        // to.
        if (answer == -1)
            return;
        const int target = answer ? IndexOfTemplate(static_cast<UINT>(answer)) : m_active + (id == ID_WIZNEXT ? 1 : -1);
        // From page 1, Next aims at 2 and Back at 0. The target is tested first, so the page is
        // not asked to close when there is nowhere to go.
        if (GetPage(target) && page->OnKillActive())
            ShowPage(target);
        return;
    }
    case ID_WIZFINISH:
        // Either refusal keeps the wizard open. OnApply is not called on this path.
        if (page && page->OnKillActive() && page->OnWizardFinish())
            EndDialog(ID_WIZFINISH);
        return;
    case IDOK:
    case ID_APPLY_NOW:
        // Only the active page is checked here; the others were asked when they were left.
        if (page && !page->OnKillActive())
            return;
        for (CPropertyPage* p : m_pages)
            if (p && p->GetWidget())
                p->OnApply();
        // After the pages have applied, so Apply greys out unless one of them is still marked as
        // changed.
        UpdateApply();
        if (id == IDOK)
            EndDialog(IDOK);
        return;
    case IDCANCEL:
        // Cancel does not ask OnKillActive, so invalid input cannot hold the sheet open.
        for (CPropertyPage* p : m_pages)
            if (p && p->GetWidget())
                p->OnCancel();
        EndDialog(IDCANCEL);
        return;
    default:
        return;
    }
}

void CPropertySheet::EndDialog(int result)
{
    // Stored before done(), which lets exec() return to DoModal, where m_result is read.
    m_result = result;
    m_ended = true;
    if (auto* dialog = qobject_cast<QDialog*>(GetWidget()))
        dialog->done(result);
}

INT_PTR CPropertySheet::DoModal()
{
    if (!Create())
        return -1;
    m_ended = false;
    // The answer when the dialog is closed without a sheet button, as by Escape or the title bar.
    m_result = IDCANCEL;
    auto* dialog = static_cast<QDialog*>(GetWidget());
    // The dialog is kept afterwards, so a second DoModal shows the same widgets again without
    // another Build.
    dialog->exec();
    return m_result;
}
