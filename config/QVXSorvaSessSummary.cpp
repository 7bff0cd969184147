#include <config/QVXSorvaSessSummary.h>

#include <config/ConfigText_p.h>
#include <resources/manager/config_ids.h>

#include <platform/win/Registry.h>

#include <QSysInfo>

#include <pwd.h>
#include <unistd.h>

using namespace tavex::config;

namespace {

constexpr char16_t kSection[] = u"SorvaneSessSummary";

SYSTEMTIME Epoch1601()
{
    SYSTEMTIME time{};
    CountToSystemTime(0, time);
    return time;
}

CString SystemUserName()
{
    if (const passwd* entry = getpwuid(geteuid()); entry && entry->pw_name && *entry->pw_name)
        return CString(QString::fromLocal8Bit(entry->pw_name));
    const QString fromEnvironment = qEnvironmentVariable("USER");
    return fromEnvironment.isEmpty() ? CString(u"Unknown") : CString(fromEnvironment);
}

CString SystemComputerName()
{
    const QString name = QSysInfo::machineHostName();
    return name.isEmpty() ? CString(u"Unknown") : CString(name);
}

// The list's "Count", when it is one the list can hold: no honest list has
// more entries than its text has characters, so a larger Count breaks the
// list instead of sizing arrays from it.
bool ReadListCount(QVXXmlString& list, DWORD& count)
{
    DWORD read = 0;
    if (!ReadNumber(list, u"Count", read, 5) || read > static_cast<DWORD>(list.GetLength()))
        return false;
    count = read;
    return true;
}

ULONGLONG ReadTickStamp(QVXXmlString& item, LPCWSTR name)
{
    ULONGLONG time = 0;
    if (QVXSorvaneConfigBase::ReadNamedTimedValue(item, name, nullptr, nullptr, time) != 0)
        return 0;
    return time;
}

// A list: "Count", then one "Item" per entry, filled by fill(item, entry, index).
template <typename Entry, typename Fill>
int WriteList(QVXXmlString& section, LPCWSTR listName, const CArray<Entry>& entries, Fill fill)
{
    QVXXmlString list;
    if (!list.AddElement(u"Count", 5, static_cast<DWORD>(entries.GetSize())))
        return 1;
    for (INT_PTR i = 0; i < entries.GetSize(); ++i) {
        QVXXmlString item;
        if (!fill(item, entries[i], static_cast<DWORD>(i)) || !list.AddElement(u"Item", 1, item))
            return 1;
    }
    return section.AddElement(listName, 1, list) ? 0 : 1;
}

bool AddNameAndIndex(QVXXmlString& item, const CString& name, LPCWSTR indexName, DWORD index)
{
    return item.AddElement(u"Name", 1, Escaped(name)) && item.AddElement(indexName, 5, index);
}

bool WriteTick(QVXXmlString& item, LPCWSTR name, ULONGLONG tick)
{
    return QVXSorvaneConfigBase::WriteTimedValue(item, name, tick) == 0;
}

} // namespace

QVXSorvaSessSummary::QVXSorvaSessSummary()
{
    m_sessionStartTime = Epoch1601();
    m_sessionEndTime = m_sessionStartTime;
    ReadSystemNames();
    ReadProcessorFacts();
}

void QVXSorvaSessSummary::ReadSystemNames()
{
    m_computerName = SystemComputerName();
    m_userName = SystemUserName();
}

