/*
 * Matches recording items onto study items and records the outcome in m_object. A match adds a
 * mapping from recording id to study id, copies the item to m_matched and then lets
 * RemoveMatchedItems clear it from m_importing; unmatching runs the other way. Marker and score
 * study items stay in the destination list and count their uses, so several recording items can
 * share one, while a matched study task moves to takenItems. Either AutoMatch or SetObject
 * normally comes first, before single matches and unmatches.
 */
#include <configeditor/ReconcileMatching.h>

#include <platform/win/MessageBox.h>
#include <resources/manager/configeditor_ids.h>

#include <algorithm>

namespace {

bool SameText(const CString& a, const CString& b)
{
    return a.CompareNoCase(b) == 0;
}

} // namespace

CReconcileStudyItemDlg::CReconcileStudyItemDlg(const CStudyInfoItemList& recordingList,
                                               const CStudyInfoItemList& studyList)
    : m_importing(recordingList), m_destination(studyList)
{
    // The matched list holds recording items, so it takes over their scale base.
    m_matched.oneBased = recordingList.oneBased;
}

bool CReconcileStudyItemDlg::Match(INT_PTR importing, INT_PTR destination)
{
    if (importing < 0 || importing >= m_importing.GetSize() || destination < 0 ||
        destination >= m_destination.GetSize())
        return false;
    // Both names are references into the lists. The item has to be copied to m_matched before
    // RemoveMatchedItems erases it, and neither reference to it may be used after that.
    const CStudyInfoItem& from = m_importing.GetAt(importing);
    CStudyInfoItem& to = m_destination.GetAt(destination);
    m_object.AddMapping(from.id, to.id);
    ++to.useCount;
    m_matched.Add(from);
    RemoveMatchedItems();
    return true;
}

bool CReconcileStudyItemDlg::Unmatch(INT_PTR matched)
{
    if (matched < 0 || matched >= m_matched.GetSize())
        return false;
    UnmatchSelected(matched);
    return true;
}

void CReconcileStudyItemDlg::UnmatchSelected(INT_PTR matched)
{
    // A copy, because the entry is erased from m_matched below while its id is still needed.
    const CStudyInfoItem item = m_matched.GetAt(matched);
    m_importing.Add(item);
    // Read before RemoveMapping, which would lose the link to the study item.
    const LONG target = m_object.GetMapping(item.id);
    const INT_PTR at = m_destination.Find(target);
    if (at >= 0) {
        CStudyInfoItem& to = m_destination.GetAt(at);
        // The definition belongs to the study id and is shared by the items mapped there, so it
        // goes only with the last use.
        if (--to.useCount <= 0)
            m_object.RemoveDefinition(target);
    }
    m_object.RemoveMapping(item.id);
    m_matched.RemoveAt(matched);
    m_object.SetMatched(m_importing.IsEmpty());
}

void CReconcileStudyItemDlg::SetObject(const CReconcileObject& object)
{
    m_matched.RemoveAll();
    m_object = object;
    // Rebuilds the use counts from the stored mappings; the fresh copy of the study list knows
    // nothing of them. Two recording types mapped onto type 9 raise its count by two.
    for (INT_PTR i = 0; i < m_importing.GetSize(); ++i) {
        const CStudyInfoItem& item = m_importing.GetAt(i);
        m_matched.Add(item);
        const INT_PTR at = m_destination.Find(m_object.GetMapping(item.id));
        if (at >= 0)
            ++m_destination.GetAt(at).useCount;
    }
    RemoveMatchedItems();
}

void CReconcileStudyItemDlg::RemoveMatchedItems()
{
    // Runs backwards so that removing an entry doesn't shift those still to be visited. Membership
    // in typeMap decides, so a mapping must be added before this is called.
    for (INT_PTR i = m_importing.GetSize() - 1; i >= 0; --i) {
        if (m_object.typeMap.Contains(m_importing.GetAt(i).id))
            m_importing.RemoveAt(i);
    }
    m_object.SetMatched(m_importing.IsEmpty());
}

