// The facts of a finished recording (section "SorvaneSessSummary"): its
// identity, its video files with their tick stamps, the applications,
// window classes, remote and chat users seen, frame counts, start and end,
// the machine it was made on and the event readers for its capture files.
// Lists read from a document take only indexes 0 <= index < Count.
// Tests: tests/SessSummaryTest.cpp.
#pragma once

#include <config/QVXSorvaneConfigBase.h>

#include <platform/com/Guid.h>
#include <platform/win/Archive.h>
#include <platform/win/Collections.h>
#include <platform/win/Sync.h>

struct _VIEWER_NAME {
    CString name;
    DWORD value = 0;
};

struct _CHAT_USER {
    DWORD tag = 0;
    CString name;
    COLORREF textColor = 0;
};

struct _APP_INFO {
    CString name;
    CString version;
    ULONGLONG startTick = 0;
    ULONGLONG endTick = 0;
};

struct _WND_CLASS {
    CString name;
    BOOL isButton = FALSE;
};

struct _VID_REC_TIMES {
    ULONGLONG startTick = 0;
    ULONGLONG stopTick = 0;
};

struct _EVENT_READER_INFO {
    GUID id = GUID_NULL;
    DWORD majorVersion = 0;
    DWORD minorVersion = 0;
    CString name;
    CString url;
};

class QVXSorvaSessSummary : public QVXSorvaneConfigBase
{
public:
    QVXSorvaSessSummary();

    // Scalars back to their construction values (tick frequency, start value
    // and version to write kept), lists emptied; the names emptied when
    // asked, else read from the system again.
    void Reset(BOOL clearNames);
    int ReadSection(QVXXmlString& doc, BOOL reset);
    int WriteSection(QVXXmlString& doc);

    // Scalars
    DWORD GetSessionStartTime(SYSTEMTIME* time = nullptr) const;
    void SetSessionStartTime(const SYSTEMTIME* time, DWORD value);
    void SetSessionEndTime(const SYSTEMTIME& time);
    void GetSessionEndTime(SYSTEMTIME& time) const { time = m_sessionEndTime; }
    // End minus start in milliseconds; 0 when either is no valid date.
    LONGLONG GetSessionDuration() const;
    void SetStartStopTimeResolution(ULONGLONG ticksPerSecond) { m_tickFrequency = ticksPerSecond; }
    ULONGLONG GetStartStopTimeResolution() const { return m_tickFrequency; }
    int GetUUID(GUID& id) const;
    void SetUUID(const GUID& id) { m_id = id; }
    int GetUUIDString(CString& text) const;
    DWORD GetFrameCountScreen() const { return m_frameCountScreen; }
    DWORD GetDroppedFrameCountScreen() const { return m_droppedFrameCountScreen; }
    DWORD GetFrameCountCamera() const { return m_frameCountCamera; }
    DWORD GetProcessorCount() const { return m_processorCount; }
    DWORD GetProcessorSpeed() const { return m_processorSpeed; }
    const CString& GetProcessorBrand() const { return m_processorBrand; }
    DWORD GetRecordingApp() const { return m_recordingApp; }
    DWORD GetRecordingAppVersion() const { return m_recordingAppVersion; }
    const CString& GetComputerName() const { return m_computerName; }
    const CString& GetUserName() const { return m_userName; }
    int SetImportedVideoExt(LPCWSTR text);
    int GetImportedVideoExt(CString& text) const;

    // Video segments
    void AddVideoRecTimes(BOOL screen, const _VID_REC_TIMES& times);
    // The index must exist (CInvalidArgException* otherwise).
    ULONGLONG GetVideoRecTime(BOOL screen, BOOL start, int index);
    INT_PTR GetVideoRecTimeCount(BOOL screen);
    int AddFileName(LPCWSTR text);
    int GetFileName(int index, CString& text);
    int GetFileNames(CStringArray& list);
    int GetTmpAsfFileName(int index, CString& text);

    // Window classes, applications, users
    int GetWndClassName(int index, CString& text);
    // 0 found (first match, case-insensitive), 1 not found, 2 without an output.
    int FindWndClass(LPCWSTR name, int* index);
    INT_PTR GetWndClassNames(CStringArray& list, BOOL append);
    bool GetApplicationName(CString& text, int index) const;
    INT_PTR GetApplicationNames(CStringArray& list, BOOL append) const;
    int FindApplications(LPCWSTR name, CArray<int, int>& indexes) const;
    // Index -2 is the "COM" user.
    bool GetRemoteUserName(CString& text, int index) const;
    bool GetChatUser(_CHAT_USER& user, DWORD tag) const;
    // Without always, a name already present (case-insensitive) gives its tag.
    DWORD AddChatUser(LPCWSTR name, COLORREF color, DWORD tag, BOOL always);

    // Event readers
    // 0 for the first reader with the identifier, 2 when there is none.
    int GetEventReaderInfo(REFGUID id, DWORD& major, DWORD& minor, CString& name, CString& url);
    INT_PTR GetEventReaderCount() const { return m_eventReaders.GetSize(); }

    // Passed to EnsureRoot when the section is written.
    DWORD m_versionToWrite = 0xFFFFFFFF;

private:
    void ReadSystemNames();
    void ReadProcessorFacts();
    int WriteLists(QVXXmlString& section);
    void ReadLists(QVXXmlString& section);

    CString m_computerName;
    CString m_userName;
    SYSTEMTIME m_sessionStartTime{};
    DWORD m_sessionStartValue = 0;
    SYSTEMTIME m_sessionEndTime{};
    GUID m_id = GUID_NULL;
    DWORD m_frameCountScreen = 0;
    DWORD m_droppedFrameCountScreen = 0;
    DWORD m_frameCountCamera = 0;
    ULONGLONG m_tickFrequency = 0;
    DWORD m_processorSpeed = 0;
    DWORD m_processorCount = 1;
    CString m_processorBrand;
    CString m_importedVideoExt;
    DWORD m_recordingApp = 0;
    DWORD m_recordingAppVersion = 0;
    CArray<_VIEWER_NAME> m_remoteUsers;
    CArray<_CHAT_USER> m_chatUsers;
    CArray<_APP_INFO> m_applications;
    CArray<_WND_CLASS> m_wndClasses;
    CStringArray m_fileNames;
    CStringArray m_tmpAsfFileNames;
    CArray<_VID_REC_TIMES> m_screenTimes;
    CArray<_VID_REC_TIMES> m_cameraTimes;
    mutable CCriticalSection m_listLock;
    CStringArray m_modificationNames;
    CStringArray m_modificationReasons;
    CArray<_EVENT_READER_INFO> m_eventReaders;
};
