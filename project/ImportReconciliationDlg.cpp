/*
 * Lets the user pick the study for imported recordings and shows what each choice means.
 * OnInitDialog fills the studies list and selects its first row; each change of row runs
 * FillDetails, which loads the study's configuration into the view and sorts recordings into
 * matching and different ones. The Details button only switches the layout through
 * ApplyDetailsState. OnOK stores the chosen row in m_selection, which stays -1 on any other way
 * out. A script set with SetScript replaces the whole run.
 */
#include <project/ImportReconciliationDlg.h>

#include <project/DialogItems_p.h>
#include <project/QVXSorvaSession.h>
#include <project/TavexStudy.h>

#include <platform/win/MessageBox.h>
#include <platform/win/ui/Windowing.h>
#include <resources/manager/lifecycle_ids.h>

#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>

#include <algorithm>

#include <utility>

namespace {

constexpr int kHelpId = 57670;
// Fixed widths of the columns after the first. The first column takes what is left, so the
// recordings list reserves 60 + 87 = 147.
constexpr int kLocationWidth = 60;
constexpr int kMatchesWidth = 87;

// Two controls lack WS_VISIBLE and serve only for their geometry: IDC_RECONCILE_WIDTH gives the
// width of the studies list without details, IDC_RECONCILE_VIEW_PLACE the place of the
// configuration view. The width control spans both lists, 14 + 372 = 203 + 183 = 386, so these
// numbers must change together.
const DialogTemplate kReconciliationTemplate{
    IDD_IMPORT_RECONCILIATION,
    u"Select Study",
    u"MS Shell Dlg",
    8,
    WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
    400,
    262,
    {
        {-1, u"BUTTON", u"Study configuration selection", WS_CHILD | WS_VISIBLE | BS_GROUPBOX, 7, 7, 386, 168},
        {-1, u"STATIC",
         u"&Select a study for the recordings you are importing.  Click the Details button to view which recordings "
         u"match the selected study.",
         WS_CHILD | WS_VISIBLE | SS_LEFT, 14, 18, 372, 18},
        {IDC_RECONCILE_WIDTH, u"STATIC", u"", WS_CHILD | SS_LEFT, 14, 40, 372, 8},
        {IDC_RECONCILE_STUDIES, u"SysListView32", u"",
         WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS, 14, 40, 183,
         110},
        {IDC_RECONCILE_RECORDINGS, u"SysListView32", u"",
         WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER | LVS_REPORT | LVS_SINGLESEL, 203, 40, 183, 110},
        {IDC_RECONCILE_DETAILS, u"BUTTON", u"&Details", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 14, 155,
         80, 14},
        {-1, u"BUTTON", u"Selected study configuration", WS_CHILD | WS_VISIBLE | BS_GROUPBOX, 7, 180, 386, 58},
        {IDC_RECONCILE_VIEW_PLACE, u"BUTTON", u"", WS_CHILD | BS_GROUPBOX, 14, 190, 372, 44},
        {IDOK, u"BUTTON", u"OK", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 235, 242, 50, 14},
        {IDCANCEL, u"BUTTON", u"Cancel", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 289, 242, 50, 14},
        {kHelpId, u"BUTTON", u"&Help", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 343, 242, 50, 14},
    },
};

CString Text(UINT id)
{
    CString text;
    text.LoadString(id);
    return text;
}

QRect WidgetRect(QWidget* widget)
{
    return widget ? widget->geometry() : QRect();
}

} // namespace

CImportReconciliationDlg::CImportReconciliationDlg(const std::vector<CTavexStudy*>* candidates,
                                                   const std::vector<std::shared_ptr<QVXSorvaSession>>* imported,
                                                   const std::vector<CTavexStudy*>* studiesBefore, QWidget* parent)
    : CDialog(IDD_IMPORT_RECONCILIATION, parent ? CWnd::FromHandle(parent) : nullptr), m_candidates(candidates),
      m_imported(imported), m_before(studiesBefore)
{
    // The comma expression makes registration part of a static's initialisation, so it runs once,
    // at the first construction, and before any dialog is built from the template.
    static const bool registered = (RegisterDialogTemplate(&kReconciliationTemplate), true);
    (void)registered;
}

