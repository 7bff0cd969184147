// The study's life, its definition, its folders of recordings and its part
// of the project file.
#include <project/TavexStudy.h>

#include <project/ManagerProject.h>
#include <project/QVXSorvaSession.h>
#include <project/SessionFolderServices.h>

#include <platform/com/Unknown.h>

#include <algorithm>

CTavexStudy::CTavexStudy()
{
    // A new folder starts modified; a new study does not.
    m_modified = false;
}

// Lets go of the sub-folders first and the graphs second, while the definition and the folder base
// still exist. Left to member destruction, the graphs would go first.
CTavexStudy::~CTavexStudy()
{
    m_subFolders.clear();
    m_graphs.clear();
}

// ---- IUnknown and ITavexProject ----

STDMETHODIMP CTavexStudy::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    // Both ids yield the same pointer, as COM requires when callers compare identities.
    if (riid == IID_IUnknown || riid == __uuidof(ITavexProject)) {
        *ppv = static_cast<ITavexProject*>(this);
        AddRef();
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

STDMETHODIMP_(ULONG) CTavexStudy::AddRef()
{
    return static_cast<ULONG>(InterlockedIncrement(&m_refCount));
}

STDMETHODIMP_(ULONG) CTavexStudy::Release()
{
    // The count is taken from the decrement itself, since m_refCount may not be read after the
    // delete.
    const LONG count = InterlockedDecrement(&m_refCount);
    if (count == 0)
        delete this;
    return static_cast<ULONG>(count);
}

// ---- definition ----

bool CTavexStudy::SetStudyConfig(const CStudyConfig& source)
{
    m_config.SetStudyGUID(source.GetStudyGUID());
    m_config.SetStudyName(source.GetStudyName());
    m_config.SetStudyDescription(source.GetStudyDescription());
    // The marker copy answers true when memory ran out.
    bool ok = !m_config.SetMarkerDefinitions(source);
    // The call stands before "&& ok" so that it runs even after a failure. If the markers fail,
    // tasks and survey are still copied and the result is false.
    ok = m_config.SetTaskDefinitions(source) && ok;
    ok = m_config.SetSurveyConfig(source.m_survey) && ok;
    // Done even when a part failed, because other parts of the definition have changed by then.
    ResetImages();
    return ok;
}

// Goes straight to the definition, so an override of WriteStudyConfigSection affects WriteXml but
// not this method.
bool CTavexStudy::WriteConfigXml(QVXXmlString& document)
{
    return m_config.WriteXml(document, false);
}

bool CTavexStudy::WriteStudyConfigSection(QVXXmlString& document)
{
    return m_config.WriteXml(document, true);
}

// A change inside a sub-folder is not passed up into the study's m_modified, so the sub-folders
// are asked on each call.
bool CTavexStudy::IsModified() const
{
    if (CSorvaneSessionFolder::IsModified())
        return true;
    return std::any_of(m_subFolders.begin(), m_subFolders.end(),
                       [](const auto& folder) { return folder && folder->IsModified(); });
}

void CTavexStudy::ResetImages()
{
    m_markerImagesLoaded = false;
    m_taskImagesLoaded = false;
}

// ---- folder overrides ----

int CTavexStudy::GetSessionCount() const
{
    // The base call counts the main folder alone. With 3 recordings there and 2 and 4 in two
    // sub-folders the result is 9.
    int count = CSorvaneSessionFolder::GetSessionCount();
    for (const auto& folder : m_subFolders) {
        if (folder)
            count += folder->GetSessionCount();
    }
    return count;
}

void CTavexStudy::AddSession(const std::shared_ptr<QVXSorvaSession>& session, bool markModified)
{
    // A null recording has nothing to bind, yet it is still passed on to the folder's own add.
    if (session)
        GetSessionFolderServices().bindStudy(*session, this);
    CSorvaneSessionFolder::AddSession(session, markModified);
}

void CTavexStudy::Close()
{
    CSorvaneSessionFolder::Close();
    for (const auto& folder : m_subFolders) {
        if (folder)
            folder->Close();
    }
}

void CTavexStudy::SetName(LPCWSTR name, bool markModified)
{
    CSorvaneSessionFolder::SetName(name, markModified);
    m_config.SetStudyName(name);
}

// ---- recordings ----

std::shared_ptr<QVXSorvaSession> CTavexStudy::FindSession(const GUID& guid) const
{
    if (auto session = CSorvaneSessionFolder::FindSession(guid))
        return session;
    for (const auto& folder : m_subFolders) {
        if (!folder)
            continue;
        if (auto session = folder->FindSession(guid))
            return session;
    }
    return {};
}

// Replaces the caller's list: the main folder's recordings come first, then those of each
// sub-folder in order. Nothing filters out duplicates.
bool CTavexStudy::GetAllSessions(std::vector<std::shared_ptr<QVXSorvaSession>>& sessions) const
{
    sessions = m_sessions;
    for (const auto& folder : m_subFolders) {
        if (!folder)
            continue;
        // Kept in a local so that begin and end belong to the same vector even if GetSessions
        // returns a new one.
        const auto held = folder->GetSessions();
        sessions.insert(sessions.end(), held.begin(), held.end());
    }
    return true;
}

bool CTavexStudy::AddSessionToFolder(const std::shared_ptr<QVXSorvaSession>& session, CSorvaneSessionFolder* folder)
{
    // The study is its own main folder, and its AddSession override already binds the recording.
    if (folder == static_cast<CSorvaneSessionFolder*>(this)) {
        AddSession(session, true);
        return true;
    }
    for (const auto& held : m_subFolders) {
        if (held.get() == folder) {
            // A sub-folder's add is not told which study it belongs to, so the binding is made
            // here as a separate step.
            held->AddSession(session, true);
            if (session)
                GetSessionFolderServices().bindStudy(*session, this);
            return true;
        }
    }
    return false;
}

bool CTavexStudy::RemoveSession(const QVXSorvaSession* session, bool markModified)
{
    // The folders are told not to mark themselves; the study sets its own flag once below, and
    // only if something was removed.
    bool removed = CSorvaneSessionFolder::RemoveSession(session, false);
    for (auto it = m_subFolders.begin(); !removed && it != m_subFolders.end(); ++it) {
        if (*it)
            removed = (*it)->RemoveSession(session, false);
    }
    if (removed && markModified)
        m_modified = true;
    return removed;
}

bool CTavexStudy::IsFolderOfStudy(const CSorvaneSessionFolder* folder) const
{
    if (folder == static_cast<const CSorvaneSessionFolder*>(this))
        return true;
    return std::any_of(m_subFolders.begin(), m_subFolders.end(),
                       [folder](const auto& held) { return held.get() == folder; });
}

// Stores the pointer unchecked. The loops over m_subFolders therefore test for null, and a folder
// added twice is held and counted twice.
bool CTavexStudy::AddSubFolder(const std::shared_ptr<CSorvaneSessionFolder>& folder)
{
    m_subFolders.push_back(folder);
    m_modified = true;
    return true;
}

// Compares by pointer and removes the first match only; an unknown folder leaves the modified flag
// as it was.
bool CTavexStudy::RemoveSubFolder(const std::shared_ptr<CSorvaneSessionFolder>& folder)
{
    const auto found = std::find(m_subFolders.begin(), m_subFolders.end(), folder);
    if (found == m_subFolders.end())
        return false;
    m_subFolders.erase(found);
    m_modified = true;
    return true;
}

void CTavexStudy::GetSubFolders(std::vector<std::shared_ptr<CSorvaneSessionFolder>>& folders, bool append) const
{
    if (!append)
        folders.clear();
    folders.insert(folders.end(), m_subFolders.begin(), m_subFolders.end());
}

// Exchange sort: position i takes every smaller name found behind it. For "b", "a", "" the first
// pass gives "a", "b", "" and then "", "b", "a"; the second pass gives "", "a", "b". When a
// look-up fails, swaps already made stay in the list.
bool CTavexStudy::SortSessionGuidsByName(std::vector<GUID>& guids) const
{
    const size_t count = guids.size();
    // Written as i + 1 < count because count - 1 would wrap around for an empty list.
    for (size_t i = 0; i + 1 < count; ++i) {
        const auto first = FindSession(guids[i]);
        if (!first)
            return false;
        CString key = first->GetName();
        bool haveKey = !key.IsEmpty();
        for (size_t j = i + 1; j < count; ++j) {
            const auto other = FindSession(guids[j]);
            if (!other)
                return false;
            // Nothing sorts before an empty name, so position i is settled.
            if (!haveKey)
                break;
            const CString& name = other->GetName();
            // Code unit by code unit, as the texts stand.
            if (name.IsEmpty() || key.qt().compare(name.qt(), Qt::CaseSensitive) > 0) {
                std::swap(guids[i], guids[j]);
                // The key must follow the swap, as it stands for the name of the recording now at
                // position i.
                key = name;
                haveKey = !key.IsEmpty();
            }
        }
    }
    return true;
}

// ---- project file ----

bool CTavexStudy::WriteXml(QVXXmlString& document)
{
    document.OpenElement(u"Study");
    bool ok = WriteStudyConfigSection(document);

    document.OpenElement(u"MainStudyFolder");
    ok = CSorvaneSessionFolder::WriteXml(document) && ok;
    document.CloseElement(u"MainStudyFolder");

    // Every sub-folder is written whatever came before, so no recording
    // drops out of the file because another part failed.
    document.OpenElement(u"SorvaneFolders");
    // The number is the index in m_subFolders, and a null entry still gets an empty element.
    // ReadXml stops at the first missing number, so a gap would cut off the folders after it.
    for (size_t i = 0; i < m_subFolders.size(); ++i) {
        CString name;
        name.Format(u"SessionFolder%u", static_cast<unsigned>(i));
        document.OpenElement(name);
        if (m_subFolders[i])
            ok = m_subFolders[i]->WriteXml(document) && ok;
        document.CloseElement(name);
    }
    document.CloseElement(u"SorvaneFolders");
    document.CloseElement(u"Study");
    // Set last, so the outcome of the whole write decides: one failed part keeps the study
    // modified.
    m_modified = !ok;
    return ok;
}

int CTavexStudy::ReadXml(QVXXmlString& content)
{
    ResetImages();
    m_config.ReadXml(content);

    int cursor = 0;
    QVXXmlString mainFolder;
    if (content.FindElement(u"MainStudyFolder", mainFolder, cursor)) {
        // The study is passed along as the owner of the recordings read. An error ends the reading
        // here, before any sub-folder is looked for.
        const int result = CSorvaneSessionFolder::ReadXml(mainFolder, this);
        if (result != 0)
            return result;
    }

    // Starts the search from the beginning again, independent of where the main folder was found.
    cursor = 0;
    QVXXmlString folders;
    if (!content.FindElement(u"SorvaneFolders", folders, cursor)) {
        m_modified = false;
        return 0;
    }
    int folderCursor = 0;
    // Counts up until a number is missing: with SessionFolder0, SessionFolder1 and SessionFolder3
    // present, two folders are read. They are appended to those already held.
    for (unsigned n = 0;; ++n) {
        CString name;
        name.Format(u"SessionFolder%u", n);
        QVXXmlString element;
        if (!folders.FindElement(name, element, folderCursor))
            break;
        auto folder = std::make_shared<CSorvaneSessionFolder>();
        if (!AddSubFolder(folder))
            return QVXSorvaSession::SE_OUT_OF_MEMORY;
        const int result = folder->ReadXml(element, this);
        if (result != 0) {
            // Only the folder that failed is taken out again; those read before it stay in the
            // study.
            RemoveSubFolder(folder);
            return result;
        }
    }
    // AddSubFolder marked the study modified for each folder read, so the flag can be cleared only
    // after the loop.
    m_modified = false;
    return 0;
}
