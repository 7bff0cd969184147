// The command-line grammar: option groups cut at "-" and "/", values read
// from the text after the option's letters, the file as the last word.

#include <standaloneplayer/CPlayerConfig.h>

#include <resources/player/player_ids.h>

#include <platform/win/MessageBox.h>

#include <QFileInfo>

#include <algorithm>
#include <limits>
#include <cstdio>

namespace {

CString Text(UINT id)
{
    CString s;
    s.LoadString(id);
    return s;
}

QString Word(UINT id)
{
    return QString::fromUtf16(static_cast<LPCWSTR>(Text(id)));
}

bool EndsWithAvi(const QString& word)
{
    // A word shorter than four characters is compared whole, so it never matches; the bare word
    // ".avi" does.
    return word.right(4).compare(".avi", Qt::CaseInsensitive) == 0;
}

// The command-line text after `skip` characters of word `index`: the rest
// of that word and the words after it, blank-separated, leading blanks
// skipped.
std::string TextAfter(const QStringList& words, int index, int skip)
{
    QStringList rest{words[index].mid(skip)};
    for (int n = index + 1; n < words.size(); ++n)
        rest.append(words[n]);
    return rest.join(' ').trimmed().toStdString();
}

} // namespace

// Leaves all three fields untouched unless both numbers are read, so a malformed option keeps the
// earlier values. The pixel form is tried first: with "50%,60%" it stops at the first "%" with one
// number read, and the second pattern then yields 50 and 60 with percent set.
void CPlayerConfig::ReadPair(const QString& text, int& first, int& second, BOOL& percent)
{
    const std::string s = text.toStdString();
    int a = 0, b = 0;
    if (std::sscanf(s.c_str(), "%d ,%d", &a, &b) == 2) {
        first = a;
        second = b;
        percent = FALSE;
    } else if (std::sscanf(s.c_str(), "%d%% ,%d%%", &a, &b) == 2) {
        first = a;
        second = b;
        percent = TRUE;
    }
}

void CPlayerConfig::ReadColour(const QString& text)
{
    const std::string s = text.toStdString();
    int r = 0, g = 0, b = 0;
    // The starred letter sets match "RGB" in any mix of case without being counted, so 3 means
    // that all three numbers were read. "rgb(10, 20, 30)" passes; with fewer numbers the
    // background stays as it was.
    if (std::sscanf(s.c_str(), "%*[Rr]%*[Gg]%*[Bb] (%d ,%d ,%d )", &r, &g, &b) != 3)
        return;
    // Limits each part to 0..255 before it becomes a byte; otherwise 300 would wrap round to 44.
    auto clamp = [](int v) { return BYTE(v < 1 ? 0 : v > 254 ? 255 : v); };
    m_crBackground = RGB(clamp(r), clamp(g), clamp(b));
}

// Bad words only clear the result and parsing goes on, so the options after them still take
// effect. When an option is repeated, the later one wins.
BOOL CPlayerConfig::ParsePlayerCommandLine(const QStringList& words)
{
    BOOL ok = TRUE;
    bool fileTaken = false;
    const QString play = Word(IDS_PLAYER_WORD_PLAY);
    const QString open = Word(IDS_PLAYER_WORD_OPEN);
    const QString erase = Word(IDS_PLAYER_WORD_DELETE);
    for (int index = 0; index < words.size(); ++index) {
        const QString& word = words[index];
        const bool last = index == words.size() - 1;
        bool option = word.startsWith('-') || word.startsWith('/');
        // On this platform a path begins with "/" too: the last word is the
        // file when it names an existing file or ends in ".avi".
        if (option && last && word.startsWith('/') && (EndsWithAvi(word) || QFileInfo(word).isFile()))
            option = false;
        if (!option) {
            // Only the last word may be the file; a plain word before it is skipped without a
            // message.
            if (!last || fileTaken) {
                ok = FALSE;
                continue;
            }
            if (EndsWithAvi(word)) {
                m_strFile = CString(word);
                fileTaken = true;
            } else {
                CString message;
                message.Format(Text(IDS_PLAYER_NOT_AVI), static_cast<LPCWSTR>(CString(word)));
                AfxMessageBox(message, MB_OK);
                ok = FALSE;
            }
            continue;
        }
        // Options are cut at every "-" and "/" after the first character.
        int start = 1;
        // The bound includes word.size() so that a lone "-" still gives one pass with an empty
        // name and is reported as unknown. "-F/R" gives "F" from start 1, then "R" from start 3,
        // and the loop ends at start 5.
        while (start <= word.size()) {
            int end = start;
            while (end < word.size() && word[end] != '-' && word[end] != '/')
                ++end;
            const QString name = word.mid(start, end - start);
            auto is = [&](const char* n) { return name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0; };
            auto isWord = [&](const QString& w) { return name.compare(w, Qt::CaseInsensitive) == 0; };
            const QChar first = name.isEmpty() ? QChar() : name[0].toUpper();
            if (is("E"))
                m_bExitAtEnd = TRUE;
            else if (first == 'P' && !isWord(play))
                ReadPair(QString::fromStdString(TextAfter(words, index, start + 1)), m_nPosX, m_nPosY, m_bPosPercent);
            else if (first == 'Z')
                ReadPair(QString::fromStdString(TextAfter(words, index, start + 1)), m_nWidth, m_nHeight,
                         m_bSizePercent);
            else if (isWord(erase))
                m_bDeleteFile = TRUE;
            else if (is("MX"))
                m_bMaximized = TRUE;
            else if (is("F"))
                m_bFullScreen = TRUE;
            else if (is("T"))
                m_bShowTitle = FALSE;
            else if (is("M"))
                m_bShowMenu = FALSE;
            else if (is("TB"))
                m_bShowToolBar = FALSE;
            else if (is("S"))
                m_bShowStatusBar = FALSE;
            else if (is("R"))
                m_bRepeat = TRUE;
            else if (is("A"))
                m_bAlwaysOnTop = TRUE;
            else if (is("D"))
                m_bDragMove = FALSE;
            else if (name.left(2).compare(QLatin1String("BC"), Qt::CaseInsensitive) == 0)
                ReadColour(QString::fromStdString(TextAfter(words, index, start + 2)));
            else if (is("ST"))
                m_bStayOnLastFrame = TRUE;
            else if (isWord(play))
                m_bAutoPlay = TRUE;
            else if (isWord(open))
                m_bAutoPlay = FALSE;
            else
                ok = FALSE;
            start = end + 1;
        }
    }
    return ok;
}

