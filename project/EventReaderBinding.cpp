// Binding a recording's capture files to the event-reader plug-ins: the
// marker and task streams first, then one stream per further reader class in
// the order its first file is met. A capture file names its reader by the
// class identifier at offset 12 (format 0x10300 on) or, in older files, by
// its extension. Only classes of the readers' category are created
// (CManagerApp), and "FileNames" entries that could reach outside RO_DATA
// are never made search patterns.
// Tests: tests/test_event_binding.cpp.
#include <project/EventReaderBinding.h>

#include <utility/FileItems.h>
#include <project/ManagerApp.h>
#include <project/QVXSorvaSession.h>

#include <controls/ProgressScope.h>
#include <resources/manager/host_ids.h>

#include <platform/com/Bstr.h>
#include <platform/com/Variant.h>
#include <platform/win/MessageBox.h>
#include <platform/win/Time.h>

#include <QDir>
#include <QFile>

using tavex::project::JoinPath;

namespace {

constexpr DWORD kFirstVersionWithClass = 0x10300;
constexpr HRESULT kFileVersionTooNew = static_cast<HRESULT>(0x80040200u);
constexpr ULONG kNeutralEnglish = 0x0409;

struct LegacyReader {
    const char16_t* extension;
    DWORD kind;
    CLSID clsid;
};

constexpr LegacyReader kLegacyReaders[] = {
    {u"mse", 0x8, CLSID_CoMouseEvents},  {u"kbd", 0x2, CLSID_CoKeybEvents},   {u"sorv", 0x2000, CLSID_CoAAEvents},
    {u"tcf", 0x100, CLSID_CoTextEvents}, {u"mrk", 0x4, CLSID_CoMarkerEvents}, {u"bvt", 0x10, CLSID_CoBrowserEvents},
};

constexpr const char16_t* kNeverCapture[] = {u"bidx", u"asf", u"midx", u"pidx", u"tidx",
                                             u"wav",  u"avi", u"wmv",  u"xml"};

// The text after the last dot; empty without a dot.
QString ExtensionOf(const QString& name)
{
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot + 1);
}

QString Q(const CString& text)
{
    return text.qt();
}

// The files of the folder (no sub-folders), in name order.
QFileInfoList FilesOf(const CString& folder)
{
    QDir dir(Q(folder));
    return dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// A "FileNames" entry may only name files of RO_DATA itself.
bool IsSafeBaseName(const CString& entry)
{
    const QString text = Q(entry);
    return !text.isEmpty() && !text.contains(QLatin1Char('\\')) && !text.contains(QLatin1Char('/')) &&
           !text.contains(QLatin1Char(':')) && !text.contains(QStringLiteral(".."));
}

// The entry's wildcard "entry.*" as a test of one file name.
bool MatchesBaseName(const QString& fileName, QString entry)
{
    if (entry.endsWith(QStringLiteral(".*"), Qt::CaseInsensitive))
        entry.chop(2);
    const QString prefix = entry + QLatin1Char('.');
    return fileName.startsWith(prefix, Qt::CaseInsensitive);
}

} // namespace

