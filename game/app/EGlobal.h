// The game-wide state: one static instance `_globals` that lives for the whole run and holds what
// every part of the game reaches without passing it around: the player-cheat table, the selected
// person, the current house render root, the cameras, the loaded tables, the options record, the
// state of a lot transition, the debug options and the flags the game-flow states set and read.
// The UI viewer and the service screen targets live above the game: GameUi makes and deletes them.
// The quick-data tables loaded once at start ("TUKSUI", "ZARQUI", "CREATEATUK" before the start
// screen; "TUKSTILES", "TUKSOBJECTS" and "WORLD" when the main menu is first entered) are looked up
// here: the tile pattern sets, the sprite and counter-model tables, the relationship table, the
// world's level data and lighting sequences, and the wish categories' names. A table the disc
// lacks, or whose rows do not have the record's size, is missing: its look-ups give null.
#pragma once

#include <cstdint>
#include <vector>

#include "base/ELocString.h"
#include "game/app/ZEMCheats.h"

class CameraDirector;
class CTilePt;
struct ECntrMdlLkupNode;
struct EFloorTileStrip;
struct FenceData;
struct FloorTile;
struct LotData;
struct RelationshipTable;
struct SpriteIdToResIdNode;
struct WallTile;
namespace Level {
struct LevelData;
struct LightingSequence;
struct WorldData;
}  // namespace Level
class E3DWindow;
class ECheats;
class EHouse;
class EPictureInPicture;
class ERFont;
class ERQuickdata;
class ERShader;
class ESpriteRenderMan;
class ETuksCam;
class EVec2;
class EVec3;
class EVibrate;
class FTilePt;
class Family;
class InteractionList;
class ObjSelector;
class OptionsRecon;
class WishesDatabase;
class SpriteSlot;
class cXObject;
class cXPerson;

class EGlobal {
 public:
  static constexpr int kPlayerCheatCount = 24;
  static constexpr int kPlayerCheatLength = 6;
  // The cheat that toggles nothing.
  static constexpr int kSoundOnlyCheat = 23;
  // The tutorial that cycling through the household marks as played.
  static constexpr int kSwitchPersonTutorial = 3;
  // The in-game screen id of the person switcher, kept open by a switch.
  static constexpr int kPersonSwitcherScreen = 7;
  // The person's highlight bit of the selected person.
  static constexpr uint16_t kSelectedHighlight = 0x2;
  // The simulator global that holds the selected person's object identifier.
  static constexpr short kSelectedPersonGlobal = 3;
  // Screen offsets are applied within -25..25.
  static constexpr int kMaxScreenOffset = 25;

  // Zeroes the debug-option record and stores its defaults; only cheat 22 is active.
  EGlobal();
  ~EGlobal();
  EGlobal(const EGlobal&) = delete;
  EGlobal& operator=(const EGlobal&) = delete;

  // ---- lifecycle ----
  // The start-up defaults (a background job when the main menu is first entered): camera and
  // selection cleared, mode 0, house origin (0.5, 0.5), the tables "TUKSTILES", "TUKSOBJECTS" and
  // "WORLD" and the shaders "BLACKLINE" and "WHITELIGHT" loaded when not held, the owned helpers
  // made when absent, the rumble controller on for controllers 0 and 1, the substitution strings,
  // the player-cheat table, and the create-a-family data of GameData when absent.
  void SetDefaults();
  // The data the game needs before its start screen (a background job): the line shader, the game
  // font with its page shaders and the UI quick data ("TUKSUI", "ZARQUI", "CREATEATUK"), each only
  // when not held (a resource the archive lacks stays null), and the debug-option registry
  // (LoadPreGlobalRequirements).
  void InitSystemLoad();
  // Publishes the debug-option record (GetZEMCheats), creates the registry and runs its Init.
  void LoadPreGlobalRequirements();
  // The options record when there is none, then the user interface's start-up (the viewer, its
  // tables, the service targets and the root movie), then UI drawing and updating off.
  void LoadIntroRequirements(int language = 0);
  // Releases what the loads and SetDefaults made: the held resources, the registry (dumped and
  // deleted; the values stay), the rumble controller, the house root, the owned helpers, and the user interface's part.
  void Reset();

