/*
 * Builds chat capture files in memory. ChatFile puts the header first and then appends, in input
 * order, the framed message that ChatRecordBytes returns for each record; SampleChat supplies
 * ready-made records. An override changes only the number written, so the text bytes still follow
 * the real text.
 */
#include <tools/capturegen/ChatCaptures.h>

namespace tavex::capturegen {

Bytes ChatRecordBytes(const ChatRecord& r)
{
    Bytes body;
    PutU32(body, r.conversation);
    PutU32(body, r.time);
    PutU32(body, r.sender);
    PutU32(body, r.textLength ? *r.textLength : TextCount(r.text));
    for (char16_t unit : r.text)
        PutU16(body, static_cast<std::uint16_t>(unit));
    // An empty text gets no zero even when terminator is set, in keeping with TextCount's 0 for
    // it.
    if (!r.text.empty() && r.terminator)
        PutU16(body, 0);
    Bytes out;
    // Taken from the finished body, so dropping the terminator shortens it: "ab" without its zero
    // gives 20 here, while the text length above still says 3.
    PutU32(out, r.lengthWord ? *r.lengthWord : static_cast<std::uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

Bytes ChatFile(const std::vector<ChatRecord>& records, const ChatFileOptions& options)
{
    Bytes out = Header(options.kind, options.version,
                       options.count ? *options.count : static_cast<std::uint32_t>(records.size()), &options.classId);
    for (const ChatRecord& r : records) {
        const Bytes record = ChatRecordBytes(r);
        out.insert(out.end(), record.begin(), record.end());
    }
    out.insert(out.end(), options.trailing.begin(), options.trailing.end());
    return out;
}

std::vector<ChatRecord> SampleChat()
{
    return {
        {kChatWithParticipant, 1000, kSenderFacilitator, u"Please open the settings page.", {}, true, {}},
        {kChatWithParticipant, 2500, kSenderParticipant, u"Where is the Settings menu?", {}, true, {}},
        {kChatAmongObservers, 2600, 12, u"She missed the gear icon", {}, true, {}},
        {kChatWithParticipant, 3000, kSenderSystem, u"Recording resumed", {}, true, {}},
        {kChatWithParticipant, 4000, kSenderParticipant, u"", {}, true, {}},
        {kChatAmongObservers, 5000, kSenderFacilitator, u"Next task in two minutes", {}, true, {}},
    };
}

} // namespace tavex::capturegen
