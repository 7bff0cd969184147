// The editing services' object model: node kinds and their interfaces,
// sources by time in each direction, the frame grid, the property setter's
// values and clones, and the render engine's pins per group (an audio group
// without a format plays silence over the whole timeline).
#include <platform/dshow/editing/EditingInterfaces.h>

#include <platform/dshow/BuiltInClasses.h>
#include <platform/dshow/GraphInterfaces.h>
#include <platform/dshow/MediaType.h>
#include <platform/dshow/testing/GrabberCallback.h>
#include <platform/dshow/ffmpeg/SystemFilters.h>

#include <platform/com/ComPtr.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

namespace {

// The tests build timelines from empty nodes, groups holding tracks holding sources, and check
// what the model answers about kinds, times, frames and property values. The later ones hand a
// timeline and a filter graph to the render engine, which makes one output pin per group when
// ConnectFrontEnd is called. Both must be set before that call, and it has to be repeated after
// the timeline changes. The last test connects such a pin to a grabber and plays it to the end.
// Times are in units of 100 ns, hence ten million to the second.
constexpr REFERENCE_TIME kSecond = 10000000;

// Registers the system filters on each call, so a test can start with any class and needs no
// set-up of its own. A failure is recorded but the pointer still returned, so tests check it
// before use.
template <class T> CComPtr<T> Make(REFCLSID clsid)
{
    tavex::dshow::RegisterSystemFilters();
    CComPtr<T> out;
    EXPECT_EQ(tavex::dshow::CreateInstance(clsid, nullptr, IID_OF(T), reinterpret_cast<void**>(&out)), S_OK);
    return out;
}

// The node belongs to no parent yet; the caller has to insert it.
CComPtr<IAMTimelineObj> Node(IAMTimeline* tl, TIMELINE_MAJOR_TYPE type)
{
    CComPtr<IAMTimelineObj> node;
    EXPECT_EQ(tl->CreateEmptyNode(&node, type), S_OK);
    return node;
}

// The times are set before the source is added, because the track keeps its sources in order of
// their start.
CComPtr<IAMTimelineObj> Source(IAMTimeline* tl, IAMTimelineTrack* track, REFERENCE_TIME a, REFERENCE_TIME b)
{
    CComPtr<IAMTimelineObj> src = Node(tl, TIMELINE_MAJOR_TYPE_SOURCE);
    src->SetStartStop(a, b);
    EXPECT_EQ(track->SrcAdd(src), S_OK);
    return src;
}

// Gives -1 for a null object, a value no source here starts at, so a lookup that found nothing
// cannot pass for one that did.
REFERENCE_TIME StartOf(IAMTimelineObj* obj)
{
    REFERENCE_TIME a = -1, b = -1;
    if (obj)
        obj->GetStartStop(&a, &b);
    return a;
}

CMediaType VideoType(LONG w, LONG h)
{
    CMediaType mt;
    mt.SetType(&MEDIATYPE_Video);
    mt.SetSubtype(&MEDIASUBTYPE_RGB32);
    mt.SetFormatType(&FORMAT_VideoInfo);
    auto* vih = reinterpret_cast<VIDEOINFOHEADER*>(mt.AllocFormatBuffer(sizeof(VIDEOINFOHEADER)));
    // Clears the fields not set below, such as the compression and the source rectangles, which
    // would otherwise hold whatever was in the new buffer.
    std::memset(vih, 0, sizeof *vih);
    vih->bmiHeader.biSize = 40;
    vih->bmiHeader.biWidth = w;
    vih->bmiHeader.biHeight = h;
    vih->bmiHeader.biPlanes = 1;
    vih->bmiHeader.biBitCount = 32;
    // Rows of 32-bit pixels are always a multiple of four bytes and need no padding: 64 by 48
    // gives 64 * 48 * 4 = 12288 bytes.
    vih->bmiHeader.biSizeImage = DWORD(w * h * 4);
    mt.SetSampleSize(DWORD(w * h * 4));
    return mt;
}

// A group of that type appended to the timeline.
CComPtr<IAMTimelineObj> AddGroup(IAMTimeline* tl, AM_MEDIA_TYPE type)
{
    CComPtr<IAMTimelineObj> group = Node(tl, TIMELINE_MAJOR_TYPE_GROUP);
    // The parameter is a plain copy of the structure and shares its format block with the caller's
    // CMediaType. That block stays valid through this call, as a temporary passed in lives until
    // the caller's whole expression ends.
    EXPECT_EQ(CComQIPtr<IAMTimelineGroup>(group)->SetMediaType(&type), S_OK);
    EXPECT_EQ(tl->AddGroup(group), S_OK);
    return group;
}

// The first type a pin offers (empty when it offers none).
CMediaType FirstType(IPin* pin)
{
    CMediaType out;
    CComPtr<IEnumMediaTypes> types;
    AM_MEDIA_TYPE* first = nullptr;
    if (SUCCEEDED(pin->EnumMediaTypes(&types)) && types->Next(1, &first, nullptr) == S_OK) {
        // Set makes a copy with its own format block, so the type the enumerator allocated can be
        // freed right after.
        out.Set(*first);
        DeleteMediaType(first);
    }
    return out;
}

} // namespace

