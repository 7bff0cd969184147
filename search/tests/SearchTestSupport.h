// Helpers of the search tests: a clean store and host per test, the real
// reader libraries registered into the test's own machine store, fake
// recordings and tasks, golden files and blob bytes.
#pragma once

#include <search/QueryArray.h>
#include <search/SearchHost.h>
#include <search/SearchListManager.h>

#include <interfaces/HostServices.h>

#include <platform/com/ComRuntime.h>
#include <platform/com/Variant.h>
#include <platform/testing/TestEnvironment.h>
#include <platform/win/MessageBox.h>
#include <platform/win/Registry.h>

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstdlib>
#include <map>
#include <vector>

#include <gtest/gtest.h>

namespace tavex::search::testing {

inline QByteArray Golden(const char* name)
{
    QFile file(QStringLiteral(TAVEX_SEARCH_GOLDEN_DIR) + u'/' + QString::fromLatin1(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

// A braced key or identity numbered n.
inline CString Braced(int n)
{
    return CString(QStringLiteral("{%1-0000-0000-0000-000000000000}").arg(n, 8, 10, QLatin1Char('0')));
}

inline QString HomePath(const char* name)
{
    return tavex::testing::Home() + u'/' + QString::fromLatin1(name);
}

inline CString HomeFile(const char* name)
{
    return CString(HomePath(name));
}

inline QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

inline QByteArray BytesOf(const SAFEARRAY* array)
{
    if (!array)
        return QByteArray();
    return QByteArray(static_cast<const char*>(array->pvData), static_cast<qsizetype>(array->rgsabound[0].cElements));
}

inline SAFEARRAY* ArrayOf(const QByteArray& bytes)
{
    return CreateCriteriaArray(std::vector<BYTE>(bytes.begin(), bytes.end()));
}

// A task event with given segments; a segment of VT_I4 stands for a broken one.
class FakeTask : public ITavexEventTask
{
public:
    struct Segment {
        LONGLONG start;
        LONGLONG end;
        bool broken = false;
    };
    explicit FakeTask(std::vector<Segment> segments) : m_segments(std::move(segments)) {}

    STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override
    {
        if (IsEqualGUID(riid, IID_IUnknown) || IsEqualGUID(riid, __uuidof(ITavexEventTask))) {
            *ppv = this;
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHOD_(ULONG, AddRef)() override { return ++m_refs; }
    STDMETHOD_(ULONG, Release)() override { return --m_refs; }
    STDMETHOD(GetTime)(VARIANT*, VARIANT*) override { return E_NOTIMPL; }
    STDMETHOD(GetTimeRange)(VARIANT*, VARIANT*) override { return E_NOTIMPL; }
    STDMETHOD(GetAppTag)(int*) override { return E_NOTIMPL; }
    STDMETHOD(GetWndClassTag)(int*) override { return E_NOTIMPL; }
    STDMETHOD(GetHWND)(VARIANT*) override { return E_NOTIMPL; }
    STDMETHOD(GetEventTypeID)(GUID*) override { return E_NOTIMPL; }
    STDMETHOD(GetItemAttributeValue)(ULONG, int, BSTR*) override { return E_NOTIMPL; }
    STDMETHOD(GetEventRect)(int*, int*, int*, int*) override { return E_NOTIMPL; }
    STDMETHOD(MatchText)(BSTR, int*, int) override { return E_NOTIMPL; }
    STDMETHOD(GetTaskID)(int*) override { return E_NOTIMPL; }
    STDMETHOD(GetTaskName)(BSTR*) override { return E_NOTIMPL; }
    STDMETHOD(GetScore)(int*) override { return E_NOTIMPL; }
    STDMETHOD(GetScoreString)(BSTR*) override { return E_NOTIMPL; }
    STDMETHOD(GetSegmentCount)(int* count) override
    {
        *count = static_cast<int>(m_segments.size());
        return S_OK;
    }
    STDMETHOD(GetSegmentTimes)(int index, VARIANT* start, VARIANT* end) override
    {
        ++m_segmentsRead;
        const Segment& segment = m_segments.at(static_cast<std::size_t>(index - 1));
        start->vt = segment.broken ? VT_I4 : VT_I8;
        start->llVal = segment.start;
        end->vt = VT_I8;
        end->llVal = segment.end;
        return S_OK;
    }
    STDMETHOD(GetNotes)(BSTR*) override { return E_NOTIMPL; }
    STDMETHOD(GetTaskProperty)(int, int*) override { return E_NOTIMPL; }
    STDMETHOD(GetText2)(BSTR*) override { return E_NOTIMPL; }
    STDMETHOD(GetAudioNotePath)(BSTR*) override { return E_NOTIMPL; }
    STDMETHOD(SetTaskID)(int) override { return E_NOTIMPL; }
    STDMETHOD(SetScore)(int) override { return E_NOTIMPL; }
    STDMETHOD(GetTotalDuration)(VARIANT*) override { return E_NOTIMPL; }

    int m_segmentsRead = 0;

private:
    std::vector<Segment> m_segments;
    ULONG m_refs = 1;
};

class FakeRecording : public ISearchRecording
{
public:
    CString GetName() override { return m_name; }
    LONGLONG GetDuration() override { return m_duration; }
    std::vector<CString> GetApplicationNames() override { return m_applications; }
    bool FindTask(int taskId, ITavexEventTask** task) override
    {
        const auto found = m_tasks.find(taskId);
        if (found == m_tasks.end())
            return false;
        found->second->AddRef();
        *task = found->second;
        return true;
    }
    CString GetStudyTaskName(int taskId) override
    {
        const auto found = m_taskNames.find(taskId);
        return found == m_taskNames.end() ? CString() : found->second;
    }

    CString m_name = u"Session 1";
    LONGLONG m_duration = 0;
    std::vector<CString> m_applications;
    std::map<int, FakeTask*> m_tasks;
    std::map<int, CString> m_taskNames;
};

class FakeRecordings : public ISearchRecordings
{
public:
    std::shared_ptr<ISearchRecording> FindSession(const GUID& guid) override
    {
        for (const auto& [id, recording] : m_recordings)
            if (IsEqualGUID(id, guid))
                return recording;
        return nullptr;
    }
    std::vector<std::pair<GUID, std::shared_ptr<FakeRecording>>> m_recordings;
};

class FakeShell : public IProjectShell
{
public:
    bool MainWindowExists() const override { return true; }
    CString GetRecentProject(int) const override { return CString(); }
    CString GetBaseProjectPath() const override { return CString(); }
    CString GetPreferencesSavedPath() const override { return CString(); }
};

class FakeSearchView : public IFilterSearchView
{
public:
    void GetPlayerSelection(LONGLONG* start, LONGLONG* end) override
    {
        *start = m_start;
        *end = m_end;
    }
    LONGLONG m_start = 0;
    LONGLONG m_end = 0;
};

class RecordingListener : public CSearchListManagerListener
{
public:
    int OnSearchListChanged(DWORD flags) override
    {
        m_flags.push_back(flags);
        return 1;
    }
    std::vector<DWORD> m_flags;
};

// A clean store, host and registry for each test; message boxes are
// recorded and answered.
class SearchTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Clean();
        tavex::SetMessageBoxHandler([this](const tavex::MessageBoxCall& call) {
            m_boxes.push_back(call.text);
            return IDOK;
        });
    }
    void TearDown() override
    {
        Clean();
        tavex::SetMessageBoxHandler(nullptr);
    }
    static void Clean()
    {
        CSearchListManager::DeleteInstance();
        ReleaseEventReaders();
        GetSearchHost() = SearchHostServices{};
        GetProjectHost() = ProjectHostServices{};
        CQueryParamApp::SetSetupDialog(nullptr);
        tavex::ResetRegistryForTesting();
    }

    std::vector<QString> m_boxes;
};

// The real reader libraries (seven classes and the chat reader), registered
// in a machine store of the test's own, found through the categories
// manager as the program finds them.
class ReaderTest : public SearchTest
{
protected:
    void SetUp() override
    {
        SearchTest::SetUp();
        const QString store = tavex::testing::Home() + QStringLiteral("/machine-registry.json");
        setenv("TAVEX_MACHINE_REGISTRY", QFile::encodeName(store).constData(), 1);
        for (const char* library : {TAVEX_EVENTREADER_LIBRARY, TAVEX_CHATREADER_LIBRARY}) {
            HRESULT hr = S_OK;
            const tavex::com::InprocServer* server = tavex::com::LoadInprocServer(QString::fromUtf8(library), &hr);
            ASSERT_NE(server, nullptr) << library;
            ASSERT_EQ(server->DllRegisterServer(), S_OK) << library;
        }
    }
    void TearDown() override
    {
        SearchTest::TearDown();
        unsetenv("TAVEX_MACHINE_REGISTRY");
    }
};

} // namespace tavex::search::testing
