// The test host program itself, run as a user runs it.
#include "HostProgramFixture.h"
#include "IdleReport.h"
#include "Screenshot.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_graphics/juce_graphics.h>

#include <map>

namespace solvane::test
{
namespace
{
using HostProgram = HostProgramFixture;

TEST_F (HostProgram, BadInputGivesOneErrorLineAndFails)
{
    const juce::String clap = SOLVANE_CLAP_PATH;
    const juce::String vst3 = SOLVANE_VST3_PATH;
    const juce::String notWav = scratch ("not.wav").getFullPathName();
    scratch ("not.wav").replaceWithText ("RIFF? no");

    const juce::StringArray cases[] = {
        { "info", "/nonexistent/SOLVANE.clap" },
        { "info", tone.getFullPathName() },
        { "info", notWav.replace ("not.wav", "fake.clap") },
        { "render", clap, "/nonexistent.wav", scratch ("out.wav").getFullPathName() },
        { "render", clap, notWav, scratch ("out.wav").getFullPathName() },
        { "render", clap, scratch ("empty.wav").getFullPathName(), scratch ("out.wav").getFullPathName() },
        { "render", clap, tone.getFullPathName(), scratch ("out.wav").getFullPathName(), "--set", "nosuch=1" },
        { "render", clap, tone.getFullPathName(), scratch ("out.wav").getFullPathName(), "--set", "os=8x" },
        { "render", clap, tone.getFullPathName(), scratch ("out.wav").getFullPathName(), "--set", "trim=-99" },
        { "render", vst3, tone.getFullPathName(), scratch ("out.wav").getFullPathName(), "--set", "mix=100.5" },
        { "render", clap, tone.getFullPathName(), scratch ("out.wav").getFullPathName(), "--state", notWav },
        { "render", vst3, tone.getFullPathName(), scratch ("out.wav").getFullPathName(), "--state", notWav },
        { "render", clap, tone.getFullPathName(), scratch ("out.wav").getFullPathName(), "--rate", "fast" },
        { "render", clap, tone.getFullPathName(), scratch ("out.wav").getFullPathName(), "--block", "12.5" },
        { "tone", scratch ("loud.wav").getFullPathName(), "--level", "loud" },
        { "render", clap, tone.getFullPathName(), scratch ("folder").getFullPathName() },
        { "render", clap, tone.getFullPathName(), scratch ("out.wav").getFullPathName(), "--cc", "100:10:7" },
        { "render", clap, tone.getFullPathName(), scratch ("out.wav").getFullPathName(), "--cc", "100:17:7:64" },
        { "render", clap, tone.getFullPathName(), scratch ("out.wav").getFullPathName(), "--cc", "100:1:7:128" },
        { "render", vst3, tone.getFullPathName(), scratch ("out.wav").getFullPathName(), "--cc", "24000:1:7:64" },
        { "render", vst3, tone.getFullPathName(), scratch ("out.wav").getFullPathName(), "--show", "nosuch" },
        { "render", clap, tone.getFullPathName(), scratch ("out.wav").getFullPathName(), "--save-state", scratch ("folder").getFullPathName() },
        { "frobnicate", clap },
    };

    scratch ("fake.clap").replaceWithText ("not a library");
    ASSERT_TRUE (scratch ("folder").createDirectory());

    {
        // A well-formed WAV with no samples at all.
        juce::WavAudioFormat wav;
        auto* stream = new juce::FileOutputStream (scratch ("empty.wav"));
        const std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream, 48000.0, 2, 16, {}, 0));
        ASSERT_NE (writer, nullptr);
    }

    for (const auto& arguments : cases)
    {
        const auto run = runHost (arguments);
        EXPECT_NE (run.exitCode, 0) << arguments.joinIntoString (" ");
        EXPECT_TRUE (run.output.startsWith ("solvane-host: ")) << run.output;
        EXPECT_EQ (juce::StringArray::fromLines (run.output.trim()).size(), 1) << run.output;
    }

    // An output named like an existing folder never takes the folder's place.
    EXPECT_TRUE (scratch ("folder").isDirectory());
}

