/*
 * Keeps an editing timeline as a tree: the timeline lists groups, groups and composites hold
 * composites and tracks, tracks hold sources, and effects and transitions hang on them in lists of
 * their own. One class, CTimelineNode, plays every role, and m_type decides which interfaces a
 * node answers to. Containers hold counted references to their children, while the pointers back
 * to parent and timeline are plain and are cleared when their target dies. The nodes' interface
 * methods take the timeline's lock through LockTree, and edits that matter to the timeline are
 * passed on to it by Touch.
 */
#include <platform/dshow/editing/TimelineNodes_p.h>

#include <platform/dshow/MediaType.h>

#include <algorithm>
#include <cmath>

namespace tavex::dshow::editing {

namespace {

// Asked of a node to find the object behind any of its interfaces.
constexpr IID kIidNodeSelf = tavex::com::GuidLiteral("7F1C5E2A-3B44-4D6E-9A51-2C0B8E7D9F10");

using Lock = std::lock_guard<std::recursive_mutex>;
using NodeList = std::vector<CComPtr<CTimelineNode>>;

HRESULT CountOf(const NodeList& list, long* count)
{
    if (!count)
        return E_POINTER;
    *count = static_cast<long>(list.size());
    return S_OK;
}

// E_INVALIDARG past the end; *node is null on every failure but E_POINTER.
HRESULT NodeAt(const NodeList& list, long which, IAMTimelineObj** node)
{
    if (!node)
        return E_POINTER;
    *node = nullptr;
    // With three nodes 2 is the last index; 3 and -1 are refused.
    if (which < 0 || which >= static_cast<long>(list.size()))
        return E_INVALIDARG;
    *node = static_cast<IAMTimelineObj*>(list[which].p);
    (*node)->AddRef();
    return S_OK;
}

} // namespace

// Finds the node behind any of its interfaces. Null comes back for null and for objects that do
// not know kIidNodeSelf. The result carries no reference, so it is good only while the caller's
// own object is held.
CTimelineNode* NodeOf(IUnknown* object)
{
    if (!object)
        return nullptr;
    void* self = nullptr;
    if (FAILED(object->QueryInterface(kIidNodeSelf, &self)))
        return nullptr;
    return static_cast<CTimelineNode*>(self); // not counted
}

CTimelineNode::CTimelineNode(CTimelineImpl* timeline, TIMELINE_MAJOR_TYPE type) : m_timeline(timeline), m_type(type)
{
    // The timeline has to know its nodes, so that its destructor can clear m_timeline in those
    // that outlive it.
    if (m_timeline)
        m_timeline->Adopt(this);
}

// The body runs before the lists release their nodes. A child that someone else still holds lives
// on, and its m_parent would otherwise point at freed memory.
CTimelineNode::~CTimelineNode()
{
    for (auto& child : m_children)
        child->m_parent = nullptr;
    for (auto& fx : m_effects)
        fx->m_parent = nullptr;
    for (auto& tr : m_transitions)
        tr->m_parent = nullptr;
    FreeMediaType(m_mediaType);
    // A timeline that died first has already cleared m_timeline, and there is nothing to sign off
    // from.
    if (m_timeline)
        m_timeline->Forget(this);
}

STDMETHODIMP_(ULONG) CTimelineNode::Release()
{
    // The count is copied to left because no member may be read after the delete.
    const ULONG left = --m_refs;
    if (left == 0)
        delete this;
    return left;
}

// Says which interfaces a node of this type shows. The class implements them all, so without this
// gate a source could be asked for track methods and would run them on its own m_children. A group
// also passes as a composite, which is how it takes tracks directly.
bool CTimelineNode::HasFace(REFIID riid) const
{
    const bool container = m_type == TIMELINE_MAJOR_TYPE_GROUP || m_type == TIMELINE_MAJOR_TYPE_COMPOSITE;
    if (riid == IID_OF(IAMTimelineObj))
        return true;
    if (riid == IID_OF(IAMTimelineGroup))
        return m_type == TIMELINE_MAJOR_TYPE_GROUP;
    if (riid == IID_OF(IAMTimelineComp))
        return container;
    if (riid == IID_OF(IAMTimelineTrack))
        return m_type == TIMELINE_MAJOR_TYPE_TRACK;
    if (riid == IID_OF(IAMTimelineSrc))
        return m_type == TIMELINE_MAJOR_TYPE_SOURCE;
    if (riid == IID_OF(IAMTimelineEffectable))
        return m_type != TIMELINE_MAJOR_TYPE_EFFECT && m_type != TIMELINE_MAJOR_TYPE_TRANSITION;
    if (riid == IID_OF(IAMTimelineEffect))
        return m_type == TIMELINE_MAJOR_TYPE_EFFECT;
    if (riid == IID_OF(IAMTimelineTransable))
        return container || m_type == TIMELINE_MAJOR_TYPE_TRACK;
    if (riid == IID_OF(IAMTimelineTrans))
        return m_type == TIMELINE_MAJOR_TYPE_TRANSITION;
    return false;
}

STDMETHODIMP CTimelineNode::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    // Meant for NodeOf alone and handed out without AddRef, against the usual COM rule, so it must
    // not be released. What goes out is a CTimelineNode*, the type NodeOf casts the void* back to;
    // an interface pointer could have a different address.
    if (riid == kIidNodeSelf) {
        *ppv = this;
        return S_OK;
    }
    // COM compares objects by their IUnknown, so it has to be the same pointer whichever interface
    // is asked. The class has several interface bases, and the IAMTimelineObj one is always used
    // for it.
    if (riid == IID_IUnknown)
        *ppv = static_cast<IAMTimelineObj*>(this);
    else if (!HasFace(riid))
        return E_NOINTERFACE;
    else if (riid == IID_OF(IAMTimelineObj))
        *ppv = static_cast<IAMTimelineObj*>(this);
    else if (riid == IID_OF(IAMTimelineGroup))
        *ppv = static_cast<IAMTimelineGroup*>(this);
    else if (riid == IID_OF(IAMTimelineComp))
        *ppv = static_cast<IAMTimelineComp*>(this);
    else if (riid == IID_OF(IAMTimelineTrack))
        *ppv = static_cast<IAMTimelineTrack*>(this);
    else if (riid == IID_OF(IAMTimelineSrc))
        *ppv = static_cast<IAMTimelineSrc*>(this);
    else if (riid == IID_OF(IAMTimelineEffectable))
        *ppv = static_cast<IAMTimelineEffectable*>(this);
    else if (riid == IID_OF(IAMTimelineEffect))
        *ppv = static_cast<IAMTimelineEffect*>(this);
    else if (riid == IID_OF(IAMTimelineTransable))
        *ppv = static_cast<IAMTimelineTransable*>(this);
    else if (riid == IID_OF(IAMTimelineTrans))
        *ppv = static_cast<IAMTimelineTrans*>(this);
    AddRef();
    return S_OK;
}

