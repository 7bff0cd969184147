/*
 * Gives the details dialogs their shared helpers for icon buttons, tool tips, remembered entries
 * in the registry, combo boxes and new folders. Tool tips work in two halves: AddToolTips
 * registers each control under its widget pointer, and ToolTipControlId turns that pointer back
 * into a control id when the text is asked for. The combo helpers share one convention, a number
 * kept as item data, which FillScoreCombo stores and SelectByData and SelectedData read back.
 * TakeBstr and TakeIntArray take over what they are given and free it.
 */
#include <eventreaders/DetailsDialogs_p.h>

#include <resources/eventreader/annotation_ids.h>

#include <platform/com/Bstr.h>
#include <platform/com/SafeArray.h>
#include <platform/win/MessageBox.h>
#include <platform/win/Registry.h>

#include <QComboBox>
#include <QEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>

namespace tavex::eventreaders::details {

namespace {

// Hands a tool window's pointer messages to the tips; a modal dialog's
// loop offers them to no one.
class TipRelay : public QObject
{
public:
    // The tool is the parent, so the relay is deleted together with it. The tips are held by a
    // plain pointer and must outlive the events of the tool.
    TipRelay(CToolTipCtrl* tips, QWidget* tool) : QObject(tool), m_tips(tips), m_tool(tool) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_tool)
            return false;
        MSG msg{};
        msg.hwnd = reinterpret_cast<HWND>(m_tool.data());
        switch (event->type()) {
        case QEvent::MouseMove: {
            const QPoint p = static_cast<QMouseEvent*>(event)->position().toPoint();
            msg.message = WM_MOUSEMOVE;
            // Packs x into the low word and y into the high word: the point (10, 20) becomes
            // 0x0014000A.
            msg.lParam = MAKELONG(static_cast<WORD>(p.x()), static_cast<WORD>(p.y()));
            break;
        }
        case QEvent::MouseButtonPress:
            // A press of any button is passed on as a left press.
            msg.message = WM_LBUTTONDOWN;
            break;
        case QEvent::Leave:
            msg.message = WM_MOUSELEAVE;
            break;
        default:
            return false;
        }
        if (m_tips->GetSafeHwnd())
            m_tips->RelayEvent(&msg);
        // Never consumes the event, so the control itself still reacts to the mouse as before.
        return false;
    }

private:
    CToolTipCtrl* m_tips;
    QPointer<QWidget> m_tool;
};

} // namespace

void SetIconButton(QVXCtrl::QVXIconButton& button, CWnd* dialog, int id, UINT icon, UINT align)
{
    // The control is attached on the first call only; a later call for the same button just
    // changes its icon.
    if (!button.GetSafeHwnd() && !button.SubclassDlgItem(static_cast<UINT>(id), dialog))
        return;
    button.SetIcon(icon, 16, 16, align, false, true);
}

void AddToolTips(CToolTipCtrl& tips, CWnd* dialog, std::initializer_list<int> ids)
{
    // The tip window is created once, so further controls can be added by calling again.
    if (!tips.GetSafeHwnd() && !tips.Create(dialog))
        return;
    tips.Activate(TRUE);
    for (int id : ids) {
        QWidget* tool = dialog->GetDlgItemWidget(id);
        if (!tool)
            continue;
        TOOLINFO info;
        // The first flag says that uId holds a window and not a number; ToolTipControlId tests the
        // same flag to know how to read it.
        info.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
        info.hwnd = dialog->GetSafeHwnd();
        info.uId = reinterpret_cast<UINT_PTR>(tool);
        // The text is not stored here but requested by a notification each time a tip is needed.
        info.lpszText = LPSTR_TEXTCALLBACK;
        tips.AddTool(info);
        // Without tracking, Qt reports moves only while a button is held down, and the relay would
        // not see the pointer hovering.
        tool->setMouseTracking(true);
        tool->installEventFilter(new TipRelay(&tips, tool));
    }
}

