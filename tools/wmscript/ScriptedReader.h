// A Windows Media reader that plays a script: its streams and samples, and
// how it answers OpenStream and Start. Samples arrive through
// OnStreamSample for streams that are selected and asked for in compressed
// form, up to the time the caller delivered, then OnTime asks for more.
#pragma once

#include <platform/dshow/MediaTypes.h>
#include <platform/wmf/Wmf.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace tavex::tools {

enum class Answer { Report, Error, Silence };

struct ScriptedStream {
    bool video = true;
    double fps = 25; // video only
    std::u16string name;
};

struct ScriptedSample {
    WORD stream; // 1-based
    QWORD time;
    QWORD duration;
    DWORD flags;
    std::vector<BYTE> bytes;
};

struct ReaderScript {
    std::vector<ScriptedStream> streams;
    QWORD fileDuration = 0;              // the file's "Duration"; streams carry none
    std::vector<ScriptedSample> samples; // in time order
    Answer open = Answer::Report;
    Answer start = Answer::Report;
    bool endOfFile = true; // WMT_EOF after the last sample
};

// What the reader was asked, read by tests while it runs.
struct ReaderLog {
    std::mutex lock;
    int starts = 0;
    std::vector<QWORD> startTimes;
    std::vector<QWORD> delivered;
    std::vector<std::vector<WMT_STREAM_SELECTION>> selections;
    int pauses = 0;
    int resumes = 0;
};

HRESULT CreateScriptedReader(const ReaderScript& script, std::shared_ptr<ReaderLog> log, IWMReader** reader);

} // namespace tavex::tools
