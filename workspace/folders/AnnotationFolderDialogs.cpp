/*
 * Runs two dialogs, one to pick an annotation folder from a tree and one to name a new folder.
 * Both are built from templates in code, whose %s places are filled when the dialog opens. Folder
 * paths are components joined by backslashes: FillTree splits them into tree nodes, and PathOf
 * joins the nodes again for the result. NormaliseFolderPath brings start folders, new names and
 * results into the same form, so that they can be compared and joined.
 */
#include <workspace/folders/AnnotationFolderDialogs.h>

#include <platform/com/Bstr.h>

#include <QApplication>
#include <QStyle>

#include <mutex>

namespace tavex::folders {

namespace {

constexpr GUID kMarkerStream = tavex::com::GuidLiteral("{84B82AB8-D096-43EF-A043-D30E2382C448}");
constexpr GUID kSegmentStream = tavex::com::GuidLiteral("{76073897-2CB9-4DA7-94F5-B9A564057976}");
constexpr GUID kVideoClipStream = tavex::com::GuidLiteral("{F0F05E37-EE0E-4BB4-B2EA-B4235222F14E}");
constexpr GUID kTaskStream = tavex::com::GuidLiteral("{D0F89A2B-DF21-47F9-8507-9E538B6A41A7}");

constexpr DWORD kDialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
constexpr DWORD kTab = kChild | WS_TABSTOP;

// The last four numbers of an item are x, y, width and height. The tree and the Cancel button both
// end at 213 (7 + 206 and 163 + 50), which leaves the left margin of 7 on the right of the 220
// wide dialog too.
DialogTemplate MakeBrowse()
{
    DialogTemplate t{
        IDD_BROWSE_ANNOTATION_FOLDERS, u"Choose %s Location", u"MS Shell Dlg", 8, kDialogStyle, 220, 216, {}};
    // Items with the id -1 are plain labels that the code never looks up.
    t.items = {
        {IDC_FOLDER_PROMPT, u"STATIC", u"Please choose the folder where you would like to put the %s.",
         kChild | SS_LEFT, 7, 7, 206, 18},
        {-1, u"STATIC", u"&Create in:", kChild | SS_LEFT, 7, 30, 100, 8},
        {IDC_FOLDER_TREE, u"SysTreeView32", u"",
         kTab | WS_BORDER | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS, 7, 41, 206, 146},
        {IDC_NEW_FOLDER, u"BUTTON", u"&New Folder...", kTab | BS_PUSHBUTTON, 7, 195, 60, 14},
        {IDOK, u"BUTTON", u"OK", kTab | WS_GROUP | BS_DEFPUSHBUTTON, 109, 195, 50, 14},
        {IDCANCEL, u"BUTTON", u"Cancel", kTab | BS_PUSHBUTTON, 163, 195, 50, 14},
    };
    return t;
}

// Has the same width and margins as the browse dialog: the edit field ends at 70 + 143 = 213.
DialogTemplate MakeCreate()
{
    DialogTemplate t{IDD_CREATE_FOLDER, u"Create New %s Folder", u"MS Shell Dlg", 8, kDialogStyle, 220, 78, {}};
    t.items = {
        {IDC_FOLDER_PROMPT, u"STATIC", u"Use this folder to organize %s for this project. ", kChild | SS_LEFT, 7, 7,
         206, 18},
        {-1, u"STATIC", u"&Folder name:", kChild | SS_LEFT, 7, 31, 60, 8},
        {IDC_FOLDER_NAME, u"EDIT", u"", kTab | WS_BORDER | ES_AUTOHSCROLL, 70, 29, 143, 12},
        {IDOK, u"BUTTON", u"OK", kTab | WS_GROUP | BS_DEFPUSHBUTTON, 109, 57, 50, 14},
        {IDCANCEL, u"BUTTON", u"Cancel", kTab | BS_PUSHBUTTON, 163, 57, 50, 14},
    };
    return t;
}

// White space, then one trailing and one leading backslash.
void TrimComponent(CString& text)
{
    text.Trim();
    if (text.GetLength() > 0 && text[text.GetLength() - 1] == L'\\')
        text = text.Left(text.GetLength() - 1);
    if (text.GetLength() > 0 && text[0] == L'\\')
        text = text.Mid(1);
}

// Splits at each backslash and keeps empty parts, so a\\b gives "a", "" and "b". An empty path
// gives one empty part; callers that don't want those have to skip them.
std::vector<CString> Components(const CString& path)
{
    std::vector<CString> parts;
    int start = 0;
    const int length = path.GetLength();
    // The test includes the length itself, so that the empty part after a trailing backslash is
    // returned too.
    while (start <= length) {
        int end = path.Find(L'\\', start);
        if (end < 0)
            end = length;
        parts.push_back(path.Mid(start, end - start));
        start = end + 1;
    }
    return parts;
}

// The template's text with %s replaced by the name.
CString FormatWith(const CString& format, const CString& name)
{
    CString text;
    text.Format(format, static_cast<LPCWSTR>(name));
    return text;
}

HICON FolderIcon(UINT id, QStyle::StandardPixmap fallback)
{
    // Without the icon resource, the current Qt style's folder icon is drawn at the same size, 16
    // by 16.
    if (HICON icon = LoadIconResource(id, 16, 16))
        return icon;
    return CreateIconFromImage(QApplication::style()->standardIcon(fallback).pixmap(16, 16).toImage());
}

} // namespace

GUID StreamKeyOfKind(DWORD kind)
{
    switch (kind) {
    case kFolderKindMarkers:
        return kMarkerStream;
    case kFolderKindSegments:
        return kSegmentStream;
    case kFolderKindVideoClips:
        return kVideoClipStream;
    case kFolderKindTasks:
        return kTaskStream;
    default:
        return GUID{};
    }
}

void RegisterAnnotationFolderTemplates()
{
    // Both dialog constructors call this, so the registration has to run just once, even with
    // several threads.
    static std::once_flag once;
    std::call_once(once, [] {
        // The templates are registered by address, so they are static and outlive the lambda.
        static const DialogTemplate browse = MakeBrowse();
        static const DialogTemplate create = MakeCreate();
        RegisterDialogTemplate(&browse);
        RegisterDialogTemplate(&create);
    });
}

} // namespace tavex::folders

