// The Windows Media reader, writer and profile manager in the shape callers
// expect, over FFmpeg's ASF demuxer and muxer with compressed samples copied
// as they are (no decoding). The reader runs on a thread of its own and
// reports opening, starting, the end and every failure through OnStatus, so
// a caller's wait always ends. Header attributes and codec entries come from
// the ASF header objects ("Duration" is the play duration less preroll).
// FFmpeg's muxer numbers its streams 1, 2, ... in order; the writer records
// the caller's numbers in the header and the reader reports those again.
// Tests: tests/test_wmf.cpp.
#pragma once

#include <platform/com/ComPtr.h>
#include <platform/com/Guid.h>
#include <platform/com/Unknown.h>
#include <platform/win/WinTypes.h>

enum WMT_STATUS : int {
    WMT_ERROR = 0,
    WMT_OPENED = 1,
    WMT_BUFFERING_START = 2,
    WMT_BUFFERING_STOP = 3,
    WMT_EOF = 4,
    WMT_END_OF_FILE = 4,
    WMT_END_OF_SEGMENT = 5,
    WMT_END_OF_STREAMING = 6,
    WMT_LOCATING = 7,
    WMT_CONNECTING = 8,
    WMT_STARTED = 11,
    WMT_STOPPED = 12,
    WMT_CLOSED = 13,
};

enum WMT_ATTR_DATATYPE : int {
    WMT_TYPE_DWORD = 0,
    WMT_TYPE_STRING = 1,
    WMT_TYPE_BINARY = 2,
    WMT_TYPE_BOOL = 3,
    WMT_TYPE_QWORD = 4,
    WMT_TYPE_WORD = 5,
    WMT_TYPE_GUID = 6,
};

enum WMT_STREAM_SELECTION : int { WMT_OFF = 0, WMT_CLEANPOINT_ONLY = 1, WMT_ON = 2 };

enum WMT_VERSION : DWORD {
    WMT_VER_4_0 = 0x00040000,
    WMT_VER_7_0 = 0x00070000,
    WMT_VER_8_0 = 0x00080000,
    WMT_VER_9_0 = 0x00090000,
};

enum WMT_CODEC_INFO_TYPE : int { WMT_CODECINFO_AUDIO = 0, WMT_CODECINFO_VIDEO = 1, WMT_CODECINFO_UNKNOWN = 0xFFFFFF };

// Sample flags.
constexpr DWORD WM_SF_CLEANPOINT = 0x1;
constexpr DWORD WM_SF_DISCONTINUITY = 0x2;

constexpr WORD WM_MAX_STREAMS = 63;

// The major types of stream configurations.
inline constexpr GUID WMMEDIATYPE_Video = tavex::com::GuidLiteral("73646976-0000-0010-8000-00AA00389B71");
inline constexpr GUID WMMEDIATYPE_Audio = tavex::com::GuidLiteral("73647561-0000-0010-8000-00AA00389B71");

// Failures of the layer.
constexpr HRESULT NS_E_INVALID_DATA = static_cast<HRESULT>(0xC00D002Fu);
constexpr HRESULT NS_E_FILE_OPEN_FAILED = static_cast<HRESULT>(0xC00D001Du);
constexpr HRESULT NS_E_INVALID_REQUEST = static_cast<HRESULT>(0xC00D002Bu);

// The subtypes and format types that profiles and media types name.
inline constexpr GUID WMMEDIASUBTYPE_WMV1 = tavex::com::GuidLiteral("31564D57-0000-0010-8000-00AA00389B71");
inline constexpr GUID WMMEDIASUBTYPE_WMV2 = tavex::com::GuidLiteral("32564D57-0000-0010-8000-00AA00389B71");
inline constexpr GUID WMMEDIASUBTYPE_WMV3 = tavex::com::GuidLiteral("33564D57-0000-0010-8000-00AA00389B71");
inline constexpr GUID WMMEDIASUBTYPE_WMAudioV2 = tavex::com::GuidLiteral("00000161-0000-0010-8000-00AA00389B71");
inline constexpr GUID WMMEDIASUBTYPE_PCM = tavex::com::GuidLiteral("00000001-0000-0010-8000-00AA00389B71");
inline constexpr GUID WMFORMAT_VideoInfo = tavex::com::GuidLiteral("05589F80-C356-11CE-BF01-00AA0055595A");
inline constexpr GUID WMFORMAT_WaveFormatEx = tavex::com::GuidLiteral("05589F81-C356-11CE-BF01-00AA0055595A");

