// The state of the game being played, one static instance `_gd`: the game state, the modes (author,
// build/buy), the player record with its camera, the selected family, the screen targets the flow
// states keep, the create-a-family data, the legal-notice overlay over the boot screens, the
// per-frame system checks of the game-flow machine, the load-stage timing of the loading screens
// and the flow operations that behaviour primitives call.
// The memory meter of build mode (GamePlayReset initialises it).
#pragma once

#include <cstdint>

#include "base/EVec3.h"
#include "engine/core/QTimer.h"
#include "game/app/EMemoryMeterWin.h"

class EFamilyConstructData;
class FlashPiMenu;
class EGameStateMan;
class ELiveMode;
class H2DTarget;
class HUDTarget;
class InGameTarget;
class M2MTarget;
class TombstoneTarget;
class QvLTarget;
namespace UI {
class CreateAFamilyTarget;
class CreateATukTarget;
class MainMenuTarget;
}
class ERC;
class ETuksCam;
class Family;
class Neighbor;
class RuqTukDescription;
class StringBuffer2;

// The player of the game: the camera the player looks through and the player's pie-menu builder.
class Player {
 public:
  Player() = default;
  ~Player();
  Player(const Player&) = delete;
  Player& operator=(const Player&) = delete;

  // Makes the camera and the pie-menu builder (through the UI, GameUi::makePlayerPiMenu) when
  // absent, and initialises the camera.
  void Reset(int n);
  ETuksCam* GetCamera() const { return m_camera; }
  // The player's pie-menu builder; null before the first reset or without a UI.
  FlashPiMenu* GetPiMenu() const { return m_piMenu; }
  // The record of the first member of the selected family (members 0 to 5 tried in turn); null
  // without a family or members.
  Neighbor* GetPrimaryNeighbor() const;
  // The record of the selected person; null without a selection.
  Neighbor* GetSelectedNeighbor() const;
  // The colour the interactors tint their cursor models with, one shared by all players.
  const EVec3& GetInteractorColor() const { return s_interactorColor; }

 private:
  static const EVec3 s_interactorColor;
  int32_t m_value = 0;
  ETuksCam* m_camera = nullptr;
  FlashPiMenu* m_piMenu = nullptr;
  // The UI's deleter of the builder it made.
  void (*m_deletePiMenu)(FlashPiMenu*) = nullptr;
};

class GameData {
 public:
  enum GameState : int32_t { kGameStateNone = 0 };
  // Legal-notice flag bits.
  static constexpr uint32_t kLegalFadingIn = 1u << 0;
  static constexpr uint32_t kLegalFadingOut = 1u << 1;
  static constexpr uint32_t kLegalFadedIn = 1u << 2;
  static constexpr uint32_t kLegalFadedOut = 1u << 3;
  static constexpr int kMaxStages = 64;
  // Persons a family holds in the save layout.
  static constexpr int kPersonsPerFamily = 6;

  GameData();
  ~GameData();
  GameData(const GameData&) = delete;
  GameData& operator=(const GameData&) = delete;

  GameState GetGameState() const { return m_gameState; }
  void SetGameState(GameState state) { m_gameState = state; }

  // ---- game ----
  // Clears author and build/buy mode, the new-game-pending byte and the last flow byte, and resets
  // the player record.
  void GamePlayReset();
  // Forgets the current house render root (not deleted) and unloads the neighbourhood.
  void GamePlayShutdown();
  Player& GetPlayer() { return m_player; }
  ETuksCam* GetPlayerCamera() const { return m_player.GetCamera(); }
  FlashPiMenu* GetPlayerPiMenu() const { return m_player.GetPiMenu(); }
  // n, or -1 for n above 1; gives the previous value.
  int32_t SetBuildBuyPlayer(int32_t n);
  int32_t GetBuildBuyPlayer() const { return m_buildBuyPlayer; }

