// Graph helpers shared by the timeline's graph, production and grab code.
#pragma once

#include <platform/dshow/GraphInterfaces.h>
#include <platform/win/CString.h>
#include <platform/win/ui/GdiPlus.h>

#include <cstddef>

#include <platform/com/ComPtr.h>

namespace tavex::timeline {

// The filter's first input or output pin; null when it has none.
CComPtr<IPin> FirstPin(IBaseFilter* filter, bool input);
// The filter's name in its graph; empty when it has none.
CString FilterName(IBaseFilter* filter);
bool InGraph(IBaseFilter* filter, IGraphBuilder* graph);
// Adds the filter under the name unless it is in that graph already.
HRESULT AddToGraph(IGraphBuilder* graph, IBaseFilter* filter, LPCWSTR name);
// A premultiplied ARGB picture of a 24- or 32-bit DIB; null for others.
Gdiplus::Bitmap* BitmapOfDib(const BITMAPINFOHEADER& header, const BYTE* bits, size_t length);
// A COLORREF as opaque ARGB.
DWORD ArgbOf(COLORREF c);

} // namespace tavex::timeline
