// The family-creation screen as the game shows it on the sample data: booted headless under
// virtual time, the main menu's new game opens family creation (its tutorial message closed with
// A) with the new game's household, two generated Tuks standing in the creation room behind the
// list of their names, "Add a Tuk" and "Done"; the last shown frame equals the reviewed golden
// picture golden/family_creation.png beside this file (TUKS_UPDATE_GOLDEN=1 rewrites it; look at
// it before accepting it). The run happens in a process of its own.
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

namespace {

// The presses after the boot: A on the main menu's first entry (a new game), A on the family
// screen's tutorial message.
constexpr const char* kFamilyPresses[][2] = {
    {"440", "down A"}, {"442", "up A"}, {"900", "down A"}, {"902", "up A"},
};
constexpr int kFamilyFrames = 1000;

// The family screen is up with its two Tuks and no screen of its own over it.
bool g_familyScreenUp = false;

void FamilyFrameRecord(const VIHostRetrace& retrace, void*) {
  if (!retrace.newFrame) return;
  UI::CreateAFamilyTarget* family = _gd.GetCreateAFamilyTarget();
  g_familyScreenUp = family != nullptr && family->GetChildScreen() == nullptr &&
                     family->GetView().GetNumberOfCreatedTuks() == 2;
}

void FamilyFrameRun() {
  const std::filesystem::path root =
      std::filesystem::temp_directory_path() / ("tuks-familyframe-" + std::to_string(getpid()));
  std::filesystem::remove_all(root);
  std::string error;
  if (!WriteSampleRun((root / "disc").string(), (root / "nand").string(), &error) ||
      !WriteSampleTown((root / "disc").string(), &error)) {
    std::fprintf(stderr, "sample data: %s\n", error.c_str());
    std::_Exit(3);
  }
  const std::filesystem::path scriptPath = root / "family.input";
  if (FILE* file = std::fopen(scriptPath.string().c_str(), "w")) {
    std::string script = SampleBootScript(kSampleBootLastPress);
    for (const auto& press : kFamilyPresses) script += std::string(press[0]) + " remote0 " + press[1] + "\n";
    std::fputs(script.c_str(), file);
    std::fclose(file);
  }
  InstallProgramHooks();
  LauncherSetDataIndexFiles({"DATA/INDEX.IND", "DATA/INDEX1.IND"});
  VIHostAddRetraceListener(&FamilyFrameRecord, nullptr);
  const std::filesystem::path frames = root / "frames";
  std::vector<std::string> args = {"tuks",   "--headless", "--time",  "virtual",
                                   "--data", (root / "disc").string(), "--nand",
                                   (root / "nand").string(), "--input", scriptPath.string(),
                                   "--frames", std::to_string(kFamilyFrames),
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
      read ? gxgolden::MatchesGolden(gxgolden::GoldenDirBeside(__FILE__), "family_creation", rgb, width,
                                     height)
           : ::testing::AssertionFailure() << "no frame read";
  std::fprintf(stderr, "status %d; family screen %d; %s\n", status, int(g_familyScreenUp),
               golden ? "golden" : golden.message());
  std::filesystem::remove_all(root);
  std::_Exit(0);
}

TEST(FamilyCreationFrameDeathTest, TheFamilyCreationFrameEqualsTheGoldenPicture) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(FamilyFrameRun(), testing::ExitedWithCode(0), "status 0; family screen 1; golden\n$");
}

}  // namespace
