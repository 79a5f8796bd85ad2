// MIDI learn through both built deliverables: the test host sends control changes, as a
// DAW does, and the mapped parameter moves (VST3: through JUCE's MIDI-controller
// parameters; CLAP: through the note port).
#include "DeliverableFixture.h"
#include "HostProgramFixture.h"

namespace solvane::test
{
namespace
{
// The plug-in's own state (JUCE binary XML) with its "MIDI" child replaced by `midi`.
juce::MemoryBlock withMidiMap (const juce::MemoryBlock& pluginState, const juce::String& midi)
{
    // getXmlFromBinary yields null when the block is not JUCE binary XML; the EXPECT records that
    // as a failure but does not stop the function.
    auto xml = juce::AudioProcessor::getXmlFromBinary (pluginState.getData(), (int) pluginState.getSize());
    EXPECT_NE (xml, nullptr);

    // On a failed parse the caller gets an empty block, so a test fails on its expectations and
    // not on a crash.
    if (xml == nullptr)
        return {};

    // Every existing MIDI child is removed, not just the first, so the new map is the only one in
    // the state.
    while (auto* old = xml->getChildByName ("MIDI"))
        xml->removeChildElement (old, true);

    // release() hands ownership of the parsed element to the tree, which deletes it with the tree.
    xml->addChildElement (juce::parseXML (midi).release());
    juce::MemoryBlock result;
    juce::AudioProcessor::copyXmlToBinary (*xml, result);
    return result;
}

// A host's saved state of the deliverable, carrying the given MIDI map. JUCE's VST3 hosting
// keeps the plug-in's own state base64-encoded inside its "VST3PluginState".
juce::MemoryBlock hostStateWithMidiMap (const Deliverable& deliverable, const juce::String& midi)
{
    auto plugin = openDeliverable (deliverable);

    if (plugin == nullptr)
        return {};

    const auto state = plugin->getState();
    EXPECT_TRUE (state.has_value());

    if (! state.has_value())
        return {};

    // A CLAP host's state is the plug-in's own binary XML, so it is edited directly; only VST3
    // needs unwrapping.
    if (juce::String (deliverable.format) == "CLAP")
        return withMidiMap (*state, midi);

    auto wrapper = juce::AudioProcessor::getXmlFromBinary (state->getData(), (int) state->getSize());
    // The chained check turns an unparsable wrapper and a missing IComponent child into the same
    // failure.
    auto* component = wrapper != nullptr ? wrapper->getChildByName ("IComponent") : nullptr;
    EXPECT_NE (component, nullptr);

    if (component == nullptr)
        return {};

    juce::MemoryBlock inner;
    EXPECT_TRUE (inner.fromBase64Encoding (component->getAllSubText()));
    // The base64 lives as the element's text child, so clearing the children before adding new
    // text leaves a single encoding.
    component->deleteAllChildElements();
    component->addTextElement (withMidiMap (inner, midi).toBase64Encoding());

    juce::MemoryBlock result;
    juce::AudioProcessor::copyXmlToBinary (*wrapper, result);
    return result;
}

class MidiEndToEnd : public HostProgramFixture,
                     public testing::WithParamInterface<Deliverable>
{
protected:
    juce::String render (const juce::File& state, const juce::StringArray& options)
    {
        // The --show options make the host print gain and trim, which the tests search for in the
        // output.
        juce::StringArray arguments { "render", GetParam().path, tone.getFullPathName(), scratch ("out.wav").getFullPathName(),
                                      "--state", state.getFullPathName(), "--show", "gain", "--show", "trim" };
        arguments.addArray (options);
        const auto run = runHost (arguments);
        EXPECT_EQ (run.exitCode, 0) << run.output;
        return run.output;
    }

    juce::File stateFile (const juce::String& name, const juce::String& midi)
    {
        const auto file = scratch (name);
        // Each call builds the state afresh from the opened deliverable, so cases never share
        // edits.
        const auto data = hostStateWithMidiMap (GetParam(), midi);
        EXPECT_TRUE (file.replaceWithData (data.getData(), data.getSize()));
        return file;
    }
};

INSTANTIATE_TEST_SUITE_P (Formats, MidiEndToEnd, testing::ValuesIn (deliverables), deliverableName);

TEST_P (MidiEndToEnd, ARestoredMappingMovesItsParameterFromAnyChannel)
{
    // cc 200 lies beyond MIDI's 0 to 127 controller range, so trim must never move.
    const auto mapped = stateFile ("mapped.state", R"(<MIDI><CC cc="7" param="gain"/><CC cc="200" param="trim"/></MIDI>)");

    struct Case
    {
        juce::StringArray controllers;
        const char* gainShown;
    };

    // The third --cc field is matched against cc="7". Values 64, 127 and 0 show gain as 25, 50 and
    // 0 dB. In the third case the later value 0 replaces 127. Controllers 8, 120 and 121 are
    // unmapped, so gain keeps its restored 20 dB.
    const Case cases[] {
        { {}, "gain: 20 dB" },
        { { "--cc", "100:10:7:64" }, "gain: 25 dB" },
        { { "--cc", "100:1:7:127", "--cc", "9000:16:7:0" }, "gain: 0 dB" },
        { { "--cc", "100:1:8:127", "--cc", "200:1:120:127", "--cc", "300:1:121:127" }, "gain: 20 dB" },
    };

    for (const auto& c : cases)
    {
        const auto output = render (mapped, c.controllers);
        EXPECT_TRUE (output.contains (c.gainShown)) << c.controllers.joinIntoString (" ") << "\n" << output;
        EXPECT_TRUE (output.contains ("trim: 0.0 dB")) << "controller 200 is no controller\n" << output;
    }
}

TEST_P (MidiEndToEnd, TheMapSurvivesTheHostStateRoundTrip)
{
    const auto mapped = stateFile ("mapped.state", R"(<MIDI><CC cc="7" param="gain"/></MIDI>)");
    const auto saved = scratch ("saved.state");
    render (mapped, { "--save-state", saved.getFullPathName() });

    // 50 dB appears only if the map written into the first state was carried into the state the
    // host saved.
    EXPECT_TRUE (render (saved, { "--cc", "100:3:7:127" }).contains ("gain: 50 dB"));
}
} // namespace
} // namespace solvane::test
