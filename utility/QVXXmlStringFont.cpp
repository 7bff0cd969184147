/*
 * Stores a LOGFONT as one element with a child for each field, and rebuilds it from there. AddFont
 * appends the children in a fixed order and ReadFont searches for them in that same order with a
 * cursor that moves forward, so the two lists must be changed together. The type codes must match
 * as well: 2 for the LONG fields, 6 for the BYTE fields and 1 for the face name.
 */
#include <utility/QVXXmlString.h>

#include <algorithm>
#include <cstring>

namespace {

// The face name up to its terminator, never past the array.
CString FaceName(const LOGFONT& font)
{
    const WCHAR* face = font.lfFaceName;
    // Without a zero in the array find gives its end, and the name is then LF_FACESIZE characters
    // long.
    const WCHAR* end = std::find(face, face + LF_FACESIZE, WCHAR(0));
    return CString(face, static_cast<int>(end - face));
}

// ReadValue fills 32-bit integers only, so the value goes through a temporary. The cast keeps the
// low 8 bits (256 becomes 0), and a missing element leaves the field alone.
bool ReadByte(QVXXmlString& doc, LPCWSTR name, BYTE& field, int& cursor)
{
    std::int32_t value = 0;
    if (!doc.ReadValue(name, value, cursor, 6))
        return false;
    field = static_cast<BYTE>(value);
    return true;
}

} // namespace

bool QVXXmlString::AddFont(LPCWSTR name, const LOGFONT& font, int displayFlags)
{
    const CString face = FaceName(font);
    // The chain stops at the first failure; what was appended before that stays in the text.
    return OpenElement(name) && AddElement(u"Font.DisplayFlags", 2, displayFlags) &&
           AddElement(u"Font.Height", 2, font.lfHeight) && AddElement(u"Font.Width", 2, font.lfWidth) &&
           AddElement(u"Font.Escapement", 2, font.lfEscapement) &&
           AddElement(u"Font.Orientation", 2, font.lfOrientation) && AddElement(u"Font.Weight", 2, font.lfWeight) &&
           AddElement(u"Font.Italic", 6, font.lfItalic) && AddElement(u"Font.Underline", 6, font.lfUnderline) &&
           AddElement(u"Font.StrikeOut", 6, font.lfStrikeOut) && AddElement(u"Font.CharSet", 6, font.lfCharSet) &&
           AddElement(u"Font.OutPrecision", 6, font.lfOutPrecision) &&
           AddElement(u"Font.ClipPrecision", 6, font.lfClipPrecision) &&
           AddElement(u"Font.Quality", 6, font.lfQuality) &&
           AddElement(u"Font.PitchAndFamily", 6, font.lfPitchAndFamily) && AddElement(u"Font.Face", 1, face) &&
           CloseElement(name);
}

// False only when the outer element is not found, and then font and displayFlags are as the caller
// left them. Missing children do not fail the call.
bool QVXXmlString::ReadFont(LPCWSTR name, LOGFONT& font, int& displayFlags, int& cursor)
{
    QVXXmlString child;
    if (!FindElement(name, child, cursor))
        return false;
    // A field whose child is missing ends up 0, while displayFlags keeps the caller's value in
    // that case.
    std::memset(&font, 0, sizeof font);
    // One running cursor: the children are taken in the order AddFont
    // writes them.
    int at = 0;
    std::int32_t flags = 0;
    if (child.ReadValue(u"Font.DisplayFlags", flags, at, 2))
        displayFlags = flags;
    child.ReadValue(u"Font.Height", font.lfHeight, at, 2);
    child.ReadValue(u"Font.Width", font.lfWidth, at, 2);
    child.ReadValue(u"Font.Escapement", font.lfEscapement, at, 2);
    child.ReadValue(u"Font.Orientation", font.lfOrientation, at, 2);
    child.ReadValue(u"Font.Weight", font.lfWeight, at, 2);
    ReadByte(child, u"Font.Italic", font.lfItalic, at);
    ReadByte(child, u"Font.Underline", font.lfUnderline, at);
    ReadByte(child, u"Font.StrikeOut", font.lfStrikeOut, at);
    ReadByte(child, u"Font.CharSet", font.lfCharSet, at);
    ReadByte(child, u"Font.OutPrecision", font.lfOutPrecision, at);
    ReadByte(child, u"Font.ClipPrecision", font.lfClipPrecision, at);
    ReadByte(child, u"Font.Quality", font.lfQuality, at);
    ReadByte(child, u"Font.PitchAndFamily", font.lfPitchAndFamily, at);
    CString face;
    if (child.FindElement(u"Font.Face", face, at)) {
        // One slot is kept for the zero: with 32 slots a name of 40 characters is cut to 31.
        const int length = std::min(face.GetLength(), LF_FACESIZE - 1);
        std::copy_n(face.qt().utf16(), length, font.lfFaceName);
        font.lfFaceName[length] = 0;
    }
    return true;
}
