/*
 * Builds Win32 events, semaphores and waits on one mutex and one condition variable. A handle is a
 * key into a table of shared objects; setting an event or releasing a semaphore changes the object
 * under the table's lock and wakes the waiters, which then recheck their own objects. A wait tests
 * and takes its objects in one locked step, so an auto-reset signal goes to a single thread.
 * Critical sections bypass the table and use a recursive mutex directly. The lock classes at the
 * end forward to these functions.
 */
#include <platform/win/Sync.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include <dlfcn.h>
#include <time.h>

namespace tavex::win {
namespace {

constexpr DWORD kErrorTooManyPosts = 298;

struct HandleTable {
    std::mutex lock;
    // Shared by all waiters whatever they wait for, so changes use notify_all; waking just one
    // could pick a thread waiting for a different object.
    std::condition_variable changed;
    // Handle values count up and are never reused, so a closed handle
    // stays invalid.
    std::uintptr_t next = 0x1000;
    std::unordered_map<HANDLE, std::shared_ptr<WaitableObject>> handles;
    // Weak, so a name does not keep its object alive. Once the last strong reference goes, the
    // next create with that name makes a new object.
    std::map<std::u16string, std::weak_ptr<WaitableObject>> names;
};

} // namespace
} // namespace tavex::win

// The process's first copy of this library, which every program exports
// (the top CMakeLists.txt). A plug-in module
// carries its own copy of these libraries, yet handles cross between its
// filters and the program's graph: both copies must find one table, under
// one lock, or a handle from one copy names another object in the other.
extern "C" __attribute__((visibility("default"))) void* tavex_win_process_handle_table()
{
    // Never destroyed: detached threads may still wait while statics go.
    static tavex::win::HandleTable* table = new tavex::win::HandleTable;
    return table;
}

namespace tavex::win {
namespace {

HandleTable& Table()
{
    static HandleTable* table = [] {
        using First = void* (*)();
        // Runs once per copy of the library, and the result is cached. The copy's own function
        // serves when the lookup finds no exported symbol.
        const auto first = reinterpret_cast<First>(dlsym(RTLD_DEFAULT, "tavex_win_process_handle_table"));
        return static_cast<HandleTable*>(first ? first() : tavex_win_process_handle_table());
    }();
    return *table;
}

// The caller holds the table's lock; the mutex is not recursive, so locking here would deadlock.
// The first handle is 0x1004, the next 0x1008.
HANDLE RegisterLocked(std::shared_ptr<WaitableObject> object)
{
    HandleTable& t = Table();
    t.next += 4;
    const HANDLE handle = reinterpret_cast<HANDLE>(t.next);
    t.handles.emplace(handle, std::move(object));
    return handle;
}

std::shared_ptr<WaitableObject> LookupLocked(HANDLE handle)
{
    HandleTable& t = Table();
    const auto it = t.handles.find(handle);
    return it == t.handles.end() ? nullptr : it->second;
}

class Event : public WaitableObject
{
public:
    static constexpr WaitableKind kKind = WaitableKind::Event;
    WaitableKind Kind() const override { return kKind; }
    Event(bool manual, bool signaled) : m_manual(manual), m_signaled(signaled) {}
    bool IsSignaled() const override { return m_signaled; }
    // For an auto-reset event the successful wait itself clears the signal; a manual one stays set
    // until ResetEvent.
    void Acquire() override
    {
        if (!m_manual)
            m_signaled = false;
    }
    void Set(bool signaled) { m_signaled = signaled; }

private:
    bool m_manual;
    bool m_signaled;
};

class Semaphore : public WaitableObject
{
public:
    static constexpr WaitableKind kKind = WaitableKind::Semaphore;
    WaitableKind Kind() const override { return kKind; }
    Semaphore(LONG count, LONG maximum) : m_count(count), m_maximum(maximum) {}
    bool IsSignaled() const override { return m_count > 0; }
    // Needs no check, because a wait calls it only after IsSignaled() returned true under the same
    // lock.
    void Acquire() override { --m_count; }
    bool Release(LONG n, LPLONG previous)
    {
        // Subtracting avoids the overflow that m_count + n could cause. With maximum 5 and count
        // 3, releasing 2 succeeds, while releasing 3 is refused and leaves the count at 3.
        if (n > m_maximum - m_count)
            return false;
        if (previous)
            *previous = m_count;
        m_count += n;
        return true;
    }

private:
    LONG m_count;
    LONG m_maximum;
};

// A named create opens the living object of that name; an unnamed one or a
// new name makes one with make().
template <class T, class Make> HANDLE CreateNamed(LPCWSTR name, Make make)
{
    HandleTable& t = Table();
    std::lock_guard guard(t.lock);
    if (name && *name) {
        const std::u16string key(name);
        // A new name inserts an empty weak pointer, so new and expired names take the same path.
        // An existing object keeps its state, since make() and its initial values are not used.
        if (auto existing = t.names[key].lock()) {
            // Events and semaphores share one set of names, so a name in use by the other kind
            // fails.
            if (!WaitableAs<T>(existing.get())) {
                SetLastError(ERROR_INVALID_HANDLE);
                return nullptr;
            }
            SetLastError(ERROR_ALREADY_EXISTS);
            return RegisterLocked(std::move(existing));
        }
        std::shared_ptr<WaitableObject> object = make();
        t.names[key] = object;
        // Clears any older error, so that a caller testing for ERROR_ALREADY_EXISTS is not misled.
        SetLastError(ERROR_SUCCESS);
        return RegisterLocked(std::move(object));
    }
    SetLastError(ERROR_SUCCESS);
    return RegisterLocked(make());
}

template <class T, class F> BOOL WithObject(HANDLE handle, F f)
{
    HandleTable& t = Table();
    std::lock_guard guard(t.lock);
    // The raw pointer stays valid because the table keeps its own reference while the lock is
    // held.
    auto* object = WaitableAs<T>(LookupLocked(handle).get());
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // When f refuses, it must set the last error itself, and no waiter is woken.
    if (!f(*object))
        return FALSE;
    t.changed.notify_all();
    return TRUE;
}

} // namespace

std::mutex& WaitLock()
{
    return Table().lock;
}

void NotifyWaiters()
{
    Table().changed.notify_all();
}

void WaitForChange(std::unique_lock<std::mutex>& lock)
{
    // Releases the lock while asleep and holds it again on return. Wake-ups can be spurious or
    // concern another object, so callers must recheck their condition in a loop.
    Table().changed.wait(lock);
}

HANDLE RegisterHandle(std::shared_ptr<WaitableObject> object)
{
    std::lock_guard guard(Table().lock);
    return RegisterLocked(std::move(object));
}

std::shared_ptr<WaitableObject> LookupHandle(HANDLE handle)
{
    std::lock_guard guard(Table().lock);
    return LookupLocked(handle);
}

} // namespace tavex::win

