/*
 * Runs a dialog that shows either one tip or a paged list of tips. The dialog's setters store
 * their values and pass them on at once if the text window exists; otherwise OnInitDialog applies
 * them. The text window paints band, heading and icon itself, while a child HTML widget shows the
 * body below them. Paging moves a tip index and a character offset together through one string
 * that holds the list. An adapter at the end offers the dialog to the one-time tips through a
 * factory.
 */
#include <controls/TipDialog.h>

#include <resources/manager/controls_ids.h>

#include <platform/win/ui/Gdi.h>
#include <platform/win/ui/GdiObjects.h>

#include <utility/Fonts.h>
#include <utility/Tips.h>
#include <utility/WindowHelpers.h>

#include <controls/HtmlText.h>

#include <platform/win/ModuleResources.h>

#include <QCheckBox>
#include <QFontMetrics>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

namespace {

// Back and Next start disabled and without WS_VISIBLE. ApplyTipsList shows and enables them for a
// list, and SetTip hides them again for a single tip.
const DialogTemplate kTipTemplate{
    IDD_TIP,
    u"Tip",
    u"MS Shell Dlg",
    8,
    WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
    299,
    159,
    {
        {IDC_TIP_TEXT, u"TipTextWnd", u"Tip Text", WS_CHILD | WS_VISIBLE, 7, 7, 285, 124},
        {IDC_TIP_SHOW_AGAIN, u"BUTTON", u"Show this tip again", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 7,
         141, 93, 8},
        {IDC_TIP_BACK, u"BUTTON", u"<< &Back", WS_CHILD | WS_DISABLED | WS_TABSTOP, 123, 138, 50, 14},
        {IDC_TIP_NEXT, u"BUTTON", u"&Next >>", WS_CHILD | WS_DISABLED | WS_TABSTOP, 177, 138, 50, 14},
        {IDOK, u"BUTTON", u"&Close", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 242, 138, 50, 14},
    },
};

// Placeholders of the program's side banner (68 x 198), its mask and palette bitmap.
void RegisterBannerImages()
{
    // The constructor of every dialog calls this; the flag lets the images be registered once.
    static bool done = false;
    if (done)
        return;
    done = true;
    RegisterModuleImage(ImageKind::Bitmap, IDB_TIP_IMAGE, [] {
        QImage image(68, 198, QImage::Format_ARGB32);
        QPainter painter(&image);
        QLinearGradient gradient(0, 0, 0, 198);
        gradient.setColorAt(0, QColor(40, 80, 160));
        gradient.setColorAt(1, QColor(150, 190, 240));
        painter.fillRect(image.rect(), gradient);
        painter.setPen(QColor(255, 255, 255));
        painter.drawEllipse(QRect(14, 20, 40, 40));
        return image;
    });
    RegisterModuleImage(ImageKind::Bitmap, IDB_TIP_BITMAP, [] {
        QImage mask(68, 198, QImage::Format_ARGB32);
        mask.fill(QColor(0, 0, 0)); // black: the picture shows
        return mask;
    });
    RegisterModuleImage(ImageKind::Bitmap, IDB_TIP_SECOND_BITMAP,
                        [] { return LoadModuleImage(ImageKind::Bitmap, IDB_TIP_IMAGE); });
}

void RegisterTipTextClass()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    RegisterObjectWindowClass(
        u"TipTextWnd", [](QWidget* parent) -> QWidget* { return new CTipText(parent); }, QBrush());
    // The template names its text control by class. The resolver turns that name into a widget
    // through the class registered above, which yields the CTipText that GetTipText casts to.
    tavex::win::SetCustomControlResolver([](const QString& name, QWidget* parent) {
        return CreateObjectWindow(reinterpret_cast<LPCWSTR>(name.utf16()), parent);
    });
}

} // namespace

// ---- the text window ----

CTipText::CTipText(QWidget* parent) : QWidget(parent), m_body(new QVXCtrl::CHtmlText(this))
{
    m_body->setObjectName(QStringLiteral("TipBody"));
    // The heading font: 14 points, roman and variable pitch, Times New Roman preferred.
    CreateFontForFamily(m_headingFont, 140, 18, GetDefaultCharset(), u"Times New Roman", 100);
}

