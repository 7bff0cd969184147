// Graph notices as window messages: once installed, a graph told to notify
// a window (IMediaEventEx::SetNotifyWindow, e.g. 0x530 or 0x8002) posts
// that message to the window's thread, where the window drains the events.
// Tests: tests/test_graph_notify.cpp.
#pragma once

// Idempotent; the program, the plug-in and tests call it once at start.
void InstallGraphNotifyPoster();
