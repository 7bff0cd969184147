// The fills' check of each analysis call: a failed call is traced with its
// literal text while the diagnostics log is on, and ends the fill with its
// HRESULT. Chart errors (_com_error) end a fill with theirs, so nothing
// throws into a Qt handler.
#pragma once

#include <utility/Diagnostics.h>

#include <platform/com/ComError.h>
#include <platform/win/WinTypes.h>

#include <new>

namespace tavex::reporter {

// hr unchanged; logs "text" and the code when it failed.
HRESULT CheckCall(HRESULT hr, LPCWSTR text, LPCSTR file, int line);

template <class Fill> HRESULT GuardFill(Fill&& fill)
{
    try {
        return fill();
    } catch (const _com_error& error) {
        return error.Error();
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

} // namespace tavex::reporter

// Ends the enclosing function with the call's HRESULT when it fails.
#define TAVEX_CHECK_CALL(call, text)                                                                                   \
    do {                                                                                                               \
        const HRESULT hrCall_ = ::tavex::reporter::CheckCall((call), text, __FILE__, __LINE__);                        \
        if (FAILED(hrCall_))                                                                                           \
            return hrCall_;                                                                                            \
    } while (0)
