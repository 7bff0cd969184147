// What the annotation folder dialogs ask of the dialog that opened them: the
// folders a recording lists for one stream.
#pragma once

#include <platform/com/SafeArray.h>
#include <platform/com/Guid.h>

class IFolderOwner
{
public:
    virtual ~IFolderOwner() = default;
    // A SAFEARRAY of BSTR paths; E_FAIL without a recording.
    virtual HRESULT GetStreamFolders(GUID streamId, SAFEARRAY** folders) = 0;
};
