// The mouse and keystroke set-up dialogs: their lists name events, keys and
// modifiers through the stream that opened them.
#include <eventreaders/SearchSetupDialogs.h>

#include <eventreaders/CTavexSearchableStream.h>

#include <platform/com/Bstr.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// The flags share no bits, so checked rows can be joined into one mask and split again: Ctrl and
// Shift give 0xC.
constexpr DWORD kCtrl = 0x8;
constexpr DWORD kAlt = 0x20000000;
constexpr DWORD kShift = 0x4;
constexpr DWORD kLeftWindows = 0x20000;

// A locale identifier with only the language in its low word means the default sort order, so
// widening is enough.
ULONG LocaleOf(LANGID language)
{
    return language;
}

// Takes over the string and frees it on both paths; SysFreeString accepts null. Only S_OK with a
// string counts as a name, so S_FALSE fails too, and out is then left unchanged.
bool NameOf(HRESULT hr, BSTR text, CString& out)
{
    if (hr != S_OK || !text) {
        SysFreeString(text);
        return false;
    }
    out = CString(text);
    SysFreeString(text);
    return true;
}

bool EventCodeName(const CTavexSearchableStream* stream, LANGID language, int code, CString& out)
{
    if (!stream)
        return false;
    BSTR text = nullptr;
    const HRESULT hr = stream->GetEventCodeText(LocaleOf(language), code, &text);
    return NameOf(hr, text, out);
}

bool ModifierName(const CTavexSearchableStream* stream, LANGID language, DWORD flag, CString& out)
{
    if (!stream)
        return false;
    BSTR text = nullptr;
    const HRESULT hr = stream->GetModifierText(LocaleOf(language), static_cast<int>(flag), &text);
    return NameOf(hr, text, out);
}

// Only rows of the list can contribute, so a bit that was loaded but has no row is gone after the
// next Store. Nothing checked gives 0.
DWORD CheckedMask(const CListCtrl& list)
{
    DWORD mask = 0;
    for (int i = 0; i < list.GetItemCount(); ++i)
        if (list.GetCheck(i))
            mask |= static_cast<DWORD>(list.GetItemData(i));
    return mask;
}

// One shared bit is enough to check a row. The row for 0x401000 is checked if the mask holds
// either 0x1000 or 0x400000.
void CheckByMask(CListCtrl& list, DWORD mask)
{
    for (int i = 0; i < list.GetItemCount(); ++i)
        list.SetCheck(i, (static_cast<DWORD>(list.GetItemData(i)) & mask) != 0);
}

} // namespace

// ---- mouse clicks ----

CSearchMouse::CSearchMouse(LANGID language, const CTavexSearchableStream* stream, HWND parent)
    : CSearchSetupDlg(tavex::eventreaders::IDD_SEARCH_MOUSE, language, parent), m_stream(stream)
{
}

void CSearchMouse::FillLists()
{
    PrepareList(m_events, 1111);
    PrepareList(m_modifiers, 1110);
    // The rows appear in this order, not by value. No two codes share a bit, which lets one mask
    // hold any choice of them. A code for which the stream has no name gets no row.
    static constexpr int kCodes[] = {0x1,   0x4,   0x2,      0x10000,  0x20000, 0x100,
                                     0x400, 0x200, 0x100000, 0x200000, 0x401000};
    for (int code : kCodes) {
        CString name;
        if (EventCodeName(m_stream, m_language, code, name))
            AddListItem(m_events, name, static_cast<DWORD_PTR>(code));
    }
    // The left Windows key is offered for keystrokes only.
    for (DWORD flag : {kCtrl, kAlt, kShift}) {
        CString name;
        if (ModifierName(m_stream, m_language, flag, name))
            AddListItem(m_modifiers, name, flag);
    }
}

void CSearchMouse::Load()
{
    SetChecked(m_param.IsAllowAll() ? tavex::eventreaders::IDC_SEARCH_ALL : tavex::eventreaders::IDC_SEARCH_SPECIFIC,
               true);
    SetTextOf(1104, m_param.m_searchText);
    // Both calls depend on the rows that FillLists added before, since a mask can be shown only
    // through them.
    CheckByMask(m_events, m_param.m_buttonMask);
    CheckByMask(m_modifiers, m_param.m_modifierMask);
}

void CSearchMouse::Store()
{
    // With All chosen the lists and the text are not read, so this method leaves those fields of
    // the copy alone.
    if (IsChecked(tavex::eventreaders::IDC_SEARCH_ALL)) {
        m_param.SetAllowAll(true);
        return;
    }
    m_param.SetAllowAll(false);
    m_param.m_searchText = TextOf(1104);
    m_param.m_buttonMask = CheckedMask(m_events);
    m_param.m_modifierMask = CheckedMask(m_modifiers);
}

