/*
 * Counts, while a watch is on, the heap allocations and mutex locks made by one thread. It does
 * this by defining malloc, calloc, realloc, free, pthread_mutex_lock, pthread_mutex_trylock and
 * the global new and delete operators in the program itself. Each one bumps a process-wide atomic
 * counter when called on the watched thread, then hands the call to the C library's own entry
 * points or to the next definition found by dlsym. Constructing a watch records the calling thread
 * and turns watching on, and destroying it turns watching off. The counts are shared, so a second
 * watch replaces the watched thread.
 */
#include "AudioThreadWatch.h"

#include <atomic>
#include <cstdlib>
#include <new>

#include <dlfcn.h>
#include <pthread.h>

// glibc's own allocator entry points; the replacements call these rather than malloc and friends,
// which would call themselves.
extern "C" void* __libc_malloc (size_t);
extern "C" void* __libc_calloc (size_t, size_t);
extern "C" void* __libc_realloc (void*, size_t);
extern "C" void __libc_free (void*);

namespace
{
// Tested first in onWatchedThread, so while no watch is on each call costs one relaxed load.
std::atomic<bool> watching { false };
std::atomic<pthread_t> watchedThread {};
std::atomic<int> allocationCount { 0 };
std::atomic<int> lockCount { 0 };

bool onWatchedThread() noexcept
{
    return watching.load (std::memory_order_relaxed) && pthread_equal (watchedThread.load(), pthread_self());
}

void countAllocation() noexcept
{
    if (onWatchedThread())
        allocationCount.fetch_add (1);
}

using LockFunction = int (*) (pthread_mutex_t*);

LockFunction realLock()
{
    // RTLD_NEXT skips this program's own pthread_mutex_lock and finds the library's. The static
    // makes the lookup happen once, on the first call.
    static const auto function = reinterpret_cast<LockFunction> (dlsym (RTLD_NEXT, "pthread_mutex_lock"));
    return function;
}

LockFunction realTryLock()
{
    static const auto function = reinterpret_cast<LockFunction> (dlsym (RTLD_NEXT, "pthread_mutex_trylock"));
    return function;
}
} // namespace

extern "C" void* malloc (size_t size)
{
    countAllocation();
    return __libc_malloc (size);
}

extern "C" void* calloc (size_t count, size_t size)
{
    countAllocation();
    return __libc_calloc (count, size);
}

extern "C" void* realloc (void* pointer, size_t size)
{
    countAllocation();
    return __libc_realloc (pointer, size);
}

// Frees are passed on uncounted; only the calls that can obtain memory are counted.
extern "C" void free (void* pointer)
{
    __libc_free (pointer);
}

extern "C" int pthread_mutex_lock (pthread_mutex_t* mutex)
{
    if (onWatchedThread())
        lockCount.fetch_add (1);

    return realLock() (mutex);
}

extern "C" int pthread_mutex_trylock (pthread_mutex_t* mutex)
{
    if (onWatchedThread())
        lockCount.fetch_add (1);

    return realTryLock() (mutex);
}

void* operator new (size_t size)
{
    // A zero size is asked for as 1 so new still returns a unique pointer. Going through the
    // replaced malloc counts each new once.
    if (auto* pointer = malloc (size == 0 ? 1 : size))
        return pointer;

    throw std::bad_alloc();
}

void* operator new[] (size_t size)
{
    return operator new (size);
}

void operator delete (void* pointer) noexcept
{
    free (pointer);
}

void operator delete[] (void* pointer) noexcept
{
    free (pointer);
}

void operator delete (void* pointer, size_t) noexcept
{
    free (pointer);
}

void operator delete[] (void* pointer, size_t) noexcept
{
    free (pointer);
}

namespace solvane::test
{
AudioThreadWatch::AudioThreadWatch() noexcept
{
    // Resolve the real functions before watching: the first lookup may allocate.
    realLock();
    realTryLock();
    // The thread is stored before watching is set, so a thread that sees watching on compares
    // against this thread and not a stale one.
    watchedThread.store (pthread_self());
    watching.store (true);
}

AudioThreadWatch::~AudioThreadWatch()
{
    watching.store (false);
}

int AudioThreadWatch::allocations() noexcept
{
    return allocationCount.load();
}

int AudioThreadWatch::locks() noexcept
{
    return lockCount.load();
}

void AudioThreadWatch::resetCounts() noexcept
{
    // Only the counts are cleared; a watch that is on stays on.
    allocationCount.store (0);
    lockCount.store (0);
}
} // namespace solvane::test
