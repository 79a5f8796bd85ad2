// What a host sees of either deliverable: parameters, latency, sound and state.
#include "DeliverableFixture.h"

#include <cmath>

namespace solvane::test
{
namespace
{
class BothDeliverables : public testing::TestWithParam<Deliverable>
{
};

INSTANTIATE_TEST_SUITE_P (Formats, BothDeliverables, testing::ValuesIn (deliverables), deliverableName);

TEST_P (BothDeliverables, DescribeThemselvesAndShowTheThirtySixParametersWithDefaultTexts)
{
    auto plugin = openDeliverable (GetParam());
    ASSERT_NE (plugin, nullptr);

    EXPECT_EQ (plugin->name(), "SOLVANE");
    EXPECT_EQ (plugin->vendor(), "Tarn DSP");
    EXPECT_EQ (plugin->version(), "1.0.2");
    EXPECT_EQ (plugin->buses(), "audio in 2, audio out 2, MIDI in 1");

    // The loop below compares by index, so this table follows the order the host reports the
    // parameters in; a parameter that moves fails here even when its name and default text are
    // right.
    const std::pair<const char*, const char*> expected[] = {
        { "Stage", "Tube" }, { "Character", "I" }, { "Gain", "20 dB" }, { "Trim", "0.0 dB" },
        { "Drive Tilt", "0.0 dB" }, { "HPF", "Off" }, { "HPF Position", "Pre" }, { "Input", "Line" },
        { "Mic Impedance", "Hi" }, { "Pad", "Off" }, { "Phase", "Off" }, { "Drive Link", "Off" },
        { "Link Group", "Off" }, { "Meter", "Drive" }, { "Calibration", "-18 dBFS" }, { "Learn Source", "Vox" },
        { "EQ In", "On" }, { "EQ Position", "Post" }, { "Low Gain", "0.0 dB" }, { "Low Freq", "60 Hz" },
        { "Mid Gain", "0.0 dB" }, { "Mid Freq", "1.6 kHz" }, { "High Gain", "0.0 dB" }, { "High Freq", "12 kHz" },
        { "Auto Level", "Match" }, { "Stereo Mode", "Stereo" }, { "Delta", "Off" }, { "Clip", "On" },
        { "Output", "0.0 dB" }, { "Mix", "100 %" }, { "Drift", "3.0" }, { "Drift Channel", "1" },
        { "Drift Auto Channel", "On" }, { "Noise", "0.0" }, { "Oversampling", "2x" }, { "Bypass", "Off" },
    };

    const auto parameters = plugin->parameters();
    ASSERT_EQ (parameters.size(), std::size (expected));

    for (size_t i = 0; i < parameters.size(); ++i)
    {
        EXPECT_EQ (parameters[i].name, expected[i].first) << parameters[i].id;
        EXPECT_EQ (parameters[i].defaultText, expected[i].second) << parameters[i].id;
    }
}

TEST_P (BothDeliverables, ReportTheOversamplersLatencyAtDefaultSettings)
{
    auto plugin = openDeliverable (GetParam());
    ASSERT_NE (plugin, nullptr);
    // Latency is read after prepare, at 48 kHz with oversampling at its default; 49 samples is
    // also what the CLAP tests expect at the same settings.
    ASSERT_TRUE (plugin->prepare (48000.0, 512));
    const auto latency = plugin->latency();
    plugin->release();

    EXPECT_EQ (latency, 49);
}

TEST_P (BothDeliverables, GiveBackTheirStateByteForByte)
{
    auto plugin = openDeliverable (GetParam());
    ASSERT_NE (plugin, nullptr);

    juce::String error;
    ASSERT_TRUE (plugin->setParameter ("gain", "35 dB", error)) << error;
    ASSERT_TRUE (plugin->setParameter ("trim", "-2.5", error)) << error;
    // A block is processed before the state is saved, so the state comes from an instance that has
    // run, not one freshly opened.
    ASSERT_TRUE (plugin->prepare (48000.0, 256));
    juce::AudioBuffer<float> block (2, 256);
    block.clear();
    ASSERT_TRUE (plugin->process (block));
    plugin->release();

    const auto first = plugin->getState();
    ASSERT_TRUE (first.has_value() && ! first->isEmpty());
    ASSERT_TRUE (plugin->setState (*first));
    const auto second = plugin->getState();
    ASSERT_TRUE (second.has_value());
    // Saving, loading that back and saving again must give identical bytes, so loading keeps
    // everything that saving writes.
    EXPECT_TRUE (*first == *second);

    // A fresh instance restored from it shows the same values.
    auto other = openDeliverable (GetParam());
    ASSERT_NE (other, nullptr);
    ASSERT_TRUE (other->setState (*first));
    EXPECT_EQ (other->currentText ("gain"), juce::String ("35 dB"));
    // Trim was typed without a unit and reads back as "-2.5 dB", in the same form as its default
    // text.
    EXPECT_EQ (other->currentText ("trim"), juce::String ("-2.5 dB"));
}

TEST (BothDeliverablesTogether, RenderTheSameSineTheSame)
{
    constexpr double sampleRate = 48000.0;
    // 24000 samples are half a second at 48 kHz, processed as fifty blocks of 480.
    constexpr int length = 24000;
    const char* settings[][2] = { { "gain", "35 dB" }, { "voice", "Iron" }, { "lowGain", "4" }, { "os", "4x" },
                                  { "driftChan", "1" }, { "driftAuto", "Off" } };

    std::vector<juce::AudioBuffer<float>> outputs;

    // Each deliverable gets the same settings, drift's channel and automatic choice included, and
    // the same sine, so any difference comes from the format.
    for (const auto& d : deliverables)
    {
        auto plugin = openDeliverable (d);
        ASSERT_NE (plugin, nullptr);

        for (const auto& [id, value] : settings)
        {
            juce::String error;
            ASSERT_TRUE (plugin->setParameter (id, value, error)) << d.format << ": " << error;
        }

        auto audio = sine (length, sampleRate);
        ASSERT_TRUE (plugin->prepare (sampleRate, 480));
        ASSERT_TRUE (host::processInBlocks (*plugin, audio, 480));
        plugin->release();
        outputs.push_back (std::move (audio));
    }

    float largestDifference = 0.0f, peak = 0.0f;
    int firstDifference = -1;

    for (int channel = 0; channel < 2; ++channel)
    {
        for (int i = 0; i < length; ++i)
        {
            // outputs is in the order of deliverables; the test names the first output vst3 and
            // the second clap.
            const auto vst3 = outputs[0].getSample (channel, i);
            const auto clap = outputs[1].getSample (channel, i);
            ASSERT_TRUE (std::isfinite (vst3) && std::isfinite (clap)) << "sample " << i;
            largestDifference = std::max (largestDifference, std::abs (vst3 - clap));

            // firstDifference keeps the first index found above the tolerance, scanning all of
            // channel 0 before channel 1, only for the failure message.
            if (firstDifference < 0 && std::abs (vst3 - clap) > 1.0e-6f)
                firstDifference = i;
            peak = std::max (peak, std::abs (clap));
        }
    }

    // The peak check stops a pass where both outputs are silent and so equal without having been
    // processed.
    EXPECT_GT (peak, 0.01f);
    EXPECT_LE (largestDifference, 1.0e-6f) << "first at sample " << firstDifference;
}
} // namespace
} // namespace solvane::test
