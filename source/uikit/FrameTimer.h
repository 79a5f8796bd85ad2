#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <utility>

namespace tarn
{
// A juce::Timer for a component's animation, with the same calls. While the component is on
// screen, its window's display refresh delivers the callbacks, on the frame nearest each
// interval: JUCE's window wakes for every refresh anyway, so an animated window adds no
// wake-ups of its own to the host's message loop (each one costs a post, a poll and a
// dispatch in the host). Off screen, where no window refreshes (tests, pictures painted into
// images), an ordinary timer delivers them. A window can go without telling its components
// (removeFromDesktop), so while following one a slow ordinary timer checks that refreshes
// still come and takes over when they do not. Message thread only.
class FrameTimer : private juce::ComponentListener
{
public:
    // The component must be constructed already (a base listed before this one).
    explicit FrameTimer (juce::Component& componentToFollow);
    ~FrameTimer() override;

    virtual void timerCallback() = 0;

    void startTimer (int intervalMilliseconds);
    void stopTimer();
    bool isTimerRunning() const noexcept { return interval > 0; }
    int getTimerInterval() const noexcept { return interval; }

private:
    // Ticks off screen; checks the refreshes while a window delivers them.
    struct Fallback : juce::Timer
    {
        explicit Fallback (FrameTimer& ownerToCall) : owner (ownerToCall) {}
        void timerCallback() override { owner.fallbackTicked(); }
        FrameTimer& owner;
    };

    void componentParentHierarchyChanged (juce::Component&) override;
    void followWindow();
    void displayRefreshed();
    void fallbackTicked();
    void tick (double now);
    int watchPeriod() const noexcept;

    juce::Component& component;
    Fallback fallback { *this };
    std::unique_ptr<juce::VBlankAttachment> refreshes;
    int interval = 0;
    double lastTickMs = 0.0;
    double lastRefreshMs = 0.0;
};
} // namespace tarn
