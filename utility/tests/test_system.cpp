/*
 * Checks Windows-style system services: monitor lists, display acceleration, named mutexes and
 * registry strings. Most monitor tests inject rectangles, enumerate them and compare the bounds,
 * while one leaves the injection out and compares with Qt's screens. The mutex tests that need a
 * second process fork a child, which reports one byte through a pipe and stays alive until
 * released, so a name held across processes or users can be observed. The registry tests control
 * the stored bytes, terminators included, and compare them with what the typed string calls read
 * and write.
 */
#include <utility/RegKeyEx.h>
#include <utility/SystemInfo.h>

#include <platform/testing/TestEnvironment.h>
#include <platform/win/Monitors.h>
#include <platform/win/NamedMutex.h>

#include <gtest/gtest.h>

#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QUuid>

#include <csignal>
#include <functional>
#include <memory>
#include <vector>

#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

// ---- monitors ----

namespace {

// Installs a fixed set of monitor rectangles for one scope. The destructor passes nullopt, which
// drops the override and does not bring back an earlier one, so two layouts should not overlap in
// time.
class MonitorLayout
{
public:
    explicit MonitorLayout(std::vector<RECT> rects) { tavex::SetMonitorRectsForTesting(std::move(rects)); }
    ~MonitorLayout() { tavex::SetMonitorRectsForTesting(std::nullopt); }
};

bool SameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

} // namespace

TEST(Monitors, TheVirtualDesktopBoundsEveryMonitor)
{
    struct Case {
        const char* name;
        std::vector<RECT> monitors;
        RECT bounds;
    };
    // In "second to the left" the bounds take the smallest left and top, -1280 and min(0, 200) =
    // 0, and the largest right and bottom, 1920 and max(1080, 1224) = 1224.
    const Case cases[] = {
        {"one monitor", {{0, 0, 1920, 1080}}, {0, 0, 1920, 1080}},
        {"second to the left", {{0, 0, 1920, 1080}, {-1280, 200, 0, 1224}}, {-1280, 0, 1920, 1224}},
        {"second above", {{0, 0, 1600, 900}, {100, -1050, 1780, 0}}, {0, -1050, 1780, 900}},
        {"three in a row", {{0, 0, 800, 600}, {800, 0, 1600, 600}, {1600, 0, 2400, 768}}, {0, 0, 2400, 768}},
    };
    for (const Case& c : cases) {
        // The layout has to exist before the monitors are enumerated. It ends with the iteration,
        // so no case sees the rectangles of another.
        MonitorLayout layout(c.monitors);
        QVXUtl::CMonitorList list;
        EXPECT_EQ(list.Enumerate(), static_cast<int>(c.monitors.size())) << c.name;
        EXPECT_EQ(list.GetCount(), static_cast<INT_PTR>(c.monitors.size())) << c.name;
        EXPECT_EQ(list.GetMonitorCount(), static_cast<int>(c.monitors.size())) << c.name;
        EXPECT_TRUE(SameRect(list.GetBoundingRect(), c.bounds)) << c.name;
        ASSERT_NE(list.GetAt(0), nullptr);
        // Index 0 is the first rectangle given, even when another monitor lies further left or
        // higher.
        EXPECT_EQ(list.GetAt(0)->right, c.monitors[0].right) << c.name;

        int width = 0, height = 0;
        // Seeded with 7, which no case expects, so a call that left the origin untouched would
        // fail.
        POINT origin{7, 7};
        // With 1 as the last argument the call returns a list that the caller must delete, hence
        // the unique_ptr. With 0 it returns null, as checked at the end of the loop.
        std::unique_ptr<QVXUtl::CMonitorList> kept(GetVirtualScreenRect(&width, &height, &origin, 1));
        EXPECT_EQ(width, c.bounds.right - c.bounds.left) << c.name;
        EXPECT_EQ(height, c.bounds.bottom - c.bounds.top) << c.name;
        EXPECT_EQ(origin.x, c.bounds.left) << c.name;
        EXPECT_EQ(origin.y, c.bounds.top) << c.name;
        ASSERT_NE(kept, nullptr);
        EXPECT_EQ(kept->GetCount(), static_cast<INT_PTR>(c.monitors.size()));
        EXPECT_EQ(GetVirtualScreenRect(&width, &height, &origin, 0), nullptr);
    }
}

