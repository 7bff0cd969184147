#include <platform/com/Registrar.h>

#include <platform/com/ComErrors.h>
#include <platform/com/ComRuntime_p.h>

#include <optional>
#include <vector>

namespace {

struct Entry {
    enum Flag { Plain, NoRemove, ForceRemove, Delete };
    bool isValue = false; // a "val" entry: a named value of the enclosing key
    Flag flag = Plain;
    QString name;
    bool hasValue = false;
    DWORD type = REG_SZ;
    QString text;
    DWORD number = 0;
    std::vector<Entry> children;
};

struct Root {
    HKEY key;
    std::vector<Entry> entries;
};

class ScriptReader
{
public:
    ScriptReader(const QString& script, const std::map<QString, QString>& replacements)
        : m_text(script), m_replacements(replacements)
    {
    }

    bool Read(std::vector<Root>* roots)
    {
        while (SkipSpace()) {
            QString word;
            bool quoted = false;
            if (!Name(&word, &quoted) || quoted)
                return Fail(QStringLiteral("a root key expected"));
            const std::optional<HKEY> root = RootKey(word);
            if (!root)
                return Fail(QStringLiteral("unknown root key ") + word);
            Root r{*root, {}};
            if (!Expect(u'{') || !Entries(&r.entries) || !Expect(u'}'))
                return false;
            roots->push_back(std::move(r));
        }
        return true;
    }

    const QString& error() const { return m_error; }

private:
    static std::optional<HKEY> RootKey(const QString& word)
    {
        const QString w = word.toUpper();
        if (w == u"HKCR" || w == u"HKEY_CLASSES_ROOT")
            return HKEY_CLASSES_ROOT;
        if (w == u"HKCU" || w == u"HKEY_CURRENT_USER")
            return HKEY_CURRENT_USER;
        if (w == u"HKLM" || w == u"HKEY_LOCAL_MACHINE")
            return HKEY_LOCAL_MACHINE;
        if (w == u"HKU" || w == u"HKEY_USERS")
            return HKEY_USERS;
        return std::nullopt;
    }

    bool Fail(const QString& what)
    {
        if (m_error.isEmpty())
            m_error = QStringLiteral("%1 at offset %2").arg(what).arg(m_pos);
        return false;
    }

    // False at the end of the script.
    bool SkipSpace()
    {
        while (m_pos < m_text.size() && m_text[m_pos].isSpace())
            ++m_pos;
        return m_pos < m_text.size();
    }

    // Braces and '=' stand alone between blanks, as class identifiers are
    // written in braces without quotes.
    bool Peek(char16_t c)
    {
        return SkipSpace() && m_text[m_pos] == c && (m_pos + 1 == m_text.size() || m_text[m_pos + 1].isSpace());
    }

    bool Expect(char16_t c)
    {
        if (!Peek(c))
            return Fail(QStringLiteral("'%1' expected").arg(QChar(c)));
        ++m_pos;
        return true;
    }

    // A quoted text ('' inside stands for ') or a bare word; both with the
    // replacements put in.
    bool Name(QString* out, bool* quoted)
    {
        if (!SkipSpace())
            return Fail(QStringLiteral("a name expected"));
        QString raw;
        if (m_text[m_pos] == u'\'') {
            *quoted = true;
            ++m_pos;
            for (;;) {
                if (m_pos >= m_text.size())
                    return Fail(QStringLiteral("unterminated text"));
                const QChar c = m_text[m_pos++];
                if (c == u'\'') {
                    if (m_pos < m_text.size() && m_text[m_pos] == u'\'') {
                        raw += u'\'';
                        ++m_pos;
                        continue;
                    }
                    break;
                }
                raw += c;
            }
        } else {
            *quoted = false;
            while (m_pos < m_text.size() && !m_text[m_pos].isSpace() && m_text[m_pos] != u'\'')
                raw += m_text[m_pos++];
            if (raw.isEmpty())
                return Fail(QStringLiteral("a name expected"));
        }
        return Replace(raw, out);
    }

