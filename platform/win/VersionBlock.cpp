/*
 * Finds a version block inside a file, hands out a copy and looks values up in it, and answers
 * queries about the system's version from fixed numbers. The size call and the copy call run the
 * same search, which goes from one marker candidate to the next until a block passes validation;
 * nothing is kept between them. A lookup validates the block again and returns a pointer into the
 * caller's buffer. Library versions come from a fixed table, unless a mutex-guarded list of test
 * overrides names the library first.
 */
#include <platform/win/VersionBlock.h>

#include <mutex>
#include <vector>

#include <QFile>
#include <QString>
#include <QStringList>

#include <cstring>

// Layout of a version block, little-endian, as cmake/VersionBlock.cpp.in writes it:
//   0  marker, 16 bytes: 0x7F "TAVEXVERSION" 0x00 0x01 0x00
//  16  block size in bytes, from the marker to the end of the texts
//  20  layout number, 1
//  24  VS_FIXEDFILEINFO, 52 bytes
//  76  language and code page of the texts, one word each
//  80  the texts, UTF-16: name, zero, value, zero, ... and one more zero
namespace {

constexpr std::size_t kMarkerSize = 16;
constexpr std::size_t kSizeOffset = 16;
constexpr std::size_t kLayoutOffset = 20;
constexpr std::size_t kFixedOffset = 24;
constexpr std::size_t kTranslationOffset = 76;
constexpr std::size_t kTextsOffset = 80;
constexpr DWORD kLayout = 1;
// Largest block we accept, so a stray marker cannot make us copy megabytes.
constexpr DWORD kMaxBlockSize = 64 * 1024;

// Builds the value byte by byte, because a block can start at any file offset and a direct DWORD
// read would need alignment. The bytes BD 04 EF FE give 0xFEEF04BD.
DWORD ReadDword(const unsigned char* p)
{
    // The casts come before the shifts: a byte promotes to int, and a top byte of 0x80 or more
    // shifted by 24 would run into the sign bit.
    return static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) | (static_cast<DWORD>(p[2]) << 16) |
           (static_cast<DWORD>(p[3]) << 24);
}

WORD ReadWord(const unsigned char* p)
{
    return static_cast<WORD>(p[0] | (p[1] << 8));
}

// The marker is compared in two pieces, so that this file's own constants
// never spell it out and a scan of this binary does not stop here.
bool IsMarker(const unsigned char* p)
{
    static const char kName[] = "TAVEXVERSION";
    // Reads 16 bytes, so the caller checks the length first. Comparing 12 characters leaves out
    // the literal's own zero, which p[13] covers.
    return p[0] == 0x7F && std::memcmp(p + 1, kName, 12) == 0 && p[13] == 0 && p[14] == 1 && p[15] == 0;
}

// The texts end with an empty name and every name has a value.
bool TextsWellFormed(const unsigned char* texts, std::size_t units)
{
    // Counts in UTF-16 units, not bytes. For A 0 1 0 0 (five units) the name ends at 1, the value
    // at 3, and the empty name at 4 is the last unit, so the texts pass.
    std::size_t i = 0;
    while (i < units) {
        const std::size_t nameStart = i;
        while (i < units && ReadWord(texts + 2 * i) != 0)
            ++i;
        if (i == units)
            return false;
        if (i == nameStart)
            return i + 1 == units; // the closing zero must be the last unit
        ++i;
        while (i < units && ReadWord(texts + 2 * i) != 0)
            ++i;
        if (i == units)
            return false;
        ++i;
    }
    // Reached when the units run out right after a value, as in A 0 1 0, or when there are none:
    // the closing zero is absent.
    return false;
}

// Size of a valid block starting at p with `available` bytes behind it, or 0.
DWORD ValidBlockSize(const unsigned char* p, std::size_t available)
{
    // The smallest block is 82 bytes: 80 up to the texts and the two of the closing zero. The
    // length test comes first because IsMarker reads without a bound.
    if (available < kTextsOffset + 2 || !IsMarker(p))
        return 0;
    const DWORD size = ReadDword(p + kSizeOffset);
    // The size comes from the file, so it is bounded before the texts are walked by it. An odd
    // number of text bytes cannot be whole UTF-16 units.
    if (size < kTextsOffset + 2 || size > available || size > kMaxBlockSize || (size - kTextsOffset) % 2 != 0)
        return 0;
    if (ReadDword(p + kLayoutOffset) != kLayout || ReadDword(p + kFixedOffset) != VS_FFI_SIGNATURE)
        return 0;
    if (!TextsWellFormed(p + kTextsOffset, (size - kTextsOffset) / 2))
        return 0;
    return size;
}

