// The tag-markup text window: a short text in upper-case tags (fonts,
// colours, bold, italic, centred lines, breaks, tabs, non-breaking blanks)
// with four kinds of links (a URL or file through the shell, a help topic, a
// menu command of the main window, a file in an aliased folder), wrapped to
// the window's width, scrolled vertically, the link under the pointer
// highlighted and visited links remembered. Tests: tests/test_html_text.cpp.
#pragma once

#include <platform/win/CString.h>
#include <platform/win/WinTypes.h>

#include <QAbstractScrollArea>

#include <vector>

namespace QVXCtrl {

enum class HtmlPieceKind {
    Text = 0,
    Tab = 1,
    Font = 2,
    Link = 3,
    Help = 4,
    Command = 5,
    Wrapper = 6,
    Space = 7,
    Exec = 8
};

struct CHtmlPiece {
    CString text;
    LOGFONT font{}; // height in tenths of a point
    COLORREF color = 0;
    bool hasColor = false;
    bool visited = false;
    bool lineBreak = false;
    bool centre = false;
    HtmlPieceKind kind = HtmlPieceKind::Text;
    CString target;
    bool IsLink() const
    {
        return kind == HtmlPieceKind::Link || kind == HtmlPieceKind::Help || kind == HtmlPieceKind::Command ||
               kind == HtmlPieceKind::Exec;
    }
};

// The parser: pieces in document order, with the aliases it knows.
class CHtmlTextParser
{
public:
    CHtmlTextParser();
    std::vector<CHtmlPiece> Parse(const CString& text);
    // An EXEC path through the aliases (the default folder for a bare name).
    CString ExpandPath(const CString& path) const;
    CString m_defaultFolder;
    std::vector<std::pair<CString, CString>> m_aliases; // name, folder
    COLORREF m_linkColor = 0x993300;

private:
    bool m_bold = false, m_italic = false, m_centre = false, m_dropNext = false;
    CHtmlPiece m_root;
};

// The text as the window keeps it: trimmed, wrapped in the HTML pair,
// line ends as breaks.
CString HtmlTextWrap(const CString& text);

class CHtmlText : public QAbstractScrollArea
{
public:
    explicit CHtmlText(QWidget* parent = nullptr);
    ~CHtmlText() override;

    void SetText(const CString& text);
    const CString& GetText() const { return m_text; }
    // ShellExecute "open" of the target; the shell's answer.
    static INT_PTR OpenLink(const CString& target, int show);

    COLORREF m_linkColor = 0x993300, m_hoverColor = 0x0033FF, m_visitedColor = 0x800080;

    // ---- what the last paint laid out (tests look at it) ----
    struct DrawnWord {
        CString text;
        int piece;
        QRect rect; // client coordinates, the line's top to its bottom
        int line;
        COLORREF color;
    };
    const std::vector<CHtmlPiece>& GetPieces() const { return m_pieces; }
    const std::vector<DrawnWord>& GetDrawnWords() const { return m_words; }
    const std::vector<std::pair<QRect, int>>& GetLinkRects() const { return m_linkRects; }
    int GetHoveredPiece() const { return m_hovering ? m_hoverPiece : -1; }
    int GetScrollStep() const { return m_scrollStep; }
    // Lays out (and paints when a painter is given) as WM_PAINT does.
    void LayOut(QPainter* painter);
    CHtmlTextParser& Parser() { return m_parser; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void leaveEvent(QEvent* event) override;

private:
    void ReleaseHover();
    void Activate(int piece);
    void UpdatePiece(int piece);
    CString m_text;
    std::vector<CHtmlPiece> m_pieces;
    CHtmlTextParser m_parser;
    std::vector<DrawnWord> m_words;
    std::vector<std::pair<QRect, int>> m_linkRects;
    bool m_hovering = false;
    int m_hoverPiece = -1;
    int m_scrollStep = 1;
};

} // namespace QVXCtrl
