// Sources on the timeline: adding sources and effects, the queries over
// them, the two passes before rendering, and the validation of the media
// names of a loaded timeline with their relocation.
#include <media/facts/QVXDSMovieConfig.h>
#include <timeline/QVXDSTimeline.h>

#include <media/facts/MediaNames.h>

#include <utility/FileDialogs.h>
#include <utility/FileVersionInfo.h>

#include <resources/manager/timeline_ids.h>

#include <platform/dshow/BuiltInClasses.h>
#include <platform/dshow/MediaType.h>

#include <platform/com/ClassFactory.h>
#include <platform/com/ComRuntime.h>
#include <platform/win/MessageBox.h>

#include <algorithm>
#include <cstdlib>
#include <functional>

// Puts sources and effects on the timeline, answers questions about them and prepares them for
// rendering. The searches and the validation share one walk over groups, compositions and tracks,
// which a visitor steers by its return value. Validation checks each media name, may write a
// replacement back into the source and registers the file with the timeline's file locks.
// Relocations found on the way are remembered in member arrays, so a file once located answers for
// later sources too. The passes before rendering read the timeline as it stands, so they belong
// after the last edit.
#define TIMELINE_REPORT(text) Report(__LINE__, u"" text)

namespace {

// Every source of the timeline, group by group, composition by composition,
// track by track; the visitor returns S_OK to go on, S_FALSE to end the
// walk of the track, anything else to end the whole walk with it.
HRESULT WalkSources(IAMTimeline* timeline, const std::function<HRESULT(IAMTimelineObj*)>& visit)
{
    // The walk expects exactly three levels: groups holding compositions holding tracks. A child
    // of another kind ends it with E_NOINTERFACE.
    if (!timeline)
        return E_FAIL;
    long groups = 0;
    HRESULT hr = timeline->GetGroupCount(&groups);
    if (FAILED(hr))
        return hr;
    for (long g = 0; g < groups; ++g) {
        CComPtr<IAMTimelineObj> groupObj;
        if (FAILED(hr = timeline->GetGroup(&groupObj, g)))
            return hr;
        CComQIPtr<IAMTimelineGroup> group(groupObj);
        CComQIPtr<IAMTimelineComp> groupComp(groupObj);
        if (!group || !groupComp)
            return E_NOINTERFACE;
        // Preset to 0, so that a failed count simply skips the loop.
        long comps = 0;
        groupComp->VTrackGetCount(&comps);
        for (long c = 0; c < comps; ++c) {
            CComPtr<IAMTimelineObj> compObj;
            if (FAILED(hr = groupComp->GetVTrack(&compObj, c)))
                return hr;
            CComQIPtr<IAMTimelineComp> comp(compObj);
            if (!comp)
                return E_NOINTERFACE;
            long tracks = 0;
            comp->VTrackGetCount(&tracks);
            for (long t = 0; t < tracks; ++t) {
                CComPtr<IAMTimelineObj> trackObj;
                if (FAILED(hr = comp->GetVTrack(&trackObj, t)))
                    return hr;
                CComQIPtr<IAMTimelineTrack> track(trackObj);
                if (!track)
                    return E_NOINTERFACE;
                REFERENCE_TIME at = 0;
                CComPtr<IAMTimelineObj> src;
                // GetNextSrc both reads and advances the time, so each call goes on behind the
                // source it returned last.
                while (track->GetNextSrc(&src, &at) == S_OK && src) {
                    hr = visit(src);
                    // Released before the next call writes to the pointer; the visitor must take
                    // its own reference if it wants to keep the object.
                    src = nullptr;
                    // Leaves this track only; the walk goes on with the next one, and the S_FALSE
                    // does not reach the caller.
                    if (hr == S_FALSE)
                        break;
                    if (hr != S_OK)
                        return hr;
                }
            }
        }
    }
    return S_OK;
}

HRESULT CreateMediaDet(IMediaDet** det)
{
    return CoCreateInstance(CLSID_MediaDet, nullptr, CLSCTX_ALL, IID_OF(IMediaDet), reinterpret_cast<void**>(det));
}

} // namespace

