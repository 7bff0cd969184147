/*
 * Task memory comes from malloc; size 0 becomes 1, since malloc(0) may return null.
 */
#include <platform/com/TaskMem.h>

#include <cstdlib>

LPVOID CoTaskMemAlloc(SIZE_T size)
{
    return std::malloc(size ? size : 1);
}

void CoTaskMemFree(LPVOID block)
{
    std::free(block);
}
