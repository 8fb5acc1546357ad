// The game program on bad data, run as ./run runs it (headless, virtual time, the sample data set
// and a controller script), in a child process each, since the program starts once per process:
// - a data set that lacks one of its files: what the boot cannot load is left out with a report and
//   the run goes on into the main menu, except without a resource index, where the launch stops with
//   the usage status and names the folder;
// - a damaged save slot in the internal memory (bytes changed, or the file cut short): the main menu
//   counts it as a damaged save, shows it among the saved games, answers the choice of it with the
//   load-failed message, and the run goes on in the main menu until the power button ends it.
// - the sample household's data damaged (no walk animation, a skeleton cut short, a level file cut
//   short) or its save naming a house the town has no lot for: each fault is said and the loaded
//   household lives on in live mode until the power button ends the run.
// Each run's report is printed by the child for the parent to match: the game's own output (its
// reports), the summary line, the exit status, the game flow's states and what the main menu showed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/DataFault.h"
#include "engine/core/Main.h"
#include "engine/resource/EResourceManager.h"
#include "engine/ngc/ENgcEngine.h"
#include "game/app/GameData.h"
#include "game/app/RunStatus.h"
#include "game/statemachine/StateMachine.h"
#include "game/statemachine/StateMachineManager.h"
#include "game/statemachine/TheTuksStateMachine.h"
#include "platform/host/Launcher.h"
#include "platform/vi/VIHost.h"
#include "program/ProgramHooks.h"
#include "tools/resindex/GlobalIndexWriter.h"
#include "tools/sampledata/SampleAnimations.h"
#include "tools/sampledata/SampleData.h"
#include "tools/sampledata/SampleSaveDevice.h"
#include "ui/targets/MainMenuTarget.h"
#include "ui/targets/NewTrcTarget.h"

// As in the program, plain new places the game's objects on the heaps, but only inside a run: the
// household tests of this program keep the host's new.
namespace {
bool g_badRunNewOnHeaps = false;
}  // namespace
bool QvPlainNewOnHeaps() { return g_badRunNewOnHeaps; }

namespace {

// What the run showed, frame by frame, each change once: the game flow's states, and the main
// menu's page, its count of damaged saves and the system message over it.
std::vector<int32_t> g_badRunStates;
std::string g_badRunMenu;
std::string g_badRunMenuNow;

bool g_badRunDiscError = false;

void BadRunRecord(const VIHostRetrace& retrace, void*) {
  if (ENgcEngine::IsDisplayingErrorMessage()) g_badRunDiscError = true;
  if (!retrace.newFrame) return;
  // Under virtual time a retrace comes while every game thread waits: the game's objects are
  // between frames.
  StateMachine* flow = StateMachineManager::FindMachineById(TheTuksStateMachine::kMachineId);
  const int32_t state = flow != nullptr ? flow->GetCurStateId() : -1;
  if (state >= 0 && (g_badRunStates.empty() || g_badRunStates.back() != state))
    g_badRunStates.push_back(state);
  std::string menu;
  if (UI::MainMenuTarget* target = _gd.GetMainMenuTarget()) {
    menu = target->IsLoadGamePage() ? "saved games" : "main page";
    menu += " (damaged " + std::to_string(target->GetInvalidSaves()) + ", valid " +
            std::to_string(target->GetValidSaves()) + ")";
    UI::NewTrcTarget* messages = UI::NewTrcTarget::Get();
    if (messages != nullptr && messages->IsShowing())
      menu += " message of " + std::to_string(messages->GetNumButtons()) + " buttons";
  }
  if (!menu.empty() && menu != g_badRunMenuNow) g_badRunMenu += "; " + menu;
  g_badRunMenuNow = menu;
}

std::string BadRunReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// One run of the program: its disc, internal memory and controller script, and how many frames
// it shows before the power button.
struct BadRunSetup {
  std::string disc;
  std::string nand;
  std::string script;
  int frames = 900;
};

// In the child: runs the program's main as the program does with ./run's options, then prints the
// game's own output (the summary line last), "status <exit status>", "states <ids>" and "menu <what it
// showed>" on the standard error and ends the child with status 0.
void RunTheProgram(const BadRunSetup& setup) {
  InstallProgramHooks();
  LauncherSetDataIndexFiles({"DATA/INDEX.IND", "DATA/INDEX1.IND"});
  LauncherSetStatusReporter(&CopyPublishedRunStatus);
  SetDataFaultReporter(&LauncherDataFault);
  VIHostAddRetraceListener(&BadRunRecord, nullptr);
  std::vector<std::string> args = {"tuks",     "--headless", "--time",  "virtual",
                                   "--data",   setup.disc,   "--nand",  setup.nand,
                                   "--input",  setup.script, "--frames", std::to_string(setup.frames)};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::fflush(nullptr);
  const std::string outPath = setup.nand + ".out";
  const std::string errPath = setup.nand + ".err";
  const int savedOut = dup(STDOUT_FILENO);
  const int savedErr = dup(STDERR_FILENO);
  const int outFile = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const int errFile = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (savedOut < 0 || savedErr < 0 || outFile < 0 || errFile < 0) std::_Exit(3);
  dup2(outFile, STDOUT_FILENO);
  dup2(errFile, STDERR_FILENO);
  g_badRunNewOnHeaps = true;
  const int status = LauncherMain(int(args.size()), argv.data(), &GameMain);
  std::fflush(nullptr);
  dup2(savedOut, STDOUT_FILENO);
  dup2(savedErr, STDERR_FILENO);
  std::string states;
  for (int32_t s : g_badRunStates) states += " " + std::to_string(s);
  // The game's reports and the launcher's words on the standard error, then the reports on the
  // standard output, whose last line is the summary.
  dprintf(STDERR_FILENO, "%s", BadRunReadFile(errPath).c_str());
  dprintf(STDERR_FILENO, "%s", BadRunReadFile(outPath).c_str());
  dprintf(STDERR_FILENO, "status %d\nstates%s\nmenu%s\n", status, states.c_str(),
          g_badRunMenu.c_str());
  if (g_badRunDiscError) dprintf(STDERR_FILENO, "disc error shown\n");
  std::_Exit(0);
}

// A folder of its own for each test, removed at the end.
class BadDataRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each run is a fork of this process at the run: the files the test made and changed before
    // it are the run's (the game's threads exist only in the child).
    GTEST_FLAG_SET(death_test_style, "fast");
    m_root = (std::filesystem::temp_directory_path() /
              ("tuks-baddata-" + std::to_string(getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name()))
                 .string();
    std::filesystem::remove_all(m_root);
    std::filesystem::create_directories(m_root);
    m_setup.disc = m_root + "/disc";
    m_setup.nand = m_root + "/nand";
    m_setup.script = m_root + "/boot.input";
    std::string error;
    ASSERT_TRUE(WriteSampleData(m_setup.disc, &error)) << error;
    Script("");
  }
  void TearDown() override { std::filesystem::remove_all(m_root); }