TEST_F (HostProgram, RendersThroughBothDeliverablesAndReportsLevels)
{
    for (const juce::String plugin : { SOLVANE_VST3_PATH, SOLVANE_CLAP_PATH })
    {
        const auto out = scratch ("out.wav");
        const auto run = runHost ({ "render", plugin, tone.getFullPathName(), out.getFullPathName(), "--block", "300" });
        EXPECT_EQ (run.exitCode, 0) << run.output;
        EXPECT_TRUE (run.output.contains ("input:  peak -18.00 dBFS")) << run.output;
        EXPECT_TRUE (run.output.contains ("real-time factor: ")) << run.output;
        EXPECT_TRUE (out.existsAsFile());

        const auto state = runHost ({ "state", plugin });
        EXPECT_EQ (state.exitCode, 0) << state.output;
        EXPECT_TRUE (state.output.contains ("byte-identical")) << state.output;
    }
}

// Several parameters after one --set or --show, as the help and the README write it, and an
// option that comes again: each deliverable sets and shows them all.
TEST_F (HostProgram, OneSetOrShowTakesSeveralParameters)
{
    for (const juce::String plugin : { SOLVANE_VST3_PATH, SOLVANE_CLAP_PATH })
    {
        const auto run = runHost ({ "render", plugin, tone.getFullPathName(), scratch ("out.wav").getFullPathName(), "--set",
                                    "gain=35 dB", "hpf=80 Hz", "--show", "gain", "hpf", "mix", "--set", "mix=50", "--show", "voice" });
        ASSERT_EQ (run.exitCode, 0) << run.output;
        EXPECT_TRUE (run.output.contains ("\ngain: 35 dB\nhpf: 80 Hz\nmix: 50 %\nvoice: Tube\n")) << run.output;
    }

    const auto bare = runHost ({ "render", SOLVANE_CLAP_PATH, tone.getFullPathName(), scratch ("out.wav").getFullPathName(),
                                 "--show", "--set", "gain=35 dB" });
    EXPECT_NE (bare.exitCode, 0);
    EXPECT_TRUE (bare.output.startsWith ("solvane-host: unknown or incomplete option: --show")) << bare.output;
}

// Parameter changes inside a render, as automation sends them: each deliverable ends the
// render at the last value sent, and a change the render cannot send is refused.
TEST_F (HostProgram, ChangesDuringARenderReachThePlugin)
{
    for (const juce::String plugin : { SOLVANE_VST3_PATH, SOLVANE_CLAP_PATH })
    {
        const auto run = runHost ({ "render", plugin, tone.getFullPathName(), scratch ("out.wav").getFullPathName(), "--block", "256",
                                    "--change", "3000:gain=35 dB", "700:hpf=80 Hz", "9000:gain=40 dB", "--show", "gain", "hpf" });
        ASSERT_EQ (run.exitCode, 0) << run.output;
        EXPECT_TRUE (run.output.contains ("\nparameter changes during the render: 3\ngain: 40 dB\nhpf: 80 Hz\n")) << run.output;
    }

    const struct
    {
        juce::String change, error;
    } refused[] { { "99999999:gain=35 dB", "--change at sample 99999999 is past the input's" },
                  { "100:loudness=3", "--change: unknown parameter: loudness" },
                  { "gain=35 dB", "--change wants SAMPLE:ID=VALUE" },
                  { "100:gain=loud", "--change: \"loud\" is not a value of gain" } };

    for (const auto& c : refused)
    {
        const auto run = runHost ({ "render", SOLVANE_CLAP_PATH, tone.getFullPathName(), scratch ("out.wav").getFullPathName(),
                                    "--change", c.change });
        EXPECT_NE (run.exitCode, 0) << c.change;
        EXPECT_TRUE (run.output.startsWith ("solvane-host: " + c.error)) << run.output;
    }
}