// Locks the whole tree by the timeline's one mutex. Keep the result in a named variable: a
// temporary would unlock at the end of its statement. A node whose timeline is gone gets a lock
// that holds nothing, and its methods go on working on the node alone.
std::unique_lock<std::recursive_mutex> CTimelineNode::LockTree() const
{
    return m_timeline ? std::unique_lock<std::recursive_mutex>(m_timeline->TreeLock())
                      : std::unique_lock<std::recursive_mutex>();
}

void CTimelineNode::Touch()
{
    if (m_timeline)
        m_timeline->Touch();
}

// The end of what lies below: a source's own stop, otherwise the latest among the children, by
// recursion. A track with sources ending at 50 and 90 gives 90, an empty one 0. Effects and
// transitions do not stretch it. It takes no lock itself; GetStartStop and GetDuration call it
// with theirs held.
REFERENCE_TIME CTimelineNode::LastStop() const
{
    if (m_type == TIMELINE_MAJOR_TYPE_SOURCE)
        return m_stop;
    REFERENCE_TIME last = 0;
    for (const auto& child : m_children)
        last = std::max(last, child->LastStop());
    return last;
}

// Starts at this node, so a group finds itself. Null means that the branch is not in a group.
CTimelineNode* CTimelineNode::Group()
{
    CTimelineNode* node = this;
    while (node && node->m_type != TIMELINE_MAJOR_TYPE_GROUP)
        node = node->m_parent;
    return node;
}

void CTimelineNode::Detach()
{
    CTimelineNode* parent = m_parent;
    if (!parent)
        return;
    // The parent's list may hold the last reference. Without keep, the erase could delete this
    // node before m_parent is reset and Touch is called.
    CComPtr<CTimelineNode> keep(this);
    // A node sits in one of these lists at most; searching all three saves choosing by m_type.
    for (auto* list : {&parent->m_children, &parent->m_effects, &parent->m_transitions})
        list->erase(std::remove_if(list->begin(), list->end(), [&](const auto& n) { return n.p == this; }),
                    list->end());
    m_parent = nullptr;
    Touch();
}

// ---- IAMTimelineObj ----

STDMETHODIMP CTimelineNode::GetStartStop(REFERENCE_TIME* pStart, REFERENCE_TIME* pStop)
{
    const auto tree = LockTree();
    if (!pStart || !pStop)
        return E_POINTER;
    // These report the span of their contents, from 0 to the last source's stop. Times stored on
    // them with SetStartStop do not show here.
    if (m_type == TIMELINE_MAJOR_TYPE_GROUP || m_type == TIMELINE_MAJOR_TYPE_COMPOSITE ||
        m_type == TIMELINE_MAJOR_TYPE_TRACK) {
        *pStart = 0;
        *pStop = LastStop();
        return S_OK;
    }
    *pStart = m_start;
    *pStop = m_stop;
    return S_OK;
}

