/*
 * Builds the about card from its AboutInfo record: three keys, two text rows, and a line of keys
 * placed under the rows. refresh() is where the card reads the update state, rebuilds the rows,
 * enables or disables the check key, lays the keys out again and repaints. The constructor,
 * checkForUpdates() and that check's completion all end by calling it. The checking and
 * checkMessage fields carry a running check's state from checkForUpdates() to its completion.
 */
#include "AboutCard.h"

#include "compat/DesktopOpen.h"
#include "uikit/FallbackText.h"
#include "uikit/Fonts.h"
#include "uikit/GlassPainters.h"

#include <cmath>

namespace tarn
{
namespace
{
using aboutCardLayout::columnX;
using aboutCardLayout::rowHeight;

juce::Font keyFont()
{
    return fontFor (typeface::condensedBold, 14.0f, 0.08f);
}

// The domain part of the site address; the site key uses it upper-cased as its caption and
// unchanged in its tooltip.
juce::String hostName (const juce::String& address)
{
    return juce::URL (address).getDomain();
}

juce::String updateText (const int kind, const juce::String& version, const bool checking,
                         const juce::String& checkMessage)
{
    // A running check wins over any kind. For notChecked, or any unknown kind, the last
    // completion's message shows if there is one; otherwise "Not checked". Example: not checking,
    // kind available, version "2.1" gives "Version 2.1 available".
    if (checking)
        return "Checking...";

    switch (kind)
    {
        case AboutUpdate::available:
            return "Version " + version + " available";
        case AboutUpdate::upToDate:
            return "Up to date";
        case AboutUpdate::failed:
            return "Could not check";
        default:
            return checkMessage.isNotEmpty() ? checkMessage : juce::String ("Not checked");
    }
}
} // namespace

AboutCard::Key::Key (const juce::String& text, const juce::Colour* accentColour)
    : juce::Button (text), accent (accentColour)
{
    setWantsKeyboardFocus (false);
}

juce::Colour AboutCard::textOnAccent (const juce::Colour accentColour)
{
    // Accents brighter than 0.55 get the dark navy text; darker ones get white.
    return accentColour.getPerceivedBrightness() > 0.55f ? palette::navyDeepWarm : juce::Colours::white;
}

void AboutCard::Key::paintButton (juce::Graphics& g, const bool highlighted, const bool down)
{
    // Inset one pixel on each side, with the size clamped at zero so a component under 2 pixels
    // gives an empty area rather than a negative one.
    const juce::Rectangle<float> area (1.0f, 1.0f, (float) juce::jmax (0, getWidth() - 2),
                                       (float) juce::jmax (0, getHeight() - 2));

    if (accent == nullptr)
    {
        drawGlassKey (g, area, getButtonText(), highlighted, down, isEnabled(), false, false, 14.0f);
        return;
    }

    // A disabled key fades its fill, rim and text to 40% alpha.
    const auto fade = isEnabled() ? 1.0f : 0.4f;
    auto fill = *accent;

    // Hover brightens and a press darkens; a key that is pressed while hovered gets both.
    if (highlighted)
        fill = fill.brighter (0.12f);

    if (down)
        fill = fill.darker (0.15f);

    g.setColour (fill.withMultipliedAlpha (fade));
    g.fillRoundedRectangle (area, 6.0f);

    g.setColour (palette::cream.withAlpha (0.18f * fade));
    g.drawRoundedRectangle (1.5f, 1.5f, (float) juce::jmax (0, getWidth() - 3), (float) juce::jmax (0, getHeight() - 3),
                            6.0f, 1.0f);

    g.setColour (textOnAccent (*accent).withMultipliedAlpha (fade));
    g.setFont (keyFont());
    drawText (g, getButtonText(), area.translated (0.0f, down ? 1.0f : 0.0f), juce::Justification::centred);
}

// checkKey keeps a pointer to info.accent. This works because info is declared before the keys, so
// it is built first and lives as long as the card.
AboutCard::AboutCard (AboutInfo aboutInfo)
    : info (std::move (aboutInfo)),
      checkKey ("CHECK FOR UPDATES", &info.accent),
      manualKey ("MANUAL", nullptr),
      siteKey (hostName (info.websiteUrl).toUpperCase(), nullptr)
{
    checkKey.setTooltip ("Look for a newer version now");
    manualKey.setTooltip ("Open the user manual");
    siteKey.setTooltip ("Open " + hostName (info.websiteUrl) + " in your browser");

    checkKey.onClick = [this] { checkForUpdates(); };
    manualKey.onClick = [this] { openManual(); };
    siteKey.onClick = [this] { compat::openWebAddress (info.websiteUrl); };

    for (auto* key : { &checkKey, &manualKey, &siteKey })
        addAndMakeVisible (key);

    // Builds the rows and places the keys before the first paint.
    refresh();
}

AboutCard::~AboutCard() = default;

void AboutCard::refresh()
{
    // With no update callback, a default AboutUpdate is used: notChecked, with no version.
    const auto state = info.update ? info.update() : AboutUpdate {};
    updateKind = state.kind;
    updateVersion = state.version;

    auto version = info.version;

    // Example: version "1.2" with build 40 gives "1.2 (build 40)", then a separator and "64-bit".
    // A build of zero or less is left out.
    if (info.build > 0)
        version << " (build " << info.build << ")";

    version << juce::String (juce::CharPointer_UTF8 (" \xc2\xb7 ")) << "64-bit";

    // The Updates value is highlighted only when an update is available and no check is running.
    rows = { { "Version", version, false },
             { "Updates", updateText (updateKind, updateVersion, checking, checkMessage),
               ! checking && updateKind == AboutUpdate::available } };

    checkKey.setEnabled (! checking);
    // The rows feed rowsTop(), and rowsTop() sets the keys' y, so the keys are placed again.
    resized();
    repaint();
}

void AboutCard::checkForUpdates()
{
    // Does nothing with no checkNow callback or while a check is already running.
    if (! info.checkNow || checking)
        return;

    checking = true;
    checkMessage = {};
    refresh();

    // The completion may come after the card is deleted; the SafePointer is then null and the
    // result is dropped.
    info.checkNow ([self = juce::Component::SafePointer<AboutCard> (this)] (const juce::String& result)
    {
        if (auto* card = self.getComponent())
        {
            card->checking = false;
            card->checkMessage = result;
            card->refresh();
        }
    });
}

void AboutCard::openManual()
{
    // The openManual callback wins over the manual address; with neither, nothing happens.
    if (info.openManual)
        info.openManual();
    else if (info.manualUrl.isNotEmpty())
        compat::openWebAddress (info.manualUrl);
}

int AboutCard::rowsTop() const
{
    // Centres the rows plus 218 pixels below them, and never starts above 52. Example: height 420
    // with two rows gives (420 − 72 − 218) / 2 + 52 = 117.
    return juce::jmax (52, (getHeight() - rowHeight * (int) rows.size() - 218) / 2 + 52);
}

void AboutCard::resized()
{
    // The keys sit 28 pixels below the last row; with the example above, 117 + 72 + 28 = 217.
    const auto y = rowsTop() + rowHeight * (int) rows.size() + 28;
    auto x = columnX;

    for (auto* key : { &checkKey, &manualKey, &siteKey })
    {
        // Hidden keys take no space. Visible keys run left to right from columnX, each 40 pixels
        // wider than its caption, with 10 pixels between them.
        if (! key->isVisible())
            continue;

        const auto width = (int) std::ceil (textWidth (keyFont(), key->getButtonText())) + 40;
        key->setBounds (x, y, width, rowHeight);
        x += width + 10;
    }
}
} // namespace tarn
