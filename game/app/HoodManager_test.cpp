// Moving families in and out of houses of the save file (the demolition flags of the house tables,
// the refund, the simulator state) and the pristine reset of the town.
#include "game/app/HoodManager.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "base/ByteOrder.h"
#include "base/memory/MemoryHandle.h"
#include "base/memory/QvHeap.h"
#include "game/app/HouseRecon.h"
#include "game/simulator/files/BString.h"
#include "game/simulator/files/BString2.h"
#include "game/simulator/files/NghResFile.h"
#include "game/simulator/files/ReconBuffer.h"
#include "game/simulator/files/ReconBuilder.h"
#include "game/simulator/files/ReconStream.h"
#include "game/simulator/files/StackString2.h"
#include "game/simulator/objects/ObjDefinitionFields.h"
#include "game/simulator/objects/ObjSelector.h"
#include "game/simulator/objects/ObjectFolder.h"
#include "game/simulator/objects/PersonDescriptionService.h"
#include "game/simulator/objects/ResFile.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/persons/FamilyImpl.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/House.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/Neighborhood.h"
#include "game/simulator/persons/PlayerFamilyImpl.h"
#include "game/simulator/persons/SimulatorTestBits.h"
#include "game/simulator/persons/cSimulator.h"

namespace {

// The save file holds one house's contents.
constexpr int kHouse = 1;
constexpr uint32_t kKeptGuid = 1351646726u;  // one of the kept kinds

// A house's kind table 'objt': (GUID, save type) rows, terminated.
struct HoodKindRows {
  std::vector<std::pair<int, short>> rows;
  void DoStream(ReconBuffer* b, int) {
    for (auto& [guid, saveType] : rows) {
      int g = guid;
      int values[2] = {0, 0};
      short n = saveType;
      short second = 0;
      BString name;
      b->Recon32(&g);
      b->Recon32(values, 2);
      b->Recon16(&n);
      b->Recon16(&second);
      b->ReconString(name);
    }
    int end = 0;
    b->Recon32(&end);
  }
};

// An empty object table 'ObjM'.
struct HoodEmptyIDs {
  void DoStream(ReconBuffer* b, int) {
    bool compressed = true;
    b->ReconBool(&compressed);
    b->EnableCompression();
    short end = 0;
    b->Recon16(&end);
  }
};

// The head of a stored family up to its name, as its stream writes it.
struct HoodFamilyHead {
  int numbers[7] = {};
  int members = 0;
  BString2 name;
  void DoStream(ReconBuffer* b, int) {
    b->ReconInt(numbers, 7);
    b->ReconInt(&members);
    for (int i = 0; i < members && !b->Failed(); ++i) {
      int guid = 0;
      b->ReconInt(&guid);
    }
    b->ReconString(name);
  }
};

std::string HoodStoredName(NghResFile& file, short id) {
  HoodFamilyHead head;
  if (ReconLoadObject(&head, &file, FamilyImpl::kFamilyResourceType, id, nullptr) != 0) return "?";
  std::string out;
  for (const unsigned short* p = head.name.c_str(); p != nullptr && *p != 0; ++p) out += char(*p);
  return out;
}

class HoodManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetNghResFile(&m_file);
    m_file.SetSourceToCache();
    Globs::pNeighborhood = &m_town;
  }
  void TearDown() override {
    Globs::pNeighborhood = nullptr;
    SetNghResFile(nullptr);
  }

  // A catalogue kind with a definition of the GUID and object type.
  void AddKind(uint32_t guid, short type, short price = 0) {
    auto def = std::make_unique<ObjDefinition>();
    def->guid = int32_t(guid);
    def->words4[(ObjDefFields::kObjectType - 4) / 2] = type;
    def->words32[(ObjDefFields::kPrice - 32) / 2] = price;
    ASSERT_TRUE(m_folder.AddSelector(def.get(), "kind", "", nullptr, 0));
    m_defs.push_back(std::move(def));
  }
  // The house's tables with the kinds, in the save file's cache; the 'DUMP' given flags kinds.
  void PutHouse(const std::vector<uint32_t>& guids, const std::vector<uint32_t>& dump = {}) {
    m_file.SetCurrentHouse(kHouse);
    HoodKindRows rows;
    for (size_t i = 0; i < guids.size(); ++i) rows.rows.emplace_back(int(guids[i]), short(i + 1));
    ASSERT_EQ(ReconSaveObject(&rows, &m_file, HouseRecon::kTypeTableTag, 0, 2), 0);
    HoodEmptyIDs ids;
    ASSERT_EQ(ReconSaveObject(&ids, &m_file, HouseRecon::kIDTableTag, 1, 60), 0);
    PutRaw(MakeReconTag('A', 'r', 'r', 'y'), 1, {1, 2, 3, 4});
    std::vector<uint8_t> bytes(dump.size() * 4);
    for (size_t i = 0; i < dump.size(); ++i) StoreBE32(bytes.data() + i * 4, dump[i]);
    if (!dump.empty()) PutRaw(HouseRecon::kDemolishTag, 1, bytes);
    ASSERT_EQ(m_file.SaveHouseContents(kHouse, nullptr), 1);
    m_file.FlushHouseContents(kHouse);
  }
  // An empty person-record list, as the game writes it.
  void StoreNoPersons() {
    std::vector<Neighbor*> none;
    ASSERT_EQ(ReconSavePtrVector(none, &m_file, MakeReconTag('N', 'B', 'R', 'S'), 1,
                                 Globs::iSaveFileVersion),
              0);
  }
  void PutRaw(uint32_t type, short id, const std::vector<uint8_t>& bytes) {
    Memory::HandleNode* handle = Memory::HAlloc_nodbg(AudioHeap(), int(bytes.size()));
    for (size_t i = 0; i < bytes.size(); ++i) static_cast<uint8_t*>(Memory::HLock(handle))[i] = bytes[i];
    m_file.Add(handle, type, id, "", false);
  }
  // The GUIDs the house's 'DUMP' lists, read back from the cache.
  std::set<uint32_t> Dump() {
    std::set<uint32_t> guids;
    EXPECT_EQ(m_file.LoadHouseContents(kHouse, nullptr, false), 1);
    m_file.SetCurrentHouse(kHouse);
    if (Memory::HandleNode* h = m_file.GetByID(HouseRecon::kDemolishTag, 1, nullptr)) {
      const auto* p = static_cast<const uint8_t*>(Memory::HLock(h));
      for (uint32_t i = 0; i + 4 <= Memory::HGetSize(h); i += 4) guids.insert(LoadBE32(p + i));
    }
    m_file.FlushHouseContents(kHouse);
    return guids;
  }
  Family* FamilyInHouse(int funds) {
    Family* family = m_town.MakeNewFamily();
    family->SetHouseNumber(kHouse);
    family->SetFunds(funds, nullptr);
    family->SetHouseValue(700);
    return family;
  }

  NghResFile m_file;
  ObjectFolder m_folder;
  std::vector<std::unique_ptr<ObjDefinition>> m_defs;
  Neighborhood m_town;
};