STDMETHODIMP CTimelineNode::SetStartStop(REFERENCE_TIME Start, REFERENCE_TIME Stop)
{
    const auto tree = LockTree();
    // An empty span, with stop equal to start, is accepted.
    if (Stop < Start)
        return E_INVALIDARG;
    m_start = Start;
    m_stop = Stop;
    // Walks by time (GetNextSrc, GetNextTrans) need their lists in order.
    CTimelineNode* parent = m_parent;
    // The sorts are stable, so nodes with equal starts keep the order they had. Effects are left
    // alone, as their order is their priority.
    auto byStart = [](const auto& a, const auto& b) { return a->m_start < b->m_start; };
    if (parent && m_type == TIMELINE_MAJOR_TYPE_SOURCE)
        std::stable_sort(parent->m_children.begin(), parent->m_children.end(), byStart);
    if (parent && m_type == TIMELINE_MAJOR_TYPE_TRANSITION)
        std::stable_sort(parent->m_transitions.begin(), parent->m_transitions.end(), byStart);
    Touch();
    return S_OK;
}

STDMETHODIMP CTimelineNode::GetTimelineType(TIMELINE_MAJOR_TYPE* pType)
{
    const auto tree = LockTree();
    if (!pType)
        return E_POINTER;
    *pType = m_type;
    return S_OK;
}

STDMETHODIMP CTimelineNode::GetSubObjectGUID(GUID* pVal)
{
    const auto tree = LockTree();
    if (!pVal)
        return E_POINTER;
    *pVal = m_subObject;
    return S_OK;
}

STDMETHODIMP CTimelineNode::SetSubObjectGUID(GUID newVal)
{
    const auto tree = LockTree();
    m_subObject = newVal;
    Touch();
    return S_OK;
}

STDMETHODIMP CTimelineNode::GetMuted(BOOL* pVal)
{
    const auto tree = LockTree();
    if (!pVal)
        return E_POINTER;
    *pVal = m_muted ? TRUE : FALSE;
    return S_OK;
}

STDMETHODIMP CTimelineNode::SetMuted(BOOL newVal)
{
    const auto tree = LockTree();
    m_muted = newVal != FALSE;
    Touch();
    return S_OK;
}

STDMETHODIMP CTimelineNode::GetPropertySetter(IPropertySetter** pVal)
{
    const auto tree = LockTree();
    if (!pVal)
        return E_POINTER;
    *pVal = m_setter;
    // Having no setter is not an error: the caller gets S_OK and null.
    if (*pVal)
        (*pVal)->AddRef();
    return S_OK;
}

STDMETHODIMP CTimelineNode::SetPropertySetter(IPropertySetter* newVal)
{
    const auto tree = LockTree();
    m_setter = newVal;
    Touch();
    return S_OK;
}

// Moves times to the nearest frame boundary at the group's rate. Either pointer may be null, and
// outside a group the times stay as they are, with S_OK.
STDMETHODIMP CTimelineNode::FixTimes(REFERENCE_TIME* pStart, REFERENCE_TIME* pStop)
{
    const auto tree = LockTree();
    CTimelineNode* group = Group();
    const double fps = group ? group->m_fps : 0.0;
    if (fps <= 0.0)
        return S_OK;
    // At 30 fps a time of 500000 is 1.5 frames; adding 0.5 and rounding down gives frame 2, which
    // is 666667 in units of 100 ns. Working from the whole frame number keeps errors from adding
    // up along the timeline, as they would with a rounded frame length.
    auto snap = [fps](REFERENCE_TIME t) {
        const double frame = std::floor(static_cast<double>(t) * fps / 1e7 + 0.5);
        return static_cast<REFERENCE_TIME>(std::llround(frame * 1e7 / fps));
    };
    if (pStart)
        *pStart = snap(*pStart);
    if (pStop)
        *pStop = snap(*pStop);
    return S_OK;
}

STDMETHODIMP CTimelineNode::GetGroupIBelongTo(IAMTimelineGroup** ppGroup)
{
    const auto tree = LockTree();
    if (!ppGroup)
        return E_POINTER;
    *ppGroup = nullptr;
    CTimelineNode* group = Group();
    if (!group)
        return E_NOINTERFACE;
    *ppGroup = static_cast<IAMTimelineGroup*>(group);
    group->AddRef();
    return S_OK;
}

// The pointer is not counted: the caller must not release it, and it lasts only as long as the
// timeline does. GetTimeline is the counted way.
STDMETHODIMP CTimelineNode::GetTimelineNoRef(IAMTimeline** ppResult)
{
    const auto tree = LockTree();
    if (!ppResult)
        return E_POINTER;
    *ppResult = m_timeline;
    return m_timeline ? S_OK : E_NOINTERFACE;
}

// Takes this node out of whatever holds it, with its own children still attached. A node that is
// in nothing is left as it is and also gives S_OK.
STDMETHODIMP CTimelineNode::RemoveAll()
{
    const auto tree = LockTree();
    // A group's parent is the timeline itself.
    if (m_type == TIMELINE_MAJOR_TYPE_GROUP && !m_parent && m_timeline) {
        m_timeline->RemoveGroup(this);
        return S_OK;
    }
    Detach();
    return S_OK;
}

