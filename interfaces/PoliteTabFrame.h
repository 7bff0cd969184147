// A window behind a mode tab that may refuse to be left (a pending edit).
#pragma once

class IPoliteTabFrameWnd
{
public:
    virtual ~IPoliteTabFrameWnd() = default;
    virtual bool CanLeaveTab() = 0;
};
