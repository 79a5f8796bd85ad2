/*
 * Adapts a ClapHost to the HostedPlugin interface so the tool can drive a CLAP plug-in through the
 * same calls as its other formats. The constructor caches the info of each parameter the plug-in
 * describes, keyed by CLAP id, and text ids are mapped to those ids through paramIdFor. Setters
 * never touch the plug-in at once: they queue value events in `pending`, which reach it either
 * through the host's flush while the host is inactive or as events at offset 0 of the next
 * processed block. The editor is embedded as an X11 child of the parent component's native window,
 * and the host's resize callback keeps the parent's size in step with it.
 */
#include "ClapHost.h"
#include "HostedPlugin.h"

#include "clap/ParamIds.h"

namespace solvane::host
{
namespace
{
class ClapHostedPlugin final : public HostedPlugin
{
public:
    explicit ClapHostedPlugin (std::unique_ptr<ClapHost> hostToUse)
        : host (std::move (hostToUse)),
          params (host->extension<clap_plugin_params_t> (CLAP_EXT_PARAMS))
    {
        // Without the params extension `infos` stays empty, so every lookup later reports the
        // parameter as unknown.
        if (params == nullptr)
            return;

        const auto count = params->count (&host->instance());

        for (uint32_t i = 0; i < count; ++i)
        {
            clap_param_info_t info {};

            // Indices whose get_info fails are skipped, and a repeated id overwrites the earlier
            // entry.
            if (params->get_info (&host->instance(), i, &info))
                infos[info.id] = info;
        }
    }

    ~ClapHostedPlugin() override
    {
        // The editor is torn down before deactivation; the host itself goes afterwards, when the
        // unique_ptr member is destroyed.
        closeEditor();
        release();
    }

    juce::String format() const override { return "CLAP"; }
    juce::String name() const override { return juce::String::fromUTF8 (host->descriptor().name); }
    juce::String vendor() const override { return juce::String::fromUTF8 (host->descriptor().vendor); }
    juce::String version() const override { return juce::String::fromUTF8 (host->descriptor().version); }

    juce::String buses() const override
    {
        // Reports the channel count of the first port of the given direction only, or 0 when the
        // extension is missing, there is no such port or get fails.
        const auto channels = [this] (bool isInput) {
            const auto* ports = host->extension<clap_plugin_audio_ports_t> (CLAP_EXT_AUDIO_PORTS);
            clap_audio_port_info_t info {};

            if (ports == nullptr || ports->count (&host->instance(), isInput) < 1 || ! ports->get (&host->instance(), 0, isInput, &info))
                return 0;

            return (int) info.channel_count;
        };

        const auto* notes = host->extension<clap_plugin_note_ports_t> (CLAP_EXT_NOTE_PORTS);
        // Counts input note ports, not channels; 0 when the plug-in has no note-ports extension.
        const auto midiIns = notes != nullptr ? (int) notes->count (&host->instance(), true) : 0;

        return "audio in " + juce::String (channels (true)) + ", audio out " + juce::String (channels (false))
             + ", MIDI in " + juce::String (midiIns);
    }

    std::vector<Parameter> parameters() override
    {
        std::vector<Parameter> result;

        // Lists only ids present both in hostOrder and in the plug-in's info, in hostOrder's
        // order, each with its default value as the plug-in formats it.
        for (const auto* textId : solvane::ids::hostOrder)
        {
            const auto id = solvane::clap::paramIdFor (textId);
            const auto found = infos.find (id);

            if (found != infos.end())
                result.push_back ({ textId, juce::String (id), juce::String::fromUTF8 (found->second.name),
                                    text (id, found->second.default_value) });
        }

        return result;
    }

    std::optional<juce::String> currentText (const juce::String& textId) override
    {
        const auto id = solvane::clap::paramIdFor (textId.toStdString());
        double value = 0.0;

        if (params == nullptr || ! params->get_value (&host->instance(), id, &value))
            return std::nullopt;

        return text (id, value);
    }

