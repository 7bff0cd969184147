// What the graph tests put in the filter library's and the renderers'
// places: the library's real filters as built-in classes, a pass-through
// ZoomPIP that records its set-up, and video renderer doubles under the
// VMR-7, VMR-9 and Video Renderer ids that answer IVideoWindow, and an
// audio codec that refuses formats.
#pragma once

#include <platform/dshow/GraphInterfaces.h>
#include <platform/win/CString.h>

#include <platform/dshow/BuiltInClasses.h>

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

} // namespace tavex::timeline::testing
