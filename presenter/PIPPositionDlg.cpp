/*
 * Two dialogs place a camera picture over a screen picture, one for a single video clip and one
 * for the default position. Both build on a template base that keeps the placement in m_pip and
 * shows it in m_rectWnd, converting through pixels of the recorded frame. Opening loads the
 * controls from m_pip, messages from m_rectWnd refresh the labels, and OK writes back to m_pip.
 * The derived dialogs read m_pip afterwards, so their OnOK calls the base first. The last
 * functions connect the clip dialog and the tree selection to CMovieClip.
 */
#include <presenter/PIPPositionDlg.h>

#include <resources/manager/clips_ids.h>

#include <project/ManagerProject.h>
#include <project/QVXSorvaSession.h>
#include <workspace/SorvaneTreeView.h>
#include <utility/WindowHelpers.h>

#include <platform/com/ComVariant.h>
#include <platform/win/ui/DialogControls.h>
#include <platform/win/ui/GdiObjects.h>
#include <platform/win/ui/RichEditCtrl.h>

#include <QSlider>

#include <algorithm>

namespace {

constexpr DWORD kDialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
constexpr DWORD kText = WS_CHILD | WS_VISIBLE | SS_LEFT;
constexpr DWORD kCheck = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX;
constexpr DWORD kPush = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
constexpr DWORD kGroup = WS_CHILD | WS_VISIBLE | BS_GROUPBOX;

// The placement controls of both dialogs, from the group's origin.
void AddPlacementControls(std::vector<DialogItemTemplate>& items, short x, short y, const char16_t* hLabel,
                          const char16_t* note, short width)
{
    // All positions are offsets from the origin and width. With x 188 and width 200 the slider
    // runs from 228 to 348 and the value label starts at 352; the narrower default dialog keeps
    // the same gaps.
    items.push_back({-1, u"BUTTON", u"Camera PIP options", kGroup, x, y, width, 190});
    items.push_back({IDC_PIP_SHOW, u"BUTTON", u"&Show PIP", kCheck, short(x + 8), short(y + 12), 60, 10});
    items.push_back({IDC_PIP_OPACITY_LABEL, u"STATIC", u"Opa&city:", kText, short(x + 8), short(y + 28), 30, 10});
    items.push_back({IDC_PIP_OPACITY, u"msctls_trackbar32", u"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, short(x + 40),
                     short(y + 26), short(width - 80), 14});
    items.push_back({IDC_PIP_OPACITY_VALUE, u"STATIC", u"", kText, short(x + width - 36), short(y + 28), 24, 10});
    items.push_back({IDC_PIP_X, u"STATIC", u"X: ", kText, short(x + 8), short(y + 44), 40, 10});
    items.push_back({IDC_PIP_Y, u"STATIC", u"Y: ", kText, short(x + 50), short(y + 44), 40, 10});
    items.push_back({IDC_PIP_W, u"STATIC", u"W: ", kText, short(x + 92), short(y + 44), 40, 10});
    items.push_back({IDC_PIP_H, u"STATIC", hLabel, kText, short(x + 134), short(y + 44), 40, 10});
    // An empty label that only marks out the preview area. OnInitDialog fits the preview window
    // inside its bounds.
    items.push_back(
        {IDC_PIP_PREVIEW_PLACE, u"STATIC", u"", kText | SS_LEFT, short(x + 8), short(y + 56), short(width - 16), 100});
    items.push_back({-1, u"STATIC", note, kText, short(x + 8), short(y + 160), short(width - 16), 26});
}

// The left column holds name, folder, notes and audio; the placement group starts at x 188 and
// fills the right side.
DialogTemplate MovieClipTemplate()
{
    DialogTemplate t{IDD_MOVIE_CLIP, u"Video Clip Properties", u"MS Shell Dlg", 8, kDialogStyle, 395, 279, {}};
    auto& i = t.items;
    i.push_back({-1, u"STATIC", u"&Name:", kText, 7, 9, 40, 10});
    i.push_back({IDC_NOTE_NAME, u"ComboBox", u"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWN, 50, 7, 130, 12});
    i.push_back({IDC_NOTE_FOLDER_LABEL, u"STATIC", u"&Folder:", kText, 7, 24, 173, 10});
    i.push_back({IDC_NOTE_FOLDER, u"ComboBox", u"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWN, 7, 35, 153, 12});
    i.push_back({IDC_NOTE_BROWSE, u"BUTTON", u"Browse to set project folder", kPush, 163, 34, 17, 14});
    i.push_back({-1, u"STATIC", u"Te&xt note:", kText, 7, 52, 60, 10});
    i.push_back({IDC_NOTE_TEXT, u"EDIT", u"",
                 WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_MULTILINE | ES_AUTOVSCROLL, 7, 63, 173, 73});
    i.push_back({-1, u"BUTTON", u"Audio note", kGroup, 7, 142, 173, 62});
    i.push_back({IDC_NOTE_RECORD, u"BUTTON", u"&Record", kPush, 14, 154, 38, 14});
    i.push_back({IDC_NOTE_PLAY, u"BUTTON", u"&Play", kPush, 55, 154, 38, 14});
    i.push_back({IDC_NOTE_STOP, u"BUTTON", u"S&top", kPush, 96, 154, 38, 14});
    i.push_back({IDC_NOTE_CLEAR, u"BUTTON", u"C&lear Audio Note", kPush, 14, 171, 70, 14});
    i.push_back({-1, u"STATIC", u"Note: Audio notes always play before the clip.", kText, 14, 189, 160, 10});
    i.push_back({-1, u"BUTTON", u"Audio track", kGroup, 7, 208, 173, 44});
    i.push_back({-1, u"STATIC", u"Choose this option if you want the original audio to play during the clip.", kText,
                 14, 218, 160, 18});
    i.push_back({IDC_USE_ORIGINAL_AUDIO, u"BUTTON", u"&Use original audio", kCheck, 14, 238, 100, 10});
    AddPlacementControls(i, 188, 7, u"H: ",
                         u"Note: Changes to PIP location apply to this Clip only. To change the default PIP "
                         u"location for all new Clips, select Adjust Default PIP Position from the Clip menu.",
                         200);
    i.push_back({IDOK, u"BUTTON", u"OK", kPush | BS_DEFPUSHBUTTON, 230, 258, 50, 14});
    i.push_back({IDCANCEL, u"BUTTON", u"Cancel", kPush, 284, 258, 50, 14});
    i.push_back({57670, u"BUTTON", u"Help", kPush, 338, 258, 50, 14});
    return t;
}

DialogTemplate DefaultPlacementTemplate()
{
    DialogTemplate t{
        IDD_DEFAULT_PIP_POSITION, u"Edit Default PIP Position", u"MS Shell Dlg", 8, kDialogStyle, 202, 244, {}};
    AddPlacementControls(t.items, 7, 7, u"&H: ",
                         u"Note: The adjusted PIP location you choose will be used to view recordings and will "
                         u"become the default for new video clips",
                         188);
    t.items.push_back({IDOK, u"BUTTON", u"OK", kPush | BS_DEFPUSHBUTTON, 38, 222, 50, 14});
    t.items.push_back({IDCANCEL, u"BUTTON", u"Cancel", kPush, 92, 222, 50, 14});
    t.items.push_back({57670, u"BUTTON", u"Help", kPush, 146, 222, 50, 14});
    return t;
}

// Built once at start-up and kept at a fixed address, as the dialogs register pointers to them.
const DialogTemplate kMovieClipTemplate = MovieClipTemplate();
const DialogTemplate kDefaultPlacementTemplate = DefaultPlacementTemplate();

// Gives null when the dialog has no opacity slider, so callers test the result.
QSlider* Slider(const CWnd* dialog)
{
    return tavex::win::DlgControl<QSlider>(dialog, IDC_PIP_OPACITY);
}

} // namespace

// ---- the placement part ----

template <class Base>
template <class... Args>
CPIPPositionDlgBase<Base>::CPIPPositionDlgBase(UINT templateId, const CPIPPosition& placement, int frameWidth,
                                               int frameHeight, Args&&... baseArguments)
    : Base(templateId, std::forward<Args>(baseArguments)...), m_pip(placement), m_frameWidth(frameWidth),
      m_frameHeight(frameHeight)
{
    // Both templates are registered whichever dialog is being made. This has to happen before the
    // dialog is opened by its template id.
    RegisterDialogTemplate(&kMovieClipTemplate);
    RegisterDialogTemplate(&kDefaultPlacementTemplate);
}

// Everything but the "Show PIP" box follows that box. The box itself is left out of the list,
// otherwise it could not be ticked again after being cleared.
template <class Base> void CPIPPositionDlgBase<Base>::EnablePIPControls()
{
    const bool show = tavex::win::IsDlgChecked(this, IDC_PIP_SHOW);
    m_rectWnd.EnableWindow(show);
    for (int id :
         {IDC_PIP_OPACITY, IDC_PIP_OPACITY_LABEL, IDC_PIP_OPACITY_VALUE, IDC_PIP_X, IDC_PIP_Y, IDC_PIP_W, IDC_PIP_H})
        tavex::win::EnableDlgItem(this, id, show);
}

template <class Base>
void CPIPPositionDlgBase<Base>::SetPreviewPictures(std::unique_ptr<QImage> screen, std::unique_ptr<QImage> camera)
{
    // A missing or empty screen picture is replaced by the placeholder, so the preview has a
    // background to draw. The camera picture is passed on as it is and may be null. Ownership of
    // both goes to m_rectWnd.
    if (!screen || screen->isNull())
        screen = std::make_unique<QImage>(LoadModuleImage(ImageKind::Png, IDB_VIDEO_CLIP_PLACEHOLDER));
    m_rectWnd.SetBackground(std::move(screen));
    m_rectWnd.SetCameraPicture(std::move(camera));
    m_rectWnd.Invalidate();
}

// Writes the rectangle's place and size, in frame pixels, into the four labels. With
// `positionOnly` set the size labels are left alone, which suits a move by arrow key.
template <class Base> void CPIPPositionDlgBase<Base>::UpdateLabels(bool positionOnly)
{
    RECT r;
    m_rectWnd.GetFrameRect(r);
    const std::pair<int, LONG> values[] = {
        {IDC_PIP_X, r.left}, {IDC_PIP_Y, r.top}, {IDC_PIP_W, r.right - r.left}, {IDC_PIP_H, r.bottom - r.top}};
    for (const auto& [id, value] : values) {
        if (positionOnly && id != IDC_PIP_X && id != IDC_PIP_Y)
            continue;
        QWidget* label = this->GetDlgItemWidget(id);
        if (!label)
            continue; // a template without it
        // Keeps the three-character heading and replaces the rest, so "X: 40" becomes "X: 41" and
        // old numbers do not pile up.
        const QString head = label->property("text").toString().left(3);
        label->setProperty("text", head + QString::number(value));
    }
}

// Creates the preview window, lets the base set up its part, then loads slider, check box, preview
// and labels from m_pip.
template <class Base> BOOL CPIPPositionDlgBase<Base>::OnInitDialog()
{
    // The size given here is provisional; MoveWindow below sets the real one when the template has
    // a preview place.
    m_rectWnd.Create(this, {15, 75, 500, 500}, IDC_PIP_RECT_WINDOW);
    if (QWidget* place = this->GetDlgItemWidget(IDC_PIP_PREVIEW_PLACE))
        QWidget::setTabOrder(place, m_rectWnd.GetWidget());
    const BOOL result = Base::OnInitDialog();

    QSlider* slider = Slider(this);
    if (slider) {
        slider->setOrientation(Qt::Horizontal);
        slider->setRange(0, 100);
        slider->setValue(m_pip.GetOpacity());
    }
    tavex::win::SetDlgChecked(this, IDC_PIP_SHOW, m_pip.IsShown());
    m_rectWnd.ShowCameraPicture(m_pip.IsShown());

    // The frame's shape, as large as fits in the preview place less 5 pixels a side.
    if (QWidget* place = this->GetDlgItemWidget(IDC_PIP_PREVIEW_PLACE)) {
        // The right and bottom edges are computed as left plus width and top plus height, because
        // QRect::right() is one less. A place 200 wide at 0 shrinks to 5 and width 190, so its
        // edge is 195, not 194.
        const QRect g = place->geometry().adjusted(5, 5, -5, -5);
        RECT fitted;
        // An unknown frame size falls back to the size of the place itself, so the preview simply
        // fills it.
        FitAndCentreRect(fitted, g.left(), g.top(), g.left() + g.width(), g.top() + g.height(),
                         m_frameWidth > 0 ? m_frameWidth : g.width(), m_frameHeight > 0 ? m_frameHeight : g.height(),
                         true);
        m_rectWnd.MoveWindow(fitted);
    }
    m_rectWnd.SetFrameSize(m_frameWidth, m_frameHeight);
    m_rectWnd.SetOpacity(m_pip.GetOpacity());
    tavex::win::SetDlgItemText(this, IDC_PIP_OPACITY_VALUE, CString(QString::number(m_pip.GetOpacity())));

    RECT pixels = {0, 0, 0, 0};
    m_pip.ToPixels(pixels, m_frameWidth, m_frameHeight);
    // An empty placement could not be seen or dragged, so it gets a quarter of the frame. For a
    // 1920 by 1080 frame, an empty rectangle at 0,0 becomes 480 by 270.
    if (pixels.right <= pixels.left || pixels.bottom <= pixels.top) {
        pixels.right += m_frameWidth / 4;
        pixels.bottom += m_frameHeight / 4;
    }
    m_rectWnd.SetFrameRect(pixels);
    // Reads the rectangle back from m_rectWnd, so it comes after SetFrameRect.
    UpdateLabels();
    EnablePIPControls();

    // Connected last, so the setValue above does not trigger it; that is why the opacity and its
    // label were set by hand. With the slider as context object, the connection ends when the
    // slider is destroyed.
    if (slider)
        QObject::connect(slider, &QSlider::valueChanged, slider, [this](int value) {
            tavex::win::SetDlgItemText(this, IDC_PIP_OPACITY_VALUE, CString(QString::number(value)));
            m_rectWnd.SetOpacity(value);
        });
    return result;
}

template <class Base> BOOL CPIPPositionDlgBase<Base>::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == IDC_PIP_SHOW && HIWORD(wParam) == BN_CLICKED) {
        m_rectWnd.ShowCameraPicture(tavex::win::IsDlgChecked(this, IDC_PIP_SHOW));
        EnablePIPControls();
        return TRUE;
    }
    return Base::OnCommand(wParam, lParam);
}

template <class Base> LRESULT CPIPPositionDlgBase<Base>::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_SELECTION_RECT_CHANGED) {
        // Marks the rectangle as changed by the user; without this mark OnOK leaves the stored
        // position alone. The tracking message below only refreshes the numbers while the change
        // is going on.
        m_rectChanged = TRUE;
        UpdateLabels();
        return 0;
    }
    if (message == WM_PIP_RECT_TRACKING) {
        UpdateLabels();
        return 0;
    }
    return Base::WindowProc(message, wParam, lParam);
}

