// Groups, compositions and tracks: the tree's shape, the accessors every
// other operation reaches it by, extents, muting, the video group's output
// format, audio format normalisation and the productions' silence track.
#include <media/facts/QVXDSMovieConfig.h>
#include <timeline/QVXDSTimeline.h>

#include <utility/PathUtils.h>

#include <platform/dshow/MediaType.h>
#include <platform/winmm/Mmio.h>

#include <platform/com/TaskMem.h>
#include <platform/win/FileSystem.h>

#include <QDir>
#include <QFile>

#include <cstring>
#include <vector>

// Builds and queries a DirectShow Editing Services tree: the timeline holds groups, a group holds
// compositions, a composition holds tracks, and a track holds sources. Two indexes, m_nVideoPin
// and m_nAudioPin, tie the class to its groups; -1 means the group does not exist, and the
// accessors refuse it. The create methods set these indexes from a running group count, while
// AttachTimeline finds them by scanning a finished tree. The muting, extent and format methods
// then reach nodes through the accessors, so a group has to be created or attached before they can
// work on it. Video and audio formats are built as media types and set on the groups.
#define TIMELINE_REPORT(text) Report(__LINE__, u"" text)

namespace {

struct Size {
    int width;
    int height;
};

// The configuration stores a position in this table, not a size, so reordering or inserting
// entries changes what saved settings mean. Index 8 is 320x240 and index 12 is 640x480;
// GetOutputSize rejects anything outside the table.
const Size kStandardSizes[] = {
    {80, 60},   {96, 72},   {120, 90},  {160, 120},  {176, 120},  {192, 144},   {240, 180},   {320, 200},  {320, 240},
    {352, 240}, {384, 288}, {480, 360}, {640, 480},  {640, 576},  {704, 480},   {704, 576},   {720, 480},  {720, 486},
    {720, 576}, {768, 576}, {800, 600}, {1024, 768}, {1280, 960}, {1280, 1024}, {1400, 1050}, {1600, 1200}};
const Size kPresetSizes[] = {{640, 480}, {720, 480}, {800, 600}, {1024, 768}};

// An empty name counts as a match, so AttachTimeline can still recognise an unnamed group by its
// media type alone. The comparison ignores case.
bool NameIs(BSTR name, const char16_t* expected)
{
    const CString text = CStringFromBSTR(name);
    return text.IsEmpty() || text.CompareNoCase(expected) == 0;
}

} // namespace

// Adds the group to the timeline before handing it out, so the caller receives a node that already
// has an index in the tree. The out pointer is assigned only on success.
HRESULT QVXDSTimeline::AddEmptyGroup(CComPtr<IAMTimelineGroup>& group)
{
    CComPtr<IAMTimelineObj> node;
    HRESULT hr = m_pTimeline->CreateEmptyNode(&node, TIMELINE_MAJOR_TYPE_GROUP);
    if (FAILED(hr))
        return hr;
    CComQIPtr<IAMTimelineGroup> added(node);
    if (!added)
        return E_NOINTERFACE;
    hr = m_pTimeline->AddGroup(node);
    if (FAILED(hr))
        return hr;
    group = added;
    return S_OK;
}

// Creates the timeline on first use and hands it to the render engine if there is one. A second
// call finds the pin set and adds nothing.
HRESULT QVXDSTimeline::CreateVidGroup()
{
    if (!m_pTimeline) {
        const HRESULT hr = CreateTimelineObject(m_pTimeline);
        if (FAILED(hr))
            return hr;
        if (m_pRenderEngine)
            m_pRenderEngine->SetTimelineObject(m_pTimeline);
    }
    if (m_nVideoPin != -1)
        return S_OK;
    CComPtr<IAMTimelineGroup> group;
    if (const HRESULT hr = AddEmptyGroup(group); FAILED(hr))
        return hr;
    // Only the major type is given here. Size, bit depth and frame rate follow when
    // SetVideoGroupFormat replaces this type.
    AM_MEDIA_TYPE mt{};
    mt.majortype = MEDIATYPE_Video;
    if (FAILED(group->SetMediaType(&mt)))
        TIMELINE_REPORT("pVidGroup->SetMediaType() failed in CreateVidGroup()");
    CComBSTR name(u"Video Group");
    if (FAILED(group->SetGroupName(name)))
        TIMELINE_REPORT("pVidGroup->SetGroupName() failed in CreateVidGroup()");
    // The pin is the group's index for IAMTimeline::GetGroup, so the count has to advance once for
    // each group added. A failed name or media type above is only reported, because the group is
    // already in the tree and needs its pin.
    m_nVideoPin = m_nGroupCount++;
    return S_OK;
}

