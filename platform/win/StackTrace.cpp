#include <platform/win/StackTrace.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>

#ifdef TAVEX_HAVE_LIBBACKTRACE
#include <backtrace.h>
#endif

namespace tavex {
namespace {

// The code Windows gives for a library that cannot be loaded.
constexpr DWORD kModuleNotFound = 126;

std::atomic<bool> g_symbolsMissing{false};

#ifdef TAVEX_HAVE_LIBBACKTRACE
struct SymbolState {
    backtrace_state* state = nullptr;
    int error = 0;
};

void IgnoreError(void*, const char*, int) {}

void CreateError(void* data, const char*, int errnum)
{
    static_cast<SymbolState*>(data)->error = errnum > 0 ? errnum : static_cast<int>(kModuleNotFound);
}

// The reader's state can never be freed, so one serves the whole process.
SymbolState& Symbols()
{
    static SymbolState s_symbols;
    static std::once_flag s_once;
    std::call_once(s_once, [] { s_symbols.state = backtrace_create_state(nullptr, 1, CreateError, &s_symbols); });
    return s_symbols;
}

struct SymInfo {
    const char* name = nullptr;
    std::uintptr_t start = 0;
};

void OnSymbol(void* data, std::uintptr_t, const char* name, std::uintptr_t start, std::uintptr_t)
{
    auto* info = static_cast<SymInfo*>(data);
    info->name = name;
    info->start = start;
}

// The first call names the innermost inlined function, which holds the address.
int OnLine(void* data, std::uintptr_t, const char* file, int line, const char*)
{
    auto* frame = static_cast<StackFrameInfo*>(data);
    if (file && line > 0 && frame->sourceFile.isEmpty()) {
        frame->sourceFile = QString::fromLocal8Bit(file);
        frame->line = line;
    }
    return 1;
}
#endif

QString Demangle(const char* name)
{
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> plain(abi::__cxa_demangle(name, nullptr, nullptr, &status), &std::free);
    return QString::fromLocal8Bit(status == 0 && plain ? plain.get() : name);
}

} // namespace

__attribute__((noinline)) std::vector<std::uintptr_t> CaptureStack(int maxFrames)
{
    if (maxFrames <= 0)
        return {};
    // Our caller's return address marks where its frames begin; what lies
    // before it (this function, a sanitizer's wrapper of backtrace) is ours.
    void* const caller = __builtin_return_address(0);
    std::vector<void*> buffer(static_cast<std::size_t>(maxFrames) + 8);
    const int count = backtrace(buffer.data(), static_cast<int>(buffer.size()));
    int first = 1;
    for (int i = 0; i < count; ++i) {
        if (buffer[static_cast<std::size_t>(i)] == caller) {
            first = i;
            break;
        }
    }
    std::vector<std::uintptr_t> frames;
    for (int i = first; i < count && static_cast<int>(frames.size()) < maxFrames; ++i)
        frames.push_back(reinterpret_cast<std::uintptr_t>(buffer[static_cast<std::size_t>(i)]));
    return frames;
}

bool InitStackSymbols()
{
    if (g_symbolsMissing) {
        SetLastError(kModuleNotFound);
        return false;
    }
#ifdef TAVEX_HAVE_LIBBACKTRACE
    SymbolState& symbols = Symbols();
    if (!symbols.state) {
        SetLastError(static_cast<DWORD>(symbols.error));
        return false;
    }
#endif
    return true;
}

StackFrameInfo ResolveStackFrame(std::uintptr_t returnAddress)
{
    StackFrameInfo frame;
    if (returnAddress == 0)
        return frame;
    // A return address points after the call; the call itself is one byte back.
    const std::uintptr_t pc = returnAddress - 1;

    Dl_info dl{};
    const bool haveModule = dladdr(reinterpret_cast<void*>(pc), &dl) != 0;
    if (haveModule && dl.dli_fname && *dl.dli_fname)
        frame.modulePath = QString::fromLocal8Bit(dl.dli_fname);

    const char* name = nullptr;
    std::uintptr_t start = 0;
#ifdef TAVEX_HAVE_LIBBACKTRACE
    if (SymbolState& symbols = Symbols(); symbols.state) {
        SymInfo info;
        backtrace_syminfo(symbols.state, pc, OnSymbol, IgnoreError, &info);
        name = info.name;
        start = info.start;
        backtrace_pcinfo(symbols.state, pc, OnLine, IgnoreError, &frame);
    }
#endif
    // Exported symbols are also known to the dynamic linker.
    if (!name && haveModule && dl.dli_sname) {
        name = dl.dli_sname;
        start = reinterpret_cast<std::uintptr_t>(dl.dli_saddr);
    }
    if (name && *name) {
        frame.symbol = Demangle(name);
        frame.offset = returnAddress >= start ? returnAddress - start : 0;
    }
    return frame;
}

void SetStackSymbolsMissingForTesting(bool missing)
{
    g_symbolsMissing = missing;
}

} // namespace tavex
