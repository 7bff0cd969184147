/*
 * Stores and loads numbers and strings through a buffer in front of a CFile, low byte first on any
 * machine. The buffer serves one direction for the archive's lifetime: when storing, pending bytes
 * lie before m_cur and m_end marks the end of the room; when loading, unread bytes lie from m_cur
 * to m_end. The number operators all pass through WriteLE or ReadLE, and strings and counts put a
 * length in front that widens with its value. Flush brings file and buffer into step, which is
 * needed before the file is used directly.
 */
#include <platform/win/Archive.h>

#include <algorithm>
#include <bit>
#include <climits>
#include <cstring>

namespace {

// Must not fall below 8, the size of the widest number: ReadLE needs the whole number in the
// buffer at once, and Fill cannot gather more than the buffer holds.
constexpr int kMinBuffer = 16;
// Strings are read in pieces of this many bytes, so a length that the data
// does not back runs into the end of the file before much is allocated.
constexpr UINT kStringChunk = 64 * 1024;
constexpr int kWriteChunkUnits = 4096;

} // namespace

BOOL CArchiveException::GetErrorMessage(LPTSTR buffer, UINT maxChars, UINT* helpContext) const
{
    // The cause is the index into this table, so the order of the texts is tied to the cause
    // values. A cause outside 0 to 7 gets the generic text.
    static const char* const kTexts[] = {
        "No error occurred.",
        "An unexpected error occurred while reading the archive.",
        "An attempt was made to write to an archive opened for loading.",
        "An attempt was made to read past the end of the archive.",
        "An attempt was made to read from an archive opened for storing.",
        "The archive is in an invalid format.",
        "The archive contains an unexpected object.",
        "The archive contains an unexpected schema.",
    };
    const int cause = m_cause >= 0 && m_cause < 8 ? m_cause : genericException;
    QString text = QString::fromLatin1(kTexts[cause]);
    if (!m_strFileName.IsEmpty())
        text += QStringLiteral(" (%1)").arg(m_strFileName.qt());
    return CopyMessage(CString(text), buffer, maxChars, helpContext);
}

void AfxThrowArchiveException(int cause, LPCTSTR fileName)
{
    // Thrown as a pointer: a handler catches CException* and calls Delete on it, as the destructor
    // below does.
    throw new CArchiveException(cause, fileName);
}

CArchive::CArchive(CFile* file, UINT mode, int bufferSize, void*) : m_pFile(file), m_nMode(mode)
{
    // A caller's buffer is not used: ours lives as long as the archive.
    m_buffer.resize(static_cast<std::size_t>(std::max(bufferSize, kMinBuffer)));
    m_cur = m_buffer.data();
    // Loading starts with an empty range, so the first read goes to the file; storing starts with
    // the whole buffer as room.
    m_end = IsLoading() ? m_cur : m_cur + m_buffer.size();
}

CArchive::~CArchive()
{
    if (m_pFile && !(m_nMode & bNoFlushOnDelete)) {
        // An exception must not leave a destructor, so a failed last write goes unnoticed here.
        // Code that has to know whether its data reached the file calls Close itself beforehand.
        try {
            Close();
        } catch (CException* e) {
            e->Delete();
        }
    }
    Abort();
}

void CArchive::Throw(int cause) const
{
    AfxThrowArchiveException(cause, m_pFile ? m_pFile->GetFilePath().GetString() : nullptr);
}

void CArchive::CheckStoring() const
{
    // A closed archive is reported as such before the direction is looked at, so the writing and
    // loading code behind these checks can use m_pFile without testing it.
    if (!m_pFile)
        Throw(CArchiveException::genericException);
    if (!IsStoring())
        Throw(CArchiveException::readOnly);
}

void CArchive::CheckLoading() const
{
    if (!m_pFile)
        Throw(CArchiveException::genericException);
    if (!IsLoading())
        Throw(CArchiveException::writeOnly);
}

