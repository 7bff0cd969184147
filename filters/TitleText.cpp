/*
 * Reads RTF and draws it into a transparent bitmap. RenderRtf runs the same reader over the text
 * twice: the first pass measures and fills the line tables, the second draws from them, since
 * alignment needs the line widths and the total height beforehand. RunPass splits braces, control
 * words and characters; keywords change the state through ApplyKeyword, and text goes through
 * HandleText to Typeset, which breaks lines and calls DrawCharacter. Both passes must meet the
 * same state and positions, so each begins with ResetPass.
 */
#include <filters/TitleText.h>

#include <platform/win/CodePages.h>

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cstring>

namespace {

// The kind decides what a table entry's index means: for Character the code unit to output, for
// Destination the new m_nDestination (1 skips text, 2 gathers a font name, 3 is the colour table),
// for Property a case in ApplyKeyword, for Special 0 the ignorable mark and otherwise hex input.
enum Kind { Character, Destination, Property, Special, Unicode };
constexpr int kNoSlot = -1;

} // namespace

namespace {

using K = CTitleTextLayout::Keyword;

// In the table's order, looked up exactly. The page and margin keywords
// describe the document, not the text, and change nothing here.
const K kKeywords[] = {
    {"fs", 24, false, Property, 13, false},
    {"b", 1, false, Property, 0, false},
    {"ul", 1, false, Property, 2, false},
    {"ulnone", 0, true, Property, 2, false},
    {"i", 1, false, Property, 1, false},
    {"lang", 1033, false, Property, 3, false},
    {"li", 0, false, Property, 4, false},
    {"ri", 0, false, Property, 5, false},
    {"fi", 0, false, Property, 6, false},
    {"cols", 1, false, Property, kNoSlot, false},
    {"pgnx", 0, false, Property, kNoSlot, false},
    {"pgny", 0, false, Property, kNoSlot, false},
    {"qc", 2, true, Property, 7, false},
    {"ql", 0, true, Property, 7, false},
    {"qr", 1, true, Property, 7, false},
    {"qj", 3, true, Property, 7, false},
    {"ParagraphPropserw", 0, false, Property, kNoSlot, false},
    {"ParagraphPropserh", 0, false, Property, kNoSlot, false},
    {"margl", 0, false, Property, kNoSlot, false},
    {"margr", 0, false, Property, kNoSlot, false},
    {"margt", 0, false, Property, kNoSlot, false},
    {"margb", 0, false, Property, kNoSlot, false},
    {"nStartPageNum", 0, false, Property, kNoSlot, false},
    {"facingp", 1, true, Property, kNoSlot, false},
    {"landscape", 1, true, Property, kNoSlot, false},
    {"par", 0, false, Character, 10, false},
    {"\n", 0, false, Character, 10, false},
    {"\r", 0, false, Character, 10, false},
    {"line", 0, false, Character, 10, true},
    {"u", 0, false, Unicode, 0, false},
    {"endash", 0, false, Character, 45, true},
    {"tab", 0, false, Character, 9, false},
    {"ldblquote", 0, false, Character, 34, true},
    {"rdblquote", 0, false, Character, 34, true},
    {"rquote", 0, false, Character, 39, true},
    {"lquote", 0, false, Character, 39, true},
    {"bin", 0, false, Special, 1, false},
    {"*", 0, false, Special, 0, false},
    {"'", 0, false, Special, 1, false},
    {"author", 0, false, Destination, 1, false},
    {"buptim", 0, false, Destination, 1, false},
    {"colortbl", 0, false, Destination, 3, false},
    {"comment", 0, false, Destination, 1, false},
    {"creatim", 0, false, Destination, 1, false},
    {"doccomm", 0, false, Destination, 1, false},
    {"footer", 0, false, Destination, 1, false},
    {"footerf", 0, false, Destination, 1, false},
    {"footerl", 0, false, Destination, 1, false},
    {"footerr", 0, false, Destination, 1, false},
    {"footnote", 0, false, Destination, 1, false},
    {"ftncn", 0, false, Destination, 1, false},
    {"ftnSectionProps", 0, false, Destination, 1, false},
    {"ftnSectionPropsc", 0, false, Destination, 1, false},
    {"header", 0, false, Destination, 1, false},
    {"headerf", 0, false, Destination, 1, false},
    {"headerl", 0, false, Destination, 1, false},
    {"headerr", 0, false, Destination, 1, false},
    {"info", 0, false, Destination, 1, false},
    {"keywoRDestState", 0, false, Destination, 1, false},
    {"operator", 0, false, Destination, 1, false},
    {"pict", 0, false, Destination, 1, false},
    {"printim", 0, false, Destination, 1, false},
    {"private1", 0, false, Destination, 1, false},
    {"revtim", 0, false, Destination, 1, false},
    {"rxe", 0, false, Destination, 1, false},
    {"stylesheet", 0, false, Destination, 1, false},
    {"subject", 0, false, Destination, 1, false},
    {"tc", 0, false, Destination, 1, false},
    {"title", 0, false, Destination, 1, false},
    {"txe", 0, false, Destination, 1, false},
    {"xe", 0, false, Destination, 1, false},
    {"{", 0, false, Character, 123, false},
    {"}", 0, false, Character, 125, false},
    {"\\", 0, false, Character, 92, false},
    {"red", 0, false, Property, 10, false},
    {"green", 0, false, Property, 11, false},
    {"blue", 0, false, Property, 12, false},
    {"fcharset", 0, false, Destination, 2, false},
    {"cf", 0, false, Property, 14, false},
    {"f", 0, false, Property, 15, false},
    {"pard", 0, false, Property, 8, false},
};
static_assert(sizeof(kKeywords) / sizeof(kKeywords[0]) == 81);

// Case matters. Null means an unknown word, which ReadControlWord passes over without failing.
const K* FindKeyword(const QString& word)
{
    for (const K& k : kKeywords)
        if (word == QLatin1String(k.name))
            return &k;
    return nullptr;
}

// ASCII alone: an accented letter after a control word is text and must end the word.
bool IsLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool IsDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Glyphs beyond this size cannot sit in any title picture.
constexpr double kLargestPoints = 1638.0;

} // namespace

