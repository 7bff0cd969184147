// Registry helpers of the runtime's tests (the machine store is the test's own).
#pragma once

#include <platform/win/Registry.h>

#include <QString>
#include <QStringList>

namespace tavex::com::testing {

// The pointer leads into the string's own buffer: it holds only while s lives unchanged, or for a
// temporary until the end of the full expression.
inline LPCWSTR W(const QString& s)
{
    return reinterpret_cast<LPCWSTR>(s.utf16());
}

inline bool KeyExists(HKEY root, const QString& path)
{
    CRegKey key;
    return key.Open(root, W(path), KEY_READ) == ERROR_SUCCESS;
}

// "<no key>" or "<no value>" when absent.
inline QString Text(HKEY root, const QString& path, LPCWSTR name = nullptr)
{
    CRegKey key;
    if (key.Open(root, W(path), KEY_READ) != ERROR_SUCCESS)
        return QStringLiteral("<no key>");
    WCHAR buffer[512];
    // Goes in as the capacity in characters and comes back as the length. A query that fails for
    // another reason than absence, such as a text too long for the buffer, also reads as "<no
    // value>".
    ULONG chars = 512;
    if (key.QueryStringValue(name, buffer, &chars) != ERROR_SUCCESS)
        return QStringLiteral("<no value>");
    return QString::fromUtf16(buffer);
}

inline QStringList SubKeys(HKEY root, const QString& path)
{
    QStringList names;
    CRegKey key;
    if (key.Open(root, W(path), KEY_READ) != ERROR_SUCCESS)
        return names;
    for (DWORD i = 0;; ++i) {
        WCHAR name[256];
        // Reset in each round, because EnumKey replaces the capacity with the length of the name
        // it found.
        DWORD length = 256;
        if (key.EnumKey(i, name, &length) != ERROR_SUCCESS)
            break;
        names.append(QString::fromUtf16(name, length));
    }
    return names;
}

inline void CreateKey(HKEY root, const QString& path, const QString& defaultValue = QString())
{
    CRegKey key;
    key.Create(root, W(path));
    // A null QString, the default argument, writes no value; an empty but non-null one writes an
    // empty text.
    if (!defaultValue.isNull())
        key.SetStringValue(nullptr, W(defaultValue));
}

} // namespace tavex::com::testing