TEST(HoodManagerGuidTest, KeptKindsAndTheEvictedSelector) {
  for (uint32_t guid : {197287855u, 1351646726u, 3986908873u, 1088839331u + 0u * 0u})
    EXPECT_EQ(HoodManager::GuidIsOk(guid), guid == 1088839331u) << guid;
  for (uint32_t guid : {0u, 197287854u, 197287856u, 3986908874u}) EXPECT_TRUE(HoodManager::GuidIsOk(guid));
  EXPECT_TRUE(HoodManager::DeleteSelectorOnEvict(3069943484u));
  EXPECT_FALSE(HoodManager::DeleteSelectorOnEvict(3069943483u));
  EXPECT_FALSE(HoodManager::ShouldObjectBeDeletedOnEvict(nullptr));
  ObjSelector bare;
  EXPECT_FALSE(HoodManager::ShouldObjectBeDeletedOnEvict(&bare));
}

TEST_F(HoodManagerTest, ShouldObjectBeDeletedOnEvictByTypeAndGuid) {
  // (type, GUID, answer)
  const std::vector<std::tuple<short, uint32_t, bool>> cases = {
      {1, 9001, true},      {6, 9002, true},       {9, 9003, true},  {15, 9004, true},
      {34, 9005, true},     {7, 9006, false},      {0, 9007, false}, {16, 9008, false},
      {2, kKeptGuid, false}, {4, 3069943484u, true}};
  for (const auto& [type, guid, answer] : cases) AddKind(guid, type);
  for (const auto& [type, guid, answer] : cases)
    EXPECT_EQ(HoodManager::ShouldObjectBeDeletedOnEvict(m_folder.GetSelectorByGUID(int(guid))),
              answer)
        << type << " " << guid;
}

