// A study of the project: its recordings in its main folder (the study is that
// folder) and in sub-folders, and its saved graphs. Counted: the project's
// list holds one reference. So far only what the project document asks of a
// study; the definition, the tree facade, the graph files and the plug-ins'
// project interface join it later. Tests: tests/test_project_document.cpp.
#pragma once

#include <project/ProjectClip.h>
#include <project/SorvaneSessionFolder.h>

#include <config/StudyConfig.h>

#include <platform/com/Guid.h>
#include <platform/win/WinTypes.h>

#include <memory>
#include <vector>

class CTavexStudy : public CSorvaneSessionFolder
{
public:
    // One reference (the creator's), modified flag clear.
    CTavexStudy();
    CTavexStudy(const CTavexStudy&) = delete;
    CTavexStudy& operator=(const CTavexStudy&) = delete;

    ULONG AddRef();
    // The last Release destroys the study.
    ULONG Release();

    const GUID& GetStudyGUID() const { return m_studyGuid; }
    void SetStudyGUID(const GUID& guid) { m_studyGuid = guid; }
    // The study's definition, which its recordings compare theirs with.
    CStudyConfig& GetStudyConfig() { return m_studyConfig; }
    const CStudyConfig& GetStudyConfig() const { return m_studyConfig; }

    void SetModified(bool modified = true) { m_modified = modified; }
    // The study's flag, a sub-folder's or any recording's.
    bool IsModified() const;

    // The main folder, then each sub-folder in order.
    std::shared_ptr<QVXSorvaSession> FindSession(const GUID& guid) const;
    void GetAllSessions(std::vector<std::shared_ptr<QVXSorvaSession>>& sessions) const;
    // From the main folder, else the first sub-folder that holds it; the
    // study is then marked modified when asked.
    bool RemoveSession(const QVXSorvaSession* session, bool markModified);

    // The main folder and then every sub-folder.
    void Close() override;

    bool AddSubFolder(const std::shared_ptr<CSorvaneSessionFolder>& folder);
    const std::vector<std::shared_ptr<CSorvaneSessionFolder>>& GetSubFolders() const { return m_subFolders; }

    void AddGraph(const std::shared_ptr<IProjectClip>& graph) { m_graphs.push_back(graph); }
    const std::vector<std::shared_ptr<IProjectClip>>& GetGraphs() const { return m_graphs; }
    bool HasGraph(const IProjectClip* graph) const;

private:
    ~CTavexStudy() override;

    LONG m_refCount = 1;
    GUID m_studyGuid = GUID_NULL;
    CStudyConfig m_studyConfig;
    std::vector<std::shared_ptr<CSorvaneSessionFolder>> m_subFolders;
    std::vector<std::shared_ptr<IProjectClip>> m_graphs;
};
