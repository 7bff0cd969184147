// CMediaType (an AM_MEDIA_TYPE that owns its format block) and the helpers
// the filters use on media types: task-memory copies, audio types from a
// WAVEFORMATEX, the subtype and image size of a bitmap header. Format blocks
// are task memory (CoTaskMemAlloc), so types handed across interfaces can be
// freed by either side. Tests: tests/test_media_types.cpp.
#pragma once

#include <platform/dshow/MediaGuids.h>
#include <platform/dshow/MediaTypes.h>

// A REFERENCE_TIME with the base classes' conversions.
class CRefTime
{
public:
    REFERENCE_TIME m_time = 0;

    CRefTime() = default;
    CRefTime(LONG msecs) : m_time(msecs * MILLISECONDS) {}
    CRefTime(REFERENCE_TIME rt) : m_time(rt) {}
    operator REFERENCE_TIME() const { return m_time; }
    CRefTime& operator=(const REFERENCE_TIME& rt)
    {
        m_time = rt;
        return *this;
    }
    CRefTime& operator+=(const CRefTime& rt)
    {
        m_time += rt.m_time;
        return *this;
    }
    CRefTime& operator-=(const CRefTime& rt)
    {
        m_time -= rt.m_time;
        return *this;
    }
    LONG Millisecs() const { return static_cast<LONG>(m_time / MILLISECONDS); }
    REFERENCE_TIME GetUnits() const { return m_time; }
};

class CMediaType : public AM_MEDIA_TYPE
{
public:
    CMediaType(); // InitMediaType: all zero, fixed-size samples of 1 byte
    explicit CMediaType(const GUID* majortype);
    CMediaType(const AM_MEDIA_TYPE& rt, HRESULT* phr = nullptr);
    CMediaType(const CMediaType& rt, HRESULT* phr = nullptr);
    ~CMediaType();

    CMediaType& operator=(const CMediaType& rt);
    CMediaType& operator=(const AM_MEDIA_TYPE& rt);
    // Major type, subtype, format type and format bytes all equal.
    bool operator==(const CMediaType& rt) const;
    bool operator!=(const CMediaType& rt) const { return !(*this == rt); }

    HRESULT Set(const CMediaType& rt);
    HRESULT Set(const AM_MEDIA_TYPE& rt);
    BOOL IsValid() const { return !IsEqualGUID(majortype, GUID_NULL); }

    const GUID* Type() const { return &majortype; }
    void SetType(const GUID* ptype) { majortype = *ptype; }
    const GUID* Subtype() const { return &subtype; }
    void SetSubtype(const GUID* ptype) { subtype = *ptype; }
    BOOL IsFixedSize() const { return bFixedSizeSamples; }
    BOOL IsTemporalCompressed() const { return bTemporalCompression; }
    ULONG GetSampleSize() const { return IsFixedSize() ? lSampleSize : 0; }
    // A size of 0 makes the samples of variable size.
    void SetSampleSize(ULONG sz);
    void SetVariableSize() { bFixedSizeSamples = FALSE; }
    void SetTemporalCompression(BOOL bCompressed) { bTemporalCompression = bCompressed; }

    const GUID* FormatType() const { return &formattype; }
    void SetFormatType(const GUID* pformattype) { formattype = *pformattype; }
    BYTE* Format() const { return pbFormat; }
    ULONG FormatLength() const { return cbFormat; }
    // Replaces the format block with a copy of length bytes.
    BOOL SetFormat(const BYTE* pFormat, ULONG length);
    void ResetFormatBuffer();
    // A zeroed block of length bytes (null when it cannot be had); the old
    // block is freed first.
    BYTE* AllocFormatBuffer(ULONG length);
    // Keeps the old bytes up to the new length.
    BYTE* ReallocFormatBuffer(ULONG length);

    void InitMediaType();
    // Neither major type, subtype nor format type is GUID_NULL: nothing left
    // to negotiate.
    BOOL IsPartiallySpecified() const;
    // This (fully specified) type fits the partial type: its GUID_NULL
    // fields match anything, a present format block must be equal.
    BOOL MatchesPartial(const CMediaType* ppartial) const;
};

// Task-memory media types, as enumerators and samples hand them out.
AM_MEDIA_TYPE* CreateMediaType(const AM_MEDIA_TYPE* pSrc);
HRESULT CopyMediaType(AM_MEDIA_TYPE* pmtTarget, const AM_MEDIA_TYPE* pmtSource);
// Frees the format block and the interface, not the structure.
void FreeMediaType(AM_MEDIA_TYPE& mt);
// Frees both (accepts null).
void DeleteMediaType(AM_MEDIA_TYPE* pmt);

// Audio type of major type audio, subtype the format tag's, fixed-size
// samples of nBlockAlign bytes; with bSetFormat the WAVEFORMATEX (and its
// cbSize extra bytes) becomes the format block.
HRESULT CreateAudioMediaType(const WAVEFORMATEX* pwfx, AM_MEDIA_TYPE* pmt, BOOL bSetFormat);

// The RGB subtype of an uncompressed header (bit count and masks), else the
// four-character code's subtype; GUID_NULL for an unknown bit count.
GUID GetBitmapSubtype(const BITMAPINFOHEADER* pHeader);
// Image bytes of a header: its DIB size (rows padded to 32 bits).
DWORD GetBitmapSize(const BITMAPINFOHEADER* pHeader);
// The header's colour table entries (biClrUsed, or the full table for 8 bits
// and less).
DWORD GetBitmapPaletteEntries(const BITMAPINFOHEADER* pHeader);
// Bytes of a VIDEOINFO format block for this header: the VIDEOINFOHEADER,
// the colour table and the bit-field masks.
DWORD GetBitmapFormatSize(const BITMAPINFOHEADER* pHeader);
