/*
 * Saves and loads a neighbourhood and checks what survives: the versioned record of variables,
 * name, flags and dead persons, the numbered person slots, the family resources and the house
 * loads. Some tests stream the record alone through byte vectors, while others call Save and Load
 * on the test town's file. The fixture installs household services whose callbacks read one state
 * struct, so a test sets a field there and the next save or load answers accordingly. Loads
 * replace the person records, so a pointer taken before a load must not be used after it. The last
 * group puts a real House in place of the town's own simulator and checks the lot list, the clock
 * and the failure path.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "base/memory/MemoryHandle.h"
#include "game/simulator/files/ReconBuffer.h"
#include "game/simulator/files/ReconBuilder.h"
#include "game/simulator/persons/FamilyImpl.h"
#include "game/simulator/persons/House.h"
#include "game/simulator/persons/HouseholdServices.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/Neighborhood.h"
#include "game/simulator/persons/PlayerFamilyImpl.h"
#include "game/simulator/persons/SaveTownTestBits.h"
#include "game/simulator/persons/cSimulator.h"

namespace {

// What the game-wide state answers the neighbourhood in these tests.
struct NgbhTestState {
  // Index 0 answers for variable 1 and index 1 for variable 2. The value 255 means no override, so
  // 254 is the largest value that can be forced.
  unsigned char overrides[2] = {255, 255};
  bool author = false;
  bool creatingPerson = false;
  bool fromMainMenu = false;
  // Looked up when asked: a load replaces the records.
  int32_t primaryGuid = 0;
  Neighbor* selected = nullptr;
};

// The service callbacks capture nothing, so they reach the running test's state through this
// pointer. Returning it by reference lets the fixture set it and clear it again.
NgbhTestState*& NgbhState() {
  static NgbhTestState* state = nullptr;
  return state;
}

// The bytes of the neighbourhood record at the version.
std::vector<uint8_t> NgbhBytes(Neighborhood& town, int version) {
  // This first pass has no bytes to write to and serves to learn the size. The second pass then
  // writes into a vector of exactly that size, so both passes must stream the same fields for the
  // same version.
  ReconBuffer counter;
  town.DoStream(&counter, version);
  std::vector<uint8_t> bytes(size_t(counter.GetPosition()));
  ReconBuffer writer(bytes.data(), int(bytes.size()), ReconBuffer::kWrite);
  town.DoStream(&writer, version);
  EXPECT_FALSE(writer.Failed());
  return bytes;
}

// Success needs more than a stream that did not fail: the position must also end exactly at the
// last byte. A field that is written but not read at some version would leave bytes over and give
// false.
bool NgbhRead(Neighborhood& town, std::vector<uint8_t>& bytes, int version) {
  ReconBuffer reader(bytes.data(), int(bytes.size()), ReconBuffer::kRead);
  town.DoStream(&reader, version);
  return !reader.Failed() && reader.GetPosition() == int(bytes.size());
}

// Members are built before the constructor body runs and destroyed after the destructor body. So
// the state struct is ready before a callback can ask for it, and the town goes away after the
// services have been taken out.
class NeighborhoodSaveTest : public ::testing::Test {
 protected:
  NeighborhoodSaveTest() {
    NgbhState() = &state;
    HouseholdServices services;
    services.neighborhoodVarOverride = [](int which) { return NgbhState()->overrides[which]; };
    services.isAuthorMode = [] { return NgbhState()->author; };
    services.isCreatingPerson = [] { return NgbhState()->creatingPerson; };
    services.isStartingFromMainMenu = [] { return NgbhState()->fromMainMenu; };
    services.primaryNeighbor = [] {
      return GetNeighborhood() != nullptr
                 ? GetNeighborhood()->FindNeighborByGUID(NgbhState()->primaryGuid)
                 : nullptr;
    };
    services.selectedNeighbor = [] { return NgbhState()->selected; };
    // The answer -1 covers both no selected person and a selected person without a family. Zero
    // would not do, because 0 is the number of the default family.
    services.selectedFamilyNumber = [] {
      Neighbor* selected = NgbhState()->selected;
      return selected != nullptr && selected->GetFamily() != nullptr
                 ? selected->GetFamily()->GetNumber()
                 : -1;
    };
    SetHouseholdServices(&services);
  }
  ~NeighborhoodSaveTest() override {
    // The services are taken out before the pointer is cleared, since their callbacks dereference
    // it without a check.
    SetHouseholdServices(nullptr);
    NgbhState() = nullptr;
  }
  Neighborhood& Town() { return town.town; }
  // The stored family numbers in the list's order, with whether each is a player family.
  std::vector<std::pair<int, bool>> Families() {
    std::vector<std::pair<int, bool>> out;
    for (FamilyImpl* family : Town().GetFamilyList())
      out.push_back({family->GetNumber(), dynamic_cast<PlayerFamilyImpl*>(family) != nullptr});
    // Pairs sort by number first and then plain before player family. The expected lists further
    // down therefore do not depend on the order in which the families were loaded.
    std::sort(out.begin(), out.end());
    return out;
  }
  // The body of a saved resource, to tamper with.
  uint8_t* ResourceBody(uint32_t type, short id) {
    // The returned pointer skips the resource header, so offset 0 is the first byte that was
    // streamed. Writing through it changes what the next load reads. A resource that is not in the
    // file gives null.
    Memory::HandleNode* handle = town.file.GetByID(type, id, nullptr);
    if (handle == nullptr) return nullptr;
    return static_cast<uint8_t*>(Memory::HLock(handle)) + ReconBuilder::kHeaderSize;
  }

  NgbhTestState state;
  SaveTestTown town;
};

// Each case writes the same town at two neighbouring versions, so the difference in size is the
// field that starts at the later one. Going from 198 to 199 adds a single byte for the flag, while
// an empty list still costs the 4 bytes of its count.
TEST_F(NeighborhoodSaveTest, RecordSizesChangeExactlyAtTheirGates) {
  const struct {
    int before;
    int after;
    int delta;
  } cases[] = {
      {122, 123, 8},  // the two flag words
      {172, 173, 4},  // the dead-person count (none)
      {223, 224, 4},  // the player's-home dead count (none)
      {198, 199, 1},  // the consistency flag
      {224, 225, 4},  // the memory meter's initial usage, also without a meter
  };
  for (const auto& c : cases) {
    // Sizes become int before the subtraction, so a record that shrank would show as a negative
    // number and not as a huge unsigned one.
    const int before = int(NgbhBytes(Town(), c.before).size());
    EXPECT_EQ(int(NgbhBytes(Town(), c.after).size()) - before, c.delta) << c.after;
  }
}

// The record reads the same with or without a memory meter installed: one written without a meter
// loads with one, which reads the usage 0, and the record's later fields stay in place.
TEST_F(NeighborhoodSaveTest, TheMeterUsageIsInTheRecordWhetherOrNotAMeterIsInstalled) {
  // Static so that the callback below can reach it without capturing. It starts at -1 so that the
  // 0 at the end proves the callback ran during the read.
  static float s_usage = -1.0f;
  Town().SetNeighborhoodVar(5, 55);
  // Written while the fixture's services have no meter callback; these are the bytes that are
  // later read with one installed.
  std::vector<uint8_t> bytes = NgbhBytes(Town(), 226);
  // Starting from the installed services keeps the fixture's other callbacks in place while the
  // meter is added.
  HouseholdServices services = GetHouseholdServices();
  services.memoryMeterDoStream = [](ReconBuffer* stream, int) { stream->ReconFloat(&s_usage); };
  SetHouseholdServices(&services);
  // Sizes are compared and not contents, because the installed meter writes its usage of -1 where
  // the earlier record holds 0.
  EXPECT_EQ(NgbhBytes(Town(), 226).size(), bytes.size());
  Neighborhood copy;
  ASSERT_TRUE(NgbhRead(copy, bytes, 226));
  EXPECT_EQ(s_usage, 0.0f);
  EXPECT_EQ(copy.GetNeighborhoodVar(5), 55);
}

// One town with every field set is written at versions on both sides of the gates, and each record
// is read into a fresh neighbourhood. Fields newer than the version must come back at their
// starting values, without disturbing the fields around them.
TEST_F(NeighborhoodSaveTest, RecordRoundTripsVariablesNameFlagsAndDeadPersons) {
  Neighbor* lost = town.AddTuk(0x10001, Neighbor::kElder);
  Neighbor* other = town.AddTuk(0x20002, Neighbor::kElder);
  Neighbor* heir = town.AddTuk(0x30003, Neighbor::kAdult);
  town.AddHousehold(1, "Birch", {lost, heir});
  // The player's home is taken from the selected person's family at the time a death is recorded,
  // so the selection has to come before the two calls below.
  state.selected = heir;
  Town().AddDeadNeighborInfo(lost);   // of the player's home: both lists
  Town().AddDeadNeighborInfo(other);  // elsewhere: the dead only
  // Multiples of 3 give every variable a value of its own, for example 15 for variable 5, so a
  // shifted or swapped field would be noticed.
  for (int i = 0; i < Neighborhood::kNumVariables; ++i) Town().SetNeighborhoodVar(i, short(i * 3));
  Town().SetNeighborhoodVar(1, 1);
  Town().GetName().assignDebug("Willowmere");
  Town().SetFlagWord(0, 0xA5A5A5A5u);
  Town().SetFlagWord(1, 7);
  // A fresh neighbourhood answers true, so false is the value that shows whether the flag really
  // travelled in the record. It does so from version 199 on.
  Town().SetShouldCheckRelationshipConsistency(false);
  // Reading down the table, the flag words appear by 172, both dead persons at 173, the
  // consistency flag at 199 and the list of the player's own dead at 224. That last list holds one
  // entry, because the second dead person belongs to no household of the player.
  const struct {
    int version;
    size_t dead;
    size_t playerDead;
    bool flags;
    bool consistency;
  } cases[] = {{122, 0, 0, false, true}, {172, 0, 0, true, true},  {173, 2, 0, true, true},
               {198, 2, 0, true, true},  {199, 2, 0, true, false}, {223, 2, 0, true, false},
               {224, 2, 1, true, false}, {226, 2, 1, true, false}};
  for (const auto& c : cases) {
    std::vector<uint8_t> bytes = NgbhBytes(Town(), c.version);
    // A new copy for each version keeps values read from one record from hiding a gap in the next.
    Neighborhood copy;
    ASSERT_TRUE(NgbhRead(copy, bytes, c.version)) << c.version;
    // Starts at 2 because variable 1 does not simply take the stored value on a read; it has a
    // test of its own below.
    for (int i = 2; i < Neighborhood::kNumVariables; ++i)
      EXPECT_EQ(copy.GetNeighborhoodVar(i), i * 3) << c.version << " " << i;
    EXPECT_EQ(BString2(copy.GetName().c_str()), BString2(Town().GetName().c_str())) << c.version;
    EXPECT_EQ(copy.GetFlagWord(0), c.flags ? 0xA5A5A5A5u : 0u) << c.version;
    EXPECT_EQ(copy.GetDeadNeighbors().size(), c.dead) << c.version;
    EXPECT_EQ(copy.GetPlayerDeadTukVector().size(), c.playerDead) << c.version;
    EXPECT_EQ(copy.ShouldCheckRelationshipConsistency(), c.consistency) << c.version;
    if (c.dead != 0) {
      // The dead person's GUID is 0x10001, yet it is looked up as 0x0001, the lower 16 bits.
      EXPECT_EQ(copy.GetDeadNeighbor(0x0001)->GetFullName(),
                Town().GetDeadNeighbor(0x0001)->GetFullName());
    }
  }
}

// Reading the record replaces its lists: loading the same save over one neighbourhood twenty
// times, as the menus do, keeps the dead persons and the record's size as saved; an unload
// forgets the dead persons of the game it unloads.
TEST_F(NeighborhoodSaveTest, LoadsOverOneNeighbourhoodKeepTheRecordsSizes) {
  Neighbor* lost = town.AddTuk(0x10001, Neighbor::kElder);
  Neighbor* heir = town.AddTuk(0x30003, Neighbor::kAdult);
  town.AddHousehold(1, "Birch", {lost, heir});
  state.selected = heir;
  Town().AddDeadNeighborInfo(lost);
  ASSERT_EQ(Town().Save(&town.file, 226), 0);
  // The load below replaces the person records, so the selected person must be let go first or the
  // callbacks would hand out a stale pointer.
  state.selected = nullptr;
  const size_t saved = NgbhBytes(Town(), 226).size();
  // A load that appended to the lists would add one entry per round and end with 21 dead persons
  // instead of 1. Checking in every round shows the first load that goes wrong.
  for (int load = 1; load <= 20; ++load) {
    ASSERT_EQ(Town().Load(&town.file), 0) << load;
    EXPECT_EQ(Town().GetDeadNeighbors().size(), 1u) << load;
    EXPECT_EQ(Town().GetPlayerDeadTukVector().size(), 1u) << load;
    EXPECT_EQ(NgbhBytes(Town(), 226).size(), saved) << load;
  }
  // The same for the record read over a neighbourhood that holds it already.
  std::vector<uint8_t> bytes = NgbhBytes(Town(), 226);
  for (int read = 0; read < 3; ++read) ASSERT_TRUE(NgbhRead(Town(), bytes, 226));
  // Compares the bytes themselves, which also catches a change of content that leaves the size
  // alone.
  EXPECT_EQ(NgbhBytes(Town(), 226), bytes);
  Town().Unload();
  EXPECT_TRUE(Town().GetDeadNeighbors().empty());
  EXPECT_TRUE(Town().GetPlayerDeadTukVector().empty());
}

// Variable 1 is decided in steps. A running value of 0 or 1 stays and the stored 0 is ignored, any
// other running value becomes 0, and an override other than 255 then wins over both. Variable 2
// takes its stored 40 unless its own override replaces it.
TEST_F(NeighborhoodSaveTest, VariableOneKeepsTheRunningGamesValueUnlessOverridden) {
  Town().SetNeighborhoodVar(1, 0);
  Town().SetNeighborhoodVar(2, 40);
  std::vector<uint8_t> stored0 = NgbhBytes(Town(), 226);
  // The running -1 counts as 65535 when compared unsigned, so it is above 1 and turns into 0. The
  // override of 254 shows that a forced value is not held to the 0 or 1 rule.
  const struct {
    short running;
    unsigned char override1;
    unsigned char override2;
    short expected1;
    short expected2;
  } cases[] = {
      {1, 255, 255, 1, 40},   // the stored 0 is not taken
      {0, 255, 255, 0, 40},
      {2, 255, 255, 0, 40},   // neither 0 nor 1: 0
      {-1, 255, 255, 0, 40},  // compared unsigned
      {1, 0, 255, 0, 40},     // the engine's override
      {0, 1, 9, 1, 9},
      {1, 254, 255, 254, 40},
  };
  for (const auto& c : cases) {
    Neighborhood copy;
    // The running value has to be in place before the read, because the read looks for it in the
    // neighbourhood it fills.
    copy.SetNeighborhoodVar(1, c.running);
    state.overrides[0] = c.override1;
    state.overrides[1] = c.override2;
    ASSERT_TRUE(NgbhRead(copy, stored0, 226));
    EXPECT_EQ(copy.GetNeighborhoodVar(1), c.expected1) << c.running << " " << int(c.override1);
    EXPECT_EQ(copy.GetNeighborhoodVar(2), c.expected2) << c.running << " " << int(c.override2);
  }
}

// Writing in author mode turns the flag on in the town itself as well as in the bytes, which is
// why the town is asked again right after the write.
TEST_F(NeighborhoodSaveTest, AuthorModeAlwaysWritesTheConsistencyFlag) {
  Town().SetShouldCheckRelationshipConsistency(false);
  state.author = true;
  std::vector<uint8_t> bytes = NgbhBytes(Town(), 226);
  EXPECT_TRUE(Town().ShouldCheckRelationshipConsistency());
  // Author mode is switched off and the copy's flag set to false before the read, so a true
  // afterwards can come from nowhere but the record.
  state.author = false;
  Neighborhood copy;
  copy.SetShouldCheckRelationshipConsistency(false);
  ASSERT_TRUE(NgbhRead(copy, bytes, 226));
  EXPECT_TRUE(copy.ShouldCheckRelationshipConsistency());
}

TEST_F(NeighborhoodSaveTest, NegativeDeadCountsFailTheRecord) {
  std::vector<uint8_t> bytes = NgbhBytes(Town(), 226);
  // The dead count follows the lot datasets; find it as the first 32-bit zero after the name
  // by writing a record with one dead person and comparing.
  Neighbor* lost = town.AddTuk(0x10001, Neighbor::kElder);
  Town().AddDeadNeighborInfo(lost);
  std::vector<uint8_t> withDead = NgbhBytes(Town(), 226);
  // Both records agree up to the dead count, which is 0 in one and 1 in the other. With the low
  // byte stored first, the first byte that differs is also where the count begins.
  size_t at = 0;
  while (at < bytes.size() && bytes[at] == withDead[at]) ++at;
  // Ensures that a difference was found at all and that four bytes can be overwritten inside the
  // vector.
  ASSERT_LT(at + 4, bytes.size());
  const int32_t bad = -1;
  std::memcpy(&bytes[at], &bad, 4);
  Neighborhood copy;
  EXPECT_FALSE(NgbhRead(copy, bytes, 226));
}

// Variable 35 has a live value and a stored one. Saving writes the stored 4 and leaves the live 9
// alone; loading then puts 4 into both.
TEST_F(NeighborhoodSaveTest, StoredVariable35LivesApartFromTheLiveOne) {
  Town().SetNeighborhoodVar(35, 9);
  Town().SetStoredVariable35(4);
  ASSERT_EQ(Town().Save(&town.file, 226), 0);
  EXPECT_EQ(Town().GetNeighborhoodVar(35), 9);
  ASSERT_EQ(Town().Load(&town.file), 0);
  EXPECT_EQ(Town().GetNeighborhoodVar(35), 4);
  EXPECT_EQ(Town().GetStoredVariable35(), 4);
}

TEST_F(NeighborhoodSaveTest, SlotsPresentAbsentPresentKeepTheirIdsAndLeaveTheGapFree) {
  Neighbor* first = town.AddTuk(0x1101, Neighbor::kAdult);
  Neighbor* second = town.AddTuk(0x1102, Neighbor::kAdult);
  Neighbor* third = town.AddTuk(0x1103, Neighbor::kChild);
  ASSERT_EQ(third->GetID(), 3);
  // Removing frees the slot and deleting destroys the record. The order matters, since a record
  // that is still in its slot is kept by DeleteNeighbor.
  Town().RemoveNeighbor(second);
  Town().DeleteNeighbor(second);
  // The second person's kind loses its description so that loading does not make it a record.
  town.folder.GetSelectorByGUID(0x1102)->SetTukDescription(nullptr);
  (void)first;
  ASSERT_EQ(Town().Save(&town.file, 226), 0);
  ASSERT_EQ(Town().Load(&town.file), 0);
  // The count stays 3 because an ID is a slot position. Closing the gap would turn person 3 into
  // person 2 and break whatever refers to it by ID.
  EXPECT_EQ(Town().GetSlotCount(), 3);
  ASSERT_NE(Town().FindNeighborByID(1), nullptr);
  EXPECT_EQ(Town().FindNeighborByID(1)->GetGUID(), 0x1101);
  EXPECT_EQ(Town().FindNeighborByID(2), nullptr);
  ASSERT_NE(Town().FindNeighborByID(3), nullptr);
  EXPECT_EQ(Town().FindNeighborByID(3)->GetGUID(), 0x1103);
  EXPECT_EQ(Town().FindNeighborByID(3)->GetTukType(), Neighbor::kChild);
}

// Two kinds of damage to the person list are tried in turn: a presence flag that is neither 0 nor
// 1, and a record that sits in a slot other than the one its ID names. Both make the load return
// an error, and the stored records are not kept.
TEST_F(NeighborhoodSaveTest, BadPresenceFlagsAndMisplacedRecordsFailTheLoad) {
  town.AddTuk(0x1201, Neighbor::kAdult);
  town.AddTuk(0x1202, Neighbor::kAdult);
  ASSERT_EQ(Town().Save(&town.file, 226), 0);
  // The first slot's presence flag follows the slot count.
  uint8_t* body = ResourceBody(Neighborhood::kNeighborsResourceType, 1);
  ASSERT_NE(body, nullptr);
  int32_t flag = 0;
  std::memcpy(&flag, body + 4, 4);
  // Finding the expected 1 proves that offset 4, just past the 32-bit slot count, really is the
  // first flag before it is overwritten with 2.
  ASSERT_EQ(flag, 1);
  flag = 2;
  std::memcpy(body + 4, &flag, 4);
  // Without descriptions the kinds get no fresh records after the load.
  for (int32_t guid : {0x1201, 0x1202})
    town.folder.GetSelectorByGUID(guid)->SetTukDescription(nullptr);
  EXPECT_NE(Town().Load(&town.file), 0);
  EXPECT_EQ(Town().GetSlotCount(), 0);

  // A record whose ID is not its slot's.
  Neighbor* moved = town.AddTuk(0x1203, Neighbor::kAdult);
  town.AddTuk(0x1204, Neighbor::kAdult);
  // This record is in slot 1 because the failed load left the list empty. It now claims to be 2,
  // which is the ID of the record after it.
  moved->SetID(2);
  ASSERT_EQ(Town().Save(&town.file, 226), 0);
  EXPECT_EQ(Town().Load(&town.file), Neighborhood::kBadNeighborList);
  // The records are gone; the person kinds with descriptions get fresh records of their own.
  for (int id = 1; id <= Town().GetSlotCount(); ++id)
    if (Neighbor* record = Town().FindNeighborByID(id)) {
      EXPECT_EQ(record->GetID(), id);
    }
}

// The limit of 106 counts the records that are kept and not the slots that are read. Of IDs 1 to
// 108, number 5 is dropped for want of a selector, so 1 to 4 and 6 to 107 make up the 106 and 108
// is left out.
TEST_F(NeighborhoodSaveTest, RecordsWithoutSelectorsAndPastThe106thAreDropped) {
  for (int i = 0; i < 108; ++i) town.AddTuk(0x2000 + i, Neighbor::kAdult);
  // A record whose GUID names no person kind.
  Town().FindNeighborByID(5)->SetGUID(0x7777777);
  ASSERT_EQ(Town().Save(&town.file, 226), 0);
  // The kinds lose their descriptions so that loading makes no records for them.
  for (int i = 0; i < 108; ++i)
    town.folder.GetSelectorByGUID(0x2000 + i)->SetTukDescription(nullptr);
  // Dropping records is not an error, so the load still returns 0.
  ASSERT_EQ(Town().Load(&town.file), 0);
  int kept = 0;
  for (int id = 1; id <= Town().GetSlotCount(); ++id)
    if (Town().FindNeighborByID(id) != nullptr) ++kept;
  EXPECT_EQ(kept, 106);
  EXPECT_EQ(Town().FindNeighborByID(5), nullptr);
  EXPECT_NE(Town().FindNeighborByID(107), nullptr);  // the 106th with a selector
  EXPECT_EQ(Town().FindNeighborByID(108), nullptr);
}

// A load normally sets the gender from the kind's description, giving 0 where AddTuk was passed
// true and 1 where it was passed false. While a person is being created the stored value is left
// as it is.
TEST_F(NeighborhoodSaveTest, GenderFollowsTheDescriptionUnlessAPersonIsBeingMade) {
  Neighbor* he = town.AddTuk(0x1301, Neighbor::kAdult, true);
  Neighbor* she = town.AddTuk(0x1302, Neighbor::kAdult, false);
  // Both stored values contradict the descriptions, so the two loads below must give opposite
  // answers.
  he->SetNeighborPersonData(PersistentData::kGender, 1);
  she->SetNeighborPersonData(PersistentData::kGender, 0);
  ASSERT_EQ(Town().Save(&town.file, 226), 0);
  state.creatingPerson = true;
  ASSERT_EQ(Town().Load(&town.file), 0);
  // Looked up again by ID, since the load has replaced the records that the earlier pointers
  // named.
  EXPECT_EQ(Town().FindNeighborByID(1)->GetNeighborPersonData(PersistentData::kGender), 1);
  EXPECT_EQ(Town().FindNeighborByID(2)->GetNeighborPersonData(PersistentData::kGender), 0);
  state.creatingPerson = false;
  // Nothing was saved in between, so this load starts from the same contradicting values as the
  // first.
  ASSERT_EQ(Town().Load(&town.file), 0);
  EXPECT_EQ(Town().FindNeighborByID(1)->GetNeighborPersonData(PersistentData::kGender), 0);
  EXPECT_EQ(Town().FindNeighborByID(2)->GetNeighborPersonData(PersistentData::kGender), 1);
}

TEST_F(NeighborhoodSaveTest, FamiliesTakeTheirKindFromTheirNumberAndGainADefault) {
  // Player families are 1 to 6 (the layout's modifiable families).
  ASSERT_EQ(NghResFile::GetNumModifiableFamilies(), 6u);
  // Whether a family was saved as a player family is set against its number on purpose. Number 3
  // is saved plain although it is in the player range, and 9 is saved as a player family although
  // it is above it.
  const struct {
    int number;
    bool savedAsPlayer;
  } saved[] = {{1, true}, {3, false}, {6, false}, {7, false}, {6, true}, {9, true}, {7, true}};
  for (const auto& s : saved) {
    FamilyImpl* family =
        s.savedAsPlayer ? new PlayerFamilyImpl(s.number) : new FamilyImpl(s.number);
    // 6 and 7 are saved twice; the player family's resource has its own ID.
    ASSERT_TRUE(family->SaveFamily(&town.file, 226)) << s.number;
    // The families are never entered in the town, so they are destroyed here and the saved
    // resources are all that remains of them.
    Family::DestroyInstance(family);
  }
  ASSERT_EQ(Town().Load(&town.file), 0);
  // Seven resources give eight families: 3 turns into a player family, 9 turns into a plain one,
  // both copies of 6 and of 7 are kept, and family 0 is made because none was saved.
  const std::vector<std::pair<int, bool>> expected = {
      {0, false}, {1, true}, {3, true}, {6, true}, {6, true}, {7, false}, {7, false}, {9, false}};
  EXPECT_EQ(Families(), expected);
  FamilyImpl* fallback = static_cast<FamilyImpl*>(Town().GetFamily(0));
  StackString2<32> name;
  fallback->GetName(&name);
  StackString2<32> defaultName;
  defaultName.assignDebug("Default");
  EXPECT_EQ(BString2(name.c_str()), BString2(defaultName.c_str()));
}

// The resource of player family 1 is stored under ID 0x4001, which is its number with the bit
// 0x4000 added. Loading takes the bit away, so the family comes back as number 1.
TEST_F(NeighborhoodSaveTest, APlayerFamilyResourceLoadsUnderItsNumberWithoutTheBit) {
  FamilyImpl* family = new PlayerFamilyImpl(1);
  ASSERT_TRUE(family->SaveFamily(&town.file, 226));
  Family::DestroyInstance(family);
  ASSERT_NE(town.file.GetByID(Neighborhood::kFamilyResourceType, 0x4001, nullptr), nullptr);
  // With a family 0 in the file the load adds no default of its own, so the result holds a single
  // 0.
  FamilyImpl* zero = new FamilyImpl(0);
  ASSERT_TRUE(zero->SaveFamily(&town.file, 226));
  Family::DestroyInstance(zero);
  ASSERT_EQ(Town().Load(&town.file), 0);
  EXPECT_EQ(Families(), (std::vector<std::pair<int, bool>>{{0, false}, {1, true}}));
}

TEST_F(NeighborhoodSaveTest, UnreadableFamiliesAreSkippedAndMissingMembersDropped) {
  Neighbor* kept = town.AddTuk(0x1401, Neighbor::kAdult);
  Neighbor* gone = town.AddTuk(0x1402, Neighbor::kAdult);
  Family* family = town.AddHousehold(2, "Hazel", {kept, gone});
  ASSERT_EQ(family->CountMembers(), 2);
  Town().RemoveNeighbor(gone);
  Town().DeleteNeighbor(gone);
  town.folder.GetSelectorByGUID(0x1402)->SetTukDescription(nullptr);
  ASSERT_EQ(Town().Save(&town.file, 226), 0);
  // A family resource whose body holds nothing it can read.
  struct Nothing {
    void DoStream(ReconBuffer*, int) {}
  } nothing;
  // The resource exists but has an empty body. Its ID 5 is in the player range, so if it were
  // accepted, a pair of 5 and true would turn up in the list below.
  ASSERT_EQ(ReconSaveObject(&nothing, &town.file, Neighborhood::kFamilyResourceType, 5, 226), 0);
  ASSERT_EQ(Town().Load(&town.file), 0);
  EXPECT_EQ(Families(), (std::vector<std::pair<int, bool>>{{0, false}, {2, true}}));
  Family* loaded = Town().GetFamily(2);
  ASSERT_EQ(loaded->CountMembers(), 1);
  Neighbor* member = Town().FindNeighborByGUID(0x1401);
  ASSERT_NE(member, nullptr);
  // The link has to be restored from both sides: the family counts the member, and the member
  // points back to the family and carries its number.
  EXPECT_EQ(member->GetFamily(), loaded);
  EXPECT_EQ(member->GetNeighborPersonData(PersistentData::kFamilyNumber), 2);
}

// The file holds no saved records here. The load still returns 0 and leaves a usable town with the
// default family.
TEST_F(NeighborhoodSaveTest, AMissingNeighborhoodRecordIsNoFailure) {
  EXPECT_EQ(Town().Load(&town.file), 0);
  EXPECT_EQ(Families(), (std::vector<std::pair<int, bool>>{{0, false}}));
}

// Variable 19 is cleared by an ordinary load too. Variable 4 keeps its stored value unless the
// load comes from the main menu; then it becomes the primary person's ID, or 0 when there is no
// such person.
TEST_F(NeighborhoodSaveTest, LoadingAGameFromTheMenuNamesThePrimaryPersonAndClearsVariable19) {
  town.AddTuk(0x1501, Neighbor::kAdult);
  town.AddTuk(0x1502, Neighbor::kAdult);
  Town().SetNeighborhoodVar(19, 5);
  Town().SetNeighborhoodVar(4, 8);
  ASSERT_EQ(Town().Save(&town.file, 226), 0);
  ASSERT_EQ(Town().Load(&town.file), 0);
  EXPECT_EQ(Town().GetNeighborhoodVar(19), 0);
  EXPECT_EQ(Town().GetNeighborhoodVar(4), 8);
  state.fromMainMenu = true;
  ASSERT_EQ(Town().Load(&town.file), 0);
  EXPECT_EQ(Town().GetNeighborhoodVar(4), 0);
  // This GUID belongs to the second person added, so the expected ID is 2.
  state.primaryGuid = 0x1502;
  ASSERT_EQ(Town().Load(&town.file), 0);
  EXPECT_EQ(Town().GetNeighborhoodVar(4), 2);
}

// Saving refreshes the stored house value of the family on the loaded lot, here lot 4, from the
// live price. The family on lot 6 keeps its 2, as its house is not loaded, and variable 2 receives
// the lot number.
TEST_F(NeighborhoodSaveTest, SavingOnTheLoadedLotStoresTheLiveHouseValueAndTheHouseNumber) {
  Neighbor* tuk = town.AddTuk(0x1601, Neighbor::kAdult);
  Family* home = town.AddHousehold(1, "Aspen", {tuk}, 4);
  Family* away = town.AddHousehold(2, "Cedar", {}, 6);
  home->SetHouseValue(1);
  away->SetHouseValue(2);
  Town().SetHouseNum(4);
  town.world.simulator.SetGlobal(26, 1);
  ASSERT_EQ(Town().Save(&town.file, 226), 0);
  EXPECT_EQ(home->GetHouseValue(), Town().GetHousePrice(&town.world.simulator));
  EXPECT_EQ(away->GetHouseValue(), 2);
  EXPECT_EQ(Town().GetNeighborhoodVar(2), 4);
}

// Runs the town tests against a real House. The base fixture is complete before this constructor
// starts, so the town's globals exist by then and can be cleared for the house to fill. On the way
// out the house is destroyed before the base removes the services and the town.
class NeighborhoodHouseTest : public NeighborhoodSaveTest {
 protected:
  NeighborhoodHouseTest() {
    // The house makes its own simulator and live-object manager in place of the town's.
    Globs::pSimulator = nullptr;
    Globs::pObjectModule = nullptr;
    house.Initialize();
    Globs::pHouse = &house;
  }
  ~NeighborhoodHouseTest() override {
    // The global pointer is cleared first, so nothing can reach the house through it while it is
    // being destroyed.
    Globs::pHouse = nullptr;
    house.Destroy();
  }
  House house;
};

TEST_F(NeighborhoodHouseTest, HouseFiveListsTheOtherLotsNearestFirst) {
  // The house is saved under the same number that LoadHouse asks for below, so that there is
  // something to read.
  town.file.SetCurrentHouse(5);
  ASSERT_EQ(house.SaveFile(&town.file), 0);
  Family* resident = town.AddHousehold(1, "Linden", {}, 5);
  ASSERT_EQ(Town().LoadHouse(&town.file, 5, Globs::TransitionType(0)), 0);
  // The list holds lots 1 to 9 without 5 itself, sorted by distance from lot 5, so lot 1 at the
  // end is the farthest.
  EXPECT_EQ(Town().GetNeighborHouses(), (std::vector<int>{8, 3, 6, 2, 9, 4, 7, 1}));
  EXPECT_EQ(Town().GetHouseNumber(), 5);
  EXPECT_EQ(house.GetFamily(), resident);
  EXPECT_EQ(GetSimulator()->GetGlobal(9), 1);
  EXPECT_EQ(GetSimulator()->GetGlobal(10), 5);
}

TEST_F(NeighborhoodHouseTest, HouseZeroLeavesTheListEmptyWithTheDefaultFamily) {
  ASSERT_EQ(house.SaveFile(&town.file), 0);
  ASSERT_EQ(Town().Load(&town.file), 0);  // family 0
  town.AddHousehold(1, "Linden", {}, 5);
  // The list and the house number are given old values first, so the check shows that loading
  // house 0 clears them and not that they were empty all along.
  Town().GetNeighborHouses() = {1, 2};
  Town().SetHouseNum(3);
  ASSERT_EQ(Town().LoadHouse(&town.file, 0, Globs::TransitionType(0)), 0);
  EXPECT_TRUE(Town().GetNeighborHouses().empty());
  EXPECT_EQ(Town().GetHouseNumber(), 0);
  EXPECT_EQ(house.GetFamily(), Town().GetFamily(0));
  EXPECT_EQ(GetSimulator()->GetGlobal(10), 0);
}

// The transition type decides which clock wins after a house load. The three times used are all
// different, the start, the start plus 3 days and 1 hour, and the start plus 10 days, so the
// clock's value tells which source was taken.
TEST_F(NeighborhoodHouseTest, TheTransitionChoosesTheClockAndAFailedLoadKeepsTheHouseNumber) {
  const GameTime start = GameTime::GetGameStartTime();
  const GameTime saved = start.GetSecondsSinceEpoch() + 10 * GameTime::SecondsInADay;
  const GameTime later = start.GetSecondsSinceEpoch() + 3 * GameTime::SecondsInADay + 3600;
  auto now = [] { return GetSimulator()->GetCurrentGameTime().GetSecondsSinceEpoch(); };
  // Must come before the save, which is what puts this clock into the house file.
  GetSimulator()->SetGameTime(saved);
  town.file.SetCurrentHouse(3);
  ASSERT_EQ(house.SaveFile(&town.file), 0);
  Town().SetLastTransitionSimulatorTime(later);
  // Type 4: the last transition's time.
  ASSERT_EQ(Town().LoadHouse(&town.file, 3, Globs::TransitionType(4)), 0);
  EXPECT_EQ(now(), later.GetSecondsSinceEpoch());
  // Type 6: the clock as it was before the load, over the house file's.
  ASSERT_EQ(Town().LoadHouse(&town.file, 3, Globs::TransitionType(6)), 0);
  EXPECT_EQ(now(), later.GetSecondsSinceEpoch());
  // Type 1: the game's start.
  ASSERT_EQ(Town().LoadHouse(&town.file, 3, Globs::TransitionType(1)), 0);
  EXPECT_EQ(now(), start.GetSecondsSinceEpoch());
  // Types 0 and 2: the house file's own clock.
  for (int type : {0, 2}) {
    ASSERT_EQ(Town().LoadHouse(&town.file, 3, Globs::TransitionType(type)), 0);
    EXPECT_EQ(now(), saved.GetSecondsSinceEpoch()) << type;
  }
  // A house record that does not read: the error comes after the clock was set.
  struct NgbhNothing {
    void DoStream(ReconBuffer*, int) {}
  } nothing;
  ASSERT_EQ(ReconSaveObject(&nothing, &town.file, House::kHouseResourceType, 1, 226), 0);
  // Differs from the 3 asked for below, so a number that changed in spite of the failed load would
  // be seen.
  Town().SetHouseNum(2);
  EXPECT_NE(Town().LoadHouse(&town.file, 3, Globs::TransitionType(4)), 0);
  EXPECT_EQ(Town().GetHouseNumber(), 2);
  // The loop above left the clock at the saved time, so the later time here proves that it was set
  // before the load gave up.
  EXPECT_EQ(now(), later.GetSecondsSinceEpoch());
}

// One call to SaveHouse must leave three resources behind: the simulator's, the neighbourhood
// record and the list of persons.
TEST_F(NeighborhoodHouseTest, SavingTheHouseSavesTheNeighborhoodAfterIt) {
  town.AddTuk(0x1701, Neighbor::kAdult);
  ASSERT_EQ(Town().SaveHouse(&town.file), 0);
  EXPECT_NE(town.file.GetByID(House::kSimulatorResourceType, 1, nullptr), nullptr);
  EXPECT_NE(town.file.GetByID(Neighborhood::kNeighborhoodResourceType, 1, nullptr), nullptr);
  EXPECT_NE(town.file.GetByID(Neighborhood::kNeighborsResourceType, 1, nullptr), nullptr);
}

}  // namespace
