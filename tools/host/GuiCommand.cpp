#include "CommandArguments.h"
#include "GuiSession.h"
#include "IdleReport.h"
#include "Screenshot.h"

#include <cmath>
#include <vector>

namespace solvane::host
{
namespace
{
// One step of a gui run, done in the order given on the command line.
struct Step
{
    enum class Kind
    {
        run,
        resize,
        waitForSize,
        waitForPaint,
        waitForWindowOver,
        snapshot,
        screenSnapshot,
        controller,
        cover
    };

    Kind kind;
    juce::String text;
    juce::Rectangle<int> size;
    ControllerEvent event {};
};

juce::Rectangle<int> sizeArgument (const juce::String& option, const juce::String& text)
{
    const auto width = text.upToFirstOccurrenceOf ("x", false, false);
    const auto height = text.fromFirstOccurrenceOf ("x", false, false);
    const auto w = numberArgument (option, width), h = numberArgument (option, height);

    if (! (w >= 1.0 && w <= 8192.0 && h >= 1.0 && h <= 8192.0) || w != std::floor (w) || h != std::floor (h))
        fail (option + " wants WIDTHxHEIGHT in whole pixels, got: " + text);

    return { (int) w, (int) h };
}

// An area of the window as X,Y,W,H in whole pixels.
juce::Rectangle<int> areaArgument (const juce::String& option, const juce::String& text)
{
    const auto parts = juce::StringArray::fromTokens (text, ",", {});

    if (parts.size() != 4)
        fail (option + " wants X,Y,W,H in whole pixels, got: " + text);

    int numbers[4] {};

    for (int i = 0; i < 4; ++i)
    {
        const auto value = numberArgument (option, parts[i].trim());

        if (! (value >= (i < 2 ? 0.0 : 1.0) && value <= 8192.0) || value != std::floor (value))
            fail (option + " wants X,Y,W,H in whole pixels, got: " + text);

        numbers[i] = (int) value;
    }

    return { numbers[0], numbers[1], numbers[2], numbers[3] };
}

// A point of the window as X,Y in whole pixels, held as an empty area there.
juce::Rectangle<int> pointArgument (const juce::String& option, const juce::String& text)
{
    const auto parts = juce::StringArray::fromTokens (text, ",", {});

    if (parts.size() != 2)
        fail (option + " wants X,Y in whole pixels, got: " + text);

    const auto x = numberArgument (option, parts[0].trim()), y = numberArgument (option, parts[1].trim());

    if (! (x >= 0.0 && x <= 8192.0 && y >= 0.0 && y <= 8192.0) || x != std::floor (x) || y != std::floor (y))
        fail (option + " wants X,Y in whole pixels, got: " + text);

    return { (int) x, (int) y, 0, 0 };
}

juce::String sizeText (juce::Rectangle<int> size)
{
    return juce::String (size.getWidth()) + "x" + juce::String (size.getHeight());
}

juce::String timersText (const std::optional<std::pair<int, int>>& counts)
{
    return counts.has_value() ? "host timers " + juce::String (counts->first) + ", descriptors " + juce::String (counts->second)
                              : juce::String ("no host timers");
}

void doStep (GuiSession& session, const Step& step, juce::StringArray& report)
{
    switch (step.kind)
    {
        case Step::Kind::run:
            session.watchPaint();
            session.runProgram (step.text);
            session.run (300);
            break;

        case Step::Kind::resize:
        {
            const auto taken = session.resizeEditor (step.size.getWidth(), step.size.getHeight());
            session.waitForSize (taken);
            report.add ("resized to " + sizeText (step.size) + ": editor " + sizeText (taken));
            break;
        }

        case Step::Kind::waitForSize:
            session.waitForSize (step.size);
            break;

        case Step::Kind::waitForPaint:
            session.waitForPaint (step.size);
            break;

        case Step::Kind::waitForWindowOver:
            session.waitForWindowOver (step.size.getPosition());
            break;

        case Step::Kind::snapshot:
            writeScreenshot (session.screenshot(), step.text);
            report.add ("snapshot " + sizeText (session.windowBounds()) + ": " + outputFile (step.text).getFullPathName());
            break;

        case Step::Kind::screenSnapshot:
            writeScreenshot (session.screenshotOfScreen(), step.text);
            report.add ("screen snapshot, window " + sizeText (session.windowBounds()) + ": "
                        + outputFile (step.text).getFullPathName());
            break;

        case Step::Kind::cover:
            session.coverArea (step.size, 400);
            session.run (300);
            break;

        case Step::Kind::controller:
            session.sendController ((int) step.event.sample, step.event.channel, step.event.controller, step.event.value);
            session.run (300);
            break;
    }
}
} // namespace

// Opens the editor with audio running and screenshots it, then does the steps in order:
// outside programs (xdotool) against the window, host resizes, waits for a size or for the
// plug-in to have drawn an area since the last program started, control
// changes from a MIDI controller, another window laid over an area of the window for a moment,
// more screenshots of the window or the whole screen. With --host-keeps-focus the editor opens
// as Ardour opens it and the window takes the keyboard focus for itself when it is mapped and
// on every click, as Ardour's under a click-to-focus window manager.
// Afterwards it can screenshot again, close and reopen the editor many times, measure the CPU
// an idle open window takes, show parameters as the plug-in reports them and save the
// plug-in's own state.
int gui (HostedPlugin& plugin, const juce::StringArray& args, std::ostream& out)
{
    juce::String screenshotPath, afterPath, pluginStatePath;
    std::vector<Step> steps;
    juce::StringArray shown;
    int idleMilliseconds = 0;
    int reopenings = 0;
    float scale = 1.0f;
    bool keepFocus = false;

    for (int i = 0; i < args.size(); ++i)
    {
        const auto& option = args[i];
        const auto hasValue = i + 1 < args.size();

        if (option == "--screenshot" && hasValue)
            screenshotPath = args[++i];
        else if (option == "--run" && hasValue)
            steps.push_back ({ Step::Kind::run, args[++i], {} });
        else if (option == "--resize" && hasValue)
            steps.push_back ({ Step::Kind::resize, {}, sizeArgument (option, args[++i]) });
        else if (option == "--wait-size" && hasValue)
            steps.push_back ({ Step::Kind::waitForSize, {}, sizeArgument (option, args[++i]) });
        else if (option == "--wait-paint" && hasValue)
            steps.push_back ({ Step::Kind::waitForPaint, {}, areaArgument (option, args[++i]) });
        else if (option == "--wait-window" && hasValue)
            steps.push_back ({ Step::Kind::waitForWindowOver, {}, pointArgument (option, args[++i]) });
        else if (option == "--snapshot" && hasValue)
            steps.push_back ({ Step::Kind::snapshot, args[++i], {} });
        else if (option == "--screen-snapshot" && hasValue)
            steps.push_back ({ Step::Kind::screenSnapshot, args[++i], {} });
        else if (option == "--cover" && hasValue)
            steps.push_back ({ Step::Kind::cover, {}, areaArgument (option, args[++i]) });
        else if (option == "--host-keeps-focus")
            keepFocus = true;
        else if (option == "--cc" && hasValue)
            steps.push_back ({ Step::Kind::controller, {}, {}, controllerArgument (args[++i]) });
        else if (option == "--plugin-state" && hasValue)
            pluginStatePath = args[++i];
        else if (option == "--after" && hasValue)
            afterPath = args[++i];
        else if (option == "--show")
            shown.addArray (optionValues (args, i));
        else if (option == "--scale" && hasValue)
        {
            scale = (float) numberArgument (option, args[++i]);

            if (! (scale >= 0.5f && scale <= 4.0f))
                fail ("--scale wants 0.5 to 4");
        }
        else if (option == "--reopen" && hasValue)
        {
            const auto times = numberArgument (option, args[++i]);

            if (! (times >= 1.0 && times <= 1000.0) || times != std::floor (times))
                fail ("--reopen wants 1 to 1000 times");

            reopenings = (int) times;
        }
        else if (option == "--idle-cpu" && hasValue)
        {
            const auto seconds = numberArgument (option, args[++i]);

            if (! (seconds > 0.0 && seconds <= 120.0))
                fail ("--idle-cpu wants 0 to 120 seconds");

            idleMilliseconds = (int) std::lround (seconds * 1000.0);
        }
        else
            fail ("unknown or incomplete option: " + option);
    }

    if (screenshotPath.isEmpty())
        fail ("gui wants --screenshot OUT.png");

    for (const auto& id : shown)
        if (! plugin.currentText (id).has_value())
            fail ("--show: unknown parameter: " + id);

    GuiSession session (plugin);
    session.startAudio();
    const auto audioAlone = idleMilliseconds > 0 ? session.cpuShareOver (idleMilliseconds) : GuiSession::CpuShare();

    if (keepFocus)
        session.keepFocusOnHostWindow();

    const auto size = session.openEditor (scale);
    session.waitForSize (size);
    session.run (1200);

    const auto picture = session.screenshot();
    writeScreenshot (picture, screenshotPath);

    juce::StringArray report;
    juce::String lastProgram;

    for (const auto& step : steps)
    {
        try
        {
            doStep (session, step, report);
        }
        catch (const std::exception& e)
        {
            // A step that fails on a loaded machine is told with what came before it and a
            // picture of the screen as it stood, so that a failure seen once can be read.
            const auto failedShot = juce::File (outputFile (screenshotPath)).withFileExtension ("failed.png");
            juce::String context = juce::String (e.what());

            try
            {
                writeScreenshot (session.screenshotOfScreen(), failedShot.getFullPathName());
                context << "\nthe screen then: " << failedShot.getFullPathName();
            }
            catch (const std::exception&)
            {
            }

            if (lastProgram.isNotEmpty())
                context << "\nafter: " << lastProgram;

            fail (context);
        }

        if (step.kind == Step::Kind::run)
            lastProgram = step.text;
    }

    if (afterPath.isNotEmpty())
        writeScreenshot (session.screenshot(), afterPath);

    const auto withWindow = idleMilliseconds > 0 ? session.cpuShareOver (idleMilliseconds) : GuiSession::CpuShare();
    const auto finalSize = session.windowBounds();

    juce::StringArray shownTexts;

    for (const auto& id : shown)
        shownTexts.add (id + ": " + plugin.currentText (id).value_or (juce::String()));

    // With the editor still open, as a host saves a session with the plug-in's window up.
    if (pluginStatePath.isNotEmpty())
    {
        const auto state = plugin.getPluginState();
        const auto file = outputFile (pluginStatePath);

        if (! state.has_value() || ! file.replaceWithData (state->getData(), state->getSize()))
            fail ("cannot write the plug-in's state to " + pluginStatePath);
    }

    session.closeEditor();
    session.run (200);

    if (reopenings > 0)
    {
        // The window comes and goes while the audio keeps running, as a user flicks through
        // a host's plug-in windows; what the plug-in registers with the host must come back
        // to what it was with the window closed.
        const auto before = plugin.hostTimersAndDescriptors();

        for (int i = 0; i < reopenings; ++i)
        {
            session.openEditor (scale);
            session.run (5);
            session.closeEditor();
            session.run (5);
        }

        session.run (200);
        report.add ("reopened " + juce::String (reopenings) + " times: " + timersText (before) + " before, "
                    + timersText (plugin.hostTimersAndDescriptors()) + " after");
    }

    out << plugin.format() << " editor " << size.getWidth() << "x" << size.getHeight() << ", screenshot "
        << outputFile (screenshotPath).getFullPathName() << " (" << distinctColours (picture) << " distinct colours)\n";

    for (const auto& line : report)
        out << line << "\n";

    if (keepFocus)
        out << "host took the keyboard focus on " << session.focusTakenOnClicks() << " clicks\n";

    if (afterPath.isNotEmpty())
        out << "after: window " << finalSize.getWidth() << "x" << finalSize.getHeight() << ", screenshot "
            << outputFile (afterPath).getFullPathName() << "\n";

    if (idleMilliseconds > 0)
        for (const auto& line : idleReport (audioAlone, withWindow, idleMilliseconds))
            out << line << "\n";

    for (const auto& line : shownTexts)
        out << line << "\n";

    return 0;
}
} // namespace solvane::host
