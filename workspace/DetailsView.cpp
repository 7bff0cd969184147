/*
 * Turns the selected tree node, or a clip chosen elsewhere, into a block of labelled text and lets
 * the user copy or edit that item. ShowNode and ShowClip are the two ways in: they set the
 * buttons, let BuildNodeText or BuildClipText compose the text and pick a caption, and hand both
 * to SetContent. Project notices arrive in OnProjectChanged and lead through Refresh back to
 * ShowNode. The shown item is remembered as a raw node pointer or a shared clip, and OnEditItem
 * works from that. Notices are ignored until OnInitialUpdate has created the controls.
 */
#include <workspace/DetailsView.h>

#include <workspace/FolderNodes.h>
#include <workspace/NodeText_p.h>
#include <workspace/SessionNodes.h>
#include <workspace/SorvaneTreeView.h>

#include <interfaces/TavexAnnotationEvents.h>
#include <interfaces/TavexEventReaderLib.h>
#include <presenter/clips/ClipBase.h>
#include <project/ManagerProject.h>
#include <project/QVXSorvaSession.h>
#include <project/SorvaneSessionFolder.h>
#include <project/TavexStudy.h>

#include <resources/manager/workspace_ids.h>

#include <platform/win/Time.h>
#include <platform/win/ui/ChildControl.h>

#include <QClipboard>
#include <QDateTime>
#include <QGuiApplication>
#include <QLocale>
#include <QPushButton>
#include <QTextEdit>

using namespace tavex::workspace;

namespace {

// Passed to GetMarkerStrings, so marker type names and definitions are requested in one fixed
// language whatever the user's locale is.
constexpr ULONG kEnglishLocale = 9;

// "label:\r\n%s" with the value, then an empty line.
void AppendField(CString& text, UINT id, const CString& value)
{
    // The resource string is the format and the value is an argument, so a percent sign in a
    // user's note is printed as it stands. The blank line after the last field is trimmed again in
    // SetContent.
    text += TFormat(LoadText(id).GetString(), value.GetString());
    text += u"\r\n\r\n";
}

// For fields where an empty value should read as a deliberate "none" rather than as a label with
// nothing under it.
CString OrNone(const CString& value)
{
    return value.IsEmpty() ? LoadText(IDS_DETAILS_NONE) : value;
}

CString YesNo(bool yes)
{
    return LoadText(yes ? IDS_DETAILS_YES : IDS_DETAILS_NO);
}

CString Number(LONGLONG value)
{
    // The cast matches the argument to %d. Callers pass counts and frame numbers, including -1
    // when there is no host to ask.
    return TFormat(u"%d", static_cast<int>(value));
}

// An OLE date (days since 30 December 1899); 0 is that day.
QDateTime FromVariantDate(double date)
{
    // A date that cannot be converted falls back to day 0, so the result is a valid date in either
    // case. For example, 1.5 becomes 31 December 1899, 12:00.
    SYSTEMTIME t{};
    if (!VariantTimeToSystemTime(date, &t))
        VariantTimeToSystemTime(0.0, &t);
    return FromSystemTime(t);
}

struct FolderCounts {
    UINT caption, itemField;
};

// Pairs a folder kind with its caption and the label of its item count. The caller passes 7, 8,
// 10, 11 or 12, so the default branch stands for kind 12, the graph folders.
FolderCounts FolderFields(int kind)
{
    switch (kind) {
    case 7:
        return {IDS_DETAILS_TASKS, IDS_FIELD_TASKS};
    case 8:
        return {IDS_DETAILS_MARKERS, IDS_FIELD_MARKERS};
    case 10:
        return {IDS_DETAILS_VIDEO_CLIPS, IDS_FIELD_VIDEO_CLIPS};
    case 11:
        return {IDS_DETAILS_TITLE_CLIPS, IDS_FIELD_TITLE_CLIPS};
    default:
        return {IDS_DETAILS_GRAPHS, IDS_FIELD_GRAPHS};
    }
}

bool ProjectOpen()
{
    // GetExistingInstance can give null, which counts here as no open project.
    CManagerProject* project = CManagerProject::GetExistingInstance();
    return project && project->IsOpen();
}

} // namespace

