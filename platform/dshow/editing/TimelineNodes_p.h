// The nodes of an editing timeline: one class answers every node interface
// its kind has, so a group is also a composition and every node an object.
// The render engine reads the tree through these classes directly.
#pragma once

#include <platform/dshow/editing/EditingInterfaces.h>

#include <platform/dshow/BaseUnknown.h>

#include <platform/com/ComPtr.h>
#include <platform/win/CString.h>

#include <atomic>
#include <mutex>
#include <vector>

namespace tavex::dshow::editing {

// Models an editing timeline as a tree of reference-counted nodes that one timeline object owns
// from the top. The timeline holds the groups, and each node holds its children, effects and
// transitions through counted pointers, while the pointers back to parent and timeline are plain,
// so no cycle of references forms. Nodes and timeline share one recursive mutex, kept in the
// timeline and reached from a node through LockTree. COM callers use the interface methods; the
// render engine uses the inline accessors, which take no lock and add no reference, so it has to
// hold the tree lock itself.
class CTimelineImpl;

// Every node has all nine interfaces as C++ bases, whatever its kind, so a successful cast says
// nothing about what the node is. The kind lives in m_type, and HasFace tells which interfaces
// belong to it. Fields of the other kinds are present too and keep their defaults.
class CTimelineNode final : public IAMTimelineObj,
                            public IAMTimelineGroup,
                            public IAMTimelineComp,
                            public IAMTimelineTrack,
                            public IAMTimelineSrc,
                            public IAMTimelineEffectable,
                            public IAMTimelineEffect,
                            public IAMTimelineTransable,
                            public IAMTimelineTrans
{
public:
    CTimelineNode(CTimelineImpl* timeline, TIMELINE_MAJOR_TYPE type);
    // Not virtual, so a node must be deleted as a CTimelineNode; deleting through an interface
    // pointer would be undefined behaviour.
    ~CTimelineNode();

    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
    // The count starts at 0, not 1, so a new node belongs to nobody until a first AddRef, such as
    // the one a CComPtr makes. A paired AddRef and Release before that would take the count from 0
    // to 1 and back to 0.
    STDMETHODIMP_(ULONG) AddRef() override { return ++m_refs; }
    STDMETHODIMP_(ULONG) Release() override;

    // IAMTimelineObj
    STDMETHODIMP GetStartStop(REFERENCE_TIME* pStart, REFERENCE_TIME* pStop) override;
    STDMETHODIMP SetStartStop(REFERENCE_TIME Start, REFERENCE_TIME Stop) override;
    STDMETHODIMP GetTimelineType(TIMELINE_MAJOR_TYPE* pType) override;
    STDMETHODIMP GetSubObjectGUID(GUID* pVal) override;
    STDMETHODIMP SetSubObjectGUID(GUID newVal) override;
    STDMETHODIMP GetMuted(BOOL* pVal) override;
    STDMETHODIMP SetMuted(BOOL newVal) override;
    STDMETHODIMP GetPropertySetter(IPropertySetter** pVal) override;
    STDMETHODIMP SetPropertySetter(IPropertySetter* newVal) override;
    STDMETHODIMP FixTimes(REFERENCE_TIME* pStart, REFERENCE_TIME* pStop) override;
    STDMETHODIMP GetGroupIBelongTo(IAMTimelineGroup** ppGroup) override;
    STDMETHODIMP GetTimelineNoRef(IAMTimeline** ppResult) override;
    STDMETHODIMP RemoveAll() override;

    // IAMTimelineGroup
    STDMETHODIMP GetMediaType(AM_MEDIA_TYPE* pmt) override;
    STDMETHODIMP SetMediaType(AM_MEDIA_TYPE* pmt) override;
    STDMETHODIMP SetOutputFPS(double FPS) override;
    STDMETHODIMP GetOutputFPS(double* pFPS) override;
    STDMETHODIMP SetGroupName(BSTR pGroupName) override;
    STDMETHODIMP GetGroupName(BSTR* pGroupName) override;
    STDMETHODIMP SetPreviewMode(BOOL fPreview) override;
    STDMETHODIMP GetPreviewMode(BOOL* pfPreview) override;
    STDMETHODIMP SetOutputBuffering(int nBuffer) override;
    STDMETHODIMP GetOutputBuffering(int* pnBuffer) override;
    STDMETHODIMP GetTimeline(IAMTimeline** ppTimeline) override;

    // IAMTimelineComp
    STDMETHODIMP VTrackInsBefore(IAMTimelineObj* pVirtualTrack, long Priority) override;
    STDMETHODIMP VTrackGetCount(long* pVal) override;
    STDMETHODIMP GetVTrack(IAMTimelineObj** ppVirtualTrack, long Which) override;

    // IAMTimelineTrack
    STDMETHODIMP SrcAdd(IAMTimelineObj* pSource) override;
    STDMETHODIMP GetNextSrc(IAMTimelineObj** ppSrc, REFERENCE_TIME* pInOut) override;
    STDMETHODIMP GetSrcAtTime(IAMTimelineObj** ppSrc, REFERENCE_TIME Time, long SearchDirection) override;
    STDMETHODIMP GetSourcesCount(long* pVal) override;
    STDMETHODIMP AreYouBlank(long* pVal) override;

    // IAMTimelineSrc
    STDMETHODIMP GetMediaTimes(REFERENCE_TIME* pStart, REFERENCE_TIME* pStop) override;
    STDMETHODIMP SetMediaTimes(REFERENCE_TIME Start, REFERENCE_TIME Stop) override;
    STDMETHODIMP GetMediaName(BSTR* pVal) override;
    STDMETHODIMP SetMediaName(BSTR newVal) override;
    STDMETHODIMP GetStreamNumber(long* pVal) override;
    STDMETHODIMP SetStreamNumber(long Val) override;
    STDMETHODIMP GetStretchMode(int* pnStretchMode) override;
    STDMETHODIMP SetStretchMode(int nStretchMode) override;
    STDMETHODIMP GetDefaultFPS(double* pFPS) override;
    STDMETHODIMP SetDefaultFPS(double FPS) override;
    STDMETHODIMP GetMediaLength(REFERENCE_TIME* pLength) override;
    STDMETHODIMP SetMediaLength(REFERENCE_TIME Length) override;

    // IAMTimelineEffectable
    STDMETHODIMP EffectInsBefore(IAMTimelineObj* pFX, long priority) override;
    STDMETHODIMP EffectGetCount(long* pCount) override;
    STDMETHODIMP GetEffect(IAMTimelineObj** ppFx, long Which) override;

    // IAMTimelineEffect
    STDMETHODIMP EffectGetPriority(long* pVal) override;

    // IAMTimelineTransable
    STDMETHODIMP TransAdd(IAMTimelineObj* pTrans) override;
    STDMETHODIMP TransGetCount(long* pCount) override;
    STDMETHODIMP GetNextTrans(IAMTimelineObj** ppTrans, REFERENCE_TIME* pInOut) override;

    // IAMTimelineTrans
    STDMETHODIMP GetCutPoint(REFERENCE_TIME* pTLTime) override;
    STDMETHODIMP SetCutPoint(REFERENCE_TIME TLTime) override;
    STDMETHODIMP GetSwapInputs(BOOL* pVal) override;
    STDMETHODIMP SetSwapInputs(BOOL pVal) override;

    // For the timeline and the render engine; callers hold the tree lock.
    TIMELINE_MAJOR_TYPE Type() const { return m_type; }
    CTimelineNode* Parent() const { return m_parent; }
    // Returns the live list, not a copy. The tree lock is recursive, so it does not stop the same
    // thread from editing the list in the middle of a loop, which would invalidate the iterators.
    // The list may also hold a node's last reference: take a CComPtr before a call that can remove
    // the node.
    const std::vector<CComPtr<CTimelineNode>>& Children() const { return m_children; }
    const std::vector<CComPtr<CTimelineNode>>& Effects() const { return m_effects; }
    REFERENCE_TIME Start() const { return m_start; }
    REFERENCE_TIME Stop() const { return m_stop; }
    REFERENCE_TIME MediaStart() const { return m_mediaStart; }
    REFERENCE_TIME MediaStop() const { return m_mediaStop; }
    const CString& MediaName() const { return m_mediaName; }
    int StretchMode() const { return m_stretchMode; }
    long StreamNumber() const { return m_stream; }
    bool Muted() const { return m_muted; }
    const GUID& SubObject() const { return m_subObject; }
    // Borrowed pointer, null while no setter is stored. Take a reference to keep it beyond the
    // lock.
    IPropertySetter* Setter() const { return m_setter; }
    // A plain struct copy of the result shares the format block pointer with the node; a copy that
    // outlives the lock needs its own format block.
    const AM_MEDIA_TYPE& GroupType() const { return m_mediaType; }
    double Fps() const { return m_fps; }
    // The latest stop of the sources below (0 when none).
    REFERENCE_TIME LastStop() const;
    // The group above (or this one).
    CTimelineNode* Group();
    void Detach();

    // A node is one of these when it has the interface at all.
    bool HasFace(REFIID riid) const;

private:
    friend class CTimelineImpl;
    // Edits and reads of the tree keep out of the render engine's pins,
    // which read it while they stream.
    std::unique_lock<std::recursive_mutex> LockTree() const;
    // Goes with edits, so that the timeline's change count moves; reads have no need of it.
    void Touch();
    // The target list is a parameter, so one routine can serve several of the node's lists. The
    // major types are separate bits, so the allowed argument can name more than one kind:
    // composition (1) and track (2) together make 3.
    HRESULT Insert(std::vector<CComPtr<CTimelineNode>>& list, IAMTimelineObj* obj, long priority,
                   TIMELINE_MAJOR_TYPE allowed);

    std::atomic<ULONG> m_refs{0};
    // Plain pointer, as a counted one would make a cycle with the timeline's hold on its groups.
    // It can become null while clients still hold the node, see Forget.
    CTimelineImpl* m_timeline; // the timeline outlives none of its nodes' use
    const TIMELINE_MAJOR_TYPE m_type;
    // Not counted: the parent already owns this node through one of its lists.
    CTimelineNode* m_parent = nullptr;
    std::vector<CComPtr<CTimelineNode>> m_children; // compositions, tracks or sources
    std::vector<CComPtr<CTimelineNode>> m_effects;
    std::vector<CComPtr<CTimelineNode>> m_transitions;
    // Times are in units of 100 ns, so 2.5 seconds is 25,000,000.
    REFERENCE_TIME m_start = 0;
    REFERENCE_TIME m_stop = 0;
    GUID m_subObject{};
    bool m_muted = false;
    CComPtr<IPropertySetter> m_setter;
    // group
    AM_MEDIA_TYPE m_mediaType{};
    // At 15 frames a second one frame lasts about 666,667 time units.
    double m_fps = 15.0;
    CString m_groupName;
    BOOL m_preview = TRUE;
    // Counted in frames: 30 frames at the default 15 a second are two seconds.
    int m_buffering = 30;
    // source
    REFERENCE_TIME m_mediaStart = 0;
    REFERENCE_TIME m_mediaStop = 0;
    REFERENCE_TIME m_mediaLength = 0;
    CString m_mediaName;
    long m_stream = 0;
    int m_stretchMode = RESIZEF_STRETCH;
    double m_defaultFps = 0.0;
    // transition
    REFERENCE_TIME m_cutPoint = 0;
    BOOL m_swapInputs = FALSE;
};

class CTimelineImpl final : public CUnknown, public IAMTimeline
{
public:
    // With a non-null outer the timeline is aggregated, and its ordinary IUnknown calls go to that
    // outer object; nodes have no such support and count for themselves.
    explicit CTimelineImpl(LPUNKNOWN outer);
    ~CTimelineImpl() override;
    DECLARE_IUNKNOWN
    STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

