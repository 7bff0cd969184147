// The ASF header objects behind the reader's attributes and codec entries:
// file properties ("Duration": play duration less preroll), content
// description, extended content description and the codec list.
#include <platform/com/Storage.h>
#include <platform/wmf/Wmf_p.h>

#include <platform/win/File.h>

#include <cstring>
#include <functional>
#include <fstream>

namespace tavex::wmf {

namespace {

// Parses the header object at the start of an ASF file or stream into an AsfHeader, and answers
// attribute and codec queries from the resulting tables. Both ReadAsfHeader overloads wrap their
// source in a read callback; ParseAsfHeader loads the header body into memory and hands each
// object it recognises to a Read function through a bounded Cursor. Those functions share the
// AsfHeader and append to it as objects turn up, so a damaged object costs its own remainder, not
// what was read earlier. The query functions touch just the table they are given and follow the
// ask-for-size, then copy convention.
constexpr GUID kHeaderObject = tavex::com::GuidLiteral("75B22630-668E-11CF-A6D9-00AA0062CE6C");
constexpr GUID kFileProperties = tavex::com::GuidLiteral("8CABDCA1-A947-11CF-8EE4-00C00C205365");
constexpr GUID kContentDescription = tavex::com::GuidLiteral("75B22633-668E-11CF-A6D9-00AA0062CE6C");
constexpr GUID kExtendedContent = tavex::com::GuidLiteral("D2D0A440-E307-11D2-97F0-00A0C95EA850");
constexpr GUID kCodecList = tavex::com::GuidLiteral("86D15240-311D-11D0-A3A4-00A0C90348F6");
constexpr GUID kStreamProperties = tavex::com::GuidLiteral("B7DC0791-A9B7-11CF-8EE6-00C00C205365");
// 16 MiB. The header size comes from the input and decides how much memory ParseAsfHeader
// allocates, so it is checked against this bound first.
constexpr std::uint64_t kMaxHeader = 16u << 20;

// A bounded reader over bytes it doesn't own, so the buffer must outlive it. Its rule is m_at <=
// m_size, which keeps m_size - m_at from wrapping below zero. The Read functions take it by value
// and so advance their own copy.
class Cursor
{
public:
    Cursor(const BYTE* data, std::size_t size) : m_data(data), m_size(size) {}
    bool Take(void* out, std::size_t n)
    {
        // Written as a subtraction because m_at + n could overflow and pass the test. A refused
        // read leaves the position and the output as they were.
        if (n > m_size - m_at)
            return false;
        std::memcpy(out, m_data + m_at, n);
        m_at += n;
        return true;
    }
    // Copies the raw bytes, so the fields need no alignment but T must be trivially copyable. The
    // little-endian file values are taken in the host's byte order.
    template <class T> bool Get(T& value) { return Take(&value, sizeof value); }
    bool Skip(std::size_t n)
    {
        if (n > m_size - m_at)
            return false;
        m_at += n;
        return true;
    }
    // The length is in bytes, not characters. With 7 bytes the text gets 3 characters, yet the
    // position moves by 7 so that the next field still lines up. Trailing terminators are dropped,
    // so equal names compare equal whether or not they were stored with one.
    bool Text(std::size_t bytes, std::u16string& text)
    {
        if (bytes > m_size - m_at)
            return false;
        text.assign(bytes / 2, u'\0');
        if (!text.empty())
            std::memcpy(text.data(), m_data + m_at, text.size() * 2);
        m_at += bytes;
        while (!text.empty() && text.back() == u'\0')
            text.pop_back();
        return true;
    }
    bool Bytes(std::size_t n, std::vector<BYTE>& out)
    {
        if (n > m_size - m_at)
            return false;
        out.assign(m_data + m_at, m_data + m_at + n);
        m_at += n;
        return true;
    }

private:
    const BYTE* m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
};

// Attribute strings carry their terminator: "ab" becomes 6 bytes, the last two zero.
std::vector<BYTE> TextValue(const std::u16string& text)
{
    std::vector<BYTE> value((text.size() + 1) * 2, 0);
    std::memcpy(value.data(), text.data(), text.size() * 2);
    return value;
}

// Stream 0 marks attributes of the whole file. An empty text adds nothing, so a lookup by that
// name reports not found instead of an empty string.
void AddText(AsfHeader& header, const char16_t* name, const std::u16string& text)
{
    if (!text.empty())
        header.attributes.push_back({0, name, WMT_TYPE_STRING, TextValue(text)});
}

void ReadFileProperties(Cursor c, AsfHeader& header)
{
    std::uint64_t play = 0, preroll = 0;
    if (!c.Skip(16 + 8 + 8 + 8) || !c.Get(play) || !c.Skip(8) || !c.Get(preroll))
        return;
    // Preroll is in milliseconds and play in 100 ns units, 10000 to the millisecond. Play 50000000
    // with preroll 3000 gives 50000000 - 30000000 = 20000000, or two seconds. A preroll as long as
    // the play time gives 0, since the unsigned subtraction would wrap.
    const std::uint64_t prerollUnits = preroll * 10000;
    const std::uint64_t duration = play > prerollUnits ? play - prerollUnits : 0;
    std::vector<BYTE> value(8);
    std::memcpy(value.data(), &duration, 8);
    // Put in front, so that it has index 0 among the stream 0 attributes wherever the object
    // stands in the header.
    header.attributes.insert(header.attributes.begin(), {0, u"Duration", WMT_TYPE_QWORD, value});
}

void ReadContentDescription(Cursor c, AsfHeader& header)
{
    WORD lengths[5] = {};
    // The five lengths stand together ahead of the five texts, so they must be read before the
    // first text can be located.
    for (WORD& length : lengths)
        if (!c.Get(length))
            return;
    const char16_t* names[5] = {u"Title", u"Author", u"Copyright", u"Description", u"Rating"};
    for (int i = 0; i < 5; ++i) {
        std::u16string text;
        if (!c.Text(lengths[i], text))
            return;
        AddText(header, names[i], text);
    }
}

// Each descriptor is a name length, name, type, value length and value, with both lengths in
// bytes. One that runs past the object ends the loop; the descriptors before it stay in the
// header.
void ReadExtendedContent(Cursor c, AsfHeader& header)
{
    WORD count = 0;
    if (!c.Get(count))
        return;
    for (WORD i = 0; i < count; ++i) {
        WORD nameLength = 0, type = 0, valueLength = 0;
        std::u16string name;
        std::vector<BYTE> value;
        if (!c.Get(nameLength) || !c.Text(nameLength, name) || !c.Get(type) || !c.Get(valueLength) ||
            !c.Bytes(valueLength, value))
            return;
        // This descriptor fills sourceStreams and is then skipped, so it doesn't show up among the
        // attributes.
        if (name == u"TavexSourceStreamNumbers") {
            // "2,3" in UTF-16: the numbers the writer's caller gave.
            std::u16string text(value.size() / 2, u'\0');
            if (!text.empty())
                std::memcpy(text.data(), value.data(), text.size() * 2);
            WORD number = 0;
            bool any = false;
            // A character that is not a digit closes the number before it. For "2,3" the comma
            // pushes 2, and the 3 is pushed after the loop because nothing follows it. The any
            // flag keeps an empty text or doubled separators from adding a zero.
            for (char16_t ch : text) {
                if (ch >= u'0' && ch <= u'9') {
                    number = static_cast<WORD>(number * 10 + (ch - u'0'));
                    any = true;
                } else if (any) {
                    header.sourceStreams.push_back(number);
                    number = 0;
                    any = false;
                }
            }
            if (any)
                header.sourceStreams.push_back(number);
            continue;
        }
        // The descriptor types are the attribute types; DWORD and BOOL
        // descriptors hold 32 bits.
        if (type > WMT_TYPE_WORD)
            continue;
        // The value bytes are kept as read; no terminator is added here, unlike the texts that
        // pass through TextValue.
        header.attributes.push_back({0, name, static_cast<WMT_ATTR_DATATYPE>(type), value});
    }
}

void ReadStreamProperties(Cursor c, AsfHeader& header)
{
    // Stream type, error correction type, time offset, two lengths, then
    // the flags whose low seven bits are the stream number.
    WORD flags = 0;
    // The higher bits are flags of other kinds: 0x8002 gives stream 2. The numbers are collected
    // in header order.
    if (c.Skip(16 + 16 + 8 + 4 + 4) && c.Get(flags))
        header.headerStreams.push_back(static_cast<WORD>(flags & 0x7F));
}

void ReadCodecList(Cursor c, AsfHeader& header)
{
    std::uint32_t count = 0;
    if (!c.Skip(16) || !c.Get(count))
        return;
    // The count is read from the input, so the cap limits the table to 1024 entries; running out
    // of bytes ends the loop sooner.
    for (std::uint32_t i = 0; i < count && i < 1024; ++i) {
        WORD type = 0, nameLength = 0, descriptionLength = 0, infoLength = 0;
        CodecEntry entry;
        // Name and description lengths count characters, hence the doubling, while the info length
        // counts bytes. An entry is added once all its parts were read, so a cut-off one leaves no
        // partial entry.
        if (!c.Get(type) || !c.Get(nameLength) || !c.Text(nameLength * 2u, entry.name) || !c.Get(descriptionLength) ||
            !c.Text(descriptionLength * 2u, entry.description) || !c.Get(infoLength) ||
            !c.Bytes(infoLength, entry.info))
            return;
        entry.type = type == 1 ? WMT_CODECINFO_VIDEO : type == 2 ? WMT_CODECINFO_AUDIO : WMT_CODECINFO_UNKNOWN;
        header.codecs.push_back(std::move(entry));
    }
}

} // namespace

std::string FileSystemPath(LPCWSTR path)
{
    return NativePath(path).toStdString();
}

namespace {

// The header object through a reader of the next bytes.
bool ParseAsfHeader(const std::function<bool(void*, std::size_t)>& read, AsfHeader& header)
{
    GUID id;
    std::uint64_t size = 0;
    std::uint32_t objects = 0;
    BYTE reserved[2];
    if (!read(&id, 16) || !read(&size, 8) || !read(&objects, 4) || !read(reserved, 2))
        return false;
    // The fixed part just read is 16 + 8 + 4 + 2 = 30 bytes and is included in size. A smaller
    // size would make size - 30 wrap.
    if (id != kHeaderObject || size < 30 || size > kMaxHeader)
        return false;
    std::vector<BYTE> body(static_cast<std::size_t>(size - 30));
    if (!read(body.data(), body.size()))
        return false;
    std::size_t at = 0;
    // Both the stated object count and the bytes present limit the walk; 24 bytes are an object's
    // GUID and size.
    for (std::uint32_t i = 0; i < objects && at + 24 <= body.size(); ++i) {
        GUID object;
        std::uint64_t objectSize = 0;
        std::memcpy(&object, body.data() + at, 16);
        std::memcpy(&objectSize, body.data() + at + 16, 8);
        // A size below 24 would wrap the payload length, and a size of 0 would never advance. A
        // bad size ends the walk but the result is still true, with the earlier objects kept.
        if (objectSize < 24 || objectSize > body.size() - at)
            break;
        // The cursor sees just this object's payload, so a wrong length inside it can't run on
        // into the next object.
        Cursor content(body.data() + at + 24, static_cast<std::size_t>(objectSize - 24));
        if (object == kFileProperties)
            ReadFileProperties(content, header);
        else if (object == kContentDescription)
            ReadContentDescription(content, header);
        else if (object == kExtendedContent)
            ReadExtendedContent(content, header);
        else if (object == kCodecList)
            ReadCodecList(content, header);
        else if (object == kStreamProperties)
            ReadStreamProperties(content, header);
        // Objects of other kinds are stepped over by their size alone.
        at += static_cast<std::size_t>(objectSize);
    }
    return true;
}

} // namespace

bool ReadAsfHeader(const std::string& path, AsfHeader& header)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    return ParseAsfHeader(
        [&](void* to, std::size_t n) {
            return static_cast<bool>(in.read(static_cast<char*>(to), static_cast<std::streamsize>(n)));
        },
        header);
}