// Creates a source node, fills it in and adds it to the track. Times with t are positions on the
// timeline, those with m positions inside the media.
HRESULT QVXDSTimeline::AddSourceToTrack(IAMTimelineTrack* track, BSTR name, REFERENCE_TIME tStart, REFERENCE_TIME tStop,
                                        REFERENCE_TIME mStart, REFERENCE_TIME mStop, BOOL crop, long stream)
{
    if (!track || !m_pTimeline)
        return E_FAIL;
    CComPtr<IAMTimelineObj> node;
    HRESULT hr = m_pTimeline->CreateEmptyNode(&node, TIMELINE_MAJOR_TYPE_SOURCE);
    if (FAILED(hr))
        return hr;
    CComQIPtr<IAMTimelineSrc> src(node);
    if (!src) {
        TIMELINE_REPORT("CComQIPtr(pSourceObj) failed for IAMTimelineSrc in AddSourceToTrack()");
        return E_FAIL;
    }
    CString stored = CStringFromBSTR(name);
    if (stored.Left(10).CompareNoCase(u"qvxrec4://") == 0 && GetWindowsVersionCode() > 9)
        stored = stored.Mid(10) + u".QVXRec4";
    CComBSTR media(stored);
    if (FAILED(hr = src->SetMediaName(media)) || FAILED(hr = src->SetStreamNumber(stream)))
        return hr;
    if (crop && FAILED(hr = src->SetStretchMode(RESIZEF_CROP)))
        return hr;
    // SrcAdd comes last because the track places a source by its times. A failure before it leaves
    // the track unchanged, and the node goes away with its pointer.
    if (FAILED(hr = node->SetStartStop(tStart, tStop)) || FAILED(hr = src->SetMediaTimes(mStart, mStop)) ||
        FAILED(hr = track->SrcAdd(node)))
        return hr;
    return S_OK;
}

// Creates an effect over the given time span and attaches it to target, which may be any object
// that supports effects.
HRESULT QVXDSTimeline::AddEffect(IAMTimelineObj** effect, IAMTimelineObj* target, REFERENCE_TIME start,
                                 REFERENCE_TIME stop, GUID clsid)
{
    if (effect)
        *effect = nullptr;
    if (!effect || !target || !m_pTimeline)
        return E_FAIL;
    // The node goes straight into the caller's pointer. After a later failure *effect can still
    // hold it, so the caller must release it in that case as well.
    HRESULT hr = m_pTimeline->CreateEmptyNode(effect, TIMELINE_MAJOR_TYPE_EFFECT);
    if (FAILED(hr) || FAILED(hr = (*effect)->SetStartStop(start, stop)) ||
        FAILED(hr = (*effect)->SetSubObjectGUID(clsid)))
        return hr;
    CComQIPtr<IAMTimelineEffectable> effectable(target);
    if (!effectable) {
        TIMELINE_REPORT("CComQIPtr(pObj) failed for IAMTimelineEffectable in AddEffect()");
        return E_FAIL;
    }
    // Priority -1 appends the effect behind those already on the target.
    hr = effectable->EffectInsBefore(*effect, -1);
    return FAILED(hr) ? hr : S_OK;
}

// Cuts the marker and everything after it, so "C:\a.png.QVXImg4" becomes "C:\a.png". It returns
// TRUE only if the marker was there, which is how callers recognise an image.
BOOL QVXDSTimeline::StripImageSuffix(BSTR* name)
{
    if (!name || !*name)
        return FALSE;
    const CString text = CStringFromBSTR(*name);
    const int at = text.Find(u".QVXImg4");
    if (at < 0)
        return FALSE;
    // The old string is freed and a new one takes its place. The caller owns it as before and must
    // not use an earlier copy of the pointer.
    SysFreeString(*name);
    *name = AllocSysString(text.Left(at));
    return TRUE;
}

