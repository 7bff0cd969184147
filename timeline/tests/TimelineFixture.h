// What the timeline tests share: the editing and system classes served,
// diagnostics reports captured, and helpers that read the tree.
#pragma once

#include <timeline/QVXDSTimeline.h>

#include <platform/dshow/BuiltInClasses.h>
#include <platform/dshow/DevEnum.h>
#include <platform/vfw/Compressors.h>
#include <platform/dshow/ffmpeg/SystemFilters.h>

#include <gtest/gtest.h>

#include <mutex>
#include <utility>
#include <vector>

namespace tavex::timeline::testing {

// Collects the timeline's reports for the length of a test and puts back the built-in classes the
// test withdrew. A derived fixture that overrides SetUp or TearDown must call these versions too,
// or reports are not captured or the hook outlives the object.
class TimelineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tavex::dshow::RegisterSystemFilters();
        // The hook captures this, which is why TearDown removes it before the fixture is
        // destroyed. The lock allows reports from other threads.
        QVXDSTimeline::SetReportHook([this](const CString& message) {
            std::lock_guard<std::mutex> lock(m_lock);
            m_reports.push_back(message);
        });
    }
    void TearDown() override { QVXDSTimeline::SetReportHook(nullptr); }

    // Compares whole messages, not parts of them, against everything reported since SetUp.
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
        // The entry is copied before it is unregistered, since it is needed to register the class
        // again. An id that is not registered is left alone and nothing is saved.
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
        // Emptying the list lets a test restore early; the destructor then finds nothing left to
        // do.
        m_withdrawn.clear();
    }
    // Runs after TearDown, and also when a test stops at a fatal assertion, so withdrawn classes
    // do not stay missing for later tests.
    ~TimelineTest() override { RestoreWithdrawn(); }

    // Guards m_reports only.
    std::mutex m_lock;
    std::vector<CString> m_reports;
    std::vector<tavex::dshow::BuiltInClass> m_withdrawn;
};

// These helpers use EXPECT and not ASSERT because ASSERT needs a function returning void. After a
// failure they carry on, and the pointer returned may be null.
inline CComPtr<IAMTimelineTrack> AddVideoTrack(QVXDSTimeline& t)
{
    CComPtr<IAMTimelineComp> video;
    EXPECT_EQ(t.GetVideoComp(&video, t.GetVideoCompNum()), S_OK);
    CComPtr<IAMTimelineTrack> track;
    EXPECT_EQ(t.AddTrackToComp(video, &track, -1), S_OK);
    return track;
}

// Places the media range mstart to mstop at start to stop on the track, then looks the new object
// up again by its start.
inline CComPtr<IAMTimelineObj> AddSource(QVXDSTimeline& t, IAMTimelineTrack* track, const char16_t* name,
                                         REFERENCE_TIME start, REFERENCE_TIME stop, REFERENCE_TIME mstart,
                                         REFERENCE_TIME mstop)
{
    CComBSTR media(name);
    EXPECT_EQ(t.AddSourceToTrack(track, media, start, stop, mstart, mstop, FALSE, 0), S_OK);
    CComPtr<IAMTimelineObj> src;
    // Matches only a source that begins exactly at start. The result code is not checked, so a
    // miss shows as a null return.
    track->GetSrcAtTime(&src, start, DEXTERF_EXACTLY_AT);
    return src;
}

// REFERENCE_TIME counts units of 100 ns, ten million to the second.
constexpr REFERENCE_TIME kSecond = 10000000;

// Start and stop pairs, in seconds where whole.
using Span = std::pair<REFERENCE_TIME, REFERENCE_TIME>;

// Gives null for a null composition, a failing index, or an object that does not answer
// IAMTimelineTrack.
inline CComPtr<IAMTimelineTrack> TrackOf(IAMTimelineComp* comp, long i)
{
    CComPtr<IAMTimelineObj> obj;
    if (!comp || FAILED(comp->GetVTrack(&obj, i)))
        return nullptr;
    return CComPtr<IAMTimelineTrack>(CComQIPtr<IAMTimelineTrack>(obj).p);
}

inline CComPtr<IAMTimelineTrack> AddTrack(QVXDSTimeline& t, IAMTimelineComp* comp)
{
    CComPtr<IAMTimelineTrack> track;
    EXPECT_EQ(t.AddTrackToComp(comp, &track, -1), S_OK);
    return track;
}

inline long TrackCount(IAMTimelineComp* comp)
{
    // Stays -1 for a null composition, which keeps that case apart from an empty one with 0
    // tracks.
    long n = -1;
    if (comp)
        comp->VTrackGetCount(&n);
    return n;
}