// From the stream's start; the position is put back, since FFmpeg reads
// the same stream on and assumes its own position.
bool ReadAsfHeader(IStream* stream, AsfHeader& header)
{
    LARGE_INTEGER zero{};
    ULARGE_INTEGER was{};
    if (!stream || FAILED(stream->Seek(zero, STREAM_SEEK_CUR, &was)) ||
        FAILED(stream->Seek(zero, STREAM_SEEK_SET, nullptr)))
        return false;
    const bool read = ParseAsfHeader(
        [&](void* to, std::size_t n) {
            // A stream may report success with fewer bytes than asked, so the count is checked
            // too. No read is larger than kMaxHeader, so the cast to ULONG loses nothing.
            ULONG got = 0;
            return SUCCEEDED(stream->Read(to, static_cast<ULONG>(n), &got)) && got == n;
        },
        header);
    // Reached after a failed parse as well, so the position is put back either way.
    LARGE_INTEGER back;
    back.QuadPart = static_cast<LONGLONG>(was.QuadPart);
    stream->Seek(back, STREAM_SEEK_SET, nullptr);
    return read;
}

HRESULT GetAttributeCount(const std::vector<Attribute>& table, WORD stream, WORD* count)
{
    if (!count)
        return E_POINTER;
    WORD n = 0;
    for (const Attribute& a : table)
        if (a.stream == stream)
            ++n;
    *count = n;
    return S_OK;
}

