#include <configeditor/ReconcileDlg.h>
#include <configeditor/ReconcileItemsWnd.h>
#include <configeditor/ReconcileOverview_p.h>
#include <configeditor/ReconcileSurvey.h>

#include <configeditor/PageControls_p.h>

#include <platform/win/ui/Dialog.h>
#include <resources/manager/configeditor_ids.h>

#include <QFontMetrics>
#include <QLabel>

using tavex::configeditor::Control;
using tavex::configeditor::Enable;
using tavex::configeditor::Text;

namespace {

constexpr int kRecordingLine = 1775;
// Per category in the order marker definitions, marker scores, task
// definitions, task scores: status label, button, the three texts, help.
struct Row {
    int status;
    int button;
    UINT importing, destination, caption;
    UINT help;
    ReconcileKind kind;
};
constexpr Row kRows[4] = {
    {1605, 1561, 1300, 1301, 1302, 1087, ReconcileKind::Markers},
    {1606, 1570, 1303, 1304, 1305, 1088, ReconcileKind::Scores},
    {1603, 1579, 1306, 1307, 1308, 1085, ReconcileKind::Tasks},
    {1604, 1580, 1309, 1310, 1311, 1086, ReconcileKind::Scores},
};
constexpr int kSurveyStatus = 1607;
constexpr int kSurveyButton = 1578;

constexpr DWORD kPush = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
constexpr DWORD kLabel = WS_CHILD | WS_VISIBLE;

const DialogTemplate kOverviewTemplate{
    1029,
    u"Merge Recordings Into ",
    u"MS Shell Dlg",
    8,
    WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
    243,
    158,
    {
        {kRecordingLine, u"STATIC", u"Recording (x/x):", kLabel, 7, 7, 229, 8},
        {-1, u"STATIC", u"To merge the recording into the study, match the following items.", kLabel, 7, 19, 229, 8},
        {-1, u"BUTTON", u"Items to match", WS_CHILD | WS_VISIBLE | BS_GROUPBOX, 7, 31, 229, 98},
        {-1, u"STATIC", u"Task Definitions", kLabel, 14, 45, 90, 8},
        {1603, u"STATIC", u"Mismatched", kLabel, 110, 45, 60, 8},
        {1579, u"BUTTON", u"&Match", kPush, 176, 42, 50, 14},
        {-1, u"STATIC", u"Task Scores", kLabel, 14, 61, 90, 8},
        {1604, u"STATIC", u"Mismatched", kLabel, 110, 61, 60, 8},
        {1580, u"BUTTON", u"M&atch", kPush, 176, 58, 50, 14},
        {-1, u"STATIC", u"Marker Definitions", kLabel, 14, 77, 90, 8},
        {1605, u"STATIC", u"Mismatched", kLabel, 110, 77, 60, 8},
        {1561, u"BUTTON", u"Ma&tch", kPush, 176, 74, 50, 14},
        {-1, u"STATIC", u"Marker Scores", kLabel, 14, 93, 90, 8},
        {1606, u"STATIC", u"Mismatched", kLabel, 110, 93, 60, 8},
        {1570, u"BUTTON", u"Mat&ch", kPush, 176, 90, 50, 14},
        {-1, u"STATIC", u"Survey Questions", kLabel, 14, 109, 90, 8},
        {1607, u"STATIC", u"Mismatched", kLabel, 110, 109, 60, 8},
        {1578, u"BUTTON", u"Matc&h", kPush, 176, 106, 50, 14},
        {IDOK, u"BUTTON", u"OK", kPush | BS_DEFPUSHBUTTON, 76, 137, 50, 14},
        {IDCANCEL, u"BUTTON", u"Cancel", kPush, 131, 137, 50, 14},
        {57670, u"BUTTON", u"Help", kPush, 186, 137, 50, 14},
    },
};

class COverviewWnd : public CDialog
{
public:
    explicit COverviewWnd(CReconcileDlg& owner, QWidget* parent)
        : CDialog(1029, parent ? CWnd::FromHandle(parent) : nullptr), m_owner(owner)
    {
        static const bool registered = (RegisterDialogTemplate(&kOverviewTemplate), true);
        (void)registered;
    }

    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        SetWindowText(GetWindowText() + m_owner.GetStudyName());
        CString line;
        line.Format(Text(1820), m_owner.GetRecordingNumber(), m_owner.GetRecordingCount());
        line += m_owner.GetOwnResults().GetRecordingName();
        if (auto* label = Control<QLabel>(this, kRecordingLine)) {
            const QFontMetrics metrics(label->font());
            label->setText(metrics.elidedText(line.qt(), Qt::ElideMiddle, label->width()));
            label->setToolTip(line.qt());
        }
        QFont bold = GetWidget()->font();
        bold.setWeight(QFont::Bold);
        for (int id : {1603, 1604, 1605, 1606, 1607})
            if (QWidget* status = GetDlgItemWidget(id))
                status->setFont(bold);
        if (m_owner.GetOwnResults().IsMarkersOnly())
            m_owner.OnMatchMarkerDefs();
        else
            m_owner.UpdateStatus();
        return TRUE;
    }

    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        switch (wParam & 0xFFFF) {
        case 1561:
            m_owner.OnMatchMarkerDefs();
            return TRUE;
        case 1570:
            m_owner.OnMatchMarkerScores();
            return TRUE;
        case 1579:
            m_owner.OnMatchTaskDefs();
            return TRUE;
        case 1580:
            m_owner.OnMatchTaskScores();
            return TRUE;
        case 1578:
            m_owner.OnMatchSurvey();
            return TRUE;
        case IDOK:
            m_owner.OnOK();
            return TRUE;
        case 57670:
            return TRUE;
        default:
            return CDialog::OnCommand(wParam, lParam);
        }
    }

