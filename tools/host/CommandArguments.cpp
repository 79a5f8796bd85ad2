#include "CommandArguments.h"

#include <cmath>
#include <cstdlib>

namespace solvane::host
{
void fail (const juce::String& reason)
{
    throw Failure (reason.toStdString());
}

juce::File fileArgument (const juce::String& path)
{
    return juce::File::getCurrentWorkingDirectory().getChildFile (path);
}

double numberArgument (const juce::String& option, const juce::String& text)
{
    const auto trimmed = text.trim();
    char* end = nullptr;
    const auto value = std::strtod (trimmed.toRawUTF8(), &end);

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

void writeScreenshot (const juce::Image& picture, const juce::String& path)
{
    const auto target = outputFile (path);
    target.deleteFile();
    juce::FileOutputStream stream (target);
    juce::PNGImageFormat png;

    if (! stream.openedOk() || ! png.writeImageToStream (picture, stream))
        fail ("cannot write screenshot: " + path);
}
} // namespace solvane::host
