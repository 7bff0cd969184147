// The player's strip in an offscreen window with a fake player, 60 s long
// on 600 usable pixels: one pixel is 100,000 units (10 ms).
#pragma once

#include "FakeEvents.h"
#include "PanelTestSupport.h"

#include <player/timeline/PlayerPanelView.h>

#include <project/QVXSorvaSession.h>

#include <QDir>
#include <QTest>

#include <string>

namespace timeline_test {

// Stands in for both interfaces the strip talks to and logs what it is told, in order. The playing
// flags and the end are plain fields that a test sets to choose the player's state.
class FakePlayer : public IPlayerPanelView, public ITimelinePlayer
{
public:
    void SeekFromTimeline(LONGLONG t) override { Log("seek", t); }
    void SelectionDragged(LONGLONG t, LONGLONG, LONGLONG) override { Log("selection", t); }
    void MarkerActivated(ITavexEventMarker*, LONGLONG t) override { Log("marker", t); }
    void SegmentClicked(ITavexEventTask*, LONGLONG t, LONGLONG, LONGLONG) override { Log("segment", t); }
    void SelectionMarkerMoved(LONGLONG t) override { Log("selmarker", t); }
    bool IsSeekAllowed() override { return true; }
    void ZoomChanged() override { ++zooms; }
    void EnableApplyCancel() override { ++applies; }
    bool IsPlaying() const override { return playing; }
    bool IsPlayingRanges() const override { return playingRanges; }
    LONGLONG GetEnd() const override { return end; }
    // Logs a name but no time, as PlayTask does, so after either call the entries in calls and
    // times no longer share indexes.
    void Play() override { calls.push_back("play"); }
    void PlayTask(bool seekFirst) override { calls.push_back(seekFirst ? "playtask seek" : "playtask"); }

    void Log(const char* what, LONGLONG t)
    {
        calls.push_back(what);
        times.push_back(t);
    }
    std::vector<std::string> calls;
    std::vector<LONGLONG> times;
    int zooms = 0;
    int applies = 0;
    bool playing = false;
    bool playingRanges = false;
    LONGLONG end = 600000000;
};

constexpr LONGLONG kLength = 600000000;
// One pixel at full zoom: 600,000,000 units over 638 - 19 - 19 = 600 usable pixels.
constexpr LONGLONG kPixel = 1000000;

struct StripFixture {
    StripFixture()
    {
        host = std::make_unique<QWidget>();
        host->resize(638, 70);
        strip.Create(nullptr, u"", WS_CHILD | WS_VISIBLE, RECT{0, 0, 638, 70}, nullptr, 2000);
        strip.GetWidget()->setParent(host.get());
        strip.GetWidget()->setGeometry(0, 0, 638, 70);
        strip.SetPlayer(&player);
        // The cast picks one of the player's two bases. The lambda holds the fixture's address, so
        // the fixture must stay where it was built.
        strip.SetActivePlayerSource([this] { return static_cast<ITimelinePlayer*>(&player); });
        host->show();
        // The wait below lets the window reach the screen; its result is dropped, so a timeout
        // does not stop the test.
        host->activateWindow();
        (void)QTest::qWaitForWindowExposed(host.get());
        strip.GetScale()->SetWidth(638);
        strip.SetLength(kLength);
    }
    CPlayerPanelLines::Segments* Seg() const { return strip.GetSegmentsLine(); }
    QWidget* SegW() const { return Seg()->GetWidget(); }
    int X(LONGLONG t) const { return strip.GetScale()->TimeToX(t); }
    // A recording with the fake marker stream; the strip finds it by id.
    void UseRecording(FakeMarkerStream* stream)
    {
        recording = std::make_shared<QVXSorvaSession>(nullptr);
        recording->AddStream(stream);
        // Any id gets the same recording. The member is read at lookup time, so a later call's
        // recording is the one returned.
        strip.SetRecordingLookup([this](const GUID&) { return recording; });
    }
    // Saves the strip as it is shown.
    void Shot(const QString& name)
    {
        // Creates missing parent folders too. The macro must be a string literal, because it is
        // joined to others here.
        QDir().mkpath(QStringLiteral(TAVEX_TIMELINE_SHOTS));
        strip.GetWidget()->grab().save(QStringLiteral(TAVEX_TIMELINE_SHOTS "/") + name + QStringLiteral(".png"));
    }

    // The strip is declared last and so destroyed first, while the player, recording and window it
    // uses still exist.
    std::unique_ptr<QWidget> host;
    FakePlayer player;
    std::shared_ptr<QVXSorvaSession> recording;
    CPlayerPanelView strip;
};

} // namespace timeline_test
