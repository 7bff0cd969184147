/*
 * Turns a failed check into a text report and, while an atomic switch is on, appends it to a log
 * file. Trace resolves message and source name, adds a stack dump, logs the result and then hands
 * it to the record's Report. Log text passes through VerifyLogWrite to AppendToLog, which holds
 * one mutex while it finds the path and writes.
 */
#include <utility/Diagnostics.h>

#include <utility/PathUtils.h>

#include <platform/win/ShellFolders.h>
#include <platform/win/StackTrace.h>

#include <QFile>

#include <atomic>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <mutex>

namespace {

std::atomic<bool> g_logEnabled{false};
// Guards the cached path and keeps entries of two threads apart in the file.
std::mutex g_logLock;
CString g_logPath;

constexpr int kMaxSymbolLength = 255;

// Windows passes a string id in place of a pointer as a value below 0x10000; such a value must not
// be dereferenced.
bool IsResourceId(const void* text)
{
    return reinterpret_cast<std::uintptr_t>(text) < 0x10000;
}

// Id 0, which is what a null pointer turns into, gives an empty text.
CString LoadText(std::uintptr_t id)
{
    CString text;
    if (id != 0)
        text.LoadString(static_cast<UINT>(id));
    return text;
}

CString FileNameOnly(const QString& path)
{
    return GetFileNameOfPath(CString(path));
}

// The log file's path, composed on first use; empty (and composed again
// next time) when a step fails. Called with g_logLock held.
CString LogPath()
{
    if (!g_logPath.IsEmpty())
        return g_logPath;
    CString folder = GetShellFolderPath(CSIDL_APPDATA | CSIDL_FLAG_CREATE, 0);
    if (folder.IsEmpty())
        return CString();
    AppendPath(folder, u"Plindorex/Logs/");
    if (!CreateFolderChain(folder) || !IsDirectory(folder))
        return CString();
    WCHAR program[MAX_PATH];
    if (!GetModuleFilePath(nullptr, program))
        return CString();
    CString name = GetFileNameOfPath(program);
    if (name.IsEmpty())
        return CString();
    ReplaceExtension(name, u"log");
    // Stored only after each step has succeeded, so a failure is not remembered.
    g_logPath = folder + name;
    return g_logPath;
}

CString LocalTimeText()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    char buffer[128];
    // strftime returns 0 when the text does not fit; the entry then goes out without a time.
    if (!localtime_r(&now, &local) || std::strftime(buffer, sizeof(buffer), "%c", &local) == 0)
        return CString();
    return CString(QString::fromLocal8Bit(buffer));
}

void AppendToLog(const CString& text)
{
    // Held until the file is closed, because LogPath needs it and entries would otherwise mix.
    std::lock_guard lock(g_logLock);
    const CString path = LogPath();
    if (path.IsEmpty())
        return;
    // Opened for appending and closed again for each entry, so no handle stays open between
    // entries.
    std::FILE* file = std::fopen(QFile::encodeName(path.qt()).constData(), "a");
    if (!file)
        return;
    const std::string bytes = text.toUtf8();
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

void WriteLogEntry(const VerifyImplBase& record, const CString& report)
{
    // Tested here to save composing an entry that VerifyLogWrite would drop anyway.
    if (!g_logEnabled)
        return;
    CString entry(u"\n");
    entry += CString(u'*', 48);
    entry += u"\n";
    entry += LocalTimeText();
    if (record.m_expression) {
        entry += u"\n";
        entry += record.m_expression;
    }
    entry += u"\n\n";
    entry += report;
    VerifyLogWrite(u"%s", entry.GetString());
}

} // namespace

int VerifyImplBase::Report(LPCWSTR)
{
    return 0;
}

int VerifyImplBase::Trace(VerifyImplBase& record, LPCWSTR message)
{
    // Only the pointer is stored, so the message has to live as long as the record is read.
    record.m_message = message;
    const CString text = IsResourceId(message) ? LoadText(reinterpret_cast<std::uintptr_t>(message)) : CString(message);
    const CString source = IsResourceId(record.m_sourceFile)
                               ? LoadText(reinterpret_cast<std::uintptr_t>(record.m_sourceFile))
                               : CString::FromAnsi(record.m_sourceFile);
    // The message is appended, never used as a format: "%s" in it stays.
    CString report(text);
    report += u"\n";
    report.AppendFormat(u"File:\t %s\n", source.GetString());
    report.AppendFormat(u"Line:\t %d\n", record.m_line);
    report += u"\n";
    report.AppendFormat(u"\t------ Stack Trace ------\n%s\n", DoDumpStack(6, 5).GetString());
    // Logged before Report runs, so the entry is written even if an override does not return.
    WriteLogEntry(record, report);
    return record.Report(report);
}

int VerifyImplBase::Trace(VerifyImplBase& record, UINT messageId)
{
    // The mask keeps the id below 0x10000, where IsResourceId recognises it: 0x12345 becomes
    // 0x2345.
    return Trace(record, reinterpret_cast<LPCWSTR>(static_cast<std::uintptr_t>(messageId & 0xFFFF)));
}

// Must not be inlined: skipCount is counted from this function's own frame, and inlining would
// shift it by one.
__attribute__((noinline)) CString DoDumpStack(int frameCount, int skipCount)
{
    CString text;
    if (!tavex::InitStackSymbols()) {
        text.Format(u"DoDumpStack Error: IMAGEHLP.DLL wasn't found. GetLastError() returned 0x%8.8X\r\n",
                    GetLastError());
        text += u"\n";
        return text;
    }
    // The first address lies in this function, as the walk of the original began here.
    const std::vector<std::uintptr_t> frames = tavex::CaptureStack(1024);
    int written = 0;
    for (std::size_t i = 0; i < frames.size() && written < frameCount; ++i) {
        // Skipped frames do not use up frameCount: with 6 and 5, as Trace asks, the frames 5 to 10
        // are printed if the stack is that deep.
        if (static_cast<int>(i) < skipCount)
            continue;
        const tavex::StackFrameInfo frame = tavex::ResolveStackFrame(frames[i]);
        CString symbol;
        if (frame.symbol.isEmpty()) {
            symbol = u"<no symbol>";
        } else {
            symbol = CString(frame.symbol.left(kMaxSymbolLength));
            if (frame.offset > 0)
                symbol = TFormat(u"%s + %d bytes", symbol.GetString(), static_cast<int>(frame.offset));
        }
        const int plus = symbol.Find(u'+');
        if (plus >= 0)
            symbol = symbol.Left(plus);
        text += frame.modulePath.isEmpty() ? CString(u"<no module>") : FileNameOnly(frame.modulePath);
        text += u": ";
        text += symbol;
        text += u"\n";
        if (!frame.sourceFile.isEmpty())
            text.AppendFormat(u"   %s, Line: %d\n", FileNameOnly(frame.sourceFile).GetString(), frame.line);
        ++written;
    }
    return text;
}

void SetVerifyLogEnabled(bool enabled)
{
    g_logEnabled = enabled;
}

bool IsVerifyLogEnabled()
{
    return g_logEnabled;
}

void VerifyLogWrite(LPCWSTR format, ...)
{
    // A null format is ignored. The text is composed before AppendToLog takes the lock.
    if (!g_logEnabled || !format)
        return;
    va_list args;
    va_start(args, format);
    CString text;
    text.FormatV(format, args);
    va_end(args);
    AppendToLog(text);
}

void ResetVerifyLogPathForTesting()
{
    // AppendToLog may be using the path on another thread.
    std::lock_guard lock(g_logLock);
    g_logPath.Empty();
}
