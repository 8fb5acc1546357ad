// The game's application object: the one ETuksApp, `_app`, which the engine's main routine drives
// through EApp's game hooks. PreEngineInit reads the command line; Init sets the game up (the
// managers' disc offsets, the UI language, the loading-screen resources, the intro requirements,
// the game's command table on the controllers, the neighbourhood save file, the game modes, the
// window, the four top state machines, the streaming managers); Update is the game's frame:
//
//   cheats -> UI viewer -> state machines (unless a background save runs) -> streaming -> audio
//   -> shader animation -> drawing (levels' shadow and light maps, machines, UI, top-most machines,
//   legal notice, HOME menu) -> the reset chord -> the run status (RunStatus.h)
//
// Holding the reset chord (command 0x2A) for more than 3 s stops the engine's threads once and
// restarts the console with the game's own reset code, after which Init skips the boot screens and
// the start screen (SkipToMainMenu).
#pragma once

#include <cstdint>

#include "engine/core/EApp.h"

class EGameStateMan;
class ERC;
class StateMachine;
class ERShader;
class EWindow;
class StreamerMgr;
class ViewableRegionMgr;
struct EBtnToCmdAssoc;

class ETuksApp : public EApp {
 public:
  // The console's reset code after the game restarted itself (OSRestart(kOwnResetCode)).
  static constexpr uint32_t kSkipToMainMenuResetCode = 0xC0000000u;
  static constexpr uint32_t kOwnResetCode = 0x40000000u;
  // The command of the reset chord and how long it must be held (strictly more than this).
  static constexpr uint32_t kResetCommand = 0x2A;
  static constexpr float kRebootSeconds = 3.0f;
  static constexpr int kNghNameSize = 16;
  // Neighbourhood kinds of the game-wide state chosen by the neighbourhood file's name.
  static constexpr int32_t kNeighborhoodKindIsland02 = 10;
  static constexpr int32_t kNeighborhoodKindIsland03 = 20;

  ETuksApp();
  ~ETuksApp() override;

  void SetupForMovie() override {}
  void CleanupAfterMovie() override {}
  const char* GetAppName() override { return "The Tuks 3"; }
  QvHeap* GetMovieHeap() override;
  int GetEventTableSize() override { return 0; }
  void SetGameState(OVERALL_GAME_STATE) override {}
  void ShowInitialDisplay() override;
  // SetNghName("DEFAULT.NGH"), then the command line.
  void PreEngineInit() override;
  void Init() override;
  void Update() override;
  void PostFrameUpdate() override;
  void Shutdown() override;

  static void SetStartLot(int32_t lot) { s_startLot = lot; }
  static int32_t GetStartLot() { return s_startLot; }
  // Takes only a name longer than 4 characters that contains ".ngh" or ".NGH": copied (at most 15
  // characters) and the game-wide state's neighbourhood kind set from it (10 "Island02.ngh", 20
  // "Island03.ngh", any case; else 0). Any other name changes nothing.
  static void SetNghName(const char* name);
  static const char* GetNghName() { return m_nameOfNgh; }

  bool SkipToMainMenu() const { return m_skipToMainMenu; }
  StreamerMgr* GetStreamerMgr() const { return m_streamerMgr; }
  ViewableRegionMgr* GetViewableRegionMgr() const { return m_viewableRegionMgr; }
  // The application makes its region at Init and deletes it at Shutdown; a test that runs a screen
  // without the application lends one of its own and takes it back (null) afterwards.
  void SetViewableRegionMgr(ViewableRegionMgr* region) { m_viewableRegionMgr = region; }
  EGameStateMan* GetGameStateMan() const { return m_gameStateMan; }
  EWindow* GetWindow() const { return m_window; }
  ERC* GetCurrentRC() const { return m_currentRC; }
  void SetAutoMap(bool on) { m_autoMap = on; }
  bool GetAutoMap() const { return m_autoMap; }
  int GetDefaultLanguage();
  void LoadSimulatorGlobs() {}

  // The switches "lot" and "ngh" (and "c") of the stored arguments.
  void parseCommandLine();
  void initContinue();
  void UpdateCheats();
  void UpdateKel();
  void UpdateGame();
  void UpdateShaders(float dt);
  void UpdateAudio();
  void DrawGame(ERC* rc);
  void UpdateDraw();
  // The reset chord: counts the time it is held; the first frame beyond 3 s stops the engine's
  // threads and restarts the console (never returns then). A frame without it starts afresh.
  void UpdateReset();
  void DisplayShader(ERShader* shader);
  void InitManagerArcOffsets1();
  void InitManagerArcOffsets2();

  // The reboot chord's held time, in seconds.
  static float GetRebootTimer();
  static void SetRebootTimer(float seconds);

 private:
  static int32_t s_startLot;
  static char m_nameOfNgh[kNghNameSize];

  EGameStateMan* m_gameStateMan = nullptr;
  ERC* m_currentRC = nullptr;
  EWindow* m_window = nullptr;
  bool m_autoMap = false;
  StreamerMgr* m_streamerMgr = nullptr;
  ViewableRegionMgr* m_viewableRegionMgr = nullptr;
  bool m_skipToMainMenu = false;
  bool m_uiDataRegistered = false;
  // The four top machines, in the order added (they live until the program ends).
  StateMachine* m_machines[4] = {};
  // Set once the reset chord has stopped the engine's threads: they are stopped only once.
  bool m_threadsStopped = false;
};

// The game's command map: 80 rows and the terminator (0x7FFFFFFF, 0). MapControllerCommands sorts
// it in place.
inline constexpr int g_tuksCtrlNumCommands = 81;
extern EBtnToCmdAssoc g_tuksCtrlCommands[g_tuksCtrlNumCommands];

// Seconds the reset chord has been held.
extern float gRebootTimer;

extern ETuksApp _app;