// Returns 1 when a source has this media name, ignoring case, 0 when none has, and a negative
// error code when the walk failed. Testing for non-zero alone would count an error as a hit.
int QVXDSTimeline::FileExistsOnTimeline(const CString& file)
{
    int found = 0;
    const HRESULT hr = WalkSources(m_pTimeline, [&](IAMTimelineObj* obj) -> HRESULT {
        CComQIPtr<IAMTimelineSrc> src(obj);
        if (!src) {
            TIMELINE_REPORT("CComQIPtr(pCurSourceObj) failed for IAMTimelineSrc in FileExistsOnTimeline()");
            return S_FALSE;
        }
        CComBSTR name;
        src->GetMediaName(&name);
        if (CStringFromBSTR(name).CompareNoCase(file) == 0) {
            found = 1;
            return E_ABORT; // ends the walk
        }
        return S_OK;
    });
    // Checked before hr, because a hit ends the walk with E_ABORT and would otherwise look like a
    // failure.
    if (found)
        return 1;
    return FAILED(hr) ? hr : 0;
}

BOOL QVXDSTimeline::IsFileHeldForUndo(const CString& file) const
{
    return m_pFileLocks && IsFileLocked(*m_pFileLocks, file) ? TRUE : FALSE;
}

int QVXDSTimeline::ReleaseFileLocks()
{
    // The leading :: is needed: without it the name would resolve to this method instead of the
    // free function.
    return m_pFileLocks ? ::ReleaseFileLocks(*m_pFileLocks) : 0;
}

// Returns the track's sources, each held by its own reference. A first call with room for 16 also
// yields the total, and only longer tracks need a second one.
std::vector<CComPtr<IAMTimelineObj>> GetTrackSourceList(IAMTimelineTrack* track)
{
    std::vector<IAMTimelineObj*> raw(16);
    long count = tavex::dshow::GetTrackSources(track, raw.data(), long(raw.size()));
    if (count > long(raw.size())) {
        // With 20 sources, for example, the first 16 pointers are already filled and carry
        // references. They are released before the array is replaced by one of 20 entries.
        for (long i = 0; i < long(raw.size()); ++i)
            raw[size_t(i)]->Release();
        raw.assign(size_t(count), nullptr);
        // Limited to the array's size, in case the second call reports more than the first.
        count = std::min<long>(tavex::dshow::GetTrackSources(track, raw.data(), count), count);
    }
    std::vector<CComPtr<IAMTimelineObj>> out;
    for (long i = 0; i < count; ++i) {
        CComPtr<IAMTimelineObj> held;
        // Attach takes over the reference that came with the raw pointer; an ordinary assignment
        // would add another that nobody releases.
        held.Attach(raw[size_t(i)]);
        out.push_back(held);
    }
    return out;
}

// Adds up the media time used by the track's sources, leaving gaps between them out of account. A
// track without sources gives E_FAIL and a length of -1.
HRESULT GetTrackMediaLength(IAMTimelineTrack* track, REFERENCE_TIME* length)
{
    if (length)
        *length = -1;
    if (!track || !length)
        return E_FAIL;
    REFERENCE_TIME at = 0;
    CComPtr<IAMTimelineObj> obj;
    HRESULT hr = track->GetNextSrc(&obj, &at);
    if (FAILED(hr))
        return hr;
    bool seen = false;
    while (hr == S_OK && obj) {
        CComQIPtr<IAMTimelineSrc> src(obj);
        if (src) {
            REFERENCE_TIME a = 0, b = 0;
            // Sources using 0 to 5 s and 2 to 4 s of their media give 5 + 2 = 7 s. The first one
            // replaces the -1 instead of adding to it.
            src->GetMediaTimes(&a, &b);
            *length = seen ? *length + (b - a) : b - a;
            seen = true;
        }
        obj = nullptr;
        hr = track->GetNextSrc(&obj, &at);
    }
    return seen ? S_OK : E_FAIL;
}

// Finds the earliest media start and the latest media stop among the track's sources. With 0 to 5
// s and 2 to 4 s the result is 0 and 5 s. The values are media times, not places on the timeline.
HRESULT GetTrackMediaStartStop(IAMTimelineTrack* track, REFERENCE_TIME* start, REFERENCE_TIME* stop)
{
    if (start)
        *start = -1;
    if (stop)
        *stop = -1;
    if (!track || !start || !stop)
        return E_FAIL;
    REFERENCE_TIME at = 0;
    CComPtr<IAMTimelineObj> obj;
    while (track->GetNextSrc(&obj, &at) == S_OK && obj) {
        CComQIPtr<IAMTimelineSrc> src(obj);
        if (src) {
            REFERENCE_TIME a = 0, b = 0;
            src->GetMediaTimes(&a, &b);
            // -1 stands for "nothing seen yet", so the first source sets both ends; it also tells
            // an empty track apart at the end.
            if (*start == -1 || a < *start)
                *start = a;
            if (*stop == -1 || b > *stop)
                *stop = b;
        }
        obj = nullptr;
    }
    return *start != -1 ? S_OK : E_FAIL;
}

