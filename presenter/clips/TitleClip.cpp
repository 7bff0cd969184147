/*
 * Adds two blocks of text to the picture clip's slide and stores their fonts, colours and
 * alignments behind the picture's fields. The texts are the name and text note held by the base
 * clip, so drawing runs the picture part first and then writes over it. Loading also accepts older
 * layouts, where the picture's fields come after the title part. Editing goes through one editor
 * function shared by all title clips, which SetEditor replaces.
 */
#include <presenter/clips/TitleClip.h>

#include <platform/com/SafeArray.h>
#include <platform/win/ui/GdiObjects.h>
#include <resources/manager/project_ids.h>
#include <utility/Fonts.h>
#include <utility/PathUtils.h>

#include <QPainter>

#include <algorithm>
#include <cstring>

namespace {

// Fonts measure the same on every machine here, so the screen counts as the
// usual 96 dots per inch.
constexpr LONG kScreenLogPixelsY = 96;

// The static is made on first use, so an editor can be set during start-up whatever the order in
// which files are initialised.
CTitleClip::Editor& TitleEditor()
{
    static CTitleClip::Editor editor;
    return editor;
}

LOGFONTW DefaultFont(LONG points, LONG weight)
{
    LOGFONTW font{};
    // There are 72 points to an inch, so 48 points give -64 and 24 give -32. A negative lfHeight
    // asks for character height rather than cell height.
    font.lfHeight = -(kScreenLogPixelsY * points / 72);
    font.lfWeight = weight;
    font.lfCharSet = GetDefaultCharset();
    CString face;
    face.LoadString(IDS_TITLE_FONT_FACE);
    // At most 31 units are copied, so the last element of the zeroed record remains the
    // terminator.
    const int units = std::min(face.GetLength(), LF_FACESIZE - 1);
    std::copy_n(face.GetString(), units, font.lfFaceName);
    return font;
}

void LoadFont(CArchive& ar, LOGFONTW& font)
{
    ar.ReadExact(&font, sizeof font);
    // A face without its terminator would run past the record.
    font.lfFaceName[LF_FACESIZE - 1] = 0;
}

LONG LoadRawLong(CArchive& ar)
{
    LONG value = 0;
    ar.ReadExact(&value, sizeof value);
    return value;
}

void StoreRawLong(CArchive& ar, LONG value)
{
    ar.Write(&value, sizeof value);
}

// Bytes behind the face name's terminator count too, so two fonts that look alike can still
// compare unequal.
bool FontsEqual(const LOGFONTW& a, const LOGFONTW& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Neither loading nor the setters check the range, so an unknown value ends up here and is drawn
// as left.
Qt::Alignment Horizontal(int alignment)
{
    switch (alignment) {
    case CTitleClip::AlignCenter:
        return Qt::AlignHCenter;
    case CTitleClip::AlignRight:
        return Qt::AlignRight;
    default:
        return Qt::AlignLeft;
    }
}

void DrawText(QPainter& painter, const LOGFONTW& logFont, COLORREF color, const QRectF& box, Qt::Alignment alignment,
              const CString& text)
{
    CFont font;
    font.CreateFontIndirect(&logFont);
    painter.setFont(font.qt());
    painter.setPen(QColor(GetRValue(color), GetGValue(color), GetBValue(color), 255));
    // The clip rectangle lasts only until restore, so the title's box does not cut the
    // description. Text too long for its box is cut at the edge.
    painter.save();
    painter.setClipRect(box);
    painter.drawText(box, static_cast<int>(alignment | Qt::TextWordWrap), text.toQString());
    painter.restore();
}

} // namespace

CTitleClip::CTitleClip() : m_titleFont(DefaultFont(48, 700)), m_descriptionFont(DefaultFont(24, 400))
{
    m_name.LoadString(IDS_DEFAULT_TITLE_NAME);
    m_textNote.LoadString(IDS_DEFAULT_TITLE_DESCRIPTION);
    m_typeText.LoadString(IDS_TITLE_CLIP_TYPE);
    m_recording = kTitleClipSourceGuid;
}

CTitleClip::CTitleClip(const CTitleClip& other) : IProjectClip(other), CPictureClip(other)
{
    *this = other;
}

CTitleClip& CTitleClip::operator=(const CTitleClip& other)
{
    if (this == &other)
        return *this;
    CPictureClip::operator=(other);
    m_titleFont = other.m_titleFont;
    m_titleColor = other.m_titleColor;
    m_titleAlignment = other.m_titleAlignment;
    m_descriptionFont = other.m_descriptionFont;
    m_descriptionColor = other.m_descriptionColor;
    m_descriptionAlignment = other.m_descriptionAlignment;
    DeleteThumbnail();
    return *this;
}

bool CTitleClip::Serialize(CArchive& ar, DWORD schema)
{
    if (ar.IsStoring()) {
        CPictureClip::Serialize(ar, schema);
        ar.Write(&m_titleFont, sizeof m_titleFont);
        ar.Write(&m_descriptionFont, sizeof m_descriptionFont);
        StoreRawLong(ar, m_titleAlignment);
        StoreRawLong(ar, m_descriptionAlignment);
        ar << static_cast<DWORD>(m_titleColor) << static_cast<DWORD>(m_descriptionColor);
        return true;
    }
    if (schema > kSchema)
        return false;
    // Below kSchema this reads only the base clip's part, and the picture's fields follow further
    // down.
    CPictureClip::Serialize(ar, schema);
    LoadFont(ar, m_titleFont);
    LoadFont(ar, m_descriptionFont);
    m_titleAlignment = LoadRawLong(ar);
    m_descriptionAlignment = LoadRawLong(ar);
    DWORD titleColor = 0, descriptionColor = 0;
    ar >> titleColor >> descriptionColor;
    m_titleColor = titleColor;
    m_descriptionColor = descriptionColor;
    if (schema < kSchema) {
        // Older files keep the picture's fields here.
        DWORD width = 0, height = 0, background = 0;
        LONGLONG duration = 0;
        // The duration is one 64-bit value in this layout. Image file and position are not part of
        // it and keep what the clip had.
        ar >> width >> height >> duration >> background;
        SetPictureFields(static_cast<int>(width), static_cast<int>(height), duration, background);
        // Still older files have no flag; reading one would take four bytes from whatever comes
        // next.
        if (schema >= kSchemaOld) {
            DWORD match = 0;
            ar >> match;
            m_matchAudioNote = static_cast<BOOL>(match);
        }
    }
    if (m_recording == GUID_NULL)
        m_recording = kTitleClipSourceGuid;
    DeleteThumbnail();
    return true;
}

void CTitleClip::Draw(QImage& target)
{
    // This fills the whole target, so the text has to come after it.
    CPictureClip::Draw(target);
    DrawTitleText(target);
}

void CTitleClip::DrawTitleText(QImage& target)
{
    const float W = static_cast<float>(target.width()), H = static_cast<float>(target.height());
    // On 800 x 600 the title's box runs from y 60 to 330 and the description's from 360 to 540,
    // both 640 wide from x 80. The title sits on the bottom of its box and the description hangs
    // from the top of its own, so they stay close together. The boxes follow the target's size;
    // the font heights do not.
    const QRectF title(W / 10.0f, H / 10.0f, 0.8f * W, 0.45f * H);
    const QRectF description(W / 10.0f, 0.6f * H, 0.8f * W, 0.3f * H);
    // An image takes one active painter at a time; the one in CPictureClip::Draw ended when that
    // call returned.
    QPainter painter(&target);
    painter.setRenderHint(QPainter::TextAntialiasing);
    DrawText(painter, m_titleFont, m_titleColor, title, Horizontal(m_titleAlignment) | Qt::AlignBottom, m_name);
    DrawText(painter, m_descriptionFont, m_descriptionColor, description,
             Horizontal(m_descriptionAlignment) | Qt::AlignTop, m_textNote);
}

// The end comes from GetDuration, so a longer audio note extends the range.
HRESULT CTitleClip::GetTimeRange(VARIANT* start, VARIANT* end)
{
    return MakeTimeRange(0, GetDuration(), start, end);
}

// Font, colour and alignment are all drawn into the slide, so each of these setters drops the
// thumbnail, even when the value is the same.
void CTitleClip::SetTitleFont(const LOGFONTW& font)
{
    m_titleFont = font;
    DeleteThumbnail();
}

void CTitleClip::SetTitleColor(COLORREF color)
{
    m_titleColor = color;
    DeleteThumbnail();
}

void CTitleClip::SetTitleAlignment(int alignment)
{
    m_titleAlignment = alignment;
    DeleteThumbnail();
}

void CTitleClip::SetDescriptionFont(const LOGFONTW& font)
{
    m_descriptionFont = font;
    DeleteThumbnail();
}

void CTitleClip::SetDescriptionColor(COLORREF color)
{
    m_descriptionColor = color;
    DeleteThumbnail();
}

void CTitleClip::SetDescriptionAlignment(int alignment)
{
    m_descriptionAlignment = alignment;
    DeleteThumbnail();
}

bool CTitleClip::IsEqual(const CTitleClip& other) const
{
    if (this == &other)
        return true;
    return CPictureClip::IsEqual(other) && FontsEqual(m_titleFont, other.m_titleFont) &&
           FontsEqual(m_descriptionFont, other.m_descriptionFont) && m_titleColor == other.m_titleColor &&
           m_descriptionColor == other.m_descriptionColor && m_titleAlignment == other.m_titleAlignment &&
           m_descriptionAlignment == other.m_descriptionAlignment;
}

// The session is not used; the static form does the work.
int CTitleClip::EditProperties(const std::shared_ptr<QVXSorvaSession>&, bool newClip)
{
    return EditProperties(*this, newClip);
}

int CTitleClip::EditProperties(CTitleClip& clip, bool newClip)
{
    const Editor& editor = TitleEditor();
    // Calling an empty std::function would throw, hence the test.
    return editor ? editor(clip, newClip) : 1;
}

// Hands back the editor it replaces, so a caller can put it back later. An empty one returns to
// accepting every edit.
CTitleClip::Editor CTitleClip::SetEditor(Editor editor)
{
    Editor previous = std::move(TitleEditor());
    TitleEditor() = std::move(editor);
    return previous;
}

// On success the caller owns both arrays and frees them with VariantClear.
HRESULT MakeTimeRange(LONGLONG startTime, LONGLONG endTime, VARIANT* start, VARIANT* end)
{
    if (!start || !end)
        return E_POINTER;
    auto make = [](LONGLONG value, VARIANT* out) {
        SAFEARRAY* array = SafeArrayCreateVector(VT_I8, 0, 1);
        if (!array)
            return false;
        LONG index = 0;
        if (FAILED(SafeArrayPutElement(array, &index, &value))) {
            SafeArrayDestroy(array);
            return false;
        }
        // VariantInit does not free what the variant held before, so callers pass empty ones.
        VariantInit(out);
        out->vt = VT_ARRAY | VT_I8;
        out->parray = array;
        return true;
    };
    if (!make(startTime, start))
        return E_OUTOFMEMORY;
    if (!make(endTime, end)) {
        // Frees the first array, so after a failure the caller has nothing to release.
        VariantClear(start);
        return E_OUTOFMEMORY;
    }
    return S_OK;
}
