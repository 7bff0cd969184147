// The title text layout: the rich text of a title (the subset the host's
// title editor writes: groups, font and colour tables, character and
// paragraph properties, escapes) laid out in lines over two passes, one
// measuring and one drawing, and drawn character by character into a
// transparent picture. Tests: tests/test_title_text.cpp.
#pragma once

#include <platform/win/CString.h>
#include <platform/win/WinTypes.h>
#include <platform/win/ui/GdiPlus.h>

#include <QFont>

#include <map>
#include <vector>

class CTitleTextLayout
{
public:
    // One row of the keyword table.
    struct Keyword {
        const char* name;
        int defaultValue;
        bool useDefaultAlways;
        int kind; // 0 character, 1 destination, 2 property, 3 special, 4 Unicode
        int index;
        bool skipSpace;
    };

    CTitleTextLayout();

    void SetScale(float scale) { m_fScale = scale; }
    // 0 top, 1 middle, 2 bottom.
    void SetVerticalAlignment(int alignment) { m_nVertAlign = alignment; }

    // E_FAIL with a null picture for a null out or a size not above 0;
    // otherwise *out gets a new picture the caller owns, also when reading
    // fails later (E_FAIL).
    HRESULT RenderRtf(const CString& text, int width, int height, Gdiplus::Bitmap** out);

private:
    struct CharProps {
        int bold = 0, underline = 0, italic = 0, fontSize = 24, language = 1033;
    };
    struct ParaProps {
        int leftIndent = 0, rightIndent = 0, firstIndent = 0, justification = 0;
    };
    struct Saved {
        CharProps chp;
        ParaProps pap;
        int destination;
        int hexMode;
    };
    struct Colour {
        int red = 0, green = 0, blue = 0;
    };
    struct Measure {
        float w, a, h;
    };

    void ResetPass();
    bool RunPass();
    bool ReadControlWord(const QString& text, qsizetype& i);
    bool ApplyKeyword(const Keyword& key, bool hasParameter, long long parameter, const QString& text, qsizetype& i);
    bool HandleText(char16_t c);
    bool HexDigit(char16_t c);
    bool Typeset(char16_t c);
    bool DrawCharacter(char16_t c, const QFont& font, float x, float a, float w);
    QFont CurrentFont(bool* ok);
    Measure MeasureChar(const QFont& font, char16_t c);
    void RecordLine(qsizetype start, float ascent, float height, float width);
    void ResetSpace();
    // Consumes the next character unless it is a backslash.
    void SkipNextUnlessBackslash(const QString& text, qsizetype& i);

    // reader state
    int m_nDepth = 0;
    int m_nDestination = 0;
    int m_nHexMode = 0;
    CharProps m_chp;
    ParaProps m_pap;
    std::vector<Colour> m_colours;
    std::vector<QString> m_fontNames;
    std::vector<int> m_charsets;
    // line records of the measuring pass
    std::vector<float> m_lineHeights, m_lineAscents, m_lineWidths;
    std::vector<qsizetype> m_lineStarts;
    Gdiplus::Bitmap* m_pPicture = nullptr;
    QString m_text;
    int m_nWidth = 0, m_nHeight = 0;
    // typesetting
    int m_nLine = 0;
    float m_x = 0, m_y = 0, m_lh = 0, m_la = 0, m_lw = 0;
    qsizetype m_nLastSpace = 0;
    float m_lhAtSpace = 0, m_laAtSpace = 0, m_lwAtSpace = 0;
    float m_tallestSinceSpace = 0, m_ascentSinceSpace = 0, m_widthSinceSpace = 0;
    bool m_bSpaceJustSeen = false;
    bool m_bEnded = false;
    int m_nColourIndex = 0;
    int m_nFontIndex = 0;
    float m_fScale = 1.0f;
    int m_nVertAlign = 0;
    Colour m_building;
    QString m_strPendingFont;
    bool m_bIgnorable = false;
    qsizetype m_nPosition = 0;
    bool m_bDrawing = false;
    std::vector<unsigned char> m_hexBytes;
    int m_nHexDigits = 0;
    std::vector<Saved> m_stack;
    std::map<QString, QFont> m_fonts;
    class QPainter* m_pPainter = nullptr; // during the drawing pass
};
