// Host state, latency and restores through the built deliverables, the way hosts drive them.
#include "CorruptStates.h"
#include "DeliverableFixture.h"
#include "HostProgramFixture.h"

#include <cmath>
#include <random>

namespace solvane::test
{
namespace
{
// Parameterised over the deliverables table, so each test below runs once per format on a plug-in
// opened fresh in SetUp and owned by the fixture until the test ends.
class DeliverableState : public testing::TestWithParam<Deliverable>
{
protected:
    void SetUp() override
    {
        plugin = openDeliverable (GetParam());
        // openDeliverable has already recorded the open error; this assertion stops the test
        // before any helper dereferences a null plugin.
        ASSERT_NE (plugin, nullptr);
    }

    // Fails on the first parameter whose host value is missing, not finite or outside 0..1, and
    // reports a missing value as -1 in the message.
    testing::AssertionResult everyHostValueSane()
    {
        for (const auto& p : plugin->parameters())
        {
            const auto value = plugin->hostValue (p.id);

            if (! value.has_value() || ! std::isfinite (*value) || *value < 0.0 || *value > 1.0)
                return testing::AssertionFailure() << p.id << " " << (value.has_value() ? *value : -1.0);
        }

        return testing::AssertionSuccess();
    }

    // One entry per parameter, in the order parameters() gives them, so two calls compare index by
    // index; a missing value becomes -1.
    std::vector<double> hostValues()
    {
        std::vector<double> values;

        for (const auto& p : plugin->parameters())
            values.push_back (plugin->hostValue (p.id).value_or (-1.0));

        return values;
    }

    // Each block is cleared first because process may write into it. ASSERT_TRUE inside this void
    // helper returns only from the helper, so the calling test carries on after a failed block.
    void processBlocks (int count)
    {
        juce::AudioBuffer<float> block (2, 256);

        for (int i = 0; i < count; ++i)
        {
            block.clear();
            ASSERT_TRUE (plugin->process (block));
        }
    }

    std::unique_ptr<host::HostedPlugin> plugin;
};

// deliverableName turns each instance's suffix into its format name, VST3 or CLAP.
INSTANTIATE_TEST_SUITE_P (Formats, DeliverableState, testing::ValuesIn (deliverables), deliverableName);

// The host's own temporary folder for state files, removed afterwards; inside the test
// program's own temporary HOME, so that tests running in parallel never share one.
struct ScratchFolder
{
    // getNonexistentChildFile picks a name not yet in use under HOME, so a left-over folder is
    // never reused.
    juce::File folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory)
                            .getNonexistentChildFile ("solvane-state-tests", {}, false);

    ScratchFolder() { folder.createDirectory(); }
    ~ScratchFolder() { folder.deleteRecursively(); }
};

} // namespace

// Gain and trim are moved off their defaults and one block is processed, so the valid state
// differs from a default one, before up to 2000 corrupt variants are loaded.
TEST_P (DeliverableState, CorruptStatesNeverCrashAndLeaveEveryParameterSane)
{
    juce::String error;
    ASSERT_TRUE (plugin->setParameter ("gain", "35 dB", error)) << error;
    ASSERT_TRUE (plugin->setParameter ("trim", "-2.5", error)) << error;
    ASSERT_TRUE (plugin->prepare (48000.0, 256));
    processBlocks (1);
    plugin->release();

    const auto valid = plugin->getPluginState();
    ASSERT_TRUE (valid.has_value());
    int failingCases = 0;

    // The blob SOLVANE writes is the start of what the VST3 component saves (JUCE's client
    // adds its own bypass record behind it): the cases are built from the blob alone.
    const auto textLength = (size_t) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (valid->getData(), 4));
    const juce::MemoryBlock blob (valid->getData(), std::min (textLength + 9, valid->getSize()));

    for (const auto& c : corruptStateCases (blob, 2000))
    {
        // The gtest part count before the case, compared after it, tells whether this case added
        // any failure.
        const auto partsBefore = testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();
        const auto taken = plugin->setPluginState (c.data);
        const auto sane = everyHostValueSane();

        if (! sane)
            ADD_FAILURE() << c.name << ": " << sane.message();

        // A refused case must leave the saved state equal to the valid one; only CLAP is also
        // required to return false from the load.
        if (c.outcome == StateCase::refused)
        {
            EXPECT_TRUE (plugin->getPluginState() == valid) << c.name << " must change nothing";

            if (juce::String (GetParam().format) == "CLAP")
            {
                EXPECT_FALSE (taken) << c.name;
            }
        }

        const auto now = plugin->getPluginState();
        ASSERT_TRUE (now.has_value());

        // A taken case is loaded back from its own save and must save the same bytes again. The
        // valid state is then restored, so the next case starts from the same base.
        if (! (*now == *valid))
        {
            // Taken: the first save normalises, then it is stable.
            ASSERT_TRUE (plugin->setPluginState (*now));
            const auto again = plugin->getPluginState();
            EXPECT_TRUE (again == now) << c.name << "\n" << textOfState (*now) << "\n" << textOfState (*again);
            plugin->setPluginState (*valid);
        }

        const auto partsAfter = testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();

        // The count rises only for cases that added failures; the 21st such case ends the test
        // through FAIL's return.
        if (partsAfter > partsBefore && ++failingCases > 20)
            FAIL() << "stopping after 20 failing cases";
    }
}

