/*
 * Decodes a video into RGB32 images and finds them again in a picture by their mean colour
 * difference. Load must come first, as it fills the list the searches run over. Locate finds the
 * place, and Identify takes such a place and tells which frame stands there. Both convert the
 * picture to RGB32 before they call Difference, and both accept a match only below kClose.
 */
#include <platform/testing/ScreenFrames.h>

#include <QProcess>

#include <cstdlib>
#include <limits>

namespace tavex::testing {

namespace {

// Compression and colour conversion leave a small difference; another
// frame of the test pattern differs by far more.
constexpr double kClose = 12.0;

} // namespace

bool ScreenFrames::Load(const QString& video, int width, int height, QString& error)
{
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"), {QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-i"),
                                            video, QStringLiteral("-f"), QStringLiteral("rawvideo"),
                                            QStringLiteral("-pix_fmt"), QStringLiteral("rgb24"), QStringLiteral("-")});
    if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitCode() != 0) {
        error = QStringLiteral("ffmpeg could not decode %1: %2")
                    .arg(video, QString::fromUtf8(ffmpeg.readAllStandardError()));
        return false;
    }
    const QByteArray bytes = ffmpeg.readAllStandardOutput();
    // Width and height must be the video's own, since ffmpeg is not asked to scale. A 320 x 240
    // frame takes 230400 bytes; an incomplete frame at the end is left out by the loop.
    const qsizetype frameBytes = static_cast<qsizetype>(width) * height * 3;
    // The inner QImage only wraps the decoded bytes, and its row length is given because ffmpeg
    // does not pad rows to four bytes as QImage would assume. The conversion makes the copy that
    // outlives `bytes`.
    for (qsizetype offset = 0; offset + frameBytes <= bytes.size(); offset += frameBytes)
        m_frames.push_back(QImage(reinterpret_cast<const uchar*>(bytes.constData() + offset), width, height, width * 3,
                                  QImage::Format_RGB888)
                               .convertToFormat(QImage::Format_RGB32));
    if (m_frames.empty())
        error = QStringLiteral("no frames in %1").arg(video);
    return !m_frames.empty();
}

// Reads rows as QRgb without checking, so both images must have 32-bit pixels and the frame must
// lie wholly inside the screen at `at`. One sampled pixel that is off by 10, 0 and 2 gives a sum
// of 12 over 3 channels, so 4.0.
double ScreenFrames::Difference(const QImage& frame, const QImage& screen, QPoint at, int step) const
{
    long long sum = 0;
    long long count = 0;
    for (int y = 0; y < frame.height(); y += step) {
        const QRgb* a = reinterpret_cast<const QRgb*>(frame.constScanLine(y));
        const QRgb* b = reinterpret_cast<const QRgb*>(screen.constScanLine(at.y() + y)) + at.x();
        for (int x = 0; x < frame.width(); x += step) {
            sum += std::abs(qRed(a[x]) - qRed(b[x])) + std::abs(qGreen(a[x]) - qGreen(b[x])) +
                   std::abs(qBlue(a[x]) - qBlue(b[x]));
            count += 3;
        }
    }
    return count ? static_cast<double>(sum) / static_cast<double>(count) : std::numeric_limits<double>::max();
}

std::optional<QPoint> ScreenFrames::Locate(const QImage& picture, int first, int last) const
{
    if (m_frames.empty())
        return std::nullopt;
    const QImage screen = picture.convertToFormat(QImage::Format_RGB32);
    const QSize size = m_frames.front().size();
    // The default of -1, or an index past the end, means the last frame.
    if (last < 0 || last >= Count())
        last = Count() - 1;
    // A coarse pass over every place, then the best place to the pixel.
    for (int index = first; index <= last; ++index) {
        const QImage& frame = m_frames[static_cast<size_t>(index)];
        double best = std::numeric_limits<double>::max();
        QPoint where;
        // Places two pixels apart, compared at every eighth pixel each way, cost about 1/256 of a
        // full search.
        for (int y = 0; y + size.height() <= screen.height(); y += 2)
            for (int x = 0; x + size.width() <= screen.width(); x += 2) {
                const double d = Difference(frame, screen, QPoint(x, y), 8);
                if (d < best) {
                    best = d;
                    where = QPoint(x, y);
                }
            }
        QPoint exact = where;
        double exactScore = std::numeric_limits<double>::max();
        // The coarse winner may be a pixel off, so the 25 places around it are compared in full.
        // When the frame is larger than the picture, each of them is skipped, the score stays at
        // its maximum and the frame does not match.
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx) {
                const QPoint p = where + QPoint(dx, dy);
                if (p.x() < 0 || p.y() < 0 || p.x() + size.width() > screen.width() ||
                    p.y() + size.height() > screen.height())
                    continue;
                const double d = Difference(frame, screen, p, 1);
                if (d < exactScore) {
                    exactScore = d;
                    exact = p;
                }
            }
        // The first frame that is close enough wins, even if a later one would be closer.
        if (exactScore < kClose)
            return exact;
    }
    return std::nullopt;
}

int ScreenFrames::Identify(const QImage& picture, QPoint at) const
{
    const QImage screen = picture.convertToFormat(QImage::Format_RGB32);
    if (m_frames.empty() || at.x() + m_frames.front().width() > screen.width() ||
        at.y() + m_frames.front().height() > screen.height())
        return -1;
    int best = -1;
    double bestScore = std::numeric_limits<double>::max();
    // Unlike Locate, this compares every frame before it decides; of equal scores the lower index
    // stays.
    for (int index = 0; index < Count(); ++index) {
        const double d = Difference(m_frames[static_cast<size_t>(index)], screen, at, 1);
        if (d < bestScore) {
            bestScore = d;
            best = index;
        }
    }
    return bestScore < kClose ? best : -1;
}

} // namespace tavex::testing
