/*
 * Decides whether an upgrade check is due, runs it in the HTML dialog and records when it was
 * done. RunUpgradeCheck loads the settings, then lends them to a CTavexUpgrader that acts as the
 * dialog's only provider. The upgrader is a small state machine: m_mode selects the page that
 * GetContent builds, and the button handlers change the mode and call Refresh to have it built
 * again. The network check happens inside GetContent for the result page, so the call blocks until
 * the manifest has been fetched and read.
 */
#include <shell/web/TavexUpgrader.h>

#include <shell/web/WebLinks.h>

#include <resources/manager/shell_ids.h>
#include <resources/manager/web_ids.h>

#include <utility/PathUtils.h>

#include <platform/web/HtmlText.h>
#include <platform/win/AppProfile.h>
#include <platform/win/Registry.h>
#include <platform/win/ui/Wnd.h>
#include <platform/win/ui/Windowing.h>

#include <QApplication>
#include <QGuiApplication>

#include <ctime>
#include <cstring>

namespace {

CString LoadText(UINT id)
{
    CString text;
    text.LoadString(id);
    return text;
}

bool IsRemoteViewer()
{
    const CWinAppProfile* profile = AfxGetAppProfile();
    return profile && profile->GetProfileName() == CString(u"Remote Viewer");
}

// Read by size, whatever the stored type.
bool ReadNumber(CRegKey& key, LPCWSTR name, void* out, ULONG size)
{
    // Eight bytes hold the largest number read here. A stored value that is longer fails the
    // query, and one shorter than asked, such as a DWORD for LastCheck, is refused; out then stays
    // as it was.
    BYTE buffer[8] = {};
    ULONG bytes = sizeof(buffer);
    DWORD type = 0;
    if (key.QueryValue(name, &type, buffer, &bytes) != ERROR_SUCCESS || bytes < size)
        return false;
    std::memcpy(out, buffer, size);
    return true;
}

} // namespace

// The two forms differ on purpose: the remote viewer is "TavexRemoteViewer" in the manifest but
// "Remote Viewer" in the registry path, so changing one must not change the other.
CString UpgradeApplicationName(bool forManifest)
{
    if (IsRemoteViewer())
        return forManifest ? CString(u"TavexRemoteViewer") : CString(u"Remote Viewer");
    CString name = LoadText(IDS_APP_NAME);
    if (forManifest)
        name.Remove(u' ');
    return name;
}

CString UpdaterSettings::KeyPath()
{
    return CString(u"Software\\Plindorex\\Tavex\\1.0\\Updater\\") + UpgradeApplicationName(false);
}

bool UpdaterSettings::Load()
{
    // Defaults come first, so a missing key or a missing single value leaves a usable setting.
    // False means only that the key could not be opened.
    RestoreDefaults();
    CRegKey key;
    if (key.Open(HKEY_CURRENT_USER, KeyPath(), KEY_READ) != ERROR_SUCCESS)
        return false;
    std::int64_t last = 0;
    if (ReadNumber(key, u"LastCheck", &last, 8))
        m_lastCheck = last;
    std::int32_t number = 0;
    if (ReadNumber(key, u"DaysBetween", &number, 4))
        m_daysBetween = number;
    // Only a stored 1 counts as true; 0, 2 or any other number turns the flag off.
    if (ReadNumber(key, u"PromptToCheck", &number, 4))
        m_promptToCheck = number == 1;
    if (ReadNumber(key, u"AllowDateBasedCheck", &number, 4))
        m_allowDateBasedCheck = number == 1;
    return true;
}

bool UpdaterSettings::Save() const
{
    CRegKey key;
    if (key.Create(HKEY_CURRENT_USER, KeyPath()) != ERROR_SUCCESS)
        return false;
    key.SetQWORDValue(u"LastCheck", static_cast<ULONGLONG>(m_lastCheck));
    key.SetDWORDValue(u"DaysBetween", static_cast<DWORD>(m_daysBetween));
    key.SetDWORDValue(u"PromptToCheck", m_promptToCheck ? 1 : 0);
    key.SetDWORDValue(u"AllowDateBasedCheck", m_allowDateBasedCheck ? 1 : 0);
    return true;
}

bool UpdaterSettings::IsDue() const
{
    const std::int64_t now = static_cast<std::int64_t>(std::time(nullptr));
    // With 30 days the limit is 30 * 86400 = 2592000 seconds. A last check of 0, the default, is
    // therefore due at once. The cast comes before the product, which would overflow 32 bits from
    // 24856 days on.
    return now - m_lastCheck >= static_cast<std::int64_t>(m_daysBetween) * 86400;
}

bool UpdaterSettings::CheckDue()
{
    // Reads the registry again, so changes made to this object but not saved are lost here.
    Load();
    return m_allowDateBasedCheck && IsDue();
}

void UpdaterSettings::MarkChecked()
{
    // Changes only this object; Save must follow for the next start to see it.
    m_lastCheck = static_cast<std::int64_t>(std::time(nullptr));
}

CString UpgradeImageFolderUrl()
{
    CString folder;
    GetModuleFolder(nullptr, folder);
    AddTrailingBackslash(folder);
    folder += u"html_content";
    QVXNet::MakeFileUrl(folder);
    return folder;
}

