#include <platform/win/Sync.h>
#include <platform/win/Thread.h>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <thread>

namespace {

// The helper module, loaded as the component runtime loads a plug-in: its
// own copy of the library, its symbols kept local.
class ModuleHandles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_module = dlopen(TAVEX_HANDLE_MODULE, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(m_module, nullptr) << dlerror();
        createEvent = Symbol<HANDLE (*)(BOOL)>("tavex_module_create_event");
        setEvent = Symbol<BOOL (*)(HANDLE)>("tavex_module_set_event");
        wait = Symbol<DWORD (*)(HANDLE, DWORD)>("tavex_module_wait");
        close = Symbol<BOOL (*)(HANDLE)>("tavex_module_close");
        ASSERT_TRUE(createEvent && setEvent && wait && close);
    }

    template <class F> F Symbol(const char* name) { return reinterpret_cast<F>(dlsym(m_module, name)); }

    void* m_module = nullptr; // never unloaded, like the runtime's modules
    HANDLE (*createEvent)(BOOL) = nullptr;
    BOOL (*setEvent)(HANDLE) = nullptr;
    DWORD (*wait)(HANDLE, DWORD) = nullptr;
    BOOL (*close)(HANDLE) = nullptr;
};

// A handle made on one side names the same object on the other, and the
// program's own handles are never taken for the module's.
TEST_F(ModuleHandles, AnEventMadeInAModuleIsTheSameEventInTheProgram)
{
    HANDLE mine = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    HANDLE theirs = createEvent(TRUE);
    ASSERT_NE(mine, nullptr);
    ASSERT_NE(theirs, nullptr);
    EXPECT_NE(mine, theirs);

    EXPECT_TRUE(SetEvent(theirs));
    EXPECT_EQ(wait(theirs, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(mine, 0), WAIT_TIMEOUT);

    EXPECT_TRUE(setEvent(mine));
    EXPECT_EQ(WaitForSingleObject(mine, 0), WAIT_OBJECT_0);

    EXPECT_TRUE(close(mine));
    EXPECT_FALSE(SetEvent(mine));
    EXPECT_TRUE(CloseHandle(theirs));
    EXPECT_EQ(wait(theirs, 0), WAIT_FAILED);
}

// A wait in the module wakes when the program sets its event from another
// thread: both sides wait and signal under one lock.
TEST_F(ModuleHandles, AWaitInTheModuleWakesOnTheProgramsSet)
{
    HANDLE event = createEvent(FALSE);
    ASSERT_NE(event, nullptr);
    std::thread setter([event] {
        Sleep(20);
        SetEvent(event);
    });
    EXPECT_EQ(wait(event, 10000), WAIT_OBJECT_0);
    setter.join();
    EXPECT_EQ(wait(event, 0), WAIT_TIMEOUT);
    CloseHandle(event);
}

} // namespace
