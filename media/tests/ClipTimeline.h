// The writer tests' timelines: a 2-s 160 x 120 frame-numbered clip at 30 fps
// and, when asked, a 2-s 8000 Hz mono tone; or a tone alone. The files go
// in the test's home. And the plain AVI settings the writer tests start from.
#pragma once

#include <media/facts/QVXDSMovieConfig.h>

#include <timeline/QVXDSTimeline.h>
#include <tools/mediagen/MediaFixtures.h>

#include <platform/testing/TestEnvironment.h>

#include <memory>

namespace tavex::media::testing {

// An audio group of 8000 Hz mono 16-bit PCM holding a tone of that length;
// false when a file or a timeline step failed.
inline bool AddToneTrack(QVXDSTimeline& t, const QString& tone, int seconds)
{
    if (!tavex::mediagen::WriteToneWav(tone, 8000, 1, seconds, 440.0, 8000))
        return false;
    WAVEFORMATEX wfx{WAVE_FORMAT_PCM, 1, 8000, 16000, 2, 16, 0};
    if (t.CreateAudioGroup(&wfx) != S_OK)
        return false;
    CComPtr<IAMTimelineGroup> group;
    t.GetAudioGroup(&group);
    CComPtr<IAMTimelineComp> comp;
    t.AddCompToGroup(group, &comp, -1);
    CComPtr<IAMTimelineTrack> sound;
    t.AddTrackToComp(comp, &sound, -1);
    CComBSTR toneName{CString(tone)};
    const REFERENCE_TIME length = REFERENCE_TIME(seconds) * 10000000;
    return t.AddSourceToTrack(sound, toneName, 0, length, 0, length, FALSE, 0) == S_OK;
}

// Null when a file or a timeline step failed.
inline std::unique_ptr<QVXDSTimeline> MakeClipTimeline(bool withSound)
{
    constexpr REFERENCE_TIME kTwoSeconds = 20000000;
    const QString home = tavex::testing::Home();
    const QString clip = home + QStringLiteral("/clip.avi");
    tavex::mediagen::AviSpec recipe;
    recipe.width = 160;
    recipe.height = 120;
    recipe.frames = 60;
    if (!tavex::mediagen::WriteFrameNumberedAvi(clip, recipe))
        return nullptr;
    auto timeline = std::make_unique<QVXDSTimeline>(nullptr, TRUE, withSound ? TRUE : FALSE);
    QVXDSTimeline& t = *timeline;
    if (t.SetVideoGroupFormat(160, 120, 30) != S_OK)
        return nullptr;
    CComPtr<IAMTimelineComp> video;
    t.GetVideoComp(&video, t.GetVideoCompNum());
    CComPtr<IAMTimelineTrack> track;
    t.AddTrackToComp(video, &track, -1);
    CComBSTR clipName{CString(clip)};
    if (t.AddSourceToTrack(track, clipName, 0, kTwoSeconds, 0, kTwoSeconds, FALSE, 0) != S_OK)
        return nullptr;
    if (!withSound)
        return timeline;
    if (!AddToneTrack(t, home + QStringLiteral("/tone.wav"), 2))
        return nullptr;
    return timeline;
}

// A timeline of sound alone; null when a step failed.
inline std::unique_ptr<QVXDSTimeline> MakeToneTimeline(int seconds)
{
    auto timeline = std::make_unique<QVXDSTimeline>(nullptr, FALSE, TRUE);
    if (!AddToneTrack(*timeline, tavex::testing::Home() + QStringLiteral("/long-tone.wav"), seconds))
        return nullptr;
    return timeline;
}

// Uncompressed AVI with the production's sound format, as its dialog sets it.
inline void SetPlainAviSettings(QVXDSMovieConfig& settings)
{
    settings.m_nProductionFormat = 0;
    settings.m_strVideoCompressor = u"";
    settings.m_pAudioFormat = static_cast<WAVEFORMATEX*>(std::calloc(1, sizeof(WAVEFORMATEX)));
    *settings.m_pAudioFormat = WAVEFORMATEX{WAVE_FORMAT_PCM, 1, 8000, 16000, 2, 16, 0};
}

} // namespace tavex::media::testing