TEST(EditingModel, NodesAnswerTheInterfacesOfTheirKind)
{
    CComPtr<IAMTimeline> tl = Make<IAMTimeline>(CLSID_AMTimeline);
    ASSERT_NE(tl.p, nullptr);
    struct Case {
        TIMELINE_MAJOR_TYPE type;
        bool group, comp, track, src, effect, trans;
    };
    // A group is also a composition, so it alone answers two of these interfaces; the others
    // answer one each.
    const Case cases[] = {
        {TIMELINE_MAJOR_TYPE_GROUP, true, true, false, false, false, false},
        {TIMELINE_MAJOR_TYPE_COMPOSITE, false, true, false, false, false, false},
        {TIMELINE_MAJOR_TYPE_TRACK, false, false, true, false, false, false},
        {TIMELINE_MAJOR_TYPE_SOURCE, false, false, false, true, false, false},
        {TIMELINE_MAJOR_TYPE_EFFECT, false, false, false, false, true, false},
        {TIMELINE_MAJOR_TYPE_TRANSITION, false, false, false, false, false, true},
    };
    for (const Case& c : cases) {
        CComPtr<IAMTimelineObj> node = Node(tl, c.type);
        // The query leaves a null pointer when the node does not have the interface, so each
        // comparison checks both that the right ones are there and that the others are not.
        EXPECT_EQ(CComQIPtr<IAMTimelineGroup>(node) != nullptr, c.group) << c.type;
        EXPECT_EQ(CComQIPtr<IAMTimelineComp>(node) != nullptr, c.comp) << c.type;
        EXPECT_EQ(CComQIPtr<IAMTimelineTrack>(node) != nullptr, c.track) << c.type;
        EXPECT_EQ(CComQIPtr<IAMTimelineSrc>(node) != nullptr, c.src) << c.type;
        EXPECT_EQ(CComQIPtr<IAMTimelineEffect>(node) != nullptr, c.effect) << c.type;
        EXPECT_EQ(CComQIPtr<IAMTimelineTrans>(node) != nullptr, c.trans) << c.type;
        TIMELINE_MAJOR_TYPE type{};
        node->GetTimelineType(&type);
        EXPECT_EQ(type, c.type);
    }
    CComPtr<IAMTimelineObj> bad;
    // The node kinds have single-bit values, so 3 is none of them.
    EXPECT_EQ(tl->CreateEmptyNode(&bad, static_cast<TIMELINE_MAJOR_TYPE>(3)), E_INVALIDARG);
    // A node joins one parent only; a source is no composition's child.
    CComPtr<IAMTimelineObj> group = Node(tl, TIMELINE_MAJOR_TYPE_GROUP);
    CComPtr<IAMTimelineObj> comp = Node(tl, TIMELINE_MAJOR_TYPE_COMPOSITE);
    CComQIPtr<IAMTimelineComp> g(group);
    // A position of -1 appends. The second insert is refused because the composition already has a
    // parent, even though it is the same one.
    EXPECT_EQ(g->VTrackInsBefore(comp, -1), S_OK);
    EXPECT_EQ(g->VTrackInsBefore(comp, -1), E_INVALIDARG);
    EXPECT_EQ(g->VTrackInsBefore(Node(tl, TIMELINE_MAJOR_TYPE_SOURCE), -1), E_INVALIDARG);
    CComPtr<IAMTimelineObj> missing;
    // The group has one child, at index 0, so index 1 is already past the end.
    EXPECT_EQ(g->GetVTrack(&missing, 1), E_INVALIDARG);
    EXPECT_EQ(tl->AddGroup(group), S_OK);
    EXPECT_EQ(tl->AddGroup(group), E_INVALIDARG);
    CComPtr<IAMTimelineGroup> owner;
    EXPECT_EQ(comp->GetGroupIBelongTo(&owner), S_OK);
    // Both sides are compared as the same interface, since pointers to different interfaces of one
    // object need not be equal.
    EXPECT_EQ(CComQIPtr<IAMTimelineObj>(owner).p, group.p);
}

