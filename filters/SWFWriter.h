// The SWF Writer: a sink that builds a Flash movie in memory from the
// rendered video (changed-region bitmaps) and sound (a sound stream), with
// hotspot buttons, frame labels, an end script and a controller bar, and
// writes it when the graph stops; its companion controller and preload
// movies are written when the movie begins.
// Tests: tests/test_swf_writer*.cpp, tests/swf_reader.py.
#pragma once

#include <filters/LibraryHelpers.h>

#include <interfaces/SWFWriter.h>

#include <platform/dshow/DShow.h>
#include <platform/swf/SwfMovie.h>

#include <QRegion>

#include <atomic>
#include <list>
#include <memory>
#include <vector>

class FDT;
class FDTPlaceObject2;
class FDTDefineBitsJPEG2;
class QImage;

namespace tavex::filters {

class CSWFWriter;
class CSWFWriterFilter;

class CSWFVideoPin : public CRenderedInputPin
{
public:
    CSWFVideoPin(CSWFWriterFilter* filter, CCritSec* lock, HRESULT* phr, LPCWSTR name, int index);
    HRESULT CheckMediaType(const CMediaType* pmt) override;
    HRESULT GetMediaType(int, CMediaType*) override { return VFW_S_NO_MORE_ITEMS; }
    STDMETHODIMP Receive(IMediaSample* pSample) override;
    STDMETHODIMP EndOfStream() override;
    STDMETHODIMP BeginFlush() override;
    STDMETHODIMP EndFlush() override;
    STDMETHODIMP ReceiveCanBlock() override { return S_OK; }
    // The base receive's checks, for the filter.
    HRESULT BaseReceive(IMediaSample* pSample) { return CRenderedInputPin::Receive(pSample); }
    HRESULT BaseEndOfStream() { return CRenderedInputPin::EndOfStream(); }

protected:
    CSWFWriterFilter* m_pFilter;
    int m_index;
};

class CSWFAudioPin : public CSWFVideoPin
{
public:
    CSWFAudioPin(CSWFWriterFilter* filter, CCritSec* lock, HRESULT* phr);
    STDMETHODIMP EndOfStream() override;
    std::atomic<bool> m_bEndOfStream{false};
};

// The filter proper: its two pins and the pairing of video frames with
// their share of sound.
class CSWFWriterFilter : public CBaseFilter
{
public:
    CSWFWriterFilter(CSWFWriter* owner, LPUNKNOWN pUnk, CCritSec* lock, HRESULT* phr);
    ~CSWFWriterFilter() override;
    int GetPinCount() override { return 2; }
    CBasePin* GetPin(int n) override;
    STDMETHODIMP FindPin(LPCWSTR Id, IPin** ppPin) override;
    STDMETHODIMP Run(REFERENCE_TIME tStart) override;
    STDMETHODIMP Pause() override;
    STDMETHODIMP Stop() override;

    HRESULT ReceiveVideo(IMediaSample* pSample);
    HRESULT ReceiveAudio(IMediaSample* pSample);
    void AudioEndOfStream();
    HRESULT BeginFlush(int pin);
    HRESULT EndFlush(int pin);
    CSWFVideoPin* VideoPin() { return m_video.get(); }
    CSWFAudioPin* AudioPin() { return m_audio.get(); }
    CCritSec* VideoReceiveLock() { return &m_videoReceive; }

private:
    friend class CSWFWriter;
    // 1: the frame is dropped after a stop; 0 otherwise.
    int ProcessVideoFrame(IMediaSample* pSample);
    void CreatePins(HRESULT* phr);

    CSWFWriter* m_pOwner;
    std::unique_ptr<CSWFVideoPin> m_video;
    std::unique_ptr<CSWFAudioPin> m_audio;
    CCritSec m_stateLock, m_videoReceive, m_audioReceive, m_stopWait, m_pendingLock, m_audioGate;
    std::vector<uint8_t> m_pending;
    std::atomic<REFERENCE_TIME> m_lastStart{-1};
    CAMEvent m_audioReady{FALSE};
    CAMEvent m_stopEvent{TRUE};
    std::atomic<bool> m_bStopping{false};
    std::atomic<bool> m_bCompletionNotified{false};
    std::atomic<bool> m_bAudioAppended{false};
};

class CSWFWriter : public CUnknown, public ISWFWriter, public IFileSinkFilter
{
public:
    struct CurrentHotspotsInfo {
        int32_t depth;
        int32_t overlayId;
    };

