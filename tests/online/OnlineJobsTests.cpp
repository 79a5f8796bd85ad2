/*
 * Tests the shared online job runner through its update slot. Each test first waits until the slot
 * is idle. The tests check three things: an empty job is refused, and while one job runs on the
 * "SOLVANE online" thread a second one is turned away. Also, releaseOnlineJobs waits for the
 * running job only when the last registered user releases.
 */
#include "online/OnlineJobs.h"

#include "JucePrinters.h"

#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

using namespace tarn::online;

namespace
{
// Polls up to 1000 times, 2 ms apart (about two seconds), so a job left by an earlier test can't
// make this test's runOnlineJob fail; it gives up quietly rather than failing.
void waitUntilIdle()
{
    for (int i = 0; i < 1000 && isOnlineJobRunning (JobSlot::update); ++i)
        juce::Thread::sleep (2);
}
} // namespace

TEST (OnlineJobs, AnEmptyJobIsRefusedInsteadOfThrowingOnItsThread)
{
    waitUntilIdle();
    // A default-constructed std::function is submitted; it must be refused and must leave the slot
    // idle.
    EXPECT_FALSE (runOnlineJob (JobSlot::update, {}));
    EXPECT_FALSE (isOnlineJobRunning (JobSlot::update));
}

TEST (OnlineJobs, OneJobAtATimeOnTheNamedThread)
{
    waitUntilIdle();
    std::atomic<bool> release { false };
    juce::String threadName;
    std::atomic<int> ran { 0 };

    // The job records its thread's name and then spins until release is set, which keeps the slot
    // busy while the second submission is tried.
    ASSERT_TRUE (runOnlineJob (JobSlot::update, [&]
                               {
                                   threadName = juce::Thread::getCurrentThread()->getThreadName();
                                   while (! release)
                                       juce::Thread::sleep (1);
                                   ++ran;
                               }));

    // Refused because the first job still holds the slot; had it run, ran would end at 12 instead
    // of 2.
    EXPECT_FALSE (runOnlineJob (JobSlot::update, [&] { ran += 10; }));
    release = true;
    waitUntilIdle();
    EXPECT_EQ (threadName, "SOLVANE online");

    EXPECT_TRUE (runOnlineJob (JobSlot::update, [&] { ++ran; }));
    waitUntilIdle();
    // One count from the first job and one from the job accepted after the slot freed.
    EXPECT_EQ (ran.load(), 2);
}

TEST (OnlineJobs, OnlyTheLastUserWaitsForTheRunningJob)
{
    waitUntilIdle();
    // Registers two users by hand: the first release leaves one user and returns at once (finished
    // still false), the second brings the count to zero and waits out the 150 ms job.
    onlineJobUsers += 2;
    std::atomic<bool> finished { false };

    ASSERT_TRUE (runOnlineJob (JobSlot::update, [&]
                               {
                                   juce::Thread::sleep (150);
                                   finished = true;
                               }));

    releaseOnlineJobs();
    EXPECT_FALSE (finished.load());
    EXPECT_TRUE (isOnlineJobRunning (JobSlot::update));

    releaseOnlineJobs();
    EXPECT_TRUE (finished.load());
    EXPECT_FALSE (isOnlineJobRunning (JobSlot::update));
    EXPECT_EQ (onlineJobUsers.load(), 0);
}
