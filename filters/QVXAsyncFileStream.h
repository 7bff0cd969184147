// The File Source's byte stream: a file or URL, or a stream of a compound
// file, read under one lock so that a seek and its read are one step.
// Tests: tests/test_file_source.cpp.
#pragma once

#include <platform/com/ComPtr.h>
#include <platform/com/Storage.h>
#include <platform/dshow/BaseSync.h>

#include <utility/StructuredStorage.h>

namespace tavex::filters {

class QVXASyncFileStream
{
public:
    QVXASyncFileStream() = default;
    QVXASyncFileStream(const QVXASyncFileStream&) = delete;
    QVXASyncFileStream& operator=(const QVXASyncFileStream&) = delete;
    virtual ~QVXASyncFileStream();

    // An empty stream name opens the container as a URL or path; otherwise
    // the container is a compound file and the stream one of its root.
    BOOL Open(LPCWSTR container, LPCWSTR streamName);

    virtual HRESULT SetPointer(LONGLONG position);
    // S_FALSE when fewer bytes came. The aligned flag is not used.
    virtual HRESULT Read(BYTE* buffer, DWORD count, BOOL aligned, LPDWORD read);
    virtual LONGLONG Size(LONGLONG* available = nullptr);
    virtual DWORD Alignment() { return 1; }
    virtual void Lock() { m_lock.Lock(); }
    virtual void Unlock() { m_lock.Unlock(); }

    // For the Windows Media reader; null before Open.
    IStream* Stream() const { return m_stream; }

private:
    IStream* m_stream = nullptr;
    CCritSec m_lock;
    LONGLONG m_size = 0;
    StructuredStorage m_storage;
};

} // namespace tavex::filters
