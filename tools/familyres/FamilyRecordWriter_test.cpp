/*
 * Loads written records into the simulator's own household classes and compares the fields, for
 * plain and player households at several versions. At version 226 it also saves the household and
 * expects the same bytes back. The household services are installed first and removed at the end.
 */
#include "tools/familyres/FamilyRecordWriter.h"

#include <gtest/gtest.h>

#include <cstring>

#include "base/memory/MemoryHandle.h"
#include "base/memory/QvHeap.h"
#include "game/simulator/files/ReconBuilder.h"
#include "game/simulator/files/StringBuffer2.h"
#include "game/simulator/persons/HouseholdServices.h"
#include "game/simulator/persons/PlayerFamilyImpl.h"

namespace {

// Copies the bytes into a newly allocated handle, which is what ReconLoadObject takes. The caller
// has to release it with HFree.
Memory::HandleNode* FamilyHandle(const std::vector<uint8_t>& bytes) {
  Memory::HandleNode* handle = Memory::HAlloc_nodbg(MainHeap(), int(bytes.size()));
  std::memcpy(Memory::HLock(handle), bytes.data(), bytes.size());
  return handle;
}

// The neighbourhood family name that a loaded family takes.
void TukwoodName(StringBuffer2* out) { out->assignDebug("Tukwood"); }

// The writer's records are what a household (plain and the player's) reads, and at the versions
// that carry everything, what it writes back byte for byte.
TEST(FamilyRecordWriterTest, WrittenRecordsMatchTheHousehold) {
  HouseholdServices services;
  services.nghFamilyName = &TukwoodName;
  SetHouseholdServices(&services);
  familyres::FamilyRecord written;
  written.houseNumber = 4;
  written.creationOrder = 3;
  written.funds = 21500;
  written.petPoints = 40;
  written.houseValue = 61000;
  written.friendCount = 2;
  written.flags = 0x11;
  written.members = {1001, 1002, -7};
  // Equal to the name TukwoodName supplies, so the saved record can match the written one.
  written.name = u"Tukwood";
  written.ownedObjects = {12, -3};
  // Runs from -20 to 52, so both signs are covered.
  for (int i = 0; i < 25; ++i) written.stats[i] = static_cast<int16_t>(i * 3 - 20);
  // The versions fall between the layout's limits: 101 has no pet points or inventories, 114 one
  // inventory without a mask, 134 one with a mask, 187 three with the reserved byte, and 226 three
  // without it plus the owned objects.
  for (int version : {101, 114, 134, 187, 226}) {
    for (bool player : {false, true}) {
      written.player = player;
      const std::vector<uint8_t> bytes = familyres::WriteFamilyRecord(written, version);
      Memory::HandleNode* handle = FamilyHandle(bytes);
      PlayerFamilyImpl playerFamily(-1);
      FamilyImpl plainFamily(-1);
      FamilyImpl& family = player ? playerFamily : plainFamily;
      int read = 0;
      EXPECT_TRUE(ReconLoadObject(&family, handle, FamilyImpl::kFamilyResourceType, &read))
          << version;
      Memory::HFree(handle);
      EXPECT_EQ(version, read);
      EXPECT_EQ(family.GetHouseNumber(), 4);
      EXPECT_EQ(family.GetFunds(), 21500);
      // A version 101 record carries no pet points, so the household reports 0.
      EXPECT_EQ(family.GetPetPoints(), version > 101 ? 40 : 0);
      EXPECT_EQ(family.CountMembers(), 3);
      // A negative GUID shows that the sign survives the trip through unsigned words.
      EXPECT_EQ(family.GetIndexedMember(2)->guid, -7);
      // Before version 115 the family has finished family creation (flag 16 set anyway here).
      EXPECT_EQ(family.GetFlags(), 0x11u);
      EXPECT_EQ(family.GetOwnedObjects().size(), version >= 221 ? 2u : 0u);
      if (player) {
        // The last statistic, 24 * 3 - 20 = 52; a field misread earlier in the record would shift
        // it.
        EXPECT_EQ(playerFamily.GetStatValue(24), 52);
      }
      if (version == 226) {
        Memory::HandleNode* saved =
            ReconSaveObject(&family, FamilyImpl::kFamilyResourceType, version);
        ASSERT_NE(nullptr, saved);
        const uint8_t* data = static_cast<const uint8_t*>(Memory::HLock(saved));
        EXPECT_EQ(bytes, std::vector<uint8_t>(data, data + Memory::HGetSize(saved)));
        Memory::HFree(saved);
      }
    }
  }
  // The services object is local to the test, so the installed pointer must not outlast it.
  SetHouseholdServices(nullptr);
}

}  // namespace