// With a null format the result carries the audio major type alone, which is how AddSilenceTrack
// gets a group without a fixed wave format. Otherwise the wave header is copied into a block that
// the CMediaType owns, so the caller keeps its own.
HRESULT QVXDSTimeline::AudioMediaType(const WAVEFORMATEX* format, CMediaType& mt)
{
    mt.SetType(&MEDIATYPE_Audio);
    if (!format)
        return S_OK;
    // An extensible header names its real format in SubFormat, so the caller must pass the full
    // WAVEFORMATEXTENSIBLE. For other tags FOURCCMap builds the GUID from the tag: tag 1 gives
    // MEDIASUBTYPE_PCM.
    const GUID subtype = format->wFormatTag == WAVE_FORMAT_EXTENSIBLE
                             ? reinterpret_cast<const WAVEFORMATEXTENSIBLE*>(format)->SubFormat
                             : FOURCCMap(format->wFormatTag);
    mt.SetSubtype(&subtype);
    mt.SetFormatType(&FORMAT_WaveFormatEx);
    mt.SetTemporalCompression(FALSE);
    mt.SetSampleSize(format->nBlockAlign);
    // Compressed formats keep extra bytes behind the header, and cbSize counts them: a header with
    // cbSize 12 needs 18 + 12 = 30 bytes. Plain PCM has no such bytes, so its cbSize is ignored
    // here and cleared in the copy below.
    const ULONG size =
        format->wFormatTag == WAVE_FORMAT_PCM ? sizeof(WAVEFORMATEX) : sizeof(WAVEFORMATEX) + format->cbSize;
    BYTE* block = mt.AllocFormatBuffer(size);
    if (!block)
        return E_OUTOFMEMORY;
    std::memcpy(block, format, size);
    if (format->wFormatTag == WAVE_FORMAT_PCM)
        reinterpret_cast<WAVEFORMATEX*>(block)->cbSize = 0;
    return S_OK;
}

// Describes an uncompressed 32-bit RGB frame. The frame duration in the header stays zero, since
// the rate is set on the group through SetOutputFPS. Width and height must be positive;
// SetVideoGroupFormat replaces smaller values before it calls this.
HRESULT QVXDSTimeline::VideoMediaType(int width, int height, CMediaType& mt)
{
    mt.SetType(&MEDIATYPE_Video);
    mt.SetSubtype(&MEDIASUBTYPE_RGB32);
    mt.SetFormatType(&FORMAT_VideoInfo);
    auto* vih = reinterpret_cast<VIDEOINFOHEADER*>(mt.AllocFormatBuffer(sizeof(VIDEOINFOHEADER)));
    if (!vih)
        return E_OUTOFMEMORY;
    // AllocFormatBuffer does not clear the memory, and the source and target rectangles as well as
    // the bit rate are not set below.
    std::memset(vih, 0, sizeof *vih);
    vih->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    vih->bmiHeader.biWidth = width;
    vih->bmiHeader.biHeight = height;
    vih->bmiHeader.biPlanes = 1;
    vih->bmiHeader.biBitCount = 32;
    vih->bmiHeader.biCompression = BI_RGB;
    // Four bytes per pixel keep each row on a DWORD boundary, so no row padding is needed: 320 x 4
    // x 240 = 307200 bytes.
    vih->bmiHeader.biSizeImage = static_cast<DWORD>(width) * 4 * static_cast<DWORD>(height);
    mt.SetSampleSize(DIBSIZE(vih->bmiHeader));
    return S_OK;
}

// Unlike CreateVidGroup, this does not create the timeline but fails without one. An existing
// audio group is kept, and the format passed in is then ignored.
HRESULT QVXDSTimeline::CreateAudioGroup(WAVEFORMATEX* format)
{
    if (m_nAudioPin != -1)
        return S_OK;
    if (!m_pTimeline)
        return E_FAIL;
    CComPtr<IAMTimelineGroup> group;
    if (const HRESULT hr = AddEmptyGroup(group); FAILED(hr))
        return hr;
    CMediaType mt;
    if (const HRESULT hr = AudioMediaType(format, mt); FAILED(hr))
        return hr;
    CComBSTR name(u"Audio Group");
    if (FAILED(group->SetGroupName(name)))
        TIMELINE_REPORT("pAudioGroup->SetGroupName() failed in CreateAudioGroup()");
    if (FAILED(group->SetMediaType(&mt)))
        TIMELINE_REPORT("pAudioGroup->SetMediaType() failed in CreateAudioGroup()");
    if (FAILED(group->SetOutputFPS(10.0)))
        TIMELINE_REPORT("pAudioGroup->SetOutputFPS() failed in CreateAudioGroup()");
    m_nAudioPin = m_nGroupCount++;
    return S_OK;
}

