#include <eventreaders/EventKinds.h>

namespace tavex::eventreaders {

const EventKind* FindKindByMask(DWORD mask)
{
    for (const EventKind& kind : kEventKinds) {
        if (kind.mask == mask)
            return &kind;
    }
    return nullptr;
}

const EventKind* FindKindByClass(REFCLSID classId)
{
    for (const EventKind& kind : kEventKinds) {
        if (kind.classId == classId)
            return &kind;
    }
    return nullptr;
}

const EventKind* FindKindByFileKind(DWORD fileKind)
{
    for (const EventKind& kind : kEventKinds) {
        if (kind.fileKind == fileKind)
            return &kind;
    }
    return nullptr;
}

DWORD RawFileKindToMask(DWORD fileKind)
{
    switch (fileKind) {
    case kFileWindowEvents:
        return kMaskWindowEvents;
    case kFileScreenText:
        return kMaskScreenText;
    case kFileKeystrokes:
        return kMaskKeystrokes;
    case kFileMouse:
        return kMaskMouse;
    case kFileWebPage:
        return kMaskWebPage;
    default:
        return 0;
    }
}

bool ClassOfFileKind(DWORD fileKind, CLSID* classId)
{
    if (fileKind == kFileChat) {
        *classId = CLSID_CoChatEvents;
        return true;
    }
    if (const EventKind* kind = FindKindByFileKind(fileKind)) {
        *classId = kind->classId;
        return true;
    }
    *classId = GUID_NULL;
    return false;
}

} // namespace tavex::eventreaders
