#include <analysis/AnalysisViews.h>
#include <analysis/CAnalysisCatalog.h>

#include <analysis/AnalysisText_p.h>
#include <analysis/CTavexAnalysisToolBase.h>

#include <platform/com/ComPtr.h>

#include <new>

using namespace tavex::analysis;

CAnalysisCatalog::~CAnalysisCatalog()
{
    ClearAnalyses();
    ClearTaskSelection();
    for (ToolInfo& info : m_tools)
        info.tool->Release();
    m_tools.clear();
    if (m_project)
        m_project->Release();
}

int CAnalysisCatalog::LoadTools()
{
    if (!m_toolsLoaded) {
        m_toolsLoaded = true;
        for (int kind = 0; kind < kAnalysisToolCount; ++kind) {
            auto* tool = new (std::nothrow) CTavexAnalysisToolBase(kind);
            if (!tool)
                continue;
            try {
                CComBSTR category;
                tool->GetCategoryName(kEnglishLocale, &category);
                int index = FindCategory(category.ToCString());
                if (index < 0) {
                    CComBSTR image;
                    tool->GetCategoryImagePath(&image);
                    m_categories.push_back({category.ToCString(), image.ToCString()});
                    index = static_cast<int>(m_categories.size()) - 1;
                }
                CComBSTR image;
                tool->GetImagePath(&image);
                m_tools.push_back({tool, index, image.ToCString()});
            } catch (const std::bad_alloc&) {
                tool->Release();
            }
        }
    }
    PushProjectToTools();
    return static_cast<int>(m_tools.size());
}

void CAnalysisCatalog::SetProject(IAnalysisStudy* project)
{
    if (project != m_project) {
        if (project)
            project->AddRef();
        if (m_project)
            m_project->Release();
        m_project = project;
    }
    PushProjectToTools();
}

void CAnalysisCatalog::PushProjectToTools()
{
    for (ToolInfo& info : m_tools)
        info.tool->SetProject(m_project);
}

bool CAnalysisCatalog::GetCategoryNames(std::vector<CString>& names)
{
    LoadTools();
    try {
        names.clear();
        for (const CategoryInfo& category : m_categories)
            names.push_back(category.name);
        return true;
    } catch (const std::bad_alloc&) {
        names.clear();
        return false;
    }
}

void CAnalysisCatalog::GetToolsOfCategory(int categoryIndex, std::vector<int>& toolIndexes)
{
    LoadTools();
    toolIndexes.clear();
    for (std::size_t i = 0; i < m_tools.size(); ++i) {
        if (m_tools[i].category == categoryIndex)
            toolIndexes.push_back(static_cast<int>(i));
    }
}

bool CAnalysisCatalog::GetToolName(int toolIndex, CString& name)
{
    if (toolIndex < 0 || toolIndex >= static_cast<int>(m_tools.size()))
        return false;
    CComBSTR text;
    if (FAILED(m_tools[static_cast<std::size_t>(toolIndex)].tool->GetName(kEnglishLocale, &text)))
        return false;
    name = text.ToCString();
    return true;
}

bool CAnalysisCatalog::GetCategoryImagePath(int categoryIndex, CString& path)
{
    LoadTools();
    path.Empty();
    if (categoryIndex < 0 || categoryIndex >= static_cast<int>(m_categories.size()))
        return false;
    path = m_categories[static_cast<std::size_t>(categoryIndex)].imagePath;
    return true;
}

bool CAnalysisCatalog::GetToolImagePath(int toolIndex, CString& path)
{
    LoadTools();
    path.Empty();
    if (toolIndex < 0 || toolIndex >= static_cast<int>(m_tools.size()))
        return false;
    path = m_tools[static_cast<std::size_t>(toolIndex)].imagePath;
    return true;
}

int CAnalysisCatalog::FindToolIndex(REFGUID toolID)
{
    LoadTools();
    for (std::size_t i = 0; i < m_tools.size(); ++i) {
        GUID id{};
        if (SUCCEEDED(m_tools[i].tool->GetToolID(&id)) && id == toolID)
            return static_cast<int>(i);
    }
    return -1;
}

ITavexAnalysisTool* CAnalysisCatalog::FindTool(REFGUID toolID, int* toolIndex)
{
    const int index = FindToolIndex(toolID);
    if (toolIndex)
        *toolIndex = index;
    return index < 0 ? nullptr : m_tools[static_cast<std::size_t>(index)].tool;
}

