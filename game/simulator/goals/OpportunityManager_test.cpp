/*
 * Checks what OpportunityManager, LifetimeRewardManager and TraitManager hold in memory and what
 * survives a trip through the binary stream. The stream tests fill one manager, write it to bytes
 * for a given version and read those bytes into a second one, which in places holds other entries
 * beforehand so that leftovers would show. Writing and reading must use the same version, because
 * it decides which fields the bytes contain. Other cases damage single bytes and expect the read
 * to return false.
 */
#include "game/simulator/goals/OpportunityManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/simulator/goals/GoalsStreamTestBits.h"
#include "game/simulator/goals/LifetimeRewardManager.h"
#include "game/simulator/goals/TraitManager.h"
#include "game/simulator/goals/WishesDatabase.h"

namespace {

using Simulation::Opportunities::OpportunityManager;

TEST(OpportunityManagerTest, TargetInteractionsBelongToActiveOpportunities) {
  OpportunityManager manager;
  manager.AddActiveOpportunity(40, 12, true);
  EXPECT_EQ(manager.GetTargetInteractionTime(40), 12);
  // 200 lies above 127, so an 8-bit value read back as signed would give -56 here.
  manager.SetTargetInteractionTime(40, 200);
  EXPECT_EQ(manager.GetTargetInteractionTime(40), 200) << "read back unsigned";
  EXPECT_FALSE(manager.IsTargetInteractionDone(40));
  manager.SetTargetInteractionDone(40, true);
  EXPECT_TRUE(manager.IsTargetInteractionDone(40));
  // An opportunity that is not active: 0, false, nothing changes.
  manager.SetTargetInteractionTime(41, 9);
  manager.SetTargetInteractionDone(41, true);
  EXPECT_EQ(manager.GetTargetInteractionTime(41), 0);
  EXPECT_FALSE(manager.IsTargetInteractionDone(41));
  // The two setters above must not create an entry for 41 as a side effect, as an indexing map
  // access would.
  EXPECT_EQ(manager.GetActiveStatus(41), nullptr);
}

TEST(OpportunityManagerTest, TheFirstOpenRequestIsOffered) {
  OpportunityManager manager;
  EXPECT_EQ(manager.HasOpportunityRequest(nullptr), 0);
  manager.AddOpportunityRequest(90);
  manager.AddOpportunityRequest(17);
  // 17 was added after 90 and is still the one returned, so the order of adding does not decide.
  EXPECT_EQ(manager.HasOpportunityRequest(nullptr), 17);
}

// Rewards are the bits of a 32-bit mask: a number past it is owned by nobody.
TEST(LifetimeRewardManagerTest, RewardsAreBitsOfTheMask) {
  Simulation::LifetimeRewardManager rewards;
  for (int r : {0, 31}) {
    EXPECT_FALSE(rewards.HasLifetimeReward(r));
    rewards.AddLifetimeReward(r);
    EXPECT_TRUE(rewards.HasLifetimeReward(r));
  }
  // Rewards 0 and 31 are owned by now. A shift count cut to five bits would turn 32 and 0x0100
  // into 0, and -1 into 31, and so report them as owned.
  rewards.AddLifetimeReward(32);
  EXPECT_FALSE(rewards.HasLifetimeReward(32));
  EXPECT_FALSE(rewards.HasLifetimeReward(0x0100));
  EXPECT_FALSE(rewards.HasLifetimeReward(-1));
  EXPECT_FALSE(rewards.HasLifetimeReward(1));
}

// The opportunities' stream by version, each gate at its first version and the one before: an
// empty manager, then one active status, then a prerequisite event.
TEST(OpportunityManagerTest, TheStreamFollowsTheVersionGates) {
  using Simulation::Opportunities::EventInfo;
  // The sizes are running totals in bytes. At 160 a status takes 54 - 16 = 38 and an event 69 - 54
  // = 15; from 186 the event takes 18, from 201 the empty manager takes 20, and from 205 the
  // status takes 63 - 20 = 43.
  struct Case {
    int version;
    size_t empty, oneStatus, withEvent;
  };
  const Case cases[] = {
      {159, 0, 0, 0},    {160, 16, 54, 69}, {185, 16, 54, 69}, {186, 16, 54, 72}, {200, 16, 54, 72},
      {201, 20, 58, 76}, {204, 20, 58, 76}, {205, 20, 63, 81}, {226, 20, 63, 81},
  };
  for (const Case& c : cases) {
    OpportunityManager manager;
    EXPECT_EQ(GoalsStreamTest::Write(manager, c.version).size(), c.empty) << c.version;
    manager.AddActiveOpportunity(12, 3, true);
    manager.ActiveMap().at(12).SetTargetedGUID(77);
    EXPECT_EQ(GoalsStreamTest::Write(manager, c.version).size(), c.oneStatus) << c.version;
    manager.ActiveMap().at(12).Prerequisites().push_back(
        std::make_unique<EventInfo>(EventInfo{4, 200, 1, 3}));
    const std::vector<uint8_t> bytes = GoalsStreamTest::Write(manager, c.version);
    EXPECT_EQ(bytes.size(), c.withEvent) << c.version;
    OpportunityManager copy;
    ASSERT_TRUE(GoalsStreamTest::Read(copy, bytes, c.version)) << c.version;
    // Before 160 nothing is written, so the read succeeds but leaves no entry 12 to look up.
    if (c.version < 160) continue;
    const auto& read = copy.ActiveMap().at(12).Prerequisites();
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0]->typeKey, 200u) << c.version;
    EXPECT_EQ(copy.ActiveMap().at(12).RequiresTargetInteractionForCompletion(), c.version >= 205);
    EXPECT_EQ(copy.ActiveMap().at(12).GetTargetedGUID(), c.version >= 205 ? 77 : 0)
        << "a save before 205 restores no target";
  }
}

