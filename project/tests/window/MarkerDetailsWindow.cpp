// The marker details dialog of the installed reader library in a real
// window, for the window test: a project with one generated recording, the
// library registered in the program's own machine store, and a new marker
// made through the recording as the program makes it. Once the dialog or a
// question shows it prints where to click ("control ID X Y", "yes X Y");
// once the dialog is done it saves the recording, opens it again and prints
// what the readers give ("folder ...", "note ...", "file 1|0"), then "done".
#include <project/ManagerProject.h>
#include <project/QVXSorvaSession.h>
#include <tools/capturegen/RecordingFolders.h>

#include <interfaces/TavexAnnotationEvents.h>
#include <platform/com/Bstr.h>
#include <platform/com/ComRuntime.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

namespace gen = tavex::capturegen;

namespace {

const GUID kRecording = tavex::com::GuidLiteral("{7A000000-0000-0000-0000-0000000000E2}");

void Say(const QString& line)
{
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

void SayPlace(const QString& what, QWidget* widget)
{
    if (!widget)
        return;
    const QPoint at = widget->mapToGlobal(widget->rect().center());
    Say(QStringLiteral("%1 %2 %3").arg(what).arg(at.x()).arg(at.y()));
}

QString Text(BSTR text)
{
    const QString out = CStringFromBSTR(text).qt();
    SysFreeString(text);
    return out;
}

CComPtr<ITavexEventMarker> FirstMarker(QVXSorvaSession& session)
{
    for (const auto& stream : session.GetStreams()) {
        GUID id = GUID_NULL;
        stream->GetEventStreamID(&id);
        CComPtr<IEnumTavexEvent> events;
        if (id != GUID_MarkerEventStream || FAILED(stream->EnumEvents(&events)) || !events)
            continue;
        CComPtr<ITavexEvent> event;
        ULONG fetched = 0;
        if (events->Next(1, &event, &fetched) == S_OK && fetched == 1)
            return CComQIPtr<ITavexEventMarker>(event.p);
    }
    return {};
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir home;
    qputenv("TAVEX_HOME", home.path().toUtf8());
    qputenv("TAVEX_MACHINE_REGISTRY", QDir(home.path()).filePath(QStringLiteral("machine.json")).toUtf8());
    QApplication app(argc, argv);
    HRESULT hr = S_OK;
    const auto* server = tavex::com::LoadInprocServer(QStringLiteral(TAVEX_EVENTREADER_LIBRARY), &hr);
    if (!server || server->DllRegisterServer() != S_OK) {
        Say(QStringLiteral("no readers"));
        return 2;
    }
    // The audio note records through the filter library's Wave Dest.
    const auto* filters = tavex::com::LoadInprocServer(QStringLiteral(TAVEX_FILTERS_LIBRARY), &hr);
    if (!filters || filters->DllRegisterServer() != S_OK) {
        Say(QStringLiteral("no filters"));
        return 2;
    }
    const QString projectFolder = home.path() + QStringLiteral("/Project");
    QDir().mkpath(projectFolder);
    CManagerProject* project = CManagerProject::GetInstance();
    project->SetProjectFile(CString(projectFolder + QStringLiteral("/Study.tpr")));
    gen::SummarySpec recipe;
    recipe.guid = GuidToFolderName(kRecording).qt().toStdU16String();
    recipe.segments.push_back({u"Rec1", 5000, 65000, 3000, 64000});
    recipe.screenCodecCode = 0;
    recipe.screenCodecName = u"";
    const QString folder = gen::MakeRecordingFolder(projectFolder, recipe, recipe.guid);
    for (const char* media : {"Rec1.scr.asf", "Rec1.cam.asf"}) {
        QFile file(folder + QStringLiteral("/RO_DATA/") + QLatin1String(media));
        file.open(QIODevice::WriteOnly);
    }
    const auto open = [&] {
        auto session = std::make_shared<QVXSorvaSession>(project);
        session->SetGUID(kRecording);
        if (session->CreateFolders(CString(projectFolder), false) != 0 || session->Open(kRecording, session) != 0)
            return std::shared_ptr<QVXSorvaSession>();
        return session;
    };
    auto session = open();
    if (!session) {
        Say(QStringLiteral("no recording"));
        return 3;
    }

    // The dialog's controls and the question's Yes, each said once.
    QSet<QWidget*> said;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (!top->isVisible() || said.contains(top))
                continue;
            if (qobject_cast<QDialog*>(top) && top->objectName() == QStringLiteral("189")) {
                said.insert(top);
                for (int id : {1045, 1047, 1271, 1})
                    SayPlace(QStringLiteral("control %1").arg(id), top->findChild<QWidget*>(QString::number(id)));
            } else if (auto* box = qobject_cast<QMessageBox*>(top)) {
                said.insert(top);
                Say(QStringLiteral("question ") + box->text());
                SayPlace(QStringLiteral("yes"), box->button(QMessageBox::Yes));
            }
        }
    });
    watch.start(50);
    const LONGLONG at = 20000000;
    CComPtr<ITavexEvent> event;
    hr = session->CreateEvent(&event, GUID_MarkerEventStream, &at, 1, &at, 1, nullptr);
    watch.stop();
    Say(QStringLiteral("edited %1").arg(hr == S_OK ? QStringLiteral("ok") : QString::number(hr, 16)));
    event.Release();
    const int saved = session->Save();
    session->Unload();
    session.reset();
    auto reopened = open();
    CComPtr<ITavexEventMarker> marker = reopened ? FirstMarker(*reopened) : CComPtr<ITavexEventMarker>();
    if (saved != 0 || !marker) {
        Say(QStringLiteral("not read back %1").arg(saved));
        return 4;
    }
    BSTR text = nullptr;
    marker->GetText2(&text);
    Say(QStringLiteral("folder ") + Text(text));
    text = nullptr;
    marker->GetAudioNotePath(&text);
    const QString note = Text(text);
    Say(QStringLiteral("note ") + note);
    // The recorded note lies in the project, with more than a header.
    bool found = false;
    for (QDirIterator it(projectFolder, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        const QFileInfo file(it.next());
        found = found || (!note.isEmpty() && note.endsWith(file.fileName()) && file.size() > 44);
    }
    Say(QStringLiteral("file %1").arg(found ? 1 : 0));
    reopened->Unload();
    reopened.reset();
    CManagerProject::DestroyInstance();
    Say(QStringLiteral("done"));
    return 0;
}
