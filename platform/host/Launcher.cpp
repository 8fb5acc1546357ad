#include "platform/host/Launcher.h"

#include <SDL.h>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cinttypes>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>
#include <utility>

#include "platform/ax/AXHost.h"
#include "platform/dvd/DVDHost.h"
#include "platform/dvd/dvd.h"
#include "platform/gx/GXHost.h"
#include "platform/host/HostControls.h"
#include "platform/host/HostOptions.h"
#include "platform/host/HostWindow.h"
#include "platform/nand/NANDHost.h"
#include "platform/os/OSHost.h"
#include "platform/sc/SCHost.h"
#include "platform/vi/VIHost.h"
#include "platform/wpad/WPADHost.h"

namespace {

// What the run did, for the summary line. Written at interrupt level (the retrace listener), on the
// initial thread (the game's entry returning) and by the exit hook.
struct RunRecord {
  const HostOptions* options = nullptr;
  const char* program = "tuks";
  OSTime startTime = 0;
  OSTime lastTime = 0;
  uint32_t retraces = 0;
  uint64_t frames = 0;
  bool sawStartupScreen = false;
  bool powerPressed = false;
  bool entryReturned = false;
  int entryValue = 0;
  bool summaryPrinted = false;
  bool dumpFailed = false;     // a frame or the sound could not be written: kLauncherIoError
  bool soundReported = false;  // a failed write of the sound file has been reported
  bool soundClosed = false;    // the sound file has been finished
  uint32_t dataFaultRetrace = 0;  // the retrace at which a headless run saw a data fault
  // A headless run without a frame limit ends once the input script's last line has been played:
  // at the retrace that shows the frame after the script's last event's frame.
  bool endAfterScript = false;
  uint32_t scriptLastFrame = 0;
  int summaryFd = -1;       // the program's standard output while the run's output goes elsewhere
  HostWindow* window = nullptr;  // the window of a run with one
};
RunRecord g_run;
// The game found the data unusable (LauncherDataFault): the run ends with kLauncherDataError.
// Set on a game thread, read at interrupt level.
std::atomic<bool> g_dataFault{false};

// The run's log file (--log FILE); null when the run keeps no log.
std::FILE* g_log = nullptr;

void CloseLog() {
  if (g_log != nullptr) std::fclose(g_log);
  g_log = nullptr;
}

// The program's words for the summary line; it outlives every run.
LauncherStatusReporter g_statusReporter = nullptr;

// The reporter's words followed by "; ", or nothing. Cut at the first control character and at
// the buffer's end.
void StatusWords(char* out, size_t size) {
  out[0] = '\0';
  if (g_statusReporter == nullptr || size < 3) return;
  char words[256];
  const size_t n = std::min(g_statusReporter(words, sizeof words), sizeof words - 1);
  words[n] = '\0';
  size_t length = 0;
  while (length < n && static_cast<unsigned char>(words[length]) >= 0x20 &&
         words[length] != 0x7f) {
    ++length;
  }
  if (length == 0) return;
  length = std::min(length, size - 3);
  std::memcpy(out, words, length);
  std::memcpy(out + length, "; ", 3);
}

// Writes "<program>: <message>" and a line end to the standard error. The message may hold text
// from the command line and from files: control characters are shown escaped (\x1b), so a file
// cannot move the terminal's cursor or colour it. Allocates nothing: it also reports from the
// retrace at interrupt level.
__attribute__((format(printf, 1, 2))) void Complain(const char* format, ...) {
  char text[4096];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  std::fflush(stdout);
  std::fputs(g_run.program, stderr);
  std::fputs(": ", stderr);
  for (const char* p = text; *p != '\0'; ++p) {
    const unsigned char c = static_cast<unsigned char>(*p);
    if (c < 0x20 || c == 0x7f) {
      std::fprintf(stderr, "\\x%02x", c);
    } else {
      std::fputc(c, stderr);
    }
  }
  std::fputc('\n', stderr);
  std::fflush(stderr);
}

// Set by SIGINT and SIGTERM (and by the window's close): the next retrace presses the power button,
// so the game shuts down as on the console and the summary and frame dumps are complete.
std::atomic<bool> g_powerRequested{false};

void OnStopSignal(int) {
  g_powerRequested.store(true);
  // A second signal ends the program at once, should the game not answer the first.
  std::signal(SIGINT, SIG_DFL);
  std::signal(SIGTERM, SIG_DFL);
}

// SIGINT and SIGTERM press the power button while the run lasts.
class StopSignalsPressPower {
 public:
  StopSignalsPressPower() {
    g_powerRequested.store(false);
    struct sigaction action {};
    action.sa_handler = &OnStopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &m_oldInt);
    sigaction(SIGTERM, &action, &m_oldTerm);
  }
  ~StopSignalsPressPower() {
    sigaction(SIGINT, &m_oldInt, nullptr);
    sigaction(SIGTERM, &m_oldTerm, nullptr);
  }
  StopSignalsPressPower(const StopSignalsPressPower&) = delete;
  StopSignalsPressPower& operator=(const StopSignalsPressPower&) = delete;

