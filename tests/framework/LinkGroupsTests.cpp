#include "framework/LinkGroups.h"
#include "processor/SolvaneProcessor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>

using vandrel::LinkGroups::linkRegistry;

namespace
{
// Three instances in one process. The member timers never fire here (the test does not
// run the message loop); each test drives the ticks itself.
class LinkGroupsTest : public ::testing::Test
{
protected:
    SolvaneProcessor& at (size_t i) { return *instances[i]; }

    void set (size_t i, const char* id, float plain) { at (i).setParameterValue (id, plain); }
    int index (size_t i, const char* id) { return at (i).choiceIndex (id); }

    void tickAll()
    {
        for (auto& instance : instances)
            if (instance != nullptr)
                instance->linkMember.tick();
    }

    // Group choice 1 is group "1"; every instance takes its group on the next tick.
    void joinGroups (std::array<float, 3> groups)
    {
        for (size_t i = 0; i < instances.size(); ++i)
            set (i, "group", groups[i]);

        tickAll();
    }

    std::array<std::unique_ptr<SolvaneProcessor>, 3> instances { std::make_unique<SolvaneProcessor>(),
                                                                 std::make_unique<SolvaneProcessor>(),
                                                                 std::make_unique<SolvaneProcessor>() };
};

// Gain choices are 5 dB steps: index 2 is 10 dB, 10 is 50 dB.
constexpr float dB (int decibels) { return (float) decibels / 5.0f; }
} // namespace

TEST_F (LinkGroupsTest, GainMovesByTheSameStepsAndStopsAtTheEndsOfItsRange)
{
    struct Case
    {
        int first, second, raisedTo, secondExpected;
    };

    const Case cases[] {
        { 10, 20, 15, 25 },
        { 10, 40, 25, 50 },  // the second would reach 55 dB
        { 10, 20, 40, 50 },  // six steps up from 20 dB end at 50 dB
        { 30, 5, 10, 0 },    // four steps down from 5 dB end at 0 dB
    };

    for (const auto& c : cases)
    {
        joinGroups ({ 0, 0, 0 });
        set (0, "gain", dB (c.first));
        set (1, "gain", dB (c.second));
        joinGroups ({ 1, 1, 0 });

        set (0, "gain", dB (c.raisedTo));
        at (0).linkMember.tick();
        EXPECT_EQ (index (1, "gain"), (int) dB (c.secondExpected)) << c.first << " " << c.second << " " << c.raisedTo;

        // The clamped receiver does not send its own step back.
        at (1).linkMember.tick();
        EXPECT_EQ (index (0, "gain"), (int) dB (c.raisedTo));
    }
}

TEST_F (LinkGroupsTest, StageCharacterAndAutoLevelAreCopiedWithinTheGroupOnly)
{
    joinGroups ({ 1, 1, 2 });

    set (0, "voice", 2.0f);      // Hot
    set (0, "character", 1.0f);  // II
    set (0, "autoLevel", 2.0f);  // Follow
    at (0).linkMember.tick();

    EXPECT_EQ (index (1, "voice"), 2);
    EXPECT_EQ (index (1, "character"), 1);
    EXPECT_EQ (index (1, "autoLevel"), 2);

    EXPECT_EQ (index (2, "voice"), 0) << "group 2 is not group 1";
    EXPECT_EQ (index (2, "autoLevel"), 1);

    set (2, "gain", dB (40));
    at (2).linkMember.tick();
    EXPECT_EQ (index (0, "gain"), 4);
    EXPECT_EQ (index (1, "gain"), 4);
}

TEST_F (LinkGroupsTest, AllThreeFollowAndNothingEchoesBack)
{
    joinGroups ({ 3, 3, 3 });

    set (1, "gain", dB (30));
    at (1).linkMember.tick();
    EXPECT_EQ (index (0, "gain"), 6);
    EXPECT_EQ (index (2, "gain"), 6);

    // A receiver that pushed the step back would raise the sender by it.
    for (int round = 0; round < 3; ++round)
        tickAll();

    EXPECT_EQ (index (0, "gain"), 6);
    EXPECT_EQ (index (1, "gain"), 6);
    EXPECT_EQ (index (2, "gain"), 6);
}

TEST_F (LinkGroupsTest, JoiningPushesNothingAndTheNextChangeIsPushed)
{
    joinGroups ({ 1, 0, 0 });
    set (1, "voice", 1.0f);
    set (1, "gain", dB (45));
    tickAll();

    set (1, "group", 1.0f);
    tickAll();
    tickAll();
    EXPECT_EQ (index (0, "voice"), 0) << "joining brings nothing along";
    EXPECT_EQ (index (0, "gain"), 4);

    set (1, "voice", 2.0f);
    at (1).linkMember.tick();
    EXPECT_EQ (index (0, "voice"), 2);

    // Changing while outside a group is not pushed when joining either.
    set (2, "character", 2.0f);
    tickAll();
    set (2, "group", 1.0f);
    tickAll();
    EXPECT_EQ (index (0, "character"), 0);
    EXPECT_EQ (index (1, "character"), 0);
}

TEST_F (LinkGroupsTest, ADestroyedInstanceLeavesAndTheOthersKeepLinking)
{
    joinGroups ({ 4, 4, 4 });
    const auto* leaving = &at (1).linkMember;
    ASSERT_NE (std::find (linkRegistry().begin(), linkRegistry().end(), leaving), linkRegistry().end());
    const auto sizeBefore = linkRegistry().size();

    instances[1].reset();
    EXPECT_EQ (linkRegistry().size(), sizeBefore - 1);
    EXPECT_EQ (std::find (linkRegistry().begin(), linkRegistry().end(), leaving), linkRegistry().end());

    set (2, "voice", 1.0f);
    tickAll();
    EXPECT_EQ (index (0, "voice"), 1);
}
