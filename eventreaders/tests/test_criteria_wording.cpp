// The criteria of the record kinds put into words, word for word, and the
// rules that say whether they can be searched.
#include "SearchTestSupport.h"

#include <eventreaders/CriteriaParams.h>
#include <eventreaders/EventKinds.h>

#include <platform/win/MessageBox.h>

#include <functional>
#include <tuple>

using namespace tavex::eventreaders;
using namespace tavex::eventreaders::testing;

namespace {

template <class Param> CString Sentence(const Param& param, bool markup = false)
{
    CString out(u"old text");
    EXPECT_TRUE(param.Describe(out, markup, false));
    return out;
}

CKeybSearchParam Keys(std::vector<DWORD> keys, DWORD modifiers)
{
    CKeybSearchParam p;
    p.SetAllowAll(false);
    p.m_virtualKeys = std::move(keys);
    p.m_modifierKeys = modifiers;
    return p;
}

CMouseSearchParam Mouse(DWORD buttons, DWORD modifiers = 0, const char16_t* title = u"")
{
    CMouseSearchParam p;
    p.SetAllowAll(false);
    p.m_buttonMask = buttons;
    p.m_modifierMask = modifiers;
    p.m_searchText = title;
    return p;
}

CActiveAccSearchParam Window(DWORD maxSensitivity, const char16_t* title = u"", DWORD searchType = 3)
{
    CActiveAccSearchParam p;
    p.SetAllowAll(false);
    p.m_maxSensitivity = maxSensitivity;
    p.m_searchText = title;
    p.m_searchType = searchType;
    return p;
}

CTextSearchParam Text(DWORD level, const char16_t* text = u"", bool matchCase = false)
{
    CTextSearchParam p;
    p.SetAllowAll(false);
    p.m_minDepthLevel = level;
    p.m_searchText = text;
    p.m_caseSensitive = matchCase;
    return p;
}

CWebPageSearchParam Web(DWORD field, const char16_t* text)
{
    CWebPageSearchParam p;
    p.SetAllowAll(false);
    p.m_searchField = field;
    p.m_searchText = text;
    return p;
}

struct Worded {
    CString sentence;
    const char16_t* expected;
};

void ExpectSentences(const std::vector<Worded>& cases)
{
    for (const Worded& c : cases)
        EXPECT_EQ(c.sentence.toUtf8(), CString(c.expected).toUtf8());
}

// Warning boxes are recorded and answered.
class BoxRecorder
{
public:
    BoxRecorder()
    {
        m_previous = tavex::SetMessageBoxHandler([this](const tavex::MessageBoxCall& call) {
            boxes.push_back(call);
            return IDOK;
        });
    }
    ~BoxRecorder() { tavex::SetMessageBoxHandler(m_previous); }
    std::vector<tavex::MessageBoxCall> boxes;

private:
    tavex::MessageBoxHandler m_previous;
};

} // namespace

TEST(CriteriaWording, AllowAllSentences)
{
    CKeybSearchParam keys;
    CMouseSearchParam mouse;
    CTextSearchParam text;
    CWebPageSearchParam web;
    CActiveAccSearchParam window;
    ExpectSentences({
        {Sentence(keys), u"All keystrokes"},
        {Sentence(mouse), u"All mouse clicks"},
        {Sentence(text), u"All screen text"},
        {Sentence(web), u"All Web page changes"},
        {Sentence(window), u"All window/dialog events"},
        {Sentence(keys, true), u"All #hkeystrokes#h"},
        {Sentence(Keys({0x41}, 0), true), u"Specific #hkeystrokes#h (1)"},
    });
    CString appended(u"Earlier.");
    ASSERT_TRUE(mouse.Describe(appended, false, true));
    EXPECT_EQ(appended, u"Earlier. All mouse clicks");
    CQueryParamBase base(kQueryTypeMouse);
    CString untouched(u"kept");
    EXPECT_FALSE(base.Describe(untouched, false, false));
    EXPECT_EQ(untouched, u"kept");
}

