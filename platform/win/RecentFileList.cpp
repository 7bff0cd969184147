#include <platform/win/RecentFileList.h>

#include <platform/win/AppProfile.h>

#include <QDir>
#include <QFileInfo>

CRecentFileList::CRecentFileList(UINT start, LPCWSTR section, LPCWSTR entryFormat, int size, int maxDisplayLength)
    : m_nStart(start), m_strSectionName(section), m_strEntryFormat(entryFormat), m_nSize(size < 0 ? 0 : size),
      m_nMaxDisplayLength(maxDisplayLength), m_arrNames(static_cast<size_t>(m_nSize))
{
}

bool CRecentFileList::Add(LPCWSTR pathName)
{
    const CString path = pathName ? pathName : u"";
    if (path.IsEmpty() || path.GetLength() >= MAX_PATH || m_nSize == 0)
        return false;
    int found = m_nSize - 1;
    for (int i = 0; i < m_nSize; ++i) {
        if (m_arrNames[static_cast<size_t>(i)].CompareNoCase(path) == 0) {
            found = i;
            break;
        }
    }
    for (int i = found; i > 0; --i)
        m_arrNames[static_cast<size_t>(i)] = m_arrNames[static_cast<size_t>(i - 1)];
    m_arrNames[0] = path;
    return true;
}

void CRecentFileList::Remove(int index)
{
    if (index < 0 || index >= m_nSize)
        return;
    for (int i = index; i < m_nSize - 1; ++i)
        m_arrNames[static_cast<size_t>(i)] = m_arrNames[static_cast<size_t>(i + 1)];
    m_arrNames[static_cast<size_t>(m_nSize - 1)].Empty();
}

void CRecentFileList::ReadList()
{
    const CWinAppProfile* profile = AfxGetAppProfile();
    for (int i = 0; i < m_nSize; ++i) {
        CString entry;
        entry.Format(m_strEntryFormat, i + 1);
        m_arrNames[static_cast<size_t>(i)] = profile->GetProfileString(m_strSectionName, entry, u"");
    }
}

void CRecentFileList::WriteList()
{
    if (m_nSize == 0)
        return;
    const CWinAppProfile* profile = AfxGetAppProfile();
    profile->WriteProfileString(m_strSectionName, nullptr, nullptr);
    for (int i = 0; i < m_nSize; ++i) {
        if (m_arrNames[static_cast<size_t>(i)].IsEmpty())
            continue;
        CString entry;
        entry.Format(m_strEntryFormat, i + 1);
        profile->WriteProfileString(m_strSectionName, entry, m_arrNames[static_cast<size_t>(i)]);
    }
}

BOOL CRecentFileList::GetDisplayName(CString& name, int index, LPCWSTR currentDirectory, int currentDirectoryLength,
                                     BOOL atLeastName) const
{
    if (index < 0 || index >= m_nSize || m_arrNames[static_cast<size_t>(index)].IsEmpty())
        return FALSE;
    QString path = m_arrNames[static_cast<size_t>(index)].toQString();
    const QString current = currentDirectory ? QString::fromUtf16(currentDirectory, currentDirectoryLength) : QString();
    const QString folder = QFileInfo(path).path();
    if (!current.isEmpty() && QDir::cleanPath(folder) == QDir::cleanPath(current))
        path = QFileInfo(path).fileName();
    if (m_nMaxDisplayLength > 0 && path.size() > m_nMaxDisplayLength) {
        const QString file = QFileInfo(path).fileName();
        if (atLeastName && file.size() + 4 >= m_nMaxDisplayLength)
            path = file;
        else
            path = path.left(std::max(0, m_nMaxDisplayLength - static_cast<int>(file.size()) - 4)) +
                   QStringLiteral("...") + QDir::separator() + file;
    }
    name = CString(path);
    return TRUE;
}
