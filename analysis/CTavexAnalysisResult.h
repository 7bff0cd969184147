// What one analysis run produced: the metric's name, description and units,
// and per task one number (scalar result) or one list of numbers (vector
// result), stored under the task's, its group's and its recording's ids,
// with the statistics over a group or a recording.
// Tests: analysis/tests/test_results.cpp.
#pragma once

#include <interfaces/AnalysisInterfaces.h>

#include <platform/win/CString.h>

#include <span>
#include <utility>
#include <vector>

class CTavexAnalysisResult final : public ITavexAnalysisResult
{
public:
    CTavexAnalysisResult() = default;
    CTavexAnalysisResult(const CTavexAnalysisResult&) = delete;
    CTavexAnalysisResult& operator=(const CTavexAnalysisResult&) = delete;

    STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override;
    STDMETHOD_(ULONG, AddRef)() override;
    STDMETHOD_(ULONG, Release)() override;

    STDMETHOD(GetName)(ULONG localeID, BSTR* pName) override;
    STDMETHOD(GetDescription)(ULONG localeID, BSTR* pDescription) override;
    STDMETHOD(GetUnits)(ULONG localeID, BSTR* pUnits) override;
    STDMETHOD(GetTaskData)(int taskID, VARIANT* pValue) override;
    STDMETHOD(GetResultType)(int* pType) override;
    STDMETHOD(GetValueLabels)(SAFEARRAY** ppLabels) override;
    STDMETHOD(GetNumValuesPerTask)(ULONG* pCount) override;
    STDMETHOD(GetGroupDataValue)(int groupID, int kind, VARIANT* pValue) override;
    STDMETHOD(GetRecordingDataValue)(int recordingID, int kind, VARIANT* pValue) override;

    bool SetName(const CString& text);
    bool SetDescription(const CString& text);
    bool SetUnits(const CString& text);
    void SetResultType(int type) { m_resultType = type; }
    void SetPercent(BOOL percent) { m_percent = percent; }
    bool SetValueLabels(const std::vector<CString>& labels);
    // A VT_R8 value becomes a scalar row, a one-dimensional VT_ARRAY|VT_R8 a
    // vector row; false for any other value or a task id that already has a
    // row of that kind.
    bool AddTaskValue(int taskID, int groupID, int recordingID, const VARIANT& value);
    // The same for a value already read: a number, or a list of numbers.
    bool AddTaskNumber(int taskID, int groupID, int recordingID, double value);
    bool AddTaskNumbers(int taskID, int groupID, int recordingID, std::span<const double> values);
    // Room for that many more rows of each kind, and values of vector rows.
    void Reserve(std::size_t scalars, std::size_t vectors, std::size_t vectorValues);

private:
    ~CTavexAnalysisResult() = default;

    struct ScalarRow {
        int taskID;
        int groupID;
        int recordingID;
        double value;
    };
    // The values lie in m_vectorValues, so a row is no allocation of its own.
    struct VectorRow {
        int taskID;
        int groupID;
        int recordingID;
        std::size_t first;
        std::size_t count;
    };
    enum class Key { Group, Recording };

    HRESULT GetStatistic(Key key, int id, int kind, VARIANT* pValue) const;
    HRESULT GetArrayValues(Key key, int id, VARIANT* pValue) const;
    std::span<const double> ValuesOf(const VectorRow& row) const
    {
        return std::span<const double>(m_vectorValues).subspan(row.first, row.count);
    }

    LONG m_ref = 1;
    std::vector<ScalarRow> m_scalars;
    std::vector<VectorRow> m_vectors;
    std::vector<double> m_vectorValues;
    // Task ids with their rows, kept in id order: a run adds its tasks in
    // rising order mostly, so adding is an append and finding a search.
    class CRowIndex
    {
    public:
        // False when the id has a row already.
        bool Add(int taskID, std::size_t row);
        void Reserve(std::size_t rows);
        const std::size_t* Find(int taskID) const;
        bool Has(int taskID) const { return Find(taskID) != nullptr; }

    private:
        std::vector<std::pair<int, std::size_t>> m_rows;
    };
    CRowIndex m_scalarRows;
    CRowIndex m_vectorRows;
    std::vector<CString> m_labels;
    BOOL m_percent = FALSE;
    CString m_name;
    CString m_description;
    CString m_units;
    int m_resultType = Scalar;
};
