// The marker details dialog of the installed reader library, reached the
// way the program reaches it: through the recording's CreateEvent and
// EditEvent. The library keeps its own dialog hooks, so the test finds its
// windows by their template numbers and clicks them as a user would.
#include "../InstalledReadersSupport.h"

#include <project/ProjectListener.h>

#include <platform/com/Bstr.h>
#include <platform/com/SafeArray.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTimer>

#include <functional>

// Names of its own: the file shares a compile unit with its neighbours.
namespace test_edit_event_dialogs {

using namespace project_test;

namespace {

constexpr int kName = 1270, kFolder = 1271, kNote = 1044;

void Shot(QWidget* widget, const QString& name)
{
    const QString dir = QStringLiteral(TAVEX_PROJECT_SHOTS);
    QDir().mkpath(dir);
    widget->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// Steps for the top-level window that shows next and matches.
void WhenShown(const std::function<bool(QWidget*)>& matches, std::function<void(QWidget*)> steps)
{
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, timer, [timer, matches, steps] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top->isVisible() && matches(top)) {
                timer->stop();
                timer->deleteLater();
                steps(top);
                return;
            }
        }
    });
    timer->start(20);
}

void WhenDialogShown(int templateId, std::function<void(QWidget*)> steps)
{
    const QString name = QString::number(templateId);
    WhenShown([name](QWidget* top) { return qobject_cast<QDialog*>(top) && top->objectName() == name; },
              std::move(steps));
}

// Answers the next message box with the button, keeping its text.
void AnswerBox(QMessageBox::StandardButton answer, QString* text)
{
    WhenShown([](QWidget* top) { return qobject_cast<QMessageBox*>(top) != nullptr; },
              [answer, text](QWidget* top) {
                  auto* box = static_cast<QMessageBox*>(top);
                  *text = box->text();
                  if (QAbstractButton* button = box->button(answer))
                      button->click();
                  else
                      box->reject();
              });
}

template <class T> T* Child(QWidget* dialog, int id)
{
    return dialog->findChild<T*>(QString::number(id));
}

void Press(QWidget* dialog, int id)
{
    Child<QAbstractButton>(dialog, id)->click();
}

class Changes : public IProjectListener
{
public:
    BOOL OnProjectChanged(ProjectChangeInfo info) override
    {
        markers += info.Markers;
        return TRUE;
    }
    int markers = 0;
};

class EditEventDialogsTest : public InstalledReadersTest
{
protected:
    void SetUp() override
    {
        InstalledReadersTest::SetUp();
        // The audio note records through the filter library's Wave Dest.
        HRESULT hr = S_OK;
        const tavex::com::InprocServer* filters =
            tavex::com::LoadInprocServer(QStringLiteral(TAVEX_FILTERS_LIBRARY), &hr);
        ASSERT_NE(filters, nullptr);
        ASSERT_EQ(filters->DllRegisterServer(), S_OK);
        mainWindow.show();
        shell.window = &mainWindow;
        TouchMedia(Make(Spec()), {QStringLiteral("Rec1.scr.asf"), QStringLiteral("Rec1.cam.asf")});
        recording = NewRecording();
        ASSERT_EQ(OpenRecording(recording), 0);
        Project()->AddListener(&changes);
    }
    void TearDown() override
    {
        Project()->RemoveListener(&changes);
        shell.window = nullptr;
        recording.reset();
        InstalledReadersTest::TearDown();
    }

    std::vector<QString> MarkerFolders()
    {
        GUID stream = GUID_MarkerEventStream;
        SAFEARRAY* folders = nullptr;
        std::vector<QString> out;
        if (FAILED(recording->GetTreeviewStreamFolders(&stream, &folders)) || !folders)
            return out;
        LONG upper = -1;
        SafeArrayGetUBound(folders, 1, &upper);
        for (LONG i = 0; i <= upper; ++i) {
            BSTR folder = nullptr;
            SafeArrayGetElement(folders, &i, &folder);
            out.push_back(CStringFromBSTR(folder).qt());
            SysFreeString(folder);
        }
        SafeArrayDestroy(folders);
        return out;
    }

    QWidget mainWindow;
    std::shared_ptr<QVXSorvaSession> recording;
    Changes changes;
};

