// The video clip on the production timeline, in both media layouts.
#include <presenter/clips/MovieClip.h>

#include <presenter/clips/ClipTimeline.h>

#include <project/ManagerProject.h>
#include <project/QVXSorvaSession.h>

#include <algorithm>

namespace {

// Times on the timeline and in the media count units of 100 nanoseconds, so this is one second.
constexpr LONGLONG kSecond = 10000000;
// Width and height of the blank picture laid on the camera track for a span without a camera, so
// that the span is still filled there.
constexpr int kBlankSize = 100;

// One frame's time; a rate the file does not give counts as 30 frames.
LONGLONG FrameTime(double fps)
{
    // The test also keeps a zero rate out of the division. 25 frames per second give 400000 units,
    // an unknown rate gives 333333; the fraction is cut off.
    return static_cast<LONGLONG>(kSecond / (fps > 0 ? fps : 30.0));
}

struct VideoFacts {
    int width = 0;
    int height = 0;
    LONGLONG frame = 0;
};

VideoFacts ReadFacts(CClipTimeline& timeline, const CString& path)
{
    VideoFacts facts;
    // Starts at 0 so that a file whose rate is not filled in falls to the 30-frame default in
    // FrameTime.
    double fps = 0;
    timeline.GetVideoDimensions(path, &facts.width, &facts.height, &fps);
    facts.frame = FrameTime(fps);
    return facts;
}

CString Text(LPCWSTR format, const CString& what)
{
    CString text;
    text.Format(format, what.GetString());
    return text;
}

// The formats used with this overload contain %d, which takes an int from the variable arguments,
// so the 64-bit value has to be narrowed first.
CString Text(LPCWSTR format, LONGLONG value)
{
    CString text;
    text.Format(format, static_cast<int>(value));
    return text;
}

} // namespace

// Returns the position where the next clip may start. The start argument is only read, although it
// is a reference, so the caller has to carry the returned value on. A clip that cannot be laid
// returns start unchanged and takes no time.
LONGLONG CMovieClip::AddToTimeline(CClipTimeline& timeline, LONGLONG& start, int width, int height)
{
    const auto recording = FindRecording();
    // The layout is the recording's: without it nothing can be laid.
    if (!recording || m_screenFiles.IsEmpty())
        return start;
    if (recording->GetFormatVersion() >= kSegmentLayoutVersion)
        return AddSegmentLayout(timeline, start, width, height);
    return AddRecordedLayout(timeline, start, width, height);
}

