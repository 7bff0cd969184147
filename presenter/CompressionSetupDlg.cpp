/*
 * Lets the user pick a video compressor with its quality, key frame rate and data rate, and in a
 * separate dialog a sound format. OnInitDialog opens the codecs that accept m_input and keeps
 * their handles in m_compressors in the order of the combo box rows, so a row index finds its
 * handle; the null handle in the last row means uncompressed. A change of row runs ApplySelection,
 * which enables the controls by the codec's flags, and OnOK copies the controls back into the
 * members. The handles stay open until CloseCompressors, which must run before the dialog object
 * is gone.
 */
#include <presenter/CompressionSetupDlg.h>

#include <shell/settings/MovieConfig.h>

#include <resources/manager/production_ids.h>

#include <platform/win/MessageBox.h>
#include <platform/win/ui/ComboBox.h>
#include <platform/win/ui/Windowing.h>
#include <platform/winmm/Msacm.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int IDC_COMPRESSOR = 1144, IDC_KEY_FRAMES = 1145, IDC_KEY_FRAME_RATE = 1146, IDC_DATA_RATE = 1147,
              IDC_DATA_RATE_VALUE = 1148, IDC_QUALITY_LABEL = 1149, IDC_QUALITY_VALUE = 1150, IDC_QUALITY = 1151,
              IDC_CONFIGURE = 1152, IDC_ABOUT = 1153, IDC_KEY_FRAME_LABEL = 1154, IDC_DATA_RATE_LABEL = 1155;
// The top of the quality scale of Video for Windows, so slider positions and codec qualities are
// exchanged without conversion.
constexpr int kQualityMaximum = 10000;
constexpr DWORD kCheck = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX;
constexpr DWORD kPush = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
constexpr DWORD kEdit = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
constexpr DWORD kLabel = WS_CHILD | WS_VISIBLE;

