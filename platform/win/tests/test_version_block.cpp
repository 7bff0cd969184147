#include <platform/testing/TestEnvironment.h>
#include <platform/win/VersionBlock.h>

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <cstring>
#include <functional>

namespace {

void PutDword(QByteArray& bytes, DWORD value)
{
    for (int i = 0; i < 4; ++i)
        bytes.append(static_cast<char>((value >> (8 * i)) & 0xFF));
}

void PutText(QByteArray& bytes, const QString& text)
{
    for (QChar c : text) {
        bytes.append(static_cast<char>(c.unicode() & 0xFF));
        bytes.append(static_cast<char>(c.unicode() >> 8));
    }
    bytes.append(2, '\0');
}

// A block written by hand from the layout, not by the build's generator.
QByteArray MakeBlock(const std::function<void(QByteArray&)>& damage = {})
{
    QByteArray texts;
    PutText(texts, QStringLiteral("FileDescription"));
    PutText(texts, QStringLiteral("Sample tool"));
    PutText(texts, QStringLiteral("InternalName"));
    PutText(texts, QStringLiteral("sample"));
    texts.append(2, '\0');

    QByteArray block;
    block.append('\x7F');
    block.append("TAVEXVERSION", 12);
    block.append('\0');
    block.append('\x01');
    block.append('\0');
    PutDword(block, static_cast<DWORD>(80 + texts.size()));
    PutDword(block, 1);
    const DWORD fixed[13] = {VS_FFI_SIGNATURE, 0x10000, 0x00020000, 0x00010474, 0x00020000, 0x00010474, 0x3F, 0,
                             0x40004,          1,       0,          0,          0};
    for (DWORD d : fixed)
        PutDword(block, d);
    block.append("\x09\x04\xB0\x04", 4); // language 0x0409, code page 0x04B0
    block.append(texts);
    if (damage)
        damage(block);
    return block;
}

QString WriteFile(const QString& name, const QByteArray& content)
{
    const QString path = QDir(tavex::testing::Home()).filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
    return path;
}

std::u16string Wide(const QString& text)
{
    return text.toStdU16String();
}

QByteArray Junk(int size)
{
    return QByteArray(size, '\x7F');
}

} // namespace

TEST(VersionBlock, IsFoundInsideAFileAndAnswersEachQuery)
{
    const QByteArray block = MakeBlock();
    const std::u16string path = Wide(WriteFile(QStringLiteral("tool.bin"), Junk(301) + block + Junk(50)));

    DWORD handle = 7;
    const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &handle);
    ASSERT_EQ(size, static_cast<DWORD>(block.size()));
    EXPECT_EQ(handle, 0u);
    QByteArray data(static_cast<int>(size), '\0');
    ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), 0, size, data.data()));
    EXPECT_EQ(data, block);

    LPVOID value = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(data.constData(), u"\\", &value, &length));
    EXPECT_EQ(length, 52u);
    VS_FIXEDFILEINFO fixed;
    std::memcpy(&fixed, value, sizeof(fixed));
    EXPECT_EQ(fixed.dwFileVersionMS, 0x00020000u);
    EXPECT_EQ(fixed.dwFileVersionLS, 0x00010474u);

    ASSERT_TRUE(VerQueryValueW(data.constData(), u"\\VarFileInfo\\Translation", &value, &length));
    EXPECT_EQ(length, 4u);
    WORD pair[2];
    std::memcpy(pair, value, sizeof(pair));
    EXPECT_EQ(pair[0], 0x0409);
    EXPECT_EQ(pair[1], 0x04B0);

    ASSERT_TRUE(VerQueryValueW(data.constData(), u"\\StringFileInfo\\040904B0\\internalname", &value, &length));
    EXPECT_EQ(std::u16string(static_cast<const char16_t*>(value)), u"sample");
    EXPECT_EQ(length, 7u);
}

TEST(VersionBlock, QueriesThatMatchNothingFail)
{
    const QByteArray block = MakeBlock();
    LPVOID value = nullptr;
    UINT length = 0;
    for (const char16_t* query :
         {u"\\StringFileInfo\\040904b0\\CompanyName", u"\\StringFileInfo\\040704b0\\InternalName",
          u"\\StringFileInfo\\0409\\InternalName", u"\\VarFileInfo", u"\\Other"}) {
        EXPECT_FALSE(VerQueryValueW(block.constData(), query, &value, &length))
            << QString::fromUtf16(query).toStdString();
    }
}

