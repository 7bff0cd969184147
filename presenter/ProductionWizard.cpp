/*
 * Builds the pages of the production wizard as dialog templates with Qt widgets behind them, and
 * runs them in one sheet. The pages share a CManagerSettings and write to it directly: the preset
 * and size pages when they are left, the last page on Finish. The chosen storyboards travel
 * separately: the first page collects them when it is left, the last page reads them to decide on
 * its transition option, and the run copies them out after Finish. Page order therefore matters,
 * because the chooser has to be page 0 when it takes part. A page keeps the user on it by
 * returning FALSE from OnKillActive or OnWizardFinish.
 */
#include <presenter/ProductionWizard.h>

#include <presenter/ProduceStoryboard.h>
#include <presenter/ProductionAviDlg.h>

#include <shell/settings/GlobalConfig.h>
#include <shell/settings/ManagerSettings.h>

#include <project/ManagerProject.h>
#include <project/MovieTransition.h>

#include <controls/StaticGroup.h>

#include <resources/manager/production_ids.h>

#include <utility/FileDialogs.h>
#include <utility/PathUtils.h>

#include <resources/manager/shell_dialogs_ids.h>

#include <platform/win/MessageBox.h>
#include <platform/win/ui/ColorDialog.h>
#include <platform/win/ui/ComboBox.h>
#include <platform/win/ui/RichEditCtrl.h>
#include <platform/win/ui/Windowing.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QStandardPaths>

