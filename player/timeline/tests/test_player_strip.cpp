/*
 * Drives a player strip through synthetic mouse input and direct calls, then compares what the
 * strip, its lines and its scale report with times worked out by hand. A StripFixture supplies the
 * strip, a mapping from times to pixels and a player object that logs the calls and times it
 * receives; several tests clear those logs after setup so that only the gesture under test is
 * seen. Times are counts of 100 ns, while the filter's range lists are in milliseconds. The
 * painting tests require partial, thinned-out and scrolled painting to match a plain full paint
 * pixel for pixel.
 */
#include "StripTestSupport.h"

#include <player/timeline/TimelineBitmaps.h>

#include <gtest/gtest.h>

#include <QPainter>

using namespace timeline_test;
using namespace CPlayerPanelObjects;

namespace {

// Attach takes over the reference the new object starts with; plain assignment would add a second
// one that nobody releases.
CComPtr<FakeTask> Task(std::vector<std::pair<LONGLONG, LONGLONG>> parts)
{
    CComPtr<FakeTask> task;
    task.Attach(new FakeTask(std::move(parts)));
    return task;
}

// Sorting by start, then end, lets a test list the expected bands in time order whatever order the
// line keeps them in.
std::vector<std::pair<LONGLONG, LONGLONG>> Bands(CPlayerPanelLines::Segments* line)
{
    std::vector<std::pair<LONGLONG, LONGLONG>> out;
    for (ConnectorBase* band : line->GetBands())
        out.emplace_back(band->GetStart(), band->GetEnd());
    std::sort(out.begin(), out.end());
    return out;
}

constexpr LONGLONG S = 10000000; // one second

} // namespace

TEST(PlayerObjectsTest, SelectionPairAtOneTimeAndCrossed)
{
    StripFixture f;
    f.strip.ShowSelection(false);
    f.strip.SetSelection(20 * S, 20 * S, true);
    SelectionMarker* a = f.Seg()->GetSelectionStart();
    SelectionMarker* b = f.Seg()->GetSelectionEnd();
    // With both markers on one time their positions cannot tell them apart, yet exactly one of
    // them must come out as the start.
    a->UpdateRole();
    b->UpdateRole();
    EXPECT_NE(a->IsStart(), b->IsStart());
    // When the shown id is 0 the comparison falls back to the normal id, so the two pictures must
    // differ whichever id a is using.
    EXPECT_NE(a->GetShownId() == 0 ? a->GetNormalId() : a->GetShownId(), b->GetNormalId());
    f.Shot(QStringLiteral("selection_at_one_time"));
    // Dragging the start past the end swaps pictures and tips.
    f.strip.SetSelection(10 * S, 30 * S, true);
    CString tip;
    a->GetTooltipText(tip);
    EXPECT_TRUE(tip.qt().startsWith(QStringLiteral("Selection Start\r\nTime: 0:00:10.00\r\nDuration: 0:00:20.00")))
        << tip.qt().toStdString();
    QWidget* w = f.SegW();
    Press(w, {a->GetRect().left + 5, 5});
    ASSERT_EQ(f.Seg()->GetCapturedObject(), a);
    // Marker b stays at 30 s, so taking a from 10 s to 40 s crosses it. The drag and the release
    // keep the 5 px offset of the press.
    Drag(w, {f.X(40 * S) + 5, 5});
    Release(w, {f.X(40 * S) + 5, 5});
    // The objects keep their identity and trade roles: a is still the marker that was dragged, but
    // it is now the end, and its picture and tip follow the new role.
    EXPECT_FALSE(a->IsStart());
    EXPECT_TRUE(b->IsStart());
    EXPECT_EQ(a->GetNormalId(), CPlayerPanelBitmaps::kSelectionEnd);
    a->GetTooltipText(tip);
    EXPECT_TRUE(tip.qt().startsWith(QStringLiteral("Selection End"))) << tip.qt().toStdString();
    f.Shot(QStringLiteral("selection_crossed"));
}