CTitleTextLayout::CTitleTextLayout()
{
    ResetPass();
}

// Leaves the line tables alone, as they carry the first pass's results to the second, and also the
// font cache, whose keys hold for both.
void CTitleTextLayout::ResetPass()
{
    // Entry 0 is the default colour, so the first red, green, blue triple becomes number 1, the
    // one \cf1 selects.
    m_colours.assign(1, Colour{});
    m_fontNames.clear();
    m_charsets.clear();
    m_nDestination = 0;
    m_nHexMode = 0;
    m_chp = CharProps{};
    m_pap = ParaProps{};
    m_nColourIndex = 0;
    m_nFontIndex = 0;
    m_building = Colour{};
    m_nDepth = 0;
    m_nLine = 0;
    m_x = m_y = m_lh = m_la = m_lw = 0;
    ResetSpace();
    m_bEnded = false;
    m_nPosition = 0;
    m_stack.clear();
    m_hexBytes.clear();
    m_nHexDigits = 0;
    m_bIgnorable = false;
    m_strPendingFont.clear();
}

// Forgets the last break point. Positions start at 1, so an m_nLastSpace of 0 means no space in
// this line yet.
void CTitleTextLayout::ResetSpace()
{
    m_nLastSpace = 0;
    m_lhAtSpace = m_laAtSpace = m_lwAtSpace = 0;
    m_tallestSinceSpace = m_ascentSinceSpace = m_widthSinceSpace = 0;
    m_bSpaceJustSeen = false;
}

