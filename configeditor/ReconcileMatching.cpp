#include <configeditor/ReconcileMatching.h>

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
    m_matched.oneBased = recordingList.oneBased;
}

bool CReconcileStudyItemDlg::Match(INT_PTR importing, INT_PTR destination)
{
    if (importing < 0 || importing >= m_importing.GetSize() || destination < 0 ||
        destination >= m_destination.GetSize())
        return false;
    const CStudyInfoItem& from = m_importing.GetAt(importing);
    CStudyInfoItem& to = m_destination.GetAt(destination);
    m_object.AddMapping(from.id, to.id);
    ++to.useCount;
    m_matched.Add(from);
    RemoveMatchedItems();
    return true;
}

void CReconcileStudyItemDlg::RemoveMatchedItems()
{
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
    if (to.defined || to.useCount > 0 || to.id == 0) {
        m_object.AddDefinition(to.id, to.text);
    } else {
        m_object.AddDefinition(to.id, from.text);
        m_object.addedMap.Add(from.id, to.id);
    }
    return CReconcileStudyItemDlg::Match(importing, destination);
}

// ---- scores ----

void CReconcileScoreDlg::AutoMatch()
{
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
    ++to.useCount;
    m_object.takenItems.Add(to);
    m_destination.RemoveAt(destination);
    m_matched.Add(from);
    RemoveMatchedItems();
    return true;
}

bool CReconcileTaskDefDlg::IsNameFree(const CString& name) const
{
    for (INT_PTR j = 0; j < m_destination.GetSize(); ++j) {
        if (m_destination.GetAt(j).name == name)
            return false;
    }
    return true;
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
    CString name = from.name;
    for (int n = 2; !IsNameFree(name); ++n)
        name.Format(u"%s(%d)", from.name.GetString(), n);
    m_object.addedNames.Add(id, name);
    m_matched.Add(from);
    RemoveMatchedItems();
    return true;
}
