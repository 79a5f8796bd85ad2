#pragma once

#include "SolvanePanel.h"
#include "TopBar.h"
#include "compat/QueuedWindowEvents.h"
#include "online/EditorLink.h"
#include "uikit/FrameTimer.h"
#include "uikit/GlassOverlay.h"
#include "uikit/LookAndFeels.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class SolvaneProcessor;

namespace tarn
{
class PresetBrowser;
class AboutCard;
} // namespace tarn

namespace vandrel::ui
{
class QuickStartPanel;
}

// The plug-in window: the top bar over the control panel, laid out on a canvas 1000 units
// wide inside one child (View) that a transform scales, so the whole window scales evenly
// between 75 % and 200 %. It wires the bar's keys and the panel's callbacks to the
// Platform, keeps the bar's labels current, handles the keyboard shortcuts, owns the
// look-and-feels and the tooltip window, and restores and stores the window scale.
// Message thread only.
//
// One file per job: construction and destruction (SolvaneEditor.cpp), layout and scale
// (EditorScaling.cpp), what the bar and panel show and the timer (EditorRefresh.cpp), the
// keyboard shortcuts (EditorShortcuts.cpp), the overlays, messages and update alert
// (EditorOverlays.cpp), the preset dialogs (EditorPresetDialogs.cpp), the main menu
// (EditorMenus.cpp) and the menu of one control (EditorControlMenu.cpp).
class SolvaneEditor : public juce::AudioProcessorEditor,
                      public juce::ChangeListener,
                      public tarn::FrameTimer
{
public:
    // Holds the top bar, the panel and the overlay at canvas size; the editor scales it.
    class View : public juce::Component
    {
    public:
        View();
        void paint (juce::Graphics& g) override;
    };

    // Only SolvaneProcessor::createEditor makes one.
    explicit SolvaneEditor (SolvaneProcessor& processor);
    ~SolvaneEditor() override;

    static constexpr int canvasWidth = 1000;
    static constexpr int topBarHeight = 40;
    static constexpr int openCanvasHeight = 620;
    static constexpr int closedCanvasHeight = 360;
    static constexpr float smallestScale = 0.75f;
    static constexpr float largestScale = 2.0f;

    // The UI sizes offered to the user, smallest first (the UI-size menu shows the same).
    static constexpr std::array<float, 5> scalePresets { 0.75f, 1.0f, 1.25f, 1.5f, 2.0f };

    // A scale to apply: 0 or below (none stored) gives 1, anything else is kept within
    // 0.75 .. 2.
    static float usableScale (float scale) noexcept;

    // The scale a window opens at with this usable scale on a display of that user area
    // (1920 x 1040 when there is none): kept when the largest canvas fits the area less a
    // margin, else the largest preset not above it that fits, but never below 1.
    static float fittedScale (float scale, std::optional<juce::Rectangle<int>> userArea) noexcept;

    // Applies a UI scale to the window (fitted to the display when fit is true) without
    // storing it; the UI-size menu stores its choice itself.
    void setUiScale (float scale, bool fit);

    // Places the view, bar and panel on the canvas and sets the resize rules for its height.
    void layoutChildren();

    // Bar from the Platform: preset name and bank, undo/redo, A/B and copy label, badge.
    void updatePresetLabel();

    // The panel's MIDI-learn marks from the Platform's MIDI learn.
    void pushMidiLabels();

    void setTooltipWindow (bool on);
    void setTooltipsEnabled (bool on);

    // Opened from the bar, the panel, the keys and the menus. The menus are built afresh at
    // each opening, so they show the state of that moment.
    juce::PopupMenu buildMainMenu();
    void showMainMenu();
    juce::PopupMenu buildControlMenu (const juce::String& parameterId);
    void showControlMenu (const juce::String& parameterId);

    // The overlay: at most one card (preset browser, quick start or about card) over the view.
    // showPresetBrowser and showQuickStart open their card with true (nothing when it is
    // already open) and close it with false; showAbout opens the about card.
    void showPresetBrowser (bool show);
    void refreshPresetBrowser();
    void showQuickStart (bool show);
    void showAbout();
    void closeOverlay();

    // Messages and the update alert, in windows of their own over the editor; they leave an
    // open card alone.
    void badgeClicked();
    void showMessage (const juce::String& text);
    void openUpdateAlert (const tarn::online::UpdateInfo& info);

    // Preset dialogs: SAVE rewrites the current user preset in place or falls back to
    // SAVE AS; SAVE AS and edit go through the metadata plate; files anywhere on disk go
    // through the system's file dialogs.
    void saveCurrentPreset();
    void showSaveAs();
    void showEditMeta (const juce::String& name);
    void loadPresetFile();
    void savePresetFile();

    float getCurrentScale() const noexcept { return currentScale; }
    int canvasHeight() const noexcept;
    View& getView() noexcept { return view; }
    tarn::TopBar& getTopBar() noexcept { return topBar; }
    vandrel::ui::SolvanePanel& getPanel() noexcept { return panel; }
    juce::TooltipWindow* getTooltipWindow() const noexcept { return tooltipWindow.get(); }
    tarn::MenuLook& getMenuLook() noexcept { return menuLook; }
    tarn::GlassOverlay* getOverlay() const noexcept { return overlay.get(); }
    tarn::PresetBrowser* getPresetBrowser() const noexcept { return browser; }
    vandrel::ui::QuickStartPanel* getQuickStart() const noexcept { return quickStart; }
    tarn::AboutCard* getAboutCard() const noexcept { return aboutCard; }
    juce::FileChooser* getFileChooser() const noexcept { return fileChooser.get(); }

    void parentHierarchyChanged() override;
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void focusGained (FocusChangeType cause) override;
    void resized() override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void timerCallback() override;

private:
    friend struct SolvaneEditorTestAccess;

    // Keys that reach the window's outermost component, and clicks anywhere in the editor,
    // for a host that keeps the keyboard focus on its own window (EditorKeyboard.cpp).
    struct KeyRouter : juce::KeyListener, juce::MouseListener
    {
        explicit KeyRouter (SolvaneEditor& owner) : editor (owner) {}
        bool keyPressed (const juce::KeyPress& key, juce::Component*) override { return editor.routeKey (key); }
        void mouseUp (const juce::MouseEvent& event) override { editor.clickedForKeyboard (event); }
        SolvaneEditor& editor;
    };

    // What is open to type into (value box, metadata plate, card), and within it the component
    // that should have the keys; the editor itself when nothing is open.
    juce::Component* keyboardOwner() const;
    juce::Component* keyboardTarget();
    bool routeKey (const juce::KeyPress& key);
    void clickedForKeyboard (const juce::MouseEvent& event);
    void attachKeyRouter();
    void detachKeyRouter();

    void wireTopBar();
    void wirePanel();
    void listenToPlatform (bool listen);
    void copySlot();
    juce::PopupMenu buildMidiMenu();

    // Menus, tooltips and the value box close when the host has hidden the window.
    void closePopupsWhenHidden();

    // The scale the first refit on screen applies: the one of a host state restored since
    // the editor opened, else the current one.
    float refitScale() const noexcept;

    // The view's vertical scale for a width scale: the same, unless the window is up to one
    // row taller than the canvas at that scale, when the view covers that row too.
    float coveringHeightScale (float widthScale) const noexcept;

    // Shows the card in a new overlay over the view, closing the open one first.
    void openOverlay (std::unique_ptr<juce::Component> card, juce::Point<int> contentSize);

    // Runs the function with the editor on a later message, and only while the editor still
    // exists: a card's own callback never deletes the card it runs in.
    void closeLater (std::function<void (SolvaneEditor&)> function);

    // closeOverlay, then the keyboard focus back to the editor, so its shortcuts work at once.
    void closeOverlayAndFocus();

    // The quick start of an opening that is due to show it (the first ever, then while
    // "Show at start-up" is on), posted so the window is up first; the first opening is
    // marked as done once the card is on screen.
    void postQuickStartAtOpening();
    void showQuickStartAtOpening();
    void markQuickStartSeenWhenShown();

    // The about card's manual check and where its result goes: to the card that asked, else
    // to a message box or the update alert.
    void onCheckNow (std::function<void (const juce::String&)> done);
    void refreshUpdateState();
    void showUpdateFound (const tarn::online::UpdateInfo& info);
    void showUpdateMessage (const juce::String& text);
    std::function<void (const juce::String&)> takePendingResult();

    // Saves the current settings under the name; a taken name asks before it replaces.
    void saveAsWith (const juce::String& name,
                     const juce::String& category,
                     const juce::StringArray& tags,
                     const juce::String& description,
                     bool overwrite);

    SolvaneProcessor& solvaneProcessor;
    tarn::MenuLook menuLook;
    tarn::TooltipLook tooltipLook;
    tarn::online::EditorLink editorLink;
    View view;
    tarn::TopBar topBar { "SOLVANE" };
    vandrel::ui::SolvanePanel panel;
    std::unique_ptr<tarn::GlassOverlay> overlay;
    tarn::PresetBrowser* browser = nullptr;
    tarn::AboutCard* aboutCard = nullptr;
    vandrel::ui::QuickStartPanel* quickStart = nullptr;
    std::function<void (const juce::String&)> pendingResult;
    std::unique_ptr<juce::TooltipWindow> tooltipWindow;
    std::unique_ptr<juce::FileChooser> fileChooser;
    float currentScale = 1.0f;

    // The Platform's stored scale when the editor opened. A host may make the editor before it
    // restores the plug-in's state (Carla makes every view when it loads a project), so a
    // different one by the time the window reaches the screen came with the host's state.
    float storedScaleAtOpening = 0.0f;
    bool settingScale = false;
    bool refitPosted = false;
    int ticks = 0;
    bool quickStartDue = false;
    juce::Component::SafePointer<juce::Component> firstOpeningCard;
    tarn::compat::QueuedWindowEvents queuedWindowEvents;
    KeyRouter keyRouter { *this };
    juce::Component::SafePointer<juce::Component> keyRouterHost;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SolvaneEditor)
};