TEST(Monitors, TheApplicationsScreensAreTheMonitors)
{
    QScreen* primary = QGuiApplication::primaryScreen();
    ASSERT_NE(primary, nullptr);
    // No layout is installed in this test, so the list has to come from the application's real
    // screens, with the primary screen at index 0.
    QVXUtl::CMonitorList list;
    EXPECT_EQ(list.Enumerate(), QGuiApplication::screens().size());
    const QRect g = primary->geometry();
    ASSERT_NE(list.GetAt(0), nullptr);
    EXPECT_EQ(list.GetAt(0)->left, g.left());
    EXPECT_EQ(list.GetAt(0)->top, g.top());
    // QRect::right() is left + width - 1, while the right and bottom of a RECT are exclusive. A
    // screen at 0 that is 1920 wide must give 1920, not 1919, so the edge is computed from the
    // width.
    EXPECT_EQ(list.GetAt(0)->right, g.left() + g.width());
    EXPECT_EQ(list.GetAt(0)->bottom, g.top() + g.height());
}

TEST(Monitors, WithoutMonitorsTheSizeStaysAndTheOriginIsZero)
{
    // An empty vector is an override with zero monitors, unlike nullopt, which removes the
    // override.
    MonitorLayout none({});
    QVXUtl::CMonitorList list;
    EXPECT_EQ(list.Enumerate(), 0);
    EXPECT_TRUE(SameRect(list.GetBoundingRect(), RECT{0, 0, 0, 0}));
    EXPECT_EQ(list.GetAt(0), nullptr);

    // Without monitors the size keeps the caller's values while the origin is overwritten with 0,
    // so a caller has to put a usable size in before the call.
    int width = 640, height = 480;
    POINT origin{5, 5};
    std::unique_ptr<QVXUtl::CMonitorList> kept(GetVirtualScreenRect(&width, &height, &origin, 1));
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 480);
    EXPECT_EQ(origin.x, 0);
    EXPECT_EQ(origin.y, 0);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->GetCount(), 0);
}

// ---- display acceleration ----

TEST(DisplayAcceleration, LeavesTheDisplaysAlone)
{
    // An adapter as the original would find it; nothing here reads or lowers it.
    CRegKey video;
    ASSERT_EQ(video.Create(HKEY_LOCAL_MACHINE, u"HARDWARE\\DEVICEMAP\\VIDEO"), ERROR_SUCCESS);
    video.SetDWORDValue(u"MaxObjectNumber", 0);
    // The text is the kernel path of the adapter key created next, where \Registry\Machine stands
    // for HKEY_LOCAL_MACHINE.
    video.SetStringValue(u"\\Device\\Video0", u"\\Registry\\Machine\\System\\CurrentControlSet\\Services\\x\\Device0");
    CRegKey adapter;
    ASSERT_EQ(adapter.Create(HKEY_LOCAL_MACHINE, u"System\\CurrentControlSet\\Services\\x\\Device0"), ERROR_SUCCESS);

    CDisplayAcceleration acceleration;
    acceleration.ReadAdapters();
    acceleration.DisableAcceleration();
    // The list stays empty although the registry now describes an adapter.
    EXPECT_EQ(acceleration.GetAdapters().GetSize(), 0);
    DWORD level = 0;
    // The value was never created, so a successful query would mean that DisableAcceleration had
    // written it. The same query after RestoreAcceleration covers that call too.
    EXPECT_NE(adapter.QueryDWORDValue(u"Acceleration.Level", level), ERROR_SUCCESS);
    acceleration.RestoreAcceleration();
    EXPECT_NE(adapter.QueryDWORDValue(u"Acceleration.Level", level), ERROR_SUCCESS);
}

// ---- named mutex ----

