#include "ConfigTestUtil.h"

#include <config/QVXSorvaSessMetaConfig.h>

using namespace configtest;

namespace {

QVXXmlString FieldsDocument(LPCWSTR content)
{
    QVXXmlString doc;
    QVXSorvaneConfigBase::StoreSection(doc, u"SorvaneUserDefConfig", content);
    return doc;
}

} // namespace

TEST(UserFields, FlagSetsAreKeptInTheirHalvesOfTheWord)
{
    QVXSorvaSessMetaConfig fields;
    ASSERT_EQ(fields.SetField(0, u"n", u"t", 0x10000000, 0), 0);
    QVXXmlString doc;
    fields.WriteSection(doc);
    EXPECT_GE(doc.Find(u"<Edit>0x1000</Edit>"), 0);
    CString name, text;
    DWORD first = 0, second = 1;
    ASSERT_EQ(fields.GetField(0, name, text, &first, &second), 0);
    EXPECT_EQ(first, 0x10000000u);
    EXPECT_EQ(second, 0u);

    ASSERT_EQ(fields.SetField(0, u"n", u"t", 0xF0000000, 0xA0000000), 0);
    fields.GetField(0, name, text, &first, &second);
    EXPECT_EQ(first, 0xF0000000u);
    EXPECT_EQ(second, 0xA0000000u);
}

TEST(UserFields, RefusedFieldsChangeNothing)
{
    struct Case {
        int index;
        DWORD first, second;
    };
    const Case refused[] = {{0, 0x1000, 0}, {0, 0, 0x1}, {100, 0, 0}, {250, 0x10000000, 0}};
    for (const Case& c : refused) {
        QVXSorvaSessMetaConfig fields;
        fields.SetField(0, u"keep", u"me", 0, 0);
        EXPECT_EQ(fields.SetField(c.index, u"x", u"y", c.first, c.second), 1) << c.index;
        CString name, text;
        fields.GetField(0, name, text);
        EXPECT_EQ(name, CString(u"keep"));
        EXPECT_EQ(fields.GetFieldCount(), 1);
    }
    QVXSorvaSessMetaConfig fields;
    EXPECT_EQ(fields.SetField(99, u"last", u"", 0, 0), 0);
    EXPECT_EQ(fields.GetFieldCount(), 100);
}

TEST(UserFields, AHigherIndexGrowsTheListWithEmptyFields)
{
    QVXSorvaSessMetaConfig fields;
    ASSERT_EQ(fields.SetField(3, u"fourth", u"4", 0, 0x10000000), 0);
    EXPECT_EQ(fields.GetFieldCount(), 4);
    for (int i = 0; i < 3; ++i) {
        CString name(u"x"), text(u"x");
        DWORD first = 1, second = 1;
        ASSERT_EQ(fields.GetField(i, name, text, &first, &second), 0);
        EXPECT_TRUE(name.IsEmpty());
        EXPECT_TRUE(text.IsEmpty());
        EXPECT_EQ(first | second, 0u);
    }
    CString name(u"unchanged"), text;
    EXPECT_EQ(fields.GetField(4, name, text), 1);
    EXPECT_EQ(name, CString(u"unchanged"));
}

TEST(UserFields, NegativeIndexesAreInvalidArguments)
{
    QVXSorvaSessMetaConfig fields;
    CString name, text;
    bool threw = false;
    try {
        fields.GetField(-1, name, text);
    } catch (CInvalidArgException* e) {
        e->Delete();
        threw = true;
    }
    EXPECT_TRUE(threw);
}

TEST(UserFields, TextsWithMarkupRoundTrip)
{
    QVXSorvaSessMetaConfig fields;
    fields.SetField(0, u"Description", u"a <b> & 'c' \"d\"", 0, 0x10000000);
    fields.SetField(1, u"R&D", u"", 0x20000000, 0);
    QVXXmlString doc;
    ASSERT_EQ(fields.WriteSection(doc), 0);
    QVXSorvaSessMetaConfig read;
    ASSERT_EQ(read.ReadSection(doc, TRUE), 0);
    ASSERT_EQ(read.GetFieldCount(), 2);
    CString name, text;
    DWORD first = 0, second = 0;
    read.GetField(0, name, text, &first, &second);
    EXPECT_EQ(text, CString(u"a <b> & 'c' \"d\""));
    EXPECT_EQ(second, 0x10000000u);
    read.GetField(1, name, text, &first, &second);
    EXPECT_EQ(name, CString(u"R&D"));
    EXPECT_EQ(first, 0x20000000u);
}

TEST(UserFields, ReadingWithoutClearingReplacesFieldsByIndex)
{
    QVXSorvaSessMetaConfig fields;
    fields.SetField(0, u"old0", u"", 0, 0);
    fields.SetField(1, u"old1", u"", 0, 0);
    fields.SetField(2, u"old2", u"", 0, 0);
    QVXXmlString doc = FieldsDocument(u"<Item><Name>new0</Name>\n<Value>v</Value>\n<Edit>0x0</Edit>\n</Item>\n");
    ASSERT_EQ(fields.ReadSection(doc, FALSE), 0);
    ASSERT_EQ(fields.GetFieldCount(), 3);
    CString name, text;
    fields.GetField(0, name, text);
    EXPECT_EQ(name, CString(u"new0"));
    fields.GetField(2, name, text);
    EXPECT_EQ(name, CString(u"old2"));
}

TEST(UserFields, AnIncompleteItemIsStoredAndEndsTheReading)
{
    QVXXmlString doc = FieldsDocument(u"<Item><Name>a</Name>\n<Value>1</Value>\n<Edit>0x10000000</Edit>\n</Item>\n"
                                      u"<Item><Name>b</Name>\n<Edit>0x1000</Edit>\n</Item>\n"
                                      u"<Item><Name>c</Name>\n<Value>3</Value>\n<Edit>0x0</Edit>\n</Item>\n");
    QVXSorvaSessMetaConfig fields;
    ASSERT_EQ(fields.ReadSection(doc, TRUE), 0);
    ASSERT_EQ(fields.GetFieldCount(), 2);
    CString name, text(u"?");
    DWORD first = 0;
    fields.GetField(1, name, text, &first);
    EXPECT_EQ(name, CString(u"b"));
    EXPECT_TRUE(text.IsEmpty());
    EXPECT_EQ(first, 0x10000000u);

    // More than 100 items keep the first 100.
    CString many;
    for (int i = 0; i < 105; ++i)
        many += u"<Item><Name>n</Name>\n<Value>v</Value>\n<Edit>0x0</Edit>\n</Item>\n";
    QVXXmlString large = FieldsDocument(many);
    ASSERT_EQ(fields.ReadSection(large, TRUE), 0);
    EXPECT_EQ(fields.GetFieldCount(), 100);
}

TEST(UserFields, DocumentsWithoutTheSectionFail)
{
    QVXSorvaSessMetaConfig fields;
    fields.SetField(0, u"kept", u"", 0, 0);
    QVXXmlString framed;
    QVXSorvaneConfigBase::EnsureRoot(framed, 0x20000);
    EXPECT_EQ(fields.ReadSection(framed, FALSE), 1);
    EXPECT_EQ(fields.GetFieldCount(), 1);
    QVXXmlString rootless(u"<SorvaneUserDefConfig></SorvaneUserDefConfig>");
    EXPECT_EQ(fields.ReadSection(rootless, FALSE), 1);
}
