// A study's score scale as a list edited in place: up to five score
// definitions numbered from 0 or from 1, with add, delete and edit buttons
// and the "start with zero" box. The marker and task pages each own one;
// the page calls fill, the button update, the check on leaving and the
// write-back on OK. Tests: tests/test_score_scale_list.cpp.
#pragma once

#include <config/ScoreConfig.h>

#include <platform/win/CString.h>
#include <platform/win/WinTypes.h>

#include <array>

class CStudyConfig;
class CStudyDetailsPageBase;
class QTableWidget;
class QObject;
class QEvent;
class QPoint;
enum class StudyDetailsMode : int;

enum class ScoreScaleKind { Marker, Task };

class CScoreScaleList
{
public:
    static constexpr int kList = 11090;
    static constexpr int kZeroBox = 9980;
    static constexpr int kLimit = 5;

    CScoreScaleList(CStudyDetailsPageBase& page, ScoreScaleKind kind);
    // The ids of the page's controls for this list.
    int AddId() const;
    int DeleteId() const;
    int EditId() const;

    // At the page's first showing: the study's scale into the list.
    void Fill(const CScoreConfigBase& scale);
    void Number();
    int ScoreCount() const;
    int RowCount() const;
    void UpdateButtons();
    // On leaving the page; false keeps the page (a message was shown).
    bool Check();
    // On OK: the scale replaced when it changed.
    void WriteBack(CStudyConfig& study, bool withView);

    // The page's commands and keys; true when taken.
    bool OnCommand(int id);
    bool OnTabKey(bool backward);
    // The list's menu at the screen point (from the keyboard: its centre).
    void OnContextMenu(const QPoint& global, bool keyboard);
    void Add();
    void Edit();
    void Delete();
    void DeleteAll();
    bool IsChanged() const { return m_changed; }
    int GetBase() const { return m_base; }

private:
    friend class CScoreListEvents;
    QTableWidget* List() const;
    std::array<int, 4> MenuIds() const;
    StudyDetailsMode Mode() const;
    int MarkedRow() const;
    void OpenRow(int row);
    void OnEndEdit(int row, bool confirmed);
    void OnClickBelow();
    void Modified();
    void CommitOpenEdit();

    CStudyDetailsPageBase& m_page;
    ScoreScaleKind m_kind;
    int m_base = 1;
    bool m_changed = false;
    bool m_editing = false;
    bool m_bound = false;
};
