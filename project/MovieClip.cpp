/*
 * Holds the clip's data as plain members: the setters store what they are given, and the audio
 * note calls pass through to the audio note object. Serialize and the equality operator cover the
 * same set of fields, so a field added to one belongs in the other too.
 */
#include <project/MovieClip.h>

#include <project/QVXSorvaSession.h>

CMovieClip::CMovieClip(const GUID* recording) : m_name(u"Clip")
{
    if (recording)
        m_recording = *recording;
}

void CMovieClip::SetName(LPCWSTR name)
{
    m_name = name;
}

void CMovieClip::SetTextNote(LPCWSTR note)
{
    m_textNote = note;
}

void CMovieClip::SetAudioNoteBaseFolder(LPCWSTR folder)
{
    // A null folder becomes an empty base folder, which makes GetAudioNotePath answer an empty
    // path.
    m_audioNote.SetBaseFolder(folder ? folder : u"");
}

void CMovieClip::SetAudioNoteSubFolder(LPCWSTR subFolder)
{
    m_audioNote.SetSubFolder(subFolder);
}

void CMovieClip::SetAudioNoteFileName(LPCWSTR fileName)
{
    m_audioNote.SetFileName(fileName);
}

CString CMovieClip::GetAudioNotePath() const
{
    return m_audioNote.GetFilePath();
}

bool CMovieClip::AudioNoteExists() const
{
    return m_audioNote.Exists();
}

void CMovieClip::ReadRecordingMedia(LONGLONG start, LONGLONG end, QVXSorvaSession* recording,
                                    const std::shared_ptr<QVXSorvaSession>& /*owner*/)
{
    m_start = start;
    m_end = end;
    // Without a recording only the span changes; the clip keeps the identity it had.
    if (recording)
        m_recording = recording->GetGUID();
}

void CMovieClip::SetFolder(LPCWSTR folder)
{
    m_folder = folder;
}

void CMovieClip::SetStartTime(LONGLONG time)
{
    m_start = time;
}

void CMovieClip::SetEndTime(LONGLONG time)
{
    m_end = time;
}

int CMovieClip::EditProperties(const std::shared_ptr<QVXSorvaSession>& /*recording*/, bool /*newClip*/)
{
    return 2;
}

bool CMovieClip::Serialize(CArchive& ar, DWORD schema)
{
    if (ar.IsStoring()) {
        ar.Write(&m_recording, sizeof(GUID));
        ar << m_start << m_end << m_name << m_folder << m_textNote;
        m_audioNote.Serialize(ar, schema);
        return true;
    }
    // Checked before the first read, so a refusal consumes nothing from the archive: 0x10300 is
    // read, 0x10301 is refused.
    if (schema > kMovieClipSchema)
        return false;
    // Read into a local first, so an archive that ends inside the GUID leaves the old identity in
    // place. The fields after it go straight into the members, in the order the storing branch
    // wrote them.
    GUID recording;
    ar.ReadExact(&recording, sizeof(GUID));
    m_recording = recording;
    ar >> m_start >> m_end >> m_name >> m_folder >> m_textNote;
    m_audioNote.Serialize(ar, schema);
    return true;
}

bool CMovieClip::operator==(const CMovieClip& other) const
{
    return m_recording == other.m_recording && m_start == other.m_start && m_end == other.m_end &&
           m_name == other.m_name && m_folder == other.m_folder && m_textNote == other.m_textNote &&
           m_audioNote == other.m_audioNote;
}

std::shared_ptr<IProjectMovieClip> CMovieClipFactory::CreateMovieClip(const GUID* recording)
{
    return std::make_shared<CMovieClip>(recording);
}