// An id of 0 clears its image and is no failure. A non-zero id that does not load gives FALSE, but
// the other settings still take effect. The palette image is loaded just to see that it exists and
// is not kept.
BOOL CTipText::SetSideBitmaps(UINT maskId, UINT imageId, UINT paletteId, COLORREF sideColour, BOOL centre)
{
    BOOL ok = TRUE;
    m_side = imageId ? LoadModuleImage(ImageKind::Bitmap, imageId) : QImage();
    m_mask = maskId ? LoadModuleImage(ImageKind::Bitmap, maskId) : QImage();
    if ((imageId && m_side.isNull()) || (maskId && m_mask.isNull()) ||
        (paletteId && LoadModuleImage(ImageKind::Bitmap, paletteId).isNull()))
        ok = FALSE;
    m_sideColour = sideColour;
    m_centre = centre != FALSE;
    Layout();
    update();
    return ok;
}

BOOL CTipText::SetIcon(UINT iconId)
{
    // The module's icon goes first, then a system icon with the same id.
    HICON icon = LoadIconResource(iconId);
    if (!icon)
        icon = LoadSystemIcon(iconId);
    // The image has to be taken before DestroyIcon gives up the handle.
    m_icon = GetIconImage(icon);
    DestroyIcon(icon);
    update();
    return !m_icon.isNull();
}

void CTipText::SetHeadingFont(const LOGFONT& font)
{
    m_headingFont = QFontFromLogFont(font);
    m_headingFontSet = true;
    // The body's top depends on the height of the heading font, so a new font moves the body.
    Layout();
    update();
}

void CTipText::SetHeading(const CString& text)
{
    m_heading = text;
    // A repaint is enough here: the heading band takes its height from the font, not from the
    // text.
    update();
}

void CTipText::SetTipText(const CString& text)
{
    m_body->SetText(text);
    setWindowTitle(TipPlainText(text).qt());
}

void CTipText::ScrollBody(int wheelDelta)
{
    QPointer<QVXCtrl::CHtmlText> body = m_body;
    // The sign alone decides: deltas of -120 and -240 both give one step down.
    const auto action = wheelDelta < 0 ? QAbstractSlider::SliderSingleStepAdd : QAbstractSlider::SliderSingleStepSub;
    // Queued, so the scroll runs from the event loop after the current event is done. By then the
    // body may be gone, hence the guarded pointer.
    QMetaObject::invokeMethod(
        m_body,
        [body, action] {
            if (body)
                body->verticalScrollBar()->triggerAction(action);
        },
        Qt::QueuedConnection);
}

void CTipText::wheelEvent(QWheelEvent* event)
{
    ScrollBody(event->angleDelta().y());
    // An ignored wheel event would travel on to the dialog, where the WheelToBody filter would
    // scroll the body a second time.
    event->accept();
}