void QVXSorvaSessSummary::ReadProcessorFacts()
{
    CRegKey processors;
    if (processors.Open(HKEY_LOCAL_MACHINE, u"Hardware\\Description\\System\\CentralProcessor", KEY_READ) !=
        ERROR_SUCCESS)
        return;
    DWORD subKeys = 0;
    if (RegQueryInfoKeyW(processors, nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, nullptr, nullptr, nullptr,
                         nullptr, nullptr) == ERROR_SUCCESS &&
        subKeys != 0)
        m_processorCount = subKeys;
    CRegKey first;
    if (first.Open(processors, u"0", KEY_READ) != ERROR_SUCCESS)
        return;
    DWORD speed = 0;
    ULONG bytes = sizeof speed;
    DWORD type = 0;
    if (first.QueryValue(u"~MHz", &type, &speed, &bytes) == ERROR_SUCCESS && bytes == sizeof speed)
        m_processorSpeed = speed;
    ULONG size = 0;
    if (first.QueryValue(u"ProcessorNameString", &type, nullptr, &size) != ERROR_SUCCESS || size == 0 || size >= 520)
        return;
    WCHAR brand[260] = {};
    ULONG again = size;
    if (first.QueryValue(u"ProcessorNameString", &type, brand, &again) == ERROR_SUCCESS && again == size) {
        CString text(brand, static_cast<int>(size / sizeof(WCHAR)));
        const int zero = text.Find(WCHAR(0));
        if (zero >= 0)
            text.Truncate(zero);
        m_processorBrand = text.Trim();
    }
}

void QVXSorvaSessSummary::Reset(BOOL clearNames)
{
    CSingleLock lock(&m_listLock, TRUE);
    m_sessionStartTime = Epoch1601();
    m_sessionEndTime = m_sessionStartTime;
    m_id = GUID_NULL;
    m_frameCountScreen = 0;
    m_droppedFrameCountScreen = 0;
    m_frameCountCamera = 0;
    m_processorSpeed = 0;
    m_processorCount = 1;
    m_processorBrand.Empty();
    m_importedVideoExt.Empty();
    m_recordingApp = 0;
    m_recordingAppVersion = 0;
    m_remoteUsers.RemoveAll();
    m_chatUsers.RemoveAll();
    m_applications.RemoveAll();
    m_wndClasses.RemoveAll();
    m_fileNames.RemoveAll();
    m_tmpAsfFileNames.RemoveAll();
    m_screenTimes.RemoveAll();
    m_cameraTimes.RemoveAll();
    m_modificationNames.RemoveAll();
    m_modificationReasons.RemoveAll();
    m_eventReaders.RemoveAll();
    if (clearNames) {
        m_computerName.Empty();
        m_userName.Empty();
    } else {
        ReadSystemNames();
    }
}

// ---- scalars ----

DWORD QVXSorvaSessSummary::GetSessionStartTime(SYSTEMTIME* time) const
{
    if (time)
        *time = m_sessionStartTime;
    return m_sessionStartValue;
}

void QVXSorvaSessSummary::SetSessionStartTime(const SYSTEMTIME* time, DWORD value)
{
    if (time)
        m_sessionStartTime = *time;
    m_sessionStartValue = value;
}

void QVXSorvaSessSummary::SetSessionEndTime(const SYSTEMTIME& time)
{
    m_sessionEndTime = time;
}

LONGLONG QVXSorvaSessSummary::GetSessionDuration() const
{
    ULONGLONG start = 0;
    ULONGLONG end = 0;
    if (!SystemTimeToCount(m_sessionStartTime, start) || !SystemTimeToCount(m_sessionEndTime, end))
        return 0;
    return (static_cast<LONGLONG>(end) - static_cast<LONGLONG>(start)) / 10000;
}

int QVXSorvaSessSummary::GetUUID(GUID& id) const
{
    id = m_id;
    return 0;
}

int QVXSorvaSessSummary::GetUUIDString(CString& text) const
{
    RPC_WSTR s = nullptr;
    if (UuidToStringW(&m_id, &s) != RPC_S_OK || !s)
        return 1;
    text = CString(s);
    RpcStringFreeW(&s);
    return 0;
}

int QVXSorvaSessSummary::SetImportedVideoExt(LPCWSTR text)
{
    try {
        m_importedVideoExt = text;
    } catch (const std::bad_alloc&) {
        return 1;
    }
    return 0;
}

