/*
 * Edits one title clip in a modal dialog and hands the result back to the project. The dialog
 * keeps its own copy of the values: a clip or the remembered settings fill them at construction,
 * the controls show them, and a redraw reads the controls back before it draws the preview. OK
 * writes the values into the working clip and the settings, and EditTitleClip copies the working
 * clip to the caller once any folder question is settled. Durations are held in units of 100
 * nanoseconds, but the edit control and note lengths use milliseconds, hence the factors of 10000.
 */
#include <presenter/TitleDlg.h>

#include <resources/manager/archive_ids.h>
#include <resources/manager/lifecycle_ids.h>
#include <resources/manager/package_ids.h>
#include <resources/manager/reporter_ids.h>

#include <media/facts/QVXDShowFacts.h>
#include <project/ManagerProject.h>
#include <utility/FileDialogs.h>
#include <utility/Tips.h>

#include <platform/win/ui/ColorDialog.h>
#include <platform/win/ui/ComboBox.h>
#include <platform/win/ui/DialogControls.h>
#include <platform/win/ui/FontDialog.h>
#include <platform/win/ui/RichEditCtrl.h>

#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QPixmap>

using namespace tavex::win;

namespace {

constexpr DWORD kText = WS_CHILD | WS_VISIBLE | SS_LEFT;
constexpr DWORD kPush = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
constexpr DWORD kCheck = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX;
constexpr DWORD kRadio = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTORADIOBUTTON;
constexpr DWORD kEdit = WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER;

// Positions and sizes are in dialog units. Radio buttons clear each other within a group, so
// WS_GROUP on each L button and on the control after each R keeps the title's alignment apart from
// the description's. The order of the items is the tab order, and a label's access key moves to
// the control that follows it, so a label must stay directly before its control.
DialogTemplate TitleTemplate()
{
    DialogTemplate t{IDD_TITLE_CLIP,
                     u"Title Clip Details",
                     u"MS Shell Dlg",
                     8,
                     WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
                     420,
                     260,
                     {}};
    auto& i = t.items;
    i.push_back({-1, u"STATIC", u"&Title:", kText, 7, 7, 60, 10});
    i.push_back({IDC_TITLE_TEXT, u"EDIT", u"", kEdit | ES_MULTILINE | ES_AUTOVSCROLL, 7, 18, 150, 36});
    i.push_back({IDC_TITLE_FONT, u"BUTTON", u"&Font...", kPush, 7, 57, 40, 14});
    i.push_back({IDC_TITLE_LEFT, u"BUTTON", u"L", kRadio | WS_GROUP, 60, 59, 28, 10});
    i.push_back({IDC_TITLE_CENTER, u"BUTTON", u"C", kRadio, 92, 59, 28, 10});
    i.push_back({IDC_TITLE_RIGHT, u"BUTTON", u"R", kRadio, 124, 59, 28, 10});
    i.push_back({-1, u"STATIC", u"&Description:", kText | WS_GROUP, 7, 76, 60, 10});
    i.push_back({IDC_DESCRIPTION_TEXT, u"EDIT", u"", kEdit | ES_MULTILINE | ES_AUTOVSCROLL, 7, 87, 150, 36});
    i.push_back({IDC_DESCRIPTION_FONT, u"BUTTON", u"F&ont...", kPush, 7, 126, 40, 14});
    i.push_back({IDC_DESCRIPTION_LEFT, u"BUTTON", u"L", kRadio | WS_GROUP, 60, 128, 28, 10});
    i.push_back({IDC_DESCRIPTION_CENTER, u"BUTTON", u"C", kRadio, 92, 128, 28, 10});
    i.push_back({IDC_DESCRIPTION_RIGHT, u"BUTTON", u"R", kRadio, 124, 128, 28, 10});
    i.push_back({IDC_BACKGROUND_COLOR, u"BUTTON", u"Background &Color...", kPush | WS_GROUP, 7, 146, 90, 14});
    i.push_back({IDC_USE_BACKGROUND_IMAGE, u"BUTTON", u"Use backgrou&nd image", kCheck, 7, 164, 100, 10});
    i.push_back({IDC_BACKGROUND_IMAGE, u"BUTTON", u"Bac&kground Image...", kPush, 7, 177, 90, 14});
    // Unlike the other labels this one has an identifier of its own, because UpdateControls greys
    // it together with the position list.
    i.push_back({IDC_IMAGE_POSITION_LABEL, u"STATIC", u"Ima&ge Position:", kText, 7, 196, 60, 10});
    i.push_back(
        {IDC_IMAGE_POSITION, u"ComboBox", u"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST, 70, 194, 87, 12});
    i.push_back({IDC_TITLE_PREVIEW, u"STATIC", u"", kText, 165, 7, 248, 186});
    i.push_back({-1, u"STATIC", u"Dura&tion:", kText, 165, 200, 40, 10});
    i.push_back({IDC_TITLE_DURATION, u"EDIT", u"", kEdit | ES_AUTOHSCROLL, 205, 198, 60, 12});
    i.push_back({IDC_MATCH_NOTE, u"BUTTON", u"&Match to audio note duration", kCheck, 270, 200, 140, 10});
    i.push_back({-1, u"BUTTON", u"Audio note", WS_CHILD | WS_VISIBLE | BS_GROUPBOX, 7, 212, 250, 30});
    i.push_back({IDC_NOTE_RECORD, u"BUTTON", u"&Record", kPush, 14, 223, 50, 14});
    i.push_back({IDC_NOTE_PLAY, u"BUTTON", u"&Play", kPush, 68, 223, 50, 14});
    i.push_back({IDC_NOTE_STOP, u"BUTTON", u"S&top", kPush, 122, 223, 50, 14});
    i.push_back({IDC_NOTE_CLEAR, u"BUTTON", u"C&lear", kPush, 176, 223, 70, 14});
    i.push_back({IDOK, u"BUTTON", u"OK", kPush | BS_DEFPUSHBUTTON, 306, 240, 50, 14});
    i.push_back({IDCANCEL, u"BUTTON", u"Cancel", kPush, 363, 240, 50, 14});
    return t;
}

// The constructors register this object's address, so it has to outlive the dialogs.
const DialogTemplate kTitleTemplate = TitleTemplate();

// The index in this table is the image position kept in clips and settings: 0 is Center, 1 is
// Stretch, 10 is LowerRight. Reordering the names would change what stored positions mean.
const char16_t* const kPositions[] = {u"Center",      u"Stretch",     u"Tile",       u"UpperLeft",
                                      u"UpperCenter", u"UpperRight",  u"CenterLeft", u"CenterRight",
                                      u"LowerLeft",   u"LowerCenter", u"LowerRight"};

// Empty unless SetNoteLengthQuery has filled it; while it is empty, NoteLengthMs measures the file
// itself.
CTitleDlg::NoteLengthQuery& NoteLengthHook()
{
    static CTitleDlg::NoteLengthQuery query;
    return query;
}

// Either function in it may be empty, so EditTitleClip tests each one before calling it.
TitleEditorHost& Host()
{
    static TitleEditorHost host;
    return host;
}

// Turns three radio buttons with consecutive identifiers into an alignment of 0, 1 or 2. With
// first = 1014 and button 1016 checked the result is 2; with none checked it is 0.
int CheckedOf(const CWnd* dialog, int first)
{
    for (int i = 0; i < 3; ++i)
        if (IsDlgChecked(dialog, first + i))
            return i;
    return 0;
}

} // namespace

// A new title starts from the remembered look, which m_settings has loaded by the time this body
// runs. The working clip is copied from the settings, so it also carries the values the dialog has
// no control for.
CTitleDlg::CTitleDlg(int width, int height) : CAudioNoteDialogBase(IDD_TITLE_CLIP), m_settings(this)
{
    RegisterDialogTemplate(&kTitleTemplate);
    m_preview = QImage(width, height, QImage::Format_ARGB32);
    std::copy(std::begin(m_settings.m_customColors), std::end(m_settings.m_customColors), m_customColors);
    m_settings.SetImagePosition(0);
    m_working = m_settings;
    Fill(m_settings);
    // These come after Fill, which has just taken over the remembered image. A new title starts
    // without one; the last used image returns only when the user ticks the image box.
    m_imagePosition = 0;
    m_useImage = false;
    m_imagePath.Empty();
}

CTitleDlg::CTitleDlg(const CTitleClip& clip) : CAudioNoteDialogBase(IDD_TITLE_CLIP), m_working(clip), m_settings(this)
{
    RegisterDialogTemplate(&kTitleTemplate);
    // StoreInto takes the clip's width and height from this image, so it must exist before the
    // call below. At least 1 by 1 keeps the image from being null when the clip has no size.
    m_preview = QImage(std::max(clip.GetWidth(), 1), std::max(clip.GetHeight(), 1), QImage::Format_ARGB32);
    std::copy(std::begin(m_settings.m_customColors), std::end(m_settings.m_customColors), m_customColors);
    Fill(m_working);
    // What is remembered when the dialog ends is this clip's look.
    StoreInto(m_settings);
}

// The settings are saved by their own destructor, which runs after this body, so the custom
// colours must be handed over here to be remembered, after a cancel as well.
CTitleDlg::~CTitleDlg()
{
    std::copy(std::begin(m_customColors), std::end(m_customColors), m_settings.m_customColors);
}

// Returns the query that was in force, so that a caller can put it back afterwards. An empty query
// restores the measuring of the file.
CTitleDlg::NoteLengthQuery CTitleDlg::SetNoteLengthQuery(NoteLengthQuery query)
{
    NoteLengthQuery previous = std::move(NoteLengthHook());
    NoteLengthHook() = std::move(query);
    return previous;
}

// Copies the clip's values into the members without touching the controls; OnInitDialog shows them
// later.
void CTitleDlg::Fill(const CTitleClip& clip)
{
    m_title = clip.GetName();
    m_titleColor = clip.GetTitleColor();
    m_titleAlign = clip.GetTitleAlignment();
    clip.GetTitleFont(m_titleFont);
    m_description = clip.GetTextNote();
    m_descriptionColor = clip.GetDescriptionColor();
    m_descriptionAlign = clip.GetDescriptionAlignment();
    clip.GetDescriptionFont(m_descriptionFont);
    m_background = clip.GetBackgroundColor();
    // A note without a folder name is looked up in AudioNotes. A clip without a note leaves the
    // base's note state alone.
    if (!clip.GetAudioNoteFileName().IsEmpty()) {
        CString folder = clip.GetAudioNoteSubFolder();
        if (folder.IsEmpty())
            folder = u"AudioNotes";
        SetNoteSubFolder(folder);
        SetExistingAudioNoteFileName(clip.GetAudioNoteFileName());
    }
    // The duration is asked of a copy, so the caller's clip stays as it is whatever the call does.
    CTitleClip copy(clip);
    m_duration = copy.GetDuration();
    m_match = clip.GetMatchAudioNote();
    m_imagePath = clip.GetImageFilePath();
    m_useImage = !m_imagePath.IsEmpty();
    m_imagePosition = clip.GetImagePosition();
    m_folder = clip.GetFolder();
}

// Writes the members, not the controls, so ReadTexts has to run first when the window is open. It
// serves both the working clip and the settings.
void CTitleDlg::StoreInto(CTitleClip& clip)
{
    clip.SetName(m_title);
    clip.SetTitleFont(m_titleFont);
    clip.SetTitleColor(m_titleColor);
    clip.SetTitleAlignment(m_titleAlign);
    clip.SetTextNote(m_description.GetString());
    clip.SetDescriptionFont(m_descriptionFont);
    clip.SetDescriptionColor(m_descriptionColor);
    clip.SetDescriptionAlignment(m_descriptionAlign);
    clip.SetWidth(m_preview.width());
    clip.SetHeight(m_preview.height());
    clip.SetBackgroundColor(m_background);
    // Three cases: a dropped note is removed from the clip, a new recording replaces its note, and
    // otherwise the clip keeps the note it already had.
    if (m_noteDropped) {
        clip.SetAudioNoteFileName(u"");
    } else if (HasNewRecording()) {
        clip.SetAudioNoteFileName(GetNewRecordingFileName().GetString());
        clip.SetAudioNoteSubFolder(GetNoteSubFolder().GetString());
    }
    clip.SetFolder(m_folder.GetString());
    clip.SetDuration(m_duration);
    clip.SetMatchAudioNote(m_match);
    // Importing is skipped when the clip already holds this path, so confirming an unchanged image
    // does not import it again. With the box unticked the clip loses its image, though m_imagePath
    // still remembers it for this dialog.
    if (m_useImage && !m_imagePath.IsEmpty()) {
        CString path = m_imagePath;
        if (path != clip.GetImageFilePath())
            clip.ImportImageFile(path, false);
    } else {
        clip.ClearImageFile();
    }
    clip.SetImagePosition(m_imagePosition);
}

// Gives 0 for a dropped note or an empty path, so a caller that must tell "no note" from "no
// length" has to ask HasAudioNote too.
LONGLONG CTitleDlg::NoteLengthMs() const
{
    if (m_noteDropped)
        return 0;
    const CString path = GetAudioNotePath();
    if (path.IsEmpty())
        return 0;
    if (NoteLengthHook())
        return NoteLengthHook()(path);
    // From 100-nanosecond units to milliseconds: 25,000,000 becomes 2500.
    return QVXDShowFacts::GetStreamLength(path.GetString()) / 10000;
}

bool CTitleDlg::IsDurationEditEnabled() const
{
    QWidget* edit = GetDlgItemWidget(IDC_TITLE_DURATION);
    return edit && edit->isEnabled();
}

// The two controls are attached before the base starts, and m_ready is set only after all values
// are shown. Until then UpdateAudioButtons stays away from UpdateControls, which would read the
// still unset duration edit and overwrite m_duration.
BOOL CTitleDlg::OnInitDialog()
{
    m_durationEdit.SubclassDlgItem(IDC_TITLE_DURATION, this);
    m_colorButton.SubclassDlgItem(IDC_BACKGROUND_COLOR, this);
    const BOOL result = CAudioNoteDialogBase::OnInitDialog();
    tavex::win::SetDlgItemText(this, IDC_TITLE_TEXT, m_title);
    tavex::win::SetDlgItemText(this, IDC_DESCRIPTION_TEXT, m_description);
    // The alignment is an offset from the left button: 1 gives 1015, the centre one. This relies
    // on the three identifiers being consecutive.
    SetDlgChecked(this, IDC_TITLE_LEFT + m_titleAlign, true);
    SetDlgChecked(this, IDC_DESCRIPTION_LEFT + m_descriptionAlign, true);
    m_colorButton.SetColor(m_background);
    if (auto* list = DlgControl<QComboBox>(this, IDC_IMAGE_POSITION)) {
        // The list is filled and set before the signal is connected. The first item added to an
        // empty list becomes current, and a connected handler would then reset m_imagePosition to
        // 0.
        for (const char16_t* name : kPositions)
            list->addItem(QString::fromUtf16(name));
        list->setCurrentIndex(m_imagePosition);
        QObject::connect(list, &QComboBox::currentIndexChanged, list, [this](int index) {
            // A list without a current item reports -1, which is taken as Center.
            m_imagePosition = std::max(index, 0);
            Redraw();
        });
    }
    m_durationEdit.SetTimeMs(DWORD(m_duration / 10000));
    SetDlgChecked(this, IDC_MATCH_NOTE, m_match);
    SetDlgChecked(this, IDC_USE_BACKGROUND_IMAGE, m_useImage);
    m_ready = true;
    UpdateControls();
    Redraw();
    return result;
}

// Brings the members up to date with the controls. Fonts, colours and the image need no reading,
// since their handlers store them at once.
void CTitleDlg::ReadTexts()
{
    m_title = DlgItemText(this, IDC_TITLE_TEXT);
    m_description = DlgItemText(this, IDC_DESCRIPTION_TEXT);
    m_titleAlign = CheckedOf(this, IDC_TITLE_LEFT);
    m_descriptionAlign = CheckedOf(this, IDC_DESCRIPTION_LEFT);
    if (m_durationEdit.GetSafeHwnd())
        m_duration = LONGLONG(m_durationEdit.m_value) * 10000;
}

// Draws a temporary clip, so trying out values changes neither the working clip nor the settings.
// Before the window exists there is nothing to read or show, and the call does nothing.
void CTitleDlg::Redraw()
{
    if (!GetSafeHwnd())
        return;
    ReadTexts();
    CTitleClip preview;
    {
        preview.SetName(m_title);
        preview.SetTitleFont(m_titleFont);
        preview.SetTitleColor(m_titleColor);
        preview.SetTitleAlignment(m_titleAlign);
        preview.SetTextNote(m_description.GetString());
        preview.SetDescriptionFont(m_descriptionFont);
        preview.SetDescriptionColor(m_descriptionColor);
        preview.SetDescriptionAlignment(m_descriptionAlign);
        preview.SetBackgroundColor(m_background);
        // The file is loaded as a picture here and not imported, because importing at each redraw
        // would leave copies in the image folder.
        if (m_useImage && !m_imagePath.IsEmpty())
            preview.SetPictureFromFile(m_imagePath.GetString());
        preview.SetImagePosition(m_imagePosition);
    }
    // Drawn at the clip's full size and only then scaled to the label, so the layout matches the
    // real title and GetPreview returns the unscaled picture.
    preview.Draw(m_preview);
    if (auto* label = DlgControl<QLabel>(this, IDC_TITLE_PREVIEW))
        label->setPixmap(
            QPixmap::fromImage(m_preview.scaled(label->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

void CTitleDlg::UpdateAudioButtons()
{
    CAudioNoteDialogBase::UpdateAudioButtons();
    // The base's start updates its buttons before the duration is shown.
    if (m_ready && !m_inUpdate)
        UpdateControls();
}

// Settles what depends on the note, the match box and the image box, and corrects the duration to
// fit. m_inUpdate is set around the base call so that a return through the virtual
// UpdateAudioButtons does not start this method again.
void CTitleDlg::UpdateControls()
{
    m_inUpdate = true;
    CAudioNoteDialogBase::UpdateAudioButtons();
    m_inUpdate = false;
    const bool busy = GetRecorder().IsRecording() || GetRecorder().IsPlaying();
    // While a note is recorded or played, its length is not judged and the duration stays as it
    // was.
    if (busy) {
        tavex::win::EnableDlgItem(this, IDC_TITLE_DURATION, false);
        tavex::win::EnableDlgItem(this, IDC_MATCH_NOTE, false);
        return;
    }
    if (m_durationEdit.GetSafeHwnd())
        m_duration = LONGLONG(m_durationEdit.m_value) * 10000;
    LONGLONG lower = m_settings.m_minimumDuration / 10000;
    if (HasAudioNote()) {
        tavex::win::EnableDlgItem(this, IDC_MATCH_NOTE, true);
        const LONGLONG length = NoteLengthMs();
        // A note must be longer than the minimum, not equal to it: with a minimum of 1000 ms, a
        // note of 1000 ms is dropped and one of 1001 ms is kept.
        if (length <= lower) {
            CString text;
            text.Format(IDS_TITLE_NOTE_TOO_SHORT, double(m_settings.m_minimumDuration) / 1e7);
            AfxMessageBox(text, MB_ICONEXCLAMATION);
            // A note made here goes from the disk; an earlier one leaves this title.
            m_buttons.DeleteNewRecording();
            m_note.SetExistingAudioNoteFileName(CString());
            m_noteDropped = true;
            // With m_noteDropped set, HasAudioNote is now false, so this inner call takes the
            // branch without a note and goes no deeper. It finishes the remaining controls, which
            // is why the outer call returns.
            UpdateControls();
            if (QWidget* record = GetDlgItemWidget(IDC_NOTE_RECORD))
                record->setFocus();
            return;
        }
        // From here the note's length is the lower bound, so a title never ends before its note.
        lower = length;
    } else {
        tavex::win::EnableDlgItem(this, IDC_MATCH_NOTE, false);
        SetDlgChecked(this, IDC_MATCH_NOTE, false);
        m_match = FALSE;
    }
    m_match = IsDlgChecked(this, IDC_MATCH_NOTE);
    // With a note of 7200 ms, a duration of 5000 ms is raised to 7200, and one of 9000 ms stays
    // unless the match box is ticked. Without a note the box was cleared above, so only the
    // minimum counts.
    if (m_duration < lower * 10000 || m_match)
        m_duration = lower * 10000;
    // The bounds are set before the time, so the edit receives a value that already lies within
    // them.
    m_durationEdit.m_minimum = DWORD(lower);
    m_durationEdit.m_maximum = 0xFFFFFFFF;
    if (m_durationEdit.GetSafeHwnd())
        m_durationEdit.SetTimeMs(DWORD(m_duration / 10000));
    tavex::win::EnableDlgItem(this, IDC_TITLE_DURATION, !m_match);
    const bool image = IsDlgChecked(this, IDC_USE_BACKGROUND_IMAGE);
    for (int id : {IDC_IMAGE_POSITION, IDC_IMAGE_POSITION_LABEL, IDC_BACKGROUND_IMAGE})
        tavex::win::EnableDlgItem(this, id, image);
}

// The font is a reference to the member, so accepting the dialog changes it in place and
// cancelling leaves font and colour alone. The colour travels separately because a LOGFONTW has no
// room for it.
void CTitleDlg::ChooseFont(bool title)
{
    LOGFONTW& font = title ? m_titleFont : m_descriptionFont;
    CFontDialog dialog(&font, CF_EFFECTS | CF_BOTH | CF_TTONLY | CF_INITTOLOGFONTSTRUCT, nullptr, this);
    dialog.m_cf.rgbColors = title ? m_titleColor : m_descriptionColor;
    if (dialog.DoModal() != IDOK)
        return;
    dialog.GetCurrentFont(&font);
    (title ? m_titleColor : m_descriptionColor) = dialog.GetColor();
    Redraw();
}

// The bound is formatted in seconds: 10,000,000 becomes 1.0. Other notifications go to the base.
BOOL CTitleDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header && header->idFrom == static_cast<UINT_PTR>(IDC_TITLE_DURATION) && header->code == RTN_REFUSED) {
        CString format;
        format.LoadString(IDS_GRAPH_MINIMUM_TIP);
        TipRequest tip;
        tip.text.Format(format, double(m_settings.m_minimumDuration) / 1e7);
        tip.parent = GetWidget();
        tip.captionId = IDS_TIP_CAPTION;
        ShowTipMessage(IDS_TITLE_MINIMUM_TIP, tip);
        return TRUE;
    }
    return CAudioNoteDialogBase::OnNotify(wParam, lParam, result);
}

// Only button clicks are handled here. Typing in the text boxes causes no redraw by itself; the
// new text reaches the preview with the next one.
BOOL CTitleDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    if (HIWORD(wParam) == BN_CLICKED) {
        switch (id) {
        case IDC_TITLE_FONT:
        case IDC_DESCRIPTION_FONT:
            ChooseFont(id == IDC_TITLE_FONT);
            return TRUE;
        case IDC_TITLE_LEFT:
        case IDC_TITLE_CENTER:
        case IDC_TITLE_RIGHT:
        case IDC_DESCRIPTION_LEFT:
        case IDC_DESCRIPTION_CENTER:
        case IDC_DESCRIPTION_RIGHT:
            Redraw();
            return TRUE;
        case IDC_BACKGROUND_COLOR: {
            CColorDialog dialog(m_background, CC_RGBINIT | CC_FULLOPEN, this);
            // The colour dialog edits this array directly, and the destructor passes it on to the
            // settings.
            dialog.m_cc.lpCustColors = m_customColors;
            if (dialog.DoModal() == IDOK) {
                m_background = dialog.GetColor();
                m_colorButton.SetColor(m_background);
                Redraw();
            }
            return TRUE;
        }
        case IDC_BACKGROUND_IMAGE: {
            CString filter;
            filter.Format(IDS_IMAGE_FILES_FILTER, u" (*.bmp;*.jpg;*.gif;*.png)|*.bmp;*.jpg;*.gif;*.png||");
            // Used when the filter text could not be made from the resources.
            if (filter.IsEmpty())
                filter = u"Image files (*.bmp;*.jpg;*.gif;*.png)|*.bmp;*.jpg;*.gif;*.png||";
            CFileDialog dialog(TRUE, nullptr, nullptr, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, filter, GetWidget());
            dialog.m_ofn.lpstrInitialDir = m_settings.m_imageFolder;
            if (dialog.DoModal() == IDOK) {
                m_imagePath = dialog.GetPathName();
                // Folder and file go straight into the settings, so they are remembered even if
                // the title itself is cancelled.
                m_settings.m_imageFolder = CString(QFileInfo(m_imagePath.qt()).path());
                m_settings.m_lastUsedImage = m_imagePath;
                Redraw();
            }
            return TRUE;
        }
        case IDC_USE_BACKGROUND_IMAGE:
            m_useImage = IsDlgChecked(this, IDC_USE_BACKGROUND_IMAGE);
            // Ticking the box without a chosen image falls back on the last used one. That may be
            // empty as well, and OnOK then asks for an image.
            if (m_useImage && m_imagePath.IsEmpty())
                m_imagePath = m_settings.m_lastUsedImage;
            UpdateControls();
            Redraw();
            return TRUE;
        case IDC_MATCH_NOTE:
            m_match = IsDlgChecked(this, IDC_MATCH_NOTE);
            UpdateControls();
            return TRUE;
        default:
            break;
        }
    }
    return CAudioNoteDialogBase::OnCommand(wParam, lParam);
}

// An image title without an image is refused and the dialog stays open, before anything has been
// stored.
void CTitleDlg::OnOK()
{
    if (m_useImage && m_imagePath.IsEmpty()) {
        AfxMessageBox(IDS_NO_BACKGROUND_IMAGE, MB_ICONEXCLAMATION);
        if (QWidget* button = GetDlgItemWidget(IDC_BACKGROUND_IMAGE))
            button->setFocus();
        return;
    }
    ReadTexts();
    // Must come between reading and storing: it may raise the duration to its bound or drop a note
    // that is too short, and both clips have to receive the corrected values.
    UpdateControls();
    StoreInto(m_working);
    // Makes this title's look the starting point for the next new one. A cancelled dialog does not
    // get here.
    StoreInto(m_settings);
    CAudioNoteDialogBase::OnOK();
}

void CTitleDlg::OnDestroy()
{
    CAudioNoteDialogBase::OnDestroy();
}

// ---- the entry point ----

void SetTitleEditorHost(TitleEditorHost host)
{
    Host() = std::move(host);
}

// The caller's clip is written only after the loop, so cancelling or confirming without a change
// leaves it untouched, even after a second round.
int EditTitleClip(CTitleClip& clip, bool newClip)
{
    // Asked before the dialog opens, because the dialog takes the focus away.
    const bool storyboard = Host().storyboardHasFocus ? Host().storyboardHasFocus() : false;
    CTitleClip fresh;
    std::unique_ptr<CTitleDlg> dialog;
    if (newClip) {
        dialog = std::make_unique<CTitleDlg>(800, 600);
        // Replaces the folder that came with the remembered settings.
        dialog->SetFolderPath(clip.GetFolder());
    } else {
        dialog = std::make_unique<CTitleDlg>(clip);
    }
    CManagerProject* project = CManagerProject::GetExistingInstance();
    for (;;) {
        if (dialog->DoModal() != IDOK)
            return IDCANCEL;
        fresh = CTitleClip();
        fresh = dialog->GetWorkingClip();
        if (fresh == clip)
            return IDNO;
        const CString folder = fresh.GetFolder();
        // The question is put only for a changed folder that the project does not know, and not
        // when editing from the storyboard.
        if (storyboard || folder == clip.GetFolder() || !project ||
            project->IsTitleClipFolderKnown(folder.GetString(), kTitleClipFolderKind))
            break;
        CString word, question;
        word.LoadString(IDS_TITLE_CLIPS_ITEM);
        question.Format(IDS_CREATE_FOLDER_QUESTION, word.GetString(), folder.GetString());
        if (AfxMessageBox(question, MB_YESNO | MB_ICONEXCLAMATION) == IDYES)
            break;
        // Back to the dialog with the values just entered.
        dialog = std::make_unique<CTitleDlg>(fresh);
    }
    // Compared before the assignment below, after which both folders would be equal.
    const bool folderChanged = fresh.GetFolder() != clip.GetFolder();
    clip = fresh;
    if (project)
        project->SetModified(true);
    ProjectChangeInfo change;
    // A moved clip needs its new folder to exist before its node is selected, and the update
    // bracket holds these steps together. A folder that is still unknown is added here; from the
    // storyboard this happens without a question.
    if (folderChanged && project) {
        project->BeginUpdate();
        change.TitleClips = 1;
        project->NotifyListeners(change);
        if (!project->IsTitleClipFolderKnown(clip.GetFolder().GetString(), kTitleClipFolderKind))
            project->AddTitleClipFolder(clip.GetFolder().GetString(), kTitleClipFolderKind);
        if (Host().selectNode)
            Host().selectNode(clip);
        project->EndUpdate();
    } else if (project) {
        (storyboard ? change.StoryboardContent : change.TitleClips) = 1;
        project->NotifyListeners(change);
    }
    return IDYES;
}

// After this call CTitleClip reaches the dialog through the registered function and need not know
// the dialog class.
void InstallTitleEditor()
{
    CTitleClip::SetEditor([](CTitleClip& clip, bool newClip) { return EditTitleClip(clip, newClip); });
}
