#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace tarn
{
// The layer an editor puts over its whole view to show one panel on a glass card: the view
// dimmed, the card showing a blurred picture of what lies behind it, tinted warm, with a soft
// shadow and a round close key. Escape, a click outside the card or the close key ask the
// owner to close it through onClose; the owner decides when to delete it. It only covers its
// parent and is no modal component.
class GlassOverlay : public juce::Component
{
public:
    // Takes the picture of the parent now, before the owner adds the overlay to it.
    GlassOverlay (juce::Component& parent, std::unique_ptr<juce::Component> contentToShow,
                  juce::Point<int> cardSize, std::function<void()> onCloseRequested);
    ~GlassOverlay() override;

    // Fills the parent it has been added to while drawn scaled by `scale`. The size is
    // rounded up, so the overlay covers every pixel of the parent at any scale.
    void coverParent (float scale);

    juce::Rectangle<int> getCardBounds() const noexcept { return card; }
    const juce::Image& getBackdrop() const noexcept { return backdrop; }

    void mouseDown (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void resized() override;

    class CloseButton : public juce::Button
    {
    public:
        CloseButton();

    protected:
        void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    };

private:
    void requestClose();

    juce::Image backdrop;
    std::unique_ptr<juce::Component> content;
    juce::Point<int> contentSize;
    juce::Rectangle<int> card;
    juce::Image cardShadow; // the card's drop shadow, rendered once for its size
    juce::Point<int> cardShadowOrigin;
    CloseButton closeButton;
    std::function<void()> onClose;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GlassOverlay)
};

// What a popup menu opened from inside a card is attached to: the component the card's
// overlay lies on, or the component itself when it is on no card. A menu takes its scale from
// what it is attached to, so it then shows at the window's scale, as the window's own menus
// do, and not at the card's smaller one.
juce::Component& menuTargetFor (juce::Component& component);
} // namespace tarn