  // ---- neighbourhood and house ----
  // The town of a new game: the save file flushed and the application's default neighbourhood
  // file imported into it, the neighbourhood built from it (empty when the file is missing or its
  // neighbourhood section damaged), the thumbnail pass, variables 1 and 2 cleared and the neighbourhood saved back into
  // the save file with the save-file version. Without a save file only the pass and the variables.
  void LoadDefaultNeighborhood();
  // The neighbourhood built from the save file just read, the thumbnail pass (which sets nothing)
  // and neighbourhood variable 1 cleared: whether the neighbourhood loaded (false without a
  // neighbourhood or a save file). A neighbourhood that does not build is unloaded again.
  bool LoadSavedNeighborhood();
  void LoadPlayerFamilyThumbnails(bool set);
  void UnloadPlayerFamilyThumbnails();
  // Forgets the house root, house to enter 1, neighbourhood variable 7 1, the initial selection
  // (the transitioning neighbour for transition type 4, else the player's primary person, 0 when
  // none), and the entered-house flag.
  void PlayerEnterHouse();
  void SetInitialTukSelection(int32_t id) { m_initialSelection = id; }
  int32_t GetInitialTukSelection() const { return m_initialSelection; }
  // The person whose object ID is simulator global 3, when there is one, becomes the initial
  // selection (its record ID).
  void SetInitialTukSelectionFromSimulator();
  void SetSelectedFamily(int32_t number) { m_selectedFamily = number; }
  int32_t GetSelectedFamily() const { return m_selectedFamily; }

  // ---- flow operations ----
  // Clears the camera's flow byte, then mode 1 through the mode manager.
  void GotoLiveMode();
  // False for modes above 13; mode 11 sets "INV_Mode" 1 and "INV_LotNumber" lot, any other
  // "INV_Mode" 0.
  bool GotoXamMode(int32_t mode, int32_t lot, int32_t extra);
  // Kind 2 posts flow request 11, kind 5 request 12, kind 3 request 22; always true.
  bool CustomUiMode(int32_t kind);
  void UseConfigOptions();
  static const char* GetLocalizedTuks3Logo(int language);
  // The application's mode manager, set by the application when it adds its game modes.
  void SetModeManager(EGameStateMan* manager) { m_modeManager = manager; }
  EGameStateMan* GetModeManager() const { return m_modeManager; }
  // Live mode, set by the application when it adds its game modes.
  void SetLiveMode(ELiveMode* mode) { m_liveMode = mode; }
  ELiveMode* GetLiveMode() const { return m_liveMode; }

  // ---- screen targets the flow states keep (made and deleted by the screens' hooks) ----
  UI::MainMenuTarget* GetMainMenuTarget() const { return m_mainMenuTarget; }
  // How full the current lot is (build mode's meter and the fire code's measure).
  EMemoryMeterWin& GetMemoryMeterWin() { return m_memoryMeter; }
  void SetMainMenuTarget(UI::MainMenuTarget* target) { m_mainMenuTarget = target; }
  M2MTarget* GetMemoryMenuTarget() const { return m_memoryMenuTarget; }
  void SetMemoryMenuTarget(M2MTarget* target) { m_memoryMenuTarget = target; }
  QvLTarget* GetLogoTarget() const { return m_logoTarget; }
  void SetLogoTarget(QvLTarget* target) { m_logoTarget = target; }
  // The background colour of the boot's black screens, and the default one.
  void SetBlackGraphicsBackgroundColor();
  void SetUglyGraphicsBackgroundColor();
  // The GameData byte that the creation states set when they are left through a quit request.
  bool IsCreationQuitRequested() const { return m_creationQuit != 0; }
  void SetCreationQuitRequested(bool on) { m_creationQuit = on; }

