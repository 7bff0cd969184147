// The tag-markup text window: layout, drawing, scrolling and links.
#include <controls/HtmlText.h>

#include <resources/manager/controls_ids.h>

#include <platform/win/MessageBox.h>
#include <platform/win/ShellExecute.h>
#include <platform/win/ui/GdiObjects.h>
#include <platform/win/ui/WinApp.h>
#include <platform/win/ui/Windowing.h>
#include <platform/win/ui/Wnd.h>

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <map>

namespace QVXCtrl {

namespace {

// Only these four characters count as blank. A no-break space does not, so in LayOut it gives no
// word a gap.
bool IsBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n');
}

QFont PieceFont(const LOGFONT& font)
{
    // CreatePointFontIndirect takes lfHeight in tenths of a point, the unit the pieces use: 100
    // gives a 10 point font.
    CFont f;
    f.CreatePointFontIndirect(&font);
    return f.qt();
}

struct Word {
    QString text;
    // Index into m_pieces, through which LayOut finds the word's font, colour, centring and link.
    int piece;
    int width;
    int gap; // after it; 0 when glued to what follows
    int height, descent;
    enum { Text, Break, Tab } kind;
};

} // namespace

CHtmlText::CHtmlText(QWidget* parent) : QAbstractScrollArea(parent)
{
    setObjectName(QStringLiteral("CHtmlText"));
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    viewport()->setMouseTracking(true);
    viewport()->setAutoFillBackground(true);
    tavex::win::SetWidgetStyle(this, WS_CHILD | WS_VISIBLE | WS_VSCROLL);
}

CHtmlText::~CHtmlText() = default;

void CHtmlText::SetText(const CString& text)
{
    // Must come before m_pieces is replaced: the hovered index belongs to the old pieces.
    ReleaseHover();
    m_text = HtmlTextWrap(text);
    // The parser writes the link colour into each link piece while parsing, so it has to be set
    // before Parse. A later change of m_linkColor reaches unvisited links at the next SetText, or
    // when the pointer leaves one.
    m_parser.m_linkColor = m_linkColor;
    m_pieces = m_parser.Parse(m_text);
    verticalScrollBar()->setValue(0);
    viewport()->update();
}

INT_PTR CHtmlText::OpenLink(const CString& target, int show)
{
    // ShellExecute reports success by a value above 32, which is what Activate tests for.
    return ShellExecuteResult(ShellExecuteW(nullptr, u"open", target, nullptr, nullptr, show));
}