namespace tavex::project {

bool IsCaptureFileCandidate(LPCWSTR fileName)
{
    const QString extension = ExtensionOf(QString::fromUtf16(fileName ? fileName : u""));
    for (const char16_t* excluded : kNeverCapture) {
        if (extension.compare(QString::fromUtf16(excluded), Qt::CaseInsensitive) == 0)
            return false;
    }
    return true;
}

bool GetCaptureFileHandler(LPCWSTR path, CLSID* clsid)
{
    const QString filePath = QString::fromUtf16(path ? path : u"");
    const QString extension = ExtensionOf(QFileInfo(filePath).fileName());
    const LegacyReader* legacy = nullptr;
    for (const LegacyReader& reader : kLegacyReaders) {
        if (extension.compare(QString::fromUtf16(reader.extension), Qt::CaseInsensitive) == 0)
            legacy = &reader;
    }
    QFile file(filePath);
    if (QFileInfo(filePath).isDir() || !file.open(QIODevice::ReadOnly))
        return false;
    if (legacy) {
        unsigned char version[4];
        if (!file.seek(4))
            return false;
        if (file.read(reinterpret_cast<char*>(version), 4) == 4) {
            const DWORD value =
                DWORD(version[0]) | DWORD(version[1]) << 8 | DWORD(version[2]) << 16 | DWORD(version[3]) << 24;
            if (value < kFirstVersionWithClass) {
                *clsid = legacy->clsid;
                return true;
            }
        }
    }
    unsigned char bytes[16];
    if (!file.seek(12) || file.read(reinterpret_cast<char*>(bytes), 16) != 16)
        return false;
    GUID id;
    id.Data1 = DWORD(bytes[0]) | DWORD(bytes[1]) << 8 | DWORD(bytes[2]) << 16 | DWORD(bytes[3]) << 24;
    id.Data2 = static_cast<WORD>(bytes[4] | bytes[5] << 8);
    id.Data3 = static_cast<WORD>(bytes[6] | bytes[7] << 8);
    for (int i = 0; i < 8; ++i)
        id.Data4[i] = bytes[8 + i];
    *clsid = id;
    return true;
}

CString FormatEventComponentError(int problem, bool found, const CString& name, DWORD majorVersion, DWORD minorVersion,
                                  const CString& url, const CString& filePath, ITavexEventStream* stream)
{
    UINT heading = 0;
    UINT detail = 0;
    CString argument;
    if (problem == QVXSorvaSession::SE_READER_NOT_CREATED) {
        heading = IDS_READER_NOT_FOUND;
        detail = !found ? IDS_READER_FILE_UNREADABLE : url.IsEmpty() ? IDS_READER_INSTALL : IDS_READER_INSTALL_FROM;
        argument = found ? name : filePath;
    } else if (problem == QVXSorvaSession::SE_READER_TOO_NEW) {
        heading = IDS_READER_OUT_OF_DATE;
        detail = !found ? IDS_READER_UPGRADE_STREAM : url.IsEmpty() ? IDS_READER_UPGRADE : IDS_READER_UPGRADE_FROM;
        argument = name;
        if (!found) {
            BSTR streamName = nullptr;
            if (stream && SUCCEEDED(stream->GetStreamName(kNeutralEnglish, &streamName)) && streamName)
                argument = CStringFromBSTR(streamName);
            else
                argument = filePath;
            SysFreeString(streamName);
        }
    } else {
        return {};
    }
    CString text;
    text.LoadString(heading);
    CString format;
    format.LoadString(detail);
    CString detailText;
    detailText.Format(format, argument.GetString(), static_cast<int>(majorVersion >> 16),
                      static_cast<int>(majorVersion & 0xFFFF), static_cast<int>(minorVersion >> 16),
                      static_cast<int>(minorVersion & 0xFFFF), url.GetString());
    return text + detailText;
}

void ReportEventComponentError(int problem, bool found, const CString& name, DWORD majorVersion, DWORD minorVersion,
                               const CString& url, const CString& filePath, ITavexEventStream* stream)
{
    const CString text =
        FormatEventComponentError(problem, found, name, majorVersion, minorVersion, url, filePath, stream);
    if (!text.IsEmpty())
        AfxMessageBox(text, MB_ICONEXCLAMATION | MB_OK);
}

} // namespace tavex::project

bool QVXSorvaSession::FindReaderInfo(const GUID& clsid, DWORD& majorVersion, DWORD& minorVersion, CString& name,
                                     CString& url)
{
    DWORD major = 0, minor = 0;
    CString readerName, readerUrl;
    if (m_summary.GetEventReaderInfo(clsid, major, minor, readerName, readerUrl) != 0)
        return false;
    majorVersion = major;
    minorVersion = minor;
    name = readerName;
    url = readerUrl;
    return true;
}

bool QVXSorvaSession::LoadEventStreams(CProgressScope& progress)
{
    SYSTEMTIME startTime{};
    const DWORD startTick = m_summary.GetSessionStartTime(&startTime);
    return LoadEventStreams(progress, startTick, startTime);
}

namespace {

// One binding run: the classes made in this run beside their streams.
class CBindingRun
{
public:
    CBindingRun(QVXSorvaSession& recording, CProgressScope& progress) : m_recording(recording), m_progress(progress) {}

    bool result = true;
    ITavexProject* project = nullptr;
    VARIANT tick{};
    VARIANT date{};
    BSTR tempFolder = nullptr;
    BSTR modifiedFolder = nullptr;

    ~CBindingRun()
    {
        VariantClear(&tick);
        VariantClear(&date);
        SysFreeString(tempFolder);
        SysFreeString(modifiedFolder);
    }

    void Report(int problem, const GUID& clsid, const CString& path, ITavexEventStream* stream)
    {
        DWORD major = 0, minor = 0;
        CString name, url;
        const bool found = m_recording.FindReaderInfo(clsid, major, minor, name, url);
        m_progress.PauseTiming();
        tavex::project::ReportEventComponentError(problem, found, name, major, minor, url, path, stream);
        m_progress.ResumeTiming();
    }

    CComPtr<ITavexEventStream> Create(const GUID& clsid, const CString& pathForMessage)
    {
        DWORD major = 0, minor = 0;
        CString name, url;
        m_recording.FindReaderInfo(clsid, major, minor, name, url);
        CComPtr<ITavexEventStream> stream;
        if (FAILED(CManagerApp::CreateEventStream(clsid, url, major, minor, &stream)) || !stream) {
            Report(QVXSorvaSession::SE_READER_NOT_CREATED, clsid, pathForMessage, nullptr);
            result = false;
            return nullptr;
        }
        return stream;
    }

