#include "platform/host/Launcher.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/host/HostOptions.h"
#include "platform/os/OSHost.h"

namespace {

struct GameCall {
  int (*gameMain)(int, char**);
  std::vector<char*>* argv;
};

int RunGame(void* arg) {
  auto* call = static_cast<GameCall*>(arg);
  return call->gameMain(static_cast<int>(call->argv->size()) - 1, call->argv->data());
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

}  // namespace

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
      "  --frames N          press power after N frames (default: 0, run until the game ends)\n"
      "  --headless          run without a window\n"
      "  --dump-frames DIR   write every shown frame as a PNG file into DIR\n"
      "  --input FILE        play controller input from a script\n"
      "  --help              print this text\n"
      "  --                  end of host options; everything after goes to the game\n"
      "Options take their value as the next argument or after '=' (--data=DIR).\n";
  return text;
}

LauncherParse ParseLauncherArguments(int argc, char** argv, HostOptions* options,
                                     std::vector<char*>* gameArgv, std::string* message) {
  gameArgv->clear();
  gameArgv->push_back(argc > 0 ? argv[0] : nullptr);
  int i = 1;
  for (; i < argc; ++i) {
    const char* arg = argv[i];
    if (std::strcmp(arg, "--") == 0) {
      ++i;
      break;
    }
    if (std::strncmp(arg, "--", 2) != 0) break;  // the game's own arguments begin

    std::string name = arg;
    const char* value = nullptr;
    const size_t eq = name.find('=');
    if (eq != std::string::npos) {
      value = arg + eq + 1;
      name.resize(eq);
    }
    const bool flag = name == "--headless" || name == "--help";
    if (flag) {
      if (value != nullptr) {
        *message = "host option " + name + " takes no value";
        return LauncherParse::Error;
      }
    } else if (name == "--data" || name == "--nand" || name == "--time" || name == "--frames" ||
               name == "--dump-frames" || name == "--input") {
      if (value == nullptr) {
        if (i + 1 >= argc) {
          *message = "host option " + name + " needs a value";
          return LauncherParse::Error;
        }
        value = argv[++i];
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
    } else if (name == "--frames") {
      if (!ParseCount(value, &options->frames)) {
        *message = std::string("--frames takes a whole number, not ") + value;
        return LauncherParse::Error;
      }
    }
  }
  for (; i < argc; ++i) gameArgv->push_back(argv[i]);
  gameArgv->push_back(nullptr);
  return LauncherParse::Run;
}

int LauncherMain(int argc, char** argv, int (*gameMain)(int, char**)) {
  HostOptions& options = GetHostOptions();
  std::vector<char*> gameArgv;
  std::string message;
  switch (ParseLauncherArguments(argc, argv, &options, &gameArgv, &message)) {
    case LauncherParse::Help:
      std::fputs(LauncherUsage(argc > 0 ? argv[0] : nullptr).c_str(), stdout);
      std::fflush(stdout);
      return 0;
    case LauncherParse::Error:
      std::fprintf(stderr, "%s: %s\n", argc > 0 ? argv[0] : "launcher", message.c_str());
      return kLauncherUsageError;
    case LauncherParse::Run:
      break;
  }
  OSHostConfig config;
  config.timeMode = options.EffectiveTimeMode();
  // A real-time run dates its saves from the host's calendar; a virtual run keeps the fixed start.
  config.startTimeFromHost = config.timeMode == OSTimeMode::Real;
  GameCall call{gameMain, &gameArgv};
  return OSHostRun(config, &RunGame, &call);
}
