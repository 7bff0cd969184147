// The timeline's life: construction with and without video, copies and what
// they share, clearing and resetting, the callback identity, and the
// reports of missing classes.
#include "TimelineFixture.h"

#include <overlays/OverlayImage.h>
#include <overlays/OverlayText.h>

#include <platform/dshow/MediaGuids.h>

using namespace tavex::timeline::testing;

namespace {

using LifecycleTest = TimelineTest;

// A rectangle that counts the overlays alive.
class CCountedOverlay final : public COverlayRectangle
{
public:
    CCountedOverlay() { ++live; }
    ~CCountedOverlay() override { --live; }
    // The count outlives a single test, so each test that reads it sets it to 0 first.
    static inline int live = 0;
};

} // namespace

TEST_F(LifecycleTest, WithoutVideoTheTimelineHasNoGroupsAndNoFilters)
{
    // The second argument turns video on and the third audio, so FALSE, TRUE sets m_bNoVideo
    // alone.
    QVXDSTimeline t(nullptr, FALSE, TRUE);
    EXPECT_TRUE(t.m_bNoVideo);
    EXPECT_FALSE(t.m_bNoAudio);
    long groups = -1;
    ASSERT_NE(t.GetTimeline(), nullptr);
    t.GetTimeline()->GetGroupCount(&groups);
    EXPECT_EQ(groups, 0);
    CComPtr<IAMTimelineGroup> group;
    EXPECT_EQ(t.GetVideoGroup(&group), E_FAIL);
    EXPECT_EQ(t.m_pPreZoomSG.p, nullptr);
    EXPECT_EQ(t.m_pOverlayFilter.p, nullptr);
    // The report appears when a constructor with video tries to create the missing class. Its
    // absence shows that filter creation was not even attempted.
    EXPECT_FALSE(Reported(u"CoCreateInstance() failed for CLSID_Overlay in CreateFilters()"));
}

TEST_F(LifecycleTest, CallbackAnswersOnlyTheGrabberInterface)
{
    QVXDSTimeline t(nullptr, FALSE, FALSE);
    // The pointer starts non-null so that a refused request can be seen to clear it.
    void* p = reinterpret_cast<void*>(1);
    EXPECT_EQ(t.QueryInterface(IID_IUnknown, &p), E_NOINTERFACE);
    EXPECT_EQ(p, nullptr);
    EXPECT_EQ(t.QueryInterface(IID_OF(ISampleGrabberCB), &p), S_OK);
    EXPECT_EQ(p, static_cast<ISampleGrabberCB*>(&t));
    EXPECT_EQ(t.QueryInterface(IID_OF(ISampleGrabberCB), nullptr), E_POINTER);
    // The counts are fixed answers and control no lifetime. Release returns 0, yet the object
    // lives on the stack and goes on being used below.
    EXPECT_EQ(t.AddRef(), 1u);
    EXPECT_EQ(t.Release(), 0u);
    EXPECT_EQ(t.BufferCB(0, nullptr, 0), S_OK);
    EXPECT_EQ(t.Reserved43(), 0);
}

TEST_F(LifecycleTest, MissingClassesAreReportedAndTheObjectLivesOn)
{
    // The class has to be withdrawn before construction, since the constructor is what tries to
    // create it.
    Withdraw(CLSID_AMTimeline);
    {
        QVXDSTimeline t(nullptr, TRUE, TRUE);
        EXPECT_TRUE(Reported(u"CoCreateInstance() failed for CLSID_AMTimeline"));
        EXPECT_EQ(t.GetTimeline(), nullptr);
        CComPtr<IAMTimelineGroup> group;
        EXPECT_EQ(t.GetVideoGroup(&group), E_FAIL);
        // Without a tree the duration is simply 0, while the operations that need the tree return
        // E_FAIL.
        EXPECT_EQ(t.GetDuration(), 0);
        EXPECT_EQ(t.EnableTransitions(TRUE), E_FAIL);
        EXPECT_EQ(t.PrepareSourcesForRender(), E_FAIL);
        // The filter library's classes are not registered here.
        EXPECT_TRUE(Reported(u"CoCreateInstance() failed for CLSID_Overlay in CreateFilters()"));
    }
    // The timeline class is put back first, so in the second half only the render engine is
    // missing.
    RestoreWithdrawn();
    Withdraw(CLSID_RenderEngine);
    QVXDSTimeline t(nullptr, TRUE, TRUE);
    EXPECT_TRUE(Reported(u"CreateRenderEngine() failed (constructor)"));
    CComPtr<IGraphBuilder> graph;
    EXPECT_EQ(t.GetFilterGraph(&graph), E_FAIL);
    // The tree does not depend on the engine: the video group is still made, and only the filter
    // graph is unavailable.
    EXPECT_EQ(t.GetVideoPin(), 0);
}