    void Introduce(ITavexEventStream* stream)
    {
        stream->SetRecording(static_cast<ITavexRecording*>(&m_recording));
        stream->SetProject(project);
        stream->SetStartTime(tick, date);
        stream->SetTempDirectory(tempFolder);
    }

    void Append(const GUID& clsid, ITavexEventStream* stream)
    {
        m_recording.AddStream(stream);
        m_classes.push_back(clsid);
        m_streams.emplace_back(stream);
    }

    ITavexEventStream* Find(const GUID& clsid) const
    {
        for (std::size_t i = 0; i < m_classes.size(); ++i) {
            if (m_classes[i] == clsid)
                return m_streams[i];
        }
        return nullptr;
    }

    // Reads the file into its class's stream, making the stream when the
    // class is new; true when the file was read.
    bool Handle(const GUID& clsid, const CString& path)
    {
        ITavexEventStream* stream = Find(clsid);
        CComPtr<ITavexEventStream> made;
        if (!stream) {
            made = Create(clsid, path);
            if (!made)
                return false;
            Introduce(made);
            stream = made;
        }
        BSTR file = AllocSysString(path);
        const HRESULT hr = file ? stream->ReadEventFile(file) : E_OUTOFMEMORY;
        SysFreeString(file);
        if (made)
            Append(clsid, made);
        if (FAILED(hr)) {
            if (hr == kFileVersionTooNew)
                Report(QVXSorvaSession::SE_READER_TOO_NEW, clsid, path, stream);
            result = false;
            return false;
        }
        return true;
    }

private:
    QVXSorvaSession& m_recording;
    CProgressScope& m_progress;
    std::vector<GUID> m_classes;
    std::vector<CComPtr<ITavexEventStream>> m_streams;
};

} // namespace

bool QVXSorvaSession::LoadEventStreams(CProgressScope& progress, DWORD startTick, const SYSTEMTIME& startTime)
{
    CProgressScope scope(1000);
    CBindingRun run(*this, progress);
    CComPtr<ITavexProject> project;
    if (m_study)
        m_study->QueryInterface(__uuidof(ITavexProject), reinterpret_cast<void**>(&project));
    run.project = project;
    run.tick.vt = VT_I4;
    run.tick.lVal = static_cast<LONG>(startTick);
    run.date.vt = VT_DATE;
    SYSTEMTIME time = startTime;
    SystemTimeToVariantTime(&time, &run.date.date);
    run.tempFolder = AllocSysString(m_temporaryFolder);
    run.modifiedFolder = AllocSysString(m_modifiedDataFolder);

    // Phase 1: the editable streams. Without a file to name, a missing
    // class's message names the folder its edits live in.
    for (const CLSID& clsid : {CLSID_CoMarkerEvents, CLSID_CoTaskEvents}) {
        CComPtr<ITavexEventStream> stream = run.Create(clsid, m_modifiedDataFolder);
        if (!stream)
            continue;
        CComPtr<ITavexEditableStream> editable;
        if (FAILED(stream->QueryInterface(__uuidof(ITavexEditableStream), reinterpret_cast<void**>(&editable))) ||
            !editable)
            continue;
        run.Introduce(editable);
        if (FAILED(editable->SetModifiedFileDirectory(run.modifiedFolder)))
            run.result = false;
        run.Append(clsid, editable);
    }

    // Phase 2: the files of each "FileNames" entry, their progress by size.
    QStringList processed;
    const QFileInfoList files = FilesOf(m_dataFolder);
    CString entry;
    for (int index = 0; m_summary.GetFileName(index, entry) == 0; ++index) {
        if (!IsSafeBaseName(entry))
            continue;
        for (const QFileInfo& info : files) {
            const QString name = info.fileName();
            if (!MatchesBaseName(name, Q(entry)))
                continue;
            const CString path = JoinPath(m_dataFolder, CString(name));
            CLSID clsid;
            if (!tavex::project::IsCaptureFileCandidate(CString(name)) ||
                !tavex::project::GetCaptureFileHandler(path, &clsid))
                continue;
            processed.push_back(name);
            if (run.Handle(clsid, path) && info.size() > 0)
                progress.CompleteWork(PROGRESS_WORK_COPY_BYTES, static_cast<double>(info.size()) / 100000.0);
        }
    }

    // Phase 3: every other file of RO_DATA.
    for (const QFileInfo& info : files) {
        const QString name = info.fileName();
        const CString path = JoinPath(m_dataFolder, CString(name));
        CLSID clsid;
        if (!tavex::project::IsCaptureFileCandidate(CString(name)) ||
            !tavex::project::GetCaptureFileHandler(path, &clsid))
            continue;
        if (processed.contains(name, Qt::CaseInsensitive))
            continue;
        run.Handle(clsid, path);
    }

    progress.SetPercent(98);
    return run.result;
}