CDetailsView::CDetailsView() : IProjectListener(FALSE) {}

CDetailsView::~CDetailsView()
{
    // The manager must not keep a pointer to a destroyed listener. When no manager exists there is
    // nothing to leave.
    if (CManagerProject* project = CManagerProject::GetExistingInstance())
        project->RemoveListener(this);
}

void CDetailsView::OnInitialUpdate()
{
    CDockableFormView::OnInitialUpdate();
    SetScrollSizes(MM_TEXT, SIZE{0, 0});
    // The controls are made once: after the first pass m_text has a handle, and a later call goes
    // straight on to the button state and caption.
    if (!m_text.GetSafeHwnd() && GetWidget()) {
        const int top = GetTitleHeight();
        auto* copy = new QPushButton(GetWidget());
        auto* edit = new QPushButton(GetWidget());
        // The two buttons are 27 pixels wide with one pixel between them (3 to 30, 31 to 58), and
        // both end at top + 30. The text starts at top + 32, the same gap that LayoutControls
        // keeps.
        tavex::win::CreateChildControl(m_copyButton, copy, WS_CHILD | WS_VISIBLE | BS_OWNERDRAW,
                                       CRect(3, top + 4, 30, top + 30), IDC_DETAILS_COPY);
        tavex::win::CreateChildControl(m_editButton, edit, WS_CHILD | WS_VISIBLE | BS_OWNERDRAW,
                                       CRect(31, top + 4, 58, top + 30), IDC_DETAILS_EDIT);
        // The command strings of 1103 and 1104 are the project's in this
        // module; the tips are the commands' second lines.
        copy->setToolTip(QStringLiteral("Copy To Clipboard"));
        edit->setToolTip(QStringLiteral("Edit Item"));
        // Clicks call the handlers directly. OnCommand leads to the same two handlers for the
        // command ids, so a change in behaviour belongs in the handlers and not here.
        QObject::connect(copy, &QPushButton::clicked, [this] { OnCopyToClipboard(); });
        QObject::connect(edit, &QPushButton::clicked, [this] { OnEditItem(); });
        m_copyButton.SetIcon(576, 16, 16, 0, false, true);
        m_editButton.SetIcon(577, 16, 16, 0, false, true);
        m_text.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_READONLY | WS_VSCROLL, CRect(0, top + 32, 100, 100),
                      GetWidget(), IDC_DETAILS_TEXT);
        m_text.SetReadOnly(TRUE);
        LayoutControls();
    }
    // Nothing is shown yet, so there is nothing to copy or edit.
    EnableButtons(false, false);
    SetWindowText(LoadText(IDS_DETAILS_CAPTION).GetString());
    // Set last, because OnProjectChanged takes this flag as the sign that the controls exist and
    // may be filled.
    m_initialised = true;
}

// Fits the text control into the area below the buttons with a margin of two pixels. The buttons
// stay where they were created, and the copy button's lower edge serves as the reference.
void CDetailsView::LayoutControls()
{
    QWidget* text = m_text.GetWidget();
    QWidget* copy = m_copyButton.GetWidget();
    // A size message can come before OnInitialUpdate has made the controls; there is nothing to
    // lay out then.
    if (!text || !copy || !GetWidget())
        return;
    const QRect client = GetWidget()->rect();
    // QRect::bottom() is the last row inside the rectangle, hence the + 1. A button covering rows
    // 24 to 49 gives 50 here, and the text starts at row 52.
    const int top = copy->geometry().bottom() + 1;
    text->setGeometry(QRect(QPoint(2, top + 2), QPoint(client.right() - 2, client.bottom() - 2)));
}

LRESULT CDetailsView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Answered before the base class sees it, so no background is erased here ahead of the child
    // controls' own painting.
    if (message == WM_ERASEBKGND)
        return 0;
    // The base class handles a size change first; the text control is then fitted to the resulting
    // client area.
    const LRESULT result = CWndThatPassesMenuAccelerators::WindowProc(message, wParam, lParam);
    if (message == WM_SIZE)
        LayoutControls();
    return result;
}

