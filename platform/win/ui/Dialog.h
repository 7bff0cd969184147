// Dialogs from templates in dialog units, the dialog manager (Tab order in
// template order, the default push button moved with BM_SETSTYLE, Enter and
// Escape as commands, keyboard-cue state), data exchange, modal runs, and
// the sizing frame. Tests: tests/test_window_layer.cpp, tests/test_dialog_frame.cpp.
#pragma once

#include <platform/win/MessageBox.h>
#include <platform/win/ui/DialogUnits.h>
#include <platform/win/ui/GdiObjects.h>
#include <platform/win/ui/Wnd.h>

#include <QEvent>
#include <QPointer>

#include <functional>
#include <vector>

// One control of a template. Class names: "BUTTON", "EDIT", "STATIC",
// "msctls_progress32", "SysListView32", "SysHeader32", "msctls_trackbar32",
// "ComboBox", "SysTreeView32", or a registered custom class.
struct DialogItemTemplate {
    int id;
    const char16_t* className;
    const char16_t* text;
    DWORD style;
    short x, y, cx, cy;
    DWORD exStyle = 0;
};

struct DialogTemplate {
    UINT id;
    const char16_t* caption;
    const char16_t* fontFace;
    int pointSize;
    DWORD style;
    short cx, cy;
    std::vector<DialogItemTemplate> items;
};

// A module's templates, found by number and language (a language without a
// template of its own takes the 1033 one); templates without a language are
// 1033 ones.
void RegisterDialogTemplate(const DialogTemplate* dialogTemplate, LANGID language = 0x0409);
const DialogTemplate* FindDialogTemplate(UINT id, LANGID language = 0x0409);

namespace tavex::win {
// Custom control classes of a template (the window class names that the
// program registers); the widget, or null for an unknown class.
using CustomControlResolver = std::function<QWidget*(const QString& className, QWidget* parent)>;
void SetCustomControlResolver(CustomControlResolver resolver);
} // namespace tavex::win

class CDialog;

class CDataExchange
{
public:
    CDataExchange(CDialog* dialog, BOOL saveAndValidate) : m_pDlgWnd(dialog), m_bSaveAndValidate(saveAndValidate) {}
    CDialog* m_pDlgWnd;
    BOOL m_bSaveAndValidate;
    // Set by a failed validation: UpdateData answers FALSE.
    bool m_failed = false;
};

void DDX_Control(CDataExchange* dx, int id, CWnd& control);
void DDX_Check(CDataExchange* dx, int id, BOOL& value);
void DDX_Text(CDataExchange* dx, int id, CString& value);

class CDialog : public CWnd
{
public:
    explicit CDialog(UINT templateId, CWnd* parent = nullptr);
    ~CDialog() override;

    virtual INT_PTR DoModal();
    virtual BOOL OnInitDialog();
    virtual void DoDataExchange(CDataExchange* dx) { (void)dx; }
    BOOL UpdateData(BOOL saveAndValidate = TRUE);
    virtual void OnOK();
    virtual void OnCancel();
    void EndDialog(int result);

    UINT GetTemplateId() const { return m_templateId; }
    // The language whose template the dialog is built from (0x0409 unless set).
    void SetTemplateLanguage(LANGID language) { m_templateLanguage = language; }
    LANGID GetTemplateLanguage() const { return m_templateLanguage; }
    // A parent window that has no object of its own (a handle from another
    // module); used when the dialog was made without a parent object.
    void SetParentWindow(HWND window) { m_parentWindow = reinterpret_cast<QWidget*>(window); }
    // The dialog's keyboard-cue state (UISF_HIDEFOCUS | UISF_HIDEACCEL bits).
    WORD GetUIState() const { return m_uiState; }
    // The dialog manager's current default push button (its id), 0 for none.
    int GetDefaultButtonId() const;
    // A template with WS_THICKFRAME gives a sizing frame: the window hears
    // WM_SIZE and WM_MOVE, and WM_GETMINMAXINFO's minimum tracking size
    // holds it back once WM_INITDIALOG has run. The grip is drawn in the
    // bottom-right corner only when asked for.
    bool IsSizable() const { return m_sizable; }
    void ShowSizeGrip(BOOL show);

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    // For tests: called once the modal loop runs, with the dialog.
    static void SetModalHook(std::function<void(CDialog*)> hook);

protected:
    // Builds the window from the template (also before a modal run).
    BOOL CreateFromTemplate(QWidget* parent);
    // A control of the template; the standard classes, else the resolver's.
    virtual QWidget* CreateTemplateControl(const DialogItemTemplate& item, QWidget* parent);
    void OnFocusChanged(QWidget* now);
    bool OnEvent(QEvent* event) override;

    // Where the template's controls send their notifications: the dialog,
    // or the window that takes the controls over and outlives the builder.
    CWnd* m_notifyTarget = this;

private:
    friend class CDialogWidget;
    void OnFrameChanged(QEvent::Type type);
    UINT m_templateId;
    LANGID m_templateLanguage = 0x0409;
    CWnd* m_parent;
    QPointer<QWidget> m_parentWindow;
    int m_modalResult = -1;
    bool m_ended = false;
    bool m_inModal = false;
    WORD m_uiState = UISF_HIDEFOCUS | UISF_HIDEACCEL;
    int m_templateDefault = 0;
    bool m_sizable = false;
    CFont m_dialogFont;
    tavex::win::DialogBaseUnits m_units;
    QMetaObject::Connection m_focusConnection;
};
