// Loads the built SOLVANE.vst3 through JUCE's own VST3 hosting, as a host would.
#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>

namespace
{
// Scans the bundle at SOLVANE_VST3_PATH and makes an instance of the first type the scan found; it
// gives an empty pointer when the scan finds nothing, and it records a test failure when JUCE
// reports an error text but still returns whatever was made.
std::unique_ptr<juce::AudioPluginInstance> loadSolvane (double sampleRate, int blockSize)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, SOLVANE_VST3_PATH);

    // An empty scan means the bundle did not load or describes no plug-in; each caller then stops
    // at its null check.
    if (found.isEmpty())
        return {};

    juce::String error;
    auto instance = format.createInstanceFromDescription (*found[0], sampleRate, blockSize, error);
    EXPECT_TRUE (error.isEmpty()) << error;
    return instance;
}

TEST (Vst3Deliverable, DescribesItselfAsSolvane)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, SOLVANE_VST3_PATH);

    // Exactly one description, so that found[0], which loadSolvane picks, can only be this
    // plug-in.
    ASSERT_EQ (found.size(), 1);
    const auto& d = *found[0];
    EXPECT_EQ (d.name, "SOLVANE");
    EXPECT_EQ (d.manufacturerName, "Tarn DSP");
    EXPECT_EQ (d.version, "1.0.2");
    EXPECT_EQ (d.category, "Fx|Distortion");
    EXPECT_FALSE (d.isInstrument);
}

TEST (Vst3Deliverable, ShowsThirtySixParametersWithTheirDefaultTexts)
{
    auto plugin = loadSolvane (48000.0, 512);
    ASSERT_NE (plugin, nullptr);

    // JUCE's VST3 client adds hidden parameters that carry MIDI controllers (so that MIDI
    // learn hears them) and, with several programs, a program selector; the product's own
    // 36 come first.
    const auto& parameters = plugin->getParameters();
    // At least 36 parameters, because indices 0 to 35 are the product's own and anything past them
    // is added by JUCE.
    ASSERT_GE (parameters.size(), 36);

    // Every parameter past the product's 36 must be one of JUCE's hidden additions, known by the
    // prefix "MIDI CC " or the name "Program".
    for (int i = 36; i < parameters.size(); ++i)
    {
        const auto name = parameters[i]->getName (64);
        EXPECT_TRUE (name.startsWith ("MIDI CC ") || name == "Program") << name;
    }

    // A sample of the 36 by index; getText on each default normalised value must give the listed
    // text, so Gain at index 2 must read "20 dB".
    const struct { int index; const char* name; const char* text; } expected[] = {
        { 0, "Stage", "Tube" },       { 2, "Gain", "20 dB" },         { 3, "Trim", "0.0 dB" },
        { 5, "HPF", "Off" },          { 7, "Input", "Line" },         { 14, "Calibration", "-18 dBFS" },
        { 21, "Mid Freq", "1.6 kHz" }, { 24, "Auto Level", "Match" }, { 29, "Mix", "100 %" },
        { 30, "Drift", "3.0" },       { 34, "Oversampling", "2x" },   { 35, "Bypass", "Off" },
    };

    for (const auto& e : expected)
    {
        auto* p = parameters[e.index];
        EXPECT_EQ (p->getName (64), e.name);
        EXPECT_EQ (p->getText (p->getDefaultValue(), 64), e.text) << e.name;
    }
}

TEST (Vst3Deliverable, TypedTextNamesAStepOrLeavesTheParameterAsItIs)
{
    auto plugin = loadSolvane (48000.0, 512);
    ASSERT_NE (plugin, nullptr);
    const auto& parameters = plugin->getParameters();
    ASSERT_GE (parameters.size(), 36);

    // The host's text-to-value, through the plug-in's edit controller.
    const struct { int index; const char* typed; const char* reads; } cases[] = {
        { 2, "35 dB", "35 dB" },  { 2, "40", "40 dB" },        { 2, "30dB", "30 dB" },     { 2, "20 db", "20 dB" },
        { 5, "80", "80 Hz" },     { 5, "off", "Off" },         { 21, "1.6k", "1.6 kHz" },  { 21, "1600", "1.6 kHz" },
        { 0, "iron", "Iron" },    { 29, "50", "50 %" },
    };

    for (const auto& c : cases)
    {
        auto* p = parameters[c.index];
        // Round trip from typed text to a normalised value and back to display text; "1600" on Mid
        // Freq reads "1.6 kHz", and "20 db" on Gain reads "20 dB".
        EXPECT_EQ (p->getText (p->getValueForText (c.typed), 64), c.reads) << p->getName (64) << " <- " << c.typed;
    }

    // Text that names nothing gives the value the parameter has now: not the first choice,
    // not zero, not the default.
    auto* gain = parameters[2];
    auto* hpf = parameters[5];
    auto* mix = parameters[29];
    // These values are set away from defaults and zero, so the fallback checked below cannot pass
    // by chance on either.
    gain->setValue (0.9f);
    hpf->setValue (0.75f);
    mix->setValue (0.5f);
    // Gives any value changes queued for the message thread 200 ms to be delivered before the text
    // lookups read them back.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (200);

    // Exact float equality holds only if unmatched text returns the stored normalised value
    // unchanged.
    EXPECT_EQ (gain->getValueForText ("abc"), 0.9f);
    EXPECT_EQ (gain->getValueForText (""), 0.9f);
    EXPECT_EQ (hpf->getValueForText ("none"), 0.75f);
    EXPECT_EQ (mix->getValueForText ("abc"), 0.5f);
}

TEST (Vst3Deliverable, ProcessesASineToFiniteOutput)
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 256;

    auto plugin = loadSolvane (sampleRate, blockSize);
    ASSERT_NE (plugin, nullptr);

    // Two inputs and two outputs, at the rate and block size the instance was made with, set
    // before prepareToPlay.
    plugin->setPlayConfigDetails (2, 2, sampleRate, blockSize);
    plugin->prepareToPlay (sampleRate, blockSize);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    double phase = 0.0;
    float peak = 0.0f;

    // 40 blocks of 256 samples make 10240 samples, about 0.21 s at 48 kHz, of a 440 Hz sine at
    // half scale. The phase runs on across blocks, so the sine has no jump at block edges.
    for (int block = 0; block < 40; ++block)
    {
        for (int i = 0; i < blockSize; ++i, phase += juce::MathConstants<double>::twoPi * 440.0 / sampleRate)
            for (int channel = 0; channel < 2; ++channel)
                buffer.setSample (channel, i, 0.5f * (float) std::sin (phase));

        plugin->processBlock (buffer, midi);

        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < blockSize; ++i)
            {
                const auto sample = buffer.getSample (channel, i);
                // ASSERT stops at the first NaN or infinity instead of reporting every bad sample.
                ASSERT_TRUE (std::isfinite (sample));
                peak = std::max (peak, std::abs (sample));
            }
    }

    // A peak above 0.01 shows that signal came through rather than silence.
    EXPECT_GT (peak, 0.01f);
    plugin->releaseResources();
}
} // namespace
