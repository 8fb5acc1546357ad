#include "game/simulator/goals/WishesManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "game/simulator/files/BString2.h"
#include "game/simulator/goals/CareerManager.h"
#include "game/simulator/goals/CareerTestBits.h"
#include "game/simulator/goals/GoalsStreamTestBits.h"
#include "game/simulator/goals/WishPanelService.h"
#include "game/simulator/goals/WishesDatabase.h"
#include "game/simulator/objects/GameFlowService.h"
#include "game/simulator/persons/FamilyImpl.h"
#include "game/simulator/persons/HouseholdServices.h"
#include "game/simulator/persons/InventoryItems.h"
#include "game/simulator/persons/ObjectItem.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/Neighborhood.h"
#include "game/simulator/persons/SimulatorTestBits.h"
#include "game/simulator/social/RelationshipManager.h"
#include "tools/wishdata/WishDataWriter.h"

namespace {

using Simulation::WishesManager;
using Wishes::Bookmark;
using Wishes::InactiveWish;
using Wishes::NodeIdentifier;

// What the wish panel was told.
struct RecordingPanel : WishPanelService {
  bool AddPendingWish(const NodeIdentifier& identifier, uint32_t, uint32_t, const BString2&) override {
    if (!accept) return false;
    pending.push_back(identifier);
    return true;
  }
  void DeletePendingWish(const NodeIdentifier& identifier) override {
    deletedPending.push_back(identifier);
  }
  void DeleteCurrentWish(const NodeIdentifier& identifier, uint32_t reason) override {
    deletedCurrent.push_back(identifier);
    reasons.push_back(reason);
  }
  bool AddToCurrentWishList(const NodeIdentifier& identifier, uint32_t, uint32_t,
                            const BString2&) override {
    current.push_back(identifier);
    return true;
  }
  void ResetAllCurrentWishes() override { ++resets; }
  void NotifyLTWishChanged() override { ++lifetimeChanges; }
  void NotifyLTWishCompleted() override { ++lifetimeCompletions; }
  bool accept = true;
  std::vector<NodeIdentifier> pending, deletedPending, deletedCurrent, current;
  std::vector<uint32_t> reasons;
  int resets = 0, lifetimeChanges = 0, lifetimeCompletions = 0;
};

WishAdSpec Ad(int8_t minimum = 20, int8_t maximum = 60) {
  WishAdSpec ad;
  ad.adMin = minimum;
  ad.adMax = maximum;
  return ad;
}

WishNodeSpec Wish(uint16_t event, int16_t timeoutHours = 24, uint16_t number = 0,
                  int8_t comparison = 0, uint8_t flags = 0) {
  WishNodeSpec node;
  node.eventId = event;
  node.ad = Ad();
  node.happinessTenths = 25;
  node.defaultNumber = number;
  node.timeoutHours = timeoutHours;
  node.comparison = comparison;
  node.flags = flags;
  return node;
}

Neighbor* s_selected = nullptr;

// The selected person, a young adult, with its wishes over a wish file of the test's own; the
// game clock starts at a fixed time.
class WishesTest : public ::testing::Test {
 protected:
  static constexpr int kStart = 400000;

  void SetUp() override {
    m_savedServices = GetHouseholdServices();
    HouseholdServices services = m_savedServices;
    services.selectedNeighbor = [] { return s_selected; };
    SetHouseholdServices(&services);
    m_previousPanel = SetWishPanelService(&panel);
    SetNow(kStart);
    Use(SampleWishData());
    person = std::make_unique<Neighbor>();
    person->SetNeighborPersonData(
        PersistentData::kAgeInDays,
        short(Neighbor::GetStartingAge(uint32_t(Neighbor::kAgeYoungAdult))));
    s_selected = person.get();
  }
  void TearDown() override {
    s_selected = nullptr;
    person.reset();
    SetWishPanelService(m_previousPanel);
    SetHouseholdServices(&m_savedServices);
  }
  void Use(const WishDataSpec& spec) {
    const std::vector<uint8_t> bytes = WriteWishData(spec);
    m_body.assign((bytes.size() + 3) / 4, 0);
    std::memcpy(m_body.data(), bytes.data(), bytes.size());
    ASSERT_TRUE(database.LoadWishes(reinterpret_cast<const uint8_t*>(m_body.data()), bytes.size()));
  }
  void SetNow(int seconds) {
    short year, month, day, hour, minute, second;
    GameTime(seconds).GetTimeParts(year, month, day, hour, minute, second);
    cSimulator& s = world.simulator;
    s.SetGlobal(cSimulator::kYear, year);
    s.SetGlobal(cSimulator::kMonth, month);
    s.SetGlobal(cSimulator::kDay, day);
    s.SetGlobal(cSimulator::kHour, hour);
    s.SetGlobal(cSimulator::kMinute, minute);
    s.SetGlobal(cSimulator::kSecond, second);
    ASSERT_EQ(GameTime::Now().GetSecondsSinceEpoch(), seconds);
  }
  WishesManager& Wishes() { return *person->GetWishesManager(); }
  int Assigned() {
    int n = 0;
    for (int i = 0; i < WishesManager::kSlots; ++i) n += Wishes().GetPendingWishFromId(i)->IsAssigned();
    return n;
  }
  // The first update after the panel's reload: the first draw.
  void FirstDraw() {
    Wishes().Update();  // the panel is reloaded
    Wishes().Update();
  }
  Bookmark* SlotWithEvent(uint16_t event) {
    for (int i = 0; i < WishesManager::kSlots; ++i) {
      Bookmark* slot = Wishes().GetPendingWishFromId(i);
      if (slot->IsAssigned() && slot->identifier.node->GetEventID() == event) return slot;
    }
    return nullptr;
  }

  SimulatorTestWorld world;
  WishesDatabase database;
  RecordingPanel panel;
  std::unique_ptr<Neighbor> person;

