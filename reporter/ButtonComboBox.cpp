/*
 * Implements a button that shows the picture of the selected item above a drop arrow and opens a
 * menu of items sorted by name. Each change of selection goes through ShowItem, which moves the
 * menu's check mark and copies the item's text and picture into the button. An event filter then
 * paints that copy over the normal button face. Items have ids from 0 up, -1 stands for no
 * selection, and the menu uses id + 1 as command. Only a choice made in the menu notifies the
 * parent; selecting from code does not.
 */
#include <reporter/ButtonComboBox.h>

#include <utility/PathUtils.h>

#include <platform/win/ui/Windowing.h>

#include <QEvent>
#include <QFileInfo>
#include <QMenu>
#include <QPainter>
#include <QToolButton>

#include <algorithm>

// Draws the picture and the arrow over the kit's face: the face is painted
// first by passing the paint event on, then the hook paints on top.
class CButtonComboBox::CPaintHook : public QObject
{
public:
    explicit CPaintHook(CButtonComboBox* owner) : m_owner(owner) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // While the face is being painted, a paint event that comes through here is let past, so
        // the picture is not drawn from within the face's own painting.
        if (event->type() != QEvent::Paint || m_inFace)
            return false;
        auto* button = static_cast<QWidget*>(watched);
        m_inFace = true;
        // The cast reaches event through QObject, where it is public; in QWidget it is protected.
        static_cast<QObject*>(button)->event(event);
        m_inFace = false;
        QPainter painter(button);
        m_owner->DrawPicture(painter);
        // Stops the normal delivery, which would paint the face again and cover the picture.
        return true;
    }

private:
    CButtonComboBox* m_owner;
    bool m_inFace = false;
};

// Returns whether anything changed, so callers can spare a menu rebuild. Null counts as empty
// text. The picture is loaded only when the path differs, ignoring case, so a file replaced under
// the same path is not read again. A missing or unreadable file leaves no picture and an aspect of
// 1.0; a picture of 200 by 100 gives 2.0.
bool CButtonComboBox::CButtonComboData::SetContents(LPCWSTR name, LPCWSTR imagePath)
{
    bool changed = false;
    const CString newName = name ? name : u"";
    if (m_strName != newName) {
        m_strName = newName;
        changed = true;
    }
    const CString path = imagePath ? imagePath : u"";
    if (path.CompareNoCase(m_strImagePath) == 0)
        return changed;
    m_pImage.reset();
    m_dAspect = 1.0;
    m_strImagePath = path;
    const QFileInfo info(path.qt());
    if (!path.IsEmpty() && info.exists() && !info.isDir()) {
        auto image = std::make_unique<QImage>(path.qt());
        if (!image->isNull()) {
            m_dAspect = image->height() > 0 ? double(image->width()) / image->height() : 1.0;
            m_pImage = std::move(image);
        }
    }
    return true;
}

CButtonComboBox::CButtonComboBox()
{
    m_menu.CreatePopupMenu();
}

CButtonComboBox::~CButtonComboBox()
{
    if (QWidget* widget = GetWidget())
        widget->removeEventFilter(m_hook);
    delete m_hook;
}

// The base class must succeed first, since it makes the widget the paint filter is installed on.
// The parent is kept to receive WM_COMMAND when a menu choice changes the selection. With no items
// yet, the button starts disabled.
BOOL CButtonComboBox::Create(LPCWSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    if (!CMenuButton::Create(text, style, rect, parent, id))
        return FALSE;
    SetMenu(&m_menu);
    m_owner = parent;
    m_hook = new CPaintHook(this);
    GetWidget()->installEventFilter(m_hook);
    UpdateEnabled();
    return TRUE;
}

CButtonComboBox::CButtonComboData* CButtonComboBox::FindItem(int id) const
{
    for (const auto& item : m_aItems)
        if (item->m_nId == id)
            return item.get();
    return nullptr;
}

// Returns the id, or -1 for a negative one, which would clash with the value for no selection. An
// existing id is updated in place, and the menu is rebuilt only if its name or picture path
// changed.
int CButtonComboBox::AddOrUpdateItem(int id, LPCWSTR name, LPCWSTR imagePath)
{
    if (id < 0)
        return -1;
    if (CButtonComboData* item = FindItem(id)) {
        if (item->SetContents(name, imagePath)) {
            if (id == m_nSelectedId)
                ShowItem(*item);
            RebuildMenu();
        }
        return id;
    }
    auto item = std::make_unique<CButtonComboData>();
    item->m_nId = id;
    item->SetContents(name, imagePath);
    m_aItems.push_back(std::move(item));
    RebuildMenu();
    return id;
}

