// The writers' output read by the game: a config block of each record version and a house's
// tables.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "base/memory/MemoryHandle.h"
#include "base/memory/QvHeap.h"
#include "game/app/HouseRecon.h"
#include "game/app/OptionsRecon.h"
#include "game/simulator/files/NghResFile.h"
#include "tools/savetables/ConfigBlockWriter.h"
#include "tools/savetables/HouseTablesWriter.h"

namespace {

// Versions 12, 14, 15 and 18 lie on different sides of the format's steps, so fields that a
// version does not store must read back as 0.
TEST(ConfigBlockWriterTest, BlocksOfEachVersionReadBack) {
  savetables::ConfigRecord record;
  record.musicVolume = 45;
  record.directSpeed = 3;
  // One bit in each 32-bit half: version 15 and later return both, version 14 only bit 5, version
  // 12 neither.
  record.tutorials = (uint64_t(1) << 5) | (uint64_t(1) << 33);
  record.members = {u"Ada"};
  record.funds = 77;
  for (int version : {12, 14, 15, 18}) {
    record.version = version;
    // A new reader for each version, so that no value can be left over from the block before.
    OptionsRecon read;
    ASSERT_EQ(read.ReadConfigBlock(savetables::WriteConfigBlock(record).data()), 1) << version;
    EXPECT_EQ(read.GetMusicVolume(), 45);
    EXPECT_EQ(read.GetDirectControlSpeed(), 3);
    EXPECT_EQ(read.GetTutorialsPlayed(), version >= 15   ? record.tutorials
                                         : version == 14 ? uint64_t(1) << 5
                                                         : 0u)
        << version;
    EXPECT_EQ(read.GetLoadGameData().m_funds, version >= 14 ? 77 : 0) << version;
  }
  // The record is still the version 18 one that has just been read successfully, and the checksum
  // does not cover the build version, so the refusal comes from this field alone.
  record.buildVersion = 1;
  OptionsRecon read;
  EXPECT_EQ(read.ReadConfigBlock(savetables::WriteConfigBlock(record).data()),
            OptionsRecon::kBadConfig);
}

// Copies the bytes into a new handle on the main heap and hands it to the file; it is not freed
// here.
void SaveTablesAdd(NghResFile& file, uint32_t type, short id, const std::vector<uint8_t>& bytes) {
  Memory::HandleNode* handle = Memory::HAlloc_nodbg(MainHeap(), int(bytes.size()));
  if (!bytes.empty()) std::memcpy(Memory::HLock(handle), bytes.data(), bytes.size());
  file.Add(handle, type, id, "", false);
}

// Passes the three tables through a resource file into HouseRecon and checks that the rows are
// linked to each other.
TEST(HouseTablesWriterTest, TablesReadIntoAHouse) {
  savetables::HouseTables tables;
  tables.kinds = {{501, 1, 7}, {502, 2, 8}};
  // The objects name the save types in the reverse order of the kinds, so matching them by
  // position would fail the last check.
  tables.objects = {{10, 2}, {11, 1}};
  tables.demolish = {502};
  NghResFile file;
  SaveTablesAdd(file, HouseRecon::kTypeTableTag, 0, savetables::WriteHouseTypeTable(tables));
  SaveTablesAdd(file, HouseRecon::kIDTableTag, 1, savetables::WriteHouseIDTable(tables));
  SaveTablesAdd(file, HouseRecon::kDemolishTag, 1, savetables::WriteHouseDemolishList(tables));
  auto house = std::make_unique<HouseRecon>();
  ASSERT_EQ(house->LoadHouseData(&file), 0);
  ASSERT_EQ(house->GetSelectorCount(), 2);
  EXPECT_EQ(house->GetSelector(1).secondId, 8);
  // GUID 502 is the second kind and the only one in the demolition list.
  EXPECT_TRUE(house->GetSelector(1).demolish);
  ASSERT_EQ(house->GetObjectIDCount(), 2);
  // Object 10 has save type 2, which belongs to the kind at index 1.
  EXPECT_EQ(house->GetObjectID(0).selector, &house->GetSelector(1));
}

}  // namespace
