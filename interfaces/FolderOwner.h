// What the annotation folder dialog asks of whoever opens it: the existing
// folder paths of one stream kind, as a one-dimensional array of BSTR.
// The details dialogs of the event readers and the program's clip dialogs
// both answer it, mostly by forwarding to the recording.
#pragma once

#include <platform/com/SafeArray.h>
#include <platform/com/Guid.h>

struct IFolderOwner {
    virtual HRESULT GetStreamFolders(const GUID& streamKey, SAFEARRAY** folders) = 0;

protected:
    ~IFolderOwner() = default;
};