struct WM_MEDIA_TYPE {
    GUID majortype;
    GUID subtype;
    BOOL bFixedSizeSamples;
    BOOL bTemporalCompression;
    ULONG lSampleSize;
    GUID formattype;
    IUnknown* pUnk;
    ULONG cbFormat;
    BYTE* pbFormat;
};

struct INSSBuffer : IUnknown {
    STDMETHOD(GetLength)(DWORD* pdwLength) PURE;
    STDMETHOD(SetLength)(DWORD dwLength) PURE;
    STDMETHOD(GetMaxLength)(DWORD* pdwLength) PURE;
    STDMETHOD(GetBuffer)(BYTE** ppdwBuffer) PURE;
    STDMETHOD(GetBufferAndLength)(BYTE** ppdwBuffer, DWORD* pdwLength) PURE;
};
TAVEX_DEFINE_IID(INSSBuffer, "E1CD3524-03D7-11D2-9EED-006097D2D7CF")

struct IWMStatusCallback : IUnknown {
    STDMETHOD(OnStatus)(WMT_STATUS Status, HRESULT hr, WMT_ATTR_DATATYPE dwType, BYTE* pValue, void* pvContext) PURE;
};
TAVEX_DEFINE_IID(IWMStatusCallback, "6D7CDC70-9888-11D3-8EDC-00C04F6109CF")

struct IWMReaderCallback : IWMStatusCallback {
    STDMETHOD(OnSample)
    (DWORD dwOutputNum, QWORD cnsSampleTime, QWORD cnsSampleDuration, DWORD dwFlags, INSSBuffer* pSample,
     void* pvContext) PURE;
};
TAVEX_DEFINE_IID(IWMReaderCallback, "96406BD8-2B2B-11D3-B36B-00C04F6108FF")

struct IWMReaderCallbackAdvanced : IUnknown {
    STDMETHOD(OnStreamSample)
    (WORD wStreamNum, QWORD cnsSampleTime, QWORD cnsSampleDuration, DWORD dwFlags, INSSBuffer* pSample,
     void* pvContext) PURE;
    STDMETHOD(OnTime)(QWORD cnsCurrentTime, void* pvContext) PURE;
    STDMETHOD(OnStreamSelection)
    (WORD wStreamCount, WORD* pStreamNumbers, WMT_STREAM_SELECTION* pSelections, void* pvContext) PURE;
    STDMETHOD(OnOutputPropsChanged)(DWORD dwOutputNum, WM_MEDIA_TYPE* pMediaType, void* pvContext) PURE;
    STDMETHOD(AllocateForStream)(WORD wStreamNum, DWORD cbBuffer, INSSBuffer** ppBuffer, void* pvContext) PURE;
    STDMETHOD(AllocateForOutput)(DWORD dwOutputNum, DWORD cbBuffer, INSSBuffer** ppBuffer, void* pvContext) PURE;
};
TAVEX_DEFINE_IID(IWMReaderCallbackAdvanced, "96406BEB-2B2B-11D3-B36B-00C04F6108FF")

struct IWMMediaProps : IUnknown {
    STDMETHOD(GetType)(GUID* pguidType) PURE;
    // With pType null only *pcbType is set: the type with its format block
    // after it, pbFormat pointing into the caller's buffer.
    STDMETHOD(GetMediaType)(WM_MEDIA_TYPE* pType, DWORD* pcbType) PURE;
    STDMETHOD(SetMediaType)(WM_MEDIA_TYPE* pType) PURE;
};
TAVEX_DEFINE_IID(IWMMediaProps, "96406BCE-2B2B-11D3-B36B-00C04F6108FF")