 private:
  struct sigaction m_oldInt {};
  struct sigaction m_oldTerm {};
};

struct GameCall {
  int (*gameMain)(int, char**);
  std::vector<char*>* argv;
};

int RunGame(void* arg) {
  auto* call = static_cast<GameCall*>(arg);
  g_run.startTime = g_run.lastTime = OSGetTime();
  const int value = call->gameMain(static_cast<int>(call->argv->size()) - 1, call->argv->data());
  g_run.entryReturned = true;
  g_run.entryValue = value;
  g_run.lastTime = OSGetTime();
  return value;
}

// The power button after the requested number of frames. A game that has installed no power
// callback (it has no console event thread) is switched off directly.
void PressPower() {
  if (g_run.powerPressed) return;
  g_run.powerPressed = true;
  const OSPowerCallback callback = OSSetPowerCallback(nullptr);
  OSSetPowerCallback(callback);
  if (callback != nullptr) {
    OSHostPressPowerButton();
  } else {
    OSShutdownSystem();
  }
}

// Counts the frames the game shows, writes them as pictures when asked, and ends the run after the
// requested number. The first frame buffer shown after the video starts is the video start-up's
// cleared screen, not a frame of the game: it is not counted; nor are frames that the game still
// shows while it shuts down after the power button.
// The sound file could not be written (errno's value, or 0 when it could): reported once.
void ReportSoundFailure(int error) {
  if (g_run.soundReported) return;
  g_run.soundReported = true;
  g_run.dumpFailed = true;
  Complain("cannot write the sound output to %s: %s", g_run.options->dumpAudioFile.c_str(),
           error != 0 ? std::strerror(error) : "the write failed");
}

// Finishes the sound file of a run that writes one, reporting a failed write.
void FinishSoundFile() {
  if (g_run.options == nullptr || g_run.options->dumpAudioFile.empty() || g_run.soundClosed) {
    return;
  }
  g_run.soundClosed = true;
  const bool failed = AXHostWavDumpFailed();
  const int error = AXHostWavDumpError();
  errno = 0;
  if (!AXHostCloseWavDump()) ReportSoundFailure(failed ? error : errno);
}

// How long a headless run shows the disc-read error of unusable data: two seconds.
constexpr uint32_t kDataFaultShownRetraces = 120;