private:
    CReconcileDlg& m_owner;
};

void ShowMatched(CDialog* window, int statusId)
{
    if (auto* label = Control<QLabel>(window, statusId)) {
        label->setText(Text(991).qt());
        QFont normal = label->font();
        normal.setWeight(QFont::Normal);
        label->setFont(normal);
    }
}

} // namespace

INT_PTR RunOverviewWindow(CReconcileDlg& owner, CDialog*& window)
{
    COverviewWnd overview(owner, owner.GetParentWindow());
    window = &overview;
    const INT_PTR result = overview.DoModal();
    window = nullptr;
    return result == IDOK ? kReconcileIdOk : kReconcileIdCancel;
}

void CReconcileDlg::UpdateStatus()
{
    CDialog* window = m_window;
    if (!window)
        return;
    if (m_results.IsComplete()) {
        Enable(window, IDOK, true);
        for (const Row& row : kRows)
            ShowMatched(window, row.status);
        ShowMatched(window, kSurveyStatus);
        return;
    }
    const bool matched[4] = {m_results.IsMarkerDefsMatched(), m_results.IsMarkerScoreDefsMatched(),
                             m_results.IsTaskDefsMatched(), m_results.IsTaskScoreDefsMatched()};
    for (int c = 0; c < 4; ++c) {
        if (matched[c]) {
            ShowMatched(window, kRows[c].status);
            if (m_recordingLists[static_cast<size_t>(c)]->IsEmpty())
                Enable(window, kRows[c].button, false);
        } else {
            Enable(window, kRows[c].button, true);
        }
    }
    if (m_results.IsSurveyMatched())
        ShowMatched(window, kSurveyStatus);
    else
        Enable(window, kSurveyButton, true);
    Enable(window, IDOK, false);
}

void CReconcileDlg::MatchCategory(int category)
{
    const Row& row = kRows[category];
    ReconcileItemTexts texts;
    texts.importingLabel = Text(row.importing) + m_results.GetRecordingName();
    texts.destinationLabel = Text(row.destination) + m_results.GetStudyName();
    texts.caption = Text(row.caption);
    texts.helpId = row.help;
    const CStudyInfoItemList& recording = *m_recordingLists[static_cast<size_t>(category)];
    const CStudyInfoItemList& study = *m_studyLists[static_cast<size_t>(category)];
    const bool markersOnly = category == 0 && m_results.IsMarkersOnly();
    std::unique_ptr<CReconcileStudyItemDlg> model;
    if (row.kind == ReconcileKind::Markers)
        model = std::make_unique<CReconcileMarkerDefDlg>(recording, study, markersOnly);
    else if (row.kind == ReconcileKind::Tasks)
        model = std::make_unique<CReconcileTaskDefDlg>(recording, study);
    else
        model = std::make_unique<CReconcileScoreDlg>(recording, study);
    CReconcileObject* own[4] = {&m_results.GetMarkerDefs(), &m_results.GetMarkerScoreDefs(), &m_results.GetTaskDefs(),
                                &m_results.GetTaskScoreDefs()};
    if (own[category]->IsMatched())
        model->SetObject(*own[category]);
    CWnd* parent = m_window;
    if (markersOnly && m_parent)
        parent = CWnd::FromHandle(m_parent);
    CReconcileItemsWnd window(*model, row.kind, texts, markersOnly, parent);
    if (window.DoModal() != IDOK)
        return;
    *own[category] = model->GetObject();
    if (markersOnly)
        OnOK();
    UpdateStatus();
}

void CReconcileDlg::OnMatchMarkerDefs()
{
    MatchCategory(0);
}

void CReconcileDlg::OnMatchMarkerScores()
{
    MatchCategory(1);
}

void CReconcileDlg::OnMatchTaskDefs()
{
    MatchCategory(2);
}

void CReconcileDlg::OnMatchTaskScores()
{
    MatchCategory(3);
}

void CReconcileDlg::OnMatchSurvey()
{
    if (!m_recordingSurvey || !m_studySurvey)
        return;
    const bool matched = m_results.IsSurveyMatched() && !m_results.GetSurvey().empty();
    CReconcileSurvey survey(*m_recordingSurvey, m_recordingAnswers, *m_studySurvey,
                            matched ? &m_results.GetSurvey() : nullptr, m_window, m_results.GetRecordingName(),
                            m_results.GetStudyName());
    if (survey.DoModal() != IDOK)
        return;
    m_results.SetSurvey(survey.GetAnswers());
    // A survey without questions needs no answers: confirming it is enough.
    if (m_studySurvey->GetQuestionCount() == 0)
        m_results.SetSurveyDone();
    UpdateStatus();
}

void CReconcileDlg::OnOK()
{
    if (!m_results.IsComplete() && !m_results.IsMarkersOnly())
        return;
    CopyResultsToCaller();
    if (m_window)
        m_window->EndDialog(IDOK);
}