TEST(VersionBlock, DamagedBlocksAreNotTaken)
{
    struct Case {
        const char* name;
        std::function<void(QByteArray&)> damage;
    };
    const Case cases[] = {
        {"size past the end of the file", [](QByteArray& b) { b[17] = 1; }},
        {"size below the header", [](QByteArray& b) { b[16] = 40; }},
        {"unknown layout", [](QByteArray& b) { b[20] = 2; }},
        {"no signature", [](QByteArray& b) { b[24] = 0; }},
        {"marker differs", [](QByteArray& b) { b[14] = 2; }},
        {"texts not closed", [](QByteArray& b) { b[b.size() - 2] = 'x'; }},
        {"a name without a value",
         [](QByteArray& b) {
             b.chop(2);
             b.append("X\0\0\0", 4);
             b[16] = static_cast<char>(b.size());
         }},
    };
    for (const Case& c : cases) {
        const std::u16string path = Wide(WriteFile(QStringLiteral("damaged.bin"), MakeBlock(c.damage)));
        SetLastError(0);
        EXPECT_EQ(GetFileVersionInfoSizeW(path.c_str(), nullptr), 0u) << c.name;
        EXPECT_EQ(GetLastError(), ERROR_RESOURCE_TYPE_NOT_FOUND) << c.name;
    }
}

TEST(VersionBlock, ScanGoesOnPastADamagedBlock)
{
    const QByteArray damaged = MakeBlock([](QByteArray& b) { b[20] = 9; });
    const QByteArray good = MakeBlock();
    const std::u16string path = Wide(WriteFile(QStringLiteral("two.bin"), damaged + good));
    EXPECT_EQ(GetFileVersionInfoSizeW(path.c_str(), nullptr), static_cast<DWORD>(good.size()));
}

TEST(VersionBlock, MissingFileAndSmallBufferFail)
{
    const std::u16string missing = Wide(QDir(tavex::testing::Home()).filePath(QStringLiteral("none.bin")));
    EXPECT_EQ(GetFileVersionInfoSizeW(missing.c_str(), nullptr), 0u);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);

    const QByteArray block = MakeBlock();
    const std::u16string path = Wide(WriteFile(QStringLiteral("tool.bin"), block));
    QByteArray data(block.size() - 1, '\0');
    EXPECT_FALSE(GetFileVersionInfoW(path.c_str(), 0, static_cast<DWORD>(data.size()), data.data()));
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
}

TEST(SystemVersion, AnswersWindows7OfTheNtFamily)
{
    const DWORD version = GetVersion();
    EXPECT_EQ(version & 0x80000000u, 0u);
    EXPECT_EQ(LOBYTE(version), 6);
    EXPECT_EQ(HIBYTE(LOWORD(version)), 1);

    OSVERSIONINFOW info{};
    info.dwOSVersionInfoSize = sizeof(info) - 1;
    EXPECT_FALSE(GetVersionExW(&info));
    info.dwOSVersionInfoSize = sizeof(info);
    ASSERT_TRUE(GetVersionExW(&info));
    EXPECT_EQ(info.dwPlatformId, VER_PLATFORM_WIN32_NT);
    EXPECT_EQ(info.dwMajorVersion, 6u);
    EXPECT_EQ(info.dwMinorVersion, 1u);
}

TEST(SystemVersion, KnownSystemLibrariesReportVersionsThatPass)
{
    DLLVERSIONINFO info{};
    info.cbSize = sizeof(info);
    ASSERT_EQ(GetSystemLibraryVersion(u"Comctl32.dll", &info), S_OK);
    EXPECT_GE((info.dwMajorVersion << 16) | info.dwMinorVersion, 0x60000u);
    ASSERT_EQ(GetSystemLibraryVersion(u"C:\\Windows\\System32\\SHLWAPI.DLL", &info), S_OK);
    EXPECT_GE((info.dwMajorVersion << 16) | info.dwMinorVersion, 0x50000u);
    EXPECT_EQ(GetSystemLibraryVersion(u"unknown.dll", &info), E_FAIL);
}