// Counts the compositions of the audio group for kind 0, of the video group for kind 1, and of
// both together for any other value.
HRESULT QVXDSTimeline::GetCompositionCount(long* count, int kind)
{
    if (!count)
        return E_FAIL;
    *count = 0;
    auto countOf = [](IAMTimelineGroup* group, long* n) -> HRESULT {
        CComQIPtr<IAMTimelineComp> comp(group);
        return comp ? comp->VTrackGetCount(n) : E_NOINTERFACE;
    };
    if (kind == 0 || kind == 1) {
        CComPtr<IAMTimelineGroup> group;
        if (FAILED(kind == 0 ? GetAudioGroup(&group) : GetVideoGroup(&group)))
            return E_FAIL;
        return countOf(group, count);
    }
    HRESULT hr = S_OK;
    CComPtr<IAMTimelineGroup> video, audio;
    long n = 0;
    // Here a missing group is no error: it just adds nothing, whereas asking for that one kind
    // alone fails.
    if (m_nVideoPin != -1 && SUCCEEDED(GetVideoGroup(&video))) {
        // Or-ing keeps the failure bit of either group. The combined code is good for FAILED or
        // SUCCEEDED, not for comparing with a particular error.
        hr |= countOf(video, &n);
        *count += n;
    }
    if (m_nAudioPin != -1 && SUCCEEDED(GetAudioGroup(&audio))) {
        n = 0;
        hr |= countOf(audio, &n);
        *count += n;
    }
    return hr;
}

// For a kind other than 0 and 1, the answer is TRUE only if video and audio are both muted. A
// composition that cannot be read counts as not muted.
BOOL QVXDSTimeline::GetCompMuted(int kind)
{
    auto videoMuted = [this] {
        CComPtr<IAMTimelineObj> obj;
        BOOL m = FALSE;
        return SUCCEEDED(GetVideoCompObj(&obj, GetVideoCompNum())) && SUCCEEDED(obj->GetMuted(&m)) && m;
    };
    auto audioMuted = [this] {
        CComPtr<IAMTimelineObj> obj;
        BOOL m = FALSE;
        return SUCCEEDED(GetAudioCompObj(&obj, -1)) && SUCCEEDED(obj->GetMuted(&m)) && m;
    };
    if (kind == 1)
        return videoMuted();
    if (kind == 0)
        return audioMuted();
    return videoMuted() && audioMuted();
}

BOOL QVXDSTimeline::GetTrackMuted(int index, int kind)
{
    CComPtr<IAMTimelineComp> comp;
    if (kind == 1)
        GetVideoComp(&comp, GetVideoCompNum());
    else if (kind == 0)
        GetAudioComp(&comp, -1);
    CComPtr<IAMTimelineObj> track;
    BOOL muted = FALSE;
    // An unknown kind leaves comp empty, so it ends here like a bad index or a failed query: the
    // track counts as not muted.
    if (!comp || FAILED(comp->GetVTrack(&track, index)) || !track || FAILED(track->GetMuted(&muted)))
        return FALSE;
    return muted;
}

