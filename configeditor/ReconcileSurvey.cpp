#include <configeditor/ReconcileSurvey.h>

#include <configeditor/PageControls_p.h>

#include <QLabel>

using tavex::configeditor::Control;

namespace {

constexpr int kLeftGroup = 1590;
constexpr int kRightGroup = 1591;
constexpr int kLeftLabel = 1592;
constexpr int kRightLabel = 1611;
// The survey windows over the group boxes.
constexpr int kLeftSurvey = 21590;
constexpr int kRightSurvey = 21591;

const DialogTemplate kSurveyTemplate{
    1037,
    u"Match Survey Questions",
    u"MS Shell Dlg",
    8,
    WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
    520,
    327,
    {
        {-1, u"STATIC",
         u"Match survey answer filled out for this recording to survey questions in the study.\n\nSurvey answers for "
         u"this recording are displayed on the left for reference.  Enter answers in the study survey displayed on "
         u"the right.",
         WS_CHILD | WS_VISIBLE, 7, 7, 506, 34},
        {kLeftLabel, u"STATIC", u"&Importing Survey from Recording: ", WS_CHILD | WS_VISIBLE, 7, 46, 248, 8},
        {kLeftGroup, u"BUTTON", u"", WS_CHILD | WS_VISIBLE | BS_GROUPBOX, 7, 56, 248, 235},
        {kRightLabel, u"STATIC", u"&Destination Survey for Study: ", WS_CHILD | WS_VISIBLE, 265, 46, 248, 8},
        {kRightGroup, u"BUTTON", u"", WS_CHILD | WS_VISIBLE | BS_GROUPBOX, 265, 56, 248, 235},
        {IDOK, u"BUTTON", u"OK", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 353, 306, 50, 14},
        {IDCANCEL, u"BUTTON", u"Cancel", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 408, 306, 50, 14},
        {57670, u"BUTTON", u"Help", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 463, 306, 50, 14},
    },
};

CArray<CBaseConfigItemAnswer> ArrayOf(const std::vector<CBaseConfigItemAnswer>& answers)
{
    CArray<CBaseConfigItemAnswer> array;
    for (const CBaseConfigItemAnswer& answer : answers)
        array.Add(answer);
    return array;
}

// The answers taken when their number fits, else one empty answer per question.
void GiveAnswers(CSurveyConfig& survey, const std::vector<CBaseConfigItemAnswer>* answers)
{
    if (!answers || !survey.SetAnswers(ArrayOf(*answers)))
        survey.ResetAnswers();
}

} // namespace

CReconcileSurvey::CReconcileSurvey(const CSurveyConfig& recordingSurvey,
                                   const std::vector<CBaseConfigItemAnswer>* recordingAnswers,
                                   const CSurveyConfig& studySurvey,
                                   const std::vector<CBaseConfigItemAnswer>* startAnswers, CWnd* parent,
                                   const CString& recordingName, const CString& studyName)
    : CDialog(1037, parent), m_left(recordingSurvey), m_right(studySurvey), m_recordingName(recordingName),
      m_studyName(studyName)
{
    static const bool registered = (RegisterDialogTemplate(&kSurveyTemplate), true);
    (void)registered;
    GiveAnswers(m_left, recordingAnswers);
    GiveAnswers(m_right, startAnswers);
    m_leftWnd = std::make_unique<CDisplaySurveyWnd>(&m_left, true);
    m_rightWnd = std::make_unique<CDisplaySurveyWnd>(&m_right, false);
}

CReconcileSurvey::~CReconcileSurvey()
{
    // The survey windows go before the dialog's own window.
    m_leftWnd.reset();
    m_rightWnd.reset();
}

BOOL CReconcileSurvey::OnInitDialog()
{
    CDialog::OnInitDialog();
    QWidget* left = GetDlgItemWidget(kLeftGroup);
    QWidget* right = GetDlgItemWidget(kRightGroup);
    if (left && right && GetDlgItemWidget(IDOK) && GetDlgItemWidget(IDCANCEL)) {
        m_leftWnd->Create(GetWidget(), left->geometry(), kLeftSurvey);
        m_rightWnd->Create(GetWidget(), right->geometry(), kRightSurvey);
        if (auto* label = Control<QLabel>(this, kLeftLabel))
            label->setText(label->text() + m_recordingName.qt());
        if (auto* label = Control<QLabel>(this, kRightLabel))
            label->setText(label->text() + m_studyName.qt());
    }
    return TRUE;
}

void CReconcileSurvey::OnOK()
{
    if (m_rightWnd->ReadAnswers())
        EndDialog(IDOK);
}

std::vector<CBaseConfigItemAnswer> CReconcileSurvey::GetAnswers() const
{
    CArray<CBaseConfigItemAnswer> answers;
    m_right.GetAnswers(answers);
    std::vector<CBaseConfigItemAnswer> out;
    for (INT_PTR i = 0; i < answers.GetSize(); ++i)
        out.push_back(answers[i]);
    return out;
}
