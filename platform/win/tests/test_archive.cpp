/*
 * Checks the exact bytes that CArchive writes and how it reacts to damaged input, then the CArray
 * container by itself. Most archive tests run in memory: Stored turns a writing callback into
 * bytes, Loaded hands bytes to a reading callback, and ArchiveCause turns a thrown archive
 * exception into a number that a case table can hold. Expected bytes are spelled out in the
 * tables, so a writer and reader that merely agree with each other do not pass. A fixture over a
 * real file covers buffering, file position and flushing.
 */
#include <platform/win/Archive.h>
#include <platform/win/Collections.h>
#include <platform/win/File.h>

#include <gtest/gtest.h>

#include <QDir>

#include <platform/testing/TestEnvironment.h>

#include <functional>
#include <vector>

namespace {

using Bytes = std::vector<BYTE>;

// Runs the callback on a storing archive and returns what reached the file. The archive's scope
// ends before the file is read, so the two never use the file at the same time.
Bytes Stored(const std::function<void(CArchive&)>& write)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        write(ar);
        // Close flushes what the archive still buffers; without it the length taken below could be
        // too small.
        ar.Close();
    }
    Bytes out(static_cast<std::size_t>(file.GetLength()));
    // Writing left the position at the end, where Read would find nothing.
    file.SeekToBegin();
    file.Read(out.data(), static_cast<UINT>(out.size()));
    return out;
}

// Loads from a fixed copy of the bytes; the archive's exception reaches the caller.
template <class F> void Loaded(Bytes bytes, F read)
{
    // The bytes parameter was constructed before file and ar, so its storage outlives both, also
    // when read throws and the stack unwinds.
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    read(ar);
}

// The cause of the CArchiveException* that f throws, or -1.
template <class F> int ArchiveCause(F f)
{
    // The class library throws exceptions by pointer, and the catcher must release them with
    // Delete. Exceptions of other types pass through to the test framework.
    try {
        f();
    } catch (CArchiveException* e) {
        // The cause is copied first because the exception object may not be touched after Delete.
        const int cause = e->m_cause;
        e->Delete();
        return cause;
    }
    return -1;
}

// ---- numbers ----

struct NumberCase {
    const char* name;
    // Type-erased callbacks let numbers of different C++ types share one table.
    std::function<void(CArchive&)> write;
    Bytes expected;
    std::function<bool(CArchive&)> readsBack;
};

// T picks the stream operator in both callbacks, so a value is written and read in the same width.
// The plain == is exact for the floating-point rows too, since 1.0 and -2.5 have exact binary
// forms.
template <class T> NumberCase Number(const char* name, T value, Bytes expected)
{
    return NumberCase{name, [value](CArchive& ar) { ar << value; }, std::move(expected),
                      [value](CArchive& ar) {
                          T read{};
                          ar >> read;
                          return read == value;
                      }};
}

// The least significant byte comes first: LONG -2 is 0xFFFFFFFE and becomes FE FF FF FF, and
// double -2.5 is 0xC004000000000000 and ends in 04 C0. BOOL takes four bytes like int, while bool
// takes one.
const NumberCase kNumbers[] = {
    Number<BYTE>("BYTE", 0xAB, {0xAB}),
    Number<WORD>("WORD", 0x1234, {0x34, 0x12}),
    Number<DWORD>("DWORD", 0x12345678u, {0x78, 0x56, 0x34, 0x12}),
    Number<UINT>("UINT", 0xFFFFFFFEu, {0xFE, 0xFF, 0xFF, 0xFF}),
    Number<LONG>("LONG", -2, {0xFE, 0xFF, 0xFF, 0xFF}),
    Number<int>("int", 0x01020304, {0x04, 0x03, 0x02, 0x01}),
    Number<BOOL>("BOOL", TRUE, {0x01, 0x00, 0x00, 0x00}),
    Number<LONGLONG>("LONGLONG", -0x0102030405060708LL, {0xF8, 0xF8, 0xF9, 0xFA, 0xFB, 0xFC, 0xFD, 0xFE}),
    Number<ULONGLONG>("ULONGLONG", 0x0102030405060708ull, {0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01}),
    Number<SHORT>("short", static_cast<SHORT>(-1), {0xFF, 0xFF}),
    Number<char>("char", 'A', {0x41}),
    Number<WCHAR>("WCHAR", u'\u20AC', {0xAC, 0x20}),
    Number<bool>("bool", true, {0x01}),
    Number<float>("float", 1.0f, {0x00, 0x00, 0x80, 0x3F}),
    Number<double>("double", -2.5, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x04, 0xC0}),
};