namespace {

constexpr DWORD kRadio = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTORADIOBUTTON;
constexpr DWORD kCheck = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX;
constexpr DWORD kPush = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
constexpr DWORD kPage = WS_CHILD | DS_SETFONT;

// IDC_STORYBOARD_LIST is only a STATIC that reserves the rectangle; OnInitDialog puts the real
// check list there, so moving or resizing this entry moves the list.
const DialogTemplate kChooseTemplate{IDD_WIZARD_CHOOSE_STORYBOARD,
                                     u"",
                                     u"MS Shell Dlg",
                                     8,
                                     kPage,
                                     317,
                                     143,
                                     {
                                         {IDC_STORYBOARD_LIST, u"STATIC", u"", WS_CHILD | WS_VISIBLE, 7, 7, 240, 129},
                                         {IDC_SELECT_ALL, u"BUTTON", u"Select &All", kPush, 255, 7, 55, 14},
                                         {IDC_CLEAR_ALL, u"BUTTON", u"&Clear All", kPush, 255, 25, 55, 14},
                                     }};

// The details box is read-only because ApplyChoice fills it from the settings; nothing typed there
// would be read back.
const DialogTemplate kSetupTemplate{
    IDD_WIZARD_SETUP,
    u"",
    u"MS Shell Dlg",
    8,
    kPage,
    317,
    143,
    {
        {IDC_PRESET_LOSSLESS, u"BUTTON", u"&Lossless video (produces an AVI file)", kRadio, 7, 7, 220, 10},
        {IDC_PRESET_FULL_MOTION, u"BUTTON", u"&Full motion video (produces a WMV file)", kRadio, 7, 21, 220, 10},
        {IDC_PRESET_CUSTOM, u"BUTTON", u"&Custom (produces an AVI file)", kRadio, 7, 35, 160, 10},
        {IDC_CUSTOM_SETTINGS, u"BUTTON", u"Custom &Settings...", kPush, 240, 33, 70, 14},
        {IDC_PRESET_DETAILS, u"EDIT", u"", WS_CHILD | WS_VISIBLE | ES_READONLY | ES_MULTILINE, 7, 52, 303, 84},
    }};

// The warning has no WS_VISIBLE, so it starts hidden and ShowMode decides when it appears.
const DialogTemplate kSizeTemplate{
    IDD_WIZARD_SIZE,
    u"",
    u"MS Shell Dlg",
    8,
    kPage,
    317,
    143,
    {
        {IDC_SIZE_LARGEST, u"BUTTON", u"&Largest video size (recommended)", kRadio, 7, 7, 200, 10},
        {IDC_SIZE_STANDARD, u"BUTTON", u"&Standard video size", kRadio, 7, 22, 100, 10},
        {IDC_SIZE_LIST, u"ComboBox", u"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST, 110, 20, 80, 12},
        {IDC_SIZE_CUSTOM, u"BUTTON", u"&Custom size", kRadio, 7, 38, 100, 10},
        {IDC_SIZE_WIDTH, u"EDIT", u"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 110, 36, 36, 12},
        {IDC_SIZE_HEIGHT, u"EDIT", u"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 154, 36, 36, 12},
        {IDC_SIZE_STRETCH, u"BUTTON", u"Stretch to &fit", kCheck, 7, 56, 100, 10},
        {IDC_SIZE_BACKGROUND, u"BUTTON", u"B&ackground Color...", kPush, 7, 72, 80, 14},
        {IDC_SIZE_SWATCH, u"STATIC", u"", WS_CHILD | WS_VISIBLE, 92, 72, 20, 14},
        {IDC_SIZE_WARNING, u"STATIC", u"Changing the size of your video may reduce its quality.", WS_CHILD, 7, 95, 300,
         20},
    }};

// The two option groups have the same inner layout, with the check box 12 units below the top of
// its group (60 and 72, 94 and 106). LayOutTransitionOption relies on this when it moves the
// second group into the place of the first.
const DialogTemplate kFinishTemplate{
    IDD_WIZARD_FINISH,
    u"",
    u"MS Shell Dlg",
    8,
    kPage,
    317,
    143,
    {
        {IDC_DEST_FOLDER, u"ComboBox", u"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWN, 7, 7, 240, 12},
        {IDC_DEST_BROWSE, u"BUTTON", u"B&rowse", kPush, 255, 6, 55, 14},
        {IDC_DEST_USE_NAMES, u"BUTTON", u"&Use clip titles or storyboard names", kCheck, 7, 26, 200, 10},
        {IDC_DEST_NAME, u"EDIT", u"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 7, 40, 240, 12},
        {IDC_DEST_FILE_SIZE_GROUP, u"BUTTON", u"File size options", WS_CHILD | WS_VISIBLE | BS_GROUPBOX, 7, 60, 303,
         28},
        {IDC_DEST_DISABLE_TRANSITIONS, u"BUTTON", u"&Disable transitions to decrease file size", kCheck, 14, 72, 280,
         10},
        {IDC_DEST_POST_GROUP, u"BUTTON", u"Post production options", WS_CHILD | WS_VISIBLE | BS_GROUPBOX, 7, 94, 303,
         28},
        {IDC_DEST_SHOW_RESULTS, u"BUTTON", u"&Show production results", kCheck, 14, 106, 200, 10},
    }};

// The standard sizes the size page offers, and the table rows they store.
const std::pair<const char16_t*, DWORD> kSizes[] = {{u"640x480", 12},  {u"800x600", 20},   {u"1024x768", 21},
                                                    {u"1280x960", 22}, {u"1280x1024", 23}, {u"1400x1050", 24},
                                                    {u"1600x1200", 25}};

// Empty by default, and an empty hook means the sheet runs modally in RunProductionWizard.
tavex::presenter::ProductionWizardHook g_hook;

CString Text(UINT id)
{
    CString text;
    text.LoadString(id);
    return text;
}

// Finds a control by id as a given widget class. The result is null when the control is missing or
// has another class, so callers test it before use.
template <class W> W* Item(const CWnd& page, int id)
{
    return qobject_cast<W*>(page.GetDlgItemWidget(id));
}

bool Checked(const CWnd& page, int id)
{
    // QAbstractButton is the common base of radio buttons and check boxes, so one helper serves
    // both. A missing button counts as unchecked.
    auto* button = Item<QAbstractButton>(page, id);
    return button && button->isChecked();
}

void SetChecked(const CWnd& page, int id, bool checked)
{
    if (auto* button = Item<QAbstractButton>(page, id))
        button->setChecked(checked);
}

void Enable(const CWnd& page, int id, bool enable)
{
    if (QWidget* widget = page.GetDlgItemWidget(id))
        widget->setEnabled(enable);
}

// An unsigned number; 0 for a text that is not one.
DWORD NumberOf(const QString& text)
{
    bool ok = false;
    // The whole trimmed text must be a number that fits: " 640 " gives 640, while "", "-5", "12a"
    // and "4294967296" all give 0. SaveSize can thus treat 0 as the single sign of bad input.
    const uint value = text.trimmed().toUInt(&ok);
    return ok ? value : 0;
}

} // namespace

void tavex::presenter::SetProductionWizardHook(ProductionWizardHook hook)
{
    g_hook = std::move(hook);
}

// ---- the storyboards ----

CProductionWizardChooseStoryboard::CProductionWizardChooseStoryboard(CManagerProject* project)
    : CPropertyPage(IDD_WIZARD_CHOOSE_STORYBOARD), m_project(project)
{
    // The template is registered here so that its id is known before the sheet creates the page's
    // window.
    RegisterDialogTemplate(&kChooseTemplate);
    m_strHeaderTitle = Text(IDS_WIZ_CHOOSE_TITLE);
    m_strHeaderSubTitle = Text(IDS_WIZ_CHOOSE_SUBTITLE);
}

BOOL CProductionWizardChooseStoryboard::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    // The list stands where the template keeps its place.
    QWidget* place = GetDlgItemWidget(IDC_STORYBOARD_LIST);
    // Without the placeholder there is no parent or position for the list. The other methods look
    // the list up again and cope with its absence.
    if (!place)
        return TRUE;
    // The object name carries the control id. It is taken off the placeholder and given to the new
    // list, so that later lookups of IDC_STORYBOARD_LIST reach the list and not the hidden STATIC.
    place->setObjectName(QString());
    auto* list = new QListWidget(place->parentWidget());
    list->setObjectName(QString::number(IDC_STORYBOARD_LIST));
    list->setGeometry(place->geometry());
    place->hide();
    list->show();
    if (m_project)
        for (int i = 0; i < m_project->GetStoryboardCount(); ++i) {
            // Storyboards without clips have nothing to produce and get no row, so row numbers and
            // storyboard numbers can differ.
            if (m_project->GetStoryboardClipCount(i) < 1)
                continue;
            auto* item = new QListWidgetItem(m_project->GetStoryboardName(i).qt(), list);
            // Keeps the storyboard's own index with the row. With storyboards 0, 1 and 2 of which
            // 1 is empty, row 1 stands for storyboard 2, and OnKillActive reads that 2 back from
            // here.
            item->setData(Qt::UserRole, i);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            // The current storyboard is the one proposed. If it is empty it has no row, so nothing
            // is checked and Next stays off until the user picks something.
            item->setCheckState(i == m_project->GetCurrentStoryboardIndex() ? Qt::Checked : Qt::Unchecked);
        }
    // Connected after the rows are filled, because setting a check state emits itemChanged as well
    // and would run UpdateButtons during the filling. The list is the context object, so the
    // connection ends with it.
    QObject::connect(list, &QListWidget::itemChanged, list, [this] { UpdateButtons(); });
    return TRUE;
}

void CProductionWizardChooseStoryboard::UpdateButtons()
{
    // Next needs at least one checked row. Back is not offered in either case, since this page
    // comes first in the sheet.
    bool any = false;
    if (auto* list = Item<QListWidget>(*this, IDC_STORYBOARD_LIST))
        for (int i = 0; i < list->count(); ++i)
            any = any || list->item(i)->checkState() == Qt::Checked;
    if (GetSheet())
        GetSheet()->SetWizardButtons(any ? PSWIZB_NEXT : 0);
}

BOOL CProductionWizardChooseStoryboard::OnSetActive()
{
    CPropertyPage::OnSetActive();
    UpdateButtons();
    return TRUE;
}

BOOL CProductionWizardChooseStoryboard::OnKillActive()
{
    if (!CPropertyPage::OnKillActive())
        return FALSE;
    // The choice is rebuilt each time the page is left, so going back and forward again does not
    // add storyboards twice.
    m_arrChosen.clear();
    if (auto* list = Item<QListWidget>(*this, IDC_STORYBOARD_LIST))
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->checkState() == Qt::Checked)
                m_arrChosen.push_back(list->item(i)->data(Qt::UserRole).toInt());
    // Refuses to leave with nothing chosen, which backs up the disabled Next button. The finish
    // page and RunProductionWizard both depend on the list filled here.
    return m_arrChosen.empty() ? FALSE : TRUE;
}

BOOL CProductionWizardChooseStoryboard::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    if (id == IDC_SELECT_ALL || id == IDC_CLEAR_ALL) {
        if (auto* list = Item<QListWidget>(*this, IDC_STORYBOARD_LIST))
            for (int i = 0; i < list->count(); ++i)
                list->item(i)->setCheckState(id == IDC_SELECT_ALL ? Qt::Checked : Qt::Unchecked);
        // Refreshes the buttons once more for the case where no row changed its state and so no
        // itemChanged was sent.
        UpdateButtons();
        return TRUE;
    }
    return CPropertyPage::OnCommand(wParam, lParam);
}

// ---- the encoding preset ----

CProductionWizardSetupPage::CProductionWizardSetupPage(CManagerSettings* settings, int sourceBitDepth)
    : CPropertyPage(IDD_WIZARD_SETUP), m_settings(settings), m_nSourceBitDepth(sourceBitDepth)
{
    RegisterDialogTemplate(&kSetupTemplate);
    m_strHeaderTitle = Text(IDS_WIZ_SETUP_TITLE);
    m_strHeaderSubTitle = Text(IDS_WIZ_SETUP_SUBTITLE);
}

BOOL CProductionWizardSetupPage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    const int type = m_settings->m_MovieConfig.m_nMovieConfigType;
    // The radio button must be checked before ApplyChoice runs, because that reads the choice back
    // from the buttons; with none checked it would store the custom preset. A stored type other
    // than 1 or 2 is shown as custom.
    SetChecked(*this, type == 1 ? IDC_PRESET_LOSSLESS : type == 2 ? IDC_PRESET_FULL_MOTION : IDC_PRESET_CUSTOM, true);
    ApplyChoice();
    return TRUE;
}

void CProductionWizardSetupPage::ApplyChoice()
{
    // Turns the checked radio button into a pair of type and format: lossless stores 1 and 0, full
    // motion 2 and 4, custom 0 and 0. It then brings the rest of the page into line, so it can be
    // called again after every change.
    CMovieConfig& m = m_settings->m_MovieConfig;
    if (Checked(*this, IDC_PRESET_LOSSLESS)) {
        m.m_nMovieConfigType = 1;
        m.m_nProductionFormat = 0;
    } else if (Checked(*this, IDC_PRESET_FULL_MOTION)) {
        m.m_nMovieConfigType = 2;
        m.m_nProductionFormat = 4;
    } else {
        // The custom preset always produces AVI.
        m.m_nMovieConfigType = 0;
        m.m_nProductionFormat = 0;
    }
    // Uses the type just stored; the settings button and the details box are active for the custom
    // preset alone.
    const bool custom = m.m_nMovieConfigType == 0;
    Enable(*this, IDC_CUSTOM_SETTINGS, custom);
    Enable(*this, IDC_PRESET_DETAILS, custom);
    CString details;
    // The text is made from the configuration itself, so this has to come after the type and
    // format are stored or it would describe the previous preset.
    FormatProductionOptions(details, &m, nullptr);
    // One setting a line.
    if (auto* edit = Item<QPlainTextEdit>(*this, IDC_PRESET_DETAILS))
        edit->setPlainText(details.qt().replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

BOOL CProductionWizardSetupPage::OnSetActive()
{
    CPropertyPage::OnSetActive();
    // Back is offered unless this page opens the sheet, which is the case when RunProductionWizard
    // leaves out the storyboard page.
    if (GetSheet())
        GetSheet()->SetWizardButtons(GetSheet()->GetPage(0) == this ? PSWIZB_NEXT : PSWIZB_BACK | PSWIZB_NEXT);
    return TRUE;
}

BOOL CProductionWizardSetupPage::OnKillActive()
{
    // Reads the radio buttons once more, so the settings match what the page shows when it is
    // left.
    ApplyChoice();
    return CPropertyPage::OnKillActive();
}

BOOL CProductionWizardSetupPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    if (id == IDC_PRESET_LOSSLESS || id == IDC_PRESET_FULL_MOTION || id == IDC_PRESET_CUSTOM) {
        ApplyChoice();
        return TRUE;
    }
    if (id == IDC_CUSTOM_SETTINGS) {
        CProductionWizardAVIDlg dialog(this, m_settings, m_nSourceBitDepth);
        dialog.DoModal();
        // The dialog works on the same settings object, so the details are formatted again
        // whichever way it was closed.
        ApplyChoice();
        return TRUE;
    }
    return CPropertyPage::OnCommand(wParam, lParam);
}

// ---- the size ----

CProductionWizardSizePage::CProductionWizardSizePage(CManagerSettings* settings)
    : CPropertyPage(IDD_WIZARD_SIZE), m_settings(settings)
{
    RegisterDialogTemplate(&kSizeTemplate);
    m_strHeaderTitle = Text(IDS_WIZ_SIZE_TITLE);
    m_strHeaderSubTitle = Text(IDS_WIZ_SIZE_SUBTITLE);
}

// Brings the page in line with a size mode: 0 for largest, 1 for standard, 2 for custom. Only the
// inputs that belong to the mode are enabled; their contents stay, so switching away and back
// loses nothing.
void CProductionWizardSizePage::ShowMode(int mode)
{
    SetChecked(*this, IDC_SIZE_LARGEST, mode == 0);
    SetChecked(*this, IDC_SIZE_STANDARD, mode == 1);
    SetChecked(*this, IDC_SIZE_CUSTOM, mode == 2);
    Enable(*this, IDC_SIZE_LIST, mode == 1);
    Enable(*this, IDC_SIZE_WIDTH, mode == 2);
    Enable(*this, IDC_SIZE_HEIGHT, mode == 2);
    // The warning also appears for the largest size when the lossless preset (type 1) is stored.
    // The preset is read at the time of the call, not followed afterwards.
    const bool warn = mode == 1 || mode == 2 || m_settings->m_MovieConfig.m_nMovieConfigType == 1;
    if (QWidget* warning = GetDlgItemWidget(IDC_SIZE_WARNING))
        warning->setVisible(warn);
}

BOOL CProductionWizardSizePage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    const CMovieConfig& m = m_settings->m_MovieConfig;
    if (auto* list = Item<QComboBox>(*this, IDC_SIZE_LIST)) {
        // A stored index that is not in the table leaves the first row, 640x480, selected. A
        // stored 21 selects row 2, 1024x768.
        int selected = 0;
        for (size_t i = 0; i < std::size(kSizes); ++i) {
            list->addItem(QString::fromUtf16(kSizes[i].first));
            if (kSizes[i].second == m.m_nStdSizeIndex)
                selected = static_cast<int>(i);
        }
        list->setCurrentIndex(selected);
    }
    if (auto* width = Item<QLineEdit>(*this, IDC_SIZE_WIDTH))
        width->setText(QString::number(m.m_nMovieWidth));
    if (auto* height = Item<QLineEdit>(*this, IDC_SIZE_HEIGHT))
        height->setText(QString::number(m.m_nMovieHeight));
    SetChecked(*this, IDC_SIZE_STRETCH, m.m_bStretchToFit);
    // Uses the same 0 to 2 numbering that SaveSize stores.
    ShowMode(m.m_nMovieSize);
    ShowBackground();
    return TRUE;
}

void CProductionWizardSizePage::ShowBackground()
{
    QWidget* swatch = GetDlgItemWidget(IDC_SIZE_SWATCH);
    if (!swatch)
        return;
    QPalette palette = swatch->palette();
    palette.setColor(QPalette::Window, ColorFromRef(m_settings->m_MovieConfig.m_crBackground));
    swatch->setPalette(palette);
    // A widget does not paint its palette's window colour by itself unless it is told to fill its
    // background, so without this the swatch would not show the colour.
    swatch->setAutoFillBackground(true);
    swatch->update();
}

void CProductionWizardSizePage::OnBackgroundColor()
{
    // CC_RGBINIT makes the dialog start on the stored colour, and CC_FULLOPEN opens it with the
    // custom colour part showing.
    CColorDialog dialog(m_settings->m_MovieConfig.m_crBackground, CC_RGBINIT | CC_FULLOPEN, this);
    // The dialog reads and writes its custom colours through this pointer, so they are kept in the
    // shared g_CustomColors array between uses.
    dialog.m_cc.lpCustColors = g_CustomColors;
    if (dialog.DoModal() != IDOK)
        return;
    // Stored as soon as the dialog is accepted; SaveSize does not deal with the colour.
    m_settings->m_MovieConfig.m_crBackground = dialog.GetColor();
    ShowBackground();
}

BOOL CProductionWizardSizePage::OnSetActive()
{
    CPropertyPage::OnSetActive();
    if (GetSheet())
        GetSheet()->SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    return TRUE;
}

bool CProductionWizardSizePage::SaveSize()
{
    CMovieConfig& m = m_settings->m_MovieConfig;
    // Stored before the size is examined, so this setting changes even when a custom size is then
    // refused.
    m.m_bStretchToFit = Checked(*this, IDC_SIZE_STRETCH) ? 1 : 0;
    if (Checked(*this, IDC_SIZE_LARGEST)) {
        m.m_nMovieSize = 0;
    } else if (Checked(*this, IDC_SIZE_STANDARD)) {
        m.m_nMovieSize = 1;
        const auto* list = Item<QComboBox>(*this, IDC_SIZE_LIST);
        const int index = list ? list->currentIndex() : 0;
        // Translates the list row into the table's stored value, for example row 2 into 21. A
        // missing list or an index of -1 falls back to row 0, which keeps the array access in
        // range.
        m.m_nStdSizeIndex = kSizes[index >= 0 && index < int(std::size(kSizes)) ? index : 0].second;
    } else if (Checked(*this, IDC_SIZE_CUSTOM)) {
        auto* widthEdit = Item<QLineEdit>(*this, IDC_SIZE_WIDTH);
        auto* heightEdit = Item<QLineEdit>(*this, IDC_SIZE_HEIGHT);
        const DWORD width = widthEdit ? NumberOf(widthEdit->text()) : 0;
        const DWORD height = heightEdit ? NumberOf(heightEdit->text()) : 0;
        // Width is tested first, so with both boxes empty the message is about the width. With
        // 1280 and an empty height, the height message appears and the focus goes to the height
        // box. Nothing of the custom size, nor the mode, is stored on this path.
        if (width == 0 || height == 0) {
            AfxMessageBox(width == 0 ? IDS_WIDTH_ZERO : IDS_HEIGHT_ZERO, MB_OK | MB_ICONEXCLAMATION);
            if (QWidget* box = width == 0 ? static_cast<QWidget*>(widthEdit) : heightEdit)
                box->setFocus();
            return false;
        }
        m.m_nMovieSize = 2;
        m.m_nMovieWidth = width;
        m.m_nMovieHeight = height;
    }
    // Also reached when no radio button is checked, in which case the stored size mode stays as it
    // was.
    return true;
}

BOOL CProductionWizardSizePage::OnKillActive()
{
    // A refused size keeps the user on this page, with the message already shown by SaveSize.
    if (!SaveSize())
        return FALSE;
    return CPropertyPage::OnKillActive();
}

BOOL CProductionWizardSizePage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    if (id == IDC_SIZE_LARGEST || id == IDC_SIZE_STANDARD || id == IDC_SIZE_CUSTOM) {
        // The subtraction gives the mode directly, which needs the ids of the three radio buttons
        // to be consecutive in the order largest, standard, custom.
        ShowMode(id - IDC_SIZE_LARGEST);
        return TRUE;
    }
    if (id == IDC_SIZE_BACKGROUND) {
        OnBackgroundColor();
        return TRUE;
    }
    return CPropertyPage::OnCommand(wParam, lParam);
}

