// The upgrade check: its settings in the registry, the upgrader that shows
// the ask page or the result page in the HTML display, the small dispatch
// objects that bind page buttons to its members, and the entry point that
// start-up and Check Now call. Tests: tests/test_upgrade_check.cpp.
#pragma once

#include <shell/web/Updater.h>

#include <platform/com/Dispatch.h>

#include <atomic>
#include <cstdint>

class CWnd;

class UpdaterSettings
{
public:
    UpdaterSettings() = default;
    bool Load();
    bool Save() const;
    void RestoreDefaults() { *this = UpdaterSettings(); }
    void SetDaysBetween(int days) { m_daysBetween = days >= 1 && days <= 365 ? days : 30; }
    int GetDaysBetween() const { return m_daysBetween; }
    bool GetPromptToCheck() const { return m_promptToCheck; }
    void SetPromptToCheck(bool prompt) { m_promptToCheck = prompt; }
    bool GetAllowDateBasedCheck() const { return m_allowDateBasedCheck; }
    void SetAllowDateBasedCheck(bool allow) { m_allowDateBasedCheck = allow; }
    std::int64_t GetLastCheck() const { return m_lastCheck; }
    void SetLastCheck(std::int64_t seconds) { m_lastCheck = seconds; }
    bool IsDue() const;
    bool CheckDue();
    void MarkChecked();
    // "Software\Plindorex\Tavex\1.0\Updater\" and the application's name.
    static CString KeyPath();

private:
    std::int64_t m_lastCheck = 0;
    bool m_promptToCheck = true;
    bool m_allowDateBasedCheck = true;
    int m_daysBetween = 30;
};

namespace QVXNet {

// Calls one member of its target with the event number when invoked with
// DISPID_VALUE; made with no reference, deleted at the last Release.
template <class T> class CFunctionObject : public IDispatch
{
public:
    using Member = void (T::*)(int eventNumber, VARIANT* result);
    CFunctionObject(T* target, Member member, int eventNumber)
        : m_target(target), m_member(member), m_eventNumber(eventNumber)
    {
    }
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override
    {
        if (!out)
            return E_POINTER;
        if (IsEqualGUID(iid, IID_IUnknown) || IsEqualGUID(iid, IID_IDispatch)) {
            *out = static_cast<IDispatch*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_refs; }
    ULONG STDMETHODCALLTYPE Release() override
    {
        const ULONG left = --m_refs;
        if (left == 0)
            delete this;
        return left;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID member, REFIID, LCID, WORD, DISPPARAMS*, VARIANT* result, EXCEPINFO*,
                                     UINT*) override
    {
        if (member == DISPID_VALUE && m_target && m_member)
            (m_target->*m_member)(m_eventNumber, result);
        return S_OK;
    }

private:
    ~CFunctionObject() = default;
    T* m_target;
    Member m_member;
    int m_eventNumber;
    std::atomic<ULONG> m_refs{0};
};

} // namespace QVXNet

namespace TavexUpgradeChecking {

class CTavexUpgrader : public QVXNet::CUpdater
{
public:
    enum Mode { AskPage = 0, ResultPage = 6, Declined = 7 };
    CTavexUpgrader(UpdaterSettings* settings, const CVersionNumber& version, bool forced);

    CString GetContent() override;
    void OnContentWritten() override;
    CString ManifestUrl() override { return QVXNet::CUpdater::ManifestUrl(); }

    int GetMode() const { return m_mode; }
    bool GetPrompt() const { return m_prompt; }

private:
    void OnYes(int, VARIANT*);
    void OnNo(int, VARIANT*);
    void OnPrompt(int, VARIANT*);
    void OnClose(int, VARIANT*);
    void Attach(LPCWSTR id, void (CTavexUpgrader::*member)(int, VARIANT*));

    int m_mode;
    bool m_forced;
    bool m_prompt;
    UpdaterSettings* m_settings;
};

} // namespace TavexUpgradeChecking

// The application's name in upgrade records: "Manager", or the remote
// viewer's when the registry profile is "Remote Viewer".
CString UpgradeApplicationName(bool forManifest);
// The pages' image folder as a file link ("html_content" beside the program).
CString UpgradeImageFolderUrl();
// Start-up (not forced) and Check Now (forced); see the settings record.
bool RunUpgradeCheck(const CVersionNumber& version, CWnd* owner, bool forced);
