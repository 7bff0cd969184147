/*
 * Draws a push button from a background picture and an overlay on top. Mode and enabled state
 * select the three background pictures in LoadStateImages, the start condition selects the
 * overlay, and DrawItem combines them according to the pressed, hot and focus states. Changes of
 * mode or enabling must therefore pass through LoadStateImages before the next paint.
 */
#include <controls/CaptureButton.h>

#include <controls/MemDC.h>

#include <platform/win/ui/Gdi.h>

#include <QPainter>
#include <QWidget>

namespace {

// Pictures by mode: normal, hot, pressed.
constexpr UINT kModeImages[3][3] = {{11156, 11157, 11158}, {11146, 11147, 11148}, {11143, 11144, 11145}};
constexpr UINT kDisabledImage = 11155;
// Indexed by start condition; conditions 4 and 5 share a picture.
constexpr UINT kOverlays[7] = {11154, 11152, 11149, 11150, 11151, 11151, 11153};
// Rows are modes and columns start conditions: mode 2 with condition 2 gives 10046.
constexpr UINT kTips[5][7] = {{11051, 11053, 11061, 11063, 11065, 11074, 11068},
                              {11074, 11054, 11062, 11064, 11066, 11074, 11069},
                              {11052, 11054, 10046, 10045, 11067, 11067, 11070},
                              {11073, 11073, 11073, 11073, 11073, 11073, 11073},
                              {11072, 11072, 11072, 11072, 11072, 11072, 11072}};

} // namespace

CCaptureButton::CCaptureButton()
{
    LoadStateImages();
    SetStartCondition(0);
}

void CCaptureButton::PreSubclassWindow()
{
    ModifyStyle(BS_TYPEMASK, BS_OWNERDRAW);
    // Qt otherwise reports mouse moves only while a button is held, and the hot picture would not
    // appear on hovering.
    if (QWidget* w = GetWidget())
        w->setMouseTracking(true);
    // The disabled picture depends on the window, which exists only now.
    LoadStateImages();
}

void CCaptureButton::SetMode(int mode)
{
    if (mode == m_mode)
        return;
    m_mode = mode;
    LoadStateImages();
}

void CCaptureButton::SetStartCondition(int index)
{
    // The IsLoaded test lets the current index load when no overlay is there yet. An index outside
    // 0 to 6 keeps the present overlay.
    if ((index != m_startCondition || !m_overlay.IsLoaded()) && index >= 0 && index <= 6) {
        m_startCondition = index;
        m_overlayId = kOverlays[index];
        m_overlay.Load(m_overlayId, u"PNG");
    }
    Invalidate();
}

BOOL CCaptureButton::EnableWindow(BOOL enable)
{
    const BOOL was = CButton::EnableWindow(enable);
    // Must follow the base call, since the choice of pictures reads the window's enabled state.
    LoadStateImages();
    Invalidate();
    return was;
}

// Modes 1 and 2 keep their pictures even when disabled. Modes 0, 3 and 4 need an enabled window,
// or the disabled picture fills all three slots. Other modes leave the loaded pictures as they
// are.
void CCaptureButton::LoadStateImages()
{
    const UINT* ids = nullptr;
    if (m_mode == 1)
        ids = kModeImages[0];
    else if (m_mode == 2)
        ids = kModeImages[1];
    else if (m_mode == 0 || m_mode == 3 || m_mode == 4)
        ids = (GetWidget() && IsWindowEnabled()) ? kModeImages[2] : nullptr;
    else
        return;
    for (int i = 0; i < 3; ++i)
        m_ids[i] = ids ? ids[i] : kDisabledImage;
    m_normal.Load(m_ids[0], u"PNG");
    m_hotImage.Load(m_ids[1], u"PNG");
    m_pressed.Load(m_ids[2], u"PNG");
}

CString CCaptureButton::GetTipText() const
{
    CString text;
    // Both indexes are checked because they go straight into kTips; out of range, the text stays
    // empty.
    if (m_mode >= 0 && m_mode <= 4 && m_startCondition >= 0 && m_startCondition <= 6)
        text.LoadString(kTips[m_mode][m_startCondition]);
    return text;
}

void CCaptureButton::FitToImage()
{
    QWidget* w = GetWidget();
    if (!w || !m_normal.IsLoaded())
        return;
    w->resize(m_normal.Image().size());
}

void CCaptureButton::DrawItem(DRAWITEMSTRUCT* item)
{
    QVXCtrl::CMemDC mem(item->hDC, &item->rcItem);
    QPainter* dc = mem.dc();
    const CRect r = item->rcItem;
    dc->fillRect(r.qt(), Qt::white);
    const auto draw = [dc](const QVXCtrl::QVXGDIPlus::BitmapResource& image, int x, int y) {
        // An image that did not load draws nothing.
        if (image.IsLoaded())
            dc->drawImage(x, y, image.Image());
    };
    // Pressed wins over hot, and the overlay moves by one pixel each way to look pushed in.
    if (item->itemState & ODS_SELECTED) {
        draw(m_pressed, r.left, r.top);
        draw(m_overlay, 1, 1);
    } else {
        draw(m_hot ? m_hotImage : m_normal, r.left, r.top);
        draw(m_overlay, 0, 0);
    }
    if (GetFocus() == this) {
        CRect focus = r;
        focus.DeflateRect(3, 3);
        DrawFocusRect(dc, focus);
    }
}

LRESULT CCaptureButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_MOUSEMOVE:
        // Repaints only when the hot state changes, not on each move.
        if (!m_hot) {
            m_hot = true;
            Invalidate();
        }
        break;
    case WM_MOUSELEAVE:
        if (m_hot) {
            m_hot = false;
            Invalidate();
        }
        break;
    case WM_ERASEBKGND:
        // DrawItem fills its whole rectangle with white first, so erasing beforehand would only
        // add flicker.
        return TRUE;
    default:
        break;
    }
    return CButton::WindowProc(message, wParam, lParam);
}
