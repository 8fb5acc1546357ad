/*
 * Turns the state of the running game into one line of text, in stages that share only plain data.
 * PublishRunStatus gathers the facts from the live objects, formats them into the spare buffer and
 * then advances a counter. CopyPublishedRunStatus reads the counter and a buffer but no game
 * object, so it works after those objects are gone. The counter is loaded and stored in separate
 * steps, so publishing belongs to one thread at a time.
 */
#include "game/app/RunStatus.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>

#include "game/app/GameData.h"
#include "game/simulator/objects/ObjectModule.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/cSimulator.h"
#include "game/statemachine/EGameState.h"
#include "game/statemachine/EGameStateMan.h"
#include "game/statemachine/StateMachine.h"
#include "game/statemachine/StateMachineManager.h"
#include "game/statemachine/TheTuksStateMachine.h"

namespace {

// Two buffers: the game fills the one not being read and then makes it the published one, so a
// copy that runs while the game publishes (a real-time run ending in the middle of a frame) still
// reads a whole text.
constexpr size_t kRunStatusSize = 160;
// Zeroed at start, so a copy made before the first publication finds an empty text and returns 0.
char s_runStatusTexts[2][kRunStatusSize] = {};
// Counts publications; its low bit picks the buffer to read. Wrapping from the largest value to 0
// still switches buffers, because the low bit goes from 1 to 0.
std::atomic<uint32_t> s_runStatusPublished{0};

}  // namespace

// The names are string literals, so the caller may keep the pointer and must not free it.
const char* RunStatusStateName(int32_t stateId) {
  switch (stateId) {
    case TheTuksStateMachine::kLicense: return "license";
    case TheTuksStateMachine::kHealthWarning: return "health warning";
    case TheTuksStateMachine::kNunchuckRequired: return "nunchuk required";
    case TheTuksStateMachine::kMemCardCheck: return "memory card check";
    case TheTuksStateMachine::kQvMovie: return "maker logo";
    case TheTuksStateMachine::kVorloLogo: return "vorlo logo";
    case TheTuksStateMachine::kTuksIntroMovie: return "intro movie";
    case TheTuksStateMachine::kPreStartScreenLoading: return "start screen loading";
    case TheTuksStateMachine::kStartScreen: return "start screen";
    case TheTuksStateMachine::kEnterMainMenu: return "main menu loading";
    case TheTuksStateMachine::kMainMenu: return "main menu";
    case TheTuksStateMachine::kPreGame: return "pre game";
    case TheTuksStateMachine::kPreGameCreateAFamily: return "family creation";
    case TheTuksStateMachine::kPreGameSetup: return "game setup";
    case TheTuksStateMachine::kInLevelStory: return "in level";
    case TheTuksStateMachine::kInLevelCreateATuk: return "tuk creation";
    case TheTuksStateMachine::kNeighborhood: return "lot selection";
    case TheTuksStateMachine::kZarqModeNewGame: return "quick new game";
    case TheTuksStateMachine::kLiveModeInit: return "lot loading";
    case TheTuksStateMachine::kLiveModeChangeHouse: return "house change";
    default: return nullptr;
  }
}

// Each source is looked up and tested on its own, because any of them may be absent; the facts of
// an absent one keep their defaults.
RunStatusFacts GatherRunStatusFacts() {
  RunStatusFacts facts;
  if (StateMachine* flow = StateMachineManager::FindMachineById(TheTuksStateMachine::kMachineId)) {
    facts.hasFlow = true;
    facts.flowState = flow->GetCurStateId();
  }
  if (EGameStateMan* modes = _gd.GetModeManager()) {
    const EGameState* mode = modes->GetCurrentState();
    facts.liveModeRuns = mode != nullptr && uint32_t(mode->GetState()) == EGameState::kLiveMode;
  }
  if (const cSimulator* simulator = GetSimulator()) {
    facts.simulating = true;
    facts.year = simulator->GetGlobal(cSimulator::kYear);
    facts.month = simulator->GetGlobal(cSimulator::kMonth);
    facts.day = simulator->GetGlobal(cSimulator::kDay);
    facts.hour = simulator->GetGlobal(cSimulator::kHour);
    facts.minute = simulator->GetGlobal(cSimulator::kMinute);
  }
  if (ObjectModule* objects = GetObjectModule()) {
    facts.hasObjects = true;
    facts.persons = static_cast<int>(objects->GetPersonList().size());
  }
  return facts;
}

size_t FormatRunStatus(const RunStatusFacts& facts, char* out, size_t size) {
  // With no room even for the terminator, out is left untouched and may be null.
  if (size == 0) return 0;
  out[0] = '\0';
  if (!facts.hasFlow) return 0;
  size_t length = 0;
  // Appends what snprintf makes of the arguments, cut to what is left.
  auto append = [&](const char* format, auto... args) {
    if (length + 1 >= size) return;
    const int n = std::snprintf(out + length, size - length, format, args...);
    // snprintf returns the length it wanted, not what it wrote, hence the cap. With size 17,
    // "state live mode" gives length 15; the game time then has room for one character and the
    // terminator, so length becomes 16 and later appends return at once.
    if (n > 0) length = std::min(length + size_t(n), size - 1);
  };
  const char* name = RunStatusStateName(facts.flowState);
  // Tested before the name, since this state has one of its own ("in level") that would otherwise
  // win.
  if (facts.flowState == TheTuksStateMachine::kInLevelStory && facts.liveModeRuns) {
    append("%s", "state live mode");
  } else if (name != nullptr) {
    append("state %s", name);
  } else if (facts.flowState < 0) {
    append("%s", "state none");
  } else {
    append("state %d", int(facts.flowState));
  }
  if (facts.simulating) {
    append("; game time %04d-%02d-%02d %02d:%02d", facts.year, facts.month, facts.day, facts.hour,
           facts.minute);
  }
  if (facts.hasObjects) append("; persons %d", facts.persons);
  return length;
}

void PublishRunStatus() {
  const uint32_t next = s_runStatusPublished.load(std::memory_order_relaxed) + 1;
  FormatRunStatus(GatherRunStatusFacts(), s_runStatusTexts[next & 1], kRunStatusSize);
  // Stored only after the text is finished. The release pairs with the acquire in
  // CopyPublishedRunStatus, so a reader that sees the new count also sees the whole text behind
  // it.
  s_runStatusPublished.store(next, std::memory_order_release);
}

size_t CopyPublishedRunStatus(char* out, size_t size) {
  if (size == 0) return 0;
  const char* text = s_runStatusTexts[s_runStatusPublished.load(std::memory_order_acquire) & 1];
  // The search for the terminator stops at the buffer's end, and size - 1 keeps room for the one
  // written below.
  const size_t length = std::min(strnlen(text, kRunStatusSize), size - 1);
  std::memcpy(out, text, length);
  out[length] = '\0';
  return length;
}
