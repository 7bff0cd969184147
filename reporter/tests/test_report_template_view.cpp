// The templates pane: its title, button and list laid out below the title,
// links that hand their template to the frame, the button sent on as the
// frame's new-graph command, and the context menu that deletes only user
// templates.
#include <reporter/ReportTemplateView.h>

#include <project/tests/ProjectTestSupport.h>

#include <platform/win/MessageBox.h>
#include <platform/win/ui/Menu.h>

#include <QDir>
#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

using namespace project_test;

namespace {

// Makes a small graph for use as a template: a name, no analyses and no window settings. The 2 is
// the current kind, which GetCurrentKind gives back, and the last argument is the study's GUID,
// null here.
std::unique_ptr<CReportClip> Graph(const char16_t* name)
{
    CReportDefinition definition;
    definition.SetName(name);
    return std::make_unique<CReportClip>(definition, std::vector<CGraphWndSettings>(), 2, GUID_NULL);
}

// The frame as the pane sees it: what it was handed and sent.
class Host : public CWnd, public IReportTemplateHost
{
public:
    // The pane needs a real parent window, so a plain QWidget of the same 260 by 420 as the
    // rectangle in Make is attached to this CWnd.
    Host()
    {
        m_widget = new QWidget;
        m_widget->resize(260, 420);
        Attach(m_widget);
    }
    // Detached before the delete, so that the CWnd base, destroyed after this body, no longer
    // holds a pointer to a dead widget.
    ~Host() override
    {
        Detach();
        delete m_widget;
    }
    // Keeps the name and not the reference, so what was opened can still be compared after the
    // view has refilled its templates.
    bool OpenTemplate(const CReportClip& graphTemplate) override
    {
        opened.push_back(graphTemplate.GetReportName());
        return true;
    }
    CWnd* GetTemplateCommandWindow() override { return this; }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // The low word of wParam is the command id and lParam the control that sent it. The
        // message is noted first and still goes on to the base class.
        if (message == WM_COMMAND)
            commands.push_back({LOWORD(static_cast<DWORD>(wParam)), lParam});
        return CWnd::WindowProc(message, wParam, lParam);
    }
    std::vector<CString> opened;
    std::vector<std::pair<UINT, LPARAM>> commands;

private:
    QWidget* m_widget;
};

