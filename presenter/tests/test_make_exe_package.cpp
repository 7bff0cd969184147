// Voru zid Izid through its finish page: the packages it builds run what
// they should, a failed build tells the component's text, a cancelled one
// says nothing and leaves no package, and the wizard repeats for another.
#include "MakeExeTestSupport.h"

#include <platform/win/ShellExecute.h>

#include <QApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QTimer>

QStringList PlayerCompanionFiles(const QString& player);

namespace presenter_test {
namespace {

// Answers the roles with a fixed build result.
class ScriptedZip : public tavex::zip::IZipLibrary
{
public:
    explicit ScriptedZip(uint32_t result) : m_result(result) {}
    void SetEventCallback(tavex::zip::ZipEventCallback) override {}
    void SetZipFileName(const QString&) override {}
    void SetPassword(const QString&) override {}
    void SetBaseFolder(const QString&) override {}
    void SetUnzipToFolder(const QString&) override {}
    void SetPathOption(int) override {}
    void SetSplitSize(uint64_t) override {}
    void SetOption(int, int) override {}
    void ClearFilesToProcess() override {}
    void AddFileToProcess(const QString&) override {}
    uint32_t Zip() override { return 0; }
    uint32_t Unzip() override { return 0; }
    uint32_t TestZipFile() override { return 0; }
    int GetCurrentOperation() const override { return 0; }
    void Abort() override {}
    bool ListContents(QStringList&) override { return false; }
    uint32_t BuildSfx() override { return m_result; }

private:
    uint32_t m_result;
};

const char kFakePlayer[] = "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > \"$(dirname \"$0\")/args.txt\"\n";

class MakeExePackageTest : public MakeExeWizardTest
{
protected:
    void SetUp() override
    {
        MakeExeWizardTest::SetUp();
        program = root + QStringLiteral("/program");
        tmp = root + QStringLiteral("/tmp");
        bin = root + QStringLiteral("/bin");
        QDir().mkpath(program);
        QDir().mkpath(tmp);
        QDir().mkpath(bin);
        QFile::copy(QStringLiteral(TAVEX_SFX_STUB), program + "/xcdsfx32.bin");
        QFile::copy(QStringLiteral(TAVEX_QVXC_STANDIN), program + "/QVXC.exe");
        Executable(program + "/TavexPlay.exe", kFakePlayer);
        Executable(bin + "/xdg-open", "#!/bin/sh\necho \"$@\" >> \"" + (root + "/opened.txt").toUtf8() + "\"\n");
        CMakeExeWizardFinishPage::SetProgramFolder(CString(program));
    }