template <class Base> BOOL CPIPPositionDlgBase<Base>::PreTranslateMessage(MSG* msg)
{
    // Takes arrow keys before the dialog's own keyboard handling can use them to move the focus.
    // This applies only while the preview has the focus, and keys that OnArrowKey declines go on
    // to the base.
    if (msg && msg->message == WM_KEYDOWN && CWnd::GetFocus() == &m_rectWnd &&
        m_rectWnd.OnArrowKey(UINT(msg->wParam))) {
        UpdateLabels(true);
        return TRUE;
    }
    return Base::PreTranslateMessage(msg);
}

template <class Base> void CPIPPositionDlgBase<Base>::OnOK()
{
    Base::OnOK();
    if (m_rectChanged) {
        RECT r;
        m_rectWnd.GetFrameRect(r);
        m_pip.FromPixels(r, m_frameWidth, m_frameHeight);
    }
    m_pip.SetShown(tavex::win::IsDlgChecked(this, IDC_PIP_SHOW));
    if (QSlider* slider = Slider(this))
        m_pip.SetOpacity(slider->value());
}

// The member functions are defined in this source file and not in the header, so each base class
// in use has to be instantiated here. A dialog with another base needs its own line.
template class CPIPPositionDlgBase<CAudioTextTimeDlgBase>;
template class CPIPPositionDlgBase<CDialog>;

