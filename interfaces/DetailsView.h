// The details pane's questions about the media a frame shows; the mode
// frames answer them.
#pragma once

#include <platform/win/CString.h>
#include <platform/win/WinTypes.h>

class QVXSorvaSession;

// The details pane's questions about the media a frame shows.
class IDetailsView
{
public:
    virtual ~IDetailsView() = default;
    virtual LONGLONG TimeToFrameNumber(LONGLONG time) = 0;
    virtual double GetFrameRate(DWORD kind) = 0;
    virtual bool GetCodecName(QVXSorvaSession* recording, DWORD kind, CString& text) = 0;
    virtual bool GetVideoDimensions(DWORD kind, int& width, int& height, int& bitDepth) = 0;
    virtual LONGLONG GetMediaLength() = 0;
    virtual void* GetSelectedTreeNode() = 0;
};