// Gives the track a generated colour source that needs no media file. Its length is a single
// reference time unit, 100 ns, so it occupies the track while adding practically nothing to the
// duration.
HRESULT QVXDSTimeline::CreateColorSource(IAMTimelineTrack* track)
{
    CComPtr<IAMTimelineObj> node;
    HRESULT hr = m_pTimeline->CreateEmptyNode(&node, TIMELINE_MAJOR_TYPE_SOURCE);
    if (FAILED(hr))
        return hr;
    CComQIPtr<IAMTimelineSrc> src(node);
    if (!src)
        return E_NOINTERFACE;
    // The chain stops at the first failure, and SrcAdd comes last so that the track only receives
    // a source whose times and class are already set.
    if (FAILED(hr = node->SetStartStop(0, 1)) || FAILED(hr = node->SetSubObjectGUID(CLSID_ColorSource)) ||
        FAILED(hr = src->SetMediaTimes(0, 1)) || FAILED(hr = src->SetStretchMode(RESIZEF_CROP)) ||
        FAILED(hr = track->SrcAdd(node)))
        return hr;
    return S_OK;
}

// Brings the video group to its basic shape: a blank composition with one coloured track, a
// transition composition with two tracks, and an empty video composition. Compositions already
// present are left alone, so a repeated call adds only what is missing.
HRESULT QVXDSTimeline::CreateDefaultLayout()
{
    HRESULT hr = S_OK;
    if (m_nVideoPin == -1 && FAILED(hr = CreateVidGroup()))
        return hr;
    CComPtr<IAMTimelineComp> blank, trans, video;
    // The results are not checked because a failed lookup leaves the pointer null, and null is
    // what the branches below test for.
    GetVideoComp(&blank, GetBlankCompNum());
    GetVideoComp(&trans, GetTransCompNum());
    GetVideoComp(&video, GetVideoCompNum());
    CComPtr<IAMTimelineGroup> group;
    if (FAILED(hr = GetVideoGroup(&group)))
        return hr;
    if (!blank) {
        CComPtr<IAMTimelineTrack> track;
        // The composition is inserted at the same number by which GetVideoComp later finds it, so
        // the insertion position and the lookup number have to agree.
        if (FAILED(hr = AddCompToGroup(group, &blank, GetBlankCompNum())) ||
            FAILED(hr = AddTrackToComp(blank, &track, -1)))
            return hr;
        // AddTrackToComp can succeed without delivering the interface pointer, so success alone
        // does not prove that there is a track to use.
        if (!track)
            return E_FAIL;
        if (FAILED(hr = CreateColorSource(track)))
            return hr;
    }
    if (!trans) {
        CComPtr<IAMTimelineTrack> from, to;
        if (FAILED(hr = AddCompToGroup(group, &trans, GetTransCompNum())) ||
            FAILED(hr = AddTrackToComp(trans, &from, -1)) || FAILED(hr = AddTrackToComp(trans, &to, -1)))
            return hr;
    }
    if (!video && FAILED(hr = AddCompToGroup(group, &video, GetVideoCompNum())))
        return hr;
    return S_OK;
}

// The parent may be a group or another composition, since both offer IAMTimelineComp. The new node
// goes in front of the track that now has this priority, and -1 appends it. The returned pointer
// carries a reference that the caller must release.
HRESULT QVXDSTimeline::AddCompToGroup(IUnknown* parent, IAMTimelineComp** comp, int priority)
{
    if (comp)
        *comp = nullptr;
    if (!parent || !comp || !m_pTimeline)
        return E_FAIL;
    CComPtr<IAMTimelineObj> node;
    HRESULT hr = m_pTimeline->CreateEmptyNode(&node, TIMELINE_MAJOR_TYPE_COMPOSITE);
    if (FAILED(hr))
        return hr;
    CComQIPtr<IAMTimelineComp> parentComp(parent);
    if (!parentComp) {
        TIMELINE_REPORT("CComQIPtr(pGroup) failed for IAMTimelineComp in AddCompToGroup()");
        return E_FAIL;
    }
    if (FAILED(hr = parentComp->VTrackInsBefore(node, priority)))
        return hr;
    return node->QueryInterface(IID_OF(IAMTimelineComp), reinterpret_cast<void**>(comp));
}

// The track pointer is optional: a caller that only wants the track to exist can pass null. A
// priority of -1 appends the track behind the existing ones.
HRESULT QVXDSTimeline::AddTrackToComp(IAMTimelineComp* comp, IAMTimelineTrack** track, int priority)
{
    if (track)
        *track = nullptr;
    if (!comp || !m_pTimeline)
        return E_FAIL;
    CComPtr<IAMTimelineObj> node;
    HRESULT hr = m_pTimeline->CreateEmptyNode(&node, TIMELINE_MAJOR_TYPE_TRACK);
    if (FAILED(hr))
        return hr;
    if (FAILED(hr = comp->VTrackInsBefore(node, priority)))
        return hr;
    if (track)
        node->QueryInterface(IID_OF(IAMTimelineTrack), reinterpret_cast<void**>(track));
    return S_OK;
}