void CountAndDump(const VIHostRetrace& retrace) {
  g_run.retraces = retrace.retraceCount;
  g_run.lastTime = retrace.time;
  if (g_powerRequested.load() && !g_run.powerPressed) {
    PressPower();
    return;
  }
  // A sound file with a gap is no record of the run: the run ends at the failed write.
  if (!g_run.powerPressed && !g_run.options->dumpAudioFile.empty() && AXHostWavDumpFailed()) {
    ReportSoundFailure(AXHostWavDumpError());
    PressPower();
    return;
  }

  // A headless run that found its data unusable shows the disc-read error for two seconds (the
  // frame dumps record it), then ends.
  if (g_dataFault.load() && g_run.options->headless && !g_run.powerPressed) {
    if (g_run.dataFaultRetrace == 0) g_run.dataFaultRetrace = retrace.retraceCount;
    if (retrace.retraceCount - g_run.dataFaultRetrace >= kDataFaultShownRetraces) {
      PressPower();
      return;
    }
  }
  if (!retrace.newFrame || g_run.powerPressed) return;
  if (!g_run.sawStartupScreen) {
    g_run.sawStartupScreen = true;
    return;
  }
  ++g_run.frames;
  const HostOptions& options = *g_run.options;
  if (!options.dumpFramesDir.empty() && retrace.frameBuffer != nullptr) {
    // This runs at interrupt level inside the game's run: no allocation (plain new would take the
    // game's heaps), the path goes into a fixed buffer.
    char path[4096];
    const int n = std::snprintf(path, sizeof path, "%s/frame-%05" PRIu64 ".png",
                                options.dumpFramesDir.c_str(), g_run.frames);
    const char* reason = nullptr;
    errno = 0;
    if (n < 0 || size_t(n) >= sizeof path) {
      reason = "the path is too long";
    } else if (!GXHostWriteXfbPng(path, retrace.frameBuffer, retrace.width, retrace.height)) {
      reason = errno != 0 ? std::strerror(errno) : "the picture could not be encoded";
    }
    if (reason != nullptr) {
      // The dumps would have a gap: the run ends here, through the power button, and the program
      // reports the failure in its exit status.
      Complain("cannot write frame %" PRIu64 " as %s: %s", g_run.frames,
               n > 0 && size_t(n) < sizeof path ? path : "(too long)", reason);
      g_run.dumpFailed = true;
      PressPower();
      return;
    }
  }
  if (options.frames != 0 && g_run.frames >= options.frames) PressPower();
  if (g_run.endAfterScript && retrace.shownFrames > g_run.scriptLastFrame) PressPower();
}

void OnRetrace(const VIHostRetrace& retrace, void*) {
  CountAndDump(retrace);
  if (g_run.window != nullptr) g_run.window->OnRetrace(retrace, g_run.frames);
}

// The window's side of a run: the game runs on a host thread of its own while the main thread
// serves the window.
struct WindowRun {
  OSHostConfig config;
  GameCall* call = nullptr;
  int status = 0;
  std::atomic<bool> finished{false};
};
WindowRun* g_windowRun = nullptr;

void* RunOnItsOwnThread(void* arg) {
  auto* run = static_cast<WindowRun*>(arg);
  run->status = OSHostRun(run->config, &RunGame, run->call);
  run->finished.store(true);
  SDL_Event wake{};
  wake.type = SDL_USEREVENT;
  SDL_PushEvent(&wake);
  return nullptr;
}

bool WindowRunFinished() { return g_windowRun->finished.load(); }
void WindowClosed() { g_powerRequested.store(true); }

// Runs the game while the window shows it; the run's status, or -1 when no thread could start.
int RunWithWindow(HostWindow& window, const OSHostConfig& config, GameCall* call) {
  WindowRun run;
  run.config = config;
  run.call = call;
  g_windowRun = &run;
  pthread_t thread;
  if (pthread_create(&thread, nullptr, &RunOnItsOwnThread, &run) != 0) return -1;
  window.Loop(&WindowRunFinished, &WindowClosed);
  pthread_join(thread, nullptr);
  g_windowRun = nullptr;
  return run.status;
}

const char* ReasonOfStatus(int status) {
  switch (status) {
    case kOSExitPowerOff:
      return "power off";
    case kOSExitPanic:
      return "panic";
    case kOSExitDeadlock:
      return "deadlock";
    case kOSExitRestart:
      return "restart";
    case kOSExitReturnToMenu:
      return "return to menu";
    case kOSExitDataManager:
      return "data manager";
    case kOSExitLaunch:
      return "program launch";
    default:
      return "unknown";
  }
}