// The timeline spans of a track's sources, or with media the media spans.
inline std::vector<Span> Spans(IAMTimelineTrack* track, bool media = false)
{
    std::vector<Span> out;
    for (const CComPtr<IAMTimelineObj>& src : GetTrackSourceList(track)) {
        // Reset for each source, so a call that fails without writing gives {0, 0} and not the
        // previous source's times.
        REFERENCE_TIME a = 0, b = 0;
        if (media)
            CComQIPtr<IAMTimelineSrc>(src)->GetMediaTimes(&a, &b);
        else
            src->GetStartStop(&a, &b);
        out.push_back({a, b});
    }
    return out;
}

inline std::vector<Span> TransitionSpans(IAMTimelineTrack* track)
{
    std::vector<Span> out;
    // A null track, or one without this interface, ends in an empty list.
    CComQIPtr<IAMTimelineTransable> transable(track);
    long n = 0;
    if (!transable)
        return out;
    transable->TransGetCount(&n);
    // GetNextTrans reads this as the time to search from and moves it on, so it must live outside
    // the loop; reset on each turn, it would find the first transition again.
    REFERENCE_TIME at = 0;
    for (long i = 0; i < n; ++i) {
        CComPtr<IAMTimelineObj> tr;
        if (transable->GetNextTrans(&tr, &at) != S_OK)
            break;
        REFERENCE_TIME a = 0, b = 0;
        tr->GetStartStop(&a, &b);
        out.push_back({a, b});
    }
    return out;
}

inline CComPtr<IAMTimelineObj> AddTransitionObject(QVXDSTimeline& t, IAMTimelineTrack* track, REFERENCE_TIME a,
                                                   REFERENCE_TIME b)
{
    CComPtr<IAMTimelineObj> tr;
    EXPECT_EQ(t.CreateTransitionNode(&tr), S_OK);
    // The span is set before TransAdd, so the transition already has its times when the track
    // takes it.
    tr->SetStartStop(a, b);
    EXPECT_EQ(CComQIPtr<IAMTimelineTransable>(track)->TransAdd(tr), S_OK);
    return tr;
}

// The installed video compressor of a FOURCC, or null.
inline CComPtr<IBaseFilter> CompressorByFourcc(DWORD fourcc)
{
    CComPtr<IBaseFilter> compressor;
    // The check on compressor keeps the first filter that binds and never writes over a held
    // pointer. If binding fails, the next matching entry is tried.
    for (const tavex::dshow::DeviceEntry& entry : tavex::dshow::ListDeviceEntries(CLSID_VideoCompressorCategory))
        for (const tavex::dshow::DeviceProperty& p : entry.properties)
            if (!compressor && p.name == QLatin1String("FccHandler") &&
                p.kind == tavex::dshow::DeviceProperty::Number && p.number == fourcc)
                entry.bind(IID_OF(IBaseFilter), reinterpret_cast<void**>(&compressor));
    return compressor;
}

// The times of the timeline's transition records, in list order.
inline std::vector<Span> Records(QVXDSTimeline& t)
{
    std::vector<Span> out;
    // Null records are skipped, so the list can be shorter than the count and its positions need
    // not match record indexes.
    for (int i = 0; i < t.GetTransInfoCount(); ++i)
        if (const tagTRANSITION* r = t.GetTransInfo(i))
            out.push_back({r->rtStart, r->rtStop});
    return out;
}

// Sec(0.5, 2) gives {5000000, 20000000}. The cast cuts off any fraction of a unit.
inline Span Sec(double a, double b)
{
    return {static_cast<REFERENCE_TIME>(a * kSecond), static_cast<REFERENCE_TIME>(b * kSecond)};
}

// The keys of a volume envelope as its setter holds them.
struct VolumeKey {
    REFERENCE_TIME rt;
    double level;
    DWORD interp;
    // Levels are compared as exact doubles, with no tolerance.
    bool operator==(const VolumeKey&) const = default;
};

inline std::vector<VolumeKey> VolumeKeys(IPropertySetter* setter)
{
    std::vector<VolumeKey> out;
    LONG count = 0;
    DEXTER_PARAM* params = nullptr;
    DEXTER_VALUE* values = nullptr;
    EXPECT_EQ(setter->GetProps(&count, &params, &values), S_OK);
    // Values lie in one flat array, each parameter's after those of the one before, so k runs on
    // across parameters. With counts of 2 and 3, the second parameter owns values 2 to 4.
    LONG k = 0;
    for (LONG i = 0; i < count; ++i) {
        EXPECT_EQ(CStringFromBSTR(params[i].Name), CString(u"Vol"));
        for (LONG j = 0; j < params[i].nValues; ++j, ++k) {
            VARIANT d;
            VariantInit(&d);
            // Converts to a double whatever type the setter stored, and leaves the stored value as
            // it was. A double owns no memory, so d needs no clearing.
            VariantChangeType(&d, &values[k].v, 0, VT_R8);
            out.push_back({values[k].rt, d.dblVal, values[k].dwInterp});
        }
    }
    // The arrays came from GetProps and are released here, after the keys have been copied out.
    setter->FreeProps(count, params, values);
    return out;
}

} // namespace tavex::timeline::testing
