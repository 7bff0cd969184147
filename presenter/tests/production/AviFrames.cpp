/*
 * Reads chosen video frames of an AVI into top-down RGB images by one of two routes. ReadAviFrames
 * opens the file and looks at the stream's handler: screen-codec streams go to DecodeQvxc, which
 * runs the codec itself from the first sample on, and the rest go through the AVIFile frame
 * getter. Both routes end in FromDib, which evens out row order and padding. A failure ends the
 * reading and returns the frames gathered so far, so callers should compare the number of frames
 * before their content.
 */
#include <presenter/tests/production/AviFrames.h>

#include <platform/codecs/QvxcCodec.h>
#include <platform/vfw/AviFile.h>
#include <platform/vfw/Compressors.h>

#include <algorithm>
#include <cstdlib>

namespace tavex::presenter_test {

namespace {

Frame FromDib(const BYTE* pixels, const BITMAPINFOHEADER& header, int width, int height)
{
    const int bytes = header.biBitCount / 8;
    // DIB rows are padded to four bytes: a 24-bit row of 5 pixels has 15 bytes and a stride of 16.
    const int stride = (width * bytes + 3) & ~3;
    Frame frame(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        // A positive height means that the bottom row is stored first, so with height 4 the
        // image's row 0 is read from stored row 3.
        const int row = header.biHeight > 0 ? height - 1 - y : y;
        for (int x = 0; x < width; ++x) {
            const BYTE* q = pixels + row * stride + x * bytes;
            // DIB pixels are stored as blue, green, red.
            frame.setPixel(x, y, qRgb(q[2], q[1], q[0]));
        }
    }
    return frame;
}

// Every sample through the screen codec, in order, keeping the wanted ones.
std::vector<Frame> DecodeQvxc(PAVISTREAM stream, const std::vector<long>& indexes, int width, int height)
{
    std::vector<Frame> frames;
    LONG size = 0;
    AVIStreamReadFormat(stream, 0, nullptr, &size);
    // Never smaller than a BITMAPINFOHEADER, because the buffer is read as one below.
    std::vector<BYTE> format(size_t(std::max<LONG>(size, sizeof(BITMAPINFOHEADER))));
    if (AVIStreamReadFormat(stream, 0, format.data(), &size) != AVIERR_OK)
        return frames;
    BITMAPINFOHEADER input = *reinterpret_cast<const BITMAPINFOHEADER*>(format.data());
    BITMAPINFOHEADER output = input;
    output.biCompression = BI_RGB;
    // A positive height asks the codec for bottom-up rows, which FromDib then turns over.
    output.biHeight = std::abs(input.biHeight);
    const int stride = (width * (output.biBitCount / 8) + 3) & ~3;
    output.biSizeImage = DWORD(stride * height);
    tavex::codecs::CQvxcCodec codec;
    if (input.biWidth != width || std::abs(input.biHeight) != height ||
        codec.DecompressBegin(&input, &output) != ICERR_OK)
        return frames;
    std::vector<BYTE> image(output.biSizeImage);
    const LONG last = indexes.empty() ? -1 : LONG(*std::max_element(indexes.begin(), indexes.end()));
    size_t next = 0;
    // A sample may build on the image before it, so those in between are decoded too: for {0, 5}
    // samples 0 to 5 are decoded and two frames kept. The indexes must be ascending and without
    // repeats, since next moves on only when n reaches its index.
    for (LONG n = 0; n <= last && next < indexes.size(); ++n) {
        LONG bytes = 0, samples = 0;
        // A read without a buffer only reports the sample's size.
        AVIStreamRead(stream, n, 1, nullptr, 0, &bytes, &samples);
        // At least one byte, so that an empty sample still has a buffer to point to.
        std::vector<BYTE> sample(size_t(std::max<LONG>(bytes, 1)));
        if (AVIStreamRead(stream, n, 1, sample.data(), LONG(sample.size()), &bytes, &samples) != AVIERR_OK)
            break;
        input.biSizeImage = DWORD(bytes);
        ICDECOMPRESS icd{0, &input, sample.data(), &output, image.data(), 0};
        if (codec.Decompress(&icd) != ICERR_OK)
            break;
        if (n == indexes[next]) {
            frames.push_back(FromDib(image.data(), output, width, height));
            ++next;
        }
    }
    codec.DecompressEnd();
    return frames;
}

} // namespace

std::vector<Frame> ReadAviFrames(const QString& path, const std::vector<long>& indexes, int width, int height)
{
    std::vector<Frame> frames;
    PAVIFILE file = nullptr;
    if (AVIFileOpenW(&file, reinterpret_cast<LPCWSTR>(path.utf16()), OF_SHARE_DENY_WRITE, nullptr) != AVIERR_OK)
        return frames;
    PAVISTREAM stream = nullptr;
    if (AVIFileGetStream(file, &stream, streamtypeVIDEO, 0) == AVIERR_OK) {
        AVISTREAMINFOA info{};
        AVIStreamInfoA(stream, &info, sizeof info);
        if (info.fccHandler == tavex::vfw::kQvxcFourCC || info.fccHandler == mmioFOURCC('Q', 'V', 'X', 'C')) {
            frames = DecodeQvxc(stream, indexes, width, height);
        } else if (PGETFRAME g = AVIStreamGetFrameOpen(stream, nullptr)) {
            for (long n : indexes) {
                const auto* dib = static_cast<const BYTE*>(AVIStreamGetFrame(g, LONG(n)));
                const auto* header = reinterpret_cast<const BITMAPINFOHEADER*>(dib);
                if (!dib || header->biWidth != width || std::abs(header->biHeight) != height ||
                    (header->biBitCount != 24 && header->biBitCount != 32))
                    break;
                // The pixels start right after the header. FromDib copies them, which matters
                // because the getter may reuse its buffer for the next frame.
                frames.push_back(FromDib(dib + header->biSize, *header, width, height));
            }
            AVIStreamGetFrameClose(g);
        }
        AVIStreamRelease(stream);
    }
    AVIFileRelease(file);
    return frames;
}

} // namespace tavex::presenter_test