void CHtmlText::LayOut(QPainter* painter)
{
    // Works in three passes: pieces become words with gaps, words are gathered into lines that are
    // recorded and drawn, and the total height sets the scroll bar. The recorded rectangles have
    // the scroll position taken off, so they hold only for the position and width of this run;
    // paintEvent therefore runs it on each paint.
    m_words.clear();
    m_linkRects.clear();
    const QFontMetrics windowMetrics(font());
    const int margin = windowMetrics.averageCharWidth();
    const int left = margin;
    const int right = viewport()->width() - margin;
    const int scroll = verticalScrollBar()->value();

    // Fonts of this paint, one per distinct piece font.
    std::map<QByteArray, QFont> fonts;
    auto fontOf = [&](int piece) -> const QFont& {
        const LOGFONT& lf = m_pieces[static_cast<size_t>(piece)].font;
        // The raw bytes of the LOGFONT serve as the key. Equal fonts match only if the unused tail
        // of the face name is equal too, which SetFace ensures by zeroing the field. References
        // handed out stay valid because a std::map does not move its entries.
        const QByteArray key(reinterpret_cast<const char*>(&lf), sizeof(lf));
        auto it = fonts.find(key);
        if (it == fonts.end())
            it = fonts.emplace(key, PieceFont(lf)).first;
        return it->second;
    };

    // The words, with their gaps.
    std::vector<Word> words;
    const int count = static_cast<int>(m_pieces.size());
    for (int i = 0; i < count; ++i) {
        const CHtmlPiece& piece = m_pieces[static_cast<size_t>(i)];
        const QFontMetrics metrics(fontOf(i));
        if (piece.lineBreak) {
            // A break has no width but keeps its font's height, so a line holding nothing else is
            // still as tall as a text line.
            words.push_back({QString(), i, 0, 0, metrics.height(), metrics.descent(), Word::Break});
            continue;
        }
        if (piece.kind == HtmlPieceKind::Tab) {
            // A tab is three average characters of the piece before it, or of its own font when it
            // comes first: an average of 6 gives 18 pixels. It is an advance, not a stop at a
            // fixed column.
            const int previous = i > 0 ? QFontMetrics(fontOf(i - 1)).averageCharWidth() : metrics.averageCharWidth();
            words.push_back({QString(), i, 3 * previous, 0, metrics.height(), metrics.descent(), Word::Tab});
            continue;
        }
        const QString text = piece.text.qt();
        QStringList parts;
        // A link stays one word, so it is not wrapped inside and has a single rectangle, which
        // UpdatePiece relies on. A Space piece must stay whole too, as splitting at blanks would
        // leave nothing of it. Other text loses its repeated blanks here.
        if (piece.IsLink() || piece.kind == HtmlPieceKind::Space)
            parts << text;
        else
            parts = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        const int average = metrics.averageCharWidth();
        for (int w = 0; w < parts.size(); ++w) {
            Word word{parts[w],          i,         metrics.horizontalAdvance(parts[w]), 0, metrics.height(),
                      metrics.descent(), Word::Text};
            if (piece.kind != HtmlPieceKind::Space) {
                if (w + 1 < parts.size() || (!text.isEmpty() && IsBlank(text.back()))) {
                    word.gap = average;
                } else {
                    // Glued to what follows unless that begins with a blank.
                    for (int next = i + 1; next < count; ++next) {
                        const CHtmlPiece& p = m_pieces[static_cast<size_t>(next)];
                        if (p.lineBreak || p.kind == HtmlPieceKind::Tab)
                            break;
                        // Tags such as B leave empty pieces behind, so they are passed over to
                        // find the real neighbour. In "foo<B>bar</B> baz", "foo" gets no gap and
                        // sticks to "bar", while "bar" gets one from the blank before "baz".
                        if (p.text.IsEmpty())
                            continue;
                        if (p.kind != HtmlPieceKind::Space && IsBlank(p.text.qt().front()))
                            word.gap = average;
                        break;
                    }
                }
            }
            words.push_back(word);
        }
    }

    // Lines.
    std::int64_t top = margin - scroll;
    std::int64_t total = 0;
    int lines = 0;
    size_t at = 0;
    while (at < words.size()) {
        size_t end = at;
        std::int64_t x = left;
        bool empty = true;
        size_t lastGapEnd = at; // one past the last word that had a gap
        if (words[at].kind == Word::Break) {
            end = at + 1;
        } else {
            bool fitted = true;
            while (end < words.size() && words[end].kind != Word::Break) {
                const Word& w = words[end];
                // The first word of a line is taken whatever its width, otherwise a word wider
                // than the window would never be placed. The gap after a word is not counted
                // against the edge, and tabs do not wrap.
                if (!empty && w.kind == Word::Text && x + w.width > right) {
                    // A word glued to the ones before it goes with them.
                    if (end > at && words[end - 1].gap == 0 && lastGapEnd > at)
                        end = lastGapEnd;
                    fitted = false;
                    break;
                }
                x += w.width + w.gap;
                empty = false;
                ++end;
                if (w.gap > 0)
                    lastGapEnd = end;
            }
            // The break that ends the line belongs to it.
            if (fitted && end < words.size() && words[end].kind == Word::Break)
                ++end;
        }
        // Height, descent and centring of the line.
        int height = words[at].height, descent = words[at].descent;
        bool centre = m_pieces[static_cast<size_t>(words[at].piece)].centre;
        std::int64_t width = 0;
        for (size_t k = at; k < end; ++k) {
            height = std::max(height, words[k].height);
            descent = std::max(descent, words[k].descent);
            centre = centre || m_pieces[static_cast<size_t>(words[k].piece)].centre;
            width += words[k].width + words[k].gap;
        }
        std::int64_t startX = left;
        if (centre) {
            // One average character is taken off the summed widths. A width of 106 with an average
            // of 6 counts as 100; in a 300 pixel area the room is 200, so the line starts 100 in.
            // A line of a lone break comes out negative and stays at the left.
            const std::int64_t lineWidth = width - QFontMetrics(fontOf(words[at].piece)).averageCharWidth();
            const std::int64_t room = (right - left) - lineWidth;
            if (lineWidth >= 0 && room > 0)
                startX = left + room / 2;
        }
        x = startX;
        for (size_t k = at; k < end; ++k) {
            const Word& w = words[k];
            const CHtmlPiece& piece = m_pieces[static_cast<size_t>(w.piece)];
            if (w.kind == Word::Text) {
                const COLORREF colour = piece.hasColor ? piece.color : GetSysColor(COLOR_WINDOWTEXT);
                const QRect rect(static_cast<int>(x), static_cast<int>(top), w.width, height);
                m_words.push_back({CString(w.text), w.piece, rect, lines, colour});
                // The link's area reaches below its line by the descent, so it can overlap the
                // next line.
                if (piece.IsLink())
                    m_linkRects.emplace_back(QRect(rect.x(), rect.y(), w.width, height + w.descent), w.piece);
                // Words out of view are recorded but not drawn; the pass must still reach the last
                // line for the scroll range.
                if (painter && top + height >= 0 && top < viewport()->height()) {
                    painter->setFont(fontOf(w.piece));
                    painter->setPen(ColorFromRef(colour));
                    painter->drawText(QPoint(static_cast<int>(x), static_cast<int>(top + height - descent)), w.text);
                }
            }
            x += w.width + w.gap;
        }
        top += height;
        total += height;
        ++lines;
        at = std::max(end, at + 1);
    }

    // The scroll range: the margin and every line; the step their average.
    const std::int64_t maximum = margin + total;
    const int page = viewport()->height();
    m_scrollStep = lines ? static_cast<int>(std::max<std::int64_t>(1, total / lines)) : 1;
    QScrollBar* bar = verticalScrollBar();
    // With a margin of 6, lines of 400 in all and a page of 200, the last position is 207. Text
    // shorter than the page gives 0, so nothing scrolls.
    const int top_ = static_cast<int>(std::clamp<std::int64_t>(maximum - page + 1, 0, 1 << 30));
    if (bar->maximum() != top_ || bar->pageStep() != page || bar->singleStep() != m_scrollStep) {
        // Blocked because a change of range can clip the value, and its signal would call
        // scrollContentsBy in the middle of a paint.
        QSignalBlocker block(bar);
        bar->setRange(0, top_);
        bar->setPageStep(page);
        bar->setSingleStep(m_scrollStep);
    }
}

