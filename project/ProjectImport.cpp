// Recordings and videos into the project: one recording object per file, its
// study found or made, and one message box for a failure.
#include <project/ManagerProject.h>

#include <project/QVXSorvaSession.h>
#include <project/SessionFolderServices.h>
#include <project/TavexStudy.h>
#include <project/Zipper.h>

#include <config/StudyConfig.h>
#include <controls/ModalDialogs.h>
#include <controls/ProgressScope.h>
#include <platform/win/ui/GuiThread.h>
#include <utility/FileDialogs.h>
#include <platform/win/MessageBox.h>
#include <resources/manager/import_ids.h>
#include <resources/manager/project_ids.h>
#include <utility/PathUtils.h>

#include <QFileInfo>

#include <algorithm>

namespace {

// Without the reconciliation dialog the markers match when the definitions
// compare equal on their marker part.
bool CompareMarkers(CTavexStudy& target, QVXSorvaSession& recording)
{
    // A recording without a study definition is compared as a default one. The result has a bit
    // for each part that matches, so a set marker bit means agreement.
    const CStudyConfig* own = GetSessionFolderServices().studyDefinition(recording);
    const CStudyConfig definition = own ? *own : CStudyConfig();
    return (target.CompareConfig(definition) & StudyPartMarkers) != 0;
}

// Gives SetMarkerReconciler and PlaceImportedSession the same slot. It is made on first use and
// starts with CompareMarkers.
CManagerProject::MarkerReconciler& Reconciler()
{
    static CManagerProject::MarkerReconciler reconciler = CompareMarkers;
    return reconciler;
}

CString FileTitleOf(LPCWSTR path)
{
    CString title, extension;
    SplitFileTitleAndExtension(path, &title, &extension);
    return title;
}

CString ErrorText(int code)
{
    CString text;
    QVXSorvaSession::GetErrorText(text, code, false);
    return text;
}

// The message of a failed import; empty for none.
CString FailureMessage(int code, bool package, DWORD version, const CStringArray& missing, const CString& title)
{
    CString message;
    // Tested before package, so a recording that is already in the project gets the same words
    // whether it came from a package or a video.
    if (code == QVXSorvaSession::SE_ALREADY_IMPORTED) {
        message.LoadString(IDS_IMPORT_RECORDING_FAILED);
        return message + u"\r\n" + ErrorText(code);
    }
    // An empty message makes ImportFiles skip the box: whoever cancelled needs no notice.
    if (code == QVXSorvaSession::SE_IMPORT_CANCELLED)
        return {};
    if (!package) {
        message.LoadString(IDS_IMPORT_VIDEO_FAILED);
        CString detail;
        if (code == QVXSorvaSession::SE_DAMAGED_FILE)
            detail.LoadString(IDS_VIDEO_MAY_BE_DAMAGED);
        else
            detail = ErrorText(code);
        return message + u"\r\n" + detail;
    }
    message.LoadString(IDS_IMPORT_RECORDING_FAILED);
    if (code == QVXSorvaSession::SE_UNZIP) {
        CProgressZipper& zipper = CProgressZipper::Instance();
        zipper.SetTitle(title);
        const DWORD event = zipper.GetEventResult();
        const DWORD last = zipper.GetLastResult();
        CString line;
        // A wrong password gets no event line, since the error text at the end covers the failure.
        // With event 5 and last 5 one line appears; with event 0 and last 5 only the second one
        // does.
        if (event != 0 && event != ZIPPER_RESULT_WRONG_PASSWORD) {
            line.Format(IDS_EXTRACTION_ERROR, int(event));
            message += u"\r\n" + line;
        }
        if (last != 0 && last != event) {
            line.Format(IDS_EXTRACTION_RETURN_ERROR, int(last));
            message += u"\r\n" + line;
        }
    }
    message += u"\r\n" + ErrorText(code);
    if (code == QVXSorvaSession::SE_UNSUPPORTED_VERSION) {
        CString numbers;
        // The version packs its parts as major above bit 16 and then 8 bits each, so 0x20001
        // prints as (2.0.1).
        numbers.Format(u" (%u.%u.%u)", unsigned(version >> 16), unsigned((version >> 8) & 0xFF),
                       unsigned(version & 0xFF));
        message += numbers;
    }
    if (code == QVXSorvaSession::SE_FILES_MISSING && missing.GetSize() > 0) {
        message += u"\r\n";
        for (INT_PTR i = 0; i < missing.GetSize(); ++i) {
            const CString& file = missing[i];
            // Native paths end their folders with '/'.
            const int cut = std::max(file.ReverseFind(u'\\'), file.ReverseFind(u'/'));
            // Without a separator cut is -1 and Mid(0) keeps the whole name. For "a/b.avi" cut is
            // 1, which leaves "b.avi".
            message += u"\r\n   " + file.Mid(cut + 1);
        }
    }
    return message;
}

} // namespace