 private:
  HouseholdServices m_savedServices;
  WishPanelService* m_previousPanel = nullptr;
  std::vector<uint32_t> m_body;
};

TEST_F(WishesTest, AFreshSelectedPersonDrawsThreeAcceptsOneAndAMatchingNotificationPays) {
  Wishes().Update();
  EXPECT_EQ(Assigned(), 0) << "the first update reloads the panel only";
  Wishes().Update();
  ASSERT_EQ(Assigned(), 3);
  EXPECT_EQ(panel.pending.size(), 3u);
  EXPECT_FALSE(Wishes().IsFirstUpdatePending());
  EXPECT_TRUE(Wishes().IsLifetimeWishChosen()) << "a young adult gets a lifetime wish";
  EXPECT_EQ(panel.lifetimeChanges, 1);
  // The sample's candidates: sleeping and being alone (past the adults' condition), buying, and
  // visiting; three of the four are on offer.
  for (int i = 0; i < 3; ++i) {
    const uint16_t event = Wishes().GetPendingWishFromId(i)->identifier.node->GetEventID();
    EXPECT_TRUE(event == 32027 || event == 21864 || event == 17910 || event == 46804) << event;
  }
  Bookmark* slot = Wishes().GetPendingWishFromId(1);
  const NodeIdentifier accepted = slot->identifier;
  const uint16_t event = accepted.node->GetEventID();
  const int points = accepted.node->GetHappinessPoints();
  ASSERT_TRUE(Wishes().Add2ActiveBookmark(accepted));
  EXPECT_EQ(Wishes().IsWishActive(slot), 0);
  EXPECT_FALSE(Wishes().Add2ActiveBookmark(NodeIdentifier{})) << "no slot";
  const float before = person->GetLifetimeHappinessScore();
  // Any target, and an amount every sample wish takes (being alone asks for 2 hours or more).
  // The answer is that of the last slot tested; the effects tell that the wish was fulfilled.
  Wishes().Notify(event, 0, 5);
  EXPECT_FLOAT_EQ(person->GetLifetimeHappinessScore(), before + float(points));
  EXPECT_EQ(Wishes().IsWishActive(slot), -1);
  ASSERT_EQ(Wishes().GetInactiveWishes().size(), 1u);
  EXPECT_EQ(Wishes().GetInactiveWishes()[0].state, InactiveWish::kFulfilled);
  EXPECT_EQ(Wishes().GetCompletedWishesCount(), 1);
  ASSERT_EQ(panel.reasons, std::vector<uint32_t>{0});
  EXPECT_EQ(Assigned(), 3) << "a new wish is drawn into the freed slot";
  EXPECT_EQ(Wishes().Notify(event, 0, 5), Wishes::kNotifyNothing) << "fulfilled once";
}

TEST_F(WishesTest, NewWishesWaitAnHourOrFourWhileAWishIsActive) {
  WishDataSpec spec = SampleWishData();
  spec.trees = {{1, {Wish(101, 0)}}, {2, {Wish(102, 0)}}, {3, {Wish(103, 0)}}, {4, {Wish(104, 0)}}};
  spec.events = {{101, 0, 0, 0, 0, 0, 1, 0}, {102, 0, 0, 0, 0, 0, 1, 0},
                 {103, 0, 0, 0, 0, 0, 1, 0}, {104, 0, 0, 0, 0, 0, 1, 0}};
  Use(spec);
  FirstDraw();
  ASSERT_EQ(Assigned(), 3);
  // Timeout 0: the pending wishes expire at the next update, which draws nothing.
  Wishes().Update();
  EXPECT_EQ(Assigned(), 0);
  EXPECT_EQ(panel.deletedPending.size(), 3u);
  for (const InactiveWish& w : Wishes().GetInactiveWishes()) {
    EXPECT_EQ(w.state, InactiveWish::kSetAside);
    EXPECT_EQ(w.declines, 0);
  }
  SetNow(kStart + 3599);
  Wishes().Update();
  EXPECT_EQ(Assigned(), 0) << "no wish for an hour";
  SetNow(kStart + 3600);
  Wishes().Update();
  const int drawn = Assigned();
  EXPECT_TRUE(drawn == 2 || drawn == 3) << drawn;
  // One accepted; the others expire; then four hours from the last draw.
  ASSERT_TRUE(Wishes().Add2ActiveBookmark(Wishes().GetPendingWishFromId(0)->identifier));
  Wishes().Update();
  EXPECT_EQ(Assigned(), 1);
  SetNow(kStart + 3600 + 14399);
  Wishes().Update();
  EXPECT_EQ(Assigned(), 1) << "an active wish holds new ones back for four hours";
  SetNow(kStart + 3600 + 14400);
  Wishes().Update();
  EXPECT_GE(Assigned(), 3);
}

TEST_F(WishesTest, ACountingWishCompletesOnlyWhenItsCountdownRunsOut) {
  WishDataSpec spec = SampleWishData();
  spec.events = {{300, 0, 0, 0, 0, Wishes::kNumberCounting, 1, 0}};
  spec.trees = {{1, {Wish(300, 24, 5)}}};
  Use(spec);
  FirstDraw();
  Bookmark* slot = SlotWithEvent(300);
  ASSERT_NE(slot, nullptr);
  EXPECT_EQ(slot->countdown, 5) << "shown: the countdown starts at the number";
  ASSERT_TRUE(Wishes().Add2ActiveBookmark(slot->identifier));
  EXPECT_EQ(Wishes().Notify(300, 0, 3), Wishes::kNotifyNothing);
  EXPECT_EQ(slot->countdown, 2) << "the remainder stays";
  EXPECT_EQ(Wishes().Notify(300, 0, 2), Wishes::kNotifyFulfilled);
}

TEST_F(WishesTest, MatchingComparesTargetAndAmount) {
  WishDataSpec spec = SampleWishData();
  spec.events = {{400, 0, 0, 0, Wishes::kTargetSkill, 0, 1, 0}, {63116, 0, 0, 0, 2, 0, 1, 0}};
  spec.trees = {{1, {Wish(400, 24, 3, 4, 2)}}, {2, {Wish(63116, 24, 0, 0, 2)}}};
  Use(spec);
  Bookmark wish;
  wish.identifier = {1, database.GetTree(1)->GetRoot(), 0};
  float score = 0.0f;
  Wishes::Notification n;
  n.type = 400;
  n.param2 = 2;
  EXPECT_TRUE(wish.SatisfiedBy(n, &score)) << "a match all the same";
  EXPECT_FLOAT_EQ(score, 2.0f / 3.0f) << "2 is not 3 or more";
  n.param2 = 3;
  EXPECT_TRUE(wish.SatisfiedBy(n, &score));
  EXPECT_FLOAT_EQ(score, 1.0f);
  wish.SetInheritedTarget(7);
  n.param = 6;
  EXPECT_FALSE(wish.SatisfiedBy(n, &score)) << "another target";
  n.param = 7;
  EXPECT_TRUE(wish.SatisfiedBy(n, &score));
  n.type = 401;
  EXPECT_FALSE(wish.SatisfiedBy(n, &score));
  EXPECT_EQ(score, 0.0f);
  // A career notification names the career; the wish its wish career.
  Bookmark career;
  career.identifier = {2, database.GetTree(2)->GetRoot(), 18};
  n = Wishes::Notification{63116, 4, 0};
  EXPECT_TRUE(career.SatisfiedBy(n, &score));
  EXPECT_FLOAT_EQ(score, 1.0f);
  n.param = 5;
  EXPECT_FALSE(career.SatisfiedBy(n, &score));
}

TEST_F(WishesTest, DeclinedWishesComeBackAfterADayPerDeclineUpToThree) {
  WishDataSpec spec = SampleWishData();
  spec.events = {{500, 0, 0, 0, 0, 0, 1, 0}};
  spec.trees = {{1, {Wish(500)}}};
  Use(spec);
  FirstDraw();
  auto decline = [&] {
    if (SlotWithEvent(500) == nullptr) {
      ASSERT_TRUE(Wishes().AddNewPendingWish());
    }
    const NodeIdentifier id = SlotWithEvent(500)->identifier;
    ASSERT_TRUE(Wishes().Add2ActiveBookmark(id));
    ASSERT_TRUE(Wishes().DeleteFromActiveBookmark(id));
    EXPECT_FALSE(Wishes().DeleteFromActiveBookmark(id)) << "no longer active";
  };
  decline();
  decline();
  ASSERT_EQ(Wishes().GetInactiveWishes().size(), 1u);
  EXPECT_EQ(Wishes().GetInactiveWishes()[0].declines, 2);
  EXPECT_EQ(Wishes().GetInactiveWishes()[0].state, InactiveWish::kSetAside);
  SetNow(kStart + 2 * 86400 - 1);
  Wishes().Update();
  EXPECT_EQ(Wishes().GetInactiveWishes()[0].state, InactiveWish::kSetAside);
  SetNow(kStart + 2 * 86400);
  Wishes().Update();
  EXPECT_EQ(Wishes().GetInactiveWishes()[0].state, InactiveWish::kOfferedAgain);
  decline();
  decline();
  ASSERT_EQ(Wishes().GetInactiveWishes().size(), 1u);
  EXPECT_EQ(Wishes().GetInactiveWishes()[0].declines, 4);
  SetNow(kStart + 30 * 86400);
  Wishes().Update();
  EXPECT_EQ(Wishes().GetInactiveWishes()[0].state, InactiveWish::kSetAside)
      << "declined four times: set aside for good";
}

TEST_F(WishesTest, AnEventOnOfferIsNotOfferedTwiceAndZeroWeightsDrawNothing) {
  WishDataSpec spec = SampleWishData();
  spec.events = {{600, 0, 0, 0, Wishes::kTargetTuk, 0, 1, 0}};
  WishNodeSpec a = Wish(600), b = Wish(600);
  b.defaultTarget = 9;
  spec.trees = {{1, {a}}, {2, {b}}};
  Use(spec);
  FirstDraw();
  EXPECT_EQ(Assigned(), 1) << "the second tree's wish has the same event";
  Wishes().AdvanceBookmark();
  EXPECT_TRUE(Wishes().GetCandidates().empty());
  // Weights: an age the wish is not for gives 0; a trait requirement unmet gives the minimum.
  Bookmark wish = *Wishes().GetPendingWishFromId(0);
  EXPECT_EQ(Wishes().CalculateBookmarkAd(wish), 21u) << "20 + 0 / 127 × 40, plus 1";
  WishDataSpec ages = spec;
  ages.trees[0].nodes[0].ad.ageMask = Neighbor::kAgeElder;
  ages.trees[1].nodes[0].ad.ageMask = Neighbor::kAgeChild;
  Use(ages);
  WishesManager fresh;
  fresh.SetNeighbor(person.get());
  Bookmark aged;
  aged.identifier = {1, database.GetTree(1)->GetRoot(), 0};
  EXPECT_EQ(fresh.CalculateBookmarkAd(aged), 0u);
  EXPECT_FALSE(fresh.AddNewPendingWish()) << "all weights 0";
  WishDataSpec required = spec;
  required.trees[0].nodes[0].ad.traitWeight = 100;
  required.trees[0].nodes[0].ad.traitMask = 1;
  Use(required);
  aged.identifier.node = database.GetTree(1)->GetRoot();
  EXPECT_EQ(fresh.CalculateBookmarkAd(aged), 20u) << "exactly the minimum, no +1";
  EXPECT_FLOAT_EQ(WishesManager::CalcAdMultiplier(5, 0, 10), 0.5f);
  EXPECT_FLOAT_EQ(WishesManager::CalcAdMultiplier(2, 10, 0), 0.8f) << "swapped and inverted";
  EXPECT_FLOAT_EQ(WishesManager::CalcAdMultiplier(-1, 0, 10), 0.0f);
  EXPECT_FLOAT_EQ(WishesManager::CalcAdMultiplier(10, 0, 10), 1.0f);
}

TEST_F(WishesTest, ACopyActivatesItsOwnSlots) {
  FirstDraw();
  ASSERT_TRUE(Wishes().Add2ActiveBookmark(Wishes().GetPendingWishFromId(2)->identifier));
  Wishes().SetLifetimeWish(Wishes::LifetimeWish(database.GetLifetimeWish(Wishes::kCash)));
  WishesManager copy(Wishes());
  EXPECT_EQ(copy.GetActiveWish(0), copy.GetPendingWishFromId(2));
  EXPECT_EQ(copy.GetActiveWish(1), nullptr);
  EXPECT_EQ(copy.GetLifetimeWish().GetEventId(), Wishes::kCash);
  EXPECT_EQ(copy.GetNeighbor(), person.get());
}

TEST_F(WishesTest, TheRecordRoundTripsAtEachVersionAndClampsTheCountdown) {
  FirstDraw();
  ASSERT_TRUE(Wishes().Add2ActiveBookmark(Wishes().GetPendingWishFromId(0)->identifier));
  ASSERT_TRUE(Wishes().Add2ActiveBookmark(Wishes().GetPendingWishFromId(1)->identifier));
  ASSERT_TRUE(Wishes().DeleteFromActiveBookmark(Wishes().GetPendingWishFromId(1)->identifier));
  Wishes().GetPendingWishFromId(2)->countdown = 100000;
  Wishes().SetLifetimeWish(Wishes::LifetimeWish(database.GetLifetimeWish(Wishes::kTinkerer)));
  EXPECT_TRUE(GoalsStreamTest::Write(Wishes(), 159).empty()) << "nothing before 160";
  for (int version : {160, 179, 218, 226}) {
    const std::vector<uint8_t> bytes = GoalsStreamTest::Write(Wishes(), version);
    WishesManager read;
    ASSERT_TRUE(GoalsStreamTest::Read(read, bytes, version)) << version;
    EXPECT_EQ(GoalsStreamTest::Write(read, version), bytes) << version;
    for (int i = 0; i < 3; ++i)
      EXPECT_TRUE(read.GetPendingWishFromId(i)->identifier.IsSameNode(
          Wishes().GetPendingWishFromId(i)->identifier))
          << version << " slot " << i;
    EXPECT_EQ(read.GetPendingWishFromId(2)->countdown, 32767) << "clamped, still positive";
    ASSERT_NE(read.GetActiveWish(0), nullptr) << version;
    EXPECT_TRUE(read.GetActiveWish(0)->identifier.IsSameNode(
        Wishes().GetPendingWishFromId(0)->identifier));
    if (version >= 179) {
      EXPECT_EQ(read.GetActiveWish(0), read.GetPendingWishFromId(0));
    }
    EXPECT_EQ(read.GetInactiveWishes().size(), 1u);
    if (version >= 163) {
      EXPECT_EQ(read.GetLifetimeWish().GetEventId(), Wishes::kTinkerer);
    }
  }
  // Version 160 has no lifetime wish, no completed flags; 218 adds the flags.
  EXPECT_LT(GoalsStreamTest::Write(Wishes(), 160).size(),
            GoalsStreamTest::Write(Wishes(), 179).size());
  const size_t bookmarks = 6 + Wishes().GetCandidates().size() +
                           Wishes().GetHiddenBookmarks().size() +
                           Wishes().GetTimerBookmarks().size() +
                           Wishes().GetConditionBookmarks().size();
  EXPECT_EQ(GoalsStreamTest::Write(Wishes(), 218).size(),
            GoalsStreamTest::Write(Wishes(), 217).size() + bookmarks)
      << "a completed flag for each bookmark";
  // A list count the data cannot hold fails the load.
  std::vector<uint8_t> bytes = GoalsStreamTest::Write(Wishes(), 226);
  const size_t lists = 6 * 16 + 4 * 4;  // six slots of 16 bytes at 226, four slot indices
  for (int i = 0; i < 4; ++i) bytes[lists + i] = 0x7F;
  WishesManager read;
  EXPECT_FALSE(GoalsStreamTest::Read(read, bytes, 226));
}

TEST_F(WishesTest, FallingAsleepAndALongSleepAreReported) {
  FirstDraw();
  struct Case {
    int slept;
    bool longSleep;
  };
  int now = kStart;
  for (const Case& c : {Case{17999, false}, Case{18000, true}}) {
    person->SetIsSleeping(true);
    Wishes().NotifySleepRelatedWishes();
    EXPECT_EQ(Wishes().GetLastNotification().type, 32027u);
    const int heard = Wishes().GetNotificationCount();
    Wishes().NotifySleepRelatedWishes();
    EXPECT_EQ(Wishes().GetNotificationCount(), heard) << "once per sleep";
    now += c.slept;
    SetNow(now);
    person->SetIsSleeping(false);
    Wishes().NotifySleepRelatedWishes();
    EXPECT_EQ(Wishes().GetLastNotification().type, c.longSleep ? 24855u : 32027u) << c.slept;
  }
}

// A first child gives 37699, 11340, 56613 with 1 and the boy's 14636; a second child no 11340,
// and 56613 with 2.
TEST_F(WishesTest, ANewBabyTellsItsParentsWishes) {
  person->SetGUID(900);
  for (int n = 1; n <= 2; ++n) {
    Neighbor baby;
    baby.SetGUID(900 + n);
    baby.SetID(short(40 + n));
    person->SetParentTo(&baby);
    const int before = Wishes().GetNotificationCount();
    Wishes().NotifyNewBaby(&baby, nullptr);
    EXPECT_EQ(Wishes().GetNotificationCount() - before, n == 1 ? 4 : 3) << n;
    EXPECT_EQ(Wishes().GetLastNotification().type, 14636u) << "a boy";
    EXPECT_EQ(Wishes().GetLastNotification().param, 40 + n);
  }
}

TEST_F(WishesTest, LifetimeWishesCountPartnersAndShowProgress) {
  Wishes().SetLifetimeWish(Wishes::LifetimeWish(database.GetLifetimeWish(Wishes::kHeartBreaker)));
  for (int32_t guid = 1; guid <= 9; ++guid) {
    Wishes().NotifyNewPartner(guid);
    Wishes().NotifyNewPartner(guid);  // the same partner twice counts once
  }
  EXPECT_FALSE(Wishes().IsLifetimeWishCompleted());
  EXPECT_FLOAT_EQ(Wishes().GetLifetimeWishPercentage(), 90.0f);
  Wishes().NotifyNewPartner(10);
  EXPECT_TRUE(Wishes().IsLifetimeWishCompleted());
  EXPECT_FLOAT_EQ(Wishes().GetLifetimeWishPercentage(), 100.0f);
  // A new lifetime wish clears the completed flag; the culinary one has no recipes here: 0.
  Wishes().SetLifetimeWish(
      Wishes::LifetimeWish(database.GetLifetimeWish(Wishes::kCulinaryLibrarian)));
  EXPECT_FALSE(Wishes().IsLifetimeWishCompleted());
  EXPECT_FLOAT_EQ(Wishes().GetLifetimeWishPercentage(), 0.0f);
  // An id the table does not know is cleared by the next check.
  WishDataSpec spec = SampleWishData();
  spec.lifetimeWishes.push_back({1111, 0, 0, 0, 0, 0, 0, 100});
  Use(spec);
  Wishes().SetLifetimeWish(Wishes::LifetimeWish(database.GetLifetimeWish(1111)));
  ASSERT_TRUE(Wishes().IsLifetimeWishChosen());
  Wishes().CheckLifetimeWishCompletion();
  EXPECT_FALSE(Wishes().IsLifetimeWishChosen());
}

TEST_F(WishesTest, ConditionsTestAgeAndTraits) {
  WishDataSpec spec = SampleWishData();
  spec.events.clear();
  spec.trees.clear();
  for (uint8_t type : {2, 11, 12, 13, 14, 16, 23, 41, 42, 74, 123}) {
    spec.events.push_back({uint16_t(700 + type), type, 0, 0, 0, 0, 0, 0});
    spec.trees.push_back({uint16_t(type), {Wish(uint16_t(700 + type))}});
  }
  Use(spec);
  auto holds = [&](uint8_t type) {
    Bookmark condition;
    condition.identifier = {type, database.GetTree(type)->GetRoot(), 0};
    return condition.IsConditionSatisfied(person.get());
  };
  EXPECT_FALSE(holds(2));
  EXPECT_TRUE(holds(11));
  EXPECT_TRUE(holds(12)) << "teen or older";
  EXPECT_TRUE(holds(13)) << "young adult or older";
  EXPECT_FALSE(holds(14));
  EXPECT_FALSE(holds(16));
  EXPECT_FALSE(holds(123));
  for (uint8_t type : {23, 41, 42, 74}) EXPECT_FALSE(holds(type)) << int(type);
  person->CopyTraitsFromTraitList({0x11000000, 0x11000012, 0x11000014, 0x11000034});
  for (uint8_t type : {23, 41, 42, 74}) EXPECT_TRUE(holds(type)) << int(type);
}

// The completability rules that read careers and skills, each at its edge. The person is a young
// adult; t is the wish's target and n its number.
TEST_F(WishesTest, CompletabilityFollowsCareersAndSkills) {
  struct Case {
    uint16_t event;
    int16_t target;
    uint16_t number;
    short career, level;  // the full-time job (career 0: none)
    bool completable, done;
  };
  const Case cases[] = {
      // An unlisted event is always completable.
      {12345, 0, 0, 0, 0, true, false},
      // Seeking a job: done once employed; a wish career id is first mapped (18 is career 4).
      {50318, 0, 0, 0, 0, true, false},
      {50318, 0, 0, 3, 2, false, true},
      {50318, 18, 0, 4, 0, false, true},
      {50318, 18, 0, 3, 0, true, false},
      // Reaching a level: at the level it is done and still completable; another career is not.
      {63116, 21, 5, 8, 4, true, false},
      {63116, 21, 5, 8, 5, true, true},
      {63116, 21, 5, 7, 5, false, false},
      {63116, 0, 5, 0, 0, true, false},
      {33721, 0, 0, 0, 0, false, false},
      {33721, 0, 0, 2, 0, true, false},
      // A teen's school career wish, never for a young adult.
      {50803, 0, 0, 4, 0, false, false},
      // Skills 4 and 9 to 13 are never enabled: target 5 names skill 4, 10 skill 9.
      {11235, 5, 0, 0, 0, false, false},
      {11235, 10, 0, 0, 0, false, false},
      {45135, 0, 0, 0, 0, false, false},
      {62317, 0, 0, 0, 0, false, false},
      // Never.
      {7655, 0, 0, 0, 0, false, false},
      {65254, 0, 0, 0, 0, false, false},
  };
  WishDataSpec spec = SampleWishData();
  spec.events.clear();
  spec.trees.clear();
  for (size_t i = 0; i < std::size(cases); ++i) {
    if (std::none_of(spec.events.begin(), spec.events.end(),
                     [&](const WishEventSpec& e) { return e.id == cases[i].event; }))
      spec.events.push_back({cases[i].event, 0, 0, 0, 0, 0, 0, 0});
    spec.trees.push_back({uint16_t(i + 1), {Wish(cases[i].event, 24, cases[i].number, 0, 4)}});
  }
  Use(spec);
  Simulation::Careers::CareerManager* career = person->GetCareerManager();
  ASSERT_NE(career, nullptr);
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    career->SetCareerID(false, c.career);
    career->SetJobLevel(false, c.level);
    Bookmark wish;
    wish.identifier = {uint16_t(i + 1), database.GetTree(uint16_t(i + 1))->GetRoot(), c.target};
    wish.number = c.number;
    bool done = true;
    EXPECT_EQ(Wishes().IsWishCompletable(wish, &done), c.completable) << i << ": " << c.event;
    EXPECT_EQ(done, c.done) << i << ": " << c.event;
  }
}

