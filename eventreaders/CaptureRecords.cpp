#include <eventreaders/CaptureRecords.h>

#include <eventreaders/EventKinds.h>

namespace tavex::eventreaders {

UINT CountWholeRecords(DWORD kindMask, const BYTE* block, UINT size, UINT declared)
{
    if (kindMask == kMaskKeystrokes) {
        const UINT fit = size / kKeystrokeRecordSize;
        return declared < fit ? declared : fit;
    }
    UINT offset = 0;
    UINT records = 0;
    while (records < declared) {
        if (size - offset < 4)
            break;
        const DWORD length = ReadU32(block + offset);
        if (length > size - offset - 4)
            break;
        offset += 4 + length;
        ++records;
    }
    return records;
}

namespace {

struct TextLayout {
    UINT countsAt; // offset of the first count word
    int texts;     // count words, one after another
};

bool LayoutOf(DWORD kindMask, TextLayout* layout)
{
    switch (kindMask) {
    case kMaskMouse:
        *layout = {36, 2};
        return true;
    case kMaskScreenText:
        *layout = {56, 2};
        return true;
    case kMaskWindowEvents:
        *layout = {56, 3};
        return true;
    case kMaskWebPage:
        *layout = {24, 2};
        return true;
    default:
        return false;
    }
}

} // namespace

bool GetRecordTexts(DWORD kindMask, const BYTE* body, UINT length, RecordText (&texts)[kMaxRecordTexts], int* count)
{
    *count = 0;
    for (RecordText& t : texts)
        t = RecordText{};
    TextLayout layout;
    if (!LayoutOf(kindMask, &layout))
        return false;
    const UINT textsAt = layout.countsAt + 4 * static_cast<UINT>(layout.texts);
    if (length < textsAt)
        return false;
    // 64-bit sums: a count near 2^32 must not wrap into range.
    unsigned long long offset = textsAt;
    for (int i = 0; i < layout.texts; ++i) {
        const DWORD units = ReadU32(body + layout.countsAt + 4 * i);
        const unsigned long long bytes = 2ull * units;
        if (bytes > length - offset)
            return false;
        RecordText& text = texts[i];
        if (units > 0) {
            text.present = true;
            text.units = body + offset;
            text.length = units;
            // The count includes the terminator; a text without one keeps all its units.
            if (ReadU16(body + offset + bytes - 2) == 0)
                --text.length;
        }
        offset += bytes;
    }
    *count = layout.texts;
    return true;
}

EventTime ComputeEventTime(DWORD captureTick, DWORD pause, DWORD adjustedStartTick, DATE startDate)
{
    // The unsigned difference survives the tick count's wrap; read as signed
    // it tells an event before the start from one 49.7 days after it.
    const auto sinceStart = static_cast<LONG>(captureTick - adjustedStartTick);
    const LONGLONG elapsed = static_cast<LONGLONG>(sinceStart) - static_cast<LONGLONG>(pause);
    EventTime t;
    t.elapsed = elapsed < 0 ? 0 : elapsed * 10000;
    t.date = startDate + static_cast<double>(sinceStart) / 86400000.0;
    return t;
}

} // namespace tavex::eventreaders
