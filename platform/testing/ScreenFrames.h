// The frames of a generated video, decoded by the ffmpeg program, found
// again in a picture of the screen: where the player shows the video and
// which of its frames it shows.
#pragma once

#include <QImage>
#include <QPoint>
#include <QString>

#include <optional>
#include <vector>

namespace tavex::testing {

class ScreenFrames
{
public:
    // Decodes every frame of the video (w x h); false with the reason.
    bool Load(const QString& video, int width, int height, QString& error);
    int Count() const { return static_cast<int>(m_frames.size()); }

    // The top left corner where a frame of the video stands in the picture,
    // searched from frame `first` on; none when no frame is shown.
    std::optional<QPoint> Locate(const QImage& screen, int first = 0, int last = -1) const;
    // The frame the picture shows at that corner: the closest one, or -1
    // when none is close.
    int Identify(const QImage& screen, QPoint at) const;

private:
    // Mean difference per channel of the frame and the picture at `at`,
    // sampled every `step` pixels.
    double Difference(const QImage& frame, const QImage& screen, QPoint at, int step) const;

    std::vector<QImage> m_frames;
};

} // namespace tavex::testing
