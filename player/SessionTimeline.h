// Lays a recording's media out on a camera player engine's timeline: each
// segment's screen video on the video track, its camera on the camera track
// (in its own window or placed in the picture) and its sound on an audio
// track, segments end to end. Recordings from 0x10002 on measure every file
// (a segment is as long as its longest file, shorter streams hold their last
// frame); older ones take the segment from the recorded screen times and
// align camera and sound by the recorded camera times.
// Tests: tests/test_session_timeline.cpp.
#pragma once

#include <presenter/clips/ClipTimeline.h>

#include <platform/win/CString.h>
#include <platform/win/WinTypes.h>

#include <vector>

class QVXSorvaSession;

// What the layout reads of a recording.
struct SessionMediaFiles {
    static constexpr DWORD kMeasuredLayoutVersion = 0x10002;
    struct RecordedTimes {
        LONGLONG screenStart = 0, screenStop = 0, cameraStart = 0, cameraStop = 0;
    };
    DWORD version = kMeasuredLayoutVersion;
    // Element i of each list belongs to segment i; one segment per screen file.
    std::vector<CString> screens, cameras, audios;
    // Old layout only: one entry per screen file.
    std::vector<RecordedTimes> times;
};
SessionMediaFiles ReadSessionMediaFiles(const QVXSorvaSession& recording);

// The engine's insertions the layout makes, over CDShowClipTimeline's camera
// track, frame grid and media facts. Tests stand in for single calls.
class CSessionTimelineTarget : public CDShowClipTimeline
{
public:
    explicit CSessionTimelineTarget(CDShowControl& engine) : CDShowClipTimeline(engine), m_engine(engine) {}
    // A media stop of -1 means to the end of the file.
    virtual HRESULT AddScreenClip(const CString& file, LONGLONG start, LONGLONG stop, LONGLONG mediaStart,
                                  LONGLONG mediaStop);
    virtual HRESULT AddAudioClip(const CString& file, LONGLONG start, LONGLONG stop, LONGLONG mediaStart,
                                 LONGLONG mediaStop);
    virtual HRESULT AddCameraClip(const CString& file, LONGLONG start, LONGLONG stop, LONGLONG mediaStart,
                                  LONGLONG mediaStop);

private:
    CDShowControl& m_engine;
};

struct SessionLayoutResult {
    int screenWidth = 0, screenHeight = 0;
    // The media file whose insertion failed; empty when none or a blank.
    CString failedFile;
};

// 0 laid out (also for a recording without files), 1 when an insertion
// failed (what was laid before stays) or when there are camera files but no
// screen file to place them by. With usePIP the camera is placed by the
// default picture-in-picture record of "1.0\Tavex Manager\Presenter".
int LayOutSessionTimeline(const SessionMediaFiles& media, CSessionTimelineTarget& target, bool usePIP,
                          SessionLayoutResult* result = nullptr);
