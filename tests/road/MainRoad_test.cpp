// The main road as ./run walks it: the data set and the internal memory that ./run has the
// sample-data tool write, and the program's command line from ./run's exec line, with the
// program's own hooks and its plain new on the heaps, plus a log of the interactions, a hash of
// every shown frame and the sound written to files. Each run happens in a child process (the
// program starts once per process). Under the sanitizers a whole game day takes minutes, so the
// tests play ./run's script (tools/sampledata/mainroad.input) up to the household's first hours on
// its lot: the script's lines before kRoadTestEnd, and an end there; and the script's part from
// the pause menu on (the save into slot 2, the quit, the load of slot 2 and the game hour) moved
// to the first day's morning.
//
// - The flow goes through the states in the order of the game's flow: the boot screens, the main
//   menu, the pre-game states that load the saved game, the level and live mode's initialisation,
//   back to the level; the run ends there, in live mode, on the first game day.
// - Each Tuk's needs fall and are restored by the furniture: in the game's own report, every need
//   that an interaction serves is lower when the interaction starts than when the same need's last
//   interaction ended, and higher when it ends than when it started, for each of the five needs
//   the furniture serves; autonomy sends a Tuk to the community lot's chess table, beyond its home
//   lot.
// - Two runs of the save road give the same frames, sound, log and internal-memory files (the save
//   in slot 2 among them), byte for byte.
// - The main menu and live mode are heard: every second of them has a sound level above a floor.
// - The loading screen shows while the flow loads: behind the boot's system load, from the start
//   screen to the main menu, from the choice of a slot until live mode runs, and from the quit
//   until the main menu is up again.
// - The pause menu saves into slot 2 and quits to the main menu, which loads slot 2: the flow goes
//   back through the main menu and the pre-game states into live mode, slot 2 holds a save that
//   differs from the empty one, and the run ends in live mode an hour after the save.
// - The household's two Tuks are partners without a saved relationship: loading slot 1 gives them
//   a spouses' relationship, which slot 2 saves and gives back as it was.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Main.h"
#include "game/app/RunStatus.h"
#include "game/simulator/persons/InteractionReport.h"
#include "game/simulator/social/RelationshipManager.h"
#include "game/statemachine/LoadingScreenStateMachine.h"
#include "game/statemachine/StateMachine.h"
#include "game/statemachine/StateMachineManager.h"
#include "game/statemachine/TheTuksStateMachine.h"
#include "platform/host/Launcher.h"
#include "platform/vi/VIHost.h"
#include "program/ProgramHooks.h"
#include "tools/sampledata/SampleData.h"
#include "tools/sampledata/SampleHousehold.h"

// As in the program: plain new places the game's objects on the heaps.
bool QvPlainNewOnHeaps() { return true; }

