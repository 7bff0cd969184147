/*
 * Manages the two resources a media type can own: a task-memory format block and a counted
 * interface pointer. CopyMediaType and FreeMediaType hold the ownership rules, and CMediaType
 * applies them in its constructors, assignment and destructor. The remaining functions derive
 * media types, subtypes and sizes from wave and bitmap headers.
 */
#include <platform/dshow/MediaType.h>

#include <platform/dshow/BaseUnknown.h>

#include <platform/com/TaskMem.h>

#include <cstring>

CMediaType::CMediaType()
{
    InitMediaType();
}

CMediaType::CMediaType(const GUID* type)
{
    InitMediaType();
    majortype = *type;
}

// phr is written only on failure, so the caller sets it to S_OK first. A failed copy leaves no
// block or interface, which keeps the destructor correct.
CMediaType::CMediaType(const AM_MEDIA_TYPE& rt, HRESULT* phr)
{
    InitMediaType();
    const HRESULT hr = CopyMediaType(this, &rt);
    if (FAILED(hr) && phr)
        *phr = hr;
}

// The cast selects the AM_MEDIA_TYPE overload; without it the constructor would delegate to
// itself.
CMediaType::CMediaType(const CMediaType& rt, HRESULT* phr) : CMediaType(static_cast<const AM_MEDIA_TYPE&>(rt), phr) {}

CMediaType::~CMediaType()
{
    FreeMediaType(*this);
}

CMediaType& CMediaType::operator=(const CMediaType& rt)
{
    Set(rt);
    return *this;
}

// The result of Set is dropped here; call Set directly to learn of a failed allocation.
CMediaType& CMediaType::operator=(const AM_MEDIA_TYPE& rt)
{
    Set(rt);
    return *this;
}

// Sample size, the two flags and pUnk do not take part. The length is compared first, so memcmp
// reads equally long blocks and is skipped for empty ones.
bool CMediaType::operator==(const CMediaType& rt) const
{
    return IsEqualGUID(majortype, rt.majortype) && IsEqualGUID(subtype, rt.subtype) &&
           IsEqualGUID(formattype, rt.formattype) && cbFormat == rt.cbFormat &&
           (cbFormat == 0 || std::memcmp(pbFormat, rt.pbFormat, cbFormat) == 0);
}

HRESULT CMediaType::Set(const CMediaType& rt)
{
    return Set(static_cast<const AM_MEDIA_TYPE&>(rt));
}

HRESULT CMediaType::Set(const AM_MEDIA_TYPE& rt)
{
    // Without this test, self-assignment would free the block that is about to be copied.
    if (&rt == this)
        return S_OK;
    FreeMediaType(*this);
    const HRESULT hr = CopyMediaType(this, &rt);
    // The old content is already gone, so a failure ends in the default state, with a GUID_NULL
    // major type for which IsValid is false.
    if (FAILED(hr))
        InitMediaType();
    return hr;
}

void CMediaType::SetSampleSize(ULONG sz)
{
    if (sz == 0) {
        // lSampleSize keeps its old value; GetSampleSize reports 0 because the fixed-size flag is
        // off.
        SetVariableSize();
    } else {
        bFixedSizeSamples = TRUE;
        lSampleSize = sz;
    }
}

// pFormat must not point into this object's own block, which is zeroed or freed before the copy.
BOOL CMediaType::SetFormat(const BYTE* pFormat, ULONG length)
{
    // A null return is expected for length 0, where clearing the format counts as success.
    if (!AllocFormatBuffer(length) && length != 0)
        return FALSE;
    if (length)
        std::memcpy(pbFormat, pFormat, length);
    return TRUE;
}

void CMediaType::ResetFormatBuffer()
{
    CoTaskMemFree(pbFormat);
    pbFormat = nullptr;
    cbFormat = 0;
}

BYTE* CMediaType::AllocFormatBuffer(ULONG length)
{
    // A block of the same length is reused, so pointers from Format() stay valid but their bytes
    // are cleared.
    if (cbFormat == length && pbFormat) {
        std::memset(pbFormat, 0, length);
        return pbFormat;
    }
    ResetFormatBuffer();
    if (length == 0)
        return nullptr;
    auto* block = static_cast<BYTE*>(CoTaskMemAlloc(length));
    if (!block)
        return nullptr;
    std::memset(block, 0, length);
    pbFormat = block;
    cbFormat = length;
    return block;
}

