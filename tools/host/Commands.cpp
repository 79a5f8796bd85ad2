/*
 * Implements the test host's commands. runCommand picks one from the first argument, opens the
 * plug-in for every command but tone, and hands the remaining arguments to info, render, state or
 * gui; any thrown error becomes one line on err and exit code 2. Render reads a WAV file, applies
 * a state file and --set values, builds MIDI from --cc, and processes the audio in blocks, sending
 * --change values between blocks. It then waits for MIDI-mapped parameters to settle and writes a
 * 32-bit float WAV with a level report. The state command round-trips the plug-in's state and
 * compares the bytes; tone writes a test sine without a plug-in.
 */
#include "Commands.h"

#include "CommandArguments.h"
#include "ControllerTargets.h"
#include "HostedPlugin.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <stdexcept>

namespace solvane::host
{
namespace
{
juce::String levelText (float level)
{
    // Silence reaches the -200 dB floor and prints as "-inf"; any other level prints with two
    // decimals, so a level of 0.5 gives "-6.02".
    const auto db = juce::Decibels::gainToDecibels (level, -200.0f);
    return db <= -200.0f ? juce::String ("-inf") : juce::String (db, 2);
}

// Running peak and sum of squares over the channels handed to add, for one report line.
struct Levels
{
    float peak = 0.0f;
    double sumOfSquares = 0.0;
    juce::int64 samples = 0;
    bool finite = true;

    // samples grows by numSamples for each channel read, so rms is taken over all channels'
    // samples together: a stereo block of 512 adds 1024. Channels past numChannels or past the
    // buffer's own count are not read.
    void add (const juce::AudioBuffer<float>& buffer, int numSamples, int numChannels = 2)
    {
        for (int channel = 0; channel < std::min (numChannels, buffer.getNumChannels()); ++channel)
        {
            const auto* data = buffer.getReadPointer (channel);

            for (int i = 0; i < numSamples; ++i)
            {
                // A NaN or infinity would spoil the peak and the sum for the rest of the run, so
                // it only clears finite; it is still counted in samples.
                if (! std::isfinite (data[i]))
                {
                    finite = false;
                    continue;
                }

                peak = std::max (peak, std::abs (data[i]));
                sumOfSquares += (double) data[i] * data[i];
            }

            samples += numSamples;
        }
    }

    juce::String describe() const
    {
        // With no samples added the rms is 0, which prints as "-inf" instead of dividing by zero.
        const auto rms = samples > 0 ? (float) std::sqrt (sumOfSquares / (double) samples) : 0.0f;
        return "peak " + levelText (peak) + " dBFS, rms " + levelText (rms) + " dBFS" + (finite ? "" : ", NOT FINITE");
    }
};

// The path is taken relative to the working folder, and openPlugin's error text becomes the
// command's one error line.
std::unique_ptr<HostedPlugin> open (const juce::String& path)
{
    juce::String error;
    auto plugin = openPlugin (fileArgument (path), error);

    if (plugin == nullptr)
        fail (error);

    return plugin;
}

juce::MemoryBlock readStateFile (const juce::String& path)
{
    juce::MemoryBlock data;

    if (! fileArgument (path).loadFileAsData (data))
        fail ("cannot read state file: " + path);

    return data;
}

// 32-bit float WAV, so that two renders compare sample for sample.
void writeWav (const juce::File& file, const juce::AudioBuffer<float>& audio, double rate, const juce::String& shownName)
{
    // JUCE's FileOutputStream appends to an existing file, so the old file is removed first;
    // otherwise a render would be written after the end of an earlier one.
    file.deleteFile();
    std::unique_ptr<juce::FileOutputStream> stream (file.createOutputStream());
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        stream != nullptr ? wav.createWriterFor (stream.get(), rate, (unsigned) audio.getNumChannels(), 32, {}, 0) : nullptr);

    if (writer == nullptr)
        fail ("cannot write WAV output: " + shownName);

    // Once createWriterFor succeeds, the writer owns the stream and deletes it, so the unique_ptr
    // lets go of it here. If createWriterFor fails, the unique_ptr still owns the stream and
    // closes it.
    stream.release();