namespace {

// The frame the test's road ends at: about three game hours after the lot was entered.
constexpr int kRoadTestEnd = 800;
// The frame the short save road opens the pause menu at: just after 08:00 on the first day, once
// the camera's start-up flight has landed on the Tuk (about frame 1000) and the game minute after
// it, in which the pause menu offers no save, has passed (frame 1038).
constexpr int kRoadSaveAt = 1080;

using Files = std::map<std::string, std::string>;

// The game flow's state at each shown frame, each change once (in the run's child process).
std::vector<int32_t> g_roadTrace;

void RoadRecordFlowState(const VIHostRetrace& retrace, void*) {
  if (!retrace.newFrame) return;
  StateMachine* flow = StateMachineManager::FindMachineById(TheTuksStateMachine::kMachineId);
  const int32_t state = flow != nullptr ? flow->GetCurStateId() : -1;
  if (state >= 0 && (g_roadTrace.empty() || g_roadTrace.back() != state))
    g_roadTrace.push_back(state);
}

// The flow's states as in g_roadTrace, with "[" where the loading screen came and "]" where it
// went: within one shown frame, a screen gone comes before a new state and a screen come after it
// (in the run's child process).
std::string g_roadLoading;

void RoadRecordLoadingScreen(const VIHostRetrace& retrace, void*) {
  static bool s_shown = false;
  static int32_t s_state = -1;
  if (!retrace.newFrame) return;
  const LoadingScreenStateMachine* loading = LoadingScreenStateMachine::GetSingleton();
  const bool shown = loading != nullptr && loading->GetLoadingScreen() != nullptr;
  StateMachine* flow = StateMachineManager::FindMachineById(TheTuksStateMachine::kMachineId);
  const int32_t state = flow != nullptr ? flow->GetCurStateId() : -1;
  auto add = [](const std::string& token) {
    g_roadLoading += (g_roadLoading.empty() ? "" : " ") + token;
  };
  if (s_shown && !shown) add("]");
  if (state >= 0 && state != s_state) add(std::to_string(state));
  if (!s_shown && shown) add("[");
  s_shown = shown;
  if (state >= 0) s_state = state;
}

// What each second of the run (60 retraces from retrace 0) showed, one letter a second: "M" when
// the main menu (state 10) showed all second long without the loading screen, "L" when live mode
// ran in the level (state 14) all second long without it, "-" otherwise (in the run's child).
std::string g_roadSeconds;

void RoadRecordSecond(const VIHostRetrace& retrace, void*) {
  static char s_second = 0;
  const LoadingScreenStateMachine* loading = LoadingScreenStateMachine::GetSingleton();
  const bool shown = loading != nullptr && loading->GetLoadingScreen() != nullptr;
  StateMachine* flow = StateMachineManager::FindMachineById(TheTuksStateMachine::kMachineId);
  const int32_t state = flow != nullptr ? flow->GetCurStateId() : -1;
  const char now = shown ? '-' : state == 10 ? 'M' : state == 14 ? 'L' : '-';
  if (retrace.retraceCount % 60 == 0) {
    if (retrace.retraceCount != 0) g_roadSeconds += s_second;
    s_second = now;
  } else if (now != s_second) {
    s_second = '-';
  }
}

// The relationship of the household's two Tuks at each shown frame of the main menu (10) or of
// live mode in the level (14) without the loading screen (while nothing loads), each change once:
// its long-term state, interaction flags (hexadecimal) and the game second its state began, or
// "-" while the game has none (in the run's child process).
std::string g_roadRelationship;

void RoadRecordRelationship(const VIHostRetrace& retrace, void*) {
  static std::string s_last;
  if (!retrace.newFrame) return;
  const LoadingScreenStateMachine* loading = LoadingScreenStateMachine::GetSingleton();
  if (loading != nullptr && loading->GetLoadingScreen() != nullptr) return;
  StateMachine* flow = StateMachineManager::FindMachineById(TheTuksStateMachine::kMachineId);
  const int32_t state = flow != nullptr ? flow->GetCurStateId() : -1;
  if (state != 10 && state != 14) return;
  using Simulation::Socializing::Relationship;
  std::string now = "-";
  if (auto* relationships = GetRelationshipManager()) {
    if (const Relationship* r = relationships->GetRelationship(
            SampleHousehold::kTukGuid, SampleHousehold::kSecondTukGuid, false)) {
      char line[64];
      std::snprintf(line, sizeof line, "%d %x %d", int(r->GetLTR()->GetCurrentLTR()),
                    unsigned(r->GetLTR()->GetInteractionFlag()), r->GetLTR()->GetStateSinceTime());
      now = line;
    }
  }
  if (now == s_last) return;
  s_last = now;
  g_roadRelationship += now + "\n";
}

// One line per shown frame: its number and a hash of the frame buffer shown: FNV-1a taken eight
// bytes a step (the frame's 64-bit words, then any bytes past the last whole word one by one), so
// that this unoptimised test code spends little time on it. Each step is a bijection of the hash
// for a given word, so frames that differ in one word always hash apart.
std::string g_roadFrames;

void RoadHashFrame(const VIHostRetrace& retrace, void*) {
  if (!retrace.newFrame || retrace.frameBuffer == nullptr) return;
  constexpr uint64_t kPrime = 0x100000001b3ull;
  const size_t n = size_t(retrace.width) * size_t(retrace.height) * 2;
  static std::vector<uint64_t> words;
  words.resize(n / 8);
  std::memcpy(words.data(), retrace.frameBuffer, words.size() * 8);
  uint64_t hash = 0xcbf29ce484222325ull;
  const uint64_t* word = words.data();
  for (size_t i = 0, count = words.size(); i < count; ++i) hash = (hash ^ word[i]) * kPrime;
  const auto* bytes = static_cast<const uint8_t*>(retrace.frameBuffer);
  for (size_t i = words.size() * 8; i < n; ++i) hash = (hash ^ bytes[i]) * kPrime;
  char line[48];
  std::snprintf(line, sizeof line, "%u %016llx\n", unsigned(retrace.shownFrames),
                static_cast<unsigned long long>(hash));
  g_roadFrames += line;
}

// The words of a line of ./run, quotes removed, "$build" and "$root" replaced; "$@" dropped.
std::vector<std::string> RoadWords(const std::string& line, const std::string& build) {
  std::vector<std::string> words;
  std::istringstream in(line);
  std::string word;
  while (in >> word) {
    if (word == "\"$@\"") continue;
    std::string plain;
    for (char c : word)
      if (c != '"') plain += c;
    for (const auto& [name, value] :
         {std::pair<std::string, std::string>{"$build", build}, {"$root", TUKS_SOURCE_DIR}}) {
      const size_t at = plain.find(name);
      if (at != std::string::npos) plain.replace(at, name.size(), value);
    }
    words.push_back(plain);
  }
  return words;
}

std::string RoadReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void RoadWriteFile(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Every file under dir (relative name to bytes).
Files RoadFiles(const std::string& dir) {
  Files files;
  std::error_code ec;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir, ec))
    if (entry.is_regular_file())
      files[std::filesystem::relative(entry.path(), dir).string()] =
          RoadReadFile(entry.path().string());
  return files;
}

