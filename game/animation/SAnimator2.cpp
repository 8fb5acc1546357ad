#include "game/animation/SAnimator2.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "base/EBoundSphere.h"
#include "engine/anim/EAnimController.h"
#include "engine/core/EEngine.h"
#include "engine/core/QTimer.h"
#include "engine/graphics/EModelManager.h"
#include "engine/graphics/EQuadTree.h"
#include "engine/resource/EAnimManager.h"
#include "engine/resource/ENoteTracksManager.h"
#include "engine/resource/ERAnim.h"
#include "engine/resource/ERNoteTracks.h"
#include "game/animation/AwarenessManager.h"
#include "game/animation/SmoothRouteInterpolator.h"
#include "game/ruq/RuqTukDescription.h"
#include "game/simulator/files/ReconBuffer.h"
#include "game/simulator/goals/SpawnerManager.h"
#include "game/simulator/objects/ResFile.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/cSimulator.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/cXPerson.h"
#include "game/simulator/social/SocialManager.h"
#include "game/animation/EBoneParticle.h"
#include "game/animation/IBaseETuk.h"
#include "game/animation/TukAnimators.h"

namespace {

// The carrier's node a carried Tuk is drawn at (its hand).
constexpr int kCarrierHandNode = 56;

constexpr float kAnimatorPi = 3.14159265358979f;
constexpr int kAnimatorObjectDirection = 1;    // object attribute 1: facing in eighths of a turn
constexpr int kAnimatorObjectIdleAttribute = 2;
constexpr uint16_t kAnimatorTopicLeftWater = 76;  // the conversation topic of a person leaving the water

// The animators that tracks' clean-up calls may name, by handle (a track's clean-up arguments are
// 32-bit words, too small for a pointer).
std::map<uint32_t, SAnimator2*>& CleanupTargets() {
  static std::map<uint32_t, SAnimator2*> s_targets;
  return s_targets;
}

uint32_t RegisterCleanupTarget(SAnimator2* animator) {
  static uint32_t s_next = 0;
  do {
    ++s_next;
  } while (s_next == 0 || CleanupTargets().count(s_next) != 0);
  CleanupTargets()[s_next] = animator;
  return s_next;
}

void UnregisterCleanupTarget(uint32_t handle) { CleanupTargets().erase(handle); }

}  // namespace

void SAnimator2::TrackCleanup(uint32_t animator, uint32_t bits) {
  if ((bits & 1u) == 0) return;
  const auto it = CleanupTargets().find(animator);
  if (it != CleanupTargets().end()) it->second->WalkToTurnTrackEnd();
}

AnimatorServices& SAnimator2::Services() {
  static AnimatorServices s_services;
  return s_services;
}

void SAnimator2::PreloadAnimations() {
  const auto reference = [](const char* name) {
    _animman.AddRef(EResourceManager::CalcId(name), nullptr, 0);
  };
  for (const char* name : BabyAnimator::s_lRequiredAnimations) reference(name);
  for (const char* name : ChildAnimator::s_lRequiredAnimations) reference(name);
  for (const char* name : AdultTukAnimator::s_lRequiredAnimations) reference(name);
}

SAnimator2::SAnimator2(int type)
    : m_type(type), m_currentSkillAnimId(EResourceManager::CalcId("UNDEFINED")) {
  m_bone2Matrix.Id();
  m_transform.Id();
  for (int32_t& index : m_boneIndices) index = -1;
  for (auto& kind : m_turnDurations)
    for (float& duration : kind) duration = kDefaultTurnDuration;
  m_pAwareness = new AwarenessManager;
  m_lastHit = std::make_unique<RaycastLastHit>();
  m_cleanupHandle = RegisterCleanupTarget(this);
}

SAnimator2::~SAnimator2() {
  if (HasQueuedOperation() && Services().flushCommands != nullptr) Services().flushCommands();
  if (EAnimController* controller = Controller()) controller->UnsetAllTrackCleanup(1);
  UnregisterCleanupTarget(m_cleanupHandle);
  m_dress = nullptr;
  RemoveAllProps();
  cleanupParticlesImmediate(m_skillParticles);
  cleanupParticlesImmediate(m_fxParticles);
  m_pendingOptionalAnim = 0;
  m_optionalMotionSet = 0;
  if (m_pNonCostumedDescription != nullptr) {
    if (m_pPerson != nullptr)
      if (RuqTukDescription* own = m_pPerson->GetTukDescription())
        own->CopyFrom(*m_pNonCostumedDescription);
    delete m_pNonCostumedDescription;
    m_pNonCostumedDescription = nullptr;
  }
  delete m_pSmoothRoute;
  m_pSmoothRoute = nullptr;
  delete m_pAwareness;
  m_pAwareness = nullptr;
  ClearPreloadedAnims();
}

