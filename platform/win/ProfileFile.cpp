/*
 * Reads and writes ini files as ANSI text without a cache: each call loads the file anew and works
 * on its lines. Both read calls go through Lookup, which takes the first matching key. The write
 * call finds the section's range of lines itself, edits the list and replaces the whole file.
 * Section and key names are compared without case.
 */
#include <platform/win/Ansi.h>
#include <platform/win/ProfileFile.h>

#include <QFile>
#include <QSaveFile>
#include <QString>
#include <QStringList>

#include <algorithm>

namespace {

QString Text(LPCWSTR s)
{
    return s ? QString::fromUtf16(s) : QString();
}

QStringList ReadLines(const QString& file)
{
    QFile f(file);
    // A missing file reads as no lines, so a lookup falls back to its default and a write starts
    // from an empty list.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = f.readAll();
    QString text = tavex::FromAnsi(std::string_view(bytes.constData(), std::size_t(bytes.size())));
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text.split(QLatin1Char('\n'));
}

bool IsSection(const QString& line, QString* name)
{
    const QString t = line.trimmed();
    if (!t.startsWith(QLatin1Char('[')))
        return false;
    // A missing bracket is tolerated: "[Video" names the section Video.
    const int end = t.indexOf(QLatin1Char(']'));
    *name = (end < 0 ? t.mid(1) : t.mid(1, end - 1)).trimmed();
    return true;
}

bool KeyOf(const QString& line, QString* key, QString* value)
{
    // Only the first '=' splits the line: "a=b=c" has the key "a" and the value "b=c". A line such
    // as ";Size=3" has the key ";Size" and so does not match Size.
    const int eq = line.indexOf(QLatin1Char('='));
    if (eq < 0)
        return false;
    *key = line.left(eq).trimmed();
    if (value)
        *value = line.mid(eq + 1).trimmed();
    return true;
}

bool Same(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool Lookup(const QString& file, const QString& section, const QString& key, QString* value)
{
    QString current;
    bool inSection = false;
    for (const QString& line : ReadLines(file)) {
        if (IsSection(line, &current)) {
            // Decided again at each header, so a section that occurs twice is searched in both
            // places.
            inSection = Same(current, section);
            continue;
        }
        QString k, v;
        if (inSection && KeyOf(line, &k, &v) && Same(k, key)) {
            // One pair of matching quotes is dropped. This follows the trimming, so blanks inside
            // the quotes survive; the size test keeps a single quote from passing as a pair.
            if (v.size() >= 2 && ((v.front() == QLatin1Char('"') && v.back() == QLatin1Char('"')) ||
                                  (v.front() == QLatin1Char('\'') && v.back() == QLatin1Char('\''))))
                v = v.mid(1, v.size() - 2);
            *value = v;
            return true;
        }
    }
    return false;
}

} // namespace

DWORD GetPrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR defaultValue, LPWSTR buffer, DWORD size,
                               LPCWSTR file)
{
    if (!buffer || size == 0)
        return 0;
    QString value;
    // Null names take the default just as a key that is not found does. A key present with an
    // empty value gives the empty string instead.
    if (!section || !key || !file || !Lookup(Text(file), Text(section), Text(key), &value))
        value = Text(defaultValue);
    // One place is kept for the terminator: with size 4, "window" is stored as "win" and 3 is
    // returned.
    const DWORD n = std::min<DWORD>(DWORD(value.size()), size - 1);
    std::copy_n(reinterpret_cast<const WCHAR*>(value.utf16()), n, buffer);
    buffer[n] = 0;
    return n;
}

UINT GetPrivateProfileIntW(LPCWSTR section, LPCWSTR key, INT defaultValue, LPCWSTR file)
{
    QString value;
    if (!section || !key || !file || !Lookup(Text(file), Text(section), Text(key), &value))
        return UINT(defaultValue);
    int i = 0;
    bool negative = false;
    if (i < value.size() && (value[i] == QLatin1Char('-') || value[i] == QLatin1Char('+')))
        negative = value[i++] == QLatin1Char('-');
    long long n = 0;
    // Reading stops at the first character that is no digit: "12px" gives 12, and "abc" gives 0
    // rather than the default. The bound on n ends long runs of digits before the 64-bit value can
    // overflow.
    for (; i < value.size() && value[i].isDigit() && n < 0x100000000LL; ++i)
        n = n * 10 + value[i].digitValue();
    // Negative values wrap to 32 bits: "-5" returns 4294967291, which is -5 again when stored in
    // an INT.
    return UINT(negative ? -n : n);
}

BOOL WritePrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR value, LPCWSTR file)
{
    if (!section || !file) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const QString wanted = Text(section);
    QStringList lines = ReadLines(Text(file));
    // Blank lines at the end are dropped, since the save adds a final line break and they would
    // pile up with each write.
    while (!lines.isEmpty() && lines.back().trimmed().isEmpty())
        lines.removeLast();
    // The section runs from its header at sectionStart up to, but without, sectionEnd, which is
    // the next header or the end of the list. Only the first section of that name is used.
    int sectionStart = -1, sectionEnd = int(lines.size()), keyLine = -1;
    for (int i = 0; i < lines.size(); ++i) {
        QString name, k;
        if (IsSection(lines[i], &name)) {
            if (sectionStart >= 0) {
                sectionEnd = i;
                break;
            }
            if (Same(name, wanted))
                sectionStart = i;
        } else if (sectionStart >= 0 && key && keyLine < 0 && KeyOf(lines[i], &k, nullptr) && Same(k, Text(key))) {
            keyLine = i;
        }
    }
    // A null key removes the whole section with its header, a null value just the one key. If
    // there is nothing to remove, the file is still written.
    if (!key) {
        if (sectionStart >= 0)
            lines.erase(lines.begin() + sectionStart, lines.begin() + sectionEnd);
    } else if (!value) {
        if (keyLine >= 0)
            lines.removeAt(keyLine);
    } else {
        const QString entry = Text(key) + QLatin1Char('=') + Text(value);
        if (keyLine >= 0) {
            lines[keyLine] = entry;
        } else if (sectionStart >= 0) {
            // Step back over trailing blank lines, so that the entry joins its section and the gap
            // before the next header stays. The bound stops right below the section's own header.
            int at = sectionEnd;
            while (at > sectionStart + 1 && lines[at - 1].trimmed().isEmpty())
                --at;
            lines.insert(at, entry);
        } else {
            lines << QLatin1Char('[') + wanted + QLatin1Char(']') << entry;
        }
    }
    // QSaveFile writes to a temporary file and puts it in place on commit, so a write that fails
    // leaves the old contents as they were.
    QSaveFile out(Text(file));
    if (!out.open(QIODevice::WriteOnly)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    const std::string bytes = tavex::ToAnsi(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    if (out.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size()) || !out.commit()) {
        SetLastError(ERROR_WRITE_FAULT);
        return FALSE;
    }
    return TRUE;
}
