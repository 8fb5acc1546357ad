// The internal memory the sample run starts with: the main menu reads slot 1 as a valid save of the
// Larkspur household (its summary as the save writes it: two members, the family's name and
// funds, a date), slots 2 and 3 as reserved and empty, the banner as valid; the slot loads back
// through the game's load; and two writes (each in a process of its own, as ./run makes it) give
// the same files byte for byte.
#include "tools/sampledata/SampleSaveDevice.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "base/memory/HeapLayout.h"
#include "engine/core/EngineTestSupport.h"
#include "engine/ngc/EWiiMemoryCard.h"
#include "game/app/EGlobal.h"
#include "game/app/OptionsRecon.h"
#include "game/app/TuksMemCardWrap.h"
#include "game/simulator/files/NghResFile.h"
#include "game/simulator/files/ReconBuilder.h"
#include "platform/dvd/DVDHost.h"
#include "platform/nand/NANDHost.h"
#include "tools/sampledata/SampleData.h"
#include "tools/sampledata/SampleHousehold.h"
#include "ui/targets/MainMenuTarget.h"

namespace {

std::map<std::string, std::vector<uint8_t>> SaveDeviceFiles(const std::string& dir) {
  std::map<std::string, std::vector<uint8_t>> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    files[std::filesystem::relative(entry.path(), dir).string()] =
        std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
  }
  return files;
}

std::string SaveDeviceNarrow(const BString2& text) {
  std::string out;
  for (const unsigned short* c = text.c_str(); c != nullptr && *c != 0; ++c) out += char(*c);
  return out;
}

class SampleSaveDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = ::testing::TempDir() + "sampleslot_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    m_base = pattern;
    m_savedDisc = DVDHostGetRoot();
    m_savedNand = NANDHostGetRoot();
    std::string error;
    ASSERT_TRUE(WriteSampleData(m_base + "/disc", &error)) << error;
  }
  void TearDown() override {
    DVDHostSetRoot(m_savedDisc.c_str());
    NANDHostSetRoot(m_savedNand.c_str());
    NANDHostReset();
    std::error_code ec;
    std::filesystem::remove_all(m_base, ec);
  }
  std::string m_base;
  std::string m_savedDisc;
  std::string m_savedNand;
};

TEST_F(SampleSaveDeviceTest, TheMainMenuFindsTheHouseholdInSlotOneAndTheOtherSlotsEmpty) {
  std::string error;
  ASSERT_TRUE(WriteSampleSaveDevice(m_base + "/disc", m_base + "/nand", &error)) << error;
  const int status = enginetest::RunVirtual([&] {
    InitHeapLayout();
    DVDHostSetRoot((m_base + "/disc").c_str());
    NANDHostSetRoot((m_base + "/nand").c_str());
    NANDHostReset();
    EMemoryCard* savedCard = _pMemoryCard;
    _pMemoryCard = &_wiiMemCard;
    _wiiMemCard.SetLanguage(1);
    ASSERT_TRUE(_wiiMemCard.InitMemoryCard());
    NghResFile file;
    SetNghResFile(&file);
    EXPECT_EQ(_wiiMemCard.CheckForValidBannerFileS(), 1);
    for (int slot = 0; slot < 3; ++slot) {
      bool valid = false;
      OptionsRecon* record = UI::MainMenuTarget::ReadSaveRecord({2, MemorySaveNum_t(slot)}, &valid);
      if (slot != kSampleSaveSlot) {
        EXPECT_EQ(record, nullptr) << "slot " << slot;
        delete record;
        continue;
      }
      ASSERT_NE(record, nullptr);
      EXPECT_TRUE(valid);
      const LoadGameData& summary = record->GetLoadGameData();
      EXPECT_FALSE(UI::MainMenuTarget::IsGameDataCorrupted(&summary));
      EXPECT_EQ(SaveDeviceNarrow(summary.m_familyName), "Larkspur");
      EXPECT_EQ(summary.m_memberNames.size(), 2u);
      EXPECT_EQ(summary.m_funds, SampleHousehold::kFamilyFunds);
      EXPECT_NE(summary.m_year, 0);
      delete record;
    }
    // The game's own load reads the slot back: the family and both persons' records.
    ASSERT_EQ(TuksMemCardWrap::LoadGame({2, MemorySaveNum_t(kSampleSaveSlot)}), 1);
    EXPECT_EQ(file.Count(MakeReconTag('F', 'A', 'M', 'I')), 1);
    EXPECT_EQ(file.Count(MakeReconTag('N', 'B', 'R', 'S')), 1);
    file.FlushAllData();
    SetNghResFile(nullptr);
    _globals.ReplaceOptions(nullptr);  // the load's record, with the game's resources
    EWiiMemoryCard::ForgetExpectedBanner();
    _pMemoryCard = savedCard;
  });
  EXPECT_EQ(status, 0);
}

// Each write in a process of its own, as ./run's tool makes it.
bool SaveDeviceWriteInChild(const std::string& disc, const std::string& nand) {
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) std::_Exit(WriteSampleSaveDevice(disc, nand, nullptr) ? 0 : 1);
  int status = -1;
  return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) &&
         WEXITSTATUS(status) == 0;
}

TEST_F(SampleSaveDeviceTest, TwoWritesGiveTheSameFiles) {
  ASSERT_TRUE(SaveDeviceWriteInChild(m_base + "/disc", m_base + "/a"));
  ASSERT_TRUE(SaveDeviceWriteInChild(m_base + "/disc", m_base + "/b"));
  const auto a = SaveDeviceFiles(m_base + "/a");
  const auto b = SaveDeviceFiles(m_base + "/b");
  std::vector<std::string> names;
  for (const auto& [name, bytes] : a) names.push_back(name);
  EXPECT_EQ(names, (std::vector<std::string>{"SaveGame-0", "SaveGame-1", "SaveGame-2", "banner.bin",
                                             "options.ini"}));
  EXPECT_TRUE(a == b);
}

TEST_F(SampleSaveDeviceTest, WithoutTheDiscBannerTheWriteFails) {
  std::filesystem::remove(m_base + "/disc/banner_ENG.bin");
  std::string error;
  EXPECT_FALSE(WriteSampleSaveDevice(m_base + "/disc", m_base + "/nand", &error));
  EXPECT_NE(error.find("banner"), std::string::npos) << error;
}

}  // namespace