// Clears the out pointer before any other check, so after a failure the caller holds null and not
// a stale pointer. The returned interface is referenced for the caller.
HRESULT QVXDSTimeline::GetGroupAt(int pin, IAMTimelineGroup** group)
{
    if (!group)
        return E_FAIL;
    *group = nullptr;
    if (pin == -1 || !m_pTimeline)
        return E_FAIL;
    CComPtr<IAMTimelineObj> obj;
    if (FAILED(m_pTimeline->GetGroup(&obj, pin)) || !obj)
        return E_FAIL;
    return obj->QueryInterface(IID_OF(IAMTimelineGroup), reinterpret_cast<void**>(group));
}

HRESULT QVXDSTimeline::GetVideoGroup(IAMTimelineGroup** group)
{
    return GetGroupAt(m_nVideoPin, group);
}

HRESULT QVXDSTimeline::GetAudioGroup(IAMTimelineGroup** group)
{
    return GetGroupAt(m_nAudioPin, group);
}

// Returns the group as a plain timeline object, as GetGroup delivers it, without the query for
// IAMTimelineGroup.
HRESULT QVXDSTimeline::GetVideoGroupObj(IAMTimelineObj** group)
{
    if (!group)
        return E_FAIL;
    *group = nullptr;
    if (m_nVideoPin == -1 || !m_pTimeline)
        return E_FAIL;
    return m_pTimeline->GetGroup(group, m_nVideoPin);
}

// A group is itself a composition, so its compositions are fetched as its virtual tracks, by
// zero-based number. The final query also fails if the child at that number is a plain track.
HRESULT QVXDSTimeline::GetGroupComp(int pin, int number, IAMTimelineComp** comp)
{
    if (!comp)
        return E_FAIL;
    *comp = nullptr;
    if (pin == -1 || !m_pTimeline || number < 0)
        return E_FAIL;
    CComPtr<IAMTimelineObj> groupObj;
    if (FAILED(m_pTimeline->GetGroup(&groupObj, pin)))
        return E_FAIL;
    CComQIPtr<IAMTimelineComp> group(groupObj);
    CComPtr<IAMTimelineObj> obj;
    if (!group || FAILED(group->GetVTrack(&obj, number)) || !obj)
        return E_FAIL;
    return obj->QueryInterface(IID_OF(IAMTimelineComp), reinterpret_cast<void**>(comp));
}

HRESULT QVXDSTimeline::GetVideoComp(IAMTimelineComp** comp, int number)
{
    return GetGroupComp(m_nVideoPin, number, comp);
}

HRESULT QVXDSTimeline::GetGroupCompObj(int pin, int number, IAMTimelineObj** comp)
{
    if (!comp)
        return E_FAIL;
    *comp = nullptr;
    CComPtr<IAMTimelineComp> c;
    HRESULT hr = GetGroupComp(pin, number, &c);
    if (FAILED(hr))
        return hr;
    return c->QueryInterface(IID_OF(IAMTimelineObj), reinterpret_cast<void**>(comp));
}

HRESULT QVXDSTimeline::GetVideoCompObj(IAMTimelineObj** comp, int number)
{
    return GetGroupCompObj(m_nVideoPin, number, comp);
}

// Number -1 stands for the current audio composition. If none has been chosen and that member is
// still negative, GetGroupComp rejects it.
HRESULT QVXDSTimeline::GetAudioComp(IAMTimelineComp** comp, int number)
{
    return GetGroupComp(m_nAudioPin, number == -1 ? m_nCurAudioComp : number, comp);
}

HRESULT QVXDSTimeline::GetAudioCompObj(IAMTimelineObj** comp, int number)
{
    return GetGroupCompObj(m_nAudioPin, number == -1 ? m_nCurAudioComp : number, comp);
}

// Takes the earliest start and latest stop over the track's sources. Sources at 5 to 8 and 10 to
// 20 give 5 to 20; the gap does not show. An empty track yields -1 and 0 together with E_FAIL, and
// either out pointer may be null.
HRESULT QVXDSTimeline::GetTrackStartStop(IAMTimelineTrack* track, REFERENCE_TIME* start, REFERENCE_TIME* stop)
{
    REFERENCE_TIME s = -1, e = 0;
    if (start)
        *start = s;
    if (stop)
        *stop = e;
    if (!track)
        return E_FAIL;
    // GetNextSrc reads this time and also writes it, so it has to live outside the loop for the
    // walk to move on from one source to the next.
    REFERENCE_TIME at = 0;
    CComPtr<IAMTimelineObj> src;
    while (track->GetNextSrc(&src, &at) == S_OK && src) {
        REFERENCE_TIME a = 0, b = 0;
        src->GetStartStop(&a, &b);
        if (s == -1 || a < s)
            s = a;
        if (b > e)
            e = b;
        // CComPtr expects to be empty when its address is taken. Without this release the next
        // GetNextSrc would overwrite the pointer and leak the source.
        src = nullptr;
    }
    if (start)
        *start = s;
    if (stop)
        *stop = e;
    return s == -1 ? E_FAIL : S_OK;
}

