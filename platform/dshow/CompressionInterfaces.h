// What compressors and capture pins answer for their output format and
// settings: the stream configuration (IAMStreamConfig), the codec's
// settings (IAMVideoCompression), its saved state (IAMVfwCompressDialogs)
// and the buffers a capture pin asks for (IAMBufferNegotiation).
#pragma once

#include <platform/dshow/Interfaces.h>
#include <platform/dshow/MediaTypes.h>

struct IAMStreamConfig : IUnknown {
    STDMETHOD(SetFormat)(AM_MEDIA_TYPE* pmt) PURE;
    STDMETHOD(GetFormat)(AM_MEDIA_TYPE** ppmt) PURE;
    STDMETHOD(GetNumberOfCapabilities)(int* piCount, int* piSize) PURE;
    STDMETHOD(GetStreamCaps)(int iIndex, AM_MEDIA_TYPE** ppmt, BYTE* pSCC) PURE;
};
TAVEX_DEFINE_IID(IAMStreamConfig, "C6E13340-30AC-11D0-A18C-00A0C9118956");

enum CompressionCaps {
    CompressionCaps_CanQuality = 0x1,
    CompressionCaps_CanCrunch = 0x2,
    CompressionCaps_CanKeyFrame = 0x4,
    CompressionCaps_CanBFrame = 0x8,
    CompressionCaps_CanWindow = 0x10
};

struct IAMVideoCompression : IUnknown {
    STDMETHOD(put_KeyFrameRate)(long KeyFrameRate) PURE;
    STDMETHOD(get_KeyFrameRate)(long* pKeyFrameRate) PURE;
    STDMETHOD(put_PFramesPerKeyFrame)(long PFramesPerKeyFrame) PURE;
    STDMETHOD(get_PFramesPerKeyFrame)(long* pPFramesPerKeyFrame) PURE;
    STDMETHOD(put_Quality)(double Quality) PURE;
    STDMETHOD(get_Quality)(double* pQuality) PURE;
    STDMETHOD(put_WindowSize)(DWORDLONG WindowSize) PURE;
    STDMETHOD(get_WindowSize)(DWORDLONG* pWindowSize) PURE;
    STDMETHOD(GetInfo)
    (WCHAR* pszVersion, int* pcbVersion, LPWSTR pszDescription, int* pcbDescription, long* pDefaultKeyFrameRate,
     long* pDefaultPFramesPerKey, double* pDefaultQuality, long* pCapabilities) PURE;
    STDMETHOD(OverrideKeyFrame)(long FrameNumber) PURE;
    STDMETHOD(OverrideFrameSize)(long FrameNumber, long Size) PURE;
};
TAVEX_DEFINE_IID(IAMVideoCompression, "C6E13343-30AC-11D0-A18C-00A0C9118956");

struct IAMVfwCompressDialogs : IUnknown {
    STDMETHOD(ShowDialog)(int iDialog, HWND hwnd) PURE;
    STDMETHOD(GetState)(LPVOID pState, int* pcbState) PURE;
    STDMETHOD(SetState)(LPVOID pState, int cbState) PURE;
    STDMETHOD(SendDriverMessage)(int uMsg, long dw1, long dw2) PURE;
};
TAVEX_DEFINE_IID(IAMVfwCompressDialogs, "D8D715A3-6E5E-11D0-B3F0-00AA003761C5");

struct IAMBufferNegotiation : IUnknown {
    STDMETHOD(SuggestAllocatorProperties)(const ALLOCATOR_PROPERTIES* pprop) PURE;
    STDMETHOD(GetAllocatorProperties)(ALLOCATOR_PROPERTIES* pprop) PURE;
};
TAVEX_DEFINE_IID(IAMBufferNegotiation, "56ED71A0-AF5F-11D0-B3F0-00AA003761C5");