// ---- markers ----

CReconcileMarkerDefDlg::CReconcileMarkerDefDlg(const CStudyInfoItemList& recordingList,
                                               const CStudyInfoItemList& studyList, bool markersOnly)
    : CReconcileStudyItemDlg(recordingList, studyList), m_markersOnly(markersOnly)
{
}

// Type 0 matches type 0 whatever the texts say; other types need the same id and the same text
// apart from case. Matched items stay in m_importing until the loops end, which keeps the index i
// valid.
void CReconcileMarkerDefDlg::AutoMatch()
{
    for (INT_PTR i = 0; i < m_importing.GetSize(); ++i) {
        const CStudyInfoItem& from = m_importing.GetAt(i);
        for (INT_PTR j = 0; j < m_destination.GetSize(); ++j) {
            CStudyInfoItem& to = m_destination.GetAt(j);
            if (to.id != from.id || (from.id != 0 && !SameText(from.text, to.text)))
                continue;
            m_object.AddDefinition(from.id, to.text);
            m_object.AddMapping(from.id, to.id);
            ++to.useCount;
            m_matched.Add(from);
            break;
        }
    }
    RemoveMatchedItems();
}

bool CReconcileMarkerDefDlg::Match(INT_PTR importing, INT_PTR destination)
{
    if (importing < 0 || importing >= m_importing.GetSize() || destination < 0 ||
        destination >= m_destination.GetSize())
        return false;
    const CStudyInfoItem& from = m_importing.GetAt(importing);
    const CStudyInfoItem& to = m_destination.GetAt(destination);
    // A type that is defined, already in use or type 0 keeps its own text. Otherwise the
    // recording's text defines it, and addedMap remembers which recording type did so, for Unmatch
    // to consult.
    if (to.defined || to.useCount > 0 || to.id == 0) {
        m_object.AddDefinition(to.id, to.text);
    } else {
        m_object.AddDefinition(to.id, from.text);
        m_object.addedMap.Add(from.id, to.id);
    }
    // The base call raises useCount, so it has to follow the test above; otherwise a free type
    // would look taken.
    return CReconcileStudyItemDlg::Match(importing, destination);
}

// Suppose 4 and then 7 are matched onto free type 9: 4 defines it and is in addedMap, 7 only uses
// it. Unmatching 7 lowers the count from 2 to 1 and leaves 4 alone. Unmatching 4 would leave 7
// without its definition, so the user is asked and both are undone.
bool CReconcileMarkerDefDlg::Unmatch(INT_PTR matched)
{
    if (matched < 0 || matched >= m_matched.GetSize())
        return false;
    const LONG type = m_matched.GetAt(matched).id;
    const LONG target = m_object.GetMapping(type);
    const INT_PTR k = m_destination.Find(target);
    if (!m_object.addedMap.Contains(type)) {
        UnmatchSelected(matched);
        return true;
    }
    const LONG uses = k >= 0 ? m_destination.GetAt(k).useCount : 0;
    if (uses <= 1) {
        m_object.addedMap.Remove(type);
        UnmatchSelected(matched);
        return true;
    }
    CString first, second, question;
    first.LoadString(IDS_RECONCILE_REMOVE_FIRST);
    second.LoadString(IDS_RECONCILE_REMOVE_SECOND);
    // The number shown leaves out the selected type itself: with 3 uses the question says 2.
    question.Format(u"%s %d %s", first.GetString(), static_cast<int>(uses - 1), second.GetString());
    // Nothing has been changed yet, so answering no leaves lists and object as they were.
    if (AfxMessageBox(question, MB_YESNO) != IDYES)
        return false;
    UnmatchSelected(matched);
    // Searches afresh for a type still mapped onto the target. Removing its mapping at the end of
    // the pass is what moves the loop forward and finally ends it.
    for (LONG source = m_object.FindSource(target); source >= 0; source = m_object.FindSource(target)) {
        for (INT_PTR i = 0; i < m_matched.GetSize(); ++i) {
            if (m_matched.GetAt(i).id != source)
                continue;
            m_importing.Add(m_matched.GetAt(i));
            m_matched.RemoveAt(i);
            break;
        }
        const LONG mapped = m_object.GetMapping(source);
        if (const INT_PTR at = m_destination.Find(mapped); at >= 0)
            --m_destination.GetAt(at).useCount;
        m_object.RemoveDefinition(mapped);
        m_object.RemoveMapping(source);
    }
    m_object.addedMap.Remove(type);
    m_object.SetMatched(m_importing.IsEmpty());
    return true;
}

