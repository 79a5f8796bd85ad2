#include "Settings.h"

#include "BoundedXml.h"
#include "compat/FileIdentity.h"
#include "compat/UserFolders.h"

#include <fcntl.h>
#include <unistd.h>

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

juce::File lockFile()
{
    return defaultSettingsFile().getSiblingFile (".settings.lock");
}

// Serialises settings writes between plug-in processes of one user (hosts that run
// plug-ins out of process). JUCE places a lock whose name is an absolute path at that
// path, so the lock file sits in the user's own settings folder.
juce::InterProcessLock& processLock()
{
    static juce::InterProcessLock lock (lockFile().getFullPathName());
    return lock;
}

// JUCE takes the lock on a file it creates itself, and when two processes create the
// settings folder at once one of them fails to, opens nothing and goes on unlocked. So
// the folder and the file are made here first. The file is only opened when it is
// missing: closing any descriptor of it would drop a lock this process holds.
void prepareProcessLock()
{
    const auto file = lockFile();

    if (file.existsAsFile())
        return;

    for (int attempt = 0; attempt < 3 && ! file.getParentDirectory().isDirectory(); ++attempt)
        file.getParentDirectory().createDirectory();

    const auto descriptor = ::open (file.getFullPathName().toRawUTF8(), O_RDWR | O_CREAT, 0600);

    if (descriptor >= 0)
        ::close (descriptor);
}

enum class DiskFile
{
    readable,
    setAside,
    refused
};

// The settings file is outside input (another program or a damaged disk may have written
// it), and JUCE's reader reads past the end of a truncated UTF-8 sequence and recurses
// without bound. So JUCE only reads a file our bounded reader accepts; any other is moved
// aside as "settings.xml.unreadable" (the user's bytes kept, not overwritten by the next
// save) and the store reads as for a missing file. When it cannot be moved it is refused.
// Called holding the inter-process lock, so no other process writes in between.
DiskFile checkDiskFile (const juce::File& file)
{
    if (! file.exists() || vandrel::parseBoundedXml (file) != nullptr)
        return DiskFile::readable;

    return file.moveFileTo (file.getSiblingFile (file.getFileName() + ".unreadable")) ? DiskFile::setAside
                                                                                       : DiskFile::refused;
}

// The settings object and the version of its file on disk that its values reflect.
struct SettingsObject
{
    // A refused file leaves JUCE a path that does not exist: the store starts empty and
    // saving fails, as it would in a folder where the file cannot even be moved.
    SettingsObject (const juce::File& file, DiskFile check)
        : seen (tarn::compat::versionOf (file)), // taken first: a change during loading reloads later
          properties (check == DiskFile::refused ? juce::File() : file, settingsOptions())
    {
    }

    tarn::compat::FileVersion seen;
    juce::PropertiesFile properties;
};

struct State
{
    State() { processLock(); } // built first, so it outlives every settings object

    juce::CriticalSection lock;
    std::shared_ptr<SettingsObject> object;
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
        std::shared_ptr<SettingsObject> released;
        {
            auto& s = state();
            const juce::ScopedLock sl (s.lock);
            released = std::move (s.object);
            s.releaserCreated = false;
        }
        // Deleted here unless a caller still holds it; then the last holder deletes it.
    }
};

std::shared_ptr<SettingsObject> sharedObject()
{
    auto& s = state();
    const juce::ScopedLock sl (s.lock);

    if (s.object == nullptr)
    {
        prepareProcessLock();
        const juce::InterProcessLock::ScopedLockType crossProcess (processLock());
        const auto file = s.overrideFile != juce::File() ? s.overrideFile : defaultSettingsFile();
        const auto check = checkDiskFile (file);
        s.object = std::make_shared<SettingsObject> (file, check);
    }

    if (! s.releaserCreated && juce::MessageManager::getInstanceWithoutCreating() != nullptr)
    {
        new Releaser();
        s.releaserCreated = true;
    }

    return s.object;
}

// Reloads only when another process has saved since our values were read or written, so
// a value whose save failed stays in memory until a later save succeeds.
void catchUpWithDisk (SettingsObject& object)
{
    const auto& file = object.properties.getFile();
    auto now = tarn::compat::versionOf (file);

    if (now == object.seen)
        return;

    // What another process left is read under the same rule as at creation; a refused
    // file keeps the values in memory.
    switch (checkDiskFile (file))
    {
        case DiskFile::refused:
            object.seen = now;
            return;
        case DiskFile::setAside:
            now = tarn::compat::versionOf (file);
            break;
        case DiskFile::readable:
            break;
    }

    if (object.properties.reload())
        object.seen = now;
}

// Runs the use on the shared object under its own lock and the inter-process lock, its
// values caught up with what another process may have saved.
template <typename Use>
void withCurrentValues (Use&& use)
{
    const auto object = sharedObject();
    const juce::ScopedLock sl (object->properties.getLock());
    prepareProcessLock();
    const juce::InterProcessLock::ScopedLockType crossProcess (processLock());

    catchUpWithDisk (*object);
    use (*object);
}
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
    auto object = sharedObject();
    return { object, &object->properties };
}

void setSettingsOverride (const juce::File& file)
{
    std::shared_ptr<SettingsObject> released;
    auto& s = state();
    const juce::ScopedLock sl (s.lock);
    released = std::move (s.object);
    s.overrideFile = file;
}

void readSettings (const std::function<void (const juce::PropertiesFile&)>& read)
{
    withCurrentValues ([&] (SettingsObject& object) { read (object.properties); });
}

void changeSettings (const std::function<void (juce::PropertiesFile&)>& change)
{
    withCurrentValues ([&] (SettingsObject& object)
    {
        change (object.properties);

        if (object.properties.saveIfNeeded())
            object.seen = tarn::compat::versionOf (object.properties.getFile());
    });
}

void storeValue (const juce::String& key, const juce::var& value)
{
    changeSettings ([&] (juce::PropertiesFile& file) { file.setValue (key, value); });
}
} // namespace tarn::settings
