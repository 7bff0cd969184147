// The balloon tip control: free-standing or attached to a window, shown at a
// point with caption, text and icon (1 information, 2 warning, 3 error),
// closed by a click (closing value 0 to 3) or after its auto-hide delay.
// Tests: tests/test_frame_controls.cpp.
#pragma once

#include <platform/win/CString.h>
#include <platform/win/WinTypes.h>

#include <QPointer>

class QLabel;
class QTimer;
class QWidget;

namespace QVXCtrl {

class CQVXBalloonHelp
{
public:
    CQVXBalloonHelp();
    ~CQVXBalloonHelp();
    CQVXBalloonHelp(const CQVXBalloonHelp&) = delete;
    CQVXBalloonHelp& operator=(const CQVXBalloonHelp&) = delete;

    // Free-standing (null) or owned by the window; hides what shows.
    void Attach(QWidget* window);
    void Reset();
    void SetCloseValue(int value) { m_closeValue = value; }
    int GetCloseValue() const { return m_closeValue; }
    // 0 keeps the balloon until it is clicked.
    void SetAutoHideDelay(int ms) { m_autoHide = ms; }
    void Show(POINT screenPoint, LPCWSTR caption, LPCWSTR text, int icon);
    void Hide();
    bool IsVisible() const;
    QWidget* GetWidget() const { return m_widget.data(); }

private:
    QPointer<QWidget> m_owner;
    QPointer<QWidget> m_widget;
    QLabel* m_caption = nullptr;
    QLabel* m_text = nullptr;
    QTimer* m_timer = nullptr;
    int m_closeValue = 0;
    int m_autoHide = 0;
};

} // namespace QVXCtrl
