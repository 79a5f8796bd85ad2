/*
 * Fills the about card's record for this product and turns the shared update checker's state into
 * the card's update kinds.
 */
#include "AboutInformation.h"

#include "DrawableResource.h"
#include "UserManual.h"

#include "framework/SystemInfo.h"
#include "online/UpdateChecker.h"
#include "uikit/Palette.h"

namespace vandrel::ui
{
juce::String makerWebsite()
{
    return "https://tarndsp.com";
}

juce::String onlineManualAddress()
{
    // The manual's address is the site address with a fixed path added.
    return makerWebsite() + "/" + "solvane" + "/manual";
}

tarn::AboutInfo aboutInfo()
{
    tarn::AboutInfo info;
    info.productName = "SOLVANE";
    info.tagline = "CHARACTER PREAMP";
    info.wordmark = tarn::loadDrawableResource ("wordmark-cream.svg");
    // An empty but non-null composite makes the card draw it instead of the product-name text.
    info.nameDrawable = std::make_shared<juce::DrawableComposite>();
    info.version = tarn::online::UpdateChecker::runningVersion();
    info.build = buildNumber;
    info.manualUrl = onlineManualAddress();
    info.websiteUrl = makerWebsite();
    info.accent = tarn::palette::orange;
    // Reads the checker afresh on every refresh of the card; checkNow stays empty here.
    info.update = [] { return aboutUpdateState(); };
    info.openManual = [] { openUserManual(); };
    return info;
}

tarn::AboutUpdate aboutUpdateState()
{
    return aboutUpdateState (tarn::online::UpdateChecker::instance());
}

tarn::AboutUpdate aboutUpdateState (const tarn::online::UpdateChecker& checker)
{
    using State = tarn::online::UpdateChecker::State;

    // Available is tested first so the latest version comes with it; an updateAvailable state
    // without it counts as up to date.
    if (checker.isUpdateAvailable())
        return { tarn::AboutUpdate::available, checker.getInfo().latest };

    switch (checker.getState())
    {
        case State::upToDate:
        case State::updateAvailable:
            return { tarn::AboutUpdate::upToDate, {} };
        case State::failed:
            return { tarn::AboutUpdate::failed, {} };
        // Every other state counts as notChecked.
        default:
            return { tarn::AboutUpdate::notChecked, {} };
    }
}
} // namespace vandrel::ui