// Once out is set the caller owns the bitmap, even if a pass then fails and E_FAIL comes back. A
// null out means no bitmap was made.
HRESULT CTitleTextLayout::RenderRtf(const CString& text, int width, int height, Gdiplus::Bitmap** out)
{
    if (!out)
        return E_FAIL;
    *out = nullptr;
    if (width <= 0 || height <= 0 || qint64(width) * height > (qint64(1) << 26))
        return E_FAIL;
    m_nWidth = width;
    m_nHeight = height;
    m_text = text.qt();
    m_pPicture = new Gdiplus::Bitmap(width, height, QImage::Format_ARGB32);
    if (m_pPicture->isNull()) {
        delete m_pPicture;
        m_pPicture = nullptr;
        return E_FAIL;
    }
    m_pPicture->fill(Qt::transparent);
    *out = m_pPicture;
    m_lineHeights.clear();
    m_lineAscents.clear();
    m_lineWidths.clear();
    m_lineStarts.clear();

    ResetPass();
    m_bDrawing = false;
    if (!RunPass())
        return E_FAIL;
    // The last line has no line feed after it; it still needs its record.
    RecordLine(-1, m_la, m_lh, m_bSpaceJustSeen ? m_lwAtSpace : m_lw);

    ResetPass();
    m_bDrawing = true;
    QPainter painter(m_pPicture);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::Antialiasing);
    m_pPainter = &painter;
    const bool drawn = RunPass();
    // The painter is local to this call, so the pointer must not outlive it.
    m_pPainter = nullptr;
    return drawn ? S_OK : E_FAIL;
}

// False means malformed text, such as a closing brace too many or a bad hex digit, or text that
// cannot be set. Groups still open at the end are accepted.
bool CTitleTextLayout::RunPass()
{
    const QString& text = m_text;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n && !m_bEnded) {
        const char16_t c = text[i].unicode();
        ++i;
        // One past the character just read. The drawing pass finds line starts by this number, so
        // both passes must advance it alike.
        m_nPosition = i;
        // Raw line ends are layout of the RTF source, not text. A break comes from a word such as
        // \par, or from a backslash right before the line end, which ReadControlWord takes.
        if (c == u'\n' || c == u'\r')
            continue;
        const bool escaped = i >= 2 && text[i - 2] == u'\\';
        if (c == u'\\') {
            if (!ReadControlWord(text, i))
                return false;
        } else if (c == u'{') {
            if (!escaped) {
                // The closing brace brings these four values back, which also ends a skipped
                // destination or a font name.
                m_stack.push_back(Saved{m_chp, m_pap, m_nDestination, m_nHexMode});
                ++m_nDepth;
                m_nHexMode = 0;
            }
        } else if (c == u'}') {
            if (!escaped) {
                if (m_stack.empty())
                    return false;
                const Saved& s = m_stack.back();
                m_chp = s.chp;
                m_pap = s.pap;
                m_nDestination = s.destination;
                m_nHexMode = s.hexMode;
                m_stack.pop_back();
                --m_nDepth;
            }
        } else if (m_nHexMode) {
            if (!HexDigit(c))
                return false;
        } else if (!HandleText(c)) {
            return false;
        }
    }
    return true;
}

// Starts just after the backslash. A word is a run of letters with an optional signed number, or
// else one single character such as ', * or {.
bool CTitleTextLayout::ReadControlWord(const QString& text, qsizetype& i)
{
    const qsizetype n = text.size();
    if (i >= n)
        return false;
    QString word;
    bool hasParameter = false;
    long long parameter = 0;
    if (IsLetter(text[i])) {
        while (i < n && IsLetter(text[i]))
            word += text[i++];
        if (i < n && (text[i] == u'-' || IsDigit(text[i]))) {
            const bool negative = text[i] == u'-';
            if (negative)
                ++i;
            bool tooLarge = false;
            while (i < n && IsDigit(text[i])) {
                parameter = parameter * 10 + (text[i].unicode() - u'0');
                // Beyond 32 bits the value cannot be kept: a reader error.
                if (parameter > 0x80000000LL)
                    tooLarge = true, parameter = 0x80000000LL;
                ++i;
            }
            // The cap at 2^31 keeps a long run of digits from overflowing. -2147483648 passes,
            // while 2147483648 without the minus fails.
            if (tooLarge || (!negative && parameter > 0x7FFFFFFFLL))
                return false;
            hasParameter = true;
            if (negative)
                parameter = -parameter;
        }
        if (i >= n)
            return false; // the text ends inside the control word
    } else {
        word = text[i++];
    }
    m_nPosition = i;
    const Keyword* key = FindKeyword(word);
    // After \* an unknown word turns off the text up to the end of its group; without \* the word
    // alone is ignored and the text around it stays.
    if (!key) {
        if (m_bIgnorable)
            m_nDestination = 1;
        m_bIgnorable = false;
        return true;
    }
    // Cleared before ApplyKeyword, because \* sets it there for the word that follows.
    m_bIgnorable = false;
    if (key->skipSpace && i < n && text[i] == u' ')
        m_nPosition = ++i;
    return ApplyKeyword(*key, hasParameter, parameter, text, i);
}

