#include <platform/win/Registry.h>

#include <platform/win/AppFolders.h>
#include <platform/win/RegistryStore.h>

#include <QStringList>

#include <cstring>
#include <mutex>
#include <unordered_map>

using tavex::registry::Node;
using tavex::registry::Store;
using tavex::registry::Value;

namespace {

constexpr int kMaxKeyName = 255;
constexpr int kMaxValueName = 16383;
constexpr REGSAM MAXIMUM_ALLOWED_ = 0x02000000;
constexpr REGSAM GENERIC_READ_ = 0x80000000;
constexpr REGSAM GENERIC_WRITE_ = 0x40000000;
constexpr REGSAM GENERIC_ALL_ = 0x10000000;

// What a handle stands for. Predefined keys carry no node: theirs is found
// again on every use, in the store that the current environment names.
struct KeyRef {
    std::shared_ptr<Store> store;
    std::shared_ptr<Node> node;
    QString root;
    QStringList prefix;
    REGSAM access = KEY_ALL_ACCESS;

    std::shared_ptr<Node> get() const
    {
        if (node)
            return node;
        auto n = store->root(root);
        for (const QString& part : prefix) {
            auto c = n->child(part);
            n = c ? c : n->addChild(part); // keys every system has, made in memory
        }
        return n;
    }
};

struct State {
    std::mutex mutex;
    std::shared_ptr<Store> user, machine;
    std::unordered_map<std::uintptr_t, KeyRef> handles;
    std::uintptr_t next = 0x1000;
};

State& S()
{
    static State* state = new State; // never destroyed: keys may close during exit
    return *state;
}

std::shared_ptr<Store> CurrentStore(std::shared_ptr<Store>& slot, const QString& path)
{
    if (!slot || slot->path() != path) {
        if (slot)
            slot->retire();
        slot = std::make_shared<Store>(path);
    }
    return slot;
}

bool Predefined(HKEY h, KeyRef& ref)
{
    State& s = S();
    if (h == HKEY_CURRENT_USER || h == HKEY_USERS) {
        ref.store = CurrentStore(s.user, tavex::UserRegistryPath());
        ref.root = h == HKEY_USERS ? QStringLiteral("HKEY_USERS") : QStringLiteral("HKEY_CURRENT_USER");
        return true;
    }
    if (h == HKEY_LOCAL_MACHINE || h == HKEY_CLASSES_ROOT || h == HKEY_CURRENT_CONFIG) {
        ref.store = CurrentStore(s.machine, tavex::MachineRegistryPath());
        ref.root = QStringLiteral("HKEY_LOCAL_MACHINE");
        if (h == HKEY_CLASSES_ROOT)
            ref.prefix = QStringList{QStringLiteral("Software"), QStringLiteral("Classes")};
        else if (h == HKEY_CURRENT_CONFIG)
            ref.prefix = QStringList{QStringLiteral("SYSTEM"), QStringLiteral("CurrentControlSet"),
                                     QStringLiteral("Hardware Profiles"), QStringLiteral("Current")};
        return true;
    }
    return false;
}

LONG Lookup(HKEY h, KeyRef& ref)
{
    if (Predefined(h, ref))
        return ERROR_SUCCESS;
    auto it = S().handles.find(reinterpret_cast<std::uintptr_t>(h));
    if (it == S().handles.end())
        return ERROR_INVALID_HANDLE;
    ref = it->second;
    return ERROR_SUCCESS;
}

// The key behind a handle, up to date with the file; null when deleted.
std::shared_ptr<Node> Current(const KeyRef& ref)
{
    ref.store->refresh();
    auto n = ref.get();
    return n->deleted ? nullptr : n;
}

// The key behind a handle, up to date with the file, when the handle grants
// `need` (0: nothing asked) and the key still stands.
LONG OpenCurrent(HKEY h, KeyRef& ref, std::shared_ptr<Node>& n, REGSAM need = 0)
{
    if (LONG rc = Lookup(h, ref))
        return rc;
    if (need && !(ref.access & need))
        return ERROR_ACCESS_DENIED;
    n = Current(ref);
    return n ? ERROR_SUCCESS : ERROR_KEY_DELETED;
}

// Runs `change(key, changed)` on the handle's key within a write of its
// store, once the handle grants `need` (0: nothing asked) and while the key
// still stands. The caller holds the registry's lock.
template <class Change> LONG ChangeKey(HKEY h, REGSAM need, Change change)
{
    KeyRef ref;
    if (LONG rc = Lookup(h, ref))
        return rc;
    if (need && !(ref.access & need))
        return ERROR_ACCESS_DENIED;
    return ref.store->write([&](bool& changed) -> LONG {
        auto n = ref.get();
        if (n->deleted)
            return ERROR_KEY_DELETED;
        return change(n, changed);
    });
}

HKEY NewHandle(KeyRef ref)
{
    State& s = S();
    const std::uintptr_t id = s.next++;
    s.handles.emplace(id, std::move(ref));
    return reinterpret_cast<HKEY>(id);
}

REGSAM Effective(REGSAM sam)
{
    if (sam & (MAXIMUM_ALLOWED_ | GENERIC_ALL_))
        sam |= KEY_ALL_ACCESS;
    if (sam & GENERIC_READ_)
        sam |= KEY_READ;
    if (sam & GENERIC_WRITE_)
        sam |= KEY_WRITE;
    return sam;
}

bool WantsWrite(REGSAM sam)
{
    return (sam & (KEY_SET_VALUE | KEY_CREATE_SUB_KEY)) != 0;
}

bool ValidName(const QString& name, int limit)
{
    return name.size() <= limit && name.isValidUtf16();
}

QString Text(LPCWSTR s)
{
    return s ? QString::fromUtf16(s) : QString();
}

// "a\b\" names a then b; a leading or doubled backslash is no key name.
LONG SplitPath(LPCWSTR subKey, QStringList& parts)
{
    QString path = Text(subKey);
    if (path.endsWith(u'\\'))
        path.chop(1);
    parts.clear();
    if (path.isEmpty())
        return ERROR_SUCCESS;
    parts = path.split(u'\\');
    for (const QString& part : parts) {
        if (part.isEmpty())
            return ERROR_BAD_PATHNAME;
        if (!ValidName(part, kMaxKeyName))
            return ERROR_INVALID_PARAMETER;
    }
    return ERROR_SUCCESS;
}

std::shared_ptr<Node> Walk(std::shared_ptr<Node> n, const QStringList& parts)
{
    for (const QString& part : parts) {
        if (!(n = n->child(part)))
            return nullptr;
    }
    return n;
}

void CopyName(const QString& name, LPWSTR out)
{
    std::memcpy(out, name.utf16(), name.size() * sizeof(WCHAR));
    out[name.size()] = 0;
}

void ZeroFileTime(void* fileTime)
{
    if (fileTime)
        std::memset(fileTime, 0, 8); // FILETIME: two DWORDs
}

// Reads a value of an open key for RegQueryValueEx and RegGetValue.
LONG ReadValue(HKEY hKey, LPCWSTR name, DWORD& type, QByteArray& data)
{
    KeyRef ref;
    std::shared_ptr<Node> n;
    if (LONG rc = OpenCurrent(hKey, ref, n, KEY_QUERY_VALUE))
        return rc;
    const Value* v = n->value(Text(name));
    if (!v)
        return ERROR_FILE_NOT_FOUND;
    type = v->type;
    data = v->data;
    return ERROR_SUCCESS;
}

// Hands out raw bytes as the registry does: the size alone for a null buffer,
// ERROR_MORE_DATA and the size needed for a small one.
LONG GiveBytes(const QByteArray& data, void* out, LPDWORD size)
{
    if (!size)
        return ERROR_SUCCESS;
    const DWORD needed = static_cast<DWORD>(data.size());
    if (out && *size < needed) {
        *size = needed;
        return ERROR_MORE_DATA;
    }
    if (out)
        std::memcpy(out, data.constData(), needed);
    *size = needed;
    return ERROR_SUCCESS;
}

QByteArray ExpandEnvironment(const QByteArray& utf16)
{
    const QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(utf16.constData()), utf16.size() / 2);
    QString out;
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype open = text.indexOf(u'%', i);
        const qsizetype close = open < 0 ? -1 : text.indexOf(u'%', open + 1);
        if (close < 0) {
            out += text.mid(i);
            break;
        }
        out += text.mid(i, open - i);
        const QString name = text.mid(open + 1, close - open - 1);
        if (!name.isEmpty() && qEnvironmentVariableIsSet(name.toLocal8Bit().constData())) {
            out += qEnvironmentVariable(name.toLocal8Bit().constData());
            i = close + 1;
        } else {
            out += text.mid(open, close - open); // unknown names stay as written
            i = close;
        }
    }
    return QByteArray(reinterpret_cast<const char*>(out.utf16()), out.size() * 2);
}

