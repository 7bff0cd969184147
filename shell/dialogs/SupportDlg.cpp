#include <shell/dialogs/SupportDlg.h>

#include <resources/manager/shell_ids.h>
#include <resources/manager/web_ids.h>

#include <controls/ModalDialogs.h>
#include <utility/FileDialogs.h>
#include <utility/FileVersionInfo.h>
#include <utility/PathUtils.h>

#include <platform/dshow/RuntimeVersion.h>
#include <platform/vfw/Vfw.h>
#include <platform/win/MessageBox.h>
#include <platform/win/VersionBlock.h>
#include <platform/win/ui/GdiBlt.h>
#include <platform/win/ui/Windowing.h>
#include <platform/winmm/WaveDevices.h>

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSaveFile>
#include <QTextEdit>

const WCHAR kSupportSiteAddress[] = u"http://www.plindorex.com/support";
const WCHAR kProductSiteAddress[] = u"http://www.plindorex.com/tavex";

namespace {

constexpr DWORD ES_MULTILINE = 0x4, ES_READONLY = 0x800, ES_AUTOVSCROLL = 0x40;
constexpr DWORD WS_VSCROLL = 0x00200000;
// Our audio compression manager reports itself as version 4.0.
constexpr DWORD kAcmVersion = 0x04000000;
const WCHAR kTavexKey[] = u"Software\\Plindorex\\Tavex\\1.0";

const DialogTemplate kSupportTemplate{
    IDD_SUPPORT,
    u"Tavex Support",
    u"MS Sans Serif",
    8,
    WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
    260,
    241,
    {
        {-1, u"STATIC", u"Please visit", WS_CHILD | WS_VISIBLE | SS_LEFT, 7, 7, 42, 8},
        {static_cast<int>(IDC_SUPPORT_SITE), u"STATIC", u"Plindorex Support", WS_CHILD | WS_VISIBLE | SS_NOTIFY, 49, 7,
         84, 8},
        {-1, u"STATIC", u"for your Tavex questions,", WS_CHILD | WS_VISIBLE | SS_LEFT, 135, 7, 118, 8},
        {-1, u"STATIC", u"feature suggestions, and problem reports.  Check", WS_CHILD | WS_VISIBLE | SS_LEFT, 7, 17,
         246, 8},
        {static_cast<int>(IDC_SUPPORT_PRODUCT_SITE), u"STATIC", kProductSiteAddress, WS_CHILD | WS_VISIBLE | SS_NOTIFY,
         7, 27, 200, 8},
        {-1, u"STATIC", u"for the latest Tavex version and product information.", WS_CHILD | WS_VISIBLE | SS_LEFT, 7,
         36, 246, 8},
        {-1, u"STATIC", u"If you report a problem with Tavex, please include the following information:",
         WS_CHILD | WS_VISIBLE | SS_LEFT, 7, 49, 246, 8},
        {-1, u"STATIC",
         u"* Your name, e-mail address, fax number and phone number\n* A description of the problem and what you "
         u"were trying to do\n* The Tavex Diagnostic Information listed below",
         WS_CHILD | WS_VISIBLE | SS_LEFT, 14, 60, 239, 26},
        {-1, u"BUTTON", u"Tavex diagnostic Information", WS_CHILD | WS_VISIBLE | BS_GROUPBOX, 7, 89, 246, 124},
        {static_cast<int>(IDC_SUPPORT_REPORT), u"EDIT", u"",
         WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER | WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL, 13,
         101, 234, 106},
        {static_cast<int>(IDC_SUPPORT_COPY), u"BUTTON", u"&Copy To Clipboard", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 7,
         220, 75, 14},
        {static_cast<int>(IDC_SUPPORT_SAVE), u"BUTTON", u"&Save To File...", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 88,
         220, 75, 14},
        {IDOK, u"BUTTON", u"OK", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 203, 220, 50, 14},
    },
};

const bool kRegistered = [] {
    RegisterDialogTemplate(&kSupportTemplate);
    return true;
}();

CString LoadText(UINT id)
{
    CString text;
    text.LoadString(id);
    return text;
}

CString VersionOf(const QString& path)
{
    CFileVersionInfo info;
    return info.Create(CString(path)) ? info.GetFileVersion() : CString();
}

} // namespace

