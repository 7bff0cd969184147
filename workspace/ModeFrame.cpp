/*
 * Builds the frame of a mode, a project tree on the left and a work area on the right, and keeps
 * the shared tree slots in step with it. MakeModeFrame picks the maker registered for a tab.
 * OnCreate sets up the splitter, panes and tree slot in that order, OnShowWindow makes the frame's
 * tree the active one, and the destructor withdraws it. The layout methods carry column widths
 * between the splitter and the caller's variables.
 */
#include <workspace/ModeFrame.h>

#include <project/ManagerProject.h>

#include <QLabel>

#include <algorithm>
#include <array>

namespace {

IProjectTreeView*& TreeSlot(int tab)
{
    ProjectTrees& trees = GetProjectTrees();
    return tab == 0 ? trees.analyze : tab == 1 ? trees.graph : trees.present;
}

// A local static is built on first use, so makers can be registered even during static
// initialization.
std::array<ModeFrameMaker, 3>& Makers()
{
    static std::array<ModeFrameMaker, 3> makers;
    return makers;
}

} // namespace

// Returns the previous maker, so a caller can put it back later. A tab outside 0 to 2 stores
// nothing and yields an empty one.
ModeFrameMaker SetModeFrameMaker(int tab, ModeFrameMaker maker)
{
    if (tab < 0 || tab > 2)
        return {};
    std::swap(Makers()[tab], maker);
    return maker;
}

std::unique_ptr<CModeFrame> MakeModeFrame(const CModeFrameContext& context)
{
    if (context.tab < 0 || context.tab > 2 || !Makers()[context.tab])
        return nullptr;
    return Makers()[context.tab](context);
}

CModeFrame::CModeFrame(IModeFrameHost* host, const CModeLayout& layout, int tab)
    : m_host(host), m_layout(layout), m_tab(tab)
{
}

CModeFrame::~CModeFrame()
{
    // A derived frame's tree is gone by now; whatever this frame put in
    // the slots leaves them.
    if (TreeSlot(m_tab) == &m_tree || TreeSlot(m_tab) == m_registeredTree)
        TreeSlot(m_tab) = nullptr;
    if (GetProjectTrees().active == &m_tree || GetProjectTrees().active == m_registeredTree)
        GetProjectTrees().active = nullptr;
}

bool CModeFrame::CreatePanes()
{
    // The mode's panes arrive with their subsystems; placeholders keep the columns.
    for (int col = 0; col < 2; ++col) {
        auto* pane = new QLabel;
        pane->setObjectName(QStringLiteral("Column%1").arg(col));
        pane->setFrameShape(QFrame::Panel);
        pane->setFrameShadow(QFrame::Sunken);
        pane->setAutoFillBackground(true);
        pane->setBackgroundRole(QPalette::Base);
        m_splitter.SetPane(0, col, pane);
    }
    return true;
}

int CModeFrame::OnCreate(LPCREATESTRUCT cs)
{
    if (CViewFrame::OnCreate(cs) == -1)
        return -1;
    // SetPane ignores cells that do not exist yet, so the splitter must be created before the
    // panes. Returning -1 makes the window creation fail.
    if (!m_splitter.CreateStatic(this, 1, 2))
        return -1;
    if (!CreatePanes())
        return -1;
    const int scroll = GetSystemMetrics(SM_CXVSCROLL);
    const bool present = m_tab == 2;
    m_splitter.SetColumnInfo(0, 200, scroll + (present ? 60 : 80));
    // The ideal of 0 is harmless: the layout gives the last column all remaining space.
    m_splitter.SetColumnInfo(1, 0, present ? 450 : 300);
    m_registeredTree = GetProjectTreeView();
    TreeSlot(m_tab) = m_registeredTree;
    if (CManagerProject* project = CManagerProject::GetInstance())
        project->AddListener(this);
    return 0;
}

void CModeFrame::OnShowWindow(BOOL show, UINT status)
{
    CViewFrame::OnShowWindow(show, status);
    // Hiding leaves the active tree as it is; the next frame shown replaces it.
    if (!show)
        return;
    if (m_layout.initialTab)
        *m_layout.initialTab = m_tab;
    GetProjectTrees().active = GetProjectTreeView();
    if (m_host)
        m_host->ShowModeToolBar(m_tab, TRUE);
    if (m_host)
        m_host->RefreshSurveyTable();
}

int CModeFrame::LeftWidth(int stored, int clientWidth) const
{
    return std::min(stored, clientWidth);
}

// Needs the frame's final client size, because the left width is capped by it and the right column
// gets the rest.
void CModeFrame::ApplySavedLayout()
{
    CRect client;
    GetClientRect(&client);
    if (m_layout.leftWidth) {
        const int width = LeftWidth(*m_layout.leftWidth, client.Width());
        int current = 0, minimum = 0;
        // SetColumnInfo overwrites both values, so the minimum is read first and passed back.
        m_splitter.GetColumnInfo(0, current, minimum);
        m_splitter.SetColumnInfo(0, width, minimum);
        m_splitter.GetColumnInfo(1, current, minimum);
        m_splitter.SetColumnInfo(1, std::max<int>(client.Width() - width, 0), minimum);
    }
    m_splitter.RecalcLayout();
}

// Stores the widths as last laid out, not the ideals; a null target is skipped.
void CModeFrame::SaveLayout()
{
    int current = 0, minimum = 0;
    if (m_layout.leftWidth) {
        m_splitter.GetColumnInfo(0, current, minimum);
        *m_layout.leftWidth = current;
    }
    if (m_layout.rightWidth) {
        m_splitter.GetColumnInfo(1, current, minimum);
        *m_layout.rightWidth = current;
    }
}
