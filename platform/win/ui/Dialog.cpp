/*
 * Builds Qt dialogs from registered templates and runs them by Windows messages.
 * CreateFromTemplate looks the template up, makes the window and then its controls, whose clicks
 * and edits come back as WM_COMMAND. DoModal sends WM_INITDIALOG, runs the Qt loop until
 * EndDialog, sends WM_DESTROY and deletes the window. Control ids live in the widgets' object
 * names, and a focus connection moves the default button role as the user goes from control to
 * control.
 */
#include <platform/win/ui/Dialog.h>

#include <platform/win/ui/DateTimeCtrl.h>
#include <platform/win/ui/ListBox.h>
#include <platform/win/ui/RichEditCtrl.h>
#include <platform/win/ui/Windowing_p.h>

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTimer>
#include <QTableWidget>
#include <QTreeWidget>

#include <algorithm>

#include <map>
#include <mutex>

namespace {

std::mutex g_templateLock;
// Only pointers are kept, so a registered template must live as long as it can be looked up. The
// map is made on first use, which lets templates be registered during static initialisation.
std::map<std::pair<UINT, LANGID>, const DialogTemplate*>& Templates()
{
    static std::map<std::pair<UINT, LANGID>, const DialogTemplate*> templates;
    return templates;
}

tavex::win::CustomControlResolver g_resolver;
std::function<void(CDialog*)> g_modalHook;

} // namespace

void RegisterDialogTemplate(const DialogTemplate* dialogTemplate, LANGID language)
{
    std::lock_guard<std::mutex> lock(g_templateLock);
    // Registering the same number and language again replaces the earlier template.
    Templates()[{dialogTemplate->id, language}] = dialogTemplate;
}

const DialogTemplate* FindDialogTemplate(UINT id, LANGID language)
{
    std::lock_guard<std::mutex> lock(g_templateLock);
    auto it = Templates().find({id, language});
    if (it == Templates().end())
        it = Templates().find({id, LANGID(0x0409)});
    return it == Templates().end() ? nullptr : it->second;
}

namespace tavex::win {
void SetCustomControlResolver(CustomControlResolver resolver)
{
    g_resolver = std::move(resolver);
}
} // namespace tavex::win

// The dialog's window: Enter, Escape and the close box become commands.
class CDialogWidget : public QDialog
{
public:
    CDialogWidget(CDialog* owner, QWidget* parent) : QDialog(parent), m_owner(owner) {}

    // QDialog calls this for the close box too. The window doesn't close here: it stays open
    // unless the IDCANCEL command leads to EndDialog.
    void reject() override { m_owner->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0); }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QDialog::resizeEvent(event);
        m_owner->OnFrameChanged(QEvent::Resize);
    }
    void moveEvent(QMoveEvent* event) override
    {
        QDialog::moveEvent(event);
        m_owner->OnFrameChanged(QEvent::Move);
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        // Enter on the number pad arrives with KeypadModifier, so it has to be let through beside
        // the unmodified keys.
        if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
            if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
                // Without a default button the command is IDOK, even if the dialog has no such
                // control. If the button exists but is disabled, Enter is swallowed and nothing is
                // sent.
                const int id = m_owner->GetDefaultButtonId();
                QWidget* button = m_owner->GetDlgItemWidget(id ? id : IDOK);
                if (!button || button->isEnabled())
                    m_owner->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id ? id : IDOK), BN_CLICKED),
                                         reinterpret_cast<LPARAM>(button));
                return;
            }
            if (event->key() == Qt::Key_Escape) {
                reject();
                return;
            }
        }
        QDialog::keyPressEvent(event);
    }

private:
    CDialog* m_owner;
};

