// Exporting project components: chosen recordings' folders, the title clip
// file with its pictures and the summary "ProjArchiveSummary.xml", zipped
// into one archive. The project itself does not change.
#include <project/ManagerProject.h>

#include <project/ChooseSessionDlg.h>
#include <project/ArchiveFiles_p.h>
#include <project/ComponentArchive_p.h>
#include <utility/FileItems.h>
#include <interfaces/HostServices.h>
#include <project/QVXSorvaSession.h>
#include <project/Zipper.h>

#include <controls/ModalDialogs.h>
#include <controls/ProgressScope.h>

#include <platform/win/MessageBox.h>
#include <resources/manager/archive_ids.h>
#include <utility/FileDialogs.h>
#include <utility/PathUtils.h>
#include <utility/XmlDocumentFile.h>

#include <QFile>
#include <QFileInfo>

using tavex::project::JoinPath;

namespace {

// Null without a project shell, and MainWnd is then null as well.
QWidget* MainWindow()
{
    IProjectShell* shell = GetProjectHost().shell;
    return shell ? shell->GetMainWindow() : nullptr;
}

CWnd* MainWnd()
{
    QWidget* window = MainWindow();
    return window ? CWnd::FromHandle(window) : nullptr;
}

} // namespace

namespace tavex::project {

// Leaves the root element open: the caller adds the sessions and title clip elements and then
// closes the root itself.
void WriteArchiveSummaryStart(QVXXmlString& summary, int sessions)
{
    summary += u"<?xml version=\"1.0\" ?>\r\n";
    summary.OpenElement(kArchiveSummaryRoot);
    summary.AddElement(u"Version", 5, kArchiveSummaryVersion);
    summary.AddElement(u"NumberOfSessions", 4, sessions);
}

// Escapes a copy of the name, which ReadArchiveSummary unescapes again. The GUID is written in the
// same form that names the recording's folder, so the import can match the archive's entries to a
// session by text.
void WriteArchiveSession(QVXXmlString& summary, const CString& name, const GUID& guid)
{
    CString escaped = name;
    QVXXmlString::EscapeHtml(escaped);
    summary.OpenElement(u"Session");
    summary.AddElement(u"Name", 1, escaped);
    summary.AddElement(u"GUID", 1, GuidToFolderName(guid));
    summary.CloseElement(u"Session");
}

} // namespace tavex::project

