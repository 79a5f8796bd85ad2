// Writes pictures of the preset browser at 1x and 2x, on its glass card over the control
// panel as the editor shows it, and alone. Disabled in normal runs:
//   solvane_browser_tests --gtest_also_run_disabled_tests --gtest_filter='BrowserPictures.*'
// writes PNGs into $SOLVANE_PICTURES_DIR (default: the temporary folder).
#include "BrowserFixture.h"
#include "ImageChecks.h"
#include "Pictures.h"

#include "editor/HelpTexts.h"
#include "editor/SolvanePanel.h"
#include "uikit/GlassOverlay.h"
#include "uikit/GlassSettings.h"
#include "uikit/LookAndFeels.h"
#include "uikit/Palette.h"

using namespace solvane::test;

namespace
{
// The plug-in window with the ADVANCED drawer open: a dark top bar over the control panel.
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

class BrowserPictures : public BrowserFixture
{
protected:
    BrowserPictures()
    {
        // What every editor sets while it lives.
        juce::LookAndFeel::setDefaultLookAndFeel (&look);
        tarn::setGlassAccent (tarn::palette::orange);
        tarn::setGlassTintAlpha (0.86f);
    }

    ~BrowserPictures() override
    {
        browser.reset();
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    }

    tarn::MenuLook look;
};
} // namespace

TEST_F (BrowserPictures, DISABLED_Write)
{
    vandrel::setFavourites ({ "F:Vocal Glow", "U:Dark Vocal" });
    vandrel::setShowHiddenPresets (true);
    vandrel::setPresetHidden ("Rap Grit", true);
    makeCurrent ("F:Vocal Forward");

    // The browser's overlay at the card scale the editor uses with the drawer open.
    EditorStandIn view (processor);
    tarn::GlassOverlay overlay (view, std::make_unique<tarn::PresetBrowser> (editorCallbacks()), { 1180, 560 }, [] {});
    view.addAndMakeVisible (overlay);
    overlay.coverParent (0.8228571f);
    const auto card = overlay.getCardBounds();

    for (const auto scale : { 1.0f, 2.0f })
    {
        writePicture (paintComponent (view, scale), "browser-in-editor", scale);
        writePicture (paintImage (card.getWidth(), card.getHeight(), [&] (juce::Graphics& g)
        {
            g.setOrigin (-card.getPosition());
            overlay.paintEntireComponent (g, true);
        }, scale), "browser", scale);
    }

    auto& empty = open();
    Access::searchBox (empty).setText ("no such preset", false);
    writePicture (paintImage (empty.getWidth(), empty.getHeight(), [&empty] (juce::Graphics& g)
    {
        g.fillAll (tarn::palette::navyWarm);
        empty.paintEntireComponent (g, true);
    }), "browser-no-match", 1.0f);
}
