/*
 * Answers what event streams ask of their recording and project out of plain containers held by
 * the two objects, so a test sets up names, folders, tasks and score labels by filling them. Texts
 * leave as new BSTRs and lists as new safe arrays, both for the caller to free. A score list and
 * the label of one score come from the same lowest score and label vector, so each score handed
 * out has a label. Preset values make some calls fail on demand, and requests for chat user names
 * are recorded.
 */
#include <eventreaders/testing/AnnotationHost.h>

#include <platform/com/SafeArray.h>

namespace tavex::eventreaders::testing {

namespace {

// The length is passed along, so an empty text becomes an empty BSTR and null is left to mean that
// memory ran out, which Answer relies on.
BSTR Copy(const QString& text)
{
    return SysAllocStringLen(reinterpret_cast<const OLECHAR*>(text.utf16()), static_cast<UINT>(text.size()));
}

HRESULT Answer(const QString& text, BSTR* out)
{
    if (!out)
        return E_POINTER;
    *out = Copy(text);
    return *out ? S_OK : E_OUTOFMEMORY;
}

// Lists consecutive scores: a lowest of 1 and three labels give 1, 2, 3. No labels give an empty
// array and S_OK.
HRESULT Scale(int lowest, std::size_t count, SAFEARRAY** out)
{
    if (!out)
        return E_POINTER;
    *out = SafeArrayCreateVector(VT_I4, 0, static_cast<ULONG>(count));
    if (!*out)
        return E_OUTOFMEMORY;
    for (LONG i = 0; i < static_cast<LONG>(count); ++i) {
        LONG value = lowest + i;
        SafeArrayPutElement(*out, &i, &value);
    }
    return S_OK;
}

HRESULT Label(int lowest, const std::vector<QString>& labels, int score, BSTR* out)
{
    if (!out)
        return E_POINTER;
    // With a lowest of 1 and three labels, 3 becomes index 2, while 4 is refused because 4 - 1 >=
    // 3; the lower bound keeps the index from going negative.
    if (score < lowest || score - lowest >= static_cast<int>(labels.size()))
        return E_INVALIDARG;
    return Answer(labels[static_cast<std::size_t>(score - lowest)], out);
}

} // namespace

STDMETHODIMP AnnotationRecording::GetRemoteViewerName(int nTag, BSTR* pName)
{
    auto it = observers.find(nTag);
    if (it == observers.end())
        return E_INVALIDARG;
    return Answer(it->second, pName);
}

STDMETHODIMP AnnotationRecording::GetChatUserName(int nTag, BSTR* pName)
{
    // Noted before any check, so refused requests are in the list too.
    chatUserRequests.push_back(nTag);
    if (!pName)
        return E_POINTER;
    auto it = chatUsers.find(nTag);
    if (it == chatUsers.end())
        return E_INVALIDARG;
    return Answer(it->second, pName);
}

STDMETHODIMP AnnotationRecording::GetTreeviewStreamFolders(GUID* pStreamID, SAFEARRAY** ppFolders)
{
    if (!pStreamID || !ppFolders)
        return E_POINTER;
    if (*pStreamID != GUID_MarkerEventStream && *pStreamID != GUID_TaskEventStream)
        return E_INVALIDARG;
    // For an id without folders the lookup adds an empty list, so the answer is an empty array;
    // the check above keeps other ids out of the map.
    const std::vector<QString>& list = folders[*pStreamID];
    *ppFolders = SafeArrayCreateVector(VT_BSTR, 0, static_cast<ULONG>(list.size()));
    if (!*ppFolders)
        return E_OUTOFMEMORY;
    for (LONG i = 0; i < static_cast<LONG>(list.size()); ++i) {
        BSTR text = Copy(list[static_cast<std::size_t>(i)]);
        // A VT_BSTR array stores its own copy of the string, so this one has to be freed.
        SafeArrayPutElement(*ppFolders, &i, text);
        SysFreeString(text);
    }
    return S_OK;
}

STDMETHODIMP AnnotationRecording::AddTreeviewStreamFolder(GUID* pStreamID, BSTR bstrPath)
{
    if (!pStreamID)
        return E_POINTER;
    if (*pStreamID != GUID_MarkerEventStream && *pStreamID != GUID_TaskEventStream)
        return E_INVALIDARG;
    // A preset failure is returned before anything is stored, so the folder list stays as it was.
    if (FAILED(addFolderResult))
        return addFolderResult;
    folders[*pStreamID].push_back(CStringFromBSTR(bstrPath).qt());
    return S_OK;
}

AnnotationProject::AnnotationProject()
{
    markerTypes[0] = {QStringLiteral("  General"), QStringLiteral("Something to look at")};
    markerTypes[1] = {QStringLiteral("A"), QStringLiteral("Usability problem")};
    markerTypes[2] = {QStringLiteral("B"), QStringLiteral("Positive comment")};
    markerScoreLabels = {QStringLiteral("Low"), QStringLiteral("Medium"), QStringLiteral("High")};
    tasks = {{3, {QStringLiteral("Log in"), QStringLiteral("Sign in with the test account")}},
             {7, {QStringLiteral("Find settings"), QStringLiteral("Open the settings page")}}};
    taskScoreLabels = {QStringLiteral("Failed"), QStringLiteral("With help"), QStringLiteral("Alone")};
}

STDMETHODIMP AnnotationProject::GetMarkerStrings(ULONG, int nMarkerID, BSTR* pType, BSTR* pDefinition)
{
    if (!pType && !pDefinition)
        return E_POINTER;
    auto it = markerTypes.find(nMarkerID);
    if (it == markerTypes.end())
        return E_INVALIDARG;
    if (pType && FAILED(Answer(it->second.text, pType)))
        return E_OUTOFMEMORY;
    // A requested type is already written at this point, so S_FALSE means a type without a
    // definition, and pDefinition is left untouched.
    if (it->second.definition.isEmpty())
        return S_FALSE;
    if (pDefinition && FAILED(Answer(it->second.definition, pDefinition)))
        return E_OUTOFMEMORY;
    return S_OK;
}

STDMETHODIMP AnnotationProject::GetMarkerScores(int nMarkerID, SAFEARRAY** ppScores)
{
    if (markerTypes.find(nMarkerID) == markerTypes.end())
        return E_INVALIDARG;
    return Scale(markerScoreLowest, markerScoreLabels.size(), ppScores);
}

STDMETHODIMP AnnotationProject::GetMarkerScoreString(int nMarkerID, int nScore, BSTR* pText)
{
    if (markerTypes.find(nMarkerID) == markerTypes.end())
        return E_INVALIDARG;
    return Label(markerScoreLowest, markerScoreLabels, nScore, pText);
}

STDMETHODIMP AnnotationProject::GetTaskIDs(SAFEARRAY** ppTaskIDs)
{
    if (!ppTaskIDs)
        return E_POINTER;
    *ppTaskIDs = SafeArrayCreateVector(VT_UI4, 0, static_cast<ULONG>(tasks.size()));
    if (!*ppTaskIDs)
        return E_OUTOFMEMORY;
    for (LONG i = 0; i < static_cast<LONG>(tasks.size()); ++i) {
        ULONG id = tasks[static_cast<std::size_t>(i)].first;
        SafeArrayPutElement(*ppTaskIDs, &i, &id);
    }
    return S_OK;
}

STDMETHODIMP AnnotationProject::GetTaskDefinition(UINT nTaskID, BSTR* pName, BSTR* pDefinition)
{
    if (!pName)
        return E_INVALIDARG;
    if (failTaskDefinitions)
        return E_FAIL;
    for (const auto& [id, task] : tasks) {
        if (id != nTaskID)
            continue;
        if (FAILED(Answer(task.name, pName)))
            return E_OUTOFMEMORY;
        return pDefinition ? Answer(task.definition, pDefinition) : S_OK;
    }
    // An id that is not in the list is no error: it gets the undefined name as both name and
    // definition.
    if (FAILED(Answer(undefinedTaskName, pName)))
        return E_OUTOFMEMORY;
    return pDefinition ? Answer(undefinedTaskName, pDefinition) : S_OK;
}

STDMETHODIMP AnnotationProject::GetTaskScores(UINT nTaskID, SAFEARRAY** ppScores)
{
    // Labels set for this one task go before the common ones. GetTaskScoreString has to choose the
    // same way, or a listed score could have no label.
    const auto own = taskScoreLabelsOf.find(nTaskID);
    return Scale(taskScoreLowest, (own != taskScoreLabelsOf.end() ? own->second : taskScoreLabels).size(), ppScores);
}

STDMETHODIMP AnnotationProject::GetTaskScoreString(UINT nTaskID, int nScore, BSTR* pText)
{
    const auto own = taskScoreLabelsOf.find(nTaskID);
    return Label(taskScoreLowest, own != taskScoreLabelsOf.end() ? own->second : taskScoreLabels, nScore, pText);
}

} // namespace tavex::eventreaders::testing
