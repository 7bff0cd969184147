// The five compositing classes answer E_NOTIMPL until their filters arrive;
// each line goes when its filter defines the function in its own file.
#include <filters/FilterFactories.h>

namespace tavex::filters {

CUnknown* CreateZoomPIPFilter(LPUNKNOWN pUnkOuter, HRESULT* phr)
{
    return NotImplemented(pUnkOuter, phr);
}

} // namespace tavex::filters
