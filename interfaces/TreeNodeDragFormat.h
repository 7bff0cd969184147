// The drag format of a project tree node, "Tavex Super Tree Node Format":
// the archive form of the node's label, then a handle of this process's
// payload table that names its ITreeDragNode. The tree writes it; the clip
// bin, the storyboards and the player read it.
#pragma once

#include <interfaces/TreeDragNode.h>

#include <platform/win/Archive.h>
#include <platform/win/File.h>
#include <platform/win/ui/DragDrop.h>

inline const CString kTreeNodeDragFormat = u"Tavex Super Tree Node Format";

inline QByteArray WriteTreeNodeBlock(const CString& label, DWORD nodeHandle)
{
    CMemFile file(1024);
    {
        CArchive ar(&file, CArchive::store);
        ar << label << nodeHandle;
        ar.Close();
    }
    QByteArray bytes(static_cast<qsizetype>(file.GetLength()), '\0');
    file.SeekToBegin();
    if (!bytes.isEmpty())
        file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    return MakeDragBlock(bytes);
}

// The node; null for a damaged block or a null, unknown or ended handle.
inline ITreeDragNode* ReadTreeNodeBlock(QByteArray block, CString* label = nullptr)
{
    CString text;
    DWORD handle = 0;
    CMemFile file(reinterpret_cast<BYTE*>(block.data()), static_cast<UINT>(block.size()));
    try {
        CArchive ar(&file, CArchive::load);
        ar >> text >> handle;
    } catch (CArchiveException* e) {
        e->Delete();
        return nullptr;
    }
    if (label)
        *label = text;
    return CDragPayloadTable::Instance().Find<ITreeDragNode>(handle);
}