// ---- the video clip dialog ----

namespace {

// The recording passed in wins. Otherwise the open project is searched by the clip's GUID, and the
// result is null when no project is open.
std::shared_ptr<QVXSorvaSession> Resolve(const CMovieClip& clip, std::shared_ptr<QVXSorvaSession> given)
{
    if (given)
        return given;
    CManagerProject* project = CManagerProject::GetExistingInstance();
    return project ? project->FindSession(clip.GetRecordingGUID()) : nullptr;
}

} // namespace

// Edits a copy of the clip, so the caller's clip is untouched until CopyWorkingClipTo. Resolve
// runs twice because the base class is constructed before m_recording exists.
CMovieClipDlg::CMovieClipDlg(const CMovieClip& clip, std::shared_ptr<QVXSorvaSession> recording, bool fromStoryboard)
    : CPIPPositionDlgBase<CAudioTextTimeDlgBase>(IDD_MOVIE_CLIP, clip.GetPIPPosition(), clip.GetFrameWidth(),
                                                 clip.GetFrameHeight(), u"Movie Clips", kNoteItemVideoClip,
                                                 Resolve(clip, recording).get()),
      m_fromStoryboard(fromStoryboard), m_working(clip), m_recording(Resolve(clip, recording))
{
    // A clip whose recording left the project takes the one selected in the
    // tree, if any; its frame is that recording's.
    CManagerProject* project = CManagerProject::GetExistingInstance();
    // The replacement is tried only if a recording was passed in but the project no longer knows
    // the clip's GUID. The base took its frame size from the old clip, so both sizes are set again
    // here.
    if (recording && !(project && project->FindSession(m_working.GetRecordingGUID())) &&
        m_working.InitFromSelection()) {
        m_frameWidth = m_working.GetFrameWidth();
        m_frameHeight = m_working.GetFrameHeight();
        if (std::shared_ptr<QVXSorvaSession> taken =
                project ? project->FindSession(m_working.GetRecordingGUID()) : nullptr)
            m_recording = std::move(taken);
    }
    // The time fields end at the recording's end.
    if (m_recording) {
        CComVariant length;
        if (SUCCEEDED(m_recording->GetRecordingLength(&length)) && length.vt == VT_I8 && length.llVal > 0) {
            // The length counts units of 100 nanoseconds, so 600,000,000 becomes 60,000
            // milliseconds, one minute. The limit is applied before the cast, since a longer value
            // would wrap around in a DWORD.
            const LONGLONG ms = length.llVal / 10000;
            m_start.m_maximum = m_end.m_maximum = DWORD(std::min<LONGLONG>(ms, 0xFFFFFFFF));
        }
    }
    // A folder stored in the clip comes first, then the recording's own audio notes folder. With
    // neither, none is set here.
    if (!m_working.GetAudioNoteSubFolder().IsEmpty())
        SetNoteSubFolder(m_working.GetAudioNoteSubFolder());
    else if (m_recording)
        SetNoteSubFolder(m_recording->GetRelativeModifiedDataFolder() + u"\\" + QVXSorvaSession::kAudioNotesFolderName);
}

