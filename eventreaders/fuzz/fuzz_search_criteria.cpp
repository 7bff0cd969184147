// A search criteria blob from a stored search profile, handed to each kind
// of stream as a search hands it over: the first byte chooses the stream
// (the five raw kinds, markers, tasks, chat), which holds a small capture
// of its kind; the rest is the blob. A blob the stream takes is described
// in words, searched, and given back; the blob given back must come back
// the same through the stream again.
#include <eventreaders/CTavexMarkerStream.h>
#include <eventreaders/CTavexSearchableStream.h>
#include <eventreaders/CTavexTaskStream.h>
#include <eventreaders/EventKinds.h>
#include <eventreaders/chat/CTavexChatStream.h>
#include <eventreaders/testing/AnnotationHost.h>
#include <platform/com/Bstr.h>
#include <platform/com/ComPtr.h>
#include <platform/com/SafeArray.h>
#include <platform/testing/FuzzSupport.h>
#include <tools/capturegen/ChatCaptures.h>
#include <tools/capturegen/SampleCaptures.h>

#include <QFile>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "FuzzEvents.h"

using namespace tavex::eventreaders;
using namespace tavex::eventreaders::testing;
using namespace tavex::eventreaders::fuzzing;
namespace gen = tavex::capturegen;

namespace {

// Five raw kinds, markers, tasks and chat, in this order. Captures fills its slots and MakeStream
// chooses its class by the same numbers, so they have to change together, or a stream is handed a
// file of a foreign kind.
constexpr int kKinds = 8;

// The sample capture of each kind in the fuzz home, written once.
const std::vector<QString>& Captures()
{
    // Runs on the first call only; every later input reuses the same paths and files, so no
    // capture is rebuilt.
    static const std::vector<QString> paths = [] {
        std::vector<QString> out(kKinds);
        const auto write = [](const QString& name, const gen::Bytes& bytes) {
            const QString path = tavex::fuzzing::Home() + u'/' + name;
            QFile file(path);
            if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
                file.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
            return path;
        };
        for (const gen::SampleFile& sample : gen::SampleRecordingFiles()) {
            const QString name = QString::fromStdString(sample.fileName);
            int slot = -1;
            switch (sample.kind) {
            case gen::kKindKeystrokes:
                slot = 0;
                break;
            case gen::kKindMouse:
                slot = 1;
                break;
            case gen::kKindWebPage:
                slot = 2;
                break;
            case gen::kKindScreenText:
                slot = 3;
                break;
            case gen::kKindWindowEvents:
                slot = 4;
                break;
            case gen::kKindMarkers:
                slot = 5;
                break;
            case gen::kKindTasks:
                slot = 6;
                break;
            default:
                break;
            }
            // The first sample of a kind wins; kinds outside the switch keep slot -1 and are
            // passed over.
            if (slot >= 0 && out[slot].isEmpty())
                out[slot] = write(name, sample.bytes);
        }
        // The switch fills at most slots 0 to 6, so the chat file is generated separately for slot
        // 7.
        out[7] = write(QStringLiteral("Chat.cht"), gen::ChatFile(gen::SampleChat()));
        return out;
    }();
    return paths;
}

// Attach takes over the reference a new object starts with; plain assignment would add a second
// one that nobody releases. The inner cast picks the path to ITavexEventStream: the raw and chat
// streams reach it through ITavexSearchableStream, markers and tasks through ITavexEditableStream.
CComPtr<ITavexEventStream> MakeStream(unsigned which)
{
    static const DWORD kRaw[] = {kMaskKeystrokes, kMaskMouse, kMaskWebPage, kMaskScreenText, kMaskWindowEvents};
    CComPtr<ITavexEventStream> stream;
    if (which < 5)
        stream.Attach(static_cast<ITavexEventStream*>(
            static_cast<ITavexSearchableStream*>(new CTavexSearchableStream(kRaw[which]))));
    else if (which == 5)
        stream.Attach(static_cast<ITavexEventStream*>(static_cast<ITavexEditableStream*>(new CTavexMarkerStream())));
    else if (which == 6)
        stream.Attach(static_cast<ITavexEventStream*>(static_cast<ITavexEditableStream*>(new CTavexTaskStream())));
    else
        stream.Attach(static_cast<ITavexEventStream*>(
            static_cast<ITavexSearchableStream*>(new CTavexChatStream(CLSID_CoChatEvents))));
    return stream;
}

// Makes a one-dimensional byte array that the caller destroys, or null if it cannot be created.
// Fuzz input of a single byte leaves a blob of size 0, for which an empty array is made and the
// copy skipped.
SAFEARRAY* Blob(const std::uint8_t* data, std::size_t size)
{
    SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(size));
    if (!array)
        return nullptr;
    void* bytes = nullptr;
    SafeArrayAccessData(array, &bytes);
    if (size)
        std::memcpy(bytes, data, size);
    SafeArrayUnaccessData(array);
    return array;
}