TEST_F(HoodManagerTest, EvictFlagsDemolishableKindsAndPoolsTheFamilyWithoutRefund) {
  AddKind(501, 2);           // a person kind: demolished
  AddKind(kKeptGuid, 2);     // a kept person kind
  AddKind(503, 34);          // demolished
  AddKind(504, 4);           // type 4, not the one selector
  AddKind(3069943484u, 4);   // the one type-4 kind demolished
  AddKind(506, 1);           // other types keep their flag: set by an earlier 'DUMP'
  AddKind(507, 1);
  PutHouse({501, kKeptGuid, 503, 504, 3069943484u, 506, 507, 999}, {506, 999});
  Family* family = FamilyInHouse(1000);

  HoodManager::EvictFamily(kHouse, false);
  EXPECT_EQ(Dump(), (std::set<uint32_t>{501, 503, 3069943484u, 506, 999}));
  EXPECT_EQ(family->GetFunds(), 1000);
  EXPECT_EQ(family->GetHouseNumber(), 0);
  EXPECT_EQ(family->GetHouseValue(), 0);
  EXPECT_EQ(m_town.GetFamilyInHouse(kHouse), nullptr);
}

TEST_F(HoodManagerTest, EvictWithHouseInfoRefundsTheHousePrice) {
  SimulatorTestWorld world;
  AddKind(501, 2);
  PutHouse({501});
  // The house's simulator state holds its objects' value.
  ASSERT_EQ(m_file.LoadHouseContents(kHouse, nullptr, false), 1);
  m_file.SetCurrentHouse(kHouse);
  world.simulator.SetObjectsValue(4321);
  const int price = m_town.GetHousePrice(&world.simulator);
  ASSERT_GE(price, 4321);
  ASSERT_EQ(ReconSaveObject(&world.simulator, &m_file, House::kSimulatorResourceType, 1, 226), 0);
  ASSERT_EQ(m_file.SaveHouseContents(kHouse, nullptr), 1);
  m_file.FlushHouseContents(kHouse);
  world.simulator.SetObjectsValue(0);
  Family* family = FamilyInHouse(1000);

  HoodManager::EvictFamily(kHouse, true);
  EXPECT_EQ(family->GetFunds(), 1000 + price);
  EXPECT_EQ(family->GetHouseNumber(), 0);
  EXPECT_EQ(m_town.GetHouseNumber(), kHouse);
  EXPECT_EQ(Dump(), (std::set<uint32_t>{501}));
}

TEST_F(HoodManagerTest, AHouseWithoutFamilyPoolsNothing) {
  EXPECT_FALSE(HoodManager::AddFamilyToPool(kHouse, 500));
  Family* family = FamilyInHouse(10);
  EXPECT_TRUE(HoodManager::AddFamilyToPool(kHouse, 500));
  EXPECT_EQ(family->GetFunds(), 510);
  // The pooled family is in the save file under its number.
  FamilyImpl stored(0);
  ASSERT_TRUE(stored.LoadFamily(&m_file, family->GetNumber()));
  EXPECT_EQ(stored.GetFunds(), 510);
  EXPECT_EQ(stored.GetHouseNumber(), 0);
}

