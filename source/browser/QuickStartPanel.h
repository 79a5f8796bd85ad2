#pragma once

#include "uikit/GlassButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace vandrel::ui
{
// The welcome card: one tile per quick-start factory preset, from which the user picks a
// starting point, and the check box that opens it with every editor. It holds no processor
// and no store: the tiles come by value and every action goes out through the callbacks.
// Shown in the editor's glass overlay at 1100 x 470.
class QuickStartPanel : public juce::Component
{
public:
    struct Tile
    {
        juce::String title;       // the preset's name in capitals
        juce::String description;
        juce::String summary;     // the settings summary line
        juce::String presetName;  // handed to pick
    };

    // Each may be empty; an empty one is skipped.
    struct Callbacks
    {
        std::function<void (const juce::String& presetName)> pick;
        std::function<void()> browseAll;
        std::function<void()> close;
        std::function<bool()> showAtStartup;
        std::function<void (bool)> setShowAtStartup;
    };

    static constexpr int panelWidth = 1100;
    static constexpr int panelHeight = 470;

    QuickStartPanel (std::vector<Tile> tiles, int selected, Callbacks callbacks, std::unique_ptr<juce::Drawable> logo);
    ~QuickStartPanel() override;

    // The first tile containing the point (right and bottom edges outside), else -1.
    int tileAt (juce::Point<int> position) const;
    static juce::Rectangle<int> tileBounds (int index);

    // Picks the selected tile's preset, then closes.
    void start();

    int getSelected() const noexcept { return selected; }
    juce::Button& getBrowseAllKey() noexcept { return browseAllKey; }
    juce::Button& getStartKey() noexcept { return startKey; }
    juce::ToggleButton& getStartupToggle() noexcept { return startupToggle; }

    void mouseMove (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDoubleClick (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void resized() override;

    // The toggle's look: JUCE's toggle with the card's own tick box.
    class Check : public juce::LookAndFeel_V4
    {
    public:
        void drawTickBox (juce::Graphics& g, juce::Component& component, float x, float y, float w, float h,
                          bool ticked, bool isEnabled, bool shouldDrawButtonAsHighlighted,
                          bool shouldDrawButtonAsDown) override;
    };

private:
    void select (int index);
    void paintTile (juce::Graphics& g, int index);

    std::vector<Tile> tiles;
    int selected;
    Callbacks callbacks;
    std::unique_ptr<juce::Drawable> logo;
    tarn::GlassButton browseAllKey { "BROWSE ALL" };
    tarn::GlassButton startKey { "START" };
    juce::ToggleButton startupToggle { "Show at start-up" };
    Check check;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuickStartPanel)
};
} // namespace vandrel::ui
