// The whole road's household saved and loaded back, walked by the game program as ./run starts it
// with shortened forms of tools/sampledata/wholeroad.input. The runs happen in child processes
// (the program starts once per process).
//
// - The move-in road: the new game, family creation, the purchase of the Birch lot, where the
//   question whether to save first is answered yes and the pause menu's save page saves into slot
//   2. Two runs of it give the same frames, sound, log and internal-memory files, byte for byte.
// - The save road: the new game to the move-in (answered without a save), then the pause menu's
//   build/buy (the cottage's shell, a bed, a fridge, a phone and the short wall built inside the
//   cottage) and back to live mode, then the pause menu's save into slot 2, its quit to the main
//   menu and the load of slot 2. What the game holds when it saves equals what it holds when the
//   save is loaded back, field by field: the clock, the household's funds, each member's
//   description, traits, wishes and relationships, every object of the town with its place and
//   facing, the player's lot and every wall record of every lot. (The road stops short of the
//   household's day: under the sanitizers on a loaded machine the longer road outlasts the slow
//   cases' limit.)
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Main.h"
#include "game/app/EGlobal.h"
#include "game/app/RunStatus.h"
#include "game/level/lots/LogicalLot.h"
#include "game/level/lots/LotsLayout.h"
#include "game/ruq/RuqTukDescription.h"
#include "game/simulator/files/ReconBuffer.h"
#include "game/simulator/goals/WishesManager.h"
#include "game/simulator/objects/ObjSelector.h"
#include "game/simulator/objects/ObjectModule.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/persons/Family.h"
#include "game/simulator/persons/InteractionReport.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/Neighborhood.h"
#include "game/simulator/persons/cSimulator.h"
#include "game/simulator/persons/cXPerson.h"
#include "game/simulator/routing/TileDataSet.h"
#include "game/simulator/social/RelationshipManager.h"
#include "game/statemachine/StateMachine.h"
#include "game/statemachine/StateMachineManager.h"
#include "game/statemachine/TheTuksStateMachine.h"
#include "platform/host/Launcher.h"
#include "platform/vi/VIHost.h"
#include "program/ProgramHooks.h"
#include "tools/sampledata/SampleData.h"
#include "tools/sampledata/SampleShell.h"