// Looks in the project each time, using the working clip's present GUID, and falls back to the
// recording kept since construction.
std::shared_ptr<QVXSorvaSession> CMovieClipDlg::GetRecording() const
{
    CManagerProject* project = CManagerProject::GetExistingInstance();
    std::shared_ptr<QVXSorvaSession> found = project ? project->FindSession(m_working.GetRecordingGUID()) : nullptr;
    return found ? found : m_recording;
}

// Reads the clip's media again with the new start and the old end. The preview is then refreshed
// from the working clip; SetEndTime leaves the preview alone.
void CMovieClipDlg::SetStartTime(LONGLONG time)
{
    m_working.ReadRecordingMedia(time, m_working.GetEndTime(), GetRecording());
    SetPreviewPictures(m_working.GetScreenFrame(), m_working.GetCameraFrame());
}

void CMovieClipDlg::SetEndTime(LONGLONG time)
{
    m_working.ReadRecordingMedia(m_working.GetStartTime(), time, GetRecording());
}

BOOL CMovieClipDlg::OnInitDialog()
{
    // The base comes first, because it creates the preview window that receives the pictures and
    // that UpdateControls enables.
    const BOOL result = CPIPPositionDlgBase<CAudioTextTimeDlgBase>::OnInitDialog();
    SetPreviewPictures(m_working.GetScreenFrame(), m_working.GetCameraFrame());
    UpdateControls();
    if (m_working.HasAudio())
        tavex::win::SetDlgChecked(this, IDC_USE_ORIGINAL_AUDIO, m_working.GetUseOriginalAudio());
    return result;
}

