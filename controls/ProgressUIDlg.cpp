/*
 * Builds a fixed progress dialog in code and keeps its widgets in step with the values it is
 * given. The constructor lays out the widgets in dialog units, then applies the default values
 * through the same setters that callers use. The setters store the value in a member and update
 * the widget at once. Those for overall progress and remaining time go through UpdateOverall
 * instead, because what is visible there depends on several members together.
 */
#include <controls/ProgressUIDlg_p.h>
#include <controls/RelativeTime.h>

#include <platform/win/MessageBox.h>
#include <platform/win/ui/DialogUnits.h>

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

using tavex::win::MapDialogRect;

namespace {
tavex::win::DialogBaseUnits g_units;
}

// Creates a child label whose object name is the decimal control ID. Geometry is in dialog units,
// so g_units must be set first. Plain text format keeps markup characters in a caller's text from
// being interpreted.
QLabel* CProgressUIDlg::Label(UINT id, int x, int y, int w, int h, const QString& text, bool right)
{
    auto* label = new QLabel(text, this);
    label->setObjectName(QString::number(id));
    label->setGeometry(MapDialogRect(g_units, x, y, w, h));
    label->setAlignment((right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop);
    label->setTextFormat(Qt::PlainText);
    return label;
}

CProgressUIDlg::CProgressUIDlg() : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QString::number(IDD_PROGRESS));
    setFont(tavex::win::DialogFont(QStringLiteral("MS Shell Dlg"), 8));
    // The units come from the dialog's font, so this must follow setFont and precede the first
    // MapDialogRect call.
    g_units = tavex::win::GetDialogBaseUnits(font());
    setFixedSize(MapDialogRect(g_units, 0, 0, 291, 140).size());
    setWindowTitle(QStringLiteral("Progress"));

    m_titleLabel = Label(IDC_PROGRESS_TITLE, 20, 7, 251, 27, QString());
    m_titleLabel->setWordWrap(true);
    m_textLabel = Label(IDC_PROGRESS_TEXT, 20, 36, 251, 9, QString());
    m_subTextLabel = Label(IDC_PROGRESS_SUBTEXT, 20, 48, 251, 9, QString());
    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QString::number(IDC_PROGRESS_BAR));
    m_bar->setGeometry(MapDialogRect(g_units, 20, 59, 251, 14));
    m_bar->setTextVisible(false);
    m_bar->hide();
    m_overallLabel = Label(IDC_PROGRESS_OVERALL_LABEL, 20, 79, 73, 8, QStringLiteral("Overall progress:"));
    m_overallBar = new QProgressBar(this);
    m_overallBar->setObjectName(QString::number(IDC_PROGRESS_OVERALL_BAR));
    m_overallBar->setGeometry(MapDialogRect(g_units, 20, 88, 251, 14));
    m_overallBar->setTextVisible(false);
    m_overallBar->hide();
    m_remainingLabel = Label(IDC_PROGRESS_REMAINING_LABEL, 21, 105, 59, 8, QStringLiteral("Remaining time:"));
    m_remainingText = Label(IDC_PROGRESS_REMAINING, 85, 105, 35, 8, QStringLiteral("00:00:00"), true);
    m_elapsedLabel = Label(IDC_PROGRESS_ELAPSED_LABEL, 155, 105, 67, 8, QStringLiteral("Elapsed time:"));
    m_elapsedTextLabel = Label(IDC_PROGRESS_ELAPSED, 223, 105, 48, 8, QStringLiteral("00:00:00"));
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QString::number(IDCANCEL));
    m_cancel->setGeometry(MapDialogRect(g_units, 120, 117, 50, 16));
    m_cancel->setDefault(true);
    m_cancel->hide();
    // The button ends the dialog directly with done(), so it does not depend on the m_cancelShown
    // test in reject().
    connect(m_cancel, &QPushButton::clicked, this, [this] { done(IDCANCEL); });

    m_bar->setRange(0, 100);
    m_overallBar->setRange(0, 100);
    // The widget pointers have no initial value, so these calls may run only once all the widgets
    // exist. With the defaults, the task bar appears at 0, the elapsed time stays hidden, and the
    // overall group is hidden because its percent is -1.
    SetPercent(m_percent);
    ShowElapsedTime(m_elapsedShown);
    UpdateOverall();
}

