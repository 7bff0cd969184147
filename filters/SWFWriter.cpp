// The SWF Writer's object: its interfaces, the start of the movie, the
// per-frame order of work and the closing of the file.
#include <filters/ActionScript.h>
#include <filters/FilterFactories.h>
#include <filters/SWFWriter.h>
#include <filters/SwfRecords.h>


#include <utility/PathUtils.h>
#include <utility/QVXXmlString.h>

#include <platform/com/TaskMem.h>
#include <platform/swf/SwfDisplay.h>
#include <platform/win/MessageBox.h>
#include <platform/win/ui/GuiThread.h>

#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

#include <algorithm>
#include <cstring>
#include <new>

Q_LOGGING_CATEGORY(lcSwfWriter, "tavex.filters.swf")

namespace tavex::filters {

namespace {
// Win32 error codes, turned into failure codes with HRESULT_FROM_WIN32: 123 is an invalid name,
// 206 a name that is too long.
constexpr HRESULT kInvalidName = 123;
constexpr DWORD kFileNameTooLong = 206;
} // namespace

CSWFWriter::CSWFWriter(LPUNKNOWN pUnk, HRESULT* phr) : CUnknown(u"SWF Writer", pUnk)
{
    m_pFilter.reset(new (std::nothrow) CSWFWriterFilter(this, GetOwner(), &m_filterLock, phr));
    // A constructor cannot return failure, so a missing filter or pin is reported through phr;
    // CreateSWFWriter then deletes the object.
    if (!m_pFilter || !m_pFilter->VideoPin() || !m_pFilter->AudioPin()) {
        if (phr)
            *phr = E_OUTOFMEMORY;
    }
}

CSWFWriter::~CSWFWriter()
{
    // Finishes a movie that is still open. Once the file has been closed, m_bFileClaimed is false
    // and the call does nothing.
    CloseMovie();
    if (m_pPosition)
        m_pPosition->Release();
}

STDMETHODIMP CSWFWriter::NonDelegatingQueryInterface(REFIID riid, void** ppv)
{
    CheckPointer(ppv, E_POINTER);
    if (riid == __uuidof(ISWFWriter))
        return GetInterface(static_cast<ISWFWriter*>(this), ppv);
    if (riid == __uuidof(IFileSinkFilter))
        return GetInterface(static_cast<IFileSinkFilter*>(this), ppv);
    // The filter was built with this object's owner, so its ordinary QueryInterface would come
    // back here. The non-delegating one answers from the filter itself.
    if (riid == __uuidof(IBaseFilter) || riid == __uuidof(IMediaFilter) || riid == __uuidof(IPersist))
        return m_pFilter->NonDelegatingQueryInterface(riid, ppv);
    if (riid == __uuidof(IMediaPosition) || riid == __uuidof(IMediaSeeking)) {
        CAutoLock lock(&m_objectLock);
        // The seeking helper is created on first request, under the lock so that two callers
        // cannot make two. It is aggregated to the owner and kept until the destructor releases
        // it.
        if (!m_pPosition) {
            IUnknown* position = nullptr;
            const HRESULT hr = CreatePosPassThru(GetOwner(), FALSE, m_pFilter->VideoPin(), &position);
            if (FAILED(hr))
                return hr;
            m_pPosition = position;
        }
        return m_pPosition->QueryInterface(riid, ppv);
    }
    return CUnknown::NonDelegatingQueryInterface(riid, ppv);
}

// Stores the job and starts an empty movie. The settings, markers and overlays are kept as plain
// pointers and read again for later frames, so they must outlive the writing. No tag is added
// until SetVideoFormat calls BeginMovie, which is why Init has to come first.
STDMETHODIMP CSWFWriter::Init(CSWFSettings* settings, ISWFProductionFacts* productionSettings, LPCWSTR templateFolder,
                              LPCWSTR namingPath, LPCWSTR outputPath, CArray<IIndexMarker*>* markers,
                              CArray<COverlay*>* overlays, CString title)
{
    m_pSettings = settings;
    m_pMovieConfig = productionSettings;
    m_pMarkers = markers;
    m_pOverlays = overlays;
    m_strTemplateFolder = CString(templateFolder ? templateFolder : u"");
    m_strNamingPath = CString(namingPath ? namingPath : u"");
    m_strOutputPath = CString(outputPath ? outputPath : u"");
    m_strTitle = title;
    m_pAudioFormat = productionSettings ? productionSettings->SwfAudioFormat() : nullptr;
    m_pMovie = std::make_unique<FSWFMovie>();
    m_bMovieBegun = false;
    m_bBeginFailed = false;
    return S_OK;
}

// Drops the movie without writing it. A CloseMovie after this removes the claimed file if it is
// still empty and reports no failure, because m_bMovieBegun is false.
STDMETHODIMP CSWFWriter::Reset()
{
    m_pSettings = nullptr;
    m_pMovieConfig = nullptr;
    m_pAudioFormat = nullptr;
    m_strNamingPath.Empty();
    m_strOutputPath.Empty();
    m_pMovie.reset();
    m_bMovieBegun = false;
    return S_OK;
}

STDMETHODIMP CSWFWriter::SetVideoFormat(int width, int height, int fps, int bitsPerPixel, DWORD durationLow,
                                        DWORD durationHigh, int extraWidth, int extraHeight, int layoutFlag,
                                        int extraSourceHeight)
{
    m_nWidth = std::max(width, 0);
    m_nHeight = std::max(height, 0);
    m_nFps = fps;
    m_nBitsPerPixel = bitsPerPixel;
    m_nExtraWidth = extraWidth;
    m_nExtraHeight = extraHeight;
    m_nLayoutFlag = layoutFlag;
    m_nExtraSourceHeight = extraSourceHeight;
    const long long duration = (long long)((uint64_t(durationHigh) << 32) | durationLow);
    // The extra unit makes up for durations that were rounded down. One frame at 30 fps is 333333
    // units: times 30 that is 9999990 and would give 0 frames, while 333334 * 30 = 10000020 gives
    // 1.
    m_nFrameCount = fps > 0 ? int((duration + 1) * fps / 10000000LL) : 0;
    for (int i = 0; i < 4; ++i) {
        m_bitmapBuffers[i].assign(size_t(m_nWidth + 2) * size_t(m_nHeight + 2) * 4, 0);
        m_bitmaps[i] = SWFBITMAPRECORD{};
        m_bitmaps[i].pPixels = m_bitmapBuffers[i].data();
        m_rcChange[i] = RECT{};
    }
    // Comes after the size, rate and frame count are set, since the controller bar and the FPS
    // variable use them. A failure shows in m_bBeginFailed; the return value remains S_OK.
    if (m_pMovie && !m_bMovieBegun)
        m_bBeginFailed = !BeginMovie();
    ComputeSoundFrameSizes();
    return S_OK;
}

STDMETHODIMP CSWFWriter::GetWriterValue(int* value)
{
    if (value)
        *value = m_nWriterValue;
    return S_OK;
}

// CloseMovie fills in these values for controller modes other than 2, as the stage size in pixels.
STDMETHODIMP CSWFWriter::GetWriterSize(int* width, int* height)
{
    if (width)
        *width = m_nWriterWidth;
    if (height)
        *height = m_nWriterHeight;
    return S_OK;
}

STDMETHODIMP CSWFWriter::GetOutputName1(CString& name)
{
    name = m_strOutputName[0];
    return S_OK;
}
STDMETHODIMP CSWFWriter::GetOutputName2(CString& name)
{
    name = m_strOutputName[1];
    return S_OK;
}
STDMETHODIMP CSWFWriter::GetOutputName3(CString& name)
{
    name = m_strOutputName[2];
    return S_OK;
}
STDMETHODIMP CSWFWriter::GetOutputName4(CString& name)
{
    name = m_strOutputName[3];
    return S_OK;
}

STDMETHODIMP CSWFWriter::SetJpegEnabled(int enabled)
{
    m_nJpegEnabled = enabled;
    return S_OK;
}
STDMETHODIMP CSWFWriter::SetJpegQuality(int quality)
{
    m_nJpegQuality = quality;
    return S_OK;
}
STDMETHODIMP CSWFWriter::SetJpegSizeRatio(float ratio)
{
    m_fJpegSizeRatio = ratio;
    return S_OK;
}

// Each time arrives as two 32-bit halves in 100 ns units. A stop of 0 stands for no end.
STDMETHODIMP CSWFWriter::SetRenderRange(DWORD startLow, DWORD startHigh, DWORD stopLow, DWORD stopHigh)
{
    m_rtStart = REFERENCE_TIME((uint64_t(startHigh) << 32) | startLow);
    m_rtStop = REFERENCE_TIME((uint64_t(stopHigh) << 32) | stopLow);
    return S_OK;
}

// Just remembers the name; the file is created by CreateOutputFile. The media type is ignored.
STDMETHODIMP CSWFWriter::SetFileName(LPCOLESTR pszFileName, const AM_MEDIA_TYPE*)
{
    CheckPointer(pszFileName, E_POINTER);
    const CString name(pszFileName);
    // A name the file system cannot take is an error, not a success code.
    if (name.GetLength() > 260)
        return HRESULT_FROM_WIN32(kFileNameTooLong);
    CAutoLock lock(&m_objectLock);
    m_strSinkFile = name;
    return S_OK;
}

// The string is allocated for the caller, who frees it with CoTaskMemFree. With no name set the
// result is still S_OK, with a null string.
STDMETHODIMP CSWFWriter::GetCurFile(LPOLESTR* ppszFileName, AM_MEDIA_TYPE* pmt)
{
    CheckPointer(ppszFileName, E_POINTER);
    *ppszFileName = nullptr;
    CAutoLock lock(&m_objectLock);
    if (!m_strSinkFile.IsEmpty()) {
        const HRESULT hr = AMGetWideString(m_strSinkFile, ppszFileName);
        if (FAILED(hr))
            return hr;
    }
    if (pmt)
        *pmt = AM_MEDIA_TYPE{};
    return S_OK;
}

// Claims the name by creating or truncating the file, which closes again at the end of the
// function with zero length. CloseMovie writes the content later. A second call while the claim
// stands does nothing, so the file is not truncated again.
HRESULT CSWFWriter::CreateOutputFile()
{
    if (m_bFileClaimed)
        return S_OK;
    CString name;
    {
        CAutoLock lock(&m_objectLock);
        name = m_strSinkFile;
    }
    if (name.IsEmpty())
        return HRESULT_FROM_WIN32(kInvalidName);
    QFile file(name.qt());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QFileInfo(name.qt()).isDir() ? E_ACCESSDENIED : E_FAIL;
    m_bFileClaimed = true;
    return S_OK;
}

// True for Flash version 6 exactly, with layout flag 0. It shifts the controller button bitmaps by
// a pixel and, in controller mode 2, makes the stage one pixel larger each way.
bool CSWFWriter::Version6Offset() const
{
    return m_nLayoutFlag == 0 && m_pSettings && m_pSettings->FlashVersion == 6;
}

void CSWFWriter::Message(const CString& text) const
{
    // Frame and sound texts come from the streaming thread, which the GUI
    // thread may be waiting for: the box is posted, never waited on.
    const CString box = CString(u"Macromedia Flash Conversion\n\n") + text;
    qCWarning(lcSwfWriter) << box.qt();
    // The text is captured by value because the box opens after this function has returned.
    tavex::win::PostToGuiThread([box] { AfxMessageBox(box, MB_OK); });
}

// Adds the tags that precede the first frame. On failure it returns before m_bMovieBegun is set,
// so CloseMovie will not write the half-begun movie.
bool CSWFWriter::BeginMovie()
{
    FSWFMovie& movie = *m_pMovie;
    // The format wants the file attributes as the first tag, so nothing may be added ahead of
    // this.
    movie.AddFObj(new FDTFileAttributes(1, 0));

    CString title = m_strTitle;
    // The title goes into XML, where a raw & or < would break the metadata.
    QVXXmlString::Escape(title);
    const CString metadata =
        CString(u"<main><title>") + title + CString(u"</title><description>Vellomar Video</description></main>");
    movie.AddFObj(new FDTMetadata(WideToUtf8(metadata)));

    auto* fps = new FCTDoAction;
    fps->AddAction(new MyFActionPushVariable("csMovieFPS", m_nFps));
    fps->AddAction(new FActionSetVariable);
    movie.AddFObj(fps);

    if (m_pSettings && m_pSettings->ScaleWithWindow == 0) {
        static const char kScale[] = "scaleMode\0\0noScale";
        auto* scale = new FCTDoAction;
        scale->AddAction(FActionPush::String("Stage"));
        scale->AddAction(new FActionGetVariable);
        // Pushes two strings for Stage.scaleMode = "noScale". In a push record the first null ends
        // scaleMode and the second is the type byte of the next string. The length 9 + 2 + 7 = 18
        // is passed explicitly because a string function would stop at the first null.
        scale->AddAction(new MyFActionPushMemory(kScale, 18));
        scale->AddAction(new FActionSetMember);
        movie.AddFObj(scale);
    }
    movie.AddFObj(new FDTVellomarVersion(new std::string("4.1.0")));

    const int mode = m_pSettings ? m_pSettings->ControllerMode : 0;
    if (mode == 1) {
        m_nControllerHeight = 28;
        if (!AddBuiltInController())
            return false;
    } else if (mode == 2) {
        m_nControllerHeight = ControllerHeightOfSkin(*m_pSettings);
        if (m_pSettings->PreloadEnabled2 && m_pSettings->PreloadEnabled && !WritePreloadMovie())
            return false;
        if (m_pSettings->WriteControllerFiles && !WriteControllerMovie())
            return false;
    }
    // These tags belong to frame 0, so the stop holds the movie on its first picture. In mode 2 no
    // such stop is added.
    if (mode != 2 && m_pSettings && m_pSettings->StartPaused) {
        auto* stop = new FCTDoAction;
        stop->AddAction(new FActionStop);
        movie.AddFObj(stop);
    }
    m_bMovieBegun = true;
    return true;
}

void CSWFWriter::FreeFrameBuffers()
{
    m_pCurrFrameBits = nullptr;
    m_prevFrame.clear();
    m_prevFrame.shrink_to_fit();
    m_pPrevFrameBits = nullptr;
    for (auto& buffer : m_bitmapBuffers) {
        buffer.clear();
        buffer.shrink_to_fit();
    }
    // The records point into the pixel buffers freed above, so they are cleared with them.
    for (auto& bitmap : m_bitmaps)
        bitmap = SWFBITMAPRECORD{};
    m_pSoundBuffer.reset();
}

// Writes the finished movie and returns false only if a begun movie could not be written. The
// claim flag is cleared first, so a repeated call returns true at once.
bool CSWFWriter::CloseMovie()
{
    CAutoLock lock(&m_filterLock);
    if (!m_bFileClaimed)
        return true;
    m_bFileClaimed = false;
    FreeFrameBuffers();
    const QString claim = m_strSinkFile.qt();
    const QString target = m_strOutputPath.IsEmpty() ? claim : m_strOutputPath.qt();
    bool written = false;
    if (m_bMovieBegun && m_pMovie) {
        // By now m_nDepth lies above all hotspot buttons. If it is 8, the bar gets 8 and the three
        // buttons 9, 10 and 11, so the controller stays on top. This works because the tags are
        // not written until WriteMovie.
        for (FDTPlaceObject2* place : m_controllerPlacements)
            place->SetDepth(uint16_t(m_nDepth++));
        const int version = m_pSettings ? m_pSettings->FlashVersion & 0xFF : 8;
        int stageW = m_nWidth + 1, stageH = m_nHeight + m_nControllerHeight + 1;
        if (m_pSettings && m_pSettings->ControllerMode == 2) {
            stageW = Version6Offset() ? m_nWidth + 1 : m_nWidth;
            stageH = Version6Offset() ? m_nHeight + 1 : m_nHeight;
        } else {
            m_nWriterWidth = stageW;
            m_nWriterHeight = stageH;
        }
        // The stage is given in twips: a 640 x 480 video with the built-in bar is 641 x 509
        // pixels, hence 12820 x 10180.
        written = m_pMovie->WriteMovie(target, version, FRect{0, stageW * 20, 0, stageH * 20}, m_nFps);
        if (!written)
            qCWarning(lcSwfWriter) << "The movie could not be written to" << target;
    }
    // A movie that is not there leaves no empty claim behind.
    if (!written || target != claim) {
        QFileInfo info(claim);
        if (info.isFile() && info.size() == 0)
            QFile::remove(claim);
    }
    m_nFrameCounter = 0;
    const bool failed = m_bMovieBegun && !written;
    m_bMovieBegun = false;
    m_pMovie.reset();
    // These pointers refer to tags handed to the movie, so they are dropped with it and never
    // deleted here.
    m_controllerPlacements.clear();
    return !failed;
}

// Copies at most one frame's worth of pending sound into the buffer. Call it before ProcessFrame,
// which writes the block and returns the same count.
int CSWFWriter::TakeFrameSound(const std::vector<uint8_t>& pending, bool audioConnected)
{
    m_bFrameHasSound = false;
    m_nSoundBytesCopied = 0;
    if (FramesDone() || !audioConnected || pending.empty())
        return 0;
    // Set before the buffer check: an MP3 frame with a size of 0 must still reach
    // NextSoundFrameSizes, or the carried samples would never add up to a frame.
    m_bFrameHasSound = true;
    if (!m_pSoundBuffer || m_nSoundBytesPerFrame <= 0)
        return 0;
    m_nSoundBytesCopied = int(std::min<size_t>(pending.size(), size_t(m_nSoundBytesPerFrame)));
    std::memcpy(m_pSoundBuffer.get(), pending.data(), size_t(m_nSoundBytesCopied));
    return m_nSoundBytesCopied;
}

// Adds the tags of one frame in playing order: picture, hotspots, labels, end script, ShowFrame,
// then sound. Returns the number of pending sound bytes used.
int CSWFWriter::ProcessFrame(const BITMAPINFOHEADER* header, BYTE* pixels)
{
    if (FramesDone() || !header || !m_pMovie)
        return 0;
    // Saved now because WriteSoundBlock raises the count when it pads. With 5000 bytes pending for
    // an 11760-byte PCM frame the result is 5000.
    const int taken = m_nSoundBytesCopied;
    m_header = *header;
    if (m_header.biSizeImage == 0)
        m_header.biSizeImage =
            DWORD((m_header.biBitCount * m_header.biWidth + 31) / 8 / 4 * 4 * std::abs(m_header.biHeight));
    if (m_nFrameCounter == 0 && m_header.biHeight)
        m_nStride = -int(m_header.biSizeImage / DWORD(std::abs(m_header.biHeight)));
    m_pCurrFrameBits = pixels;

    const bool tooSmall = pixels && (m_header.biWidth != m_nWidth || std::abs(m_header.biHeight) < m_nHeight ||
                                     (m_header.biBitCount != 16 && m_header.biBitCount != 32));
    if (tooSmall)
        m_pCurrFrameBits = nullptr; // a frame of another shape is never read past its end
    if (m_nFrameCounter == 0) {
        if (EncodeFirstFrame()) {
            // Frame 0 is kept whole as the previous picture; later frames pass just the rectangle
            // m_rcBound to CopyFrameRect.
            m_prevFrame.assign(pixels, pixels + m_header.biSizeImage);
            m_pPrevFrameBits = m_prevFrame.data();
            m_nChangeCount = 1;
            EmitFrameUpdate();
        }
    } else if (EncodeFrame()) {
        CopyFrameRect(m_pCurrFrameBits, &m_header, m_nStride, m_rcBound, false, nullptr, m_pPrevFrameBits);
        EmitFrameUpdate();
    }
    const int mode = m_pSettings ? m_pSettings->ControllerMode : 0;
    if (mode != 2)
        AddHotspots();
    AddFrameLabels();
    if (m_nFrameCounter == m_nFrameCount - 1) {
        if (mode != 2) {
            auto* end = new FCTMyDoAction(MakeEndActionScript().c_str());
            if (end->Compiled())
                m_pMovie->AddFObj(end);
            else
                delete end; // a script the grammar refuses adds nothing
        }
        m_pMovie->IncrementFrameCount();
    }
    m_pMovie->AddFObj(new FDTShowFrame);
    if (m_bFrameHasSound) {
        // The stream head has to come before the first block, as it tells the player how to read
        // the blocks.
        if (m_nFrameCounter == 0)
            WriteSoundStreamHead();
        WriteSoundBlock();
        NextSoundFrameSizes();
    }
    m_pCurrFrameBits = nullptr;
    ++m_nFrameCounter;
    return taken;
}

// JPEG is chosen when it is smaller than ratio times the lossless size: with 0.5 and 1000 bytes,
// 400 wins and 600 does not. A size of 0 on either side means no.
bool CSWFWriter::JpegWins(size_t jpegSize, size_t losslessSize, float ratio)
{
    return jpegSize > 0 && losslessSize > 0 && ratio * float(losslessSize) > float(jpegSize);
}

// Any failure leaves the caller a null pointer and E_OUTOFMEMORY, whatever code the constructor
// gave.
CUnknown* CreateSWFWriter(LPUNKNOWN pUnk, HRESULT* phr)
{
    HRESULT hr = S_OK;
    auto* writer = new (std::nothrow) CSWFWriter(pUnk, &hr);
    if (!writer || FAILED(hr)) {
        delete writer;
        if (phr)
            *phr = E_OUTOFMEMORY;
        return nullptr;
    }
    return writer;
}

} // namespace tavex::filters