// Swallows the character that ends a word, usually a space, but leaves a backslash: in \b\i the
// second word must still be read.
void CTitleTextLayout::SkipNextUnlessBackslash(const QString& text, qsizetype& i)
{
    if (i < text.size() && text[i] != u'\\')
        m_nPosition = ++i;
}

bool CTitleTextLayout::ApplyKeyword(const Keyword& key, bool hasParameter, long long parameter, const QString& text,
                                    qsizetype& i)
{
    switch (key.kind) {
    case Character:
        return HandleText(char16_t(key.index));
    case Destination:
        // fcharset starts a font entry: its charset is stored and the font made current, so that
        // hex escapes in its name decode with that charset, and the name is gathered up to the
        // semicolon. Fonts are numbered in order of appearance.
        if (key.index == 2) {
            m_charsets.push_back(int(parameter));
            m_nFontIndex = int(m_charsets.size()) - 1;
            if (m_nDestination != 1) {
                m_nDestination = 2;
                m_strPendingFont.clear();
            }
        } else if (m_nDestination != 1) {
            // Inside a skipped group no destination word turns the text back on.
            m_nDestination = key.index;
        }
        return true;
    case Property: {
        if (m_nDestination == 1)
            return true;
        // \b gives the default 1 and \b0 gives 0, while \qc means 2 whatever number follows.
        const int value = (key.useDefaultAlways || !hasParameter) ? key.defaultValue : int(parameter);
        const int low = value & 0xFF;
        switch (key.index) {
        case 0:
            m_chp.bold = low;
            break;
        case 1:
            m_chp.italic = low;
            break;
        case 2:
            m_chp.underline = low;
            break;
        case 3:
            m_chp.language = low;
            break;
        case 4:
            m_pap.leftIndent = value;
            break;
        case 5:
            m_pap.rightIndent = value;
            break;
        case 6:
            m_pap.firstIndent = value;
            break;
        case 7:
            m_pap.justification = low;
            break;
        case 8:
            m_pap = ParaProps{};
            break;
        case 9:
            m_chp = CharProps{0, 0, 0, 0, 0};
            break;
        case 10:
            m_building.red = low;
            break;
        case 11:
            m_building.green = low;
            break;
        case 12:
            m_building.blue = low;
            // Blue completes the colour, so a triple has to end with it: \red255\green128\blue0
            // adds one entry.
            m_colours.push_back(m_building);
            break;
        case 13:
            m_chp.fontSize = value;
            break;
        case 14:
            // Not checked here; DrawCharacter fails the pass if the number has no colour.
            m_nColourIndex = value;
            break;
        case 15:
            m_nFontIndex = value;
            break;
        default:
            break;
        }
        // The space after these words is dropped here, as their table entries do not set
        // skipSpace.
        const int slot = key.index;
        if ((slot >= 0 && slot <= 3) || slot == 13 || slot == 14 || slot == 15)
            SkipNextUnlessBackslash(text, i);
        return true;
    }
    case Special:
        if (m_nDestination == 1)
            return true;
        if (key.index == 0)
            m_bIgnorable = true;
        else
            m_nHexMode = 1;
        return true;
    case Unicode: {
        if (!HandleText(char16_t(parameter & 0xFFFF)))
            return false;
        // The stand-in that follows: one character, or one whole escape.
        if (i + 3 < text.size() && text[i] == u'\\' && text[i + 1] == u'\'')
            i += 4;
        else if (i < text.size())
            ++i;
        m_nPosition = i;
        return true;
    }
    default:
        return true;
    }
}

