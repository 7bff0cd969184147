// IServiceProvider: an object's way to hand out an interface of a service it
// holds (a filter's inner writer, for example).
#pragma once

#include <platform/com/Unknown.h>

struct IServiceProvider : IUnknown {
    STDMETHOD(QueryService)(REFGUID guidService, REFIID riid, void** ppvObject) PURE;
};
TAVEX_DEFINE_IID(IServiceProvider, "6D5140C1-7436-11CE-8034-00AA006009FA")