// Asks the user first, then selects files while building the summary and adding up the bytes, and
// zips last. Each return before WriteArchiveFile leaves no summary file in the project folder.
void CManagerProject::ExportComponents()
{
    if (!m_open)
        return;
    const auto recordings = GetAllSessions();
    if (recordings.empty() && m_titleClips.empty()) {
        AfxMessageBox(IDS_NOTHING_TO_EXPORT, MB_OK | MB_ICONQUESTION | MB_TOPMOST);
        return;
    }
    if (IsModified()) {
        if (AfxMessageBox(IDS_SAVE_BEFORE_EXPORT, MB_YESNO | MB_ICONQUESTION | MB_TOPMOST) != IDYES)
            return;
        Save(TRUE);
        // The modified flag tells whether the save went through; while it is set, the files on
        // disk may lag behind the project, so nothing is exported.
        if (IsModified()) {
            CString message;
            message.Format(IDS_CANNOT_EXPORT, m_filePath.GetString());
            AfxMessageBox(message, MB_OK | MB_ICONQUESTION | MB_TOPMOST);
            return;
        }
    }
    CPlaybackPauser pauser;
    BeginUpdate();
    // Pairs EndUpdate with the BeginUpdate above on each of the many returns below.
    struct EndAtExit {
        CManagerProject* project;
        ~EndAtExit() { project->EndUpdate(); }
    } endAtExit{this};

    CChooseSessionDlg choose(CChooseSessionDlg::Export, MainWnd());
    choose.m_sessions = recordings;
    choose.m_titleClipsOffered = m_titleClips.empty() ? 0 : 1;
    if (choose.DoModal() != IDOK)
        return;
    // m_titleClipsChosen starts out as 1, so it counts only together with clips that really exist.
    const bool withTitles = choose.m_titleClipsChosen && !m_titleClips.empty();
    if (choose.m_sessions.empty() && !withTitles) {
        AfxMessageBox(IDS_NOTHING_CHOSEN_FOR_EXPORT, MB_OK | MB_TOPMOST);
        return;
    }

    CString filter;
    filter.Format(IDS_COMPONENT_ARCHIVE_FILTER, u"tpca", u"tpca");
    filter += u"||";
    CString title;
    title.LoadString(IDS_EXPORT_COMPONENTS_TITLE);
    CLongFileDialog dialog(FALSE, u"tpca", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, filter, MainWindow(), 260,
                           u".tpca");
    // The dialog structure keeps bare pointers into title and start, so both strings must stay
    // alive until DoModal returns.
    dialog.m_ofn.lpstrTitle = title;
    IProjectShell* shell = GetProjectHost().shell;
    const CString start = shell ? shell->GetComponentExportFolder() : CString();
    if (!start.IsEmpty())
        dialog.m_ofn.lpstrInitialDir = start;
    dialog.m_ofn.nMaxFile = 260;
    if (dialog.DoModal() != IDOK)
        return;
    const CString archive = dialog.GetPathName();
    if (archive.IsEmpty() || IsDirectory(archive))
        return;
    const bool existed = FileExists(archive);

    CProgressScope progress;
    CString heading;
    heading.LoadString(IDS_EXPORTING_COMPONENTS);
    progress.SetTitle(heading);
    progress.ShowCancelButton(true);
    CProgressZipper& zipper = CProgressZipper::Instance();
    const CProgressZipperRun run(zipper);
    zipper.SetTitle(heading);
    zipper.Begin();
    zipper.m_pathOption = 1;
    // The project folder is the base, so a recording's entries begin with its GUID folder name.
    // ExtractArchivedSession looks for that beginning when it picks a recording's files.
    zipper.SetBasePath(m_projectFolder);
    zipper.SetZipFileName(archive);
    if (!choose.m_password.IsEmpty())
        zipper.SetPassword(choose.m_password);

    QVXXmlString summary;
    tavex::project::WriteArchiveSummaryStart(summary, static_cast<int>(choose.m_sessions.size()));
    ULONGLONG bytes = 0;
    for (const auto& recording : choose.m_sessions) {
        if (!recording)
            continue;
        tavex::project::WriteArchiveSession(summary, recording->GetName(), recording->GetGUID());
        const CString folder = JoinPath(m_projectFolder, GuidToFolderName(recording->GetGUID()));
        // A recording without its folder ends the whole export, so no summary ever lists a session
        // that has no files.
        if (!IsDirectory(folder))
            return;
        zipper.AddFolderToZip(folder, true);
        bytes += GetFolderSize(folder, TRUE);
        if (progress.IsCancelled())
            return;
    }
    if (withTitles) {
        const CString titleFile = GetCompanionPath(u"stc");
        if (!FileExists(titleFile) || IsDirectory(titleFile))
            return;
        zipper.AddFileToZip(titleFile);
        bytes += GetFileSize64(titleFile, 0);
        summary.AddElement(u"TitleClipFile", 1, GetFileNameOfPath(titleFile));
        if (!m_titleImagesInUse.empty()) {
            summary.AddElement(u"TitleClipImageCount", 4, static_cast<int>(m_titleImagesInUse.size()));
            int number = 0;
            // Numbers are given only to pictures that exist. With three in use and the second
            // missing, the names are TitleClipImage1 and TitleClipImage2 while the count element
            // says 3; the import skips a name it does not find.
            for (const CString& picture : m_titleImagesInUse) {
                if (!FileExists(picture) || IsDirectory(picture))
                    continue;
                CString name;
                name.Format(u"TitleClipImage%i", ++number);
                summary.AddElement(name, 1, GetFileNameOfPath(picture));
                zipper.AddFileToZip(picture);
                bytes += GetFileSize64(picture, 0);
            }
        }
    }
    summary.CloseElement(tavex::project::kArchiveSummaryRoot);
    // The last check for a cancel before a file is written into the project folder.
    if (progress.IsCancelled())
        return;
    const CString summaryPath = JoinPath(m_projectFolder, tavex::project::kArchiveSummaryName);
    const bool summaryWritten = tavex::project::WriteArchiveFile(summaryPath, [&summary](CArchive& ar) {
        ar << summary;
        return true;
    });
    if (!summaryWritten)
        return;
    zipper.AddFileToZip(summaryPath);
    bytes += GetFileSize64(summaryPath, 0);

    // The same byte total is registered twice, for archiving and for verifying, each divided by
    // its own unit. This has to wait until the summary's size has been added.
    progress.AddWork(PROGRESS_WORK_ARCHIVE_BYTES, static_cast<double>(bytes) / PROGRESS_UNIT_ARCHIVE_BYTES);
    progress.AddWork(PROGRESS_WORK_VERIFY_BYTES, static_cast<double>(bytes) / PROGRESS_UNIT_VERIFY_BYTES);
    progress.ShowOverallProgress(true);
    const bool zipped = zipper.Zip(existed, false, true, true, GetProgressParentWindow(2000));
    if (!zipped && (zipper.GetEventResult() == ZIPPER_RESULT_CANCELLED || progress.IsCancelled())) {
        if (QFileInfo(NativePath(archive)).isFile())
            QFile::remove(NativePath(archive));
    }
    // The summary is needed in the project folder only while zipping, so it goes whether or not
    // Zip succeeded.
    QFile::remove(NativePath(summaryPath));
}
