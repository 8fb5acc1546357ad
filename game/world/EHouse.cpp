#include "game/world/EHouse.h"

#include "engine/core/EEngine.h"
#include "engine/graphics/EGraphics.h"
#include "engine/utility/HeightFade.h"
#include "game/animation/AwarenessManager.h"
#include "game/animation/SAnimator2.h"
#include "game/level/EILight.h"
#include "game/level/EIStaticModel.h"
#include "game/level/ELevelManager.h"
#include "game/level/ERLevel.h"
#include "game/level/lots/WorldLayout.h"
#include "game/simulator/goals/PartyManager.h"
#include "game/simulator/goals/SpawnerManager.h"
#include "game/simulator/objects/ObjectModule.h"
#include "game/simulator/objects/TrafficManager.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/objects/cXVehicle.h"
#include "game/simulator/persons/GameTime.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/cSimulator.h"
#include "game/simulator/persons/cXPerson.h"
#include "game/simulator/routing/Room.h"
#include "game/simulator/routing/RoomManager.h"
#include "game/simulator/routing/TileWorldServices.h"
#include "game/simulator/routing/cFixedWorld.h"
#include "game/weather/WeatherManager.h"
#include "game/world/CameraWallFade.h"
#include "game/world/EIFloor.h"
#include "game/world/PlumbBob.h"
#include "game/world/ERoom.h"
#include "game/world/NPCMgr.h"
#include "game/world/instances/EIObjectMan.h"

EDummyFile g_dummyFile;

namespace {

// The simulator globals of the clock.
constexpr short kHourGlobal = 0;
constexpr short kMinuteGlobal = 5;
constexpr short kSecondGlobal = 6;

// The engine level every house draws.
constexpr const char* kGlobalLevel = "Global";

void FlushGraphics() {
  if (_pGfx != nullptr) _pGfx->Flush();
}

// The room manager of the active logical lot (the lot the walls and rooms are built for).
RoomManager* ActiveRoomManager() {
  TileWorldServices* lots = cFixedWorld::GetServices();
  if (lots == nullptr) return nullptr;
  LogicalLot* active = lots->GetActiveLogicalLot();
  return active != nullptr ? lots->GetRoomManager(active) : nullptr;
}

// The active lot's highest room id plus one (an 8-bit id); 1 (the outdoors) without a lot.
int ActiveRoomCount() {
  RoomManager* rooms = ActiveRoomManager();
  return rooms != nullptr ? int(uint8_t(rooms->GetMaxRoomId())) + 1 : 1;
}

bool PlayerRoomExists(int roomId) {
  RoomManager* rooms = RoomManager::GetRoomManager();
  return rooms != nullptr && rooms->GetRoom(static_cast<unsigned char>(roomId)) != nullptr;
}

}  // namespace

HouseServices& GetHouseServices() {
  static HouseServices services;
  return services;
}

// ---- life ----------------------------------------------------------------------------------------

EHouse::EHouse() { m_orderTableData.SetDefaults(); }

EHouse::EHouse(const EVec2& houseOff, int lotNum, ERLevel*, bool makeObjectManager, bool, bool,
               bool noRooms)
    : m_bNoRooms(noRooms), m_houseOff(houseOff.y, houseOff.x), m_lotNum(lotNum) {
  if (makeObjectManager) m_objectManager = new EIObjectMan(this);
  TakeLevel(kGlobalLevel);
  if (m_pLevel != nullptr && _pEngine != nullptr) _pEngine->SetCurrentLevel(m_pLevel);
  BuildWorldLighting(nullptr);
  if (m_pLevel != nullptr) m_pLevel->CreateLowLODMidLotInstances();
  // The lots layout is the town's (LotsLayout::GetInstance), laid out by the game-wide state.
  m_orderTableData.SetDefaults();
}

EHouse::~EHouse() {
  if (s_currentHouse == this) s_currentHouse = nullptr;
  // The traffic is the town's: the game's Cleanup when the lot is left destroyed it, and a house
  // deleted as the program ends must not reach the traffic manager, which may be gone already.
  m_trafficMade = false;
  Cleanup();
  delete m_pWorldLighting;
  m_pWorldLighting = nullptr;
  delete m_objectManager;
  m_objectManager = nullptr;
}

