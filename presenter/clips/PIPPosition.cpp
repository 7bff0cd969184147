/*
 * Holds the placement of the camera inset over the screen picture and converts it between percent
 * of the frame and pixels. The edges are kept twice, as whole percents and as doubles: ToPixels
 * uses the doubles, while the archive and the comparison use the whole numbers. Every path that
 * sets the edges therefore has to set both. The profile default stores both forms in a fixed byte
 * layout shared by LoadDefault and SaveDefault.
 */
#include <presenter/clips/PIPPosition.h>

#include <platform/win/AppProfile.h>

#include <QImage>
#include <QPainter>

#include <cstring>
#include <vector>

namespace {

constexpr const WCHAR* kDefaultEntry = u"Default PIP Position";

// Copies bytes, so the offset needs no alignment. There is no bounds check; LoadDefault tests the
// total size first.
template <class T> T ReadAt(const std::vector<BYTE>& bytes, std::size_t offset)
{
    T value;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

template <class T> void WriteAt(BYTE* bytes, std::size_t offset, T value)
{
    std::memcpy(bytes + offset, &value, sizeof value);
}

} // namespace

CPIPPosition::CPIPPosition(LPCWSTR section) : m_section(section ? section : u"")
{
    // With an empty section, or no stored entry of the right size, the members keep their initial
    // values.
    LoadDefault();
}

CPIPPosition::CPIPPosition(const CPIPPosition& other)
{
    *this = other;
}

// The section is not taken over: the target keeps its own, and SaveDefault goes on using that.
CPIPPosition& CPIPPosition::operator=(const CPIPPosition& other)
{
    m_show = other.m_show;
    m_left = other.m_left;
    m_top = other.m_top;
    m_right = other.m_right;
    m_bottom = other.m_bottom;
    m_opacity = other.m_opacity;
    m_topPercent = other.m_topPercent;
    m_rightPercent = other.m_rightPercent;
    m_leftPercent = other.m_leftPercent;
    m_bottomPercent = other.m_bottomPercent;
    return *this;
}

void CPIPPosition::SetDoublesFromInts()
{
    m_leftPercent = m_left;
    m_topPercent = m_top;
    m_rightPercent = m_right;
    m_bottomPercent = m_bottom;
}

// A zero frame size leaves rect untouched, so the caller has to initialise it. Fractions are cut
// off: 75 percent of 1280 gives 960.
void CPIPPosition::ToPixels(RECT& rect, int frameWidth, int frameHeight) const
{
    if (frameWidth == 0 || frameHeight == 0)
        return;
    rect.left = static_cast<LONG>(frameWidth * m_leftPercent / 100.0);
    rect.top = static_cast<LONG>(frameHeight * m_topPercent / 100.0);
    rect.right = static_cast<LONG>(frameWidth * m_rightPercent / 100.0);
    rect.bottom = static_cast<LONG>(frameHeight * m_bottomPercent / 100.0);
}

void CPIPPosition::FromPixels(const RECT& rect, int frameWidth, int frameHeight)
{
    const double w = static_cast<unsigned>(frameWidth), h = static_cast<unsigned>(frameHeight);
    if (w == 0 || h == 0)
        return;
    // The doubles keep the fraction that the whole percents lose: 427 of 1280 is about 33.36,
    // stored as 33 in m_left.
    m_leftPercent = rect.left * 100.0 / w;
    m_rightPercent = rect.right * 100.0 / w;
    m_topPercent = rect.top * 100.0 / h;
    m_bottomPercent = rect.bottom * 100.0 / h;
    m_left = static_cast<int>(m_leftPercent);
    m_right = static_cast<int>(m_rightPercent);
    m_top = static_cast<int>(m_topPercent);
    m_bottom = static_cast<int>(m_bottomPercent);
}

// Reading must follow the writing order: show, the four edges, opacity. Only whole percents are
// stored, so fractions are gone after loading.
void CPIPPosition::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << static_cast<DWORD>(m_show);
        const LONG rect[4] = {m_left, m_top, m_right, m_bottom};
        ar.Write(rect, sizeof rect);
        ar << static_cast<DWORD>(m_opacity);
        return;
    }
    DWORD show = 0, opacity = 0;
    LONG rect[4] = {};
    ar >> show;
    ar.ReadExact(rect, sizeof rect);
    ar >> opacity;
    m_show = static_cast<int>(show);
    m_left = rect[0];
    m_top = rect[1];
    m_right = rect[2];
    m_bottom = rect[3];
    m_opacity = static_cast<int>(opacity);
    SetDoublesFromInts();
}

bool CPIPPosition::LoadDefault()
{
    std::vector<BYTE> bytes;
    if (m_section.IsEmpty() || !AfxGetAppProfile()->GetProfileBinary(m_section, kDefaultEntry, bytes) ||
        bytes.size() != kProfileBytes)
        return false;
    m_show = ReadAt<int>(bytes, 0);
    m_left = ReadAt<int>(bytes, 4);
    m_top = ReadAt<int>(bytes, 8);
    m_right = ReadAt<int>(bytes, 12);
    m_bottom = ReadAt<int>(bytes, 16);
    m_opacity = ReadAt<int>(bytes, 20);
    // The doubles start at 32, and their order is top, right, left, bottom, unlike the integers.
    // Bytes 24 to 31 are not read and are written as zero.
    m_topPercent = ReadAt<double>(bytes, 32);
    m_rightPercent = ReadAt<double>(bytes, 40);
    m_leftPercent = ReadAt<double>(bytes, 48);
    m_bottomPercent = ReadAt<double>(bytes, 56);
    return true;
}

bool CPIPPosition::SaveDefault() const
{
    BYTE bytes[kProfileBytes] = {};
    WriteAt(bytes, 0, m_show);
    WriteAt(bytes, 4, m_left);
    WriteAt(bytes, 8, m_top);
    WriteAt(bytes, 12, m_right);
    WriteAt(bytes, 16, m_bottom);
    WriteAt(bytes, 20, m_opacity);
    WriteAt(bytes, 32, m_topPercent);
    WriteAt(bytes, 40, m_rightPercent);
    WriteAt(bytes, 48, m_leftPercent);
    WriteAt(bytes, 56, m_bottomPercent);
    return !m_section.IsEmpty() &&
           AfxGetAppProfile()->WriteProfileBinary(m_section, kDefaultEntry, bytes, kProfileBytes) != FALSE;
}

// Fractions do not count: left edges of 33.2 and 33.9 percent compare equal.
bool CPIPPosition::operator==(const CPIPPosition& other) const
{
    return m_show == other.m_show && m_left == other.m_left && m_top == other.m_top && m_right == other.m_right &&
           m_bottom == other.m_bottom && m_opacity == other.m_opacity;
}

void DrawImageWithOpacity(QPainter& painter, const QImage& image, int left, int top, int right, int bottom, int opacity)
{
    // Saving and restoring keeps the opacity and render hint from affecting the caller's later
    // drawing.
    painter.save();
    painter.setOpacity(opacity / 100.0);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(left, top, right - left, bottom - top), image);
    painter.restore();
}