// ---- scores ----

void CReconcileScoreDlg::AutoMatch()
{
    // Brings both scales to counting from one. Score 2 on a zero-based scale becomes 3 and so
    // matches score 3 on a one-based scale, provided the names agree.
    const LONG a = m_importing.oneBased ? 0 : 1;
    const LONG b = m_destination.oneBased ? 0 : 1;
    for (INT_PTR i = 0; i < m_importing.GetSize(); ++i) {
        const CStudyInfoItem& from = m_importing.GetAt(i);
        for (INT_PTR j = 0; j < m_destination.GetSize(); ++j) {
            CStudyInfoItem& to = m_destination.GetAt(j);
            if (to.id + b != from.id + a || !SameText(from.text, to.text))
                continue;
            m_object.AddMapping(from.id, to.id);
            ++to.useCount;
            m_matched.Add(from);
            break;
        }
    }
    RemoveMatchedItems();
}

// ---- tasks ----

CReconcileTaskDefDlg::CReconcileTaskDefDlg(const CStudyInfoItemList& recordingList, const CStudyInfoItemList& studyList)
    : CReconcileStudyItemDlg(recordingList, studyList)
{
    // Starting from -1 makes the first new id 0 for an empty study list; with ids 1 and 4 it is 5.
    LONG largest = -1;
    for (INT_PTR j = 0; j < studyList.GetSize(); ++j)
        largest = std::max(largest, studyList.GetAt(j).id);
    m_nextNewId = largest + 1;
}

void CReconcileTaskDefDlg::AutoMatch()
{
    for (INT_PTR i = 0; i < m_importing.GetSize(); ++i) {
        const CStudyInfoItem& from = m_importing.GetAt(i);
        for (INT_PTR j = 0; j < m_destination.GetSize(); ++j) {
            // A copy, since the entry is erased from m_destination while its data goes to
            // takenItems. Erasing it also means that two identical recording tasks need two study
            // tasks; the break follows at once, so the shifted indexes do no harm.
            CStudyInfoItem to = m_destination.GetAt(j);
            if (!SameText(from.text, to.text) || !SameText(from.name, to.name))
                continue;
            m_object.AddDefinition(to.id, to.text);
            m_object.AddMapping(from.id, to.id);
            ++to.useCount;
            m_object.takenItems.Add(to);
            m_destination.RemoveAt(j);
            m_matched.Add(from);
            break;
        }
    }
    RemoveMatchedItems();
}

bool CReconcileTaskDefDlg::Match(INT_PTR importing, INT_PTR destination)
{
    if (importing < 0 || importing >= m_importing.GetSize() || destination < 0 ||
        destination >= m_destination.GetSize())
        return false;
    const CStudyInfoItem from = m_importing.GetAt(importing);
    CStudyInfoItem to = m_destination.GetAt(destination);
    m_object.AddMapping(from.id, to.id);
    m_object.AddDefinition(to.id, to.text);
    // Raised before the copy is stored, so that the later unmatch can count it down again.
    ++to.useCount;
    m_object.takenItems.Add(to);
    m_destination.RemoveAt(destination);
    m_matched.Add(from);
    RemoveMatchedItems();
    return true;
}

