/*
 * Lays out tagged tip text line by line, once to measure it and once to draw it. DrawMarkup hands
 * the text to a Pass, which walks it character by character: tabs and line feeds move the pen at
 * once, a tag goes through ParseTag to Apply, and all other characters gather into runs. Measuring
 * leaves each line's width and height in the CTipMarkup, and drawing reads them to align lines and
 * to set items on the line's bottom. A draw therefore needs an earlier measure of the same text
 * with the same font. Positions are 64-bit inside and are clamped before they reach the surface.
 */
#include <controls/TipMarkup.h>

#include <platform/win/MulDiv.h>
#include <platform/win/ui/GdiObjects.h>
#include <platform/win/ui/Windowing.h>

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <limits>

namespace QVXCtrl {

// ---- the painter surface ----

CPainterSurface::CPainterSurface(QPainter* painter) : m_painter(painter), m_saved(painter->font()) {}

// Only the font is put back; the pen, background and background mode set through this surface stay
// on the painter.
CPainterSurface::~CPainterSurface()
{
    m_painter->setFont(m_saved);
}

void CPainterSurface::SelectFont(const LOGFONT& font)
{
    m_painter->setFont(QFontFromLogFont(font));
}

void CPainterSurface::GetTextMetrics(int& height, int& averageWidth)
{
    // Metrics are built anew on each call, so they follow the last SelectFont.
    const QFontMetrics metrics(m_painter->font());
    height = metrics.height();
    averageWidth = metrics.averageCharWidth();
}

SIZE CPainterSurface::GetTextExtent(const QString& text)
{
    const QFontMetrics metrics(m_painter->font());
    return SIZE{metrics.horizontalAdvance(text), metrics.height()};
}

void CPainterSurface::TextOut(int x, int y, const QString& text)
{
    const QFontMetrics metrics(m_painter->font());
    // The cell behind the text is filled first, as wide as the text's advance and as high as the
    // font, so neighbouring runs join without gaps.
    if (m_painter->background().style() != Qt::NoBrush && m_painter->backgroundMode() == Qt::OpaqueMode)
        m_painter->fillRect(QRect(x, y, metrics.horizontalAdvance(text), metrics.height()), m_painter->background());
    // QPainter places text by its baseline, while this surface promises the top left. With y 10
    // and an ascent of 12 the baseline goes to 22.
    m_painter->drawText(QPoint(x, y + metrics.ascent()), text);
}

void CPainterSurface::SetTextColor(COLORREF colour)
{
    m_painter->setPen(ColorFromRef(colour));
}

void CPainterSurface::SetBkColor(COLORREF colour)
{
    m_painter->setBackground(ColorFromRef(colour));
}

void CPainterSurface::SetBkOpaque(bool opaque)
{
    m_painter->setBackgroundMode(opaque ? Qt::OpaqueMode : Qt::TransparentMode);
}

void CPainterSurface::DrawRule(int x1, int x2, int y)
{
    // Equal or reversed ends draw nothing. The colour is the pen's, so a rule follows the last
    // SetTextColor.
    if (x2 > x1)
        m_painter->fillRect(QRect(x1, y, x2 - x1, 1), m_painter->pen().color());
}

void CPainterSurface::DrawImage(const QImage& image, int x, int y)
{
    m_painter->drawImage(x, y, image);
}

// ---- the engine ----

namespace {

// The limit is used with both signs.
constexpr std::int64_t kMaxCoordinate = std::numeric_limits<LONG>::max();

// Each step of the pen passes through here, so long texts and huge tab or break counts stop at the
// limit instead of overflowing.
std::int64_t Clamp64(std::int64_t v)
{
    return std::clamp<std::int64_t>(v, -kMaxCoordinate, kMaxCoordinate);
}

// strtoul with an automatic base, as the 32-bit runtime answers it: values
// past 32 bits give 0xFFFFFFFF. end: where the number stopped.
std::uint32_t ParseNumber(const QString& text, int* end = nullptr)
{
    int i = 0;
    const int n = static_cast<int>(text.size());
    bool negative = false;
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
        negative = text[i++] == QLatin1Char('-');
    int base = 10;
    auto hexDigit = [](QChar c) {
        return c.isDigit() || (c.toLower() >= QLatin1Char('a') && c.toLower() <= QLatin1Char('f'));
    };
    // The prefix counts only with a hexadecimal digit after it. "0x1F" gives 1 * 16 + 15 = 31,
    // while "0xg" falls to base 8, reads the zero and stops at the "x".
    if (i + 1 < n && text[i] == QLatin1Char('0') && text[i + 1].toLower() == QLatin1Char('x') && i + 2 < n &&
        hexDigit(text[i + 2])) {
        base = 16;
        i += 2;
    } else if (i < n && text[i] == QLatin1Char('0')) {
        // The zero is not skipped, so it counts as a digit read: "010" gives 8, and "09" gives 0
        // with the end at the 9.
        base = 8;
    }
    std::uint64_t value = 0;
    bool overflow = false;
    const int first = i;
    for (; i < n; ++i) {
        const QChar c = text[i].toLower();
        int digit;
        if (c.isDigit())
            digit = c.digitValue();
        else if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            digit = c.unicode() - 'a' + 10;
        else
            break;
        // A digit too large for the base ends the number without an error: "12ab" gives 12 and
        // ends at 2.
        if (digit >= base)
            break;
        value = value * static_cast<unsigned>(base) + static_cast<unsigned>(digit);
        // Holding the value at 32 bits keeps the next multiplication far inside 64 bits. The loop
        // still goes on, so the end lies behind the last digit even of an overflowing number.
        if (value > 0xFFFFFFFFull) {
            overflow = true;
            value = 0xFFFFFFFFull;
        }
    }
    // Only base 10 can arrive here without a digit, since base 8 starts on its zero and base 16
    // has looked ahead. A lone sign is given back by setting the end to 0.
    if (i == first && base != 8) {
        if (end)
            *end = 0;
        return 0;
    }
    if (end)
        *end = i;
    // Overflow is tested before the sign, so a number too large gives the same answer with a
    // minus.
    if (overflow)
        return 0xFFFFFFFFu;
    const auto result = static_cast<std::uint32_t>(value);
    // A minus wraps around in 32 bits: "-1" gives 0xFFFFFFFF.
    return negative ? static_cast<std::uint32_t>(0u - result) : result;
}

// What ParseTag found in one tag. hasValue with an empty value means an equals sign with nothing
// behind it, and a zero cx or cy means the picture's own size.
struct Tag {
    QString name;
    bool closing = false;
    bool hasValue = false;
    QString value;
    int cx = 0, cy = 0;
    bool hasMask = false;
    COLORREF mask = 0xFF00FF;
};

// Only the space separates words. Tabs and line ends vanish inside a word and do not split it.
bool Blank(QChar c)
{
    return c == QLatin1Char(' ');
}

bool Dropped(QChar c)
{
    return c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r');
}

// Reads a word up to a blank, "=" or ">", tabs and line ends left out.
QString ReadWord(const QString& text, int& i, bool stopAtEquals)
{
    // Stops on the ending character without consuming it. The word can be empty, for example when
    // the text starts with a blank.
    QString word;
    const int n = static_cast<int>(text.size());
    while (i < n && !Blank(text[i]) && text[i] != QLatin1Char('>') && !(stopAtEquals && text[i] == QLatin1Char('='))) {
        if (!Dropped(text[i]))
            word += text[i];
        ++i;
    }
    return word;
}

// "= value" after blanks; false (nothing consumed but the blanks) without "=".
bool ReadValue(const QString& text, int& i, QString& value)
{
    const int n = static_cast<int>(text.size());
    while (i < n && Blank(text[i]))
        ++i;
    if (i >= n || text[i] != QLatin1Char('='))
        return false;
    ++i;
    // The value may itself hold equals signs, as a link target with a query does. Blanks behind
    // the first equals sign are not skipped, so a blank there makes the value empty.
    value = ReadWord(text, i, false);
    return true;
}

// Enters with i on the less-than sign and leaves it behind the tag. At least one character is
// consumed, so the loop in Run moves on even when the tag is broken or the text ends inside it.
Tag ParseTag(const QString& text, int& i)
{
    const int n = static_cast<int>(text.size());
    Tag tag;
    ++i; // the "<"
    while (i < n && Blank(text[i]))
        ++i;
    if (i < n && text[i] == QLatin1Char('/')) {
        tag.closing = true;
        ++i;
    }
    // Lower case here lets Apply compare names exactly while the text may use either case.
    tag.name = ReadWord(text, i, true).toLower();
    tag.hasValue = ReadValue(text, i, tag.value);
    int attributes = 0;
    // The number of attributes read at most: two sizes, and for bitmaps a mask as well. Their
    // order is free, and a repeated one uses up a turn, with the later value winning.
    if (tag.name == QLatin1String("img") || tag.name == QLatin1String("icon"))
        attributes = 2;
    else if (tag.name == QLatin1String("bmp"))
        attributes = 3;
    for (int a = 0; a < attributes; ++a) {
        while (i < n && Blank(text[i]))
            ++i;
        const QString name = ReadWord(text, i, true).toLower();
        QString value;
        if (name == QLatin1String("cx") || name == QLatin1String("cy") ||
            (name == QLatin1String("mask") && tag.name == QLatin1String("bmp"))) {
            const bool has = ReadValue(text, i, value);
            // An attribute without a value counts as 0, which for a size means the natural one.
            const std::uint32_t number = has && !value.isEmpty() ? ParseNumber(value) : 0;
            // Our bound: an absurd size is the picture's own.
            const int side =
                number > static_cast<std::uint32_t>(kLargestMarkupImageSide) ? 0 : static_cast<int>(number);
            if (name == QLatin1String("cx"))
                tag.cx = side;
            else if (name == QLatin1String("cy"))
                tag.cy = side;
            else {
                // The word alone switches masking on with the default colour; a value replaces
                // that colour.
                tag.hasMask = true;
                tag.mask = has && !value.isEmpty() ? number : 0xFF00FF;
            }
        } else {
            // The first unknown word ends the attributes, so a size behind it is ignored.
            break;
        }
    }
    // The rest of the tag, up to and with its ">" (or a tab or line feed).
    while (i < n && text[i] != QLatin1Char('>') && text[i] != QLatin1Char('\t') && text[i] != QLatin1Char('\n'))
        ++i;
    // The stopping character is consumed too. A line feed that ends an unclosed tag therefore does
    // not break the line.
    if (i < n)
        ++i;
    return tag;
}

// An empty value counts as none and gives the fallback, but a value without digits gives 0.
std::uint32_t ValueOr(const Tag& tag, std::uint32_t fallback)
{
    return tag.hasValue && !tag.value.isEmpty() ? ParseNumber(tag.value) : fallback;
}

// The icon handle is owned here only until its picture has been taken. Id 0 and a failed load give
// a null image, which Picture skips.
QImage IconPicture(UINT id, int cx, int cy)
{
    if (!id)
        return QImage();
    HICON icon = LoadIconResource(id, cx, cy);
    if (!icon)
        return QImage();
    QImage image = GetIconImage(icon);
    DestroyIcon(icon);
    return image;
}

QImage BitmapPicture(UINT id, int cx, int cy, bool withMask, COLORREF mask)
{
    if (!id)
        return QImage();
    QImage image = LoadModuleImage(ImageKind::Bitmap, id);
    if (image.isNull())
        return image;
    // Each side falls back to the natural one by itself, so the proportions are not kept: a 40 by
    // 20 bitmap with only cx 10 becomes 10 by 20.
    const int width = cx ? cx : image.width();
    const int height = cy ? cy : image.height();
    // Fast scaling repeats or drops pixels without blending them, so the mask colour is still
    // found exactly afterwards.
    if (width != image.width() || height != image.height())
        image = image.scaled(width, height, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    // The loop below needs pixels of 32 bits with an alpha channel, both to read a line as QRgb
    // and to make pixels transparent.
    image = image.convertToFormat(QImage::Format_ARGB32);
    if (withMask) {
        // A COLORREF has red in its low byte and a QRgb has blue there, so the mask is converted
        // before comparing. Alpha is cut off on both sides and does not affect the match.
        const QRgb key = ColorFromRef(mask).rgb() & 0xFFFFFF;
        for (int y = 0; y < image.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x)
                if ((line[x] & 0xFFFFFF) == key)
                    line[x] = 0;
        }
    }
    return image;
}

enum class Align { Left, Centre, Right };

// One pass over the text.
class Pass
{
public:
    // The font is copied from the owner. Tags change the copy, and the owner's font stays the base
    // that closing tags return to.
    Pass(CTipMarkup& owner, IMarkupSurface& surface, int left, int top, int right, bool measure)
        : m_o(owner), m_s(surface), m_left(left), m_top(top), m_right(right), m_measure(measure), m_font(owner.m_font)
    {
    }

