// What the filter tests share: filters made from the library's class table
// in this process, pin counts, and the built library registered in a fresh
// machine store for tests that go through the component runtime.
#pragma once

#include <filters/FactoryTable.h>

#include <platform/com/ComPtr.h>
#include <platform/dshow/DShow.h>

#include <QString>

namespace tavex::filters::testing {

// A new filter of a class of the table (its creation function), or null.
CComPtr<IBaseFilter> NewFilter(REFCLSID clsid, HRESULT* phr = nullptr);
int PinCount(IBaseFilter* filter);
// Runs the graph until it completes (or aborts, or 20 s pass), then stops
// it; true when it completed.
bool RunToEnd(IGraphBuilder* graph);

// Registers the built TavexFilters into a fresh store that the runtime
// reads while the object lives; the system filters are registered too.
class RegisteredLibrary
{
public:
    RegisteredLibrary();
    ~RegisteredLibrary();
    bool ok() const { return m_ok; }

private:
    bool m_ok = false;
};

} // namespace tavex::filters::testing
