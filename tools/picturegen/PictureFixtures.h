// Generated pictures and frames for the filter tests.
#pragma once

#include <QImage>
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

namespace tavex::picturegen {

// A GIF89a of same-sized frames over a four-colour palette (each pixel takes
// the nearest entry), each frame shown for its delay in hundredths of a second.
bool WriteGif89a(const QString& path, const std::vector<QImage>& frames, const std::vector<int>& delays,
                 const QRgb palette[4]);

// A PNG whose image data is cut short after the header chunks.
bool WriteDamagedPng(const QString& path, int width, int height);

// Frames of bytesPerPixel (3 or 4) with DIB rows (4-byte aligned), bottom-up:
// memory row 0 is the picture's bottom. The picture is split into a grid of
// columns x rows blocks, block (c, r from the top) of colour(c, r) (0xRRGGBB).
using BlockColour = std::function<uint32_t(int column, int row)>;
std::vector<uint8_t> BlockFrame(int width, int height, int bytesPerPixel, int columns, int rows,
                                const BlockColour& colour);
// 0xRRGGBB of picture (x, y from the top) of such a frame.
uint32_t BlockFramePixel(const std::vector<uint8_t>& frame, int width, int height, int bytesPerPixel, int x, int y);

} // namespace tavex::picturegen
