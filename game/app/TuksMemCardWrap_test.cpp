// The save-device glue: the device questions and their flags, the space a save needs, the saved
// game's validity, the whole save and load of a game through the internal memory, and the house
// name keys.
#include "game/app/TuksMemCardWrap.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "base/memory/MemoryHandle.h"
#include "base/memory/QvHeap.h"
#include "engine/ngc/EWiiMemoryCard.h"
#include "game/app/EGlobal.h"
#include "game/app/GameData.h"
#include "game/app/OptionsRecon.h"
#include "game/simulator/files/MemoryCardCache.h"
#include "game/simulator/files/NghResFile.h"
#include "game/simulator/files/ReconBuilder.h"
#include "platform/nand/NANDHost.h"

namespace {

// A device whose formatted query answers a chosen status, and that counts its writes.
class WrapScriptedCard : public EMemoryCard {
 public:
  // Returned unchanged by the formatted query, whose flag is true only for 1.
  int formattedStatus = 1;
  bool available = false;
  int writes = 0;
  bool InitMemoryCard() override { return true; }
  bool UnInitMemoryCard() override { return true; }
  // Fails whatever is asked, so no test can read data back through this card.
  EMC_OpStatus LoadDataS(const char*, const MemoryDevicePort_t&, uint32_t, void*) override {
    return EMC_OPSTATUS_FAILED;
  }
  EMC_OpStatus SaveDataS(const char*, const MemoryDevicePort_t&, uint32_t, const void*) override {
    return Write();
  }
  EMC_OpStatus SaveDataChunkS(const char*, const MemoryDevicePort_t&, uint32_t, uint32_t,
                              const void*) override {
    return Write();
  }
  EMC_OpStatus CreateFileS(const char*, const MemoryDevicePort_t&, uint32_t) override {
    return Write();
  }
  EMC_OpStatus DeleteDataS(const char*, const MemoryDevicePort_t&, uint32_t size) override {
    // Kept so that a test can check which size the wrapper passed.
    deletedSize = size;
    return Write();
  }
  // An answer other than success, so that a test can see the wrapper hand it on.
  EMC_OpStatus FormatCardS(MemoryDevice_t) override { return EMC_OPSTATUS_FULL; }
  EMC_OpStatus UnFormatCardS(MemoryDevice_t) override { return EMC_OPSTATUS_SUCCESS; }
  EMC_OpStatus IsSpaceAvailable(MemoryDevice_t, uint32_t, bool& ok) override {
    ok = true;
    return EMC_OPSTATUS_SUCCESS;
  }
  EMC_OpStatus IsSpaceAvailable(MemoryDevice_t, EMC_SaveType, bool& ok) override {
    ok = true;
    return EMC_OPSTATUS_SUCCESS;
  }
  // Needs both the switch and device 2, so a wrong device number would show up as an absent card.
  bool IsCardAvailable(MemoryDevice_t device) override { return available && device == 2; }
  bool IsWrongDevice(MemoryDevice_t device) override { return device == 7; }
  EMC_OpStatus IsCardFormated(MemoryDevice_t, bool& formatted) override {
    formatted = formattedStatus == 1;
    // The cast lets a test send numbers the wrapper has no name for, such as -7.
    return EMC_OpStatus(formattedStatus);
  }
  void SetupSaveTypes(EMC_SaveType, uint32_t) override {}
  void SetGameCode(const char*) override {}
  EMC_OpStatus DoesFileExist(const char*, const MemoryDevicePort_t&, bool& exists) override {
    exists = false;
    return EMC_OPSTATUS_SUCCESS;
  }
  bool ValidatePort(const MemoryDevicePort_t&) override { return true; }
  bool ValidateDevice(MemoryDevice_t) override { return true; }
  EMC_OpStatus GetSectorSize(uint32_t, uint32_t& size) override {
    size = 16384;
    return EMC_OPSTATUS_SUCCESS;
  }
  uint32_t deletedSize = 0;