  ZEMCheats& GetCheatRecord() { return m_cheats; }
  ECheats* GetCheats() const { return m_pCheats; }

  // ---- player cheats ----
  // The player-cheat table: the 24 sequences of at most six single-button presses (a shorter one
  // ends with 0), each cheat's button union and the union of all.
  void InitPlayerCheats();
  uint16_t GetPlayerCheatsSequence(int cheat, int step) const;
  uint16_t GetPlayerCheatsMask(int cheat) const;
  uint16_t GetAllPlayerCheatsMask() const { return m_allPlayerCheatsMask; }
  // Bit n of the active set; false for n outside 0..31.
  bool IsPlayerCheatOn(int n) const;
  // Cheat 23 changes nothing and plays the UI sound "UI_ASPIRATION_WHEEL"; any other cheat of
  // 0..31 flips its bit and, when the sound system exists, plays "UI_SHIMMER" (now on, except
  // cheats 5 to 8) or "UI_NEMESIS_LOSE" (now off, and cheats 5 to 8). Others change nothing.
  void TogglePlayerCheat(int n);
  uint32_t GetPlayerCheats() const { return m_activePlayerCheats; }
  void ClearPlayerCheats() { m_activePlayerCheats = 0; }

  // ---- plain state ----
  // The game-mode identifier of the current game mode (EGameStateId).
  uint32_t GetGameStateId() const { return m_gameStateId; }
  void SetGameStateId(uint32_t id) { m_gameStateId = id; }
  float GetHouseOriginX() const { return m_houseOriginX; }
  float GetHouseOriginY() const { return m_houseOriginY; }
  int32_t GetNeighborhoodKind() const { return m_neighborhoodKind; }
  void SetNeighborhoodKind(int32_t kind) { m_neighborhoodKind = kind; }
  int32_t GetCreationMode() const { return m_creationMode; }
  void SetCreationMode(int32_t mode) { m_creationMode = mode; }
  int32_t GetDrawPass() const { return m_drawPass; }
  void SetDrawPass(int32_t pass) { m_drawPass = pass; }

