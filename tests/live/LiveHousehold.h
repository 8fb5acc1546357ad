// The sample household brought into live mode as the game does it: the game flow's machines
// (game flow, save/load requests, loading screen) and game modes over the sample catalogue and an
// empty save file; save slot 1 loaded as the main menu loads a saved game, and the flow's frames run
// until live mode has built lot 1 and its Tuks. Shared by the live-mode tests and the game-day
// benchmark, so both run the same set-up.
//
// Use: Start(), then Run() a body that calls LoadSlotFromTheMainMenu() and Frame() (the flow's
// machines need the virtual-time run and its background thread), then Stop().
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/resource/DataResourceTestFile.h"
#include "engine/resource/ERBinary.h"
#include "game/simulator/files/NghResFile.h"
#include "game/statemachine/LoadingScreenStateMachine.h"
#include "game/statemachine/MUStateMachine.h"
#include "game/statemachine/TheTuksStateMachine.h"
#include "tools/objdb/ObjectDatabaseWriter.h"

class EGameStateMan;
class ELiveMode;
class InstalledObjectCatalogue;
class cXPerson;

class LiveHousehold {
 public:
  // The frame time of a live frame: 60 frames a second.
  static constexpr float kFrameTime = 1.0f / 60.0f;

  LiveHousehold();
  ~LiveHousehold();
  LiveHousehold(const LiveHousehold&) = delete;
  LiveHousehold& operator=(const LiveHousehold&) = delete;

  // Writes save slot 1, the wish data and the catalogue (with what `addToCatalogue`, when given,
  // adds to its objects database), installs the catalogue, the save file, the game modes and the
  // machines; with `careers`, also the sample disc's careers image, as the game has it (without it
  // the loaded game has no careers: the working Tuk never goes to work and a Tuk looking for a job
  // is offered none). False, with a message in *error, when the slot cannot be written.
  bool Start(std::string* error,
             const std::function<void(ObjectDatabaseWriter&)>& addToCatalogue = {},
             bool careers = false);
  // Shuts the machines down and puts the game-wide state back as it was before Start.
  void Stop();

  // Runs `body` as the initial thread of a virtual-time run with the engine's background thread
  // started; the run's status (nonzero also when the background thread does not start).
  int Run(const std::function<void()>& body);

  // One frame of the flow: each machine's update with the frame time, in the game's order. The
  // flow's state is added to the trace when it changed. (Live mode's simulator steps by the
  // engine's frame time `_dt`.)
  void Frame(float frameTime = kFrameTime);
  // Frames until `done` holds, at most `limit`; whether it holds.
  bool FramesUntil(const std::function<bool()>& done, int limit);

  // The main menu's load of a saved game: the flow to the main menu, the game singletons, the
  // slot's sections into the save file's memory-card cache and from it into the save file, the
  // saved neighbourhood; family 1 selected and the saved game launched (transition type 2, flow
  // request to the pre-game). The trace starts afresh at the main menu. False, with a message in
  // *error, when a step fails.
  bool LoadSlotFromTheMainMenu(std::string* error);
  // The main menu's launch of a loaded game: family 1 selected, transition type 2, the trace
  // afresh, flow request to the pre-game.
  void LaunchTheLoadedGame();
  // LoadSlotFromTheMainMenu, then frames until live mode is initialised (at most `limit`).
  bool EnterLiveMode(std::string* error, int limit = 400);

  // Free will on for the household (the simulator's free-will override), each live Tuk allowed
  // autonomy and allowed to route (nothing in the sample Tuk's trees sets the flag yet).
  void AllowAutonomy();

  // One simulator tick, then a frame of every live Tuk's animator lasting the animation time of a
  // tick (42 ms), as live mode's frames move the Tuks along their routes between the ticks.
  void TickAndAnimate();

  // The persons among the object module's objects, in its order.
  std::vector<cXPerson*> LiveTuks() const;

  TheTuksStateMachine& Flow() { return m_flow; }
  LoadingScreenStateMachine& Loading() { return m_loading; }
  ELiveMode* Live() const { return m_live; }
  const InstalledObjectCatalogue& Catalogue() const { return *m_catalogue; }
  NghResFile& File() { return m_file; }
  // The flow's states since the main menu, each once per change; ClearTrace starts it afresh.
  const std::vector<int32_t>& Trace() const { return m_trace; }
  void ClearTrace() { m_trace.clear(); }

 private:
  std::vector<uint8_t> m_slot;
  ObjectDatabaseWriter m_db;
  std::unique_ptr<InstalledObjectCatalogue> m_catalogue;
  // The sample's wish data "WANTDATA_GC_WFN", in the binaries while the household runs.
  DataResourceTestFiles m_files;
  ERBinary* m_wishData = nullptr;
  TheTuksStateMachine m_flow;
  MUStateMachine m_mu;
  LoadingScreenStateMachine m_loading;
  NghResFile m_file;
  EGameStateMan* m_modes = nullptr;
  ELiveMode* m_live = nullptr;
  float m_savedDt = 0.0f;
  bool m_started = false;
  std::vector<int32_t> m_trace;
};
