/*
 * Keeps progress values in memory and passes percents and cancel queries to two process-wide
 * hooks. Both hooks sit behind one mutex, which is held only while a hook is copied or replaced.
 */
#include <project/ProgressScope.h>

#include <mutex>

namespace {

std::mutex& HookLock()
{
    static std::mutex lock;
    return lock;
}

std::function<bool()>& CancelScript()
{
    static std::function<bool()> script;
    return script;
}

std::function<void(int)>& PercentObserver()
{
    static std::function<void(int)> observer;
    return observer;
}

} // namespace

CProgressScope::CProgressScope(DWORD /*delayMs*/) {}

CProgressScope::~CProgressScope()
{
    Finish();
}

void CProgressScope::SetTitle(LPCWSTR text)
{
    m_title = text;
}

void CProgressScope::SetText(LPCWSTR text)
{
    m_text = text;
}

void CProgressScope::SetPercent(int percent)
{
    m_percent = percent;
    std::function<void(int)> observer;
    {
        std::lock_guard<std::mutex> hold(HookLock());
        // Copied under the lock and called after its release: the mutex is not recursive, so an
        // observer that replaced itself during the call would otherwise deadlock.
        observer = PercentObserver();
    }
    if (observer)
        observer(percent);
}

void CProgressScope::ShowCancelButton(bool show)
{
    m_cancelShown = show;
}

void CProgressScope::AddWork(int kind, double amount)
{
    // The arrays have nine slots, so kinds outside 0 to 8 are ignored. Amounts add up: 2 and then
    // 3 for one kind gives 5.
    if (kind >= 0 && kind < 9)
        m_estimated[kind] += amount;
}

void CProgressScope::CompleteWork(int kind, double amount)
{
    if (kind >= 0 && kind < 9)
        m_completed[kind] += amount;
}

double CProgressScope::GetCompletedWork(int kind) const
{
    return kind >= 0 && kind < 9 ? m_completed[kind] : 0;
}

void CProgressScope::Finish() {}

bool CProgressScope::IsCancelled()
{
    // Cancelling is permanent for the scope: once set, the flag is returned without asking the
    // script again, even if the button is hidden later.
    if (m_cancelled || !m_cancelShown)
        return m_cancelled;
    std::function<bool()> script;
    {
        std::lock_guard<std::mutex> hold(HookLock());
        script = CancelScript();
    }
    if (script && script())
        m_cancelled = true;
    return m_cancelled;
}

void CProgressScope::SetCancelScriptForTesting(std::function<bool()> script)
{
    std::lock_guard<std::mutex> hold(HookLock());
    CancelScript() = std::move(script);
}

void CProgressScope::SetPercentObserverForTesting(std::function<void(int)> observer)
{
    std::lock_guard<std::mutex> hold(HookLock());
    PercentObserver() = std::move(observer);
}