    SIZE Run(const QString& text)
    {
        // The base font is selected before its metrics are read. Its height is the least height of
        // a line, and four of its average characters make a tab stop.
        m_s.SelectFont(m_font);
        int h0 = 0, a0 = 0;
        m_s.GetTextMetrics(h0, a0);
        m_h0 = h0;
        m_a0 = a0;
        m_x = m_left;
        m_y = m_top;
        m_lineHeight = m_h0;
        if (m_measure) {
            m_o.m_lineWidths.clear();
            m_o.m_lineHeights.clear();
        } else {
            // Emptied before each draw, so a text without links leaves no area or target of the
            // previous text behind.
            m_o.m_linkArea = m_o.m_helpArea = QRect();
            m_o.m_linkTarget.Empty();
            m_o.m_helpContext.Empty();
        }
        const int n = static_cast<int>(text.size());
        int i = 0;
        while (i < n) {
            const QChar c = text[i];
            if (c == QLatin1Char('\t')) {
                Tabs(1);
                ++i;
            } else if (c == QLatin1Char('\n')) {
                Break(1);
                // A doubled less-than sign stands for one literal sign and goes to the run below.
                ++i;
            } else if (c == QLatin1Char('<') && !(i + 1 < n && text[i + 1] == QLatin1Char('<'))) {
                Apply(ParseTag(text, i));
            } else {
                // At least one character is consumed here, since a tab, a line feed or a tag's
                // start would have taken a branch above. "a<<b" comes out as the single run "a<b".
                QString run;
                while (i < n) {
                    const QChar d = text[i];
                    if (d == QLatin1Char('\t') || d == QLatin1Char('\n'))
                        break;
                    if (d == QLatin1Char('<')) {
                        if (i + 1 < n && text[i + 1] == QLatin1Char('<')) {
                            run += d;
                            i += 2;
                            continue;
                        }
                        break;
                    }
                    if (d != QLatin1Char('\r'))
                        run += d;
                    ++i;
                }
                // A run can be empty when it held nothing but carriage returns.
                if (!run.isEmpty())
                    TextRun(run);
            }
        }
        Break(1); // the end of the text ends its last line
        if (m_measure) {
            // Relative rules can be added only now that the widest line is known. With a widest
            // line of 200, a line of 10 pixels and a 50 percent rule is stored as 110. m_largest
            // itself stays, so such rules do not widen the tip.
            for (size_t line = 0; line < m_percent.size() && line < m_o.m_lineWidths.size(); ++line)
                if (m_percent[line])
                    m_o.m_lineWidths[line] = static_cast<std::uint32_t>(std::clamp<std::int64_t>(
                        m_o.m_lineWidths[line] + m_percent[line] * m_largest / 100, 0, 0xFFFFFFFFll));
        }
        if (!m_measure)
            return m_o.m_measuredSize;
        m_o.m_measuredSize = SIZE{static_cast<LONG>(std::min<std::int64_t>(m_largest, kMaxCoordinate)),
                                  static_cast<LONG>(Clamp64(m_y - m_top))};
        return m_o.m_measuredSize;
    }

private:
    // While measuring, the height still grows with each item. Drawing takes the finished height
    // from the array, because an item at the start of a line must know how high the later ones
    // are.
    std::int64_t LineHeight() const
    {
        if (m_measure)
            return m_lineHeight;
        return m_line < m_o.m_lineHeights.size() ? m_o.m_lineHeights[m_line] : m_h0;
    }

