// CMruList: adding, capacity, the "a*b*" text form and copying.
#include <utility/MruList.h>

#include <platform/win/ui/ComboBox.h>

#include <QComboBox>
#include <QStringList>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// GetNext returns the entry at pos and moves pos on, so pos must not be advanced again. An empty
// list starts with a null position and gives no entries.
QStringList Entries(const CStringList& list)
{
    QStringList entries;
    for (POSITION pos = list.GetHeadPosition(); pos;)
        entries << list.GetNext(pos).qt();
    return entries;
}

CString Text(const CMruList& list)
{
    CString text;
    list.ToString(text);
    return text;
}

TEST(MruList, AddKeepsTheMostRecentFirstWithoutDuplicates)
{
    struct Case {
        const char* what;
        QStringList added;
        QStringList expected;
    };
    // Read each row as calls to Add from left to right. For the fourth, a, b, c give c b a; adding
    // a again gives a c b; adding b gives b a c. A text with a star is refused because the star
    // ends an entry in the text form, so "a*b" would come back as two.
    const Case cases[] = {
        {"newest first", {"a", "b", "c"}, {"c", "b", "a"}},
        {"the head again changes nothing", {"a", "b", "b"}, {"b", "a"}},
        {"a present entry moves to the head", {"a", "b", "c", "a"}, {"a", "c", "b"}},
        {"the tail moves up", {"a", "b", "c", "a", "b"}, {"b", "a", "c"}},
        {"an empty text is ignored", {"a", "", "b", ""}, {"b", "a"}},
        {"case matters", {"a", "A"}, {"A", "a"}},
        {"a text holding the separator is not kept", {"a", "a*b", "*", "c"}, {"c", "a"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CMruList list(32);
        for (const QString& text : c.added)
            list.Add(CString(text));
        EXPECT_EQ(Entries(list), c.expected);
    }
}

TEST(MruList, TheThirtyThirdAddDropsTheOldest)
{
    CMruList list(32);
    // Leaves file32 at the head and file1 at the tail, the next to be dropped.
    for (int i = 1; i <= 32; ++i)
        list.Add(TFormat(u"file%d", i));
    ASSERT_EQ(list.GetCount(), 32);
    // A present entry moves without dropping anything.
    list.Add(CString(u"file1"));
    EXPECT_EQ(list.GetCount(), 32);
    // Moving file1 to the head makes file2 the oldest, so the next new entry pushes out file2 and
    // leaves file3 last.
    EXPECT_EQ(list.GetTail(), CString(u"file2"));

    list.Add(CString(u"file33"));
    EXPECT_EQ(list.GetCount(), 32);
    EXPECT_EQ(list.GetHead(), CString(u"file33"));
    EXPECT_EQ(list.Find(u"file2"), nullptr);
    EXPECT_EQ(list.GetTail(), CString(u"file3"));
    CString first;
    list.GetFirst(first);
    EXPECT_EQ(first, CString(u"file33"));
}

TEST(MruList, TextFormReadsOnlyCompleteEntries)
{
    struct Case {
        const char* text;
        QStringList entries;
        const char* written;
    };
    // Reading stops at the first empty entry, so a leading star gives an empty list and "a**b*"
    // gives only a. The last column is the text written back, which holds complete entries only
    // and so can be shorter than what was read.
    const Case cases[] = {
        {"a*b*", {"a", "b"}, "a*b*"},
        // The text after the last star is not an entry.
        {"a*b*c", {"a", "b"}, "a*b*"},
        {"", {}, ""},
        {"*a*b*", {}, ""},
        // An empty entry ends the list.
        {"a**b*", {"a"}, "a*"},
        {"no star", {}, ""},
        {"C:\\Studies\\One*/home/me/two*", {"C:\\Studies\\One", "/home/me/two"}, "C:\\Studies\\One*/home/me/two*"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CMruList list(32);
        // The earlier entry must vanish in every row, even when the text yields no entries.
        list.Add(CString(u"old"));
        list.FromString(CString(c.text));
        EXPECT_EQ(Entries(list), c.entries);
        EXPECT_EQ(Text(list), CString(c.written));
    }
}

TEST(MruList, FromStringStopsAtTheCapacity)
{
    CMruList list(3);
    list.FromString(CString(u"a*b*c*d*e*"));
    // The first entries of the text win and the rest are ignored, unlike Add, where a newcomer
    // pushes out the oldest.
    EXPECT_EQ(Entries(list), QStringList({"a", "b", "c"}));
}

TEST(MruList, CopyFromKeepsEveryEntryButToStringWritesOnlyTheCapacity)
{
    CStringList source;
    std::string expected;
    for (int i = 1; i <= 40; ++i) {
        source.AddTail(TFormat(u"e%d", i));
        // The expected text stops at e32 although the source goes on to e40.
        if (i <= 32)
            expected += "e" + std::to_string(i) + "*";
    }
    CMruList list(32);
    list.Add(CString(u"replaced"));
    list.CopyFrom(source);
    // All 40 entries stay in the list; the capacity of 32 limits only what ToString writes,
    // counted from the head.
    EXPECT_EQ(list.GetCount(), 40);
    EXPECT_EQ(list.GetHead(), CString(u"e1"));
    EXPECT_EQ(Text(list).toUtf8(), expected);

    // A list beyond its capacity is not cut when a new entry comes.
    list.Add(CString(u"new"));
    EXPECT_EQ(list.GetCount(), 41);
}

TEST(MruList, FillsAComboBoxFromTheHead)
{
    CMruList list(32);
    list.FromString(CString(u"one*two*three*"));
    auto* widget = new QComboBox;
    CComboBox combo;
    combo.SubclassWindow(widget);
    // Filling must clear the box first, or this item would stand before the three entries.
    combo.AddString(u"stale");
    list.FillComboBox(&combo);
    QStringList items;
    for (int i = 0; i < combo.GetCount(); ++i) {
        CString text;
        combo.GetLBText(i, text);
        items << text.qt();
    }
    EXPECT_EQ(items, QStringList({"one", "two", "three"}));

    CMruList empty(32);
    // An empty list still clears the box, and GetFirst below empties its output instead of leaving
    // the old text.
    empty.FillComboBox(&combo);
    EXPECT_EQ(combo.GetCount(), 0);
    CString first(u"x");
    empty.GetFirst(first);
    EXPECT_TRUE(first.IsEmpty());
    // Let go of the widget before deleting it, so that combo is not left attached to a destroyed
    // object.
    combo.Detach();
    delete widget;
}

} // namespace
