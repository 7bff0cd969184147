// The settings base: the key path, loading from a missing key, and the value
// helpers reading by size whatever the stored type.
#include <shell/settings/ConfigBase.h>
#include <shell/settings/ManagerSettings.h>
#include <shell/settings/tests/SettingsFixture.h>

#include <platform/win/AppFolders.h>

#include <QDir>
#include <QFile>

#include <cstring>

using namespace tavex::settings_test;

namespace {

// Checks CConfigBase through a subclass that only counts its loads, and the registry value helpers
// directly on the program key. The base tests look at the path, at the key a first load creates
// and at a store that cannot be opened. The helper tests store raw bytes where a typed writer
// could not make the case, then read them with a default unlike the stored value, so that a
// fallback shows.
class CountingConfig : public CConfigBase
{
public:
    using CConfigBase::CConfigBase;
    bool LoadFromKey(HKEY&) override
    {
        ++loads;
        return true;
    }
    int loads = 0;
};

using ConfigBase = SettingsTest;

// The program path ends in a backslash and a sub-path is joined to it. A sub-path that brings its
// own leading backslash gives the same key, not a doubled separator.
TEST_F(ConfigBase, TheKeyPathIsTheProgramKeyAndTheSubPath)
{
    EXPECT_EQ(CConfigBase().GetKeyPath(), CString(u"Software\\Plindorex\\Tavex\\1.0\\Tavex Manager\\"));
    EXPECT_EQ(CConfigBase(u"").GetKeyPath(), CString(u"Software\\Plindorex\\Tavex\\1.0\\Tavex Manager\\"));
    EXPECT_EQ(CConfigBase(u"Presenter").GetKeyPath(),
              CString(u"Software\\Plindorex\\Tavex\\1.0\\Tavex Manager\\Presenter"));
    EXPECT_EQ(CConfigBase(u"\\Presenter").GetKeyPath(),
              CString(u"Software\\Plindorex\\Tavex\\1.0\\Tavex Manager\\Presenter"));
}

TEST_F(ConfigBase, AFirstLoadLeavesTheEmptyProgramKeyBehind)
{
    CountingConfig config;
    EXPECT_TRUE(config.Load());
    EXPECT_EQ(config.loads, 1);
    tavex::ResetRegistryForTesting(); // as the next process sees it
    CRegKey key;
    // Open does not create a key as Create would, so success here proves that Load left it in the
    // store.
    ASSERT_EQ(key.Open(HKEY_CURRENT_USER, u"Software\\Plindorex\\Tavex\\1.0\\Tavex Manager", KEY_READ), ERROR_SUCCESS);
    // Starting at 99 makes a zero below a result of the query and not of the initialiser.
    DWORD values = 99, subKeys = 99;
    ASSERT_EQ(RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, &values, nullptr, nullptr,
                               nullptr, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(values, 0u);
    EXPECT_EQ(subKeys, 0u);
}

TEST_F(ConfigBase, AKeyThatCannotBeOpenedFailsAndKeepsTheValues)
{
    // A folder in the store file's place: the store can be neither read nor written.
    ASSERT_TRUE(QDir().mkpath(tavex::UserRegistryPath()));
    CountingConfig config;
    EXPECT_FALSE(config.Load());
    EXPECT_FALSE(config.Save());
    // LoadFromKey is not reached when the key fails to open, which is why the values stay as they
    // were.
    EXPECT_EQ(config.loads, 0);
}

struct StoredValue {
    const char* what;
    DWORD type;
    QByteArray bytes;
    DWORD asDword; // with default 7
};

QByteArray Le32(DWORD v)
{
    QByteArray b(4, 0);
    std::memcpy(b.data(), &v, 4);
    return b;
}

// Only the byte count decides. The text "1" stored as bytes 31 00 00 00 reads as 0x31, which is
// 49, while eight bytes do not fit a DWORD and give the default 7.
TEST_F(ConfigBase, NumbersAreReadBySizeWhateverTheType)
{
    const StoredValue cases[] = {
        {"REG_DWORD", REG_DWORD, Le32(0x12345678), 0x12345678},
        {"4-byte binary", REG_BINARY, Le32(0xCAFE), 0xCAFE},
        {"8-byte binary", REG_BINARY, QByteArray(8, 1), 7},
        {"REG_SZ \"1\"", REG_SZ, QByteArray("1\0\0\0", 4), 49},
    };
    HKEY key = ProgramKey();
    for (const auto& c : cases) {
        ASSERT_EQ(RegSetValueExW(key, u"V", 0, c.type, reinterpret_cast<const BYTE*>(c.bytes.constData()),
                                 static_cast<DWORD>(c.bytes.size())),
                  ERROR_SUCCESS);
        EXPECT_EQ(ReadRegistryDword(key, u"V", 7), c.asDword) << c.what;
    }
    EXPECT_EQ(ReadRegistryDword(key, u"Absent", 7), 7u);

    ASSERT_EQ(WriteRegistryQword(key, u"Q", 0x1122334455667788ull), ERROR_SUCCESS);
    EXPECT_EQ(ReadRegistryQword(key, u"Q", 1), 0x1122334455667788ull);
    EXPECT_EQ(ReadRegistryDword(key, u"Q", 7), 7u); // larger than the buffer
    ASSERT_EQ(WriteRegistryDword(key, u"D", 5), ERROR_SUCCESS);
    // The other way round a shorter value is accepted: four stored bytes fill the low half and the
    // upper half reads as zero, giving 5 and not the default 1.
    EXPECT_EQ(ReadRegistryQword(key, u"D", 1), 5ull);
}

TEST_F(ConfigBase, ARectangleNeedsSixteenBytes)
{
    HKEY key = ProgramKey();
    const RECT fallback{1, 2, 3, 4};
    ASSERT_EQ(WriteRegistryRect(key, u"R", RECT{-5, 6, 700, 800}), ERROR_SUCCESS);
    RECT r{};
    ReadRegistryRect(key, u"R", r, fallback);
    EXPECT_EQ(std::vector<LONG>({r.left, r.top, r.right, r.bottom}), std::vector<LONG>({-5, 6, 700, 800}));

    const QByteArray twenty(20, 9);
    ASSERT_EQ(RegSetValueExW(key, u"R", 0, REG_BINARY, reinterpret_cast<const BYTE*>(twenty.constData()), 20),
              ERROR_SUCCESS);
    // r still holds the first rectangle, so 1, 2, 3, 4 shows that the fallback is copied over it
    // when the size is wrong.
    ReadRegistryRect(key, u"R", r, fallback);
    EXPECT_EQ(std::vector<LONG>({r.left, r.top, r.right, r.bottom}), std::vector<LONG>({1, 2, 3, 4}));
}

TEST_F(ConfigBase, TextsEndAtTheirFirstZeroAndMayLackTheirTerminator)
{
    HKEY key = ProgramKey();
    WriteRegistryString(key, u"S", u"hello");
    EXPECT_EQ(ReadRegistryString(key, u"S", u"d"), CString(u"hello"));
    // Stored without a terminator (odd byte counts too): read within the buffer.
    const std::pair<DWORD, const char16_t*> cases[] = {{6, u"abc"}, {5, u"abc"}, {4, u"ab"}, {1, u"a"}};
    // Six bytes hold a, b and c without a terminator. Five cut off the high byte of c, which then
    // reads as zero, so the text is still abc; one byte gives a in the same way.
    for (const auto& [bytes, expected] : cases) {
        ASSERT_EQ(RegSetValueExW(key, u"S", 0, REG_SZ, reinterpret_cast<const BYTE*>(u"abc"), bytes), ERROR_SUCCESS);
        EXPECT_EQ(ReadRegistryString(key, u"S", u"d"), CString(expected)) << bytes;
    }
    // Eight bytes take in a, the inner zero, b and the terminator; the reader stops at the inner
    // zero.
    ASSERT_EQ(RegSetValueExW(key, u"S", 0, REG_SZ, reinterpret_cast<const BYTE*>(u"a\0b"), 8), ERROR_SUCCESS);
    EXPECT_EQ(ReadRegistryString(key, u"S", u"d"), CString(u"a"));
    EXPECT_EQ(ReadRegistryString(key, u"Absent", u"d"), CString(u"d"));
}

} // namespace