// The read uses the bytes just stored, so one row covers both directions of a type.
TEST(ArchiveNumbers, AreLittleEndianInTheirOwnWidthAndReadBack)
{
    for (const NumberCase& c : kNumbers) {
        SCOPED_TRACE(c.name);
        const Bytes bytes = Stored(c.write);
        EXPECT_EQ(bytes, c.expected);
        Loaded(bytes, [&](CArchive& ar) { EXPECT_TRUE(c.readsBack(ar)); });
    }
}

// Covers a DWORD one byte short, an empty file, and a double one byte short. A partly available
// number must throw and not be filled up with zeros.
TEST(ArchiveNumbers, ShortDataThrowsEndOfFile)
{
    EXPECT_EQ(ArchiveCause([] {
                  Loaded({1, 2, 3}, [](CArchive& ar) {
                      DWORD v;
                      ar >> v;
                  });
              }),
              CArchiveException::endOfFile);
    EXPECT_EQ(ArchiveCause([] {
                  Loaded({}, [](CArchive& ar) {
                      BYTE v;
                      ar >> v;
                  });
              }),
              CArchiveException::endOfFile);
    EXPECT_EQ(ArchiveCause([] {
                  Loaded({1, 2, 3, 4, 5, 6, 7}, [](CArchive& ar) {
                      double v;
                      ar >> v;
                  });
              }),
              CArchiveException::endOfFile);
}

TEST(ArchiveNumbers, WrongDirectionThrowsTheModeCause)
{
    // The archive is declared after the file it points to, so it is destroyed first.
    CMemFile file;
    CArchive storing(&file, CArchive::store);
    // The cause names what the archive can do, not what was tried: reading from a storing archive
    // gives writeOnly, and writing to a loading one gives readOnly.
    EXPECT_EQ(ArchiveCause([&] {
                  DWORD v;
                  storing >> v;
              }),
              CArchiveException::writeOnly);
    EXPECT_EQ(ArchiveCause([&] {
                  Loaded({0, 0, 0, 0}, [](CArchive& ar) { ar << DWORD(1); });
              }),
              CArchiveException::readOnly);
}

// ---- counts ----

struct CountCase {
    // Pointer-sized, like the argument of WriteCount.
    DWORD_PTR count;
    Bytes expected;
};

// The word 0xFFFF announces that a DWORD follows, so 0xFFFE is the largest count that fits the
// short form. 0xFFFF itself becomes FF FF and then FF FF 00 00.
const CountCase kCounts[] = {
    {0, {0x00, 0x00}},
    {0xFFFE, {0xFE, 0xFF}},
    {0xFFFF, {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}},
    {0x10000, {0xFF, 0xFF, 0x00, 0x00, 0x01, 0x00}},
};

TEST(ArchiveCounts, UseAWordBelow0xFFFFAndADwordFromThere)
{
    for (const CountCase& c : kCounts) {
        SCOPED_TRACE(c.count);
        const Bytes bytes = Stored([&](CArchive& ar) { ar.WriteCount(c.count); });
        EXPECT_EQ(bytes, c.expected);
        // The elements follow the count, one byte each at least.
        Bytes withElements = bytes;
        // ReadCount refuses a count larger than the number of bytes left, so the count alone would
        // not load. For 0xFFFF the data grows from 6 to 65541 bytes.
        withElements.resize(bytes.size() + c.count);
        Loaded(withElements, [&](CArchive& ar) { EXPECT_EQ(ar.ReadCount(), c.count); });
    }
}

