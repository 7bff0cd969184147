// The mixing renderers' configuration interface. Our
// one Qt video renderer answers under these ids (and CLSID_VideoRenderer);
// IVMRFilterConfig keeps a rendering preference that callers read back.
#pragma once

#include <platform/dshow/Interfaces.h>

#include <platform/dshow/MediaGuids.h>


// Rendering preferences of IVMRFilterConfig.
constexpr DWORD RenderPrefs_ForceOffscreen = 0x00000001;
constexpr DWORD RenderPrefs_ForceOverlays = 0x00000002;

// Rendering modes.
constexpr DWORD VMRMode_Windowed = 0x1;
constexpr DWORD VMRMode_Windowless = 0x2;
constexpr DWORD VMRMode_Renderless = 0x4;

struct IVMRImageCompositor;

struct IVMRFilterConfig : IUnknown {
    STDMETHOD(SetImageCompositor)(IVMRImageCompositor* lpVMRImgCompositor) PURE;
    STDMETHOD(SetNumberOfStreams)(DWORD dwMaxStreams) PURE;
    STDMETHOD(GetNumberOfStreams)(DWORD* pdwMaxStreams) PURE;
    STDMETHOD(SetRenderingPrefs)(DWORD dwRenderFlags) PURE;
    STDMETHOD(GetRenderingPrefs)(DWORD* pdwRenderFlags) PURE;
    STDMETHOD(SetRenderingMode)(DWORD Mode) PURE;
    STDMETHOD(GetRenderingMode)(DWORD* pMode) PURE;
};
TAVEX_DEFINE_IID(IVMRFilterConfig, "9E5530C5-7034-48B4-BB46-0B8A6EFC8E36");