bool SAnimator2::Initialize(cXPerson* person) {
  m_pPerson = person;
  SetFlag(kFlagPlayerControl, false);
  m_turnStartFacing = kNoFacing;
  m_direction = 0.0f;
  m_timeMultiplier = m_speedFactor = 1.0f;
  m_motionParam = m_speed = 0.0f;
  m_shuffleDir = 2;
  m_idleCount = 0;
  SetIdleInitialized(false);
  m_carryState = 0;
  m_pRoute = person != nullptr ? &person->GetPath() : nullptr;
  delete m_pSmoothRoute;
  m_pSmoothRoute = new SmoothRouteInterpolator(this);
  m_currentSkillAnimId = m_savedSkillAnimId = 0;
  m_skillRestorePending = 0;
  m_optionalMotionSet = 0;
  m_optionalIdleIndex = 0;
  m_snapToGrid = 0;
  ClearPreloadedAnims();
  m_pAwareness->Init(this, Controller());
  return true;
}

void SAnimator2::CopyFrom(const SAnimator2& other) {
  m_transform = other.m_transform;
  m_position = other.m_position;
  m_snapToGrid = other.m_snapToGrid;
  m_direction = other.m_direction;
  m_turnStartDirection = other.m_turnStartDirection;
  m_elevation = other.m_elevation;
  m_motionVelocity = other.m_motionVelocity;
  m_censored = other.m_censored;
  m_locomotionState = other.m_locomotionState;
  m_updateTukPosition = other.m_updateTukPosition;
  // What the person set on the animator it replaces stays with it as well.
  m_idleInitialized = other.m_idleInitialized;
  if (cXObject* aware = other.GetAwareOfObject()) m_pAwareness->SetAwareOfObject(aware);
  m_pixelated = other.m_pixelated;
  m_kiteSurfing = other.m_kiteSurfing;
  SetPlayerControl(other.GetPlayerControl());
}

void SAnimator2::Reset() {
  m_optionalMotionSet = 0;
  SetFlag(kFlagDCMotionSet | kFlagSMMotionSet | kFlagLongIdlePending, false);
  m_dress = nullptr;
  RemoveAllProps();
  SetFlag(kFlagImpatientIdle | kFlagImpatientStarted, false);
  if (m_pRoute != nullptr) m_pRoute->clear();
  m_followState = m_followMode = m_routeIndex = 0;
  m_skillRunning = 0;
  m_animEventQueue.clear();
  m_skillElapsedMs = m_fxElapsedMs = 0;
  if (m_skillAnim.id != 0) {
    int clock = m_skillElapsedMs;
    MakeSureAllAnimEventsAreDone(m_skillAnim, clock);
  }
  m_skillAnim = AnimRef();
  m_fxAnim = AnimRef();
  m_flags &= kFlagPlayerControl;
  m_direction = 0.0f;
  m_cameraZoomRatio = 0.0f;
  ClearPreloadedAnims();
  m_pAwareness->Reset();
}

EAnimController* SAnimator2::Controller() const {
  return m_pPerson != nullptr ? &m_pPerson->GetAnimController() : nullptr;
}

bool SAnimator2::HasInstance() const {
  return m_pPerson != nullptr && m_pPerson->GetTukInstance() != nullptr;
}

bool SAnimator2::IsSimulatorControlled() const {
  if (!GetPlayerControl() || m_followState == 1 || m_pPerson == nullptr) return true;
  if (m_pPerson->IsInSocialMode()) return true;
  const Neighbor* record = m_pPerson->GetNeighbor();
  if (m_pPerson->IsGhost() || (record != nullptr && record->IsInMotiveFailure())) return true;
  if (m_pPerson->GetCurrentInteractionStackObject() != nullptr) return true;
  EAnimController* controller = Controller();
  return controller != nullptr && controller->HasTracks() &&
         controller->GetTrackAnimId(kTrackFlagSkill) != 0 &&
         !controller->IsTrackAnimComplete(kTrackFlagSkill);
}

bool SAnimator2::IsSelectedPerson() const {
  return m_pPerson != nullptr && m_pPerson->IsSelected();
}

float SAnimator2::FrameDt() const { return _dt * m_timeMultiplier * m_speedFactor; }

float SAnimator2::getPersonDirection() const {
  if (m_pPerson == nullptr) return 0.0f;
  float angle = static_cast<float>(m_pPerson->GetData(kAnimatorObjectDirection) - 2) * (-kAnimatorPi / 4.0f);
  if (angle < -kAnimatorPi) angle += 2.0f * kAnimatorPi;
  if (angle > kAnimatorPi) angle -= 2.0f * kAnimatorPi;
  return angle;
}

void SAnimator2::setAnimationDirectionToPersonDirection() { m_direction = getPersonDirection(); }