  // ---- modes and flags ----
  bool IsAuthorMode() const { return m_authorMode; }
  void SetAuthorMode(bool on) { m_authorMode = on; }
  bool IsBuildBuyMode() const { return m_buildBuyMode; }
  void SetBuildBuyMode(bool on) { m_buildBuyMode = on; }
  bool IsNewGamePending() const { return m_flags[1] != 0; }
  void SetNewGamePending(bool on) { m_flags[1] = on; }
  // Set by the game-flow machine's draw when the system pre-draw passed, cleared when it failed.
  bool IsFrameDrawn() const { return m_flags[2] != 0; }
  void SetFrameDrawn(bool drawn) { m_flags[2] = drawn; }
  bool IsInLevel() const { return m_flags[3] != 0; }
  void SetInLevel(bool on) { m_flags[3] = on; }
  bool GetCameraFlowFlag() const { return m_flags[4] != 0; }
  void SetCameraFlowFlag(bool on) { m_flags[4] = on; }
  uint8_t GetFlowFlag(int i) const { return i >= 0 && i < 10 ? m_flags[i] : 0; }
  void SetFlowFlag(int i, uint8_t value) {
    if (i >= 0 && i < 10) m_flags[i] = value;
  }
  bool IsControllerLost() const { return m_controllerLost != 0; }
  void SetInteractorBlock(bool on) { m_interactorBlock = on; }
  bool IsInteractorBlocked() const { return m_interactorBlock != 0; }
  // Asks for a return to the main menu (a behaviour call sets it).
  bool IsQuitToMainMenu() const { return m_quitToMainMenu != 0; }
  void SetQuitToMainMenu(uint8_t value) { m_quitToMainMenu = value; }
  void SetUnableToReservedSavedGameMemory(int32_t status) { m_spaceStatus = status; }
  int32_t GetUnableToReservedSavedGameMemory() const { return m_spaceStatus; }
  bool UnableToReservedSavedGameMemory() const { return m_spaceStatus != 0; }
  // ---- the level ----
  // Set by live mode each frame it runs a ready frame; cleared when it stops drawing the lot.
  bool IsInLiveMode() const { return m_inLiveMode; }
  void SetInLiveMode(bool on) { m_inLiveMode = on; }
  // Set by the in-level state when the level is being left; live mode then quits.
  bool IsLeavingLevel() const { return m_leavingLevel; }
  void SetLeavingLevel(bool on) { m_leavingLevel = on; }
  // Set by live mode when it has quit to the main menu; the in-level state then returns.
  bool IsBackToMenu() const { return m_backToMenu; }
  void SetBackToMenu(bool on) { m_backToMenu = on; }
  bool IsLeaveToMenu() const { return m_leaveToMenu; }
  void SetLeaveToMenu(bool on) { m_leaveToMenu = on; }
  // Set while the launcher dialog of the level is up.
  bool IsInGameDialog() const { return m_inGameDialog; }
  void SetInGameDialog(bool on) { m_inGameDialog = on; }
  // Set while a house change has unloaded the old house and the next lot's data is not in yet.
  bool IsHouseUnloaded() const { return m_houseUnloaded; }
  void SetHouseUnloaded(bool on) { m_houseUnloaded = on; }
  // Makes live mode's intro camera start with a 10 s timer.
  bool IsIntroFlag() const { return m_introFlag; }
  void SetIntroFlag(bool on) { m_introFlag = on; }
  // Screens of the level (made and deleted through the screens' hooks).
  HUDTarget* GetHUDTarget() const { return m_hudTarget; }
  void SetHUDTarget(HUDTarget* target) { m_hudTarget = target; }
  H2DTarget* GetH2DTarget() const { return m_h2dTarget; }
  void SetH2DTarget(H2DTarget* target) { m_h2dTarget = target; }
  // The in-game screen arbiter, while a level runs; null otherwise.
  InGameTarget* GetInGameTarget() const { return m_inGameTarget; }
  void SetInGameTarget(InGameTarget* target) { m_inGameTarget = target; }
  // The creation screens of the creation states (made on the background thread).
  UI::CreateATukTarget* GetCreateATukTarget() const { return m_createATukTarget; }
  void SetCreateATukTarget(UI::CreateATukTarget* target) { m_createATukTarget = target; }
  UI::CreateAFamilyTarget* GetCreateAFamilyTarget() const { return m_createAFamilyTarget; }
  void SetCreateAFamilyTarget(UI::CreateAFamilyTarget* target) { m_createAFamilyTarget = target; }
  // Tells the main menu that creation was left through a quit request.
  bool IsCreationLeft() const { return m_creationLeft; }
  void SetCreationLeft(bool on) { m_creationLeft = on; }
  TombstoneTarget* GetTombstoneTarget() const { return m_tombstoneTarget; }
  void SetTombstoneTarget(TombstoneTarget* target) { m_tombstoneTarget = target; }
  void ClearCameraRecentre() {
    m_recentreRequest = false;
    m_recentreFrames = 0;
  }
  // One frame of the camera re-centre countdown: true on the frame it reaches 0 (the request is
  // then cleared).
  bool TickCameraRecentre() {
    if (!m_recentreRequest) return false;
    if (--m_recentreFrames > 0) return false;
    ClearCameraRecentre();
    return true;
  }
  void RequestCameraRecentre(int32_t frames) {
    m_recentreRequest = true;
    m_recentreFrames = frames;
  }
  bool IsCameraRecentreRequested() const { return m_recentreRequest; }
  int32_t GetCameraRecentreFrames() const { return m_recentreFrames; }

