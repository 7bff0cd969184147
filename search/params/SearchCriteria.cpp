#include <search/params/SearchCriteria.h>

#include <cstring>

namespace tavex::eventreaders {

namespace {

DWORD ReadU32(const BYTE* p)
{
    DWORD v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

WORD ReadU16(const BYTE* p)
{
    WORD v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

void PutU32(std::vector<BYTE>& out, DWORD v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<BYTE>(v >> (8 * i)));
}

// A read cursor that refuses to step past the end.
class BlobReader
{
public:
    BlobReader(const BYTE* data, std::size_t size) : m_data(data), m_left(size) {}

    std::size_t Left() const { return m_left; }
    bool U32(DWORD* v)
    {
        if (m_left < 4)
            return false;
        *v = ReadU32(m_data);
        Skip(4);
        return true;
    }
    bool Byte(BYTE* v)
    {
        if (m_left < 1)
            return false;
        *v = *m_data;
        Skip(1);
        return true;
    }
    const BYTE* Take(std::size_t bytes)
    {
        const BYTE* at = m_data;
        Skip(bytes);
        return at;
    }

private:
    void Skip(std::size_t bytes)
    {
        m_data += bytes;
        m_left -= bytes;
    }
    const BYTE* m_data;
    std::size_t m_left;
};

} // namespace

RecordCriteria DefaultRecordCriteria(bool webPage)
{
    RecordCriteria criteria;
    criteria.a = webPage ? kWebPageEventMask : 0;
    return criteria;
}

std::vector<BYTE> EncodeRecordCriteria(const RecordCriteria& criteria)
{
    std::vector<BYTE> out;
    out.reserve(21 + 4 * criteria.items.size() + 2 * static_cast<std::size_t>(criteria.text.GetLength()));
    PutU32(out, kCriteriaBlobVersion);
    PutU32(out, criteria.a);
    PutU32(out, criteria.b);
    out.push_back(criteria.allEvents ? 1 : 0);
    PutU32(out, static_cast<DWORD>(criteria.items.size()));
    for (int item : criteria.items)
        PutU32(out, static_cast<DWORD>(item));
    PutU32(out, static_cast<DWORD>(criteria.text.GetLength()));
    const LPCWSTR units = criteria.text.GetString();
    for (int i = 0; i < criteria.text.GetLength(); ++i) {
        out.push_back(static_cast<BYTE>(units[i] & 0xFF));
        out.push_back(static_cast<BYTE>(units[i] >> 8));
    }
    return out;
}

bool DecodeRecordCriteria(const BYTE* data, std::size_t size, RecordCriteria* criteria)
{
    // A, B, the all-events byte and the item count come first.
    if (size <= 12)
        return false;
    BlobReader in(data, size);
    RecordCriteria read;
    BYTE all = 0;
    DWORD count = 0;
    in.U32(&read.a);
    in.U32(&read.b);
    in.Byte(&all);
    in.U32(&count);
    read.allEvents = all != 0;
    // Counts are compared with what is left, divided by the element size, so
    // a count near 2^32 cannot wrap a product into range.
    if (in.Left() < 4 || count > (in.Left() - 4) / 4)
        return false;
    read.items.reserve(count);
    for (DWORD i = 0; i < count; ++i) {
        DWORD item = 0;
        in.U32(&item);
        read.items.push_back(static_cast<int>(item));
    }
    DWORD length = 0;
    in.U32(&length);
    if (length > in.Left() / 2)
        return false;
    const BYTE* text = in.Take(2 * static_cast<std::size_t>(length));
    QString units(static_cast<qsizetype>(length), Qt::Uninitialized);
    for (DWORD i = 0; i < length; ++i)
        units[static_cast<qsizetype>(i)] = QChar(ReadU16(text + 2 * i));
    read.text = CString(std::move(units));
    *criteria = std::move(read);
    return true;
}

} // namespace tavex::eventreaders