TEST_F(HoodManagerTest, MovingInClearsTheMembersFlagsAndMarksTheHouseMovedInto) {
  SimulatorTestWorld world;
  AddKind(501, 2);  // a member's person kind
  AddKind(502, 2);  // someone else's
  PutHouse({501, 502});
  ASSERT_EQ(m_file.LoadHouseContents(kHouse, nullptr, false), 1);
  m_file.SetCurrentHouse(kHouse);
  ASSERT_EQ(ReconSaveObject(&world.simulator, &m_file, House::kSimulatorResourceType, 1, 180), 0);
  ASSERT_EQ(m_file.SaveHouseContents(kHouse, nullptr), 1);
  m_file.FlushHouseContents(kHouse);
  Family* family = FamilyInHouse(100);
  HoodManager::EvictFamily(kHouse, false);
  ASSERT_EQ(Dump(), (std::set<uint32_t>{501, 502}));

  family->AddMember(501);
  world.simulator.SetGlobal(HoodManager::kMovedInGlobal, 0);
  ASSERT_TRUE(HoodManager::MoveInFamily(kHouse, family));
  EXPECT_EQ(family->GetHouseNumber(), kHouse);
  EXPECT_TRUE(family->GetJustMovedIn());
  EXPECT_EQ(Dump(), (std::set<uint32_t>{502}));
  // The simulator state went back with global 22 set and the version it had.
  ASSERT_EQ(m_file.LoadHouseContents(kHouse, nullptr, false), 1);
  m_file.SetCurrentHouse(kHouse);
  world.simulator.SetGlobal(HoodManager::kMovedInGlobal, 0);
  int version = 0;
  ASSERT_EQ(ReconLoadObject(&world.simulator, &m_file, House::kSimulatorResourceType, 1, &version),
            0);
  EXPECT_EQ(version, 180);
  EXPECT_EQ(world.simulator.GetGlobal(HoodManager::kMovedInGlobal), 1);
  // The family itself was saved.
  FamilyImpl stored(0);
  ASSERT_TRUE(stored.LoadFamily(&m_file, family->GetNumber()));
  EXPECT_EQ(stored.GetHouseNumber(), kHouse);

  // A refused move changes nothing.
  EXPECT_FALSE(HoodManager::MoveInFamily(Neighborhood::kMaxHouse + 1, family));
  EXPECT_EQ(family->GetHouseNumber(), kHouse);
}

TEST_F(HoodManagerTest, AHouseWithoutSimulatorStateGetsNoneWritten) {
  SimulatorTestWorld world;
  AddKind(501, 2);
  PutHouse({501});
  Family* family = FamilyInHouse(100);
  HoodManager::UnmarkFamilyForDeletion(kHouse, family);
  ASSERT_EQ(m_file.LoadHouseContents(kHouse, nullptr, false), 1);
  m_file.SetCurrentHouse(kHouse);
  EXPECT_EQ(m_file.GetByID(House::kSimulatorResourceType, 1, nullptr), nullptr);
}

TEST_F(HoodManagerTest, TablesThatDoNotLoadGetNoDump) {
  AddKind(501, 2);
  // A kind table that ends before its terminator.
  m_file.SetCurrentHouse(kHouse);
  PutRaw(MakeReconTag('A', 'r', 'r', 'y'), 1, {1, 2, 3, 4});
  PutRaw(HouseRecon::kTypeTableTag, 0, {0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0xF5});
  PutRaw(HouseRecon::kDemolishTag, 1, {0, 0, 0x01, 0xF5});
  ASSERT_EQ(m_file.SaveHouseContents(kHouse, nullptr), 1);
  m_file.FlushHouseContents(kHouse);
  FamilyInHouse(100);
  HoodManager::EvictFamily(kHouse, false);
  // The stored 'DUMP' is the one that was there.
  EXPECT_EQ(Dump(), (std::set<uint32_t>{501}));
}

