// The criteria sentences and validation rules of the record kinds, and how
// the criteria objects take and give back a stream's criteria.
#include <eventreaders/CriteriaParams.h>

#include <resources/eventreader/eventreader_ids.h>

#include <platform/win/MessageBox.h>
#include <platform/win/StringTable.h>

using tavex::eventreaders::RecordCriteria;

namespace {

// The sentences are in the module's default language.
CString Word(UINT id)
{
    // A missing string resource yields an empty string, so the sentence loses a word but is still
    // built.
    const LPCWSTR text = FindStringResource(id);
    return text ? CString(text) : CString();
}

// Lines after the first begin with a line break and three blanks.
constexpr LPCWSTR kNextLine = u"\n   ";

// With append, the text already in out stays and a blank sets the new sentence off from it;
// otherwise out is cleared, so a caller's old text never leaks into the result.
void Begin(CString& out, bool append)
{
    if (append)
        out += u' ';
    else
        out.Empty();
}

// The same mark goes before and after the noun, so both tests must stay in step or the marked
// stretch is left open.
void AddNoun(CString& out, UINT id, bool markup)
{
    if (markup)
        out += u"#h";
    out += Word(id);
    if (markup)
        out += u"#h";
}

CString Quoted(const CString& text)
{
    const CString quote = Word(IDS_CRIT_QUOTE);
    return quote + text + quote;
}

// Each name is followed by ", " while more than two remain (the current one
// counted), by " or " when two remain, and by a blank when it is the last.
void JoinNames(CString& out, const std::vector<CString>& names)
{
    // For three names the remaining count runs 3, 2, 1, which writes ", " after the first, " or "
    // after the second and a blank after the third. Because of that last blank, callers append the
    // following noun without a separator of their own.
    for (std::size_t i = 0; i < names.size(); ++i) {
        out += names[i];
        const std::size_t remaining = names.size() - i;
        if (remaining > 2)
            out += u", ";
        else if (remaining == 2)
            out += u' ' + Word(IDS_CRIT_OR) + u' ';
        else
            out += u' ';
    }
}

struct NamedBit {
    DWORD bit;
    UINT stringId;
};

// "\n   with Ctrl, Alt or Shift modifier keys" for the listed bits present.
template <std::size_t N> void AddModifierLine(CString& out, DWORD modifiers, const NamedBit (&words)[N])
{
    std::vector<CString> names;
    // The names come out in the order of the table, not of the bit values. A bit that is not in
    // the table is passed over silently.
    for (const NamedBit& word : words) {
        if (modifiers & word.bit)
            names.push_back(Word(word.stringId));
    }
    // Decided by the names found, not by the mask, so a mask that holds only unlisted bits adds no
    // line either.
    if (names.empty())
        return;
    out += kNextLine;
    out += Word(IDS_CRIT_WITH) + u' ';
    JoinNames(out, names);
    out += Word(names.size() == 1 ? IDS_CRIT_MODIFIER_KEY : IDS_CRIT_MODIFIER_KEYS);
}

// Always answers false, so that a validation rule can report and fail in one return statement.
// With showMessage off the same rules serve as a silent check.
bool Refuse(bool showMessage, UINT messageId)
{
    if (showMessage)
        AfxMessageBox(Word(messageId), MB_OK | MB_ICONWARNING);
    return false;
}

// One group of mouse buttons: left, middle, right, X1, X2.
struct ButtonGroup {
    DWORD left, middle, right, x1, x2;
    UINT leftLower; // "left" once something was named; single clicks always start the sentence
    UINT groupWord;
};

} // namespace

// Window and dialog events

bool CActiveAccSearchParam::Describe(CString& out, bool markup, bool append) const
{
    Begin(out, append);
    if (IsAllowAll()) {
        out += Word(IDS_CRIT_ALL) + u' ';
        AddNoun(out, IDS_CRIT_WINDOW_EVENTS, markup);
        return true;
    }
    out += Word(IDS_CRIT_SPECIFIC) + u' ';
    AddNoun(out, IDS_CRIT_WINDOW_EVENTS, markup);
    out += kNextLine;
    // The title part ends in a blank and the depth part starts without one, so the line reads
    // correctly with or without a title.
    if (!m_searchText.IsEmpty()) {
        out += Word(IDS_CRIT_IN) + u' ' + Word(IDS_CRIT_A) + u' ' + Word(IDS_CRIT_WINDOW_DIALOG) + u' ' +
               Word(IDS_CRIT_TITLED) + u' ' + Quoted(m_searchText) + u' ';
    }
    // A maximum of 0 or 1 reads as low, 2 to 4 as medium, and 5 or more as high.
    const UINT depth = m_maxSensitivity <= 1 ? IDS_CRIT_LOW : m_maxSensitivity > 4 ? IDS_CRIT_HIGH : IDS_CRIT_MEDIUM;
    out += Word(IDS_CRIT_WITH) + u' ' + Word(depth) + u' ' + Word(IDS_CRIT_SEARCH_DEPTH);
    return true;
}

