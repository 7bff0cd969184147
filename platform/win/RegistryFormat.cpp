#include <platform/win/RegistryFormat.h>

#include <platform/win/Registry.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtEndian>

#include <algorithm>
#include <cctype>
#include <cmath>

namespace tavex::registry {
namespace {

constexpr auto kFormat = "tavex-registry";
constexpr int kVersion = 1;

QByteArray Utf16Le(const QString& text)
{
    QByteArray bytes(text.size() * 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        qToLittleEndian<char16_t>(text[i].unicode(), bytes.data() + 2 * i);
    return bytes;
}

QString FromUtf16Le(const char* data, qsizetype units)
{
    QString text(units, Qt::Uninitialized);
    for (qsizetype i = 0; i < units; ++i)
        text[i] = QChar(qFromLittleEndian<char16_t>(data + 2 * i));
    return text;
}

const QByteArray kZero(2, '\0');

// The text of a string value whose bytes are exactly that text and one zero.
bool AsText(const QByteArray& data, QString& text)
{
    if (data.size() < 2 || data.size() % 2 != 0)
        return false;
    text = FromUtf16Le(data.constData(), data.size() / 2 - 1);
    return text.isValidUtf16() && Utf16Le(text) + kZero == data;
}

QByteArray FromStrings(const QStringList& strings)
{
    QByteArray data;
    for (const QString& s : strings)
        data += Utf16Le(s) + kZero;
    return data + kZero;
}

// The strings of a multi-string whose bytes are exactly "a\0b\0\0".
bool AsStrings(const QByteArray& data, QStringList& strings)
{
    if (data.size() < 4 || data.size() % 2 != 0)
        return false;
    const QString all = FromUtf16Le(data.constData(), data.size() / 2 - 2);
    strings = all.split(QChar(u'\0'));
    for (const QString& s : strings)
        if (s.isEmpty() || !s.isValidUtf16())
            return false;
    return FromStrings(strings) == data;
}

QJsonObject EncodeValue(const Value& v)
{
    QJsonObject o;
    o[u"name"] = v.name;
    o[u"type"] = static_cast<double>(v.type);
    QString text;
    QStringList strings;
    if ((v.type == REG_SZ || v.type == REG_EXPAND_SZ) && AsText(v.data, text))
        o[u"text"] = text;
    else if (v.type == REG_MULTI_SZ && AsStrings(v.data, strings))
        o[u"strings"] = QJsonArray::fromStringList(strings);
    else if (v.type == REG_DWORD && v.data.size() == 4)
        o[u"dword"] = static_cast<double>(qFromLittleEndian<quint32>(v.data.constData()));
    else if (v.type == REG_QWORD && v.data.size() == 8)
        o[u"qword"] = QString::number(qFromLittleEndian<quint64>(v.data.constData()));
    else
        o[u"hex"] = QString::fromLatin1(v.data.toHex());
    return o;
}

QJsonObject EncodeKey(const Node& node, bool withName)
{
    QJsonObject o;
    if (withName)
        o[u"name"] = node.name;
    QJsonArray values;
    for (const Value& v : node.values)
        values.append(EncodeValue(v));
    QJsonArray keys;
    for (const auto& c : node.children)
        keys.append(EncodeKey(*c, true));
    o[u"values"] = values;
    o[u"keys"] = keys;
    return o;
}

bool ToUInt(const QJsonValue& j, double limit, double& out)
{
    if (!j.isDouble())
        return false;
    out = j.toDouble();
    return out >= 0 && out <= limit && std::floor(out) == out;
}

bool IsHex(const QString& s)
{
    if (s.size() % 2 != 0)
        return false;
    return std::all_of(s.begin(), s.end(),
                       [](QChar c) { return std::isxdigit(c.unicode() < 128 ? c.unicode() : 'x'); });
}

bool DecodeValue(const QJsonValue& j, Value& v, QString& reason)
{
    const QJsonObject o = j.toObject();
    double type = 0;
    if (!j.isObject() || !o.value(u"name").isString() || !ToUInt(o.value(u"type"), 4294967295.0, type)) {
        reason = QStringLiteral("a value without a name or type");
        return false;
    }
    v.name = o.value(u"name").toString();
    v.type = static_cast<DWORD>(type);
    if (o.contains(u"text") && o.value(u"text").isString()) {
        v.data = Utf16Le(o.value(u"text").toString()) + kZero;
    } else if (o.contains(u"strings") && o.value(u"strings").isArray()) {
        QStringList strings;
        for (const QJsonValue& s : o.value(u"strings").toArray()) {
            if (!s.isString())
                return reason = QStringLiteral("a multi-string that holds a non-string"), false;
            strings << s.toString();
        }
        v.data = FromStrings(strings);
    } else if (double n = 0; o.contains(u"dword") && ToUInt(o.value(u"dword"), 4294967295.0, n)) {
        v.data = QByteArray(4, Qt::Uninitialized);
        qToLittleEndian<quint32>(static_cast<quint32>(n), v.data.data());
    } else if (o.contains(u"qword") && o.value(u"qword").isString()) {
        bool ok = false;
        const quint64 n64 = o.value(u"qword").toString().toULongLong(&ok);
        if (!ok)
            return reason = QStringLiteral("a 64-bit value that is not a number"), false;
        v.data = QByteArray(8, Qt::Uninitialized);
        qToLittleEndian<quint64>(n64, v.data.data());
    } else if (o.value(u"hex").isString() && IsHex(o.value(u"hex").toString())) {
        v.data = QByteArray::fromHex(o.value(u"hex").toString().toLatin1());
    } else {
        reason = QStringLiteral("value \"%1\" has no readable data").arg(v.name);
        return false;
    }
    return true;
}

bool DecodeKey(const QJsonObject& o, Node& node, QString& reason)
{
    if (!o.value(u"values").isArray() || !o.value(u"keys").isArray()) {
        reason = QStringLiteral("key \"%1\" lacks its values or sub-keys").arg(node.name);
        return false;
    }
    for (const QJsonValue& jv : o.value(u"values").toArray()) {
        Value v;
        if (!DecodeValue(jv, v, reason))
            return false;
        if (node.value(v.name)) {
            reason = QStringLiteral("value \"%1\" appears twice in key \"%2\"").arg(v.name, node.name);
            return false;
        }
        node.values.push_back(std::move(v));
    }
    for (const QJsonValue& jk : o.value(u"keys").toArray()) {
        const QJsonObject ko = jk.toObject();
        const QString name = ko.value(u"name").toString();
        if (!jk.isObject() || name.isEmpty() || name.contains(u'\\')) {
            reason = QStringLiteral("a sub-key of \"%1\" has no valid name").arg(node.name);
            return false;
        }
        if (node.child(name)) {
            reason = QStringLiteral("sub-key \"%1\" appears twice in key \"%2\"").arg(name, node.name);
            return false;
        }
        if (!DecodeKey(ko, *node.addChild(name), reason))
            return false;
    }
    return true;
}

} // namespace

QByteArray SerializeStore(const Roots& roots)
{
    QJsonObject rootsObject;
    for (const auto& [key, node] : roots)
        rootsObject[node->name] = EncodeKey(*node, false);
    QJsonObject top;
    top[u"format"] = QLatin1String(kFormat);
    top[u"version"] = kVersion;
    top[u"roots"] = rootsObject;
    return QJsonDocument(top).toJson(QJsonDocument::Indented);
}

bool ParseStore(const QByteArray& bytes, Roots& roots, QString& reason)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError) {
        reason = QStringLiteral("%1 at byte %2").arg(error.errorString()).arg(error.offset);
        return false;
    }
    const QJsonObject top = doc.object();
    if (top.value(u"format").toString() != QLatin1String(kFormat) || top.value(u"version").toInt(-1) != kVersion ||
        !top.value(u"roots").isObject()) {
        reason = QStringLiteral("not a registry store of version %1").arg(kVersion);
        return false;
    }
    roots.clear();
    const QJsonObject rootsObject = top.value(u"roots").toObject();
    for (auto it = rootsObject.begin(); it != rootsObject.end(); ++it) {
        auto node = std::make_shared<Node>();
        node->name = it.key();
        if (!it.value().isObject() || !DecodeKey(it.value().toObject(), *node, reason))
            return false;
        if (!roots.emplace(it.key().toUpper(), node).second) {
            reason = QStringLiteral("root \"%1\" appears twice").arg(it.key());
            return false;
        }
    }
    return true;
}

} // namespace tavex::registry
