// Video test doubles of the filter tests: uncompressed video types, a
// source filter whose one pin offers a fixed type, samples over test
// buffers, and bottom-up frames of flat-colour blocks.
#pragma once

#include <platform/dshow/BaseFilter.h>
#include <platform/dshow/MediaGuids.h>
#include <platform/dshow/MediaType.h>
#include <platform/dshow/MediaTypes.h>
#include <platform/dshow/OutputPin.h>
#include <platform/dshow/Allocator.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace tavex::filtertest {

// A VIDEOINFOHEADER type of the subtype's bit count; height as given
// (positive: bottom-up).
CMediaType VideoType(REFGUID subtype, int bits, LONG width, LONG height);

class CFixedTypeSource : public CBaseFilter
{
public:
    explicit CFixedTypeSource(const CMediaType& type);
    ~CFixedTypeSource() override;
    int GetPinCount() override { return 1; }
    CBasePin* GetPin(int n) override;
    IPin* Pin();

private:
    class OutPin;
    CCritSec m_lock;
    CMediaType m_type;
    std::unique_ptr<OutPin> m_pin;
};

// A sample over its own buffer, with times; never returned to an allocator.
class TestSample
{
public:
    TestSample(std::vector<uint8_t> bytes, REFERENCE_TIME start, REFERENCE_TIME stop);
    TestSample(const TestSample&) = delete;
    IMediaSample* get() { return m_sample.get(); }
    std::vector<uint8_t>& bytes() { return m_bytes; }

private:
    std::vector<uint8_t> m_bytes;
    std::unique_ptr<CMediaSample> m_sample;
};

// Rows bottom-up (row 0 of memory is the picture's bottom), one colour.

std::vector<uint8_t> FlatFrame(int width, int height, int bytesPerPixel, uint32_t colour);
// The BGRX pixel at picture (x, y from the top) of a bottom-up RGB32 frame.
uint32_t PixelAt(const std::vector<uint8_t>& frame, int width, int height, int x, int y);

} // namespace tavex::filtertest