// Fills the time between the end of the video and the end of the longest composition with a colour
// source on the blank composition. With video ending at 10 s and audio at 14 s, the colour runs
// from 10 to 14 s and uses 0 to 4 s of its own media.
HRESULT QVXDSTimeline::PrepareSourcesForRender()
{
    if (!m_pTimeline)
        return E_FAIL;
    long groups = 0;
    HRESULT hr = m_pTimeline->GetGroupCount(&groups);
    if (FAILED(hr))
        return hr;
    CComPtr<IAMTimelineComp> video, blank;
    GetVideoComp(&video, GetVideoCompNum());
    GetVideoComp(&blank, GetBlankCompNum());
    REFERENCE_TIME videoEnd = 0;
    if (video) {
        REFERENCE_TIME s, e;
        if (SUCCEEDED(GetCompStartStop(video, &s, &e)))
            videoEnd = e;
    }
    if (!blank)
        return E_FAIL;
    // Queried as the same interface that GetVTrack returns, since the loop below recognises the
    // blank composition by comparing pointers.
    CComQIPtr<IAMTimelineObj> blankObj(blank);
    REFERENCE_TIME longest = 0;
    for (long g = 0; g < groups; ++g) {
        CComPtr<IAMTimelineObj> groupObj;
        if (FAILED(hr = m_pTimeline->GetGroup(&groupObj, g)))
            return hr;
        CComQIPtr<IAMTimelineComp> group(groupObj);
        if (!group)
            return E_NOINTERFACE;
        long comps = 0;
        group->VTrackGetCount(&comps);
        for (long c = 0; c < comps; ++c) {
            CComPtr<IAMTimelineObj> compObj;
            if (FAILED(hr = group->GetVTrack(&compObj, c)))
                return hr;
            // The blank composition is left out of the measuring. Its end was set by the previous
            // run and would keep the timeline from ever getting shorter.
            if (compObj.p == blankObj.p)
                continue;
            CComQIPtr<IAMTimelineComp> comp(compObj);
            if (!comp)
                return E_NOINTERFACE;
            REFERENCE_TIME s, e;
            if (SUCCEEDED(GetCompStartStop(comp, &s, &e)) && e > longest)
                longest = e;
        }
    }
    CComPtr<IAMTimelineObj> trackObj;
    if (FAILED(hr = blank->GetVTrack(&trackObj, 0)))
        return hr;
    CComQIPtr<IAMTimelineTrack> track(trackObj);
    if (!track)
        return E_NOINTERFACE;
    CComPtr<IAMTimelineObj> colour;
    track->GetSrcAtTime(&colour, 0, DEXTERF_FORWARDS);
    // The colour source is made on the first run and merely moved on later ones.
    if (!colour) {
        if (FAILED(hr = CreateColorSource(track)))
            return hr;
        track->GetSrcAtTime(&colour, 0, DEXTERF_FORWARDS);
        if (!colour)
            return E_FAIL;
    }
    // When the video itself is the longest, both ends coincide and the colour source shrinks to
    // zero length.
    const REFERENCE_TIME end = longest > videoEnd ? longest : videoEnd;
    colour->SetStartStop(videoEnd, end);
    CComQIPtr<IAMTimelineSrc> src(colour);
    if (src)
        src->SetMediaTimes(0, end - videoEnd);
    return S_OK;
}

