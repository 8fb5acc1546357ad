// The whole town in every save: a town of two households, each with its home lot, its persons
// with their family ties and relationships, saved through the game's save glue into a slot of the
// internal memory and loaded back as the main menu loads it, holds every household, person,
// relationship and lot as it was; a save cut at any write leaves a slot that loads, the previous
// save or the new one, never anything else.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "base/memory/MemoryHandle.h"
#include "base/memory/QvHeap.h"
#include "engine/ngc/EWiiMemoryCard.h"
#include "game/app/EGlobal.h"
#include "game/app/GameData.h"
#include "game/app/HoodManager.h"
#include "game/app/TuksMemCardWrap.h"
#include "game/simulator/files/NghLayout.h"
#include "game/simulator/files/NghResFile.h"
#include "game/simulator/files/ReconBuffer.h"
#include "game/simulator/files/ReconBuilder.h"
#include "game/simulator/files/StringBuffer2.h"
#include "game/simulator/persons/FamilyImpl.h"
#include "game/simulator/persons/HouseholdServices.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/Neighborhood.h"
#include "game/simulator/persons/SaveTownTestBits.h"
#include "game/simulator/objects/RelMatrix.h"
#include "platform/nand/NANDHost.h"
#include "platform/nand/nand.h"
#include "tools/savefile/SaveFileWriter.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr MemoryDevicePort_t kTownSlot = {2, 1};
// The lot records of the save file: the neighbourhood's 'TATT', the home lot's simulator state and
// house record, and its contents.
const char* const kLotTags[] = {"TATT", "TUKI", "HOUS", "Arry", "objt", "ObjM"};

template <class T>
Bytes StreamBytes(T& object) {
  ReconBuffer counter;
  object.DoStream(&counter, GetSaveFileVersion());
  Bytes bytes(size_t(counter.GetPosition()));
  ReconBuffer writer(bytes.data(), int(bytes.size()), ReconBuffer::kWrite);
  object.DoStream(&writer, GetSaveFileVersion());
  return bytes;
}

// What the town holds, field by field: each record with its ID, GUID, household and its whole
// stream (person data, ties, relationships, ...), each household with its stream, the
// neighbourhood record (variables, lots' datasets, dead persons), and the lot records.
struct TownSnapshot {
  std::map<int, std::vector<int32_t>> persons;  // ID -> GUID, family number, relationship values
  std::map<int, Bytes> personBytes;
  std::map<int, Bytes> families;  // number -> house, funds and stream
  Bytes record;
  std::map<std::string, Bytes> lot;
  bool operator==(const TownSnapshot&) const = default;
};

class TownSaveTest : public ::testing::Test {
 protected:
  // The device with a fault armed before its n-th writing operation (from 1); it counts them and
  // remembers which one moved the new save into place.
  class CountingCard : public EWiiMemoryCard {
   public:
    void Arm(int n) {
      target = n;
      count = 0;
      moveAt = 0;
    }
    EMC_OpStatus SaveDataChunkS(const char* name, const MemoryDevicePort_t& port, uint32_t offset,
                                uint32_t size, const void* data) override {
      Step(false);
      return EWiiMemoryCard::SaveDataChunkS(name, port, offset, size, data);
    }
    EMC_OpStatus CreateFileS(const char* name, const MemoryDevicePort_t& port,
                             uint32_t size) override {
      Step(false);
      return EWiiMemoryCard::CreateFileS(name, port, size);
    }
    EMC_OpStatus MoveFileToHomeS(const char* name, const MemoryDevicePort_t& port) override {
      Step(true);
      if (moveAt == 0 && std::string(name) == "/tmp/SaveGame") moveAt = count;
      return EWiiMemoryCard::MoveFileToHomeS(name, port);
    }
    int target = 0;
    int count = 0;
    int moveAt = 0;

   private:
    void Step(bool move) {
      if (++count != target) return;
      // The power goes during this write (a move has no partial write: it does not happen).
      NANDHostCutPowerDuringNextWrite(move ? 0 : 100);
      if (move) NANDHostFailNextCall(NANDHostCall::Move, NAND_RESULT_FATAL_ERROR);
    }
  };

  static void FamilyName(StringBuffer2* out) { out->assignDebug("Larkspur"); }

  void SetUp() override {
    std::string pattern = ::testing::TempDir() + "townsave_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    m_base = pattern;
    m_savedRoot = NANDHostGetRoot();
    NANDHostSetRoot((m_base + "/home").c_str());
    NANDHostReset();
    NANDHostSetHomeLimits(4096, 32);
    m_savedCard = _pMemoryCard;
    _pMemoryCard = &m_card;
    ASSERT_TRUE(m_card.InitMemoryCard());
    m_services.nghFamilyName = &FamilyName;
    SetHouseholdServices(&m_services);
    SetNghResFile(&m_town.file);
    _globals.LoadIntroRequirements();
    _gd.SetAuthorMode(false);
    BuildTown();
  }
  void TearDown() override {
    SetNghResFile(nullptr);
    SetHouseholdServices(nullptr);
    _pMemoryCard = m_savedCard;
    NANDHostReset();
    NANDHostSetRoot(m_savedRoot.c_str());
    std::error_code ec;
    std::filesystem::remove_all(m_base, ec);
  }

