#include <presenter/tests/production/AviFrames.h>

#include <platform/vfw/AviFile.h>

#include <cstdlib>

namespace tavex::presenter_test {

std::vector<Frame> ReadAviFrames(const QString& path, const std::vector<long>& indexes, int width, int height)
{
    std::vector<Frame> frames;
    PAVIFILE file = nullptr;
    if (AVIFileOpenW(&file, reinterpret_cast<LPCWSTR>(path.utf16()), OF_SHARE_DENY_WRITE, nullptr) != AVIERR_OK)
        return frames;
    PAVISTREAM stream = nullptr;
    if (AVIFileGetStream(file, &stream, streamtypeVIDEO, 0) == AVIERR_OK) {
        if (PGETFRAME g = AVIStreamGetFrameOpen(stream, nullptr)) {
            for (long n : indexes) {
                const auto* dib = static_cast<const BYTE*>(AVIStreamGetFrame(g, LONG(n)));
                const auto* header = reinterpret_cast<const BITMAPINFOHEADER*>(dib);
                if (!dib || header->biWidth != width || std::abs(header->biHeight) != height ||
                    (header->biBitCount != 24 && header->biBitCount != 32))
                    break;
                const int bytes = header->biBitCount / 8;
                const int stride = (width * bytes + 3) & ~3;
                const BYTE* pixels = dib + header->biSize;
                Frame frame(width, height, QImage::Format_RGB32);
                for (int y = 0; y < height; ++y) {
                    const int row = header->biHeight > 0 ? height - 1 - y : y;
                    for (int x = 0; x < width; ++x) {
                        const BYTE* q = pixels + row * stride + x * bytes;
                        frame.setPixel(x, y, qRgb(q[2], q[1], q[0]));
                    }
                }
                frames.push_back(frame);
            }
            AVIStreamGetFrameClose(g);
        }
        AVIStreamRelease(stream);
    }
    AVIFileRelease(file);
    return frames;
}

} // namespace tavex::presenter_test