// Two digits make a byte: e then 9 gives 14 * 16 + 9 = 233. The current font's charset chooses the
// code page, so the font must be selected before the escape.
bool CTitleTextLayout::HexDigit(char16_t c)
{
    int nibble = -1;
    if (c >= u'0' && c <= u'9')
        nibble = c - u'0';
    else if (c >= u'a' && c <= u'f')
        nibble = c - u'a' + 10;
    else if (c >= u'A' && c <= u'F')
        nibble = c - u'A' + 10;
    if (nibble < 0)
        return false;
    if (m_nHexDigits == 0)
        m_hexBytes.push_back(0);
    m_hexBytes.back() = static_cast<unsigned char>((m_hexBytes.back() << 4) | nibble);
    if (++m_nHexDigits < 2)
        return true;
    m_nHexDigits = 0;
    const int charset =
        m_nFontIndex >= 0 && m_nFontIndex < int(m_charsets.size()) ? m_charsets[size_t(m_nFontIndex)] : -1;
    const UINT codePage = charset < 0 ? 0 : tavex::CodePageFromCharset(charset);
    // A lead byte of a double-byte page waits for its trail in the next escape.
    if (m_hexBytes.size() == 1 && tavex::IsLeadByteOf(codePage, m_hexBytes[0]))
        return true;
    const std::string bytes(m_hexBytes.begin(), m_hexBytes.end());
    m_hexBytes.clear();
    m_nHexMode = 0;
    const QString decoded = tavex::FromCodePage(codePage, bytes);
    for (QChar ch : decoded)
        if (!HandleText(ch.unicode()))
            return false;
    return true;
}

// Routes by destination: 0 typesets the character, 2 adds it to the font name, other values drop
// it without an error.
bool CTitleTextLayout::HandleText(char16_t c)
{
    switch (m_nDestination) {
    case 0:
        return c == 0 || Typeset(c);
    case 2:
        if (c == u';') {
            m_fontNames.push_back(m_strPendingFont);
            m_strPendingFont.clear();
        } else if (!(c == u' ' && m_strPendingFont.isEmpty())) {
            m_strPendingFont += QChar(c);
        }
        return true;
    default:
        return true;
    }
}

// Fails, and with it the pass, when the current number has no font name. Underline and colour are
// not in the cache key because DrawCharacter applies them itself.
QFont CTitleTextLayout::CurrentFont(bool* ok)
{
    *ok = m_nFontIndex >= 0 && m_nFontIndex < int(m_fontNames.size());
    if (!*ok)
        return {};
    const QString& family = m_fontNames[size_t(m_nFontIndex)];
    // Sizes are in half points: 24 at scale 2 gives 24 * 2 * 0.5 = 24 points.
    const double points = std::clamp(m_chp.fontSize * double(m_fScale) * 0.5, 1.0, kLargestPoints);
    const QString key =
        QStringLiteral("%1|%2|%3|%4").arg(family).arg(points).arg(m_chp.bold != 0).arg(m_chp.italic != 0);
    auto found = m_fonts.find(key);
    if (found != m_fonts.end())
        return found->second;
    // Faces resolve through the font configuration (Arial to its metric twin).
    QFont font(family.isEmpty() ? QStringLiteral("sans-serif") : family);
    font.setPointSizeF(points);
    font.setBold(m_chp.bold != 0);
    font.setItalic(m_chp.italic != 0);
    m_fonts.emplace(key, font);
    return font;
}