TEST_P (DeliverableState, TheStateCommandLoadsHostileFilesAndReportsSaneParameters)
{
    ScratchFolder scratch;
    const auto valid = plugin->getPluginState();
    ASSERT_TRUE (valid.has_value());
    // Cuts the text just after the ten characters of the closing tag, so the edits below work on
    // the SOLVANE document alone.
    const auto text = textOfState (*valid).substr (0, textOfState (*valid).find ("</SOLVANE>") + 10);

    const unsigned char cut[] = { 0x56, 0x43, 0x32, 0x21, 0x02, 0x00, 0x00, 0x00, 0x61, 0xf0 };
    const std::pair<const char*, juce::MemoryBlock> files[] = {
        { "cut.bin", juce::MemoryBlock (cut, sizeof (cut)) },
        { "twice.bin", binaryXmlBytes (withChildren (text, "<PARAM id=\"meter\" value=\"0.0\" value=\"1.0\"/>")) },
        { "exponent.bin", binaryXmlBytes (withValue (text, "trim", "1e9999999999")) },
        { "nan.bin", binaryXmlBytes (withValue (text, "pad", "nan")) },
    };

    // Each file is loaded by a separate run of the host's state command, which must exit with 0
    // and print both of its checks as passed.
    for (const auto& [name, data] : files)
    {
        const auto file = scratch.folder.getChildFile (name);
        ASSERT_TRUE (file.replaceWithData (data.getData(), data.getSize()));

        const auto run = runHost ({ "state", GetParam().path, "--load", file.getFullPathName() });
        EXPECT_EQ (run.exitCode, 0) << run.output;
        EXPECT_TRUE (run.output.contains ("every parameter finite and in range")) << run.output;
        EXPECT_TRUE (run.output.contains ("byte-identical after loading them back")) << run.output;
    }
}

TEST_P (DeliverableState, AfterARestoreEveryParameterIsWhereTheSavedStatePutsIt)
{
    // A saved state with settings of every kind.
    juce::String error;
    const char* settings[][2] = { { "voice", "Iron" }, { "gain", "35 dB" }, { "pad", "On" }, { "clip", "Off" },
                                  { "trim", "-2.5" }, { "driftAuto", "Off" }, { "driftChan", "9" }, { "os", "4x" } };

    for (const auto& [id, value] : settings)
        ASSERT_TRUE (plugin->setParameter (id, value, error)) << error;

    ASSERT_TRUE (plugin->prepare (48000.0, 256));
    processBlocks (2);
    const auto saved = plugin->getPluginState();
    ASSERT_TRUE (saved.has_value());
    // Taken after two processed blocks, the reference that every round must return to.
    const auto expected = hostValues();

    // Then a host moves things about: through its controller and in the audio stream,
    // values anywhere in the range (a bool at 0.886, a choice between two steps).
    std::mt19937 random (1234u);
    const auto parameters = plugin->parameters();

    for (int round = 0; round < 5; ++round)
    {
        for (int i = 0; i < 12; ++i)
        {
            // Picks any parameter except bypass and sets it to a value from 0 to 1 in steps of
            // 0.001.
            const auto& p = parameters[random() % parameters.size()];

            if (p.id != "bypass")
                plugin->setHostValue (p.id, (double) (random() % 1001) / 1000.0);
        }

        processBlocks (1 + (int) (random() % 3));
        // After the restore, two more blocks run before the check, so values that change while
        // processing are included in the comparison.
        ASSERT_TRUE (plugin->setPluginState (*saved));
        processBlocks (2);

        const auto now = hostValues();

        for (size_t i = 0; i < now.size(); ++i)
            EXPECT_NEAR (now[i], expected[i], 1.0e-6) << parameters[i].id << " in round " << round;

        EXPECT_TRUE (plugin->getPluginState() == saved) << "round " << round;
    }

    plugin->release();
}

TEST_P (DeliverableState, LatencyIsRightAsSoonAsTheHostActivates)
{
    // No message loop runs between setting up and reading the latency, as in many hosts.
    ASSERT_TRUE (plugin->prepare (48000.0, 512));
    // Read straight after prepare. 49 samples at the default setting, 61 with os at 4x and 0 with
    // Zero Latency. Each prepare is released before the next parameter change.
    EXPECT_EQ (plugin->latency(), 49);
    plugin->release();

    juce::String error;
    ASSERT_TRUE (plugin->setParameter ("os", "4x", error)) << error;
    ASSERT_TRUE (plugin->prepare (48000.0, 512));
    EXPECT_EQ (plugin->latency(), 61);
    plugin->release();

    ASSERT_TRUE (plugin->setParameter ("os", "Zero Latency", error)) << error;
    ASSERT_TRUE (plugin->prepare (44100.0, 512));
    EXPECT_EQ (plugin->latency(), 0);
    plugin->release();
}
} // namespace solvane::test
