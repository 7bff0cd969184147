// The clip bin's item record and clip copies; the drag formats of clips,
// storyboard items and tree nodes come in from interfaces/ClipDragFormats.h.
// Tests: tests/test_clip_drag_formats.cpp.
#pragma once

#include <interfaces/ClipDragFormats.h>
#include <interfaces/ProjectClip.h>

#include <platform/win/CString.h>
#include <platform/win/ui/DragDrop.h>

#include <QByteArray>

#include <memory>
#include <vector>

// The item record of the clip bin list; a drag names its clip member.
struct CThumbData {
    int kind = -1; // 0 title clip, 1 graph, 2 video clip: also the group id
    std::shared_ptr<IProjectClip> clip;
};
// The bin's kind of a clip, -1 for a clip the bin does not list.
int ThumbKindOf(const IProjectClip* clip);

// A copy of a clip by its kind's copy constructor (video, title, graph);
// null for another kind.
std::shared_ptr<IProjectClip> CopyClip(const std::shared_ptr<IProjectClip>& clip);
