/*
 * Builds the 36 host parameters in host order as the finite variants, so each maps non-finite
 * input to its default and reads typed text through valueForText. Float parameters get a
 * continuous finiteRange over the given span. Choice texts come from fixed lists or from
 * ParameterText's table-built name functions, so a choice's index is its table position.
 */
#include "ParameterLayout.h"

#include "FiniteParameters.h"
#include "ParameterIds.h"
#include "ParameterText.h"

namespace
{
// The version hint in every parameter ID made here.
constexpr int versionHint = 1;
}

// Returns JUCE's base type so layout.add takes it, while the object is the finite subclass with
// its own range.
std::unique_ptr<juce::AudioParameterBool> makeBoolParameter (const juce::String& id, const juce::String& name,
                                                             bool defaultValue)
{
    return std::make_unique<solvane::FiniteBoolParameter> (juce::ParameterID { id, versionHint }, name, defaultValue);
}

// The order of choices fixes the index that code elsewhere reads back as the parameter's raw
// value.
std::unique_ptr<juce::AudioParameterChoice> makeChoiceParameter (const juce::String& id, const juce::String& name,
                                                                 const juce::StringArray& choices, int defaultIndex)
{
    return std::make_unique<solvane::FiniteChoiceParameter> (juce::ParameterID { id, versionHint }, name,
                                                             choices, defaultIndex);
}

// Only the range's start and end are used: interval 0 keeps the value continuous, and a non-finite
// input becomes defaultValue.
std::unique_ptr<juce::AudioParameterFloat> makeFloatParameter (const juce::String& id, const juce::String& name,
                                                               juce::Range<float> range, float defaultValue,
                                                               const juce::AudioParameterFloatAttributes& attributes)
{
    return std::make_unique<solvane::FiniteFloatParameter> (
        juce::ParameterID { id, versionHint }, name,
        solvane::finiteRange (range.getStart(), range.getEnd(), 0.0f, defaultValue),
        defaultValue, attributes);
}

// The store that receives this layout takes ownership of every parameter in it.
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    namespace id = solvane::ids;
    using solvane::signedOne;
    // Unit for signedOne, giving texts such as "+1.5 dB".
    const juce::String dB ("dB");

    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    // Arguments follow ids::hostOrder entry for entry, so moving or inserting one shifts the
    // host's parameter indices. Several indices are read elsewhere by position: micLine 0 is taken
    // as mic, cal indexes calibrationDbfs (-24, -18, -12), os 0..2 indexes the engine's three
    // latencies, and driftChan's 1..32 is the span the processor's drift counter cycles through.
    // The gain default, index 4, names 20 dB.
    layout.add (makeChoiceParameter (id::voice, "Stage", { "Tube", "Iron", "Hot" }, 0),
                makeChoiceParameter (id::character, "Character", { "I", "II", "III" }, 0),
                makeChoiceParameter (id::gain, "Gain", solvane::gainChoiceNames(), 4),
                makeFloatParameter (id::trim, "Trim", { -10.0f, 10.0f }, 0.0f, signedOne (dB)),
                makeFloatParameter (id::tilt, "Drive Tilt", { -6.0f, 6.0f }, 0.0f, signedOne (dB)),
                makeChoiceParameter (id::hpf, "HPF", solvane::hpfChoiceNames(), 0),
                makeChoiceParameter (id::hpfPos, "HPF Position", { "Pre", "Post" }, 0),
                makeChoiceParameter (id::micLine, "Input", { "Mic", "Line" }, 1),
                makeChoiceParameter (id::micZ, "Mic Impedance", { "Lo", "Hi" }, 1),
                makeBoolParameter (id::pad, "Pad", false),
                makeBoolParameter (id::phase, "Phase", false),
                makeBoolParameter (id::link, "Drive Link", false),
                makeChoiceParameter (id::group, "Link Group", { "Off", "1", "2", "3", "4" }, 0),
                makeChoiceParameter (id::meter, "Meter", { "In", "Drive", "Out" }, 1),
                makeChoiceParameter (id::cal, "Calibration", { "-24 dBFS", "-18 dBFS", "-12 dBFS" }, 1),
                makeChoiceParameter (id::learnSrc, "Learn Source", { "Vox", "Kick", "Bass", "Bus" }, 0),
                makeBoolParameter (id::eqIn, "EQ In", true),
                makeChoiceParameter (id::eqPos, "EQ Position", { "Pre", "Post" }, 1),
                makeFloatParameter (id::lowGain, "Low Gain", { -15.0f, 15.0f }, 0.0f, signedOne (dB)),
                makeChoiceParameter (id::lowFreq, "Low Freq", solvane::lowFreqChoiceNames(), 1),
                makeFloatParameter (id::midGain, "Mid Gain", { -15.0f, 15.0f }, 0.0f, signedOne (dB)),
                makeChoiceParameter (id::midFreq, "Mid Freq", solvane::midFreqChoiceNames(), 2),
                makeFloatParameter (id::highGain, "High Gain", { -15.0f, 15.0f }, 0.0f, signedOne (dB)),
                makeChoiceParameter (id::highFreq, "High Freq", solvane::highFreqChoiceNames(), 1),
                makeChoiceParameter (id::autoLevel, "Auto Level", { "Off", "Match", "Follow" }, 1),
                makeChoiceParameter (id::stereoMode, "Stereo Mode", { "Stereo", "Mid", "Side" }, 0),
                makeBoolParameter (id::delta, "Delta", false),
                makeBoolParameter (id::clip, "Clip", true),
                makeFloatParameter (id::output, "Output", { -20.0f, 20.0f }, 0.0f, signedOne (dB)),
                makeFloatParameter (id::mix, "Mix", { 0.0f, 100.0f }, 100.0f, solvane::percentAttr()),
                makeFloatParameter (id::drift, "Drift", { 0.0f, 10.0f }, 3.0f, solvane::plainOne()),
                std::make_unique<solvane::FiniteIntParameter> (juce::ParameterID { id::driftChan, versionHint },
                                                               "Drift Channel", 1, 32, 1),
                makeBoolParameter (id::driftAuto, "Drift Auto Channel", true),
                makeFloatParameter (id::noise, "Noise", { 0.0f, 10.0f }, 0.0f, solvane::plainOne()),
                makeChoiceParameter (id::os, "Oversampling", { "Zero Latency", "2x", "4x" }, 1),
                makeBoolParameter (id::bypass, "Bypass", false));

    return layout;
}