bool CReconcileTaskDefDlg::Unmatch(INT_PTR matched)
{
    if (matched < 0 || matched >= m_matched.GetSize())
        return false;
    const CStudyInfoItem item = m_matched.GetAt(matched);
    if (!m_object.addedMap.Contains(item.id)) {
        const LONG taken = m_object.GetMapping(item.id);
        for (INT_PTR i = 0; i < m_object.takenItems.GetSize(); ++i) {
            if (m_object.takenItems.GetAt(i).id != taken)
                continue;
            // The study task must be back in the destination list before UnmatchSelected runs,
            // which looks it up there to lower its count and drop its definition.
            m_destination.Add(m_object.takenItems.GetAt(i));
            m_object.takenItems.RemoveAt(i);
            break;
        }
        UnmatchSelected(matched);
        return true;
    }
    // An added task has no study item to give back, so its entries are deleted here by hand. Its
    // id isn't reused: m_nextNewId doesn't go back.
    const LONG added = m_object.addedMap.Lookup(item.id);
    m_importing.Add(item);
    m_object.RemoveDefinition(added);
    m_object.RemoveMapping(item.id);
    m_object.addedMap.Remove(item.id);
    m_object.addedNames.Remove(added);
    m_matched.RemoveAt(matched);
    m_object.SetMatched(false);
    return true;
}

void CReconcileTaskDefDlg::SetObject(const CReconcileObject& object)
{
    m_matched.RemoveAll();
    m_object = object;
    for (INT_PTR i = 0; i < m_importing.GetSize(); ++i)
        m_matched.Add(m_importing.GetAt(i));
    // Withdraws the study tasks that earlier matches have taken, at most one for each stored item.
    // useCount is left out of the comparison because the stored copy was counted up when it was
    // taken.
    for (INT_PTR t = 0; t < m_object.takenItems.GetSize(); ++t) {
        const CStudyInfoItem& taken = m_object.takenItems.GetAt(t);
        for (INT_PTR j = 0; j < m_destination.GetSize(); ++j) {
            const CStudyInfoItem& offered = m_destination.GetAt(j);
            if (offered.id == taken.id && offered.name == taken.name && offered.color == taken.color &&
                offered.text == taken.text && offered.defined == taken.defined) {
                m_destination.RemoveAt(j);
                break;
            }
        }
    }
    // If the study's ids end at 4 but the object already maps onto 7, the next new id becomes 8.
    for (INT_PTR i = 0; i < m_object.typeMap.GetSize(); ++i)
        m_nextNewId = std::max(m_nextNewId, m_object.typeMap.GetValueAt(i) + 1);
    for (INT_PTR i = 0; i < m_object.addedMap.GetSize(); ++i)
        m_nextNewId = std::max(m_nextNewId, m_object.addedMap.GetValueAt(i) + 1);
    RemoveMatchedItems();
}

// The comparison is exact, so names that differ only in case count as different, unlike in
// AutoMatch.
bool CReconcileTaskDefDlg::IsNameFree(const CString& name) const
{
    for (const CStudyInfoItemList* list : {&m_destination, &m_object.takenItems})
        for (INT_PTR j = 0; j < list->GetSize(); ++j)
            if (list->GetAt(j).name == name)
                return false;
    return !m_object.addedNames.ContainsText(name);
}

bool CReconcileTaskDefDlg::AddAsNew(INT_PTR importing)
{
    if (importing < 0 || importing >= m_importing.GetSize())
        return false;
    const CStudyInfoItem from = m_importing.GetAt(importing);
    const LONG id = m_nextNewId++;
    m_object.AddMapping(from.id, id);
    m_object.addedMap.Add(from.id, id);
    m_object.AddDefinition(id, from.text);
    // Keeps the task's name if it is free, otherwise numbers it from 2: "Nap" becomes "Nap(2)", or
    // "Nap(3)" if that is taken too. The suffix is put on the original name each time, so suffixes
    // don't pile up.
    CString name = from.name;
    for (int n = 2; !IsNameFree(name); ++n)
        name.Format(u"%s(%d)", from.name.GetString(), n);
    m_object.addedNames.Add(id, name);
    m_matched.Add(from);
    RemoveMatchedItems();
    return true;
}
