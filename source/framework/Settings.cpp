#include "Settings.h"

#include "compat/UserFolders.h"

namespace tarn::settings
{
namespace
{
const juce::String applicationName ("settings");
const juce::String filenameSuffix (".xml");
const juce::String folderName ("Tarn DSP/SOLVANE");

juce::File defaultSettingsFile()
{
    return tarn::compat::userSettingsFile (folderName, applicationName, filenameSuffix);
}

// Serialises settings writes between plug-in processes of one user (hosts that run
// plug-ins out of process). JUCE places a lock whose name is an absolute path at that
// path, so the lock file sits in the user's own settings folder.
juce::InterProcessLock& processLock()
{
    static juce::InterProcessLock lock (defaultSettingsFile().getSiblingFile (".settings.lock").getFullPathName());
    return lock;
}

struct State
{
    State() { processLock(); } // built first, so it outlives every settings object

    juce::CriticalSection lock;
    std::shared_ptr<juce::PropertiesFile> file;
    bool releaserCreated = false;
    juce::File overrideFile;
};

State& state()
{
    static State instance;
    return instance;
}

class Releaser : public juce::DeletedAtShutdown
{
public:
    ~Releaser() override
    {
        std::shared_ptr<juce::PropertiesFile> released;
        {
            auto& s = state();
            const juce::ScopedLock sl (s.lock);
            released = std::move (s.file);
            s.releaserCreated = false;
        }
        // Deleted here unless a caller still holds it; then the last holder deletes it.
    }
};
} // namespace

juce::PropertiesFile::Options settingsOptions()
{
    juce::PropertiesFile::Options options;
    options.applicationName = applicationName;
    options.filenameSuffix = filenameSuffix;
    options.folderName = folderName;
    options.osxLibrarySubFolder = "Application Support";
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = false;
    options.doNotSave = false;
    options.millisecondsBeforeSaving = 0;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.processLock = &processLock();
    return options;
}

juce::File settingsFolder()
{
    return defaultSettingsFile().getParentDirectory();
}

std::shared_ptr<juce::PropertiesFile> settingsFile()
{
    auto& s = state();
    const juce::ScopedLock sl (s.lock);

    if (s.file == nullptr)
    {
        const auto file = s.overrideFile != juce::File() ? s.overrideFile : defaultSettingsFile();
        s.file = std::make_shared<juce::PropertiesFile> (file, settingsOptions());
    }

    if (! s.releaserCreated && juce::MessageManager::getInstanceWithoutCreating() != nullptr)
    {
        new Releaser();
        s.releaserCreated = true;
    }

    return s.file;
}

void setSettingsOverride (const juce::File& file)
{
    std::shared_ptr<juce::PropertiesFile> released;
    auto& s = state();
    const juce::ScopedLock sl (s.lock);
    released = std::move (s.file);
    s.overrideFile = file;
}

void changeSettings (const std::function<void (juce::PropertiesFile&)>& change)
{
    const auto file = settingsFile();
    const juce::ScopedLock sl (file->getLock());
    const juce::InterProcessLock::ScopedLockType crossProcess (processLock());

    file->reload();
    change (*file);
    file->saveIfNeeded();
}

void storeValue (const juce::String& key, const juce::var& value)
{
    changeSettings ([&] (juce::PropertiesFile& file) { file.setValue (key, value); });
}
} // namespace tarn::settings