int QVXSorvaSessSummary::GetImportedVideoExt(CString& text) const
{
    try {
        text = m_importedVideoExt;
    } catch (const std::bad_alloc&) {
        return 1;
    }
    return 0;
}

// ---- lists ----

void QVXSorvaSessSummary::AddVideoRecTimes(BOOL screen, const _VID_REC_TIMES& times)
{
    CSingleLock lock(&m_listLock, TRUE);
    try {
        (screen ? m_screenTimes : m_cameraTimes).Add(times);
    } catch (CMemoryException* e) {
        e->Delete();
    }
}

ULONGLONG QVXSorvaSessSummary::GetVideoRecTime(BOOL screen, BOOL start, int index)
{
    CSingleLock lock(&m_listLock, TRUE);
    const _VID_REC_TIMES& times = (screen ? m_screenTimes : m_cameraTimes).GetAt(index);
    return start ? times.startTick : times.stopTick;
}

INT_PTR QVXSorvaSessSummary::GetVideoRecTimeCount(BOOL screen)
{
    CSingleLock lock(&m_listLock, TRUE);
    return (screen ? m_screenTimes : m_cameraTimes).GetSize();
}

int QVXSorvaSessSummary::AddFileName(LPCWSTR text)
{
    CSingleLock lock(&m_listLock, TRUE);
    try {
        m_fileNames.Add(CString(text));
    } catch (CMemoryException* e) {
        e->Delete();
        return 1;
    }
    return 0;
}

int QVXSorvaSessSummary::GetFileName(int index, CString& text)
{
    CSingleLock lock(&m_listLock, TRUE);
    if (index < 0 || index >= m_fileNames.GetSize()) {
        text.Empty();
        return 1;
    }
    text = m_fileNames[index];
    return 0;
}

int QVXSorvaSessSummary::GetFileNames(CStringArray& list)
{
    CSingleLock lock(&m_listLock, TRUE);
    list.Copy(m_fileNames);
    return 0;
}

int QVXSorvaSessSummary::GetTmpAsfFileName(int index, CString& text)
{
    CSingleLock lock(&m_listLock, TRUE);
    if (index < 0 || index >= m_tmpAsfFileNames.GetSize()) {
        text.Empty();
        return 1;
    }
    text = m_tmpAsfFileNames[index];
    return 0;
}

int QVXSorvaSessSummary::GetWndClassName(int index, CString& text)
{
    CSingleLock lock(&m_listLock, TRUE);
    if (index < 0 || index >= m_wndClasses.GetSize())
        return 1;
    text = m_wndClasses[index].name;
    return 0;
}

int QVXSorvaSessSummary::FindWndClass(LPCWSTR name, int* index)
{
    if (!index)
        return 2;
    CSingleLock lock(&m_listLock, TRUE);
    for (INT_PTR i = 0; i < m_wndClasses.GetSize(); ++i) {
        if (m_wndClasses[i].name.CompareNoCase(name) == 0) {
            *index = static_cast<int>(i);
            return 0;
        }
    }
    return 1;
}

INT_PTR QVXSorvaSessSummary::GetWndClassNames(CStringArray& list, BOOL append)
{
    if (!append)
        list.RemoveAll();
    for (INT_PTR i = 0; i < m_wndClasses.GetSize(); ++i)
        list.Add(m_wndClasses[i].name);
    return list.GetSize();
}

bool QVXSorvaSessSummary::GetApplicationName(CString& text, int index) const
{
    if (index < 0 || index >= m_applications.GetSize())
        return false;
    text = m_applications[index].name;
    return true;
}

INT_PTR QVXSorvaSessSummary::GetApplicationNames(CStringArray& list, BOOL append) const
{
    if (!append)
        list.RemoveAll();
    for (INT_PTR i = 0; i < m_applications.GetSize(); ++i)
        list.Add(m_applications[i].name);
    return m_applications.GetSize();
}

