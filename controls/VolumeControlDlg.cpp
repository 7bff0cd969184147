#include <controls/VolumeControlDlg.h>

#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>

QVXVolumeControlDlg::QVXVolumeControlDlg(QWidget* parent) : QDialog(parent, Qt::Popup)
{
    setObjectName(QStringLiteral("10201"));
    auto* frame = new QGroupBox(this);
    frame->setObjectName(QStringLiteral("10243"));
    auto* label = new QLabel(QStringLiteral("&Volume"), frame);
    label->setObjectName(QStringLiteral("10244"));
    label->setFocusPolicy(Qt::StrongFocus);
    m_pTrack = new QSlider(Qt::Vertical, frame);
    m_pTrack->setObjectName(QStringLiteral("10241"));
    m_pMute = new QCheckBox(QStringLiteral("&Mute"), frame);
    m_pMute->setObjectName(QStringLiteral("10242"));
    label->setBuddy(m_pTrack);
    auto* inner = new QVBoxLayout(frame);
    inner->addWidget(label, 0, Qt::AlignHCenter);
    inner->addWidget(m_pTrack, 1, Qt::AlignHCenter);
    inner->addWidget(m_pMute, 0, Qt::AlignHCenter);
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(frame);
    resize(80, 160);

    using M = QVXAudioMixerBase;
    if (m_volume.Open(this, 0) && m_volume.BindLine(M::WaveOut, M::Volume, M::Speakers, -1))
        m_volume.GetRange(m_nMinimum, m_nMaximum, M::WaveOut, M::Volume);
    m_mute.Open(this, 0);
    m_mute.BindLine(M::WaveOut, M::Mute, M::Speakers, -1);
    m_pTrack->setRange(int(m_nMinimum), int(m_nMaximum));
    connect(m_pTrack, &QSlider::valueChanged, this,
            [this](int value) { m_volume.SetControlValue(DWORD(value), M::WaveOut, M::Volume); });
    connect(m_pMute, &QCheckBox::toggled, this,
            [this](bool on) { m_mute.SetControlValue(on ? 1 : 0, M::WaveOut, M::Mute); });
    m_pFollow = new QTimer(this);
    m_pFollow->setInterval(200);
    connect(m_pFollow, &QTimer::timeout, this, [this] { Follow(); });
    Follow();
}

QVXVolumeControlDlg::~QVXVolumeControlDlg()
{
    // What the user set here stays; the owner's connection restores.
    m_volume.Close(false);
    m_mute.Close(false);
}

void QVXVolumeControlDlg::Follow()
{
    using M = QVXAudioMixerBase;
    DWORD value = 0;
    if (m_volume.GetControlValue(value, M::WaveOut, M::Volume) && m_pTrack->value() != int(value)) {
        const QSignalBlocker block(m_pTrack);
        m_pTrack->setValue(int(value));
    }
    if (m_mute.GetControlValue(value, M::WaveOut, M::Mute) && m_pMute->isChecked() != bool(value)) {
        const QSignalBlocker block(m_pMute);
        m_pMute->setChecked(value != 0);
    }
}

void QVXVolumeControlDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    Follow();
    m_pFollow->start();
    if (QWidget* label = findChild<QWidget*>(QStringLiteral("10244")))
        label->setFocus();
}

void QVXVolumeControlDlg::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && !isActiveWindow() && isVisible()) {
        m_pFollow->stop();
        hide();
    }
}
