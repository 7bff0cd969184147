#include <controls/QVXButton.h>

#include <resources/manager/controls_ids.h>

#include <platform/win/ui/GdiObjects.h>

#include <QAbstractButton>
#include <QEvent>
#include <QPainter>
#include <QWidget>

namespace QVXCtrl {

namespace {

constexpr WPARAM kCuesTab = 0x10002;   // UIS_CLEAR, UISF_HIDEFOCUS
constexpr WPARAM kCuesAlt = 0x30002;   // UIS_CLEAR, UISF_HIDEFOCUS | UISF_HIDEACCEL
constexpr UINT kTextFormatBits = 0x2F; // alignment and line bits that the style decides

bool IsArrow(int key)
{
    return key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN;
}

void Select(QPainter* dc, const CFont& font)
{
    if (font.IsCreated())
        dc->setFont(font.qt());
}

} // namespace

// ---- image list ----

int QVXImageList::AddIcon(HICON icon, bool destroy)
{
    const int index = Add(icon);
    if (destroy)
        DestroyIcon(icon);
    return index;
}

int QVXImageList::AddIconResource(UINT iconId, int width, int height, bool grey)
{
    HICON icon = LoadIconResource(iconId, width, height);
    if (!icon)
        return -1;
    if (m_grey || grey) {
        HICON greyed = CreateGrayedIcon(icon);
        DestroyIcon(icon);
        icon = greyed;
    }
    return icon ? AddIcon(icon, true) : -1;
}

HICON CreateGrayedIcon(HICON icon)
{
    QImage image = GetIconImage(icon);
    if (image.isNull())
        return nullptr;
    image = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int g = static_cast<int>(0.299 * qRed(row[x]) + 0.587 * qGreen(row[x]) + 0.114 * qBlue(row[x]));
            row[x] = qRgba(g, g, g, qAlpha(row[x]) / 3);
        }
    }
    return CreateIconFromImage(image);
}

// ---- QVXButton ----

QVXButton::QVXButton() = default;

QVXButton::~QVXButton()
{
    if (m_theme)
        ThemeLibrary::CloseThemeData(m_theme);
}

void QVXButton::SetTextLogFont(const LOGFONT& font)
{
    m_font.DeleteObject();
    m_font.CreateFontIndirect(&font);
    Invalidate();
}

void QVXButton::SetTextFont(const CFont& font)
{
    LOGFONT lf{};
    if (font.GetLogFont(&lf))
        SetTextLogFont(lf);
}

void QVXButton::UpdateTextFormat(bool reset)
{
    UINT format = reset ? 0 : (m_textFormat & ~kTextFormatBits);
    const DWORD style = m_style;
    const DWORD type = style & BS_TYPEMASK;
    if ((style & BS_CENTER) == BS_CENTER)
        format |= DT_CENTER;
    else if (style & BS_RIGHT)
        format |= DT_RIGHT;
    else if (!(style & BS_LEFT) && (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON || type == BS_USERBUTTON))
        format |= DT_CENTER;
    if ((style & BS_VCENTER) == BS_VCENTER)
        format |= DT_VCENTER;
    else if (style & BS_TOP)
        format |= DT_TOP;
    else if (style & BS_BOTTOM)
        format |= DT_BOTTOM;
    else
        format |= DT_VCENTER;
    format |= (style & BS_MULTILINE) ? DT_WORDBREAK : DT_SINGLELINE;
    if (m_exStyle & WS_EX_RTLREADING)
        format |= DT_RTLREADING;
    m_textFormat = format;
    Invalidate();
}