using namespace tavex::win;

// ---- critical sections ----

void InitializeCriticalSection(LPCRITICAL_SECTION) {}

BOOL InitializeCriticalSectionAndSpinCount(LPCRITICAL_SECTION, DWORD)
{
    return TRUE;
}

void DeleteCriticalSection(LPCRITICAL_SECTION) {}

void EnterCriticalSection(LPCRITICAL_SECTION section)
{
    section->mutex.lock();
}

void LeaveCriticalSection(LPCRITICAL_SECTION section)
{
    section->mutex.unlock();
}

BOOL TryEnterCriticalSection(LPCRITICAL_SECTION section)
{
    return section->mutex.try_lock() ? TRUE : FALSE;
}

// ---- events and semaphores ----

HANDLE CreateEvent(void*, BOOL manualReset, BOOL initialState, LPCWSTR name)
{
    return CreateNamed<Event>(name, [&] { return std::make_shared<Event>(manualReset != 0, initialState != 0); });
}

BOOL SetEvent(HANDLE event)
{
    return WithObject<Event>(event, [](Event& e) { return e.Set(true), true; });
}

BOOL ResetEvent(HANDLE event)
{
    return WithObject<Event>(event, [](Event& e) { return e.Set(false), true; });
}

HANDLE CreateSemaphore(void*, LONG initialCount, LONG maximumCount, LPCWSTR name)
{
    if (maximumCount <= 0 || initialCount < 0 || initialCount > maximumCount) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return CreateNamed<Semaphore>(name, [&] { return std::make_shared<Semaphore>(initialCount, maximumCount); });
}

BOOL ReleaseSemaphore(HANDLE semaphore, LONG releaseCount, LPLONG previousCount)
{
    if (releaseCount <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return WithObject<Semaphore>(semaphore, [&](Semaphore& s) {
        if (s.Release(releaseCount, previousCount))
            return true;
        SetLastError(kErrorTooManyPosts);
        return false;
    });
}

// ---- waits ----

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds)
{
    return WaitForMultipleObjects(1, &handle, FALSE, milliseconds);
}

DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds)
{
    if (count == 0 || count > MAXIMUM_WAIT_OBJECTS || !handles) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    HandleTable& t = Table();
    std::unique_lock guard(t.lock);
    // These references keep the objects alive through the wait, even if another thread closes the
    // handles meanwhile.
    std::vector<std::shared_ptr<WaitableObject>> objects;
    for (DWORD i = 0; i < count; ++i) {
        auto object = LookupLocked(handles[i]);
        if (!object) {
            SetLastError(ERROR_INVALID_HANDLE);
            return WAIT_FAILED;
        }
        if (waitAll) {
            // Compares objects, not handles, so two handles to one object count as duplicates.
            // Otherwise a semaphore with count 1 would pass both tests and be taken twice, ending
            // at -1.
            for (const auto& seen : objects) {
                if (seen == object) {
                    SetLastError(ERROR_INVALID_PARAMETER);
                    return WAIT_FAILED;
                }
            }
        }
        objects.push_back(std::move(object));
    }

    // Fixed once, so wake-ups meant for other objects do not lengthen the wait. It is not used for
    // INFINITE.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
        if (waitAll) {
            bool all = true;
            for (const auto& object : objects)
                all = all && object->IsSignaled();
            // Nothing is acquired until every object is signaled in the same pass, so a partly
            // satisfied wait holds nothing back from other threads.
            if (all) {
                for (const auto& object : objects)
                    object->Acquire();
                t.changed.notify_all();
                return WAIT_OBJECT_0;
            }
        } else {
            // The lowest signaled index wins: if objects 1 and 2 are signaled, the result is
            // WAIT_OBJECT_0 + 1 and object 2 keeps its signal.
            for (DWORD i = 0; i < count; ++i) {
                if (objects[i]->IsSignaled()) {
                    objects[i]->Acquire();
                    t.changed.notify_all();
                    return WAIT_OBJECT_0 + i;
                }
            }
        }
        if (milliseconds == INFINITE) {
            t.changed.wait(guard);
        } else {
            // Checked after the objects, so a timeout of 0 still tests them once, and a signal
            // that arrives by the deadline is still seen.
            if (std::chrono::steady_clock::now() >= deadline)
                return WAIT_TIMEOUT;
            t.changed.wait_until(guard, deadline);
        }
    }
}

BOOL CloseHandle(HANDLE handle)
{
    // Declared before the guard, so it is destroyed after the guard has unlocked.
    std::shared_ptr<WaitableObject> last;
    HandleTable& t = Table();
    std::lock_guard guard(t.lock);
    const auto it = t.handles.find(handle);
    if (it == t.handles.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // Released after the lock, in case the object's destructor waits.
    last = std::move(it->second);
    // Drops only this handle; other handles to the same object stay open.
    t.handles.erase(it);
    return TRUE;
}

// ---- time ----

void Sleep(DWORD milliseconds)
{
    if (milliseconds == 0) {
        std::this_thread::yield();
        return;
    }
    if (milliseconds == INFINITE) {
        for (;;)
            std::this_thread::sleep_for(std::chrono::hours(24));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

ULONGLONG GetTickCount64()
{
    // CLOCK_BOOTTIME also counts the time the machine is suspended. For example, 5 s and 250000000
    // ns give 5250.
    timespec ts{};
    ::clock_gettime(CLOCK_BOOTTIME, &ts);
    return static_cast<ULONGLONG>(ts.tv_sec) * 1000 + static_cast<ULONGLONG>(ts.tv_nsec) / 1000000;
}

DWORD GetTickCount()
{
    // Keeps the low 32 bits, which wrap after about 49.7 days. Unsigned subtraction of two ticks
    // still gives the right interval across one wrap.
    return static_cast<DWORD>(GetTickCount64());
}

// ---- lock classes ----

CSyncObject::~CSyncObject()
{
    if (m_hObject)
        ::CloseHandle(m_hObject);
}

BOOL CSyncObject::Lock(DWORD timeout)
{
    return WaitForSingleObject(m_hObject, timeout) == WAIT_OBJECT_0;
}

// Overrides the base version because a critical section has no handle to wait on: m_hObject stays
// null.
BOOL CCriticalSection::Lock(DWORD)
{
    EnterCriticalSection(&m_sect);
    return TRUE;
}

BOOL CCriticalSection::Unlock()
{
    LeaveCriticalSection(&m_sect);
    return TRUE;
}

CEvent::CEvent(BOOL initiallyOwn, BOOL manualReset, LPCWSTR name, void* security) : CSyncObject(name)
{
    // The first argument becomes the event's initial state, so TRUE creates it signaled and the
    // first Lock() returns at once.
    m_hObject = ::CreateEvent(security, manualReset, initiallyOwn, name);
}

CSingleLock::CSingleLock(CSyncObject* object, BOOL initialLock) : m_pObject(object)
{
    // Waits without a timeout, so the constructor can block.
    if (initialLock)
        Lock();
}

BOOL CSingleLock::Lock(DWORD timeout)
{
    // Locking twice through one CSingleLock would leave a level held.
    if (!m_bAcquired && m_pObject)
        m_bAcquired = m_pObject->Lock(timeout);
    // TRUE also when this object already held the lock; FALSE after a timeout or with a null
    // object.
    return m_bAcquired;
}

BOOL CSingleLock::Unlock()
{
    // Unlocking when nothing is held does nothing and returns TRUE, so the destructor may follow
    // an explicit Unlock(). The locked object must outlive this one if it is still held.
    if (m_bAcquired)
        m_bAcquired = !m_pObject->Unlock();
    return !m_bAcquired;
}

BOOL CSingleLock::Unlock(LONG count, LPLONG previousCount)
{
    if (m_bAcquired)
        m_bAcquired = !m_pObject->Unlock(count, previousCount);
    return !m_bAcquired;
}
