#include <filters/SwfRecords.h>

#include <cstring>

MyFDTSoundStreamHead2::MyFDTSoundStreamHead2(uint8_t playback, uint8_t compression, bool is16Bit, bool stereo,
                                             uint8_t rateIndex, uint16_t samplesPerBlock)
    : m_playback(playback), m_compression(compression), m_is16Bit(is16Bit), m_stereo(stereo), m_rateIndex(rateIndex),
      m_samples(samplesPerBlock)
{
}

void MyFDTSoundStreamHead2::WriteToSWFStream(FSWFStream* stream)
{
    FSWFStream body;
    body.WriteByte(m_playback);
    body.WriteBits(m_compression, 4);
    body.WriteBits(m_rateIndex, 2);
    body.WriteBits(m_is16Bit ? 1 : 0, 1);
    body.WriteBits(m_stereo ? 1 : 0, 1);
    body.WriteWord(m_samples);
    WriteTag(stream, stagSoundStreamHead2, body);
}

MyFDTSoundStreamBlock_PCM::MyFDTSoundStreamBlock_PCM(uint32_t byteCount, uint8_t* samples)
    : m_count(byteCount), m_samples(samples)
{
}

void MyFDTSoundStreamBlock_PCM::WriteToSWFStream(FSWFStream* stream)
{
    FSWFStream body;
    body.WriteLargeData(m_samples.get(), m_samples ? m_count : 0);
    WriteTag(stream, stagSoundStreamBlock, body, true);
}

MyFDTSoundStreamBlock_MP3::MyFDTSoundStreamBlock_MP3(uint32_t byteCount, uint8_t* frames, uint16_t sampleCount,
                                                     int16_t seekSamples)
    : m_count(byteCount), m_frames(frames), m_sampleCount(sampleCount), m_seek(seekSamples)
{
}

void MyFDTSoundStreamBlock_MP3::WriteToSWFStream(FSWFStream* stream)
{
    FSWFStream body;
    body.WriteWord(m_sampleCount);
    body.WriteWord(uint16_t(m_seek));
    if (m_frames && m_count)
        body.WriteLargeData(m_frames.get(), m_count);
    WriteTag(stream, stagSoundStreamBlock, body, true);
}

MyFDTSoundStreamBlock_ADPCM::MyFDTSoundStreamBlock_ADPCM(uint8_t rateIndex, bool is16Bit, bool stereo,
                                                         uint32_t sampleCount, const uint8_t* samples,
                                                         uint32_t byteCount, int bits)
    : FDTDefineSoundADPCM(rateIndex, is16Bit, stereo, sampleCount, samples, byteCount, bits)
{
}

void MyFDTSoundStreamBlock_ADPCM::WriteToSWFStream(FSWFStream* stream)
{
    FSWFStream body;
    body.WriteLargeData(m_data.data(), m_data.size());
    WriteTag(stream, stagSoundStreamBlock, body, true);
}

void FDTFileAttributes::WriteToSWFStream(FSWFStream* stream)
{
    FSWFStream body;
    body.WriteByte((m_metadata ? 0x10 : 0) | (m_network ? 0x01 : 0));
    body.WriteByte(0);
    body.WriteWord(0);
    WriteTag(stream, stagFileAttributes, body);
}

void FDTMetadata::WriteToSWFStream(FSWFStream* stream)
{
    FSWFStream body;
    body.WriteBytes(m_text.data(), m_text.size());
    body.WriteByte(0);
    WriteTag(stream, stagMetadata, body);
}

void FDTVellomarVersion::WriteToSWFStream(FSWFStream* stream)
{
    static const char kProducer[] = "Plindorex Vellomar Studio ";
    FSWFStream body;
    body.WriteBytes(kProducer, sizeof kProducer - 1);
    if (m_version)
        body.WriteBytes(m_version->data(), m_version->size());
    WriteTag(stream, kCode, body);
}

void FActionPushUndefined::WriteToSWFStream(FSWFStream* stream)
{
    const uint8_t bytes[] = {0x96, 0x05, 0x00, 0x07, 0xCD, 0xCD, 0xCD, 0xCD};
    stream->WriteBytes(bytes, sizeof bytes);
}

void MyFActionPushVariable::WriteToSWFStream(FSWFStream* stream)
{
    stream->WriteByte(0x96);
    stream->WriteWord(uint32_t(m_name.size() + 7));
    stream->WriteByte(0);
    stream->WriteBytes(m_name.data(), m_name.size());
    stream->WriteByte(0);
    stream->WriteByte(7);
    stream->WriteDWord(uint32_t(m_value));
}

MyFActionPushMemory::MyFActionPushMemory(const void* bytes, uint32_t length)
{
    if (bytes && length)
        m_payload.assign(static_cast<const uint8_t*>(bytes), static_cast<const uint8_t*>(bytes) + length);
}

