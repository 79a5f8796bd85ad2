#include "IdleReport.h"

namespace solvane::host
{
juce::StringArray idleReport (const GuiSession::CpuShare& withoutWindow, const GuiSession::CpuShare& withWindow,
                              int milliseconds)
{
    // The audio's own processing time is taken out of both measurements, so that its ups and
    // downs on a busy machine do not read as the window's. The process's clock and the audio
    // thread's tick apart, so a share besides audio can come out a hair below zero: none is.
    auto percent = [] (double share) { return juce::String (100.0 * juce::jmax (0.0, share), 2); };

    const auto added = withWindow.besidesAudio() - withoutWindow.besidesAudio();
    const auto details = "besides audio: " + percent (withoutWindow.besidesAudio()) + " % without the window, "
                         + percent (withWindow.besidesAudio()) + " % with it; audio " + percent (withoutWindow.audio) + " % and "
                         + percent (withWindow.audio) + " %; over " + juce::String (milliseconds / 1000.0) + " s each";
    juce::StringArray lines;

    if (added >= 0.0)
        lines.add ("idle window CPU: " + percent (added) + " % of one core (" + details + ")");
    else
        lines.add ("idle window CPU: not measured, the machine's load swamped it (" + details + ")");

    const auto wakeUps = juce::roundToInt (withWindow.wakeUpsPerSecond - withoutWindow.wakeUpsPerSecond);
    const auto wakeUpDetails = juce::String (juce::roundToInt (withoutWindow.wakeUpsPerSecond)) + " without the window, "
                               + juce::String (juce::roundToInt (withWindow.wakeUpsPerSecond)) + " with it";

    if (wakeUps >= 0)
        lines.add ("idle window wake-ups: " + juce::String (wakeUps) + " per second (" + wakeUpDetails + ")");
    else
        lines.add ("idle window wake-ups: not measured, the machine's load swamped them (" + wakeUpDetails + ")");

    return lines;
}
} // namespace solvane::host