// A multi-line edit of a template. Tab moves on, as in a dialog; Enter
// makes a new line only with ES_WANTRETURN, else it goes to the dialog.
class CMultiLineEditWidget : public QPlainTextEdit
{
public:
    CMultiLineEditWidget(DWORD style, QWidget* parent) : QPlainTextEdit(parent), m_wantReturn(style & ES_WANTRETURN)
    {
        setTabChangesFocus(true);
        setLineWrapMode((style & (WS_HSCROLL | ES_AUTOHSCROLL)) ? NoWrap : WidgetWidth);
        setVerticalScrollBarPolicy((style & WS_VSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
        setHorizontalScrollBarPolicy((style & WS_HSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        // An ignored key event travels on to the parent widget, where the dialog's own key handler
        // turns Enter into the default command. Ctrl+Enter is left to the edit in either case.
        if (enter && !m_wantReturn && !(event->modifiers() & Qt::ControlModifier)) {
            event->ignore();
            return;
        }
        QPlainTextEdit::keyPressEvent(event);
    }

private:
    bool m_wantReturn;
};

// ---- data exchange ----

void DDX_Control(CDataExchange* dx, int id, CWnd& control)
{
    // Data exchange runs on each UpdateData, in both directions, so a control that is already
    // attached is left alone.
    if (!control.GetWidget())
        control.SubclassDlgItem(static_cast<UINT>(id), dx->m_pDlgWnd);
}

// A missing control leaves the value as it was, in either direction.
void DDX_Check(CDataExchange* dx, int id, BOOL& value)
{
    QWidget* widget = dx->m_pDlgWnd->GetDlgItemWidget(id);
    if (!widget)
        return;
    if (dx->m_bSaveAndValidate)
        value = static_cast<BOOL>(SendMessage(widget, BM_GETCHECK));
    else
        SendMessage(widget, BM_SETCHECK, value ? 1 : 0);
}

void DDX_Text(CDataExchange* dx, int id, CString& value)
{
    QWidget* widget = dx->m_pDlgWnd->GetDlgItemWidget(id);
    if (!widget)
        return;
    if (dx->m_bSaveAndValidate) {
        // Only edits are read back. For other controls, such as a label, the text is sent when
        // showing but the variable stays unchanged when saving.
        if (qobject_cast<QLineEdit*>(widget) || qobject_cast<QPlainTextEdit*>(widget))
            value = dx->m_pDlgWnd->GetDlgItemText(id);
    } else {
        SendMessage(widget, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(value.GetString()));
    }
}

// ---- CDialog ----

CDialog::CDialog(UINT templateId, CWnd* parent) : m_templateId(templateId), m_parent(parent) {}

CDialog::~CDialog()
{
    // The connected lambda captures this object, so the connection is cut before anything is torn
    // down.
    QObject::disconnect(m_focusConnection);
    QWidget* widget = Detach();
    delete widget;
}

void CDialog::SetModalHook(std::function<void(CDialog*)> hook)
{
    g_modalHook = std::move(hook);
}

QWidget* CDialog::CreateTemplateControl(const DialogItemTemplate& item, QWidget* parent)
{
    // Class names are compared in upper case, so "msctls_progress32" matches "MSCTLS_PROGRESS32".
    // The resolver further down still gets the template's own spelling.
    const QString cls = QString::fromUtf16(item.className).toUpper();
    const QString text = item.text ? QString::fromUtf16(item.text) : QString();
    QWidget* widget = nullptr;
    if (cls == QLatin1String("BUTTON")) {
        const DWORD type = item.style & BS_TYPEMASK;
        if (type == BS_CHECKBOX || type == BS_AUTOCHECKBOX) {
            widget = new QCheckBox(text, parent);
        } else if (type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON) {
            widget = new QRadioButton(text, parent);
        } else if (type == BS_GROUPBOX) {
            widget = new QGroupBox(text, parent);
        } else {
            auto* push = new QPushButton(text, parent);
            // With auto-default on, Qt would move the default role with the focus by itself;
            // OnFocusChanged does that here through BM_SETSTYLE.
            push->setAutoDefault(false);
            push->setDefault(type == BS_DEFPUSHBUTTON);
            widget = push;
        }
        // A group box is no QAbstractButton and so sends no clicks. The target is copied when the
        // control is made: a later change of m_notifyTarget doesn't redirect existing controls,
        // and the target must outlive them.
        if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            const int id = item.id;
            CWnd* const target = m_notifyTarget;
            QObject::connect(button, &QAbstractButton::clicked, button, [target, id, button] {
                target->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED),
                                    reinterpret_cast<LPARAM>(button));
            });
        }
    } else if (cls == QLatin1String("EDIT") && (item.style & ES_MULTILINE)) {
        auto* edit = new CMultiLineEditWidget(item.style, parent);
        edit->setPlainText(text);
        edit->setReadOnly(item.style & ES_READONLY);
        const int id = item.id;
        CWnd* const target = m_notifyTarget;
        // Connected after the template's text is set, so that text raises no EN_CHANGE. Unlike
        // textEdited on the single-line edit below, textChanged also fires for texts set by the
        // program later.
        QObject::connect(edit, &QPlainTextEdit::textChanged, edit, [target, id, edit] {
            target->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), EN_CHANGE),
                                reinterpret_cast<LPARAM>(edit));
        });
        widget = edit;
    } else if (cls == QLatin1String("EDIT")) {
        auto* edit = new QLineEdit(text, parent);
        edit->setReadOnly(item.style & ES_READONLY);
        // EN_CHANGE for the user's edits; texts set by the program stay quiet.
        const int id = item.id;
        CWnd* const target = m_notifyTarget;
        QObject::connect(edit, &QLineEdit::textEdited, edit, [target, id, edit] {
            target->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), EN_CHANGE),
                                reinterpret_cast<LPARAM>(edit));
        });
        widget = edit;
    } else if (cls == QLatin1String("STATIC")) {
        auto* label = new QLabel(text, parent);
        label->setAlignment(((item.style & 0x3) == SS_RIGHT ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop);
        label->setWordWrap(true);
        widget = label;
    } else if (cls == QLatin1String("LISTBOX")) {
        widget = CListBox::CreateListBoxWidget(parent);
    } else if (cls == QLatin1String("MSCTLS_PROGRESS32")) {
        auto* bar = new QProgressBar(parent);
        bar->setRange(0, 100);
        bar->setTextVisible(false);
        widget = bar;
    } else if (cls == QLatin1String("SYSLISTVIEW32")) {
        widget = new QTableWidget(parent);
    } else if (cls == QLatin1String("SYSHEADER32")) {
        widget = new QHeaderView(Qt::Horizontal, parent);
    } else if (cls == QLatin1String("MSCTLS_TRACKBAR32")) {
        widget = new QSlider(parent);
    } else if (cls == QLatin1String("COMBOBOX")) {
        widget = new QComboBox(parent);
    } else if (cls == QLatin1String("SYSTREEVIEW32")) {
        widget = new QTreeWidget(parent);
    } else if (cls == QLatin1String("SYSDATETIMEPICK32")) {
        widget = CDateTimeCtrl::CreatePickerWidget(item.style, parent);
    } else {
        // An unknown class still gets a plain widget, because the caller places and styles the
        // result without a null check.
        if (g_resolver)
            widget = g_resolver(QString::fromUtf16(item.className), parent);
        if (!widget)
            widget = new QWidget(parent);
        if (!text.isEmpty())
            widget->setWindowTitle(text);
    }
    return widget;
}

