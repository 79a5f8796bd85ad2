#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The panel's two click areas and the drift channel area; only the panel uses them.
namespace vandrel::ui
{
class SolvanePanel;

// The LEARN and ADVANCED keys: a press of any button but the right one runs onClick.
class LearnKey : public juce::Component, public juce::SettableTooltipClient
{
public:
    explicit LearnKey (SolvanePanel& owner);

    void mouseDown (const juce::MouseEvent& e) override;

    std::function<void()> onClick;

private:
    SolvanePanel& panel;
};

// The drift channel read-out as a drag area: 8 pixels per channel, up raises it; the wheel
// steps by one. A channel chosen by hand ends automatic channel numbering.
class ChannelArea : public juce::Component, public juce::SettableTooltipClient
{
public:
    ChannelArea (SolvanePanel& owner, juce::AudioProcessorValueTreeState& store);

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;

private:
    int currentChannel() const;
    void setChannel (int channel);

    SolvanePanel& panel;
    juce::AudioProcessorValueTreeState& parameterStore;
    int startChannel = 1;
};
} // namespace vandrel::ui