struct IWMStreamConfig : IUnknown {
    STDMETHOD(GetStreamType)(GUID* pguidStreamType) PURE;
    STDMETHOD(GetStreamNumber)(WORD* pwStreamNum) PURE;
    STDMETHOD(SetStreamNumber)(WORD wStreamNum) PURE;
    // Texts as the header gives them: with a null buffer only the length in
    // characters with the zero is set.
    STDMETHOD(GetStreamName)(WCHAR* pwszStreamName, WORD* pcchStreamName) PURE;
    STDMETHOD(GetConnectionName)(WCHAR* pwszInputName, WORD* pcchInputName) PURE;
    STDMETHOD(GetBitrate)(DWORD* pdwBitrate) PURE;
    STDMETHOD(GetBufferWindow)(DWORD* pmsBufferWindow) PURE;
};
TAVEX_DEFINE_IID(IWMStreamConfig, "96406BDC-2B2B-11D3-B36B-00C04F6108FF")

struct IWMProfile : IUnknown {
    STDMETHOD(GetVersion)(WMT_VERSION* pdwVersion) PURE;
    STDMETHOD(GetStreamCount)(DWORD* pcStreams) PURE;
    STDMETHOD(GetStream)(DWORD dwStreamIndex, IWMStreamConfig** ppConfig) PURE;
    STDMETHOD(GetStreamByNumber)(WORD wStreamNum, IWMStreamConfig** ppConfig) PURE;
    // A copy of the configuration joins the profile.
    STDMETHOD(AddStream)(IWMStreamConfig* pConfig) PURE;
    // With a null buffer only the length in characters with the zero is set.
    STDMETHOD(GetName)(WCHAR* pwszName, DWORD* pcchName) PURE;
    STDMETHOD(GetDescription)(WCHAR* pwszDescription, DWORD* pcchDescription) PURE;
    // The stream of the configuration's number takes the configuration.
    STDMETHOD(ReconfigStream)(IWMStreamConfig* pConfig) PURE;
};
TAVEX_DEFINE_IID(IWMProfile, "96406BDB-2B2B-11D3-B36B-00C04F6108FF")

struct IWMProfileManager : IUnknown {
    STDMETHOD(CreateEmptyProfile)(WMT_VERSION dwVersion, IWMProfile** ppProfile) PURE;
    // A profile from its XML text (the subset WmfProfileXml.cpp reads).
    STDMETHOD(LoadProfileByData)(LPCWSTR pwszProfile, IWMProfile** ppProfile) PURE;
};
TAVEX_DEFINE_IID(IWMProfileManager, "D16679F2-6CA0-472D-8D31-2F5D55AEE155")

struct IWMProfileManager2 : IWMProfileManager {
    STDMETHOD(GetSystemProfileVersion)(WMT_VERSION* pdwVersion) PURE;
    STDMETHOD(SetSystemProfileVersion)(WMT_VERSION dwVersion) PURE;
};
TAVEX_DEFINE_IID(IWMProfileManager2, "7A924E51-73C1-494D-8019-23D37ED9B89A")

struct IWMHeaderInfo : IUnknown {
    // Stream 0 is the file level.
    STDMETHOD(GetAttributeCount)(WORD wStreamNum, WORD* pcAttributes) PURE;
    // With pValue null only the lengths are set (name length in characters
    // with the zero, value length in bytes).
    STDMETHOD(GetAttributeByIndex)
    (WORD wIndex, WORD* pwStreamNum, WCHAR* pwszName, WORD* pcchNameLen, WMT_ATTR_DATATYPE* pType, BYTE* pValue,
     WORD* pcbLength) PURE;
    STDMETHOD(GetAttributeByName)
    (WORD* pwStreamNum, LPCWSTR pszName, WMT_ATTR_DATATYPE* pType, BYTE* pValue, WORD* pcbLength) PURE;
    STDMETHOD(SetAttribute)
    (WORD wStreamNum, LPCWSTR pszName, WMT_ATTR_DATATYPE Type, const BYTE* pValue, WORD cbLength) PURE;
};
TAVEX_DEFINE_IID(IWMHeaderInfo, "96406BDA-2B2B-11D3-B36B-00C04F6108FF")

