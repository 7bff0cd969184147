/*
 * Archives are serialized into memory first and reach the disk only when the callback has
 * succeeded, so a callback that refuses or throws leaves the target unopened. WriteArchiveFile
 * then passes the bytes through QSaveFile and commits them. ReadArchiveFile runs the caller's
 * reader over the opened file and turns its failures into a result value.
 */
#include <project/ArchiveFiles_p.h>

#include <platform/win/File.h>

#include <QSaveFile>

#include <cstdlib>

namespace tavex::project {
namespace {

std::function<void(const CString&)>& WrittenHook()
{
    static std::function<void(const CString&)> hook;
    return hook;
}

} // namespace

void SetArchiveWrittenHookForTesting(std::function<void(const CString& path)> hook)
{
    WrittenHook() = std::move(hook);
}

bool WriteArchiveFile(const CString& path, const std::function<bool(CArchive&)>& write, CString* error)
{
    CMemFile memory;
    bool ok = false;
    try {
        CArchive ar(&memory, CArchive::store);
        ok = write(ar);
        // Close flushes what ar still buffers and may throw, so it stays inside the try and ahead
        // of GetLength.
        ar.Close();
    } catch (CException* e) {
        e->Delete();
        ok = false;
    }
    if (!ok)
        return false;
    const ULONGLONG length = memory.GetLength();
    // Detach hands the buffer over to this function, which frees it whether or not the file could
    // be written.
    BYTE* bytes = memory.Detach();
    QSaveFile file(NativePath(path));
    ok = file.open(QIODevice::WriteOnly) &&
         file.write(reinterpret_cast<const char*>(bytes), static_cast<qint64>(length)) == static_cast<qint64>(length);
    std::free(bytes);
    if (ok) {
        ok = file.commit();
        if (!ok && error)
            *error = CString(file.errorString());
        if (ok && WrittenHook())
            WrittenHook()(path);
    } else {
        if (error)
            *error = CString(file.errorString());
        file.cancelWriting();
    }
    return ok;
}

ArchiveRead ReadArchiveFile(const CString& path, const std::function<void(CArchive&)>& read)
{
    CFile file;
    if (path.IsEmpty() || !file.Open(path, CFile::modeRead | CFile::shareDenyWrite))
        return ArchiveRead::Missing;
    try {
        CArchive ar(&file, CArchive::load);
        read(ar);
        ar.Close();
    } catch (CException* e) {
        e->Delete();
        return ArchiveRead::Damaged;
    } catch (const std::bad_alloc&) {
        return ArchiveRead::Damaged;
    }
    return ArchiveRead::Complete;
}

} // namespace tavex::project