QWidget* CImportReconciliationDlg::CreateTemplateControl(const DialogItemTemplate& item, QWidget* parent)
{
    // The Details check box is drawn as a push button.
    if (item.id == IDC_RECONCILE_DETAILS) {
        auto* button = new QPushButton(QString::fromUtf16(item.text), parent);
        // Qt flips the checked state before it emits clicked, so the command sent below finds the
        // new state. With autoDefault off, the button does not take the Enter key from OK.
        button->setCheckable(true);
        button->setAutoDefault(false);
        QObject::connect(button, &QAbstractButton::clicked, button, [this, button] {
            SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(IDC_RECONCILE_DETAILS), BN_CLICKED),
                        reinterpret_cast<LPARAM>(button));
        });
        return button;
    }
    return CDialog::CreateTemplateControl(item, parent);
}

void CImportReconciliationDlg::DoDataExchange(CDataExchange* dx)
{
    // A control that was not created is not attached; the methods that use the lists therefore
    // test GetTable or GetWidget for null.
    if (GetDlgItemWidget(IDC_RECONCILE_STUDIES))
        DDX_Control(dx, IDC_RECONCILE_STUDIES, m_studies);
    if (GetDlgItemWidget(IDC_RECONCILE_RECORDINGS))
        DDX_Control(dx, IDC_RECONCILE_RECORDINGS, m_recordings);
}

// Returns the row, or -1 without a table or a selection. FillDetails uses the row as an index into
// m_candidates, so the list must not be sorted or reordered.
int CImportReconciliationDlg::SelectedStudy() const
{
    QTableWidget* table = m_studies.GetTable();
    if (!table)
        return -1;
    const QList<QTableWidgetSelectionRange> ranges = table->selectedRanges();
    return ranges.isEmpty() ? -1 : ranges.first().topRow();
}

// Gives column 0 the width the others leave: a viewport of 300 with others at 60 yields 240. The
// floor of zero covers a list narrower than its fixed columns. Must run again whenever the list's
// size changes.
void CImportReconciliationDlg::FitFirstColumn(CListCtrl& list, int others)
{
    if (QTableWidget* table = list.GetTable())
        list.SetColumnWidth(0, std::max(0, table->viewport()->width() - others));
}

