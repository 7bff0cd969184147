// Win32 synchronisation: recursive critical sections, events, semaphores,
// waits on one or many handles, Sleep and the tick count, with the class
// library's lock classes on top. Tests: tests/test_sync.cpp.
#pragma once

#include <platform/win/WinTypes.h>

#include <memory>
#include <mutex>

constexpr DWORD INFINITE = 0xFFFFFFFFu;
constexpr DWORD WAIT_OBJECT_0 = 0;
constexpr DWORD WAIT_TIMEOUT = 258;
constexpr DWORD WAIT_FAILED = 0xFFFFFFFFu;
constexpr DWORD MAXIMUM_WAIT_OBJECTS = 64;

// ---- critical sections ----

// Re-entrant on the thread that holds it. Usable as soon as it exists;
// Initialize and Delete are kept for the callers' pairing.
struct CRITICAL_SECTION {
    std::recursive_mutex mutex;
};
using LPCRITICAL_SECTION = CRITICAL_SECTION*;

void InitializeCriticalSection(LPCRITICAL_SECTION section);
BOOL InitializeCriticalSectionAndSpinCount(LPCRITICAL_SECTION section, DWORD spinCount);
void DeleteCriticalSection(LPCRITICAL_SECTION section);
void EnterCriticalSection(LPCRITICAL_SECTION section);
void LeaveCriticalSection(LPCRITICAL_SECTION section);
BOOL TryEnterCriticalSection(LPCRITICAL_SECTION section);

// ---- kernel objects ----
// The security argument is accepted and ignored. Names are process-wide:
// a second create with the same name opens the first object and sets
// ERROR_ALREADY_EXISTS.

HANDLE CreateEvent(void* security, BOOL manualReset, BOOL initialState, LPCWSTR name = nullptr);
BOOL SetEvent(HANDLE event);
BOOL ResetEvent(HANDLE event);
HANDLE CreateSemaphore(void* security, LONG initialCount, LONG maximumCount, LPCWSTR name = nullptr);
BOOL ReleaseSemaphore(HANDLE semaphore, LONG releaseCount, LPLONG previousCount);

// WAIT_OBJECT_0 (+ index), WAIT_TIMEOUT, or WAIT_FAILED with the last error
// set. A satisfied wait takes the object (an auto-reset event resets, a
// semaphore counts down). Waiting for all takes them together or not at all.
DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);
DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds);
// FALSE with ERROR_INVALID_HANDLE for a handle that is not open.
BOOL CloseHandle(HANDLE handle);

void Sleep(DWORD milliseconds);
// Milliseconds since the machine started, wrapping at 32 bits.
DWORD GetTickCount();
ULONGLONG GetTickCount64();

// ---- the handle table, for other waitable kinds ----
namespace tavex::win {

// What a waitable object is. A plug-in module's copy of this library makes
// objects of its own classes into the one table, so the kind is asked, not
// the class.
enum class WaitableKind { Other, Event, Semaphore, Thread };

class WaitableObject
{
public:
    virtual ~WaitableObject() = default;
    virtual WaitableKind Kind() const { return WaitableKind::Other; }
    // Both run with WaitLock() held.
    virtual bool IsSignaled() const = 0;
    virtual void Acquire() {}
};

// Guards the state of every waitable object.
std::mutex& WaitLock();
// Wakes the waiters; call with WaitLock() held after a state change.
void NotifyWaiters();
// Sleeps until the next NotifyWaiters(); lock holds WaitLock().
void WaitForChange(std::unique_lock<std::mutex>& lock);
HANDLE RegisterHandle(std::shared_ptr<WaitableObject> object);
// Null when the handle is not open. Takes WaitLock() itself.
std::shared_ptr<WaitableObject> LookupHandle(HANDLE handle);

// The object as T (a class with kKind), or null for another kind.
template <class T> T* WaitableAs(WaitableObject* object)
{
    return object && object->Kind() == T::kKind ? static_cast<T*>(object) : nullptr;
}

} // namespace tavex::win

// ---- the class library's lock classes ----

class CSyncObject
{
public:
    explicit CSyncObject(LPCWSTR name = nullptr) { (void)name; }
    virtual ~CSyncObject();
    CSyncObject(const CSyncObject&) = delete;
    CSyncObject& operator=(const CSyncObject&) = delete;

    virtual BOOL Lock(DWORD timeout = INFINITE);
    virtual BOOL Unlock() = 0;
    virtual BOOL Unlock(LONG count, LPLONG previousCount = nullptr)
    {
        (void)count;
        (void)previousCount;
        return TRUE;
    }
    operator HANDLE() const { return m_hObject; }

    HANDLE m_hObject = nullptr;
};

class CCriticalSection : public CSyncObject
{
public:
    CCriticalSection() = default;
    // The timeout is not honoured: a critical section is always waited for.
    BOOL Lock(DWORD timeout = INFINITE) override;
    BOOL Unlock() override;
    using CSyncObject::Unlock;
    operator CRITICAL_SECTION*() { return &m_sect; }

    CRITICAL_SECTION m_sect;
};

class CEvent : public CSyncObject
{
public:
    explicit CEvent(BOOL initiallyOwn = FALSE, BOOL manualReset = FALSE, LPCWSTR name = nullptr,
                    void* security = nullptr);
    BOOL SetEvent() { return ::SetEvent(m_hObject); }
    BOOL ResetEvent() { return ::ResetEvent(m_hObject); }
    BOOL Unlock() override { return TRUE; }
    using CSyncObject::Unlock;
};

class CSingleLock
{
public:
    explicit CSingleLock(CSyncObject* object, BOOL initialLock = FALSE);
    ~CSingleLock() { Unlock(); }
    CSingleLock(const CSingleLock&) = delete;
    CSingleLock& operator=(const CSingleLock&) = delete;

    BOOL Lock(DWORD timeout = INFINITE);
    BOOL Unlock();
    BOOL Unlock(LONG count, LPLONG previousCount = nullptr);
    BOOL IsLocked() const { return m_bAcquired; }

private:
    CSyncObject* m_pObject;
    BOOL m_bAcquired = FALSE;
};
