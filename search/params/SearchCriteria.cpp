#include <search/params/SearchCriteria.h>

#include <search/params/CriteriaBytes.h>

namespace tavex::eventreaders {

using namespace criteria_bytes;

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
    PutText(out, criteria.text);
    return out;
}

bool DecodeRecordCriteria(const BYTE* data, std::size_t size, RecordCriteria* criteria)
{
    // A, B, the all-events byte and the item count come first.
    if (size <= 12)
        return false;
    Reader in(data, size);
    RecordCriteria read;
    DWORD count = 0;
    in.U32(&read.a);
    in.U32(&read.b);
    in.Flag(&read.allEvents);
    in.U32(&count);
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
    // The item count check left at least the text's length word.
    if (!in.Text(&read.text))
        return false;
    *criteria = std::move(read);
    return true;
}

} // namespace tavex::eventreaders
