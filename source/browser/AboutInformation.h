#pragma once

#include "AboutCard.h"

namespace tarn::online
{
class UpdateChecker;
}

namespace vandrel::ui
{
// The maker's web site (scheme and host) and the online manual page below it.
juce::String makerWebsite();
juce::String onlineManualAddress();

// The about card's record for this product: names, wordmark, version and build, links, the
// orange accent, the update state and the manual. checkNow is left to the editor.
tarn::AboutInfo aboutInfo();

// The update checker's result as the about card shows it.
tarn::AboutUpdate aboutUpdateState();
tarn::AboutUpdate aboutUpdateState (const tarn::online::UpdateChecker& checker);
} // namespace vandrel::ui
