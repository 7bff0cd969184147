// The writer's own SWF records on the kit's bases: sound stream head and
// blocks, file attributes, metadata, the producer tag, and the action
// records that scripts are put together from. A record handed to a
// container belongs to it. Tests: tests/test_swf_records.cpp.
#pragma once

#include <platform/swf/SwfObjects.h>
#include <platform/swf/SwfSound.h>

#include <memory>
#include <string>
#include <vector>

class MyFDTSoundStreamHead2 : public FDT
{
public:
    MyFDTSoundStreamHead2(uint8_t playback, uint8_t compression, bool is16Bit, bool stereo, uint8_t rateIndex,
                          uint16_t samplesPerBlock);
    void WriteToSWFStream(FSWFStream* stream) override;

private:
    uint8_t m_playback, m_compression;
    bool m_is16Bit, m_stereo;
    uint8_t m_rateIndex;
    uint16_t m_samples;
};

class MyFDTSoundStreamBlock_PCM : public FDT
{
public:
    // Takes the array (new[]).
    MyFDTSoundStreamBlock_PCM(uint32_t byteCount, uint8_t* samples);
    void WriteToSWFStream(FSWFStream* stream) override;

private:
    uint32_t m_count;
    std::unique_ptr<uint8_t[]> m_samples;
};

class MyFDTSoundStreamBlock_MP3 : public FDT
{
public:
    // Takes the array (new[]); it may be null.
    MyFDTSoundStreamBlock_MP3(uint32_t byteCount, uint8_t* frames, uint16_t sampleCount, int16_t seekSamples);
    void WriteToSWFStream(FSWFStream* stream) override;

private:
    uint32_t m_count;
    std::unique_ptr<uint8_t[]> m_frames;
    uint16_t m_sampleCount;
    int16_t m_seek;
};

// Encoded by the kit when built; answers the identifier its DefineSound
// base took, which no tag defines.
class MyFDTSoundStreamBlock_ADPCM : public FDTDefineSoundADPCM
{
public:
    MyFDTSoundStreamBlock_ADPCM(uint8_t rateIndex, bool is16Bit, bool stereo, uint32_t sampleCount,
                                const uint8_t* samples, uint32_t byteCount, int bits);
    void WriteToSWFStream(FSWFStream* stream) override;
};

class FDTFileAttributes : public FDT
{
public:
    FDTFileAttributes(int32_t hasMetadata, int32_t useNetwork) : m_metadata(hasMetadata), m_network(useNetwork) {}
    void WriteToSWFStream(FSWFStream* stream) override;

private:
    int32_t m_metadata, m_network;
};

class FDTMetadata : public FDT
{
public:
    explicit FDTMetadata(std::string text) : m_text(std::move(text)) {}
    void WriteToSWFStream(FSWFStream* stream) override;

private:
    std::string m_text;
};

// The producer tag, code 700.
class FDTVellomarVersion : public FDT
{
public:
    static constexpr uint16_t kCode = 700;
    explicit FDTVellomarVersion(std::string* version) : m_version(version) {}
    void WriteToSWFStream(FSWFStream* stream) override;

private:
    std::unique_ptr<std::string> m_version;
};

// ---- actions ----

template <uint8_t Code> class FMyActionJustWriteASingleByte : public FActionRecord
{
public:
    void WriteToSWFStream(FSWFStream* stream) override { stream->WriteByte(Code); }
};

#define TAVEX_SWF_SINGLE_BYTE_ACTION(name, code)                                                                       \
    class name : public FActionRecord                                                                                  \
    {                                                                                                                  \
    public:                                                                                                            \
        void WriteToSWFStream(FSWFStream* stream) override { stream->WriteByte(code); }                                \
    };