// Finds the first valid block in the file; false with the last error set.
bool FindBlock(LPCWSTR fileName, QByteArray* block)
{
    if (!fileName || !*fileName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    QFile file(QString::fromUtf16(fileName).replace(QLatin1Char('\\'), QLatin1Char('/')));
    if (!file.open(QIODevice::ReadOnly)) {
        // An existing file that fails to open is reported as access denied, whatever the cause.
        SetLastError(file.exists() ? ERROR_ACCESS_DENIED : ERROR_FILE_NOT_FOUND);
        return false;
    }
    const qint64 length = file.size();
    // An empty file is not mapped; data stays null, the loop is skipped and the search ends as not
    // found.
    const unsigned char* data = length > 0 ? file.map(0, length) : nullptr;
    QByteArray whole;
    if (!data && length > 0) {
        whole = file.readAll();
        data = reinterpret_cast<const unsigned char*>(whole.constData());
    }
    const auto total = static_cast<std::size_t>(length);
    // After a rejected candidate, ++at steps past its 0x7F; otherwise memchr would return the same
    // byte for ever.
    for (std::size_t at = 0; data && at + kTextsOffset <= total; ++at) {
        const void* hit = std::memchr(data + at, 0x7F, total - at);
        if (!hit)
            break;
        at = static_cast<std::size_t>(static_cast<const unsigned char*>(hit) - data);
        // The block is copied out because the mapping ends when file is destroyed on return.
        if (const DWORD size = ValidBlockSize(data + at, total - at)) {
            *block = QByteArray(reinterpret_cast<const char*>(data + at), static_cast<int>(size));
            return true;
        }
    }
    SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
    return false;
}

// Has no bound of its own: it relies on ValidBlockSize having proved that a zero follows. The
// result is a copy.
QString TextAt(const unsigned char* p)
{
    int units = 0;
    while (ReadWord(p + 2 * units) != 0)
        ++units;
    return QString(reinterpret_cast<const QChar*>(p), units);
}

} // namespace

DWORD GetFileVersionInfoSizeW(LPCWSTR fileName, LPDWORD handle)
{
    if (handle)
        *handle = 0;
    QByteArray block;
    if (!FindBlock(fileName, &block))
        return 0;
    return static_cast<DWORD>(block.size());
}

// Searches the file anew and ignores the handle, so a block that has grown since the size call is
// caught by the length check below.
BOOL GetFileVersionInfoW(LPCWSTR fileName, DWORD, DWORD len, LPVOID data)
{
    if (!data) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    QByteArray block;
    if (!FindBlock(fileName, &block))
        return FALSE;
    if (len < static_cast<DWORD>(block.size())) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    std::memcpy(data, block.constData(), static_cast<std::size_t>(block.size()));
    return TRUE;
}

// Failures here return FALSE without setting the last error.
BOOL VerQueryValueW(LPCVOID block, LPCWSTR subBlock, LPVOID* buffer, UINT* len)
{
    if (!block || !subBlock || !buffer || !len)
        return FALSE;
    const auto* base = static_cast<const unsigned char*>(block);
    // The caller passes no length, so the largest accepted size stands in for it and the block's
    // own size field sets the limit. The buffer must therefore hold the whole block.
    const DWORD size = ValidBlockSize(base, kMaxBlockSize);
    if (size == 0)
        return FALSE;

    // Skipping empty parts turns "\" into an empty list, which selects the fixed information, and
    // makes the leading backslash optional.
    const QStringList parts = QString::fromUtf16(subBlock).split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    auto is = [&](int index, const char* name) {
        return parts.at(index).compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
    };
    if (parts.isEmpty()) {
        *buffer = const_cast<unsigned char*>(base + kFixedOffset);
        *len = sizeof(VS_FIXEDFILEINFO);
        return TRUE;
    }
    if (parts.size() == 2 && is(0, "VarFileInfo") && is(1, "Translation")) {
        *buffer = const_cast<unsigned char*>(base + kTranslationOffset);
        *len = 4;
        return TRUE;
    }
    if (parts.size() != 3 || !is(0, "StringFileInfo") || parts.at(1).size() != 8)
        return FALSE;
    bool ok = false;
    // The language is the high word: "040904b0" parses to 0x040904B0 and matches the stored words
    // 0x0409 and 0x04B0.
    const DWORD translation = parts.at(1).toUInt(&ok, 16);
    const DWORD ours =
        (static_cast<DWORD>(ReadWord(base + kTranslationOffset)) << 16) | ReadWord(base + kTranslationOffset + 2);
    if (!ok || translation != ours)
        return FALSE;

    const unsigned char* p = base + kTextsOffset;
    // Ends at the empty name that validation has guaranteed. If a name occurs twice, the first one
    // wins.
    while (ReadWord(p) != 0) {
        const QString name = TextAt(p);
        // Lengths are in units and p counts bytes: a name of two characters puts the value 2 * (2
        // + 1) = 6 bytes on.
        const unsigned char* value = p + 2 * (name.size() + 1);
        const QString text = TextAt(value);
        if (name.compare(parts.at(2), Qt::CaseInsensitive) == 0) {
            *buffer = const_cast<unsigned char*>(value);
            *len = static_cast<UINT>(text.size() + 1);
            return TRUE;
        }
        p = value + 2 * (text.size() + 1);
    }
    return FALSE;
}