    if (! writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples()))
        fail ("cannot write WAV output: " + shownName);
}

int info (HostedPlugin& plugin, std::ostream& out)
{
    // Prepared at a fixed 48000 Hz and 512 samples, so the latency line has a known rate to be
    // read against. release follows the report.
    plugin.prepare (48000.0, 512);

    out << "format: " << plugin.format() << "\n"
        << "name: " << plugin.name() << "\n"
        << "vendor: " << plugin.vendor() << "\n"
        << "version: " << plugin.version() << "\n"
        << "latency: " << plugin.latency() << " samples at 48000 Hz\n"
        << "buses: " << plugin.buses() << "\n";

    const auto parameters = plugin.parameters();
    out << "parameters: " << parameters.size() << "\n";

    for (const auto& p : parameters)
        out << "  " << p.id << " (" << p.hostId << ") \"" << p.name << "\" default \"" << p.defaultText << "\"\n";

    plugin.release();
    return 0;
}

void applySettings (HostedPlugin& plugin, const juce::StringArray& settings)
{
    for (const auto& setting : settings)
    {
        // "gain = -6" gives the id "gain" and the value "-6" once trimmed; the value may be empty.
        const auto id = setting.upToFirstOccurrenceOf ("=", false, false).trim();
        const auto value = setting.fromFirstOccurrenceOf ("=", false, false).trim();
        juce::String error;

        // upToFirstOccurrenceOf returns the whole text when there is no "=", so a non-empty id
        // alone cannot catch a missing "=". The first bad setting stops the command.
        if (id.isEmpty() || ! setting.contains ("="))
            fail ("--set wants id=value, got: " + setting);

        if (! plugin.setParameter (id, value, error))
            fail (error);
    }
}

// Far beyond any timer delay on a working machine; only a plug-in that lost a controller
// value takes this long.
constexpr int controllerTimeoutMs = 10000;