void PrintSummary(const char* reason, int value, bool withValue) {
  if (g_run.summaryPrinted) return;
  g_run.summaryPrinted = true;
  const double seconds = double(g_run.lastTime - g_run.startTime) / double(OS_TIMER_CLOCK);
  char what[48];
  if (withValue) {
    std::snprintf(what, sizeof what, "%s %d", reason, value);
  } else {
    std::snprintf(what, sizeof what, "%s", reason);
  }
  char status[260];
  StatusWords(status, sizeof status);
  char line[420];
  const int n =
      std::snprintf(line, sizeof line,
                    "stopped: %s; %sretraces %u; frames %" PRIu64 "; console time %.3f s\n", what,
                    status, g_run.retraces, g_run.frames, seconds);
  if (n <= 0) return;
  std::fflush(stdout);
  const int fd = g_run.summaryFd >= 0 ? g_run.summaryFd : STDOUT_FILENO;
  size_t done = 0;
  const size_t size = std::min(size_t(n), sizeof line - 1);
  while (done < size) {
    const ssize_t wrote = write(fd, line + done, size - done);
    if (wrote <= 0 && errno != EINTR) break;
    if (wrote > 0) done += size_t(wrote);
  }
}

// While the game runs, what it and the platform print on the standard output (reports, the
// heap-full table) goes to the standard error with the other diagnostics: the standard output
// keeps only the summary line.
class RunOutputToStderr {
 public:
  RunOutputToStderr() {
    std::fflush(stdout);
    g_run.summaryFd = dup(STDOUT_FILENO);
    if (g_run.summaryFd >= 0) dup2(STDERR_FILENO, STDOUT_FILENO);
  }
  ~RunOutputToStderr() {
    std::fflush(stdout);
    if (g_run.summaryFd >= 0) {
      dup2(g_run.summaryFd, STDOUT_FILENO);
      close(g_run.summaryFd);
      g_run.summaryFd = -1;
    }
  }
  RunOutputToStderr(const RunOutputToStderr&) = delete;
  RunOutputToStderr& operator=(const RunOutputToStderr&) = delete;
};

// Runs when the game leaves through a power-off, restart, return to the menu or program launch.
void OnExit(int status) {
  FinishSoundFile();
  g_run.lastTime = OSGetTime();
  g_run.retraces = VIHostGetRetraceCount();
  PrintSummary(ReasonOfStatus(status), 0, false);
}

bool ParseCount(const char* text, uint64_t* out) {
  if (text == nullptr || *text < '0' || *text > '9') return false;
  errno = 0;
  char* end = nullptr;
  const unsigned long long value = std::strtoull(text, &end, 10);
  if (errno != 0 || end == nullptr || *end != '\0') return false;
  *out = value;
  return true;
}

const char* const kValueOptions[] = {
    "--data",        "--nand",       "--time",     "--frames",       "--input",
    "--dump-frames", "--dump-audio", "--controls", "--draw-threads", "--aspect", "--log",
    "--language"};
// Where frame dumps and screenshots go unless told: a folder the repository's .gitignore names.
const char* const kDefaultOutputDir = "out";

const char* const kFlagOptions[] = {"--headless", "--help"};

// "--name" of "--name=value".
std::string OptionName(const char* arg) {
  std::string name = arg;
  const size_t eq = name.find('=');
  if (eq != std::string::npos) name.resize(eq);
  return name;
}

bool IsValueOption(const std::string& name) {
  for (const char* option : kValueOptions) {
    if (name == option) return true;
  }
  return false;
}

bool IsFlagOption(const std::string& name) {
  for (const char* option : kFlagOptions) {
    if (name == option) return true;
  }
  return false;
}

bool IsHostOption(const char* arg) {
  if (std::strcmp(arg, "-h") == 0) return true;
  const std::string name = OptionName(arg);
  return IsValueOption(name) || IsFlagOption(name);
}

}  // namespace