// ---- IAMTimelineGroup ----

STDMETHODIMP CTimelineNode::GetMediaType(AM_MEDIA_TYPE* pmt)
{
    const auto tree = LockTree();
    if (!pmt)
        return E_POINTER;
    // The copy has a format block of its own, which the caller has to free.
    return CopyMediaType(pmt, &m_mediaType);
}

STDMETHODIMP CTimelineNode::SetMediaType(AM_MEDIA_TYPE* pmt)
{
    const auto tree = LockTree();
    if (!pmt)
        return E_POINTER;
    if (pmt->majortype != MEDIATYPE_Video && pmt->majortype != MEDIATYPE_Audio)
        return E_INVALIDARG;
    // The copy is made before the old type is freed, so when it fails the group still has the type
    // it had.
    AM_MEDIA_TYPE copy{};
    const HRESULT hr = CopyMediaType(&copy, pmt);
    if (FAILED(hr))
        return hr;
    FreeMediaType(m_mediaType);
    m_mediaType = copy;
    Touch();
    return S_OK;
}

STDMETHODIMP CTimelineNode::SetOutputFPS(double FPS)
{
    const auto tree = LockTree();
    // FixTimes divides by the rate, so zero and negative rates are kept out.
    if (FPS <= 0.0)
        return E_INVALIDARG;
    m_fps = FPS;
    Touch();
    return S_OK;
}

STDMETHODIMP CTimelineNode::GetOutputFPS(double* pFPS)
{
    const auto tree = LockTree();
    if (!pFPS)
        return E_POINTER;
    *pFPS = m_fps;
    return S_OK;
}

STDMETHODIMP CTimelineNode::SetGroupName(BSTR pGroupName)
{
    const auto tree = LockTree();
    m_groupName = CStringFromBSTR(pGroupName);
    return S_OK;
}

STDMETHODIMP CTimelineNode::GetGroupName(BSTR* pGroupName)
{
    const auto tree = LockTree();
    if (!pGroupName)
        return E_POINTER;
    *pGroupName = AllocSysString(m_groupName);
    // The string is the caller's to free. Null here means that it could not be allocated, since an
    // empty name still gives a string.
    return *pGroupName ? S_OK : E_OUTOFMEMORY;
}

STDMETHODIMP CTimelineNode::SetPreviewMode(BOOL fPreview)
{
    const auto tree = LockTree();
    m_preview = fPreview;
    return S_OK;
}

STDMETHODIMP CTimelineNode::GetPreviewMode(BOOL* pfPreview)
{
    const auto tree = LockTree();
    if (!pfPreview)
        return E_POINTER;
    *pfPreview = m_preview;
    return S_OK;
}

STDMETHODIMP CTimelineNode::SetOutputBuffering(int nBuffer)
{
    const auto tree = LockTree();
    // Two is the least accepted; a refused value leaves the old one in place.
    if (nBuffer < 2)
        return E_INVALIDARG;
    m_buffering = nBuffer;
    return S_OK;
}

STDMETHODIMP CTimelineNode::GetOutputBuffering(int* pnBuffer)
{
    const auto tree = LockTree();
    if (!pnBuffer)
        return E_POINTER;
    *pnBuffer = m_buffering;
    return S_OK;
}

STDMETHODIMP CTimelineNode::GetTimeline(IAMTimeline** ppTimeline)
{
    const auto tree = LockTree();
    if (!ppTimeline)
        return E_POINTER;
    *ppTimeline = m_timeline;
    if (!m_timeline)
        return E_NOINTERFACE;
    m_timeline->AddRef();
    return S_OK;
}

// ---- containers ----

HRESULT CTimelineNode::Insert(std::vector<CComPtr<CTimelineNode>>& list, IAMTimelineObj* obj, long priority,
                              TIMELINE_MAJOR_TYPE allowed)
{
    // The one way into the node lists, called with the tree locked. An object that is no
    // CTimelineNode gets E_POINTER, just as null does.
    CTimelineNode* node = NodeOf(obj);
    if (!node)
        return E_POINTER;
    // A node with a parent has to be taken out first, so it never sits in two lists. The major
    // types are single bits and allowed may join several: composite 1 and track 2 make 3, and a
    // source, 4, fails as 4 & 3 is 0. A node of another timeline would be guarded by another lock.
    if (node == this || node->m_parent || (node->m_type & allowed) == 0 || node->m_timeline != m_timeline)
        return E_INVALIDARG;
    const long count = static_cast<long>(list.size());
    // With three nodes in the list, priority 1 makes the new one second, while 3, -1 and 7 all put
    // it last.
    const long at = (priority < 0 || priority > count) ? count : priority;
    // The list takes a reference and m_parent does not; counted both ways, parent and child would
    // keep each other alive.
    list.insert(list.begin() + at, CComPtr<CTimelineNode>(node));
    node->m_parent = this;
    Touch();
    return S_OK;
}

