#pragma once

#include "uikit/ToolKey.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <deque>
#include <functional>
#include <memory>

namespace tarn
{
// The 1000 x 40 strip across the top of the editor: the wordmark, the preset name box (name,
// bank tag and update badge) between the previous and next keys, the default, SAVE and SAVE AS
// keys, undo and redo, and at the right the A and B slot keys, the copy key and the menu key.
// It knows nothing of the processor: every key and click area calls a callback the editor
// fills, and the editor pushes the state in. Message thread only.
class TopBar : public juce::Component, public juce::TooltipClient
{
public:
    explicit TopBar (const juce::String& productName);
    ~TopBar() override;

    std::function<void()> onPrev;
    std::function<void()> onNext;
    std::function<void()> onDefault;
    std::function<void()> onSave;
    std::function<void()> onSaveAs;
    std::function<void()> onUndo;
    std::function<void()> onRedo;
    std::function<void()> onCopy;
    std::function<void()> onMenu;
    std::function<void()> onNameClick;
    std::function<void()> onBadgeClick;
    std::function<void (int)> onSlot; // 0 = A, 1 = B

    // Each setter repaints only what changed.
    void setPreset (const juce::String& name, const juce::String& tag);
    void setBadge (const juce::String& text);
    void setSlot (int slot, const juce::String& copyText);
    void setUndoRedoEnabled (bool canUndo, bool canRedo);
    void setLogo (std::unique_ptr<juce::Drawable> drawable);

    // Flashes "COPIED" on the copy key for 900 ms.
    void showCopied();

    // The update badge's area; empty while there is no badge.
    juce::Rectangle<float> badgeBounds() const;
    static juce::Rectangle<float> nameBoxBounds() noexcept;
    static juce::String tipText (const juce::String& title, const juce::String& text);

    // The bar's own tooltip at a point: the badge's or the name box's, else none.
    juce::String tooltipAt (juce::Point<float> position) const;

    const juce::String& getPresetName() const noexcept { return presetName; }
    const juce::String& getBankTag() const noexcept { return bankTag; }
    const juce::String& getBadgeText() const noexcept { return badgeText; }
    int getActiveSlot() const noexcept { return activeSlot; }

    // The rendered glass background and the physical scale it was rendered for.
    const juce::Image& getBackgroundImage() const noexcept { return backgroundCache; }
    float getBackgroundScale() const noexcept { return backgroundScale; }

    void mouseMove (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    juce::String getTooltip() override;

private:
    void addKey (parts::ToolKey& key, const char* glyph, float glyphHeight, const juce::String& title,
                 const juce::String& text, std::function<void()> action);
    void selectSlot (int slot);
    void setNameHover (bool hover);
    void repaintNameBox();
    void renderBackground (float scale);
    void paintMark (juce::Graphics& g) const;
    void paintNameBox (juce::Graphics& g) const;

    juce::String productName;
    juce::String presetName { "Default" };
    juce::String bankTag { "FACTORY" };
    juce::String badgeText;
    juce::String copyLabel;
    int activeSlot = 0;
    bool nameHover = false;
    std::unique_ptr<juce::Drawable> logo;
    bool hasLogo = false;
    juce::Image backgroundCache;
    float backgroundScale = 0.0f;

    parts::ToolKey prevKey { "prev", false };
    parts::ToolKey nextKey { "next", false };
    parts::ToolKey defaultKey { "default", false };
    parts::ToolKey saveKey { "SAVE", false };
    parts::ToolKey saveAsKey { "SAVE AS", false };
    parts::ToolKey undoKey { "undo", false };
    parts::ToolKey redoKey { "redo", false };
    parts::ToolKey slotAKey { "A", true };
    parts::ToolKey slotBKey { "B", true };
    parts::ToolKey copyKey { "A > B", false };

public:
    // The editor opens the main menu with this key as its target.
    parts::ToolKey menuKey { "menu", false };

private:
    // Each flash's restore, due 900 ms after it, shows the copy label of that moment. They
    // are held here rather than posted with juce::Timer::callAfterDelay: a posted restore
    // outlives the bar, and when the plug-in is unloaded before it is due it is never freed.
    class CopiedRestores : private juce::Timer
    {
    public:
        explicit CopiedRestores (std::function<void()> restoreToCall) : restore (std::move (restoreToCall)) {}

        void post (int delayMs);

    private:
        void timerCallback() override;
        void startForNext();

        std::function<void()> restore;
        std::deque<juce::uint32> due;
    };

    CopiedRestores copiedRestores { [this] { copyKey.setButtonText (copyLabel); } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TopBar)
};
} // namespace tarn