void CMovieClipDlg::UpdateAudioButtons()
{
    CPIPPositionDlgBase<CAudioTextTimeDlgBase>::UpdateAudioButtons();
    // The test lets this be called before the preview window exists. UpdateControls would
    // otherwise work on m_rectWnd too early; OnInitDialog calls it once everything is in place.
    if (m_rectWnd.GetSafeHwnd())
        UpdateControls();
}

void CMovieClipDlg::UpdateControls()
{
    // The general rule is applied first and the clip's limits after it. Without sound the audio
    // box is cleared and greyed, and without a camera "Show PIP" cannot be switched.
    EnablePIPControls();
    tavex::win::EnableDlgItem(this, IDC_USE_ORIGINAL_AUDIO, m_working.HasAudio());
    if (!m_working.HasAudio())
        tavex::win::SetDlgChecked(this, IDC_USE_ORIGINAL_AUDIO, false);
    if (!m_working.HasCamera())
        tavex::win::EnableDlgItem(this, IDC_PIP_SHOW, false);
    // From the storyboard the project folder is shown but cannot be changed.
    if (m_fromStoryboard)
        for (int id : {IDC_NOTE_FOLDER_LABEL, IDC_NOTE_FOLDER, IDC_NOTE_BROWSE})
            tavex::win::EnableDlgItem(this, id, false);
}

