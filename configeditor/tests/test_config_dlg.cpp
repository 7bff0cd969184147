// The editor's entry records what its caller handed over and answers
// through the runner that stands in for its window; without one it runs
// the editor window.
#include <configeditor/ConfigDlg.h>
#include <configeditor/ConfigEditorDlg.h>

#include <platform/win/MessageBox.h>
#include <platform/win/RecentFileList.h>

#include <gtest/gtest.h>

#include <optional>

namespace {

TEST(ConfigDlg, DoModalHandsItsArgumentsToTheRunner)
{
    struct Seen {
        CString caption, path;
        int start = 0;
        CRecentFileList* list = nullptr;
    };
    std::optional<Seen> seen;
    auto old = CConfigDlg::SetRunner([&](const CConfigDlg& dlg) {
        seen = Seen{dlg.GetCaption(), dlg.GetPath(), dlg.GetStartValue(), dlg.GetRecentFileList()};
        return INT_PTR(IDOK);
    });
    CRecentFileList list(0, u"Recent", u"Config%d", 4);
    CConfigDlg dlg(CString(u"Study Configuration"), -129995, CString(u"/p/study.trcfg"));
    dlg.SetRecentFileList(&list);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->caption, CString(u"Study Configuration"));
    EXPECT_EQ(seen->start, -129995);
    EXPECT_EQ(seen->path, CString(u"/p/study.trcfg"));
    EXPECT_EQ(seen->list, &list);

    // Without a runner the editor window runs, its Help on context 1077.
    CConfigDlg::SetRunner(old);
    UINT helpId = 0;
    CDialog::SetModalHook([&](CDialog* dialog) {
        auto* editor = dynamic_cast<CStudyConfigEditorDlg*>(dialog);
        ASSERT_NE(editor, nullptr);
        helpId = editor->GetHelpId();
        editor->EndDialog(IDCANCEL);
    });
    CConfigDlg plain(CString(u"Study Configuration"), -129995, CString());
    EXPECT_EQ(plain.DoModal(), IDCANCEL);
    CDialog::SetModalHook(nullptr);
    EXPECT_EQ(helpId, 1077u);
}

} // namespace
