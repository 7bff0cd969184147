// Split archives: our parts are read by the outside tools, the outside zip
// tool's parts are read by us, under our part names.
#include "ZipTestSupport.h"

#include <platform/zip/ZipFormat_p.h>

#include <QFileInfo>

using namespace tavex::zip;
using namespace tavex::zip::test;

namespace {

// 65536 bytes, the size these tests expect to be accepted, while 1000 is refused. The two
// incompressible files make 240000 bytes, more than three such parts hold, hence the expected
// minimum of four.
constexpr uint64_t kPart = 64 * 1024;

class SplitArchiveTest : public ZipTest
{
protected:
    void SetUp() override
    {
        ZipTest::SetUp();
        // Incompressible, so the archive spans several parts.
        WriteFile(Path("src/Screen.avi"), Bytes(150000, 1));
        WriteFile(Path("src/RO_DATA/keys.dat"), Bytes(90000, 2));
        WriteFile(Path("src/SessionSummary.xml"), QByteArray(3000, 'x'));
        // The library is given and returns names with backslashes, while the same files are
        // reached on disk with slashes.
        files = {"Screen.avi", "RO_DATA\\keys.dat", "SessionSummary.xml"};
    }

    // Compares the contents of the three source files by name. Further files in the target go
    // unnoticed.
    void ExpectTreeMatches(const QString& target)
    {
        for (const char* name : {"Screen.avi", "RO_DATA/keys.dat", "SessionSummary.xml"})
            EXPECT_EQ(ReadFile(target + '/' + name), ReadFile(Path(QString("src/") + name))) << name;
    }

    // The archive itself is the first part, and numbered names begin at 2, so parts[1] is x.r02.
    // The search stops at the first gap, so the list must be taken before a test removes a part.
    QStringList PartsOf(const QString& archive)
    {
        QStringList parts{archive};
        for (int n = 2; QFileInfo(ZipPartName(archive, n)).exists(); ++n)
            parts << ZipPartName(archive, n);
        return parts;
    }