// A count is checked when it is read, before a caller can size storage by it. The limit is the
// count times the smallest element size against the bytes left.
TEST(ArchiveCounts, RefuseACountBeyondTheBytesLeft)
{
    struct Case {
        const char* what;
        Bytes bytes;
        std::function<void(CArchive&)> read;
        // A cause of -1 means that the read must succeed.
        int cause;
    };
    // The word 2 with two bytes behind it passes, while 3 with two bytes fails. Six FF bytes lead
    // to a 64-bit count, here 0x100000000. ReadDwordCount has no short form: a count of 1 with
    // element size 8 needs eight bytes after it, and seven are refused.
    const Case cases[] = {
        {"a word count with its bytes", {0x02, 0x00, 0xAA, 0xBB}, [](CArchive& ar) { ar.ReadCount(); }, -1},
        {"a word count one short",
         {0x03, 0x00, 0xAA, 0xBB},
         [](CArchive& ar) { ar.ReadCount(); },
         CArchiveException::badIndex},
        {"a dword count past the file",
         {0xFF, 0xFF, 0x00, 0x00, 0x01, 0x00},
         [](CArchive& ar) { ar.ReadCount(); },
         CArchiveException::badIndex},
        {"a 64-bit count past the file",
         {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 1, 0, 0, 0},
         [](CArchive& ar) { ar.ReadCount(); },
         CArchiveException::badIndex},
        {"a plain dword count of 8-byte elements that fit",
         {0x01, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8},
         [](CArchive& ar) { EXPECT_EQ(ar.ReadDwordCount(8), 1u); },
         -1},
        {"a plain dword count of 8-byte elements one byte short",
         {0x01, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7},
         [](CArchive& ar) { ar.ReadDwordCount(8); },
         CArchiveException::badIndex},
        {"a huge plain dword count",
         {0xFF, 0xFF, 0xFF, 0xFF, 0},
         [](CArchive& ar) { ar.ReadDwordCount(); },
         CArchiveException::badIndex},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ArchiveCause([&] { Loaded(c.bytes, c.read); }), c.cause);
    }
}

// ---- strings ----

struct StringCase {
    // Counted in UTF-16 units, not bytes.
    int length;
    // The bytes before the first character: the mark FF FE FF and the length.
    Bytes prefix;
};

// Lengths up to 254 take one byte, and 255 needs FF and a WORD. The DWORD form starts at 0xFFFE,
// one earlier than for counts, because FF followed by the WORD 0xFFFE is the Unicode mark itself.
const StringCase kStrings[] = {
    {0, {0xFF, 0xFE, 0xFF, 0x00}},
    {1, {0xFF, 0xFE, 0xFF, 0x01}},
    {254, {0xFF, 0xFE, 0xFF, 0xFE}},
    {255, {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0x00}},
    {0xFFFD, {0xFF, 0xFE, 0xFF, 0xFF, 0xFD, 0xFF}},
    // Mark, then FF, WORD FFFF and the DWORD length.
    {0xFFFE, {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}},
    {0x10000, {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x01, 0x00}},
};

TEST(ArchiveStrings, WriteTheUnicodeMarkTheLengthFormAndUtf16LittleEndian)
{
    for (const StringCase& c : kStrings) {
        SCOPED_TRACE(c.length);
        // U+0102 shows the byte order of every unit.
        const CString text(u'\u0102', c.length);
        const Bytes bytes = Stored([&](CArchive& ar) { ar << text; });
        // Each unit takes two bytes after the prefix. This is an ASSERT because the lines below
        // index into bytes.
        ASSERT_EQ(bytes.size(), c.prefix.size() + 2 * static_cast<std::size_t>(c.length));
        EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(c.prefix.size())), c.prefix);
        if (c.length > 0) {
            EXPECT_EQ(bytes[c.prefix.size()], 0x02);
            EXPECT_EQ(bytes[c.prefix.size() + 1], 0x01);
        }
        Loaded(bytes, [&](CArchive& ar) {
            // Starting from other text shows that a stored empty string replaces the target and
            // does not leave it as it was.
            CString back(u"old");
            ar >> back;
            EXPECT_TRUE(back == text);
        });
    }
}

TEST(ArchiveStrings, KeepSurrogatePairsAndZeroUnits)
{
    // The length 5 is passed because a zero would otherwise end the text: a, 0, b and the two
    // halves of the surrogate pair.
    const CString text(QString::fromUtf16(u"a\0b\U0001F600", 5));
    // The second string loads correctly only if the first consumed exactly its own bytes.
    const Bytes bytes = Stored([&](CArchive& ar) { ar << text << u"next"; });
    Loaded(bytes, [&](CArchive& ar) {
        CString first, second;
        ar >> first >> second;
        EXPECT_EQ(first.GetLength(), 5);
        EXPECT_TRUE(first == text);
        EXPECT_TRUE(second == CString(u"next"));
    });
}