void EHouse::Init() {
  BuildHouse();
  m_bInitialized = true;
  m_bActive = true;
}

void EHouse::BuildHouse() {
  FlushGraphics();
  if (m_bInitialized) Cleanup();
  if (m_objectManager != nullptr) {
    m_objectManager->Init();
    m_objectManager->PostLoad();
  }
  if (m_pLevel != nullptr) m_pLevel->ClearWallIndexSaves();
  if (!m_bNoRooms) {
    m_roomCount = ActiveRoomCount();
    if (m_pLevel != nullptr) m_pLevel->SetRoomCount(m_roomCount);
    InitRoomLighting();
    EIFloor::CreateFloors(this);
  }
  m_bBuilt = true;
  AwarenessManager::SetIsRaining(false);
  // PENDING(lot entrance lists at the house build): the town's way points register their lot
  // entrances here (WorldPathPlanner::Init); the lots' entrance lists are not ready at this point.
  const HouseServices& services = GetHouseServices();
  const bool author = services.isAuthorMode != nullptr && services.isAuthorMode();
  if (!author) {
    if (TrafficManager* traffic = TrafficManager::GetInstance()) traffic->CreateTraffic();
    m_trafficMade = true;
  }
}

void EHouse::Update() {
  if (m_pLevel == nullptr || !m_bActive) return;
  if (EIFloor::m_bRebuildFloors) {
    EIFloor::DestroyFloors();
    EIFloor::CreateFloors(this);
    EIFloor::m_bRebuildFloors = false;
  }
  m_bUpdating = true;
  cSimulator* simulator = GetSimulator();
  WeatherManager* weather = GetWeatherManager();
  if (weather != nullptr && weather->IsOverrideTime()) {
    // The town view's override time gives the hour and the weather's time.
    const GameTime overrideTime(weather->GetOverrideTime());
    m_hour = overrideTime.GetCurrentTimeInHours();
    weather->Update(weather->GetOverrideTime());
  } else if (simulator != nullptr) {
    m_hour = float(simulator->GetGlobal(kHourGlobal)) +
             float(simulator->GetGlobal(kMinuteGlobal)) / 60.0f +
             float(simulator->GetGlobal(kSecondGlobal)) / 3600.0f;
    // The clock's hours after midnight may run past 24 (the game day starts at 06:30).
    while (m_hour >= 24.0f) m_hour -= 24.0f;
    if (weather != nullptr) weather->Update(GameTime::Now().GetSecondsSinceEpoch());
  }
  if (m_pWorldLighting != nullptr) {
    Level::CreatedLightingEntry entry;
    const float hour =
        m_timeOfDayOverride >= 0 && m_timeOfDayOverride <= 3
            ? GameTime::ComputeHourFromTimeOfDay(GameTime::TimeOfDay(m_timeOfDayOverride))
            : m_hour;
    m_pWorldLighting->OutsideLightsUpdate(hour, entry, true);
    m_lightingEntry = entry;
    UpdateRoomAmbient(entry);
    UpdateRoomLights();
  }
  m_pLevel->Update();
  if (TrafficManager* traffic = TrafficManager::GetInstance()) traffic->Update();
  Simulation::PartyManager::GetInstance()->Update();
  // The streaming region decides which objects and scenery around the cursor get instances.
  if (GetHouseServices().updateStreamingRegion != nullptr) GetHouseServices().updateStreamingRegion();
  if (simulator == nullptr || !simulator->IsPausedAtAll()) {
    if (ObjectModule* objects = GetObjectModule()) {
      for (cXObject* o = objects->GetFirst(); o != nullptr; o = o->GetNext())
        if (o->IsVehicle()) static_cast<cXVehicle*>(o)->Update();
    }
    if (SpawnerManager* spawner = GetSpawnerManager()) {
      std::vector<cXObject*> spawned;
      spawner->GetSpawnedPeople(spawned);
      for (cXObject* o : spawned) {
        if (o == nullptr || !o->IsPerson()) continue;
        auto* person = static_cast<cXPerson*>(o);
        if (person->GetTukInstance() == nullptr)
          if (SAnimator2* animator = person->GetSAnimator()) animator->Update();
        person->GetTransportationMgr().Update();
      }
    }
  }
  if (GetHouseServices().pollMemoryLevels != nullptr) GetHouseServices().pollMemoryLevels();
  m_bUpdating = false;
}

