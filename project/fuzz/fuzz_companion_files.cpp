// The companion files beside a project file from another machine, read as
// opening the project reads them, with their clips (video, title and graph
// clips in their archive form): the first byte chooses the file (bits 0-1:
// storyboards, title clips, title clip folders, the trees' state) and, in
// bit 2, a project of the version before storyboard lists; the rest is the
// file. What was read is then written back beside it, as a save does.
#include <platform/testing/FuzzSupport.h>
#include <presenter/clips/ClipFactory.h>
#include <reporter/ReportClip.h>
#include <project/ManagerProject.h>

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
        const QString path = tavex::fuzzing::Home() + QStringLiteral("/Companions");
        QDir().mkpath(path);
        PlugPresenterClips();
        PlugReporterClips();
        return path;
    }();
    static const char16_t* const kExtensions[] = {u"ssc", u"stc", u"stcf", u"stv"};
    const unsigned which = data[0] & 3;
    CManagerProject::DestroyInstance();
    CManagerProject* project = CManagerProject::GetInstance();
    project->SetProjectFile(W(folder + QStringLiteral("/Study.tpr")));
    project->SetFileVersion((data[0] & 4) ? 0x10100 : kProjectFileVersion);
    for (const char16_t* extension : kExtensions)
        QFile::remove(project->GetCompanionPath(extension).qt());
    const CString path = project->GetCompanionPath(kExtensions[which]);
    tavex::fuzzing::InputFile(data + 1, size - 1, path.qt().mid(tavex::fuzzing::Home().size() + 1));
    if (which == 3)
        project->LoadTreeState(path);
    else
        project->LoadCompanionFiles();
    project->SetFileVersion(kProjectFileVersion);
    const CString copy = project->GetCompanionPath(u"copy");
    switch (which) {
    case 0:
        project->SaveStoryboards(copy);
        project->LoadStoryboards(copy);
        break;
    case 1:
        project->SaveTitleClips(copy);
        break;
    case 3:
        project->SaveTreeState(copy);
        break;
    default:
        project->SaveCompanionFiles();
        break;
    }
    CManagerProject::DestroyInstance();
    return 0;
}
