// The timeline text reader: groups, compositions, tracks, clips, effects
// and transitions with their times (seconds), media names, stretch modes
// and properties. Nodes are built first and the groups added at the end.
#include <platform/dshow/editing/EditingInterfaces.h>
#include <platform/dshow/editing/PropertySetter_p.h>

#include <platform/dshow/BaseUnknown.h>
#include <platform/dshow/MediaType.h>

#include <platform/com/ComPtr.h>
#include <platform/win/CString.h>

#include <QFile>
#include <QXmlStreamReader>

#include <cmath>
#include <cstring>
#include <vector>

namespace tavex::dshow::editing {

namespace {

// Rebuilds an editing timeline from XML in one forward pass over a pull parser. ReadXMLFile checks
// its arguments, opens the file and hands the parser to CReader, which descends from groups
// through compositions and tracks to clips, effects and transitions, creating a node for each and
// attaching it to its owner. The reading methods share that one parser, so an element's attributes
// must be read before its children, and a method that handles an element leaves the parser on its
// end tag. Finished groups wait in a vector and join the timeline once the whole text has been
// read without error.
constexpr qint64 kMaxTextBytes = 64ll << 20;

// Lives for one reading and holds no reference on the timeline or the parser, so both must outlive
// it. A malformed time or number ends the reading, whereas an element of unknown name is skipped
// with all it contains.
class CReader
{
public:
    CReader(IAMTimeline* timeline, QXmlStreamReader& xml) : m_timeline(timeline), m_xml(xml) {}

    // A group enters the vector after ReadGroup has consumed it completely. An empty timeline
    // element succeeds with no groups, a different root gives E_FAIL, and a failing group passes
    // on its own code.
    HRESULT Read(std::vector<CComPtr<IAMTimelineObj>>& groups)
    {
        if (!m_xml.readNextStartElement() || m_xml.name() != u"timeline")
            return Fail();
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() != u"group") {
                m_xml.skipCurrentElement();
                continue;
            }
            CComPtr<IAMTimelineObj> group;
            if (FAILED(m_hr = ReadGroup(group)))
                return m_hr;
            groups.push_back(group);
        }
        // readNextStartElement returns false at the closing tag and also on a parse error, so the
        // end of the loop does not prove that the text was well formed.
        return m_xml.hasError() ? Fail() : S_OK;
    }

private:
    HRESULT Fail() { return FAILED(m_hr) ? m_hr : E_FAIL; }

    // Converts seconds to 100-nanosecond units, so "1.5" becomes 15000000. A missing or empty
    // attribute counts as success and leaves the output untouched, which makes the caller's
    // initial value the default.
    bool Time(QLatin1StringView name, REFERENCE_TIME* out)
    {
        const QStringView text = m_xml.attributes().value(name);
        if (text.isEmpty())
            return true;
        bool ok = false;
        const double seconds = text.toDouble(&ok);
        // The limit of 1e9 seconds gives at most 1e16 units, well inside 64 bits, so the rounding
        // below cannot overflow. Negative times pass.
        if (!ok || !std::isfinite(seconds) || std::fabs(seconds) > 1e9)
            return false;
        *out = static_cast<REFERENCE_TIME>(std::llround(seconds * 1e7));
        return true;
    }
    // Follows the same rule as Time for a missing attribute, but checks no range beyond being
    // finite; callers must bound the value before they cast it to an integer.
    bool Number(QLatin1StringView name, double* out)
    {
        const QStringView text = m_xml.attributes().value(name);
        if (text.isEmpty())
            return true;
        bool ok = false;
        *out = text.toDouble(&ok);
        return ok && std::isfinite(*out);
    }
    CString Text(QLatin1StringView name) { return CString(m_xml.attributes().value(name).toString()); }
    // Tells a missing attribute from an empty one, which Text, Time and Number treat alike.
    bool Has(QLatin1StringView name) { return m_xml.attributes().hasAttribute(name); }

    HRESULT Node(TIMELINE_MAJOR_TYPE type, CComPtr<IAMTimelineObj>& node)
    {
        return m_timeline->CreateEmptyNode(&node, type);
    }