// Career lifetime wishes count the job level from 0: level 9 is the tenth level. Four full-time
// careers at level 5 (4 from 0) make the jack of all trades; three show 60.
TEST_F(WishesTest, CareerLifetimeWishesCompleteAtTheTopLevel) {
  Simulation::Careers::CareerManager* career = person->GetCareerManager();
  ASSERT_NE(career, nullptr);
  Wishes().SetLifetimeWish(
      Wishes::LifetimeWish(database.GetLifetimeWish(Wishes::kRenownedSurgeon)));
  career->SetCareerID(false, 8);
  career->SetJobLevel(false, 8);
  Wishes().CheckLifetimeWishCompletion();
  EXPECT_FALSE(Wishes().IsLifetimeWishCompleted());
  EXPECT_FLOAT_EQ(Wishes().GetLifetimeWishPercentage(), 90.0f);
  career->SetCareerID(false, 7);  // another career: no progress
  EXPECT_FLOAT_EQ(Wishes().GetLifetimeWishPercentage(), 0.0f);
  career->SetCareerID(false, 8);
  career->SetJobLevel(false, 9);
  Wishes().CheckLifetimeWishCompletion();
  EXPECT_TRUE(Wishes().IsLifetimeWishCompleted());

  Wishes().SetLifetimeWish(
      Wishes::LifetimeWish(database.GetLifetimeWish(Wishes::kJackOfAllTrades)));
  career->SetCareerID(false, 0);
  career->SetJobLevel(false, 0);
  auto& history = career->JobHistoryList();
  history = {{1, 4}, {2, 9}, {3, 3}};
  history.push_back({5, 6, 0, 0, true});  // part-time: not counted
  EXPECT_EQ(Wishes().GetNumberOfCareersLevel5AndOver(), 2);
  career->SetCareerID(false, 6);
  career->SetJobLevel(false, 4);
  EXPECT_EQ(Wishes().GetNumberOfCareersLevel5AndOver(), 3);
  Wishes().CheckLifetimeWishCompletion();
  EXPECT_FALSE(Wishes().IsLifetimeWishCompleted());
  EXPECT_FLOAT_EQ(Wishes().GetLifetimeWishPercentage(), 60.0f);
  history.push_back({7, 5});
  Wishes().CheckLifetimeWishCompletion();
  EXPECT_TRUE(Wishes().IsLifetimeWishCompleted());
}

