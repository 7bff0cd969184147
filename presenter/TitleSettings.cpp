/*
 * Remembers the look of the last title in the application profile, so that the next new title can
 * start from it. The object is itself a title clip: constructing it loads the stored values and
 * destroying it writes them back, so its lifetime brackets one dialog. An entry that is absent or
 * has the wrong size leaves the value in place. The dialog is consulted only on saving, to tell a
 * chosen duration from one that followed an audio note.
 */
#include <presenter/TitleDlg.h>
#include <presenter/TitleSettings.h>

#include <platform/win/AppProfile.h>

#include <cstring>
#include <vector>

namespace {

// A binary of exactly the size; any other size leaves the value as it was.
template <typename T> bool ReadExact(LPCWSTR entry, T& value)
{
    std::vector<BYTE> data;
    if (!AfxGetAppProfile()->GetProfileBinary(CTitleSettings::kSection, entry, data) || data.size() != sizeof(T))
        return false;
    std::memcpy(&value, data.data(), sizeof(T));
    return true;
}

// Writes the value's raw bytes, so changing the type's size makes ReadExact ignore entries stored
// earlier.
template <typename T> void WriteExact(LPCWSTR entry, const T& value)
{
    AfxGetAppProfile()->WriteProfileBinary(CTitleSettings::kSection, entry, reinterpret_cast<const BYTE*>(&value),
                                           sizeof(T));
}

// Files need not end the face name; it is read to at most 32 units.
void ReadFont(LPCWSTR entry, LOGFONTW& font)
{
    LOGFONTW read;
    static_assert(sizeof(LOGFONTW) == 92);
    if (!ReadExact(entry, read))
        return;
    // The last of the 32 units is forced to zero, so a name that fills the field loses its final
    // character but always ends.
    read.lfFaceName[31] = 0;
    font = read;
}

DWORD ReadDword(LPCWSTR entry, DWORD value)
{
    return AfxGetAppProfile()->GetProfileInt(CTitleSettings::kSection, entry, int(value));
}

CString ReadString(LPCWSTR entry, const CString& value)
{
    return AfxGetAppProfile()->GetProfileString(CTitleSettings::kSection, entry, value.GetString());
}

} // namespace

CTitleSettings::CTitleSettings(CTitleDlg* dialog) : m_dialog(dialog)
{
    Load();
}

// Runs however the dialog ended, so whatever the object holds at that moment is what gets stored.
CTitleSettings::~CTitleSettings()
{
    Save();
}

// The minimum and default durations are read first because the check of the title's duration below
// uses both.
void CTitleSettings::Load()
{
    LONGLONG value = 0;
    if (ReadExact(u"MinimumTitleClipDuration", value))
        m_minimumDuration = value ? value : kMinimumDuration;
    // A stored 0 counts as unset and gives the built-in value.
    if (ReadExact(u"DefaultTitleClipDuration", value))
        m_defaultDuration = value ? value : kDefaultDuration;
    m_name = ReadString(u"Title", m_name);
    LOGFONTW font;
    GetTitleFont(font);
    ReadFont(u"TitleFont", font);
    SetTitleFont(font);
    SetTitleColor(ReadDword(u"TitleColor", GetTitleColor()));
    SetTitleAlignment(int(ReadDword(u"TitleAlign", DWORD(GetTitleAlignment()))));
    m_textNote = ReadString(u"Description", m_textNote);
    GetDescriptionFont(font);
    ReadFont(u"DescriptionFont", font);
    SetDescriptionFont(font);
    SetDescriptionColor(ReadDword(u"DescriptionColor", GetDescriptionColor()));
    SetDescriptionAlignment(int(ReadDword(u"DescriptionAlign", DWORD(GetDescriptionAlignment()))));
    m_imageFolder = ReadString(u"ImagePath", m_imageFolder);
    m_lastUsedImage = ReadString(u"LastUsedImage", m_lastUsedImage);
    // The remembered title's image is imported only when it was stored with
    // its image on, so copies do not pile up in the image folder.
    CString image = ReadString(u"ImageName", CString());
    SetImagePosition(int(ReadDword(u"ImagePosition", DWORD(GetImagePosition()))));
    if (!image.IsEmpty())
        ImportImageFile(image, false);
    SetBackgroundColor(ReadDword(u"BackgroundColor", GetBackgroundColor()));
    // The whole array is one value here, so a table of another length is ignored.
    ReadExact(u"CustomColors", m_customColors);
    // With a minimum of 10,000,000, a stored 5,000,000 is replaced by the default, not raised to
    // the minimum.
    if (ReadExact(u"TitleClipDuration", value))
        SetDuration(value < m_minimumDuration ? m_defaultDuration : value);
    // A note belongs to one title, so a new one starts without it; Save writes neither the note
    // nor the match flag.
    SetMatchAudioNote(FALSE);
    SetAudioNoteFileName(u"");
}

void CTitleSettings::Save()
{
    CWinAppProfile* profile = AfxGetAppProfile();
    LONGLONG duration = GetDuration();
    // A note of 7200 ms and a duration of 72,000,000 count as equal even with the match box off.
    if (m_dialog && m_dialog->HasAudioNote() && (GetMatchAudioNote() || m_dialog->NoteLengthMs() * 10000 == duration))
        duration = m_defaultDuration; // a length that only followed the note is not remembered
    WriteExact(u"MinimumTitleClipDuration", m_minimumDuration);
    // The duration is stored as the default too, so a length the user chose becomes the next
    // default.
    WriteExact(u"DefaultTitleClipDuration", duration);
    WriteExact(u"TitleClipDuration", duration);
    profile->WriteProfileString(kSection, u"Title", m_name.GetString());
    LOGFONTW font;
    GetTitleFont(font);
    WriteExact(u"TitleFont", font);
    profile->WriteProfileInt(kSection, u"TitleColor", int(GetTitleColor()));
    profile->WriteProfileInt(kSection, u"TitleAlign", GetTitleAlignment());
    profile->WriteProfileString(kSection, u"Description", m_textNote.GetString());
    GetDescriptionFont(font);
    WriteExact(u"DescriptionFont", font);
    profile->WriteProfileInt(kSection, u"DescriptionColor", int(GetDescriptionColor()));
    profile->WriteProfileInt(kSection, u"DescriptionAlign", GetDescriptionAlignment());
    profile->WriteProfileString(kSection, u"ImagePath", m_imageFolder.GetString());
    // An empty path does not erase the image remembered earlier.
    if (!m_lastUsedImage.IsEmpty())
        profile->WriteProfileString(kSection, u"LastUsedImage", m_lastUsedImage.GetString());
    // Written even when empty, which is how Load learns that the image was off.
    profile->WriteProfileString(kSection, u"ImageName", GetImageFilePath().GetString());
    profile->WriteProfileInt(kSection, u"ImagePosition", GetImagePosition());
    profile->WriteProfileInt(kSection, u"BackgroundColor", int(GetBackgroundColor()));
    WriteExact(u"CustomColors", m_customColors);
}
