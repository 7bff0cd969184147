/*
 * Runs the two wizard pages that collect a new project's name, folder and recordings. On the first
 * page, edits to the name or folder recompute the full path and the state of the Next button, and
 * leaving the page validates the name. The pages share the global configuration, which holds the
 * base folder and the folder history. On the second page the list box is the working copy;
 * OnWizardFinish copies it into the array that GetRecordings hands out, so that array is empty
 * before Finish.
 */
#include <shell/dialogs/NewProjectWizard.h>

#include <shell/ManagerApp.h>
#include <shell/dialogs/FolderChecks.h>
#include <shell/settings/GlobalConfig.h>

#include <resources/manager/shell_dialogs_ids.h>
#include <resources/manager/shell_ids.h>

#include <project/ManagerProject.h>
#include <utility/PathCompact.h>
#include <utility/PathUtils.h>

#include <platform/win/MessageBox.h>
#include <platform/win/ui/ComboBox.h>
#include <platform/win/ui/ListBox.h>
#include <platform/win/ui/Windowing.h>

#include <QComboBox>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

namespace {

constexpr UINT WM_COPY = 0x0301;
constexpr int kFolderHistorySize = 6;

// The created-in control is a read-only edit and not a static text, so it can take a copy request,
// which CMyCopyEdit answers.
const DialogTemplate kNameTemplate{
    IDD_WIZARD_NAME,
    u"Create New Project",
    u"MS Shell Dlg",
    8,
    WS_CHILD | WS_CAPTION,
    317,
    143,
    {
        {-1, u"STATIC", u"&Project name:", WS_CHILD | WS_VISIBLE | SS_LEFT, 21, 10, 200, 8},
        {IDC_WIZARD_NAME, u"EDIT", u"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 21, 21, 275,
         14},
        {-1, u"STATIC", u"Project &folder:", WS_CHILD | WS_VISIBLE | SS_LEFT, 21, 42, 200, 8},
        {IDC_WIZARD_FOLDER, u"COMBOBOX", u"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWN, 21, 53, 220, 13},
        {IDC_WIZARD_BROWSE, u"BUTTON", u"&Browse", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 246, 52, 50, 15},
        {-1, u"STATIC", u"Project will be &created in:", WS_CHILD | WS_VISIBLE | SS_LEFT, 21, 78, 200, 8},
        {IDC_WIZARD_CREATED_IN, u"EDIT", u"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_READONLY, 21, 89, 275,
         14},
    },
};

// LBS_SORT makes the list box order its entries itself, so the recordings come out sorted and not
// in the order they were picked.
const DialogTemplate kImportTemplate{
    IDD_WIZARD_IMPORT,
    u"Import Recordings",
    u"MS Shell Dlg",
    8,
    WS_CHILD | WS_CAPTION,
    317,
    143,
    {
        {-1, u"STATIC", u"&Recordings to import:", WS_CHILD | WS_VISIBLE | SS_LEFT, 21, 6, 200, 8},
        {IDC_WIZARD_RECORDINGS, u"LISTBOX", u"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER | LBS_SORT, 21, 17, 220,
         116},
        {IDC_WIZARD_ADD, u"BUTTON", u"&Add...", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 246, 17, 50, 14},
        {IDC_WIZARD_REMOVE, u"BUTTON", u"R&emove", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 246, 35, 50, 14},
    },
};

// Both templates have to be initialised before they are registered, so this stays below them.
const bool kRegistered = [] {
    RegisterDialogTemplate(&kNameTemplate);
    RegisterDialogTemplate(&kImportTemplate);
    return true;
}();

CString Loaded(UINT id)
{
    CString text;
    text.LoadString(id);
    return text;
}

// Both kinds of separator count, and an empty text answers false.
bool EndsWithSeparator(const CString& text)
{
    return !text.IsEmpty() && (text.Right(1) == u"\\" || text.Right(1) == u"/");
}

int ErrorBox(QWidget* parent, const CString& text)
{
    return MessageBoxW(parent, text, Loaded(IDS_ERROR_CAPTION), MB_OK);
}

} // namespace

// ---- CMyCopyEdit ----

void CMyCopyEdit::PreSubclassWindow()
{
    // The context menu is switched off because the line edit's own Copy entry would take the
    // shortened text from the box without passing through WindowProc.
    CEdit::PreSubclassWindow();
    // The line edit copies by itself on its shortcut; the event comes here first.
    if (QLineEdit* edit = GetLineEdit())
        edit->setContextMenuPolicy(Qt::NoContextMenu);
}

// A copy request takes the page's full folder and not the displayed text, which may be shortened.
// It ends here even when the folder is empty, so the base class does not get to copy the box's
// text.
LRESULT CMyCopyEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COPY) {
        if (m_page && !m_page->GetFullFolder().IsEmpty())
            CopyTextToClipboard(m_page->GetFullFolder(), GetWidget());
        return 0;
    }
    return CEdit::WindowProc(message, wParam, lParam);
}

