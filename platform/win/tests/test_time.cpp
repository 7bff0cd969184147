#include <platform/win/File.h>
#include <platform/win/Time.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <string>

namespace {

SYSTEMTIME St(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0, int dow = 0)
{
    return SYSTEMTIME{WORD(y), WORD(mo), WORD(dow), WORD(d), WORD(h), WORD(mi), WORD(s), WORD(ms)};
}

void ExpectSame(const SYSTEMTIME& a, const SYSTEMTIME& b)
{
    EXPECT_EQ(a.wYear, b.wYear);
    EXPECT_EQ(a.wMonth, b.wMonth);
    EXPECT_EQ(a.wDay, b.wDay);
    EXPECT_EQ(a.wHour, b.wHour);
    EXPECT_EQ(a.wMinute, b.wMinute);
    EXPECT_EQ(a.wSecond, b.wSecond);
    EXPECT_EQ(a.wMilliseconds, b.wMilliseconds);
    EXPECT_EQ(a.wDayOfWeek, b.wDayOfWeek);
}

// Runs a test in a fixed time zone and puts the old one back.
class InZone : public ::testing::Test
{
protected:
    void Zone(const char* tz)
    {
        setenv("TZ", tz, 1);
        tzset();
    }
    void SetUp() override
    {
        const char* old = std::getenv("TZ");
        m_hadZone = old != nullptr;
        m_oldZone = old ? old : "";
    }
    void TearDown() override
    {
        if (m_hadZone)
            setenv("TZ", m_oldZone.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    bool m_hadZone = false;
    std::string m_oldZone;
};

// ---- FILETIME and SYSTEMTIME ----

struct FileTimeCase {
    SYSTEMTIME time; // with its day of the week
    ULONGLONG ticks;
};

const FileTimeCase kFileTimes[] = {
    {St(1601, 1, 1, 0, 0, 0, 0, 1), 0},
    {St(1899, 12, 30, 0, 0, 0, 0, 6), 94353120000000000ull},
    {St(1970, 1, 1, 0, 0, 0, 0, 4), 116444736000000000ull},
    {St(2000, 2, 29, 12, 34, 56, 789, 2), 125963012967890000ull},
};

TEST(FileTimeTest, ConvertsBothWaysWithTheDayOfTheWeek)
{
    for (const FileTimeCase& c : kFileTimes) {
        SCOPED_TRACE(c.ticks);
        FILETIME ft{};
        SYSTEMTIME input = c.time;
        input.wDayOfWeek = 5; // ignored on the way in
        ASSERT_TRUE(SystemTimeToFileTime(&input, &ft));
        EXPECT_EQ(FileTimeToQuad(ft), c.ticks);
        SYSTEMTIME back{};
        ASSERT_TRUE(FileTimeToSystemTime(&ft, &back));
        ExpectSame(back, c.time);
    }
}

TEST(FileTimeTest, RefusesFieldsOutOfRange)
{
    const SYSTEMTIME bad[] = {
        St(1900, 2, 29),    St(2023, 13, 1),       St(2023, 4, 31),          St(2023, 1, 0),
        St(2023, 1, 1, 24), St(2023, 1, 1, 0, 60), St(2023, 1, 1, 0, 0, 60), St(2023, 1, 1, 0, 0, 0, 1000),
        St(1600, 12, 31),
    };
    for (const SYSTEMTIME& st : bad) {
        FILETIME ft{1, 1};
        EXPECT_FALSE(SystemTimeToFileTime(&st, &ft)) << st.wYear << "-" << st.wMonth << "-" << st.wDay;
    }
    const FILETIME topBit = QuadToFileTime(0x8000000000000000ull);
    SYSTEMTIME st{};
    EXPECT_FALSE(FileTimeToSystemTime(&topBit, &st));
}

TEST(FileTimeTest, ComparesAsOneNumber)
{
    const FILETIME a = QuadToFileTime(0x100000000ull);
    const FILETIME b = QuadToFileTime(0x0FFFFFFFFull);
    EXPECT_EQ(CompareFileTime(&a, &b), 1);
    EXPECT_EQ(CompareFileTime(&b, &a), -1);
    EXPECT_EQ(CompareFileTime(&a, &a), 0);
}

TEST_F(InZone, LocalFileTimesShiftByTheZoneOffset)
{
    Zone("EST5");
    const FILETIME utc = QuadToFileTime(116444736000000000ull);
    FILETIME local{};
    ASSERT_TRUE(FileTimeToLocalFileTime(&utc, &local));
    EXPECT_EQ(FileTimeToQuad(local), 116444736000000000ull - 5ull * 3600 * 10000000);
    FILETIME back{};
    ASSERT_TRUE(LocalFileTimeToFileTime(&local, &back));
    EXPECT_EQ(CompareFileTime(&back, &utc), 0);

    SYSTEMTIME system{}, localNow{};
    GetSystemTime(&system);
    GetLocalTime(&localNow);
    FILETIME a{}, b{};
    SystemTimeToFileTime(&system, &a);
    SystemTimeToFileTime(&localNow, &b);
    const double hours = (static_cast<double>(FileTimeToQuad(a)) - static_cast<double>(FileTimeToQuad(b))) / 36e9;
    EXPECT_NEAR(hours, 5.0, 0.01);
}

// ---- OLE dates ----

struct DateCase {
    const char* name;
    SYSTEMTIME time;
    DATE date;
};

const DateCase kDates[] = {
    {"day zero", St(1899, 12, 30, 0, 0, 0, 0, 6), 0.0},
    {"noon of day zero", St(1899, 12, 30, 12, 0, 0, 0, 6), 0.5},
    {"1900-01-01", St(1900, 1, 1, 0, 0, 0, 0, 1), 2.0},
    {"negative: the fraction counts forward", St(1899, 12, 29, 6, 0, 0, 0, 5), -1.25},
    {"negative, evening", St(1899, 12, 29, 18, 0, 0, 0, 5), -1.75},
    {"2000-01-01", St(2000, 1, 1, 0, 0, 0, 0, 6), 36526.0},
    {"leap day evening", St(2024, 2, 29, 18, 0, 0, 0, 4), 45351.75},
    {"first day", St(100, 1, 1, 0, 0, 0, 0, 5), -657434.0},
    {"last second", St(9999, 12, 31, 23, 59, 59, 0, 5), 2958465.0 + 86399.0 / 86400.0},
};

TEST(OleDateTest, ConvertsBothWays)
{
    for (const DateCase& c : kDates) {
        SCOPED_TRACE(c.name);
        SYSTEMTIME input = c.time;
        double date = 1e9;
        ASSERT_TRUE(SystemTimeToVariantTime(&input, &date));
        EXPECT_DOUBLE_EQ(date, c.date);
        SYSTEMTIME back{};
        ASSERT_TRUE(VariantTimeToSystemTime(c.date, &back));
        ExpectSame(back, c.time);
        // And through a FILETIME where one can hold the date.
        FILETIME ft{};
        if (c.time.wYear >= 1601) {
            ASSERT_TRUE(SystemTimeToFileTime(&back, &ft));
            ASSERT_TRUE(FileTimeToSystemTime(&ft, &back));
            ASSERT_TRUE(SystemTimeToVariantTime(&back, &date));
            EXPECT_DOUBLE_EQ(date, c.date);
        } else {
            EXPECT_FALSE(SystemTimeToFileTime(&back, &ft));
        }
    }
}

TEST(OleDateTest, NegativeFractionsBelongToTheirDayAndSecondsRound)
{
    struct Case {
        DATE date;
        SYSTEMTIME expected;
    };
    const Case cases[] = {
        {-0.5, St(1899, 12, 30, 12, 0, 0, 0, 6)}, // the same moment as 0.5
        {0.5 + 0.4 / 86400, St(1899, 12, 30, 12, 0, 0, 0, 6)},
        {0.5 + 0.6 / 86400, St(1899, 12, 30, 12, 0, 1, 0, 6)},
        {1.0 - 0.1 / 86400, St(1899, 12, 31, 0, 0, 0, 0, 0)},
        {-1.0 - (86399.9 / 86400), St(1899, 12, 30, 0, 0, 0, 0, 6)}, // rounds forward to the next day
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date);
        SYSTEMTIME st{};
        ASSERT_TRUE(VariantTimeToSystemTime(c.date, &st));
        ExpectSame(st, c.expected);
    }
}

TEST(OleDateTest, IgnoresMillisecondsAndRefusesWhatItCannotHold)
{
    SYSTEMTIME withMs = St(2000, 1, 1, 0, 0, 0, 999);
    double date = -1;
    ASSERT_TRUE(SystemTimeToVariantTime(&withMs, &date));
    EXPECT_DOUBLE_EQ(date, 36526.0);

    SYSTEMTIME early = St(99, 12, 31);
    EXPECT_FALSE(SystemTimeToVariantTime(&early, &date));
    SYSTEMTIME bad = St(2001, 2, 29);
    EXPECT_FALSE(SystemTimeToVariantTime(&bad, &date));
    SYSTEMTIME st{};
    EXPECT_FALSE(VariantTimeToSystemTime(-657435.0, &st));
    EXPECT_FALSE(VariantTimeToSystemTime(2958466.0, &st));
    EXPECT_FALSE(VariantTimeToSystemTime(std::nan(""), &st));
}

// ---- COleDateTime ----

TEST(OleDateTimeTest, FieldsFormatAndInvalidDates)
{
    const COleDateTime dt(2000, 2, 29, 13, 5, 9);
    ASSERT_EQ(dt.GetStatus(), COleDateTime::valid);
    EXPECT_EQ(dt.GetYear(), 2000);
    EXPECT_EQ(dt.GetMonth(), 2);
    EXPECT_EQ(dt.GetDay(), 29);
    EXPECT_EQ(dt.GetHour(), 13);
    EXPECT_EQ(dt.GetMinute(), 5);
    EXPECT_EQ(dt.GetSecond(), 9);
    EXPECT_EQ(dt.GetDayOfWeek(), 3); // Tuesday; 1 is Sunday
    EXPECT_EQ(dt.GetDayOfYear(), 60);
    EXPECT_TRUE(dt.Format(u"%Y-%m-%d %H:%M:%S") == CString(u"2000-02-29 13:05:09"));
    EXPECT_TRUE(dt.Format(u"%A, %B %#d") == CString(u"Tuesday, February 29"));
    EXPECT_TRUE(dt.Format(u"") == CString());

    COleDateTime bad(2001, 2, 29, 0, 0, 0);
    EXPECT_EQ(bad.GetStatus(), COleDateTime::invalid);
    EXPECT_EQ(bad.GetYear(), -1);
    EXPECT_TRUE(bad.Format(u"%Y") == CString(u"Invalid DateTime"));
    EXPECT_EQ(bad.SetDateTime(2001, 3, 1, 0, 0, 0), 0);
    EXPECT_EQ(bad.GetStatus(), COleDateTime::valid);
}

TEST(OleDateTimeTest, ArithmeticAndOrderFollowTimeAcrossNegativeDates)
{
    const COleDateTime evening(1899, 12, 29, 18, 0, 0); // -1.75
    const COleDateTime morning(1899, 12, 29, 6, 0, 0);  // -1.25
    EXPECT_DOUBLE_EQ(evening.m_dt, -1.75);
    EXPECT_TRUE(morning < evening);
    EXPECT_DOUBLE_EQ((evening - morning).GetTotalHours(), 12.0);

    const COleDateTime later = evening + COleDateTimeSpan(0, 12, 0, 0);
    EXPECT_DOUBLE_EQ(later.m_dt, 0.25); // 1899-12-30 06:00
    EXPECT_DOUBLE_EQ((later - COleDateTimeSpan(1.0)).m_dt, -1.25);

    const COleDateTimeSpan span(1, 2, 3, 4);
    EXPECT_EQ(span.GetDays(), 1);
    EXPECT_EQ(span.GetHours(), 2);
    EXPECT_EQ(span.GetMinutes(), 3);
    EXPECT_EQ(span.GetSeconds(), 4);
}

TEST_F(InZone, OleDateTimeFromUtcTimesShowsLocalTime)
{
    Zone("UTC-2");
    const COleDateTime fromFileTime(QuadToFileTime(116444736000000000ull)); // 1970-01-01 00:00 UTC
    EXPECT_TRUE(fromFileTime.Format(u"%Y-%m-%d %H:%M") == CString(u"1970-01-01 02:00"));
    const COleDateTime fromTime(static_cast<time_t>(0));
    EXPECT_TRUE(fromTime == fromFileTime);
}

// ---- CTime ----

TEST_F(InZone, CTimeIsSecondsSince1970WithLocalFields)
{
    Zone("UTC0");
    const CTime t(2000, 1, 1, 0, 0, 0);
    EXPECT_EQ(t.GetTime(), 946684800);
    EXPECT_EQ(t.GetDayOfWeek(), 7); // Saturday
    EXPECT_TRUE(t.Format(u"%d.%m.%Y %H:%M") == CString(u"01.01.2000 00:00"));

    Zone("EST5");
    EXPECT_TRUE(t.Format(u"%Y-%m-%d %H") == CString(u"1999-12-31 19"));
    EXPECT_TRUE(t.FormatGmt(u"%Y-%m-%d %H") == CString(u"2000-01-01 00"));
    EXPECT_EQ(t.GetHour(), 19);
    SYSTEMTIME st{};
    ASSERT_TRUE(t.GetAsSystemTime(st));
    ExpectSame(st, St(1999, 12, 31, 19, 0, 0, 0, 5));
    EXPECT_EQ(CTime(QuadToFileTime(125911584000000000ull)).GetTime(), 946684800); // from UTC 2000-01-01

    const CTimeSpan span = CTime(2000, 1, 2, 1, 2, 3) - CTime(2000, 1, 1, 0, 0, 0);
    EXPECT_EQ(span.GetTotalSeconds(), 90123);
    EXPECT_TRUE(span.Format(u"%D %H:%M:%S %%") == CString(u"1 01:02:03 %"));
}

TEST(CTimeTest, RefusesFieldsOutOfRange)
{
    int refused = 0;
    for (auto make : {+[] { CTime(1899, 1, 1, 0, 0, 0); }, +[] { CTime(2000, 0, 1, 0, 0, 0); },
                      +[] { CTime(2000, 1, 1, 24, 0, 0); }}) {
        try {
            make();
        } catch (CInvalidArgException* e) {
            e->Delete();
            ++refused;
        }
    }
    EXPECT_EQ(refused, 3);
    EXPECT_EQ(CTime(St(1800, 1, 1)).GetTime(), 0); // before 1900: time 0
}

} // namespace
