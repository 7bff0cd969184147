// The registry store and API: typed values across processes, names without
// case, reading by size, stable enumeration with deletion, handles to deleted
// keys, saves that survive a crash, damaged files kept, and the folders that
// TAVEX_HOME relocates.
#include <platform/win/AppFolders.h>
#include <platform/win/Registry.h>
#include <platform/win/tests/helpers/RegistryFixture.h>
#include <platform/testing/KillHarness.h>
#include <platform/testing/TestEnvironment.h>
#include <platform/testing/Unprivileged.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <chrono>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tavex::registry_test;

namespace {

// Path below the predefined root a test picks. Creating it also creates the parents it lacks, so a
// test can start from an empty store and needs one Create call.
constexpr const WCHAR* kKey = u"Software\\Plindorex\\Tavex\\1.0\\Registry Test";

// Lends out the string's own zero-terminated buffer, so the pointer is good only while the QString
// lives unchanged. A temporary passed inside a call argument lasts until that call returns. A
// pointer that is kept needs a named string behind it, as tooLong is for the path table further
// down.
const WCHAR* W(const QString& s)
{
    return reinterpret_cast<const WCHAR*>(s.utf16());
}

// Runs the helper program to its end and returns its exit code. A timeout, a failed start and a
// crash all give -1, which no normal exit yields, so a comparison with an expected code also
// catches a helper that never finished properly. The errors text is left untouched on a timeout or
// failed start.
int RunHelper(const QStringList& arguments, QString* errors = nullptr)
{
    QProcess helper;
    helper.start(QStringLiteral(TAVEX_REGISTRY_HELPER), arguments);
    // This also returns false at once when the program could not be started. After a real timeout
    // the QProcess destructor kills the helper, so it does not go on writing to the store during
    // later tests.
    if (!helper.waitForFinished(60000))
        return -1;
    if (errors)
        *errors = QString::fromUtf8(helper.readAllStandardError());
    return helper.exitStatus() == QProcess::NormalExit ? helper.exitCode() : -1;
}

// Walks the indexes upward until the registry reports the end. Another error is recorded as a test
// failure and ends the walk, so the loop cannot spin on an index that keeps failing. The order is
// the registry's own, and callers compare it as it comes.
QStringList SubKeys(HKEY key)
{
    QStringList names;
    WCHAR name[256];
    for (DWORD i = 0;; ++i) {
        // The call replaces length with the length of the name it returned, so the capacity has to
        // be set again on each turn. The 256 includes room for the closing zero, which leaves 255
        // characters for a name.
        DWORD length = 256;
        const LONG rc = RegEnumKeyExW(key, i, name, &length, nullptr, nullptr, nullptr, nullptr);
        if (rc == ERROR_NO_MORE_ITEMS)
            break;
        EXPECT_EQ(rc, ERROR_SUCCESS);
        if (rc != ERROR_SUCCESS)
            break;
        names << QString::fromUtf16(name, length);
    }
    return names;
}

// Works like SubKeys for values, but takes the first code other than success as the end of the
// list and records no failure. The handle therefore needs read access for the result to mean
// anything.
QStringList ValueNames(HKEY key)
{
    QStringList names;
    WCHAR name[256];
    for (DWORD i = 0;; ++i) {
        DWORD length = 256;
        const LONG rc = RegEnumValueW(key, i, name, &length, nullptr, nullptr, nullptr, nullptr);
        if (rc != ERROR_SUCCESS)
            break;
        names << QString::fromUtf16(name, length);
    }
    return names;
}

// Finds the copies set aside next to the store, matching names such as registry.json.damaged with
// anything after it. The result holds bare file names, so callers put the store's folder in front
// before they read or remove one.
QStringList DamagedFiles(const QString& storePath)
{
    const QFileInfo info(storePath);
    return QDir(info.absolutePath()).entryList({info.fileName() + QStringLiteral(".damaged*")}, QDir::Files);
}

// Gives an empty array for a file that cannot be opened, the same as for an empty file. The
// comparisons of a store before and after an event therefore rely on a store having been saved
// first.
QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Creates the folder first, since a home in which nothing has been saved may not have it yet. The
// QFile destructor closes and flushes the file, so the bytes are in place when the registry next
// looks. A failed ASSERT here leaves only this function, and the calling test runs on.
void WriteFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Drops the store held in memory before and after a test, so the test loads its data from the
// files of its own environment.
class Registry : public ::testing::Test
{
protected:
    void SetUp() override { tavex::ResetRegistryForTesting(); }
    void TearDown() override
    {
        // Hooks installed by tests capture local variables by reference. Those are gone once the
        // test body has returned, so the hook has to go before a later save could call it. The
        // batch test that counts saves relies on this and does not remove its hook itself.
        tavex::SetRegistrySaveFaultForTesting(nullptr);
        tavex::ResetRegistryForTesting();
    }
};

// ---------------------------------------------------------------- typed values

TEST_F(Registry, TypedValuesComeBackByteForByteFromTheFile)
{
    ASSERT_EQ(WriteTypedValues(), QString());
    tavex::ResetRegistryForTesting(); // as a new process would, from disk only
    EXPECT_EQ(CheckTypedValues(), QString());
}

TEST_F(Registry, AnotherProcessReadsWhatThisOneWroteAndTheOtherWayRound)
{
    ASSERT_EQ(WriteTypedValues(), QString());
    QString errors;
    EXPECT_EQ(RunHelper({QStringLiteral("check-typed")}, &errors), 0) << errors.toStdString();

    CRegKey key;
    ASSERT_EQ(key.Open(HKEY_CURRENT_USER, kTypedKey), ERROR_SUCCESS);
    // This succeeds only when WriteTypedValues really stored Binary. It also makes this process's
    // view differ from the set the helper is about to write, so the last check cannot be met by
    // memory left over from the first write.
    ASSERT_EQ(key.DeleteValue(u"Binary"), ERROR_SUCCESS);
    ASSERT_EQ(RunHelper({QStringLiteral("write-typed")}, &errors), 0) << errors.toStdString();
    // No reset: the open store notices that the file changed under it.
    EXPECT_EQ(CheckTypedValues(), QString());
}

// Two processes write different names into one key at the same time. A writer that saved its own
// older picture of the store would wipe out the other's values, so finding all 120 names
// afterwards shows that changes are merged.
TEST_F(Registry, WritersInTwoProcessesLoseNothing)
{
    QProcess other;
    other.start(QStringLiteral(TAVEX_REGISTRY_HELPER),
                {QStringLiteral("write-many"), QStringLiteral("Other"), QStringLiteral("60")});
    // Waits for the helper to be running so that its 60 writes have a chance to overlap with the
    // loop below.
    ASSERT_TRUE(other.waitForStarted());
    CRegKey key;
    ASSERT_EQ(key.Create(HKEY_CURRENT_USER, kConcurrentKey), ERROR_SUCCESS);
    for (int i = 0; i < 60; ++i)
        ASSERT_EQ(key.SetDWORDValue(W(QStringLiteral("Mine%1").arg(i)), static_cast<DWORD>(i)), ERROR_SUCCESS);
    ASSERT_TRUE(other.waitForFinished(60000));
    ASSERT_EQ(other.exitCode(), 0) << other.readAllStandardError().toStdString();

    // Without the reset the check could be answered from memory. The file is what both processes
    // have to agree on.
    tavex::ResetRegistryForTesting();
    ASSERT_EQ(key.Open(HKEY_CURRENT_USER, kConcurrentKey, KEY_READ), ERROR_SUCCESS);
    for (int i = 0; i < 60; ++i) {
        for (const char* prefix : {"Mine", "Other"}) {
            // Lies outside the 0 to 59 that was written, so a query that fails and leaves the
            // variable alone cannot pass the comparison too.
            DWORD value = 12345;
            EXPECT_EQ(key.QueryDWORDValue(W(QStringLiteral("%1%2").arg(QLatin1String(prefix)).arg(i)), value),
                      ERROR_SUCCESS)
                << prefix << i;
            EXPECT_EQ(value, static_cast<DWORD>(i));
        }
    }
}

// Eight threads each write and read back 40 values below a sub-key of their own. None of them
// creates the shared parent beforehand, so they also race to create it.
TEST_F(Registry, ThreadsShareTheStore)
{
    constexpr int kThreads = 8, kEach = 40;
    std::vector<std::thread> threads;
    // Threads count their failures here instead of asserting, because an ASSERT inside the lambda
    // would only leave the lambda. The main thread checks the total after joining them all.
    std::atomic<int> failures{0};
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &failures] {
            const QString path = QString::fromUtf16(kKey) + QStringLiteral("\\Thread%1").arg(t);
            for (int i = 0; i < kEach; ++i) {
                CRegKey key;
                DWORD back = 0;
                const QString name = QStringLiteral("V%1").arg(i);
                // ERROR_SUCCESS is zero, so the first call that returns an error ends the chain
                // and counts as one failure. The value read back is compared only when all three
                // calls succeeded.
                if (key.Create(HKEY_CURRENT_USER, W(path)) || key.SetDWORDValue(W(name), i) ||
                    key.QueryDWORDValue(W(name), back) || back != static_cast<DWORD>(i))
                    ++failures;
            }
        });
    }
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(failures.load(), 0);
    tavex::ResetRegistryForTesting();
    CRegKey key;
    ASSERT_EQ(key.Open(HKEY_CURRENT_USER, kKey, KEY_READ), ERROR_SUCCESS);
    EXPECT_EQ(SubKeys(key).size(), kThreads);
    DWORD values = 0;
    CRegKey last;
    // Thread numbers run from 0 to 7, so this is the sub-key of the last thread started. Its value
    // count must be the 40 written by that one thread, not the 320 written by all of them.
    ASSERT_EQ(last.Open(key, u"Thread7", KEY_READ), ERROR_SUCCESS);
    ASSERT_EQ(RegQueryInfoKeyW(last, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr, nullptr,
                               nullptr, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(values, static_cast<DWORD>(kEach));
}

// ----------------------------------------------------------------------- names

TEST_F(Registry, NamesCompareWithoutCaseAndKeepTheirCase)
{
    CRegKey key;
    ASSERT_EQ(key.Create(HKEY_CURRENT_USER, u"Software\\MixedCase\\SubKey"), ERROR_SUCCESS);
    ASSERT_EQ(key.SetDWORDValue(u"ValueName", 1), ERROR_SUCCESS);
    ASSERT_EQ(key.SetDWORDValue(u"VALUENAME", 2), ERROR_SUCCESS); // the same value

    CRegKey again;
    DWORD disposition = 0;
    // The same path in other letter case has to find the existing key. The disposition tells the
    // two outcomes apart, because Create succeeds either way.
    ASSERT_EQ(again.Create(HKEY_CURRENT_USER, u"SOFTWARE\\mixedcase\\SUBKEY", nullptr, REG_OPTION_NON_VOLATILE,
                           KEY_READ | KEY_WRITE, nullptr, &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
    DWORD value = 0;
    EXPECT_EQ(again.QueryDWORDValue(u"valuename", value), ERROR_SUCCESS);
    EXPECT_EQ(value, 2u);

    tavex::ResetRegistryForTesting();
    CRegKey parent;
    ASSERT_EQ(parent.Open(HKEY_CURRENT_USER, u"software\\MIXEDCASE", KEY_READ), ERROR_SUCCESS);
    EXPECT_EQ(SubKeys(parent), QStringList{QStringLiteral("SubKey")});
    CRegKey child;
    ASSERT_EQ(child.Open(parent, u"subkey", KEY_READ), ERROR_SUCCESS);
    // The value keeps the spelling of its first write. The later write as VALUENAME changed the
    // data from 1 to 2 but neither renamed the value nor added a second one, and the file
    // preserves that.
    EXPECT_EQ(ValueNames(child), QStringList{QStringLiteral("ValueName")});
    CRegKey root;
    ASSERT_EQ(root.Open(HKEY_CURRENT_USER, u"SOFTWARE", KEY_READ), ERROR_SUCCESS);
    // Exactly one key below Software can be expected only because the test has a store to itself.
    // Keys left by another test would show up here.
    EXPECT_EQ(SubKeys(root), QStringList{QStringLiteral("MixedCase")});
}

TEST_F(Registry, SubKeysEnumerateSortedWithoutCaseAndValuesInCreationOrder)
{
    CRegKey key;
    ASSERT_EQ(key.Create(HKEY_CURRENT_USER, kKey), ERROR_SUCCESS);
    // Upper-cased comparison puts "_x" (0x5F) after the letters, as the registry does.
    for (const WCHAR* name : {u"b", u"_x", u"C", u"a1", u"A"}) {
        CRegKey sub;
        ASSERT_EQ(sub.Create(key, name), ERROR_SUCCESS);
        ASSERT_EQ(key.SetDWORDValue(name, 0), ERROR_SUCCESS);
    }
    // Compared in upper case the names are A, A1, B, C and _X. A comes before A1 as its shorter
    // prefix, and the underscore at 0x5F follows C at 0x43. A lower-cased comparison would put _x
    // first, since 0x5F is below the 0x61 of a.
    const QStringList sorted{"A", "a1", "b", "C", "_x"};
    const QStringList created{"b", "_x", "C", "a1", "A"};
    EXPECT_EQ(SubKeys(key), sorted);
    EXPECT_EQ(ValueNames(key), created);
    // Both orders have to survive the file. The creation order of values cannot be worked out from
    // their names, so the file must preserve it.
    tavex::ResetRegistryForTesting();
    ASSERT_EQ(key.Open(HKEY_CURRENT_USER, kKey, KEY_READ), ERROR_SUCCESS);
    EXPECT_EQ(SubKeys(key), sorted);
    EXPECT_EQ(ValueNames(key), created);
}

TEST_F(Registry, KeyPathsAreCheckedLikeTheRegistryChecksThem)
{
    struct Case {
        const WCHAR* path;
        LONG expected;
    };
    // One character more than the 255 a key name may have. The string is a named local because the
    // table below holds a bare pointer into it.
    const QString tooLong = QStringLiteral("Software\\") + QString(256, u'k');
    // One backslash at the end is tolerated, while a leading or doubled one leaves an empty name
    // in the path and is refused. The length limit applies to a single component and has its own
    // error code.
    const Case cases[] = {
        {u"Software\\Paths\\Trailing\\", ERROR_SUCCESS},
        {u"\\Software\\Paths", ERROR_BAD_PATHNAME},
        {u"Software\\\\Paths", ERROR_BAD_PATHNAME},
        {W(tooLong), ERROR_INVALID_PARAMETER},
    };
    for (const Case& c : cases) {
        HKEY key = nullptr;
        EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, c.path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  c.expected)
            << QString::fromUtf16(c.path).toStdString();
        if (key)
            RegCloseKey(key);
    }
    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Paths\\Trailing", 0, KEY_READ, &key), ERROR_SUCCESS);
    RegCloseKey(key);
    // The variable still holds the value of the handle just closed. The failing open must
    // overwrite it with null, otherwise a caller that tests only the handle would go on with a
    // dead one.
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Paths\\Missing", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(key, nullptr);
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software", 0, KEY_READ, nullptr), ERROR_INVALID_PARAMETER);
}

// --------------------------------------------------------------- reading by size

TEST_F(Registry, ValuesAreReadBySize)
{
    CRegKey key;
    ASSERT_EQ(key.Create(HKEY_CURRENT_USER, kKey), ERROR_SUCCESS);
    // The length is given because the data contains zeros. Built from the literal alone, the array
    // would stop after the first byte.
    const QByteArray blob("\x01\0\x02\0\x03\0\x04", 7);
    ASSERT_EQ(key.SetBinaryValue(u"Blob", blob.constData(), 7), ERROR_SUCCESS);

    DWORD type = 0, size = 0;
    // A null buffer asks for type and size only, and this counts as success, not as too little
    // room.
    EXPECT_EQ(RegQueryValueExW(key, u"Blob", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 7u);
    EXPECT_EQ(type, REG_BINARY);

    BYTE buffer[16] = {};
    // One byte too few for the 7 stored. The call reports the size needed through the same
    // variable that carried the capacity, so a caller can allocate and try again, and must set the
    // variable before each call.
    size = 6;
    EXPECT_EQ(RegQueryValueExW(key, u"Blob", nullptr, &type, buffer, &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, 7u);
    size = 7;
    EXPECT_EQ(RegQueryValueExW(key, u"Blob", nullptr, &type, buffer, &size), ERROR_SUCCESS);
    EXPECT_EQ(QByteArray(reinterpret_cast<char*>(buffer), 7), blob);
    // With room to spare the size comes down from 16 to the 7 bytes delivered.
    size = 16;
    EXPECT_EQ(RegQueryValueExW(key, u"Blob", nullptr, &type, buffer, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 7u);

    // A buffer without a size gives the call no way to know how much it may write, so it is
    // refused even though the value exists.
    EXPECT_EQ(RegQueryValueExW(key, u"Blob", nullptr, &type, buffer, nullptr), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegQueryValueExW(key, u"Missing", nullptr, &type, nullptr, &size), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegQueryValueExW(key, nullptr, nullptr, &type, nullptr, &size), ERROR_FILE_NOT_FOUND); // no default yet

    ULONG bytes = 3;
    EXPECT_EQ(key.QueryBinaryValue(u"Blob", buffer, &bytes), ERROR_MORE_DATA);
    EXPECT_EQ(bytes, 7u);
}

TEST_F(Registry, KeyClassQueriesGiveTheSizeNeededAndCheckTheType)
{
    CRegKey key;
    ASSERT_EQ(key.Create(HKEY_CURRENT_USER, kKey), ERROR_SUCCESS);
    ASSERT_EQ(key.SetStringValue(u"Text", u"Hello"), ERROR_SUCCESS);
    // The literal spells a, 0, b, c, 0 and the compiler adds one more zero. The two zeros together
    // mark the end of the list, and the length is found by looking for them.
    ASSERT_EQ(key.SetMultiStringValue(u"List", u"a\0bc\0"), ERROR_SUCCESS);
    ASSERT_EQ(key.SetDWORDValue(u"Number", 7), ERROR_SUCCESS);
    // Both the highest and the lowest bit are set. A trip through a double, with 53 bits of
    // precision, would lose the lowest one, so the test notices if the number is stored as a
    // floating-point JSON number.
    ASSERT_EQ(key.SetQWORDValue(u"Big", 0x8000000000000001ull), ERROR_SUCCESS);

    WCHAR text[16];
    ULONG chars = 0;
    // The CRegKey string queries count characters including the closing zero, so Hello takes 6.
    // The plain registry calls count bytes, which would be 12.
    EXPECT_EQ(key.QueryStringValue(u"Text", nullptr, &chars), ERROR_SUCCESS);
    EXPECT_EQ(chars, 6u);
    chars = 3;
    EXPECT_EQ(key.QueryStringValue(u"Text", text, &chars), ERROR_MORE_DATA);
    EXPECT_EQ(chars, 6u);
    chars = 16;
    EXPECT_EQ(key.QueryStringValue(u"Text", text, &chars), ERROR_SUCCESS);
    EXPECT_EQ(chars, 6u);
    EXPECT_EQ(QString::fromUtf16(text), QStringLiteral("Hello"));

    DWORD size = 0;
    EXPECT_EQ(RegQueryValueExW(key, u"List", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 12u); // a, 0, b, c, 0, 0
    chars = 16;
    EXPECT_EQ(key.QueryMultiStringValue(u"List", text, &chars), ERROR_SUCCESS);
    EXPECT_EQ(chars, 6u);
    // The explicit length of 6 makes both sides include the zeros inside the list. Without it the
    // comparison would end after the first string.
    EXPECT_EQ(QString::fromUtf16(text, 6), QString::fromUtf16(u"a\0bc\0\0", 6));
    chars = 2;
    EXPECT_EQ(key.QueryMultiStringValue(u"List", text, &chars), ERROR_MORE_DATA);
    EXPECT_EQ(chars, 6u);

    DWORD number = 0;
    ULONGLONG big = 0;
    EXPECT_EQ(key.QueryDWORDValue(u"Number", number), ERROR_SUCCESS);
    EXPECT_EQ(number, 7u);
    EXPECT_EQ(key.QueryQWORDValue(u"Big", big), ERROR_SUCCESS);
    EXPECT_EQ(big, 0x8000000000000001ull);

    // Each typed query refuses a value of another type.
    chars = 16;
    EXPECT_EQ(key.QueryStringValue(u"Number", text, &chars), ERROR_INVALID_DATA);
    chars = 16;
    EXPECT_EQ(key.QueryMultiStringValue(u"Text", text, &chars), ERROR_INVALID_DATA);
    // Binary data of exactly the size of a DWORD. The size fits, so only the stored type can cause
    // the refusal.
    ASSERT_EQ(key.SetBinaryValue(u"Four bytes", "\x01\x02\x03\x04", 4), ERROR_SUCCESS);
    EXPECT_EQ(key.QueryDWORDValue(u"Four bytes", number), ERROR_INVALID_DATA);
    // Hello with its zero takes 12 bytes and does not fit into the 4 of a DWORD, so this gives
    // ERROR_MORE_DATA. In the next line the 4 bytes of Number fit into 8, and the type decides.
    EXPECT_EQ(key.QueryDWORDValue(u"Text", number), ERROR_MORE_DATA); // the size is checked first
    EXPECT_EQ(key.QueryQWORDValue(u"Number", big), ERROR_INVALID_DATA);
    BYTE bytes[16];
    ULONG nBytes = 16;
    EXPECT_EQ(key.QueryBinaryValue(u"Number", bytes, &nBytes), ERROR_INVALID_DATA);
    EXPECT_EQ(key.QueryDWORDValue(u"Missing", number), ERROR_FILE_NOT_FOUND);

    // A REG_DWORD of the wrong size is not a number.
    ASSERT_EQ(key.SetValue(u"Short", REG_DWORD, "\x01\x02", 2), ERROR_SUCCESS);
    // A marker that shows the output stays untouched when the query fails. Copying the two stored
    // bytes into it would change it.
    number = 99;
    EXPECT_EQ(key.QueryDWORDValue(u"Short", number), ERROR_INVALID_DATA);
    EXPECT_EQ(number, 99u);
}

TEST_F(Registry, GetValueChecksTypesAndTerminatesStrings)
{
    CRegKey key;
    ASSERT_EQ(key.Create(HKEY_CURRENT_USER, kKey), ERROR_SUCCESS);
    // Six bytes are the three characters alone. RegGetValueW has to add the missing zero, so the
    // read below reports 8 bytes.
    ASSERT_EQ(key.SetValue(u"Raw", REG_SZ, u"abc", 6), ERROR_SUCCESS); // stored without its zero
    ASSERT_EQ(key.SetStringValue(u"Path", u"%TAVEX_REG_TEST%\\x;%NOT_SET_ANYWHERE%", REG_EXPAND_SZ), ERROR_SUCCESS);
    ASSERT_EQ(key.SetDWORDValue(u"Number", 5), ERROR_SUCCESS);
    setenv("TAVEX_REG_TEST", "/opt", 1);

    WCHAR text[64];
    DWORD type = 0, size = sizeof text;
    ASSERT_EQ(RegGetValueW(HKEY_CURRENT_USER, kKey, u"Raw", RRF_RT_REG_SZ, &type, text, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 8u);
    EXPECT_EQ(QString::fromUtf16(text), QStringLiteral("abc"));

    size = sizeof text;
    // Asking for REG_SZ accepts an expandable string too, because the call expands it and then
    // reports the result as REG_SZ. A variable that is not set stays in the text with its percent
    // signs.
    ASSERT_EQ(RegGetValueW(key, nullptr, u"Path", RRF_RT_REG_SZ, &type, text, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_SZ);
    EXPECT_EQ(QString::fromUtf16(text), QStringLiteral("/opt\\x;%NOT_SET_ANYWHERE%"));
    size = sizeof text;
    // RRF_NOEXPAND turns the expansion off, so the value keeps its own type and the type filter
    // has to name REG_EXPAND_SZ.
    ASSERT_EQ(RegGetValueW(key, nullptr, u"Path", RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND, &type, text, &size),
              ERROR_SUCCESS);
    EXPECT_EQ(type, REG_EXPAND_SZ);

    DWORD number = 0;
    size = sizeof number;
    EXPECT_EQ(RegGetValueW(key, nullptr, u"Number", RRF_RT_DWORD, &type, &number, &size), ERROR_SUCCESS);
    EXPECT_EQ(number, 5u);
    size = sizeof text;
    EXPECT_EQ(RegGetValueW(key, nullptr, u"Number", RRF_RT_REG_SZ, &type, text, &size), ERROR_UNSUPPORTED_TYPE);
    // Room for one character only. The size reported back is 8 and not the 6 stored, because it
    // includes the zero that will be added.
    size = 2;
    EXPECT_EQ(RegGetValueW(key, nullptr, u"Raw", RRF_RT_REG_SZ, &type, text, &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, 8u);
    // The second argument names a sub-key here, and it is missing although the value Raw exists in
    // the key itself. RRF_RT_ANY keeps the type filter from being the cause of the failure.
    EXPECT_EQ(RegGetValueW(key, u"Missing", u"Raw", RRF_RT_ANY, &type, nullptr, &size), ERROR_FILE_NOT_FOUND);
}

TEST_F(Registry, QueryInfoGivesCountsAndLongestNamesAndData)
{
    CRegKey key;
    ASSERT_EQ(key.Create(HKEY_CURRENT_USER, kKey), ERROR_SUCCESS);
    CRegKey sub;
    ASSERT_EQ(sub.Create(key, u"Short"), ERROR_SUCCESS);
    ASSERT_EQ(sub.Create(key, u"A longer one"), ERROR_SUCCESS);
    ASSERT_EQ(key.SetStringValue(u"Name", u"four"), ERROR_SUCCESS);
    ASSERT_EQ(key.SetDWORDValue(u"Longest name", 1), ERROR_SUCCESS);

    DWORD subKeys = 0, maxSubKey = 0, values = 0, maxName = 0, maxData = 0;
    ASSERT_EQ(RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subKeys, &maxSubKey, nullptr, &values, &maxName,
                               &maxData, nullptr, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(subKeys, 2u);
    // Name lengths are in characters without the zero: both "A longer one" and "Longest name" have
    // 12. Data is in bytes with the zero, so "four" takes 5 times 2, or 10, and beats the 4 bytes
    // of the DWORD.
    EXPECT_EQ(maxSubKey, 12u);
    EXPECT_EQ(values, 2u);
    EXPECT_EQ(maxName, 12u);
    EXPECT_EQ(maxData, 10u);
}

// ------------------------------------------------------ enumeration and deletion

TEST_F(Registry, DeletingIndexZeroUntilNoMoreItemsEmptiesTheKey)
{
    CRegKey key;
    ASSERT_EQ(key.Create(HKEY_CURRENT_USER, kKey), ERROR_SUCCESS);
    for (int i = 0; i < 25; ++i) {
        CRegKey sub;
        // The sub-key inside each item means a plain delete would be refused, so emptying the key
        // depends on the recursive one.
        ASSERT_EQ(sub.Create(key, W(QStringLiteral("Item %1\\Inner").arg(i))), ERROR_SUCCESS);
        ASSERT_EQ(sub.SetDWORDValue(u"x", i), ERROR_SUCCESS);
    }
    // Held open across the deletion, to show below what a handle does once its key is gone.
    CRegKey survivor;
    ASSERT_EQ(survivor.Open(key, u"Item 3\\Inner"), ERROR_SUCCESS);

    int deleted = 0;
    WCHAR name[256];
    DWORD length = 256;
    // Index 0 is read again each time because a deletion moves the remaining keys down. Counting
    // upward instead would skip every second key.
    while (RegEnumKeyExW(key, 0, name, &length, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS) {
        ASSERT_EQ(key.RecurseDeleteKey(name), ERROR_SUCCESS);
        // Ends the test if a deletion reports success but removes nothing, which would otherwise
        // keep the loop on the same key for ever.
        ASSERT_LT(++deleted, 100);
        length = 256;
    }
    EXPECT_EQ(deleted, 25);
    EXPECT_TRUE(SubKeys(key).isEmpty());

    // The handle into a deleted key fails quietly and still closes.
    DWORD value = 0;
    EXPECT_EQ(survivor.QueryDWORDValue(u"x", value), ERROR_KEY_DELETED);
    EXPECT_EQ(survivor.SetDWORDValue(u"x", 1), ERROR_KEY_DELETED);
    CRegKey below;
    // Neither the write above nor this creation may bring the deleted key back. The empty list in
    // the next check confirms that it stayed away.
    EXPECT_EQ(below.Create(survivor, u"New"), ERROR_KEY_DELETED);
    EXPECT_EQ(SubKeys(key).size(), 0);
    EXPECT_EQ(survivor.Close(), ERROR_SUCCESS);

    tavex::ResetRegistryForTesting();
    ASSERT_EQ(key.Open(HKEY_CURRENT_USER, kKey, KEY_READ), ERROR_SUCCESS);
    EXPECT_TRUE(SubKeys(key).isEmpty());
}

TEST_F(Registry, EnumerationByIndexIsStableWhileOtherKeysAreDeleted)
{
    CRegKey key;
    ASSERT_EQ(key.Create(HKEY_CURRENT_USER, kKey), ERROR_SUCCESS);
    for (const WCHAR* name : {u"k1", u"k2", u"k3", u"k4"}) {
        CRegKey sub;
        ASSERT_EQ(sub.Create(key, name), ERROR_SUCCESS);
    }
    // Deleting the entry just read keeps the rest in place below it: the
    // backwards walk that cleans up a key sees every entry once.
    QStringList seen;
    WCHAR name[256];
    // The index is unsigned, so it is tested before it is decremented. The body sees 3, 2, 1 and
    // 0, and the loop ends when the test finds 0.
    for (DWORD i = 4; i-- > 0;) {
        DWORD length = 256;
        ASSERT_EQ(key.EnumKey(i, name, &length), ERROR_SUCCESS);
        seen << QString::fromUtf16(name, length);
        ASSERT_EQ(key.DeleteSubKey(name), ERROR_SUCCESS);
    }
    EXPECT_EQ(seen, (QStringList{"k4", "k3", "k2", "k1"}));
    DWORD length = 256;
    EXPECT_EQ(key.EnumKey(0, name, &length), ERROR_NO_MORE_ITEMS);
}

TEST_F(Registry, DeleteCallsFollowTheRegistryRules)
{
    CRegKey key;
    ASSERT_EQ(key.Create(HKEY_CURRENT_USER, kKey), ERROR_SUCCESS);
    CRegKey sub;
    ASSERT_EQ(sub.Create(key, u"Parent\\Child"), ERROR_SUCCESS);
    ASSERT_EQ(key.SetDWORDValue(u"v", 1), ERROR_SUCCESS);

    EXPECT_EQ(key.DeleteSubKey(u"Parent"), ERROR_ACCESS_DENIED); // it has a sub-key
    EXPECT_EQ(key.DeleteSubKey(u"Missing"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(key.RecurseDeleteKey(u"Missing"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(key.DeleteValue(u"Missing"), ERROR_FILE_NOT_FOUND);
    // The name may be a path with several parts. Once Child is gone, Parent has no sub-key and the
    // plain delete in the next line is allowed, in any letter case.
    EXPECT_EQ(key.DeleteSubKey(u"Parent\\Child"), ERROR_SUCCESS);
    EXPECT_EQ(key.DeleteSubKey(u"PARENT"), ERROR_SUCCESS);
    EXPECT_EQ(key.DeleteValue(u"V"), ERROR_SUCCESS);

    ASSERT_EQ(sub.Create(key, u"A\\B"), ERROR_SUCCESS);
    ASSERT_EQ(key.SetDWORDValue(u"w", 1), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteTreeW(key, nullptr), ERROR_SUCCESS); // empties the key, keeps it
    EXPECT_TRUE(SubKeys(key).isEmpty());
    EXPECT_TRUE(ValueNames(key).isEmpty());
    DWORD value = 0;
    // The handle must stay usable after the tree was emptied, which tells this case apart from a
    // deleted key with its ERROR_KEY_DELETED.
    EXPECT_EQ(key.SetDWORDValue(u"after", 1), ERROR_SUCCESS);
    EXPECT_EQ(key.QueryDWORDValue(u"after", value), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteKeyW(HKEY_CURRENT_USER, u""), ERROR_ACCESS_DENIED); // predefined keys stay
    CRegKey classes;
    ASSERT_EQ(classes.Create(HKEY_CLASSES_ROOT, u".htm"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteKeyW(HKEY_CLASSES_ROOT, u""), ERROR_ACCESS_DENIED);
    // Writing through a handle below the root shows that the refused deletion left the contents in
    // place. A null name addresses the key's default value.
    EXPECT_EQ(classes.SetStringValue(nullptr, u"htmlfile"), ERROR_SUCCESS);
}

// ------------------------------------------------------------- handles and access

TEST_F(Registry, HandlesFollowTheirRules)
{
    CRegKey key;
    DWORD disposition = 0;
    ASSERT_EQ(
        key.Create(HKEY_CURRENT_USER, kKey, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &disposition),
        ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);

    CRegKey reader;
    ASSERT_EQ(reader.Open(HKEY_CURRENT_USER, kKey, KEY_READ), ERROR_SUCCESS);
    EXPECT_EQ(reader.SetDWORDValue(u"x", 1), ERROR_ACCESS_DENIED);
    // The value does not exist yet, and still the answer is access denied and not file not found.
    // The rights of the handle are checked before the name is looked up.
    EXPECT_EQ(reader.DeleteValue(u"x"), ERROR_ACCESS_DENIED);
    CRegKey writer;
    ASSERT_EQ(writer.Open(HKEY_CURRENT_USER, kKey, KEY_WRITE), ERROR_SUCCESS);
    EXPECT_EQ(writer.SetDWORDValue(u"x", 1), ERROR_SUCCESS);
    DWORD value = 0;
    // KEY_WRITE does not include the right to query, so a handle that has just written a value
    // cannot read it back.
    EXPECT_EQ(writer.QueryDWORDValue(u"x", value), ERROR_ACCESS_DENIED);
    EXPECT_EQ(reader.QueryDWORDValue(u"x", value), ERROR_SUCCESS);

    // Copying a key object hands the handle over; Detach and Attach move it by hand.
    CRegKey copy(reader);
    EXPECT_EQ(reader.m_hKey, nullptr);
    EXPECT_EQ(copy.QueryDWORDValue(u"x", value), ERROR_SUCCESS);
    // After Detach nothing closes the handle automatically until Attach hands it to another
    // object. That object closes it below, and raw is then only a stale number for the two checks
    // that follow.
    HKEY raw = copy.Detach();
    EXPECT_EQ(static_cast<HKEY>(copy), nullptr);
    CRegKey attached;
    attached.Attach(raw);
    EXPECT_EQ(attached.QueryDWORDValue(u"x", value), ERROR_SUCCESS);
    EXPECT_EQ(attached.Close(), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(raw), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegQueryValueExW(raw, u"x", nullptr, nullptr, nullptr, nullptr), ERROR_INVALID_HANDLE);
    // Closing a predefined key succeeds without ending its use, as the flush through a key below
    // it goes on to show.
    EXPECT_EQ(RegCloseKey(HKEY_CURRENT_USER), ERROR_SUCCESS);
    EXPECT_EQ(key.Flush(), ERROR_SUCCESS);
}

TEST_F(Registry, KeySetKeyValueCreatesTheSubKey)
{
    CRegKey key;
    ASSERT_EQ(key.Create(HKEY_CLASSES_ROOT, u"CLSID\\{D832F2A0-0000-0000-0000-000000000000}"), ERROR_SUCCESS);
    ASSERT_EQ(key.SetStringValue(nullptr, u"Display Name"), ERROR_SUCCESS);
    // The arguments are the sub-key, the data and then the value name. Without a name the data
    // becomes the default value, and the sub-key is created on the way. The second call adds
    // ThreadingModel to the same sub-key.
    ASSERT_EQ(key.SetKeyValue(u"InprocServer32", u"/opt/tavex/lib/libTavexFilters.so"), ERROR_SUCCESS);
    ASSERT_EQ(key.SetKeyValue(u"InprocServer32", u"Both", u"ThreadingModel"), ERROR_SUCCESS);

    tavex::ResetRegistryForTesting();
    // HKEY_CLASSES_ROOT is HKLM\Software\Classes in the machine store.
    WCHAR text[64];
    DWORD size = sizeof text;
    ASSERT_EQ(RegGetValueW(HKEY_LOCAL_MACHINE,
                           u"Software\\Classes\\CLSID\\{d832f2a0-0000-0000-0000-000000000000}\\InprocServer32",
                           u"ThreadingModel", RRF_RT_REG_SZ, nullptr, text, &size),
              ERROR_SUCCESS);
    EXPECT_EQ(QString::fromUtf16(text), QStringLiteral("Both"));
    EXPECT_TRUE(QFile::exists(tavex::MachineRegistryPath()));
    // Writing below the classes root must touch the machine store alone, so no user store may have
    // appeared.
    EXPECT_FALSE(QFile::exists(tavex::UserRegistryPath()));
}

// ------------------------------------------------------------ crashes and damage

TEST_F(Registry, AFailedSaveLeavesTheOldStoreAndMemoryAsTheyWere)
{
    CRegKey key;
    ASSERT_EQ(key.Create(HKEY_CURRENT_USER, kKey), ERROR_SUCCESS);
    ASSERT_EQ(key.SetDWORDValue(u"Old", 1), ERROR_SUCCESS);
    const QByteArray before = ReadFile(tavex::UserRegistryPath());

    bool tempWritten = false;
    // The hook runs once the new contents are in a temporary file beside the store and before that
    // file takes its place. Returning false makes the save fail at this point, and returning true
    // would let it go on. The flag proves that the hook ran after the temporary file was written.
    tavex::SetRegistrySaveFaultForTesting([&] {
        const QFileInfo store(tavex::UserRegistryPath());
        tempWritten = QDir(store.absolutePath()).entryList({store.fileName() + ".*"}, QDir::Files).size() > 0;
        return false;
    });
    EXPECT_NE(key.SetDWORDValue(u"New", 2), ERROR_SUCCESS);
    CRegKey created;
    EXPECT_NE(created.Create(key, u"New Key"), ERROR_SUCCESS);
    tavex::SetRegistrySaveFaultForTesting(nullptr);

    EXPECT_TRUE(tempWritten);
    EXPECT_EQ(ReadFile(tavex::UserRegistryPath()), before);
    DWORD value = 0;
    // The value was refused, so it must not stay visible in memory either. Otherwise this process
    // would see data that the file does not hold, and a later save could write it after all.
    EXPECT_EQ(key.QueryDWORDValue(u"New", value), ERROR_FILE_NOT_FOUND);
    EXPECT_TRUE(SubKeys(key).isEmpty());
    EXPECT_EQ(key.QueryDWORDValue(u"Old", value), ERROR_SUCCESS);
}

// ---------------------------------------------------------------- batches

TEST_F(Registry, ABatchSavesOnceAtItsEndAndAnotherProcessWaitsForIt)
{
    CRegKey key;
    ASSERT_EQ(key.Create(HKEY_CURRENT_USER, kConcurrentKey), ERROR_SUCCESS);
    const QByteArray before = ReadFile(tavex::UserRegistryPath());
    int saves = 0;
    tavex::SetRegistrySaveFaultForTesting([&] {
        ++saves;
        return true;
    });
    QProcess other;
    {
        // Changes stay pending in this process until Commit, which is why the file is still the
        // old one after 300 writes and the hook has not been called.
        tavex::RegistryBatch batch;
        for (int i = 0; i < 300; ++i)
            ASSERT_EQ(key.SetDWORDValue(W(QStringLiteral("Mine%1").arg(i)), static_cast<DWORD>(i)), ERROR_SUCCESS);
        DWORD value = 0;
        EXPECT_EQ(key.QueryDWORDValue(u"Mine299", value), ERROR_SUCCESS); // this process sees its changes
        EXPECT_EQ(value, 299u);
        EXPECT_EQ(ReadFile(tavex::UserRegistryPath()), before);
        EXPECT_EQ(saves, 0);
        // A writer in another process must not save over the pending changes.
        other.start(QStringLiteral(TAVEX_REGISTRY_HELPER),
                    {QStringLiteral("write-many"), QStringLiteral("Other"), QStringLiteral("5")});
        ASSERT_TRUE(other.waitForStarted());
        // Gives the helper time to reach the store while the batch is still open. On a slow
        // machine it may arrive later, and the test then still passes but has not exercised the
        // waiting.
        QThread::msleep(300);
        EXPECT_EQ(batch.Commit(), ERROR_SUCCESS);
    }
    // Checked after the batch has gone out of scope, so a second save from its destructor would be
    // counted as well. The hook counts only this process's saves, not the helper's.
    EXPECT_EQ(saves, 1);
    ASSERT_TRUE(other.waitForFinished(60000));
    ASSERT_EQ(other.exitCode(), 0) << other.readAllStandardError().toStdString();

    tavex::ResetRegistryForTesting();
    ASSERT_EQ(key.Open(HKEY_CURRENT_USER, kConcurrentKey, KEY_READ), ERROR_SUCCESS);
    // The first and last value of this process and the last of the five the helper wrote, Other0
    // to Other4.
    for (const auto& [name, expected] : {std::pair{u"Mine0", 0u}, {u"Mine299", 299u}, {u"Other4", 4u}}) {
        DWORD value = 12345;
        EXPECT_EQ(key.QueryDWORDValue(name, value), ERROR_SUCCESS);
        EXPECT_EQ(value, expected);
    }
}

TEST_F(Registry, AFailedBatchSaveReportsItAndKeepsTheOldStore)
{
    CRegKey key;
    ASSERT_EQ(key.Create(HKEY_CURRENT_USER, kKey), ERROR_SUCCESS);
    ASSERT_EQ(key.SetDWORDValue(u"Old", 1), ERROR_SUCCESS);
    const QByteArray before = ReadFile(tavex::UserRegistryPath());
    {
        tavex::RegistryBatch outer;
        {
            tavex::RegistryBatch inner; // nested: only the outermost saves
            ASSERT_EQ(key.SetDWORDValue(u"New", 2), ERROR_SUCCESS);
        }
        ASSERT_EQ(key.SetDWORDValue(u"Old", 3), ERROR_SUCCESS);
        // The fault is set only around Commit and removed before the outer batch is destroyed. If
        // the destructor tried to save the pending changes again, that save would succeed and the
        // comparison with the old file would catch it.
        tavex::SetRegistrySaveFaultForTesting([] { return false; });
        EXPECT_NE(outer.Commit(), ERROR_SUCCESS);
        tavex::SetRegistrySaveFaultForTesting(nullptr);
    }
    EXPECT_EQ(ReadFile(tavex::UserRegistryPath()), before);
    DWORD value = 0;
    // A failed batch is undone as a whole, including the change from the nested batch that had
    // already ended. Old is back at 1, not 3.
    EXPECT_EQ(key.QueryDWORDValue(u"New", value), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(key.QueryDWORDValue(u"Old", value), ERROR_SUCCESS);
    EXPECT_EQ(value, 1u);
    // The store goes on working after the batch.
    EXPECT_EQ(key.SetDWORDValue(u"After", 4), ERROR_SUCCESS);
    tavex::ResetRegistryForTesting();
    ASSERT_EQ(key.Open(HKEY_CURRENT_USER, kKey, KEY_READ), ERROR_SUCCESS);
    EXPECT_EQ(key.QueryDWORDValue(u"After", value), ERROR_SUCCESS);
}

TEST_F(Registry, AProcessThatDiesBeforeTheRenameLeavesTheOldStore)
{
    ASSERT_EQ(WriteTypedValues(), QString());
    const QByteArray before = ReadFile(tavex::UserRegistryPath());
    // Code 7 shows that the helper stopped at the intended point. A 0 would mean it finished its
    // save, and -1 that it crashed or timed out.
    EXPECT_EQ(RunHelper({QStringLiteral("die-before-rename")}), 7);
    EXPECT_EQ(ReadFile(tavex::UserRegistryPath()), before);
    EXPECT_EQ(CheckTypedValues(), QString());
    CRegKey key;
    ASSERT_EQ(key.Open(HKEY_CURRENT_USER, kTypedKey, KEY_READ), ERROR_SUCCESS);
    DWORD value = 0;
    EXPECT_EQ(key.QueryDWORDValue(u"New", value), ERROR_FILE_NOT_FOUND);
    // What the dead process left behind must not count as a damaged store, since the store itself
    // was never replaced.
    EXPECT_TRUE(DamagedFiles(tavex::UserRegistryPath()).isEmpty());
}

TEST_F(Registry, AProcessKilledWhileSavingLeavesAStoreThatReads)
{
    std::random_device seedSource;
    const unsigned seed = seedSource();
    // Puts the seed into each failure message, so a run that failed can be repeated with the same
    // delays.
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::mt19937 random(seed);
    DWORD lastCommitted = 0;
    for (int round = 0; round < 10; ++round) {
        QProcess writer;
        writer.start(QStringLiteral(TAVEX_REGISTRY_HELPER), {QStringLiteral("loop")});
        ASSERT_TRUE(writer.waitForStarted());
        QByteArray out;
        // Waits for three reported steps so that the kill hits a loop in full swing and not the
        // start of the program. The random pause of up to 20 ms then varies where in a step it
        // strikes.
        while (out.count('\n') < 3 && writer.waitForReadyRead(30000))
            out += writer.readAllStandardOutput();
        ASSERT_GE(out.count('\n'), 3) << writer.readAllStandardError().toStdString();
        QThread::usleep(std::uniform_int_distribution<int>(0, 20000)(random));
        ::kill(static_cast<pid_t>(writer.processId()), SIGKILL);
        ASSERT_TRUE(writer.waitForFinished(30000));
        // Picks up lines the helper printed between the last read and its death. Without them the
        // last committed number would be too low, and the upper limit below could fail wrongly.
        out += writer.readAllStandardOutput();
        const QList<QByteArray> lines = out.trimmed().split('\n');
        lastCommitted = lines.last().toUInt();
        ASSERT_GT(lastCommitted, 0u);

        tavex::ResetRegistryForTesting();
        CRegKey key;
        ASSERT_EQ(key.Open(HKEY_CURRENT_USER, kLoopKey, KEY_READ), ERROR_SUCCESS) << "round " << round;
        DWORD counter = 0;
        ASSERT_EQ(key.QueryDWORDValue(u"Counter", counter), ERROR_SUCCESS);
        // Each step was on disk when its call returned; the kill took at most the next one.
        EXPECT_GE(counter, lastCommitted);
        // The counter may be one ahead, because the helper can be killed after a step was saved
        // and before it was printed.
        EXPECT_LE(counter, lastCommitted + 1);
        QByteArray blob(4096, 0);
        ULONG size = 4096;
        ASSERT_EQ(key.QueryBinaryValue(u"Blob", blob.data(), &size), ERROR_SUCCESS);
        // The blob is filled with the low byte of a counter, and may belong to this step or the
        // one before. For a counter of 300 that is 0x2C or 0x2B. Comparing all 4096 bytes rules
        // out a mixture of the two.
        const char expected[] = {static_cast<char>(counter & 0xff), static_cast<char>((counter - 1) & 0xff)};
        EXPECT_TRUE(blob == QByteArray(4096, expected[0]) || blob == QByteArray(4096, expected[1]));
        EXPECT_TRUE(DamagedFiles(tavex::UserRegistryPath()).isEmpty());
        tavex::ResetRegistryForTesting();
    }
}

// ---------------------------------------------------------------- batches killed

constexpr const WCHAR* kBatchKey = u"Software\\Plindorex\\Tavex\\1.0\\Batch Kill";
// Writer and reader share this count, so one value left over from another generation is enough for
// the reader to notice.
constexpr int kBatchValues = 200;

QString GenerationKey(DWORD generation)
{
    return QStringLiteral("Generation %1").arg(generation);
}

// The letter changes with the generation: 1 gives b, 25 gives z and 26 gives a again. Neighbouring
// generations always differ, which is what matters when a kill can leave only the one before or
// the one after.
QByteArray GenerationBlob(DWORD generation)
{
    return QByteArray(8192, static_cast<char>('a' + generation % 26));
}

// Turns the whole key into generation n in one batch: every value, a blob,
// and the sub-key of the last generation replaced by this one's.
LONG WriteGeneration(CRegKey& key, DWORD generation)
{
    // Opened before the first change, so that everything below reaches the file in a single save.
    // An early return leaves without Commit and hands the caller the error.
    tavex::RegistryBatch batch;
    for (int i = 0; i < kBatchValues; ++i)
        if (LONG rc = key.SetDWORDValue(W(QStringLiteral("V%1").arg(i)), generation))
            return rc;
    const QByteArray blob = GenerationBlob(generation);
    if (LONG rc = key.SetBinaryValue(u"Blob", blob.constData(), static_cast<ULONG>(blob.size())))
        return rc;
    // The result is ignored on purpose of the first run: generation 1 looks for a "Generation 0"
    // that was never created.
    if (generation > 0)
        key.RecurseDeleteKey(W(GenerationKey(generation - 1)));
    CRegKey sub;
    if (LONG rc = sub.Create(key, W(GenerationKey(generation))))
        return rc;
    if (LONG rc = sub.SetDWORDValue(u"N", generation))
        return rc;
    // Only this return tells that the generation is on disk. The calls above merely changed the
    // pending state.
    return batch.Commit();
}

// The generation the store holds, read as a new process reads it; an error
// text when it is not one whole generation.
QString ReadGeneration(DWORD& generation)
{
    tavex::ResetRegistryForTesting();
    CRegKey key;
    if (LONG rc = key.Open(HKEY_CURRENT_USER, kBatchKey, KEY_READ))
        return QStringLiteral("the key does not open: %1").arg(rc);
    // V0 defines the generation, and everything else is measured against it. The caller's variable
    // is therefore set even when a later check finds a mismatch.
    if (key.QueryDWORDValue(u"V0", generation) != ERROR_SUCCESS)
        return QStringLiteral("V0 is missing");
    for (int i = 1; i < kBatchValues; ++i) {
        DWORD value = 0;
        if (key.QueryDWORDValue(W(QStringLiteral("V%1").arg(i)), value) != ERROR_SUCCESS || value != generation)
            return QStringLiteral("V%1 is %2 beside V0 %3").arg(i).arg(value).arg(generation);
    }
    // Twice the size of a generation's blob, so one that is too long is still read and then fails
    // the comparison. The call sets size to the bytes delivered, and left cuts the buffer to them.
    QByteArray blob(16384, 0);
    ULONG size = 16384;
    if (key.QueryBinaryValue(u"Blob", blob.data(), &size) != ERROR_SUCCESS ||
        blob.left(static_cast<qsizetype>(size)) != GenerationBlob(generation))
        return QStringLiteral("the blob is not generation %1's").arg(generation);
    const QStringList keys = SubKeys(key);
    // The list has to hold exactly this one name. A leftover sub-key of the generation before and
    // a missing new one both mean that only part of a batch was saved.
    if (keys != QStringList{GenerationKey(generation)})
        return QStringLiteral("sub-keys %1 beside generation %2").arg(keys.join(u',')).arg(generation);
    CRegKey sub;
    DWORD n = 0;
    if (sub.Open(key, W(GenerationKey(generation)), KEY_READ) != ERROR_SUCCESS ||
        sub.QueryDWORDValue(u"N", n) != ERROR_SUCCESS || n != generation)
        return QStringLiteral("the sub-key of generation %1 is not whole").arg(generation);
    return {};
}

TEST_F(Registry, AKillAtAnyPointOfABatchLeavesTheStoreAsBeforeOrAfterIt)
{
    // A large value makes every save long enough to be killed in the middle.
    CRegKey key;
    ASSERT_EQ(key.Create(HKEY_CURRENT_USER, kBatchKey), ERROR_SUCCESS);
    const QByteArray ballast(256 * 1024, 'b');
    ASSERT_EQ(key.SetBinaryValue(u"Ballast", ballast.constData(), static_cast<ULONG>(ballast.size())), ERROR_SUCCESS);
    // Measures one batch on this machine, and at the same time puts generation 1 into the store as
    // the starting point for the first round.
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(WriteGeneration(key, 1), ERROR_SUCCESS);
    const auto batchTime =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
    key.Close();

    std::random_device seedSource;
    const unsigned seed = seedSource();
    SCOPED_TRACE(testing::Message() << "seed " << seed << ", one batch " << batchTime.count() << " us");
    std::mt19937 random(seed);
    // Kills from before the first batch's save to a few batches later.
    std::uniform_int_distribution<long> delay(0, 3 * batchTime.count() + 1000);
    DWORD before = 1;
    int killedBeforeACommit = 0, killedAfterOne = 0;
    for (int round = 0; round < 100; ++round) {
        const auto run = tavex::testing::RunAndKill(
            [&](tavex::testing::KillChild& child) {
                // Makes the child load the store from the file instead of using what the test has
                // in memory.
                tavex::ResetRegistryForTesting();
                CRegKey mine;
                if (mine.Open(HKEY_CURRENT_USER, kBatchKey) != ERROR_SUCCESS)
                    return 2;
                child.Ready();
                // The loop ends only through a failed write, so a child that returns by itself has
                // run into an error. That is why the test insists on run.killed.
                for (DWORD generation = before + 1;; ++generation) {
                    if (WriteGeneration(mine, generation) != ERROR_SUCCESS)
                        return 3;
                    // Sent after Commit has returned, so a reported generation is certainly saved.
                    // The reverse does not hold, since the kill can fall between the save and the
                    // report.
                    child.Report(std::to_string(generation));
                }
            },
            std::chrono::microseconds(delay(random)));
        ASSERT_TRUE(run.ran) << run.why;
        ASSERT_TRUE(run.killed) << "round " << round << " ended with " << run.exitCode;
        // Without a report the child committed nothing that is known of, and the generation from
        // before the round is the lower limit.
        const DWORD committed = run.reports.empty() ? before : std::stoul(run.reports.back());
        (run.reports.empty() ? killedBeforeACommit : killedAfterOne)++;

        DWORD now = 0;
        ASSERT_EQ(ReadGeneration(now), QString()) << "round " << round;
        // The batch in flight is either all there or not at all.
        EXPECT_TRUE(now == committed || now == committed + 1)
            << "round " << round << ": generation " << now << " after " << committed << " was committed";
        EXPECT_TRUE(DamagedFiles(tavex::UserRegistryPath()).isEmpty());
        // Takes what the store really holds, not what was reported. The next child deletes the
        // sub-key of the generation before its own, so starting from a number one too low would
        // leave the wrong sub-keys behind.
        before = now;
    }
    // Both kinds of kill have to occur in the 100 rounds. Otherwise the delays missed one side of
    // the commit and the test would have shown less than it claims.
    EXPECT_GT(killedBeforeACommit, 0) << "some kills came before the child's first batch was saved";
    EXPECT_GT(killedAfterOne, 0) << "some came after at least one";
}

TEST_F(Registry, ADamagedStoreIsKeptAsideAndNotOverwritten)
{
    const QString path = tavex::UserRegistryPath();
    // Valid JSON that breaks off in the middle of a name, as a file cut short would.
    const QByteArray garbage(
        "{\"format\": \"tavex-registry\", \"version\": 1, \"roots\": {\"HKEY_CURRENT_USER\": {\"va");
    WriteFile(path, garbage);

    CRegKey key;
    // A store that cannot be parsed behaves like an empty one, so the key is simply not there. The
    // writes that follow start a new store.
    EXPECT_EQ(key.Open(HKEY_CURRENT_USER, kKey, KEY_READ), ERROR_FILE_NOT_FOUND);
    ASSERT_EQ(key.Create(HKEY_CURRENT_USER, kKey), ERROR_SUCCESS);
    ASSERT_EQ(key.SetDWORDValue(u"Fresh", 1), ERROR_SUCCESS);

    const QStringList damaged = DamagedFiles(path);
    ASSERT_EQ(damaged.size(), 1);
    EXPECT_EQ(ReadFile(QFileInfo(path).absolutePath() + u'/' + damaged.first()), garbage);
    // fromJson returns a null document for text it cannot parse, so this shows that the new store
    // at the old path is well formed.
    EXPECT_FALSE(QJsonDocument::fromJson(ReadFile(path)).isNull());

    // A second damaged file does not replace the first one kept.
    tavex::ResetRegistryForTesting();
    WriteFile(path, "not json at all");
    EXPECT_EQ(key.Open(HKEY_CURRENT_USER, kKey, KEY_READ), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(DamagedFiles(path).size(), 2);
}

TEST_F(Registry, StoreFilesOfTheWrongShapeCountAsDamaged)
{
    // In order: a foreign format name, a version of 2, hex text that is not hex, sub-keys a and A
    // that are the same name without case, a DWORD of 4294967296, which is one past the largest,
    // and two roots that differ only in case. The last four would parse as JSON but break a rule
    // of the store.
    const char* const cases[] = {
        R"({"format": "other", "version": 1, "roots": {}})",
        R"({"format": "tavex-registry", "version": 2, "roots": {}})",
        R"({"format": "tavex-registry", "version": 1, "roots": {"HKEY_CURRENT_USER": {"values": [{"name": "x", "type": 4, "hex": "zz"}], "keys": []}}})",
        R"({"format": "tavex-registry", "version": 1, "roots": {"HKEY_CURRENT_USER": {"values": [], "keys": [{"name": "a", "values": [], "keys": []}, {"name": "A", "values": [], "keys": []}]}}})",
        R"({"format": "tavex-registry", "version": 1, "roots": {"HKEY_CURRENT_USER": {"values": [{"name": "n", "type": 4, "dword": 4294967296}], "keys": []}}})",
        R"({"format": "tavex-registry", "version": 1, "roots": {"HKEY_CURRENT_USER": {"values": [], "keys": []}, "hkey_current_user": {"values": [], "keys": []}}})",
    };
    for (const char* text : cases) {
        tavex::ResetRegistryForTesting();
        const QString path = tavex::UserRegistryPath();
        QFile::remove(path);
        // Clears the copies kept from the case before, so that the count of 1 below belongs to
        // this text alone.
        for (const QString& f : DamagedFiles(path))
            QFile::remove(QFileInfo(path).absolutePath() + u'/' + f);
        WriteFile(path, text);
        HKEY key = nullptr;
        // The result does not matter here. The call is made so that the store gets loaded and
        // judged.
        RegOpenKeyExW(HKEY_CURRENT_USER, u"Software", 0, KEY_READ, &key);
        EXPECT_EQ(DamagedFiles(path).size(), 1) << text;
        EXPECT_FALSE(QFile::exists(path)) << text;
    }
}

TEST_F(Registry, AStoreThatCannotBeMovedAsideIsNeverWritten)
{
    // Root is not held back by permission bits, so the read-only folder would have no effect for
    // it. The checks collect their findings as text, which is compared after the run, and the test
    // is skipped where it cannot run without privileges.
    const tavex::testing::UnprivilegedRun run = tavex::testing::RunUnprivileged([] {
        std::string failures;
        const QString path = tavex::UserRegistryPath();
        WriteFile(path, "garbage");
        const QString folder = QFileInfo(path).absolutePath();
        // Renaming a file needs write permission on its folder, not on the file. Taking it away
        // keeps the damaged store from being moved aside, and the registry then has to refuse to
        // write rather than replace it.
        if (::chmod(QFile::encodeName(folder).constData(), 0555) != 0)
            return std::string("chmod failed");
        CRegKey key;
        if (const LONG rc = key.Create(HKEY_CURRENT_USER, kKey); rc != ERROR_ACCESS_DENIED)
            failures += "Create gave " + std::to_string(rc) + " instead of ERROR_ACCESS_DENIED; ";
        ::chmod(QFile::encodeName(folder).constData(), 0755);
        if (ReadFile(path) != QByteArray("garbage"))
            failures += "the damaged store was changed";
        return failures;
    });
    if (!run.ran)
        GTEST_SKIP() << run.why;
    EXPECT_EQ(run.failures, "");
}

// -------------------------------------------------------------- store locations

TEST_F(Registry, AMachineStoreThatCannotBeWrittenRefusesWriteAccess)
{
    const tavex::testing::UnprivilegedRun run = tavex::testing::RunUnprivileged([] {
        std::string failures;
        const QString folder = tavex::testing::Home() + QStringLiteral("/ro");
        const QString machine = folder + QStringLiteral("/tavex-machine.json");
        setenv("TAVEX_MACHINE_REGISTRY", QFile::encodeName(machine).constData(), 1);
        constexpr const WCHAR* kManager = u"Software\\Plindorex\\Tavex\\1.0\\Tavex Manager";
        {
            // The inner scope closes the key before the folder becomes read-only, so the store is
            // filled while it can still be written.
            CRegKey key;
            if (key.Create(HKEY_LOCAL_MACHINE, kManager) != ERROR_SUCCESS ||
                key.SetStringValue(u"ExampleProjectPath", u"/opt/example") != ERROR_SUCCESS) {
                // The variable is removed on this early exit as well, so that the temporary
                // location does not outlast the check.
                unsetenv("TAVEX_MACHINE_REGISTRY");
                return std::string("the writable machine store could not be written");
            }
        }
        ::chmod(QFile::encodeName(folder).constData(), 0555);
        CRegKey key;
        // The refusal comes from Open itself when write access is requested, not from a later
        // write. Reading alone must still work, as the next call checks.
        if (const LONG rc = key.Open(HKEY_LOCAL_MACHINE, kManager, KEY_READ | KEY_WRITE); rc != ERROR_ACCESS_DENIED)
            failures += "write access gave " + std::to_string(rc) + " instead of ERROR_ACCESS_DENIED; ";
        if (key.Open(HKEY_LOCAL_MACHINE, kManager, KEY_READ) != ERROR_SUCCESS) {
            failures += "read access was refused; ";
        } else {
            WCHAR text[32];
            ULONG chars = 32;
            if (key.QueryStringValue(u"ExampleProjectPath", text, &chars) != ERROR_SUCCESS)
                failures += "the value could not be read";
        }
        ::chmod(QFile::encodeName(folder).constData(), 0755);
        unsetenv("TAVEX_MACHINE_REGISTRY");
        return failures;
    });
    if (!run.ran)
        GTEST_SKIP() << run.why;
    EXPECT_EQ(run.failures, "");
}

TEST_F(Registry, TheStoreFollowsTavexHome)
{
    CRegKey key;
    ASSERT_EQ(key.Create(HKEY_CURRENT_USER, kKey), ERROR_SUCCESS);
    ASSERT_EQ(key.SetDWORDValue(u"First home", 1), ERROR_SUCCESS);
    key.Close();
    const QString firstStore = tavex::UserRegistryPath();
    EXPECT_TRUE(firstStore.startsWith(tavex::testing::Home()));

    QTemporaryDir second;
    // There is no reset after this change. The next call has to notice by itself that the store's
    // path is now a different one, and it finds the second home empty.
    setenv("TAVEX_HOME", QFile::encodeName(second.path()).constData(), 1);
    EXPECT_EQ(key.Open(HKEY_CURRENT_USER, kKey, KEY_READ), ERROR_FILE_NOT_FOUND);
    ASSERT_EQ(key.Create(HKEY_CURRENT_USER, kKey), ERROR_SUCCESS);
    ASSERT_EQ(key.SetDWORDValue(u"Second home", 2), ERROR_SUCCESS);
    EXPECT_TRUE(QFile::exists(second.path() + QStringLiteral("/config/Plindorex/Tavex/registry.json")));
    key.Close();

    setenv("TAVEX_HOME", QFile::encodeName(tavex::testing::Home()).constData(), 1);
    ASSERT_EQ(key.Open(HKEY_CURRENT_USER, kKey, KEY_READ), ERROR_SUCCESS);
    // Only the value written here first may appear. Second home would show up if the two stores
    // had been mixed in memory when the path changed.
    EXPECT_EQ(ValueNames(key), QStringList{QStringLiteral("First home")});
}

TEST(AppFolders, TavexHomeRelocatesEveryPerUserFolderAndNotTheMachineStore)
{
    const QString home = tavex::testing::Home();
    EXPECT_EQ(tavex::MachineRegistryPath(), home + QStringLiteral("/machine/tavex-machine.json"))
        << "each test names its own machine store";
    // The test environment sets this variable, as the check above shows, and the default location
    // can only be seen without it.
    unsetenv("TAVEX_MACHINE_REGISTRY");
    EXPECT_EQ(tavex::UserRegistryPath(), home + QStringLiteral("/config/Plindorex/Tavex/registry.json"));
    EXPECT_EQ(tavex::MachineRegistryPath(), tavex::ProgramFolder() + QStringLiteral("/tavex-machine.json"))
        << "the components stay found whatever home is in use";
    EXPECT_EQ(tavex::AppDataFolder(), home + QStringLiteral("/data"));
    EXPECT_EQ(tavex::DocumentsFolder(), home + QStringLiteral("/documents"));
    EXPECT_EQ(tavex::TempFolder(), home + QStringLiteral("/temp"));
    // Asking for the temporary folder is enough for it to exist, so callers can create files in it
    // directly.
    EXPECT_TRUE(QFileInfo(tavex::TempFolder()).isDir());

    setenv("TAVEX_MACHINE_REGISTRY", "/srv/tavex/machine.json", 1);
    EXPECT_EQ(tavex::MachineRegistryPath(), QStringLiteral("/srv/tavex/machine.json"));
    unsetenv("TAVEX_MACHINE_REGISTRY");
}

TEST(AppFolders, WithoutTavexHomeTheDesktopFoldersServe)
{
    // Taken before TAVEX_HOME is unset, because the expectations below and the restoring at the
    // end both need it.
    const QString home = tavex::testing::Home();
    unsetenv("TAVEX_HOME");
    unsetenv("TAVEX_MACHINE_REGISTRY");
    setenv("XDG_CONFIG_HOME", QFile::encodeName(home + "/xdg-config").constData(), 1);
    setenv("XDG_DATA_HOME", QFile::encodeName(home + "/xdg-data").constData(), 1);
    EXPECT_EQ(tavex::UserRegistryPath(), home + QStringLiteral("/xdg-config/Plindorex/Tavex/registry.json"));
    EXPECT_EQ(tavex::AppDataFolder(), home + QStringLiteral("/xdg-data"));

    // Relative XDG folders do not count; the defaults below HOME do.
    setenv("XDG_CONFIG_HOME", "relative/config", 1);
    unsetenv("XDG_DATA_HOME");
    // This expectation holds because the test environment's HOME is the same folder as its test
    // home.
    EXPECT_EQ(tavex::UserRegistryPath(), home + QStringLiteral("/.config/Plindorex/Tavex/registry.json"));
    EXPECT_EQ(tavex::AppDataFolder(), home + QStringLiteral("/.local/share"));

    const QString program = tavex::ProgramFolder();
    // The helper program is built into the same folder, so finding it there confirms the program
    // folder without naming a fixed path.
    EXPECT_TRUE(QFileInfo::exists(program + u'/' + QFileInfo(QStringLiteral(TAVEX_REGISTRY_HELPER)).fileName()));
    EXPECT_EQ(tavex::MachineRegistryPath(), program + QStringLiteral("/tavex-machine.json"));
    // Puts the variable back, so that code running after the test body uses the test home again
    // and not the desktop folders.
    setenv("TAVEX_HOME", QFile::encodeName(home).constData(), 1);
}

} // namespace
