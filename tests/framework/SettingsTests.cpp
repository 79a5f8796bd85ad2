/*
 * Tests the settings store. They cover its folder under `XDG_CONFIG_HOME`, the defaults read when
 * no file exists, and each setter saving before it returns. They also cover case-sensitive keys,
 * survival across JUCE shutdown while a shared handle is still held, merging with another
 * process's writes, and keeping values held only in memory. Finally, bytes that JUCE's XML reader
 * should not see are set aside. The fixture starts each test with no settings file. It reads the
 * file straight from disk, so assertions see what was saved rather than what the store holds in
 * memory.
 */
#include "framework/Settings.h"
#include "framework/SettingsValues.h"

#include "JucePrinters.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

namespace settings = tarn::settings;

namespace
{
class SettingsFile : public testing::Test
{
protected:
    void SetUp() override
    {
        // Clearing the override and deleting the folder before every test means no test sees a
        // file or value left by another.
        settings::setSettingsOverride ({});
        settings::settingsFolder().deleteRecursively();
    }

    static juce::File fileOnDisk() { return settings::settingsFolder().getChildFile ("settings.xml"); }

    // Parses the file itself instead of asking the store, so a value counts only once it is on
    // disk. It returns "<no file>" when the file is missing or cannot be parsed, and "<absent>"
    // when no entry has the key.
    static juce::String storedText (const juce::String& key)
    {
        const auto xml = juce::parseXML (fileOnDisk());

        if (xml == nullptr)
            return "<no file>";

        // `juce::PropertiesFile` writes each property as a VALUE element with `name` and `val`
        // attributes.
        for (auto* value : xml->getChildWithTagNameIterator ("VALUE"))
            if (value->getStringAttribute ("name") == key)
                return value->getStringAttribute ("val");

        return "<absent>";
    }
};
} // namespace

TEST_F (SettingsFile, LivesUnderTheUsersConfigFolder)
{
    const auto config = juce::File (juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {}));
    // The folder is the vendor and product path under the user's config folder, here taken from
    // `XDG_CONFIG_HOME`.
    EXPECT_EQ (settings::settingsFolder(), config.getChildFile ("Tarn DSP/SOLVANE"));
    EXPECT_EQ (settings::settingsFile()->getFile(), settings::settingsFolder().getChildFile ("settings.xml"));
}

TEST_F (SettingsFile, EveryKeyReadsItsDefaultWithoutAFile)
{
    EXPECT_TRUE (settings::getTooltips());
    EXPECT_FALSE (settings::getPresetKeepOpen());
    // The hidden-presets flag has no getter of its own, so it is read through `readFlag` with its
    // default.
    EXPECT_FALSE (settings::readFlag (settings::keys::showHiddenPresets, false));
    EXPECT_FALSE (settings::getQuickStartAtStartup());
    EXPECT_FALSE (settings::getQuickStartShown());
    EXPECT_TRUE (settings::getCheckForUpdates());
    EXPECT_EQ (settings::getLastUpdateCheck(), 0);
    EXPECT_FALSE (settings::getUpdateUrl().has_value());
    // The critical-notice flag is kept per version string, so an unseen version reads false.
    EXPECT_FALSE (settings::getCriticalShown ("1.0.3"));

    // The three list settings are stored as strings and read empty when unset.
    for (auto* list : { settings::keys::hiddenPresets, settings::keys::favourites, settings::keys::recentPresets })
        EXPECT_TRUE (settings::settingsFile()->getValue (list).isEmpty()) << list;

    // Reading defaults must not create the file; only a write does.
    EXPECT_FALSE (fileOnDisk().exists());
}

TEST_F (SettingsFile, EveryWriterHasSavedWhenItReturns)
{
    struct Case
    {
        const char* key;
        std::function<void()> write;
        const char* stored;
    };

    // Each case pairs a key with its setter and the exact text expected in the file right after
    // the setter returns. That proves every setter saves synchronously.
    const std::vector<Case> cases {
        { "tooltips", [] { settings::setTooltips (false); }, "0" },
        { "presetKeepOpen", [] { settings::setPresetKeepOpen (true); }, "1" },
        { "quickStartAtStartup", [] { settings::setQuickStartAtStartup (true); }, "1" },
        { "quickStartShown", [] { settings::setQuickStartShown (true); }, "1" },
        { "checkForUpdates", [] { settings::setCheckForUpdates (false); }, "0" },
        { "lastUpdateCheck", [] { settings::setLastUpdateCheck (1765700000123); }, "1765700000123" },
        { "criticalShown_1.0.3", [] { settings::setCriticalShown ("1.0.3"); }, "1" },
    };

    // Writes accumulate across cases, but each check reads only its own key.
    for (const auto& c : cases)
    {
        c.write();
        EXPECT_EQ (storedText (c.key), c.stored) << c.key;
    }
}

TEST_F (SettingsFile, KeysAreCaseSensitiveAndAnEmptyUpdateAddressIsKept)
{
    // "Tooltips" is a different key from "tooltips", so the real setting keeps its default of
    // true.
    settings::storeValue ("Tooltips", false);
    EXPECT_TRUE (settings::getTooltips());

    // An empty update address is stored and read back as a present empty string, which is distinct
    // from the unset case that yields no value.
    settings::storeValue (settings::keys::updateUrl, "");
    ASSERT_TRUE (settings::getUpdateUrl().has_value());
    EXPECT_EQ (*settings::getUpdateUrl(), "");
}

