/*
 * Checks how a session summary travels between its XML section and memory. The long literal is a
 * complete section, and the helpers wrap it, or a copy with one list swapped, in a document that
 * ReadSection can take. From there the tests query the getters, write the section again or reset
 * the object. The failure cases tell two outcomes apart: a nonzero result for the whole section,
 * and a single list or value that falls back while ReadSection still returns 0. The tests share
 * nothing but the constant text, so they can run in any order.
 */
#include "ConfigTestUtil.h"

#include <config/QVXSorvaSessSummary.h>

using namespace configtest;

namespace {

// A section as the recording program writes it: every list filled, every
// file with camera stamps, so that reading and writing it again changes
// nothing.
constexpr char16_t kRecordedSection[] = uR"(<UUID>0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0</UUID>
<FileNames><Count>0x2</Count>
<Item><Name>rec.scr.asf</Name>
<Value>0x0</Value>
<ScreenVideoStartTime><TimeHigh>0x0</TimeHigh>
<TimeLow>0x3E8</TimeLow>
</ScreenVideoStartTime>
<ScreenVideoStopTime><TimeHigh>0x1</TimeHigh>
<TimeLow>0x7D0</TimeLow>
</ScreenVideoStopTime>
<CameraVideoStartTime><TimeHigh>0x0</TimeHigh>
<TimeLow>0x4B0</TimeLow>
</CameraVideoStartTime>
<CameraVideoStopTime><TimeHigh>0x0</TimeHigh>
<TimeLow>0x708</TimeLow>
</CameraVideoStopTime>
</Item>
<Item><Name>rec &amp; 2.scr.asf</Name>
<Value>0x1</Value>
<ScreenVideoStartTime><TimeHigh>0x2</TimeHigh>
<TimeLow>0x0</TimeLow>
</ScreenVideoStartTime>
<ScreenVideoStopTime><TimeHigh>0x3</TimeHigh>
<TimeLow>0x0</TimeLow>
</ScreenVideoStopTime>
<CameraVideoStartTime><TimeHigh>0x2</TimeHigh>
<TimeLow>0x10</TimeLow>
</CameraVideoStartTime>
<CameraVideoStopTime><TimeHigh>0x2</TimeHigh>
<TimeLow>0x20</TimeLow>
</CameraVideoStopTime>
</Item>
</FileNames>
<TmpAsfFileNames><Count>0x1</Count>
<Item><Name>tmp0.asf</Name>
<Value>0x0</Value>
</Item>
</TmpAsfFileNames>
<WndClasses><Count>0x2</Count>
<Item><Name>Edit</Name>
<TagID>0x0</TagID>
</Item>
<Item><Name>Button</Name>
<TagID>0x1</TagID>
</Item>
</WndClasses>
<RemoteUsers><Count>0x1</Count>
<Item><Name>Observer 1</Name>
<TagID>0x0</TagID>
</Item>
</RemoteUsers>
<ChatUsers><Count>0x1</Count>
<Item><Name>Ann</Name>
<TagID>0x7</TagID>
<TextColor>0x000000FF</TextColor>
</Item>
</ChatUsers>
<Applications><Count>0x2</Count>
<Item><Name>notepad.exe</Name>
<TagID>0x0</TagID>
<Version>5.1</Version>
<StartTime><TimeHigh>0x0</TimeHigh>
<TimeLow>0x64</TimeLow>
</StartTime>
<EndTime><TimeHigh>0x0</TimeHigh>
<TimeLow>0xC8</TimeLow>
</EndTime>
</Item>
<Item><name>ignored</name>
<Name>NOTEPAD.EXE</Name>
<TagID>0x1</TagID>
<Version></Version>
<StartTime><TimeHigh>0x0</TimeHigh>
<TimeLow>0x0</TimeLow>
</StartTime>
<EndTime><TimeHigh>0x0</TimeHigh>
<TimeLow>0x0</TimeLow>
</EndTime>
</Item>
</Applications>
<FrameCountScreen><Value>0x3E8</Value>
</FrameCountScreen>
<DroppedFrameCountScreen><Value>0x3</Value>
</DroppedFrameCountScreen>
<FrameCountCamera><Value>0x1F4</Value>
</FrameCountCamera>
<CompName><Name>LAB-PC</Name>
</CompName>
<UserName><Name>tester</Name>
</UserName>
<ImportedVideoExt><Name></Name>
</ImportedVideoExt>
<SessionStartTime><Value>0x1234</Value>
<TimeHigh>0x1DA6EE3</TimeHigh>
<TimeLow>0xE2A5D000</TimeLow>
</SessionStartTime>
<SessionEndTime><TimeHigh>0x1DA6EE4</TimeHigh>
<TimeLow>0x184AB900</TimeLow>
</SessionEndTime>
<StartStopTimeResolution><TimeHigh>0x0</TimeHigh>
<TimeLow>0x989680</TimeLow>
</StartStopTimeResolution>
<ProcessorSpeed><Value>0xBB8</Value>
</ProcessorSpeed>
<ProcessorCount><Value>0x4</Value>
</ProcessorCount>
<ProcessorBrand><Name>Some CPU @ 3.00GHz</Name>
</ProcessorBrand>
<Modifications><Count>0x0</Count>
</Modifications>
<RecordingApp><Value>0x1</Value>
</RecordingApp>
<RecordingAppVersion><Value>0x30000</Value>
</RecordingAppVersion>
<EventReaders><Item><UUID>11111111-2222-3333-4444-555555555555</UUID>
<MajorVersion>0x00000001</MajorVersion>
<MinorVersion>0x00000003</MinorVersion>
<Name>Keyboard reader</Name>
<URL>http://example.com/?a=1&amp;b=2</URL>
</Item>
</EventReaders>
)";