// Lays the touched segments one after another from P and returns the end position. Each segment
// puts its screen file, then its camera or a blank, then the audio note (first segment only), then
// its own sound on the tracks. A failed screen or camera insert is reported and ends the work on
// that segment, but not on the clip.
LONGLONG CMovieClip::AddSegmentLayout(CClipTimeline& timeline, LONGLONG P, int W, int H)
{
    ITimeline& t = timeline.Timeline();
    const int count = static_cast<int>(m_screenFiles.GetSize());
    for (int k = 0; k < count; ++k) {
        LONGLONG m0 = 0, m1 = 0;
        GetSegmentMediaRange(k, m0, m1);
        LONGLONG T0 = P, T1 = P + (m1 - m0);
        // P moves on before anything is inserted, so a segment that fails still keeps its span and
        // later segments stay in their places. With P at 5 s and a media range of 2 s to 10 s, the
        // segment takes 5 s to 13 s.
        P = T1;

        CString screen;
        const bool screenKnown = GetScreenFilePath(k, screen) != FALSE;
        const CString camera = k < m_cameraFiles.GetSize() ? FullPath(m_cameraFiles[k]) : CString();
        const CString audio = k < m_audioFiles.GetSize() ? FullPath(m_audioFiles[k]) : CString();
        const bool useAudio = m_useOriginalAudio && !audio.IsEmpty();
        const bool useCamera = m_pip.IsShown() && !camera.IsEmpty();

        const LONGLONG Ls = screenKnown ? timeline.GetMajorTypeLength(screen, true) : 0;
        const VideoFacts s = screenKnown ? ReadFacts(timeline, screen) : VideoFacts{0, 0, FrameTime(0)};
        const LONGLONG Fs = s.frame;
        RECT pip{0, 0, 0, 0};
        float opacity = 1.0f;
        LONGLONG Lc = 0, Fc = 0;
        if (useCamera) {
            opacity = static_cast<float>(m_pip.GetOpacity()) / 100.0f;
            const VideoFacts c = ReadFacts(timeline, camera);
            Lc = timeline.GetMajorTypeLength(camera, true);
            Fc = c.frame;
            // Without a given output size the largest known one is used, widened to fit this
            // screen and camera. W and H are the method's own copies and keep the result, so later
            // segments are placed against the same size.
            if (W < 1 || H < 1) {
                double fps = 0;
                int bits = 0;
                timeline.GetMaxProperties(&W, &H, &fps, &bits);
                W = std::max({W, s.width, c.width});
                H = std::max({H, s.height, c.height});
            }
            m_pip.ToPixels(pip, s.width, s.height);
            // ToPixels works within the screen's own frame. A screen smaller than the output
            // counts as centred in it, so the inset moves by the same margin: a 1280 wide screen
            // in a 1920 wide output shifts it by 960 - 640 = 320 pixels.
            if (s.width < W) {
                pip.left += W / 2 - s.width / 2;
                pip.right += W / 2 - s.width / 2;
            }
            if (s.height < H) {
                pip.top += H / 2 - s.height / 2;
                pip.bottom += H / 2 - s.height / 2;
            }
        }
        const LONGLONG La = useAudio ? timeline.GetMajorTypeLength(audio, false) : 0;

        // Screen: the range, with the last frame held where the file ends early.
        auto addScreen = [&](LONGLONG at, LONGLONG to, LONGLONG a, LONGLONG b, BOOL insert) {
            // The lambda takes its media times by value, so the adjustment made through these
            // pointers leaves m0 and m1 as they are for the camera and the sound.
            timeline.FixVideoTimes(&a, &b);
            return SUCCEEDED(t.AddClip(kVideoTrack, screen, at, to, a, b, insert, FALSE, FALSE));
        };
        bool screenDone = false;
        if (screenKnown) {
            // Three cases: the file ends before the range, inside it, or covers it. With a range
            // of 2 s to 10 s, a 7 s file and T0 at 0, the timeline plays 2 s to 7 s at 0 to 5 s,
            // then stretches the last frame over 5 s to 8 s. A file of 2 s or less shows its last
            // frame for all 8 s.
            if (Ls <= m0)
                screenDone = addScreen(T0, T1, Ls - Fs, Ls, FALSE);
            else if (Ls < m1)
                screenDone =
                    addScreen(T0, T0 + Ls - m0, m0, Ls, FALSE) && addScreen(T0 + Ls - m0, T1, Ls - Fs, Ls, FALSE);
            else
                screenDone = addScreen(T0, T1, m0, m1, FALSE);
        }
        if (!screenDone) {
            timeline.Report(Text(u"CMovieClip::AddClipToTimeline - Screen video insert failed for %s", screen));
            continue;
        }

        // The audio note is played once, ahead of the first segment. The screen already lies at
        // the unshifted T0; the camera and the sound that follow are laid N later, which leaves
        // the first N free for the note.
        const bool notePrefix = k == 0 && AudioNoteExists();
        const LONGLONG N = notePrefix ? GetAudioNoteLength() : 0;
        T0 += N;
        T1 += N;
        P += N;

        auto addCamera = [&](LONGLONG at, LONGLONG to, LONGLONG a, LONGLONG b) {
            timeline.FixCameraTimes(&a, &b);
            return SUCCEEDED(timeline.AddCameraPIPClip(camera, &pip, at, to, a, b, opacity));
        };
        if (useCamera) {
            bool done = false;
            // The same three cases as for the screen, with the camera file's own length and frame
            // time.
            if (Lc <= m0)
                done = addCamera(T0, T1, Lc - Fc, Lc);
            else if (Lc < m1)
                done = addCamera(T0, T0 + Lc - m0, m0, Lc) && addCamera(T0 + Lc - m0, T1, Lc - Fc, Lc);
            else
                done = addCamera(T0, T1, m0, m1);
            if (!done) {
                timeline.Report(Text(u"CMovieClip::AddClipToTimeline - Camera video insert failed for %s", camera));
                continue;
            }
        } else if (const HRESULT hr = timeline.AddCameraBlank(T0, T1 - T0, kBlankSize, kBlankSize); FAILED(hr)) {
            timeline.Report(Text(u"CMovieClip::AddClipToTimeline - Camera black video insert failed %d", hr));
            continue;
        }

        // Steps back to the unshifted start to fill the note's span with a still of the first
        // screen frame, the note's sound and a camera still or blank. The screen goes in with the
        // insert flag set, as its segment already occupies T0.
        if (notePrefix) {
            P -= N;
            T0 -= N;
            T1 -= N;
            if (!addScreen(T0, T0 + N, m0, m0 + Fs, TRUE))
                timeline.Report(Text(u"CMovieClip::AddClipToTimeline - Insert frame failed at %d", T0));
            const CString note = GetAudioNotePath();
            if (FAILED(t.AddAudioClip(kAudioTrack, note, T0, T0 + N, 0, N, 2, FALSE, FALSE, FALSE)))
                timeline.Report(Text(u"CMovieClip::AddClipToTimeline - Audio insert failed for %s", note));
            const bool cameraFrame = useCamera ? addCamera(T0, T0 + N, m0, m0 + Fc)
                                               : SUCCEEDED(timeline.AddCameraBlank(T0, N, kBlankSize, kBlankSize));
            // Given back before the test below, so that the next segment starts behind the note
            // also when this one is left early.
            P += N;
            if (!cameraFrame)
                continue;
            T0 += N;
        }

        // Sound is not held like a picture: it stops where the file ends, and a file that ends
        // before the range adds nothing. For a range of 2 s to 10 s and a 7 s file, 5 s of sound
        // are laid.
        if (useAudio && La > m0) {
            const LONGLONG a = m0, b = std::min(m1, La);
            if (FAILED(t.AddAudioClip(kAudioTrack, audio, T0, T0 + (b - a), a, b, 2, FALSE, FALSE, FALSE)))
                timeline.Report(Text(u"CMovieClip::AddClipToTimeline - Audio insert failed for %s", audio));
        }
    }
    return P;
}

