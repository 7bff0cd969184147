#include "ConfigTestUtil.h"

#include <config/QVXSorvaSessConfig.h>

using namespace configtest;

namespace {

SYSTEMTIME Today()
{
    SYSTEMTIME now{};
    GetLocalTime(&now);
    return now;
}

QVXXmlString Frame(LPCWSTR sectionContent, DWORD version = 0x20000)
{
    QVXXmlString doc;
    QVXSorvaneConfigBase::StoreSection(doc, u"SorvaneSessConfig", sectionContent, version);
    return doc;
}

CString Section(QVXSorvaSessConfig& settings)
{
    QVXXmlString doc;
    settings.WriteSection(doc);
    return Content(doc, u"SorvaneSessConfig");
}

} // namespace

TEST(SessionSettings, NewSettingsWriteTheDefaults)
{
    QVXSorvaSessConfig settings;
    const CString section = Section(settings);
    EXPECT_EQ(section.Find(u"<Audio><Value>0x1</Value>\n</Audio>\n"), 0);
    EXPECT_GE(section.Find(u"<Mouse><Value>0x1733707</Value>\n</Mouse>\n"), 0);
    EXPECT_GE(section.Find(u"<ObserverTimeOut><Value>0xEA60</Value>\n</ObserverTimeOut>\n"), 0);
    EXPECT_GE(section.Find(u"<TaskLogger><Name></Name>\n</TaskLogger>\n"), 0);

    // The children in the order the recorder expects.
    const char16_t* order[] = {u"<Audio>",
                               u"<ScreenOptions>",
                               u"<Keyboard>",
                               u"<Text>",
                               u"<SysEvents>",
                               u"<Mouse>",
                               u"<Observer>",
                               u"<ObserverTimeOut>",
                               u"<Camera>",
                               u"<Visibility>",
                               u"<OutputPassword>",
                               u"<Chat>",
                               u"<InstructionalText>",
                               u"<SessName>",
                               u"<Output>",
                               u"<OutputFilename>",
                               u"<Capture>",
                               u"<Start>",
                               u"<Stop>",
                               u"<TaskLogger>"};
    int last = -1;
    for (const char16_t* tag : order) {
        const int at = section.Find(tag);
        EXPECT_GT(at, last) << U8(tag);
        last = at;
    }
}