    QStringList files;
};

TEST_F(SplitArchiveTest, PartNamesKeepTheFirstLetterOfTheExtension)
{
    // The number takes two digits and replaces all of the extension but its first letter, whose
    // case is kept. The last example shows that a dot in a folder's name is not taken for the
    // start of the extension.
    EXPECT_EQ(ZipPartName("/a/x.rdg", 2), "/a/x.r02");
    EXPECT_EQ(ZipPartName("/a/x.tpca", 3), "/a/x.t03");
    EXPECT_EQ(ZipPartName("/a.b/x.RDG", 12), "/a.b/x.R12");
}

TEST_F(SplitArchiveTest, WritesPartsInTheSplitLayoutAndReadsThemBack)
{
    const QString archive = Path("out/x.rdg");
    QDir().mkpath(Path("out"));
    ASSERT_EQ(ZipFolder(archive, Path("src"), files, QString(), ZIP_ENCRYPTION_AES256, kPart), ZIP_OK);
    const QStringList parts = PartsOf(archive);
    ASSERT_GE(parts.size(), 4);
    // A split archive opens with this four-byte marker, ahead of the first local header.
    EXPECT_EQ(ReadFile(archive).left(4), QByteArray("PK\x07\x08", 4));
    for (const QString& part : parts)
        EXPECT_LE(QFileInfo(part).size(), qint64(kPart)) << part.toStdString();
    EXPECT_EQ(QDir(Path("out")).entryList(QDir::Files).size(), parts.size()); // no whole copy left

    QStringList names;
    ASSERT_TRUE(library->ListContents(names));
    EXPECT_EQ(names, (QStringList{"Screen.avi", "RO_DATA\\keys.dat", "SessionSummary.xml"}));
    ASSERT_EQ(UnzipAll(archive, Path("back")), ZIP_OK);
    ExpectTreeMatches(Path("back"));
    library->SetZipFileName(archive);
    EXPECT_EQ(library->TestZipFile(), ZIP_OK);

    // Under the outside tool's names the parts pass its test.
    QString out;
    // Asking 7zz for its information shows whether it is installed. The skip comes last, so the
    // checks with our own reader have run by then.
    if (RunTool("7zz", {"i"}, &out) != 0)
        GTEST_SKIP() << "7zz is not installed";
    QDir().mkpath(Path("theirs"));
    // The last argument is true when our parts are copied to the outside tool's names, and false
    // for the other direction.
    ASSERT_TRUE(CopyParts(parts, Path("theirs/x.zip"), true));
    EXPECT_EQ(RunTool("7zz", {"t", Path("theirs/x.zip")}, &out), 0) << out.toStdString();
    EXPECT_TRUE(out.contains("Everything is Ok")) << out.toStdString();
}

TEST_F(SplitArchiveTest, PartsUnder64KiBOrMoreThan99PartsGive1106AndLeaveNoFiles)
{
    // 99 parts of 64 KiB hold less than this incompressible file.
    WriteFile(Path("src/big.bin"), Bytes(100 * 64 * 1024, 8));
    // The two sizes fail for different reasons: 1000 is too small a part whatever the files, while
    // kPart is a valid size and fails because big.bin needs too many parts.
    for (const uint64_t part : {uint64_t(1000), kPart}) {
        QDir().mkpath(Path("out"));
        const QStringList chosen = part == kPart ? QStringList{"big.bin"} : files;
        EXPECT_EQ(ZipFolder(Path("out/x.rdg"), Path("src"), chosen, QString(), ZIP_ENCRYPTION_AES256, part),
                  ZIP_UNSUPPORTED)
            << part;
        EXPECT_EQ(QDir(Path("out")).entryList(QDir::Files | QDir::Hidden), QStringList()) << part;
    }
}

TEST_F(SplitArchiveTest, ASmallerArchiveLeavesNoPartsOfTheOlderOneBehind)
{
    const QString archive = Path("x.rdg");
    ASSERT_EQ(ZipFolder(archive, Path("src"), files, QString(), ZIP_ENCRYPTION_AES256, kPart), ZIP_OK);
    const int before = int(PartsOf(archive).size());
    ASSERT_GE(before, 4);
    // Screen.avi alone has 150000 bytes and needs three parts where the full set needed at least
    // four. The older archive's last part, such as x.r04, must go, or it would pass for a part of
    // the new one.
    ASSERT_EQ(ZipFolder(archive, Path("src"), {"Screen.avi"}, QString(), ZIP_ENCRYPTION_AES256, kPart), ZIP_OK);
    EXPECT_LT(PartsOf(archive).size(), before);
    EXPECT_FALSE(QFileInfo::exists(ZipPartName(archive, before)));
    ASSERT_EQ(UnzipAll(archive, Path("back")), ZIP_OK);
    EXPECT_EQ(ReadFile(Path("back/Screen.avi")), ReadFile(Path("src/Screen.avi")));
}

TEST_F(SplitArchiveTest, AnEncryptedSplitArchiveNeedsItsPassword)
{
    const QString archive = Path("x.rdg");
    ASSERT_EQ(ZipFolder(archive, Path("src"), files, "geheim", ZIP_ENCRYPTION_AES256, kPart), ZIP_OK);
    ASSERT_GE(PartsOf(archive).size(), 4);
    // A wrong password must have its own result code, apart from those for a missing part or a
    // damaged archive.
    EXPECT_EQ(UnzipAll(archive, Path("wrong"), "nope"), ZIP_WRONG_PASSWORD);
    ASSERT_EQ(UnzipAll(archive, Path("right"), "geheim"), ZIP_OK);
    ExpectTreeMatches(Path("right"));
}

TEST_F(SplitArchiveTest, PartsOfTheOutsideZipToolReadUnderOurNames)
{
    QString out;
    ASSERT_EQ(RunTool("zip", {"-q", "-r", "-s", "64k", Path("theirs.zip"), "."}, &out, Path("src")), 0)
        << out.toStdString();
    const QStringList theirs = OutsideParts(Path("theirs.zip"));
    ASSERT_GE(theirs.size(), 3);
    const QString archive = Path("x.rdg");
    ASSERT_TRUE(CopyParts(theirs, archive, false));
    ASSERT_EQ(UnzipAll(archive, Path("back")), ZIP_OK);
    ExpectTreeMatches(Path("back"));
}

TEST_F(SplitArchiveTest, AMissingOrDamagedPartFailsCleanly)
{
    const QString archive = Path("x.rdg");
    ASSERT_EQ(ZipFolder(archive, Path("src"), files, QString(), ZIP_ENCRYPTION_AES256, kPart), ZIP_OK);
    const QStringList parts = PartsOf(archive);
    ASSERT_GE(parts.size(), 4);
    QDir().mkpath(Path("keep"));
    for (const QString& part : parts)
        ASSERT_TRUE(QFile::copy(part, Path("keep/") + QFileInfo(part).fileName()));
    // QFile::copy does not overwrite an existing file, so each part is removed before its saved
    // copy is put back.
    auto restore = [&] {
        for (const QString& part : parts) {
            QFile::remove(part);
            ASSERT_TRUE(QFile::copy(Path("keep/") + QFileInfo(part).fileName(), part));
        }
    };

    // Index 1 is the second part, which holds entry data. The last index is the part with the end
    // record, without which the reader cannot even find the list of entries. Both must give the
    // same result.
    for (const int missing : {1, int(parts.size()) - 1}) {
        QFile::remove(parts[missing]);
        EXPECT_EQ(UnzipAll(archive, Path(QString("m%1").arg(missing))), ZIP_MISSING_PART) << missing;
        restore();
    }

    // The fixed seed makes each round do the same damage in every run, so a failure can be
    // repeated.
    QRandomGenerator random(5);
    for (int round = 0; round < 30; ++round) {
        const QString part = parts[int(random.bounded(parts.size()))];
        QByteArray bytes = ReadFile(part);
        // Odd rounds cut the part to a random shorter length, which may be zero. Even rounds
        // overwrite four random bytes, and a byte may happen to keep its value.
        if (round % 2)
            bytes.truncate(int(random.bounded(bytes.size())));
        else
            for (int n = 0; n < 4; ++n)
                bytes[int(random.bounded(bytes.size()))] = char(random.bounded(256));
        WriteFile(part, bytes);
        // The results are not compared, since the outcome depends on where the damage falls. What
        // counts is that both calls return, and that the restored parts still unpack afterwards.
        UnzipAll(archive, Path(QString("bad%1").arg(round)));
        library->SetZipFileName(archive);
        library->TestZipFile();
        restore();
    }
    ASSERT_EQ(UnzipAll(archive, Path("final")), ZIP_OK);
    ExpectTreeMatches(Path("final"));
}

} // namespace

