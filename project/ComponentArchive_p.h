// Shared by the component export and import: the summary document's names,
// its writer, and the reading of an archive's summary through a fresh
// temporary folder of our own.
#pragma once

#include <platform/com/Guid.h>
#include <platform/win/CString.h>
#include <utility/QVXXmlString.h>

#include <vector>

namespace tavex::project {

inline constexpr const WCHAR* kArchiveSummaryName = u"ProjArchiveSummary.xml";
inline constexpr const WCHAR* kArchiveSummaryRoot = u"TavexProjectData";
constexpr DWORD kArchiveSummaryVersion = 0x20000;
constexpr DWORD kArchiveSummaryOldest = 0x10000;
// The summary version whose pictures were stored under "Images".
constexpr DWORD kArchiveImagesVersion = 0x10300;

void WriteArchiveSummaryStart(QVXXmlString& summary, int sessions);
void WriteArchiveSession(QVXXmlString& summary, const CString& name, const GUID& guid);

// A folder made for one operation under the temporary folder, deleted with
// everything in it when the object goes.
class CScratchFolder
{
public:
    CScratchFolder();
    ~CScratchFolder();
    CScratchFolder(const CScratchFolder&) = delete;
    CScratchFolder& operator=(const CScratchFolder&) = delete;
    bool IsValid() const { return !m_path.IsEmpty(); }
    const CString& Path() const { return m_path; }

private:
    CString m_path;
};

} // namespace tavex::project
