/*
 * Turns reserved and accented characters into named references and back, in place. The plain form
 * knows the five XML references; the HTML form adds the table for U+0080 to U+00FF. Both
 * directions read the same two tables, escaping by character and unescaping by name, so a row
 * added to a table serves both. The lookups are built once, on first use, and shared by all later
 * calls.
 */
#include <utility/QVXXmlString.h>

#include <utility/QVXXmlStringEntities_p.h>

#include <QHash>
#include <QStringView>

#include <array>

namespace tavex::xml {
namespace {

// Rows 1-25 bind the entity names of the Windows-1252 range 0x80-0x9F to the
// code points U+0080-U+009F (the byte values, so "&euro;" is U+0080); then the
// Latin-1 set U+00A0-U+00FF.
constexpr std::array<NamedEntity, 121> kEntities = {{
    {0x0080, u"&euro;"},   {0x0082, u"&sbquo;"},  {0x0083, u"&fnof;"},   {0x0084, u"&bdquo;"},  {0x0085, u"&hellip;"},
    {0x0086, u"&dagger;"}, {0x0087, u"&Dagger;"}, {0x0088, u"&circ;"},   {0x0089, u"&permil;"}, {0x008A, u"&Scaron;"},
    {0x008B, u"&lsaquo;"}, {0x008C, u"&OElig;"},  {0x0091, u"&lsquo;"},  {0x0092, u"&rsquo;"},  {0x0093, u"&ldquo;"},
    {0x0094, u"&rdquo;"},  {0x0095, u"&bull;"},   {0x0096, u"&ndash;"},  {0x0097, u"&mdash;"},  {0x0098, u"&tilde;"},
    {0x0099, u"&trade;"},  {0x009A, u"&scaron;"}, {0x009B, u"&rsaquo;"}, {0x009C, u"&oelig;"},  {0x009F, u"&Yuml;"},
    {0x00A0, u"&nbsp;"},   {0x00A1, u"&iexcl;"},  {0x00A2, u"&cent;"},   {0x00A3, u"&pound;"},  {0x00A4, u"&curren;"},
    {0x00A5, u"&yen;"},    {0x00A6, u"&brvbar;"}, {0x00A7, u"&sect;"},   {0x00A8, u"&uml;"},    {0x00A9, u"&copy;"},
    {0x00AA, u"&ordf;"},   {0x00AB, u"&laquo;"},  {0x00AC, u"&not;"},    {0x00AD, u"&shy;"},    {0x00AE, u"&reg;"},
    {0x00AF, u"&macr;"},   {0x00B0, u"&deg;"},    {0x00B1, u"&plusmn;"}, {0x00B2, u"&sup2;"},   {0x00B3, u"&sup3;"},
    {0x00B4, u"&acute;"},  {0x00B5, u"&micro;"},  {0x00B6, u"&para;"},   {0x00B7, u"&middot;"}, {0x00B8, u"&cedil;"},
    {0x00B9, u"&sup1;"},   {0x00BA, u"&ordm;"},   {0x00BB, u"&raquo;"},  {0x00BC, u"&frac14;"}, {0x00BD, u"&frac12;"},
    {0x00BE, u"&frac34;"}, {0x00BF, u"&iquest;"}, {0x00C0, u"&Agrave;"}, {0x00C1, u"&Aacute;"}, {0x00C2, u"&Acirc;"},
    {0x00C3, u"&Atilde;"}, {0x00C4, u"&Auml;"},   {0x00C5, u"&Aring;"},  {0x00C6, u"&AElig;"},  {0x00C7, u"&Ccedil;"},
    {0x00C8, u"&Egrave;"}, {0x00C9, u"&Eacute;"}, {0x00CA, u"&Ecirc;"},  {0x00CB, u"&Euml;"},   {0x00CC, u"&Igrave;"},
    {0x00CD, u"&Iacute;"}, {0x00CE, u"&Icirc;"},  {0x00CF, u"&Iuml;"},   {0x00D0, u"&ETH;"},    {0x00D1, u"&Ntilde;"},
    {0x00D2, u"&Ograve;"}, {0x00D3, u"&Oacute;"}, {0x00D4, u"&Ocirc;"},  {0x00D5, u"&Otilde;"}, {0x00D6, u"&Ouml;"},
    {0x00D7, u"&times;"},  {0x00D8, u"&Oslash;"}, {0x00D9, u"&Ugrave;"}, {0x00DA, u"&Uacute;"}, {0x00DB, u"&Ucirc;"},
    {0x00DC, u"&Uuml;"},   {0x00DD, u"&Yacute;"}, {0x00DE, u"&THORN;"},  {0x00DF, u"&szlig;"},  {0x00E0, u"&agrave;"},
    {0x00E1, u"&aacute;"}, {0x00E2, u"&acirc;"},  {0x00E3, u"&atilde;"}, {0x00E4, u"&auml;"},   {0x00E5, u"&aring;"},
    {0x00E6, u"&aelig;"},  {0x00E7, u"&ccedil;"}, {0x00E8, u"&egrave;"}, {0x00E9, u"&eacute;"}, {0x00EA, u"&ecirc;"},
    {0x00EB, u"&euml;"},   {0x00EC, u"&igrave;"}, {0x00ED, u"&iacute;"}, {0x00EE, u"&icirc;"},  {0x00EF, u"&iuml;"},
    {0x00F0, u"&eth;"},    {0x00F1, u"&ntilde;"}, {0x00F2, u"&ograve;"}, {0x00F3, u"&oacute;"}, {0x00F4, u"&ocirc;"},
    {0x00F5, u"&otilde;"}, {0x00F6, u"&ouml;"},   {0x00F7, u"&divide;"}, {0x00F8, u"&oslash;"}, {0x00F9, u"&ugrave;"},
    {0x00FA, u"&uacute;"}, {0x00FB, u"&ucirc;"},  {0x00FC, u"&uuml;"},   {0x00FD, u"&yacute;"}, {0x00FE, u"&thorn;"},
    {0x00FF, u"&yuml;"},
}};

// Searched before kEntities in either form, so the larger table has no rows for these five.
constexpr NamedEntity kXmlEntities[] = {
    {u'&', u"&amp;"}, {u'<', u"&lt;"}, {u'>', u"&gt;"}, {u'"', u"&quot;"}, {u'\'', u"&apos;"},
};

// Longest reference of either table, "&hellip;" and its kin.
constexpr qsizetype kLongestReference = 8;

// Unlike a general helper this takes no null: it is given table names or a reference already
// tested.
QStringView View(LPCWSTR text)
{
    return QStringView(text, WideLength(text));
}

// Gives the reference for a character, or null when the character is to be copied as it stands.
LPCWSTR ReferenceOf(char16_t c, bool html)
{
    for (const NamedEntity& e : kXmlEntities) {
        if (e.ch == c)
            return e.name;
    }
    // The range test keeps the index below within the 0x80 slots: 0xE9 lands in slot 0x69 and
    // gives "&eacute;".
    if (html && c >= 0x80 && c <= 0xFF) {
        // Slots without a row, such as the one for 0x81, stay null, so those characters pass
        // through unescaped.
        static const auto byChar = [] {
            std::array<LPCWSTR, 0x80> table{};
            for (const NamedEntity& e : kEntities)
                table[e.ch - 0x80] = e.name;
            return table;
        }();
        return byChar[c - 0x80];
    }
    return nullptr;
}

// Both maps are static, so the returned reference stays valid. Keys include the '&' and ';' and
// are case-sensitive, which keeps "&dagger;" apart from "&Dagger;".
const QHash<QString, WCHAR>& References(bool html)
{
    static const auto build = [](bool withTable) {
        QHash<QString, WCHAR> map;
        for (const NamedEntity& e : kXmlEntities)
            map.insert(View(e.name).toString(), e.ch);
        if (withTable) {
            for (const NamedEntity& e : kEntities)
                map.insert(View(e.name).toString(), e.ch);
        }
        return map;
    };
    static const QHash<QString, WCHAR> xml = build(false);
    static const QHash<QString, WCHAR> all = build(true);
    return html ? all : xml;
}

void EscapeText(QString& text, bool html)
{
    // Looks for the first character that needs a reference; a text without one is left untouched
    // and no copy is built.
    qsizetype i = 0;
    while (i < text.size() && !ReferenceOf(text[i].unicode(), html))
        ++i;
    if (i == text.size())
        return;
    // The part already scanned is taken over whole and the loop below goes on from i. An '&' is
    // escaped even when it begins a reference, so escaping twice turns '<' into "&amp;lt;".
    QString out = text.left(i);
    out.reserve(text.size() + 16);
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (LPCWSTR ref = ReferenceOf(c, html))
            out += View(ref);
        else
            out += QChar(c);
    }
    text = std::move(out);
}

// One pass from left to right: a reference is resolved once, so a text that
// Escape turned "&lt;" into "&amp;lt;" comes back as "&lt;", not '<'.
void UnescapeText(QString& text, bool html)
{
    if (!text.contains(u'&'))
        return;
    const QHash<QString, WCHAR>& refs = References(html);
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        if (text[i] == u'&') {
            const qsizetype semi = text.indexOf(u';', i + 1);
            // Without a ';' semi is -1 and the first test fails. The length counts both ends:
            // "&hellip;" with '&' at 0 has its ';' at 7, giving 8, which is just allowed. The
            // limit has to grow if a longer name is added to a table.
            if (semi > i && semi - i + 1 <= kLongestReference) {
                const auto it = refs.constFind(text.mid(i, semi - i + 1));
                if (it != refs.constEnd()) {
                    out += QChar(it.value());
                    i = semi + 1;
                    continue;
                }
            }
        }
        // An '&' that starts no known reference is copied and the scan moves one unit only, so
        // "&&lt;" becomes "&<". Numeric references such as "&#65;" stay as text.
        out += text[i];
        ++i;
    }
    text = std::move(out);
}

} // namespace

// The span views a static table and stays valid for the whole run.
std::span<const NamedEntity> NamedEntities()
{
    return kEntities;
}

} // namespace tavex::xml

CString& QVXXmlString::Escape(CString& text)
{
    tavex::xml::EscapeText(text.qt(), false);
    return text;
}

CString& QVXXmlString::Unescape(CString& text)
{
    tavex::xml::UnescapeText(text.qt(), false);
    return text;
}

// Characters above U+00FF have no row and stay as they are, among them U+20AC, since "&euro;" is
// bound to U+0080 here.
CString& QVXXmlString::EscapeHtml(CString& text)
{
    tavex::xml::EscapeText(text.qt(), true);
    return text;
}

// Also resolves the five XML references, so it undoes Escape as well as EscapeHtml.
CString& QVXXmlString::UnescapeHtml(CString& text)
{
    tavex::xml::UnescapeText(text.qt(), true);
    return text;
}