// The frame of a script line.
int RoadFrame(const std::string& line) { return std::atoi(line.c_str()); }

// The test's script from ./run's (comments dropped): with saveAt 0, the lines before
// kRoadTestEnd and an end there; else the lines before the pause menu's PLUS and before saveAt,
// then the lines from the PLUS on, moved to start at saveAt.
std::string RoadScript(const std::vector<std::string>& lines, int saveAt) {
  std::string text;
  if (saveAt == 0) {
    for (const std::string& l : lines)
      if (RoadFrame(l) < kRoadTestEnd) text += l + "\n";
    return text + std::to_string(kRoadTestEnd) + " remote0 stick 0 0\n";
  }
  size_t plus = 0;
  while (plus < lines.size() && lines[plus].find("PLUS") == std::string::npos) ++plus;
  if (plus == lines.size()) return "";
  const int shift = saveAt - RoadFrame(lines[plus]);
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i < plus) {
      if (RoadFrame(lines[i]) < saveAt) text += lines[i] + "\n";
      continue;
    }
    const std::string rest = lines[i].substr(lines[i].find(' '));
    text += std::to_string(RoadFrame(lines[i]) + shift) + rest + "\n";
  }
  return text;
}

// The child: ./run's two commands with the run's outputs under dir, then the program. Never
// returns.
[[noreturn]] void RoadRunChild(const std::string& dir, int saveAt) {
  std::vector<std::string> tool, args;
  std::ifstream script(TUKS_RUN_SCRIPT);
  std::string line;
  while (std::getline(script, line)) {
    if (line.rfind("\"$build/tools/sampledata/sampledata\"", 0) == 0)
      tool = RoadWords(line, dir);
    else if (line.rfind("exec \"$build/program/tuks\"", 0) == 0)
      args = RoadWords(line.substr(5), dir);
  }
  if (tool.size() != 3 || args.empty()) std::_Exit(3);
  std::string error;
  if (!WriteSampleRun(tool[1], tool[2], &error)) {
    std::fprintf(stderr, "sample data: %s\n", error.c_str());
    std::_Exit(3);
  }
  // ./run's script, shortened.
  bool scripted = false;
  for (size_t i = 0; i + 1 < args.size(); ++i) {
    if (args[i] != "--input") continue;
    std::istringstream road(RoadReadFile(args[i + 1]));
    std::vector<std::string> lines;
    while (std::getline(road, line))
      if (!line.empty() && line[0] != '#') lines.push_back(line);
    const std::string text = RoadScript(lines, saveAt);
    if (text.empty()) std::_Exit(3);
    args[i + 1] = dir + "/road.input";
    RoadWriteFile(args[i + 1], text);
    scripted = true;
  }
  if (!scripted) std::_Exit(3);
  std::filesystem::create_directories(dir + "/out");
  for (const std::string& extra : {std::string("--log"), dir + "/out/interactions.log",
                                   std::string("--dump-audio"), dir + "/out/sound.wav"})
    args.push_back(extra);
  InstallProgramHooks();
  SetInteractionReporter(&LauncherLog);
  LauncherSetDataIndexFiles({"DATA/INDEX.IND", "DATA/INDEX1.IND"});
  LauncherSetStatusReporter(&CopyPublishedRunStatus);
  VIHostAddRetraceListener(&RoadRecordFlowState, nullptr);
  VIHostAddRetraceListener(&RoadHashFrame, nullptr);
  VIHostAddRetraceListener(&RoadRecordLoadingScreen, nullptr);
  VIHostAddRetraceListener(&RoadRecordSecond, nullptr);
  VIHostAddRetraceListener(&RoadRecordRelationship, nullptr);
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::fflush(nullptr);
  if (std::freopen((dir + "/summary.txt").c_str(), "w", stdout) == nullptr ||
      std::freopen((dir + "/err.txt").c_str(), "w", stderr) == nullptr)
    std::_Exit(3);
  const int status = LauncherMain(int(args.size()), argv.data(), &GameMain);
  std::fflush(nullptr);
  std::string trace;
  for (int32_t state : g_roadTrace) trace += (trace.empty() ? "" : " ") + std::to_string(state);
  RoadWriteFile(dir + "/trace.txt", trace);
  RoadWriteFile(dir + "/loading.txt", g_roadLoading);
  RoadWriteFile(dir + "/seconds.txt", g_roadSeconds);
  RoadWriteFile(dir + "/relationship.txt", g_roadRelationship);
  RoadWriteFile(dir + "/out/frames.txt", g_roadFrames);
  std::_Exit(status);
}