int QVXSorvaSessSummary::FindApplications(LPCWSTR name, CArray<int, int>& indexes) const
{
    indexes.RemoveAll();
    for (INT_PTR i = 0; i < m_applications.GetSize(); ++i) {
        if (m_applications[i].name.CompareNoCase(name) == 0)
            indexes.Add(static_cast<int>(i));
    }
    return static_cast<int>(indexes.GetSize());
}

bool QVXSorvaSessSummary::GetRemoteUserName(CString& text, int index) const
{
    if (index == -2) {
        text = ResourceText(IDS_REMOTE_USER_COM);
        return true;
    }
    if (index < 0 || index >= m_remoteUsers.GetSize())
        return false;
    text = m_remoteUsers[index].name;
    return true;
}

bool QVXSorvaSessSummary::GetChatUser(_CHAT_USER& user, DWORD tag) const
{
    for (INT_PTR i = 0; i < m_chatUsers.GetSize(); ++i) {
        if (m_chatUsers[i].tag == tag) {
            user = m_chatUsers[i];
            return true;
        }
    }
    return false;
}

DWORD QVXSorvaSessSummary::AddChatUser(LPCWSTR name, COLORREF color, DWORD tag, BOOL always)
{
    CSingleLock lock(&m_listLock, TRUE);
    if (!always) {
        for (INT_PTR i = 0; i < m_chatUsers.GetSize(); ++i) {
            if (m_chatUsers[i].name.CompareNoCase(name) == 0)
                return m_chatUsers[i].tag;
        }
    }
    try {
        m_chatUsers.Add(_CHAT_USER{tag, CString(name), color});
    } catch (CMemoryException* e) {
        e->Delete();
    }
    return tag;
}

int QVXSorvaSessSummary::GetEventReaderInfo(REFGUID id, DWORD& major, DWORD& minor, CString& name, CString& url)
{
    CSingleLock lock(&m_listLock, TRUE);
    for (INT_PTR i = 0; i < m_eventReaders.GetSize(); ++i) {
        const _EVENT_READER_INFO& reader = m_eventReaders[i];
        if (reader.id == id) {
            major = reader.majorVersion;
            minor = reader.minorVersion;
            name = reader.name;
            url = reader.url;
            return 0;
        }
    }
    return 2;
}

// ---- the section ----

