// Writes pictures of the metadata plate, the quick start and the about card at 1x and 2x,
// each over the control panel as the editor shows it, and the cards alone. Disabled in
// normal runs:
//   solvane_browser_tests --gtest_also_run_disabled_tests --gtest_filter='CardPictures.*'
// writes PNGs into $SOLVANE_PICTURES_DIR (default: the temporary folder).
#include "ImageChecks.h"
#include "MouseEvents.h"
#include "Pictures.h"

#include "browser/AboutInformation.h"
#include "browser/DrawableResource.h"
#include "browser/PresetMetaPlate.h"
#include "browser/QuickStartTiles.h"
#include "editor/HelpTexts.h"
#include "editor/SolvanePanel.h"
#include "framework/PresetCatalogue.h"
#include "processor/SolvaneProcessor.h"
#include "uikit/GlassOverlay.h"
#include "uikit/GlassSettings.h"
#include "uikit/LookAndFeels.h"
#include "uikit/Palette.h"

using namespace solvane::test;

namespace
{
constexpr float scales[] = { 1.0f, 2.0f };
constexpr float cardScale = 0.8228571f; // every card's overlay scale with the drawer open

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

class CardPictures : public ::testing::Test
{
protected:
    CardPictures()
    {
        // What every editor sets while it lives.
        juce::LookAndFeel::setDefaultLookAndFeel (&look);
        tarn::setGlassAccent (tarn::palette::orange);
        tarn::setGlassTintAlpha (0.86f);
    }

    ~CardPictures() override { juce::LookAndFeel::setDefaultLookAndFeel (nullptr); }

    // The card in the editor's glass overlay, pictured in the editor and alone.
    void writeInOverlay (std::unique_ptr<juce::Component> card, juce::Point<int> size, const juce::String& name)
    {
        EditorStandIn view (processor);
        tarn::GlassOverlay overlay (view, std::move (card), size, [] {});
        view.addAndMakeVisible (overlay);
        overlay.coverParent (cardScale);
        const auto area = overlay.getCardBounds();

        for (const auto scale : scales)
        {
            const auto inEditor = paintComponent (view, scale);
            EXPECT_GT (inkedPixels (inEditor), 0);
            writePicture (inEditor, name + "-in-editor", scale);
            writePicture (paintImage (area.getWidth(), area.getHeight(), [&] (juce::Graphics& g)
            {
                g.setOrigin (-area.getPosition());
                overlay.paintEntireComponent (g, true);
            }, scale), name, scale);
        }
    }

    tarn::MenuLook look;
    SolvaneProcessor processor;
};
} // namespace

TEST_F (CardPictures, DISABLED_MetadataPlate)
{
    EditorStandIn view (processor);
    tarn::PresetMetaPlate::Options options { { "User", "Vocals", "Drums", "Bass", "Instruments", "Mix Bus", "Creative" },
                                             {},
                                             { "bright", "vintage", "vocal", "warm" } };
    auto* plate = tarn::PresetMetaPlate::show (view, "Save preset as", true,
                                               { "Dark Vocal", "Vocals", { "warm", "airy", "intimate", "close-mic",
                                                                           "radio", "tape", "lo-fi" },
                                                 "Close and warm, for spoken word" },
                                               options, {}, 1.0f);

    for (const auto scale : scales)
        writePicture (paintComponent (view, scale), "plate", scale);

    // With the tag entry open, a tag typed and its suggestion beside it, the pointer on SAVE.
    plate->mouseDown (mouseEventAt (*plate, { plate->tagsWell().getRight() - 4, plate->tagsWell().getCentreY() }));
    plate->getTagBox().setText ("vi", juce::dontSendNotification);
    plate->mouseMove (mouseEventAt (*plate, plate->saveKey().getCentre(), {}));
    writePicture (paintComponent (view, 2.0f), "plate-adding-tag", 2.0f);

    plate->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    tarn::PresetMetaPlate::show (view, "Edit preset", false, { "Bright Lead", "User", {}, {} }, options, {}, 1.0f);
    writePicture (paintComponent (view, 1.0f), "plate-fixed-name", 1.0f);
}

TEST_F (CardPictures, DISABLED_QuickStart)
{
    const auto picks = vandrel::ui::quickStartTiles (vandrel::buildPresetCatalogue (processor.parameters), "Kick Thump");
    writeInOverlay (std::make_unique<vandrel::ui::QuickStartPanel> (picks.tiles, picks.selected,
                                                                    vandrel::ui::QuickStartPanel::Callbacks {},
                                                                    tarn::loadDrawableResource ("wordmark-cream.svg")),
                    { 1100, 470 }, "quick-start");
}

TEST_F (CardPictures, DISABLED_AboutCard)
{
    auto info = vandrel::ui::aboutInfo();
    info.update = [] { return tarn::AboutUpdate { tarn::AboutUpdate::available, "1.0.3" }; };
    writeInOverlay (std::make_unique<tarn::AboutCard> (std::move (info)), { 960, 420 }, "about");

    info = vandrel::ui::aboutInfo();
    info.update = [] { return tarn::AboutUpdate {}; };
    writeInOverlay (std::make_unique<tarn::AboutCard> (std::move (info)), { 960, 420 }, "about-not-checked");
}
