/*
 * Builds the example project end to end: it generates short media files, packs them into one
 * recording package per participant, and imports the packages through the project manager. The
 * imported study then gets its tasks, survey, graph and storyboard before the project is saved.
 * Packages are made before the process-wide project host is touched. The host's shell and clip
 * factory are borrowed for the import and put back on every return after that. The graph step runs
 * after the tasks have been set, and the paths handed out in `made` are the ones the registration
 * step later writes to the machine store.
 */
#include <tools/exampleproject/ExampleProject.h>

#include <interfaces/HostServices.h>
#include <project/ManagerProject.h>
#include <project/QVXSorvaSession.h>
#include <project/TavexStudy.h>

#include <presenter/clips/ClipFactory.h>
#include <presenter/clips/TitleClip.h>

#include <analysis/CAnalysisCatalog.h>
#include <analysis/CTavexAnalysisSet.h>
#include <reporter/GraphUpdater.h>
#include <reporter/GraphWndBase.h>
#include <reporter/ReportClip.h>
#include <reporter/ReportStudy.h>

#include <tools/capturegen/SampleCaptures.h>
#include <tools/packagegen/RecordingPackages.h>

#include <platform/win/AppFolders.h>
#include <platform/win/Archive.h>
#include <platform/win/File.h>
#include <platform/win/MessageBox.h>
#include <platform/win/Registry.h>
#include <utility/XmlDocumentFile.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