// Measures against the target picture so that its resolution applies. Control characters such as
// tab get no width but still the font's height.
CTitleTextLayout::Measure CTitleTextLayout::MeasureChar(const QFont& font, char16_t c)
{
    const QFontMetricsF metrics(font, m_pPicture);
    const float w = c < 0x20 ? 0.0f : float(metrics.horizontalAdvance(QChar(c)));
    return {w, float(metrics.ascent()), float(metrics.height())};
}

// Entry k holds the size of line k, but its start is the position where line k + 1 begins. The
// last line's -1 matches no position.
void CTitleTextLayout::RecordLine(qsizetype start, float ascent, float height, float width)
{
    m_lineStarts.push_back(start);
    m_lineAscents.push_back(ascent);
    m_lineHeights.push_back(height);
    m_lineWidths.push_back(width);
}

// The measuring pass decides the breaks and the drawing pass follows its records. False means a
// missing font or colour; a full picture is no error, the text that follows is just dropped.
bool CTitleTextLayout::Typeset(char16_t c)
{
    if (m_bEnded || !(m_y + m_lh <= m_nHeight))
        return true;
    // Reading the font table leaves its last entry current, so the first character goes back to
    // font 0.
    if (m_x == 0 && m_y == 0)
        m_nFontIndex = 0;
    // A line breaks before the character that follows a space, so that character's position is
    // stored.
    if (m_bSpaceJustSeen) {
        m_nLastSpace = m_nPosition;
        m_bSpaceJustSeen = false;
    }
    bool ok = false;
    const QFont font = CurrentFont(&ok);
    if (!ok)
        return false;
    const Measure m = MeasureChar(font, c);
    const float w = m.w, a = m.a, h = m.h;
    const float indent = float(m_pap.leftIndent) / 72.0f;

    if (!m_bDrawing && c == u'\n') {
        // An empty line has had no character to set its height, so it takes the current font's.
        if (m_x == 0)
            m_lh = h;
        m_x = 0;
        m_y += m_lh;
        if (m_y > m_nHeight) {
            m_bEnded = true;
            return true;
        }
        // m_nLastSpace equals this position when a space came right before the break; the width
        // then leaves that space out, or centred and right-aligned lines would shift.
        RecordLine(m_nPosition, m_la, m_lh, m_nLastSpace == m_nPosition ? m_lwAtSpace : m_lw);
        m_lh = m_la = m_lw = 0;
        ResetSpace();
        return true;
    }
    if (m_bDrawing) {
        // This is the first character of a new line: the finished line's height is added and the
        // pen returns to the indent.
        if (m_nLine < int(m_lineStarts.size()) && m_lineStarts[size_t(m_nLine)] == m_nPosition) {
            m_x = indent;
            m_y += m_lineHeights[size_t(m_nLine)];
            ++m_nLine;
            m_lh = 0;
            m_lw = m_x;
        }
        if (c == u'\n')
            return true;
    }
    const float heightBefore = m_lh, ascentBefore = m_la;
    if (h > m_lh && m_y + h > m_nHeight) {
        // Too tall for what is left: the line closes before c.
        if (!m_bDrawing) {
            RecordLine(m_nPosition, m_la, m_lh, m_lw);
            ++m_nLine;
        }
        // m_y + m_lh now exceeds the picture's height, so the test at the top drops the text that
        // follows.
        m_y += m_lh;
        m_lh = h;
        m_la = a;
        m_x = m_lw = w;
        return true;
    }
    m_lh = std::max(m_lh, h);
    m_la = std::max(m_la, a);
    // Kept apart from the line's own values, because what follows the last space may move to the
    // next line and then sets its height and ascent.
    m_tallestSinceSpace = std::max(m_tallestSinceSpace, h);
    m_ascentSinceSpace = std::max(m_ascentSinceSpace, a);
    if (c == u' ') {
        m_bSpaceJustSeen = true;
        // Taken before the space's width is added, so a line that breaks here is measured up to
        // its last letter.
        m_lhAtSpace = m_lh;
        m_laAtSpace = m_la;
        m_lwAtSpace = m_lw;
        m_tallestSinceSpace = m_ascentSinceSpace = m_widthSinceSpace = 0;
    }
    if (m_x == 0 && m_pap.leftIndent != 0)
        m_x = m_lw = m_widthSinceSpace = indent;
    m_lw += w;
    m_widthSinceSpace += w;
    if (!m_bDrawing && m_x + w >= m_nWidth) {
        // With a picture 50 wide and characters of 10, the text aa bbb reaches 40 + 10 at the
        // second b and wraps at the space: the record gets start 4, the first b, and width 20.
        if (m_nLastSpace != 0 || c == u' ') {
            m_y += m_lhAtSpace;
            RecordLine(c == u' ' ? m_nPosition : m_nLastSpace, m_laAtSpace, m_lhAtSpace, m_lwAtSpace);
            m_la = m_ascentSinceSpace;
            m_lh = m_tallestSinceSpace;
            m_x = m_lw = indent + m_widthSinceSpace;
        } else {
            // Without a space the line breaks inside the word, before c. The height and ascent
            // from before c are stored and its width is taken off, as c belongs to the next line.
            m_y += heightBefore;
            RecordLine(m_nPosition, ascentBefore, heightBefore, m_lw - w);
            m_lh = h;
            m_la = a;
            m_x = m_lw = w;
        }
        ++m_nLine;
        // m_x already includes c, hence the return before its width would be added again.
        ResetSpace();
        return true;
    }
    if (m_y + m_lh > m_nHeight) {
        m_bEnded = true;
        return true;
    }
    if (m_bDrawing && !DrawCharacter(c, font, m_x, a, w))
        return false;
    m_x += w;
    return true;
}