    // The common attributes of sources, effects and transitions.
    HRESULT Common(IAMTimelineObj* node)
    {
        REFERENCE_TIME start = 0, stop = 0;
        // With neither attribute given, both times stay 0 and are still set on the node.
        if (!Time(QLatin1StringView("start"), &start) || !Time(QLatin1StringView("stop"), &stop))
            return E_INVALIDARG;
        HRESULT hr = node->SetStartStop(start, stop);
        if (FAILED(hr))
            return hr;
        if (Has(QLatin1StringView("clsid"))) {
            GUID clsid{};
            if (FAILED(CLSIDFromString(Text(QLatin1StringView("clsid")).GetString(), &clsid)))
                return E_INVALIDARG;
            node->SetSubObjectGUID(clsid);
        }
        // Only the exact text "1" mutes; a missing attribute or other text unmutes.
        node->SetMuted(Text(QLatin1StringView("mute")) == CString(u"1"));
        return S_OK;
    }

    // <param name value> with <at time value/> and <linear time value/>.
    HRESULT Params(IAMTimelineObj* node, QStringView child)
    {
        // S_FALSE means that nothing was consumed: the parser still stands on the start tag and
        // the caller has to skip the element itself.
        if (m_xml.name() != child)
            return S_FALSE;
        // Several params of one node share a setter: the first creates it and later ones find it
        // on the node.
        CComPtr<IPropertySetter> setter;
        node->GetPropertySetter(&setter);
        if (!setter) {
            HRESULT hr = S_OK;
            CUnknown* made = CreatePropertySetterInstance(nullptr, &hr);
            if (!made || FAILED(hr))
                return made ? hr : E_OUTOFMEMORY;
            // A new object starts with no references, so this one keeps it alive during the query.
            // After the release the smart pointer holds it, or, if the query failed, the object is
            // destroyed.
            made->NonDelegatingAddRef();
            hr = made->NonDelegatingQueryInterface(IID_OF(IPropertySetter), reinterpret_cast<void**>(&setter));
            made->NonDelegatingRelease();
            if (FAILED(hr))
                return hr;
            node->SetPropertySetter(setter);
        }
        // The name and first value belong to the param's own tag, so they are read before the loop
        // below moves the parser to a child.
        CComBSTR name(Text(QLatin1StringView("name")));
        // The three vectors run in parallel, and entry 0 is the param's own value, applied as a
        // jump at time 0. A param of value 0 holding a linear child of time 2 and value 1 gives
        // two entries: a jump to 0 at 0 and an interpolation to 1 at 20000000.
        std::vector<CComBSTR> texts{CComBSTR(Text(QLatin1StringView("value")))};
        std::vector<REFERENCE_TIME> times{0};
        std::vector<DWORD> interp{DEXTERF_JUMP};
        while (m_xml.readNextStartElement()) {
            const bool at = m_xml.name() == u"at", linear = m_xml.name() == u"linear";
            if (at || linear) {
                REFERENCE_TIME t = 0;
                if (!Time(QLatin1StringView("time"), &t))
                    return E_INVALIDARG;
                texts.emplace_back(Text(QLatin1StringView("value")));
                times.push_back(t);
                interp.push_back(linear ? DEXTERF_INTERPOLATE : DEXTERF_JUMP);
            }
            // Moves to the child's end tag, for the known children as well as the unknown, so that
            // the next call finds a sibling. It has to follow the attribute reads above.
            m_xml.skipCurrentElement();
        }
        std::vector<DEXTER_VALUE> values(texts.size());
        for (std::size_t i = 0; i < texts.size(); ++i) {
            VariantInit(&values[i].v);
            values[i].v.vt = VT_BSTR;
            // The variant borrows the string that texts owns. So texts must stay alive and
            // unchanged until AddProp returns, and the variants must not be cleared, which would
            // free the strings twice.
            values[i].v.bstrVal = texts[i];
            values[i].rt = times[i];
            values[i].dwInterp = interp[i];
        }
        return setter->AddProp(DEXTER_PARAM{name, 0, static_cast<LONG>(values.size())}, values.data());
    }

    // The params of an element; anything else inside it is passed over.
    HRESULT ReadParams(IAMTimelineObj* node)
    {
        while (m_xml.readNextStartElement()) {
            const HRESULT hr = Params(node, u"param");
            if (FAILED(hr))
                return hr;
            if (hr == S_FALSE)
                m_xml.skipCurrentElement();
        }
        return m_xml.hasError() ? E_FAIL : S_OK;
    }

