// The matching of one category of a recording's items onto a study's:
// private copies of both lists, the items still unmatched, the matched ones
// and the reconciliation object they produce. The automatic matching needs
// no window; the match dialogs' windows build on these later.
// Tests: tests/test_reconcile_matching.cpp.
#pragma once

#include <configeditor/ReconcileModel.h>

class CReconcileStudyItemDlg
{
public:
    CReconcileStudyItemDlg(const CStudyInfoItemList& recordingList, const CStudyInfoItemList& studyList);
    virtual ~CReconcileStudyItemDlg() = default;

    // The variant's automatic matching of identical definitions.
    virtual void AutoMatch() = 0;
    // Maps the importing item onto the destination item (indexes into the
    // two unmatched lists); false for an index outside them.
    virtual bool Match(INT_PTR importing, INT_PTR destination);

    const CReconcileObject& GetObject() const { return m_object; }
    const CStudyInfoItemList& GetImportingList() const { return m_importing; }
    const CStudyInfoItemList& GetDestinationList() const { return m_destination; }
    const CStudyInfoItemList& GetMatchedList() const { return m_matched; }

protected:
    // Takes every matched item out of the importing list; the category is
    // matched once none is left.
    void RemoveMatchedItems();

    CReconcileObject m_object;
    CStudyInfoItemList m_importing;
    CStudyInfoItemList m_destination;
    CStudyInfoItemList m_matched;
};

// Marker types: the same type matches when it is the generic one or the
// definitions agree ignoring case.
class CReconcileMarkerDefDlg : public CReconcileStudyItemDlg
{
public:
    CReconcileMarkerDefDlg(const CStudyInfoItemList& recordingList, const CStudyInfoItemList& studyList,
                           bool markersOnly = false);
    void AutoMatch() override;
    // A free type takes the recording's definition ("Defines"); a taken
    // one keeps its own ("Becomes").
    bool Match(INT_PTR importing, INT_PTR destination) override;
    // The window cannot be left before every type is matched.
    bool IsMarkersOnly() const { return m_markersOnly; }

private:
    bool m_markersOnly;
};

// Score values: the same place on both scales and the same name.
class CReconcileScoreDlg : public CReconcileStudyItemDlg
{
public:
    using CReconcileStudyItemDlg::CReconcileStudyItemDlg;
    void AutoMatch() override;
};

// Tasks: one recording task per study task, compared by name and
// description; or added to the study as a new task under a unique name.
class CReconcileTaskDefDlg : public CReconcileStudyItemDlg
{
public:
    CReconcileTaskDefDlg(const CStudyInfoItemList& recordingList, const CStudyInfoItemList& studyList);
    void AutoMatch() override;
    bool Match(INT_PTR importing, INT_PTR destination) override;
    // Adds the importing task as new; false for an index outside the list.
    bool AddAsNew(INT_PTR importing);
    // No destination task has exactly that name.
    bool IsNameFree(const CString& name) const;

private:
    // Added ids start above every id of the study's list, so the apply step
    // never takes one for an existing study task.
    LONG m_nextNewId = 0;
};