// ---- the destination ----

CProductionWizardFinishPage::CProductionWizardFinishPage(CManagerSettings* settings, CManagerProject* project,
                                                         CProductionWizardChooseStoryboard* choosePage)
    : CPropertyPage(IDD_WIZARD_FINISH), m_settings(settings), m_project(project), m_choosePage(choosePage)
{
    RegisterDialogTemplate(&kFinishTemplate);
    m_strHeaderTitle = Text(IDS_WIZ_FINISH_TITLE);
    m_strHeaderSubTitle = Text(IDS_WIZ_FINISH_SUBTITLE);
}

BOOL CProductionWizardFinishPage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    m_browse.SubclassDlgItem(IDC_DEST_BROWSE, this);
    m_browse.SetIcon(IDI_BROWSE_FOLDER, 16, 16, QVXCtrl::ICON_ALIGN_HCENTER | QVXCtrl::ICON_ALIGN_VCENTER, false, true);
    CGlobalConfig& g = m_settings->m_GlobalConfig;
    if (auto* folder = Item<QComboBox>(*this, IDC_DEST_FOLDER)) {
        // Must come before lineEdit() is used, as a combo box has no line edit until it is
        // editable.
        folder->setEditable(true);
        if (folder->lineEdit())
            folder->lineEdit()->setMaxLength(259);
        for (POSITION p = g.m_ProductionFolderMru.GetHeadPosition(); p;)
            folder->addItem(g.m_ProductionFolderMru.GetNext(p).qt());
        CString first;
        g.m_ProductionFolderMru.GetFirst(first);
        // With no recent folder to propose, a standard location is used. mkpath also succeeds when
        // the folder already exists, so the documents folder is taken only if the videos location
        // is unknown or cannot be made.
        if (first.IsEmpty()) {
            // The user's videos folder, made when missing; else the documents.
            QString videos = QStandardPaths::writableLocation(QStandardPaths::MoviesLocation);
            if (videos.isEmpty() || !QDir().mkpath(videos))
                videos = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
            first = CString(QDir::toNativeSeparators(videos));
        }
        // On an editable combo box this sets the text without adding an entry, so a fallback
        // folder does not show up among the recent ones.
        folder->setCurrentText(first.qt());
    }
    if (auto* name = Item<QLineEdit>(*this, IDC_DEST_NAME))
        name->setText(g.m_ProductionName.qt());
    SetChecked(*this, IDC_DEST_USE_NAMES, g.m_UseClipTitlesOrStoryboardNames);
    SetChecked(*this, IDC_DEST_SHOW_RESULTS, g.m_ShowProductionResults);
    // Loaded before LayOutTransitionOption, which uses it to set the check box.
    m_bDisableTransitions = m_settings->m_MovieConfig.m_bDisableTransitions;
    LayOutTransitionOption();
    // Comes last because it reads the name and the check box filled in above.
    UpdateButtons();
    return TRUE;
}