// StoreSection puts the content under its section name into a document that starts out empty.
// ReadSection refuses a bare section with no root around it, so tests go through here instead of
// passing the literal directly.
QVXXmlString SummaryDocument(const CString& content)
{
    QVXXmlString doc;
    QVXSorvaneConfigBase::StoreSection(doc, u"SorvaneSessSummary", content);
    return doc;
}

// The recorded section with one list's text replaced.
CString WithList(LPCWSTR name, LPCWSTR content)
{
    // The literal is copied first, so each caller changes its own text. The search starts at
    // cursor 0, and the new content takes the place of what stands between the list's tags, its
    // Count included.
    QVXXmlString section(kRecordedSection);
    int cursor = 0;
    section.ReplaceElementValue(name, content, cursor, 1);
    return section;
}

} // namespace

TEST(SessionSummary, RecordedSectionReadsAndWritesBackUnchanged)
{
    QVXXmlString doc = SummaryDocument(kRecordedSection);
    QVXSorvaSessSummary summary;
    ASSERT_EQ(summary.ReadSection(doc, TRUE), 0);

    CString text;
    summary.GetUUIDString(text);
    EXPECT_EQ(text, CString(u"0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0"));
    summary.GetFileName(1, text);
    EXPECT_EQ(text, CString(u"rec & 2.scr.asf"));
    // The two halves join as high * 2^32 + low, so TimeHigh 0x1 and TimeLow 0x7D0 give
    // 0x1000007D0. The first flag picks screen (TRUE) or camera (FALSE), the second start (TRUE)
    // or stop (FALSE).
    EXPECT_EQ(summary.GetVideoRecTime(TRUE, FALSE, 0), 0x1000007D0ull);
    EXPECT_EQ(summary.GetVideoRecTime(FALSE, TRUE, 1), 0x200000010ull);
    summary.GetTmpAsfFileName(0, text);
    EXPECT_EQ(text, CString(u"tmp0.asf"));
    int index = -1;
    // The result is a status, not the position: 0 for found, 1 for no such class, 2 for a null
    // output pointer. The position comes back through the pointer, and upper and lower case are
    // treated alike, so BUTTON finds Button at 1.
    EXPECT_EQ(summary.FindWndClass(u"BUTTON", &index), 0);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(summary.FindWndClass(u"Static", &index), 1);
    EXPECT_EQ(summary.FindWndClass(u"Edit", nullptr), 2);
    EXPECT_TRUE(summary.GetRemoteUserName(text, 0));
    EXPECT_EQ(text, CString(u"Observer 1"));
    // The index -2 stands for a fixed name and is not looked up in the list, which has one entry
    // here. Index 1 lies past that entry and is refused.
    EXPECT_TRUE(summary.GetRemoteUserName(text, -2));
    EXPECT_EQ(text, CString(u"COM"));
    EXPECT_FALSE(summary.GetRemoteUserName(text, 1));
    _CHAT_USER user;
    // The 7 is the user's TagID from the section and not a position; the list holds a single user.
    ASSERT_TRUE(summary.GetChatUser(user, 7));
    EXPECT_EQ(user.name, CString(u"Ann"));
    EXPECT_EQ(user.textColor, 0xFFu);
    CArray<int, int> apps;
    // Both entries match because case is ignored. The count of 2 also shows that element names are
    // case-sensitive on reading: had the second item's lower-case name element been taken, that
    // application would be called "ignored" and the count would be 1.
    EXPECT_EQ(summary.FindApplications(u"Notepad.exe", apps), 2);
    EXPECT_EQ(summary.GetFrameCountScreen(), 1000u);
    EXPECT_EQ(summary.GetComputerName(), CString(u"LAB-PC"));
    SYSTEMTIME start{};
    // Two separate things come from this one element: the return value is its Value, 0x1234, while
    // the SYSTEMTIME is filled from the TimeHigh and TimeLow pair.
    EXPECT_EQ(summary.GetSessionStartTime(&start), 0x1234u);
    EXPECT_EQ(start.wYear, 2024);
    EXPECT_EQ(start.wHour, 10);
    // The stamps count units of 100 ns and the duration is in milliseconds. End minus start is
    // 0x35A4E900, or 900,000,000 units, which is 90 s. The high halves differ by one, so the
    // subtraction has to borrow across the full 64 bits.
    EXPECT_EQ(summary.GetSessionDuration(), 90000);
    EXPECT_EQ(summary.GetStartStopTimeResolution(), 10000000u);
    EXPECT_EQ(summary.GetProcessorBrand(), CString(u"Some CPU @ 3.00GHz"));
    EXPECT_EQ(summary.GetRecordingApp(), 1u);
    DWORD major = 0, minor = 0;
    CString name, url;
    const GUID reader = tavex::com::GuidLiteral("11111111-2222-3333-4444-555555555555");
    ASSERT_EQ(summary.GetEventReaderInfo(reader, major, minor, name, url), 0);
    EXPECT_EQ(minor, 3u);
    EXPECT_EQ(url, CString(u"http://example.com/?a=1&b=2"));
    // An identifier that no reader carries gives 2, where the lookup above gave 0.
    EXPECT_EQ(summary.GetEventReaderInfo(GUID_NULL, major, minor, name, url), 2);

    QVXXmlString again;
    ASSERT_EQ(summary.WriteSection(again), 0);
    // The unknown child of the second application is not carried.
    CString expected(kRecordedSection);
    // Equality here covers order, line breaks and number format of the whole section, so a change
    // to any of these in the writer shows up as a difference.
    expected.Replace(u"<name>ignored</name>\n", u"");
    EXPECT_EQ(Content(again, u"SorvaneSessSummary"), expected);
}