namespace TavexUpgradeChecking {

CTavexUpgrader::CTavexUpgrader(UpdaterSettings* settings, const CVersionNumber& version, bool forced)
    : m_forced(forced), m_prompt(settings ? settings->GetPromptToCheck() : true), m_settings(settings)
{
    // Set in the body because m_mode is declared before m_prompt and an initialiser would read
    // m_prompt too early. A forced check skips the question, as does a user who no longer wants to
    // be asked.
    m_mode = forced || !m_prompt ? ResultPage : AskPage;
    QVXUtl::QVXLanguage language;
    language.SetLanguageFromCode(LoadText(IDS_WEB_LANGUAGE_CODE));
    SetInfo(UpgradeApplicationName(true), language, version);
}

CString CTavexUpgrader::GetContent()
{
    CString page;
    auto storePrompt = [this] {
        if (m_settings) {
            m_settings->SetPromptToCheck(m_prompt);
            m_settings->Save();
        }
    };
    if (m_mode == AskPage) {
        page = QVXNet::LoadHtmlResource(IDR_HTML_UPGRADE_ASK);
        page.Replace(u"%UPDATERCONTENT%", LoadText(IDS_UPGRADE_QUESTION));
    } else if (m_mode == ResultPage) {
        page = QVXNet::LoadHtmlResource(IDR_HTML_UPGRADE_RESULT);
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        CString message = CheckForUpgrade();
        QGuiApplication::restoreOverrideCursor();
        if (message.IsEmpty())
            message = LoadText(IDS_UPGRADE_NO_CONTACT);
        page.Replace(u"%UPDATERCONTENT%", message);
        storePrompt();
    } else {
        storePrompt();
        // Refresh sees that this provider has left and drops the empty content. As the last
        // provider it also closes the dialog.
        if (m_displayer)
            m_displayer->RemoveProvider(this);
        return CString();
    }
    // Runs after the content is in place, so the mark is replaced in inserted text too.
    page.Replace(u"%IMAGEPATH%", UpgradeImageFolderUrl());
    // A byte order mark from the resource would otherwise end up in the middle of the joined page.
    page.Remove(u'\uFEFF');
    return page;
}

void CTavexUpgrader::Attach(LPCWSTR id, void (CTavexUpgrader::*member)(int, VARIANT*))
{
    if (!m_displayer)
        return;
    auto* handler = new QVXNet::CFunctionObject<CTavexUpgrader>(this, member, -605);
    // The count starts at 0. Without this reference the Release below would wrap the unsigned
    // count instead of deleting a handler that nobody took.
    handler->AddRef();
    VARIANT value{};
    value.vt = VT_DISPATCH;
    value.pdispVal = handler;
    m_displayer->AttachClickHandler(this, CString(id), value);
    // The element holds its own reference; an unattached handler goes here.
    handler->Release();
}

void CTavexUpgrader::OnContentWritten()
{
    if (m_mode == AskPage) {
        Attach(u"UpdateYes", &CTavexUpgrader::OnYes);
        Attach(u"UpdateNo", &CTavexUpgrader::OnNo);
        Attach(u"UpdatePrompt", &CTavexUpgrader::OnPrompt);
    }
    // An id the current page lacks does no harm: AttachClickHandler returns false and the handler
    // is deleted.
    Attach(u"UpdateClose", &CTavexUpgrader::OnClose);
}

void CTavexUpgrader::OnYes(int, VARIANT*)
{
    m_mode = ResultPage;
    if (m_displayer)
        m_displayer->Refresh();
}

void CTavexUpgrader::OnNo(int, VARIANT*)
{
    m_mode = Declined;
    if (m_displayer)
        m_displayer->Refresh();
}

void CTavexUpgrader::OnPrompt(int, VARIANT*)
{
    QVXNet::CHtmlElement* element = nullptr;
    VARIANT_BOOL checked = VARIANT_FALSE;
    // If the box cannot be read, the earlier choice stays. The new one reaches the settings when
    // "Yes" or "No" has the page built again.
    if (m_displayer && m_displayer->GetElement(CString(u"UpdatePrompt"), &element) &&
        SUCCEEDED(element->get_checked(&checked)))
        m_prompt = checked == VARIANT_TRUE;
}

void CTavexUpgrader::OnClose(int, VARIANT*)
{
    if (m_displayer)
        m_displayer->Close();
}

} // namespace TavexUpgradeChecking

bool RunUpgradeCheck(const CVersionNumber& version, CWnd* owner, bool forced)
{
    WINDOWPLACEMENT placement{};
    placement.length = sizeof(placement);
    if (!owner || !owner->GetWidget() || !owner->GetWindowPlacement(&placement))
        return false;
    // No check while the program is not to be seen.
    if (!owner->GetWidget()->isVisible() || owner->IsIconic() || placement.showCmd == SW_HIDE ||
        placement.showCmd == SW_SHOWMINIMIZED || placement.showCmd == SW_MINIMIZE ||
        placement.showCmd == SW_SHOWMINNOACTIVE)
        return false;
    UpdaterSettings settings;
    settings.Load();
    // True here means that nothing had to be done, not that a check ran.
    if (!settings.CheckDue() && !forced)
        return true;
    QVXNet::CIEDisplayDlg dialog(LoadText(IDS_CHECK_FOR_UPGRADE), owner, true);
    // Size and link handler are set before DoModal, since OnInitDialog places the window by that
    // size.
    dialog.SetContentSize(472, 340);
    dialog.SetLinkHandler([](const CString& link) { LaunchUrl(link, true); });
    TavexUpgradeChecking::CTavexUpgrader upgrader(&settings, version, forced);
    dialog.AddProvider(&upgrader);
    const INT_PTR result = dialog.DoModal();
    if (result == -1 || result == 3)
        return false;
    // Reached after a "No" as well, so declining also waits the full number of days. The upgrader
    // wrote its prompt choice into this same object, so Save keeps it.
    settings.MarkChecked();
    settings.Save();
    return true;
}
