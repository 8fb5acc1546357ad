// What the presentation primitives (balloons, object animation, the scripted camera, particles,
// sounds) and the lot transitions reach above the object layer: the player's selection and
// interactor, the game-wide transition request, the sound player, the current camera and the
// camera animations, the render models and the viewable region, the persons' animators and their
// conversations. The persons layer, the sound layer and the world presentation install their
// answers into `cXObject::sPresentationHooks`; a member left null means that part is absent and
// the default noted beside it holds.
#pragma once

#include <cstdint>

#include "base/EVec3.h"

class CameraDirector;
struct EAnimNote;
class EBound3;
class IBaseTukInstance;
class SpriteSlot;
class cXObject;

struct PresentationHooks {
  // --- The player.
  // EGlobal::GetSelectedPerson is this person; default false (no selection).
  bool (*isSelectedPerson)(const cXObject* person) = nullptr;
  // The player's active direct interactor (InteractorManager::GetPlayerInteractor(player, 0)):
  // none, one under the player's control, or one in autonomous mode (IsAutonomous). Installed by
  // the interactor module; default none.
  enum DirectControl { kNoDirectInteractor, kDirectManual, kDirectAutonomous };
  DirectControl (*directInteractor)(int player) = nullptr;
  // Puts the player's direct interactor in autonomous mode (DirectInteractor::SetAutonomous);
  // default nothing.
  void (*setDirectAutonomous)(int player) = nullptr;
  // The control status of the player's active direct interactor (DirectInteractor::
  // GetControlStatus: 1 while the player steers the person); -1 without one (the default).
  int (*directControlStatus)(int player) = nullptr;
  // The game switched the selected person: player 0's active direct interactor goes over to the
  // person (SwitchTuk), snaps to the world point and starts its cancel timer; default nothing.
  void (*switchDirectTuk)(cXObject* person, const EVec3& point) = nullptr;
  // The game-wide sprite renderers (EGlobal::AllocSpriteRenderer, FreeSpriteRenderer): an object
  // with a sprite slot takes one when made and gives it back when destroyed; default nothing.
  void (*allocSpriteRenderer)(cXObject* object) = nullptr;
  void (*freeSpriteRenderer)(cXObject* object) = nullptr;
  // A sprite slot's sprite, frame count or selector changed (EGlobal::UpdateSpriteRenderer): the
  // owner's renderer chooses what to show again; default nothing.
  void (*updateSpriteRenderer)(SpriteSlot* slot) = nullptr;
  // The sprite render manager removes the renderers marked as given back (ESpriteRenderMan::
  // RemoveMarkedSprites), when it exists; default nothing.
  void (*removeMarkedSprites)() = nullptr;
  // Whether the debug option "disable_passive_influence" or "disable_PI_AllButMFJH" is on (asked
  // for every tile, so read directly); default off.
  bool (*passiveInfluenceDisabled)() = nullptr;
  // A debug option of the game globals by name ("skip_lot_intro", "enable_all_objects_moveable");
  // default off. The game installs the debug-option registry's answer.
  bool (*debugOption)(const char* name) = nullptr;

  // --- The game-wide state's lot-transition request, which live mode carries out.
  // PENDING(lot transition request): the game-wide state keeps no pending-transition flag, target
  // house or main-menu, change-house and new-house requests for live mode to carry out yet; until
  // it does, nothing is requested (HUDTarget::GotoMainMenu, the current house's lot number and the
  // selected family's house go with it).
  struct TransitionRequest {
    enum : uint32_t {
      kPending = 1u << 0,      // the pending-transition flag
      kMainMenu = 1u << 1,     // the main-menu request
      kChangeHouse = 1u << 2,  // the change-house request
      kNewHouse = 1u << 3,     // the new-house request
      kTargetHouse = 1u << 4,  // targetHouse is set
      kTransitionID = 1u << 5  // transitionID is set (EGlobal::SetTransitionID)
    };
    uint32_t sets = 0;  // what the request sets; the rest stays as it was
    short targetHouse = 0;
    short transitionID = 0;
  };
  // Default: nothing is requested.
  void (*requestTransition)(const TransitionRequest& request) = nullptr;
  // HUDTarget::GotoMainMenu; default nothing.
  void (*gotoMainMenu)() = nullptr;
  // The lot number of the current house; default 0.
  short (*currentLotNumber)() = nullptr;
  // The selected family's house number becomes the house; default nothing.
  void (*setSelectedFamilyHouse)(short house) = nullptr;