    bool Replace(const QString& raw, QString* out)
    {
        out->clear();
        for (qsizetype i = 0; i < raw.size(); ++i) {
            if (raw[i] != u'%') {
                *out += raw[i];
                continue;
            }
            const qsizetype end = raw.indexOf(u'%', i + 1);
            if (end < 0)
                return Fail(QStringLiteral("unmatched %"));
            const QString name = raw.mid(i + 1, end - i - 1);
            if (name.isEmpty()) {
                *out += u'%';
            } else {
                auto it = m_replacements.find(name.toUpper());
                if (it == m_replacements.end())
                    return Fail(QStringLiteral("no replacement for %") + name + u'%');
                *out += it->second;
            }
            i = end;
        }
        return true;
    }

    // "s 'text'" or "d 'number'".
    bool TypedValue(Entry* e)
    {
        QString type;
        bool quoted = false;
        if (!Name(&type, &quoted) || quoted)
            return Fail(QStringLiteral("a value type expected"));
        QString value;
        if (!Name(&value, &quoted))
            return false;
        const QString t = type.toLower();
        if (t == u"s") {
            e->type = REG_SZ;
            e->text = value;
        } else if (t == u"d") {
            bool ok = false;
            const qulonglong n = value.startsWith(u"0x", Qt::CaseInsensitive) ? value.mid(2).toULongLong(&ok, 16)
                                                                              : value.toULongLong(&ok, 10);
            if (!ok || n > 0xFFFFFFFFull)
                return Fail(QStringLiteral("not a 32-bit number: ") + value);
            e->type = REG_DWORD;
            e->number = static_cast<DWORD>(n);
        } else {
            return Fail(QStringLiteral("unsupported value type ") + type);
        }
        e->hasValue = true;
        return true;
    }

    bool Entries(std::vector<Entry>* entries)
    {
        while (SkipSpace() && !Peek(u'}')) {
            if (Peek(u'{') || Peek(u'='))
                return Fail(QStringLiteral("a key name expected"));
            Entry e;
            QString word;
            bool quoted = false;
            if (!Name(&word, &quoted))
                return false;
            if (!quoted && word.compare(u"val", Qt::CaseInsensitive) == 0) {
                e.isValue = true;
                if (!Name(&e.name, &quoted) || !Expect(u'=') || !TypedValue(&e))
                    return false;
                entries->push_back(std::move(e));
                continue;
            }
            if (!quoted) {
                const QString w = word.toLower();
                const Entry::Flag flag = w == u"noremove"      ? Entry::NoRemove
                                         : w == u"forceremove" ? Entry::ForceRemove
                                         : w == u"delete"      ? Entry::Delete
                                                               : Entry::Plain;
                if (flag != Entry::Plain) {
                    e.flag = flag;
                    if (!Name(&word, &quoted))
                        return false;
                }
            }
            e.name = word;
            if (e.name.contains(u'\\'))
                return Fail(QStringLiteral("a key name holds a backslash: ") + e.name);
            if (Peek(u'=')) {
                ++m_pos;
                if (!TypedValue(&e))
                    return false;
            }
            if (Peek(u'{')) {
                ++m_pos;
                if (!Entries(&e.children) || !Expect(u'}'))
                    return false;
            }
            entries->push_back(std::move(e));
        }
        return true;
    }

    QString m_text;
    const std::map<QString, QString>& m_replacements;
    qsizetype m_pos = 0;
    QString m_error;
};

LPCWSTR W(const QString& s)
{
    return reinterpret_cast<LPCWSTR>(s.utf16());
}

LONG SetValue(HKEY key, LPCWSTR name, const Entry& e)
{
    if (e.type == REG_DWORD)
        return RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&e.number), sizeof e.number);
    return RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(e.text.utf16()),
                          static_cast<DWORD>((e.text.size() + 1) * 2));
}

