/*
 * Serializes marker and task edits files into byte vectors. The two file functions hand their
 * items and a per-item writer to EditsFile, which writes version and count, then the items, then
 * the trailing bytes. Markers and tasks both start with the fields of EditsAnnotationBytes, and
 * one version value steers the file's first word and the fields of each item.
 */
#include <tools/capturegen/EditsFiles.h>

namespace tavex::capturegen {

namespace {

void Append(Bytes& out, const Bytes& more)
{
    out.insert(out.end(), more.begin(), more.end());
}

template <class Item, class Writer>
Bytes EditsFile(const std::vector<Item>& items, std::uint32_t version, const EditsFileOptions& options, Writer writer)
{
    Bytes out;
    PutU32(out, version);
    PutArchiveCount(out, options.count ? *options.count : static_cast<std::uint32_t>(items.size()));
    for (const Item& item : items)
        Append(out, writer(item, version));
    Append(out, options.trailing);
    return out;
}

} // namespace

void PutI64(Bytes& out, std::int64_t v)
{
    // Going through unsigned keeps the bit pattern and makes the shift fill with zeros, so -1
    // becomes eight FF bytes, low half first.
    const auto u = static_cast<std::uint64_t>(v);
    PutU32(out, static_cast<std::uint32_t>(u));
    PutU32(out, static_cast<std::uint32_t>(u >> 32));
}

void PutArchiveStringLength(Bytes& out, std::size_t length)
{
    // FF and FFFE must stay out of the shorter forms, because they announce the next form and the
    // UTF-16 prefix. So 254 is FE, 255 is FF FF 00, and 65534 is FF FF FF FE FF 00 00.
    if (length < 0xFF) {
        out.push_back(static_cast<std::uint8_t>(length));
    } else if (length < 0xFFFE) {
        out.push_back(0xFF);
        PutU16(out, static_cast<std::uint16_t>(length));
    } else {
        out.push_back(0xFF);
        PutU16(out, 0xFFFF);
        PutU32(out, static_cast<std::uint32_t>(length));
    }
}

void PutArchiveString(Bytes& out, const std::u16string& text)
{
    out.push_back(0xFF);
    PutU16(out, 0xFFFE);
    // The length counts UTF-16 units and no zero follows the text, so an empty string is the four
    // bytes FF FE FF 00.
    PutArchiveStringLength(out, text.size());
    for (char16_t unit : text)
        PutU16(out, static_cast<std::uint16_t>(unit));
}

void PutArchiveCount(Bytes& out, std::uint32_t count)
{
    // 65535 itself takes the long form, FF FF FF FF 00 00, since FF FF is the escape.
    if (count < 0xFFFF) {
        PutU16(out, static_cast<std::uint16_t>(count));
        return;
    }
    PutU16(out, 0xFFFF);
    PutU32(out, count);
}

Bytes EditsAnnotationBytes(const EditsAnnotation& a, std::uint32_t version)
{
    Bytes out;
    PutArchiveString(out, a.audioSubFolder);
    PutArchiveString(out, a.audioFileName);
    PutI64(out, a.audioDuration);
    PutI32(out, a.audioValue);
    PutU32(out, a.flags);
    PutI64(out, a.time);
    PutArchiveString(out, a.name);
    PutArchiveString(out, a.notes);
    PutArchiveString(out, a.creator);
    PutU32(out, a.type);
    // The limits are cumulative: 0x10100 has the creation time but no folder, and 0x10300 has
    // both.
    if (version >= kEditsVersionCreated)
        PutI64(out, a.created);
    if (version >= kEditsVersionFolder)
        PutArchiveString(out, a.folder);
    return out;
}

Bytes EditsMarkerBytes(const EditsMarker& m, std::uint32_t version)
{
    Bytes out = EditsAnnotationBytes(m.annotation, version);
    if (version >= kEditsVersionScore)
        PutI32(out, m.score);
    return out;
}

Bytes EditsTaskBytes(const EditsTask& t, std::uint32_t version)
{
    Bytes out = EditsAnnotationBytes(t.annotation, version);
    // Each list carries its own plain u32 count, so starts and ends may differ in length. The
    // score is written in every version, unlike a marker's.
    PutU32(out, static_cast<std::uint32_t>(t.starts.size()));
    for (std::int64_t v : t.starts)
        PutI64(out, v);
    PutU32(out, static_cast<std::uint32_t>(t.ends.size()));
    for (std::int64_t v : t.ends)
        PutI64(out, v);
    PutI32(out, t.score);
    return out;
}

Bytes EditsMarkerFile(const std::vector<EditsMarker>& markers, std::uint32_t version, const EditsFileOptions& options)
{
    return EditsFile(markers, version, options, EditsMarkerBytes);
}

Bytes EditsTaskFile(const std::vector<EditsTask>& tasks, std::uint32_t version, const EditsFileOptions& options)
{
    return EditsFile(tasks, version, options, EditsTaskBytes);
}

std::vector<EditsMarker> SampleEditsMarkers()
{
    EditsMarker a;
    // The values are positional and must follow the member order of EditsAnnotation; the time,
    // 150000000, is 15 seconds.
    a.annotation = {u"Rec1\\Modified\\AudioNotes",
                    u"note1.wav",
                    30000000,
                    -10000,
                    0x7B,
                    150000000,
                    u"Hesitation",
                    u"Looked for the menu twice",
                    u"Dana",
                    1,
                    1700000000,
                    u"Problems\\Menus"};
    a.score = 2;
    EditsMarker b;
    b.annotation = {u"", u"", 0, -10000, 0x10, 420000000, u"", u"", u"Lee", 0, 1700000100, u""};
    b.score = -1;
    return {a, b};
}

std::vector<EditsTask> SampleEditsTasks()
{
    EditsTask a;
    a.annotation = {u"", u"", 0, -10000, 0x79, 0, u"", u"took a while", u"Dana", 3, 1700000000, u"Round 1"};
    a.starts = {0, 200000000};
    a.ends = {100000000, 350000000};
    a.score = 1;
    EditsTask b;
    b.annotation = {u"", u"", 0, -10000, 0x30, 0, u"", u"", u"Lee", 7, 1700000200, u""};
    b.starts = {400000000};
    b.ends = {450000000};
    return {a, b};
}

} // namespace tavex::capturegen
