/*
 * Expands a UTF-16 printf format by hand and appends the result to the caller's string.
 * AppendPrintf copies plain text in runs, parses each conversion into a Spec in the order flags,
 * width, precision, size, and then fetches the argument with the type the size calls for.
 * FormatInteger and FormatFloat split a number into prefix and digits for EmitNumber, while text
 * goes to EmitText; those two apply the field width. Digits come from std::to_chars, so the locale
 * has no influence on them.
 */
#include <platform/win/PrintfFormat.h>

#include <platform/win/Ansi.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

namespace {

// One parsed conversion. A fresh one is made for each, so no flag carries over to the next.
struct Spec {
    bool left = false;
    bool plus = false;
    bool space = false;
    bool alt = false;
    bool zero = false;
    int width = 0;
    // -1 means none was given, which differs from 0: an explicit 0 prints the integer 0 as no
    // digits and cuts a string to nothing.
    int precision = -1;
    // Long64 and Pointer change the type fetched from the argument list. Short and Char only
    // narrow an int after it is fetched, because variadic arguments are promoted to int.
    enum Size { Default, Short, Char, Long64, Pointer } size = Default;
    bool narrow = false; // h prefix on s/c
    bool wide = false;   // l/w prefix on s/c
};

void Pad(QString& out, int count, char16_t ch)
{
    // The count is zero or negative when the content already fills the field; it is then left
    // uncut.
    if (count > 0)
        out.append(QString(count, QChar(ch)));
}

// Sign/prefix, zero padding and width around already-converted digits.
void EmitNumber(QString& out, const Spec& form, const std::string& prefix, const std::string& digits, bool zeroAllowed)
{
    const int len = static_cast<int>(prefix.size() + digits.size());
    const int fill = form.width - len;
    // Left alignment is tested first, so it beats the zero flag: zeros after the digits would
    // change the number.
    if (form.left) {
        out.append(QLatin1String(prefix.data(), static_cast<qsizetype>(prefix.size())));
        out.append(QLatin1String(digits.data(), static_cast<qsizetype>(digits.size())));
        Pad(out, fill, u' ');
    } else if (form.zero && zeroAllowed) {
        // The prefix goes ahead of the zeros: "%06d" with -42 gives "-00042".
        out.append(QLatin1String(prefix.data(), static_cast<qsizetype>(prefix.size())));
        Pad(out, fill, u'0');
        out.append(QLatin1String(digits.data(), static_cast<qsizetype>(digits.size())));
    } else {
        Pad(out, fill, u' ');
        out.append(QLatin1String(prefix.data(), static_cast<qsizetype>(prefix.size())));
        out.append(QLatin1String(digits.data(), static_cast<qsizetype>(digits.size())));
    }
}

void EmitText(QString& out, const Spec& form, const QString& text)
{
    // For text the precision is a maximum, counted in UTF-16 units: "%.3s" with "window" gives
    // "win".
    QString t = form.precision >= 0 && form.precision < text.size() ? text.left(form.precision) : text;
    const int fill = form.width - static_cast<int>(t.size());
    // The zero flag fills text as well: "%05s" with "ab" gives "000ab".
    if (!form.left)
        Pad(out, fill, form.zero ? u'0' : u' ');
    out.append(t);
    if (form.left)
        Pad(out, fill, u' ');
}

void FormatInteger(QString& out, const Spec& form, char16_t conv, unsigned long long magnitude, bool negative)
{
    int base = 10;
    bool upper = false;
    if (conv == u'x' || conv == u'X' || conv == u'p')
        base = 16;
    else if (conv == u'o')
        base = 8;
    upper = (conv == u'X' || conv == u'p');

    // The longest result is a 64-bit value in octal, 22 digits, so to_chars cannot run out of room
    // here.
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, magnitude, base);
    std::string digits(buf, res.ptr);
    if (upper)
        for (char& c : digits)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // For integers the precision is a minimum number of digits: "%.5d" with 42 gives "00042", and
    // "%.0d" with 0 gives none.
    if (form.precision >= 0) {
        if (form.precision == 0 && magnitude == 0)
            digits.clear();
        else if (static_cast<int>(digits.size()) < form.precision)
            digits.insert(0, static_cast<std::size_t>(form.precision) - digits.size(), '0');
    }
    std::string prefix;
    // Plus and space count only for the signed conversions, and plus wins when both are given.
    if (conv == u'd' || conv == u'i') {
        if (negative)
            prefix = "-";
        else if (form.plus)
            prefix = "+";
        else if (form.space)
            prefix = " ";
    } else if (form.alt && magnitude != 0) {
        // Zero gets no prefix. The octal one is left out when the precision has already put a 0 in
        // front: "%#.4o" with 8 gives "0010".
        if (conv == u'x')
            prefix = "0x";
        else if (conv == u'X')
            prefix = "0X";
        else if (conv == u'o' && (digits.empty() || digits[0] != '0'))
            prefix = "0";
    }
    // An explicit precision turns zero fill off: "%08.3d" with 5 gives five spaces and "005".
    EmitNumber(out, form, prefix, digits, form.precision < 0);
}

