// The GUI thread from other threads: widgets are touched only there, so a
// worker hands it steps that touch widgets or show a message box, and waits
// for them (the GUI thread must be serving its events meanwhile, as
// RunWithProgress does). Tests: tests/test_gui_thread.cpp.
#pragma once

#include <functional>

class QWidget;

namespace tavex::win {

// True on the application's thread, or when there is no application.
bool IsGuiThread();
// Runs the step on the GUI thread and waits for it; in place when called on
// the GUI thread or without an application.
void RunOnGuiThread(const std::function<void()>& step);
// Queues the step for the GUI thread without waiting; in place without an
// application.
void PostToGuiThread(std::function<void()> step);

// The application's main window (the shell sets it; GUI thread only); null
// without one.
QWidget* GetAppMainWidget();
void SetAppMainWidget(QWidget* window);

} // namespace tavex::win
