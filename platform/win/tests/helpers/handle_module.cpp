// A plug-in module with its own copy of platform_win, as the filter and
// reader modules have: the handle tests load it beside the program's copy.
#include <platform/win/Sync.h>

#define MODULE_EXPORT extern "C" __attribute__((visibility("default")))

MODULE_EXPORT HANDLE tavex_module_create_event(BOOL manual)
{
    return CreateEvent(nullptr, manual, FALSE, nullptr);
}

MODULE_EXPORT BOOL tavex_module_set_event(HANDLE event)
{
    return SetEvent(event);
}

MODULE_EXPORT DWORD tavex_module_wait(HANDLE handle, DWORD milliseconds)
{
    return WaitForSingleObject(handle, milliseconds);
}

MODULE_EXPORT BOOL tavex_module_close(HANDLE handle)
{
    return CloseHandle(handle);
}
