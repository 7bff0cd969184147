// The production settings record: defaults, the repairs after every
// exchange, copies, the registry profile and the "ConfigArchive" XML form
// (escaped, only included metadata pairs), frame-rate texts and codec state.
#include <media/facts/QVXDSMovieConfig.h>

#include <platform/testing/TestEnvironment.h>
#include <platform/vfw/Vfw.h>
#include <platform/win/Registry.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSize>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

// The first character sits in the lowest byte, so the bytes of this number in memory spell qvxc,
// the value name under which the codec state tests store their data.
constexpr DWORD kQvxc = mmioFOURCC('q', 'v', 'x', 'c');

// The QString from filePath lives until the end of the full expression, so its utf16 pointer stays
// valid while the CString is built from it.
CString Path(const QTemporaryDir& dir, const char* name)
{
    return CString(reinterpret_cast<LPCWSTR>(dir.filePath(QString::fromLatin1(name)).utf16()));
}

// The record is checked straight after construction, with no exchange, so the constructor alone
// has to fill in these values. An unset frame rate is 0 over 1, which keeps the divisor usable.
TEST(MovieConfig, DefaultsAreThoseOfTheTable)
{
    QVXDSMovieConfig c;
    EXPECT_EQ(c.m_nProductionFormat, 8);
    EXPECT_EQ(c.m_nMovieWidth, 640u);
    EXPECT_EQ(c.m_nMovieHeight, 480u);
    EXPECT_EQ(c.m_dwAviHandler, kQvxc);
    EXPECT_EQ(c.m_frameRate.rate, 0u);
    EXPECT_EQ(c.m_frameRate.scale, 1u);
    EXPECT_EQ(c.m_strVideoCompressor, CString(u"Plindorex Screen Capture Codec"));
    EXPECT_EQ(c.m_strCaptionFontFamily, CString(u"Microsoft Sans Serif"));
    EXPECT_EQ(c.m_nMultiFileOutputStyle, 2);
    EXPECT_EQ(c.m_bCaptionRuntime, 1);
    EXPECT_EQ(c.m_arrMetadata.GetSize(), 0);
}

// Each out-of-range value is repaired whether it arrives by a load or a copy.
TEST(MovieConfig, OutOfRangeValuesAreRepairedAfterEveryExchange)
{
    struct Case {
        const char16_t* key;
        int value;
        int expected;
    };
    // The fallback depends on the key: ProductionFormat goes to 8, InterleaveRate and
    // HTMLAlignmentName to 1, the others here to 0. Several pairs sit on both sides of a limit:
    // StdSizeIndex keeps 25 but turns 26 into 0, and HTMLAlignmentName keeps 2 but turns 3 into 1.
    const Case cases[] = {
        {u"ProductionFormat", 1, 8},  {u"ProductionFormat", 2, 8},  {u"ProductionFormat", 14, 8},
        {u"ProductionFormat", 4, 4},  {u"ProductionFormat", 0, 0},  {u"BitsPixel", 15, 0},
        {u"BitsPixel", 16, 16},       {u"InterleaveRate", 0, 1},    {u"MovieSize", 4, 0},
        {u"MovieSize", 3, 3},         {u"StdSizeIndex", 26, 0},     {u"StdSizeIndex", 25, 25},
        {u"HTMLAlignmentName", 3, 1}, {u"HTMLAlignmentName", 2, 2},
    };
    for (const Case& c : cases) {
        // All cases run in one test, so a failure has to name the key and the value that caused
        // it.
        SCOPED_TRACE(QString::fromUtf16(c.key).toStdString() + " " + std::to_string(c.value));
        // By an archive.
        ConfigStore saved(ConfigStore::SaveXml);
        QVXDSMovieConfig source;
        source.SetInt(c.key, c.value);
        // The number is written straight into the XML rather than by an exchange of source,
        // because an exchange would repair it before load could read it.
        saved.m_xml.AddElement(c.key, 2, c.value);
        ConfigStore load(ConfigStore::LoadXml);
        // The XML passes from one store to the other in memory; neither store was given a path.
        load.m_xml = saved.m_xml;
        QVXDSMovieConfig loaded;
        loaded.Exchange(load, nullptr);
        EXPECT_EQ(loaded.GetInt(c.key), c.expected);
        // By a copy.
        QVXDSMovieConfig copy;
        // Here source still holds what SetInt gave it and has not been exchanged, so the repair
        // has to come from the copy itself.
        copy.CopyFrom(source);
        EXPECT_EQ(copy.GetInt(c.key), c.expected);
    }
}

