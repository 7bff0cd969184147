// Shape definitions of the kit: DefineShape (RGB colours) and DefineShape3
// (RGBA), solid and bitmap fills, line styles, style-change, straight and
// curved edges. Tests: tests/test_swf_records.cpp.
#pragma once

#include <platform/swf/SwfObjects.h>

struct FFillStyle {
    uint8_t type = 0x00; // 0x00 solid, 0x40 repeating bitmap, 0x41 clipped bitmap
    FRGB colour;
    uint16_t bitmapId = 0;
    FMatrix matrix;
};

struct FLineStyle {
    uint16_t width = 20;
    FRGB colour;
};

class FDTDefineShape : public FDT
{
public:
    // shape3: DefineShape3 (RGBA colours), else DefineShape.
    FDTDefineShape(const FRect& bounds, bool shape3);
    uint16_t ID() override { return m_id; }
    // 1-based indexes, as the shape records select them.
    int AddFillStyle(const FFillStyle& fill);
    int AddLineStyle(const FLineStyle& line);
    // Records are written with the style counts known at write time.
    void StyleChange(bool moveTo, int32_t x, int32_t y, int fill0, int fill1, int line);
    void StraightEdge(int32_t dx, int32_t dy);
    void CurvedEdge(int32_t controlDx, int32_t controlDy, int32_t anchorDx, int32_t anchorDy);
    void WriteToSWFStream(FSWFStream* stream) override;
    int FillCount() const { return int(m_fills.size()); }

private:
    struct Record {
        int kind; // 0 style change, 1 straight, 2 curved
        bool moveTo;
        int32_t a, b, c, d;
        int fill0, fill1, line;
    };
    void WriteColour(FSWFStream* s, const FRGB& c) const;

    uint16_t m_id;
    FRect m_bounds;
    bool m_shape3;
    std::vector<FFillStyle> m_fills;
    std::vector<FLineStyle> m_lines;
    std::vector<Record> m_records;
};
