// The custom preset's settings: a typed frame rate is stored as (n, 1, 1);
// a zero interleave rate is refused only while audio is encoded.
#include <presenter/ProductionAviDlg.h>
#include <presenter/tests/production/ProductionFixture.h>

#include <shell/settings/ManagerSettings.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>

using namespace tavex::presenter_test;

namespace {

using CustomAviSettings = ProductionTest;

// One open dialog is applied twice through ApplyControls, first with audio encoded and then
// without, while the typed values stay as they are.
TEST_F(CustomAviSettings, ATypedRateIsStoredAndAZeroInterleaveRateOnlyMattersWithAudio)
{
    CManagerSettings settings;
    settings.m_MovieConfig.m_bInterleave = TRUE;
    CProductionWizardAVIDlg dialog(nullptr, &settings, 16);
    // Both start false, so withoutAudio can become true only if the hook got as far as the second
    // call.
    bool withAudio = false, withoutAudio = false;
    CDialog::SetModalHook([&](CDialog* d) {
        auto* rate = qobject_cast<QComboBox*>(d->GetDlgItemWidget(1174));
        ASSERT_TRUE(rate);
        rate->setCurrentText(QStringLiteral("12"));
        qobject_cast<QLineEdit*>(d->GetDlgItemWidget(1178))->setText(QStringLiteral("0"));
        qobject_cast<QCheckBox*>(d->GetDlgItemWidget(1175))->setChecked(true);
        qobject_cast<QCheckBox*>(d->GetDlgItemWidget(1177))->setChecked(true);
        withAudio = dialog.ApplyControls(true);
        // Only the audio box changes between the two calls. The zero is still in its field, so a
        // different result can come from the audio setting alone.
        qobject_cast<QCheckBox*>(d->GetDlgItemWidget(1175))->setChecked(false);
        withoutAudio = dialog.ApplyControls(true);
        const QString folder = QStringLiteral(TAVEX_PRODUCTION_SHOTS);
        QDir().mkpath(folder);
        d->GetWidget()->grab().save(folder + QStringLiteral("/custom-settings.png"));
        d->EndDialog(IDOK);
    });
    dialog.DoModal();
    EXPECT_FALSE(withAudio);
    // A single message in all: the first call is refused with it, and the second must not add
    // another.
    EXPECT_EQ(boxes, QStringList{QStringLiteral("Interleave rate must be greater than 0")});
    EXPECT_TRUE(withoutAudio);
    const FrameRateInfo& r = settings.m_MovieConfig.m_frameRate;
    EXPECT_EQ(r.rate, 12u);
    EXPECT_EQ(r.scale, 1u);
    EXPECT_EQ(r.time, 1u);
    EXPECT_FALSE(settings.m_MovieConfig.m_bAviEncodeAudio);
}

} // namespace