// Without relationships, a lot or a town, the conditions that need them do not hold and pick
// nobody.
TEST_F(WishesTest, ConditionsWithoutWhatTheyReadDoNotHold) {
  WishDataSpec spec = SampleWishData();
  spec.events.clear();
  spec.trees.clear();
  for (uint8_t type : {3, 4, 9, 21, 22, 78, 79, 80, 81, 83, 87, 89, 92}) {
    spec.events.push_back({uint16_t(700 + type), type, 0, 0, 0, 0, 0, 0});
    spec.trees.push_back({uint16_t(type), {Wish(uint16_t(700 + type))}});
  }
  Use(spec);
  auto condition = [&](uint8_t type) {
    Bookmark c;
    c.identifier = {type, database.GetTree(type)->GetRoot(), 0};
    return c;
  };
  for (uint8_t type : {3, 4, 9, 78, 79, 80, 81, 83, 87, 89, 92}) {
    Bookmark c = condition(type);
    EXPECT_FALSE(c.IsConditionSatisfied(person.get())) << int(type);
    EXPECT_EQ(c.identifier.target, 0) << int(type);
    EXPECT_EQ(c.number, 0) << int(type);
  }
  // Unemployed and not at work without a job.
  EXPECT_TRUE(condition(21).IsConditionSatisfied(person.get()));
  EXPECT_TRUE(condition(22).IsConditionSatisfied(person.get()));
  person->GetCareerManager()->SetCareerID(false, 3);
  EXPECT_FALSE(condition(21).IsConditionSatisfied(person.get()));
}