// With showPlaceholder false, the selected id, text and picture stay as they were although the
// items are gone.
void CButtonComboBox::RemoveAllItems(bool showPlaceholder)
{
    m_menu.DestroyMenu();
    m_menu.CreatePopupMenu();
    m_aItems.clear();
    if (showPlaceholder)
        SelectNone();
    UpdateEnabled();
}

// Returns the id selected before. The result -1 can mean that nothing was selected, that the id is
// unknown and nothing changed, or that -1 itself was asked for.
int CButtonComboBox::SelectById(int id)
{
    if (id == -1) {
        SelectNone();
        return -1;
    }
    const CButtonComboData* item = FindItem(id);
    if (!item)
        return -1;
    const int previous = m_nSelectedId;
    ShowItem(*item);
    Repaint();
    return previous;
}

int CButtonComboBox::SelectNone()
{
    const int previous = m_nSelectedId;
    ShowItem(m_noneItem);
    Repaint();
    return previous;
}

CString CButtonComboBox::GetSelectedText() const
{
    if (const CButtonComboData* item = FindItem(m_nSelectedId))
        return item->m_strName;
    // Reached when the selected id has no item, as with the placeholder or after
    // RemoveAllItems(false); the text remembered by ShowItem is used then.
    return m_strSelectedText;
}

void CButtonComboBox::SetNoneItem(LPCWSTR text, LPCWSTR imagePath)
{
    m_noneItem.SetContents(text, imagePath);
    // ShowItem works on copies, so a placeholder already on display must be shown again to pick up
    // the new contents.
    if (m_nSelectedId == -1)
        SelectNone();
}

void CButtonComboBox::SetDefaultImage(LPCWSTR text, LPCWSTR imagePath)
{
    m_defaultImageItem.SetContents(text, imagePath);
    // Only an item without a picture of its own borrows the default one, so others need no
    // refresh.
    if (const CButtonComboData* item = FindItem(m_nSelectedId); item && !item->m_pImage) {
        ShowItem(*item);
        Repaint();
    }
}

void CButtonComboBox::ShowItem(const CButtonComboData& item)
{
    if (m_menu.IsLoaded()) {
        // The old check mark is removed before m_nSelectedId is overwritten below, as the old id
        // is needed to find its entry.
        if (m_nSelectedId >= 0)
            m_menu.CheckMenuItem(static_cast<UINT>(m_nSelectedId + 1), MF_BYCOMMAND | MF_UNCHECKED);
        if (item.m_nId >= 0)
            m_menu.CheckMenuItem(static_cast<UINT>(item.m_nId + 1), MF_BYCOMMAND | MF_CHECKED);
    }
    m_nSelectedId = item.m_nId;
    m_strSelectedText = item.m_strName;
    m_pSelectedPicture.reset();
    m_dPictureAspect = 1.0;
    if (item.m_pImage) {
        // A copy of its own, so the button can go on painting after the item is changed or
        // removed.
        m_pSelectedPicture = std::make_unique<QImage>(*item.m_pImage);
        m_dPictureAspect = item.m_dAspect;
    } else if (m_defaultImageItem.m_pImage) {
        m_pSelectedPicture = std::make_unique<QImage>(*m_defaultImageItem.m_pImage);
        m_dPictureAspect = m_defaultImageItem.m_dAspect;
    }
}

void CButtonComboBox::RebuildMenu()
{
    m_menu.DestroyMenu();
    m_menu.CreatePopupMenu();
    // Sorts pointers only, so m_aItems keeps the order in which the items were added.
    std::vector<const CButtonComboData*> sorted;
    for (const auto& item : m_aItems)
        sorted.push_back(item.get());
    // The exchange sort by name ignoring case.
    for (size_t i = 0; i < sorted.size(); ++i)
        for (size_t j = i + 1; j < sorted.size(); ++j)
            if (sorted[j]->m_strName.CompareNoCase(sorted[i]->m_strName) < 0)
                std::swap(sorted[i], sorted[j]);
    // The command is id + 1 because TrackPopupMenu returns 0 when nothing is chosen: item 0
    // becomes command 1 and stays distinguishable.
    for (const CButtonComboData* item : sorted)
        m_menu.AppendMenu(0, static_cast<UINT_PTR>(item->m_nId + 1), item->m_strName);
    SetMenu(&m_menu);
    UpdateEnabled();
}

void CButtonComboBox::UpdateEnabled()
{
    if (GetWidget())
        EnableWindow(!m_aItems.empty());
}

void CButtonComboBox::Repaint()
{
    if (QWidget* widget = GetWidget())
        widget->repaint();
}