void FormatFloat(QString& out, const Spec& form, char16_t conv, double value)
{
    std::string prefix;
    // signbit also catches -0.0, which a comparison with 0 would miss. The sign of a NaN is
    // ignored.
    if (std::signbit(value) && !std::isnan(value)) {
        prefix = "-";
        value = -value;
    } else if (form.plus) {
        prefix = "+";
    } else if (form.space) {
        prefix = " ";
    }
    const bool upper = (conv == u'F' || conv == u'E' || conv == u'G' || conv == u'A');
    std::string digits;
    if (std::isinf(value) || std::isnan(value)) {
        digits = std::isinf(value) ? "inf" : "nan";
    } else {
        const int precision = form.precision < 0 ? 6 : form.precision;
        std::chars_format fmt = std::chars_format::fixed;
        switch (conv) {
        case u'e':
        case u'E':
            fmt = std::chars_format::scientific;
            break;
        case u'g':
        case u'G':
            fmt = std::chars_format::general;
            break;
        case u'a':
        case u'A':
            fmt = std::chars_format::hex;
            break;
        default:
            break;
        }
        std::string buf(512, '\0');
        // to_chars reports a full buffer instead of cutting the number, so try again with four
        // times the room. A large double in fixed notation has up to 309 digits before the point,
        // and a long precision adds to that.
        for (;;) {
            // In the general format the precision counts significant digits, and there 0 means 1.
            const int p = (fmt == std::chars_format::general && precision == 0) ? 1 : precision;
            auto res = std::to_chars(buf.data(), buf.data() + buf.size(), value, fmt, p);
            if (res.ec == std::errc()) {
                digits.assign(buf.data(), res.ptr);
                break;
            }
            buf.resize(buf.size() * 4);
        }
        // The alternate form keeps a point even without decimals. It belongs before the exponent:
        // "%#.0e" with 5 turns "5e+00" into "5.e+00".
        if (form.alt && digits.find('.') == std::string::npos && fmt != std::chars_format::general) {
            const auto e = digits.find_first_of("eEpP");
            digits.insert(e == std::string::npos ? digits.size() : e, ".");
        }
        // to_chars writes hexadecimal without "0x". Added to the prefix, it stays behind the sign
        // and ahead of any zero fill.
        if (fmt == std::chars_format::hex)
            prefix += "0x";
    }
    if (upper)
        for (char& c : digits)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // Zero fill is only for finite values, so inf and nan are padded with spaces.
    EmitNumber(out, form, prefix, digits, std::isfinite(value));
}

} // namespace