CSupportDlg::CSupportDlg(const SupportInfo& request, CWnd* parent) : CDialog(IDD_SUPPORT, parent), m_request(request) {}

const CString& CSupportDlg::BuildReport()
{
    if (!m_report.IsEmpty())
        return m_report;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    m_report = u"=== " + m_request.name + u" " + m_request.version + u" Diagnostics ===\r\n";
    if (m_request.sections & 1)
        AppendSystemInformation();
    if (m_request.sections & 2)
        AppendFileInformation();
    if (m_request.sections & 4)
        AppendSettings();
    if (m_request.sections & 8)
        AppendOtherInformation();
    if (m_request.sections & 16)
        AppendDirectShowFilters(m_report);
    m_report += u"\r\n=== End of " + m_request.name + u" Diagnostics ===\r\n";
    QGuiApplication::restoreOverrideCursor();
    return m_report;
}

void CSupportDlg::AppendSystemInformation()
{
    CString& r = m_report;
    r += u"\r\nSystem Information:\r\n";
    OSVERSIONINFOW os{};
    os.dwOSVersionInfoSize = sizeof(os);
    if (GetVersionExW(&os)) {
        CString name;
        if (os.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS)
            name = os.dwMinorVersion == 0 ? u"Windows 95" : os.dwMinorVersion == 10 ? u"Windows 98" : u"Windows";
        else if (os.dwPlatformId == VER_PLATFORM_WIN32_NT)
            name = os.dwMajorVersion == 4                             ? u"Windows NT"
                   : os.dwMajorVersion == 5 && os.dwMinorVersion == 0 ? u"Windows 2000"
                   : os.dwMajorVersion == 5 && os.dwMinorVersion == 1 ? u"Windows XP"
                                                                      : u"";
        else
            name = u"OS Platform unknown";
        CString line;
        line.Format(u" %d.%d Build %d ", static_cast<int>(os.dwMajorVersion), static_cast<int>(os.dwMinorVersion),
                    static_cast<int>(os.dwBuildNumber & 0xFFFF));
        r += name + line + CString(os.szCSDVersion) + u"\r\n";
    }
    WCHAR dx[32] = {};
    r += u"DirectX Version: ";
    r += SUCCEEDED(GetDXVersion(nullptr, dx, 32)) && dx[0] ? CString(dx) : CString(u"Unknown");
    r += u"\r\n";
    // No system.ini here: no display driver line.
    if (const int bits = tavex::win::DisplayBitsPerPixel(); bits > 0)
        r += u"Display Colors: " + tavex::shell::support::DisplayColorsText(bits) + u"\r\n";
    CString line;
    const UINT outputs = waveOutGetNumDevs();
    line.Format(u"WaveOut Devices: %d\r\n", static_cast<int>(outputs));
    r += line;
    for (UINT i = 0; i < outputs; ++i) {
        WAVEOUTCAPSW caps{};
        if (waveOutGetDevCapsW(i, &caps, sizeof(caps)) != MMSYSERR_NOERROR)
            continue;
        line.Format(u"WaveOut Driver: %s(version %d.%d)\r\n", caps.szPname,
                    static_cast<int>(HIBYTE(LOWORD(caps.vDriverVersion))),
                    static_cast<int>(LOBYTE(LOWORD(caps.vDriverVersion))));
        r += line;
    }
    const UINT inputs = waveInGetNumDevs();
    line.Format(u"WaveIn Devices: %d\r\n", static_cast<int>(inputs));
    r += line;
    WAVEINCAPSW in{};
    if (inputs > 0 && waveInGetDevCapsW(0, &in, sizeof(in)) == MMSYSERR_NOERROR) {
        line.Format(u"WaveIn Driver: %s(version %d.%d)\r\n", in.szPname,
                    static_cast<int>(HIBYTE(LOWORD(in.vDriverVersion))),
                    static_cast<int>(LOBYTE(LOWORD(in.vDriverVersion))));
        r += line;
    }
    line.Format(u"ACM version %u.%.02u\r\n\r\n", static_cast<unsigned>(kAcmVersion >> 24),
                static_cast<unsigned>((kAcmVersion >> 16) & 0xFF));
    r += line;
    r += u"Codecs:\r\n";
    std::vector<tavex::vfw::CompressorEntryRef> video, audio;
    tavex::vfw::EnumerateCompressorCategory(tavex::vfw::kVideoCompressorCategory, video);
    tavex::vfw::EnumerateCompressorCategory(tavex::vfw::kAudioCompressorCategory, audio);
    for (const auto& entry : video) {
        if (!entry->fccHandler)
            continue;
        ICINFO info{};
        HIC hic = ICOpen(ICTYPE_VIDEO, entry->fccHandler, ICMODE_QUERY);
        if (hic) {
            ICGetInfo(hic, &info, sizeof(info));
            ICClose(hic);
        }
        CString codec =
            tavex::shell::support::CodecLine(ICTYPE_VIDEO, entry->fccHandler, CString(info.szName),
                                             CString(info.szDescription), CString(info.szDriver), hic != nullptr);
        if (entry->fccHandler == tavex::vfw::kQvxcFourCC && info.szDriver[0]) {
            const CString version = VersionOf(QString::fromUtf16(info.szDriver));
            if (!version.IsEmpty())
                codec += u" (Version: " + version + u")";
        }
        r += codec + u"\r\n";
    }
    for (const auto& entry : audio) {
        if (!entry->hasAcmId)
            continue;
        r += tavex::shell::support::CodecLine(ICTYPE_AUDIO, entry->acmId, entry->encoderName, entry->friendlyName,
                                              CString(), true) +
             u"\r\n";
    }
}

