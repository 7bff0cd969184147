// The recording's segment as a new video clip of the presenter's factory:
// kept beside the recording, since the annotation records know no recording.
#include <annotations/SessionAnnotation.h>

#include <interfaces/HostServices.h>
#include <project/QVXSorvaSession.h>

#include <resources/manager/project_ids.h>

namespace {

CString DefaultSegmentName()
{
    CString name;
    name.LoadString(IDS_DEFAULT_SEGMENT_NAME);
    return name;
}

} // namespace

std::shared_ptr<IProjectMovieClip> CSessionSegment::MakeMovieClip(QVXSorvaSession* recording,
                                                                  const std::shared_ptr<QVXSorvaSession>& owner) const
{
    IProjectClipFactory* factory = GetProjectHost().clips;
    if (!factory)
        return {};
    const GUID* guid = recording ? &recording->GetGUID() : nullptr;
    std::shared_ptr<IProjectMovieClip> clip = factory->CreateMovieClip(guid);
    if (!clip)
        return {};
    clip->ReadRecordingMedia(m_time, m_endTime, recording, owner);
    clip->SetTextNote(m_textNote);
    clip->SetAudioNoteFileName(m_audioNote.GetFileName());
    clip->SetAudioNoteSubFolder(m_audioNote.GetSubFolder());
    if (m_name != DefaultSegmentName())
        clip->SetName(m_name);
    return clip;
}
