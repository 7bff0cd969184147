/*
 * Prepares the process in a fixed order, environment first, then QApplication, then the filters'
 * registration and the caller's `ready`, and only then parses the arguments and runs the
 * benchmarks, turning an exception into a message and exit code 1.
 */
#include <bench/common/FilterBenchMain.h>

#include <platform/com/ComRuntime.h>
#include <platform/dshow/ffmpeg/SystemFilters.h>

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <exception>

extern "C" {
#include <libavutil/log.h>
}

namespace tavex::bench {

int RunFilterBenchMain(int argc, char** argv, const char* name, const QString& filtersLibrary,
                       const std::function<void()>& ready, const std::function<bool()>& failed)
{
    // Declared before the application, so the directory is removed only after QApplication has
    // been destroyed.
    QTemporaryDir home;
    if (!home.isValid())
        return 1;
    setenv("TAVEX_HOME", home.path().toLocal8Bit().constData(), 1);
    setenv("TAVEX_MACHINE_REGISTRY", (home.path() + QStringLiteral("/machine.json")).toLocal8Bit().constData(), 1);
    setenv("TAVEX_SOUND", "null", 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    av_log_set_level(AV_LOG_ERROR);
    QApplication app(argc, argv);
    tavex::dshow::RegisterSystemFilters();
    HRESULT hr = S_OK;
    const tavex::com::InprocServer* filters = tavex::com::LoadInprocServer(filtersLibrary, &hr);
    if (!filters || filters->DllRegisterServer() != S_OK)
        return 1;
    if (ready)
        ready();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    try {
        benchmark::RunSpecifiedBenchmarks();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", name, e.what());
        return 1;
    }
    benchmark::Shutdown();
    // Asked only after a run without an exception; an empty `failed` counts as success.
    return failed && failed() ? 1 : 0;
}

} // namespace tavex::bench
