#include <utility/XmlScan_p.h>

#include <clocale>
#include <cstdlib>
#include <locale.h>
#include <string>

namespace tavex::xml {
namespace {

bool IsSpace(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r';
}

bool IsDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

int DigitValue(char16_t c, int base)
{
    int d = -1;
    if (c >= u'0' && c <= u'9')
        d = c - u'0';
    else if (c >= u'a' && c <= u'f')
        d = c - u'a' + 10;
    else if (c >= u'A' && c <= u'F')
        d = c - u'A' + 10;
    return d < base ? d : -1;
}

qsizetype SkipSpace(QStringView text, qsizetype i)
{
    while (i < text.size() && IsSpace(text[i].unicode()))
        ++i;
    return i;
}

// The C locale, made once, so strtod never sees a comma as the decimal point.
locale_t CLocale()
{
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

} // namespace

bool ScanInteger(QStringView text, int base, std::uint32_t& bits)
{
    qsizetype i = SkipSpace(text, 0);
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    std::uint32_t value = 0;
    bool any = false;
    if (base == 16 && i + 1 < text.size() && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')) {
        // "0x" alone still converts its zero.
        any = true;
        i += 2;
    }
    for (; i < text.size(); ++i) {
        const int d = DigitValue(text[i].unicode(), base);
        if (d < 0)
            break;
        value = value * static_cast<std::uint32_t>(base) + static_cast<std::uint32_t>(d);
        any = true;
    }
    if (!any)
        return false;
    bits = negative ? 0u - value : value;
    return true;
}

bool ScanFloat(QStringView text, float& value)
{
    qsizetype i = SkipSpace(text, 0);
    const qsizetype start = i;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    qsizetype digits = 0;
    while (i < text.size() && IsDigit(text[i].unicode())) {
        ++i;
        ++digits;
    }
    if (i < text.size() && text[i] == u'.') {
        ++i;
        while (i < text.size() && IsDigit(text[i].unicode())) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0)
        return false;
    // An exponent counts only with at least one digit.
    if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
        qsizetype j = i + 1;
        if (j < text.size() && (text[j] == u'+' || text[j] == u'-'))
            ++j;
        if (j < text.size() && IsDigit(text[j].unicode())) {
            while (j < text.size() && IsDigit(text[j].unicode()))
                ++j;
            i = j;
        }
    }
    const std::string number = text.mid(start, i - start).toLatin1().toStdString();
    value = static_cast<float>(strtod_l(number.c_str(), nullptr, CLocale()));
    return true;
}

} // namespace tavex::xml

namespace tavex::xml {

bool NextTag(QStringView text, qsizetype from, Tag& tag)
{
    const qsizetype lt = text.indexOf(u'<', from);
    if (lt < 0)
        return false;
    const qsizetype gt = text.indexOf(u'>', lt + 1);
    if (gt < 0)
        return false;
    tag.lt = lt;
    tag.gt = gt;
    tag.inner = text.mid(lt + 1, gt - lt - 1);
    tag.closing = tag.inner.startsWith(u'/');
    return true;
}

QStringView TagName(QStringView inner)
{
    for (qsizetype i = 0; i < inner.size(); ++i) {
        if (inner[i] == u' ' || inner[i] == u'\t')
            return inner.left(i);
    }
    return inner;
}

QStringView StripAngles(QStringView text)
{
    if (text.startsWith(u'<'))
        text = text.mid(1);
    if (text.endsWith(u'>'))
        text.chop(1);
    return text;
}

} // namespace tavex::xml