// Without the mark, the length counts bytes and the text is decoded as Windows-1252, so E9 and 80
// become U+00E9 and U+20AC.
TEST(ArchiveStrings, ReadTheAnsiFormWithoutTheMark)
{
    struct AnsiCase {
        const char* name;
        Bytes bytes;
        CString expected;
    };
    // FF escapes to a WORD length, and 00 01 is 0x0100, matching the 256 characters appended next.
    Bytes wordForm = {0xFF, 0x00, 0x01};
    wordForm.insert(wordForm.end(), 256, 'x');
    const AnsiCase cases[] = {
        {"empty", {0x00}, CString()},
        {"Windows-1252", {0x04, 'a', 'b', 0xE9, 0x80}, CString(u"ab\u00E9\u20AC")},
        {"word length", wordForm, CString(u'x', 256)},
        {"dword length", {0xFF, 0xFF, 0xFF, 0x02, 0x00, 0x00, 0x00, 'h', 'i'}, CString(u"hi")},
    };
    for (const AnsiCase& c : cases) {
        SCOPED_TRACE(c.name);
        Loaded(c.bytes, [&](CArchive& ar) {
            CString text;
            ar >> text;
            EXPECT_TRUE(text == c.expected) << text.toUtf8();
        });
    }
}

// 300 units give a 6-byte prefix and 600 bytes of text, so the cuts from 0 to 605 fall inside the
// mark, the length and the characters. The target keeps its old text each time, which means it may
// be assigned only after the whole string was read.
TEST(ArchiveStrings, ThatAreCutShortThrowEndOfFileAtEveryCut)
{
    const Bytes whole = Stored([](CArchive& ar) { ar << CString(u'z', 300); });
    for (std::size_t cut = 0; cut < whole.size(); ++cut) {
        SCOPED_TRACE(cut);
        const Bytes part(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut));
        CString text(u"old");
        EXPECT_EQ(ArchiveCause([&] { Loaded(part, [&](CArchive& ar) { ar >> text; }); }), CArchiveException::endOfFile);
        EXPECT_TRUE(text == CString(u"old"));
    }
}

// Unlike element counts, an oversized string length is reported as endOfFile. Reserving 0x7FFFFFF0
// units up front would ask for nearly 4 GB, and 0xFFFFFFF0 turns into -16 if it is narrowed to a
// signed 32-bit int before it is checked.
TEST(ArchiveStrings, WithCraftedHugeLengthsThrowEndOfFileWithoutAllocatingThem)
{
    const Bytes cases[] = {
        // Unicode, 0x7FFFFFF0 units.
        {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xF0, 0xFF, 0xFF, 0x7F, 'a', 0},
        // Unicode, 0xFFFFFFF0 units.
        {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xF0, 0xFF, 0xFF, 0xFF, 'a', 0},
        // Unicode, a 64-bit length of 0x7FFFFFFFFFFFFFF0 units.
        {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xF0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F,
         'a'},
        // ANSI, 0xFFFFFFF0 bytes.
        {0xFF, 0xFF, 0xFF, 0xF0, 0xFF, 0xFF, 0xFF, 'a'},
    };
    for (const Bytes& bytes : cases) {
        EXPECT_EQ(ArchiveCause([&] {
                      Loaded(bytes, [](CArchive& ar) {
                          CString text;
                          ar >> text;
                      });
                  }),
                  CArchiveException::endOfFile);
    }
}

// ---- string arrays ----

TEST(ArchiveStringArray, RoundTripsAfterTheCountForm)
{
    CStringArray source;
    source.Add(u"");
    source.Add(CString(u"one"));
    source.Add(CString(u'\u00E9', 300));
    const Bytes bytes = Stored([&](CArchive& ar) { source.Serialize(ar); });
    // 03 00 is the word count, and FF FE FF 00 is the first string, which is empty.
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 6), (Bytes{0x03, 0x00, 0xFF, 0xFE, 0xFF, 0x00}));

    CStringArray loaded;
    // Loading must replace this element, not append after it.
    loaded.Add(u"stale");
    Loaded(bytes, [&](CArchive& ar) { loaded.Serialize(ar); });
    ASSERT_EQ(loaded.GetSize(), 3);
    for (INT_PTR i = 0; i < 3; ++i)
        EXPECT_TRUE(loaded[i] == source[i]) << i;
}