// A newborn tells its mother and the father who lives with it, who tell their own parents and
// siblings; the baby's siblings hear 43176.
TEST_F(WishesTest, ANewbornTellsItsFamily) {
  Neighborhood town;
  auto add = [&](short id, int32_t guid, bool male) {
    auto* record = new Neighbor;
    record->SetID(id);
    record->SetGUID(guid);
    record->SetNeighborPersonData(PersistentData::kGender, male ? 0 : 1);
    town.GetNeighborList().Slots().push_back(record);
    return record;
  };
  Neighbor* mother = add(1, 101, false);
  Neighbor* father = add(2, 102, true);
  Neighbor* grandmother = add(3, 103, false);
  Neighbor* uncle = add(4, 104, true);
  Neighbor* sister = add(5, 105, false);
  Neighbor* baby = add(6, 106, true);
  grandmother->SetParentTo(mother);
  mother->SetSiblingTo(uncle);
  for (Neighbor* parent : {mother, father}) {
    parent->SetParentTo(baby);
    parent->SetParentTo(sister);
  }
  sister->SetSiblingTo(baby);
  baby->GetWishesManager()->NotifyJustBorn();
  auto last = [](Neighbor* who) { return who->GetWishesManager()->GetLastNotification(); };
  EXPECT_EQ(last(mother).type, 53804u) << "the other parent, last";
  EXPECT_EQ(last(mother).param, 2);
  EXPECT_EQ(last(grandmother).type, 56555u);
  EXPECT_EQ(last(uncle).type, 63803u) << "a brother";
  EXPECT_EQ(last(sister).type, 43176u);
  EXPECT_EQ(last(sister).param, 6);
  // The father does not live with the baby here.
  EXPECT_EQ(father->GetWishesManager()->GetNotificationCount(), 0);
  town.GetNeighborList().DeleteAll();
}