namespace {

// Gives each test a random mutex name, so that runs at the same time or leftovers of an earlier
// run cannot hold it.
class NamedMutexTest : public ::testing::Test
{
protected:
    void TearDown() override { QFile::remove(tavex::NamedMutexLockPath(name.c_str())); }
    std::u16string name =
        (QStringLiteral("TavexTest.") + QUuid::createUuid().toString(QUuid::WithoutBraces)).toStdU16String();

    // Runs body in a child process (as another user when given) and keeps
    // the child, holding what body opened, until Release.
    static pid_t InChild(const std::function<int()>& body, uid_t user = 0)
    {
        // The pipe carries the answer and also synchronises: the parent's read blocks until body
        // has run in the child, so the mutex is already taken when InChild returns.
        int ready[2];
        if (pipe(ready) != 0)
            return -1;
        const pid_t child = fork();
        if (child == 0) {
            close(ready[0]);
            // 90 marks a failed setuid. It differs from the answers 0 to 3 that the bodies give,
            // so a failed switch of user cannot pass for a result.
            const char answer = (user != 0 && setuid(user) != 0) ? char(90) : static_cast<char>(body());
            (void)!write(ready[1], &answer, 1);
            // Staying alive keeps the child's descriptors open, and with them whatever body left
            // open. The SIGTERM from Release ends the wait.
            pause();
            // _exit skips the exit handlers and stdio buffers copied from the parent, which would
            // otherwise run or be flushed a second time.
            _exit(0);
        }
        // The parent has to close its own write end. Otherwise a child that dies before answering
        // would leave the read waiting forever instead of returning 0, which becomes the answer
        // -1.
        close(ready[1]);
        char answer = -1;
        if (child < 0 || read(ready[0], &answer, 1) != 1)
            answer = -1;
        close(ready[0]);
        s_lastChildAnswer = answer;
        return child;
    }
    static void Release(pid_t child)
    {
        // InChild returns -1 when pipe or fork fails, and kill(-1) would signal every process the
        // user may reach.
        if (child <= 0)
            return;
        int status = 0;
        kill(child, SIGTERM);
        // Waiting reaps the child and ensures that its descriptors are closed, so the caller can
        // check at once that the name is free.
        waitpid(child, &status, 0);
    }
    // Answer of the latest InChild call, or -1 when no byte arrived. The next call overwrites it,
    // so read it before starting another child.
    static inline int s_lastChildAnswer = -1;
};

} // namespace

TEST_F(NamedMutexTest, ASecondHolderOfTheNameSeesTheFirst)
{
    CNamedMutex first(name.c_str());
    EXPECT_FALSE(first.AlreadyExists());
    EXPECT_EQ(first.GetLastError(), ERROR_SUCCESS);
    {
        CNamedMutex second(name.c_str());
        EXPECT_TRUE(second.AlreadyExists());
        EXPECT_EQ(second.GetLastError(), ERROR_ALREADY_EXISTS);
    }
    const std::u16string other = name + u".other";
    CNamedMutex unrelated(other.c_str());
    EXPECT_FALSE(unrelated.AlreadyExists());
    unrelated.Close();
    // TearDown removes only the lock file of the fixture's own name, so this extra one is removed
    // here.
    QFile::remove(tavex::NamedMutexLockPath(other.c_str()));

    // The second holder has already gone with its block, so closing the first leaves the name
    // without a holder.
    first.Close();
    CNamedMutex after(name.c_str());
    EXPECT_FALSE(after.AlreadyExists());
}

TEST_F(NamedMutexTest, AnotherProcessHoldingTheNameCounts)
{
    const std::u16string mutexName = name;
    const pid_t child = InChild([&] {
        // Static, so that the object outlives the lambda. A local would be destroyed on return and
        // free the name before the parent looks.
        static CNamedMutex held(mutexName.c_str());
        return held.AlreadyExists() ? 1 : 0;
    });
    ASSERT_GT(child, 0);
    EXPECT_EQ(s_lastChildAnswer, 0);
    {
        CNamedMutex mine(name.c_str());
        EXPECT_TRUE(mine.AlreadyExists());
    }
    Release(child);
    CNamedMutex mine(name.c_str());
    EXPECT_FALSE(mine.AlreadyExists());
}