void SAnimator2::SetDesiredFacing(float angle) {
  if (m_desiredFacing != kNoFacing) {
    float difference = angle - m_desiredFacing;
    while (difference <= -kAnimatorPi) difference += 2.0f * kAnimatorPi;
    while (difference > kAnimatorPi) difference -= 2.0f * kAnimatorPi;
    if (std::fabs(difference) > kAnimatorPi / 8.0f) m_turnStartFacing = kNoFacing;
  }
  m_desiredFacing = angle;
}

void SAnimator2::DetachMonitoredTrack() {
  if (m_pMonitoredTrack != nullptr)
    if (EAnimController* controller = Controller())
      controller->SetTrackBlendSmooth(m_pMonitoredTrack, 0.0f, 0.1f, 0.01f);
  m_pMonitoredTrack = nullptr;
}

bool SAnimator2::GetBonePos(BoneIdx bone, EVec3& out) {
  EAnimController* controller = Controller();
  const int node = bone >= 0 && bone < kBoneCount ? m_boneIndices[bone] : -1;
  if (controller == nullptr || node < 0 || node >= controller->GetNodeCount()) return false;
  // The reference bones of a pose left behind by a teleport are not where the person is.
  if (m_poseLeftBehind != 0 && (bone == 2 || bone == 3)) return false;
  out = controller->CalcNodePos(node);
  return true;
}

void SAnimator2::GetBonePosAndDirForParticle(unsigned int bone, EMat4& out) {
  EAnimController* controller = Controller();
  if (controller != nullptr && static_cast<int>(bone) < controller->GetNodeCount())
    controller->CalcNodeOrient(static_cast<int>(bone), out);
  else
    out.Id();
}

void SAnimator2::ClearPreloadedAnims() {
  if (_animman.IsEnabled())
    for (const auto& kept : m_preloadedAnims)
      _animman.DelRefAsync(kept.first, EResourceManager::kDelRefNormal);
  m_preloadedAnims.clear();
  ++m_preloadClears;
}

// ---- The frame ----

void SAnimator2::Update() {
  if (m_pPerson == nullptr) return;
  SpawnerManager* spawner = GetSpawnerManager();
  if (spawner == nullptr || !spawner->IsTukSpawned(m_pPerson)) {
    if (!m_pPerson->GetMiscFlag(kMiscAnimateOnce)) return;
    m_pPerson->SetMiscFlag(kMiscAnimateOnce, false);
  }
  AnimateFrame();
}

void SAnimator2::UpdateCheckDrawCurtain() {
  if (m_checkDrawCurtain != 1) return;
  m_checkDrawCurtain = 0;
  IBaseETuk* instance = m_pPerson != nullptr ? m_pPerson->GetTukInstance() : nullptr;
  if (instance != nullptr && m_pPerson->GetPersonData(cXPerson::kOutfit) != 0)
    instance->SetDontDrawCurtainWhenChangingSkin(true);
}

void SAnimator2::AnimateFrame() {
  if (m_pPerson == nullptr) return;
  EAnimController* controller = Controller();
  // 1.
  CheckAnimPreload();
  // 2. After a load a person already in a special outfit shows no outfit-change curtain.
  UpdateCheckDrawCurtain();
  // 3. The time multiplier: 0 while the simulator is paused, stopped or stalled.
  cSimulator* simulator = GetSimulator();
  if (simulator == nullptr || simulator->IsPausedAtAll() || simulator->IsStopped() ||
      simulator->IsStalled())
    m_timeMultiplier = 0.0f;
  else
    m_timeMultiplier = simulator->GetSpeedMultiplier();
  m_pAwareness->SetTimeMultiplier(m_timeMultiplier);
  // 4. The play rate of every track follows it, set only when it changed.
  if (m_timeMultiplier != m_appliedPlayRate) {
    if (controller != nullptr && controller->HasTracks()) controller->SetAllTrackSpeed(m_timeMultiplier);
    m_appliedPlayRate = m_timeMultiplier;
  }
  // 5.
  m_pAwareness->AwarenessCheck(m_animState);
  // 6. Movement: the route being followed, or direct control. A route emptied under the follow
  // ends it at once.
  UpdateLocomotionState(GetCurrentLocomotionState());
  if (m_followState == 1) {
    if (m_pRoute == nullptr || m_pRoute->empty()) {
      if (m_pRoute != nullptr) m_pRoute->clear();
      m_followState = m_followMode = m_routeIndex = 0;
    } else if (m_animState != kAnimSitToIdle) {
      moveAnimation();
    }
  } else if (GetPlayerControl()) {
    if (IsKiteSurfing())
      updateKiteSurfFreeMoveState();
    else if (UseSwirlingStates())
      updateSwirlState();
    else
      updateFreeMoveState();
  } else if (UseSwirlingStates() && (IsSwirling() || m_animState != kAnimPrimitive)) {
    // An outfit change that a behaviour makes (a Tuk dressing for bed on its own) swirls as one
    // under the player's control does, unless the Tuk is playing an interaction's animation. At
    // the end of the swirl the Tuk goes back to its default idle.
    updateSwirlState();
    if (m_animState == kAnimFreeIdle) {
      m_animState = kAnimIdle;
      StartDefaultIdle();
    }
  }
  // 7. Particle clean-up asked for by new skill and effect animations.
  if ((m_flags & kFlagCleanupSkillParticles) != 0) {
    cleanupParticlesDelayed(m_skillParticles);
    SetFlag(kFlagCleanupSkillParticles, false);
  }
  if ((m_flags & kFlagCleanupFxParticles) != 0) {
    cleanupParticlesDelayed(m_fxParticles);
    SetFlag(kFlagCleanupFxParticles, false);
  }
  // 8, 9. The note clocks advance by the executing track's speed.
  float trackSpeed = 0.0f;
  if (controller != nullptr && controller->HasTracks() && controller->GetExecutingTrack() != nullptr)
    trackSpeed = std::fabs(controller->GetTrackSpeed(kTrackFlagExecuting));
  const float stepMs = 1000.0f * _dt * m_speedFactor * trackSpeed;
  if (m_skillEventsActive != 0) UpdateProcessSkillEvents(stepMs);
  UpdateProcessOverlayEvents(stepMs);
  // 10.
  if (m_followState == 0) m_motionParam = 0.0f;
  // 11.
  updateCarryAnimation();
  // 12, 13.
  setAnimationState();
  updateRenderAnimation();
  // 14.
  updateRenderModels();
  updateCensor();
  UpdateAnimationValidity();
}

