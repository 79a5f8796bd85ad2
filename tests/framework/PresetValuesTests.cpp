/*
 * Checks that the preset helpers cover only the 27 preset parameters and never the nine ids that
 * `isNonPresetParameter` accepts. It also checks how a `juce::NamedValueSet` preset is applied: an
 * id missing from the set returns to its default, text is parsed as a number, an out-of-range
 * value is clamped, and a non-numeric value falls back to the default. Counting changes, applying
 * and resolving all read the same processor `parameters` store.
 */
#include "framework/PresetValues.h"
#include "processor/SolvaneProcessor.h"

#include "JucePrinters.h"

#include <gtest/gtest.h>

using namespace vandrel;

TEST (PresetValues, OnlyPresetParametersAreHeldAndApplied)
{
    SolvaneProcessor processor;
    auto& store = processor.parameters;

    const auto current = currentPresetValues (store);
    EXPECT_EQ (current.size(), 27);

    for (const auto* id : { "bypass", "delta", "os", "meter", "cal", "learnSrc", "group", "driftChan", "driftAuto" })
    {
        // Each excluded id is both reported as non-preset and absent from the captured values.
        EXPECT_TRUE (isNonPresetParameter (id));
        EXPECT_FALSE (current.contains (id)) << id;
    }

    EXPECT_FALSE (isNonPresetParameter ("Bypass")) << "compared case-sensitively";

    processor.setParameterValue ("gain", 8.0f);
    processor.setParameterValue ("trim", 3.0f);

    juce::NamedValueSet preset;
    preset.set ("bypass", 1.0);
    preset.set ("os", 0.0);
    preset.set ("trim", "2.5");         // a text is read as a number
    preset.set ("mix", 1000.0);         // clamped to the range
    preset.set ("tilt", juce::var (juce::Array<juce::var> { 1 })); // not a number: the default

    // gain goes back to its default, trim to 2.5, mix to 100 (unchanged), the rest stays.
    EXPECT_EQ (countChangedParameters (store, preset), 2);
    // The two changes are gain, which the preset omits and so goes back to its default, and trim,
    // which goes from 3 to 2.5. Bypass and os are in the preset, but they are non-preset
    // parameters, so they are ignored.
    EXPECT_EQ (applyPresetValues (store, preset), 2);
    EXPECT_EQ (processor.choiceIndex ("gain"), 4);
    EXPECT_FLOAT_EQ (processor.rawValue ("trim"), 2.5f);
    // Bypass stays 0 even though the preset holds 1.
    EXPECT_FLOAT_EQ (processor.rawValue ("bypass"), 0.0f);
    EXPECT_EQ (processor.choiceIndex ("os"), 1);
    // Once applied, the preset matches the store, so a second count finds nothing to change.
    EXPECT_EQ (countChangedParameters (store, preset), 0);

    // Resolving yields a value for every preset parameter, after clamping and defaulting.
    const auto resolved = resolvedPresetValues (store, preset);
    EXPECT_EQ (resolved.size(), 27);
    EXPECT_DOUBLE_EQ ((double) resolved["mix"], 100.0);
    EXPECT_DOUBLE_EQ ((double) resolved["tilt"], 0.0);
}