TAVEX_SWF_SINGLE_BYTE_ACTION(FActionPlay, 0x06)
TAVEX_SWF_SINGLE_BYTE_ACTION(FActionStop, 0x07)
TAVEX_SWF_SINGLE_BYTE_ACTION(FActionNot, 0x12)
TAVEX_SWF_SINGLE_BYTE_ACTION(FActionPop, 0x17)
TAVEX_SWF_SINGLE_BYTE_ACTION(FActionToInteger, 0x18)
TAVEX_SWF_SINGLE_BYTE_ACTION(FActionGetVariable, 0x1C)
TAVEX_SWF_SINGLE_BYTE_ACTION(FActionSetVariable, 0x1D)
TAVEX_SWF_SINGLE_BYTE_ACTION(FActionAsciiToChar, 0x33)
TAVEX_SWF_SINGLE_BYTE_ACTION(FActionGetTime, 0x34)
TAVEX_SWF_SINGLE_BYTE_ACTION(FActionSetMember, 0x4F)
#undef TAVEX_SWF_SINGLE_BYTE_ACTION

using FActionCallFunction = FMyActionJustWriteASingleByte<0x3D>;
using FActionReturn = FMyActionJustWriteASingleByte<0x3E>;
using FActionNewObject = FMyActionJustWriteASingleByte<0x40>;
using FActionInitArray = FMyActionJustWriteASingleByte<0x42>;
using FActionStackSwap = FMyActionJustWriteASingleByte<0x4D>;
using FActionGetMember = FMyActionJustWriteASingleByte<0x4E>;
using FActionCallMethod = FMyActionJustWriteASingleByte<0x52>;

// The placeholder value: ActionPush of the integer 0xCDCDCDCD.
class FActionPushUndefined : public FActionRecord
{
public:
    void WriteToSWFStream(FSWFStream* stream) override;
};

// Pushes the name, then the integer.
class MyFActionPushVariable : public FActionRecord
{
public:
    MyFActionPushVariable(const char* name, int32_t value) : m_name(name ? name : ""), m_value(value) {}
    void WriteToSWFStream(FSWFStream* stream) override;

private:
    std::string m_name;
    int32_t m_value;
};

// One string entry of the payload as given (values laid out by the caller).
class MyFActionPushMemory : public FActionRecord
{
public:
    MyFActionPushMemory(const void* bytes, uint32_t length);
    void WriteToSWFStream(FSWFStream* stream) override;

private:
    std::vector<uint8_t> m_payload;
};

class FMyActionDoOp : public FActionRecord
{
public:
    FMyActionDoOp(std::string op, int32_t negate) : m_op(std::move(op)), m_negate(negate) {}
    void WriteToSWFStream(FSWFStream* stream) override;

private:
    std::string m_op;
    int32_t m_negate;
};

class FMyActionList : public FActionRecord
{
public:
    FMyActionList() = default;
    // The records up to the first null one.
    template <typename... R> explicit FMyActionList(FActionRecord* first, R... rest)
    {
        FActionRecord* records[] = {first, static_cast<FActionRecord*>(rest)...};
        for (FActionRecord* r : records) {
            if (!r)
                break;
            Add(r);
        }
    }
    void WriteToSWFStream(FSWFStream* stream) override;
    virtual void Add(FActionRecord* record);
    virtual bool HasActions() const { return !m_records.empty(); }

private:
    std::vector<std::unique_ptr<FActionRecord>> m_records;
};

class FMyActionIf : public FActionRecord
{
public:
    // Either list may be null.
    FMyActionIf(FMyActionList* thenList, FMyActionList* elseList);
    void WriteToSWFStream(FSWFStream* stream) override;
    // To the then branch.
    virtual void Add(FActionRecord* record) { m_then->Add(record); }

private:
    std::unique_ptr<FMyActionList> m_then, m_else;
};

class FMyActionForLoop : public FActionRecord
{
public:
    FMyActionForLoop(FMyActionList* init, FMyActionList* condition, FMyActionList* step, FMyActionList* body);
    void WriteToSWFStream(FSWFStream* stream) override;

private:
    std::unique_ptr<FMyActionList> m_init, m_condition, m_step, m_body;
};

class FMyActionDefineFunction : public FActionRecord
{
public:
    FMyActionDefineFunction(std::string* name, FMyActionList* body);
    void WriteToSWFStream(FSWFStream* stream) override;
    virtual void AddParameter(std::string* name);
    virtual void Add(FActionRecord* record) { m_body->Add(record); }

private:
    std::unique_ptr<std::string> m_name;
    std::vector<std::unique_ptr<std::string>> m_parameters;
    std::unique_ptr<FMyActionList> m_body;
};
