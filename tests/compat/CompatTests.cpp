/*
 * Exercises the Linux desktop helpers against real folders under the home folder: XDG base and
 * documents folders, home-path abbreviation, the freedesktop trash, renaming without replacing,
 * starting xdg-open and the https address check. Each test builds its own folders through
 * freshFolder and sets environment variables through ScopedEnvironment or setenv. Desktop opening
 * is observed through FakeOpener, which puts a logging script ahead of everything else on PATH.
 * The tests then read back exactly which arguments reached it and how they were split.
 */
#include "compat/DesktopOpen.h"
#include "compat/FileIdentity.h"
#include "compat/HomePath.h"
#include "compat/Trash.h"
#include "compat/UserFolders.h"
#include "compat/WebAddress.h"

#include "JucePrinters.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <functional>
#include <memory>
#include <optional>

using namespace tarn::compat;

namespace
{
juce::File home()
{
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory);
}

// Deleting first means a run starts from an empty folder even when an earlier run left files
// behind.
juce::File freshFolder (const juce::String& name)
{
    auto folder = home().getChildFile (name);
    folder.deleteRecursively();
    folder.createDirectory();
    return folder;
}

// Puts a stand-in xdg-open first on PATH that records its arguments, so no test ever
// starts a real desktop application.
class FakeOpener
{
public:
    // It ends with that exit code: 0 as when a file manager opened, 3 as when xdg-open found
    // nothing to open the argument with.
    explicit FakeOpener (int exitCode = 0)
        : folder (freshFolder ("fake-bin")),
          log (folder.getChildFile ("calls.txt")),
          oldPath (juce::SystemStats::getEnvironmentVariable ("PATH", {}))
    {
        const auto script = folder.getChildFile ("xdg-open");
        // Each argument is written on its own line, so a path holding spaces or shell syntax shows
        // up as exactly one line only if it arrived as one argument.
        script.replaceWithText ("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> \"" + log.getFullPathName() + "\"; done\nexit "
                                    + juce::String (exitCode) + "\n",
                                false, false, "\n");
        // Without the execute bit the PATH lookup would skip the script, and the code under test
        // would find no opener.
        script.setExecutePermission (true);
        ::setenv ("PATH", folder.getFullPathName().toRawUTF8(), 1);
    }

    // Restores PATH as it was when this opener was made, so openers must be destroyed in the
    // reverse order of creation.
    ~FakeOpener() { ::setenv ("PATH", oldPath.toRawUTF8(), 1); }

    // Polls up to 200 times at 10 ms, about two seconds, because the script runs in another
    // process. The extra 20 ms lets it finish writing every argument before the log is read. The
    // result is empty text when nothing was called.
    juce::String waitForCall() const
    {
        for (int i = 0; i < 200 && ! log.existsAsFile(); ++i)
            juce::Thread::sleep (10);

        juce::Thread::sleep (20);
        return log.loadFileAsString();
    }

    // The folder is the only PATH entry while the opener lives, and the log is the file the script
    // appends to.
    juce::File folder, log;
    juce::String oldPath;
};
} // namespace