// One walk of the road under dir (made afresh): the program's exit status.
int RoadRun(const std::string& dir, int saveAt = 0) {
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) RoadRunChild(dir, saveAt);
  int status = -1;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

std::string RoadDir(const char* name) {
  return (std::filesystem::temp_directory_path() /
          ("tuks-road-" + std::to_string(getpid()) + "-" + name))
      .string();
}

// One report line of the log.
struct RoadReport {
  std::string time;
  bool started = false;
  int tuk = 0;
  std::string object;
  uint32_t need = 0;
  int value = 0;
};

// The log's work-day lines ("... work start Tuk 4 54554B02 career 1"), apart from the
// interactions.
std::vector<std::string> RoadWorkLines(const std::string& log) {
  std::vector<std::string> lines;
  const std::regex pattern(
      R"(\d{4}-\d\d-\d\d \d\d:\d\d work (start|end) Tuk \d+ [0-9A-F]{8} career \d+)");
  std::istringstream in(log);
  std::string line;
  while (std::getline(in, line))
    if (std::regex_match(line, pattern)) lines.push_back(line);
  return lines;
}

std::vector<RoadReport> RoadReports(const std::string& log) {
  std::vector<RoadReport> reports;
  const std::regex pattern(
      R"((\d{4}-\d\d-\d\d \d\d:\d\d) (start|end) Tuk (\d+) [0-9A-F]{8} (\S+) \d+ entry -?\d+ need ([0-9A-F]{8}) (-?\d+))");
  const std::regex work(R"(\d{4}-\d\d-\d\d \d\d:\d\d (work|car pool) .*)");
  // The social interactions' lines (the persons and the liking) are not interactions either.
  const std::regex social(
      R"(\d{4}-\d\d-\d\d \d\d:\d\d social Tuk \d+ [0-9A-F]{8} with Tuk \d+ [0-9A-F]{8} action -?\d+ liking -?\d+ -> -?\d+)");
  // The town's persons the spawner brings near the selected Tuk are not the household's.
  const std::regex spawn(R"(\d{4}-\d\d-\d\d \d\d:\d\d (spawn|despawn) Tuk (\d+) [0-9A-F]{8})");
  std::set<int> visitors;
  std::istringstream in(log);
  std::string line;
  while (std::getline(in, line)) {
    std::smatch m;
    if (std::regex_match(line, work) || std::regex_match(line, social)) continue;
    if (std::regex_match(line, m, spawn)) {
      visitors.insert(std::stoi(m[2]));
      continue;
    }
    if (!std::regex_match(line, m, pattern)) {
      ADD_FAILURE() << "not a report: " << line;
      continue;
    }
    reports.push_back({m[1], m[2] == "start", std::stoi(m[3]), m[4],
                       uint32_t(std::stoul(m[5], nullptr, 16)), std::stoi(m[6])});
  }
  reports.erase(std::remove_if(reports.begin(), reports.end(),
                               [&](const RoadReport& r) { return visitors.count(r.tuk) != 0; }),
                reports.end());
  return reports;
}