bool CTitleTextLayout::DrawCharacter(char16_t c, const QFont& font, float x, float a, float w)
{
    if (m_nColourIndex < 0 || m_nColourIndex >= int(m_colours.size()))
        return false;
    if (m_nLine < 0 || m_nLine >= int(m_lineHeights.size()))
        return false;
    if (c < 0x20 || !m_pPainter)
        return true;
    float total = 0;
    for (float lh : m_lineHeights)
        total += lh;
    const float lineWidth = m_lineWidths[size_t(m_nLine)];
    float horizontal = 0;
    // In a picture 200 wide, a line of 120 starts at 40 when centred and at 80 when right-aligned;
    // a line wider than the picture starts at 0. Other values, \qj among them, start at the left.
    if (m_pap.justification == 2)
        horizontal = std::max(0.0f, (m_nWidth - lineWidth) * 0.5f);
    else if (m_pap.justification == 1)
        horizontal = std::max(0.0f, m_nWidth - lineWidth);
    float vertical = 0;
    // Two lines of 30 in a height of 100 move down by 20 when centred and by 40 at the bottom.
    if (m_nVertAlign == 1)
        vertical = (m_nHeight - total) * 0.5f;
    else if (m_nVertAlign == 2)
        vertical = m_nHeight - total;
    const Colour& colour = m_colours[size_t(m_nColourIndex)];
    const QColor brush(colour.red, colour.green, colour.blue);
    // Adding a again below cancels it, so the baseline depends on the line's largest ascent and
    // letters of different sizes stand on the same line.
    const float top = vertical + m_lineAscents[size_t(m_nLine)] + m_y - a;
    const QPointF baseline(horizontal + x, top + a);
    m_pPainter->setFont(font);
    m_pPainter->setPen(brush);
    m_pPainter->drawText(baseline, QString(QChar(c)));
    // Drawn for one character across its own advance, so that neighbours join up, and at least one
    // pixel thick.
    if (m_chp.underline) {
        const QFontMetricsF metrics(font, m_pPicture);
        const qreal thickness = std::max<qreal>(1.0, metrics.lineWidth());
        m_pPainter->fillRect(QRectF(baseline.x(), baseline.y() + metrics.underlinePos(), w, thickness), brush);
    }
    return true;
}