    STDMETHODIMP CreateEmptyNode(IAMTimelineObj** ppObj, TIMELINE_MAJOR_TYPE Type) override;
    STDMETHODIMP AddGroup(IAMTimelineObj* pGroup) override;
    STDMETHODIMP GetGroupCount(long* pCount) override;
    STDMETHODIMP GetGroup(IAMTimelineObj** ppGroup, long WhichGroup) override;
    STDMETHODIMP ClearAllGroups() override;
    STDMETHODIMP EnableTransitions(BOOL fEnabled) override;
    STDMETHODIMP TransitionsEnabled(BOOL* pfEnabled) override;
    STDMETHODIMP EnableEffects(BOOL fEnabled) override;
    STDMETHODIMP EffectsEnabled(BOOL* pfEnabled) override;
    STDMETHODIMP GetDuration(REFERENCE_TIME* pDuration) override;
    STDMETHODIMP GetDefaultFPS(double* pFPS) override;
    STDMETHODIMP SetDefaultFPS(double FPS) override;
    STDMETHODIMP GetChangeCount(LONG* pCount) override;

    // Guards the whole tree; recursive, as operations call one another.
    std::recursive_mutex& TreeLock() { return m_lock; }
    // Atomic, so the count can be read without the tree lock. Compare counts for being different,
    // not greater, since a LONG can wrap.
    void Touch() { ++m_changes; }
    // Nodes drop their pointer to a timeline that goes first.
    void Forget(CTimelineNode* node);
    void Adopt(CTimelineNode* node);
    // Groups are held in m_groups and not in another node's child list, so removing one goes
    // through the timeline.
    void RemoveGroup(CTimelineNode* group);
    const std::vector<CComPtr<CTimelineNode>>& Groups() const { return m_groups; }
    // The timeline's on/off switch, unlike the node's m_transitions, which is a list.
    bool Transitions() const { return m_transitions; }

private:
    std::recursive_mutex m_lock;
    std::vector<CComPtr<CTimelineNode>> m_groups;
    // Plain pointers, so an entry has to go before its node is freed. Members are destroyed in
    // reverse order: this list is gone before m_groups releases its nodes, so work that needs both
    // belongs in the destructor body.
    std::vector<CTimelineNode*> m_nodes; // every live node, not counted
    std::atomic<LONG> m_changes{0};
    bool m_transitions = true;
    bool m_effects = true;
    double m_defaultFps = 15.0;
};

// Takes IUnknown so that a pointer to any of the interfaces can be passed. A CTimelineNode pointer
// does not convert by itself, because its nine bases make the conversion ambiguous.
CTimelineNode* NodeOf(IUnknown* object);

} // namespace tavex::dshow::editing