// The dialog code looks these controls up by id and as a certain Qt class, the trackbar as QSlider
// and the EDIT fields as QLineEdit, so a changed id or window class needs the same change there.
const DialogTemplate kCompressionTemplate{
    IDD_COMPRESSION_SETUP,
    u"Video Compression Setup",
    u"MS Shell Dlg",
    8,
    WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
    250,
    130,
    {
        {-1, u"STATIC", u"&Compressor:", kLabel, 7, 9, 50, 10},
        {IDC_COMPRESSOR, u"ComboBox", u"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST, 60, 7, 130, 12},
        {IDC_CONFIGURE, u"BUTTON", u"Con&figure...", kPush, 195, 7, 48, 14},
        {IDC_ABOUT, u"BUTTON", u"&About...", kPush, 195, 24, 48, 14},
        {IDC_QUALITY_LABEL, u"STATIC", u"Compression &Quality:", kLabel, 7, 30, 80, 10},
        {IDC_QUALITY_VALUE, u"STATIC", u"", kLabel, 150, 30, 30, 10},
        {IDC_QUALITY, u"msctls_trackbar32", u"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 7, 42, 180, 14},
        {IDC_KEY_FRAMES, u"BUTTON", u"&Key frame every", kCheck, 7, 64, 80, 10},
        {IDC_KEY_FRAME_RATE, u"EDIT", u"", kEdit, 90, 62, 30, 12},
        {IDC_KEY_FRAME_LABEL, u"STATIC", u"frames", kLabel, 124, 64, 40, 10},
        {IDC_DATA_RATE, u"BUTTON", u"&Data rate", kCheck, 7, 80, 80, 10},
        {IDC_DATA_RATE_VALUE, u"EDIT", u"", kEdit, 90, 78, 30, 12},
        {IDC_DATA_RATE_LABEL, u"STATIC", u"KB/sec", kLabel, 124, 80, 40, 10},
        {IDOK, u"BUTTON", u"OK", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 137, 109, 50, 14},
        {IDCANCEL, u"BUTTON", u"Cancel", kPush, 193, 109, 50, 14},
    },
};

constexpr UINT IDD_AUDIO_CHOOSER = 40300;
constexpr int IDC_AUDIO_TAG = 1001, IDC_AUDIO_ATTRIBUTES = 1002;
const DialogTemplate kAudioTemplate{
    IDD_AUDIO_CHOOSER,
    u"Sound Selection",
    u"MS Shell Dlg",
    8,
    WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
    220,
    66,
    {
        {-1, u"STATIC", u"&Format:", kLabel, 7, 9, 50, 10},
        {IDC_AUDIO_TAG, u"ComboBox", u"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST, 60, 7, 153, 12},
        {-1, u"STATIC", u"&Attributes:", kLabel, 7, 27, 50, 10},
        {IDC_AUDIO_ATTRIBUTES, u"ComboBox", u"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST, 60, 25, 153,
         12},
        {IDOK, u"BUTTON", u"OK", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 107, 45, 50, 14},
        {IDCANCEL, u"BUTTON", u"Cancel", kPush, 163, 45, 50, 14},
    },
};

constexpr UINT IDD_QVXC_CONFIGURE = 40301;
constexpr int IDC_QVXC_LEVEL = 1001;
const DialogTemplate kQvxcTemplate{
    IDD_QVXC_CONFIGURE,
    u"QVXC Configuration",
    u"MS Shell Dlg",
    8,
    WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
    180,
    50,
    {
        {-1, u"STATIC", u"&Compression level (1-9):", kLabel, 7, 9, 100, 10},
        {IDC_QVXC_LEVEL, u"EDIT", u"", kEdit, 110, 7, 30, 12},
        {IDOK, u"BUTTON", u"OK", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 67, 29, 50, 14},
        {IDCANCEL, u"BUTTON", u"Cancel", kPush, 123, 29, 50, 14},
    },
};

template <class W> W* Item(const CWnd& dialog, int id)
{
    // Null when the dialog has no such control or when it is of another Qt class.
    return qobject_cast<W*>(dialog.GetDlgItemWidget(id));
}

DWORD NumberOf(const QString& text)
{
    bool ok = false;
    // Blank, negative, non-numeric or too large text gives 0, the value that means "off" for the
    // rates: " 15 " gives 15, "-3" gives 0.
    const uint value = text.trimmed().toUInt(&ok);
    return ok ? value : 0;
}

void Enable(const CWnd& dialog, std::initializer_list<int> ids, bool on)
{
    for (int id : ids)
        if (QWidget* w = dialog.GetDlgItemWidget(id))
            w->setEnabled(on);
}

bool Checked(const CWnd& dialog, int id)
{
    auto* box = Item<QAbstractButton>(dialog, id);
    return box && box->isChecked();
}

DWORD FlagsOf(HIC hic)
{
    ICINFO info{};
    // A null handle or a failed query gives 0, so the codec counts as having no capabilities and
    // its options stay disabled.
    return hic && ICGetInfo(hic, &info, sizeof info) ? info.dwFlags : 0;
}

// The screen codec's configuration: its compression level.
class CQvxcConfigureDlg : public CDialog
{
public:
    CQvxcConfigureDlg(HIC hic, CWnd* parent) : CDialog(IDD_QVXC_CONFIGURE, parent), m_hic(hic)
    {
        // Registered in the constructor, so that the id given to CDialog has its template before
        // DoModal creates the window.
        RegisterDialogTemplate(&kQvxcTemplate);
    }

protected:
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        if (auto* edit = Item<QLineEdit>(*this, IDC_QVXC_LEVEL))
            edit->setText(QString::number(tavex::vfw::QvxcStateLevel(m_hic)));
        return TRUE;
    }
    void OnOK() override
    {
        const DWORD level = NumberOf(Item<QLineEdit>(*this, IDC_QVXC_LEVEL)->text());
        // Blank or unreadable text arrives as 0 and is refused here too. Returning without
        // CDialog::OnOK keeps the box open for another try.
        if (level < 1 || level > 9) {
            AfxMessageBox(u"The compression level must be from 1 to 9.", MB_OK | MB_ICONEXCLAMATION);
            return;
        }
        tavex::vfw::SetQvxcStateLevel(m_hic, level);
        CDialog::OnOK();
    }

private:
    // Borrowed from the caller and not closed here; the level is read from and written to this
    // open instance.
    HIC m_hic;
};

// The sound format chooser: a format tag, then one of its formats.
class CAudioFormatChooser : public CDialog
{
public:
    CAudioFormatChooser(CWnd* parent, const CString& caption, const std::vector<BYTE>& current)
        : CDialog(IDD_AUDIO_CHOOSER, parent), m_caption(caption), m_current(current)
    {
        RegisterDialogTemplate(&kAudioTemplate);
    }
    // Filled by OnOK alone, so both results are meaningful only after DoModal has returned IDOK.
    std::vector<BYTE> m_chosen;
    CString m_tagName;

protected:
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        SetWindowText(m_caption);
        auto* tags = Item<QComboBox>(*this, IDC_AUDIO_TAG);
        // The tag is read only from a buffer that holds a whole WAVEFORMATEX; an empty or shorter
        // one starts the chooser on PCM.
        const WORD currentTag = m_current.size() >= sizeof(WAVEFORMATEX)
                                    ? reinterpret_cast<const WAVEFORMATEX*>(m_current.data())->wFormatTag
                                    : WAVE_FORMAT_PCM;
        m_tags = tavex::winmm::ChoosableFormatTags();
        // Stays at the first row when the current tag is not among the choosable ones.
        int selected = 0;
        for (size_t i = 0; i < m_tags.size(); ++i) {
            tags->addItem(tavex::winmm::FormatTagName(m_tags[i]).qt());
            if (m_tags[i] == currentTag)
                selected = static_cast<int>(i);
        }
        // Connected after the rows are added, because the first addItem already moves the index
        // from -1 to 0 and would fire the signal.
        QObject::connect(tags, QOverload<int>::of(&QComboBox::currentIndexChanged), tags,
                         [this](int index) { FillAttributes(index); });
        tags->setCurrentIndex(selected);
        // Needed although the signal is connected: setCurrentIndex emits nothing when the row is
        // already current, as row 0 is after filling. For another row the formats are just filled
        // twice.
        FillAttributes(selected);
        return TRUE;
    }
    void OnOK() override
    {
        const int tag = Item<QComboBox>(*this, IDC_AUDIO_TAG)->currentIndex();
        const int format = Item<QComboBox>(*this, IDC_AUDIO_ATTRIBUTES)->currentIndex();
        // An empty combo box reports index -1, so with nothing to choose OK leaves the dialog
        // open.
        if (tag < 0 || format < 0 || format >= static_cast<int>(m_formats.size()))
            return;
        m_chosen = m_formats[static_cast<size_t>(format)].bytes;
        m_tagName = tavex::winmm::FormatTagName(m_tags[static_cast<size_t>(tag)]);
        CDialog::OnOK();
    }

private:
    void FillAttributes(int index)
    {
        auto* attributes = Item<QComboBox>(*this, IDC_AUDIO_ATTRIBUTES);
        // List and vector are emptied and filled together, since OnOK uses the row number as an
        // index into m_formats.
        attributes->clear();
        m_formats.clear();
        if (index < 0 || index >= static_cast<int>(m_tags.size()))
            return;
        m_formats = tavex::winmm::ChoosableFormats(m_tags[static_cast<size_t>(index)]);
        int selected = 0;
        for (size_t i = 0; i < m_formats.size(); ++i) {
            attributes->addItem(tavex::winmm::FormatAttributesText(m_formats[i].Header()).qt());
            // Compares the whole format including its extra bytes, so a format that differs only
            // in length or in those bytes is no match and the first row is taken.
            if (m_formats[i].bytes == m_current)
                selected = static_cast<int>(i);
        }
        attributes->setCurrentIndex(selected);
    }

    CString m_caption;
    std::vector<BYTE> m_current;
    std::vector<WORD> m_tags;
    // The formats of the tag selected now, in row order; replaced at each change of tag.
    std::vector<tavex::winmm::ChoosableFormat> m_formats;
};

} // namespace

