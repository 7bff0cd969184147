// The class library's archive: a buffered little-endian stream over a CFile,
// byte for byte the original's binary form (numbers, counts, strings).
// Tests: tests/test_archive.cpp.
#pragma once

#include <platform/win/CString.h>
#include <platform/win/Collections.h>
#include <platform/win/File.h>
#include <platform/win/WinTypes.h>

#include <vector>

class CArchiveException : public CException
{
public:
    enum { none, genericException, readOnly, endOfFile, writeOnly, badIndex, badClass, badSchema };

    explicit CArchiveException(int cause = none, LPCTSTR fileName = nullptr) : m_cause(cause), m_strFileName(fileName)
    {
    }
    BOOL GetErrorMessage(LPTSTR buffer, UINT maxChars, UINT* helpContext = nullptr) const override;

    int m_cause;
    CString m_strFileName;
};

[[noreturn]] void AfxThrowArchiveException(int cause, LPCTSTR fileName = nullptr);

class CArchive
{
public:
    enum Mode : UINT { store = 0, load = 1, bNoFlushOnDelete = 2, bNoByteSwap = 4 };

    CArchive(CFile* file, UINT mode, int bufferSize = 4096, void* buffer = nullptr);
    // Flushes a storing archive unless bNoFlushOnDelete; never throws.
    ~CArchive();
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    BOOL IsLoading() const { return (m_nMode & load) != 0; }
    BOOL IsStoring() const { return (m_nMode & load) == 0; }
    BOOL IsBufferEmpty() const { return m_cur == m_end; }
    CFile* GetFile() const { return m_pFile; }

    // Bytes read; fewer than asked only at the end of the data.
    UINT Read(void* buffer, UINT count);
    void Write(const void* buffer, UINT count);
    // Storing: writes the buffer to the file. Loading: gives the unread
    // buffered bytes back to the file by seeking.
    void Flush();
    // Flushes and lets go of the file, which stays open.
    void Close();
    // Lets go of the file without writing what is buffered.
    void Abort();

    // The count form: a WORD below 0xFFFF, else 0xFFFF and a DWORD (and,
    // past 32 bits, 0xFFFFFFFF and a 64-bit count).
    void WriteCount(DWORD_PTR count);
    // Every element takes at least one byte: a count beyond the bytes left
    // throws CArchiveException* (badIndex) before anything is allocated.
    DWORD_PTR ReadCount();
    // The count as stored, unchecked: for readers that take the elements one
    // at a time and keep those read before a damage.
    DWORD_PTR ReadRawCount();
    // A count stored as a plain DWORD, of elements of elementSize bytes or
    // more, checked the same way.
    DWORD ReadDwordCount(UINT elementSize = 1);
    // Throws badIndex unless count elements of elementSize bytes can follow.
    void CheckCount(ULONGLONG count, UINT elementSize = 1) const;
    // The bytes a loading archive has still to give (buffered and in the file).
    ULONGLONG GetBytesLeft() const;

    CArchive& operator<<(BYTE value);
    CArchive& operator<<(WORD value);
    CArchive& operator<<(DWORD value); // also UINT and ULONG
    CArchive& operator<<(LONG value);  // also int
    CArchive& operator<<(LONGLONG value);
    CArchive& operator<<(ULONGLONG value);
    CArchive& operator<<(SHORT value);
    CArchive& operator<<(char value);
    CArchive& operator<<(WCHAR value);
    CArchive& operator<<(bool value); // one byte
    CArchive& operator<<(float value);
    CArchive& operator<<(double value);
    CArchive& operator<<(LPCWSTR text); // as a CString
    // Pointers would otherwise be written as bool.
    template <class T> CArchive& operator<<(const T*) = delete;

    CArchive& operator>>(BYTE& value);
    CArchive& operator>>(WORD& value);
    CArchive& operator>>(DWORD& value);
    CArchive& operator>>(LONG& value);
    CArchive& operator>>(LONGLONG& value);
    CArchive& operator>>(ULONGLONG& value);
    CArchive& operator>>(SHORT& value);
    CArchive& operator>>(char& value);
    CArchive& operator>>(WCHAR& value);
    CArchive& operator>>(bool& value);
    CArchive& operator>>(float& value);
    CArchive& operator>>(double& value);

    // Reads exactly count bytes or throws CArchiveException* (endOfFile).
    void ReadExact(void* buffer, UINT count);

private:
    void CheckStoring() const;
    void CheckLoading() const;
    void WriteLE(ULONGLONG value, int size);
    ULONGLONG ReadLE(int size);
    // Refills until at least count bytes are buffered; false at the end.
    bool Fill(UINT count);
    [[noreturn]] void Throw(int cause) const;

    CFile* m_pFile;
    UINT m_nMode;
    std::vector<BYTE> m_buffer;
    BYTE* m_cur = nullptr;
    BYTE* m_end = nullptr; // loading: end of the buffered data; storing: end of the buffer
};

CArchive& operator<<(CArchive& ar, const CString& text);
CArchive& operator>>(CArchive& ar, CString& text);

// The string length of the archive form; unicode says whether the mark
// (0xFFFE) is written before it.
void AfxWriteStringLength(CArchive& ar, ULONGLONG length, BOOL unicode);
// Reads a string length; unicode tells whether the mark was there.
ULONGLONG AfxReadStringLength(CArchive& ar, BOOL& unicode);

class CStringArray : public CArray<CString, const CString&>
{
public:
    INT_PTR Add(const CString& text) { return CArray::Add(text); }
    INT_PTR Add(LPCWSTR text) { return CArray::Add(CString(text)); }
    // The count form, then each string in the archive form.
    void Serialize(CArchive& ar);
};
