/*
 * Stores a graph clip's record in an archive, its fields written and read in the same order, and
 * finds its picture on disk.
 */
#include <project/ReportClip.h>

#include <project/ClipPictures.h>

#include <utility/PathUtils.h>

bool CReportClip::Serialize(CArchive& ar, DWORD schema)
{
    if (ar.IsStoring()) {
        // Storing uses kSchema even for a clip that was read with an older form schema.
        ar << kSchema << m_name << m_folder << m_textNote << m_graphKind << m_pictureName;
        m_audioNote.Serialize(ar, kSchema);
        return schema <= kSchema;
    }
    ar >> m_formSchema >> m_name >> m_folder >> m_textNote >> m_graphKind >> m_pictureName;
    m_audioNote.Serialize(ar, m_formSchema);
    return m_formSchema <= kSchema && schema <= kSchema;
}

CString CReportClip::GetImageFilePath() const
{
    return tavex::project::PicturePathOf(m_pictureName);
}

bool CReportClip::HasPicture() const
{
    const CString path = GetImageFilePath();
    return !path.IsEmpty() && FileExists(path);
}