void CTipText::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    RECT rect{0, 0, width(), height()};
    // BF_ADJUST shrinks rect to the inside of the edge, and the positions below are measured from
    // there. Layout repeats the edge's width as its own constant of 2.
    DrawEdge(&painter, &rect, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    int bandRight = rect.left;
    // A colour of -1 means none was given.
    const COLORREF side = m_sideColour == static_cast<COLORREF>(-1) ? GetSysColor(COLOR_APPWORKSPACE) : m_sideColour;
    if (!m_side.isNull()) {
        bandRight = rect.left + m_side.width();
        FillSolidRect(&painter, RECT{rect.left, rect.top, bandRight, rect.bottom}, side);
        // A centred picture 198 high in a band 250 high starts 26 pixels down. A picture taller
        // than the band gets a negative offset and loses as much at the top as at the bottom.
        const int top = m_centre ? rect.top + (rect.bottom - rect.top - m_side.height()) / 2 : rect.top;
        // A converted copy with an alpha channel: the mask clears pixels in it, while m_side stays
        // whole for the next paint.
        QImage shown = m_side.convertToFormat(QImage::Format_ARGB32);
        // The loops stop at the smaller of picture and mask, so picture parts beyond a smaller
        // mask stay visible. Grey 128 is cleared, 127 is kept.
        if (!m_mask.isNull()) {
            // White in the mask lets the band's colour through.
            for (int y = 0; y < shown.height() && y < m_mask.height(); ++y)
                for (int x = 0; x < shown.width() && x < m_mask.width(); ++x)
                    if (qGray(m_mask.pixel(x, y)) > 127)
                        shown.setPixel(x, y, qRgba(0, 0, 0, 0));
        }
        // Keeps an oversized picture off the sunken edge.
        painter.setClipRect(QRect(rect.left, rect.top, bandRight - rect.left, rect.bottom - rect.top));
        painter.drawImage(rect.left, top, shown);
        painter.setClipping(false);
    }
    FillSolidRect(&painter, RECT{bandRight, rect.top, rect.right, rect.bottom}, GetSysColor(COLOR_WINDOW));

    painter.setFont(m_headingFont);
    const QFontMetrics metrics(m_headingFont);
    const int average = metrics.averageCharWidth();
    const int height = metrics.height();
    RECT heading{bandRight + average, rect.top + height * 3 / 4, rect.right - average, rect.bottom};
    painter.setPen(ColorFromRef(GetSysColor(COLOR_WINDOWTEXT)));
    DrawText(&painter, m_heading, &heading, DT_WORDBREAK | DT_NOPREFIX);
    // Two font heights: a font 24 high gives a band of 48. Layout uses the same sum to place the
    // body, so change both together.
    const int bandBottom = rect.top + 2 * height;
    if (!m_icon.isNull()) {
        const int size = GetSystemMetrics(SM_CXICON);
        // Right-aligned with the heading and centred in its band: with a top of 2, a band of 48
        // and an icon of 32, it starts at 2 + 16 / 2 = 10. IconRect reports this value, so it is
        // current only after a paint with an icon.
        m_iconRect = QRect(heading.right - size, rect.top + (bandBottom - rect.top - size) / 2, size, size);
        painter.drawImage(m_iconRect, m_icon);
    }
    FillSolidRect(&painter, RECT{bandRight, bandBottom, rect.right, bandBottom + 2}, GetSysColor(COLOR_APPWORKSPACE));
}

void CTipText::Layout()
{
    // Inside the sunken edge, right of the band, below the heading band and its separator.
    const int edge = 2;
    const int bandRight = edge + (m_side.isNull() ? 0 : m_side.width());
    // Edge, two heading lines and separator, as painted: a font 24 high gives 2 + 48 + 2 = 52.
    const int top = edge + 2 * QFontMetrics(m_headingFont).height() + 2;
    m_body->setGeometry(bandRight, top, width() - edge - bandRight, height() - edge - 1 - top);
}

void CTipText::resizeEvent(QResizeEvent*)
{
    Layout();
}

// Walks the markup once, copying text and turning tags into blanks; helpDepth counts open help
// sections, and inside them nothing is copied. An a, a bold tag, a b, its closing tag and a c come
// out as "a b c".
CString TipPlainText(const CString& markup)
{
    const QString text = markup.qt();
    if (text.startsWith(QLatin1Char('<')) && text.endsWith(QLatin1Char('>')) && text.count(QLatin1Char('<')) == 1)
        return markup; // a single tag stays as it is
    QString out;
    int tags = 0;
    int helpDepth = 0;
    for (int i = 0; i < text.size();) {
        // After 1000 tags a further opening bracket is copied like ordinary text.
        if (text[i] == QLatin1Char('<') && tags < 1000) {
            const int close = text.indexOf(QLatin1Char('>'), i);
            // A bracket that is not closed ends the scan, and the rest is taken over unchanged.
            if (close < 0) {
                out += text.mid(i);
                break;
            }
            const QString tag = text.mid(i, close - i + 1);
            ++tags;
            // The closing form is tested first because "/help" also contains "help". The floor of
            // 0 matters: a stray closing tag would otherwise leave a depth of -1, which counts as
            // inside a section and would drop the text after it.
            if (tag.size() > 5 && tag.contains(QLatin1String("/help")))
                helpDepth = qMax(0, helpDepth - 1);
            else if (tag.size() > 5 && tag.contains(QLatin1String("help")))
                ++helpDepth;
            else if (!helpDepth)
                out += QLatin1Char(' ');
            i = close + 1;
            continue;
        }
        if (!helpDepth)
            out += text[i];
        ++i;
    }
    return CString(out);
}

// ---- the dialog ----