    // The effect is completed before it is attached, so a failure in its attributes or params
    // leaves the owner without it.
    HRESULT ReadEffect(IAMTimelineObj* owner)
    {
        CComPtr<IAMTimelineObj> fx;
        HRESULT hr;
        if (FAILED(hr = Node(TIMELINE_MAJOR_TYPE_EFFECT, fx)) || FAILED(hr = Common(fx)))
            return hr;
        if (FAILED(hr = ReadParams(fx)))
            return hr;
        CComQIPtr<IAMTimelineEffectable> effectable(owner);
        // Priority -1 appends, so effects keep the order they have in the text.
        return effectable ? effectable->EffectInsBefore(fx, -1) : E_NOINTERFACE;
    }

    HRESULT ReadTransition(IAMTimelineObj* owner)
    {
        CComPtr<IAMTimelineObj> tr;
        HRESULT hr;
        if (FAILED(hr = Node(TIMELINE_MAJOR_TYPE_TRANSITION, tr)) || FAILED(hr = Common(tr)))
            return hr;
        CComQIPtr<IAMTimelineTrans> trans(tr);
        REFERENCE_TIME cut = 0;
        // The cut point is set when the attribute is present, even if empty, which means 0;
        // without it the transition keeps its own default.
        if (Has(QLatin1StringView("cutpoint"))) {
            if (!Time(QLatin1StringView("cutpoint"), &cut))
                return E_INVALIDARG;
            trans->SetCutPoint(cut);
        }
        if (Has(QLatin1StringView("swapinputs")))
            trans->SetSwapInputs(Text(QLatin1StringView("swapinputs")) == CString(u"1"));
        if (FAILED(hr = ReadParams(tr)))
            return hr;
        CComQIPtr<IAMTimelineTransable> transable(owner);
        return transable ? transable->TransAdd(tr) : E_NOINTERFACE;
    }