    CSWFWriter(LPUNKNOWN pUnk, HRESULT* phr);
    ~CSWFWriter() override;
    DECLARE_IUNKNOWN
    STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

    // ISWFWriter
    STDMETHODIMP Init(CSWFSettings* settings, ISWFProductionFacts* productionSettings, LPCWSTR templateFolder,
                      LPCWSTR namingPath, LPCWSTR outputPath, CArray<IIndexMarker*>* markers,
                      CArray<COverlay*>* overlays, CString title) override;
    STDMETHODIMP Reset() override;
    STDMETHODIMP SetVideoFormat(int width, int height, int fps, int bitsPerPixel, DWORD durationLow, DWORD durationHigh,
                                int extraWidth, int extraHeight, int layoutFlag, int extraSourceHeight) override;
    STDMETHODIMP GetWriterValue(int* value) override;
    STDMETHODIMP GetWriterSize(int* width, int* height) override;
    STDMETHODIMP GetOutputName1(CString& name) override;
    STDMETHODIMP GetOutputName2(CString& name) override;
    STDMETHODIMP GetOutputName3(CString& name) override;
    STDMETHODIMP GetOutputName4(CString& name) override;
    STDMETHODIMP SetJpegEnabled(int enabled) override;
    STDMETHODIMP SetJpegQuality(int quality) override;
    STDMETHODIMP SetJpegSizeRatio(float ratio) override;
    STDMETHODIMP SetRenderRange(DWORD startLow, DWORD startHigh, DWORD stopLow, DWORD stopHigh) override;

    // IFileSinkFilter
    STDMETHODIMP SetFileName(LPCOLESTR pszFileName, const AM_MEDIA_TYPE* pmt) override;
    STDMETHODIMP GetCurFile(LPOLESTR* ppszFileName, AM_MEDIA_TYPE* pmt) override;

    // For the filter: claims the output file (S_OK when it is held).
    HRESULT CreateOutputFile();
    // Writes the movie when it was begun; false when it was begun and could
    // not be written.
    bool CloseMovie();
    // The frame's share of sound from the pending bytes (under the
    // caller's pending lock); answers the bytes taken.
    int TakeFrameSound(const std::vector<uint8_t>& pending, bool audioConnected);
    // Encodes the frame; answers the bytes of sound it took (the last
    // TakeFrameSound), 0 for a frame past the duration.
    int ProcessFrame(const BITMAPINFOHEADER* header, BYTE* pixels);
    int SoundBytesPerFrame() const { return m_nSoundBytesPerFrame; }
    bool FramesDone() const { return m_nFrameCounter >= m_nFrameCount; }
    bool MovieBegun() const { return m_bMovieBegun; }
    // The movie's start failed (a companion file): the graph may not run.
    bool BeginFailed() const { return m_bBeginFailed; }

    // Seams for the tests: the JPEG-against-lossless rule and the movie.
    static bool JpegWins(size_t jpegSize, size_t losslessSize, float ratio);
    FSWFMovie* Movie() { return m_pMovie.get(); }

    // ---- frame encoding (SWFFrames.cpp) ----
    bool EncodeFirstFrame();
    bool EncodeFrame();
    void EmitFrameUpdate();
    bool FindChangeRect(const RECT& search, RECT& found);
    static size_t CopyFrameRect(const BYTE* source, const BITMAPINFOHEADER* header, int stride, const RECT& rect,
                                bool allocate, std::vector<BYTE>* out, BYTE* destination);
    static bool CopyDibToSwfBitmap(const BYTE* pixels, const BITMAPINFOHEADER* header, SWFBITMAPRECORD& record);
    FDTDefineBitsJPEG2* MakeJpegCandidate(const SWFBITMAPRECORD& record, size_t* size);
    static bool ConvertBitmapToJPEG(const QImage& image, int quality, std::vector<uint8_t>& data);
    uint16_t AddBitmapTag(FSWFMovie* movie, int bitsPerPixel, RECT* rect, const QImage& image,
                          const BITMAPINFOHEADER* frameHeader);
    uint16_t AddResourceBitmapTag(UINT resourceId, RECT* rect);

    // ---- sound (SWFSound.cpp) ----
    void ComputeSoundFrameSizes();
    void WriteSoundStreamHead();
    void WriteSoundBlock();
    void NextSoundFrameSizes();