int QVXSorvaSessSummary::WriteLists(QVXXmlString& section)
{
    CSingleLock lock(&m_listLock, TRUE);

    QVXXmlString files;
    if (!files.AddElement(u"Count", 5, static_cast<DWORD>(m_fileNames.GetSize())))
        return 1;
    for (INT_PTR i = 0; i < m_fileNames.GetSize(); ++i) {
        // Every file needs its screen tick stamps; camera ones are optional.
        if (i >= m_screenTimes.GetSize())
            return 1;
        QVXXmlString item;
        if (!AddNameAndIndex(item, m_fileNames[i], u"Value", static_cast<DWORD>(i)) ||
            !WriteTick(item, u"ScreenVideoStartTime", m_screenTimes[i].startTick) ||
            !WriteTick(item, u"ScreenVideoStopTime", m_screenTimes[i].stopTick))
            return 1;
        if (i < m_cameraTimes.GetSize() && (!WriteTick(item, u"CameraVideoStartTime", m_cameraTimes[i].startTick) ||
                                            !WriteTick(item, u"CameraVideoStopTime", m_cameraTimes[i].stopTick)))
            return 1;
        if (!files.AddElement(u"Item", 1, item))
            return 1;
    }
    if (!section.AddElement(u"FileNames", 1, files))
        return 1;

    QVXXmlString tmpFiles;
    if (!tmpFiles.AddElement(u"Count", 5, static_cast<DWORD>(m_tmpAsfFileNames.GetSize())))
        return 1;
    for (INT_PTR i = 0; i < m_tmpAsfFileNames.GetSize(); ++i) {
        QVXXmlString item;
        if (!AddNameAndIndex(item, m_tmpAsfFileNames[i], u"Value", static_cast<DWORD>(i)) ||
            !tmpFiles.AddElement(u"Item", 1, item))
            return 1;
    }
    if (!section.AddElement(u"TmpAsfFileNames", 1, tmpFiles))
        return 1;

    if (WriteList(section, u"WndClasses", m_wndClasses,
                  [](QVXXmlString& item, const _WND_CLASS& c, DWORD i) {
                      return AddNameAndIndex(item, c.name, u"TagID", i);
                  }) ||
        WriteList(section, u"RemoteUsers", m_remoteUsers,
                  [](QVXXmlString& item, const _VIEWER_NAME& v, DWORD i) {
                      return AddNameAndIndex(item, v.name, u"TagID", i);
                  }) ||
        WriteList(section, u"ChatUsers", m_chatUsers,
                  [](QVXXmlString& item, const _CHAT_USER& u, DWORD) {
                      return AddNameAndIndex(item, u.name, u"TagID", u.tag) &&
                             item.AddElement(u"TextColor", 9, u.textColor);
                  }) ||
        WriteList(section, u"Applications", m_applications, [](QVXXmlString& item, const _APP_INFO& a, DWORD i) {
            return AddNameAndIndex(item, a.name, u"TagID", i) && item.AddElement(u"Version", 1, Escaped(a.version)) &&
                   WriteTick(item, u"StartTime", a.startTick) && WriteTick(item, u"EndTime", a.endTick);
        }))
        return 1;
    return 0;
}

int QVXSorvaSessSummary::WriteSection(QVXXmlString& doc)
{
    CSingleLock lock(&m_listLock, TRUE);
    QVXXmlString section;
    if (!section.AddGuid(u"UUID", m_id) || WriteLists(section))
        return 1;
    if (WriteValueElement(section, u"FrameCountScreen", m_frameCountScreen) ||
        WriteValueElement(section, u"DroppedFrameCountScreen", m_droppedFrameCountScreen) ||
        WriteValueElement(section, u"FrameCountCamera", m_frameCountCamera) ||
        WriteNamedValue(section, u"CompName", m_computerName) || WriteNamedValue(section, u"UserName", m_userName) ||
        WriteNamedValue(section, u"ImportedVideoExt", m_importedVideoExt) ||
        WriteNamedSystemTime(section, u"SessionStartTime", nullptr, &m_sessionStartValue, m_sessionStartTime) ||
        WriteNamedSystemTime(section, u"SessionEndTime", nullptr, nullptr, m_sessionEndTime) ||
        WriteTimedValue(section, u"StartStopTimeResolution", m_tickFrequency) ||
        WriteValueElement(section, u"ProcessorSpeed", m_processorSpeed) ||
        WriteValueElement(section, u"ProcessorCount", m_processorCount) ||
        WriteNamedValue(section, u"ProcessorBrand", m_processorBrand))
        return 1;

    if (m_modificationNames.GetSize() != m_modificationReasons.GetSize())
        return 1;
    QVXXmlString modifications;
    if (!modifications.AddElement(u"Count", 5, static_cast<DWORD>(m_modificationNames.GetSize())))
        return 1;
    for (INT_PTR i = 0; i < m_modificationNames.GetSize(); ++i) {
        QVXXmlString item;
        if (!item.AddElement(u"Name", 1, Escaped(m_modificationNames[i])) ||
            !item.AddElement(u"Reason", 1, Escaped(m_modificationReasons[i])) ||
            !modifications.AddElement(u"Item", 1, item))
            return 1;
    }
    if (!section.AddElement(u"Modifications", 1, modifications) ||
        WriteValueElement(section, u"RecordingApp", m_recordingApp) ||
        WriteValueElement(section, u"RecordingAppVersion", m_recordingAppVersion))
        return 1;

    QVXXmlString readers;
    for (INT_PTR i = 0; i < m_eventReaders.GetSize(); ++i) {
        const _EVENT_READER_INFO& reader = m_eventReaders[i];
        QVXXmlString item;
        if (!item.AddGuid(u"UUID", reader.id) || !item.AddElement(u"MajorVersion", 9, reader.majorVersion) ||
            !item.AddElement(u"MinorVersion", 9, reader.minorVersion) ||
            !item.AddElement(u"Name", 1, Escaped(reader.name)) || !item.AddElement(u"URL", 1, Escaped(reader.url)) ||
            !readers.AddElement(u"Item", 1, item))
            return 1;
    }
    if (!section.AddElement(u"EventReaders", 1, readers))
        return 1;
    return StoreSection(doc, kSection, section, m_versionToWrite);
}