namespace {

// A null buffer with a length pointer asks for the size: "Title" needs 6 characters with its
// terminator. With a buffer, the length must hold its capacity on entry and receives the size
// used. Name lengths are in characters, value lengths in bytes. A value buffer that is too small
// fails after name and type were already written.
HRESULT CopyAttribute(const Attribute& a, WCHAR* name, WORD* nameLength, WMT_ATTR_DATATYPE* type, BYTE* value,
                      WORD* valueLength)
{
    if (nameLength) {
        const WORD needed = static_cast<WORD>(a.name.size() + 1);
        if (name) {
            if (*nameLength < needed)
                return E_INVALIDARG;
            std::memcpy(name, a.name.c_str(), needed * sizeof(WCHAR));
        }
        *nameLength = needed;
    }
    if (type)
        *type = a.type;
    if (valueLength) {
        const WORD needed = static_cast<WORD>(a.value.size());
        if (value) {
            if (*valueLength < needed)
                return E_INVALIDARG;
            if (needed)
                std::memcpy(value, a.value.data(), needed);
        }
        *valueLength = needed;
    }
    return S_OK;
}

} // namespace

HRESULT GetAttributeByIndex(const std::vector<Attribute>& table, WORD index, WORD* stream, WCHAR* name,
                            WORD* nameLength, WMT_ATTR_DATATYPE* type, BYTE* value, WORD* valueLength)
{
    if (!stream)
        return E_POINTER;
    WORD seen = 0;
    for (const Attribute& a : table) {
        if (a.stream != *stream)
            continue;
        // The index counts within the one stream. For attributes of streams 0, 1, 0, index 1 of
        // stream 0 is the third entry.
        if (seen++ == index)
            return CopyAttribute(a, name, nameLength, type, value, valueLength);
    }
    return E_INVALIDARG;
}

