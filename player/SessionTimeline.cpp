/*
 * Turns a recording's file lists and times into insertion calls on a timeline target.
 * ReadSessionMediaFiles copies what is needed out of the recording, and LayOutSessionTimeline
 * hands it to a CLayout built for that one run. Run measures the first screen and camera file,
 * prepares the camera's placement, then sends the segments in order through MeasuredSegment or
 * RecordedSegment, depending on the recording's version. Both advance m_time, which is where the
 * next segment begins. The first failed insertion ends the run, and its file name is kept in
 * m_failedFile for the result.
 */
#include <player/SessionTimeline.h>

#include <media/CDShowControl.h>
#include <presenter/clips/PIPPosition.h>
#include <project/QVXSorvaSession.h>

#include <algorithm>

namespace {

constexpr DWORD kScreenFiles = 0x400;
constexpr DWORD kCameraFiles = 1;
constexpr DWORD kAudioFiles = 0x1000;
// Times and lengths here are in units of 100 nanoseconds.
constexpr LONGLONG kUnitsPerSecond = 10000000;
constexpr LPCWSTR kPresenterSection = u"1.0\\Tavex Manager\\Presenter";

// Keeps the order the recording reports, because the layout pairs screen, camera and sound files
// by index alone.
std::vector<CString> FilesOf(const QVXSorvaSession& recording, DWORD kind)
{
    CStringArray files;
    recording.GetMediaFiles(kind, files);
    std::vector<CString> out;
    for (INT_PTR i = 0; i < files.GetSize(); ++i)
        out.push_back(files[i]);
    return out;
}

// One frame at the rate; a rate the file does not tell counts as 30 fps.
LONGLONG OneFrame(double fps)
{
    // The result is cut to whole units: 25 fps gives 400000, and the 30 fps fallback gives 333333.
    return static_cast<LONGLONG>(kUnitsPerSecond / (fps > 0.0 ? fps : 30.0));
}

// Runs on for every segment: the camera's placement and sizes, the running time.
class CLayout
{
public:
    // Holds references, so media and target must outlive the object. m_time is not reset by Run,
    // so a second run would continue behind the first.
    CLayout(const SessionMediaFiles& media, CSessionTimelineTarget& target, bool usePIP)
        : m_media(media), m_target(target), m_usePIP(usePIP)
    {
    }

    int Run(SessionLayoutResult* result)
    {
        const auto& S = m_media.screens;
        if (S.empty() && !m_media.cameras.empty()) {
            // The camera's placement needs the screen video's size.
            m_target.Report(u"CPlayerViewBase::LoadSessionTimelineWorker - Camera files without screen video");
            return 1;
        }
        // Size and frame rate come from the first file and are used for all segments. A recording
        // with sound files alone skips both measurements and the loop, and returns 0.
        if (!S.empty())
            m_target.GetVideoDimensions(S[0], &m_screenWidth, &m_screenHeight, &m_screenFps);
        if (!S.empty() && !m_media.cameras.empty()) {
            m_target.GetVideoDimensions(m_media.cameras[0], &m_cameraWidth, &m_cameraHeight, &m_cameraFps);
            CPIPPosition pip(kPresenterSection);
            pip.ToPixels(m_placement, m_screenWidth, m_screenHeight);
            // The stored opacity is a percentage, the target takes a fraction: 75 becomes 0.75.
            m_opacity = static_cast<float>(pip.GetOpacity() / 100.0);
        }
        // Filled in before the segments are laid, so the caller has the screen size even when an
        // insertion fails later. The early return above leaves the result untouched.
        if (result) {
            result->screenWidth = m_screenWidth;
            result->screenHeight = m_screenHeight;
        }
        const bool measured = m_media.version >= SessionMediaFiles::kMeasuredLayoutVersion;
        for (size_t i = 0; i < S.size(); ++i)
            if ((measured ? MeasuredSegment(i) : RecordedSegment(i)) != 0) {
                if (result)
                    result->failedFile = m_failedFile;
                return 1;
            }
        return 0;
    }

private:
    // The camera and audio lists may be shorter than the screen list; segments past their end
    // count as having none.
    bool HasCamera(size_t i) const { return i < m_media.cameras.size(); }
    bool HasAudio(size_t i) const { return i < m_media.audios.size(); }