// ---- the compressor dialog ----

CCompressionSetupDlg::CCompressionSetupDlg(CMovieConfig* settings, CWnd* parent)
    : CDialog(IDD_COMPRESSION_SETUP, parent), m_settings(settings)
{
    RegisterDialogTemplate(&kCompressionTemplate);
    InstallCodecBoxes();
}

CCompressionSetupDlg::~CCompressionSetupDlg()
{
    // Repeats the work of OnDestroy without closing a handle twice, since the list is emptied
    // there.
    CloseCompressors();
}

std::vector<DWORD> CCompressionSetupDlg::ListedCodes() const
{
    // One code per row in row order, so one listed codec X gives X followed by kUncompressed. A
    // handle that cannot be queried also reports kUncompressed. The result is empty before
    // OnInitDialog and after the window is destroyed.
    std::vector<DWORD> codes;
    for (HIC hic : m_compressors) {
        ICINFO info{};
        codes.push_back(hic && ICGetInfo(hic, &info, sizeof info) ? info.fccHandler : kUncompressed);
    }
    return codes;
}

HIC CCompressionSetupDlg::Current() const
{
    const auto* list = Item<QComboBox>(*this, IDC_COMPRESSOR);
    const int index = list ? list->currentIndex() : -1;
    // No selection and the uncompressed row both give null, so callers treat them alike.
    return index >= 0 && index < static_cast<int>(m_compressors.size()) ? m_compressors[static_cast<size_t>(index)]
                                                                        : nullptr;
}

