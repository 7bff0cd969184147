/*
 * Implements the saved graph: its copying, renaming, picture, archive form and the factory that
 * creates it. The archive holds the base clip, a version and the definition, a version and the
 * appearance records, the kind shown and the study identity, in that order. Loading notes
 * separately whether it succeeded and whether everything was understood. The factory is put in
 * front of the one already plugged in and hands on all requests it does not answer itself.
 */
#include <reporter/ReportClip.h>

#include <reporter/GraphWndBase.h>
#include <reporter/ReportGraphView.h>

#include <interfaces/HostServices.h>
#include <project/ManagerProject.h>
#include <utility/PathUtils.h>

#include <new>

CReportClip::CReportClip(const CReportDefinition& definition, const std::vector<CGraphWndSettings>& settings,
                         int currentKind, const GUID& study)
    : m_definition(definition), m_settings(settings), m_currentKind(currentKind), m_study(study)
{
    // Names the picture clip alone; the definition was copied with its name already in place.
    CPictureClip::SetName(m_definition.GetName());
}

CReportClip::CReportClip(const CReportClip& other) : IProjectClip(other), CGraphClip(other)
{
    *this = other;
    // A copy on a storyboard or in a production must not share the file.
    const CString folder = CManagerProject::GetInstance()->GetImagesFolder();
    // Without an images folder or an image file there is nothing to duplicate, and the copy stays
    // as the assignment above left it.
    if (folder.IsEmpty() || !IsDirectory(folder) || m_imageFile.IsEmpty())
        return;
    CString path = other.GetImageFilePath();
    if (!path.IsEmpty() && FileExists(path))
        ImportImageFile(path, true);
}

CReportClip& CReportClip::operator=(const CReportClip& other)
{
    if (this == &other)
        return *this;
    CGraphClip::operator=(other);
    m_definition = other.m_definition;
    m_settings.clear();
    m_settings = other.m_settings;
    m_currentKind = other.m_currentKind;
    m_study = other.m_study;
    return *this;
}

void CReportClip::SetName(LPCWSTR name)
{
    CPictureClip::SetName(name);
    m_definition.SetName(name);
}

// Hands out a copy, so the caller may edit it without touching the clip; Definition() gives the
// clip's own.
bool CReportClip::GetDefinition(CReportDefinition& definition) const
{
    return definition.Assign(m_definition, true, true, true, true);
}

// Running out of memory is answered with false and does not leave the method as an exception.
bool CReportClip::GetSettings(std::vector<CGraphWndSettings>& settings) const
{
    try {
        settings = m_settings;
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool CReportClip::SetSettings(const std::vector<CGraphWndSettings>& settings)
{
    try {
        m_settings = settings;
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

void CReportClip::SetContents(const CReportDefinition& definition, const std::vector<CGraphWndSettings>& settings,
                              int currentKind, const GUID& study)
{
    m_definition = definition;
    m_settings = settings;
    m_currentKind = currentKind;
    m_study = study;
    // The picture comes from the graph window on screen and not from the arguments, so that window
    // should already show the new contents when this is called.
    UpdateImage();
    SetName(m_definition.GetName());
}

void CReportClip::UpdateImage()
{
    // Stays empty when there is no current view or no graph window, and the import is then called
    // with an empty path.
    CString path;
    if (CReportGraphView* view = CReportGraphView::GetCurrent()) {
        if (CGraphWndBase* window = view->GetCurrentGraphWnd())
            window->ExportImage(true, path);
    }
    ImportImageFile(path, false);
}

bool CReportClip::Serialize(CArchive& ar, DWORD schema)
{
    try {
        if (ar.IsStoring()) {
            CGraphClip::Serialize(ar, schema);
            ar << kDefinitionVersion;
            m_definition.Serialize(ar, kDefinitionVersion);
            // One version and one count stand before all the records; a single record carries
            // neither, so each is loaded with the version read here.
            ar << kSettingsVersion << static_cast<DWORD>(m_settings.size());
            for (CGraphWndSettings& settings : m_settings)
                settings.Serialize(ar, kSettingsVersion);
            ar << static_cast<DWORD>(m_currentKind);
            ar.Write(&m_study, sizeof(GUID));
            return true;
        }
        // Lowered before the first read, so each early return and each archive exception leaves it
        // false; only the last step sets it again.
        m_loadedToItsEnd = false;
        CGraphClip::Serialize(ar, schema);
        if (schema != kSchema)
            return false;
        DWORD version = 0;
        ar >> version;
        if (!m_definition.Serialize(ar, version))
            return false;
        ar >> version;
        bool whole = true;
        if (version >= CGraphWndSettings::kVersionNoUnits && version <= CGraphWndSettings::kVersion) {
            const DWORD count = ar.ReadDwordCount(16);
            m_settings.assign(count, CGraphWndSettings());
            for (CGraphWndSettings& settings : m_settings) {
                // CGraphWndSettings::Serialize catches archive exceptions itself and answers
                // false, so a record cut short shows only in this result.
                if (!settings.Serialize(ar, version))
                    return false;
            }
            DWORD kind = 0;
            ar >> kind;
            m_currentKind = static_cast<int>(kind);
        } else {
            // Records of a version this program does not know: the graph
            // loads without them, but where they end is unknown.
            m_settings.clear();
            m_currentKind = 0;
            // The method still returns true in this case; LoadedToItsEnd is what tells the caller
            // that something was passed over.
            whole = false;
        }
        ar.ReadExact(&m_study, sizeof(GUID));
        m_loadedToItsEnd = whole;
        return true;
    } catch (CArchiveException* e) {
        e->Delete();
        return false;
    }
}

namespace {

// A link in a chain of factories: it makes graph clips itself and passes the rest to m_next,
// answering null when nothing stands behind it.
class CReporterClipFactory : public IProjectClipFactory
{
public:
    IProjectClipFactory* m_next = nullptr;

    std::shared_ptr<IProjectMovieClip> CreateMovieClip(const GUID* recording) override
    {
        return m_next ? m_next->CreateMovieClip(recording) : nullptr;
    }
    std::shared_ptr<IProjectClip> CreateClip(IProjectClip::Kind kind) override
    {
        if (kind == IProjectClip::GraphClip)
            return std::make_shared<CReportClip>();
        return m_next ? m_next->CreateClip(kind) : nullptr;
    }
};

} // namespace

void PlugReporterClips()
{
    // Static because the host keeps a bare pointer to it, which must stay valid after this
    // function returns.
    static CReporterClipFactory factory;
    IProjectClipFactory*& plugged = GetProjectHost().clips;
    // Without this test a second call would make the factory its own successor, and a request for
    // another kind of clip would call itself without end.
    if (plugged == &factory)
        return; // already in front; the maker behind it stays
    factory.m_next = plugged;
    plugged = &factory;
}