int render (HostedPlugin& plugin, const juce::StringArray& args, std::ostream& out)
{
    if (args.size() < 2)
        fail ("render wants IN.wav OUT.wav");

    juce::StringArray settings, shown;
    std::vector<ControllerEvent> controllers;
    std::vector<ParameterChangeEvent> changes;
    juce::String statePath, savedStatePath;
    std::optional<double> requestedRate;
    int block = 512;

    // args[0] and args[1] are the input and output. --set, --cc, --change and --show take one
    // value or several; the other options take exactly one, and an option that is missing its
    // value falls through to the error.
    for (int i = 2; i < args.size(); ++i)
    {
        const auto& option = args[i];
        const auto hasValue = i + 1 < args.size();

        if (option == "--set")
            settings.addArray (optionValues (args, i));
        else if (option == "--state" && hasValue)
            statePath = args[++i];
        else if (option == "--cc")
        {
            for (const auto& event : optionValues (args, i))
                controllers.push_back (controllerArgument (event));
        }
        else if (option == "--change")
        {
            for (const auto& change : optionValues (args, i))
                changes.push_back (parameterChangeArgument (change));
        }
        else if (option == "--show")
            shown.addArray (optionValues (args, i));
        else if (option == "--save-state" && hasValue)
            savedStatePath = args[++i];
        else if (option == "--rate" && hasValue)
            requestedRate = numberArgument (option, args[++i]);
        else if (option == "--block" && hasValue)
        {
            const auto value = numberArgument (option, args[++i]);
            // A fraction or an out-of-range count becomes 0, so the single check after the loop
            // rejects it; both 512.5 and 0 fail there.
            block = value == std::floor (value) && value >= 1.0 && value <= 65536.0 ? (int) value : 0;
        }
        else
            fail ("unknown or incomplete option: " + option);
    }

    if (block < 1 || block > 65536)
        fail ("--block wants 1 to 65536");

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    const auto inputFile = fileArgument (args[0]);
    const auto output = outputFile (args[1]);
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (inputFile));

    if (reader == nullptr || reader->numChannels < 1)
        fail ("cannot read WAV input: " + args[0]);

    if (reader->lengthInSamples < 1)
        fail ("WAV input holds no samples: " + args[0]);

    // --rate replaces the file's rate without resampling: the same samples are processed and
    // written as if recorded at that rate.
    const auto rate = requestedRate.value_or (reader->sampleRate);

    // The check is written as a negation, so a NaN rate fails too.
    if (! (rate >= 8000.0 && rate <= 384000.0))
        fail (requestedRate.has_value() ? juce::String ("--rate wants 8000 to 384000")
                                        : "the input's rate of " + juce::String (rate) + " Hz is outside 8000 to 384000; choose one with --rate");

    // An hour at the top rate is 384000 × 3600 = 1,382,400,000 samples, still below the int limit,
    // so the cast of the length below cannot overflow.
    if (reader->lengthInSamples > (juce::int64) rate * 3600)
        fail ("input longer than an hour: " + args[0]);

    // A mono file goes to the plug-in's mono input, as a DAW's mono track's signal does;
    // the output is stereo either way.
    const auto length = (int) reader->lengthInSamples;
    const auto inputChannels = reader->numChannels == 1 ? 1 : 2;
    // The buffer always has two channels. clear leaves the second one silent when a mono file
    // fills only the first, because the right channel is read only for inputs with more than one
    // channel.
    juce::AudioBuffer<float> audio (2, length);
    audio.clear();
    reader->read (&audio, 0, length, 0, true, inputChannels > 1);

    juce::MidiBuffer midi;

    for (const auto& event : controllers)
    {
        // Each control change must lie inside the input, since its sample becomes the event's
        // position in one MIDI buffer for the whole file.
        if (event.sample >= length)
            fail ("--cc at sample " + juce::String (event.sample) + " is past the input's " + juce::String (length) + " samples");

        midi.addEvent (juce::MidiMessage::controllerEvent (event.channel, event.controller, event.value), (int) event.sample);
    }

    // Unknown ids for --show and --change are caught before any processing, so a typing error
    // costs no render time.
    for (const auto& id : shown)
        if (! plugin.currentText (id).has_value())
            fail ("--show: unknown parameter: " + id);

    for (const auto& change : changes)
    {
        if (change.sample >= length)
            fail ("--change at sample " + juce::String (change.sample) + " is past the input's " + juce::String (length) + " samples");

        if (! plugin.currentText (change.id).has_value())
            fail ("--change: unknown parameter: " + change.id);
    }

    // sendChanges walks the changes with one iterator, so they must be in sample order.
    // stable_sort keeps changes at the same sample in command-line order, so the last one given is
    // the value that stays.
    std::stable_sort (changes.begin(), changes.end(), [] (const auto& a, const auto& b) { return a.sample < b.sample; });

    // The state's output path is resolved through outputFile before the plug-in is touched.
    const auto savedState = savedStatePath.isNotEmpty() ? std::optional<juce::File> (outputFile (savedStatePath)) : std::nullopt;

    // The state goes in first and the --set values after it, so a setting overrides what the state
    // holds.
    if (statePath.isNotEmpty() && ! plugin.setState (readStateFile (statePath)))
        fail ("the plug-in refused the state in " + statePath);

    applySettings (plugin, settings);
    // Read after the state and the settings, so the MIDI map comes from the state the render
    // actually runs with.
    const auto targets = controllerTargets (plugin, midi);

    Levels inputLevels;
    // Measured before processing, which overwrites audio in place. A mono input is measured on its
    // one channel, so the silent second channel does not halve its rms.
    inputLevels.add (audio, length, inputChannels);

    if (! plugin.prepare (rate, block, inputChannels))
        fail ("the plug-in could not be prepared at " + juce::String (rate) + " Hz"
              + (inputChannels == 1 ? " with a mono input" : ""));

    const auto started = juce::Time::getHighResolutionTicks();

    // Each change goes with the block that holds its sample, set between blocks as a host's
    // automation does.
    auto nextChange = changes.cbegin();
    const auto sendChanges = [&] (int start, int blockLength)
    {
        // For the block that starts at 512 and holds 512 samples, every unsent change below sample
        // 1024 is set, for example one at 700; a change at 1024 waits for the next block.
        for (; nextChange != changes.cend() && nextChange->sample < start + blockLength; ++nextChange)
        {
            juce::String error;

            if (! plugin.setParameter (nextChange->id, nextChange->value, error))
                fail ("--change: " + error);
        }
    };

    if (! processInBlocks (plugin, audio, block, midi, sendChanges))
        fail ("the plug-in failed to process a block");

    const auto seconds = juce::Time::highResolutionTicksToSeconds (juce::Time::getHighResolutionTicks() - started);
    // Read while the plug-in is still prepared, before release.
    const auto latency = plugin.latency();

    // What the last blocks set off on the audio thread is taken up by the message thread.
    // The plug-in moves mapped parameters on its own timer, which a busy machine can hold
    // back for any time, so the render waits until each shows its last controller value.
    if (! midi.isEmpty() || ! shown.isEmpty() || savedState.has_value())
        plugin.pump (100);

    // With no mapped controllers the target list is empty and this returns at once.
    if (! awaitControllerTargets (plugin, targets, controllerTimeoutMs))
        fail ("the plug-in did not move its mapped parameters to the controllers' values within "
              + juce::String (controllerTimeoutMs / 1000) + " s");

    juce::StringArray shownTexts;

    // The parameter texts and the state are taken before release, while the plug-in still holds
    // what the render left it with.
    for (const auto& id : shown)
        shownTexts.add (id + ": " + plugin.currentText (id).value_or (juce::String()));

    if (savedState.has_value())
    {
        const auto data = plugin.getState();

        // A missing state, an empty state and a failed write all fail the command.
        if (! data.has_value() || data->isEmpty() || ! savedState->replaceWithData (data->getData(), data->getSize()))
            fail ("cannot save the plug-in's state to " + savedStatePath);
    }

    plugin.release();

    Levels outputLevels;
    // The output is measured on both channels, whatever the input had.
    outputLevels.add (audio, length);

    writeWav (output, audio, rate, args[1]);

    // For example, 96000 samples at 48000 Hz is 2 s of audio; processed in 0.1 s, that prints
    // "20.0x".
    const auto audioSeconds = length / rate;
    out << plugin.format() << " " << plugin.name() << ": " << length << " samples at " << rate << " Hz, block " << block
        << ", latency " << latency << "\n"
        << "input:  " << inputLevels.describe() << "\n"
        << "output: " << outputLevels.describe() << "\n"
        << "real-time factor: " << juce::String (seconds > 0.0 ? audioSeconds / seconds : 0.0, 1) << "x\n";

    if (! controllers.empty())
        out << "MIDI: " << (int) controllers.size() << " control changes\n";

    if (! changes.empty())
        out << "parameter changes during the render: " << (int) changes.size() << "\n";

    for (const auto& line : shownTexts)
        out << line << "\n";

    // Exit code 1 only when the output holds a NaN or an infinity; levels alone never fail the
    // render.
    return outputLevels.finite ? 0 : 1;
}

