#include "game/interactor/InteractorServiceLinks.h"

#include "game/app/EGlobal.h"
#include "game/interactor/BuildBuyDefaultManipulator.h"
#include "game/interactor/CursorGeometry.h"
#include "game/interactor/DirectInteractor.h"
#include "game/interactor/FloorPainter.h"
#include "game/interactor/GrabManipulator.h"
#include "game/interactor/HutPlaceManipulator.h"
#include "game/interactor/Interactor.h"
#include "game/interactor/InteractorInputManager.h"
#include "game/interactor/InteractorManager.h"
#include "game/interactor/InteractorVisualizer.h"
#include "game/interactor/KarmaPowerManipulator.h"
#include "game/interactor/PlaceManipulator.h"
#include "game/interactor/RayInteractor.h"
#include "game/interactor/ShellPreviewManipulator.h"
#include "game/interactor/TukInteractor.h"
#include "game/interactor/WallManipulator.h"
#include "game/interactor/WallPainter.h"
#include "game/level/ERLevel.h"
#include "game/level/lots/LotsServices.h"
#include "game/level/streaming/StreamingServices.h"
#include "game/world/CameraWallFade.h"
#include "game/world/EHouse.h"
#include "game/world/instances/ETuk.h"
#include "game/simulator/objects/TransportHooks.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/persons/cXPerson.h"
#include "game/simulator/persons/HouseholdServices.h"
#include "game/statemachine/InteractorService.h"

namespace {

using InteractorModule::Interactor;
using InteractorModule::InteractorInputManager;
using InteractorModule::InteractorManager;
using InteractorModule::InteractorType;
using InteractorModule::kInteractorNone;

bool InteractorLinksHasInteractor(int player) {
  return InteractorManager::GetSingleton().GetPlayerInteractor(player, kInteractorNone) != nullptr;
}

void InteractorLinksResetInput(int player) {
  if (Interactor* interactor =
          InteractorManager::GetSingleton().GetPlayerInteractor(player, kInteractorNone))
    interactor->ResetInputState();
}

int32_t InteractorLinksType(int player) {
  return InteractorManager::GetSingleton().GetPlayerInteractorType(player);
}

// A household's move to another story reaches the first player's interactor.
void InteractorLinksChangeStory(int story) {
  InteractorManager& manager = InteractorManager::GetSingleton();
  if (Interactor* interactor = manager.GetPlayerInteractor(0, kInteractorNone))
    interactor->OnChangeStory(story);
}

void InteractorLinksChange(int player, int32_t type) {
  InteractorManager& manager = InteractorManager::GetSingleton();
  Interactor::InteractorParams params;
  params.type = InteractorType(type);
  params.playerId = player;
  manager.ChangeActiveInteractor(params);
}

// The interactors the game has, one per slot of a player's set: direct control in slot 0, the
// pointer in slot 1, the person cursor in slot 2, the grab tool in slot 3, the wall tool in slot
// 4, the wall painter in slot 5, the floor painter in slot 6, the place tool in slot 7, the shell
// place tool in slot 9, the karma tool in slot 11, the shell preview in slot 12 and the build/buy
// default cursor in slot 13.
Interactor* InteractorLinksMake(InteractorType type, int player) {
  (void)player;
  using namespace InteractorModule;
  switch (type) {
    case kDirectInteractor: return new DirectInteractor();
    case kRayInteractor: return new RayInteractor();
    case kTukInteractor: return new TukInteractor();
    case kGrabManipulator: return new GrabManipulator();
    case kWallManipulator: return new WallManipulator();
    case kWallPainter: return new WallPainter();
    case kFloorPainter: return new FloorPainter();
    case kPlaceManipulator: return new PlaceManipulator();
    case kHutPlaceManipulator: return new HutPlaceManipulator();
    case kKarmaPowerManipulator: return new KarmaPowerManipulator();
    case kShellPreviewManipulator: return new ShellPreviewManipulator();
    case kBuildBuyDefaultManipulator: return new BuildBuyDefaultManipulator();
    default: return nullptr;
  }
}

// Player 0's active direct interactor, or null.
InteractorModule::DirectInteractor* InteractorLinksDirect(int player) {
  return dynamic_cast<InteractorModule::DirectInteractor*>(
      InteractorManager::GetSingleton().GetPlayerInteractor(player,
                                                            InteractorModule::kDirectInteractor));
}

PresentationHooks::DirectControl InteractorLinksDirectControl(int player) {
  const InteractorModule::DirectInteractor* direct = InteractorLinksDirect(player);
  if (direct == nullptr) return PresentationHooks::kNoDirectInteractor;
  return direct->IsAutonomous() ? PresentationHooks::kDirectAutonomous
                                : PresentationHooks::kDirectManual;
}

int InteractorLinksControlStatus(int player) {
  const InteractorModule::DirectInteractor* direct = InteractorLinksDirect(player);
  return direct != nullptr ? direct->GetControlStatus() : -1;
}

void InteractorLinksSetAutonomous(int player) {
  if (InteractorModule::DirectInteractor* direct = InteractorLinksDirect(player))
    direct->SetAutonomous();
}

void InteractorLinksSwitchTuk(cXObject* person, const EVec3& point) {
  InteractorModule::DirectInteractor* direct = InteractorLinksDirect(0);
  if (direct == nullptr || person == nullptr || !person->IsPerson()) return;
  direct->SwitchTuk(static_cast<cXPerson*>(person));
  direct->SnapToPos(point);
  direct->StartCancelTimer();
}

// Player 0's active interactor as the camera wall fade reads it.
bool InteractorLinksWallFadeInteractor(WallFadeServices::Interactor* out) {
  InteractorManager& manager = InteractorManager::GetSingleton();
  const Interactor* interactor = manager.GetPlayerInteractor(0, kInteractorNone);
  if (interactor == nullptr) return false;
  const InteractorModule::InteractorInfo& info = manager.GetPlayerInteractorInfo(0);
  out->type = manager.GetPlayerInteractorType(0);
  out->extent[0] = info.extents.x;
  out->extent[1] = info.extents.y;
  out->story = InteractorModule::GetStoryFromHeight(*interactor);
  out->insideStory = InteractorModule::GetInsideStoryFromHeight(*interactor);
  out->actualStory = interactor->GetActualStory();
  out->insideElevatedHeight = InteractorModule::GetInsideElevatedHeightOfStory(*interactor);
  out->position = interactor->GetPos();
  return true;
}

// Player 0's active interactor as the level's cull reads it.
void InteractorLinksCursorFacts(ERLevel::CursorFacts* facts) {
  InteractorManager& manager = InteractorManager::GetSingleton();
  const Interactor* interactor = manager.GetPlayerInteractor(0, kInteractorNone);
  if (interactor == nullptr) return;
  facts->active = true;
  facts->buildBuy = manager.PlayerInteractorIsBuildAndBuy(0);
  facts->story = interactor->GetActualStory();
  facts->cursorRoom = WallFadeRoomOfPoint(interactor->GetPos(), facts->story);
  facts->type = manager.GetPlayerInteractorType(0);
  facts->eyeRoom = g_wallFade.GetEyeRoomID();
}

// Player 0's active interactor as the streaming region's centre reads it: its position, its type
// and nothing in hand (the tools that hold an object keep it loaded through the object's own
// forced mark).
bool InteractorLinksStreamingCentre(EVec3* position, int* type, cXObject** held) {
  InteractorManager& manager = InteractorManager::GetSingleton();
  if (!manager.IsInitialized()) return false;
  const Interactor* interactor = manager.GetPlayerInteractor(0, kInteractorNone);
  if (interactor == nullptr) return false;
  if (position != nullptr) *position = interactor->GetPos();
  if (type != nullptr) *type = int(manager.GetPlayerInteractorType(0));
  if (held != nullptr) *held = nullptr;
  return true;
}

}  // namespace

