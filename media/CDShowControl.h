// The camera player engine the player views create: the engine over a
// timeline with a camera group (track kind 10), its camera clips (in their
// own window or placed in the picture), blanks, transitions, frame rate and
// preview window, and a refresh that keeps the picture.
// Tests: tests/test_camera_engine.cpp.
#pragma once

#include <media/QVXDShow.h>

class CTimeline;
class CWnd;

class CDShowControl : public QVXDShow
{
public:
    explicit CDShowControl(HWND notifyWindow);

    HRESULT IsTrackMissing(int kind) override;
    // With now: rebuilds at once without hiding the picture.
    HRESULT Refresh(int keepState, BOOL now) override;

    HRESULT AddCameraClip(const CString& file, REFERENCE_TIME start, REFERENCE_TIME stop, REFERENCE_TIME mediaStart,
                          REFERENCE_TIME mediaStop, BOOL shift, BOOL updateFormat);
    // The timeline keeps a placement record for the clip's camera track.
    HRESULT AddCameraPIPClip(const CString& file, RECT* placement, REFERENCE_TIME start, REFERENCE_TIME stop,
                             REFERENCE_TIME mediaStart, REFERENCE_TIME mediaStop, BOOL shift, float opacity,
                             BOOL updateFormat);
    // E_FAIL for a length that is not positive; refresh queues one refresh.
    HRESULT AddCameraBlank(REFERENCE_TIME start, REFERENCE_TIME length, int width, int height, BOOL refresh,
                           BOOL insert);
    HRESULT UpdateCameraFormat();
    // Fills in the screen and camera clips that meet at the record's start
    // and builds the transition at once; a build that fails leaves no entry.
    HRESULT AddCameraTransition(tagTRANSITION* record);
    HRESULT SetCameraFrameRate(double fps);
    HRESULT ShowCameraVideo();
    HRESULT SetCameraVideoOwner(HWND window);
    HRESULT SetCameraVideoRect(const RECT& rect);
    // Posts the camera frame at the current grab time to the target as 2011.
    HRESULT GrabCameraFrame(REFERENCE_TIME t, CWnd* target);

    CTimeline* GetCameraTimeline();

protected:
    // Kind 10 is the camera composition; GetClipCount counts it through here.
    HRESULT GetKindComp(int kind, IAMTimelineComp** comp) override;
    HRESULT CameraWindow(IVideoWindow** window);

private:
    // The clip indices of the kind whose stop and whose start are at t; the
    // outputs keep their values when no clip is found.
    void FindClipsMeetingAt(int kind, REFERENCE_TIME t, UINT* from, UINT* to);
};