void SAnimator2::setAnimationState() {
  // The swirl of an outfit change keeps its states until it ends (or a route takes over).
  if (IsSwirling() && m_followState != 1) return;
  int s = m_animState;
  if (m_followMode == kFollowAwarenessStart) {
    s = kAnimAwarenessTurn;
  } else if (m_followMode == kFollowAwarenessMiddle) {
    s = kAnimAwarenessMove;
  } else if (m_followMode == kFollowAwarenessEnd) {
    s = kAnimAwarenessEndTurn;
  } else if (m_followMode > kFollowAwarenessEnd) {
    // unchanged
  } else if (m_followState == 1) {
    switch (m_followMode) {
      case kFollowMiddle: s = kAnimWalkRun; break;
      case kFollowStandToTurn: s = kAnimStandTurn; break;
      case kFollowSidestep: s = kAnimSidestep; break;
      case kFollowMoveToTurn: s = kAnimMoveTurn; break;
      case kFollowDone:
        if (getPersonDirection() != m_direction) s = kAnimMoveTurn;
        break;
      default: break;
    }
  } else if (s == kAnimImpatientIdle) {
    const int idle = m_pPerson != nullptr ? m_pPerson->GetIdleState() : 0;
    if (idle == 1 || idle == 2) {
      m_desiredAnimState = s = kAnimFreeIdle;
      // The direct interactor treats the person as autonomous.
      if (m_pPerson != nullptr) m_pPerson->SetIdlePlayerTukAutonomous();
    }
  } else if (!IsSimulatorControlled()) {
    if (m_pPerson != nullptr && m_pPerson->GetData(kAnimatorObjectIdleAttribute) != 0)
      s = kAnimObjectIdle;
    else if (s < kAnimFreeIdle)
      s = kAnimFreeIdle;
  } else {
    EAnimController* controller = Controller();
    const uint32_t flags =
        controller != nullptr && controller->HasTracks() ? controller->ExecutingFlags() : 0;
    const bool social = m_pPerson != nullptr && m_pPerson->IsInSocialMode();
    if ((flags & kTrackFlagExecuting) == 0 || (flags & kTrackFlagDefault) != 0)
      s = social ? kAnimSocial : kAnimIdle;
    else if ((flags & kTrackFlagSkillIdle) != 0)
      s = social ? kAnimSocial : kAnimSkillIdle;
    else
      s = kAnimPrimitive;
  }
  if (s != m_animState) {
    // The optional motion sets are never loaded in this system (no low-motive walk).
    m_optionalMotionSet = 0;
    m_animState = s;
  }
}