  // Two households on their lots: a couple on lot 1, a father and his daughter on lot 2; the two families know each other. Lot 1's records are in the file
  // (the save file holds the house being played); each lot's datasets are in the town's table.
  void BuildTown() {
    Neighborhood& town = m_town.town;
    Neighbor* wren = m_town.AddTuk(0x51001, Neighbor::kAdult, false);
    Neighbor* rowan = m_town.AddTuk(0x51002, Neighbor::kAdult, true);
    Neighbor* alder = m_town.AddTuk(0x52001, Neighbor::kAdult, true);
    Neighbor* fern = m_town.AddTuk(0x52002, Neighbor::kChild, false);
    rowan->SetPartner(wren);
    alder->SetParentTo(fern);
    wren->GetRelations()->SetValue(alder->GetID(), 0, 55);
    wren->GetRelations()->SetValue(alder->GetID(), 2, 3);
    alder->GetRelations()->SetValue(wren->GetID(), 0, 48);
    fern->GetRelations()->SetValue(rowan->GetID(), 0, -20);
    for (Neighbor* r : {wren, rowan, alder, fern})
      for (int i : {8, 21, 33, 60}) r->SetNeighborPersonData(i, short(r->GetGUID() % 89 + i));
    // A loaded household takes its name from the game-wide state (the town's family name): every
    // household carries it.
    m_town.AddHousehold(0, "Larkspur", {});
    Family* larkspur = m_town.AddHousehold(1, "Larkspur", {wren, rowan}, 1);
    Family* oakmoss = m_town.AddHousehold(2, "Larkspur", {alder, fern}, 2);
    larkspur->SetFunds(18250, nullptr);
    oakmoss->SetFunds(4075, nullptr);
    oakmoss->SetHouseValue(61000);
    town.FlagDatasetForLot(0x7001, 1, true);
    town.FlagDatasetForLot(0x7002, 2, true);
    town.FlagDatasetForLot(0x7003, 1, true);
    town.FlagDatasetForLot(0x7003, 2, true);
    town.GetName().assignDebug("Fernbrook");
    // What a load gives back without a save: variable 1 belongs to the running game, 19 is
    // cleared by every load, 35 comes from its stored field.
    town.SetNeighborhoodVar(1, 0);
    town.SetNeighborhoodVar(Neighborhood::kVarClearedAfterLoad, 0);
    town.SetStoredVariable35(12);
    town.SetNeighborhoodVar(Neighborhood::kVarStoredSeparately, 12);
    NghResFile& file = m_town.file;
    file.SetCurrentHouse(1);
    int seed = 1;
    for (const char* tag : kLotTags) {
      const int size = 700 + 90 * seed;
      Memory::HandleNode* handle = Memory::HAlloc_nodbg(AudioHeap(), size);
      auto* bytes = static_cast<uint8_t*>(Memory::HLock(handle));
      for (int i = 0; i < size; ++i) bytes[i] = uint8_t(i * (seed + 3) ^ (i >> 4));
      file.Add(handle, MakeReconTag(tag[0], tag[1], tag[2], tag[3]), 1, "", false);
      ++seed;
    }
  }

