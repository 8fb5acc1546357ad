// The house render root of the lot in play, held by the game-wide state and named here as the
// current house. It holds a counted reference to the level "Global", owns the world lighting (the
// sun, the moon, the outdoor lamps and one ambient and two directional lights per room of the
// active lot), and once a frame updates the weather clock, the lighting of the hour, the room
// lights, the level's instances, the ambient traffic, the vehicles and the spawned persons'
// movement; it draws the level with the lighting prepared and the camera wall fade applied.
// ReCalcHouse rebuilds the active lot's walls (its wall manager), the room lights and the floors
// after a change of the building.
//
// What the house drives that is not built yet (the streaming region, parties and the debug drawing
// of non-player persons) is marked where it is called.
#pragma once

#include <cstdint>
#include <vector>

#include "base/EVec2.h"
#include "game/level/EInstance.h"
#include "game/level/WorldLighting.h"
#include "game/world/EOrderTableData.h"

class EIAmbLight;
class EIDirLight;
class EIObjectMan;
class EILight;
class ERC;
class ERoom;
class ERLevel;
class cXObject;

// What the house asks of the game above it, installed once by the game; a member left null means
// the default beside it.
struct HouseServices {
  // Whether the game runs in author mode (no ambient traffic then); default no.
  bool (*isAuthorMode)() = nullptr;
  // The memory meter's poll of the lot's memory levels; default nothing.
  void (*pollMemoryLevels)() = nullptr;
  // Cancels every streaming load and waits until the streamer has drained; default nothing.
  void (*cancelStreaming)() = nullptr;
  // The streaming region's per-frame decisions (ViewableRegionMgr::Update); default nothing.
  void (*updateStreamingRegion)() = nullptr;
  // The game's particle emitters put into the level's order table before it is drawn
  // (GameEffectsManager::PreRender); default nothing.
  void (*prepareGameEffects)() = nullptr;
};
HouseServices& GetHouseServices();

class EHouse {
 public:
  enum EWallUpDownStateType : int { kWallsUp = 1, kWallsDown = 2 };

  // A bare house of no lot: no level, no lighting (rigs that set what they need).
  EHouse();
  // The current house: the level "Global" referenced and made the engine's level, the world
  // lighting built and attached to it (the game-wide state that makes the house gives it the lot's
  // day/night table), the level's low-detail mid-lot scenery made. The level argument and the two unnamed flags are not used. The offset is kept
  // with its components exchanged.
  EHouse(const EVec2& houseOff, int lotNum, ERLevel* level, bool makeObjectManager, bool, bool,
         bool noRooms);
  // Cleans up, then deletes the world lighting.
  ~EHouse();
  EHouse(const EHouse&) = delete;
  EHouse& operator=(const EHouse&) = delete;

  // The current house of the game-wide state (null outside a lot): the game-wide state names it
  // here whenever it changes, so that the level's queries reach the house's level.
  static EHouse* GetCurrentHouse() { return s_currentHouse; }
  static void SetCurrentHouse(EHouse* house) { s_currentHouse = house; }

  // ---- life ----
  // BuildHouse, then initialised and active.
  void Init();
  // The room count and room lights of the active lot, then built; the person animators and the
  // town's way points are told, and the ambient traffic made (unless in author mode).
  void BuildHouse();
  // Per frame; nothing without a level or before Init. See the order in EHouse.cpp.
  void Update();
  // Per frame; nothing without a level.
  void Draw(ERC* rc);
  // Rebuilds the room lights after a change of walls, floors or rooms; nothing until built.
  void ReCalcHouse();
  // Takes the house down: room lights, the light grid, the traffic; releases the level.
  void Cleanup();
  bool IsBuilt() const { return m_bBuilt; }
  bool IsActive() const { return m_bActive; }
  bool IsInitialized() const { return m_bInitialized; }
  bool IsUpdating() const { return m_bUpdating; }
  // Times Cleanup and ReCalcHouse were called (diagnostics of the game flow).
  int32_t GetCleanupCount() const { return m_cleanups; }
  int32_t GetReCalcCount() const { return m_recalcs; }

  // ---- the level ----
  ERLevel* GetCurrentERLevel() const { return m_pLevel; }
  // A level handed in without a reference (rigs).
  void SetCurrentERLevel(ERLevel* level) { m_pLevel = level; }
  // References the level of that name through the level manager and makes it the house's level;
  // the house releases it in Cleanup. Nothing when the level cannot be had.
  void TakeLevel(const char* name);
  // The person-creation state's load of "Global": an asynchronous reference asked of the level
  // manager; loaded once the manager holds the level (or the load has failed, so that the caller
  // does not wait for ever); then the house takes that reference over as its level (releasing it
  // again when it holds that level already) and makes it the engine's level. Without a level
  // manager or a "Global" in its index there is nothing to wait for.
  void StartLoadingLevel();
  bool IsLevelLoaded() const;
  void OnLevelLoaded();

  // ---- lighting ----
  // Builds the world lighting with the lot's day/night table and attaches it to the house's
  // level (nothing without a level, or when built already).
  void BuildWorldLighting(const Level::LightingSequence* table);
  WorldLighting* GetWorldLighting() const { return m_pWorldLighting; }
  // The outdoor lighting of a game time (seconds since the game time's epoch) alone: the weather's
  // clock is set, the lighting of the clock's hour applied and the grid refreshed.
  void UpdateLighting(int32_t gameSeconds);
  const Level::CreatedLightingEntry& GetLightingEntry() const { return m_lightingEntry; }
  // The hour of the clock (0 to 24) of a game time.
  static float ClockHours(int32_t gameSeconds);
  float GetHour() const { return m_hour; }
  // -1 releases; 0 day, 1 dusk, 2 night, 3 dawn force the lighting's hour (and the lot's lamps).
  void SetTimeOfDayOverride(int timeOfDay);
  int GetTimeOfDayOverride() const { return m_timeOfDayOverride; }