void CArchive::Write(const void* buffer, UINT count)
{
    CheckStoring();
    const auto* in = static_cast<const BYTE*>(buffer);
    // With a buffer of 16 bytes, 10 of them used, a write of 30 first fills the 6 free ones, then
    // flushes and sends the other 24 straight to the file. A write of 20 leaves 14 after the
    // flush, which stay buffered.
    while (count > 0) {
        const UINT room = static_cast<UINT>(m_end - m_cur);
        if (room == 0) {
            // Earlier bytes have to reach the file before the direct write below, or the order in
            // the file would be wrong.
            Flush();
            // What fills a whole buffer goes to the file directly.
            if (count >= m_buffer.size()) {
                m_pFile->Write(in, count);
                return;
            }
            continue;
        }
        const UINT n = std::min(room, count);
        std::memcpy(m_cur, in, n);
        m_cur += n;
        in += n;
        count -= n;
    }
}

bool CArchive::Fill(UINT count)
{
    // Repeated because one read may deliver less than asked for. The caller must not ask for more
    // than the buffer holds, since without room the read yields nothing and counts as the end of
    // the file.
    while (static_cast<UINT>(m_end - m_cur) < count) {
        BYTE* start = m_buffer.data();
        const std::size_t kept = static_cast<std::size_t>(m_end - m_cur);
        // Unread bytes move to the front to make room behind them: with 3 left in a buffer of 16,
        // up to 13 more can follow.
        if (m_cur != start) {
            std::memmove(start, m_cur, kept);
            m_cur = start;
            m_end = start + kept;
        }
        const UINT room = static_cast<UINT>(m_buffer.size() - kept);
        const UINT got = m_pFile->Read(m_end, room);
        if (got == 0)
            return false;
        m_end += got;
    }
    return true;
}

UINT CArchive::Read(void* buffer, UINT count)
{
    CheckLoading();
    auto* out = static_cast<BYTE*>(buffer);
    UINT done = 0;
    while (done < count) {
        // The file is asked only when the buffer is drained, which keeps the bytes in order even
        // when a large read bypasses it.
        if (m_cur == m_end) {
            const UINT left = count - done;
            if (left >= m_buffer.size()) {
                // Large reads bypass the buffer.
                const UINT got = m_pFile->Read(out + done, left);
                done += got;
                break;
            }
            if (!Fill(1))
                break;
        }
        const UINT n = std::min(static_cast<UINT>(m_end - m_cur), count - done);
        std::memcpy(out + done, m_cur, n);
        m_cur += n;
        done += n;
    }
    // May be less than count at the end of the data; ReadExact turns that into an exception.
    return done;
}

void CArchive::ReadExact(void* buffer, UINT count)
{
    if (Read(buffer, count) != count)
        Throw(CArchiveException::endOfFile);
}

void CArchive::Flush()
{
    if (!m_pFile)
        return;
    if (IsLoading()) {
        // The file is ahead of the reader by what is still buffered. After filling 16 bytes and
        // using 10, this goes back by 6, so that the file stands where the reader does.
        if (m_end != m_cur)
            m_pFile->Seek(-static_cast<LONGLONG>(m_end - m_cur), CFile::current);
        m_cur = m_end = m_buffer.data();
    } else {
        BYTE* start = m_buffer.data();
        if (m_cur != start)
            m_pFile->Write(start, static_cast<UINT>(m_cur - start));
        // Reached only when the write came back; if it throws, the bytes remain pending.
        m_cur = start;
    }
}

void CArchive::Close()
{
    // If this throws, m_pFile stays set and the archive still counts as open. The CFile itself is
    // only let go, not closed.
    Flush();
    m_pFile = nullptr;
}

void CArchive::Abort()
{
    // Buffered bytes are dropped without being written. From here on the two checks throw, as they
    // do after Close.
    m_pFile = nullptr;
    m_cur = m_buffer.data();
    m_end = IsLoading() ? m_cur : m_cur + m_buffer.size();
}

void CArchive::WriteLE(ULONGLONG value, int size)
{
    // Room for the widest number, so size must be at most 8. Shifting makes the result independent
    // of the machine's byte order: 0x1234 with size 2 is written as 34 12.
    BYTE bytes[8];
    for (int i = 0; i < size; ++i)
        bytes[i] = static_cast<BYTE>(value >> (8 * i));
    Write(bytes, static_cast<UINT>(size));
}