  // The sample boot's presses (into the main menu), then `more` lines of the script.
  void Script(const std::string& more) {
    std::ofstream out(m_setup.script, std::ios::binary);
    out << SampleBootScript(kSampleBootLastPress) << more;
  }

  std::string m_root;
  BadRunSetup m_setup;
};

// The summary of a run that the power button ended in the main menu.
constexpr const char* kInTheMainMenu =
    "stopped: power off; state main menu; retraces [0-9]+; frames [0-9]+; console time "
    "[0-9.]+ s\nstatus 0\nstates 1 2 4 7 8 9 10\n";

TEST_F(BadDataRunTest, AFileMissingFromTheDataSetIsReportedAndTheRunGoesOnOrStopsCleanly) {
  struct Case {
    std::string file;      // deleted from the written set
    std::string expected;  // what the run's report must hold
  } cases[] = {
      // The quick data the boot loads, and the objects database with the commodity tuning.
      {ArchiveWriter::ArchiveName("quickdatas"),
       "quick data TUKSUI did not load.*quick data ZARQUI did not load.*"
       "quick data CREATEATUK did not load.*CommodityTuningData.*missing.*" +
           std::string(kInTheMainMenu)},
      // Without its index the disc holds nothing the game can find: the launch stops.
      {GlobalIndexWriter::IndexFileName(0),
       "the data folder [^\n]*/disc holds no resource index \\(DATA/INDEX.IND.*\n"
       "status 64\nstates\nmenu\n$"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    ASSERT_TRUE(std::filesystem::remove(m_setup.disc + "/" + c.file)) << c.file;
    EXPECT_EXIT(RunTheProgram(m_setup), testing::ExitedWithCode(0), c.expected);
    std::string error;
    ASSERT_TRUE(WriteSampleData(m_setup.disc, &error)) << error;
    std::filesystem::remove_all(m_setup.nand);
  }
}

// Data the game cannot go on without: the data sets' archive (the flow waits on the data sets), the
// UI's archive (the root movie never becomes ready) and a damaged resource index. Each is said with
// the program's name, naming the data folder and the file; the screen shows the console's
// disc-read error, and the run ends two seconds later with status 65 instead of waiting for ever.
TEST_F(BadDataRunTest, DataTheGameCannotGoOnWithoutEndTheRunWithAMessageAndStatus65) {
  const std::string index = m_setup.disc + "/" + GlobalIndexWriter::IndexFileName(0);
  struct Case {
    std::string what;
    std::function<void()> damage;
    std::string says;
  } cases[] = {
      {"no data sets",
       [&] { std::filesystem::remove(m_setup.disc + "/" + ArchiveWriter::ArchiveName("datasets")); },
       "the archive DATA/DATASETS.ARC, which the resource index lists, cannot be read"},
      {"no screens",
       [&] { std::filesystem::remove(m_setup.disc + "/" + ArchiveWriter::ArchiveName("flashes")); },
       "the user interface's movie pvn7_root did not load from the archive DATA/FLASHES.ARC"},
      {"a damaged index", [&] { std::ofstream(index, std::ios::binary) << "not an index"; },
       "the resource index DATA/INDEX.IND fails its checks: [0-9]+ blocks, at most 62 are "
       "supported"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.damage();
    EXPECT_EXIT(RunTheProgram(m_setup), testing::ExitedWithCode(0),
                "tuks: the data folder [^\n]*/disc cannot be used: " + c.says +
                    "; \\./run writes the sample data set afresh into build/run/disc\n"
                    ".*stopped: power off; [^\n]*\nstatus 65\n.*disc error shown\n$");
    std::string error;
    ASSERT_TRUE(WriteSampleData(m_setup.disc, &error)) << error;
    std::filesystem::remove_all(m_setup.nand);
  }
}

// The first run's main menu reserves the three save files (zero-filled, no saved game in them);
// then slot 1 is damaged. The second run's main menu counts one damaged save and no valid one; the
// player goes to the saved games (the nunchuk stick down, A), where the damaged slot is the one
// selected, and chooses it (A): the load-failed message with its two buttons comes up, and its
// first button ("continue", A) leaves the slot as it was and the player in the saved games. The
// run goes on until the power button. (The sample root movie does not take a screen's input away
// while a message is up, so the press that answers the message reaches the saved games as well,
// which choose the damaged slot again: what follows the answer is not matched.)
TEST_F(BadDataRunTest, ADamagedSaveSlotIsShownAndItsLoadAnsweredAndTheRunGoesOn) {
  m_setup.frames = 620;  // the last press is at 560
  EXPECT_EXIT(RunTheProgram(m_setup), testing::ExitedWithCode(0),
              std::string(kInTheMainMenu) + "menu; main page \\(damaged 0, valid 0\\).*$");
  const std::string slot = m_setup.nand + "/SaveGame-1";
  std::string files;
  if (std::filesystem::exists(m_setup.nand))
    for (const auto& f : std::filesystem::recursive_directory_iterator(m_setup.nand))
      files += " " + f.path().string();
  ASSERT_TRUE(std::filesystem::exists(slot)) << "internal memory:" << files;
  const auto size = std::filesystem::file_size(slot);
  struct Damage {
    const char* what;
    std::function<void()> make;
  } damages[] = {
      {"a byte changed",
       [&] {
         std::fstream file(slot, std::ios::in | std::ios::out | std::ios::binary);
         file.seekp(std::streamoff(size / 2));
         file.put(char(0x5A));
       }},
      {"cut short", [&] { std::filesystem::resize_file(slot, size / 2); }},
  };
  Script(
      "400 remote0 stick 0 -1\n404 remote0 stick 0 0\n"
      "440 remote0 down A\n442 remote0 up A\n"
      "480 remote0 down A\n482 remote0 up A\n"
      "560 remote0 down A\n561 remote0 up A\n");
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.what);
    d.make();
    EXPECT_EXIT(RunTheProgram(m_setup), testing::ExitedWithCode(0),
                std::string(kInTheMainMenu) +
                    "menu; main page \\(damaged 1, valid 0\\); "
                    "saved games \\(damaged 1, valid 0\\); "
                    "saved games \\(damaged 1, valid 0\\) message of 2 buttons; "
                    "saved games \\(damaged 1, valid 0\\)(; [^\n]*)?\n$");
    // The slot was left as it was: still there, still damaged.
    ASSERT_TRUE(std::filesystem::exists(slot));
  }
}

