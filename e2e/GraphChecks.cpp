#include <e2e/GraphChecks.h>

#include <gtest/gtest.h>

#include <algorithm>

namespace tavex::e2e {

// The left ends of the Graph mode's two columns on the screen: the top
// border of each column's first pane title, the long run of the title
// border's grey above a title's bluish gradient. The left column keeps
// the width the user last gave it.
std::vector<QRect> PaneTitles(SessionDriver& driver, const QString& window)
{
    const QImage screen = driver.Screen().convertToFormat(QImage::Format_RGB32);
    const QRect place = driver.PlaceOf(window);
    const QRect area = place.intersected(screen.rect());
    const QRgb border = qRgb(159, 159, 159);
    std::vector<QRect> runs;
    for (int y = area.top(); y + 3 <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right();) {
            int end = x;
            while (end <= area.right() && screen.pixel(end, y) == border)
                ++end;
            const QRgb below = screen.pixel(std::min(x + 3, area.right()), y + 3);
            const bool known =
                std::any_of(runs.begin(), runs.end(), [&](const QRect& r) { return std::abs(r.left() - x) <= 4; });
            if (end - x >= 150 && !known && qBlue(below) > qRed(below) + 3)
                runs.emplace_back(x, y, end - x, 1);
            x = std::max(end, x + 1);
        }
    std::sort(runs.begin(), runs.end(), [](const QRect& a, const QRect& b) { return a.left() < b.left(); });
    return runs;
}
// A picture file as ffmpeg decodes it, kept as <shots>/<name>.png for a
// look; null when ffmpeg cannot read it.
QImage Decoded(SessionDriver& driver, const QString& file, const QString& name)
{
    const QString png = QStringLiteral(TAVEX_E2E_SHOTS "/") + name + QStringLiteral(".png");
    int code = -1;
    const QString out = driver.Tool(QStringLiteral("ffmpeg"),
                                    {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"),
                                     QStringLiteral("-i"), file, QStringLiteral("-frames:v"), QStringLiteral("1"),
                                     QStringLiteral("-vf"), QStringLiteral("scale=800:600"), png},
                                    &code);
    EXPECT_EQ(code, 0) << "ffmpeg reads " << file.toStdString() << ": " << out.toStdString();
    return QImage(png).convertToFormat(QImage::Format_RGB32);
}
// A Time On Task graph drawn as the window shows it, not a blank page:
// the bars' blue over a good part of it and dark text on the light.
void ExpectGraphPicture(const QImage& picture, const char* what)
{
    ASSERT_FALSE(picture.isNull()) << what;
    qint64 bars = 0, dark = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb p = picture.pixel(x, y);
            if (qBlue(p) > qRed(p) + 60 && qBlue(p) > 150)
                ++bars;
            else if (qGray(p) < 60)
                ++dark;
        }
    const qint64 all = qint64(picture.width()) * picture.height();
    EXPECT_GT(bars, all / 20) << what << ": the bars";
    EXPECT_GT(dark, all / 1000) << what << ": the axes and labels";
}

} // namespace tavex::e2e
