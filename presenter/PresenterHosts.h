// What the clip bin, its thumbnail list and the storyboard views ask of the
// Present mode frame that holds them (slots in the order the frame fills
// them). Tests plug in fakes.
#pragma once

#include <interfaces/ProjectClip.h>

#include <platform/win/CString.h>
#include <platform/win/WinTypes.h>

#include <memory>
#include <vector>

class CStoryboardView;
class QVXSorvaSession;
struct CThumbData;

using ClipArray = std::vector<std::shared_ptr<IProjectClip>>;

class IStoryboardViewHost
{
public:
    virtual ~IStoryboardViewHost() = default;
    virtual void SetClickedClip(int clip) = 0;
    virtual void OnStoryboardSelectionChanged(int clip) = 0;
    virtual void PreviewStoryboardRange(int clip, BOOL range) = 0;
    virtual void PlayWholeStoryboard() = 0;
    virtual void OnStoryboardClipChanged(const std::shared_ptr<IProjectClip>& titleClip) = 0;
    virtual void OnStoryboardActivated(int storyboard, int firstSelected) = 0;
    virtual void OnStoryboardFocused(int unused) = 0;
    virtual void Reserved() {}
    // The storyboard clip the player previews, -1 for none.
    virtual void GetPreviewClipIndex(int& clip) = 0;
    // The storyboard a view shows; -1 the current one.
    virtual int GetStoryboardViewIndex(const CStoryboardView* view) = 0;
};

class IClipBinViewHost
{
public:
    virtual ~IClipBinViewHost() = default;
    virtual void OnClipBinSelectionChanged(const ClipArray& clips) = 0;
    virtual void OnClipBinClipsActivated(const ClipArray& clips) = 0;
    virtual void Reserved() {}
    virtual void OnClipBinClipsDoubleClicked(const ClipArray& clips) = 0;
    virtual void OnThumbListFocused() = 0;
    virtual bool IsClipBinActivePane() = 0;
    // Whether the player shows that clip now (the bin's fill reads it).
    virtual bool IsPlayerShowingClip(const IProjectClip* clip) = 0;
};

class IThumbListHost
{
public:
    virtual ~IThumbListHost() = default;
    virtual void GetToolTipText(CString& text, const CThumbData* item)
    {
        (void)item;
        text.Empty();
    }
    virtual IClipBinViewHost* GetClipBinHost() { return nullptr; }
    virtual std::shared_ptr<QVXSorvaSession> GetCurrentSession() { return {}; }
};