void CProductionWizardFinishPage::UpdateButtons()
{
    const bool names = Checked(*this, IDC_DEST_USE_NAMES);
    Enable(*this, IDC_DEST_NAME, !names);
    const auto* name = Item<QLineEdit>(*this, IDC_DEST_NAME);
    // Finish needs either automatic names or a name that is more than spaces. The folder is not
    // judged here; OnWizardFinish does that, as it may have to create it.
    const bool named = names || (name && !name->text().trimmed().isEmpty());
    if (GetSheet())
        GetSheet()->SetWizardButtons(named ? PSWIZB_BACK | PSWIZB_FINISH : PSWIZB_BACK);
}

void CProductionWizardFinishPage::LayOutTransitionOption()
{
    // The storyboard choice counts only if its page was handed in and really opens the sheet.
    // RunProductionWizard passes null when there is nothing to choose.
    const bool chooserFirst = m_choosePage && GetSheet() && GetSheet()->GetPage(0) == m_choosePage;
    if (!chooserFirst) {
        // Storyboards of their own (Produce Clip(s)): no file size options;
        // the post-production group takes their place.
        QWidget* sizeGroup = GetDlgItemWidget(IDC_DEST_FILE_SIZE_GROUP);
        QWidget* sizeBox = GetDlgItemWidget(IDC_DEST_DISABLE_TRANSITIONS);
        QWidget* postGroup = GetDlgItemWidget(IDC_DEST_POST_GROUP);
        QWidget* results = GetDlgItemWidget(IDC_DEST_SHOW_RESULTS);
        if (sizeGroup && sizeBox && postGroup && results) {
            sizeGroup->hide();
            sizeBox->hide();
            // Both targets are taken from the hidden controls, which keep their places, so
            // repeated calls end in the same layout. In template units the group goes from 94 to
            // 60 and its box from 106 to 72.
            postGroup->move(postGroup->x(), sizeGroup->y());
            results->move(results->x(), sizeBox->y());
        }
        return;
    }
    // A storyboard has a transition when it fades in or out or any gap after
    // the first is on.
    bool found = false;
    if (m_project)
        for (int index : m_choosePage->m_arrChosen) {
            std::vector<std::shared_ptr<CMovieTransition>> transitions;
            m_project->GetStoryboardTransitions(transitions, index);
            // Assigned afresh for each storyboard, which works because the loop stops at the first
            // one that has a transition. The fades are asked first, and the gaps are walked only
            // if there are none.
            found = m_project->GetStoryboardFadeIn(index) || m_project->GetStoryboardFadeOut(index);
            for (size_t i = 1; i < transitions.size() && !found; ++i)
                found = transitions[i] && transitions[i]->IsEnabled();
            if (found)
                break;
        }
    Enable(*this, IDC_DEST_DISABLE_TRANSITIONS, found);
    // With no transition in the chosen storyboards the box is shown unchecked and disabled. The
    // user's wish is held in m_bDisableTransitions, apart from what the box shows, so it can be
    // shown again for another choice of storyboards.
    SetChecked(*this, IDC_DEST_DISABLE_TRANSITIONS, found && m_bDisableTransitions);
}