// A summary that nobody filled still writes a valid section. Find must return 0, which pins the
// all-zero UUID and the empty file list to the very start of the content. The computer and user
// names are already there without a setter call, and the processor count starts at 1.
TEST(SessionSummary, NewSummaryStartsWithItsIdentityAndFiles)
{
    QVXSorvaSessSummary summary;
    QVXXmlString doc;
    ASSERT_EQ(summary.WriteSection(doc), 0);
    EXPECT_EQ(Content(doc, u"SorvaneSessSummary")
                  .Find(u"<UUID>00000000-0000-0000-0000-000000000000</UUID>\n"
                        u"<FileNames><Count>0x0</Count>\n</FileNames>\n"),
              0);
    EXPECT_FALSE(summary.GetComputerName().IsEmpty());
    EXPECT_FALSE(summary.GetUserName().IsEmpty());
    EXPECT_EQ(summary.GetProcessorCount(), 1u);
}

// Camera stamps are optional per file, and this follows the gap through a write and a read. Three
// stamp pairs go in, two for the screen and one for the camera.
TEST(SessionSummary, TwoFilesWithOneCameraEntryReadBackWithTwoCameraEntries)
{
    QVXSorvaSessSummary summary;
    summary.AddFileName(u"a");
    summary.AddFileName(u"b");
    summary.AddVideoRecTimes(TRUE, {10, 20});
    summary.AddVideoRecTimes(TRUE, {30, 40});
    summary.AddVideoRecTimes(FALSE, {11, 19});
    QVXXmlString doc;
    ASSERT_EQ(summary.WriteSection(doc), 0);
    const CString files = Content(doc, u"FileNames");
    const int second = files.Find(u"<Item><Name>b</Name>");
    ASSERT_GT(second, 0);
    EXPECT_GT(files.Find(u"<CameraVideoStartTime>"), 0);
    EXPECT_LT(files.Find(u"<CameraVideoStartTime>"), second);
    // The search begins at the second item, so the stamps found in the first one do not count.
    EXPECT_EQ(files.Find(u"<CameraVideoStartTime>", second), -1) << "no camera stamps in the second item";

    QVXSorvaSessSummary read;
    ASSERT_EQ(read.ReadSection(doc, TRUE), 0);
    // One camera pair was written but two come back: reading adds a 0/0 pair for the file without
    // stamps, so camera entries keep the same index as the files. A zero pair therefore means no
    // camera video.
    ASSERT_EQ(read.GetVideoRecTimeCount(FALSE), 2);
    EXPECT_EQ(read.GetVideoRecTime(FALSE, TRUE, 0), 11u);
    EXPECT_EQ(read.GetVideoRecTime(FALSE, FALSE, 0), 19u);
    EXPECT_EQ(read.GetVideoRecTime(FALSE, TRUE, 1), 0u);
    EXPECT_EQ(read.GetVideoRecTime(FALSE, FALSE, 1), 0u);
    EXPECT_EQ(read.GetVideoRecTime(TRUE, FALSE, 1), 40u);
    CStringArray names;
    read.GetFileNames(names);
    ASSERT_EQ(names.GetSize(), 2);
    EXPECT_EQ(names[1], CString(u"b"));
}