  int32_t GetTransitionType() const { return m_transitionType; }
  void SetTransitionType(int32_t type) { m_transitionType = type; }
  // Set while the game is left for the main menu from inside a level.
  bool IsMainMenuByteSet() const { return m_mainMenuByte != 0; }
  void SetMainMenuByte(bool on) { m_mainMenuByte = on; }
  // Set to leave the main menu at once (straight into a lot); the main menu then neither loads
  // its screen nor starts a new game of its own.
  bool IsMainMenuBypassed() const { return m_mainMenuBypass != 0; }
  void SetMainMenuBypass(bool on) { m_mainMenuBypass = on; }
  // 1 while a new game is being started (the family creation reads it), 0 for a loaded game.
  int32_t GetNewGameIndicator() const { return m_newGameIndicator; }
  void SetNewGameIndicator(int32_t value) { m_newGameIndicator = value; }
  // The byte that entering the main menu clears (once "GLOBALS" is loaded).
  bool GetMainMenuEnteredByte() const { return m_mainMenuEntered != 0; }
  void SetMainMenuEnteredByte(bool on) { m_mainMenuEntered = on; }
  void SetTransitionID(int32_t id) { m_transitionId = id; }
  int32_t GetTransitionID() const { return m_transitionId; }
  void SetPreviousLot(int32_t lot) { m_previousLot = lot; }
  int32_t GetPreviousLot() const { return m_previousLot; }
  short GetTransitioningNeighborID() const { return m_transitioningNeighborId; }
  void SetTransitioningNeighborID(short id) { m_transitioningNeighborId = id; }
  // Transition types 3 and 4 load a lot.
  static bool IsTransitionLoad(int32_t type) { return type == 3 || type == 4; }
  bool IsTransitionLoad() const { return IsTransitionLoad(m_transitionType); }
  bool IsFastForwardEnabled() const { return m_fastForward != 0; }
  void SetFastForwardEnable(bool on) { m_fastForward = on; }
  void SetListenFlag(bool on) { m_listenFlag = on; }
  bool GetListenFlag() const { return m_listenFlag != 0; }
  bool IsGameJustLoaded() const { return m_gameJustLoaded != 0; }
  void SetGameJustLoaded(bool on) { m_gameJustLoaded = on; }
  int32_t GetLevelDrawValue() const { return m_levelDrawValue; }
  void SetLevelDrawValue(int32_t value) { m_levelDrawValue = value; }
  float GetCameraRotationAngle() const { return m_cameraRotation; }
  void SetCameraRotationAngle(float angle) { m_cameraRotation = angle; }
  int32_t GetFamilyToPrepare() const { return m_familyToPrepare; }
  void SetFamilyToPrepare(int32_t family) { m_familyToPrepare = family; }
  uint8_t GetHUDSuppression(int i) const { return i >= 0 && i < 3 ? m_hudSuppression[i] : 0; }
  void SetHUDSuppression(int i, uint8_t value) {
    if (i >= 0 && i < 3) m_hudSuppression[i] = value;
  }
  int32_t GetHouseNumberToEnter() const { return m_houseNumberToEnter; }
  void SetHouseNumberToEnter(int32_t number) { m_houseNumberToEnter = number; }
  bool HasEnteredHouse() const { return m_enteredHouse != 0; }
  void SetEnteredHouse(bool on) { m_enteredHouse = on; }
  bool IsPauseMenuLockedOut() const { return m_pauseLockout != 0; }
  void SetPauseMenuLockout(bool on) { m_pauseLockout = on; }
  // The game-wide override of the fire code (a behaviour call inverts it).
  bool IsFireCodeOverridden() const { return m_fireCodeOverride != 0; }
  void SetFireCodeOverride(bool on) { m_fireCodeOverride = on; }
  // While set, a flush of the neighbourhood save file keeps its cached sections, card cache and
  // house contents (the memory-card menu sets it on two of its failure routes).
  bool GetKeepSaveCache() const { return m_keepSaveCache; }
  void SetKeepSaveCache(bool on) { m_keepSaveCache = on; }
  const bool* GetKeepSaveCacheFlag() const { return &m_keepSaveCache; }
  // The two bytes the pre-game state clears when a game starts: per player (0 and 1), whether the
  // pointer was the player's last live-mode interactor (1), which the interactors write as one of
  // them stops and read when they start.
  void ClearPregameBytes() { m_pregameBytes[0] = m_pregameBytes[1] = 0; }
  uint8_t GetPregameByte(int i) const { return i >= 0 && i < 2 ? m_pregameBytes[i] : 0; }
  void SetPregameByte(int i, uint8_t value) {
    if (i >= 0 && i < 2) m_pregameBytes[i] = value;
  }
  // Set when the game being entered is a new one.
  bool IsNewGame() const { return m_newGame != 0; }
  void SetNewGame(bool on) { m_newGame = on; }
  // Set when live mode, going to neighbourhood mode, should change house rather than quit.
  bool IsLiveModeStartByteSet() const { return m_liveModeStart != 0; }
  void SetLiveModeStartByte(bool on) { m_liveModeStart = on; }
  // 1 asks live mode to go to the start mode (the main menu) when no load runs.
  uint8_t GetStartModeByte() const { return m_startModeByte; }
  void SetStartModeByte(uint8_t value) { m_startModeByte = value; }
  // Save the house and the neighbourhood, then leave the lot (save-and-leave) or stop the
  // simulator (save-and-stop).
  bool IsSaveAndLeaveSet() const { return m_saveAndLeave != 0; }
  void SetSaveAndLeave(bool on) { m_saveAndLeave = on; }
  bool IsSaveAndStopSet() const { return m_saveAndStop != 0; }
  void SetSaveAndStop(bool on) { m_saveAndStop = on; }
  // Set while a creation screen runs over the lot; live mode's story prompt is not dimmed then.
  bool IsCreationByteSet() const { return m_creationByte != 0; }
  void SetCreationByte(bool on) { m_creationByte = on; }
  // Skips live mode's intro camera flight.
  bool IsIntroSkipSet() const { return m_introCameraBytes[0] != 0; }
  void SetIntroSkip(bool on) { m_introCameraBytes[0] = on; }
  void SetUIDrawEnable(bool on);
  void SetUIUpdateEnable(bool on);
  bool IsUIUpdateEnabled() const;
  bool IsUIDrawEnabled() const;