// ---- the name page ----

CNewProjectWizardName::CNewProjectWizardName(CGlobalConfig* config) : CPropertyPage(IDD_WIZARD_NAME), m_config(config)
{
    m_strHeaderTitle = Loaded(IDS_WIZARD_NAME_TITLE);
    m_strHeaderSubTitle = Loaded(IDS_WIZARD_NAME_SUBTITLE);
}

CNewProjectWizardName::~CNewProjectWizardName() = default;

// Without the combo box the answer is empty, which ApplyButtonRule treats as no folder.
CString CNewProjectWizardName::GetFolderText() const
{
    auto* combo = qobject_cast<QComboBox*>(GetDlgItemWidget(IDC_WIZARD_FOLDER));
    return CString(combo ? combo->currentText() : QString());
}

BOOL CNewProjectWizardName::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    if (m_browse.SubclassDlgItem(IDC_WIZARD_BROWSE, this))
        m_browse.SetIcon(IDI_BROWSE_FOLDER, 16, 16, 0, true, true);
    m_toolTip.Create(this);
    m_toolTip.Activate(TRUE);
    m_toolTip.AddTool(&m_browse, Loaded(IDS_TIP_BROWSE_WIZARD_FOLDER));
    m_createdIn.SubclassDlgItem(IDC_WIZARD_CREATED_IN, this);

    CMruList& history = m_config->m_NewProjectWizardFolderMru;
    history.SetMaxCount(kFolderHistorySize);
    // The saved path is used only while that folder exists; otherwise the default project folder
    // takes its place. It joins the history before the box is filled, because the box's entries
    // are read from the history.
    CString start = m_config->m_PreferencesSavedPath;
    if (!IsDirectory(start))
        start = GetDefaultProjectFolder();
    history.Add(start);
    auto* combo = qobject_cast<QComboBox*>(GetDlgItemWidget(IDC_WIZARD_FOLDER));
    if (combo) {
        combo->setEditable(true);
        combo->clear();
        for (POSITION pos = history.GetHeadPosition(); pos;)
            combo->addItem(history.GetNext(pos).qt());
        CString first;
        history.GetFirst(first);
        combo->setCurrentIndex(combo->findText(first.qt()));
        // textEdited and activated report the user's own actions only. Filling the box above does
        // not trigger these handlers, and neither does a text set from code, which is why OnBrowse
        // updates the path itself.
        QObject::connect(combo->lineEdit(), &QLineEdit::textEdited, combo, [this](const QString& text) {
            ApplyButtonRule();
            UpdateCreatedIn(CString(text));
        });
        QObject::connect(combo, QOverload<int>::of(&QComboBox::activated), combo, [this, combo](int index) {
            // The history entry at the chosen place; the button rule is not applied.
            UpdateCreatedIn(CString(combo->itemText(index)));
        });
    }
    if (auto* name = qobject_cast<QLineEdit*>(GetDlgItemWidget(IDC_WIZARD_NAME))) {
        // The name is put in before the connection is made, since textChanged also fires for texts
        // set from code.
        name->setText(m_projectName.qt());
        QObject::connect(name, &QLineEdit::textChanged, name, [this](const QString& text) {
            m_projectName = CString(text);
            ApplyButtonRule();
            UpdateCreatedIn(GetFolderText());
        });
    }
    return TRUE;
}

BOOL CNewProjectWizardName::PreTranslateMessage(MSG* msg)
{
    // The tooltip sees each message before the page handles it, as it follows the mouse through
    // these relayed events.
    m_toolTip.RelayEvent(msg);
    return CPropertyPage::PreTranslateMessage(msg);
}

