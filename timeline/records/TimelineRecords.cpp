/*
 * Edits lists of start/stop pairs, maps zoom keyframes onto the timeline, and fills in marker and
 * quiz records. The hide and swap lists share the same CPIPInfo code, picked by list number 0 or
 * 1; with other numbers nothing changes. Adding, removing or deleting a range first drops the
 * pairs it covers, then walks the rest by start time. The array itself is not sorted, so a pair's
 * index does not tell its place in time.
 */
#include <timeline/records/TimelineRecords.h>

#include <resources/manager/timeline_ids.h>

#include <algorithm>
#include <atomic>
#include <numeric>
#include <vector>

namespace {

std::atomic<int> g_zoomInfoCounter{0};

// Indices of the list's pairs by ascending start; among equal starts the
// later entry comes first.
std::vector<INT_PTR> StartOrder(const CArray<tagTIMEPAIR>& list)
{
    std::vector<INT_PTR> order;
    for (INT_PTR i = 0; i < list.GetSize(); ++i) {
        // Inserting before the first start that is not smaller keeps the order sorted: starts 30,
        // 10, 30 give indices 1, 2, 0.
        auto at = std::find_if(order.begin(), order.end(), [&](INT_PTR j) { return list[j].start >= list[i].start; });
        order.insert(at, i);
    }
    return order;
}

void RemoveInside(CArray<tagTIMEPAIR>& list, REFERENCE_TIME s, REFERENCE_TIME e)
{
    // Goes backwards because RemoveAt moves later entries down, so a forward walk would skip the
    // one after each removal.
    for (INT_PTR i = list.GetSize() - 1; i >= 0; --i)
        if (list[i].start >= s && list[i].stop <= e)
            list.RemoveAt(i);
}

CString ManagerText(UINT id)
{
    CString text;
    text.LoadString(id);
    return text;
}

} // namespace

// ---- CZoomInfo ----

CZoomInfo::CZoomInfo(CZoomClipOwner* owner) : m_pClipOwner(owner), m_nUniqueId(++g_zoomInfoCounter) {}

// Takes the key's distance from the clip's reference time (r, or p when r is negative) and adds it
// to the clip's start a. With a = 100, p = 40 and r = -1, key time 60 gives 120, while key time 30
// gives 90, which is raised to 100.
REFERENCE_TIME CZoomInfo::GetClipMappedTime() const
{
    if (!m_pClipOwner || m_nClipIndex == -1)
        return m_rtKeyTime;
    REFERENCE_TIME a = 0, b = 0, p = 0, q = 0, r = 0, s = 0;
    m_pClipOwner->GetClipStart(m_nClipIndex, &a, &b);
    m_pClipOwner->GetClipMediaTimes(m_nClipIndex, &p, &q, &r, &s);
    const REFERENCE_TIME reference = r >= 0 ? r : p;
    const REFERENCE_TIME mapped = a + (m_rtKeyTime - reference);
    return mapped < a ? a : mapped;
}

REFERENCE_TIME CZoomInfo::GetKeyTime() const
{
    REFERENCE_TIME adjustment = 0;
    if (m_pClipOwner && m_nClipIndex >= 0) {
        REFERENCE_TIME x = 0, y = 0;
        m_pClipOwner->GetClipKeyMark(m_nClipIndex, &x, &y);
        REFERENCE_TIME z = 0;
        // The adjustment counts only when the clip's mark equals this key time exactly and the
        // owner returns 0; otherwise the mapped time is returned as it is.
        if (x == m_rtKeyTime && m_pClipOwner->GetClipKeyAdjustment(m_nClipIndex, &z) == 0)
            adjustment = z;
    }
    return GetClipMappedTime() - adjustment;
}

// ---- CPIPInfo ----

CArray<tagTIMEPAIR>* CPIPInfo::List(int list)
{
    return list == 0 ? &m_arrHide : list == 1 ? &m_arrSwap : nullptr;
}

int CPIPInfo::GetTimePairCount(int list) const
{
    // Repeats the choice made in List, which is not const and cannot be called from here.
    return list == 0 ? static_cast<int>(m_arrHide.GetSize()) : list == 1 ? static_cast<int>(m_arrSwap.GetSize()) : 0;
}

void CPIPInfo::GetTimePair(int index, REFERENCE_TIME* start, REFERENCE_TIME* stop, int list)
{
    CArray<tagTIMEPAIR>* pairs = List(list);
    if (!pairs)
        return;
    const tagTIMEPAIR& pair = pairs->GetAt(index);
    if (start)
        *start = pair.start;
    if (stop)
        *stop = pair.stop;
}