void CSearchMouse::EnableControls(bool specific)
{
    EnableIds({1104, 1111, 1110, 1156, 1157, 1154, 1308, 1310}, specific);
}

// Changes in the two lists do not come this way; they arrive as notifications and are picked by
// IsUpdateList.
bool CSearchMouse::IsUpdateCommand(int id, WORD code) const
{
    if (code == EN_CHANGE)
        return id == 1104;
    return code == BN_CLICKED &&
           (id == tavex::eventreaders::IDC_SEARCH_ALL || id == tavex::eventreaders::IDC_SEARCH_SPECIFIC);
}

// ---- keystrokes ----

CSearchKeyboard::CSearchKeyboard(LANGID language, const CTavexSearchableStream* stream, HWND parent)
    : CSearchSetupDlg(tavex::eventreaders::IDD_SEARCH_KEYBOARD, language, parent), m_stream(stream)
{
}

void CSearchKeyboard::FillLists()
{
    PrepareList(m_keys, 1120);
    PrepareList(m_modifiers, 1110);
    // For letters and digits the Windows virtual-key code equals the character code, 0x41 for A
    // and 0x30 for 0, so the character serves as item data directly.
    for (char16_t c = u'A'; c <= u'Z'; ++c)
        AddListItem(m_keys, CString(QString(QChar(c))), c);
    for (char16_t c = u'0'; c <= u'9'; ++c)
        AddListItem(m_keys, CString(QString(QChar(c))), c);
    // The other keys are collected first because they are sorted by their displayed names, which
    // depend on the language. Without a stream only the 36 letters and digits are listed, and no
    // modifiers.
    std::vector<std::pair<CString, int>> named;
    if (m_stream) {
        for (int key : m_stream->GetDefaultKeyList()) {
            CString name;
            EventCodeName(m_stream, m_language, key, name);
            named.emplace_back(name, key);
        }
    }
    // The exchange sort by name without regard to case keeps the order the
    // keys of one name had among themselves as the original did.
    for (size_t j = 0; j + 1 < named.size(); ++j)
        for (size_t k = j + 1; k < named.size(); ++k)
            if (named[k].first.CompareNoCase(named[j].first) < 0)
                std::swap(named[j], named[k]);
    // Only these rows are sorted; they follow the letters and digits, which keep rows 0 to 35.
    for (const auto& [name, key] : named)
        AddListItem(m_keys, name, static_cast<DWORD_PTR>(key));
    for (DWORD flag : {kCtrl, kAlt, kShift, kLeftWindows}) {
        CString name;
        if (ModifierName(m_stream, m_language, flag, name))
            AddListItem(m_modifiers, name, flag);
    }
}

void CSearchKeyboard::Load()
{
    SetChecked(m_param.IsAllowAll() ? tavex::eventreaders::IDC_SEARCH_ALL : tavex::eventreaders::IDC_SEARCH_SPECIFIC,
               true);
    // Each stored key checks the first row with its code. A key without a row shows nowhere and is
    // dropped by the next specific Store.
    for (DWORD key : m_param.m_virtualKeys) {
        for (int i = 0; i < m_keys.GetItemCount(); ++i) {
            if (m_keys.GetItemData(i) == key) {
                m_keys.SetCheck(i, TRUE);
                break;
            }
        }
    }
    CheckByMask(m_modifiers, m_param.m_modifierKeys);
}

void CSearchKeyboard::Store()
{
    if (IsChecked(tavex::eventreaders::IDC_SEARCH_ALL)) {
        m_param.SetAllowAll(true);
        return;
    }
    m_param.SetAllowAll(false);
    // Store runs after every change, so the keys must be rebuilt from nothing or they would pile
    // up. They end in list order: a loaded 5, A comes back as A, 5.
    m_param.m_virtualKeys.clear();
    for (int i = 0; i < m_keys.GetItemCount(); ++i)
        if (m_keys.GetCheck(i))
            m_param.m_virtualKeys.push_back(static_cast<DWORD>(m_keys.GetItemData(i)));
    m_param.m_modifierKeys = CheckedMask(m_modifiers);
}

void CSearchKeyboard::EnableControls(bool specific)
{
    EnableIds({3, 4, 1120, 1110, 1309, 1308, 1310}, specific);
}

// The Select All and Clear All buttons are missing here because OnCommand handles them earlier,
// through SelectionListOf, and runs the update itself.
bool CSearchKeyboard::IsUpdateCommand(int id, WORD code) const
{
    return code == BN_CLICKED &&
           (id == tavex::eventreaders::IDC_SEARCH_ALL || id == tavex::eventreaders::IDC_SEARCH_SPECIFIC);
}

int CSearchKeyboard::SelectionListOf(int buttonId, bool* check) const
{
    // For other buttons check is left unwritten, so callers may read it only when the result is
    // not 0.
    if (buttonId != 3 && buttonId != 4)
        return 0;
    *check = buttonId == 3;
    return 1120;
}