TEST_F (SettingsFile, ValuesSurviveJuceShutdownAndAHandleOutlivesIt)
{
    settings::setTooltips (false);
    settings::setLastUpdateCheck (42);

    const auto held = settings::settingsFile();
    // Destroys every `DeletedAtShutdown` object, including the store's shared instance. The shared
    // pointer in `held` keeps its own object alive.
    juce::DeletedAtShutdown::deleteAll();

    // The job thread's handle stays usable after shutdown released the shared object.
    EXPECT_FALSE (held->getBoolValue ("tooltips", true));

    const auto fresh = settings::settingsFile();
    // A new object is created after shutdown, so the values checked next must have been read back
    // from disk.
    EXPECT_NE (fresh.get(), held.get());
    EXPECT_FALSE (settings::getTooltips());
    EXPECT_EQ (settings::getLastUpdateCheck(), 42);
}

TEST_F (SettingsFile, AWriteKeepsWhatAnotherProcessJustSaved)
{
    settings::setTooltips (false); // our process has the file loaded

    // Another plug-in process writes its own value to the same file.
    juce::PropertiesFile other (fileOnDisk(), settings::settingsOptions());
    other.setValue ("favourites", "F:Vocal Glow");

    // This write comes from a store that loaded the file before the other write. It must merge
    // with what is on disk, not overwrite it.
    settings::setCheckForUpdates (false);

    EXPECT_EQ (storedText ("favourites"), "F:Vocal Glow");
    EXPECT_EQ (storedText ("checkForUpdates"), "0");
}

TEST_F (SettingsFile, AValueNotYetSavedIsKeptByTheNextWrite)
{
    settings::setTooltips (false);

    // As after a failed save: the value is only in memory, the file is as we left it.
    settings::settingsFile()->getAllProperties().set ("tooltips", "1");
    settings::setCheckForUpdates (false);

    EXPECT_TRUE (settings::getTooltips());
    // The next setter's save writes the pending value as well.
    EXPECT_EQ (storedText ("tooltips"), "1") << "saved along with the next change";
}

// Bytes JUCE's own reader cannot take safely (it reads past the end of a truncated UTF-8
// sequence and recurses into any depth) never reach it: the store reads as for a missing
// file, the bytes are kept beside it, and the next change writes a fresh file. At creation
// and when another process leaves such a file behind alike.
TEST_F (SettingsFile, AFileJucesReaderCannotTakeIsSetAsideNotRead)
{
    const std::string valid = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n"
                              "  <VALUE name=\"tooltips\" val=\"0\"/>\n</PROPERTIES>\n";
    // 20000 unclosed nested VALUE tags, enough to exhaust a recursive reader.
    std::string deep = "<PROPERTIES>";

    for (int i = 0; i < 20000; ++i)
        deep += "<VALUE>";

    const auto bytesOf = [] (const std::string& text) { return juce::MemoryBlock (text.data(), text.size()); };

    const struct
    {
        const char* name;
        juce::MemoryBlock bytes;
    } cases[] = {
        { "truncated UTF-8 at the end", bytesOf (valid + "<!-- \xe2\x82") },
        { "nested past any limit", bytesOf (deep) },
        { "not UTF-8 inside a value", bytesOf ("<PROPERTIES><VALUE name=\"tooltips\" val=\"\xc0\xaf\"/></PROPERTIES>") },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The unreadable bytes are moved to this sibling file.
        const auto aside = fileOnDisk().getSiblingFile ("settings.xml.unreadable");

        // At creation.
        settings::setSettingsOverride ({});
        settings::settingsFolder().deleteRecursively();
        ASSERT_TRUE (settings::settingsFolder().createDirectory());
        // The bytes are planted before the store first loads, because the override was just
        // cleared.
        ASSERT_TRUE (fileOnDisk().replaceWithData (c.bytes.getData(), c.bytes.getSize()));

        // The valid prefix in the first case says tooltips is 0, so reading the default of true
        // shows the file was not parsed.
        EXPECT_TRUE (settings::getTooltips());
        EXPECT_FALSE (fileOnDisk().exists());
        juce::MemoryBlock kept;
        EXPECT_TRUE (aside.loadFileAsData (kept));
        // The set-aside copy must match byte for byte.
        EXPECT_EQ (kept, c.bytes);

        settings::setCheckForUpdates (false);
        // The first write after the set-aside creates a fresh, readable file.
        EXPECT_EQ (storedText ("checkForUpdates"), "0");

        // Left by another process while ours has the file loaded: the values in memory stay.
        settings::setTooltips (false);
        // The file is corrupted again while the store is loaded, as if another process wrote it.
        ASSERT_TRUE (fileOnDisk().replaceWithData (c.bytes.getData(), c.bytes.getSize()));
        // Both values written earlier in this run stay in memory rather than being lost to the bad
        // file.
        EXPECT_FALSE (settings::getTooltips());
        EXPECT_FALSE (settings::getCheckForUpdates());
        settings::setPresetKeepOpen (true);
        // The following write still succeeds, so the bad file was replaced.
        EXPECT_EQ (storedText ("presetKeepOpen"), "1");
    }
}