void QVXButton::PreSubclassWindow()
{
    if (m_useTheme) {
        m_theme = ThemeLibrary::OpenThemeData(GetSafeHwnd(), u"Button");
        m_hotTracking = m_theme != nullptr;
    }
    if (QWidget* parent = GetWidget()->parentWidget()) {
        if (CFont* font = CFont::FromHandle(reinterpret_cast<HFONT>(::SendMessage(parent, WM_GETFONT)))) {
            LOGFONT lf{};
            if (font->GetLogFont(&lf))
                m_font.CreateFontIndirect(&lf);
        }
    }
    m_style = GetStyle();
    m_exStyle = GetExStyle();
    m_isDefault = (m_style & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
    UpdateTextFormat(true);
    tavex::win::SetWidgetStyle(GetWidget(), (GetStyle() & ~0x1Fu) | BS_OWNERDRAW);
    QueryUIState();
}

BOOL QVXButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (message == WM_NOTIFY && reinterpret_cast<NMHDR*>(lParam)->code == NM_THEMECHANGED) {
        if (m_useTheme) {
            if (m_theme) {
                ThemeLibrary::CloseThemeData(m_theme);
                m_theme = ThemeLibrary::OpenThemeData(GetSafeHwnd(), u"Button");
            } else if (ThemeLibrary::IsThemeActive()) {
                m_theme = ThemeLibrary::OpenThemeData(GetSafeHwnd(), u"Button");
            }
            m_hotTracking = m_theme != nullptr;
            Invalidate();
        }
        *result = 0;
        return TRUE;
    }
    return CButton::OnChildNotify(message, wParam, lParam, result);
}

bool QVXButton::OnEvent(QEvent* event)
{
    if (event->type() == QEvent::StyleChange) {
        NMHDR header{};
        header.code = NM_THEMECHANGED;
        NotifyParent(this, &header);
    }
    return CButton::OnEvent(event);
}

void QVXButton::QueryUIState()
{
    m_focusHidden = false;
    m_textFormat &= ~DT_HIDEPREFIX;
    QWidget* parent = GetWidget() ? GetWidget()->parentWidget() : nullptr;
    const LRESULT state = parent ? ::SendMessage(parent, WM_QUERYUISTATE) : 0;
    if (state & UISF_HIDEFOCUS)
        m_focusHidden = true;
    if (state & UISF_HIDEACCEL)
        m_textFormat |= DT_HIDEPREFIX;
}

void QVXButton::ShowKeyboardCues(int key)
{
    QWidget* parent = GetWidget() ? GetWidget()->parentWidget() : nullptr;
    if (!parent)
        return;
    if (key == VK_TAB || IsArrow(key))
        ::SendMessage(parent, WM_CHANGEUISTATE, kCuesTab);
    else if (key == VK_MENU)
        ::SendMessage(parent, WM_CHANGEUISTATE, kCuesAlt);
}

void QVXButton::CheckKeyboardNavigation()
{
    if (GetAsyncKeyState(VK_TAB) & 0x8000)
        ShowKeyboardCues(VK_TAB);
    for (int key : {VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN})
        if (GetAsyncKeyState(key) & 0x8000) {
            ShowKeyboardCues(key);
            break;
        }
}

UINT QVXButton::GetDlgCode()
{
    return m_isDefault && !m_textOnly ? (DLGC_BUTTON | DLGC_DEFPUSHBUTTON) : (DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON);
}