// Strings come out of RegGetValue terminated even when stored without:
// one zero unit, two for a multi-string.
void Terminate(QByteArray& data, int zeros)
{
    if (data.size() % 2)
        data.append('\0');
    int have = 0;
    for (qsizetype at = data.size() - 2; have < zeros && at >= 0 && data[at] == 0 && data[at + 1] == 0; at -= 2)
        ++have;
    data.append(QByteArray(2 * (zeros - have), '\0'));
}

DWORD TypeFlag(DWORD type)
{
    switch (type) {
    case REG_NONE:
        return RRF_RT_REG_NONE;
    case REG_SZ:
        return RRF_RT_REG_SZ;
    case REG_EXPAND_SZ:
        return RRF_RT_REG_EXPAND_SZ;
    case REG_BINARY:
        return RRF_RT_REG_BINARY;
    case REG_DWORD:
        return RRF_RT_REG_DWORD;
    case REG_MULTI_SZ:
        return RRF_RT_REG_MULTI_SZ;
    case REG_QWORD:
        return RRF_RT_REG_QWORD;
    default:
        return 0;
    }
}

// The checks every call that hands out a new key handle starts with.
LONG StartOpening(LPCWSTR subKey, HKEY* phkResult, QStringList& parts)
{
    if (!phkResult)
        return ERROR_INVALID_PARAMETER;
    *phkResult = nullptr;
    return SplitPath(subKey, parts);
}

} // namespace