TEST(PlayerObjectsTest, OverlappingHandlesGiveTheClickToTheLastHovered)
{
    StripFixture f;
    // A band this short puts its two handles so close that their rectangles overlap; the asserts
    // on p make sure the point really lies in both.
    CComPtr<FakeTask> task = Task({{20 * S, 20 * S + 5 * kPixel}});
    f.strip.ShowTask(task);
    ConnectorBase* band = f.Seg()->GetBands().at(0);
    TaskMarkerEnd* first = band->GetStartHandle();
    TaskMarkerEnd* second = band->GetEndHandle();
    const CRect overlap = first->GetRect();
    const POINT p{overlap.left + 3, overlap.bottom - 2};
    ASSERT_TRUE(first->GetRect().PtInRect(p)) << first->GetRect().left << " " << first->GetRect().right;
    ASSERT_TRUE(second->GetRect().PtInRect(p))
        << second->GetRect().left << " " << second->GetRect().right << " " << second->GetRect().top << " "
        << second->GetRect().bottom << " p " << p.x << " " << p.y;
    // Each handle is made hot and then cooled again, so neither is hot when the hits are tested.
    // What decides is which one was hot last, and repeating the step for the first handle must
    // turn the result round.
    first->SetHot(true, nullptr);
    first->SetHot(false, nullptr);
    second->SetHot(true, nullptr);
    second->SetHot(false, nullptr);
    EXPECT_TRUE(second->HitTest(p));
    EXPECT_FALSE(first->HitTest(p));
    first->SetHot(true, nullptr);
    first->SetHot(false, nullptr);
    EXPECT_TRUE(first->HitTest(p));
    EXPECT_FALSE(second->HitTest(p));
}

TEST(PlayerObjectsTest, MarkerTipTexts)
{
    StripFixture f;
    auto* stream = new FakeMarkerStream;
    f.UseRecording(stream);
    // The test gives up its own reference at once because it does not use the pointer again. Tests
    // that read the stream's fields later keep theirs until the end.
    stream->Release();
    struct Case {
        CString note, score, expected;
    };
    // A note of 31 characters is cut to 30 plus three dots, empty texts get their placeholders,
    // and a line break inside a note becomes one space. The expected texts open with \r\n but
    // separate the later lines with \n alone.
    const Case cases[] = {
        {CString(u"1234567890123456789012345678901"), CString(u"5"),
         CString(u"\r\nNote: 123456789012345678901234567890...\nScore: 5\nTime: 0:00:12.50")},
        {CString(), CString(), CString(u"\r\nNote: none\nScore: <Score not set>\nTime: 0:00:12.50")},
        {CString(u"two\r\nlines"), CString(u"3"), CString(u"\r\nNote: two lines\nScore: 3\nTime: 0:00:12.50")},
    };
    for (const Case& c : cases) {
        CComPtr<FakeMarker> marker;
        // 125000000 units are 12.5 s, shown as 0:00:12.50.
        marker.Attach(new FakeMarker(125000000, 1, c.note, c.score));
        Bookmark icon(f.strip.GetMarkerLine(), f.strip.GetScale(), marker, RGB(255, 0, 0), RGB(0, 255, 0));
        CString text;
        ASSERT_TRUE(icon.BuildTooltip(text, f.recording.get()));
        EXPECT_EQ(text.qt(), c.expected.qt());
        // Without a recording there is no tip to build, and the return value says so.
        EXPECT_FALSE(icon.BuildTooltip(text, nullptr));
    }
}