TEST_F(EditEventDialogsTest, ANewMarkersFolderIsAskedForThenOkWithoutAChangeIsStillAnEdit)
{
    QWidget* owner = nullptr;
    QString question;
    bool recordingStarted = false;
    WhenDialogShown(189, [&](QWidget* dialog) {
        owner = dialog->parentWidget();
        Child<QComboBox>(dialog, kName)->setCurrentText(QStringLiteral("Slow page"));
        Child<QComboBox>(dialog, kFolder)->setCurrentText(QStringLiteral("A\\B"));
        Child<QPlainTextEdit>(dialog, kNote)->setPlainText(QStringLiteral("first\nsecond"));
        Press(dialog, 1045);
        recordingStarted = Child<QWidget>(dialog, 1047)->isEnabled();
        Press(dialog, 1047);
        Shot(dialog, QStringLiteral("edit-event-new-marker"));
        AnswerBox(QMessageBox::Yes, &question);
        Press(dialog, IDOK);
    });
    const LONGLONG start = 20000000, end = 20000000;
    CComPtr<ITavexEvent> event;
    ASSERT_EQ(recording->CreateEvent(&event, GUID_MarkerEventStream, &start, 1, &end, 1, nullptr), S_OK);
    ASSERT_NE(event.p, nullptr);
    // The main window the host handed over owns the library's dialog.
    EXPECT_EQ(owner, &mainWindow);
    CComQIPtr<ITavexEventMarker> marker(event.p);
    ASSERT_TRUE(marker);
    EXPECT_TRUE(recordingStarted);
    // The note was recorded into the recording's notes folder, not into a
    // file named after the whole backslashed path.
    BSTR noteName = nullptr;
    ASSERT_EQ(marker->GetAudioNotePath(&noteName), S_OK);
    const QString noteFile = CStringFromBSTR(noteName).qt();
    SysFreeString(noteName);
    QStringList wavs;
    for (QDirIterator it(projectFolder, {QStringLiteral("*.wav")}, QDir::Files, QDirIterator::Subdirectories);
         it.hasNext();) {
        const QFileInfo file(it.next());
        wavs << QDir(projectFolder).relativeFilePath(file.filePath()) + QStringLiteral(" %1").arg(file.size() > 44);
    }
    EXPECT_EQ(wavs.join(u'|').toStdString(), (QString::fromStdU16String(GuidText(0x21)) +
                                              QStringLiteral("/MOD_DATA/AudioNotes/") + noteFile + QStringLiteral(" 1"))
                                                 .toStdString());
    EXPECT_EQ(question, QStringLiteral("The folder \"Markers\\A\\B\" does not exist.  Do you wish to create it?"));
    EXPECT_EQ(MarkerFolders(), std::vector<QString>{QStringLiteral("A\\B")});
    BSTR note = nullptr;
    marker->GetNotes(&note);
    EXPECT_EQ(CStringFromBSTR(note), CString(u"first\r\nsecond"));
    SysFreeString(note);

    // Again: the dialog shows what was stored; OK with no change is an edit.
    changes.markers = 0;
    QString shownFolder;
    WhenDialogShown(189, [&](QWidget* dialog) {
        shownFolder = Child<QComboBox>(dialog, kFolder)->currentText();
        Press(dialog, IDOK);
    });
    EXPECT_EQ(recording->EditEvent(event), S_OK);
    EXPECT_EQ(shownFolder, QStringLiteral("A\\B"));
    EXPECT_EQ(changes.markers, 1);
    EXPECT_TRUE(recording->IsModified());

    // Cancel is no edit, and tells no one.
    changes.markers = 0;
    WhenDialogShown(189, [&](QWidget* dialog) {
        Child<QComboBox>(dialog, kName)->setCurrentText(QStringLiteral("Other"));
        Press(dialog, IDCANCEL);
    });
    EXPECT_EQ(recording->EditEvent(event), S_FALSE);
    EXPECT_EQ(changes.markers, 0);
    BSTR name = nullptr;
    marker->GetName(&name);
    EXPECT_EQ(CStringFromBSTR(name), CString(u"Slow page"));
    SysFreeString(name);
}

} // namespace

} // namespace test_edit_event_dialogs