namespace tavex::exampleproject {

namespace {

namespace gen = tavex::capturegen;
namespace pg = tavex::packagegen;

// Opened under HKEY_LOCAL_MACHINE by RegisterExampleProject, which creates the key when it is not
// there.
constexpr const WCHAR* kProfileKey = u"Software\\Plindorex\\Tavex\\1.0\\Tavex Manager";
// Serves both as the folder name below the base and as the name given to NewProject, so the folder
// cleared at the start is the one the new project is created in. Changing one use without the
// other would leave an earlier example in the way.
const QString kProjectName = QStringLiteral("Example Project");

// Where the new project goes; nothing else of a main window is needed.
class ExampleShell : public IProjectShell
{
public:
    // The base must stay the absolute or relative form the caller passed, since both path getters
    // hand it out unchanged.
    explicit ExampleShell(QString base) : m_base(std::move(base)) {}
    bool MainWindowExists() const override { return false; }
    CString GetRecentProject(int) const override { return {}; }
    CString GetBaseProjectPath() const override { return CString(m_base); }
    CString GetPreferencesSavedPath() const override { return CString(m_base); }

private:
    QString m_base;
};

// The name is used twice: as the recording's user field and as the package's file name, so two
// participants may not share one. answerShift moves the survey answers away from the extremes.
struct Participant {
    const char16_t* guid;
    const char16_t* name;
    int answerShift;
};

const Participant kParticipants[] = {
    {u"5e3a1c70-0b1d-4c39-9f5e-7d3a00000001", u"Participant 1", 0},
    {u"5e3a1c70-0b1d-4c39-9f5e-7d3a00000002", u"Participant 2", 1},
    {u"5e3a1c70-0b1d-4c39-9f5e-7d3a00000003", u"Participant 3", 2},
};

// One participant's recording: 20 s of screen with sound and of camera, the
// sample capture files of every kind starting with the recording.
pg::PackageSpec Package(const Participant& who)
{
    pg::PackageSpec recipe;
    gen::SummarySpec& summary = recipe.summary;
    summary.guid = who.guid;
    // The recording runs from 5000 to 25000, which is 20000 ms and matches the 20.0 seconds of
    // media from MakeMedia. The segment name is also the stem of the two media files, so the three
    // have to change together.
    summary.segments.push_back({u"Rec1", 5000, 25000, 5000, 25000});
    // End time counts in units of 100 ns, so 20 s adds 200,000,000 to the start.
    summary.endTime = summary.startTime + 20ull * 10000000ull;
    // The screen is the generator's own video, which needs no codec question.
    summary.screenCodecCode = 0;
    summary.screenCodecName = u"";
    summary.userFields = {{u"Participant", who.name}};
    summary.applications = {u"Editor", u"Mail", u"Browser"};
    // Guid and study name are the same in every package, while the recording guid differs. That
    // lets the import gather three recordings under one study, which MakeExampleProject checks
    // afterwards.
    summary.studyGuid = u"5e3a1c70-0b1d-4c39-9f5e-7d3a000000ff";
    summary.studyName = u"Example Study";
    summary.studyDescription = u"Three participants find, fill in and send an order form.";
    summary.markers = {{1, u"Hesitation"}, {2, u"Error"}, {3, u"Positive comment"}};
    // Even questions get 4 minus the shift and odd ones the shift itself. Participant 1 answers 4,
    // 0, 4, 0 and so on, participant 2 answers 3, 1, 3, 1, and participant 3 answers 2 throughout,
    // so the shift has to stay within 0 to 4 to give choices in that range.
    for (int q = 0; q < 10; ++q)
        summary.surveyChoices.push_back({(q % 2 == 0 ? 4 - who.answerShift : who.answerShift)});
    // The sample events are asked for from 5000, the start of the segment above, so that they line
    // up with the recording.
    for (const gen::SampleFile& file : gen::SampleRecordingFiles(5000))
        recipe.files.emplace_back(
            QString::fromStdString(file.fileName),
            QByteArray(reinterpret_cast<const char*>(file.bytes.data()), static_cast<qsizetype>(file.bytes.size())));
    return recipe;
}

bool MakeMedia(const QString& folder)
{
    // The camera file is not attempted once the screen file has failed. Both names are repeated in
    // MakeExampleProject, where the files are read back.
    return gen::MakeScreenAsf(folder + QStringLiteral("/Rec1.scr.asf"), 20.0) &&
           gen::MakeCameraAsf(folder + QStringLiteral("/Rec1.cam.asf"), 20.0);
}

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened gives the same empty array as an empty file, so the result
    // alone does not tell the two apart.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The study's configuration in the document file form the editor opens.
bool WriteStudyFile(CTavexStudy& study, const QString& path)
{
    // The declaration is put in first and WriteXml adds the configuration behind it, which makes
    // the string a complete document.
    QVXXmlString document(u"<?xml version=\"1.0\" ?>");
    if (!study.GetStudyConfig().WriteXml(document, false))
        return false;
    QFile::remove(path);
    CFile file;
    if (!file.Open(CString(path), CFile::modeCreate | CFile::modeWrite | CFile::typeBinary))
        return false;
    try {
        CArchive archive(&file, CArchive::store);
        archive << document;
        // Closing flushes what the archive still buffers, and has to come before the file is
        // closed. It stays inside the try block because that last write can fail too.
        archive.Close();
    } catch (CException* e) {
        // Framework exceptions are thrown as pointers and the handler owns them, so it must be
        // deleted here. The archive is already destroyed at this point, and the file is closed by
        // its destructor.
        e->Delete();
        return false;
    }
    file.Close();
    return true;
}

// A highlight storyboard: a title, then the first participant's recording.
bool AddStoryboard(CManagerProject& project, CTavexStudy& study)
{
    std::vector<std::shared_ptr<QVXSorvaSession>> recordings;
    // An empty study, or a first entry that is null, is refused before anything has been added to
    // the project.
    if (!study.GetAllSessions(recordings) || recordings.empty() || !recordings.front())
        return false;
    std::shared_ptr<IProjectMovieClip> whole;
    recordings.front()->CreateWholeRecordingClip(whole);
    if (!whole)
        return false;
    auto title = std::make_shared<CTitleClip>();
    title->SetName(u"Ordering, first round");
    title->SetTextNote(u"Three participants find, fill in and send an order form.");
    title->SetTitleAlignment(CTitleClip::AlignCenter);
    title->SetDescriptionAlignment(CTitleClip::AlignCenter);
    project.AddTitleClip(title);
    if (project.GetStoryboardCount() == 0)
        project.AddStoryboard(TRUE);
    project.SetStoryboardName(u"Highlights", 0);
    // The storyboard gets its own copy of the title. The project's list of title clips keeps the
    // first object, and a change to one does not show in the other.
    project.InsertStoryboardClip(std::make_shared<CTitleClip>(*title), 0, 0);
    project.InsertStoryboardClip(whole, 1, 0);
    // Counting the clips checks both insertions at once, since their own results are not looked
    // at.
    return project.GetStoryboardClipCount(0) == 2;
}

// The study's Time On Task graph over every recording and task, with the
// graph windows' own appearance and its picture drawn from the analysis.
bool AddTimeOnTaskGraph(CTavexStudy& study)
{
    CAnalysisCatalog catalog;
    const int tools = catalog.LoadTools();
    catalog.SetProject(&study);
    int tool = 0;
    // The loop stops at the first tool with the wanted name, or with tool equal to tools when none
    // has it. The next line tells these two outcomes apart.
    for (CString name; tool < tools && !(catalog.GetToolName(tool, name) && name == u"Time On Task");)
        ++tool;
    if (tool == tools || catalog.ChooseAnalysis(tool, 0) < 0)
        return false;
    CReportDefinition definition;
    if (!catalog.SaveToReport(definition, false))
        return false;
    definition.SetName(u"Time On Task");
    QWidget parent;
    std::vector<CGraphWndSettings> settings;
    // Each of the four kinds of graph window is really created, asked for its settings and
    // destroyed again, so the graph starts with the values the windows themselves use. The order
    // of the vector follows the kind numbers.
    for (int kind = 0; kind < 4; ++kind) {
        std::unique_ptr<CGraphWndBase> window = MakeGraphWindow(kind);
        if (!window || !window->Create(WS_CHILD, RECT{0, 0, 400, 300}, &parent, 0))
            return false;
        CGraphWndSettings one;
        window->GetSettings(one);
        settings.push_back(one);
        window->DestroyWindow();
    }
    auto graph = std::make_shared<CReportClip>(definition, settings, 0, study.GetStudyGUID());
    // Task groups are built into a separate copy of the definition. The catalog is loaded from
    // that copy, while the clip was constructed from the definition without them.
    CReportDefinition working;
    if (!graph->GetDefinition(working) || !BuildTaskGroups(working, &study) ||
        !catalog.LoadFromReport(working, true, true))
        return false;
    CTavexAnalysisSet* analysis = catalog.CreateAnalysisSet(nullptr);
    if (!analysis)
        return false;
    CString picture;
    const bool drawn = CGraphUpdater(analysis, settings, 0).Render(picture);
    // Released before the result is tested, so both outcomes give the set back.
    analysis->Release();
    if (!drawn)
        return false;
    // The import gets its own string, so `picture` still names the rendered file when it is
    // removed below, whatever the import does with its argument.
    CString imported = picture;
    const bool taken = graph->ImportImageFile(imported, true);
    QFile::remove(picture.qt());
    if (!taken)
        return false;
    study.AddGraph(graph);
    return true;
}

} // namespace

bool MakeExampleProject(const QString& base, ExampleProject& made, QString& error)
{
    if (!QFileInfo(base).isDir()) {
        error = QStringLiteral("no folder %1").arg(base);
        return false;
    }
    const QString projectFolder = base + u'/' + kProjectName;
    // The whole folder goes, whatever it holds, so nothing of an earlier example can mix with the
    // new one.
    if (QFileInfo::exists(projectFolder) && !QDir(projectFolder).removeRecursively()) {
        error = QStringLiteral("the earlier example in %1 could not be removed").arg(projectFolder);
        return false;
    }
    // Media and packages live here until the function returns. The folder must therefore outlast
    // NewProject, which reads the packages from it.
    QTemporaryDir work;
    if (!work.isValid()) {
        error = QStringLiteral("no temporary folder");
        return false;
    }
    CStringArray packages;
    for (const Participant& who : kParticipants) {
        pg::PackageSpec recipe = Package(who);
        const QString media = work.path() + QStringLiteral("/media");
        // Each participant's media files have the same two names, so the folder is emptied for
        // every round. By then the previous files have been read into memory and packed.
        QDir(media).removeRecursively();
        if (!QDir().mkpath(media) || !MakeMedia(media)) {
            error = QStringLiteral("the media could not be made (is ffmpeg installed?)");
            return false;
        }
        for (const QString& name : {QStringLiteral("Rec1.scr.asf"), QStringLiteral("Rec1.cam.asf")})
            recipe.files.emplace_back(name, ReadAll(media + u'/' + name));
        const QString package = work.path() + u'/' + QString::fromStdU16String(who.name) + QStringLiteral(".rdg");
        if (!pg::MakeRecordingPackage(package, recipe)) {
            error = QStringLiteral("the package %1 could not be written").arg(package);
            return false;
        }
        packages.Add(CString(package));
    }

    ExampleShell shell(base);
    ProjectHostServices& host = GetProjectHost();
    IProjectShell* previousShell = host.shell;
    IProjectClipFactory* previousClips = host.clips;
    CPresenterClipFactory clips;
    host.shell = &shell;
    if (!host.clips)
        host.clips = &clips;
    // Saved graphs are the Reporter's clips.
    PlugReporterClips();
    // Restores the host on every return below. It is declared after `shell` and `clips` and so
    // destroyed before them, which means the host is never left pointing at locals that are gone.
    // The previous values were read before PlugReporterClips ran, so a change it makes to the
    // factory is undone as well.
    struct Restore {
        ProjectHostServices& host;
        IProjectShell* shell;
        IProjectClipFactory* clips;
        ~Restore()
        {
            host.shell = shell;
            host.clips = clips;
        }
    } restore{host, previousShell, previousClips};

    CManagerProject* project = CManagerProject::GetInstance();
    if (!project->NewProject(CString(kProjectName), packages)) {
        error = QStringLiteral("the new project was refused");
        return false;
    }
    const std::vector<CComPtr<CTavexStudy>> studies = project->GetStudies();
    // All three recordings have to arrive, as a study with only two would still open and look
    // complete.
    if (studies.empty() || studies.front()->GetSessionCount() != static_cast<int>(std::size(kParticipants))) {
        error = QStringLiteral("not every recording was imported");
        project->Close(FALSE, FALSE);
        return false;
    }
    // The counted pointers in `studies` keep this reference valid until the function returns, even
    // after the project has been closed.
    CTavexStudy& study = *studies.front();
    CStudyConfig& config = study.GetStudyConfig();
    // The tasks the capture files name, and the standard survey they answer.
    config.m_tasks.Clear();
    const char16_t* taskNames[] = {u"Find the order form", u"Fill in the order"};
    for (int id = 1; id <= 2; ++id) {
        CTaskConfig task;
        // Task ids start at 1 and array indexes at 0, so id 1 is "Find the order form" and id 2 is
        // "Fill in the order".
        task.m_nTaskID = id;
        task.SetName(taskNames[id - 1]);
        config.m_tasks.Add(task, false);
    }
    config.m_survey.SetDefaultSusSurvey();
    study.SetModified(true);
    if (!AddTimeOnTaskGraph(study)) {
        error = QStringLiteral("the Time On Task graph could not be made");
        project->Close(FALSE, FALSE);
        return false;
    }
    if (!AddStoryboard(*project, study)) {
        error = QStringLiteral("the highlight storyboard could not be made");
        project->Close(FALSE, FALSE);
        return false;
    }
    // The paths are filled in while the project is open and before the save is judged, so `made`
    // can hold values even when the result is false.
    made.projectFile = QString(project->GetFilePath().qt());
    made.studyFile = base + QStringLiteral("/Example Study.xml");
    const int saved = project->Save(FALSE);
    const bool studyWritten = WriteStudyFile(study, made.studyFile);
    project->Close(FALSE, FALSE);
    // Saving and writing the study file are both tried before either is judged, so the project is
    // closed once, whichever of them failed. IDYES is the one answer that counts as saved.
    if (saved != IDYES) {
        error = QStringLiteral("the project could not be saved (%1)").arg(saved);
        return false;
    }
    if (!studyWritten) {
        error = QStringLiteral("the study configuration could not be written");
        return false;
    }
    return true;
}

bool RegisterExampleProject(const ExampleProject& made, QString& error)
{
    CRegKey key;
    // The chain stops at the first failure, so the study path is not written when the project path
    // could not be.
    if (key.Create(HKEY_LOCAL_MACHINE, kProfileKey) != ERROR_SUCCESS ||
        key.SetStringValue(u"ExampleProjectPath", CString(made.projectFile)) != ERROR_SUCCESS ||
        key.SetStringValue(u"ExampleStudyPath", CString(made.studyFile)) != ERROR_SUCCESS) {
        error = QStringLiteral("the machine store %1 could not be written").arg(MachineRegistryPath());
        return false;
    }
    return true;
}

} // namespace tavex::exampleproject
