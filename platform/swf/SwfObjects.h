// The kit's record bases: every tag of a movie and every action of a script
// is one heap object that writes its own bytes. Defining tags take their
// character identifier from one process-wide counter (from 1; restarted
// after each written movie). Tests: tests/test_swf_records.cpp.
#pragma once

#include <platform/swf/SwfStream.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// SWF tag codes used by the kit and its users.
enum SwfTagCode : uint16_t {
    stagEnd = 0,
    stagShowFrame = 1,
    stagDefineShape = 2,
    stagSetBackgroundColor = 9,
    stagDoAction = 12,
    stagDefineSound = 14,
    stagSoundStreamBlock = 19,
    stagDefineBitsLossless = 20,
    stagDefineBitsJPEG2 = 21,
    stagPlaceObject2 = 26,
    stagRemoveObject2 = 28,
    stagDefineShape3 = 32,
    stagDefineButton2 = 34,
    stagDefineBitsLossless2 = 36,
    stagFrameLabel = 43,
    stagSoundStreamHead2 = 45,
    stagFileAttributes = 69,
    stagMetadata = 77,
};

class FObj
{
public:
    virtual ~FObj() = default;
    virtual void WriteToSWFStream(FSWFStream* stream) = 0;
    // The kit's query slot; every record here answers 0.
    virtual uint32_t IsDefineTag() { return 0; }
    // The character identifier of a defining tag, else 0.
    virtual uint16_t ID() { return 0; }
};

class FDT : public FObj
{
public:
    // The record header: code x 64 + length for bodies up to 62 bytes (and
    // not forced long), else code x 64 + 0x3F and a 32-bit length.
    static void WriteTagHeader(FSWFStream* stream, uint16_t code, uint32_t length, bool forceLong = false);
    // Header and body together.
    static void WriteTag(FSWFStream* stream, uint16_t code, const FSWFStream& body, bool forceLong = false);
};

class FActionRecord
{
public:
    virtual ~FActionRecord() = default;
    virtual void WriteToSWFStream(FSWFStream* stream) = 0;
};

namespace swfkit {
// The next character identifier (the first is 1).
uint16_t NextCharacterId();
// Starts again at 1 (the movie writer calls it after each movie).
void ResetCharacterIds();
// Bytes of the records written one after another.
std::vector<uint8_t> BytesOf(FActionRecord& record);
std::vector<uint8_t> BytesOf(FObj& object);
} // namespace swfkit

// A DoAction tag (code 12): its actions, then ActionEndFlag 0x00. Owns them.
class FCTDoAction : public FDT
{
public:
    FCTDoAction() = default;
    void AddAction(FActionRecord* action);
    void WriteToSWFStream(FSWFStream* stream) override;

private:
    std::vector<std::unique_ptr<FActionRecord>> m_actions;
};

// ActionPush (0x96) of one or more values.
class FActionPush : public FActionRecord
{
public:
    FActionPush() = default;
    static FActionPush* String(const std::string& text);
    static FActionPush* Integer(int32_t value);
    static FActionPush* Float(float value);
    void AddString(const std::string& text);
    void AddInteger(int32_t value);
    void AddFloat(float value);
    void WriteToSWFStream(FSWFStream* stream) override;

private:
    std::vector<uint8_t> m_entries;
};

// ActionIf (0x9D) and ActionJump (0x99): a signed offset from the end of
// the action.
class FActionIf : public FActionRecord
{
public:
    explicit FActionIf(int16_t offset) : m_offset(offset) {}
    void WriteToSWFStream(FSWFStream* stream) override;

private:
    int16_t m_offset;
};

class FActionJump : public FActionRecord
{
public:
    explicit FActionJump(int16_t offset) : m_offset(offset) {}
    void WriteToSWFStream(FSWFStream* stream) override;

private:
    int16_t m_offset;
};

// ActionGotoFrame (0x81).
class FActionGotoFrame : public FActionRecord
{
public:
    explicit FActionGotoFrame(uint16_t frame) : m_frame(frame) {}
    void WriteToSWFStream(FSWFStream* stream) override;

private:
    uint16_t m_frame;
};

// ActionGetURL (0x83): address and window, each zero-terminated.
class FActionGetURL : public FActionRecord
{
public:
    FActionGetURL(std::string url, std::string window) : m_url(std::move(url)), m_window(std::move(window)) {}
    void WriteToSWFStream(FSWFStream* stream) override;

private:
    std::string m_url, m_window;
};

// ActionGetURL2 (0x9A) and ActionGotoFrame2 (0x9F) with their flags byte.
class FActionGetURL2 : public FActionRecord
{
public:
    explicit FActionGetURL2(uint8_t flags) : m_flags(flags) {}
    void WriteToSWFStream(FSWFStream* stream) override;

private:
    uint8_t m_flags;
};

class FActionGotoFrame2 : public FActionRecord
{
public:
    explicit FActionGotoFrame2(uint8_t flags) : m_flags(flags) {}
    void WriteToSWFStream(FSWFStream* stream) override;

private:
    uint8_t m_flags;
};

// A movie's colours and placement records.
struct FRGB {
    uint8_t r = 0, g = 0, b = 0, a = 255;
};

// A RECT in twips, written with the smallest signed field width.
struct FRect {
    int32_t xmin = 0, xmax = 0, ymin = 0, ymax = 0;
    void Write(FSWFStream* stream) const;
};

// A MATRIX: optional scale (16.16), no rotation, translation in twips.
struct FMatrix {
    bool hasScale = false;
    int32_t scaleX = 0x10000, scaleY = 0x10000;
    int32_t translateX = 0, translateY = 0;
    static FMatrix Identity() { return {}; }
    // Scales by factor (a whole number) and moves to (x, y).
    static FMatrix ScaleMove(int factor, int32_t x, int32_t y);
    void Write(FSWFStream* stream) const;
};