// Covers the ownership of the two audio format blocks: a copy onto itself must not free what it is
// about to read, a copied record needs blocks of its own, and Reset gives them up.
TEST(MovieConfig, CopyingOntoItselfChangesNothingAndCopiesOwnTheirFormats)
{
    QVXDSMovieConfig a;
    a.m_strTitle = u"Study";
    a.m_nAviQuality = 7000;
    // The last member, cbSize, says that 12 bytes follow the 18-byte header, so the whole format
    // takes 30 bytes.
    WAVEFORMATEX wfx{85, 2, 44100, 16000, 1, 0, 12};
    // The test never frees these blocks, since the record owns them once they are assigned. The
    // zeroed allocation gives the 12 trailing bytes a known content for the comparison of all 30
    // bytes below.
    a.m_pAudioFormat = static_cast<WAVEFORMATEX*>(std::calloc(1, 18 + 12));
    std::memcpy(a.m_pAudioFormat, &wfx, 18);
    a.m_pAudioFormat2 = static_cast<WAVEFORMATEX*>(std::calloc(1, 18));
    // Only the first 16 bytes are taken, which stops short of cbSize. It is then set to 0, because
    // this block has no room for trailing bytes and must not announce any.
    std::memcpy(a.m_pAudioFormat2, &wfx, 16);
    a.m_pAudioFormat2->cbSize = 0;
    a.CopyFrom(a);
    EXPECT_EQ(a.m_strTitle, CString(u"Study"));
    ASSERT_NE(a.m_pAudioFormat, nullptr);

    QVXDSMovieConfig b(a);
    EXPECT_EQ(b.m_strTitle, CString(u"Study"));
    EXPECT_EQ(b.m_nAviQuality, 7000);
    ASSERT_NE(b.m_pAudioFormat, nullptr);
    // Two records sharing one block would both release it, so equal content at a different address
    // is required.
    EXPECT_NE(b.m_pAudioFormat, a.m_pAudioFormat);
    EXPECT_EQ(std::memcmp(b.m_pAudioFormat, a.m_pAudioFormat, 30), 0);
    // The second block has room for an MPEG Layer-3 format, zero beyond.
    ASSERT_NE(b.m_pAudioFormat2, nullptr);
    const BYTE* second = reinterpret_cast<const BYTE*>(b.m_pAudioFormat2);
    // The source block ends at byte 18, so bytes 18 to 29 of the copy cannot come from it. The
    // copy has to allocate the larger size and clear the rest.
    for (int i = 18; i < 30; ++i)
        EXPECT_EQ(second[i], 0) << i;
    b.Reset();
    EXPECT_EQ(b.m_pAudioFormat, nullptr);
    EXPECT_EQ(b.m_strTitle, CString());
}

// The limits are 1600 by 1200, and the side that exceeds its limit most sets the factor for both.
// 3200x1200 is halved for its width and becomes 1600x600; 1000x2400 is halved for its height and
// becomes 500x1200. A size exactly at the limits stays as it is.
TEST(MovieConfig, FitToMaxImageSizeScalesOnlyWhatIsTooLarge)
{
    struct Case {
        int w, h, wantW, wantH;
    };
    const Case cases[] = {{3200, 1200, 1600, 600}, {1600, 1200, 1600, 1200}, {1000, 2400, 500, 1200}};
    QVXDSMovieConfig c;
    for (const Case& k : cases) {
        int w = k.w, h = k.h;
        // Both arguments are changed in place, which is why the case's numbers are first put into
        // local variables.
        c.FitToMaxImageSize(w, h);
        EXPECT_EQ(QSize(w, h), QSize(k.wantW, k.wantH)) << k.w << "x" << k.h;
    }
}

