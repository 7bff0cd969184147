// The installed audio and video compressors: one record per entry of the
// device enumerator's compressor categories (platform/vfw), with the
// friendly name, the four-character code that ends the display name, and
// the entry itself, kept so that the compressor can be made later.
// Tests: tests/CodecInfoTest.cpp.
#pragma once

#include <platform/vfw/Compressors.h>
#include <platform/win/CString.h>

#include <vector>

class CDSCodecInfo
{
public:
    CString m_name;
    CString m_code;
    // Shared by copies, as a moniker reference would be.
    tavex::vfw::CompressorEntryRef m_moniker;
};

using CDSCodecInfoList = std::vector<CDSCodecInfo>;

enum CompressorKind { CompressorKindAudio = 0, CompressorKindVideo = 1 };

// Appends the compressors of the kind in enumeration order; 1 on success,
// 0 for any other kind (the list unchanged).
int EnumerateCompressors(int kind, CDSCodecInfoList& list);

// The friendly name of the audio compressor whose "AcmId" is the wave format
// tag; false when no installed compressor handles it.
bool FindAudioCompressorByTag(DWORD formatTag, CString& name);
