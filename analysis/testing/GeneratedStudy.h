// The large study of the analysis benchmark, which the result comparison test
// also runs on fewer recordings: each recording has 20 tasks of 150 s spread
// over an hour, a survey of 10 questions and 100,000 generated events (50,000
// mouse, 20,000 keystrokes, 15,000 window and dialog events, 10,000 web page
// changes, 4,980 markers and 20 tasks). Recordings share a few generated
// event lists, so the study stays small in memory while every recording is
// walked on its own.
#pragma once

#include <analysis/testing/FakeStudy.h>
#include <analysis/testing/OptionBlob.h>

#include <interfaces/AnalysisViews.h>

#include <platform/com/ComPtr.h>

#include <vector>

namespace tavex::analysis::testing {

constexpr int kGeneratedTasks = 20;
constexpr int kGeneratedQuestions = 10;
constexpr double kGeneratedLength = 3600.0;

struct CGeneratedStudy {
    explicit CGeneratedStudy(int recordings);
    CGeneratedStudy(const CGeneratedStudy&) = delete;
    CGeneratedStudy& operator=(const CGeneratedStudy&) = delete;

    // The tasks a tool of this kind runs over: the survey's questions for
    // the survey tools, the recordings' tasks for the others.
    const std::vector<CComPtr<ITavexTaskInfo>>& TasksOf(int kind) const;

    CFakeStudy study;
    std::vector<CComPtr<ITavexTaskInfo>> taskInfos;
    std::vector<CComPtr<ITavexTaskInfo>> questionInfos;
};

bool IsSurveyTool(int kind);
// The options each tool runs with on this study; empty for the defaults.
CBlob GeneratedStudyOptions(int kind);

} // namespace tavex::analysis::testing