STDMETHODIMP CTimelineNode::VTrackInsBefore(IAMTimelineObj* pVirtualTrack, long Priority)
{
    const auto tree = LockTree();
    // Groups are not allowed here, so they are listed by the timeline alone. The cast is needed
    // because joining two of the enum's values gives an int.
    return Insert(m_children, pVirtualTrack, Priority,
                  static_cast<TIMELINE_MAJOR_TYPE>(TIMELINE_MAJOR_TYPE_COMPOSITE | TIMELINE_MAJOR_TYPE_TRACK));
}

STDMETHODIMP CTimelineNode::VTrackGetCount(long* pVal)
{
    const auto tree = LockTree();
    // m_children holds tracks and composites in a container and sources in a track, so
    // GetSourcesCount counts the same list.
    return CountOf(m_children, pVal);
}

STDMETHODIMP CTimelineNode::GetVTrack(IAMTimelineObj** ppVirtualTrack, long Which)
{
    const auto tree = LockTree();
    return NodeAt(m_children, Which, ppVirtualTrack);
}

// ---- IAMTimelineTrack ----

STDMETHODIMP CTimelineNode::SrcAdd(IAMTimelineObj* pSource)
{
    const auto tree = LockTree();
    CTimelineNode* node = NodeOf(pSource);
    if (!node)
        return E_POINTER;
    if (node->m_type != TIMELINE_MAJOR_TYPE_SOURCE)
        return E_INVALIDARG;
    // Insert puts the source last and the sort then moves it to its place by start, after any that
    // start at the same time. GetNextSrc and GetSrcAtTime rely on this order.
    const HRESULT hr = Insert(m_children, pSource, -1, TIMELINE_MAJOR_TYPE_SOURCE);
    if (SUCCEEDED(hr))
        std::stable_sort(m_children.begin(), m_children.end(),
                         [](const auto& a, const auto& b) { return a->m_start < b->m_start; });
    return hr;
}

// Finds the first source that starts at or after *pInOut and moves *pInOut to its stop, ready for
// the next call. From 0, sources at 0-50 and 50-90 come out with 50 and then 90; a third call
// gives S_FALSE and leaves *pInOut at 90.
STDMETHODIMP CTimelineNode::GetNextSrc(IAMTimelineObj** ppSrc, REFERENCE_TIME* pInOut)
{
    const auto tree = LockTree();
    if (!ppSrc || !pInOut)
        return E_POINTER;
    *ppSrc = nullptr;
    for (const auto& src : m_children) {
        if (src->m_start >= *pInOut) {
            *ppSrc = static_cast<IAMTimelineObj*>(src.p);
            src->AddRef();
            *pInOut = src->m_stop;
            return S_OK;
        }
    }
    return S_FALSE;
}

STDMETHODIMP CTimelineNode::GetSrcAtTime(IAMTimelineObj** ppSrc, REFERENCE_TIME Time, long SearchDirection)
{
    const auto tree = LockTree();
    if (!ppSrc)
        return E_POINTER;
    *ppSrc = nullptr;
    CTimelineNode* found = nullptr;
    for (const auto& src : m_children) {
        switch (SearchDirection) {
        // The start belongs to a source and the stop does not: of 0-50 and 50-90, time 50 finds
        // the second. Where sources overlap, the last match wins.
        case DEXTERF_BOUNDING:
            if (src->m_start <= Time && Time < src->m_stop)
                found = src.p;
            break;
        case DEXTERF_EXACTLY_AT:
            if (src->m_start == Time && !found)
                found = src.p;
            break;
        // In start order the first match is the nearest one from Time on, so later ones must not
        // replace it.
        case DEXTERF_FORWARDS:
            if (src->m_start >= Time && !found)
                found = src.p;
            break;
        // Here the last match is the nearest, so each replaces the one before. Only the start is
        // looked at: the source found may have ended before Time.
        case DEXTERF_BACKWARDS:
            if (src->m_start <= Time)
                found = src.p;
            break;
        default:
            return E_INVALIDARG;
        }
    }
    // S_FALSE passes SUCCEEDED, so callers have to compare with S_OK or look at *ppSrc.
    if (!found)
        return S_FALSE;
    *ppSrc = static_cast<IAMTimelineObj*>(found);
    found->AddRef();
    return S_OK;
}

STDMETHODIMP CTimelineNode::GetSourcesCount(long* pVal)
{
    const auto tree = LockTree();
    return CountOf(m_children, pVal);
}

// A track without sources but with an effect or transition on it is not blank.
STDMETHODIMP CTimelineNode::AreYouBlank(long* pVal)
{
    const auto tree = LockTree();
    if (!pVal)
        return E_POINTER;
    *pVal = m_children.empty() && m_effects.empty() && m_transitions.empty() ? 1 : 0;
    return S_OK;
}

// ---- IAMTimelineSrc ----

