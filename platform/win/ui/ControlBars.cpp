/*
 * Wraps a Qt toolbar and a row of labels as bars that a frame window lays out and drives by
 * command id. Creating a bar makes its widget, and AttachToFrame then binds it and enters it in
 * the frame's list, which the destructor leaves again. The toolbar's button vector is the master
 * copy, and Rebuild turns it into fresh Qt actions after a change of ids, styles, sizes or image
 * list. A click travels from the action to the owner as WM_COMMAND, and OnUpdateCmdUI brings
 * enabled and checked states back from the command target.
 */
#include <platform/win/ui/ControlBars.h>

#include <platform/win/ui/FrameWnd.h>
#include <platform/win/ui/GdiObjects.h>

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPixmap>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>

// ---- CControlBar ----

int CControlBar::GetLayoutExtent() const
{
    QWidget* w = GetWidget();
    if (!w)
        return 0;
    // Bars at the left or right give their width, others their height: a hint of 200 x 30 yields
    // 200 with CBRS_ALIGN_LEFT and 30 with CBRS_ALIGN_TOP or with no alignment at all.
    const QSize hint = w->sizeHint();
    return (m_dwStyle & (CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT)) ? hint.width() : hint.height();
}

// An owner set by SetOwner comes first, then the frame the bar is docked in, then the plain
// parent. Clicks and drop-down notices go to the window found here.
CWnd* CControlBar::GetOwner() const
{
    if (m_owner)
        return m_owner;
    return m_pDockSite ? static_cast<CWnd*>(m_pDockSite) : GetParent();
}

void CControlBar::AttachToFrame(QWidget* widget, CWnd* parent, DWORD style, UINT id)
{
    // One DWORD carries two sets of flags: the low 16 bits hold the CBRS_ bar style, the high 16
    // the WS_ window style. 0x50002000 leaves 0x2000 (CBRS_ALIGN_TOP) here and passes 0x50000000
    // to the widget.
    m_dwStyle = style & 0xFFFF;
    SubclassWindow(widget);
    SetDlgCtrlID(static_cast<int>(id));
    tavex::win::SetWidgetStyle(widget, style & 0xFFFF0000u);
    widget->setVisible((style & WS_VISIBLE) != 0);
    // With a parent that is no frame the dock site stays null: the bar joins no list, and GetOwner
    // falls back to the parent.
    m_pDockSite = dynamic_cast<CFrameWnd*>(parent);
    if (m_pDockSite)
        m_pDockSite->m_listControlBars.push_back(this);
}

// ---- CToolBar ----

CControlBar::~CControlBar()
{
    // The frame's list holds plain pointers, so a bar that goes away must take itself out or the
    // frame would reach a dead object. The dock site pointer must still be valid at this point.
    if (m_pDockSite) {
        auto& bars = m_pDockSite->m_listControlBars;
        bars.erase(std::remove(bars.begin(), bars.end(), this), bars.end());
    }
}

BOOL CToolBar::CreateEx(CWnd* parent, DWORD controlStyle, DWORD style, RECT, UINT id)
{
    // A toolbar is created once; a second call, or a null parent, changes nothing and answers
    // FALSE. The border rectangle is not used.
    if (GetWidget() || !parent)
        return FALSE;
    auto* bar = new QToolBar(parent->GetChildParent());
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setIconSize(QSize(m_imageSize.cx, m_imageSize.cy));
    bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    if (!(controlStyle & TBSTYLE_FLAT))
        bar->setStyleSheet(QStringLiteral("QToolButton { border: 1px solid palette(mid); }"));
    AttachToFrame(bar, parent, style, id);
    return TRUE;
}

QToolBar* CToolBar::GetToolBarWidget() const
{
    return qobject_cast<QToolBar*>(GetWidget());
}

void CToolBar::SetImageList(CImageList* images)
{
    // The list is kept by pointer and read again at later rebuilds and image changes, so it must
    // live as long as the toolbar uses it.
    m_images = images;
    Rebuild();
}

