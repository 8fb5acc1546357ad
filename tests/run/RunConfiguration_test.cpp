// The game as ./run starts it: the data set and the internal memory that ./run has the sample-data
// tool write, and the program's command line from ./run's exec line, with the program's own hooks
// and its plain new on the heaps, played by the boot script (A through the boot screens) for 900
// frames instead of ./run's main road (tests/road walks that). The run must reach the main menu
// (state 10), be in it when the power button ends the run, and print ./run's summary line, which
// names the main menu as where the run got to; the root UI movie must report ready and the main
// menu's movie must load.
// The program starts once per process: the run happens in a child process.
#include <fcntl.h>
#include <sys/wait.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Main.h"
#include "game/app/RunStatus.h"
#include "game/statemachine/StateMachine.h"
#include "game/statemachine/StateMachineManager.h"
#include "game/statemachine/TheTuksStateMachine.h"
#include "platform/host/Launcher.h"
#include "platform/vi/VIHost.h"
#include "program/ProgramHooks.h"
#include "tools/sampledata/SampleData.h"

// As in the program: plain new places the game's objects on the heaps.
bool QvPlainNewOnHeaps() { return true; }

namespace {

// The game flow's state at each shown frame, each change once.
std::vector<int32_t> g_runTrace;
int32_t g_runLastState = -1;

void RunRecordFlowState(const VIHostRetrace& retrace, void*) {
  if (!retrace.newFrame) return;
  StateMachine* flow = StateMachineManager::FindMachineById(TheTuksStateMachine::kMachineId);
  const int32_t state = flow != nullptr ? flow->GetCurStateId() : -1;
  g_runLastState = state;
  if (state >= 0 && (g_runTrace.empty() || g_runTrace.back() != state)) g_runTrace.push_back(state);
}

// The words of a shell line, quotes removed, "$build" standing for `build` and "$root" for the
// source tree; "$@" is dropped. A word with any other expansion leaves `*unknown` set.
std::vector<std::string> RunWords(const std::string& line, const std::string& build,
                                  bool* unknown) {
  std::vector<std::string> words;
  std::istringstream in(line);
  std::string word;
  while (in >> word) {
    if (word == "\"$@\"") continue;
    std::string plain;
    for (char c : word)
      if (c != '"') plain += c;
    const size_t at = plain.find("$build");
    if (at != std::string::npos) plain.replace(at, 6, build);
    const size_t rootAt = plain.find("$root");
    if (rootAt != std::string::npos) plain.replace(rootAt, 5, TUKS_SOURCE_DIR);
    if (plain.find('$') != std::string::npos) *unknown = true;
    words.push_back(plain);
  }
  return words;
}

// The ./run script's two commands: the sample-data tool's arguments and the program's.
bool RunCommands(const std::string& build, std::vector<std::string>* tool,
                 std::vector<std::string>* program) {
  std::ifstream script(TUKS_RUN_SCRIPT);
  std::string line;
  bool unknown = false;
  while (std::getline(script, line)) {
    if (line.rfind("\"$build/tools/sampledata/sampledata\"", 0) == 0) {
      *tool = RunWords(line, build, &unknown);
    } else if (line.rfind("exec \"$build/program/tuks\"", 0) == 0) {
      *program = RunWords(line.substr(5), build, &unknown);
    }
  }
  return !unknown && tool->size() == 3 && !program->empty();
}

std::string RunReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void RunAsTheRunScriptDoes() {
  const std::string build =
      (std::filesystem::temp_directory_path() / ("tuks-run-" + std::to_string(getpid()))).string();
  std::filesystem::remove_all(build);
  std::filesystem::create_directories(build);
  std::vector<std::string> tool, args;
  if (!RunCommands(build, &tool, &args)) {
    std::fprintf(stderr, "./run's commands not understood\n");
    std::_Exit(3);
  }
  // The sample tool runs the game's save code under a run of its own: in a process of its own, as
  // ./run has it, so the program below starts from a fresh process state.
  const pid_t writer = fork();
  if (writer == 0) {
    std::string error;
    if (!WriteSampleRun(tool[1], tool[2], &error)) {
      std::fprintf(stderr, "sample data: %s\n", error.c_str());
      std::_Exit(3);
    }
    std::_Exit(0);
  }
  int written = -1;
  if (writer < 0 || waitpid(writer, &written, 0) != writer || !WIFEXITED(written) ||
      WEXITSTATUS(written) != 0)
    std::_Exit(3);
  const std::string bootScript = build + "/boot.input";
  if (std::FILE* file = std::fopen(bootScript.c_str(), "wb")) {
    std::fputs(SampleBootScript(kSampleBootLastPress).c_str(), file);
    std::fclose(file);
  }
  for (const char* extra : {"--input", bootScript.c_str(), "--frames", "900"}) args.push_back(extra);
  InstallProgramHooks();
  LauncherSetDataIndexFiles({"DATA/INDEX.IND", "DATA/INDEX1.IND"});
  LauncherSetStatusReporter(&CopyPublishedRunStatus);
  VIHostAddRetraceListener(&RunRecordFlowState, nullptr);
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  // The run's own output, kept to be checked: the summary on the standard output, the game's
  // reports on the standard error.
  std::fflush(nullptr);
  const int savedOut = dup(STDOUT_FILENO);
  const int savedErr = dup(STDERR_FILENO);
  const std::string outPath = build + "/out.txt";
  const std::string errPath = build + "/err.txt";
  const int outFile = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const int errFile = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (savedOut < 0 || savedErr < 0 || outFile < 0 || errFile < 0) std::_Exit(3);
  dup2(outFile, STDOUT_FILENO);
  dup2(errFile, STDERR_FILENO);
  const int status = LauncherMain(int(args.size()), argv.data(), &GameMain);
  std::fflush(nullptr);
  dup2(savedOut, STDOUT_FILENO);
  dup2(savedErr, STDERR_FILENO);
  const std::string out = RunReadFile(outPath);
  const std::string err = RunReadFile(errPath);
  std::string trace;
  for (int32_t state : g_runTrace) trace += " " + std::to_string(state);
  const bool ready = err.find("never became ready") == std::string::npos;
  const bool menuMovie = err.find("movie load of 'AMM' refused") == std::string::npos;
  const bool messageMovie = err.find("movie load of 'TRC' refused") == std::string::npos;
  dprintf(STDERR_FILENO, "%s", err.c_str());
  dprintf(STDERR_FILENO, "summary %s", out.c_str());
  dprintf(STDERR_FILENO, "status %d; root movie ready %d; main menu movie loaded %d; message movie loaded %d; "
          "last state %d; trace%s\n",
          status, ready ? 1 : 0, menuMovie ? 1 : 0, messageMovie ? 1 : 0, g_runLastState,
          trace.c_str());
  std::filesystem::remove_all(build);
  std::_Exit(0);
}

TEST(RunConfigurationDeathTest, TheRunReachesTheMainMenuAndStaysThere) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(RunAsTheRunScriptDoes(), testing::ExitedWithCode(0),
              "summary stopped: power off; state main menu; retraces [0-9]+; frames [0-9]+; "
              "console time [0-9.]+ s\n"
              "status 0; root movie ready 1; main menu movie loaded 1; message movie loaded 1; "
              "last state 10; "
              "trace 1 2 4 7 8 9 10\n$");
}

}  // namespace