namespace {

// The move-in road: wholeroad.input's lines before the save question's stick (frame 920), then
// A on its yes, A into the save page, A on slot 2 and A on the success message.
constexpr int kSaveQuestion = 920;
constexpr const char* kMoveInSave =
    "940 remote0 down A\n942 remote0 up A\n"
    "1000 remote0 down A\n1002 remote0 up A\n"
    "1040 remote0 down A\n1042 remote0 up A\n"
    "1240 remote0 down A\n1242 remote0 up A\n";
constexpr int kMoveInEnd = 1300;
// The save road: wholeroad.input's lines up to live mode after build/buy (before its Z at frame
// 2900), the move-in answered without a save, then its lines from the pause menu's PLUS to the
// load of slot 2 moved to start at kSaveAt; the saved game is looked at with the success message
// up (the pause menu pauses the game), before the quit.
constexpr int kLiveAgain = 2900;
constexpr int kPausePress = 4040;
constexpr int kLoadEnd = 4660;
constexpr int kSaveAt = 2920;
constexpr int kLookAtSaved = kSaveAt + 4370 - kPausePress;
constexpr int kSaveRoadEnd = kSaveAt + kLoadEnd - kPausePress + 300;

using Files = std::map<std::string, std::string>;

std::string SaveReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void SaveWriteFile(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

std::string Hex(const std::vector<uint8_t>& bytes) {
  std::string out;
  char digits[3];
  for (uint8_t b : bytes) {
    std::snprintf(digits, sizeof digits, "%02x", b);
    out += digits;
  }
  return out;
}

std::string Utf16(const unsigned short* text) {
  std::string out;
  for (; text != nullptr && *text != 0; ++text)
    out += *text < 0x80 ? char(*text) : '?';
  return out;
}

// The bytes a stream of the description writes.
std::vector<uint8_t> DescriptionBytes(RuqTukDescription* description) {
  ReconBuffer count;
  description->DoStream(&count, 0, true);
  std::vector<uint8_t> bytes(size_t(count.GetPosition()) + 1);
  ReconBuffer write(bytes.data(), int(bytes.size()), ReconBuffer::kWrite);
  description->DoStream(&write, 0, true);
  bytes.resize(size_t(write.GetPosition()));
  return bytes;
}

std::string WishLine(const Wishes::Bookmark& wish) {
  std::ostringstream s;
  s << "tree " << wish.identifier.treeId << " target " << wish.identifier.GetTarget() << " number "
    << wish.GetNumber() << " countdown " << wish.countdown << " start " << wish.startTime
    << " completed " << wish.completed << " invalid " << wish.invalid;
  return s.str();
}

// The game's state as lines, one field a line: the clock; the selected Tuk's household, its
// funds and each member's description, traits, wishes and relationships; every object with its
// place and facing. Empty when no household is selected.
std::vector<std::string> SavedFields() {
  std::vector<std::string> lines;
  cSimulator* simulator = GetSimulator();
  const cXPerson* selected = _globals.GetSelectedPerson();
  Neighbor* selectedRecord = selected != nullptr ? selected->GetNeighbor() : nullptr;
  Family* family = selectedRecord != nullptr ? selectedRecord->GetFamily() : nullptr;
  Neighborhood* town = GetNeighborhood();
  ObjectModule* objects = GetObjectModule();
  if (simulator == nullptr || family == nullptr || town == nullptr || objects == nullptr)
    return lines;
  {
    std::ostringstream s;
    s << "clock " << simulator->GetGlobal(cSimulator::kYear) << "-"
      << simulator->GetGlobal(cSimulator::kMonth) << "-" << simulator->GetGlobal(cSimulator::kDay)
      << " " << simulator->GetGlobal(cSimulator::kHour) << ":"
      << simulator->GetGlobal(cSimulator::kMinute) << ":"
      << simulator->GetGlobal(cSimulator::kSecond);
    lines.push_back(s.str());
  }
  lines.push_back("household " + std::to_string(family->GetNumber()) + " house " +
                  std::to_string(family->GetHouseNumber()) + " funds " +
                  std::to_string(family->GetFunds()) + " members " +
                  std::to_string(family->CountMembers()));
  // The player's lot and every wall record of every lot (both tiles beside a wall hold it).
  if (LotsLayout* layout = LotsLayout::GetInstance()) {
    lines.push_back("player lot " + std::to_string(layout->GetPlayerLogicalLotId()));
    for (int id = 1; id <= layout->GetNumLogicalLots(); ++id) {
      LogicalLot* lot = layout->GetLogicalLotFromID(id);
      std::shared_ptr<TileDataSet> tiles = lot != nullptr ? lot->GetTileDataSet() : nullptr;
      if (tiles == nullptr) continue;
      int walls = 0;
      for (int level = 1; level <= tiles->GetNbLevel(); ++level)
        for (int x = 0; x < tiles->GetXSize(); ++x)
          for (int y = 0; y < tiles->GetYSize(); ++y) {
            const TileWallStorage record = tiles->GetWallLayer().GetLocal(x, y, level);
            if (record.IsEmpty()) continue;
            walls += tiles->GetWallLayer().GetWallTile(CTilePt(x, y, level)).HasWall() ? 1 : 0;
            lines.push_back("lot " + std::to_string(id) + " tile " + std::to_string(x) + "," +
                            std::to_string(y) + "," + std::to_string(level) + " wall " +
                            Hex(std::vector<uint8_t>(record.bytes, record.bytes + 8)));
          }
      lines.push_back("lot " + std::to_string(id) + " wall tiles " + std::to_string(walls));
    }
  }
  auto* relationships = GetRelationshipManager();
  std::vector<cXObject*> all = objects->GetObjects();
  std::sort(all.begin(), all.end(),
            [](const cXObject* a, const cXObject* b) { return a->GetID() < b->GetID(); });
  for (cXObject* o : all) {
    const std::string who = "object " + std::to_string(o->GetID()) + " ";
    {
      std::ostringstream s;
      s << who << "guid " << std::hex << o->GetSelector()->GetGUID() << std::dec << " at "
        << o->GetLocation().x.Raw() << "," << o->GetLocation().y.Raw() << " level "
        << o->GetLevel() << " facing " << o->GetDirection();
      lines.push_back(s.str());
    }
    if (!o->IsPerson()) continue;
    auto* tuk = static_cast<cXPerson*>(o);
    Neighbor* record = tuk->GetNeighbor();
    if (record == nullptr || record->GetFamily() != family) continue;
    const std::string member = "member " + std::to_string(record->GetGUID()) + " ";
    if (RuqTukDescription* description = tuk->GetTukDescription()) {
      lines.push_back(member + "name " + Utf16(description->GetFirstName()) + " " +
                      Utf16(description->GetLastName()));
      std::ostringstream s;
      s << member << "age and gender " << std::hex << description->GetAgeGenderFlags()
        << " dress set " << std::dec << description->GetCurrentDressSet();
      lines.push_back(s.str());
      lines.push_back(member + "description " + Hex(DescriptionBytes(description)));
    } else {
      lines.push_back(member + "no description");
    }
    std::vector<uint32_t> traits;
    record->GetTraits(traits);
    std::sort(traits.begin(), traits.end());
    for (uint32_t trait : traits) lines.push_back(member + "trait " + std::to_string(trait));
    if (const Simulation::WishesManager* wishes = record->GetWishesManager()) {
      lines.push_back(member + "lifetime wish " +
                      std::to_string(wishes->GetLifetimeWish().GetEventId()));
      for (int i = 0; i < Simulation::WishesManager::kActive; ++i)
        if (const auto* wish = wishes->GetActiveWish(i))
          lines.push_back(member + "wish " + std::to_string(i) + " " + WishLine(*wish));
    }
    if (relationships == nullptr) continue;
    for (Neighbor* other : town->GetNeighborList().Slots()) {
      if (other == nullptr || other == record) continue;
      const auto* r = relationships->GetRelationship(record, other, false);
      if (r == nullptr) continue;
      std::ostringstream s;
      s << member << "with " << other->GetGUID() << " state " << int(r->GetLTR()->GetCurrentLTR())
        << " liking " << r->GetLTR()->GetLiking() << " flags " << std::hex
        << r->GetLTR()->GetInteractionFlag() << std::dec << " since "
        << r->GetLTR()->GetStateSinceTime() << " context " << int(r->GetSTC()->GetCurrentSTC())
        << " " << r->GetSTC()->GetCurrentCommodityValue();
      lines.push_back(s.str());
    }
  }
  return lines;
}

// In the run's child: the saved game's fields at kLookAtSaved, and the loaded game's at the first
// frame live mode runs again after the load (the flow back in the level after its lot was set
// up a second time); the flow's states.
std::string g_savedFields;
std::string g_loadedFields;
std::string g_saveTrace;

void SaveRecord(const VIHostRetrace& retrace, void*) {
  static int s_setUps = 0;
  static int32_t s_flow = -1;
  if (!retrace.newFrame) return;
  StateMachine* flow = StateMachineManager::FindMachineById(TheTuksStateMachine::kMachineId);
  const int32_t state = flow != nullptr ? flow->GetCurStateId() : -1;
  if (state >= 0 && state != s_flow) {
    g_saveTrace += (g_saveTrace.empty() ? "" : " ") + std::to_string(state);
    if (state == TheTuksStateMachine::kLiveModeInit) ++s_setUps;
    if (s_setUps == 2 && state == TheTuksStateMachine::kInLevelStory && g_loadedFields.empty()) {
      for (const std::string& line : SavedFields()) g_loadedFields += line + "\n";
    }
    s_flow = state;
  }
  if (int(retrace.shownFrames) == kLookAtSaved)
    for (const std::string& line : SavedFields()) g_savedFields += line + "\n";
}

// One line per shown frame: its number and an FNV-1a hash of the frame buffer shown.
std::string g_saveFrames;

void SaveHashFrame(const VIHostRetrace& retrace, void*) {
  if (!retrace.newFrame || retrace.frameBuffer == nullptr) return;
  const size_t n = size_t(retrace.width) * size_t(retrace.height) * 2;
  std::vector<uint64_t> words(n / 8);
  std::memcpy(words.data(), retrace.frameBuffer, words.size() * 8);
  uint64_t hash = 0xcbf29ce484222325ull;
  for (uint64_t word : words) hash = (hash ^ word) * 0x100000001b3ull;
  char line[48];
  std::snprintf(line, sizeof line, "%u %016llx\n", unsigned(retrace.shownFrames),
                static_cast<unsigned long long>(hash));
  g_saveFrames += line;
}

int ScriptFrame(const std::string& line) { return std::atoi(line.c_str()); }

// wholeroad.input's lines (comments dropped).
std::vector<std::string> WholeRoadLines() {
  std::istringstream in(
      SaveReadFile(std::string(TUKS_SOURCE_DIR) + "/tools/sampledata/wholeroad.input"));
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line))
    if (!line.empty() && line[0] != '#') lines.push_back(line);
  return lines;
}