int CAnalysisCatalog::FindCategory(LPCWSTR name) const
{
    for (std::size_t i = 0; i < m_categories.size(); ++i) {
        if (m_categories[i].name.CompareNoCase(name) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

int CAnalysisCatalog::ChooseAnalysis(int toolIndex, int categoryIndex)
{
    const bool toolValid = toolIndex >= 0 && toolIndex < static_cast<int>(m_tools.size());
    const bool categoryValid = categoryIndex >= 0 && categoryIndex < static_cast<int>(m_categories.size());
    if (!toolValid && !categoryValid) {
        SelectAnalysis(-1);
        return -1;
    }
    GUID toolID = GUID_NULL;
    if (toolValid && FAILED(m_tools[static_cast<std::size_t>(toolIndex)].tool->GetToolID(&toolID)))
        return -1;
    for (const AnalysisEntry& entry : m_analyses) {
        bool wins = false;
        if (toolID != GUID_NULL) {
            GUID entryTool{};
            wins = entry.analysis && SUCCEEDED(entry.analysis->GetToolID(&entryTool)) && entryTool == toolID;
        } else {
            wins = entry.category == categoryIndex;
        }
        if (wins) {
            SelectAnalysis(entry.id);
            return entry.id;
        }
    }
    return AddAnalysis(toolID, categoryIndex);
}

int CAnalysisCatalog::AddAnalysis(REFGUID toolID, int categoryIndex)
{
    try {
        if (toolID == GUID_NULL) {
            if (categoryIndex < 0 || categoryIndex >= static_cast<int>(m_categories.size()))
                return -1;
            const int id = NextID();
            m_analyses.push_back({nullptr, id, 0, categoryIndex});
            SelectAnalysis(id);
            return id;
        }
        int toolIndex = -1;
        ITavexAnalysisTool* tool = FindTool(toolID, &toolIndex);
        if (!tool)
            return -1;
        PushProjectToTools();
        ITavexAnalysis* analysis = nullptr;
        if (FAILED(tool->CreateAnalysis(&analysis)) || !analysis)
            return -1;
        try {
            const int id = NextID();
            m_analyses.push_back({analysis, id, 0, m_tools[static_cast<std::size_t>(toolIndex)].category});
            SelectAnalysis(id);
            return id;
        } catch (const std::bad_alloc&) {
            analysis->Release();
            return -1;
        }
    } catch (const std::bad_alloc&) {
        return -1;
    }
}

void CAnalysisCatalog::SelectAnalysis(int id)
{
    for (AnalysisEntry& entry : m_analyses)
        entry.selected = entry.id == id ? 1 : 0;
}

bool CAnalysisCatalog::GetAnalysisIDs(std::vector<int>& ids, bool selectedOnly) const
{
    try {
        ids.clear();
        for (const AnalysisEntry& entry : m_analyses) {
            if (!selectedOnly || entry.selected)
                ids.push_back(entry.id);
        }
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

int CAnalysisCatalog::FindAnalysis(int id) const
{
    for (std::size_t i = 0; i < m_analyses.size(); ++i) {
        if (m_analyses[i].id == id)
            return static_cast<int>(i);
    }
    return -1;
}

bool CAnalysisCatalog::GetAnalysisDescription(int id, CString& description)
{
    const int index = FindAnalysis(id);
    if (index < 0 || !m_analyses[static_cast<std::size_t>(index)].analysis)
        return false;
    CComBSTR text;
    if (FAILED(m_analyses[static_cast<std::size_t>(index)].analysis->GetDescription(kEnglishLocale, &text)))
        return false;
    description = text.ToCString();
    return true;
}

bool CAnalysisCatalog::GetAnalysisToolID(int id, GUID& toolID)
{
    const int index = FindAnalysis(id);
    if (index < 0)
        return false;
    ITavexAnalysis* analysis = m_analyses[static_cast<std::size_t>(index)].analysis;
    if (!analysis) {
        toolID = GUID_NULL;
        return true;
    }
    return SUCCEEDED(analysis->GetToolID(&toolID));
}

bool CAnalysisCatalog::AnalysisHasOptions(int id)
{
    const int index = FindAnalysis(id);
    if (index < 0 || !m_analyses[static_cast<std::size_t>(index)].analysis)
        return false;
    VARIANT_BOOL has = VARIANT_FALSE;
    return SUCCEEDED(m_analyses[static_cast<std::size_t>(index)].analysis->HasOptions(&has)) && has == VARIANT_TRUE;
}

int CAnalysisCatalog::GetAnalysisCategory(int id) const
{
    const int index = FindAnalysis(id);
    return index < 0 ? -1 : m_analyses[static_cast<std::size_t>(index)].category;
}

bool CAnalysisCatalog::EditAnalysisOptions(int id, LONG parentWindow)
{
    PushProjectToTools();
    const int index = FindAnalysis(id);
    if (index < 0 || !m_analyses[static_cast<std::size_t>(index)].analysis)
        return false;
    VARIANT parent;
    VariantInit(&parent);
    parent.vt = VT_I4;
    parent.lVal = parentWindow;
    return SUCCEEDED(m_analyses[static_cast<std::size_t>(index)].analysis->EditOptions(kEnglishLocale, parent));
}

void CAnalysisCatalog::ClearAnalyses()
{
    std::vector<AnalysisEntry> entries;
    entries.swap(m_analyses);
    for (AnalysisEntry& entry : entries) {
        if (entry.analysis)
            entry.analysis->Release();
    }
}

void CAnalysisCatalog::ClearTaskSelection()
{
    for (CTavexTaskInfo* task : m_tasks)
        task->Release();
    m_tasks.clear();
    for (CTavexTaskGroupInfo* group : m_taskGroups)
        group->Release();
    m_taskGroups.clear();
    for (CTavexRecordingInfo* recording : m_recordings)
        recording->Release();
    m_recordings.clear();
}
