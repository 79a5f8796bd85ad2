/*
 * Finds and opens the user manual, trying the local candidate files in order and then falling back
 * to the online address.
 */
#include "UserManual.h"

#include "AboutInformation.h"

#include "compat/DesktopOpen.h"
#include "compat/UserFolders.h"

namespace vandrel::ui
{
namespace
{
const juce::String manualFileName = juce::String ("SOLVANE") + "-User-Manual.pdf";
} // namespace

juce::Array<juce::File> userManualCandidates()
{
    const auto documents = tarn::compat::userDocumentsFolder();

    return { documents.getChildFile ("Tarn DSP").getChildFile ("SOLVANE").getChildFile (manualFileName),
             juce::File ("/usr/share/doc/solvane").getChildFile (manualFileName) };
}

bool openUserManualFrom (const juce::Array<juce::File>& candidates, const juce::String& onlineAddress)
{
    for (const auto& candidate : candidates)
        if (candidate.existsAsFile() && tarn::compat::openWithDesktop (candidate))
            return true;

    return tarn::compat::openWebAddress (onlineAddress);
}

void openUserManual()
{
    openUserManualFrom (userManualCandidates(), onlineManualAddress());
}
} // namespace vandrel::ui