namespace {

// More entries than the end record counts: the split layout with Zip64 end records.
class Zip64SplitTest : public ZipTest
{
protected:
    // The end record counts entries in 16 bits, at most 65535, so this number forces the Zip64
    // records without needing large files.
    static constexpr int kEntries = 65600;
    static constexpr uint64_t kSmallPart = 512 * 1024;

    // Pads to five digits, so 42 gives many/00042.txt and all names have the same length.
    static QString Name(int n) { return QString("many/%1.txt").arg(n, 5, 10, QLatin1Char('0')); }

    void SetUp() override
    {
        ZipTest::SetUp();
        for (int n = 0; n < kEntries; ++n) {
            QDir().mkpath(Path("src/many"));
            QFile file(Path("src/" + Name(n)));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            // Each file holds a different number, so an entry unpacked under another's name is
            // noticed. The largest, 65599 * 7919 = 519478481, fits an int.
            file.write(QByteArray::number(n * 7919));
            files << QString(Name(n)).replace('/', '\\');
        }
    }

    QStringList files;
};

TEST_F(Zip64SplitTest, WritesZip64EndRecordsLastThatOurReaderAndTheOutsideToolsRead)
{
    const QString archive = Path("out/x.rdg");
    QDir().mkpath(Path("out"));
    ASSERT_EQ(ZipFolder(archive, Path("src"), files, QString(), ZIP_ENCRYPTION_AES256, kSmallPart), ZIP_OK);
    QStringList parts{archive};
    for (int n = 2; QFileInfo::exists(ZipPartName(archive, n)); ++n)
        parts << ZipPartName(archive, n);
    ASSERT_GE(parts.size(), 3);
    EXPECT_EQ(ReadFile(archive).left(4), QByteArray("PK\x07\x08", 4));
    for (const QString& part : parts)
        EXPECT_LE(QFileInfo(part).size(), qint64(kSmallPart)) << part.toStdString();
    // The last part ends with the Zip64 end record, its locator and the end record.
    const QByteArray last = ReadFile(parts.last());
    // The Zip64 end record takes 56 bytes, its locator 20 and the end record without a comment 22.
    // Counted from the end they therefore start at 98, 42 and 22, and all three must be in the
    // last part.
    ASSERT_GE(last.size(), 98);
    EXPECT_EQ(last.mid(last.size() - 22, 4), QByteArray("PK\x05\x06", 4));
    EXPECT_EQ(last.mid(last.size() - 42, 4), QByteArray("PK\x06\x07", 4));
    EXPECT_EQ(last.mid(last.size() - 98, 4), QByteArray("PK\x06\x06", 4));

    QStringList names;
    library->SetZipFileName(archive);
    ASSERT_TRUE(library->ListContents(names));
    EXPECT_EQ(names, files);
    library->ClearFilesToProcess();
    EXPECT_EQ(library->TestZipFile(), ZIP_OK);
    ASSERT_EQ(UnzipAll(archive, Path("back")), ZIP_OK);
    // Every 997th file is compared, 66 in all, to save time. The last step lands on 64805, so the
    // final entry, which lies beyond the 16-bit count, is checked separately below.
    for (int n = 0; n < kEntries; n += 997)
        EXPECT_EQ(ReadFile(Path("back/" + Name(n))), QByteArray::number(n * 7919)) << n;
    EXPECT_EQ(ReadFile(Path("back/" + Name(kEntries - 1))), QByteArray::number((kEntries - 1) * 7919));

    QString out;
    QDir().mkpath(Path("theirs"));
    ASSERT_TRUE(CopyParts(parts, Path("theirs/x.zip"), true));
    // No skip here, unlike in the smaller test: the checks after this block need only zip and
    // unzip.
    if (RunTool("7zz", {"i"}, &out) == 0) {
        EXPECT_EQ(RunTool("7zz", {"t", Path("theirs/x.zip")}, &out), 0) << out.toStdString().substr(0, 2000);
        EXPECT_TRUE(out.contains("Everything is Ok")) << out.toStdString().substr(0, 2000);
    }
    // unzip reads no split archives: the outside zip tool joins ours, and unzip tests the result.
    ASSERT_EQ(RunTool("zip", {"-q", "-s", "0", Path("theirs/x.zip"), "--out", Path("joined.zip")}, &out), 0)
        << out.toStdString().substr(0, 2000);
    EXPECT_EQ(RunTool("unzip", {"-tq", Path("joined.zip")}, &out), 0) << out.toStdString().substr(0, 2000);

    // Damaged Zip64 end records fail cleanly, one field at a time (offsets
    // from the end of the last part), and the parts read again once restored.
    struct Damage {
        int fromEnd; // where the field starts, counted back from the end
        int size;
        uint64_t value;
        uint32_t result;
    };
    // Each position is the start of a record minus the field's offset in it. For the first case,
    // 42 - 4 = 38, so the four bytes from 38 before the end become 5A 00 00 00, which is 90. Disks
    // count from zero, so a last disk of 99 would mean 100 parts.
    const Damage damages[] = {
        {42 - 4, 4, 90, ZIP_MISSING_PART},                // locator: the Zip64 record's disk
        {42 - 8, 8, uint64_t(1) << 40, ZIP_CANNOT_OPEN},  // locator: its offset
        {98 - 16, 4, 99, ZIP_UNSUPPORTED},                // more disks than part names
        {98 - 32, 8, uint64_t(1) << 40, ZIP_CANNOT_OPEN}, // entries
        {98 - 40, 8, uint64_t(1) << 62, ZIP_CANNOT_OPEN}, // central directory size
        {98 - 48, 8, uint64_t(1) << 62, ZIP_CANNOT_OPEN}, // its offset
        {98 - 48, 8, 5, ZIP_CANNOT_OPEN},
    };
    for (const Damage& d : damages) {
        // Each case starts from the sound part, so the damages do not add up.
        QByteArray bad = last;
        for (int b = 0; b < d.size; ++b)
            bad[bad.size() - d.fromEnd + b] = char(d.value >> (8 * b));
        WriteFile(parts.last(), bad);
        library->SetZipFileName(archive);
        EXPECT_FALSE(library->ListContents(names)) << d.fromEnd;
        EXPECT_EQ(library->TestZipFile(), d.result) << d.fromEnd;
    }
    WriteFile(parts.last(), last);
    library->SetZipFileName(archive);
    EXPECT_EQ(library->TestZipFile(), ZIP_OK);

    // The outside zip tool's Zip64 parts read under our part names.
    ASSERT_EQ(RunTool("zip", {"-q", "-r", "-s", "512k", Path("z64.zip"), "many"}, &out, Path("src")), 0)
        << out.toStdString().substr(0, 2000);
    const QStringList z64 = OutsideParts(Path("z64.zip"));
    ASSERT_GE(z64.size(), 3);
    const QString copied = Path("y.rdg");
    ASSERT_TRUE(CopyParts(z64, copied, false));
    library->SetZipFileName(copied);
    ASSERT_TRUE(library->ListContents(names));
    // With -r the outside tool also stores an entry for the folder itself, so only the names of
    // the text files are counted.
    EXPECT_EQ(names.filter(".txt").size(), kEntries);
    EXPECT_EQ(library->TestZipFile(), ZIP_OK);
}

} // namespace