// Kind 0 picks component archives. Other kinds offer recordings and videos, and recording decides
// which of the two comes first in the filter and names the title. Files is emptied at the start
// and filled only on IDOK, so a cancelled dialog leaves it empty.
INT_PTR CManagerProject::ChooseImportFiles(CStringArray& files, int kind, int recording, QWidget* parent)
{
    files.RemoveAll();
    CString filter;
    if (kind == 0) {
        filter.Format(IDS_COMPONENT_ARCHIVE_FILTER, u"tpca", u"tpca");
    } else {
        CString recordings, videos, supported;
        recordings.Format(IDS_RECORDING_FILTER, u"rdg", u"rdg");
        videos.LoadString(IDS_VIDEO_FILTER);
        supported.LoadString(IDS_SUPPORTED_FILTER);
        filter = recording ? recordings + u"|" + videos : videos + u"|" + recordings;
        filter += u"|" + supported;
    }
    // The filter is a row of name and pattern pairs split by a bar, and the dialog needs two bars
    // at its end.
    filter += u"||";
    CString title;
    title.LoadString(kind == 0 ? IDS_IMPORT_COMPONENTS_TITLE
                               : (recording ? IDS_IMPORT_RECORDING_TITLE : IDS_IMPORT_VIDEO_TITLE));
    CPlaybackPauser pauser;
    // One refused path rejects the whole selection and opens the dialog again; only a clean
    // selection or a result other than IDOK leaves the loop.
    for (;;) {
        CLongFileDialog dialog(TRUE, kind == 0 ? u"tpca" : u"rdg", nullptr,
                               OFN_FILEMUSTEXIST | OFN_ALLOWMULTISELECT | OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                               filter, parent ? parent : tavex::win::GetAppMainWidget(), 0, u"");
        dialog.m_ofn.lpstrTitle = title;
        // The dialog keeps only a pointer to this text, so the string must live until DoModal
        // returns.
        const CString start = LastImportPath();
        dialog.m_ofn.lpstrInitialDir = start;
        dialog.m_ofn.nMaxFile = 520;
        const INT_PTR result = dialog.DoModal();
        if (result != IDOK)
            return result;
        CStringArray chosen;
        dialog.GetPathNames(chosen);
        bool refused = false;
        for (INT_PTR i = 0; i < chosen.GetSize() && !refused; ++i) {
            const CString& path = chosen[i];
            CString text, caption;
            // MAX_PATH is 260, so a path of 261 characters is refused. The loop stops at the first
            // refusal, which keeps it to one message box a round.
            if (path.GetLength() > MAX_PATH) {
                text.Format(IDS_PATH_TOO_LONG, path.GetString());
                caption.LoadString(IDS_TAVEX_ERROR_CAPTION);
                MessageBoxW(parent, text, caption, MB_OK | MB_ICONINFORMATION);
                refused = true;
            } else if (kind == 0 && path.Right(4).CompareNoCase(u"tpca") != 0) {
                text.Format(IDS_WRONG_EXTENSION, path.GetString(), u"tpca");
                MessageBoxW(parent, text, u"", MB_OK | MB_ICONEXCLAMATION);
                refused = true;
            }
        }
        if (!refused) {
            files.Copy(chosen);
            return IDOK;
        }
    }
}

// Puts in another marker check and hands back the former one, so a caller can restore it later. An
// empty function brings back CompareMarkers; PlaceImportedSession calls the slot without testing
// it, so it must not be left empty.
CManagerProject::MarkerReconciler CManagerProject::SetMarkerReconciler(MarkerReconciler reconciler)
{
    MarkerReconciler previous = std::move(Reconciler());
    Reconciler() = reconciler ? std::move(reconciler) : MarkerReconciler(CompareMarkers);
    return previous;
}