// Lays files that carry recorded start and stop times. A file's length can differ from its
// recorded window, so media positions are found by scaling window time with file length over
// window length, separately for screen, camera and sound. Only the first file loses the start trim
// and only the last the end trim; a single file loses both.
LONGLONG CMovieClip::AddRecordedLayout(CClipTimeline& timeline, LONGLONG P, int W, int H)
{
    ITimeline& t = timeline.Timeline();
    const int count = static_cast<int>(m_screenFiles.GetSize());
    for (int k = 0; k < count; ++k) {
        const bool first = k == 0, last = k == count - 1;
        const LONGLONG screenStart = k < static_cast<int>(m_screenStart.size()) ? m_screenStart[k] : 0;
        const LONGLONG screenStop = k < static_cast<int>(m_screenStop.size()) ? m_screenStop[k] : 0;
        // A missing start or stop time counts as 0. The check that follows also keeps D out of the
        // divisions below when it is zero.
        const LONGLONG D = screenStop - screenStart;
        // No recorded window: nothing to scale by, nothing is laid.
        if (D <= 0)
            continue;
        // A 60 s window with trims of 5 s and 10 s in a single file takes 45 s on the timeline.
        const LONGLONG share = D - (first ? m_startTrim : 0) - (last ? m_endTrim : 0);
        LONGLONG T0 = P, T1 = P + share;
        P = T1;

        CString screen;
        const bool screenKnown = GetScreenFilePath(k, screen) != FALSE;
        const CString camera = k < m_cameraFiles.GetSize() ? FullPath(m_cameraFiles[k]) : CString();
        const CString audio = k < m_audioFiles.GetSize() ? FullPath(m_audioFiles[k]) : CString();
        const bool useAudio = m_useOriginalAudio && !audio.IsEmpty();
        const bool useCamera = m_pip.IsShown() && !camera.IsEmpty();

        const LONGLONG Ls = screenKnown ? timeline.GetStreamLength(screen) : 0;
        const VideoFacts s = screenKnown ? ReadFacts(timeline, screen) : VideoFacts{0, 0, FrameTime(0)};
        // Continuing that example, a 57 s file gives a ratio of 0.95, so the media runs from 4.75
        // s to 47.5 s. A file that is not the last runs to its end, for which -1 is passed.
        const double rs = static_cast<double>(Ls) / static_cast<double>(D);
        const LONGLONG sm0 = first ? static_cast<LONGLONG>(m_startTrim * rs) : 0;
        const LONGLONG sm1 = last ? static_cast<LONGLONG>((D - m_endTrim) * rs) : -1;
        if (!screenKnown || FAILED(t.AddClip(kVideoTrack, screen, T0, T1, sm0, sm1, FALSE, FALSE, FALSE))) {
            timeline.Report(Text(u"CMovieClip::AddClipToTimeline - Screen video insert failed for %s", screen));
            continue;
        }
        // A and B bound the used part in recorded time, the clock on which the camera's start and
        // stop are compared below.
        const LONGLONG A = screenStart + (first ? m_startTrim : 0);
        const LONGLONG B = screenStop - (last ? m_endTrim : 0);

        const bool notePrefix = first && AudioNoteExists();
        const LONGLONG N = notePrefix ? GetAudioNoteLength() : 0;
        T0 += N;
        T1 += N;
        P += N;

        RECT pip{0, 0, 0, 0};
        float opacity = 1.0f;
        // The camera defaults are taken after the note shift, so they already lie behind the note.
        LONGLONG Lc = 0, Fc = 0, C0 = 0, C1 = 0, ct0 = T0, ct1 = T1, cm0 = 0, cm1 = -1;
        bool aligned = false;
        if (useCamera) {
            opacity = static_cast<float>(m_pip.GetOpacity()) / 100.0f;
            const VideoFacts c = ReadFacts(timeline, camera);
            Lc = timeline.GetStreamLength(camera);
            Fc = c.frame;
            if (W < 1 || H < 1) {
                double fps = 0;
                int bits = 0;
                timeline.GetMaxProperties(&W, &H, &fps, &bits);
                W = std::max({W, s.width, c.width});
                H = std::max({H, s.height, c.height});
            }
            m_pip.ToPixels(pip, s.width, s.height);
            if (s.width < W) {
                pip.left += W / 2 - s.width / 2;
                pip.right += W / 2 - s.width / 2;
            }
            if (s.height < H) {
                pip.top += H / 2 - s.height / 2;
                pip.bottom += H / 2 - s.height / 2;
            }
            C0 = k < static_cast<int>(m_cameraStart.size()) ? m_cameraStart[k] : 0;
            C1 = k < static_cast<int>(m_cameraStop.size()) ? m_cameraStop[k] : 0;
            // Without a recorded camera window the camera runs from its start.
            aligned = C1 - C0 > 0;
            // Fits the camera's window C0 to C1 into A to B. With A = 100 s, B = 160 s and a
            // camera from 103 s to 155 s, it plays from T0 + 3 s to T1 - 5 s in full. A camera
            // from 98 s to 170 s with a 72 s file fills the whole span with its media from 2 s to
            // 62 s.
            if (aligned) {
                const double rc = static_cast<double>(Lc) / static_cast<double>(C1 - C0);
                ct0 = C0 <= A ? T0 : T0 + (C0 - A);
                cm0 = C0 <= A ? static_cast<LONGLONG>((A - C0) * rc) : 0;
                ct1 = C1 >= B ? T1 : T1 - (B - C1);
                cm1 = C1 >= B ? Lc - static_cast<LONGLONG>((C1 - B) * rc) : -1;
            }
            auto addCamera = [&](LONGLONG at, LONGLONG to, LONGLONG a, LONGLONG b) {
                return SUCCEEDED(timeline.AddCameraPIPClip(camera, &pip, at, to, a, b, opacity));
            };
            bool done = true;
            // When the camera overlaps the range, its first frame fills the time before it starts
            // and its last frame the time after it stops. A camera that ended before the range
            // shows its last frame throughout, one that began after it shows its first.
            if ((cm1 > 0 || cm1 == -1) && cm0 < Lc) {
                if (ct0 > T0)
                    done = addCamera(T0, ct0, 0, Fc);
                done = done && addCamera(ct0, ct1, cm0, cm1);
                if (done && ct1 < T1)
                    done = addCamera(ct1, T1, Lc - Fc, Lc);
            } else if (cm0 >= Lc) {
                done = addCamera(T0, T1, Lc - Fc, Lc);
            } else {
                done = addCamera(T0, T1, 0, Fc);
            }
            if (!done) {
                timeline.Report(Text(u"CMovieClip::AddClipToTimeline - Camera video insert failed for %s", camera));
                continue;
            }
        } else if (const HRESULT hr = timeline.AddCameraBlank(T0, T1 - T0, kBlankSize, kBlankSize); FAILED(hr)) {
            timeline.Report(Text(u"CMovieClip::AddClipToTimeline - Camera black video insert failed %d", hr));
            continue;
        }

        if (useAudio) {
            const LONGLONG La = timeline.GetStreamLength(audio);
            // With a usable camera window the sound is placed and scaled by that window, so it
            // runs in step with the camera. Otherwise it follows the screen's window and trims.
            if (useCamera && aligned) {
                const double ra = static_cast<double>(La) / static_cast<double>(C1 - C0);
                const LONGLONG a = C0 <= A ? static_cast<LONGLONG>((A - C0) * ra) : 0;
                const LONGLONG b = C1 >= B ? La - static_cast<LONGLONG>((C1 - B) * ra) : -1;
                t.AddAudioClip(kAudioTrack, audio, ct0, ct1, a, b, 2, FALSE, FALSE, FALSE);
            } else {
                const double ra = static_cast<double>(La) / static_cast<double>(D);
                const LONGLONG a = first ? static_cast<LONGLONG>(m_startTrim * ra) : 0;
                const LONGLONG b = last ? static_cast<LONGLONG>((D - m_endTrim) * ra) : La;
                t.AddAudioClip(kAudioTrack, audio, T0, T1, a, b, 2, FALSE, FALSE, FALSE);
            }
        }

        // The note comes last here. P is lowered and raised by the same N, so its value from the
        // shift above stands.
        if (notePrefix) {
            P -= N;
            T0 -= N;
            LONGLONG a = sm0, b = sm0 + s.frame;
            timeline.FixVideoTimes(&a, &b);
            if (FAILED(t.AddClip(kVideoTrack, screen, T0, T0 + N, a, b, TRUE, FALSE, FALSE)))
                timeline.Report(Text(u"CMovieClip::AddClipToTimeline - Insert frame failed at %d", T0));
            const CString note = GetAudioNotePath();
            if (FAILED(t.AddAudioClip(kAudioTrack, note, T0, T0 + N, 0, N, 2, FALSE, FALSE, FALSE)))
                timeline.Report(Text(u"CMovieClip::AddClipToTimeline - Audio insert failed for %s", note));
            if (useCamera) {
                LONGLONG ca = cm0, cb = cm0 + Fc;
                timeline.FixCameraTimes(&ca, &cb);
                timeline.AddCameraPIPClip(camera, &pip, T0, T0 + N, ca, cb, opacity);
            } else {
                timeline.AddCameraBlank(T0, N, kBlankSize, kBlankSize);
            }
            P += N;
        }
    }
    return P;
}
