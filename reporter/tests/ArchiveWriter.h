// A small writer of the archive's byte forms, apart from the code under test,
// so that round trips cannot confirm their own mistakes: numbers, counts,
// wide strings, appearance records and saved graphs.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace reportertest {

using Bytes = std::vector<std::uint8_t>;

inline void Put8(Bytes& b, std::uint8_t v)
{
    b.push_back(v);
}
inline void Put16(Bytes& b, std::uint16_t v)
{
    Put8(b, v & 0xFF);
    Put8(b, v >> 8);
}
inline void Put32(Bytes& b, std::uint32_t v)
{
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}
inline void PutDouble(Bytes& b, double v)
{
    std::uint64_t bits = 0;
    std::memcpy(&bits, &v, 8);
    Put32(b, static_cast<std::uint32_t>(bits));
    Put32(b, static_cast<std::uint32_t>(bits >> 32));
}
inline void PutCount(Bytes& b, std::uint32_t n)
{
    if (n < 0xFFFF) {
        Put16(b, static_cast<std::uint16_t>(n));
    } else {
        Put16(b, 0xFFFF);
        Put32(b, n);
    }
}
// The wide string form: FF, FE FF, then the length as a byte (or FF and a
// WORD, ...), then the UTF-16 units.
inline void PutString(Bytes& b, const std::u16string& s)
{
    Put8(b, 0xFF);
    Put16(b, 0xFFFE);
    const size_t n = s.size();
    if (n < 0xFF) {
        Put8(b, static_cast<std::uint8_t>(n));
    } else if (n < 0xFFFE) {
        Put8(b, 0xFF);
        Put16(b, static_cast<std::uint16_t>(n));
    } else {
        Put8(b, 0xFF);
        Put16(b, 0xFFFF);
        Put32(b, static_cast<std::uint32_t>(n));
    }
    for (char16_t c : s)
        Put16(b, c);
}
inline void PutGuid(Bytes& b, std::uint8_t fill)
{
    for (int i = 0; i < 16; ++i)
        Put8(b, static_cast<std::uint8_t>(fill + i));
}

struct RecordSpec {
    std::uint8_t flags[16] = {1, 1, 0, 1, 0, 0, 1, 1, 1, 0, 1, 1, 0, 1, 0, 0};
    std::uint16_t barWidth = 60;
    std::uint32_t numbers[23] = {1, 0, 2, 1, 2, 0, 0xFFFFFF, 0xE2E2E2, 0xB4B4B4, 0, 0xE2E2E2, 0};
    double doubles[6] = {0, 40, 0, 0, 10, 0};
    std::uint8_t faceLetter = 'A';
    std::u16string title = u"Average Time by Task";
    std::u16string xTitle = u"Task";
    std::u16string yTitle = u"Time";
    std::vector<std::uint32_t> colors = {0x0000FF, 0x00FF00};
    struct Line {
        double value;
        std::u16string label;
        std::uint32_t color, style;
    };
    std::vector<Line> lines = {{2.5, u"Goal", 0x0000FF, 0}};
    std::uint8_t showUnits = 1;
    std::u16string units = u"s";
};

// The record's body in version 0x20001 (units part) or 0x20000 (without).
inline void PutRecord(Bytes& b, const RecordSpec& r, bool withUnits)
{
    for (std::uint8_t f : r.flags)
        Put8(b, f);
    Put16(b, r.barWidth);
    for (std::uint32_t n : r.numbers)
        Put32(b, n);
    for (double d : r.doubles)
        PutDouble(b, d);
    for (int f = 0; f < 11; ++f) {
        Put32(b, static_cast<std::uint32_t>(-13 - f)); // height
        for (int i = 0; i < 3; ++i)
            Put32(b, 0);
        Put32(b, 400);
        for (int i = 0; i < 8; ++i)
            Put8(b, 0);
        for (int i = 0; i < 32; ++i)
            Put16(b, i == 0 ? r.faceLetter : 0);
    }
    PutString(b, r.title);
    PutString(b, r.xTitle);
    PutString(b, r.yTitle);
    PutString(b, u"");
    PutCount(b, 0);
    PutCount(b, static_cast<std::uint32_t>(r.colors.size()));
    for (std::uint32_t c : r.colors)
        Put32(b, c);
    Put32(b, static_cast<std::uint32_t>(r.lines.size()));
    for (const auto& line : r.lines) {
        PutDouble(b, line.value);
        PutString(b, line.label);
        Put32(b, line.color);
        Put32(b, line.style);
    }
    if (withUnits) {
        Put8(b, r.showUnits);
        Put8(b, 0);
        PutString(b, r.units);
        PutString(b, u"");
    }
}