namespace {

// A central header of 46 bytes, its name, its extra fields and a comment.
std::vector<unsigned char> CentralHeader(uint32_t csize, uint32_t usize, uint16_t disk, uint32_t offset,
                                         const QByteArray& extra)
{
    // Fields not set below stay zero. The lengths 5 and 2 must match the name a.txt and the
    // comment hi added at the end, which gives a header of 46 + 5 + 2 bytes plus the extra fields.
    std::vector<unsigned char> h(kCentralHeaderSize, 0);
    Put32(&h[0], kCentralHeaderSignature);
    Put16(&h[6], 20);
    Put32(&h[20], csize);
    Put32(&h[24], usize);
    Put16(&h[28], 5);
    Put16(&h[30], uint16_t(extra.size()));
    Put16(&h[32], 2);
    Put16(&h[34], disk);
    Put32(&h[42], offset);
    h.insert(h.end(), {'a', '.', 't', 'x', 't'});
    h.insert(h.end(), extra.begin(), extra.end());
    h.insert(h.end(), {'h', 'i'});
    return h;
}

QByteArray ExtraBlock(uint16_t id, const std::vector<uint64_t>& values, const std::vector<int>& widths)
{
    QByteArray data;
    // Each value is written low byte first in its own width. With id 0x7875, value 0x0104 and
    // width 2 the block is 75 78 02 00 04 01; the stored length leaves out the four bytes of id
    // and length.
    for (size_t i = 0; i < values.size(); ++i)
        for (int b = 0; b < widths[i]; ++b)
            data += char(values[i] >> (8 * b));
    QByteArray block(4, 0);
    Put16(reinterpret_cast<unsigned char*>(block.data()), id);
    Put16(reinterpret_cast<unsigned char*>(block.data()) + 2, uint16_t(data.size()));
    return block + data;
}

struct PlaceCase {
    const char* name;
    bool bigSizes;      // both sizes in the Zip64 field
    uint64_t oldOffset; // beyond 32 bits: in the Zip64 field
    // A disk number too large for the header's 16 bits also goes into the Zip64 field, where it
    // takes four bytes.
    uint32_t newDisk;
    uint64_t newOffset;
    size_t zip64FieldSize; // of the rewritten header, 0: none
};

class EntryPlaceTest : public ::testing::TestWithParam<PlaceCase>
{
};

TEST_P(EntryPlaceTest, ARelocatedHeaderKeepsItsSizesAndCarriesWhatDoesNotFitInZip64)
{
    const PlaceCase& c = GetParam();
    // Both sizes need more than 32 bits, and they differ, so swapping them would be noticed. The
    // Zip64 field holds the uncompressed size first, then the compressed size, the offset and the
    // disk, each only if the header's own field is full of ones.
    const uint64_t usize = 0x123456789ull, csize = 0x11223344556ull;
    std::vector<uint64_t> values;
    std::vector<int> widths;
    if (c.bigSizes) {
        values = {usize, csize};
        widths = {8, 8};
    }
    // 0xFFFFFFFF is itself the mark for a value kept in the Zip64 field, so an offset of exactly
    // that size has to go there too.
    const bool oldBig = c.oldOffset >= 0xFFFFFFFFull;
    if (oldBig) {
        values.push_back(c.oldOffset);
        widths.push_back(8);
    }
    // Another extra field before and after the Zip64 one stays as it was.
    const QByteArray before = ExtraBlock(0x5455, {0x01, 0x61626364}, {1, 4});
    const QByteArray after = ExtraBlock(0x7875, {0x0104}, {2});
    const QByteArray zip64 = values.empty() ? QByteArray() : ExtraBlock(0x0001, values, widths);
    const auto h = CentralHeader(c.bigSizes ? 0xFFFFFFFFu : 10, c.bigSizes ? 0xFFFFFFFFu : 12, 0,
                                 oldBig ? 0xFFFFFFFFu : uint32_t(c.oldOffset), before + zip64 + after);
    ASSERT_EQ(CentralHeaderSize(h.data(), h.size()), h.size());
    // The starting value 9 differs from the 0 expected, so a disk number that is never written is
    // noticed.
    uint32_t disk = 9;
    uint64_t offset = 0;
    ASSERT_TRUE(ReadEntryPlace(h.data(), h.size(), &disk, &offset));
    EXPECT_EQ(disk, 0u);
    EXPECT_EQ(offset, c.oldOffset);

    // The byte already there checks that the header is appended: had the vector been replaced,
    // reading from the second byte on would fail.
    std::vector<unsigned char> out{0xEE};
    ASSERT_TRUE(AppendRelocatedHeader(h.data(), h.size(), c.newDisk, c.newOffset, out));
    const unsigned char* n = out.data() + 1;
    ASSERT_EQ(CentralHeaderSize(n, out.size() - 1), out.size() - 1);
    ASSERT_TRUE(ReadEntryPlace(n, out.size() - 1, &disk, &offset));
    EXPECT_EQ(disk, c.newDisk);
    EXPECT_EQ(offset, c.newOffset);
    // The blocks before and after take 9 and 6 bytes. When the offset alone moves into a new Zip64
    // field, 4 + 8 are added and the length is 27; without such a field it is 15.
    EXPECT_EQ(Get16(n + 30), before.size() + after.size() + (c.zip64FieldSize ? 4 + c.zip64FieldSize : 0));
    const auto* extra = reinterpret_cast<const char*>(n + kCentralHeaderSize + 5);
    // A new Zip64 field leads; one that was there keeps its place.
    const size_t lead = zip64.isEmpty() && c.zip64FieldSize ? 4 + c.zip64FieldSize : 0;
    EXPECT_EQ(QByteArray(extra + lead, int(before.size())), before);
    EXPECT_EQ(QByteArray(extra + Get16(n + 30) - after.size(), int(after.size())), after);
    if (c.bigSizes) {
        EXPECT_EQ(Get64(n + kCentralHeaderSize + 5 + before.size() + 4), usize);
        EXPECT_EQ(Get64(n + kCentralHeaderSize + 5 + before.size() + 12), csize);
    }
    // The vector has one byte ahead of the header, so out.size() - 3 from n is two bytes before
    // the end, where the comment starts.
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(n) + out.size() - 3, 2), "hi");
    // Version 4.5 is what a reader needs for Zip64, and 2.0 is what the header was built with.
    EXPECT_EQ(Get16(n + 6), c.zip64FieldSize ? 45 : 20);
}

