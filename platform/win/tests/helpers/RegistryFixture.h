// Values of every kind the registry tests write in one process and read in
// another (tests/test_registry.cpp and registry_helper.cpp share them).
#pragma once

#include <platform/win/Registry.h>

#include <QByteArray>
#include <QString>

#include <string_view>
#include <vector>

namespace tavex::registry_test {

inline constexpr const WCHAR* kTypedKey = u"Software\\Plindorex\\Tavex\\1.0\\Typed Values";
inline constexpr const WCHAR* kLoopKey = u"Software\\Plindorex\\Tavex\\1.0\\Crash Loop";
inline constexpr const WCHAR* kConcurrentKey = u"Software\\Plindorex\\Tavex\\1.0\\Concurrent";

struct TypedValue {
    // Points to a string literal in TypedValues(), so it outlives the vector.
    const WCHAR* name;
    DWORD type;
    QByteArray data;
};

// Copies the units in the machine's byte order and adds no terminator; zeros inside the view are
// kept.
inline QByteArray Utf16(std::u16string_view text)
{
    return QByteArray(reinterpret_cast<const char*>(text.data()), static_cast<qsizetype>(text.size() * 2));
}

inline std::vector<TypedValue> TypedValues()
{
    using namespace std::string_view_literals;
    // The sv suffix keeps the written \0 units, where a plain pointer would end at the first.
    // "abc" without one is stored as 6 bytes, and the two-byte REG_DWORD is just as deliberate a
    // mismatch: the registry must return the bytes as given.
    return {
        {u"Text", REG_SZ, Utf16(u"Grüße, \u2713 and \U0001F600\0"sv)},
        {u"", REG_SZ, Utf16(u"the default value\0"sv)},
        {u"Empty text", REG_SZ, Utf16(u"\0"sv)},
        {u"Unterminated", REG_SZ, Utf16(u"abc"sv)},
        {u"Expandable", REG_EXPAND_SZ, Utf16(u"%TEMP%\\Tavex\0"sv)},
        {u"Multi", REG_MULTI_SZ, Utf16(u"first\0second\0\0"sv)},
        {u"Multi with a hole", REG_MULTI_SZ, Utf16(u"a\0\0b\0\0"sv)},
        {u"Number", REG_DWORD, QByteArray("\xef\xbe\xad\xde", 4)},
        {u"Short number", REG_DWORD, QByteArray("\x01\x02", 2)},
        {u"Big number", REG_QWORD, QByteArray("\xef\xcd\xab\x89\x67\x45\x23\x81", 8)},
        {u"Binary", REG_BINARY, QByteArray("\0\x01\0\xff\0\0", 6)},
        {u"Empty binary", REG_BINARY, QByteArray()},
        {u"Nothing", REG_NONE, QByteArray("\0\x7f", 2)},
        {u"Odd type", 0x12345678, QByteArray("xyz", 3)},
    };
}

// Writes every typed value under HKCU; an empty text on success.
inline QString WriteTypedValues()
{
    CRegKey key;
    // ERROR_SUCCESS is 0, so a nonzero rc means failure and enters the branch.
    if (LONG rc = key.Create(HKEY_CURRENT_USER, kTypedKey))
        return QStringLiteral("create failed: %1").arg(rc);
    for (const TypedValue& v : TypedValues()) {
        // Stops at the first failure; values written before it stay in the key.
        if (LONG rc = key.SetValue(v.name, v.type, v.data.constData(), static_cast<ULONG>(v.data.size())))
            return QStringLiteral("set %1 failed: %2").arg(QString::fromUtf16(v.name)).arg(rc);
    }
    return {};
}

// Reads them back; an empty text when every type and byte matches.
inline QString CheckTypedValues()
{
    CRegKey key;
    if (LONG rc = key.Open(HKEY_CURRENT_USER, kTypedKey, KEY_READ))
        return QStringLiteral("open failed: %1").arg(rc);
    // Looks up the expected values only, so additional ones in the key go unnoticed.
    for (const TypedValue& v : TypedValues()) {
        const QString name = QString::fromUtf16(v.name);
        DWORD type = 0;
        ULONG size = 0;
        // With no buffer the call reports the size, which then serves as the capacity for the real
        // read.
        if (LONG rc = key.QueryValue(v.name, &type, nullptr, &size))
            return QStringLiteral("size of \"%1\": %2").arg(name).arg(rc);
        // Filled with 0x55 rather than zeros, so that bytes the read leaves untouched show up as a
        // difference.
        QByteArray data(static_cast<qsizetype>(size), '\x55');
        if (LONG rc = key.QueryValue(v.name, &type, data.data(), &size))
            return QStringLiteral("read of \"%1\": %2").arg(name).arg(rc);
        // Comparing the arrays compares their lengths too, so a value that was padded or cut short
        // fails here.
        if (type != v.type || data != v.data)
            return QStringLiteral("\"%1\" came back as type %2, bytes %3")
                .arg(name)
                .arg(type)
                .arg(QString::fromLatin1(data.toHex()));
    }
    return {};
}

} // namespace tavex::registry_test
