// Parsing the tag markup into pieces, with an explicit stack of open
// elements so that deep nesting cannot run the program out of stack.
#include <controls/HtmlText.h>

#include <platform/win/FontInfo.h>

#include <utility/Fonts.h>

#include <QCoreApplication>
#include <QFileInfo>

#include <algorithm>

namespace QVXCtrl {

namespace {

// The face name field of a LOGFONT has 32 places, the last of them for the closing zero.
constexpr int kFaceChars = 31;

bool IsBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n');
}

void SetFace(LOGFONT& font, const QString& face)
{
    const QString cut = face.left(kFaceChars); // the field holds 31 characters
    // Zeroing the whole field ends the new name and wipes the rest of a longer old one. LayOut
    // compares fonts byte by byte, so leftovers would make equal fonts look different.
    std::fill(std::begin(font.lfFaceName), std::end(font.lfFaceName), WCHAR(0));
    std::copy(cut.utf16(), cut.utf16() + cut.size(), font.lfFaceName);
}

// A reader over a tag's inside.
class TagReader
{
public:
    // Keeps a reference, so the string must outlive the reader; in Parse, inner does.
    explicit TagReader(const QString& inner) : m_s(inner) {}
    void SkipBlanks()
    {
        while (m_i < m_s.size() && IsBlank(m_s[m_i]))
            ++m_i;
    }
    // A word up to a blank or "=".
    QString Word()
    {
        // Stops in front of the "=", which Value expects to find. At the end, or directly on a
        // "=", the result is empty and the position stays put, so callers looping over attributes
        // must stop on an empty word.
        SkipBlanks();
        const qsizetype start = m_i;
        while (m_i < m_s.size() && !IsBlank(m_s[m_i]) && m_s[m_i] != QLatin1Char('='))
            ++m_i;
        return m_s.mid(start, m_i - start);
    }
    // "=" with blanks around it, then a value (quoted values may hold blanks).
    bool Value(QString& value)
    {
        SkipBlanks();
        // Without a "=" only blanks have been passed and the value is untouched, so the caller can
        // go on with the next attribute.
        if (m_i >= m_s.size() || m_s[m_i] != QLatin1Char('='))
            return false;
        ++m_i;
        SkipBlanks();
        if (m_i < m_s.size() && m_s[m_i] == QLatin1Char('"')) {
            const qsizetype close = m_s.indexOf(QLatin1Char('"'), m_i + 1);
            // A value whose closing quote is missing runs to the end of the tag.
            const qsizetype end = close < 0 ? m_s.size() : close;
            value = m_s.mid(m_i + 1, end - m_i - 1);
            m_i = close < 0 ? m_s.size() : close + 1;
            return true;
        }
        const qsizetype start = m_i;
        while (m_i < m_s.size() && !IsBlank(m_s[m_i]))
            ++m_i;
        value = m_s.mid(start, m_i - start);
        return true;
    }
    // SIZE: from the character after the one that ended the name, skip to
    // the next quote and read up to the following one.
    bool QuotedNumber(int& number)
    {
        // After Word the position is on the "=" or a blank, so the search may begin one further.
        // For SIZE="120" it finds the quotes around 120 and yields a height of 12 points.
        const qsizetype open = m_s.indexOf(QLatin1Char('"'), m_i + 1);
        if (open < 0)
            return false;
        const qsizetype close = m_s.indexOf(QLatin1Char('"'), open + 1);
        if (close < 0)
            return false;
        bool ok = false;
        const qlonglong value = m_s.mid(open + 1, close - open - 1).trimmed().toLongLong(&ok);
        // Moves past the closing quote even when the number is then refused.
        m_i = close + 1;
        if (!ok || value <= 0)
            return false;
        // Capped while still 64 bits wide, so the cast to int cannot overflow.
        number = static_cast<int>(std::min<qlonglong>(value, 100000));
        return true;
    }
    bool AtEnd() const { return m_i >= m_s.size(); }

private:
    const QString& m_s;
    qsizetype m_i = 0;
};

COLORREF ReadColour(const QString& value)
{
    // Six hexadecimal digits are read as red, green, blue, while a COLORREF keeps red in the
    // lowest byte: "FF8000" becomes 0x0080FF.
    if (value.size() == 6) {
        bool ok = false;
        const uint rgb = value.toUInt(&ok, 16);
        if (ok)
            return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
    }
    // A COLORREF in hexadecimal; other characters count as 0.
    COLORREF colour = 0;
    // Here the digits are already in COLORREF order, red last. In "0x0000FF" the x counts as 0 and
    // the result is 0x0000FF, pure red. Characters after the eighth are ignored, and a
    // six-character value that is not hexadecimal ends up here as well.
    for (QChar c : value.left(8)) {
        const int digit = c.isDigit() ? c.digitValue()
                          : (c.toLower() >= QLatin1Char('a') && c.toLower() <= QLatin1Char('f'))
                              ? c.toLower().unicode() - 'a' + 10
                              : 0;
        colour = (colour << 4) | static_cast<COLORREF>(digit);
    }
    return colour;
}

// An open element: the record that text inside it is copied from, and the tag name that closes it.
struct Frame {
    CHtmlPiece record;
    QString endTag;
};

} // namespace

