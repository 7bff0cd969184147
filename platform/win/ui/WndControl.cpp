// CWnd::CreateControl: a component's window as a child control. The
// component's reference lives in a small object owned by the widget, so it
// is released when the widget goes, whoever destroys it.
#include <platform/com/ComPtr.h>
#include <platform/com/ComRuntime.h>
#include <platform/win/ui/ControlHost.h>
#include <platform/win/ui/Wnd.h>

#include <QObject>
#include <QWidget>

namespace {

// A direct child of the hosted widget: Qt deletes children with their parent, and the smart
// pointer then releases the component.
class CControlReference : public QObject
{
public:
    CControlReference(QWidget* owner, IUnknown* unknown) : QObject(owner), m_unknown(unknown)
    {
        setObjectName(QStringLiteral("tavex.control"));
    }
    IUnknown* unknown() const { return m_unknown; }

private:
    CComPtr<IUnknown> m_unknown;
};

} // namespace

BOOL CWnd::CreateControl(REFCLSID clsid, LPCWSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    // An object that already has a window is refused before any component is created, so its
    // present window stays attached.
    if (GetWidget() || !parent || !parent->GetChildParent())
        return FALSE;
    CComPtr<IUnknown> unknown;
    if (FAILED(
            CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, reinterpret_cast<void**>(&unknown))))
        return FALSE;
    CComQIPtr<IControlWidget> control(unknown);
    QWidget* widget = nullptr;
    if (!control || FAILED(control->CreateControlWidget(parent->GetChildParent(), &widget)) || !widget)
        return FALSE;
    // From here the widget holds its own reference, which outlasts the local pointers released on
    // return.
    new CControlReference(widget, unknown);
    tavex::win::SetWidgetStyle(widget, style);
    widget->setGeometry(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    if (windowName)
        widget->setWindowTitle(QString::fromUtf16(windowName));
    // The id is set through the attached widget, and showing comes last, once style, place, title
    // and id are set.
    Attach(widget);
    SetDlgCtrlID(static_cast<int>(id));
    widget->setVisible((style & WS_VISIBLE) != 0);
    return TRUE;
}

IUnknown* CWnd::GetControlUnknown() const
{
    QWidget* widget = GetWidget();
    if (!widget)
        return nullptr;
    // The class has no Q_OBJECT macro, so the search uses dynamic_cast; direct children are
    // enough, as the constructor parents the reference to the widget itself.
    for (QObject* child : widget->children()) {
        if (auto* reference = dynamic_cast<CControlReference*>(child))
            return reference->unknown();
    }
    return nullptr;
}
