// The message balloon over the rich tooltip: a rounded, shaded, pale yellow
// bubble with a stem and a shadow, a bold caption over a centred rule, the
// body text and an icon for information, warning or question. Its window
// lives from one Create to the next destruction, one balloon at a time.
// Tests: tests/test_balloon_help.cpp.
#pragma once

#include <controls/ToolTip.h>

namespace QVXCtrl {

constexpr UINT IDI_BALLOON_WARNING = 10808;
constexpr UINT IDI_BALLOON_INFORMATION = 10809;
constexpr UINT IDI_BALLOON_QUESTION = 10810;

class CQVXBalloonHelp : public CQVXToolTip
{
public:
    CQVXBalloonHelp();
    ~CQVXBalloonHelp() override;

    // FALSE while the window exists; else the tooltip's balloon and the look.
    BOOL Create(CWnd* owner, const RECT& target, BOOL closeBox, BOOL outline);
    BOOL Create(QWidget* owner, const RECT& target, BOOL closeBox, BOOL outline);
    BOOL Create(const RECT& target, BOOL closeBox, BOOL outline);
    // Icon kind 1 information, 2 warning, 3 question; else the icon
    // resource, else the image, else none.
    void ShowBalloon(POINT anchor, const CString& caption, const CString& text, int iconKind,
                     const QVXGDIPlus::BitmapResource* image = nullptr, UINT iconId = 0);
    BOOL RelayEvent(MSG* msg) override;

    // How often the question icon was loaded (once for the object's life).
    int GetQuestionIconLoads() const { return m_questionLoads; }

private:
    void ApplyLook();
    HICON m_question = nullptr;
    int m_questionLoads = 0;
};

// The markup of a balloon's caption and text.
CString BalloonMarkup(const CString& caption, const CString& text);

} // namespace QVXCtrl
