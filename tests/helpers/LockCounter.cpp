#include "LockCounter.h"

#include <pthread.h>

// glibc's own entry points, under their other exported names (bound to their version, since
// they are not the default one): the replacements below count, then forward here.
extern "C"
{
int glibcMutexLock (pthread_mutex_t* mutex);
int glibcMutexTrylock (pthread_mutex_t* mutex);
}

__asm__ (".symver glibcMutexLock, __pthread_mutex_lock@GLIBC_2.2.5");
__asm__ (".symver glibcMutexTrylock, __pthread_mutex_trylock@GLIBC_2.2.5");

namespace
{
thread_local long locksOnThisThread = 0;
thread_local int armedCounters = 0;

void noteLock() noexcept
{
    if (armedCounters > 0)
        ++locksOnThisThread;
}
} // namespace

extern "C"
{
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

namespace solvane::test
{
LockCounter::LockCounter() noexcept
{
    ++armedCounters;
    start = locksOnThisThread;
}

LockCounter::~LockCounter()
{
    --armedCounters;
}

long LockCounter::count() const noexcept
{
    return locksOnThisThread - start;
}
} // namespace solvane::test