int ToolTipControlId(const NMHDR* header)
{
    const auto* request = reinterpret_cast<const TOOLTIPTEXTW*>(header);
    if (!(request->uFlags & TTF_IDISHWND))
        return static_cast<int>(header->idFrom);
    auto* tool = reinterpret_cast<QWidget*>(header->idFrom);
    if (CWnd* window = CWnd::FromHandle(tool))
        return window->GetDlgCtrlID();
    // Without a window object the id is read from the widget's object name; a name that is not a
    // number gives 0.
    return tool ? tool->objectName().toInt() : 0;
}

CString LoadText(UINT id)
{
    CString text;
    text.LoadString(id);
    return text;
}

// The copy is made before the string is freed. The caller must neither use nor free the argument
// afterwards.
CString TakeBstr(BSTR text)
{
    CString result(text);
    SysFreeString(text);
    return result;
}

// On every early return the list keeps what it held before.
void ReadMru(const char16_t* key, const char16_t* value, CMruList& list)
{
    CRegKey reg;
    if (reg.Open(HKEY_CURRENT_USER, key, KEY_READ) != ERROR_SUCCESS)
        return;
    DWORD type = 0;
    ULONG bytes = 0;
    if (reg.QueryValue(value, &type, nullptr, &bytes) != ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ && type != REG_MULTI_SZ))
        return;
    // The registry does not guarantee a terminating zero, so two zero units are added: a value of
    // 10 bytes gets a buffer of 7 units, and the second query is told 14 bytes.
    std::vector<char16_t> buffer(bytes / sizeof(char16_t) + 2, 0);
    ULONG size = static_cast<ULONG>(buffer.size() * sizeof(char16_t));
    if (reg.QueryValue(value, &type, buffer.data(), &size) != ERROR_SUCCESS)
        return;
    list.FromString(CString(buffer.data()));
}

void WriteMru(const char16_t* key, const char16_t* parent, const char16_t* value, const CMruList& list)
{
    CString text;
    list.ToString(text);
    CRegKey reg;
    if (reg.Open(HKEY_CURRENT_USER, key, KEY_WRITE) != ERROR_SUCCESS) {
        CRegKey up;
        // The parent is opened only to see that it exists; nothing is written to it. Without it
        // the key is not created and the list is silently not saved.
        if (up.Open(HKEY_CURRENT_USER, parent, KEY_READ) != ERROR_SUCCESS ||
            reg.Create(HKEY_CURRENT_USER, key) != ERROR_SUCCESS)
            return;
    }
    reg.SetStringValue(value, text.GetString());
}

void SetComboText(CComboBox& combo, const CString& text)
{
    if (QComboBox* widget = combo.GetComboWidget())
        widget->setCurrentText(text.qt());
}

void FillScoreCombo(CComboBox& combo, int score, const std::vector<int>& values,
                    const std::function<HRESULT(int value, BSTR* name)>& nameOf)
{
    // The "not set" entry is offered only while the score is negative. It carries the score itself
    // as data, so SelectByData finds it by that value.
    if (score < 0)
        combo.SetItemData(combo.AddString(LoadText(IDS_ANN_SCORE_NOT_SET)),
                          static_cast<DWORD_PTR>(static_cast<INT_PTR>(score)));
    for (int value : values) {
        BSTR name = nullptr;
        // A value whose name cannot be had is left out of the list; the string is freed on this
        // path as well.
        if (FAILED(nameOf(value, &name))) {
            SysFreeString(name);
            continue;
        }
        const CString text = TakeBstr(name);
        combo.SetItemData(combo.AddString(TFormat(u"%s (%d)", static_cast<LPCWSTR>(text), value)),
                          static_cast<DWORD_PTR>(static_cast<INT_PTR>(value)));
    }
}

