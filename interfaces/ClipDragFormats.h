// The drag formats of storyboard items and clip bin clips, archive bytes in
// a block four bytes longer (as the tree node's): "Tavex Storyboard Format"
// holds the storyboard's index and the dragged item count, and
// "TavexManagerClipFormat" a count, then one handle of this process's drag
// payload table per clip, each naming a std::shared_ptr<IProjectClip>. The
// storyboards and the clip bin write them; they and the player read them.
#pragma once

#include <interfaces/ProjectClip.h>
#include <interfaces/TreeNodeDragFormat.h>

#include <functional>
#include <memory>
#include <vector>

inline const CString kStoryboardDragFormat = u"Tavex Storyboard Format";
inline const CString kClipBinDragFormat = u"TavexManagerClipFormat";

inline QByteArray WriteStoryboardBlock(int storyboardIndex, int clipCount)
{
    return StoreDragArchive(
        [&](CArchive& ar) { ar << static_cast<DWORD>(storyboardIndex) << static_cast<DWORD>(clipCount); });
}

// False for fewer than 8 bytes, a count of 0 or the index -1.
inline bool ReadStoryboardBlock(const QByteArray& block, int& storyboardIndex, int& clipCount)
{
    if (block.size() < 8)
        return false;
    DWORD index = 0, count = 0;
    if (!LoadDragArchive(block, [&](CArchive& ar) { ar >> index >> count; }))
        return false;
    storyboardIndex = static_cast<int>(index);
    clipCount = static_cast<int>(count);
    return clipCount != 0 && storyboardIndex != -1;
}

// The selected clips of the main window's storyboard view of that index
// (the drag's source); false without such a view. The Present frame plugs
// it in for the readers below it.
using StoryboardClipsSource = std::function<bool(int index, std::vector<std::shared_ptr<IProjectClip>>& clips)>;
inline StoryboardClipsSource& StoryboardSelectedClips()
{
    static StoryboardClipsSource source;
    return source;
}

inline QByteArray WriteClipBinBlock(const std::vector<DWORD>& clipHandles)
{
    return StoreDragArchive([&](CArchive& ar) {
        ar << static_cast<DWORD>(clipHandles.size());
        for (DWORD handle : clipHandles)
            ar << handle;
    });
}

// The clips; false (and none) when the block is short, its count is beyond
// its bytes, or any handle is zero, unknown or of an ended drag.
inline bool ReadClipBinBlock(const QByteArray& block, std::vector<std::shared_ptr<IProjectClip>>& clips)
{
    clips.clear();
    if (block.size() < 4)
        return false;
    DWORD count = 0;
    std::vector<DWORD> handles;
    const bool read = LoadDragArchive(block, [&](CArchive& ar) {
        ar >> count;
        // A count the block cannot hold is damage, not a reason to allocate.
        if (count > static_cast<DWORD>((block.size() - 4) / 4))
            return;
        handles.resize(count);
        for (DWORD& handle : handles)
            ar >> handle;
    });
    if (!read || handles.size() != count)
        return false;
    std::vector<std::shared_ptr<IProjectClip>> found;
    for (DWORD handle : handles) {
        auto* clip = CDragPayloadTable::Instance().Find<std::shared_ptr<IProjectClip>>(handle);
        if (!clip)
            return false;
        found.push_back(*clip);
    }
    clips = std::move(found);
    return true;
}
