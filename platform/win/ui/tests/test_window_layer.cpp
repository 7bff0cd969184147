// The window layer: dialog units, dialogs from templates with data exchange
// and the dialog manager's keys, messages and reflected notices, system
// colours, bitmaps in their layouts, and work handed to the GUI thread.
#include <platform/win/ui/Controls.h>
#include <platform/win/ui/Dialog.h>
#include <platform/win/ui/DialogUnits.h>
#include <platform/win/ui/GdiObjects.h>
#include <platform/win/ui/GuiThread.h>

#include <platform/testing/TestEnvironment.h>

#include <QApplication>
#include <QDir>
#include <QCheckBox>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// SaveShot writes a picture of a widget below the build directory, creating the folder when
// needed, and the dialog test uses it to leave a record of its two states. The dialog tests run
// DoModal for real and drive the open dialog from a hook, which reads and changes controls and
// then presses the key that ends the run. The other tests stand alone: unit conversion, notices
// between a control and its parent, system colours, bitmap bytes and a step handed over by a
// worker thread.
void SaveShot(QWidget* widget, const QString& name)
{
    const QString dir = tavex::testing::BuildDir() + QStringLiteral("/screenshots/winui");
    QDir().mkpath(dir);
    widget->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

TEST(DialogUnits, MapThroughTheFontsAverageWidthAndHeight)
{
    const tavex::win::DialogBaseUnits units{6, 13};
    // Horizontal units are quarters of the average width and vertical ones eighths of the height,
    // with fractions cut off: 7 * 6 / 4 = 10.5 gives 10, and 14 * 13 / 8 = 22.75 gives 22.
    EXPECT_EQ(tavex::win::MapDialogRect(units, 7, 8, 50, 14), QRect(10, 13, 75, 22));
    EXPECT_EQ(tavex::win::MapDialogRect(units, 0, 0, 291, 140).size(), QSize(436, 227));
    const auto font = tavex::win::GetDialogBaseUnits(tavex::win::DialogFont(QStringLiteral("MS Shell Dlg"), 8));
    // The real font differs between machines, so just rough limits are checked here.
    EXPECT_GT(font.averageCharWidth, 3);
    EXPECT_GT(font.charHeight, font.averageCharWidth);
}

// Control 203 lacks WS_VISIBLE and must stay hidden, and IDOK carries the default button style
// that Enter looks for.
const DialogTemplate kTemplate{
    7901,
    u"Layer",
    u"MS Shell Dlg",
    8,
    WS_POPUP | WS_CAPTION | DS_MODALFRAME,
    160,
    60,
    {
        {201, u"EDIT", u"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 7, 7, 100, 12},
        {202, u"BUTTON", u"Check", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 7, 22, 80, 10},
        {IDOK, u"BUTTON", u"OK", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 7, 40, 50, 14},
        {IDCANCEL, u"BUTTON", u"Cancel", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 60, 40, 50, 14},
        {203, u"STATIC", u"hidden", WS_CHILD, 120, 7, 30, 8},
    },
};

class LayerDialog : public CDialog
{
public:
    // The base class gets just the id. The template is registered in the constructor, so it is
    // known by the time DoModal looks it up.
    LayerDialog() : CDialog(kTemplate.id) { RegisterDialogTemplate(&kTemplate); }
    // One function serves both directions: the exchange object decides whether the members fill
    // the controls or the controls fill the members.
    void DoDataExchange(CDataExchange* dx) override
    {
        DDX_Text(dx, 201, name);
        DDX_Check(dx, 202, checked);
    }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        commands.push_back(LOWORD(wParam));
        return CDialog::OnCommand(wParam, lParam);
    }
    CString name = CString(u"first");
    BOOL checked = TRUE;
    std::vector<int> commands;
};

class DialogTest : public ::testing::Test
{
protected:
    // The hook is static and so shared by all dialogs. It is cleared after each test, also after a
    // failed one, so that no later dialog is driven by it.
    void TearDown() override { CDialog::SetModalHook(nullptr); }
};

TEST_F(DialogTest, DataGoesInAtInitialisationAndComesBackOnlyWithOk)
{
    LayerDialog dialog;
    // The hook gets the dialog while DoModal is still running; its last key press is what lets
    // DoModal return.
    CDialog::SetModalHook([&](CDialog* d) {
        // Controls carry their template id in decimal as the object name.
        auto* edit = d->GetWidget()->findChild<QLineEdit*>(QStringLiteral("201"));
        auto* box = d->GetWidget()->findChild<QCheckBox*>(QStringLiteral("202"));
        EXPECT_EQ(edit->text(), QStringLiteral("first"));
        EXPECT_TRUE(box->isChecked());
        EXPECT_FALSE(d->GetDlgItemWidget(203)->isVisible());
        EXPECT_EQ(tavex::win::WidgetStyle(d->GetDlgItemWidget(IDOK)) & BS_TYPEMASK, BS_DEFPUSHBUTTON);
        SaveShot(d->GetWidget(), QStringLiteral("template_dialog_open"));
        edit->setText(QStringLiteral("second"));
        box->setChecked(false);
        SaveShot(d->GetWidget(), QStringLiteral("template_dialog_edited"));
        QTest::keyClick(edit, Qt::Key_Return); // Enter is the default button's command
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.name, CString(u"second"));
    EXPECT_FALSE(dialog.checked);
    // The changes made through setText and setChecked left no command behind; Enter alone sent
    // one.
    EXPECT_EQ(dialog.commands, std::vector<int>{IDOK});

    LayerDialog cancelled;
    CDialog::SetModalHook([&](CDialog* d) {
        d->GetWidget()->findChild<QLineEdit*>(QStringLiteral("201"))->setText(QStringLiteral("lost"));
        QTest::keyClick(d->GetWidget(), Qt::Key_Escape);
    });
    EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
    // The typed text was dropped, because Cancel ends the dialog without copying the controls
    // back.
    EXPECT_EQ(cancelled.name, CString(u"first"));
}

TEST_F(DialogTest, AMissingTemplateFailsTheModalRun)
{
    CDialog dialog(424242);
    // With no template under that id, no dialog opens and the result is -1, which matches neither
    // IDOK nor IDCANCEL.
    EXPECT_EQ(dialog.DoModal(), -1);
}

// A control that answers its own notices before the parent sees them.
class ReflectingButton : public CButton
{
public:
    // Returning TRUE marks the notice as answered, and the value put in result is what
    // NotifyParent hands back. FALSE leaves other messages to the parent.
    BOOL OnChildNotify(UINT message, WPARAM, LPARAM lParam, LRESULT* result) override
    {
        if (message != WM_NOTIFY)
            return FALSE;
        reflected = reinterpret_cast<NMHDR*>(lParam)->code;
        *result = 7;
        return TRUE;
    }
    UINT reflected = 0;
};

class ParentWindow : public CWnd
{
public:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        lastCommand = wParam;
        return CWnd::OnCommand(wParam, lParam);
    }
    WPARAM lastCommand = 0;
};

TEST(WindowMessages, NoticesReflectToTheControlAndCommandsReachTheParent)
{
    QWidget parentWidget;
    ParentWindow parent;
    parent.Attach(&parentWidget);
    auto* push = new QPushButton(QStringLiteral("Go"), &parentWidget);
    ReflectingButton button;
    button.SubclassWindow(push);
    button.SetDlgCtrlID(300);
    NMHDR header{};
    header.code = 4242;
    EXPECT_EQ(NotifyParent(&button, &header), 7);
    EXPECT_EQ(button.reflected, 4242u);
    // NotifyParent fills in the sender's id in the caller's own header, which was zero before the
    // call.
    EXPECT_EQ(header.idFrom, 300u);
    CommandParent(&button, BN_CLICKED);
    EXPECT_EQ(parent.lastCommand, MAKEWPARAM(300, BN_CLICKED));

    // The first argument removes styles and the second adds them. Adding WS_DISABLED must reach
    // the Qt widget and not just the stored style.
    button.ModifyStyle(0, WS_DISABLED);
    EXPECT_FALSE(push->isEnabled());
    EXPECT_EQ(button.GetStyle() & WS_DISABLED, WS_DISABLED);
    button.Detach();
    parent.Detach();
}

TEST(SystemColours, FollowThePaletteAtEveryCall)
{
    // The palette belongs to the whole application, so it is saved here and put back below for the
    // tests that follow.
    const QPalette saved = QApplication::palette();
    QPalette palette = saved;
    palette.setColor(QPalette::Active, QPalette::Button, QColor(10, 20, 30));
    QApplication::setPalette(palette);
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(10, 20, 30));
    QApplication::setPalette(saved);
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RefFromColor(saved.color(QPalette::Active, QPalette::Button)));
    EXPECT_EQ(GetSysColor(COLOR_APPWORKSPACE), RGB(128, 128, 128));
    // An unknown index gives colour 0, which is also black; this check is how a caller tells the
    // two apart.
    EXPECT_FALSE(IsSysColorIndex(99));
    EXPECT_EQ(GetSysColor(99), 0u);
}