// Picks the study for a recording but doesn't add it there; that is left to the caller. The first
// study with the same GUID part is taken if the markers agree, otherwise a new one is appended.
// Null comes back only for a null recording. The pointer carries no reference of its own and lives
// as long as the project's list holds the study.
CTavexStudy* CManagerProject::PlaceImportedSession(const std::shared_ptr<QVXSorvaSession>& recording)
{
    if (!recording)
        return nullptr;
    const CStudyConfig* own = GetSessionFolderServices().studyDefinition(*recording);
    const CStudyConfig definition = own ? *own : CStudyConfig();
    CTavexStudy* same = nullptr;
    for (const auto& study : m_studies) {
        if (study && (study->CompareConfig(definition) & StudyPartGuid)) {
            same = study;
            break;
        }
    }
    CComPtr<CTavexStudy> created;
    // Attach takes over the reference from new without adding one. Leaving the method releases it,
    // so a study that wasn't appended goes away here.
    created.Attach(new CTavexStudy());
    created->SetStudyConfig(definition);
    CString name = definition.GetStudyName();
    if (name.IsEmpty())
        name.LoadString(IDS_DEFAULT_STUDY_NAME);
    if (same) {
        if (Reconciler()(*same, *recording))
            return same;
        // Same GUID but different markers: the recording is marked, and its new study keeps the
        // definition's name even if the other study has it too. Only a study with no GUID match
        // gets a unique name.
        recording->SetUnreconciled(true);
        created->SetName(name, true);
    } else {
        created->SetName(MakeUniqueStudyName(name), true);
    }
    AppendStudy(created);
    return created;
}

// Imports one file and appends its recording to imported. Without a target the study is chosen by
// PlaceImportedSession; with one, that choice is skipped. Each return must be preceded by
// EndUpdate, to match the BeginUpdate at the top.
int CManagerProject::ImportFiles(LPCWSTR path, std::vector<std::shared_ptr<QVXSorvaSession>>& imported,
                                 CSorvaneSessionFolder* target)
{
    BeginUpdate();
    const CString title = FileTitleOf(path);
    CString heading;
    heading.Format(IDS_IMPORTING_RECORDING, title.GetString());
    auto scope = std::make_unique<CProgressScope>(1000);
    scope->SetTitle(heading);

    auto recording = std::make_shared<QVXSorvaSession>(this);
    int code = recording->ImportFile(path, recording);
    CTavexStudy* placed = nullptr;
    if (code == QVXSorvaSession::SE_NO_ERROR && !target) {
        placed = PlaceImportedSession(recording);
        // A recording without a study is an error; its folder goes below.
        if (!placed)
            code = QVXSorvaSession::SE_OUT_OF_MEMORY;
        target = placed;
    }
    if (code == QVXSorvaSession::SE_NO_ERROR) {
        CTavexStudy* owner = nullptr;
        // Target may be a folder inside a study, so its owner is looked up first. A target that
        // belongs to no study gets no recording.
        for (const auto& study : m_studies)
            if (study && study->IsFolderOfStudy(target)) {
                owner = study;
                break;
            }
        bool added = false;
        if (owner)
            for (const auto& study : m_studies)
                if (study && study->AddSessionToFolder(recording, target)) {
                    added = true;
                    break;
                }
        if (!added) {
            recording->Unload();
            EndUpdate();
            return 0;
        }
        // The new folder stays pending until a save commits it. Closing without saving discards
        // it, so an import the user gives up leaves no files behind.
        AddPendingNewFolder(recording->GetRecordingFolder());
        SetModified(true);
        QString folder = QFileInfo(QString(path ? CString(path).qt() : QString())).absolutePath();
        // ChooseImportFiles starts its next dialog in this folder.
        LastImportPath() = CString(folder);
        imported.push_back(recording);
        EndUpdate();
        return 0;
    }

    // The progress display must end before the message box opens.
    scope.reset();
    const CString extension = CString(QFileInfo(CString(path).qt()).suffix());
    // Only the extension decides, in upper or lower case; a file with another one gets the video
    // wording.
    const bool package = extension.CompareNoCase(u"rdg") == 0;
    // Version and missing files are taken before Unload, because the message still needs them.
    const DWORD version = recording->GetFormatVersion();
    CStringArray missing;
    missing.Copy(recording->GetMissingFiles());
    if (code != QVXSorvaSession::SE_ALREADY_IMPORTED)
        recording->Unload();
    const CString message = FailureMessage(code, package, version, missing, heading);
    if (!message.IsEmpty())
        AfxMessageBox(message, MB_OK);
    const CString folder = recording->GetRecordingFolder();
    // An import that failed before it had a folder gives an empty or absent path, and then nothing
    // is deleted.
    if (!folder.IsEmpty() && IsDirectory(folder))
        DeleteCreatedFolder(folder, TRUE);
    EndUpdate();
    return code;
}