TEST(SessionSettings, SettersRefuseValuesInTheFlagNibbleAndFlagsInTheValue)
{
    struct Case {
        DWORD value, flags;
        int result;
        DWORD storedValue, storedFlags;
    };
    const Case cases[] = {
        {0x10000000, 0, 1, 7, 0},
        {7, 1, 1, 7, 0},
        {7, 0x10000000, 0, 7, 0x10000000},
        {0x0FFFFFFF, 0xF0000000, 0, 0x0FFFFFFF, 0xF0000000},
        {0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        QVXSorvaSessConfig settings;
        EXPECT_EQ(settings.SetKeyboard(c.value, c.flags), c.result) << std::hex << c.value << " " << c.flags;
        DWORD value = 99;
        DWORD flags = 99;
        EXPECT_EQ(settings.GetKeyboard(value, &flags), c.storedValue != 0);
        EXPECT_EQ(value, c.storedValue);
        EXPECT_EQ(flags, c.storedFlags);
    }
    QVXSorvaSessConfig settings;
    EXPECT_EQ(settings.SetOutput(u"/out", 5), 1);
    EXPECT_EQ(settings.SetOutputFilename(u"x", 0x20000000), 0);
    CString text;
    DWORD word = 0;
    settings.GetOutputFilename(text, &word);
    EXPECT_EQ(text, CString(u"x"));
    EXPECT_EQ(word, 0x20000000u);
}

TEST(SessionSettings, RestartFlagSurvivesANewStartTrigger)
{
    QVXSorvaSessConfig settings;
    settings.SetRestart(true);
    ASSERT_EQ(settings.SetStart(TriggerAppLaunch, Today(), u"notepad.exe", 0), 0);
    DWORD kind = 0;
    CString text;
    settings.GetStart(kind, nullptr, &text);
    EXPECT_EQ(kind, TriggerAppLaunch);
    EXPECT_EQ(text, CString(u"notepad.exe"));
    EXPECT_EQ(settings.GetRestart(), kStartRestartFlag);
    settings.SetAutoRestart(false);
    EXPECT_EQ(settings.GetAutoRestart(), 0u);
    settings.GetStart(kind);
    EXPECT_EQ(kind, TriggerAppLaunch);
}

TEST(SessionSettings, DurationsAndTimesOfDayArePlacedOnTheCalendar)
{
    const SYSTEMTIME today = Today();
    QVXSorvaSessConfig settings;

    SYSTEMTIME thirtyHours{};
    thirtyHours.wHour = 30;
    ASSERT_EQ(settings.SetStop(TriggerDuration, thirtyHours, u"", 0), 0);
    SYSTEMTIME stored{};
    DWORD kind = 0;
    settings.GetStop(kind, &stored);
    EXPECT_EQ(kind, TriggerDuration);
    EXPECT_EQ(stored.wYear, today.wYear);
    EXPECT_EQ(stored.wMonth, 1);
    EXPECT_EQ(stored.wDay, 2);
    EXPECT_EQ(stored.wHour, 6);
    EXPECT_EQ(stored.wMinute, 0);

    // A duration below a day comes back in its hour and minute fields.
    SYSTEMTIME ninetyMinutes{};
    ninetyMinutes.wHour = 1;
    ninetyMinutes.wMinute = 30;
    ASSERT_EQ(settings.SetStop(TriggerDuration, ninetyMinutes, u"", 0), 0);
    settings.GetStop(kind, &stored);
    EXPECT_EQ(stored.wHour, 1);
    EXPECT_EQ(stored.wMinute, 30);
    EXPECT_EQ(stored.wDay, 1);

    SYSTEMTIME nineOnToday{};
    nineOnToday.wDayOfWeek = today.wDayOfWeek;
    nineOnToday.wHour = 9;
    ASSERT_EQ(settings.SetStart(TriggerWeekday, nineOnToday, u"", 0), 0);
    settings.GetStart(kind, &stored);
    EXPECT_EQ(stored.wYear, today.wYear);
    EXPECT_EQ(stored.wMonth, today.wMonth);
    EXPECT_EQ(stored.wDay, today.wDay);
    EXPECT_EQ(stored.wHour, 9);
    EXPECT_EQ(stored.wMinute, 0);
}

TEST(SessionSettings, InvalidTriggerTimesAreRefusedAndKeepTheOldTime)
{
    QVXSorvaSessConfig settings;
    const SYSTEMTIME given{2030, 6, 0, 15, 8, 30, 0, 0};
    ASSERT_EQ(settings.SetStart(TriggerDateTime, given, u"", 0), 0);

    const SYSTEMTIME thirtyFirstFebruary{2030, 2, 0, 31, 8, 0, 0, 0};
    EXPECT_EQ(settings.SetStart(TriggerDateTime, thirtyFirstFebruary, u"x", 0), 1);
    SYSTEMTIME twentyFiveHours{};
    twentyFiveHours.wHour = 25;
    EXPECT_EQ(settings.SetStart(TriggerTimeOfDay, twentyFiveHours, u"x", 0), 1);

    DWORD kind = 0;
    SYSTEMTIME stored{};
    CString text(u"?");
    settings.GetStart(kind, &stored, &text);
    EXPECT_EQ(kind, TriggerDateTime);
    EXPECT_EQ(stored.wYear, 2030);
    EXPECT_EQ(stored.wDay, 15);
    EXPECT_TRUE(text.IsEmpty());
}

TEST(SessionSettings, ReadingMendsPasswordFilenameAndOldMouseStarts)
{
    QVXXmlString doc = Frame(u"<OutputPassword><Value>0x3</Value>\n</OutputPassword>\n"
                             u"<OutputFilename><Name>rec</Name>\n<Value>0x10000005</Value>\n</OutputFilename>\n"
                             u"<Start><Name>explorer.exe</Name>\n<Value>0x8</Value>\n<TimeHigh>0x1D00000</TimeHigh>\n"
                             u"<TimeLow>0x0</TimeLow>\n</Start>\n",
                             0x10300);
    QVXSorvaSessConfig settings;
    ASSERT_EQ(settings.ReadSection(doc, TRUE), 0);
    DWORD value = 0;
    settings.GetOutputPassword(value);
    EXPECT_EQ(value, 2u);
    CString text;
    DWORD word = 1;
    settings.GetOutputFilename(text, &word);
    EXPECT_EQ(text, CString(u"rec"));
    EXPECT_EQ(word, 0u);
    DWORD kind = 0;
    settings.GetStart(kind, nullptr, &text);
    EXPECT_EQ(kind, TriggerMouseClick);
    EXPECT_TRUE(text.IsEmpty()) << U8(text);

    // The same start in a current document keeps its application; a flag-only
    // file name word is kept.
    QVXXmlString current = Frame(u"<OutputFilename><Name>rec</Name>\n<Value>0x10000000</Value>\n</OutputFilename>\n"
                                 u"<Start><Name>explorer.exe</Name>\n<Value>0x8</Value>\n"
                                 u"<TimeHigh>0x1D00000</TimeHigh>\n<TimeLow>0x0</TimeLow>\n</Start>\n");
    ASSERT_EQ(settings.ReadSection(current, TRUE), 0);
    settings.GetStart(kind, nullptr, &text);
    EXPECT_EQ(text, CString(u"explorer.exe"));
    settings.GetOutputFilename(text, &word);
    EXPECT_EQ(word, 0x10000000u);
}

TEST(SessionSettings, MissingChildrenKeepTheirValues)
{
    QVXSorvaSessConfig settings;
    settings.SetAudio(0, 0);
    QVXXmlString doc = Frame(u"<Unknown><Value>0x1</Value>\n</Unknown>\n<Keyboard><Value>0x0</Value>\n</Keyboard>\n");
    ASSERT_EQ(settings.ReadSection(doc, FALSE), 0);
    DWORD value = 9;
    EXPECT_FALSE(settings.GetAudio(value));
    EXPECT_FALSE(settings.GetKeyboard(value));
    EXPECT_TRUE(settings.GetMouse(value));
    EXPECT_FALSE(settings.GetChat(value));

    // A document without the section reads as success; without a root fails.
    QVXXmlString other;
    QVXSorvaneConfigBase::EnsureRoot(other, 0x20000);
    EXPECT_EQ(settings.ReadSection(other, TRUE), 0);
    EXPECT_TRUE(settings.GetAudio(value));
    QVXXmlString rootless(u"<SorvaneSessConfig></SorvaneSessConfig>");
    EXPECT_EQ(settings.ReadSection(rootless, FALSE), 1);
}

TEST(SessionSettings, EveryValueRoundTrips)
{
    QVXSorvaSessConfig settings;
    settings.SetAudio(0, 0x10000000);
    settings.SetScreenOptions(0xF, 0);
    settings.SetText(0, 0);
    settings.SetSysEvents(0x0FFFFFFF, 0);
    settings.SetMouse(0, 0x20000000);
    settings.SetCamera(0, 0);
    settings.SetVisibility(7, 0);
    settings.SetObserver(0, 0);
    settings.SetObserverTimeOut(300000, 0);
    settings.SetOutputPassword(1, 0);
    settings.SetOutputFolder(u"C:\\Rec & <Tests>", 0x40000000);
    settings.SetOutputFilename(u"p'1", 0);
    settings.SetTaskLogger(u"Observer \"2\"");
    settings.SetRestart(true);
    const SYSTEMTIME when{2031, 12, 0, 31, 23, 59, 58, 999};
    settings.SetStart(TriggerDateTime, when, u"", 0x80000000);
    settings.SetStop(TriggerObserver, when, u"Ann", 0);

    QVXXmlString doc;
    ASSERT_EQ(settings.WriteSection(doc), 0);
    QVXSorvaSessConfig read;
    ASSERT_EQ(read.ReadSection(doc, TRUE), 0);
    EXPECT_EQ(Section(read), Section(settings));

    DWORD kind = 0;
    SYSTEMTIME time{};
    DWORD flags = 0;
    read.GetStart(kind, &time, nullptr, &flags);
    EXPECT_EQ(kind, TriggerDateTime);
    EXPECT_EQ(flags, 0x80000000u);
    EXPECT_EQ(time.wYear, 2031);
    EXPECT_EQ(time.wMilliseconds, 999);
    EXPECT_EQ(read.GetRestart(), kStartRestartFlag);
    CString text;
    read.GetOutputFolder(text, &flags);
    EXPECT_EQ(text, CString(u"C:\\Rec & <Tests>"));
    EXPECT_EQ(flags, 0x40000000u);
    read.GetTaskLogger(text);
    EXPECT_EQ(text, CString(u"Observer \"2\""));
}
