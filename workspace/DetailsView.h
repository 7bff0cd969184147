// The details pane under the project tree: read-only text with the facts of
// the selected tree node (any of the thirteen kinds) or of a clip chosen
// outside the tree, a button that copies the text to the clipboard and one
// that opens the shown item's editor. Facts only the player knows come from
// the hosting frame. Tests: tests/test_details_view.cpp.
#pragma once

#include <controls/DockablePane.h>
#include <controls/ShapeButtons.h>
#include <controls/WndThatPasses.h>
#include <controls/WndWithTitle.h>
#include <interfaces/DetailsView.h>
#include <project/ProjectListener.h>

#include <platform/win/ui/RichEditCtrl.h>

#include <memory>

class CSuperTreeNode;
class IProjectClip;

constexpr UINT IDD_DETAILS = 229;
constexpr int IDC_DETAILS_COPY = 1103;
constexpr int IDC_DETAILS_EDIT = 1104;
constexpr int IDC_DETAILS_TEXT = 1124;

class CDetailsView : public QVXUtl::CWndThatPassesMenuAccelerators<QVXCtrl::CWndWithTitle<CDockableFormView>>,
                     public ICurrentSession,
                     public IProjectListener
{
public:
    CDetailsView();
    ~CDetailsView() override;

    void SetHost(IDetailsView* host) { m_host = host; }
    void OnInitialUpdate() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    void ShowNode(CSuperTreeNode* node);
    void ShowClip(const std::shared_ptr<IProjectClip>& clip);
    // Shows the host's selected tree node again.
    void Refresh();
    void OnCopyToClipboard();
    void OnEditItem();

    // IProjectListener
    BOOL OnProjectChanged(ProjectChangeInfo info) override;

    CString GetText() const;
    CSuperTreeNode* GetShownNode() const { return m_shownNode; }
    bool IsCopyEnabled() const;
    bool IsEditEnabled() const;
    // How often the text was built (tests see what a notice refreshed).
    int GetBuildCount() const { return m_builds; }

    // The text of a node or clip as the pane shows it.
    CString BuildNodeText(CSuperTreeNode* node, UINT& caption);
    CString BuildClipText(IProjectClip* clip, UINT& caption);

private:
    void EnableButtons(bool copy, bool edit);
    // No item: empty text, both buttons off.
    void Clear();
    void SetContent(const CString& text, UINT caption);
    void LayoutControls();

    QVXCtrl::QVXRoundRectButton m_copyButton;
    QVXCtrl::QVXRoundRectButton m_editButton;
    CRichEditCtrl m_text;
    IDetailsView* m_host = nullptr;
    CSuperTreeNode* m_shownNode = nullptr;
    const IProjectClip* m_shownClip = nullptr;
    std::shared_ptr<IProjectClip> m_clipHold;
    bool m_initialised = false;
    int m_builds = 0;
};
