// Linked into a second build of vuvadeva-intro for the allocation figure: every heap
// allocation of the process (C++, SDL, Xlib, libc) goes through these and is counted.
// SIGUSR1 writes the counts so far to stderr, so the bench can take them twice while the
// intro runs and divide the difference by the frames in between. The main thread (window,
// events, presenting, and the frame loop where it runs there) is counted apart from the
// others (the frame loop where it has a thread of its own, audio).

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* block);
}

namespace {

std::atomic<unsigned long long> mainAllocations{0};
std::atomic<unsigned long long> otherAllocations{0};
__thread bool onMainThread = false;  // initial-exec TLS: safe to read inside malloc

void Count() { (onMainThread ? mainAllocations : otherAllocations).fetch_add(1, std::memory_order_relaxed); }

// Async-signal-safe: digits by hand.
int AppendNumber(char* text, int at, unsigned long long value) {
    char digits[24];
    int length = 0;
    do {
        digits[length++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (length > 0) text[at++] = digits[--length];
    return at;
}

void ReportCount(int) {
    char text[64] = "allocations: ";
    int at = AppendNumber(text, 13, mainAllocations.load(std::memory_order_relaxed));
    text[at++] = ' ';
    at = AppendNumber(text, at, otherAllocations.load(std::memory_order_relaxed));
    text[at++] = '\n';
    [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, text, static_cast<std::size_t>(at));
}

[[gnu::constructor]] void InstallReport() {
    onMainThread = true;
    struct sigaction action {};
    action.sa_handler = ReportCount;
    action.sa_flags = SA_RESTART;
    sigaction(SIGUSR1, &action, nullptr);
}

}  // namespace

extern "C" {

void* malloc(std::size_t size) {
    Count();
    return __libc_malloc(size);
}

void* calloc(std::size_t count, std::size_t size) {
    Count();
    return __libc_calloc(count, size);
}

void* realloc(void* block, std::size_t size) {
    Count();
    return __libc_realloc(block, size);
}

void* memalign(std::size_t alignment, std::size_t size) {
    Count();
    return __libc_memalign(alignment, size);
}

void* aligned_alloc(std::size_t alignment, std::size_t size) { return memalign(alignment, size); }

int posix_memalign(void** block, std::size_t alignment, std::size_t size) {
    *block = memalign(alignment, size);
    return *block != nullptr ? 0 : 12;  // ENOMEM
}

void free(void* block) { __libc_free(block); }

}  // extern "C"
