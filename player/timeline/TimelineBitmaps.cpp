/*
 * Paints small 32-bit pictures with QPainter and registers a maker function for each under its
 * numeric id. Registration runs once and draws nothing itself; a picture is painted when its maker
 * is called. Each maker goes through a shared helper that supplies a filled canvas, and many add
 * an outlined polygon on top. Ids that differ in only one respect, such as a body colour or the
 * side an arrow points to, share one parameterised maker.
 */
#include <player/timeline/TimelineBitmaps.h>

#include <platform/win/ui/GdiObjects.h>

#include <QPainter>
#include <QPolygon>

#include <functional>
#include <mutex>

namespace CPlayerPanelBitmaps {

namespace {

const QColor kMagenta(255, 0, 255);
const QColor kBody(160, 160, 160);
const QColor kDark(64, 64, 64);

// RGB32 carries no alpha, so pixels the callback leaves alone keep the fill colour: magenta unless
// the caller passes an opaque one. QPainter starts without antialiasing, and it must stay off
// here, because blended edge pixels would no longer equal the pure key colour.
QImage Picture(int w, int h, const std::function<void(QPainter&)>& draw, QColor fill = kMagenta)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(fill);
    QPainter p(&image);
    draw(p);
    return image;
}

// The outline covers the vertices themselves, so the largest coordinate is the picture size minus
// one: the 15 by 16 playhead uses x 0 to 14 and y 0 to 15.
void Shape(QPainter& p, const QPolygon& polygon)
{
    p.setPen(kDark);
    p.setBrush(kBody);
    p.drawPolygon(polygon);
}

void Add(UINT id, std::function<QImage()> make)
{
    RegisterModuleImage(ImageKind::Bitmap, id, std::move(make));
}

} // namespace

void Register()
{
    // Repeated calls do nothing, and a concurrent caller waits until the first has registered
    // everything.
    static std::once_flag once;
    std::call_once(once, [] {
        Add(kPlayhead, [] {
            return Picture(15, 16, [](QPainter& p) {
                Shape(p, QPolygon({{0, 0}, {14, 0}, {14, 9}, {7, 15}, {0, 9}}));
            });
        });
        const auto marker = [](QColor body) {
            return Picture(16, 16, [body](QPainter& p) {
                p.setPen(kDark);
                p.setBrush(body);
                p.drawPolygon(QPolygon({{8, 1}, {14, 8}, {8, 14}, {2, 8}}));
            });
        };
        // The helper is captured by copy because it is a local of this lambda and is gone by the
        // time a stored maker runs later.
        Add(kMarker, [marker] { return marker(kBody); });
        Add(kMarkerHot, [marker] { return marker(QColor(200, 200, 200)); });
        Add(kMarkerDisabled, [marker] { return marker(QColor(127, 127, 127)); });
        // Selection markers: a flag pointing outward; task handles inward.
        const auto flag = [](bool pointsLeft) {
            return Picture(20, 20, [pointsLeft](QPainter& p) {
                if (pointsLeft)
                    Shape(p, QPolygon({{19, 0}, {19, 19}, {0, 10}}));
                else
                    Shape(p, QPolygon({{0, 0}, {0, 19}, {19, 10}}));
            });
        };
        Add(kSelectionStart, [flag] { return flag(true); });
        Add(kSelectionEnd, [flag] { return flag(false); });
        Add(kHandleStart, [flag] { return flag(false); });
        Add(kHandleEnd, [flag] { return flag(true); });
        Add(kTaskBand, [] {
            return Picture(
                2, 8, [](QPainter&) {}, kBody);
        });
        Add(kClipBand, [] {
            // Columns 0 to 3 are darker than 4 to 7, so tiling the picture sideways gives even
            // four-pixel stripes.
            return Picture(
                8, 8, [](QPainter& p) { p.fillRect(0, 0, 4, 8, QColor(140, 140, 140)); }, kBody);
        });
        Add(kZoomSlider, [] {
            return Picture(
                2, 7, [](QPainter&) {}, kBody);
        });
        Add(kZoomLeft, [] {
            return Picture(19, 7, [](QPainter& p) { Shape(p, QPolygon({{18, 0}, {18, 6}, {0, 3}})); });
        });
        Add(kZoomRight, [] {
            return Picture(19, 7, [](QPainter& p) { Shape(p, QPolygon({{0, 0}, {0, 6}, {18, 3}})); });
        });
        Add(kZoomBackground, [] {
            return Picture(
                8, 7, [](QPainter&) {}, QColor(220, 220, 220));
        });
        Add(kZoomSelectionStart, [] {
            return Picture(8, 8, [](QPainter& p) { Shape(p, QPolygon({{7, 0}, {7, 7}, {0, 0}})); });
        });
        Add(kZoomSelectionEnd, [] {
            return Picture(8, 8, [](QPainter& p) { Shape(p, QPolygon({{0, 0}, {0, 7}, {7, 0}})); });
        });
        Add(kZoomPosition, [] {
            return Picture(9, 8, [](QPainter& p) { Shape(p, QPolygon({{0, 0}, {8, 0}, {4, 7}})); });
        });
        Add(kMarkerLineBackground, [] {
            return Picture(
                2, 18, [](QPainter& p) { p.fillRect(0, 17, 2, 1, QColor(198, 208, 216)); }, QColor(230, 230, 230));
        });
        Add(kSegmentsBackground, [] {
            return Picture(
                8, 40, [](QPainter& p) { p.fillRect(0, 0, 8, 1, QColor(198, 208, 216)); }, QColor(235, 235, 235));
        });
        const auto cap = [](bool left) {
            return Picture(19, 40, [left](QPainter& p) {
                p.fillRect(0, 0, 19, 40, QColor(120, 120, 120));
                // The darker two-pixel edge is on the inner side: columns 17 and 18 of the left
                // cap, 0 and 1 of the right.
                p.fillRect(left ? 17 : 0, 0, 2, 40, QColor(60, 60, 60));
            });
        };
        Add(kLeftCap, [cap] { return cap(true); });
        Add(kRightCap, [cap] { return cap(false); });
        Add(kSelectionBackground, [] {
            return Picture(
                12, 40, [](QPainter& p) { p.fillRect(0, 0, 12, 1, QColor(254, 254, 254)); }, QColor(200, 200, 200));
        });
    });
}

} // namespace CPlayerPanelBitmaps