// Sets the stretch mode on those video sources whose picture is wider or higher than the given
// size; smaller ones keep their mode. Each source's file is opened to learn its size, so the time
// taken grows with the number of sources.
HRESULT QVXDSTimeline::SetSourcesStretchMode(int mode, int width, int height)
{
    long comps = 0;
    GetCompositionCount(&comps, 1);
    CComPtr<IAMTimelineComp> video;
    HRESULT hr = GetVideoComp(&video, GetVideoCompNum());
    if (FAILED(hr))
        return hr;
    long tracks = 0;
    video->VTrackGetCount(&tracks);
    for (long t = 0; t < tracks; ++t) {
        CComPtr<IAMTimelineObj> trackObj;
        if (FAILED(hr = video->GetVTrack(&trackObj, t)))
            return hr;
        CComQIPtr<IAMTimelineTrack> track(trackObj);
        if (!track)
            return E_NOINTERFACE;
        REFERENCE_TIME at = 0;
        CComPtr<IAMTimelineObj> obj;
        while (track->GetNextSrc(&obj, &at) == S_OK && obj) {
            CComQIPtr<IAMTimelineSrc> src(obj);
            obj = nullptr;
            if (!src) {
                TIMELINE_REPORT("CComQIPtr(pSourceObj) failed for pMediaControl in SetSourcesStretchMode()");
                return E_FAIL;
            }
            BSTR name = nullptr;
            src->GetMediaName(&name);
            // The detector needs the real file name without the marker. Only this local copy
            // changes, not the name on the timeline.
            const BOOL image = StripImageSuffix(&name);
            CComPtr<IMediaDet> det;
            if (FAILED(CreateMediaDet(&det))) {
                SysFreeString(name);
                TIMELINE_REPORT("CoCreateInstance() failed for CLSID_MediaDet in SetSourcesStretchMode()");
                return E_FAIL;
            }
            // A source whose file cannot be opened is passed over and keeps its stretch mode; it
            // does not end the pass.
            if (FAILED(PutMediaDetFilename(det, name)))
                continue;
            // These stay 0 when no video stream with a known format is found.
            int w = 0, h = 0;
            LONG streams = 0;
            det->get_OutputStreams(&streams);
            for (LONG s = 0; s < streams; ++s) {
                if (FAILED(det->put_CurrentStream(s)))
                    return E_FAIL;
                GUID type{};
                if (FAILED(det->get_StreamType(&type))) {
                    TIMELINE_REPORT("get_StreamType() failed for pMediaDet in SetSourcesStretchMode()");
                    continue;
                }
                AM_MEDIA_TYPE mt{};
                if (type != MEDIATYPE_Video || FAILED(det->get_StreamMediaType(&mt)))
                    continue;
                // This format block holds no bitmap header to read a size from, so a fixed 720 by
                // 480 is used.
                if (mt.pbFormat && mt.formattype == FORMAT_DvInfo) {
                    w = 720;
                    h = 480;
                } else if (mt.pbFormat && (mt.formattype == FORMAT_VideoInfo || mt.formattype == FORMAT_MPEGVideo) &&
                           mt.cbFormat >= sizeof(VIDEOINFOHEADER)) {
                    // An MPEG-1 format block begins with a VIDEOINFOHEADER, so one cast serves
                    // both types. The length test has made sure the header is complete.
                    const auto* vih = reinterpret_cast<const VIDEOINFOHEADER*>(mt.pbFormat);
                    w = vih->bmiHeader.biWidth;
                    h = vih->bmiHeader.biHeight;
                } else if (mt.pbFormat && (mt.formattype == FORMAT_VideoInfo2 || mt.formattype == FORMAT_MPEG2Video) &&
                           mt.cbFormat >= sizeof(VIDEOINFOHEADER2)) {
                    // In the same way an MPEG-2 block begins with a VIDEOINFOHEADER2. Its bitmap
                    // header sits at another offset than in the older structure, so the two
                    // branches cannot be merged.
                    const auto* vih = reinterpret_cast<const VIDEOINFOHEADER2*>(mt.pbFormat);
                    w = vih->bmiHeader.biWidth;
                    h = vih->bmiHeader.biHeight;
                }
                // Freed only now, because vih points into this block. The first video stream whose
                // type can be read settles the size.
                FreeMediaType(mt);
                break;
            }
            if (image && m_pMovieConfig)
                m_pMovieConfig->FitImageSize(w, h);
            // The height is negative for top-down pictures, hence abs: 1920 by -1080 exceeds 1280
            // by 720 and gets the mode.
            if (w > width || std::abs(h) > height)
                src->SetStretchMode(mode);
        }
    }
    return S_OK;
}

// ---- validation and relocation ----

HRESULT QVXDSTimeline::ValidateTimelineSources(BOOL ask)
{
    // Each source's file is looked up: S_OK keeps the name, S_FALSE puts the replacement into the
    // source, and a failure ends the whole walk. Sources visited before a failure keep their new
    // names, so the caller has to discard the timeline, as ReadTimelineFromXML does.
    return WalkSources(m_pTimeline, [&](IAMTimelineObj* obj) -> HRESULT {
        CComQIPtr<IAMTimelineSrc> src(obj);
        if (!src) {
            TIMELINE_REPORT("CComQIPtr( pCurSourceObj ) failed for IAMTimelineSrc in ValidateTimelineSources()");
            return E_FAIL;
        }
        BSTR name = nullptr;
        src->GetMediaName(&name);
        // The marker is not part of the file's name on disk and would make every image look
        // missing.
        StripImageSuffix(&name);
        const CString media = CStringFromBSTR(name);
        SysFreeString(name);
        CString replacement;
        const HRESULT hr = LocateMissingFile(media, &replacement, ask);
        if (hr == S_FALSE) {
            CComBSTR newName(replacement);
            src->SetMediaName(newName);
        }
        if (FAILED(hr))
            return E_FAIL;
        // Held open while the timeline lives, so that a clip deleted from
        // it can come back; an empty name (a colour source) holds nothing.
        if (m_pFileLocks)
            AddFileLock(*m_pFileLocks, hr == S_FALSE ? replacement : media);
        return S_OK;
    });
}

