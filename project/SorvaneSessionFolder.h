// A named, ordered list of recordings held by shared pointers, with a
// modified flag: a study's main folder and each of its sub-folders, with its
// part of the project file. Tests: tests/test_project_document.cpp,
// tests/test_project_file.cpp.
#pragma once

#include <platform/com/Guid.h>
#include <platform/win/CString.h>
#include <utility/QVXXmlString.h>

#include <memory>
#include <vector>

class CTavexStudy;
class QVXSorvaSession;

class CSorvaneSessionFolder
{
public:
    CSorvaneSessionFolder() = default;
    // Unloads every recording it still holds.
    virtual ~CSorvaneSessionFolder();
    CSorvaneSessionFolder(const CSorvaneSessionFolder&) = delete;
    CSorvaneSessionFolder& operator=(const CSorvaneSessionFolder&) = delete;

    virtual int GetSessionCount() const;
    // Appends; announces the change of the recordings in every case.
    virtual void AddSession(const std::shared_ptr<QVXSorvaSession>& session, bool markModified);
    // Unloads every recording.
    virtual void Close();
    // Announces the change of the folders when the name changes.
    virtual void SetName(LPCWSTR name, bool markModified);

    // FolderName, NumSessions and one Session per recording. Every recording
    // is written; false when one of them failed to write (the folder then
    // stays modified), else the modified flag is cleared.
    bool WriteXml(QVXXmlString& document);
    // Opens the recordings listed in the folder's content, bound to the study
    // (none for a folder of an older project). A recording that fails to open
    // asks the user to skip it, delete it or cancel; 0, or the recording's
    // code when the user cancelled.
    int ReadXml(QVXXmlString& content, CTavexStudy* study);

    // By pointer identity; announces nothing.
    bool RemoveSession(const QVXSorvaSession* session, bool markModified);
    // Its own flag, or any recording's.
    bool IsModified() const;
    void SetFolderModified(bool modified) { m_modified = modified; }
    const CString& GetName() const { return m_name; }
    std::vector<std::shared_ptr<QVXSorvaSession>> GetSessions() const { return m_sessions; }
    // The first recording, in folder order, whose identity is the GUID.
    std::shared_ptr<QVXSorvaSession> FindSession(const GUID& guid) const;

protected:
    bool m_modified = true;
    CString m_name;
    std::vector<std::shared_ptr<QVXSorvaSession>> m_sessions;
};
