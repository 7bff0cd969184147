// The folders of the project tree below a recording (markers here): the
// model keeps only folder paths, a folder node is the tree's view of one,
// showing the items filed under its path and a node per sub-folder. Names
// are checked, sub-folders sort after items and by name ignoring case, and
// folders and items move by drag and drop among the folders of their own
// recording (a folder dropped where one of its name exists merges into it).
// Tests: tests/test_folder_nodes.cpp.
#pragma once

#include <workspace/ItemNodes.h>
#include <workspace/SuperTree.h>

#include <platform/com/ComPtr.h>

#include <algorithm>
#include <memory>
#include <unordered_set>
#include <vector>

class CTavexStudy;
class QVXSorvaSession;
struct ITavexEventMarker;
struct ITavexEventTask;

class CSorvaneFolderNode : public CSuperTreeNode
{
public:
    enum SortMode { ByName = 1, ByStart = 2, ByEnd = 3 };

    CSorvaneFolderNode(CSuperTreeView* view, HTREEITEM parentItem, CTavexStudy* owner, const GUID& identity,
                       const CString& label, DWORD folderKind);
    ~CSorvaneFolderNode() override;

    // The node kind of a folder kind (4 -> 8, 0x200 -> 11, 0x800 -> 10,
    // 0x20000 -> 9, 0x100000 -> 7, 0x80000 -> 12, else 0).
    static int KindOfFolder(DWORD folderKind);
    // Not empty, no leading or trailing blank, no "\".
    static bool IsValidFolderName(const CString& name);

    void SetText(const CString& text) override;
    int CompareChildren(CSuperTreeNode* a, CSuperTreeNode* b) override;
    bool Rename(const CString& text) override;
    bool CanRename() const override { return IsSubFolder(); }
    void Delete() override;
    bool CanDropOn(CSuperTreeNode* dragged) override;
    void DropNodes(CSuperTreeNode* dragged) override;

    const CString& GetFolderPath();
    void UpdateFolderPath(bool force);
    int CountSubFolders(bool recursive) const;
    int CountItems(bool recursive) const;
    CSorvaneFolderNode* EnsureFolderPath(const CString& path);
    void RemoveStaleSubFolders();
    std::shared_ptr<QVXSorvaSession> GetSession() const;
    CTavexStudy* GetOwner() const { return m_owner; }
    DWORD GetFolderKind() const { return m_folderKind; }
    bool IsSubFolder() const;
    bool IsSameInstance(const CSuperTreeNode* node) const;

protected:
    // The instance's sub-folder and item nodes.
    virtual CSorvaneFolderNode* MakeSubFolder(const CString& label) = 0;
    virtual bool IsItemNode(const CSuperTreeNode* node) const = 0;
    virtual CSuperTreeNode* MakeItemNode(CSuperTreeNode* like) = 0;
    // The item's sort value by the sort mode (a name or a time).
    virtual LONGLONG ItemTime(CSuperTreeNode* node, bool end) const = 0;
    virtual CString ItemName(CSuperTreeNode* node) const { return node->GetLabel(); }
    // Files one item node's item under a path in the model.
    virtual void FileItem(CSuperTreeNode* item, const CString& path) = 0;
    CString BuildPath() const;
    // The model's step of a rename of this folder's path.
    virtual void RenameModelPath(const CString& oldPath, const CString& newPath);
    // Brings the item children in line with the model's items: unmatched
    // item nodes go, missing ones are made at the tail.
    template <class Node, class Ptr, class Make> void SyncItemNodes(const std::vector<Ptr>& items, Make make)
    {
        // One pass each way over sets of item identities: folders hold
        // hundreds of items.
        std::unordered_set<const void*> wanted;
        for (const Ptr& item : items)
            if (item)
                wanted.insert(&*item);
        std::unordered_set<const void*> shown;
        const std::list<CSuperTreeNode*> children = m_children;
        for (CSuperTreeNode* child : children)
            if (auto* node = dynamic_cast<Node*>(child)) {
                if (wanted.count(node->GetItemKey())) {
                    shown.insert(node->GetItemKey());
                } else {
                    DetachChild(node);
                    delete node;
                }
            }
        for (const Ptr& item : items)
            if (item && shown.insert(&*item).second)
                AddChild(make(item));
    }
    int m_sortMode = ByStart;
    DWORD m_folderKind;
    CString m_path;
    CComPtr<CTavexStudy> m_owner;
    GUID m_identity;
};

// The five folder kinds. Each fills itself from the model when made.
#define TAVEX_FOLDER_KIND(Name)                                                                                        \
public:                                                                                                                \
    Name(CSuperTreeView* view, HTREEITEM parentItem, CTavexStudy* owner, const GUID& identity, const CString& label);  \
    void Refresh() override;                                                                                           \
    CString GetToolTipText() const override;                                                                           \
                                                                                                                       \
protected:                                                                                                             \
    CSorvaneFolderNode* MakeSubFolder(const CString& label) override;                                                  \
    bool IsItemNode(const CSuperTreeNode* node) const override;                                                        \
    CSuperTreeNode* MakeItemNode(CSuperTreeNode* like) override;                                                       \
    LONGLONG ItemTime(CSuperTreeNode* node, bool end) const override;                                                  \
    void FileItem(CSuperTreeNode* item, const CString& path) override;

class CSorvaneBookmarkContainerNode : public CSorvaneFolderNode
{
    TAVEX_FOLDER_KIND(CSorvaneBookmarkContainerNode)
};

class CSorvaneTaskContainerNode : public CSorvaneFolderNode
{
    TAVEX_FOLDER_KIND(CSorvaneTaskContainerNode)
};

class CSorvaneMovieClipContainerNode : public CSorvaneFolderNode
{
    TAVEX_FOLDER_KIND(CSorvaneMovieClipContainerNode)
};

class CSorvaneTitleClipContainerNode : public CSorvaneFolderNode
{
    TAVEX_FOLDER_KIND(CSorvaneTitleClipContainerNode)
    CString ItemName(CSuperTreeNode* node) const override;
    void RenameModelPath(const CString& oldPath, const CString& newPath) override;
};

class CSorvaneReportClipContainerNode : public CSorvaneFolderNode
{
    TAVEX_FOLDER_KIND(CSorvaneReportClipContainerNode)
    CString ItemName(CSuperTreeNode* node) const override;

public:
    // Graphs move only within their study.
    bool CanDropOn(CSuperTreeNode* dragged) override;
};

#undef TAVEX_FOLDER_KIND