  // ---- system checks of the game-flow machine ----
  // Rumble readiness, the controller-lost flag and player 0's remapping, then false while the
  // drive reports a disc error; else the debug-option registry's update and true.
  bool SystemPreUpdate();
  // False while the drive status is 4, 5, 6 or 11.
  bool SystemPreDraw(ERC* rc);
  // The text-safe margins in translucent red while the debug option display_text_boundaries is on.
  void SystemPostDraw(ERC* rc);

  // ---- legal notice ----
  void LegalNoticeFadeIn() { m_legalFlags = kLegalFadingIn; }
  void LegalNoticeFadeOut() { m_legalFlags = kLegalFadingOut; }
  void LegalNoticeKill() {
    m_legalOpacity = 0.0f;
    m_legalFlags = 0;
  }
  bool LegalNoticeIsFadeOut() const { return (m_legalFlags & kLegalFadingOut) != 0; }
  bool LegalNoticeIsFadedIn() const { return (m_legalFlags & kLegalFadedIn) != 0; }
  bool LegalNoticeIsFadedOut() const { return (m_legalFlags & kLegalFadedOut) != 0; }
  bool LegalNoticeUpLongEnough() const { return m_legalTimer.Time() > 5.0f; }
  // Advances a fade (dt capped at 1/30 s); true when the fade ended on this update.
  bool LegalNoticeUpdate(float dt);
  // The notice's text in the UI language table, in the game font at size 12, centred at (0.5,
  // 0.825) of the screen with the opacity as alpha; nothing while the opacity is 0 or less or the
  // game font is not loaded.
  void LegalNoticeDraw(ERC* rc);
  // The notice's key in the UI language table.
  static constexpr const char* kLegalNoticeKey = "legal_notice";
  uint32_t GetLegalNoticeFlags() const { return m_legalFlags; }
  float GetLegalNoticeOpacity() const { return m_legalOpacity; }
  void SetLegalNoticeOpacity(float opacity) { m_legalOpacity = opacity; }

  // ---- load-stage timing ----
  static void StageInitTiming(const float* weights, int count);
  static void StageStartFrame();
  static void StageEndFrame(const char* name, int from, int to);
  static void StageEnd(const char* name, const char* name2, bool finish);
  static void StageOutputActualTimes(const char* name) {}
  static int GetStageIndex() { return s_stageIndex; }
  static int GetStageCount() { return s_stageCount; }
  static float GetStageShare(int i) { return s_stageShare[i]; }
  static float GetStageReciprocal(int i) { return s_stageReciprocal[i]; }
  static float GetStageMeasured(int i) { return s_stageMeasured[i]; }
  static float GetStageWorstTime() { return s_worstTime; }
  static int GetStageWorstFrom() { return s_worstFrom; }
  static int GetStageWorstTo() { return s_worstTo; }
  static float GetStageTotal() { return s_stageTotal; }
  // The second name of the last StageEnd (the label of the load that ended); null before one.
  static const char* GetLastStageEndLabel() { return s_lastEndLabel; }