using namespace tavex::folders;

bool NormaliseFolderPath(CString& path)
{
    if (path.IsEmpty())
        return true;
    TrimComponent(path);
    CString joined;
    for (CString part : Components(path)) {
        TrimComponent(part);
        if (part.IsEmpty())
            continue;
        if (!joined.IsEmpty())
            joined += L'\\';
        joined += part;
    }
    path = joined;
    return true;
}

// ---- CBrowseAnnotationFolders ----

CBrowseAnnotationFolders::CBrowseAnnotationFolders(IFolderOwner* owner, DWORD itemKind, HINSTANCE module,
                                                   LANGID language, const CString& singularName,
                                                   const CString& pluralName, HWND parent)
    : CDialog(IDD_BROWSE_ANNOTATION_FOLDERS, CWnd::FromHandle(parent)), m_itemKind(itemKind), m_owner(owner),
      m_strSingular(singularName), m_strPlural(pluralName), m_module(module), m_language(language)
{
    RegisterAnnotationFolderTemplates();
    SetTemplateLanguage(language);
    // A parent handle without a CWnd object would be lost in the base constructor, so the bare
    // handle is passed on here.
    if (!CWnd::FromHandle(parent))
        SetParentWindow(parent);
}

// To be called before the dialog opens, as FillTree reads the path to preselect its node. The same
// member later carries the result.
bool CBrowseAnnotationFolders::SetStartFolder(const CString& path)
{
    m_strResultFolder = path;
    return NormaliseFolderPath(m_strResultFolder);
}

BOOL CBrowseAnnotationFolders::OnInitDialog()
{
    // The base call comes first, since the texts below are read back from the window and its
    // controls.
    CDialog::OnInitDialog();
    SetWindowText(FormatWith(GetWindowText(), m_strSingular));
    SetDlgItemText(IDC_FOLDER_PROMPT, FormatWith(GetDlgItemText(IDC_FOLDER_PROMPT), m_strSingular));
    m_images.Create(16, 16, ILC_COLOR32 | ILC_MASK, 2, 0);
    // The order matters: the closed folder becomes image 0 and the open one image 1, the indexes
    // that each InsertItem call passes.
    m_images.Add(FolderIcon(IDI_FOLDER_CLOSED, QStyle::SP_DirClosedIcon));
    m_images.Add(FolderIcon(IDI_FOLDER_OPEN, QStyle::SP_DirOpenIcon));
    if (m_tree.SubclassDlgItem(IDC_FOLDER_TREE, this)) {
        m_tree.SetImageList(&m_images, 0);
        FillTree();
    }
    return TRUE;
}

// Builds the tree under one root from the owner's paths. Paths with a common start share nodes:
// a\b and a\c give one node "a" with two children.
void CBrowseAnnotationFolders::FillTree()
{
    if (!m_owner)
        return;
    m_root = m_tree.InsertItem(m_strPlural, 0, 1, TVI_ROOT, TVI_LAST);
    SAFEARRAY* folders = nullptr;
    GUID key = StreamKeyOfKind(m_itemKind);
    if (SUCCEEDED(m_owner->GetStreamFolders(key, &folders)) && folders) {
        VARTYPE type = VT_EMPTY;
        LONG lower = 0, upper = -1;
        // Only a one-dimensional array of strings is read; anything else leaves just the root, but
        // the array is still destroyed below.
        if (SafeArrayGetDim(folders) == 1 && SUCCEEDED(SafeArrayGetVartype(folders, &type)) && type == VT_BSTR &&
            SUCCEEDED(SafeArrayGetLBound(folders, 1, &lower)) && SUCCEEDED(SafeArrayGetUBound(folders, 1, &upper))) {
            for (LONG i = lower; i <= upper; ++i) {
                BSTR text = nullptr;
                if (FAILED(SafeArrayGetElement(folders, &i, &text)))
                    continue;
                const CString path(text);
                // SafeArrayGetElement hands out a copy of the string, which the caller has to
                // free.
                SysFreeString(text);
                HTREEITEM parent = m_root;
                for (const CString& component : Components(path)) {
                    HTREEITEM child = FindChild(parent, component);
                    parent = child ? child : m_tree.InsertItem(component, 0, 1, parent, TVI_SORT);
                }
            }
        }
        SafeArrayDestroy(folders);
    }
    m_tree.Expand(m_root, TVE_EXPAND);
    m_tree.SelectItem(m_root);
    m_tree.EnsureVisible(m_root);
    // The root is already selected at this point, so it stays selected when the start folder is
    // not in the tree.
    if (HTREEITEM start = m_strResultFolder.IsEmpty() ? nullptr : FindPath(m_strResultFolder)) {
        m_tree.SelectItem(start);
        m_tree.EnsureVisible(start);
    }
}