TEST(Bitmaps, KeepTheirLayoutsByteForByte)
{
    QImage image(2, 1, QImage::Format_RGB32);
    image.setPixelColor(0, 0, QColor(255, 0, 255));
    // Green 4 tells the two 16-bit layouts apart: six bits keep it as 4 >> 2 = 1, five bits lose
    // it as 4 >> 3 = 0.
    image.setPixelColor(1, 0, QColor(8, 4, 8));
    struct Case {
        BitmapLayout layout;
        QByteArray bits;
    };
    const Case cases[] = {
        {BitmapLayout::Rgb565, QByteArray("\x1f\xf8\x21\x08", 4)},
        {BitmapLayout::Rgb555, QByteArray("\x1f\x7c\x01\x04", 4)},
        {BitmapLayout::Bgr24, QByteArray("\xff\x00\xff\x08\x04\x08", 6)},
    };
    for (const Case& c : cases) {
        CBitmap bitmap;
        bitmap.Attach(image, c.layout);
        EXPECT_EQ(bitmap.Bits(), c.bits) << static_cast<int>(c.layout);
        // Five bits hold 255 as 31, and reading back gives 31 * 8 = 248: the lost low bits stay
        // zero. The 24-bit layout loses nothing.
        EXPECT_EQ(bitmap.ToImage().pixelColor(0, 0),
                  c.layout == BitmapLayout::Bgr24 ? QColor(255, 0, 255) : QColor(248, 0, 248));
    }
}

TEST(GuiThread, AWorkersStepRunsOnTheGuiThreadWhileItServesEvents)
{
    std::thread::id ranOn;
    std::atomic<bool> done{false};
    std::thread worker([&] {
        tavex::win::RunOnGuiThread([&] { ranOn = std::this_thread::get_id(); });
        done = true;
    });
    // The GUI thread has to keep serving events here, since the worker's step runs from them.
    // Joining first would leave the step waiting for a thread that is itself waiting.
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    worker.join();
    // The join comes before this read, so the plain variable needs no lock.
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

} // namespace
