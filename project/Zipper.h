// The zip wrapper of the project and recording model: one operation's
// settings (archive, password, folders, files), applied to a zip library
// instance right before the operation; the library's per-file warnings and
// skipped files; and the progress subclass that every import and export
// shares.
//
// Tests: tests/test_zipper.cpp.
#pragma once

#include <platform/win/CString.h>
#include <platform/win/Sync.h>
#include <platform/win/WinTypes.h>
#include <platform/zip/ZipLibrary.h>

#include <functional>
#include <memory>
#include <vector>

class QWidget;
class CProgressScope;

// Results of the library that callers interpret.
constexpr DWORD ZIPPER_RESULT_OK = tavex::zip::ZIP_OK;
constexpr DWORD ZIPPER_RESULT_WARNINGS = tavex::zip::ZIP_WARNINGS;
constexpr DWORD ZIPPER_RESULT_SKIPPED = tavex::zip::ZIP_SKIPPED_FILES;
constexpr DWORD ZIPPER_RESULT_CANCELLED = tavex::zip::ZIP_ABORTED;
constexpr DWORD ZIPPER_RESULT_WRONG_PASSWORD = tavex::zip::ZIP_WRONG_PASSWORD;
constexpr DWORD ZIPPER_WARNING_HARMLESS = tavex::zip::ZIP_WARNING_EMPTY_FILE;

// The part size of split archives.
constexpr uint64_t ZIPPER_PART_SIZE = 600000000;

class CZipper
{
public:
    struct FileCode {
        CString name;
        DWORD code = 0;
    };
    using LibraryFactory = std::function<std::unique_ptr<tavex::zip::IZipLibrary>()>;

    CZipper();
    virtual ~CZipper();
    CZipper(const CZipper&) = delete;
    CZipper& operator=(const CZipper&) = delete;

    // The library every later wrapper makes (tests script one); null restores libzip's.
    static void SetLibraryFactory(LibraryFactory factory);
    // Sees every library event before its receiver does, so a test can act
    // at a chosen file (the shared instance keeps its library); null removes it.
    static void SetEventHookForTesting(std::function<void(tavex::zip::ZipEventRecord&)> hook);

    void SetZipFileName(const CString& path);
    void SetPassword(const CString& password);
    void SetUnzipFolder(const CString& folder);
    // A backslash is appended when missing; null clears the base folder.
    void SetBasePath(LPCWSTR folder);
    void AddFileToZip(const CString& path);
    void AddFileToExtract(const CString& name);
    int AddFolderToZip(const CString& folder, bool recurse);

    bool Zip(bool removeOld, bool deleteSources, bool showWarnings, bool verify, QWidget* owner);
    bool Unzip();
    int ListContents(std::vector<CString>& names);
    void DeleteSourceFiles();
    void Reset(bool deleteSources, bool clearWarnings);
    virtual void OnEvent(tavex::zip::ZipEventRecord& record);

    DWORD GetLastResult() const { return m_lastResult; }
    const std::vector<FileCode>& GetSkippedFiles() const { return m_skipped; }
    const std::vector<FileCode>& GetWarnings() const { return m_warnings; }
    const std::vector<CString>& GetFilesWith323() const { return m_files323; }
    const CString& GetZipFileName() const { return m_zipFileName; }
    bool HasLibrary() const { return m_library != nullptr; }

    bool m_showWarnings = false;
    int m_pathOption = 0;

protected:
    // Makes this object the receiver of the library's events.
    void BecomeEventReceiver();
    // The library's abort, for the progress subclass.
    void AbortOperation();
    int CurrentOperation() const;

    std::unique_ptr<tavex::zip::IZipLibrary> m_library;
    CString m_zipFileName;
    std::vector<CString> m_filesToZip;
    std::vector<CString> m_filesToExtract;
    std::vector<CString> m_files323;
    CString m_unzipFolder;
    CString m_password;
    DWORD m_lastResult = 0;
    CString m_basePath;
    std::vector<FileCode> m_skipped;
    std::vector<FileCode> m_warnings;
    CCriticalSection m_lock;

    friend class CProgressZipper;
};

// Flushes the archive and its parts (02, 03, ... while they exist) to disk;
// false for an empty path, a missing file or a folder.
bool FlushArchiveToDisk(const CString& path, bool withParts);

class CProgressZipper : public CZipper
{
public:
    CProgressZipper();
    ~CProgressZipper() override;

    static CProgressZipper& Instance();

    void Begin();
    void SetTitle(const CString& text);
    void SetStatus(const CString& text);
    void PauseTiming();
    void ResumeTiming();
    // Closes the scope Begin opened; an operation that fails before its
    // completion event would otherwise leave it open past the caller.
    void End();
    void OnEvent(tavex::zip::ZipEventRecord& record) override;

    // 518 after a cancel, 1004 after a wrong password, else the last completion's result.
    DWORD GetEventResult() const { return m_eventResult; }
    DWORD GetTotalElapsed() const { return m_totalElapsed; }
    // The delay of the scopes Begin opens (ms; 0xFFFFFFFF never shows the dialog).
    void SetProgressDelay(UINT delay) { m_progressDelay = delay; }
    UINT GetProgressDelay() const { return m_progressDelay; }

protected:
    // Whether the user cancelled the open scope (a seam for tests).
    virtual bool ScopeCancelled() const;
    CProgressScope* Scope() const { return m_scope.get(); }

private:
    bool OpenScope();
    void CloseScope();

    std::unique_ptr<CProgressScope> m_scope;
    bool m_scopeForPause = false; // m_scope was opened by PauseTiming alone
    CString m_title;
    CString m_status;
    DWORD m_eventResult = 0;
    DWORD m_totalElapsed = 0;
    uint64_t m_unitsReported = 0;
    UINT m_progressDelay = 1000;
};

// Ends the shared zipper's progress when the function using it returns.
class CProgressZipperRun
{
public:
    explicit CProgressZipperRun(CProgressZipper& zipper) : m_zipper(zipper) {}
    ~CProgressZipperRun() { m_zipper.End(); }
    CProgressZipperRun(const CProgressZipperRun&) = delete;
    CProgressZipperRun& operator=(const CProgressZipperRun&) = delete;

private:
    CProgressZipper& m_zipper;
};

