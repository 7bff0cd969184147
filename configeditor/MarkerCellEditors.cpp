/*
 * Runs the two cell editors of the marker list, a drop-down for the type in column 1 and a button
 * with a palette for the colour in column 0. BeginEdit lays a Qt control over the cell and
 * remembers the starting value. The type edit ends when its control loses the focus, so Enter,
 * Escape and Tab work by moving the focus; the colour edit ends in EndEdit, which keys, picks and
 * focus loss all reach. Both endings first call Forget on the control, then write the cell unless
 * m_cancelled is set, and close last. m_ending keeps an ending from running twice.
 */
#include <configeditor/MarkerCellEditors_p.h>
#include <configeditor/InPlaceWindow_p.h>

#include <configeditor/PageControls_p.h>

#include <config/MarkerMap.h>
#include <resources/manager/configeditor_ids.h>

#include <platform/win/MessageBox.h>
#include <platform/win/ui/ColorDialog.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QPainter>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>

using tavex::configeditor::Text;

namespace {

// The palette's colours, five to a row.
const COLORREF kPalette[] = {0x000000, 0x808080, 0xC0C0C0, 0xFFFFFF, 0x0000FF, 0x000080, 0x0080FF,
                             0x80FF,   0x00FFFF, 0x008080, 0x00FF00, 0x008000, 0xFFFF00, 0x808000,
                             0xFF0000, 0x800000, 0xFF00FF, 0x800080, 0xFF8080, 0x8080FF};

class InPlaceCombo : public CInPlaceWindow<QComboBox>
{
public:
    InPlaceCombo(CInPlaceEditorBase* owner, CDefinitionListCtrl* list, QWidget* parent)
        : CInPlaceWindow<QComboBox>(owner, parent), m_list(list)
    {
    }
    // The drop-down part closing (a letter chosen) ends the edit at once;
    // arrows on the closed box only change the selection.
    void hidePopup() override
    {
        QComboBox::hidePopup();
        // TakeFocus moves the focus off the box, and that loss runs OnFocusOut. Once Forget has
        // cleared m_owner, a late hidePopup leaves the focus alone.
        if (m_owner)
            m_list->TakeFocus();
    }

private:
    CDefinitionListCtrl* m_list;
};

class InPlaceColorWindow : public CInPlaceWindow<QToolButton>
{
public:
    InPlaceColorWindow(CMarkerListCtrl::CInPlaceColorButton* owner, QWidget* parent)
        : CInPlaceWindow<QToolButton>(owner, parent), m_button(owner)
    {
        // A tool button takes the focus only by Tab by default; the edit relies on focus loss, so
        // clicks must give it focus too.
        setFocusPolicy(Qt::StrongFocus);
        setAutoRaise(false);
    }
    void SetShown(COLORREF color)
    {
        m_shown = color;
        update();
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QToolButton::paintEvent(event);
        QPainter painter(this);
        painter.fillRect(rect().adjusted(4, 3, -4, -4), ToQColor(m_shown));
        painter.setPen(palette().color(QPalette::Dark));
        // drawRect paints one pixel beyond its width and height, hence -5 against the fill's -4.
        // On a 40 by 20 button both cover 32 by 13 pixels.
        painter.drawRect(rect().adjusted(4, 3, -5, -5));
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        QToolButton::mousePressEvent(event);
        // Forget clears m_owner but not m_button, so m_owner is the one to test before using
        // either.
        if (m_owner)
            m_button->OpenPalette();
    }

private:
    CMarkerListCtrl::CInPlaceColorButton* m_button;
    COLORREF m_shown = 0xFFFFFF;
};

} // namespace

// ---- the type editor ----

QComboBox* CMarkerListCtrl::CInPlaceComboBox::Combo() const
{
    return qobject_cast<QComboBox*>(Window());
}

bool CMarkerListCtrl::CInPlaceComboBox::Owns(QWidget* widget) const
{
    if (CInPlaceEditorBase::Owns(widget))
        return true;
    QComboBox* combo = Combo();
    QWidget* popup = combo ? combo->view()->window() : nullptr;
    // The drop-down list lives in a top-level window of its own, so it has to be matched apart
    // from the box.
    return popup && widget && (widget == popup || popup->isAncestorOf(widget));
}