namespace {

// Sends wheel events that arrive at the dialog's widget to the text window and ends their handling
// there. The guarded pointer becomes null with the text window, and events then pass through.
class WheelToBody : public QObject
{
public:
    WheelToBody(QObject* parent, CTipText* text) : QObject(parent), m_text(text) {}
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Wheel && m_text) {
            m_text->ScrollBody(static_cast<QWheelEvent*>(event)->angleDelta().y());
            return true;
        }
        return false;
    }

private:
    QPointer<CTipText> m_text;
};

} // namespace

CTipDlg::CTipDlg(CWnd* owner, UINT captionId) : CDialog(IDD_TIP, owner)
{
    // Template, window class and images must be known before the dialog's window is created from
    // them.
    RegisterDialogTemplate(&kTipTemplate);
    RegisterTipTextClass();
    RegisterBannerImages();
    if (captionId)
        m_caption.LoadString(captionId);
}

// Null tells the setters that the text window is not there yet and that the values can just be
// stored.
CTipText* CTipDlg::GetTipText() const
{
    return dynamic_cast<CTipText*>(GetDlgItemWidget(IDC_TIP_TEXT));
}

void CTipDlg::SetTip(UINT headingId, const CString& body)
{
    CString heading;
    heading.LoadString(headingId);
    SetTip(heading, body);
}

void CTipDlg::SetTip(const CString& heading, const CString& body)
{
    m_heading = heading;
    m_body = body;
    CTipText* text = GetTipText();
    // The strings are already stored, and OnInitDialog calls this method again with them.
    if (!text) {
        m_pendingTip = true;
        return;
    }
    m_pendingTip = false;
    text->SetTipText(body);
    text->SetHeading(heading);
    for (int id : {IDC_TIP_BACK, IDC_TIP_NEXT}) {
        if (QWidget* button = GetDlgItemWidget(id)) {
            button->setEnabled(false);
            button->hide();
        }
    }
    // A single tip drops the tips list.
    m_hasTips = false;
    // With the flag down, OnCommand stops paging and ShowTip returns FALSE.
    m_tips.clear();
    CString title;
    if (!m_caption.IsEmpty())
        title = m_caption;
    else
        title.LoadString(IDS_TIP_TOOL_TIP);
    GetWidget()->setWindowTitle(title.qt());
    CString box;
    box.LoadString(IDS_TIP_SHOW_AGAIN);
    ::SendMessage(GetDlgItemWidget(IDC_TIP_SHOW_AGAIN), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(box.GetString()));
}

void CTipDlg::SetSideBitmaps(UINT maskId, UINT imageId, UINT paletteId, COLORREF sideColour, BOOL centre)
{
    m_maskId = maskId;
    m_imageId = imageId;
    m_paletteId = paletteId;
    m_sideColour = sideColour;
    m_centre = centre;
    // The pending flag lets OnInitDialog repeat the call. Without it the text window keeps its own
    // defaults, which differ from a call with zero ids.
    if (CTipText* text = GetTipText())
        text->SetSideBitmaps(maskId, imageId, paletteId, sideColour, centre);
    else
        m_sidePending = true;
}

void CTipDlg::SetIcon(UINT iconId)
{
    m_iconId = iconId;
    if (CTipText* text = GetTipText())
        text->SetIcon(iconId);
}

void CTipDlg::HideShowAgain(BOOL hide)
{
    m_hideShowAgain = hide != FALSE;
    if (QWidget* box = GetDlgItemWidget(IDC_TIP_SHOW_AGAIN))
        box->setVisible(!m_hideShowAgain);
}

void CTipDlg::SetShowAgain(BOOL show)
{
    m_showAgain = show;
    if (QWidget* box = GetDlgItemWidget(IDC_TIP_SHOW_AGAIN))
        ::SendMessage(box, BM_SETCHECK, show ? 1 : 0);
}

BOOL CTipDlg::LoadTipFile(UINT resourceId, int startIndex)
{
    QByteArray bytes;
    // No member has changed yet, so a missing resource leaves the current tip as it was.
    if (!LoadModuleResource(u"TEXT_FILE", resourceId, bytes))
        return FALSE;
    // UTF-16 without a byte-order mark: size / 2 characters.
    m_tips = QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2);
    m_hasTips = true;
    // Index, offset and count describe one particular list and are reset together. ShowTip walks
    // on from them, and an old offset could point into the middle of a new line.
    m_currentTip = 0;
    m_tipOffset = 0;
    m_tipCount = 0;
    m_startTip = startIndex;
    m_pendingTip = false;
    // Before the window exists, OnInitDialog does this instead.
    if (GetTipText())
        ApplyTipsList();
    return TRUE;
}

