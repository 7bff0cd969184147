/*
 * Implements a mutable UTF-16 string on top of a QString, m_str. Wide text given by pointer alone
 * is measured with WideLength, narrow text is converted by the tavex functions, and formatting
 * runs through tavex::AppendPrintf. Many calls take null as empty text and clamp or ignore indexes
 * out of range instead of failing. The trimming, replacing and case methods change the string in
 * place, while Mid, Left, Right and the span methods return new strings. Direct writing goes
 * through GetBuffer and is ended by ReleaseBuffer, which sets the length again.
 */
#include <platform/win/CString.h>

#include <platform/win/Ansi.h>
#include <platform/win/PrintfFormat.h>
#include <platform/win/StringTable.h>

#include <algorithm>
#include <cstring>

namespace {

// A null set contains nothing, and a zero character never matches because the zero ends the set.
// With a null set the trims therefore remove nothing and SpanExcluding returns the whole text.
bool InSet(LPCWSTR set, QChar ch)
{
    if (!set)
        return false;
    for (; *set; ++set)
        if (*set == ch.unicode())
            return true;
    return false;
}

} // namespace

// Returning 0 for null lets callers measure a pointer before they have checked it.
int WideLength(LPCWSTR text)
{
    if (!text)
        return 0;
    int n = 0;
    while (text[n])
        ++n;
    return n;
}

CString::CString(LPCWSTR text) : m_str(text ? QString::fromUtf16(text, WideLength(text)) : QString()) {}

// Takes exactly length units without looking for a terminator, so zeros inside are kept and the
// caller must supply that many units.
CString::CString(LPCWSTR text, int length)
    : m_str(text && length > 0 ? QString::fromUtf16(text, length) : QString())
{
}

CString::CString(WCHAR ch, int repeat) : m_str(repeat > 0 ? QString(repeat, QChar(ch)) : QString()) {}

CString::CString(const char* ansi) : m_str(ansi ? tavex::FromAnsi(ansi) : QString()) {}

CString& CString::operator=(LPCWSTR text)
{
    m_str = text ? QString::fromUtf16(text, WideLength(text)) : QString();
    return *this;
}

CString& CString::operator=(WCHAR ch)
{
    m_str = QString(QChar(ch));
    return *this;
}

CString& CString::operator=(const char* ansi)
{
    m_str = ansi ? tavex::FromAnsi(ansi) : QString();
    return *this;
}

WCHAR CString::GetAt(int index) const
{
    // Returns 0 out of range, which a caller can't tell from a zero stored in the text.
    return index >= 0 && index < GetLength() ? m_str.at(index).unicode() : WCHAR(0);
}

void CString::SetAt(int index, WCHAR ch)
{
    if (index >= 0 && index < GetLength())
        m_str[index] = QChar(ch);
}

// The pointer is into this string's own storage and holds only until the string is changed or
// destroyed.
LPCWSTR CString::GetString() const { return reinterpret_cast<LPCWSTR>(m_str.utf16()); }

LPWSTR CString::GetBuffer(int minLength)
{
    // Grows the string itself, never shrinks it: "abc" with GetBuffer(10) has length 10, the last
    // seven units zero, until ReleaseBuffer cuts it back.
    if (minLength > GetLength())
        m_str.resize(minLength, QChar(0));
    return reinterpret_cast<LPWSTR>(m_str.data());
}

LPWSTR CString::GetBufferSetLength(int length)
{
    // Sets the length exactly, cutting longer text, so no ReleaseBuffer is needed if all units are
    // filled.
    m_str.resize(std::max(0, length), QChar(0));
    return reinterpret_cast<LPWSTR>(m_str.data());
}

void CString::ReleaseBuffer(int newLength)
{
    // A negative length means up to the first zero; if there is none, the full length stays.
    if (newLength < 0) {
        const qsizetype zero = m_str.indexOf(QChar(0));
        if (zero >= 0)
            m_str.truncate(zero);
    } else if (newLength < GetLength()) {
        // A length beyond the current one is ignored, as the string can't grow here.
        m_str.truncate(newLength);
    }
}

CString& CString::operator+=(const CString& s)
{
    m_str += s.m_str;
    return *this;
}

CString& CString::operator+=(LPCWSTR s)
{
    if (s)
        m_str.append(QStringView(s, WideLength(s)));
    return *this;
}

CString& CString::operator+=(WCHAR ch)
{
    m_str.append(QChar(ch));
    return *this;
}

CString& CString::operator+=(const char* ansi)
{
    if (ansi)
        m_str += tavex::FromAnsi(ansi);
    return *this;
}

void CString::Append(LPCWSTR s, int length)
{
    if (s && length > 0)
        m_str.append(QStringView(s, length));
}

