/*
 * Keeps the operations that project reading and writing needs as replaceable function objects in
 * one process-wide struct, built on first use. The getter hands out a reference to that struct, so
 * assigning one entry changes what later callers run until the reset puts all defaults back. The
 * default functions capture nothing: they work on their arguments and, for deleting and adding
 * clips, on the current project instance.
 */
#include <project/SessionFolderServices.h>

#include <controls/ProgressScope.h>

#include <project/ManagerProject.h>
#include <project/TavexStudy.h>
#include <project/QVXSorvaSession.h>

namespace {

SessionFolderServices DefaultServices()
{
    SessionFolderServices services;
    services.createRecording = [](CManagerProject* project) { return std::make_shared<QVXSorvaSession>(project); };
    services.bindStudy = [](QVXSorvaSession& recording, CTavexStudy* study) { recording.SetStudy(study); };
    // The shared pointer is passed along as well, so the recording gets a counted reference to
    // itself, which a plain this could not provide.
    services.readXml = [](const std::shared_ptr<QVXSorvaSession>& recording, QVXXmlString& content) {
        return recording->ReadXml(content, recording);
    };
    services.writeXml = [](QVXSorvaSession& recording, QVXXmlString& document) { return recording.WriteXml(document); };
    services.errorCode = [](const QVXSorvaSession& recording) { return recording.GetStatus(); };
    services.fileVersion = [](const QVXSorvaSession& recording) { return recording.GetFormatVersion(); };
    // Until the recording deletes itself: unload it, take it out of its
    // study and set its folder aside, without asking.
    services.deleteRecording = [](const std::shared_ptr<QVXSorvaSession>& recording, bool) {
        // Unloading comes before the removal. The result is SE_NO_ERROR in every case.
        recording->Unload();
        CManagerProject::GetInstance()->RemoveSessionFromProject(recording, TRUE);
        return int(QVXSorvaSession::SE_NO_ERROR);
    };
    services.studyDefinition = [](QVXSorvaSession& recording) -> const CStudyConfig* {
        // Points into the recording, so it must not be kept longer than the recording.
        return &recording.GetOwnStudyConfig();
    };
    // Until the recording adds clips itself: as its clip list takes them.
    services.insertMovieClip = [](QVXSorvaSession& recording, const std::shared_ptr<IProjectMovieClip>& clip) {
        const std::shared_ptr<IProjectMovieClip>& movie = clip;
        if (!movie)
            return;
        CManagerProject* project = CManagerProject::GetInstance();
        const CString& folder = project->GetProjectFolder();
        // An empty project folder is passed as null, not as an empty string.
        movie->SetAudioNoteBaseFolder(folder.IsEmpty() ? nullptr : folder.GetString());
        recording.GetMovieClips().push_back(movie);
        recording.SetModified(true);
        // The clip is already in the list when the listeners hear of it, and the new tree folder
        // falls into the same batch.
        project->BeginUpdate();
        recording.AddTreeFolder(movie->GetFolder(), QVXSorvaSession::KindVideoClips);
        project->NotifyListeners(ProjectChange::VideoClips);
        project->EndUpdate();
    };
    services.screenFileAt = [](QVXSorvaSession& recording, LONGLONG time) {
        CStringArray files;
        recording.GetMediaFiles(QVXSorvaSession::KindScreen, files);
        return QVXSorvaSession::FindSegmentFile(files, time, nullptr);
    };
    // Timing is paused through a scope of its own inside the caller's, which
    // shows what is shown and never brings up a dialog itself.
    services.pauseTiming = [](bool pause) {
        // Kept between calls, because the pause lasts as long as this scope exists. Pauses are not
        // counted: one call with false ends the pause after any number of calls with true, and
        // without a pause it does nothing.
        static std::unique_ptr<CProgressScope> scope;
        if (!pause) {
            scope.reset();
            return;
        }
        scope = std::make_unique<CProgressScope>(0xFFFFFFFFu);
        scope->PauseTiming();
    };
    services.progressParentWindow = [](DWORD waitMs) { return GetProgressParentWindow(waitMs); };
    return services;
}

} // namespace

SessionFolderServices& GetSessionFolderServices()
{
    static SessionFolderServices services = DefaultServices();
    return services;
}

void ResetSessionFolderServices()
{
    // Assigns into the existing object, so references obtained earlier stay valid and see the
    // defaults. A pause in progress is not ended by this.
    GetSessionFolderServices() = DefaultServices();
}