BOOL CNewProjectWizardName::OnSetActive()
{
    if (CPropertySheet* sheet = GetSheet())
        sheet->SetWizardButtons(PSWIZB_NEXT);
    // The rule has the last word on the Next button set just above. On a first showing the name is
    // empty and Next is withdrawn; on a return from the import page the kept name leaves it
    // enabled.
    ApplyButtonRule();
    UpdateCreatedIn(GetFolderText());
    // Typing starts in the name, as the page's first control; a space
    // typed elsewhere would press a button.
    if (auto* name = qobject_cast<QLineEdit*>(GetDlgItemWidget(IDC_WIZARD_NAME)))
        name->setFocus();
    return CPropertyPage::OnSetActive();
}

// Only emptiness is judged here, on every keystroke. Forbidden characters, a final dot and an
// existing project are left to CheckName.
void CNewProjectWizardName::ApplyButtonRule()
{
    if (CPropertySheet* sheet = GetSheet())
        sheet->SetWizardButtons(!m_projectName.IsEmpty() && !GetFolderText().IsEmpty() ? PSWIZB_NEXT : 0);
}

// Joins folder and name into m_fullFolder with a closing separator. "D:\Work" and "Demo" give
// "D:\Work\Demo\", "/home/work" gives "/home/work/Demo/", and a folder with both kinds of
// separator gets "/". With no name yet, "D:\Work" becomes "D:\Work\"; an empty folder leaves the
// path empty whatever the name is.
void CNewProjectWizardName::UpdateCreatedIn(const CString& folder)
{
    m_fullFolder.Empty();
    if (!folder.IsEmpty()) {
        // A folder of this machine is shown with its own separator; one
        // written with backslashes alone keeps them.
        const char16_t* separator = folder.Find(u'/') < 0 && folder.Find(u'\\') >= 0 ? u"\\" : u"/";
        m_fullFolder = folder;
        if (!EndsWithSeparator(folder))
            m_fullFolder += separator;
        m_fullFolder += m_projectName;
        if (!m_projectName.IsEmpty() && !EndsWithSeparator(m_projectName))
            m_fullFolder += separator;
    }
    // Only the displayed text is shortened, measured in the box's own font and current width.
    // m_fullFolder stays whole for copying and for GetFullFolder.
    if (QLineEdit* edit = m_createdIn.GetLineEdit()) {
        const QFontMetrics metrics(edit->font());
        const int width = edit->contentsRect().width() - 7;
        edit->setText(PathCompactPath(metrics, m_fullFolder, width).qt());
    }
}

// The result is not needed: after a cancel the box holds its former text again, and after a choice
// the new one, so the path is rebuilt from the box in both cases.
void CNewProjectWizardName::OnBrowse()
{
    tavex::shell::BrowseForWritableFolder(GetWidget(), IDC_WIZARD_FOLDER, IDS_SELECT_PROJECT_FOLDER,
                                          IDS_FOLDER_CREATE_FAILED);
    UpdateCreatedIn(GetFolderText());
}

BOOL CNewProjectWizardName::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == IDC_WIZARD_BROWSE) {
        OnBrowse();
        return TRUE;
    }
    return CPropertyPage::OnCommand(wParam, lParam);
}

// Returns -1 to stay on the page and 0 to go on. The folder must exist by the end, either already
// there or created with the user's consent. Declining the creation stays on the page without a
// further message.
LRESULT CNewProjectWizardName::OnWizardNext()
{
    CString folder = GetFolderText();
    // One closing separator is dropped, so "D:\Work\" is stored as "D:\Work". The length test
    // keeps a lone "/" from becoming an empty text.
    if (EndsWithSeparator(folder) && folder.GetLength() > 1)
        folder = folder.Left(folder.GetLength() - 1);
    bool made = true;
    if (!IsDirectory(folder)) {
        CString format, question;
        format.LoadString(IDS_FOLDER_MISSING_CREATE);
        question.Format(format, folder.GetString());
        if (MessageBoxW(GetWidget(), question, Loaded(IDS_ERROR_CAPTION), MB_YESNO | MB_ICONQUESTION) != IDYES)
            return -1;
        if (!EnsureFolderExists(folder, GetWidget(), TRUE) || !IsDirectory(folder)) {
            CString failed;
            format.LoadString(IDS_FOLDER_CREATE_FAILED);
            failed.Format(format, folder.GetString());
            ErrorBox(GetWidget(), failed);
            made = false;
        }
    }
    // A failed creation is remembered in made and acted on only after this call, so the
    // remote-folder tip can appear in that case too.
    tavex::shell::TipIfFolderIsRemote(GetWidget(), folder);
    if (!made) {
        if (QWidget* combo = GetDlgItemWidget(IDC_WIZARD_FOLDER))
            combo->setFocus();
        return -1;
    }
    // The configuration is changed only once the folder is known to exist; the early returns above
    // leave the former base path in place.
    m_config->m_BaseProjectPath = folder;
    return 0;
}

