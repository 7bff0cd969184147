// The registry store's file: the writer gives exactly the bytes of Qt's
// indented JSON of the same tree (so files stay as they were), and what it
// writes reads back to the same tree.
#include <platform/win/RegistryFormat.h>
#include <platform/win/tests/helpers/RegistryFixture.h>

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtEndian>

using namespace tavex::registry;

namespace {

// The tree as a QJsonDocument holds it, built member by member: the
// reference that the hand-written file must equal.
QJsonObject ReferenceValue(const Value& v)
{
    // QJsonObject keeps its members sorted by key, so the order of these assignments does not
    // reach the output, and SerializeStore has to give that same sorted order.
    QJsonObject o;
    o[u"name"] = v.name;
    // A double holds every 32-bit number exactly, so a type of 0xFFFFFFFF comes out as 4294967295
    // and not as -1.
    o[u"type"] = static_cast<double>(v.type);
    const bool even = v.data.size() % 2 == 0;
    // Data with an odd byte count cannot be whole UTF-16 units. It gives an empty string here,
    // which fails both text forms below and ends up as hex.
    const QString units =
        even ? QString(reinterpret_cast<const QChar*>(v.data.constData()), v.data.size() / 2) : QString();
    // The size test must come before back(), which may not be called on an empty string. Only the
    // last zero is dropped, so a zero inside stays part of the text, while a lone surrogate half
    // sends the value to hex.
    if ((v.type == REG_SZ || v.type == REG_EXPAND_SZ) && even && units.size() >= 1 && units.back() == QChar(0) &&
        units.chopped(1).isValidUtf16()) {
        o[u"text"] = units.chopped(1);
    } else if (v.type == REG_MULTI_SZ && even && units.size() >= 2 && units.endsWith(QString(2, QChar(0))) &&
               !units.chopped(2).split(QChar(0)).contains(QString()) && units.chopped(2).isValidUtf16()) {
        // The last two zeros end the last string and the list: "a", 0, "b", 0, 0 becomes ["a",
        // "b"]. A list with an empty part goes to hex instead.
        o[u"strings"] = QJsonArray::fromStringList(units.chopped(2).split(QChar(0)));
    } else if (v.type == REG_DWORD && v.data.size() == 4) {
        o[u"dword"] = static_cast<double>(qFromLittleEndian<quint32>(v.data.constData()));
    } else if (v.type == REG_QWORD && v.data.size() == 8) {
        // A JSON number read as a double is exact only up to 2^53, so the 64-bit value is written
        // as a decimal string.
        o[u"qword"] = QString::number(qFromLittleEndian<quint64>(v.data.constData()));
    } else {
        // This takes whatever no other form can hold exactly, including a REG_DWORD that is not
        // four bytes long. Empty data gives an empty string.
        o[u"hex"] = QString::fromLatin1(v.data.toHex());
    }
    return o;
}

// Recurses through the children. A root passes withName as false because its name is already the
// member key in the "roots" object; a child sits in an array and must carry its own name.
QJsonObject ReferenceKey(const Node& node, bool withName)
{
    QJsonObject o;
    if (withName)
        o[u"name"] = node.name;
    QJsonArray values, keys;
    for (const Value& v : node.values)
        values.append(ReferenceValue(v));
    for (const auto& c : node.children)
        keys.append(ReferenceKey(*c, true));
    // Both arrays are set even when empty, so a key without content still has "values" and "keys".
    o[u"values"] = values;
    o[u"keys"] = keys;
    return o;
}

QByteArray Reference(const Roots& roots)
{
    QJsonObject rootsObject;
    // The map's key is not used: the file carries the node's own name, in its own case.
    for (const auto& [key, node] : roots)
        rootsObject[node->name] = ReferenceKey(*node, false);
    QJsonObject top;
    top[u"format"] = QStringLiteral("tavex-registry");
    top[u"version"] = 1;
    top[u"roots"] = rootsObject;
    return QJsonDocument(top).toJson(QJsonDocument::Indented);
}

// Gives the UTF-16 bytes of the text without a terminator, so callers append two zero bytes for
// REG_SZ or four for REG_MULTI_SZ.
QByteArray Units(const QString& text)
{
    return QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
}

// Files the root under its upper-case name while the node keeps the name as given. The lookup in
// the parsed tree below relies on the upper-case key.
std::shared_ptr<Node> RootNamed(Roots& roots, const QString& name)
{
    auto node = std::make_shared<Node>();
    node->name = name;
    roots[name.toUpper()] = node;
    return node;
}

// Names and texts that a writer can get wrong: escapes, control characters,
// text beyond ASCII, surrogate pairs and lone halves.
const QString kAwkward[] = {
    QStringLiteral("plain"),
    QStringLiteral("quote \" backslash \\ slash /"),
    QString::fromUtf16(u"tab\t newline\n return\r bell\a form\f back\b unit\x1f delete\x7f"),
    QString::fromUtf16(u"Grüße \u2713 \U0001F600"),
    QString::fromUtf16(u"lone \xD800 high"),
    QString::fromUtf16(u"lone \xDC00 low"),
    QString(),
};

} // namespace

