// The browser's callbacks for a real processor: the lists in the settings file, rename and
// delete through the Platform, the current preset's key and the voice chip colours.
#include "BrowserFixture.h"

#include "browser/PresetCallbacks.h"
#include "FakeOpener.h"
#include "uikit/Palette.h"

using namespace solvane::test;

namespace
{
// Counts the change messages it receives. The tests run the message loop before they read the
// count, and they zero it once the announcement from their own setup has arrived.
struct Announcements : juce::ChangeListener
{
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
    int count = 0;
};

// The value reaches the caller through the by-reference capture. A key the settings file lacks
// gives an empty string, which is getValue's default.
juce::String storedText (const char* key)
{
    juce::String text;
    tarn::settings::readSettings ([&] (const juce::PropertiesFile& file) { text = file.getValue (key); });
    return text;
}
} // namespace

// The voice match is case-sensitive: only "IRON" and "HOT" get their own colours. "TUBE", the
// lower-case names and an empty voice all get orange on espresso.
TEST (PresetCallbacks, ChipColoursByVoice)
{
    namespace palette = tarn::palette;
    const struct
    {
        const char* voice;
        juce::Colour fill, text;
    } cases[] = { { "IRON", palette::tan, palette::espresso }, { "HOT", palette::signalRed, palette::ivory },
                  { "TUBE", palette::orange, palette::espresso }, { "tube", palette::orange, palette::espresso },
                  { "iron", palette::orange, palette::espresso }, { "", palette::orange, palette::espresso } };

    for (const auto& c : cases)
    {
        const auto look = vandrel::ui::voiceChipLook (c.voice);
        EXPECT_EQ (look.fill, c.fill) << c.voice;
        EXPECT_EQ (look.text, c.text) << c.voice;
    }
}

TEST_F (BrowserFixture, CallbacksFillTheLibrarySideOnly)
{
    // With an empty second argument the callbacks still fill the library side: categories, the
    // quick start, the chip title and 22 items. The load, edit, save and window callbacks stay
    // empty.
    const auto c = vandrel::ui::presetCallbacks (processor, {});
    EXPECT_EQ (c.categories, vandrel::factoryCategories());
    EXPECT_TRUE (c.hasQuickStart);
    EXPECT_EQ (c.chipTitle, "STAGE");
    EXPECT_EQ (c.items().size(), 22u);
    EXPECT_FALSE (c.load || c.editMeta || c.saveAs || c.close || c.keepOpen || c.setKeepOpen) << "the editor's to fill";

    // Empty entries and repeats are dropped and the first order is kept. The stored text joins the
    // keys with newlines, so {"U:a", "", "U:a", "F:b"} is stored as "U:a\nF:b".
    c.setFavourites ({ "U:a", "", "U:a", "F:b" });
    EXPECT_EQ (storedText ("favourites"), "U:a\nF:b");
    // Repeats are compared case-sensitively, so "U:a" and "U:A" both stay.
    c.setFavourites ({ "U:a", "U:A" });
    EXPECT_EQ (c.favourites(), juce::StringArray ({ "U:a", "U:A" }));

    // A preset pushed with true comes back in the recent list keyed with the "U:" prefix.
    vandrel::pushRecentPreset (true, "Zebra");
    EXPECT_EQ (c.recent(), juce::StringArray ({ "U:Zebra" }));
}

TEST_F (BrowserFixture, CurrentKeyNamesTheLoadedPreset)
{
    const auto c = vandrel::ui::presetCallbacks (processor, {});
    auto& platform = processor.platform;

    const struct
    {
        const char* name;
        int bank;
        const char* key;
    } cases[] = { { "Init", 0, "F:Init" }, { "Zebra", 1, "U:Zebra" }, { "Elsewhere", 2, "" } };

    for (const auto& k : cases)
    {
        platform.setIdentity ({ k.name, k.bank, 0 }, true);
        EXPECT_EQ (c.currentKey(), k.key) << k.name;
    }
}

