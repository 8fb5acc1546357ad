// Where the running game has got to, in words for the host launcher's summary line:
//
//   state main menu
//   state live mode; game time 2010-01-02 07:30; persons 2
//
// The game publishes the words at the end of every frame into a fixed buffer that lives as long as
// the program; the launcher copies them out when it prints the summary. The summary is printed at
// the power-off, on whichever of the game's threads switched off, possibly in the middle of a
// frame, or after the run, when the game's threads are stopped and the game may have deleted its
// machines and its simulator: the published words are the last complete frame's and never point
// into the game's objects.
#pragma once

#include <cstddef>
#include <cstdint>

// The facts the words are made of.
struct RunStatusFacts {
  bool hasFlow = false;       // the game flow's machine exists
  int32_t flowState = -1;     // its current state's id; -1 before its first state
  bool liveModeRuns = false;  // the level's current game mode is live mode
  bool simulating = false;    // a simulator exists: the game time below holds
  int year = 0, month = 0, day = 0, hour = 0, minute = 0;
  bool hasObjects = false;    // the object module exists: the persons below holds
  int persons = 0;
};

// The game flow's state (TheTuksStateMachine::StateId) in lower-case words; null for an id that
// names no state.
const char* RunStatusStateName(int32_t stateId);

// The facts of the game as it is now: the game flow's machine, the game-mode manager, the
// simulator's clock globals and the object module's persons.
RunStatusFacts GatherRunStatusFacts();

// Writes the words (cut to fit, always terminated) and returns their length: nothing without the
// game flow's machine; else "state <name>" ("none" before the first state, "<id>" for an id without
// a name, "live mode" for the level while live mode runs), then "; game time YYYY-MM-DD HH:MM"
// while a simulator exists and "; persons N" while the object module exists.
size_t FormatRunStatus(const RunStatusFacts& facts, char* out, size_t size);

// Formats the game's words now into the published buffer; the game calls it once per frame.
void PublishRunStatus();

// Copies the last published words into out (cut to fit, terminated) and returns their length; 0
// before the first publication. Allocates nothing and takes no lock: the launcher's status
// reporter.
size_t CopyPublishedRunStatus(char* out, size_t size);