void QVXSorvaSessSummary::ReadLists(QVXXmlString& section)
{
    CSingleLock lock(&m_listLock, TRUE);
    QVXXmlString list;
    DWORD count = 0;

    if (FindChild(section, u"FileNames", list) && ReadListCount(list, count)) {
        m_fileNames.SetSize(count);
        m_screenTimes.SetSize(count);
        m_cameraTimes.SetSize(count);
        int cursor = 0;
        QVXXmlString item;
        CString name;
        DWORD index = 0;
        while (list.FindElement(u"Item", item, cursor) && ReadEscapedText(item, u"Name", name) &&
               ReadNumber(item, u"Value", index, 5) && index < count) {
            m_fileNames[index] = name;
            m_screenTimes[index] = {ReadTickStamp(item, u"ScreenVideoStartTime"),
                                    ReadTickStamp(item, u"ScreenVideoStopTime")};
            m_cameraTimes[index] = {ReadTickStamp(item, u"CameraVideoStartTime"),
                                    ReadTickStamp(item, u"CameraVideoStopTime")};
        }
    }

    if (FindChild(section, u"TmpAsfFileNames", list) && ReadListCount(list, count)) {
        m_tmpAsfFileNames.SetSize(count);
        int cursor = 0;
        QVXXmlString item;
        CString name;
        DWORD index = 0;
        while (list.FindElement(u"Item", item, cursor) && ReadEscapedText(item, u"Name", name) &&
               ReadNumber(item, u"Value", index, 5) && index < count)
            m_tmpAsfFileNames[index] = name;
    }

    if (FindChild(section, u"Applications", list) && ReadListCount(list, count)) {
        m_applications.SetSize(count);
        int cursor = 0;
        QVXXmlString item;
        _APP_INFO app;
        DWORD index = 0;
        while (list.FindElement(u"Item", item, cursor) && ReadEscapedText(item, u"Name", app.name) &&
               ReadNumber(item, u"TagID", index, 5) && ReadEscapedText(item, u"Version", app.version) &&
               ReadNamedTimedValue(item, u"StartTime", nullptr, nullptr, app.startTick) == 0 &&
               ReadNamedTimedValue(item, u"EndTime", nullptr, nullptr, app.endTick) == 0 && index < count)
            m_applications[index] = app;
    }

    if (FindChild(section, u"WndClasses", list) && ReadListCount(list, count)) {
        m_wndClasses.SetSize(count);
        int cursor = 0;
        QVXXmlString item;
        CString name;
        DWORD index = 0;
        while (list.FindElement(u"Item", item, cursor) && ReadEscapedText(item, u"Name", name) &&
               ReadNumber(item, u"TagID", index, 5) && index < count)
            m_wndClasses[index] = _WND_CLASS{name, name == u"Button" ? TRUE : FALSE};
    }

    if (FindChild(section, u"RemoteUsers", list) && ReadListCount(list, count)) {
        m_remoteUsers.SetSize(count);
        int cursor = 0;
        QVXXmlString item;
        CString name;
        DWORD index = 0;
        while (list.FindElement(u"Item", item, cursor) && ReadEscapedText(item, u"Name", name) &&
               ReadNumber(item, u"TagID", index, 5) && index < count)
            m_remoteUsers[index] = _VIEWER_NAME{name, 0};
    }

    // Chat users are added by name, so the list is not sized by its Count.
    DWORD chatCount = 0;
    if (FindChild(section, u"ChatUsers", list) && ReadNumber(list, u"Count", chatCount, 5)) {
        int cursor = 0;
        QVXXmlString item;
        CString name;
        DWORD tag = 0;
        COLORREF color = 0;
        for (DWORD i = 0;
             i < chatCount && list.FindElement(u"Item", item, cursor) && ReadEscapedText(item, u"Name", name) &&
             ReadNumber(item, u"TagID", tag, 5) && ReadNumber(item, u"TextColor", color, 9);
             ++i)
            AddChatUser(name, color, tag, FALSE);
    }
}