// Combines the extents of the composition's tracks: 5 to 20 and 0 to 10 give 0 to 20. A child that
// is not a track, such as a nested composition, ends the scan with an error, and the out values
// then hold what was gathered up to that point.
HRESULT QVXDSTimeline::GetCompStartStop(IAMTimelineComp* comp, REFERENCE_TIME* start, REFERENCE_TIME* stop)
{
    REFERENCE_TIME s = -1, e = 0;
    if (start)
        *start = s;
    if (stop)
        *stop = e;
    if (!comp)
        return E_FAIL;
    long count = 0;
    comp->VTrackGetCount(&count);
    HRESULT hr = S_OK;
    for (long i = 0; i < count; ++i) {
        CComPtr<IAMTimelineObj> obj;
        if (FAILED(comp->GetVTrack(&obj, i)) || !obj) {
            hr = E_FAIL;
            break;
        }
        CComQIPtr<IAMTimelineTrack> track(obj);
        if (!track) {
            hr = E_NOINTERFACE;
            break;
        }
        REFERENCE_TIME a, b;
        // An empty track reports failure and is skipped, so it neither shifts the start to -1 nor
        // makes the whole composition fail.
        if (SUCCEEDED(GetTrackStartStop(track, &a, &b))) {
            if (s == -1 || a < s)
                s = a;
            if (b > e)
                e = b;
        }
    }
    if (start)
        *start = s;
    if (stop)
        *stop = e;
    if (FAILED(hr))
        return hr;
    return s == -1 ? E_FAIL : S_OK;
}

BOOL QVXDSTimeline::HasVideoTracks()
{
    CComPtr<IAMTimelineComp> video;
    long count = 0;
    return SUCCEEDED(GetVideoComp(&video, GetVideoCompNum())) && SUCCEEDED(video->VTrackGetCount(&count)) && count > 0;
}

HRESULT QVXDSTimeline::GetTrackCount(long* count, IAMTimelineComp* comp)
{
    if (count)
        *count = 0;
    if (!comp || !count)
        return E_FAIL;
    return comp->VTrackGetCount(count);
}

// Selector 0 mutes audio, 1 video with its transitions, 2 transitions alone, and any other value
// audio and video together. Passing FALSE for mute turns the sound or picture on again.
HRESULT QVXDSTimeline::MuteComposition(BOOL mute, int which)
{
    auto audio = [&] {
        CComPtr<IAMTimelineObj> obj;
        const HRESULT hr = GetAudioCompObj(&obj, -1);
        return FAILED(hr) ? hr : obj->SetMuted(mute);
    };
    auto transition = [&] {
        CComPtr<IAMTimelineObj> obj;
        const HRESULT hr = GetVideoCompObj(&obj, GetTransCompNum());
        return FAILED(hr) ? hr : obj->SetMuted(mute);
    };
    auto video = [&] {
        // Transitions draw on their own composition, so they are switched along with the video.
        // Their result is dropped, and a missing transition composition does not make the video
        // call fail.
        transition();
        CComPtr<IAMTimelineObj> obj;
        const HRESULT hr = GetVideoCompObj(&obj, GetVideoCompNum());
        return FAILED(hr) ? hr : obj->SetMuted(mute);
    };
    switch (which) {
    case 0:
        return audio();
    case 1:
        return video();
    case 2:
        return transition();
    default:
        // The bitwise OR runs both calls, where a logical OR could skip the second. An HRESULT
        // signals failure in its top bit, so the combined value fails if either part does, though
        // its exact code may belong to neither.
        return audio() | video();
    }
}

HRESULT QVXDSTimeline::MuteTrack(BOOL mute, int track, int kind)
{
    CComPtr<IAMTimelineComp> comp;
    if (kind == 1)
        GetVideoComp(&comp, GetVideoCompNum());
    else if (kind == 0)
        GetAudioComp(&comp, -1);
    else
        return E_FAIL;
    CComPtr<IAMTimelineObj> obj;
    // A composition or track that does not exist has nothing to mute and counts as success; only
    // an unknown kind is an error.
    if (!comp || FAILED(comp->GetVTrack(&obj, track)) || !obj)
        return S_OK;
    return obj->SetMuted(mute);
}

LONGLONG QVXDSTimeline::GetDuration()
{
    REFERENCE_TIME duration = 0;
    if (m_pTimeline)
        m_pTimeline->GetDuration(&duration);
    return duration;
}

HRESULT QVXDSTimeline::EnableTransitions(BOOL enable)
{
    return m_pTimeline ? m_pTimeline->EnableTransitions(enable) : E_FAIL;
}

HRESULT QVXDSTimeline::CreateTransitionNode(IAMTimelineObj** node)
{
    if (!node || !m_pTimeline)
        return E_FAIL;
    return m_pTimeline->CreateEmptyNode(node, TIMELINE_MAJOR_TYPE_TRANSITION);
}

