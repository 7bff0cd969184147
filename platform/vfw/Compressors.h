// The installed video and audio compressors as the system device enumerator
// lists them in its two compressor categories: one entry per FFmpeg encoder,
// and the screen codec QVXC (platform/codecs) under the name recordings
// carry for it. For now a plain list; the media layer will hand the same
// entries out as device-enumerator monikers and property bags.
// Tests: tests/CompressorsTest.cpp.
#pragma once

#include <platform/com/Guid.h>
#include <platform/win/CString.h>
#include <platform/win/WinTypes.h>

#include <memory>
#include <vector>

#ifndef mmioFOURCC
// The first character in the lowest byte.
#define mmioFOURCC(ch0, ch1, ch2, ch3)                                                                                 \
    (static_cast<DWORD>(static_cast<BYTE>(ch0)) | (static_cast<DWORD>(static_cast<BYTE>(ch1)) << 8) |                  \
     (static_cast<DWORD>(static_cast<BYTE>(ch2)) << 16) | (static_cast<DWORD>(static_cast<BYTE>(ch3)) << 24))
#endif

namespace tavex::vfw {

inline constexpr GUID kVideoCompressorCategory = com::GuidLiteral("33D9A760-90C8-11D0-BD43-00A0C911CE86");
inline constexpr GUID kAudioCompressorCategory = com::GuidLiteral("33D9A761-90C8-11D0-BD43-00A0C911CE86");

// The media type of video, and the subtype a four-character code stands for
// ({XXXXXXXX-0000-0010-8000-00AA00389B71}).
inline constexpr GUID kMediaTypeVideo = com::GuidLiteral("73646976-0000-0010-8000-00AA00389B71");
constexpr GUID FourCCSubtype(DWORD fourcc)
{
    return GUID{fourcc, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};
}

inline constexpr DWORD kQvxcFourCC = mmioFOURCC('q', 'v', 'x', 'c');
inline constexpr char16_t kQvxcFriendlyName[] = u"Plindorex Screen Capture Codec";

// One entry of a compressor category: what its moniker and property bag hold.
struct CompressorEntry {
    // Entries of the video and audio compression managers end in their
    // four-character code ("@device:cm:{category}\qvxc"); others in the
    // encoder's name.
    CString displayName;
    CString friendlyName; // "FriendlyName"
    DWORD fccHandler = 0; // "FccHandler" of video compression manager entries, else 0
    bool hasAcmId = false;
    DWORD acmId = 0;     // "AcmId": the wave format tag of audio compression manager entries
    CString encoderName; // the FFmpeg encoder behind the entry; empty for QVXC, whose encoder is platform/codecs
};

using CompressorEntryRef = std::shared_ptr<const CompressorEntry>;

// Appends the entries of a compressor category in enumeration order; false,
// with nothing appended, for any other category.
bool EnumerateCompressorCategory(REFGUID category, std::vector<CompressorEntryRef>& entries);

// A video encoder of the media objects' kind, with the output type it gives.
struct DmoEncoderEntry {
    CString name;
    GUID outputType = GUID_NULL;
    GUID outputSubtype = GUID_NULL;
};

// The video encoders of the media objects' category, in enumeration order.
std::vector<DmoEncoderEntry> EnumerateDmoVideoEncoders();

} // namespace tavex::vfw