TEST(EditingModel, SourcesAreFoundByTimeInEachDirection)
{
    CComPtr<IAMTimeline> tl = Make<IAMTimeline>(CLSID_AMTimeline);
    CComPtr<IAMTimelineObj> trackObj = Node(tl, TIMELINE_MAJOR_TYPE_TRACK);
    CComQIPtr<IAMTimelineTrack> track(trackObj);
    // Added out of order; kept by start.
    Source(tl, track, 5 * kSecond, 7 * kSecond);
    Source(tl, track, 0, 2 * kSecond);
    Source(tl, track, 3 * kSecond, 4 * kSecond);
    // Carries the search position from one GetNextSrc call to the next, so it must not be reset
    // inside the loop.
    REFERENCE_TIME at = 0;
    std::vector<REFERENCE_TIME> starts;
    CComPtr<IAMTimelineObj> src;
    while (track->GetNextSrc(&src, &at) == S_OK) {
        starts.push_back(StartOf(src));
        // Releases the source before the pointer's address is passed again; an output call writes
        // over the pointer without releasing what it held.
        src = nullptr;
    }
    EXPECT_EQ(starts, (std::vector<REFERENCE_TIME>{0, 3 * kSecond, 5 * kSecond}));
    EXPECT_EQ(src.p, nullptr);
    struct Case {
        REFERENCE_TIME time;
        long direction;
        REFERENCE_TIME want; // -1: none
    };
    // The track holds 0 to 2, 3 to 4 and 5 to 7 seconds. A stop time is outside its source, so 2
    // seconds is bounded by none. A forward search accepts a source starting exactly at the time
    // asked for, and a backward search from 6 finds the one starting at 5, although it is still
    // running then.
    const Case cases[] = {
        {kSecond, DEXTERF_BOUNDING, 0},
        {2 * kSecond, DEXTERF_BOUNDING, -1},
        {kSecond, DEXTERF_FORWARDS, 3 * kSecond},
        {3 * kSecond, DEXTERF_FORWARDS, 3 * kSecond},
        {8 * kSecond, DEXTERF_FORWARDS, -1},
        {4 * kSecond, DEXTERF_BACKWARDS, 3 * kSecond},
        {6 * kSecond, DEXTERF_BACKWARDS, 5 * kSecond},
        {5 * kSecond, DEXTERF_EXACTLY_AT, 5 * kSecond},
        {6 * kSecond, DEXTERF_EXACTLY_AT, -1},
    };
    for (const Case& c : cases) {
        CComPtr<IAMTimelineObj> found;
        const HRESULT hr = track->GetSrcAtTime(&found, c.time, c.direction);
        // Finding nothing is S_FALSE, not an error, so a caller that tests only for failure must
        // also check the pointer.
        EXPECT_EQ(hr, c.want < 0 ? S_FALSE : S_OK) << c.time << " " << c.direction;
        EXPECT_EQ(found ? StartOf(found) : -1, c.want) << c.time << " " << c.direction;
    }
    // Removing a source takes it off the track.
    CComPtr<IAMTimelineObj> middle;
    // This reference keeps the node alive while RemoveAll detaches it from the track.
    track->GetSrcAtTime(&middle, 3 * kSecond, DEXTERF_EXACTLY_AT);
    middle->RemoveAll();
    long count = 0;
    track->GetSourcesCount(&count);
    EXPECT_EQ(count, 2);
}