// Every parameter's host value finite and inside its range; the ids of any that are not.
juce::StringArray parametersOutOfRange (HostedPlugin& plugin)
{
    juce::StringArray bad;

    for (const auto& p : plugin.parameters())
    {
        const auto value = plugin.hostValue (p.id);

        // A parameter whose host value cannot be read is listed too, along with NaN, infinity and
        // anything outside 0 to 1.
        if (! value.has_value() || ! std::isfinite (*value) || *value < 0.0 || *value > 1.0)
            bad.add (p.id);
    }

    return bad;
}

// Hands the plug-in the bytes of a file as its own state, as a host restoring a project
// does, then checks what a host would rely on afterwards.
int loadState (HostedPlugin& plugin, const juce::String& path, std::ostream& out)
{
    const auto bytes = readStateFile (path);
    // Whether setPluginState accepted the bytes is reported only for CLAP; other formats print
    // "handed over" whatever it returned.
    const auto taken = plugin.setPluginState (bytes);
    const auto bad = parametersOutOfRange (plugin);

    // The state saved after loading the file is loaded back and saved again. Both saves must match
    // byte for byte, which shows the state has settled after one load.
    const auto first = plugin.getPluginState();

    if (! first.has_value() || first->isEmpty())
        fail ("the plug-in gave no state after loading " + path);

    if (! plugin.setPluginState (*first))
        fail ("the plug-in refused its own state after loading " + path);

    const auto second = plugin.getPluginState();
    const auto identical = second.has_value() && *first == *second;

    out << plugin.format() << " state " << path << ": " << bytes.getSize() << " bytes "
        << (plugin.format() == "CLAP" ? (taken ? "accepted" : "refused") : "handed over") << "; "
        << (bad.isEmpty() ? juce::String ("every parameter finite and in range")
                          : "OUT OF RANGE: " + bad.joinIntoString (", "))
        << "; saved " << first->getSize() << " bytes, " << (identical ? "byte-identical" : "DIFFERENT")
        << " after loading them back\n";

    // 0 only when every parameter is in range and the second save matches the first.
    return bad.isEmpty() && identical ? 0 : 1;
}