TEST(CriteriaWording, KeystrokeSentences)
{
    ExpectSentences({
        {Sentence(Keys({0x41, 0x42, 0x43}, 8 | 4)), u"Specific keystrokes (3)\n   with Ctrl or Shift modifier keys"},
        {Sentence(Keys({0x41}, 8 | 0x20000000 | 4)),
         u"Specific keystrokes (1)\n   with Ctrl, Alt or Shift modifier keys"},
        {Sentence(Keys({}, 0x20000 | 8 | 0x20000000 | 4)),
         u"Specific keystrokes (0)\n   with Ctrl, Alt, Shift or Window modifier keys"},
        {Sentence(Keys({0x70}, 0x20000)), u"Specific keystrokes (1)\n   with Window modifier key"},
        {Sentence(Keys({0x70, 0x71}, 0)), u"Specific keystrokes (2)"},
        // Right Windows and Caps Lock are no modifier keys of a search.
        {Sentence(Keys({0x70}, 0x40000 | 0x10000)), u"Specific keystrokes (1)"},
    });
}

TEST(CriteriaWording, MouseSentences)
{
    ExpectSentences({
        {Sentence(Mouse(0x1 | 0x200)), u"Left single-click; right double-click mouse clicks "},
        {Sentence(Mouse(0x1 | 0x2 | 0x4 | 0x10000 | 0x20000)), u"All single-click mouse clicks "},
        {Sentence(Mouse(0x100000)), u"X1 double-click mouse clicks "},
        {Sentence(Mouse(0x100)), u"Left double-click mouse clicks "},
        {Sentence(Mouse(0x400 | 0x200)), u"Middle or right double-click mouse clicks "},
        {Sentence(Mouse(0x1 | 0x4 | 0x2)), u"Left, middle or right single-click mouse clicks "},
        {Sentence(Mouse(0x1 | 0x2 | 0x4 | 0x10000 | 0x20000 | 0x100 | 0x200 | 0x400 | 0x100000 | 0x200000)),
         u"All single-click; all double-click mouse clicks "},
        {Sentence(Mouse(0x100 | 0x200 | 0x400 | 0x100000 | 0x200000)), u"All double-click mouse clicks "},
        {Sentence(Mouse(0x1000)), u"Scroll-wheel mouse clicks "},
        {Sentence(Mouse(0x2 | 0x400000)), u"Right single-click; scroll-wheel mouse clicks "},
        {Sentence(Mouse(0x1, 8 | 4, u"Save As")),
         u"Left single-click mouse clicks \n   with Ctrl or Shift modifier keys in a window/dialog titled \"Save As\""},
        {Sentence(Mouse(0x20000, 0x20000000)), u"X2 single-click mouse clicks \n   with Alt modifier key"},
        {Sentence(Mouse(0x1, 0x20000)), u"Left single-click mouse clicks "}, // no Window key for the mouse
        {Sentence(Mouse(0x10000, 0, u"Editor")), u"X1 single-click mouse clicks  in a window/dialog titled \"Editor\""},
    });
}

TEST(CriteriaWording, WindowEventSentences)
{
    ExpectSentences({
        {Sentence(Window(4)), u"Specific window/dialog events\n   with medium search depth"},
        {Sentence(Window(0x7EFFFFFF)), u"Specific window/dialog events\n   with high search depth"},
        {Sentence(Window(1)), u"Specific window/dialog events\n   with low search depth"},
        {Sentence(Window(2, u"Options")),
         u"Specific window/dialog events\n   in a window/dialog titled \"Options\" with medium search depth"},
    });
}

TEST(CriteriaWording, ScreenTextSentences)
{
    ExpectSentences({
        {Sentence(Text(3)), u"The screen text\n   with low search depth"},
        {Sentence(Text(1)), u"The screen text\n   with medium search depth"},
        {Sentence(Text(0)), u"The screen text\n   with high search depth"},
        {Sentence(Text(2, u"Welcome", true)), u"The screen text \"Welcome\" (match case)\n   with low search depth"},
        {Sentence(Text(0, u"Welcome")), u"The screen text \"Welcome\"\n   with high search depth"},
    });
}

TEST(CriteriaWording, WebPageSentences)
{
    ExpectSentences({
        {Sentence(Web(3, u"shop")),
         u"Specific Web page changes\n   with the text \"shop\" in the URL or in the page title"},
        {Sentence(Web(1, u"shop")), u"Specific Web page changes\n   with the text \"shop\" in the page title"},
        {Sentence(Web(2, u"shop")), u"Specific Web page changes\n   with the text \"shop\" in the URL"},
        {Sentence(Web(3, u"")), u"Specific Web page changes"},
    });
}