// A wedding is news to everyone in the town (37330 with the one who married); a parting is not.
TEST_F(WishesTest, AMarriageIsNewsToTheWholeTown) {
  Neighborhood town;
  auto* spouse = new Neighbor;
  spouse->SetID(7);
  spouse->SetGUID(707);
  auto* neighbour = new Neighbor;
  neighbour->SetID(8);
  neighbour->SetGUID(808);
  town.GetNeighborList().Slots().push_back(spouse);
  town.GetNeighborList().Slots().push_back(neighbour);
  person->SetID(3);
  Wishes().NotifySpouseChange(spouse, true);
  EXPECT_EQ(Wishes().GetLastNotification().type, 46575u);
  for (Neighbor* who : {spouse, neighbour}) {
    EXPECT_EQ(who->GetWishesManager()->GetLastNotification().type, 37330u) << who->GetID();
    EXPECT_EQ(who->GetWishesManager()->GetLastNotification().param, 3) << who->GetID();
  }
  const int heard = neighbour->GetWishesManager()->GetNotificationCount();
  Wishes().NotifySpouseChange(spouse, false);
  EXPECT_EQ(neighbour->GetWishesManager()->GetNotificationCount(), heard);
  EXPECT_EQ(Wishes().GetSpousesGained(), 1);
  EXPECT_EQ(Wishes().GetSpousesLost(), 1);
  town.GetNeighborList().DeleteAll();
}

