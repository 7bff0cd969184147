/*
 * Converts between a millisecond count and text whose fields are chosen by a bit mask. Formatting
 * splits the value from the largest shown field down and can report an exclusive bound for each
 * field; parsing walks the same fields in the same order and adds up their units. Both directions
 * depend on the mask, so a text must be read with the mask that wrote it.
 */
#include <controls/RelativeTime.h>

namespace QVXCtrl {

namespace {

constexpr DWORD kDay = 86400000u;
constexpr DWORD kHour = 3600000u;
constexpr DWORD kMinute = 60000u;
constexpr DWORD kSecond = 1000u;

// Pads but never cuts: a number longer than the width stays whole.
QString Padded(DWORD value, int width)
{
    return QString::number(value).rightJustified(width, QLatin1Char('0'));
}

} // namespace

// Takes exactly one field; a combination such as hours and minutes gives -1. The two fraction bits
// together are a field of their own.
int RelativeTimeFieldIndex(UINT field)
{
    switch (field) {
    case RT_DAYS:
        return 0;
    case RT_HOURS:
        return 1;
    case RT_MINUTES:
        return 2;
    case RT_SECONDS:
        return 3;
    case RT_TENTHS:
        return 4;
    case RT_HUNDREDTHS:
        return 5;
    case RT_MILLISECONDS:
        return 6;
    default:
        return -1;
    }
}

// The 0 for an unknown field serves the edit's Step as the sign that no field is selected.
DWORD RelativeTimeFieldUnit(UINT field)
{
    switch (field) {
    case RT_DAYS:
        return kDay;
    case RT_HOURS:
        return kHour;
    case RT_MINUTES:
        return kMinute;
    case RT_SECONDS:
        return kSecond;
    case RT_TENTHS:
        return 100;
    case RT_HUNDREDTHS:
        return 10;
    case RT_MILLISECONDS:
        return 1;
    default:
        return 0;
    }
}

// The caller's array needs room for five entries. Mask 46 yields hours, minutes, seconds and
// hundredths, so the result is 4.
int RelativeTimeFields(UINT mask, UINT* fields)
{
    int count = 0;
    for (UINT bit : {RT_DAYS, RT_HOURS, RT_MINUTES, RT_SECONDS})
        if (mask & bit)
            fields[count++] = bit;
    if (mask & RT_FRACTION)
        fields[count++] = mask & RT_FRACTION;
    return count;
}

BOOL FormatRelativeTime(CString& text, DWORD v, UINT mask, UINT firstWidth, RelativeTimeFieldMaxima* maxima)
{
    mask &= 0x3F;
    text.Empty();
    if (maxima)
        maxima->fill(-1);
    if (mask == 0)
        return FALSE;
    const bool days = mask & RT_DAYS, hours = mask & RT_HOURS, minutes = mask & RT_MINUTES, seconds = mask & RT_SECONDS;
    // A shown field takes its units off the remainder, while a hidden one passes them down. With
    // mask 46, 3909250 gives 1 hour, 5 minutes, 9 seconds and 250 ms; with mask 8 it gives 3909
    // seconds.
    const DWORD d = v / kDay;
    const DWORD r1 = days ? v % kDay : v;
    const DWORD h = r1 / kHour;
    const DWORD r2 = hours ? r1 % kHour : r1;
    const DWORD m = r2 / kMinute;
    const DWORD r3 = minutes ? r2 % kMinute : r2;
    const DWORD s = r3 / kSecond;
    const DWORD f = seconds ? r3 % kSecond : r3;

    QString out;
    bool first = true;
    auto put = [&](UINT field, DWORD value, const QString& later, int bound, int width) {
        const int index = RelativeTimeFieldIndex(field);
        if (first) {
            first = false;
            if (firstWidth) {
                out += Padded(value, static_cast<int>(firstWidth));
                int limit = 1;
                // The bound is ten to the power of the width, so width 2 gives 100; the stop at
                // 1000000000 keeps it within an int.
                for (UINT i = 0; i < firstWidth && limit < 1000000000; ++i)
                    limit *= 10;
                if (maxima)
                    (*maxima)[index] = limit;
            } else {
                out += QString::number(value);
                if (maxima)
                    (*maxima)[index] = -1;
            }
            return;
        }
        out += later.isEmpty() ? QString() : later + Padded(value, width);
        if (maxima)
            (*maxima)[index] = bound;
    };
    if (days)
        put(RT_DAYS, d, QString(), -1, 0);
    if (hours)
        put(RT_HOURS, h, QStringLiteral(":"), 24, 2);
    if (minutes) {
        // Without hours the minutes count through the whole day, so they need four digits and the
        // bound 24 x 60. The seconds below follow the same rule.
        if (hours)
            put(RT_MINUTES, m, QStringLiteral(":"), 60, 2);
        else
            put(RT_MINUTES, m, QStringLiteral(":"), 1440, 4);
    }
    if (seconds) {
        if (minutes)
            put(RT_SECONDS, s, QStringLiteral(":"), 60, 2);
        else if (hours)
            put(RT_SECONDS, s, QStringLiteral(":"), 3600, 4);
        else
            put(RT_SECONDS, s, QStringLiteral(":"), 86400, 5);
    }
    const UINT fraction = mask & RT_FRACTION;
    if (fraction) {
        // Cut, not rounded: 259 ms shows as 2 tenths or 25 hundredths.
        const DWORD value = fraction == RT_TENTHS ? f / 100 : fraction == RT_HUNDREDTHS ? f / 10 : f;
        const int width = fraction == RT_TENTHS ? 1 : fraction == RT_HUNDREDTHS ? 2 : 3;
        if (first || seconds) {
            put(fraction, value, QStringLiteral("."), width == 1 ? 10 : width == 2 ? 100 : 1000, width);
        } else {
            // A fraction after a larger field without seconds has no digits.
            out += QLatin1Char(' ');
            // No number is below 0, so the edit accepts no digit in this field.
            if (maxima)
                (*maxima)[RelativeTimeFieldIndex(fraction)] = 0;
        }
    }
    text = CString(out);
    return TRUE;
}

// Fields are not held to their bounds: 0:90:00 with mask 14 reads as 5400000. On failure the
// output is left unchanged.
BOOL ParseRelativeTime(const CString& text, UINT mask, DWORD& milliseconds)
{
    UINT fields[5];
    const int count = RelativeTimeFields(mask & 0x3F, fields);
    const QString& s = text.qt();
    // A double can hold sums beyond 32 bits, so the range check below sees them.
    double sum = 0;
    int pos = 0;
    for (int i = 0; i < count; ++i) {
        const bool fraction = (fields[i] & RT_FRACTION) != 0;
        if (i > 0 && fraction) {
            // The fraction starts after the final '.'.
            const int dot = s.lastIndexOf(QLatin1Char('.'));
            pos = dot >= 0 ? dot + 1 : s.size();
        }
        int end = pos;
        while (end < s.size() && s[end] != QLatin1Char(':') && s[end] != QLatin1Char('.'))
            ++end;
        // "%u": blanks, then digits; nothing readable counts 0.
        int at = pos;
        // The edit pads shortened fields with blanks, so they must be readable here.
        while (at < end && s[at].isSpace())
            ++at;
        quint64 number = 0;
        while (at < end && s[at] >= QLatin1Char('0') && s[at] <= QLatin1Char('9')) {
            number = (number * 10 + static_cast<quint64>(s[at].unicode() - '0')) & 0xFFFFFFFFull;
            ++at;
        }
        // Fraction digits count units, not decimal places: ".5" read as hundredths is 50 ms.
        sum += static_cast<double>(number) * RelativeTimeFieldUnit(fields[i]);
        // At the end of the text the position stays there, and the remaining fields read as 0.
        pos = end < s.size() ? end + 1 : end;
    }
    if (sum > 4294967295.0)
        return FALSE;
    milliseconds = static_cast<DWORD>(sum);
    return TRUE;
}

} // namespace QVXCtrl