TEST(PlayerObjectsTest, ZoomTipAndDisabledMarkersNeverHot)
{
    StripFixture f;
    EXPECT_EQ(ZoomEnd::ZoomText(*f.strip.GetScale()).qt(), QStringLiteral("Zoom Level: 100.0%"));
    // The percentage is the whole length over the visible span: showing half of it gives 200%.
    f.strip.ZoomToRange(0, kLength / 2);
    EXPECT_EQ(ZoomEnd::ZoomText(*f.strip.GetScale()).qt(), QStringLiteral("Zoom Level: 200.0%"));
    f.strip.ZoomToAll();
    CComPtr<FakeMarker> marker;
    marker.Attach(new FakeMarker(10 * S, 1));
    // Passing true adds the marker disabled: hovering over it must neither make it hot nor bring
    // up a tip.
    f.strip.AddMarker(marker, RGB(255, 0, 0), true);
    CPanelLine* line = f.strip.GetMarkerLine();
    Hover(line->GetWidget(), {f.X(10 * S), 8});
    EXPECT_EQ(line->GetHotObject(), nullptr);
    EXPECT_FALSE(CPanelTip::IsTipActive());
    // The same marker goes in again at the same time, now enabled, so the second hover differs
    // from the first only in that flag.
    f.strip.AddMarker(marker, RGB(255, 0, 0), false);
    Hover(line->GetWidget(), {f.X(10 * S), 8});
    EXPECT_NE(line->GetHotObject(), nullptr);
    // Markers keep their time when added outside a zoomed view; the playhead is kept inside it.
    f.strip.ZoomToRange(30 * S, 40 * S);
    CComPtr<FakeMarker> early;
    early.Attach(new FakeMarker(5 * S, 1));
    f.strip.AddMarker(early, RGB(255, 0, 0), false);
    // This marker was added last yet sits at index 0, because the line orders its objects by time
    // and 5 s comes before 10 s.
    EXPECT_EQ(line->GetObjectAt(0)->GetStart(), 5 * S);
    // The view runs from 30 s to 40 s, so a playhead asked for at 5 s stops at the nearer edge, 30
    // s.
    f.Seg()->SetPlayhead(5 * S, true);
    EXPECT_EQ(f.Seg()->GetPlayhead(), 30 * S);
}

TEST(PlayerLinesTest, RangesCutMergeAndTheEmptyRemoval)
{
    StripFixture f;
    CComPtr<FakeTask> task = Task({{5 * S, 30 * S}});
    f.strip.ShowTask(task);
    // Taking 10-20 s out of the middle of 5-30 s splits the one band into two.
    EXPECT_TRUE(f.strip.RemoveRange(10 * S, 20 * S));
    using Pairs = std::vector<std::pair<LONGLONG, LONGLONG>>;
    EXPECT_EQ(Bands(f.Seg()), (Pairs{{5 * S, 10 * S}, {20 * S, 30 * S}}));
    f.Shot(QStringLiteral("task_cut"));
    // An empty selection inside a band removes nothing and says so.
    EXPECT_FALSE(f.strip.RemoveRange(25 * S, 25 * S));
    EXPECT_EQ(Bands(f.Seg()).size(), 2u);
    // The added range only shares end points with its neighbours, 10 s with the first band and 20
    // s with the second. That is enough to join all three into 5-30 s.
    f.strip.AddRange(task, 10 * S, 20 * S); // touches both
    EXPECT_EQ(Bands(f.Seg()), (Pairs{{5 * S, 30 * S}}));
    EXPECT_TRUE(f.strip.RemoveRange(0, 40 * S));
    EXPECT_TRUE(Bands(f.Seg()).empty());
    std::vector<LONGLONG> times;
    f.strip.GetShownSegmentTimes(times);
    EXPECT_TRUE(times.empty());
}

