#include <platform/win/RegistryFormat.h>

#include <platform/win/Registry.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtEndian>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <string>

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

// The file is written by hand, byte for byte as QJsonDocument's indented
// form would give it, because building the document first cost several
// times the write itself on stores of thousands of values.
class Writer
{
public:
    std::string out; // appends of std::string stay inline, QByteArray's do not

    void Indent(int level) { out.append(4 * static_cast<std::size_t>(level), ' '); }

    void String(const QString& s)
    {
        // Names and texts are mostly plain ASCII: those go in one pass.
        const bool plain = std::all_of(s.begin(), s.end(), [](QChar c) {
            const char16_t u = c.unicode();
            return u >= 0x20 && u < 0x80 && u != u'"' && u != u'\\';
        });
        if (plain) {
            out += '"';
            for (const QChar c : s)
                out += static_cast<char>(c.unicode());
            out += '"';
            return;
        }
        const std::size_t start = out.size();
        out += '"';
        for (const QChar c : s) {
            const char16_t u = c.unicode();
            if (u >= 0x80) {
                out.resize(start);
                Escaped(s);
                return;
            }
            if (u < 0x20 || u == u'"' || u == u'\\') {
                out += '\\';
                switch (u) {
                case u'"':
                    out += '"';
                    break;
                case u'\\':
                    out += '\\';
                    break;
                case u'\b':
                    out += 'b';
                    break;
                case u'\f':
                    out += 'f';
                    break;
                case u'\n':
                    out += 'n';
                    break;
                case u'\r':
                    out += 'r';
                    break;
                case u'\t':
                    out += 't';
                    break;
                default:
                    out += "u00";
                    out += "0123456789abcdef"[u >> 4];
                    out += "0123456789abcdef"[u & 0xf];
                }
            } else {
                out += static_cast<char>(u);
            }
        }
        out += '"';
    }

    // Text beyond ASCII: as Qt's writer encodes it, surrogates and all.
    void Escaped(const QString& s)
    {
        const QByteArray one = QJsonDocument(QJsonArray{s}).toJson(QJsonDocument::Compact);
        out.append(one.constData() + 1, static_cast<std::size_t>(one.size() - 2)); // without the brackets
    }

    void Member(int level, const char* name)
    {
        Indent(level);
        out += '"';
        out += name;
        out += "\": ";
    }

    void Number(quint64 n)
    {
        char digits[24];
        out.append(digits, static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, n).ptr - digits));
    }

    // A value at `level`, its members one deeper.
    void Value(const tavex::registry::Value& v, int level)
    {
        QString text;
        QStringList strings;
        enum { Hex, Dword, Qword, Text, Strings } form = Hex;
        if ((v.type == REG_SZ || v.type == REG_EXPAND_SZ) && AsText(v.data, text))
            form = Text;
        else if (v.type == REG_MULTI_SZ && AsStrings(v.data, strings))
            form = Strings;
        else if (v.type == REG_DWORD && v.data.size() == 4)
            form = Dword;
        else if (v.type == REG_QWORD && v.data.size() == 8)
            form = Qword;
        out += "{\n";
        // Members in the sorted order of their names, as QJsonObject keeps them.
        if (form == Dword) {
            Member(level + 1, "dword");
            Number(qFromLittleEndian<quint32>(v.data.constData()));
            out += ",\n";
        } else if (form == Hex) {
            Member(level + 1, "hex");
            out += '"';
            const QByteArray hex = v.data.toHex();
            out.append(hex.constData(), static_cast<std::size_t>(hex.size()));
            out += "\",\n";
        }
        Member(level + 1, "name");
        String(v.name);
        out += ",\n";
        if (form == Qword) {
            Member(level + 1, "qword");
            out += '"';
            Number(qFromLittleEndian<quint64>(v.data.constData()));
            out += "\",\n";
        } else if (form == Strings) {
            Member(level + 1, "strings");
            out += "[\n";
            for (qsizetype i = 0; i < strings.size(); ++i) {
                Indent(level + 2);
                String(strings[i]);
                out += i + 1 < strings.size() ? ",\n" : "\n";
            }
            Indent(level + 1);
            out += "],\n";
        } else if (form == Text) {
            Member(level + 1, "text");
            String(text);
            out += ",\n";
        }
        Member(level + 1, "type");
        Number(v.type);
        out += '\n';
        Indent(level);
        out += '}';
    }

    // A key at `level`: its sub-keys, its name (but for roots) and values.
    void Key(const Node& node, int level, bool withName)
    {
        out += "{\n";
        Member(level + 1, "keys");
        out += "[\n";
        for (std::size_t i = 0; i < node.children.size(); ++i) {
            Indent(level + 2);
            Key(*node.children[i], level + 2, true);
            out += i + 1 < node.children.size() ? ",\n" : "\n";
        }
        Indent(level + 1);
        out += "],\n";
        if (withName) {
            Member(level + 1, "name");
            String(node.name);
            out += ",\n";
        }
        Member(level + 1, "values");
        out += "[\n";
        for (std::size_t i = 0; i < node.values.size(); ++i) {
            Indent(level + 2);
            Value(node.values[i], level + 2);
            out += i + 1 < node.values.size() ? ",\n" : "\n";
        }
        Indent(level + 1);
        out += "]\n";
        Indent(level);
        out += '}';
    }
};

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
    // Roots in the order of their names, as a JSON object keeps its members.
    std::vector<const Node*> sorted;
    for (const auto& [key, node] : roots)
        sorted.push_back(node.get());
    std::sort(sorted.begin(), sorted.end(), [](const Node* a, const Node* b) { return a->name < b->name; });
    sorted.erase(
        std::unique(sorted.begin(), sorted.end(), [](const Node* a, const Node* b) { return a->name == b->name; }),
        sorted.end());
    Writer w;
    w.out.reserve(1 << 20);
    w.out += "{\n";
    w.Member(1, "format");
    w.String(QLatin1String(kFormat));
    w.out += ",\n";
    w.Member(1, "roots");
    w.out += "{\n";
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        w.Indent(2);
        w.String(sorted[i]->name);
        w.out += ": ";
        w.Key(*sorted[i], 2, false);
        w.out += i + 1 < sorted.size() ? ",\n" : "\n";
    }
    w.Indent(1);
    w.out += "},\n";
    w.Member(1, "version");
    w.Number(kVersion);
    w.out += "\n}\n";
    return QByteArray(w.out.data(), static_cast<qsizetype>(w.out.size()));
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
