// The custom settings' set-up buttons: the video compressor dialog lists
// what takes the input, keeps a default quality left at the default and
// stores the codec's configured state; the audio chooser's format replaces
// the stored one only when chosen; the screen codec's tip on camera insets.
#include <presenter/CompressionSetupDlg.h>
#include <presenter/ProductionAviDlg.h>
#include <presenter/clips/TitleClip.h>
#include <presenter/tests/production/ProductionFixture.h>

#include <shell/settings/ManagerSettings.h>

#include <resources/manager/production_ids.h>

#include <platform/vfw/Vfw.h>
#include <platform/winmm/Msacm.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QDir>
#include <QSlider>

#include <cstring>

using namespace tavex::presenter_test;

namespace {

// The first two are buttons of the custom settings dialog; the others are controls of the video
// compressor dialog.
constexpr int kVideoSetup = 1176, kAudioSetup = 1183, kCompressor = 1144, kQuality = 1151, kQualityValue = 1150,
              kConfigure = 1152, kKeyFrames = 1145, kKeyFrameRate = 1146;
// The first character goes into the lowest byte, giving 0x47504A4D, and upper and lower case give
// different codes.
constexpr DWORD kMjpeg = mmioFOURCC('M', 'J', 'P', 'G');

// The widget is drawn as it stands at the call, so the controls must already be in the state to be
// shown. A failed save is not reported.
void Shot(QWidget* widget, const QString& name)
{
    const QString folder = QStringLiteral(TAVEX_PRODUCTION_SHOTS);
    QDir().mkpath(folder);
    widget->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// A dialog is recognised by its widget's object name, which holds the resource id in decimal: id
// 265 matches the name "265".
bool Is(CDialog* d, UINT id)
{
    return d->GetWidget()->objectName() == QString::number(id);
}

// The result is null if the id is not a combo box. Callers use it directly, so the id must belong
// to the dialog now shown.
QComboBox* Combo(CDialog* d, int id)
{
    return qobject_cast<QComboBox*>(d->GetDlgItemWidget(id));
}

// click() runs the button's action before it returns, so a modal dialog the button opens has
// already ended by then. On a disabled button it does nothing.
void Click(CDialog* d, int id)
{
    qobject_cast<QAbstractButton*>(d->GetDlgItemWidget(id))->click();
}

// The position in the codes also serves as the row in the compressor combo box, so both must keep
// the same order. A code that is not listed gives -1.
int IndexOfCode(CCompressionSetupDlg& dialog, DWORD code)
{
    const std::vector<DWORD> codes = dialog.ListedCodes();
    const auto found = std::find(codes.begin(), codes.end(), code);
    return found == codes.end() ? -1 : static_cast<int>(found - codes.begin());
}

// A test fills the settings, calls Run and reads the settings back. They persist between runs of
// one test, so a second Run starts from what the first one stored.
class CompressionSetup : public ProductionTest
{
protected:
    void TearDown() override
    {
        // The project is a single shared instance; left in place, its storyboard clips could reach
        // the next test.
        CManagerProject::DestroyInstance();
        ProductionTest::TearDown();
    }
    // Runs the custom settings with the steps given for each dialog shown.
    void Run(std::function<void(CDialog*)> inner, std::function<void(CDialog*)> outer = {})
    {
        CProductionWizardAVIDlg dialog(nullptr, &settings, 24);
        // The hook is called for every modal dialog in place of a user. The click on the set-up
        // button opens a second dialog, so the hook is entered again, for the inner steps, before
        // the click returns.
        CDialog::SetModalHook([&](CDialog* d) {
            if (Is(d, 265)) {
                if (!outer)
                    Click(d, pressed);
                // Read after the click has returned, so the text already reflects what the set-up
                // dialog stored. The custom settings are then cancelled by default, and the inner
                // choices are still expected in the settings.
                details = qobject_cast<QLineEdit*>(d->GetDlgItemWidget(1182))->text();
                if (outer)
                    outer(d);
                else
                    d->EndDialog(IDCANCEL);
            } else {
                // Calling an empty std::function throws, so a test that passes no inner steps must
                // not open a set-up dialog.
                inner(d);
            }
        });
        dialog.DoModal();
        // The hook refers to this call's parameters and has to be removed before they go.
        CDialog::SetModalHook({});
    }
    CManagerSettings settings;
    int pressed = kVideoSetup;
    QString details;
};

} // namespace

TEST_F(CompressionSetup, TheListHoldsWhatTakesTheInputAndADefaultQualityLeftAloneStaysDefault)
{
    settings.m_MovieConfig.m_dwAviHandler = kMjpeg;
    // -1 stands for the codec's default quality.
    settings.m_MovieConfig.m_nAviQuality = -1;
    std::vector<DWORD> listed;
    QString shownQuality;
    // Starts as the opposite of the expected value, so that the check after the run fails if the
    // dialog's steps never got there.
    bool configureOn = true;
    Run([&](CDialog* d) {
        auto& setup = dynamic_cast<CCompressionSetupDlg&>(*d);
        listed = setup.ListedCodes();
        ASSERT_FALSE(listed.empty());
        EXPECT_EQ(listed.back(), CCompressionSetupDlg::kUncompressed);
        // The run-length codec takes only palette pictures: not for 24 bits.
        EXPECT_EQ(IndexOfCode(setup, mmioFOURCC('m', 'r', 'l', 'e')), -1);
        const int mjpeg = IndexOfCode(setup, kMjpeg);
        // Whether this codec is listed depends on an encoder being present. Without one the dialog
        // is cancelled and the test is skipped further down.
        if (mjpeg < 0) {
            d->EndDialog(IDCANCEL);
            return;
        }
        EXPECT_EQ(Combo(d, kCompressor)->currentIndex(), mjpeg);
        shownQuality = qobject_cast<QLabel*>(d->GetDlgItemWidget(kQualityValue))->text();
        configureOn = d->GetDlgItemWidget(kConfigure)->isEnabled();
        EXPECT_FALSE(d->GetDlgItemWidget(kKeyFrames)->isEnabled());
        Shot(d->GetWidget(), QStringLiteral("video-compression-setup"));
        d->OnOK();
    });
    // An ASSERT in the lambda returns from the lambda alone; this one ends the test.
    ASSERT_FALSE(listed.empty());
    EXPECT_NE(std::find(listed.begin(), listed.end(), tavex::vfw::kQvxcFourCC), listed.end());
    if (std::find(listed.begin(), listed.end(), kMjpeg) == listed.end())
        GTEST_SKIP() << "no MJPEG encoder";
    // The dialog shows a number for the default, yet -1 must stay stored below. Saving the shown
    // number would fix the quality at that value.
    EXPECT_EQ(shownQuality, QStringLiteral("75"));
    EXPECT_FALSE(configureOn);
    EXPECT_EQ(settings.m_MovieConfig.m_nAviQuality, -1);
    EXPECT_EQ(settings.m_MovieConfig.m_dwAviHandler, kMjpeg);
    EXPECT_FALSE(settings.m_MovieConfig.m_strVideoCompressor.IsEmpty());

    // A moved quality is stored; the uncompressed entry gives "DIB ".
    Run([&](CDialog* d) {
        // Video for Windows counts quality from 0 to 10,000, so 5000 is the middle.
        qobject_cast<QSlider*>(d->GetDlgItemWidget(kQuality))->setValue(5000);
        d->OnOK();
    });
    EXPECT_EQ(settings.m_MovieConfig.m_nAviQuality, 5000);
    Run([&](CDialog* d) {
        auto& setup = dynamic_cast<CCompressionSetupDlg&>(*d);
        Combo(d, kCompressor)->setCurrentIndex(IndexOfCode(setup, CCompressionSetupDlg::kUncompressed));
        EXPECT_FALSE(d->GetDlgItemWidget(kQuality)->isEnabled());
        EXPECT_TRUE(qobject_cast<QLabel*>(d->GetDlgItemWidget(kQualityValue))->text().isEmpty());
        d->OnOK();
    });
    EXPECT_EQ(settings.m_MovieConfig.m_dwAviHandler, CCompressionSetupDlg::kUncompressed);
    EXPECT_TRUE(details.contains(QStringLiteral("Uncompressed"))) << details.toStdString();
}

TEST_F(CompressionSetup, ConfiguringTheScreenCodecStartsFromItsStoredStateAndStoresTheNewOne)
{
    settings.m_MovieConfig.m_dwAviHandler = tavex::vfw::kQvxcFourCC;
    // The state is four DWORDs, 16 bytes, with the level last. The codec's box has to show this 5,
    // and the 3 typed there has to come back in the same place.
    const DWORD stored[4] = {tavex::vfw::kQvxcStateMagic, tavex::vfw::kQvxcFourCC, tavex::vfw::kQvxcStateVersion, 5};
    ASSERT_TRUE(settings.m_MovieConfig.SetCodecConfiguration(tavex::vfw::kQvxcFourCC,
                                                             reinterpret_cast<const BYTE*>(stored), sizeof stored));
    QString shownLevel;
    bool keyFramesOn = false;
    Run([&](CDialog* d) {
        // Two dialogs pass through these steps. Clicking the configure button opens the codec's
        // box, which is handled by the lower part, before OnOK closes this one.
        if (Is(d, IDD_COMPRESSION_SETUP)) {
            keyFramesOn = d->GetDlgItemWidget(kKeyFrames)->isEnabled();
            qobject_cast<QAbstractButton*>(d->GetDlgItemWidget(kKeyFrames))->setChecked(true);
            qobject_cast<QLineEdit*>(d->GetDlgItemWidget(kKeyFrameRate))->setText(QStringLiteral("30"));
            Click(d, kConfigure);
            d->OnOK();
            return;
        }
        // The codec's own box.
        auto* level = qobject_cast<QLineEdit*>(d->GetDlgItemWidget(1001));
        shownLevel = level->text();
        level->setText(QStringLiteral("3"));
        d->OnOK();
    });
    EXPECT_TRUE(keyFramesOn);
    EXPECT_EQ(shownLevel, QStringLiteral("5"));
    BYTE* block = nullptr;
    int size = 0;
    // The block is handed over to the caller, who frees it with delete[]. Its size is checked
    // before the copy, as memcpy reads 16 bytes.
    ASSERT_TRUE(settings.m_MovieConfig.GetCodecConfiguration(tavex::vfw::kQvxcFourCC, &block, &size));
    ASSERT_EQ(size, 16);
    DWORD words[4];
    std::memcpy(words, block, sizeof words);
    delete[] block;
    EXPECT_EQ(words[3], 3u);
    EXPECT_EQ(settings.m_MovieConfig.m_nAviKeyframeRate, 30u);
}

TEST_F(CompressionSetup, AChosenAudioFormatReplacesTheStoredOneAndCancelKeepsIt)
{
    pressed = kAudioSetup;
    settings.m_MovieConfig.m_bAviEncodeAudio = TRUE;
    // The bytes are copied, because the format that the pointer refers to may be replaced during
    // the run.
    const std::vector<BYTE> before = tavex::winmm::FormatBytes(*settings.m_MovieConfig.m_pAudioFormat);
    Run([&](CDialog* d) {
        EXPECT_EQ(d->GetWindowText(), CString(u"Audio Setup"));
        d->EndDialog(IDCANCEL);
    });
    EXPECT_EQ(tavex::winmm::FormatBytes(*settings.m_MovieConfig.m_pAudioFormat), before);
    EXPECT_TRUE(boxes.isEmpty());

    Run([&](CDialog* d) {
        // The format list depends on the chosen codec, so the codec is set first. The format is
        // then found by its text, not by a fixed row.
        Combo(d, 1001)->setCurrentIndex(0); // PCM
        Combo(d, 1002)->setCurrentIndex(Combo(d, 1002)->findText(QStringLiteral("44,100 Hz, 16 Bit, Stereo")));
        Shot(d->GetWidget(), QStringLiteral("audio-setup"));
        d->OnOK();
    });
    const WAVEFORMATEX* f = settings.m_MovieConfig.m_pAudioFormat;
    EXPECT_EQ(f->wFormatTag, WAVE_FORMAT_PCM);
    EXPECT_EQ(f->nSamplesPerSec, 44100u);
    EXPECT_EQ(f->nChannels, 2);
    EXPECT_EQ(settings.m_MovieConfig.m_strAudioCompressor, CString(u"PCM"));
    EXPECT_TRUE(details.contains(QStringLiteral("44100")) || details.contains(QStringLiteral("44,100")))
        << details.toStdString();

    Run([&](CDialog* d) {
        Combo(d, 1001)->setCurrentIndex(1); // GSM 6.10, its 22,050 Hz entry
        Combo(d, 1002)->setCurrentIndex(2);
        d->OnOK();
    });
    EXPECT_EQ(settings.m_MovieConfig.m_pAudioFormat->wFormatTag, WAVE_FORMAT_GSM610);
    // GSM 6.10 has two bytes of its own after the WAVEFORMATEX, and they must be stored along with
    // it.
    EXPECT_EQ(settings.m_MovieConfig.m_pAudioFormat->cbSize, 2);
    EXPECT_EQ(settings.m_MovieConfig.m_strAudioCompressor, CString(u"GSM 6.10"));
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(CompressionSetup, TheScreenCodecTipShowsOnlyForAStoryboardWithACameraInset)
{
    // Reports an inset without any media behind it, which is enough for the question whether the
    // tip is due.
    class InsetClip : public CTitleClip
    {
    public:
        BOOL ShowsPIP() override { return TRUE; }
    };
    CManagerProject* project = FreshProject();
    project->InsertStoryboardClip(std::make_shared<CTitleClip>(), 0, 0);
    settings.m_MovieConfig.m_dwAviHandler = tavex::vfw::kQvxcFourCC;
    auto pressOk = [](CDialog* d) { d->OnOK(); };
    Run({}, pressOk);
    EXPECT_TRUE(tips.isEmpty());
    project->InsertStoryboardClip(std::make_shared<InsetClip>(), 1, 0);
    Run({}, pressOk);
    // One tip after two runs means that the title clip alone gave none. The count staying at one
    // after the next run shows that the other codec gives none either, even with the inset there.
    EXPECT_EQ(tips, QList<UINT>{kQvxcPipTipNumber});
    settings.m_MovieConfig.m_dwAviHandler = kMjpeg;
    Run({}, pressOk);
    EXPECT_EQ(tips.size(), 1);
}