void CMovieClipDlg::OnOK()
{
    // The base has to run first, as it brings m_pip up to date for the next line.
    CPIPPositionDlgBase<CAudioTextTimeDlgBase>::OnOK();
    m_working.SetPIPPosition(m_pip);
    // A clip without sound keeps its stored choice, although its box was shown cleared.
    if (m_working.HasAudio())
        m_working.SetUseOriginalAudio(tavex::win::IsDlgChecked(this, IDC_USE_ORIGINAL_AUDIO));
    m_working.SaveUseOriginalAudioDefault();
}

// ---- the default placement dialog ----

CDefaultPIPPositionDlg::CDefaultPIPPositionDlg(int frameWidth, int frameHeight, std::unique_ptr<QImage> screen,
                                               std::unique_ptr<QImage> camera)
    : CPIPPositionDlgBase<CDialog>(IDD_DEFAULT_PIP_POSITION, CPIPPosition(CMovieClip::kSettingsSection), frameWidth,
                                   frameHeight),
      m_screen(std::move(screen)), m_camera(std::move(camera))
{
}

BOOL CDefaultPIPPositionDlg::OnInitDialog()
{
    const BOOL result = CPIPPositionDlgBase<CDialog>::OnInitDialog();
    // The pictures are moved into the preview, so m_screen and m_camera are empty afterwards.
    SetPreviewPictures(std::move(m_screen), std::move(m_camera));
    return result;
}

void CDefaultPIPPositionDlg::OnOK()
{
    CPIPPositionDlgBase<CDialog>::OnOK();
    // Only OK gets here, so cancelling leaves the stored default as it was. The object is bound to
    // the clip settings section, the same one the constructor loads from, and then takes the
    // edited values.
    CPIPPosition saved(CMovieClip::kSettingsSection);
    saved = m_pip;
    saved.SaveDefault();
}

std::shared_ptr<QVXSorvaSession> SelectedTreeRecording()
{
    const ProjectTrees& trees = GetProjectTrees();
    // The first visible tree in this order decides, and the later ones are not asked even if its
    // selection has no recording. Null or other kinds of view fail the cast and are skipped.
    for (IProjectTreeView* view : {trees.analyze, trees.present, trees.graph}) {
        auto* tree = dynamic_cast<CSorvaneTreeView*>(view);
        if (tree && tree->IsTreeVisible())
            return CSorvaneTreeView::GetNodeSession(tree->GetSelectedNode());
    }
    return nullptr;
}

// Has to run before CMovieClip needs a selected recording or opens its editor, since both come
// from the functions set here.
void InstallClipDialogs()
{
    CMovieClip::SetSelectedRecordingSource(SelectedTreeRecording);
    CMovieClip::SetEditor(
        [](CMovieClip& working, const std::shared_ptr<QVXSorvaSession>& recording, bool fromStoryboard) -> int {
            CMovieClipDlg dialog(working, recording, fromStoryboard);
            const INT_PTR result = dialog.DoModal();
            // The edited copy is written back only on OK. After Cancel, `working` is as it was,
            // and the caller can tell the two apart by the returned value.
            if (result == IDOK)
                dialog.CopyWorkingClipTo(working);
            return int(result);
        });
}