BOOL CToolBar::SetButtons(const UINT* ids, int count)
{
    m_buttons.clear();
    // Image numbers count real buttons and pass over separators: a button, a separator and a
    // button get the images 0, -1 and 1. Null ids give count entries with id 0, which
    // SetButtonInfo can fill in later.
    int image = 0;
    for (int i = 0; i < count; ++i) {
        Button b;
        b.id = ids ? ids[i] : 0;
        if (b.id == ID_SEPARATOR) {
            b.style = TBBS_SEPARATOR;
        } else {
            b.image = image++;
        }
        m_buttons.push_back(b);
    }
    Rebuild();
    return TRUE;
}

void CToolBar::SetButtonInfo(int index, UINT id, UINT style, int image)
{
    if (index < 0 || index >= GetCount())
        return;
    Button& b = m_buttons[static_cast<size_t>(index)];
    b.id = id;
    b.style = style;
    b.image = (style & TBBS_SEPARATOR) ? -1 : image;
    // The rebuild replaces the actions of all buttons, so checked and enabled states start afresh
    // until the next OnUpdateCmdUI, and an action fetched earlier no longer belongs to a button.
    Rebuild();
}

void CToolBar::SetButtonStyle(int index, UINT style)
{
    if (index < 0 || index >= GetCount())
        return;
    m_buttons[static_cast<size_t>(index)].style = style;
    Rebuild();
}

UINT CToolBar::GetButtonStyle(int index) const
{
    if (index < 0 || index >= GetCount())
        return 0;
    // The stored style is joined with the live state of the action: a check button (0x0002) that
    // is checked and disabled reads 0x0502.
    UINT style = m_buttons[static_cast<size_t>(index)].style;
    if (QAction* a = m_buttons[static_cast<size_t>(index)].action) {
        if (a->isChecked())
            style |= TBBS_CHECKED;
        if (!a->isEnabled())
            style |= TBBS_DISABLED;
    }
    return style;
}

void CToolBar::SetButtonImage(int index, int image)
{
    if (index < 0 || index >= GetCount())
        return;
    Button& b = m_buttons[static_cast<size_t>(index)];
    if (b.image == image)
        return;
    b.image = image;
    // The icon is changed in place, without Rebuild, so the action keeps its checked and enabled
    // state. For a number outside the image list the number is stored but the shown icon stays.
    if (b.action && m_images && image >= 0 && image < m_images->GetImageCount())
        b.action->setIcon(QIcon(QPixmap::fromImage(m_images->GetImage(image))));
}

int CToolBar::GetButtonImage(int index) const
{
    return index < 0 || index >= GetCount() ? -1 : m_buttons[static_cast<size_t>(index)].image;
}

UINT CToolBar::GetItemID(int index) const
{
    return index < 0 || index >= GetCount() ? 0 : m_buttons[static_cast<size_t>(index)].id;
}

int CToolBar::CommandToIndex(UINT id) const
{
    // Separators are passed over because they carry an id too, which could equal the one sought.
    // Of two buttons with the same id the first is found.
    for (int i = 0; i < GetCount(); ++i)
        if (m_buttons[static_cast<size_t>(i)].id == id && !(m_buttons[static_cast<size_t>(i)].style & TBBS_SEPARATOR))
            return i;
    return -1;
}

QAction* CToolBar::GetButtonAction(int index) const
{
    return index < 0 || index >= GetCount() ? nullptr : m_buttons[static_cast<size_t>(index)].action;
}