    // The first item of a line places it by the alignment (draw pass).
    void Place()
    {
        if (m_measure || !m_lineStart)
            return;
        // Cleared by the first item, so an alignment tag in the middle of a line takes effect from
        // the next line on.
        m_lineStart = false;
        // Tabs before the first item keep their room: the line moves as a whole.
        const std::int64_t width = m_line < m_o.m_lineWidths.size() ? m_o.m_lineWidths[m_line] : 0;
        // The stored width includes leading tabs. Between 0 and 200, a line of 80 centred starts
        // at 60, and text behind a tab of 24 goes to 84; aligned right, the line starts at 120.
        const std::int64_t advanced = m_x - m_left;
        if (m_align == Align::Centre)
            m_x = m_left + (std::int64_t(m_right) - m_left - width) / 2 + advanced;
        else if (m_align == Align::Right)
            m_x = m_right - width + advanced;
    }

    void TextRun(const QString& run)
    {
        Place();
        const SIZE extent = m_s.GetTextExtent(run);
        if (m_measure) {
            m_lineHeight = std::max<std::int64_t>(m_lineHeight, extent.cy);
        } else {
            const std::int64_t lineHeight = LineHeight();
            m_s.TextOut(static_cast<int>(Clamp64(m_x)), static_cast<int>(Clamp64(m_y + lineHeight - m_h0)), run);
            // The link area takes the full height of the line and the width of this run.
            const QRect area(static_cast<int>(Clamp64(m_x)), static_cast<int>(Clamp64(m_y)), extent.cx,
                             static_cast<int>(std::min<std::int64_t>(lineHeight, kMaxCoordinate)));
            if (m_armLink)
                m_o.m_linkArea = area;
            if (m_armHelp)
                m_o.m_helpArea = area;
        }
        // A link tag covers just the next text run, so a link text split by another tag answers on
        // its first part only.
        m_armLink = m_armHelp = false;
        m_x = Clamp64(m_x + extent.cx);
    }

