/*
 * Builds the text of the diagnostics report in separate pieces, each a function that returns one
 * line or appends lines to the caller's text. The pieces share no state, so they can run in any
 * order, and what they cannot read becomes a fixed phrase or is left out instead of stopping the
 * report. Codec, file and registry lines are made from values passed in, while the browser and
 * filter pieces query the registry and COM themselves. Lines end with CR LF, except that CodecLine
 * returns its line without an ending.
 */
#include <shell/dialogs/SupportReport.h>

#include <utility/FileVersionInfo.h>

#include <platform/com/ComPtr.h>
#include <platform/com/ComRuntime.h>
#include <platform/com/Variant.h>
#include <platform/dshow/DevEnum.h>
#include <platform/dshow/MediaGuids.h>

#include <QFileInfo>
#include <QLocale>

#include <cstring>

namespace tavex::shell::support {
namespace {

// Takes the lowest byte first, so 0x63646976 gives "vidc".
CString FourCharacters(DWORD code)
{
    CString text;
    for (int i = 0; i < 4; ++i) {
        const char c = static_cast<char>((code >> (8 * i)) & 0xFF);
        // A zero byte ends the text, so a shorter code gives fewer characters and 0 gives an empty
        // string.
        if (!c)
            break;
        // Going through unsigned char keeps bytes from 0x80 up in the range 0x80 to 0xFF; a signed
        // char would widen to 0xFFxx.
        text += static_cast<WCHAR>(static_cast<unsigned char>(c));
    }
    return text;
}

} // namespace

CString CodecLine(DWORD kind, DWORD handler, const CString& name, const CString& description, const CString& driver,
                  bool opened)
{
    CString line = FourCharacters(kind) + u".";
    // Small handlers are plain numbers, not character codes: 1 is written "0001" and 256 "0256",
    // while 257 already takes the character branch.
    if (handler <= 256) {
        CString number;
        number.Format(u"%04d", static_cast<int>(handler));
        line += number;
    } else {
        line += FourCharacters(handler);
    }
    constexpr DWORD kVideo = 0x63646976, kAudio = 0x63647561; // 'vidc', 'audc'
    // Other kinds end after the handler, and their name, description and driver are not used.
    if (kind == kVideo || kind == kAudio) {
        CString rest;
        rest.Format(u" %s\t%s\t%s", name.GetString(), opened ? description.GetString() : u"<Can't Load>",
                    driver.GetString());
        line += rest;
    }
    return line;
}

// For prefix "bin", name "a.dll", version "1.2" and 2048 bytes the line starts "bin\a.dll Version:
// 1.2 Size: 2048 Date: ".
CString FileLine(const CString& prefix, const CString& name, const CString& version, quint64 size,
                 const QDateTime& lastWrite)
{
    CString line;
    if (!prefix.IsEmpty())
        line = prefix + u"\\";
    line += name;
    if (!version.IsEmpty())
        line += u" Version: " + version;
    CString rest;
    rest.Format(u" Size: %lu Date: ", static_cast<unsigned long>(size & 0xFFFFFFFFu));
    line += rest;
    // The C locale keeps the English AM/PM form whatever language the user has set.
    line += CString(QLocale::c().toString(lastWrite.toLocalTime(), QStringLiteral("M/d/yyyy h:mm AP")));
    line += u"\r\n";
    return line;
}

CString RegistryValueText(DWORD type, const BYTE* data, DWORD bytes)
{
    if (type == REG_SZ) {
        // The length is in 16-bit units, so an odd last byte is dropped. The loop fills every
        // unit, which is why the text may start uninitialized.
        QString text(static_cast<qsizetype>(bytes / 2), Qt::Uninitialized);
        for (DWORD i = 0; i < bytes / 2; ++i)
            text[i] = QChar(static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8)));
        // Registry strings may be stored with or without their terminating NUL, so the text is cut
        // at the first one if there is one.
        const qsizetype end = text.indexOf(QChar(0));
        return CString(end >= 0 ? text.left(end) : text);
    }
    // A REG_DWORD with fewer than four bytes falls through to the bad type text. The value 26
    // gives "0x1a (26)", and 0xFFFFFFFF gives "0xffffffff (-1)".
    if (type == REG_DWORD && bytes >= 4) {
        DWORD value = 0;
        std::memcpy(&value, data, 4);
        CString text;
        // The system's "%#x" gives no prefix for 0.
        if (value)
            text.Format(u"0x%x (%d)", value, static_cast<int>(value));
        else
            text.Format(u"0 (0)");
        return text;
    }
    return CString(u"Bad Data Type");
}

