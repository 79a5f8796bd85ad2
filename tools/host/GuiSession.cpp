#include "GuiSession.h"

#include "HostWindowChores.h"

#include "PaintWatch.h"
#include "Screenshot.h"

#include <X11/Xlib.h>
#include <sys/resource.h>
#include <time.h>

#include <cmath>
#include <stdexcept>
#include <utility>

namespace juce
{
// JUCE's own wait for the next event of the message loop (juce_linux_Messaging.cpp).
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace solvane::host
{
namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

[[noreturn]] void fail (const juce::String& reason)
{
    throw std::runtime_error (reason.toStdString());
}

rusage processUsage()
{
    rusage usage {};
    getrusage (RUSAGE_SELF, &usage);
    return usage;
}

double cpuSeconds (const rusage& usage)
{
    return (double) usage.ru_utime.tv_sec + (double) usage.ru_stime.tv_sec
         + ((double) usage.ru_utime.tv_usec + (double) usage.ru_stime.tv_usec) * 1.0e-6;
}

double threadCpuSeconds()
{
    timespec now {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
    return (double) now.tv_sec + (double) now.tv_nsec * 1.0e-9;
}

// The host-side editor component (VST3) resizes itself when the plug-in asks; the window
// follows it as a host's plug-in window does.
struct ChildFollower : juce::ComponentListener
{
    explicit ChildFollower (juce::Component& windowToResize) : window (windowToResize) {}

    void componentMovedOrResized (juce::Component& child, bool, bool wasResized) override
    {
        if (wasResized)
            window.setSize (child.getWidth(), child.getHeight());
    }

    juce::Component& window;
};
} // namespace

// Processes the tone block by block as real time passes.
class GuiSession::AudioFeed : private juce::Timer
{
public:
    explicit AudioFeed (HostedPlugin& pluginToFeed) : plugin (pluginToFeed), buffer (2, blockSize)
    {
        if (! plugin.prepare (sampleRate, blockSize))
            fail ("the plug-in refused to prepare");

        started = juce::Time::getMillisecondCounterHiRes();
        startTimer (10);
    }

    ~AudioFeed() override
    {
        stopTimer();
    }

    // CPU time spent inside the plug-in's process calls so far, on this thread's own clock: wall
    // time would also count the moments another process held the core, which on a busy
    // machine can be more than the window costs.
    double processingSeconds() const noexcept { return processing; }

    // A control change for the next block, as a host passes on what a MIDI controller sent.
    void addController (int sampleInBlock, int channel, int controller, int value)
    {
        midi.addEvent (juce::MidiMessage::controllerEvent (channel, controller, value), sampleInBlock);
    }

private:
    void timerCallback() override
    {
        const auto due = (juce::int64) ((juce::Time::getMillisecondCounterHiRes() - started) * 0.001 * sampleRate / blockSize);

        // A stalled loop catches up by a few blocks at most, as a real audio device drops out.
        if (due - blocksDone > 8)
            blocksDone = due - 8;

        for (; blocksDone < due; ++blocksDone)
        {
            const auto amplitude = juce::Decibels::decibelsToGain (-18.0f);

            for (int i = 0; i < blockSize; ++i, ++sample)
            {
                const auto value = amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * 220.0 * (double) sample / sampleRate);
                buffer.setSample (0, i, value);
                buffer.setSample (1, i, value);
            }

            const auto before = threadCpuSeconds();
            plugin.process (buffer, midi);
            midi.clear();
            processing += threadCpuSeconds() - before;
        }
    }

    HostedPlugin& plugin;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
    double started = 0.0;
    juce::int64 blocksDone = 0;
    juce::int64 sample = 0;
    double processing = 0.0;
};

GuiSession::GuiSession (HostedPlugin& pluginToUse) : plugin (pluginToUse)
{
    const auto displayName = juce::SystemStats::getEnvironmentVariable ("DISPLAY", {});

    if (displayName.isEmpty())
        fail ("the gui command needs an X display (run it under scripts/own-display or xvfb-run)");

    // JUCE carries on without a display it could not open and crashes at the first window, so
    // a server that refuses us is reported here instead.
    if (auto* display = XOpenDisplay (nullptr))
        XCloseDisplay (display);
    else
        fail ("the gui command cannot open the X display \"" + displayName + "\"");

    ignoreXErrors();
    window.setName (plugin.name() + " (" + plugin.format() + ")");
    window.setOpaque (true);
    window.setBounds (0, 0, 400, 300);

    // The host's own window is there before and after the editor opens, so that what the
    // editor costs is measured apart from what any window of the host costs.
    window.addToDesktop (0);
    window.setVisible (true);
    paintWatch = std::make_unique<PaintWatch> (window.getPeer()->getNativeHandle());
}

GuiSession::~GuiSession()
{
    closeEditor();
    audio.reset();
}

void GuiSession::startAudio()
{
    if (audio == nullptr)
        audio = std::make_unique<AudioFeed> (plugin);
}

juce::Rectangle<int> GuiSession::openEditor (float scale)
{
    // Once, so the X server has shown the window before the first editor opens in it.
    if (! windowSettled)
    {
        run (200);
        windowSettled = true;
    }

    // Ardour's timing: its message loop runs between making the plug-in's view and attaching
    // it (some 20 ms there, 50 here), and it maps the window some 300 ms after that.
    const auto likeArdour = focusKeeper != nullptr;

    if (likeArdour)
        window.setVisible (false);

    const auto size = plugin.openEditor (window, likeArdour ? std::function<void()> ([this] { run (50); }) : nullptr);

    if (! size.has_value() || size->isEmpty())
        fail ("the plug-in has no editor to open");

    if (likeArdour)
    {
        run (300);
        window.setVisible (true);
    }

    editorOpen = true;
    window.setSize (size->getWidth(), size->getHeight());

    if (auto* child = window.getChildComponent (0))
    {
        follower = std::make_unique<ChildFollower> (window);
        child->addComponentListener (follower.get());
    }

    if (scale != 1.0f)
    {
        if (! plugin.setEditorScale (scale))
            fail ("the " + plugin.format() + " editor does not take the host's scale");

        run (300);
        return window.getLocalBounds();
    }

    return *size;
}

void GuiSession::closeEditor()
{
    if (! editorOpen)
        return;

    if (auto* child = window.getChildComponent (0); child != nullptr && follower != nullptr)
        child->removeComponentListener (follower.get());

    // JUCE 7.0.5's XEmbedComponent, which holds a VST3 editor's window in the host's, answers
    // a resize of the plug-in's window with a posted call that points at itself: everything
    // pending runs before the editor goes, or that call would run on a deleted component.
    for (int i = 0; i < 1000 && juce::dispatchNextMessageOnSystemQueue (true); ++i)
    {
    }

    plugin.closeEditor();
    editorOpen = false;
    follower.reset();
}

juce::Rectangle<int> GuiSession::resizeEditor (int width, int height)
{
    const auto size = editorOpen ? plugin.resizeEditor (window, width, height) : std::nullopt;

    if (! size.has_value())
        fail ("the plug-in refused to be resized to " + juce::String (width) + "x" + juce::String (height));

    // The plug-in has taken the new size; everything it draws from now on is of that size.
    paintWatch->start();
    pictureAwaited = true;
    return *size;
}

void GuiSession::waitForSize (juce::Rectangle<int> size, int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

    while (window.getLocalBounds() != size.withZeroOrigin())
    {
        if (juce::Time::getMillisecondCounter() > end)
            fail ("the window stayed " + juce::String (window.getWidth()) + "x" + juce::String (window.getHeight())
                  + " instead of " + juce::String (size.getWidth()) + "x" + juce::String (size.getHeight()));

        run (20);
    }

    if (! std::exchange (pictureAwaited, false))
    {
        run (300);
        return;
    }

    if (! paintWatch->isAvailable())
        fail ("the X server lacks the DAMAGE extension, which tells when the plug-in has painted its window");

    while (! paintWatch->isPaintedWhole (size.withZeroOrigin()))
    {
        if (juce::Time::getMillisecondCounter() > end)
            fail ("the plug-in did not paint all of its " + juce::String (size.getWidth()) + "x" + juce::String (size.getHeight())
                  + " window within " + juce::String (timeoutMs) + " ms");

        run (20);
    }
}

void GuiSession::watchPaint()
{
    paintWatch->start();
}

void GuiSession::waitForPaint (juce::Rectangle<int> area, int timeoutMs)
{
    if (! paintWatch->isAvailable())
        fail ("the X server lacks the DAMAGE extension, which tells when the plug-in has painted its window");

    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

    while (! paintWatch->isPaintedWhole (area))
    {
        if (juce::Time::getMillisecondCounter() > end)
            fail ("the plug-in did not draw all of " + juce::String (area.getX()) + "," + juce::String (area.getY()) + ","
                  + juce::String (area.getWidth()) + "," + juce::String (area.getHeight()) + " within "
                  + juce::String (timeoutMs) + " ms");

        run (20);
    }
}

void GuiSession::waitForWindowOver (juce::Point<int> point, int timeoutMs)
{
    if (! host::waitForWindowOver (window.getPeer()->getNativeHandle(), point, timeoutMs, [this] (int ms) { run (ms); }))
        fail ("no window came over " + juce::String (point.x) + "," + juce::String (point.y) + " of the plug-in's window within "
              + juce::String (timeoutMs) + " ms");
}

void GuiSession::run (int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;

    // runDispatchLoopUntil polls with 1 ms sleeps, which costs more CPU than the window being
    // measured. With audio running, its timer wakes the loop every 10 ms, so the loop can wait
    // for events the way a host's idle message loop does.
    while (juce::Time::getMillisecondCounter() < end)
    {
        if (audio != nullptr)
            juce::dispatchNextMessageOnSystemQueue (false);
        else
            plugin.pump (juce::jmin (20, (int) (end - juce::Time::getMillisecondCounter()) + 1));
    }
}

void GuiSession::keepFocusOnHostWindow()
{
    if (focusKeeper == nullptr && window.getPeer() != nullptr)
        focusKeeper = std::make_unique<FocusKeeper> (window.getPeer()->getNativeHandle());
}

int GuiSession::focusTakenOnClicks() const
{
    return focusKeeper != nullptr ? focusKeeper->clicksTaken() : 0;
}

void GuiSession::coverArea (juce::Rectangle<int> area, int milliseconds)
{
    coverWindowArea (window.getPeer()->getNativeHandle(), area, milliseconds, [this] (int ms) { run (ms); });
}

void GuiSession::runProgram (const juce::String& commandLine)
{
    const auto windowId = juce::String ((juce::pointer_sized_uint) window.getPeer()->getNativeHandle());
    auto arguments = juce::StringArray::fromTokens (commandLine, " ", {});
    arguments.removeEmptyStrings();

    for (auto& argument : arguments)
        argument = argument.replace ("{window}", windowId);

    juce::ChildProcess child;

    if (arguments.isEmpty() || ! child.start (arguments, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        fail ("cannot start: " + commandLine);

    const auto end = juce::Time::getMillisecondCounter() + 30000;

    while (child.isRunning() && juce::Time::getMillisecondCounter() < end)
        run (20);

    if (child.isRunning())
    {
        child.kill();
        fail ("still running after 30 s: " + commandLine);
    }

    const auto output = child.readAllProcessOutput().trim();

    if (child.getExitCode() != 0)
        fail ("failed (" + juce::String (child.getExitCode()) + "): " + commandLine + (output.isEmpty() ? "" : ": " + output));
}

void GuiSession::sendController (int sampleInBlock, int channel, int controller, int value)
{
    if (audio == nullptr)
        fail ("control changes need the audio running");

    if (sampleInBlock < 0 || sampleInBlock >= blockSize)
        fail ("a control change's sample must lie within one block of " + juce::String (blockSize));

    audio->addController (sampleInBlock, channel, controller, value);
}

juce::Image GuiSession::screenshotOfScreen()
{
    const auto picture = grabScreen();

    if (! picture.has_value())
        fail ("could not take a screenshot of the screen");

    return *picture;
}

juce::Image GuiSession::screenshot()
{
    const auto picture = grabWindow (window.getPeer() != nullptr ? window.getPeer()->getNativeHandle() : nullptr);

    if (! picture.has_value())
        fail ("could not take a screenshot of the editor window");

    return *picture;
}

GuiSession::CpuShare GuiSession::cpuShareOver (int milliseconds)
{
    const auto usageBefore = processUsage();
    const auto wallBefore = juce::Time::getMillisecondCounterHiRes();
    const auto audioBefore = audio != nullptr ? audio->processingSeconds() : 0.0;
    run (milliseconds);
    const auto wall = (juce::Time::getMillisecondCounterHiRes() - wallBefore) * 0.001;

    if (wall <= 0.0)
        return {};

    CpuShare share;
    const auto usageAfter = processUsage();
    share.process = (cpuSeconds (usageAfter) - cpuSeconds (usageBefore)) / wall;
    share.wakeUpsPerSecond = (double) (usageAfter.ru_nvcsw - usageBefore.ru_nvcsw) / wall;
    share.audio = ((audio != nullptr ? audio->processingSeconds() : 0.0) - audioBefore) / wall;
    return share;
}
} // namespace solvane::host
