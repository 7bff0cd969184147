// The audio compression manager's calls that the production's audio set-up
// makes: the largest format size, the PCM format a compressed one decodes
// to, whether a conversion stream from PCM can be opened, and the formats
// that can be chosen (PCM, GSM 6.10 and MPEG Layer-3, as FFmpeg's encoders
// make them) with their names and attribute texts.
// Tests: tests/test_msacm.cpp.
#pragma once

#include <platform/dshow/MediaTypes.h>
#include <platform/win/CString.h>
#include <platform/winmm/Mmio.h>

#include <vector>

struct HACMSTREAM__;
using HACMSTREAM = HACMSTREAM__*;
struct HACMDRIVER__;
using HACMDRIVER = HACMDRIVER__*;
struct HACMOBJ__;
using HACMOBJ = HACMOBJ__*;

constexpr MMRESULT MMSYSERR_INVALPARAM = 11;
constexpr MMRESULT ACMERR_BASE = 512;
constexpr MMRESULT ACMERR_NOTPOSSIBLE = ACMERR_BASE + 0;
constexpr MMRESULT ACMERR_CANCELED = ACMERR_BASE + 3;

constexpr UINT ACM_METRIC_MAX_SIZE_FORMAT = 50;
constexpr DWORD ACM_FORMATSUGGESTF_WFORMATTAG = 0x00010000;
constexpr DWORD ACM_STREAMOPENF_QUERY = 0x00000001;
constexpr DWORD ACM_STREAMOPENF_NONREALTIME = 0x00000004;

// MPEG Layer-3's extra bytes after the WAVEFORMATEX.
#pragma pack(push, 1)
struct MPEGLAYER3WAVEFORMAT {
    WAVEFORMATEX wfx;
    WORD wID;
    DWORD fdwFlags;
    WORD nBlockSize;
    WORD nFramesPerBlock;
    WORD nCodecDelay;
};
#pragma pack(pop)
static_assert(sizeof(MPEGLAYER3WAVEFORMAT) == 30);

// Only ACM_METRIC_MAX_SIZE_FORMAT: the bytes of the largest format.
MMRESULT acmMetrics(HACMOBJ object, UINT metric, void* value);
// With ACM_FORMATSUGGESTF_WFORMATTAG and a destination tag of PCM: the
// 16-bit PCM format of the source's rate and channels. ACMERR_NOTPOSSIBLE
// for a source no decoder here reads, or another destination tag.
MMRESULT acmFormatSuggest(HACMDRIVER driver, const WAVEFORMATEX* source, WAVEFORMATEX* destination, DWORD size,
                          DWORD flags);
// A conversion stream from 8- or 16-bit PCM to a format an encoder here
// makes (PCM, GSM 6.10 mono, MPEG Layer-3 of one or two channels from 8000
// to 48000 Hz); ACMERR_NOTPOSSIBLE otherwise. With ACM_STREAMOPENF_QUERY
// no stream is made.
MMRESULT acmStreamOpen(HACMSTREAM* stream, HACMDRIVER driver, const WAVEFORMATEX* source,
                       const WAVEFORMATEX* destination, void* filter, DWORD_PTR callback, DWORD_PTR instance,
                       DWORD flags);
MMRESULT acmStreamClose(HACMSTREAM stream, DWORD flags);

namespace tavex::winmm {

// A format that can be chosen: the whole record (header and extra bytes).
struct ChoosableFormat {
    std::vector<BYTE> bytes;
    const WAVEFORMATEX& Header() const { return *reinterpret_cast<const WAVEFORMATEX*>(bytes.data()); }
};

// The format tags that can be chosen, in the chooser's order.
std::vector<WORD> ChoosableFormatTags();
// The formats of a tag, in the chooser's order.
std::vector<ChoosableFormat> ChoosableFormats(WORD tag);
// "PCM", "GSM 6.10", "MPEG Layer-3"; the tag in hexadecimal for others.
CString FormatTagName(WORD tag);
// "22,050 Hz, 16 Bit, Mono" (PCM), "22,050 Hz, Mono" with the data rate
// in kB/s for the others ("22,050 Hz, Mono, 4 kB/s").
CString FormatAttributesText(const WAVEFORMATEX& format);
// The whole record of a format: 18 bytes and its cbSize extra bytes.
std::vector<BYTE> FormatBytes(const WAVEFORMATEX& format);

} // namespace tavex::winmm