// Shows at most one message, for the first rule the name breaks, and then puts the focus back in
// the name box. The project's path is built from the stored base path, not from the folder box:
// base "D:\Work" and name "Demo" look for "D:\Work\Demo".
bool CNewProjectWizardName::CheckName()
{
    CString message;
    const CString invalid = GetInvalidFileNameChars(FALSE);
    bool bad = false;
    for (int i = 0; i < m_projectName.GetLength() && !bad; ++i)
        bad = invalid.Find(m_projectName[i]) >= 0;
    CString existing = m_config->m_BaseProjectPath;
    AddTrailingBackslash(existing);
    existing += m_projectName;
    // The empty name has to be tested first. With no name the path built above is the base folder
    // itself, and the last test would report an existing project.
    if (m_projectName.IsEmpty()) {
        message = Loaded(IDS_PROJECT_NAME_MISSING);
    } else if (bad) {
        message =
            Loaded(IDS_PROJECT_NAME_INVALID_CHARS) + u"\r\n" + invalid + u"\r\n" + Loaded(IDS_PROJECT_NAME_TRY_AGAIN);
    } else if (m_projectName.Right(1) == u".") {
        // Windows drops a final dot from a folder name, so "Demo." would end up as "Demo".
        message = Loaded(IDS_PROJECT_NAME_DOT) + u"\r\n" + Loaded(IDS_PROJECT_NAME_TRY_AGAIN);
    } else if (IsDirectory(existing)) {
        message.Format(Loaded(IDS_PROJECT_EXISTS), m_projectName.GetString());
    } else {
        return true;
    }
    ErrorBox(GetWidget(), message);
    if (auto* name = qobject_cast<QLineEdit*>(GetDlgItemWidget(IDC_WIZARD_NAME))) {
        name->setFocus();
        // When the path exists the whole name is selected, so typing replaces it. Otherwise the
        // text is left as it is, ready to be corrected.
        if (IsDirectory(existing))
            name->selectAll();
    }
    return false;
}

// A refused name returns FALSE before the base class is asked, which keeps this page active.
BOOL CNewProjectWizardName::OnKillActive()
{
    if (!CheckName())
        return FALSE;
    return CPropertyPage::OnKillActive();
}

// ---- the import page ----

CListBox* CNewProjectWizardImport::List()
{
    // Null until OnInitDialog has attached the list box. Each caller tests for it, so the page's
    // methods can run before the controls exist.
    return m_list.GetWidget() ? &m_list : nullptr;
}

CNewProjectWizardImport::CNewProjectWizardImport() : CPropertyPage(IDD_WIZARD_IMPORT)
{
    m_strHeaderTitle = Loaded(IDS_WIZARD_IMPORT_TITLE);
    m_strHeaderSubTitle = Loaded(IDS_WIZARD_IMPORT_SUBTITLE);
}

CNewProjectWizardImport::~CNewProjectWizardImport() = default;

