// Graph helpers shared by the timeline's graph, production and grab code.
#pragma once

#include <platform/dshow/GraphInterfaces.h>
#include <platform/win/CString.h>

namespace tavex::timeline {

// The filter's name in its graph; empty when it has none.
CString FilterName(IBaseFilter* filter);
bool InGraph(IBaseFilter* filter, IGraphBuilder* graph);
// Adds the filter under the name unless it is in that graph already.
HRESULT AddToGraph(IGraphBuilder* graph, IBaseFilter* filter, LPCWSTR name);

} // namespace tavex::timeline