bool CMarkerListCtrl::CInPlaceComboBox::BeginEdit(const CRect& rect, const CString& text, int row, int column)
{
    if (IsOpen() || !m_markers->CheckBeforeEditor())
        return false;
    QTableWidget* table = m_markers->GetTable();
    auto* combo = new InPlaceCombo(this, m_list, table->viewport());
    combo->setObjectName(QStringLiteral("12"));
    combo->setGeometry(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    combo->setFont(table->font());
    m_start = text;
    int selected = -1;
    for (DWORD type = 1; type <= 26; ++type) {
        const CString letter = MarkerTypeName(type);
        const bool own = letter.qt().compare(text.qt(), Qt::CaseInsensitive) == 0;
        // Letters used by other rows are left out, but the row's own stays although it counts as
        // used. If type 1 is used elsewhere and type 3 is the row's own, type 2 gets index 0 and
        // type 3 index 1.
        if (!own && m_markers->IsUsedType(letter))
            continue;
        if (own)
            selected = combo->count();
        combo->addItem(letter.qt());
    }
    // Adding the first item to an empty box selects it. Setting -1 undoes that when the row's text
    // matches no letter, and OnFocusOut then falls back to m_start.
    combo->setCurrentIndex(selected);
    combo->show();
    Opened(combo, row, column);
    combo->setFocus(Qt::OtherFocusReason);
    return true;
}

bool CMarkerListCtrl::CInPlaceComboBox::OnKeyDown(int virtualKey, bool shift)
{
    if (virtualKey == VK_ESCAPE || virtualKey == VK_RETURN) {
        // Must be set before the focus moves, because OnFocusOut reads it while TakeFocus runs.
        if (virtualKey == VK_ESCAPE)
            m_cancelled = true;
        m_list->TakeFocus();
        return true;
    }
    if (virtualKey != VK_TAB)
        return false;
    const int row = m_list->GetSelectedRow();
    if (row < 0 || row >= m_list->GetItemCount())
        return false;
    // The open edit ends as the next cell takes the focus.
    m_markers->BeginEdit(row, shift ? 0 : 2);
    // Still open means that no other cell took the focus, so the list takes it to end the edit.
    if (IsOpen())
        m_list->TakeFocus();
    return true;
}

void CMarkerListCtrl::CInPlaceComboBox::OnFocusOut()
{
    QComboBox* combo = Combo();
    if (!combo || m_ending)
        return;
    // Writing cells and closing the control can move the focus and lead back here.
    m_ending = true;
    // Only a chosen letter is written: a row whose own type is not offered
    // (" (generic)") keeps it.
    const CString text(combo->currentIndex() >= 0 ? combo->currentText() : m_start.qt());
    static_cast<InPlaceCombo*>(combo)->Forget();
    if (!m_cancelled && text != m_start) {
        m_markers->SetCellText(m_row, m_column, text);
        // A row without a type only claims its new letter, and gets the colour text "0x000080FF"
        // if it has none. A row that had a type also releases the old letter, so that other rows
        // are offered it again.
        if (m_start.IsEmpty()) {
            m_markers->AddUsedType(text);
            if (m_markers->GetItemText(m_row, 0).IsEmpty())
                m_markers->SetCellText(m_row, 0, ColorText(0x80FF));
        } else {
            m_markers->RemoveUsedType(m_start);
            m_markers->AddUsedType(text);
        }
    }
    Close();
    m_ending = false;
}

// ---- the colour editor ----

bool CMarkerListCtrl::CInPlaceColorButton::Owns(QWidget* widget) const
{
    if (CInPlaceEditorBase::Owns(widget))
        return true;
    QWidget* palette = m_palette.data();
    if (palette && widget && (widget == palette || palette->isAncestorOf(widget)))
        return true;
    // The colour dialog opened from the palette.
    return widget && widget->window() && widget->window()->objectName() == QLatin1String("ColorDialog");
}

bool CMarkerListCtrl::CInPlaceColorButton::BeginEdit(const CRect& rect, COLORREF color, int row, int column)
{
    if (IsOpen() || !m_markers->CheckBeforeEditor())
        return false;
    QTableWidget* table = m_markers->GetTable();
    auto* button = new InPlaceColorWindow(this, table->viewport());
    button->setObjectName(QStringLiteral("13"));
    button->setGeometry(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top + 3);
    button->setFont(table->font());
    m_start = color;
    m_color = color;
    // An empty cell shows white, while m_color keeps the colour passed in.
    button->SetShown(m_markers->GetItemText(row, 0).IsEmpty() ? 0xFFFFFF : color);
    button->show();
    m_chosen = false;
    Opened(button, row, column);
    button->setFocus(Qt::OtherFocusReason);
    return true;
}

void CMarkerListCtrl::CInPlaceColorButton::OpenPalette()
{
    if (!IsOpen() || m_palette)
        return;
    // Set by opening the palette, not by picking: an edit in which it was never opened writes
    // nothing.
    m_chosen = true;
    auto* palette = new QFrame(Window(), Qt::Popup);
    palette->setObjectName(QStringLiteral("ColorPalette"));
    palette->setFrameShape(QFrame::StyledPanel);
    auto* grid = new QGridLayout(palette);
    grid->setSpacing(2);
    grid->setContentsMargins(3, 3, 3, 3);
    int index = 0;
    for (COLORREF color : kPalette) {
        auto* swatch = new QToolButton(palette);
        swatch->setObjectName(ColorText(color).qt());
        swatch->setFixedSize(18, 18);
        swatch->setStyleSheet(QStringLiteral("background-color: %1;").arg(ToQColor(color).name()));
        swatch->setCheckable(true);
        swatch->setChecked(color == m_color);
        QObject::connect(swatch, &QToolButton::clicked, palette, [this, color] { Pick(color); });
        // Fills row by row: index 7 goes to row 1, column 2.
        grid->addWidget(swatch, index / kColumns, index % kColumns);
        ++index;
    }
    auto* custom = new QPushButton(Text(IDS_COLOR_CUSTOM).qt(), palette);
    custom->setObjectName(QString::number(IDS_COLOR_CUSTOM));
    QObject::connect(custom, &QPushButton::clicked, palette, [this] { PickCustom(); });
    // Rounds up so the button never shares a row with swatches: 20 colours give 24 / 5 = row 4,
    // across all five columns.
    grid->addWidget(custom, (index + kColumns - 1) / kColumns, 0, 1, kColumns);
    palette->adjustSize();
    palette->move(Window()->mapToGlobal(QPoint(0, Window()->height())));
    m_palette = palette;
    palette->show();
}

void CMarkerListCtrl::CInPlaceColorButton::Pick(COLORREF color)
{
    m_color = color;
    if (QFrame* palette = m_palette.data()) {
        // Cleared before hiding, since OnFocusOut ignores focus loss while it is set. The frame is
        // deleted later because the clicked signal of one of its children is still being
        // delivered.
        m_palette = nullptr;
        palette->hide();
        palette->deleteLater();
    }
    EndEdit();
}

void CMarkerListCtrl::CInPlaceColorButton::PickCustom()
{
    if (QFrame* palette = m_palette.data()) {
        m_palette = nullptr;
        palette->hide();
        palette->deleteLater();
    }
    CColorDialog dialog(m_color, CC_FULLOPEN | CC_RGBINIT, m_list);
    // The dialog shows the process's custom colours and gives them back.
    dialog.m_cc.lpCustColors = CMarkerListCtrl::CustomColors();
    // OK ends the edit through Pick. Cancel keeps it going with its colour unchanged, and the
    // button gets the focus back if the edit is still open.
    if (dialog.DoModal() == IDOK)
        Pick(dialog.GetColor());
    else if (IsOpen())
        Window()->setFocus(Qt::OtherFocusReason);
}

bool CMarkerListCtrl::CInPlaceColorButton::OnKeyDown(int virtualKey, bool shift)
{
    if (virtualKey == VK_RETURN || virtualKey == VK_ESCAPE) {
        if (virtualKey == VK_ESCAPE)
            m_cancelled = true;
        EndEdit();
        return true;
    }
    if (virtualKey != VK_TAB)
        return false;
    // Ends first, so that a letter EndEdit gives to an empty row is in place before the next cell
    // opens.
    EndEdit();
    const int row = m_list->GetSelectedRow();
    if (row < 0)
        return true;
    if (shift) {
        m_list->TakeFocus();
        // Shift+Tab goes to column 2 of the row above; from row 0 it returns false so that the key
        // can leave the list.
        if (row - 1 >= 0) {
            m_list->SelectOnly(row - 1);
            m_markers->BeginEdit(row - 1, 2);
            return true;
        }
        m_list->SetTabLeaves();
        return false;
    }
    // Tab skips the type of a recorded row in ProjectStudy and goes straight to column 2. In other
    // modes no editor opens, yet the key counts as handled.
    if (m_list->GetMode() == StudyDetailsMode::Setup ||
        (m_list->GetMode() == StudyDetailsMode::ProjectStudy && !m_markers->IsRecordedRow(row)))
        m_markers->BeginEdit(row, 1);
    else if (m_list->GetMode() == StudyDetailsMode::ProjectStudy)
        m_markers->BeginEdit(row, 2);
    return true;
}

void CMarkerListCtrl::CInPlaceColorButton::OnFocusOut()
{
    // The palette and the colour dialog take the focus while they are up.
    if (m_palette || !IsOpen())
        return;
    EndEdit();
}

void CMarkerListCtrl::CInPlaceColorButton::EndEdit()
{
    if (!IsOpen() || m_ending)
        return;
    m_ending = true;
    static_cast<InPlaceColorWindow*>(Window())->Forget();
    if (QFrame* palette = m_palette.data()) {
        m_palette = nullptr;
        palette->hide();
        palette->deleteLater();
    }
    if (!m_cancelled && m_chosen) {
        const int row = m_row;
        // A row with neither colour nor type takes a free letter along with its colour; if none is
        // free, the colour can still be written.
        if (m_markers->GetItemText(row, 0).IsEmpty() && m_markers->GetItemText(row, 1).IsEmpty()) {
            CString letter;
            if (m_markers->GetFreeTypeName(letter)) {
                m_markers->SetItemText(row, 1, letter);
                m_markers->AddUsedType(letter);
            }
        }
        // An unchanged colour is not rewritten, except 0x80FF: a cell that is still empty may have
        // started with that value and would otherwise stay empty.
        if (m_color != m_start || m_color == 0x80FF)
            m_markers->SetCellText(row, m_column, ColorText(m_color));
    }
    // Read before Close, while the button is still there. The list gets the focus only if the
    // button had it, so a control the user has moved to keeps it.
    const bool focused = Window()->hasFocus();
    Close();
    if (focused)
        m_list->GetWidget()->setFocus(Qt::OtherFocusReason);
    m_ending = false;
}
