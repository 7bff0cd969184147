// The engine's transitions: the timeline's list entries placed between
// clips by number, built, found by clip or time and removed; and the
// volume point of an audio envelope.
#include <media/QVXDShow.h>

#include <timeline/QVXDSTimeline.h>
#include <utility/QVXXmlString.h>

#include <platform/com/ComPtr.h>

HRESULT QVXDShow::EnableTransitions(BOOL enable)
{
    return m_pTimeline ? m_pTimeline->EnableTransitions(enable) : E_FAIL;
}

// Fills in what the record lacks, its clip numbers and duration, adds it to the timeline's list
// and has the timeline work it in. The caller's record is changed on the way, and the refresh runs
// even when the timeline call fails.
HRESULT QVXDShow::AddTransition(tagTRANSITION* record, BOOL incorporateOption)
{
    if (!m_pTimeline || !record)
        return E_FAIL;
    const int clips = GetClipCount(kVideoTrack);
    // A stop number of 0 counts as not set, because the later clip of a pair is at least number 1.
    if (record->uIndexStop == 0 && clips > 0) {
        for (int i = 0; i < clips; ++i) {
            LONGLONG start = 0, stop = 0;
            if (SUCCEEDED(GetClipStartStop(kVideoTrack, i, &start, &stop)) && start == record->rtStart) {
                // i is a track index while the record takes clip numbers, so the start found is
                // turned into a number. A match at clip 3 gives the pair 2 and 3; clip 0 has
                // nothing before it and leaves the record alone.
                const int n = GetClipAtTime(kVideoTrack, start);
                if (n > 0) {
                    record->uIndexStart = static_cast<UINT>(n - 1);
                    record->uIndexStop = static_cast<UINT>(n);
                }
                break;
            }
        }
    }
    // A start of 30 and a stop of 50 give a duration of 20.
    if (record->rtDuration <= 0)
        record->rtDuration = record->rtStop - record->rtStart;
    m_pTimeline->InsertTransInfo(record, -1);
    // The entry worked in is taken to be the last one, so the insert at -1 has to append.
    const HRESULT hr = m_pTimeline->IncorporateTransitionsInTimeline(m_pTimeline->GetTransInfoCount() - 1, FALSE,
                                                                     incorporateOption, TRUE);
    Refresh(FALSE, FALSE);
    return hr;
}

HRESULT QVXDShow::AddTransitionAndRefresh(int, tagTRANSITION* record)
{
    return AddTransition(record, TRUE);
}

HRESULT QVXDShow::AddTransitionQuiet(tagTRANSITION* record)
{
    if (!m_pTimeline || !record)
        return E_FAIL;
    // A quiet transition lies where two clips already overlap: the timeline
    // puts it on the upper clip and moves nothing, so no refresh is needed.
    record->bOverlapping = TRUE;
    m_pTimeline->InsertTransInfo(record, -1);
    return m_pTimeline->IncorporateTransitionsInTimeline(m_pTimeline->GetTransInfoCount() - 1, TRUE, TRUE, TRUE);
}

// Both ends count as inside, so where one transition stops at the time another starts, the earlier
// list entry wins.
int QVXDShow::GetTransitionIndex(LONGLONG t)
{
    if (!m_pTimeline)
        return -1;
    for (int i = 0; i < m_pTimeline->GetTransInfoCount(); ++i) {
        const tagTRANSITION* record = m_pTimeline->GetTransInfo(i);
        if (!record) {
            ReportFailure(__LINE__, u"pTempTrans is NULL in GetTransitionIndex()");
            continue;
        }
        if (record->rtStart <= t && t <= record->rtStop)
            return i;
    }
    return -1;
}

// Finds the transition leading into the clip of this number: its stop equals the clip's start. A
// number equal to the clip count has no clip of its own, so the last clip is used and a transition
// starting at or after that clip's start is taken.
int QVXDShow::FindClipTransition(int number)
{
    if (!m_pTimeline)
        return -1;
    const int count = GetClipCount(kVideoTrack);
    const bool afterLast = number == count;
    int index = -1;
    LONGLONG start = 0, stop = 0;
    if (FAILED(ClipNumberToTrackIndex(kVideoTrack, afterLast ? count - 1 : number, &index)) ||
        FAILED(GetClipStartStop(kVideoTrack, index, &start, &stop)))
        return -1;
    for (int i = 0; i < m_pTimeline->GetTransInfoCount(); ++i) {
        const tagTRANSITION* record = m_pTimeline->GetTransInfo(i);
        if (record && (afterLast ? record->rtStart >= start : record->rtStop == start))
            return i;
    }
    return -1;
}

HRESULT QVXDShow::RemoveTransitionBetweenClips(int, int number, BOOL removeInfo, BOOL c, BOOL d)
{
    const int index = FindClipTransition(number);
    if (index < 0)
        return E_FAIL;
    // The timeline is changed first, while the index still names the list entry; the entry is then
    // removed whatever that call answered.
    const HRESULT hr = m_pTimeline->RemoveTransitionsFromTimeline(index, FALSE, c, d);
    if (removeInfo)
        m_pTimeline->RemoveTransInfo(index);
    return hr;
}

HRESULT QVXDShow::RemoveTransitionAtClip(int kind, LONGLONG t)
{
    return RemoveTransitionBetweenClips(kind, GetClipAtTime(kind, t), TRUE, TRUE, TRUE);
}

HRESULT QVXDShow::RemoveTransitionAtTime(int, LONGLONG t)
{
    const int index = GetTransitionIndex(t);
    // A missing timeline also gives -1, so the pointer needs no test of its own below.
    if (index < 0)
        return E_FAIL;
    const HRESULT hr = m_pTimeline->RemoveTransitionsFromTimeline(index, TRUE, TRUE, TRUE);
    m_pTimeline->RemoveTransInfo(index);
    return hr;
}

int QVXDShow::WriteTransitionsToXML(QVXXmlString* out)
{
    return m_pTimeline && out ? m_pTimeline->WriteTransitionsToXML(*out) : 0;
}

int QVXDShow::ReadTransitionsFromXML(const QVXXmlString& xml)
{
    return m_pTimeline ? m_pTimeline->ReadTransitionsFromXML(xml) : 0;
}

HRESULT QVXDShow::SetVolumePoint(IPropertySetter* setter, LONGLONG t, double level, BOOL jump)
{
    // The timeline's envelope key also goes before the first point and into
    // an empty envelope, and answers the write's own result.
    return AddVolumeKey(setter, t, static_cast<float>(level), jump);
}