LONG RegOpenKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD, REGSAM samDesired, HKEY* phkResult)
{
    QStringList parts;
    if (LONG rc = StartOpening(lpSubKey, phkResult, parts))
        return rc;
    std::lock_guard guard(S().mutex);
    KeyRef base;
    std::shared_ptr<Node> n;
    if (LONG rc = OpenCurrent(hKey, base, n))
        return rc;
    n = Walk(n, parts);
    if (!n)
        return ERROR_FILE_NOT_FOUND;
    const REGSAM access = Effective(samDesired);
    if (WantsWrite(access) && !base.store->writable() && !(samDesired & MAXIMUM_ALLOWED_))
        return ERROR_ACCESS_DENIED;
    *phkResult = NewHandle(KeyRef{base.store, n, {}, {}, access});
    return ERROR_SUCCESS;
}

LONG RegCreateKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD, LPWSTR, DWORD, REGSAM samDesired, const void*, HKEY* phkResult,
                     LPDWORD lpdwDisposition)
{
    QStringList parts;
    if (LONG rc = StartOpening(lpSubKey, phkResult, parts))
        return rc;
    std::lock_guard guard(S().mutex);
    KeyRef base;
    std::shared_ptr<Node> n;
    if (LONG rc = OpenCurrent(hKey, base, n))
        return rc;
    const REGSAM access = Effective(samDesired);
    bool created = false;
    std::shared_ptr<Node> key = Walk(n, parts);
    if (!key) {
        const LONG rc = base.store->write([&](bool& changed) -> LONG {
            auto at = base.get();
            if (at->deleted)
                return ERROR_KEY_DELETED;
            for (const QString& part : parts) {
                auto c = at->child(part);
                if (!c) {
                    c = at->addChild(part);
                    changed = created = true;
                }
                at = c;
            }
            key = at;
            return ERROR_SUCCESS;
        });
        if (rc != ERROR_SUCCESS)
            return rc;
    } else if (WantsWrite(access) && !base.store->writable() && !(samDesired & MAXIMUM_ALLOWED_)) {
        return ERROR_ACCESS_DENIED;
    }
    if (lpdwDisposition)
        *lpdwDisposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    *phkResult = NewHandle(KeyRef{base.store, key, {}, {}, access});
    return ERROR_SUCCESS;
}