struct IWMHeaderInfo3 : IWMHeaderInfo {
    STDMETHOD(GetCodecInfoCount)(DWORD* pcCodecInfos) PURE;
    // Lengths in characters with the zero (information in bytes); with null
    // buffers only the lengths are set.
    STDMETHOD(GetCodecInfo)
    (DWORD wIndex, WORD* pcchName, WCHAR* pwszName, WORD* pcchDescription, WCHAR* pwszDescription,
     WMT_CODEC_INFO_TYPE* pCodecType, WORD* pcbCodecInfo, BYTE* pbCodecInfo) PURE;
    STDMETHOD(AddCodecInfo)
    (LPCWSTR pwszName, LPCWSTR pwszDescription, WMT_CODEC_INFO_TYPE codecType, WORD cbCodecInfo,
     const BYTE* pbCodecInfo) PURE;
};
TAVEX_DEFINE_IID(IWMHeaderInfo3, "15CC68E3-27CC-4ECD-B222-3F5D02D80BD5")

struct IWMReader : IUnknown {
    // Opens on the reader's thread and reports WMT_OPENED (or the failure).
    STDMETHOD(Open)(LPCWSTR pwszURL, IWMReaderCallback* pCallback, void* pvContext) PURE;
    // Stops the reader's thread; no callback runs once it returns.
    STDMETHOD(Close)() PURE;
    // Reports WMT_STARTED, then the samples, then WMT_EOF (or a failure).
    STDMETHOD(Start)(QWORD cnsStart, QWORD cnsDuration, float fRate, void* pvContext) PURE;
    STDMETHOD(Stop)() PURE;
    // Holds the samples back until Resume; a started reader only.
    STDMETHOD(Pause)() PURE;
    STDMETHOD(Resume)() PURE;
};
TAVEX_DEFINE_IID(IWMReader, "96406BD6-2B2B-11D3-B36B-00C04F6108FF")

struct IWMReaderAdvanced : IUnknown {
    // With a user clock, samples up to the delivered time arrive, then OnTime.
    STDMETHOD(SetUserProvidedClock)(BOOL fUserClock) PURE;
    STDMETHOD(DeliverTime)(QWORD cnsTime) PURE;
    STDMETHOD(SetManualStreamSelection)(BOOL fSelection) PURE;
    // Compressed samples of the stream arrive through OnStreamSample.
    STDMETHOD(SetReceiveStreamSamples)(WORD wStreamNum, BOOL fReceiveStreamSamples) PURE;
    // The largest sample the output gives uncompressed (here: an RGB24
    // picture of the stream's size, or a second of 16-bit sound).
    STDMETHOD(GetMaxOutputSampleSize)(DWORD dwOutput, DWORD* pcbMax) PURE;
};
TAVEX_DEFINE_IID(IWMReaderAdvanced, "96406BEA-2B2B-11D3-B36B-00C04F6108FF")

struct IStream;

struct IWMReaderAdvanced2 : IWMReaderAdvanced {
    // Streams set to WMT_OFF deliver nothing.
    STDMETHOD(SetStreamsSelected)(WORD cStreamCount, WORD* pwStreamNumbers, WMT_STREAM_SELECTION* pSelections) PURE;
    // As Open, over the caller's stream (read from its start; held until Close).
    STDMETHOD(OpenStream)(IStream* pStream, IWMReaderCallback* pCallback, void* pvContext) PURE;
};
TAVEX_DEFINE_IID(IWMReaderAdvanced2, "AE14A945-B90C-4D0D-9127-80D665F7D73E")