void EHouse::Draw(ERC* rc) {
  if (m_pLevel == nullptr) return;
  // The interest fades and the camera wall fade, then the active wall manager lowers the faded
  // wall faces.
  SetupInterestFade();
  if (ERoom* walls = GetActiveWallManager()) walls->UpdateWallFade(0);
  if (m_pWorldLighting != nullptr) m_pWorldLighting->UpdateLightingEtc(m_roomCount);
  m_pLevel->Draw(rc);
  // With the debug option "objects_debug_draw" on, the objects that have no render instance show
  // their boxes.
  const auto option = cXObject::sPresentationHooks.debugOption;
  if (option != nullptr && option("objects_debug_draw")) {
    if (ObjectModule* objects = GetObjectModule()) {
      const int count = objects->GetNumObjects();
      for (int i = 0; i < count; ++i) {
        cXObject* o = objects->GetObject(i);
        if (o != nullptr && o->GetBaseTukInstance() == nullptr) o->DebugDraw(rc);
      }
    }
  }
  NPCMgr::Draw(rc);
}

void EHouse::ReCalcHouse() {
  ++m_recalcs;
  if (!m_bBuilt) return;
  FlushGraphics();
  CleanUpRoomLights();
  DestroyWalls();
  EIFloor::DestroyFloors();
  m_roomCount = 0;
  if (m_pLevel != nullptr) m_pLevel->ClearWallIndexSaves();
  if (ERoom* walls = GetActiveWallManager()) walls->Init();
  if (!m_bNoRooms) {
    if (m_pWorldLighting != nullptr) m_pWorldLighting->ResetLightLocations();
    m_roomCount = ActiveRoomCount();
    if (m_pLevel != nullptr) m_pLevel->SetRoomCount(m_roomCount);
    InitRoomLighting();
    EIFloor::CreateFloors(this);
  }
  if (m_objectManager != nullptr) m_objectManager->ReOrientHouse(false);
  SAnimator2::SetWallArrayDirty();
}

void EHouse::Cleanup() {
  ++m_cleanups;
  if (m_trafficMade)
    if (TrafficManager* traffic = TrafficManager::GetInstance()) traffic->DestroyTraffic();
  m_trafficMade = false;
  // The streaming loads are cancelled and the streamer drained. The requests that finish meanwhile
  // give their instances back through this house's object manager, so the house counts as the
  // current one while they do, even when it is already being replaced (a request that found no
  // house would free an instance the manager still lists).
  if (GetHouseServices().cancelStreaming != nullptr) {
    EHouse* const current = s_currentHouse;
    s_currentHouse = this;
    GetHouseServices().cancelStreaming();
    s_currentHouse = current;
  }
  // The plumb bob floats over a person of this house: it lets its model go with the house's
  // instances, before the model manager can shut down under it. The next live-mode start makes a
  // new one.
  PlumbBob::ShutdownAll();
  if (m_objectManager != nullptr) m_objectManager->RemoveObjectsFromHouse(m_pLevel);
  CleanUpRoomLights();
  DestroyWalls();
  // The wall parts stand in the level: they go before it is released.
  if (ERoom* walls = GetActiveWallManager()) walls->DestroyWalls();
  EIFloor::DestroyFloors();
  if (m_pWorldLighting != nullptr) m_pWorldLighting->InitializeLightingGrid();
  m_bBuilt = false;
  m_bInitialized = false;
  m_bActive = false;
  ReleaseLevel();
}

void EHouse::ReleaseLevel() {
  ERLevel* level = m_pLevel;
  // The world lighting's night plane stands in the level: it leaves before the level goes.
  if (m_pWorldLighting != nullptr && level != nullptr)
    if (EIStaticModel* plane = m_pWorldLighting->GetLightPlane(); plane != nullptr && plane->GetLevel() == level)
      plane->RemoveFromLevel();
  if (level != nullptr && m_pWorldLighting != nullptr && level->GetWorldLighting() == m_pWorldLighting)
    level->SetWorldLighting(nullptr);
  if (_pEngine != nullptr && level != nullptr && _pEngine->GetCurrentLevel() == level)
    _pEngine->SetCurrentLevel(nullptr);
  m_pLevel = nullptr;
  // A load asked and not taken over: its reference goes (a load still queued is cancelled).
  if (m_levelLoadPending && _levelman.IsEnabled()) {
    _levelman.DelRefAsync(EResourceManager::CalcId(kGlobalLevel), EResourceManager::kDelRefNormal);
  }
  m_levelLoadPending = false;
  if (m_takenLevel != nullptr) {
    _levelman.DelRef(m_takenLevel, EResourceManager::kDelRefNormal);
    m_takenLevel = nullptr;
    EIFloor::UnloadCeilingShader();
  }
}