// The move-in road's script.
std::string MoveInRoadScript() {
  std::string text;
  for (const std::string& line : WholeRoadLines())
    if (ScriptFrame(line) < kSaveQuestion) text += line + "\n";
  return text + kMoveInSave;
}

// The save road's script.
std::string SaveRoadScript() {
  std::string text;
  for (const std::string& line : WholeRoadLines()) {
    const int frame = ScriptFrame(line);
    if (frame < kLiveAgain)
      text += line + "\n";
    else if (frame >= kPausePress && frame < kLoadEnd)
      text += std::to_string(frame - kPausePress + kSaveAt) + line.substr(line.find(' ')) + "\n";
  }
  return text + std::to_string(kSaveRoadEnd) + " remote0 stick 0 0\n";
}

// The first child: the whole road's data (a process of its own, as ./run's data builder).
[[noreturn]] void SaveDataChild(const std::string& dir) {
  std::string error;
  if (!WriteSampleRun(dir + "/disc", dir + "/nand", &error) ||
      !WriteSampleTown(dir + "/disc", &error)) {
    std::fprintf(stderr, "sample data: %s\n", error.c_str());
    std::_Exit(3);
  }
  std::_Exit(0);
}

// The second child: the program as ./run starts it with the road's script, its log and sound
// written under dir/out.
[[noreturn]] void SaveRunChild(const std::string& dir, const std::string& script) {
  if (script.empty()) std::_Exit(3);
  SaveWriteFile(dir + "/road.input", script);
  std::filesystem::copy(dir + "/nand", dir + "/nand-before",
                        std::filesystem::copy_options::recursive);
  std::filesystem::create_directories(dir + "/out");
  std::vector<std::string> args = {"tuks",         "--headless",
                                   "--time",       "virtual",
                                   "--data",       dir + "/disc",
                                   "--nand",       dir + "/nand",
                                   "--input",      dir + "/road.input",
                                   "--log",        dir + "/out/interactions.log",
                                   "--dump-audio", dir + "/out/sound.wav"};
  InstallProgramHooks();
  SetInteractionReporter(&LauncherLog);
  LauncherSetDataIndexFiles({"DATA/INDEX.IND", "DATA/INDEX1.IND"});
  LauncherSetStatusReporter(&CopyPublishedRunStatus);
  VIHostAddRetraceListener(&SaveRecord, nullptr);
  VIHostAddRetraceListener(&SaveHashFrame, nullptr);
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::fflush(nullptr);
  if (std::freopen((dir + "/summary.txt").c_str(), "w", stdout) == nullptr ||
      std::freopen((dir + "/err.txt").c_str(), "w", stderr) == nullptr)
    std::_Exit(3);
  const int status = LauncherMain(int(args.size()), argv.data(), &GameMain);
  std::fflush(nullptr);
  SaveWriteFile(dir + "/saved.txt", g_savedFields);
  SaveWriteFile(dir + "/loaded.txt", g_loadedFields);
  SaveWriteFile(dir + "/trace.txt", g_saveTrace);
  SaveWriteFile(dir + "/out/frames.txt", g_saveFrames);
  std::_Exit(status);
}

