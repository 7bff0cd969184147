/*
 * Opens one IStream, from a URL or path or from a named stream of a compound file, and serves its
 * bytes to the pull pin and the Windows Media reader. SetPointer moves the position that Read then
 * continues from, so a caller that needs both as one step holds Lock across the pair.
 */
#include <filters/QVXAsyncFileStream.h>

#include <platform/com/UrlStream.h>

namespace tavex::filters {

QVXASyncFileStream::~QVXASyncFileStream()
{
    // The stream is released before the storage it may have been opened from is closed.
    if (m_stream)
        m_stream->Release();
    m_storage.Close();
}

BOOL QVXASyncFileStream::Open(LPCWSTR container, LPCWSTR streamName)
{
    if (m_stream)
        return FALSE;
    IStream* stream = nullptr;
    if (!streamName || !*streamName) {
        if (FAILED(URLOpenBlockingStreamW(nullptr, container, &stream, 0, nullptr)))
            stream = nullptr;
    } else if (m_storage.Open(container, STGM_READ | STGM_SHARE_DENY_WRITE)) {
        if (!m_storage.OpenStream(&stream, streamName, STGM_READ | STGM_SHARE_EXCLUSIVE))
            stream = nullptr;
    }
    if (!stream)
        return FALSE;
    STATSTG stat{};
    if (FAILED(stream->Stat(&stat, STATFLAG_NONAME))) {
        stream->Release();
        return FALSE;
    }
    // Set only once Stat has given a size, so a failure above leaves m_stream null and Size at 0.
    m_stream = stream;
    m_size = static_cast<LONGLONG>(stat.cbSize.QuadPart);
    return TRUE;
}

HRESULT QVXASyncFileStream::SetPointer(LONGLONG position)
{
    if (!m_stream)
        return S_OK;
    LARGE_INTEGER move;
    move.QuadPart = position;
    return m_stream->Seek(move, STREAM_SEEK_SET, nullptr);
}

HRESULT QVXASyncFileStream::Read(BYTE* buffer, DWORD count, BOOL, LPDWORD read)
{
    CAutoLock lock(&m_lock);
    if (read)
        *read = 0;
    if (!m_stream)
        return S_OK;
    ULONG got = 0;
    const HRESULT hr = m_stream->Read(buffer, count, &got);
    if (read)
        *read = got;
    return hr;
}

LONGLONG QVXASyncFileStream::Size(LONGLONG* available)
{
    if (available)
        *available = m_size;
    return m_size;
}

} // namespace tavex::filters
