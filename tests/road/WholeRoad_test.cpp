// The whole road of a new game, walked by the game program as ./run starts it, with the script
// tools/sampledata/wholeroad.input in place of the main road's: the data set and internal memory
// that ./run writes, the boot, the main menu's new game, family creation with the new game's
// household and its Done, live mode, where the town view's entry map opens; the empty lot picked,
// bought and moved into, the save question answered no, live mode on the new lot, build/buy mode
// where the cottage's shell, a bed, a fridge and a phone are bought and put down and a short wall
// is built inside the cottage; the phone's "Find a Job" through the pie menu, the career selection
// accepted, the household living on by itself through the new worker's work day, the pause menu's
// save and quit, and the load of the save. The run happens in a child process (the program starts
// once per process).
//
// - The flow goes through the states in the game's order: the main menu, the pre-game states,
//   family creation, back to the pre-game set-up and into the level; after the quit the main
//   menu, and the load into the level again, where the run ends.
// - The entry map opens only after the level runs and is gone before the end; no other town view
//   opens on the way.
// - The household starts with the new game's funds in house 1; once it has bought the empty lot
//   it lives in house 5 with the funds less the lot's terrain price, and then less the shell's,
//   the bed's, the fridge's, the phone's and the wall's prices in that order; the loaded save has
//   the bed and the fridge, the cottage's walls and the job.
// - The player's lot gets the cottage's walls and then the new wall.
// - The career selection opens and its acceptance gives the selected Tuk the career; the
//   career selection is a reviewed golden picture.
// - The game's own log has the new worker's car pool warning it and being sent for it, and a
//   social interaction between a member of the household and a visitor the spawner brought that
//   changes a liking.
// - After the load the worker, left alone by the player, walks to work, where the career action
//   screen shows (a reviewed golden picture), and leaves work at the shift's end.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Main.h"
#include "game/app/EGlobal.h"
#include "game/app/GameData.h"
#include "game/app/RunStatus.h"
#include "game/level/lots/LogicalLot.h"
#include "game/level/lots/LotsLayout.h"
#include "game/simulator/goals/CareerManager.h"
#include "game/simulator/objects/ObjSelector.h"
#include "game/simulator/objects/ObjectModule.h"
#include "game/simulator/persons/Family.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/InteractionReport.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/cXPerson.h"
#include "game/simulator/routing/TileDataSet.h"
#include "game/simulator/social/RelationshipManager.h"
#include "game/statemachine/StateMachine.h"
#include "game/statemachine/StateMachineManager.h"
#include "game/statemachine/TheTuksStateMachine.h"
#include "platform/gx/GXGoldenCheck.h"
#include "platform/gx/GXHost.h"
#include "platform/host/Launcher.h"
#include "platform/vi/VIHost.h"
#include "program/ProgramHooks.h"
#include "tools/sampledata/SampleData.h"
#include "tools/sampledata/SampleHousehold.h"
#include "tools/sampledata/SampleShell.h"
#include "ui/targets/InGameTarget.h"
#include "ui/targets/livemode/CareerActionTarget.h"
#include "ui/targets/livemode/CareerSelectionTarget.h"
#include "ui/targets/town/TownViewTarget.h"