void CHtmlText::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), ColorFromRef(GetSysColor(COLOR_WINDOW)));
    LayOut(&painter);
}

void CHtmlText::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // The width decides the wrapping, so the whole view is repainted and laid out anew.
    viewport()->update();
}

void CHtmlText::scrollContentsBy(int dx, int dy)
{
    // ScrollDC of the difference; the uncovered band is repainted.
    viewport()->scroll(dx, dy);
}

void CHtmlText::wheelEvent(QWheelEvent* event)
{
    // One line per turn, down for a wheel turned towards the user.
    verticalScrollBar()->triggerAction(event->angleDelta().y() < 0 ? QAbstractSlider::SliderSingleStepAdd
                                                                   : QAbstractSlider::SliderSingleStepSub);
    event->accept();
}

void CHtmlText::UpdatePiece(int piece)
{
    // The first match is enough, as a link piece has one rectangle. A piece without one costs a
    // full repaint.
    for (const auto& [rect, index] : m_linkRects)
        if (index == piece) {
            viewport()->update(rect);
            return;
        }
    viewport()->update();
}

void CHtmlText::ReleaseHover()
{
    if (!m_hovering)
        return;
    m_hovering = false;
    viewport()->unsetCursor();
    if (m_hoverPiece >= 0 && m_hoverPiece < static_cast<int>(m_pieces.size())) {
        CHtmlPiece& piece = m_pieces[static_cast<size_t>(m_hoverPiece)];
        // A visited link already has its final colour, which must survive the pointer leaving.
        if (!piece.visited)
            piece.color = m_linkColor;
        UpdatePiece(m_hoverPiece);
    }
    m_hoverPiece = -1;
}