BOOL CDetailsView::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The low word of wParam is the command id. Ids other than the two buttons' go on to the base
    // class.
    switch (LOWORD(wParam)) {
    case IDC_DETAILS_COPY:
        OnCopyToClipboard();
        return TRUE;
    case IDC_DETAILS_EDIT:
        OnEditItem();
        return TRUE;
    default:
        return CWndThatPassesMenuAccelerators::OnCommand(wParam, lParam);
    }
}

// Can be called before the controls exist; a button without a widget is skipped.
void CDetailsView::EnableButtons(bool copy, bool edit)
{
    if (m_copyButton.GetWidget())
        m_copyButton.GetWidget()->setEnabled(copy);
    if (m_editButton.GetWidget())
        m_editButton.GetWidget()->setEnabled(edit);
}

bool CDetailsView::IsCopyEnabled() const
{
    // The widget itself holds the state, with no separate flag to keep in step. Before the button
    // is created the answer is false.
    return m_copyButton.GetWidget() && m_copyButton.GetWidget()->isEnabled();
}

bool CDetailsView::IsEditEnabled() const
{
    return m_editButton.GetWidget() && m_editButton.GetWidget()->isEnabled();
}

// Reads back what the control holds, so lines end in \n here although the Build methods compose
// them with \r\n. Without a control the result is empty.
CString CDetailsView::GetText() const
{
    if (auto* edit = m_text.GetTextEdit())
        return CString(edit->toPlainText());
    return {};
}