// Packs the options into one word. With the defaults, drag-move and auto-play are on, which gives
// 0xC00 | 0x10 | 4 = 0xC14; repeat makes it 0xC15.
DWORD CPlayerConfig::MovieFlags() const
{
    DWORD flags = 0x400 | 0x800;
    if (m_bExitAtEnd)
        flags |= 2;
    if (m_bRepeat)
        flags |= 1;
    if (m_bDragMove)
        flags |= 0x10;
    if (m_bAutoPlay)
        flags |= 4;
    if (m_bStayOnLastFrame)
        flags |= 8;
    return flags;
}

// A position needs both coordinates and a size needs both extents; -1 in either one counts as not
// given. The position is looked at first and takes the size along with it, and a size alone comes
// second.
std::optional<RECT> CPlayerConfig::Placement(const RECT& work, const RECT& frame) const
{
    const int workWidth = work.right - work.left;
    const int workHeight = work.bottom - work.top;
    const int frameWidth = frame.right - frame.left;
    const int frameHeight = frame.bottom - frame.top;
    // Numbers from the command line may be anything: what they give stays in
    // the range of a coordinate.
    auto inRange = [](double v) {
        // Converting a double outside int's range is undefined, so the value is clamped while it
        // is still a double.
        return int(std::clamp(v, double(std::numeric_limits<int>::min()), double(std::numeric_limits<int>::max())));
    };
    auto percentOf = [&](int value, int extent) { return inRange(value / 100.0 * extent); };
    // The sum is formed in double because a large left plus a large width could overflow an int.
    auto end = [&](int from, int length) { return inRange(double(from) + length); };
    auto size = [&](int& w, int& h) {
        w = frameWidth;
        h = frameHeight;
        // Without a full size the frame's present extents stand, so a position alone moves the
        // frame without resizing it.
        if (m_nWidth == -1 || m_nHeight == -1)
            return;
        if (!m_bSizePercent) {
            w = m_nWidth;
            h = m_nHeight;
        } else if (m_nWidth < 100 && m_nHeight < 100) {
            w = percentOf(m_nWidth, workWidth);
            h = percentOf(m_nHeight, workHeight);
        }
    };
    if (m_nPosX != -1 && m_nPosY != -1) {
        int w = 0, h = 0;
        size(w, h);
        int x = m_nPosX, y = m_nPosY;
        if (m_bPosPercent) {
            if (m_nPosX >= 100 || m_nPosY >= 100)
                return std::nullopt;
            // Percentages are taken of the right and bottom edges: 25% with a right edge of 1920
            // gives x = 480.
            x = percentOf(m_nPosX, work.right);
            y = percentOf(m_nPosY, work.bottom);
        } else if (!(y < work.bottom && x < work.right)) {
            return std::nullopt;
        }
        return RECT{x, y, end(x, w), end(y, h)};
    }
    if (m_nWidth != -1 && m_nHeight != -1) {
        int w = 0, h = 0;
        size(w, h);
        return RECT{frame.left, frame.top, end(frame.left, w), end(frame.top, h)};
    }
    return std::nullopt;
}
