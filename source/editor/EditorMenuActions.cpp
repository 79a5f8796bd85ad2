/*
 * Builds the callables behind menu rows. act and actOnMidiLearn wrap a function so that it runs
 * only while the editor still exists; the second also reaches the processor's MIDI learn. The
 * parameter actions capture the parameter by reference and set its value as one begin, set and end
 * gesture.
 */
#include "EditorMenuActions.h"

#include "SolvaneEditor.h"
#include "processor/SolvaneProcessor.h"

std::function<void()> act (SolvaneEditor& editor, std::function<void (SolvaneEditor&)> function)
{
    return [safe = juce::Component::SafePointer<SolvaneEditor> (&editor), function = std::move (function)]
    {
        // A deleted editor and an empty function both make the call do nothing.
        if (auto* live = safe.getComponent(); live != nullptr && function)
            function (*live);
    };
}

std::function<void()> actOnMidiLearn (SolvaneEditor& editor, std::function<void (MidiLearn&)> function)
{
    return act (editor, [function = std::move (function)] (SolvaneEditor& e)
                {
                    // Does nothing when the editor's processor is not of the expected type.
                    if (auto* processor = dynamic_cast<SolvaneProcessor*> (e.getAudioProcessor()); processor != nullptr && function)
                        function (processor->platform.midiLearn);
                });
}

namespace vandrel::ui
{
void setParameterAsGesture (juce::RangedAudioParameter& parameter, const float normalisedValue)
{
    parameter.beginChangeGesture();
    parameter.setValueNotifyingHost (normalisedValue);
    parameter.endChangeGesture();
}

std::function<void()> chooseAction (juce::RangedAudioParameter& parameter, const int index)
{
    return [&parameter, index]
    {
        const auto& range = parameter.getNormalisableRange();
        // The index is snapped to a legal value and converted to 0..1; on a range of 0..3, index 2
        // gives 2/3.
        setParameterAsGesture (parameter, range.convertTo0to1 (range.snapToLegalValue ((float) index)));
    };
}

std::function<void()> setValueAction (juce::RangedAudioParameter& parameter, const float normalisedValue)
{
    return [&parameter, normalisedValue] { setParameterAsGesture (parameter, normalisedValue); };
}

std::function<void()> flipAction (juce::RangedAudioParameter& parameter)
{
    // The current value is read here: 0.5 or more sets 0, anything below sets 1.
    return setValueAction (parameter, parameter.getValue() >= 0.5f ? 0.0f : 1.0f);
}
} // namespace vandrel::ui