// Screen stamps are required for each file, unlike camera stamps. File b has none, so WriteSection
// returns 1, and file a, which is complete, is not written either.
TEST(SessionSummary, AFileWithoutScreenStampsFailsTheWholeWrite)
{
    QVXSorvaSessSummary summary;
    summary.AddFileName(u"a");
    summary.AddFileName(u"b");
    summary.AddVideoRecTimes(TRUE, {10, 20});
    // The document already has a root and a version, so a section that was partly inserted before
    // the failure would show in the comparison with the earlier text.
    QVXXmlString doc(u"<?xml version=\"1.0\" ?><SorvaneConfig><FileVersion>0x20000</FileVersion>\n</SorvaneConfig>");
    const CString before = doc;
    EXPECT_EQ(summary.WriteSection(doc), 1);
    EXPECT_EQ(doc, before);
}

TEST(SessionSummary, AnIndexOutsideTheCountEndsOnlyThatList)
{
    struct Case {
        const char16_t* what;
        const char16_t* files;
    };
    // "Value" 5 in a list of two; 0xFFFFFFFF, which a signed index would take
    // as -1; a Count larger than any list of that text can hold.
    const Case cases[] = {
        {u"beyond the count", u"<Count>0x2</Count>\n<Item><Name>first</Name>\n<Value>0x0</Value>\n</Item>\n"
                              u"<Item><Name>second</Name>\n<Value>0x5</Value>\n</Item>\n<Item><Name>third</"
                              u"Name>\n<Value>0x1</Value>\n</Item>\n"},
        {u"negative", u"<Count>0x2</Count>\n<Item><Name>first</Name>\n<Value>0x0</Value>\n</Item>\n"
                      u"<Item><Name>second</Name>\n<Value>0xFFFFFFFF</Value>\n</Item>\n"
                      u"<Item><Name>third</Name>\n<Value>0x1</Value>\n</Item>\n"},
    };
    // Both cases run the same way: Count sizes the list to 2, "first" goes to slot 0, and the bad
    // index of the second item ends the loop. "third" has the valid index 1 but is never reached,
    // so slot 1 stays empty. ReadSection still reports 0, which means that a caller cannot learn
    // of the cut list from the result.
    for (const Case& c : cases) {
        QVXXmlString doc = SummaryDocument(WithList(u"FileNames", c.files));
        QVXSorvaSessSummary summary;
        ASSERT_EQ(summary.ReadSection(doc, TRUE), 0) << U8(c.what);
        CStringArray names;
        summary.GetFileNames(names);
        ASSERT_EQ(names.GetSize(), 2) << U8(c.what);
        EXPECT_EQ(names[0], CString(u"first"));
        EXPECT_TRUE(names[1].IsEmpty()) << U8(c.what);
        // The other lists are still read.
        CString text;
        EXPECT_TRUE(summary.GetApplicationName(text, 1));
        EXPECT_EQ(text, CString(u"NOTEPAD.EXE"));
        EXPECT_TRUE(summary.GetRemoteUserName(text, 0));
    }

    // The Count claims 2,147,483,647 entries for a single item. Allocating by that number would
    // exhaust memory, so even the one valid item is given up and index 0 is out of range. The file
    // names show that reading the rest of the section is unaffected.
    QVXXmlString huge = SummaryDocument(
        WithList(u"WndClasses", u"<Count>0x7FFFFFFF</Count>\n<Item><Name>Edit</Name>\n<TagID>0x0</TagID>\n</Item>\n"));
    QVXSorvaSessSummary summary;
    ASSERT_EQ(summary.ReadSection(huge, TRUE), 0);
    CString text;
    EXPECT_EQ(summary.GetWndClassName(0, text), 1) << "the list is skipped, not sized";
    EXPECT_EQ(summary.GetFileName(1, text), 0);
}

