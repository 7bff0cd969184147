/*
 * Writes and reads simple XML directly in the string the class derives from. Writing appends tags
 * and formatted values at the end, with a depth counter that OpenElement and CloseElement must
 * keep balanced. Reading goes through FindElementText, which matches an opening tag with its
 * closing one from a cursor on; the typed readers convert that text. A successful search moves the
 * cursor to the end of the element, so repeated calls walk through successive elements.
 */
#include <utility/QVXXmlString.h>

#include <utility/XmlScan_p.h>

using tavex::xml::NextTag;
using tavex::xml::StripAngles;
using tavex::xml::Tag;
using tavex::xml::TagName;

namespace {

QStringView View(LPCWSTR text)
{
    return text ? QStringView(text, WideLength(text)) : QStringView();
}

// Tells FindElement whether a content is left raw. Quotes count as well as angle brackets.
bool HoldsMarkup(QStringView text)
{
    for (QChar c : text) {
        if (c == u'"' || c == u'\'' || c == u'<' || c == u'>')
            return true;
    }
    return false;
}

} // namespace

QVXXmlString::QVXXmlString()
{
    SetDefaults();
}
QVXXmlString::QVXXmlString(LPCWSTR text) : CString(text)
{
    SetDefaults();
}
QVXXmlString::QVXXmlString(LPCWSTR text, int length) : CString(text, length)
{
    SetDefaults();
}
QVXXmlString::QVXXmlString(const CString& text) : CString(text)
{
    SetDefaults();
}
QVXXmlString::~QVXXmlString() = default;

// Run by each constructor shown here, so a string built from existing text also starts at depth 0,
// whatever elements that text leaves open.
void QVXXmlString::SetDefaults()
{
    m_nPretty = 1;
    m_nDecimals = 2;
    m_nIndentDepth = 0;
}

// Empty when pretty output is off, though the depth is still counted then. A negative depth gives
// no indent either.
CString QVXXmlString::GetIndent() const
{
    CString indent;
    if (m_nPretty) {
        for (int i = 0; i < m_nIndentDepth; ++i)
            indent.qt() += m_strIndentUnit.qt();
    }
    return indent;
}

void QVXXmlString::AdjustIndent(int delta)
{
    m_nIndentDepth += delta;
}

// The prefix is "<" or "</"; the closing angle and the optional line break are added here.
void QVXXmlString::AppendTag(const CString& indent, LPCWSTR prefix, LPCWSTR name)
{
    QString& s = qt();
    s += indent.qt();
    s += View(prefix);
    s += View(name);
    s += u'>';
    if (m_nPretty)
        s += u'\n';
}

bool QVXXmlString::OpenElement(LPCWSTR name)
{
    // The indent is taken before the depth grows.
    const CString indent = GetIndent();
    AdjustIndent(1);
    AppendTag(indent, u"<", name);
    return true;
}

bool QVXXmlString::CloseElement(LPCWSTR name)
{
    // The depth drops before the indent is taken, the reverse of OpenElement, so both tags of an
    // element stand in the same column.
    AdjustIndent(-1);
    AppendTag(GetIndent(), u"</", name);
    return true;
}

// The type picks the text format and which kind of value is accepted. A mismatch or an unknown
// type returns false before anything is appended, so the string stays unchanged.
bool QVXXmlString::AddElementValue(LPCWSTR name, int type, const QVXXmlValue& value)
{
    const bool isInteger = value.kind == QVXXmlValue::Integer;
    // The 32-bit types use only the low 32 bits: -1 is written as -1 by type 2, 4294967295 by type
    // 4 and 0xFFFFFFFF by type 5.
    const auto bits = static_cast<std::uint32_t>(value.integer);
    CString text;
    switch (type) {
    // Writes an element with no content and ignores the value, whatever its kind.
    case 0:
        break;
    case 1:
    case 8:
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
    case 16:
    case 18:
        if (value.kind != QVXXmlValue::Text)
            return false;
        text = CString(value.text);
        break;
    case 2:
    case 3:
    case 10:
        if (!isInteger)
            return false;
        text.Format(u"%d", static_cast<std::int32_t>(bits));
        break;
    case 4:
    case 6:
        if (!isInteger)
            return false;
        text.Format(u"%u", bits);
        break;
    case 5:
        if (!isInteger)
            return false;
        text.Format(u"0x%X", bits);
        break;
    case 7: {
        if (value.kind != QVXXmlValue::Real && !isInteger)
            return false;
        const double real = isInteger ? static_cast<double>(value.integer) : value.real;
        // The format is itself formatted: 2 decimals give "%0.2f", so 1.5 becomes "1.50". A
        // negative setting falls back to two decimals.
        CString format;
        if (m_nDecimals < 0)
            format = u"%0.2f";
        else
            format.Format(u"%%0.%df", m_nDecimals);
        text.Format(format.GetString(), real);
        break;
    }
    case 9:
        if (!isInteger)
            return false;
        // Padded to eight digits, unlike type 5: 255 gives 0x000000FF here and 0xFF there.
        text.Format(u"0x%08X", bits);
        break;
    case 17:
        if (!isInteger)
            return false;
        // Takes the whole integer rather than the low 32 bits.
        text.Format(u"%I64d", static_cast<long long>(value.integer));
        break;
    default:
        return false;
    }

    QString& s = qt();
    s += GetIndent().qt();
    s += u'<';
    s += View(name);
    s += u'>';
    s += text.qt();
    s += u"</";
    s += View(name);
    s += u'>';
    if (m_nPretty)
        s += u'\n';
    return true;
}

