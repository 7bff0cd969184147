// Every truncation of each sample capture file and a few thousand random
// byte changes: loading either succeeds or fails with an error, and walking
// what loaded never leaves the bytes read (the sanitizer build catches any
// read past a block).
#include "ReaderTestSupport.h"

#include <eventreaders/CTavexCapFile.h>
#include <eventreaders/CTavexSearchableStream.h>
#include <eventreaders/CaptureRecords.h>
#include <eventreaders/EventKinds.h>

#include <tools/capturegen/SampleCaptures.h>

#include <platform/com/ComPtr.h>

#include <random>

using namespace tavex::eventreaders;
using namespace tavex::eventreaders::testing;
namespace gen = tavex::capturegen;

namespace {

// Loads a raw capture file and touches everything a reader may read of it.
void LoadAndWalk(DWORD mask, const QString& path)
{
    CComPtr<CTavexSearchableStream> stream;
    stream.Attach(new CTavexSearchableStream(mask));
    const HRESULT hr = stream->ReadEventFile(Bstr(path));
    ASSERT_TRUE(hr == S_OK || hr == E_FAIL || hr == E_UNEXPECTED || hr == TAVEX_E_FILEVERSION) << std::hex << hr;
    ULONG count = 0;
    ASSERT_EQ(stream->GetEventCount(&count), S_OK);
    const BYTE* body = nullptr;
    UINT length = 0;
    int block = 0;
    UINT offset = 0;
    int taken = 0;
    ULONG walked = 0;
    unsigned sum = 0;
    while (stream->NextRecord(&body, &length, &block, &offset, &taken)) {
        ++walked;
        for (UINT i = 0; i < length; ++i)
            sum += body[i];
        if (length >= kRecordHeadSize)
            ComputeEventTime(ReadU32(body), ReadU32(body + 4), 0, 0);
        RecordText texts[kMaxRecordTexts];
        int n = 0;
        if (GetRecordTexts(mask, body, length, texts, &n)) {
            for (int t = 0; t < n; ++t) {
                for (UINT u = 0; u < texts[t].length; ++u)
                    sum += ReadU16(texts[t].units + 2 * u);
            }
        }
    }
    EXPECT_EQ(walked, count);
    (void)sum;
}

void ReadAllRecords(DWORD kind, const QString& path)
{
    CTavexCapFile file(kind);
    ASSERT_TRUE(file.Open(CString(path), CFile::modeRead));
    DWORD fileKind = 0, version = 0, count = 0;
    CLSID cls;
    if (!file.ReadHeader(&fileKind, &version, &count, &cls))
        return;
    CTavexCapRecord r;
    for (DWORD i = 0; i < count; ++i) {
        const bool ok = kind == gen::kKindTasks ? file.ReadTaskRecord(&r) : file.ReadMarkerRecord(&r);
        if (!ok)
            break;
    }
}

void Exercise(const gen::SampleFile& sample, const gen::Bytes& bytes)
{
    const QString path = WriteCapture(QStringLiteral("probe.bin"), bytes);
    if (const DWORD mask = RawFileKindToMask(sample.kind))
        LoadAndWalk(mask, path);
    else
        ReadAllRecords(sample.kind, path);
}

} // namespace

TEST(Robustness, EveryTruncationLoadsOrFailsCleanly)
{
    for (const gen::SampleFile& sample : gen::SampleRecordingFiles()) {
        SCOPED_TRACE(sample.fileName);
        for (std::size_t size = 0; size <= sample.bytes.size(); ++size) {
            Exercise(sample, gen::Bytes(sample.bytes.begin(), sample.bytes.begin() + static_cast<long>(size)));
            if (HasFatalFailure())
                return;
        }
    }
}

TEST(Robustness, RandomByteChangesLoadOrFailCleanly)
{
    const std::vector<gen::SampleFile> samples = gen::SampleRecordingFiles();
    std::mt19937 random(20240611);
    constexpr int kRounds = 3000;
    for (int round = 0; round < kRounds; ++round) {
        const gen::SampleFile& sample = samples[static_cast<std::size_t>(round) % samples.size()];
        gen::Bytes bytes = sample.bytes;
        const int changes = 1 + static_cast<int>(random() % 4);
        for (int c = 0; c < changes; ++c) {
            // Half of the changes go to the header and the first record's
            // count and length words, where a wrong value does most harm.
            const std::size_t limit = random() % 2 ? std::min<std::size_t>(bytes.size(), 64) : bytes.size();
            bytes[random() % limit] = static_cast<std::uint8_t>(random());
        }
        SCOPED_TRACE(sample.fileName + " round " + std::to_string(round));
        Exercise(sample, bytes);
        if (HasFatalFailure())
            return;
    }
}