// Names identify chat users regardless of case, so the second entry, "ann", is dropped together
// with its id 2, and the first one wins.
TEST(SessionSummary, ChatUsersAreAddedOncePerName)
{
    QVXXmlString doc =
        SummaryDocument(WithList(u"ChatUsers", u"<Count>0x2</Count>\n<Item><Name>Ann</Name>\n<TagID>0x1</TagID>\n"
                                               u"<TextColor>0x000000FF</TextColor>\n</Item>\n<Item><Name>ann</Name>\n"
                                               u"<TagID>0x2</TagID>\n<TextColor>0x0000FF00</TextColor>\n</Item>\n"));
    QVXSorvaSessSummary summary;
    ASSERT_EQ(summary.ReadSection(doc, TRUE), 0);
    _CHAT_USER user;
    EXPECT_TRUE(summary.GetChatUser(user, 1));
    EXPECT_FALSE(summary.GetChatUser(user, 2));
    // Adding a known name with FALSE changes nothing and returns the id already held, 1. With TRUE
    // the new id replaces it and 9 is returned. Callers have to use the returned id, as it may
    // differ from the one they passed.
    EXPECT_EQ(summary.AddChatUser(u"ANN", 0, 9, FALSE), 1u);
    EXPECT_EQ(summary.AddChatUser(u"ANN", 0, 9, TRUE), 9u);
    EXPECT_TRUE(summary.GetChatUser(user, 9));
}

