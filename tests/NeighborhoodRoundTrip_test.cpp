// A neighbourhood of two households and five persons, with family ties, knowledge, inventories,
// dead persons and its variables, saves into the save file and loads back field for field.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

#include "game/simulator/files/ReconBuffer.h"
#include "game/simulator/files/StringBuffer2.h"
#include "game/simulator/persons/FamilyImpl.h"
#include "game/simulator/persons/HouseholdServices.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/Neighborhood.h"
#include "game/simulator/persons/PlayerFamilyImpl.h"
#include "game/simulator/persons/SaveTownTestBits.h"

namespace {

// The bytes an object streams at the save version.
template <class T>
std::vector<uint8_t> RoundTripBytes(T& object) {
  ReconBuffer counter;
  object.DoStream(&counter, GetSaveFileVersion());
  std::vector<uint8_t> bytes(size_t(counter.GetPosition()));
  ReconBuffer writer(bytes.data(), int(bytes.size()), ReconBuffer::kWrite);
  object.DoStream(&writer, GetSaveFileVersion());
  return bytes;
}

struct RoundTripPerson {
  short id;
  int32_t guid;
  std::vector<short> personData;
  int32_t partner, mother, father;
  std::set<int32_t> children, siblings;
  float happiness;
  int32_t conception, babyFather, lastAgeUpdate;
  std::vector<int16_t> recipes, compositions;
  int familyNumber;
  std::vector<uint8_t> bytes;
  bool operator==(const RoundTripPerson&) const = default;
};

struct RoundTripFamily {
  int number;
  bool player;
  int house, funds, creationOrder;
  std::vector<int32_t> members;
  std::vector<uint8_t> bytes;
  bool operator==(const RoundTripFamily&) const = default;
};

struct RoundTripTown {
  std::vector<RoundTripPerson> persons;
  std::vector<RoundTripFamily> families;
  std::vector<short> variables;
  std::vector<uint8_t> record;
  bool operator==(const RoundTripTown&) const = default;
};

RoundTripTown Snapshot(Neighborhood& town) {
  RoundTripTown out;
  for (int id = 1; id <= town.GetSlotCount(); ++id) {
    Neighbor* r = town.FindNeighborByID(id);
    if (r == nullptr) continue;
    RoundTripPerson p{r->GetID(), r->GetGUID(), {}, r->GetPartnerGUID(), r->GetMotherGUID(),
                      r->GetFatherGUID(), r->GetChildrenGUIDs(), r->GetSiblingsGUIDs(),
                      r->GetLifetimeHappinessScore(), r->GetConceptionTime(),
                      r->GetBabyBiologicalFatherGuid(),
                      r->GetLastAgeUpdate().GetSecondsSinceEpoch(), r->KnownRecipes(),
                      r->KnownCompositions(),
                      r->GetFamily() != nullptr ? r->GetFamily()->GetNumber() : -1,
                      RoundTripBytes(*r)};
    for (int i = 0; i < PersistentData::kNumNeighborData; ++i)
      p.personData.push_back(r->GetNeighborPersonData(i));
    out.persons.push_back(p);
  }
  for (FamilyImpl* f : town.GetFamilyList()) {
    RoundTripFamily family{f->GetNumber(), dynamic_cast<PlayerFamilyImpl*>(f) != nullptr,
                           f->GetHouseNumber(), f->GetFunds(), f->GetCreationOrder(), {},
                           RoundTripBytes(*f)};
    for (const FamilyMember& m : f->GetFamilyMemberList()) family.members.push_back(m.guid);
    out.families.push_back(family);
  }
  for (int i = 0; i < Neighborhood::kNumVariables; ++i)
    out.variables.push_back(town.GetNeighborhoodVar(i));
  out.record = RoundTripBytes(town);
  return out;
}

// A loaded household takes the neighbourhood's family name from the game-wide state.
void RoundTripFamilyName(StringBuffer2* out) { out->assignDebug("Fernbrook"); }

// Installs the family name's answer for the test's length.
struct RoundTripServices {
  RoundTripServices() {
    services.nghFamilyName = &RoundTripFamilyName;
    SetHouseholdServices(&services);
  }
  ~RoundTripServices() { SetHouseholdServices(nullptr); }
  HouseholdServices services;
};

TEST(NeighborhoodRoundTripTest, TwoHouseholdsOfFivePersonsLoadBackFieldEqual) {
  RoundTripServices services;
  SaveTestTown save;
  Neighborhood& town = save.town;
  Neighbor* mother = save.AddTuk(0x31001, Neighbor::kAdult, false);
  Neighbor* father = save.AddTuk(0x31002, Neighbor::kAdult, true);
  Neighbor* daughter = save.AddTuk(0x31003, Neighbor::kChild, false);
  Neighbor* son = save.AddTuk(0x31004, Neighbor::kTeen, true);
  Neighbor* neighbour = save.AddTuk(0x32001, Neighbor::kElder, true);
  father->SetPartner(mother);
  for (Neighbor* child : {daughter, son}) {
    mother->SetParentTo(child);
    father->SetParentTo(child);
  }
  daughter->SetSiblingTo(son);
  mother->SetConceptionTime(777);
  mother->SetBabyBiologicalFatherGuid(father->GetGUID());
  father->SetLifetimeHappinessScore(1250.5f);
  neighbour->SetLastAgeUpdate(GameTime(86400 * 9));
  daughter->KnownRecipes() = {2, 5};
  son->KnownCompositions() = {7};
  for (Neighbor* r : {mother, father, daughter, son, neighbour})
    for (int i : {8, 9, 20, 33, 48, 60, 100})
      r->SetNeighborPersonData(i, short(r->GetGUID() % 97 + i));
  save.AddHousehold(0, "Fernbrook", {});
  Family* oaks = save.AddHousehold(1, "Fernbrook", {mother, father, daughter, son}, 2);
  Family* moss = save.AddHousehold(8, "Fernbrook", {neighbour}, 6);
  oaks->SetFunds(20450, nullptr);
  moss->SetFunds(310, nullptr);
  for (int i = 0; i < Neighborhood::kNumVariables; ++i) town.SetNeighborhoodVar(i, short(40 + i));
  town.SetNeighborhoodVar(1, 1);
  town.SetNeighborhoodVar(Neighborhood::kVarClearedAfterLoad, 0);
  town.SetStoredVariable35(75);
  town.GetName().assignDebug("Fernbrook");
  town.AddDeadNeighborInfo(neighbour);

  ASSERT_EQ(town.Save(&save.file, GetSaveFileVersion()), 0);
  town.SetNeighborhoodVar(35, 75);  // what the load brings back from the stored field
  const RoundTripTown before = Snapshot(town);
  ASSERT_EQ(before.persons.size(), 5u);
  ASSERT_EQ(before.families.size(), 3u);

  ASSERT_EQ(town.Load(&save.file), 0);
  const RoundTripTown after = Snapshot(town);
  EXPECT_EQ(after.variables, before.variables);
  EXPECT_EQ(after.record, before.record);
  ASSERT_EQ(after.persons.size(), before.persons.size());
  for (size_t i = 0; i < before.persons.size(); ++i)
    EXPECT_TRUE(after.persons[i] == before.persons[i]) << "person " << before.persons[i].id;
  ASSERT_EQ(after.families.size(), before.families.size());
  for (size_t i = 0; i < before.families.size(); ++i)
    EXPECT_TRUE(after.families[i] == before.families[i])
        << "family " << before.families[i].number << " " << after.families[i].number << " "
        << after.families[i].player << before.families[i].player << " "
        << after.families[i].house << "/" << before.families[i].house << " "
        << after.families[i].funds << "/" << before.families[i].funds << " "
        << after.families[i].creationOrder << "/" << before.families[i].creationOrder << " "
        << after.families[i].members.size() << "/" << before.families[i].members.size() << " "
        << (after.families[i].bytes == before.families[i].bytes);
  // The ties lead to the loaded records.
  Neighbor* loadedSon = town.FindNeighborByGUID(0x31004);
  ASSERT_NE(loadedSon, nullptr);
  EXPECT_TRUE(town.FindNeighborByGUID(0x31001)->IsParentTo(loadedSon));
  EXPECT_TRUE(loadedSon->IsSiblingTo(town.FindNeighborByGUID(0x31003)));
  EXPECT_EQ(loadedSon->GetFamily(), town.GetFamily(1));
}

}  // namespace
