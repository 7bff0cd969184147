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
    // Returns the matched item to the importing list; false for an index
    // outside the matched list or when the user keeps it.
    virtual bool Unmatch(INT_PTR matched);
    // Opens with a category matched before: every recording item matched.
    virtual void SetObject(const CReconcileObject& object);

    const CReconcileObject& GetObject() const { return m_object; }
    const CStudyInfoItemList& GetImportingList() const { return m_importing; }
    const CStudyInfoItemList& GetDestinationList() const { return m_destination; }
    const CStudyInfoItemList& GetMatchedList() const { return m_matched; }

protected:
    // Takes every matched item out of the importing list; the category is
    // matched once none is left.
    void RemoveMatchedItems();
    // The common part of Unmatch: back to the importing list, one use less
    // of the study item it was mapped to.
    void UnmatchSelected(INT_PTR matched);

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
    // Undoing a type that defines a free study type also undoes every other
    // type matched onto it, after the user agrees.
    bool Unmatch(INT_PTR matched) override;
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
    bool Unmatch(INT_PTR matched) override;
    void SetObject(const CReconcileObject& object) override;
    // Adds the importing task as new; false for an index outside the list.
    bool AddAsNew(INT_PTR importing);
    // No study task (still offered or taken by a match) and no task added
    // before has exactly that name.
    bool IsNameFree(const CString& name) const;
    LONG GetNextNewId() const { return m_nextNewId; }

private:
    // Added ids start above every id of the study's list and every id the
    // object already maps to, so the apply step never takes one for an
    // existing study task and a reopened category hands out no id twice.
    LONG m_nextNewId = 0;
};
