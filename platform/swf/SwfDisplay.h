// Display-list and control tags of the kit: PlaceObject2, RemoveObject2,
// ShowFrame, FrameLabel, SetBackgroundColor, DefineButton2 and the generic
// tag of raw bytes. Tests: tests/test_swf_records.cpp.
#pragma once

#include <platform/swf/SwfObjects.h>

class FDTPlaceObject2 : public FDT
{
public:
    // hasRatio adds a ratio field of 0.
    FDTPlaceObject2(uint16_t depth, uint16_t characterId, bool hasMatrix, const FMatrix& matrix = {},
                    bool hasRatio = false);
    void SetDepth(uint16_t depth) { m_depth = depth; }
    uint16_t Depth() const { return m_depth; }
    void WriteToSWFStream(FSWFStream* stream) override;

private:
    uint16_t m_depth, m_characterId;
    bool m_hasMatrix;
    FMatrix m_matrix;
    bool m_hasRatio;
};

class FDTRemoveObject2 : public FDT
{
public:
    explicit FDTRemoveObject2(uint16_t depth) : m_depth(depth) {}
    void WriteToSWFStream(FSWFStream* stream) override;

private:
    uint16_t m_depth;
};

class FDTShowFrame : public FDT
{
public:
    void WriteToSWFStream(FSWFStream* stream) override;
};

class FDTFrameLabel : public FDT
{
public:
    explicit FDTFrameLabel(std::string label) : m_label(std::move(label)) {}
    void WriteToSWFStream(FSWFStream* stream) override;

private:
    std::string m_label;
};

class FDTSetBackgroundColor : public FDT
{
public:
    explicit FDTSetBackgroundColor(FRGB colour) : m_colour(colour) {}
    void WriteToSWFStream(FSWFStream* stream) override;

private:
    FRGB m_colour;
};

// A button record of DefineButton2: states (bits of up 1, over 2, down 4,
// hit 8), the character, its layer and matrix; the colour transform has
// no terms.
struct FButtonRecord {
    uint8_t states = 0;
    uint16_t characterId = 0;
    uint16_t layer = 1;
    FMatrix matrix;
};

class FDTDefineButton2 : public FDT
{
public:
    static constexpr uint16_t kOverDownToOverUp = 0x0800;
    explicit FDTDefineButton2(bool trackAsMenu = false);
    uint16_t ID() override { return m_id; }
    void AddRecord(const FButtonRecord& record) { m_records.push_back(record); }
    // One condition with its actions (owned).
    void AddCondition(uint16_t condition, std::vector<FActionRecord*> actions);
    void WriteToSWFStream(FSWFStream* stream) override;

private:
    struct Condition {
        uint16_t flags;
        std::vector<std::unique_ptr<FActionRecord>> actions;
    };
    uint16_t m_id;
    bool m_trackAsMenu;
    std::vector<FButtonRecord> m_records;
    std::vector<Condition> m_conditions;
};
