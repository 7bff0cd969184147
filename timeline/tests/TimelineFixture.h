// What the timeline tests share: the editing and system classes served,
// diagnostics reports captured, and helpers that read the tree.
#pragma once

#include <timeline/QVXDSTimeline.h>

#include <platform/dshow/BuiltInClasses.h>
#include <platform/dshow/ffmpeg/SystemFilters.h>

#include <gtest/gtest.h>

#include <mutex>
#include <vector>

namespace tavex::timeline::testing {

class TimelineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tavex::dshow::RegisterSystemFilters();
        QVXDSTimeline::SetReportHook([this](const CString& message) {
            std::lock_guard<std::mutex> lock(m_lock);
            m_reports.push_back(message);
        });
    }
    void TearDown() override { QVXDSTimeline::SetReportHook(nullptr); }

    bool Reported(const char16_t* message)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        for (const CString& r : m_reports)
            if (r == CString(message))
                return true;
        return false;
    }

    // Withdraws a built-in class for the length of the test.
    void Withdraw(REFCLSID clsid)
    {
        tavex::dshow::BuiltInClass entry{};
        if (tavex::dshow::FindBuiltInClass(clsid, &entry)) {
            m_withdrawn.push_back(entry);
            tavex::dshow::UnregisterBuiltInClass(clsid);
        }
    }
    void RestoreWithdrawn()
    {
        for (const auto& entry : m_withdrawn)
            tavex::dshow::RegisterBuiltInClass(entry);
        m_withdrawn.clear();
    }
    ~TimelineTest() override { RestoreWithdrawn(); }

    std::mutex m_lock;
    std::vector<CString> m_reports;
    std::vector<tavex::dshow::BuiltInClass> m_withdrawn;
};

inline CComPtr<IAMTimelineTrack> AddVideoTrack(QVXDSTimeline& t)
{
    CComPtr<IAMTimelineComp> video;
    EXPECT_EQ(t.GetVideoComp(&video, t.GetVideoCompNum()), S_OK);
    CComPtr<IAMTimelineTrack> track;
    EXPECT_EQ(t.AddTrackToComp(video, &track, -1), S_OK);
    return track;
}

inline CComPtr<IAMTimelineObj> AddSource(QVXDSTimeline& t, IAMTimelineTrack* track, const char16_t* name,
                                         REFERENCE_TIME start, REFERENCE_TIME stop, REFERENCE_TIME mstart,
                                         REFERENCE_TIME mstop)
{
    CComBSTR media(name);
    EXPECT_EQ(t.AddSourceToTrack(track, media, start, stop, mstart, mstop, FALSE, 0), S_OK);
    CComPtr<IAMTimelineObj> src;
    track->GetSrcAtTime(&src, start, DEXTERF_EXACTLY_AT);
    return src;
}

constexpr REFERENCE_TIME kSecond = 10000000;

} // namespace tavex::timeline::testing
