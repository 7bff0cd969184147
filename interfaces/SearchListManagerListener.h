// A listener of the search profile store (search/SearchListManager.h): the
// store tells each change as one flag value.
#pragma once

#include <platform/win/WinTypes.h>

class CSearchListManagerListener
{
public:
    virtual ~CSearchListManagerListener() = default;
    // The answer is not looked at.
    virtual int OnSearchListChanged(DWORD flags) = 0;
};
