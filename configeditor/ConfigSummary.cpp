#include <configeditor/ConfigSummary.h>

#include <resources/manager/configeditor_ids.h>
#include <configeditor/PageControls_p.h>

#include <QDate>
#include <QLocale>
#include <QTime>

#include <cmath>

using tavex::configeditor::Text;

namespace {

QString Q(UINT id)
{
    return Text(id).qt();
}

constexpr DWORD kPromptFlag = 0x10000000;

// Start texts and stop texts by kind.
struct KindTexts {
    DWORD kind;
    UINT start;
    UINT stop;
};
constexpr KindTexts kKindTexts[] = {
    {4, 10152, 10153}, {128, 10154, 10155}, {8, 10156, 10157}, {64, 10158, 10159}, {256, 10180, 10181},
};

QString TimeText(const SYSTEMTIME& time)
{
    return QLocale().toString(QTime(time.wHour, time.wMinute, time.wSecond), QLocale::ShortFormat);
}

QString DateText(const SYSTEMTIME& time)
{
    return QLocale().toString(QDate(time.wYear, time.wMonth, time.wDay), QLocale::ShortFormat);
}

QString Describe(DWORD kind, const SYSTEMTIME& time, bool start)
{
    for (const KindTexts& k : kKindTexts)
        if (k.kind == kind)
            return Q(start ? k.start : k.stop);
    if (kind == 1 || kind == 32)
        return Q(start ? 10160 : 10177).replace(QStringLiteral("%s"), TimeText(time));
    if (kind == 16) {
        QString text = Q(start ? 10178 : 10179);
        text.replace(text.indexOf(QStringLiteral("%s")), 2, TimeText(time));
        text.replace(text.indexOf(QStringLiteral("%s")), 2, DateText(time));
        return text;
    }
    if (kind == 2 && !start) {
        CString text;
        if (time.wHour == 0) {
            text.Format(Text(10185), static_cast<int>(time.wMinute));
        } else {
            const CString unit = Text(time.wHour < 2 ? 10183 : 10184);
            text.Format(Text(10182), static_cast<int>(time.wHour), static_cast<LPCWSTR>(unit),
                        static_cast<int>(time.wMinute));
        }
        return text.qt();
    }
    return Q(start ? 10150 : 10151);
}

} // namespace

CString DescribeFileDetails(const QVXSorvaSessConfig& session, const QVXSorvaSessMetaConfig& fields)
{
    DWORD password = 0;
    session.GetOutputPassword(password);
    const QString on = Q(IDS_ON);
    const QString off = Q(IDS_OFF);
    QString text = Q(IDS_BATCH_PROCESS) + QLatin1Char(' ') + ((password & 2) ? on : off) + QStringLiteral(", ") +
                   Q(IDS_PASSWORD_PROTECTION) + QLatin1Char(' ') + ((password & 1) ? on : off) + QStringLiteral(", ");
    CString name, value;
    DWORD first = 0, second = 0;
    const bool prompt = fields.GetField(0, name, value, &first, &second) == 0 && (second & kPromptFlag);
    if (prompt) {
        text += Q(IDS_PROMPT_FOR_DETAILS) + QLatin1Char(' ') + on;
    } else {
        CString file;
        session.GetOutputFilename(file);
        QString shown = file.qt();
        if (!shown.isEmpty() && !shown.endsWith(QStringLiteral(".rdg"), Qt::CaseInsensitive))
            shown += QStringLiteral(".rdg");
        text += Q(IDS_FILENAME) + QStringLiteral(": ") + shown;
    }
    return CString(text);
}

CString DescribeCaptureOptions(const QVXSorvaSessConfig& session)
{
    QStringList names;
    DWORD value = 0;
    if (session.GetCamera(value), value)
        names << Q(10190);
    if (session.GetAudio(value), value)
        names << Q(10191);
    if (session.GetText(value), value)
        names << Q(10192);
    if (session.GetKeyboard(value), value)
        names << Q(10193);
    if (session.GetMouse(value), value)
        names << Q(10194);
    if (session.GetObserver(value), value)
        names << Q(10195);
    return CString(names.join(QStringLiteral(", ")));
}

CString DescribeStartStop(const QVXSorvaSessConfig& session)
{
    DWORD startKind = 0, stopKind = 0;
    SYSTEMTIME start{}, stop{};
    session.GetStart(startKind, &start);
    session.GetStop(stopKind, &stop);
    return CString(Describe(startKind, start, true) + QStringLiteral(" / ") + Describe(stopKind, stop, false));
}

CString DescribeDisplay(const QVXSorvaSessConfig& session)
{
    DWORD visibility = 0;
    session.GetVisibility(visibility);
    switch (visibility) {
    case 3:
        return Text(10186);
    case 7:
        return Text(10187);
    case 0:
        return CString(Q(10188) + QStringLiteral(" (") + Q(IDS_HIDE_HOTKEY) + QLatin1Char(')'));
    default:
        return CString();
    }
}

CString DescribeTaskLogger(const QVXSorvaSessConfig& session)
{
    DWORD observer = 0;
    session.GetObserver(observer);
    if (!observer)
        return Text(IDS_NO_OBSERVERS);
    CString logger;
    session.GetTaskLogger(logger);
    return logger.IsEmpty() ? Text(IDS_FIRST_OBSERVER) : logger;
}

QString HoursSeparator()
{
    const QString separator = QLocale().decimalPoint();
    return separator.isEmpty() ? QStringLiteral(".") : separator.left(4);
}

namespace {

// The length of a separator starting at i, 0 for none.
int SeparatorAt(const QString& text, int i, const QString& locale)
{
    if (text.mid(i, locale.size()) == locale)
        return static_cast<int>(locale.size());
    return text[i] == QLatin1Char('.') ? 1 : 0;
}

} // namespace

bool ReadHours(const QString& text, int& hours, int& minutes)
{
    const QString locale = HoursSeparator();
    QString plain;
    bool separator = false;
    for (int i = 0; i < text.size();) {
        if (text[i].isDigit() && text[i].unicode() < 128) {
            plain += text[i++];
            continue;
        }
        const int length = SeparatorAt(text, i, locale);
        if (!length || separator)
            return false;
        separator = true;
        plain += QLatin1Char('.');
        i += length;
    }
    bool ok = false;
    const double value = plain.isEmpty() || plain == QStringLiteral(".") ? 0.0 : plain.toDouble(&ok);
    if (!plain.isEmpty() && plain != QStringLiteral(".") && !ok)
        return false;
    double whole = 0;
    const double fraction = std::modf(value, &whole);
    const double scaled = fraction * 60.0;
    int m = static_cast<int>(scaled);
    if (scaled - m > 0.5)
        ++m;
    hours = static_cast<int>(whole);
    minutes = m;
    return true;
}

QString CleanHoursText(const QString& text)
{
    static const QString removed = QStringLiteral("-`~!@#$%^&*()_+=/ \t\r\n");
    QString out;
    for (const QChar c : text) {
        if (removed.contains(c) || (c.unicode() < 128 && c.isLetter()))
            continue;
        out += c;
    }
    const QString locale = HoursSeparator();
    const int first = static_cast<int>(out.indexOf(locale));
    if (first >= 0) {
        out.remove(locale);
        out.insert(first, locale);
    }
    return out;
}