TEST(CriteriaWording, ValidationRules)
{
    struct Case {
        const char* what;
        std::function<bool(bool)> validate;
        const char16_t* message; // null: valid
    };
    CActiveAccSearchParam unsetRange;
    unsetRange.SetDefaults();
    unsetRange.SetAllowAll(false);
    CActiveAccSearchParam allWindows;
    allWindows.SetDefaults(); // "not set", but all events need no range
    CWebPageSearchParam noText = Web(3, u"");
    CMouseSearchParam allMouse;
    const Case cases[] = {
        {"keystrokes: one modifier and no key", [](bool s) { return Keys({}, 8).Validate(s); }, nullptr},
        {"keystrokes: a key and no modifier", [](bool s) { return Keys({0x41}, 0).Validate(s); }, nullptr},
        {"keystrokes: neither", [](bool s) { return Keys({}, 0).Validate(s); },
         u"At least one key or modifier key must be selected"},
        {"window events: range not set", [&](bool s) { return unsetRange.Validate(s); }, u"The sensitivity is not set"},
        {"window events: no event kind", [](bool s) { return Window(4, u"", 4).Validate(s); },
         u"At least one window/dialog event must be selected"},
        {"window events: all", [&](bool s) { return allWindows.Validate(s); }, nullptr},
        {"mouse: no button", [](bool s) { return Mouse(0, 8).Validate(s); },
         u"At least one mouse button must be selected"},
        {"mouse: all", [&](bool s) { return allMouse.Validate(s); }, nullptr},
        {"web page: no text", [&](bool s) { return noText.Validate(s); }, u"You must enter some text to search for"},
        {"web page: no place", [](bool s) { return Web(4, u"shop").Validate(s); },
         u"At least one search criteria must be selected"},
        {"web page: text in the title", [](bool s) { return Web(1, u"shop").Validate(s); }, nullptr},
        {"screen text always", [](bool s) { return Text(0).Validate(s); }, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BoxRecorder recorder;
        EXPECT_EQ(c.validate(false), c.message == nullptr);
        EXPECT_TRUE(recorder.boxes.empty()) << "no box without showMessage";
        EXPECT_EQ(c.validate(true), c.message == nullptr);
        if (!c.message) {
            EXPECT_TRUE(recorder.boxes.empty());
            continue;
        }
        ASSERT_EQ(recorder.boxes.size(), 1u);
        EXPECT_EQ(recorder.boxes[0].text, QString::fromUtf16(c.message));
        EXPECT_EQ(recorder.boxes[0].type & MB_ICONMASK, MB_ICONWARNING);
        EXPECT_EQ(recorder.boxes[0].type & MB_TYPEMASK, MB_OK);
    }
}

TEST(CriteriaWording, CriteriaObjectsTakeAndGiveBackTheStreamsCriteria)
{
    RecordCriteria stream;
    stream.allEvents = false;
    stream.a = 0x101;
    stream.b = 0x24;
    stream.items = {0x41, 0x70};
    stream.text = u"Title";

    CKeybSearchParam keys;
    keys.FromStreamCriteria(stream);
    EXPECT_FALSE(keys.IsAllowAll());
    EXPECT_EQ(keys.m_virtualKeys, (std::vector<DWORD>{0x41, 0x70}));
    EXPECT_EQ(keys.m_modifierKeys, 0x24u);
    CMouseSearchParam mouse;
    mouse.FromStreamCriteria(stream);
    EXPECT_EQ(mouse.m_buttonMask, 0x101u);
    EXPECT_EQ(mouse.m_modifierMask, 0x24u);
    EXPECT_EQ(mouse.m_searchText, u"Title");
    CTextSearchParam text;
    text.FromStreamCriteria(stream);
    EXPECT_TRUE(text.m_caseSensitive);
    EXPECT_EQ(text.m_minDepthLevel, 0x24u);
    CWebPageSearchParam web;
    web.FromStreamCriteria(stream);
    EXPECT_EQ(web.m_pageEventMask, 0x101u);
    EXPECT_EQ(web.m_searchField, 0x24u);
    CActiveAccSearchParam window;
    window.FromStreamCriteria(stream);
    EXPECT_EQ(window.m_searchType, 0x101u);
    EXPECT_EQ(window.m_maxSensitivity, 0x24u);
    EXPECT_EQ(window.m_minSensitivity, 0u);

    // And back: each kind gives back the fields it carries.
    RecordCriteria back;
    keys.ToStreamCriteria(back);
    EXPECT_EQ(back.items, stream.items);
    EXPECT_EQ(back.b, stream.b);
    EXPECT_FALSE(back.allEvents);
    back = RecordCriteria{};
    mouse.ToStreamCriteria(back);
    EXPECT_EQ(std::tie(back.a, back.b), std::tie(stream.a, stream.b));
    EXPECT_EQ(back.text, stream.text);
    back = RecordCriteria{};
    text.ToStreamCriteria(back);
    EXPECT_EQ(back.a, 1u) << "match case becomes 1";
    EXPECT_EQ(back.b, stream.b);
    back = RecordCriteria{};
    web.ToStreamCriteria(back);
    EXPECT_EQ(std::tie(back.a, back.b), std::tie(stream.a, stream.b));
    back = RecordCriteria{};
    window.ToStreamCriteria(back);
    EXPECT_EQ(std::tie(back.a, back.b), std::tie(stream.a, stream.b));
}

TEST(CriteriaWording, QueryParameterDefaultsAndEquality)
{
    CActiveAccSearchParam window;
    EXPECT_EQ(window.m_minSensitivity, 0u);
    EXPECT_EQ(window.m_maxSensitivity, kSensitivityUnbounded);
    window.m_searchText = u"x";
    window.m_active = true;
    window.SetDefaults();
    EXPECT_EQ(window.m_minSensitivity, kSensitivityUnbounded) << "the \"not set\" range";
    EXPECT_EQ(window.m_maxSensitivity, 0u);
    EXPECT_EQ(window.m_searchType, 3u);
    EXPECT_FALSE(window.m_active);
    EXPECT_TRUE(window.m_searchText.IsEmpty());
    EXPECT_EQ(window.GetQueryType(), kQueryTypeActiveAcc);

    CWebPageSearchParam a, b;
    EXPECT_EQ(a.m_searchField, 3u);
    GUID recording{};
    recording.Data1 = 7;
    b.SetRecordingID(recording);
    EXPECT_TRUE(a == b) << "the recording does not count";
    b.m_searchText = u"Shop";
    a.m_searchText = u"shop";
    EXPECT_FALSE(a == b) << "texts compare with case";
}

TEST(CriteriaWording, StreamsWordTheirOwnCriteria)
{
    struct Case {
        DWORD mask;
        RecordCriteria criteria;
        const char16_t* sentence;
    };
    RecordCriteria keys;
    keys.allEvents = false;
    keys.items = {0x41, 0x42, 0x43};
    keys.b = 8 | 4;
    RecordCriteria web;
    web.allEvents = false;
    web.b = 1;
    web.text = u"cart";
    RecordCriteria text;
    text.allEvents = false;
    text.a = 1;
    text.b = 3;
    text.text = u"OK";
    const Case cases[] = {
        {kMaskKeystrokes, keys, u"Specific keystrokes (3)\n   with Ctrl or Shift modifier keys"},
        {kMaskWebPage, web, u"Specific Web page changes\n   with the text \"cart\" in the page title"},
        {kMaskScreenText, text, u"The screen text \"OK\" (match case)\n   with low search depth"},
        {kMaskWindowEvents, RecordCriteria{}, u"All window/dialog events"},
        {kMaskMouse, RecordCriteria{}, u"All mouse clicks"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        auto stream = NewSearchStream(c.mask);
        SafeArrayPtr blob = ByteArray(EncodeRecordCriteria(c.criteria));
        ASSERT_EQ(stream->SetSearchCriteria(blob.get()), S_OK);
        CComBSTR sentence;
        ASSERT_EQ(stream->GetSearchCriteriaString(0x0409, &sentence), S_OK);
        EXPECT_EQ(sentence.ToCString().toUtf8(), CString(c.sentence).toUtf8());
        EXPECT_EQ(stream->GetSearchCriteriaString(0x0409, nullptr), E_POINTER);
    }
}