void AppendRegistryValues(CString& text, HKEY root, const CString& path, const CString& prefix)
{
    CRegKey key;
    if (key.Open(root, path, KEY_READ) != ERROR_SUCCESS)
        return;
    std::vector<BYTE> data(260);
    for (DWORD index = 0;;) {
        WCHAR name[256] = {};
        // The call overwrites both counts with the sizes it found, so they are set back to the
        // full capacity on each pass.
        DWORD nameChars = 256, type = 0, bytes = static_cast<DWORD>(data.size());
        const LONG result = RegEnumValueW(key.m_hKey, index, name, &nameChars, nullptr, &type, data.data(), &bytes);
        // The index stays put, so the same value is read again. Taking at least double the old
        // size makes the buffer grow on each retry: a need of 300 bytes turns 260 into 520.
        if (result == ERROR_MORE_DATA) {
            // Read again with room for the whole value.
            data.resize(std::max<size_t>(bytes, data.size() * 2));
            continue;
        }
        // The end of the values and any other error both stop here, keeping the lines already
        // added.
        if (result != ERROR_SUCCESS)
            break;
        text += prefix + CString(name) + u"=" + RegistryValueText(type, data.data(), bytes) + u"\r\n";
        ++index;
    }
}

// Palette depths give the number of colors, so 8 bits is "256"; depths without a text of their own
// give the bits, as in "32 bit".
CString DisplayColorsText(int bits)
{
    CString text;
    if (bits == 1 || bits == 4 || bits == 8)
        text.Format(u"%d", 1 << bits);
    else if (bits == 16)
        text = u"65K";
    else if (bits == 24)
        text = u"16.7M";
    else
        text.Format(u"%d bit", bits);
    return text;
}

// Goes from key to path to file to version, and the first step that fails ends the line with its
// own text.
CString BrowserLine()
{
    CString line(u"iexplore.exe");
    CRegKey key;
    if (key.Open(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\iexplore.exe",
                 KEY_READ) != ERROR_SUCCESS)
        return line + u" : application/executable is not registered\r\n";
    WCHAR path[261] = {};
    ULONG chars = 261;
    // A null name reads the key's default value, which holds the full path of the executable.
    if (key.QueryStringValue(nullptr, path, &chars) != ERROR_SUCCESS || !path[0])
        return line + u" : no path registered for application\r\n";
    if (!QFileInfo(QString::fromUtf16(path)).isFile())
        return line + u" : executable does not exist at registered path\r\n";
    CFileVersionInfo version;
    if (!version.Create(path))
        return line + u" : could not get version information from executable\r\n";
    return line + u" Version: " + version.GetFileVersion() + u"\r\n";
}

} // namespace tavex::shell::support

// Walks the category's monikers, reads each filter's name and CLSID from its property bag, then
// looks up the server path in the registry.
void AppendDirectShowFilters(CString& text)
{
    text += u"\r\nDirectShow Filter Information:\r\n";
    bool any = false;
    CComPtr<ICreateDevEnum> devices;
    if (SUCCEEDED(CoCreateInstance(CLSID_SystemDeviceEnum, nullptr, CLSCTX_INPROC_SERVER, __uuidof(ICreateDevEnum),
                                   reinterpret_cast<void**>(&devices))) &&
        devices) {
        CComPtr<IEnumMoniker> monikers;
        // An empty category answers S_FALSE without an enumerator, which SUCCEEDED would accept,
        // hence the comparison with S_OK.
        if (devices->CreateClassEnumerator(CLSID_LegacyAmFilterCategory, &monikers, 0) == S_OK && monikers) {
            CComPtr<IMoniker> moniker;
            while (monikers->Next(1, &moniker, nullptr) == S_OK && moniker) {
                CComPtr<IPropertyBag> bag;
                if (SUCCEEDED(moniker->BindToStorage(nullptr, nullptr, __uuidof(IPropertyBag),
                                                     reinterpret_cast<void**>(&bag))) &&
                    bag) {
                    // Zeroed variants are VT_EMPTY, so clearing them below is valid even when a
                    // read fails or is skipped.
                    VARIANT name{}, clsid{};
                    if (SUCCEEDED(bag->Read(u"FriendlyName", &name, nullptr)) && name.vt == VT_BSTR &&
                        SUCCEEDED(bag->Read(u"CLSID", &clsid, nullptr)) && clsid.vt == VT_BSTR) {
                        CRegKey server;
                        const CString path =
                            CString(u"Software\\Classes\\CLSID\\") + CString(clsid.bstrVal) + u"\\InprocServer32";
                        WCHAR file[261] = {};
                        ULONG chars = 261;
                        // A filter whose server has no registered path gets no line and does not
                        // count as found.
                        if (server.Open(HKEY_LOCAL_MACHINE, path, KEY_READ) == ERROR_SUCCESS &&
                            server.QueryStringValue(nullptr, file, &chars) == ERROR_SUCCESS && file[0]) {
                            CString line;
                            line.Format(u"%s: %s\r\n", name.bstrVal, file);
                            text += line;
                            any = true;
                        }
                    }
                    // Must follow the formatting above, which still uses the strings these
                    // variants own.
                    VariantClear(&name);
                    VariantClear(&clsid);
                }
                // Empties the pointer before the next pass hands its address to Next, so no
                // reference is lost.
                moniker.Release();
            }
        }
    }
    if (!any)
        text += u"\r\nNo Filters Found";
    text += u"\r\n";
}
