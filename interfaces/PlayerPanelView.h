// The player's timeline strip and the player view: what the strip calls on
// the player it sits under, and what its segments line asks of the player
// that is playing when the analyst lets go of a scrub.
#pragma once

#include <interfaces/ProjectClip.h>

#include <platform/win/WinTypes.h>

#include <memory>

struct ITavexEventMarker;
struct ITavexEventTask;

// The strip's calls into the player view, in the order the player's table
// lists them. Times are 100-ns units from the start of the shown item.
class IPlayerPanelView
{
public:
    virtual ~IPlayerPanelView() = default;
    virtual void SeekFromTimeline(LONGLONG t) = 0;
    virtual void SelectionDragged(LONGLONG t, LONGLONG selectionStart, LONGLONG selectionEnd) = 0;
    virtual void MarkerActivated(ITavexEventMarker* marker, LONGLONG t) = 0;
    virtual void SegmentClicked(ITavexEventTask* task, LONGLONG t, LONGLONG bandStart, LONGLONG bandEnd) = 0;
    // The reference on the clip goes when the call returns.
    virtual void ClipClicked(std::shared_ptr<IProjectMovieClip> clip, LONGLONG t, LONGLONG bandStart, LONGLONG bandEnd)
    {
        (void)t;
        (void)bandStart;
        (void)bandEnd;
        clip.reset();
    }
    virtual void SelectionMarkerMoved(LONGLONG t) = 0;
    virtual bool IsSeekAllowed() = 0;
    virtual void ZoomChanged() = 0;
    virtual void EnableApplyCancel() = 0;
};

// The active player as the segments line sees it at the end of a scrub.
class ITimelinePlayer
{
public:
    virtual ~ITimelinePlayer() = default;
    virtual bool IsPlaying() const = 0;
    virtual bool IsPlayingRanges() const = 0;
    // The end of what the player shows (its duration).
    virtual LONGLONG GetEnd() const = 0;
    virtual void Play() = 0;
    // Plays the strip's item ranges; seeks to their start first when asked.
    virtual void PlayTask(bool seekFirst) = 0;
};