void CDetailsView::SetContent(const CString& text, UINT caption)
{
    // Counted for each call, so emptying the pane through Clear raises the number as well.
    ++m_builds;
    SetWindowText(LoadText(caption).GetString());
    CString trimmed = text;
    trimmed.TrimRight();
    // The control gets plain \n line ends. "Name:\r\nA\r\n\r\n" is trimmed to "Name:\r\nA" and set
    // as "Name:\nA".
    if (auto* edit = m_text.GetTextEdit())
        edit->setPlainText(trimmed.qt().replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    if (GetWidget())
        GetWidget()->update();
}

// Also lets go of the held clip, so the pane does not prolong the life of an item it no longer
// shows.
void CDetailsView::Clear()
{
    EnableButtons(false, false);
    SetContent({}, IDS_DETAILS_CAPTION);
    m_shownNode = nullptr;
    m_shownClip = nullptr;
    m_clipHold.reset();
}

// Shows a tree node, or empties the pane when there is no node or no open project. Both buttons
// are switched on first and then narrowed by kind after the text is built.
void CDetailsView::ShowNode(CSuperTreeNode* node)
{
    if (!ProjectOpen() || !node) {
        Clear();
        return;
    }
    EnableButtons(true, true);
    const int kind = node->GetKind();
    UINT caption = IDS_DETAILS_CAPTION;
    // BuildNodeText has text for kinds 1 to 13. For another kind the text and caption stay as they
    // are and just the node is recorded.
    if (kind < 1 || kind > 13) {
        m_shownNode = node;
        return;
    }
    // The caption goes in by reference and is replaced by the one that fits the kind.
    const CString text = BuildNodeText(node, caption);
    SetContent(text, caption);
    // Folders and containers (7 to 12) offer neither button, a recording (3) can be copied but not
    // edited, and kinds 1, 2, 4, 5, 6 and 13 keep both. The edit part has to agree with the switch
    // in OnEditItem.
    if (kind >= 7 && kind <= 12)
        EnableButtons(false, false);
    else if (kind == 3)
        EnableButtons(true, false);
    // Node and clip exclude each other. OnEditItem falls back to m_clipHold, so an earlier clip
    // has to be dropped here or Edit could open it instead of the shown node's item.
    m_shownNode = node;
    m_shownClip = nullptr;
    m_clipHold.reset();
}

void CDetailsView::ShowClip(const std::shared_ptr<IProjectClip>& clip)
{
    if (!ProjectOpen() || !clip) {
        Clear();
        return;
    }
    EnableButtons(true, true);
    m_shownClip = clip.get();
    // Shared ownership keeps the clip alive for a later Edit, even if the project releases it
    // meanwhile. The node pointer is cleared because OnEditItem looks at the node first.
    m_clipHold = clip;
    m_shownNode = nullptr;
    UINT caption = IDS_DETAILS_CAPTION;
    const CString text = BuildClipText(clip.get(), caption);
    // An unchanged caption is BuildClipText's sign that it does not know the clip's kind; the text
    // on display is then left alone.
    if (caption != IDS_DETAILS_CAPTION)
        SetContent(text, caption);
}

void CDetailsView::Refresh()
{
    // Without a host or a selection this passes null, which empties the pane. Since the tree's
    // selection is what counts here, a refresh can replace a clip that came in through ShowClip.
    ShowNode(m_host ? static_cast<CSuperTreeNode*>(m_host->GetSelectedTreeNode()) : nullptr);
}

BOOL CDetailsView::OnProjectChanged(ProjectChangeInfo info)
{
    if (!m_initialised)
        return TRUE;
    // One rebuild is enough however many flags are set, hence the break. Flags missing from the
    // list, such as 8, 9 and 11, cause no rebuild on their own.
    for (int flag : {1, 2, 3, 4, 5, 6, 7, 10, 12, 13, 14})
        if (info.Flag(flag)) {
            Refresh();
            break;
        }
    return TRUE;
}

// Composes the text for one node and sets the caption to match. The kind number decides which
// class the node is cast to, so a class and the number its GetKind returns must stay in step with
// these cases. An item whose data cannot be found yields the "unreachable" text instead of fields.
CString CDetailsView::BuildNodeText(CSuperTreeNode* node, UINT& caption)
{
    const CString unreachable = LoadText(IDS_DETAILS_UNREACHABLE);
    CManagerProject* project = CManagerProject::GetExistingInstance();
    CString text;
    switch (node->GetKind()) {
    case 1: {
        caption = IDS_DETAILS_MARKER;
        auto* marker = dynamic_cast<CSorvaneBookmarkNode*>(node)->GetMarker();
        // The recording is whatever GetCurrentSession returns at this moment; it is not read from
        // the node.
        const std::shared_ptr<QVXSorvaSession> recording = GetCurrentSession();
        if (!marker || !recording)
            return unreachable;
        VARIANT elapsed, date;
        // Both variants are initialised before the call so that VariantClear below is valid even
        // if GetTime fails and writes nothing.
        VariantInit(&elapsed);
        VariantInit(&date);
        LONGLONG time = 0;
        double created = 0;
        if (SUCCEEDED(marker->GetTime(&elapsed, &date))) {
            // A value of an unexpected variant type is read as 0 instead of being reinterpreted. A
            // date of 0 is then printed as 30 December 1899.
            time = elapsed.vt == VT_I8 ? elapsed.llVal : 0;
            created = date.vt == VT_DATE ? date.date : date.vt == VT_R8 ? date.dblVal : 0;
        }
        VariantClear(&elapsed);
        VariantClear(&date);
        int type = 0;
        marker->GetMarkerType(&type);
        CString typeText, definition;
        // Type name and definition come from the study that holds the recording. Without one both
        // stay empty: the type line is then blank, while the definition reads as "none".
        if (CTavexStudy* study = project ? project->FindStudyOfSession(recording->GetGUID()) : nullptr) {
            BSTR bType = nullptr, bDefinition = nullptr;
            if (SUCCEEDED(study->GetMarkerStrings(kEnglishLocale, type, &bType, &bDefinition))) {
                typeText = TakeBstr(bType);
                definition = TakeBstr(bDefinition);
            } else {
                // The failure branch frees whatever may have been set before the error.
                // SysFreeString accepts null, so neither string needs a test.
                SysFreeString(bType);
                SysFreeString(bDefinition);
            }
        }
        int observer = 0;
        marker->GetMarkerProperty(2, &observer);
        AppendField(text, IDS_FIELD_TEXT_NOTES, OrNone(ReadText(marker, &ITavexEventMarker::GetNotes)));
        AppendField(text, IDS_FIELD_NAME, ReadText(marker, &ITavexEventMarker::GetName));
        AppendField(text, IDS_FIELD_MARKER_TYPE, typeText);
        AppendField(text, IDS_FIELD_SCORE,
                    CSorvaneEventNode::ScoreText(ReadText(marker, &ITavexEventMarker::GetScoreString)));
        AppendField(text, IDS_FIELD_MARKER_DEFINITION, OrNone(definition));
        AppendField(text, IDS_FIELD_TIME, ReferenceTimeText(time));
        AppendField(text, IDS_FIELD_RECORDING, recording->GetName());
        AppendField(text, IDS_FIELD_CREATION_TIME, CalendarText(FromVariantDate(created)));
        // With no host there is nobody to convert the time, and the field shows -1.
        AppendField(text, IDS_FIELD_FRAME_NUMBER, Number(m_host ? m_host->TimeToFrameNumber(time) : -1));
        // Left out completely when no creator is recorded, unlike the fields above, which appear
        // even when empty.
        if (const CString creator = ReadText(marker, &ITavexEventMarker::GetCreator); !creator.IsEmpty())
            AppendField(text, IDS_FIELD_CREATED_BY, creator);
        // Just the lowest bit of the property counts: 1 and 3 give yes, 0 and 2 give no.
        AppendField(text, IDS_FIELD_FROM_OBSERVER, YesNo(observer & 1));
        AppendField(text, IDS_FIELD_AUDIO_NOTE,
                    YesNo(!ReadText(marker, &ITavexEventMarker::GetAudioNotePath).IsEmpty()));
        return text;
    }
    case 2: {
        caption = IDS_DETAILS_TASK;
        auto* task = dynamic_cast<CSorvaneTaskNode*>(node)->GetTask();
        const std::shared_ptr<QVXSorvaSession> recording = GetCurrentSession();
        if (!task || !recording)
            return unreachable;
        int count = 0;
        task->GetSegmentCount(&count);
        LONGLONG first = 0, last = 0, total = 0;
        bool any = false;
        // Segments are numbered from 1, so the loop includes count itself. Start comes from the
        // first usable segment, end from the last one, and the duration is the sum of the segments
        // without the gaps. Segments of 0 to 10 s and 20 to 25 s give start 0, end 25 s and
        // duration 15 s.
        for (int i = 1; i <= count; ++i) {
            VARIANT s, e;
            VariantInit(&s);
            VariantInit(&e);
            // A segment counts only if both of its times are 64-bit integers; otherwise it is
            // skipped and changes none of the three results.
            if (SUCCEEDED(task->GetSegmentTimes(i, &s, &e)) && s.vt == VT_I8 && e.vt == VT_I8) {
                // The flag is needed because 0 is a valid start time, so first being 0 cannot mean
                // that nothing was found yet.
                if (!any)
                    first = s.llVal;
                any = true;
                last = e.llVal;
                total += e.llVal - s.llVal;
            }
            VariantClear(&s);
            VariantClear(&e);
        }
        AppendField(text, IDS_FIELD_NAME, OrNone(ReadText(task, &ITavexEventTask::GetTaskName)));
        AppendField(text, IDS_FIELD_TEXT_NOTES, OrNone(ReadText(task, &ITavexEventTask::GetNotes)));
        AppendField(text, IDS_FIELD_SCORE,
                    CSorvaneEventNode::ScoreText(ReadText(task, &ITavexEventTask::GetScoreString)));
        AppendField(text, IDS_FIELD_TASK_DURATION, ReferenceTimeText(total));
        AppendField(text, IDS_FIELD_RECORDING, recording->GetName());
        AppendField(text, IDS_FIELD_TASK_START, ReferenceTimeText(first));
        AppendField(text, IDS_FIELD_TASK_END, ReferenceTimeText(last));
        return text;
    }
    case 3: {
        caption = IDS_DETAILS_RECORDING;
        const std::shared_ptr<QVXSorvaSession> recording = static_cast<CSorvaneSessionNode*>(node)->GetRecording();
        // The node keeps its own pointer to the recording, so having one does not prove that the
        // project still contains it; the lookup by GUID does.
        if (!recording || !project || !project->FindSession(recording->GetGUID()))
            return unreachable;
        CString name, value;
        // The user's own fields come first. Their labels are data and not string resources, so the
        // layout of AppendField is repeated by hand. The loop ends at the first index for which
        // GetField returns something other than 0.
        for (int i = 0; recording->GetUserFields().GetField(i, name, value) == 0; ++i)
            text += name + u":\r\n" + OrNone(value) + u"\r\n\r\n";
        // The host's media length takes precedence; 0, or having no host, falls back to the length
        // stored with the recording.
        LONGLONG duration = m_host ? m_host->GetMediaLength() : 0;
        if (duration == 0)
            duration = recording->GetDuration(false);
        SYSTEMTIME start{};
        recording->GetSummary().GetSessionStartTime(&start);
        const QDateTime startTime = FromSystemTime(start);
        const bool camera = recording->HasDataOfKind(QVXSorvaSession::KindCamera);
        const bool audio = recording->HasDataOfKind(QVXSorvaSession::KindAudio);
        // Gives the "unknown" text for a missing host, a failed query and an empty name alike.
        auto codec = [&](DWORD kind) {
            CString codecName;
            if (!m_host || !m_host->GetCodecName(recording.get(), kind, codecName) || codecName.IsEmpty())
                return LoadText(IDS_DETAILS_UNKNOWN);
            return codecName;
        };
        // Rounded to one decimal, so 29.97 reads 30.0. Without a host the text is -1.0.
        auto fps = [&](DWORD kind) { return TFormat(u"%.1f", m_host ? m_host->GetFrameRate(kind) : -1.0); };
        // One query delivers width, height and bit depth; the flag selects which of the two fields
        // is formatted from it.
        auto picture = [&](DWORD kind, bool depth) {
            int w = 0, h = 0, b = 0;
            if (!m_host || !m_host->GetVideoDimensions(kind, w, h, b))
                return LoadText(IDS_DETAILS_UNKNOWN);
            return depth ? TFormat(LoadText(IDS_DETAILS_BIT_DEPTH).GetString(), b)
                         : TFormat(LoadText(IDS_DETAILS_RESOLUTION).GetString(), w, h);
        };
        AppendField(text, IDS_FIELD_NAME, recording->GetName());
        AppendField(text, IDS_FIELD_DURATION, ReferenceTimeText(duration));
        AppendField(text, IDS_FIELD_FILE_PATH, recording->GetRecordingFolder());
        AppendField(text, IDS_FIELD_START_TIME, CalendarText(startTime));
        // Durations count units of 100 ns, so 10000 of them make a millisecond. A duration of
        // 600,000,000 becomes 60,000 ms, and the end lies one minute after the start.
        AppendField(text, IDS_FIELD_END_TIME, CalendarText(startTime.addMSecs(duration / 10000)));
        AppendField(text, IDS_FIELD_CAMERA, YesNo(camera));
        AppendField(text, IDS_FIELD_MICROPHONE, YesNo(audio));
        AppendField(text, IDS_FIELD_KEYBOARD, YesNo(recording->HasDataOfKind(2)));
        AppendField(text, IDS_FIELD_SCREEN_TEXT, YesNo(recording->HasDataOfKind(0x100)));
        AppendField(text, IDS_FIELD_MOUSE_CLICKS, YesNo(recording->HasDataOfKind(8)));
        AppendField(text, IDS_FIELD_VIDEO_CODEC, codec(QVXSorvaSession::KindScreen));
        AppendField(text, IDS_FIELD_VIDEO_FPS, fps(QVXSorvaSession::KindScreen));
        AppendField(text, IDS_FIELD_VIDEO_RESOLUTION, picture(QVXSorvaSession::KindScreen, false));
        AppendField(text, IDS_FIELD_VIDEO_DEPTH, picture(QVXSorvaSession::KindScreen, true));
        // Camera and audio details appear only if the recording has such data, while the screen
        // fields above are listed regardless.
        if (camera) {
            AppendField(text, IDS_FIELD_CAMERA_CODEC, codec(QVXSorvaSession::KindCamera));
            AppendField(text, IDS_FIELD_CAMERA_FPS, fps(QVXSorvaSession::KindCamera));
            AppendField(text, IDS_FIELD_CAMERA_RESOLUTION, picture(QVXSorvaSession::KindCamera, false));
            AppendField(text, IDS_FIELD_CAMERA_DEPTH, picture(QVXSorvaSession::KindCamera, true));
        }
        if (audio)
            AppendField(text, IDS_FIELD_AUDIO_CODEC, codec(QVXSorvaSession::KindAudio));
        return text;
    }
    case 4:
    case 5:
    case 6:
        // The three clip kinds share one builder, which goes by the clip's own kind and not by the
        // node's.
        return BuildClipText(static_cast<CSorvaneClipNode*>(node)->GetClipPtr().get(), caption);
    case 7:
    case 8:
    case 10:
    case 11:
    case 12: {
        const FolderCounts fields = FolderFields(node->GetKind());
        caption = fields.caption;
        auto* folder = static_cast<CSorvaneFolderNode*>(node);
        // Of the folder kinds, just the task folder is reported as unreachable when it has no
        // recording.
        if (node->GetKind() == 7 && !folder->GetSession())
            return unreachable;
        AppendField(text, IDS_FIELD_FOLDERS, Number(folder->CountSubFolders(true)));
        AppendField(text, fields.itemField, Number(folder->CountItems(true)));
        return text;
    }
    case 9: {
        caption = IDS_DETAILS_RECORDINGS;
        const auto& folder = static_cast<CSorvaneSessionContainerNode*>(node)->GetFolder();
        AppendField(text, IDS_FIELD_NAME, folder->GetName());
        AppendField(text, IDS_FIELD_RECORDINGS, Number(folder->GetSessionCount()));
        return text;
    }
    case 13: {
        caption = IDS_DETAILS_STUDY;
        CTavexStudy* study = static_cast<CSorvaneStudyNode*>(node)->GetStudy();
        if (!study)
            return unreachable;
        // The study's configuration supplies name, description and survey type. Survey types other
        // than 1 and 2 are shown as no survey.
        const CStudyConfig& config = study->GetStudyConfig();
        const DWORD survey = config.m_survey.GetType();
        std::vector<std::shared_ptr<QVXSorvaSession>> all;
        study->GetAllSessions(all);
        AppendField(text, IDS_FIELD_STUDY_NAME, OrNone(config.GetStudyName()));
        AppendField(text, IDS_FIELD_DESCRIPTION, OrNone(config.GetStudyDescription()));
        AppendField(text, IDS_FIELD_SURVEY,
                    LoadText(survey == 1   ? IDS_SURVEY_SUS
                             : survey == 2 ? IDS_SURVEY_CUSTOM
                                           : IDS_SURVEY_NONE));
        AppendField(text, IDS_FIELD_RECORDINGS, Number(static_cast<LONGLONG>(all.size())));
        return text;
    }
    default:
        return {};
    }
}

// Sets the caption only for video, title and graph clips. ShowClip depends on this, so a new kind
// must set its own caption to become visible there.
CString CDetailsView::BuildClipText(IProjectClip* clip, UINT& caption)
{
    if (!clip)
        return LoadText(IDS_DETAILS_UNREACHABLE);
    CString text;
    // The cast may fail for a clip that does not derive from CClipBase; the audio note then counts
    // as 0 long.
    auto* base = dynamic_cast<CClipBase*>(clip);
    const CString note = OrNone(ClipTextNote(clip));
    if (clip->GetClipKind() == IProjectClip::VideoClip) {
        caption = IDS_DETAILS_VIDEO_CLIP;
        CManagerProject* project = CManagerProject::GetExistingInstance();
        // Looked up by the GUID stored in the clip, so the clip's own recording is named even if
        // another one is current.
        const std::shared_ptr<QVXSorvaSession> recording =
            project ? project->FindSession(clip->GetRecordingGUID()) : nullptr;
        auto* movie = dynamic_cast<IProjectMovieClip*>(clip);
        if (!recording || !movie)
            return LoadText(IDS_DETAILS_UNREACHABLE);
        const LONGLONG start = movie->GetStartTime(), end = movie->GetEndTime();
        const LONGLONG noteLength = base ? base->GetAudioNoteLength() : 0;
        AppendField(text, IDS_FIELD_TEXT_NOTES, note);
        AppendField(text, IDS_FIELD_NAME, clip->GetName());
        // The total includes the spoken note. A clip from 5 s to 15 s with a note of 3 s shows 13
        // s in total and 10 s for the clip alone.
        AppendField(text, IDS_FIELD_TOTAL_DURATION, ReferenceTimeText(end - start + noteLength));
        AppendField(text, IDS_FIELD_CLIP_DURATION, ReferenceTimeText(end - start));
        AppendField(text, IDS_FIELD_NOTE_DURATION, ReferenceTimeText(noteLength));
        AppendField(text, IDS_FIELD_RECORDING, recording->GetName());
        AppendField(text, IDS_FIELD_CLIP_START, ReferenceTimeText(start));
        AppendField(text, IDS_FIELD_CLIP_END, ReferenceTimeText(end));
        AppendField(text, IDS_FIELD_START_FRAME, Number(m_host ? m_host->TimeToFrameNumber(start) : -1));
        AppendField(text, IDS_FIELD_END_FRAME, Number(m_host ? m_host->TimeToFrameNumber(end) : -1));
        AppendField(text, IDS_FIELD_AUDIO_NOTE, YesNo(clip->AudioNoteExists()));
        return text;
    }
    const bool graph = clip->GetClipKind() == IProjectClip::GraphClip;
    // Returns with the caption untouched, which tells ShowClip not to replace its text.
    if (!graph && clip->GetClipKind() != IProjectClip::TitleClip)
        return {};
    caption = graph ? IDS_DETAILS_GRAPH : IDS_DETAILS_TITLE_CLIP;
    AppendField(text, IDS_FIELD_TEXT_NOTES, note);
    AppendField(text, IDS_FIELD_NAME, SingleLine(clip->GetName()));
    if (graph) // graphs keep no description of their own yet
        AppendField(text, IDS_FIELD_DESCRIPTION, LoadText(IDS_DETAILS_NONE));
    AppendField(text, IDS_FIELD_CLIP_DURATION, ReferenceTimeText(ClipDuration(clip)));
    AppendField(text, IDS_FIELD_AUDIO_NOTE, YesNo(clip->AudioNoteExists()));
    return text;
}

// Copies what the pane shows, not a freshly built text, with double tabs reduced to single ones.
void CDetailsView::OnCopyToClipboard()
{
    // This text has bare \n line ends, so the replacement below cannot double a carriage return.
    CString text = GetText();
    text.Replace(u"\t\t", u"\t");
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return;
    // The pane keeps Windows line ends in what it hands on.
    clipboard->setText(text.qt().replace(QLatin1Char('\n'), QStringLiteral("\r\n")));
}

// Opens the editor for the shown node, or else for the held clip. The return after the switch
// keeps one click from also reaching the clip.
void CDetailsView::OnEditItem()
{
    if (m_shownNode && m_shownNode->GetView() && m_shownNode->GetView()->IsLiveNode(m_shownNode)) {
        // Recordings and folders have no case here, in line with the disabled Edit button that
        // ShowNode gives them.
        switch (m_shownNode->GetKind()) {
        case 1:
        case 2:
            static_cast<CSorvaneEventNode*>(m_shownNode)->EditProperties();
            break;
        case 4:
        case 5:
        case 6:
            static_cast<CSorvaneClipNode*>(m_shownNode)->EditProperties();
            break;
        case 13:
            // The study's editor belongs to the tree view, so it opens only if the node's view is
            // of that class.
            if (auto* view = dynamic_cast<CSorvaneTreeView*>(m_shownNode->GetView()))
                view->EditStudyProperties(static_cast<CSorvaneStudyNode*>(m_shownNode)->GetStudy(), 0);
            break;
        default:
            break;
        }
        return;
    }
    if (!m_clipHold)
        return;
    switch (m_clipHold->GetClipKind()) {
    case IProjectClip::VideoClip:
        // A video clip is edited against the current recording; a title clip needs none and gets
        // null.
        m_clipHold->EditProperties(GetCurrentSession(), false);
        break;
    case IProjectClip::TitleClip:
        m_clipHold->EditProperties(nullptr, false);
        break;
    case IProjectClip::GraphClip:
        // A graph editor needs the study that owns the graph. If the manager or the study cannot
        // be found, nothing opens.
        if (CManagerProject* project = CManagerProject::GetExistingInstance())
            if (CTavexStudy* study = project->FindStudyOfGraph(m_clipHold.get()))
                EditGraph(m_clipHold, study, false);
        break;
    default:
        break;
    }
}