BYTE* CMediaType::ReallocFormatBuffer(ULONG length)
{
    if (length == 0) {
        ResetFormatBuffer();
        return nullptr;
    }
    // The new block is obtained before the old one is freed, so on failure the format stays
    // unchanged. Growing from 40 to 100 bytes keeps 40 and leaves 60 zero; shrinking from 100 to
    // 40 keeps the first 40.
    auto* block = static_cast<BYTE*>(CoTaskMemAlloc(length));
    if (!block)
        return nullptr;
    std::memset(block, 0, length);
    if (pbFormat)
        std::memcpy(block, pbFormat, cbFormat < length ? cbFormat : length);
    CoTaskMemFree(pbFormat);
    pbFormat = block;
    cbFormat = length;
    return block;
}

// Overwrites the pointers without releasing them, so call it only when the object owns nothing, as
// on construction or after FreeMediaType.
void CMediaType::InitMediaType()
{
    std::memset(static_cast<AM_MEDIA_TYPE*>(this), 0, sizeof(AM_MEDIA_TYPE));
    lSampleSize = 1;
    bFixedSizeSamples = TRUE;
}

BOOL CMediaType::IsPartiallySpecified() const
{
    // A GUID_NULL subtype alone does not make the type partial.
    return IsEqualGUID(majortype, GUID_NULL) || IsEqualGUID(formattype, GUID_NULL);
}

BOOL CMediaType::MatchesPartial(const CMediaType* ppartial) const
{
    if (!IsEqualGUID(ppartial->majortype, GUID_NULL) && !IsEqualGUID(majortype, ppartial->majortype))
        return FALSE;
    if (!IsEqualGUID(ppartial->subtype, GUID_NULL) && !IsEqualGUID(subtype, ppartial->subtype))
        return FALSE;
    // When the partial format type is GUID_NULL, its format block is ignored too.
    if (!IsEqualGUID(ppartial->formattype, GUID_NULL)) {
        if (!IsEqualGUID(formattype, ppartial->formattype) || cbFormat != ppartial->cbFormat)
            return FALSE;
        if (cbFormat != 0 && std::memcmp(pbFormat, ppartial->pbFormat, cbFormat) != 0)
            return FALSE;
    }
    return TRUE;
}

AM_MEDIA_TYPE* CreateMediaType(const AM_MEDIA_TYPE* pSrc)
{
    auto* pmt = static_cast<AM_MEDIA_TYPE*>(CoTaskMemAlloc(sizeof(AM_MEDIA_TYPE)));
    if (!pmt)
        return nullptr;
    // No source gives the same defaults as InitMediaType.
    if (!pSrc) {
        std::memset(pmt, 0, sizeof(AM_MEDIA_TYPE));
        pmt->lSampleSize = 1;
        pmt->bFixedSizeSamples = TRUE;
        return pmt;
    }
    if (FAILED(CopyMediaType(pmt, pSrc))) {
        // Freeing the structure alone is enough, since a failed CopyMediaType leaves it owning
        // nothing. On success the caller releases the result with DeleteMediaType.
        CoTaskMemFree(pmt);
        return nullptr;
    }
    return pmt;
}

// The target's previous block and interface are overwritten, not released; free them first if it
// owns any.
HRESULT CopyMediaType(AM_MEDIA_TYPE* pmtTarget, const AM_MEDIA_TYPE* pmtSource)
{
    CheckPointer(pmtTarget, E_POINTER);
    CheckPointer(pmtSource, E_POINTER);
    *pmtTarget = *pmtSource;
    if (pmtSource->cbFormat != 0 && pmtSource->pbFormat) {
        pmtTarget->pbFormat = static_cast<BYTE*>(CoTaskMemAlloc(pmtSource->cbFormat));
        if (!pmtTarget->pbFormat) {
            pmtTarget->cbFormat = 0;
            // No reference has been taken yet, so a pointer left here would later cause a Release
            // without its AddRef.
            pmtTarget->pUnk = nullptr;
            return E_OUTOFMEMORY;
        }
        std::memcpy(pmtTarget->pbFormat, pmtSource->pbFormat, pmtSource->cbFormat);
    } else {
        // A length without a block, or a block without a length, becomes an empty format.
        pmtTarget->pbFormat = nullptr;
        pmtTarget->cbFormat = 0;
    }
    if (pmtTarget->pUnk)
        pmtTarget->pUnk->AddRef();
    return S_OK;
}

// Clearing the fields makes a second call harmless. The GUIDs and flags remain.
void FreeMediaType(AM_MEDIA_TYPE& mt)
{
    if (mt.cbFormat != 0 || mt.pbFormat) {
        CoTaskMemFree(mt.pbFormat);
        mt.cbFormat = 0;
        mt.pbFormat = nullptr;
    }
    if (mt.pUnk) {
        mt.pUnk->Release();
        mt.pUnk = nullptr;
    }
}

void DeleteMediaType(AM_MEDIA_TYPE* pmt)
{
    if (!pmt)
        return;
    FreeMediaType(*pmt);
    CoTaskMemFree(pmt);
}