TEST(FrameRateInfoText, WholeAndFractionalRates)
{
    struct Case {
        DWORD rate, scale;
        BOOL fraction;
        const char16_t* text;
    };
    // Decimals are cut off, not rounded: 30000/1001 is 29.97002997, which gives 29.970029 with the
    // fraction and 29 without it. A whole rate keeps one decimal, as in 30.0, and a scale of 0
    // gives 0.0 instead of a division by zero.
    const Case cases[] = {
        {30, 1, TRUE, u"30.0"}, {15, 2, TRUE, u"7.5"}, {1, 20, TRUE, u"0.05"},      {30000, 1001, TRUE, u"29.970029"},
        {29, 1, TRUE, u"29.0"}, {29, 1, FALSE, u"29"}, {30000, 1001, FALSE, u"29"}, {5, 0, TRUE, u"0.0"},
    };
    for (const Case& c : cases) {
        CString text;
        FrameRateInfo(c.rate, c.scale, 1).FormatFrameRate(text, c.fraction);
        EXPECT_EQ(text, CString(c.text)) << c.rate << "/" << c.scale;
    }
}

// Saves a record to a file, checks the raw bytes and the well-formedness from outside, and only
// then loads it into a fresh record. An error made alike in writing and reading would not show in
// the round trip alone.
TEST(MovieConfigArchive, AnArchiveWithMarkupCharactersPassesXmllintAndReadsBackEqual)
{
    QTemporaryDir dir;
    const CString path = Path(dir, "settings.xml");
    QVXDSMovieConfig original;
    original.m_strTitle = u"Tasks < 5 & \"quick\"";
    original.m_strAuthor = u"R&D <team>";
    original.m_nProductionFormat = 4;
    original.m_dwAviHandler = mmioFOURCC('M', 'P', '4', '2');
    original.m_frameRate.Set(30000, 1001, 1);
    original.m_arrMetadata.Add({3, u"kept <one>", 1});
    // The third member decides whether a pair is saved. The excluded pair stands between two
    // included ones, so a save that kept its position would leave a visible gap.
    original.m_arrMetadata.Add({4, u"left out", 0});
    original.m_arrMetadata.Add({5, u"kept two", 1});
    {
        // The inner block ends the store before the file is opened for reading. Finish reports
        // whether the archive was written.
        ConfigStore store(ConfigStore::SaveXml, path);
        original.Exchange(store, nullptr);
        EXPECT_TRUE(store.Finish());
    }
    QFile file(path.qt());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The UTF-8 byte order mark is followed directly by the root element, with no XML declaration
    // between them.
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF<ConfigArchive>")) << bytes.left(40).toStdString();
    // The exit code is 0 only for a well-formed file. QProcess::execute returns a negative number
    // if the program cannot be started, so the test also fails where xmllint is not installed.
    EXPECT_EQ(QProcess::execute(QStringLiteral("xmllint"), {QStringLiteral("--noout"), path.qt()}), 0);

    ConfigStore load(ConfigStore::LoadXml, path);
    // Checked before the exchange, because an exchange with a bad archive leaves the record
    // unchanged and the comparisons below would then fail without showing why.
    ASSERT_FALSE(load.m_bBadArchive);
    QVXDSMovieConfig loaded;
    loaded.Exchange(load, nullptr);
    EXPECT_EQ(loaded.m_strTitle, original.m_strTitle);
    EXPECT_EQ(loaded.m_strAuthor, original.m_strAuthor);
    EXPECT_EQ(loaded.m_nProductionFormat, 4);
    EXPECT_EQ(loaded.m_dwAviHandler, original.m_dwAviHandler);
    EXPECT_EQ(loaded.m_frameRate.rate, 30000u);
    EXPECT_EQ(loaded.m_frameRate.scale, 1001u);
    // Only the included pairs, without gaps.
    ASSERT_EQ(loaded.m_arrMetadata.GetSize(), 2);
    // Keys 3 and 5 were saved from positions 0 and 2 and come back at 0 and 1.
    EXPECT_EQ(loaded.m_arrMetadata[0].keyNumber, 3);
    EXPECT_EQ(loaded.m_arrMetadata[0].value, CString(u"kept <one>"));
    EXPECT_EQ(loaded.m_arrMetadata[1].keyNumber, 5);
    EXPECT_EQ(loaded.m_arrMetadata[1].value, CString(u"kept two"));
}

