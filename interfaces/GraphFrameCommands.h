// The Graph mode's frame as the project trees of every mode reach it: its
// graph view's data table, survey results table and their exports. The
// trees carry these commands whichever mode is shown; the Graph frame plugs
// itself in while it exists.
#pragma once

class IGraphFrameCommands
{
public:
    virtual ~IGraphFrameCommands() = default;
    virtual bool IsFrameVisible() const = 0;
    virtual bool HasGraphView() const = 0;
    // The graph view shows a graph (its data can be exported).
    virtual bool GraphViewHoldsGraph() const = 0;
    virtual void ExportGraphData() = 0;
    virtual bool IsDataTableVisible() const = 0;
    virtual void ShowDataTable() = 0;
    virtual void CloseDataTable() = 0;
    virtual bool IsSurveyTableVisible() const = 0;
    virtual void ShowSurveyTable() = 0;
    virtual void CloseSurveyTable() = 0;
    virtual void ExportSurveyData() = 0;
};

// The Graph frame in use (UI thread only); null while there is none.
inline IGraphFrameCommands*& GraphFrameCommands()
{
    static IGraphFrameCommands* frame = nullptr;
    return frame;
}