    void Picture(const QImage& image, bool topAligned)
    {
        if (image.isNull())
            return; // draws nothing, takes no room
        Place();
        if (m_measure) {
            m_lineHeight = std::max<std::int64_t>(m_lineHeight, image.height());
        } else {
            // Pictures stand on the line's bottom: one 16 high in a line of 32 starts 16 pixels
            // down. Image-list pictures hang from the top.
            const std::int64_t top = topAligned ? m_y : m_y + LineHeight() - image.height();
            m_s.DrawImage(image, static_cast<int>(Clamp64(m_x)), static_cast<int>(Clamp64(top)));
        }
        m_x = Clamp64(m_x + image.width());
    }

    // Ends the line and moves down by count line heights. Only one entry is stored whatever the
    // count, so m_line keeps matching the arrays in the draw pass.
    void Break(std::uint32_t count)
    {
        if (count == 0)
            count = 1;
        if (m_measure) {
            const std::int64_t width = std::max<std::int64_t>(0, m_x - m_left);
            m_o.m_lineWidths.push_back(static_cast<std::uint32_t>(std::min<std::int64_t>(width, 0xFFFFFFFFll)));
            m_o.m_lineHeights.push_back(
                static_cast<std::uint32_t>(std::clamp<std::int64_t>(m_lineHeight, 0, 0xFFFFFFFFll)));
            m_largest = std::max(m_largest, width);
            m_y = Clamp64(m_y + std::int64_t(count) * m_lineHeight);
            m_lineHeight = m_h0;
        } else {
            m_y = Clamp64(m_y + std::int64_t(count) * LineHeight());
        }
        // Moved on only after LineHeight was read above, which looks up the line being closed.
        ++m_line;
        m_x = m_left;
        m_lineStart = true;
    }

