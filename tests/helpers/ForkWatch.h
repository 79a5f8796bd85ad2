#pragma once

// Watches a test process for forks: clones that copy the process instead of sharing its
// memory, as fork does and posix_spawn does not. A forked child of a many-threaded process
// that allocates before it execs can hang for ever on an allocator lock; whether it does
// depends on timing, whether a fork happens does not. Each fork is refused (the caller sees
// it fail) and counted. A seccomp filter cannot be taken back: use it in a process of its own
// (a DISABLED_ test run by runOnOwnDisplay).
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstddef>

#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <ucontext.h>
#include <unistd.h>

namespace solvane::test
{
class ForkWatch
{
public:
    // False when the kernel refused the filter.
    static bool start()
    {
        struct sigaction action {};
        action.sa_sigaction = refuse;
        action.sa_flags = SA_SIGINFO;
        sigemptyset (&action.sa_mask);

        if (sigaction (SIGSYS, &action, nullptr) != 0)
            return false;

        // fork(), and clone() without CLONE_VM, trap; everything else (threads, vfork, the
        // clone3 of posix_spawn, whose flags a filter cannot read) goes through.
        sock_filter filter[] = {
            BPF_STMT (BPF_LD | BPF_W | BPF_ABS, offsetof (seccomp_data, arch)),
            BPF_JUMP (BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64, 1, 0),
            BPF_STMT (BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
            BPF_STMT (BPF_LD | BPF_W | BPF_ABS, offsetof (seccomp_data, nr)),
            BPF_JUMP (BPF_JMP | BPF_JEQ | BPF_K, __NR_fork, 3, 0),
            BPF_JUMP (BPF_JMP | BPF_JEQ | BPF_K, __NR_clone, 0, 3),
            BPF_STMT (BPF_LD | BPF_W | BPF_ABS, offsetof (seccomp_data, args[0])),
            BPF_JUMP (BPF_JMP | BPF_JSET | BPF_K, CLONE_VM, 1, 0),
            BPF_STMT (BPF_RET | BPF_K, SECCOMP_RET_TRAP),
            BPF_STMT (BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        };
        sock_fprog program { (unsigned short) (sizeof (filter) / sizeof (filter[0])), filter };

        return prctl (PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0
            && syscall (SYS_seccomp, SECCOMP_SET_MODE_FILTER, SECCOMP_FILTER_FLAG_TSYNC, &program) == 0;
    }

    // How many forks were refused since start().
    static int forks() { return counter().load(); }

private:
    static std::atomic<int>& counter()
    {
        static std::atomic<int> count { 0 };
        return count;
    }

    // The trapped call returns EAGAIN, as a fork the system cannot make does.
    static void refuse (int, siginfo_t*, void* context)
    {
        counter().fetch_add (1);
        static_cast<ucontext_t*> (context)->uc_mcontext.gregs[REG_RAX] = -EAGAIN;
    }
};
} // namespace solvane::test