namespace {

// What the run went through, one line per change at the shown frames (in the run's child):
// "flow N" for the game flow's state, "town M" when a town view of mode M opens and "town -"
// when it goes, "home H funds F" for the selected Tuk's household, "beds B fridges F" for the
// sample beds and fridges among the live objects, "liking L" for how much the selected Tuk
// likes the other member of its household (whole points).
std::string g_wholeTrace;

// The career screens' reviewed golden pictures (golden/ beside this file; TUKS_UPDATE_GOLDEN=1
// rewrites them, look at them before accepting them): the career selection a number of frames
// after it opens, and the career action screen likewise, each once (the action screen later, once
// the notices of the arrival at work have left the screen).
constexpr int kScreenSettleFrames = 40;
constexpr int kActionSettleFrames = 200;

void WholeGolden(const VIHostRetrace& retrace, const std::string& screens) {
  static int s_selectionFrames = 0, s_actionFrames = 0;
  const bool selection = screens.find("PPC") != std::string::npos;
  const bool action = screens.find("CA1") != std::string::npos;
  s_selectionFrames = selection ? s_selectionFrames + 1 : 0;
  s_actionFrames = action ? s_actionFrames + 1 : 0;
  const char* name = nullptr;
  static bool s_selectionTaken = false, s_actionTaken = false;
  if (s_selectionFrames == kScreenSettleFrames && !s_selectionTaken) {
    s_selectionTaken = true;
    name = "career_selection";
  } else if (s_actionFrames == kActionSettleFrames && !s_actionTaken) {
    s_actionTaken = true;
    name = "career_action";
  }
  if (name == nullptr || retrace.frameBuffer == nullptr) return;
  std::vector<uint8_t> rgb;
  const ::testing::AssertionResult golden =
      GXHostXfbToRgb(retrace.frameBuffer, retrace.width, retrace.height, rgb)
          ? gxgolden::MatchesGolden(gxgolden::GoldenDirBeside(__FILE__), name, rgb,
                                    retrace.width, retrace.height)
          : ::testing::AssertionFailure() << "no picture";
  g_wholeTrace += std::string("golden ") + name + " " + (golden ? "matches" : golden.message()) +
                  "\n";
}

void WholeRecord(const VIHostRetrace& retrace, void*) {
  static int32_t s_flow = -1;
  static int32_t s_town = -2;
  static std::string s_home;
  if (!retrace.newFrame) return;
  StateMachine* flow = StateMachineManager::FindMachineById(TheTuksStateMachine::kMachineId);
  const int32_t state = flow != nullptr ? flow->GetCurStateId() : -1;
  if (state >= 0 && state != s_flow) {
    s_flow = state;
    g_wholeTrace += "flow " + std::to_string(state) + "\n";
  }
  const InGameTarget* arbiter = _gd.GetInGameTarget();
  const UI::TownViewTarget* view = arbiter != nullptr ? arbiter->GetTownView() : nullptr;
  const int32_t town = view != nullptr ? int32_t(view->GetTownViewMode()) : -1;
  if (town != s_town) {
    if (s_town != -2 || town != -1)
      g_wholeTrace += town < 0 ? std::string("town -\n") : "town " + std::to_string(town) + "\n";
    s_town = town;
  }
  static std::string s_objects;
  static std::string s_liking;
  ObjectModule* objects = GetObjectModule();
  if (objects != nullptr) {
    int beds = 0, fridges = 0;
    for (cXObject* o : objects->GetObjects()) {
      beds += o->GetDefinitionGUID() == uint32_t(SampleHousehold::kBedGuid) ? 1 : 0;
      fridges += o->GetDefinitionGUID() == uint32_t(SampleHousehold::kFridgeGuid) ? 1 : 0;
    }
    const std::string line =
        "beds " + std::to_string(beds) + " fridges " + std::to_string(fridges) + "\n";
    if (line != s_objects) {
      s_objects = line;
      g_wholeTrace += line;
    }
  }
  // The player's lot's wall tiles (both sides of a wall hold it) and the career screens.
  static std::string s_walls, s_screens;
  if (LotsLayout* layout = LotsLayout::GetInstance()) {
    LogicalLot* lot = layout->GetPlayerLogicalLot();
    std::shared_ptr<TileDataSet> tiles = lot != nullptr ? lot->GetTileDataSet() : nullptr;
    if (tiles != nullptr) {
      int walls = 0;
      for (int x = 0; x < tiles->GetXSize(); ++x)
        for (int y = 0; y < tiles->GetYSize(); ++y)
          walls += tiles->GetWallLayer().GetWallTile(CTilePt(x, y, 1)).HasWall() ? 1 : 0;
      const std::string line = "walls " + std::to_string(walls) + "\n";
      if (line != s_walls) {
        s_walls = line;
        g_wholeTrace += line;
      }
    }
  }
  const std::string screens =
      std::string("screens ") +
      (arbiter != nullptr && arbiter->GetCareerSelection() != nullptr ? "PPC" : "-") + " " +
      (arbiter != nullptr && arbiter->GetCareerAction() != nullptr ? "CA1" : "-") + "\n";
  if (screens != s_screens) {
    s_screens = screens;
    g_wholeTrace += screens;
  }
  WholeGolden(retrace, screens);
  const cXPerson* person = _globals.GetSelectedPerson();
  Neighbor* record = person != nullptr ? person->GetNeighbor() : nullptr;
  const Family* family = record != nullptr ? record->GetFamily() : nullptr;
  if (family == nullptr) return;
  static std::string s_career;
  if (const Simulation::Careers::CareerManager* careers = record->GetCareerManager()) {
    const std::string line = "career " + std::to_string(careers->GetCareerID(false)) + "\n";
    if (line != s_career) {
      s_career = line;
      g_wholeTrace += line;
    }
  }
  // The household's members as the game's log names them ("Tuk <id> <GUID>"), once each.
  static std::vector<std::string> s_members;
  if (objects != nullptr) {
    for (cXObject* o : objects->GetPersonList()) {
      auto* member = static_cast<cXPerson*>(o);
      const Neighbor* them = member->GetNeighbor();
      const ObjSelector* selector = member->GetSelector();
      if (them == nullptr || them->GetFamily() != family || selector == nullptr) continue;
      char name[48];
      std::snprintf(name, sizeof name, "Tuk %d %08X", int(member->GetID()),
                    unsigned(selector->GetGUID()));
      if (std::find(s_members.begin(), s_members.end(), name) != s_members.end()) continue;
      s_members.push_back(name);
      g_wholeTrace += std::string("member ") + name + "\n";
    }
  }
  auto* relationships = GetRelationshipManager();
  if (objects != nullptr && relationships != nullptr) {
    for (cXObject* o : objects->GetPersonList()) {
      auto* other = static_cast<cXPerson*>(o);
      Neighbor* them = other != person ? other->GetNeighbor() : nullptr;
      if (them == nullptr || them->GetFamily() != family) continue;
      const auto* rel = relationships->GetRelationship(record, them, false);
      const std::string line =
          rel != nullptr ? "liking " + std::to_string(int(rel->GetLTR()->GetLiking())) + "\n" : "";
      if (!line.empty() && line != s_liking) {
        s_liking = line;
        g_wholeTrace += line;
      }
      break;
    }
  }
  const std::string home = "home " + std::to_string(family->GetHouseNumber()) + " funds " +
                           std::to_string(family->GetFunds()) + "\n";
  if (home != s_home) {
    s_home = home;
    g_wholeTrace += home;
  }
}

std::string WholeReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The first child: the sample run's data under dir with the new game's town, as ./run's data
// builder writes them (the town is saved by the game's own code, which sets up the engine's
// resource managers: a process of its own). Never returns.
[[noreturn]] void WholeDataChild(const std::string& dir) {
  std::string error;
  if (!WriteSampleRun(dir + "/disc", dir + "/nand", &error) ||
      !WriteSampleTown(dir + "/disc", &error)) {
    std::fprintf(stderr, "sample data: %s\n", error.c_str());
    std::_Exit(3);
  }
  std::_Exit(0);
}

// The second child: the program as ./run starts it, with the whole road's script. Never returns.
[[noreturn]] void WholeRunChild(const std::string& dir) {
  std::vector<std::string> args = {
      "tuks",    "--headless",
      "--time",  "virtual",
      "--data",  dir + "/disc",
      "--nand",  dir + "/nand",
      "--log",   dir + "/log.txt",
      "--input", std::string(TUKS_SOURCE_DIR) + "/tools/sampledata/wholeroad.input"};
  InstallProgramHooks();
  SetInteractionReporter(&LauncherLog);
  LauncherSetDataIndexFiles({"DATA/INDEX.IND", "DATA/INDEX1.IND"});
  LauncherSetStatusReporter(&CopyPublishedRunStatus);
  VIHostAddRetraceListener(&WholeRecord, nullptr);
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::fflush(nullptr);
  if (std::freopen((dir + "/summary.txt").c_str(), "w", stdout) == nullptr ||
      std::freopen((dir + "/err.txt").c_str(), "w", stderr) == nullptr)
    std::_Exit(3);
  const int status = LauncherMain(int(args.size()), argv.data(), &GameMain);
  std::fflush(nullptr);
  std::ofstream(dir + "/trace.txt", std::ios::binary) << g_wholeTrace;
  std::_Exit(status);
}

int WholeRun(const std::string& dir) {
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  int status = -1;
  for (void (*run)(const std::string&) : {&WholeDataChild, &WholeRunChild}) {
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) run(dir);
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    if (WEXITSTATUS(status) != 0) break;
  }
  return WEXITSTATUS(status);
}

