/*
 * Shared gtest fixture for the panel tests. It builds a panel over a real processor, sets it to
 * 1000×580 and visible, and stops its timer, so animation only advances when a test ticks it or
 * calls its timer callback. Controls and parameters are looked up by ID, and mouse events are
 * built by hand and handed straight to a component's handlers. ParameterRecorder listens to every
 * parameter of a processor for its lifetime and counts value changes, gesture starts and gesture
 * ends by parameter ID, so a test can check that one action touched one parameter. TearDown
 * destroys the panel first, then runs the message loop for 20 ms, so messages posted during the
 * test are handled before the next test starts.
 */
#pragma once

#include "JucePrinters.h"
#include "editor/HelpTexts.h"
#include "editor/SolvanePanel.h"
#include "processor/SolvaneProcessor.h"

#include <gtest/gtest.h>

#include <map>

namespace solvane::test
{
// Counts gestures and value changes per parameter ID, as a host or the undo history sees them.
struct ParameterRecorder : juce::AudioProcessorParameter::Listener
{
    // Listens on every parameter the processor holds. The processor must outlive the recorder,
    // since the destructor walks the same list to remove the listener.
    explicit ParameterRecorder (juce::AudioProcessor& processor) : owner (processor)
    {
        for (auto* parameter : owner.getParameters())
            parameter->addListener (this);
    }

    ~ParameterRecorder() override
    {
        for (auto* parameter : owner.getParameters())
            parameter->removeListener (this);
    }

    // Counts every notification under its parameter's ID, whether or not the value actually moved.
    void parameterValueChanged (int index, float) override { ++changes[idOf (index)]; }

    // Starts and ends are counted apart, so a test can check that every gesture began is also
    // ended.
    void parameterGestureChanged (int index, bool starting) override
    {
        if (starting)
            ++gestures[idOf (index)];
        else
            ++gestureEnds[idOf (index)];
    }

    juce::String idOf (int index) const
    {
        // Each parameter must be a RangedAudioParameter, since the cast result is used without a
        // check.
        return dynamic_cast<juce::RangedAudioParameter*> (owner.getParameters()[index])->getParameterID();
    }

    int totalChanges() const
    {
        // Sums changes over every ID, so a test can compare one parameter's count with the total.
        int total = 0;

        for (const auto& entry : changes)
            total += entry.second;

        return total;
    }

    juce::AudioProcessor& owner;
    // Reading an ID with [] yields 0 for an ID never seen, but it also inserts that ID, which
    // changes what empty() and iteration report.
    std::map<juce::String, int> changes, gestures, gestureEnds;
};

// A panel on a processor, and a pointer that presses, drags and releases on its children the
// way JUCE delivers mouse events.
class PanelFixture : public ::testing::Test
{
public:
    void SetUp() override
    {
        // The help callback maps a parameter ID to its help text, so the controls' tooltips can be
        // checked against it.
        panel = std::make_unique<vandrel::ui::SolvanePanel> (processor, [] (const juce::String& id)
                                                             { return vandrel::ui::controlHelpText (id); });
        panel->setBounds (0, 0, 1000, 580);
        panel->setVisible (true);
        // With the timer stopped, no real-time ticks interfere; tests advance animation
        // explicitly.
        panel->stopTimer();
    }

    void TearDown() override
    {
        panel.reset();
        runMessageLoop();
    }

    static void runMessageLoop (int milliseconds = 20)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
    }

    // An index below zero matches any control of the parameter; otherwise only that switch
    // position matches. The first match in panel order is returned, and an unknown ID throws.
    vandrel::ui::SolvanePanel::Control& control (const juce::String& parameterId, int index = -1)
    {
        for (auto& c : panel->getControls())
            if (c->parameter != nullptr && c->parameter->getParameterID() == parameterId && (index < 0 || c->index == index))
                return *c;

        throw std::runtime_error ("no control for " + parameterId.toStdString());
    }

    juce::RangedAudioParameter& parameter (const juce::String& id) { return *processor.parameters.getParameter (id); }
    juce::String text (const juce::String& id) { return parameter (id).getCurrentValueAsText(); }

    static juce::MouseEvent event (juce::Component& target, juce::Point<int> position, juce::ModifierKeys mods,
                                   juce::Point<int> downPosition, int clicks = 1, bool dragged = false)
    {
        const auto now = juce::Time::getCurrentTime();
        // The event and the mouse-down share one timestamp, and the target is both the event's
        // component and its originator.
        return { juce::Desktop::getInstance().getMainMouseSource(), position.toFloat(), mods,
                 juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &target, &target, now,
                 downPosition.toFloat(), now, clicks, dragged };
    }

    // Extra modifier flags are combined with the button flag, as in left (ctrlModifier).
    static juce::ModifierKeys left (int extra = 0) { return juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | extra); }
    static juce::ModifierKeys right (int extra = 0) { return juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier | extra); }

    // A press in the middle of the component, an optional vertical drag, a release.
    static void press (juce::Component& c, juce::ModifierKeys mods = left(), int dragY = 0)
    {
        // Down at the centre, then a drag only when dragY is non-zero, then up at the final
        // position, flagged as dragged exactly when a drag took place.
        const auto centre = c.getLocalBounds().getCentre();
        c.mouseDown (event (c, centre, mods, centre));

        if (dragY != 0)
            c.mouseDrag (event (c, centre.translated (0, dragY), mods, centre, 1, true));

        c.mouseUp (event (c, centre.translated (0, dragY), mods, centre, 1, dragY != 0));
    }

    // A full single press comes first, then a second down and up with a click count of 2, then the
    // double-click call, following the order JUCE delivers them in.
    static void doubleClick (juce::Component& c)
    {
        press (c);
        const auto centre = c.getLocalBounds().getCentre();
        c.mouseDown (event (c, centre, left(), centre, 2));
        c.mouseUp (event (c, centre, left(), centre, 2));
        c.mouseDoubleClick (event (c, centre, left(), centre, 2));
    }

    static void wheel (juce::Component& c, float deltaY, juce::ModifierKeys mods = {})
    {
        // The wheel details are zeroed, so only the vertical delta is set.
        juce::MouseWheelDetails details {};
        details.deltaY = deltaY;
        const auto centre = c.getLocalBounds().getCentre();
        c.mouseWheelMove (event (c, centre, mods, centre), details);
    }

    SolvaneProcessor processor;
    std::unique_ptr<vandrel::ui::SolvanePanel> panel;
};
} // namespace solvane::test