// ---- the level -----------------------------------------------------------------------------------

void EHouse::TakeLevel(const char* name) {
  if (!_levelman.IsEnabled() || !_levelman.IsValid(EResourceManager::CalcId(name))) return;
  auto* level = static_cast<ERLevel*>(_levelman.AddRef(name, nullptr, 0));
  if (level == nullptr) return;
  if (m_takenLevel != nullptr) _levelman.DelRef(m_takenLevel, EResourceManager::kDelRefNormal);
  m_takenLevel = level;
  m_pLevel = level;
  // The level's global data: the ceilings' shader, referenced while the level is held.
  if (EIFloor::m_sCeilingShader == nullptr) EIFloor::LoadCeilingShader();
  if (m_pWorldLighting != nullptr) level->SetWorldLighting(m_pWorldLighting);
}

void EHouse::StartLoadingLevel() {
  if (m_levelLoadPending) return;
  m_levelLoadStarted = true;
  m_levelLoadFailed = false;
  const uint32_t id = EResourceManager::CalcId(kGlobalLevel);
  if (!_levelman.IsEnabled() || !_levelman.IsValid(id)) return;
  // One reference now; the level itself may come later from the loader.
  _levelman.AddRefAsync(id);
  m_levelLoadPending = true;
}

bool EHouse::IsLevelLoaded() const {
  if (!m_levelLoadStarted) return false;
  if (!m_levelLoadPending || m_levelLoadFailed) return true;
  const uint32_t id = EResourceManager::CalcId(kGlobalLevel);
  if (_levelman.GetRef(id) != nullptr) return true;
  m_levelLoadFailed = _levelman.TakeFailedLoad(id);
  return m_levelLoadFailed;
}

void EHouse::OnLevelLoaded() {
  if (m_levelLoadPending) {
    m_levelLoadPending = false;
    auto* level = static_cast<ERLevel*>(_levelman.GetRef(EResourceManager::CalcId(kGlobalLevel)));
    if (level != nullptr && level == m_takenLevel) {
      // The house holds this level already: the load's reference is one too many.
      _levelman.DelRef(level, EResourceManager::kDelRefNormal);
    } else if (level != nullptr) {
      if (m_takenLevel != nullptr) _levelman.DelRef(m_takenLevel, EResourceManager::kDelRefNormal);
      m_takenLevel = level;
      m_pLevel = level;
      if (EIFloor::m_sCeilingShader == nullptr) EIFloor::LoadCeilingShader();
    }
  }
  if (m_pLevel == nullptr && !m_levelLoadFailed) TakeLevel(kGlobalLevel);
  if (m_pLevel == nullptr) return;
  if (_pEngine != nullptr) _pEngine->SetCurrentLevel(m_pLevel);
  if (m_pWorldLighting != nullptr) m_pLevel->SetWorldLighting(m_pWorldLighting);
  m_pLevel->CreateLowLODMidLotInstances();
}

// ---- lighting ------------------------------------------------------------------------------------

void EHouse::BuildWorldLighting(const Level::LightingSequence* table) {
  if (m_pLevel == nullptr || m_pWorldLighting != nullptr) return;
  m_pWorldLighting = new WorldLighting();
  m_pWorldLighting->SetDayNightLightTable(table);
  m_pWorldLighting->SetSunYawOffset(0.0f);
  m_pLevel->SetWorldLighting(m_pWorldLighting);
  // The set-up flushes the grid: the first update builds it with the house's rooms.
  m_pWorldLighting->InitializeLightingGrid();
}

float EHouse::ClockHours(int32_t gameSeconds) {
  int32_t rem = gameSeconds % 86400;
  if (rem < 0) rem += 86400;
  float hours = 6.5f + float(rem) / 3600.0f;
  if (hours >= 24.0f) hours -= 24.0f;
  return hours;
}

