// What the graph windows and tables ask of the graph view that owns them,
// until the view itself is built: whether a chart is available, the folders
// of the last image and table exports, the table rectangles, the survey
// analysis kind of the set-up, and the graph window the Graph mode shows.
// The Reporter frame registers its view as the current one.
#pragma once

#include <platform/win/CString.h>
#include <platform/win/WinTypes.h>

#include <functional>

class CGraphWndBase;

class CReportGraphView
{
public:
    virtual ~CReportGraphView();

    // The view of the Graph mode; null when none is registered.
    static CReportGraphView* GetCurrent();
    static void SetCurrent(CReportGraphView* view);

    virtual void SetChartAvailable(bool available) { m_chartAvailable = available; }
    bool IsChartAvailable() const { return m_chartAvailable; }
    virtual void OpenGraphProperties() {}
    virtual void ShowDataTable() {}

    const CString& GetLastImageFolder() const { return m_imageFolder; }
    void SetLastImageFolder(const CString& folder) { m_imageFolder = folder; }
    const CString& GetDataExportFolder() const { return m_dataFolder; }
    void SetDataExportFolder(const CString& folder) { m_dataFolder = folder; }
    void SetDataTableRect(const RECT& rect) { m_dataTableRect = rect; }
    void SetSurveyTableRect(const RECT& rect) { m_surveyTableRect = rect; }
    const RECT& GetDataTableRect() const { return m_dataTableRect; }
    const RECT& GetSurveyTableRect() const { return m_surveyTableRect; }

    CGraphWndBase* GetCurrentGraphWnd() const { return m_current; }
    void SetCurrentGraphWnd(CGraphWndBase* window) { m_current = window; }

    // 0 none, 1 SUS, 2 answer frequency, 3 average scores; from the set-up
    // view once it exists.
    virtual int GetSurveyAnalysisKind() const { return m_surveyKind; }
    void SetSurveyAnalysisKind(int kind) { m_surveyKind = kind; }

private:
    bool m_chartAvailable = false;
    CString m_imageFolder;
    CString m_dataFolder;
    RECT m_dataTableRect{};
    RECT m_surveyTableRect{};
    CGraphWndBase* m_current = nullptr;
    int m_surveyKind = 0;
};