// Fills the caller's array with a copy of what the last Finish collected, after clearing it. When
// false is returned the array may hold only the first part of the recordings.
bool CNewProjectWizardImport::GetRecordings(CStringArray& recordings) const
{
    try {
        recordings.RemoveAll();
        for (INT_PTR i = 0; i < m_recordings.GetSize(); ++i)
            recordings.Add(m_recordings[i]);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

BOOL CNewProjectWizardImport::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    m_toolTip.Create(this);
    m_toolTip.Activate(TRUE);
    if (QWidget* add = GetDlgItemWidget(IDC_WIZARD_ADD))
        m_toolTip.AddTool(add, Loaded(IDS_TIP_ADD_RECORDINGS));
    if (QWidget* remove = GetDlgItemWidget(IDC_WIZARD_REMOVE))
        m_toolTip.AddTool(remove, Loaded(IDS_TIP_REMOVE_RECORDINGS));
    m_list.SubclassDlgItem(IDC_WIZARD_RECORDINGS, this);
    return TRUE;
}

BOOL CNewProjectWizardImport::PreTranslateMessage(MSG* msg)
{
    m_toolTip.RelayEvent(msg);
    return CPropertyPage::PreTranslateMessage(msg);
}

BOOL CNewProjectWizardImport::OnSetActive()
{
    ApplyButtonRule();
    return CPropertyPage::OnSetActive();
}

// Back is offered in every state. Finish needs at least one recording in the list, and Remove
// needs a selected one, so this has to run after each change of the entries or the selection.
void CNewProjectWizardImport::ApplyButtonRule()
{
    auto* list = List();
    const int count = list ? list->GetCount() : 0;
    if (CPropertySheet* sheet = GetSheet())
        sheet->SetWizardButtons(PSWIZB_BACK | (count > 0 ? PSWIZB_FINISH : PSWIZB_DISABLEDFINISH));
    if (QWidget* remove = GetDlgItemWidget(IDC_WIZARD_REMOVE))
        remove->setEnabled(list && list->GetCurSel() >= 0);
}

// Sets how far the list scrolls sideways, from the width of the entry with the most characters but
// not less than the visible width. In a box 300 pixels wide, a text of 420 gives 420 and one of
// 180 gives 300. Running it after a removal lets the range shrink again.
void CNewProjectWizardImport::UpdateExtent()
{
    auto* list = List();
    if (!list)
        return;
    CString longest;
    for (int i = 0; i < list->GetCount(); ++i) {
        CString text;
        list->GetText(i, text);
        if (text.GetLength() > longest.GetLength())
            longest = text;
    }
    const int width = QFontMetrics(GetWidget()->font()).horizontalAdvance(longest.qt());
    CRect client;
    list->GetClientRect(&client);
    list->SetHorizontalExtent(std::max(width, static_cast<int>(client.Width())));
}

void CNewProjectWizardImport::OnAdd()
{
    // Add stays disabled while the file chooser is open, so a second click cannot open another.
    // Cancelling and choosing both reach the lines below that enable it again.
    QWidget* add = GetDlgItemWidget(IDC_WIZARD_ADD);
    if (add)
        add->setEnabled(false);
    CStringArray files;
    if (CManagerProject::ChooseImportFiles(files, 1, 1, GetWidget()) == IDOK) {
        if (auto* list = List()) {
            for (INT_PTR i = 0; i < files.GetSize(); ++i)
                list->AddString(files[i]);
            // Selecting an entry makes Remove available when ApplyButtonRule runs at the end.
            list->SetCurSel(list->GetCount() - 1);
        }
        UpdateExtent();
    }
    if (add)
        add->setEnabled(true);
    ApplyButtonRule();
}

void CNewProjectWizardImport::OnRemove()
{
    auto* list = List();
    if (!list)
        return;
    const int selected = list->GetCurSel();
    if (selected >= 0) {
        list->DeleteString(selected);
        // The selection stays at the same place, or moves to the new last entry. With three
        // entries, removing index 0 selects the new index 0, while removing index 2 leaves two and
        // selects index 1. When the list becomes empty, nothing is selected and ApplyButtonRule
        // disables both Remove and Finish.
        if (list->GetCount() > 0)
            list->SetCurSel(std::min(selected, list->GetCount() - 1));
        UpdateExtent();
    }
    ApplyButtonRule();
}

BOOL CNewProjectWizardImport::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == IDC_WIZARD_ADD) {
        OnAdd();
        return TRUE;
    }
    if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == IDC_WIZARD_REMOVE) {
        OnRemove();
        return TRUE;
    }
    // A change of selection alters no entry, but Remove depends on it.
    if (HIWORD(wParam) == LBN_SELCHANGE && LOWORD(wParam) == IDC_WIZARD_RECORDINGS) {
        ApplyButtonRule();
        return TRUE;
    }
    return CPropertyPage::OnCommand(wParam, lParam);
}

BOOL CNewProjectWizardImport::OnWizardFinish()
{
    // The array is emptied first, so a repeated Finish does not list the recordings twice.
    m_recordings.RemoveAll();
    if (auto* list = List())
        for (int i = 0; i < list->GetCount(); ++i) {
            CString text;
            list->GetText(i, text);
            m_recordings.Add(text);
        }
    // Both pointers come from SetNamePage; without them the history is left alone. The entry added
    // is the folder box's text as it stands, not the base path stored by OnWizardNext.
    if (m_namePage && m_config)
        m_config->m_NewProjectWizardFolderMru.Add(m_namePage->GetFolderText());
    return TRUE;
}
