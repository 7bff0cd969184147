// The configuration document's frame and the base of its section objects:
// '<?xml version="1.0" ?><SorvaneConfig>', the sections, '<FileVersion>'
// and '</SorvaneConfig>'; how a section is stored (replaced in place, else
// first inside the root, else appended) and the value encodings used
// inside sections. Tests: tests/ConfigFrameTest.cpp.
#pragma once

#include <utility/QVXXmlString.h>

#include <platform/win/Time.h>
#include <platform/win/WinTypes.h>

// Versions: major in the high 16 bits, minor in bits 8-15, revision in 0-7.
inline constexpr DWORD kConfigFileVersion = 0x20000;
// What a document without "FileVersion" counts as.
inline constexpr DWORD kConfigFileVersionMissing = 0x10000;

class QVXSorvaneConfigBase
{
public:
    QVXSorvaneConfigBase() = default;
    QVXSorvaneConfigBase(const QVXSorvaneConfigBase&) = default;
    QVXSorvaneConfigBase& operator=(const QVXSorvaneConfigBase&) = default;
    virtual ~QVXSorvaneConfigBase();

    // 0 when an opening tag contains "SorvaneConfig", else 1.
    static int HasNoRoot(QVXXmlString& doc);
    // "FileVersion" anywhere in the document; 0x10000 when missing or unreadable.
    static DWORD ReadFileVersion(QVXXmlString& doc);
    // Adds the frame to a document without a root, with the smaller of the
    // requested version and 0x20000; a root that is there stays as it is.
    static int EnsureRoot(QVXXmlString& doc, DWORD requestedVersion);
    // Stores a section's content under its name and ensures the frame with
    // the version; 1 when the section could not be placed.
    static int StoreSection(QVXXmlString& doc, LPCWSTR name, LPCWSTR content, DWORD version = 0xFFFFFFFF);

    // Value encodings: 0 for success, 1 for failure. Readers search from the
    // start of the document and write their outputs only on success.
    static int WriteValueElement(QVXXmlString& doc, LPCWSTR name, DWORD value);
    static int WriteNamedValue(QVXXmlString& doc, LPCWSTR name, LPCWSTR text, const DWORD* value = nullptr);
    static int WriteNamedTimedValue(QVXXmlString& doc, LPCWSTR name, LPCWSTR text, const DWORD* value, DWORD timeLow,
                                    DWORD timeHigh);
    static int WriteNamedSystemTime(QVXXmlString& doc, LPCWSTR name, LPCWSTR text, const DWORD* value,
                                    const SYSTEMTIME& time);
    static int ReadValueElement(QVXXmlString& doc, LPCWSTR name, DWORD& value);
    static int ReadNamedValue(QVXXmlString& doc, LPCWSTR name, CString& text, DWORD* value = nullptr);
    static int ReadNamedTimedValue(QVXXmlString& doc, LPCWSTR name, CString* text, DWORD* value, ULONGLONG& time);
    static int ReadNamedSystemTime(QVXXmlString& doc, LPCWSTR name, CString* text, DWORD* value, SYSTEMTIME& time);

    // A 64-bit time as its two halves.
    static int WriteTimedValue(QVXXmlString& doc, LPCWSTR name, ULONGLONG time)
    {
        return WriteNamedTimedValue(doc, name, nullptr, nullptr, static_cast<DWORD>(time),
                                    static_cast<DWORD>(time >> 32));
    }
};

// The plain conversions between a calendar time and the 64-bit count of
// 100-ns intervals since 1601, without any time-zone change.
bool SystemTimeToCount(const SYSTEMTIME& time, ULONGLONG& count);
bool CountToSystemTime(ULONGLONG count, SYSTEMTIME& time);