// A number outside a continuous parameter's range is a typing error, not a request for the
// nearest end: the run fails with one line that names the range, in both formats, while the
// ends themselves are taken.
TEST_F (HostProgram, ANumberOutsideTheRangeFailsNamingTheRange)
{
    struct Case
    {
        const char* setting;
        const char* line;
    };

    const Case refused[] = {
        { "trim=-99", "solvane-host: trim takes -10.0 dB to +10.0 dB, not -99\n" },
        { "trim=10.5", "solvane-host: trim takes -10.0 dB to +10.0 dB, not 10.5\n" },
        { "mix=-1", "solvane-host: mix takes 0 % to 100 %, not -1\n" },
        { "drift=11", "solvane-host: drift takes 0.0 to 10.0, not 11\n" },
    };

    for (const juce::String plugin : { SOLVANE_VST3_PATH, SOLVANE_CLAP_PATH })
    {
        const auto name = juce::File (plugin).getFileName();

        for (const auto& [setting, line] : refused)
        {
            const auto run = runHost ({ "render", plugin, tone.getFullPathName(), scratch ("out.wav").getFullPathName(), "--set", setting });
            EXPECT_NE (run.exitCode, 0) << name << " " << setting;
            EXPECT_EQ (run.output, line) << name;
        }

        const auto ends = runHost ({ "render", plugin, tone.getFullPathName(), scratch ("out.wav").getFullPathName(), "--set",
                                     "trim=-10", "output=+20", "mix=0", "--show", "trim", "output", "mix" });
        ASSERT_EQ (ends.exitCode, 0) << name << "\n" << ends.output;
        EXPECT_TRUE (ends.output.contains ("\ntrim: -10.0 dB\noutput: +20.0 dB\nmix: 0 %\n")) << name << "\n" << ends.output;
    }
}

// The colour count a screenshot is reported with counts every pixel's colour, however many.
TEST (HostScreenshot, CountsEveryDistinctColour)
{
    juce::Image picture (juce::Image::RGB, 250, 71, true);

    for (int y = 0; y < picture.getHeight(); ++y)
        for (int x = 0; x < picture.getWidth(); ++x)
            picture.setPixelAt (x, y, juce::Colour ((juce::uint8) x, (juce::uint8) y, (juce::uint8) 7));

    EXPECT_EQ (solvane::host::distinctColours (picture), 250 * 71);
    EXPECT_EQ (solvane::host::distinctColours (juce::Image (juce::Image::RGB, 30, 30, true)), 1);
}

// What an idle window adds is the difference of two measurements; where the machine's load
// made it come out below zero the report says so and prints no share or count below zero.
TEST (HostIdleReport, ADifferenceBelowZeroIsToldAsSwamped)
{
    using Share = solvane::host::GuiSession::CpuShare;

    struct Case
    {
        Share without, with;
        juce::StringArray lines;
    };

    const Case cases[] = {
        { { 0.05, 0.01, 40.0 }, { 0.07, 0.01, 70.0 },
          { "idle window CPU: 2.00 % of one core (besides audio: 4.00 % without the window, 6.00 % with it; audio 1.00 % and 1.00 %; over 2 s each)",
            "idle window wake-ups: 30 per second (40 without the window, 70 with it)" } },
        { { 0.0887, 0.01, 90.0 }, { 0.05, 0.01, 60.0 },
          { "idle window CPU: not measured, the machine's load swamped it (besides audio: 7.87 % without the window, 4.00 % with it; audio 1.00 % and 1.00 %; over 2 s each)",
            "idle window wake-ups: not measured, the machine's load swamped them (90 without the window, 60 with it)" } },
        { { 0.0100, 0.0101, 10.0 }, { 0.0099, 0.01, 10.0 },
          { "idle window CPU: 0.00 % of one core (besides audio: 0.00 % without the window, 0.00 % with it; audio 1.01 % and 1.00 %; over 2 s each)",
            "idle window wake-ups: 0 per second (10 without the window, 10 with it)" } },
    };

    for (const auto& c : cases)
    {
        const auto lines = solvane::host::idleReport (c.without, c.with, 2000);
        EXPECT_EQ (lines, c.lines);

        for (const auto& line : lines)
            EXPECT_FALSE (line.contains (" -")) << line;
    }
}