TEST_F(LifecycleTest, CopySharesOverlaysAndCopiesTheValueLists)
{
    CCountedOverlay::live = 0;
    // Held by pointer so that the source can be destroyed in the middle of the test, after the
    // copy.
    auto source = std::make_unique<QVXDSTimeline>(nullptr, TRUE, TRUE);
    ASSERT_EQ(source->CreateAudioGroup(nullptr), S_OK);
    // The array holds plain pointers, and the timeline that was given them frees them.
    source->m_arrOverlays.Add(new CCountedOverlay());
    source->m_arrOverlays.Add(new CCountedOverlay());
    EXPECT_EQ(CCountedOverlay::live, 2);
    for (int i = 0; i < 3; ++i) {
        CQuizQuestionGroup group;
        group.m_strName = CString(u"Q") + CString(char16_t(u'0' + i));
        source->m_arrQuizGroups.Add(group);
    }
    CZoomInfo key;
    key.m_rtKeyTime = 5;
    source->AddZoomInfo(key);
    source->m_arrRelocatedFrom.Add(u"/old/a.avi");
    {
        QVXDSTimeline copy(*source, FALSE);
        EXPECT_TRUE(copy.IsCopy());
        EXPECT_EQ(copy.GetVideoPin(), source->GetVideoPin());
        EXPECT_EQ(copy.GetAudioPin(), 1);
        EXPECT_EQ(copy.m_arrOverlays.GetSize(), 2);
        // Both arrays hold the same overlay objects, so the source must outlive any use of the
        // copy's overlays.
        EXPECT_EQ(copy.m_arrOverlays[0], source->m_arrOverlays[0]);
        ASSERT_EQ(copy.m_arrQuizGroups.GetSize(), 3);
        // Quiz groups are copied by value. Renaming the copy's second group leaves the source's as
        // Q1, the name the loop gave to index 1.
        copy.m_arrQuizGroups[1].SetName(u"renamed");
        EXPECT_EQ(source->m_arrQuizGroups[1].GetName(), CString(u"Q1"));
        EXPECT_EQ(copy.m_arrZoomInfo.GetSize(), 1);
        // The list of relocated paths is not carried over, unlike the zoom keys just above.
        EXPECT_EQ(copy.m_arrRelocatedFrom.GetSize(), 0);
        // The copy's tree has the source's groups and compositions.
        long groups = 0;
        copy.GetTimeline()->GetGroupCount(&groups);
        EXPECT_EQ(groups, 2);
        CComPtr<IAMTimelineComp> trans;
        ASSERT_EQ(copy.GetVideoComp(&trans, copy.GetTransCompNum()), S_OK);
        long tracks = 0;
        trans->VTrackGetCount(&tracks);
        EXPECT_EQ(tracks, 2);
    }
    // The copy is gone and both overlays are still alive. Had it freed what it shares, the source
    // would now hold dangling pointers and free them again.
    EXPECT_EQ(CCountedOverlay::live, 2);
    source.reset();
    EXPECT_EQ(CCountedOverlay::live, 0);
}

TEST_F(LifecycleTest, ClearEmptiesTheListsAndRebuildsTheLayout)
{
    CCountedOverlay::live = 0;
    QVXDSTimeline t(nullptr, TRUE, TRUE);
    ASSERT_EQ(t.CreateAudioGroup(nullptr), S_OK);
    AddSource(t, AddVideoTrack(t), u"/a.avi", 0, kSecond, 0, kSecond);
    t.m_arrOverlays.Add(new CCountedOverlay());
    t.m_arrBookmarks.Add(CBookmark());
    t.m_arrMarkerPairs.Add(MARKERPAIR());
    t.m_arrSearchFolders.Add(u"/x/");
    t.AddZoomInfo(CZoomInfo());
    ASSERT_EQ(t.ClearTimeline(), S_OK);
    // Clearing destroys the overlays themselves and does not merely empty the array.
    EXPECT_EQ(CCountedOverlay::live, 0);
    EXPECT_EQ(t.m_arrOverlays.GetSize(), 0);
    EXPECT_EQ(t.m_arrBookmarks.GetSize(), 0);
    EXPECT_EQ(t.m_arrMarkerPairs.GetSize(), 0);
    EXPECT_EQ(t.m_arrSearchFolders.GetSize(), 0);
    EXPECT_EQ(t.m_arrZoomInfo.GetSize(), 0);
    // The audio group is dropped for good, while the video group is rebuilt at index 0. Code that
    // needs audio after a clear has to create the group again.
    EXPECT_EQ(t.GetAudioPin(), -1);
    EXPECT_EQ(t.GetVideoPin(), 0);
    EXPECT_EQ(t.GetGroupCount(), 1);
    EXPECT_FALSE(t.HasVideoTracks());
    EXPECT_EQ(t.GetDuration(), 1); // the colour source

    // Reset keeps the lists.
    t.m_arrBookmarks.Add(CBookmark());
    // The audio group is added back so that the reset has one to drop. The bookmark must survive
    // the same call.
    ASSERT_EQ(t.CreateAudioGroup(nullptr), S_OK);
    ASSERT_EQ(t.ResetTimeline(), S_OK);
    EXPECT_EQ(t.m_arrBookmarks.GetSize(), 1);
    EXPECT_EQ(t.GetAudioPin(), -1);
    EXPECT_EQ(t.GetGroupCount(), 1);
}