// What the game flow was asked: tutorials (none played) and stings.
struct WishFlow : GameFlowService {
  bool IsTutorialPlayed(int tutorial) override {
    return std::find(shown.begin(), shown.end(), tutorial) != shown.end();
  }
  void ShowTutorial(int tutorial, const char*) override { shown.push_back(tutorial); }
  void PlaySting(const char* name) override { stings.push_back(name); }
  std::vector<int> shown;
  std::vector<std::string> stings;
};

// Accepting a wish shows its tutorial once, and not in the first 600 seconds of play; fulfilling
// it plays the wish sting.
TEST_F(WishesTest, TheFirstAcceptedWishShowsItsTutorialAfterTenMinutesAndAFulfilledOnePlaysTheSting) {
  WishFlow flow;
  GameFlowService* previous = SetGameFlowService(&flow);
  FirstDraw();
  SetNow(kStart + 599);
  ASSERT_TRUE(Wishes().Add2ActiveBookmark(Wishes().GetPendingWishFromId(0)->identifier));
  EXPECT_TRUE(flow.shown.empty()) << "not before 600 seconds";
  SetNow(kStart + 600);
  ASSERT_TRUE(Wishes().Add2ActiveBookmark(Wishes().GetPendingWishFromId(1)->identifier));
  ASSERT_TRUE(Wishes().Add2ActiveBookmark(Wishes().GetPendingWishFromId(2)->identifier));
  EXPECT_EQ(flow.shown, std::vector<int>{6}) << "once";
  Wishes().Notify(Wishes().GetActiveWish(0)->identifier.node->GetEventID(), 0, 5);
  EXPECT_EQ(flow.stings, std::vector<std::string>{"mu_sting_dream_fullfill01"});
  SetGameFlowService(previous);
}

// An object of the wished kind is owned when it lies in the person's own inventory or in the
// household's (object data 59 is its kind); an object of another kind does not count.
TEST_F(WishesTest, AnObjectOfTheKindInEitherInventoryIsAlreadyOwned) {
  constexpr int kKind = 12;
  auto objectOfKind = [](int kind) {
    auto* item = new ObjectItem();
    item->SetData(59, short(kind));
    return item;
  };
  FamilyImpl household(3);
  person->SetFamily(&household);
  EXPECT_FALSE(Wishes().AlreadyOwnsDesiredObject(kKind)) << "nothing owned";
  ASSERT_GE(person->GetInventory().AddItem(objectOfKind(kKind + 1), kQuality_Normal), 0);
  EXPECT_FALSE(Wishes().AlreadyOwnsDesiredObject(kKind)) << "another kind";
  ASSERT_GE(household.GetInventory()->AddItem(objectOfKind(kKind), kQuality_Normal), 0);
  EXPECT_TRUE(Wishes().AlreadyOwnsDesiredObject(kKind)) << "the household's inventory";
  household.GetInventory()->Clear();
  EXPECT_FALSE(Wishes().AlreadyOwnsDesiredObject(kKind));
  ASSERT_GE(person->GetInventory().AddItem(objectOfKind(kKind), kQuality_Normal), 0);
  EXPECT_TRUE(Wishes().AlreadyOwnsDesiredObject(kKind)) << "the person's own inventory";
  person->GetInventory().Clear();
  person->SetFamily(nullptr);
}

// The relationship conditions: without a target each finds the first person with whom the owner
// has the state and makes it the target; with a target it asks about that person; a named person
// who is gone makes it false. A friend condition (83) takes Friend, OldFriend or DistantFriend.
TEST_F(WishesTest, RelationshipConditionsFindThePersonOfTheirState) {
  namespace LTR = Simulation::Socializing::LTR;
  constexpr short kOther = 2, kGone = 9;
  struct Case {
    uint8_t type;
    LTR::Names state;  // of the owner's relationship toward the other
    short named;       // the bookmark's target before the test (0: none)
    bool holds;
    short target;  // the bookmark's target after it
  };
  const Case cases[] = {
      {81, LTR::kFiancee, 0, true, kOther},
      {81, LTR::kPartner, 0, false, 0},
      {82, LTR::kSpouse, 0, true, kOther},
      {82, LTR::kFiancee, 0, false, 0},
      {83, LTR::kFriend, 0, true, kOther},
      {83, LTR::kOldFriend, 0, true, kOther},
      {83, LTR::kDistantFriend, 0, true, kOther},
      {83, LTR::kGoodFriend, 0, false, 0},
      {84, LTR::kGoodFriend, 0, true, kOther},
      {84, LTR::kBestFriend, 0, false, 0},
      {85, LTR::kBestFriend, 0, true, kOther},
      {85, LTR::kBestFriend, kOther, true, kOther},
      {85, LTR::kGoodFriend, kOther, false, kOther},
      {85, LTR::kBestFriend, kGone, false, kGone},
  };
  WishDataSpec spec = SampleWishData();
  spec.events.clear();
  spec.trees.clear();
  for (uint8_t type : {81, 82, 83, 84, 85}) {
    WishEventSpec event{uint16_t(700 + type), type, 0, 0, 0, 0, 0, 0};
    event.targetType = 4;  // a person
    spec.events.push_back(event);
    spec.trees.push_back({uint16_t(type), {Wish(uint16_t(700 + type))}});
  }
  Use(spec);
  Neighborhood town;
  Simulation::Socializing::RelationshipManager relations;
  person->SetID(1);
  person->SetGUID(101);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.type) << " state " << int(c.state) << " named "
                                    << c.named);
    auto* other = new Neighbor;
    other->SetID(kOther);
    other->SetGUID(102);
    other->SetNeighborPersonData(PersistentData::kGender, 1);
    // A person's id is its place in the town's list, counted from 1.
    town.GetNeighborList().Slots().push_back(nullptr);
    town.GetNeighborList().Slots().push_back(other);
    relations.GetRelationship(person.get(), other, true)->GetLTR()->ChangeState(c.state);
    Bookmark condition;
    condition.identifier = {c.type, database.GetTree(c.type)->GetRoot(), c.named};
    EXPECT_EQ(condition.IsConditionSatisfied(person.get()), c.holds);
    EXPECT_EQ(condition.identifier.target, c.target);
    relations.DeleteTukRelationships(person.get());
    town.GetNeighborList().DeleteAll();
  }
}

