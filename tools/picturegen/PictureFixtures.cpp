#include "PictureFixtures.h"

#include <QBuffer>
#include <QFile>

#include <cstdlib>

namespace tavex::picturegen {

namespace {

void Put16(QByteArray& out, int v)
{
    out.append(char(v & 0xFF));
    out.append(char((v >> 8) & 0xFF));
}

int Nearest(QRgb c, const QRgb palette[4])
{
    int best = 0, bestDistance = 1 << 30;
    for (int i = 0; i < 4; ++i) {
        const int d = std::abs(qRed(c) - qRed(palette[i])) + std::abs(qGreen(c) - qGreen(palette[i])) +
                      std::abs(qBlue(c) - qBlue(palette[i]));
        if (d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

// LZW of 2-bit pixels with 3-bit codes throughout: a clear code after
// every two pixels keeps the table from reaching eight entries.
QByteArray Lzw(const std::vector<int>& indices)
{
    QByteArray bytes;
    uint32_t acc = 0;
    int bits = 0;
    auto put = [&](int code) {
        acc |= uint32_t(code) << bits;
        bits += 3;
        while (bits >= 8) {
            bytes.append(char(acc & 0xFF));
            acc >>= 8;
            bits -= 8;
        }
    };
    const int clear = 4, end = 5;
    for (size_t i = 0; i < indices.size(); ++i) {
        if (i % 2 == 0)
            put(clear);
        put(indices[i]);
    }
    put(end);
    if (bits > 0)
        bytes.append(char(acc & 0xFF));
    return bytes;
}

} // namespace

bool WriteGif89a(const QString& path, const std::vector<QImage>& frames, const std::vector<int>& delays,
                 const QRgb palette[4])
{
    if (frames.empty() || frames.size() != delays.size())
        return false;
    const int w = frames[0].width(), h = frames[0].height();
    QByteArray out("GIF89a");
    Put16(out, w);
    Put16(out, h);
    out.append(char(0xF1)); // global table of 4 entries
    out.append(char(0));
    out.append(char(0));
    for (int i = 0; i < 4; ++i) {
        out.append(char(qRed(palette[i])));
        out.append(char(qGreen(palette[i])));
        out.append(char(qBlue(palette[i])));
    }
    for (size_t f = 0; f < frames.size(); ++f) {
        out.append("\x21\xF9\x04\x00", 4);
        Put16(out, delays[f]);
        out.append(char(0));
        out.append(char(0));
        out.append(char(0x2C));
        Put16(out, 0);
        Put16(out, 0);
        Put16(out, w);
        Put16(out, h);
        out.append(char(0));
        out.append(char(2)); // minimum code size
        std::vector<int> indices;
        const QImage frame = frames[f].convertToFormat(QImage::Format_RGB32);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                indices.push_back(Nearest(frame.pixel(x, y), palette));
        const QByteArray data = Lzw(indices);
        for (qsizetype at = 0; at < data.size(); at += 255) {
            const qsizetype n = std::min<qsizetype>(255, data.size() - at);
            out.append(char(n));
            out.append(data.mid(at, n));
        }
        out.append(char(0));
    }
    out.append(char(0x3B));
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(out) == out.size();
}

bool WriteDamagedPng(const QString& path, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(qRgb(200, 100, 50));
    for (int y = 0; y < height; ++y)
        image.setPixel(y % width, y, qRgb(y & 0xFF, 0, 0));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        return false;
    // Keep the signature, the header and half of the rest.
    const qsizetype cut = 33 + (png.size() - 33) / 2;
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(png.left(cut)) == cut;
}

std::vector<uint8_t> BlockFrame(int width, int height, int bytesPerPixel, int columns, int rows,
                                const BlockColour& colour)
{
    const int stride = (width * bytesPerPixel + 3) & ~3;
    std::vector<uint8_t> frame(size_t(stride) * size_t(height), 0);
    for (int y = 0; y < height; ++y) {
        uint8_t* row = &frame[size_t(height - 1 - y) * size_t(stride)];
        for (int x = 0; x < width; ++x) {
            const uint32_t c = colour(x * columns / width, y * rows / height);
            uint8_t* p = row + size_t(x) * size_t(bytesPerPixel);
            p[0] = uint8_t(c & 0xFF);
            p[1] = uint8_t((c >> 8) & 0xFF);
            p[2] = uint8_t((c >> 16) & 0xFF);
        }
    }
    return frame;
}

uint32_t BlockFramePixel(const std::vector<uint8_t>& frame, int width, int height, int bytesPerPixel, int x, int y)
{
    const int stride = (width * bytesPerPixel + 3) & ~3;
    const uint8_t* p = &frame[size_t(height - 1 - y) * size_t(stride) + size_t(x) * size_t(bytesPerPixel)];
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
}

} // namespace tavex::picturegen