// Merges the new range with pairs it overlaps. Adding 15-35 to 10-20 and 30-40 leaves one pair,
// 10-40; adding 15-25 to 10-20 alone gives 10-25, and adding 5-12 to it gives 5-20.
void CPIPInfo::AddTimePair(REFERENCE_TIME s, REFERENCE_TIME e, int list)
{
    CArray<tagTIMEPAIR>* pairs = List(list);
    if (!pairs)
        return;
    for (INT_PTR i = pairs->GetSize() - 1; i >= 0; --i) {
        const tagTIMEPAIR& p = pairs->GetAt(i);
        if (p.start <= s && p.stop >= e)
            return;
        if (p.start >= s && p.stop <= e)
            pairs->RemoveAt(i);
    }
    const std::vector<INT_PTR> order = StartOrder(*pairs);
    bool extended = false;
    bool startMoved = false;
    for (std::size_t k = 0; k < order.size(); ++k) {
        tagTIMEPAIR& p = pairs->ElementAt(order[k]);
        if (p.start > e)
            break;
        if (p.start >= s && p.stop >= e) {
            p.start = s;
            startMoved = extended = true;
            continue;
        }
        if (p.start <= s && p.stop > s) {
            extended = true;
            if (k + 1 < order.size()) {
                const tagTIMEPAIR next = pairs->GetAt(order[k + 1]);
                if (next.start <= e && next.stop >= e) {
                    // The stop is written before RemoveAt, which may move the entry p refers to.
                    // The indices in order are stale after the removal, so the walk must end here.
                    p.stop = next.stop;
                    pairs->RemoveAt(order[k + 1]);
                    break;
                }
            }
            if (!startMoved)
                p.stop = e;
            break;
        }
    }
    if (!extended)
        pairs->Add(tagTIMEPAIR{s, e});
}

// Cuts a hole and leaves later pairs where they are: taking 12-15 out of 10-20 leaves 10-12 and
// 15-20.
void CPIPInfo::RemoveTimeRange(REFERENCE_TIME s, REFERENCE_TIME e, int list)
{
    CArray<tagTIMEPAIR>* pairs = List(list);
    if (!pairs)
        return;
    RemoveInside(*pairs, s, e);
    for (INT_PTR index : StartOrder(*pairs)) {
        tagTIMEPAIR& p = pairs->ElementAt(index);
        if (p.start > e)
            break;
        if (p.start <= s && p.stop >= e) {
            const REFERENCE_TIME oldStop = p.stop;
            p.stop = s;
            if (oldStop > e) {
                // Add may move the array's storage, so p must not be used after it.
                pairs->Add(tagTIMEPAIR{e, oldStop});
                return;
            }
        } else if (p.start >= s && p.start <= e) {
            p.start = e;
        } else if (p.stop >= s && p.stop <= e) {
            p.stop = s;
        }
    }
}

// Cuts the range out and closes the gap: deleting 12-15 turns 10-20 into 10-17 and moves 30-40 to
// 27-37.
void CPIPInfo::DeleteTimeRange(REFERENCE_TIME s, REFERENCE_TIME e, int list)
{
    CArray<tagTIMEPAIR>* pairs = List(list);
    if (!pairs)
        return;
    const REFERENCE_TIME g = e - s;
    // Has to come before the walk: for the range 12-15, a pair 13-14 left in the list would end up
    // as 12-11.
    RemoveInside(*pairs, s, e);
    for (INT_PTR index : StartOrder(*pairs)) {
        tagTIMEPAIR& p = pairs->ElementAt(index);
        if (p.stop < s)
            continue;
        if (p.start <= s && p.stop >= e) {
            p.stop -= g;
        } else if (p.start <= s) {
            p.stop = s;
        } else if (p.start < e) {
            // Only the part after e survives, moved back to s: deleting 5-12 turns 10-20 into
            // 5-13.
            p.start = s;
            p.stop -= g;
        } else {
            p.start -= g;
            p.stop -= g;
        }
    }
}

void CPIPInfo::ShiftTimePairs(REFERENCE_TIME delta, int list)
{
    CArray<tagTIMEPAIR>* pairs = List(list);
    if (!pairs)
        return;
    for (INT_PTR i = pairs->GetSize() - 1; i >= 0; --i) {
        pairs->ElementAt(i).start += delta;
        pairs->ElementAt(i).stop += delta;
    }
}

// ---- markers ----

CBookmark::CBookmark(IIndexMarkerOwner* owner, REFERENCE_TIME t) : m_pOwner(owner)
{
    SetTime(t);
}

void CBookmark::SetName(CString name)
{
    // CanEditName is virtual, so a derived class that answers FALSE keeps its name unchanged.
    if (CanEditName())
        m_strName = name;
}

int CBookmark::SetTime(REFERENCE_TIME t)
{
    // Owners map times onto clips; none exists in this system.
    (void)t;
    return 0;
}

CQuizQuestionGroup::CQuizQuestionGroup(IIndexMarkerOwner* owner, REFERENCE_TIME t) : m_pOwner(owner)
{
    SetTime(t);
}

void CQuizQuestionGroup::SetName(CString name)
{
    if (CanEditName())
        m_strName = name;
}

HRESULT CQuizQuestionGroup::SetTime(REFERENCE_TIME t)
{
    (void)t;
    return E_FAIL;
}

QuizMultCAnswer::QuizMultCAnswer() : m_str2(u"$$USE_DEFAULT$$") {}

// The four texts are read from string resources each time an object is built, and every
// CQuizQuestion and CQuizQuestionGroup holds one by value. The resources must therefore be
// loadable before any of these is made.
QuizFeedback::QuizFeedback()
    : m_strButton(ManagerText(IDS_QUIZ_SUBMIT)), m_strCorrect(ManagerText(IDS_QUIZ_CORRECT)),
      m_strIncorrect(ManagerText(IDS_QUIZ_INCORRECT)), m_strClosing(ManagerText(IDS_QUIZ_THANK_YOU))
{
}
