#include <project/TitleClip.h>

#include <project/ClipPictures_p.h>

#include <platform/win/FileSystem.h>
#include <utility/PathUtils.h>

namespace {

CTitleClip::Editor& TitleEditor()
{
    static CTitleClip::Editor editor;
    return editor;
}

} // namespace

CTitleClip::CTitleClip() : m_name(u"Title Clip") {}

bool CTitleClip::Serialize(CArchive& ar, DWORD schema)
{
    if (schema > kSchema)
        return false;
    if (ar.IsStoring()) {
        ar << m_name << m_text << m_duration;
        if (schema >= kSchema) {
            ar << m_folder << m_pictureName << m_textNote;
            m_audioNote.Serialize(ar, schema);
        }
        return true;
    }
    ar >> m_name >> m_text >> m_duration;
    if (schema >= kSchema) {
        ar >> m_folder >> m_pictureName >> m_textNote;
        m_audioNote.Serialize(ar, schema);
    }
    return true;
}

CString CTitleClip::GetImageFilePath() const
{
    return tavex::project::PicturePathOf(m_pictureName);
}

bool CTitleClip::HasPicture() const
{
    const CString path = GetImageFilePath();
    return !path.IsEmpty() && FileExists(path);
}

void CTitleClip::SetPictureFromFile(LPCWSTR path)
{
    m_pictureName = path ? GetFileNameOfPath(path) : CString();
}

int CTitleClip::EditProperties(CTitleClip& clip, bool newClip)
{
    const Editor& editor = TitleEditor();
    return editor ? editor(clip, newClip) : 1;
}

CTitleClip::Editor CTitleClip::SetEditor(Editor editor)
{
    Editor previous = std::move(TitleEditor());
    TitleEditor() = std::move(editor);
    return previous;
}
