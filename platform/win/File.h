// The class library's exceptions and files: CException and its kinds (thrown
// as pointers and released with Delete), CFile over a POSIX descriptor with
// share modes as advisory locks, and CMemFile. Tests: tests/test_file.cpp.
#pragma once

#include <platform/win/CString.h>
#include <platform/win/Time.h>
#include <platform/win/WinTypes.h>

#include <QString>

// Turns the backslashes of document and package paths into separators.
QString NativePath(LPCWSTR path);

class CException
{
public:
    explicit CException(BOOL autoDelete = TRUE) : m_bAutoDelete(autoDelete) {}
    virtual ~CException() = default;
    CException(const CException&) = delete;
    CException& operator=(const CException&) = delete;

    // Frees a thrown exception; the shared ones (out of memory) stay.
    void Delete();
    // Copies at most maxChars - 1 units and a zero; FALSE when there is no text.
    virtual BOOL GetErrorMessage(LPTSTR buffer, UINT maxChars, UINT* helpContext = nullptr) const;

protected:
    BOOL CopyMessage(const CString& text, LPTSTR buffer, UINT maxChars, UINT* helpContext) const;
    BOOL m_bAutoDelete;
};

class CSimpleException : public CException
{
public:
    using CException::CException;
};

class CMemoryException : public CSimpleException
{
public:
    using CSimpleException::CSimpleException;
    BOOL GetErrorMessage(LPTSTR buffer, UINT maxChars, UINT* helpContext = nullptr) const override;
};

class CInvalidArgException : public CSimpleException
{
public:
    using CSimpleException::CSimpleException;
    BOOL GetErrorMessage(LPTSTR buffer, UINT maxChars, UINT* helpContext = nullptr) const override;
};

[[noreturn]] void AfxThrowMemoryException();
[[noreturn]] void AfxThrowInvalidArgException();

class CFileException : public CException
{
public:
    enum {
        none,
        genericException,
        fileNotFound,
        badPath,
        tooManyOpenFiles,
        accessDenied,
        invalidFile,
        removeCurrentDir,
        directoryFull,
        badSeek,
        hardIO,
        sharingViolation,
        lockViolation,
        diskFull,
        endOfFile
    };

    explicit CFileException(int cause = none, LONG osError = -1, LPCTSTR fileName = nullptr);
    void Clear();
    BOOL GetErrorMessage(LPTSTR buffer, UINT maxChars, UINT* helpContext = nullptr) const override;

    // Win32 error code to cause, as the class library maps them.
    static int OsErrorToException(LONG osError);
    // C runtime error number to cause.
    static int ErrnoToException(int error);
    [[noreturn]] static void ThrowOsError(LONG osError, LPCTSTR fileName = nullptr);
    [[noreturn]] static void ThrowErrno(int error, LPCTSTR fileName = nullptr);

    int m_cause;
    LONG m_lOsError; // a Win32 error code
    CString m_strFileName;
};

[[noreturn]] void AfxThrowFileException(int cause, LONG osError = -1, LPCTSTR fileName = nullptr);

struct CFileStatus {
    CTime m_ctime; // creation (birth time when the file system keeps it, else last change)
    CTime m_mtime;
    CTime m_atime;
    ULONGLONG m_size = 0;
    BYTE m_attribute = 0;
    WCHAR m_szFullName[MAX_PATH] = {};
};

class CFile
{
public:
    enum OpenFlags : UINT {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareCompat = 0x0000,
        shareExclusive = 0x0010,
        shareDenyWrite = 0x0020,
        shareDenyRead = 0x0030,
        shareDenyNone = 0x0040,
        modeNoInherit = 0x0080,
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000,
        typeText = 0x4000,
        typeBinary = 0x8000
    };
    enum Attribute : BYTE {
        normal = 0x00,
        readOnly = 0x01,
        hidden = 0x02,
        system = 0x04,
        volume = 0x08,
        directory = 0x10,
        archive = 0x20
    };
    enum SeekPosition : UINT { begin = 0, current = 1, end = 2 };
    static constexpr int hFileNull = -1;

    CFile() = default;
    // Throws CFileException* when the file does not open.
    CFile(LPCTSTR fileName, UINT openFlags);
    virtual ~CFile();
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    virtual BOOL Open(LPCTSTR fileName, UINT openFlags, CFileException* error = nullptr);
    virtual ULONGLONG GetPosition() const;
    virtual ULONGLONG Seek(LONGLONG offset, UINT from);
    ULONGLONG SeekToEnd() { return Seek(0, end); }
    void SeekToBegin() { Seek(0, begin); }
    virtual ULONGLONG GetLength() const;
    // The position moves to the new end, as the class library does.
    virtual void SetLength(ULONGLONG newLength);
    // Bytes read; fewer than asked only at the end of the file.
    virtual UINT Read(void* buffer, UINT count);
    // All or a CFileException*.
    virtual void Write(const void* buffer, UINT count);
    virtual void Flush();
    virtual void Close();
    // Closes without throwing.
    virtual void Abort();

    virtual CString GetFilePath() const { return m_strFileName; }
    virtual CString GetFileName() const;
    virtual void SetFilePath(LPCTSTR path) { m_strFileName = path; }
    BOOL GetStatus(CFileStatus& status) const;

    static BOOL GetStatus(LPCTSTR fileName, CFileStatus& status);
    // Both throw CFileException*. Rename does not replace an existing file.
    static void Remove(LPCTSTR fileName);
    static void Rename(LPCTSTR oldName, LPCTSTR newName);

    int m_hFile = hFileNull;

protected:
    [[noreturn]] void ThrowErrno(int error) const;
    void CheckOpen() const;

    CString m_strFileName;
    bool m_bWritable = false;
};

class CMemFile : public CFile
{
public:
    explicit CMemFile(UINT growBytes = 1024);
    // Works on the caller's buffer, which stays the caller's; with growBytes 0
    // it cannot grow (writing past it throws CMemoryException*).
    CMemFile(BYTE* buffer, UINT size, UINT growBytes = 0);
    ~CMemFile() override;

    void Attach(BYTE* buffer, UINT size, UINT growBytes = 0);
    // Hands the buffer to the caller (free() it when this file allocated it)
    // and leaves the file empty.
    BYTE* Detach();

    BOOL Open(LPCTSTR fileName, UINT openFlags, CFileException* error = nullptr) override;
    ULONGLONG GetPosition() const override { return m_nPosition; }
    ULONGLONG Seek(LONGLONG offset, UINT from) override;
    ULONGLONG GetLength() const override { return m_nFileSize; }
    void SetLength(ULONGLONG newLength) override;
    UINT Read(void* buffer, UINT count) override;
    void Write(const void* buffer, UINT count) override;
    void Flush() override {}
    void Close() override;
    void Abort() override { Close(); }

private:
    void GrowTo(ULONGLONG size);
    void FreeOwned();

    BYTE* m_lpBuffer = nullptr;
    ULONGLONG m_nBufferSize = 0;
    ULONGLONG m_nFileSize = 0;
    ULONGLONG m_nPosition = 0;
    UINT m_nGrowBytes = 1024;
    bool m_bAutoDelete = true; // the buffer is ours to free
};
