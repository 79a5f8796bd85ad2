// A preset switch while audio plays must not click: the largest sample-to-sample step of
// the output during the switch stays within what the two presets produce on their own.
#include "PlatformFixture.h"

#include "framework/FactoryPresets.h"
#include "framework/PresetValues.h"

namespace solvane::test
{
namespace
{
// Follows the left output across blocks and remembers its largest step.
struct StepMeter
{
    float previous = 0.0f;
    float largest = 0.0f;

    void add (const juce::AudioBuffer<float>& buffer)
    {
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            const auto sample = buffer.getSample (0, i);
            largest = std::max (largest, std::abs (sample - previous));
            previous = sample;
        }
    }
};

class ClickFree : public PlatformFixture
{
protected:
    // Blocks of a playing sine, the Platform timer ticking after each as the message thread
    // would; the largest step over the blocks that are measured.
    float play (int blocks, bool measure)
    {
        meter.largest = 0.0f;

        for (int i = 0; i < blocks; ++i)
        {
            const auto out = runBlock();
            platform().timerCallback();

            if (measure)
                meter.add (out);
            else
                meter.previous = out.getSample (0, out.getNumSamples() - 1);
        }

        return meter.largest;
    }

    StepMeter meter;
};

// Half a second to measure in, one second to settle after a change of preset.
constexpr int measureBlocks = 50;
constexpr int settleBlocks = 100;

// The margin over the larger steady step that still counts as no click.
constexpr float margin = 1.1f;
} // namespace

TEST_F (ClickFree, SwitchingPresetsWhileASinePlaysStaysWithinTheirOwnSteadySteps)
{
    play (settleBlocks, false);
    const auto steadyInit = play (measureBlocks, true);

    ASSERT_TRUE (platform().loadFactoryPreset ("Vocal Glow"));
    ASSERT_TRUE (platform().isSwitchPending());
    const auto switchUp = play (measureBlocks, true);
    play (settleBlocks, false);
    const auto steadyGlow = play (measureBlocks, true);

    ASSERT_TRUE (platform().loadInit());
    ASSERT_TRUE (platform().isSwitchPending());
    const auto switchDown = play (measureBlocks, true);
    play (settleBlocks, false);

    // The same switch with the values set at once, as a plain host would.
    vandrel::applyPresetValues (processor->parameters, vandrel::factoryValueSet (vandrel::factoryPresets()[1]));
    ASSERT_EQ (plain ("gain"), 6.0f);
    const auto withoutFade = play (measureBlocks, true);

    const auto bound = std::max (steadyInit, steadyGlow) * margin;
    RecordProperty ("steadyInit", juce::String (steadyInit, 5).toStdString());
    RecordProperty ("steadyVocalGlow", juce::String (steadyGlow, 5).toStdString());
    RecordProperty ("switchUp", juce::String (switchUp, 5).toStdString());
    RecordProperty ("switchDown", juce::String (switchDown, 5).toStdString());
    RecordProperty ("withoutFade", juce::String (withoutFade, 5).toStdString());

    EXPECT_LE (switchUp, bound);
    EXPECT_LE (switchDown, bound);
    EXPECT_GT (withoutFade, bound * 2.0f) << "the switch without the fade clicks";
}
} // namespace solvane::test
