// The project file and its archive companions from another machine, read as
// opening a project reads them: the first byte chooses the 2.x text (the
// studies), the 1.x text (the recording folders), the study's graph file or
// its graph folder list; the rest is the file. Recordings the text names
// are missing and skipped, as the user's Skip would.
#include <platform/testing/FuzzSupport.h>
#include <platform/win/File.h>
#include <project/ManagerProject.h>
#include <project/OpenSessionErrorDlg.h>
#include <project/QVXSorvaSession.h>
#include <project/TavexStudy.h>
#include <resources/manager/project_ids.h>
#include <utility/XmlDocumentFile.h>

#include <QDir>
#include <QFile>

namespace {

LPCWSTR W(const QString& s)
{
    return reinterpret_cast<LPCWSTR>(s.utf16());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    tavex::fuzzing::Prepare();
    if (size < 1)
        return 0;
    static const QString folder = [] {
        const QString path = tavex::fuzzing::Home() + QStringLiteral("/Project");
        QDir().mkpath(path);
        COpenSessionErrorDlg::SetScript([](const COpenSessionErrorDlg&) { return int(IDC_OPEN_SESSION_SKIP); });
        CManagerProject::GetInstance()->SetProjectFile(W(path + QStringLiteral("/Study.tpr")));
        return path;
    }();
    CManagerProject* project = CManagerProject::GetInstance();
    for (const auto& study : project->GetStudies()) {
        study->Close();
        project->DeleteStudy(study);
    }
    const unsigned which = data[0] % 4;
    if (which >= 2) {
        CComPtr<CTavexStudy> study;
        study.Attach(new CTavexStudy());
        study->SetStudyGUID(GUID{0x66, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0x66}});
        CString arv, arvf;
        if (!study->GetGraphFilePath(W(folder), arv, false) || !study->GetGraphFilePath(W(folder), arvf, true))
            return 0;
        QFile::remove(arv.qt());
        QFile::remove(arvf.qt());
        const QString target = which == 2 ? arv.qt() : arvf.qt();
        const QString name = target.mid(tavex::fuzzing::Home().size() + 1);
        tavex::fuzzing::InputFile(data + 1, size - 1, name);
        study->LoadGraphs(W(folder));
        study->Close();
        return 0;
    }
    const QString path = tavex::fuzzing::InputFile(data + 1, size - 1, QStringLiteral("Project/target"));
    QVXXmlString document;
    CFile file;
    if (!file.Open(W(path), CFile::modeRead))
        return 0;
    try {
        CArchive archive(&file, CArchive::load);
        archive >> document;
    } catch (CException* e) {
        e->Delete();
        return 0;
    }
    if (which == 0)
        project->ReadStudies(document);
    else
        project->LoadVersion1Folders(document);
    for (const auto& study : project->GetStudies()) {
        std::vector<std::shared_ptr<QVXSorvaSession>> sessions;
        study->GetAllSessions(sessions);
    }
    return 0;
}
