/*
 * Typed readers and writers for each settings key. Readers read the values the shared object from
 * settingsFile() holds in this process, without the reload from disk that readSettings does.
 * Writers go through storeValue, which changes the value under the inter-process lock and saves
 * before returning.
 */
#include "SettingsValues.h"

#include "Settings.h"

namespace tarn::settings
{
// Returns defaultValue when the key is absent.
bool readFlag (const juce::String& key, bool defaultValue)
{
    return settingsFile()->getBoolValue (key, defaultValue);
}

void storeFlag (const juce::String& key, bool value)
{
    storeValue (key, juce::var (value));
}

bool getTooltips() { return readFlag (keys::tooltips, true); }
void setTooltips (bool on) { storeFlag (keys::tooltips, on); }
bool getPresetKeepOpen() { return readFlag (keys::presetKeepOpen, false); }
void setPresetKeepOpen (bool on) { storeFlag (keys::presetKeepOpen, on); }
bool getQuickStartAtStartup() { return readFlag (keys::quickStartAtStartup, false); }
void setQuickStartAtStartup (bool on) { storeFlag (keys::quickStartAtStartup, on); }
bool getQuickStartShown() { return readFlag (keys::quickStartShown, false); }
void setQuickStartShown (bool shown) { storeFlag (keys::quickStartShown, shown); }
bool getCheckForUpdates() { return readFlag (keys::checkForUpdates, true); }
void setCheckForUpdates (bool on) { storeFlag (keys::checkForUpdates, on); }

juce::int64 getLastUpdateCheck()
{
    // Stored as decimal text; an absent key yields the text "0" and so 0.
    return settingsFile()->getValue (keys::lastUpdateCheck, "0").getLargeIntValue();
}

void setLastUpdateCheck (juce::int64 millisecondsSinceEpoch)
{
    storeValue (keys::lastUpdateCheck, juce::String (millisecondsSinceEpoch));
}

std::optional<juce::String> getUpdateUrl()
{
    const auto file = settingsFile();

    if (! file->containsKey (keys::updateUrl))
        return std::nullopt;

    return file->getValue (keys::updateUrl);
}

bool getCriticalShown (const juce::String& version)
{
    // Each version has its own key, the prefix followed by the version text, so marking one
    // version leaves every other unmarked.
    return readFlag (keys::criticalShownPrefix + version, false);
}

void setCriticalShown (const juce::String& version)
{
    storeFlag (keys::criticalShownPrefix + version, true);
}
} // namespace tarn::settings