    // Reads all the attributes, then the child effects and params, and puts the clip on its track
    // last. Broken XML inside the clip ends the child loop quietly and is reported by ReadLayers.
    HRESULT ReadClip(IAMTimelineObj* track)
    {
        CComPtr<IAMTimelineObj> clip;
        HRESULT hr;
        if (FAILED(hr = Node(TIMELINE_MAJOR_TYPE_SOURCE, clip)) || FAILED(hr = Common(clip)))
            return hr;
        CComQIPtr<IAMTimelineSrc> src(clip);
        REFERENCE_TIME mStart = 0, mStop = 0, length = 0;
        double fps = 0, stream = 0;
        // The stream number is bounded here because it is cast to long below; a fraction is cut
        // off there, so 1.7 selects stream 1.
        if (!Time(QLatin1StringView("mstart"), &mStart) || !Time(QLatin1StringView("mstop"), &mStop) ||
            !Time(QLatin1StringView("mlength"), &length) || !Number(QLatin1StringView("framerate"), &fps) ||
            !Number(QLatin1StringView("stream"), &stream) || stream < 0 || stream > 1e6)
            return E_INVALIDARG;
        if (FAILED(hr = src->SetMediaTimes(mStart, mStop)))
            return hr;
        CComBSTR name(Text(QLatin1StringView("src")));
        src->SetMediaName(name);
        src->SetMediaLength(length);
        src->SetDefaultFPS(fps);
        src->SetStreamNumber(static_cast<long>(stream));
        const CString stretch = Text(QLatin1StringView("stretchmode"));
        const struct {
            const char16_t* name;
            int mode;
        } modes[] = {{u"stretch", RESIZEF_STRETCH},
                     {u"crop", RESIZEF_CROP},
                     {u"preserveaspectratio", RESIZEF_PRESERVEASPECTRATIO},
                     {u"preserveaspectratio_noletterbox", RESIZEF_PRESERVEASPECTRATIO_NOLETTERBOX}};
        // No stretch mode leaves the source's default, while an unknown name rejects the text.
        // Case does not matter in the comparison.
        if (!stretch.IsEmpty()) {
            bool known = false;
            for (const auto& m : modes)
                if (stretch.CompareNoCase(m.name) == 0) {
                    src->SetStretchMode(m.mode);
                    known = true;
                }
            if (!known)
                return E_INVALIDARG;
        }
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() == u"effect") {
                if (FAILED(hr = ReadEffect(clip)))
                    return hr;
            } else if (FAILED(hr = Params(clip, u"param"))) {
                // ReadEffect and a successful Params have already consumed their element. Skipping
                // is left for S_FALSE, as a second skip would run on to the end of the clip.
                return hr;
            } else if (hr == S_FALSE) {
                m_xml.skipCurrentElement();
            }
        }
        CComQIPtr<IAMTimelineTrack> owner(track);
        return owner ? owner->SrcAdd(clip) : E_NOINTERFACE;
    }

    // The tracks and compositions inside a group or composition.
    HRESULT ReadLayers(IAMTimelineObj* parent)
    {
        // Groups and compositions both serve as parents here, since both offer the composition
        // interface.
        CComQIPtr<IAMTimelineComp> comp(parent);
        HRESULT hr;
        while (m_xml.readNextStartElement()) {
            const bool track = m_xml.name() == u"track";
            if (!track && m_xml.name() != u"composite") {
                // After ReadEffect the parser stands on the effect's end tag, whose name is still
                // "effect". The two tests that follow therefore do not match, and the consumed
                // element is not skipped again.
                if (m_xml.name() == u"effect" && FAILED(hr = ReadEffect(parent)))
                    return hr;
                if (m_xml.name() == u"transition" && FAILED(hr = ReadTransition(parent)))
                    return hr;
                if (m_xml.name() != u"effect" && m_xml.name() != u"transition")
                    m_xml.skipCurrentElement();
                continue;
            }
            CComPtr<IAMTimelineObj> layer;
            if (FAILED(hr = Node(track ? TIMELINE_MAJOR_TYPE_TRACK : TIMELINE_MAJOR_TYPE_COMPOSITE, layer)))
                return hr;
            layer->SetMuted(Text(QLatin1StringView("mute")) == CString(u"1"));
            // Unlike clips and effects, a layer is attached before its content is read. Priority
            // -1 appends it, so layers keep the order of the text.
            if (FAILED(hr = comp->VTrackInsBefore(layer, -1)))
                return hr;
            if (!track) {
                // A composition nests to any depth by recursion; the inner call returns at its end
                // tag, and this loop goes on with the next sibling.
                if (FAILED(hr = ReadLayers(layer)))
                    return hr;
                continue;
            }
            while (m_xml.readNextStartElement()) {
                if (m_xml.name() == u"clip")
                    hr = ReadClip(layer);
                else if (m_xml.name() == u"transition")
                    hr = ReadTransition(layer);
                else if (m_xml.name() == u"effect")
                    hr = ReadEffect(layer);
                else {
                    m_xml.skipCurrentElement();
                    hr = S_OK;
                }
                if (FAILED(hr))
                    return hr;
            }
        }
        return m_xml.hasError() ? E_FAIL : S_OK;
    }

    // Creates the group, gives it its media type and settings, and reads its layers last, because
    // that moves the parser past the group's attributes. Adding it to the timeline is left to
    // ReadXMLFile.
    HRESULT ReadGroup(CComPtr<IAMTimelineObj>& node)
    {
        HRESULT hr = Node(TIMELINE_MAJOR_TYPE_GROUP, node);
        if (FAILED(hr))
            return hr;
        CComQIPtr<IAMTimelineGroup> group(node);
        const CString type = Text(QLatin1StringView("type"));
        CMediaType mt;
        double width = 0, height = 0, fps = 0, rate = 0, buffering = 0;
        // The bounds keep the later casts and products in range: 16384 by 16384 pixels of 4 bytes
        // make 1073741824 bytes, which still fits a signed 32-bit value.
        if (!Number(QLatin1StringView("width"), &width) || !Number(QLatin1StringView("height"), &height) ||
            !Number(QLatin1StringView("framerate"), &fps) || !Number(QLatin1StringView("samplingrate"), &rate) ||
            !Number(QLatin1StringView("buffering"), &buffering) || width < 0 || width > 16384 || height < 0 ||
            height > 16384 || rate < 0 || rate > 384000)
            return E_INVALIDARG;
        if (type.CompareNoCase(u"video") == 0) {
            mt.SetType(&MEDIATYPE_Video);
            // Without both dimensions the type stays at plain video, with no subtype or format
            // block.
            if (width > 0 && height > 0) {
                mt.SetSubtype(&MEDIASUBTYPE_RGB32);
                mt.SetFormatType(&FORMAT_VideoInfo);
                auto* vih = reinterpret_cast<VIDEOINFOHEADER*>(mt.AllocFormatBuffer(sizeof(VIDEOINFOHEADER)));
                if (!vih)
                    return E_OUTOFMEMORY;
                // Zeroes the rectangles, bit rate, frame time and the header fields that are not
                // set below.
                std::memset(vih, 0, sizeof *vih);
                vih->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
                vih->bmiHeader.biWidth = static_cast<LONG>(width);
                vih->bmiHeader.biHeight = static_cast<LONG>(height);
                vih->bmiHeader.biPlanes = 1;
                vih->bmiHeader.biBitCount = 32;
                // For 640 by 480 at 32 bits this gives 1228800 bytes, used as the sample size too.
                vih->bmiHeader.biSizeImage = DIBSIZE(vih->bmiHeader);
                mt.SetSampleSize(vih->bmiHeader.biSizeImage);
            }
        } else if (type.CompareNoCase(u"audio") == 0) {
            mt.SetType(&MEDIATYPE_Audio);
            if (rate > 0) {
                // Fixed at 16-bit stereo, so a block is 4 bytes and a rate of 44100 means 176400
                // bytes a second.
                WAVEFORMATEX wfx{WAVE_FORMAT_PCM, 2, static_cast<DWORD>(rate), static_cast<DWORD>(rate) * 4, 4, 16, 0};
                mt.SetSubtype(&MEDIASUBTYPE_PCM);
                mt.SetFormatType(&FORMAT_WaveFormatEx);
                mt.SetSampleSize(4);
                if (!mt.SetFormat(reinterpret_cast<BYTE*>(&wfx), sizeof wfx))
                    return E_OUTOFMEMORY;
            }
        } else {
            return E_INVALIDARG;
        }
        if (FAILED(hr = group->SetMediaType(&mt)))
            return hr;
        CComBSTR name(Text(QLatin1StringView("name")));
        group->SetGroupName(name);
        if (fps > 0)
            group->SetOutputFPS(fps);
        // Values below 2, including the 0 of a missing attribute, leave the group's own buffering
        // in place.
        if (buffering >= 2)
            group->SetOutputBuffering(static_cast<int>(buffering));
        // Here any text but "0" switches the preview on, the reverse of mute, where only "1"
        // counts.
        if (Has(QLatin1StringView("previewmode")))
            group->SetPreviewMode(Text(QLatin1StringView("previewmode")) != CString(u"0"));
        return ReadLayers(node);
    }

    IAMTimeline* m_timeline;
    QXmlStreamReader& m_xml;
    // Holds the result of the latest ReadGroup, which Fail prefers to its general E_FAIL.
    HRESULT m_hr = S_OK;
};

