/*
 * Reads display data from any clip by casting it to CClipBase; a clip of another class gives 0, an
 * empty string or null, so callers need no type check.
 */
#include <presenter/ClipInfo.h>

#include <presenter/clips/ClipBase.h>

CClipBase* AsClipBase(IProjectClip* clip)
{
    return dynamic_cast<CClipBase*>(clip);
}

CString ClipSingleLineName(const IProjectClip& clip)
{
    CString name = clip.GetName();
    // Only the pair counts: "a\r\nb" becomes "a b", while a lone line feed stays.
    name.Replace(u"\r\n", u" ");
    return name;
}

LONGLONG ClipDuration(IProjectClip& clip)
{
    CClipBase* base = AsClipBase(&clip);
    return base ? base->GetDuration() : 0;
}

CString ClipTextNote(IProjectClip& clip)
{
    CClipBase* base = AsClipBase(&clip);
    return base ? base->GetTextNote() : CString();
}

CString ClipRecordingName(IProjectClip& clip)
{
    CClipBase* base = AsClipBase(&clip);
    return base ? base->GetRecordingName() : CString();
}

CString ClipStudyName(IProjectClip& clip)
{
    CClipBase* base = AsClipBase(&clip);
    return base ? base->GetStudyName() : CString();
}

void SetClipStudyName(IProjectClip& clip, const CString& name)
{
    // A clip of another class has no place for the name, so the call does nothing.
    if (CClipBase* base = AsClipBase(&clip))
        base->SetStudyName(name);
}

CString ClipTypeText(IProjectClip& clip)
{
    CClipBase* base = AsClipBase(&clip);
    return base ? base->GetClipTypeText() : CString();
}

const QImage* ClipThumbnail(IProjectClip& clip)
{
    CClipBase* base = AsClipBase(&clip);
    return base ? base->GetThumbnail() : nullptr;
}
