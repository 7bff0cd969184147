// The transition list: insertion by index, deletion, and the XML form,
// written with its texts escaped and read back equal; fragments as older
// files hold them; and damaged fragments, which read or stop without
// growing the list beyond what they hold.
#include "TimelineFixture.h"

#include <utility/QVXXmlString.h>

#include <platform/testing/TestEnvironment.h>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <random>

// Names of its own: the file shares a compile unit with its neighbours.
namespace test_transition_list {

using namespace tavex::timeline::testing;

namespace {

using TransitionListTest = TimelineTest;

// The reader knows a name for this identifier: a record stored without one comes back as "Fade".
constexpr GUID kFade = tavex::com::GuidLiteral("16B280C5-EE70-11D1-9066-00C04FD9189D");

// The two track indexes and the track number are 1, 2 and 7, all different, so values swapped in
// writing or reading would show. Names and values are added in pairs, which keeps both arrays the
// same length.
tagTRANSITION Record(REFERENCE_TIME start, REFERENCE_TIME stop, const char16_t* name,
                     std::initializer_list<std::pair<const char16_t*, const char16_t*>> props = {})
{
    tagTRANSITION r;
    r.guid = kFade;
    r.rtStart = start;
    r.rtStop = stop;
    r.rtDuration = stop - start;
    r.uIndexStart = 1;
    r.uIndexStop = 2;
    r.uTrack = 7;
    r.strTransName = name;
    for (auto [n, v] : props) {
        r.arPropNames.Add(CComBSTR(n));
        r.arPropValues.Add(CComBSTR(v));
    }
    return r;
}

// A vector compares its size and its elements in one step and prints readably when a check fails.
std::vector<CString> Texts(const CArray<CComBSTR>& list)
{
    std::vector<CString> out;
    for (INT_PTR i = 0; i < list.GetSize(); ++i)
        out.push_back(CStringFromBSTR(list[i]));
    return out;
}

// The checks are EXPECTs, so one run reports all fields that differ and not just the first.
void ExpectEqual(const tagTRANSITION& a, const tagTRANSITION& b)
{
    EXPECT_EQ(a.guid, b.guid);
    EXPECT_EQ(a.rtStart, b.rtStart);
    EXPECT_EQ(a.rtStop, b.rtStop);
    EXPECT_EQ(a.rtDuration, b.rtDuration);
    EXPECT_EQ(a.uIndexStart, b.uIndexStart);
    EXPECT_EQ(a.uIndexStop, b.uIndexStop);
    EXPECT_EQ(a.uTrack, b.uTrack);
    EXPECT_EQ(a.strTransName, b.strTransName);
    EXPECT_EQ(Texts(a.arPropNames), Texts(b.arPropNames));
    EXPECT_EQ(Texts(a.arPropValues), Texts(b.arPropValues));
}

// The inner text goes in as markup, unescaped, and the index is written as it is, so a test can
// build nested elements and indexes such as -1 that no proper list would have.
CString Object(int index, const char16_t* inner)
{
    CString s;
    s.Format(u"<Transition_Array_Object><TransitionArrayIndex>%d</TransitionArrayIndex>%s</Transition_Array_Object>",
             index, inner);
    return s;
}

} // namespace

// Traced by name, the list goes A, then A B, then A B C, as 9 is beyond the count of 2 and means
// the end, and last D A B C.
TEST_F(TransitionListTest, InsertPutsACopyAtTheIndexOrAtTheEnd)
{
    QVXDSTimeline t(nullptr, TRUE, TRUE);
    tagTRANSITION r = Record(0, 1, u"A");
    t.InsertTransInfo(&r, -1);
    r.strTransName = u"B";
    t.InsertTransInfo(&r, 1); // = count
    r.strTransName = u"C";
    t.InsertTransInfo(&r, 9); // > count
    r.strTransName = u"D";
    t.InsertTransInfo(&r, 0);
    // The variable is changed after the last insertion; the list still shows D, so it holds
    // copies.
    r.strTransName = u"changed after";
    ASSERT_EQ(t.GetTransInfoCount(), 4);
    const char16_t* order[] = {u"D", u"A", u"B", u"C"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(t.GetTransInfo(i)->strTransName, CString(order[i]));
    EXPECT_EQ(t.GetTransInfo(-1), nullptr);
    EXPECT_EQ(t.GetTransInfo(4), nullptr);
    EXPECT_EQ(t.DeleteTransInfo(4), E_FAIL);
    EXPECT_EQ(t.RemoveTransInfo(-1), E_FAIL);
    EXPECT_EQ(t.RemoveTransInfo(4), E_FAIL);
    // Both calls take out the first entry, D and then A, which leaves B and C.
    EXPECT_EQ(t.DeleteTransInfo(0), S_OK);
    EXPECT_EQ(t.RemoveTransInfo(0), S_OK);
    ASSERT_EQ(t.GetTransInfoCount(), 2);
    EXPECT_EQ(t.GetTransInfo(0)->strTransName, CString(u"B"));
}

TEST_F(TransitionListTest, WrittenListsReadBackEqual)
{
    // With no records the wrapper element is written all the same, and reading it back gives an
    // empty list instead of a failure.
    for (int records : {0, 2}) {
        QVXDSTimeline t(nullptr, TRUE, TRUE);
        tagTRANSITION a = Record(4 * kSecond, 5 * kSecond, u"Fade", {{u"a", u"1"}, {u"b", u"2"}, {u"c", u"3"}});
        // A negative start and a stop far above the 32-bit limit of 4294967295 show that times
        // keep their sign and full width. The record has no properties, so empty arrays are
        // covered too.
        tagTRANSITION b = Record(-3, 9000000000000LL, u"Iris");
        if (records) {
            t.InsertTransInfo(&a, -1);
            t.InsertTransInfo(&b, -1);
        }
        QVXXmlString xml;
        EXPECT_EQ(t.WriteTransitionsToXML(xml), 0);
        EXPECT_TRUE(xml.qt().contains(u"Transition_Array"));
        QVXDSTimeline back(nullptr, TRUE, TRUE);
        // This record is in the list before the reading and gone after it: reading replaces the
        // list and does not append.
        tagTRANSITION stale = Record(0, 1, u"stale");
        back.InsertTransInfo(&stale, -1);
        EXPECT_EQ(back.ReadTransitionsFromXML(xml), 0);
        ASSERT_EQ(back.GetTransInfoCount(), records);
        if (records) {
            ExpectEqual(*back.GetTransInfo(0), a);
            ExpectEqual(*back.GetTransInfo(1), b);
            EXPECT_TRUE(back.GetTransInfo(1)->arPropNames.IsEmpty());
        }
    }
}

TEST_F(TransitionListTest, TextsWithMarkupCharactersAreEscapedAndReadBack)
{
    QVXDSTimeline t(nullptr, TRUE, TRUE);
    // Between them the texts hold all five characters that XML has named escapes for, in the
    // transition's name, a property name and a value.
    tagTRANSITION r = Record(0, kSecond, u"a&b <c> \"d\" 'e'", {{u"<Prop & 'x'>", u"\"v\" > 1 & < 2"}});
    t.InsertTransInfo(&r, -1);
    QVXXmlString xml;
    t.WriteTransitionsToXML(xml);
    const QString path = tavex::testing::Home() + QStringLiteral("/transitions.xml");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(xml.qt().toUtf8());
    // The file is closed so that its text is on disk before another process opens it.
    file.close();
    const QString lint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
    // xmllint judges the text independently of our own reader, which might accept its writer's
    // mistakes. Where it is not installed, the reading back below is still checked.
    if (!lint.isEmpty()) {
        QProcess p;
        p.start(lint, {QStringLiteral("--noout"), path});
        ASSERT_TRUE(p.waitForFinished(30000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    }
    QVXDSTimeline back(nullptr, TRUE, TRUE);
    back.ReadTransitionsFromXML(xml);
    ASSERT_EQ(back.GetTransInfoCount(), 1);
    ExpectEqual(*back.GetTransInfo(0), r);
}

TEST_F(TransitionListTest, OlderFragmentsReadAsTheyStand)
{
    struct Case {
        const char16_t* what;
        CString xml;
        std::vector<CString> names; // per position; "(null)" for a gap
    };
    // In the last case index 2 comes first and makes the list three long with two empty places. B
    // then takes place 1 and B2 replaces it, while place 0 stays null. In the first case the
    // unknown identifier still gives a record, only with an empty name.
    const Case cases[] = {
        {u"no name: found by a lower-case identifier, or none",
         Object(0, u"<GUID>{16b280c5-ee70-11d1-9066-00c04fd9189d}</GUID>") +
             Object(1, u"<GUID>{12345678-1234-1234-1234-123456789ABC}</GUID>"),
         {u"Fade", u""}},
        {u"a missing index stops the reading",
         Object(0, u"<TransName>A</TransName>") +
             CString(u"<Transition_Array_Object><TransName>B</TransName></Transition_Array_Object>") +
             Object(1, u"<TransName>C</TransName>"),
         {u"A"}},
        {u"the later of two at one index",
         Object(0, u"<TransName>A</TransName>") + Object(0, u"<TransName>B</TransName>"),
         {u"B"}},
        {u"no wrapper needed, and any other text around",
         CString(u"junk ") + Object(0, u"<TransName>A</TransName>"),
         {u"A"}},
        {u"a gap leaves a null entry",
         Object(2, u"<TransName>C</TransName>") + Object(1, u"<TransName>B</TransName>") +
             Object(1, u"<TransName>B2</TransName>"),
         {u"(null)", u"B2", u"C"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(CString(c.what).qt().toStdString());
        QVXDSTimeline t(nullptr, TRUE, TRUE);
        t.ReadTransitionsFromXML(QVXXmlString(c.xml));
        // The size is asserted first, because the loop below uses the list's index on the expected
        // names.
        ASSERT_EQ(t.GetTransInfoCount(), int(c.names.size()));
        for (int i = 0; i < t.GetTransInfoCount(); ++i) {
            const tagTRANSITION* r = t.GetTransInfo(i);
            EXPECT_EQ(r ? r->strTransName : CString(u"(null)"), c.names[size_t(i)]) << i;
        }
    }
    // Elements out of order: Stop came before Start, which is read first,
    // and is not found; neither is the name after it.
    QVXDSTimeline t(nullptr, TRUE, TRUE);
    // The reader moves forward through the elements. Looking for Start takes it past Stop and
    // TransName, and nothing is left after it, so the stop stays 0 and the name empty.
    t.ReadTransitionsFromXML(QVXXmlString(Object(0, u"<Stop>5</Stop><TransName>A</TransName><Start>3</Start>")));
    EXPECT_EQ(t.GetTransInfo(0)->rtStart, 3);
    EXPECT_EQ(t.GetTransInfo(0)->rtStop, 0);
    EXPECT_EQ(t.GetTransInfo(0)->strTransName, CString(u""));
    // Records of a list with gaps are still written and numbered in order.
    t.ReadTransitionsFromXML(
        QVXXmlString(Object(1, u"<TransName>B</TransName>") + Object(1, u"<TransName>B</TransName>")));
    // The list now has a null at 0 and B at 1. The writer passes over the null and numbers B as 0,
    // so the list read back has one entry and index 1 is already outside it.
    QVXXmlString xml;
    t.WriteTransitionsToXML(xml);
    QVXDSTimeline back(nullptr, TRUE, TRUE);
    back.ReadTransitionsFromXML(xml);
    ASSERT_EQ(back.GetTransInfoCount(), 1);
    EXPECT_EQ(back.GetTransInfo(0)->strTransName, CString(u"B"));
    EXPECT_EQ(back.DeleteTransInfo(1), E_FAIL);
}

// An index is taken from the file, so it must not decide alone how large a list grows. Of the
// three records only the one at 0 is placed, and of its four properties, with indexes 2000000000,
// -1, none and 1, only the last.
TEST_F(TransitionListTest, IndexesOutsideWhatTheFileHoldsPlaceNothing)
{
    const CString props = u"<Prop_Array><Prop_Array_Object><PropArrayIndex>2000000000</PropArrayIndex>"
                          u"<Property>big</Property></Prop_Array_Object>"
                          u"<Prop_Array_Object><PropArrayIndex>-1</PropArrayIndex><Property>neg</Property>"
                          u"</Prop_Array_Object><Prop_Array_Object><Property>none</Property></Prop_Array_Object>"
                          u"<Prop_Array_Object><PropArrayIndex>1</PropArrayIndex><Property>ok</Property>"
                          u"</Prop_Array_Object></Prop_Array>";
    const CString xml = Object(-1, u"<TransName>neg</TransName>") + Object(2000000000, u"<TransName>big</TransName>") +
                        Object(0, props.GetString());
    QVXDSTimeline t(nullptr, TRUE, TRUE);
    t.ReadTransitionsFromXML(QVXXmlString(xml));
    ASSERT_EQ(t.GetTransInfoCount(), 1);
    const tagTRANSITION* r = t.GetTransInfo(0);
    ASSERT_TRUE(r);
    // Index 1 makes the array two long; place 0 was never filled and stays a null string.
    ASSERT_EQ(r->arPropNames.GetSize(), 2);
    EXPECT_FALSE(r->arPropNames[0]);
    EXPECT_EQ(CStringFromBSTR(r->arPropNames[1]), CString(u"ok"));
}

TEST_F(TransitionListTest, DamagedTextsReadOrStopWithoutGrowing)
{
    QVXDSTimeline source(nullptr, TRUE, TRUE);
    tagTRANSITION a = Record(4 * kSecond, 5 * kSecond, u"Fade", {{u"a", u"1"}, {u"b", u"2"}});
    tagTRANSITION b = Record(6 * kSecond, 7 * kSecond, u"Iris", {{u"c", u"3"}});
    source.InsertTransInfo(&a, -1);
    source.InsertTransInfo(&b, -1);
    QVXXmlString written;
    source.WriteTransitionsToXML(written);
    const QString text = written.qt();
    // The limit is the number of opening tags left in the damaged text: a list may be shorter than
    // that but not longer. An ASSERT in the lambda leaves only the lambda, so the loops go on with
    // the next text after a failure.
    auto check = [](const QString& damaged) {
        QVXDSTimeline t(nullptr, TRUE, TRUE);
        t.ReadTransitionsFromXML(QVXXmlString(CString(damaged)));
        const int objects = int(damaged.count(QStringLiteral("<Transition_Array_Object>")));
        ASSERT_LE(t.GetTransInfoCount(), objects);
        for (int i = 0; i < t.GetTransInfoCount(); ++i) {
            const tagTRANSITION* r = t.GetTransInfo(i);
            // A null entry is allowed here, since damage to an index can leave a gap.
            if (!r)
                continue;
            ASSERT_LE(r->arPropNames.GetSize(), int(damaged.count(QStringLiteral("<Prop_Array_Object>"))));
            ASSERT_LE(r->arPropValues.GetSize(), int(damaged.count(QStringLiteral("<Value_Array_Object>"))));
        }
    };
    // The text is cut at each position, from nothing at all up to the whole text, so the reader
    // meets an end inside tags, numbers and escapes.
    for (int cut = 0; cut <= text.size(); ++cut)
        check(text.left(cut));
    // The seed is fixed and the generator's sequence is set by the C++ standard, so a failing
    // round comes back in the next run.
    std::mt19937 random(29);
    // Brackets, slashes, escape characters, digits and the minus sign are the ones likely to turn
    // a damaged text into other tags or indexes.
    const QString alphabet = QStringLiteral("<>/&;0123456789-_aZ \n");
    for (int round = 0; round < 3000; ++round) {
        QString damaged = text;
        const int edits = 1 + int(random() % 4);
        // A removal can empty the text, and the remainder by a size of 0 below would be undefined.
        for (int e = 0; e < edits && !damaged.isEmpty(); ++e) {
            const int at = int(random() % damaged.size());
            switch (random() % 3) {
            case 0:
                // One to eight characters go; QString cuts the number short when it reaches past
                // the end.
                damaged.remove(at, 1 + int(random() % 8));
                break;
            case 1:
                damaged.insert(at, alphabet[int(random() % alphabet.size())]);
                break;
            default:
                damaged[at] = alphabet[int(random() % alphabet.size())];
                break;
            }
        }
        check(damaged);
    }
}

} // namespace test_transition_list
