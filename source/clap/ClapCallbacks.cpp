/*
 * Supplies the C function tables a CLAP host calls into. Each function turns the host's plugin
 * pointer back into its ClapPlugin through ClapPlugin::from and forwards the call.
 * fillPluginCallbacks installs the core functions on the clap_plugin_t. extensionFor hands out one
 * static table per extension id, so every instance shares the same tables. Many calls run inside
 * guarded or guardedVoid so no exception crosses into the host. Calls that reach windows first
 * create an XErrorGuard that lasts for the whole call.
 */
#include "ClapCallbacks.h"

#include "ClapPlugin.h"
#include "compat/XErrorGuard.h"

#include <cstring>

namespace solvane::clap
{
namespace
{
ClapPlugin* self (const clap_plugin_t* plugin) noexcept
{
    return ClapPlugin::from (plugin);
}

// Nothing may unwind into the host: a C++ exception that escapes here is turned into
// the failure value of the call.
template <typename Result, typename Function>
Result guarded (Result failure, Function&& function) noexcept
{
    try
    {
        return function();
    }
    catch (...)
    {
        return failure;
    }
}

template <typename Function>
void guardedVoid (Function&& function) noexcept
{
    // The same as guarded for calls with no result: the exception is swallowed, and the host sees
    // an ordinary return.
    try
    {
        function();
    }
    catch (...)
    {
    }
}

// plugin

bool pluginInit (const clap_plugin_t* plugin)
{
    // A null wrapper makes init fail instead of being called.
    return guarded (false, [&] { return self (plugin) != nullptr && self (plugin)->init(); });
}

// JUCE's windows go with the plug-in, perhaps after the host's window went (see XErrorGuard).
void pluginDestroy (const clap_plugin_t* plugin)
{
    // Created before the delete and destroyed after it, so the whole teardown runs under the
    // guard.
    const tarn::compat::XErrorGuard windowErrors;

    // Deleting a null pointer does nothing, so a host destroying an instance with no wrapper is
    // harmless.
    guardedVoid ([&] { delete self (plugin); });
}

bool pluginActivate (const clap_plugin_t* plugin, double sampleRate, uint32_t minFrames, uint32_t maxFrames)
{
    return guarded (false, [&] { return self (plugin)->activate (sampleRate, minFrames, maxFrames); });
}

void pluginDeactivate (const clap_plugin_t* plugin)
{
    guardedVoid ([&] { self (plugin)->deactivate(); });
}

bool pluginStartProcessing (const clap_plugin_t* plugin)
{
    auto* wrapper = self (plugin);
    // The wrapper is checked before use, and a null one reports that processing cannot start.
    return wrapper != nullptr && wrapper->startProcessing();
}

void pluginStopProcessing (const clap_plugin_t* plugin)
{
    self (plugin)->stopProcessing();
}

void pluginReset (const clap_plugin_t* plugin)
{
    self (plugin)->reset();
}

clap_process_status pluginProcess (const clap_plugin_t* plugin, const clap_process_t* process)
{
    // A null process block is refused with an error status before it could be dereferenced.
    if (process == nullptr)
        return CLAP_PROCESS_ERROR;

    return self (plugin)->process (*process);
}

const void* pluginGetExtension (const clap_plugin_t* plugin, const char* id)
{
    // A null result tells the host the extension is absent.
    return self (plugin) != nullptr ? self (plugin)->extension (id) : nullptr;
}

void pluginOnMainThread (const clap_plugin_t* plugin)
{
    const tarn::compat::XErrorGuard windowErrors;

    guardedVoid ([&] { self (plugin)->onMainThread(); });
}

// params

uint32_t paramsCount (const clap_plugin_t* plugin)
{
    return self (plugin)->paramCount();
}

bool paramsGetInfo (const clap_plugin_t* plugin, uint32_t index, clap_param_info_t* info)
{
    return guarded (false, [&] { return self (plugin)->paramInfo (index, info); });
}

bool paramsGetValue (const clap_plugin_t* plugin, clap_id id, double* value)
{
    return self (plugin)->paramValue (id, value);
}

bool paramsValueToText (const clap_plugin_t* plugin, clap_id id, double value, char* display, uint32_t size)
{
    return guarded (false, [&] { return self (plugin)->paramValueToText (id, value, display, size); });
}

bool paramsTextToValue (const clap_plugin_t* plugin, clap_id id, const char* display, double* value)
{
    return guarded (false, [&] { return self (plugin)->paramTextToValue (id, display, value); });
}

void paramsFlush (const clap_plugin_t* plugin, const clap_input_events_t* in, const clap_output_events_t* out)
{
    self (plugin)->paramFlush (in, out);
}

// Filled by position, so the order must follow the fields of clap_plugin_params_t.
constexpr clap_plugin_params_t paramsExtension {
    paramsCount, paramsGetInfo, paramsGetValue, paramsValueToText, paramsTextToValue, paramsFlush
};

// state

bool stateSave (const clap_plugin_t* plugin, const clap_ostream_t* stream)
{
    return guarded (false, [&] { return self (plugin)->saveState (stream); });
}

bool stateLoad (const clap_plugin_t* plugin, const clap_istream_t* stream)
{
    return guarded (false, [&] { return self (plugin)->loadState (stream); });
}

constexpr clap_plugin_state_t stateExtension { stateSave, stateLoad };

// audio ports and their configurations

uint32_t audioPortsCount (const clap_plugin_t* plugin, bool isInput)
{
    return self (plugin)->audioPortCount (isInput);
}

bool audioPortsGet (const clap_plugin_t* plugin, uint32_t index, bool isInput, clap_audio_port_info_t* info)
{
    return self (plugin)->audioPortInfo (index, isInput, info);
}

constexpr clap_plugin_audio_ports_t audioPortsExtension { audioPortsCount, audioPortsGet };

uint32_t portConfigsCount (const clap_plugin_t* plugin)
{
    return self (plugin)->portConfigCount();
}

bool portConfigsGet (const clap_plugin_t* plugin, uint32_t index, clap_audio_ports_config_t* config)
{
    return self (plugin)->portConfig (index, config);
}

bool portConfigsSelect (const clap_plugin_t* plugin, clap_id id)
{
    return guarded (false, [&] { return self (plugin)->selectPortConfig (id); });
}

constexpr clap_plugin_audio_ports_config_t portConfigsExtension { portConfigsCount, portConfigsGet, portConfigsSelect };

// note ports

uint32_t notePortsCount (const clap_plugin_t* plugin, bool isInput)
{
    return self (plugin)->notePortCount (isInput);
}

bool notePortsGet (const clap_plugin_t* plugin, uint32_t index, bool isInput, clap_note_port_info_t* info)
{
    return self (plugin)->notePortInfo (index, isInput, info);
}

constexpr clap_plugin_note_ports_t notePortsExtension { notePortsCount, notePortsGet };

// latency

uint32_t latencyGet (const clap_plugin_t* plugin)
{
    return self (plugin)->latency();
}

constexpr clap_plugin_latency_t latencyExtension { latencyGet };

// gui
//
// Each call that reaches JUCE's windows runs inside an XErrorGuard: the host may have destroyed
// its window, and with it the editor's, before any of them.

bool guiIsApiSupported (const clap_plugin_t* plugin, const char* api, bool isFloating)
{
    // Both checks must pass: the plug-in must offer an editor, and EditorHost must accept the API
    // and floating mode.
    return self (plugin)->guiSupported() && EditorHost::isApiSupported (api, isFloating);
}

// The preference is always an embedded X11 window. Null out-pointers are refused rather than
// written through.
bool guiGetPreferredApi (const clap_plugin_t*, const char** api, bool* isFloating)
{
    if (api == nullptr || isFloating == nullptr)
        return false;

    *api = CLAP_WINDOW_API_X11;
    *isFloating = false;
    return true;
}

bool guiCreate (const clap_plugin_t* plugin, const char* api, bool isFloating)
{
    const tarn::compat::XErrorGuard windowErrors;

    return guarded (false, [&] {
        // The support check runs again here, so a create for an unsupported API fails before the
        // editor is touched.
        return guiIsApiSupported (plugin, api, isFloating) && self (plugin)->editor()->create();
    });
}

void guiDestroy (const clap_plugin_t* plugin)
{
    const tarn::compat::XErrorGuard windowErrors;

    // A destroy with no editor does nothing.
    guardedVoid ([&] {
        if (auto* editor = self (plugin)->editor())
            editor->destroy();
    });
}

// The editor scales itself (its size menu and the host's resizing); a host scale on top
// would scale it twice.
bool guiSetScale (const clap_plugin_t*, double)
{
    return false;
}

bool guiGetSize (const clap_plugin_t* plugin, uint32_t* width, uint32_t* height)
{
    auto* editor = self (plugin)->editor();
    // The && chain stops at the first null, so the editor never writes through a missing
    // out-pointer.
    return editor != nullptr && width != nullptr && height != nullptr && editor->getSize (*width, *height);
}

bool guiCanResize (const clap_plugin_t* plugin)
{
    auto* editor = self (plugin)->editor();
    return editor != nullptr && editor->canResize();
}

bool guiGetResizeHints (const clap_plugin_t* plugin, clap_gui_resize_hints_t* hints)
{
    auto* editor = self (plugin)->editor();
    // A null hints pointer is refused before the editor fills it.
    return editor != nullptr && hints != nullptr && editor->getResizeHints (*hints);
}

bool guiAdjustSize (const clap_plugin_t* plugin, uint32_t* width, uint32_t* height)
{
    auto* editor = self (plugin)->editor();
    return editor != nullptr && width != nullptr && height != nullptr && editor->adjustSize (*width, *height);
}

bool guiSetSize (const clap_plugin_t* plugin, uint32_t width, uint32_t height)
{
    const tarn::compat::XErrorGuard windowErrors;

    // Only setting the size and the parent run inside guarded among the editor size calls. The
    // others call the editor directly.
    return guarded (false, [&] {
        auto* editor = self (plugin)->editor();
        return editor != nullptr && editor->setSize (width, height);
    });
}

bool guiSetParent (const clap_plugin_t* plugin, const clap_window_t* window)
{
    const tarn::compat::XErrorGuard windowErrors;

    return guarded (false, [&] {
        auto* editor = self (plugin)->editor();
        return editor != nullptr && editor->setParent (window);
    });
}

// Transient parenting is not offered: the call always reports failure, and title suggestions are
// ignored.
bool guiSetTransient (const clap_plugin_t*, const clap_window_t*)
{
    return false;
}

void guiSuggestTitle (const clap_plugin_t*, const char*)
{
}

bool guiShow (const clap_plugin_t* plugin)
{
    const tarn::compat::XErrorGuard windowErrors;

    auto* editor = self (plugin)->editor();
    // Shown and hidden under the guard, but not inside guarded.
    return editor != nullptr && editor->show();
}

bool guiHide (const clap_plugin_t* plugin)
{
    const tarn::compat::XErrorGuard windowErrors;

    auto* editor = self (plugin)->editor();
    return editor != nullptr && editor->hide();
}

// Filled by position, so the order must follow the fields of clap_plugin_gui_t.
constexpr clap_plugin_gui_t guiExtension {
    guiIsApiSupported, guiGetPreferredApi, guiCreate, guiDestroy, guiSetScale, guiGetSize,
    guiCanResize, guiGetResizeHints, guiAdjustSize, guiSetSize, guiSetParent, guiSetTransient,
    guiSuggestTitle, guiShow, guiHide
};

// timer-support and posix-fd-support

void timerOnTimer (const clap_plugin_t* plugin, clap_id id)
{
    const tarn::compat::XErrorGuard windowErrors;

    // The timer id is forwarded as received; the plug-in works out which of its timers fired.
    guardedVoid ([&] { self (plugin)->onTimer (id); });
}

constexpr clap_plugin_timer_support_t timerExtension { timerOnTimer };

void fdOnFd (const clap_plugin_t* plugin, int fd, clap_posix_fd_flags_t)
{
    const tarn::compat::XErrorGuard windowErrors;

    // The readiness flags are dropped, so the plug-in learns only which descriptor woke up.
    guardedVoid ([&] { self (plugin)->onFd (fd); });
}

constexpr clap_plugin_posix_fd_support_t fdExtension { fdOnFd };
} // namespace

void fillPluginCallbacks (clap_plugin_t& plugin) noexcept
{
    // Only the core entry points are set here. Extension tables reach the host through
    // get_extension.
    plugin.init = pluginInit;
    plugin.destroy = pluginDestroy;
    plugin.activate = pluginActivate;
    plugin.deactivate = pluginDeactivate;
    plugin.start_processing = pluginStartProcessing;
    plugin.stop_processing = pluginStopProcessing;
    plugin.reset = pluginReset;
    plugin.process = pluginProcess;
    plugin.get_extension = pluginGetExtension;
    plugin.on_main_thread = pluginOnMainThread;
}

const void* extensionFor (const char* id) noexcept
{
    // A null id is answered with null rather than passed to strcmp.
    if (id == nullptr)
        return nullptr;

    // Ids are matched by exact, case-sensitive content, so a host string at any address matches.
    const auto is = [id] (const char* name) { return std::strcmp (id, name) == 0; };

    if (is (CLAP_EXT_PARAMS))             return &paramsExtension;
    if (is (CLAP_EXT_STATE))              return &stateExtension;
    if (is (CLAP_EXT_AUDIO_PORTS))        return &audioPortsExtension;
    if (is (CLAP_EXT_AUDIO_PORTS_CONFIG)) return &portConfigsExtension;
    if (is (CLAP_EXT_NOTE_PORTS))         return &notePortsExtension;
    if (is (CLAP_EXT_LATENCY))            return &latencyExtension;
    if (is (CLAP_EXT_GUI))                return &guiExtension;
    if (is (CLAP_EXT_TIMER_SUPPORT))      return &timerExtension;
    if (is (CLAP_EXT_POSIX_FD_SUPPORT))   return &fdExtension;

    // Any id not listed above, including ones the plug-in does not implement, gets null. The host
    // reads that as the extension being unsupported.
    return nullptr;
}
} // namespace solvane::clap