BOOL CCompressionSetupDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    auto* slider = Item<QSlider>(*this, IDC_QUALITY);
    slider->setOrientation(Qt::Horizontal);
    slider->setRange(0, kQualityMaximum);
    slider->setSingleStep(100);
    slider->setPageStep(1000);
    // Also fires for the setValue in ApplySelection, not only when the user drags.
    QObject::connect(slider, &QSlider::valueChanged, slider, [this](int value) { ShowQuality(value); });

    auto* list = Item<QComboBox>(*this, IDC_COMPRESSOR);
    int selected = -1;
    ICINFO info{};
    // The second argument is a running index here; the loop ends at the first index without a
    // driver.
    for (DWORD i = 0; ICInfo(ICTYPE_VIDEO, i, &info); ++i) {
        HIC hic = ICOpen(ICTYPE_VIDEO, info.fccHandler, ICMODE_COMPRESS);
        if (!hic)
            continue;
        // A null output format asks whether the codec can compress this input to any format at
        // all. Codecs skipped from here on must be closed on the spot, as CloseCompressors knows
        // only the listed ones.
        if (ICCompressQuery(hic, &m_input, nullptr) != ICERR_OK) {
            ICClose(hic);
            continue;
        }
        ICINFO opened{};
        // The enumeration record need not be complete, so description and handler code are taken
        // from the opened instance.
        ICGetInfo(hic, &opened, sizeof opened);
        const CString description(opened.szDescription);
        if (description.IsEmpty()) {
            ICClose(hic);
            continue;
        }
        // The size before push_back is the row this codec is about to get: with two codecs listed,
        // it becomes row 2. If several report the same code, the last one wins.
        if (opened.fccHandler == m_fccHandler)
            selected = static_cast<int>(m_compressors.size());
        list->addItem(description.qt());
        m_compressors.push_back(hic);
    }
    CString uncompressed;
    uncompressed.LoadString(IDS_OPT_UNCOMPRESSED);
    m_uncompressedIndex = static_cast<int>(m_compressors.size());
    list->addItem(uncompressed.qt());
    // The null entry keeps handles and rows in step: three codecs take rows 0 to 2 and
    // uncompressed is row 3.
    m_compressors.push_back(nullptr);
    if (m_fccHandler == kUncompressed)
        selected = m_uncompressedIndex;
    // A stored codec that is not listed falls back to the first row, which is the uncompressed one
    // if no codec was accepted.
    if (selected < 0)
        selected = 0;

    // A rate of 0 means off, so it shows as an unticked box with 0 beside it.
    Item<QCheckBox>(*this, IDC_KEY_FRAMES)->setChecked(m_keyFrameRate != 0);
    Item<QLineEdit>(*this, IDC_KEY_FRAME_RATE)->setText(QString::number(m_keyFrameRate));
    Item<QCheckBox>(*this, IDC_DATA_RATE)->setChecked(m_dataRate != 0);
    Item<QLineEdit>(*this, IDC_DATA_RATE_VALUE)->setText(QString::number(m_dataRate));

    list->setCurrentIndex(selected);
    // Connected only once the list is complete and the row is set; the direct call below does the
    // first pass.
    QObject::connect(list, QOverload<int>::of(&QComboBox::currentIndexChanged), list,
                     [this](int) { ApplySelection(); });
    ApplySelection();
    // Must follow ApplySelection, which enables the edit fields by codec flags alone and would
    // undo the narrowing by the check boxes.
    if (selected != m_uncompressedIndex)
        ApplyChecks();
    return TRUE;
}

void CCompressionSetupDlg::ShowQuality(int position)
{
    if (auto* value = Item<QLabel>(*this, IDC_QUALITY_VALUE))
        value->setText(QString::number(position * 100 / kQualityMaximum));
}