    bool setParameter (const juce::String& textId, const juce::String& value, juce::String& error) override
    {
        const auto id = solvane::clap::paramIdFor (textId.toStdString());
        const auto found = infos.find (id);

        // The id must be known to the plug-in and also found by indexOf in the tool's own id list.
        if (found == infos.end() || solvane::ids::indexOf (textId.toStdString()) < 0)
        {
            error = "unknown parameter: " + textId;
            return false;
        }

        double plain = 0.0;
        // Any parameter without the stepped flag is treated as continuous and gets the range check
        // below.
        const auto continuous = (found->second.flags & CLAP_PARAM_IS_STEPPED) == 0;

        // The plug-in parses the text, the result is formatted back, and valueTextAccepted is
        // given the original, the round-tripped text and the continuous flag to judge the pair.
        if (! params->text_to_value (&host->instance(), id, value.toRawUTF8(), &plain)
            || ! valueTextAccepted (value, text (id, plain), continuous))
        {
            error = "\"" + value + "\" is not a value of " + textId;
            return false;
        }

        if (continuous)
        {
            // Bounds are compared as the plug-in's own text for min and max; an empty result from
            // outsideRange means the value is accepted.
            error = outsideRange (textId, value, text (id, found->second.min_value), text (id, found->second.max_value));

            if (error.isNotEmpty())
                return false;
        }

        // Nothing reaches the plug-in yet: the value waits in `pending` for the next flush or
        // processed block.
        pending.push_back (ClapHost::paramValue (id, plain));
        return true;
    }

    bool prepare (double sampleRate, int blockSize, int inputChannels) override
    {
        // Values set before activation go in through flush, as a host applies changes
        // while nothing processes; the first block then starts from them.
        flushPending();
        return host->activate (sampleRate, (uint32_t) blockSize, (uint32_t) inputChannels);
    }

    int latency() override
    {
        const auto* ext = host->extension<clap_plugin_latency_t> (CLAP_EXT_LATENCY);
        return ext != nullptr ? (int) ext->get (&host->instance()) : 0;
    }

    bool process (juce::AudioBuffer<float>& buffer, const juce::MidiBuffer& midi) override
    {
        // Every queued value lands at sample offset 0, so a change set between blocks applies from
        // the block's first sample.
        std::vector<std::pair<uint32_t, clap_event_param_value_t>> events;

        for (const auto& event : pending)
            events.emplace_back (0u, event);

        // The queue is emptied whether or not processing succeeds.
        pending.clear();
        return host->process (buffer, events, midi);
    }

    void release() override
    {
        host->deactivate();
    }

    std::optional<juce::MemoryBlock> getState() override
    {
        // Queued values are flushed first so the saved state holds them; while active they stay
        // queued instead.
        flushPending();
        return host->saveState();
    }

    bool setState (const juce::MemoryBlock& state) override
    {
        return host->loadState (state);
    }

    std::optional<juce::MemoryBlock> getPluginState() override
    {
        return getState();
    }

    bool setPluginState (const juce::MemoryBlock& state) override
    {
        return setState (state);
    }

    int hostSteps (const juce::String& textId) override
    {
        const auto found = infos.find (solvane::clap::paramIdFor (textId.toStdString()));

        if (found == infos.end() || (found->second.flags & CLAP_PARAM_IS_STEPPED) == 0)
            return 0;

        // Step count of a stepped parameter, e.g. min 0 and max 4 gives lround(4) + 1 = 5;
        // continuous or unknown parameters give 0.
        return (int) std::lround (found->second.max_value - found->second.min_value) + 1;
    }

    std::optional<double> hostValue (const juce::String& textId) override
    {
        const auto id = solvane::clap::paramIdFor (textId.toStdString());
        const auto found = infos.find (id);
        double plain = 0.0;

        if (found == infos.end() || params == nullptr || ! params->get_value (&host->instance(), id, &plain))
            return std::nullopt;

        const auto& info = found->second;
        // Normalises the plain value: on 20 to 20000, plain 10010 gives 0.5; an empty or inverted
        // range gives 0.
        return info.max_value > info.min_value ? (plain - info.min_value) / (info.max_value - info.min_value) : 0.0;
    }

    bool setHostValue (const juce::String& textId, double value) override
    {
        const auto id = solvane::clap::paramIdFor (textId.toStdString());
        const auto found = infos.find (id);

        if (found == infos.end())
            return false;

        const auto& info = found->second;
        // Inverse of hostValue with no clamping: 0.5 on 20 to 20000 queues 10010, flushed at once
        // unless the host is active.
        pending.push_back (ClapHost::paramValue (id, info.min_value + value * (info.max_value - info.min_value)));
        flushPending();
        return true;
    }