namespace {

std::vector<std::string>& DataIndexFiles() {
  static std::vector<std::string> names;
  return names;
}

// Whether the data folder can stand for the disc; else the reason, naming the folder as given.
bool DataFolderUsable(const std::string& root, std::string* reason) {
  if (DataIndexFiles().empty()) return true;
  std::error_code error;
  if (!std::filesystem::is_directory(root, error)) {
    *reason = "the data folder " + root +
              (std::filesystem::exists(root, error) ? " is not a folder" : " does not exist") +
              " (--data DIR names the folder that stands for the disc)";
    return false;
  }
  for (const std::string& name : DataIndexFiles()) {
    DVDFileInfo file;
    if (DVDOpen(name.c_str(), &file)) {
      DVDClose(&file);
      return true;
    }
  }
  *reason = "the data folder " + root + " holds no resource index (" + DataIndexFiles().front() +
            "); ./run writes the sample data set into build/run/disc";
  return false;
}

// Whether the internal memory's folder can stand for the console's memory: a folder, made when
// missing; else the reason, naming the folder as given. A folder the program may not write into
// is used (the game reads the saves it holds and says on screen that it cannot save), with a
// warning in *warning.
bool NandFolderUsable(const std::string& root, std::string* reason, std::string* warning) {
  std::error_code error;
  const std::string hint = " (--nand DIR names the folder that stands for the internal memory, "
                           "where the game keeps its saves)";
  if (std::filesystem::exists(root, error) && !std::filesystem::is_directory(root, error)) {
    *reason = "the internal-memory folder " + root + " is not a folder" + hint;
    return false;
  }
  std::filesystem::create_directories(root, error);
  if (error) {
    *reason = "cannot make the internal-memory folder " + root + ": " + error.message() + hint;
    return false;
  }
  // A folder the program may not write into leaves the game its saves to load but none to make.
  // (Tried with a file of its own, which also answers for a read-only file system and for a
  // user whom permissions do not bind.)
  const std::string probe = root + "/.tuks-write-check";
  const int fd = open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) {
    *warning = "the internal-memory folder " + root + " cannot be written: " +
               std::strerror(errno) + "; the game can load its saves but not save";
    return true;
  }
  close(fd);
  unlink(probe.c_str());
  return true;
}

}  // namespace

void LauncherSetDataIndexFiles(std::vector<std::string> names) {
  DataIndexFiles() = std::move(names);
}

void LauncherSetStatusReporter(LauncherStatusReporter reporter) { g_statusReporter = reporter; }

void LauncherLog(const char* line) {
  if (g_log == nullptr || line == nullptr) return;
  std::fputs(line, g_log);
  std::fputc('\n', g_log);
  // Written through at once: a power-off may end the program before the run returns.
  std::fflush(g_log);
}

void LauncherDataFault(const char* message) {
  if (g_dataFault.exchange(true)) return;
  const char* root = g_run.options != nullptr ? g_run.options->dataRoot.c_str() : "";
  Complain("the data folder %s cannot be used: %s; ./run writes the sample data set afresh into "
           "build/run/disc",
           root, message != nullptr ? message : "");
  // The drive reads no more: the game's console layer shows its disc-read error and waits.
  DVDHostSetDriveStatus(DVD_STATE_RETRY);
}

uint32_t LauncherWindowId() { return g_run.window != nullptr ? g_run.window->SdlWindowId() : 0; }

