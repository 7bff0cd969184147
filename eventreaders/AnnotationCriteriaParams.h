// The criteria objects of the marker and task streams: a stream fills one
// from its criteria to put them into words or to check them, and takes
// them back after an edit. Their sentences need the study's marker, task and
// score texts. Tests: tests/test_marker_task_criteria.cpp.
#pragma once

#include <search/params/AnnotationCriteria.h>
#include <search/params/QueryParams.h>
#include <interfaces/TavexEventReaderLib.h>

#include <vector>

constexpr DWORD kQueryTypeTask = 12;

class CMarkerSearchParam : public CQueryParamMarkerReader
{
public:
    // The sentence of marker criteria, with the study's type and score texts.
    virtual bool DescribeWithProject(CString& out, bool markup, bool append, ITavexProject* project,
                                     ULONG localeID) const;
    // The rules that make marker criteria searchable; with showMessage the
    // failed rule is shown in the caller's language.
    virtual bool ValidateMarkerCriteria(ULONG localeID, bool showMessage) const;

    void FromStreamCriteria(const tavex::eventreaders::MarkerCriteria& criteria);
    // The stored fields and the chosen score values; the stream turns the
    // values into texts.
    void ToStreamCriteria(tavex::eventreaders::MarkerCriteria& criteria) const;

    std::vector<CString> m_creatorNames;
    std::vector<int> m_scoreValues;
    DWORD m_criteriaFlags = 0;
};

class CTaskSearchParam : public CQueryParamBase
{
public:
    CTaskSearchParam() : CQueryParamBase(kQueryTypeTask) {}

    virtual bool DescribeWithProject(CString& out, bool markup, bool append, ITavexProject* project,
                                     ULONG localeID) const;

    void FromStreamCriteria(const tavex::eventreaders::TaskCriteria& criteria);
    void ToStreamCriteria(tavex::eventreaders::TaskCriteria& criteria) const;

    std::vector<int> m_taskIds;
    std::vector<int> m_scoreValues;
};
