// The marker details dialog that a marker's Edit runs: name and folder with
// their recent lists, type, score, text note, time, and the audio note,
// which it records, plays and clears itself. It edits a working copy; after
// OK the caller takes it with GetResult. Templates: DetailsDialogTemplates.cpp.
// Tests: tests/dialogs/test_details_dialogs.cpp.
#pragma once

#include <annotations/SessionAnnotation.h>
#include <interfaces/FolderOwner.h>
#include <interfaces/TavexEventReaderLib.h>

#include <controls/QVXButton.h>
#include <controls/RelativeTimeEdit.h>
#include <media/audionotes/AudioRecorder.h>
#include <platform/com/ComPtr.h>
#include <platform/win/ui/ComboBox.h>
#include <platform/win/ui/Dialog.h>
#include <platform/win/ui/ToolTipCtrl.h>
#include <utility/MruList.h>

namespace tavex::eventreaders {
constexpr UINT IDD_MARKER_DETAILS = 189;
constexpr int IDC_MARKER_NAME = 1270;
constexpr int IDC_ANNOTATION_FOLDER = 1271;
constexpr int IDC_BROWSE_FOLDER = 960;
constexpr int IDC_MARKER_TYPE = 1259;
constexpr int IDC_MARKER_SCORE = 218;
constexpr int IDC_TEXT_NOTE = 1044;
constexpr int IDC_MARKER_TIME = 1049;
constexpr int IDC_MOVE_MARKER = 860;
constexpr int IDC_CURRENT_TIME = 861;
constexpr int IDC_RECORD = 1045;
constexpr int IDC_PLAY = 1046;
constexpr int IDC_STOP = 1047;
constexpr int IDC_CLEAR_AUDIO = 1048;

// Registers the module's details templates (English ones) once.
void RegisterDetailsDialogTemplates();

// The analysis program's settings keys that the recent lists live under.
extern const char16_t* const kDetailsSettingsKey;
extern const char16_t* const kDetailsBookmarksKey;
} // namespace tavex::eventreaders

class CMarkerDetailsDlg : public CDialog, public IFolderOwner
{
public:
    CMarkerDetailsDlg(const CSessionAnnotation& marker, int score, LANGID language, HINSTANCE module,
                      ITavexProject* project, ITavexRecording* recording, LONGLONG playerTime, HWND parent);
    ~CMarkerDetailsDlg() override;

    // After OK: the working copy.
    void GetResult(CSessionAnnotation& marker, int& score) const;

    HRESULT GetStreamFolders(const GUID& streamKey, SAFEARRAY** folders) override;

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnOK() override;
    void OnCancel() override;
    void DoDataExchange(CDataExchange* dx) override;

    // For tests: the recorder the dialog drives.
    CAudioRecorder& Recorder() { return m_recorder; }
    CString NewNotePath() const;

private:
    void FillScoreList();
    void UpdateAudioButtons();
    bool HasAudioNote() const;
    void OnTypeChange();
    void OnScoreChange();
    void OnBrowseFolder();
    void OnRecord();
    void OnPlay();
    void OnStop();
    void OnClear();
    void OnGraphNotify();
    void Focus(int id);
    void EnableIds(int id, bool enable);
    int Ask(UINT textId);

    CSessionAnnotation m_work;
    int m_score;
    CComPtr<ITavexProject> m_project;
    CComPtr<ITavexRecording> m_recording;
    LONGLONG m_playerTime;
    LONGLONG m_recordingLength = -1;
    CAudioRecorder m_recorder;
    CComboBox m_nameCombo;
    CComboBox m_folderCombo;
    CComboBox m_typeCombo;
    CComboBox m_scoreCombo;
    QVXCtrl::QVXIconButton m_recordButton;
    QVXCtrl::QVXIconButton m_playButton;
    QVXCtrl::QVXIconButton m_stopButton;
    QVXCtrl::QVXIconButton m_browseButton;
    CToolTipCtrl m_tips;
    CString m_recordTip;
    CString m_playTip;
    CString m_stopTip;
    CRelativeTimeEdit m_timeEdit{0, 62};
    CMruList m_names{32};
    CMruList m_folders{32};
    bool m_hasOldNote;
    bool m_noteChanged = false;
    CString m_newFileName;
    int m_chosenType;
    LANGID m_language;
    HINSTANCE m_module;
};
