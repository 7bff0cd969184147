// A zip library whose results and events a test scripts, recording what the
// wrapper asked of it.
#pragma once

#include <platform/zip/ZipLibrary.h>

#include <QFile>
#include <QFileInfo>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace tavex::test {

// Shared by the test and the library through a shared_ptr, so a test can still read what was
// recorded after the wrapper has destroyed its library.
struct ZipScript {
    // Results of the next calls; empty queues give 0.
    std::deque<uint32_t> zipResults, unzipResults, testResults;
    // Events each zip or unzip sends before it ends (event 12 follows).
    std::vector<zip::ZipEventRecord> zipEvents, unzipEvents;
    // What the wrapper did.
    int zips = 0, unzips = 0, tests = 0, aborts = 0;
    // One entry per Zip call, taken before the call creates the archive.
    std::vector<bool> archiveExistedAtZip;
    std::vector<QString> passwordsSet; // non-empty passwords only
    // The files and base folder as they stood at the start of the latest run, whether zip, unzip
    // or test.
    QStringList filesAtLastRun;
    QString baseAtLastRun;
    uint64_t splitSize = 0;
    QStringList contents;
};

class ScriptedZipLibrary final : public zip::IZipLibrary
{
public:
    explicit ScriptedZipLibrary(std::shared_ptr<ZipScript> script) : m_script(std::move(script)) {}

    void SetEventCallback(zip::ZipEventCallback callback) override { m_callback = std::move(callback); }
    void SetZipFileName(const QString& path) override { m_archive = path; }
    void SetPassword(const QString& password) override
    {
        if (!password.isEmpty())
            m_script->passwordsSet.push_back(password);
    }
    void SetBaseFolder(const QString& folder) override { m_base = folder; }
    void SetUnzipToFolder(const QString&) override {}
    void SetPathOption(int) override {}
    void SetSplitSize(uint64_t bytes) override { m_script->splitSize = bytes; }
    void SetOption(int, int) override {}
    void ClearFilesToProcess() override { m_files.clear(); }
    void AddFileToProcess(const QString& name) override { m_files << name; }

    // Leaves a two-byte file at the archive's path, even when the scripted result is an error, so
    // code that later looks for the archive finds one.
    uint32_t Zip() override
    {
        ++m_script->zips;
        // Has to come before the open below, which would create the file and make every answer
        // true.
        m_script->archiveExistedAtZip.push_back(QFileInfo::exists(m_archive));
        QFile archive(m_archive);
        if (archive.open(QIODevice::WriteOnly))
            archive.write("PK");
        return Run(zip::ZIP_OP_ZIP, m_script->zipEvents, m_script->zipResults);
    }
    uint32_t Unzip() override
    {
        ++m_script->unzips;
        return Run(zip::ZIP_OP_UNZIP, m_script->unzipEvents, m_script->unzipResults);
    }
    uint32_t TestZipFile() override
    {
        ++m_script->tests;
        // A test run has no scripted events, so the callback gets only the completion.
        return Run(zip::ZIP_OP_TEST, {}, m_script->testResults);
    }
    int GetCurrentOperation() const override { return m_operation; }
    // Only sets a flag, which Run checks between events, so it takes effect when called from the
    // event callback. An abort made before a run is forgotten when the run starts.
    void Abort() override
    {
        ++m_script->aborts;
        m_aborted = true;
    }
    bool ListContents(QStringList& names) override
    {
        names = m_script->contents;
        return true;
    }

private:
    // The common course of the three operations: take the next result, send the events, then
    // report completion.
    uint32_t Run(int operation, const std::vector<zip::ZipEventRecord>& events, std::deque<uint32_t>& results)
    {
        m_operation = operation;
        m_aborted = false;
        m_script->filesAtLastRun = m_files;
        m_script->baseAtLastRun = m_base;
        uint32_t result = 0;
        // The result is used up even if the run is then aborted. With results {5} and an abort
        // during the first of three events, one event is sent, the run ends with ZIP_ABORTED, and
        // the next run gives 0.
        if (!results.empty()) {
            result = results.front();
            results.pop_front();
        }
        for (zip::ZipEventRecord record : events) {
            if (m_aborted)
                break;
            if (m_callback)
                m_callback(record);
        }
        if (m_aborted)
            result = zip::ZIP_ABORTED;
        // Completion is sent after an abort too, and it carries the same code that the call
        // returns.
        zip::ZipEventRecord complete;
        complete.event = zip::ZIP_EVENT_COMPLETE;
        complete.code = result;
        if (m_callback)
            m_callback(complete);
        // Cleared only after the completion callback, so GetCurrentOperation still names the
        // operation during every event.
        m_operation = zip::ZIP_OP_NONE;
        return result;
    }

    std::shared_ptr<ZipScript> m_script;
    zip::ZipEventCallback m_callback;
    QString m_archive, m_base;
    QStringList m_files;
    int m_operation = zip::ZIP_OP_NONE;
    bool m_aborted = false;
};

} // namespace tavex::test