  // ---- owned and referenced helpers ----
  OptionsRecon* GetOptions() const { return m_options; }
  // The game-wide options record becomes the given one (owned from now on); the old one is
  // destroyed.
  void ReplaceOptions(OptionsRecon* options);
  EVibrate* GetVibrate() const { return m_vibrate; }
  CameraDirector* GetGameCameraDirector() const { return m_gameCameraDirector; }
  WishesDatabase* GetWishesDatabase() const { return m_wishes; }
  ESpriteRenderMan* GetSpriteRenderMan() const { return m_spriteRenderMan; }
  EPictureInPicture* GetPictureInPicture() const { return m_pictureInPicture; }
  ERFont* GetGameFont() const { return m_gameFont; }
  // The "WHITELINE" shader the application references at its Init (null until then).
  ERShader* GetWhiteLineShader() const { return m_whiteLine; }
  void SetWhiteLineShader(ERShader* shader) { m_whiteLine = shader; }
  void SetCameraDirector(CameraDirector* director) { m_cameraDirector = director; }
  CameraDirector* GetCameraDirector() const { return m_cameraDirector; }
  // The game-wide highlight mode: while it is not 0 no Tuk shows its pointed-at marker.
  int GetHighlightMode() const { return m_highlightMode; }
  void SetHighlightMode(int mode) { m_highlightMode = mode; }

  // ---- the camera ----
  ETuksCam* GetCam() const { return m_cam; }
  void SetCam(ETuksCam* cam) { m_cam = cam; }
  // The game camera's 3D window (or the one handed in); null when none.
  E3DWindow* GetWin() const;
  void SetWin(E3DWindow* win) { m_win = win; }
  // Through the camera window: false and (0.5, 0.5) without one, false and (0.5, 4.0) for a point
  // the window does not see.
  bool TransformToScreen(const EVec3& world, EVec2& screen) const;
  // The world direction of the ray through a screen point given as fractions of the screen's width
  // and height; false (nothing written) without a window or for a point outside its viewport.
  bool TransformToWorld(const EVec2& screen, EVec3& direction) const;

  // ---- derived queries ----
  // The resource identifier of "JAPANFONT" when the debug option sku is 2, else of "FRANKFUR".
  uint32_t GetGameFontID() const;

  // The resources InitSystemLoad holds (null when not loaded).
  ERQuickdata* GetTuksUiQuickdata() const { return m_tuksUi; }
  ERQuickdata* GetZarqUiQuickdata() const { return m_zarqUi; }
  ERQuickdata* GetCreateATukQuickdata() const { return m_createATuk; }

