/*
 * Command-line helpers that report any bad argument by throwing Failure through fail, with a
 * message naming the option and the text given. optionValues collects the values that follow an
 * option, and the other helpers parse single arguments into finite numbers, files resolved against
 * the working directory, MIDI controller events and timed parameter changes, or write an image to
 * a PNG file.
 */
#include "CommandArguments.h"

#include <cmath>
#include <cstdlib>
#include <vector>

namespace solvane::host
{
void fail (const juce::String& reason)
{
    throw Failure (reason.toStdString());
}

juce::StringArray optionValues (const juce::StringArray& args, int& i)
{
    const auto& option = args[i];
    juce::StringArray values;

    // Takes every following argument up to the next one starting with "--" and leaves i on the
    // last value taken; for "--in a b --out" with i on "--in" it yields a, b and ends on b.
    while (i + 1 < args.size() && ! args[i + 1].startsWith ("--"))
        values.add (args[++i]);

    if (values.isEmpty())
        fail ("unknown or incomplete option: " + option);

    return values;
}

juce::File fileArgument (const juce::String& path)
{
    // Relative paths resolve against the current working directory.
    return juce::File::getCurrentWorkingDirectory().getChildFile (path);
}

double numberArgument (const juce::String& option, const juce::String& text)
{
    const auto trimmed = text.trim();
    char* end = nullptr;
    const auto value = std::strtod (trimmed.toRawUTF8(), &end);

    // strtod must consume the whole trimmed text, so "", "12abc", infinities and NaN all fail.
    if (trimmed.isEmpty() || end == nullptr || *end != '\0' || ! std::isfinite (value))
        fail (option + " wants a number, got: " + text);

    return value;
}

juce::File outputFile (const juce::String& path)
{
    const auto file = fileArgument (path);

    if (file.isDirectory())
        fail ("output is a folder, not a file: " + path);

    return file;
}

ControllerEvent controllerArgument (const juce::String& text)
{
    const auto fields = juce::StringArray::fromTokens (text, ":", {});
    std::vector<double> numbers;

    for (const auto& field : fields)
        numbers.push_back (numberArgument ("--cc", field));

    const auto whole = [&] (size_t i, double lo, double hi)
    { return numbers[i] == std::floor (numbers[i]) && numbers[i] >= lo && numbers[i] <= hi; };

    // For "480:1:7:100" this gives sample 480, channel 1, controller 7, value 100; "480:0:7:100"
    // fails on the channel.
    if (numbers.size() != 4 || ! whole (0, 0.0, 1.0e12) || ! whole (1, 1.0, 16.0) || ! whole (2, 0.0, 127.0) || ! whole (3, 0.0, 127.0))
        fail ("--cc wants SAMPLE:CHANNEL:CONTROLLER:VALUE (channel 1 to 16, controller and value 0 to 127), got: " + text);

    return { (juce::int64) numbers[0], (int) numbers[1], (int) numbers[2], (int) numbers[3] };
}

ParameterChangeEvent parameterChangeArgument (const juce::String& text)
{
    const auto setting = text.fromFirstOccurrenceOf (":", false, false);
    const auto id = setting.upToFirstOccurrenceOf ("=", false, false).trim();
    // For "960:gain=-6 dB" this gives sample 960, id "gain" and value "-6 dB"; an unshaped text
    // gets position -1, which the check below rejects.
    const auto shaped = text.contains (":") && setting.contains ("=") && id.isNotEmpty();
    const auto position = shaped ? numberArgument ("--change", text.upToFirstOccurrenceOf (":", false, false)) : -1.0;

    if (position != std::floor (position) || position < 0.0 || position > 1.0e12)
        fail ("--change wants SAMPLE:ID=VALUE, got: " + text);

    return { (juce::int64) position, id, setting.fromFirstOccurrenceOf ("=", false, false).trim() };
}

void writeScreenshot (const juce::Image& picture, const juce::String& path)
{
    const auto target = outputFile (path);
    // The old file is removed first because FileOutputStream appends to an existing file.
    target.deleteFile();
    juce::FileOutputStream stream (target);
    juce::PNGImageFormat png;

    if (! stream.openedOk() || ! png.writeImageToStream (picture, stream))
        fail ("cannot write screenshot: " + path);
}
} // namespace solvane::host
