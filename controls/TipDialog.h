// The tip dialog of one-time tips and important notices: a side banner, a
// large serif heading with an optional icon, a separator, the tip's body and
// the show-again box. RegisterTipDialog hands it to the one-time tips.
// Tests: tests/test_tip_dialog.cpp.
#pragma once

#include <platform/win/ui/Dialog.h>

#include <QImage>

namespace QVXCtrl {
class CHtmlText;
}

constexpr UINT IDD_TIP = 10411;
constexpr int IDC_TIP_SHOW_AGAIN = 10611;
constexpr int IDC_TIP_TEXT = 10612;
constexpr int IDC_TIP_NEXT = 10613;
constexpr int IDC_TIP_BACK = 10614;

// The tip text window (window class "TipTextWnd").
class CTipText : public QWidget
{
public:
    explicit CTipText(QWidget* parent);

    BOOL SetSideBitmaps(UINT maskId, UINT imageId, UINT paletteId, COLORREF sideColour, BOOL centre);
    BOOL SetIcon(UINT iconId);
    void SetHeadingFont(const LOGFONT& font);
    void SetHeading(const CString& text);
    // The body, and the window's own text as its plain form.
    void SetTipText(const CString& text);

    bool HasIcon() const { return !m_icon.isNull(); }
    QRect IconRect() const { return m_iconRect; }
    QVXCtrl::CHtmlText* Body() const { return m_body; }
    // One line of the body up (delta above 0) or down, posted.
    void ScrollBody(int wheelDelta);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void Layout();
    QImage m_side, m_mask;
    COLORREF m_sideColour = static_cast<COLORREF>(-1);
    bool m_centre = false;
    CString m_heading;
    QFont m_headingFont;
    bool m_headingFontSet = false;
    QImage m_icon;
    QRect m_iconRect;
    QVXCtrl::CHtmlText* m_body;
};

// The plain form of a tip's markup: tags become blanks, help sections go.
CString TipPlainText(const CString& markup);

class CTipDlg : public CDialog
{
public:
    // A caption string id of 0 keeps the dialog's own titles.
    CTipDlg(CWnd* owner, UINT captionId);

    void SetTip(UINT headingId, const CString& body);
    void SetTip(const CString& heading, const CString& body);
    void SetSideBitmaps(UINT maskId, UINT imageId, UINT paletteId, COLORREF sideColour, BOOL centre);
    void SetIcon(UINT iconId);
    void HideShowAgain(BOOL hide);
    void SetShowAgain(BOOL show);
    // A tips list from the module's "TEXT_FILE" resource (UTF-16, one tip a
    // line); FALSE when there is none, and the dialog stays a single tip.
    BOOL LoadTipFile(UINT resourceId, int startIndex);
    // The tip at the index of the list; FALSE when paging wrapped round.
    BOOL ShowTip(int index);
    int GetCurrentTip() const { return m_currentTip; }

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    CTipText* GetTipText() const;

    BOOL m_showAgain = FALSE;

private:
    CString m_caption;
    CString m_heading, m_body;
    bool m_pendingTip = false;
    UINT m_maskId = 0, m_imageId = 0, m_paletteId = 0;
    COLORREF m_sideColour = static_cast<COLORREF>(-1);
    BOOL m_centre = FALSE;
    bool m_sidePending = false;
    UINT m_iconId = 0;
    bool m_hideShowAgain = false;
    // The tips list.
    void ApplyTipsList();
    QString m_tips;
    bool m_hasTips = false;
    int m_currentTip = 0;
    qsizetype m_tipOffset = 0;
    int m_tipCount = 0;
    int m_startTip = 0;
};

// Registers the dialog with the one-time tips (utility/Tips.h).
void RegisterTipDialog();
