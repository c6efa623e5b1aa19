#include "mappedfile.h"

#ifdef Q_OS_UNIX
#include <csignal>
#include <cstdint>
#include <mutex>

#include <sys/mman.h>
#include <unistd.h>

namespace {

// The map of this thread and whether a read of it has failed. Plain
// thread-local data, so the signal handler may touch it.
thread_local char *guardedStart = nullptr;
thread_local qint64 guardedLength = 0;
thread_local volatile sig_atomic_t guardedReadFailed = 0;

// Reads the whole file in at once where the system can (Linux): the checker
// goes through every page anyway, and one call costs less than a fault a page.
#ifdef MAP_POPULATE
const int populateFlag = MAP_POPULATE;
#else
const int populateFlag = 0;
#endif

struct sigaction previousBusAction;

size_t pageSize()
{
    static const size_t size = size_t(sysconf(_SC_PAGESIZE));
    return size;
}

// A bus error inside this thread's map means its file lost the page (it was
// truncated, or the disk failed): put zero pages over the rest of the map so
// that the read goes on, and remember it. Any other bus error is not ours:
// put the earlier handling back, and returning repeats the fault under it.
void onBusError(int, siginfo_t *info, void *)
{
    char *const address = static_cast<char *>(info->si_addr);
    char *const end = guardedStart + guardedLength;
    if (guardedStart && address >= guardedStart && address < end) {
        const uintptr_t page = uintptr_t(address) & ~uintptr_t(pageSize() - 1);
        char *const from = reinterpret_cast<char *>(page);
        const int flags = MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED;
        if (::mmap(from, size_t(end - from), PROT_READ, flags, -1, 0) != MAP_FAILED) {
            guardedReadFailed = 1;
            return;
        }
    }
    sigaction(SIGBUS, &previousBusAction, nullptr);
}

void guardMappedReads()
{
    static std::once_flag installed;
    std::call_once(installed, [] {
        pageSize(); // set before the handler can need it
        struct sigaction action = {};
        action.sa_sigaction = onBusError;
        action.sa_flags = SA_SIGINFO;
        sigemptyset(&action.sa_mask);
        sigaction(SIGBUS, &action, &previousBusAction);
    });
}

} // namespace

MappedFile::~MappedFile()
{
    unmap();
}

bool MappedFile::map(int fd, qint64 size)
{
    unmap();
    guardMappedReads();
    void *const mapped =
        ::mmap(nullptr, size_t(size), PROT_READ, MAP_PRIVATE | populateFlag, fd, 0);
    if (mapped == MAP_FAILED)
        return false;
    start = static_cast<const char *>(mapped);
    length = size;
    guardedStart = static_cast<char *>(mapped);
    guardedLength = size;
    guardedReadFailed = 0;
    return true;
}

void MappedFile::unmap()
{
    if (!start)
        return;
    guardedStart = nullptr;
    guardedLength = 0;
    ::munmap(const_cast<char *>(start), size_t(length));
    start = nullptr;
    length = 0;
}

bool MappedFile::intact() const
{
    return guardedReadFailed == 0;
}

void MappedFile::dropPagesBefore(qint64 offset)
{
    const qint64 pages = offset / qint64(pageSize());
    if (!start || pages == 0)
        return;
    ::madvise(const_cast<char *>(start), size_t(pages) * pageSize(), MADV_DONTNEED);
}

#else // no map where the system has none: the caller reads the file instead

MappedFile::~MappedFile() = default;

bool MappedFile::map(int, qint64)
{
    return false;
}

void MappedFile::unmap() {}

bool MappedFile::intact() const
{
    return true;
}

void MappedFile::dropPagesBefore(qint64) {}

#endif