class CXml2Dex final : public CUnknown, public IXml2Dex
{
public:
    explicit CXml2Dex(LPUNKNOWN outer) : CUnknown(u"Xml2Dex", outer) {}
    DECLARE_IUNKNOWN
    STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override
    {
        if (riid == IID_OF(IXml2Dex))
            return GetInterface(static_cast<IXml2Dex*>(this), ppv);
        return CUnknown::NonDelegatingQueryInterface(riid, ppv);
    }

    // A reading that fails adds nothing to the timeline, as the groups are still held in the local
    // vector and are released with it.
    STDMETHODIMP ReadXMLFile(IUnknown* pTimeline, BSTR XMLName) override
    {
        CComQIPtr<IAMTimeline> timeline(pTimeline);
        if (!timeline || !XMLName)
            return E_INVALIDARG;
        QFile file(CStringFromBSTR(XMLName).qt());
        if (!file.open(QIODevice::ReadOnly))
            return HRESULT_FROM_WIN32(2); // the file cannot be opened
        // The limit is 67108864 bytes; a file of exactly that size is still read.
        if (file.size() > kMaxTextBytes)
            return E_OUTOFMEMORY;
        // The parser pulls from the file as it goes, so the file is declared first and destroyed
        // after it.
        QXmlStreamReader xml(&file);
        std::vector<CComPtr<IAMTimelineObj>> groups;
        CReader reader(timeline, xml);
        HRESULT hr = reader.Read(groups);
        if (FAILED(hr))
            return hr;
        // If one group is refused, those added before it stay on the timeline.
        for (IAMTimelineObj* group : groups)
            if (FAILED(hr = timeline->AddGroup(group)))
                return hr;
        return S_OK;
    }
};

} // namespace

// The object is returned without a reference, so the caller has to add one before using it. The
// result code is written when the allocation fails and is otherwise left alone.
CUnknown* CreateXml2DexInstance(LPUNKNOWN outer, HRESULT* phr)
{
    auto* reader = new (std::nothrow) CXml2Dex(outer);
    if (!reader && phr)
        *phr = E_OUTOFMEMORY;
    return reader;
}

} // namespace tavex::dshow::editing
