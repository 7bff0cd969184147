// The transition record of the timeline's transition list: which transform
// draws it, between which tracks, when, and the transform's properties as
// text. The list owns its records; copies are made element by element.
// Tests: tests/test_transition_list.cpp.
#pragma once

#include <platform/com/Bstr.h>
#include <platform/com/Guid.h>
#include <platform/win/CString.h>
#include <platform/win/Collections.h>
#include <platform/win/ReferenceTime.h>
#include <platform/win/WinTypes.h>

struct tagTRANSITION {
    GUID guid{};
    UINT uIndexStart = 0;
    UINT uIndexStop = 0;
    UINT uCameraIndexStart = 0;
    UINT uCameraIndexStop = 0;
    REFERENCE_TIME rtDuration = 0;
    UINT uTrack = 0;
    BOOL bOverlapping = FALSE;
    REFERENCE_TIME rtStart = 0;
    REFERENCE_TIME rtStop = 0;
    CArray<CComBSTR> arPropNames;
    CArray<CComBSTR> arPropValues;
    CString strTransName;
};

// The display name of a built-in transform by its class identifier text
// (braced, any case); empty for one the table lacks.
CString TransitionNameForGuid(const CString& guidText);
