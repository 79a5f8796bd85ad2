// SOLVANE.clap through our minimal CLAP host: what only the CLAP build does.
#include "ClapHost.h"
#include "ClosingHostWindow.h"
#include "OwnDisplay.h"
#include "Screenshot.h"
#include "clap/ParamIds.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

namespace solvane::test
{
namespace
{
using host::ClapHost;

// A load failure is recorded with the loader's message and a null pointer is returned, so each
// caller still needs its own ASSERT_NE before using the plug-in.
std::unique_ptr<ClapHost> loadClap()
{
    juce::String error;
    auto plugin = ClapHost::load (juce::File (SOLVANE_CLAP_PATH), error);
    EXPECT_NE (plugin, nullptr) << error;
    return plugin;
}

uint32_t latencyOf (const ClapHost& plugin)
{
    return plugin.extension<clap_plugin_latency_t> (CLAP_EXT_LATENCY)->get (&plugin.instance());
}

double valueOf (const ClapHost& plugin, const char* id)
{
    // A failed get_value leaves -1 here, which none of the values the tests expect is equal to.
    double value = -1.0;
    plugin.extension<clap_plugin_params_t> (CLAP_EXT_PARAMS)->get_value (&plugin.instance(), clap::paramIdFor (id), &value);
    return value;
}

// One silent stereo block of 256 samples; each event is a pair of a sample offset in the block and
// a parameter change, delivered with that block.
void processSilence (ClapHost& plugin, std::vector<std::pair<uint32_t, clap_event_param_value_t>> events = {})
{
    juce::AudioBuffer<float> block (2, 256);
    block.clear();
    ASSERT_TRUE (plugin.process (block, events));
}

// Runs the message loop until the plug-in asks for a restart, at most a second.
bool waitForRestartRequest (ClapHost& plugin)
{
    // Fifty rounds of 20 ms each; takeRestartRequest clears the request, so a later call only sees
    // a request made after this one.
    for (int waited = 0; waited < 1000; waited += 20)
    {
        plugin.pump (20);

        if (plugin.takeRestartRequest())
            return true;
    }

    return false;
}

TEST (ClapDeliverable, DescriptorNamesTheProduct)
{
    auto plugin = loadClap();
    ASSERT_NE (plugin, nullptr);

    const auto& d = plugin->descriptor();
    EXPECT_STREQ (d.id, "com.tarndsp.solvane");
    EXPECT_STREQ (d.name, "SOLVANE");
    EXPECT_STREQ (d.vendor, "Tarn DSP");
    EXPECT_STREQ (d.version, "1.0.2");
    EXPECT_STREQ (d.description, "Three-Voice Character Preamp");

    std::vector<std::string> features;

    for (auto** f = d.features; *f != nullptr; ++f)
        features.emplace_back (*f);

    // The vector comparison also fixes the order the features are listed in.
    EXPECT_EQ (features, (std::vector<std::string> { "audio-effect", "distortion", "equalizer", "stereo" }));

    // The event loop is the host's: a timer and JUCE's descriptors were handed over.
    EXPECT_GE (plugin->timersRegistered(), 1);
    EXPECT_GE (plugin->fdsRegistered(), 1);
}

TEST (ClapDeliverable, ParametersCarryPlainRangesStepsBypassAndTexts)
{
    auto plugin = loadClap();
    ASSERT_NE (plugin, nullptr);
    const auto* params = plugin->extension<clap_plugin_params_t> (CLAP_EXT_PARAMS);
    ASSERT_NE (params, nullptr);
    ASSERT_EQ (params->count (&plugin->instance()), 36u);

    // Values are plain, not normalised: gain runs over steps 0 to 10 with 4 as its default, which
    // shows as "20 dB", and mix is a percentage from 0 to 100.
    const struct
    {
        const char* id;
        double min, max, defaultValue;
        bool stepped, bypass;
    } expected[] = {
        { "gain", 0.0, 10.0, 4.0, true, false },     { "trim", -10.0, 10.0, 0.0, false, false },
        { "mix", 0.0, 100.0, 100.0, false, false },  { "driftChan", 1.0, 32.0, 1.0, true, false },
        { "os", 0.0, 2.0, 1.0, true, false },        { "bypass", 0.0, 1.0, 0.0, true, true },
    };

    for (uint32_t i = 0; i < 36; ++i)
    {
        clap_param_info_t info {};
        ASSERT_TRUE (params->get_info (&plugin->instance(), i, &info));
        // Every index is checked against ids::hostOrder, so the CLAP order matches the host order
        // for all 36 parameters.
        EXPECT_EQ (info.id, clap::paramIdFor (ids::hostOrder[i]));

        // Only the six ids in expected get their range and flags checked; the others are checked
        // for their place in the order alone.
        for (const auto& e : expected)
        {
            if (info.id != clap::paramIdFor (e.id))
                continue;

            EXPECT_EQ (info.min_value, e.min) << e.id;
            EXPECT_EQ (info.max_value, e.max) << e.id;
            EXPECT_EQ (info.default_value, e.defaultValue) << e.id;
            EXPECT_EQ ((info.flags & CLAP_PARAM_IS_STEPPED) != 0, e.stepped) << e.id;
            EXPECT_EQ ((info.flags & CLAP_PARAM_IS_BYPASS) != 0, e.bypass) << e.id;
        }
    }

    char text[64] = {};
    ASSERT_TRUE (params->value_to_text (&plugin->instance(), clap::paramIdFor ("os"), 2.0, text, sizeof (text)));
    EXPECT_STREQ (text, "4x");
    // The 5-byte buffer holds four characters and the terminator, and the expected "+2.5" fills it
    // exactly.
    ASSERT_TRUE (params->value_to_text (&plugin->instance(), clap::paramIdFor ("trim"), 2.5, text, 5));
    EXPECT_STREQ (text, "+2.5");

    // A choice's text in any letter case and with or without the blank, or a number, which
    // picks the nearest step. Text that names no value is refused, not read as the first
    // choice or zero; so are bytes that are not UTF-8 (JUCE's conversion would read past the
    // end of the truncated ones).
    const struct
    {
        const char* id;
        const char* text;
        std::optional<double> value;
    } typed[] = {
        { "gain", "35 dB", 7.0 },  { "os", "4x", 2.0 },          { "trim", "+3 dB", 3.0 },
        { "gain", "40", 8.0 },     { "gain", "30dB", 6.0 },      { "gain", "20 db", 4.0 },
        { "gain", "99 dB", 10.0 }, { "hpf", "80", 2.0 },         { "hpf", "OFF", 0.0 },
        { "midFreq", "1.6k", 2.0 }, { "midFreq", "1600", 2.0 },  { "os", "8x", 2.0 },
        { "voice", "hot", 2.0 },   { "bypass", "on", 1.0 },      { "mix", "50", 50.0 },
        { "voice", "Nope", {} },   { "gain", "abc", {} },        { "hpf", "none", {} },
        { "trim", "abc", {} },     { "mix", "abc", {} },         { "bypass", "maybe", {} },
        { "mix", "", {} },
        { "trim", "+3 dB\xff", {} }, { "gain", "35 dB\xe2\x82", {} }, { "trim", "\xc0\xaf", {} },
    };

    // Worked from the table: gain steps are 5 dB apart, so "35 dB" gives 7 and "40" gives 8, and
    // "99 dB" lies past the top and lands on the last step, 10. The last three entries are not
    // valid UTF-8 and must be refused.
    for (const auto& t : typed)
    {
        double value = -1.0;
        // The return value must match whether the table expects a value; the value itself is only
        // compared when the text is accepted.
        EXPECT_EQ (params->text_to_value (&plugin->instance(), clap::paramIdFor (t.id), t.text, &value), t.value.has_value())
            << t.id << " \"" << t.text << "\"";

        if (t.value.has_value())
        {
            EXPECT_EQ (value, *t.value) << t.id << " \"" << t.text << "\"";
        }
    }

    double value = 0.0;
    // An id that matches no parameter is refused, and so is NaN as a value to turn into text.
    EXPECT_FALSE (params->text_to_value (&plugin->instance(), 12345u, "1", &value));
    EXPECT_FALSE (params->value_to_text (&plugin->instance(), clap::paramIdFor ("trim"), std::nan (""), text, sizeof (text)));
}

TEST (ClapDeliverable, AutomationAndFlushReachTheParametersClampedToRange)
{
    auto plugin = loadClap();
    ASSERT_NE (plugin, nullptr);

    // 25 lies past trim's top of 10, so it arrives clamped to 10; 6 is inside gain's range of 0 to
    // 10 and is kept as sent.
    plugin->flush ({ ClapHost::paramValue (clap::paramIdFor ("trim"), 25.0), ClapHost::paramValue (clap::paramIdFor ("gain"), 6.0) });
    EXPECT_EQ (valueOf (*plugin, "trim"), 10.0);
    EXPECT_EQ (valueOf (*plugin, "gain"), 6.0);

    ASSERT_TRUE (plugin->activate (48000.0, 256));
    // The NaN at sample 200 follows the 40 at sample 100 in the same block and is dropped, so mix
    // keeps 40.
    processSilence (*plugin, { { 100u, ClapHost::paramValue (clap::paramIdFor ("mix"), 40.0) },
                               { 200u, ClapHost::paramValue (clap::paramIdFor ("mix"), std::nan ("")) } });
    EXPECT_EQ (valueOf (*plugin, "mix"), 40.0);

    // Values set by the host are not echoed back as if the plug-in had made them.
    plugin->pump (100);
    // Pumping first lets any main-thread work from the changes run, so an echo of them would show
    // in this block's output events.
    processSilence (*plugin);
    EXPECT_TRUE (plugin->takeOutputEvents().empty());
}

TEST (ClapDeliverable, AutomationLandsAtItsSampleInsideTheBlock)
{
    // One instance gets a change 128 samples into its second block; another gets the same
    // change at the start of a block cut at that sample; a third gets none.
    std::vector<std::unique_ptr<ClapHost>> plugins;

    for (int i = 0; i < 3; ++i)
    {
        plugins.push_back (loadClap());
        ASSERT_NE (plugins.back(), nullptr);
        // All three instances get the same drift settings, drift's automatic channel off and its
        // channel fixed, so only the output change can make them differ.
        plugins.back()->flush ({ ClapHost::paramValue (clap::paramIdFor ("driftAuto"), 0.0),
                                 ClapHost::paramValue (clap::paramIdFor ("driftChan"), 1.0) });
        ASSERT_TRUE (plugins.back()->activate (48000.0, 256));
    }

    const auto change = ClapHost::paramValue (clap::paramIdFor ("output"), 12.0);
    std::vector<juce::AudioBuffer<float>> outputs;
    // Instance 0 gets the change at offset 128 of its block 256 to 511; instance 1's second block
    // is cut at 384, so the change comes at offset 0 of block 384 to 511; instance 2 runs the
    // uncut blocks with no change.
    const std::vector<std::vector<std::pair<int, int>>> cuts {
        { { 0, 256 }, { 256, 256 } },
        { { 0, 256 }, { 256, 128 }, { 384, 128 } },
        { { 0, 256 }, { 256, 256 } },
    };
    const int changeAt[] = { 384, 384, -1 };

    for (size_t p = 0; p < plugins.size(); ++p)
    {
        juce::AudioBuffer<float> audio (2, 512);

        for (int i = 0; i < 512; ++i)
            for (int channel = 0; channel < 2; ++channel)
                audio.setSample (channel, i, 0.2f * std::sin (0.03f * (float) i));

        for (const auto& [start, length] : cuts[p])
        {
            // block is a view into audio from start for length samples, so processing writes the
            // output back into audio in place.
            juce::AudioBuffer<float> block (audio.getArrayOfWritePointers(), 2, start, length);
            std::vector<std::pair<uint32_t, clap_event_param_value_t>> events;

            // The change goes only to the block that holds sample 384, at its offset there; a
            // changeAt of -1 matches no block.
            if (changeAt[p] >= start && changeAt[p] < start + length)
                events.emplace_back ((uint32_t) (changeAt[p] - start), change);

            ASSERT_TRUE (plugins[p]->process (block, events));
        }

        outputs.push_back (std::move (audio));
    }

    float splitDifference = 0.0f, changeEffect = 0.0f, beforeChange = 0.0f;

    for (int i = 0; i < 512; ++i)
    {
        // Only channel 0 is compared.
        splitDifference = std::max (splitDifference, std::abs (outputs[0].getSample (0, i) - outputs[1].getSample (0, i)));
        const auto effect = std::abs (outputs[0].getSample (0, i) - outputs[2].getSample (0, i));

        // Before sample 384, instance 0 must match the unchanged instance 2; from 384 on, the
        // change of output to 12 must show.
        if (i < 384)
            beforeChange = std::max (beforeChange, effect);
        else
            changeEffect = std::max (changeEffect, effect);
    }

    EXPECT_LE (splitDifference, 1.0e-6f);
    EXPECT_LE (beforeChange, 1.0e-6f);
    EXPECT_GT (changeEffect, 0.01f);
}

TEST (ClapDeliverable, OversamplingChangeWhileActiveRestartsWithTheNewLatency)
{
    auto plugin = loadClap();
    ASSERT_NE (plugin, nullptr);
    ASSERT_TRUE (plugin->activate (48000.0, 256));
    const auto atDefaults = latencyOf (*plugin);
    EXPECT_EQ (atDefaults, 49u);
    // os 2 reports 61 samples, os 0 reports none, and os 1 returns to the default's 49; each case
    // starts from the latency the case before it left.
    const struct { double os; uint32_t latency; } cases[] = { { 2.0, 61u }, { 0.0, 0u }, { 1.0, 49u } };
    auto previous = atDefaults;

    for (const auto& c : cases)
    {
        // The os change arrives as an event at the first sample of a processed block, the way host
        // automation arrives.
        processSilence (*plugin, { { 0u, ClapHost::paramValue (clap::paramIdFor ("os"), c.os) } });

        // Fixed while active; the plug-in asks for a restart from the main thread.
        EXPECT_EQ (latencyOf (*plugin), previous);
        ASSERT_TRUE (waitForRestartRequest (*plugin)) << "os " << c.os;

        // The host restarts by deactivating and activating again; the new latency is expected only
        // after that.
        plugin->deactivate();
        ASSERT_TRUE (plugin->activate (48000.0, 256));
        EXPECT_EQ (latencyOf (*plugin), c.latency) << "os " << c.os;
        previous = c.latency;
    }

    EXPECT_TRUE (plugin->offeredEveryThreadCheckCorrectly());
}

TEST (ClapDeliverable, StateTravelsInChunksOfAnySize)
{
    auto plugin = loadClap();
    ASSERT_NE (plugin, nullptr);
    // Gain 8 differs from its default of 4, so a restore that kept the defaults would fail the
    // gain check below.
    plugin->flush ({ ClapHost::paramValue (clap::paramIdFor ("gain"), 8.0) });

    const auto whole = plugin->saveState();
    ASSERT_TRUE (whole.has_value());

    // Chunks of 1 and 7 bytes split the stream at odd places, and 4096 bytes is a larger chunk;
    // every chunk size must give the same bytes as the unchunked save.
    for (const size_t chunk : { 1u, 7u, 4096u })
    {
        const auto pieces = plugin->saveState (chunk);
        ASSERT_TRUE (pieces.has_value());
        EXPECT_TRUE (*pieces == *whole) << chunk;
    }

    auto other = loadClap();
    ASSERT_NE (other, nullptr);
    // The state is loaded in chunks of 3 bytes; a successful load leaves a request for the host to
    // rescan the parameters, which is taken below.
    ASSERT_TRUE (other->loadState (*whole, 3));
    EXPECT_TRUE (other->takeRescanRequest());
    EXPECT_EQ (valueOf (*other, "gain"), 8.0);
    EXPECT_TRUE (*other->saveState() == *whole);
}

TEST (ClapDeliverable, EmptyOrCorruptStateIsRefusedAndChangesNothing)
{
    auto plugin = loadClap();
    ASSERT_NE (plugin, nullptr);
    plugin->flush ({ ClapHost::paramValue (clap::paramIdFor ("gain"), 9.0) });
    const auto before = plugin->saveState();
    ASSERT_TRUE (before.has_value());

    // Four refusals: no bytes, the first half of a valid state, 256 bytes of one repeated value,
    // and a JUCE XML blob whose root element is named SOMETHINGELSE.
    juce::MemoryBlock truncated (before->getData(), before->getSize() / 2);
    juce::MemoryBlock garbage (256);
    garbage.fillWith (0x5a);
    juce::MemoryBlock otherXml;
    juce::AudioProcessor::copyXmlToBinary (juce::XmlElement ("SOMETHINGELSE"), otherXml);

    const juce::MemoryBlock empty;
    const juce::MemoryBlock* refused[] = { &empty, &truncated, &garbage, &otherXml };

    for (const auto* data : refused)
    {
        EXPECT_FALSE (plugin->loadState (*data)) << data->getSize() << " bytes";
        // No rescan request may follow a refused load.
        EXPECT_FALSE (plugin->takeRescanRequest());
    }

    // Gain still reads 9 and the saved bytes are unchanged, so a refused load changed nothing.
    EXPECT_EQ (valueOf (*plugin, "gain"), 9.0);
    EXPECT_TRUE (*plugin->saveState() == *before);
}

TEST (ClapDeliverable, EditorEmbedsInX11AndRefusesHostScaling)
{
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
        GTEST_SKIP() << "needs an X display (scripts/test runs the tests under xvfb-run)";

    host::ignoreXErrors();
    auto plugin = loadClap();
    ASSERT_NE (plugin, nullptr);
    const auto* gui = plugin->extension<clap_plugin_gui_t> (CLAP_EXT_GUI);
    ASSERT_NE (gui, nullptr);
    const auto* instance = &plugin->instance();

    // Only embedded X11 is accepted: floating X11 and Wayland are refused, and create fails for
    // the floating case.
    EXPECT_TRUE (gui->is_api_supported (instance, CLAP_WINDOW_API_X11, false));
    EXPECT_FALSE (gui->is_api_supported (instance, CLAP_WINDOW_API_X11, true));
    EXPECT_FALSE (gui->is_api_supported (instance, CLAP_WINDOW_API_WAYLAND, false));
    EXPECT_FALSE (gui->create (instance, CLAP_WINDOW_API_X11, true));

    ASSERT_TRUE (gui->create (instance, CLAP_WINDOW_API_X11, false));
    // Scaling is refused once the editor exists.
    EXPECT_FALSE (gui->set_scale (instance, 2.0));

    uint32_t width = 0, height = 0;
    ASSERT_TRUE (gui->get_size (instance, &width, &height));
    EXPECT_GT (width, 100u);
    EXPECT_GT (height, 100u);

    // A resizable editor takes the size it adjusted to; a fixed one refuses other sizes.
    uint32_t w = width + 37, h = height + 11;
    const auto adjusted = gui->adjust_size (instance, &w, &h);
    // can_resize, adjust_size and set_size must all agree: all three true for a resizable editor,
    // all false for a fixed one.
    EXPECT_EQ (gui->can_resize (instance), adjusted);
    EXPECT_EQ (gui->set_size (instance, w, h), adjusted);

    if (adjusted)
    {
        uint32_t nowWidth = 0, nowHeight = 0;
        ASSERT_TRUE (gui->get_size (instance, &nowWidth, &nowHeight));
        EXPECT_EQ (nowWidth, w);
        EXPECT_EQ (nowHeight, h);
    }

    // A JUCE component on the desktop provides the parent window, and its native handle is passed
    // to the plug-in as the X11 window.
    juce::Component parent;
    parent.setBounds (0, 0, (int) width, (int) height);
    parent.addToDesktop (0);
    clap_window_t window {};
    window.api = CLAP_WINDOW_API_X11;
    window.x11 = (clap_xwnd) (juce::pointer_sized_uint) parent.getPeer()->getNativeHandle();
    EXPECT_TRUE (gui->set_parent (instance, &window));
    EXPECT_TRUE (gui->show (instance));
    // Pumping between show and hide, and again after destroy, lets the editor handle its pending
    // window events.
    plugin->pump (100);
    EXPECT_TRUE (gui->hide (instance));
    gui->destroy (instance);
    plugin->pump (50);
}

// The user closes the host's window around the editor (see ClosingHostWindow): the focus-out
// reaches JUCE from the host's poll of the plug-in's descriptors, and JUCE's question about the
// window the host has just destroyed fails. The host has an X error handler like GTK's: an
// error that reaches it ends the program.
TEST (ClapDeliverable, DISABLED_AWindowTheHostDestroysWhileJuceAsksAboutItLeavesTheHostRunning)
{
    host::ignoreXErrors();
    ClosingHostWindow window;
    ASSERT_TRUE (window.exists());
    auto plugin = loadClap();
    ASSERT_NE (plugin, nullptr);
    const auto* gui = plugin->extension<clap_plugin_gui_t> (CLAP_EXT_GUI);
    ASSERT_NE (gui, nullptr);
    const auto* instance = &plugin->instance();

    ASSERT_TRUE (gui->create (instance, CLAP_WINDOW_API_X11, false));
    clap_window_t parent {};
    parent.api = CLAP_WINDOW_API_X11;
    parent.x11 = (clap_xwnd) (juce::pointer_sized_uint) window.handle();
    ASSERT_TRUE (gui->set_parent (instance, &parent));
    ASSERT_TRUE (gui->show (instance));
    // takeFocus gets the callback that runs the plug-in's loop for 300 ms while the host's window
    // takes the focus.
    ASSERT_TRUE (window.takeFocus ([&plugin] { plugin->pump (300); }));

    // close is given the plug-in's registered descriptors and a one-millisecond pump, so it can
    // drive the plug-in's poll itself while the window goes.
    EXPECT_TRUE (window.close (plugin->registeredFds(), [&plugin] { plugin->pump (1); }))
        << "JUCE did not ask the X server about the window that had the focus";

    gui->destroy (instance);
    plugin->pump (50);
}

TEST (ClapDeliverable, AWindowTheHostDestroysWhileJuceAsksAboutItLeavesTheHostRunning)
{
    if (! canStartOwnDisplay() || ! canRunWindowManager())
        GTEST_SKIP() << "needs Xvfb and openbox (scripts/setup installs them)";

    // The test above is run by its full name on a display of its own with a window manager; its
    // DISABLED_ prefix keeps gtest from running it in an ordinary run.
    EXPECT_TRUE (runOnOwnDisplay ("ClapDeliverable.DISABLED_AWindowTheHostDestroysWhileJuceAsksAboutItLeavesTheHostRunning", true));
}

TEST (ClapDeliverable, OffersTheMonoLayoutsTheProcessorAccepts)
{
    auto plugin = loadClap();
    ASSERT_NE (plugin, nullptr);
    const auto* configs = plugin->extension<clap_plugin_audio_ports_config_t> (CLAP_EXT_AUDIO_PORTS_CONFIG);
    const auto* ports = plugin->extension<clap_plugin_audio_ports_t> (CLAP_EXT_AUDIO_PORTS);
    ASSERT_NE (configs, nullptr);
    ASSERT_NE (ports, nullptr);
    // There are three layouts, by index: stereo, mono, and mono in with stereo out.
    ASSERT_EQ (configs->count (&plugin->instance()), 3u);

    const struct { uint32_t inputs, outputs; } layouts[] = { { 2, 2 }, { 1, 1 }, { 1, 2 } };

    for (uint32_t i = 0; i < 3; ++i)
    {
        clap_audio_ports_config_t config {};
        ASSERT_TRUE (configs->get (&plugin->instance(), i, &config));
        // Each config is selected while the plug-in is inactive, and the channel counts of port 0
        // must follow it.
        ASSERT_TRUE (configs->select (&plugin->instance(), config.id));

        clap_audio_port_info_t in {}, out {};
        ASSERT_TRUE (ports->get (&plugin->instance(), 0, true, &in));
        ASSERT_TRUE (ports->get (&plugin->instance(), 0, false, &out));
        EXPECT_EQ (in.channel_count, layouts[i].inputs);
        EXPECT_EQ (out.channel_count, layouts[i].outputs);
    }

    // Mono in, stereo out: the input reaches both outputs (drift makes them differ a little).
    ASSERT_TRUE (plugin->activate (48000.0, 64));
    // Selection is refused once the plug-in is active, so the last layout chosen, mono in and
    // stereo out, stays in force.
    EXPECT_FALSE (configs->select (&plugin->instance(), 0));
    juce::AudioBuffer<float> block (2, 64);
    block.clear();
    // One impulse of 0.5 goes in on channel 0 while channel 1 starts silent; with the 49 samples
    // reported at default settings, sample 10 comes out by sample 59, inside the 64-sample block.
    block.setSample (0, 10, 0.5f);
    ASSERT_TRUE (plugin->process (block));
    EXPECT_GT (block.getMagnitude (0, 0, 64), 0.25f);
    // Channel 1 must carry nearly the same peak as channel 0, within 0.05.
    EXPECT_NEAR (block.getMagnitude (1, 0, 64), block.getMagnitude (0, 0, 64), 0.05f);
}
} // namespace
} // namespace solvane::test