void CActiveAccSearchParam::SetDefaults()
{
    // The base class goes first, so that the range set below stands whatever the base puts there.
    CQueryParamActiveAccReader::SetDefaults();
    m_minSensitivity = kSensitivityUnbounded;
    m_maxSensitivity = 0;
}

bool CActiveAccSearchParam::Validate(bool showMessage) const
{
    if (IsAllowAll())
        return true;
    // The range is tested before the event types, so after SetDefaults a search that is not
    // allow-all is refused for its range, even when no type is chosen either.
    if (m_maxSensitivity < m_minSensitivity)
        return Refuse(showMessage, IDS_CRIT_SENSITIVITY_NOT_SET);
    // At least one of the bits 1 and 2 must be set; other bits of the search type do not count as
    // a choice.
    if (!(m_searchType & 3))
        return Refuse(showMessage, IDS_CRIT_SELECT_WINDOW_EVENT);
    return true;
}

void CActiveAccSearchParam::FromStreamCriteria(const RecordCriteria& criteria)
{
    SetAllowAll(criteria.allEvents);
    m_searchText = criteria.text;
    m_searchType = criteria.a;
    m_maxSensitivity = criteria.b;
    // The stream's criteria carry no minimum. Setting 0 here takes the range out of the state
    // SetDefaults leaves, which Validate would refuse.
    m_minSensitivity = 0;
}

// Only the fields this kind uses are written; the items of the criteria stay as they were, and the
// minimum sensitivity is not handed back.
void CActiveAccSearchParam::ToStreamCriteria(RecordCriteria& criteria) const
{
    criteria.allEvents = IsAllowAll();
    criteria.text = m_searchText;
    criteria.a = m_searchType;
    criteria.b = m_maxSensitivity;
}

// Keystrokes

bool CKeybSearchParam::Describe(CString& out, bool markup, bool append) const
{
    Begin(out, append);
    if (IsAllowAll()) {
        out += Word(IDS_CRIT_ALL) + u' ';
        AddNoun(out, IDS_CRIT_KEYSTROKES, markup);
        return true;
    }
    out += Word(IDS_CRIT_SPECIFIC) + u' ';
    AddNoun(out, IDS_CRIT_KEYSTROKES, markup);
    // The sentence gives only the number of chosen keys, for example " (3)", and not their names;
    // the modifier keys are spelled out on the line after it.
    out.AppendFormat(u" (%u)", static_cast<unsigned>(m_virtualKeys.size()));
    static constexpr NamedBit kModifiers[] = {
        {8, IDS_CRIT_CTRL}, {0x20000000, IDS_CRIT_ALT}, {4, IDS_CRIT_SHIFT}, {0x20000, IDS_CRIT_WINDOW}};
    AddModifierLine(out, m_modifierKeys, kModifiers);
    return true;
}

bool CKeybSearchParam::Validate(bool showMessage) const
{
    if (IsAllowAll())
        return true;
    // A modifier alone is enough to search for, so the criteria are refused only when both the key
    // list and the modifier mask are empty.
    if (m_virtualKeys.empty() && m_modifierKeys == 0)
        return Refuse(showMessage, IDS_CRIT_SELECT_KEY);
    return true;
}

// The key list is replaced, not extended, so keys from an earlier fill do not survive. The text
// and value A of the criteria have no meaning here and are not read.
void CKeybSearchParam::FromStreamCriteria(const RecordCriteria& criteria)
{
    SetAllowAll(criteria.allEvents);
    m_virtualKeys.assign(criteria.items.begin(), criteria.items.end());
    m_modifierKeys = criteria.b;
}

void CKeybSearchParam::ToStreamCriteria(RecordCriteria& criteria) const
{
    criteria.allEvents = IsAllowAll();
    criteria.items.assign(m_virtualKeys.begin(), m_virtualKeys.end());
    criteria.b = m_modifierKeys;
}

// Mouse clicks