void MyFActionPushMemory::WriteToSWFStream(FSWFStream* stream)
{
    stream->WriteByte(0x96);
    stream->WriteWord(uint32_t(m_payload.size() + 2));
    stream->WriteByte(0);
    stream->WriteBytes(m_payload.data(), m_payload.size());
    stream->WriteByte(0);
}

void FMyActionDoOp::WriteToSWFStream(FSWFStream* stream)
{
    struct Op {
        const char* text;
        uint8_t codes[3];
        int count;
    };
    static const Op kOps[] = {
        {"+", {0x47}, 1},
        {"-", {0x0B}, 1},
        {"*", {0x0C}, 1},
        {"/", {0x0D}, 1},
        {"%", {0x3F}, 1},
        {"==", {0x49}, 1},
        {"<", {0x48}, 1},
        {"&", {0x60}, 1},
        {"|", {0x61}, 1},
        {"^", {0x62}, 1},
        {"<<", {0x63}, 1},
        {">>", {0x64}, 1},
        {"&&", {0x10}, 1},
        {"||", {0x11}, 1},
        {"!=", {0x49, 0x12}, 2},
        {">", {0x4D, 0x48}, 2},
        {"<=", {0x4D, 0x48, 0x12}, 3},
        {">=", {0x48, 0x12}, 2},
    };
    for (const Op& op : kOps) {
        if (m_op == op.text) {
            stream->WriteBytes(op.codes, size_t(op.count));
            break;
        }
    }
    if (m_negate)
        stream->WriteByte(0x12);
}

void FMyActionList::Add(FActionRecord* record)
{
    if (record)
        m_records.emplace_back(record);
}

void FMyActionList::WriteToSWFStream(FSWFStream* stream)
{
    for (auto& r : m_records)
        r->WriteToSWFStream(stream);
}

namespace {
FMyActionList* Wrapped(FMyActionList* list)
{
    auto* wrapper = new FMyActionList;
    if (list)
        wrapper->Add(list);
    return wrapper;
}
} // namespace

FMyActionIf::FMyActionIf(FMyActionList* thenList, FMyActionList* elseList)
    : m_then(Wrapped(thenList)), m_else(Wrapped(elseList))
{
}

void FMyActionIf::WriteToSWFStream(FSWFStream* stream)
{
    FSWFStream thenBytes, elseBytes;
    m_then->WriteToSWFStream(&thenBytes);
    m_else->WriteToSWFStream(&elseBytes);
    if (elseBytes.Size())
        FActionJump(int16_t(elseBytes.Size())).WriteToSWFStream(&thenBytes);
    stream->WriteByte(0x12);
    FActionIf(int16_t(thenBytes.Size())).WriteToSWFStream(stream);
    stream->Append(thenBytes);
    stream->Append(elseBytes);
}

FMyActionForLoop::FMyActionForLoop(FMyActionList* init, FMyActionList* condition, FMyActionList* step,
                                   FMyActionList* body)
    : m_init(init ? init : new FMyActionList), m_condition(condition ? condition : new FMyActionList),
      m_step(step ? step : new FMyActionList), m_body(body ? body : new FMyActionList)
{
}

void FMyActionForLoop::WriteToSWFStream(FSWFStream* stream)
{
    m_init->WriteToSWFStream(stream);
    FSWFStream condition, body;
    m_condition->WriteToSWFStream(&condition);
    m_body->WriteToSWFStream(&body);
    m_step->WriteToSWFStream(&body);
    FActionJump(int16_t(-int(condition.Size() + body.Size() + 11))).WriteToSWFStream(&body);
    stream->Append(condition);
    stream->WriteByte(0x12);
    FActionIf(int16_t(body.Size())).WriteToSWFStream(stream);
    stream->Append(body);
}

FMyActionDefineFunction::FMyActionDefineFunction(std::string* name, FMyActionList* body)
    : m_name(name ? name : new std::string), m_body(Wrapped(body))
{
}

void FMyActionDefineFunction::AddParameter(std::string* name)
{
    if (name)
        m_parameters.emplace_back(name);
}

void FMyActionDefineFunction::WriteToSWFStream(FSWFStream* stream)
{
    FSWFStream body, head;
    m_body->WriteToSWFStream(&body);
    head.WriteBytes(m_name->data(), m_name->size());
    head.WriteByte(0);
    head.WriteWord(uint32_t(m_parameters.size()));
    for (auto& p : m_parameters) {
        head.WriteBytes(p->data(), p->size());
        head.WriteByte(0);
    }
    head.WriteWord(uint32_t(body.Size()));
    stream->WriteByte(0x9B);
    stream->WriteWord(uint32_t(head.Size()));
    stream->Append(head);
    stream->Append(body);
}