    // The file is the one the failed insertion names (none for a blank).
    bool Failed(HRESULT hr, LPCWSTR text, const CString& file = CString())
    {
        // True means the insertion failed and the caller must stop. Success codes other than S_OK
        // pass as success. With a null text nothing is reported, but the failure still counts.
        if (SUCCEEDED(hr))
            return false;
        m_failedFile = file;
        if (text) {
            CString line;
            line.Format(text, static_cast<int>(hr));
            m_target.Report(line);
        }
        return true;
    }

    // The one place that chooses between the placed camera and the camera in its own window, so
    // held frames and moving parts of a segment are treated alike. start and stop are timeline
    // positions, the other two are positions in the file.
    HRESULT AddCamera(size_t i, LONGLONG start, LONGLONG stop, LONGLONG mediaStart, LONGLONG mediaStop)
    {
        const CString& file = m_media.cameras[i];
        if (m_usePIP)
            return m_target.AddCameraPIPClip(file, &m_placement, start, stop, mediaStart, mediaStop, m_opacity);
        return m_target.AddCameraClip(file, start, stop, mediaStart, mediaStop);
    }

    int MeasuredSegment(size_t i)
    {
        const CString& screen = m_media.screens[i];
        const LONGLONG Ls = m_target.GetMajorTypeLength(screen, true);
        const LONGLONG La = HasAudio(i) ? m_target.GetMajorTypeLength(m_media.audios[i], false) : 0;
        const LONGLONG Lc = HasCamera(i) ? m_target.GetMajorTypeLength(m_media.cameras[i], true) : 0;
        // With a screen of 50 s, sound of 60 s and a camera of 40 s, the segment lasts 60 s. From
        // B = 100 s the screen plays to 150 s and is held to 160 s, the camera plays to 140 s and
        // is held to 160 s, and the next segment starts at 160 s.
        const LONGLONG L = std::max({Ls, La, Lc});
        const LONGLONG B = m_time;
        m_time = B + L;
        const LPCWSTR screenFailed = u"CPlayerViewBase::LoadSessionTimelineWorker - Failed insert screen video %d";
        // from and to are passed by address so that the target can adjust the range read from the
        // file; the timeline positions are computed from the measured lengths and stay as they
        // are.
        LONGLONG from = 0, to = Ls;
        m_target.FixVideoTimes(&from, &to);
        if (Failed(m_target.AddScreenClip(screen, B, B + Ls, from, to), screenFailed, screen))
            return 1;
        if (Ls < L) {
            // The last screen frame stays until the longer camera or sound ends.
            from = Ls - OneFrame(m_screenFps);
            to = Ls;
            m_target.FixVideoTimes(&from, &to);
            if (Failed(m_target.AddScreenClip(screen, B + Ls, m_time, from, to), screenFailed, screen))
                return 1;
        }
        if (HasCamera(i)) {
            const LPCWSTR cameraFailed = u"CPlayerViewBase::LoadSessionTimelineWorker - Failed insert camera video %d";
            from = 0;
            to = Lc;
            m_target.FixCameraTimes(&from, &to);
            if (Failed(AddCamera(i, B, B + Lc, from, to), cameraFailed, m_media.cameras[i]))
                return 1;
            // The camera is held like the screen, but with a frame length from its own rate.
            if (Lc < L) {
                from = Lc - OneFrame(m_cameraFps);
                to = Lc;
                m_target.FixCameraTimes(&from, &to);
                if (Failed(AddCamera(i, B + Lc, m_time, from, to), cameraFailed, m_media.cameras[i]))
                    return 1;
            }
        } else if (Failed(m_target.AddCameraBlank(B, L, m_cameraWidth, m_cameraHeight), nullptr)) {
            return 1;
        }
        // Sound is not stretched: when it is shorter than the segment, nothing is inserted for the
        // rest.
        if (HasAudio(i) &&
            Failed(m_target.AddAudioClip(m_media.audios[i], B, B + La, 0, La),
                   u"CPlayerViewBase::LoadSessionTimelineWorker - Failed to insert audio %d", m_media.audios[i]))
            return 1;
        return 0;
    }