bool CMouseSearchParam::Describe(CString& out, bool markup, bool append) const
{
    Begin(out, append);
    if (IsAllowAll()) {
        out += Word(IDS_CRIT_ALL) + u' ';
        AddNoun(out, IDS_CRIT_MOUSE_CLICKS, markup);
        return true;
    }
    if (m_buttonMask != 0) {
        bool named = false;      // a word was written: later names start lower-case
        bool wrote = false;      // a group was written: the next one is set off by "; "
        bool endsInWord = false; // the last group ended in its group word, which a blank follows
        // Writes one group and shares the three flags above with the later groups, so the order of
        // the calls decides which word gets the capital. For the mask 0x103 the single clicks name
        // a capitalised left and a lower-case right; after "; " the double clicks name a
        // lower-case left.
        auto writeGroup = [&](const ButtonGroup& group) {
            const DWORD bits[] = {group.left, group.middle, group.right, group.x1, group.x2};
            int present = 0;
            for (DWORD bit : bits)
                present += (m_buttonMask & bit) ? 1 : 0;
            // A group without buttons leaves the flags untouched, so the next group may still open
            // the sentence.
            if (present == 0)
                return;
            if (wrote)
                out += u"; ";
            // All five buttons collapse into one word for "all": the mask 0x30007 holds 0x1, 0x2,
            // 0x4, 0x10000 and 0x20000 and lists no names.
            if (present == 5) {
                out += Word(named ? IDS_CRIT_ALL_LOWER : IDS_CRIT_ALL) + u' ';
                named = true;
            } else {
                std::vector<CString> names;
                // Only the first name written in the whole sentence takes its capital form;
                // setting the flag here makes the rest of this group and the later groups
                // lower-case.
                auto add = [&](DWORD bit, UINT capital, UINT lower) {
                    if (!(m_buttonMask & bit))
                        return;
                    names.push_back(Word(named ? lower : capital));
                    named = true;
                };
                add(group.left, IDS_CRIT_LEFT_CAP, group.leftLower);
                add(group.middle, IDS_CRIT_MIDDLE_CAP, IDS_CRIT_MIDDLE);
                add(group.right, IDS_CRIT_RIGHT_CAP, IDS_CRIT_RIGHT);
                add(group.x1, IDS_CRIT_X1, IDS_CRIT_X1);
                add(group.x2, IDS_CRIT_X2, IDS_CRIT_X2);
                JoinNames(out, names);
            }
            out += Word(group.groupWord);
            wrote = true;
            endsInWord = true;
        };
        // The left button is tested first, before anything can have been named, so this group's
        // lower-case form is never reached and the capital id fills its place.
        writeGroup({0x1, 0x4, 0x2, 0x10000, 0x20000, IDS_CRIT_LEFT_CAP, IDS_CRIT_SINGLE_CLICK});
        writeGroup({0x100, 0x400, 0x200, 0x100000, 0x200000, IDS_CRIT_LEFT, IDS_CRIT_DOUBLE_CLICK});
        // Either of the two wheel bits, or both together, writes the wheel words once.
        if (m_buttonMask & 0x401000) {
            if (wrote)
                out += u"; ";
            out += Word(named ? IDS_CRIT_SCROLL_WHEEL : IDS_CRIT_SCROLL_WHEEL_CAP) + u' ';
            // The wheel words already end in a blank; without this reset, a group written before
            // them would cause a second blank in front of the noun.
            endsInWord = false;
        }
        if (endsInWord)
            out += u' ';
        AddNoun(out, IDS_CRIT_MOUSE_CLICKS, markup);
        out += u' ';
    }
    // This table has no entry for the Windows key, unlike the one for keystrokes, so bit 0x20000
    // in the modifier mask would not show in the sentence.
    static constexpr NamedBit kModifiers[] = {{8, IDS_CRIT_CTRL}, {0x20000000, IDS_CRIT_ALT}, {4, IDS_CRIT_SHIFT}};
    AddModifierLine(out, m_modifierMask, kModifiers);
    if (!m_searchText.IsEmpty())
        out += u' ' + Word(IDS_CRIT_IN_WINDOW_TITLED) + u' ' + Quoted(m_searchText);
    return true;
}

bool CMouseSearchParam::Validate(bool showMessage) const
{
    if (IsAllowAll())
        return true;
    // Modifiers or a window title only narrow a click search; unlike the keystroke rule, they
    // cannot stand in for a button.
    if (m_buttonMask == 0)
        return Refuse(showMessage, IDS_CRIT_SELECT_BUTTON);
    return true;
}

void CMouseSearchParam::FromStreamCriteria(const RecordCriteria& criteria)
{
    SetAllowAll(criteria.allEvents);
    m_searchText = criteria.text;
    m_buttonMask = criteria.a;
    m_modifierMask = criteria.b;
}

void CMouseSearchParam::ToStreamCriteria(RecordCriteria& criteria) const
{
    criteria.allEvents = IsAllowAll();
    criteria.text = m_searchText;
    criteria.a = m_buttonMask;
    criteria.b = m_modifierMask;
}