  // ---- table look-ups ----
  // The rows of "WallSet", "FloorSet" and "FenceSet" of "TUKSTILES" and their counts (null and 0
  // before SetDefaults or without the table).
  const WallTile* GetWallSet() const { return m_wallSet; }
  int GetWallSetCount() const { return m_wallSetCount; }
  const FloorTile* GetFloorSet() const { return m_floorSet; }
  int GetFloorSetCount() const { return m_floorSetCount; }
  const FenceData* GetFenceSet() const { return m_fenceSet; }
  int GetFenceSetCount() const { return m_fenceSetCount; }
  // The pattern's position in the wall set; 0 when it is not one of the set's rows.
  int GetWallIndex(const WallTile* wallTile) const;
  // The rows of "ECntrMdlLkupTable" of "TUKSOBJECTS" (null without them) and their count.
  const ECntrMdlLkupNode* GetCounterModelTable(int* count = nullptr) const;
  // The "SpriteIdToResIdNode" row of the sprite identifier (binary search: the rows are sorted by
  // identifier); null when there is none.
  const SpriteIdToResIdNode* ConvertSpriteIdToResId(uint32_t id) const;
  // The first "RelationshipTable" row of "ZARQUI" with the GUID; null for GUID 0 or none.
  const RelationshipTable* GetRelationshipTableRow(uint32_t guid) const;
  // The shader identifiers of the UI database's "LocalizationShaders", read by InitSystemLoad and
  // kept until shut-down; empty while the table has not been read.
  const std::vector<uint32_t>& GetLocalizationShaders() const { return m_localizationShaders; }
  void FreeLocalizationShaders() { m_localizationShaders = {}; }
  // The first row of "WorldData" of "WORLD"; null when the table has none.
  const Level::WorldData* GetWorldData() const;
  // The level data of the lot (lots count from 1): entry lot - 1 of the world data's levels; null
  // for lot 0 and for a lot beyond the list.
  const Level::LevelData* GetLevelData(int lot) const;
  // The level data of the current house's lot; null without a house.
  const Level::LevelData* GetCurrentLevelData() const;
  // The lot's lighting sequence, or the default one when the lot has none.
  const Level::LightingSequence* GetHouseLightingSequence(int lot) const;
  const Level::LightingSequence* GetCurrentHouseLightingSequence() const;
  // The row "Default" of "LevelLightingSequence"; null without the table.
  const Level::LightingSequence* GetDefaultLightingSequence() const;
  // The "LotData" row of "WORLD" of the logical lot (lots count from 1: the n-th row whose type is
  // "LogicalLot" or "RabbitHole"); null when there is none.
  const LotData* GetLotData(int lot) const;
  // The UI text of the item's key in the "WantCategory" row of the category; the empty handle when
  // the category or the item is missing.
  ELocString GetWishesCategoryString(int category, int item) const;
  ERQuickdata* GetTuksTilesQuickdata() const { return m_tuksTiles; }
  ERQuickdata* GetTuksObjectsQuickdata() const { return m_tuksObjects; }
  ERQuickdata* GetWorldQuickdata() const { return m_world; }
  ERShader* GetBlackLineShader() const { return m_blackLine; }

  // ---- substitution strings ----
  static constexpr int kSubstitutionStringCount = 54;
  // Fills the game-wide substitution strings with the token names the UI texts use ("hour",
  // "hours24", "min", ... "Button3"), in their fixed order.
  static void SetupSubstitutionStrings();
  // The token of the index (0 to 53) after SetupSubstitutionStrings; an empty text otherwise.
  static const unsigned short* GetSubstitutionString(int index);

  // ---- controllers ----
  // Player 0's controller when it is mapped; otherwise player 0 is mapped to the first controller
  // (by index) on which command 5 is pressed, and that index is given; -1 when none is.
  int TryAutoMapPlayer();

  // ---- text lookups ----
  // The key's text in the UI table (fromUITable) or the main table of the language strings; the
  // empty handle for a null key. A key without text keeps the key in the handle (no text), so
  // that the missing key shows. The option is not used.
  static ELocString GetNewUIString(const char* key, bool fromUITable, int option = 0);
  // The text of a numeric identifier; the empty handle for 0.
  static ELocString GetNewUIString(int id);
  bool InNPCEditorBasedToolMode() const;
  // Clamps the options record's screen offsets to -25..25 (stored back when either was out of
  // range) and passes them to the graphics device.
  void UseOptionsScreenAdjustXY();
  void SetAuthorModeCheats();
  // Reads the device's background colour's index and clear flag, then sets (r, g, b) with them.
  void SetBackgroundColor(float r, float g, float b);
  // A family name beginning with '#' loses that first character; others stay as they are. (Works
  // in place on a zero-terminated 16-bit text.)
  static void GetNghFamilyName(unsigned short* name);
  // The sprite render manager's add, mark and set (nothing without a manager).
  void AllocSpriteRenderer(cXObject* object);
  void FreeSpriteRenderer(cXObject* object);
  void UpdateSpriteRenderer(SpriteSlot* slot);
  void LoadSelectorData(ObjSelector* selector, bool urgent);
  void UnloadSelectorData(ObjSelector* selector);
  // Whether an object on the tile other than `except` has definition flag 0x2 or 0x4 (it keeps
  // zero-extent objects off its tile, and its removal rebuilds the house).
  bool CheckForZeroExtentOverride(const CTilePt& tile, const cXObject* except) const;
  // The same test on the object's own definition; false for null.
  bool CheckForZeroExtentOverride(const cXObject* object) const;
  // The selected person is in social mode; false without one.
  bool IsPlayerInSocialMode(int player) const;
  // False while the HUD is in a HUD mode, or while the game camera director is locked with its
  // letter box shown.
  bool IsSaveGameEnabled() const;
  // With a current house: its render data rebuilt, the objects' post-load and the animators' wall
  // arrays marked dirty.
  void RecalcHouse();
  // The empty handle for a null name; otherwise a handle on a fixed empty text.
  static ELocString HouseNameText(const char* name);
  void SetStartStallTimer() {}
  void TraceStallTimer(const char*) {}