 private:
  // Shared by the save, chunk, create and delete calls, so a delete counts as a write too; a
  // format does not.
  EMC_OpStatus Write() {
    ++writes;
    return EMC_OPSTATUS_SUCCESS;
  }
};

// Device 2 is the one the scripted card can report as present; 0x80 is the save number.
constexpr MemoryDevicePort_t kWrapPort = {2, 0x80};

// Each row sets one status and checks both flags: -4 sets only corrupted, -8 only damaged, and 0
// and -7 neither.
TEST(TuksMemCardWrapTest, CorruptedAndDamagedComeOnlyFromTheFormattedQuery) {
  WrapScriptedCard card;
  // The scripted card lives on this test's stack, so the global pointer must be put back before
  // the test ends. The checks are EXPECT, not ASSERT, so a failed one still reaches the restore.
  EMemoryCard* saved = _pMemoryCard;
  _pMemoryCard = &card;
  // (formatted status, corrupted, damaged)
  for (const auto& [status, corrupted, damaged] :
       {std::tuple{1, false, false}, std::tuple{-4, true, false}, std::tuple{-8, false, true},
        std::tuple{0, false, false}, std::tuple{-7, false, false}}) {
    card.formattedStatus = status;
    // Both flags start as the opposite of the expected answer, so a call that forgot to write one
    // would fail.
    bool c = !corrupted, d = !damaged;
    EXPECT_EQ(TuksMemCardWrap::IsCardCorrupted(kWrapPort, c), 1);
    EXPECT_EQ(TuksMemCardWrap::IsCardDamaged(kWrapPort, d), 1);
    EXPECT_EQ(c, corrupted) << status;
    EXPECT_EQ(d, damaged) << status;
    bool formatted = false;
    EXPECT_EQ(TuksMemCardWrap::IsCardFormatted(2, formatted), status);
  }
  // present starts true and wrong false, each the opposite of the first answer expected below.
  bool present = true, wrong = false;
  EXPECT_EQ(TuksMemCardWrap::IsCardInSlot(2, present), 1);
  EXPECT_FALSE(present);
  card.available = true;
  TuksMemCardWrap::IsCardInSlot(2, present);
  EXPECT_TRUE(present);
  EXPECT_EQ(TuksMemCardWrap::IsWrongDevice(7, wrong), 1);
  EXPECT_TRUE(wrong);
  EXPECT_EQ(TuksMemCardWrap::FormatCard(2), EMC_OPSTATUS_FULL);
  // A delete frees the file with its reserved space.
  EXPECT_EQ(TuksMemCardWrap::DeleteFile(kWrapPort), 1);
  EXPECT_EQ(card.deletedSize, MemoryCardCache::GetTotalSaveGameSize());
  _pMemoryCard = saved;
}

// The internal memory in a folder of its own, with the game-wide options record.
class TuksMemCardNandTest : public ::testing::Test {
 protected:
  // The root and the limits are set before the card is initialised, so the card starts on the
  // private folder.
  void SetUp() override {
    // mkdtemp replaces the six X characters in place, so the pattern has to be a writable string.
    std::string pattern = ::testing::TempDir() + "memcardwrap_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    m_base = pattern;
    // Taken before the root changes, for TearDown to put back.
    m_savedRoot = NANDHostGetRoot();
    NANDHostSetRoot((m_base + "/home").c_str());
    NANDHostReset();
    // 4096 blocks and 32 entries leave ample room: a save needs 260 blocks and 4 files.
    NANDHostSetHomeLimits(4096, 32);
    ASSERT_TRUE(m_card.InitMemoryCard());
    SetNghResFile(&m_file);
    FillFile();
    _globals.LoadIntroRequirements();
    // In author mode SaveGame resets the town first, which fails with this fixture's file, so
    // plain saves need it off.
    _gd.SetAuthorMode(false);
  }
  // A resource of every list of the save file (empty sections do not pack).
  void FillFile() {
    for (const char* tag : {"TATT", "TUKI", "HOUS", "NGBH", "FAMI", "User", "Arry", "objt", "ObjM"}) {
      const uint32_t type = MakeReconTag(tag[0], tag[1], tag[2], tag[3]);
      Memory::HandleNode* handle = Memory::HAlloc_nodbg(AudioHeap(), 2000);
      auto* bytes = static_cast<uint8_t*>(Memory::HLock(handle));
      // Gives varied bytes, not one repeated value: i = 300 gives 2100 ^ 37 = 2065, whose low byte
      // is 17.
      for (int i = 0; i < 2000; ++i) bytes[i] = uint8_t((i * 7) ^ (i >> 3));
      m_file.Add(handle, type, 1, "", false);
    }
  }
  void TearDown() override {
    // m_file dies with the fixture, so the global pointer must let go of it first.
    SetNghResFile(nullptr);
    NANDHostReset();
    NANDHostSetRoot(m_savedRoot.c_str());
    // With an error code remove_all reports a failed removal there instead of throwing, so a
    // leftover folder does not fail the test.
    std::error_code ec;
    std::filesystem::remove_all(m_base, ec);
  }
  std::string m_base;
  std::string m_savedRoot;
  EWiiMemoryCard m_card;
  NghResFile m_file;
};

TEST_F(TuksMemCardNandTest, ASaveNeedsThreeCopiesTheOptionsFileAndTheBannerInWholeBlocks) {
  // 3 x 1,392,640 + 16,384 + 65,536 for the version-17 layout.
  EXPECT_EQ(TuksMemCardWrap::GetSpaceRequiredForSave(), 4177920u + 16384u + 65536u);
}

TEST_F(TuksMemCardNandTest, SpaceForSaveAsksBothQuestionsAndSetsTheMissingBits) {
  // The division is exact, because the size is a sum of whole blocks; one block less is therefore
  // the largest home that is too small.
  const uint32_t blocks = TuksMemCardWrap::GetSpaceRequiredForSave() / 16384;
  // (home blocks, home entries, missing bits): a save takes 4 files (5 entries with the
  // directory's own) and its blocks.
  for (const auto& [homeBlocks, entries, bits] :
       {std::tuple{blocks, 32u, 0u}, std::tuple{blocks - 1, 32u, 2u},
        std::tuple{1024u, 5u, 0u}, std::tuple{1024u, 4u, 1u}, std::tuple{10u, 2u, 3u}}) {
    NANDHostSetHomeLimits(homeBlocks, entries);
    bool ok = bits != 0;
    // A filled word shows that the call clears it first: the rows with enough room must read 0,
    // not 0xFF.
    unsigned int missing = 0xFF;
    EXPECT_EQ(TuksMemCardWrap::HasSpaceForSave(2, ok, &missing), 1);
    EXPECT_EQ(missing, bits) << homeBlocks << " " << entries;
    EXPECT_EQ(ok, bits == 0) << homeBlocks << " " << entries;
    // Without the missing-bits word.
    bool again = bits != 0;
    // The null pointer must change nothing but the report, so the same answer is expected.
    TuksMemCardWrap::HasSpaceForSave(2, again, nullptr);
    EXPECT_EQ(again, ok);
  }
}

// Takes one file through four states: absent, reserved, written but not valid, and valid. Only the
// second and the last are not invalid.
TEST_F(TuksMemCardNandTest, InvalidOnlyWhenWrittenAndNotValid) {
  bool invalid = false;
  // No file at all.
  TuksMemCardWrap::HasInvalidGame(kWrapPort, invalid);
  // An absent file is neither valid nor reserved, so it counts as invalid.
  EXPECT_TRUE(invalid);
  // Reserved space only: all fill.
  const uint32_t size = MemoryCardCache::GetTotalSaveGameSize();
  ASSERT_EQ(m_card.CreateFileS(NghResFile::s_saveFileName, kWrapPort, size), 1);
  EXPECT_EQ(TuksMemCardWrap::HasInvalidGame(kWrapPort, invalid), 1);
  EXPECT_FALSE(invalid);
  // Written, but not valid.
  const uint8_t byte = 9;
  // One byte at the last offset, size - 1, is enough for the file to stop counting as merely
  // reserved.
  ASSERT_EQ(m_card.SaveDataChunkS(NghResFile::s_saveFileName, kWrapPort, size - 1, 1, &byte), 1);
  TuksMemCardWrap::HasInvalidGame(kWrapPort, invalid);
  EXPECT_TRUE(invalid);
  bool valid = true;
  // The status says that the question was answered, not what the answer was: it is 1 although the
  // flag comes back false.
  EXPECT_EQ(TuksMemCardWrap::HasValidSavedGame(kWrapPort, valid), 1);
  EXPECT_FALSE(valid);
  // Valid.
  ASSERT_EQ(m_file.ValidateSaveGame(NghResFile::s_saveFileName, kWrapPort, true), 1);
  // invalid is still true from the step before, so the call has to clear it.
  TuksMemCardWrap::HasInvalidGame(kWrapPort, invalid);
  EXPECT_FALSE(invalid);
  TuksMemCardWrap::HasValidSavedGame(kWrapPort, valid);
  EXPECT_TRUE(valid);
}

TEST_F(TuksMemCardNandTest, AGameSavedToTheDeviceLoadsBackWithItsOptions) {
  // 37 goes into the save and 80 replaces it in memory afterwards, so reading 37 after the load
  // shows that it came from the device.
  _globals.GetOptions()->SetMusicVolume(37);
  ASSERT_EQ(TuksMemCardWrap::SaveGame(kWrapPort, false), 1);
  bool exists = false;
  EXPECT_EQ(TuksMemCardWrap::HasSavedGame(kWrapPort, exists), 1);
  EXPECT_TRUE(exists);

  _globals.GetOptions()->SetMusicVolume(80);
  // Cleared so that the check below sees LoadGame set it.
  _globals.SetGameJustLoaded(false);
  const OptionsRecon* before = _globals.GetOptions();
  ASSERT_EQ(TuksMemCardWrap::LoadGame(kWrapPort), 1);
  EXPECT_TRUE(_globals.IsGameJustLoaded());
  // The load installs a new record instead of refilling the old one. The old pointer is only
  // compared, never followed, as its record may be gone.
  EXPECT_NE(_globals.GetOptions(), before);
  EXPECT_EQ(_globals.GetOptions()->GetMusicVolume(), 37);
  // The options block on its own.
  OptionsRecon probe;
  EXPECT_EQ(TuksMemCardWrap::LoadConfigFile(kWrapPort, &probe), 1);
  EXPECT_EQ(probe.GetMusicVolume(), 37);
  EXPECT_TRUE(IsConfigFileValid(kWrapPort, probe));
}

TEST_F(TuksMemCardNandTest, ABadOptionsBlockFailsTheLoadAndKeepsTheOptions) {
  ASSERT_EQ(TuksMemCardWrap::SaveGame(kWrapPort, false), 1);
  // The options block sits at the start of the file.
  ASSERT_TRUE(NANDHostCorruptByte("SaveGame", 100, 0x5A));
  // Changed after the save, so that 80 can be told from the saved volume if the failed load were
  // to replace the record.
  _globals.GetOptions()->SetMusicVolume(80);
  const OptionsRecon* before = _globals.GetOptions();
  // This is kStatusBadOptions; kStatusCorrupted has the same number but belongs to the formatted
  // query.
  EXPECT_EQ(TuksMemCardWrap::LoadGame(kWrapPort), -4);
  EXPECT_EQ(_globals.GetOptions(), before);
  EXPECT_EQ(_globals.GetOptions()->GetMusicVolume(), 80);
  // Without a save on the port, the cache's status and nothing else.
  EXPECT_NE(TuksMemCardWrap::LoadGame({2, 1}), 1);
  // Here LoadGame stops at the cache, before it has created a new options record.
  EXPECT_EQ(_globals.GetOptions(), before);
}

TEST_F(TuksMemCardNandTest, TheMemoryOnlyPortFillsTheCacheAndLeavesTheDevice) {
  EXPECT_EQ(TuksMemCardWrap::SaveGame({TuksMemCardWrap::kMemoryOnlyDevice,
                                       TuksMemCardWrap::kMemoryOnlySaveNum},
                                      false),
            1);
  // rfind with position 0 can match only at the start of the name, so this tests for a prefix: no
  // entry may begin with "SaveGame".
  for (const auto& entry : std::filesystem::directory_iterator(m_base + "/home"))
    EXPECT_EQ(entry.path().filename().string().rfind("SaveGame", 0), std::string::npos)
        << entry.path();
}

// A failed reset must return before the packing and the card write, so no file may appear on the
// port.
TEST_F(TuksMemCardNandTest, APristineSaveThatCannotResetTheTownStopsBeforeTheCache) {
  // No person records in the save file: the reset fails.
  EXPECT_EQ(TuksMemCardWrap::SaveGame(kWrapPort, true), 0);
  // Starts true so that the query has to write false.
  bool exists = true;
  TuksMemCardWrap::HasSavedGame(kWrapPort, exists);
  EXPECT_FALSE(exists);
  // Author mode resets as a pristine save does.
  _gd.SetAuthorMode(true);
  // pristine is false here, so author mode alone leads to the reset and its failure.
  EXPECT_EQ(TuksMemCardWrap::SaveGame(kWrapPort, false), 0);
  _gd.SetAuthorMode(false);
  // The same call succeeds once author mode is off, so the reset alone had stopped it.
  EXPECT_EQ(TuksMemCardWrap::SaveGame(kWrapPort, false), 1);
}

TEST(TuksMemCardHouseNameTest, ClampsToTheFilesHousesAndTheKeys) {
  // The count is static and shared with other tests, so it is put back at the end.
  const uint32_t saved = NghResFile::s_nNumHouses;
  // (houses in the file, house number, key)
  for (const auto& [houses, number, key] :
       {std::tuple{12u, 3, "house 03"}, std::tuple{12u, 1, "house 01"},
        std::tuple{12u, 0, "house 01"}, std::tuple{12u, -5, "house 01"},
        std::tuple{12u, 12, "house 12"}, std::tuple{12u, 13, "house 12"},
        std::tuple{27u, 27, "house 27"}, std::tuple{30u, 28, "house 27"},
        std::tuple{30u, 30, "house 27"}, std::tuple{0u, 5, "house 01"}}) {
    NghResFile::s_nNumHouses = houses;
    // With 30 houses, number 28 is limited by the 27 keys to index 26, "house 27". With no houses,
    // number 5 falls to index 0, "house 01".
    EXPECT_STREQ(GetHouseNameText(number), key) << houses << " " << number;
  }
  NghResFile::s_nNumHouses = saved;
}

}  // namespace
