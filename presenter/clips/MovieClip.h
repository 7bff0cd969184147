// The video clip: an excerpt of one recording between a start and an end
// time. It keeps its own description of the recording's media for the
// excerpt (which screen, camera and audio files cover it and how much of the
// first and last to skip), so that the production timeline can be built from
// the clip alone, with the camera as a picture-in-picture and the choice
// whether the recording's own sound plays. Recordings from format version
// 0x10002 are segments of known length; older ones carry recorded start and
// stop times per file. Tests: tests/test_movie_clip.cpp,
// tests/test_movie_clip_timeline.cpp.
#pragma once

#include <presenter/clips/ClipBase.h>
#include <presenter/clips/PIPPosition.h>

#include <platform/com/Variant.h>
#include <platform/win/Collections.h>

#include <functional>
#include <vector>

class CManagerProject;

constexpr DWORD kSegmentLayoutVersion = 0x10002;

class CMovieClip : public CClipBase, public IProjectMovieClip
{
public:
    // Where the presenter keeps its defaults.
    static constexpr const WCHAR* kSettingsSection = u"1.0\\Tavex Manager\\Presenter";

    explicit CMovieClip(const GUID* recording = nullptr);
    CMovieClip(const CMovieClip& other);
    CMovieClip& operator=(const CMovieClip& other);

    Kind GetClipKind() const override { return VideoClip; }
    // The screen frame at the start with the camera inset; bitmap 176 when
    // the recording gives no frame.
    std::unique_ptr<QImage> CreateThumbnail() override;
    BOOL ShowsPIP() override { return m_pip.IsShown() && m_hasCamera; }
    // The audio note's length plus end minus start.
    LONGLONG GetDuration() override;
    LONGLONG AddToTimeline(CClipTimeline& timeline, LONGLONG& start, int width, int height) override;
    bool Serialize(CArchive& ar, DWORD schema) override;
    int GetToolTipText(CString& text) override;
    HRESULT GetTimeRange(VARIANT* start, VARIANT* end);

    // ---- IProjectMovieClip ----
    void ReadRecordingMedia(LONGLONG start, LONGLONG end, QVXSorvaSession* recording,
                            const std::shared_ptr<QVXSorvaSession>& owner) override;
    int EditProperties(const std::shared_ptr<QVXSorvaSession>& recording, bool newClip) override;
    LONGLONG GetStartTime() const override { return m_start; }
    bool HasPicture() const override { return false; }
    CString GetImageFilePath() const override { return {}; }

    // 1, or 0 for no recording or one without screen files (the description
    // is cleared then).
    int ReadRecordingMedia(LONGLONG start, LONGLONG end, const std::shared_ptr<QVXSorvaSession>& recording);
    // The project folder joined to the stored screen path; false past the
    // list, and for a stored path that would step out of the project folder.
    BOOL GetScreenFilePath(int index, CString& path) const;
    std::unique_ptr<QImage> GetScreenFrame() const;
    std::unique_ptr<QImage> GetCameraFrame() const;

    LONGLONG GetEndTime() const override { return m_end; }
    CString GetClipNote() const override { return GetTextNote(); }
    void SetStartTime(LONGLONG time) { m_start = time; }
    void SetEndTime(LONGLONG time) { m_end = time; }
    BOOL HasCamera() const { return m_hasCamera; }
    BOOL HasAudio() const { return m_hasAudio; }
    CPIPPosition GetPIPPosition() const { return m_pip; }
    // Taken only when the clip has camera; the thumbnail goes in any case.
    void SetPIPPosition(const CPIPPosition& pip);
    BOOL GetUseOriginalAudio() const { return m_useOriginalAudio; }
    void SetUseOriginalAudio(BOOL use) { m_useOriginalAudio = use; }
    void LoadUseOriginalAudioDefault();
    void SaveUseOriginalAudioDefault() const;
    LONGLONG GetStartTrim() const { return m_startTrim; }
    LONGLONG GetEndTrim() const { return m_endTrim; }
    int GetFrameWidth() const { return m_frameWidth; }
    int GetFrameHeight() const { return m_frameHeight; }
    const CStringArray& GetScreenFiles() const { return m_screenFiles; }
    const CStringArray& GetCameraFiles() const { return m_cameraFiles; }
    const CStringArray& GetAudioFiles() const { return m_audioFiles; }
    const std::vector<LONGLONG>& GetSegmentLengths() const { return m_segmentLengths; }
    const std::vector<LONGLONG>& GetScreenStartTimes() const { return m_screenStart; }
    const std::vector<LONGLONG>& GetScreenStopTimes() const { return m_screenStop; }
    const std::vector<LONGLONG>& GetCameraStartTimes() const { return m_cameraStart; }
    const std::vector<LONGLONG>& GetCameraStopTimes() const { return m_cameraStop; }
    // The media range of touched segment k (segment layout).
    void GetSegmentMediaRange(int k, LONGLONG& mediaStart, LONGLONG& mediaStop) const;

    // Equal bases; lists and arrays of equal lengths (contents not compared);
    // flags, placement, reserved values, trims, times and frame size.
    bool IsEqual(const CMovieClip& other) const;

    // The clip dialog until it lands: edits the working clip, answers 1 (OK)
    // or 2 (cancelled). Without one nothing is edited (2).
    using Editor =
        std::function<int(CMovieClip& working, const std::shared_ptr<QVXSorvaSession>& recording, bool fromStoryboard)>;
    static Editor SetEditor(Editor editor);
    // Whether the edit comes from the storyboard (the tree is not active).
    using StoryboardTest = std::function<bool()>;
    static StoryboardTest SetStoryboardTest(StoryboardTest test);
    // The recording that holds the selected node of the shown work mode's
    // project tree; null when none does. The presenter plugs it in.
    using SelectedRecordingSource = std::function<std::shared_ptr<QVXSorvaSession>()>;
    static SelectedRecordingSource SetSelectedRecordingSource(SelectedRecordingSource source);
    // For a clip whose recording left the project: takes the selected
    // recording's identity and reads its media for the player's selection
    // when the player shows that recording with one, else for the whole
    // recording. TRUE when the media was read.
    BOOL InitFromSelection();

private:
    std::shared_ptr<QVXSorvaSession> FindRecording() const;
    CString ProjectFolder() const;
    CString FullPath(const CString& stored) const;
    LONGLONG AddSegmentLayout(CClipTimeline& timeline, LONGLONG P, int W, int H);
    LONGLONG AddRecordedLayout(CClipTimeline& timeline, LONGLONG P, int W, int H);

    std::vector<LONGLONG> m_segmentLengths;
    CStringArray m_screenFiles;
    CStringArray m_cameraFiles;
    CStringArray m_audioFiles;
    std::vector<LONGLONG> m_screenStart;
    std::vector<LONGLONG> m_cameraStart;
    std::vector<LONGLONG> m_screenStop;
    std::vector<LONGLONG> m_cameraStop;
    LONGLONG m_startTrim = 0;
    LONGLONG m_endTrim = 0;
    LONGLONG m_reservedTimes[4] = {};
    LONGLONG m_start = 0;
    LONGLONG m_end = 0;
    int m_frameWidth = 0;
    int m_frameHeight = 0;
    int m_reservedSizes[2] = {};
    BOOL m_hasCamera = FALSE;
    CPIPPosition m_pip;
    BOOL m_hasAudio = FALSE;
    BOOL m_useOriginalAudio = TRUE;
    LONG m_reservedValue = -10000;
};