  // ---- selection and the current house ----
  cXPerson* GetSelectedPerson() const { return m_selectedPerson; }
  void SetSelectedPerson(cXPerson* person);
  void SwitchPerson(cXPerson* person);
  void AdvanceSelectedPerson();
  void ReverseSelectedPerson();
  cXPerson* FindNextSelectablePerson(cXPerson* person, bool flag);
  // Walks the members once around from index + 1 (at most CountMembers of them, from any index,
  // -1 included) and gives the first selectable person other than `except`; null when none.
  cXPerson* FindNextInFamily(Family* family, int index, cXPerson* except, bool flag);
  bool SelectPrevInFamily(Family* family, int index);
  static int GetFamilyIndexOfPerson(void* objects, Family* family, cXPerson* person);
  // With the selected person, the five-argument form (flag false); nothing without one.
  void CollectInteractionsForObject(cXObject* object, InteractionList& list, int limit);
  // The menu interactions the person may run on the object: none from an object outside the
  // baby-in-arms list while the person carries a baby (persons and the baby itself excepted); a
  // multi-tile object's parts until the list has grown by `limit`.
  void CollectInteractionsForObject(cXObject* object, InteractionList& list, cXPerson* person,
                                    int limit, bool flag);
  // The object in the person's slot 0 is a baby, is not `target`, and `target` is not a person.
  static bool HaveInteractionWithBabyInArms(cXPerson* person, cXObject* target);
  // The target's definition GUID is one of the 15 baby-in-arms objects.
  static bool IsInteractionValidWithBabyInArms(cXPerson* person, cXObject* target);
  static bool IsBabyInArmsGUID(uint32_t guid);
  // The cursor's tile from player 0's interactor position (the origin without one).
  void GetCursorPosAsFtile(FTilePt* tile) const;
  // Player 0's interactor position, as the interactors answer it (installed with them; false
  // without an interactor).
  void SetPlayerCursorQuery(bool (*query)(EVec2* position)) { m_playerCursor = query; }
  bool HasPlayerCursor() const;
  // The tile of an offset from the house origin: each coordinate truncated towards zero, plus one
  // when the remainder is 0.5 or more; set as (rounded dy, rounded dx).
  static void CursorOffsetToFtile(float dx, float dy, FTilePt* tile);

  // The house render root of the lot in play; null outside a lot.
  EHouse* GetCurHouse() const { return m_curHouse; }
  // Deletes the house render root it made before and makes a new one for the lot at the house
  // origin, lit by the lot's day/night table; the town layout holds the lot, the house's lot the
  // player's and the active one.
  void SetCurHouse(int32_t lot);
  // Deletes the house render root and resets the game singletons.
  void ClearCurHouse();
  // Forgets the house render root without deleting it (the game's shutdown).
  void ForgetCurHouse();
  int32_t GetCurHouseNumber() const { return m_curHouseNumber; }
  // A root handed in (not owned) becomes the current house.
  void SetCurHouseRoot(EHouse* house);

 private:
  // SetDefaults' loads, each only when not held: "TUKSTILES" with its three pattern sets,
  // "TUKSOBJECTS", "WORLD", the shaders "BLACKLINE" and "WHITELIGHT" and the game font's second
  // reference. ReleaseDefaultTables lets them go (Reset).
  void LoadDefaultTables();
  void ReleaseDefaultTables();

