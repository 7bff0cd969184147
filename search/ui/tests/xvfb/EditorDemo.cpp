// The Search Editor in a real window, over the real event-reader library
// registered in a machine store of the program's own and one recording of a
// project in memory, with the keystroke kind active. It prints the screen
// point of the keystrokes link once the window shows ("link X Y"), and
// "quit" on standard input closes it.
#include <search/SearchListManager.h>
#include <search/ui/SearchEditorDlg.h>

#include <project/ManagerProject.h>
#include <project/QVXSorvaSession.h>
#include <project/TavexStudy.h>

#include <interfaces/TavexEventReaderLib.h>
#include <platform/com/ComRuntime.h>

#include <QApplication>
#include <QDir>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

const GUID kRecording = tavex::com::GuidLiteral("{7A000000-0000-0000-0000-0000000000E1}");

void Say(const QString& line)
{
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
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
    CManagerProject* project = CManagerProject::GetInstance();
    CComPtr<CTavexStudy> study;
    study.Attach(new CTavexStudy());
    auto recording = std::make_shared<QVXSorvaSession>(nullptr);
    recording->SetGUID(kRecording);
    recording->SetName(u"Participant 1");
    study->AddSession(recording, false);
    project->AppendStudy(study);

    CSearchEditorDlg editor(kRecording);
    editor.GetQuery().AddCriteria(GUID_KeybEventStream);
    editor.GetQuery().SetCriteriaActive(GUID_KeybEventStream, true);
    CDialog::SetModalHook([](CDialog* d) {
        auto& editorDlg = static_cast<CSearchEditorDlg&>(*d);
        // No profiles load anything: the analyst ticks the keystroke kind.
        auto& kinds = editorDlg.GetKinds();
        for (int row = 0; row < kinds.GetItemCount(); ++row)
            if (kinds.GetItemText(row, 0).toQString().startsWith(QStringLiteral("Keystroke"))) {
                kinds.SetCheck(row, FALSE);
                kinds.SetCheck(row, TRUE);
            }
        auto& list = editorDlg.GetDescriptions();
        list.GetWidget()->grab(); // lays the links out
        for (int i = 0; i < list.GetCount(); ++i) {
            const QRect link = list.GetItem(i)->m_link.boundingRect();
            if (list.GetItem(i)->m_text.toQString().contains(QStringLiteral("eystroke")) && !link.isEmpty()) {
                const QPoint at = list.GetViewport()->mapToGlobal(link.center());
                Say(QStringLiteral("link %1 %2").arg(at.x()).arg(at.y()));
                return;
            }
        }
        for (int row = 0; row < kinds.GetItemCount(); ++row)
            Say(QStringLiteral("kind ") + kinds.GetItemText(row, 0).toQString());
        Say(QStringLiteral("no link"));
    });
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[64] = {};
        const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer - 1);
        if (n <= 0 || QByteArray(buffer).startsWith("quit")) {
            // Whatever dialog is up goes, then the editor.
            for (QWidget* top : QApplication::topLevelWidgets())
                if (top->isVisible() && top->objectName() == QStringLiteral("1035"))
                    top->close();
            editor.EndDialog(IDCANCEL);
        }
    });
    const INT_PTR result = editor.DoModal();
    Say(QStringLiteral("closed %1").arg(result));
    recording.reset();
    study->Close();
    CManagerProject::DestroyInstance();
    CSearchListManager::DeleteInstance();
    return 0;
}