std::vector<std::string> WholeLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

TEST(WholeRoadTest, ANewHouseholdMovesInFurnishesItsLotLivesSavesAndLoadsBack) {
  const std::string dir =
      (std::filesystem::temp_directory_path() / ("tuks-wholeroad-" + std::to_string(getpid())))
          .string();
  ASSERT_EQ(WholeRun(dir), 0) << WholeReadFile(dir + "/err.txt");
  const std::string summary = WholeReadFile(dir + "/summary.txt");
  EXPECT_NE(summary.find("stopped: power off; state live mode;"), std::string::npos) << summary;
  const std::string traceText = WholeReadFile(dir + "/trace.txt");

  // The flow from the main menu on: the new game's set-up, family creation, the level; then the
  // pause menu's quit back to the main menu and the load of the save into the level again.
  const std::vector<std::string> lines = WholeLines(traceText);
  std::vector<std::string> road;
  bool menu = false;
  for (const std::string& line : lines) {
    menu = menu || line == "flow 10";
    if (menu) road.push_back(line);
  }
  std::vector<std::string> flow, town;
  for (const std::string& line : road) {
    if (line.rfind("flow ", 0) == 0) flow.push_back(line.substr(5));
    if (line.rfind("town ", 0) == 0) town.push_back(line.substr(5));
  }
  EXPECT_EQ(flow, (std::vector<std::string>{"10", "11", "13", "12", "13", "14", "19", "14", "10",
                                            "9", "10", "11", "13", "14", "19", "14"}))
      << traceText;
  EXPECT_EQ(town, (std::vector<std::string>{"0", "-"})) << "the entry map, once";

  auto at = [&road](const std::string& line, size_t from) {
    for (size_t i = from; i < road.size(); ++i)
      if (road[i] == line) return i;
    return road.size();
  };
  // In order: the level runs, the entry map opens over the household of house 1 with the new
  // game's funds, the household buys lot 5 for its terrain price and the map goes; build/buy
  // sells it the cottage's shell, a bed, a fridge and a phone, each put down on the lot, and a
  // short wall inside the cottage.
  const int lot = 1200, bed = 450, fridge = 600, phone = 50;  // the town's and catalogue's prices
  const int shell = SampleShell::CatalogueShells()[0].unfurnishedPrice;
  const int wall = 100;  // the wall's pieces at the plain wall's price
  const int funds = 37000;  // 33,000 and 2,000 an adult
  auto home = [](int house, int money) {
    return "home " + std::to_string(house) + " funds " + std::to_string(money);
  };
  auto objects = [](int beds, int fridges) {
    return "beds " + std::to_string(beds) + " fridges " + std::to_string(fridges);
  };
  const size_t level = at("flow 14", 0);
  const size_t entry = at("town 0", level);
  const size_t bought = at(home(5, funds - lot), entry);
  const size_t gone = at("town -", bought);
  // The town's other houses keep their furniture in the world: the counts grow from those.
  int beds = -1, fridges = -1;
  for (size_t i = 0; i < gone && i < road.size(); ++i)
    if (std::sscanf(road[i].c_str(), "beds %d fridges %d", &beds, &fridges) != 2) continue;
  int spent = lot;
  size_t last = bought;
  for (int price : {shell, bed, fridge, phone, wall}) {
    spent += price;
    last = at(home(5, funds - spent), last);
    EXPECT_LT(last, road.size()) << "funds after the purchase of " << price << "\n" << traceText;
  }
  const size_t bedPlaced = at(objects(beds + 1, fridges), gone);
  const size_t fridgePlaced = at(objects(beds + 1, fridges + 1), bedPlaced);
  EXPECT_LT(level, road.size());
  EXPECT_LT(entry, road.size()) << "the entry map opens in the level";
  EXPECT_LT(at(home(1, funds), level), entry) << "the household waits in house 1";
  EXPECT_LT(bought, road.size()) << traceText;
  EXPECT_LT(gone, road.size()) << "the entry map goes after the purchase";
  EXPECT_GE(beds, 0) << traceText;
  EXPECT_LT(bedPlaced, road.size()) << traceText;
  EXPECT_LT(fridgePlaced, road.size()) << traceText;

  // The player's lot from the move-in on (before it the household's first house is the player's
  // lot): no walls, the cottage's, then the cottage's and the new wall's. The loaded lot has them
  // all again, the wall the player built among them.
  std::vector<int> walls;
  for (const std::string& line : road) {
    int n = 0;
    if (std::sscanf(line.c_str(), "walls %d", &n) != 1) continue;
    if (n == 0 || !walls.empty()) walls.push_back(n);
  }
  ASSERT_GE(walls.size(), 4u) << traceText;
  EXPECT_EQ(walls[0], 0) << traceText;
  EXPECT_GT(walls[1], 0) << "the cottage's walls\n" << traceText;
  EXPECT_GT(walls[2], walls[1]) << "the built wall\n" << traceText;
  EXPECT_EQ(walls.back(), walls[2]) << "the loaded lot's walls\n" << traceText;

  // The phone's "Find a Job" opens the career selection; accepting gives the selected Tuk the
  // sample's career, which the save keeps. At work the career action screen shows.
  const std::string career = "career " + std::to_string(SampleHousehold::kCareerId);
  const size_t offered = at("screens PPC -", fridgePlaced);
  const size_t joined = at(career, offered);
  EXPECT_LT(offered, road.size()) << traceText;
  EXPECT_LT(joined, road.size()) << traceText;
  EXPECT_NE(traceText.find("golden career_selection matches"), std::string::npos) << traceText;

  // The game's own log: the new worker's car pool warns it and is sent for it, after the job was
  // taken at the phone.
  const std::vector<std::string> log = WholeLines(WholeReadFile(dir + "/log.txt"));
  auto logged = [&log](const std::string& what, size_t from) {
    for (size_t i = from; i < log.size(); ++i)
      if (log[i].find(what) != std::string::npos) return i;
    return log.size();
  };
  const size_t phoned = logged(" phone ", 0);
  const size_t warned = logged(" car pool warned Tuk ", phoned);
  const size_t sent = logged(" car pool sent Tuk ", warned);
  EXPECT_LT(phoned, log.size());
  EXPECT_LT(warned, log.size());
  EXPECT_LT(sent, log.size());
  std::vector<std::string> spawned;
  for (const std::string& line : log) {
    const size_t mark = line.find(" spawn Tuk ");
    if (mark != std::string::npos) spawned.push_back(line.substr(mark + 7));
  }
  std::vector<std::string> members;
  for (const std::string& line : road)
    if (line.rfind("member ", 0) == 0) members.push_back(line.substr(7));
  EXPECT_GE(members.size(), 2u) << traceText;
  auto names = [](const std::string& line, const std::vector<std::string>& tuks) {
    for (const std::string& tuk : tuks)
      if (line.find(" " + tuk + " ") != std::string::npos) return true;
    return false;
  };
  // The visitors: Tuks the spawner brought that are not of the household.
  std::vector<std::string> visitors;
  for (const std::string& tuk : spawned)
    if (std::find(members.begin(), members.end(), "Tuk " + tuk) == members.end())
      visitors.push_back(tuk);
  bool visit = false;
  for (const std::string& line : log) {
    const size_t liking = line.find(" liking ");
    if (line.find(" social Tuk ") == std::string::npos || liking == std::string::npos) continue;
    int before = 0, after = 0;
    if (std::sscanf(line.c_str() + liking, " liking %d -> %d", &before, &after) != 2 ||
        before == after)
      continue;
    bool member = false;
    for (const std::string& tuk : members)
      member = member || line.find(" " + tuk + " ") != std::string::npos;
    visit = visit || (member && names(line, visitors));
  }
  // The spawner brings the new job's colleagues by as visitors; a member of the household talks
  // with one of them (either begins) and the talk changes a liking.
  EXPECT_TRUE(visit) << "a household member's talk with a visitor changes a liking";

  // The work day, after the load: the new worker (a member of the household, living by itself
  // while the player leaves the controller alone) walks to the workplace and starts its day
  // there, the career action screen shows at work (a reviewed golden picture), and at the
  // shift's end the worker leaves work.
  std::string worker;
  size_t started = log.size();
  for (const std::string& member : members) {
    const size_t mark = logged(" work start " + member + " ", sent);
    if (mark < started) {
      started = mark;
      worker = member;
    }
  }
  ASSERT_LT(started, log.size()) << "a member of the household starts a work day";
  const size_t ended = logged(" work end " + worker + " ", started);
  EXPECT_LT(ended, log.size()) << worker << " leaves work";
  EXPECT_LT(log[started].substr(11, 5), "09:00") << log[started];
  if (ended < log.size()) {
    EXPECT_EQ(log[ended].substr(11, 5), "17:00") << log[ended];
  }
  const size_t atWork = at("screens - CA1", at("flow 10", fridgePlaced));
  EXPECT_LT(atWork, road.size()) << "the career action screen shows after the load\n"
                                 << traceText;
  EXPECT_NE(traceText.find("golden career_action matches"), std::string::npos) << traceText;

  // The save loads back: after the main menu the household is again in house 5 with the bed and
  // the fridge on its lot and the job it took.
  const size_t quit = at("flow 10", fridgePlaced);
  ASSERT_LT(quit, road.size()) << traceText;
  std::string lastObjects, lastCareer;
  for (size_t i = 0; i < road.size(); ++i) {
    if (road[i].rfind("beds ", 0) == 0) lastObjects = road[i];
    if (road[i].rfind("career ", 0) == 0) lastCareer = road[i];
  }
  EXPECT_EQ(lastObjects, objects(beds + 1, fridges + 1)) << traceText;
  EXPECT_EQ(lastCareer, career) << traceText;
  EXPECT_LT(at(objects(beds + 1, fridges + 1), quit + 1), road.size())
      << "the loaded town has both\n"
      << traceText;
  std::filesystem::remove_all(dir);
}

}  // namespace