void CSupportDlg::AppendFileInformation()
{
    CString& r = m_report;
    r += u"\r\nFile Information:\r\n";
    CString folder;
    GetModuleFolder(nullptr, folder);
    const QDir dir(folder.qt());
    auto line = [](const QFileInfo& file, const CString& prefix) {
        return tavex::shell::support::FileLine(prefix, CString(file.fileName()), VersionOf(file.filePath()),
                                               static_cast<quint64>(file.size()), file.lastModified());
    };
    // Executables and shared libraries stand for "*.exe" and "*.dll".
    for (const QFileInfo& file : dir.entryInfoList(QDir::Files | QDir::Executable, QDir::Name))
        if (!file.fileName().endsWith(QLatin1String(".so")))
            r += line(file, CString());
    for (const QFileInfo& file : dir.entryInfoList({QStringLiteral("*.so")}, QDir::Files, QDir::Name))
        r += line(file, CString());
    // The system's own libraries of the list are not on this machine.
    const QDir system(GetSystemFolder().qt());
    for (const QString& name :
         QString::fromUtf16(u"COMCTL32.DLL|SHELL32.DLL|OLEAUT32.DLL|OLEPRO32.DLL|OLE32.DLL").split(QLatin1Char('|'))) {
        const QFileInfo file(system.filePath(name));
        if (file.isFile())
            r += line(file, CString(u"%WinSysdir%"));
    }
    r += tavex::shell::support::BrowserLine();
}

void CSupportDlg::AppendSettings()
{
    CString& r = m_report;
    CString head;
    head.Format(u"\r\n%s Settings:\r\n", m_request.name.GetString());
    r += head;
    const CString section = CString(kTavexKey) + u"\\" + m_request.settingsSection;
    r += u"== Local Machine ==\r\n";
    tavex::shell::support::AppendRegistryValues(r, HKEY_LOCAL_MACHINE, section, CString());
    r += u"\r\n== Current User ==\r\n";
    tavex::shell::support::AppendRegistryValues(r, HKEY_CURRENT_USER, section, CString());
    for (const CString& sub : m_request.extraSubKeys) {
        CString title;
        title.Format(u"%s:\r\n", sub.GetString());
        r += title;
        tavex::shell::support::AppendRegistryValues(r, HKEY_CURRENT_USER, section + u"\\" + sub, CString(u"  "));
    }
}

QWidget* CSupportDlg::CreateTemplateControl(const DialogItemTemplate& item, QWidget* parent)
{
    if (item.id == static_cast<int>(IDC_SUPPORT_REPORT)) {
        auto* edit = new QPlainTextEdit(parent);
        edit->setReadOnly(true);
        edit->setLineWrapMode(QPlainTextEdit::NoWrap);
        return edit;
    }
    return CDialog::CreateTemplateControl(item, parent);
}