std::string LauncherUsage(const char* program) {
  std::string text = "usage: ";
  text += program != nullptr ? program : "tuks";
  text +=
      " [host options] [--] [game arguments]\n"
      "\n"
      "Host options (before the game's own arguments):\n"
      "  --data DIR          folder that stands for the disc (default: data)\n"
      "  --nand DIR          folder that stands for the internal memory (default: nand)\n"
      "  --time virtual|real time base: virtual advances only when every thread waits, and runs\n"
      "                      are reproducible; real follows the host clock\n"
      "                      (default: virtual with --headless, real otherwise)\n"
      "  --frames N          press power after N frames; 0 runs until the window closes or the\n"
      "                      game switches off (default: 0; a headless run needs N above 0\n"
      "                      or --input, and then ends after the script's last line)\n"
      "  --headless          run without a window\n"
      "  --dump-frames [DIR] write every shown frame as a PNG file into DIR (without DIR: out)\n"
      "  --dump-audio FILE   write the console's sound output into FILE as a WAV file (32 kHz,\n"
      "                      16-bit stereo)\n"
      "  --input FILE        play controller input from a script\n"
      "  --log FILE          write the lines the game logs (the interactions its persons\n"
      "                      start and end) into FILE\n"
      "  --aspect 4:3|16:9   the console's aspect setting; the window shows the picture so\n"
      "                      (default: 4:3)\n"
      "  --language WORD     the console's language setting: en, fr, de, es, it, nl, ja or a\n"
      "                      number (default: en)\n"
      "  --controls FILE     the window's controls: bindings over the default ones below\n"
      "  --draw-threads N    host threads that draw the frames, 1 to 8; the pictures are the\n"
      "                      same for any number (default: the cores the process may use, at\n"
      "                      most 4)\n"
      "  -h, --help, -help   print this text\n"
      "  --                  end of host options; everything after goes to the game\n"
      "Options take their value as the next argument or after '=' (--data=DIR). The game's\n"
      "arguments begin at the first argument that does not start with --; a host option among\n"
      "them is refused unless it follows --.\n"
      "\n"
      "Without --headless a window shows the frames in real time; closing it presses the\n"
      "console's power button (so do SIGINT and SIGTERM). Screenshots go into the --dump-frames\n"
      "folder, else into out/. The window's controls, as a --controls file writes them (SOURCE\n"
      "TARGET...; see platform/host/HostControls.h):\n";
  // The default bindings, indented.
  const char* line = HostDefaultControlsText();
  while (*line != '\0') {
    const char* end = std::strchr(line, '\n');
    if (end == nullptr) end = line + std::strlen(line);
    text += "  ";
    text.append(line, end);
    text += "\n";
    line = *end != '\0' ? end + 1 : end;
  }
  return text;
}

LauncherParse ParseLauncherArguments(int argc, char** argv, HostOptions* options,
                                     std::vector<char*>* gameArgv, std::string* message) {
  gameArgv->clear();
  gameArgv->push_back(argc > 0 ? argv[0] : nullptr);
  int i = 1;
  bool endMarked = false;
  for (; i < argc; ++i) {
    const char* arg = argv[i];
    if (std::strcmp(arg, "--") == 0) {
      ++i;
      endMarked = true;
      break;
    }
    if (std::strcmp(arg, "-h") == 0 || std::strcmp(arg, "-help") == 0) return LauncherParse::Help;
    if (std::strncmp(arg, "--", 2) != 0) break;  // the game's own arguments begin

    const std::string name = OptionName(arg);
    const char* value = name.size() < std::strlen(arg) ? arg + name.size() + 1 : nullptr;
    if (IsFlagOption(name)) {
      if (value != nullptr) {
        *message = "host option " + name + " takes no value";
        return LauncherParse::Error;
      }
    } else if (IsValueOption(name)) {
      if (value == nullptr && name == "--dump-frames" &&
          (i + 1 >= argc || std::strncmp(argv[i + 1], "--", 2) == 0)) {
        value = kDefaultOutputDir;  // frame dumps without a folder go where git does not look
      }
      if (value == nullptr) {
        if (i + 1 >= argc) {
          *message = "host option " + name + " needs a value";
          return LauncherParse::Error;
        }
        // "--data --frames 5" forgot the folder: the next option is not taken for it.
        if (std::strncmp(argv[i + 1], "--", 2) == 0) {
          *message = "host option " + name + " needs a value, not the option " +
                     OptionName(argv[i + 1]) + " (" + name +
                     "=VALUE takes a value that begins with --)";
          return LauncherParse::Error;
        }
        value = argv[++i];
      }
      if (*value == '\0') {
        *message = "host option " + name + " needs a value, not an empty one";
        return LauncherParse::Error;
      }
    } else {
      *message = "unknown host option " + name + " (see --help; put game arguments after --)";
      return LauncherParse::Error;
    }

    if (name == "--help") return LauncherParse::Help;
    if (name == "--headless") {
      options->headless = true;
    } else if (name == "--data") {
      options->dataRoot = value;
    } else if (name == "--nand") {
      options->nandRoot = value;
    } else if (name == "--dump-frames") {
      options->dumpFramesDir = value;
    } else if (name == "--dump-audio") {
      options->dumpAudioFile = value;
    } else if (name == "--log") {
      options->logFile = value;
    } else if (name == "--input") {
      options->inputScript = value;
    } else if (name == "--time") {
      if (std::strcmp(value, "virtual") == 0) {
        options->timeMode = OSTimeMode::Virtual;
      } else if (std::strcmp(value, "real") == 0) {
        options->timeMode = OSTimeMode::Real;
      } else {
        *message = std::string("--time takes virtual or real, not ") + value;
        return LauncherParse::Error;
      }
      options->timeModeGiven = true;
    } else if (name == "--controls") {
      options->controlsFile = value;
    } else if (name == "--aspect") {
      if (!SCHostParseAspectRatio(value, &options->aspectRatio)) {
        *message = std::string("--aspect takes 4:3 or 16:9, not ") + value;
        return LauncherParse::Error;
      }
      options->aspectGiven = true;
    } else if (name == "--language") {
      if (!SCHostParseLanguage(value, &options->language)) {
        *message = std::string("--language takes en, fr, de, es, it, nl, ja or a number 0 to "
                               "255, not ") + value;
        return LauncherParse::Error;
      }
      options->languageGiven = true;
    } else if (name == "--draw-threads") {
      uint64_t threads = 0;
      if (!ParseCount(value, &threads) || threads < 1 || threads > kHostMaxDrawThreads) {
        *message = "--draw-threads takes a whole number from 1 to " +
                   std::to_string(kHostMaxDrawThreads) + ", not " + value;
        return LauncherParse::Error;
      }
      options->drawThreads = int(threads);
    } else if (name == "--frames") {
      if (!ParseCount(value, &options->frames)) {
        *message = std::string("--frames takes a whole number, not ") + value;
        return LauncherParse::Error;
      }
    }
  }
  // Without a window or a script nothing but the game can end a run of no frame limit, and the
  // game alone runs for ever.
  if (options->headless && options->frames == 0 && options->inputScript.empty()) {
    *message =
        "a headless run without an input script needs --frames N with N above 0 (it would run "
        "for ever)";
    return LauncherParse::Error;
  }
  // A host option among the game's arguments is a mistake (it would reach the game, and a --frames
  // there would never end the run), unless "--" said that everything after it is the game's.
  for (; i < argc; ++i) {
    if (!endMarked && IsHostOption(argv[i])) {
      *message = "host option " + OptionName(argv[i]) + " after the game's argument " +
                 (*gameArgv)[1] + "; put host options first, or game arguments after --";
      return LauncherParse::Error;
    }
    gameArgv->push_back(argv[i]);
  }
  gameArgv->push_back(nullptr);
  return LauncherParse::Run;
}

