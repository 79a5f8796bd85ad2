#include "BrowserFixture.h"
#include "ImageChecks.h"

#include "editor/HelpTexts.h"
#include "editor/SolvanePanel.h"
#include "uikit/GlassOverlay.h"
#include "uikit/GlassSettings.h"
#include "uikit/LookAndFeels.h"
#include "uikit/Palette.h"

using namespace solvane::test;

namespace
{
void savePng (const juce::Image& image, const juce::String& name)
{
    const juce::File folder (SOLVANE_SCREENSHOT_DIR);
    folder.createDirectory();
    const auto file = folder.getChildFile (name);
    file.deleteFile();
    juce::FileOutputStream out (file);
    ASSERT_TRUE (out.openedOk());
    ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (image, out));
}

// The largest channel difference between two colours.
int distance (juce::Colour a, juce::Colour b)
{
    return std::max ({ std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                       std::abs (a.getBlue() - b.getBlue()) });
}

bool hasColourNear (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance)
{
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (distance (image.getPixelAt (x, y), colour) <= tolerance)
                return true;

    return false;
}

// The plug-in window as the editor shows it with the ADVANCED drawer open: a dark top bar
// over the control panel.
class EditorStandIn : public juce::Component
{
public:
    explicit EditorStandIn (SolvaneProcessor& processor)
        : panel (processor, [] (const juce::String& id) { return vandrel::ui::controlHelpText (id); })
    {
        setSize (1000, 620);
        panel.setBounds (0, 40, 1000, 580);
        panel.stopTimer();
        addAndMakeVisible (panel);
    }

    void paint (juce::Graphics& g) override { g.fillAll (tarn::palette::navyDeepWarm); }

    vandrel::ui::SolvanePanel panel;
};

class BrowserPainting : public BrowserFixture
{
protected:
    BrowserPainting()
    {
        // What every editor sets while it lives.
        juce::LookAndFeel::setDefaultLookAndFeel (&look);
        tarn::setGlassAccent (tarn::palette::orange);
        tarn::setGlassTintAlpha (0.86f);
    }

    ~BrowserPainting() override
    {
        browser.reset();
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    }

    tarn::MenuLook look;
};
} // namespace

TEST_F (BrowserPainting, LooksFinishedInItsGlassCardAtOneAndTwoTimes)
{
    vandrel::setFavourites ({ "F:Vocal Glow", "U:Dark Vocal" });
    vandrel::setShowHiddenPresets (true);
    vandrel::setPresetHidden ("Rap Grit", true);
    currentKey = "F:Vocal Forward";

    // The editor's view with the browser's overlay at the card scale the editor uses.
    EditorStandIn view (processor);
    auto card = std::make_unique<tarn::PresetBrowser> (editorCallbacks());
    auto* shown = card.get();
    tarn::GlassOverlay overlay (view, std::move (card), { 1180, 560 }, [] {});
    view.addAndMakeVisible (overlay);
    overlay.coverParent (0.8228571f);

    for (const auto scale : { 1.0f, 2.0f })
        savePng (paintComponent (view, scale), "browser-in-editor-" + juce::String ((int) scale) + "x.png");

    // The browser alone, on its card, at both scales.
    const auto cardArea = overlay.getCardBounds();
    for (const auto scale : { 1.0f, 2.0f })
    {
        const auto image = paintImage (cardArea.getWidth(), cardArea.getHeight(), [&] (juce::Graphics& g)
        {
            g.setOrigin (-cardArea.getPosition());
            overlay.paintEntireComponent (g, true);
        }, scale);
        savePng (image, "browser-" + juce::String ((int) scale) + "x.png");
    }

    const auto image = paintComponent (*shown);

    // The current preset's row (third) carries the accent; the others do not.
    const juce::Rectangle<int> selectedRowEnd (1140 - 40, 140 + 2 * 40 + 4, 30, 30);
    const juce::Rectangle<int> plainRowEnd (1140 - 40, 140 + 4 * 40 + 4, 30, 30);
    EXPECT_GT (image.getPixelAt (selectedRowEnd.getCentreX(), selectedRowEnd.getCentreY()).getRed(),
               image.getPixelAt (plainRowEnd.getCentreX(), plainRowEnd.getCentreY()).getRed() + 20);

    // A favourite's star is amber, a plain one is not.
    EXPECT_TRUE (hasColourNear (image, { 262, 140 + 40, 34, 38 }, tarn::palette::amber, 40));
    EXPECT_FALSE (hasColourNear (image, { 262, 140, 34, 38 }, tarn::palette::amber, 40));
}

TEST_F (BrowserPainting, EmptySectionsSayWhatToDo)
{
    auto& b = open();
    const juce::Rectangle<int> message (262 + 290, 140 + 25, 300, 30);
    std::vector<juce::Image> images;

    for (const auto* section : { "Favourites", "Recent", "All" })
    {
        Access::chooseSection (b, section);
        Access::searchBox (b).setText (juce::String (section) == "All" ? "no such preset" : "", false);
        images.push_back (paintComponent (b).getClippedImage (message));
        EXPECT_TRUE (hasColourNear (images.back(), images.back().getBounds(), tarn::palette::greyLightWarm, 40))
            << section;
    }

    EXPECT_FALSE (sameImage (images[0], images[1]));
    EXPECT_FALSE (sameImage (images[1], images[2]));
    savePng (paintImage (b.getWidth(), b.getHeight(), [&b] (juce::Graphics& g)
    {
        g.fillAll (tarn::palette::navyWarm);
        b.paintEntireComponent (g, true);
    }), "browser-no-match.png");
}