TEST(EditingModel, FixTimesSnapsToTheGroupsFrameGrid)
{
    CComPtr<IAMTimeline> tl = Make<IAMTimeline>(CLSID_AMTimeline);
    CComPtr<IAMTimelineObj> group = Node(tl, TIMELINE_MAJOR_TYPE_GROUP);
    CComPtr<IAMTimelineObj> trackObj = Node(tl, TIMELINE_MAJOR_TYPE_TRACK);
    CComQIPtr<IAMTimelineComp>(group)->VTrackInsBefore(trackObj, -1);
    CComPtr<IAMTimelineObj> src = Source(tl, CComQIPtr<IAMTimelineTrack>(trackObj), 0, kSecond);
    CComQIPtr<IAMTimelineGroup>(group)->SetOutputFPS(30);
    // At 30 frames a second the start lies at frame 1.02 and lands on frame 1, which is 333333.
    // The stop lies at frame 30.6 and lands on frame 31, which is 10333333.
    REFERENCE_TIME a = 340000, b = 10200000;
    ASSERT_EQ(src->FixTimes(&a, &b), S_OK);
    EXPECT_EQ(a, 333333);
    EXPECT_EQ(b, 10333333);
    CComQIPtr<IAMTimelineGroup>(group)->SetOutputFPS(10);
    // At 10 frames a second a frame lasts 1000000 units, so this is frame 1.49 and lands on frame
    // 1. The stop pointer may be null when only one time is wanted.
    a = 1490000;
    src->FixTimes(&a, nullptr);
    EXPECT_EQ(a, 1000000);
    // Outside a group the times stay.
    CComPtr<IAMTimelineObj> loose = Node(tl, TIMELINE_MAJOR_TYPE_SOURCE);
    // The source has no group above it and therefore no frame rate to snap to.
    a = 1490000;
    loose->FixTimes(&a, nullptr);
    EXPECT_EQ(a, 1490000);
}

TEST(EditingModel, PropertyValuesMergeByTimeAndClonesStartAtZero)
{
    CComPtr<IPropertySetter> setter = Make<IPropertySetter>(CLSID_PropertySetter);
    ASSERT_NE(setter.p, nullptr);
    // Adds a single value at one time to the property "Vol". Calls with the same name gather under
    // one parameter, which is why GetProps later reports a count of 1.
    auto add = [&](REFERENCE_TIME rt, double v, DWORD interp) {
        DEXTER_VALUE value{};
        value.v.vt = VT_R8;
        value.v.dblVal = v;
        value.rt = rt;
        value.dwInterp = interp;
        CComBSTR name(u"Vol");
        DEXTER_PARAM param{name, 0, 1};
        return setter->AddProp(param, &value);
    };
    // Added out of order and with one time given twice, the four calls leave three values: 1.0 at
    // 0, 0.6 at 2 seconds and 0.0 at 4 seconds.
    ASSERT_EQ(add(0, 1.0, DEXTERF_JUMP), S_OK);
    ASSERT_EQ(add(4 * kSecond, 0.0, DEXTERF_INTERPOLATE), S_OK);
    ASSERT_EQ(add(2 * kSecond, 0.8, DEXTERF_JUMP), S_OK);
    ASSERT_EQ(add(2 * kSecond, 0.6, DEXTERF_JUMP), S_OK); // replaces
    LONG count = 0;
    DEXTER_PARAM* params = nullptr;
    DEXTER_VALUE* values = nullptr;
    ASSERT_EQ(setter->GetProps(&count, &params, &values), S_OK);
    ASSERT_EQ(count, 1);
    ASSERT_EQ(params[0].nValues, 3);
    EXPECT_EQ(values[1].rt, 2 * kSecond);
    EXPECT_EQ(values[1].v.dblVal, 0.6);
    // The arrays belong to the caller and go back with the count they came with, before the same
    // variables are filled again.
    setter->FreeProps(count, params, values);

    using tavex::dshow::PropertyLevelAt;
    // The value at 2 seconds is a jump, so at 1 second the level is still 1.0.
    EXPECT_DOUBLE_EQ(PropertyLevelAt(setter, u"Vol", kSecond, -1), 1.0);
    // The value at 4 seconds is interpolated from the one before it: halfway from 0.6 to 0.0 gives
    // 0.3.
    EXPECT_DOUBLE_EQ(PropertyLevelAt(setter, u"Vol", 3 * kSecond, -1), 0.3);
    // The last argument is the level returned for a property the setter does not have.
    EXPECT_DOUBLE_EQ(PropertyLevelAt(setter, u"Other", 3 * kSecond, -1), -1);

    CComPtr<IPropertySetter> clone;
    // The clone's times count from the start of the range: the values at 2 and 4 seconds move to 0
    // and 2, and the one at 0 is left out.
    ASSERT_EQ(setter->CloneProps(&clone, 2 * kSecond, MAX_TIME), S_OK);
    ASSERT_EQ(clone->GetProps(&count, &params, &values), S_OK);
    ASSERT_EQ(params[0].nValues, 2);
    EXPECT_EQ(values[0].rt, 0);
    EXPECT_EQ(values[1].rt, 2 * kSecond);
    clone->FreeProps(count, params, values);
    EXPECT_EQ(setter->ClearProps(), S_OK);
    // An empty setter is no error: GetProps succeeds with a count of zero.
    ASSERT_EQ(setter->GetProps(&count, &params, &values), S_OK);
    EXPECT_EQ(count, 0);
}