    void Tabs(std::uint32_t count)
    {
        if (count == 0)
            count = 1;
        const std::int64_t stop = 4ll * m_a0;
        // A font without an average width has no tab stops; leaving here also avoids dividing by
        // zero.
        if (stop <= 0)
            return;
        const std::int64_t offset = m_x - m_left;
        std::int64_t remaining = count;
        // The first tab fills up to the next stop and the others take whole stops. With stops of
        // 24, two tabs at offset 10 lead to 24 and then 48, and one tab at offset 24 leads to 48.
        if (offset % stop != 0) {
            m_x = m_left + (offset / stop + 1) * stop;
            --remaining;
        }
        m_x = Clamp64(m_x + remaining * stop);
    }

    void Rule(const Tag& tag)
    {
        Place();
        // Without a value the rule is 100 pixels long, not 100 percent.
        std::uint32_t width = 100;
        bool percent = false;
        if (tag.hasValue && !tag.value.isEmpty()) {
            int end = 0;
            width = ParseNumber(tag.value, &end);
            // The sign must follow the digits directly, at the place where ParseNumber stopped.
            percent = end < tag.value.size() && tag.value[end] == QLatin1Char('%');
        }
        if (m_measure) {
            if (percent) {
                // The widest line is not known yet, so percentages are only summed for the line
                // and resolved at the end of Run. Lines skipped by the resize get 0.
                if (m_percent.size() <= m_line)
                    m_percent.resize(m_line + 1, 0);
                m_percent[m_line] += width;
            } else {
                m_x = Clamp64(m_x + width);
            }
            return;
        }
        // Drawing takes the percentage from the rectangle's width: 50 percent between 0 and 200 is
        // 100 pixels.
        const std::int64_t length = percent ? std::int64_t(m_right - m_left) * width / 100 : width;
        const std::int64_t y = m_y + LineHeight() / 2;
        m_s.DrawRule(static_cast<int>(Clamp64(m_x)), static_cast<int>(Clamp64(m_x + length)),
                     static_cast<int>(Clamp64(y)));
        m_x = Clamp64(m_x + length);
    }

