// The keystroke set-up dialog of the loaded plug-in: the module finds its
// own template, the window comes as a number, and the keys chosen there
// become the stream's criteria, byte for byte the golden blob.
#include <interfaces/TavexEventReaderLib.h>
#include <eventreaders/testing/FakeHost.h>

#include <platform/com/ComPtr.h>
#include <platform/com/ComRuntime.h>
#include <platform/com/SafeArray.h>
#include <platform/testing/TestEnvironment.h>
#include <platform/win/ui/WindowHandles.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

namespace {

// A golden file that can't be opened gives "<missing>" and not an empty array. CriteriaOf is empty
// when it fails, so two failures can't compare as equal.
QByteArray Golden(const char* name)
{
    QFile file(QStringLiteral(TAVEX_SEARCH_GOLDEN_DIR "/") + QLatin1String(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// The plug-in's dialog, found by its template number once it shows.
void WhenShown(const QString& name, std::function<void(QDialog*)> steps)
{
    // The call that shows the dialog blocks until it is closed, so this must be set up before it.
    // The timer then fires in the dialog's own event loop and looks every 20 ms for a visible
    // dialog of that name.
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, timer, [timer, name, steps] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QDialog*>(top);
            if (dialog && dialog->isVisible() && dialog->objectName() == name) {
                // Stopped before the steps, because they may run the event loop and would
                // otherwise be started again. The timer is deleted later since its own slot is
                // still running.
                timer->stop();
                timer->deleteLater();
                steps(dialog);
                return;
            }
        }
    });
    timer->start(20);
}

template <class T> T* Child(QWidget* dialog, int id)
{
    // The controls carry their number as object name, in decimal. The result is null if no child
    // has both that name and the type T.
    return dialog->findChild<T*>(QString::number(id));
}

// A user's click on a row's label, which toggles its check.
void ToggleRow(QTableWidget* list, const QString& text)
{
    const auto rows = list->findItems(text, Qt::MatchExactly);
    ASSERT_FALSE(rows.isEmpty()) << text.toStdString();
    // The rectangle is in the viewport's coordinates, and the viewport is the widget that takes a
    // table's mouse events, so the click goes there and not to the table.
    const QRect cell = list->visualItemRect(rows.front());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(cell.left() + 24, cell.center().y()));
}

QByteArray CriteriaOf(ITavexSearchableStream* stream)
{
    SAFEARRAY* array = nullptr;
    if (FAILED(stream->GetSearchCriteria(&array)) || !array)
        return {};
    void* data = nullptr;
    LONG upper = -1;
    SafeArrayGetUBound(array, 1, &upper);
    SafeArrayAccessData(array, &data);
    // The upper bound is the last index, so a blob of 10 bytes has upper 9 and a length of 9 + 1.
    // The bytes are copied here, before the array is released and destroyed.
    QByteArray bytes(static_cast<const char*>(data), upper + 1);
    SafeArrayUnaccessData(array);
    SafeArrayDestroy(array);
    return bytes;
}

TEST(PluginDialogs, KeysAAndBWithCtrlBecomeTheGoldenCriteria)
{
    const QString store = tavex::testing::Home() + QStringLiteral("/machine-registry.json");
    // Names a store inside the test's home folder. It is set before the library is loaded and
    // registered, so the registration goes there.
    setenv("TAVEX_MACHINE_REGISTRY", QFile::encodeName(store).constData(), 1);
    HRESULT hr = S_OK;
    const auto* server = tavex::com::LoadInprocServer(QStringLiteral(TAVEX_EVENTREADER_LIBRARY), &hr);
    ASSERT_NE(server, nullptr) << std::hex << hr;
    // CoCreateInstance finds the class through its registration, so this has to come first.
    ASSERT_EQ(server->DllRegisterServer(), S_OK);
    CComPtr<ITavexSearchableStream> stream;
    ASSERT_EQ(CoCreateInstance(CLSID_CoKeybEvents, nullptr, CLSCTX_INPROC_SERVER, __uuidof(ITavexSearchableStream),
                               reinterpret_cast<void**>(&stream)),
              S_OK);
    tavex::eventreaders::testing::FakeRecording recording;
    ASSERT_EQ(stream->SetRecording(&recording), S_OK);

    QWidget host;
    host.show();
    QWidget* parentSeen = nullptr;
    // Armed before ShowSearchSetupDialog, which does not return until these steps have closed the
    // dialog.
    WhenShown(QStringLiteral("1035"), [&](QDialog* dialog) {
        parentSeen = dialog->parentWidget();
        Child<QAbstractButton>(dialog, 1117)->click();
        auto* keys = Child<QTableWidget>(dialog, 1120);
        auto* modifiers = Child<QTableWidget>(dialog, 1110);
        ASSERT_NE(keys, nullptr);
        ASSERT_NE(modifiers, nullptr);
        ToggleRow(keys, QStringLiteral("A"));
        ToggleRow(keys, QStringLiteral("B"));
        // Takes the text of the first modifier row from the table itself, so the test does not
        // depend on how that key is named.
        ToggleRow(modifiers, modifiers->item(0, 0)->text());
        // Id 1 is IDOK, so this accepts the dialog and stores the criteria.
        Child<QAbstractButton>(dialog, 1)->click();
        // A box the plug-in shows on a refused OK would wait for a user (the
        // timer goes with the dialog).
        QTimer::singleShot(2000, dialog, [] {
            for (QWidget* top : QApplication::topLevelWidgets()) {
                if (top->isVisible() && top->isModal()) {
                    ADD_FAILURE() << "left open: " << top->objectName().toStdString();
                    top->close();
                }
            }
        });
    });
    // The parent window crosses over as a plain 32-bit number. The check on parentSeen below
    // proves that it led back to this very widget.
    EXPECT_EQ(stream->ShowSearchSetupDialog(0x0409, tavex::win::WindowVariant(reinterpret_cast<HWND>(&host), VT_I4)),
              S_OK);
    EXPECT_EQ(parentSeen, &host);
    EXPECT_EQ(CriteriaOf(stream), Golden("keyb_ctrl_blob.bin"));
    // The recording is a local declared after the stream and so is destroyed before it. The stream
    // lets go of it first, and is released while the registry setting still holds.
    stream->SetRecording(nullptr);
    stream.Release();
    unsetenv("TAVEX_MACHINE_REGISTRY");
}

} // namespace
