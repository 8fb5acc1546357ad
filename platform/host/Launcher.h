// The program's host launcher: parses the host options, sets up the platform and runs the game's
// main on the emulated initial thread. The program target's main() is only
//   int main(int argc, char** argv) { return LauncherMain(argc, argv, &GameMain); }
#pragma once

#include <string>
#include <vector>

struct HostOptions;

// Exit status for a command line that the launcher cannot use.
constexpr int kLauncherUsageError = 64;
// Exit status for frame dumps that cannot be written (the run ends at the first such frame).
constexpr int kLauncherIoError = 74;
// Exit status for a run with a window when no window can be opened (no display).
constexpr int kLauncherNoWindow = 69;

int LauncherMain(int argc, char** argv, int (*gameMain)(int, char**));

// The disc files of which a data folder must hold one (its resource index), named as the game
// opens them; the program sets them before LauncherMain. A --data folder that does not exist or
// holds none of them stops the launch with kLauncherUsageError and a message naming the folder.
// Empty (the default): any folder is taken.
void LauncherSetDataIndexFiles(std::vector<std::string> names);

// The SDL id of the current run's window; 0 without one. For tests that send the window events.
uint32_t LauncherWindowId();

enum class LauncherParse { Run, Help, Error };

// Reads host options from argv[1] on until "--", an argument that does not start with "--", or the
// end. gameArgv receives argv[0], the remaining arguments and a closing null. On Error, message
// says what is wrong.
LauncherParse ParseLauncherArguments(int argc, char** argv, HostOptions* options,
                                     std::vector<char*>* gameArgv, std::string* message);

// The text that --help prints.
std::string LauncherUsage(const char* program);