  uint16_t m_allPlayerCheatsMask = 0;
  uint16_t m_playerCheatsSequence[kPlayerCheatCount][kPlayerCheatLength] = {};
  uint16_t m_playerCheatsMask[kPlayerCheatCount] = {};
  uint32_t m_activePlayerCheats = 1u << 22;
  uint32_t m_gameStateId = 0;
  float m_houseOriginX = 0.0f;
  float m_houseOriginY = 0.0f;
  int32_t m_neighborhoodKind = 0;
  int32_t m_creationMode = 0;
  uint8_t m_pregameBytes[2] = {};
  cXPerson* m_selectedPerson = nullptr;
  EHouse* m_curHouse = nullptr;
  EHouse* m_ownedHouse = nullptr;  // the root SetCurHouse made
  int32_t m_curHouseNumber = 0;
  int32_t m_drawPass = 0;
  ETuksCam* m_cam = nullptr;
  E3DWindow* m_win = nullptr;
  CameraDirector* m_cameraDirector = nullptr;
  int m_highlightMode = 0;
  ERFont* m_gameFont = nullptr;
  ERShader* m_whiteLine = nullptr;
  ERQuickdata* m_tuksUi = nullptr;
  ERQuickdata* m_zarqUi = nullptr;
  std::vector<uint32_t> m_localizationShaders;
  bool (*m_playerCursor)(EVec2* position) = nullptr;
  ERQuickdata* m_createATuk = nullptr;
  ERQuickdata* m_tuksObjects = nullptr;
  ERQuickdata* m_tuksTiles = nullptr;
  ERQuickdata* m_world = nullptr;
  ERShader* m_blackLine = nullptr;
  ERFont* m_gameFont2 = nullptr;
  const FloorTile* m_floorSet = nullptr;
  const WallTile* m_wallSet = nullptr;
  const FenceData* m_fenceSet = nullptr;
  int m_floorSetCount = 0;
  int m_wallSetCount = 0;
  int m_fenceSetCount = 0;
  ESpriteRenderMan* m_spriteRenderMan = nullptr;
  EPictureInPicture* m_pictureInPicture = nullptr;
  EVibrate* m_vibrate = nullptr;
  ECheats* m_pCheats = nullptr;
  CameraDirector* m_gameCameraDirector = nullptr;
  WishesDatabase* m_wishes = nullptr;
  OptionsRecon* m_options = nullptr;
  uint8_t m_mainMenuEntered = 0;
  int32_t m_memoryMenuValue = 0;
  int32_t m_transitionType = 0;
  int32_t m_previousLot = 0;
  int32_t m_transitionId = 0;
  uint8_t m_fastForward = 1;
  uint8_t m_gameJustLoaded = 0;
  int32_t m_levelDrawValue = 0;
  float m_cameraRotation = 0.0f;
  ZEMCheats m_cheats;
  int32_t m_familyToPrepare = 0;
  uint8_t m_hudSuppression[3] = {};
  uint8_t m_liveModeStart = 0;
  uint8_t m_newGame = 0;
  uint8_t m_startModeByte = 0;
  uint8_t m_saveAndLeave = 0;
  uint8_t m_saveAndStop = 0;
  int32_t m_houseNumberToEnter = 0;
  uint8_t m_enteredHouse = 0;
  int32_t m_updateCallbackValue = 0;
  uint8_t m_creationByte = 0;
  uint8_t m_listenFlag = 1;
  uint8_t m_mainMenuByte = 0;
  uint8_t m_mainMenuBypass = 0;
  int32_t m_newGameIndicator = 0;
  uint8_t m_introCameraBytes[2] = {};
  uint8_t m_pauseLockout = 0;
  uint8_t m_fireCodeOverride = 0;
  bool m_keepSaveCache = false;
  short m_transitioningNeighborId = 0;
};

extern EGlobal _globals;

// With d the simulator's day (global 1) and m its month (global 7): (d + (m - 1) * 28 - 1) mod 7,
// computed unsigned, with 0 given as 7; 0 without a simulator. The second form counts from 0.
int GetDayOfWeekNumeral();
int GetDayOfWeekNumeralStartAtZero();
// The console's tick counter.
uint32_t GetClockCycleCount();
// Starts the asynchronous load of the data set "lot_<NN><suffix>" (the lot in two digits) and gives
// its resource identifier; 0 when the disc has no such set.
uint32_t LoadHousePreloadDataset(int lot, const char* suffix);
// The floors' pool of 650 strips, made on first use and kept for the run.
inline constexpr int kTileStripPoolSize = 650;
EFloorTileStrip* GetTileStripPool();
