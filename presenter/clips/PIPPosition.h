// Where the camera picture sits over the screen video of a video clip,
// whether it shows and how opaque it is: a record held by value in each
// video clip, stored in its archive and, as the default for new clips, in
// the profile value "Default PIP Position" of a section.
// Tests: tests/test_pip_position.cpp.
#pragma once

#include <platform/win/Archive.h>
#include <platform/win/CString.h>
#include <platform/win/WinTypes.h>

class QImage;
class QPainter;

class CPIPPosition
{
public:
    static constexpr UINT kProfileBytes = 64;

    // Shown, 70/70/95/95 percent, opacity 90, then the section's stored
    // default when there is one of exactly 64 bytes.
    explicit CPIPPosition(LPCWSTR section = nullptr);
    // Copies all but the section.
    CPIPPosition(const CPIPPosition& other);
    CPIPPosition& operator=(const CPIPPosition& other);

    BOOL IsShown() const { return m_show != 0; }
    void SetShown(BOOL show) { m_show = show ? 1 : 0; }
    int GetOpacity() const { return m_opacity; }
    void SetOpacity(int opacity) { m_opacity = opacity; }
    // Percent rectangle (the whole numbers the archive keeps).
    RECT GetPercentRect() const { return {m_left, m_top, m_right, m_bottom}; }

    // Percent of the frame from the doubles; unchanged when a size is 0.
    void ToPixels(RECT& rect, int frameWidth, int frameHeight) const;
    void FromPixels(const RECT& rect, int frameWidth, int frameHeight);

    // Show flag, the four percentages (16 raw bytes), opacity.
    void Serialize(CArchive& ar);
    bool LoadDefault();
    bool SaveDefault() const;

    // Show flags, whole-number rectangles and opacities.
    bool operator==(const CPIPPosition& other) const;
    bool operator!=(const CPIPPosition& other) const { return !(*this == other); }

private:
    void SetDoublesFromInts();

    int m_show = 1;
    int m_left = 70;
    int m_top = 70;
    int m_right = 95;
    int m_bottom = 95;
    int m_opacity = 90;
    CString m_section;
    double m_topPercent = 70;
    double m_rightPercent = 95;
    double m_leftPercent = 70;
    double m_bottomPercent = 95;
};

// Draws the whole image stretched into the rectangle with its alpha scaled by
// opacity / 100.
void DrawImageWithOpacity(QPainter& painter, const QImage& image, int left, int top, int right, int bottom,
                          int opacity);
