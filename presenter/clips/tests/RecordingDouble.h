// A recording of the project with media files, segment lengths and recorded
// times set by the test, for the video clip's media walk.
#pragma once

#include <presenter/clips/ClipFactory.h>

#include <project/ManagerProject.h>
#include <project/QVXSorvaSession.h>
#include <project/TavexStudy.h>

#include <memory>
#include <vector>

namespace clip_test {

class RecordingDouble : public QVXSorvaSession
{
public:
    using QVXSorvaSession::QVXSorvaSession;

    // Files of the recording's data folder, "<folder>/RO_DATA/<name>".
    void SetMedia(DWORD version, const std::vector<CString>& screen, const std::vector<CString>& camera,
                  const std::vector<CString>& audio, const CString& folder = u"/projects/study/rec1")
    {
        m_formatVersion = version;
        m_recordingFolder = folder;
        auto fill = [&folder](CStringArray& files, const std::vector<CString>& names) {
            files.RemoveAll();
            for (const CString& name : names)
                files.Add(folder + u"/RO_DATA/" + name);
        };
        fill(m_screenFiles, screen);
        fill(m_cameraFiles, camera);
        fill(m_audioFiles, audio);
    }
    void SetSegmentLengths(const std::vector<LONGLONG>& lengths) { m_segmentDurations = lengths; }
    // The length the recording's summary gives when its media cannot be measured.
    void SetSummaryDuration(LONGLONG length) { m_summaryDuration = length; }
    void SetRecordedTimes(const std::vector<LONGLONG>& screenStart, const std::vector<LONGLONG>& screenStop,
                          const std::vector<LONGLONG>& cameraStart, const std::vector<LONGLONG>& cameraStop)
    {
        m_screenStart = screenStart;
        m_screenStop = screenStop;
        m_cameraStart = cameraStart;
        m_cameraStop = cameraStop;
    }
};

// A project with one study holding the recording; the clip factory plugged.
class ProjectWithRecording
{
public:
    explicit ProjectWithRecording(const GUID& identity)
    {
        CManagerProject::DestroyInstance();
        PlugPresenterClips();
        recording = std::make_shared<RecordingDouble>(CManagerProject::GetInstance());
        recording->SetGUID(identity);
        auto* study = new CTavexStudy();
        study->SetStudyGUID(GUID{0x99, 0, 0, {0, 0, 0, 0, 0, 0, 0, 1}});
        CManagerProject::GetInstance()->AppendStudy(study);
        study->AddSession(recording, false);
        study->Release();
    }
    ~ProjectWithRecording()
    {
        recording.reset();
        CManagerProject::DestroyInstance();
    }

    std::shared_ptr<RecordingDouble> recording;
};

} // namespace clip_test
