/*
 * Prepares image data when a tag object is constructed and wraps it in a SWF tag when the movie is
 * written. Construction also draws the character id from the shared counter, so the order of
 * construction fixes the ids. Each writer fills a separate body first, because the tag header
 * needs its length.
 */
#include <platform/swf/SwfBitmaps.h>

#include <zlib.h>

FDTDefineBitsLossless::FDTDefineBitsLossless(bool lossless2, uint8_t format, uint16_t width, uint16_t height,
                                             const uint8_t* pixels, size_t size, int colourTableSize)
    : m_id(swfkit::NextCharacterId()), m_lossless2(lossless2), m_format(format), m_width(width), m_height(height),
      m_colourTableSize(colourTableSize)
{
    if (!pixels)
        size = 0;
    // The bound is the worst case, so the output always has room; compress2 then sets length to
    // the size used and the buffer is trimmed to it.
    uLongf length = compressBound(uLong(size));
    m_data.resize(length);
    if (compress2(m_data.data(), &length, pixels ? pixels : reinterpret_cast<const Bytef*>(""), uLong(size), 9) != Z_OK)
        length = 0;
    m_data.resize(length);
}

void FDTDefineBitsLossless::WriteToSWFStream(FSWFStream* stream)
{
    FSWFStream body;
    body.WriteWord(m_id);
    body.WriteByte(m_format);
    body.WriteWord(m_width);
    body.WriteWord(m_height);
    // Stored as the count less one, so 256 colours become 255 and fit the byte.
    if (m_format == 3)
        body.WriteByte(uint32_t(m_colourTableSize > 0 ? m_colourTableSize - 1 : 0));
    body.WriteLargeData(m_data.data(), m_data.size());
    WriteTag(stream, m_lossless2 ? stagDefineBitsLossless2 : stagDefineBitsLossless, body);
}

FDTDefineBitsJPEG2::FDTDefineBitsJPEG2(const uint8_t* jpeg, size_t size) : m_id(swfkit::NextCharacterId())
{
    if (jpeg && size)
        m_data.assign(jpeg, jpeg + size);
}

void FDTDefineBitsJPEG2::WriteToSWFStream(FSWFStream* stream)
{
    FSWFStream body;
    body.WriteWord(m_id);
    const uint8_t head[] = {0xFF, 0xD9, 0xFF, 0xD8};
    body.WriteBytes(head, 4);
    body.WriteLargeData(m_data.data(), m_data.size());
    const uint8_t tail[] = {0xFF, 0xD9};
    body.WriteBytes(tail, 2);
    WriteTag(stream, stagDefineBitsJPEG2, body);
}
