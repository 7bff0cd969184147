// The marker and task set-up dialogs: their lists come from the study
// through the project, and their sentences and checks use the study's texts
// in the caller's language. Tests: tests/dialogs/test_annotation_setup_dialogs.cpp.
#pragma once

#include <eventreaders/AnnotationCriteriaParams.h>
#include <eventreaders/SearchSetupDialogs.h>

#include <platform/com/ComPtr.h>

#include <vector>

namespace tavex::eventreaders {
constexpr UINT IDD_SEARCH_MARKERS = 1041;
constexpr UINT IDD_SEARCH_TASKS = 1043;
} // namespace tavex::eventreaders

// The public m_param is the copy being edited: WorkingCopy hands it to the base class by
// reference, so what the base changes through that reference is what a reader of m_param sees.
class CSearchMarkers : public CSearchSetupDlg
{
public:
    CSearchMarkers(ITavexProject* project, LANGID language, const std::vector<CString>& creators, HWND parent);
    CMarkerSearchParam m_param;

protected:
    DWORD ExpectedQueryType() const override { return kQueryTypeMarker; }
    CQueryParamBase& WorkingCopy() override { return m_param; }
    void FillLists() override;
    void Load() override;
    void Store() override;
    void EnableControls(bool specific) override;
    bool IsUpdateCommand(int id, WORD code) const override;
    // The ids are a fixed set: a control with another id, such as 1124, answers false, so a new
    // list of this kind needs its id added here.
    bool IsUpdateList(int id) const override { return id == 1122 || id == 1123 || id == 1125; }
    int SelectionListOf(int buttonId, bool* check) const override;
    CString Sentence() override;
    // CSearchTasks has no such override and leaves OK to the base class.
    void OnOK() override;

private:
    CComPtr<ITavexProject> m_project;
    // Held by value, so the names do not depend on the caller's vector staying alive while the
    // dialog runs.
    std::vector<CString> m_creators;
    CCheckListCtrl m_types{true, true, true, false};
    CCheckListCtrl m_creatorList{true, true, true, false};
    CCheckListCtrl m_scores{true, true, true, false};
};

// Works as CSearchMarkers does, with its own m_param as the working copy, but takes no creators
// and keeps two check lists instead of three.
class CSearchTasks : public CSearchSetupDlg
{
public:
    CSearchTasks(ITavexProject* project, LANGID language, HWND parent);
    CTaskSearchParam m_param;

protected:
    DWORD ExpectedQueryType() const override { return kQueryTypeTask; }
    CQueryParamBase& WorkingCopy() override { return m_param; }
    void FillLists() override;
    void Load() override;
    void Store() override;
    void EnableControls(bool specific) override;
    bool IsUpdateCommand(int id, WORD code) const override;
    bool IsUpdateList(int id) const override { return id == 208 || id == 209; }
    int SelectionListOf(int buttonId, bool* check) const override;
    CString Sentence() override;

private:
    CComPtr<ITavexProject> m_project;
    CCheckListCtrl m_tasks{true, true, true, false};
    CCheckListCtrl m_scores{true, true, true, false};
};

// The stream's side: a run of the dialog over its criteria; S_OK after OK,
// S_FALSE after Cancel.
HRESULT RunMarkerSetup(tavex::eventreaders::MarkerCriteria& criteria, ITavexProject* project, LANGID language,
                       const std::vector<CString>& creators, HWND parent);
// The stream passes its own m_criteria by reference, so criteria written here take effect in the
// stream with no SetSearchCriteria call.
HRESULT RunTaskSetup(tavex::eventreaders::TaskCriteria& criteria, ITavexProject* project, LANGID language, HWND parent);