// Surrounded by family: the first three babies are raised; a child who leaves the town before its
// teens is dropped without counting and the later ones move up; each that grows to a teen counts
// once; the third completes the wish.
TEST_F(WishesTest, RaisedChildrenCountWhenTheyGrowToTeens) {
  Neighborhood town;
  auto child = [&](int32_t guid) {
    auto* record = new Neighbor;
    record->SetGUID(guid);
    record->SetID(short(guid));
    record->SetNeighborPersonData(PersistentData::kAgeInDays,
                                  short(Neighbor::GetStartingAge(uint32_t(Neighbor::kAgeChild))));
    town.GetNeighborList().Slots().push_back(record);
    return record;
  };
  auto grow = [](Neighbor* record) {
    record->SetNeighborPersonData(PersistentData::kAgeInDays,
                                  short(Neighbor::GetStartingAge(uint32_t(Neighbor::kAgeTeen))));
  };
  Wishes().SetLifetimeWish(
      Wishes::LifetimeWish(database.GetLifetimeWish(Wishes::kSurroundedByFamily)));
  Neighbor* first = child(51);
  Neighbor* second = child(52);
  Neighbor* third = child(53);
  Neighbor* fourth = child(54);
  for (Neighbor* baby : {first, second, third, fourth}) Wishes().NotifyNewBaby(baby, nullptr);
  EXPECT_EQ(Wishes().GetRaisedChildrenCount(), 0) << "all still children";
  // The first leaves the town, the second grows up: one raised.
  auto& slots = town.GetNeighborList().Slots();
  slots.erase(std::find(slots.begin(), slots.end(), first));
  delete first;
  grow(second);
  EXPECT_EQ(Wishes().GetRaisedChildrenCount(), 1);
  EXPECT_EQ(Wishes().GetRaisedChildrenCount(), 1) << "counted once";
  grow(fourth);  // never recorded: the list held three
  EXPECT_EQ(Wishes().GetRaisedChildrenCount(), 1);
  Wishes().CheckLifetimeWishCompletion();
  EXPECT_NEAR(Wishes().GetLifetimeWishPercentage(), 100.0f / 3.0f, 0.01f);
  grow(third);
  Wishes().CheckLifetimeWishCompletion();
  EXPECT_EQ(Wishes().GetRaisedChildrenCount(), 2);
  EXPECT_FALSE(Wishes().IsLifetimeWishCompleted());
  // A new baby takes a free entry; raised, it completes the wish.
  Neighbor* fifth = child(55);
  Wishes().NotifyNewBaby(fifth, nullptr);
  grow(fifth);
  Wishes().CheckLifetimeWishCompletion();
  EXPECT_TRUE(Wishes().IsLifetimeWishCompleted());
  town.GetNeighborList().DeleteAll();
}

// Over two days of hourly updates a person with a 9:00 to 17:00 job who never goes hears of the
// missed work as each shift ends (6176; a teen 25376); one who is at work during the shift hears
// nothing.
TEST_F(WishesTest, AShiftEndedWithoutThePersonAtWorkIsMissedWork) {
  CareerTest::CareerImageHolder careers;
  constexpr int kAtWorkField = 52;
  struct Case {
    uint32_t age;
    bool attends;
    uint16_t missed;  // the notification of a missed shift
  };
  for (const Case& c : {Case{Neighbor::kAgeAdult, false, 6176}, Case{Neighbor::kAgeTeen, false, 25376},
                        Case{Neighbor::kAgeAdult, true, 6176}}) {
    SCOPED_TRACE(testing::Message() << "age " << int(c.age) << " attends " << c.attends);
    Neighbor worker;
    worker.SetNeighborPersonData(PersistentData::kAgeInDays,
                                 short(Neighbor::GetStartingAge(uint32_t(c.age))));
    worker.InitializeManagers();
    worker.GetCareerManager()->SetCareerID(false, 1);
    worker.GetCareerManager()->SetJobLevel(false, 0);
    WishesManager& wishes = *worker.GetWishesManager();
    int shifts = 0, missed = 0;
    const int day = kStart - kStart % 86400 + 86400;
    for (int hour = 0; hour < 48; ++hour) {
      SetNow(day + hour * 3600);
      const int clock = world.simulator.GetGlobal(cSimulator::kHour);
      const bool expected = careers.Data().ShouldBeAtWork(&worker);
      worker.SetNeighborPersonData(kAtWorkField, short(expected && c.attends ? 1 : 0));
      const int heard = wishes.GetNotificationCount();
      wishes.NotifyWorkRelatedWishes();
      if (wishes.GetNotificationCount() != heard) {
        EXPECT_EQ(wishes.GetLastNotification().type, c.missed);
        EXPECT_EQ(clock, 17) << "as the shift ends";
        ++missed;
      }
      if (expected && clock == 9) ++shifts;
    }
    ASSERT_GT(shifts, 0);
    EXPECT_EQ(missed, c.attends ? 0 : shifts);
  }
}

}  // namespace
