// Hosting a component's window as a child control (the class library's
// control container, CWnd::CreateControl): a component that has a window
// answers IControlWidget, and the host asks it to make its widget under the
// parent. Tests: platform/chart/tests (the chart is such a control).
#pragma once

#include <platform/com/Unknown.h>

class QWidget;

struct IControlWidget : IUnknown {
    // Makes the control's widget as a child of parent (once; a second call
    // answers E_UNEXPECTED). The widget belongs to its parent from then on;
    // the component keeps a guarded pointer to it.
    STDMETHOD(CreateControlWidget)(QWidget* parent, QWidget** widget) PURE;
};
// {7C1D5E02-6A55-4C0B-9B1E-3F1A2C44D901}
DEFINE_GUID(IID_IControlWidget, 0x7c1d5e02, 0x6a55, 0x4c0b, 0x9b, 0x1e, 0x3f, 0x1a, 0x2c, 0x44, 0xd9, 0x01);
TAVEX_BIND_IID(IControlWidget, IID_IControlWidget)
