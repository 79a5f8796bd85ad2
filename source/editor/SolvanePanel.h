#pragma once

#include "PanelComposition.h"
#include "framework/MidiMapping.h"
#include "uikit/FrameTimer.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

class SolvaneProcessor;

namespace vandrel::ui
{
class LearnKey;
class ChannelArea;

// The photographed front panel: every knob, lamp and switch position as an invisible
// parameter-bound control, the LEARN and ADVANCED keys, the drift channel area, the VU needle
// and read-outs. The panel paints everything itself; its children only take the mouse.
// Message thread only.
//
// The work is split by job: construction and the panel's own operations (SolvanePanel.cpp),
// the controls' mouse rules (PanelControl.cpp), the keys and channel area (PanelKeys.cpp), the
// value entry box (PanelValueEditor.cpp), drawing (PanelPainting.cpp) and the timer
// (PanelAnimation.cpp).
class SolvanePanel : public juce::Component, public tarn::FrameTimer
{
public:
    // One knob, toggle, switch position or power lamp bound to its parameter.
    class Control : public juce::Component, public juce::SettableTooltipClient
    {
    public:
        Control (SolvanePanel& owner, juce::RangedAudioParameter* parameterToUse, int controlKind,
                 const juce::String& part, int choiceIndex);

        void mouseEnter (const juce::MouseEvent& e) override;
        void mouseExit (const juce::MouseEvent& e) override;
        void mouseDown (const juce::MouseEvent& e) override;
        void mouseDrag (const juce::MouseEvent& e) override;
        void mouseUp (const juce::MouseEvent& e) override;
        void mouseDoubleClick (const juce::MouseEvent& e) override;
        void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
        bool hitTest (int x, int y) override;

        // The parameter's choice index, snapped to a legal value.
        int currentIndex() const;

        // Sets the parameter (only when it really changes) and repaints the panel.
        void setValue (float value);

        // The lamp rule: a toggle is lit while on, a switch position while its choice is
        // selected, the power lamp while bypass is off. Knobs are never lit.
        bool isLit() const;

        // The parameter's 0..1 value (0 without a parameter).
        float value() const;

        SolvanePanel& panel;
        juce::RangedAudioParameter* parameter = nullptr;
        int kind = knobKind;
        juce::String partName;
        int index = -1;
        int numChoices = 0;
        bool dragging = false;
        bool moved = false;
        bool hover = false;
        float startValue = 0.0f;

    private:
        void setInOneGesture (float value);

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Control)
    };

    // helpText gives a parameter's tooltip; it is used during construction only.
    SolvanePanel (SolvaneProcessor& processor, const std::function<juce::String (const juce::String&)>& helpText);
    ~SolvanePanel() override;

    std::function<void (const juce::String&)> onControlMenu;
    std::function<void()> onLogoClick;
    std::function<void()> onAdvancedChanged;

    // Opens the value entry box on the first control of the parameter; nothing for an ID
    // without a control.
    void showValueEditor (const juce::String& parameterId);

    // The MIDI-learn state to show: the armed parameter and the learned controllers.
    void setMidiLabels (const juce::String& armedParameterId, std::vector<MidiMapping> mappings);

    void toggleAdvanced();
    void startLearn();

    bool isAdvancedOpen() const noexcept { return advancedOpen; }
    bool isLearning() const noexcept { return learning; }
    float needleDb() const noexcept { return vuDb; }
    float lampBrightness() const noexcept { return dim; }
    const std::vector<std::unique_ptr<Control>>& getControls() const noexcept { return controls; }
    juce::TextEditor* getValueEditor() const noexcept { return valueEditor.get(); }

    // Closes an open value box without a change, as a card or plate opening over it does.
    void dismissValueEditor() { closeValueEditorLater(); }
    juce::Component* getLearnKey() const noexcept;
    juce::Component* getAdvancedKey() const noexcept;
    juce::Component* getChannelArea() const noexcept;

    // One animation step of the given elapsed time: lamp dimming, needle, a finished learn.
    void tickAnimation (double elapsedSeconds);

    // Seconds on a steady clock; the timer measures the time between its ticks with it.
    std::function<double()> clock;

    // What the last tick asked to repaint (the changed parts of the picture only).
    const juce::RectangleList<int>& lastTickRepaint() const noexcept { return tickRepaint; }

    // Closes an open value box when a press lands anywhere on the panel but in the box.
    void pressedOnPanel (const juce::MouseEvent& e);

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    void timerCallback() override;

    // The panel's heights: with the ADVANCED drawer open and closed.
    static constexpr int openHeight = 580;
    static constexpr int closedHeight = 320;
    static constexpr int panelWidth = 1000;

private:
    // The state of the picture at the last tick, to repaint only what has changed since.
    struct Shown
    {
        std::vector<float> values;
        std::vector<bool> lit;
        float vuDb = 0.0f;
        float dim = 0.0f;
        juce::String thd, channel;
        bool learning = false;
        bool valid = false;
    };

    void addControl (const juce::String& parameterId, int kind, const juce::String& part, int index,
                     const std::function<juce::String (const juce::String&)>& helpText);
    void updateAdvancedVisibility();
    void closeValueEditorLater();
    void closeValueEditorIfFocusMoved();
    void applyValueEditorText (juce::RangedAudioParameter& parameter);

    void drawControlOverlays (juce::Graphics& g);
    void drawControls (juce::Graphics& g, const PartImageSource& images);
    void decodeImagesForFirstPicture (juce::Graphics& g, bool use2x);
    void drawValueBubble (juce::Graphics& g, const Control& control);
    void drawMeterAndReadouts (juce::Graphics& g);
    void drawReadout (juce::Graphics& g, const std::optional<juce::Rectangle<float>>& box, const juce::Font& font,
                      const juce::String& text);
    void paintFallback (juce::Graphics& g);
    juce::String thdText() const;
    juce::String channelText() const;
    juce::Colour readoutColour() const;

    void repaintChanges();
    juce::Rectangle<int> knobArea (size_t controlIndex) const;

    float rawValue (const char* parameterId) const;

    SolvaneProcessor& processor;
    std::vector<std::unique_ptr<Control>> controls;
    std::unique_ptr<LearnKey> learnKey;
    std::unique_ptr<ChannelArea> channelArea;
    std::unique_ptr<LearnKey> advancedKey;
    std::unique_ptr<juce::TextEditor> valueEditor;
    juce::String armedParamId;
    std::vector<MidiMapping> midiLabels;
    float dim = 1.0f;
    float vuDb = -20.0f;
    bool learning = false;
    bool advancedOpen = false;

    // Whether a picture at 1x and at 2x has been painted: the first decodes its images at once.
    bool paintedAt[2] = { false, false };
    double lastTickSeconds = 0.0;
    int frameCounter = 0;

    // Read from the layout document once: where each control's art lands (in controls order),
    // the LEARN lamp, the needle and the read-outs.
    juce::var parts;
    std::vector<PartPlacement> placements;
    PartPlacement learnLamp;
    std::optional<NeedleScale> needle;
    std::optional<juce::Rectangle<float>> thdBox, channelBox;
    juce::Font thdFont, channelFont, labelFont, bubbleFont;
    Shown shown;
    juce::RectangleList<int> tickRepaint;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SolvanePanel)
};
} // namespace vandrel::ui
