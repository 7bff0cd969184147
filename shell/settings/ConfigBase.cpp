/*
 * Moves settings between an object and the registry. Load and Save share one routine that opens
 * the key, calls the virtual LoadFromKey or SaveToKey and closes the key again; a derived class
 * overrides those two and passes its fields through the free read and write functions. The base
 * versions of both touch no values and report success.
 */
#include <shell/settings/ConfigBase.h>

#include <cstring>
#include <vector>

const WCHAR kManagerProgramKey[] = u"Software\\Plindorex\\Tavex\\1.0\\Tavex Manager\\";

CConfigBase::CConfigBase(LPCWSTR subPath) : m_keyPath(kManagerProgramKey)
{
    if (subPath && *subPath)
        m_keyPath += subPath[0] == u'\\' ? subPath + 1 : subPath;
}

CConfigBase::~CConfigBase() = default;

namespace {

bool LoadOrSave(CConfigBase& config, const CString& path, REGSAM access, bool save)
{
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, path, 0, nullptr, REG_OPTION_NON_VOLATILE, access, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return false;
    // The handle is closed right after this virtual call, so an override must not keep it.
    const bool result = save ? config.SaveToKey(key) : config.LoadFromKey(key);
    RegCloseKey(key);
    return result;
}

// Exactly `size` bytes or the default: a larger stored value fails the read.
bool ReadFixed(HKEY key, LPCWSTR name, void* out, DWORD size)
{
    // A stored value shorter than `size` also succeeds, with the remaining bytes zero: the two
    // bytes 05 00 read as a DWORD give 5. `out` is written only after a successful read.
    std::vector<BYTE> buffer(size, 0);
    DWORD bytes = size;
    if (RegQueryValueExW(key, name, nullptr, nullptr, buffer.data(), &bytes) != ERROR_SUCCESS)
        return false;
    std::memcpy(out, buffer.data(), size);
    return true;
}

} // namespace

bool CConfigBase::Load()
{
    return LoadOrSave(*this, m_keyPath, KEY_READ, false);
}

bool CConfigBase::Save()
{
    tavex::RegistryBatch batch; // one write of the store for all the values
    const bool saved = LoadOrSave(*this, m_keyPath, KEY_READ | KEY_WRITE, true);
    // Commit stands first so that it runs even when saving failed; the other way round, && would
    // skip it.
    return batch.Commit() == ERROR_SUCCESS && saved;
}

bool CConfigBase::LoadFromKey(HKEY&)
{
    return true;
}

bool CConfigBase::SaveToKey(HKEY&)
{
    return true;
}

CString ReadRegistryString(HKEY key, LPCWSTR name, LPCWSTR defaultValue)
{
    DWORD bytes = 0;
    if (RegQueryValueExW(key, name, nullptr, nullptr, nullptr, &bytes) != ERROR_SUCCESS)
        return CString(defaultValue ? defaultValue : u"");
    // One character more than the value holds, zeroed: a text stored
    // without its terminator still ends inside the buffer.
    std::vector<WCHAR> buffer((bytes + 1) / 2 + 1, 0);
    // For "ab" stored without a terminator, bytes is 4 and the buffer has 5 / 2 + 1 = 3
    // characters, the last staying 0. If the value grows between the two queries, this one fails
    // and the default is returned.
    DWORD size = bytes;
    if (RegQueryValueExW(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(buffer.data()), &size) != ERROR_SUCCESS)
        return CString(defaultValue ? defaultValue : u"");
    return CString(buffer.data());
}

void WriteRegistryString(HKEY key, LPCWSTR name, LPCWSTR value)
{
    const CString text = value ? value : u"";
    // The size is in bytes and includes the terminator: "abc" takes (3 + 1) * 2 = 8.
    RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.GetString()),
                   static_cast<DWORD>((text.GetLength() + 1) * sizeof(WCHAR)));
}

DWORD ReadRegistryDword(HKEY key, LPCWSTR name, DWORD defaultValue)
{
    DWORD value = 0;
    return ReadFixed(key, name, &value, sizeof(value)) ? value : defaultValue;
}

LONG WriteRegistryDword(HKEY key, LPCWSTR name, DWORD value)
{
    return RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value));
}

ULONGLONG ReadRegistryQword(HKEY key, LPCWSTR name, ULONGLONG defaultValue)
{
    ULONGLONG value = 0;
    return ReadFixed(key, name, &value, sizeof(value)) ? value : defaultValue;
}

LONG WriteRegistryQword(HKEY key, LPCWSTR name, ULONGLONG value)
{
    return RegSetValueExW(key, name, 0, REG_QWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value));
}

void ReadRegistryRect(HKEY key, LPCWSTR name, RECT& rect, const RECT& defaultRect)
{
    // The field order is the stored format and must match WriteRegistryRect.
    LONG fields[4] = {};
    if (ReadFixed(key, name, fields, sizeof(fields))) {
        rect.left = fields[0];
        rect.top = fields[1];
        rect.right = fields[2];
        rect.bottom = fields[3];
        return;
    }
    rect.left = defaultRect.left;
    rect.top = defaultRect.top;
    rect.right = defaultRect.right;
    rect.bottom = defaultRect.bottom;
}

LONG WriteRegistryRect(HKEY key, LPCWSTR name, const RECT& rect)
{
    const LONG fields[4] = {rect.left, rect.top, rect.right, rect.bottom};
    return RegSetValueExW(key, name, 0, REG_BINARY, reinterpret_cast<const BYTE*>(fields), sizeof(fields));
}