// Copies the bytes out, so the result outlives the array. A null array and an empty one both give
// an empty vector, which is why CriteriaOf rules out null before it calls.
std::vector<std::uint8_t> BytesOf(SAFEARRAY* array)
{
    void* data = nullptr;
    if (!array || FAILED(SafeArrayAccessData(array, &data)))
        return {};
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    std::vector<std::uint8_t> out(bytes, bytes + array->rgsabound[0].cElements);
    // SafeArrayDestroy refuses a locked array, so access has to end before the caller frees it.
    SafeArrayUnaccessData(array);
    return out;
}

std::vector<std::uint8_t> CriteriaOf(ITavexSearchableStream* stream)
{
    SAFEARRAY* blob = nullptr;
    if (FAILED(stream->GetSearchCriteria(&blob)) || !blob)
        std::abort(); // a stream always has criteria to give
    std::vector<std::uint8_t> bytes = BytesOf(blob);
    SafeArrayDestroy(blob);
    return bytes;
}

} // namespace

// A first byte of 15 gives 15 % 8 = 7, the chat stream, and the bytes after it are the blob. A
// refused blob ends the run with 0; abort is kept for broken promises: a sample that does not
// read, or criteria that cannot be given, taken back or repeated.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    tavex::fuzzing::Prepare();
    if (size < 1)
        return 0;
    const unsigned which = data[0] % kKinds;
    AnnotationRecording recording;
    AnnotationProject project;
    CComPtr<ITavexEventStream> stream = MakeStream(which);
    stream->SetRecording(&recording);
    stream->SetProject(&project);
    stream->SetStartTime(Tick(100000), Date(45000.5));
    stream->SetTempDirectory(CComBSTR(CString(tavex::fuzzing::Home())));
    if (FAILED(stream->ReadEventFile(CComBSTR(CString(Captures()[which])))))
        std::abort(); // the sample capture always reads
    CComQIPtr<ITavexSearchableStream> searchable(stream.p);
    if (!searchable)
        return 0;
    SAFEARRAY* blob = Blob(data + 1, size - 1);
    if (!blob)
        return 0;
    const HRESULT set = searchable->SetSearchCriteria(blob);
    SafeArrayDestroy(blob);
    if (FAILED(set))
        return 0;
    BSTR words = nullptr;
    if (SUCCEEDED(searchable->GetSearchCriteriaString(0x409, &words)))
        SysFreeString(words);
    CComPtr<IEnumTavexEvent> hits;
    ULONG count = 0;
    // Walking the hits makes the search hand out its events; each comes with a reference that is
    // dropped at once.
    if (SUCCEEDED(searchable->RunSearch(&hits, &count)) && hits) {
        for (;;) {
            ITavexEvent* event = nullptr;
            ULONG fetched = 0;
            if (hits->Next(1, &event, &fetched) != S_OK || !event)
                break;
            event->Release();
        }
    }
    // The comparison starts from what the stream gives, not from the input, so an accepted blob
    // may come back in another form; only the second round must repeat the first byte for byte.
    const std::vector<std::uint8_t> given = CriteriaOf(searchable);
    SAFEARRAY* again = Blob(given.data(), given.size());
    if (FAILED(searchable->SetSearchCriteria(again)))
        std::abort(); // a stream takes back what it gave
    SafeArrayDestroy(again);
    if (CriteriaOf(searchable) != given)
        std::abort();
    return 0;
}
