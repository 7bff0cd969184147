#include <config/QVXSorvaneConfigBase.h>

#include <config/ConfigText_p.h>

#include <algorithm>

using namespace tavex::config;

namespace {

constexpr char16_t kRoot[] = u"SorvaneConfig";
constexpr char16_t kDeclarationAndRoot[] = u"<?xml version=\"1.0\" ?><SorvaneConfig>";

} // namespace

QVXSorvaneConfigBase::~QVXSorvaneConfigBase() = default;

bool SystemTimeToCount(const SYSTEMTIME& time, ULONGLONG& count)
{
    FILETIME ft;
    if (!SystemTimeToFileTime(&time, &ft))
        return false;
    count = FileTimeToQuad(ft);
    return true;
}

bool CountToSystemTime(ULONGLONG count, SYSTEMTIME& time)
{
    const FILETIME ft = QuadToFileTime(count);
    return FileTimeToSystemTime(&ft, &time) != FALSE;
}

int QVXSorvaneConfigBase::HasNoRoot(QVXXmlString& doc)
{
    CString tag(kRoot);
    int cursor = 0;
    return doc.FindTagContaining(tag, cursor) ? 0 : 1;
}

DWORD QVXSorvaneConfigBase::ReadFileVersion(QVXXmlString& doc)
{
    DWORD version = 0;
    if (!ReadNumber(doc, u"FileVersion", version, 5))
        return kConfigFileVersionMissing;
    return version;
}

int QVXSorvaneConfigBase::EnsureRoot(QVXXmlString& doc, DWORD requestedVersion)
{
    if (HasNoRoot(doc) == 0)
        return 0;
    doc.Insert(0, kDeclarationAndRoot);
    doc.AddElement(u"FileVersion", 5, std::min(requestedVersion, kConfigFileVersion));
    doc += u"</SorvaneConfig>";
    return 0;
}

int QVXSorvaneConfigBase::StoreSection(QVXXmlString& doc, LPCWSTR name, LPCWSTR content, DWORD version)
{
    int cursor = 0;
    if (doc.ReplaceElementValue(name, content, cursor, 1) == 0 && !doc.InsertElementAfterTag(kRoot, name, content) &&
        !doc.AddElement(name, 1, content))
        return 1;
    EnsureRoot(doc, version);
    return 0;
}

int QVXSorvaneConfigBase::WriteValueElement(QVXXmlString& doc, LPCWSTR name, DWORD value)
{
    QVXXmlString scratch;
    if (!scratch.AddElement(u"Value", 5, value))
        return 1;
    return doc.AddElement(name, 1, scratch) ? 0 : 1;
}

int QVXSorvaneConfigBase::WriteNamedValue(QVXXmlString& doc, LPCWSTR name, LPCWSTR text, const DWORD* value)
{
    QVXXmlString scratch;
    if (!scratch.AddElement(u"Name", 1, Escaped(CString(text))))
        return 1;
    if (value && !scratch.AddElement(u"Value", 5, *value))
        return 1;
    return doc.AddElement(name, 1, scratch) ? 0 : 1;
}

int QVXSorvaneConfigBase::WriteNamedTimedValue(QVXXmlString& doc, LPCWSTR name, LPCWSTR text, const DWORD* value,
                                               DWORD timeLow, DWORD timeHigh)
{
    QVXXmlString scratch;
    if (text && !scratch.AddElement(u"Name", 1, Escaped(CString(text))))
        return 1;
    if (value && !scratch.AddElement(u"Value", 5, *value))
        return 1;
    if (!scratch.AddElement(u"TimeHigh", 5, timeHigh) || !scratch.AddElement(u"TimeLow", 5, timeLow))
        return 1;
    return doc.AddElement(name, 1, scratch) ? 0 : 1;
}

int QVXSorvaneConfigBase::WriteNamedSystemTime(QVXXmlString& doc, LPCWSTR name, LPCWSTR text, const DWORD* value,
                                               const SYSTEMTIME& time)
{
    ULONGLONG count = 0;
    if (!SystemTimeToCount(time, count))
        return 1;
    return WriteNamedTimedValue(doc, name, text, value, static_cast<DWORD>(count), static_cast<DWORD>(count >> 32));
}

int QVXSorvaneConfigBase::ReadValueElement(QVXXmlString& doc, LPCWSTR name, DWORD& value)
{
    QVXXmlString element;
    DWORD read = 0;
    if (!FindChild(doc, name, element) || !ReadNumber(element, u"Value", read, 5))
        return 1;
    value = read;
    return 0;
}

int QVXSorvaneConfigBase::ReadNamedValue(QVXXmlString& doc, LPCWSTR name, CString& text, DWORD* value)
{
    QVXXmlString element;
    CString readText;
    DWORD readValue = 0;
    if (!FindChild(doc, name, element) || !ReadEscapedText(element, u"Name", readText))
        return 1;
    if (value && !ReadNumber(element, u"Value", readValue, 5))
        return 1;
    text = readText;
    if (value)
        *value = readValue;
    return 0;
}

int QVXSorvaneConfigBase::ReadNamedTimedValue(QVXXmlString& doc, LPCWSTR name, CString* text, DWORD* value,
                                              ULONGLONG& time)
{
    QVXXmlString element;
    if (!FindChild(doc, name, element))
        return 1;
    DWORD readValue = 0;
    CString readText;
    DWORD high = 0;
    DWORD low = 0;
    if (value && !ReadNumber(element, u"Value", readValue, 5))
        return 1;
    if (text && !ReadEscapedText(element, u"Name", readText))
        return 1;
    if (!ReadNumber(element, u"TimeHigh", high, 5) || !ReadNumber(element, u"TimeLow", low, 5))
        return 1;
    if (value)
        *value = readValue;
    if (text)
        *text = readText;
    time = (static_cast<ULONGLONG>(high) << 32) | low;
    return 0;
}

int QVXSorvaneConfigBase::ReadNamedSystemTime(QVXXmlString& doc, LPCWSTR name, CString* text, DWORD* value,
                                              SYSTEMTIME& time)
{
    CString readText;
    DWORD readValue = 0;
    ULONGLONG count = 0;
    SYSTEMTIME converted{};
    if (ReadNamedTimedValue(doc, name, text ? &readText : nullptr, value ? &readValue : nullptr, count) != 0 ||
        !CountToSystemTime(count, converted))
        return 1;
    if (text)
        *text = readText;
    if (value)
        *value = readValue;
    time = converted;
    return 0;
}