TEST(PlayerLinesTest, HandleSnapsToTheSelectionAndSeeksWithApply)
{
    StripFixture f;
    f.strip.ShowSelection(false);
    f.strip.SetSelection(30 * S, 40 * S, true);
    CComPtr<FakeTask> task = Task({{10 * S, 20 * S}});
    f.strip.ShowTask(task);
    // Showing a task can itself cause a seek, so the log is emptied before the drag starts.
    f.player.calls.clear();
    TaskMarkerEnd* end = f.Seg()->GetBands().at(0)->GetEndHandle();
    QWidget* w = f.SegW();
    const CRect r = end->GetRect();
    const POINT at{r.left + 3, r.bottom - 3};
    Press(w, {at.x, at.y});
    ASSERT_EQ(f.Seg()->GetCapturedObject(), end);
    // The press lands a few pixels away from the handle's own time. Adding this distance to the
    // later positions makes them describe where the handle's time goes, not where the cursor is.
    const int grab = at.x - f.X(20 * S);
    Drag(w, {f.X(30 * S) - 4 + grab, at.y}); // 4 px short of the selection start
    EXPECT_EQ(end->GetStart(), 30 * S);
    EXPECT_EQ(f.Seg()->GetBands().at(0)->GetEnd(), 30 * S);
    Release(w, {f.X(30 * S) - 4 + grab, at.y});
    EXPECT_GE(f.player.applies, 1);
    ASSERT_FALSE(f.player.times.empty());
    // The last seek must go to the snapped time, not to the time under the cursor 4 px earlier.
    EXPECT_EQ(f.player.times.back(), 30 * S);
    EXPECT_EQ(f.player.calls.back(), "seek");
    f.Shot(QStringLiteral("handle_snapped"));
}

TEST(PlayerLinesTest, TickSpacingSwitchesBetween90And190)
{
    StripFixture f;
    // Measures the distance between the first two labelled ticks, skipping ticks of other types.
    // It gives 0 when there are fewer than two, which fails the comparisons below.
    auto spacing = [&] {
        std::vector<int> xs;
        for (const auto& tick : f.Seg()->GetTicks())
            if (dynamic_cast<TickTime*>(tick.get()))
                xs.push_back(tick->GetStartX());
        return xs.size() >= 2 ? xs[1] - xs[0] : 0;
    };
    EXPECT_EQ(f.Seg()->GetTickSpacing(), 90);
    EXPECT_NEAR(spacing(), 90, 1);
    f.strip.ZoomToRange(0, kLength / 3); // labels 270 px apart: back to 90
    EXPECT_EQ(f.Seg()->GetTickSpacing(), 90);
    EXPECT_NEAR(spacing(), 90, 1);
    // The spacing depends on the zoom history as well as the view. The same full view started at
    // 90, but coming back from a third of the length shrinks 90 px to 30 px, too close for the
    // labels, and the line goes over to 190.
    f.strip.ZoomToAll(); // 30 px apart after zooming out: 190
    EXPECT_EQ(f.Seg()->GetTickSpacing(), 190);
    EXPECT_NEAR(spacing(), 190, 1);
    f.Shot(QStringLiteral("ticks_190"));
}

TEST(PlayerLinesTest, ScrubWhilePlayingResumes)
{
    struct Case {
        bool playing, ranges;
        LONGLONG release;
        const char* expected;
    };
    const Case cases[] = {
        {true, false, 20 * S, "play"},
        {false, true, 15 * S, "playtask"}, // before the last range's end
        {false, true, 50 * S, ""},         // after it
        {false, false, 20 * S, ""},
    };
    for (const Case& c : cases) {
        StripFixture f;
        CComPtr<FakeTask> task = Task({{10 * S, 30 * S}});
        // The task's only range ends at 30 s: a release at 15 s still has part of it ahead, one at
        // 50 s does not.
        f.strip.ShowTask(task);
        f.player.playing = c.playing;
        f.player.playingRanges = c.ranges;
        f.player.calls.clear();
        QWidget* w = f.SegW();
        Press(w, {f.X(c.release), 20});
        EXPECT_EQ(f.Seg()->GetPlayhead(), c.release);
        Release(w, {f.X(c.release), 20});
        const std::string last = f.player.calls.empty() ? "" : f.player.calls.back();
        // A log ending in "seek" counts as no resume, since scrubbing seeks in any case; only a
        // play call after the last seek shows that playback went on.
        EXPECT_EQ(last == "seek" ? std::string() : last, c.expected) << c.release;
    }
}

