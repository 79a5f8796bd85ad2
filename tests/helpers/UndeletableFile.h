#pragma once

#include <juce_core/juce_core.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace solvane::test
{
// Keeps a file where it is for the life of the object: neither a move (to the trash or to a
// new name) nor a delete nor a rewrite can take it away. For a user its folder is made
// read-only; root passes over permissions, so for root the file is marked immutable
// instead. holds() is false when neither can be done on this system.
class UndeletableFile
{
public:
    explicit UndeletableFile (const juce::File& fileToKeep)
        : file (fileToKeep), folder (fileToKeep.getParentDirectory())
    {
        if (::geteuid() != 0)
        {
            struct stat info {};

            if (::stat (folder.getFullPathName().toRawUTF8(), &info) == 0
                && ::chmod (folder.getFullPathName().toRawUTF8(), 0555) == 0)
            {
                folderMode = info.st_mode & 07777;
                kept = true;
            }

            return;
        }

        kept = setImmutable (true);
        immutable = kept;
    }

    ~UndeletableFile()
    {
        if (immutable)
            setImmutable (false);
        else if (kept)
            ::chmod (folder.getFullPathName().toRawUTF8(), folderMode);
    }

    bool holds() const noexcept { return kept; }

private:
    bool setImmutable (bool on) const
    {
        const auto fd = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK);

        if (fd < 0)
            return false;

        int flags = 0;
        auto done = ::ioctl (fd, FS_IOC_GETFLAGS, &flags) == 0;

        if (done)
        {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            done = ::ioctl (fd, FS_IOC_SETFLAGS, &flags) == 0;
        }

        ::close (fd);
        return done;
    }

    juce::File file, folder;
    mode_t folderMode = 0755;
    bool kept = false;
    bool immutable = false;

    JUCE_DECLARE_NON_COPYABLE (UndeletableFile)
};
} // namespace solvane::test