void SAnimator2::handleAnimState() {
  switch (m_animState) {
    case kAnimIdle:
    case kAnimObjectIdle:
    case kAnimFreeIdle: Count(kHandleIdle), handleIdleAnimation(); break;
    case kAnimWalkRun: stopIdleOverlay(), Count(kHandleWalkRun), handleWalkRunAnimation(); break;
    case kAnimStandTurn:
    case kAnimMoveTurn:
    case kAnimFreeTurn:
    case kAnimAwarenessTurn:
    case kAnimAwarenessEndTurn: stopIdleOverlay(), Count(kHandleTurn), handleTurnAnimation(); break;
    case kAnimSidestep: stopIdleOverlay(), Count(kHandleSidestep), handleSidestepAnimation(); break;
    case kAnimPrimitive:
    case kAnimSocial:
    case kAnimAwarenessMove: stopIdleOverlay(); break;
    case kAnimSkillIdle: Count(kHandleSkillIdle), handleSkillIdleAnimation(); break;
    case kAnimImpatientIdle:
      stopIdleOverlay(), Count(kHandleImpatient), handleImpatientIdleAnimation();
      break;
    case kAnimRunStop: stopIdleOverlay(), Count(kHandleRunStop), handleRunStopAnimation(); break;
    case kAnimFreeMoveOptional:
    case kAnimFreeMove:
      stopIdleOverlay(), Count(kHandleFreeMove), handleFreeMoveWalkRunAnimation();
      break;
    case kAnimSitToIdle: Count(kHandleSitToIdle); break;
    default: break;  // kite surfing and above: nothing
  }
}

void SAnimator2::updateRenderAnimation() {
  if (m_pPerson == nullptr) return;
  if (IsKiteSurfing()) {
    updateKiteSurfOrientation();
    updateKiteSurfPosition();
    handleKiteSurfAnimation();
    UpdateKiteSurfingLoop();
  } else if (!IsInVehicle()) {
    if (UseSwirlingStates())
      handleSwirlAnimation();
    else
      handleAnimState();
  }
  // A Tuk carried in slot 0 of another Tuk takes its carrier's story and place and is drawn at the
  // carrier's hand; its own controller advances without root motion and nothing else of the
  // frame's placement runs (the hand places it, not the ground).
  if (cXObject* carrier = m_pPerson->GetContainer();
      carrier != nullptr && carrier->IsPerson() && m_pPerson->GetContainedSlotNum() == 0) {
    m_pPerson->SetLevel(carrier->GetLevel());
    SetPos(getPersonX(), getPersonY());
    IBaseETuk* instance = m_pPerson->GetTukInstance();
    if (instance != nullptr && instance->IsCharacterPlaceable()) {
      EMat4 hand;
      carrier->GetAnimController().CalcNodeOrient(kCarrierHandNode, hand);
      instance->PlaceCharacter(hand, EBoundSphere(0.0f), false);
      if (EAnimController* controller = Controller())
        controller->Update(nullptr, nullptr, EVec3(1.0f, 1.0f, 1.0f));
    }
    return;
  }
  if (m_snapToGrid != 0) {
    m_snapToGrid = 0;
    Teleport(getPersonX(), getPersonY(), true);
  }
  if (m_elevation == kUnplacedElevation) UpdatePos(EVec2(m_position.x, m_position.y));
  m_pAwareness->HandleAwarenessAnimations(m_animState);
  if (IBaseETuk* instance = m_pPerson->GetTukInstance()) {
    EAnimController* controller = Controller();
    if (instance->IsCharacterPlaceable() && controller != nullptr && controller->IsEnabled())
      positionCharacter();
  }
  for (auto* map : {&m_skillParticles, &m_fxParticles})
    for (auto& bone : *map)
      for (auto& effect : bone.second) effect.second->Update();
}

int SAnimator2::GetCurrentLocomotionState() {
  if (m_pPerson == nullptr) return m_locomotionState;
  const int previous = m_locomotionState;
  int state = m_pPerson->GetPersonData(cXPerson::kWaterState);
  if (m_position.x == 0.0f && m_position.y == 0.0f && m_position.z == 0.0f) return state;
  // The ground under a spawned person. Outdoors, wet sand or water puts a person other than the
  // selected one into its swim outfit; elsewhere the outfit the ground gave comes off again. A
  // swimmer or kite surfer off the water is on the ground; a person on the water swims.
  const bool uneven = s_enableUnevenTerrain == nullptr || *s_enableUnevenTerrain;
  SpawnerManager* spawner = uneven ? GetSpawnerManager() : nullptr;
  if (spawner != nullptr && spawner->IsTukSpawned(m_pPerson)) {
    const int surface = m_surfaceType;  // the person's current surface type
    if (!m_pPerson->IsSelected()) {
      const bool wet = surface == kSurfaceWetSand || surface == kSurfaceWater ||
                       surface == kSurfaceSwimOutfitOther;
      if (m_pPerson->GetRoom() == 0 && wet) {
        if (m_pPerson->GetPersonData(cXPerson::kOutfit) != kOutfitSwim)
          m_pPerson->SetPersonData(cXPerson::kOutfit, kOutfitSwim);
        m_surfaceOutfit = 1;
      } else if (m_surfaceOutfit != 0 && m_pPerson->GetPersonData(cXPerson::kOutfit) == kOutfitSwim) {
        m_pPerson->SetPersonData(cXPerson::kOutfit, kOutfitCasual);
        m_surfaceOutfit = 0;
      }
    }
    if ((state == kSwimming || state == kKiteSurfing) && surface != kSurfaceWater) {
      state = kOnGround;
    } else if (state == kOnGround && surface == kSurfaceWater) {
      state = kSwimming;
      if (Neighbor* record = m_pPerson->GetNeighbor()) record->OnStartSwimming();
      m_pPerson->SetIsBurning(false);
    }
  }
  if (state == kKiteSurfing && !m_pPerson->IsSelected()) state = kSwimming;
  // A service person of service type 3 never swims, kite-surfs or drives.
  constexpr int kGroundBoundServiceType = 3;
  if (const Neighbor* record = m_pPerson->GetNeighbor();
      record != nullptr && record->GetServiceNPCType() == kGroundBoundServiceType)
    state = kOnGround;
  if (state != previous) m_pPerson->SetPersonData(cXPerson::kWaterState, static_cast<short>(state));
  return state;
}