TEST(PlayerLinesTest, ZoomLineClickLeftOfTheSliderAtZeroChangesNothing)
{
    StripFixture f;
    f.strip.ZoomToRange(0, kLength / 4);
    CPlayerPanelLines::Zoomer* zoomer = f.strip.GetZoomLine();
    const CRect slider = zoomer->GetSlider()->GetRect();
    // Aims 2 px left of the slider, or at x = 1 when that would fall off the widget. The view
    // already starts at 0, so there is nothing to page back to.
    Press(zoomer->GetWidget(), {slider.left - 2 > 0 ? slider.left - 2 : 1, slider.top + 2});
    EXPECT_EQ(f.strip.GetScale()->visibleStart, 0);
    EXPECT_EQ(f.strip.GetScale()->visibleEnd, kLength / 4);
    // Right of it pages forward by one span.
    Press(zoomer->GetWidget(), {slider.right + 20, slider.top + 2});
    EXPECT_EQ(f.strip.GetScale()->visibleStart, kLength / 4);
    EXPECT_EQ(f.strip.GetScale()->visibleEnd, kLength / 2);
    f.Shot(QStringLiteral("zoom_paged"));
}

TEST(PlayerViewTest, FilterShowsHitsOverGreyCopies)
{
    StripFixture f;
    auto* stream = new FakeMarkerStream;
    const int types[] = {1, 2, 1, 3, 4};
    for (int i = 0; i < 5; ++i)
        stream->markers.push_back(new FakeMarker((i + 1) * 8 * S, types[i]));
    f.UseRecording(stream);
    f.strip.SetRecording(tavex::com::GuidLiteral("{11111111-2222-3333-4444-555555555555}"));
    EXPECT_EQ(f.strip.GetMarkerCount(), 5);
    // Two starts against one end cannot be paired, so these lists do not limit the search.
    const std::vector<DWORD> starts{0, 30000}, ends{20000};
    f.strip.SetMarkerFilter(FakeMarkerStream::MakeCriteria({1}), false, &starts, &ends);
    CPanelLine* line = f.strip.GetMarkerLine();
    // Five grey copies plus the two hits of type 1, at 8 s and 24 s, make seven objects.
    ASSERT_EQ(line->GetObjectCount(), 7);
    int coloured = 0;
    for (int i = 0; i < line->GetObjectCount(); ++i) {
        CPanelObject* object = line->GetObjectAt(i);
        if (!dynamic_cast<DisabledBookmark*>(object)) {
            ++coloured;
            // Stops the test before index i - 1 could become negative.
            ASSERT_GT(i, 0);
            // Drawn over the grey copy at its time.
            EXPECT_NE(dynamic_cast<DisabledBookmark*>(line->GetObjectAt(i - 1)), nullptr);
            EXPECT_EQ(line->GetObjectAt(i - 1)->GetStart(), object->GetStart());
        }
    }
    EXPECT_EQ(coloured, 2);
    EXPECT_EQ(stream->wanted, std::vector<char>{9}); // the stream's own criteria are back
    EXPECT_TRUE(stream->allowAll);                   // unequal lists: the whole recording
    // Now the lists pair up as 0-20 s and 30-40 s, so both ranges reach the stream.
    const std::vector<DWORD> ends2{20000, 40000};
    f.strip.SetMarkerFilter(FakeMarkerStream::MakeCriteria({1}), false, &starts, &ends2);
    EXPECT_FALSE(stream->allowAll);
    EXPECT_EQ(stream->rangeCount, 2);
    f.Shot(QStringLiteral("markers_filtered"));
    // The same recording again rebuilds nothing.
    const int rebuilds = f.strip.GetRebuildCount();
    f.strip.SetRecording(tavex::com::GuidLiteral("{11111111-2222-3333-4444-555555555555}"));
    EXPECT_EQ(f.strip.GetRebuildCount(), rebuilds);
    stream->Release();
}