  // --- Sounds: cSoundPlayer::PlayBySource and QuietBySourceID of the game's sound player.
  // Default: no sound player, nothing is played.
  void (*playBySource)(uint32_t event, short source, int delay, bool footstep,
                       const char* name) = nullptr;
  void (*quietBySourceID)(int source) = nullptr;

  // --- The render side: the render instances' models, the viewable region and the person's
  // body-part models (the object instance manager installs objectModel, the person's render
  // instance bodyBounds, drawMatrix and modelDummy, the game the viewable region's answer).
  // Whether the object's definition has animations (its render data's animation definitions);
  // default true.
  bool (*hasAnimations)(cXObject* object) = nullptr;
  // ViewableRegionMgr::IsObjectInViewingRange; default false (outside).
  bool (*inViewingRange)(cXObject* object) = nullptr;
  // The object model behind a render instance; null (the default) while the instance is no
  // object model (not loaded yet).
  IBaseTukInstance* (*objectModel)(void* instance) = nullptr;
  // StartParticleEffectFromQueltPrimitive of the person's animator with the tree's two words: 1
  // when it started; default 0 (no animator).
  int (*startParticleEffect)(cXObject* person, uint32_t first, uint32_t second) = nullptr;
  // The person's facing angle in radians (from its animator); default from its direction (data
  // field 1) in eighths of a turn.
  float (*facingAngle)(cXObject* person) = nullptr;
  // The union of the bounds of the person's body-part models (parts 0 to 24); false (the default)
  // when it has none.
  bool (*bodyBounds)(cXObject* person, EBound3* bounds) = nullptr;
  // The person's draw matrix as 16 floats; default its world position as a translation.
  void (*drawMatrix)(cXObject* person, float* matrix) = nullptr;
  // The dummy of the person's body-part models with that name; null (the default) for none.
  void* (*modelDummy)(cXObject* person, const char* name) = nullptr;
  // EHouse::GetHouseOff of the current house; default the origin.
  EVec3 (*houseOffset)() = nullptr;

  // --- The scripted camera.
  // The game globals' camera director; default CameraDirector::GetInstance().
  CameraDirector* (*cameraDirector)() = nullptr;
  // The frame-effect notes (bloom, motion blur, depth of field; kinds 13 to 15) of the selected
  // person's animation, applied to the frame-effects manager of the game's camera director;
  // default nothing.
  void (*frameEffectNote)(const EAnimNote& note) = nullptr;
  // The camera manager's current camera; default none.
  void* (*currentCamera)() = nullptr;
  // ETuksCam::SetActiveNoiseSetting of the current camera; default nothing.
  void (*setCameraNoise)(int setting) = nullptr;
  // Whether a camera animation's resource is loaded; its loading asked for (the load holds a
  // reference); that reference released once the scripted camera no longer waits for it.
  // Default: every animation is loaded, and nothing is loaded or released.
  bool (*cameraAnimLoaded)(uint32_t animation) = nullptr;
  void (*loadCameraAnim)(uint32_t animation) = nullptr;
  void (*releaseCameraAnim)(uint32_t animation) = nullptr;

  // --- Conversation balloons (the social data): the person is in a conversation; the thought
  // balloon data of its current social action; that of social action n (null when the social
  // action table lacks it). Defaults: no conversation, no data.
  bool (*inConversation)(cXObject* person) = nullptr;
  void* (*conversationBalloon)(cXObject* person) = nullptr;
  void* (*socialActionBalloon)(int action) = nullptr;

  // --- Animation references of the stock tables (the persons' animation lookup): source 1
  // global, 2 person stock, 3 miscellaneous. 1 found, -1 not; default not found.
  int (*stockAnimRef)(int source, int index, uint32_t* animation) = nullptr;
};
