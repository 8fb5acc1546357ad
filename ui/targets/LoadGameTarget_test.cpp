// The load screen over the console's memory, message by message: the checking message and its
// one-second wait, the confirmation and the load on the background thread behind a filter that
// holds every button, the player backing out, a slot without a save, a damaged save that is
// deleted, a device that goes away or stops answering, a disc error, and a neighbourhood that
// does not build from the save. A load never writes the device.
#include "ui/targets/LoadGameTarget.h"

#include <algorithm>
#include <cstring>

#include "ui/targets/SaveLoadTestBits.h"

namespace {

class LoadGameTargetTest : public SaveLoadTest {
 protected:
  // The saved game of slot 1 (seed 5) over a current game of seed 9.
  void SaveSlotOne() {
    PrepareDevice();
    SaveTo(1, 5);
    m_file.FlushAllData();
    FillFile(9);
    m_before = HomeFiles();
  }
  static uint8_t SeedByte(int seed, int at) { return uint8_t((at * 7 + seed * 31) ^ (at >> 3)); }
  // Frames through the checking message and its wait until the next message or a result.
  void ThroughChecks(LoadGameTarget& screen) {
    Frame(screen);
    ASSERT_EQ(dialogs.Last(), Text("ngc_info_checkingdata_body"));
    ASSERT_EQ(screen.GetState(), LoadGameTarget::STATE_WAIT);
    for (int i = 0; i < 6 && screen.GetState() == LoadGameTarget::STATE_WAIT; ++i) Frame(screen);
    Frames(screen, 2);  // the checks, then what they lead to
  }
  // Frames until the screen has ended (at most `limit`).
  int UntilResult(LoadGameTarget& screen, int limit = 100) {
    int frames = 0;
    while (screen.GetResult() == 0 && frames < limit) {
      Frame(screen);
      ++frames;
    }
    return frames;
  }
  std::map<std::string, std::vector<uint8_t>> m_before;
};

TEST_F(LoadGameTargetTest, AConfirmedLoadWaitsOneSecondThenBringsTheSlotBackBehindAFilter) {
  SaveSlotOne();
  Run([&] {
    LoadGameTarget screen(nullptr, {2, 1}, 7);
    EXPECT_EQ(screen.GetResult(), 0);
    Frame(screen);
    ASSERT_EQ(dialogs.Last(), Text("ngc_info_checkingdata_body"));
    EXPECT_EQ(dialogs.messages.back().options, 0);
    EXPECT_EQ(dialogs.messages.back().cancelAllowed, 0);
    // One second of 0.25 s frames: the fourth frame brings the timer to 0, the next runs the checks.
    for (int i = 0; i < 3; ++i) {
      Frame(screen);
      EXPECT_EQ(screen.GetState(), LoadGameTarget::STATE_WAIT) << i;
    }
    Frame(screen);
    EXPECT_EQ(screen.GetState(), LoadGameTarget::STATE_CHECK);
    Frames(screen, 2);
    ASSERT_EQ(dialogs.Last(), Text("ngc_yesno_loadgame_confirm_memcard_body"));
    const SaveLoadMessage& confirm = dialogs.messages.back();
    EXPECT_EQ(confirm.option0, Text("yes"));
    EXPECT_EQ(confirm.option1, Text("no"));
    EXPECT_EQ(confirm.options, 2);
    EXPECT_EQ(confirm.preselected, 0);
    EXPECT_EQ(confirm.cancelAllowed, 1);
    dialogs.Answer(0);
    Frame(screen);
    ASSERT_EQ(dialogs.Last(), Text("ngc_info_loadingdata_body"));
    const int filters = m_controllers[0].GetFilterCount();
    Frame(screen);  // the filter goes on and the load is queued
    EXPECT_EQ(screen.GetLoadStep(), 1);
    EXPECT_NE(screen.GetGrabFilter(), 0u);
    EXPECT_EQ(m_controllers[0].GetFilterCount(), filters + 1);
    EXPECT_EQ(m_controllers[0].GetFilterMask(0xFFFF), 0xFFFFFFFFu) << "every button is held";
    UntilResult(screen);
    EXPECT_EQ(screen.GetResult(), 1);
    EXPECT_EQ(m_controllers[0].GetFilterCount(), filters);
    EXPECT_EQ(dialogs.shown, nullptr);
  });
  for (int at : {0, 100, 1499}) EXPECT_EQ(SeedRecordByte(at), SeedByte(5, at)) << at;
  EXPECT_TRUE(SameFiles(HomeFiles(), m_before)) << "a load writes nothing";
}

TEST_F(LoadGameTargetTest, BackingOutAtTheConfirmationEndsWithTwoAndLoadsNothing) {
  SaveSlotOne();
  for (int answer : {1, 3}) {
    Run([&] {
      LoadGameTarget screen(nullptr, {2, 1}, 7);
      ThroughChecks(screen);
      ASSERT_EQ(dialogs.Last(), Text("ngc_yesno_loadgame_confirm_memcard_body"));
      dialogs.Answer(answer);
      UntilResult(screen);
      EXPECT_EQ(screen.GetResult(), 2) << answer;
    });
    EXPECT_EQ(SeedRecordByte(100), SeedByte(9, 100)) << answer;
  }
  EXPECT_TRUE(SameFiles(HomeFiles(), m_before));
}

TEST_F(LoadGameTargetTest, ASlotWithoutASaveShowsTheNoSaveMessageAndEveryAnswerGivesSix) {
  // No file at all, then a file that is only reserved space.
  for (bool reserved : {false, true}) {
    if (reserved) PrepareDevice();
    for (int answer : {0, 3}) {
      Run([&] {
        LoadGameTarget screen(nullptr, {2, 2}, 7);
        ThroughChecks(screen);
        ASSERT_EQ(dialogs.Last(), Text("ngc_ok_nosavedgame_body")) << reserved;
        EXPECT_EQ(dialogs.messages.back().option0, Text("ok"));
        dialogs.Answer(answer);
        EXPECT_EQ(screen.GetResult(), 6) << answer;
      });
    }
  }
}

TEST_F(LoadGameTargetTest, ADamagedSaveFailsTheLoadAndItsDeletionLeavesTheOtherFilesAsTheyWere) {
  SaveSlotOne();
  ASSERT_TRUE(NANDHostCorruptByte("SaveGame-1", 100, 0x5A));
  m_before = HomeFiles();
  // "cancel" ends with 6; "ngc_deletefile" deletes the save, and the checks find none.
  Run([&] {
    LoadGameTarget screen(nullptr, {2, 1}, 7);
    ThroughChecks(screen);
    ASSERT_EQ(dialogs.Last(), Text("ngc_yesno_loadgame_confirm_memcard_body"));
    dialogs.Answer(0);
    FramesUntil(screen, Text("ngc_ok_loadfailed_body"));
    ASSERT_EQ(dialogs.Last(), Text("ngc_ok_loadfailed_body"));
    EXPECT_EQ(dialogs.messages.back().option0, Text("ngc_deletefile"));
    EXPECT_EQ(dialogs.messages.back().option1, Text("cancel"));
    dialogs.Answer(1);
    EXPECT_EQ(screen.GetResult(), 6);
  });
  // Nothing half-loaded stays in the save file.
  EXPECT_EQ(m_file.GetByID(kSeedRecord, 1, nullptr), nullptr);
  EXPECT_TRUE(SameFiles(HomeFiles(), m_before));

  Run([&] {
    LoadGameTarget screen(nullptr, {2, 1}, 7);
    ThroughChecks(screen);
    dialogs.Answer(0);
    FramesUntil(screen, Text("ngc_ok_loadfailed_body"));
    dialogs.Answer(0);
    // The checking message goes up, the file is deleted once it has appeared, the checks rerun.
    EXPECT_EQ(dialogs.Last(), Text("ngc_info_checkingdata_body"));
    EXPECT_EQ(screen.GetState(), LoadGameTarget::STATE_DELETING);
    FramesUntil(screen, Text("ngc_ok_nosavedgame_body"));
    ASSERT_EQ(dialogs.Last(), Text("ngc_ok_nosavedgame_body"));
    dialogs.Answer(0);
    EXPECT_EQ(screen.GetResult(), 6);
  });
  // The device keeps a deleted save's file as reserved space.
  std::map<std::string, std::vector<uint8_t>> after = HomeFiles();
  ASSERT_EQ(after.count("SaveGame-1"), 1u);
  EXPECT_TRUE(std::all_of(after["SaveGame-1"].begin(), after["SaveGame-1"].end(),
                          [](uint8_t b) { return b == 0; }));
  after.erase("SaveGame-1");
  m_before.erase("SaveGame-1");
  EXPECT_TRUE(SameFiles(after, m_before)) << "the other slots, the options file and the banner stay";
}

TEST_F(LoadGameTargetTest, ADeviceThatGoesAwayShowsItsMessageAndRetryRestartsTheLoad) {
  SaveSlotOne();
  // Taken away while the confirmation is up, or silent at the formatted query of the checks.
  for (bool silent : {false, true}) {
    Run([&] {
      LoadGameTarget screen(nullptr, {2, 1}, 7);
      if (silent) m_card.silentQueries = 3;  // the damaged and corrupted queries answer, the third not
      ThroughChecks(screen);
      if (!silent) {
        ASSERT_EQ(dialogs.Last(), Text("ngc_yesno_loadgame_confirm_memcard_body"));
        m_card.removed = true;
        Frame(screen);
        EXPECT_EQ(screen.GetState(), LoadGameTarget::STATE_DEVICE_LOST);
        EXPECT_EQ(dialogs.shown, nullptr);
      }
      if (!silent) Frame(screen);
      ASSERT_EQ(dialogs.Last(), Text("ngc_ok_deviceremoved_body")) << silent;
      EXPECT_EQ(dialogs.messages.back().option0, Text("retry"));
      EXPECT_EQ(dialogs.messages.back().option1, Text("cancel"));
      Frames(screen, 3);
      EXPECT_EQ(screen.GetState(), LoadGameTarget::STATE_REMOVED) << "no device check meanwhile";
      m_card.removed = false;
      dialogs.Answer(0);
      ThroughChecks(screen);
      ASSERT_EQ(dialogs.Last(), Text("ngc_yesno_loadgame_confirm_memcard_body"));
      dialogs.Answer(0);
      UntilResult(screen);
      EXPECT_EQ(screen.GetResult(), 1) << silent;
    });
    EXPECT_EQ(SeedRecordByte(100), SeedByte(5, 100));
    m_file.FlushAllData();
    FillFile(9);
  }
  // "cancel" and the cancel button end with 2.
  for (int answer : {1, 3}) {
    Run([&] {
      LoadGameTarget screen(nullptr, {2, 1}, 7);
      m_card.removed = true;
      FramesUntil(screen, Text("ngc_ok_deviceremoved_body"));
      ASSERT_EQ(dialogs.Last(), Text("ngc_ok_deviceremoved_body"));
      dialogs.Answer(answer);
      UntilResult(screen);
      EXPECT_EQ(screen.GetResult(), 2) << answer;
      m_card.removed = false;
    });
  }
  EXPECT_TRUE(SameFiles(HomeFiles(), m_before));
}

TEST_F(LoadGameTargetTest, ADiscErrorRestartsTheChecksAndAGivenConfirmationIsNotAskedAgain) {
  SaveSlotOne();
  const uint32_t savedErrors = gNumDiskErrors;
  Run([&] {
    LoadGameTarget screen(nullptr, {2, 1}, 7);
    ThroughChecks(screen);
    ASSERT_EQ(dialogs.Last(), Text("ngc_yesno_loadgame_confirm_memcard_body"));
    ++gNumDiskErrors;
    const int hides = dialogs.hides;
    Frame(screen);
    EXPECT_EQ(dialogs.hides, hides + 1);
    EXPECT_EQ(screen.GetState(), LoadGameTarget::STATE_RESTART);
    ThroughChecks(screen);
    ASSERT_EQ(dialogs.Last(), Text("ngc_yesno_loadgame_confirm_memcard_body"));
    dialogs.Answer(0);
    ++gNumDiskErrors;  // before the loading message is up
    Frame(screen);
    EXPECT_EQ(screen.GetState(), LoadGameTarget::STATE_RESTART);
    const size_t confirmations = dialogs.messages.size();
    ThroughChecks(screen);
    EXPECT_EQ(dialogs.Last(), Text("ngc_info_loadingdata_body"));
    for (size_t i = confirmations; i < dialogs.messages.size(); ++i)
      EXPECT_NE(dialogs.messages[i].body, Text("ngc_yesno_loadgame_confirm_memcard_body"));
    UntilResult(screen);
    EXPECT_EQ(screen.GetResult(), 1);
  });
  gNumDiskErrors = savedErrors;
}

// Outside a game (the main menu: no neighbourhood) the load makes the game it loads into. A save
// whose neighbourhood record does not read (its sections and checksums sound) fails the load: the
// message, no game left behind, nothing half-loaded in the save file, no file changed, and
// "cancel" leads to the menu's failure destination. A sound save then loads into a game of its own.
TEST_F(LoadGameTargetTest, ANeighbourhoodThatDoesNotBuildFailsTheLoadAndLeavesNoGame) {
  PrepareDevice();
  SaveTo(2, 7);
  m_file.FlushAllData();
  FillFile(5);
  Memory::HandleNode* town =
      m_file.GetByID(Neighborhood::kNeighborhoodResourceType, Neighborhood::kNeighborhoodResourceID, nullptr);
  ASSERT_NE(town, nullptr);
  // The record's header stays; its body reads a name longer than the record.
  auto* record = static_cast<uint8_t*>(Memory::HLock(town));
  std::memset(record + ReconBuilder::kHeaderSize, 0xFF,
              size_t(Memory::HGetSize(town)) - size_t(ReconBuilder::kHeaderSize));
  // No game: no town (whose save would write its record anew), no simulator.
  Globs::pNeighborhood = nullptr;
  Globs::pSimulator = nullptr;
  ASSERT_EQ(TuksMemCardWrap::SaveGame({2, 1}, false), 1);
  m_file.FlushAllData();
  m_before = HomeFiles();
  ASSERT_FALSE(Globs::m_isGameInit);
  _pCtrlMan = nullptr;  // no active controller: no filter goes on
  Run([&] {
    LoadGameTarget screen(nullptr, {2, 1}, 7);
    ThroughChecks(screen);
    dialogs.Answer(0);
    FramesUntil(screen, Text("ngc_ok_loadfailed_body"));
    ASSERT_EQ(dialogs.Last(), Text("ngc_ok_loadfailed_body"));
    EXPECT_EQ(screen.GetGrabFilter(), 0u);
    EXPECT_EQ(screen.GetResult(), 0);
    EXPECT_FALSE(Globs::m_isGameInit) << "a game was left behind";
    EXPECT_EQ(Globs::pNeighborhood, nullptr);
    EXPECT_EQ(Globs::pSimulator, nullptr);
    dialogs.Answer(1);
    EXPECT_EQ(screen.GetResult(), 6);
  });
  EXPECT_EQ(m_file.Count(Neighborhood::kNeighborhoodResourceType), 0);
  EXPECT_EQ(m_file.GetByID(kSeedRecord, 1, nullptr), nullptr);
  EXPECT_TRUE(SameFiles(HomeFiles(), m_before));

  Run([&] {
    LoadGameTarget screen(nullptr, {2, 2}, 7);
    ThroughChecks(screen);
    dialogs.Answer(0);
    UntilResult(screen);
    EXPECT_EQ(screen.GetResult(), 1);
  });
  EXPECT_TRUE(Globs::m_isGameInit);
  EXPECT_NE(Globs::pNeighborhood, nullptr);
  EXPECT_EQ(SeedRecordByte(100), SeedByte(7, 100));
  EXPECT_TRUE(SameFiles(HomeFiles(), m_before)) << "a load writes nothing";
  Globs::ResetGameSingletons();
}

// With a game to load into, the same save fails the load too: the town it began to build is
// taken down again (no families, no persons, not even the fallback family a load makes), the
// game's own singletons stay, and the player gets the message.
TEST_F(LoadGameTargetTest, ANeighbourhoodThatDoesNotBuildLeavesNoHalfBuiltTownInAGame) {
  PrepareDevice();
  m_file.FlushAllData();
  FillFile(5);
  Memory::HandleNode* town =
      m_file.GetByID(Neighborhood::kNeighborhoodResourceType, Neighborhood::kNeighborhoodResourceID, nullptr);
  ASSERT_NE(town, nullptr);
  auto* record = static_cast<uint8_t*>(Memory::HLock(town));
  std::memset(record + ReconBuilder::kHeaderSize, 0xFF,
              size_t(Memory::HGetSize(town)) - size_t(ReconBuilder::kHeaderSize));
  Globs::pNeighborhood = nullptr;
  ASSERT_EQ(TuksMemCardWrap::SaveGame({2, 1}, false), 1);
  Globs::pNeighborhood = &m_town;
  // The game as it stands: a town built from a sound save file.
  m_file.FlushAllData();
  FillFile(9);
  ASSERT_TRUE(_gd.LoadSavedNeighborhood());
  ASSERT_GT(m_town.GetNumFamilies(), 0);
  m_before = HomeFiles();
  Run([&] {
    LoadGameTarget screen(nullptr, {2, 1}, 7);
    ThroughChecks(screen);
    dialogs.Answer(0);
    FramesUntil(screen, Text("ngc_ok_loadfailed_body"));
    ASSERT_EQ(dialogs.Last(), Text("ngc_ok_loadfailed_body"));
    EXPECT_EQ(m_town.GetNumFamilies(), 0) << "a half-built town was left behind";
    EXPECT_EQ(m_town.FindNeighborByID(1), nullptr);
    EXPECT_EQ(Globs::pNeighborhood, &m_town);
    EXPECT_EQ(Globs::pSimulator, &m_simulator);
    dialogs.Answer(1);
    EXPECT_EQ(screen.GetResult(), 6);
  });
  EXPECT_EQ(m_file.Count(Neighborhood::kNeighborhoodResourceType), 0);
  EXPECT_TRUE(SameFiles(HomeFiles(), m_before));
}

}  // namespace