TEST(PlayerViewTest, TaskOutOfViewScrollsAndSeeks)
{
    StripFixture f;
    f.strip.ZoomToRange(0, 10 * S);
    // The parts are given out of time order and both lie outside the view. The strip must go to
    // the earliest one, 30 s, and keep its 10 s span.
    CComPtr<FakeTask> task = Task({{40 * S, 45 * S}, {30 * S, 35 * S}});
    f.player.calls.clear();
    f.strip.ShowTask(task);
    EXPECT_EQ(f.strip.GetScale()->visibleStart, 30 * S);
    EXPECT_EQ(f.strip.GetScale()->visibleEnd, 40 * S);
    ASSERT_FALSE(f.player.calls.empty());
    EXPECT_EQ(f.player.calls.back(), "seek");
    EXPECT_EQ(f.player.times.back(), 30 * S);
    EXPECT_GE(f.player.zooms, 1);
    f.Shot(QStringLiteral("task_scrolled"));
}

TEST(PlayerViewTest, ZoomStepAboveZeroOnly)
{
    StripFixture f;
    EXPECT_FALSE(f.strip.SetZoomStep(0.0f));
    EXPECT_FALSE(f.strip.SetZoomStep(-1.0f));
    EXPECT_FLOAT_EQ(f.strip.GetScale()->zoomStep, 2.0f);
    // The step is added to the zoom factor: 1 + 1 = 2 shows half the length. The default step of 2
    // would give 3 and show a third.
    EXPECT_TRUE(f.strip.SetZoomStep(1.0f));
    EXPECT_TRUE(f.strip.ZoomIn(0));
    EXPECT_EQ(f.strip.GetScale()->visibleEnd - f.strip.GetScale()->visibleStart, kLength / 2);
}

TEST(PlayerViewTest, PlayheadDragSeeksInOrder)
{
    StripFixture f;
    QWidget* w = f.SegW();
    f.player.calls.clear();
    f.player.times.clear();
    Press(w, {f.X(10 * S), 20});
    Drag(w, {f.X(20 * S), 20});
    Drag(w, {f.X(30 * S), 20});
    Release(w, {f.X(30 * S), 20});
    const std::vector<LONGLONG> expected{10 * S, 20 * S, 30 * S};
    std::vector<LONGLONG> seeks;
    // Entry i of the calls belongs to entry i of the times, so both logs are cleared together
    // above. Consecutive seeks to one time count once, as the release may repeat the last drag
    // position.
    for (size_t i = 0; i < f.player.calls.size(); ++i)
        if (f.player.calls[i] == "seek" && (seeks.empty() || seeks.back() != f.player.times[i]))
            seeks.push_back(f.player.times[i]);
    EXPECT_EQ(seeks, expected);
    f.Shot(QStringLiteral("playhead_dragged"));
}

TEST(PlayerLinesTest, APartOfTheSegmentsLinePaintsAsTheWholeLineDoes)
{
    // A moving playhead repaints only around itself: those pieces must
    // look as the line painted whole, inside and outside the selection.
    struct Case {
        const char* what;
        LONGLONG start, end;
    };
    const Case cases[] = {
        {"everything selected", 0, kLength},
        {"a selection right of the piece", kLength / 2, kLength * 3 / 4},
        {"a selection around the piece", kLength / 10, kLength * 9 / 10},
        {"a selection ending inside the piece", kLength / 10, kLength / 4},
    };
    for (const Case& c : cases) {
        StripFixture f;
        f.strip.ShowSelection(false);
        f.strip.SetSelection(c.start, c.end, true);
        f.strip.SetPlayheadTime(kLength / 4, false);
        CPanelLine* line = f.Seg();
        const QSize size = line->GetWidget()->size();
        QImage whole(size, QImage::Format_RGB32);
        line->PaintInto(whole, QRegion(QRect(QPoint(0, 0), size)));
        // A piece 16 px wide with the playhead in its middle. In the last case the selection also
        // ends at that time, so its edge falls within the piece.
        const QRect piece(f.X(kLength / 4) - 8, 0, 16, size.height());
        QImage part(size, QImage::Format_RGB32);
        part.fill(Qt::black);
        line->PaintInto(part, QRegion(piece));
        // Only the piece is compared; the rest of the partial picture was never painted by the
        // line.
        EXPECT_EQ(part.copy(piece), whole.copy(piece)) << c.what;
    }
}