    void Font() { m_s.SelectFont(m_font); }

    // Runs in both passes, because fonts, tabs and breaks change the measure as well. Styles do
    // not nest: one closing tag ends the style however often it was opened. Unknown names do
    // nothing.
    void Apply(const Tag& tag)
    {
        const QString& name = tag.name;
        const LONG base = m_o.m_font.lfWeight;
        if (name == QLatin1String("b")) {
            // Bold doubles the base weight up to 900, so 400 becomes 800 and 700 becomes 900.
            // Doubling the base and not the current weight keeps repeated tags from adding up.
            m_font.lfWeight = tag.closing ? base : std::min<LONG>(2 * base, 900);
            Font();
        } else if (name == QLatin1String("i")) {
            m_font.lfItalic = tag.closing ? 0 : 1;
            Font();
        } else if (name == QLatin1String("u")) {
            m_font.lfUnderline = tag.closing ? 0 : 1;
            Font();
        } else if (name == QLatin1String("s")) {
            m_font.lfStrikeOut = tag.closing ? 0 : 1;
            Font();
        } else if (name == QLatin1String("br")) {
            Break(ValueOr(tag, 1));
        } else if (name == QLatin1String("t")) {
            Tabs(ValueOr(tag, 1));
        } else if (name == QLatin1String("ct")) {
            // A closing tag has no value as a rule and so returns to entry 17, the tip's text
            // colour.
            m_s.SetTextColor(ValueOr(tag, m_o.m_colors[17]));
        } else if (name == QLatin1String("cti")) {
            const std::uint32_t index = ValueOr(tag, 17);
            // The table has 26 entries; a higher index leaves the colour as it was.
            if (index <= 25)
                m_s.SetTextColor(m_o.m_colors[index]);
        } else if (name == QLatin1String("cb") || name == QLatin1String("cbi")) {
            COLORREF colour;
            if (name == QLatin1String("cb")) {
                colour = ValueOr(tag, m_o.m_colors[18]);
            } else {
                const std::uint32_t index = ValueOr(tag, 18);
                if (index > 25)
                    return;
                colour = m_o.m_colors[index];
            }
            m_s.SetBkColor(colour);
            // Closing makes the background transparent again, so later text shows the tip's own
            // background.
            m_s.SetBkOpaque(!tag.closing);
        } else if (name == QLatin1String("al") || name == QLatin1String("al_l")) {
            m_align = Align::Left;
        } else if (name == QLatin1String("al_c")) {
            m_align = Align::Centre;
        } else if (name == QLatin1String("al_r")) {
            m_align = Align::Right;
        } else if (name == QLatin1String("hr")) {
            Rule(tag);
        } else if (name == QLatin1String("icon")) {
            Picture(IconPicture(ValueOr(tag, 0), tag.cx, tag.cy), false);
        } else if (name == QLatin1String("bmp")) {
            Picture(BitmapPicture(ValueOr(tag, 0), tag.cx, tag.cy, tag.hasMask, tag.mask), false);
        } else if (name == QLatin1String("img")) {
            // Names match in either case. The first match ends the search, so a later entry of the
            // same name is not reached, and an unknown name draws nothing.
            for (const tagQVXTOOLTIP_NAME_RES& entry : m_o.m_names) {
                if (entry.name.qt().compare(tag.value, Qt::CaseInsensitive) != 0)
                    continue;
                if (entry.kind == 0)
                    Picture(IconPicture(entry.id, tag.cx, tag.cy), false);
                else
                    Picture(BitmapPicture(entry.id, tag.cx, tag.cy, entry.kind == 2, entry.mask), false);
                break;
            }
        } else if (name == QLatin1String("ilst")) {
            const std::uint32_t index = ValueOr(tag, 0);
            // Compared as unsigned numbers, so a negative index in the text becomes a huge one and
            // is refused.
            if (m_o.m_imageList && index < static_cast<std::uint32_t>(m_o.m_imageList->GetImageCount())) {
                const QImage image = m_o.m_imageList->GetImage(static_cast<int>(index));
                if (!image.isNull() && m_o.m_imageWidth > 0 && m_o.m_imageHeight > 0)
                    Picture(image.scaled(m_o.m_imageWidth, m_o.m_imageHeight), true);
            }
        } else if ((name == QLatin1String("a") || name == QLatin1String("help")) && !tag.closing) {
            // The tag counts as the first item of its line, so the line is aligned here even
            // before any text.
            Place();
            const bool link = name == QLatin1String("a");
            (link ? m_armLink : m_armHelp) = true;
            // The target is kept only while drawing, like the area that goes with it.
            if (!m_measure && tag.hasValue && !tag.value.isEmpty())
                (link ? m_o.m_linkTarget : m_o.m_helpContext) = CString(tag.value);
        }
    }

