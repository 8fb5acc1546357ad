// The program's host launcher: parses the host options, sets up the platform and runs the game's
// main on the emulated initial thread. The program target's main() is only
//   int main(int argc, char** argv) { return LauncherMain(argc, argv, &GameMain); }
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct HostOptions;

// Exit status for a command line that the launcher cannot use.
constexpr int kLauncherUsageError = 64;
// Exit status for frame dumps or a sound file that cannot be written (the run ends at the first
// such write) and for a log file that cannot be made (the run does not start).
constexpr int kLauncherIoError = 74;
// Exit status for a run with a window when no window can be opened (no display).
constexpr int kLauncherNoWindow = 69;
// Exit status for a run that found the data folder's data unusable (LauncherDataFault).
constexpr int kLauncherDataError = 65;
// Exit status for a run in which the game handed the console to another program on the disc
// (the main menu's multiplayer), which this system does not have; the run ends there.
constexpr int kLauncherProgramLaunch = 6;

int LauncherMain(int argc, char** argv, int (*gameMain)(int, char**));

// The disc files of which a data folder must hold one (its resource index), named as the game
// opens them; the program sets them before LauncherMain. A --data folder that does not exist or
// holds none of them stops the launch with kLauncherUsageError and a message naming the folder.
// Empty (the default): any folder is taken.
void LauncherSetDataIndexFiles(std::vector<std::string> names);

// Fills text (size bytes, size > 0) with the program's own words about where the run got to and
// returns their length (0 for none). The launcher calls it once, as it prints the summary line: at
// the power-off (in the exit hook, on the game's thread that switched off) or after the run has
// ended, when the game's threads are stopped and the game may have deleted its objects. It must
// therefore answer from state that outlives the run, allocate nothing and take no lock.
using LauncherStatusReporter = size_t (*)(char* text, size_t size);

// The summary line then reads "stopped: <reason>; <words>; retraces ...". The words end at the
// first control character (the summary stays one line). No reporter (nullptr, the default) or no
// words: the line is "stopped: <reason>; retraces ...".
void LauncherSetStatusReporter(LauncherStatusReporter reporter);

// Writes one line (a newline is added) into the run's log file, the launcher's --log FILE; nothing
// without one. The program hands it to the game, whose reports (the interactions its persons start
// and end) become the log's lines, in the order the game made them.
void LauncherLog(const char* line);

// A fault of the disc's data that the game cannot go on without (a damaged resource index, an
// archive it waits on that cannot be read), in the game's words; the program hands it to the
// engine. The launcher says it on the standard error ("tuks: the data folder DIR cannot be used:
// <message>"), the drive stops reading, so the game shows the console's disc-read error on screen,
// and the run ends with kLauncherDataError: a headless run two seconds later, a run with a window
// when the window is closed. Only the first fault of a run is said.
void LauncherDataFault(const char* message);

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
