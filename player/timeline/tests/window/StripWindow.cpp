// The player's strip in a real window, for the window test: a 60 s
// recording zoomed to 10 s - 30 s with a task segment 20 s - 25 s; prints
// every seek, Apply and view change of the fake player; Escape ends it.
#include <player/timeline/PlayerPanelView.h>

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include <cstdio>

namespace {

// Each callback becomes one line on stdout: a word for its kind, then a time in units of 100 ns.
// The test splits the line at spaces and reads the first two parts, so the word must come first
// and hold no space.
class PrintingPlayer : public IPlayerPanelView
{
public:
    // The pointer is borrowed. main creates the strip before this object, so the strip is also
    // destroyed after it.
    explicit PrintingPlayer(CPlayerPanelView* strip) : m_strip(strip) {}
    void SeekFromTimeline(LONGLONG t) override { Print("seek", t); }
    void SelectionDragged(LONGLONG t, LONGLONG, LONGLONG) override { Print("selection", t); }
    void MarkerActivated(ITavexEventMarker*, LONGLONG t) override { Print("marker", t); }
    void SegmentClicked(ITavexEventTask*, LONGLONG t, LONGLONG, LONGLONG) override { Print("segment", t); }
    void SelectionMarkerMoved(LONGLONG t) override { Print("selmarker", t); }
    bool IsSeekAllowed() override { return true; }
    // The call brings no range, so it is read back from the scale; a view of 10 s - 30 s prints as
    // "view 100000000 300000000".
    void ZoomChanged() override
    {
        std::printf("view %lld %lld\n", static_cast<long long>(m_strip->GetScale()->visibleStart),
                    static_cast<long long>(m_strip->GetScale()->visibleEnd));
        std::fflush(stdout);
    }
    void EnableApplyCancel() override
    {
        std::printf("apply\n");
        std::fflush(stdout);
    }

private:
    static void Print(const char* what, LONGLONG t)
    {
        std::printf("%s %lld\n", what, static_cast<long long>(t));
        // Into a pipe stdout is fully buffered: without the flush a line would wait here while the
        // test already looks for it.
        std::fflush(stdout);
    }
    CPlayerPanelView* m_strip;
};

// Installed on the application, it sees a key press before the receiving widget does, so Escape
// works whichever widget has the focus.
class Quit : public QObject
{
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
            QApplication::quit();
        // False passes the event on to its receiver, Escape included.
        return false;
    }
};

// A task of one segment.
class OneSegmentTask : public ITavexEventTask
{
public:
    STDMETHOD(QueryInterface)(REFIID, void** out) override
    {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // The task lives on main's stack, so the counts are fixed and Release deletes nothing.
    STDMETHOD_(ULONG, AddRef)() override { return 2; }
    STDMETHOD_(ULONG, Release)() override { return 1; }
// Defines a method that fails and leaves its out parameters untouched.
#define NI(name, ...)                                                                                                  \
    STDMETHOD(name)(__VA_ARGS__) override                                                                              \
    {                                                                                                                  \
        return E_NOTIMPL;                                                                                              \
    }
    NI(GetTime, VARIANT*, VARIANT*)
    NI(GetTimeRange, VARIANT*, VARIANT*)
    NI(GetAppTag, int*)
    NI(GetWndClassTag, int*)
    NI(GetHWND, VARIANT*)
    NI(GetEventTypeID, GUID*)
    NI(GetItemAttributeValue, ULONG, int, BSTR*)
    NI(GetEventRect, int*, int*, int*, int*)
    NI(MatchText, BSTR, int*, int)
    NI(GetTaskID, int*)
    NI(GetTaskName, BSTR*)
    NI(GetScore, int*)
    NI(GetScoreString, BSTR*)
    STDMETHOD(GetSegmentCount)(int* count) override
    {
        *count = 1;
        return S_OK;
    }
    // The index is ignored, as there is one segment; 200000000 units of 100 ns are 20 s.
    STDMETHOD(GetSegmentTimes)(int, VARIANT* start, VARIANT* end) override
    {
        start->vt = end->vt = VT_I8;
        start->llVal = 200000000;
        end->llVal = 250000000;
        return S_OK;
    }
    NI(GetNotes, BSTR*)
    NI(GetTaskProperty, int, int*)
    NI(GetText2, BSTR*)
    NI(GetAudioNotePath, BSTR*)
    NI(SetTaskID, int)
    NI(SetScore, int)
    NI(GetTotalDuration, VARIANT*)
#undef NI
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Timeline Strip"));
    // Window and strip share one size and origin, so the points the test clicks in the window are
    // also points of the strip.
    window.setGeometry(0, 0, 638, 70);
    CPlayerPanelView strip;
    strip.Create(nullptr, u"", WS_CHILD | WS_VISIBLE, RECT{0, 0, 638, 70}, nullptr, 1);
    strip.GetWidget()->setParent(&window);
    strip.GetWidget()->setGeometry(0, 0, 638, 70);
    PrintingPlayer player(&strip);
    strip.GetScale()->SetWidth(638);
    strip.GetScale()->dragBeyondView = true;
    strip.SetLength(600000000);
    OneSegmentTask task;
    strip.ShowTask(&task);
    strip.ZoomToRange(100000000, 300000000);
    // Set after the length, task and zoom, so those setup calls find no player to report to.
    strip.SetPlayer(&player);
    Quit quit;
    app.installEventFilter(&quit);
    window.show();
    std::printf("ready\n");
    std::fflush(stdout);
    return app.exec();
}