CString HtmlTextWrap(const CString& text)
{
    QString s = text.qt().trimmed();
    // The wrapping is needed because Parse makes text pieces only while an element is open. Text
    // that already begins with the tag, in any case, is left as it is.
    if (!s.startsWith(QLatin1String("<HTML>"), Qt::CaseInsensitive))
        s = QStringLiteral("<HTML>") + s + QStringLiteral("</HTML>");
    // "a\r\nb" ends up as "<HTML>a<BR>b</HTML>". A lone "\n" is not turned into a break.
    s.replace(QLatin1String("\r\n"), QLatin1String("<BR>"));
    return CString(s);
}

CHtmlTextParser::CHtmlTextParser()
{
    QString folder = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
    // Folders are put in front of names with nothing between them, so the closing slash has to be
    // part of the folder.
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    m_defaultFolder = CString(folder);
    // HOME takes the folder's present value; a later change of the default folder does not alter
    // it.
    m_aliases.emplace_back(CString(u"HOME"), m_defaultFolder);
    // The root record is what text starts from before any FONT applies: 10 points, and no colour
    // of its own, so the window's text colour is used.
    m_root.font.lfHeight = 100;
    m_root.font.lfWeight = 0;
    m_root.font.lfCharSet = GetDefaultCharset();
    SetFace(m_root.font, FindFontFace(FF_SWISS | VARIABLE_PITCH, m_root.font.lfCharSet, u"Arial").qt());
}

CString CHtmlTextParser::ExpandPath(const CString& path) const
{
    QString rest = path.qt();
    QString prefix;
    bool matched = false;
    // Each part before a "|" is looked up as an alias, matching case. With HOME as "C:/App/",
    // "HOME|docs|a.txt" gives "C:/App/a.txt": HOME adds its folder, and docs, no alias, adds
    // nothing. The search starts at 1, so a "|" in first place does not separate.
    for (qsizetype bar = rest.indexOf(QLatin1Char('|'), 1); bar > 0; bar = rest.indexOf(QLatin1Char('|'), 1)) {
        const QString name = rest.left(bar);
        for (const auto& [alias, folder] : m_aliases)
            if (alias.qt() == name) {
                prefix += folder.qt();
                matched = true;
                break;
            }
        rest = rest.mid(bar + 1);
    }
    // Only a bare name goes to the default folder; a path with a slash of either kind is kept as
    // given.
    if (!matched && !rest.contains(QLatin1Char('\\')) && !rest.contains(QLatin1Char('/')))
        rest = m_defaultFolder.qt() + rest;
    return CString(prefix + rest);
}

