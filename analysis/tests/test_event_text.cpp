// The text test of the in-memory readers' events, which the tools' results
// and the benchmark rest on: the quick caseless search must answer as
// lowering the whole text and searching it does.
#include <analysis/testing/FakeStudy.h>

#include <platform/com/Bstr.h>

#include <gtest/gtest.h>

using tavex::analysis::testing::MatchEventText;

namespace {

TEST(EventText, TheCaselessSearchAnswersAsLoweringTheTextDoes)
{
    const struct {
        const char16_t* text;
        const char16_t* pattern;
        bool found;
    } cases[] = {
        {u"http://shop.example/cart", u"shop", true},
        {u"http://SHOP.example/cart", u"shop", true},
        {u"Shop", u"shop", true},
        {u"a sho", u"shop", false},  // the pattern runs past the end
        {u"shoshop", u"shop", true}, // a partial match just before
        {u"@x", u"`x", false},       // bit 5 alone is no match
        {u"`x", u"@x", false},
        {u"[page]", u"{page}", false},
        {u"Page", u"PAGE", false},             // the pattern is asked for lowered
        {u"\u00c9cole - Shop", u"shop", true}, // text beyond ASCII
        {u"\u212aey", u"key", true},           // the Kelvin sign lowers to k
        {u"\u00c9cole", u"\u00e9cole", true},  // a pattern beyond ASCII
        {u"ecole", u"\u00e9cole", false},
        // Long texts, searched eight starts at a time.
        {u"http://www.example.com/a/b/c/SHOP", u"shop", true}, // at the last start
        {u"http://www.example.com/a/b/c/SHO", u"shop", false},
        {u"xxxxxxxxxxxxxxxxshopxxxxxxxx", u"shop", true},
        {u"shxxshxxshxxshxxshxxshxxsHoP", u"shop", true},
        {u"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxs", u"sh", false},
        {u"xxxxxxxsHxxxxxxxxxxxxxxxxxxxxxxxx", u"sh", true}, // across two blocks
        {u"xxxxxxx@hxxxxxxxxxxxxxxxxxxxxxxxx", u"`h", false},
        // Text beyond ASCII only where the fast scan's blocks, its last
        // starts or the units after them reach: each matches once lowered.
        {u"\u212axxxxxxxxxxxxxxxxxxxxxxxx", u"kx", true},
        {u"xxxxxxxxxxxxxxxx\u212aey", u"key", true},
        {u"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxe\u212a", u"ek", true},
        {u"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxe\u212a", u"ex", false},
    };
    for (const auto& c : cases) {
        CComBSTR pattern(c.pattern);
        EXPECT_EQ(MatchEventText(CString(c.text), pattern, 0x1C), c.found) << CString(c.text).toUtf8();
        EXPECT_EQ(CString(c.text).qt().toLower().contains(QString::fromUtf16(c.pattern)), c.found)
            << "the reference: " << CString(c.text).toUtf8();
    }
}

} // namespace
