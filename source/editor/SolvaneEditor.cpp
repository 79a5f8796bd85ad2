#include "SolvaneEditor.h"

#include "HelpTexts.h"
#include "browser/DrawableResource.h"
#include "browser/QuickStartTiles.h"
#include "framework/SettingsValues.h"
#include "processor/SolvaneProcessor.h"
#include "uikit/GlassSettings.h"
#include "uikit/MenuOrigin.h"
#include "uikit/Palette.h"

SolvaneEditor::View::View()
{
    setOpaque (true);
}

void SolvaneEditor::View::paint (juce::Graphics& g)
{
    g.fillAll (findColour (juce::ResizableWindow::backgroundColourId));
}

SolvaneEditor::SolvaneEditor (SolvaneProcessor& processor)
    : juce::AudioProcessorEditor (processor),
      tarn::FrameTimer (static_cast<juce::Component&> (*this)),
      solvaneProcessor (processor),
      panel (processor, [] (const juce::String& id) { return vandrel::ui::controlHelpText (id); })
{
    // Process-wide: the glass keys and overlays of every window read these, so the newest
    // editor decides them.
    tarn::glassAccentRef() = tarn::palette::orange;
    tarn::glassTintAlpha = 0.86f;

    if (&getLookAndFeel() != &menuLook)
        setLookAndFeel (&menuLook);

    juce::LookAndFeel::setDefaultLookAndFeel (&menuLook);

    setTooltipWindow (tarn::settings::getTooltips());
    topBar.setLogo (tarn::loadDrawableResource ("wordmark-cream.svg"));

    wireTopBar();
    wirePanel();

    view.addAndMakeVisible (topBar);
    view.addAndMakeVisible (panel);
    addAndMakeVisible (view);

    listenToPlatform (true);

    editorLink.onUpdateState = [this] { refreshUpdateState(); };
    editorLink.onShowUpdate = [this] (const tarn::online::UpdateInfo& info) { showUpdateFound (info); };
    editorLink.onMessage = [this] (const juce::String& text) { showUpdateMessage (text); };

    setWantsKeyboardFocus (true);
    addMouseListener (&keyRouter, true);
    setResizable (true, true);

    layoutChildren();
    storedScaleAtOpening = solvaneProcessor.platform.uiScale.load();
    setUiScale (storedScaleAtOpening, true);
    updatePresetLabel();
    pushMidiLabels();
    quickStartDue = vandrel::ui::quickStartDueAtOpening();

    if (quickStartDue)
        postQuickStartAtOpening();

    editorLink.opened();
    startTimer (33);
}

SolvaneEditor::~SolvaneEditor()
{
    stopTimer();

    // A host may delete the window with a menu of ours open (Carla does with a CLAP's window on
    // Escape when its own window has the keys). The menu is a window of its own and would stay
    // on screen, in JUCE's plain look once ours has gone, answering nothing.
    if (tarn::isMenuOpenFrom (*this))
        juce::PopupMenu::dismissAllActiveMenus();

    // Closing the window never leaves the user listening to the difference signal alone.
    solvaneProcessor.switchDeltaOff();

    listenToPlatform (false);
    closeOverlay();
    detachKeyRouter();
    removeMouseListener (&keyRouter);
    fileChooser.reset();
    setTooltipWindow (false);

    if (&juce::LookAndFeel::getDefaultLookAndFeel() == &menuLook)
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);

    setLookAndFeel (nullptr);
}

void SolvaneEditor::listenToPlatform (const bool listen)
{
    auto& platform = solvaneProcessor.platform;
    juce::ChangeBroadcaster* sources[] = { &platform.identityBroadcaster, &solvaneProcessor.undoManager,
                                           &platform.midiLearn.broadcaster };

    for (auto* source : sources)
    {
        if (listen)
            source->addChangeListener (this);
        else
            source->removeChangeListener (this);
    }
}

void SolvaneEditor::wireTopBar()
{
    auto& platform = solvaneProcessor.platform;

    topBar.onPrev = [&platform] { platform.step (-1); };
    topBar.onNext = [&platform] { platform.step (1); };
    topBar.onDefault = [&platform] { platform.loadInit(); };
    topBar.onSave = [this] { saveCurrentPreset(); };
    topBar.onSaveAs = [this] { showSaveAs(); };
    topBar.onUndo = [&platform] { platform.undo(); };
    topBar.onRedo = [&platform] { platform.redo(); };
    topBar.onSlot = [&platform] (int slot) { platform.selectSlot (juce::jlimit (0, 1, slot)); };
    topBar.onCopy = [this] { copySlot(); };
    topBar.onMenu = [this] { showMainMenu(); };
    topBar.onNameClick = [this] { showPresetBrowser (browser == nullptr); };
    topBar.onBadgeClick = [this] { badgeClicked(); };
}

void SolvaneEditor::wirePanel()
{
    panel.onControlMenu = [this] (const juce::String& parameterId) { showControlMenu (parameterId); };
    panel.onLogoClick = [this] { showQuickStart (true); };

    // The window height follows the drawer at the same scale.
    panel.onAdvancedChanged = [this]
    {
        layoutChildren();
        setUiScale (currentScale, false);
    };
}

void SolvaneEditor::copySlot()
{
    solvaneProcessor.platform.copySlotToOther();
    topBar.showCopied();
}

void SolvaneEditor::paint (juce::Graphics& g)
{
    g.fillAll (menuLook.findColour (juce::ResizableWindow::backgroundColourId));
}
