// The shared texts of the record kinds: the matcher every search uses, the
// scheme test that keeps script addresses out of web page searches, and
// the names and characters of keys.
#include <eventreaders/EventTexts.h>
#include <eventreaders/KeyNames.h>
#include <eventreaders/ModuleState.h>
#include <eventreaders/UrlScheme.h>

#include <platform/win/StringTable.h>

#include <gtest/gtest.h>

#include <optional>

using namespace tavex::eventreaders;

TEST(EventTexts, MatchEventTextRules)
{
    struct Case {
        std::optional<CString> candidate; // absent when empty
        std::optional<CString> pattern;   // null when empty
        DWORD flags;
        bool expected;
    };
    const Case cases[] = {
        {std::nullopt, std::nullopt, 0, true},             // no place selected: everything
        {CString(u"abc"), CString(u"zzz"), 3, true},       // mode flags alone select no place
        {std::nullopt, CString(u""), 4, true},             // absent text, empty pattern
        {std::nullopt, CString(u"a"), 4, false},           // absent text, a pattern
        {CString(u"abc"), std::nullopt, 4, false},         // null pattern
        {CString(u"Save As"), CString(u"save"), 4, true},  // without case: candidate lowered
        {CString(u"Save As"), CString(u"Save"), 4, false}, // the pattern is not lowered here
        {CString(u"Save As"), CString(u"save"), 5, false}, // with case
        {CString(u"Save As"), CString(u"Save"), 5, true},
        {CString(u"Save As"), CString(u"save as"), 6, true}, // whole text, without case
        {CString(u"Save As"), CString(u"save"), 6, false},
        {CString(u"Save As"), CString(u"save as"), 7, false}, // whole text, with case
        {CString(u"Save As"), CString(u"Save As"), 7, true},
        {CString(u"\u00C9t\u00E9"), CString(u"\u00E9t\u00E9"), 4, true}, // letters beyond ASCII
        {CString(u"abc"), CString(u""), 4, true},
        {CString(u""), CString(u"a"), 4, false},
        {CString(u"ab"), CString(u"abc"), 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << (c.candidate ? c.candidate->toUtf8() : "(absent)") << " / "
                                          << (c.pattern ? c.pattern->toUtf8() : "(null)") << " / " << c.flags);
        EXPECT_EQ(MatchEventText(c.candidate ? &*c.candidate : nullptr, c.pattern ? &*c.pattern : nullptr, c.flags),
                  c.expected);
        // The same test on the text in place inside a record.
        RecordText inPlace;
        if (c.candidate) {
            inPlace.present = true;
            inPlace.units = reinterpret_cast<const BYTE*>(c.candidate->GetString());
            inPlace.length = static_cast<UINT>(c.candidate->GetLength());
        }
        std::u16string pattern;
        if (c.pattern)
            pattern.assign(c.pattern->GetString(), static_cast<std::size_t>(c.pattern->GetLength()));
        EXPECT_EQ(MatchRecordText(inPlace, c.pattern ? &pattern : nullptr, c.flags), c.expected);
    }
}

TEST(EventTexts, ScriptAddressesAreRecognisedAsBrowsersReadThem)
{
    struct Case {
        std::u16string url;
        std::u16string scheme;
        bool script;
    };
    const Case cases[] = {
        {u"javascript:alert(1)", u"javascript", true},
        {u"JavaScript:void(0)", u"javascript", true},
        {u"vbscript:msgbox", u"vbscript", true},
        {u"VBScript:x", u"vbscript", true},
        {u"  \u0001javascript:x", u"javascript", true}, // leading blanks and controls skipped
        {u"java\tscript:x", u"javascript", true},       // tab inside the scheme ignored
        {u"java\r\nscript:x", u"javascript", true},
        {u"http://example.test/javascript:x", u"http", false},
        {u"https://example.test/", u"https", false},
        {u"javascript", u"", false}, // no colon: no scheme
        {u"java script:x", u"", false},
        {u"1http:x", u"", false}, // a scheme begins with a letter
        {u"x-y.z+1:rest", u"x-y.z+1", false},
        {u"", u"", false},
        {u"mailto:someone", u"mailto", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromStdU16String(c.url).toStdString());
        EXPECT_EQ(UrlScheme(c.url.data(), c.url.size()), c.scheme);
        EXPECT_EQ(IsScriptUrl(c.url.data(), c.url.size()), c.script);
        EXPECT_EQ(IsScriptUrl(reinterpret_cast<const BYTE*>(c.url.data()), c.url.size()), c.script);
    }
}