TEST_F(NamedMutexTest, AnotherUsersInstanceCounts)
{
    const passwd* nobody = getpwnam("nobody");
    // Only root can switch the child to another user with setuid.
    if (geteuid() != 0 || !nobody)
        GTEST_SKIP() << "needs root to start a process of another user";
    CNamedMutex mine(name.c_str());
    ASSERT_FALSE(mine.AlreadyExists());
    const std::u16string mutexName = name;
    const pid_t child = InChild(
        [&] {
            // A local is enough here: the parent holds the name, and the child only has to report
            // what it saw.
            CNamedMutex theirs(mutexName.c_str());
            return theirs.AlreadyExists() ? 1 : 0;
        },
        nobody->pw_uid);
    EXPECT_EQ(s_lastChildAnswer, 1);
    Release(child);

    // A lock file the other user may not even open still means "running".
    mine.Close();
    // Only the owner may read the file now, so the other user cannot open it. The parent has
    // closed its mutex, so the child's "exists" comes from the refusal and not from a live holder.
    QFile::setPermissions(tavex::NamedMutexLockPath(name.c_str()), QFileDevice::ReadOwner);
    const pid_t denied = InChild(
        [&] {
            CNamedMutex theirs(mutexName.c_str());
            // Packs two checks into one byte: 1 for AlreadyExists plus 2 for ERROR_ACCESS_DENIED,
            // so 3 means that both held.
            return (theirs.AlreadyExists() ? 1 : 0) + (theirs.GetLastError() == ERROR_ACCESS_DENIED ? 2 : 0);
        },
        nobody->pw_uid);
    EXPECT_EQ(s_lastChildAnswer, 3);
    Release(denied);
}

// ---- registry strings ----

namespace {

class RegistryStrings : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_EQ(key.Create(HKEY_CURRENT_USER, u"Software\\Plindorex\\Tests"), ERROR_SUCCESS); }
    // Stores exactly the units given and adds no terminator, so malformed data can be written.
    // extraBytes shifts the byte count: three units with -1 give 3 * 2 - 1 = 5 bytes, an odd
    // length.
    void SetRaw(LPCWSTR name, DWORD type, const std::u16string& units, int extraBytes = 0)
    {
        ASSERT_EQ(key.SetValue(name, type, units.data(), static_cast<ULONG>(units.size() * 2 + extraBytes)),
                  ERROR_SUCCESS);
    }
    CRegKeyEx key;
};

} // namespace

TEST_F(RegistryStrings, MultiStringsReadAsArrays)
{
    using namespace std::string_literals;
    struct Case {
        const char* name;
        DWORD type;
        std::u16string units;
        int extraBytes;
        LONG rc;
        std::vector<std::u16string> items;
    };
    // The s suffix keeps embedded zeros and leaves out the literal's own terminator, so u"a\0"s is
    // two units. That list lacks the second closing zero and is invalid, while data that is empty
    // or starts with a zero reads as an empty list.
    const Case cases[] = {
        {"two strings", REG_MULTI_SZ, u"a\0bc\0\0"s, 0, ERROR_SUCCESS, {u"a", u"bc"}},
        {"an empty string inside", REG_MULTI_SZ, u"a\0\0b\0\0"s, 0, ERROR_SUCCESS, {u"a", u"", u"b"}},
        {"one zero at the end", REG_MULTI_SZ, u"a\0"s, 0, ERROR_INVALID_DATA, {}},
        {"first character zero", REG_MULTI_SZ, u"\0\0"s, 0, ERROR_SUCCESS, {}},
        {"no data", REG_MULTI_SZ, u""s, 0, ERROR_SUCCESS, {}},
        {"no closing zero", REG_MULTI_SZ, u"a\0b"s, 0, ERROR_INVALID_DATA, {}},
        {"odd length", REG_MULTI_SZ, u"a\0\0"s, -1, ERROR_INVALID_DATA, {}},
        {"plain string", REG_SZ, u"a\0"s, 0, ERROR_BADKEY, {}},
    };
    for (const Case& c : cases) {
        SetRaw(u"List", c.type, c.units, c.extraBytes);
        CStringArray out;
        // The old entry must be gone after every query, failed ones included, because the size is
        // compared with zero items there.
        out.Add(u"stale");
        EXPECT_EQ(key.QueryStringArrayValue(u"List", out), c.rc) << c.name;
        ASSERT_EQ(out.GetSize(), static_cast<INT_PTR>(c.items.size())) << c.name;
        for (std::size_t i = 0; i < c.items.size(); ++i)
            EXPECT_EQ(out[static_cast<INT_PTR>(i)], CString(c.items[i].c_str())) << c.name;
    }
    CStringArray out;
    EXPECT_EQ(key.QueryStringArrayValue(u"Missing", out), static_cast<LONG>(ERROR_FILE_NOT_FOUND));
}