LONG RegCloseKey(HKEY hKey)
{
    std::lock_guard guard(S().mutex);
    KeyRef ref;
    if (Predefined(hKey, ref))
        return ERROR_SUCCESS;
    return S().handles.erase(reinterpret_cast<std::uintptr_t>(hKey)) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LONG RegFlushKey(HKEY hKey)
{
    std::lock_guard guard(S().mutex);
    KeyRef ref;
    return Lookup(hKey, ref); // every change is on disk already
}

LONG RegSetValueExW(HKEY hKey, LPCWSTR lpValueName, DWORD, DWORD dwType, const BYTE* lpData, DWORD cbData)
{
    if (!lpData && cbData)
        return ERROR_INVALID_PARAMETER;
    const QString name = Text(lpValueName);
    if (!ValidName(name, kMaxValueName))
        return ERROR_INVALID_PARAMETER;
    const QByteArray data(reinterpret_cast<const char*>(lpData), static_cast<qsizetype>(cbData));
    std::lock_guard guard(S().mutex);
    return ChangeKey(hKey, KEY_SET_VALUE, [&](const auto& n, bool& changed) -> LONG {
        if (Value* v = n->value(name)) {
            if (v->type == dwType && v->data == data)
                return ERROR_SUCCESS;
            v->type = dwType;
            v->data = data;
        } else {
            n->values.push_back(Value{name, dwType, data});
        }
        changed = true;
        return ERROR_SUCCESS;
    });
}

LONG RegQueryValueExW(HKEY hKey, LPCWSTR lpValueName, LPDWORD, LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData)
{
    if (lpData && !lpcbData)
        return ERROR_INVALID_PARAMETER;
    std::lock_guard guard(S().mutex);
    DWORD type = REG_NONE;
    QByteArray data;
    if (LONG rc = ReadValue(hKey, lpValueName, type, data))
        return rc;
    if (lpType)
        *lpType = type;
    return GiveBytes(data, lpData, lpcbData);
}

LONG RegGetValueW(HKEY hkey, LPCWSTR lpSubKey, LPCWSTR lpValue, DWORD dwFlags, LPDWORD pdwType, PVOID pvData,
                  LPDWORD pcbData)
{
    const DWORD allowed = dwFlags & RRF_RT_ANY;
    if (!allowed || (pvData && !pcbData) || (allowed == RRF_RT_REG_EXPAND_SZ && !(dwFlags & RRF_NOEXPAND)))
        return ERROR_INVALID_PARAMETER;
    const DWORD bufferSize = pcbData ? *pcbData : 0;
    auto fail = [&](LONG rc) {
        if (pvData && (dwFlags & RRF_ZEROONFAILURE))
            std::memset(pvData, 0, bufferSize);
        return rc;
    };
    HKEY key = hkey;
    if (lpSubKey && *lpSubKey)
        if (LONG rc = RegOpenKeyExW(hkey, lpSubKey, 0, KEY_QUERY_VALUE, &key))
            return fail(rc);
    DWORD type = REG_NONE;
    QByteArray data;
    LONG rc;
    {
        std::lock_guard guard(S().mutex);
        rc = ReadValue(key, lpValue, type, data);
    }
    if (key != hkey)
        RegCloseKey(key);
    if (rc != ERROR_SUCCESS)
        return fail(rc);
    if (type == REG_EXPAND_SZ && !(dwFlags & RRF_NOEXPAND)) {
        data = ExpandEnvironment(data);
        type = REG_SZ;
    }
    if (!(TypeFlag(type) & allowed))
        return fail(ERROR_UNSUPPORTED_TYPE);
    if ((type == REG_DWORD && data.size() != 4) || (type == REG_QWORD && data.size() != 8) ||
        (type == REG_BINARY && allowed == RRF_RT_DWORD && data.size() != 4) ||
        (type == REG_BINARY && allowed == RRF_RT_QWORD && data.size() != 8))
        return fail(ERROR_DATATYPE_MISMATCH);
    if (type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ)
        Terminate(data, type == REG_MULTI_SZ ? 2 : 1);
    if (pdwType)
        *pdwType = type;
    rc = GiveBytes(data, pvData, pcbData);
    return rc == ERROR_SUCCESS ? rc : fail(rc);
}

LONG RegEnumKeyExW(HKEY hKey, DWORD dwIndex, LPWSTR lpName, LPDWORD lpcchName, LPDWORD, LPWSTR lpClass,
                   LPDWORD lpcchClass, void* lpftLastWriteTime)
{
    if (!lpName || !lpcchName)
        return ERROR_INVALID_PARAMETER;
    std::lock_guard guard(S().mutex);
    KeyRef ref;
    std::shared_ptr<Node> n;
    if (LONG rc = OpenCurrent(hKey, ref, n))
        return rc;
    if (dwIndex >= n->children.size())
        return ERROR_NO_MORE_ITEMS;
    const QString& name = n->children[dwIndex]->name;
    if (static_cast<DWORD>(name.size()) + 1 > *lpcchName)
        return ERROR_MORE_DATA;
    CopyName(name, lpName);
    *lpcchName = static_cast<DWORD>(name.size());
    if (lpClass && lpcchClass && *lpcchClass > 0)
        lpClass[0] = 0;
    if (lpcchClass)
        *lpcchClass = 0;
    ZeroFileTime(lpftLastWriteTime);
    return ERROR_SUCCESS;
}

LONG RegEnumValueW(HKEY hKey, DWORD dwIndex, LPWSTR lpValueName, LPDWORD lpcchValueName, LPDWORD, LPDWORD lpType,
                   LPBYTE lpData, LPDWORD lpcbData)
{
    if (!lpValueName || !lpcchValueName || (lpData && !lpcbData))
        return ERROR_INVALID_PARAMETER;
    std::lock_guard guard(S().mutex);
    KeyRef ref;
    std::shared_ptr<Node> n;
    if (LONG rc = OpenCurrent(hKey, ref, n, KEY_QUERY_VALUE))
        return rc;
    if (dwIndex >= n->values.size())
        return ERROR_NO_MORE_ITEMS;
    const Value& v = n->values[dwIndex];
    if (static_cast<DWORD>(v.name.size()) + 1 > *lpcchValueName)
        return ERROR_MORE_DATA;
    CopyName(v.name, lpValueName);
    *lpcchValueName = static_cast<DWORD>(v.name.size());
    if (lpType)
        *lpType = v.type;
    return GiveBytes(v.data, lpData, lpcbData);
}

LONG RegQueryInfoKeyW(HKEY hKey, LPWSTR lpClass, LPDWORD lpcchClass, LPDWORD, LPDWORD lpcSubKeys,
                      LPDWORD lpcbMaxSubKeyLen, LPDWORD lpcbMaxClassLen, LPDWORD lpcValues, LPDWORD lpcbMaxValueNameLen,
                      LPDWORD lpcbMaxValueLen, LPDWORD lpcbSecurityDescriptor, void* lpftLastWriteTime)
{
    std::lock_guard guard(S().mutex);
    KeyRef ref;
    std::shared_ptr<Node> n;
    if (LONG rc = OpenCurrent(hKey, ref, n, KEY_QUERY_VALUE))
        return rc;
    if (lpClass) {
        if (!lpcchClass || *lpcchClass < 1)
            return ERROR_MORE_DATA;
        lpClass[0] = 0;
    }
    if (lpcchClass)
        *lpcchClass = 0;
    DWORD maxKey = 0, maxName = 0, maxData = 0;
    for (const auto& c : n->children)
        maxKey = std::max(maxKey, static_cast<DWORD>(c->name.size()));
    for (const Value& v : n->values) {
        maxName = std::max(maxName, static_cast<DWORD>(v.name.size()));
        maxData = std::max(maxData, static_cast<DWORD>(v.data.size()));
    }
    if (lpcSubKeys)
        *lpcSubKeys = static_cast<DWORD>(n->children.size());
    if (lpcbMaxSubKeyLen)
        *lpcbMaxSubKeyLen = maxKey;
    if (lpcbMaxClassLen)
        *lpcbMaxClassLen = 0;
    if (lpcValues)
        *lpcValues = static_cast<DWORD>(n->values.size());
    if (lpcbMaxValueNameLen)
        *lpcbMaxValueNameLen = maxName;
    if (lpcbMaxValueLen)
        *lpcbMaxValueLen = maxData;
    if (lpcbSecurityDescriptor)
        *lpcbSecurityDescriptor = 0;
    ZeroFileTime(lpftLastWriteTime);
    return ERROR_SUCCESS;
}

LONG RegDeleteValueW(HKEY hKey, LPCWSTR lpValueName)
{
    const QString name = Text(lpValueName);
    std::lock_guard guard(S().mutex);
    return ChangeKey(hKey, KEY_SET_VALUE, [&](const auto& n, bool& changed) -> LONG {
        auto it = std::find_if(n->values.begin(), n->values.end(),
                               [&](const Value& v) { return tavex::registry::SameName(v.name, name); });
        if (it == n->values.end())
            return ERROR_FILE_NOT_FOUND;
        n->values.erase(it);
        changed = true;
        return ERROR_SUCCESS;
    });
}

namespace {

// Deletes the key at `parts` below the handle's key (the handle's own key
// when parts is empty); `whole` takes its sub-keys along.
LONG DeleteKey(HKEY hKey, const QStringList& parts, bool whole)
{
    std::lock_guard guard(S().mutex);
    KeyRef ref;
    if (LONG rc = Lookup(hKey, ref))
        return rc;
    return ref.store->write([&](bool& changed) -> LONG {
        auto base = ref.get();
        if (base->deleted)
            return ERROR_KEY_DELETED;
        auto target = Walk(base, parts);
        if (!target)
            return ERROR_FILE_NOT_FOUND;
        if (!target->parent || (parts.isEmpty() && !ref.node))
            return ERROR_ACCESS_DENIED; // roots and predefined keys stay
        if (!whole && !target->children.empty())
            return ERROR_ACCESS_DENIED;
        target->parent->removeChild(target->name);
        changed = true;
        return ERROR_SUCCESS;
    });
}

} // namespace

LONG RegDeleteKeyW(HKEY hKey, LPCWSTR lpSubKey)
{
    if (!lpSubKey)
        return ERROR_INVALID_PARAMETER;
    QStringList parts;
    if (LONG rc = SplitPath(lpSubKey, parts))
        return rc;
    return DeleteKey(hKey, parts, false);
}

LONG RegDeleteTreeW(HKEY hKey, LPCWSTR lpSubKey)
{
    QStringList parts;
    if (LONG rc = SplitPath(lpSubKey, parts))
        return rc;
    if (!parts.isEmpty())
        return DeleteKey(hKey, parts, true);
    std::lock_guard guard(S().mutex);
    return ChangeKey(hKey, 0, [&](const auto& n, bool& changed) -> LONG {
        changed = !n->children.empty() || !n->values.empty();
        n->clear();
        return ERROR_SUCCESS;
    });
}

namespace tavex {

void ResetRegistryForTesting()
{
    State& s = S();
    std::lock_guard guard(s.mutex);
    s.handles.clear();
    if (s.user)
        s.user->retire();
    if (s.machine)
        s.machine->retire();
    s.user.reset();
    s.machine.reset();
}

RegistryBatch::RegistryBatch()
{
    State& s = S();
    std::lock_guard guard(s.mutex);
    m_stores = {CurrentStore(s.user, tavex::UserRegistryPath()), CurrentStore(s.machine, tavex::MachineRegistryPath())};
    for (auto& store : m_stores)
        store->beginBatch();
}

RegistryBatch::~RegistryBatch()
{
    Commit();
}

LONG RegistryBatch::Commit()
{
    std::lock_guard guard(S().mutex);
    LONG result = ERROR_SUCCESS;
    for (auto& store : m_stores) {
        const LONG rc = store->endBatch();
        if (result == ERROR_SUCCESS)
            result = rc;
    }
    m_stores.clear();
    return result;
}

void SetRegistrySaveFaultForTesting(std::function<bool()> hook)
{
    std::lock_guard guard(S().mutex);
    registry::Store::SetSaveFaultForTesting(std::move(hook));
}

} // namespace tavex
