#include <search/params/AnnotationCriteria.h>

#include <search/params/SearchCriteria.h>

#include <cstring>

namespace tavex::eventreaders {

namespace {

void PutU32(std::vector<BYTE>& out, DWORD v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<BYTE>(v >> (8 * i)));
}

void PutText(std::vector<BYTE>& out, const CString& text)
{
    PutU32(out, static_cast<DWORD>(text.GetLength()));
    const LPCWSTR units = text.GetString();
    for (int i = 0; i < text.GetLength(); ++i) {
        out.push_back(static_cast<BYTE>(units[i] & 0xFF));
        out.push_back(static_cast<BYTE>(units[i] >> 8));
    }
}

void PutTexts(std::vector<BYTE>& out, const std::vector<CString>& texts)
{
    PutU32(out, static_cast<DWORD>(texts.size()));
    for (const CString& text : texts)
        PutText(out, text);
}

// A read cursor that refuses to step past the end: every read answers
// whether the bytes were there.
class Reader
{
public:
    Reader(const BYTE* data, std::size_t size) : m_data(data), m_left(size) {}

    std::size_t Left() const { return m_left; }
    bool U32(DWORD* v)
    {
        if (m_left < 4)
            return false;
        std::memcpy(v, m_data, 4);
        Skip(4);
        return true;
    }
    bool Flag(bool* v)
    {
        if (m_left < 1)
            return false;
        *v = *m_data != 0;
        Skip(1);
        return true;
    }
    bool Text(CString* text)
    {
        DWORD length = 0;
        // As a count of units against the bytes left: no product that can wrap.
        if (!U32(&length) || length > m_left / 2)
            return false;
        QString units(static_cast<qsizetype>(length), Qt::Uninitialized);
        for (DWORD i = 0; i < length; ++i) {
            WORD unit;
            std::memcpy(&unit, m_data + 2 * static_cast<std::size_t>(i), 2);
            units[static_cast<qsizetype>(i)] = QChar(unit);
        }
        Skip(2 * static_cast<std::size_t>(length));
        *text = CString(std::move(units));
        return true;
    }
    // Each text takes at least its length word, so a count the bytes cannot
    // hold fails at the first text that is not there.
    bool Texts(std::vector<CString>* texts)
    {
        DWORD count = 0;
        if (!U32(&count) || count > m_left / 4)
            return false;
        texts->clear();
        for (DWORD i = 0; i < count; ++i) {
            CString text;
            if (!Text(&text))
                return false;
            texts->push_back(std::move(text));
        }
        return true;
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

bool MarkerCriteria::SameStoredFields(const MarkerCriteria& other) const
{
    return allEvents == other.allEvents && typeMask == other.typeMask && criteriaFlags == other.criteriaFlags &&
           createdInMask == other.createdInMask && creatorNames == other.creatorNames && text == other.text &&
           textFlags == other.textFlags && scoreNotSet == other.scoreNotSet && scoreTexts == other.scoreTexts;
}

bool TaskCriteria::SameStoredFields(const TaskCriteria& other) const
{
    return allEvents == other.allEvents && taskNames == other.taskNames && scoreNotSet == other.scoreNotSet &&
           scoreTexts == other.scoreTexts;
}

std::vector<BYTE> EncodeMarkerCriteria(const MarkerCriteria& criteria)
{
    std::vector<BYTE> out;
    PutU32(out, kCriteriaBlobVersion);
    PutU32(out, criteria.typeMask);
    PutU32(out, criteria.createdInMask);
    PutU32(out, criteria.textFlags);
    out.push_back(criteria.allEvents ? 1 : 0);
    PutU32(out, criteria.criteriaFlags);
    PutText(out, criteria.text);
    PutTexts(out, criteria.creatorNames);
    out.push_back(criteria.scoreNotSet ? 1 : 0);
    PutTexts(out, criteria.scoreTexts);
    return out;
}

std::vector<BYTE> EncodeTaskCriteria(const TaskCriteria& criteria)
{
    std::vector<BYTE> out;
    PutU32(out, kCriteriaBlobVersion);
    out.push_back(criteria.allEvents ? 1 : 0);
    PutTexts(out, criteria.taskNames);
    out.push_back(criteria.scoreNotSet ? 1 : 0);
    PutTexts(out, criteria.scoreTexts);
    return out;
}

bool DecodeMarkerCriteria(const BYTE* data, std::size_t size, MarkerCriteria* criteria)
{
    if (size <= 20)
        return false;
    Reader in(data, size);
    MarkerCriteria read;
    const bool ok = in.U32(&read.typeMask) && in.U32(&read.createdInMask) && in.U32(&read.textFlags) &&
                    in.Flag(&read.allEvents) && in.U32(&read.criteriaFlags) && in.Text(&read.text) &&
                    in.Texts(&read.creatorNames) && in.Flag(&read.scoreNotSet) && in.Texts(&read.scoreTexts);
    if (!ok)
        return false;
    *criteria = std::move(read);
    return true;
}

bool DecodeTaskCriteria(const BYTE* data, std::size_t size, TaskCriteria* criteria)
{
    if (size <= 9)
        return false;
    Reader in(data, size);
    TaskCriteria read;
    const bool ok = in.Flag(&read.allEvents) && in.Texts(&read.taskNames) && in.Left() >= 5 &&
                    in.Flag(&read.scoreNotSet) && in.Texts(&read.scoreTexts);
    if (!ok)
        return false;
    *criteria = std::move(read);
    return true;
}

} // namespace tavex::eventreaders
