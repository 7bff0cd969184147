// What the clip bin and the storyboards show of any clip: the clip model's
// clips answer in full, a graph that is not one of them with its name and
// folder only. Tests: tests/test_clip_bin.cpp.
#pragma once

#include <interfaces/ProjectClip.h>

#include <platform/win/CString.h>

#include <QImage>

class CClipBase;

CClipBase* AsClipBase(IProjectClip* clip);
// The name on one line: each CR LF becomes one blank.
CString ClipSingleLineName(const IProjectClip& clip);
LONGLONG ClipDuration(IProjectClip& clip);
CString ClipTextNote(IProjectClip& clip);
CString ClipRecordingName(IProjectClip& clip);
CString ClipStudyName(IProjectClip& clip);
void SetClipStudyName(IProjectClip& clip, const CString& name);
CString ClipTypeText(IProjectClip& clip);
// The cached thumbnail; null when the clip has none.
const QImage* ClipThumbnail(IProjectClip& clip);