// Takes over a timeline built elsewhere. The loop index of a matching group becomes its pin, and
// if several groups match, the last one wins.
HRESULT QVXDSTimeline::AttachTimeline(IAMTimeline* timeline)
{
    if (!timeline)
        return E_FAIL;
    m_pTimeline = timeline;
    if (m_pRenderEngine)
        m_pRenderEngine->SetTimelineObject(timeline);
    long count = 0;
    timeline->GetGroupCount(&count);
    for (long i = 0; i < count; ++i) {
        CComPtr<IAMTimelineObj> obj;
        if (FAILED(timeline->GetGroup(&obj, i)))
            continue;
        CComQIPtr<IAMTimelineGroup> group(obj);
        if (!group)
            continue;
        AM_MEDIA_TYPE mt{};
        group->GetMediaType(&mt);
        CComBSTR name;
        group->GetGroupName(&name);
        if (mt.majortype == MEDIATYPE_Video && NameIs(name, u"Video Group"))
            m_nVideoPin = static_cast<int>(i);
        else if (mt.majortype == MEDIATYPE_Audio && NameIs(name, u"Audio Group"))
            m_nAudioPin = static_cast<int>(i);
        // GetMediaType hands over a format block that the caller must free, so this runs for each
        // group examined, whether or not it matched.
        FreeMediaType(mt);
    }
    return S_OK;
}

HRESULT QVXDSTimeline::SetOutputFormat(int mode, int width, int height, double fps, int largestWidth, int largestHeight,
                                       BOOL useLargest)
{
    // The largest source size replaces the requested width and height, and the mode is not looked
    // at.
    if (useLargest) {
        SetSourcesStretchMode(1, 0, 0);
        SetVideoGroupFormat(largestWidth, largestHeight, fps);
        return S_OK;
    }
    switch (mode) {
    case 0:
    case 1:
        SetSourcesStretchMode(0, 0, 0);
        break;
    case 2:
    case 3:
        SetSourcesStretchMode(2, 0, 0);
        break;
    // Modes 4 and 5 make two calls, first without a size and then with the output size, so their
    // order matters when changing them.
    case 4:
        SetSourcesStretchMode(1, 0, 0);
        SetSourcesStretchMode(0, width, height);
        break;
    case 5:
        SetSourcesStretchMode(1, 0, 0);
        SetSourcesStretchMode(2, width, height);
        break;
    case 6:
        SetSourcesStretchMode(1, 0, 0);
        break;
    default:
        break;
    }
    SetVideoGroupFormat(width, height, fps);
    return S_OK;
}

// Sets the picture format on the video group and then one common frame rate on the video, spare
// and audio groups. The spare and audio groups are optional, and their absence is no error.
HRESULT QVXDSTimeline::SetVideoGroupFormat(int width, int height, double fps)
{
    CComPtr<IAMTimelineGroup> group;
    if (FAILED(GetVideoGroup(&group)))
        return E_FAIL;
    if (width < 1 || height < 1) {
        width = 320;
        height = 240;
    }
    CMediaType mt;
    if (const HRESULT hr = VideoMediaType(width, height, mt); FAILED(hr))
        return hr;
    HRESULT hr = group->SetMediaType(&mt);
    if (FAILED(hr))
        return hr;
    // Rounds to the nearest whole rate: 29.97 becomes 30. Anything from 0 up to just below 0.5
    // rounds to 0, which is no usable rate, and becomes 10.
    int rate = static_cast<int>(fps + 0.5);
    if (rate == 0)
        rate = 10;
    group->SetOutputFPS(rate);
    if (m_pSpareGroup) {
        CComQIPtr<IAMTimelineGroup> spare(m_pSpareGroup);
        if (spare)
            spare->SetOutputFPS(rate);
    }
    CComPtr<IAMTimelineGroup> audio;
    if (SUCCEEDED(GetAudioGroup(&audio)))
        audio->SetOutputFPS(rate);
    return S_OK;
}

// Chooses the size by the MovieSize setting: 1 a standard size, 2 a custom width and height, 3 a
// preset, otherwise the values from GetMaxProperties. Without a configuration those values are
// returned directly.
HRESULT QVXDSTimeline::GetOutputSize(int* width, int* height)
{
    if (!width || !height)
        return E_FAIL;
    auto largest = [&]() -> HRESULT {
        double fps = 0;
        int depth = 0;
        return GetMaxProperties(width, height, &fps, &depth);
    };
    if (!m_pMovieConfig)
        return largest();
    HRESULT hr = S_OK;
    const int index = m_pMovieConfig->GetInt(u"StdSizeIndex");
    const int preset = m_pMovieConfig->GetInt(u"MoviePresetSize");
    switch (m_pMovieConfig->GetInt(u"MovieSize")) {
    case 1:
        if (index < 0 || index >= static_cast<int>(std::size(kStandardSizes)))
            return E_FAIL;
        *width = kStandardSizes[index].width;
        *height = kStandardSizes[index].height;
        break;
    case 2:
        *width = m_pMovieConfig->GetInt(u"MovieWidth");
        *height = m_pMovieConfig->GetInt(u"MovieHeight");
        break;
    case 3:
        if (preset < 0 || preset >= static_cast<int>(std::size(kPresetSizes)))
            return E_FAIL;
        *width = kPresetSizes[preset].width;
        *height = kPresetSizes[preset].height;
        break;
    default:
        hr = largest();
        if (FAILED(hr))
            return hr;
        break;
    }
    // Rounds both sides up to a multiple of 4: 853 becomes 856, while 480 stays as it is.
    if (m_pMovieConfig->GetInt(u"ProductionFormat") == 4) {
        *width = (*width + 3) / 4 * 4;
        *height = (*height + 3) / 4 * 4;
    }
    return hr;
}

