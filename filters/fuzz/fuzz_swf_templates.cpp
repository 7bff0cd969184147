// A controller template from the program's template folder, which a user
// may replace, resized as the SWF writer resizes it for a movie: the first
// five bytes give the stage's width and height (16 bits each) and the frame
// rate, the rest is the template. A resized movie must say its own length.
#include <filters/SwfResizer.h>
#include <platform/testing/FuzzSupport.h>

#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    tavex::fuzzing::Prepare();
    if (size < 5)
        return 0;
    const int width = data[0] | data[1] << 8;
    const int height = data[2] | data[3] << 8;
    const int fps = data[4];
    const std::vector<std::uint8_t> in(data + 5, data + size);
    std::vector<std::uint8_t> out;
    if (!tavex::filters::CSwfResizer::ResizeBytes(in, out, width, height, fps))
        return 0;
    if (out.size() < 8)
        std::abort();
    // A template's length field may lie; the copy keeps the lie's
    // difference (in the field's 32 bits), never more.
    const auto field = [](const std::vector<std::uint8_t>& b) {
        return std::uint32_t(b[4]) | std::uint32_t(b[5]) << 8 | std::uint32_t(b[6]) << 16 | std::uint32_t(b[7]) << 24;
    };
    if (std::uint32_t(field(out) - out.size()) != std::uint32_t(field(in) - in.size()))
        std::abort();
    return 0;
}
