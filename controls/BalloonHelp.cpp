/*
 * Turns a caption, a text and an icon choice into markup shown by the rich tooltip base class.
 * Create must succeed before ShowBalloon does anything, and each Create sets the standard look
 * again, so a caller's own settings belong between the two.
 */
#include <controls/BalloonHelp.h>

#include <platform/win/ui/GdiObjects.h>
#include <platform/win/ui/Wnd.h>

#include <QApplication>
#include <QStyle>

namespace QVXCtrl {

namespace {

// Placeholders of the program's balloon icons, drawn by the style.
void RegisterBalloonIcons()
{
    // Shared by every balloon object, so the icons are registered once per process.
    static bool done = false;
    if (done)
        return;
    done = true;
    const std::pair<UINT, QStyle::StandardPixmap> icons[] = {
        {IDI_BALLOON_WARNING, QStyle::SP_MessageBoxWarning},
        {IDI_BALLOON_INFORMATION, QStyle::SP_MessageBoxInformation},
        {IDI_BALLOON_QUESTION, QStyle::SP_MessageBoxQuestion},
    };
    for (auto [id, pixmap] : icons) {
        // The picture is made when the registered function runs, not here. A style needs a
        // QApplication, so without one the image is null. The init-capture copies pixmap, which
        // would otherwise end with the loop step.
        RegisterModuleImage(ImageKind::Icon, id, [pixmap = pixmap] {
            if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
                return QImage();
            return QApplication::style()->standardIcon(pixmap).pixmap(32, 32).toImage();
        });
    }
}

} // namespace

CString BalloonMarkup(const CString& caption, const CString& text)
{
    CString markup(u"<b><al_l>");
    markup += caption;
    markup += u"</b><br><ct=0x000000><al_c><hr=95%><br><al_l>";
    markup += text;
    markup += u"</ct>";
    return markup;
}

CQVXBalloonHelp::CQVXBalloonHelp()
{
    RegisterBalloonIcons();
}

CQVXBalloonHelp::~CQVXBalloonHelp()
{
    if (m_question)
        DestroyIcon(m_question);
}

BOOL CQVXBalloonHelp::Create(CWnd* owner, const RECT& target, BOOL closeBox, BOOL outline)
{
    return Create(owner ? owner->GetWidget() : nullptr, target, closeBox, outline);
}

// The other overloads end up here. A second call while the window exists returns FALSE and changes
// nothing.
BOOL CQVXBalloonHelp::Create(QWidget* owner, const RECT& target, BOOL closeBox, BOOL outline)
{
    if (IsWindowCreated() || !CQVXToolTip::Create(owner, TRUE, target, closeBox, outline))
        return FALSE;
    ApplyLook();
    return TRUE;
}

BOOL CQVXBalloonHelp::Create(const RECT& target, BOOL closeBox, BOOL outline)
{
    // The cast picks the QWidget overload; a bare nullptr would fit CWnd* equally well.
    return Create(static_cast<QWidget*>(nullptr), target, closeBox, outline);
}

void CQVXBalloonHelp::ApplyLook()
{
    SetEffect(13, 1);
    SetColors(0xE0FFFF, 0xCCFFFF, 0xAAFFFF);
    SetSize(4, 2);
    SetSize(5, 2);
    SetDirection(1);
    SetColor(25, 0x000000);
}

void CQVXBalloonHelp::ShowBalloon(POINT anchor, const CString& caption, const CString& text, int iconKind,
                                  const QVXGDIPlus::BitmapResource* image, UINT iconId)
{
    if (!IsWindowCreated())
        return;
    const CString markup = BalloonMarkup(caption, text);
    if (iconKind == 1 || iconKind == 2) {
        ShowTipAt(anchor, markup, iconKind == 1 ? IDI_BALLOON_INFORMATION : IDI_BALLOON_WARNING);
        return;
    }
    if (iconKind == 3) {
        // The question icon is kept for later balloons and freed in the destructor. If loading
        // fails, the handle stays null, this call falls through to the choices below, and the next
        // question tries again.
        if (!m_question) {
            m_question = LoadIconResource(IDI_BALLOON_QUESTION, 32, 32);
            ++m_questionLoads;
        }
        if (m_question) {
            ShowTipAt(anchor, markup, m_question);
            return;
        }
    }
    // Reached for other icon kinds too; a nonzero resource id wins over an image.
    if (iconId)
        ShowTipAt(anchor, markup, iconId);
    else if (image)
        ShowTipAt(anchor, markup, image);
    else
        ShowTipAt(anchor, markup, static_cast<HICON>(nullptr));
}

// Without a window the message is not passed to the tooltip, and the answer is TRUE.
BOOL CQVXBalloonHelp::RelayEvent(MSG* msg)
{
    if (!IsWindowCreated())
        return TRUE;
    return CQVXToolTip::RelayEvent(msg);
}

} // namespace QVXCtrl
