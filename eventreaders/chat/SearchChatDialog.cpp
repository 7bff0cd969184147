/*
 * Lays out and runs the dialog in which a user picks chat search criteria. ShowDialog hands the
 * dialog a copy of the caller's criteria, Load puts them into the controls, and UpdateStep then
 * stores the controls back into the copy, greys what does not apply and refreshes the sentence.
 * The caller's object changes only when the dialog ends with OK.
 */
#include <eventreaders/chat/SearchChatDialog.h>

#include <mutex>

using namespace tavex::chatreader;
using namespace tavex::eventreaders;

namespace {

constexpr DWORD kDialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
constexpr DWORD kTab = kChild | WS_TABSTOP;
constexpr DWORD kCheck = kTab | BS_AUTOCHECKBOX;
constexpr DWORD kGroupBox = kChild | BS_GROUPBOX;
constexpr DWORD kLabel = kChild | SS_LEFT;

// Each item ends with its left, top, width and height in dialog units: the sender box starts at 93
// and is 66 high, so it ends at 159, just above the text box at 163. The order matters as well:
// WS_GROUP on the first radio button and on the next group box makes the two radio buttons one
// exclusive set, and the text label stands right before the edit field so that its access key
// leads there.
const DialogTemplate kChatTemplate{
    IDD_SEARCH_CHAT,
    u"Orrinex Chat",
    u"MS Shell Dlg",
    8,
    kDialogStyle,
    269,
    307,
    {
        {-1, u"STATIC", u"Search for chat messages sent that meet the following criteria.", kLabel, 7, 7, 255, 8},
        {IDC_SEARCH_ALL, u"BUTTON", u"&All chat messages", kTab | WS_GROUP | BS_AUTORADIOBUTTON, 7, 21, 200, 10},
        {IDC_SEARCH_SPECIFIC, u"BUTTON", u"&Specific chat messages", kTab | BS_AUTORADIOBUTTON, 7, 34, 200, 10},
        {IDC_CHAT_FACILITATOR_GROUP, u"BUTTON", u"Facilitator conversation", kGroupBox | WS_GROUP, 17, 49, 245, 40},
        {IDC_CHAT_WITH_PARTICIPANT, u"BUTTON", u"Chat with &participant", kCheck, 25, 61, 200, 10},
        {IDC_CHAT_WITH_OBSERVERS, u"BUTTON", u"Chat with &observers", kCheck, 25, 74, 200, 10},
        {IDC_CHAT_FROM_GROUP, u"BUTTON", u"Messages from", kGroupBox, 17, 93, 245, 66},
        {IDC_CHAT_FROM_FACILITATOR, u"BUTTON", u"Fa&cilitator", kCheck, 25, 105, 200, 10},
        {IDC_CHAT_FROM_PARTICIPANT, u"BUTTON", u"Pa&rticipant", kCheck, 25, 118, 200, 10},
        {IDC_CHAT_FROM_OBSERVERS, u"BUTTON", u"O&bservers", kCheck, 25, 131, 200, 10},
        {IDC_CHAT_FROM_SYSTEM, u"BUTTON", u"S&ystem", kCheck, 25, 144, 200, 10},
        {IDC_CHAT_TEXT_GROUP, u"BUTTON", u"Message text", kGroupBox, 17, 163, 245, 52},
        {IDC_CHAT_TEXT_LABEL, u"STATIC", u"Containing the te&xt:", kLabel, 25, 175, 100, 8},
        {IDC_CHAT_TEXT, u"EDIT", u"", kTab | WS_BORDER | ES_AUTOHSCROLL, 25, 186, 229, 12},
        {IDC_CHAT_MATCH_CASE, u"BUTTON", u"&Match case", kCheck, 25, 201, 100, 10},
        {-1, u"BUTTON", u"Search for...", kGroupBox | WS_GROUP, 7, 222, 255, 58},
        {IDC_SEARCH_SENTENCE, u"STATIC", u"", kLabel, 14, 234, 241, 42},
        {IDOK, u"BUTTON", u"OK", kTab | WS_GROUP | BS_DEFPUSHBUTTON, 104, 286, 50, 14},
        {IDCANCEL, u"BUTTON", u"Cancel", kTab | BS_PUSHBUTTON, 158, 286, 50, 14},
        {57670, u"BUTTON", u"Help", kTab | BS_PUSHBUTTON, 212, 286, 50, 14},
    },
};

} // namespace

CSearchChat::CSearchChat(LANGID language, HWND parent) : CSearchSetupDlg(IDD_SEARCH_CHAT, language, parent)
{
    // The template is registered once per process, by the first dialog built. This happens after
    // the base constructor has run but before DoModal can be called, and the table is static
    // because its address is handed over.
    static std::once_flag once;
    std::call_once(once, [] { RegisterDialogTemplate(&kChatTemplate, 0x0409); });
}

