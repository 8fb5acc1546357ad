// The background jobs of the game flow: the flow states hand their long loads to the engine's
// "Background" thread so that the application thread keeps drawing the loading screen. Each job is
// a pair: a start function (BGCall_...) on the application thread that marks a job outstanding and
// queues the body, and the body (BGExec_...) that does the work on the background thread and then
// marks the job complete. The states poll BGCall_IsComplete once per update.
//
//   if (BGCall_IsComplete()) { BGCall_SetDefaults(); SetStage(next); }   // start one job
//   ...next updates: if (BGCall_IsComplete()) { the job's results may be read }
//
// Only one job may be outstanding at a time: the flag does not count jobs. A start function answers
// false, and leaves the flag complete, when the job could not be queued (no background thread, or
// its queue is gone): nothing would ever end such a job, so a waiting state must not wait for it.
#pragma once

#include <atomic>
#include <cstdint>

class ERFlash;

class BG {
 public:
  // Marks a job outstanding (application thread, before the body is queued).
  void Start() const { s_complete.store(0, std::memory_order_release); }
  // Marks the job complete (the body's last step, on the background thread). Everything the body
  // wrote before is visible to the thread that then sees the flag set.
  void End() const { s_complete.store(1, std::memory_order_release); }
  // Sleeps 16 ms on the calling thread, giving the background thread the time, then answers the
  // flag.
  bool IsComplete() const;

 private:
  // 1 (complete) from program start.
  static std::atomic<uint8_t> s_complete;
};

extern BG _bg;

bool BGCall_IsComplete();

// EGlobal::InitSystemLoad.
bool BGCall_InitSystemLoad();
void BGExec_InitSystemLoad();
// EGlobal::SetDefaults.
bool BGCall_SetDefaults();
void BGExec_SetDefaults();
// A reference to the animated main-menu movie, kept in g_pvn7_animated_main_menu.
bool BGCall_LoadMenuAnimation();
void BGExec_LoadMenuAnimation();
// GameData::LoadDefaultNeighborhood.
bool BGCall_LoadDefaultNeighborhood();
void BGExec_LoadDefaultNeighborhood();
// The create-a-family data prepared (EGlobal's new-game flag), then the creation screen target
// for the UI database's "RUQ_mode", kept in GameData; the flag is not used.
bool BGCall_RUQTargetInit(bool unused);
void BGExec_RUQTargetInit();
// Neighborhood::LoadHouse of EGlobal's current house (its lot) with the transition type.
bool BGCall_LoadHouse();
void BGExec_LoadHouse();
// EHouse::Init of EGlobal's current house.
bool BGCall_CurHouseInit();
void BGExec_CurHouseInit();
// The resource loader's FlushCommandQueue.
bool BGCall_FlushResQueue();
void BGExec_FlushResQueue();
// A transition type outside 1 to 6 becomes 3; then EGlobal::SetCurHouse of the house to enter.
bool BGCall_SetCurHouse();
void BGExec_SetCurHouse();
// Not a background job: the sound player in game mode 1 with every sound resumed (through the
// installed GameSound).
void BGCall_SetGameModeAndResumeSounds();

// What the creation screen target is for a "RUQ_mode": the person-creation target's argument for
// modes 0 to 4 (0, 2, 1, 3, 4), kRUQFamilyTarget for mode 5 (the family-creation target),
// kRUQNoTarget for any other mode.
constexpr int32_t kRUQFamilyTarget = -2;
constexpr int32_t kRUQNoTarget = -1;
int32_t RUQTargetForMode(int32_t ruqMode);

// The animated main-menu movie (null until loaded) and its identifier, the name hash of
// "pvn7_animated_main_menu".
extern ERFlash* g_pvn7_animated_main_menu;
extern const uint32_t pvn7_animated_main_menu_id;
