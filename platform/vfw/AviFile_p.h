// The parsed first RIFF list of an AVI file, shared by its streams.
#pragma once

#include <platform/vfw/AviFile.h>

#include <QFile>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace tavex::vfw {

struct AviIndexEntry {
    std::int64_t offset = 0; // of the chunk's data
    DWORD size = 0;
    DWORD flags = 0;
    LONG firstSample = 0; // in the stream's samples
    LONG samples = 1;
};

struct AviPaletteChange {
    LONG sample = 0;        // applies from this sample on
    std::vector<BYTE> data; // AVIPALCHANGE as stored
};

struct AviStreamData {
    AVISTREAMINFOA info{};
    std::vector<BYTE> format;
    std::vector<AviIndexEntry> index; // one per chunk, in file order
    std::vector<AviPaletteChange> paletteChanges;
    bool indexed = false;
};

struct AviFileData {
    QFile file;
    std::mutex lock; // the file position is shared
    std::int64_t fileSize = 0;
    AVIFILEINFOA info{};
    std::vector<std::shared_ptr<AviStreamData>> streams;

    bool ReadAt(std::int64_t offset, void* buffer, std::int64_t size);
};

} // namespace tavex::vfw

struct AviFileObject {
    std::atomic<ULONG> refs{1};
    std::shared_ptr<tavex::vfw::AviFileData> data;
};

struct AviStreamObject {
    std::atomic<ULONG> refs{1};
    std::shared_ptr<tavex::vfw::AviFileData> file;
    std::shared_ptr<tavex::vfw::AviStreamData> stream;
};