void EHouse::UpdateLighting(int32_t gameSeconds) {
  if (WeatherManager* weather = GetWeatherManager()) weather->SetCurrentTime(gameSeconds);
  if (m_pWorldLighting == nullptr) return;
  m_hour = ClockHours(gameSeconds);
  m_pWorldLighting->OutsideLightsUpdate(m_hour, m_lightingEntry);
  m_pWorldLighting->UpdateLightingEtc(m_roomCount > 0 ? m_roomCount : 1);
}

void EHouse::SetTimeOfDayOverride(int timeOfDay) {
  // The lights of the object models are saved when an override begins, switched on at night (2)
  // and off otherwise, and restored when it ends.
  std::vector<ITukInstance*> instances;
  if (m_objectManager != nullptr) m_objectManager->GetObjects(instances);
  for (ITukInstance* instance : instances) {
    if (!instance->IsObjectModel()) continue;
    auto* model = static_cast<ITuksObjectModel*>(instance);
    if (timeOfDay < 0) {
      if (m_timeOfDayOverride >= 0) model->RestoreLightsState();
      continue;
    }
    if (m_timeOfDayOverride < 0) model->SaveLightsState();
    model->TurnLights(timeOfDay == 2);
  }
  m_timeOfDayOverride = timeOfDay;
}

// ---- rooms ---------------------------------------------------------------------------------------

EILight* EHouse::GetRoomAmbientLight(int roomId) const {
  return roomId >= 0 && size_t(roomId) < m_roomAmbientLights.size()
             ? m_roomAmbientLights[size_t(roomId)]
             : nullptr;
}

EIDirLight* EHouse::GetRoomDirLight(int index) const {
  return index >= 0 && size_t(index) < m_roomDirLights.size() ? m_roomDirLights[size_t(index)]
                                                               : nullptr;
}

void EHouse::LightLocation(uint32_t roomId, bool, short& room, short& lightingGroup) {
  room = short(roomId);
  lightingGroup = short(roomId);
  RoomManager* rooms = RoomManager::GetRoomManager();
  if (rooms == nullptr || !VALIDROOMID(short(roomId))) return;
  if (const Room* found = rooms->GetRoom(static_cast<unsigned char>(roomId)))
    lightingGroup = short(found->GetLightingGroup());
}

void EHouse::InitRoomLighting() {
  CleanUpRoomLights();
  const int count = m_roomCount > 0 ? m_roomCount : 0;
  m_roomAmbientLights.assign(size_t(count), nullptr);
  m_roomDirLights.assign(size_t(2 * count), nullptr);
  m_roomLightsAllocated = true;
  for (int id = 1; id < count; ++id) {
    if (!PlayerRoomExists(id)) continue;
    auto* ambient = new EIAmbLight();
    ambient->Init();
    m_roomAmbientLights[size_t(id)] = ambient;
    ambient->RegisterThisSideFn(uint32_t(id), &EHouse::LightLocation);
    if (m_pWorldLighting != nullptr) m_pWorldLighting->InsertLight(ambient);
    for (int k = 0; k < 2; ++k) {
      auto* light = new EIDirLight();
      light->Init();
      m_roomDirLights[size_t(2 * id + k)] = light;
      light->RegisterThisSideFn(uint32_t(id), &EHouse::LightLocation);
      if (m_pWorldLighting != nullptr) m_pWorldLighting->InsertLight(light);
    }
  }
  if (m_pWorldLighting == nullptr) return;
  Level::CreatedLightingEntry entry;
  m_pWorldLighting->OutsideLightsInit(m_hour, entry);
  m_lightingEntry = entry;
  UpdateRoomAmbient(entry);
  m_pWorldLighting->ResetLightLocations();
  m_pWorldLighting->InitializeLightingGrid();
}

void EHouse::CleanUpRoomLights() {
  if (!m_roomLightsAllocated) return;
  auto drop = [this](EILight* light) {
    if (light == nullptr) return;
    if (m_pWorldLighting != nullptr) m_pWorldLighting->RemoveLight(light);
    light->SafeDelete();
  };
  for (EILight* light : m_roomAmbientLights) drop(light);
  for (EIDirLight* light : m_roomDirLights) drop(light);
  m_roomAmbientLights.clear();
  m_roomDirLights.clear();
  m_roomLightsAllocated = false;
}

