/*
 * Moves a file into the home trash. It first makes sure the trash, files and info folders exist
 * with owner-only access, then builds the info record. It then tries names until one info record
 * can be created exclusively and the file renames into files/ under that name. A failed rename
 * removes the claimed record again.
 */
#include "Trash.h"

#include "FileIdentity.h"
#include "UserFolders.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarn::compat
{
namespace
{
// RFC 2396 escaping of a path for the info record: every byte outside the unreserved
// set and "/" as %XX.
juce::String escapedPath (const juce::String& path)
{
    static const char* const hex = "0123456789ABCDEF";
    juce::String result;

    // The path is escaped byte by byte in UTF-8, so a non-ASCII character becomes several escapes:
    // "é" (bytes C3 A9) becomes %C3%A9.
    for (auto* p = path.toRawUTF8(); *p != 0; ++p)
    {
        const auto c = (unsigned char) *p;

        // The c < 128 test keeps every byte above ASCII escaped, whatever isLetterOrDigit says of
        // it.
        if (juce::CharacterFunctions::isLetterOrDigit ((char) c) && c < 128)
            result << (char) c;
        else if (juce::String ("/-_.!~*'()").containsChar ((juce::juce_wchar) c))
            result << (char) c;
        else
            result << '%' << hex[c >> 4] << hex[c & 15];
    }

    return result;
}

bool makePrivateFolder (const juce::File& folder)
{
    if (folder.isDirectory())
        return true;

    if (! folder.getParentDirectory().isDirectory() && ! folder.getParentDirectory().createDirectory())
        return false;

    // A failed mkdir still counts when the folder exists afterwards, for instance when another
    // process made it at the same moment.
    return ::mkdir (folder.getFullPathName().toRawUTF8(), 0700) == 0 || folder.isDirectory();
}

// Claims an info record by creating it exclusively, so two deletions of files with the
// same name never share one record.
bool createExclusive (const juce::File& file, const juce::String& contents)
{
    const auto fd = ::open (file.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL, 0600);

    if (fd < 0)
        return false;

    const auto bytes = contents.toStdString();
    const auto written = ::write (fd, bytes.data(), bytes.size());
    const auto closed = ::close (fd);

    // A short write or failed close would leave a partial record, so the file is removed and the
    // claim fails.
    if (written != (ssize_t) bytes.size() || closed != 0)
    {
        file.deleteFile();
        return false;
    }

    return true;
}
} // namespace

juce::File homeTrashFolder()
{
    return xdgBaseFolder ("XDG_DATA_HOME", ".local/share").getChildFile ("Trash");
}

bool moveToTrash (const juce::File& file)
{
    if (! file.existsAsFile() && ! file.isDirectory())
        return false;

    const auto trash = homeTrashFolder();
    const auto filesFolder = trash.getChildFile ("files");
    const auto infoFolder = trash.getChildFile ("info");

    if (! makePrivateFolder (trash) || ! makePrivateFolder (filesFolder) || ! makePrivateFolder (infoFolder))
        return false;

    const auto record = juce::String ("[Trash Info]\n")
                        + "Path=" + escapedPath (file.getFullPathName()) + "\n"
                        + "DeletionDate=" + juce::Time::getCurrentTime().formatted ("%Y-%m-%dT%H:%M:%S") + "\n";

    const auto stem = file.getFileNameWithoutExtension();
    const auto extension = file.getFileExtension();

    // The first name is the file's own; later ones put the attempt number before the extension, so
    // "take.wav" becomes "take.2.wav", up to attempt 999.
    for (int attempt = 1; attempt < 1000; ++attempt)
    {
        const auto name = attempt == 1 ? file.getFileName()
                                       : stem + "." + juce::String (attempt) + extension;
        const auto info = infoFolder.getChildFile (name + ".trashinfo");

        if (! createExclusive (info, record))
        {
            // EEXIST means a record of that name is already there, so the next name is tried; any
            // other error ends the move.
            if (errno == EEXIST)
                continue;

            return false;
        }

        const auto target = filesFolder.getChildFile (name);

        if (renameWithoutReplacing (file, target))
            return true;

        info.deleteFile();

        // A target already present means the name is taken in files/; otherwise the move itself
        // failed, as across volumes.
        if (target.exists())
            continue;

        return false;
    }

    return false;
}
} // namespace tarn::compat