// The freedesktop rule for both base folders the plug-in uses: the variable when it holds an
// absolute path, else the default inside the home folder; an empty or relative value, and
// a "~" no shell expanded, count as unset.
TEST (UserFolders, XdgBaseFoldersFollowTheFreedesktopRule)
{
    // An absolute folder that exists, so any value naming it must be taken as it stands.
    const auto elsewhere = freshFolder ("elsewhere").getFullPathName();
    // The data folder is checked through the trash, which sits directly inside it, so the trash
    // folder's parent stands for the data folder.
    const struct
    {
        const char* variable;
        const char* insideHome;
        std::function<juce::File()> folder;
    } variables[] {
        { "XDG_CONFIG_HOME", ".config", [] { return userApplicationDataFolder(); } },
        { "XDG_DATA_HOME", ".local/share", [] { return homeTrashFolder().getParentDirectory(); } },
    };
    // A trailing slash still names the same folder. Every other row falls back to the default
    // inside the home folder.
    const struct
    {
        std::optional<std::string> value;
        bool taken;
    } values[] {
        { elsewhere.toStdString(), true },
        { elsewhere.toStdString() + "/", true },
        { std::nullopt, false },
        { "", false },
        { "relative/config", false },
        { "./config", false },
        { "~/config", false },
    };

    for (const auto& variable : variables)
    {
        for (const auto& value : values)
        {
            solvane::test::ScopedEnvironment environment;
            // std::nullopt leaves the variable unset, which the failure message prints as
            // "(unset)".
            environment.set (variable.variable, value.value);
            const auto expected = value.taken ? juce::File (elsewhere) : home().getChildFile (variable.insideHome);
            EXPECT_EQ (variable.folder(), expected) << variable.variable << "=" << value.value.value_or ("(unset)");
        }
    }

    solvane::test::ScopedEnvironment environment;
    environment.set ("XDG_CONFIG_HOME", elsewhere.toStdString());
    // The settings file joins the config folder, the sub-path and the name with its extension, for
    // example elsewhere/Tarn DSP/SOLVANE/settings.xml.
    EXPECT_EQ (userSettingsFile ("Tarn DSP/SOLVANE", "settings", ".xml"),
               juce::File (elsewhere).getChildFile ("Tarn DSP/SOLVANE/settings.xml"));
}

// The documents folder is the one user-dirs.dirs in the config folder names, as the desktop
// reads it; the same file in ~/.config, where JUCE looks, does not count while
// XDG_CONFIG_HOME is elsewhere.
TEST (UserFolders, TheDocumentsFolderIsReadFromTheConfigFolder)
{
    const auto config = freshFolder ("documents-config");
    const auto papers = freshFolder ("Papers"), absolute = freshFolder ("Absolute");
    const auto documents = home().getChildFile ("Documents");
    solvane::test::ScopedEnvironment environment;
    environment.set ("XDG_CONFIG_HOME", config.getFullPathName().toStdString());

    // A decoy in ~/.config naming Papers. If it were read, the first case would give Papers
    // instead of ~/Documents.
    const auto homeDirs = home().getChildFile (".config/user-dirs.dirs");
    homeDirs.getParentDirectory().createDirectory();
    ASSERT_TRUE (homeDirs.replaceWithText ("XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n"));

    // A later line overrides an earlier one, and a last value naming a folder that does not exist
    // falls back to ~/Documents. Commented lines, relative values and keys that only resemble the
    // real key are ignored.
    const struct
    {
        juce::String file; // empty: no user-dirs.dirs in the config folder
        juce::File expected;
    } cases[] {
        { {}, documents },
        { "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n", papers },
        { "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n", papers },
        { "XDG_DOCUMENTS_DIR=\"" + absolute.getFullPathName() + "\"\n", absolute },
        { "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\nXDG_DOCUMENTS_DIR=\"$HOME/Missing\"\n", documents },
        { "XDG_DOCUMENTS_DIR=\"$HOME/Missing\"\nXDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n", papers },
        { "#XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n", documents },
        { "XDG_DOCUMENTS_DIR=\"Papers\"\n", documents },
        { "XDG_DOCUMENTS_DIRS=\"$HOME/Papers\"\n", documents },
    };

    for (const auto& c : cases)
    {
        const auto dirs = config.getChildFile ("user-dirs.dirs");
        // Removed on every pass so that each case, above all the no-file case, sees only its own
        // text.
        dirs.deleteFile();

        if (c.file.isNotEmpty())
        {
            ASSERT_TRUE (dirs.replaceWithText (c.file));
        }

        EXPECT_EQ (userDocumentsFolder(), c.expected) << (c.file.isNotEmpty() ? c.file : "(no file)");
    }

    // Removes the decoy so later tests see no user-dirs.dirs in ~/.config.
    homeDirs.getParentDirectory().deleteRecursively();
}

