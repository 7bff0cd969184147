/*
 * Serialises display-list and control tags. Each writer builds its body in a local stream and
 * hands it to WriteTag, which puts the header with the length in front; a frame end has no body
 * and writes the header alone. The button tag nests this further, since its offsets depend on the
 * sizes of parts serialised beforehand.
 */
#include <platform/swf/SwfDisplay.h>

FDTPlaceObject2::FDTPlaceObject2(uint16_t depth, uint16_t characterId, bool hasMatrix, const FMatrix& matrix,
                                 bool hasRatio)
    : m_depth(depth), m_characterId(characterId), m_hasMatrix(hasMatrix), m_matrix(matrix), m_hasRatio(hasRatio)
{
}

void FDTPlaceObject2::WriteToSWFStream(FSWFStream* stream)
{
    FSWFStream body;
    // The flags announce which fields follow, in the order written here. The character bit 0x02 is
    // always set, so a matrix without a ratio gives 0x06.
    body.WriteByte((m_hasRatio ? 0x10 : 0) | (m_hasMatrix ? 0x04 : 0) | 0x02);
    body.WriteWord(m_depth);
    body.WriteWord(m_characterId);
    if (m_hasMatrix)
        m_matrix.Write(&body);
    if (m_hasRatio)
        body.WriteWord(0);
    WriteTag(stream, stagPlaceObject2, body);
}

void FDTRemoveObject2::WriteToSWFStream(FSWFStream* stream)
{
    FSWFStream body;
    body.WriteWord(m_depth);
    WriteTag(stream, stagRemoveObject2, body);
}

void FDTShowFrame::WriteToSWFStream(FSWFStream* stream)
{
    WriteTagHeader(stream, stagShowFrame, 0);
}

void FDTFrameLabel::WriteToSWFStream(FSWFStream* stream)
{
    FSWFStream body;
    body.WriteBytes(m_label.data(), m_label.size());
    body.WriteByte(0);
    WriteTag(stream, stagFrameLabel, body);
}

void FDTSetBackgroundColor::WriteToSWFStream(FSWFStream* stream)
{
    FSWFStream body;
    body.WriteByte(m_colour.r);
    body.WriteByte(m_colour.g);
    body.WriteByte(m_colour.b);
    WriteTag(stream, stagSetBackgroundColor, body);
}

FDTDefineButton2::FDTDefineButton2(bool trackAsMenu) : m_id(swfkit::NextCharacterId()), m_trackAsMenu(trackAsMenu) {}

void FDTDefineButton2::AddCondition(uint16_t condition, std::vector<FActionRecord*> actions)
{
    // Each pointer passes into a unique_ptr and null entries are dropped. A condition left without
    // actions is still kept and written with just its end byte.
    Condition c{condition, {}};
    for (FActionRecord* a : actions)
        if (a)
            c.actions.emplace_back(a);
    m_conditions.push_back(std::move(c));
}

void FDTDefineButton2::WriteToSWFStream(FSWFStream* stream)
{
    FSWFStream records;
    for (const FButtonRecord& r : m_records) {
        records.WriteByte(r.states & 0x0F);
        records.WriteWord(r.characterId);
        records.WriteWord(r.layer);
        r.matrix.Write(&records);
        records.WriteByte(0); // colour transform without terms
    }
    records.WriteByte(0); // CharacterEndFlag

    FSWFStream body;
    body.WriteWord(m_id);
    body.WriteByte(m_trackAsMenu ? 1 : 0);
    // ActionOffset counts from its own field to the first condition.
    body.WriteWord(m_conditions.empty() ? 0 : uint32_t(records.Size() + 2));
    body.Append(records);
    for (size_t i = 0; i < m_conditions.size(); ++i) {
        FSWFStream actions;
        for (auto& a : m_conditions[i].actions)
            a->WriteToSWFStream(&actions);
        actions.WriteByte(0);
        const bool last = i + 1 == m_conditions.size();
        // The distance to the next condition counts this field and the flags, two bytes each:
        // actions of 1 byte give 5. The last condition writes 0 to end the list.
        body.WriteWord(last ? 0 : uint32_t(actions.Size() + 4));
        // The high byte goes first here, so 0x0800 is written as 08 00.
        body.WriteByte(m_conditions[i].flags >> 8);
        body.WriteByte(m_conditions[i].flags & 0xFF);
        body.Append(actions);
    }
    WriteTag(stream, stagDefineButton2, body);
}