// The default applies when the RecordingApp element is absent, and it depends on the imported
// video's extension: 0 when there is one, as with .wmv, and 2 when it is empty.
TEST(SessionSummary, RecordingApplicationDefaultsByKindOfRecording)
{
    struct Case {
        const char16_t* extension;
        DWORD app;
    };
    const Case cases[] = {{u".wmv", 0}, {u"", 2}};
    for (const Case& c : cases) {
        CString section(kRecordedSection);
        // The whole element goes, closing tag and line break included. Leaving it in would give
        // the stored value 1 in both cases and bypass the default.
        section.Replace(u"<RecordingApp><Value>0x1</Value>\n</RecordingApp>\n", u"");
        section.Replace(u"<ImportedVideoExt><Name></Name>",
                        CString(u"<ImportedVideoExt><Name>") + c.extension + u"</Name>");
        QVXXmlString doc = SummaryDocument(section);
        QVXSorvaSessSummary summary;
        ASSERT_EQ(summary.ReadSection(doc, TRUE), 0);
        EXPECT_EQ(summary.GetRecordingApp(), c.app) << U8(c.extension);
    }
}

TEST(SessionSummary, MissingIdentityAndResolutionReadAsZero)
{
    CString section(kRecordedSection);
    // Braces make the identifier unreadable to the parser. That is not an error for the section:
    // the id becomes GUID_NULL and the result stays 0.
    section.Replace(u"0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0", u"{0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0}");
    // Renaming both tags hides the element from the reader while the XML stays balanced.
    section.Replace(u"<StartStopTimeResolution>", u"<Other>");
    section.Replace(u"</StartStopTimeResolution>", u"</Other>");
    QVXXmlString doc = SummaryDocument(section);
    QVXSorvaSessSummary summary;
    // A value set beforehand shows that reading overwrites it with 0 and does not leave the old
    // one in place when the element is missing.
    summary.SetStartStopTimeResolution(5);
    ASSERT_EQ(summary.ReadSection(doc, FALSE), 0);
    GUID id{};
    summary.GetUUID(id);
    EXPECT_EQ(id, GUID_NULL);
    EXPECT_EQ(summary.GetStartStopTimeResolution(), 0u);
}

TEST(SessionSummary, ResetKeepsTheTickFrequencyAndStartValue)
{
    QVXXmlString doc = SummaryDocument(kRecordedSection);
    QVXSorvaSessSummary summary;
    summary.ReadSection(doc, TRUE);
    // With TRUE the start value and the tick frequency survive, while the start and end stamps are
    // cleared, so the duration is 0. The names are left empty and the lists lose their entries,
    // but the processor count goes back to 1 and not to 0.
    summary.Reset(TRUE);
    EXPECT_EQ(summary.GetStartStopTimeResolution(), 10000000u);
    EXPECT_EQ(summary.GetSessionStartTime(), 0x1234u);
    EXPECT_EQ(summary.GetSessionDuration(), 0);
    EXPECT_TRUE(summary.GetComputerName().IsEmpty());
    EXPECT_EQ(summary.GetProcessorCount(), 1u);
    CString text;
    EXPECT_EQ(summary.GetFileName(0, text), 1);
    EXPECT_EQ(summary.GetEventReaderCount(), 0);
    // With FALSE the computer name is filled in again, as in a newly constructed summary.
    summary.Reset(FALSE);
    EXPECT_FALSE(summary.GetComputerName().IsEmpty());
}

TEST(SessionSummary, DocumentsWithoutTheSectionFail)
{
    QVXXmlString framed;
    // Here the root exists and the section does not; further down the section exists without a
    // root. Both give 1, so the result does not tell the two apart.
    QVXSorvaneConfigBase::EnsureRoot(framed, 0x20000);
    QVXSorvaSessSummary summary;
    EXPECT_EQ(summary.ReadSection(framed, FALSE), 1);
    QVXXmlString rootless(u"<SorvaneSessSummary></SorvaneSessSummary>");
    EXPECT_EQ(summary.ReadSection(rootless, FALSE), 1);
}
