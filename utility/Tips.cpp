#include <utility/Tips.h>

#include <platform/win/Registry.h>

#include <QMutex>

namespace {

// The program's profile key; sections lie below it.
constexpr const char16_t* kProfileKey = u"Software\\Plindorex\\Tavex";
constexpr const char16_t* kAllDisabled = u"All Tips Disabled";

QMutex g_factoryLock;
TipDialogFactory g_factory;

CString SectionKey()
{
    return CString(kProfileKey) + u"\\" + GetTipsSection();
}

CString MessageValue(UINT number)
{
    return TFormat(u"Message #%d", static_cast<int>(number));
}

DWORD ReadTipValue(LPCWSTR name, DWORD fallback)
{
    CRegKey key;
    DWORD value = 0;
    if (key.Open(HKEY_CURRENT_USER, SectionKey(), KEY_READ) != ERROR_SUCCESS ||
        key.QueryDWORDValue(name, value) != ERROR_SUCCESS)
        return fallback;
    return value;
}

void WriteTipValue(LPCWSTR name, DWORD value)
{
    CRegKey key;
    if (key.Create(HKEY_CURRENT_USER, SectionKey()) == ERROR_SUCCESS)
        key.SetDWORDValue(name, value);
}

} // namespace

void SetTipDialogFactory(TipDialogFactory factory)
{
    QMutexLocker lock(&g_factoryLock);
    g_factory = std::move(factory);
}

CString GetTipsSection()
{
    return TFormat(u"1.0\\%s\\Settings\\Tips", u"Tavex Manager");
}

void ShowTipMessage(UINT number, TipRequest request)
{
    const CString value = MessageValue(number);
    if (ReadTipValue(value, 1) == 0)
        return;
    if (!request.alwaysShow && AreTipsEnabled() == 0)
        return;
    TipDialogFactory factory;
    {
        QMutexLocker lock(&g_factoryLock);
        factory = g_factory;
    }
    std::unique_ptr<ITipDialog> dialog = factory ? factory(request.parent, request.captionId) : nullptr;
    if (!dialog)
        return;
    dialog->SetTip(number, request.text);
    if (request.alwaysShow) {
        dialog->SetTextIcon(IDI_TIP_ERROR);
        dialog->HideShowAgain(TRUE);
    } else {
        if (request.noCheckBox)
            dialog->HideShowAgain(TRUE);
        dialog->SetTextImages(IDB_TIP_BITMAP, IDB_TIP_IMAGE, IDB_TIP_SECOND_BITMAP, -1, 0);
    }
    dialog->SetShowAgain(TRUE);
    dialog->DoModal();
    // A hidden box stays set, so an always-show tip is never switched off.
    if (!dialog->GetShowAgain())
        WriteTipValue(value, 0);
}

int AreTipsEnabled()
{
    CRegKey key;
    if (key.Open(HKEY_CURRENT_USER, SectionKey(), KEY_READ) != ERROR_SUCCESS)
        return 1;
    DWORD disabled = 0;
    if (key.QueryDWORDValue(kAllDisabled, disabled) == ERROR_SUCCESS && disabled != 0)
        return 0;
    DWORD values = 0;
    if (RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr, nullptr, nullptr,
                         nullptr) == ERROR_SUCCESS &&
        values > 0)
        return 2;
    return 1;
}

void DisableAllTips()
{
    WriteTipValue(kAllDisabled, 1);
}

void ResetTips()
{
    CRegKey profile;
    if (profile.Open(HKEY_CURRENT_USER, kProfileKey, KEY_READ | KEY_WRITE) == ERROR_SUCCESS)
        profile.RecurseDeleteKey(GetTipsSection());
}
