// Loses a block of memory on purpose and exits normally: the ASan suite's
// leak detection must turn that into a failure.
#include <cstdio>
#include <cstdlib>

int main()
{
    void* volatile lost = std::malloc(4096);
    std::printf("%p\n", lost);
    lost = nullptr;
    return 0;
}
