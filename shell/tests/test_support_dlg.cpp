// The support report: its frame and sections, the value and file texts,
// the wave devices, and saving as UTF-16 without a byte-order mark.
#include "ShellFixture.h"

#include <shell/dialogs/SupportDlg.h>

#include <resources/manager/web_ids.h>

#include <platform/win/ui/GdiBlt.h>
#include <platform/winmm/WaveDevices.h>

#include <QAbstractButton>
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTextEdit>

namespace {

using tavex::shell_test::ShellTest;
namespace support = tavex::shell::support;

// Builds the support report from planted registry values, wave devices and a display depth, then
// compares its lines, what the dialog shows and copies, and the saved bytes. The line formats are
// also tested directly through the helpers in the support namespace, without a dialog. A dialog
// builds its report once and keeps it, so a test must plant its inputs before the first
// BuildReport call; the shown text and the saved file can then be compared with that same report.
class SupportTest : public ShellTest
{
protected:
    SupportInfo Request() const
    {
        SupportInfo request;
        request.name = u"Manager";
        request.version = u"2.0.1";
        request.sections = 0x17;
        // Names the registry key under 1.0 whose values the report lists; the first test fills
        // exactly that key.
        request.settingsSection = u"Tavex Manager";
        return request;
    }
    QString Report(CSupportDlg& dialog) { return dialog.BuildReport().qt(); }
};

TEST_F(SupportTest, TheReportHasItsFrameAndSectionsInOrder)
{
    // The version word holds the major number in its high byte and the minor in its low byte:
    // 0x0501 is shown as 5.1.
    tavex::winmm::SetWaveDevicesForTesting({{CString(u"Out A"), 0x0501}, {CString(u"Out B")}, {CString(u"Out C")}},
                                           {{CString(u"In A"), 0x0102}, {CString(u"In B")}});
    tavex::win::SetDisplayBitsPerPixelForTests(24);
    CRegKey user;
    ASSERT_EQ(user.Create(HKEY_CURRENT_USER, u"Software\\Plindorex\\Tavex\\1.0\\Tavex Manager"), ERROR_SUCCESS);
    user.SetDWORDValue(u"Thirty", 30);
    const BYTE bytes[3] = {1, 2, 3};
    user.SetBinaryValue(u"Raw", bytes, 3);
    user.SetStringValue(u"Expand", u"%TEMP%", REG_EXPAND_SZ);
    const QString longText(300, u'L');
    user.SetStringValue(u"Long", CString(longText));
    CSupportDlg dialog(Request(), nullptr);
    const QString report = Report(dialog);
    // Clearing the devices and the depth here also serves the last check of this test: a report
    // built anew would no longer list Out A, so an equal text shows that the first one was kept.
    tavex::winmm::SetWaveDevicesForTesting({}, {});
    tavex::win::SetDisplayBitsPerPixelForTests(0);

    EXPECT_TRUE(report.startsWith("=== Manager 2.0.1 Diagnostics ===\r\n"));
    EXPECT_TRUE(report.endsWith("\r\n=== End of Manager Diagnostics ===\r\n"));
    const QStringList order = {
        "System Information:", "File Information:", "Manager Settings:", "DirectShow Filter Information:"};
    // Each search starts at the previous heading, so a heading that is missing or out of order
    // gives -1 and fails.
    qsizetype at = 0;
    for (const QString& heading : order) {
        const qsizetype next = report.indexOf(heading, at);
        EXPECT_GT(next, at) << heading.toStdString();
        at = next;
    }
    EXPECT_TRUE(report.contains("DirectX Version: 9.0c\r\n"));
    EXPECT_TRUE(report.contains("Display Colors: 16.7M\r\n"));
    EXPECT_TRUE(report.contains("WaveOut Devices: 3\r\n"));
    EXPECT_EQ(report.count("WaveOut Driver: "), 3);
    EXPECT_TRUE(report.contains("WaveOut Driver: Out A(version 5.1)\r\n"));
    EXPECT_TRUE(report.contains("WaveIn Devices: 2\r\n"));
    EXPECT_EQ(report.count("WaveIn Driver: "), 1) << "only the first input is described";
    EXPECT_TRUE(report.contains("WaveIn Driver: In A(version 1.2)\r\n"));
    EXPECT_TRUE(report.contains("ACM version 4.00\r\n\r\nCodecs:\r\n"));
    EXPECT_TRUE(report.contains("vidc.qvxc")) << "the screen codec is listed";
    EXPECT_TRUE(report.contains("iexplore.exe : application/executable is not registered\r\n"));
    EXPECT_TRUE(report.contains("Thirty=0x1e (30)\r\n"));
    EXPECT_TRUE(report.contains("Raw=Bad Data Type\r\n"));
    EXPECT_TRUE(report.contains("Expand=Bad Data Type\r\n"));
    EXPECT_TRUE(report.contains("Long=" + longText + "\r\n")) << "a value over 260 bytes whole";
    EXPECT_TRUE(report.contains("ShowWelcomeDlg=0 (0)\r\n"));
    EXPECT_EQ(dialog.BuildReport().qt(), report) << "built once per dialog";
}

TEST_F(SupportTest, LinesOfCodecsFilesAndValues)
{
    // Four-character codes with the first letter in the lowest byte: 0x63646976 is the bytes 76 69
    // 64 63, which read vidc. A small handler number such as 85 is printed as four decimal digits,
    // 0085, while one made of letters is printed as text.
    constexpr DWORD vidc = 0x63646976, audc = 0x63647561, qvxc = 0x63787671;
    EXPECT_EQ(support::CodecLine(vidc, 1, u"n", u"d", u"drv", true), CString(u"vidc.0001 n\td\tdrv"));
    EXPECT_EQ(support::CodecLine(vidc, qvxc, u"qvxc", u"Screen", u"", false),
              CString(u"vidc.qvxc qvxc\t<Can't Load>\t"));
    EXPECT_EQ(support::CodecLine(audc, 85, u"mp3", u"MPEG Layer-3", u"", true),
              CString(u"audc.0085 mp3\tMPEG Layer-3\t"));
    EXPECT_EQ(support::CodecLine(0x73646976, 256, u"", u"", u"", true), CString(u"vids.0256"));

    const QDateTime when(QDate(2007, 6, 15), QTime(15, 4));
    // The size is 2^32 + 5 and prints as 5, its low 32 bits. An empty folder or version drops out
    // together with its separator or label.
    EXPECT_EQ(support::FileLine(u"", u"TavexManager", u"2.0.1.1", 0x100000005ull, when),
              CString(u"TavexManager Version: 2.0.1.1 Size: 5 Date: 6/15/2007 3:04 PM\r\n"));
    EXPECT_EQ(support::FileLine(u"%WinSysdir%", u"OLE32.DLL", u"", 10, when),
              CString(u"%WinSysdir%\\OLE32.DLL Size: 10 Date: 6/15/2007 3:04 PM\r\n"));

    struct Colors {
        int bits;
        const char16_t* text;
    };
    for (const Colors& c : {Colors{1, u"2"}, Colors{4, u"16"}, Colors{8, u"256"}, Colors{16, u"65K"},
                            Colors{24, u"16.7M"}, Colors{32, u"32 bit"}})
        EXPECT_EQ(support::DisplayColorsText(c.bits), CString(c.text)) << c.bits;
}

TEST_F(SupportTest, TheSavedFileIsTheShownTextInUtf16WithoutAMark)
{
    CSupportDlg dialog(Request(), nullptr);
    QString shown;
    CDialog::SetModalHook([&](CDialog* d) {
        QWidget* edit = d->GetDlgItemWidget(IDC_SUPPORT_REPORT);
        if (auto* plain = qobject_cast<QPlainTextEdit*>(edit))
            shown = plain->toPlainText();
        else if (auto* rich = qobject_cast<QTextEdit*>(edit))
            shown = rich->toPlainText();
        Shot(d->GetWidget(), "support_dialog");
        for (UINT link : {IDC_SUPPORT_SITE, IDC_SUPPORT_PRODUCT_SITE})
            EXPECT_TRUE(d->GetDlgItemWidget(int(link))->isVisible()) << "the link shows with its dialog";
        qobject_cast<QAbstractButton*>(d->GetDlgItemWidget(IDC_SUPPORT_COPY))->click();
        d->EndDialog(IDOK);
    });
    dialog.DoModal();
    // The hook refers to locals of this test, so it goes as soon as the dialog has ended.
    CDialog::SetModalHook(nullptr);
    QString report = dialog.BuildReport().qt();
    // CR LF pairs are replaced first; the other order would turn each pair into two line feeds.
    EXPECT_EQ(shown, QString(report).replace("\r\n", "\n").replace('\r', '\n'));
    // Some platforms offer no usable clipboard, and then this comparison is skipped.
    if (QClipboard* clipboard = QGuiApplication::clipboard(); clipboard && !clipboard->text().isEmpty())
        EXPECT_EQ(clipboard->text(), shown);

    const QString path = tavex::testing::Home() + "/ManagerDiag";
    ASSERT_TRUE(dialog.SaveReportTo(CString(path)));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    ASSERT_GE(bytes.size(), 2);
    EXPECT_NE(bytes.left(2), QByteArray("\xFF\xFE", 2)) << "no byte-order mark";
    QProcess iconv;
    // Named with its byte order, UTF-16LE makes iconv keep a leading mark as a character, so a
    // mark would also break the comparison. The CR LF ends must survive too, since the report is
    // compared unchanged.
    iconv.start("iconv", {"-f", "UTF-16LE", "-t", "UTF-8", path});
    ASSERT_TRUE(iconv.waitForFinished(10000));
    EXPECT_EQ(QString::fromUtf8(iconv.readAllStandardOutput()), report);

    // A folder in the file's place: message 10011, nothing written.
    const QString folder = tavex::testing::Home() + "/taken";
    QDir().mkpath(folder);
    EXPECT_FALSE(dialog.SaveReportTo(CString(folder)));
    ASSERT_FALSE(boxes.isEmpty());
    EXPECT_TRUE(boxes.back().startsWith("Can't open file " + folder + ", error = ")) << boxes.back().toStdString();
    EXPECT_TRUE(QFileInfo(folder).isDir());
}

} // namespace
