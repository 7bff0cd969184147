// The folders of the project tree below a recording (markers here): the
// model keeps only folder paths, a folder node is the tree's view of one,
// showing the items filed under its path and a node per sub-folder. Names
// are checked, sub-folders sort after items and by name ignoring case, and
// folders and items move by drag and drop among the folders of their own
// recording (a folder dropped where one of its name exists merges into it).
// Tests: tests/test_folder_nodes.cpp.
#pragma once

#include <workspace/SuperTree.h>

#include <platform/com/ComPtr.h>

#include <memory>

class CTavexStudy;
class QVXSorvaSession;
struct ITavexEventMarker;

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

    int m_sortMode = ByStart;
    DWORD m_folderKind;
    CString m_path;
    CComPtr<CTavexStudy> m_owner;
    GUID m_identity;
};

class CSorvaneBookmarkNode;

class CSorvaneBookmarkContainerNode : public CSorvaneFolderNode
{
public:
    CSorvaneBookmarkContainerNode(CSuperTreeView* view, HTREEITEM parentItem, CTavexStudy* owner, const GUID& identity,
                                  const CString& label);
    void Refresh() override;
    CString GetToolTipText() const override;

protected:
    CSorvaneFolderNode* MakeSubFolder(const CString& label) override;
    bool IsItemNode(const CSuperTreeNode* node) const override;
    CSuperTreeNode* MakeItemNode(CSuperTreeNode* like) override;
    LONGLONG ItemTime(CSuperTreeNode* node, bool end) const override;
    void FileItem(CSuperTreeNode* item, const CString& path) override;
};

class CSorvaneBookmarkNode : public CSuperTreeNode
{
public:
    CSorvaneBookmarkNode(CSuperTreeView* view, HTREEITEM parentItem, ITavexEventMarker* marker);
    ITavexEventMarker* GetMarker() const { return m_marker; }
    bool IsNodeFor(const ITavexEventMarker* marker) const { return marker == m_marker; }
    void Refresh() override;
    bool Rename(const CString& text) override;
    CString GetToolTipText() const override;
    // The name a label edit gives: the text after the first ")", else all.
    static CString NameFromLabel(const CString& text);
    // The first start and the last end of the event, 100-ns; 0 when unknown.
    LONGLONG GetStart() const;
    LONGLONG GetEnd() const;

private:
    CComPtr<ITavexEventMarker> m_marker;
};