// Families stored in the file, as the pristine reset finds them.
class HoodPristineTest : public HoodManagerTest {
 protected:
  void StoreFamily(FamilyImpl& family) { ASSERT_TRUE(family.SaveFamily(&m_file, 226)); }
  std::unique_ptr<FamilyImpl> Load(int number, bool player) {
    std::unique_ptr<FamilyImpl> family;
    if (player) {
      family = std::make_unique<PlayerFamilyImpl>(number);
    } else {
      family = std::make_unique<FamilyImpl>(number);
    }
    EXPECT_TRUE(family->LoadFamily(&m_file, number)) << number;
    return family;
  }
};

TEST_F(HoodPristineTest, FamiliesKeepOnlyTheirHomeAndMoneyAndOthersAreNamedByHouse) {
  // Player family 2 (modifiable), player family 9 (not), non-player 12 in house 3, non-player 4.
  PlayerFamilyImpl two(2), nine(9);
  FamilyImpl twelve(12), four(4);
  for (FamilyImpl* f : {static_cast<FamilyImpl*>(&two), static_cast<FamilyImpl*>(&nine), &twelve, &four}) {
    f->SetHouseNumber(f == &twelve ? 3 : 5);
    f->SetFunds(1234, nullptr);
    f->SetPetPoints(55);
    f->SetHouseValue(777);
    f->SetFriendCount(4);
    StoreFamily(*f);
  }
  ASSERT_TRUE(two.SetStatValue(0, 9));
  StoreFamily(two);
  StoreNoPersons();

  ASSERT_TRUE(HoodManager::ResetToPristine());
  auto a = Load(2, true);
  EXPECT_EQ(a->GetHouseNumber(), 5);
  EXPECT_EQ(a->GetFunds(), 1234);
  EXPECT_EQ(a->GetPetPoints(), 55);
  EXPECT_EQ(a->GetHouseValue(), 777);
  EXPECT_EQ(a->GetStoredFriendCount(), 0);
  EXPECT_EQ(a->GetStatValue(0), 0);
  auto b = Load(9, true);
  EXPECT_EQ(b->GetHouseNumber(), 0);
  EXPECT_EQ(b->GetFunds(), 0);
  EXPECT_EQ(b->GetPetPoints(), 0);
  EXPECT_EQ(b->GetHouseValue(), 0);
  auto c = Load(12, false);
  EXPECT_EQ(c->GetFunds(), 1234);
  auto d = Load(4, false);
  EXPECT_EQ(d->GetFunds(), 1234);
  // Families outside 1 to 6 are named for their house: "#house03" for identifier 12 in house 3.
  EXPECT_EQ(HoodStoredName(m_file, 12), "#house03");
  EXPECT_EQ(HoodStoredName(m_file, 9 | 0x4000), "#house00");
  EXPECT_EQ(HoodStoredName(m_file, 2 | 0x4000), "");
  EXPECT_EQ(HoodStoredName(m_file, 4), "");
}

TEST_F(HoodPristineTest, FailsWithoutPersonRecordsOrWhenAnyFamilyCannotBeSaved) {
  FamilyImpl two(2);
  StoreFamily(two);
  EXPECT_FALSE(HoodManager::ResetToPristine());  // no 'NBRS'
  EXPECT_FALSE(HoodManager::ResetNeighbors());
}