ULONGLONG CArchive::ReadLE(int size)
{
    CheckLoading();
    // The whole number is gathered before m_cur moves, so one that straddles two buffer fills is
    // read in one piece, and a truncated one consumes nothing.
    if (!Fill(static_cast<UINT>(size)))
        Throw(CArchiveException::endOfFile);
    ULONGLONG value = 0;
    for (int i = 0; i < size; ++i)
        value |= static_cast<ULONGLONG>(m_cur[i]) << (8 * i);
    m_cur += size;
    return value;
}

void CArchive::WriteCount(DWORD_PTR count)
{
    // 0xFFFF itself needs the longer form, because as a WORD it announces that a DWORD follows.
    // 70000 is 0x11170 and is written as FF FF 70 11 01 00. The DWORD step repeats the scheme with
    // 0xFFFFFFFF.
    if (count < 0xFFFF) {
        *this << static_cast<WORD>(count);
        return;
    }
    *this << static_cast<WORD>(0xFFFF);
    if (count < 0xFFFFFFFFu) {
        *this << static_cast<DWORD>(count);
        return;
    }
    *this << static_cast<DWORD>(0xFFFFFFFFu);
    *this << static_cast<ULONGLONG>(count);
}

DWORD_PTR CArchive::ReadRawCount()
{
    // Undoes WriteCount without judging the value; ReadCount adds the check against the remaining
    // data.
    WORD word;
    *this >> word;
    if (word != 0xFFFF)
        return word;
    DWORD dword;
    *this >> dword;
    if (dword != 0xFFFFFFFFu)
        return dword;
    ULONGLONG quad;
    *this >> quad;
    return static_cast<DWORD_PTR>(quad);
}

DWORD_PTR CArchive::ReadCount()
{
    const DWORD_PTR count = ReadRawCount();
    CheckCount(count);
    return count;
}

DWORD CArchive::ReadDwordCount(UINT elementSize)
{
    // This count has a fixed width of four bytes with no escape value, so it does not pair with
    // WriteCount.
    DWORD count;
    *this >> count;
    CheckCount(count, elementSize);
    return count;
}

ULONGLONG CArchive::GetBytesLeft() const
{
    // The file position already lies behind the buffered bytes, so these are added separately. A
    // position past the end adds 0 instead of wrapping to a huge number.
    const ULONGLONG buffered = static_cast<ULONGLONG>(m_end - m_cur);
    const ULONGLONG length = m_pFile->GetLength();
    const ULONGLONG position = m_pFile->GetPosition();
    return buffered + (length > position ? length - position : 0);
}

void CArchive::CheckCount(ULONGLONG count, UINT elementSize) const
{
    // Dividing avoids the overflow that count times size could run into. With 100 bytes left and
    // elements of 8, a count of 12 passes and 13 throws. A size of 0 is taken as 1.
    const ULONGLONG size = elementSize ? elementSize : 1;
    if (count > GetBytesLeft() / size)
        Throw(CArchiveException::badIndex);
}

CArchive& CArchive::operator<<(BYTE value)
{
    // The comma runs the write first and then returns the archive, so that operators can be
    // chained; the ones below follow the same pattern.
    return WriteLE(value, 1), *this;
}
CArchive& CArchive::operator<<(WORD value)
{
    return WriteLE(value, 2), *this;
}
CArchive& CArchive::operator<<(DWORD value)
{
    return WriteLE(value, 4), *this;
}
CArchive& CArchive::operator<<(LONG value)
{
    // The bit pattern is kept: -1 is written as FF FF FF FF, and the cast in the reading operator
    // restores the sign.
    return WriteLE(static_cast<DWORD>(value), 4), *this;
}
CArchive& CArchive::operator<<(LONGLONG value)
{
    return WriteLE(static_cast<ULONGLONG>(value), 8), *this;
}
CArchive& CArchive::operator<<(ULONGLONG value)
{
    return WriteLE(value, 8), *this;
}
CArchive& CArchive::operator<<(SHORT value)
{
    return WriteLE(static_cast<WORD>(value), 2), *this;
}
CArchive& CArchive::operator<<(char value)
{
    return WriteLE(static_cast<BYTE>(value), 1), *this;
}
CArchive& CArchive::operator<<(WCHAR value)
{
    return WriteLE(value, 2), *this;
}
CArchive& CArchive::operator<<(bool value)
{
    return WriteLE(value ? 1 : 0, 1), *this;
}
CArchive& CArchive::operator<<(float value)
{
    // The bits are stored, not the rounded number: 1.0f is 0x3F800000 and is written as 00 00 80
    // 3F.
    return WriteLE(std::bit_cast<DWORD>(value), 4), *this;
}
CArchive& CArchive::operator<<(double value)
{
    return WriteLE(std::bit_cast<ULONGLONG>(value), 8), *this;
}
CArchive& CArchive::operator<<(LPCWSTR text)
{
    // Takes the same form as a CString, which is also how it is read back.
    return *this << CString(text);
}