void CSearchChat::Load()
{
    const bool all = m_param.IsAllowAll();
    SetChecked(IDC_SEARCH_ALL, all);
    SetChecked(IDC_SEARCH_SPECIFIC, !all);
    SetChecked(IDC_CHAT_WITH_PARTICIPANT, m_param.m_conversationMask & kChatConversationParticipant);
    SetChecked(IDC_CHAT_WITH_OBSERVERS, m_param.m_conversationMask & kChatConversationObservers);
    SetChecked(IDC_CHAT_FROM_SYSTEM, m_param.m_senderMask & kChatSenderSystem);
    SetChecked(IDC_CHAT_FROM_FACILITATOR, m_param.m_senderMask & kChatSenderFacilitator);
    SetChecked(IDC_CHAT_FROM_PARTICIPANT, m_param.m_senderMask & kChatSenderParticipant);
    // One box stands for both observer flags, so criteria naming only specific observers also show
    // it ticked.
    SetChecked(IDC_CHAT_FROM_OBSERVERS, m_param.m_senderMask & (kChatSenderObservers | kChatSenderSpecificObservers));
    SetTextOf(IDC_CHAT_TEXT, m_param.m_searchText);
    SetChecked(IDC_CHAT_MATCH_CASE, m_param.m_caseSensitive);
}

// Reads every box whether or not it is greyed, so switching to all messages and back keeps the
// choices made under specific messages.
void CSearchChat::Store()
{
    m_param.SetAllowAll(IsChecked(IDC_SEARCH_ALL));
    m_param.m_conversationMask = (IsChecked(IDC_CHAT_WITH_PARTICIPANT) ? kChatConversationParticipant : 0) |
                                 (IsChecked(IDC_CHAT_WITH_OBSERVERS) ? kChatConversationObservers : 0);
    // Specific observers become all observers once the dialog stores.
    m_param.m_senderMask = (IsChecked(IDC_CHAT_FROM_SYSTEM) ? kChatSenderSystem : 0) |
                           (IsChecked(IDC_CHAT_FROM_FACILITATOR) ? kChatSenderFacilitator : 0) |
                           (IsChecked(IDC_CHAT_FROM_PARTICIPANT) ? kChatSenderParticipant : 0) |
                           (IsChecked(IDC_CHAT_FROM_OBSERVERS) ? kChatSenderObservers : 0);
    m_param.m_searchText = TextOf(IDC_CHAT_TEXT);
    m_param.m_caseSensitive = IsChecked(IDC_CHAT_MATCH_CASE);
}

// Takes the conversation ticks from the controls but the text from m_param, so after a change
// Store has to run first, or the match case box would follow the previous text.
void CSearchChat::EnableControls(bool specific)
{
    EnableIds({IDC_CHAT_FACILITATOR_GROUP, IDC_CHAT_WITH_PARTICIPANT, IDC_CHAT_WITH_OBSERVERS, IDC_CHAT_TEXT_GROUP,
               IDC_CHAT_TEXT_LABEL, IDC_CHAT_TEXT},
              specific);
    const bool withParticipant = specific && IsChecked(IDC_CHAT_WITH_PARTICIPANT);
    const bool withObservers = specific && IsChecked(IDC_CHAT_WITH_OBSERVERS);
    // The facilitator and the system can write in either conversation, the others in just one.
    // With only the observer conversation ticked, facilitator, system and observers can be chosen
    // and participant is greyed.
    EnableIds({IDC_CHAT_FROM_GROUP, IDC_CHAT_FROM_FACILITATOR, IDC_CHAT_FROM_SYSTEM}, withParticipant || withObservers);
    EnableIds({IDC_CHAT_FROM_PARTICIPANT}, withParticipant);
    EnableIds({IDC_CHAT_FROM_OBSERVERS}, withObservers);
    EnableIds({IDC_CHAT_MATCH_CASE}, specific && !m_param.m_searchText.IsEmpty());
}

// Picks the notifications that change the criteria: edits of the text field and clicks on the
// radio buttons and check boxes. OK, Cancel and Help give false. A new control that Store reads
// needs a case here too.
bool CSearchChat::IsUpdateCommand(int id, WORD code) const
{
    if (code == EN_CHANGE)
        return id == IDC_CHAT_TEXT;
    if (code != BN_CLICKED)
        return false;
    switch (id) {
    case IDC_SEARCH_ALL:
    case IDC_SEARCH_SPECIFIC:
    case IDC_CHAT_WITH_PARTICIPANT:
    case IDC_CHAT_WITH_OBSERVERS:
    case IDC_CHAT_FROM_FACILITATOR:
    case IDC_CHAT_FROM_PARTICIPANT:
    case IDC_CHAT_FROM_OBSERVERS:
    case IDC_CHAT_FROM_SYSTEM:
    case IDC_CHAT_MATCH_CASE:
        return true;
    default:
        return false;
    }
}

void CSearchChat::UpdateStep(bool)
{
    // A step that came before set-up is done would use up the first pass, the one that does not
    // store, and the next step could then store controls that are not filled yet.
    if (!IsInitialised())
        return;
    // Storing on the first pass would already turn specific observers into all observers, before
    // the user has touched anything.
    if (m_shown)
        Store();
    m_shown = true;
    EnableControls(!m_param.IsAllowAll());
    ShowSentence();
}

int CChatSearchParam::ShowDialog(HWND parent, LANGID language)
{
    CSearchChat dialog(language, parent);
    // The dialog edits its own copy, so Cancel, or any result other than IDOK, leaves this object
    // as it was.
    dialog.m_param.CopyFrom(*this);
    const INT_PTR result = dialog.DoModal();
    if (result == IDOK)
        CopyFrom(dialog.m_param);
    return static_cast<int>(result);
}
