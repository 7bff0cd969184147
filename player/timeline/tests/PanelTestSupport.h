// A panel view of plain objects in an offscreen window, and mouse events
// with the button state the tests choose.
#pragma once

#include <player/timeline/PanelView.h>

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

#include <memory>

namespace timeline_test {

// Records the notifications lines send to their view, then passes them to the base class, so the
// view still reacts as usual.
class RecordingView : public CPanelView
{
public:
    using CPanelView::CPanelView;
    void ObjectChanged(CPanelLine* line, CPanelObject* object) override
    {
        ++changed;
        CPanelView::ObjectChanged(line, object);
    }
    void ExtentChanged(CPanelLine* line, LONGLONG extent) override
    {
        extents.push_back(extent);
        CPanelView::ExtentChanged(line, extent);
    }
    int changed = 0;
    std::vector<LONGLONG> extents;
};

// A move reports no changed button; whether the left one is held shows only in the button state. A
// release names the left button but no longer lists it as held. sendEvent returns after the
// handlers have run, so tests can check results at once.
inline void SendMouse(QWidget* widget, QEvent::Type type, QPoint at, bool leftDown)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons buttons = leftDown ? Qt::LeftButton : Qt::NoButton;
    QMouseEvent event(type, QPointF(at), widget->mapToGlobal(QPointF(at)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}
inline void Press(QWidget* w, QPoint at)
{
    SendMouse(w, QEvent::MouseButtonPress, at, true);
}
inline void Drag(QWidget* w, QPoint at)
{
    SendMouse(w, QEvent::MouseMove, at, true);
}
// A move with the button up, which during a drag looks like a release that was never delivered.
inline void Hover(QWidget* w, QPoint at)
{
    SendMouse(w, QEvent::MouseMove, at, false);
}
inline void Release(QWidget* w, QPoint at)
{
    SendMouse(w, QEvent::MouseButtonRelease, at, false);
}

// A view 638 pixels wide (600 usable with margins of 19) over 600,000 units:
// one pixel is 1000 units.
struct PanelFixture {
    explicit PanelFixture(int style = CPanelView::FixedAxis, int lines = 1)
        : owned(std::make_unique<RecordingView>(style)), view(*owned)
    {
        host = std::make_unique<QWidget>();
        host->resize(638, 200);
        view.GetScale()->SetMargins(19, 19);
        view.Create(nullptr, u"", WS_CHILD | WS_VISIBLE, RECT{0, 0, 638, 100}, nullptr, 1);
        view.GetWidget()->setParent(host.get());
        view.GetWidget()->setGeometry(0, 0, 638, 30 * lines + 10);
        for (int i = 0; i < lines; ++i) {
            auto* line = new CPanelLine(&view, view.GetScale(), 0);
            line->Create(view.GetChildParent(), RECT{0, 0, 638, 30}, 100 + i);
            view.AddLine(line, 0);
        }
        host->show();
        // Order matters: the width gives 638 - 19 - 19 = 600 usable pixels, the next call takes
        // the end before the start and also sets the length, and ZoomToAll reads that length.
        // 600000 / 600 gives 1000 units a pixel, so time 200000 is at x 219.
        view.GetScale()->SetWidth(638);
        view.GetScale()->SetVisibleStartEnd(600000, 0, true);
        view.GetScale()->ZoomToAll();
    }
    CPanelLine* Line(int i = 0) const { return view.GetLine(i); }
    QWidget* W(int i = 0) const { return Line(i)->GetWidget(); }
    // An object of the flags on a line from a to b (units).
    CPanelObject* Add(LONGLONG a, LONGLONG b, int flags, int line = 0)
    {
        auto* object = new CPanelObject(flags, Line(line), view.GetScale());
        Line(line)->AddObject(object, a, b);
        return object;
    }
    int X(LONGLONG t) const { return view.GetScale()->TimeToX(t); }

    // Destruction runs in reverse, so the view goes before the window that hosts its widget. The
    // reference must come after the pointer it is bound to.
    std::unique_ptr<QWidget> host;
    std::unique_ptr<RecordingView> owned;
    RecordingView& view;
};

} // namespace timeline_test