int QVXSorvaSessSummary::ReadSection(QVXXmlString& doc, BOOL reset)
{
    if (reset)
        Reset(TRUE);
    QVXXmlString section;
    if (HasNoRoot(doc) || !FindChild(doc, kSection, section))
        return 1;

    int cursor = 0;
    if (!section.ReadGuid(u"UUID", m_id, cursor))
        m_id = GUID_NULL;

    try {
        ReadLists(section);
    } catch (CMemoryException* e) {
        e->Delete();
    }

    ReadValueElement(section, u"FrameCountScreen", m_frameCountScreen);
    ReadValueElement(section, u"DroppedFrameCountScreen", m_droppedFrameCountScreen);
    ReadValueElement(section, u"FrameCountCamera", m_frameCountCamera);
    ReadNamedValue(section, u"CompName", m_computerName);
    ReadNamedValue(section, u"UserName", m_userName);
    ReadNamedValue(section, u"ImportedVideoExt", m_importedVideoExt);
    ReadNamedSystemTime(section, u"SessionStartTime", nullptr, &m_sessionStartValue, m_sessionStartTime);
    ReadNamedSystemTime(section, u"SessionEndTime", nullptr, nullptr, m_sessionEndTime);
    if (ReadNamedTimedValue(section, u"StartStopTimeResolution", nullptr, nullptr, m_tickFrequency) != 0)
        m_tickFrequency = 0;
    ReadValueElement(section, u"ProcessorSpeed", m_processorSpeed);
    ReadValueElement(section, u"ProcessorCount", m_processorCount);
    ReadNamedValue(section, u"ProcessorBrand", m_processorBrand);
    // Without the element a recording comes from recording application 2,
    // an imported video from none.
    if (ReadValueElement(section, u"RecordingApp", m_recordingApp) != 0)
        m_recordingApp = m_importedVideoExt.IsEmpty() ? 2 : 0;
    ReadValueElement(section, u"RecordingAppVersion", m_recordingAppVersion);

    QVXXmlString readers;
    if (FindChild(section, u"EventReaders", readers)) {
        CSingleLock lock(&m_listLock, TRUE);
        int itemCursor = 0;
        QVXXmlString item;
        while (readers.FindElement(u"Item", item, itemCursor)) {
            _EVENT_READER_INFO reader;
            int guidCursor = 0;
            if (item.ReadGuid(u"UUID", reader.id, guidCursor) &&
                ReadNumber(item, u"MajorVersion", reader.majorVersion, 9) &&
                ReadNumber(item, u"MinorVersion", reader.minorVersion, 9) &&
                ReadEscapedText(item, u"Name", reader.name) && ReadEscapedText(item, u"URL", reader.url)) {
                try {
                    m_eventReaders.Add(reader);
                } catch (CMemoryException* e) {
                    e->Delete();
                    break;
                }
            }
        }
    }
    return 0;
}
