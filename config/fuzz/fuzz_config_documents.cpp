// The configuration documents of a recording from another machine, read as
// the recording's load reads them: the session summary with its user
// fields, settings and hardware sections and the study configuration, the
// marker definitions file (both roots) and the recording's marker list.
#include <config/MarkerMap.h>
#include <config/QVXSorvaHWConfig.h>
#include <config/QVXSorvaSessConfig.h>
#include <config/QVXSorvaSessMetaConfig.h>
#include <config/QVXSorvaSessSummary.h>
#include <config/RecordingMarkers.h>
#include <config/StudyConfig.h>
#include <platform/testing/FuzzSupport.h>
#include <platform/win/File.h>
#include <utility/XmlDocumentFile.h>

namespace {

// The result points into s and is lost when s is changed or destroyed, so the caller has to keep
// the QString alive while the pointer is in use.
LPCWSTR W(const QString& s)
{
    return reinterpret_cast<LPCWSTR>(s.utf16());
}

bool Read(const QString& path, QVXXmlString& document)
{
    CFile file;
    if (!file.Open(W(path), CFile::modeRead | CFile::shareDenyWrite))
        return false;
    // archive is declared inside the try so that it is destroyed before file. Input that cannot be
    // loaded can arrive as an exception, which is freed here and turned into false.
    try {
        CArchive archive(&file, CArchive::load);
        archive >> document;
    } catch (CException* e) {
        e->Delete();
        return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    tavex::fuzzing::Prepare();
    const QString path = tavex::fuzzing::InputFile(data, size, QStringLiteral("SessionSummary.xml"));
    try {
        QVXXmlString document;
        // The section readers share this one loaded document, so a file that Read rejects skips
        // them all.
        if (Read(path, document)) {
            QVXSorvaSessSummary summary;
            summary.ReadSection(document, TRUE);
            CString guid;
            summary.GetUUIDString(guid);
            QVXSorvaneConfigBase::ReadFileVersion(document);
            CStringArray names;
            summary.GetApplicationNames(names, TRUE);
            summary.GetWndClassNames(names, FALSE);
            summary.GetFileNames(names);
            QVXSorvaSessMetaConfig fields;
            fields.ReadSection(document, FALSE);
            QVXSorvaSessConfig settings;
            settings.ReadSection(document, TRUE);
            QVXSorvaHWConfig hardware;
            hardware.ReadSection(document, TRUE);
            CStudyConfig study;
            study.ReadXml(document);
        }
        // These loaders take the path instead of the loaded document, so they run even when Read
        // has failed.
        CMarkerMap markers;
        markers.LoadFromFile(W(path), true);
        markers.LoadFromFile(W(path), false);
        CRecordingMarkers recordingMarkers;
        recordingMarkers.LoadFromFile(W(path));
    } catch (CMemoryException* e) {
        e->Delete();
    }
    return 0;
}