  TownSnapshot Snapshot() {
    Neighborhood& town = m_town.town;
    TownSnapshot out;
    for (int id = 1; id <= town.GetSlotCount(); ++id) {
      Neighbor* r = town.FindNeighborByID(id);
      if (r == nullptr) continue;
      std::vector<int32_t>& p = out.persons[id];
      p = {r->GetGUID(), r->GetFamily() != nullptr ? r->GetFamily()->GetNumber() : -1};
      for (int other = 1; other <= town.GetSlotCount(); ++other)
        for (int i = 0; i < 3; ++i) p.push_back(r->GetRelations()->GetValue(other, i));
      out.personBytes[id] = StreamBytes(*r);
    }
    for (FamilyImpl* f : town.GetFamilyList()) {
      Bytes& bytes = out.families[f->GetNumber()];
      bytes = StreamBytes(*f);
      for (int v : {f->GetHouseNumber(), f->GetFunds(), f->GetHouseValue(), f->CountMembers()})
        bytes.insert(bytes.end(), {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)});
    }
    out.record = StreamBytes(town);
    NghResFile& file = m_town.file;
    EXPECT_EQ(file.LoadHouseContents(1, nullptr, false), 1);
    file.SetCurrentHouse(1);
    for (const char* tag : kLotTags) {
      Memory::HandleNode* h = file.GetByID(MakeReconTag(tag[0], tag[1], tag[2], tag[3]), 1, nullptr);
      if (h == nullptr) continue;
      const auto* p = static_cast<const uint8_t*>(Memory::HLock(h));
      out.lot[tag] = Bytes(p, p + Memory::HGetSize(h));
    }
    return out;
  }

  // The slot loaded as the main menu loads it: the save file emptied, the slot's sections and
  // options read, the town built from them.
  ::testing::AssertionResult LoadSlot() {
    m_town.town.Unload();
    m_town.file.FlushAllData();
    const int status = TuksMemCardWrap::LoadGame(kTownSlot);
    if (status != 1) return ::testing::AssertionFailure() << "the slot does not load: " << status;
    if (!_gd.LoadSavedNeighborhood()) return ::testing::AssertionFailure() << "no town";
    return ::testing::AssertionSuccess();
  }

  std::map<std::string, Bytes> HomeFiles() const {
    std::map<std::string, Bytes> files;
    for (const auto& entry : std::filesystem::directory_iterator(m_base + "/home")) {
      if (!entry.is_regular_file()) continue;
      std::ifstream in(entry.path(), std::ios::binary);
      files[entry.path().filename().string()] = Bytes(std::istreambuf_iterator<char>(in), {});
    }
    return files;
  }
  void PutHomeFiles(const std::map<std::string, Bytes>& files) const {
    for (const auto& [name, bytes] : files) {
      std::ofstream out(m_base + "/home/" + name, std::ios::binary | std::ios::trunc);
      out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
  }

  std::string m_base;
  std::string m_savedRoot;
  EMemoryCard* m_savedCard = nullptr;
  CountingCard m_card;
  HouseholdServices m_services;
  SaveTestTown m_town;
};

TEST_F(TownSaveTest, TwoHouseholdsAndTheirLotsLoadBackFieldEqual) {
  ASSERT_EQ(TuksMemCardWrap::SaveGame(kTownSlot, false), 1);
  const TownSnapshot saved = Snapshot();
  ASSERT_EQ(saved.persons.size(), 4u);
  ASSERT_EQ(saved.families.size(), 3u);
  ASSERT_EQ(saved.lot.size(), 6u);

  // Another game in the meantime: a household gone, money spent, a relationship forgotten.
  Neighborhood& town = m_town.town;
  town.GetFamily(1)->SetFunds(3, nullptr);
  town.FindNeighborByGUID(0x51001)->GetRelations()->Clear();
  town.GetFamily(2)->SetHouseNumber(0);
  ASSERT_EQ(town.RemoveFamily(town.GetFamily(2)), 0);

  ASSERT_TRUE(LoadSlot());
  const TownSnapshot loaded = Snapshot();
  EXPECT_EQ(loaded.persons, saved.persons);
  EXPECT_EQ(loaded.personBytes, saved.personBytes);
  EXPECT_EQ(loaded.families, saved.families);
  EXPECT_EQ(loaded.record, saved.record);
  EXPECT_EQ(loaded.lot, saved.lot);
  // The households live where they lived, each with its members.
  ASSERT_NE(town.GetFamilyInHouse(1), nullptr);
  ASSERT_NE(town.GetFamilyInHouse(2), nullptr);
  EXPECT_EQ(town.GetFamilyInHouse(1)->GetNumber(), 1);
  EXPECT_EQ(town.GetFamilyInHouse(2)->CountMembers(), 2);
  Neighbor* wren = town.FindNeighborByGUID(0x51001);
  Neighbor* alder = town.FindNeighborByGUID(0x52001);
  ASSERT_NE(wren, nullptr);
  ASSERT_NE(alder, nullptr);
  int value = 0;
  EXPECT_TRUE(wren->GetRelationshipById(alder->GetID(), value));
  EXPECT_EQ(value, 55);
  EXPECT_EQ(town.FindNeighborByGUID(0x51002)->GetPartnerGUID(), 0x51001);
}