TEST_F(LifecycleTest, GraphHelpersFindPinsByOrderAndName)
{
    QVXDSTimeline t(nullptr, TRUE, TRUE);
    CComPtr<IGraphBuilder> graph;
    ASSERT_EQ(t.GetFilterGraph(&graph), S_OK);
    CComPtr<IBaseFilter> grabber;
    ASSERT_EQ(QVXDSTimeline::AddFilter(graph, CLSID_SampleGrabber, u"Grabber", &grabber), S_OK);
    EXPECT_EQ(QVXDSTimeline::CountInputPins(grabber), 1);
    CComPtr<IPin> pin;
    EXPECT_EQ(QVXDSTimeline::GetInputPin(grabber, &pin, 0), S_OK);
    // CComPtr expects to be empty when its address is taken. Otherwise the pin it holds would be
    // overwritten without being released.
    pin = nullptr;
    EXPECT_EQ(QVXDSTimeline::GetInputPin(grabber, &pin, 1), E_FAIL);
    EXPECT_EQ(QVXDSTimeline::GetOutputPin(grabber, &pin, 0), S_OK);
    pin = nullptr;
    EXPECT_EQ(QVXDSTimeline::GetUnconnectedPin(grabber, PINDIR_INPUT, &pin), S_OK);
    CComPtr<IBaseFilter> none;
    // This class is not registered, so nothing is added and the output pointer stays null.
    EXPECT_NE(QVXDSTimeline::AddFilter(graph, CLSID_QVXFileSource, u"x", &none), S_OK);
    EXPECT_EQ(none.p, nullptr);
}

TEST_F(LifecycleTest, OverlaysAreMadeAndNamedByKind)
{
    QVXDSTimeline t(nullptr, FALSE, FALSE);
    struct Case {
        const char16_t* kind;
        const CRuntimeClass* made;
        const char16_t* name;
    };
    // Kinds are matched without regard to case, as "ELLIPSE" and "imageabove" show, but the name
    // comes back in one fixed spelling. A spotlight can be made, yet its name is empty.
    const Case cases[] = {
        {u"rectangle", RUNTIME_CLASS(COverlayRectangle), u"Rectangle"},
        {u"ELLIPSE", RUNTIME_CLASS(COverlayEllipse), u"Ellipse"},
        {u"Text", RUNTIME_CLASS(COverlayText), u"Text"},
        {u"imageabove", RUNTIME_CLASS(COverlayImageAbove), u"ImageAbove"},
        {u"Spotlight", RUNTIME_CLASS(COverlaySpotlight), u""},
    };
    for (const Case& c : cases) {
        // CreateOverlay hands over a new object that the caller must delete.
        std::unique_ptr<COverlay> overlay(t.CreateOverlay(c.kind));
        ASSERT_NE(overlay, nullptr) << CString(c.kind).qt().toStdString();
        EXPECT_EQ(overlay->GetRuntimeClass(), c.made);
        // The old text shows that the name is overwritten even when the result is empty, as for
        // the spotlight.
        CString name = u"stale";
        EXPECT_EQ(t.GetOverlayTypeName(overlay.get(), name), S_OK);
        EXPECT_EQ(name, CString(c.name));
    }
    EXPECT_EQ(t.CreateOverlay(u"Arrow"), nullptr);
    EXPECT_EQ(t.CreateOverlay(nullptr), nullptr);
}
