#include "Palette.h"

namespace tarn
{
namespace palette
{
// juce::Colour has no constexpr constructor in JUCE 7, so the base colours are initialised
// dynamically. They are defined here, before the warm colours that read them, because
// initialisation within one file follows the order of definition.
const juce::Colour navy { 0xff172036u };
const juce::Colour slate { 0xff222d48u };
const juce::Colour navyDeep { 0xff0e1424u };
const juce::Colour steel { 0xff323e5cu };
const juce::Colour steelMid { 0xff4a5672u };
const juce::Colour paper { 0xfff4f1eau };
const juce::Colour amber { 0xffe4a43cu };
const juce::Colour sand { 0xfff5deaeu };
const juce::Colour cream { 0xfff4e7ceu };
const juce::Colour creamLight { 0xfffff3d6u };
const juce::Colour ink { 0xff1d1a10u };
const juce::Colour grey { 0xff8c95a8u };
const juce::Colour greyDark { 0xff68728au };
const juce::Colour greyLight { 0xffb3b9c6u };
const juce::Colour mist { 0xffd5d8dfu };
const juce::Colour mistLight { 0xffebecefu };
const juce::Colour warmBrown { 0xff8a5638u };
const juce::Colour leather { 0xff5c3b2au };
const juce::Colour espresso { 0xff2a1a12u };
const juce::Colour orange { 0xffff9a3cu };
const juce::Colour tan { 0xffd7c0a0u };
const juce::Colour signalRed { 0xffd8432au };
const juce::Colour ivory { 0xfffff1eau };

const juce::Colour navyWarm = warmTint (navy);
const juce::Colour slateWarm = warmTint (slate);
const juce::Colour navyDeepWarm = warmTint (navyDeep);
const juce::Colour steelWarm = warmTint (steel);
const juce::Colour steelMidWarm = warmTint (steelMid);
const juce::Colour paperWarm = warmTint (paper);
const juce::Colour greyWarm = warmTint (grey);
const juce::Colour greyDarkWarm = warmTint (greyDark);
const juce::Colour greyLightWarm = warmTint (greyLight);
const juce::Colour mistWarm = warmTint (mist);
const juce::Colour mistLightWarm = warmTint (mistLight);
} // namespace palette

juce::Colour warmTint (const juce::Colour colour) noexcept
{
    // The reference is spelled out rather than read from palette::warmBrown: this routine runs
    // during static initialisation and must not depend on another global being ready.
    const juce::Colour warm { 0xff8a5638u };
    const auto lightness = colour.getLightness();

    const auto target = juce::Colour::fromHSL (warm.getHue(), warm.getSaturationHSL(), lightness, colour.getFloatAlpha());
    auto mixed = colour.interpolatedWith (target, 0.6f);

    if (lightness < 0.5f)
        mixed = mixed.withMultipliedBrightness (0.85f);

    return mixed;
}
} // namespace tarn
