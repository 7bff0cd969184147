// RIFF files written through the multimedia file functions, and a refused
// open.
#include <platform/winmm/Mmio.h>

#include <platform/testing/TestEnvironment.h>

#include <platform/win/CString.h>

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

TEST(Mmio, ChunksGetTheirSizesAndOddChunksArePadded)
{
    CString path(tavex::testing::Home() + QStringLiteral("/t.riff"));
    HMMIO file = mmioOpenW(const_cast<LPWSTR>(path.GetString()), nullptr, MMIO_CREATE | MMIO_WRITE);
    ASSERT_NE(file, nullptr);
    MMCKINFO riff{};
    riff.fccType = mmioFOURCC('T', 'E', 'S', 'T');
    ASSERT_EQ(mmioCreateChunk(file, &riff, MMIO_CREATERIFF), MMSYSERR_NOERROR);
    MMCKINFO odd{};
    odd.ckid = mmioFOURCC('o', 'd', 'd', ' ');
    ASSERT_EQ(mmioCreateChunk(file, &odd, 0), MMSYSERR_NOERROR);
    EXPECT_EQ(mmioWrite(file, "abc", 3), 3);
    ASSERT_EQ(mmioAscend(file, &odd, 0), MMSYSERR_NOERROR);
    EXPECT_EQ(odd.cksize, 3u);
    ASSERT_EQ(mmioAscend(file, &riff, 0), MMSYSERR_NOERROR);
    ASSERT_EQ(mmioClose(file, 0), MMSYSERR_NOERROR);
    QFile f(path.qt());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    ASSERT_EQ(bytes.size(), 8 + 4 + 8 + 4);
    EXPECT_EQ(bytes.left(4), QByteArray("RIFF"));
    EXPECT_EQ(bytes.mid(4, 4), QByteArray("\x10\0\0\0", 4));
    EXPECT_EQ(bytes.mid(8, 8), QByteArray("TESTodd "));
    EXPECT_EQ(bytes.mid(16, 4), QByteArray("\x03\0\0\0", 4));
    EXPECT_EQ(bytes.mid(20), QByteArray("abc\0", 4));
}

TEST(Mmio, AFolderInTheFilesPlaceRefusesTheOpen)
{
    const QString path = tavex::testing::Home() + QStringLiteral("/taken.wav");
    ASSERT_TRUE(QDir().mkpath(path));
    CString name(path);
    EXPECT_EQ(mmioOpenW(const_cast<LPWSTR>(name.GetString()), nullptr, MMIO_CREATE | MMIO_WRITE), nullptr);
    EXPECT_EQ(mmioOpenW(nullptr, nullptr, MMIO_CREATE), nullptr);
}
