// The index of AVI 2.0 (OpenDML) files over 1 GiB with QVXC video, read
// from their super and standard indexes into a chunk table per stream, so
// that samples and key frames the AVI library cannot reach are still found.
// Tests: tests/QVXAviFile20Test.cpp.
#pragma once

#include <platform/vfw/AviFile.h>
#include <platform/win/CString.h>
#include <platform/win/File.h>

#include <cstdint>
#include <vector>

class QVXAviFile20
{
public:
    QVXAviFile20() = default;
    virtual ~QVXAviFile20();
    QVXAviFile20(const QVXAviFile20&) = delete;
    QVXAviFile20& operator=(const QVXAviFile20&) = delete;

    virtual UINT OpenMode() const { return CFile::modeRead | CFile::shareDenyWrite; }
    // Files up to 1 GiB are left to the AVI library.
    virtual bool SmallFilesByLibrary() const { return true; }

    // 0 on success; otherwise a failure code, with the reason in LastError.
    HRESULT Open(LPCWSTR path);
    void Reset();
    bool IsLoaded() const { return m_bLoaded; }
    // Why the last open failed (never shown to the user).
    const char* LastError() const { return m_pszError; }

    HRESULT ReadVideo(PAVISTREAM stream, int video, LONG first, LONG count, void* buffer, LONG size, LONG* bytes,
                      LONG* samples);
    HRESULT ReadSound(PAVISTREAM stream, int sound, LONG first, LONG count, void* buffer, LONG size, LONG* bytes,
                      LONG* samples);
    // The key frame for the sample, or -1.
    LONG FindKeyFrame(PAVISTREAM stream, int video, LONG sample);

    struct Entry {
        std::uint64_t offset; // of the chunk's data
        DWORD size;           // bit 31: not a key frame
    };
    struct StreamRecord {
        BYTE header[64] = {}; // "strh", size, the stream header
        std::vector<Entry> chunks;
        DWORD Type() const { return Le32(8); }
        DWORD Handler() const { return Le32(12); }
        DWORD Length() const { return Le32(40); }
        DWORD SuggestedBuffer() const { return Le32(44); }
        DWORD SampleSize() const { return Le32(52); }
        DWORD Le32(int at) const
        {
            return DWORD(header[at]) | DWORD(header[at + 1]) << 8 | DWORD(header[at + 2]) << 16 |
                   DWORD(header[at + 3]) << 24;
        }
    };
    const std::vector<StreamRecord>& Streams() const { return m_streams; }

protected:
    enum class Walk { ok, failed };
    virtual Walk OnChunk(DWORD id, std::uint64_t offset, int stream);
    virtual bool ReadAt(std::uint64_t offset, void* buffer, std::size_t size);

private:
    Walk WalkRiff(std::uint64_t start, std::uint64_t end, int depth, int& stream);
    Walk Fail(const char* reason);
    Walk ReadIndex(std::uint64_t offset, int stream);
    HRESULT ReadTable(const StreamRecord& record, LONG first, LONG count, void* buffer, LONG size, LONG* bytes,
                      LONG* samples);

    CFile m_file;
    bool m_bOpen = false;
    BYTE m_mainHeader[64] = {};
    DWORD m_nStreams = 0;
    std::uint64_t m_nFileSize = 0;
    std::vector<StreamRecord> m_streams;
    std::vector<int> m_video;
    std::vector<int> m_sound;
    bool m_bLoaded = false;
    bool m_bSawAvih = false, m_bSawStrh = false, m_bSawIndx = false;
    const char* m_pszError = nullptr;
};
