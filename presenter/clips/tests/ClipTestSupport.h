// Helpers of the clip model's tests: texts, identities, archives in memory.
#pragma once

#include <platform/com/Guid.h>
#include <platform/win/Archive.h>
#include <platform/win/CString.h>
#include <platform/win/File.h>

#include <QString>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace clip_test {

using Bytes = std::vector<std::uint8_t>;

inline QString Q(const CString& text)
{
    return text.qt();
}

inline CString C(const QString& text)
{
    return CString(text);
}

inline GUID GuidOf(BYTE value)
{
    GUID guid;
    guid.Data1 = 0x01010101u * value;
    guid.Data2 = static_cast<WORD>(0x0101u * value);
    guid.Data3 = static_cast<WORD>(0x0101u * value);
    for (BYTE& b : guid.Data4)
        b = value;
    return guid;
}

// What write puts into a storing archive.
inline Bytes Stored(const std::function<void(CArchive&)>& write)
{
    CMemFile file;
    {
        CArchive archive(&file, CArchive::store);
        write(archive);
        archive.Close();
    }
    Bytes bytes(static_cast<std::size_t>(file.GetLength()));
    file.SeekToBegin();
    if (!bytes.empty())
        file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    return bytes;
}

// Reads with read; true when the archive was read to its last byte.
inline bool LoadedToEnd(Bytes bytes, const std::function<void(CArchive&)>& read)
{
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive archive(&file, CArchive::load);
    read(archive);
    BYTE extra = 0;
    return archive.Read(&extra, 1) == 0;
}

// The cause of the CArchiveException* that f throws, or -1.
inline int ArchiveCause(const std::function<void()>& f)
{
    try {
        f();
    } catch (CArchiveException* e) {
        const int cause = e->m_cause;
        e->Delete();
        return cause;
    }
    return -1;
}

} // namespace clip_test