TEST(MovieConfigArchive, AnUnwritableArchiveFailsAndABadOneLeavesTheRecordAlone)
{
    QTemporaryDir dir;
    // A folder where the file should go refuses the write.
    const CString blocked = Path(dir, "blocked.xml");
    // A directory cannot be opened as a file for writing whatever the user's rights are, so the
    // failure does not depend on who runs the test.
    QDir().mkpath(blocked.qt());
    {
        ConfigStore store(ConfigStore::SaveXml, blocked);
        QVXDSMovieConfig().Exchange(store, nullptr);
        EXPECT_FALSE(store.Finish());
    }
    // The failed save must not have removed or replaced what stood at the path.
    EXPECT_TRUE(QFileInfo(blocked.qt()).isDir());

    const CString foreign = Path(dir, "foreign.xml");
    {
        QFile f(foreign.qt());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // This is well-formed XML with a Title element under the wrong root. A loader that skipped
        // the check of the root would put x into the record.
        f.write("<Other><Title>x</Title></Other>");
    }
    for (const CString& path : {foreign, Path(dir, "missing.xml")}) {
        ConfigStore load(ConfigStore::LoadXml, path);
        EXPECT_TRUE(load.m_bBadArchive);
        QVXDSMovieConfig c;
        // A title other than the default is needed here: it tells a record left alone from one
        // that was reset to its defaults.
        c.m_strTitle = u"kept";
        c.Exchange(load, nullptr);
        EXPECT_EQ(c.m_strTitle, CString(u"kept"));
    }
}

TEST(MovieConfigProfile, AProfileSectionReadsBackWhatWasSaved)
{
    QVXDSMovieConfig original;
    original.m_strDescription = u"Highlights";
    original.m_nMovieWidth = 1024;
    // A negative number has to come back as -1 and not as a large unsigned one.
    original.m_nAviQuality = -1;
    original.m_arrMetadata.Add({9, u"nine", 1});
    {
        ConfigStore store(ConfigStore::SaveProfile, CString(u"Production Test"));
        original.Exchange(store, nullptr);
    }
    QVXDSMovieConfig loaded;
    loaded.m_nCustomFramerate = 99; // a field never saved takes its default
    ConfigStore load(ConfigStore::LoadProfile, CString(u"Production Test"));
    loaded.Exchange(load, nullptr);
    EXPECT_EQ(loaded.m_strDescription, CString(u"Highlights"));
    EXPECT_EQ(loaded.m_nMovieWidth, 1024u);
    EXPECT_EQ(loaded.m_nAviQuality, -1);
    EXPECT_EQ(loaded.m_nCustomFramerate, 10);
    ASSERT_EQ(loaded.m_arrMetadata.GetSize(), 1);
    EXPECT_EQ(loaded.m_arrMetadata[0].value, CString(u"nine"));
}

TEST(MovieConfigCodecState, TheScreenCodecHasADefaultStateOfItsVersionsSize)
{
    // The expected size follows the codec version found at run time, since only major version 2,
    // held in the high 16 bits, uses 32 bytes.
    const bool major2 = (GetScreenCodecVersion() >> 16) == 2;
    const DWORD wanted = major2 ? 32 : 16;
    QVXDSMovieConfig c;
    // The registry key and the codec key are joined to the path that is created further down, and
    // the value inside it is named after the four characters of the codec.
    c.m_strRegistryKey = u"Software\\Plindorex\\Tavex\\Codec Test";
    c.m_strCodecKey = u"State";
    BYTE* state = nullptr;
    int size = 0;
    ASSERT_TRUE(c.GetCodecState(kQvxc, &state, &size));
    // GetCodecState hands over a block that the caller releases with free. Later calls overwrite
    // the raw pointer while this owner still holds the previous block, and each reset then frees
    // the old one and takes the new one.
    std::unique_ptr<BYTE, decltype(&std::free)> owned(state, &std::free);
    EXPECT_EQ(size, static_cast<int>(wanted));
    DWORD head[4];
    std::memcpy(head, state, sizeof(head));
    EXPECT_EQ(head[0], 2827u);
    EXPECT_EQ(head[1], kQvxc);
    EXPECT_EQ(head[2], 0x20000u);
    EXPECT_EQ(head[3], 9u);

    // A stored 16-byte state keeps its fourth value (and widens for version 2).
    CRegKey key;
    ASSERT_EQ(key.Create(HKEY_CURRENT_USER, u"Software\\Plindorex\\Tavex\\Codec Test\\State"), ERROR_SUCCESS);
    // The fourth value differs from the default 9, so reading 5 proves that the stored state was
    // used.
    const DWORD stored[4] = {2827, kQvxc, 0x20000, 5};
    key.SetBinaryValue(u"qvxc", stored, sizeof(stored));
    ASSERT_TRUE(c.GetCodecState(kQvxc, &state, &size));
    owned.reset(state);
    EXPECT_EQ(size, static_cast<int>(wanted));
    std::memcpy(head, state, sizeof(head));
    EXPECT_EQ(head[3], 5u);

    // Another codec has only what was stored.
    const DWORD other = mmioFOURCC('M', 'P', '4', '2');
    // Nothing is stored under MP42 yet and this codec has no built-in default, so the call has to
    // fail.
    EXPECT_FALSE(c.GetCodecState(other, &state, &size));
    const BYTE blob[3] = {1, 2, 3};
    key.SetBinaryValue(u"MP42", blob, sizeof(blob));
    ASSERT_TRUE(c.GetCodecState(other, &state, &size));
    owned.reset(state);
    // The blob keeps its own length of 3 bytes; the 16 and 32 byte sizes apply to the screen codec
    // only.
    EXPECT_EQ(size, 3);
    EXPECT_EQ(state[2], 3);
}

