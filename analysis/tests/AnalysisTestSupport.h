// Helpers of the engine's tests: option blobs written field by field, a tool
// with an analysis over the fake study, tasks made from segments, and the
// values a run produces.
#pragma once

#include <analysis/AnalysisViews.h>
#include <analysis/CTavexAnalysisToolBase.h>
#include <analysis/testing/FakeStudy.h>
#include <analysis/testing/OptionBlob.h>
#include <analysis/testing/ToolOptions.h>

#include <platform/com/ComPtr.h>
#include <platform/com/ComVariant.h>
#include <platform/com/SafeArray.h>

#include <gtest/gtest.h>

#include <ostream>
#include <utility>
#include <vector>

// Texts in failure messages.
inline void PrintTo(const CString& text, std::ostream* out)
{
    *out << '"' << text.toUtf8() << '"';
}

namespace tavex::analysis::testing {

// Unlike a NaN, this value compares equal to itself, so it can stand in an expected list and be
// checked with EXPECT_EQ.
inline constexpr double kMissing = HUGE_VAL;

// Takes the length in bytes from the BSTR itself, because a blob contains zero bytes and can have
// an odd length. A wrong type fails the test and gives an empty vector, while a null string gives
// an empty vector without a failure.
inline std::vector<BYTE> BytesOf(const VARIANT& blob)
{
    EXPECT_EQ(blob.vt, VT_BSTR);
    if (blob.vt != VT_BSTR || !blob.bstrVal)
        return {};
    const BYTE* data = reinterpret_cast<const BYTE*>(blob.bstrVal);
    return std::vector<BYTE>(data, data + SysStringByteLen(blob.bstrVal));
}

inline std::vector<BYTE> OptionsOf(ITavexAnalysis* analysis)
{
    CComVariant blob;
    EXPECT_EQ(analysis->GetOptions(&blob), S_OK);
    return BytesOf(blob);
}

// One task of a recording with its segments (in seconds).
inline CComPtr<ITavexTaskInfo> MakeTask(const CFakeSession& session, int taskID, int groupID,
                                        std::vector<std::pair<double, double>> segments, int definitionID = -1,
                                        int recordingID = 0)
{
    // The new object already holds one reference. Attach takes that one over without adding
    // another, so the returned pointer is the only owner.
    auto* task = new CTavexTaskInfo;
    task->Init(recordingID, session.uuid);
    task->SetTaskID(taskID);
    task->SetGroupID(groupID);
    task->SetTaskDefinitionID(definitionID);
    for (const auto& [start, end] : segments)
        task->AddSegment(Seconds(start), Seconds(end));
    CComPtr<ITavexTaskInfo> held;
    held.Attach(task);
    return held;
}

// A tool of one kind over the study, and an analysis of it.
struct CToolRun {
    // The tool keeps a counted pointer to the study, but the count does not keep alive a study
    // that the test owns as a plain object, so the study must outlive this object.
    CToolRun(int kind, CFakeStudy& study)
    {
        tool.Attach(new CTavexAnalysisToolBase(kind));
        tool->SetProject(&study);
        EXPECT_EQ(tool->CreateAnalysis(&analysis), S_OK);
    }
    void Add(const CComPtr<ITavexTaskInfo>& task) { EXPECT_EQ(tool->AddTask(task), S_OK); }
    bool SetOptions(const CBlob& blob)
    {
        CComVariant variant = blob.Variant();
        return SUCCEEDED(analysis->SetOptions(&variant));
    }
    HRESULT Run(CComPtr<ITavexAnalysisResult>& result)
    {
        // Run writes its pointer over whatever the address holds, so an earlier result is let go
        // first; otherwise its reference would leak.
        result.Release();
        return analysis->Run(&result);
    }
    // The scalar value of each task, in the order given.
    std::vector<double> Values(const std::vector<int>& taskIDs)
    {
        CComPtr<ITavexAnalysisResult> result;
        EXPECT_EQ(Run(result), S_OK);
        std::vector<double> values;
        if (!result)
            return values;
        for (int id : taskIDs) {
            CComVariant value;
            EXPECT_EQ(result->GetTaskData(id, &value), S_OK);
            // A value of another type becomes -12345, which shows up in the caller's comparison,
            // instead of reading the wrong member of the variant.
            values.push_back(value.vt == VT_R8 ? value.dblVal : -12345);
        }
        return values;
    }
    double Value(int taskID = 1) { return Values({taskID}).front(); }

    CComPtr<CTavexAnalysisToolBase> tool;
    CComPtr<ITavexAnalysis> analysis;
};

inline std::vector<double> ArrayOf(const VARIANT& variant)
{
    std::vector<double> values;
    EXPECT_EQ(variant.vt, VT_ARRAY | VT_R8);
    if (variant.vt != (VT_ARRAY | VT_R8))
        return values;
    // With these starting bounds the loop does not run at all if a bound cannot be read. An empty
    // array, with bounds 0 and -1, gives an empty vector in the same way.
    LONG lower = 0;
    LONG upper = -1;
    SafeArrayGetLBound(variant.parray, 1, &lower);
    SafeArrayGetUBound(variant.parray, 1, &upper);
    for (LONG i = lower; i <= upper; ++i) {
        double value = 0;
        SafeArrayGetElement(variant.parray, &i, &value);
        values.push_back(value);
    }
    return values;
}

// The array each task of 1..count holds in a result, in task order.
inline std::vector<std::vector<double>> TaskArraysOf(ITavexAnalysisResult* result, std::size_t count)
{
    std::vector<std::vector<double>> arrays;
    for (std::size_t id = 1; id <= count; ++id) {
        CComVariant value;
        EXPECT_EQ(result->GetTaskData(static_cast<int>(id), &value), S_OK) << "task " << id;
        arrays.push_back(ArrayOf(value));
    }
    return arrays;
}

inline std::vector<CString> LabelsOf(ITavexAnalysisResult* result)
{
    std::vector<CString> labels;
    SAFEARRAY* array = nullptr;
    if (FAILED(result->GetValueLabels(&array)))
        return labels;
    LONG upper = -1;
    SafeArrayGetUBound(array, 1, &upper);
    for (LONG i = 0; i <= upper; ++i) {
        BSTR label = nullptr;
        SafeArrayGetElement(array, &i, &label);
        labels.push_back(CStringFromBSTR(label));
        // SafeArrayGetElement hands out a copy of the string, which has to be freed here;
        // SafeArrayDestroy below frees only the strings that the array itself holds.
        SysFreeString(label);
    }
    SafeArrayDestroy(array);
    return labels;
}

inline CString TextOf(const CComBSTR& text)
{
    return text.ToCString();
}

} // namespace tavex::analysis::testing
