// What the production file writer asks of the SWF Writer filter (class
// CLSID_SWFWriter): ISWFWriter and the SWF output settings it hands over.
// The host and the filter library read one definition of both.
#pragma once

#include <interfaces/FilterIds.h>

#include <platform/com/Unknown.h>
#include <platform/dshow/MediaTypes.h>

#include <platform/win/CString.h>
#include <platform/win/Collections.h>

class COverlay;
struct IIndexMarker;

// What the writer reads of the production settings record (QVXDSMovieConfig),
// which answers in place: the record's library lies beside the filter
// library, so the writer sees it only through this face.
struct ISWFProductionFacts {
    // The rendered sound's format, or null.
    virtual const WAVEFORMATEX* SwfAudioFormat() const = 0;
    // Kilobits per second, 0 for none.
    virtual int SwfMp3BitRate() const = 0;
    virtual int SwfStretchToFit() const = 0;
    virtual COLORREF SwfBackgroundColor() const = 0;

protected:
    ~ISWFProductionFacts() = default;
};

// The SWF output settings; the writer reads them in place.
struct CSWFSettings {
    int WriteControllerFiles = 0;
    int PreloadEnabled = 0;
    int NameByTitle = 0;
    CString SkinName = CString(u"glass");
    int AudioCompression = 0; // 0 uncompressed, 1 ADPCM, 2 MP3
    int AdpcmQuality = 0;     // 0..23
    int Mp3Quality = 14;      // 0..14
    int StartPaused = 0;
    int ScaleWithWindow = 1;
    int EndAction = 0; // 0 stop, 1 play again, 2 open EndUrl
    CString EndUrl;
    int PreloadEnabled2 = 0;
    CString PreloadSource = CString(u"Default Movie");
    int ControllerMode = 0; // 0 none, 1 built-in bar, 2 external skinned controller
    int FlashVersion = 8;
    int JpegQuality = 50;
    int JpegEnabled = 1;
    float JpegSizeRatio = 0.9f;
    int AddExtraWidth = 0;
};

struct ISWFWriter : IUnknown {
    STDMETHOD(Init)
    (CSWFSettings* settings, ISWFProductionFacts* productionSettings, LPCWSTR templateFolder, LPCWSTR namingPath,
     LPCWSTR outputPath, CArray<IIndexMarker*>* markers, CArray<COverlay*>* overlays, CString title) PURE;
    STDMETHOD(Reset)() PURE;
    STDMETHOD(SetVideoFormat)
    (int width, int height, int fps, int bitsPerPixel, DWORD durationLow, DWORD durationHigh, int extraWidth,
     int extraHeight, int layoutFlag, int extraSourceHeight) PURE;
    STDMETHOD(GetWriterValue)(int* value) PURE;
    STDMETHOD(GetWriterSize)(int* width, int* height) PURE;
    STDMETHOD(GetOutputName1)(CString& name) PURE;
    STDMETHOD(GetOutputName2)(CString& name) PURE;
    STDMETHOD(GetOutputName3)(CString& name) PURE;
    STDMETHOD(GetOutputName4)(CString& name) PURE;
    STDMETHOD(SetJpegEnabled)(int enabled) PURE;
    STDMETHOD(SetJpegQuality)(int quality) PURE;
    STDMETHOD(SetJpegSizeRatio)(float ratio) PURE;
    STDMETHOD(SetRenderRange)(DWORD startLow, DWORD startHigh, DWORD stopLow, DWORD stopHigh) PURE;
};
TAVEX_BIND_IID(ISWFWriter, IID_ISWFWriter)