void SAnimator2::UpdateLocomotionState(int state) {
  if (state == m_locomotionState) return;
  const int previous = m_locomotionState;
  m_locomotionState = state;
  m_motionVelocity = EVec3(0.0f, 0.0f, 0.0f);
  SetFlag(kFlagWalkRunStarted, false);
  if (previous == kKiteSurfing) LeaveKiteSurfingMode();
  if (state == kKiteSurfing) EnterKiteSurfingMode();
  if (previous == kSwimming && m_pPerson != nullptr)
    if (Neighbor* record = m_pPerson->GetNeighbor())
      if (Simulation::Socializing::SocialManager* social = record->GetSocialManager())
        social->AddTopic(kAnimatorTopicLeftWater, nullptr);
}

// ---- Clocks ----

void SAnimator2::SetSkillName(AnimRef anim) {
  m_skillElapsedMs = 0;
  m_skillTimeRemainder = 0.0f;
  m_skillAnim = anim;
  SetFlag(kFlagCleanupSkillParticles, true);
}

void SAnimator2::UpdateProcessSkillEvents(float stepMs) {
  if (m_skillAnim.id == 0 && m_fxAnim.id == 0) return;
  EAnimController* controller = Controller();
  const bool tracks = controller != nullptr && controller->HasTracks();
  if (m_skillAnim.id != 0) AdvanceSkillClock(stepMs, tracks && controller->ExecutingTrackIsLooping());
  if (m_fxAnim.id != 0) {
    if (tracks && controller->IsTrackValid(static_cast<eTrackFlags>(0x8000))) {
      const int whole = static_cast<int>(stepMs);
      if (whole != 0) {
        processEvents(m_fxAnim, m_fxElapsedMs, whole, (m_flags & kFlagFxNoteOption) != 0, true);
        m_fxElapsedMs += whole;
      }
    } else {
      MakeSureAllAnimEventsAreDone(m_fxAnim, m_fxElapsedMs);
      cleanupParticlesDelayed(m_fxParticles);
      SetFlag(kFlagCleanupFxParticles, false);
      m_fxAnim = AnimRef();
    }
  }
}

void SAnimator2::AdvanceSkillClock(float stepMs, bool looping) {
  const ERNoteTracks* notes = NoteTrack(m_skillAnim);
  // Without notes the clock does not move.
  if (notes == nullptr || notes->GetNoteTracks().GetSize() == 0) return;
  const EAnimNoteVector& list = notes->GetNoteTracks();
  const int last = list[list.GetSize() - 1]->time;
  const float acc = m_skillTimeRemainder + stepMs;
  const int whole = static_cast<int>(acc);
  m_skillTimeRemainder = acc - static_cast<float>(whole);
  const bool reverse = (m_flags & kFlagSkillNoteOption) != 0;
  if (whole != 0) {
    processEvents(m_skillAnim, m_skillElapsedMs, whole, reverse, false);
    m_skillElapsedMs += whole;
  }
  if (looping && (m_flags & kFlagIdleOneShot) == 0 && m_skillElapsedMs > last) {
    // The clock wraps at the last note. It already holds this frame's milliseconds, so the
    // overshoot past the last note is counted once: its notes fire now and the clock goes on from
    // it (the next frame does not ask for them again).
    const int overshoot = m_skillElapsedMs - last;
    m_skillElapsedMs = 0;
    processEvents(m_skillAnim, 0, overshoot, reverse, false);
    m_skillElapsedMs = overshoot;
  }
}

