/*
 * Moves a title clip to and from its archive form, limits its size and duration, and compares
 * clips. Serialize runs the head, picture and title steps in file order; each step has a storing
 * and a loading branch that must list the current form's fields in the same order. For older
 * schemas the title step, not the picture step, reads the size, duration and background colour.
 * One editor function, shared by the whole program, stands behind EditProperties and is swapped
 * through SetEditor.
 */
#include <project/TitleClip.h>

#include <project/ClipPictures_p.h>

#include <platform/win/FileSystem.h>
#include <resources/manager/project_ids.h>
#include <utility/Fonts.h>
#include <utility/PathUtils.h>

#include <algorithm>
#include <cstring>

namespace {

// Fonts measure the same on every machine here, so the screen counts as the
// usual 96 dots per inch.
constexpr LONG kScreenLogPixelsY = 96;
// Schema 0x10100 reads a match flag after the background colour; 0x10000 stops before it.
constexpr DWORD kMatchFlagSchema = CTitleClip::kSchemaOld;

CTitleClip::Editor& TitleEditor()
{
    static CTitleClip::Editor editor;
    return editor;
}

// A negative lfHeight asks for character height, not cell height: 48 points give -(96 * 48 / 72) =
// -64 and 24 points give -32. The record starts zeroed because StoreFont and FontsEqual use all
// its bytes, including the unused end of the face name.
LOGFONTW DefaultFont(LONG points, LONG weight)
{
    LOGFONTW font{};
    font.lfHeight = -(kScreenLogPixelsY * points / 72);
    font.lfWeight = weight;
    font.lfCharSet = GetDefaultCharset();
    CString face;
    face.LoadString(IDS_TITLE_FONT_FACE);
    // Copying at most 31 units leaves the last one zero as the terminator.
    const int units = std::min(face.GetLength(), LF_FACESIZE - 1);
    std::copy_n(face.GetString(), units, font.lfFaceName);
    return font;
}

void StoreFont(CArchive& ar, const LOGFONTW& font)
{
    ar.Write(&font, sizeof font);
}

void LoadFont(CArchive& ar, LOGFONTW& font)
{
    ar.ReadExact(&font, sizeof font);
    // A face without its terminator would run past the record.
    font.lfFaceName[LF_FACESIZE - 1] = 0;
}

void StoreIdentity(CArchive& ar, const GUID& identity)
{
    RPC_CSTR text = nullptr;
    if (UuidToStringA(&identity, &text) != RPC_S_OK || !text)
        AfxThrowMemoryException();
    const UINT length = static_cast<UINT>(std::strlen(reinterpret_cast<const char*>(text)));
    // FALSE marks the length as that of narrow text, a form the CString read in LoadIdentity also
    // accepts.
    AfxWriteStringLength(ar, length, FALSE);
    ar.Write(text, length);
    RpcStringFreeA(&text);
}

// A text that is no identity reads as none.
GUID LoadIdentity(CArchive& ar)
{
    CString text;
    ar >> text;
    GUID identity = GUID_NULL;
    if (UuidFromStringW(const_cast<WCHAR*>(text.GetString()), &identity) != RPC_S_OK)
        identity = GUID_NULL;
    return identity;
}

bool FontsEqual(const LOGFONTW& a, const LOGFONTW& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

} // namespace

CTitleClip::CTitleClip() : m_titleFont(DefaultFont(48, 700)), m_descriptionFont(DefaultFont(24, 400))
{
    m_name.LoadString(IDS_DEFAULT_TITLE_NAME);
    m_textNote.LoadString(IDS_DEFAULT_TITLE_DESCRIPTION);
    m_typeText.LoadString(IDS_TITLE_CLIP_TYPE);
}

bool CTitleClip::Serialize(CArchive& ar, DWORD schema)
{
    if (!ar.IsStoring() && schema > kSchema)
        return false;
    SerializeHead(ar, schema);
    SerializePicture(ar, schema);
    SerializeTitle(ar, schema);
    // LoadIdentity answers null for text it cannot parse, so damaged identities end up here along
    // with null ones.
    if (!ar.IsStoring() && m_recording == GUID_NULL)
        m_recording = kTitleClipSourceGuid;
    return true;
}

void CTitleClip::SerializeHead(CArchive& ar, DWORD schema)
{
    if (ar.IsStoring()) {
        m_audioNote.Serialize(ar, schema);
        ar << m_name << m_textNote;
        StoreIdentity(ar, m_recording);
        ar << m_folder;
        return;
    }
    m_audioNote.Serialize(ar, schema);
    ar >> m_name >> m_textNote;
    m_recording = LoadIdentity(ar);
    // Emptying the folder in the other case keeps a reused object from holding on to its earlier
    // one.
    if (schema >= kSchema)
        ar >> m_folder;
    else
        m_folder.Empty();
}

void CTitleClip::SerializePicture(CArchive& ar, DWORD schema)
{
    if (ar.IsStoring()) {
        // The casts fix these fields at 32 bits in the file, whatever types the members have.
        ar << static_cast<LONG>(m_width) << static_cast<LONG>(m_height) << m_duration << m_backgroundColor
           << static_cast<LONG>(m_matchAudioNote) << m_imageFile << static_cast<LONG>(m_imagePosition);
        return;
    }
    // Nothing may be consumed here: in the older form the fonts follow the head directly, and
    // SerializeTitle must start on them.
    if (schema < kSchema)
        return;
    LONG width = 0, height = 0, match = 0, position = 0;
    ar >> width >> height >> m_duration >> m_backgroundColor >> match >> m_imageFile >> position;
    m_width = width;
    m_height = height;
    m_matchAudioNote = match;
    m_imagePosition = position;
}

void CTitleClip::SerializeTitle(CArchive& ar, DWORD schema)
{
    if (ar.IsStoring()) {
        StoreFont(ar, m_titleFont);
        StoreFont(ar, m_descriptionFont);
        ar << static_cast<LONG>(m_titleAlignment) << static_cast<LONG>(m_descriptionAlignment) << m_titleColor
           << m_descriptionColor;
        return;
    }
    LONG titleAlignment = 0, descriptionAlignment = 0;
    LoadFont(ar, m_titleFont);
    LoadFont(ar, m_descriptionFont);
    ar >> titleAlignment >> descriptionAlignment >> m_titleColor >> m_descriptionColor;
    m_titleAlignment = titleAlignment;
    m_descriptionAlignment = descriptionAlignment;
    if (schema >= kSchema)
        return;
    // Older files keep the picture's fields here.
    DWORD width = 0, height = 0;
    ar >> width >> height >> m_duration >> m_backgroundColor;
    m_width = static_cast<int>(width);
    m_height = static_cast<int>(height);
    if (schema >= kMatchFlagSchema) {
        DWORD match = 0;
        ar >> match;
        m_matchAudioNote = static_cast<BOOL>(match);
    }
}

CString CTitleClip::GetImageFilePath() const
{
    return tavex::project::PicturePathOf(m_imageFile);
}

// Looks at the disk on each call, so a clip whose image file has since been deleted answers false
// while keeping its name.
bool CTitleClip::HasPicture() const
{
    const CString path = GetImageFilePath();
    return !path.IsEmpty() && FileExists(path);
}

void CTitleClip::SetPictureFromFile(LPCWSTR path)
{
    m_imageFile = path ? GetFileNameOfPath(path) : CString();
}

void CTitleClip::SetWidth(int width)
{
    // A refused value leaves the earlier one: SetWidth(0) on a new clip keeps 800.
    if (width >= 1)
        m_width = width;
}

void CTitleClip::SetHeight(int height)
{
    if (height >= 1)
        m_height = height;
}

// Worked out on each call, so attaching a longer audio note raises the answer without touching
// m_duration: 40000000 with a note of 55000000 gives 55000000.
LONGLONG CTitleClip::GetDuration()
{
    return std::max(m_duration, m_audioNote.GetDuration());
}

LONGLONG CTitleClip::SetDuration(LONGLONG duration)
{
    // The raised value is stored, so replacing the note with a shorter one later does not lower it
    // again.
    m_duration = std::max(duration, m_audioNote.GetDuration());
    return m_duration;
}

bool CTitleClip::operator==(const CTitleClip& other) const
{
    if (this == &other)
        return true;
    // m_typeText is left out: it comes from the resources and has no setter.
    return m_name == other.m_name && m_folder.CompareNoCase(other.m_folder) == 0 && m_textNote == other.m_textNote &&
           m_recording == other.m_recording && m_audioNote == other.m_audioNote && m_width == other.m_width &&
           m_height == other.m_height && m_duration == other.m_duration && m_matchAudioNote == other.m_matchAudioNote &&
           m_backgroundColor == other.m_backgroundColor && m_imagePosition == other.m_imagePosition &&
           m_imageFile == other.m_imageFile && FontsEqual(m_titleFont, other.m_titleFont) &&
           FontsEqual(m_descriptionFont, other.m_descriptionFont) && m_titleColor == other.m_titleColor &&
           m_descriptionColor == other.m_descriptionColor && m_titleAlignment == other.m_titleAlignment &&
           m_descriptionAlignment == other.m_descriptionAlignment;
}

int CTitleClip::EditProperties(CTitleClip& clip, bool newClip)
{
    const Editor& editor = TitleEditor();
    // Calling an empty std::function would throw, hence the test. The editor runs through a
    // reference to the shared one, so it must not call SetEditor while it runs.
    return editor ? editor(clip, newClip) : 1;
}

CTitleClip::Editor CTitleClip::SetEditor(Editor editor)
{
    // Handing back the previous editor lets a caller put it back later; passing an empty one
    // returns to accepting every edit.
    Editor previous = std::move(TitleEditor());
    TitleEditor() = std::move(editor);
    return previous;
}
