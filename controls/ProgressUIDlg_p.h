// The progress dialog (template 10089): three texts, the task bar, the
// overall group with the remaining time, the elapsed time and Cancel. Every
// value is kept in a member, so values set before the window exists apply
// when it is built.
#pragma once

#include <platform/win/CString.h>
#include <platform/win/WinTypes.h>

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

constexpr UINT IDD_PROGRESS = 10089;
constexpr UINT IDC_PROGRESS_TITLE = 10090;
constexpr UINT IDC_PROGRESS_TEXT = 10091;
constexpr UINT IDC_PROGRESS_SUBTEXT = 10092;
constexpr UINT IDC_PROGRESS_BAR = 10093;
constexpr UINT IDC_PROGRESS_ELAPSED = 10094;
constexpr UINT IDC_PROGRESS_ELAPSED_LABEL = 10095;
constexpr UINT IDC_PROGRESS_REMAINING_LABEL = 10096;
constexpr UINT IDC_PROGRESS_REMAINING = 10097;
constexpr UINT IDC_PROGRESS_OVERALL_BAR = 10098;
constexpr UINT IDC_PROGRESS_OVERALL_LABEL = 11137;

class CProgressUIDlg : public QDialog
{
public:
    CProgressUIDlg();

    void SetCaption(const CString& caption);
    void SetTitle(const CString& text);
    void SetText(const CString& text);
    void SetSubText(const CString& text);
    void SetPercent(int percent);
    void SetOverallPercent(int percent);
    void SetRemainingTime(int milliseconds);
    // The elapsed time's text; rewritten only when it differs, without regard to case.
    void SetElapsedText(const CString& text);
    void SetTimeFormat(UINT mask) { m_timeFormat = mask & 0x3F; }
    void ShowElapsedTime(bool show);
    void ShowOverallProgress(bool show);
    void ShowCancelButton(bool show);

    // Centres on the window (integer halves), or leaves the position.
    void CentreOn(QWidget* window);

    bool IsCancelShown() const { return m_cancelShown; }
    UINT GetTimeFormat() const { return m_timeFormat; }
    int GetElapsedWrites() const { return m_elapsedWrites; }

    // Escape and the window's close do nothing while Cancel is hidden.
    void reject() override;

private:
    void UpdateOverall();
    QLabel* Label(UINT id, int x, int y, int w, int h, const QString& text, bool right = false);

    CString m_caption, m_title, m_text, m_subText, m_elapsedText;
    int m_percent = 0;
    int m_overallPercent = -1;
    int m_remaining = 0;
    UINT m_timeFormat = 14;
    bool m_elapsedShown = false;
    bool m_overallShown = true;
    bool m_cancelShown = false;
    int m_elapsedWrites = 0;

    QLabel* m_titleLabel;
    QLabel* m_textLabel;
    QLabel* m_subTextLabel;
    QProgressBar* m_bar;
    QLabel* m_overallLabel;
    QProgressBar* m_overallBar;
    QLabel* m_remainingLabel;
    QLabel* m_remainingText;
    QLabel* m_elapsedLabel;
    QLabel* m_elapsedTextLabel;
    QPushButton* m_cancel;
};
