// What a clip lays itself on: the editing timeline's insertions, the camera
// track, the overlay list, the player's largest picture, frame rounding and
// the media facts of the files the clip names. CDShowClipTimeline puts a
// clip on a camera player engine; tests stand in with their own.
#pragma once

#include <interfaces/PlayerInterfaces.h>

#include <platform/win/CString.h>
#include <platform/win/WinTypes.h>

class CDShowControl;
class COverlay;

class CClipTimeline
{
public:
    virtual ~CClipTimeline() = default;

    virtual ITimeline& Timeline() = 0;
    virtual HRESULT GetMaxProperties(int* width, int* height, double* fps, int* bits) = 0;
    // The camera track: a piece of a camera file placed at the rectangle with
    // that opacity, or a blank of a size.
    virtual HRESULT AddCameraPIPClip(const CString& file, RECT* placement, LONGLONG start, LONGLONG stop,
                                     LONGLONG mediaStart, LONGLONG mediaStop, float opacity) = 0;
    virtual HRESULT AddCameraBlank(LONGLONG start, LONGLONG length, int width, int height) = 0;
    // The engine owns the overlay from then on, whatever it answers.
    virtual HRESULT AddOverlay(COverlay* overlay) = 0;
    // Rounds a media range to the frame grid of the video or camera group.
    virtual void FixVideoTimes(LONGLONG* start, LONGLONG* stop) = 0;
    virtual void FixCameraTimes(LONGLONG* start, LONGLONG* stop) = 0;

    // Media facts of a file (100-ns lengths; 0 when unknown).
    virtual LONGLONG GetMajorTypeLength(const CString& path, bool video);
    virtual LONGLONG GetStreamLength(const CString& path);
    virtual HRESULT GetVideoDimensions(const CString& path, int* width, int* height, double* fps);

    // A failed insertion's text, for the diagnostics log.
    virtual void Report(const CString& text);
};

class CDShowClipTimeline : public CClipTimeline
{
public:
    explicit CDShowClipTimeline(CDShowControl& engine) : m_engine(engine) {}

    ITimeline& Timeline() override;
    HRESULT GetMaxProperties(int* width, int* height, double* fps, int* bits) override;
    HRESULT AddCameraPIPClip(const CString& file, RECT* placement, LONGLONG start, LONGLONG stop, LONGLONG mediaStart,
                             LONGLONG mediaStop, float opacity) override;
    HRESULT AddCameraBlank(LONGLONG start, LONGLONG length, int width, int height) override;
    HRESULT AddOverlay(COverlay* overlay) override;
    void FixVideoTimes(LONGLONG* start, LONGLONG* stop) override;
    void FixCameraTimes(LONGLONG* start, LONGLONG* stop) override;

private:
    CDShowControl& m_engine;
};