void InstallInteractorServiceLinks() {
  if (InteractorManager::GetInteractorFactory() == nullptr)
    InteractorManager::SetInteractorFactory(&InteractorLinksMake);
  InteractorService service;
  service.hasPlayerInteractor = &InteractorLinksHasInteractor;
  service.resetPlayerInputState = &InteractorLinksResetInput;
  service.getPlayerInteractorType = &InteractorLinksType;
  service.changeActiveInteractor = &InteractorLinksChange;
  service.executeObjectActionMenu = [](int player, cXObject* object, bool keep) {
    if (Interactor* interactor =
            InteractorManager::GetSingleton().GetPlayerInteractor(player, kInteractorNone))
      interactor->ExecuteObjectActionMenu(object, keep);
  };
  service.stopObjectActionMenu = [](int player) {
    if (Interactor* interactor =
            InteractorManager::GetSingleton().GetPlayerInteractor(player, kInteractorNone))
      interactor->StopObjectActionMenu();
  };
  service.initializeModule = &InteractorModule::InitializeInteractorModule;
  service.shutdownModule = &InteractorModule::ShutdownInteractorModule;
  service.update = [](float step) { InteractorManager::GetSingleton().Update(step); };
  service.setupDrawCallback = [](int player) {
    InteractorModule::InteractorVisualizer* visualizer = InteractorManager::GetVisualizer();
    if (visualizer != nullptr && EHouse::GetCurrentHouse() != nullptr)
      visualizer->SetupDrawCallback(EHouse::GetCurrentHouse(), player);
  };
  SetInteractorService(service);
  // A lot is not emptied while a player holds an object with a placement tool.
  GetLotsServices().placementToolHoldsObject = [] {
    InteractorManager& manager = InteractorManager::GetSingleton();
    return manager.IsPlayerUsingObject(0) || manager.IsPlayerUsingObject(1);
  };
  PresentationHooks& presentation = cXObject::sPresentationHooks;
  presentation.directInteractor = &InteractorLinksDirectControl;
  presentation.setDirectAutonomous = &InteractorLinksSetAutonomous;
  presentation.directControlStatus = &InteractorLinksControlStatus;
  presentation.switchDirectTuk = &InteractorLinksSwitchTuk;
  GetWallFadeServices().activeInteractor = &InteractorLinksWallFadeInteractor;
  // The selected Tuk shows the cursor marker only under the player's interactor of that kind.
  ETuk::GetServices().playerHasInteractor = [](int kind) {
    return InteractorManager::GetSingleton().GetPlayerInteractor(0, InteractorType(kind)) != nullptr;
  };
  // Nor while the game-wide highlight mode is on.
  ETuk::GetServices().highlightMode = [] { return _globals.GetHighlightMode(); };
  GetStreamingServices().playerInteractor = &InteractorLinksStreamingCentre;
  ERLevel::GetDrawServices().cursorFacts = &InteractorLinksCursorFacts;
  HouseholdServices household = GetHouseholdServices();
  household.changeStory = &InteractorLinksChangeStory;
  SetHouseholdServices(&household);
  // The selected Tuk boarding a vehicle takes the controls from the player until it gets out.
  GetTransportHooks().disablePlayerInput = [] {
    if (InteractorInputManager* input = InteractorManager::GetInputManager())
      input->SetEnable(false);
    InteractorLinksResetInput(0);
  };
}
