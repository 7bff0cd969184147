#include <controls/HyperLink.h>

#include <platform/win/MessageBox.h>

#include <QDesktopServices>
#include <QMouseEvent>
#include <QUrl>

namespace QVXCtrl {

namespace {
CHyperLink::Opener g_opener;
}

CHyperLink::CHyperLink(QWidget* parent) : QLabel(parent)
{
    setCursor(Qt::PointingHandCursor);
    QFont f = font();
    f.setUnderline(true);
    setFont(f);
    QPalette p = palette();
    p.setColor(QPalette::WindowText, QColor(0, 0, 238));
    setPalette(p);
}

void CHyperLink::SetURL(const QString& url)
{
    m_url = url;
    if (text().isEmpty())
        setText(url);
    setToolTip(url);
}

void CHyperLink::SetOpener(Opener opener)
{
    g_opener = std::move(opener);
}

bool CHyperLink::GoToURL()
{
    const bool opened = g_opener ? g_opener(m_url) : QDesktopServices::openUrl(QUrl(m_url));
    if (!opened) {
        // The desktop gives no code; 2 stands for "not found" as the shell's did.
        const QString text = QString::asprintf("Can't open link (%d)", 2);
        MessageBoxW(window(), reinterpret_cast<LPCWSTR>(text.utf16()), nullptr, MB_OK | MB_ICONEXCLAMATION);
    }
    return opened;
}

void CHyperLink::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        GoToURL();
}

} // namespace QVXCtrl
