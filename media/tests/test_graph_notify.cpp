// Graph notices reach the window a graph was told to notify as the posted
// message, on the window's thread, also when the event comes from another
// thread; a window gone before delivery gets nothing.
#include <media/audionotes/AudioRecorder.h>
#include <media/audionotes/GraphNotify.h>
#include <media/QVXDSFileWriter.h>

#include <platform/dshow/FilterGraph.h>
#include <platform/dshow/GraphInterfaces.h>
#include <platform/win/ui/Wnd.h>

#include <platform/com/ComPtr.h>

#include <QCoreApplication>
#include <QThread>
#include <QWidget>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

// Sends events into a filter graph and checks that they arrive as messages at the window the graph
// was told to notify. NoticeWindow records the two notice messages and whether they came on the
// GUI thread. Delivery is queued: an event only posts, and nothing arrives until the test
// processes events, which is what lets a window vanish in between.
class NoticeWindow : public CWnd
{
public:
    NoticeWindow() { Attach(&m_widget); }
    // The widget is a member, so the window must let go of it before it is destroyed.
    ~NoticeWindow() override { Detach(); }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_GRAPHNOTIFY || message == WM_AUDIO_RECORDER_EVENT) {
            m_seen.push_back({message, lParam});
            m_onGuiThread = QThread::currentThread() == QCoreApplication::instance()->thread();
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
    QWidget m_widget;
    std::vector<std::pair<UINT, LPARAM>> m_seen;
    bool m_onGuiThread = false;
};

TEST(GraphNotify, AnEventFromAnotherThreadArrivesAsThePostedMessage)
{
    InstallGraphNotifyPoster();
    for (UINT message : {WM_GRAPHNOTIFY, WM_AUDIO_RECORDER_EVENT}) {
        NoticeWindow window;
        CComPtr<IGraphBuilder> graph;
        ASSERT_EQ(tavex::dshow::CreateFilterGraph(__uuidof(IGraphBuilder), reinterpret_cast<void**>(&graph)), S_OK);
        CComQIPtr<IMediaEventEx> events(graph.p);
        ASSERT_EQ(events->SetNotifyWindow(reinterpret_cast<OAHWND>(window.GetSafeHwnd()), message, 77), S_OK);
        CComQIPtr<IMediaEventSink> sink(graph.p);
        // Plays the part of a filter's streaming thread; joining it first means the event has been
        // raised before the loop below looks for the message.
        std::thread streaming([&] { sink->Notify(EC_USERABORT, 0, 0); });
        streaming.join();
        // Stops at the first message and gives up after 100 rounds, so a lost notice fails instead
        // of hanging.
        for (int i = 0; i < 100 && window.m_seen.empty(); ++i)
            QCoreApplication::processEvents();
        ASSERT_EQ(window.m_seen.size(), 1u) << message;
        EXPECT_EQ(window.m_seen[0].first, message);
        EXPECT_EQ(window.m_seen[0].second, 77);
        EXPECT_TRUE(window.m_onGuiThread);
        // The graph must forget the window before the window goes.
        events->SetNotifyWindow(0, 0, 0);
    }
}

TEST(GraphNotify, AWindowGoneBeforeDeliveryGetsNothing)
{
    InstallGraphNotifyPoster();
    CComPtr<IGraphBuilder> graph;
    ASSERT_EQ(tavex::dshow::CreateFilterGraph(__uuidof(IGraphBuilder), reinterpret_cast<void**>(&graph)), S_OK);
    CComQIPtr<IMediaEventEx> events(graph.p);
    {
        NoticeWindow window;
        events->SetNotifyWindow(reinterpret_cast<OAHWND>(window.GetSafeHwnd()), WM_GRAPHNOTIFY, 0);
        // No events are processed inside this block, so the notice is still on its way when the
        // window is destroyed.
        CComQIPtr<IMediaEventSink>(graph.p)->Notify(EC_USERABORT, 0, 0);
        events->SetNotifyWindow(0, 0, 0);
    }
    QCoreApplication::processEvents(); // must not reach the destroyed window
    SUCCEED();
}

} // namespace