// The field size follows from what is too large: 8 for the offset alone, 24 for two sizes and an
// offset, 4 for the disk alone. 0x12345 is 74565, above the 65535 a 16-bit disk number can hold.
// In SizesStayAlone the old field has 16 bytes and grows to 24, because the new offset equals the
// mark.
INSTANTIATE_TEST_SUITE_P(Cases, EntryPlaceTest,
                         ::testing::Values(PlaceCase{"SmallStaysSmall", false, 1000, 3, 70000, 0},
                                           PlaceCase{"PastFourGiBGainsTheField", false, 1000, 0, 0x100000004ull, 8},
                                           PlaceCase{"BackBelowFourGiBLosesIt", false, 0x100000004ull, 2, 4, 0},
                                           PlaceCase{"SizesStayWithTheOffset", true, 0x200000000ull, 1, 0x1FFFFFFFFull,
                                                     24},
                                           PlaceCase{"SizesStayAlone", true, 50, 0, 0xFFFFFFFFull, 24},
                                           PlaceCase{"ManyDisks", false, 8, 0x12345, 64, 4}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(EntryPlace, AShortZip64FieldIsRefused)
{
    // The header says the offset is in the Zip64 field, but the field has four bytes where an
    // offset needs eight.
    const auto h = CentralHeader(10, 12, 0, 0xFFFFFFFFu, ExtraBlock(0x0001, {7}, {4}));
    uint32_t disk = 0;
    uint64_t offset = 0;
    EXPECT_FALSE(ReadEntryPlace(h.data(), h.size(), &disk, &offset));
    // Both sizes are marked as moved, which takes 16 bytes, and the field holds only 8. Relocating
    // must fail even though the new offset would fit in the header, since the second size cannot
    // be carried over.
    const auto sizes = CentralHeader(0xFFFFFFFFu, 0xFFFFFFFFu, 0, 8, ExtraBlock(0x0001, {7}, {8}));
    std::vector<unsigned char> out;
    EXPECT_FALSE(AppendRelocatedHeader(sizes.data(), sizes.size(), 0, 8, out));
}

} // namespace