// The sample household's save in slot 1 of the internal memory, with its family in familyHouse,
// written by the game's own save code in a child process (the save sets up the engine's resource
// managers).
void WriteSaveSlot(const std::string& disc, const std::string& nand, int familyHouse) {
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    std::string error;
    const bool written = WriteSampleSaveDevice(disc, nand, &error, familyHouse);
    if (!written) std::fprintf(stderr, "save slot: %s\n", error.c_str());
    std::_Exit(written ? 0 : 1);
  }
  int status = -1;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the save slot was not written";
}

// The main menu's load of slot 1 (the stick down to "load a game", A for the saved games, A on
// the slot): live mode runs on the household's lot from about frame 560.
constexpr const char* kLoadSlotOne =
    "420 remote0 stick 0 -1\n424 remote0 stick 0 0\n"
    "440 remote0 down A\n442 remote0 up A\n"
    "480 remote0 down A\n482 remote0 up A\n";

// A resource id as the game's reports print it.
std::string Hex8(uint32_t id) {
  char text[16];
  std::snprintf(text, sizeof text, "%08x", id);
  return text;
}

// The household's data damaged on the disc, and the save loaded from the main menu: each fault is
// said once in the game's output, and live mode runs on the lot with the household until the power
// button.
// - Without the walk animation the disc's index has no resource of its id: the controller starts
//   no track for it (the Tuks keep the pose they had) and says so once for the id.
// - A skeleton file cut short fails its load: there is no character of the rig's id, the persons'
//   controllers keep none, and the manager says which file it refused.
// - A level file cut short gives no level: the level's reader says what it could not read, and
//   the lot is drawn without the level's sky and ground.
class DamagedHouseholdDataTest : public BadDataRunTest {
 protected:
  // The data set written with `change`, the household's save in slot 1, the run: it says `says`
  // and goes on in live mode until the power button.
  void RunOn(const std::function<void(std::vector<SampleResource>&)>& change,
             const std::string& says) {
    std::string error;
    ASSERT_TRUE(WriteSampleData(m_setup.disc, change, &error)) << error;
    std::filesystem::remove_all(m_setup.nand);
    WriteSaveSlot(m_setup.disc, m_setup.nand, 1);
    m_setup.frames = 900;
    Script(kLoadSlotOne);
    EXPECT_EXIT(RunTheProgram(m_setup), testing::ExitedWithCode(0),
                says + ".*stopped: power off; state live mode; [^\n]*\nstatus 0\n"
                       "states 1 2 4 7 8 9 10 11 13 14 19 14\n");
  }
};

