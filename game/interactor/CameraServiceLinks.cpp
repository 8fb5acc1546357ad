#include "game/interactor/CameraServiceLinks.h"

#include <algorithm>
#include <cmath>

#include "game/animation/SAnimator2.h"
#include "game/app/EGlobal.h"
#include "game/app/GameData.h"
#include "game/app/OptionsRecon.h"
#include "game/interactor/CursorGeometry.h"
#include "game/interactor/Interactor.h"
#include "game/interactor/InteractorInputManager.h"
#include "game/interactor/InteractorManager.h"
#include "game/interactor/RayInteractor.h"
#include "game/interactor/RayManipulator.h"
#include "game/level/lots/LotsLayout.h"
#include "game/level/lots/WorldLayout.h"
#include "game/simulator/persons/GameTime.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/cSimulator.h"
#include "game/simulator/persons/cXPerson.h"
#include "game/world/camera/CameraServices.h"
#include "game/world/camera/DirectedTuksCam.h"
#include "game/world/instances/ETuk.h"
#include "game/world/PlumbBob.h"
#include "game/world/EPictureInPicture.h"
#include "game/simulator/objects/ObjectModule.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/needs/PlumbBobColourService.h"

namespace {

using InteractorModule::Interactor;
using InteractorModule::InteractorManager;
using InteractorModule::kInteractorNone;

cXPerson* CamLinkPerson() { return _globals.GetSelectedPerson(); }

SAnimator2* CamLinkAnimator() {
  cXPerson* person = CamLinkPerson();
  return person != nullptr ? person->GetSAnimator() : nullptr;
}

Interactor* CamLinkInteractor() {
  InteractorManager& manager = InteractorManager::GetSingleton();
  if (!manager.IsInitialized()) return nullptr;
  return manager.GetPlayerInteractor(0, kInteractorNone);
}

// The person's position as the interactors see it, on the ground: its animator's spine bone, else
// the corner of its tile while the bones are not placed (InteractorModule::GetPersonPosition); the
// interactor snaps to it when asked. Right after a teleport (a household moving in) the animator
// answers no spine until it poses the Tuk at the new place, so the tile's corner stands in.
EVec3 CamLinkPersonPosition(bool snap) {
  cXPerson* person = CamLinkPerson();
  if (person == nullptr) return EVec3(0.0f);
  EVec3 p(0.0f);
  InteractorModule::GetPersonPosition(&p, person, true, false);
  if (snap)
    if (Interactor* interactor = CamLinkInteractor()) interactor->SnapToPos(p);
  return p;
}

// The person's engine position: where its animator places it (world units, x and y in world
// order) at the person's elevation; without an animator the person's location.
EVec3 CamLinkAnimatorPosition() {
  cXPerson* person = CamLinkPerson();
  if (person == nullptr) return EVec3(0.0f);
  SAnimator2* animator = person->GetSAnimator();
  if (animator == nullptr) return person->GetLocationVec();
  EVec3 p = animator->GetEngineFormatPos();
  p.z = person->GetElevation() / 16.0f;
  return p;
}

// The point the camera turns around: the pointer's and the build tools' own, ahead of the camera
// on the ground; any other interactor's cursor.
EVec3 CamLinkCameraRotationPoint() {
  Interactor* interactor = CamLinkInteractor();
  if (interactor == nullptr) return EVec3(0.0f);
  if (const auto* pointer = dynamic_cast<const InteractorModule::RayInteractor*>(interactor))
    return pointer->GetCameraRotationPoint();
  if (const auto* tool = dynamic_cast<const InteractorModule::RayManipulator*>(interactor))
    return tool->GetCameraRotationPoint();
  return interactor->GetPos();
}

// The town's size: the extent of its logical lots from the world's origin, in whole subdivisions
// (a town is laid out subdivision by subdivision), turned into the camera's order (the lots
// layout's first coordinate is the camera's second).
EVec2 CamLinkTownSize() {
  LotsLayout* layout = LotsLayout::Instance();
  if (layout == nullptr) return EVec2(0.0f, 0.0f);
  float extentX = 0.0f, extentY = 0.0f;
  for (const LogicalLot* lot : layout->GetLogicalLots()) {
    if (lot == nullptr) continue;
    extentX = std::max(extentX, lot->GetBound().max.x);
    extentY = std::max(extentY, lot->GetBound().max.y);
  }
  if (!(extentX > 0.0f) || !(extentY > 0.0f)) return EVec2(0.0f, 0.0f);
  const float subdivision = float(WorldLayout::kChunkTiles * WorldLayout::kSubdivisionChunks);
  auto whole = [subdivision](float extent) { return std::ceil(extent / subdivision) * subdivision; };
  return EVec2(whole(extentY), whole(extentX));
}

}  // namespace