// Returns TRUE at once if the window exists, so a dialog built early is reused by DoModal. FALSE
// means that neither the wanted language nor the 0x0409 fallback has a template.
BOOL CDialog::CreateFromTemplate(QWidget* parent)
{
    if (GetWidget())
        return TRUE;
    const DialogTemplate* dialogTemplate = FindDialogTemplate(m_templateId, m_templateLanguage);
    if (!dialogTemplate)
        return FALSE;
    auto* widget = new CDialogWidget(this, parent);
    widget->setObjectName(QString::number(m_templateId));
    widget->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           ((dialogTemplate->style & WS_SYSMENU) ? Qt::WindowCloseButtonHint : Qt::WindowType(0)));
    // The font comes first because the base units are measured from it, and the size of the window
    // and the place of each control are computed from those units.
    const QFont font = tavex::win::DialogFont(QString::fromUtf16(dialogTemplate->fontFace), dialogTemplate->pointSize);
    widget->setFont(font);
    m_dialogFont.CreateFromQFont(font);
    m_units = tavex::win::GetDialogBaseUnits(font);
    // A sizing frame lets the user size the window; the others keep the template's size.
    const QSize size = tavex::win::MapDialogRect(m_units, 0, 0, dialogTemplate->cx, dialogTemplate->cy).size();
    m_sizable = dialogTemplate->style & WS_THICKFRAME;
    if (m_sizable)
        widget->resize(size);
    else
        widget->setFixedSize(size);
    widget->setWindowTitle(QString::fromUtf16(dialogTemplate->caption));
    tavex::win::SetWidgetStyle(widget, dialogTemplate->style);
    Attach(widget);
    SetFont(&m_dialogFont, FALSE);

    QLabel* pendingLabel = nullptr;
    // Radio buttons exclude each other within a group, which runs from a
    // control with WS_GROUP to the next one.
    QButtonGroup* radioGroup = nullptr;
    for (const DialogItemTemplate& item : dialogTemplate->items) {
        QWidget* control = CreateTemplateControl(item, widget);
        // The group is only dropped here; the next radio button makes a new one. With radios A
        // (WS_GROUP), B, C (WS_GROUP), D, A and B exclude each other, and so do C and D.
        if (item.style & WS_GROUP)
            radioGroup = nullptr;
        if (auto* radio = qobject_cast<QRadioButton*>(control)) {
            if (!radioGroup)
                radioGroup = new QButtonGroup(widget);
            // Qt's auto-exclusion works across all radio buttons of one parent, which would join
            // the template's groups; the button group decides instead.
            radio->setAutoExclusive(false);
            radioGroup->addButton(radio);
        }
        // A static's prefix character names the next control (Alt+letter), as in the template.
        if (pendingLabel) {
            // This runs before the check for a new label, so of two such labels in a row the first
            // gets the second as its buddy and the second waits for the control after it.
            pendingLabel->setBuddy(control);
            pendingLabel = nullptr;
        }
        if (auto* label = qobject_cast<QLabel*>(control); label && label->text().contains(QLatin1Char('&')))
            pendingLabel = label;
        // The object name is the control's id; GetDefaultButtonId turns it back into a number.
        control->setObjectName(QString::number(item.id));
        QRect place = tavex::win::MapDialogRect(m_units, item.x, item.y, item.cx, item.cy);
        // A combo box's template height includes its drop-down list.
        if (qobject_cast<QComboBox*>(control))
            place.setHeight(std::min(place.height(), control->sizeHint().height()));
        control->setGeometry(place);
        tavex::win::SetWidgetStyle(control, item.style);
        tavex::win::SetWidgetExStyle(control, item.exStyle);
        control->setVisible(item.style & WS_VISIBLE);
        control->setEnabled(!(item.style & WS_DISABLED));
        // StrongFocus takes Tab and clicks, ClickFocus clicks only. Controls that take no focus at
        // all, such as labels, are left that way.
        if (control->focusPolicy() != Qt::NoFocus)
            control->setFocusPolicy((item.style & WS_TABSTOP) ? Qt::StrongFocus : Qt::ClickFocus);
        const QString cls = QString::fromUtf16(item.className).toUpper();
        if (cls == QLatin1String("BUTTON") && (item.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
            m_templateDefault = item.id;
    }
    // The signal covers the whole application and gives null when the focus leaves it, so only
    // widgets inside this dialog are passed on. With the window as context object, the connection
    // also ends when that is deleted.
    m_focusConnection = QObject::connect(qApp, &QApplication::focusChanged, widget, [this](QWidget*, QWidget* now) {
        if (now && GetWidget() && GetWidget()->isAncestorOf(now))
            OnFocusChanged(now);
    });
    return TRUE;
}

// Gives the result passed to EndDialog, or -1 if the window could not be built. The widget is gone
// on return, so values have to be taken from the controls before that, as OnOK does through
// UpdateData.
INT_PTR CDialog::DoModal()
{
    QWidget* parent = m_parent ? m_parent->GetWidget() : m_parentWindow.data();
    if (!CreateFromTemplate(parent))
        return -1;
    // Reset before WM_INITDIALOG, whose handler may already call EndDialog. The loop is then
    // skipped, and the result set there is returned after the usual clean-up.
    m_ended = false;
    m_modalResult = -1;
    SendMessage(WM_INITDIALOG);
    auto* widget = static_cast<QDialog*>(GetWidget());
    if (m_sizable && !m_ended)
        tavex::win::ApplyMinTrackSize(*this);
    if (!m_ended) {
        m_inModal = true;
        if (g_modalHook) {
            // A zero timer fires only once the event loop started by exec runs. The hook is tested
            // again then, as it may have been cleared in between.
            QTimer::singleShot(0, widget, [this] {
                if (g_modalHook)
                    g_modalHook(this);
            });
        }
        widget->exec();
        m_inModal = false;
    }
    // Every window of the dialog hears WM_DESTROY, the controls first.
    for (QWidget* child : widget->findChildren<QWidget*>())
        if (CWnd* window = CWnd::FromHandle(child))
            window->SendMessage(WM_DESTROY);
    SendMessage(WM_DESTROY);
    QObject::disconnect(m_focusConnection);
    // Detaching waits until all windows have heard WM_DESTROY, so a handler can still reach the
    // other controls' objects. The children are listed again because handlers may have removed
    // some. The objects must let go before the widgets are deleted below.
    for (QWidget* child : widget->findChildren<QWidget*>())
        if (CWnd* window = CWnd::FromHandle(child))
            window->Detach();
    Detach();
    delete widget;
    return m_modalResult;
}

BOOL CDialog::OnInitDialog()
{
    return UpdateData(FALSE);
}

// Runs DoDataExchange in one direction: TRUE moves values from the controls to the variables,
// FALSE the other way. An exchange reports failure through m_failed, not by a return value.
BOOL CDialog::UpdateData(BOOL saveAndValidate)
{
    CDataExchange dx(this, saveAndValidate);
    DoDataExchange(&dx);
    return dx.m_failed ? FALSE : TRUE;
}

void CDialog::OnOK()
{
    // A failed validation keeps the dialog open.
    if (!UpdateData(TRUE))
        return;
    EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

// During the modal loop this also ends the loop. Before it, only the result and the flag are
// stored, and DoModal checks the flag before it starts the loop.
void CDialog::EndDialog(int result)
{
    m_modalResult = result;
    m_ended = true;
    if (m_inModal)
        static_cast<QDialog*>(GetWidget())->done(result);
}

// Asks the push buttons themselves, since BM_SETSTYLE may have moved the role. If none claims it,
// the template's default answers, which is 0 when the template has none.
int CDialog::GetDefaultButtonId() const
{
    if (!GetWidget())
        return 0;
    for (QPushButton* button : GetWidget()->findChildren<QPushButton*>()) {
        if (::SendMessage(button, WM_GETDLGCODE) & DLGC_DEFPUSHBUTTON)
            return button->objectName().toInt();
    }
    return m_templateDefault;
}

void CDialog::OnFocusChanged(QWidget* now)
{
    const LRESULT code = ::SendMessage(now, WM_GETDLGCODE);
    // Read before any style changes, while the old button still holds the role. Say OK is the
    // template's default and the focus goes to Cancel: OK becomes a plain button and Cancel the
    // default. When an edit gets the focus next, Cancel turns plain and OK is the default again.
    const int current = GetDefaultButtonId();
    if (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) {
        // A push button with the focus is the default one.
        if (code & DLGC_UNDEFPUSHBUTTON) {
            if (QWidget* old = GetDlgItemWidget(current); old && old != now)
                ::SendMessage(old, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
            ::SendMessage(now, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
        }
        return;
    }
    // Any other control gives the role back to the template's default.
    if (m_templateDefault && current != m_templateDefault) {
        if (QWidget* old = GetDlgItemWidget(current))
            ::SendMessage(old, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
        if (QWidget* original = GetDlgItemWidget(m_templateDefault))
            ::SendMessage(original, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    }
}

void CDialog::ShowSizeGrip(BOOL show)
{
    if (auto* dialog = qobject_cast<QDialog*>(GetWidget()))
        dialog->setSizeGripEnabled(show);
}

bool CDialog::OnEvent(QEvent* event)
{
    return CWnd::OnEvent(event);
}

void CDialog::OnFrameChanged(QEvent::Type type)
{
    // A sizable dialog hears its moves and sizes, as its window procedure would.
    QWidget* widget = GetWidget();
    // The window is attached only after its first sizing, so an event that comes before that finds
    // no widget and sends nothing.
    if (!m_sizable || !widget)
        return;
    if (type == QEvent::Resize) {
        const QSize s = widget->size();
        SendMessage(WM_SIZE, SIZE_RESTORED, MAKELONG(static_cast<WORD>(s.width()), static_cast<WORD>(s.height())));
    } else {
        const QPoint p = widget->pos();
        // Positions can be negative, on a screen left of the main one. Each half keeps the low 16
        // bits, so x = -8 travels as 0xFFF8 and the receiver must read it as a signed short.
        SendMessage(WM_MOVE, 0, MAKELONG(static_cast<WORD>(p.x()), static_cast<WORD>(p.y())));
    }
}

LRESULT CDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        return OnInitDialog();
    case WM_QUERYUISTATE:
        return m_uiState;
    // The low word is the action, the high word the cue bits. UIS_CLEAR with UISF_HIDEACCEL drops
    // only that bit, so the access keys show while the focus cue stays hidden.
    case WM_CHANGEUISTATE: {
        const WORD action = LOWORD(wParam);
        const WORD flags = HIWORD(wParam);
        const WORD before = m_uiState;
        if (action == UIS_CLEAR)
            m_uiState = static_cast<WORD>(m_uiState & ~flags);
        else if (action == UIS_SET)
            m_uiState = static_cast<WORD>(m_uiState | flags);
        // UIS_INITIALIZE changes no bits here but is still passed on. Otherwise the children hear
        // only of real changes, and only direct children are told.
        if (before != m_uiState || action == UIS_INITIALIZE) {
            for (QObject* child : GetWidget()->children())
                if (auto* w = qobject_cast<QWidget*>(child))
                    ::SendMessage(w, WM_UPDATEUISTATE, wParam, lParam);
        }
        return 0;
    }
    default:
        return CWnd::WindowProc(message, wParam, lParam);
    }
}

BOOL CDialog::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The base class goes first; once it reports the command as handled, OK and Cancel do nothing
    // more here.
    if (CWnd::OnCommand(wParam, lParam))
        return TRUE;
    // Other notifications stop here, so an EN_CHANGE from a control numbered IDOK can't close the
    // dialog.
    if (HIWORD(wParam) != BN_CLICKED)
        return FALSE;
    switch (LOWORD(wParam)) {
    case IDOK:
        OnOK();
        return TRUE;
    case IDCANCEL:
        OnCancel();
        return TRUE;
    default:
        return FALSE;
    }
}