TEST_F(RegistryStrings, ArraysAreWrittenWithoutTheirEmptyTexts)
{
    CStringArray texts;
    texts.Add(u"a");
    texts.Add(u"");
    texts.Add(u"b");
    ASSERT_EQ(key.SetStringArrayValue(u"List", texts), ERROR_SUCCESS);
    DWORD type = 0;
    char16_t data[16] = {};
    ULONG bytes = sizeof(data);
    ASSERT_EQ(key.QueryValue(u"List", &type, data, &bytes), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_MULTI_SZ);
    // Both strings are built with an explicit length, since a plain conversion would stop at the
    // first zero. Without the empty text the list takes 5 units, or 10 bytes.
    EXPECT_EQ(std::u16string(data, bytes / 2), std::u16string(u"a\0b\0\0", 5));

    CStringArray none;
    ASSERT_EQ(key.SetStringArrayValue(u"Empty", none), ERROR_SUCCESS);
    CStringArray back;
    EXPECT_EQ(key.QueryStringArrayValue(u"Empty", back), ERROR_SUCCESS);
    EXPECT_EQ(back.GetSize(), 0);
}

TEST_F(RegistryStrings, StringValuesOfEachTextType)
{
    using namespace std::string_literals;
    SetRaw(u"Sz", REG_SZ, u"text\0"s);
    SetRaw(u"Expand", REG_EXPAND_SZ, u"%TEMP%\\x\0"s);
    SetRaw(u"Multi", REG_MULTI_SZ, u"first\0second\0\0"s);
    SetRaw(u"Unterminated", REG_SZ, u"abc"s);
    key.SetDWORDValue(u"Number", 5);
    struct Case {
        LPCWSTR name;
        LONG rc;
        const char16_t* text;
    };
    // Expandable text comes back unexpanded, a multi-string gives its first entry, and text
    // without a terminator is read whole. A number returns success but leaves the output alone, so
    // the return code alone does not show that text was read.
    const Case cases[] = {
        {u"Sz", ERROR_SUCCESS, u"text"},          {u"Expand", ERROR_SUCCESS, u"%TEMP%\\x"},
        {u"Multi", ERROR_SUCCESS, u"first"},      {u"Unterminated", ERROR_SUCCESS, u"abc"},
        {u"Number", ERROR_SUCCESS, u"unchanged"}, {u"Missing", static_cast<LONG>(ERROR_FILE_NOT_FOUND), u"unchanged"},
    };
    for (const Case& c : cases) {
        CString out(u"unchanged");
        EXPECT_EQ(key.QueryStringValue(c.name, &out), c.rc) << CString(c.name).toUtf8();
        EXPECT_EQ(out, CString(c.text)) << CString(c.name).toUtf8();
    }
    // A null output is reported as -1, which is none of the registry codes expected above.
    EXPECT_EQ(key.QueryStringValue(u"Sz", static_cast<CString*>(nullptr)), -1);
}
