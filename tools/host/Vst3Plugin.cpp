/*
 * Hosts a VST3 plug-in through JUCE's hosting classes behind HostedPlugin. openVst3 scans the
 * bundle, makes an instance of its first type and wraps it. The wrapper finds the product's
 * parameters by recomputing the VST3 numbers of the text IDs in hostOrder, then answers every
 * parameter call through that map. Editor, state and processing go to the instance. process() does
 * nothing until prepare() has succeeded, and the destructor closes the editor before releasing.
 */
#include "HostedPlugin.h"

#include "processor/ParameterIds.h"

namespace solvane::host
{
namespace
{
// JUCE's VST3 client numbers a parameter by the hash of its text ID, top bit cleared.
juce::String vst3IdFor (const char* textId)
{
    // hashCode is signed, so the cast to uint32_t keeps its bits: a hash of -5 (0xfffffffb)
    // becomes 0x7ffffffb, 2147483643.
    const auto hash = (uint32_t) juce::String (textId).hashCode();
    return juce::String (hash & 0x7fffffffu);
}

class Vst3Plugin final : public HostedPlugin
{
public:
    Vst3Plugin (std::unique_ptr<juce::AudioPluginInstance> instanceToUse, const juce::PluginDescription& d)
        : instance (std::move (instanceToUse)), description (d)
    {
        // Every ID is checked against every parameter. An ID that matches none stays out of byId
        // and so out of parameters().
        for (const auto* textId : solvane::ids::hostOrder)
        {
            const auto wanted = vst3IdFor (textId);

            // Only hosted VST3 parameters carry the number; other parameters are skipped.
            for (auto* parameter : instance->getParameters())
                if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameter))
                    if (hosted->getParameterID() == wanted)
                        byId.set (textId, hosted);
        }
    }

    ~Vst3Plugin() override
    {
        // The editor goes while the instance it belongs to is still alive.
        closeEditor();
        release();
    }

    juce::String format() const override { return "VST3"; }
    juce::String name() const override { return description.name; }
    juce::String vendor() const override { return description.manufacturerName; }
    juce::String version() const override { return description.version; }

    juce::String buses() const override
    {
        return "audio in " + juce::String (instance->getMainBusNumInputChannels())
             + ", audio out " + juce::String (instance->getMainBusNumOutputChannels())
             + ", MIDI in " + juce::String (instance->acceptsMidi() ? 1 : 0);
    }

    std::vector<Parameter> parameters() override
    {
        std::vector<Parameter> result;

        for (const auto* textId : solvane::ids::hostOrder)
            if (auto* p = byId[textId])
                result.push_back ({ textId, p->getParameterID(), p->getName (128), p->getText (p->getDefaultValue(), 128) });

        return result;
    }

    std::optional<juce::String> currentText (const juce::String& id) override
    {
        if (auto* p = byId[id])
            return p->getText (p->getValue(), 128);

        return std::nullopt;
    }

    bool setParameter (const juce::String& id, const juce::String& value, juce::String& error) override
    {
        auto* p = byId[id];

        if (p == nullptr)
        {
            error = "unknown parameter: " + id;
            return false;
        }

        // The plug-in's own reading of the text. The text it shows for that value is what the
        // typed text is then held to.
        const auto normalised = p->getValueForText (value);

        // A stepped or boolean parameter needs its shown text, case and surrounding spaces aside.
        // A continuous one only needs text that starts like a number.
        if (! valueTextAccepted (value, p->getText (normalised, 128), ! p->isDiscrete() && ! p->isBoolean()))
        {
            error = "\"" + value + "\" is not a value of " + id;
            return false;
        }

        if (! p->isDiscrete() && ! p->isBoolean())
        {
            // The ends' texts bound the number: with ends of -10.0 and +10.0, "12 dB" reads as 12
            // and is refused with that line.
            error = outsideRange (id, value, p->getText (0.0f, 128), p->getText (1.0f, 128));

            if (error.isNotEmpty())
                return false;
        }

        // The value set is the normalised one found from the text, not the text itself.
        p->setValue (normalised);
        return true;
    }

    bool prepare (double sampleRate, int blockSize, int inputChannels) override
    {
        // The layout is asked for, then checked. A plug-in that keeps another channel count makes
        // prepare fail without being prepared.
        instance->setPlayConfigDetails (inputChannels, 2, sampleRate, blockSize);

        if (instance->getTotalNumInputChannels() != inputChannels || instance->getTotalNumOutputChannels() != 2)
            return false;

        instance->prepareToPlay (sampleRate, blockSize);
        prepared = true;
        return true;
    }

    int latency() override
    {
        return instance->getLatencySamples();
    }

    bool process (juce::AudioBuffer<float>& buffer, const juce::MidiBuffer& events) override
    {
        // Before a successful prepare, every block is refused.
        if (! prepared)
            return false;

        // JUCE's VST3 hosting turns controller messages into the plug-in's MIDI-controller
        // parameter changes, as VST3 hosts do.
        midi = events;
        // processBlock takes the MIDI by non-const reference, hence the copy into the member.
        instance->processBlock (buffer, midi);
        return true;
    }