// One walk of the road with the script under dir (made afresh): the program's exit status.
int SaveRoadRun(const std::string& dir, const std::string& script) {
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  int status = -1;
  for (int step = 0; step < 2; ++step) {
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
      if (step == 0) SaveDataChild(dir);
      SaveRunChild(dir, script);
    }
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    if (WEXITSTATUS(status) != 0) break;
  }
  return WEXITSTATUS(status);
}

std::string SaveRoadDir(const char* name) {
  return (std::filesystem::temp_directory_path() /
          ("tuks-wholesave-" + std::to_string(getpid()) + "-" + name))
      .string();
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

// The lines of the first that the second lacks or changes, and the second's that replace them.
std::string LineDifferences(std::vector<std::string> before, std::vector<std::string> after) {
  std::sort(before.begin(), before.end());
  std::sort(after.begin(), after.end());
  std::vector<std::string> gone, came;
  std::set_difference(before.begin(), before.end(), after.begin(), after.end(),
                      std::back_inserter(gone));
  std::set_difference(after.begin(), after.end(), before.begin(), before.end(),
                      std::back_inserter(came));
  std::ostringstream out;
  for (const std::string& l : gone) out << "- " << l << "\n";
  for (const std::string& l : came) out << "+ " << l << "\n";
  return out.str();
}

// The offsets (hexadecimal) of the first bytes at which two byte strings differ, at most eight;
// "size" when their lengths differ.
std::string ByteDifferences(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return "size " + std::to_string(a.size()) + " and " +
                                    std::to_string(b.size());
  std::ostringstream offsets;
  int shown = 0;
  for (size_t i = 0; i < a.size() && shown < 8; ++i)
    if (a[i] != b[i]) offsets << (shown++ == 0 ? "0x" : " 0x") << std::hex << i;
  return offsets.str();
}

Files FilesUnder(const std::string& dir) {
  Files files;
  std::error_code ec;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir, ec))
    if (entry.is_regular_file())
      files[std::filesystem::relative(entry.path(), dir).string()] =
          SaveReadFile(entry.path().string());
  return files;
}

