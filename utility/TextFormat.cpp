// Number, size and substitution texts of PathUtils.h.
#include <utility/PathUtils.h>

#include <resources/manager/utility_ids.h>

#include <QLocale>

namespace {

// The user's locale value, at most 4 characters as the original read it.
QString LocaleSeparator(QChar fallback, QString value)
{
    if (value.isEmpty())
        value = fallback;
    return value.left(4);
}

QString DecimalSeparator()
{
    return LocaleSeparator(QLatin1Char('.'), QLocale().decimalPoint());
}
QString ThousandsSeparator()
{
    return LocaleSeparator(QLatin1Char(','), QLocale().groupSeparator());
}

} // namespace

CString FormatInt(int value, LPCWSTR format)
{
    return TFormat(format ? format : u"%d", value);
}

CString FormatInt64(LONGLONG value, LPCWSTR format)
{
    return TFormat(format ? format : u"%I64d", value);
}

void FormatStrings(CString& out, LPCWSTR pattern, int count, LPCWSTR const* texts)
{
    const QString source = QString::fromUtf16(pattern ? pattern : u"");
    QString result;
    result.reserve(source.size());
    for (int i = 0; i < source.size(); ++i) {
        const QChar ch = source.at(i);
        if (ch == QLatin1Char('%') && i + 1 < source.size() && source.at(i + 1) >= QLatin1Char('1') &&
            source.at(i + 1) <= QLatin1Char('9')) {
            const int index = source.at(i + 1).unicode() - '1';
            if (index >= count || !texts)
                result += QLatin1Char('?');
            else if (texts[index])
                result += QString::fromUtf16(texts[index]);
            ++i;
            continue;
        }
        result += ch;
    }
    result.replace(QStringLiteral("%%"), QStringLiteral("%"));
    out = CString(result);
}

void FormatResourceStrings(CString& out, UINT id, int count, LPCWSTR const* texts)
{
    CString pattern;
    if (!pattern.LoadString(id))
        return;
    FormatStrings(out, pattern, count, texts);
}

CString FormatWithThousands(ULONGLONG value)
{
    const QString digits = TFormat(u"%I64u", value).qt();
    const QString separator = ThousandsSeparator();
    QString result;
    for (int i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            result += separator;
        result += digits.at(i);
    }
    return CString(result);
}

CString FormatByteSize(ULONGLONG size, BOOL exact)
{
    static const UINT kUnits[] = {IDS_SIZE_BYTES, IDS_SIZE_KB, IDS_SIZE_MB, IDS_SIZE_GB};
    int unit = 0;
    ULONGLONG divisor = 1;
    while (size / divisor >= 1024 && unit < 3) {
        divisor *= 1024;
        ++unit;
    }
    const ULONGLONG whole = size / divisor;
    const auto hundredths = static_cast<int>((size % divisor) * 100 / divisor);

    const CString wholeText = TFormat(u"%I64d", static_cast<LONGLONG>(whole));
    const CString separator(DecimalSeparator());
    const CString hundredthsText = TFormat(u"%02d", hundredths);
    LPCWSTR texts[] = {wholeText, separator, hundredthsText};
    CString result;
    FormatResourceStrings(result, kUnits[unit], 3, texts);
    if (exact && unit > 0) {
        CString exactText;
        const CString thousands = FormatWithThousands(size);
        if (exactText.Format(IDS_SIZE_EXACT_BYTES, thousands.GetString()))
            result += exactText;
    }
    return result;
}