// Screen text

bool CTextSearchParam::Describe(CString& out, bool markup, bool append) const
{
    Begin(out, append);
    if (IsAllowAll()) {
        out += Word(IDS_CRIT_ALL) + u' ';
        AddNoun(out, IDS_CRIT_SCREEN_TEXT, markup);
        return true;
    }
    out += Word(IDS_CRIT_THE) + u' ';
    AddNoun(out, IDS_CRIT_SCREEN_TEXT, markup);
    if (!m_searchText.IsEmpty())
        out += u' ' + Quoted(m_searchText);
    if (m_caseSensitive)
        out += u" (" + Word(IDS_CRIT_MATCH_CASE) + u')';
    // Bit 2 wins over bit 1, and neither means high: the values 0, 1, 2 and 3 read as high,
    // medium, low and low.
    const UINT depth = (m_minDepthLevel & 2) ? IDS_CRIT_LOW : (m_minDepthLevel & 1) ? IDS_CRIT_MEDIUM : IDS_CRIT_HIGH;
    out += kNextLine;
    out += Word(IDS_CRIT_WITH) + u' ' + Word(depth) + u' ' + Word(IDS_CRIT_SEARCH_DEPTH);
    return true;
}

bool CTextSearchParam::Validate(bool) const
{
    return true;
}

void CTextSearchParam::FromStreamCriteria(const RecordCriteria& criteria)
{
    SetAllowAll(criteria.allEvents);
    m_searchText = criteria.text;
    // Only bit 1 of A is looked at. On the way back A is written as plain 0 or 1, so other bits in
    // it do not survive a round trip.
    m_caseSensitive = (criteria.a & 1) != 0;
    m_minDepthLevel = criteria.b;
}

void CTextSearchParam::ToStreamCriteria(RecordCriteria& criteria) const
{
    criteria.allEvents = IsAllowAll();
    criteria.text = m_searchText;
    criteria.a = m_caseSensitive ? 1 : 0;
    criteria.b = m_minDepthLevel;
}

// Web page changes

bool CWebPageSearchParam::Describe(CString& out, bool markup, bool append) const
{
    Begin(out, append);
    if (IsAllowAll()) {
        out += Word(IDS_CRIT_ALL) + u' ';
        AddNoun(out, IDS_CRIT_WEB_PAGE_CHANGES, markup);
        return true;
    }
    out += Word(IDS_CRIT_SPECIFIC) + u' ';
    AddNoun(out, IDS_CRIT_WEB_PAGE_CHANGES, markup);
    if (!m_searchText.IsEmpty()) {
        out += kNextLine;
        out += Word(IDS_CRIT_WITH) + u' ' + Word(IDS_CRIT_THE_LOWER) + u' ' + Word(IDS_CRIT_TEXT) + u' ' +
               Quoted(m_searchText);
        // Carries its own blanks at both ends, so the "or" below needs only a leading one. With
        // field value 3 the line names the URL, then "or", then the page title, each with its own
        // "in the".
        const CString inThe = u' ' + Word(IDS_CRIT_IN) + u' ' + Word(IDS_CRIT_THE_LOWER) + u' ';
        if (m_searchField & 2)
            out += inThe + Word(IDS_CRIT_URL);
        if (m_searchField & 1) {
            if (m_searchField & 2)
                out += u' ' + Word(IDS_CRIT_OR);
            out += inThe + Word(IDS_CRIT_PAGE_TITLE);
        }
    }
    return true;
}

bool CWebPageSearchParam::Validate(bool showMessage) const
{
    if (IsAllowAll())
        return true;
    // The text is checked before the search field, so with both missing the user is told about the
    // text first. The page event mask is not checked.
    if (m_searchText.IsEmpty())
        return Refuse(showMessage, IDS_CRIT_ENTER_TEXT);
    if (!(m_searchField & 3))
        return Refuse(showMessage, IDS_CRIT_SELECT_CRITERIA);
    return true;
}

// Note the crossing: the search field travels in B and the page events in A. Describe does not put
// the page events into words.
void CWebPageSearchParam::FromStreamCriteria(const RecordCriteria& criteria)
{
    SetAllowAll(criteria.allEvents);
    m_searchText = criteria.text;
    m_searchField = criteria.b;
    m_pageEventMask = criteria.a;
}

void CWebPageSearchParam::ToStreamCriteria(RecordCriteria& criteria) const
{
    criteria.allEvents = IsAllowAll();
    criteria.text = m_searchText;
    criteria.a = m_pageEventMask;
    criteria.b = m_searchField;
}