void CCompressionSetupDlg::ApplySelection()
{
    HIC hic = Current();
    if (!hic) {
        Enable(*this,
               {IDC_KEY_FRAMES, IDC_KEY_FRAME_RATE, IDC_KEY_FRAME_LABEL, IDC_DATA_RATE, IDC_DATA_RATE_VALUE,
                IDC_DATA_RATE_LABEL, IDC_QUALITY_LABEL, IDC_QUALITY_VALUE, IDC_QUALITY, IDC_CONFIGURE, IDC_ABOUT},
               false);
        // Clears the percentage left over from the codec selected before.
        Item<QLabel>(*this, IDC_QUALITY_VALUE)->clear();
        return;
    }
    const DWORD flags = FlagsOf(hic);
    // VIDCF_CRUNCH marks a codec that can compress to a given size, VIDCF_TEMPORAL one that uses
    // key frames; without the flag the matching group has no effect and is disabled.
    Enable(*this, {IDC_DATA_RATE, IDC_DATA_RATE_VALUE, IDC_DATA_RATE_LABEL}, flags & VIDCF_CRUNCH);
    Enable(*this, {IDC_KEY_FRAMES, IDC_KEY_FRAME_RATE, IDC_KEY_FRAME_LABEL}, flags & VIDCF_TEMPORAL);
    const bool quality = flags & VIDCF_QUALITY;
    Enable(*this, {IDC_QUALITY_LABEL, IDC_QUALITY_VALUE, IDC_QUALITY}, quality);
    if (quality) {
        // -1 stands for the codec's own default. m_quality is not changed here, so while it is -1
        // each codec the user tries shows its own default.
        const int position = m_quality == -1 ? static_cast<int>(ICGetDefaultQuality(hic)) : m_quality;
        auto* slider = Item<QSlider>(*this, IDC_QUALITY);
        slider->setValue(position);
        // setValue emits nothing if the position is unchanged, so the text is set directly, from
        // the value the slider holds after limiting it to its range.
        ShowQuality(slider->value());
    } else {
        Item<QLabel>(*this, IDC_QUALITY_VALUE)->clear();
    }
    Enable(*this, {IDC_CONFIGURE}, ICQueryConfigure(hic));
    Enable(*this, {IDC_ABOUT}, ICQueryAbout(hic));
}

void CCompressionSetupDlg::ApplyChecks()
{
    const DWORD flags = FlagsOf(Current());
    // The flag is tested first so that a ticked box cannot enable a field the codec does not
    // support.
    if (flags & VIDCF_CRUNCH)
        Enable(*this, {IDC_DATA_RATE_VALUE}, Checked(*this, IDC_DATA_RATE));
    if (flags & VIDCF_TEMPORAL)
        Enable(*this, {IDC_KEY_FRAME_RATE}, Checked(*this, IDC_KEY_FRAMES));
}

void CCompressionSetupDlg::OnConfigure()
{
    HIC hic = Current();
    if (!hic)
        return;
    ICINFO info{};
    ICGetInfo(hic, &info, sizeof info);
    BYTE* stored = nullptr;
    int size = 0;
    // Loads the saved state into the codec first, so that its box opens with the settings kept for
    // this handler code. The array comes from new[] and is released here.
    if (m_settings && m_settings->GetCodecConfiguration(info.fccHandler, &stored, &size)) {
        ICSetState(hic, stored, static_cast<DWORD>(size));
        delete[] stored;
    }
    ICConfigure(hic, GetSafeHwnd());
    // With a null buffer the codec returns the size of its state. Zero or a negative error code
    // means there is nothing to save.
    const LRESULT bytes = ICGetState(hic, nullptr, 0);
    if (bytes > 0 && m_settings) {
        std::vector<BYTE> state(static_cast<size_t>(bytes));
        ICGetState(hic, state.data(), static_cast<DWORD>(bytes));
        // Saves whatever state the codec holds after the box, without looking at how the box was
        // closed.
        m_settings->SetCodecConfiguration(info.fccHandler, state.data(), static_cast<int>(bytes));
    }
}