TEST_F (BrowserFixture, RemovingTheCurrentPresetKeepsItsSoundAsAFilePreset)
{
    const auto c = libraryCallbacks();
    auto& platform = processor.platform;
    Announcements announced;
    platform.identityBroadcaster.addChangeListener (&announced);

    // The gain set here must survive the removal: removing the preset changes only the identity,
    // not the sound.
    processor.parameters.getParameter ("gain")->setValueNotifyingHost (0.75f);
    const auto gain = processor.parameters.getRawParameterValue ("gain")->load();
    platform.setIdentity ({ "Zebra", 1, 0 }, true);
    // The loop first delivers the announcement from setIdentity, so the count is zeroed afterwards
    // and only the removal's announcement is counted.
    runMessages();
    announced.count = 0;

    // Removing the current user preset moves its file into the trash folder's "files" subfolder.
    // The identity keeps the name but moves to bank 2, which has no key.
    EXPECT_TRUE (c.remove (row ("U:Zebra")));
    runMessages();
    EXPECT_FALSE (vandrel::presetFileFor ("Zebra").existsAsFile());
    EXPECT_TRUE (trashFolder().getChildFile ("files/Zebra.solvane").existsAsFile());
    EXPECT_EQ (platform.currentIdentity().name, "Zebra");
    EXPECT_EQ (platform.currentIdentity().bank, 2);
    EXPECT_EQ (c.currentKey(), "");
    EXPECT_EQ (processor.parameters.getRawParameterValue ("gain")->load(), gain);
    EXPECT_EQ (announced.count, 1);

    // Another preset: the identity stays and is announced again.
    EXPECT_TRUE (c.remove (row ("U:My Keys")));
    runMessages();
    EXPECT_EQ (platform.currentIdentity().bank, 2);
    EXPECT_EQ (announced.count, 2);

    // A preset that is not there: false, nothing is announced, and that is what is said.
    Item missing;
    missing.user = true;
    missing.name = "Never Saved";
    // told collects the messages said to the user. It must start empty so that the one message
    // checked below comes from this removal.
    EXPECT_TRUE (told.isEmpty());
    EXPECT_FALSE (c.remove (missing));
    runMessages();
    EXPECT_EQ (announced.count, 2);
    EXPECT_EQ (told, juce::StringArray ({ "The preset file could not be found." }));

    // The listener lives on this test's stack, so it is removed before it goes out of scope.
    platform.identityBroadcaster.removeChangeListener (&announced);
}

TEST_F (BrowserFixture, RenameGivesTheStoredNameOrNothing)
{
    const auto c = libraryCallbacks();
    processor.platform.setIdentity ({ "Zebra", 1, 0 }, true);

    // rename returns the name as stored, which is the result of sanitisePresetName. Renaming the
    // current preset also renames the current identity.
    EXPECT_EQ (c.rename (row ("U:Zebra"), "Okapi?"), vandrel::sanitisePresetName ("Okapi?"));
    EXPECT_EQ (processor.platform.currentIdentity().name, vandrel::sanitisePresetName ("Okapi?"));
    EXPECT_TRUE (told.isEmpty());

    // A failure says what stood in the way.
    EXPECT_EQ (c.rename (row ("U:My Keys"), "Dark Vocal?"), "") << "an existing preset is never replaced";
    // The source file stays when the target name is taken. The message names the sanitised target,
    // without its question mark.
    EXPECT_TRUE (vandrel::presetFileFor ("My Keys").existsAsFile());
    EXPECT_EQ (told, juce::StringArray ({ "The preset could not be renamed: a preset named \"Dark Vocal\" exists." }));

    // The row is taken while its file exists, and the file is then deleted, so rename meets an
    // item whose file has gone.
    const auto gone = row ("U:My Keys");
    vandrel::presetFileFor ("My Keys").deleteFile();
    EXPECT_EQ (c.rename (gone, "Other"), "");
    // This is the second message, after the one about the name clash.
    EXPECT_EQ (told[1], "The preset file could not be found.");
}

// xdg-open cannot select a file: showing a preset opens the presets folder, as one argument.
TEST_F (BrowserFixture, RevealOpensThePresetsFolder)
{
    FakeOpener opener;
    vandrel::ui::presetCallbacks (processor, {}).reveal (row ("U:Dark Vocal"));
    // waitForCall gives what the opener received: the folder's full path followed by a newline.
    EXPECT_EQ (opener.waitForCall(), vandrel::presetsFolder().getFullPathName() + "\n");
}

// When xdg-open finds nothing to open the folder with, the editor's message box says where it
// is; when it ends well, nothing is said.
TEST_F (BrowserFixture, RevealSaysWhereThePresetsFolderIsWhenNothingOpensIt)
{
    // Exit code 3 stands for a failure and 0 for success. told is cleared on each pass so the
    // passes do not mix.
    for (const auto exitCode : { 3, 0 })
    {
        told.clear();
        FakeOpener opener (exitCode);
        vandrel::ui::presetCallbacks (processor, [this] (const juce::String& text) { told.add (text); }).reveal (row ("U:Dark Vocal"));
        EXPECT_EQ (opener.waitForCall(), vandrel::presetsFolder().getFullPathName() + "\n");

        // The failure message arrives through the message loop, so the test waits up to 3000 for
        // it. On success it still waits 500, to give a wrong message time to appear.
        for (int waited = 0; waited < (exitCode != 0 ? 3000 : 500) && told.isEmpty(); waited += 20)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (20);

        if (exitCode != 0)
            EXPECT_EQ (told, juce::StringArray ({ "The presets folder could not be opened. It is here:\n"
                                                  + vandrel::presetsFolder().getFullPathName() }));
        else
            EXPECT_TRUE (told.isEmpty()) << told.joinIntoString ("\n");
    }
}