void SAnimator2::UpdateProcessOverlayEvents(float stepMs) {
  EAnimController* controller = Controller();
  if (controller == nullptr || !controller->HasTracks()) return;
  const int count = std::min(kOverlayTracks, controller->GetOverlayTrackCount());
  for (int i = 0; i < count; ++i) {
    const auto flag = static_cast<eTrackFlags>(controller->GetOverlayTrackFlag(i));
    if (controller->GetOverlayTrack(i) == nullptr || !controller->IsTrackValid(flag)) continue;
    AnimRef anim;
    anim.id = controller->GetTrackAnimId(flag);
    if (anim.id == 0 || NoteCount(anim) == 0) continue;
    AdvanceOverlayClock(i, anim, AnimLengthMs(anim), stepMs);
  }
}

void SAnimator2::AdvanceOverlayClock(int i, AnimRef anim, int duration, float stepMs) {
  m_overlayTimeRemainder[i] += stepMs;
  const int whole = static_cast<int>(m_overlayTimeRemainder[i]);
  m_overlayTimeRemainder[i] -= static_cast<float>(whole);
  int& clock = m_overlayElapsedMs[i];
  if (whole != 0 && clock < duration) {
    processEvents(anim, clock, whole, false, false);
    clock += whole;
    // Past the end the clock parks at duration + 1, so the notes fire once.
    if (clock > duration) clock = duration + 1;
  }
}

void SAnimator2::CheckForInstanceLoss(bool backwards) {
  if (m_skillEventsActive == 0 || HasInstance()) return;
  m_skillEventsActive = 0;
  m_skillTime = static_cast<float>(m_skillElapsedMs) / 1000.0f;
  if (backwards) {
    m_skillEndTime = 0.0f;
    return;
  }
  AnimRef current;
  current.id = m_currentSkillAnimId;
  const ERNoteTracks* notes = NoteTrack(current);
  if (notes != nullptr && notes->GetNoteTracks().GetSize() > 0) {
    const EAnimNoteVector& list = notes->GetNoteTracks();
    m_skillEndTime = static_cast<float>(list[list.GetSize() - 1]->time) / 1000.0f;
  } else {
    m_skillEndTime = static_cast<float>(AnimLengthMs(m_skillAnim)) / 1000.0f;
  }
}

const ERNoteTracks* SAnimator2::NoteTrack(AnimRef anim) const {
  if (anim.id == 0) return nullptr;
  return static_cast<const ERNoteTracks*>(g_notetracksman.GetRef(anim.id));
}

int SAnimator2::NoteCount(AnimRef anim) const {
  const ERNoteTracks* notes = NoteTrack(anim);
  return notes != nullptr ? notes->GetNoteTracks().GetSize() : 0;
}

int SAnimator2::AnimLengthMs(AnimRef anim) const {
  const auto* resource = anim.id != 0 ? static_cast<const ERAnim*>(_animman.GetRef(anim.id)) : nullptr;
  return resource != nullptr ? resource->GetDuration() : 0;
}

bool SAnimator2::DequeueAnimEvent(int* out) {
  if (m_animEventQueue.empty()) return false;
  *out = m_animEventQueue.front();
  m_animEventQueue.erase(m_animEventQueue.begin());
  return true;
}

// ---- Props ----

namespace {

bool AnimatorPropModelKnown(uint32_t id) {
  if (SAnimator2::Services().propModelKnown != nullptr)
    return SAnimator2::Services().propModelKnown(id);
  return _modelman.IsValid(id);
}

void AnimatorReferencePropModel(EPropItem* item) {
  if (_modelman.IsEnabled() && _modelman.IsValid(item->modelId)) {
    _modelman.AddRefAsync(item->modelId);
    item->referenced = true;
  }
}

}  // namespace

void SAnimator2::AddProp(unsigned int id, bool flag) {
  auto* item = new EPropItem;
  item->modelId = id;
  item->flag = flag;
  AnimatorReferencePropModel(item);
  m_props.push_back(item);
}

void SAnimator2::RemoveProp(unsigned int index) {
  // getIndexOfPropID answers -1 (here the largest index) for an id that is not held: nothing.
  if (index >= m_props.size()) return;
  EPropItem* item = m_props[index];
  if (item->referenced && _modelman.IsEnabled())
    _modelman.DelRefAsync(item->modelId, EResourceManager::kDelRefNormal);
  delete item;
  m_props.erase(m_props.begin() + index);
}

int SAnimator2::getIndexOfPropID(unsigned int id) const {
  for (size_t i = 0; i < m_props.size(); ++i)
    if (m_props[i]->modelId == id) return static_cast<int>(i);
  return -1;
}

void SAnimator2::RemoveAllProps() {
  while (!m_props.empty()) RemoveProp(static_cast<unsigned>(m_props.size() - 1));
}

