/*
 * Reads a file's identity and version through stat, and renames without replacing. renameNoReplace
 * asks the kernel to refuse an existing target and falls back to an existence check when the file
 * system rejects that flag. A rename onto the same inode goes through a temporary sibling.
 */
#include "FileIdentity.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>

namespace tarn::compat
{
namespace
{
bool renameNoReplace (const juce::File& source, const juce::File& target)
{
    const auto from = source.getFullPathName();
    const auto to = target.getFullPathName();

    if (::renameat2 (AT_FDCWD, from.toRawUTF8(), AT_FDCWD, to.toRawUTF8(), RENAME_NOREPLACE) == 0)
        return true;

    // Some file systems cannot refuse a replacement in the kernel; check first instead.
    if (errno == EINVAL || errno == ENOSYS)
        return ! target.exists() && std::rename (from.toRawUTF8(), to.toRawUTF8()) == 0;

    return false;
}
} // namespace

FileVersion versionOf (const juce::File& file)
{
    struct stat info {};

    if (::stat (file.getFullPathName().toRawUTF8(), &info) != 0)
        return {};

    return { (juce::uint64) info.st_dev, (juce::uint64) info.st_ino, (juce::int64) info.st_mtim.tv_sec,
             (juce::int64) info.st_mtim.tv_nsec, (juce::int64) info.st_size };
}

bool isSameFile (const juce::File& a, const juce::File& b)
{
    struct stat infoA {};
    struct stat infoB {};

    if (::stat (a.getFullPathName().toRawUTF8(), &infoA) != 0
        || ::stat (b.getFullPathName().toRawUTF8(), &infoB) != 0)
        return false;

    return infoA.st_dev == infoB.st_dev && infoA.st_ino == infoB.st_ino;
}

bool renameWithoutReplacing (const juce::File& source, const juce::File& target)
{
    // With an identical spelling there is nothing to move, so success only means the source
    // exists.
    if (source.getFullPathName() == target.getFullPathName())
        return source.exists();

    if (! isSameFile (source, target))
        return renameNoReplace (source, target);

    // For example, "vocal.wav" to "Vocal.wav" on a case-insensitive volume: the target already
    // exists as the source itself, so the file first takes a ".rename…tmp" name, then the target
    // name.
    const auto step = source.getParentDirectory().getNonexistentChildFile (".rename", ".tmp", false);

    if (! renameNoReplace (source, step))
        return false;

    if (renameNoReplace (step, target))
        return true;

    // The file is put back under its first name when the second step fails.
    renameNoReplace (step, source);
    return false;
}
} // namespace tarn::compat