LRESULT QVXButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SYSKEYDOWN:
        ShowKeyboardCues(static_cast<int>(wParam));
        return Default();
    case WM_KILLFOCUS: {
        const LRESULT result = Default();
        CheckKeyboardNavigation();
        return result;
    }
    case WM_DESTROY:
        if (m_theme) {
            ThemeLibrary::CloseThemeData(m_theme);
            m_theme = nullptr;
        }
        return CButton::WindowProc(message, wParam, lParam);
    case WM_GETDLGCODE:
        return GetDlgCode();
    case BM_SETSTYLE:
        if ((wParam & BS_OWNERDRAW) != BS_OWNERDRAW) {
            m_isDefault = (wParam & 1) != 0;
            Invalidate();
            return 0;
        } else {
            // A full style word: taken as the window's, then the text format again.
            const DWORD previous = m_style;
            tavex::win::SetWidgetStyle(GetWidget(), (GetStyle() & ~0xFFFFu) | (wParam & 0xFFFF));
            m_style = GetStyle();
            if (m_style != static_cast<DWORD>(wParam))
                tavex::win::SetWidgetStyle(GetWidget(), (GetStyle() & ~0xFFFFu) | (previous & 0xFFFF));
            UpdateTextFormat(false);
            return 0;
        }
    case WM_MOUSEMOVE:
        if (m_hotTracking && !m_hot) {
            m_hot = true;
            Invalidate();
        }
        return Default();
    case WM_MOUSELEAVE:
        if (m_hotTracking && m_hot) {
            m_hot = false;
            Invalidate();
        }
        return Default();
    case WM_UPDATEUISTATE:
    case WM_CHANGEUISTATE: {
        const WORD action = LOWORD(wParam);
        const WORD flags = HIWORD(wParam);
        if (action == UIS_INITIALIZE) {
            QueryUIState();
        } else if (action == UIS_CLEAR || action == UIS_SET) {
            const bool set = action == UIS_SET;
            if (flags & UISF_HIDEFOCUS)
                m_focusHidden = set;
            if (flags & UISF_HIDEACCEL)
                m_textFormat = set ? (m_textFormat | DT_HIDEPREFIX) : (m_textFormat & ~DT_HIDEPREFIX);
        }
        Invalidate();
        return 0;
    }
    case WM_ERASEBKGND:
        return m_transparent ? Default() : 1;
    default:
        return CButton::WindowProc(message, wParam, lParam);
    }
}

void QVXButton::DrawItem(DRAWITEMSTRUCT* item)
{
    if (item->CtlType != ODT_BUTTON || item->hwndItem != GetSafeHwnd())
        return;
    if (!m_textOnly) {
        DrawBackground(item);
        DrawDefaultFrame(item);
        DrawFace(item);
    }
    DrawText(item, false);
}

void QVXButton::DrawBackground(DRAWITEMSTRUCT* item)
{
    if (!m_transparent)
        FillSolidRect(item->hDC, item->rcItem, m_background.Resolve());
}

void QVXButton::DrawDefaultFrame(DRAWITEMSTRUCT* item)
{
    if (!(item->itemState & ODS_FOCUS) || Themed())
        return;
    FrameRect(item->hDC, item->rcItem, RGB(0, 0, 0));
    CRect rect(item->rcItem);
    rect.DeflateRect(1, 1);
    item->rcItem = rect;
}

void QVXButton::DrawFace(DRAWITEMSTRUCT* item)
{
    QPainter* dc = item->hDC;
    if (!Themed()) {
        if (item->itemState & ODS_SELECTED) {
            FillSolidRect(dc, item->rcItem, GetSysColor(COLOR_BTNFACE));
            FrameRect(dc, item->rcItem, GetSysColor(COLOR_BTNSHADOW));
        } else if (m_style & BS_FLAT) {
            FillSolidRect(dc, item->rcItem, GetSysColor(COLOR_BTNFACE));
            FrameRect(dc, item->rcItem, RGB(0, 0, 0));
            CRect inner(item->rcItem);
            inner.DeflateRect(1, 1);
            FrameRect(dc, inner, RGB(255, 255, 255));
        } else {
            DrawFrameControl(dc, item->rcItem, DFC_BUTTON, DFCS_BUTTONPUSH);
        }
        DrawFocus(item);
        return;
    }
    int state = PBS_NORMAL;
    if (m_hot) {
        state = PBS_HOT;
        item->itemState |= ODS_HOTLIGHT;
    } else if (item->itemState & ODS_FOCUS) {
        state = PBS_DEFAULTED;
    }
    if ((item->itemState & ODS_SELECTED) || m_checked == 1)
        state = PBS_PRESSED;
    if (item->itemState & ODS_DISABLED)
        state = PBS_DISABLED;
    m_lastThemeState = state;
    ThemeLibrary::DrawThemeBackground(m_theme, dc, BP_PUSHBUTTON, state, &item->rcItem, nullptr);
    CRect moved(item->rcItem);
    moved.OffsetRect(1, 1);
    item->rcItem = moved;
    DrawFocus(item);
}

