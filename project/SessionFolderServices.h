// What reading and writing the folders of the project file asks of the
// recordings and of the progress dialog: making a recording, opening it from
// its Session element and writing it back, its error code and file version
// after a failed open, deleting it on the user's word, and pausing the
// progress timing while a box shows. The defaults serve the program; tests
// replace single entries to script recordings that fail.
// Tests: tests/test_project_file.cpp.
#pragma once

#include <platform/win/CString.h>
#include <platform/win/WinTypes.h>
#include <utility/QVXXmlString.h>

#include <functional>
#include <memory>

class CManagerProject;
class CStudyConfig;
class CTavexStudy;
class IProjectMovieClip;
class QVXSorvaSession;
class QWidget;

struct SessionFolderServices {
    std::function<std::shared_ptr<QVXSorvaSession>(CManagerProject* project)> createRecording;
    // The recording holds a reference to its study (null: none).
    std::function<void(QVXSorvaSession& recording, CTavexStudy* study)> bindStudy;
    // True when the recording opened from the Session element's content.
    std::function<bool(const std::shared_ptr<QVXSorvaSession>& recording, QVXXmlString& content)> readXml;
    // Appends the Session element; false when the recording's save failed.
    std::function<bool(QVXSorvaSession& recording, QVXXmlString& document)> writeXml;
    // The code and the file version of the recording's last failed open.
    std::function<int(const QVXSorvaSession& recording)> errorCode;
    std::function<DWORD(const QVXSorvaSession& recording)> fileVersion;
    // Deletes it from the project (confirm: ask first); 0 or a SessionError.
    std::function<int(const std::shared_ptr<QVXSorvaSession>& recording, bool confirm)> deleteRecording;
    // Older projects: the recording's own study definition (null: none) and
    // adding a video clip made from one of its segments.
    std::function<const CStudyConfig*(QVXSorvaSession& recording)> studyDefinition;
    std::function<void(QVXSorvaSession& recording, const std::shared_ptr<IProjectMovieClip>& clip)> insertMovieClip;
    // The screen file whose span holds the time (100-ns); empty when none.
    std::function<CString(QVXSorvaSession& recording, LONGLONG time)> screenFileAt;
    // The progress dialog: timing paused while a box shows, and the window
    // that owns boxes, waited for up to waitMs.
    std::function<void(bool pause)> pauseTiming;
    std::function<QWidget*(DWORD waitMs)> progressParentWindow;
};

// The services in use (UI thread only). Reset restores the defaults.
SessionFolderServices& GetSessionFolderServices();
void ResetSessionFolderServices();
