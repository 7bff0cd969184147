/*
 * Turns a tool's kind number into its name, category, image path, GUID and analysis object, all
 * through one row of a static table, and holds the project and tasks given to the tool. Methods
 * that need a row fail when the kind has none. CreateAnalysis passes the tool itself and the row's
 * sub-kind to the new object. Project and tasks are raw COM pointers counted by hand: each stored
 * pointer owns one reference, given up on removal or at the latest in the destructor. Only the
 * tool's own reference count is interlocked; the project and the task list are changed without a
 * lock.
 */
#include <analysis/CTavexAnalysisToolBase.h>

#include <analysis/AnalysisText_p.h>
#include <analysis/CTavexAnalysisBrowser.h>
#include <analysis/CTavexAnalysisMarker.h>
#include <analysis/CTavexAnalysisMouse.h>
#include <analysis/CTavexAnalysisSurvey.h>
#include <analysis/CTavexAnalysisTask.h>
#include <analysis/CTavexAnalysisTime.h>

#include <resources/manager/analysis_ids.h>
#include <utility/PathUtils.h>

#include <platform/win/FileSystem.h>

#include <new>

using namespace tavex::analysis;

namespace {

// Selects the class that CreateAnalysis builds. A new value needs a case in the switch there, or
// the call ends with E_OUTOFMEMORY because nothing was created.
enum class EAnalysisClass { Task, Marker, Mouse, Time, Survey, Browser };

struct ToolCategory {
    UINT nameID;
    LPCWSTR imageFile;
};

// Rows are found by position: the category number in each row of kTools is an index into this
// table, so reordering here means renumbering there.
const ToolCategory kCategories[kAnalysisCategoryCount] = {
    {IDS_CATEGORY_TASK, u"TaskAnalysisCategory.png"},   {IDS_CATEGORY_MARKER, u"MarkerAnalysisCategory.png"},
    {IDS_CATEGORY_INPUT, u"InputAnalysisCategory.png"}, {IDS_CATEGORY_SURVEY, u"SurveyAnalysisCategory.png"},
    {IDS_CATEGORY_WEB, u"WebAnalysisCategory.png"},     {IDS_CATEGORY_APPLICATION, u"AppAnalysisCategory.png"},
};

struct ToolEntry {
    EAnalysisClass analysisClass;
    // Its meaning belongs to the class: 1 is web pages for Time but mouse clicks for Mouse.
    // Browser's constructor takes none, so its row's value goes unused.
    int subKind;
    UINT nameID;
    // Used as an index into kCategories without a range check, so it must stay within that table.
    int category;
    LPCWSTR imageFile;
    GUID toolID;
};

using tavex::com::GuidLiteral;

// A tool's kind is its row number here, so moving a row changes what an existing kind means. Kind
// 8, for example, is the Time row with sub-kind 4 and category 2, which puts it under the input
// category.
const ToolEntry kTools[kAnalysisToolCount] = {
    {EAnalysisClass::Task, 1, IDS_TOOL_TIME_ON_TASK, 0, u"TotAnalysis.png",
     GuidLiteral("{AFC9B369-E14D-419D-91A3-2D55995E9A74}")},
    {EAnalysisClass::Task, 16, IDS_TOOL_TASK_SCORES, 0, u"TaskScoreAnalysis.png",
     GuidLiteral("{64AD2640-B1A2-4B09-BCC1-DC75D8C9B2E3}")},
    {EAnalysisClass::Marker, 0, IDS_TOOL_MARKER_COUNT, 1, u"MrkCountAnalysis.png",
     GuidLiteral("{29BD5455-C42C-4EF8-8D42-FD98CD6756C7}")},
    {EAnalysisClass::Marker, 1, IDS_TOOL_MARKER_SCORES, 1, u"MrkScoreAnalysis.png",
     GuidLiteral("{7BF9F29E-6179-4CB1-A4B1-33CDAD40A4DD}")},
    {EAnalysisClass::Marker, 2, IDS_TOOL_MARKER_TYPE_DISTRIBUTION, 1, u"MrkTypeDistAnalysis.png",
     GuidLiteral("{CDE1974C-97C3-41F3-BDEE-7A0D573ACEA6}")},
    {EAnalysisClass::Marker, 4, IDS_TOOL_MARKER_SCORE_DISTRIBUTION, 1, u"MrkScoreDistAnalysis.png",
     GuidLiteral("{D5D7833C-825B-46B5-9BB7-BB42C42F9B50}")},
    {EAnalysisClass::Mouse, 0, IDS_TOOL_MOUSE_MOVEMENT, 2, u"MouseMoveAnalysis.png",
     GuidLiteral("{89FF9C0D-57BB-4A2C-B440-2071F79084EF}")},
    {EAnalysisClass::Mouse, 1, IDS_TOOL_MOUSE_CLICKS, 2, u"MouseClicksAnalysis.png",
     GuidLiteral("{5C831D58-2A95-4AFE-AC66-F006FBA400F5}")},
    {EAnalysisClass::Time, 4, IDS_TOOL_MAX_TIME_BETWEEN_INPUTS, 2, u"InputTimesAnalysis.png",
     GuidLiteral("{C38AF43E-D9A8-4DE3-9D5D-0C8752935FA0}")},
    {EAnalysisClass::Survey, 0, IDS_TOOL_SUS, 3, u"SusAnalysis.png",
     GuidLiteral("{60F09E57-33DD-494E-B595-5BCF610DEB4A}")},
    {EAnalysisClass::Survey, 1, IDS_TOOL_ANSWER_FREQUENCY, 3, u"SurveyFreqAnalysis.png",
     GuidLiteral("{D072BC03-29A3-49A4-AD2A-C558D804CDC9}")},
    {EAnalysisClass::Survey, 2, IDS_TOOL_AVERAGE_SCORES, 3, u"SurveyMeansAnalysis.png",
     GuidLiteral("{1E1E2672-A275-4C3E-AE3A-566B9C3524F3}")},
    {EAnalysisClass::Time, 1, IDS_TOOL_WEB_PAGE_TIME, 4, u"WebTimeAnalysis.png",
     GuidLiteral("{3A583B38-BD5D-47F9-9864-EBBF1B613ADC}")},
    {EAnalysisClass::Browser, 0, IDS_TOOL_WEB_PAGE_CHANGES, 4, u"WebCountAnalysis.png",
     GuidLiteral("{F698569F-F818-411B-818A-B923C540707C}")},
    {EAnalysisClass::Time, 3, IDS_TOOL_APPLICATION_TIME, 5, u"AppTimeAnalysis.png",
     GuidLiteral("{D8CEC9DA-3CDA-48DA-BFE1-56D6F52F9D65}")},
    {EAnalysisClass::Time, 2, IDS_TOOL_WINDOW_TIME, 5, u"WndTimeAnalysis.png",
     GuidLiteral("{E3C94F9C-79AC-4571-8BAC-F820375C3754}")},
};

// The one range check on a kind; a negative or too large number gives null, which callers must
// test before using the row.
const ToolEntry* EntryOf(int kind)
{
    return kind >= 0 && kind < kAnalysisToolCount ? &kTools[kind] : nullptr;
}

// The program folder, then "Graph_Images", then the file.
HRESULT ImagePath(LPCWSTR file, BSTR* out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    // The vector may throw while it is made or grown, and no C++ exception may leave a COM method,
    // so it becomes an HRESULT.
    try {
        std::vector<WCHAR> buffer(MAX_PATH);
        for (;;) {
            const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
            if (length == 0)
                return E_FAIL;
            // GetModuleFileNameW cuts a path that does not fit and returns the buffer size, so a
            // length close to the size counts as too long. With 260 characters, a length of 258 is
            // taken, while 259 or 260 leads to another try with 310.
            if (length < buffer.size() - 1)
                break;
            buffer.resize(buffer.size() + 50);
        }
        CString folder;
        SplitPath(buffer.data(), &folder, nullptr);
        if (!AppendPath(folder, u"Graph_Images") || !AppendPath(folder, file))
            return E_FAIL;
        return CopyToBSTR(folder, out);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

} // namespace

// The reference stays valid for the whole run, as it names either a table row or GUID_NULL, which
// stands for an unknown kind.
const GUID& AnalysisToolID(int kind)
{
    const ToolEntry* entry = EntryOf(kind);
    return entry ? entry->toolID : GUID_NULL;
}

CTavexAnalysisToolBase::CTavexAnalysisToolBase(int kind) : m_kind(kind) {}

CTavexAnalysisToolBase::~CTavexAnalysisToolBase()
{
    RemoveAllTasks();
    if (m_project)
        m_project->Release();
}

STDMETHODIMP CTavexAnalysisToolBase::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    // Both IDs get the same pointer, as COM requires one IUnknown identity per object.
    if (riid == IID_IUnknown || riid == __uuidof(ITavexAnalysisTool)) {
        *ppv = static_cast<ITavexAnalysisTool*>(this);
        AddRef();
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

STDMETHODIMP_(ULONG) CTavexAnalysisToolBase::AddRef()
{
    return static_cast<ULONG>(InterlockedIncrement(&m_ref));
}

STDMETHODIMP_(ULONG) CTavexAnalysisToolBase::Release()
{
    // The count is kept in a local because the object, m_ref included, is gone after the delete.
    const LONG left = InterlockedDecrement(&m_ref);
    if (left == 0)
        delete this;
    return static_cast<ULONG>(left);
}

STDMETHODIMP CTavexAnalysisToolBase::GetName(ULONG localeID, BSTR* pName)
{
    const ToolEntry* entry = EntryOf(m_kind);
    // With no row the caller's string is still set to null, so it never holds a stale pointer
    // after the failure.
    if (!entry) {
        if (pName)
            *pName = nullptr;
        return pName ? E_FAIL : E_POINTER;
    }
    return LoadTextToBSTR(entry->nameID, localeID, pName);
}

STDMETHODIMP CTavexAnalysisToolBase::GetDescription(ULONG localeID, BSTR* pDescription)
{
    // Tools have no description text of their own; the name stands in for it.
    return GetName(localeID, pDescription);
}

STDMETHODIMP CTavexAnalysisToolBase::GetCategoryName(ULONG localeID, BSTR* pName)
{
    const ToolEntry* entry = EntryOf(m_kind);
    if (!entry) {
        if (pName)
            *pName = nullptr;
        return pName ? E_FAIL : E_POINTER;
    }
    return LoadTextToBSTR(kCategories[entry->category].nameID, localeID, pName);
}

STDMETHODIMP CTavexAnalysisToolBase::GetCategoryImagePath(BSTR* pPath)
{
    const ToolEntry* entry = EntryOf(m_kind);
    if (!entry)
        return pPath ? E_FAIL : E_POINTER;
    return ImagePath(kCategories[entry->category].imageFile, pPath);
}

STDMETHODIMP CTavexAnalysisToolBase::GetImagePath(BSTR* pPath)
{
    const ToolEntry* entry = EntryOf(m_kind);
    if (!entry)
        return pPath ? E_FAIL : E_POINTER;
    return ImagePath(entry->imageFile, pPath);
}

STDMETHODIMP CTavexAnalysisToolBase::SetProject(ITavexHostProject* pProject)
{
    // The new project gets its reference before the old one loses its own, and setting the same
    // project again changes no count. Null drops the held project and returns E_POINTER.
    if (pProject != m_project) {
        if (pProject)
            pProject->AddRef();
        if (m_project)
            m_project->Release();
        m_project = pProject;
    }
    return m_project ? S_OK : E_POINTER;
}

STDMETHODIMP CTavexAnalysisToolBase::CreateAnalysis(ITavexAnalysis** ppAnalysis)
{
    if (!ppAnalysis)
        return E_POINTER;
    *ppAnalysis = nullptr;
    const ToolEntry* entry = EntryOf(m_kind);
    if (!entry)
        return E_OUTOFMEMORY;
    CTavexAnalysisBase* created = nullptr;
    switch (entry->analysisClass) {
    case EAnalysisClass::Task:
        created = new (std::nothrow) CTavexAnalysisTask(this, entry->subKind);
        break;
    case EAnalysisClass::Marker:
        created = new (std::nothrow) CTavexAnalysisMarker(this, entry->subKind);
        break;
    case EAnalysisClass::Mouse:
        created = new (std::nothrow) CTavexAnalysisMouse(this, entry->subKind);
        break;
    case EAnalysisClass::Time:
        created = new (std::nothrow) CTavexAnalysisTime(this, entry->subKind);
        break;
    case EAnalysisClass::Survey:
        created = new (std::nothrow) CTavexAnalysisSurvey(this, entry->subKind);
        break;
    case EAnalysisClass::Browser:
        created = new (std::nothrow) CTavexAnalysisBrowser(this);
        break;
    }
    if (!created)
        return E_OUTOFMEMORY;
    const HRESULT hr = created->QueryInterface(__uuidof(ITavexAnalysis), reinterpret_cast<void**>(ppAnalysis));
    // QueryInterface took the caller's reference; this gives up the creating one, so the object
    // does not outlive a failed query.
    created->Release();
    return hr;
}

STDMETHODIMP CTavexAnalysisToolBase::AddTask(ITavexTaskInfo* pTask)
{
    if (!pTask)
        return E_POINTER;
    try {
        // Stored before AddRef, so that a failed allocation leaves no reference to undo.
        // Duplicates are not filtered: a task added twice is held twice and needs two removals.
        m_tasks.push_back(pTask);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    pTask->AddRef();
    return S_OK;
}

STDMETHODIMP CTavexAnalysisToolBase::RemoveTask(ITavexTaskInfo* pTask)
{
    // Compares pointers, not task contents, and removes just the first match; S_FALSE means the
    // task was not held.
    for (auto it = m_tasks.begin(); it != m_tasks.end(); ++it) {
        if (*it == pTask) {
            m_tasks.erase(it);
            pTask->Release();
            return S_OK;
        }
    }
    return S_FALSE;
}

STDMETHODIMP CTavexAnalysisToolBase::RemoveAllTasks()
{
    std::vector<ITavexTaskInfo*> tasks;
    // The member list is emptied before the first Release, so a call back into this tool during
    // the loop finds no task that is already being let go.
    tasks.swap(m_tasks);
    for (ITavexTaskInfo* task : tasks)
        task->Release();
    return S_OK;
}

STDMETHODIMP CTavexAnalysisToolBase::GetToolID(GUID* pToolID)
{
    if (!pToolID)
        return E_POINTER;
    const ToolEntry* entry = EntryOf(m_kind);
    if (!entry)
        return E_FAIL;
    *pToolID = entry->toolID;
    return S_OK;
}

// Replaces the target's contents, releasing what it held, so its old entries must own their
// references. Afterwards the caller owns one reference per task; on false the target is empty.
bool CTavexAnalysisToolBase::CopyTasks(std::vector<ITavexTaskInfo*>& target) const
{
    for (ITavexTaskInfo* task : target)
        task->Release();
    target.clear();
    try {
        // Reserving up front keeps push_back below from throwing, which would otherwise leak the
        // reference just added.
        target.reserve(m_tasks.size());
    } catch (const std::bad_alloc&) {
        return false;
    }
    for (ITavexTaskInfo* task : m_tasks) {
        task->AddRef();
        target.push_back(task);
    }
    return true;
}
