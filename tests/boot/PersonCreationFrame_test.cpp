// The person-creation screen as the game shows it on the sample data: booted headless under
// virtual time, the main menu's new game opens family creation (its tutorial message closed with
// A), "Add a Tuk" and "New Tuk" open the person-creation screen with a random Tuk standing in the
// creation room, and the last shown frame equals the reviewed golden picture
// golden/person_creation.png beside this file (TUKS_UPDATE_GOLDEN=1 rewrites it; look at it before
// accepting it). The run happens in a process of its own.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Main.h"
#include "game/app/GameData.h"
#include "game/statemachine/StateMachine.h"
#include "game/statemachine/StateMachineManager.h"
#include "game/statemachine/TheTuksStateMachine.h"
#include "platform/gx/GXGoldenCheck.h"
#include "platform/gx/GXPngWriter.h"
#include "platform/host/Launcher.h"
#include "platform/vi/VIHost.h"
#include "program/ProgramHooks.h"
#include "tools/sampledata/SampleData.h"
#include "ui/targets/CreateAFamilyTarget.h"
#include "ui/targets/CreateATukTarget.h"

namespace {

// The presses after the boot: A on the main menu's first entry (a new game), A on the family
// screen's tutorial message, the stick down twice to "Add a Tuk", A, A on "New Tuk".
constexpr const char* kCreationPresses[][2] = {
    {"440", "down A"}, {"442", "up A"},    {"900", "down A"},       {"902", "up A"},
    {"960", "stick 0 -1"}, {"964", "stick 0 0"}, {"990", "stick 0 -1"}, {"994", "stick 0 0"},
    {"1020", "down A"}, {"1022", "up A"},  {"1050", "down A"},      {"1052", "up A"},
};
constexpr int kCreationFrames = 1200;

bool g_personScreenUp = false;

void CreationFrameRecord(const VIHostRetrace& retrace, void*) {
  if (!retrace.newFrame) return;
  UI::CreateAFamilyTarget* family = _gd.GetCreateAFamilyTarget();
  g_personScreenUp = family != nullptr && dynamic_cast<UI::CreateATukTarget*>(family->GetChildScreen()) != nullptr;
}

void CreationFrameRun() {
  const std::filesystem::path root =
      std::filesystem::temp_directory_path() / ("tuks-creationframe-" + std::to_string(getpid()));
  std::filesystem::remove_all(root);
  std::string error;
  if (!WriteSampleRun((root / "disc").string(), (root / "nand").string(), &error) ||
      !WriteSampleTown((root / "disc").string(), &error)) {
    std::fprintf(stderr, "sample data: %s\n", error.c_str());
    std::_Exit(3);
  }
  const std::filesystem::path scriptPath = root / "creation.input";
  if (FILE* file = std::fopen(scriptPath.string().c_str(), "w")) {
    std::string script = SampleBootScript(kSampleBootLastPress);
    for (const auto& press : kCreationPresses) script += std::string(press[0]) + " remote0 " + press[1] + "\n";
    std::fputs(script.c_str(), file);
    std::fclose(file);
  }
  InstallProgramHooks();
  LauncherSetDataIndexFiles({"DATA/INDEX.IND", "DATA/INDEX1.IND"});
  VIHostAddRetraceListener(&CreationFrameRecord, nullptr);
  const std::filesystem::path frames = root / "frames";
  std::vector<std::string> args = {"tuks",   "--headless", "--time",  "virtual",
                                   "--data", (root / "disc").string(), "--nand",
                                   (root / "nand").string(), "--input", scriptPath.string(),
                                   "--frames", std::to_string(kCreationFrames),
                                   "--dump-frames", frames.string()};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const int status = LauncherMain(int(args.size()), argv.data(), &GameMain);
  std::string last;
  for (const auto& entry : std::filesystem::directory_iterator(frames)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("frame-", 0) == 0 && name > last) last = name;
  }
  std::vector<uint8_t> rgb;
  int width = 0, height = 0;
  const bool read = !last.empty() && GXPngReadRgb((frames / last).string().c_str(), rgb, &width, &height);
  const ::testing::AssertionResult golden =
      read ? gxgolden::MatchesGolden(gxgolden::GoldenDirBeside(__FILE__), "person_creation", rgb, width,
                                     height)
           : ::testing::AssertionFailure() << "no frame read";
  std::fprintf(stderr, "status %d; person screen %d; %s\n", status, int(g_personScreenUp),
               golden ? "golden" : golden.message());
  std::filesystem::remove_all(root);
  std::_Exit(0);
}

TEST(PersonCreationFrameDeathTest, ThePersonCreationFrameEqualsTheGoldenPicture) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(CreationFrameRun(), testing::ExitedWithCode(0), "status 0; person screen 1; golden\n$");
}

}  // namespace
