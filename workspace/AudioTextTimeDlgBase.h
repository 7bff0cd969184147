// The video clip dialog's base: the audio note dialog with a name box and a
// folder box, each with its most-recently-used list in the settings, a
// Browse button for the annotation folders, the text note and two relative
// time fields. The derived dialog hands the item's values in and takes them
// back through the pure operations. Construction opens a project change
// batch that the destruction closes, so changes made while the dialog is
// open are announced once. Tests: tests/test_audio_note_dialogs.cpp.
#pragma once

#include <workspace/AudioNoteDialogs.h>

#include <controls/RelativeTimeEdit.h>
#include <interfaces/FolderOwner.h>
#include <interfaces/TavexEventReaderLib.h>
#include <utility/MruList.h>

#include <platform/com/ComPtr.h>
#include <platform/win/ui/ComboBox.h>
#include <platform/win/ui/Static.h>

constexpr int IDC_NOTE_NAME = 1270;
constexpr int IDC_NOTE_FOLDER = 1271;
constexpr int IDC_NOTE_FOLDER_LABEL = 963;
constexpr int IDC_NOTE_TEXT = 1044;
constexpr int IDC_NOTE_BROWSE = 960;
constexpr UINT IDI_NOTE_BROWSE = 272;
constexpr DWORD kNoteItemMarker = 4, kNoteItemSegment = 64, kNoteItemVideoClip = 0x800;

class CAudioTextTimeDlgBase : public CAudioNoteDialogBase, public IFolderOwner
{
public:
    CAudioTextTimeDlgBase(UINT templateId, LPCWSTR nameListSection, DWORD itemKind, ITavexRecording* folderOwner,
                          CWnd* parent = nullptr);
    ~CAudioTextTimeDlgBase() override;

    HRESULT GetStreamFolders(GUID streamId, SAFEARRAY** folders) override;

    virtual void SaveMruLists();
    virtual void LoadMruLists();
    virtual void EnableTimeFields(bool enable);
    virtual void SetName(const CString& text) = 0;
    virtual void SetFolder(const CString& text) = 0;
    virtual void SetTextNote(const CString& text) = 0;
    virtual void SetStartTime(LONGLONG time) = 0;
    virtual void SetEndTime(LONGLONG time) = 0;
    virtual void SetAudioNoteFileName(const CString& text) = 0;
    virtual void SetAudioNoteSubFolder(const CString& text) = 0;
    virtual CString GetName() = 0;
    virtual CString GetFolder() = 0;
    virtual CString GetTextNote() = 0;
    virtual LONGLONG GetStartTime() = 0;
    virtual LONGLONG GetEndTime() = 0;
    virtual CString GetAudioNoteFileName() = 0;
    virtual CString GetAudioNoteSubFolder() = 0;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    CMruList& GetNameList() { return m_nameList; }
    CMruList& GetFolderList() { return m_folderList; }
    // "1.0\Tavex Manager\Settings\<list name>" and "1.0\Tavex Manager\Settings".
    const CString& GetNameSection() const { return m_nameSection; }
    static const WCHAR kFolderSection[];

protected:
    // Browse (960): the annotation folder dialog, once its library is there.
    virtual void OnBrowse() {}
    // The folder box's text as the folder dialogs store it: separators
    // trimmed at both ends and never doubled.
    static CString NormalizeFolder(const CString& text);

    CComPtr<ITavexRecording> m_folderOwner;
    CComboBox m_name, m_folder;
    CStatic m_folderLabel;
    CEdit m_textNote;
    QVXCtrl::QVXIconButton m_browse;
    CMruList m_nameList{32}, m_folderList{32};
    CRelativeTimeEdit m_start{0, QVXCtrl::RT_MASK_HMS_MS}, m_end{0, QVXCtrl::RT_MASK_HMS_MS};
    DWORD m_itemKind;
    UINT m_timeMask = QVXCtrl::RT_MASK_HMS_HUND;
    CString m_nameSection;
    // Two statics derived dialogs name, enabled opposite to the time edits.
    int m_startStaticId = 0, m_endStaticId = 0;
    int m_startEditId = 0, m_endEditId = 0;
};