TEST(MovieConfigCodecState, TheScreenCodecsMajorVersionDecidesTheSizeOfItsState)
{
    struct Case {
        DWORD version;
        int size;
    };
    // Only major version 2 (the high 16 bits) takes the 32-byte form.
    const Case cases[] = {{0x20000, 32}, {0x2FFFF, 32}, {0x10000, 16}, {0x30000, 16}, {1, 16}, {0, 16}};
    // A static variable can be read by the lambda without a capture, so one installed function
    // reports a new version each time the loop changes it.
    static DWORD version = 0;
    tavex::media::SetScreenCodecVersionForTesting([] { return version; });
    const DWORD stored16[4] = {2827, kQvxc, 0x20000, 5};
    const DWORD stored32[8] = {2827, kQvxc, 0x20000, 7, 1, 2, 3, 4};
    for (const Case& c : cases) {
        version = c.version;
        // A key of its own for each case, so nothing stored earlier is read.
        const CString path(QStringLiteral("Software\\Plindorex\\Tavex\\Codec Version %1").arg(c.version, 0, 16));
        QVXDSMovieConfig config;
        config.m_strRegistryKey = path;
        BYTE* state = nullptr;
        int size = 0;
        // Nothing stored: the default head, zeros after it.
        ASSERT_TRUE(config.GetCodecState(kQvxc, &state, &size)) << std::hex << c.version;
        std::unique_ptr<BYTE, decltype(&std::free)> owned(state, &std::free);
        ASSERT_EQ(size, c.size) << std::hex << c.version;
        // The state is compared as 32-bit words: 8 of them for 32 bytes, 4 for 16.
        std::vector<DWORD> words(size / 4);
        std::memcpy(words.data(), state, size);
        std::vector<DWORD> expected(size / 4, 0);
        expected[0] = 2827, expected[1] = kQvxc, expected[2] = 0x20000, expected[3] = 9;
        EXPECT_EQ(words, expected) << std::hex << c.version;

        // A stored 16-byte state keeps its fourth value, widened for version 2.
        CRegKey key;
        // The codec key is left at its default in this test, and the stored value is found
        // directly under the registry key.
        ASSERT_EQ(key.Create(HKEY_CURRENT_USER, path), ERROR_SUCCESS);
        key.SetBinaryValue(u"qvxc", stored16, sizeof(stored16));
        ASSERT_TRUE(config.GetCodecState(kQvxc, &state, &size));
        owned.reset(state);
        ASSERT_EQ(size, c.size) << std::hex << c.version;
        words.assign(size / 4, 0);
        std::memcpy(words.data(), state, size);
        // Only the fourth word changes from the default state. In the 32-byte form the four words
        // after it must still be zero.
        expected[3] = 5;
        EXPECT_EQ(words, expected) << std::hex << c.version;

        // A stored 32-byte state is taken as it stands.
        key.SetBinaryValue(u"qvxc", stored32, sizeof(stored32));
        ASSERT_TRUE(config.GetCodecState(kQvxc, &state, &size));
        owned.reset(state);
        // The size is 32 for every version here, even for 0x10000, whose own form has 16 bytes: a
        // stored state of the longer form is not cut.
        ASSERT_EQ(size, 32);
        EXPECT_EQ(std::memcmp(state, stored32, sizeof(stored32)), 0) << std::hex << c.version;
    }
    // The replacement outlives the test unless it is taken out, and later tests would then see the
    // last version of the table.
    tavex::media::SetScreenCodecVersionForTesting(nullptr);
}

} // namespace