// The two inputs fail at different stages, and the array must survive both, so new content may
// take the place of the old only once each string has been read.
TEST(ArchiveStringArray, ThatIsDamagedThrowsAndKeepsTheOldContent)
{
    CStringArray loaded;
    loaded.Add(u"kept");
    // Claims 0x10000 strings, holds one: refused before reading any.
    const Bytes bytes = {0xFF, 0xFF, 0x00, 0x00, 0x01, 0x00, 0x01, 'a'};
    EXPECT_EQ(ArchiveCause([&] { Loaded(bytes, [&](CArchive& ar) { loaded.Serialize(ar); }); }),
              CArchiveException::badIndex);
    ASSERT_EQ(loaded.GetSize(), 1);
    EXPECT_TRUE(loaded[0] == CString(u"kept"));
    // Claims two, and the second is cut short.
    const Bytes cut = {0x02, 0x00, 0x01, 'a', 0x01};
    EXPECT_EQ(ArchiveCause([&] { Loaded(cut, [&](CArchive& ar) { loaded.Serialize(ar); }); }),
              CArchiveException::endOfFile);
    ASSERT_EQ(loaded.GetSize(), 1);
    EXPECT_TRUE(loaded[0] == CString(u"kept"));
}

// ---- buffering over a real file ----

class ArchiveOnFile : public ::testing::Test
{
protected:
    // The tests share this path. Each opens it with modeCreate first, which empties what an
    // earlier test left.
    CString Path() const { return CString(tavex::testing::Home() + QStringLiteral("/data.bin")); }
};