int state (HostedPlugin& plugin, const juce::StringArray& args, std::ostream& out)
{
    // "--load FILE" is the only accepted form, and it replaces the round trip below.
    if (args.size() == 2 && args[0] == "--load")
        return loadState (plugin, args[1], out);

    if (! args.isEmpty())
        fail ("state takes no options but --load FILE");

    // Saves the state, restores exactly those bytes and saves again. A missing second save fails
    // the command, while bytes that differ only give exit code 1.
    const auto first = plugin.getState();

    if (! first.has_value() || first->isEmpty())
        fail ("the plug-in gave no state");

    if (! plugin.setState (*first))
        fail ("the plug-in refused its own state");

    const auto second = plugin.getState();

    if (! second.has_value())
        fail ("the plug-in gave no state after restoring it");

    const auto identical = *first == *second;
    out << plugin.format() << " state: " << first->getSize() << " bytes, then " << second->getSize() << " bytes; "
        << (identical ? "byte-identical" : "DIFFERENT") << "\n";
    return identical ? 0 : 1;
}

// A stereo sine with a short fade in and out: the demo signal of scripts/build and the
// end-to-end tests.
int tone (const juce::StringArray& args, std::ostream& out)
{
    if (args.isEmpty())
        fail ("tone wants OUT.wav");

    double seconds = 2.0, rate = 48000.0, frequency = 220.0, levelDb = -18.0;

    // Options start at index 1 because args[0] is the output path.
    for (int i = 1; i < args.size(); ++i)
    {
        const auto& option = args[i];
        const auto hasValue = i + 1 < args.size();

        if (option == "--seconds" && hasValue)
            seconds = numberArgument (option, args[++i]);
        else if (option == "--rate" && hasValue)
            rate = numberArgument (option, args[++i]);
        else if (option == "--freq" && hasValue)
            frequency = numberArgument (option, args[++i]);
        else if (option == "--level" && hasValue)
            levelDb = numberArgument (option, args[++i]);
        else
            fail ("unknown or incomplete option: " + option);
    }

    // The checks are negations, so NaN fails too. The frequency must stay below half the rate, for
    // example under 24000 Hz at 48000.
    if (! (seconds > 0.0 && seconds <= 600.0) || ! (rate >= 8000.0 && rate <= 384000.0)
        || ! (frequency > 0.0 && frequency < rate / 2.0) || ! (levelDb <= 0.0 && levelDb >= -120.0))
        fail ("tone wants 0 < seconds <= 600, rate 8000 to 384000, 0 < freq < rate / 2, level -120 to 0 dBFS");

    const auto length = (int) std::lround (seconds * rate);
    // The fade is 10 ms, 480 samples at 48000 Hz, but never more than half the length, so the fade
    // in and the fade out cannot overlap. A length of 1 gives a fade of 0 and a ramp of 1.
    const auto fade = std::min (length / 2, (int) (rate * 0.01));
    // -18 dBFS gives an amplitude of about 0.126.
    const auto amplitude = juce::Decibels::decibelsToGain (levelDb);
    juce::AudioBuffer<float> audio (2, length);

    for (int i = 0; i < length; ++i)
    {
        // With a fade of 480, sample 240 gets a ramp of 0.5, samples 480 through length - 481 get
        // 1, and the last sample gets 0.
        const auto ramp = fade > 0 ? std::min ({ 1.0, (double) i / fade, (double) (length - 1 - i) / fade }) : 1.0;
        const auto sample = (float) (amplitude * ramp * std::sin (juce::MathConstants<double>::twoPi * frequency * i / rate));
        audio.setSample (0, i, sample);
        audio.setSample (1, i, sample);
    }

    writeWav (outputFile (args[0]), audio, rate, args[0]);
    out << "tone: " << length << " samples, " << frequency << " Hz at " << levelDb << " dBFS, " << rate << " Hz\n";
    return 0;
}
} // namespace

