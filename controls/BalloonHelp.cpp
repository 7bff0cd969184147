#include <controls/BalloonHelp.h>

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace QVXCtrl {
namespace {

class BalloonWidget : public QWidget
{
public:
    explicit BalloonWidget(QWidget* owner) : QWidget(owner, Qt::ToolTip | Qt::FramelessWindowHint)
    {
        setObjectName(QStringLiteral("BalloonHelp"));
        setStyleSheet(QStringLiteral("#BalloonHelp { background: #FFFFE1; border: 1px solid black; }"));
        setAttribute(Qt::WA_StyledBackground);
    }

protected:
    void mousePressEvent(QMouseEvent*) override { hide(); }
};

} // namespace

CQVXBalloonHelp::CQVXBalloonHelp() = default;

CQVXBalloonHelp::~CQVXBalloonHelp()
{
    delete m_widget.data();
}

void CQVXBalloonHelp::Attach(QWidget* window)
{
    Reset();
    m_owner = window;
}

void CQVXBalloonHelp::Reset()
{
    delete m_widget.data();
    m_widget = nullptr;
    m_caption = m_text = nullptr;
    m_timer = nullptr;
}

void CQVXBalloonHelp::Show(POINT point, LPCWSTR caption, LPCWSTR text, int icon)
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    if (!m_widget) {
        auto* w = new BalloonWidget(m_owner.data());
        auto* layout = new QVBoxLayout(w);
        m_caption = new QLabel(w);
        m_caption->setObjectName(QStringLiteral("caption"));
        QFont bold = m_caption->font();
        bold.setBold(true);
        m_caption->setFont(bold);
        m_text = new QLabel(w);
        m_text->setObjectName(QStringLiteral("text"));
        m_text->setWordWrap(true);
        layout->addWidget(m_caption);
        layout->addWidget(m_text);
        m_timer = new QTimer(w);
        m_timer->setSingleShot(true);
        QObject::connect(m_timer, &QTimer::timeout, w, &QWidget::hide);
        m_widget = w;
    }
    static const QStyle::StandardPixmap kIcons[] = {QStyle::SP_MessageBoxInformation, QStyle::SP_MessageBoxWarning,
                                                    QStyle::SP_MessageBoxCritical};
    QString title = caption ? QString::fromUtf16(caption) : QString();
    if (icon >= 1 && icon <= 3)
        m_caption->setProperty("icon", int(kIcons[icon - 1]));
    m_caption->setText(title);
    m_text->setText(text ? QString::fromUtf16(text) : QString());
    m_widget->adjustSize();
    m_widget->move(point.x, point.y);
    m_widget->show();
    if (m_autoHide > 0)
        m_timer->start(m_autoHide);
}

void CQVXBalloonHelp::Hide()
{
    if (m_widget)
        m_widget->hide();
}

bool CQVXBalloonHelp::IsVisible() const
{
    return m_widget && m_widget->isVisible();
}

} // namespace QVXCtrl
