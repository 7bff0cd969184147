// Bitmap definitions of the kit: DefineBitsLossless / Lossless2 (pixels
// compressed with zlib at level 9 when the tag is made) and DefineBitsJPEG2.
// Tests: tests/test_swf_records.cpp.
#pragma once

#include <platform/swf/SwfObjects.h>

class FDTDefineBitsLossless : public FDT
{
public:
    // lossless2: DefineBitsLossless2 (tag 36), else DefineBitsLossless (20).
    // format 3 (colour-mapped), 4 (15-bit) or 5 (32-bit); the pixels are
    // read and compressed now.
    FDTDefineBitsLossless(bool lossless2, uint8_t format, uint16_t width, uint16_t height, const uint8_t* pixels,
                          size_t size, int colourTableSize = 0);
    uint16_t ID() override { return m_id; }
    // Bytes of the compressed data; 0 when compression failed.
    size_t CompressedSize() const { return m_data.size(); }
    void WriteToSWFStream(FSWFStream* stream) override;

private:
    uint16_t m_id;
    bool m_lossless2;
    uint8_t m_format;
    uint16_t m_width, m_height;
    int m_colourTableSize;
    std::vector<uint8_t> m_data;
};

class FDTDefineBitsJPEG2 : public FDT
{
public:
    // Takes a copy of the JPEG data; written behind FF D9 FF D8 and
    // followed by FF D9.
    FDTDefineBitsJPEG2(const uint8_t* jpeg, size_t size);
    uint16_t ID() override { return m_id; }
    void WriteToSWFStream(FSWFStream* stream) override;

private:
    uint16_t m_id;
    std::vector<uint8_t> m_data;
};
