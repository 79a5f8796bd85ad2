/*
 * Tests the plugin's rotating text log: where the file lives, how rotated generations are named
 * and shifted, how line breaks inside a message are handled, that concurrent writers never split
 * each other's lines, and that a folder which cannot be created loses the line quietly. Every test
 * runs against a freshly emptied log folder and resets the folder override afterwards, so a test
 * that redirects the log cannot affect the next. Each written line starts with a date and time
 * stamp and one space, which the size arithmetic below depends on.
 */
#include "framework/Log.h"

#include "JucePrinters.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <thread>

using namespace vandrel;

namespace
{
class Log : public testing::Test
{
protected:
    void SetUp() override
    {
        // Clear any override first so the folder deleted and recreated is the default one, and
        // each test starts from an empty folder.
        setLogFolderOverride ({});
        logFolder().deleteRecursively();
        logFolder().createDirectory();
    }

    void TearDown() override { setLogFolderOverride ({}); }

    static juce::File generation (int n) { return logFolder().getChildFile (rotatedLogName (n)); }

    // Overwrites the live log with size bytes of 'a' and no line break, so the file is exactly
    // size bytes long.
    static void fillLog (juce::int64 size)
    {
        juce::MemoryBlock block ((size_t) size);
        block.fillWith ('a');
        logFilePath().replaceWithData (block.getData(), block.getSize());
    }
};

// A 19-character date and time stamp, one space, then the message.
const std::regex stampedLine (R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d .*)");
// 19 stamp characters + 1 space + 1 for x + 1 newline = 22.
constexpr juce::int64 lineOfX = 22; // time stamp, space, "x", "\n"
} // namespace

TEST_F (Log, LivesBesideTheSettings)
{
    EXPECT_EQ (logFilePath().getFileName(), "solvane.log");
    EXPECT_EQ (logFilePath().getParentDirectory().getFileName(), "logs");
    EXPECT_EQ (rotatedLogName (1), "solvane.1.log");
    EXPECT_EQ (rotatedLogName (2), "solvane.2.log");
}

TEST_F (Log, RotatesBeforeALineWouldPassOneMebibyte)
{
    generation (1).replaceWithText ("one");
    generation (2).replaceWithText ("two");

    // Exactly full after the line: no rotation yet.
    fillLog (logRotationBytes - lineOfX);
    // 22 bytes on top of limit - 22 end exactly at the limit; reaching the limit is allowed, and
    // only passing it rotates.
    appendLogLine ("x");
    EXPECT_EQ (logFilePath().getSize(), logRotationBytes);
    EXPECT_EQ (generation (1).loadFileAsString(), "one");

    // Six bytes short and a longer line: rotate first.
    fillLog (logRotationBytes - 6);
    // limit - 6 + 22 would pass the limit, so the full file becomes generation 1, the old
    // generation 1 moves to 2, and the new file holds only this 22-byte line.
    appendLogLine ("x");
    EXPECT_EQ (logFilePath().getSize(), lineOfX);
    EXPECT_EQ (generation (1).getSize(), logRotationBytes - 6);
    EXPECT_EQ (generation (2).loadFileAsString(), "one");
}

TEST_F (Log, LineEndsAreFolded)
{
    // By the checks below, a, b and c share the stamped first line as "a  bc", no CR survives, and
    // d after the final LF stands alone on a second line with no stamp.
    appendLogLine ("a\r\nb\rc\nd");

    const auto lines = juce::StringArray::fromLines (logFilePath().loadFileAsString().trimEnd());
    ASSERT_EQ (lines.size(), 2);
    EXPECT_TRUE (std::regex_match (lines[0].toStdString(), stampedLine));
    EXPECT_TRUE (lines[0].endsWith (" a  bc"));
    EXPECT_EQ (lines[1], "d");
    EXPECT_FALSE (logFilePath().loadFileAsString().containsChar ('\r'));
}

TEST_F (Log, ThreadsNeverInterleave)
{
    // 8 × 1000 = 8000 lines, each of which must come out whole and stamped.
    constexpr int threads = 8, linesEach = 1000;
    std::vector<std::thread> writers;

    for (int t = 0; t < threads; ++t)
        writers.emplace_back ([t]
        {
            for (int i = 0; i < linesEach; ++i)
                appendLogLine ("writer " + juce::String (t) + " line " + juce::String (i) + " of a test of the log");
        });

    for (auto& writer : writers)
        writer.join();

    const auto lines = juce::StringArray::fromLines (logFilePath().loadFileAsString().trimEnd());
    ASSERT_EQ (lines.size(), threads * linesEach);

    const std::regex whole (R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d writer (\d) line (\d+) of a test of the log)");
    std::set<std::string> seen;

    for (const auto& line : lines)
    {
        std::smatch match;
        const auto text = line.toStdString();
        ASSERT_TRUE (std::regex_match (text, match, whole)) << text;
        // The writer and line numbers form a key, and 8000 distinct keys among 8000 lines means no
        // line was lost or written twice.
        seen.insert (match[1].str() + "/" + match[2].str());
    }

    EXPECT_EQ (seen.size(), (size_t) (threads * linesEach));
}

TEST_F (Log, AnUnwritableFolderWritesNothing)
{
    // A plain file takes the place of a folder, so the override path beneath it cannot be created
    // as a directory.
    const auto blocker = logFolder().getChildFile ("file");
    blocker.replaceWithText ("x");
    setLogFolderOverride (blocker.getChildFile ("logs"));

    // The write must fail quietly and leave no log file behind.
    appendLogLine ("lost");
    EXPECT_FALSE (logFilePath().exists());
}