// The run's folder, kept when the test failed.
class WholeRoadSaveTest : public ::testing::Test {
 protected:
  std::string Dir(const char* name) {
    m_dirs.push_back(SaveRoadDir(name));
    return m_dirs.back();
  }
  void TearDown() override {
    if (HasFailure()) return;
    for (const std::string& dir : m_dirs) std::filesystem::remove_all(dir);
  }
  std::vector<std::string> m_dirs;
};

TEST_F(WholeRoadSaveTest, TheSavedHouseholdLoadsBackFieldEqual) {
  const std::string dir = Dir("fields");
  ASSERT_EQ(SaveRoadRun(dir, SaveRoadScript()), 0) << SaveReadFile(dir + "/err.txt");
  // The level (14) after live mode's set-up (19) on the new game; the quit to the main menu (10,
  // 9, 10), the load of slot 2 and the level again.
  const std::string trace = SaveReadFile(dir + "/trace.txt");
  EXPECT_NE(trace.find(" 14 19 14 10 9 10 11 13 14 19 14"), std::string::npos) << trace;
  EXPECT_NE(SaveReadFile(dir + "/summary.txt").find("stopped: power off; state live mode;"),
            std::string::npos)
      << SaveReadFile(dir + "/summary.txt");

  const std::vector<std::string> saved = Lines(SaveReadFile(dir + "/saved.txt"));
  const std::vector<std::string> loaded = Lines(SaveReadFile(dir + "/loaded.txt"));
  ASSERT_FALSE(saved.empty()) << "no household at frame " << kLookAtSaved;
  ASSERT_FALSE(loaded.empty());
  // The household bought the lot (1,200), the cottage's shell, a bed (450), a fridge (600), a
  // phone (50) and the wall (100) out of its 37,000; it has its two members' descriptions and
  // lifetime wishes, and their relationship (what traits they have is compared with the rest).
  const int funds =
      37000 - 1200 - SampleShell::CatalogueShells()[0].unfurnishedPrice - 450 - 600 - 50 - 100;
  EXPECT_NE(std::find(saved.begin(), saved.end(),
                      "household 1 house 5 funds " + std::to_string(funds) + " members 2"),
            saved.end())
      << SaveReadFile(dir + "/saved.txt");
  int names = 0, wishes = 0, relationships = 0;
  std::map<std::string, int> wallTiles;
  for (const std::string& line : saved) {
    names += line.find(" name ") != std::string::npos ? 1 : 0;
    wishes += line.find(" lifetime wish ") != std::string::npos ? 1 : 0;
    relationships += line.find(" with ") != std::string::npos ? 1 : 0;
    char lot[16];
    int count = 0;
    if (std::sscanf(line.c_str(), "lot %15s wall tiles %d", lot, &count) == 2) wallTiles[lot] = count;
  }
  EXPECT_EQ(names, 2);
  EXPECT_EQ(wishes, 2);
  EXPECT_GE(relationships, 2);
  // The household plays on its own lot, where the built wall stands beside the cottage's walls
  // (the same cottage stands on the sample household's lot 1).
  EXPECT_NE(std::find(saved.begin(), saved.end(), "player lot 5"), saved.end());
  ASSERT_EQ(wallTiles.count("1"), 1u);
  ASSERT_EQ(wallTiles.count("5"), 1u);
  EXPECT_GT(wallTiles["5"], wallTiles["1"]) << SaveReadFile(dir + "/saved.txt");
  EXPECT_TRUE(saved == loaded) << LineDifferences(saved, loaded);
}