    std::optional<juce::Rectangle<int>> openEditor (juce::Component& parent, const std::function<void()>& viewMade) override
    {
        gui = host->extension<clap_plugin_gui_t> (CLAP_EXT_GUI);
        auto* peer = parent.getPeer();

        // Only an embedded (non-floating) X11 editor is tried; when create was never reached there
        // is nothing to destroy.
        if (gui == nullptr || peer == nullptr || ! gui->is_api_supported (&host->instance(), CLAP_WINDOW_API_X11, false)
            || ! gui->create (&host->instance(), CLAP_WINDOW_API_X11, false))
        {
            gui = nullptr;
            return std::nullopt;
        }

        // viewMade runs after create and before the size query and parenting.
        if (viewMade)
            viewMade();

        uint32_t width = 0, height = 0;
        clap_window_t window {};
        window.api = CLAP_WINDOW_API_X11;
        // The parent peer's native handle serves as the X11 window the plug-in attaches to.
        window.x11 = (clap_xwnd) (juce::pointer_sized_uint) peer->getNativeHandle();

        if (! gui->get_size (&host->instance(), &width, &height) || ! gui->set_parent (&host->instance(), &window))
        {
            // Here create has succeeded, so closeEditor destroys the GUI and drops the resize
            // callback.
            closeEditor();
            return std::nullopt;
        }

        // The window follows the editor when it resizes itself, and confirms the new size.
        host->onResizeRequest = [this, &parent] (uint32_t newWidth, uint32_t newHeight)
        {
            parent.setSize ((int) newWidth, (int) newHeight);

            if (gui != nullptr)
                gui->set_size (&host->instance(), newWidth, newHeight);
        };

        gui->show (&host->instance());
        // The returned size is the one the plug-in reported before it was parented.
        return juce::Rectangle<int> ((int) width, (int) height);
    }

    void closeEditor() override
    {
        if (gui != nullptr)
            gui->destroy (&host->instance());

        gui = nullptr;
        host->onResizeRequest = nullptr;
    }

    std::optional<juce::Rectangle<int>> resizeEditor (juce::Component& parent, int width, int height) override
    {
        // Non-positive sizes are refused before the casts to uint32_t, where they would wrap.
        if (gui == nullptr || width <= 0 || height <= 0)
            return std::nullopt;

        auto w = (uint32_t) width, h = (uint32_t) height;

        // adjust_size may change w and h, and the parent and the result take the adjusted size,
        // not the requested one.
        if (! gui->can_resize (&host->instance()) || ! gui->adjust_size (&host->instance(), &w, &h)
            || ! gui->set_size (&host->instance(), w, h))
            return std::nullopt;

        parent.setSize ((int) w, (int) h);
        return juce::Rectangle<int> ((int) w, (int) h);
    }

    std::optional<std::pair<int, int>> hostTimersAndDescriptors() override
    {
        return std::make_pair (host->timersRegistered(), host->fdsRegistered());
    }

    ClapHost& clapHost() { return *host; }

private:
    juce::String text (clap_id id, double value) const
    {
        char display[256] = {};

        // Falls back to the bare number when there is no params extension or the plug-in cannot
        // format the value.
        if (params == nullptr || ! params->value_to_text (&host->instance(), id, value, display, sizeof (display)))
            return juce::String (value);

        return juce::String::fromUTF8 (display);
    }

    void flushPending()
    {
        // Flushes only while inactive; while active the events wait for process, which sends them
        // with the next block.
        if (pending.empty() || host->isActive())
            return;

        host->flush (pending);
        pending.clear();
    }

    std::unique_ptr<ClapHost> host;
    const clap_plugin_params_t* params = nullptr;
    const clap_plugin_gui_t* gui = nullptr;
    // Filled only in the constructor, so later changes to the plug-in's parameter list are not
    // seen.
    std::map<clap_id, clap_param_info_t> infos;
    std::vector<clap_event_param_value_t> pending;
};
} // namespace

std::unique_ptr<HostedPlugin> openClap (const juce::File& file, juce::String& error)
{
    auto host = ClapHost::load (file, error);

    // `error` already holds the reason from load.
    if (host == nullptr)
        return {};

    return std::make_unique<ClapHostedPlugin> (std::move (host));
}
} // namespace solvane::host
