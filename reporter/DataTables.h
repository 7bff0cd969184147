// The numbers behind a graph as a table in a small tool window, exported as
// tab-separated quoted cells in UTF-16: results with one value per task
// (scalar table), with several (vector table), and a study's survey answers.
// Tests: tests/test_data_tables.cpp.
#pragma once

#include <interfaces/AnalysisInterfaces.h>

#include <platform/com/ComPtr.h>
#include <platform/win/File.h>
#include <platform/win/ui/Controls.h>
#include <platform/win/ui/Wnd.h>

#include <functional>
#include <vector>

class CReportGraphView;
struct ITavexHostProject;

class CDataTableBaseWnd : public CWnd
{
public:
    explicit CDataTableBaseWnd(CReportGraphView* owner);
    ~CDataTableBaseWnd() override;

    // The window with its report list (control id 0) over the client area.
    BOOL Create(DWORD style, const RECT& rect, QWidget* parent, UINT id);
    // Rebuilds the whole table.
    virtual HRESULT Fill(ITavexAnalysisSet* pAnalysis) = 0;
    void Clear();
    // Asks for a file and writes the table into it; an error names a file
    // that cannot be written.
    void ExportToCSV();

    void AddColumns(const std::vector<CString>& headers);
    void AddRow(const CString& text);
    void SetRowValues(const std::vector<double>& values);
    void SetRowTexts(const std::vector<CString>& texts);
    // From the start of an open file: the byte-order mark, the header line
    // and one line per row; the number of rows written.
    int WriteTable(CFile& file, WCHAR separator);

    CListCtrl& GetList() { return m_list; }
    int GetColumnCount() const;
    CString GetHeaderText(int column) const;

protected:
    void OnDestroy() override;
    bool OnEvent(QEvent* event) override;
    // Removes all rows and columns and inserts the empty column 0.
    void Restart();
    // The scalar and vector fills' start: the table emptied with its column
    // 0, the set's enumerators of recordings, results and task groups.
    HRESULT OpenSet(ITavexAnalysisSet* pAnalysis, CComPtr<IEnumTavexRecordingInfo>& recordings,
                    CComPtr<IEnumTavexAnalysisResult>& results, CComPtr<IEnumTavexTaskGroupInfo>& groups);
    void AutoSizeColumns();

    CReportGraphView* m_pOwner;
    CListCtrl m_list;
    ULONG m_localeID = 0;
};

class CScalarDataTableWnd : public CDataTableBaseWnd
{
public:
    using CDataTableBaseWnd::CDataTableBaseWnd;
    HRESULT Fill(ITavexAnalysisSet* pAnalysis) override;
};

class CVectorDataTableWnd : public CDataTableBaseWnd
{
public:
    using CDataTableBaseWnd::CDataTableBaseWnd;
    HRESULT Fill(ITavexAnalysisSet* pAnalysis) override;
};

class CSurveyDataTableWnd : public CDataTableBaseWnd
{
public:
    using CDataTableBaseWnd::CDataTableBaseWnd;
    // The survey of the study that holds the project tree's selected node;
    // the argument is not read.
    HRESULT Fill(ITavexAnalysisSet* pAnalysis) override;

    // Where the table finds the selected study (AddRef'd, or null) until the
    // project tree offers it.
    using SelectedStudySource = std::function<ITavexHostProject*()>;
    static void SetSelectedStudySource(SelectedStudySource source);

protected:
    void OnDestroy() override;
};