TEST_F(WholeRoadSaveTest, TwoRunsGiveTheSameFramesSoundLogAndSaveFiles) {
  const std::string a = Dir("a"), b = Dir("b");
  const std::string script =
      MoveInRoadScript() + std::to_string(kMoveInEnd) + " remote0 stick 0 0\n";
  ASSERT_EQ(SaveRoadRun(a, script), 0) << SaveReadFile(a + "/err.txt");
  ASSERT_EQ(SaveRoadRun(b, script), 0) << SaveReadFile(b + "/err.txt");
  EXPECT_EQ(SaveReadFile(a + "/summary.txt"), SaveReadFile(b + "/summary.txt"));
  // Slot 2 (the file SaveGame-1) holds the move-in's save: not the file reserved before the run.
  const Files before = FilesUnder(a + "/nand-before"), after = FilesUnder(a + "/nand");
  ASSERT_EQ(before.count("SaveGame-1"), 1u);
  ASSERT_EQ(after.count("SaveGame-1"), 1u);
  EXPECT_NE(after.at("SaveGame-1"), before.at("SaveGame-1")) << "no save in slot 2";
  // The log, the sound and the frames' hashes; the save files, the banner and the options.
  for (const auto& [part, count] : {std::pair<const char*, size_t>{"out", 3}, {"nand", 5}}) {
    const Files first = FilesUnder(a + "/" + part), second = FilesUnder(b + "/" + part);
    EXPECT_EQ(first.size(), count) << part;
    std::vector<std::string> differ;
    for (const auto& [name, bytes] : first) {
      auto other = second.find(name);
      if (other == second.end())
        differ.push_back(name + " (missing)");
      else if (other->second != bytes)
        differ.push_back(name + " (at " + ByteDifferences(bytes, other->second) + ")");
    }
    for (const auto& [name, bytes] : second)
      if (first.find(name) == first.end()) differ.push_back(name + " (missing)");
    EXPECT_TRUE(differ.empty()) << part << ": " << differ.size() << " files differ, the first "
                                << (differ.empty() ? "" : differ.front());
  }
  const std::string frames = SaveReadFile(a + "/out/frames.txt");
  EXPECT_GE(std::count(frames.begin(), frames.end(), '\n'), 1000);
}

}  // namespace
