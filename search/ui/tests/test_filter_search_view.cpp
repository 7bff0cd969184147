// The Analyze search page and its view: the editor it opens, the tips after
// a search, the columns without a recording, and what the view passes on.
#include "ResultsTestSupport.h"

#include <search/ui/SearchEditorDlg.h>

#include <resources/manager/results_ids.h>
#include <utility/Tips.h>

#include <interfaces/ChatReaderLib.h>

using namespace results_test;

namespace {

struct TipShown {
    UINT number;
    UINT caption;
    QWidget* parent;
};

class RecordingTip : public ITipDialog
{
public:
    RecordingTip(std::vector<TipShown>& tips, std::vector<std::string>& order, QWidget* parent, UINT caption)
        : m_tips(tips), m_order(order), m_parent(parent), m_caption(caption)
    {
    }
    void SetTip(UINT number, const CString&) override { m_number = number; }
    void SetTextIcon(UINT) override {}
    void HideShowAgain(BOOL) override {}
    void SetTextImages(UINT, UINT, UINT, int, int) override {}
    void SetShowAgain(BOOL) override {}
    INT_PTR DoModal() override
    {
        m_tips.push_back({m_number, m_caption, m_parent});
        m_order.push_back("tip " + std::to_string(m_number));
        return IDOK;
    }
    BOOL GetShowAgain() const override { return TRUE; }

private:
    std::vector<TipShown>& m_tips;
    std::vector<std::string>& m_order;
    QWidget* m_parent;
    UINT m_caption;
    UINT m_number = 0;
};

class FilterSearchViewTest : public ResultsTest
{
protected:
    void SetUp() override
    {
        ResultsTest::SetUp();
        SetTipDialogFactory([this](QWidget* parent, UINT caption) {
            return std::make_unique<RecordingTip>(tips, order, parent, caption);
        });
    }
    void TearDown() override
    {
        CDialog::SetModalHook(nullptr);
        SetTipDialogFactory(nullptr);
        ResultsTest::TearDown();
    }
    // The editor answers with the button; on OK its query becomes the one given.
    void AnswerEditor(int button, const CQueryArray* query = nullptr)
    {
        CDialog::SetModalHook([this, button, query](CDialog* dialog) {
            auto* editor = dynamic_cast<CSearchEditorDlg*>(dialog);
            if (!editor)
                return;
            order.push_back("editor");
            EXPECT_FALSE(page->IsSearchAllowed()) << "the store's notices wait while the editor is open";
            if (query)
                editor->GetQuery() = *query;
            editor->EndDialog(button);
        });
    }
    std::vector<TipShown> tips;
    std::vector<std::string> order;
};

TEST_F(FilterSearchViewTest, AnImportedVideoGetsItsTipAndThenTheEditorAndCancelKeepsTheList)
{
    MakePage();
    auto recording = OpenSample({}, u".avi");
    ASSERT_EQ(recording->GetCaptureOptions(), 0u);
    ASSERT_GT(recording->Search(QueryOf(*recording, {GUID_MarkerEventStream})), 0);
    page->SetSession(recording);
    const int rows = page->GetList().GetItemCount();
    const DWORD_PTR first = page->GetList().GetItemData(0);
    AnswerEditor(IDCANCEL);
    page->OnSearch();
    EXPECT_EQ(order, (std::vector<std::string>{"tip 290", "editor"}));
    ASSERT_EQ(tips.size(), 1u);
    EXPECT_EQ(tips[0].caption, 10021u);
    EXPECT_EQ(tips[0].parent, nullptr);
    EXPECT_EQ(page->GetList().GetItemCount(), rows);
    EXPECT_EQ(page->GetList().GetItemData(0), first) << "the list is as it was";
    EXPECT_TRUE(page->IsSearchAllowed());
}

TEST_F(FilterSearchViewTest, NothingFoundAndKindsNotRecordedGetTheirTips)
{
    MakePage();
    auto recording = OpenSample({MouseCapture({})});
    ASSERT_NE(recording->GetCaptureOptions(), 0u);
    page->SetSession(recording);
    const CQueryArray nothing = QueryOf(*recording, {GUID_MouseEventStream});
    AnswerEditor(IDOK, &nothing);
    tips.clear();
    order.clear();
    page->OnSearch();
    EXPECT_EQ(order, (std::vector<std::string>{"editor", "tip 108"}));
    ASSERT_EQ(tips.size(), 1u);
    EXPECT_EQ(tips[0].caption, 376u);
    EXPECT_EQ(tips[0].parent, page->GetWidget());

    CQueryArray chat = recording->GetWorkingQuery();
    chat.AddCriteria(GUID_ChatEventStream);
    chat.SetCriteriaActive(GUID_ChatEventStream, true);
    AnswerEditor(IDOK, &chat);
    order.clear();
    page->OnSearch();
    EXPECT_EQ(order, (std::vector<std::string>{"editor", "tip 115"}));

    const CQueryArray markers = QueryOf(*recording, {GUID_MarkerEventStream});
    AnswerEditor(IDOK, &markers);
    order.clear();
    page->OnSearch();
    EXPECT_EQ(order, (std::vector<std::string>{"editor"}));
    EXPECT_GT(page->GetList().GetItemCount(), 0);
}

TEST_F(FilterSearchViewTest, WithoutARecordingAnImportShowsTheDefaultProfilesColumnsAndSearchIsDisabled)
{
    MakePage();
    EXPECT_FALSE(page->GetDlgItemWidget(IDC_RESULT_SEARCH)->isEnabled());
    EXPECT_FALSE(page->GetDlgItemWidget(IDC_RESULT_TITLE)->isEnabled());
    CSearchListManager& store = CSearchListManager::Instance();
    const CString group(u"{00000001-0000-0000-0000-000000000000}");
    ASSERT_TRUE(store.AddGroup(group, u"Mine"));
    auto recording = OpenSample();
    auto* keys = new CQueryArray(QueryOf(*recording, {GUID_KeybEventStream}));
    keys->SetName(u"Keys");
    keys->NewID();
    const CString id = keys->GetIdentity();
    ASSERT_TRUE(store.AddQueryToGroup(keys, group));
    ASSERT_TRUE(store.SetDefaultQuery(&id));
    store.NotifyListeners(0x200);
    const std::vector<CString> headers = Headers();
    ASSERT_GE(headers.size(), 3u);
    EXPECT_EQ(headers.front(), CString(u"Elapsed Time"));
    EXPECT_NE(std::find(headers.begin(), headers.end(), CString(u"Key")), headers.end());
    EXPECT_EQ(std::find(headers.begin(), headers.end(), CString(u"Window Title")), headers.end());

    page->SetSession(recording);
    EXPECT_TRUE(page->GetDlgItemWidget(IDC_RESULT_SEARCH)->isEnabled());
    page->SetSession(nullptr);
    EXPECT_FALSE(page->GetDlgItemWidget(IDC_RESULT_SEARCH)->isEnabled());
}

TEST_F(FilterSearchViewTest, TheViewFollowsTheRecordingAndPassesHitsAndCommandsOn)
{
    auto recording = OpenSample();
    ASSERT_GT(recording->Search(QueryOf(*recording, {GUID_MouseEventStream})), 0);
    CFilterSearchView view(2);
    ASSERT_TRUE(view.Create(nullptr, u"Search", WS_CHILD | WS_VISIBLE, CRect(0, 0, 800, 300), &host, 59648));
    view.SetHost(&frame);
    frame.page = view.GetPage();
    ASSERT_NE(view.GetResultsGraph(), nullptr);
    EXPECT_EQ(view.GetPage()->GetViewMode(), 2);
    view.SetCurrentSession(recording->GetGUID());
    EXPECT_EQ(view.GetPage()->GetSession(), recording);
    EXPECT_TRUE(view.GetWindowText().qt().endsWith(QStringLiteral(" - ") + recording->GetName().qt()));
    EXPECT_EQ(view.GetPage()->GetList().GetItemCount(), 4);

    view.GetPage()->GetList().SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
    ASSERT_FALSE(frame.shown.empty()) << "the page's hit reaches the frame through the view";
    EXPECT_EQ(frame.shown.back().time, 1005000000LL);

    EXPECT_TRUE(view.OnCmdMsg(ID_RESULT_VIEW_CHART, CN_COMMAND, nullptr, nullptr));
    EXPECT_EQ(view.GetPage()->GetViewMode(), 1);
    EXPECT_FALSE(view.OnCmdMsg(40001, CN_COMMAND, nullptr, nullptr));
    view.SetCurrentSession(GUID_NULL);
    EXPECT_EQ(view.GetPage()->GetSession(), nullptr);
    frame.page = nullptr;
}

} // namespace