// A COleVariant text value: VT_BSTR, byte count, bytes.
inline void PutTextVariant(Bytes& b, const std::string& bytes)
{
    Put16(b, 8);
    Put32(b, static_cast<std::uint32_t>(bytes.size()));
    for (char c : bytes)
        Put8(b, static_cast<std::uint8_t>(c));
}

struct SavedGraphSpec {
    std::u16string name = u"Graph";
    std::uint32_t definitionVersion = 0x20000;
    std::uint32_t settingsVersion = 0x20001;
    std::uint32_t records = 1;
    std::uint32_t kind = 2;
    std::uint8_t studyFill = 0x40;
    std::string identity = "324ba067-41a7-11da-b172-005056c00008"; // no recording
};

// The picture clip part of a graph clip at schema 0x20000.
inline void PutGraphClipPart(Bytes& b, const std::u16string& name, const std::string& id)
{
    // audio note: sub folder, file name, cached length, value
    PutString(b, u"");
    PutString(b, u"");
    Put32(b, 0);
    Put32(b, 0);
    Put32(b, 0);
    PutString(b, name);
    PutString(b, u"Description");
    // the identity as a narrow text
    Put8(b, static_cast<std::uint8_t>(id.size()));
    for (char c : id)
        Put8(b, static_cast<std::uint8_t>(c));
    PutString(b, u"");  // folder
    Put32(b, 800);      // width
    Put32(b, 600);      // height
    Put32(b, 40000000); // duration low
    Put32(b, 0);        // duration high
    Put32(b, 0);        // background
    Put32(b, 0);        // match flag
    PutString(b, u"");  // image file
    Put32(b, 0);        // image position
}

inline void PutSavedGraph(Bytes& b, const SavedGraphSpec& g)
{
    PutGraphClipPart(b, g.name, g.identity);
    Put32(b, g.definitionVersion);
    PutString(b, g.name);
    PutString(b, u"Time on task");
    Put32(b, 1); // one analysis
    PutGuid(b, 0x10);
    PutTextVariant(b, std::string("\x01\x00\x01\x00", 4));
    Put32(b, 1); // one group
    PutString(b, u"Log in");
    PutString(b, u"");
    Put32(b, 1);
    Put32(b, 3);
    PutGuid(b, 0x20);
    Put8(b, 1);
    Put8(b, 1);
    Put32(b, 0);
    Put32(b, 0);
    Put8(b, 0);
    Put32(b, g.settingsVersion);
    if (g.settingsVersion == 0x20000 || g.settingsVersion == 0x20001) {
        Put32(b, g.records);
        for (std::uint32_t i = 0; i < g.records; ++i)
            PutRecord(b, RecordSpec(), g.settingsVersion == 0x20001);
        Put32(b, g.kind);
    }
    PutGuid(b, g.studyFill);
}

inline Bytes GraphFileOf(const std::vector<SavedGraphSpec>& graphs)
{
    Bytes b;
    Put32(b, 0x20000);
    Put32(b, static_cast<std::uint32_t>(graphs.size()));
    for (const auto& g : graphs)
        PutSavedGraph(b, g);
    return b;
}

} // namespace reportertest
