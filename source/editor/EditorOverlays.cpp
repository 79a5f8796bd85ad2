#include "SolvaneEditor.h"

#include "browser/AboutInformation.h"
#include "browser/DrawableResource.h"
#include "browser/PresetBrowser.h"
#include "browser/QuickStartTiles.h"
#include "framework/FactoryPresets.h"
#include "framework/PresetCatalogue.h"
#include "framework/SettingsValues.h"
#include "processor/SolvaneProcessor.h"
#include "online/UpdateTexts.h"
#include "uikit/Dialogs.h"
#include "uikit/KeyboardTarget.h"

#include <utility>

// What the window opens over itself: one card at a time (preset browser, quick start, about
// card) in the glass overlay, closed only from the editor's own code or through closeLater,
// and the messages, update alert and manual-check results in windows of their own.

namespace
{
// The largest scale a card is shown at; smaller when it would not fit the view less a margin
// of 12 units at each side.
constexpr float largestCardScale = 0.8228571f;

constexpr juce::Point<int> quickStartSize { vandrel::ui::QuickStartPanel::panelWidth,
                                            vandrel::ui::QuickStartPanel::panelHeight };
constexpr juce::Point<int> aboutCardSize { 960, 420 };

float cardScale (juce::Point<int> contentSize, int viewHeight)
{
    return juce::jmin (976.0f / (float) contentSize.x, (float) (viewHeight - 12) / (float) contentSize.y,
                       largestCardScale);
}
} // namespace

void SolvaneEditor::openOverlay (std::unique_ptr<juce::Component> card, const juce::Point<int> contentSize)
{
    closeOverlay();
    panel.dismissValueEditor();

    // The overlay only asks; the editor closes it on a later message, never inside the
    // overlay's own key or click, and only when it is still the one showing.
    auto onClose = [this]
    {
        closeLater ([asking = juce::Component::SafePointer<juce::Component> (overlay.get())] (SolvaneEditor& editor)
        {
            if (asking != nullptr && asking == editor.overlay.get())
                editor.closeOverlayAndFocus();
        });
    };

    overlay = std::make_unique<tarn::GlassOverlay> (view, std::move (card), contentSize, std::move (onClose));
    view.addAndMakeVisible (*overlay);
    overlay->coverParent (cardScale (contentSize, canvasHeight()));
    overlay->toFront (overlay->isShowing());
}

void SolvaneEditor::closeOverlay()
{
    if (overlay != nullptr)
    {
        view.removeChildComponent (overlay.get());
        overlay.reset();
    }

    browser = nullptr;
    aboutCard = nullptr;
    quickStart = nullptr;

    // A manual check still running then reports in a message box or the alert instead.
    pendingResult = nullptr;
}

void SolvaneEditor::closeOverlayAndFocus()
{
    closeOverlay();

    // Ctrl+Z and the other shortcuts work at once after the card has gone.
    tarn::takeKeyboard (*this);
}

void SolvaneEditor::closeLater (std::function<void (SolvaneEditor&)> function)
{
    juce::MessageManager::callAsync ([safe = juce::Component::SafePointer<SolvaneEditor> (this),
                                      function = std::move (function)]
                                     {
                                         if (safe != nullptr && function)
                                             function (*safe);
                                     });
}

void SolvaneEditor::refreshPresetBrowser()
{
    if (browser != nullptr)
        browser->refresh();
}

void SolvaneEditor::postQuickStartAtOpening()
{
    // Posted, so the window is on screen first.
    juce::MessageManager::callAsync ([safe = juce::Component::SafePointer<SolvaneEditor> (this)]
                                     {
                                         if (safe != nullptr)
                                             safe->showQuickStartAtOpening();
                                     });
}

void SolvaneEditor::showQuickStartAtOpening()
{
    if (! quickStartDue)
        return;

    quickStartDue = false;

    // Never over a card opened in the meantime.
    if (overlay == nullptr)
    {
        showQuickStart (true);
        firstOpeningCard = quickStart;
    }

    markQuickStartSeenWhenShown();
}