void QVXButton::DrawFocus(DRAWITEMSTRUCT* item)
{
    CRect rect(item->rcItem);
    rect.DeflateRect(3, 3);
    rect.left -= 1;
    rect.top -= 1;
    if ((item->itemState & ODS_FOCUS) && !(m_style & BS_FLAT) && !m_focusHidden)
        DrawFocusRect(item->hDC, rect);
    rect.DeflateRect(1, 1);
    item->rcItem = rect;
}

COLORREF QVXButton::TextColor() const
{
    return m_textColor == static_cast<COLORREF>(-1) ? GetSysColor(COLOR_WINDOWTEXT) : m_textColor;
}

void QVXButton::DrawText(DRAWITEMSTRUCT* item, bool calculateOnly)
{
    QPainter* dc = item->hDC;
    dc->save();
    Select(dc, m_font);
    const UINT format = m_textFormat | (calculateOnly ? DT_CALCRECT : 0);
    const CString text = GetWindowText();
    const bool disabled = item->itemState & ODS_DISABLED;
    if (Themed()) {
        if (!text.IsEmpty()) {
            if (!disabled)
                dc->setPen(ColorFromRef(TextColor()));
            if (calculateOnly)
                ::DrawText(dc, text, &item->rcItem, format);
            else
                ThemeLibrary::DrawThemeText(m_theme, dc, BP_PUSHBUTTON, disabled ? PBS_DISABLED : PBS_NORMAL, text, -1,
                                            format, 0, &item->rcItem);
        }
    } else if (disabled) {
        if (!text.IsEmpty()) {
            CRect moved(item->rcItem);
            moved.OffsetRect(1, 1);
            dc->setPen(ColorFromRef(GetSysColor(COLOR_BTNHIGHLIGHT)));
            ::DrawText(dc, text, &moved, format);
            dc->setPen(ColorFromRef(GetSysColor(COLOR_BTNSHADOW)));
            ::DrawText(dc, text, &item->rcItem, format);
        }
    } else {
        dc->setPen(ColorFromRef(TextColor()));
        ::DrawText(dc, text, &item->rcItem, format);
    }
    dc->restore();
}

// ---- QVXIconButton ----

void QVXIconButton::SetIcons(UINT iconId, UINT secondIconId, int width, int height, UINT align, bool drawText,
                             bool drawFace)
{
    m_drawText = drawText;
    m_drawFace = drawFace;
    if (!drawFace)
        m_hotTracking = false;
    m_iconWidth = width;
    m_iconHeight = height;
    m_images.DeleteImageList();
    if (iconId) {
        m_images.Create(width, height, ILC_COLOR32 | ILC_MASK, 2, 1);
        m_images.AddIconResource(iconId, width, height, false);
        if (secondIconId) {
            m_images.AddIconResource(secondIconId, width, height, false);
        } else {
            // The disabled image is a grey copy of the first.
            m_images.AddIconResource(iconId, width, height, true);
        }
    }
    SetIconAlignment(align);
}

void QVXIconButton::SetIcon(UINT iconId, int width, int height, UINT align, bool drawText, bool drawFace)
{
    SetIcons(iconId, 0, width, height, align, drawText, drawFace);
}

void QVXIconButton::SetIconAlignment(UINT flags)
{
    m_iconAlign = flags;
    Invalidate();
}

void QVXIconButton::SetIconMargins(int left, int top, int right, int bottom)
{
    m_iconMargins = RECT{left, top, right, bottom};
    Invalidate();
}

LRESULT QVXIconButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    return QVXButton::WindowProc(message, wParam, lParam);
}

