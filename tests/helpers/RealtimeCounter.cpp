/*
 * Replaces the malloc family, operator new and delete, and pthread_mutex_lock and trylock with
 * versions that bump a thread-local count while any RealtimeCounter is alive on the calling
 * thread, then forward to glibc's internal entry points. A counter records both counts when
 * constructed and reports the difference. Several counters may be alive on one thread; counting
 * stops only when the last is destroyed. In a sanitizer build nothing is replaced, so every
 * reading is 0.
 */
#include "RealtimeCounter.h"

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <new>

#include <pthread.h>

// A sanitizer interposes the very functions counted here, so in its builds nothing is
// counted (the counters read 0) and the tests note that instead of expecting zeros.
#define SOLVANE_COUNT_REALTIME_CALLS (! SOLVANE_SANITIZER_BUILD)

#if SOLVANE_COUNT_REALTIME_CALLS
// glibc's own allocator entry points: the replacements below count, then forward here.
extern "C"
{
// glibc's internal names, which bypass the replacements defined below, so forwarding never loops
// back into them.
void* __libc_malloc (std::size_t size);
void* __libc_calloc (std::size_t count, std::size_t size);
void* __libc_realloc (void* pointer, std::size_t size);
void* __libc_memalign (std::size_t alignment, std::size_t size);
void __libc_free (void* pointer);

// The same for locking, under the names glibc exports besides the public ones (bound to
// their version, since they are not the default one).
int glibcMutexLock (pthread_mutex_t* mutex);
int glibcMutexTrylock (pthread_mutex_t* mutex);
}

// Forwarding to the public names would land back in the replacements below, so the forwards go to
// these versioned internal symbols instead.
__asm__ (".symver glibcMutexLock, __pthread_mutex_lock@GLIBC_2.2.5");
__asm__ (".symver glibcMutexTrylock, __pthread_mutex_trylock@GLIBC_2.2.5");
#endif

namespace
{
// Plain thread-locals with constant initialisers: safe to touch from inside malloc.
thread_local long allocationsOnThisThread = 0;
thread_local long locksOnThisThread = 0;
// How many counters are alive on this thread; counts grow only while it is above zero.
thread_local int armedCounters = 0;

#if SOLVANE_COUNT_REALTIME_CALLS
void noteAllocation() noexcept
{
    // With a counter made when the count is 3 and two allocations after it, allocations() returns
    // 5 - 3 = 2.
    if (armedCounters > 0)
        ++allocationsOnThisThread;
}

void noteLock() noexcept
{
    if (armedCounters > 0)
        ++locksOnThisThread;
}

void* allocateOrThrow (std::size_t size)
{
    // A request for 0 bytes asks for 1, so every new returns a distinct non-null block;
    // std::malloc resolves to the counting malloc below, so each new counts once.
    if (auto* p = std::malloc (size == 0 ? 1 : size))
        return p;

    throw std::bad_alloc();
}

void* allocateAlignedOrThrow (std::size_t size, std::align_val_t alignment)
{
    void* p = nullptr;

    // This posix_memalign is the replacement below, which does the counting, so an aligned new
    // counts once here and not again.
    if (posix_memalign (&p, (std::size_t) alignment, size == 0 ? 1 : size) == 0)
        return p;

    throw std::bad_alloc();
}
#endif
} // namespace

#if SOLVANE_COUNT_REALTIME_CALLS
extern "C"
{
void* malloc (std::size_t size)
{
    noteAllocation();
    return __libc_malloc (size);
}

void* calloc (std::size_t count, std::size_t size)
{
    noteAllocation();
    return __libc_calloc (count, size);
}

void* realloc (void* pointer, std::size_t size)
{
    noteAllocation();
    return __libc_realloc (pointer, size);
}

// Freeing is not counted: only taking memory is.
void free (void* pointer)
{
    __libc_free (pointer);
}

int posix_memalign (void** result, std::size_t alignment, std::size_t size)
{
    noteAllocation();

    // The alignment must be a power of two and at least pointer-sized: 16 passes, while 24 fails
    // because 24 & 23 is 16. A rejected call has already been counted.
    if (alignment < sizeof (void*) || (alignment & (alignment - 1)) != 0)
        return EINVAL;

    auto* p = __libc_memalign (alignment, size);

    if (p == nullptr)
        return ENOMEM;

    *result = p;
    return 0;
}

void* aligned_alloc (std::size_t alignment, std::size_t size)
{
    noteAllocation();
    // Forwards the alignment unchecked, unlike posix_memalign above.
    return __libc_memalign (alignment, size);
}

void* memalign (std::size_t alignment, std::size_t size)
{
    noteAllocation();
    return __libc_memalign (alignment, size);
}

int pthread_mutex_lock (pthread_mutex_t* mutex)
{
    noteLock();
    return glibcMutexLock (mutex);
}

int pthread_mutex_trylock (pthread_mutex_t* mutex)
{
    noteLock();
    return glibcMutexTrylock (mutex);
}
}

// operator new and delete go through the counted functions above.
void* operator new (std::size_t size) { return allocateOrThrow (size); }
void* operator new[] (std::size_t size) { return allocateOrThrow (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept { return std::malloc (size == 0 ? 1 : size); }
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept { return std::malloc (size == 0 ? 1 : size); }
void* operator new (std::size_t size, std::align_val_t alignment) { return allocateAlignedOrThrow (size, alignment); }
void* operator new[] (std::size_t size, std::align_val_t alignment) { return allocateAlignedOrThrow (size, alignment); }

// Every form of delete ends in free, including the aligned forms, whose blocks came from
// __libc_memalign.
void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }
void operator delete (void* p, const std::nothrow_t&) noexcept { std::free (p); }
void operator delete[] (void* p, const std::nothrow_t&) noexcept { std::free (p); }
void operator delete (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }
#endif

namespace solvane::test
{
RealtimeCounter::RealtimeCounter() noexcept
{
    ++armedCounters;
    allocationStart = allocationsOnThisThread;
    // Snapshots, not resets: an outer counter alive at the same time keeps counting from its own
    // start.
    lockStart = locksOnThisThread;
}

RealtimeCounter::~RealtimeCounter()
{
    // The counts themselves stay; the next counter starts from wherever they stand.
    --armedCounters;
}

long RealtimeCounter::allocations() const noexcept
{
    return allocationsOnThisThread - allocationStart;
}

long RealtimeCounter::locks() const noexcept
{
    return locksOnThisThread - lockStart;
}

void noteRealtimeUncounted()
{
    static constexpr auto note = "not counted in a sanitizer build; the RealtimeSanitizer lane checks this path";
    // RecordProperty writes the note into the test's XML record, and printf puts it in the console
    // output.
    testing::Test::RecordProperty ("realtime", note);
    std::printf ("[   NOTE   ] allocations and locks %s\n", note);
}
} // namespace solvane::test