TEST(EditingModel, FrontEndPinsFollowTheGroupsAndAreResetWhenTheyChange)
{
    CComPtr<IAMTimeline> tl = Make<IAMTimeline>(CLSID_AMTimeline);
    CComPtr<IRenderEngine> engine = Make<IRenderEngine>(CLSID_RenderEngine);
    CComPtr<IGraphBuilder> graph = Make<IGraphBuilder>(CLSID_FilterGraph);
    ASSERT_TRUE(tl && engine && graph);
    // The engine has neither a timeline nor a graph yet.
    EXPECT_EQ(engine->ConnectFrontEnd(), E_UNEXPECTED);
    engine->SetTimelineObject(tl);
    engine->SetFilterGraph(graph);
    CComPtr<IAMTimelineObj> video = AddGroup(tl, VideoType(64, 48));
    ASSERT_EQ(engine->ConnectFrontEnd(), S_OK);
    CComPtr<IPin> pin0;
    ASSERT_EQ(engine->GetGroupOutputPin(0, &pin0), S_OK);
    EXPECT_EQ(FirstType(pin0).subtype, MEDIASUBTYPE_RGB32);
    CComPtr<IPin> none;
    // Pins go by the group's index, and with one group only index 0 exists.
    EXPECT_EQ(engine->GetGroupOutputPin(1, &none), E_INVALIDARG);

    // The same groups: the pins stay.
    EXPECT_EQ(engine->ConnectFrontEnd(), S_OK);
    CComPtr<IPin> again;
    engine->GetGroupOutputPin(0, &again);
    EXPECT_EQ(again.p, pin0.p);

    // A new group remakes them.
    CComPtr<IAMTimelineObj> audio = Node(tl, TIMELINE_MAJOR_TYPE_GROUP);
    CMediaType at;
    at.SetType(&MEDIATYPE_Audio);
    at.SetSubtype(&MEDIASUBTYPE_PCM);
    at.SetFormatType(&FORMAT_WaveFormatEx);
    // Two channels of 16 bits make a block of 4 bytes, and 44100 blocks a second make 176400
    // bytes.
    auto* wfx = reinterpret_cast<WAVEFORMATEX*>(at.AllocFormatBuffer(sizeof(WAVEFORMATEX)));
    *wfx = WAVEFORMATEX{WAVE_FORMAT_PCM, 2, 44100, 176400, 4, 16, 0};
    CComQIPtr<IAMTimelineGroup>(audio)->SetMediaType(&at);
    tl->AddGroup(audio);
    // A success code that is not S_OK: pins fetched earlier are out of date, and the caller has to
    // get them again.
    EXPECT_EQ(engine->ConnectFrontEnd(), S_WARN_OUTPUTRESET);
    CComPtr<IPin> pin1;
    EXPECT_EQ(engine->GetGroupOutputPin(1, &pin1), S_OK);

    // A group of a type the engine cannot make is refused.
    CComPtr<IAMTimelineObj> bare = Node(tl, TIMELINE_MAJOR_TYPE_GROUP);
    // Only the major type is set. For a video group that is not enough, as the engine needs a
    // subtype and a format with the picture's size.
    AM_MEDIA_TYPE plain{};
    plain.majortype = MEDIATYPE_Video;
    CComQIPtr<IAMTimelineGroup>(bare)->SetMediaType(&plain);
    tl->AddGroup(bare);
    EXPECT_EQ(engine->ConnectFrontEnd(), VFW_E_INVALIDMEDIATYPE);
    EXPECT_EQ(engine->ScrapIt(), S_OK);
}