TEST_F(DamagedHouseholdDataTest, WithoutTheWalkAnimationItIsSaidAndLiveModeRunsOn) {
  RunOn(
      [](std::vector<SampleResource>& set) {
        set.erase(std::remove_if(set.begin(), set.end(),
                                 [](const SampleResource& r) {
                                   return r.type == "animations" && r.name == kSampleWalkAnim;
                                 }),
                  set.end());
      },
      "animation " + Hex8(EResourceManager::CalcId(kSampleWalkAnim, true)) +
          " did not load: the track is not started\n");
}

TEST_F(DamagedHouseholdDataTest, ASkeletonCutShortIsSaidAndLiveModeRunsOn) {
  RunOn(
      [](std::vector<SampleResource>& set) {
        for (SampleResource& r : set)
          if (r.type == "characters" && r.name == kSampleAdultSkeleton)
            r.bytes.resize(r.bytes.size() / 2);
      },
      "character " + Hex8(EResourceManager::CalcId(kSampleAdultSkeleton, true)) +
          ": the file of [0-9]+ bytes is damaged; it is not loaded\n");
}

TEST_F(DamagedHouseholdDataTest, ALevelFileCutShortIsSaidAndLiveModeRunsOn) {
  RunOn(
      [](std::vector<SampleResource>& set) {
        for (SampleResource& r : set)
          if (r.type == "levels") r.bytes.resize(r.bytes.size() / 3);
      },
      "level: the file holds no level\n");
}

// A save whose household lives in a house the town has no lot for (house 9): nothing in the load
// looks the house up, so the main menu loads the save as any other and live mode runs on the lot
// the save holds (house 1's), where the household lives as if its home were out of town; the run
// goes on until the power button.
TEST_F(BadDataRunTest, ASaveWhoseHouseholdLivesOnNoLotLoadsAndLiveModeRunsOn) {
  m_setup.frames = 900;
  Script(kLoadSlotOne);
  WriteSaveSlot(m_setup.disc, m_setup.nand, 9);
  EXPECT_EXIT(RunTheProgram(m_setup), testing::ExitedWithCode(0),
              "stopped: power off; state live mode; [^\n]*; persons [1-9][0-9]*; [^\n]*\n"
              "status 0\nstates 1 2 4 7 8 9 10 11 13 14 19 14\n");
}

}  // namespace