// A nonzero BitsPixel setting wins. Zero, or no configuration, falls back to the depth reported by
// GetMaxProperties.
HRESULT QVXDSTimeline::GetOutputBitDepth(int* depth)
{
    if (!depth)
        return E_FAIL;
    const int setting = m_pMovieConfig ? m_pMovieConfig->GetInt(u"BitsPixel") : 0;
    if (setting != 0) {
        *depth = setting;
        return S_OK;
    }
    int w = 0, h = 0;
    double fps = 0;
    return GetMaxProperties(&w, &h, &fps, depth);
}

// The maximum size and rate are cached in members and recomputed on request or while one of them
// is still zero. The timeline lock is taken first, so a failed lock leaves both cache and group
// untouched.
HRESULT QVXDSTimeline::UpdateVideoGroupFormat(BOOL recompute)
{
    QVXDSTimelineLock lock(this);
    if (!lock.Acquire(TRUE))
        return E_FAIL;
    if (recompute || m_nMaxWidth == 0 || m_nMaxHeight == 0 || m_dMaxFps == 0) {
        int depth = 0;
        const HRESULT hr = GetMaxProperties(&m_nMaxWidth, &m_nMaxHeight, &m_dMaxFps, &depth);
        if (FAILED(hr))
            return hr;
    }
    // The automatic rate has a floor of 10. With AutomaticFramerate off, CustomFramerate replaces
    // it without that floor, though SetVideoGroupFormat still turns 0 into 10.
    double fps = m_dMaxFps < 10 ? 10 : m_dMaxFps;
    if (m_pMovieConfig && !m_pMovieConfig->GetInt(u"AutomaticFramerate"))
        fps = m_pMovieConfig->GetInt(u"CustomFramerate");
    return SetVideoGroupFormat(m_nMaxWidth, m_nMaxHeight, fps);
}

bool QVXDSTimeline::SnapSampleRate(WAVEFORMATEX* format)
{
    if (!format || format->nSamplesPerSec == 46050)
        return false;
    const DWORD rate = format->nSamplesPerSec;
    DWORD snapped;
    // The limits lie about midway between neighbouring standard rates: 9512 sits between 8000 and
    // 11025. So 12000 becomes 11025, 24000 becomes 22050 and 96000 becomes 48000.
    if (rate < 9512)
        snapped = 8000;
    else if (rate < 13512)
        snapped = 11025;
    else if (rate < 19025)
        snapped = 16000;
    else if (rate < 27025)
        snapped = 22050;
    else if (rate < 38050)
        snapped = 32000;
    else if (rate < 46050)
        snapped = 44100;
    else
        snapped = 48000;
    const bool changed = snapped != rate;
    format->nSamplesPerSec = snapped;
    return changed;
}

// Returns whether the format is plain PCM that can be handled here, not whether anything was
// changed. Other formats are left untouched and give false.
bool QVXDSTimeline::NormalizeAudioFormat(WAVEFORMATEX* format)
{
    if (!format || format->wFormatTag != WAVE_FORMAT_PCM || format->cbSize != 0)
        return false;
    bool changed = SnapSampleRate(format);
    if (m_bForceStereo && format->nChannels != 2) {
        format->nChannels = 2;
        changed = true;
    }
    if (format->wBitsPerSample != 16) {
        format->wBitsPerSample = 16;
        changed = true;
    }
    if (!changed)
        return true;
    // Both fields derive from the ones changed above, and the block size must come first. With
    // stereo forced, 24000 Hz mono 8-bit becomes 22050 Hz stereo 16-bit: 2 x 16 / 8 = 4 bytes per
    // block and 88200 bytes per second.
    format->nBlockAlign = static_cast<WORD>(format->nChannels * format->wBitsPerSample / 8);
    format->nAvgBytesPerSec = format->nBlockAlign * format->nSamplesPerSec;
    return true;
}