bool QVXXmlString::FindElementText(LPCWSTR name, QString& content, int& cursor)
{
    // Cleared first, so after a failed search no positions of an earlier match remain. The content
    // and the cursor are left as they were on failure.
    for (int& m : m_nMatch)
        m = -1;
    const QStringView want = StripAngles(View(name));
    const QString& s = qt();
    if (want.isEmpty() || cursor < 0 || cursor >= s.size())
        return false;

    Tag tag;
    qsizetype pos = cursor;
    for (;;) {
        if (!NextTag(s, pos, tag))
            return false;
        pos = tag.gt;
        if (!tag.closing && TagName(tag.inner) == want)
            break;
    }
    // Kept as a copy because the loop below reuses tag. The depth counts nested elements of the
    // same name, so "<a><a>x</a></a>" gives "<a>x</a>" and not the text up to the first closing
    // tag.
    const Tag open = tag;
    int depth = 1;
    for (;;) {
        if (!NextTag(s, pos, tag))
            return false;
        pos = tag.gt;
        if (tag.closing) {
            if (tag.inner.mid(1) == want && --depth == 0)
                break;
        } else if (TagName(tag.inner) == want) {
            ++depth;
        }
    }

    // For "<a>hi</a>" the four positions are 0, 2, 5 and 8; the content is the 5 - 2 - 1 = 2
    // characters from 3, and the cursor becomes 8.
    m_nMatch[0] = static_cast<int>(open.lt);
    m_nMatch[1] = static_cast<int>(open.gt);
    m_nMatch[2] = static_cast<int>(tag.lt);
    m_nMatch[3] = static_cast<int>(tag.gt);
    content = s.mid(open.gt + 1, tag.lt - open.gt - 1);
    cursor = static_cast<int>(tag.gt);
    return true;
}

bool QVXXmlString::FindElement(LPCWSTR name, CString& content, int& cursor)
{
    // A local result keeps content untouched when the search fails. Plain text such as "a &lt; b"
    // is unescaped once found, while a container keeps its entities until its inner elements are
    // read.
    CString found;
    if (!FindElementText(name, found.qt(), cursor))
        return false;
    // A container's inner text is handed over as it stands.
    if (!HoldsMarkup(found.qt()))
        Unescape(found);
    content = std::move(found);
    return true;
}

bool QVXXmlString::FindElement(LPCWSTR name, QVXXmlString& content, int& cursor)
{
    CString found;
    if (!FindElement(name, found, cursor))
        return false;
    // Only the text is replaced; the target keeps its own indent depth and number settings.
    content.qt() = std::move(found.qt());
    return true;
}

// The types are the 32-bit integer ones of AddElementValue, with 5 and 9 read as hexadecimal.
// Other types, 17 included, fail before the search, so the cursor does not move.
bool QVXXmlString::ReadScanned(LPCWSTR name, std::uint32_t& bits, int& cursor, int type)
{
    int base = 0;
    switch (type) {
    case 2:
    case 3:
    case 4:
    case 6:
    case 10:
        base = 10;
        break;
    case 5:
    case 9:
        base = 16;
        break;
    default:
        return false;
    }
    CString text;
    // The search comes first, so the cursor has passed the element even when its text does not
    // scan as a number.
    return FindElement(name, text, cursor) && tavex::xml::ScanInteger(text.qt(), base, bits);
}

bool QVXXmlString::ReadValue(LPCWSTR name, std::int32_t& value, int& cursor, int type)
{
    std::uint32_t bits = 0;
    if (!ReadScanned(name, bits, cursor, type))
        return false;
    // The same 32 bits read as signed: 0xFFFFFFFF becomes -1. The caller's value is written only
    // after a successful scan.
    value = static_cast<std::int32_t>(bits);
    return true;
}

bool QVXXmlString::ReadValue(LPCWSTR name, std::uint32_t& value, int& cursor, int type)
{
    return ReadScanned(name, value, cursor, type);
}

bool QVXXmlString::ReadFloat(LPCWSTR name, float& value, int& cursor)
{
    CString text;
    return FindElement(name, text, cursor) && tavex::xml::ScanFloat(text.qt(), value);
}