void CHtmlText::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    int found = -1;
    // There is no early exit, so where two link areas overlap the later link wins.
    if (viewport()->rect().contains(point) && isVisible())
        for (const auto& [rect, piece] : m_linkRects)
            if (rect.contains(point))
                found = piece;
    if (found < 0) {
        ReleaseHover();
        return;
    }
    if (m_hovering)
        return; // the link first entered stays hovered until the pointer leaves every link
    m_hovering = true;
    m_hoverPiece = found;
    viewport()->setCursor(Qt::PointingHandCursor);
    CHtmlPiece& piece = m_pieces[static_cast<size_t>(found)];
    // LayOut reads the colour from the piece itself, so the hover colour is stored there and
    // ReleaseHover has to put the link colour back.
    if (!piece.visited)
        piece.color = m_hoverColor;
    UpdatePiece(found);
}

void CHtmlText::leaveEvent(QEvent*)
{
    ReleaseHover();
}

void CHtmlText::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && m_hovering)
        Activate(m_hoverPiece);
}

void CHtmlText::Activate(int index)
{
    if (index < 0 || index >= static_cast<int>(m_pieces.size()))
        return;
    const CString target = m_pieces[static_cast<size_t>(index)].target;
    // Once visited is set, the hover code leaves the colour alone, so visit may run before or
    // after ReleaseHover.
    auto visit = [this, index] {
        CHtmlPiece& piece = m_pieces[static_cast<size_t>(index)];
        piece.visited = true;
        piece.color = m_visitedColor;
        UpdatePiece(index);
    };
    switch (m_pieces[static_cast<size_t>(index)].kind) {
    case HtmlPieceKind::Link:
        // A link that fails to open is not marked visited and stays hovered.
        if (OpenLink(target, SW_SHOW) > 32) {
            visit();
            ReleaseHover();
        } else {
            MessageBeep(MB_ICONEXCLAMATION);
            CString message;
            message.LoadString(IDS_TIP_CANNOT_OPEN_LINK);
            message += target;
            MessageBoxW(window(), message, nullptr, MB_OK | MB_ICONEXCLAMATION);
        }
        break;
    case HtmlPieceKind::Help:
        ReleaseHover();
        if (CWinApp* app = AfxGetApp())
            app->WinHelp(target.qt().toUInt(), HELP_CONTEXT);
        visit();
        break;
    case HtmlPieceKind::Command:
        ReleaseHover();
        // SendMessage returns only after the command has been handled, so the link is marked
        // visited afterwards. A target that is not a number becomes 0.
        if (CWnd* main = AfxGetMainWnd())
            main->SendMessage(WM_COMMAND, static_cast<WPARAM>(target.qt().toUInt()), reinterpret_cast<LPARAM>(this));
        visit();
        break;
    case HtmlPieceKind::Exec:
        // The parser has already put the target through ExpandPath. The hover is kept here, with
        // the visited colour showing.
        ShellExecuteW(reinterpret_cast<HWND>(this), u"open", target, nullptr, nullptr, SW_SHOWNORMAL);
        visit();
        break;
    default:
        break;
    }
}

} // namespace QVXCtrl
