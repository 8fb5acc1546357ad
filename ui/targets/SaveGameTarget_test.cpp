// The save screen over the console's memory: a save into a reserved slot with its frame waits, its
// filter, its pause and its three-second message; the overwrite question; missing room; a write
// that fails or is cut by a power loss; a device that goes away. After each the other slots, the
// options file and the banner are as they were, and the slot holds its previous game unless the
// save succeeded.
#include "ui/targets/SaveGameTarget.h"

#include <algorithm>
#include <cstdlib>

#include "platform/nand/nand.h"
#include "platform/os/OSHost.h"
#include "ui/targets/SaveLoadTestBits.h"

namespace {

// The test world has no current house: the screens run with option 5 (no house to save) except
// where the house step itself is looked at.
class SaveGameTargetTest : public SaveLoadTest {
 protected:
  static uint8_t SeedByte(int seed, int at) { return uint8_t((at * 7 + seed * 31) ^ (at >> 3)); }
  // Frames until the screen has ended (at most `limit`).
  int UntilResult(SaveGameTarget& screen, int limit = 200) {
    int frames = 0;
    while (screen.GetResult() == 0 && frames < limit) {
      Frame(screen);
      ++frames;
    }
    return frames;
  }
  // The game of the slot read back into the save file: its seed record's byte 100, or -1 when
  // none loads.
  int SlotSeedByte(int slot) {
    m_file.FlushAllData();
    if (TuksMemCardWrap::LoadGame({2, MemorySaveNum_t(slot)}) != 1) return -1;
    return SeedRecordByte(100);
  }
};

TEST_F(SaveGameTargetTest, ASaveIntoAReservedSlotWritesItAndHoldsTheMessageThreeSeconds) {
  PrepareDevice();
  SaveTo(0, 3);
  m_file.FlushAllData();
  FillFile(7);
  std::map<std::string, std::vector<uint8_t>> before = HomeFiles();
  UIDB::UIDBSetInt("SelectedSaveGame", 0);
  Run([&] {
    SaveGameTarget screen(nullptr, {2, 1}, 5);
    Frame(screen);
    ASSERT_EQ(dialogs.Last(), Text("ngc_info_checkingdata_body"));
    Frame(screen);  // the checks pass: the saving message follows
    Frame(screen);
    ASSERT_EQ(dialogs.Last(), Text("ngc_info_savingdata_body"));
    EXPECT_EQ(dialogs.cursorHides, 1);
    const uint32_t shownAt = dialogs.messages.back().at;
    const int filters = m_controllers[0].GetFilterCount();
    Frame(screen);  // the sequence starts: pause, house, idle check, filter
    EXPECT_EQ(m_simulator.GetPauseCount(), 1u);
    EXPECT_EQ(screen.GetSaveStep(), 4);
    EXPECT_EQ(m_controllers[0].GetFilterCount(), filters + 1);
    // Five frames of waiting, then the write is queued with the flag up.
    for (int i = 0; i < 4; ++i) {
      Frame(screen);
      EXPECT_EQ(screen.GetSaveStep(), 4) << i;
    }
    EXPECT_FALSE(g_backgroundSaveInProgress.load());
    Frame(screen);
    EXPECT_EQ(screen.GetSaveStep(), 7);
    EXPECT_TRUE(g_backgroundSaveInProgress.load()) << "resets wait for the write";
    UntilResult(screen);
    EXPECT_EQ(screen.GetResult(), 1);
    EXPECT_FALSE(g_backgroundSaveInProgress.load());
    EXPECT_EQ(m_simulator.GetPauseCount(), 0u);
    EXPECT_EQ(m_controllers[0].GetFilterCount(), filters);
    EXPECT_EQ(dialogs.cursorHides, 0);
    const uint32_t held = dialogs.hiddenAt - shownAt;
    EXPECT_GE(held, 3000u);
    EXPECT_LT(held, 3200u);
  });
  EXPECT_EQ(UIDB::UIDBGetInt("SelectedSaveGame"), 2);
  std::map<std::string, std::vector<uint8_t>> after = HomeFiles();
  EXPECT_TRUE(after["SaveGame-1"] != before["SaveGame-1"]);
  before.erase("SaveGame-1");
  after.erase("SaveGame-1");
  EXPECT_TRUE(SameFiles(after, before)) << "the other slots, the options file and the banner";
  EXPECT_EQ(SlotSeedByte(1), SeedByte(7, 100));
  EXPECT_EQ(SlotSeedByte(0), SeedByte(3, 100));
}

TEST_F(SaveGameTargetTest, AnExistingSaveAsksToOverwriteWithNoPreselectedAndNoWritesNothing) {
  PrepareDevice();
  SaveTo(1, 3);
  m_file.FlushAllData();
  FillFile(7);
  const std::map<std::string, std::vector<uint8_t>> before = HomeFiles();
  for (int answer : {1, 3}) {
    Run([&] {
      SaveGameTarget screen(nullptr, {2, 1}, 5);
      Frames(screen, 2);
      ASSERT_EQ(dialogs.Last(), Text("ngc_yesno_overwrite_body"));
      const SaveLoadMessage& question = dialogs.messages.back();
      EXPECT_EQ(question.option0, Text("yes"));
      EXPECT_EQ(question.option1, Text("no"));
      EXPECT_EQ(question.preselected, 1);
      dialogs.Answer(answer);
      UntilResult(screen);
      EXPECT_EQ(screen.GetResult(), 2) << answer;
    });
    EXPECT_TRUE(SameFiles(HomeFiles(), before)) << answer;
  }
  // "yes" saves over it.
  Run([&] {
    SaveGameTarget screen(nullptr, {2, 1}, 5);
    Frames(screen, 2);
    dialogs.Answer(0);
    UntilResult(screen);
    EXPECT_EQ(screen.GetResult(), 1);
  });
  EXPECT_EQ(SlotSeedByte(1), SeedByte(7, 100));
}

TEST_F(SaveGameTargetTest, MissingRoomNamesWhatIsShortAndContinueGivesFourCancelTwo) {
  const uint32_t blocks = TuksMemCardWrap::GetSpaceRequiredForSave() / 16384;
  const struct {
    uint32_t homeBlocks, entries;
    const char* body;
  } cases[] = {
      {blocks - 1, 32, "ngc_ok_nospace_body"},
      {4096, 4, "wii_nospace"},
      {blocks - 1, 4, "ngc_ok_nospace_body"},
  };
  for (const auto& c : cases) {
    for (int answer : {0, 3}) {
      NANDHostSetHomeLimits(c.homeBlocks, c.entries);
      Run([&] {
        SaveGameTarget screen(nullptr, {2, 0}, 4);
        Frames(screen, 2);
        ASSERT_EQ(dialogs.Last(), Text(c.body)) << c.homeBlocks << " " << c.entries;
        const SaveLoadMessage& message = dialogs.messages.back();
        EXPECT_EQ(message.option0, Text("ngc_continue"));
        EXPECT_EQ(message.option1, Text("ngc_manage_memcard"));
        dialogs.Answer(answer);
        UntilResult(screen);
        EXPECT_EQ(screen.GetResult(), answer == 0 ? 4 : 2);
      });
      EXPECT_TRUE(HomeFiles().empty()) << "nothing is written";
    }
  }
}

TEST_F(SaveGameTargetTest, AFailedWriteShowsItsMessageEndsWithTwoAndKeepsThePreviousGame) {
  PrepareDevice();
  SaveTo(1, 3);
  m_file.FlushAllData();
  FillFile(7);
  const std::map<std::string, std::vector<uint8_t>> before = HomeFiles();
  const struct {
    int32_t nandResult;
    const char* body;
  } cases[] = {
      {NAND_RESULT_FATAL_ERROR, "save_failed"},
      {NAND_RESULT_CORRUPT, "option_generic_no_save"},
  };
  for (const auto& c : cases) {
    Run([&] {
      SaveGameTarget screen(nullptr, {2, 1}, 5);
      Frames(screen, 2);
      dialogs.Answer(0);  // overwrite
      Frames(screen, 2);
      ASSERT_EQ(dialogs.Last(), Text("ngc_info_savingdata_body"));
      NANDHostFailNextCall(NANDHostCall::Write, c.nandResult);
      FramesUntil(screen, Text(c.body));
      ASSERT_EQ(dialogs.Last(), Text(c.body)) << c.nandResult;
      EXPECT_EQ(m_simulator.GetPauseCount(), 0u);
      dialogs.Answer(0);
      UntilResult(screen);
      EXPECT_EQ(screen.GetResult(), 2);
    });
    NANDHostReset();
    EXPECT_TRUE(SameFiles(HomeFiles(), before)) << c.nandResult;
  }
  EXPECT_EQ(SlotSeedByte(1), SeedByte(3, 100));
}

TEST_F(SaveGameTargetTest, APowerLossDuringTheWriteLeavesThePreviousGameWhole) {
  PrepareDevice();
  SaveTo(1, 3);
  m_file.FlushAllData();
  FillFile(7);
  const std::map<std::string, std::vector<uint8_t>> before = HomeFiles();
  // The run ends as the console goes dark, with the background thread in the middle of its write:
  // it runs in a child process that ends at once afterwards, and the files are looked at here.
  EXPECT_EXIT(
      {
        const int status = enginetest::RunVirtual([&] {
          ASSERT_TRUE(_background.Init());
          SaveGameTarget screen(nullptr, {2, 1}, 5);
          Frames(screen, 2);
          dialogs.Answer(0);
          Frames(screen, 2);
          NANDHostCutPowerDuringNextWrite(100);
          UntilResult(screen);
          std::_Exit(3);  // never reached: the console is off
        });
        std::_Exit(status == kOSExitPowerOff && NANDHostIsPoweredOff() ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_TRUE(SameFiles(HomeFiles(), before));
  EXPECT_EQ(SlotSeedByte(1), SeedByte(3, 100));
}

TEST_F(SaveGameTargetTest, ADeviceThatGoesAwayEndsWithTwoAndWritesNothing) {
  PrepareDevice();
  const std::map<std::string, std::vector<uint8_t>> before = HomeFiles();
  // Gone at the checks, or silent at the formatted query.
  for (bool silent : {false, true}) {
    for (int answer : {0, 1, 3}) {
      Run([&] {
        SaveGameTarget screen(nullptr, {2, 0}, 4);
        Frame(screen);
        if (silent) {
          m_card.silentQueries = 3;
        } else {
          m_card.removed = true;
        }
        FramesUntil(screen, Text("ngc_ok_deviceremoved_body"));
        ASSERT_EQ(dialogs.Last(), Text("ngc_ok_deviceremoved_body"));
        EXPECT_EQ(dialogs.messages.back().option0, Text("retry"));
        EXPECT_EQ(dialogs.messages.back().option1, Text("cancel"));
        m_card.removed = false;
        m_card.silentQueries = 0;
        dialogs.Answer(answer);
        UntilResult(screen);
        EXPECT_EQ(screen.GetResult(), 2) << answer;
      });
    }
  }
  EXPECT_TRUE(SameFiles(HomeFiles(), before));
}

TEST_F(SaveGameTargetTest, AnUnformattedDeviceIsFormattedOnlyAfterTwoYesesAndCanBeLeft) {
  PrepareDevice();
  const std::string decide = Text("ngc_yesno_format_body");
  const std::string confirm = Text("ngc_yesno_formatconfirm_body");
  const std::string cancel = Text("ngc_yesno_formatcancel_body");
  const struct {
    std::vector<int> answers;  // to the questions in turn, until the format or the end
    bool fails;
    std::vector<std::string> bodies;
    int result;
  } cases[] = {
      {{0, 0}, false, {decide, confirm, Text("ngc_info_formatting_body"), Text("ngc_ok_formatsuccess_body")}, 1},
      {{1, 0}, false, {decide, cancel}, 2},
      {{3, 1, 1, 0}, false, {decide, cancel, decide, cancel}, 2},
      {{0, 1, 0}, false, {decide, confirm, cancel}, 2},
      {{0, 0}, true, {decide, confirm, Text("ngc_info_formatting_body"), Text("ngc_ok_formatfailed_body")}, 4},
  };
  for (const auto& c : cases) {
    m_card.unformatted = true;
    m_card.formatFails = c.fails;
    m_card.formats = 0;
    dialogs.messages.clear();
    Run([&] {
      SaveGameTarget screen(nullptr, {2, 0}, 5);
      Frames(screen, 2);
      for (int answer : c.answers) {
        ASSERT_NE(dialogs.shown, nullptr);
        EXPECT_EQ(dialogs.messages.back().preselected,
                  dialogs.Last() == decide || dialogs.Last() == confirm ? 1 : 0)
            << dialogs.Last();
        dialogs.Answer(answer);
        Frame(screen);
      }
      FramesUntil(screen, Text("ngc_ok_formatfailed_body"));
      FramesUntil(screen, Text("ngc_ok_formatsuccess_body"));
      std::vector<std::string> bodies;
      for (size_t i = 1; i < dialogs.messages.size() && bodies.size() < c.bodies.size(); ++i)
        bodies.push_back(dialogs.messages[i].body);
      EXPECT_EQ(bodies, c.bodies);
      // The success message's "ok" checks again and saves; the failure's "ngc_continue" gives 4.
      if (dialogs.shown != nullptr) dialogs.Answer(c.fails ? 1 : 0);
      UntilResult(screen);
      EXPECT_EQ(screen.GetResult(), c.result);
    });
    const bool formatted = std::find(c.bodies.begin(), c.bodies.end(),
                                     Text("ngc_info_formatting_body")) != c.bodies.end();
    EXPECT_EQ(m_card.formats, formatted ? 1 : 0) << c.answers.size();
  }
}

TEST_F(SaveGameTargetTest, OptionFiveSavesNoHouseAndASaveWithoutASimulatorTakesNoPause) {
  PrepareDevice();
  Globs::pSimulator = nullptr;
  // The house step drops the current house's data before it writes the house; with option 5 the
  // file keeps it.
  for (int options : {4, 5}) {
    m_file.FlushAllData();
    FillFile(7);
    Run([&] {
      SaveGameTarget screen(nullptr, {2, MemorySaveNum_t(options == 4 ? 2 : 0)}, options);
      Frames(screen, 3);
      Frame(screen);
      UntilResult(screen);
      EXPECT_EQ(screen.GetResult(), 1) << options;
    });
    EXPECT_EQ(m_file.GetByID(MakeReconTag('A', 'r', 'r', 'y'), 1, nullptr) != nullptr, options == 5)
        << options;
  }
  EXPECT_EQ(m_simulator.GetPauseCount(), 0u);
}

}  // namespace