// Returns S_OK when the name can stay, S_FALSE when *newName holds a replacement, and a failure
// when the file is missing and none was found or chosen. It tries earlier relocations first, then
// known folders, then the user.
HRESULT QVXDSTimeline::LocateMissingFile(CString name, CString* newName, BOOL ask)
{
    if (!newName)
        return E_FAIL;
    if (name.IsEmpty() || CheckMediaPath(name))
        return S_OK;
    CString candidate;
    bool found = false;
    // The loop runs to the end, so if a name was recorded more than once the latest entry wins.
    for (INT_PTR i = 0; i < m_arrRelocatedFrom.GetSize(); ++i) {
        if (m_arrRelocatedFrom[i].CompareNoCase(name) == 0) {
            candidate = m_arrRelocatedTo[i];
            found = true;
        }
    }
    if (!found) {
        const int slash = name.ReverseFind(u'\\');
        // Only the bare file name is looked for: "D:\old\a.avi" with the known folder "E:\new\" is
        // tried as "E:\new\a.avi". Thus one answer from the user can settle a whole moved folder.
        const CString filePart = slash < 0 ? name : name.Mid(slash + 1);
        for (INT_PTR i = 0; i < m_arrSearchFolders.GetSize(); ++i) {
            const CString path = m_arrSearchFolders[i] + filePart;
            if (CheckMediaPath(path)) {
                // Remembered, so that another source with the same name is settled by the first
                // loop.
                m_arrRelocatedFrom.Add(name);
                m_arrRelocatedTo.Add(path);
                candidate = path;
                found = true;
            }
        }
    }
    if (found) {
        *newName = candidate;
        return S_FALSE;
    }
    // Without ask, a missing file is refused here and no window opens.
    if (!ask)
        return E_FAIL;
    CString question;
    question.Format(IDS_TIMELINE_LOCATE_ASK, name.GetString());
    // A callback, when set, replaces the message box, and likewise the file dialog further down.
    const bool yes = m_askRelocate ? m_askRelocate(question) : AfxMessageBox(question, MB_YESNO) == IDYES;
    if (!yes)
        return E_FAIL;
    CString title, filter;
    title.Format(IDS_TIMELINE_LOCATE_TITLE, name.GetString());
    filter.LoadString(IDS_TIMELINE_LOCATE_FILTER);
    const int slash = name.ReverseFind(u'\\');
    const CString folder = slash < 0 ? CString() : name.Left(slash + 1);
    CString chosen;
    if (m_chooseFile) {
        chosen = m_chooseFile(title, filter, folder);
    } else {
        CLongFileDialog dialog(TRUE, nullptr, nullptr, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, filter, nullptr, 13000,
                               nullptr);
        dialog.m_ofn.nMaxFile = 13000;
        dialog.m_ofn.lpstrTitle = title;
        if (!folder.IsEmpty())
            dialog.m_ofn.lpstrInitialDir = folder;
        if (dialog.DoModal() == IDOK)
            chosen = dialog.GetPathName();
    }
    // An empty name means the choice was cancelled; nothing is recorded, so the next source with
    // this name asks again.
    if (chosen.IsEmpty())
        return E_FAIL;
    m_arrRelocatedFrom.Add(name);
    m_arrRelocatedTo.Add(chosen);
    *newName = chosen;
    // The chosen path may use either kind of separator; the forward slash is tried only when there
    // is no backslash.
    int last = chosen.ReverseFind(u'\\');
    if (last < 0)
        last = chosen.ReverseFind(u'/');
    // The folder keeps its final separator, because the search above appends the file name
    // directly to it.
    m_arrSearchFolders.Add(chosen.Left(last + 1));
    return S_FALSE;
}
