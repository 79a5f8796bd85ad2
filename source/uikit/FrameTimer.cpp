#include "FrameTimer.h"

namespace tarn
{
namespace
{
double nowMs()
{
    return juce::Time::getMillisecondCounterHiRes();
}
} // namespace

FrameTimer::FrameTimer (juce::Component& componentToFollow) : component (componentToFollow)
{
    component.addComponentListener (this);
}

FrameTimer::~FrameTimer()
{
    refreshes.reset();
    fallback.stopTimer();
    component.removeComponentListener (this);
}

void FrameTimer::startTimer (int intervalMilliseconds)
{
    interval = juce::jmax (1, intervalMilliseconds);
    lastTickMs = lastRefreshMs = nowMs();
    fallback.stopTimer();
    followWindow();
}

void FrameTimer::stopTimer()
{
    interval = 0;
    refreshes.reset();
    fallback.stopTimer();
}

void FrameTimer::componentParentHierarchyChanged (juce::Component&)
{
    if (isTimerRunning())
        followWindow();
}

int FrameTimer::watchPeriod() const noexcept
{
    // A handful of wake-ups a second at most, against the tens the refreshes spare.
    return juce::jmax (250, 4 * interval);
}

void FrameTimer::followWindow()
{
    if (component.getPeer() != nullptr)
    {
        if (refreshes == nullptr)
        {
            lastRefreshMs = nowMs();
            refreshes = std::make_unique<juce::VBlankAttachment> (&component, [this] { displayRefreshed(); });
        }

        if (fallback.getTimerInterval() != watchPeriod())
            fallback.startTimer (watchPeriod());

        return;
    }

    refreshes.reset();

    if (fallback.getTimerInterval() != interval)
        fallback.startTimer (interval);
}

void FrameTimer::fallbackTicked()
{
    const auto now = nowMs();

    if (refreshes != nullptr)
    {
        // Refreshes that stopped coming leave the ticks to the ordinary timer until a window
        // refreshes again.
        if (component.getPeer() != nullptr && now - lastRefreshMs < (double) watchPeriod())
            return;

        refreshes.reset();
        fallback.startTimer (interval);
    }
    else if (component.getPeer() != nullptr)
    {
        followWindow();
    }

    tick (now);
}

void FrameTimer::tick (double now)
{
    lastTickMs = now;
    timerCallback();
}

void FrameTimer::displayRefreshed()
{
    const auto now = nowMs();
    const auto frame = now - std::exchange (lastRefreshMs, now);

    // The frame nearest the interval: at 60 Hz a 33 ms interval ticks on every second frame.
    if (now - lastTickMs + 0.5 * frame >= (double) interval)
        tick (now);
}
} // namespace tarn