BOOL CSupportDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    BuildReport();
    if (QWidget* edit = GetDlgItemWidget(IDC_SUPPORT_REPORT)) {
        if (auto* plain = qobject_cast<QPlainTextEdit*>(edit))
            plain->setPlainText(m_report.qt());
        else if (auto* rich = qobject_cast<QTextEdit*>(edit))
            rich->setPlainText(m_report.qt());
        else
            ::SendMessage(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(m_report.GetString()));
    }
    // A link is one line: sized to its text, it must not wrap.
    for (UINT id : {IDC_SUPPORT_SITE, IDC_SUPPORT_PRODUCT_SITE})
        if (auto* label = qobject_cast<QLabel*>(GetDlgItemWidget(static_cast<int>(id))))
            label->setWordWrap(false);
    m_supportLink.SubclassDlgItem(IDC_SUPPORT_SITE, this);
    m_supportLink.SetURL(CString(kSupportSiteAddress));
    m_productLink.SubclassDlgItem(IDC_SUPPORT_PRODUCT_SITE, this);
    // The product link opens the address it shows.
    m_productLink.SetURL(m_productLink.GetWindowText());
    return TRUE;
}

BOOL CSupportDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) == BN_CLICKED) {
        if (LOWORD(wParam) == IDC_SUPPORT_COPY) {
            CopyReport();
            return TRUE;
        }
        if (LOWORD(wParam) == IDC_SUPPORT_SAVE) {
            SaveReport();
            return TRUE;
        }
    }
    return CDialog::OnCommand(wParam, lParam);
}

void CSupportDlg::CopyReport()
{
    // Select all, show the caret, copy.
    QWidget* edit = GetDlgItemWidget(IDC_SUPPORT_REPORT);
    if (auto* plain = qobject_cast<QPlainTextEdit*>(edit)) {
        plain->selectAll();
        plain->ensureCursorVisible();
        plain->copy();
    } else if (auto* rich = qobject_cast<QTextEdit*>(edit)) {
        rich->selectAll();
        rich->ensureCursorVisible();
        rich->copy();
    }
}

bool CSupportDlg::SaveReportTo(const CString& path)
{
    QSaveFile file(path.qt());
    QByteArray bytes;
    const QString text = m_report.qt();
    bytes.reserve(text.size() * 2);
    for (const QChar c : text) {
        bytes.append(static_cast<char>(c.unicode() & 0xFF));
        bytes.append(static_cast<char>(c.unicode() >> 8));
    }
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return true;
    CString message;
    message.Format(LoadText(IDS_CANT_OPEN_FILE), path.GetString(), static_cast<unsigned>(file.error()));
    AfxMessageBox(message, MB_ICONEXCLAMATION);
    return false;
}

void CSupportDlg::SaveReport()
{
    CString module;
    GetModuleFolder(nullptr, module);
    WCHAR modulePath[MAX_PATH] = {};
    CString name(u"Diag.txt");
    if (GetModuleFilePath(nullptr, modulePath)) {
        QString base = QString::fromUtf16(modulePath);
        const QFileInfo info(base);
        if (!info.suffix().isEmpty())
            base.chop(info.suffix().size() + 1);
        name = CString(base + QStringLiteral("Diag.txt"));
    }
    const CString title = LoadText(IDS_SAVE_DIAGNOSTICS_TITLE);
    CFileDialog dialog(FALSE, nullptr, name,
                       OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_PATHMUSTEXIST, u"*.txt|*.txt||",
                       GetWidget());
    dialog.m_ofn.lpstrTitle = title;
    if (dialog.DoModal() != IDOK)
        return;
    const CString path = dialog.GetPathName();
    if (path.IsEmpty() || QFileInfo(path.qt()).fileName().isEmpty()) {
        AfxMessageBox(LoadText(IDS_INVALID_FILENAME), MB_ICONEXCLAMATION);
        return;
    }
    SaveReportTo(path);
}

void RunSupportDialog(CWnd* parent)
{
    CPlaybackPauser pause;
    SupportInfo request;
    request.name = LoadText(IDS_APP_NAME);
    request.version = CString(kManagerVersionText);
    request.sections = 0x17;
    request.settingsSection = CString(u"Tavex Manager");
    CSupportDlg dialog(request, parent);
    dialog.DoModal();
}