// ---- the system ----

namespace {
// Windows 7 with Service Pack 1.
constexpr DWORD kMajor = 6;
constexpr DWORD kMinor = 1;
constexpr DWORD kBuild = 7601;
} // namespace

DWORD GetVersion()
{
    // Gives 0x1DB10106: 7601 is 0x1DB1, then minor 1 and major 6.
    return kMajor | (kMinor << 8) | (kBuild << 16);
}

BOOL GetVersionExW(OSVERSIONINFOW* info)
{
    // The size must match exactly, so a longer, extended record is refused too.
    if (!info || info->dwOSVersionInfoSize != sizeof(OSVERSIONINFOW)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    info->dwMajorVersion = kMajor;
    info->dwMinorVersion = kMinor;
    info->dwBuildNumber = kBuild;
    info->dwPlatformId = VER_PLATFORM_WIN32_NT;
    const char16_t servicePack[] = u"Service Pack 1";
    std::memset(info->szCSDVersion, 0, sizeof(info->szCSDVersion));
    // sizeof counts bytes and includes the zero: 15 units, 30 bytes. The rest of the field stays
    // cleared.
    std::memcpy(info->szCSDVersion, servicePack, sizeof(servicePack));
    return TRUE;
}

namespace {
struct VersionOverride {
    QString name;
    DWORD major = 0, minor = 0;
};
// Guards g_overrides; hold it for reading as well as for changing.
std::mutex g_overrideLock;
std::vector<VersionOverride> g_overrides;
} // namespace

namespace tavex::win {
void SetSystemLibraryVersionForTests(const char* libraryName, DWORD major, DWORD minor)
{
    std::lock_guard<std::mutex> lock(g_overrideLock);
    const QString name = QString::fromLatin1(libraryName);
    // Removing the old entry first keeps one override per name, and is the whole effect when major
    // is 0.
    std::erase_if(g_overrides,
                  [&](const VersionOverride& o) { return o.name.compare(name, Qt::CaseInsensitive) == 0; });
    if (major)
        g_overrides.push_back({name, major, minor});
}
} // namespace tavex::win

HRESULT GetSystemLibraryVersion(LPCWSTR libraryName, DLLVERSIONINFO* info)
{
    struct Known {
        const char* name;
        DWORD major, minor, build;
    };
    // The common controls of version 6 and the shell helpers of Windows 7.
    static const Known kKnown[] = {
        {"comctl32.dll", 6, 16, 7601},
        {"shlwapi.dll", 6, 1, 7601},
        {"shell32.dll", 6, 1, 7601},
    };
    if (!libraryName || !info || info->cbSize < sizeof(DLLVERSIONINFO))
        return E_INVALIDARG;
    QString name = QString::fromUtf16(libraryName);
    // lastIndexOf gives -1 when there is no separator, so the + 1 keeps a bare name whole. For
    // "C:\Windows\System32\comctl32.dll" the last one is at 19 and the name starts at 20.
    name = name.mid(qMax(name.lastIndexOf(QLatin1Char('\\')), name.lastIndexOf(QLatin1Char('/'))) + 1);
    {
        std::lock_guard<std::mutex> lock(g_overrideLock);
        // Overrides are searched before the table, so they also work for a library the table does
        // not list.
        for (const VersionOverride& o : g_overrides) {
            if (name.compare(o.name, Qt::CaseInsensitive) == 0) {
                info->dwMajorVersion = o.major;
                info->dwMinorVersion = o.minor;
                info->dwBuildNumber = 0;
                info->dwPlatformID = 2;
                return S_OK;
            }
        }
    }
    for (const Known& known : kKnown) {
        if (name.compare(QLatin1String(known.name), Qt::CaseInsensitive) == 0) {
            info->dwMajorVersion = known.major;
            info->dwMinorVersion = known.minor;
            info->dwBuildNumber = known.build;
            info->dwPlatformID = 2; // DLLVER_PLATFORM_NT
            return S_OK;
        }
    }
    return E_FAIL;
}