TEST(EventTexts, KeyNamesCoverTheSearchableKeysInOrder)
{
    const std::vector<int> keys = NamedVirtualKeys();
    ASSERT_EQ(keys.size(), 116u);
    EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
    struct Case {
        int virtualKey;
        UINT id;
        const char16_t* text;
    };
    const Case cases[] = {
        {0x08, 246, u"Backspace"},
        {0x15, 255, u"Kana mode"},
        {0x17, 258, u"IME Junja mode"},
        {0x1B, 262, u"Esc"},
        {0x29, 276, u"Select"},
        {0x2A, 276, u"Select"},
        {0x2B, 277, u"Execute"},
        {0x60, 286, u"Numeric Keypad 0"},
        {0x70, 302, u"F1"},
        {0x87, 325, u"F24"},
        {0xBB, 352, u"+"},
        {0xFD, 363, u"PA1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.virtualKey);
        EXPECT_EQ(KeyNameStringId(c.virtualKey), c.id);
        ASSERT_NE(FindStringResource(c.id), nullptr);
        EXPECT_EQ(CString(FindStringResource(c.id)), c.text);
    }
    for (int key : {0x00, 0x41, 0x5A, 0x30, 0x16, 0xBA, 0xFE, 0x100})
        EXPECT_EQ(KeyNameStringId(key), 0u) << key;
    // Every named key has its text, and the ids not used for keys are not.
    for (int key : keys)
        EXPECT_NE(FindStringResource(KeyNameStringId(key)), nullptr) << key;
    for (int key : keys) {
        for (UINT unused : {256u, 257u, 261u})
            EXPECT_NE(KeyNameStringId(key), unused);
    }
}

TEST(EventTexts, UsEnglishCharactersFollowShiftAndCapsLock)
{
    struct Case {
        int virtualKey;
        bool shift;
        bool capsLock;
        std::u16string typed; // empty: the key types nothing
    };
    const Case cases[] = {
        {0x41, true, false, u"A"},  {0x41, false, false, u"a"}, {0x41, false, true, u"A"}, {0x41, true, true, u"a"},
        {0x5A, false, false, u"z"}, {0x31, false, false, u"1"}, {0x31, true, false, u"!"}, {0x31, false, true, u"1"},
        {0x30, true, false, u")"},  {0xBB, false, false, u"="}, {0xBB, true, false, u"+"}, {0xBC, true, false, u"<"},
        {0xBD, true, false, u"_"},  {0xBE, false, true, u"."},  {0xBA, true, false, u":"}, {0xDE, true, false, u"\""},
        {0xC0, false, false, u"`"}, {0x20, false, false, u" "}, {0x70, false, false, u""}, {0x01, false, false, u""},
        {0x5B, true, false, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << std::hex << c.virtualKey << " shift " << c.shift << " caps " << c.capsLock);
        BYTE state[256] = {};
        if (c.shift)
            state[kVkShift] = 0x80;
        if (c.capsLock)
            state[kVkCapital] = 1;
        WCHAR buffer[6] = {};
        const int count = TranslateUsEnglishKey(c.virtualKey, state, buffer, 6);
        EXPECT_EQ(std::u16string(buffer, static_cast<std::size_t>(count)), c.typed);
    }
}

TEST(EventTexts, MouseCodesAndModifierWords)
{
    struct Code {
        DWORD code;
        const char16_t* text; // null: no name
    };
    const Code codes[] = {
        {0x1, u"L Button Down"},
        {0x2, u"R Button Down"},
        {0x10, u"L Button Up"},
        {0x800, u"X Button Double-click"},
        {0x1000, u"Wheel (+)"},
        {0x400000, u"Wheel (-)"},
        {0x401000, u"Wheel scrolling"},
        {0x10000, u"X1 Button Down"},
        {0x200000, u"X2 Button Double-click"},
        {0x8000, u"Leave"},
        {0x11, nullptr},
        {0x0, nullptr},
        {0x01000001, nullptr},
        {0x800000, nullptr},
    };
    for (const Code& c : codes) {
        SCOPED_TRACE(c.code);
        const UINT id = MouseCodeStringId(c.code);
        if (!c.text) {
            EXPECT_EQ(id, 0u);
            continue;
        }
        ASSERT_NE(FindStringResource(id), nullptr);
        EXPECT_EQ(CString(FindStringResource(id)), c.text);
    }

    struct Modifiers {
        DWORD flags;
        const char16_t* text;
    };
    const Modifiers modifiers[] = {
        {0, u""},
        {4, u"Shift"},
        {0x20000000 | 8 | 4, u"Shift Ctrl Alt"},
        {0x40000 | 0x20000, u"Left Windows Right Windows"},
        {0x10000 | 0x8000, u""}, // Caps Lock and unknown bits have no word
    };
    for (const Modifiers& m : modifiers) {
        SCOPED_TRACE(m.flags);
        BSTR text = nullptr;
        ASSERT_EQ(ModifierText(0x0409, m.flags, &text), S_OK);
        ASSERT_NE(text, nullptr) << "an empty text, not none";
        EXPECT_EQ(CStringFromBSTR(text), m.text);
        SysFreeString(text);
    }
}