STDMETHODIMP CTimelineNode::GetMediaTimes(REFERENCE_TIME* pStart, REFERENCE_TIME* pStop)
{
    const auto tree = LockTree();
    if (!pStart || !pStop)
        return E_POINTER;
    *pStart = m_mediaStart;
    *pStop = m_mediaStop;
    return S_OK;
}

STDMETHODIMP CTimelineNode::SetMediaTimes(REFERENCE_TIME Start, REFERENCE_TIME Stop)
{
    const auto tree = LockTree();
    // These are times within the media, apart from the source's place on the timeline. A range of
    // another length than the one given to SetStartStop is accepted.
    if (Stop < Start)
        return E_INVALIDARG;
    m_mediaStart = Start;
    m_mediaStop = Stop;
    Touch();
    return S_OK;
}

STDMETHODIMP CTimelineNode::GetMediaName(BSTR* pVal)
{
    const auto tree = LockTree();
    if (!pVal)
        return E_POINTER;
    *pVal = AllocSysString(m_mediaName);
    return *pVal ? S_OK : E_OUTOFMEMORY;
}

STDMETHODIMP CTimelineNode::SetMediaName(BSTR newVal)
{
    const auto tree = LockTree();
    m_mediaName = CStringFromBSTR(newVal);
    Touch();
    return S_OK;
}

STDMETHODIMP CTimelineNode::GetStreamNumber(long* pVal)
{
    const auto tree = LockTree();
    if (!pVal)
        return E_POINTER;
    *pVal = m_stream;
    return S_OK;
}

STDMETHODIMP CTimelineNode::SetStreamNumber(long Val)
{
    const auto tree = LockTree();
    if (Val < 0)
        return E_INVALIDARG;
    m_stream = Val;
    Touch();
    return S_OK;
}

STDMETHODIMP CTimelineNode::GetStretchMode(int* pnStretchMode)
{
    const auto tree = LockTree();
    if (!pnStretchMode)
        return E_POINTER;
    *pnStretchMode = m_stretchMode;
    return S_OK;
}

STDMETHODIMP CTimelineNode::SetStretchMode(int nStretchMode)
{
    const auto tree = LockTree();
    m_stretchMode = nStretchMode;
    Touch();
    return S_OK;
}

STDMETHODIMP CTimelineNode::GetDefaultFPS(double* pFPS)
{
    const auto tree = LockTree();
    if (!pFPS)
        return E_POINTER;
    *pFPS = m_defaultFps;
    return S_OK;
}

STDMETHODIMP CTimelineNode::SetDefaultFPS(double FPS)
{
    const auto tree = LockTree();
    m_defaultFps = FPS;
    return S_OK;
}

STDMETHODIMP CTimelineNode::GetMediaLength(REFERENCE_TIME* pLength)
{
    const auto tree = LockTree();
    if (!pLength)
        return E_POINTER;
    *pLength = m_mediaLength;
    return S_OK;
}

// The length is kept as the caller states it, neither measured nor compared with the media times.
STDMETHODIMP CTimelineNode::SetMediaLength(REFERENCE_TIME Length)
{
    const auto tree = LockTree();
    m_mediaLength = Length;
    return S_OK;
}

// ---- effects and transitions ----

STDMETHODIMP CTimelineNode::EffectInsBefore(IAMTimelineObj* pFX, long priority)
{
    const auto tree = LockTree();
    // Effects stay in the order that priority gives them, whatever their times; transitions are
    // sorted by start instead.
    return Insert(m_effects, pFX, priority, TIMELINE_MAJOR_TYPE_EFFECT);
}

STDMETHODIMP CTimelineNode::EffectGetCount(long* pCount)
{
    const auto tree = LockTree();
    return CountOf(m_effects, pCount);
}

STDMETHODIMP CTimelineNode::GetEffect(IAMTimelineObj** ppFx, long Which)
{
    const auto tree = LockTree();
    return NodeAt(m_effects, Which, ppFx);
}

STDMETHODIMP CTimelineNode::EffectGetPriority(long* pVal)
{
    const auto tree = LockTree();
    if (!pVal)
        return E_POINTER;
    *pVal = -1;
    // An effect that is on nothing has no priority: the caller gets E_FAIL and -1.
    if (!m_parent)
        return E_FAIL;
    const auto& list = m_parent->m_effects;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].p == this)
            *pVal = static_cast<long>(i);
    return S_OK;
}

STDMETHODIMP CTimelineNode::TransAdd(IAMTimelineObj* pTrans)
{
    const auto tree = LockTree();
    const HRESULT hr = Insert(m_transitions, pTrans, -1, TIMELINE_MAJOR_TYPE_TRANSITION);
    // As in SrcAdd, the new node was put last and has to be moved to its place by start, which
    // GetNextTrans counts on.
    if (SUCCEEDED(hr))
        std::stable_sort(m_transitions.begin(), m_transitions.end(),
                         [](const auto& a, const auto& b) { return a->m_start < b->m_start; });
    return hr;
}

