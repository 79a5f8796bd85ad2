#pragma once

#include "UpdateInfo.h"

// The words of the update feature: the top-bar badge, the alert and the results of a
// check the user asked for.
namespace tarn::online
{
// "UPDATE 1.0.3" when an update is known and its version is not empty, else empty.
juce::String statusBadgeText (bool updateAvailable, const juce::String& latest);

// A badge of the update kind (the top bar and the editor test this prefix).
bool isUpdateBadge (const juce::String& badgeText);

// The message for a finished manual check: up to date (1), nothing for an available
// update (2, the alert shows it), the failure text otherwise.
juce::String updateResultMessage (int state);

juce::String upToDateText();
juce::String updateFailedText();

juce::String updateAlertTitle();
juce::String updateAlertText (const UpdateInfo& info);
} // namespace tarn::online