CArchive& CArchive::operator>>(BYTE& value)
{
    return value = static_cast<BYTE>(ReadLE(1)), *this;
}
CArchive& CArchive::operator>>(WORD& value)
{
    return value = static_cast<WORD>(ReadLE(2)), *this;
}
CArchive& CArchive::operator>>(DWORD& value)
{
    return value = static_cast<DWORD>(ReadLE(4)), *this;
}
CArchive& CArchive::operator>>(LONG& value)
{
    return value = static_cast<LONG>(ReadLE(4)), *this;
}
CArchive& CArchive::operator>>(LONGLONG& value)
{
    return value = static_cast<LONGLONG>(ReadLE(8)), *this;
}
CArchive& CArchive::operator>>(ULONGLONG& value)
{
    return value = ReadLE(8), *this;
}
CArchive& CArchive::operator>>(SHORT& value)
{
    return value = static_cast<SHORT>(ReadLE(2)), *this;
}
CArchive& CArchive::operator>>(char& value)
{
    return value = static_cast<char>(ReadLE(1)), *this;
}
CArchive& CArchive::operator>>(WCHAR& value)
{
    return value = static_cast<WCHAR>(ReadLE(2)), *this;
}
CArchive& CArchive::operator>>(bool& value)
{
    // Storing writes 0 or 1, but any other non-zero byte also loads as true.
    return value = ReadLE(1) != 0, *this;
}
CArchive& CArchive::operator>>(float& value)
{
    return value = std::bit_cast<float>(static_cast<DWORD>(ReadLE(4))), *this;
}
CArchive& CArchive::operator>>(double& value)
{
    return value = std::bit_cast<double>(ReadLE(8)), *this;
}

// ---- strings ----

void AfxWriteStringLength(CArchive& ar, ULONGLONG length, BOOL unicode)
{
    // The mark is the bytes FF FE FF, with the length after it in the usual form: a Unicode string
    // of 5 units starts with FF FE FF 05.
    if (unicode) {
        ar << static_cast<BYTE>(0xFF);
        ar << static_cast<WORD>(0xFFFE);
    }
    // 0xFF is the escape to the WORD form, so a length of 255 already needs that: 300 is written
    // as FF 2C 01.
    if (length < 0xFF) {
        ar << static_cast<BYTE>(length);
        return;
    }
    ar << static_cast<BYTE>(0xFF);
    // Stops one short of WriteCount's bound, because 0xFFFE in this place would be read as the
    // Unicode mark. A length of 65534 therefore goes on to the DWORD form.
    if (length < 0xFFFE) {
        ar << static_cast<WORD>(length);
        return;
    }
    ar << static_cast<WORD>(0xFFFF);
    if (length < 0xFFFFFFFFu) {
        ar << static_cast<DWORD>(length);
        return;
    }
    ar << static_cast<DWORD>(0xFFFFFFFFu);
    ar << length;
}

