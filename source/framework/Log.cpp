/*
 * Appends time-stamped lines to one log file and keeps two older generations by renaming. The
 * folder is either an override set at run time or the "logs" folder in the settings folder. A
 * single static mutex guards the override and each whole write, so a rotation and an append from
 * different threads never interleave.
 */
#include "Log.h"

#include "Settings.h"

#include <mutex>

namespace vandrel
{
namespace
{
const juce::String logFileName ("solvane.log");

struct LogState
{
    std::mutex mutex; // one whole write, rotation included
    juce::File folderOverride;
};

LogState& logState()
{
    static LogState state;
    return state;
}

// The oldest generation is deleted, 1 becomes 2 and the live file becomes 1, so the next write
// starts a fresh live file.
void rotate (const juce::File& folder)
{
    folder.getChildFile (rotatedLogName (2)).deleteFile();
    folder.getChildFile (rotatedLogName (1)).moveFileTo (folder.getChildFile (rotatedLogName (2)));
    folder.getChildFile (logFileName).moveFileTo (folder.getChildFile (rotatedLogName (1)));
}
} // namespace

juce::File logFolder()
{
    auto& state = logState();
    const std::lock_guard<std::mutex> lock (state.mutex);
    return state.folderOverride != juce::File() ? state.folderOverride
                                                : tarn::settings::settingsFolder().getChildFile ("logs");
}

juce::File logFilePath()
{
    return logFolder().getChildFile (logFileName);
}

void setLogFolderOverride (const juce::File& folder)
{
    auto& state = logState();
    const std::lock_guard<std::mutex> lock (state.mutex);
    state.folderOverride = folder;
}

juce::String rotatedLogName (int n)
{
    return logFileName.upToLastOccurrenceOf (".", false, false) + "." + juce::String (n) + "."
           + logFileName.fromLastOccurrenceOf (".", false, false);
}

void appendLogLine (const juce::String& text)
{
    // Each CRLF pair in the text becomes two spaces before the line is stamped.
    const auto line = juce::Time::getCurrentTime().formatted ("%Y-%m-%d %H:%M:%S ")
                      + text.replace ("\r\n", "  ") + "\n";

    // Carriage returns never reach the file, so it holds plain "\n" lines.
    juce::MemoryBlock bytes;

    for (auto* p = line.toRawUTF8(); *p != 0; ++p)
        if (*p != '\r')
            bytes.append (p, 1);

    // The folder is resolved before the lock is taken, because logFolder takes the same
    // non-recursive mutex.
    const auto folder = logFolder();
    const auto file = folder.getChildFile (logFileName);

    auto& state = logState();
    const std::lock_guard<std::mutex> lock (state.mutex);

    if (! folder.createDirectory())
        return;

    // Rotation happens before the write that would pass 1 MiB, so the live file stays under the
    // limit unless one line alone exceeds it.
    if ((juce::int64) line.getNumBytesAsUTF8() + (file.exists() ? file.getSize() : 0) > logRotationBytes)
        rotate (folder);

    // JUCE's FileOutputStream appends to an existing file, and it flushes and closes on leaving
    // scope while the lock is still held.
    juce::FileOutputStream out (file, 16384);

    if (out.openedOk())
        out.write (bytes.getData(), bytes.getSize());
}
} // namespace vandrel
