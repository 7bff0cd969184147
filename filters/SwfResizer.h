// Copies a movie file with a new stage rectangle and frame rate; the
// largest shape's bounds become the stage too. Refuses compressed ("CWS")
// files and files whose records run past their end.
// Tests: tests/test_swf_companion.cpp.
#pragma once

#include <platform/win/CString.h>

#include <cstdint>
#include <vector>

namespace tavex::filters {

class CSwfResizer
{
public:
    struct CSwfRect {
        int bits = 0;
        int32_t xmin = 0, xmax = 0, ymin = 0, ymax = 0;
    };
    enum class Failure { None, NotFound, ReadDenied, WriteDenied, Other };

    // Shows the file error (through the GUI thread) and answers false.
    static bool Resize(const CString& templatePath, const CString& outputPath, int width, int height, int fps);
    // The resized bytes, or a failure; for the tests.
    static bool ResizeBytes(const std::vector<uint8_t>& in, std::vector<uint8_t>& out, int width, int height, int fps);
};

} // namespace tavex::filters
