// The editor's entry records what its caller handed over and answers
// through the runner that stands in for its window.
#include <configeditor/ConfigDlg.h>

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

    CConfigDlg::SetRunner(old);
    CConfigDlg plain(CString(u"x"), 0, CString());
    EXPECT_EQ(plain.DoModal(), IDCANCEL) << "without the editor nothing is changed";
}

} // namespace