struct IWMInputMediaProps : IWMMediaProps {
    STDMETHOD(GetConnectionName)(WCHAR* pwszName, WORD* pcchName) PURE;
    STDMETHOD(GetGroupName)(WCHAR* pwszName, WORD* pcchName) PURE;
};
TAVEX_DEFINE_IID(IWMInputMediaProps, "96406BD5-2B2B-11D3-B36B-00C04F6108FF")

struct INSSBuffer3 : INSSBuffer {
    STDMETHOD(SetProperty)(GUID guidBufferProperty, void* pvBufferProperty, DWORD dwBufferPropertySize) PURE;
    STDMETHOD(GetProperty)(GUID guidBufferProperty, void* pvBufferProperty, DWORD* pdwBufferPropertySize) PURE;
};
TAVEX_DEFINE_IID(INSSBuffer3, "C87CEAAF-75BE-4BC4-84EB-AC2798507672")

// Inputs are the profile's streams in profile order.
struct IWMWriter : IUnknown {
    STDMETHOD(SetProfile)(IWMProfile* pProfile) PURE;
    STDMETHOD(SetOutputFilename)(LPCWSTR pwszFilename) PURE;
    STDMETHOD(GetInputCount)(DWORD* pcInputs) PURE;
    // The uncompressed format WriteSample takes for the input (RGB24 video
    // at the stream's size, PCM audio at its rate and channels by default).
    STDMETHOD(GetInputProps)(DWORD dwInputNum, IWMInputMediaProps** ppInput) PURE;
    // Null props: the input's samples are the stream's compressed samples.
    STDMETHOD(SetInputProps)(DWORD dwInputNum, IWMInputMediaProps* pInput) PURE;
    STDMETHOD(BeginWriting)() PURE;
    STDMETHOD(EndWriting)() PURE;
    STDMETHOD(AllocateSample)(DWORD dwSampleSize, INSSBuffer** ppSample) PURE;
    // An uncompressed sample of the input, encoded by the profile's stream.
    STDMETHOD(WriteSample)(DWORD dwInputNum, QWORD cnsSampleTime, DWORD dwFlags, INSSBuffer* pSample) PURE;
};
TAVEX_DEFINE_IID(IWMWriter, "96406BD4-2B2B-11D3-B36B-00C04F6108FF")

struct IWMWriterAdvanced : IUnknown {
    // Safe to call from any thread; refused once writing ended.
    STDMETHOD(WriteStreamSample)
    (WORD wStreamNum, QWORD cnsSampleTime, DWORD msSampleSendTime, QWORD cnsSampleDuration, DWORD dwFlags,
     INSSBuffer* pSample) PURE;
};
TAVEX_DEFINE_IID(IWMWriterAdvanced, "96406BE3-2B2B-11D3-B36B-00C04F6108FF")

struct IPin;

// What a filter hands each buffer to before it goes on; a failure vetoes it.
struct IAMWMBufferPassCallback : IUnknown {
    STDMETHOD(Notify)(INSSBuffer3* pNSSBuffer3, IPin* pPin, LONGLONG* prtStart, LONGLONG* prtEnd) PURE;
};
TAVEX_DEFINE_IID(IAMWMBufferPassCallback, "B25B8372-D2D2-44B2-8653-1B8DBA2BD3A6")

struct IAMWMBufferPass : IUnknown {
    STDMETHOD(SetNotify)(IAMWMBufferPassCallback* pCallback) PURE;
};
TAVEX_DEFINE_IID(IAMWMBufferPass, "6DD816D7-E740-4123-9E24-2444412644D8")

HRESULT WMCreateReader(IUnknown* pUnkCert, DWORD dwRights, IWMReader** ppReader);
HRESULT WMCreateWriter(IUnknown* pUnkCert, IWMWriter** ppWriter);
HRESULT WMCreateProfileManager(IWMProfileManager** ppProfileManager);