void QVXIconButton::GetIconPosition(const RECT& rect, POINT& point)
{
    point = POINT{rect.left, rect.top};
    const UINT vertical = m_iconAlign & 0xC00;
    if (vertical == ICON_ALIGN_VCENTER)
        point.y = rect.top + (rect.bottom - rect.top) / 2 - m_iconHeight / 2;
    else if (vertical == ICON_ALIGN_TOP)
        point.y = rect.top + m_iconMargins.top;
    else if (vertical == ICON_ALIGN_BOTTOM)
        point.y = rect.bottom - m_iconMargins.bottom - m_iconHeight;
    const UINT horizontal = m_iconAlign & 0x300;
    if (horizontal == ICON_ALIGN_HCENTER)
        point.x = rect.left + (rect.right - rect.left) / 2 - m_iconWidth / 2;
    else if (horizontal == ICON_ALIGN_LEFT)
        point.x = rect.left + m_iconMargins.left;
    else if (horizontal == ICON_ALIGN_RIGHT)
        point.x = rect.right - m_iconMargins.right - m_iconWidth;
    point.x = std::max(point.x, rect.left);
    point.y = std::max(point.y, rect.top);
}

bool QVXIconButton::GetIconRect(RECT& rect, const RECT& client)
{
    if (m_images.GetImageCount() == 0)
        return false;
    POINT topLeft{client.left, client.top};
    if (m_drawFace)
        GetIconPosition(client, topLeft);
    const SIZE size = m_images.GetImageSize();
    rect = RECT{topLeft.x, topLeft.y, topLeft.x + size.cx, topLeft.y + size.cy};
    return true;
}

void QVXIconButton::DrawIcon(DRAWITEMSTRUCT* item)
{
    if (m_images.GetImageCount() == 0)
        return;
    RECT client{};
    GetClientRect(&client);
    RECT icon{};
    if (!GetIconRect(icon, client))
        return;
    const QImage image = m_images.GetImage((item->itemState & ODS_DISABLED) && m_images.GetImageCount() > 1 ? 1 : 0);
    item->hDC->drawImage(icon.left, icon.top, image);
}

void QVXIconButton::DrawItem(DRAWITEMSTRUCT* item)
{
    if (m_checked == 1)
        item->itemState |= ODS_SELECTED;
    if (!m_noBackground)
        DrawBackground(item);
    if (m_drawFace) {
        DrawDefaultFrame(item);
        DrawFace(item);
    }
    DrawIcon(item);
    RECT client{};
    GetClientRect(&client);
    RECT icon{};
    if (GetIconRect(icon, client)) {
        const int edge = 2 * GetSystemMetrics(SM_CYEDGE);
        const UINT horizontal = m_iconAlign & 0x300;
        if (horizontal & ICON_ALIGN_LEFT)
            item->rcItem.left = icon.right + edge;
        if (horizontal & ICON_ALIGN_RIGHT)
            item->rcItem.right = icon.left - edge;
    }
    if (m_drawText)
        DrawText(item, false);
}

// ---- link ----

QVXHyperLinkButton::QVXHyperLinkButton()
{
    m_textColor = 0xFF0000; // blue as COLORREF
    m_useTheme = false;
}

void QVXHyperLinkButton::PreSubclassWindow()
{
    QVXButton::PreSubclassWindow();
    LOGFONT lf{};
    if (!m_font.GetLogFont(&lf))
        lf = LogFontFromQFont(GetWidget()->font());
    lf.lfUnderline = 1;
    m_font.DeleteObject();
    m_font.CreateFontIndirect(&lf);
    GetWidget()->setCursor(Qt::PointingHandCursor);
}

void QVXHyperLinkButton::DrawItem(DRAWITEMSTRUCT* item)
{
    DrawBackground(item);
    DrawText(item, false);
}

// ---- accessible buttons ----

QV508Button::QV508Button(const CString& displayText) : m_displayText(displayText) {}

void QV508Button::PreSubclassWindow()
{
    QVXButton::PreSubclassWindow();
    m_baseText = GetWindowText();
    if (m_displayText.IsEmpty())
        m_displayText = m_baseText;
}

void QV508Button::SetText(const CString& text)
{
    if (text == m_baseText)
        return;
    m_baseText = text;
    SetWindowText(text);
    Invalidate();
}

void QV508Button::SetDisplayText(const CString& text)
{
    if (text == m_displayText)
        return;
    m_displayText = text;
    Invalidate();
}