BOOL CImportReconciliationDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    QTableWidget* studies = m_studies.GetTable();
    QTableWidget* recordings = m_recordings.GetTable();
    if (!studies || !recordings)
        return TRUE;
    // The template gives both lists the same width, so the studies' viewport also measures the
    // recordings' columns.
    const int clientWidth = studies->viewport()->width();
    m_studies.InsertColumn(0, Text(IDS_RECONCILE_AVAILABLE_STUDIES), 0, clientWidth - kLocationWidth);
    m_studies.InsertColumn(1, Text(IDS_RECONCILE_LOCATION), 0, kLocationWidth);
    m_recordings.InsertColumn(0, Text(IDS_RECONCILE_IMPORTED_RECORDINGS), 0, clientWidth - 147);
    m_recordings.InsertColumn(1, Text(IDS_RECONCILE_LOCATION), 0, kLocationWidth);
    m_recordings.InsertColumn(2, Text(IDS_RECONCILE_MATCHES_STUDY), 0, kMatchesWidth);
    // No column can be resized (the lists of resizable columns are empty).
    m_studiesHeader.SubclassWindow(studies->horizontalHeader());
    m_recordingsHeader.SubclassWindow(recordings->horizontalHeader());

    QWidget* place = GetDlgItemWidget(IDC_RECONCILE_VIEW_PLACE);
    m_view.SetDisplayMode(3);
    const QRect area = WidgetRect(place);
    // QRect's right and bottom are the last pixels inside, while a RECT ends one past them: left
    // 14 and width 372 give right 385, hence 386. Without the placeholder the default QRect ends
    // at -1 and the RECT comes out empty.
    m_viewCreated = m_view.Create(WS_CHILD | WS_TABSTOP | WS_VISIBLE,
                                  RECT{area.left(), area.top(), area.right() + 1, area.bottom() + 1}, GetWidget(),
                                  IDC_RECONCILE_VIEW) != FALSE;

    if (m_candidates) {
        int row = 0;
        for (CTavexStudy* study : *m_candidates) {
            if (!study)
                continue;
            // Studies are compared by GUID, so a different object for the same study still counts
            // as in the project. Without a list of earlier studies each candidate is shown as
            // being imported.
            bool before = false;
            if (m_before) {
                before = std::any_of(m_before->begin(), m_before->end(), [study](CTavexStudy* other) {
                    return other && IsEqualGUID(other->GetStudyGUID(), study->GetStudyGUID());
                });
            }
            m_studies.InsertItem(row, study->GetStudyConfig().GetStudyName());
            m_studies.SetItemText(row, 1, Text(before ? IDS_RECONCILE_IN_PROJECT : IDS_RECONCILE_IMPORTING));
            ++row;
        }
    }
    FitFirstColumn(m_studies, kLocationWidth);

    // Connected after the rows are inserted, with the table as context, so the connection ends
    // with the table. The comparison with m_lastSelected avoids reloading the configuration for a
    // row that is already shown.
    QObject::connect(studies, &QTableWidget::itemSelectionChanged, studies, [this] {
        const int selected = SelectedStudy();
        if (selected < 0) {
            // Clicking empty space keeps the last study selected.
            KeepSelection();
            return;
        }
        if (selected != m_lastSelected) {
            m_lastSelected = selected;
            FillDetails();
        }
    });
    // This list is for reading only, so a selection is dropped at once. Clearing raises the signal
    // again, but the ranges are empty by then and the recursion stops.
    QObject::connect(recordings, &QTableWidget::itemSelectionChanged, recordings, [recordings] {
        if (!recordings->selectedRanges().isEmpty())
            recordings->clearSelection();
    });

    if (!m_viewCreated)
        return TRUE;
    if (m_studies.GetItemCount() > 0) {
        // Set before selectRow, so the handler above sees no change and the details are filled
        // once, by the call below.
        m_lastSelected = 0;
        studies->selectRow(0);
        FillDetails();
    } else {
        // With no rows this clears the recordings and disables OK.
        FillDetails();
    }
    ApplyDetailsState();
    return TRUE;
}

void CImportReconciliationDlg::KeepSelection()
{
    QTableWidget* studies = m_studies.GetTable();
    if (studies && m_lastSelected >= 0 && m_lastSelected < m_studies.GetItemCount()) {
        // Without the blocker, selecting the row again would run the selection handler from within
        // itself.
        const QSignalBlocker block(studies);
        studies->selectRow(m_lastSelected);
    }
}

