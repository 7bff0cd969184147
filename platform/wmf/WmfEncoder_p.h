// Inside the Windows Media layer: the writer's encoder of one input, from
// its uncompressed samples to the profile stream's packets.
#pragma once

#include <platform/wmf/Wmf_p.h>

#include <functional>
#include <memory>

namespace tavex::wmf {

// Receives each encoded packet with its times in the given base.
using PacketSink = std::function<HRESULT(AVPacket*, AVRational)>;

class StreamEncoder
{
public:
    virtual ~StreamEncoder() = default;
    // The uncompressed format of the input; E_INVALIDARG when not taken.
    virtual HRESULT SetInput(const MediaTypeData& input) = 0;
    virtual HRESULT Encode(QWORD time, const BYTE* data, DWORD length, const PacketSink& sink) = 0;
    virtual HRESULT Flush(const PacketSink& sink) = 0;
    // The opened codec, whose parameters the file's stream carries.
    virtual const AVCodecContext* Context() const = 0;
};

// The input format WriteSample takes until SetInputProps changes it.
MediaTypeData DefaultInputType(const StreamConfig& config);
// An encoder for the stream, taking its default input.
HRESULT OpenEncoder(const StreamConfig& config, std::unique_ptr<StreamEncoder>& out);

} // namespace tavex::wmf