void CToolBar::GetItemRect(int index, LPRECT rect) const
{
    if (!rect)
        return;
    *rect = RECT{0, 0, 0, 0};
    QToolBar* bar = GetToolBarWidget();
    QAction* action = GetButtonAction(index);
    if (!bar || !action)
        return;
    if (QWidget* w = bar->widgetForAction(action)) {
        // The rectangle was zeroed above, so a bad index or a bar without a widget leaves it
        // empty. Right and bottom are exclusive: a button at x 5 with width 31 gives 5 and 36.
        const QRect g = w->geometry();
        *rect = RECT{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
    }
}

void CToolBar::SetSizes(SIZE button, SIZE image)
{
    // Both sizes are stored before the rebuild, which reads the button size; with no widget yet,
    // CreateEx picks up the image size later.
    m_buttonSize = button;
    m_imageSize = image;
    if (QToolBar* bar = GetToolBarWidget())
        bar->setIconSize(QSize(image.cx, image.cy));
    Rebuild();
}

void CToolBar::Rebuild()
{
    // Without a widget the button vector is simply kept; it is shown by the first rebuild after
    // CreateEx.
    QToolBar* bar = GetToolBarWidget();
    if (!bar)
        return;
    bar->clear();
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        Button& b = m_buttons[i];
        if (b.style & TBBS_SEPARATOR) {
            b.action = bar->addSeparator();
            WatchButton(bar->widgetForAction(b.action), static_cast<int>(i));
            continue;
        }
        auto* action = new QAction(bar);
        action->setObjectName(QString::number(b.id));
        CString tip;
        if (tip.LoadString(b.id)) {
            // The prompt's second line ("prompt\ntip") is the tooltip.
            const QString text = tip.toQString();
            // "Save the file\nSave" gives "Save"; a string without a newline is used whole.
            const int newline = text.indexOf(QLatin1Char('\n'));
            action->setText(newline >= 0 ? text.mid(newline + 1) : text);
        } else {
            action->setText(QString::number(b.id));
        }
        if (m_images && b.image >= 0 && b.image < m_images->GetImageCount())
            action->setIcon(QIcon(QPixmap::fromImage(m_images->GetImage(b.image))));
        // A checkable action flips itself when clicked; the next OnUpdateCmdUI sets it to what the
        // target's handler answers.
        action->setCheckable((b.style & TBBS_CHECKBOX) != 0);
        const int index = static_cast<int>(i);
        // The index is captured, not the id, so Clicked looks the id up at the time of the click.
        QObject::connect(action, &QAction::triggered, bar, [this, index] { Clicked(index); });
        bar->addAction(action);
        // The tool button exists only once the action has been added to the bar, so its name, size
        // and menu are set after addAction.
        if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action))) {
            button->setObjectName(QString::number(b.id));
            WatchButton(button, static_cast<int>(i));
            // Without its picture the button shows its tooltip's text.
            if (action->icon().isNull()) {
                // A text button may grow past the button size to fit its words; a button with a
                // picture is held to exactly that size.
                button->setToolButtonStyle(Qt::ToolButtonTextOnly);
                button->setMinimumSize(m_buttonSize.cx, m_buttonSize.cy);
            } else {
                button->setFixedSize(m_buttonSize.cx, m_buttonSize.cy);
            }
            if (b.style & TBSTYLE_DROPDOWN) {
                // The arrow notifies the owner, which shows its own menu.
                auto* menu = new QMenu(button);
                // The menu stays empty: it is there so that Qt draws the arrow and reports a press
                // on it through aboutToShow.
                button->setMenu(menu);
                button->setPopupMode(QToolButton::MenuButtonPopup);
                QObject::connect(menu, &QMenu::aboutToShow, bar, [this, index, menu] {
                    // At this signal the menu is not yet on screen, so the close is queued and
                    // takes effect once it has opened.
                    QMetaObject::invokeMethod(menu, &QMenu::close, Qt::QueuedConnection);
                    NMTOOLBARW note{};
                    note.hdr.code = TBN_DROPDOWN;
                    // The notice carries the command id, not the position. It lives on the stack,
                    // so the owner may use it only while handling the message.
                    note.iItem = static_cast<int>(GetItemID(index));
                    GetItemRect(index, &note.rcButton);
                    note.hdr.hwndFrom = GetSafeHwnd();
                    note.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
                    if (CWnd* owner = GetOwner())
                        owner->SendMessage(WM_NOTIFY, note.hdr.idFrom, reinterpret_cast<LPARAM>(&note));
                });
            }
        }
        b.action = action;
    }
}