namespace {

uint32_t AnimatorCorrectPropID(const PropRef* entry, const cXPerson* person) {
  const uint32_t adult = entry->adultId;
  const bool isAdult = person != nullptr && person->GetTukType() >= 2;
  return isAdult && adult != 0 ? adult : static_cast<uint32_t>(entry->id);
}

}  // namespace

void SAnimator2::Dress(const PropRef* entry) {
  if (entry == nullptr) return;
  const uint32_t id = AnimatorCorrectPropID(entry, m_pPerson);
  if (id == 0) return;
  Undress(entry);
  AddProp(id, static_cast<uint32_t>(entry->flag) != 0);
  m_dress = entry;
}

bool SAnimator2::PreloadDress(const PropRef* entry) {
  if (entry == nullptr) return false;
  const uint32_t id = AnimatorCorrectPropID(entry, m_pPerson);
  if (id != 0 && _modelman.IsEnabled()) _modelman.PreloadResource(id);
  return true;
}

void SAnimator2::Undress(const PropRef* entry) {
  if (entry == nullptr) return;
  const int index = getIndexOfPropID(AnimatorCorrectPropID(entry, m_pPerson));
  if (index >= 0) RemoveProp(static_cast<unsigned>(index));
  if (m_dress == entry) m_dress = nullptr;
}

void SAnimator2::SetNonCostumedTukDescription(RuqTukDescription* description) {
  if (description == m_pNonCostumedDescription) return;
  delete m_pNonCostumedDescription;
  m_pNonCostumedDescription = description;
}

// ---- The record ----

void SAnimator2::ReconStream(ReconBuffer* buffer, int version) {
  const bool reading = buffer->IsReading();
  // 1, 2. The props: a count, then each prop's flag and model id.
  short count = static_cast<short>(m_props.size());
  buffer->Recon16(&count);
  if (reading) {
    if (buffer->Failed()) return;
    // Each prop takes at least five bytes (a flag and a model id): a count the rest of the
    // record cannot hold is damage, and the person's load fails.
    const int left = buffer->GetSize() - buffer->GetPosition();
    if (count < 0 || count > left / 5) {
      buffer->Fail();
      return;
    }
    RemoveAllProps();
    for (int i = 0; i < count; ++i) {
      bool flag = false;
      unsigned int id = 0;
      buffer->ReconBool(&flag);
      buffer->Recon32(&id);
      if (buffer->Failed()) return;
      // A prop whose model the model manager does not know is dropped.
      if (AnimatorPropModelKnown(id)) AddProp(id, flag);
    }
  } else {
    for (EPropItem* item : m_props) {
      bool flag = item->flag;
      unsigned int id = item->modelId;
      buffer->ReconBool(&flag);
      buffer->Recon32(&id);
    }
  }
  // 3 to 7. The skill clock. A clock read from a save and not yet resumed is saved again as it
  // was read (running, with its animation), so that a save right after a load keeps it.
  const bool pending = m_skillRestorePending != 0;
  bool running = m_skillRunning != 0 || pending;
  float remainder = m_skillTimeRemainder;
  int elapsed = m_skillElapsedMs;
  unsigned int skillId = pending ? m_savedSkillAnimId : m_currentSkillAnimId;
  int events = m_skillEventCount;
  buffer->ReconBool(&running);
  buffer->ReconFloat(&remainder);
  buffer->ReconInt(&elapsed);
  buffer->Recon32(&skillId);
  buffer->ReconInt(&events);
  if (reading) {
    if (buffer->Failed()) return;
    m_savedSkillAnimId = skillId;
    if (running) {
      m_skillTimeRemainder = remainder;
      m_skillElapsedMs = elapsed;
      m_skillEventCount = events;
      m_skillRestorePending = 1;
    } else {
      m_savedSkillAnimId = 0;
    }
  }
  // 8, 9. The person's own description while a costume is worn, from version 97 on; a record
  // written at an older version holds none either, so that it reads back whole.
  if (version >= kFirstVersionWithDescription) {
    bool hasDescription = m_pNonCostumedDescription != nullptr;
    buffer->ReconBool(&hasDescription);
    if (hasDescription) {
      // The kept description streams itself, marker first. A read builds a fresh one and takes
      // it only when the whole of it read; a short or unknown block fails the person's load.
      if (reading) {
        if (buffer->Failed()) return;
        RuqTukDescription* kept = new RuqTukDescription(0);
        kept->DoStream(buffer, kDescriptionStreamVersion, true);
        if (buffer->Failed()) {
          delete kept;
          return;
        }
        SetNonCostumedTukDescription(kept);
      } else {
        m_pNonCostumedDescription->DoStream(buffer, kDescriptionStreamVersion, true);
      }
    }
  }
  if (reading) m_checkDrawCurtain = 1;
}