juce::String usage()
{
    return "usage: solvane-host info PLUGIN\n"
           "       solvane-host render PLUGIN IN.wav OUT.wav [--set id=value ...] [--state FILE] [--rate R] [--block N]\n"
           "                    [--cc SAMPLE:CHANNEL:CONTROLLER:VALUE ...] [--change SAMPLE:id=value ...]\n"
           "                    [--show id ...] [--save-state FILE]\n"
           "       solvane-host state PLUGIN [--load FILE]\n"
           "       solvane-host gui PLUGIN --screenshot OUT.png [--scale S] [--run \"PROGRAM ARGS\"] [--resize WxH]\n"
           "                    [--wait-size WxH] [--wait-paint X,Y,W,H] [--wait-window X,Y] [--snapshot OUT.png] ...\n"
           "                    [--after OUT.png] [--reopen N]\n"
           "                    [--screen-snapshot OUT.png] [--cc SAMPLE:CHANNEL:CONTROLLER:VALUE] [--plugin-state FILE]\n"
           "                    [--show id ...] [--idle-cpu SECONDS] [--cover X,Y,W,H] [--host-keeps-focus]\n"
           "       solvane-host tone OUT.wav [--seconds S] [--rate R] [--freq F] [--level dBFS]\n"
           "PLUGIN is a SOLVANE.vst3 bundle or a SOLVANE.clap file. An option with \"...\" inside its brackets takes\n"
           "one value or several: --show gain hpf mix.\n";
}

int runCommand (const juce::StringArray& arguments, std::ostream& out, std::ostream& err)
{
    try
    {
        // StringArray's index operator gives an empty string past its end, so an empty argument
        // list reaches the missing-command failure instead of reading out of range.
        const auto command = arguments[0];

        // tone needs no plug-in, so it is handled before the plug-in is opened.
        if (command == "tone")
            return tone (juce::StringArray (arguments.begin() + 1, arguments.size() - 1), out);

        if (arguments.size() < 2)
            fail ("missing command or plug-in; see solvane-host --help");

        // The command is checked before open, so a misspelt command does not load a plug-in.
        if (command != "info" && command != "render" && command != "state" && command != "gui")
            fail ("unknown command: " + command);

        auto plugin = open (arguments[1]);
        juce::StringArray rest (arguments);
        // rest drops the command and the plug-in path, leaving only the options.
        rest.removeRange (0, 2);

        if (command == "info")
            return rest.isEmpty() ? info (*plugin, out) : (fail ("info takes no options"), 2);

        if (command == "render")
            return render (*plugin, rest, out);

        if (command == "state")
            return state (*plugin, rest, out);

        return gui (*plugin, rest, out);
    }
    catch (const std::exception& e)
    {
        // Every refusal from fail and any other std::exception ends here with one line and code 2.
        // No command returns 2 on its own, since each returns 0 or 1.
        err << "solvane-host: " << e.what() << std::endl;
        return 2;
    }
}
} // namespace solvane::host
