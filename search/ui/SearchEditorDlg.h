// The Search Editor: where a search of one recording is shaped before it
// runs: the time scope, the profile to start from, the event kinds taking
// part and each kind's criteria (edited in the kind's own set-up dialog).
// It works on a private query; Search Now completes it, copies it to the
// project and to the store's last run, and the caller runs it.
// Tests: tests/test_search_editor.cpp.
#pragma once

#include <search/QueryArray.h>
#include <search/SearchHost.h>
#include <search/ui/SearchListBox.h>

#include <controls/CompositionListBox.h>
#include <controls/ListControls.h>
#include <platform/win/ui/ComboBox.h>
#include <platform/win/ui/Dialog.h>

#include <QRect>

#include <memory>
#include <vector>

class QVXSorvaSession;
struct ITavexProject;

namespace tavex::search::ui {
constexpr UINT IDD_SEARCH_EDITOR = 595;
constexpr int IDC_EDITOR_SCOPE_GROUP = 1462;
constexpr int IDC_EDITOR_ENTIRE = 1458;
constexpr int IDC_EDITOR_TASK = 1459;
constexpr int IDC_EDITOR_SELECTION = 1460;
constexpr int IDC_EDITOR_TASKS = 1461;
constexpr int IDC_EDITOR_PROFILES_GROUP = 1315;
constexpr int IDC_EDITOR_PROFILES = 1105;
constexpr int IDC_EDITOR_SET_DEFAULT = 1448;
constexpr int IDC_EDITOR_SAVE = 1112;
constexpr int IDC_EDITOR_SAVE_AS = 1110;
constexpr int IDC_EDITOR_ORGANIZE = 1111;
constexpr int IDC_EDITOR_DETAILS_GROUP = 1449;
constexpr int IDC_EDITOR_KINDS_LABEL = 1113;
constexpr int IDC_EDITOR_KINDS = 1108;
constexpr int IDC_EDITOR_DESCRIPTIONS_LABEL = 1135;
constexpr int IDC_EDITOR_DESCRIPTIONS = 1109;
constexpr int IDC_EDITOR_USE_LAST = 1451;
constexpr int IDC_EDITOR_CLEAR = 1450;
} // namespace tavex::search::ui

class CSearchEditorDlg : public CDialog
{
public:
    CSearchEditorDlg(const GUID& recording, CWnd* parent = nullptr);
    ~CSearchEditorDlg() override;

    // The caller fills it before showing the dialog and runs it after OK.
    CQueryArray& GetQuery() { return *m_query; }
    tavex::search::ui::CSearchListBox& GetProfiles() { return m_profiles; }
    CCheckListCtrl& GetKinds() { return m_kinds; }
    QVXCtrl::QVXCompositionListBox& GetDescriptions() { return m_descriptions; }
    // The streams in the order of the kinds list.
    const EventReaderList& GetStreams() const { return m_streams; }

    // The window's position is kept and the kinds bound for it let go once it closes.
    INT_PTR DoModal() override;
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnOK() override;

    // The rectangle a stored one is shown at: at least the minimum size, and
    // moved into the nearest monitor's work area when its corner lies past it.
    static QRect PlaceOnScreen(const QRect& stored, const QSize& minimum);
    // For tests: the kinds list takes no more rows than this (-1: no limit),
    // as a list that cannot grow would.
    static void LimitKindRows(int rows);

private:
    void BuildStreamList();
    void UnbindStreams();
    bool FillKinds();
    void FillTasks();
    void ChooseScope();
    // Selects and loads the profile of that identity, as opening does.
    void SelectProfile(const CString& identity);
    void LoadQuery(const CQueryArray& source);
    void AddParamItem(DWORD key);
    void AddKindItem(int row);
    void RemoveKindItem(int row);
    CString DescribeItem(DWORD key) const;
    void RefreshDescriptions();
    void OnLink(DWORD key);
    void OnKindChanged(int row);
    void OnProfileClicked(bool group);
    void UpdateButtons();
    bool HasActiveCriteria() const;
    GUID StreamId(size_t position) const;
    CString StreamName(size_t position) const;
    void Tell(UINT textId);
    void SaveWindowPosition();
    void RestoreWindowPosition();
    // Places the controls for the window's size, from their template places.
    void Layout();
    // The window's rectangle as kept: its place and its size with the frame.
    QRect WindowRect() const;
    static QSize FrameExtra();

    GUID m_recording;
    std::unique_ptr<CQueryArray> m_query;
    EventReaderList m_streams;
    std::vector<GUID> m_recordedIds;
    std::shared_ptr<QVXSorvaSession> m_session;
    bool m_busy = false;
    bool m_initialised = false;
    bool m_kindsColumn = false;
    QSize m_minimum;
    QRect m_lastRect;
    std::vector<std::pair<int, QRect>> m_templatePlaces;
    int m_laidOutWidth = -1;
    CImageList m_descriptionImages;

    tavex::search::ui::CSearchListBox m_profiles;
    CCheckListCtrl m_kinds{true, true, true, false};
    QVXCtrl::QVXCompositionListBox m_descriptions;
    CComboBox m_tasks;
};