TEST(PlayerViewTest, PaintsMatchObjectsDrawnOneByOne)
{
    StripFixture f;
    auto* stream = new FakeMarkerStream;
    for (int i = 0; i < 100000; ++i)
        stream->markers.push_back(new FakeMarker(static_cast<LONGLONG>(i) * (kLength / 100000), 1 + i % 3));
    f.UseRecording(stream);
    f.strip.SetRecording(tavex::com::GuidLiteral("{11111111-2222-3333-4444-555555555556}"));
    f.strip.SetMarkerFilter(FakeMarkerStream::MakeCriteria({1}), false, nullptr, nullptr);
    CPanelLine* line = f.strip.GetMarkerLine();
    // Types run 1, 2, 3 in turn from the first marker, so 33334 of the 100000 are of type 1 and
    // get a coloured object on top of the grey ones.
    ASSERT_EQ(line->GetObjectCount(), 100000 + 33334);
    f.strip.ZoomToRange(0, kLength / 100);
    const QSize size = line->GetWidget()->size();
    const QRegion all(QRect(QPoint(0, 0), size));
    QImage painted(size, QImage::Format_RGB32);
    line->PaintInto(painted, all);
    // A hundredth of the length holds about 1000 grey and 334 coloured markers, so the limit
    // leaves room for some at the edges but not for drawing the whole line.
    EXPECT_LT(line->DrawnInLastPaint(), 2000); // only what meets the region
    QImage byHand(size, QImage::Format_RGB32);
    // Every object meeting the picture, one by one in the line's order.
    const auto drawByHand = [&] {
        QPainter dc(&byHand);
        CRect client;
        line->GetClientRect(&client);
        line->Paint(&dc, client);
        for (int i = 0; i < line->GetObjectCount(); ++i)
            if (line->GetObjectAt(i)->GetHitRect().qt().intersects(QRect(QPoint(0, 0), size)))
                line->GetObjectAt(i)->Draw(&dc);
    };
    drawByHand();
    EXPECT_EQ(painted, byHand);
    // The whole recording: hundreds of markers to a pixel.
    f.strip.ZoomToAll();
    line->PaintInto(painted, all);
    // All 133334 objects are in view now, so most must be skipped, and only where skipping leaves
    // the picture unchanged.
    EXPECT_LT(line->DrawnInLastPaint(), 10000);
    drawByHand();
    EXPECT_EQ(painted, byHand);
    f.strip.ZoomToRange(0, kLength / 100);
    // A strip moved a step paints as one painted fresh there.
    f.strip.GetScale()->ScrollTo(kLength / 100 + kLength / 1000, 1);
    QImage moved(size, QImage::Format_RGB32);
    line->PaintInto(moved, all);
    // The second strip gets the same size, length, recording and filter but has never scrolled.
    // Its range is copied from the moved strip, so a difference can only come from what scrolling
    // left behind.
    CPlayerPanelView fresh;
    fresh.Create(nullptr, u"", WS_CHILD, RECT{0, 0, 638, 70}, nullptr, 3000);
    fresh.GetWidget()->setGeometry(0, 0, 638, 70);
    fresh.GetScale()->SetWidth(638);
    fresh.SetRecordingLookup([&](const GUID&) { return f.recording; });
    fresh.SetLength(kLength);
    fresh.SetRecording(tavex::com::GuidLiteral("{11111111-2222-3333-4444-555555555556}"));
    fresh.SetMarkerFilter(FakeMarkerStream::MakeCriteria({1}), false, nullptr, nullptr);
    fresh.ZoomToRange(f.strip.GetScale()->visibleStart, f.strip.GetScale()->visibleEnd);
    fresh.GetMarkerLine()->GetWidget()->resize(size);
    QImage freshImage(size, QImage::Format_RGB32);
    fresh.GetMarkerLine()->PaintInto(freshImage, all);
    EXPECT_EQ(moved, freshImage);
    stream->Release();
}
