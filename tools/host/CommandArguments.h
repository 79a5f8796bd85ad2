#pragma once

#include "HostedPlugin.h"

#include <juce_graphics/juce_graphics.h>

#include <ostream>
#include <stdexcept>

namespace solvane::host
{
// A refusal carried up to the command's caller as its one error line.
struct Failure : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

[[noreturn]] void fail (const juce::String& reason);

// The values of the option at args[i]: every argument after it up to the next option (one
// that starts with "--"), at least one; i moves to the last of them.
juce::StringArray optionValues (const juce::StringArray& args, int& i);

// A path as given, relative to the working folder.
juce::File fileArgument (const juce::String& path);

// The whole text must be a number: JUCE's own parsing reads "abc" as 0 and "12x" as 12,
// which would quietly turn a typing error into another setting.
double numberArgument (const juce::String& option, const juce::String& text);

// Where a command writes its result. The old file makes way, but a folder of that name is
// never removed in its place.
juce::File outputFile (const juce::String& path);

// "--cc SAMPLE:CHANNEL:CONTROLLER:VALUE": a control change at a sample (of the input, or of
// the next audio block for gui).
struct ControllerEvent
{
    juce::int64 sample = 0;
    int channel = 1, controller = 0, value = 0;
};

ControllerEvent controllerArgument (const juce::String& text);

// "--change SAMPLE:ID=VALUE": a parameter change the host sends with the block that holds
// that sample of the input, as automation does while a render runs.
struct ParameterChangeEvent
{
    juce::int64 sample = 0;
    juce::String id, value;
};

ParameterChangeEvent parameterChangeArgument (const juce::String& text);

void writeScreenshot (const juce::Image& picture, const juce::String& path);

// The gui command (GuiCommand.cpp).
int gui (HostedPlugin& plugin, const juce::StringArray& args, std::ostream& out);
} // namespace solvane::host