// Reading replaces a larger map, drops entries stored as absent and keeps others it does not name;
// alarm identifiers come back front first.
TEST(OpportunityManagerTest, ReadingMapsAndAlarmLists) {
  OpportunityManager saved;
  saved.AddOpportunityRequest(5);
  saved.RequestMap().at(5).AlarmIDs() = {1, 2, 3};
  const std::vector<uint8_t> bytes = GoalsStreamTest::Write(saved, 226);
  OpportunityManager larger;
  larger.AddOpportunityRequest(6);
  larger.AddOpportunityRequest(7);
  ASSERT_TRUE(GoalsStreamTest::Read(larger, bytes, 226));
  ASSERT_EQ(larger.RequestMap().size(), 1u);
  EXPECT_EQ(larger.RequestMap().at(5).AlarmIDs(), (std::vector<uint32_t>{3, 2, 1}));
  EXPECT_TRUE(larger.NeedsReRegister());
  OpportunityManager smaller;
  smaller.AddActiveOpportunity(9, 0, false);
  ASSERT_TRUE(GoalsStreamTest::Read(smaller, bytes, 226));
  EXPECT_EQ(smaller.ActiveMap().size(), 0u) << "an empty stored map empties the larger one";
  // A presence word other than 0 or 1 and counts beyond the data fail the stream.
  for (size_t at : {size_t(3), size_t(12)}) {  // the active count, the request's presence
    std::vector<uint8_t> bad = bytes;
    // The active count was zero, so 0x40 in any of its bytes asks for at least 64 entries, far
    // more than the data holds.
    bad[at] = 0x40;
    OpportunityManager copy;
    EXPECT_FALSE(GoalsStreamTest::Read(copy, bad, 226)) << at;
  }
}

TEST(GoalsStreamTest, TraitListsAndLifetimeRewards) {
  Simulation::TraitManager traits;
  traits.SetTraits({0x11000003, 0x1100002B});
  const std::vector<uint8_t> bytes = GoalsStreamTest::Write(traits, 141);
  EXPECT_EQ(bytes.size(), 9u);
  Simulation::TraitManager back;
  back.SetTraits({0x11000001, 0x11000002, 0x11000004});
  ASSERT_TRUE(GoalsStreamTest::Read(back, bytes, 141));
  EXPECT_EQ(back.GetTraits(), traits.GetTraits());
  // Two traits take 1 + 2 × 4 = 9 bytes; a count of 3 would need 13.
  for (uint8_t count : {uint8_t(0xFF), uint8_t(3)}) {
    std::vector<uint8_t> bad = bytes;
    bad[0] = count;
    Simulation::TraitManager copy;
    EXPECT_FALSE(GoalsStreamTest::Read(copy, bad, 141)) << int(count);
  }

  Simulation::LifetimeRewardManager rewards;
  rewards.AddLifetimeReward(0);
  rewards.AddLifetimeReward(31);
  EXPECT_EQ(GoalsStreamTest::Write(rewards, 173).size(), 0u);
  const std::vector<uint8_t> mask = GoalsStreamTest::Write(rewards, 174);
  // The mask is stored with its lowest byte first: reward 0 is the 1 in the first byte, reward 31
  // the 0x80 in the last.
  EXPECT_EQ(mask, (std::vector<uint8_t>{1, 0, 0, 0x80}));
  Simulation::LifetimeRewardManager read;
  ASSERT_TRUE(GoalsStreamTest::Read(read, mask, 174));
  EXPECT_TRUE(read.HasLifetimeReward(31));
  EXPECT_FALSE(read.HasLifetimeReward(30));
}

}  // namespace