    void release() override
    {
        // A release without a prepare, or a second release, leaves the instance alone.
        if (prepared)
            instance->releaseResources();

        prepared = false;
    }

    std::optional<juce::MemoryBlock> getState() override
    {
        juce::MemoryBlock state;
        // getState and setState carry JUCE's whole wrapped state; getPluginState and
        // setPluginState carry only the component's part inside it.
        instance->getStateInformation (state);
        return state;
    }

    bool setState (const juce::MemoryBlock& state) override
    {
        // JUCE's VST3 hosting silently ignores anything but a state it wrote itself (its
        // "VST3PluginState" holding the component's part), so such data is refused here
        // rather than reported as loaded.
        const auto xml = state.isEmpty() ? nullptr : juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());

        // Empty data, data that is not JUCE's binary XML, or XML without a component part never
        // reaches the instance.
        if (xml == nullptr || ! xml->hasTagName ("VST3PluginState") || xml->getChildByName ("IComponent") == nullptr)
            return false;

        instance->setStateInformation (state.getData(), (int) state.getSize());
        return true;
    }

    std::optional<juce::MemoryBlock> getPluginState() override
    {
        juce::MemoryBlock state;
        instance->getStateInformation (state);
        // Unwraps JUCE's binary XML and decodes the base64 text of its IComponent child.
        const auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
        const auto* component = xml != nullptr ? xml->getChildByName ("IComponent") : nullptr;

        if (component == nullptr)
            return std::nullopt;

        juce::MemoryBlock bytes;
        bytes.fromBase64Encoding (component->getAllSubText());
        return bytes;
    }

    bool setPluginState (const juce::MemoryBlock& bytes) override
    {
        // A VST3 host's state as JUCE's hosting writes it, with only the component's part.
        juce::XmlElement state ("VST3PluginState");
        state.createNewChildElement ("IComponent")->addTextElement (bytes.toBase64Encoding());
        juce::MemoryBlock wrapped;
        juce::AudioProcessor::copyXmlToBinary (state, wrapped);
        instance->setStateInformation (wrapped.getData(), (int) wrapped.getSize());
        // Always true: the instance gives no sign of whether it took the bytes.
        return true;
    }

    int hostSteps (const juce::String& id) override
    {
        auto* p = byId[id];
        // Only discrete parameters report steps, so a boolean that is not discrete gives 0 like a
        // continuous one.
        return p != nullptr && p->isDiscrete() ? p->getNumSteps() : 0;
    }

    std::optional<double> hostValue (const juce::String& id) override
    {
        // The normalised value as it stands. setHostValue takes a value on the same scale, cast to
        // float.
        if (auto* p = byId[id])
            return (double) p->getValue();

        return std::nullopt;
    }

    bool setHostValue (const juce::String& id, double value) override
    {
        auto* p = byId[id];

        if (p == nullptr)
            return false;

        p->setValue ((float) value);
        return true;
    }

    std::optional<juce::Rectangle<int>> openEditor (juce::Component& parent, const std::function<void()>& viewMade) override
    {
        // A plug-in without an editor gives nothing, and viewMade is then not called.
        editor.reset (instance->createEditorIfNeeded());

        if (editor == nullptr)
            return std::nullopt;

        if (viewMade)
            viewMade();

        // JUCE's plug-in window attaches the view when it is made visible.
        parent.addAndMakeVisible (*editor);
        return editor->getLocalBounds();
    }

    void closeEditor() override
    {
        editor.reset();
    }

    bool setEditorScale (float scale) override
    {
        if (editor == nullptr)
            return false;

        // Only an open editor takes a scale; it goes to JUCE's scale factor for the editor.
        editor->setScaleFactor (scale);
        return true;
    }

    // JUCE's plug-in window hands the size to the plug-in (checkSizeConstraint, onSize).
    std::optional<juce::Rectangle<int>> resizeEditor (juce::Component&, int width, int height) override
    {
        if (editor == nullptr)
            return std::nullopt;

        // The bounds returned are what the editor settled on after the plug-in applied its rules,
        // not necessarily the size asked for.
        editor->setSize (width, height);
        return editor->getLocalBounds();
    }

private:
    std::unique_ptr<juce::AudioPluginInstance> instance;
    juce::PluginDescription description;
    // Keyed by the product's text IDs; the parameters pointed to belong to the instance.
    juce::HashMap<juce::String, juce::HostedAudioProcessorParameter*> byId;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    juce::MidiBuffer midi;
    bool prepared = false;
};
} // namespace

std::unique_ptr<HostedPlugin> openVst3 (const juce::File& file, juce::String& error)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, file.getFullPathName());

    if (found.isEmpty())
    {
        error = "not a VST3 plug-in: " + file.getFullPathName();
        return {};
    }

    juce::String reason;
    // Only the first type found in the bundle is made, at 48 kHz and 512 samples until prepare()
    // sets its own.
    auto instance = format.createInstanceFromDescription (*found[0], 48000.0, 512, reason);

    if (instance == nullptr)
    {
        error = "the VST3 plug-in could not be created: " + reason;
        return {};
    }

    return std::make_unique<Vst3Plugin> (std::move (instance), *found[0]);
}
} // namespace solvane::host
