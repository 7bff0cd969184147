// The zip library the project model drives: one instance keeps the settings
// of one operation (archive, password, folders, path option, part size, the
// files to process), runs zip, unzip or test over libzip, and reports per-file
// events through one callback on the calling thread.
//
// Split archives are our own: libzip refuses multi-disk archives, so a split
// one is written whole and then cut into parts (x.rdg, x.r02, ...), and read
// through a source that presents its parts as one archive; Zip64 records
// carry what outgrows the end record or a central header.
//
// Tests: tests/test_zip_library.cpp, tests/test_split_archive.cpp.
#pragma once

#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

namespace tavex::zip {

// Events of the callback.
enum ZipEvent : int {
    ZIP_EVENT_SKIPPED = 6,         // a file was skipped: name, code = skip reason
    ZIP_EVENT_PROGRESS = 10,       // percent and bytes of the running operation
    ZIP_EVENT_COMPLETE = 12,       // code = the operation's result
    ZIP_EVENT_WARNING = 17,        // name, code = warning
    ZIP_EVENT_WRONG_PASSWORD = 18, // the password is missing or wrong
    ZIP_EVENT_FILE_EXISTS = 21,    // name; answer 1 replaces the existing file
};

// The running operation.
enum ZipOperation : int {
    ZIP_OP_NONE = 0,
    ZIP_OP_ZIP = 3,
    ZIP_OP_UNZIP = 4,
    ZIP_OP_TEST = 6,
    ZIP_OP_SFX = 7,
};

// Results of the operations.
enum ZipResult : uint32_t {
    ZIP_OK = 0,
    ZIP_ABORTED = 518,
    ZIP_WARNINGS = 526,      // ended, with warnings
    ZIP_SKIPPED_FILES = 527, // ended, some files were skipped
    ZIP_WRONG_PASSWORD = 1004,
    ZIP_NO_ARCHIVE_NAME = 1100,
    ZIP_NOTHING_TO_DO = 1101,
    ZIP_CANNOT_OPEN = 1102,  // missing, unreadable or not a zip archive
    ZIP_DAMAGED = 1103,      // a checksum or the compressed data is wrong
    ZIP_CANNOT_WRITE = 1104, // the archive or a part could not be written
    ZIP_MISSING_PART = 1105, // a part of a split archive is missing
    ZIP_UNSUPPORTED = 1106,  // a method, a part size or a part count this library does not handle
    ZIP_BUSY = 1107,         // an operation is already running
};

// Reasons of ZIP_EVENT_SKIPPED.
enum ZipSkipReason : uint32_t {
    ZIP_SKIP_UNSAFE_NAME = 1,   // absolute, drive letter or a ".." part
    ZIP_SKIP_LINK = 2,          // a link in the archive or on the way to the target
    ZIP_SKIP_NOT_FOUND = 3,     // a file to zip or to extract is not there
    ZIP_SKIP_NOT_REPLACED = 4,  // the file to extract exists and was kept
    ZIP_SKIP_CANNOT_READ = 5,   // a file to zip could not be read
    ZIP_SKIP_CANNOT_CREATE = 6, // the extracted file or its folder could not be made
};

// Warnings of ZIP_EVENT_WARNING.
enum ZipWarning : uint32_t {
    ZIP_WARNING_TIME_NOT_SET = 100, // the extracted file keeps the time of now
    ZIP_WARNING_EMPTY_FILE = 323,   // an empty file; harmless
};

// Encryption of written archives.
enum ZipEncryption : int {
    ZIP_ENCRYPTION_AES256 = 0,
    ZIP_ENCRYPTION_TRADITIONAL = 1,
};

struct ZipEventRecord {
    int event = 0;
    QString fileName;
    uint32_t code = 0;
    int percent = 0;
    uint64_t bytes = 0; // bytes done in the running operation
    int answer = 0;     // set by the receiver of ZIP_EVENT_FILE_EXISTS
};

using ZipEventCallback = std::function<void(ZipEventRecord&)>;

// The library's roles, as the wrapper calls them; a test scripts its own.
class IZipLibrary
{
public:
    virtual ~IZipLibrary() = default;

    virtual void SetEventCallback(ZipEventCallback callback) = 0;
    virtual void SetZipFileName(const QString& path) = 0;
    virtual void SetPassword(const QString& password) = 0;
    virtual void SetBaseFolder(const QString& folder) = 0;
    virtual void SetUnzipToFolder(const QString& folder) = 0;
    // 0: names without folders; 1: with the folders below the base or target folder.
    virtual void SetPathOption(int option) = 0;
    // 0 writes one file.
    virtual void SetSplitSize(uint64_t bytes) = 0;
    // Further options the wrapper clears before zipping: index 0 the
    // encryption (ZipEncryption), 1 compression level (0: default), 2 unused.
    virtual void SetOption(int index, int value) = 0;
    virtual void ClearFilesToProcess() = 0;
    virtual void AddFileToProcess(const QString& name) = 0;

    virtual uint32_t Zip() = 0;
    virtual uint32_t Unzip() = 0;
    virtual uint32_t TestZipFile() = 0;
    virtual int GetCurrentOperation() const = 0;
    // Asks the running operation to stop; it ends with ZIP_ABORTED.
    virtual void Abort() = 0;
    // Every stored name of the archive in archive order; false when it cannot be read.
    virtual bool ListContents(QStringList& names) = 0;

    // Self-extracting packages: the files to process, stored under their
    // plain names after the self-extractor module (its bytes head the
    // package), with the extraction folder template ("%t" the temporary
    // folder, "%r" a fresh name) and the programs to run afterwards ("%d"
    // the extraction folder). A library without them answers ZIP_UNSUPPORTED.
    virtual void SetTempFolder(const QString& folder) { (void)folder; }
    virtual void SetSfxModule(const QString& path) { (void)path; }
    virtual void SetSfxExtractFolder(const QString& folderTemplate) { (void)folderTemplate; }
    virtual void AddSfxProgram(const QString& command, const QString& parameters)
    {
        (void)command;
        (void)parameters;
    }
    // The messages of the vendor's extractor; ours shows none, so they are kept only.
    virtual void SetSfxMessage(int number, const QString& text)
    {
        (void)number;
        (void)text;
    }
    // Writes the package to the zip file name; ZIP_ABORTED after Abort, and
    // then no file is left.
    virtual uint32_t BuildSfx() { return ZIP_UNSUPPORTED; }
};

std::unique_ptr<IZipLibrary> CreateZipLibrary();

// Texts for the codes.
QString ZipResultText(uint32_t result);
QString ZipSkipText(uint32_t reason);
QString ZipWarningText(uint32_t warning);

// The name of part n (2 to 99) of a split archive: the archive name up to and
// including the first letter of its extension, and two digits (x.rdg -> x.r02).
QString ZipPartName(const QString& archive, int part);

} // namespace tavex::zip
