/*
 * Turns single overlay values into XML elements and back, so the overlay classes need only a name
 * and a variable. The writers append to the document; the readers search from the caller's cursor
 * and report whether the element was found. Times travel as decimal text, which TextToInt64 turns
 * back into 64 bits. The functions share no state beyond the document and cursor passed in.
 */
#include <overlays/OverlayXml.h>

#include <cmath>
#include <limits>

namespace QVXOverlayXml {

namespace {

// Builds the element in a scratch string first, because in the whole document the first '>' would
// belong to an earlier element. In the scratch it ends the start tag, so <N>5</N> becomes <N
// type="Number">5</N>. Copying the indent settings makes the result line up with its surroundings.
void AddTyped(QVXXmlString& doc, LPCWSTR name, const CString& value, LPCWSTR typeName)
{
    QVXXmlString scratch;
    scratch.m_nPretty = doc.m_nPretty;
    scratch.m_nIndentDepth = doc.m_nIndentDepth;
    scratch.m_strIndentUnit = doc.m_strIndentUnit;
    scratch.AddElement(name, 1, value.GetString());
    CString attribute(u" type=\"");
    attribute += typeName;
    attribute += u"\"";
    const int gt = scratch.Find(u'>');
    if (gt >= 0)
        scratch.Insert(gt, attribute.GetString());
    doc += scratch;
}

} // namespace

void AddTypedNumber(QVXXmlString& doc, LPCWSTR name, int value)
{
    CString text;
    text.Format(u"%d", value);
    AddTyped(doc, name, text, u"Number");
}

void AddTypedNumber(QVXXmlString& doc, LPCWSTR name, float value)
{
    CString text;
    text.Format(u"%0.2f", static_cast<double>(value));
    AddTyped(doc, name, text, u"Number");
}

void AddTypedBoolean(QVXXmlString& doc, LPCWSTR name, bool value)
{
    AddTyped(doc, name, CString(value ? u"1" : u"0"), u"Boolean");
}

// Escape edits its argument in place, hence the copy of the caller's text.
void AddPlainText(QVXXmlString& doc, LPCWSTR name, const CString& text)
{
    CString value = text;
    QVXXmlString::Escape(value);
    value.Remove(u'\r');
    doc.AddElement(name, 1, value.GetString());
}

// ReadInt passes the same code, 2, to ReadValue; change them together.
void AddInt(QVXXmlString& doc, LPCWSTR name, int value)
{
    doc.AddElement(name, 2, value);
}

// ReadColour passes the matching 9.
void AddColour(QVXXmlString& doc, LPCWSTR name, std::uint32_t value)
{
    doc.AddElement(name, 9, value);
}

void AddFloat(QVXXmlString& doc, LPCWSTR name, float value)
{
    doc.AddElement(name, 7, static_cast<double>(value));
}

void AddTime(QVXXmlString& doc, LPCWSTR name, REFERENCE_TIME value)
{
    CString text;
    text.Format(u"%I64d", static_cast<long long>(value));
    doc.AddElement(name, 1, text.GetString());
}

void AddText(QVXXmlString& doc, LPCWSTR name, const CString& text)
{
    CString value = text;
    QVXXmlString::Escape(value);
    doc.AddElement(name, 1, value.GetString());
}

bool ReadInt(QVXXmlString& doc, LPCWSTR name, int& target, int& cursor)
{
    std::int32_t v = 0;
    if (!doc.ReadValue(name, v, cursor, 2))
        return false;
    target = v;
    return true;
}

bool ReadColour(QVXXmlString& doc, LPCWSTR name, std::uint32_t& target, int& cursor)
{
    return doc.ReadValue(name, target, cursor, 9);
}

// A non-finite number still counts as found, so the result is true.
bool ReadFloat(QVXXmlString& doc, LPCWSTR name, float& target, int& cursor)
{
    float v = 0.0f;
    if (!doc.ReadFloat(name, v, cursor))
        return false;
    target = std::isfinite(v) ? v : 0.0f;
    return true;
}

// Skips leading blanks, takes one optional sign and stops at the first character that isn't a
// digit: " -12ab" gives -12.
std::int64_t TextToInt64(const CString& text)
{
    const QString& s = text.qt();
    qsizetype i = 0;
    while (i < s.size() && (s[i] == u' ' || s[i] == u'\t' || s[i] == u'\r' || s[i] == u'\n'))
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-'))
        negative = s[i++] == u'-';
    // Accumulate toward the sign so the most negative value fits.
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    std::int64_t v = 0;
    for (; i < s.size() && s[i] >= u'0' && s[i] <= u'9'; ++i) {
        const int digit = s[i].unicode() - u'0';
        if (negative) {
            // Tests before multiplying, since signed overflow is undefined. With
            // -922337203685477580 so far, a digit 8 still fits and gives the minimum exactly; a 9
            // returns the minimum early.
            if (v < (kMin + digit) / 10)
                return kMin;
            v = v * 10 - digit;
        } else {
            if (v > (kMax - digit) / 10)
                return kMax;
            v = v * 10 + digit;
        }
    }
    return v;
}

bool ReadTime(QVXXmlString& doc, LPCWSTR name, REFERENCE_TIME& target, int& cursor)
{
    CString text;
    if (!doc.FindElement(name, text, cursor))
        return false;
    target = TextToInt64(text);
    return true;
}

bool ReadText(QVXXmlString& doc, LPCWSTR name, CString& target, int& cursor)
{
    return doc.FindElement(name, target, cursor);
}

} // namespace QVXOverlayXml
