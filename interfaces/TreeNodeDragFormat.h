// The drag format of a project tree node, "Tavex Super Tree Node Format":
// the archive form of the node's label, then a handle of this process's
// payload table that names its ITreeDragNode. The tree writes it; the clip
// bin, the storyboards and the player read it.
#pragma once

#include <interfaces/TreeDragNode.h>

#include <platform/win/Archive.h>
#include <platform/win/File.h>
#include <platform/win/ui/DragDrop.h>

#include <functional>

inline const CString kTreeNodeDragFormat = u"Tavex Super Tree Node Format";

// An archive written by write, in a drag block.
inline QByteArray StoreDragArchive(const std::function<void(CArchive&)>& write)
{
    CMemFile file(1024);
    {
        CArchive ar(&file, CArchive::store);
        write(ar);
        ar.Close();
    }
    QByteArray bytes(static_cast<qsizetype>(file.GetLength()), '\0');
    file.SeekToBegin();
    if (!bytes.isEmpty())
        file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    return MakeDragBlock(bytes);
}

// Runs read over the block's archive; false when it ran short.
inline bool LoadDragArchive(QByteArray block, const std::function<void(CArchive&)>& read)
{
    CMemFile file(reinterpret_cast<BYTE*>(block.data()), static_cast<UINT>(block.size()));
    try {
        CArchive ar(&file, CArchive::load);
        read(ar);
    } catch (CArchiveException* e) {
        e->Delete();
        return false;
    }
    return true;
}

inline QByteArray WriteTreeNodeBlock(const CString& label, DWORD nodeHandle)
{
    return StoreDragArchive([&](CArchive& ar) { ar << label << nodeHandle; });
}

// The node; null for a damaged block or a null, unknown or ended handle.
inline ITreeDragNode* ReadTreeNodeBlock(QByteArray block, CString* label = nullptr)
{
    CString text;
    DWORD handle = 0;
    if (!LoadDragArchive(block, [&](CArchive& ar) { ar >> text >> handle; }))
        return nullptr;
    if (label)
        *label = text;
    return CDragPayloadTable::Instance().Find<ITreeDragNode>(handle);
}