namespace {

// Keeps every byte the grabber passes.
class ByteRecorder final : public tavex::dshow::testing::CStackGrabberCB
{
public:
    // Called on the graph's streaming thread while the test runs on its own, so the bytes are
    // guarded by a lock. They are copied because the buffer belongs to the sample and is used
    // again after the call.
    STDMETHODIMP BufferCB(double, BYTE* data, LONG size) override
    {
        std::lock_guard lock(m_lock);
        m_bytes.insert(m_bytes.end(), data, data + size);
        return S_OK;
    }
    // Returns a copy made under the lock, so the caller can go through it without holding the
    // lock.
    std::vector<BYTE> Bytes()
    {
        std::lock_guard lock(m_lock);
        return m_bytes;
    }

private:
    std::mutex m_lock;
    std::vector<BYTE> m_bytes;
};

} // namespace

TEST(EditingModel, AnAudioGroupWithoutAFormatPlaysSilenceOverTheWholeTimeline)
{
    ByteRecorder recorder; // outlives the graph that calls it
    CComPtr<IAMTimeline> tl = Make<IAMTimeline>(CLSID_AMTimeline);
    CComPtr<IRenderEngine> engine = Make<IRenderEngine>(CLSID_RenderEngine);
    CComPtr<IGraphBuilder> graph = Make<IGraphBuilder>(CLSID_FilterGraph);
    ASSERT_TRUE(tl && engine && graph);
    engine->SetTimelineObject(tl);
    engine->SetFilterGraph(graph);
    // A screen group of half a second and a sound group given no format.
    CComPtr<IAMTimelineObj> video = AddGroup(tl, VideoType(64, 48));
    CComPtr<IAMTimelineObj> trackObj = Node(tl, TIMELINE_MAJOR_TYPE_TRACK);
    ASSERT_EQ(CComQIPtr<IAMTimelineComp>(video)->VTrackInsBefore(trackObj, -1), S_OK);
    CComQIPtr<IAMTimelineTrack> track(trackObj);
    // This source alone gives the timeline its length, as the sound group added below stays empty.
    Source(tl, track, 0, kSecond / 2);
    AM_MEDIA_TYPE bare{};
    bare.majortype = MEDIATYPE_Audio;
    AddGroup(tl, bare);

    ASSERT_EQ(engine->ConnectFrontEnd(), S_OK);
    CComPtr<IPin> pin;
    ASSERT_EQ(engine->GetGroupOutputPin(1, &pin), S_OK);
    const CMediaType offered = FirstType(pin);
    ASSERT_EQ(offered.formattype, FORMAT_WaveFormatEx);
    // The size is checked before the format block is read as a WAVEFORMATEX.
    ASSERT_GE(offered.cbFormat, sizeof(WAVEFORMATEX));
    const WAVEFORMATEX wfx = *reinterpret_cast<const WAVEFORMATEX*>(offered.pbFormat);
    EXPECT_EQ(wfx.wFormatTag, WAVE_FORMAT_PCM);
    EXPECT_EQ(wfx.wBitsPerSample, 16);
    EXPECT_EQ(wfx.nBlockAlign, wfx.nChannels * 2);
    REFERENCE_TIME length = 0;
    ASSERT_EQ(CComQIPtr<IMediaSeeking>(pin)->GetDuration(&length), S_OK);
    EXPECT_EQ(length, kSecond / 2);

    // The timeline grows: the same pins, now as long as it.
    Source(tl, track, kSecond / 2, kSecond);
    // S_OK and not the reset warning: a longer timeline with the same groups keeps its pins, so
    // the one held from before must report the new duration.
    ASSERT_EQ(engine->ConnectFrontEnd(), S_OK);
    CComPtr<IPin> same;
    ASSERT_EQ(engine->GetGroupOutputPin(1, &same), S_OK);
    EXPECT_EQ(same.p, pin.p);
    ASSERT_EQ(CComQIPtr<IMediaSeeking>(pin)->GetDuration(&length), S_OK);
    EXPECT_EQ(length, kSecond);

    // What it plays: a second of zero samples.
    CComPtr<IBaseFilter> grabberFilter;
    ASSERT_EQ(tavex::dshow::CreateInstance(CLSID_SampleGrabber, nullptr, __uuidof(IBaseFilter),
                                           reinterpret_cast<void**>(&grabberFilter)),
              S_OK);
    CComQIPtr<ISampleGrabber> grabber(grabberFilter);
    // The 1 selects BufferCB, the method the recorder overrides; 0 would call SampleCB instead.
    grabber->SetCallback(&recorder, 1);
    CComPtr<IBaseFilter> sink;
    ASSERT_EQ(tavex::dshow::CreateInstance(CLSID_NullRenderer, nullptr, __uuidof(IBaseFilter),
                                           reinterpret_cast<void**>(&sink)),
              S_OK);
    ASSERT_EQ(graph->AddFilter(grabberFilter, u"Grabber"), S_OK);
    ASSERT_EQ(graph->AddFilter(sink, u"Sink"), S_OK);
    CComPtr<IPin> grabberIn, grabberOut, sinkIn;
    // Attach takes over the pointer without adding a reference, so the one the function returned
    // is released by the CComPtr.
    grabberIn.Attach(tavex::dshow::GetPinByDirection(grabberFilter, PINDIR_INPUT, 0));
    grabberOut.Attach(tavex::dshow::GetPinByDirection(grabberFilter, PINDIR_OUTPUT, 0));
    sinkIn.Attach(tavex::dshow::GetPinByDirection(sink, PINDIR_INPUT, 0));
    ASSERT_EQ(graph->Connect(pin, grabberIn), S_OK);
    ASSERT_EQ(graph->Connect(grabberOut, sinkIn), S_OK);
    // The screen pin is left unconnected; no clock, so the sound comes at once.
    CComQIPtr<IMediaFilter>(graph)->SetSyncSource(nullptr);
    // Run may return S_FALSE while the filters are still changing state, so any value that is not
    // negative counts as started.
    ASSERT_GE(CComQIPtr<IMediaControl>(graph)->Run(), 0);
    LONG code = 0;
    EXPECT_EQ(CComQIPtr<IMediaEvent>(graph)->WaitForCompletion(20000, &code), S_OK);
    // Stopping ends the streaming, so no more callbacks arrive when the bytes are read below.
    CComQIPtr<IMediaControl>(graph)->Stop();
    const std::vector<BYTE> bytes = recorder.Bytes();
    // One second of sound must be exactly the average bytes per second. The check also keeps the
    // next one from passing on an empty recording, since all_of is true for no elements.
    EXPECT_EQ(bytes.size(), std::size_t(wfx.nAvgBytesPerSec));
    EXPECT_TRUE(std::all_of(bytes.begin(), bytes.end(), [](BYTE b) { return b == 0; }));
    EXPECT_EQ(engine->ScrapIt(), S_OK);
}
