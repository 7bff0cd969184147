// Every capture file kind and the chat file, read by its reader's
// ReadEventFile as the host hands it a recording's file, and then every
// event handed out with its times, tags and column texts. The first byte
// chooses the reader; the rest is the file.
#include <eventreaders/CTavexMarkerStream.h>
#include <eventreaders/CTavexSearchableStream.h>
#include <eventreaders/CTavexTaskStream.h>
#include <eventreaders/EventKinds.h>
#include <eventreaders/chat/CTavexChatStream.h>
#include <eventreaders/testing/AnnotationHost.h>
#include <platform/com/Bstr.h>
#include <platform/com/ComPtr.h>
#include <platform/testing/FuzzSupport.h>

#include "FuzzEvents.h"

using namespace tavex::eventreaders;
using namespace tavex::eventreaders::testing;

using namespace tavex::eventreaders::fuzzing;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    tavex::fuzzing::Prepare();
    if (size < 1)
        return 0;
    static const DWORD kRaw[] = {kMaskKeystrokes, kMaskMouse, kMaskWebPage, kMaskScreenText, kMaskWindowEvents};
    static const char* const kNames[] = {"k.kbd", "m.mse", "w.web", "t.txt", "a.aae", "r.mrk", "s.tsk", "c.cht"};
    const unsigned which = data[0] % 8;
    const QString path = tavex::fuzzing::InputFile(data + 1, size - 1, QString::fromLatin1(kNames[which]));
    CComBSTR file{CString(path)};
    AnnotationRecording recording;
    AnnotationProject project;
    CComPtr<ITavexEventStream> stream;
    if (which < 5) {
        auto* raw = new CTavexSearchableStream(kRaw[which]);
        stream.Attach(static_cast<ITavexEventStream*>(static_cast<ITavexSearchableStream*>(raw)));
    } else if (which == 5) {
        stream.Attach(static_cast<ITavexEventStream*>(static_cast<ITavexEditableStream*>(new CTavexMarkerStream())));
    } else if (which == 6) {
        stream.Attach(static_cast<ITavexEventStream*>(static_cast<ITavexEditableStream*>(new CTavexTaskStream())));
    } else {
        stream.Attach(static_cast<ITavexEventStream*>(
            static_cast<ITavexSearchableStream*>(new CTavexChatStream(CLSID_CoChatEvents))));
    }
    stream->SetRecording(&recording);
    stream->SetProject(&project);
    stream->SetStartTime(Tick(100000), Date(45000.5));
    stream->SetTempDirectory(CComBSTR(CString(tavex::fuzzing::Home())));
    if (SUCCEEDED(stream->ReadEventFile(file)))
        ReadEvents(stream);
    return 0;
}