TEST_F(ArchiveOnFile, LargeAndSmallWritesInterleaveInOrder)
{
    // The factor 7 is odd, so the pattern repeats only after 256 bytes and a shift by fewer shows
    // up in the comparison.
    std::vector<BYTE> big(10000);
    for (std::size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<BYTE>(i * 7);
    {
        CFile file(Path(), CFile::modeCreate | CFile::modeWrite);
        CArchive ar(&file, CArchive::store);
        ar << DWORD(0xCAFEF00D);
        // The DWORD before it may still sit in the archive's buffer and must reach the file ahead
        // of this block.
        ar.Write(big.data(), static_cast<UINT>(big.size()));
        ar << WORD(0xBEEF);
        ar.Close();
        // The length is exact only after Close: 4 + 10000 + 2 = 10006 bytes.
        EXPECT_EQ(file.GetLength(), 4u + big.size() + 2u);
    }
    CFile file(Path(), CFile::modeRead);
    CArchive ar(&file, CArchive::load);
    DWORD head = 0;
    WORD tail = 0;
    std::vector<BYTE> back(big.size());
    ar >> head;
    EXPECT_EQ(ar.Read(back.data(), static_cast<UINT>(back.size())), back.size());
    ar >> tail;
    EXPECT_EQ(head, 0xCAFEF00Du);
    EXPECT_EQ(back, big);
    EXPECT_EQ(tail, 0xBEEF);
    BYTE more[4];
    // At the end of the file Read returns 0, whereas the >> operators throw.
    EXPECT_EQ(ar.Read(more, 4), 0u);
}

TEST_F(ArchiveOnFile, ClosingALoadingArchiveLeavesTheFileAfterWhatWasRead)
{
    {
        CFile file(Path(), CFile::modeCreate | CFile::modeWrite);
        const BYTE data[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
        file.Write(data, 10);
    }
    CFile file(Path(), CFile::modeRead);
    {
        CArchive ar(&file, CArchive::load);
        WORD word = 0;
        ar >> word;
        EXPECT_EQ(word, 0x0201);
        // The archive may have buffered more of the file than the two bytes consumed. Close has to
        // move the position back so that the file's next reader continues at byte 2.
        ar.Close();
    }
    EXPECT_EQ(file.GetPosition(), 2u);
    BYTE next = 0;
    file.Read(&next, 1);
    EXPECT_EQ(next, 3);
}

// Three archives use the same file in turn. After the first has flushed its 4 bytes, a flush by
// either of the others would raise the length to 8.
TEST_F(ArchiveOnFile, DestructionFlushesAndAbortDiscards)
{
    CFile file(Path(), CFile::modeCreate | CFile::modeReadWrite);
    {
        CArchive ar(&file, CArchive::store);
        ar << DWORD(1);
    }
    EXPECT_EQ(file.GetLength(), 4u);
    {
        CArchive ar(&file, CArchive::store);
        ar << DWORD(2);
        ar.Abort();
    }
    EXPECT_EQ(file.GetLength(), 4u);
    {
        // With this flag, an archive destroyed without Close drops its buffered data.
        CArchive ar(&file, CArchive::store | CArchive::bNoFlushOnDelete);
        ar << DWORD(3);
    }
    EXPECT_EQ(file.GetLength(), 4u);
}

// ---- CArray ----

struct Record {
    // The fields have no initialisers, so the zeros seen in the test come from the array.
    int a;
    double b;
};

TEST(CArrayTest, NewElementsAreZeroAndTheArrayGrowsAsTheClassLibraryDoes)
{
    CArray<Record> records;
    records.SetSize(3);
    for (INT_PTR i = 0; i < 3; ++i) {
        EXPECT_EQ(records[i].a, 0);
        EXPECT_EQ(records[i].b, 0.0);
    }
    CArray<int> values;
    values.InsertAt(3, 7); // past the end: pads with zeros first
    ASSERT_EQ(values.GetSize(), 4);
    EXPECT_EQ(values[0], 0);
    EXPECT_EQ(values[3], 7);
    // Growing to index 6 gives 0 0 0 7 0 0 9. Inserting two fives at 1 then gives 0 5 5 0 0 7 0 0
    // 9, and removing the first three leaves 0 0 7 0 0 9.
    values.SetAtGrow(6, 9);
    EXPECT_EQ(values.GetSize(), 7);
    EXPECT_EQ(values.GetUpperBound(), 6);
    values.InsertAt(1, 5, 2);
    EXPECT_EQ(values.GetSize(), 9);
    EXPECT_EQ(values[1], 5);
    EXPECT_EQ(values[2], 5);
    values.RemoveAt(0, 3);
    EXPECT_EQ(values.GetSize(), 6);
    EXPECT_EQ(values[2], 7);
}

// texts[0] refers to storage that growing may release, so the new value has to be secured before
// the old block goes. The same holds when an array is appended to itself.
TEST(CArrayTest, AddingItsOwnElementsIsSafe)
{
    CArray<CString> texts;
    texts.Add(CString(u"first"));
    for (int i = 0; i < 100; ++i)
        texts.Add(texts[0]);
    // The size goes from 101 to 201 here and to 202 with the insert, which moves the element at
    // 200 to 201.
    texts.SetAtGrow(200, texts[0]);
    texts.InsertAt(0, texts[200]);
    EXPECT_TRUE(texts[0] == CString(u"first"));
    EXPECT_TRUE(texts[201] == CString(u"first"));
    // Append returns the size before the call, which is the index of the first appended element.
    const INT_PTR oldSize = texts.Append(texts);
    EXPECT_EQ(oldSize, 202);
    EXPECT_EQ(texts.GetSize(), 404);
    CArray<CString> copy;
    copy.Copy(texts);
    EXPECT_EQ(copy.GetCount(), 404);
}

TEST(CArrayTest, BadIndicesThrowInvalidArgument)
{
    CArray<int> values;
    values.Add(1);
    // With one element, index 1 is the first invalid one, and RemoveAt(0, 2) starts in range but
    // runs past the end. InsertAt and SetAtGrow may grow the array, so they are tried with
    // negative indices.
    const std::function<void()> bad[] = {
        [&] { values.GetAt(1); },        [&] { values.GetAt(-1); },   [&] { values.SetAt(5, 0); },
        [&] { values.ElementAt(1); },    [&] { values.RemoveAt(1); }, [&] { values.RemoveAt(0, 2); },
        [&] { values.InsertAt(-1, 0); }, [&] { values.SetSize(-1); }, [&] { values.SetAtGrow(-1, 0); },
    };
    for (std::size_t i = 0; i < std::size(bad); ++i) {
        SCOPED_TRACE(i);
        bool thrown = false;
        try {
            bad[i]();
        } catch (CInvalidArgException* e) {
            thrown = true;
            e->Delete();
        }
        EXPECT_TRUE(thrown);
    }
    // A refused call must leave the array as it was.
    EXPECT_EQ(values.GetSize(), 1);
    EXPECT_EQ(values[0], 1);
}

} // namespace