ULONGLONG AfxReadStringLength(CArchive& ar, BOOL& unicode)
{
    // Tells the caller what the length counts: UTF-16 units after the mark, single bytes without
    // it.
    unicode = FALSE;
    BYTE byteLength;
    ar >> byteLength;
    if (byteLength < 0xFF)
        return byteLength;
    WORD wordLength;
    ar >> wordLength;
    if (wordLength == 0xFFFE) {
        // The Unicode mark; the length follows in the same form.
        unicode = TRUE;
        ar >> byteLength;
        if (byteLength < 0xFF)
            return byteLength;
        ar >> wordLength;
    }
    if (wordLength < 0xFFFF)
        return wordLength;
    DWORD dwordLength;
    ar >> dwordLength;
    if (dwordLength < 0xFFFFFFFFu)
        return dwordLength;
    ULONGLONG quadLength;
    ar >> quadLength;
    return quadLength;
}

CArchive& operator<<(CArchive& ar, const CString& text)
{
    const int length = text.GetLength();
    // Storing always sets the Unicode mark; the single-byte form is only read. The length is in
    // units, so twice as many bytes follow.
    AfxWriteStringLength(ar, static_cast<ULONGLONG>(length), TRUE);
    const LPCWSTR units = text.GetString();
    BYTE chunk[2 * kWriteChunkUnits];
    int done = 0;
    while (done < length) {
        // A text of 10000 units goes out in pieces of 4096, 4096 and 1808.
        const int n = std::min(length - done, kWriteChunkUnits);
        for (int i = 0; i < n; ++i) {
            chunk[2 * i] = static_cast<BYTE>(units[done + i] & 0xFF);
            chunk[2 * i + 1] = static_cast<BYTE>(units[done + i] >> 8);
        }
        ar.Write(chunk, static_cast<UINT>(2 * n));
        done += n;
    }
    return ar;
}

CArchive& operator>>(CArchive& ar, CString& text)
{
    BOOL unicode = FALSE;
    const ULONGLONG length = AfxReadStringLength(ar, unicode);
    const ULONGLONG unitSize = unicode ? 2 : 1;
    // Held at the maximum instead of wrapping: a wrapped total would be small, and the loop that
    // builds the text would then index past the bytes read. The maximum simply runs into the end
    // of the data and throws.
    const ULONGLONG total = length > ULLONG_MAX / unitSize ? ULLONG_MAX : length * unitSize;

    std::vector<BYTE> bytes;
    ULONGLONG remaining = total;
    while (remaining > 0) {
        const UINT n = static_cast<UINT>(std::min<ULONGLONG>(remaining, kStringChunk));
        const std::size_t at = bytes.size();
        // A CString holds no more; only data that is really there gets here.
        if ((at + n) / unitSize > static_cast<ULONGLONG>(INT_MAX))
            AfxThrowMemoryException();
        // Turns the standard exception into the class library's own, so that a handler for
        // CException* meets this failure too.
        try {
            bytes.resize(at + n);
        } catch (const std::bad_alloc&) {
            AfxThrowMemoryException();
        }
        ar.ReadExact(bytes.data() + at, n);
        remaining -= n;
    }

    if (!unicode) {
        // The cast fits because the loop above refuses more than INT_MAX units. In both forms text
        // is assigned only after the whole string was read, so a failed load leaves it as it was.
        text = CString::FromAnsi(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(length));
        return ar;
    }
    QString result;
    result.resize(static_cast<qsizetype>(length));
    auto* out = reinterpret_cast<char16_t*>(result.data());
    for (ULONGLONG i = 0; i < length; ++i)
        out[i] = static_cast<char16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    text = CString(std::move(result));
    return ar;
}

void CStringArray::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar.WriteCount(static_cast<DWORD_PTR>(GetSize()));
        for (INT_PTR i = 0; i < GetSize(); ++i)
            ar << GetAt(i);
        return;
    }
    // ReadCount already refuses more strings than there are bytes left, as even an empty string
    // takes one byte for its length.
    const DWORD_PTR count = ar.ReadCount();
    // Grown one string at a time: a damaged count meets the end of the data
    // instead of a huge allocation. Nothing changes unless all strings read.
    CStringArray loaded;
    for (DWORD_PTR i = 0; i < count; ++i) {
        CString text;
        ar >> text;
        loaded.Add(text);
    }
    // Replaces the old contents instead of adding to them.
    Copy(loaded);
}