std::vector<CHtmlPiece> CHtmlTextParser::Parse(const CString& source)
{
    std::vector<CHtmlPiece> pieces;
    // The style flags start afresh with each text, but the aliases and the default folder carry
    // over from one Parse to the next.
    m_bold = m_italic = m_centre = m_dropNext = false;
    const QString s = source.qt();
    const qsizetype n = s.size();
    std::vector<Frame> open; // the elements that are open, innermost last
    // The reference points into the stack of open elements, so callers copy the record before
    // anything is pushed or popped.
    auto enclosing = [&]() -> const CHtmlPiece& { return open.empty() ? m_root : open.back().record; };
    auto add = [&](CHtmlPiece piece) {
        // Bold, italic and centring come from the flags at the moment a piece is added, not from
        // the enclosing element, so they run on across the end of a FONT or a link.
        piece.font.lfWeight = m_bold ? FW_BOLD : 0;
        piece.font.lfItalic = m_italic ? 1 : 0;
        piece.centre = m_centre;
        // Drops exactly one piece, the next one to arrive, whatever it is.
        if (m_dropNext) {
            m_dropNext = false;
            return;
        }
        pieces.push_back(std::move(piece));
    };
    auto textPiece = [&](qsizetype from, qsizetype to) {
        // The copy gives the text its element's font, colour, kind and target; this is how the
        // text inside a link becomes a link piece.
        CHtmlPiece piece = enclosing();
        piece.text = CString(s.mid(from, to - from));
        piece.lineBreak = false;
        add(std::move(piece));
    };

    qsizetype pos = 0;
    qsizetype nextAmp = -2; // not looked for yet
    while (pos <= n) {
        // The next tag: "<" ... ">" or "&" four characters ";".
        const qsizetype lt = s.indexOf(QLatin1Char('<'), pos);
        // The next entity is looked for again only once the walk has passed it.
        if (nextAmp == -2 || (nextAmp >= 0 && nextAmp < pos)) {
            nextAmp = s.indexOf(QLatin1Char('&'), pos);
            // An entity has exactly four characters between "&" and ";", so in "&nbsp;" the ";" is
            // 5 places on. "&amp;" has only three and stays plain text.
            while (nextAmp >= 0 && !(nextAmp + 5 < n && s[nextAmp + 5] == QLatin1Char(';')))
                nextAmp = s.indexOf(QLatin1Char('&'), nextAmp + 1);
        }
        const qsizetype amp = nextAmp;
        qsizetype start = -1;
        if (lt >= 0 && (amp < 0 || lt < amp))
            start = lt;
        else if (amp >= 0)
            start = amp;
        // Text left over after the last tag shows only while an element is open, so what follows
        // the closing HTML tag is dropped.
        if (start < 0) {
            if (!open.empty() && pos < n)
                textPiece(pos, n);
            break;
        }
        QString inner;
        qsizetype end;
        if (s[start] == QLatin1Char('<')) {
            const qsizetype gt = s.indexOf(QLatin1Char('>'), start + 1);
            if (gt < 0) {
                // A tag without its end stops the parsing; the text before it shows.
                if (!open.empty() && start > pos)
                    textPiece(pos, start);
                break;
            }
            inner = s.mid(start + 1, gt - start - 1);
            end = gt + 1;
        } else {
            inner = s.mid(start + 1, 4);
            // Past the "&", the four characters and the ";".
            end = start + 6;
        }
        if (!open.empty() || start > pos) {
            // The text before the tag belongs to the open element (pieces
            // after an element's opening tag are made even when empty).
            if (!open.empty())
                textPiece(pos, start);
        }
        pos = end;

        TagReader reader(inner);
        const QString name = reader.Word().toUpper();
        // Only the innermost element can be closed. An end tag that does not match it closes
        // nothing.
        if (!open.empty() && name.compare(open.back().endTag, Qt::CaseInsensitive) == 0) {
            open.pop_back();
            // The text after an element's end belongs to the one around it.
            continue;
        }
        // Starts as a copy of the element around it to keep font and colour. Kind, text and target
        // are cleared, or a break or tab inside a link would pass for a link itself.
        CHtmlPiece record = enclosing();
        record.kind = HtmlPieceKind::Text;
        record.lineBreak = false;
        record.text.Empty();
        record.target.Empty();
        auto link = [&](HtmlPieceKind kind, const QString& target) {
            record.kind = kind;
            record.font.lfUnderline = 1;
            record.hasColor = true;
            record.color = m_linkColor;
            record.target = CString(target);
        };
        QString containerEnd;
        if (name == QLatin1String("HTML")) {
            record.kind = HtmlPieceKind::Wrapper;
            containerEnd = QStringLiteral("/HTML");
        } else if (name == QLatin1String("FONT")) {
            record.kind = HtmlPieceKind::Font;
            containerEnd = QStringLiteral("/FONT");
            while (!reader.AtEnd()) {
                const QString attribute = reader.Word().toUpper();
                // A stray "=" gives an empty word without moving the reader, so going on would
                // loop forever.
                if (attribute.isEmpty())
                    break;
                if (attribute == QLatin1String("SIZE")) {
                    int size = 0;
                    // A size that cannot be read ends the whole tag; attributes before it count,
                    // those after it do not.
                    if (!reader.QuotedNumber(size))
                        break;
                    record.font.lfHeight = size;
                    continue;
                }
                QString value;
                if (!reader.Value(value))
                    continue;
                if (attribute == QLatin1String("FACE"))
                    SetFace(record.font, value);
                else if (attribute == QLatin1String("COLOR")) {
                    record.color = ReadColour(value);
                    record.hasColor = true;
                }
            }
        } else if (name == QLatin1String("A")) {
            containerEnd = QStringLiteral("/A");
            QString target;
            // Without HREF as the first attribute the element still opens and needs its end tag,
            // but its text is plain.
            if (reader.Word().toUpper() == QLatin1String("HREF") && reader.Value(target))
                link(HtmlPieceKind::Link, target);
        } else if (name == QLatin1String("HELP") || name == QLatin1String("COMMANDID") ||
                   name == QLatin1String("EXEC")) {
            containerEnd = QLatin1Char('/') + name;
            QString value;
            // In a tag like HELP=12 the name ends at the "=", so the value follows at once.
            reader.Value(value);
            if (name == QLatin1String("HELP")) {
                link(HtmlPieceKind::Help, value);
            } else if (name == QLatin1String("COMMANDID")) {
                link(HtmlPieceKind::Command, value);
            } else {
                const CString path = ExpandPath(CString(value));
                link(HtmlPieceKind::Exec, path.qt());
                QString native = path.qt();
                // Backslashes are turned for the file test only; the link's target keeps the path
                // as expanded.
                native.replace(QLatin1Char('\\'), QLatin1Char('/'));
                if (!QFileInfo(native).isFile())
                    m_dropNext = true; // the element's text goes
            }
        }
        if (!containerEnd.isEmpty()) {
            // An element adds no piece of its own; its record waits on the stack for the text
            // inside.
            open.push_back(Frame{record, containerEnd});
            continue;
        }
        if (name == QLatin1String("ALIAS")) {
            QString folder, aliasName;
            bool hasName = false;
            while (!reader.AtEnd()) {
                const QString attribute = reader.Word().toUpper();
                if (attribute.isEmpty())
                    break;
                QString value;
                if (!reader.Value(value))
                    continue;
                if (attribute == QLatin1String("FOLDER"))
                    folder = value;
                else if (attribute == QLatin1String("NAME")) {
                    aliasName = value;
                    hasName = true;
                }
            }
            if (folder.isEmpty())
                continue;
            // ALIAS with a folder but no name changes the default folder. Paths are expanded when
            // their EXEC tag is read, so an alias affects only the tags after it.
            if (!hasName) {
                m_defaultFolder = CString(folder);
                continue;
            }
            auto it = std::find_if(m_aliases.begin(), m_aliases.end(),
                                   [&](const auto& a) { return a.first.qt() == aliasName; });
            if (it != m_aliases.end())
                it->second = CString(folder);
            else
                m_aliases.emplace_back(CString(aliasName), CString(folder));
            continue;
        }
        // These are switches, not counters: in "<B><B>x</B>y" the y is no longer bold.
        if (name == QLatin1String("B") || name == QLatin1String("/B"))
            m_bold = name == QLatin1String("B");
        else if (name == QLatin1String("I") || name == QLatin1String("/I"))
            m_italic = name == QLatin1String("I");
        else if (name == QLatin1String("CENTER") || name == QLatin1String("/CENTER"))
            m_centre = name == QLatin1String("CENTER");
        else if (name == QLatin1String("BR"))
            record.lineBreak = true;
        else if (name == QLatin1String("T"))
            record.kind = HtmlPieceKind::Tab;
        else if (name == QLatin1String("NBSP")) {
            // Reached by the tag and by "&nbsp;" alike. LayOut gives neither this blank nor the
            // word before it a gap, which keeps the neighbours together when a line wraps.
            record.kind = HtmlPieceKind::Space;
            record.text = CString(u" ");
        }
        add(std::move(record));
    }
    return pieces;
}

} // namespace QVXCtrl