STDMETHODIMP CTimelineNode::TransGetCount(long* pCount)
{
    const auto tree = LockTree();
    return CountOf(m_transitions, pCount);
}

STDMETHODIMP CTimelineNode::GetNextTrans(IAMTimelineObj** ppTrans, REFERENCE_TIME* pInOut)
{
    const auto tree = LockTree();
    if (!ppTrans || !pInOut)
        return E_POINTER;
    *ppTrans = nullptr;
    // The same walk as in GetNextSrc: *pInOut moves to the stop of the transition found and stays
    // put when there is none.
    for (const auto& tr : m_transitions) {
        if (tr->m_start >= *pInOut) {
            *ppTrans = static_cast<IAMTimelineObj*>(tr.p);
            tr->AddRef();
            *pInOut = tr->m_stop;
            return S_OK;
        }
    }
    return S_FALSE;
}

STDMETHODIMP CTimelineNode::GetCutPoint(REFERENCE_TIME* pTLTime)
{
    const auto tree = LockTree();
    if (!pTLTime)
        return E_POINTER;
    *pTLTime = m_cutPoint;
    return S_OK;
}

STDMETHODIMP CTimelineNode::SetCutPoint(REFERENCE_TIME TLTime)
{
    const auto tree = LockTree();
    m_cutPoint = TLTime;
    return S_OK;
}

STDMETHODIMP CTimelineNode::GetSwapInputs(BOOL* pVal)
{
    const auto tree = LockTree();
    if (!pVal)
        return E_POINTER;
    *pVal = m_swapInputs;
    return S_OK;
}

STDMETHODIMP CTimelineNode::SetSwapInputs(BOOL pVal)
{
    const auto tree = LockTree();
    m_swapInputs = pVal;
    return S_OK;
}

// ---- the timeline ----

CTimelineImpl::CTimelineImpl(LPUNKNOWN outer) : CUnknown(u"Timeline", outer) {}

CTimelineImpl::~CTimelineImpl()
{
    // Nodes that only the tree holds die here and take themselves off m_nodes through Forget. The
    // loop below then meets just those that someone else still holds, and nothing changes the list
    // while it runs.
    m_groups.clear();
    for (CTimelineNode* node : m_nodes)
        node->m_timeline = nullptr;
}

// The list keeps plain pointers, since counted ones would hold every node for as long as the
// timeline lives. A node signs on in its constructor and off, through Forget, in its destructor.
void CTimelineImpl::Adopt(CTimelineNode* node)
{
    Lock lock(m_lock);
    m_nodes.push_back(node);
}

void CTimelineImpl::Forget(CTimelineNode* node)
{
    Lock lock(m_lock);
    m_nodes.erase(std::remove(m_nodes.begin(), m_nodes.end(), node), m_nodes.end());
}

STDMETHODIMP CTimelineImpl::NonDelegatingQueryInterface(REFIID riid, void** ppv)
{
    if (riid == IID_OF(IAMTimeline))
        return GetInterface(static_cast<IAMTimeline*>(this), ppv);
    return CUnknown::NonDelegatingQueryInterface(riid, ppv);
}

// Makes a node that is tied to this timeline but not yet placed in it; AddGroup or one of the
// nodes' insert methods does that. The switch knows single types only, so a joined value such as
// composite | track is refused.
STDMETHODIMP CTimelineImpl::CreateEmptyNode(IAMTimelineObj** ppObj, TIMELINE_MAJOR_TYPE Type)
{
    if (!ppObj)
        return E_POINTER;
    *ppObj = nullptr;
    switch (Type) {
    case TIMELINE_MAJOR_TYPE_COMPOSITE:
    case TIMELINE_MAJOR_TYPE_TRACK:
    case TIMELINE_MAJOR_TYPE_SOURCE:
    case TIMELINE_MAJOR_TYPE_TRANSITION:
    case TIMELINE_MAJOR_TYPE_EFFECT:
    case TIMELINE_MAJOR_TYPE_GROUP:
        break;
    default:
        return E_INVALIDARG;
    }
    auto* node = new (std::nothrow) CTimelineNode(this, Type);
    if (!node)
        return E_OUTOFMEMORY;
    // A group copies the default rate now; a later SetDefaultFPS does not reach it.
    if (Type == TIMELINE_MAJOR_TYPE_GROUP)
        node->SetOutputFPS(m_defaultFps);
    *ppObj = static_cast<IAMTimelineObj*>(node);
    node->AddRef();
    return S_OK;
}

STDMETHODIMP CTimelineImpl::AddGroup(IAMTimelineObj* pGroup)
{
    Lock lock(m_lock);
    CTimelineNode* node = NodeOf(pGroup);
    if (!node)
        return E_POINTER;
    if (node->Type() != TIMELINE_MAJOR_TYPE_GROUP || node->Parent())
        return E_INVALIDARG;
    // A listed group has no parent to show for it, so a second add can only be found by searching.
    for (const auto& g : m_groups)
        if (g.p == node)
            return E_INVALIDARG;
    m_groups.emplace_back(node);
    Touch();
    return S_OK;
}