class TemplateView : public ProjectTest
{
protected:
    // Fills both sources of templates: one default template as a file written by hand, and three
    // user templates through SaveUserTemplate. "A&B" is there because an ampersand needs doubling
    // in the list's text.
    void SetUp() override
    {
        ProjectTest::SetUp();
        folder = home + QStringLiteral("/DefRptTemplates");
        QDir().mkpath(folder);
        QFile file(folder + QStringLiteral("/Times.tpl"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        const std::vector<BYTE> bytes = WriteTemplate(*Graph(u"Times"));
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
        file.close();
        for (const char16_t* name : {u"A&B", u"Clicks", u"Errors"})
            ASSERT_TRUE(SaveUserTemplate(name, *Graph(name)));
    }
    // The handlers capture locals of the test body by reference. They are taken out here so that
    // no later message box or menu calls into variables that are gone.
    void TearDown() override
    {
        SetPopupMenuHandler(nullptr);
        tavex::SetMessageBoxHandler(nullptr);
        ProjectTest::TearDown();
    }
    // The host and the default folder are set before the window exists, because the list is filled
    // from them at the first paint. ASSERT_TRUE returns from the function it stands in, which is
    // why this helper returns void.
    void Make(CReportTemplateView& view)
    {
        view.SetHost(&host);
        view.SetDefaultFolder(CString(folder));
        ASSERT_TRUE(view.Create(nullptr, u"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 260, 420), &host, 1));
        view.OnInitialUpdate();
        host.GetWidget()->show();
        // The first paint fills the list.
        view.GetWidget()->grab();
    }
    std::vector<QString> Rows(CReportTemplateView& view)
    {
        std::vector<QString> rows;
        for (int i = 0; i < view.GetList().GetCount(); ++i)
            rows.push_back(view.GetList().GetItem(i)->m_text.qt());
        return rows;
    }
    // The screen point at the middle of a row's left part.
    POINT RowPoint(CReportTemplateView& view, int row)
    {
        CRect rect;
        view.GetList().GetItemRect(row, &rect);
        // The row's rectangle is in the list's own coordinates while OnContextMenu takes a screen
        // point, hence the mapping.
        const QPoint at =
            view.GetList().GetViewport()->mapToGlobal(QPoint(rect.left + 30, (rect.top + rect.bottom) / 2));
        return POINT{at.x(), at.y()};
    }
    void Shot(CReportTemplateView& view, const QString& name)
    {
        const QString dir = QStringLiteral(TAVEX_REPORTER_SHOTS);
        QDir().mkpath(dir);
        view.GetWidget()->grab().save(dir + QStringLiteral("/templates_") + name + QStringLiteral(".png"));
    }
    QString folder;
    // A member of the fixture, so it outlives the view, which is a local of the test body and
    // keeps a pointer to it.
    Host host;
};

} // namespace

TEST_F(TemplateView, TheFirstPaintListsUserThenDefaultTemplatesBelowTheDisabledButton)
{
    CReportTemplateView view;
    Make(view);
    EXPECT_TRUE(view.IsListFilled());
    EXPECT_EQ(view.GetWindowText(), CString(u"Graph Templates"));
    // A link's text stands between two #h marks, and a user template's ampersand is doubled: "A&B"
    // is listed as "#hA&&B#h". The empty string is the row between the two groups.
    EXPECT_EQ(Rows(view), (std::vector<QString>{"User-defined templates", "#hA&&B#h", "#hClicks#h", "#hErrors#h", "",
                                                "Default templates", "#hTimes#h"}));
    QWidget* button = view.GetNewGraphButton().GetWidget();
    EXPECT_FALSE(button->isEnabled());
    EXPECT_EQ(view.GetNewGraphButton().GetWindowText(), CString(u"Create new graph"));
    const int title = view.GetTitleHeight();
    EXPECT_EQ(button->geometry(), QRect(8, title + 1, 155, 40));
    const QRect list = view.GetList().GetWidget()->geometry();
    // QRect::bottom() is the last row inside the rectangle, so + 1 steps just below the button and
    // + 2 is the gap. With a title of height t the button ends at t + 40 and the list starts at t
    // + 43.
    EXPECT_EQ(list.top(), button->geometry().bottom() + 1 + 2);
    EXPECT_EQ(list.width(), view.GetWidget()->width());
    // Only the button's 40 and the title are taken off, not the gaps around the button: a pane 420
    // high with a title of height t gives a list 380 - t high.
    EXPECT_EQ(list.height(), view.GetWidget()->height() - 40 - title);
    // The pane is the window colour lightened; white stays white.
    EXPECT_EQ(view.GetPaneColor(), QVXCtrl::QVXGDI::LightenColor(GetSysColor(COLOR_WINDOW), 0.6));
    view.EnableNewGraphButton(TRUE);
    EXPECT_TRUE(button->isEnabled());
    Shot(view, QStringLiteral("filled"));
}

TEST_F(TemplateView, ALinkHandsItsTemplateToTheFrameAndTheButtonSendsTheNewGraphCommand)
{
    CReportTemplateView view;
    Make(view);
    view.EnableNewGraphButton(TRUE);
    QWidget* viewport = view.GetList().GetViewport();
    // Row 6 is the default template and row 1 the first user template, so a link of each group is
    // clicked.
    for (int row : {6, 1}) {
        // Painted again before m_link is read, since the click needs the place where the link is
        // drawn at that moment.
        view.GetList().GetWidget()->grab();
        const QRect link = view.GetList().GetItem(row)->m_link.boundingRect();
        ASSERT_FALSE(link.isEmpty()) << row;
        QTest::mouseClick(viewport, Qt::LeftButton, {}, link.center());
        QCoreApplication::processEvents();
    }
    // The names arrive as stored, with a single ampersand, and not as the escaped text of the row.
    EXPECT_EQ(host.opened, (std::vector<CString>{u"Times", u"A&B"}));
    // A header is no link: clicking it opens nothing.
    CRect header;
    view.GetList().GetItemRect(0, &header);
    QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(header.left + 20, (header.top + header.bottom) / 2));
    QCoreApplication::processEvents();
    EXPECT_EQ(host.opened.size(), 2u);

    QTest::mouseClick(view.GetNewGraphButton().GetWidget(), Qt::LeftButton);
    // Exactly one command after three clicks in the list shows that links go through OpenTemplate
    // and that WM_COMMAND comes from the button alone.
    ASSERT_EQ(host.commands.size(), 1u);
    EXPECT_EQ(host.commands[0].first, ID_TEMPLATE_NEW_GRAPH);
    EXPECT_EQ(host.commands[0].second, reinterpret_cast<LPARAM>(view.GetNewGraphButton().GetWidget()));
}

TEST_F(TemplateView, TheMenuDeletesOnlyUserTemplatesAfterAskingAndTheLinksRenumber)
{
    CReportTemplateView view;
    Make(view);
    struct Opened {
        int count = 0;
        bool deleteEnabled = false;
    } opened;
    UINT answer = 0;
    // Takes the place of the user's choice: the returned id is the item picked, and 0 picks
    // nothing. The state of the delete item is read here, while the menu still exists.
    SetPopupMenuHandler([&](CMenu& menu, int, int) -> UINT {
        ++opened.count;
        opened.deleteEnabled = menu.IsItemEnabled(ID_TEMPLATE_DELETE);
        return answer;
    });
    std::vector<QString> asked;
    int reply = IDNO;
    // Captures reply by reference, so changing the variable later changes the answer without
    // setting the handler again.
    tavex::SetMessageBoxHandler([&](const tavex::MessageBoxCall& call) {
        asked.push_back(call.text);
        return reply;
    });
    // The "Default templates" header and the default template: greyed.
    for (int row : {5, 6}) {
        // A right click also selects its row, even where nothing can be deleted. As deleteEnabled
        // starts out false, the count after the loop is what proves that both menus opened.
        view.OnContextMenu(RowPoint(view, row));
        EXPECT_FALSE(opened.deleteEnabled) << row;
        EXPECT_EQ(view.GetList().GetCurSel(), row);
    }
    EXPECT_EQ(opened.count, 2);
    // Below the last row: no menu.
    CRect last;
    view.GetList().GetItemRect(6, &last);
    const QPoint below = view.GetList().GetViewport()->mapToGlobal(QPoint(30, last.bottom + 20));
    view.OnContextMenu(POINT{below.x(), below.y()});
    EXPECT_EQ(opened.count, 2);

    // "Clicks": asked, No keeps it, Yes deletes it.
    answer = ID_TEMPLATE_DELETE;
    view.OnContextMenu(RowPoint(view, 2));
    EXPECT_TRUE(opened.deleteEnabled);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], QStringLiteral("Are you sure you want to delete the template \"Clicks\"?"));
    // Still seven rows: three user templates, one default, two headers and the empty row.
    EXPECT_EQ(view.GetList().GetCount(), 7);
    reply = IDYES;
    view.OnContextMenu(RowPoint(view, 2));
    EXPECT_EQ(Rows(view), (std::vector<QString>{"User-defined templates", "#hA&&B#h", "#hErrors#h", "",
                                                "Default templates", "#hTimes#h"}));
    CStringArray names;
    ASSERT_TRUE(GetUserTemplateNames(names));
    // Read from the registry and not from the view, so the deletion is known to have reached the
    // stored templates.
    EXPECT_EQ(names.GetSize(), 2);
    // "Errors" took the deleted one's command, and its link opens it.
    EXPECT_EQ(view.GetList().GetItem(2)->m_value, ID_TEMPLATE_FIRST + 2);
    view.OnCommand(ID_TEMPLATE_FIRST + 2, 0);
    EXPECT_EQ(host.opened, std::vector<CString>{u"Errors"});
    // A command past the templates does nothing.
    view.OnCommand(ID_TEMPLATE_FIRST + 3, 0);
    // ID_TEMPLATE_FIRST + 3 belonged to "Errors" before the deletion, so a stale command must open
    // nothing.
    EXPECT_EQ(host.opened.size(), 1u);
    Shot(view, QStringLiteral("after_delete"));
}