BOOL CProductionWizardFinishPage::OnSetActive()
{
    CPropertyPage::OnSetActive();
    // Repeated on each visit, because the user may have gone back and chosen other storyboards
    // since.
    LayOutTransitionOption();
    UpdateButtons();
    return TRUE;
}

BOOL CProductionWizardFinishPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    // An edit control reports other events under the same id, so the notification code is checked
    // and only a change of text updates the buttons.
    if (id == IDC_DEST_USE_NAMES || (id == IDC_DEST_NAME && HIWORD(wParam) == EN_CHANGE)) {
        UpdateButtons();
        return TRUE;
    }
    if (id == IDC_DEST_DISABLE_TRANSITIONS) {
        m_bDisableTransitions = Checked(*this, IDC_DEST_DISABLE_TRANSITIONS);
        return TRUE;
    }
    if (id == IDC_DEST_BROWSE) {
        CBrowseForFolder picker(GetWidget(), IDC_DEST_FOLDER, IDS_BROWSE_PROJECT_FOLDER,
                                BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE | BIF_EDITBOX);
        if (picker.DoModal() == IDOK)
            if (QWidget* folder = GetDlgItemWidget(IDC_DEST_FOLDER))
                folder->setFocus();
        return TRUE;
    }
    return CPropertyPage::OnCommand(wParam, lParam);
}