HTREEITEM CBrowseAnnotationFolders::FindChild(HTREEITEM parent, const CString& component) const
{
    for (HTREEITEM child = m_tree.GetChildItem(parent); child; child = m_tree.GetNextSiblingItem(child)) {
        // Upper and lower case count as the same, so "Notes" and "notes" share one node.
        if (m_tree.GetItemText(child).CompareNoCase(component) == 0)
            return child;
    }
    return nullptr;
}

// Walks down one component at a time and gives null as soon as one is missing, never a partial
// match.
HTREEITEM CBrowseAnnotationFolders::FindPath(const CString& path) const
{
    HTREEITEM item = m_root;
    for (const CString& component : Components(path)) {
        item = item ? FindChild(item, component) : nullptr;
        if (!item)
            return nullptr;
    }
    return item;
}

CString CBrowseAnnotationFolders::PathOf(HTREEITEM item) const
{
    CString path;
    // Climbs from the item to the root and puts each label in front: for b below a, first "b",
    // then "a\b". The root's own label is left out, so the root gives an empty path.
    for (; item && item != m_root; item = m_tree.GetParentItem(item))
        path = path.IsEmpty() ? m_tree.GetItemText(item) : m_tree.GetItemText(item) + L'\\' + path;
    return path;
}

BOOL CBrowseAnnotationFolders::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // Only a click is taken here; other notices of the button and all other commands go to the
    // base class.
    if (LOWORD(wParam) == IDC_NEW_FOLDER && HIWORD(wParam) == BN_CLICKED) {
        OnNewFolder();
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

// Asks for a name and adds the new folder below the selected one. With "a" selected, the name x\y
// records the path a\x\y and inserts x below a, then y below x.
void CBrowseAnnotationFolders::OnNewFolder()
{
    CCreateFolder create(m_strPlural, m_module, m_language, GetSafeHwnd());
    if (create.DoModal() != IDOK || create.GetFolderName().IsEmpty())
        return;
    CString name = create.GetFolderName();
    NormaliseFolderPath(name);
    HTREEITEM selected = m_tree.GetSelectedItem();
    if (!selected)
        selected = m_root;
    const CString base = PathOf(selected);
    CString path = base;
    if (!name.IsEmpty())
        path = base.IsEmpty() ? name : base + L'\\' + name;
    if (path.IsEmpty())
        return;
    // Only the full path is recorded, not the levels in between.
    m_createdFolders.push_back(path);
    HTREEITEM last = selected;
    if (!name.IsEmpty()) {
        for (const CString& component : Components(name))
            last = m_tree.InsertItem(component, 0, 1, last, TVI_SORT);
    }
    m_tree.Expand(selected, TVE_EXPAND);
    m_tree.SelectItem(last);
    m_tree.EnsureVisible(last);
}

void CBrowseAnnotationFolders::OnOK()
{
    // The path is read from the tree before EndDialog, while the control still exists.
    CString path = PathOf(m_tree.GetSelectedItem());
    if (!path.IsEmpty()) {
        NormaliseFolderPath(path);
        m_strResultFolder = path;
    }
    EndDialog(IDOK);
}

// ---- CCreateFolder ----

CCreateFolder::CCreateFolder(const CString& name, HINSTANCE module, LANGID language, HWND parent)
    : CDialog(IDD_CREATE_FOLDER, CWnd::FromHandle(parent)), m_strName(name)
{
    (void)module;
    RegisterAnnotationFolderTemplates();
    SetTemplateLanguage(language);
    // As in the browse dialog, a parent without a CWnd object is set by its bare handle.
    if (!CWnd::FromHandle(parent))
        SetParentWindow(parent);
}

BOOL CCreateFolder::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetDlgItemText(IDC_FOLDER_PROMPT, FormatWith(GetDlgItemText(IDC_FOLDER_PROMPT), m_strName));
    SetWindowText(FormatWith(GetWindowText(), m_strName));
    return TRUE;
}

void CCreateFolder::OnOK()
{
    // The text has to be copied before the dialog ends, because GetFolderName is called after
    // DoModal. It is kept as typed; OnNewFolder normalises it.
    m_strFolderName = GetDlgItemText(IDC_FOLDER_NAME);
    EndDialog(IDOK);
}