// The options of each command, as a synopsis lists them: a line naming "solvane-host COMMAND"
// starts a command, indented lines go on with it, a "#" starts a comment.
std::map<juce::String, juce::StringArray> optionsByCommand (const juce::String& synopsis)
{
    std::map<juce::String, juce::StringArray> options;
    juce::String command;

    for (auto line : juce::StringArray::fromLines (synopsis))
    {
        line = line.upToFirstOccurrenceOf ("#", false, false);

        if (line.contains ("solvane-host "))
            command = line.fromFirstOccurrenceOf ("solvane-host ", false, false).upToFirstOccurrenceOf (" ", false, false);
        else if (! line.startsWith (" "))
            command = {};

        if (command.isEmpty())
            continue;

        auto& listed = options[command];

        for (const auto& token : juce::StringArray::fromTokens (line, " []\"", ""))
            if (token.startsWith ("--"))
                listed.addIfNotAlreadyThere (token);
    }

    for (auto& [name, list] : options)
        list.sort (false);

    return options;
}

// What solvane-host --help lists for each command is what the README's synopsis lists.
TEST_F (HostProgram, TheHelpListsTheOptionsTheReadmeDocuments)
{
    const auto help = runHost ({ "--help" });
    ASSERT_EQ (help.exitCode, 0) << help.output;

    const auto readme = juce::File (SOLVANE_README_PATH).loadFileAsString();
    const auto synopsis = readme.fromFirstOccurrenceOf ("```\nsolvane-host info", false, false).upToFirstOccurrenceOf ("```", false, false);
    ASSERT_TRUE (synopsis.isNotEmpty());

    const auto documented = optionsByCommand ("solvane-host info" + synopsis);
    const auto listed = optionsByCommand (help.output);
    EXPECT_EQ (documented.size(), 5u);

    for (const auto& [command, options] : documented)
    {
        const auto found = listed.find (command);
        const auto helpOptions = found != listed.end() ? found->second : juce::StringArray();
        EXPECT_EQ (helpOptions.joinIntoString (" "), options.joinIntoString (" ")) << command;
    }

    EXPECT_EQ (listed.size(), documented.size());
}

// A 1 kHz sine at -18 dBFS on the first channel of a 32-bit WAV file, the others silent.
void writeSineOnFirstChannel (const juce::File& file, int channels)
{
    juce::AudioBuffer<float> audio (channels, 24000);
    audio.clear();

    for (int i = 0; i < audio.getNumSamples(); ++i)
        audio.setSample (0, i, 0.125893f * (float) std::sin (juce::MathConstants<double>::twoPi * 1000.0 * i / 48000.0));

    std::unique_ptr<juce::OutputStream> stream (file.createOutputStream());
    std::unique_ptr<juce::AudioFormatWriter> writer (
        juce::WavAudioFormat().createWriterFor (stream.get(), 48000.0, (unsigned) channels, 32, {}, 0));
    ASSERT_NE (writer, nullptr);
    stream.release();
    ASSERT_TRUE (writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples()));
}

// Peak of each channel of a WAV file in dBFS, after its first tenth of a second.
std::vector<float> channelPeaks (const juce::File& file)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));
    std::vector<float> peaks;

    if (reader == nullptr)
        return peaks;

    const auto skip = (int) reader->sampleRate / 10;
    juce::AudioBuffer<float> audio ((int) reader->numChannels, (int) reader->lengthInSamples);
    reader->read (&audio, 0, audio.getNumSamples(), 0, true, true);

    for (int channel = 0; channel < audio.getNumChannels(); ++channel)
        peaks.push_back (juce::Decibels::gainToDecibels (audio.getMagnitude (channel, skip, audio.getNumSamples() - skip), -200.0f));

    return peaks;
}