  // ---- create-a-family store ----
  EFamilyConstructData* GetCreateAFamilyData() const { return m_familyData; }
  // Made by EGlobal::SetDefaults when absent.
  EFamilyConstructData* CreateCreateAFamilyData();
  int32_t GetCreateAFamilyFamilyNumber() const { return m_cafFamilyNumber; }
  void PrepCreateAFamilyData(int32_t familyNumber);
  bool SaveCreateAFamily(bool newGame, int firstSlot);
  bool StoreCreateAFamilyDataNewGame(int firstSlot);
  bool StoreCreateAFamilyDataExistingGame();
  int32_t CreateAFamilyAddFamilyMember(Family* family, bool flag);
  bool SaveTukDescriptionToNeighbor(Neighbor* record, RuqTukDescription* description);
  // Stores a person record into create-a-family slot `slot`; false when no record has the
  // identifier.
  bool PrepareTukData(int32_t neighbourId, int slot);

 private:
  GameState m_gameState = kGameStateNone;
  uint8_t m_statusByte0 = 0;
  uint8_t m_controllerLost = 0;
  uint8_t m_quitToMainMenu = 0;
  uint8_t m_statusByte2 = 0;
  int32_t m_spaceStatus = 0;
  int32_t m_cafFamilyNumber = 0;
  EFamilyConstructData* m_familyData = nullptr;
  uint8_t m_flags[10] = {1, 1, 0, 0, 0, 0, 0, 0, 0, 0};
  bool m_recentreRequest = false;
  int32_t m_recentreFrames = 0;
  int32_t m_initialSelection = 0;
  int32_t m_selectedFamily = 0;
  QTimer m_timer;
  uint8_t m_interactorBlock = 0;
  int32_t m_value17 = 0;
  bool m_authorMode = false;
  bool m_buildBuyMode = false;
  Player m_player;
  uint32_t m_legalFlags = 0;
  float m_legalOpacity = 0.0f;
  QTimer m_legalTimer;
  int32_t m_value24 = 0;
  int32_t m_buildBuyPlayer = -1;
  EGameStateMan* m_modeManager = nullptr;
  ELiveMode* m_liveMode = nullptr;
  UI::MainMenuTarget* m_mainMenuTarget = nullptr;
  EMemoryMeterWin m_memoryMeter;
  M2MTarget* m_memoryMenuTarget = nullptr;
  QvLTarget* m_logoTarget = nullptr;
  uint8_t m_creationQuit = 0;
  bool m_inLiveMode = false;
  bool m_leavingLevel = false;
  bool m_backToMenu = false;
  bool m_leaveToMenu = false;
  bool m_inGameDialog = false;
  bool m_houseUnloaded = false;
  bool m_introFlag = false;
  HUDTarget* m_hudTarget = nullptr;
  H2DTarget* m_h2dTarget = nullptr;
  InGameTarget* m_inGameTarget = nullptr;
  TombstoneTarget* m_tombstoneTarget = nullptr;
  UI::CreateATukTarget* m_createATukTarget = nullptr;
  UI::CreateAFamilyTarget* m_createAFamilyTarget = nullptr;
  bool m_creationLeft = false;

  static int s_stageIndex;
  static int s_stageCount;
  static const float* s_stageWeights;
  static float s_stageScale;
  static float s_worstTime;
  static int s_worstFrom;
  static int s_worstTo;
  static float s_stageTotal;
  static float s_stageShare[kMaxStages];
  static float s_stageReciprocal[kMaxStages];
  static float s_stageMeasured[kMaxStages];
  static QTimer s_frameTimer;
  static QTimer s_stageTimer;
  static const char* s_lastEndLabel;
};

extern GameData _gd;
