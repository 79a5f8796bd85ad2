// Typed texts through every parameter's text-to-value: the processor's own parameters (the
// host's and the panel's value editor's road) and the CLAP wrapper's text_to_value. Every
// value read is finite and inside its range, and the text shown for it reads back to the
// same value and text.
#include "ClapFuzzHost.h"
#include "FuzzSupport.h"

#include "processor/SolvaneProcessor.h"

#include <cmath>
#include <memory>

using namespace solvane::fuzz;

namespace
{
// Kept for the whole run, like JUCE itself (see initialiseOnce).
SolvaneProcessor& processor()
{
    static auto* instance = new SolvaneProcessor();
    return *instance;
}

ClapFuzzHost& clapHost()
{
    static auto* instance = new ClapFuzzHost();
    return *instance;
}

void checkProcessorParameter (juce::AudioProcessorParameter& parameter, const juce::String& typed)
{
    const auto value = parameter.getValueForText (typed);
    require (std::isfinite (value) && value >= 0.0f && value <= 1.0f, "a typed text gives a value outside 0 to 1");

    const auto shown = parameter.getText (value, 1024);
    const auto reread = parameter.getValueForText (shown);
    require (std::isfinite (reread) && reread >= 0.0f && reread <= 1.0f, "a shown text gives a value outside 0 to 1");
    require (parameter.getText (reread, 1024) == shown, "a shown text does not read back to itself");
}

void checkClapParameter (const clap_param_info_t& info, const char* typed)
{
    const auto& host = clapHost();
    double value = 0.0;

    if (! host.params().text_to_value (&host.plugin(), info.id, typed, &value))
        return;

    require (std::isfinite (value) && value >= info.min_value && value <= info.max_value,
             "CLAP text_to_value gives a value outside the parameter's range");

    char shown[256] {};
    require (host.params().value_to_text (&host.plugin(), info.id, value, shown, sizeof (shown)), "CLAP value_to_text fails");

    double reread = 0.0;
    require (host.params().text_to_value (&host.plugin(), info.id, shown, &reread), "CLAP refuses the text it showed");

    char shownAgain[256] {};
    require (host.params().value_to_text (&host.plugin(), info.id, reread, shownAgain, sizeof (shownAgain)), "CLAP value_to_text fails");
    require (juce::String (shown) == juce::String (shownAgain), "a CLAP value text does not read back to itself");
}

void writeSeeds()
{
    // Every parameter's own texts at a few values, and the shapes people type.
    juce::StringArray texts { "0", "-3.5 dB", "+12", "1.6 kHz", "80 Hz", "50 %", "Off", "On", "1e3", "  7  ", "" };

    for (auto* parameter : processor().getParameters())
        for (const auto value : { 0.0f, 0.37f, 1.0f })
            texts.addIfNotAlreadyThere (parameter->getText (value, 1024));

    for (const auto& text : texts)
        writeSeed (text);
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    initialiseOnce();
    writeSeedsIfAsked (writeSeeds);
    processor();
    clapHost();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    // A host hands JUCE's parameters text it has already decoded, so they only see
    // well-formed text; a CLAP host hands over whatever bytes it has.
    if (const auto typed = textOf (data, size))
        for (auto* parameter : processor().getParameters())
            checkProcessorParameter (*parameter, *typed);

    const std::string bytes (reinterpret_cast<const char*> (data), size);
    const auto& host = clapHost();

    for (uint32_t i = 0, n = host.params().count (&host.plugin()); i < n; ++i)
    {
        clap_param_info_t info {};
        require (host.params().get_info (&host.plugin(), i, &info), "a parameter has no info");
        checkClapParameter (info, bytes.c_str());
    }

    return 0;
}