STDMETHODIMP CTimelineImpl::GetGroupCount(long* pCount)
{
    Lock lock(m_lock);
    return CountOf(m_groups, pCount);
}

STDMETHODIMP CTimelineImpl::GetGroup(IAMTimelineObj** ppGroup, long WhichGroup)
{
    Lock lock(m_lock);
    return NodeAt(m_groups, WhichGroup, ppGroup);
}

void CTimelineImpl::RemoveGroup(CTimelineNode* group)
{
    Lock lock(m_lock);
    const auto before = m_groups.size();
    // This may drop the group's last reference. Its destructor then calls Forget, which takes
    // m_lock again on this thread, so the mutex has to be a recursive one.
    m_groups.erase(std::remove_if(m_groups.begin(), m_groups.end(), [&](const auto& g) { return g.p == group; }),
                   m_groups.end());
    // Taking out a group that was not listed is no change.
    if (m_groups.size() != before)
        Touch();
}

STDMETHODIMP CTimelineImpl::ClearAllGroups()
{
    Lock lock(m_lock);
    // Groups held elsewhere live on, still tied to this timeline, and can be added again.
    m_groups.clear();
    Touch();
    return S_OK;
}

STDMETHODIMP CTimelineImpl::EnableTransitions(BOOL fEnabled)
{
    // Any nonzero value counts as on and is given back as TRUE, not as the number passed.
    m_transitions = fEnabled != FALSE;
    return S_OK;
}

STDMETHODIMP CTimelineImpl::TransitionsEnabled(BOOL* pfEnabled)
{
    if (!pfEnabled)
        return E_POINTER;
    *pfEnabled = m_transitions;
    return S_OK;
}

STDMETHODIMP CTimelineImpl::EnableEffects(BOOL fEnabled)
{
    m_effects = fEnabled != FALSE;
    return S_OK;
}

STDMETHODIMP CTimelineImpl::EffectsEnabled(BOOL* pfEnabled)
{
    if (!pfEnabled)
        return E_POINTER;
    *pfEnabled = m_effects;
    return S_OK;
}

STDMETHODIMP CTimelineImpl::GetDuration(REFERENCE_TIME* pDuration)
{
    if (!pDuration)
        return E_POINTER;
    Lock lock(m_lock);
    // The longest group decides: groups ending at 50 and 90 give 90, and a timeline without groups
    // gives 0.
    REFERENCE_TIME last = 0;
    for (const auto& g : m_groups)
        last = std::max(last, g->LastStop());
    *pDuration = last;
    return S_OK;
}

STDMETHODIMP CTimelineImpl::GetDefaultFPS(double* pFPS)
{
    if (!pFPS)
        return E_POINTER;
    *pFPS = m_defaultFps;
    return S_OK;
}

STDMETHODIMP CTimelineImpl::SetDefaultFPS(double FPS)
{
    // CreateEmptyNode passes this rate to SetOutputFPS without looking at the result, so one that
    // would be refused there must not get in here.
    if (FPS <= 0.0)
        return E_INVALIDARG;
    m_defaultFps = FPS;
    return S_OK;
}

STDMETHODIMP CTimelineImpl::GetChangeCount(LONG* pCount)
{
    if (!pCount)
        return E_POINTER;
    *pCount = m_changes.load();
    return S_OK;
}

} // namespace tavex::dshow::editing

namespace tavex::dshow {

// Copies a track's sources, in start order, into the caller's array and returns how many the track
// has. Each pointer written carries a reference for the caller to release. Null, or a node that is
// no track, gives 0.
long GetTrackSources(IAMTimelineTrack* track, IAMTimelineObj** sources, long capacity)
{
    editing::CTimelineNode* node = editing::NodeOf(track);
    if (!node || node->Type() != TIMELINE_MAJOR_TYPE_TRACK)
        return 0;
    IAMTimeline* timeline = nullptr;
    node->GetTimelineNoRef(&timeline);
    // A node is only ever built with a CTimelineImpl, so the downcast holds, and casting null
    // gives null.
    auto* impl = static_cast<editing::CTimelineImpl*>(timeline);
    // Counting and copying share one lock, so the list cannot change between them. Without a
    // timeline it stays empty and locks nothing.
    std::unique_lock<std::recursive_mutex> lock;
    if (impl)
        lock = std::unique_lock<std::recursive_mutex>(impl->TreeLock());
    const auto& children = node->Children();
    const long count = static_cast<long>(children.size());
    // With five sources and room for three, three are written and 5 is returned, which tells the
    // caller to come back with more room. A null array just asks for the count.
    for (long i = 0; i < count && i < capacity && sources; ++i) {
        sources[i] = static_cast<IAMTimelineObj*>(children[static_cast<std::size_t>(i)].p);
        sources[i]->AddRef();
    }
    return count;
}

} // namespace tavex::dshow
