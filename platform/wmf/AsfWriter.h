// The Windows Media ASF writer as a graph filter over this layer's writer:
// configured with a profile, it has one input pin per profile stream
// ("Video Input 01", "Audio Input 01", ...) taking uncompressed RGB or I420
// video and PCM sound, which the profile's encoders compress into the file
// named through IFileSinkFilter. Streams whose pins stay unconnected are
// left out of the file. The writer's header attributes are reached through
// IServiceProvider (IWMHeaderInfo) before the graph runs. When every
// connected input has ended, the file is finished and EC_COMPLETE sent; a
// stop before that finishes what was written. The runtime library's name
// ("wmvcore.dll") with its entry is registered by RegisterWMRuntimeModule.
// Tests: tests/test_asf_writer.cpp.
#pragma once

#include <platform/dshow/BaseFilter.h>
#include <platform/dshow/MediaGuids.h>
#include <platform/wmf/Wmf.h>

TAVEX_MEDIA_GUID(CLSID_WMAsfWriter, "7C23220E-55BB-11D3-8B16-00C04FB6BD3D");

struct IConfigAsfWriter : IUnknown {
    // A copy of the profile sets the input pins; refused while any pin is
    // connected (VFW_E_ALREADY_CONNECTED) or the filter runs.
    STDMETHOD(ConfigureFilterUsingProfile)(IWMProfile* pProfile) PURE;
    STDMETHOD(GetCurrentProfile)(IWMProfile** ppProfile) PURE;
    STDMETHOD(SetIndexMode)(BOOL bIndexFile) PURE;
    STDMETHOD(GetIndexMode)(BOOL* pbIndexFile) PURE;
};
TAVEX_DEFINE_IID(IConfigAsfWriter, "45086030-F7E4-486A-B504-826BB5792A3B")

namespace tavex::wmf {

CUnknown* CreateAsfWriterInstance(LPUNKNOWN pUnk, HRESULT* phr);
const AMOVIESETUP_FILTER* AsfWriterSetup();
// "wmvcore.dll" with its "WMCreateProfileManager" entry, for LoadLibraryW.
void RegisterWMRuntimeModule();

} // namespace tavex::wmf