// The sound level (root mean square of both channels' 16-bit samples) of each whole second of a
// 32 kHz stereo WAV file written by --dump-audio.
std::vector<double> RoadSoundLevels(const std::string& wav) {
  std::vector<double> levels;
  size_t at = 12;
  while (at + 8 <= wav.size()) {
    const uint32_t size = uint32_t(uint8_t(wav[at + 4])) | uint32_t(uint8_t(wav[at + 5])) << 8 |
                          uint32_t(uint8_t(wav[at + 6])) << 16 | uint32_t(uint8_t(wav[at + 7])) << 24;
    if (wav.compare(at, 4, "data") == 0) {
      constexpr size_t kSecond = 32000 * 2;  // samples of both channels
      const size_t samples = std::min<size_t>(size, wav.size() - at - 8) / 2;
      for (size_t s = 0; s + kSecond <= samples; s += kSecond) {
        double sum = 0.0;
        for (size_t i = s; i < s + kSecond; ++i) {
          const size_t b = at + 8 + 2 * i;
          const double v = double(int16_t(uint16_t(uint8_t(wav[b])) | uint16_t(uint8_t(wav[b + 1])) << 8));
          sum += v * v;
        }
        levels.push_back(std::sqrt(sum / double(kSecond)));
      }
      break;
    }
    at += 8 + size + (size & 1);
  }
  return levels;
}

// The main menu plays its music and live mode the lot's ambient score (a day sound, and a night
// sound from 20:00): every second the main menu or live mode shows without the loading screen is
// heard, above a floor well over the encoder's noise and well under the sounds' levels.
void RoadExpectHeardEverySecond(const std::string& dir) {
  constexpr double kFloor = 150.0;
  const std::string seconds = RoadReadFile(dir + "/seconds.txt");
  const std::vector<double> levels = RoadSoundLevels(RoadReadFile(dir + "/out/sound.wav"));
  ASSERT_GE(levels.size() + 1, seconds.size());
  int menu = 0, live = 0;
  for (size_t s = 0; s < seconds.size() && s < levels.size(); ++s) {
    if (seconds[s] == '-') continue;
    (seconds[s] == 'M' ? menu : live) += 1;
    EXPECT_GE(levels[s], kFloor) << "second " << s << " (" << seconds[s] << ") of " << seconds;
  }
  EXPECT_GE(menu, 3) << seconds;
  EXPECT_GE(live, 5) << seconds;
}

