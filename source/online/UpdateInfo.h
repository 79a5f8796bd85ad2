#pragma once

#include <juce_core/juce_core.h>

namespace tarn::online
{
inline constexpr const char* productName = "SOLVANE";

// What the update feed says about the newest version; empty until a check finds one.
struct UpdateInfo
{
    juce::String latest;
    juce::String released;
    juce::String download;
    juce::StringArray notes;
    bool critical = false;
};

// Whether the download link may be offered and opened: a well-formed https address (a bare
// "https://" prefix is not enough, since the link is handed to the desktop's opener).
bool isValidUpdateUrl (const UpdateInfo& info);
} // namespace tarn::online