TEST (HomePath, AbbreviatesOnlyInsideTheHomeFolder)
{
    // A fixed home folder, so the cases test only the path logic and never the disk.
    const juce::File bob ("/home/bob");
    // The home prefix must end at a path separator, so /home/bobby is outside /home/bob. Matching
    // is case-sensitive, and a path outside the home folder shows only its last name.
    const struct
    {
        const char* path;
        const char* shown;
    } cases[] {
        { "/home/bob", "~" },
        { "/home/bob/.config/Tarn DSP/SOLVANE", "~/.config/Tarn DSP/SOLVANE" },
        { "/home/bob/.config/Tarn DSP/SOLVANE/logs/solvane.log", "~/.config/Tarn DSP/SOLVANE/logs/solvane.log" },
        { "/home/bobby/notes.txt", "notes.txt" },
        { "/home/bobby", "bobby" },
        { "/mnt/data/SOLVANE/logs", "logs" },
        { "/HOME/BOB/x", "x" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (abbreviateHomePath (c.path, bob), juce::String (c.shown)) << c.path;

    // Without a second argument the real home folder is used, and the space in the path is kept as
    // it is.
    EXPECT_EQ (abbreviateHomePath (home().getChildFile ("a b/c").getFullPathName()), "~/a b/c");
}

// A config folder outside the home folder is named by its variable; inside it the home rule
// already says where it is.
TEST (HomePath, AConfigFolderElsewhereIsNamedByItsVariable)
{
    const juce::File bob ("/home/bob");
    // The third argument is the config folder. /data/cfgx is not inside /data/cfg, and a config
    // folder inside the home folder keeps the ~ form. A root config folder names nothing, so the
    // last row shows only "logs".
    const struct
    {
        const char* config;
        const char* path;
        const char* shown;
    } cases[] {
        { "/data/cfg", "/data/cfg/Tarn DSP/SOLVANE", "$XDG_CONFIG_HOME/Tarn DSP/SOLVANE" },
        { "/data/cfg", "/data/cfg", "$XDG_CONFIG_HOME" },
        { "/data/cfg", "/data/cfgx/SOLVANE", "SOLVANE" },
        { "/data/cfg", "/home/bob/notes.txt", "~/notes.txt" },
        { "/home/bob/.config", "/home/bob/.config/Tarn DSP/SOLVANE", "~/.config/Tarn DSP/SOLVANE" },
        { "/", "/mnt/data/logs", "logs" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (abbreviateHomePath (c.path, bob, juce::File (c.config)), juce::String (c.shown)) << c.path;

    // Without a config argument the function reads XDG_CONFIG_HOME, which the test environment
    // points outside the home folder.
    const auto elsewhere = juce::File (juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {}));
    ASSERT_FALSE (elsewhere.isAChildOf (home())) << "the test environment keeps them apart";
    EXPECT_EQ (abbreviateHomePath (elsewhere.getChildFile ("Tarn DSP/SOLVANE/logs").getFullPathName()),
               "$XDG_CONFIG_HOME/Tarn DSP/SOLVANE/logs");
}

TEST (Trash, ADeletedFileCanBeRestoredFromTheDesktopTrash)
{
    const auto folder = freshFolder ("trash-source");
    // An empty trash keeps the numbering of clashing names predictable from the first round.
    homeTrashFolder().deleteRecursively();

    const auto file = folder.getChildFile ("Warm #1.solvane");
    const auto twin = folder.getChildFile ("twin");

    // Two files with the same name go to the trash. The second gets ".2" before its extension, so
    // both stay restorable.
    for (int round = 0; round < 2; ++round)
    {
        file.replaceWithText ("round " + juce::String (round));
        ASSERT_TRUE (moveToTrash (file));
        EXPECT_FALSE (file.exists());
    }

    const auto files = homeTrashFolder().getChildFile ("files");
    const auto info = homeTrashFolder().getChildFile ("info");
    EXPECT_EQ (files.getChildFile ("Warm #1.solvane").loadFileAsString(), "round 0");
    EXPECT_EQ (files.getChildFile ("Warm #1.2.solvane").loadFileAsString(), "round 1");

    const auto record = info.getChildFile ("Warm #1.solvane.trashinfo").loadFileAsString();
    // The recorded path is percent-encoded: the space becomes %20 and "#" becomes %23. The folder
    // path itself is only checked for spaces.
    EXPECT_TRUE (record.startsWith ("[Trash Info]\nPath=" + folder.getFullPathName().replace (" ", "%20")
                                    + "/Warm%20%231.solvane\nDeletionDate="))
        << record;
    EXPECT_TRUE (info.getChildFile ("Warm #1.2.solvane.trashinfo").existsAsFile());

    // The twin file was never created.
    EXPECT_FALSE (moveToTrash (twin)) << "a missing file is not trashed";
}

TEST (Trash, NoTrashMeansNoMove)
{
    const auto folder = freshFolder ("trash-blocked");
    const auto file = folder.getChildFile ("keep.solvane");
    file.replaceWithText ("x");

    // A plain file where the trash folder should be: no trash can be made.
    homeTrashFolder().deleteRecursively();
    homeTrashFolder().getParentDirectory().createDirectory();
    // A plain file at the trash path means the trash folder cannot be made. moveToTrash must then
    // report false and leave the file where it was.
    ASSERT_TRUE (homeTrashFolder().replaceWithText ("not a folder"));

    EXPECT_FALSE (moveToTrash (file));
    EXPECT_TRUE (file.existsAsFile());
    // Removes the blocker so that later tests can create the trash.
    homeTrashFolder().deleteFile();
}

// On a case-sensitive file system the two names are two separate files. A rename onto an existing
// name is refused and keeps both contents, and it succeeds once the target is gone.
TEST (FileIdentity, CaseChangeNeverReplacesAnotherFile)
{
    const auto folder = freshFolder ("identity");
    const auto lower = folder.getChildFile ("vocal.solvane");
    const auto upper = folder.getChildFile ("Vocal.solvane");
    lower.replaceWithText ("lower");
    upper.replaceWithText ("upper");

    EXPECT_TRUE (isSameFile (lower, lower));
    EXPECT_FALSE (isSameFile (lower, upper));
    EXPECT_FALSE (renameWithoutReplacing (lower, upper));
    EXPECT_EQ (upper.loadFileAsString(), "upper");
    EXPECT_EQ (lower.loadFileAsString(), "lower");

    ASSERT_TRUE (upper.deleteFile());
    EXPECT_TRUE (renameWithoutReplacing (lower, upper));
    EXPECT_EQ (upper.loadFileAsString(), "lower");
    EXPECT_FALSE (lower.exists());
}

TEST (DesktopOpen, StartsXdgOpenWithThePathAsOneArgument)
{
    FakeOpener opener;
    // The folder name holds shell command substitution and quotes. If a shell ever parsed the
    // path, a file named "pwned" would appear, which the last two checks look for.
    const auto folder = freshFolder ("odd $(touch pwned); name 'q'");
    const auto file = folder.getChildFile ("a b.solvane");
    file.replaceWithText ("x");

    revealInFileManager (file, {});
    // Revealing a file opens its parent folder, passed as one argument.
    EXPECT_EQ (opener.waitForCall(), folder.getFullPathName() + "\n");
    EXPECT_FALSE (juce::File::getCurrentWorkingDirectory().getChildFile ("pwned").exists());
    EXPECT_FALSE (opener.folder.getChildFile ("pwned").exists());
}

TEST (DesktopOpen, ReportsFailureWhenXdgOpenIsMissing)
{
    // A PATH holding only an empty folder means no xdg-open can be found.
    const auto oldPath = juce::SystemStats::getEnvironmentVariable ("PATH", {});
    ::setenv ("PATH", freshFolder ("empty-bin").getFullPathName().toRawUTF8(), 1);

    EXPECT_EQ (findDesktopOpener(), juce::File());
    EXPECT_FALSE (openWithDesktop (home()));

    ::setenv ("PATH", oldPath.toRawUTF8(), 1);
}

// A folder no file manager opened is reported once: at once when there is no xdg-open, when
// xdg-open ends with an error (it found nothing to open the folder with) as soon as it has;
// never when it ends well.
TEST (DesktopOpen, AFolderNothingOpenedIsReported)
{
    const auto folder = freshFolder ("a folder");
    const struct
    {
        const char* opener;
        int exitCode;
        bool reported;
    } cases[] = { { "none", 0, true }, { "ends well", 0, false }, { "finds nothing", 3, true }, { "fails", 4, true } };

    for (const auto& c : cases)
    {
        const auto oldPath = juce::SystemStats::getEnvironmentVariable ("PATH", {});
        std::unique_ptr<FakeOpener> opener;

        // "none" leaves nothing on PATH. Every other case installs a script that ends with that
        // case's exit code.
        if (juce::String (c.opener) == "none")
            ::setenv ("PATH", freshFolder ("empty-bin").getFullPathName().toRawUTF8(), 1);
        else
            opener = std::make_unique<FakeOpener> (c.exitCode);

        int reports = 0;
        openFolder (folder, [&reports] { ++reports; });

        // Without an opener no message loop is run, so that report has to arrive before openFolder
        // returns.
        if (opener != nullptr)
        {
            EXPECT_EQ (opener->waitForCall(), folder.getFullPathName() + "\n") << c.opener;

            // A report comes within a moment of the end; a busy machine may take seconds.
            const auto patience = c.reported ? 3000 : 500;

            // The report comes through the message loop, so the loop is pumped in 20 ms steps
            // until a report arrives or patience runs out.
            for (int waited = 0; waited < patience && reports == 0; waited += 20)
                juce::MessageManager::getInstance()->runDispatchLoopUntil (20);

            // A further 200 ms would bring any second report, which the exact count of one would
            // then catch.
            juce::MessageManager::getInstance()->runDispatchLoopUntil (200);
        }

        EXPECT_EQ (reports, c.reported ? 1 : 0) << c.opener;
        // Reset before restoring PATH, so the opener's destructor runs first and the saved PATH is
        // the last one set.
        opener.reset();
        ::setenv ("PATH", oldPath.toRawUTF8(), 1);
    }
}

TEST (WebAddress, OnlyWellFormedHttpsAddressesPass)
{
    const std::pair<const char*, bool> cases[] = {
        { "https://tarndsp.com/", true },
        { "HTTPS://tarndsp.com/download/solvane-1.0.3.tar.gz", true },
        { "https://dl.tarndsp.com:8443/get?os=linux&v=1.0.3#notes", true },
        { "https://tarndsp.com", true },
        { "https://127.0.0.1/feed.json", true },
        { "https://[::1]:8443/feed.json", true },
        { "https://tarndsp.com/a%20b", true },
        { "http://tarndsp.com/", false },
        { "https://", false },
        { "https:///path", false },
        { "https://-oProxyCommand=evil/", false },
        { "https://tarndsp.com/a b", false },
        { "https://tarndsp.com/$(touch pwned)", false },
        { "https://tarndsp.com/`id`", false },
        { "https://tarndsp.com/'quoted'", false },
        { "https://tarndsp.com/a;rm", false },
        { "https://tarndsp.com/a\\b", false },
        { "https://user@tarndsp.com/", false },
        { "https://tarndsp.com/%zz", false },
        { "https://tarndsp.com/%4", false },
        { "https://bad_host.com/", false },
        { "https://a..com/", false },
        { "https://tarndsp.com:99999/", false },
        { "https://tarndsp.com:/", false },
        { " https://tarndsp.com/", false },
        { "https://tarndsp.com/\n--help", false },
        { "javascript:alert(1)", false },
    };

    for (const auto& [address, expected] : cases)
        EXPECT_EQ (isWellFormedHttpsAddress (juce::String (address)), expected) << address;

    // A host with non-ASCII letters is rejected, and so is a path about 2100 characters long.
    EXPECT_FALSE (isWellFormedHttpsAddress (juce::String::fromUTF8 ("https://b\xc3\xa4r.com/")));
    EXPECT_FALSE (isWellFormedHttpsAddress ("https://tarndsp.com/" + juce::String::repeatedString ("a", 2100)));
}

TEST (DesktopOpen, OpensAWebAddressAsOneArgumentOnlyWhenWellFormed)
{
    FakeOpener opener;

    EXPECT_FALSE (openWebAddress ("https://tarndsp.com/$(touch pwned) --help"));
    EXPECT_FALSE (openWebAddress ("http://tarndsp.com/"));
    juce::Thread::sleep (50);
    // The 50 ms wait gives a wrongly started opener time to write its log. Rejected addresses
    // never reach it.
    EXPECT_FALSE (opener.log.existsAsFile());

    ASSERT_TRUE (openWebAddress ("https://tarndsp.com/get?os=linux&v=1.0.3"));
    // The query with its "&" arrives whole as one argument.
    EXPECT_EQ (opener.waitForCall(), "https://tarndsp.com/get?os=linux&v=1.0.3\n");
}