// Leaves m_nMenuResult at 0 unless a different item is chosen; picking the current item again, or
// closing the menu, tells the parent nothing. m_bMenuDown keeps a second call from opening another
// menu while the first is still up.
void CButtonComboBox::OnShowMenu()
{
    m_nMenuResult = 0;
    QWidget* widget = GetWidget();
    if (!widget || !m_menu.IsLoaded() || m_bMenuDown)
        return;
    const QPoint anchor = widget->mapToGlobal(QPoint(0, widget->height()));
    auto* button = qobject_cast<QToolButton*>(widget);
    m_bMenuDown = true;
    if (button)
        button->setDown(true);
    const UINT chosen =
        static_cast<UINT>(m_menu.TrackPopupMenu(TPM_NONOTIFY | TPM_RETURNCMD, anchor.x(), anchor.y(), this));
    m_bMenuDown = false;
    if (chosen > 0) {
        const int id = static_cast<int>(chosen) - 1;
        if (id != m_nSelectedId) {
            if (const CButtonComboData* item = FindItem(id)) {
                // Done before the message goes out, so a parent that asks for the selection in its
                // handler gets the new one.
                ShowItem(*item);
                m_nMenuResult = chosen;
                if (CWnd* parent = m_owner ? m_owner : GetParent())
                    parent->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID()), 0),
                                        reinterpret_cast<LPARAM>(widget));
            }
        }
    }
    if (button)
        button->setDown(false);
    // A grab left on the button would keep sending it mouse events meant for other widgets.
    if (QWidget* grabber = QWidget::mouseGrabber(); grabber == widget)
        widget->releaseMouse();
    Repaint();
}

QRect CButtonComboBox::GetArrowRect() const
{
    const QWidget* widget = GetWidget();
    if (!widget)
        return {};
    const QRect client = widget->rect();
    return QRect((client.width() - kArrowWidth) / 2, client.height() - 3 - kArrowHeight, kArrowWidth, kArrowHeight);
}

QRect CButtonComboBox::GetPictureRect() const
{
    const QWidget* widget = GetWidget();
    if (!widget)
        return {};
    const QRect client = widget->rect();
    const QRect arrow = GetArrowRect();
    // Leaves 3 pixels at the sides, at the top and above the arrow. The max calls keep a very
    // small button from giving negative sizes. With a width of 66 and the arrow's top at 46, the
    // area is 60 by 40.
    QRect area(3, 3, std::max(0, client.width() - 6), std::max(0, arrow.top() - 3 - 3));
    if (m_pSelectedPicture) {
        const QSize own = m_pSelectedPicture->size();
        // A picture that fits is centred at its own size: 20 by 10 in that area lands at (23, 18).
        // A larger one gets the whole area and is stretched to it.
        if (own.width() <= area.width() && own.height() <= area.height())
            area = QRect(area.left() + (area.width() - own.width()) / 2,
                         area.top() + (area.height() - own.height()) / 2, own.width(), own.height());
    }
    return area;
}

QImage CButtonComboBox::GreyAtHalfAlpha(const QImage& image)
{
    // This format lets each scan line be read as QRgb values, and the source image stays
    // untouched.
    QImage out = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            const QRgb p = line[x];
            const int grey =
                std::clamp(static_cast<int>(0.299 * qRed(p) + 0.587 * qGreen(p) + 0.114 * qBlue(p) + 0.5), 0, 255);
            // Opaque pure red, for instance, has a grey of 76 and an alpha of 127.
            line[x] = qRgba(grey, grey, grey, qAlpha(p) / 2);
        }
    }
    return out;
}

void CButtonComboBox::DrawPicture(QPainter& painter)
{
    const QWidget* widget = GetWidget();
    if (!widget)
        return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_pSelectedPicture) {
        const QRect area = GetPictureRect();
        if (area.width() > 0 && area.height() > 0) {
            if (widget->isEnabled())
                painter.drawImage(area, *m_pSelectedPicture);
            else
                painter.drawImage(area, GreyAtHalfAlpha(m_pSelectedPicture->scaled(area.size(), Qt::IgnoreAspectRatio,
                                                                                   Qt::SmoothTransformation)));
        }
    }
    // The drop arrow.
    const QRect arrow = GetArrowRect();
    const QColor colour =
        widget->palette().color(widget->isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText);
    QPolygon triangle;
    // QRect's right and bottom lie one pixel inside the edge, hence the + 1. An arrow starting at
    // 10 and 8 wide runs from 10 to 18, with its tip at 14.
    triangle << arrow.topLeft() << QPoint(arrow.right() + 1, arrow.top())
             << QPoint(arrow.left() + arrow.width() / 2, arrow.bottom() + 1);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawPolygon(triangle);
}