BOOL CProductionWizardFinishPage::OnWizardFinish()
{
    auto* folderBox = Item<QComboBox>(*this, IDC_DEST_FOLDER);
    const CString folder(folderBox ? folderBox->currentText().trimmed() : QString());
    // The folder is checked before anything is stored. An empty or unusable folder returns the
    // focus to its box and FALSE keeps the wizard open with the settings of this page unchanged.
    if (folder.IsEmpty() || !EnsureFolderExists(folder, GetWidget(), FALSE)) {
        if (folderBox)
            folderBox->setFocus();
        return FALSE;
    }
    CGlobalConfig& g = m_settings->m_GlobalConfig;
    g.m_ProductionFolderMru.Add(folder);
    g.m_ShowProductionResults = Checked(*this, IDC_DEST_SHOW_RESULTS);
    QWidget* transitions = GetDlgItemWidget(IDC_DEST_DISABLE_TRANSITIONS);
    // The option is stored only where the user could set it: it is hidden without a storyboard
    // choice and disabled when no transition was found, and then the earlier setting stays.
    // isVisibleTo asks about the box relative to the page, so the answer does not depend on the
    // page itself being on screen.
    if (transitions && transitions->isVisibleTo(GetWidget()) && transitions->isEnabled())
        m_settings->m_MovieConfig.m_bDisableTransitions = m_bDisableTransitions;
    g.m_UseClipTitlesOrStoryboardNames = Checked(*this, IDC_DEST_USE_NAMES);
    // With automatic names the typed name is ignored and the earlier one is kept for the next time
    // the wizard opens.
    if (!g.m_UseClipTitlesOrStoryboardNames)
        if (const auto* name = Item<QLineEdit>(*this, IDC_DEST_NAME))
            g.m_ProductionName = CString(name->text().trimmed());
    return TRUE;
}

