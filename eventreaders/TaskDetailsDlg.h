// The task details dialog that a task's Edit runs: which task definition of
// the study it is, its score, folder and text note. A definition that
// another task of the recording holds is marked "(in use)"; taking it, after
// a question, makes that task Undefined on OK.
// Tests: tests/dialogs/test_details_dialogs.cpp.
#pragma once

#include <annotations/SessionAnnotation.h>
#include <interfaces/FolderOwner.h>
#include <interfaces/TavexEventReaderLib.h>

#include <platform/com/ComPtr.h>
#include <platform/win/ui/ComboBox.h>
#include <controls/QVXButton.h>
#include <platform/win/ui/Dialog.h>
#include <utility/MruList.h>

class CTavexTaskEvent;
class CTavexTaskStream;

namespace tavex::eventreaders {
constexpr UINT IDD_TASK_DETAILS = 1042;
constexpr int IDC_TASK = 217;
constexpr int IDC_TASK_SCORE = 1260;
} // namespace tavex::eventreaders

class CTaskDetailsDlg : public CDialog, public IFolderOwner
{
public:
    CTaskDetailsDlg(const CSessionAnnotation& task, int score, LANGID language, HINSTANCE module,
                    ITavexProject* project, ITavexRecording* recording, HWND parent, CTavexTaskStream* stream);
    ~CTaskDetailsDlg() override;

    void GetResult(CSessionAnnotation& task, int& score) const;

    HRESULT GetStreamFolders(const GUID& streamKey, SAFEARRAY** folders) override;

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* dx) override;

private:
    // The first task of the stream with the id, other than none.
    CTavexTaskEvent* TaskWithId(int id) const;
    void FillScoreList();
    void OnTaskChange();
    void OnScoreChange();
    void OnBrowseFolder();
    void ReleaseDisplaced();

    CSessionAnnotation m_work;
    int m_score;
    CComPtr<ITavexProject> m_project;
    CComPtr<ITavexRecording> m_recording;
    CTavexTaskStream* m_stream;
    int m_openingId;
    CTavexTaskEvent* m_displaced = nullptr;
    CComboBox m_taskCombo;
    CComboBox m_folderCombo;
    CComboBox m_scoreCombo;
    QVXCtrl::QVXIconButton m_browseButton;
    CMruList m_folders{32};
    LANGID m_language;
    HINSTANCE m_module;
};
