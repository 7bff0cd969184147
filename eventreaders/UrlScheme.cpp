#include <eventreaders/UrlScheme.h>

namespace tavex::eventreaders {

namespace {

bool IsAsciiLetter(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool IsSchemeUnit(char16_t c)
{
    return IsAsciiLetter(c) || (c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u'.';
}

bool IsIgnoredInside(char16_t c)
{
    return c == u'\t' || c == u'\n' || c == u'\r';
}

template <class UnitAt> std::u16string SchemeOf(UnitAt unitAt, std::size_t length)
{
    std::size_t i = 0;
    while (i < length && unitAt(i) <= 0x20)
        ++i;
    std::u16string scheme;
    for (; i < length; ++i) {
        const char16_t c = unitAt(i);
        if (IsIgnoredInside(c))
            continue;
        if (c == u':')
            return scheme;
        if (scheme.empty() ? !IsAsciiLetter(c) : !IsSchemeUnit(c))
            return {};
        scheme.push_back(c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + (u'a' - u'A')) : c);
    }
    return {};
}

bool IsScriptScheme(const std::u16string& scheme)
{
    return scheme == u"javascript" || scheme == u"vbscript";
}

} // namespace

std::u16string UrlScheme(const char16_t* url, std::size_t length)
{
    return SchemeOf([url](std::size_t i) { return url[i]; }, length);
}

bool IsScriptUrl(const char16_t* url, std::size_t length)
{
    return IsScriptScheme(UrlScheme(url, length));
}

bool IsScriptUrl(const BYTE* units, std::size_t length)
{
    return IsScriptScheme(SchemeOf(
        [units](std::size_t i) { return static_cast<char16_t>(units[2 * i] | (units[2 * i + 1] << 8)); }, length));
}

} // namespace tavex::eventreaders
