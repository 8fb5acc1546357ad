// Ageing by whole days, the age bounds, the midnight countdown, lifetime happiness and death.
#include <gtest/gtest.h>

#include <vector>

#include "game/simulator/files/ReconBuffer.h"
#include "game/simulator/goals/CareerManager.h"
#include "game/simulator/goals/SpawnerManager.h"
#include "game/simulator/needs/CommodityManager.h"
#include "game/simulator/objects/ObjectFolder.h"
#include "game/simulator/persons/DeadNeighborInfo.h"
#include "game/simulator/persons/LifeEventsTestBits.h"
#include "game/simulator/persons/Neighbor.h"

namespace neighbor_age_test {

constexpr int kDay = GameTime::SecondsInADay;

TEST(NeighborAgeBoundsTest, AgeTypesStepAndBoundsFollowTheLifeSpan) {
  const struct {
    uint32_t type, next;
    short start, end;
  } cases[] = {
      {1, 2, 0, 2},     {2, 4, 2, 9},     {4, 8, 9, 16},    {8, 16, 16, 27},
      {16, 32, 27, 38}, {32, 33, 38, 48}, {33, 33, -1, -1}, {0, 33, 0, 48},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    EXPECT_EQ(Neighbor::GetNextAgeType(c.type), c.next);
    if (c.type == 0) continue;
    EXPECT_EQ(Neighbor::GetStartingAge(c.type), c.start);
    EXPECT_EQ(Neighbor::GetEndingAge(c.type), c.end);
  }
}

class NeighborAgeTest : public LifeEventsTest {
 protected:
  NeighborAgeTest() { SetNow(100 * kDay); }
};

// Ten days without ageing take a child three days from the end of childhood to the first day of
// the teen span, not seven days into it; the household hears of it and the tutorial shows.
TEST_F(NeighborAgeTest, AnOverdueChildBecomesATeenOnTheTeenSpansFirstDay) {
  Neighbor* child = Tuk(Neighbor::kChild);
  Neighbor* mother = Tuk(Neighbor::kAdult, false);
  Household({child, mother});
  Selected() = mother;
  child->SetNeighborPersonData(PersistentData::kAgeInDays, short(StartOf(4) - 3));
  child->SetLastAgeUpdate(GameTime(90 * kDay));
  child->UpdateAge();
  EXPECT_EQ(child->GetNeighborPersonData(PersistentData::kAgeInDays), StartOf(4));
  EXPECT_TRUE(child->IsTeen());
  EXPECT_EQ(child->GetLastAgeUpdate().GetSecondsSinceEpoch(), 100 * kDay);
  EXPECT_EQ(Heard(mother, 62015), 1);
  EXPECT_EQ(shown.windows, std::vector<std::string>{"TUT_launchTraitsRUQ"});
}

TEST_F(NeighborAgeTest, LessThanAWholeDayChangesNothing) {
  Neighbor* adult = Tuk(Neighbor::kAdult);
  const short age = adult->GetNeighborPersonData(PersistentData::kAgeInDays);
  adult->SetLastAgeUpdate(GameTime(99 * kDay + 1));
  adult->UpdateAge();
  EXPECT_EQ(adult->GetNeighborPersonData(PersistentData::kAgeInDays), age);
  SetNow(100 * kDay + 1);
  adult->UpdateAge();
  EXPECT_EQ(adult->GetNeighborPersonData(PersistentData::kAgeInDays), age + 1);
}

TEST_F(NeighborAgeTest, APendingActionPostponesTheWholeStep) {
  Neighbor* adult = Tuk(Neighbor::kAdult);
  Bind(adult);
  const short age = adult->GetNeighborPersonData(PersistentData::kAgeInDays);
  adult->SetLastAgeUpdate(GameTime(97 * kDay));
  tuk->SetCurrentAction(Action(0, 50));
  ASSERT_TRUE(tuk->GetPendingAction());
  adult->UpdateAge();
  EXPECT_EQ(adult->GetNeighborPersonData(PersistentData::kAgeInDays), age);
  EXPECT_EQ(adult->GetLastAgeUpdate().GetSecondsSinceEpoch(), 97 * kDay);
  tuk->CompleteCurrentAction();
  ASSERT_FALSE(tuk->GetPendingAction());
  adult->UpdateAge();
  EXPECT_EQ(adult->GetNeighborPersonData(PersistentData::kAgeInDays), age + 3);
}

// An elder ages up to the maximum age and no further; reaching it marks the person dying only
// while a live person exists.
TEST_F(NeighborAgeTest, AnElderStopsAtTheMaximumAgeAndIsDyingOnlyWhenLive) {
  const short maximum = Neighbor::GetEndingAge(32);
  for (bool live : {false, true}) {
    SCOPED_TRACE(live);
    Neighbor* elder = Tuk(Neighbor::kElder);
    if (live) Bind(elder);
    elder->SetNeighborPersonData(PersistentData::kAgeInDays, short(maximum - 2));
    elder->SetLastAgeUpdate(GameTime(90 * kDay));
    elder->UpdateAge();
    EXPECT_EQ(elder->GetNeighborPersonData(PersistentData::kAgeInDays), maximum);
    EXPECT_EQ(elder->GetNeighborPersonData(PersistentData::kMaximumAge), maximum);
    EXPECT_EQ(elder->GetNeighborPersonData(PersistentData::kDying), live ? 1 : 0);
    elder->SetLastAgeUpdate(GameTime(90 * kDay));
    elder->UpdateAge();
    EXPECT_EQ(elder->GetNeighborPersonData(PersistentData::kAgeInDays), maximum);
  }
}

// Ageing alone turns a baby's age into a child's, but the child record only comes from the
// behaviour primitive.
TEST_F(NeighborAgeTest, UpdateAgeNeverMakesTheChildRecord) {
  Neighbor* baby = Tuk(Neighbor::kBaby);
  const int slots = town.GetSlotCount();
  baby->SetLastAgeUpdate(GameTime(90 * kDay));
  baby->UpdateAge();
  EXPECT_EQ(baby->GetNeighborPersonData(PersistentData::kAgeInDays), StartOf(2));
  EXPECT_TRUE(baby->IsChild());
  EXPECT_EQ(town.GetSlotCount(), slots);
}

// Without a new character record the baby is left as it was and nobody gets a child.
TEST_F(NeighborAgeTest, ABabyStaysABabyWhenNoChildRecordCanBeMade) {
  Neighbor* baby = Tuk(Neighbor::kBaby);
  Family* family = Household({baby});
  baby->SetLastAgeUpdate(GameTime(95 * kDay));
  const int slots = town.GetSlotCount();
  EXPECT_EQ(baby->ManageBabyToChildTransition(), nullptr);
  EXPECT_EQ(baby->GetFamily(), family);
  EXPECT_TRUE(family->TestMember(baby->GetGUID()));
  EXPECT_EQ(baby->GetLastAgeUpdate().GetSecondsSinceEpoch(), 95 * kDay);
  EXPECT_EQ(town.GetSlotCount(), slots);
}

// The first step gives a record without an age update a birth within the last day less an hour
// and puts children and teens in school.
TEST_F(NeighborAgeTest, TheFirstStepDatesTheBirth) {
  Neighbor* baby = Tuk(Neighbor::kBaby);
  Neighbor* teen = Tuk(Neighbor::kTeen);
  for (Neighbor* tuk : {baby, teen}) {
    tuk->SetAgeInitialised(false);
    tuk->SetLastAgeUpdate(GameTime(0));
    tuk->UpdateAge();
    EXPECT_TRUE(tuk->IsAgeInitialised());
  }
  EXPECT_EQ(baby->GetLastAgeUpdate().GetSecondsSinceEpoch(), 100 * kDay);
  const int teenBirth = teen->GetLastAgeUpdate().GetSecondsSinceEpoch();
  EXPECT_LE(teenBirth, 100 * kDay);
  EXPECT_GE(teenBirth, 100 * kDay - 82800);
}

TEST_F(NeighborAgeTest, OnlyARisingScoreShowsTheTutorial) {
  Neighbor* adult = Tuk(Neighbor::kAdult);
  Selected() = adult;
  adult->SetLifetimeHappinessScore(10.0f);
  EXPECT_EQ(shown.tutorials, std::vector<int>{2});
  adult->SetLifetimeHappinessScore(4.0f);
  EXPECT_FLOAT_EQ(adult->GetLifetimeHappinessScore(), 4.0f);
  EXPECT_EQ(shown.tutorials, std::vector<int>{2});
  EXPECT_EQ(shown.happinessChanges, 2);
  Selected() = nullptr;
  adult->SetLifetimeHappinessScore(20.0f);
  EXPECT_EQ(shown.tutorials, std::vector<int>{2});
}

// At midnight the family hears how many days are left to the next age type; elders have none.
TEST_F(NeighborAgeTest, TheMidnightCountdownLeavesElderOut) {
  Neighbor* teen = Tuk(Neighbor::kTeen);
  Neighbor* elder = Tuk(Neighbor::kElder);
  Household({teen, elder});
  teen->SetNeighborPersonData(PersistentData::kAgeInDays, short(StartOf(8) - 2));
  teen->DayPassed();
  const Wishes::Notification& heard = elder->GetWishesManager()->GetLastNotification();
  EXPECT_EQ(heard.type, 5904u);
  EXPECT_EQ(heard.param, teen->GetID());
  EXPECT_EQ(heard.param2, 2);
  EXPECT_EQ(teen->GetCareerManager()->GetPensionsPaid(), 1);
  const int before = teen->GetWishesManager()->GetNotificationCount();
  elder->DayPassed();
  EXPECT_EQ(teen->GetWishesManager()->GetNotificationCount(), before);
}

TEST_F(NeighborAgeTest, ADeathIsRememberedAndMourned) {
  Neighbor* dying = Tuk(Neighbor::kElder);
  Neighbor* partner = Tuk(Neighbor::kElder, false);
  Neighbor* stranger = Tuk(Neighbor::kAdult);
  Household({dying, partner});
  dying->SetPartner(partner);
  Selected() = dying;
  dying->OnDeath();
  EXPECT_EQ(partner->GetWishesManager()->GetSpouseDeaths(), 1);
  EXPECT_NE(town.GetDeadNeighbor(ObjectFolder::GetGuid16FromGuid(dying->GetGUID())), nullptr);
  EXPECT_EQ(town.GetPlayerDeadTukVector().size(), 1u);
  EXPECT_EQ(shown.unlocked, std::vector<std::string>{"MPGhost"});
  EXPECT_EQ(shown.deaths, 1);
  EXPECT_EQ(stranger->GetWishesManager()->GetLastNotification().type, 50338u);
  EXPECT_EQ(stranger->GetWishesManager()->GetLastNotification().param, dying->GetID());
}

// A household that is not the player's and is left without an adult: a member spawned on the lot
// starves there, a member whose live person is not spawned is taken off the lot.
TEST_F(NeighborAgeTest, AHouseholdLeftWithoutAnAdultStarvesOnTheLotOrLeavesIt) {
  SpawnerManager spawner;
  const auto hunger = Simulation::CommodityKind(0x01000001);
  // An adult dies and leaves a child whose live object is given; the child's hunger afterwards.
  auto orphan = [&](cXObject* live) {
    Neighbor* dying = Tuk(Neighbor::kAdult);
    Neighbor* child = Tuk(Neighbor::kChild);
    Household({dying, child});
    dying->SetNeighborPersonData(PersistentData::kDying, 1);
    child->SetPersonObject(live);
    Simulation::CommodityManager* needs = child->GetCommodityManager();
    if (!needs->HasCommodity(hunger)) needs->AddCommodity(hunger);
    needs->SetCommodity(hunger, 40.0f);
    world.objects.ClearKillQueue();
    dying->OnDeath();
    child->SetPersonObject(nullptr);
    return needs->GetCommodity(hunger);
  };
  // Not spawned: the live object goes on the kill queue and the need is left alone.
  cXObject away;
  away.SetObjectID(7);
  world.objects.AddObject(&away);
  EXPECT_FLOAT_EQ(orphan(&away), 40.0f);
  EXPECT_EQ(world.objects.GetKillQueue(), std::vector<short>{7});
  world.objects.ClearKillQueue();
  world.objects.RemoveObject(&away);
  // Spawned on the lot: the child starves there.
  spawner.SpawnInPlaceForTest(tuk.get());
  EXPECT_FLOAT_EQ(orphan(tuk.get()), -100.0f);
  EXPECT_TRUE(world.objects.GetKillQueue().empty());
}

TEST(PlayerDeadTukInfoTest, TheFourFieldsRoundTripInOrder) {
  PlayerDeadTukInfo info;
  info.lifetimeHappinessScore = 1250.5f;
  info.completedOpportunities = 3;
  info.completedWishes = 41;
  info.lifetimeWishCompleted = true;
  std::vector<uint8_t> bytes(13);
  ReconBuffer writer(bytes.data(), int(bytes.size()), ReconBuffer::kWrite);
  info.DoStream(&writer, 200);
  ASSERT_FALSE(writer.Failed());
  EXPECT_EQ(writer.GetPosition(), 13);
  EXPECT_EQ(bytes[12], 1);
  PlayerDeadTukInfo back;
  ReconBuffer reader(bytes.data(), int(bytes.size()), ReconBuffer::kRead);
  back.DoStream(&reader, 200);
  ASSERT_FALSE(reader.Failed());
  EXPECT_FLOAT_EQ(back.lifetimeHappinessScore, 1250.5f);
  EXPECT_EQ(back.completedOpportunities, 3);
  EXPECT_EQ(back.completedWishes, 41);
  EXPECT_TRUE(back.lifetimeWishCompleted);
}

}  // namespace neighbor_age_test
