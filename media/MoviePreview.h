// The preview windows' interface as the engine and the player views use it:
// play, pause, stop, seek and step the graph the window shows. Reserved
// slots that no caller reaches are left out.
#pragma once

#include <platform/win/WinTypes.h>

struct IMoviePreview {
    virtual ~IMoviePreview() = default;
    virtual LONGLONG GetDuration() = 0;
    virtual int Close() = 0;
    virtual int Play() = 0;
    virtual int PlayTo(LONGLONG stop) = 0;
    virtual int IsPlaying() = 0;
    virtual int Pause() = 0;
    virtual int IsPaused() = 0;
    virtual int Stop() = 0;
    virtual int IsStopped() = 0;
    virtual int SetFullScreen(bool on) = 0;
    virtual int IsFullScreen() = 0;
    virtual int StepForward() = 0;
    virtual int StepBackward() = 0;
    // The engine's frame grab reads it before and seeks back to it after.
    virtual LONGLONG GetGrabPosition() { return 0; }
    // Caches t and seeks there at once; the flag is ignored.
    virtual int SeekTo(LONGLONG t, int flag) = 0;
    virtual int IsLoaded() = 0;
    virtual int JumpForward() = 0;
    virtual int JumpBack() = 0;
    virtual int GetFrameRate(double* fps) = 0;
    // Told after a full graph rebuild; the windows here leave it empty.
    virtual int OnGraphRebuilt() { return 0; }
};
