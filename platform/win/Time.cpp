/*
 * Converts between Unix time, FILETIME ticks, SYSTEMTIME fields and OLE dates, and builds the date
 * and span classes on those conversions. Calendar work passes through a day number counted from
 * 1970-01-01: DaysFromCivil produces it, CivilFromDays takes it apart, and fixed offsets move it
 * to the 1601 or 1899 epoch. CTime holds a time_t and leaves local time to the C library, while
 * COleDateTime holds a double plus a status and goes through the variant time functions. OLE dates
 * are not linear below zero, so arithmetic and comparison first pass through OleDateToLinear. Text
 * output of both date classes ends in FormatTm.
 */
#include <platform/win/Time.h>

#include <platform/win/File.h>

#include <QByteArray>
#include <QString>

#include <clocale>
#include <cmath>
#include <vector>

#include <locale.h>

namespace {

constexpr LONGLONG kTicksPerSecond = 10000000;
constexpr LONGLONG kTicksPerDay = 86400 * kTicksPerSecond;
constexpr double kMinDate = -657434.0; // 0100-01-01
constexpr double kMaxDate = 2958466.0; // 10000-01-01, excluded

// Days between 1970-01-01 and a proleptic Gregorian date.
constexpr LONGLONG DaysFromCivil(LONGLONG y, unsigned m, unsigned d)
{
    // The year is counted from March, so January and February belong to the year before and a leap
    // day comes last. For 1970-01-01, y becomes 1969, era 4, yoe 369, doy 306 and doe 135080; 4 *
    // 146097 + 135080 - 719468 gives 0.
    y -= m <= 2;
    // Division truncates towards zero, so negative years are moved down by 399 first. That keeps
    // yoe within 0 to 399.
    const LONGLONG era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // The term (153 * month + 2) / 5 gives the days before a month counted from March = 0: April
    // (1) gives 31, May (2) gives 61.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<LONGLONG>(doe) - 719468;
}

struct Civil {
    LONGLONG year;
    unsigned month;
    unsigned day;
};

// The inverse of DaysFromCivil, with the same 400-year eras of 146097 days and the same
// March-based year.
constexpr Civil CivilFromDays(LONGLONG z)
{
    z += 719468;
    const LONGLONG era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Leap days are taken out before dividing by 365. On the last day of an era, doe 146096
    // becomes 146096 - 100 + 4 - 1 = 145999, which gives year 399 and not 400.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    // January and February go back to the following calendar year, undoing the shift made at the
    // start of DaysFromCivil.
    return Civil{static_cast<LONGLONG>(yoe) + era * 400 + (m <= 2), m, d};
}

// Both epochs lie before 1970, so these are negative: -134774 and -25569. Subtracting one turns a
// 1970-based day into a count from that epoch, and adding it goes back.
constexpr LONGLONG kDays1601 = DaysFromCivil(1601, 1, 1);
constexpr LONGLONG kDays1899 = DaysFromCivil(1899, 12, 30);

bool IsLeap(LONGLONG y)
{
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

unsigned DaysInMonth(LONGLONG y, unsigned m)
{
    static const unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

// 0 = Sunday; 1970-01-01 was a Thursday.
WORD DayOfWeek(LONGLONG daysFrom1970)
{
    // The remainder can be negative before 1970, hence the added 7. Day 0 gives 4, Thursday; day
    // -1 gives (-1 + 7 + 4) % 7 = 3, Wednesday.
    return static_cast<WORD>(((daysFrom1970 % 7) + 7 + 4) % 7);
}

bool ValidFields(LONGLONG year, LONGLONG month, LONGLONG day, LONGLONG hour, LONGLONG minute, LONGLONG second)
{
    // The month is tested before DaysInMonth is called, because that function uses it as an array
    // index. A leap second (60) is refused.
    return month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(year, static_cast<unsigned>(month)) &&
           hour >= 0 && hour < 24 && minute >= 0 && minute < 60 && second >= 0 && second < 60;
}

// Expects msOfDay from 0 to 86399999; callers with times before 1970 must round the day downwards
// first. The year must fit in a WORD.
void FillSystemTime(LONGLONG daysFrom1970, LONGLONG msOfDay, SYSTEMTIME& st)
{
    const Civil c = CivilFromDays(daysFrom1970);
    st.wYear = static_cast<WORD>(c.year);
    st.wMonth = static_cast<WORD>(c.month);
    st.wDay = static_cast<WORD>(c.day);
    st.wDayOfWeek = DayOfWeek(daysFrom1970);
    st.wHour = static_cast<WORD>(msOfDay / 3600000);
    st.wMinute = static_cast<WORD>(msOfDay / 60000 % 60);
    st.wSecond = static_cast<WORD>(msOfDay / 1000 % 60);
    st.wMilliseconds = static_cast<WORD>(msOfDay % 1000);
}

// The zone's offset from UTC now, in seconds (east positive).
LONGLONG CurrentUtcOffset()
{
    const time_t now = ::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    return local.tm_gmtoff;
}

LONGLONG NowTicks1601()
{
    timespec ts{};
    ::clock_gettime(CLOCK_REALTIME, &ts);
    // Subtracting the negative kDays1601 adds the 134774 days between the two epochs. Nanoseconds
    // are cut to whole 100-ns ticks.
    return (static_cast<LONGLONG>(ts.tv_sec) - kDays1601 * 86400) * kTicksPerSecond + ts.tv_nsec / 100;
}

bool ShiftFileTime(const FILETIME* in, LPFILETIME out, LONGLONG seconds)
{
    if (!in || !out)
        return false;
    const ULONGLONG q = FileTimeToQuad(*in);
    // A larger count would turn negative in the signed addition below. A shift that lands before
    // 1601 is refused as well, and out is then left untouched.
    if (q > 0x7FFFFFFFFFFFFFFFull)
        return false;
    const LONGLONG shifted = static_cast<LONGLONG>(q) + seconds * kTicksPerSecond;
    if (shifted < 0)
        return false;
    *out = QuadToFileTime(static_cast<ULONGLONG>(shifted));
    return true;
}

locale_t CLocale()
{
    // Created on the first call and kept for the life of the process, so callers must not free it.
    static const locale_t c = ::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

// strftime in the C locale, whatever the process locale is.
CString FormatTm(const std::tm& tm, LPCTSTR format)
{
    QString fmt = CString(format).qt();
    // The "#" flag of the original runtime drops leading zeros; glibc spells it "-".
    fmt.replace(QStringLiteral("%#"), QStringLiteral("%-"));
    // The trailing blank tells an empty result from a buffer that is too small.
    const QByteArray utf8 = (fmt + QLatin1Char(' ')).toUtf8();
    std::vector<char> buffer(256);
    // With the blank appended, a result of 0 means the buffer was too small, even for an empty
    // format. The size grows fourfold from 256 bytes; after a failed try at 4 MiB the result is an
    // empty string.
    for (;;) {
        const std::size_t n = ::strftime_l(buffer.data(), buffer.size(), utf8.constData(), &tm, CLocale());
        if (n > 0)
            return CString(QString::fromUtf8(buffer.data(), static_cast<qsizetype>(n) - 1));
        if (buffer.size() > (1u << 20))
            return CString();
        buffer.resize(buffer.size() * 4);
    }
}

std::tm TmFromSystemTime(const SYSTEMTIME& st)
{
    std::tm tm{};
    tm.tm_year = st.wYear - 1900;
    tm.tm_mon = st.wMonth - 1;
    tm.tm_mday = st.wDay;
    tm.tm_hour = st.wHour;
    tm.tm_min = st.wMinute;
    tm.tm_sec = st.wSecond;
    tm.tm_wday = st.wDayOfWeek;
    // Days since January 1st, counted from 0, which strftime needs for %j. For 1 March 2024 this
    // is 31 + 29 = 60.
    tm.tm_yday = static_cast<int>(DaysFromCivil(st.wYear, st.wMonth, st.wDay) - DaysFromCivil(st.wYear, 1, 1));
    tm.tm_isdst = -1;
    return tm;
}

} // namespace

// ---- Win32 ----

void GetSystemTimeAsFileTime(LPFILETIME time)
{
    if (time)
        *time = QuadToFileTime(static_cast<ULONGLONG>(NowTicks1601()));
}

void GetSystemTime(LPSYSTEMTIME time)
{
    if (!time)
        return;
    const FILETIME ft = QuadToFileTime(static_cast<ULONGLONG>(NowTicks1601()));
    FileTimeToSystemTime(&ft, time);
}

void GetLocalTime(LPSYSTEMTIME time)
{
    if (!time)
        return;
    timespec ts{};
    ::clock_gettime(CLOCK_REALTIME, &ts);
    std::tm local{};
    ::localtime_r(&ts.tv_sec, &local);
    const LONGLONG seconds = static_cast<LONGLONG>(ts.tv_sec) + local.tm_gmtoff;
    // Rounds down for times before 1970 too: second -1 gives day -1, and the remainder is 86399,
    // the last second of that day.
    const LONGLONG days = seconds >= 0 ? seconds / 86400 : (seconds - 86399) / 86400;
    FillSystemTime(days, (seconds - days * 86400) * 1000 + ts.tv_nsec / 1000000, *time);
}

BOOL FileTimeToSystemTime(const FILETIME* fileTime, LPSYSTEMTIME systemTime)
{
    if (!fileTime || !systemTime)
        return FALSE;
    const ULONGLONG q = FileTimeToQuad(*fileTime);
    if (q > 0x7FFFFFFFFFFFFFFFull)
        return FALSE;
    const LONGLONG days = static_cast<LONGLONG>(q / kTicksPerDay);
    // The signed 64-bit range reaches into year 30828, so the sign test alone does not enforce the
    // year limit.
    if (CivilFromDays(days + kDays1601).year > 30827)
        return FALSE;
    // One millisecond is 10000 ticks; anything finer is dropped.
    FillSystemTime(days + kDays1601, static_cast<LONGLONG>(q % kTicksPerDay) / 10000, *systemTime);
    return TRUE;
}

BOOL SystemTimeToFileTime(const SYSTEMTIME* st, LPFILETIME fileTime)
{
    if (!st || !fileTime)
        return FALSE;
    // FILETIME starts in 1601, so an earlier year would give a negative day count and wrap in the
    // unsigned result.
    if (st->wYear < 1601 || st->wYear > 30827 || st->wMilliseconds > 999 ||
        !ValidFields(st->wYear, st->wMonth, st->wDay, st->wHour, st->wMinute, st->wSecond))
        return FALSE;
    const LONGLONG days = DaysFromCivil(st->wYear, st->wMonth, st->wDay) - kDays1601;
    const LONGLONG ms = ((st->wHour * 60LL + st->wMinute) * 60 + st->wSecond) * 1000 + st->wMilliseconds;
    *fileTime = QuadToFileTime(static_cast<ULONGLONG>(days * kTicksPerDay + ms * 10000));
    return TRUE;
}

BOOL FileTimeToLocalFileTime(const FILETIME* fileTime, LPFILETIME localFileTime)
{
    return ShiftFileTime(fileTime, localFileTime, CurrentUtcOffset()) ? TRUE : FALSE;
}

BOOL LocalFileTimeToFileTime(const FILETIME* localFileTime, LPFILETIME fileTime)
{
    // The negated offset undoes FileTimeToLocalFileTime, as long as the zone's offset has not
    // changed between the two calls.
    return ShiftFileTime(localFileTime, fileTime, -CurrentUtcOffset()) ? TRUE : FALSE;
}

LONG CompareFileTime(const FILETIME* a, const FILETIME* b)
{
    // Both pointers must be valid, since they are read without a test. Joining the halves first
    // makes the high word decide before the low one.
    const ULONGLONG x = FileTimeToQuad(*a);
    const ULONGLONG y = FileTimeToQuad(*b);
    return x < y ? -1 : (x > y ? 1 : 0);
}

INT SystemTimeToVariantTime(LPSYSTEMTIME st, double* variantTime)
{
    if (!st || !variantTime)
        return FALSE;
    if (st->wYear < 100 || st->wYear > 9999 ||
        !ValidFields(st->wYear, st->wMonth, st->wDay, st->wHour, st->wMinute, st->wSecond))
        return FALSE;
    // The whole part is the day and the fraction is the time since midnight, whatever the sign.
    // 1899-12-29 06:00 is day -1 with fraction 0.25, stored as -1.25.
    const double day = static_cast<double>(DaysFromCivil(st->wYear, st->wMonth, st->wDay) - kDays1899);
    const double fraction = ((st->wHour * 60.0 + st->wMinute) * 60.0 + st->wSecond) / 86400.0;
    // Before 1899-12-30 the fraction still counts forwards from midnight.
    *variantTime = day >= 0 ? day + fraction : day - fraction;
    return TRUE;
}

INT VariantTimeToSystemTime(double variantTime, LPSYSTEMTIME st)
{
    // The lower limit is one day below kMinDate because fractions extend away from zero: -657434.5
    // is noon on 0100-01-01 and still valid.
    if (!st || !std::isfinite(variantTime) || variantTime <= kMinDate - 1.0 || variantTime >= kMaxDate)
        return FALSE;
    // Truncation finds the day on both sides of zero, and the absolute remainder is the time of
    // day. For -1.25 that is day -1 and 21600 seconds, so 06:00.
    LONGLONG day = static_cast<LONGLONG>(std::trunc(variantTime));
    LONGLONG seconds = std::llround(std::fabs(variantTime - static_cast<double>(day)) * 86400.0);
    // Rounding can reach a full day: 0.999999 gives 86400 seconds, which becomes midnight of day
    // 1.
    if (seconds >= 86400) {
        seconds -= 86400;
        ++day;
    }
    const LONGLONG days1970 = day + kDays1899;
    const Civil c = CivilFromDays(days1970);
    // Checked after the carry, because the last half second of 9999 rounds into year 10000.
    if (c.year < 100 || c.year > 9999)
        return FALSE;
    FillSystemTime(days1970, seconds * 1000, *st);
    return TRUE;
}

double OleDateToLinear(DATE date)
{
    if (date >= 0)
        return date;
    // For -1.25 the day is -1 and the time 0.25, giving -0.75, which is three quarters of a day
    // before the epoch. A value such as -0.5 maps to 0.5, since both mean noon on 1899-12-30.
    const double day = std::trunc(date);
    return day + (day - date);
}

DATE LinearToOleDate(double days)
{
    if (days >= 0)
        return days;
    // Rounding down finds the midnight before the moment: -0.75 gives day -1 and fraction 0.25,
    // stored again as -1.25.
    const double day = std::floor(days);
    const double fraction = days - day;
    return fraction == 0 ? day : day - fraction;
}

// ---- CTimeSpan ----

CTimeSpan::CTimeSpan(LONG days, int hours, int minutes, int seconds)
    : m_timeSpan(((static_cast<time_t>(days) * 24 + hours) * 60 + minutes) * 60 + seconds)
{
}

CString CTimeSpan::Format(LPCTSTR format) const
{
    QString out;
    const QString fmt = CString(format).qt();
    for (qsizetype i = 0; i < fmt.size(); ++i) {
        const QChar ch = fmt.at(i);
        // A percent sign at the very end has no code after it and is copied as it stands.
        if (ch != QLatin1Char('%') || i + 1 >= fmt.size()) {
            out += ch;
            continue;
        }
        const QChar code = fmt.at(++i);
        // Pads to two digits, so 5 becomes "05". Every field of a negative span carries its own
        // sign: -90 seconds gives minutes -1 and seconds -30.
        auto two = [](LONGLONG v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
        if (code == QLatin1Char('D'))
            out += QString::number(GetDays());
        else if (code == QLatin1Char('H'))
            out += two(GetHours());
        else if (code == QLatin1Char('M'))
            out += two(GetMinutes());
        else if (code == QLatin1Char('S'))
            out += two(GetSeconds());
        else if (code == QLatin1Char('%'))
            out += QLatin1Char('%');
        else
            out += QLatin1Char('%') + code;
    }
    return CString(out);
}

// ---- CTime ----

CTime::CTime(int year, int month, int day, int hour, int minute, int second, int dst)
{
    // The day is only checked against 31, so mktime carries a surplus into the next month: 31
    // April becomes 1 May.
    if (year < 1900 || month < 1 || month > 12 || day < 1 || day > 31 || hour < 0 || hour > 23 || minute < 0 ||
        minute > 59 || second < 0 || second > 59)
        AfxThrowInvalidArgException();
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    // With -1, mktime decides for itself whether daylight saving time applies on that date.
    tm.tm_isdst = dst;
    m_time = ::mktime(&tm);
    if (m_time == static_cast<time_t>(-1))
        AfxThrowInvalidArgException();
}

CTime::CTime(const SYSTEMTIME& st, int dst)
{
    // The class library gives dates before 1900 the time 0.
    if (st.wYear < 1900)
        return;
    *this = CTime(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond, dst);
}

CTime::CTime(const FILETIME& fileTime, int dst)
{
    FILETIME local{};
    SYSTEMTIME st{};
    // The ticks are moved to local time first because the SYSTEMTIME constructor reads its fields
    // as local.
    if (!FileTimeToLocalFileTime(&fileTime, &local) || !FileTimeToSystemTime(&local, &st))
        AfxThrowInvalidArgException();
    *this = CTime(st, dst);
}

CTime CTime::GetCurrentTime()
{
    return CTime(::time(nullptr));
}

// Each field getter converts anew through this function, so reading several fields repeats the
// conversion. It throws when the C library cannot represent the time.
std::tm CTime::Local() const
{
    std::tm tm{};
    if (!::localtime_r(&m_time, &tm))
        AfxThrowInvalidArgException();
    return tm;
}

int CTime::GetYear() const
{
    return Local().tm_year + 1900;
}
int CTime::GetMonth() const
{
    return Local().tm_mon + 1;
}
int CTime::GetDay() const
{
    return Local().tm_mday;
}
int CTime::GetHour() const
{
    return Local().tm_hour;
}
int CTime::GetMinute() const
{
    return Local().tm_min;
}
int CTime::GetSecond() const
{
    return Local().tm_sec;
}
int CTime::GetDayOfWeek() const
{
    return Local().tm_wday + 1;
}

bool CTime::GetAsSystemTime(SYSTEMTIME& st) const
{
    std::tm tm{};
    // Failure is reported by the return value here, unlike in Local, and st is then left as it
    // was.
    if (!::localtime_r(&m_time, &tm) || tm.tm_year + 1900 < 1601 || tm.tm_year + 1900 > 30827)
        return false;
    st.wYear = static_cast<WORD>(tm.tm_year + 1900);
    st.wMonth = static_cast<WORD>(tm.tm_mon + 1);
    st.wDayOfWeek = static_cast<WORD>(tm.tm_wday);
    st.wDay = static_cast<WORD>(tm.tm_mday);
    st.wHour = static_cast<WORD>(tm.tm_hour);
    st.wMinute = static_cast<WORD>(tm.tm_min);
    st.wSecond = static_cast<WORD>(tm.tm_sec);
    st.wMilliseconds = 0;
    return true;
}

CString CTime::Format(LPCTSTR format) const
{
    return FormatTm(Local(), format);
}

CString CTime::FormatGmt(LPCTSTR format) const
{
    std::tm tm{};
    if (!::gmtime_r(&m_time, &tm))
        AfxThrowInvalidArgException();
    return FormatTm(tm, format);
}

// ---- COleDateTimeSpan ----

COleDateTimeSpan::COleDateTimeSpan(LONG days, int hours, int minutes, int seconds)
    : m_span(days + hours / 24.0 + minutes / 1440.0 + seconds / 86400.0)
{
}

LONG COleDateTimeSpan::WholeSeconds() const
{
    // Rounding to whole seconds comes before the split, so 1 h 20 min held as a fraction reads as
    // 4800 seconds and not 4799. The remainder keeps the sign: -1.25 days leaves -21600, so
    // GetHours returns -6.
    const LONGLONG total = std::llround(m_span * 86400.0);
    return static_cast<LONG>(total % 86400);
}

LONG COleDateTimeSpan::GetHours() const
{
    return WholeSeconds() / 3600;
}
LONG COleDateTimeSpan::GetMinutes() const
{
    return WholeSeconds() / 60 % 60;
}
LONG COleDateTimeSpan::GetSeconds() const
{
    return WholeSeconds() % 60;
}

COleDateTimeSpan COleDateTimeSpan::operator+(const COleDateTimeSpan& other) const
{
    COleDateTimeSpan sum(m_span + other.m_span);
    // The new sum starts out valid, so a bad status has to be carried over. The left operand wins:
    // null plus invalid gives null.
    if (m_status != valid || other.m_status != valid)
        sum.m_status = m_status != valid ? m_status : other.m_status;
    return sum;
}

COleDateTimeSpan COleDateTimeSpan::operator-(const COleDateTimeSpan& other) const
{
    return *this + (-other);
}

// ---- COleDateTime ----

COleDateTime::COleDateTime(const SYSTEMTIME& time)
{
    // The conversion takes a non-const pointer, hence the copy. When it fails, m_dt keeps its
    // initial 0.
    SYSTEMTIME copy = time;
    m_status = SystemTimeToVariantTime(&copy, &m_dt) ? valid : invalid;
}

COleDateTime::COleDateTime(const FILETIME& utcTime)
{
    FILETIME local{};
    SYSTEMTIME st{};
    // The chain stops at the first step that fails, and m_dt is written only by the last one.
    m_status = FileTimeToLocalFileTime(&utcTime, &local) && FileTimeToSystemTime(&local, &st) &&
                       SystemTimeToVariantTime(&st, &m_dt)
                   ? valid
                   : invalid;
}

COleDateTime::COleDateTime(time_t time)
{
    std::tm tm{};
    if (!::localtime_r(&time, &tm)) {
        m_status = invalid;
        return;
    }
    SetDateTime(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
}

COleDateTime::COleDateTime(int year, int month, int day, int hour, int minute, int second)
{
    SetDateTime(year, month, day, hour, minute, second);
}

COleDateTime COleDateTime::GetCurrentTime()
{
    SYSTEMTIME st{};
    GetLocalTime(&st);
    return COleDateTime(st);
}

int COleDateTime::SetDateTime(int year, int month, int day, int hour, int minute, int second)
{
    // The test must come before the casts to WORD below: year 67560 would wrap to 2024 and look
    // valid. On failure the old date is cleared too.
    if (year < 100 || year > 9999 || !ValidFields(year, month, day, hour, minute, second)) {
        m_dt = 0;
        m_status = invalid;
        return 1;
    }
    SYSTEMTIME st{
        static_cast<WORD>(year),   static_cast<WORD>(month),  0, static_cast<WORD>(day), static_cast<WORD>(hour),
        static_cast<WORD>(minute), static_cast<WORD>(second), 0};
    m_status = SystemTimeToVariantTime(&st, &m_dt) ? valid : invalid;
    return m_status == valid ? 0 : 1;
}

bool COleDateTime::GetAsSystemTime(SYSTEMTIME& time) const
{
    // A null or invalid date stops here, so the value left in m_dt is not read as a date.
    return m_status == valid && VariantTimeToSystemTime(m_dt, &time);
}

namespace {
// Shared by the field getters: it converts the whole date, then lets f pick one field, or returns
// -1 if there is no valid date.
template <typename F> int Field(const COleDateTime& dt, F f)
{
    SYSTEMTIME st{};
    return dt.GetAsSystemTime(st) ? f(st) : -1;
}
} // namespace

int COleDateTime::GetYear() const
{
    return Field(*this, [](const SYSTEMTIME& s) { return int(s.wYear); });
}
int COleDateTime::GetMonth() const
{
    return Field(*this, [](const SYSTEMTIME& s) { return int(s.wMonth); });
}
int COleDateTime::GetDay() const
{
    return Field(*this, [](const SYSTEMTIME& s) { return int(s.wDay); });
}
int COleDateTime::GetHour() const
{
    return Field(*this, [](const SYSTEMTIME& s) { return int(s.wHour); });
}
int COleDateTime::GetMinute() const
{
    return Field(*this, [](const SYSTEMTIME& s) { return int(s.wMinute); });
}
int COleDateTime::GetSecond() const
{
    return Field(*this, [](const SYSTEMTIME& s) { return int(s.wSecond); });
}

int COleDateTime::GetDayOfWeek() const
{
    return Field(*this, [](const SYSTEMTIME& s) { return s.wDayOfWeek + 1; });
}

int COleDateTime::GetDayOfYear() const
{
    return Field(*this, [](const SYSTEMTIME& s) {
        // The difference counts from 0, so 1 is added: 31 December of a leap year gives 366.
        return static_cast<int>(DaysFromCivil(s.wYear, s.wMonth, s.wDay) - DaysFromCivil(s.wYear, 1, 1) + 1);
    });
}

CString COleDateTime::Format(LPCTSTR format) const
{
    if (m_status == null)
        return CString();
    SYSTEMTIME st{};
    // This also catches a date whose status is valid but whose number lies outside the supported
    // years.
    if (!GetAsSystemTime(st))
        return CString(u"Invalid DateTime");
    return FormatTm(TmFromSystemTime(st), format);
}

COleDateTime COleDateTime::operator+(const COleDateTimeSpan& span) const
{
    // Adding to the raw number would go wrong below zero. For -1.25 plus 0.5, the linear value
    // goes from -0.75 to -0.25 and is stored as -1.75: 18:00 on the same day.
    COleDateTime result(LinearToOleDate(OleDateToLinear(m_dt) + span.m_span));
    // The same limits as in VariantTimeToSystemTime. A null operand also makes the result invalid,
    // not null.
    if (m_status != valid || span.m_status != COleDateTimeSpan::valid || result.m_dt <= kMinDate - 1.0 ||
        result.m_dt >= kMaxDate)
        result.m_status = invalid;
    return result;
}

COleDateTime COleDateTime::operator-(const COleDateTimeSpan& span) const
{
    return *this + (-span);
}

COleDateTimeSpan COleDateTime::operator-(const COleDateTime& other) const
{
    // The linear values give the real distance: from -1.25 to 0.25 is exactly one day, where the
    // raw numbers differ by 1.5.
    COleDateTimeSpan span(OleDateToLinear(m_dt) - OleDateToLinear(other.m_dt));
    if (m_status != valid || other.m_status != valid)
        span.m_status = COleDateTimeSpan::invalid;
    return span;
}

bool COleDateTime::operator==(const COleDateTime& other) const
{
    // The status counts as well as the time. Raw values may differ and still be equal, such as
    // -0.5 and 0.5.
    return m_status == other.m_status && OleDateToLinear(m_dt) == OleDateToLinear(other.m_dt);
}

bool COleDateTime::operator<(const COleDateTime& other) const
{
    // Only the times are compared, not the status. The operators >, <= and >= are built on this
    // one and share that.
    return OleDateToLinear(m_dt) < OleDateToLinear(other.m_dt);
}
