// What the graph tests put in the filter library's and the renderers'
// places: the library's real filters as built-in classes, a pass-through
// ZoomPIP that records its set-up, and video renderer doubles under the
// VMR-7, VMR-9 and Video Renderer ids that answer IVideoWindow, and an
// audio codec that refuses formats.
#pragma once

#include <platform/dshow/GraphInterfaces.h>
#include <platform/com/ComPtr.h>
#include <platform/win/CString.h>

#include <platform/dshow/BuiltInClasses.h>
#include <platform/dshow/ffmpeg/SampleGrabber.h>
#include <platform/dshow/testing/GrabberCallback.h>

#include <atomic>
#include <mutex>
#include <utility>
#include <vector>

namespace tavex::timeline::testing {

struct ZoomSetup {
    int zoomEnabled = -1;
    int disableSlowZooms = -1;
    DWORD background = 0;
    int width = -1, height = -1, mode = -1;
    int movieSizes = 0;
    REFERENCE_TIME start = -1;
};

// The set-up the last ZoomPIP double was given.
ZoomSetup LastZoomSetup();
// How many ZoomPIP doubles were made.
int ZoomDoublesMade();

// Overlay, ForceColor, Time Adjust, Wave Dest, Image and Title Source from
// the filter library, and the ZoomPIP double.
void RegisterLibraryFilters();
void RegisterRendererDoubles();

// Both sets (or the library's only) for the length of a scope; then the
// classes are as before.
class CLibraryDoublesScope
{
public:
    explicit CLibraryDoublesScope(bool renderers = true);
    ~CLibraryDoublesScope();
    CLibraryDoublesScope(const CLibraryDoublesScope&) = delete;
    CLibraryDoublesScope& operator=(const CLibraryDoublesScope&) = delete;

private:
    struct Before {
        GUID clsid;
        bool registered;
        dshow::BuiltInClass entry;
    };
    std::vector<Before> m_before;
};

// "Refusing Codec" in the audio compressor category: its output answers
// IAMStreamConfig and refuses every format; its input takes PCM when told.
void ProvideRefusingAudioCodec(bool takesPcm);
void WithdrawAudioCodecs();

// A system device enumerator that lists the audio compressors without the
// one of that name; registered under CLSID_SystemDeviceEnum by the caller,
// who withdraws and restores the real one.
dshow::BuiltInClass AudioCompressorsWithout(const char16_t* friendlyName);

// A grabber callback that reads, at each of its points of a bottom-up RGB32
// frame of the given size, the number a frame-numbered clip shows there.
class CFrameNumbers final : public dshow::testing::CStackGrabberCB
{
public:
    CFrameNumbers(int width, int height, std::vector<std::pair<int, int>> points)
        : m_width(width), m_height(height), m_points(std::move(points))
    {
    }
    STDMETHODIMP SampleCB(double, IMediaSample* sample) override;
    // One row per frame, a number per point (-1 where none shows).
    std::vector<std::vector<int>> Frames();

private:
    int m_width, m_height;
    std::vector<std::pair<int, int>> m_points;
    std::mutex m_lock;
    std::vector<std::vector<int>> m_frames;
};

// Runs the graph without a clock, with the callback on the grabber, until
// it completes or ms pass, then stops it and takes the callback off; the
// completion code, 0 when none came.
LONG PlayThrough(IGraphBuilder* graph, IBaseFilter* grabber, ISampleGrabberCB* callback, LONG ms);

// An audio renderer double that sums the bytes it is handed; it stands in
// m_pAudioRenderer, so builds connect the audio group to it.
CComPtr<IBaseFilter> NewSoundSink(std::atomic<long>** bytes);

} // namespace tavex::timeline::testing
