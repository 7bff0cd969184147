// CString: UTF-16 text with the class library's semantics (positions and
// lengths in code units, clamping Mid/Left/Right, printf-style Format where
// "%s" is wide text). Backed by QString.
#pragma once

#include <platform/win/WinTypes.h>

#include <QHashFunctions>
#include <QString>

#include <cstdarg>
#include <functional>

class CString
{
public:
    CString() = default;
    CString(const CString&) = default;
    CString(CString&&) noexcept = default;
    CString(LPCWSTR text);                 // up to the first zero unit
    CString(LPCWSTR text, int length);     // exactly length units
    CString(WCHAR ch, int repeat = 1);
    CString(const char* ansi);             // ANSI code page text
    CString(const QString& text) : m_str(text) {}
    CString(QString&& text) : m_str(std::move(text)) {}

    CString& operator=(const CString&) = default;
    CString& operator=(CString&&) noexcept = default;
    CString& operator=(LPCWSTR text);
    CString& operator=(WCHAR ch);
    CString& operator=(const char* ansi);

    // Access
    int GetLength() const { return static_cast<int>(m_str.size()); }
    bool IsEmpty() const { return m_str.isEmpty(); }
    void Empty() { m_str.clear(); }
    WCHAR GetAt(int index) const;
    void SetAt(int index, WCHAR ch);
    WCHAR operator[](int index) const { return GetAt(index); }
    LPCWSTR GetString() const;
    operator LPCWSTR() const { return GetString(); }
    const QString& qt() const { return m_str; }
    QString& qt() { return m_str; }
    QString toQString() const { return m_str; }
    std::string toUtf8() const { return m_str.toStdString(); }

    // Raw buffer: at least minLength units, zero-terminated; ReleaseBuffer(-1)
    // takes the length up to the first zero.
    LPWSTR GetBuffer(int minLength = 0);
    LPWSTR GetBufferSetLength(int length);
    void ReleaseBuffer(int newLength = -1);

    // Concatenation and comparison (ordinal, by code unit)
    CString& operator+=(const CString& s);
    CString& operator+=(LPCWSTR s);
    CString& operator+=(WCHAR ch);
    CString& operator+=(const char* ansi);
    void Append(LPCWSTR s, int length);
    void AppendChar(WCHAR ch) { m_str.append(QChar(ch)); }
    int Compare(LPCWSTR s) const;
    int CompareNoCase(LPCWSTR s) const;
    int Collate(LPCWSTR s) const { return Compare(s); }
    int CollateNoCase(LPCWSTR s) const { return CompareNoCase(s); }

    // Extraction (counts are clamped as the class library does)
    CString Mid(int first) const;
    CString Mid(int first, int count) const;
    CString Left(int count) const;
    CString Right(int count) const;
    CString SpanIncluding(LPCWSTR charSet) const;
    CString SpanExcluding(LPCWSTR charSet) const;
    CString Tokenize(LPCWSTR tokens, int& start) const;

    // Searching: -1 when absent
    int Find(WCHAR ch, int start = 0) const;
    int Find(LPCWSTR sub, int start = 0) const;
    int ReverseFind(WCHAR ch) const;
    int FindOneOf(LPCWSTR charSet) const;

    // Editing; the returned counts and lengths are those of the class library
    int Replace(WCHAR oldCh, WCHAR newCh);
    int Replace(LPCWSTR oldText, LPCWSTR newText);
    int Remove(WCHAR ch);
    int Insert(int index, WCHAR ch);
    int Insert(int index, LPCWSTR text);
    int Delete(int index, int count = 1);
    CString& Trim();
    CString& Trim(WCHAR target);
    CString& Trim(LPCWSTR targets);
    CString& TrimLeft();
    CString& TrimLeft(WCHAR target);
    CString& TrimLeft(LPCWSTR targets);
    CString& TrimRight();
    CString& TrimRight(WCHAR target);
    CString& TrimRight(LPCWSTR targets);
    CString& MakeLower();
    CString& MakeUpper();
    CString& MakeReverse();
    void Truncate(int length);

    // Formatting. Arguments follow the C rules: "%s" takes LPCWSTR (pass
    // GetString() for a CString), "%hs"/"%S" an ANSI char*, "%c" a WCHAR,
    // "%I64d" a 64-bit integer. Numbers never follow the process locale.
    void Format(LPCWSTR format, ...);
    void AppendFormat(LPCWSTR format, ...);
    void FormatV(LPCWSTR format, va_list args);
    void AppendFormatV(LPCWSTR format, va_list args);
    bool Format(UINT formatId, ...);

    // From the string table of the calling module; false when absent.
    BOOL LoadString(UINT id);

    // ANSI code page (Windows-1252) forms
    std::string ToAnsi() const;
    static CString FromAnsi(const char* bytes, int length = -1);

    friend CString operator+(const CString& a, const CString& b);
    friend CString operator+(const CString& a, LPCWSTR b);
    friend CString operator+(LPCWSTR a, const CString& b);
    friend CString operator+(const CString& a, WCHAR b);
    friend CString operator+(WCHAR a, const CString& b);
    friend bool operator==(const CString& a, const CString& b) { return a.m_str == b.m_str; }
    friend bool operator==(const CString& a, LPCWSTR b) { return a.Compare(b) == 0; }
    friend bool operator!=(const CString& a, const CString& b) { return !(a == b); }
    friend bool operator!=(const CString& a, LPCWSTR b) { return !(a == b); }
    friend bool operator==(LPCWSTR a, const CString& b) { return b.Compare(a) == 0; }
    friend bool operator!=(LPCWSTR a, const CString& b) { return b.Compare(a) != 0; }
    friend bool operator<(const CString& a, const CString& b) { return a.Compare(b.GetString()) < 0; }
    friend bool operator>(const CString& a, const CString& b) { return a.Compare(b.GetString()) > 0; }
    friend bool operator<=(const CString& a, const CString& b) { return a.Compare(b.GetString()) <= 0; }
    friend bool operator>=(const CString& a, const CString& b) { return a.Compare(b.GetString()) >= 0; }

private:
    QString m_str;
};

using CStringW = CString;

// Length of a zero-terminated wide text.
int WideLength(LPCWSTR text);

template <>
struct std::hash<CString> {
    std::size_t operator()(const CString& s) const noexcept { return qHash(s.qt()); }
};

// Formats into a new string: TFormat(u"%d", 3).
CString TFormat(LPCWSTR format, ...);