    int RecordedSegment(size_t i)
    {
        // A segment without an entry gets four zeros, and so a length of 0 and no usable camera
        // span.
        const SessionMediaFiles::RecordedTimes times =
            i < m_media.times.size() ? m_media.times[i] : SessionMediaFiles::RecordedTimes{};
        const LONGLONG ss = times.screenStart, se = times.screenStop;
        const LONGLONG B = m_time;
        const LONGLONG E = B + (se - ss);
        m_time = E;
        if (Failed(m_target.AddScreenClip(m_media.screens[i], B, E, 0, -1),
                   u"CPlayerViewBase::LoadSessionTimelineWorker - Failed insert screen video %d", m_media.screens[i]))
            return 1;
        // These defaults run the sound over the whole segment. RecordedCamera overwrites them
        // through its references, so it must run before the sound is inserted.
        LONGLONG audioStart = B, audioEnd = E, audioMediaStart = 0, audioMediaStop = -1;
        if (HasCamera(i)) {
            const LONGLONG cs = times.cameraStart, ce = times.cameraStop;
            const LONGLONG D = ce - cs;
            if (D <= 0) {
                // No usable recorded camera span: camera and sound over the
                // segment from their start, not aligned.
                if (Failed(AddCamera(i, B, E, 0, -1),
                           u"CPlayerViewBase::LoadSessionTimelineWorker - Failed to insert camera video %d",
                           m_media.cameras[i]))
                    return 1;
            } else if (RecordedCamera(i, times, B, E, audioStart, audioEnd, audioMediaStart, audioMediaStop) != 0) {
                return 1;
            }
        } else if (Failed(m_target.AddCameraBlank(B, E - B, m_cameraWidth, m_cameraHeight), nullptr)) {
            return 1;
        }
        if (HasAudio(i) &&
            Failed(m_target.AddAudioClip(m_media.audios[i], audioStart, audioEnd, audioMediaStart, audioMediaStop),
                   u"CPlayerViewBase::LoadSessionTimelineWorker - Failed to insert audio %d", m_media.audios[i]))
            return 1;
        return 0;
    }

    // Needs a camera span above 0, since it divides by it; RecordedSegment checks this first.
    // Besides inserting the camera it sets the four audio values, as the sound is aligned by the
    // same camera times.
    int RecordedCamera(size_t i, const SessionMediaFiles::RecordedTimes& times, LONGLONG B, LONGLONG E,
                       LONGLONG& audioStart, LONGLONG& audioEnd, LONGLONG& audioMediaStart, LONGLONG& audioMediaStop)
    {
        const LONGLONG ss = times.screenStart, se = times.screenStop;
        const LONGLONG cs = times.cameraStart, ce = times.cameraStop;
        const double D = static_cast<double>(ce - cs);
        const LONGLONG Lc = m_target.GetStreamLength(m_media.cameras[i]);
        // File length per recorded time, which spreads any difference between the two evenly. A
        // camera recorded from 8 s to 33 s whose file lasts 24 s gives 24 / 25 = 0.96.
        const double r = static_cast<double>(Lc) / D;
        const double La = HasAudio(i) ? static_cast<double>(m_target.GetStreamLength(m_media.audios[i])) : 0.0;
        const LONGLONG f = OneFrame(m_cameraFps);
        LONGLONG P = B, m0 = 0;
        if (ss >= cs) {
            // Skips what the camera recorded before the screen began. With the screen starting at
            // 10 s and the camera at 8 s, the file is entered at 2 * 0.96 = 1.92 s.
            m0 = static_cast<LONGLONG>((ss - cs) * r);
            audioMediaStart = static_cast<LONGLONG>((ss - cs) * La / D);
            audioStart = B;
        } else {
            // Started late: its first frame fills the gap.
            P = B + (cs - ss);
            audioMediaStart = 0;
            audioStart = P;
            if (Failed(AddCamera(i, B, P, 0, f),
                       u"CPlayerViewBase::LoadSessionTimelineWorker - Failed to repeat frame at start %d\n",
                       m_media.cameras[i]))
                return 1;
        }
        LONGLONG Q = E, m1 = -1;
        if (se > ce) {
            // Stopped early: its last frame fills the rest.
            Q = E - (se - ce);
            audioMediaStop = -1;
            audioEnd = Q;
            if (Failed(AddCamera(i, Q, E, Lc - f, Lc),
                       u"CPlayerViewBase::LoadSessionTimelineWorker - Failed to repeat camera frame at end %d",
                       m_media.cameras[i]))
                return 1;
        } else {
            // Cuts what was recorded after the screen stopped: with stops at 30 s and 33 s the
            // file is left at 24 - 3 * 0.96 = 21.12 s. Equal stops cut nothing.
            m1 = Lc - static_cast<LONGLONG>((ce - se) * r);
            audioMediaStop = static_cast<LONGLONG>(La) - static_cast<LONGLONG>((ce - se) * La / D);
            audioEnd = E;
        }
        if (Failed(AddCamera(i, P, Q, m0, m1),
                   u"CPlayerViewBase::LoadSessionTimelineWorker - Failed to insert camera video %d",
                   m_media.cameras[i]))
            return 1;
        return 0;
    }

