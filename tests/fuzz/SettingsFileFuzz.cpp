// The settings file as another program (or a damaged disk) may have left it. Every value
// reads as its typed reader gives it; writing them all back, reading the file again and
// writing again gives the same values and the same bytes.
#include "FuzzSupport.h"

#include "framework/PresetLists.h"
#include "framework/Settings.h"
#include "framework/SettingsValues.h"

#include <optional>

using namespace solvane::fuzz;
namespace settings = tarn::settings;

namespace
{
// One snapshot of every value the settings file holds that this target checks. It is compared
// whole, so that a round trip through the file can be checked in one step.
struct Values
{
    bool tooltips, keepOpen, quickStartAtStartup, quickStartShown, checkForUpdates, showHidden, criticalShown;
    juce::int64 lastCheck;
    std::optional<juce::String> updateUrl;
    juce::StringArray favourites, recent, hidden;

    // Each field is compared. `updateUrl` is compared as an optional, so a missing URL and an
    // empty one count as different.
    bool operator== (const Values& other) const
    {
        return tooltips == other.tooltips && keepOpen == other.keepOpen && quickStartAtStartup == other.quickStartAtStartup
               && quickStartShown == other.quickStartShown && checkForUpdates == other.checkForUpdates
               && showHidden == other.showHidden && criticalShown == other.criticalShown && lastCheck == other.lastCheck
               && updateUrl == other.updateUrl && favourites == other.favourites && recent == other.recent
               && hidden == other.hidden;
    }
};

// The home folder here is the temporary one that initialiseOnce sets up, so the real user's
// settings are never touched.
juce::File settingsPath()
{
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("fuzz-settings.xml");
}

Values readAll()
{
    // The braced list fills the fields in declaration order, so the readers must stay in the same
    // order as the members of Values.
    return { settings::getTooltips(), settings::getPresetKeepOpen(), settings::getQuickStartAtStartup(),
             settings::getQuickStartShown(), settings::getCheckForUpdates(), vandrel::showHiddenPresetsSetting(),
             settings::getCriticalShown ("1.2.0"), settings::getLastUpdateCheck(), settings::getUpdateUrl(),
             vandrel::favouritePresetList(), vandrel::recentPresetList(), vandrel::hiddenPresetList() };
}

// Every value through its own writer, then one save of the whole file, as any change
// saves it.
void writeAll (const Values& values)
{
    settings::setTooltips (values.tooltips);
    settings::setPresetKeepOpen (values.keepOpen);
    settings::setQuickStartAtStartup (values.quickStartAtStartup);
    settings::setQuickStartShown (values.quickStartShown);
    settings::setCheckForUpdates (values.checkForUpdates);
    vandrel::setShowHiddenPresets (values.showHidden);
    settings::setLastUpdateCheck (values.lastCheck);

    // Only true is written. A false value leaves whatever the file already holds for that version,
    // and the reread then gives the same false.
    if (values.criticalShown)
        settings::setCriticalShown ("1.2.0");

    // The URL is written only when the file had one, so a missing key stays missing instead of
    // becoming an empty string.
    if (values.updateUrl.has_value())
        settings::storeValue (settings::keys::updateUrl, *values.updateUrl);

    vandrel::writePresetList (settings::keys::favourites, values.favourites);
    vandrel::writePresetList (settings::keys::recentPresets, values.recent);
    vandrel::writePresetList (settings::keys::hiddenPresets, values.hidden);
    // Marking the file as needing a save makes it be rewritten even when every writer stored the
    // value that was already there; savedBytes needs that file on disk.
    settings::changeSettings ([] (juce::PropertiesFile& file) { file.setNeedsToBeSaved (true); });
}

juce::MemoryBlock savedBytes()
{
    juce::MemoryBlock data;
    require (settingsPath().loadFileAsData (data), "the saved settings file cannot be read");
    return data;
}

// The next use of the settings loads the file afresh.
void reopen()
{
    settings::setSettingsOverride (settingsPath());
}

void writeSeeds()
{
    // The file is deleted after reopen, so the first seed is the file made from every reader's
    // default.
    reopen();
    settingsPath().deleteFile();
    writeAll (readAll());
    writeSeed (savedBytes());

    // The second seed changes each value away from its default, including names with quotes,
    // markup characters and non-ASCII letters.
    settings::setTooltips (false);
    settings::setCheckForUpdates (false);
    settings::setLastUpdateCheck (1767225600000);
    settings::setCriticalShown ("1.2.0");
    settings::storeValue (settings::keys::updateUrl, "https://127.0.0.1:8443/feed.json");
    vandrel::setFavourites ({ "F:Vocal Glow", "U:My \"best\" & <one>" });
    vandrel::pushRecentPreset (true, juce::String::fromUTF8 ("R\xc3\xa9sum\xc3\xa9"));
    vandrel::pushRecentPreset (false, "Kick Thump");
    vandrel::setPresetHidden ("Fuzz Box", true);
    vandrel::setShowHiddenPresets (true);
    writeSeed (savedBytes());
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    initialiseOnce();
    writeSeedsIfAsked (writeSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    // The fuzz input becomes the settings file itself, then reopen makes the next read load it.
    require (settingsPath().replaceWithData (data, size), "cannot write the settings file");
    reopen();

    const auto values = readAll();
    writeAll (values);
    const auto saved = savedBytes();

    // Reopening here makes the second read come from the bytes just saved, not from values held in
    // memory.
    reopen();
    require (readAll() == values, "the values read back from the saved settings differ");
    writeAll (values);
    // The same values written to the reloaded file must give exactly the bytes of the first save.
    require (savedBytes() == saved, "save, load and save again changed the settings file's bytes");

    deliverMessages();
    return 0;
}