int CString::Compare(LPCWSTR s) const
{
    // Null compares as empty text. The order is by UTF-16 unit, not by language, and the result is
    // reduced to -1, 0 or 1.
    const int r = QStringView(m_str).compare(QStringView(s ? s : u"", WideLength(s)), Qt::CaseSensitive);
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

int CString::CompareNoCase(LPCWSTR s) const
{
    const int r = QStringView(m_str).compare(QStringView(s ? s : u"", WideLength(s)), Qt::CaseInsensitive);
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

// Only the part of first above zero is subtracted: for "abcde", Mid(2) asks for 3 units and
// Mid(-2) for all 5.
CString CString::Mid(int first) const { return Mid(first, GetLength() - std::max(first, 0)); }

CString CString::Mid(int first, int count) const
{
    if (first < 0)
        first = 0;
    if (count < 0)
        count = 0;
    // Has to come before the subtraction below: a negative count would make QString::mid return
    // the whole rest.
    if (first > GetLength())
        return CString();
    count = std::min(count, GetLength() - first);
    return CString(m_str.mid(first, count));
}

CString CString::Left(int count) const
{
    // QString::left takes a negative count as the whole string, so it is caught here.
    if (count <= 0)
        return CString();
    return CString(m_str.left(count));
}

CString CString::Right(int count) const
{
    if (count <= 0)
        return CString();
    return CString(m_str.right(count));
}

CString CString::SpanIncluding(LPCWSTR charSet) const
{
    int n = 0;
    while (n < GetLength() && InSet(charSet, m_str.at(n)))
        ++n;
    return Left(n);
}

CString CString::SpanExcluding(LPCWSTR charSet) const
{
    int n = 0;
    while (n < GetLength() && !InSet(charSet, m_str.at(n)))
        ++n;
    return Left(n);
}

CString CString::Tokenize(LPCWSTR tokens, int& start) const
{
    // Call repeatedly with the same start until it turns negative. For "a,,b" split at ",", start
    // 0 gives "a" and sets 2; then the second comma is skipped, "b" is returned and start becomes
    // 5; the next call gives empty text and -1.
    if (start < 0 || start >= GetLength()) {
        start = -1;
        return CString();
    }
    int begin = start;
    // Skipping leading delimiters means that runs of them never yield empty tokens.
    while (begin < GetLength() && InSet(tokens, m_str.at(begin)))
        ++begin;
    if (begin >= GetLength()) {
        start = -1;
        return CString();
    }
    int end = begin;
    while (end < GetLength() && !InSet(tokens, m_str.at(end)))
        ++end;
    // Steps over the delimiter. After the last token this lies past the end, which the next call's
    // first check catches.
    start = end + 1;
    return Mid(begin, end - begin);
}

int CString::Find(WCHAR ch, int start) const
{
    if (start < 0 || start >= GetLength())
        return -1;
    return static_cast<int>(m_str.indexOf(QChar(ch), start));
}

int CString::Find(LPCWSTR sub, int start) const
{
    // Unlike the single-character search, start may equal the length, where empty text can still
    // be found.
    if (!sub || start < 0 || start > GetLength())
        return -1;
    return static_cast<int>(m_str.indexOf(QStringView(sub, WideLength(sub)), start));
}

int CString::ReverseFind(WCHAR ch) const { return static_cast<int>(m_str.lastIndexOf(QChar(ch))); }

int CString::FindOneOf(LPCWSTR charSet) const
{
    for (int i = 0; i < GetLength(); ++i)
        if (InSet(charSet, m_str.at(i)))
            return i;
    return -1;
}

int CString::Replace(WCHAR oldCh, WCHAR newCh)
{
    int count = 0;
    // Nothing would change, so the matches are only counted.
    if (oldCh == newCh)
        return static_cast<int>(m_str.count(QChar(oldCh)));
    for (QChar& c : m_str)
        if (c.unicode() == oldCh) {
            c = QChar(newCh);
            ++count;
        }
    return count;
}

int CString::Replace(LPCWSTR oldText, LPCWSTR newText)
{
    const int oldLen = WideLength(oldText);
    // Null or empty oldText changes nothing. Null newText counts as empty and deletes the matches.
    if (oldLen == 0)
        return 0;
    const QStringView from(oldText, oldLen);
    const int count = static_cast<int>(m_str.count(from));
    if (count > 0)
        m_str.replace(from.toString(), QString::fromUtf16(newText ? newText : u"", WideLength(newText)));
    return count;
}

int CString::Remove(WCHAR ch)
{
    const int before = GetLength();
    m_str.remove(QChar(ch));
    return before - GetLength();
}

int CString::Insert(int index, WCHAR ch)
{
    // An index past the end appends: inserting 'x' at 99 into "ab" gives "abx" and returns the new
    // length, 3.
    index = std::clamp(index, 0, GetLength());
    m_str.insert(index, QChar(ch));
    return GetLength();
}

int CString::Insert(int index, LPCWSTR text)
{
    index = std::clamp(index, 0, GetLength());
    if (text)
        m_str.insert(index, QStringView(text, WideLength(text)));
    return GetLength();
}

int CString::Delete(int index, int count)
{
    // A negative index moves to 0 without shortening count: Delete(-2, 3) on "abcde" leaves "de"
    // and returns 2.
    if (index < 0)
        index = 0;
    if (count > 0 && index < GetLength())
        m_str.remove(index, std::min(count, GetLength() - index));
    return GetLength();
}

CString& CString::Trim() { return TrimRight().TrimLeft(); }
CString& CString::Trim(WCHAR target) { return TrimRight(target).TrimLeft(target); }
CString& CString::Trim(LPCWSTR targets) { return TrimRight(targets).TrimLeft(targets); }

CString& CString::TrimLeft()
{
    // QChar::isSpace follows Unicode, so a no-break space is trimmed as well as blanks, tabs and
    // line ends.
    int n = 0;
    while (n < GetLength() && m_str.at(n).isSpace())
        ++n;
    m_str.remove(0, n);
    return *this;
}

CString& CString::TrimLeft(WCHAR target)
{
    // Wraps the character as a terminated set for the overload below. A target of 0 makes an empty
    // set and trims nothing.
    const WCHAR set[2] = {target, 0};
    return TrimLeft(set);
}

CString& CString::TrimLeft(LPCWSTR targets)
{
    int n = 0;
    while (n < GetLength() && InSet(targets, m_str.at(n)))
        ++n;
    m_str.remove(0, n);
    return *this;
}

CString& CString::TrimRight()
{
    int n = GetLength();
    while (n > 0 && m_str.at(n - 1).isSpace())
        --n;
    m_str.truncate(n);
    return *this;
}

CString& CString::TrimRight(WCHAR target)
{
    const WCHAR set[2] = {target, 0};
    return TrimRight(set);
}

CString& CString::TrimRight(LPCWSTR targets)
{
    int n = GetLength();
    while (n > 0 && InSet(targets, m_str.at(n - 1)))
        --n;
    m_str.truncate(n);
    return *this;
}

CString& CString::MakeLower()
{
    m_str = m_str.toLower();
    return *this;
}

CString& CString::MakeUpper()
{
    // Unicode case mapping can lengthen the text: "ß" becomes "SS". Don't rely on an earlier
    // length or on pointers from GetString.
    m_str = m_str.toUpper();
    return *this;
}

CString& CString::MakeReverse()
{
    std::reverse(m_str.begin(), m_str.end());
    return *this;
}

void CString::Truncate(int length)
{
    // Only shortens; a negative or larger length leaves the text alone.
    if (length >= 0 && length < GetLength())
        m_str.truncate(length);
}

void CString::Format(LPCWSTR format, ...)
{
    va_list args;
    va_start(args, format);
    // The arguments must match the format's specifiers, since variadic arguments carry no type
    // information.
    FormatV(format, args);
    va_end(args);
}

void CString::AppendFormat(LPCWSTR format, ...)
{
    va_list args;
    va_start(args, format);
    AppendFormatV(format, args);
    va_end(args);
}

void CString::FormatV(LPCWSTR format, va_list args)
{
    // Arguments may be this string's own text: build aside, then assign.
    QString out;
    tavex::AppendPrintf(out, format, args);
    m_str = std::move(out);
}

void CString::AppendFormatV(LPCWSTR format, va_list args)
{
    // Built aside here too: an argument may point into m_str, and growing that while formatting
    // could move the text being read.
    QString out;
    tavex::AppendPrintf(out, format, args);
    m_str += out;
}

bool CString::Format(UINT formatId, ...)
{
    // Looks the format up in the current resource language. If it isn't found, the string keeps
    // its old text and false is returned.
    LPCWSTR format = FindStringResource(formatId, GetResourceLanguage());
    if (!format)
        return false;
    va_list args;
    va_start(args, formatId);
    FormatV(format, args);
    va_end(args);
    return true;
}

BOOL CString::LoadString(UINT id)
{
    // The old text survives a failed lookup, so the result has to be checked to know which text is
    // held.
    LPCWSTR text = FindStringResource(id, GetResourceLanguage());
    if (!text)
        return FALSE;
    *this = text;
    return TRUE;
}

std::string CString::ToAnsi() const { return tavex::ToAnsi(m_str); }

CString CString::FromAnsi(const char* bytes, int length)
{
    if (!bytes)
        return CString();
    // A negative length means the bytes end at a zero; a given length is taken as it is, zeros
    // included.
    if (length < 0)
        length = static_cast<int>(std::strlen(bytes));
    return CString(tavex::FromAnsi(std::string_view(bytes, static_cast<std::size_t>(length))));
}

CString operator+(const CString& a, const CString& b) { return CString(a.m_str + b.m_str); }

CString operator+(const CString& a, LPCWSTR b)
{
    CString r(a);
    r += b;
    return r;
}

CString operator+(LPCWSTR a, const CString& b)
{
    // A null left side becomes empty text, so the result is then just b.
    CString r(a);
    r += b;
    return r;
}

CString operator+(const CString& a, WCHAR b)
{
    CString r(a);
    r += b;
    return r;
}

CString operator+(WCHAR a, const CString& b)
{
    CString r(a);
    r += b;
    return r;
}

CString TFormat(LPCWSTR format, ...)
{
    va_list args;
    va_start(args, format);
    CString s;
    // Formats into a fresh string, so the arguments may come from other strings' GetString as long
    // as those live through the call.
    s.FormatV(format, args);
    va_end(args);
    return s;
}
