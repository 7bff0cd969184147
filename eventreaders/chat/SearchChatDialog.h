// The chat set-up dialog: all chat messages, or those of chosen
// conversations and senders, with a text; the sentence below follows every
// change. Tests: chat/tests/test_search_chat_dialog.cpp.
#pragma once

#include <eventreaders/SearchSetupDialogs.h>
#include <eventreaders/chat/CChatSearchParam.h>

namespace tavex::chatreader {
constexpr UINT IDD_SEARCH_CHAT = 974;
constexpr int IDC_CHAT_FACILITATOR_GROUP = 1378;
constexpr int IDC_CHAT_WITH_PARTICIPANT = 1368;
constexpr int IDC_CHAT_WITH_OBSERVERS = 1369;
constexpr int IDC_CHAT_FROM_GROUP = 1379;
constexpr int IDC_CHAT_FROM_FACILITATOR = 1370;
constexpr int IDC_CHAT_FROM_PARTICIPANT = 1371;
constexpr int IDC_CHAT_FROM_OBSERVERS = 1372;
constexpr int IDC_CHAT_FROM_SYSTEM = 1373;
constexpr int IDC_CHAT_TEXT_GROUP = 1380;
constexpr int IDC_CHAT_TEXT_LABEL = 1306;
constexpr int IDC_CHAT_TEXT = 1104;
constexpr int IDC_CHAT_MATCH_CASE = 1374;
} // namespace tavex::chatreader

class CSearchChat : public CSearchSetupDlg
{
public:
    CSearchChat(LANGID language, HWND parent);
    CChatSearchParam m_param;

protected:
    DWORD ExpectedQueryType() const override { return kQueryTypeChat; }
    CQueryParamBase& WorkingCopy() override { return m_param; }
    void Load() override;
    void Store() override;
    void EnableControls(bool specific) override;
    bool IsUpdateCommand(int id, WORD code) const override;
    // Store, enable from what was stored, then the sentence; on opening
    // nothing is stored, so specific observers show as they were read.
    void UpdateStep(bool forOK) override;

private:
    bool m_shown = false;
};
