// The filter graph manager (class CLSID_FilterGraph): IGraphBuilder and
// IFilterGraph2 (filters, direct and intelligent connection through
// registered filters by merit, Render, RenderFile), IMediaControl and
// IMediaFilter (states, reference clock), IMediaEventEx (the event queue;
// EC_COMPLETE once every renderer has completed) and IMediaSeeking /
// IMediaPosition over the renderers. Filters change state downstream
// first. Streaming threads never need the graph's lock (their events go
// through a lock of the queue's own), so a state change may wait for them
// while holding it. Tests: tests/test_graph_events.cpp,
// tests/test_intelligent_connect.cpp, tests/test_seeking.cpp, tests/test_stop_midstream.cpp.
#pragma once

#include <platform/dshow/GraphInterfaces.h>

#include <functional>

class CUnknown;

namespace tavex::dshow {

// A new graph manager, as CoCreateInstance(CLSID_FilterGraph) gives it.
HRESULT CreateFilterGraph(REFIID riid, void** ppv);
CUnknown* CreateFilterGraphInstance(LPUNKNOWN pUnkOuter, HRESULT* phr);

// Delivers the notification message of a graph whose owner called
// IMediaEventEx::SetNotifyWindow: the windowing layer installs it and posts
// (hwnd, msg, 0, instance) to its window. Called on the thread that queued
// the event (often a streaming thread), never with a graph lock held.
using GraphNotifyPoster = std::function<void(OAHWND hwnd, LONG msg, LONG_PTR instance)>;
void SetGraphNotifyPoster(GraphNotifyPoster poster);

// The source filter class for a file name: a registered protocol
// (HKEY_CLASSES_ROOT\<scheme> "Source Filter"), a registered extension
// (HKEY_CLASSES_ROOT\Media Type\Extensions\<.ext> "Source Filter"), else
// CLSID_AsyncReader.
CLSID SourceFilterForFile(LPCWSTR fileName);

} // namespace tavex::dshow