TEST_F(HoodPristineTest, TheKillLoopEndsWhenAKillLeavesItsObject) {
  SimulatorTestWorld world;
  AddKind(HoodManager::kPristineKillGUID, 1);
  AddKind(601, 1, 250);
  ObjSelector* doomed = m_folder.GetSelectorByGUID(int(HoodManager::kPristineKillGUID));
  ObjSelector* chair = m_folder.GetSelectorByGUID(601);
  cXObject gone(doomed), stuck(doomed), kept(chair);
  ASSERT_NE(world.objects.AddObject(&gone, 0, true), 0);
  ASSERT_NE(world.objects.AddObject(&stuck, 0, true), 0);
  ASSERT_NE(world.objects.AddObject(&kept, 0, true), 0);
  // An object already on its way out is not killed again.
  stuck.SetMiscFlag(cXObject::kMiscRemovedOutOfWorld, true);
  // The survivors are reset: slot 0 kept, the value back to the price, placed by the player.
  kept.SetData(0, 77);
  kept.SetData(41, 3);
  kept.SetAttr(0, 5);
  StoreNoPersons();
  EXPECT_TRUE(HoodManager::ResetToPristine());
  EXPECT_FALSE(world.objects.IsValidObject(&gone));
  EXPECT_TRUE(world.objects.IsValidObject(&stuck));
  EXPECT_TRUE(world.objects.IsValidObject(&kept));
  EXPECT_EQ(kept.GetData(0), 77);
  EXPECT_EQ(kept.GetData(41), 250);
  EXPECT_EQ(kept.GetAttr(0), 0);
  EXPECT_TRUE(kept.GetWasPlacedByPlayer());
  world.objects.RemoveObject(&stuck);
  world.objects.RemoveObject(&kept);
}

// A person the player made, as its 'User' record lies in the save file: GUID, baby flag, the
// description's identifier and a description of one number (what the test's description service
// streams).
struct HoodUserRecord {
  int guid = 0;
  bool baby = false;
  short described = 0;
  void DoStream(ReconBuffer* buffer, int version) {
    buffer->Recon32(&guid);
    if (version > 211) buffer->ReconBool(&baby);
    short identifier = short(0xFEED);
    buffer->Recon16(&identifier);
    buffer->Recon16(&described);
  }
};

struct HoodDescriptions {
  static inline int made = 0, dropped = 0;
  static inline std::vector<short> read;
  static inline short body[4] = {};
};

// The pristine reset reads each person the player made through its record's own stream, with a
// description of its own that it drops again; a record cut short does not fail the reset, and no
// selector is made from the records.
TEST_F(HoodPristineTest, ThePlayersPersonsAreReadThroughTheirRecordsAndDropped) {
  PersonDescriptionService service;
  service.create = [](int) {
    return reinterpret_cast<RuqTukDescription*>(&HoodDescriptions::body[HoodDescriptions::made++]);
  };
  service.destroy = [](RuqTukDescription*) { ++HoodDescriptions::dropped; };
  service.stream = [](RuqTukDescription*, ReconBuffer* buffer, int) {
    short value = 0;
    buffer->Recon16(&value);
    HoodDescriptions::read.push_back(value);
  };
  service.firstName = [](const RuqTukDescription*) -> const unsigned short* { return nullptr; };
  service.lastName = service.firstName;
  SetPersonDescriptionService(service);
  HoodUserRecord first{7001, false, 11}, second{7002, true, 22};
  ASSERT_EQ(ReconSaveObject(&first, &m_file, MakeReconTag('U', 's', 'e', 'r'), 1, 226), 0);
  ASSERT_EQ(ReconSaveObject(&second, &m_file, MakeReconTag('U', 's', 'e', 'r'), 2, 226), 0);
  PutRaw(MakeReconTag('U', 's', 'e', 'r'), 3, {0, 0});
  StoreNoPersons();
  EXPECT_TRUE(HoodManager::ResetToPristine());
  EXPECT_EQ(HoodDescriptions::read, (std::vector<short>{11, 22}));
  EXPECT_EQ(HoodDescriptions::made, 3);
  EXPECT_EQ(HoodDescriptions::dropped, 3) << "every description made is dropped";
  EXPECT_EQ(m_folder.GetSelectorByGUID(7001), nullptr);
  EXPECT_EQ(m_folder.GetSelectorByGUID(7002), nullptr);
  SetPersonDescriptionService({});
}

}  // namespace