    void Executable(const QString& path, const QByteArray& text)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        file.close();
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    // The package run as a user would, with the desktop opener faked.
    int RunPackage(const QString& exe)
    {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TMPDIR"), tmp);
        env.insert(QStringLiteral("PATH"), bin + QStringLiteral(":/usr/bin:/bin"));
        process.setProcessEnvironment(env);
        process.start(exe, {});
        if (!process.waitForFinished(60000))
            return -1;
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }
    QString Unpacked() const
    {
        const QStringList found = QDir(tmp).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        return found.size() == 1 ? tmp + "/" + found[0] : QString();
    }
    QStringList Listing(const QString& exe) const
    {
        QProcess unzip;
        unzip.start(QStringLiteral("unzip"), {QStringLiteral("-Z1"), exe});
        unzip.waitForFinished(30000);
        return QString::fromLocal8Bit(unzip.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    }
    QByteArray Read(const QString& path) const
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    void ToFinish(const QString& video, const QString& exe)
    {
        GoToOptions(video, exe);
        sheet.PressButton(ID_WIZNEXT);
        ASSERT_EQ(sheet.GetActivePage(), &finish);
    }

    QString program, tmp, bin;
};

TEST_F(MakeExePackageTest, QvxcAviWithTheDefaultPlayerPacksTheInstallerThenOpensTheAvi)
{
    const QString video = File("Screen.avi", QByteArray(200000, 'v'));
    qvxcFiles.insert(video);
    const QString exe = root + "/Screen.exe";
    GoToOptions(video, exe);
    ASSERT_EQ(sheet.GetActivePage(), &qvxc);
    Click(&qvxc, IDC_USE_DEFAULT_PLAYER);
    tavex::win::SetDlgChecked(&qvxc, IDC_INCLUDE_CODEC, true);
    sheet.PressButton(ID_WIZNEXT);
    sheet.PressButton(ID_WIZFINISH);
    EXPECT_TRUE(boxes.empty());
    ASSERT_TRUE(QFileInfo(exe).isFile());
    EXPECT_EQ(Listing(exe), (QStringList{"Screen.avi", "QVXC.exe"}));
    QProcess z;
    z.start("unzip", {"-z", exe});
    z.waitForFinished();
    EXPECT_TRUE(
        QString::fromUtf8(z.readAllStandardOutput()).contains("run %d\\qvxc.exe\t/QUIET\nrun \"%d\\Screen.avi\"\t\n"));

    EXPECT_EQ(RunPackage(exe), 0);
    ASSERT_FALSE(Unpacked().isEmpty());
    EXPECT_EQ(Read(root + "/opened.txt"), QFile::encodeName(Unpacked()) + "/Screen.avi\n");
}

TEST_F(MakeExePackageTest, PlayerPackageRunsThePlayerWithTheChosenSwitches)
{
    const QString video = File("clip one.avi", QByteArray(1000, 'a'));
    const QString exe = root + "/clip one.exe";
    GoToOptions(video, exe);
    ASSERT_EQ(sheet.GetActivePage(), &avi);
    Click(&avi, IDC_PLAYER_EXIT);
    Click(&avi, IDC_PLAYER_FULLSCREEN);
    sheet.PressButton(ID_WIZNEXT);
    sheet.PressButton(ID_WIZFINISH);
    ASSERT_TRUE(QFileInfo(exe).isFile()) << (boxes.empty() ? "" : boxes[0].text.toStdString());
    EXPECT_TRUE(QFileInfo(exe).isExecutable());
    EXPECT_EQ(Listing(exe), (QStringList{"clip one.avi", "TavexPlay.exe"}));
    EXPECT_EQ(RunPackage(exe), 0);
    EXPECT_EQ(Read(Unpacked() + "/args.txt"), "/play\n/E\n/F\n" + QFile::encodeName(Unpacked()) + "/clip one.avi\n");
}

TEST_F(MakeExePackageTest, FailedBuildShowsTheCodeAndTextAndCancelledBuildNothing)
{
    const QString video = File("x.avi");
    ToFinish(video, root + "/x.exe");
    CMakeExeWizardFinishPage::SetZipFactory([] { return std::make_unique<ScriptedZip>(tavex::zip::ZIP_ABORTED); });
    sheet.PressButton(ID_WIZFINISH);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(sheet.GetActivePage(), &finish); // the wizard stays
    EXPECT_FALSE(finish.IsBusy());

    CMakeExeWizardFinishPage::SetZipFactory([] { return std::make_unique<ScriptedZip>(tavex::zip::ZIP_UNSUPPORTED); });
    sheet.PressButton(ID_WIZFINISH);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text.toStdString(),
              ("Voru zid Izid failed: (1106)\n" + tavex::zip::ZipResultText(tavex::zip::ZIP_UNSUPPORTED).left(200))
                  .toStdString());
    EXPECT_EQ(sheet.GetActivePage(), &finish);
}

TEST_F(MakeExePackageTest, CancelWhilePackingAbortsAndLeavesNoFile)
{
    const QString video = File("big.avi", QByteArray(8 * 1024 * 1024, 'b'));
    const QString exe = root + "/big.exe";
    ToFinish(video, exe);
    QStringList seen;
    CMakeExeWizardFinishPage::SetProgressHook([&seen, this](CProgressCancelDlg* dialog) {
        // A window of its own, owned by the wizard: it stays above it on a
        // desktop and takes input while the wizard is modal.
        QWidget* window = dialog->GetWidget();
        seen << window->windowTitle()
             << (window->isWindow() && window->parentWidget() && window->parentWidget()->window() == sheet.GetWidget()
                     ? "a window owned by the wizard"
                     : "another window");
        // The user presses Cancel once the packing has begun.
        QTimer::singleShot(0, dialog->GetWidget(), [dialog, &seen] {
            seen << dialog->GetStatus().qt();
            if (auto* cancel = qobject_cast<QPushButton*>(dialog->GetDlgItemWidget(IDCANCEL)))
                cancel->click();
        });
    });
    answer = IDYES; // "Are you sure you want to cancel?"
    sheet.PressButton(ID_WIZFINISH);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text.toStdString(), Loaded(IDS_CONFIRM_CANCEL));
    EXPECT_EQ(sheet.GetActivePage(), &finish);
    EXPECT_FALSE(QFileInfo::exists(exe));
    EXPECT_EQ(QDir(root).entryList({"*.exe"}, QDir::Files | QDir::Hidden), QStringList());
    ASSERT_EQ(seen.size(), 3);
    EXPECT_TRUE(seen[0].endsWith(QString::fromStdString(Loaded(IDS_PACKAGING_VIDEO)))) << seen[0].toStdString();
    EXPECT_EQ(seen[1], "a window owned by the wizard");
    EXPECT_TRUE(seen[2].startsWith(QString::fromStdString(Loaded(IDS_PERCENT_COMPLETE)).section('%', 0, 0)))
        << seen[2].toStdString();
}

TEST_F(MakeExePackageTest, RunAfterPackagingStartsThePackageOrTellsWhyNot)
{
    const QString video = File("y.avi");
    const QString exe = root + "/y.exe";
    ToFinish(video, exe);
    QStringList started;
    tavex::win::SetShellExecuteHandler([&](LPCWSTR, LPCWSTR file, LPCWSTR) -> INT_PTR {
        started << QString::fromUtf16(file);
        return SE_ERR_FNF;
    });
    Click(&finish, IDC_RUN_AFTER_PACKAGING);
    sheet.PressButton(ID_WIZFINISH);
    tavex::win::SetShellExecuteHandler({});
    EXPECT_EQ(started, QStringList{exe});
    ASSERT_EQ(boxes.size(), 1u);
    CString expected;
    expected.Format(IDS_UNABLE_TO_LAUNCH_PLAYER, 2, static_cast<LPCWSTR>(CString(video)));
    EXPECT_EQ(boxes[0].text.toStdString(), expected.qt().toStdString());
    EXPECT_EQ(settings.m_VoruZidIzidConfig.m_bRunMovie, 1);
}

TEST_F(MakeExePackageTest, PackageAnotherReopensTheWizardAndCancelEndsIt)
{
    const QString video = File("z.avi");
    int runs = 0;
    std::function<void()> drive = [&] {
        auto* sheetWindow = dynamic_cast<CPropertySheet*>(CWnd::FromHandle(QApplication::activeModalWidget()));
        if (!sheetWindow) {
            QTimer::singleShot(10, drive);
            return;
        }
        ++runs;
        if (runs == 1) {
            auto* first = sheetWindow->GetPage(0);
            SetDlgItemText(first, IDC_VIDEO_FILE, CString(video));
            SetDlgItemText(first, IDC_EXE_FILE, CString(root + "/z.exe"));
            sheetWindow->PressButton(ID_WIZNEXT);
            sheetWindow->PressButton(ID_WIZNEXT);
            Click(sheetWindow->GetActivePage(), IDC_PACKAGE_ANOTHER);
            sheetWindow->PressButton(ID_WIZFINISH);
            QTimer::singleShot(10, drive);
        } else {
            sheetWindow->PressButton(IDCANCEL);
        }
    };
    QTimer::singleShot(0, drive);
    CManagerSettings live;
    RunVoruZidIzid(live, nullptr);
    EXPECT_EQ(runs, 2);
    EXPECT_TRUE(QFileInfo(root + "/z.exe").isFile());
    EXPECT_EQ(live.m_VoruZidIzidConfig.m_bPackageAgain, 1);
    CString first;
    live.m_GlobalConfig.m_VoruZidIzidVideoMru.GetFirst(first);
    EXPECT_EQ(first.qt().toStdString(), video.toStdString());
}

TEST(MakeExeCompanions, ThePlayerTakesEveryLibraryItLoadsButTheCAndCoreXClientLibraries)
{
    const QString player = QFileInfo(QStringLiteral(TAVEX_SFX_STUB)).path() + QStringLiteral("/TavexPlay.exe");
    ASSERT_TRUE(QFileInfo(player).isExecutable()) << player.toStdString();
    QStringList names;
    for (const QString& file : PlayerCompanionFiles(player)) {
        EXPECT_TRUE(QFileInfo(file).isFile()) << file.toStdString();
        names << QFileInfo(file).fileName();
    }
    // Qt, FFmpeg, the X plug-in and the xcb libraries it needs that a
    // machine with little more than an X server lacks.
    for (const char* name : {"libQt6Core.so.6", "libQt6Gui.so.6", "libQt6Widgets.so.6", "libavcodec.so.59",
                             "libavformat.so.59", "libqxcb.so", "libQt6XcbQpa.so.6", "libxcb-icccm.so.4",
                             "libxcb-keysyms.so.1", "libxcb-image.so.0", "libxcb-render-util.so.0", "libxcb-xkb.so.1"})
        EXPECT_TRUE(names.contains(QLatin1String(name))) << name;
    for (const char* name : {"libc.so.6", "libm.so.6", "ld-linux-x86-64.so.2", "libX11.so.6", "libxcb.so.1"})
        EXPECT_FALSE(names.contains(QLatin1String(name))) << name;
    EXPECT_EQ(names.removeDuplicates(), 0);
}

} // namespace
} // namespace presenter_test
