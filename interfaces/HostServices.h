// What the project model asks of the program around it: the shell's main
// window (its title, enabled state, mode frames), recent list and preferences,
// the active player view, media lengths, new video clips and the Analyze
// frame's player selection. The shell, player, media and presenter folders
// implement these and plug them in at start-up; tests plug in fakes. A service
// that is not plugged in answers as a program without that part would: no
// main window, no recent projects, no player, unknown lengths, no clips.
#pragma once

#include <interfaces/ProjectClip.h>

#include <platform/com/Guid.h>
#include <platform/win/CString.h>
#include <platform/win/WinTypes.h>

#include <memory>

class CRecordingMarkers;
class QWidget;

class IProjectShell
{
public:
    virtual ~IProjectShell() = default;
    // The program's main window exists and has its window.
    virtual bool MainWindowExists() const = 0;
    // An entry of the recent-projects list, 0 the most recent; empty past the end.
    virtual CString GetRecentProject(int index) const = 0;
    // The program preferences: where new projects go, where Save As starts.
    virtual CString GetBaseProjectPath() const = 0;
    virtual CString GetPreferencesSavedPath() const = 0;
    // The program-wide marker list loaded at start-up; null when there is none.
    virtual const CRecordingMarkers* GetApplicationMarkers() const { return nullptr; }

    // The main window as owner of the project's dialogs and boxes; null for none.
    virtual QWidget* GetMainWindow() const { return nullptr; }
    // Puts the path at the head of the recent projects (not the example project).
    virtual void AddToRecentProjects(LPCWSTR path) { (void)path; }
    // Removes every recent entry equal to the path (compared with case).
    virtual void RemoveRecentProject(LPCWSTR path) { (void)path; }
    // "%s - %s" with the project's file name while one is open, else the
    // program's name alone.
    virtual void UpdateTitle() {}
    // Enables or disables the main window; answers whether it was enabled.
    virtual bool EnableMainWindow(bool enable)
    {
        (void)enable;
        return true;
    }
    // Kept across a disable guard: the window that had the focus.
    virtual void SaveFocus() {}
    virtual void RestoreFocus() {}
    // Whether every work-mode frame lets the project go (the polite close).
    virtual bool CanCloseModeFrames() { return true; }
    // Recomputes or redraws the Graph mode's graph when its window shows.
    virtual void RefreshReporterGraph() {}
    // Where the component export's save dialog starts; empty without the
    // main frame's settings.
    virtual CString GetComponentExportFolder() const { return {}; }
};

// The Analyze frame's side of the search: the player's selection, hits
// shown in the player, and the results list's columns.
class IFilterSearchView
{
public:
    virtual ~IFilterSearchView() = default;
    // The selection's start and end in 100-ns units; both 0 without one.
    virtual void GetPlayerSelection(LONGLONG* start, LONGLONG* end) = 0;
    // Moves the player to the time (100-ns units from the recording's start)
    // and highlights the rectangle (none: no highlight); play starts playback.
    virtual void ShowHitInPlayer(const LONGLONG* time, const RECT* rect, int flag, bool play)
    {
        (void)time;
        (void)rect;
        (void)flag;
        (void)play;
    }
    // The results list's column id of an attribute name (English); -1 for
    // a name no installed reader offers.
    virtual int FindColumnIdByName(const CString& name)
    {
        (void)name;
        return -1;
    }
};

// The Analyze frame's side of the hit graph.
class IFilterSearchGraphView
{
public:
    virtual ~IFilterSearchGraphView() = default;
    // The player position as the frame last reported it, 100-ns units.
    virtual LONGLONG GetPlayerPosition() = 0;
    virtual void Play() = 0;
    virtual void ShowHitInPlayer(const LONGLONG* time, const RECT* rect, int flag, bool play) = 0;
};

class IProjectPlayer
{
public:
    virtual ~IProjectPlayer() = default;
    // Pauses and remembers position, task and clip before the files move.
    virtual void SaveViewState() = 0;
    // Re-creates the player and restores what SaveViewState remembered.
    virtual void InitPlayer() = 0;
    // Shows the welcome picture and empties the timeline (the files move away).
    virtual void ClearPlayer() {}
    // Whether the view shows that recording, and the length of what it plays
    // (100-ns units; 0 when unknown).
    virtual bool ShowsRecording(const GUID& /*recording*/) const { return false; }
    virtual LONGLONG GetPlayLength() const { return 0; }
    // Playback position and selection in 100-ns units; 0 without a player
    // engine or a selection.
    virtual LONGLONG GetCurrentPosition() const { return 0; }
    virtual LONGLONG GetSelectionStart() const { return 0; }
    virtual LONGLONG GetSelectionEnd() const { return 0; }

    // What plays, for modal dialogs that pause playback while they are open.
    enum class Playback { None, Plain, Range };
    virtual Playback GetPlayback() const { return Playback::None; }
    // Pauses whatever plays.
    virtual void PausePlayback() {}
    // Plays again as it played before the pause (a task or the selection for Range).
    virtual void ResumePlayback(Playback kind) { (void)kind; }

    // A time-span edit waits for Apply or Cancel.
    virtual bool IsApplyEnabled() const { return false; }
    // Moves the shown clip's band on the strip to the selection; the edit
    // then waits for Apply.
    virtual void AdjustClipToSelection(const std::shared_ptr<IProjectMovieClip>& clip) { (void)clip; }
};

class IProjectMedia
{
public:
    virtual ~IProjectMedia() = default;
    // Length of a media file in 100-ns units; 0 when it cannot be read.
    // The recording asks the media layer (QVXDShow) for its own files.
    virtual LONGLONG GetStreamLength(LPCWSTR path) = 0;
};

class IProjectClipFactory
{
public:
    virtual ~IProjectClipFactory() = default;
    // A new video clip of the recording (null: of none).
    virtual std::shared_ptr<IProjectMovieClip> CreateMovieClip(const GUID* recording) = 0;
    // A new clip of a kind as the storyboards file numbers them (video,
    // title, graph) with that kind's defaults; null for another kind.
    virtual std::shared_ptr<IProjectClip> CreateClip(IProjectClip::Kind kind) = 0;
};

struct ProjectHostServices {
    IProjectShell* shell = nullptr;
    IProjectPlayer* player = nullptr;
    IProjectMedia* media = nullptr;
    IProjectClipFactory* clips = nullptr;
    // The Analyze mode frame; none before the main window has one.
    IFilterSearchView* searchView = nullptr;
};

// The services in use (UI thread only); assign to plug them in. One per
// module: a plug-in library has its own.
inline ProjectHostServices& GetProjectHost()
{
    static ProjectHostServices services;
    return services;
}

// Clips made by the plugged factory; null without one.
inline std::shared_ptr<IProjectClip> MakeProjectClip(IProjectClip::Kind kind)
{
    IProjectClipFactory* factory = GetProjectHost().clips;
    return factory ? factory->CreateClip(kind) : nullptr;
}

inline std::shared_ptr<IProjectMovieClip> MakeProjectMovieClip(const GUID* recording)
{
    IProjectClipFactory* factory = GetProjectHost().clips;
    return factory ? factory->CreateMovieClip(recording) : nullptr;
}