    const SessionMediaFiles& m_media;
    CSessionTimelineTarget& m_target;
    const bool m_usePIP;
    int m_screenWidth = 0, m_screenHeight = 0;
    int m_cameraWidth = 100, m_cameraHeight = 100;
    double m_screenFps = 0.0, m_cameraFps = 0.0;
    RECT m_placement{0, 0, 0, 0};
    float m_opacity = 0.0f;
    LONGLONG m_time = 0;
    CString m_failedFile;
};

} // namespace

SessionMediaFiles ReadSessionMediaFiles(const QVXSorvaSession& recording)
{
    SessionMediaFiles media;
    media.version = recording.GetFormatVersion();
    media.screens = FilesOf(recording, kScreenFiles);
    media.cameras = FilesOf(recording, kCameraFiles);
    media.audios = FilesOf(recording, kAudioFiles);
    // Recorded times are read just for the older layout; the measured one never looks at them, so
    // the list stays empty there.
    if (media.version < SessionMediaFiles::kMeasuredLayoutVersion)
        for (UINT i = 0; i < media.screens.size(); ++i)
            media.times.push_back({recording.GetScreenVideoStartTime(i), recording.GetScreenVideoStopTime(i),
                                   recording.GetCameraVideoStartTime(i), recording.GetCameraVideoStopTime(i)});
    return media;
}

// Screen clips go to video track 0, sound to audio track 1; the engine's camera call takes no
// track number.
HRESULT CSessionTimelineTarget::AddScreenClip(const CString& file, LONGLONG start, LONGLONG stop, LONGLONG mediaStart,
                                              LONGLONG mediaStop)
{
    return m_engine.AddClip(0, file, start, stop, mediaStart, mediaStop, FALSE, FALSE, FALSE);
}

HRESULT CSessionTimelineTarget::AddAudioClip(const CString& file, LONGLONG start, LONGLONG stop, LONGLONG mediaStart,
                                             LONGLONG mediaStop)
{
    return m_engine.AddAudioClip(1, file, start, stop, mediaStart, mediaStop, 2, FALSE, FALSE, FALSE);
}

HRESULT CSessionTimelineTarget::AddCameraClip(const CString& file, LONGLONG start, LONGLONG stop, LONGLONG mediaStart,
                                              LONGLONG mediaStop)
{
    return m_engine.AddCameraClip(file, start, stop, mediaStart, mediaStop, FALSE, FALSE);
}

int LayOutSessionTimeline(const SessionMediaFiles& media, CSessionTimelineTarget& target, bool usePIP,
                          SessionLayoutResult* result)
{
    return CLayout(media, target, usePIP).Run(result);
}