    // ---- interaction (SWFInteraction.cpp) ----
    void AddHotspots();
    void PlaceHotspotButton(const RECT& rect, int kind, int targetFrame, const std::string& address,
                            const std::string& window, bool stopFirst);
    uint16_t MakeButtonShape(const RECT& twips, bool ellipse, const FRGB* solid, uint16_t bitmapId, bool repeat,
                             bool offsetBitmap);
    void AddFrameLabels();
    std::string MakeEndActionScript() const;
    bool AddBuiltInController();
    void MakeControllerButton(const RECT& rect, UINT upBitmap, UINT downBitmap, int kind, int targetFrame);
    int MarkerFrame(REFERENCE_TIME t) const;

    // ---- companion files (SWFCompanion.cpp) ----
    static int ControllerHeightOfSkin(const CSWFSettings& settings);
    bool WriteControllerMovie();
    bool WritePreloadMovie();
    CString MovieName() const;
    CString OutputFolder() const;
    // A text of the movie: UTF-8 from version 6, else the ANSI code page.
    std::string MovieText(const CString& text) const;

private:
    friend class CSWFWriterFilter;
    bool BeginMovie();
    bool Version6Offset() const;
    void Message(const CString& text) const;
    void FreeFrameBuffers();

    CCritSec m_filterLock, m_objectLock;
    std::unique_ptr<CSWFWriterFilter> m_pFilter;
    IUnknown* m_pPosition = nullptr;

    // host references
    CSWFSettings* m_pSettings = nullptr;
    ISWFProductionFacts* m_pMovieConfig = nullptr;
    CArray<COverlay*>* m_pOverlays = nullptr;
    CArray<IIndexMarker*>* m_pMarkers = nullptr;
    const WAVEFORMATEX* m_pAudioFormat = nullptr;

    CString m_strTemplateFolder, m_strNamingPath, m_strOutputPath, m_strTitle;
    CString m_strOutputName[4];
    CString m_strSinkFile;
    bool m_bFileClaimed = false;

    int m_nWidth = 0, m_nHeight = 0, m_nFps = 0, m_nBitsPerPixel = 0, m_nFrameCount = 0;
    int m_nExtraWidth = 0, m_nExtraHeight = 0, m_nLayoutFlag = 0, m_nExtraSourceHeight = 0;
    int m_nControllerHeight = 0;
    int m_nFrameCounter = 0;
    int m_nDepth = 1;
    bool m_bMovieBegun = false;
    bool m_bBeginFailed = false;
    int m_nJpegEnabled = 1, m_nJpegQuality = 50;
    float m_fJpegSizeRatio = 0.9f;
    REFERENCE_TIME m_rtStart = 0, m_rtStop = 0;
    int m_nWriterValue = 0, m_nWriterWidth = 0, m_nWriterHeight = 0;

    std::unique_ptr<FSWFMovie> m_pMovie;

    // frame encoding
    BITMAPINFOHEADER m_header{};
    int m_nStride = 0;
    BYTE* m_pCurrFrameBits = nullptr;
    std::vector<BYTE> m_prevFrame;
    BYTE* m_pPrevFrameBits = nullptr;
    SWFBITMAPRECORD m_bitmaps[4];
    std::vector<BYTE> m_bitmapBuffers[4];
    RECT m_rcBound{};
    RECT m_rcChange[4]{};
    int m_nChangeCount = 0;
    struct DictionaryEntry {
        uint16_t id;
        int width, height;
        unsigned char digest[16];
    };
    std::list<DictionaryEntry> m_dictionary; // newest first
    struct PlacedUpdate {
        int depth;
        QRegion region;
    };
    std::list<PlacedUpdate> m_placed; // oldest first

    // interaction
    std::vector<CurrentHotspotsInfo> m_hotspots;
    std::vector<FDTPlaceObject2*> m_controllerPlacements;

    // sound
    int m_nCompression = 0, m_nAdpcmBits = 2;
    int m_nRateIndex = 0;
    bool m_bSoundRateSupported = false, m_bRateMessageShown = false;
    bool m_b16Bit = false, m_bStereo = false;
    int m_nSamplesPerVideoFrame = 0, m_nBlocksPerFrame = 0, m_nSoundBytesPerFrame = 0;
    std::unique_ptr<uint8_t[]> m_pSoundBuffer;
    int m_nSoundBytesCopied = 0;
    bool m_bFrameHasSound = false;
    int m_nSamplesPerMp3Frame = 0;
    double m_dBytesPerMp3Frame = 0, m_dMp3Fraction = 0;
    int m_nMp3FrameBytes = 0, m_nMp3Remainder = 0;
    long long m_nMp3SamplesWritten = 0;
};

} // namespace tavex::filters
