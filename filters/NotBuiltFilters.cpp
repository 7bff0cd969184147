// Classes of the table whose filters are not built yet: each answers
// E_NOTIMPL. The SWF writer belongs to its own subsystem.
#include <filters/FilterFactories.h>

namespace tavex::filters {

#define TAVEX_NOT_BUILT(name)                                                                                          \
    CUnknown* name(LPUNKNOWN pUnkOuter, HRESULT* phr)                                                                  \
    {                                                                                                                  \
        return NotImplemented(pUnkOuter, phr);                                                                         \
    }

TAVEX_NOT_BUILT(CreateSWFWriter)

#undef TAVEX_NOT_BUILT

} // namespace tavex::filters