bool Missing(LONG error)
{
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

LONG RegisterEntries(HKEY parent, const std::vector<Entry>& entries)
{
    for (const Entry& e : entries) {
        if (e.isValue) {
            if (LONG error = SetValue(parent, W(e.name), e); error != ERROR_SUCCESS)
                return error;
            continue;
        }
        if (e.flag == Entry::Delete || e.flag == Entry::ForceRemove) {
            const LONG error = RegDeleteTreeW(parent, W(e.name));
            if (error != ERROR_SUCCESS && !Missing(error))
                return error;
            if (e.flag == Entry::Delete)
                continue;
        }
        CRegKey key;
        if (LONG error = key.Create(parent, W(e.name), nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS);
            error != ERROR_SUCCESS)
            return error;
        if (e.hasValue) {
            if (LONG error = SetValue(key, nullptr, e); error != ERROR_SUCCESS)
                return error;
        }
        if (LONG error = RegisterEntries(key, e.children); error != ERROR_SUCCESS)
            return error;
    }
    return ERROR_SUCCESS;
}

bool HasSubKeys(HKEY key)
{
    DWORD subKeys = 0;
    return RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, nullptr, nullptr, nullptr,
                            nullptr, nullptr) == ERROR_SUCCESS &&
           subKeys > 0;
}

// Goes on past failures so that as much as possible is removed; the first
// failure is the answer.
LONG UnregisterEntries(HKEY parent, const std::vector<Entry>& entries)
{
    LONG first = ERROR_SUCCESS;
    auto note = [&](LONG error) {
        if (error != ERROR_SUCCESS && !Missing(error) && first == ERROR_SUCCESS)
            first = error;
    };
    for (const Entry& e : entries) {
        if (e.isValue) {
            note(RegDeleteValueW(parent, W(e.name)));
            continue;
        }
        if (e.flag == Entry::Delete || e.flag == Entry::ForceRemove) {
            note(RegDeleteTreeW(parent, W(e.name)));
            continue;
        }
        CRegKey key;
        const LONG opened = key.Open(parent, W(e.name), KEY_ALL_ACCESS);
        if (opened != ERROR_SUCCESS) {
            note(opened);
            continue;
        }
        note(UnregisterEntries(key, e.children));
        if (e.flag == Entry::NoRemove || HasSubKeys(key))
            continue;
        key.Close();
        note(RegDeleteKeyW(parent, W(e.name)));
    }
    return first;
}

} // namespace

HRESULT CRegObject::AddReplacement(LPCOLESTR lpszKey, LPCOLESTR lpszItem)
{
    if (!lpszKey || !lpszItem)
        return E_INVALIDARG;
    m_replacements[QString::fromUtf16(lpszKey).toUpper()] = QString::fromUtf16(lpszItem);
    return S_OK;
}

HRESULT CRegObject::ClearReplacements()
{
    m_replacements.clear();
    return S_OK;
}

HRESULT CRegObject::StringRegister(LPCOLESTR bstrData)
{
    return Apply(bstrData, true);
}
HRESULT CRegObject::StringUnregister(LPCOLESTR bstrData)
{
    return Apply(bstrData, false);
}

HRESULT CRegObject::Apply(LPCOLESTR script, bool doRegister)
{
    if (!script)
        return E_INVALIDARG;
    std::vector<Root> roots;
    ScriptReader reader(QString::fromUtf16(script), m_replacements);
    if (!reader.Read(&roots)) {
        qCWarning(lcComRuntime).noquote() << "registration script not applied:" << reader.error();
        return DISP_E_EXCEPTION;
    }
    // One write of the store for the whole script.
    tavex::RegistryBatch batch;
    if (!doRegister) {
        LONG first = ERROR_SUCCESS;
        for (const Root& root : roots) {
            const LONG error = UnregisterEntries(root.key, root.entries);
            if (first == ERROR_SUCCESS)
                first = error;
        }
        const LONG saved = batch.Commit();
        return HRESULT_FROM_WIN32(static_cast<DWORD>(first == ERROR_SUCCESS ? saved : first));
    }
    for (const Root& root : roots) {
        const LONG error = RegisterEntries(root.key, root.entries);
        if (error != ERROR_SUCCESS) {
            qCWarning(lcComRuntime) << "registration failed with registry error" << error << "; taken back";
            for (const Root& undo : roots)
                UnregisterEntries(undo.key, undo.entries);
            batch.Commit();
            return HRESULT_FROM_WIN32(static_cast<DWORD>(error));
        }
    }
    return HRESULT_FROM_WIN32(static_cast<DWORD>(batch.Commit()));
}