void CToolBar::Clicked(int index)
{
    const UINT id = GetItemID(index);
    // Notification code 0 and lParam 0 make the click look like a menu command. The id travels in
    // the low word, so it must fit in 16 bits.
    if (CWnd* owner = GetOwner())
        owner->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), 0), 0);
}

void CToolBar::OnUpdateCmdUI(CCmdTarget* target, BOOL disableIfNoHandler)
{
    if (!target)
        return;
    for (Button& b : m_buttons) {
        if (!b.action || (b.style & TBBS_SEPARATOR))
            continue;
        CCmdUI ui(b.id);
        if (target->OnCmdMsg(b.id, CN_UPDATE_COMMAND_UI, &ui, nullptr)) {
            b.action->setEnabled(ui.m_enabled);
            // A negative check value means the handler expressed no wish, and the button keeps its
            // present check.
            if (ui.m_check >= 0)
                b.action->setChecked(ui.m_check != 0);
        } else if (disableIfNoHandler) {
            AFX_CMDHANDLERINFO info;
            // No update handler answered, so the target is asked whether it handles the command
            // itself; by the class library's convention a non-null info makes this a query that
            // does not run the command.
            b.action->setEnabled(target->OnCmdMsg(b.id, CN_COMMAND, nullptr, &info) != FALSE);
        }
    }
}

// ---- CStatusBar ----

BOOL CStatusBar::Create(CWnd* parent, DWORD style, UINT id)
{
    if (GetWidget() || !parent)
        return FALSE;
    auto* bar = new QWidget(parent->GetChildParent());
    // SetIndicators casts the widget's layout to this type without a test, so the bar must keep a
    // horizontal box layout.
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    AttachToFrame(bar, parent, style, id);
    return TRUE;
}

BOOL CStatusBar::SetIndicators(const UINT* ids, int count)
{
    QWidget* bar = GetWidget();
    if (!bar)
        return FALSE;
    // The panes hold plain pointers, so the labels are deleted before the vector is cleared; a
    // deleted label also leaves the layout. The ids array must hold count entries.
    for (Pane& pane : m_panes)
        delete pane.label;
    m_panes.clear();
    auto* layout = static_cast<QHBoxLayout*>(bar->layout());
    for (int i = 0; i < count; ++i) {
        const UINT id = ids[i];
        auto* label = new QLabel(bar);
        label->setObjectName(QString::number(id));
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
        if (id != ID_SEPARATOR) {
            CString text;
            text.LoadString(id);
            label->setText(text.toQString());
        }
        // Stretch 1 lets a separator pane take the free width, while the indicator panes stay as
        // wide as their text needs. Several separator panes share the free width.
        layout->addWidget(label, id == ID_SEPARATOR ? 1 : 0);
        m_panes.push_back(Pane{id, label});
    }
    return TRUE;
}

UINT CStatusBar::GetItemID(int index) const
{
    return index < 0 || index >= GetCount() ? 0 : m_panes[static_cast<size_t>(index)].id;
}

BOOL CStatusBar::SetPaneText(int index, LPCWSTR text)
{
    if (index < 0 || index >= GetCount())
        return FALSE;
    // A null text empties the pane.
    m_panes[static_cast<size_t>(index)].label->setText(text ? QString::fromUtf16(text) : QString());
    return TRUE;
}

CString CStatusBar::GetPaneText(int index) const
{
    if (index < 0 || index >= GetCount())
        return CString();
    return CString(m_panes[static_cast<size_t>(index)].label->text());
}

int CStatusBar::GetLayoutExtent() const
{
    QWidget* w = GetWidget();
    // The answer is a height whatever the alignment, and at least 20 pixels: a hint of 14 gives
    // 20, a hint of 26 stays 26.
    return w ? std::max(w->sizeHint().height(), 20) : 0;
}
