// The rich tooltip's window and the application event filter that stands
// for its thread hooks.
#pragma once

#include <controls/ToolTip.h>

#include <QMouseEvent>
#include <QWidget>

namespace QVXCtrl {

class CQVXToolTipWindow : public QWidget
{
public:
    CQVXToolTipWindow(CQVXToolTip* tip, QWidget* owner);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool event(QEvent* event) override;

private:
    CQVXToolTip* m_tip;
};

} // namespace QVXCtrl
