#pragma once

#include "ClapAbi.h"

#include <atomic>
#include <thread>

namespace solvane::clap
{
// The host and the extensions it offers, looked up once in init. Any of them may be
// missing; every caller checks.
class HostExtensions
{
public:
    explicit HostExtensions (const clap_host_t* host) noexcept;

    // Main thread, from the plug-in's init (hosts may not be asked earlier).
    void lookUp() noexcept;

    // Where the host can tell, it is asked; otherwise the thread that last entered
    // process() counts as the audio thread and any other as the main thread.
    bool isAudioThread() const noexcept;
    bool isMainThread() const noexcept;
    void markAudioThread() noexcept;

    void requestRestart() const noexcept;
    void requestCallback() const noexcept;
    void requestParamFlush() const noexcept;
    void rescanParamValues() const noexcept;
    void latencyChanged() const noexcept;
    void requestResize (uint32_t width, uint32_t height) const noexcept;
    void resizeHintsChanged() const noexcept;

    const clap_host_t* const host;
    const clap_host_params_t* params = nullptr;
    const clap_host_latency_t* latency = nullptr;
    const clap_host_gui_t* gui = nullptr;
    const clap_host_thread_check_t* threadCheck = nullptr;
    const clap_host_timer_support_t* timers = nullptr;
    const clap_host_posix_fd_support_t* fds = nullptr;

private:
    template <typename Extension>
    const Extension* find (const char* id) const noexcept
    {
        if (host == nullptr || host->get_extension == nullptr)
            return nullptr;

        return static_cast<const Extension*> (host->get_extension (host, id));
    }

    std::atomic<std::thread::id> audioThread {};
};
} // namespace solvane::clap