BOOL CCompressionSetupDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // Only the control id in the low word decides. Ids not handled here, among them OK and Cancel,
    // go on to the base class.
    switch (LOWORD(wParam)) {
    case IDC_KEY_FRAMES:
    case IDC_DATA_RATE:
        if (Current())
            ApplyChecks();
        return TRUE;
    case IDC_CONFIGURE:
        OnConfigure();
        return TRUE;
    case IDC_ABOUT:
        if (HIC hic = Current())
            ICAbout(hic, GetSafeHwnd());
        return TRUE;
    default:
        return CDialog::OnCommand(wParam, lParam);
    }
}

void CCompressionSetupDlg::OnOK()
{
    HIC hic = Current();
    if (!hic) {
        m_fccHandler = kUncompressed;
        // Uncompressed has no driver to ask, so the text of the row serves as description.
        m_description = Item<QComboBox>(*this, IDC_COMPRESSOR)->currentText();
    } else {
        ICINFO info{};
        ICGetInfo(hic, &info, sizeof info);
        m_fccHandler = info.fccHandler;
        m_description = CString(info.szDescription);
    }
    auto* slider = Item<QSlider>(*this, IDC_QUALITY);
    // A disabled slider belongs to a codec without quality support, and m_quality then keeps its
    // former value.
    if (hic && slider->isEnabled()) {
        // Left at the codec's default, a default quality stays the default.
        const int position = slider->value();
        // With m_quality at -1 and a default of 7500, a slider at 7500 leaves -1 while 8000 stores
        // 8000. An explicit quality is stored as a number even if it equals the default.
        if (!(m_quality == -1 && position == static_cast<int>(ICGetDefaultQuality(hic))))
            m_quality = position;
    }
    // An unticked box stores 0, which OnInitDialog reads as off next time; a ticked box with
    // unreadable text ends up the same.
    m_keyFrameRate = Checked(*this, IDC_KEY_FRAMES) ? NumberOf(Item<QLineEdit>(*this, IDC_KEY_FRAME_RATE)->text()) : 0;
    m_dataRate = Checked(*this, IDC_DATA_RATE) ? NumberOf(Item<QLineEdit>(*this, IDC_DATA_RATE_VALUE)->text()) : 0;
    // Comes last because destroying the window closes the codecs and empties the list that the
    // lines above read.
    CDialog::OnOK();
}

void CCompressionSetupDlg::OnDestroy()
{
    // Runs before the base class, while the window can still be asked for its combo box.
    CloseCompressors();
    CDialog::OnDestroy();
}

void CCompressionSetupDlg::CloseCompressors()
{
    // Closes in reverse order of opening and skips the null handle of the uncompressed row.
    for (auto it = m_compressors.rbegin(); it != m_compressors.rend(); ++it)
        if (*it)
            ICClose(*it);
    // Must come before clearing the combo box: that changes the index to -1 and runs
    // ApplySelection, which then finds no handle instead of a closed one.
    m_compressors.clear();
    if (auto* list = Item<QComboBox>(*this, IDC_COMPRESSOR))
        list->clear();
}

// ---- the audio chooser and the codec boxes ----

INT_PTR ChooseAudioFormat(CWnd* parent, const CString& caption, std::vector<BYTE>& format, CString& tagName)
{
    CAudioFormatChooser chooser(parent, caption, format);
    const INT_PTR answer = chooser.DoModal();
    // On Cancel the caller's format and tag name stay as they were; format is both the
    // preselection and the result.
    if (answer != IDOK)
        return answer;
    format = chooser.m_chosen;
    tagName = chooser.m_tagName;
    return IDOK;
}

void InstallCodecBoxes()
{
    // Every compression dialog calls this from its constructor; the flag lets just the first call
    // install the handler.
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    // One handler serves both boxes, told apart by about. It captures nothing, so it stays usable
    // after the dialog that installed it is gone.
    tavex::vfw::SetCodecBoxHandler([](HIC hic, HWND owner, bool about) -> LRESULT {
        CWnd* parent = CWnd::FromHandle(owner);
        if (about) {
            ICINFO info{};
            ICGetInfo(hic, &info, sizeof info);
            AfxMessageBox(CString(info.szDescription).GetString(), MB_OK | MB_ICONINFORMATION);
            return ICERR_OK;
        }
        CQvxcConfigureDlg dialog(hic, parent);
        // Any answer other than OK, Cancel included, is reported as ICERR_UNSUPPORTED.
        return dialog.DoModal() == IDOK ? ICERR_OK : ICERR_UNSUPPORTED;
    });
}
