// A fault of the disc's data that the game cannot go on without: a resource index that is
// damaged, an archive the game's flow waits on that cannot be read, the user interface's root
// movie that does not load. The game would otherwise wait for ever on a black screen. Each fault
// goes to the reporter the program installs (the launcher, which says it with the program's name,
// shows the console's disc-read error on screen and ends the run with a status of its own); without
// one it is a line of the debug output.
#pragma once

typedef void (*DataFaultReporter)(const char* message);

void SetDataFaultReporter(DataFaultReporter reporter);
DataFaultReporter GetDataFaultReporter();

// Reports the fault (a printf format), cut at 511 characters.
__attribute__((format(printf, 1, 2))) void ReportDataFault(const char* format, ...);