// The lines of relationship.txt.
std::vector<std::string> RoadRelationships(const std::string& dir) {
  std::vector<std::string> lines;
  std::istringstream in(RoadReadFile(dir + "/relationship.txt"));
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

// A line of relationship.txt: state 17 ("Spouse") with flag 0x2000.
void RoadExpectSpouses(const std::string& line) {
  int state = 0, since = 0;
  unsigned flags = 0;
  ASSERT_EQ(std::sscanf(line.c_str(), "%d %x %d", &state, &flags, &since), 3) << line;
  EXPECT_EQ(state, 17) << line;
  EXPECT_NE(flags & 0x2000u, 0u) << line;
}

TEST(MainRoadTest, TheFlowLoadsSlotOneAndTheHouseholdLivesOnItsOwn) {
  const std::string dir = RoadDir("one");
  ASSERT_EQ(RoadRun(dir), 0) << RoadReadFile(dir + "/err.txt");
  // (The persons: the household's two and those of the households the working Tuk's career
  // makes for its colleagues, who live off the lot.)
  EXPECT_TRUE(std::regex_match(
      RoadReadFile(dir + "/summary.txt"),
      std::regex("stopped: power off; state live mode; game time 2010-01-01 \\d\\d:\\d\\d; "
                 "persons \\d+; retraces \\d+; frames \\d+; console time [0-9.]+ s\n")))
      << RoadReadFile(dir + "/summary.txt");
  // The boot screens (1, 2, 4), the system load, start screen and the main menu's entry (7 to
  // 10); the load of the save: the pre-game and its set-up (11, 13), the level (14), whose live
  // mode initialises the lot (19) and then runs in the level (14).
  EXPECT_EQ(RoadReadFile(dir + "/trace.txt"), "1 2 4 7 8 9 10 11 13 14 19 14");
  // The loading screen shows behind the system load (7), from the start press until the main
  // menu is up (8 to 10), and from the choice of the slot in the menu through the load of the
  // save and the lot's initialisation (11 to 19) until live mode runs (14).
  EXPECT_EQ(RoadReadFile(dir + "/loading.txt"), "1 2 4 7 [ ] 8 [ 9 10 ] [ 11 13 14 19 14 ]");
  RoadExpectHeardEverySecond(dir);
  // The partners' relationship comes with the load of slot 1: spouses, committed (0x2000).
  const std::vector<std::string> relationship = RoadRelationships(dir);
  ASSERT_EQ(relationship.size(), 2u) << RoadReadFile(dir + "/relationship.txt");
  EXPECT_EQ(relationship[0], "-");
  RoadExpectSpouses(relationship[1]);

  const std::string log = RoadReadFile(dir + "/out/interactions.log");
  const std::vector<RoadReport> reports = RoadReports(log);
  ASSERT_FALSE(reports.empty());
  // The second Tuk's job starts at 9:00: its career sends it to the workplace within the hour
  // before, where its work day starts (and goes on past the road's end).
  const std::vector<std::string> work = RoadWorkLines(log);
  ASSERT_FALSE(work.empty()) << log;
  EXPECT_NE(work.front().find(" work start "), std::string::npos) << work.front();
  EXPECT_GE(work.front().substr(11, 5), "08:00") << work.front();
  EXPECT_LE(work.front().substr(11, 5), "09:00") << work.front();
  // Its car pool warns it at 7:00 and is sent at 8:00, the hours before the shift.
  EXPECT_NE(log.find("2010-01-01 07:00 car pool warned Tuk "), std::string::npos) << log;
  EXPECT_NE(log.find("2010-01-01 08:00 car pool sent Tuk "), std::string::npos) << log;
  // The household moved in when the sample game began (06:30): for its first 20 game minutes it
  // explores its new home (the Tuks' own explore entry, which in the sample explores nothing and
  // ends at once), and from then on it uses its furniture.
  EXPECT_EQ(reports.front().time, "2010-01-01 06:30");
  const auto firstUse =
      std::find_if(reports.begin(), reports.end(), [](const RoadReport& r) {
        for (const SampleHousehold::Furniture& f : SampleHousehold::Catalogue())
          if (r.object == f.name) return true;
        return false;
      });
  ASSERT_NE(firstUse, reports.end());
  EXPECT_EQ(firstUse->time, "2010-01-01 06:50");
  // Per Tuk and need: the value at the end of the last interaction for it; what fell between two
  // interactions and what an interaction raised.
  std::map<std::pair<int, uint32_t>, int> lastEnd, lastStart;
  std::map<int, std::set<uint32_t>> fell, restored, served;
  std::map<int, std::set<std::string>> used;
  for (const RoadReport& r : reports) {
    const auto key = std::make_pair(r.tuk, r.need);
    if (r.started) {
      auto before = lastEnd.find(key);
      if (before != lastEnd.end() && r.value < before->second) fell[r.tuk].insert(r.need);
      lastStart[key] = r.value;
    } else {
      auto start = lastStart.find(key);
      if (start != lastStart.end() && r.value > start->second) restored[r.tuk].insert(r.need);
      served[r.tuk].insert(r.need);
      lastEnd[key] = r.value;
      used[r.tuk].insert(r.object);
    }
  }
  const std::set<uint32_t> needs = {SampleHousehold::kBladder, SampleHousehold::kHunger,
                                    SampleHousehold::kEnergy, SampleHousehold::kHygiene,
                                    SampleHousehold::kFun};
  // The worker leaves for its work day at 8:00, an hour and a half after the move: by then each of
  // its needs has been served by an interaction, but not every one twice (one may be served while
  // still nearly full, as a shower taken right after the other Tuk's, and so rise by nothing). The
  // Tuk at home has every need raised and shows each falling between two interactions as well.
  int worker = 0;
  ASSERT_EQ(std::sscanf(work.front().c_str() + 17, "work start Tuk %d", &worker), 1) << work.front();
  ASSERT_EQ(used.size(), 2u);
  ASSERT_TRUE(used.count(worker)) << worker;
  for (const auto& [tuk, objects] : used) {
    for (uint32_t need : needs) {
      if (tuk != worker) {
        EXPECT_TRUE(fell[tuk].count(need)) << "Tuk " << tuk << " need " << std::hex << need;
        EXPECT_TRUE(restored[tuk].count(need)) << "Tuk " << tuk << " need " << std::hex << need;
      }
      EXPECT_TRUE(served[tuk].count(need)) << "Tuk " << tuk << " need " << std::hex << need;
    }
    EXPECT_FALSE(fell[tuk].empty()) << "Tuk " << tuk;
    EXPECT_GE(objects.size(), 5u) << "Tuk " << tuk;
  }
  std::filesystem::remove_all(dir);
}

// The offsets (hexadecimal) of the first bytes at which two byte strings differ, at most eight;
// "size" when their lengths differ.
std::string RoadDifferences(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return "size";
  std::ostringstream offsets;
  int shown = 0;
  for (size_t i = 0; i < a.size() && shown < 8; ++i)
    if (a[i] != b[i]) offsets << (shown++ == 0 ? "0x" : " 0x") << std::hex << i;
  return offsets.str();
}

// On the save road: the game's save into slot 2 is among the files compared.
TEST(MainRoadTest, TwoRunsGiveTheSameFramesSoundLogAndSaveFiles) {
  const std::string a = RoadDir("a"), b = RoadDir("b");
  ASSERT_EQ(RoadRun(a, kRoadSaveAt), 0) << RoadReadFile(a + "/err.txt");
  ASSERT_EQ(RoadRun(b, kRoadSaveAt), 0) << RoadReadFile(b + "/err.txt");
  EXPECT_EQ(RoadReadFile(a + "/summary.txt"), RoadReadFile(b + "/summary.txt"));
  // The log, the sound and the frames' hashes; the three save files, the banner and the options.
  for (const auto& [part, count] : {std::pair<const char*, size_t>{"out", 3}, {"nand", 5}}) {
    const Files first = RoadFiles(a + "/" + part), second = RoadFiles(b + "/" + part);
    EXPECT_EQ(first.size(), count) << part;
    std::vector<std::string> differ;
    for (const auto& [name, bytes] : first) {
      auto other = second.find(name);
      if (other == second.end())
        differ.push_back(name + " (missing)");
      else if (other->second != bytes)
        differ.push_back(name + " (at " + RoadDifferences(bytes, other->second) + ")");
    }
    for (const auto& [name, bytes] : second)
      if (first.find(name) == first.end()) differ.push_back(name + " (missing)");
    EXPECT_TRUE(differ.empty()) << part << ": " << differ.size() << " files differ, the first "
                                << (differ.empty() ? "" : differ.front());
  }
  const std::string frames = RoadReadFile(a + "/out/frames.txt");
  EXPECT_GE(std::count(frames.begin(), frames.end(), '\n'), kRoadTestEnd / 2);
  std::filesystem::remove_all(a);
  std::filesystem::remove_all(b);
}

// The pause menu's save into slot 2, the quit to the main menu and the load of slot 2, on the
// first day's morning.
TEST(MainRoadTest, ThePauseMenuSavesIntoSlotTwoQuitsAndSlotTwoLoadsBack) {
  const std::string dir = RoadDir("save");
  ASSERT_EQ(RoadRun(dir, kRoadSaveAt), 0) << RoadReadFile(dir + "/err.txt");
  // The road as far as live mode; the level returns to the main menu (10), which enters itself
  // afresh (9, 10); then the load of the new save: the pre-game and its set-up, the level and
  // live mode's initialisation.
  EXPECT_EQ(RoadReadFile(dir + "/trace.txt"),
            "1 2 4 7 8 9 10 11 13 14 19 14 10 9 10 11 13 14 19 14");
  // The quit shows the loading screen from live mode until the main menu is up again; the load of
  // slot 2 shows it as slot 1's did.
  EXPECT_EQ(RoadReadFile(dir + "/loading.txt"),
            "1 2 4 7 [ ] 8 [ 9 10 ] [ 11 13 14 19 14 ] [ 10 9 10 ] [ 11 13 14 19 14 ]");
  // The partners became spouses with the load of slot 1, had no relationship while no game ran,
  // and got the same one back from slot 2: the state began when slot 1 was loaded.
  const std::vector<std::string> relationship = RoadRelationships(dir);
  ASSERT_EQ(relationship.size(), 4u) << RoadReadFile(dir + "/relationship.txt");
  EXPECT_EQ(relationship[0], "-");
  RoadExpectSpouses(relationship[1]);
  EXPECT_EQ(relationship[2], "-");
  EXPECT_EQ(relationship[3], relationship[1]);
  // Slot 2 holds the save: not the file the sample data reserved for it.
  const std::string fresh = dir + "/fresh";
  std::string error;
  ASSERT_TRUE(WriteSampleRun(fresh + "/disc", fresh + "/nand", &error)) << error;
  const Files before = RoadFiles(fresh + "/nand"), after = RoadFiles(dir + "/nand");
  ASSERT_EQ(before.count("SaveGame-1"), 1u);
  ASSERT_EQ(after.count("SaveGame-1"), 1u);
  EXPECT_NE(after.at("SaveGame-1"), before.at("SaveGame-1"));
  EXPECT_EQ(after.at("SaveGame-0"), before.at("SaveGame-0"));
  EXPECT_EQ(after.at("SaveGame-2"), before.at("SaveGame-2"));
  // The household lived on from the save (at about 08:00): the run ends in live mode on the
  // first day, close to a game hour later (the loading clock holds the loaded lot for its wait).
  const std::string summary = RoadReadFile(dir + "/summary.txt");
  std::smatch m;
  ASSERT_TRUE(std::regex_match(
      summary, m,
      std::regex("stopped: power off; state live mode; game time 2010-01-01 (\\d\\d):(\\d\\d); "
                 "persons \\d+; retraces \\d+; frames \\d+; console time [0-9.]+ s\n")))
      << summary;
  EXPECT_GE(std::stoi(m[1]) * 60 + std::stoi(m[2]), 8 * 60 + 50) << summary;
  std::filesystem::remove_all(dir);
}

}  // namespace