void SolvaneEditor::markQuickStartSeenWhenShown()
{
    // The first opening counts as done only once the user can see the card: hosts that make a
    // window to ask whether there is one and drop it at once never show it.
    if (firstOpeningCard == nullptr || firstOpeningCard != quickStart || ! firstOpeningCard->isShowing())
        return;

    firstOpeningCard = nullptr;

    if (! tarn::settings::getQuickStartShown())
        tarn::settings::setQuickStartShown (true);
}

void SolvaneEditor::showQuickStart (const bool show)
{
    if (! show)
    {
        if (quickStart != nullptr)
            closeOverlay();

        return;
    }

    if (quickStart != nullptr)
        return;

    auto& platform = solvaneProcessor.platform;
    auto choice = vandrel::ui::quickStartTiles (vandrel::buildPresetCatalogue (solvaneProcessor.parameters),
                                                platform.currentName());

    vandrel::ui::QuickStartPanel::Callbacks callbacks;
    callbacks.pick = [&platform] (const juce::String& name)
    {
        platform.loadProgram (vandrel::factoryPresetIndex (name), true);
    };
    callbacks.browseAll = [this]
    {
        closeLater ([] (SolvaneEditor& editor)
        {
            editor.closeOverlay();
            editor.showPresetBrowser (true);
        });
    };
    callbacks.close = [this]
    {
        closeLater ([] (SolvaneEditor& editor)
        {
            if (editor.quickStart != nullptr)
                editor.closeOverlayAndFocus();
        });
    };
    callbacks.showAtStartup = [] { return tarn::settings::getQuickStartAtStartup(); };
    callbacks.setShowAtStartup = [] (bool on) { tarn::settings::setQuickStartAtStartup (on); };

    auto panel = std::make_unique<vandrel::ui::QuickStartPanel> (std::move (choice.tiles), choice.selected,
                                                                 std::move (callbacks),
                                                                 tarn::loadDrawableResource ("wordmark-cream.svg"));
    auto* shown = panel.get();
    openOverlay (std::move (panel), quickStartSize);
    quickStart = shown;

    tarn::takeKeyboard (*shown);
}

void SolvaneEditor::showAbout()
{
    if (aboutCard != nullptr)
        return;

    auto info = vandrel::ui::aboutInfo();
    info.checkNow = [this] (std::function<void (const juce::String&)> done) { onCheckNow (std::move (done)); };

    auto card = std::make_unique<tarn::AboutCard> (std::move (info));
    auto* shown = card.get();
    openOverlay (std::move (card), aboutCardSize);
    aboutCard = shown;
}

void SolvaneEditor::onCheckNow (std::function<void (const juce::String&)> done)
{
    pendingResult = std::move (done);
    editorLink.checkNow();
}

void SolvaneEditor::refreshUpdateState()
{
    updatePresetLabel();

    if (aboutCard != nullptr)
        aboutCard->refresh();
}

void SolvaneEditor::showUpdateFound (const tarn::online::UpdateInfo& info)
{
    if (auto done = takePendingResult())
        done ("Version " + info.latest + " is available.");

    openUpdateAlert (info);
}

void SolvaneEditor::showUpdateMessage (const juce::String& text)
{
    // The about card that asked shows the text in its update row; otherwise a message box.
    if (auto done = takePendingResult())
        done (text);
    else
        showMessage (text);
}

std::function<void (const juce::String&)> SolvaneEditor::takePendingResult()
{
    return std::exchange (pendingResult, nullptr);
}

void SolvaneEditor::badgeClicked()
{
    if (tarn::online::isUpdateBadge (topBar.getBadgeText()))
        openUpdateAlert (tarn::online::UpdateChecker::instance().getInfo());
}

void SolvaneEditor::showMessage (const juce::String& text)
{
    tarn::showMessage (this, &menuLook, "SOLVANE", text);
}

void SolvaneEditor::openUpdateAlert (const tarn::online::UpdateInfo& info)
{
    tarn::showUpdateAlert (this, &menuLook, info);
}