// Rebuilds everything that depends on the selected study: the OK button, the configuration view
// and the recordings list. Without a valid selection it leaves the list empty and OK disabled.
void CImportReconciliationDlg::FillDetails()
{
    m_recordings.DeleteAllItems();
    const int selected = SelectedStudy();
    if (selected < 0 || !m_candidates || selected >= static_cast<int>(m_candidates->size())) {
        tavex::project::EnableItem(*this, IDOK, false);
        return;
    }
    tavex::project::EnableItem(*this, IDOK, true);
    CTavexStudy* study = (*m_candidates)[static_cast<size_t>(selected)];
    if (!study || !m_viewCreated)
        return;
    QVXXmlString document;
    // The configuration travels as XML text, so the view reads its own copy and does not work on
    // the study's object.
    study->WriteConfigXml(document);
    m_view.GetConfig().ReadSection(document, TRUE);
    m_view.Refresh();

    const auto inStudy = study->GetSessions();
    // If the study holds A and B and the import brought A and C, then A is importing and matches,
    // C is importing and different, and B is in the project and matches. They are listed in that
    // order.
    std::vector<std::shared_ptr<QVXSorvaSession>> importedHere, importedElsewhere, others;
    // Compares shared pointers, so a recording counts as imported only if it is the same object,
    // not one with an equal name.
    const auto isImported = [this](const std::shared_ptr<QVXSorvaSession>& recording) {
        return m_imported && std::find(m_imported->begin(), m_imported->end(), recording) != m_imported->end();
    };
    for (const auto& recording : inStudy) {
        if (recording)
            (isImported(recording) ? importedHere : others).push_back(recording);
    }
    if (m_imported) {
        for (const auto& recording : *m_imported) {
            if (recording && std::find(inStudy.begin(), inStudy.end(), recording) == inStudy.end())
                importedElsewhere.push_back(recording);
        }
    }
    int row = 0;
    // The row counter is captured by reference, so the three loops below append to one continuous
    // list.
    const auto add = [this, &row](const std::shared_ptr<QVXSorvaSession>& recording, UINT location, UINT match) {
        m_recordings.InsertItem(row, recording->GetName());
        m_recordings.SetItemText(row, 1, Text(location));
        m_recordings.SetItemText(row, 2, Text(match));
        ++row;
    };
    for (const auto& recording : importedHere)
        add(recording, IDS_RECONCILE_IMPORTING, IDS_RECONCILE_MATCHES);
    for (const auto& recording : importedElsewhere)
        add(recording, IDS_RECONCILE_IMPORTING, IDS_RECONCILE_DIFFERENT);
    for (const auto& recording : others)
        add(recording, IDS_RECONCILE_IN_PROJECT, IDS_RECONCILE_MATCHES);
    FitFirstColumn(m_recordings, kLocationWidth + kMatchesWidth);
}

void CImportReconciliationDlg::ApplyDetailsState()
{
    auto* details = qobject_cast<QAbstractButton*>(GetDlgItemWidget(IDC_RECONCILE_DETAILS));
    QWidget* studies = m_studies.GetWidget();
    QWidget* recordings = m_recordings.GetWidget();
    QWidget* width = GetDlgItemWidget(IDC_RECONCILE_WIDTH);
    if (!details || !studies || !recordings || !width)
        return;
    // A hidden widget keeps its geometry, so the recordings list gives the right size in both
    // states.
    const QRect shown = recordings->geometry();
    QRect geometry = studies->geometry();
    if (details->isChecked()) {
        // Side by side, both lists have the same size; hidden, the studies list widens over the
        // recordings' place and keeps the height.
        geometry.setSize(shown.size());
        recordings->show();
        details->setText((Text(IDS_RECONCILE_HIDE_DETAILS) + u" <<").qt());
    } else {
        geometry.setSize(QSize(width->width(), shown.height()));
        recordings->hide();
        details->setText((Text(IDS_RECONCILE_SHOW_DETAILS) + u" >>").qt());
    }
    studies->setGeometry(geometry);
    FitFirstColumn(m_studies, kLocationWidth);
}

BOOL CImportReconciliationDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // ApplyDetailsState reads the button's state instead of toggling it, so a repeated command
    // does no harm.
    if (LOWORD(wParam) == IDC_RECONCILE_DETAILS) {
        ApplyDetailsState();
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

void CImportReconciliationDlg::OnOK()
{
    const int selected = SelectedStudy();
    if (selected < 0) {
        AfxMessageBox(IDS_RECONCILE_SELECT_STUDY, MB_OK);
        return;
    }
    // Must be stored before CDialog::OnOK ends the dialog, since the caller reads it after DoModal
    // returns.
    m_selection = selected;
    CDialog::OnOK();
}

CImportReconciliationDlg::Script CImportReconciliationDlg::SetScript(Script script)
{
    // Returns the previous script, so a test can put it back afterwards.
    return std::exchange(tavex::project::DialogScriptOf<CImportReconciliationDlg>(), std::move(script));
}

INT_PTR CImportReconciliationDlg::DoModal()
{
    const Script& script = tavex::project::DialogScriptOf<CImportReconciliationDlg>();
    // A script runs without the template or OnInitDialog, so the controls do not exist then; it
    // sets m_selection itself and returns the result code.
    return script ? script(*this) : CDialog::DoModal();
}
