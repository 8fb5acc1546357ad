/*
 * Exercises a person record through its setters and getters, checking that derived state stays in
 * step with its array of 16-bit fields: an age decides the kind, flag setters share one field, and
 * some changes reach an attached body or the feature unlock hook. The tests build their records
 * directly, with no town or stream behind them. Expected ages come from the LifeSpan singleton,
 * which is shared by the whole process, so they follow whichever life span is set. The life event
 * screens are shared too, and the ghost test installs its own and removes them before it ends.
 */
#include "game/simulator/persons/Neighbor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/simulator/files/UnlockManager.h"
#include "game/simulator/goals/WishesManager.h"
#include "game/simulator/needs/CommodityKind.h"
#include "game/simulator/needs/CommodityManager.h"
#include "game/simulator/needs/LifeSpan.h"
#include "game/simulator/objects/ObjSelector.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/persons/LifeEventScreens.h"

namespace {

// Asks the singleton at each call instead of using fixed day counts, so the boundary tests stay
// valid when the lengths of the life stages change. The cast gives the unsigned age that
// GetAgeType is tested with.
unsigned StartOf(uint32_t ageType) {
  return static_cast<unsigned>(LifeSpan::GetSingleton()->GetStartingAge(ageType));
}

TEST(NeighborTest, KindsAndAgeTypesMapOneToOne) {
  struct Row {
    int kind;
    int ageType;
  };
  // An age type is a single bit, 1 shifted left by the kind: kind 3 gives 8 and kind 5 gives 32.
  // Both directions are checked, so a new kind needs an entry in both mappings.
  for (const Row& r : {Row{0, 1}, Row{1, 2}, Row{2, 4}, Row{3, 8}, Row{4, 16}, Row{5, 32}}) {
    EXPECT_EQ(Neighbor::GetAgeTypeFromTukType(r.kind), r.ageType);
    EXPECT_EQ(Neighbor::GetTukTypeFromAgeType(uint32_t(r.ageType)), r.kind);
  }
  // Kinds past 5 and negative ones have no age bit and answer -1.
  for (int kind : {6, 7, -1, 8}) EXPECT_EQ(Neighbor::GetAgeTypeFromTukType(kind), -1) << kind;
  // Zero, a mix of bits (3 is 1 | 2, 33 is 32 | 1) and a bit above 32 are no single age type, and
  // each gives 7, not the kind of one of the bits.
  for (uint32_t ageType : {0u, 3u, 33u, 64u}) EXPECT_EQ(Neighbor::GetTukTypeFromAgeType(ageType), 7);
}

TEST(NeighborTest, AgeTypesChangeAtTheStartingAges) {
  // Begins at 2 because the day before a start must belong to the next lower bit, and type 1 has
  // none below it. For type 8, the day before its start gives 4 and the start itself gives 8.
  for (uint32_t type : {2u, 4u, 8u, 16u, 32u}) {
    EXPECT_EQ(Neighbor::GetAgeType(StartOf(type) - 1), type >> 1) << type;
    EXPECT_EQ(Neighbor::GetAgeType(StartOf(type)), type) << type;
  }
  // The ends are closed: age 0 is already the first type, and the largest 16-bit age stays in the
  // last one, with no failure past the maximum age.
  EXPECT_EQ(Neighbor::GetAgeType(0u), 1u);
  EXPECT_EQ(Neighbor::GetAgeType(0xFFFFu), 32u);
}

// Age comparisons: a young adult is an adult "or above" but not an adult.
TEST(NeighborTest, AgeComparisonsFollowTheAgeType) {
  Neighbor youngAdult(Neighbor::kYoungAdult), child(Neighbor::kChild), elder(Neighbor::kElder);
  EXPECT_TRUE(youngAdult.IsAdultOrAbove());
  EXPECT_TRUE(youngAdult.IsYoungAdult());
  EXPECT_FALSE(youngAdult.IsAdult());
  // A young adult passes both the "or above" and the "or below" test, so the two are not opposites
  // and neither can stand for the negation of the other.
  EXPECT_TRUE(youngAdult.IsAdultOrBelow());
  EXPECT_FALSE(child.IsAdultOrAbove());
  EXPECT_TRUE(child.IsChildOrBelow());
  EXPECT_TRUE(child.IsChildOrAbove());
  EXPECT_FALSE(child.IsTeenOrAbove());
  EXPECT_FALSE(elder.IsAdultOrBelow());
  EXPECT_TRUE(elder.IsElder());
}

TEST(NeighborTest, WritingTheAgeRederivesTheKindAndMovesTheAgeUpdateOnlyOnChange) {
  Neighbor tuk(Neighbor::kTeen);
  const short age = tuk.GetNeighborPersonData(PersistentData::kAgeInDays);
  // Puts the kind at odds with the stored age, so the write below has something to correct even
  // though the age value itself is unchanged.
  tuk.SetTukType(Neighbor::kElder);
  tuk.SetLastAgeUpdate(GameTime(12345));
  tuk.SetNeighborPersonData(PersistentData::kAgeInDays, age);
  EXPECT_EQ(tuk.GetTukType(), Neighbor::kTeen);
  // The same age was written back, so the kind is rederived but the time of the last age change
  // must stay at 12345.
  EXPECT_EQ(tuk.GetLastAgeUpdate().GetSecondsSinceEpoch(), 12345);

  const short adultAge = static_cast<short>(StartOf(Neighbor::kAgeAdult));
  tuk.SetNeighborPersonData(PersistentData::kAgeInDays, adultAge);
  EXPECT_EQ(tuk.GetTukType(), Neighbor::kAdult);
  EXPECT_EQ(tuk.GetAgeType(), Neighbor::kAgeAdult);
  // The current time is read after the write, so the check relies on the game clock standing still
  // between the two calls.
  EXPECT_EQ(tuk.GetLastAgeUpdate().GetSecondsSinceEpoch(), GameTime::Now().GetSecondsSinceEpoch());
  EXPECT_EQ(tuk.GetNeighborPersonData(PersistentData::kAgeInDays), adultAge);
}

TEST(NeighborTest, IndicesOutsideTheArrayReadZeroAndTakeNoWrites) {
  Neighbor tuk;
  // Gives each field its own value, index plus one, so a misplaced write would show. The age is
  // left out because writing it also rederives the kind.
  for (int i = 0; i < PersistentData::kNumNeighborData; ++i)
    if (i != PersistentData::kAgeInDays) tuk.SetNeighborPersonData(i, short(i + 1));
  const std::vector<short> before(tuk.GetNeighborPersonDataArray(),
                                  tuk.GetNeighborPersonDataArray() + 109);
  // Valid indices run from 0 to 108, so 109 is the first one past the end. Comparing the whole
  // array afterwards catches a rejected write that lands in another field.
  for (int index : {-1, 109, 110, 4000}) {
    tuk.SetNeighborPersonData(index, 77);
    EXPECT_EQ(tuk.GetNeighborPersonData(index), 0) << index;
  }
  EXPECT_EQ(std::vector<short>(tuk.GetNeighborPersonDataArray(),
                               tuk.GetNeighborPersonDataArray() + 109),
            before);
  EXPECT_EQ(tuk.GetNeighborPersonData(108), 109);
}

// Making a Tuk a ghost unlocks the ghost feature; clearing the flag unlocks nothing.
TEST(NeighborTest, AGhostUnlocksTheGhostFeature) {
  // Static because a lambda with no capture cannot reach an ordinary local variable.
  static std::vector<std::string> s_unlocked;
  LifeEventScreens screens;
  screens.unlockFeature = [](const char* name) { s_unlocked.push_back(name); };
  SetLifeEventScreens(&screens);
  Neighbor tuk;
  tuk.SetIsGhost(false);
  EXPECT_TRUE(s_unlocked.empty());
  tuk.SetIsGhost(true);
  EXPECT_EQ(s_unlocked, std::vector<std::string>{UnlockManager::gUnlockMPGhost});
  // The screens are a local object, so the shared pointer must be cleared before they go out of
  // scope.
  SetLifeEventScreens(nullptr);
}

TEST(NeighborTest, FlagSettersKeepTheOtherBits) {
  Neighbor tuk;
  // Together 0x8588, which overlaps none of the four bits set below. It includes the top bit, so
  // the field is negative as a short.
  const short unused = short(0x8 | 0x80 | 0x100 | 0x400 | 0x8000);
  tuk.SetNeighborPersonData(PersistentData::kFlags, unused);
  tuk.SetIsGhost(true);
  tuk.SetIsSleeping(true);
  tuk.SetJustCreated(true);
  tuk.SetNeedsWishesShuffle(true);
  EXPECT_TRUE(tuk.IsGhost());
  EXPECT_TRUE(tuk.IsSleeping());
  EXPECT_EQ(tuk.GetNeighborPersonData(PersistentData::kBusy), 1);
  // 0x8588 with 4, 512, 64 and 32 added is 0x87EC. Both sides are cast to uint16_t because sign
  // extension would otherwise fill the upper bits of the wider int.
  EXPECT_EQ(uint16_t(tuk.GetNeighborPersonData(PersistentData::kFlags)),
            uint16_t(unused | 4 | 512 | 64 | 32));
  tuk.SetIsGhost(false);
  tuk.SetJustCreated(false);
  tuk.SetNeedsWishesShuffle(false);
  tuk.SetIsSleeping(false);
  EXPECT_EQ(tuk.GetNeighborPersonData(PersistentData::kFlags), unused);
  EXPECT_FALSE(tuk.IsGreen());
  EXPECT_FALSE(tuk.IsInvisible());

  // Waking clears the busy field even when a career action set it.
  tuk.SetNeighborPersonData(PersistentData::kBusy, 1);
  tuk.SetIsSleeping(false);
  EXPECT_EQ(tuk.GetNeighborPersonData(PersistentData::kBusy), 0);
}

TEST(NeighborTest, FieldAnswers) {
  Neighbor tuk;
  tuk.SetNeighborPersonData(PersistentData::kPregnant, 1);
  tuk.SetNeighborPersonData(PersistentData::kMaternityLeaveHours, 1);
  tuk.SetNeighborPersonData(PersistentData::kWeight, 50);
  tuk.SetNeighborPersonData(PersistentData::kRabbitHole, 3);
  EXPECT_TRUE(tuk.IsPregnant());
  EXPECT_TRUE(tuk.IsOnMaternityLeave());
  EXPECT_TRUE(tuk.IsFat());
  EXPECT_TRUE(tuk.IsInRabbitHole());
  EXPECT_TRUE(tuk.IsMale());
  // Pregnancy is tested as the value 1, not as any nonzero value, so 2 answers no. Likewise 49
  // lies just below the weight of 50 that counts as fat.
  tuk.SetNeighborPersonData(PersistentData::kPregnant, 2);
  tuk.SetNeighborPersonData(PersistentData::kMaternityLeaveHours, 0);
  tuk.SetNeighborPersonData(PersistentData::kWeight, 49);
  tuk.SetNeighborPersonData(PersistentData::kGender, 1);
  EXPECT_FALSE(tuk.IsPregnant());
  EXPECT_FALSE(tuk.IsOnMaternityLeave());
  EXPECT_FALSE(tuk.IsFat());
  EXPECT_FALSE(tuk.IsMale());
}

TEST(NeighborTest, ServicePersonsAndVisitors) {
  Neighbor tuk;
  EXPECT_FALSE(tuk.IsServiceNPC());
  tuk.SetServiceNPCType(3);
  struct Row {
    short lot, status;
    bool visitor, active, dismissed;
  };
  // With lot 5, status 0 is dismissed, 1 is active, and 2 and 4 are visitors. Status 5, and status
  // 3 with lot 0, answer no to all three questions.
  for (const Row& r : {Row{5, 0, false, false, true}, Row{5, 1, false, true, false},
                       Row{5, 2, true, false, false}, Row{5, 4, true, false, false},
                       Row{5, 5, false, false, false}, Row{0, 3, false, false, false}}) {
    tuk.RestrictToLot(r.lot, r.status);
    EXPECT_EQ(tuk.IsAVisitor(), r.visitor) << r.lot << "/" << r.status;
    EXPECT_EQ(tuk.IsActiveServiceNPC(), r.active) << r.status;
    EXPECT_EQ(tuk.IsDismissedServiceNPC(), r.dismissed) << r.status;
  }
  tuk.RestrictToLot(5, 2);
  EXPECT_TRUE(tuk.IsAVisitorToLot(5));
  EXPECT_FALSE(tuk.IsAVisitorToLot(6));
}

TEST(NeighborTest, OnlyAdultsWhoAreNotPregnantOrServicePersonsBurn) {
  // Declared before the record so that it is destroyed after it, since the record keeps acting on
  // this body.
  cXObject body;
  Neighbor tuk;
  tuk.SetPersonObject(&body);
  tuk.SetTukType(Neighbor::kAdult);
  EXPECT_TRUE(body.CanBurn());
  body.SetIsBurning(true);
  tuk.SetNeighborPersonData(PersistentData::kPregnant, 1);
  // Recomputing does more than clear the ability to burn: a body already on fire is put out as
  // well.
  tuk.ResetFlammability();
  EXPECT_FALSE(body.CanBurn());
  EXPECT_FALSE(body.IsBurning());
  tuk.SetNeighborPersonData(PersistentData::kPregnant, 0);
  tuk.SetServiceNPCType(2);
  EXPECT_FALSE(body.CanBurn());
  tuk.SetServiceNPCType(0);
  // The body could not burn just before and no ResetFlammability call intervenes, so
  // SetServiceNPCType must refresh the body itself.
  EXPECT_TRUE(body.CanBurn());
  // Writing the age is enough to make the record a child, because the kind is rederived from it.
  tuk.SetNeighborPersonData(PersistentData::kAgeInDays, short(StartOf(Neighbor::kAgeChild)));
  tuk.ResetFlammability();
  EXPECT_FALSE(body.CanBurn());
}

// A record made for a selector takes its GUID and the short file name of its file, cut to 64
// characters.
TEST(NeighborTest, ARecordTakesItsSelectorsShortFileName) {
  const std::string longName(70, 'k');
  const struct {
    const char* path;
    std::string name;
  } cases[] = {
      {"people/tuks/adult_tuk.iff", "adult_tuk.iff"},
      {"baby.iff", "baby.iff"},
      {nullptr, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ObjSelector selector;
    selector.SetPath(c.path);
    Neighbor made(3, &selector);
    EXPECT_EQ(made.GetShortFileName(), c.name);
  }
  // The cut applies to the file name after the directory is removed. Cutting the whole path to 64
  // first would leave only 57 of the 70 letters after "people/".
  const std::string path = "people/" + longName;
  ObjSelector selector;
  selector.SetPath(path.c_str());
  Neighbor made(3, &selector);
  EXPECT_EQ(made.GetShortFileName(), longName.substr(0, 64));
}

TEST(NeighborTest, ManagersAreMadeOnceAndDefaultsSet) {
  // A null selector is accepted. Construction alone provides the relations and the inventory,
  // while the managers checked below are still null.
  Neighbor made(7, nullptr);
  EXPECT_EQ(made.GetID(), 7);
  EXPECT_EQ(made.GetTukType(), Neighbor::kAdult);
  EXPECT_EQ(made.GetCommodityManager(), nullptr);
  EXPECT_EQ(made.GetWishesManager(), nullptr);
  EXPECT_NE(made.GetRelations(), nullptr);
  EXPECT_EQ(made.GetInventory().GetOwner(), &made);
  EXPECT_EQ(made.GetInventory().GetSlotCount(), 25);
  // Must come before InitDefaultValues, which derives the attraction fields from the gender: 1
  // gives attraction to males and none to females.
  made.SetNeighborPersonData(PersistentData::kGender, 1);
  made.InitDefaultValues();
  ASSERT_NE(made.GetCommodityManager(), nullptr);
  EXPECT_NE(made.GetMoodManager(), nullptr);
  EXPECT_NE(made.GetMoodletManager(), nullptr);
  EXPECT_NE(made.GetSkillManager(), nullptr);
  EXPECT_NE(made.GetSocialManager(), nullptr);
  EXPECT_NE(made.GetOpportunityManager(), nullptr);
  EXPECT_NE(made.GetCareerManager(), nullptr);
  EXPECT_NE(made.GetLifetimeRewardManager(), nullptr);
  ASSERT_NE(made.GetWishesManager(), nullptr);
  EXPECT_EQ(made.GetWishesManager()->GetNeighbor(), &made);
  EXPECT_EQ(made.GetNeighborPersonData(PersistentData::kAttractionToMales), 1);
  EXPECT_EQ(made.GetNeighborPersonData(PersistentData::kAttractionToFemales), 0);
  EXPECT_EQ(made.GetNeighborPersonData(68), 1);
  EXPECT_TRUE(made.IsJustCreated());
  EXPECT_TRUE(made.NeedsWishesShuffle());
  // Keeps the pointer to show that a second InitializeManagers leaves the existing manager in
  // place; a replacement would lose what it holds and leave earlier pointers dangling.
  const auto* commodities = made.GetCommodityManager();
  made.InitializeManagers();
  EXPECT_EQ(made.GetCommodityManager(), commodities);
}

// The situation the needs read: asleep is the sleeping flag, at work the career's at-work field
// (52) being 1, at home needs a live person that is home.
TEST(NeighborTest, AsleepAtWorkAndAtHomeForTheNeeds) {
  Neighbor tuk;
  EXPECT_FALSE(tuk.IsAsleep());
  tuk.SetIsSleeping(true);
  EXPECT_TRUE(tuk.IsAsleep());
  EXPECT_FALSE(tuk.IsAtWork());
  tuk.SetNeighborPersonData(52, 1);
  EXPECT_TRUE(tuk.IsAtWork());
  tuk.SetNeighborPersonData(52, 2);
  EXPECT_FALSE(tuk.IsAtWork());
  EXPECT_FALSE(tuk.IsAtHome());  // no live person
}

TEST(NeighborTest, TraitsAreOnlyTraits) {
  const auto trait = [](uint32_t n) { return Simulation::kFirstTrait + n; };
  Neighbor tuk;
  tuk.CopyTraitsFromTraitList({trait(1), trait(4), trait(4)});
  EXPECT_TRUE(tuk.HasTrait(trait(1)));
  EXPECT_TRUE(tuk.HasTrait(trait(4)));
  EXPECT_FALSE(tuk.HasTrait(0x01000002));  // hunger is held, but is no trait
  // A new list replaces the old traits and does not add to them: 1 and 4 must both be gone,
  // including 4, which was listed twice.
  tuk.CopyTraitsFromTraitList({trait(2)});
  std::vector<uint32_t> held;
  tuk.GetTraits(held);
  EXPECT_EQ(held, (std::vector<uint32_t>{trait(2)}));
}

}  // namespace
