/*
 * Edits the AVI part of the caller's movie configuration in a modal dialog. Fill copies the
 * configuration into the controls and ApplyControls copies them back, so the row order of the
 * lists set up in OnInitDialog has to agree with both. The two set-up buttons and the frame rate
 * list write to the configuration as soon as a choice is made, not at OK, and Cancel does not take
 * those writes back. The details text is built from the configuration, so a handler changes that
 * first and then calls ShowDetails.
 */
#include <presenter/ProductionAviDlg.h>

#include <presenter/CompressionSetupDlg.h>
#include <presenter/ProduceStoryboard.h>
#include <presenter/clips/ClipBase.h>

#include <shell/settings/ManagerSettings.h>

#include <project/ManagerProject.h>

#include <resources/manager/production_ids.h>

#include <utility/Tips.h>

#include <platform/vfw/Compressors.h>
#include <platform/winmm/Msacm.h>

#include <platform/win/MessageBox.h>
#include <platform/win/ui/ComboBox.h>
#include <platform/win/ui/Windowing.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

#include <cstdlib>
#include <cstring>

namespace {

constexpr UINT IDD_CUSTOM_AVI = 265;
constexpr int IDC_COLORS = 1173, IDC_FRAME_RATE = 1174, IDC_ENCODE_AUDIO = 1175, IDC_VIDEO_SETUP = 1176,
              IDC_INTERLEAVE = 1177, IDC_INTERLEAVE_RATE = 1178, IDC_BY_FRAMES = 1179, IDC_BY_SECONDS = 1180,
              IDC_DETAILS = 1182, IDC_AUDIO_SETUP = 1183, IDC_DEFAULT = 1326;
constexpr DWORD kCheck = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX;
constexpr DWORD kRadio = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTORADIOBUTTON;
constexpr DWORD kPush = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;

const DialogTemplate kTemplate{
    IDD_CUSTOM_AVI,
    u"Custom Settings",
    u"MS Shell Dlg",
    8,
    WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
    300,
    200,
    {
        {-1, u"STATIC", u"&Colors:", WS_CHILD | WS_VISIBLE, 7, 9, 50, 10},
        {IDC_COLORS, u"ComboBox", u"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST, 60, 7, 110, 12},
        {-1, u"STATIC", u"&Frame rate:", WS_CHILD | WS_VISIBLE, 7, 25, 50, 10},
        {IDC_FRAME_RATE, u"ComboBox", u"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWN, 60, 23, 110, 12},
        {IDC_VIDEO_SETUP, u"BUTTON", u"&Video Setup...", kPush, 180, 7, 70, 14},
        {IDC_ENCODE_AUDIO, u"BUTTON", u"&Encode audio", kCheck, 7, 45, 100, 10},
        {IDC_AUDIO_SETUP, u"BUTTON", u"&Audio Setup...", kPush, 180, 43, 70, 14},
        {IDC_INTERLEAVE, u"BUTTON", u"&Interleave audio every", kCheck, 17, 60, 100, 10},
        {IDC_INTERLEAVE_RATE, u"EDIT", u"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 120, 58, 30, 12},
        {IDC_BY_FRAMES, u"BUTTON", u"F&rames", kRadio, 160, 60, 50, 10},
        {IDC_BY_SECONDS, u"BUTTON", u"Sec&onds", kRadio, 215, 60, 50, 10},
        {-1, u"STATIC", u"Detail&s:", WS_CHILD | WS_VISIBLE, 7, 78, 50, 10},
        {IDC_DETAILS, u"EDIT", u"", WS_CHILD | WS_VISIBLE | ES_READONLY, 7, 90, 286, 80},
        {IDC_DEFAULT, u"BUTTON", u"&Default", kPush, 7, 179, 50, 14},
        {IDOK, u"BUTTON", u"OK", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 187, 179, 50, 14},
        {IDCANCEL, u"BUTTON", u"Cancel", kPush, 243, 179, 50, 14},
    },
};

// Row i of the frame rate list stands for kRates[i], so row 3 is 10 frames per second. Row 0 is
// "Automatic", stored as 0. The list and its handler both run on this array, so a new rate needs
// only an entry here.
const int kRates[] = {0, 1, 5, 10, 15, 20, 25, 30};

// Null when the control is missing or its widget is of another class, which is why the callers
// test the result before use.
template <class W> W* Item(const CWnd& dialog, int id)
{
    return qobject_cast<W*>(dialog.GetDlgItemWidget(id));
}

// QAbstractButton covers both the check boxes and the radio buttons. A missing button counts as
// not checked.
bool Checked(const CWnd& dialog, int id)
{
    auto* button = Item<QAbstractButton>(dialog, id);
    return button && button->isChecked();
}

// Text that is not a whole unsigned number gives 0: " 15 " gives 15, while "Automatic", an empty
// field and "-3" give 0. ApplyControls relies on this to turn the word "Automatic" into rate 0.
DWORD NumberOf(const QString& text)
{
    bool ok = false;
    const uint value = text.trimmed().toUInt(&ok);
    return ok ? value : 0;
}

} // namespace

CProductionWizardAVIDlg::CProductionWizardAVIDlg(CWnd* parent, CManagerSettings* settings, int sourceBitDepth)
    : CDialog(IDD_CUSTOM_AVI, parent), m_settings(settings), m_nSourceBitDepth(sourceBitDepth)
{
    // The base class received only the template's id, so the template itself has to be registered
    // before the dialog's window is built. kTemplate has static storage, so the pointer stays
    // valid.
    RegisterDialogTemplate(&kTemplate);
}

BOOL CProductionWizardAVIDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The row numbers are the contract with Fill and ApplyControls: 0 is automatic, 1 is 8 bits, 2
    // is 16 and 3 is 24. Reordering the rows means changing both mappings.
    if (auto* colors = Item<QComboBox>(*this, IDC_COLORS))
        colors->addItems({QStringLiteral("Automatic"), QStringLiteral("256"), QStringLiteral("High Color (16-bit)"),
                          QStringLiteral("True Color (24-bit)")});
    if (auto* rate = Item<QComboBox>(*this, IDC_FRAME_RATE)) {
        rate->setEditable(true);
        rate->addItem(QStringLiteral("Automatic"));
        for (size_t i = 1; i < std::size(kRates); ++i)
            rate->addItem(QString::number(kRates[i]));
        // The activated signal comes from a user's choice, not from setCurrentIndex, so Fill can
        // set the row without writing to the settings. An editable combo box can add typed text as
        // a new row beyond kRates; the range test skips such a row, and ApplyControls reads the
        // typed text instead.
        QObject::connect(rate, QOverload<int>::of(&QComboBox::activated), rate, [this](int index) {
            if (index >= 0 && index < int(std::size(kRates)))
                m_settings->m_MovieConfig.m_frameRate.Set(DWORD(kRates[index]), 1, 1);
            ShowDetails();
        });
    }
    // Has to follow the filling of the lists, because Fill selects rows by index.
    Fill();
    return TRUE;
}

void CProductionWizardAVIDlg::Fill()
{
    CMovieConfig& m = m_settings->m_MovieConfig;
    // A depth other than 8, 16 or 24 shows as "Automatic", and the next ApplyControls then stores
    // 0 for it.
    if (auto* colors = Item<QComboBox>(*this, IDC_COLORS))
        colors->setCurrentIndex(m.m_nBitsPixel == 8 ? 1 : m.m_nBitsPixel == 16 ? 2 : m.m_nBitsPixel == 24 ? 3 : 0);
    if (auto* rate = Item<QComboBox>(*this, IDC_FRAME_RATE)) {
        const FrameRateInfo& r = m.m_frameRate;
        // The test on scale avoids a division by zero. The division drops the fraction, so a rate
        // below one frame per second, such as 1/2, gives 0 and shows as "Automatic".
        const DWORD fps = r.scale ? r.rate / r.scale : 0;
        if (fps) {
            CString text;
            r.FormatFrameRate(text, FALSE);
            // The box is editable, so a rate that is not among the rows still appears as text.
            rate->setCurrentText(text.qt());
        } else {
            rate->setCurrentIndex(0);
        }
    }
    // ApplyControls refuses a rate of 0 when audio is interleaved, so the setting itself is raised
    // to 1 before it is shown.
    if (m.m_nInterleaveRate == 0)
        m.m_nInterleaveRate = 1;
    if (auto* edit = Item<QLineEdit>(*this, IDC_INTERLEAVE_RATE))
        edit->setText(QString::number(m.m_nInterleaveRate));
    if (auto* frames = Item<QRadioButton>(*this, IDC_BY_FRAMES))
        frames->setChecked(m.m_bInterleaveByFrames);
    if (auto* seconds = Item<QRadioButton>(*this, IDC_BY_SECONDS))
        seconds->setChecked(!m.m_bInterleaveByFrames);
    if (auto* interleave = Item<QCheckBox>(*this, IDC_INTERLEAVE))
        interleave->setChecked(m.m_bInterleave);
    if (auto* audio = Item<QCheckBox>(*this, IDC_ENCODE_AUDIO))
        audio->setChecked(m.m_bAviEncodeAudio);
    // Reads the check boxes rather than the settings, so it has to come after they are set.
    UpdateAudioControls();
    ShowDetails();
}

// Greys controls in two steps: audio set-up and the interleave box need encoded audio, while the
// rate and its two units need interleaving as well. With audio off, a ticked interleave box keeps
// its tick but everything under it is disabled.
void CProductionWizardAVIDlg::UpdateAudioControls()
{
    const bool audio = Checked(*this, IDC_ENCODE_AUDIO);
    const bool interleave = Checked(*this, IDC_INTERLEAVE);
    for (int id : {IDC_AUDIO_SETUP, IDC_INTERLEAVE})
        if (QWidget* w = GetDlgItemWidget(id))
            w->setEnabled(audio);
    for (int id : {IDC_INTERLEAVE_RATE, IDC_BY_FRAMES, IDC_BY_SECONDS})
        if (QWidget* w = GetDlgItemWidget(id))
            w->setEnabled(audio && interleave);
}

void CProductionWizardAVIDlg::ShowDetails()
{
    CString details;
    // With no writer there are no actual values to put in place of the automatic ones. Text typed
    // into a control shows up here only once ApplyControls has stored it.
    FormatProductionOptions(details, &m_settings->m_MovieConfig, nullptr);
    if (auto* edit = Item<QLineEdit>(*this, IDC_DETAILS))
        edit->setText(details.qt());
}

// The check comes before the first write, so a false return leaves the settings as they were.
bool CProductionWizardAVIDlg::ApplyControls(bool showTip)
{
    CMovieConfig& m = m_settings->m_MovieConfig;
    const bool audio = Checked(*this, IDC_ENCODE_AUDIO);
    const bool interleave = Checked(*this, IDC_INTERLEAVE);
    auto* rateEdit = Item<QLineEdit>(*this, IDC_INTERLEAVE_RATE);
    const DWORD rate = rateEdit ? NumberOf(rateEdit->text()) : 0;
    // A rate of 0 is refused only when it would be used. With audio or interleaving off it is
    // stored as 0, and Fill raises it to 1 the next time the controls are loaded.
    if (audio && interleave && rate == 0) {
        AfxMessageBox(IDS_INTERLEAVE_ZERO, MB_OK | MB_ICONEXCLAMATION);
        if (rateEdit)
            rateEdit->setFocus();
        return false;
    }
    const auto* colors = Item<QComboBox>(*this, IDC_COLORS);
    const int color = colors ? colors->currentIndex() : 0;
    // The inverse of the mapping in Fill: row 2 stores 16, and row 0 or a missing list stores 0
    // for automatic.
    m.m_nBitsPixel = color == 1 ? 8 : color == 2 ? 16 : color == 3 ? 24 : 0;
    const auto* frameRate = Item<QComboBox>(*this, IDC_FRAME_RATE);
    m.m_frameRate.Set(frameRate ? NumberOf(frameRate->currentText()) : 0, 1, 1);
    m.m_bAviEncodeAudio = audio;
    m.m_bInterleave = interleave;
    m.m_nInterleaveRate = rate;
    m.m_bInterleaveByFrames = Checked(*this, IDC_BY_FRAMES);
    // Codec codes are compared as numbers, so letter case matters; the upper-case code is tested
    // alongside the library's constant.
    const bool qvxc = m.m_dwAviHandler == tavex::vfw::kQvxcFourCC || m.m_dwAviHandler == mmioFOURCC('Q', 'V', 'X', 'C');
    // The storyboard test stands last because it walks the clips, which is needed only for this
    // codec and when a tip is wanted. The tip is advice: the settings are already stored and the
    // result stays true.
    if (qvxc && showTip && StoryboardShowsPip()) {
        TipRequest request;
        request.text.LoadString(IDS_QVXC_PIP_TIP);
        request.captionId = IDS_TIP_CAPTION_TAVEX;
        request.parent = GetWidget();
        ShowTipMessage(kQvxcPipTipNumber, request);
    }
    return true;
}

bool CProductionWizardAVIDlg::StoryboardShowsPip()
{
    CManagerProject* project = CManagerProject::GetExistingInstance();
    if (!project)
        return false;
    std::vector<std::shared_ptr<IProjectClip>> clips;
    project->GetStoryboardClips(clips);
    // A clip that is not a CClipBase is passed over, and the first one that shows an inset settles
    // the answer.
    for (const auto& clip : clips)
        if (auto* base = dynamic_cast<CClipBase*>(clip.get()); base && base->ShowsPIP())
            return true;
    return false;
}

// Lets the user pick an audio format and keeps it only if it is PCM or the system can open a
// conversion from PCM to it. In every other case the previous format and its name stay in place.
void CProductionWizardAVIDlg::OnAudioSetup()
{
    CMovieConfig& m = m_settings->m_MovieConfig;
    DWORD largest = 0;
    // Asks for the largest format structure of the installed codecs. It limits how many bytes of
    // the stored format are passed to the chooser as the starting selection.
    if (acmMetrics(nullptr, ACM_METRIC_MAX_SIZE_FORMAT, &largest) != MMSYSERR_NOERROR) {
        AfxMessageBox(IDS_ACM_METRICS_FAILED, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    std::vector<BYTE> format;
    if (m.m_pAudioFormat) {
        format = tavex::winmm::FormatBytes(*m.m_pAudioFormat);
        if (format.size() > largest)
            format.resize(largest);
    }
    CString caption, tagName;
    caption.LoadString(IDS_AUDIO_SETUP);
    const INT_PTR answer = ChooseAudioFormat(this, caption, format, tagName);
    // The size test has to pass before the bytes are read as a WAVEFORMATEX, since a shorter
    // buffer would be read past its end.
    if (answer == IDOK && format.size() >= sizeof(WAVEFORMATEX)) {
        const auto* chosen = reinterpret_cast<const WAVEFORMATEX*>(format.data());
        // PCM needs no codec, so it is accepted without the conversion test.
        bool take = chosen->wFormatTag == WAVE_FORMAT_PCM;
        if (!take) {
            WAVEFORMATEX pcm{};
            pcm.wFormatTag = WAVE_FORMAT_PCM;
            HACMSTREAM stream = nullptr;
            // The flag fixes the tag to PCM and leaves the system to fill in the remaining fields,
            // giving a PCM format from which the chosen one might be encoded.
            if (acmFormatSuggest(nullptr, chosen, &pcm, sizeof pcm, ACM_FORMATSUGGESTF_WFORMATTAG) !=
                MMSYSERR_NOERROR) {
                AfxMessageBox(IDS_UNABLE_TO_CHOOSE_AUDIO, MB_OK | MB_ICONINFORMATION);
            } else if (chosen->wFormatTag == 0x42 || acmStreamOpen(&stream, nullptr, &pcm, chosen, nullptr, 0, 0,
                                                                   ACM_STREAMOPENF_NONREALTIME) != MMSYSERR_NOERROR) {
                // Tag 0x42 gets here without a stream being tried, because the || stops at the
                // first true test. Other tags get here when the stream could not be opened. Tag
                // 0x130 only selects a different message.
                AfxMessageBox(chosen->wFormatTag == 0x130 ? IDS_AUDIO_CODEC_ASF : IDS_AUDIO_CODEC_REFUSED,
                              MB_OK | MB_ICONEXCLAMATION);
            } else {
                // The stream was opened purely as a test, so it is closed at once.
                acmStreamClose(stream, 0);
                take = true;
            }
        }
        if (take) {
            // Allocated with malloc because the old block is released with free. The full byte
            // count is copied, as a format other than PCM can carry extra data after the
            // structure. The old block is freed only once the new one exists, so a failed
            // allocation keeps the old format and its name together.
            auto* copy = static_cast<WAVEFORMATEX*>(std::malloc(format.size()));
            if (copy) {
                std::memcpy(copy, format.data(), format.size());
                std::free(m.m_pAudioFormat);
                m.m_pAudioFormat = copy;
                m.m_strAudioCompressor = tagName;
            }
        }
    } else if (answer != IDCANCEL) {
        // Reached by an answer that is neither OK nor Cancel, and by OK with fewer bytes than a
        // WAVEFORMATEX. Cancel itself stays silent.
        AfxMessageBox(IDS_UNABLE_TO_CHOOSE_AUDIO, MB_OK | MB_ICONINFORMATION);
    }
    ShowDetails();
}

void CProductionWizardAVIDlg::OnVideoSetup()
{
    CMovieConfig& m = m_settings->m_MovieConfig;
    CCompressionSetupDlg dialog(&m, this);
    // Describes a sample 800 by 600 picture for the compressor dialog. Only the depth follows the
    // settings: an automatic depth of 0 with 16-bit sources gives 16.
    dialog.m_input.biSize = sizeof(BITMAPINFOHEADER);
    dialog.m_input.biWidth = 800;
    dialog.m_input.biHeight = 600;
    dialog.m_input.biPlanes = 1;
    dialog.m_input.biBitCount = static_cast<WORD>(m.m_nBitsPixel ? m.m_nBitsPixel : DWORD(m_nSourceBitDepth));
    dialog.m_fccHandler = m.m_dwAviHandler;
    dialog.m_quality = m.m_nAviQuality;
    dialog.m_keyFrameRate = m.m_nAviKeyframeRate;
    dialog.m_dataRate = m.m_nAviDataRate;
    if (dialog.DoModal() == IDOK) {
        m.m_dwAviHandler = dialog.m_fccHandler;
        m.m_strVideoCompressor = dialog.m_description;
        m.m_nAviQuality = dialog.m_quality;
        m.m_nAviKeyframeRate = dialog.m_keyFrameRate;
        m.m_nAviDataRate = dialog.m_dataRate;
        // The handler has to be stored first, because ApplyControls reads it to decide on the tip.
        // If ApplyControls refuses the interleave rate, the compressor choice above is still kept.
        ApplyControls(true);
    }
    ShowDetails();
}

BOOL CProductionWizardAVIDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam)) {
    case IDC_ENCODE_AUDIO:
        UpdateAudioControls();
        // Stores the controls so that the details reflect the new audio state, without the codec
        // tip. Ticking audio while interleaving is on with a rate of 0 brings up the zero-rate
        // message here.
        ApplyControls(false);
        ShowDetails();
        return TRUE;
    case IDC_INTERLEAVE:
        // Only the enabled state changes; the interleave flag is stored by a later ApplyControls.
        UpdateAudioControls();
        return TRUE;
    case IDC_AUDIO_SETUP:
        OnAudioSetup();
        return TRUE;
    case IDC_VIDEO_SETUP:
        OnVideoSetup();
        return TRUE;
    case IDC_DEFAULT:
        m_settings->m_MovieConfig.SetLosslessDefaults();
        // Written after the defaults, so the type ends as 0 whatever they set. The production run
        // uses the stand-alone player only for type 1. Fill then brings the controls into line.
        m_settings->m_MovieConfig.m_nMovieConfigType = 0;
        Fill();
        return TRUE;
    default:
        return CDialog::OnCommand(wParam, lParam);
    }
}

void CProductionWizardAVIDlg::OnOK()
{
    // A refused rate keeps the dialog open, with the focus on the field to correct.
    if (ApplyControls(true))
        CDialog::OnOK();
}