void InstallCameraServiceLinks() {
  CameraServices s;
  s.hasSelectedPerson = [] { return CamLinkPerson() != nullptr; };
  s.personPosition = &CamLinkPersonPosition;
  s.personInWorld = [] { return CamLinkPerson() != nullptr && CamLinkPerson()->IsInWorld(); };
  s.personLocation = [] {
    return CamLinkPerson() != nullptr ? CamLinkPerson()->GetLocationVec() : EVec3(0.0f);
  };
  s.personObjectPosition = [] {
    return CamLinkPerson() != nullptr ? CamLinkPerson()->GetObjectPosition() : EVec3(0.0f);
  };
  s.personElevation = [] {
    return CamLinkPerson() != nullptr ? CamLinkPerson()->GetElevation() : 0.0f;
  };
  s.personObjectData = [](int field) {
    return CamLinkPerson() != nullptr ? int(CamLinkPerson()->GetData(field)) : 0;
  };
  s.personPersonData = [](int field) {
    return CamLinkPerson() != nullptr ? int(CamLinkPerson()->GetPersonData(field)) : 0;
  };
  // The walk-run style the person's animator moves in, and whether the person is held in a
  // conversation's social mode.
  s.personWalkRunStyle = [] {
    SAnimator2* animator = CamLinkAnimator();
    return animator != nullptr ? animator->GetWalkRunStyle() : 0;
  };
  s.personInSocialMode = [] {
    return CamLinkPerson() != nullptr && CamLinkPerson()->IsInSocialMode();
  };
  s.personTeleportPending = [] {
    return CamLinkPerson() != nullptr && CamLinkPerson()->IsTeleportPending();
  };
  s.personFacing = [] {
    SAnimator2* animator = CamLinkAnimator();
    return animator != nullptr ? animator->getPersonDirection() : 0.0f;
  };
  s.hasAnimator = [] { return CamLinkAnimator() != nullptr; };
  s.animatorPosition = &CamLinkAnimatorPosition;
  // The animator places the character in the world every frame, so its bones are world points.
  s.animatorBonePos = [](int bone, EVec3* out) {
    SAnimator2* animator = CamLinkAnimator();
    return animator != nullptr && animator->GetBonePos(SAnimator::BoneIdx(bone), *out);
  };
  s.animatorRealDirection = [] {
    SAnimator2* animator = CamLinkAnimator();
    return animator != nullptr ? animator->GetRealDir() : 0.0f;
  };
  s.animatorRouting = [] {
    SAnimator2* animator = CamLinkAnimator();
    return animator != nullptr && animator->IsRouting();
  };
  s.animatorMovementVelocity = [](int style) {
    SAnimator2* animator = CamLinkAnimator();
    return animator != nullptr ? animator->GetMovementVelocityFromStyle(style) : 0.0f;
  };

  s.hasPlayerInteractor = [] { return CamLinkInteractor() != nullptr; };
  s.interactorType = [] {
    return int32_t(InteractorManager::GetSingleton().GetPlayerInteractorType(0));
  };
  s.interactorPosition = [] {
    Interactor* interactor = CamLinkInteractor();
    return interactor != nullptr ? interactor->GetPos() : EVec3(0.0f);
  };
  s.interactorStory = [] {
    Interactor* interactor = CamLinkInteractor();
    return interactor != nullptr ? interactor->GetActualStory() : 1;
  };
  // The lot facts at the cursor: its story's floor height and its room.
  s.interactorElevatedStoryHeight = [] {
    Interactor* interactor = CamLinkInteractor();
    return interactor != nullptr ? InteractorModule::GetElevatedHeightOfStory(*interactor) : 0.0f;
  };
  s.interactorRoomId = [] {
    Interactor* interactor = CamLinkInteractor();
    return interactor != nullptr ? InteractorModule::GetRoomID(*interactor) : 0;
  };
  s.interactorCameraRotationPoint = &CamLinkCameraRotationPoint;
  s.interactorEitherStickCentered = [] {
    Interactor* interactor = CamLinkInteractor();
    return interactor != nullptr && interactor->EitherStickCentered();
  };
  s.snapInteractor = [](const EVec3& p) {
    if (Interactor* interactor = CamLinkInteractor()) interactor->SnapToPos(p);
  };
  s.resetInteractorInput = [] {
    if (Interactor* interactor = CamLinkInteractor()) interactor->ResetInputState();
  };
  s.setInteractorInputEnabled = [](bool on) {
    if (InteractorModule::InteractorInputManager* input = InteractorManager::GetInputManager())
      input->SetEnable(on);
  };

  s.simulatorExists = [] { return GetSimulator() != nullptr; };
  s.simulatorPaused = [] { return GetSimulator() != nullptr && GetSimulator()->IsPaused(); };
  s.simulatorPauseCount = [] {
    return GetSimulator() != nullptr ? GetSimulator()->GetPauseCount() : 0u;
  };
  s.simulatorIncPause = [] {
    if (cSimulator* simulator = GetSimulator()) simulator->IncPause();
  };
  s.simulatorReleasePause = [] {
    if (cSimulator* simulator = GetSimulator()) simulator->ReleasePause();
  };
  s.simulatorSpeedMultiplier = [] {
    return GetSimulator() != nullptr ? GetSimulator()->GetSpeedMultiplier() : 1.0f;
  };
  s.gameSeconds = [] { return int32_t(GameTime::Now().GetSecondsSinceEpoch()); };

  s.activeDirector = [] { return _globals.GetCameraDirector(); };
  s.setActiveDirector = [](CameraDirector* director) { _globals.SetCameraDirector(director); };
  s.gameDirector = [] { return _globals.GetGameCameraDirector(); };
  s.isAuthorMode = [] { return _gd.IsAuthorMode(); };
  s.isLiveModeRunning = [] { return _gd.IsInLiveMode(); };
  // The player options' two flags that invert the camera's rotation input: camera option A under
  // direct control (and in social mode), camera option B (the pause menu's camera setting) for
  // the other interactors. Neither without an options record.
  s.invertRotation = [](bool directControl) {
    const OptionsRecon* options = _globals.GetOptions();
    if (options == nullptr) return false;
    return directControl ? options->GetCameraOptionA() : options->GetCameraOptionB();
  };
  s.currentHouse = [] { return _globals.GetCurHouse(); };
  s.gameFont = [] { return _globals.GetGameFont(); };
  s.logicalLotAt = [](const EVec3& p) {
    LotsLayout* layout = LotsLayout::Instance();
    return layout != nullptr && layout->IsInsideLogicalLot(EVec2(p.y, p.x));
  };
  s.townSize = &CamLinkTownSize;
  SetCameraServices(s);
  // The director's camera animations play at the simulator's speed in the start mode.
  InstallCameraDirectorLinks();
  // The plumb bob keeps its size under a scripted camera and hides over a Tuk in motive failure
  // or whose render state hides it.
  PlumbBob::s_links.directorInControl = [] {
    const CameraDirector* director = _globals.GetGameCameraDirector();
    return director != nullptr && director->IsInControl();
  };
  PlumbBob::s_links.selectedHidesPlumbBob = [] {
    const cXPerson* tuk = _globals.GetSelectedPerson();
    if (tuk == nullptr) return false;
    if (tuk->GetNeighbor() != nullptr && tuk->GetNeighbor()->IsInMotiveFailure()) return true;
    const ETuk* render = dynamic_cast<const ETuk*>(tuk->GetTukInstance());
    if (render == nullptr) return false;
    const uint32_t state = render->GetPlumbBobState();
    return state == 1 || state == 5 || state == 8 || state == 10;
  };
  // The selected Tuk's mood colours the plumb bob.
  GetPlumbBobColourService().setMoodColour = [](const Neighbor* person, const EVec3& colour) {
    const cXPerson* tuk = _globals.GetSelectedPerson();
    if (tuk != nullptr && person != nullptr && tuk->GetNeighbor() == person)
      PlumbBob::s_plumbBobParms.colour = colour;
  };
  // The scripts and the persons drive the game's own director (the one live mode updates and
  // draws); before the game sets its defaults, the stand-alone one.
  cXObject::sPresentationHooks.cameraDirector = []() -> CameraDirector* {
    CameraDirector* director = _globals.GetGameCameraDirector();
    return director != nullptr ? director : CameraDirector::GetInstance();
  };
  // The picture-in-picture inset's subject. The game-wide debug options hold no switch for the
  // inset's own debug request, so its debug link stays unset and the request is never made.
  EPictureInPicture::s_links.selectedPerson = []() -> cXObject* { return _globals.GetSelectedPerson(); };
  EPictureInPicture::s_links.gameFontId = [] { return _globals.GetGameFontID(); };
  EPictureInPicture::s_links.objectFromId = [](int id) -> cXObject* {
    ObjectModule* objects = GetObjectModule();
    return objects != nullptr ? objects->GetObjectFromID(id) : nullptr;
  };
  CameraDirector::s_links.animationSpeed = [] {
    const cSimulator* simulator = GetSimulator();
    return _globals.GetStartModeByte() != 0 && simulator != nullptr ? simulator->GetSpeedMultiplier()
                                                                     : 1.0f;
  };
}