TEST_F(TownSaveTest, ASaveCutAtAnyWriteLeavesASlotThatLoads) {
  ASSERT_EQ(TuksMemCardWrap::SaveGame(kTownSlot, false), 1);
  const TownSnapshot previous = Snapshot();
  const std::map<std::string, Bytes> previousFiles = HomeFiles();
  // A whole save, counted.
  m_card.Arm(0);
  ASSERT_EQ(TuksMemCardWrap::SaveGame(kTownSlot, false), 1);
  const int writes = m_card.count;
  const int moveAt = m_card.moveAt;
  ASSERT_GT(writes, 5);
  ASSERT_GT(moveAt, 0);

  for (int cut = 1; cut <= writes + 1; ++cut) {
    // The previous save is on the memory and in the game; the game then changes and saves.
    PutHomeFiles(previousFiles);
    ASSERT_TRUE(LoadSlot()) << cut;
    Neighborhood& town = m_town.town;
    town.GetFamily(2)->SetFunds(4075 + 1000 * cut, nullptr);
    town.FindNeighborByGUID(0x51001)->GetRelations()->SetValue(
        town.FindNeighborByGUID(0x52001)->GetID(), 0, 90);
    m_card.Arm(cut);
    const int status = TuksMemCardWrap::SaveGame(kTownSlot, false);
    const TownSnapshot next = Snapshot();
    ASSERT_NE(next, previous);
    // The console starts again.
    ASSERT_TRUE(m_card.InitMemoryCard());
    NANDHostReset();
    NANDHostSetHomeLimits(4096, 32);

    ASSERT_TRUE(LoadSlot()) << "cut at write " << cut << " of " << writes;
    const TownSnapshot loaded = Snapshot();
    // Until the new save is moved into place the previous one is there; from then on the new.
    if (cut <= moveAt) {
      EXPECT_NE(status, 1) << cut;
      EXPECT_TRUE(loaded == previous) << "cut at write " << cut;
    } else {
      // A save whose file is in place is saved, whatever the options file does after it.
      EXPECT_EQ(status, 1) << cut;
      EXPECT_TRUE(loaded == next) << "cut at write " << cut;
    }
  }
}

// A slot whose house record was stored under another type (its checksums right) is refused as a
// whole, and the slot stays as it was: nothing of it is played, so nothing saves over it.
TEST_F(TownSaveTest, ASlotWithARecordOfTheWrongTypeIsRefusedAndLeftAsItWas) {
  ASSERT_EQ(TuksMemCardWrap::SaveGame(kTownSlot, false), 1);
  const std::string path = m_base + "/home/SaveGame-1";
  Bytes slot = HomeFiles()["SaveGame-1"];
  const NghLayout& layout = NghResFile::s_nghLayout17;
  const uint32_t at = layout.GetSectionOffset(2);
  const uint32_t size = layout.GetSectionTotalSize(2);
  std::vector<uint8_t> decoded;
  ASSERT_TRUE(NghResFile::DecompressSection(slot.data() + at, size, true, &decoded));
  std::vector<savefile::Resource> records;
  for (const NghResFile::SectionEntry& e : NghResFile::GetSectionEntries(decoded, true))
    records.push_back({e.type, uint16_t(e.id), Bytes(e.data, e.data + e.length)});
  ASSERT_EQ(records.size(), 3u);
  records[1].type = MakeReconTag('H', 'O', 'U', 'S');  // the lot's simulator state
  const Bytes section = savefile::WriteSection(0, 17, records, true);
  ASSERT_LE(section.size(), size);
  std::fill(slot.begin() + at, slot.begin() + at + size, 0);
  std::copy(section.begin(), section.end(), slot.begin() + at);
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(slot.data()), std::streamsize(slot.size()));
  }
  bool valid = false;
  ASSERT_EQ(TuksMemCardWrap::HasValidSavedGame(kTownSlot, valid), 1);
  ASSERT_TRUE(valid);  // the slot reads as a save: only its contents tell
  EXPECT_FALSE(LoadSlot());
  EXPECT_EQ(m_town.file.Count(MakeReconTag('T', 'U', 'K', 'I')), 0);
  EXPECT_EQ(m_town.file.Count(MakeReconTag('H', 'O', 'U', 'S')), 0);
  EXPECT_EQ(HomeFiles()["SaveGame-1"], slot);
}

// The neighbourhood manager saves the whole town when it pools a household: the others and every
// person record stay in the file with it.
TEST_F(TownSaveTest, PoolingAHouseholdSavesTheWholeTown) {
  NghResFile& file = m_town.file;
  ASSERT_TRUE(HoodManager::AddFamilyToPool(2, 500));
  Neighborhood loaded;
  ASSERT_EQ(loaded.Load(&file), 0);
  ASSERT_NE(loaded.GetFamily(1), nullptr);
  ASSERT_NE(loaded.GetFamily(2), nullptr);
  EXPECT_EQ(loaded.GetFamily(2)->GetHouseNumber(), 0);
  EXPECT_EQ(loaded.GetFamily(2)->GetFunds(), 4075 + 500);
  EXPECT_EQ(loaded.GetFamily(1)->GetHouseNumber(), 1);
  EXPECT_NE(loaded.FindNeighborByGUID(0x51001), nullptr);
  EXPECT_NE(loaded.FindNeighborByGUID(0x52002), nullptr);
  Globs::pNeighborhood = &m_town.town;
}

}  // namespace