void EHouse::DestroyWalls() {
  if (m_pWorldLighting != nullptr) m_pWorldLighting->ResetLightLocations();
}

void EHouse::UpdateRoomAmbient(const Level::CreatedLightingEntry& entry) const {
  RoomManager* rooms = RoomManager::GetRoomManager();
  if (rooms == nullptr) return;
  for (int id = 1; id < m_roomCount; ++id) {
    EILight* ambient = GetRoomAmbientLight(id);
    EIDirLight* first = GetRoomDirLight(2 * id);
    EIDirLight* second = GetRoomDirLight(2 * id + 1);
    if (ambient == nullptr || first == nullptr || second == nullptr) continue;
    const Room* room = rooms->GetRoom(static_cast<unsigned char>(id));
    if (room == nullptr) continue;
    ambient->SetColor(entry.roomAmbientColour);
    ambient->SetIntensity(entry.roomAmbientIntensity * room->GetAmbientLightMultiplier());
    first->SetColor(entry.roomAmbientColour);
    first->SetDir(entry.roomLightDir1);
    first->SetIntensity(entry.roomLightIntensity1);
    second->SetColor(entry.roomAmbientColour);
    second->SetDir(entry.roomLightDir2);
    second->SetIntensity(entry.roomLightIntensity2);
  }
}

void EHouse::UpdateRoomLights() {
  RoomManager* rooms = RoomManager::GetRoomManager();
  if (rooms == nullptr || m_pWorldLighting == nullptr) return;
  for (auto& [id, owned] : rooms->GetRoomCollection()) {
    Room* room = owned.get();
    if (room == nullptr) continue;
    room->SetPointLightDimmer(m_pWorldLighting->GetPointLightDimmer());
    Room* group = rooms->GetRoom(static_cast<unsigned char>(room->GetLightingGroup()));
    if (room->Used() == 0 || group == nullptr || !group->IsRoomIntensityScaleDirty()) continue;
    // The sun and the moon stand among the outdoors' (room 0) lights, so its group's scale
    // reaches them here too.
    UpdateLightsIntensityScale(int(group->GetLightingGroup()), group->GetRoomIntensityScale());
    group->ClearRoomIntensityScaleDirty();
  }
}

void EHouse::UpdateLightsIntensityScale(int roomId, const EVec3& scale) {
  // Ids at or above the room count name no room of the house: the light grid would read them as
  // the outdoors.
  if (roomId < 0 || roomId >= m_roomCount || m_pWorldLighting == nullptr) return;
  const ELightGrid& grid = m_pWorldLighting->GetLightGrid();
  const ELightGrid::RoomData& data = grid.GetRoomData(roomId);
  auto apply = [&scale](EILight* light) {
    if (light == nullptr) return;
    light->SetIntensityScale(scale);
    light->UseScaleIntensity(true);
  };
  apply(data.ambient.light);
  for (int i = 0; i < data.dirCount && i < ELightGrid::kMaxDirLights; ++i)
    apply(data.dirLights[i].light);
  for (int i = data.pointFirst; i < data.pointEnd && i < ELightGrid::kMaxLights; ++i)
    apply(grid.GetLights()[i].light);
}

// ---- walls and the rest --------------------------------------------------------------------------

void EHouse::SetNextWallMode() {
  m_wallUpDownState = m_wallUpDownState == kWallsUp ? kWallsDown : kWallsUp;
  g_heightFade.SetCeilingForceInvisible(m_wallUpDownState == kWallsDown);
  if (ERoom* walls = GetActiveWallManager()) walls->SetWallState(m_wallUpDownState);
  if (m_pLevel != nullptr)
    m_pLevel->SetWallFadeState(ERLevel::EWallUpDownStateType(m_wallUpDownState));
  FlushGraphics();
}

void EHouse::InsertHouseObject(EOrderTableData* entry) {
  if (m_pLevel == nullptr || entry == nullptr) return;
  entry->instance = &m_houseInstance;
  m_pLevel->InsertHouseObject(entry);
}

ERoom* EHouse::GetActiveWallManager() const { return ERoom::GetActive(); }

void EHouse::AddObject(cXObject* object) { WorldLayout::AddObject(object); }

void EHouse::RemoveObject(cXObject* object) { WorldLayout::RemoveObject(object); }