// Takes over the array and destroys it on every path, even when its type or dimension does not fit
// and the result is empty.
std::vector<int> TakeIntArray(SAFEARRAY* array)
{
    std::vector<int> values;
    if (!array)
        return values;
    VARTYPE vt = VT_EMPTY;
    if (SafeArrayGetDim(array) == 1 && SUCCEEDED(SafeArrayGetVartype(array, &vt)) && (vt == VT_I4 || vt == VT_UI4)) {
        // These start values describe an empty range, so the loop does not run if the bounds
        // cannot be read.
        LONG lower = 0, upper = -1;
        SafeArrayGetLBound(array, 1, &lower);
        SafeArrayGetUBound(array, 1, &upper);
        for (LONG i = lower; i <= upper; ++i) {
            int value = 0;
            if (SUCCEEDED(SafeArrayGetElement(array, &i, &value)))
                values.push_back(value);
        }
    }
    SafeArrayDestroy(array);
    return values;
}

void SelectByData(CComboBox& combo, int value)
{
    // Cleared first, so that a value not in the list leaves nothing selected. With duplicates the
    // first entry wins.
    combo.SetCurSel(-1);
    for (int i = 0; i < combo.GetCount(); ++i)
        if (static_cast<int>(static_cast<INT_PTR>(combo.GetItemData(i))) == value) {
            combo.SetCurSel(i);
            return;
        }
}

// An answer of -1 means no selection, but also an entry whose data is -1, such as a score that is
// not set.
int SelectedData(const CComboBox& combo)
{
    const int selected = combo.GetCurSel();
    return selected < 0 ? -1 : static_cast<int>(static_cast<INT_PTR>(combo.GetItemData(selected)));
}

namespace {

// A folder counts as present when an entry equals it, or begins with it
// followed by a backslash, without regard to case.
bool FolderPresent(ITavexRecording* recording, const GUID& stream, const CString& folder)
{
    GUID key = stream;
    SAFEARRAY* folders = nullptr;
    if (FAILED(recording->GetTreeviewStreamFolders(&key, &folders)) || !folders)
        return false;
    bool present = false;
    VARTYPE vt = VT_EMPTY;
    LONG lower = 0, upper = -1;
    if (SUCCEEDED(SafeArrayGetVartype(folders, &vt)) && vt == VT_BSTR && SafeArrayGetDim(folders) == 1) {
        SafeArrayGetLBound(folders, 1, &lower);
        SafeArrayGetUBound(folders, 1, &upper);
        for (LONG i = lower; i <= upper && !present; ++i) {
            BSTR text = nullptr;
            if (FAILED(SafeArrayGetElement(folders, &i, &text)))
                continue;
            const CString entry = TakeBstr(text);
            // The length is tested before the character at that position is read. For the folder
            // "A", the entry "A\B" counts and "AB" does not, since its second character is no
            // backslash.
            present = entry.CompareNoCase(folder) == 0 ||
                      (entry.GetLength() > folder.GetLength() && entry[folder.GetLength()] == u'\\' &&
                       entry.Left(folder.GetLength()).CompareNoCase(folder) == 0);
        }
    }
    SafeArrayDestroy(folders);
    return present;
}

} // namespace

// False only when the user declines to create the folder. If adding it fails, a message is shown
// and the answer is still true.
bool OfferNewFolder(ITavexRecording* recording, const GUID& stream, UINT rootId, const CString& folder,
                    const CString& oldFolder)
{
    // An empty or unchanged folder is settled before the recording is asked. The comparison with
    // the old folder is exact, so a change of case alone goes on to FolderPresent, which ignores
    // case.
    if (folder.IsEmpty() || folder == oldFolder || FolderPresent(recording, stream, folder))
        return true;
    CString question;
    question.Format(LoadText(IDS_ANN_CREATE_FOLDER), static_cast<LPCWSTR>(LoadText(rootId)),
                    static_cast<LPCWSTR>(folder));
    if (AfxMessageBox(question, MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
        return false;
    GUID key = stream;
    BSTR path = SysAllocString(reinterpret_cast<LPCOLESTR>(folder.GetString()));
    const HRESULT hr = recording->AddTreeviewStreamFolder(&key, path);
    SysFreeString(path);
    if (FAILED(hr))
        AfxMessageBox(IDS_ANN_FOLDER_INVALID, MB_OK);
    return true;
}

} // namespace tavex::eventreaders::details