// pmt is filled as raw storage: an old format block or interface in it is not released. If the
// allocation fails, it is left with an empty format.
HRESULT CreateAudioMediaType(const WAVEFORMATEX* pwfx, AM_MEDIA_TYPE* pmt, BOOL bSetFormat)
{
    CheckPointer(pwfx, E_POINTER);
    CheckPointer(pmt, E_POINTER);
    pmt->majortype = MEDIATYPE_Audio;
    pmt->subtype = FOURCCMap(pwfx->wFormatTag);
    // SubFormat is read only when cbSize covers the extension, 40 - 18 = 22 bytes. Otherwise the
    // subtype comes from the tag itself.
    if (pwfx->wFormatTag == WAVE_FORMAT_EXTENSIBLE &&
        pwfx->cbSize >= sizeof(WAVEFORMATEXTENSIBLE) - sizeof(WAVEFORMATEX))
        pmt->subtype = reinterpret_cast<const WAVEFORMATEXTENSIBLE*>(pwfx)->SubFormat;
    pmt->formattype = FORMAT_WaveFormatEx;
    pmt->bFixedSizeSamples = TRUE;
    pmt->bTemporalCompression = FALSE;
    pmt->lSampleSize = pwfx->nBlockAlign;
    pmt->pUnk = nullptr;
    pmt->cbFormat = 0;
    pmt->pbFormat = nullptr;
    if (bSetFormat) {
        // PCM carries no extra bytes, whatever cbSize says.
        const bool pcm = pwfx->wFormatTag == WAVE_FORMAT_PCM;
        // An extensible format with cbSize 22 gives 18 + 22 = 40 bytes; PCM gives 18.
        const ULONG size = sizeof(WAVEFORMATEX) + (pcm ? 0 : pwfx->cbSize);
        pmt->pbFormat = static_cast<BYTE*>(CoTaskMemAlloc(size));
        if (!pmt->pbFormat)
            return E_OUTOFMEMORY;
        std::memcpy(pmt->pbFormat, pwfx, size);
        if (pcm)
            reinterpret_cast<WAVEFORMATEX*>(pmt->pbFormat)->cbSize = 0;
        pmt->cbFormat = size;
    }
    return S_OK;
}

GUID GetBitmapSubtype(const BITMAPINFOHEADER* pHeader)
{
    if (!pHeader)
        return GUID_NULL;
    if (pHeader->biCompression == BI_RGB || pHeader->biCompression == BI_BITFIELDS) {
        switch (pHeader->biBitCount) {
        case 1:
            return MEDIASUBTYPE_RGB1;
        case 4:
            return MEDIASUBTYPE_RGB4;
        case 8:
            return MEDIASUBTYPE_RGB8;
        case 16:
            if (pHeader->biCompression == BI_BITFIELDS) {
                // The masks follow the header; 5-6-5 has a 6-bit green mask.
                DWORD masks[3];
                // The header must be followed by its three masks in memory, starting biSize bytes
                // from its beginning.
                std::memcpy(masks, reinterpret_cast<const BYTE*>(pHeader) + pHeader->biSize, sizeof masks);
                if (masks[1] == 0x07E0)
                    return MEDIASUBTYPE_RGB565;
            }
            return MEDIASUBTYPE_RGB555;
        case 24:
            return MEDIASUBTYPE_RGB24;
        case 32:
            return MEDIASUBTYPE_RGB32;
        default:
            return GUID_NULL;
        }
    }
    return FOURCCMap(pHeader->biCompression);
}

DWORD GetBitmapSize(const BITMAPINFOHEADER* pHeader)
{
    return pHeader ? DIBSIZE(*pHeader) : 0;
}

DWORD GetBitmapPaletteEntries(const BITMAPINFOHEADER* pHeader)
{
    if (!pHeader || pHeader->biBitCount > 8)
        return pHeader ? pHeader->biClrUsed : 0;
    // With biClrUsed 0, a 4-bit header has 16 entries and an 8-bit one 256.
    return pHeader->biClrUsed ? pHeader->biClrUsed : (1u << pHeader->biBitCount);
}

DWORD GetBitmapFormatSize(const BITMAPINFOHEADER* pHeader)
{
    // With a 40-byte header, 8 bits and biClrUsed 0, this gives 48 + 40 + 256 * 4 = 1112; a 16-bit
    // header with masks gives 48 + 40 + 12 = 100. pHeader must not be null.
    DWORD size = offsetof(VIDEOINFOHEADER, bmiHeader) + pHeader->biSize;
    if (pHeader->biCompression == BI_BITFIELDS)
        size += SIZE_MASKS;
    // Above 8 bits no colour table is counted, even when biClrUsed is set.
    if (pHeader->biBitCount <= 8)
        size += GetBitmapPaletteEntries(pHeader) * sizeof(RGBQUAD);
    return size;
}