void CTipDlg::ApplyTipsList()
{
    CTipText* text = GetTipText();
    if (!text)
        return;
    CString heading;
    heading.LoadString(IDS_TIP_DID_YOU_KNOW);
    text->SetHeading(heading);
    ShowTip(m_startTip);
    for (int id : {IDC_TIP_BACK, IDC_TIP_NEXT}) {
        if (QWidget* button = GetDlgItemWidget(id)) {
            button->setEnabled(true);
            button->show();
        }
    }
    CString title;
    if (!m_caption.IsEmpty())
        title = m_caption;
    else
        title.LoadString(IDS_TIP_OF_THE_DAY);
    GetWidget()->setWindowTitle(title.qt());
    CString box;
    box.LoadString(IDS_TIP_SHOW_AT_STARTUP);
    ::SendMessage(GetDlgItemWidget(IDC_TIP_SHOW_AGAIN), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(box.GetString()));
}

// Walks line by line from the current tip to tip n, then shows that line. The rule to keep is that
// m_tipOffset is the first character of tip m_currentTip; each step changes both.
BOOL CTipDlg::ShowTip(int n)
{
    if (!m_hasTips)
        return FALSE;
    const QString& t = m_tips;
    const qsizetype length = t.size();
    BOOL result = TRUE;
    // The number of tips: every line feed, and a last line without one.
    auto countTips = [&] {
        // Three lines without a final feed have two feeds and count as 3; two lines that both end
        // in a feed count as 2. An empty list counts as 1, so the index set when wrapping back is
        // 0, not -1.
        int count = static_cast<int>(t.count(QLatin1Char('\n')));
        const qsizetype last = t.lastIndexOf(QLatin1Char('\n'));
        if (last + 1 < length)
            ++count;
        return std::max(1, count);
    };
    // One counter for both loops, which bounds the walk as a whole.
    int guard = 0;
    while (n > m_currentTip && guard++ < 1000000) {
        const qsizetype feed = t.indexOf(QLatin1Char('\n'), m_tipOffset);
        // A feed at the very end closes the last tip and does not start an empty one.
        if (feed < 0 || feed + 1 >= length) {
            // Past the last tip: round to the first.
            const int walked = m_currentTip + 1;
            // At the last tip the index plus one is the number of tips, so the walk learns the
            // count here. With three tips, n = 7 drops to 4 and then to 1, and tip 1 is shown.
            m_tipCount = walked;
            n -= walked;
            m_currentTip = 0;
            m_tipOffset = 0;
            result = FALSE;
            if (n < 0)
                n = 0;
            continue;
        }
        m_tipOffset = feed + 1;
        ++m_currentTip;
    }
    while (n < m_currentTip && guard++ < 1000000) {
        if (m_currentTip == 0 || m_tipOffset == 0) {
            // Before the first tip: round to the last.
            if (!m_tipCount)
                m_tipCount = countTips();
            // Back from the first of three tips asks for -1, which becomes 2, the last index.
            n += m_tipCount;
            m_currentTip = m_tipCount - 1;
            qsizetype end = length;
            // Skips a closing feed; otherwise the search would stop at it and give the empty end
            // of the text instead of the last tip.
            if (end > 0 && t[end - 1] == QLatin1Char('\n'))
                --end;
            m_tipOffset = end > 0 ? t.lastIndexOf(QLatin1Char('\n'), end - 1) + 1 : 0;
            result = FALSE;
            continue;
        }
        // The character before a tip is the feed that ends the previous one, so the search starts
        // one further back. In "ab", "cd", "ef" the offset 6 has its feed at 5, the search finds
        // 2, and "cd" starts at 3. A feed at 0 needs its own case, since lastIndexOf takes -1 as
        // the last character.
        const qsizetype previousFeed = m_tipOffset - 1;
        m_tipOffset = previousFeed > 0 ? t.lastIndexOf(QLatin1Char('\n'), previousFeed - 1) + 1 : 0;
        --m_currentTip;
    }
    const qsizetype feed = t.indexOf(QLatin1Char('\n'), m_tipOffset);
    QString line = t.mid(m_tipOffset, (feed < 0 ? length : feed) - m_tipOffset);
    // Lines are split at the line feed, so a CR LF ending leaves its carriage return here.
    if (line.endsWith(QLatin1Char('\r')))
        line.chop(1);
    if (CTipText* text = GetTipText())
        text->SetTipText(CString(line));
    return result;
}

