// The common base of the reader library's streams: the recording and study
// a stream belongs to, the recording's start, the search scope flags and the
// result-column map. ITavexEventStream and ITavexSearchableStream share one
// interface pointer.
#pragma once

#include <interfaces/TavexEventReaderLib.h>

#include <vector>

class CTavexEventStream : public ITavexSearchableStream
{
public:
    explicit CTavexEventStream(DWORD kindMask);
    CTavexEventStream(const CTavexEventStream&) = delete;
    CTavexEventStream& operator=(const CTavexEventStream&) = delete;

    // IUnknown
    STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override;
    STDMETHOD_(ULONG, AddRef)() override;
    STDMETHOD_(ULONG, Release)() override;

    // ITavexEventStream
    STDMETHOD(EnumEvents)(IEnumTavexEvent** ppEnum) override;
    STDMETHOD(GetEventCount)(ULONG* pCount) override;
    STDMETHOD(GetEventStreamID)(GUID* pStreamID) override;
    STDMETHOD(SetRecording)(ITavexRecording* pRecording) override;
    STDMETHOD(SetProject)(ITavexProject* pProject) override;
    STDMETHOD(GetStreamName)(ULONG localeID, BSTR* pName) override;
    STDMETHOD(SetTempDirectory)(BSTR bstrFolder) override;
    STDMETHOD(SetStartTime)(VARIANT varTickCount, VARIANT varSysTime) override;

    // ITavexSearchableStream. The time and application scopes and the column
    // map are common to every kind; each stream class searches and words its
    // own criteria (until it does, those calls answer E_NOTIMPL).
    STDMETHOD(ShowSearchSetupDialog)(ULONG localeID, VARIANT varWndParent) override;
    STDMETHOD(SetSearchCriteria)(SAFEARRAY* pCriteria) override;
    STDMETHOD(SetDefaultCriteria)() override;
    STDMETHOD(GetSearchCriteria)(SAFEARRAY** ppCriteria) override;
    STDMETHOD(RunSearch)(IEnumTavexEvent** ppHits, ULONG* pHitCount) override;
    STDMETHOD(GetSearchCriteriaString)(ULONG localeID, BSTR* pText) override;
    STDMETHOD(SetSearchTimeRange)(VARIANT_BOOL bAllowAll, VARIANT varStartTimes, VARIANT varEndTimes) override;
    STDMETHOD(SetSearchApplications)(VARIANT_BOOL bAllowAll, VARIANT varApps) override;
    STDMETHOD(GetItemAttributeCount)(int* pCount) override;
    STDMETHOD(GetItemAttributeName)(ULONG localeID, int nIndex, BSTR* pName) override;
    STDMETHOD(SetItemAttributeDisplayColID)(int nIndex, int nColID) override;

    // The start tick less the kind's capture delay, and the start date. The
    // marker and task streams have no delay.
    virtual DWORD GetAdjustedStartTick(DATE* pStartDate, bool accessibilityText) const;

    // The held interfaces, without a reference added.
    ITavexRecording* GetOwnerRecording() const { return m_recording; }
    ITavexProject* GetOwnerProject() const { return m_project; }
    DWORD GetKind() const { return m_kindMask; }
    DWORD GetStartTick() const { return m_startTick; }
    DATE GetStartDate() const { return m_startDate; }
    DWORD GetFileVersion() const { return m_fileVersion; }
    // Index of the first result column shown as the host's column nColID, or -1.
    int FindDisplayColumn(int nColID) const;

    // The search scopes. A time range is held in milliseconds from the
    // adjusted start, so a tick count that wraps between the start and an
    // event still lands in its range.
    struct TimeRange {
        LONGLONG startMs;
        LONGLONG endMs;
    };
    bool IsAllTimes() const { return m_allTimes; }
    const std::vector<TimeRange>& GetTimeRanges() const { return m_timeRanges; }
    // Whether an event tick (pause already taken off) lies in a range, the
    // ranges counted from the tick base.
    bool TimeRangesAdmit(DWORD tick, DWORD base) const;
    bool IsAllApplications() const { return m_allApplications; }
    const std::vector<int>& GetApplicationTags() const { return m_applicationTags; }

protected:
    virtual ~CTavexEventStream();

    DWORD m_fileVersion = 0;
    const DWORD m_kindMask;
    LONG m_refCount = 1;
    ITavexRecording* m_recording = nullptr;
    ITavexProject* m_project = nullptr;
    DWORD m_startTick = 0;
    DATE m_startDate = 0;
    // Per result column of the kind: the host's column number, or -1.
    std::vector<int> m_columnMap;
    bool m_allTimes = true;
    std::vector<TimeRange> m_timeRanges;
    bool m_allApplications = true;
    std::vector<int> m_applicationTags;
};