HRESULT GetAttributeByName(const std::vector<Attribute>& table, WORD* stream, LPCWSTR name, WMT_ATTR_DATATYPE* type,
                           BYTE* value, WORD* valueLength)
{
    if (!stream || !name)
        return E_POINTER;
    // Names are compared exactly, case included, and the first of several equal names wins.
    for (const Attribute& a : table)
        if (a.stream == *stream && a.name == name)
            return CopyAttribute(a, nullptr, nullptr, type, value, valueLength);
    return static_cast<HRESULT>(0xC00D07F0u); // ASF_E_NOTFOUND
}

HRESULT GetCodecInfo(const std::vector<CodecEntry>& table, DWORD index, WORD* nameLength, WCHAR* name,
                     WORD* descriptionLength, WCHAR* description, WMT_CODEC_INFO_TYPE* type, WORD* infoLength,
                     BYTE* info)
{
    // The range is tested before the pointers, so an index past the end gives E_INVALIDARG
    // whatever else was passed.
    if (index >= table.size())
        return E_INVALIDARG;
    if (!nameLength || !descriptionLength || !type || !infoLength)
        return E_POINTER;
    const CodecEntry& e = table[index];
    auto text = [](const std::u16string& from, WORD* length, WCHAR* out) {
        const WORD needed = static_cast<WORD>(from.size() + 1);
        if (out) {
            if (*length < needed)
                return false;
            std::memcpy(out, from.c_str(), needed * sizeof(WCHAR));
        }
        *length = needed;
        return true;
    };
    // The name is handled first, so a description buffer that is too small fails with the name
    // already copied.
    if (!text(e.name, nameLength, name) || !text(e.description, descriptionLength, description))
        return E_INVALIDARG;
    *type = e.type;
    const WORD needed = static_cast<WORD>(e.info.size());
    if (info) {
        if (*infoLength < needed)
            return E_INVALIDARG;
        if (needed)
            std::memcpy(info, e.info.data(), needed);
    }
    *infoLength = needed;
    return S_OK;
}

} // namespace tavex::wmf