  // ---- rooms ----
  int GetRoomCount() const { return m_roomCount; }
  EILight* GetRoomAmbientLight(int roomId) const;
  EIDirLight* GetRoomDirLight(int index) const;
  void InitRoomLighting();
  void CleanUpRoomLights();
  // Only resets the world lighting's light locations (the walls are the wall manager's).
  void DestroyWalls();
  void UpdateRoomAmbient(const Level::CreatedLightingEntry& entry) const;
  void UpdateRoomLights();
  // Every light the light grid lists for the room takes the scale; ids below 0 or at or above the
  // room count are ignored.
  void UpdateLightsIntensityScale(int roomId, const EVec3& scale);
  // The location function of every room light: room and lighting group are the room id, or the
  // room's lighting group when the player lot's room exists.
  static void LightLocation(uint32_t roomId, bool side, short& room, short& lightingGroup);
  static bool VALIDROOMID(short id) { return uint16_t(id) <= 250; }

  // ---- walls ----
  // 1 walls up, 2 walls down.
  int GetWallUpDownState() const { return m_wallUpDownState; }
  void SetWallUpDownState(int state) { m_wallUpDownState = state; }
  // Steps the wall display state (2 from 1, else 1); the ceilings are hidden exactly when it is 2.
  void SetNextWallMode();

  // The wall manager of the lots layout's active logical lot; null when no lot is active.
  ERoom* GetActiveWallManager() const;

  // ---- the rest ----
  int32_t GetLotNum() const { return m_lotNum; }
  void SetLotNum(int32_t lot) { m_lotNum = lot; }
  const EVec2& GetHouseOff() const { return m_houseOff; }
  bool IsNoRooms() const { return m_bNoRooms; }
  // Pushes the record on the level's house-object list with the house's own instance as its
  // owner; nothing without a level or a record.
  void InsertHouseObject(EOrderTableData* entry);
  EInstance* GetHouseInstance() { return &m_houseInstance; }
  EOrderTableData& GetOrderTableData() { return m_orderTableData; }
  // The object instance manager (null for a house made without one).
  EIObjectMan* GetObjectManager() const { return m_objectManager; }
  // The world layout's chunk of the object.
  void AddObject(cXObject* object);
  void RemoveObject(cXObject* object);
  // The render flag byte: cleared while the house is being left or taken down.
  bool GetRenderFlag() const { return m_renderFlag != 0; }
  void SetRenderFlag(bool on) { m_renderFlag = on; }
  // The fourth flag byte, cleared when live mode goes to the start mode.
  bool GetFourthFlag() const { return m_fourthFlag != 0; }
  void SetFourthFlag(bool on) { m_fourthFlag = on; }

 private:
  void ReleaseLevel();

  static inline EHouse* s_currentHouse = nullptr;
  bool m_bNoRooms = false;
  bool m_bUpdating = false;
  bool m_bActive = false;
  bool m_bInitialized = false;
  bool m_bBuilt = false;
  bool m_trafficMade = false;  // BuildHouse made the ambient traffic
  int m_wallUpDownState = kWallsUp;
  std::vector<EILight*> m_roomAmbientLights;
  std::vector<EIDirLight*> m_roomDirLights;
  bool m_roomLightsAllocated = false;
  int m_roomCount = 0;
  float m_hour = 0.0f;
  EVec2 m_houseOff{0.0f, 0.0f};
  int32_t m_lotNum = 0;
  EInstance m_houseInstance;
  EOrderTableData m_orderTableData;
  WorldLighting* m_pWorldLighting = nullptr;
  EIObjectMan* m_objectManager = nullptr;
  Level::CreatedLightingEntry m_lightingEntry;
  int m_timeOfDayOverride = -1;
  ERLevel* m_pLevel = nullptr;
  ERLevel* m_takenLevel = nullptr;  // the counted reference
  bool m_levelLoadStarted = false;
  bool m_levelLoadPending = false;          // an asynchronous reference of "Global" is owed
  mutable bool m_levelLoadFailed = false;   // the manager reported the asynchronous load failed
  uint8_t m_renderFlag = 1;
  uint8_t m_fourthFlag = 0;
  int32_t m_cleanups = 0;
  int32_t m_recalcs = 0;
};

// The empty file the game's data manager hands to resource loads: reads and writes transfer
// nothing and report the size asked; a seek stores its position whatever its kind.
#include "base/file/EFile.h"
class EDummyFile : public EFile {
 public:
  void Destroy() override {}
  unsigned long Read(void*, unsigned long n) override { return n; }
  unsigned long Write(const void*, unsigned long n) override { return n; }
  unsigned int Seek(unsigned int offset, SeekType) override { return m_position = offset; }
  unsigned int Tell() const override { return m_position; }
  bool Flush() override { return true; }
  int GetLastError() const override { return 0; }
  void* GetSystemHandle() const override { return nullptr; }

 private:
  unsigned int m_position = 0;
};
extern EDummyFile g_dummyFile;