BOOL CTipDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const WORD id = LOWORD(wParam);
    if (m_hasTips && id == IDC_TIP_BACK) {
        // The neighbouring index may lie outside the list; ShowTip wraps it round.
        ShowTip(m_currentTip - 1);
        return TRUE;
    }
    if (m_hasTips && id == IDC_TIP_NEXT) {
        ShowTip(m_currentTip + 1);
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

void CTipDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    // Copies between m_showAgain and the box in the direction dx asks for. The adapter's
    // GetShowAgain reads the member, so it sees the user's choice once the data has been saved.
    DDX_Check(dx, IDC_TIP_SHOW_AGAIN, m_showAgain);
}

BOOL CTipDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CTipText* text = GetTipText();
    // From here on, values set before the window existed are applied.
    if (text && m_sidePending)
        text->SetSideBitmaps(m_maskId, m_imageId, m_paletteId, m_sideColour, m_centre);
    if (text && m_iconId)
        text->SetIcon(m_iconId);
    if (m_hasTips)
        ApplyTipsList();
    else
        SetTip(m_heading, m_body);
    if (QWidget* box = GetDlgItemWidget(IDC_TIP_SHOW_AGAIN))
        box->setVisible(!m_hideShowAgain);
    // The wheel over the dialog scrolls the body.
    GetWidget()->installEventFilter(new WheelToBody(GetWidget(), text));
    ForceForegroundWindow(GetWidget());
    return TRUE;
}

// ---- the one-time tips' dialog ----

namespace {

class TipDialogAdapter : public ITipDialog
{
public:
    TipDialogAdapter(QWidget* parent, UINT captionId) : m_dialog(Owner(parent), captionId) {}
    ~TipDialogAdapter() override
    {
        // Unties m_parent from the caller's widget before the members are destroyed. A CWnd found
        // by FromHandle belongs to someone else and is left alone.
        if (m_attached)
            m_parent.Detach();
    }
    void SetTip(UINT number, const CString& text) override { m_dialog.SetTip(number, text); }
    void SetTextIcon(UINT iconId) override { m_dialog.SetIcon(iconId); }
    void HideShowAgain(BOOL hide) override { m_dialog.HideShowAgain(hide); }
    void SetTextImages(UINT bitmapId, UINT imageId, UINT secondBitmapId, int first, int second) override
    {
        // The first number is the band's colour, where -1 selects the default, and the second is
        // the centring flag.
        m_dialog.SetSideBitmaps(bitmapId, imageId, secondBitmapId, static_cast<COLORREF>(first), second);
    }
    void SetShowAgain(BOOL state) override { m_dialog.SetShowAgain(state); }
    INT_PTR DoModal() override { return m_dialog.DoModal(); }
    BOOL GetShowAgain() const override { return m_dialog.m_showAgain; }

private:
    // Prefers the CWnd the parent already has and otherwise ties m_parent to it for the adapter's
    // lifetime.
    CWnd* Owner(QWidget* parent)
    {
        if (!parent)
            return nullptr;
        if (CWnd* existing = CWnd::FromHandle(parent))
            return existing;
        m_attached = m_parent.Attach(parent) != FALSE;
        return &m_parent;
    }

    // These two must stand before m_dialog. Members are initialised in this order, and m_dialog's
    // initialiser calls Owner, which uses both; placed later, m_attached would be set back to
    // false and the destructor would not detach.
    CWnd m_parent;
    bool m_attached = false;
    CTipDlg m_dialog;
};

} // namespace

void RegisterTipDialog()
{
    SetTipDialogFactory([](QWidget* parent, UINT captionId) -> std::unique_ptr<ITipDialog> {
        return std::make_unique<TipDialogAdapter>(parent, captionId);
    });
}