void QV508Button::DrawText(DRAWITEMSTRUCT* item, bool calculateOnly)
{
    QPainter* dc = item->hDC;
    dc->save();
    Select(dc, m_font);
    const UINT format = m_textFormat | (calculateOnly ? DT_CALCRECT : 0);
    const CString text = m_displayText.IsEmpty() ? GetWindowText() : m_displayText;
    if (item->itemState & ODS_DISABLED) {
        if (!text.IsEmpty()) {
            CRect moved(item->rcItem);
            moved.OffsetRect(1, 1);
            dc->setPen(ColorFromRef(GetSysColor(COLOR_BTNHIGHLIGHT)));
            ::DrawText(dc, text, &moved, format);
            dc->setPen(ColorFromRef(GetSysColor(COLOR_BTNSHADOW)));
            ::DrawText(dc, text, &item->rcItem, format);
        }
    } else {
        dc->setPen(ColorFromRef(TextColor()));
        ::DrawText(dc, text, &item->rcItem, format);
    }
    dc->restore();
}

void QV508ColorButton::SetColor(COLORREF colour)
{
    m_color = colour;
    if (!GetWidget())
        return;
    CString text = m_baseText;
    const struct {
        UINT id;
        BYTE value;
        const char16_t* format;
    } channels[] = {
        {IDS_COLOR_RED, GetRValue(colour), u" %d, "},
        {IDS_COLOR_GREEN, GetGValue(colour), u" %d, "},
        {IDS_COLOR_BLUE, GetBValue(colour), u" %d"},
    };
    for (const auto& channel : channels) {
        CString label;
        if (!label.LoadString(channel.id))
            continue;
        text += u" ";
        text += label;
        text.AppendFormat(channel.format, static_cast<int>(channel.value));
    }
    SetWindowText(text);
    Invalidate();
}

void QV508ColorButton::SetText(const CString& text)
{
    m_baseText = text;
    SetColor(m_color);
}

void QV508ColorButton::SetSwatchPosition(UINT flags)
{
    if (flags != m_swatchPosition) {
        m_swatchPosition = flags;
        Invalidate();
    }
}

void QV508ColorButton::SetSwatchSize(int percent)
{
    percent = std::min(percent, 100);
    if (percent != m_swatchSize) {
        m_swatchSize = percent;
        Invalidate();
    }
}

void QV508ColorButton::DrawItem(DRAWITEMSTRUCT* item)
{
    DrawDefaultFrame(item);
    DrawFace(item);
    DrawSwatch(item);
    if (m_swatchSize < 100)
        DrawText(item, false);
}

void QV508ColorButton::DrawSwatch(DRAWITEMSTRUCT* item)
{
    if (m_swatchSize <= 0)
        return;
    CRect swatch(item->rcItem);
    if (Themed()) {
        swatch.left += 1;
        swatch.top += 1;
    }
    CRect text(item->rcItem);
    const int w = swatch.Width(), h = swatch.Height();
    switch (m_swatchPosition) {
    case 1:
        swatch.bottom = swatch.top + h * m_swatchSize / 100;
        text.top = swatch.bottom + m_gap;
        break;
    case 2:
        swatch.right = swatch.left + w * m_swatchSize / 100;
        text.left = swatch.right + m_gap;
        break;
    case 4:
        swatch.top = swatch.bottom - h * m_swatchSize / 100;
        text.bottom = swatch.top - m_gap;
        break;
    default:
        swatch.left = swatch.right - w * m_swatchSize / 100;
        text.right = swatch.left - m_gap;
        break;
    }
    const bool enabled = !(item->itemState & ODS_DISABLED);
    if (enabled && m_color != static_cast<COLORREF>(-1))
        FillSolidRect(item->hDC, swatch, m_color);
    if (swatch.Width() > 2 || swatch.Height() > 2)
        FrameRect(item->hDC, swatch, enabled ? RGB(0, 0, 0) : GetSysColor(COLOR_BTNSHADOW));
    item->rcItem = text;
}

} // namespace QVXCtrl