int LauncherMain(int argc, char** argv, int (*gameMain)(int, char**)) {
  HostOptions& options = GetHostOptions();
  options = HostOptions{};  // nothing of an earlier run's command line
  g_run = RunRecord{};
  g_dataFault.store(false);
  // Messages name the program, never the path it was started by (a build machine's folders).
  g_run.program = "tuks";
  std::vector<char*> gameArgv;
  std::string message;
  switch (ParseLauncherArguments(argc, argv, &options, &gameArgv, &message)) {
    case LauncherParse::Help:
      std::fputs(LauncherUsage(argc > 0 ? argv[0] : nullptr).c_str(), stdout);
      std::fflush(stdout);
      return 0;
    case LauncherParse::Error:
      Complain("%s", message.c_str());
      return kLauncherUsageError;
    case LauncherParse::Run:
      break;
  }
  OSHostConfig config;
  config.timeMode = options.EffectiveTimeMode();
  // A real-time run dates its saves from the host's calendar; a virtual run keeps the fixed start.
  config.startTimeFromHost = config.timeMode == OSTimeMode::Real;

  DVDHostSetRoot(options.dataRoot.c_str());
  std::string dataProblem;
  if (!DataFolderUsable(options.dataRoot, &dataProblem)) {
    Complain("%s", dataProblem.c_str());
    return kLauncherUsageError;
  }
  std::string nandProblem;
  std::string nandWarning;
  if (!NandFolderUsable(options.nandRoot, &nandProblem, &nandWarning)) {
    Complain("%s", nandProblem.c_str());
    return kLauncherUsageError;
  }
  if (!nandWarning.empty()) Complain("%s", nandWarning.c_str());
  NANDHostSetRoot(options.nandRoot.c_str());
  if (options.headless && !options.controlsFile.empty()) {
    Complain("--controls %s is not used: a headless run has no window",
             options.controlsFile.c_str());
  }
  // Without a script the remote on channel 0 is connected, with a nunchuk, and idle.
  WPADHostReset();
  if (!options.inputScript.empty()) {
    std::string error;
    if (!WPADHostLoadScriptFile(options.inputScript.c_str(), &error)) {
      Complain("--input: %s", error.c_str());
      return kLauncherUsageError;
    }
  }
  if (!options.dumpFramesDir.empty()) {
    std::error_code error;
    std::filesystem::create_directories(options.dumpFramesDir, error);
    if (error) {
      Complain("cannot make the frame folder %s: %s", options.dumpFramesDir.c_str(),
               error.message().c_str());
      return kLauncherIoError;
    }
  }
  if (options.aspectGiven) SCHostSetAspectRatio(options.aspectRatio);
  if (options.languageGiven) SCHostSetLanguage(options.language);
  CloseLog();
  if (!options.logFile.empty() && (g_log = std::fopen(options.logFile.c_str(), "wb")) == nullptr) {
    Complain("cannot write the log to %s: %s", options.logFile.c_str(), std::strerror(errno));
    return kLauncherIoError;
  }
  if (!options.dumpAudioFile.empty() && !AXHostOpenWavDump(options.dumpAudioFile.c_str())) {
    Complain("cannot write the sound output to %s: %s", options.dumpAudioFile.c_str(),
             std::strerror(errno));
    return kLauncherIoError;
  }

  // Only a run with a window touches SDL's video.
  HostWindow window;
  if (!options.headless) {
    HostWindowConfig windowConfig;
    if (!options.controlsFile.empty()) {
      std::string error;
      if (!windowConfig.controls.ApplyFile(options.controlsFile.c_str(), &error)) {
        Complain("--controls: %s", error.c_str());
        return kLauncherUsageError;
      }
    }
    windowConfig.screenshotDir =
        options.dumpFramesDir.empty() ? kDefaultOutputDir : options.dumpFramesDir;
    std::error_code made;
    std::filesystem::create_directories(windowConfig.screenshotDir, made);
    std::string error;
    if (!window.Open(windowConfig, &error)) {
      Complain("%s (--headless runs without one)", error.c_str());
      return kLauncherNoWindow;
    }
    g_run.window = &window;
  }
  g_run.options = &options;
  g_run.endAfterScript = options.headless && options.frames == 0 && !options.inputScript.empty();
  g_run.scriptLastFrame = WPADHostScriptLastFrame();
  VIHostAddRetraceListener(&OnRetrace, nullptr);
  OSHostSetExitHook(&OnExit);

  GameCall call{gameMain, &gameArgv};
  int status = 0;
  {
    RunOutputToStderr output;
    StopSignalsPressPower signals;
    const int drawThreadsBefore = GXHostGetRenderThreads();
    GXHostSetRenderThreads(options.drawThreads != 0
                               ? options.drawThreads
                               : HostDefaultDrawThreads(HostAllowedCores()));
    status = g_run.window != nullptr ? RunWithWindow(window, config, &call)
                                     : OSHostRun(config, &RunGame, &call);
    GXHostSetRenderThreads(drawThreadsBefore);
    FinishSoundFile();
    CloseLog();
    VIHostRemoveRetraceListener(&OnRetrace, nullptr);
    if (g_run.entryReturned) {
      PrintSummary("game returned", g_run.entryValue, true);
    } else {
      PrintSummary(ReasonOfStatus(status), 0, false);
    }
  }
  g_run.window = nullptr;
  window.Close();
  if (g_run.dumpFailed) return kLauncherIoError;
  if (g_dataFault.load()) return kLauncherDataError;
  if (status == kOSExitLaunch && !g_run.entryReturned) {
    Complain("the game handed the console to the program %s on the disc (the main menu's "
             "multiplayer), which this system does not have; the run ends here",
             OSHostLaunchedProgram());
    return kLauncherProgramLaunch;
  }
  return status;
}
