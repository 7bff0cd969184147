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
    // For a RIFF or LIST chunk the caller supplies the form type in fccType; for a plain chunk, as
    // with odd below, it supplies ckid.
    MMCKINFO riff{};
    riff.fccType = mmioFOURCC('T', 'E', 'S', 'T');
    ASSERT_EQ(mmioCreateChunk(file, &riff, MMIO_CREATERIFF), MMSYSERR_NOERROR);
    MMCKINFO odd{};
    odd.ckid = mmioFOURCC('o', 'd', 'd', ' ');
    ASSERT_EQ(mmioCreateChunk(file, &odd, 0), MMSYSERR_NOERROR);
    EXPECT_EQ(mmioWrite(file, "abc", 3), 3);
    // Ascending ends the chunk: it settles the size and adds the pad byte. The inner chunk must be
    // ended before the outer one, or the RIFF size would miss part of its content.
    ASSERT_EQ(mmioAscend(file, &odd, 0), MMSYSERR_NOERROR);
    // The size counts the three bytes written, not the pad byte.
    EXPECT_EQ(odd.cksize, 3u);
    ASSERT_EQ(mmioAscend(file, &riff, 0), MMSYSERR_NOERROR);
    ASSERT_EQ(mmioClose(file, 0), MMSYSERR_NOERROR);
    QFile f(path.qt());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // RIFF id and size, form type, chunk id and size, then three data bytes and one pad byte: 24
    // in all.
    ASSERT_EQ(bytes.size(), 8 + 4 + 8 + 4);
    EXPECT_EQ(bytes.left(4), QByteArray("RIFF"));
    // Sizes are stored low byte first. The RIFF size is 16: form type 4, chunk header 8 and padded
    // data 4, so here the inner pad byte does count.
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
    // The file cannot be created where a folder of that name stands, and the failure comes back as
    // a null handle.
    EXPECT_EQ(mmioOpenW(const_cast<LPWSTR>(name.GetString()), nullptr, MMIO_CREATE | MMIO_WRITE), nullptr);
    EXPECT_EQ(mmioOpenW(nullptr, nullptr, MMIO_CREATE), nullptr);
}

// A RIFF "AVI " with LIST hdrl > LIST strl > strh, a junk chunk before the
// lists; descending finds the header past it and a patch lands in place.
TEST(Mmio, DescendingFindsNestedChunksAndAPatchIsWrittenInPlace)
{
    CString path(tavex::testing::Home() + QStringLiteral("/nested.avi"));
    HMMIO file = mmioOpenW(const_cast<LPWSTR>(path.GetString()), nullptr, MMIO_CREATE | MMIO_WRITE);
    ASSERT_NE(file, nullptr);
    MMCKINFO riff{}, hdrl{}, junk{}, strl{}, strh{};
    riff.fccType = mmioFOURCC('A', 'V', 'I', ' ');
    hdrl.fccType = mmioFOURCC('h', 'd', 'r', 'l');
    strl.fccType = mmioFOURCC('s', 't', 'r', 'l');
    junk.ckid = mmioFOURCC('J', 'U', 'N', 'K');
    strh.ckid = mmioFOURCC('s', 't', 'r', 'h');
    ASSERT_EQ(mmioCreateChunk(file, &riff, MMIO_CREATERIFF), MMSYSERR_NOERROR);
    ASSERT_EQ(mmioCreateChunk(file, &junk, 0), MMSYSERR_NOERROR);
    // An odd length on purpose: the search further down must step over 8 + 3 + 1 bytes, and would
    // read a misplaced header if it forgot the pad byte.
    mmioWrite(file, "xyz", 3);
    mmioAscend(file, &junk, 0);
    ASSERT_EQ(mmioCreateChunk(file, &hdrl, MMIO_CREATELIST), MMSYSERR_NOERROR);
    ASSERT_EQ(mmioCreateChunk(file, &strl, MMIO_CREATELIST), MMSYSERR_NOERROR);
    ASSERT_EQ(mmioCreateChunk(file, &strh, 0), MMSYSERR_NOERROR);
    const char zeros[56] = {};
    mmioWrite(file, zeros, sizeof(zeros));
    // The chunks are ended in the reverse order of their creation, so each enclosing size takes in
    // what lies inside it.
    mmioAscend(file, &strh, 0);
    mmioAscend(file, &strl, 0);
    mmioAscend(file, &hdrl, 0);
    mmioAscend(file, &riff, 0);
    ASSERT_EQ(mmioClose(file, 0), MMSYSERR_NOERROR);

    // Opened without MMIO_CREATE, which would empty the file just written.
    file = mmioOpenW(const_cast<LPWSTR>(path.GetString()), nullptr, MMIO_READWRITE | MMIO_ALLOCBUF);
    ASSERT_NE(file, nullptr);
    MMCKINFO r{}, h{}, l{}, s{};
    r.fccType = mmioFOURCC('A', 'V', 'I', ' ');
    h.fccType = mmioFOURCC('h', 'd', 'r', 'l');
    l.fccType = mmioFOURCC('s', 't', 'r', 'l');
    s.ckid = mmioFOURCC('s', 't', 'r', 'h');
    ASSERT_EQ(mmioDescend(file, &r, nullptr, MMIO_FINDRIFF), MMSYSERR_NOERROR);
    // Each search is bounded by the chunk found before it, so the calls must go from the outside
    // in. Lists are matched by fccType and the last, plain chunk by ckid.
    ASSERT_EQ(mmioDescend(file, &h, &r, MMIO_FINDLIST), MMSYSERR_NOERROR);
    ASSERT_EQ(mmioDescend(file, &l, &h, MMIO_FINDLIST), MMSYSERR_NOERROR);
    ASSERT_EQ(mmioDescend(file, &s, &l, MMIO_FINDCHUNK), MMSYSERR_NOERROR);
    EXPECT_EQ(s.cksize, 56u);
    char bytes[56];
    ASSERT_EQ(mmioRead(file, bytes, sizeof(bytes)), 56);
    bytes[20] = 1;
    bytes[24] = 2;
    // The read left the position at the chunk's end. dwDataOffset counts from the start of the
    // file, so seeking there makes the write cover the same 56 bytes.
    ASSERT_EQ(mmioSeek(file, static_cast<LONG>(s.dwDataOffset), 0), static_cast<LONG>(s.dwDataOffset));
    ASSERT_EQ(mmioWrite(file, bytes, sizeof(bytes)), 56);
    // No such list inside the header list.
    MMCKINFO missing{};
    missing.fccType = mmioFOURCC('m', 'o', 'v', 'i');
    // A list's data begins with its four-byte type, so 4 more lands on the first chunk inside it.
    // The search then runs from there to the end of the list.
    mmioSeek(file, static_cast<LONG>(h.dwDataOffset + 4), 0);
    EXPECT_EQ(mmioDescend(file, &missing, &h, MMIO_FINDLIST), MMIOERR_CHUNKNOTFOUND);
    ASSERT_EQ(mmioClose(file, 0), MMSYSERR_NOERROR);

    QFile f(path.qt());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray all = f.readAll();
    // Skips the chunk's id and its size, four bytes each, to reach the data.
    const qsizetype at = all.indexOf("strh") + 8;
    EXPECT_EQ(all.at(at + 20), 1);
    EXPECT_EQ(all.at(at + 24), 2);
    // RIFF header 12, padded junk chunk 12, two list headers of 12 each, then 8 + 56: 112 bytes,
    // so the patch added nothing.
    EXPECT_EQ(all.size(), 12 + 12 + 12 + 12 + 8 + 56);
}
