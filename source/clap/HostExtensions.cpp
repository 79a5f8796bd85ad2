/*
 * Wraps the host pointer given to the plug-in. `lookUp` fetches each extension table once through
 * `get_extension` and drops any table whose required entries are null. Each request method then
 * calls the host only when its table or core function is present, and otherwise does nothing.
 * Thread identity comes from the host's thread-check when it exists, or else from the thread id
 * stored by `markAudioThread`.
 */
#include "HostExtensions.h"

namespace solvane::clap
{
HostExtensions::HostExtensions (const clap_host_t* hostToUse) noexcept
    : host (hostToUse)
{
}

void HostExtensions::lookUp() noexcept
{
    // `find` yields null when the host or its `get_extension` is missing, and casts whatever
    // pointer the host returns for that id.
    params = find<clap_host_params_t> (CLAP_EXT_PARAMS);
    latency = find<clap_host_latency_t> (CLAP_EXT_LATENCY);
    // `gui` is not checked here; `requestResize` and `resizeHintsChanged` check their own entries
    // at each call.
    gui = find<clap_host_gui_t> (CLAP_EXT_GUI);
    threadCheck = find<clap_host_thread_check_t> (CLAP_EXT_THREAD_CHECK);
    timers = find<clap_host_timer_support_t> (CLAP_EXT_TIMER_SUPPORT);
    fds = find<clap_host_posix_fd_support_t> (CLAP_EXT_POSIX_FD_SUPPORT);

    // A half-filled table is as good as none: calling through a null entry would crash.
    if (params != nullptr && (params->rescan == nullptr || params->request_flush == nullptr))
        params = nullptr;

    if (latency != nullptr && latency->changed == nullptr)
        latency = nullptr;

    if (threadCheck != nullptr && (threadCheck->is_main_thread == nullptr || threadCheck->is_audio_thread == nullptr))
        threadCheck = nullptr;

    if (timers != nullptr && (timers->register_timer == nullptr || timers->unregister_timer == nullptr))
        timers = nullptr;

    if (fds != nullptr && (fds->register_fd == nullptr || fds->unregister_fd == nullptr))
        fds = nullptr;
}

bool HostExtensions::isAudioThread() const noexcept
{
    if (threadCheck != nullptr)
        return threadCheck->is_audio_thread (host);

    // Until `markAudioThread` runs, the default-constructed id matches no thread, so every thread
    // counts as non-audio.
    return audioThread.load (std::memory_order_relaxed) == std::this_thread::get_id();
}

bool HostExtensions::isMainThread() const noexcept
{
    if (threadCheck != nullptr)
        return threadCheck->is_main_thread (host);

    // Without thread-check, any thread not marked as audio counts as the main thread, including
    // other worker threads.
    return ! isAudioThread();
}

void HostExtensions::markAudioThread() noexcept
{
    // Each call overwrites the stored id, so the most recent caller is the audio thread.
    audioThread.store (std::this_thread::get_id(), std::memory_order_relaxed);
}

void HostExtensions::requestRestart() const noexcept
{
    // The core host functions are checked one by one, since `lookUp` validates only extension
    // tables.
    if (host != nullptr && host->request_restart != nullptr)
        host->request_restart (host);
}

void HostExtensions::requestCallback() const noexcept
{
    if (host != nullptr && host->request_callback != nullptr)
        host->request_callback (host);
}

void HostExtensions::requestParamFlush() const noexcept
{
    if (params != nullptr)
        params->request_flush (host);
}

void HostExtensions::rescanParamValues() const noexcept
{
    if (params != nullptr)
        params->rescan (host, CLAP_PARAM_RESCAN_VALUES);
}

void HostExtensions::latencyChanged() const noexcept
{
    if (latency != nullptr)
        latency->changed (host);
}

void HostExtensions::requestResize (uint32_t width, uint32_t height) const noexcept
{
    if (gui != nullptr && gui->request_resize != nullptr)
        gui->request_resize (host, width, height);
}

void HostExtensions::resizeHintsChanged() const noexcept
{
    if (gui != nullptr && gui->resize_hints_changed != nullptr)
        gui->resize_hints_changed (host);
}
} // namespace solvane::clap
