/*
 * Makes filters directly from the class table, gives them damaged files, runs graphs to their end
 * and registers the built library for tests that go through the runtime. ForEachDamage produces
 * byte arrays for a callback, and LoadDamaged writes such bytes to a file and has a filter from
 * NewFilter load it. RegisteredLibrary changes this process's environment, so it has to outlive
 * the test's use of the runtime.
 */
#include "FilterTestSupport.h"

#include <interfaces/FilterIds.h>

#include <platform/dshow/ffmpeg/SystemFilters.h>
#include <platform/dshow/testing/TestFilters.h>
#include <platform/testing/TestEnvironment.h>

#include <QFile>

#include <cstdlib>

#include <spawn.h>
#include <sys/wait.h>

namespace tavex::filters::testing {

CComPtr<IBaseFilter> NewFilter(REFCLSID clsid, HRESULT* phr)
{
    CComPtr<IBaseFilter> filter;
    for (int i = 0; i < g_cTemplates; ++i) {
        if (!g_Templates[i].IsClassID(clsid))
            continue;
        HRESULT hr = S_OK;
        CUnknown* object = g_Templates[i].CreateInstance(nullptr, &hr);
        if (phr)
            *phr = object ? hr : (FAILED(hr) ? hr : E_OUTOFMEMORY);
        if (!object)
            return filter;
        // Nothing holds a reference yet, so the object is deleted directly.
        if (FAILED(hr)) {
            delete object;
            return filter;
        }
        // A new object has a count of 0. This temporary reference keeps it alive during the query;
        // after the release, the returned pointer is the sole owner, or the object is gone if the
        // query failed.
        object->NonDelegatingAddRef();
        object->NonDelegatingQueryInterface(IID_OF(IBaseFilter), reinterpret_cast<void**>(&filter));
        object->NonDelegatingRelease();
        return filter;
    }
    if (phr)
        *phr = CLASS_E_CLASSNOTAVAILABLE;
    return filter;
}

// The truncations run from 0 bytes to one less than the full size, so the intact original is not
// tried among them. The original must not be empty, because its size is a divisor below.
void ForEachDamage(const QByteArray& original, const std::function<void(const QByteArray&)>& attempt)
{
    for (int size = 0; size < original.size(); ++size)
        attempt(original.left(size));
    std::srand(26);
    for (int i = 0; i < 3000; ++i) {
        QByteArray changed = original;
        for (int k = 0; k < 1 + std::rand() % 4; ++k)
            changed[std::rand() % changed.size()] = char(std::rand());
        attempt(changed);
    }
}

CComPtr<IBaseFilter> LoadDamaged(const QString& file, const QByteArray& bytes, const std::u16string& name, HRESULT* hr)
{
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size()) {
        *hr = E_UNEXPECTED;
        return nullptr;
    }
    // Closed before the load, so that buffered bytes are in the file when the filter reads it.
    f.close();
    CComPtr<IBaseFilter> filter = NewFilter(CLSID_QVXFileSource);
    CComQIPtr<IFileSourceFilter> source(filter.p);
    *hr = source ? source->Load(name.c_str(), nullptr) : E_NOINTERFACE;
    return filter;
}

bool RunToEnd(IGraphBuilder* graph)
{
    CComQIPtr<IMediaControl> control(graph);
    if (!control || FAILED(control->Run()))
        return false;
    // Past any other notices (a dropping filter reports a quality change).
    dshow::testing::Event e = dshow::testing::NextEvent(graph, 20000);
    // A code of 0 means that no event came and ends the loop. The time limit applies to each event
    // anew, so a graph that keeps sending other notices can run longer.
    while (e.code && e.code != EC_COMPLETE && e.code != EC_ERRORABORT)
        e = dshow::testing::NextEvent(graph, 20000);
    control->Stop();
    return e.code == EC_COMPLETE;
}

int PinCount(IBaseFilter* filter)
{
    CComPtr<IEnumPins> pins;
    // -1 tells a failed enumeration from a filter with no pins.
    if (FAILED(filter->EnumPins(&pins)))
        return -1;
    int count = 0;
    IPin* pin = nullptr;
    while (pins->Next(1, &pin, nullptr) == S_OK) {
        pin->Release();
        ++count;
    }
    return count;
}

RegisteredLibrary::RegisteredLibrary()
{
    tavex::dshow::RegisterSystemFilters();
    const QString store = tavex::testing::Home() + QStringLiteral("/filters-machine.json");
    // Started by posix_spawn rather than QProcess: Qt starts a child in the
    // parent's memory, where the thread sanitizer's hooks in the child turn
    // off the parent thread's lock tracking, and sound code then reports
    // races in the thread sanitizer suite.
    const QByteArray storeName = QFile::encodeName(store);
    const char* argv[] = {TAVEX_REGSVR, "--store", storeName.constData(), TAVEX_FILTERS_LIBRARY, nullptr};
    pid_t child = 0;
    int status = 0;
    // Success needs a started child that ended normally with exit code 0. The child gets the
    // store's path as an argument; the variable set below is for the runtime in this process.
    m_ok = posix_spawn(&child, TAVEX_REGSVR, nullptr, nullptr, const_cast<char**>(argv), environ) == 0 &&
           waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    setenv("TAVEX_MACHINE_REGISTRY", QFile::encodeName(store).constData(), 1);
}

RegisteredLibrary::~RegisteredLibrary()
{
    unsetenv("TAVEX_MACHINE_REGISTRY");
}

} // namespace tavex::filters::testing
