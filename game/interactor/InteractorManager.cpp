/*
 * Keeps a set of interactors per player and runs at most one of them per player at a time.
 * Requests to change the active one are copied into a per-player pending entry with a bit in a
 * shared mask, and the next update applies them before it drives the active interactor and copies
 * out its info. Initialize must succeed before a request is accepted, because every player id is
 * invalid until then. The update also uses player 0's cursor to switch the active lot, and during
 * such a switch it suspends input, pending changes and interactors alike.
 */
#include "game/interactor/InteractorManager.h"

#include "engine/core/EControllerManager.h"
#include "engine/core/QTimer.h"
#include "engine/ngc/EController.h"
#include "game/app/EGlobal.h"
#include "game/app/GameData.h"
#include "game/interactor/CursorUi.h"
#include "game/interactor/InteractorInputManager.h"
#include "game/interactor/InteractorVisualizer.h"
#include "game/interactor/ObjectManipulator.h"
#include "game/level/lots/LotsLayout.h"
#include "game/simulator/persons/FBA.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/cSimulator.h"
#include "game/world/CameraManager.h"
#include "game/world/EHouse.h"
#include "game/world/instances/EIObjectMan.h"
#include "game/world/ETuksCam.h"

namespace InteractorModule {

InteractorManager* InteractorManager::s_pInteractorManager = nullptr;
InteractorInputManager* InteractorManager::s_pInputManager = nullptr;
InteractorVisualizer* InteractorManager::s_pVisualizer = nullptr;
// Together with the next flag this forms a small state machine stepped by Update: both false is
// normal running, this one alone means the clock is up and the switch is due, both true means the
// new lot is active and the interactors rest.
bool InteractorManager::sbLoadingIconActivated = false;
bool InteractorManager::sbNewLogicalLotActivated = false;
InteractorManager::InteractorFactory InteractorManager::s_interactorFactory = nullptr;

namespace {

// The order in which the slots of a set are filled (8 is stored empty, 10 left empty).
constexpr int kInteractorCreationOrder[] = {0, 2, 1, 3, 7, 4, 5, 6, 8, 9, 11, 12, 13};
// Slot 10 is listed here although creation never fills it; empty slots are skipped while
// destroying, so 8 and 10 cost nothing.
constexpr int kInteractorDestructionOrder[] = {0, 2, 1, 3, 7, 4, 5, 6, 8, 9, 10, 11, 12, 13};

// The default branch also covers kInteractorNone and the empty slots, so a player without an
// interactor does not count as building or buying.
bool IsBuildAndBuyInteractorType(InteractorType type) {
  switch (type) {
    case kGrabManipulator:
    case kWallManipulator:
    case kWallPainter:
    case kFloorPainter:
    case kPlaceManipulator:
    case kHutPlaceManipulator:
    case kShellPreviewManipulator:
    case kBuildBuyDefaultManipulator:
      return true;
    default:
      return false;
  }
}

}  // namespace

void InitializeInteractorModule() {
  InteractorManager::InteractorParams params;
  params.numPlayers = 1;
  params.maxPlayers = 2;
  // A second player needs its cheat, the game not in author mode and a connected controller 1.
  if (_globals.GetCheatRecord().enable_second_player && !_gd.IsAuthorMode() &&
      _pCtrlMan != nullptr) {
    EController* second = _pCtrlMan->GetController(1);
    if (second != nullptr && (second->GetStatus() & 1) != 0) params.numPlayers = 2;
  }
  InteractorManager& manager = InteractorManager::GetSingleton();
  manager.Initialize(params);
  // The game-wide state reads the cursor from player 0's interactor.
  _globals.SetPlayerCursorQuery([](EVec2* position) {
    // The singleton is looked up and tested on each call, so this query can stay installed after a
    // shutdown: it then returns false and leaves the position untouched.
    InteractorManager& interactors = InteractorManager::GetSingleton();
    if (!interactors.IsInitialized()) return false;
    *position = interactors.GetPlayerInteractorInfo(0).position;
    return true;
  });
  // Autonomy runs for the player's persons only while the interactors are up.
  FBA::s_interactorsReady = [] { return InteractorManager::GetSingleton().IsInitialized(); };
  Interactor::InteractorParams request;
  // The pointer when it was player 0's last live-mode interactor, else direct control.
  request.type = InteractorManager::GetPointerWasLast(0) == 1 ? kRayInteractor : kDirectInteractor;
  request.playerId = 0;
  // This only queues the request; the interactor starts in the first Update. It has to come after
  // Initialize, since the player id would be refused before.
  manager.ChangeActiveInteractor(request);
}

uint8_t InteractorManager::GetPointerWasLast(int player) { return _globals.GetPregameByte(player); }

void InteractorManager::SetPointerWasLast(int player, uint8_t value) {
  _globals.SetPregameByte(player, value);
}

void ShutdownInteractorModule() {
  CameraManager::GetSingleton()->SetCamera(nullptr);
  CameraManager::GetSingleton()->SetCamera(nullptr);
  InteractorManager::GetSingleton().Shutdown();
}

InteractorManager& InteractorManager::GetSingleton() {
  if (s_pInteractorManager == nullptr) s_pInteractorManager = new InteractorManager;
  return *s_pInteractorManager;
}

// Also serves to set up again while running: the old interactors are stopped and destroyed while
// m_activeInteractors still describes them, and only then are the per-player tables rebuilt for
// the new number of players. Zero players is accepted and gives empty tables.
void InteractorManager::Initialize(InteractorParams& params) {
  // Bad numbers are refused before they are stored: the player-id test must keep matching the
  // per-player tables that exist.
  if (params.numPlayers < 0 || params.maxPlayers < 0 || params.numPlayers > params.maxPlayers) {
    return;
  }
  delete s_pInputManager;
  s_pInputManager = new InteractorInputManager(params.numPlayers);
  if (m_initialized) DestroyPlayerInteractorSets();
  delete s_pVisualizer;
  s_pVisualizer = new InteractorVisualizer();
  s_pVisualizer->Initialize();
  // The old sets are gone; so are the tables they were sized for.
  ReleasePendingChanges();
  // Stored before the sets are created, because CreatePlayerInteractorSets takes the number of
  // players from m_params.
  m_params = params;
  CreatePlayerInteractorSets();
  const std::size_t players = std::size_t(params.numPlayers);
  m_activeInteractors.assign(players, ActiveInteractor{});
  m_pendingMask = 0;
  m_pendingChanges.assign(players, PendingChange{});
  m_interactorInfos.assign(players, InteractorInfo{});
  // Set last, so in a first set-up the id checks still fail while the interactors run OnCreate.
  m_initialized = true;
}

void InteractorManager::Shutdown() {
  if (!m_initialized) return;
  // The interactors go first, so that OnStop and OnDestroy run while the visualizer and the input
  // manager still exist. A second Shutdown returns at the test above.
  DestroyPlayerInteractorSets();
  ReleasePendingChanges();
  if (s_pVisualizer != nullptr) s_pVisualizer->Shutdown();
  delete s_pVisualizer;
  s_pVisualizer = nullptr;
  delete s_pInputManager;
  s_pInputManager = nullptr;
  m_initialized = false;
}

// Guards the access to the per-player tables. The limit of 8 matches m_pendingMask, which has one
// bit per player in a uint8_t: with 9 players, id 7 is valid and id 8 is not.
bool InteractorManager::IsValidPlayerId(int player) const {
  return m_initialized && player >= 0 && player < m_params.numPlayers && player < kMaxPlayerIds;
}

void InteractorManager::CreatePlayerInteractorSets() {
  m_playerInteractorSets.resize(std::size_t(m_params.numPlayers));
  for (int player = 0; player < m_params.numPlayers; ++player) {
    std::vector<Interactor*>& set = m_playerInteractorSets[std::size_t(player)];
    // The slot index is the interactor type, so the set has its full size from the start and
    // unfilled types read as null.
    set.assign(kInteractorTypeCount, nullptr);
    for (int slot : kInteractorCreationOrder) {
      if (slot == kEmptySlot8 || s_interactorFactory == nullptr) continue;
      Interactor* interactor = s_interactorFactory(InteractorType(slot), player);
      set[std::size_t(slot)] = interactor;
      if (interactor != nullptr) interactor->OnCreate();
    }
  }
}

void InteractorManager::DestroyPlayerInteractorSets() {
  for (std::size_t player = 0; player < m_playerInteractorSets.size(); ++player) {
    // The active interactor is stopped before anything in its player's set is deleted.
    if (player < m_activeInteractors.size() && m_activeInteractors[player].interactor != nullptr) {
      m_activeInteractors[player].interactor->OnStop();
    }
    std::vector<Interactor*>& set = m_playerInteractorSets[player];
    for (int slot : kInteractorDestructionOrder) {
      if (std::size_t(slot) >= set.size() || set[std::size_t(slot)] == nullptr) continue;
      set[std::size_t(slot)]->OnDestroy();
      delete set[std::size_t(slot)];
      set[std::size_t(slot)] = nullptr;
    }
  }
  m_playerInteractorSets.clear();
  // No stale pointer to a deleted interactor stays behind.
  for (ActiveInteractor& active : m_activeInteractors) active.interactor = nullptr;
}

// The pending entries own their parameter copies, so these are deleted here and the mask is
// cleared with them; no set bit is left pointing at an emptied entry.
void InteractorManager::ReleasePendingChanges() {
  for (PendingChange& pending : m_pendingChanges) {
    delete pending.params;
    pending = PendingChange{};
  }
  m_pendingMask = 0;
}

bool InteractorManager::MayQueueChange(int player) const {
  if (!IsValidPlayerId(player)) return false;
  const PendingChange& pending = m_pendingChanges[std::size_t(player)];
  // A clear bit means nothing is waiting, even if the entry still holds parameters from an applied
  // change. With the bit set, a null request gives way to a ray request, but a tuk request after
  // that is refused. A request of type kInteractorNone that came with parameters also counts as
  // real.
  const bool bitSet = (m_pendingMask & (1u << player)) != 0;
  // The first real request of a frame wins; a request for no interactor may be replaced.
  return !(bitSet && (pending.type != kInteractorNone || pending.params != nullptr));
}

// Takes ownership of the copy. The caller must have passed MayQueueChange first, as neither the id
// nor an already waiting request is checked here.
void InteractorManager::StorePendingChange(int player, const Interactor::InteractorParams* copy) {
  PendingChange& pending = m_pendingChanges[std::size_t(player)];
  // Parameters still held from a change to an empty slot are released now.
  delete pending.params;
  m_pendingMask = uint8_t(m_pendingMask | (1u << player));
  pending.type = copy->type;
  pending.params = copy;
}

// Stricter than MayQueueChange: any request already waiting makes this fail, even an earlier one
// for no interactor.
bool InteractorManager::ChangeActiveInteractorToNull(int player) {
  if (!IsValidPlayerId(player) || (m_pendingMask & (1u << player)) != 0) return false;
  PendingChange& pending = m_pendingChanges[std::size_t(player)];
  delete pending.params;
  m_pendingMask = uint8_t(m_pendingMask | (1u << player));
  pending = PendingChange{};
  return true;
}

Interactor* InteractorManager::GetPlayerInteractor(int player, InteractorType type) {
  if (!IsValidPlayerId(player)) return nullptr;
  const ActiveInteractor& active = m_activeInteractors[std::size_t(player)];
  // kInteractorNone acts as a wildcard here and gives whichever interactor is active; any other
  // type must match the active one.
  if (type != kInteractorNone && type != active.type) return nullptr;
  return active.interactor;
}

Interactor* InteractorManager::GetSlotInteractor(int player, InteractorType type) const {
  if (!IsValidPlayerId(player) || type < 0 || type >= kInteractorTypeCount) return nullptr;
  if (std::size_t(player) >= m_playerInteractorSets.size()) return nullptr;
  const std::vector<Interactor*>& set = m_playerInteractorSets[std::size_t(player)];
  return std::size_t(type) < set.size() ? set[std::size_t(type)] : nullptr;
}

// After a change to an empty slot this still gives the type that ran before, while
// GetPlayerInteractor gives null. Test the pointer to learn whether something is running.
InteractorType InteractorManager::GetPlayerInteractorType(int player) const {
  if (!IsValidPlayerId(player)) return kInteractorNone;
  return m_activeInteractors[std::size_t(player)].type;
}

bool InteractorManager::PlayerInteractorIsBuildAndBuy(int player) const {
  return IsValidPlayerId(player) &&
         IsBuildAndBuyInteractorType(m_activeInteractors[std::size_t(player)].type);
}

// Never fails: an invalid id gets player 0's info, or a default record while no table exists. The
// reference points into a vector that Initialize refills, so it should not be kept across a new
// set-up.
const InteractorInfo& InteractorManager::GetPlayerInteractorInfo(int player) const {
  static const InteractorInfo s_noInteractorInfo;
  if (IsValidPlayerId(player)) return m_interactorInfos[std::size_t(player)];
  if (m_interactorInfos.empty()) return s_noInteractorInfo;
  return m_interactorInfos[0];
}

bool InteractorManager::IsPlayerUsingObject(int player) {
  if (!IsValidPlayerId(player)) return false;
  const InteractorType type = m_activeInteractors[std::size_t(player)].type;
  if (type != kGrabManipulator && type != kPlaceManipulator && type != kHutPlaceManipulator) {
    return false;
  }
  // The cast gives null both for an interactor that is not an ObjectManipulator and for a null
  // pointer left by a change to an empty slot.
  const auto* tool =
      dynamic_cast<const ObjectManipulator*>(m_activeInteractors[std::size_t(player)].interactor);
  return tool != nullptr && tool->GetPlacementObject().ObjectIsInHand();
}

void InteractorManager::UpdateActivePlayerInteractors(float dt) {
  ETuksCam* camera = CameraManager::GetSingleton()->GetCamera();
  for (int player = 0; player < m_params.numPlayers; ++player) {
    ActiveInteractor& active = m_activeInteractors[std::size_t(player)];
    PendingChange& pending = m_pendingChanges[std::size_t(player)];
    if ((m_pendingMask & (1u << player)) != 0) {
      m_pendingMask = uint8_t(m_pendingMask & ~(1u << player));
      const InteractorType newType = pending.type;
      const Interactor::InteractorParams* newParams = pending.params;
      // SameNotify receives the address of the callback field inside the queued copy, not the
      // callback's value. An interactor that compares it with the address of its own field
      // therefore answers false and is restarted.
      Interactor::NotifyCallback* callbackField =
          newParams != nullptr ? const_cast<Interactor::NotifyCallback*>(&newParams->notifyCallback)
                               : nullptr;
      // False whenever no interactor is running. After place manipulator, then an empty slot, the
      // type is still kPlaceManipulator, yet asking for it again starts it because of this.
      const bool same =
          active.interactor != nullptr && active.interactor->SameNotify(callbackField);
      if (active.type != kInteractorNone && (newType != active.type || !same) &&
          active.interactor != nullptr) {
        // No camera is attached for OnStop, unlike for OnStart and Update.
        active.interactor->OnStop();
        // Only the pointer is cleared. The type is replaced further down if the new slot holds an
        // interactor, and otherwise stays as it was.
        active.interactor = nullptr;
      }
      if (newType != kInteractorNone && !(newType == active.type && same)) {
        const std::vector<Interactor*>& set = m_playerInteractorSets[std::size_t(player)];
        Interactor* next =
            newType >= 0 && newType < kInteractorTypeCount ? set[std::size_t(newType)] : nullptr;
        if (next != nullptr) {
          active.type = newType;
          active.interactor = next;
          next->AttachCamera(camera);
          next->OnStart(newParams);
          next->AttachCamera(nullptr);
          // The copy dies right after OnStart, so an interactor must copy whatever it needs from
          // the parameters and not keep the pointer.
          delete pending.params;
          pending.params = nullptr;
        }
      } else if (newType != kInteractorNone) {
        // The running interactor goes on without OnStart, so apart from the callback field shown
        // to SameNotify, the new parameters never reach it.
        delete pending.params;
        pending.params = nullptr;
      } else {
        active = ActiveInteractor{};
      }
    }
    if (active.type != kInteractorNone && active.interactor != nullptr) {
      Interactor* interactor = active.interactor;
      interactor->AttachCamera(camera);
      // The highlights follow the current house's objects.
      if (EHouse* house = EHouse::GetCurrentHouse())
        if (EIObjectMan* objects = house->GetObjectManager())
          interactor->UpdateObjectHighlights(objects);
      interactor->Update(dt);
      // Copied before the camera gets a pointer to the position, so a correction made by
      // ValidateCursorPosition is not in this frame's info.
      interactor->GetInteractorInfo(m_interactorInfos[std::size_t(player)]);
      if (camera != nullptr) camera->ValidateCursorPosition(&interactor->GetPos());
      interactor->AttachCamera(nullptr);
    }
  }
}

void InteractorManager::Update(float dt) {
  if (!m_initialized) return;
  // Crossing onto another house's lot: one frame shows the loading clock, the next switches the
  // active lot and pauses the simulation, then the interactors rest for 2 seconds while the new
  // lot comes up, and the pause is released.
  static QTimer stepOnLotTimer;
  if (sbLoadingIconActivated && sbNewLogicalLotActivated) {
    // Returning here also leaves pending changes queued, so the first real request made during the
    // rest holds until it ends. Once 2 seconds have passed, the same call carries on with a normal
    // frame.
    if (stepOnLotTimer.LastTime() < 2.0f) return;
    if (GetCursorUi().showLoadingClock != nullptr) GetCursorUi().showLoadingClock(false);
    sbLoadingIconActivated = false;
    sbNewLogicalLotActivated = false;
    if (cSimulator* simulator = GetSimulator()) simulator->ReleasePause();
  }
  if (s_pInputManager != nullptr) s_pInputManager->Update(dt);
  UpdateActivePlayerInteractors(dt);
  if (m_activeInteractors.empty()) return;
  // Only player 0's cursor can change the active lot; the other players' interactors are driven
  // but not looked at here.
  const ActiveInteractor& active = m_activeInteractors[0];
  if (active.type == kInteractorNone || active.interactor == nullptr) return;
  // The cursor's position in lot order (its first two components exchanged).
  const EVec3& cursor = active.interactor->GetPos();
  // For example, cursor (3, 20) becomes tile (20, 3), which lies on a lot that starts at (16, 0)
  // and measures 8 by 8.
  const EVec2 tile(cursor.y, cursor.x);
  LotsLayout* layout = LotsLayout::GetInstance();
  if (!layout->IsPrivateLogicalLotChangeWillOccur(tile)) {
    layout->ActivateLogicalLotFromPosition(tile);
  } else if (!sbLoadingIconActivated) {
    if (GetCursorUi().showLoadingClock != nullptr) GetCursorUi().showLoadingClock(true);
    // The target lot is not remembered: the next update tests the cursor again and switches to the
    // lot found then.
    sbLoadingIconActivated = true;
  } else {
    // Reset before the lot is activated, so the time the activation takes counts towards the 2
    // seconds.
    stepOnLotTimer.Reset();
    layout->ActivateLogicalLotFromPosition(tile);
    sbNewLogicalLotActivated = true;
    // Paired with the ReleasePause at the end of the rest; a change to one needs the matching
    // change to the other.
    if (cSimulator* simulator = GetSimulator()) simulator->IncPause();
  }
}

}  // namespace InteractorModule
