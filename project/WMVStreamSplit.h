// Splits a combined Windows Media recording into its screen file (stream 2,
// with the audio stream 3) and its camera file (stream 1 and any other),
// copying the compressed samples without decoding, with the header
// attributes and codec entries. Shows its own progress scope and can be
// cancelled from it. Tests: tests/test_stream_split.cpp.
#pragma once

#include <controls/ProgressScope.h>

#include <platform/wmf/Wmf.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <set>
#include <vector>

class CWMVStreamSplit : public IWMReaderCallback, public IWMReaderCallbackAdvanced
{
public:
    CWMVStreamSplit();
    virtual ~CWMVStreamSplit();
    CWMVStreamSplit(const CWMVStreamSplit&) = delete;
    CWMVStreamSplit& operator=(const CWMVStreamSplit&) = delete;

    // The number of files this splitter will split (0 counts as 1), for progress.
    void SetFileCount(UINT count);
    // E_INVALIDARG for a null path or a "Duration" of 0; the first failure of
    // the media calls; E_FAIL after a cancel; else S_OK.
    HRESULT Split(LPCWSTR input, LPCWSTR firstOutput, LPCWSTR secondOutput);
    // The scope's cancel flag, or a cancel the split already met.
    bool IsCancelled();

    // The stream count of a file and whether one is audio, through the media
    // detector; false when the detector cannot open it or tell a type.
    static bool DetectStreams(LPCWSTR path, int& streamCount, bool& hasAudio);

    // ---- IUnknown (both faces) ----
    STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override;
    STDMETHOD_(ULONG, AddRef)() override;
    STDMETHOD_(ULONG, Release)() override;
    // ---- IWMStatusCallback / IWMReaderCallback ----
    STDMETHOD(OnStatus)(WMT_STATUS status, HRESULT hr, WMT_ATTR_DATATYPE type, BYTE* value, void* context) override;
    STDMETHOD(OnSample)
    (DWORD output, QWORD sampleTime, QWORD duration, DWORD flags, INSSBuffer* sample, void* context) override;
    // ---- IWMReaderCallbackAdvanced ----
    STDMETHOD(OnStreamSample)
    (WORD streamNumber, QWORD sampleTime, QWORD duration, DWORD flags, INSSBuffer* sample, void* context) override;
    STDMETHOD(OnTime)(QWORD currentTime, void* context) override;
    STDMETHOD(OnStreamSelection)
    (WORD count, WORD* streamNumbers, WMT_STREAM_SELECTION* selections, void* context) override;
    STDMETHOD(OnOutputPropsChanged)(DWORD output, WM_MEDIA_TYPE* mediaType, void* context) override;
    STDMETHOD(AllocateForStream)(WORD streamNumber, DWORD size, INSSBuffer** buffer, void* context) override;
    STDMETHOD(AllocateForOutput)(DWORD output, DWORD size, INSSBuffer** buffer, void* context) override;

protected:
    // Asked after each sample, on the reader's thread: whether the user
    // cancelled. Tests script a cancel here.
    virtual bool CheckCancelled() { return m_progress.IsCancelled(); }
    // Each percent set on the scope, on the reader's thread.
    virtual void OnPercent(int /*percent*/) {}

private:
    struct Output {
        CComPtr<IWMWriter> writer;
        CComPtr<IWMWriterAdvanced> advanced;
        CComPtr<IWMHeaderInfo> header;
        std::set<WORD> streams;
    };

    void ReleaseAll();
    HRESULT Wait();
    void Signal(HRESULT hr);
    HRESULT SetUpOutput(Output& output, LPCWSTR path);
    HRESULT CopyAttributes(Output& output);
    HRESULT CopyCodecInfo(Output& output);

    std::atomic<ULONG> m_refCount{1};
    CComPtr<IWMReader> m_reader;
    CComPtr<IWMReaderAdvanced> m_readerAdvanced;
    CComPtr<IWMHeaderInfo> m_readerHeader;
    CComPtr<IWMProfile> m_profile;
    Output m_outputs[2];
    CComPtr<IWMProfileManager> m_profileManager;
    std::vector<WORD> m_streamNumbers;

    std::mutex m_lock;
    std::condition_variable m_signal;
    bool m_signalled = false;
    std::atomic<HRESULT> m_status{S_OK};
    std::atomic<bool> m_endOfFile{false};
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_cancelled{false};
    QWORD m_nextClock = 0;
    bool m_firstOfStream2 = true;
    bool m_firstOfStream1 = true;
    QWORD m_duration = 0;

    CProgressScope m_progress;
    UINT m_fileCount = 1;
    UINT m_fileIndex = 0;
    ULONGLONG m_fileSize = 0;
    ULONGLONG m_bytesDone = 0;
    ULONGLONG m_bytesBefore = 0;
    ULONGLONG m_unitsReported = 0;
};
