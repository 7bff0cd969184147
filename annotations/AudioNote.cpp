/*
 * Joins the note's parts into a path and answers questions about the file through it. An
 * incomplete path comes out empty, which makes the note count as missing and an uncached length as
 * 0. Loading leaves the base folder alone, so a new note needs SetBaseFolder before its file can
 * be found.
 */
#include <annotations/AudioNote.h>

#include <utility/FileItems.h>
#include <interfaces/HostServices.h>

#include <utility/PathUtils.h>

void CAudioNote::Serialize(CArchive& ar, DWORD /*schema*/)
{
    if (ar.IsStoring()) {
        ar << m_subFolder << m_fileName << m_duration << m_value;
    } else {
        ar >> m_subFolder >> m_fileName >> m_duration >> m_value;
    }
}

void CAudioNote::GetFilePath(CString& path) const
{
    if (m_baseFolder.IsEmpty() || m_subFolder.IsEmpty() || m_fileName.IsEmpty()) {
        path.Empty();
        return;
    }
    path = m_baseFolder;
    path += u"\\";
    path += m_subFolder;
    path += u"\\";
    path += m_fileName;
}

CString CAudioNote::GetFilePath() const
{
    CString path;
    GetFilePath(path);
    return path;
}

bool CAudioNote::Exists() const
{
    const CString path = GetFilePath();
    return !path.IsEmpty() && FileExists(path);
}

LONGLONG CAudioNote::GetDuration()
{
    // Zero stands for not known yet, so a length that came out as 0 is looked up again on the next
    // call.
    if (m_duration != 0)
        return m_duration;
    if (!Exists())
        return 0;
    IProjectMedia* media = GetProjectHost().media;
    if (!media)
        return 0;
    m_duration = media->GetStreamLength(GetFilePath());
    return m_duration;
}

void CAudioNote::SetFileName(LPCWSTR name)
{
    m_fileName = name;
    m_duration = 0;
}

bool CAudioNote::operator==(const CAudioNote& other) const
{
    return m_subFolder == other.m_subFolder && m_fileName == other.m_fileName && m_duration == other.m_duration &&
           m_value == other.m_value;
}