namespace tavex {

void AppendPrintf(QString& out, LPCWSTR format, va_list args)
{
    if (!format)
        return;
    va_list ap;
    // Reading goes through a copy, which leaves the caller's list where it was. The arguments must
    // match the format in number and type, as va_arg has no means to check them.
    va_copy(ap, args);
    for (const char16_t* p = format; *p; ++p) {
        if (*p != u'%') {
            // Take the stretch up to the next '%' in one append. p stops on its last character
            // because the outer loop steps once more.
            const char16_t* run = p;
            while (p[1] && p[1] != u'%')
                ++p;
            out.append(QStringView(run, p + 1));
            continue;
        }
        ++p;
        if (*p == u'%') {
            out.append(QChar(u'%'));
            continue;
        }
        Spec form;
        // Flags may come in any order and repeat. A leading 0 is taken here as a flag, so "%08d"
        // is zero fill with width 8.
        for (;; ++p) {
            if (*p == u'-')
                form.left = true;
            else if (*p == u'+')
                form.plus = true;
            else if (*p == u' ')
                form.space = true;
            else if (*p == u'#')
                form.alt = true;
            else if (*p == u'0')
                form.zero = true;
            else
                break;
        }
        if (*p == u'*') {
            form.width = va_arg(ap, int);
            // A negative width argument means left alignment: "%*d" with -8 acts like "%-8d".
            if (form.width < 0) {
                form.left = true;
                form.width = -form.width;
            }
            ++p;
        } else {
            while (*p >= u'0' && *p <= u'9')
                form.width = form.width * 10 + (*p++ - u'0');
        }
        if (*p == u'.') {
            ++p;
            // A point with no digits after it means precision 0, not "none given".
            form.precision = 0;
            if (*p == u'*') {
                form.precision = va_arg(ap, int);
                // A negative precision argument counts as if no precision had been written.
                if (form.precision < 0)
                    form.precision = -1;
                ++p;
            } else {
                while (*p >= u'0' && *p <= u'9')
                    form.precision = form.precision * 10 + (*p++ - u'0');
            }
        }
        // Size prefixes. "l" stays 32-bit as on the original platform.
        for (bool more = true; more;) {
            switch (*p) {
            case u'h':
                // Prefixes can be stacked, so "hh" takes two turns of the loop: the first sets
                // Short, the second Char.
                form.size = form.size == Spec::Short ? Spec::Char : Spec::Short;
                form.narrow = true;
                ++p;
                break;
            case u'l':
                if (p[1] == u'l') {
                    form.size = Spec::Long64;
                    p += 2;
                } else {
                    form.wide = true;
                    ++p;
                }
                break;
            case u'w':
                form.wide = true;
                ++p;
                break;
            case u'L':
            case u'q':
                form.size = Spec::Long64;
                ++p;
                break;
            case u'I':
                // Each test looks one character further only after the one before has matched, so
                // it cannot read past the terminator.
                if (p[1] == u'6' && p[2] == u'4') {
                    form.size = Spec::Long64;
                    p += 3;
                } else if (p[1] == u'3' && p[2] == u'2') {
                    form.size = Spec::Default;
                    p += 3;
                } else {
                    // "I" without 64 or 32 after it means the width of a pointer.
                    form.size = Spec::Pointer;
                    ++p;
                }
                break;
            case u'z':
            case u'j':
            case u't':
                form.size = Spec::Pointer;
                ++p;
                break;
            default:
                more = false;
            }
        }
        const char16_t conv = *p;
        // The format ended inside a conversion: stop without writing anything for it.
        if (!conv)
            break;
        switch (conv) {
        case u'd':
        case u'i': {
            long long v;
            if (form.size == Spec::Long64)
                v = va_arg(ap, long long);
            else if (form.size == Spec::Pointer)
                v = static_cast<long long>(va_arg(ap, std::intptr_t));
            else
                v = va_arg(ap, int);
            // The cut wraps the value: "%hd" with 70000 prints 4464.
            if (form.size == Spec::Short)
                v = static_cast<short>(v);
            else if (form.size == Spec::Char)
                v = static_cast<signed char>(v);
            const bool neg = v < 0;
            // Negating in unsigned arithmetic is defined even for the lowest long long, whose
            // magnitude of 2^63 does not fit the signed type.
            const unsigned long long mag = neg ? 0ull - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
            FormatInteger(out, form, conv, mag, neg);
            break;
        }
        case u'u':
        case u'x':
        case u'X':
        case u'o': {
            unsigned long long v;
            if (form.size == Spec::Long64)
                v = va_arg(ap, unsigned long long);
            else if (form.size == Spec::Pointer)
                v = static_cast<unsigned long long>(va_arg(ap, std::uintptr_t));
            else
                v = va_arg(ap, unsigned int);
            if (form.size == Spec::Short)
                v = static_cast<unsigned short>(v);
            else if (form.size == Spec::Char)
                v = static_cast<unsigned char>(v);
            FormatInteger(out, form, conv, v, false);
            break;
        }
        case u'p': {
            Spec ps = form;
            // Two digits per byte, whatever precision the format gave: with 8-byte pointers 0x1a2b
            // prints as "0000000000001A2B".
            ps.precision = static_cast<int>(sizeof(void*) * 2);
            FormatInteger(out, ps, u'p', reinterpret_cast<std::uintptr_t>(va_arg(ap, void*)), false);
            break;
        }
        case u'f':
        case u'F':
        case u'e':
        case u'E':
        case u'g':
        case u'G':
        case u'a':
        case u'A':
            FormatFloat(out, form, conv, va_arg(ap, double));
            break;
        case u'c':
        case u'C': {
            const int v = va_arg(ap, int);
            // An h prefix decides first. Without it "%c" is wide, and "%C" is ANSI unless l or w
            // is given.
            const bool narrow = form.narrow || (conv == u'C' && !form.wide);
            QString ch = narrow ? FromAnsi(std::string_view(reinterpret_cast<const char*>(&v), 1))
                                : QString(QChar(static_cast<char16_t>(v)));
            Spec cs = form;
            // Precision has no meaning for one character; kept, a 0 would make EmitText drop it.
            cs.precision = -1;
            EmitText(out, cs, ch);
            break;
        }
        case u's':
        case u'S': {
            const bool narrow = form.narrow || (conv == u'S' && !form.wide);
            QString text;
            // The flag decides the pointer type fetched as well as the conversion, so it has to
            // agree with what the caller passed.
            if (narrow) {
                const char* s = va_arg(ap, const char*);
                text = s ? FromAnsi(s) : QStringLiteral("(null)");
            } else {
                const char16_t* s = va_arg(ap, const char16_t*);
                text = s ? QString::fromUtf16(s) : QStringLiteral("(null)");
            }
            EmitText(out, form, text);
            break;
        }
        // The argument is still taken off the list, so that the conversions after it stay in step.
        case u'n':
            (void)va_arg(ap, int*); // never written: a classic attack vector
            break;
        // No argument is fetched, and only the letter itself is written: "%5y" gives "y".
        default:
            // Unknown conversion: written as it stands, like the runtime did.
            out.append(QChar(conv));
            break;
        }
    }
    va_end(ap);
}

} // namespace tavex