// Finds the nearest rate in the table for the two accepted format tags, and gives 128 for anything
// else or an unknown byte rate.
int QVXDSTimeline::SnapMp3Bitrate(const WAVEFORMATEX* format)
{
    if (!format || format->nAvgBytesPerSec == 0 || (format->wFormatTag != 0x55 && format->wFormatTag != 0x700))
        return 128;
    static const int kRates[] = {16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
    // Dividing by 1024 puts common rates slightly low, which the search evens out: 16000 bytes per
    // second gives 125, and 128 is closest. On a tie the lower rate stays, so 20 gives 16.
    const int kbit = static_cast<int>(format->nAvgBytesPerSec * 8 / 1024);
    int best = kRates[0];
    for (int r : kRates)
        if (std::abs(r - kbit) < std::abs(best - kbit))
            best = r;
    return best;
}

// Writes a tiny wave file and lays it over the whole timeline as an audio clip. The file name is
// kept in a member so that the next call can delete the previous file before making a new one.
HRESULT QVXDSTimeline::AddSilenceTrack()
{
    if (!m_strSilenceFile.IsEmpty()) {
        if (QFile::exists(m_strSilenceFile.qt()))
            QFile::remove(m_strSilenceFile.qt());
        m_strSilenceFile.Empty();
    }
    CString folder = CString(QDir::tempPath());
    AddTrailingBackslash(folder);
    CString unique;
    if (!CreateUniqueName(folder, u"vellomar", u"wav", unique, FALSE))
        return E_FAIL;
    m_strSilenceFile = unique;
    HMMIO file = mmioOpenW(const_cast<LPWSTR>(m_strSilenceFile.GetString()), nullptr, MMIO_CREATE | MMIO_WRITE);
    if (!file)
        return E_FAIL;
    WAVEFORMATEX wfx{};
    wfx.wFormatTag = WAVE_FORMAT_PCM;
    wfx.nChannels = 1;
    wfx.nSamplesPerSec = 8000;
    wfx.nAvgBytesPerSec = 8000;
    wfx.nBlockAlign = 1;
    wfx.wBitsPerSample = 8;
    wfx.cbSize = 0;
    MMCKINFO riff{};
    riff.fccType = mmioFOURCC('W', 'A', 'V', 'E');
    MMCKINFO fmt{};
    fmt.ckid = mmioFOURCC('f', 'm', 't', ' ');
    MMCKINFO data{};
    data.ckid = mmioFOURCC('d', 'a', 't', 'a');
    // One thousandth of the sample rate is 8 samples, one millisecond at 8000 Hz. Unsigned 8-bit
    // audio rests at 128; zeros would be full negative deflection, not silence.
    const std::vector<char> silence(wfx.nSamplesPerSec / 1000, wfx.wBitsPerSample == 8 ? char(128) : char(0));
    // The chunks must be written in this order. Each mmioAscend closes its chunk and fills in the
    // size in its header, with the enclosing RIFF chunk last. The first failing step skips the
    // rest.
    const bool ok = mmioCreateChunk(file, &riff, MMIO_CREATERIFF) == MMSYSERR_NOERROR &&
                    mmioCreateChunk(file, &fmt, 0) == MMSYSERR_NOERROR &&
                    mmioWrite(file, reinterpret_cast<const char*>(&wfx), sizeof wfx) == LONG(sizeof wfx) &&
                    mmioAscend(file, &fmt, 0) == MMSYSERR_NOERROR &&
                    mmioCreateChunk(file, &data, 0) == MMSYSERR_NOERROR &&
                    mmioWrite(file, silence.data(), LONG(silence.size())) == LONG(silence.size()) &&
                    mmioAscend(file, &data, 0) == MMSYSERR_NOERROR && mmioAscend(file, &riff, 0) == MMSYSERR_NOERROR;
    // The file is closed even after a failed write, so the handle is not leaked, and before the
    // clip is added, so that the data is complete on disk by then.
    const bool closed = mmioClose(file, 0) == MMSYSERR_NOERROR;
    if (!ok || !closed)
        return E_FAIL;
    HRESULT hr = CreateAudioGroup(nullptr);
    if (FAILED(hr))
        return hr;
    // The silence composition is created once and reused by later calls. It is appended to the
    // group, so the running count before the increment serves as its number.
    if (m_nAudioCompNum < 0) {
        CComPtr<IAMTimelineGroup> group;
        CComPtr<IAMTimelineComp> comp;
        if (FAILED(hr = GetAudioGroup(&group)) || FAILED(hr = AddCompToGroup(group, &comp, -1)))
            return hr;
        m_nAudioCompNum = m_nAudioCompCount++;
    }
    m_nCurAudioComp = m_nAudioCompNum;
    const REFERENCE_TIME duration = GetDuration();
    // An empty timeline has no span to fill. The audio group and its composition remain in place,
    // but no clip is added.
    if (duration <= 0)
        return S_OK;
    // Its one millisecond stands for the whole span: it is silence.
    return AddAudioClip(m_strSilenceFile, 0, duration, 0, 10000, 0, TRUE, TRUE, FALSE, FALSE);
}