// A mono source goes to each deliverable's mono input, as a DAW's mono track feeds it, and
// comes out processed on both sides; a stereo source whose right side is silent comes out
// on the left. Bypassed, the plug-in passes the -18 dBFS input as it is; processing at its
// default settings keeps the level near it.
TEST_F (HostProgram, RendersAMonoSourceOnBothSidesAndAOneSidedStereoSourceOnItsSide)
{
    const auto mono = scratch ("mono.wav");
    const auto leftOnly = scratch ("left-only.wav");
    writeSineOnFirstChannel (mono, 1);
    writeSineOnFirstChannel (leftOnly, 2);

    for (const juce::String plugin : { SOLVANE_VST3_PATH, SOLVANE_CLAP_PATH })
        for (const auto& source : { mono, leftOnly })
            for (const juce::String bypass : { "Off", "On" })
            {
                SCOPED_TRACE ((plugin.endsWith (".clap") ? "CLAP " : "VST3 ") + source.getFileName() + ", bypass " + bypass);
                const auto out = scratch ("out.wav");
                const auto run = runHost ({ "render", plugin, source.getFullPathName(), out.getFullPathName(), "--set", "bypass=" + bypass });
                ASSERT_EQ (run.exitCode, 0) << run.output;

                const auto peaks = channelPeaks (out);
                ASSERT_EQ (peaks.size(), 2u);
                EXPECT_NEAR (peaks[0], -18.0f, bypass == "On" ? 0.1f : 1.5f);

                if (source == mono)
                    EXPECT_NEAR (peaks[1], peaks[0], 0.5f);
                else
                    EXPECT_LT (peaks[1], -60.0f);
            }
}

// The panel in each deliverable's window (under the 40-pixel top bar), driven with real
// pointer events through the X server: the gain knob dragged up 100 pixels, the HOT lamp
// clicked, the ADVANCED drawer opened; the plug-in then reports the new values and the
// window has grown with the drawer.
TEST_F (HostProgram, OpensScreenshotsAndClosesBothEditors)
{
    // An X server of its own: the real pointer moves on it, so no other test's window can
    // take these clicks and no other test sees the pointer move.
    if (! canStartOwnDisplay())
        GTEST_SKIP() << "needs Xvfb (scripts/setup installs it)";

    const juce::String dragGain = "xdotool mousemove --window {window} 492 203 mousedown 1 sleep 0.1 "
                                  "mousemove --window {window} 492 153 sleep 0.1 mousemove --window {window} 492 103 "
                                  "sleep 0.1 mouseup 1";
    const juce::String clickHot = "xdotool mousemove --window {window} 362 105 click 1";
    const juce::String openDrawer = "xdotool mousemove --window {window} 900 342 click 1";

    for (const juce::String plugin : { SOLVANE_VST3_PATH, SOLVANE_CLAP_PATH })
    {
        const auto png = scratch ("editor.png");
        const auto after = scratch ("after.png");
        const auto run = runHost ({ "gui", plugin, "--screenshot", png.getFullPathName(), "--run", dragGain, "--run", clickHot,
                                    "--run", openDrawer, "--wait-size", "1000x620", "--after", after.getFullPathName(),
                                    "--show", "gain", "voice" },
                                  ownScreen);
        EXPECT_EQ (run.exitCode, 0) << run.output;
        ASSERT_TRUE (png.existsAsFile()) << run.output;
        ASSERT_TRUE (after.existsAsFile()) << run.output;

        // Something was drawn: an editor that failed to paint leaves a flat colour or two. The
        // panel photograph alone brings thousands.
        const auto colours = run.output.fromFirstOccurrenceOf (png.getFullPathName() + " (", false, false).getIntValue();
        EXPECT_TRUE (run.output.contains (" distinct colours)\n")) << run.output;
        EXPECT_GT (colours, 5000) << run.output;
        EXPECT_TRUE (run.output.contains ("editor 1000x360")) << run.output;
        EXPECT_TRUE (run.output.contains ("after: window 1000x620")) << run.output;
        EXPECT_TRUE (run.output.contains ("gain: 45 dB\n")) << run.output;
        EXPECT_TRUE (run.output.contains ("voice: Hot\n")) << run.output;

        const auto before = juce::ImageFileFormat::loadFrom (png);
        const auto driven = juce::ImageFileFormat::loadFrom (after);
        EXPECT_EQ (before.getBounds(), juce::Rectangle<int> (1000, 360));
        ASSERT_EQ (driven.getBounds(), juce::Rectangle<int> (1000, 620));
        const juce::Rectangle<int> hotLamp (340, 94, 44, 8);
        EXPECT_GT (brightness (driven, hotLamp), brightness (before, hotLamp) + 20.0f) << "the HOT lamp is lit";
    }
}
} // namespace
} // namespace solvane::test