TEST(RegistryFormat, TheFileIsQtsIndentedJsonOfTheSameTree)
{
    Roots roots;
    EXPECT_EQ(SerializeStore(roots), Reference(roots)) << "no roots";

    auto user = RootNamed(roots, QStringLiteral("HKEY_CURRENT_USER"));
    RootNamed(roots, QStringLiteral("HKEY_USERS")); // empty
    auto machine = RootNamed(roots, QStringLiteral("HKEY_LOCAL_MACHINE"));
    auto typed = user->addChild(QStringLiteral("Typed"));
    for (const auto& v : tavex::registry_test::TypedValues())
        typed->values.push_back(Value{QString::fromUtf16(v.name), v.type, v.data});
    // Forms at their edges: texts with zeros inside, multi-strings with
    // empty parts, numbers of the wrong size, the largest numbers.
    typed->values.push_back(Value{QStringLiteral("Zero inside"), REG_SZ, Units(QString::fromUtf16(u"a\0b\0", 4))});
    // Three bytes are not whole units, so the value must appear as hex "616263" although its type
    // is REG_SZ.
    typed->values.push_back(Value{QStringLiteral("Odd text"), REG_SZ, QByteArray("abc", 3)});
    // After two units are dropped nothing is left, and splitting nothing yields one empty string,
    // so this is written as hex "00000000" and not as an empty list.
    typed->values.push_back(Value{QStringLiteral("Empty multi"), REG_MULTI_SZ, QByteArray(4, '\0')});
    typed->values.push_back(Value{QStringLiteral("Top dword"), REG_DWORD, QByteArray(4, '\xff')});
    typed->values.push_back(Value{QStringLiteral("Top qword"), REG_QWORD, QByteArray(8, '\xff')});
    typed->values.push_back(Value{QStringLiteral("Top type"), 0xFFFFFFFF, QByteArray()});
    auto awkward = machine->addChild(QStringLiteral("Awkward"));
    for (const QString& text : kAwkward) {
        // The empty text leaves just the terminator, which still counts as text; the two texts
        // with lone halves must come out as hex.
        awkward->values.push_back(Value{text, REG_SZ, Units(text) + QByteArray(2, '\0')});
        // The empty text is left out here: as a multi-string it would repeat "Empty multi", and it
        // would give a key without a name.
        if (!text.isEmpty()) {
            awkward->values.push_back(
                Value{text + QStringLiteral(" as strings"), REG_MULTI_SZ, Units(text) + QByteArray(4, '\0')});
            QString keyName = text; // a key name holds no backslash
            keyName.replace(u'\\', u'_');
            // A key below a key below "Awkward" checks the indentation at depth. The explicit
            // length of 4 is needed because the literal contains zeros; the bytes read as the
            // number 1.
            awkward->addChild(keyName)
                ->addChild(QStringLiteral("deeper"))
                ->values.push_back(Value{QString(), REG_DWORD, QByteArray("\x01\0\0\0", 4)});
        }
    }
    const QByteArray written = SerializeStore(roots);
    const QByteArray reference = Reference(roots);
    EXPECT_TRUE(written == reference) << "written:\n"
                                      << written.toStdString() << "\nQt's:\n"
                                      << reference.toStdString();

    Roots back;
    QString reason;
    // Parsing must succeed before the rest makes sense, so a failure ends the test here with the
    // parser's reason.
    ASSERT_TRUE(ParseStore(written, back, reason)) << reason.toStdString();
    EXPECT_EQ(SerializeStore(back), written) << "it reads back to the same tree";
    // Looks at one value directly, so the round trip is also checked on the parsed bytes and not
    // just by writing the tree again.
    const Value* dword = back.at(QStringLiteral("HKEY_CURRENT_USER"))->child(u"Typed")->value(u"Top dword");
    ASSERT_NE(dword, nullptr);
    EXPECT_EQ(dword->data, QByteArray(4, '\xff'));
}
