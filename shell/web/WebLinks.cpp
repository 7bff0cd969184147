/*
 * Builds links to the redirect service and opens them in the default browser. Start makes the
 * common beginning from the address in the registry and the page key, the two builders append what
 * the asking product reports about itself, and LaunchUrl hands the result to the shell. An empty
 * link stands for failure on the way, and LaunchUrl turns it into a message.
 */
#include <shell/web/WebLinks.h>

#include <resources/manager/web_ids.h>

#include <platform/win/MessageBox.h>
#include <platform/win/Registry.h>
#include <platform/win/ShellExecute.h>
#include <platform/win/ui/WinApp.h>
#include <platform/win/ui/Wnd.h>

#include <QUrl>

// The extern declarations in the header give these arrays external linkage; const alone would keep
// them private to this file.
const WCHAR kMakerHomeKey[] = u"plindorexhome";
const WCHAR kMakerProductsKey[] = u"plindorexproducts";

namespace {

CString LoadText(UINT id)
{
    CString text;
    text.LoadString(id);
    return text;
}

// One query value, percent-encoded.
CString Value(const CString& text)
{
    // Separators inside a value are escaped, so "a&b" becomes "a%26b" and cannot start another
    // parameter.
    return CString(QString::fromLatin1(QUrl::toPercentEncoding(text.qt())));
}

CString Start(const CString& key)
{
    CString link = GetRedirectServiceAddress();
    if (link.IsEmpty() || key.IsEmpty())
        return CString();
    // The target opens the query, so the builders can append each further parameter with an
    // ampersand.
    link += u"?target=";
    link += Value(key);
    return link;
}

} // namespace

QVXUrlInfo::QVXUrlInfo(const CString& product, const CString& languageCode, const CString& version,
                       const CString& build, const CString& code)
    : m_product(product), m_build(build), m_code(code)
{
    m_language.SetLanguageFromCode(languageCode);
    m_version.Parse(version);
}

CString QVXUrlInfo::GetVersionText() const
{
    int major = 0, minor = 0, build = 0;
    m_version.Get(&major, &minor, &build);
    CString text;
    text.Format(u"%d.%d.%d", major, minor, build);
    return text;
}

// The base constructor takes strings, so language and version first pass through their text forms;
// the body then puts in the record's own objects. The build stays empty.
QVXUrlInfo2::QVXUrlInfo2(const QVXUrlInfo2Record& record)
    : QVXUrlInfo(record.product, record.language.GetCode(), record.version.ToString(), CString(), CString())
{
    // The language as given, even one the code table does not know by its code.
    m_language = record.language;
    m_version = record.version;
    SetCode(record.code);
}

CString GetRedirectServiceAddress()
{
    CRegKey key;
    if (key.Open(HKEY_LOCAL_MACHINE, u"Software\\Plindorex\\Tavex\\1.0\\Tavex Manager", KEY_READ) != ERROR_SUCCESS)
        return CString();
    WCHAR buffer[1024] = {};
    ULONG chars = 1024;
    if (key.QueryStringValue(u"RedirectService", buffer, &chars) != ERROR_SUCCESS)
        return CString();
    return CString(buffer).Trim();
}

CString BuildRedirectUrl(const CString& key, const QVXUrlInfo* info)
{
    CString link = Start(key);
    if (link.IsEmpty())
        return link;
    if (info) {
        link += u"&product=" + Value(info->GetProduct());
        link += u"&lang=" + Value(info->GetLanguageCode());
        const CString build = info->GetBuild();
        link += u"&ver=" + Value(info->GetVersionText() + (build.IsEmpty() ? CString(u".0") : u"." + build));
        const CString code = info->GetCode();
        link += u"&code=" + (code.IsEmpty() ? CString(u"none") : Value(code));
    } else {
        link += u"&lang=" + Value(LoadText(IDS_WEB_LANGUAGE_CODE));
    }
    return link;
}

CString BuildRedirectUrl2(const CString& key, const CString& targetParameter, const QVXUrlInfo2* info)
{
    CString link = Start(key);
    if (link.IsEmpty())
        return link;
    if (!targetParameter.IsEmpty())
        link += u"&targetparam=" + Value(targetParameter);
    if (info) {
        link += u"&product=" + Value(info->GetProduct());
        link += u"&lang=" + Value(info->GetLanguageCode());
        // Three parts only: the build is not sent here.
        link += u"&verinst=" + Value(info->GetVersionText());
        const CString code = info->GetCode();
        link += u"&code=" + (code.IsEmpty() ? CString(u"none") : Value(code));
    } else {
        link += u"&lang=" + Value(LoadText(IDS_WEB_LANGUAGE_CODE));
    }
    return link;
}

bool LaunchUrl(const CString& link, bool show)
{
    CWinApp* app = AfxGetApp();
    CWnd* main = app ? app->m_pMainWnd : nullptr;
    const HWND owner = main ? main->GetSafeHwnd() : nullptr;
    INT_PTR result = 2; // no link: as a file that is not there
    if (!link.IsEmpty())
        result = ShellExecuteResult(ShellExecuteW(owner, nullptr, link, nullptr, nullptr, show ? SW_SHOW : 0));
    // ShellExecute reports success by a value above 32; 32 or less is an error code, which goes
    // into the message.
    if (result > 32)
        return true;
    CString text;
    text.Format(LoadText(IDS_UNABLE_TO_LAUNCH_BROWSER), static_cast<int>(result));
    AfxMessageBox(text, MB_OK);
    return false;
}

bool OpenWebLink(const CString& key, const QVXUrlInfo* info)
{
    // An empty key ends quietly with false, whereas an empty link from a usable key goes on to
    // LaunchUrl and its message.
    if (key.IsEmpty())
        return false;
    // Without the service's address nothing can be built: the launch says so.
    return LaunchUrl(BuildRedirectUrl(key, info), false);
}
