// The annotation folder dialogs: a tree of a recording's folders for one
// kind of item (markers, segments, video clips, tasks) to choose from, with
// New Folder, and the small dialog that asks for a new folder's name. Built
// as a library of its own so that the event-reader plug-in shows the same
// dialogs as the program. Tests: tests/test_annotation_folders.cpp.
#pragma once

#include <interfaces/FolderOwner.h>

#include <platform/win/CString.h>
#include <platform/win/ui/Dialog.h>
#include <platform/win/ui/GdiObjects.h>
#include <platform/win/ui/TreeCtrl.h>

#include <vector>

namespace tavex::folders {
constexpr UINT IDD_BROWSE_ANNOTATION_FOLDERS = 10090;
constexpr UINT IDD_CREATE_FOLDER = 10091;
constexpr int IDC_FOLDER_PROMPT = 9992;
constexpr int IDC_FOLDER_TREE = 10108;
constexpr int IDC_NEW_FOLDER = 10105;
constexpr int IDC_FOLDER_NAME = 10106;
constexpr UINT IDI_FOLDER_CLOSED = 10140;
constexpr UINT IDI_FOLDER_OPEN = 10139;

constexpr DWORD kFolderKindMarkers = 4;
constexpr DWORD kFolderKindSegments = 64;
constexpr DWORD kFolderKindVideoClips = 0x800;
constexpr DWORD kFolderKindTasks = 0x100000;

// The stream whose folders an item kind lives in; the zero GUID for others.
GUID StreamKeyOfKind(DWORD kind);

// Registers the English templates in the module that links this library
// (once); a caller's language without templates of its own takes them.
void RegisterAnnotationFolderTemplates();
} // namespace tavex::folders

// Each backslash-separated component trimmed of blanks and of one leading
// and one trailing backslash, empty ones dropped, the rest joined by "\".
bool NormaliseFolderPath(CString& path);

class CBrowseAnnotationFolders : public CDialog
{
public:
    CBrowseAnnotationFolders(IFolderOwner* owner, DWORD itemKind, HINSTANCE module, LANGID language,
                             const CString& singularName, const CString& pluralName, HWND parent);

    bool SetStartFolder(const CString& path);
    // After OK: the chosen folder (the start folder when the root was chosen).
    const CString& GetResultFolder() const { return m_strResultFolder; }
    // The folders made with New Folder during the run, in creation order.
    const std::vector<CString>& GetCreatedFolders() const { return m_createdFolders; }

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override;

    // The path of a tree item below the root ("" for the root itself).
    CString PathOf(HTREEITEM item) const;

private:
    void FillTree();
    // The child of parent whose text is the component (case-insensitive).
    HTREEITEM FindChild(HTREEITEM parent, const CString& component) const;
    // Follows the path's components from the root; null when one is missing.
    HTREEITEM FindPath(const CString& path) const;
    void OnNewFolder();

    CString m_strResultFolder;
    std::vector<CString> m_createdFolders;
    DWORD m_itemKind;
    IFolderOwner* m_owner;
    CString m_strSingular;
    CString m_strPlural;
    HINSTANCE m_module;
    LANGID m_language;
    CTreeCtrl m_tree;
    CImageList m_images;
    HTREEITEM m_root = nullptr;
};

class CCreateFolder : public CDialog
{
public:
    CCreateFolder(const CString& name, HINSTANCE module, LANGID language, HWND parent);

    // After OK: what the user typed, as typed (the caller normalises).
    const CString& GetFolderName() const { return m_strFolderName; }

    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    CString m_strName;
    CString m_strFolderName;
};
