#pragma once

#include <juce_core/juce_core.h>

#include <optional>

// Every key of the settings file with its default and its typed reader and writer.
// Each writer stores and saves before it returns.
namespace tarn::settings
{
namespace keys
{
inline constexpr const char* tooltips = "tooltips";
inline constexpr const char* presetKeepOpen = "presetKeepOpen";
inline constexpr const char* showHiddenPresets = "showHiddenPresets";
inline constexpr const char* quickStartAtStartup = "quickStartAtStartup";
inline constexpr const char* quickStartShown = "quickStartShown";
inline constexpr const char* checkForUpdates = "checkForUpdates";
inline constexpr const char* lastUpdateCheck = "lastUpdateCheck";
inline constexpr const char* updateUrl = "updateUrl";
inline constexpr const char* criticalShownPrefix = "criticalShown_";
inline constexpr const char* hiddenPresets = "hiddenPresets";
inline constexpr const char* favourites = "favourites";
inline constexpr const char* recentPresets = "recentPresets";
} // namespace keys

bool readFlag (const juce::String& key, bool defaultValue);
void storeFlag (const juce::String& key, bool value);

bool getTooltips();
void setTooltips (bool on);
bool getPresetKeepOpen();
void setPresetKeepOpen (bool on);
bool getQuickStartAtStartup();
void setQuickStartAtStartup (bool on);
bool getQuickStartShown();
void setQuickStartShown (bool shown);
bool getCheckForUpdates();
void setCheckForUpdates (bool on);

// Milliseconds since 1970-01-01 UTC of the last update-check attempt; 0 when never.
juce::int64 getLastUpdateCheck();
void setLastUpdateCheck (juce::int64 millisecondsSinceEpoch);

// The feed address when the key is present, even when it is empty; none otherwise.
std::optional<juce::String> getUpdateUrl();

bool getCriticalShown (const juce::String& version);
void setCriticalShown (const juce::String& version);
} // namespace tarn::settings