// ---- the run ----

bool RunProductionWizard(QWidget* parent, CManagerSettings& settings, bool chooseStoryboards, int sourceBitDepth,
                         std::vector<int>& chosen)
{
    CManagerProject* project = CManagerProject::GetInstance();
    QVXCtrl::QVXWizard97 sheet(Text(IDS_PRODUCTION_WIZARD), IDB_PRODUCTION_WIZARD, nullptr);
    (void)parent;
    CProductionWizardChooseStoryboard choose(project);
    CProductionWizardSetupPage setup(&settings, sourceBitDepth);
    CProductionWizardSizePage size(&settings);
    // A null chooser makes the finish page drop its file size options.
    CProductionWizardFinishPage finish(&settings, project, chooseStoryboards ? &choose : nullptr);
    // The chooser must be added first, since the setup and finish pages look at page 0 to learn
    // how the wizard was started.
    if (chooseStoryboards)
        sheet.AddPage(&choose);
    sheet.AddPage(&setup);
    sheet.AddPage(&size);
    sheet.AddPage(&finish);
    sheet.SetWizardMode();
    // The hook stands in for the modal run, and its result is judged in the same way: it must
    // return ID_WIZFINISH for the run to count as finished.
    const INT_PTR result = g_hook ? g_hook(sheet) : sheet.DoModal();
    if (result != ID_WIZFINISH)
        return false;
    // The pages are locals, so the choice is copied out before they go. The caller's vector is
    // left untouched on cancel or when no choice was offered.
    if (chooseStoryboards)
        chosen = choose.m_arrChosen;
    return true;
}
