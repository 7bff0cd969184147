// The drag formats of clips and storyboard items (the tree nodes' comes in
// from interfaces/TreeNodeDragFormat.h): archive
// bytes in a block four bytes longer. Objects are named by handles of this
// process's drag payload table, so a reader takes only what its own
// program's running drags name. Tests: tests/test_clip_drag_formats.cpp.
#pragma once

#include <interfaces/ProjectClip.h>
#include <interfaces/TreeNodeDragFormat.h>

#include <platform/win/CString.h>
#include <platform/win/ui/DragDrop.h>

#include <QByteArray>

#include <memory>
#include <vector>

extern const CString kStoryboardDragFormat; // "Tavex Storyboard Format"
extern const CString kClipBinDragFormat;    // "TavexManagerClipFormat"

// The item record of the clip bin list; a drag names its clip member.
struct CThumbData {
    int kind = -1; // 0 title clip, 1 graph, 2 video clip: also the group id
    std::shared_ptr<IProjectClip> clip;
};
// The bin's kind of a clip, -1 for a clip the bin does not list.
int ThumbKindOf(const IProjectClip* clip);

QByteArray WriteStoryboardBlock(int storyboardIndex, int clipCount);
// False for fewer than 8 bytes, a count of 0 or the index -1.
bool ReadStoryboardBlock(const QByteArray& block, int& storyboardIndex, int& clipCount);

// One handle per dragged item: each names a std::shared_ptr<IProjectClip>.
QByteArray WriteClipBinBlock(const std::vector<DWORD>& clipHandles);
// The clips; false (and none) when the block is short, its count is beyond
// its bytes, or any handle is zero, unknown or of an ended drag.
bool ReadClipBinBlock(const QByteArray& block, std::vector<std::shared_ptr<IProjectClip>>& clips);

// A copy of a clip by its kind's copy constructor (video, title, graph);
// null for another kind.
std::shared_ptr<IProjectClip> CopyClip(const std::shared_ptr<IProjectClip>& clip);
