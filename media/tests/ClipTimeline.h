// The writer tests' timeline: a 2-s 160 x 120 frame-numbered clip at 30 fps
// and, when asked, a 2-s 8000 Hz mono tone, the files in the test's home.
#pragma once

#include <timeline/QVXDSTimeline.h>
#include <tools/mediagen/MediaFixtures.h>

#include <platform/testing/TestEnvironment.h>

#include <memory>

namespace tavex::media::testing {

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
    const QString tone = home + QStringLiteral("/tone.wav");
    if (!tavex::mediagen::WriteToneWav(tone, 8000, 1, 2.0, 440.0, 8000))
        return nullptr;
    WAVEFORMATEX wfx{WAVE_FORMAT_PCM, 1, 8000, 16000, 2, 16, 0};
    if (t.CreateAudioGroup(&wfx) != S_OK)
        return nullptr;
    CComPtr<IAMTimelineGroup> group;
    t.GetAudioGroup(&group);
    CComPtr<IAMTimelineComp> comp;
    t.AddCompToGroup(group, &comp, -1);
    CComPtr<IAMTimelineTrack> sound;
    t.AddTrackToComp(comp, &sound, -1);
    CComBSTR toneName{CString(tone)};
    if (t.AddSourceToTrack(sound, toneName, 0, kTwoSeconds, 0, kTwoSeconds, FALSE, 0) != S_OK)
        return nullptr;
    return timeline;
}

} // namespace tavex::media::testing