void CProgressUIDlg::CentreOn(QWidget* window)
{
    if (!window)
        return;
    const QRect main = window->frameGeometry();
    // A window at left 100 and 800 wide, with a dialog 400 wide, gives 100 + (800 - 400) / 2 =
    // 300.
    move(main.left() + (main.width() - width()) / 2, main.top() + (main.height() - height()) / 2);
}

void CProgressUIDlg::SetCaption(const CString& caption)
{
    m_caption = caption;
    // An empty caption is stored but leaves the previous window title showing.
    if (!caption.IsEmpty())
        setWindowTitle(caption.qt());
}

void CProgressUIDlg::SetTitle(const CString& text)
{
    m_title = text;
    m_titleLabel->setText(text.qt());
}

void CProgressUIDlg::SetText(const CString& text)
{
    m_text = text;
    m_textLabel->setText(text.qt());
}

void CProgressUIDlg::SetSubText(const CString& text)
{
    m_subText = text;
    m_subTextLabel->setText(text.qt());
}

// A negative percent hides the bar; a value above 100 shows as full, though the member keeps the
// number as given.
void CProgressUIDlg::SetPercent(int percent)
{
    m_percent = percent;
    m_bar->setVisible(percent >= 0);
    if (percent >= 0)
        m_bar->setValue(qMin(percent, 100));
}

void CProgressUIDlg::SetOverallPercent(int percent)
{
    m_overallPercent = percent;
    UpdateOverall();
}

void CProgressUIDlg::SetRemainingTime(int milliseconds)
{
    m_remaining = milliseconds;
    UpdateOverall();
}

void CProgressUIDlg::SetElapsedText(const CString& text)
{
    // The write count lets the first call through even when its text equals the initially empty
    // member; otherwise the label would keep its 00:00:00 placeholder.
    if (text.CompareNoCase(m_elapsedText) == 0 && m_elapsedWrites > 0)
        return;
    m_elapsedText = text;
    m_elapsedTextLabel->setText(text.qt());
    ++m_elapsedWrites;
}

void CProgressUIDlg::ShowElapsedTime(bool show)
{
    m_elapsedShown = show;
    m_elapsedLabel->setVisible(show);
    m_elapsedTextLabel->setVisible(show);
}

void CProgressUIDlg::ShowOverallProgress(bool show)
{
    m_overallShown = show;
    UpdateOverall();
}

void CProgressUIDlg::ShowCancelButton(bool show)
{
    m_cancelShown = show;
    m_cancel->setVisible(show);
}

// Shows the overall group only when it is switched on and has a percent of at least 0. The bar's
// value is set even while hidden, so it is current when shown. The remaining time is formatted
// only for a visible group, which is why ShowOverallProgress also comes through here. A negative
// time counts as 0.
void CProgressUIDlg::UpdateOverall()
{
    const bool group = m_overallShown && m_overallPercent >= 0;
    m_overallLabel->setVisible(group);
    m_remainingLabel->setVisible(group);
    m_remainingText->setVisible(group);
    m_overallBar->setVisible(m_overallPercent >= 0 && m_overallShown);
    if (m_overallPercent >= 0)
        m_overallBar->setValue(qMin(m_overallPercent, 100));
    if (group) {
        CString text;
        QVXCtrl::FormatRelativeTime(text, static_cast<DWORD>(qMax(m_remaining, 0)), QVXCtrl::RT_MASK_HMS);
        m_remainingText->setText(text.qt());
    }
}

void CProgressUIDlg::reject()
{
    if (!m_cancelShown)
        return;
    done(IDCANCEL);
}
