// A title clip: a still slide with a title (the clip's name) and a
// description (its text note), each in its own font, colour and alignment,
// over the picture clip's background colour or image, shown for a duration.
// The project keeps its title clips by shared pointer, storyboards hold
// copies. Tests: tests/test_title_clip.cpp and project/tests.
#pragma once

#include <presenter/clips/PictureClip.h>

#include <platform/com/Variant.h>

#include <functional>

class CTitleClip : public CPictureClip
{
public:
    // Files of projects before the title clip file had a version.
    static constexpr DWORD kSchemaOld = kClipSchemaOld;
    // The form written; from it on the picture part and the folder are read.
    static constexpr DWORD kSchema = kClipSchema;

    enum Alignment : int { AlignLeft = 0, AlignCenter = 1, AlignRight = 2 };

    CTitleClip();
    CTitleClip(const CTitleClip& other);
    CTitleClip& operator=(const CTitleClip& other);

    Kind GetClipKind() const override { return TitleClip; }

    // Storing writes the current form whatever the schema: the head, the
    // picture part, then title and description LOGFONTW (92 bytes each),
    // their alignments (4 raw bytes each) and colours. Loading a schema below
    // kSchema reads no folder and no picture part; the title part is then
    // followed by width, height, duration, background colour and, from
    // kSchemaOld on, the match flag. A null identity becomes
    // kTitleClipSourceGuid. A schema newer than kSchema is refused (false)
    // before anything is read.
    bool Serialize(CArchive& ar, DWORD schema) override;
    // The picture, then the title on the bottom of its rectangle and the
    // description on the top of its own.
    void Draw(QImage& target) override;
    // Start 0 and end the duration, each a one-element VT_ARRAY | VT_I8.
    HRESULT GetTimeRange(VARIANT* start, VARIANT* end);

    // A title clip has no place in a recording: both times are accepted and
    // not kept.
    void SetStartTime(LONGLONG) {}
    void SetEndTime(LONGLONG) {}

    void GetTitleFont(LOGFONTW& font) const { font = m_titleFont; }
    void SetTitleFont(const LOGFONTW& font);
    COLORREF GetTitleColor() const { return m_titleColor; }
    void SetTitleColor(COLORREF color);
    int GetTitleAlignment() const { return m_titleAlignment; }
    void SetTitleAlignment(int alignment);
    void GetDescriptionFont(LOGFONTW& font) const { font = m_descriptionFont; }
    void SetDescriptionFont(const LOGFONTW& font);
    COLORREF GetDescriptionColor() const { return m_descriptionColor; }
    void SetDescriptionColor(COLORREF color);
    int GetDescriptionAlignment() const { return m_descriptionAlignment; }
    void SetDescriptionAlignment(int alignment);

    // The picture parts, both fonts byte for byte, colours and alignments.
    bool IsEqual(const CTitleClip& other) const;
    bool operator==(const CTitleClip& other) const { return IsEqual(other); }
    bool operator!=(const CTitleClip& other) const { return !IsEqual(other); }

    // The title editor; 2 when cancelled. The program plugs the editor in;
    // without one every edit is accepted (1).
    using Editor = std::function<int(CTitleClip& clip, bool newClip)>;
    int EditProperties(const std::shared_ptr<QVXSorvaSession>& recording, bool newClip) override;
    static int EditProperties(CTitleClip& clip, bool newClip);
    static Editor SetEditor(Editor editor);

private:
    void DrawTitleText(QImage& target);

    LOGFONTW m_titleFont{};
    COLORREF m_titleColor = 0xFFFFFF;
    int m_titleAlignment = AlignLeft;
    LOGFONTW m_descriptionFont{};
    COLORREF m_descriptionColor = 0xFFFFFF;
    int m_descriptionAlignment = AlignLeft;
};

// A one-element VT_ARRAY | VT_I8 for each time; E_OUTOFMEMORY when an array
// cannot be made (the first is cleared then).
HRESULT MakeTimeRange(LONGLONG startTime, LONGLONG endTime, VARIANT* start, VARIANT* end);
