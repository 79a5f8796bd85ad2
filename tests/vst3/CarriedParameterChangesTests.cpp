/*
 * Tests vst3::CarriedParameterChanges, which keeps the values of parameter changes from blocks
 * that were turned away (keep) and hands them on merged with the next running block's list (with),
 * until finish() empties it again. The helpers build FakeParameterChanges from a compact Block
 * description and read back each handed-on parameter's last value, so cases compare plain maps.
 * The calls run in the order keep several times, then with, then finish; after finish the store is
 * empty and with returns the host's list unchanged. A separate test fills the store past its
 * capacity.
 */
#include "FakeParameterChanges.h"
#include "vst3/CarriedParameterChanges.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace solvane::test
{
namespace
{
using Steinberg::int32;
using Steinberg::Vst::ParamID;
using vst3::CarriedParameterChanges;
using Points = std::vector<std::pair<int32, double>>;
using Block = std::vector<std::pair<ParamID, Points>>;

// Queues are added in the listed order, so the running list's own queues sit at its first indices,
// which the offset check after with relies on.
FakeParameterChanges changesOf (const Block& block)
{
    FakeParameterChanges changes;

    for (const auto& [id, points] : block)
        changes.add (id, points);

    return changes;
}

// Each parameter the list hands on, with the value of its last point; a parameter listed
// twice fails.
std::map<ParamID, double> lastValues (Steinberg::Vst::IParameterChanges& changes)
{
    std::map<ParamID, double> values;

    // Every index is read, and afterwards the one-past-end and -1 indices must both return null.
    for (int32 index = 0; index < changes.getParameterCount(); ++index)
    {
        auto* queue = changes.getParameterData (index);
        EXPECT_NE (queue, nullptr) << "index " << index;

        // A null queue is already recorded as a failure; skipping it keeps the loop from
        // dereferencing it.
        if (queue == nullptr)
            continue;

        int32 offset = -1;
        double value = 0.0;
        // Reads the last point, so every handed-on queue must hold at least one point; an empty
        // queue would ask for index -1 and fail here.
        EXPECT_EQ (queue->getPoint (queue->getPointCount() - 1, offset, value), Steinberg::kResultTrue);
        // emplace returns false in .second when the id is already in the map, which is how a
        // duplicated parameter is caught.
        EXPECT_TRUE (values.emplace (queue->getParameterId(), value).second) << "parameter " << queue->getParameterId() << " twice";
    }

    EXPECT_EQ (changes.getParameterData (changes.getParameterCount()), nullptr);
    EXPECT_EQ (changes.getParameterData (-1), nullptr);
    return values;
}

// turnedAway blocks are kept in order before running is passed to with; handedOn is the expected
// last value per parameter.
struct CarryCase
{
    std::string name;
    std::vector<Block> turnedAway;
    Block running;
    std::map<ParamID, double> handedOn;
};

TEST (CarriedParameterChanges, TheNextBlockGetsTheLastKeptValueOfEachParameterUnlessItsHostChangesIt)
{
    // Worked case "the running block's own changes win": kept 7→0.1, 9→0.2, 11→0.3, running 9→0.9
    // at offset 100 and 13→0.4, handed on 7→0.1, 9→0.9, 11→0.3, 13→0.4. In the high-bits case ids
    // 1, 8193 and 16385 share their low 13 bits yet end as 0.5 (running), 0.4 (the later kept
    // block) and 0.3.
    const std::vector<CarryCase> cases {
        { "one turned-away block", { { { 7, { { 0, 0.1 } } }, { 9, { { 12, 0.2 }, { 40, 0.3 } } } } }, {},
          { { 7, 0.1 }, { 9, 0.3 } } },
        { "repeated ids across blocks keep the last value",
          { { { 7, { { 0, 0.1 } } }, { 9, { { 0, 0.2 } } } }, { { 7, { { 5, 0.6 } } } }, { { 7, { { 9, 0.7 } } } } }, {},
          { { 7, 0.7 }, { 9, 0.2 } } },
        { "the running block's own changes win",
          { { { 7, { { 0, 0.1 } } }, { 9, { { 0, 0.2 } } }, { 11, { { 0, 0.3 } } } } },
          { { 9, { { 100, 0.9 } } }, { 13, { { 0, 0.4 } } } },
          { { 7, 0.1 }, { 9, 0.9 }, { 11, 0.3 }, { 13, 0.4 } } },
        { "the host changes every kept parameter", { { { 7, { { 0, 0.1 } } }, { 9, { { 0, 0.2 } } } } },
          { { 9, { { 0, 0.5 } } }, { 7, { { 3, 0.6 } } } }, { { 7, 0.6 }, { 9, 0.5 } } },
        { "an empty queue keeps nothing", { { { 7, {} }, { 9, { { 0, 0.2 } } } } }, {}, { { 9, 0.2 } } },
        { "ids that differ only in their high bits stay apart",
          { { { 1, { { 0, 0.1 } } }, { 1u + 8192u, { { 0, 0.2 } } }, { 1u + 16384u, { { 0, 0.3 } } } },
            { { 1u + 8192u, { { 0, 0.4 } } } } },
          { { 1, { { 0, 0.5 } } } }, { { 1, 0.5 }, { 1u + 8192u, 0.4 }, { 1u + 16384u, 0.3 } } },
    };

    // One store serves every case in turn, so a case passes only if the previous case's finish()
    // left nothing behind.
    auto carried = std::make_unique<CarriedParameterChanges>();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        // Each turned-away list is destroyed at the end of its iteration, before with is called,
        // so keep must hold the values, not the pointer.
        for (const auto& block : c.turnedAway)
        {
            auto changes = changesOf (block);
            carried->keep (&changes);
        }

        auto running = changesOf (c.running);
        // The result is either the running list itself or a merged list owned by the store.
        auto* handedOn = carried->with (&running);
        ASSERT_NE (handedOn, nullptr);
        EXPECT_EQ (lastValues (*handedOn), c.handedOn);

        // Kept changes start the block.
        for (int32 index = (int32) c.running.size(); index < handedOn->getParameterCount(); ++index)
        {
            int32 offset = -1;
            double value = 0.0;
            // A kept value must arrive at sample offset 0, so it applies from the start of the
            // block.
            ASSERT_EQ (handedOn->getParameterData (index)->getPoint (0, offset, value), Steinberg::kResultTrue);
            EXPECT_EQ (offset, 0);
        }

        // After finish() the store is empty and with hands back the host's own list unchanged.
        carried->finish();
        EXPECT_TRUE (carried->isEmpty());
        EXPECT_EQ (carried->with (&running), &running) << "given up after finish()";
    }
}

TEST (CarriedParameterChanges, NothingKeptHandsOnTheHostsOwnList)
{
    CarriedParameterChanges carried;
    auto running = changesOf ({ { 3, { { 0, 0.5 } } } });
    auto nothing = changesOf ({});

    // A null list and a list with no parameters are both accepted and keep nothing.
    carried.keep (nullptr);
    carried.keep (&nothing);
    EXPECT_TRUE (carried.isEmpty());
    EXPECT_EQ (carried.with (&running), &running);
    // With nothing kept, a null host list stays null.
    EXPECT_EQ (carried.with (nullptr), nullptr);
}

// With capacity N, ids 0x10000 to 0x10000+N-1 are kept at 0.25 and the last 100 dropped; the
// second block then raises 0x10000 to 0.75 but cannot add 0x10000+N+50.
TEST (CarriedParameterChanges, AFullStoreKeepsUpdatingWhatItHoldsAndDropsOnlyNewParameters)
{
    auto carried = std::make_unique<CarriedParameterChanges>();
    constexpr auto capacity = CarriedParameterChanges::capacity;
    FakeParameterChanges tooMany, again;

    for (int index = 0; index < capacity + 100; ++index)
        tooMany.add ((ParamID) (0x10000 + index), 0.25);

    again.add (0x10000, 0.75);
    again.add ((ParamID) (0x10000 + capacity + 50), 0.75);

    carried->keep (&tooMany);
    carried->keep (&again);

    // Unlike an empty store, a store holding values hands on a list even when the host gives none.
    auto* handedOn = carried->with (nullptr);
    ASSERT_NE (handedOn, nullptr);
    const auto values = lastValues (*handedOn);
    EXPECT_EQ ((int) values.size(), capacity);
    EXPECT_EQ (values.count ((ParamID) (0x10000 + capacity)), 0u);
    EXPECT_EQ (values.count ((ParamID) (0x10000 + capacity + 50)), 0u);
    EXPECT_EQ (values.at (0x10000), 0.75);
    EXPECT_EQ (values.at ((ParamID) (0x10000 + capacity - 1)), 0.25);
    carried->finish();

    // Given up, the whole capacity is there again.
    FakeParameterChanges fresh;
    // The id that was dropped while the store was full is accepted once finish() has emptied it.
    fresh.add ((ParamID) (0x10000 + capacity + 50), 0.5);
    carried->keep (&fresh);
    handedOn = carried->with (nullptr);
    ASSERT_NE (handedOn, nullptr);
    EXPECT_EQ (lastValues (*handedOn), (std::map<ParamID, double> { { (ParamID) (0x10000 + capacity + 50), 0.5 } }));
    carried->finish();
}
} // namespace
} // namespace solvane::test
