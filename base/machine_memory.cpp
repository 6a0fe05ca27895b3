// The memory of the machine: the figure a test put in place, or the system's. The physical memory as a
// POSIX system reports it is read here too; machine_memory_win.cpp asks Windows.
#include "base/machine_memory.h"

#if !defined(_WIN32)
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace {

std::uint64_t TEST_MEMORY = 0;

}  // namespace

std::uint64_t machine_memory_bytes()
{
    return TEST_MEMORY != 0 ? TEST_MEMORY : system_memory_bytes();
}

void set_machine_memory_for_tests(std::uint64_t bytes)
{
    TEST_MEMORY = bytes;
}

#if !defined(_WIN32)
// The physical memory, or the process's address-space limit where that is less (ulimit -v): a store
// sized to the physical memory under a lower limit failed its allocation after growing through its
// scratch file, which it left behind at the size of the store.
std::uint64_t system_memory_bytes()
{
    long pages = sysconf(_SC_PHYS_PAGES);
    long page_size = sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || page_size <= 0)
        return 0;
    std::uint64_t bytes = static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(page_size);
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
        static_cast<std::uint64_t>(limit.rlim_cur) < bytes)
        bytes = static_cast<std::uint64_t>(limit.rlim_cur);
    return bytes;
}
#endif