    CTipMarkup& m_o;
    IMarkupSurface& m_s;
    const int m_left, m_top, m_right;
    const bool m_measure;
    LOGFONT m_font;
    std::int64_t m_h0 = 0, m_a0 = 0;
    // m_x and m_y are the pen, with m_y at the top of the current line. m_largest grows only in
    // the measure pass.
    std::int64_t m_x = 0, m_y = 0, m_lineHeight = 0, m_largest = 0;
    size_t m_line = 0;
    bool m_lineStart = true;
    Align m_align = Align::Left;
    // Summed percentages by line, filled only while measuring. It can be shorter than the number
    // of lines, so Run checks both sizes.
    std::vector<std::int64_t> m_percent;
    // Armed until the next text run; a picture in between does not use them up.
    bool m_armLink = false, m_armHelp = false;
};

} // namespace

CTipMarkup::CTipMarkup() = default;

// The bottom is not used: the height follows from the text, and nothing is cut off here.
SIZE CTipMarkup::DrawMarkup(IMarkupSurface& surface, int left, int top, int right, int, const CString& text,
                            BOOL measure)
{
    if (text.IsEmpty()) {
        if (measure) {
            // No Pass runs for an empty text, so the lines of the previous text are removed here.
            m_lineWidths.clear();
            m_lineHeights.clear();
        }
        return SIZE{0, 0};
    }
    Pass pass(*this, surface, left, top, right, measure != FALSE);
    return pass.Run(text.qt());
}

SIZE CTipMarkup::DrawMarkup(QPainter* dc, int left, int top, int right, int bottom, const CString& text, BOOL measure)
{
    if (!dc)
        return SIZE{0, 0};
    // The surface lives only for this call, so the painter's font is back when it returns.
    CPainterSurface surface(dc);
    return DrawMarkup(surface, left, top, right, bottom, text, measure);
}

} // namespace QVXCtrl
