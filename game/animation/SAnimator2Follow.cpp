// Route following of the person's animator: the routing hands the person's route to the animator
// (BeginFollow) and asks each tick whether the walk is over (FollowOneStep); each frame the
// animator turns towards the first point, walks or runs from point to point with speed ramps and
// turn rates, turns at the end towards the route's last point and then to the person's facing,
// moving the simulation object with it (moveAnimation); the routing ends it (EndFollow).
#include <algorithm>
#include <cmath>

#include "engine/anim/EAnimController.h"
#include "engine/graphics/EQuadTree.h"
#include "game/animation/AwarenessManager.h"
#include "game/animation/SAnimator2.h"
#include "game/animation/SmoothRouteInterpolator.h"
#include "game/simulator/objects/TileCoordinates.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/cSimulator.h"
#include "game/simulator/persons/cXPerson.h"
#include "game/simulator/persons/cXPersonAnimRefs.h"
#include "game/simulator/routing/XRoute.h"
#include "game/simulator/routing/cFixedWorld.h"
#include "game/simulator/routing/TileDataSet.h"
#include "game/simulator/goals/SpawnerManager.h"
#include "game/simulator/objects/ObjectWorldHooks.h"
#include "game/animation/IBaseETuk.h"

namespace {

constexpr float kFollowPi = 3.14159265358979f;
// Object attributes of the person: the style the behaviour asks for, the braking rule at the end.
constexpr int kFollowAttrWalkStyle = 17;
// When nonzero, getUseSpeed brakes less at the end: it keeps at least 0.3 of full speed, or full
// speed in portal mode 1.
constexpr int kFollowAttrArrivalFacing = 9;
// The simulator global that says it rains.
// Flag masks of the mode changes: bits 1 to 6, and bits 1 to 4 with 6.
constexpr uint32_t kFollowModeBits = 0x7E;
// Differs from kFollowModeBits by 0x20 alone, so bit 5 survives a change of mode during the walk
// and is cleared only when a follow starts.
constexpr uint32_t kFollowChangeBits = 0x5E;
// Intensity that keeps a track alive while showing nothing of it.
constexpr float kFollowHiddenIntensity = 0.0001f;
// A ramp while the animation's time stands still never ends.
constexpr float kFollowFrozenTime = 1.0e12f;

// Raw route units as floats, sixteen to a tile. The index is not checked here, so callers keep it
// within the route.
EVec2 FollowRoutePoint(const TileList& route, int i) {
  return EVec2(static_cast<float>(route[static_cast<size_t>(i)].x.Raw()),
               static_cast<float>(route[static_cast<size_t>(i)].y.Raw()));
}

float FollowMag(const EVec2& v) { return std::sqrt(v.x * v.x + v.y * v.y); }

// Brings an angle into -pi to pi, both ends included: 3.5 becomes about -2.78.
void FollowWrapAngle(float& angle) {
  while (angle > kFollowPi) angle -= 2.0f * kFollowPi;
  while (angle < -kFollowPi) angle += 2.0f * kFollowPi;
}

}  // namespace

// ---- Positions ----

const bool* SAnimator2::s_disableAdditionalRaycasting = nullptr;
// A null pointer leaves uneven terrain on, just as a null s_disableAdditionalRaycasting leaves the
// ground rays on.
const bool* SAnimator2::s_enableUnevenTerrain = nullptr;

// Has to run before SetPos, since it compares the new place with the old one. Height is not
// compared.
void SAnimator2::LeavePoseBehindIfMoved(float x, float y) {
  if (x == m_position.x && y == m_position.y) return;
  m_poseLeftBehind = 1;
  // The next pose is computed even when this frame's was, so the bones follow the person there.
  if (EAnimController* controller = Controller()) controller->ClearLastComputeFrame();
}

// Forgetting the elevation, the last accepted height and the ray position together makes
// UpdateRaycastElevations treat the next cast as a first placement, which searches from high
// above.
void SAnimator2::Teleport(const EVec3& p) {
  LeavePoseBehindIfMoved(p.x, p.y);
  SetPos(p);
  m_elevation = kUnplacedElevation;
  m_raycastElevations[4] = kUnplacedElevation;
  m_raycastPosition = EVec2(-1.0f, -1.0f);
}

// With resetElevation false the present elevation stays, so the next cast is an ordinary short
// one. The forgotten last height still lets it accept a step of any size.
void SAnimator2::Teleport(float x, float y, bool resetElevation) {
  LeavePoseBehindIfMoved(x, y);
  SetPos(x, y);
  if (resetElevation) m_elevation = kUnplacedElevation;
  m_raycastElevations[4] = kUnplacedElevation;
  m_raycastPosition = EVec2(-1.0f, -1.0f);
}

void SAnimator2::ResetLastRaycastHit() {
  if (m_lastHit) m_lastHit->Reset();
}

// Leaves its answer in m_raycastElevations[0]: the ground height in animation units, or
// kUnplacedElevation when the place is refused. Entry 4 keeps the last accepted height in engine
// units, against which the next step is measured.
void SAnimator2::UpdateRaycastElevations(const EVec2& p) {
  if (s_disableAdditionalRaycasting != nullptr && *s_disableAdditionalRaycasting) return;
  // Neither the place nor the facing changed since the last cast (exact comparisons).
  if (m_elevation != kUnplacedElevation && p.x == m_raycastPosition.x &&
      p.y == m_raycastPosition.y && m_direction == m_raycastDirection)
    return;
  if (m_pPerson != nullptr) {
    SpawnerManager* spawner = GetSpawnerManager();
    // Leaves before the place is recorded, so the cast is tried again once the person is spawned.
    if (spawner == nullptr || !spawner->IsTukSpawned(m_pPerson)) return;
  }
  const ObjectWorldHooks& world = cXObject::sWorldHooks;
  const bool uneven = s_enableUnevenTerrain == nullptr || *s_enableUnevenTerrain;
  if (uneven && world.rayDown != nullptr) {
    EVec3 e;
    convertAnimationFormatToEngineFormat(EVec3(p.x, p.y, m_elevation), e);
    const bool firstPlacement = m_raycastPosition.x == -1.0f && m_raycastPosition.y == -1.0f &&
                                m_elevation == kUnplacedElevation;
    float height = 0.0f;
    uint32_t surface = 0;
    if (firstPlacement) {
      // From high above the ground plane: wherever the person was put, the ground is found.
      if (world.rayDown(EVec3(e.x, e.y, 0.0f), 100.0f, false, &height, &surface)) {
        m_raycastElevations[4] = height;
        // Engine heights become animation units by the factor 16: a height of 0.25 is stored as 4.
        m_raycastElevations[0] = 16.0f * height;
        const int kind = world.outerLotSurfaceDown != nullptr
                             ? world.outerLotSurfaceDown(EVec3(e.x, e.y, 0.0f), 100.0f)
                             : -1;
        // A missing hook answers -1, which is stored as surface 0 like any other answer that is
        // not positive.
        m_surfaceType = kind > 0 ? kind : 0;
      }
    } else if (m_pPerson == nullptr || m_pPerson->GetLevel() <= 1) {
      // Only persons on level 1 or below are cast for; on upper floors the answer stays as it was
      // and ComputeModelMatrix takes the story's height. No hit within this short reach refuses
      // the place.
      if (!world.rayDown(e, 2.0f, false, &height, &surface)) {
        m_raycastElevations[0] = kUnplacedElevation;
      } else {
        float threshold = kStepThreshold;
        const int kind = world.outerLotSurfaceDown != nullptr ? world.outerLotSurfaceDown(e, 2.0f) : -1;
        // Water has a step threshold of its own, replacing the usual one for this cast.
        if (kind == kSurfaceWater) {
          threshold = kWaterStepThreshold;
          // A person carrying a baby does not walk into water.
          const cXObject* held = m_pPerson != nullptr ? m_pPerson->GetContainedObject(0) : nullptr;
          if (held != nullptr && held->IsPerson() && held->IsBaby()) surface |= kRoutingBoundaryBit;
        }
        const float last = m_raycastElevations[4];
        bool accepted = false;
        // The boundary bit refuses the place outright; neither the step test nor fast forward can
        // override it.
        if ((surface & kRoutingBoundaryBit) == 0) {
          // The threshold applies up and down alike, and with no earlier height to compare any
          // height is accepted.
          accepted = last == kUnplacedElevation || std::fabs(last - height) <= threshold;
          // A person who is not selected may cross a step of any height while the game runs fast
          // forward.
          if (!accepted && m_pPerson != nullptr && !m_pPerson->IsSelected())
            if (const cSimulator* simulator = GetSimulator())
              accepted = cSimulator::IsInFastFowardState(simulator->GetSpeed());
        }
        if (accepted) {
          // Updated only on acceptance, so after a refusal later steps are still measured from the
          // last good ground.
          m_raycastElevations[4] = height;
          m_raycastElevations[0] = 16.0f * height;
          m_surfaceType = kind > 0 ? kind : 0;
        } else {
          m_raycastElevations[0] = kUnplacedElevation;
        }
      }
    }
  }
  // Recorded after a refusal too: asking for the same place and facing again returns early with
  // the refusal still in entry 0.
  m_raycastPosition = p;
  m_raycastDirection = m_direction;
}

// Tries to move to the point on the ground found there. False means the place was refused and the
// position is unchanged; walking code passes this on as a failed route.
bool SAnimator2::UpdatePos(const EVec2& p) {
  // With position updates switched off the move counts as done although nothing moves, so the
  // route does not fail.
  if (m_updateTukPosition == 0) return true;
  UpdateRaycastElevations(p);
  // Without ground rays (no level) there is ground everywhere at the person's own height.
  if (cXObject::sWorldHooks.rayDown == nullptr && m_raycastElevations[0] == kUnplacedElevation)
    m_raycastElevations[0] = 0.0f;
  if (m_raycastElevations[0] == kUnplacedElevation) return false;
  m_position.x = p.x;
  m_position.y = p.y;
  m_elevation = m_position.z + m_raycastElevations[0];
  // The person gets the ground height alone, while m_elevation also includes the position's own z.
  if (m_pPerson != nullptr) m_pPerson->SetElevation(m_raycastElevations[0]);
  return true;
}

// Works only for a swimming person; the angle is wrapped to above -pi and up to pi.
void SAnimator2::UpdateTukDirection(float angle) {
  if (m_locomotionState != kSwimming) return;
  while (angle > kFollowPi) angle -= 2.0f * kFollowPi;
  while (angle <= -kFollowPi) angle += 2.0f * kFollowPi;
  m_direction = angle;
}

void SAnimator2::ComputeModelMatrix(EMat4& out, float characterScale) const {
  EVec3 p;
  convertAnimationFormatToEngineFormat(EVec3(m_position.x, m_position.y, m_elevation), p);
  if (m_pPerson != nullptr) {
    const int level = m_pPerson->GetLevel();
    const cFixedWorld* world = GetFixedWorld();
    // Floor rather than a plain cast, so that a slightly negative coordinate falls in tile -1: -3
    // / 16 would otherwise be cut to 0.
    const CTilePt tile(static_cast<int>(std::floor(m_position.x / 16.0f)),
                       static_cast<int>(std::floor(m_position.y / 16.0f)), level > 1 ? level : 1);
    if (world != nullptr && level > 1) {
      // Upper floors: the story's floor, whatever the ground rays said.
      if (std::shared_ptr<TileDataSet> data = world->GetTileDataSetFromTile(tile))
        p.z = data->GetElevatedHeightOfLevel(tile);
    } else if (world != nullptr && world->GetRoom(tile) != 0) {
      // On the ground level, persons standing in a room are raised by this amount above the height
      // the rays found.
      p.z += kIndoorLift;
    }
  }
  out.Id();
  out.PostRotateZ(GetZRotation());
  out.PostTranslate(p);
  if (characterScale != 1.0f) out.PreScale(characterScale);
}

// Turns an angle into the person's eight directions, rounding to the nearest 45 degrees: 0 gives
// 2, pi/2 gives 0, -pi/2 gives 4, and pi gives -2, which wraps to 6. The clamps catch angles
// beyond one turn.
void SAnimator2::setPersonDirection(float angle) {
  if (m_pPerson == nullptr) return;
  int n = static_cast<int>(std::floor((kFollowPi / 8.0f - angle) / (kFollowPi / 4.0f))) + 2;
  if (n < 0) n += 8;
  if (n < 0) n = 0;
  if (n > 7) n = 7;
  m_pPerson->SetData(1, static_cast<short>(n));
}

// Asking can change state: the second run style or swimming switches smoothing off on the spot,
// and the flag then keeps it off.
bool SAnimator2::IsSmoothRouteEnabled() {
  if ((m_flags & kFlagSmoothRouteOff) != 0) return false;
  if (m_walkRunStyle == kStyleRun2 || m_locomotionState == kSwimming) {
    DisableSmoothRoute();
    return false;
  }
  return true;
}

// Drops everything smoothing added: the turn track is hidden, a monitored locomotion track is
// settled, and the style goes back to what the person's attribute asks for.
void SAnimator2::DisableSmoothRoute() {
  SetFlag(kFlagSmoothRouteOff, true);
  SetFlag(kFlagCurveBlend, false);
  EAnimController* controller = Controller();
  if (controller != nullptr && controller->HasTracks() && controller->IsTrackValid(static_cast<eTrackFlags>(kWalkTurnTrack)))
    controller->SetTrackIntensity(static_cast<eTrackFlags>(kWalkTurnTrack), 0.0001f);
  if (m_pMonitoredTrack != nullptr) {
    if (m_pMonitoredTrack->HasFlag(kTrackFlagLocomotion)) {
      // The monitored blend is taken straight to one end, 0 for running and 1 for walking, with
      // the speed set to match, because the track is no longer watched afterwards.
      if (m_walkRunStyle == kStyleRun || m_walkRunStyle == kStyleRun2) {
        m_speed = GetMovementVelocityFromStyle(kStyleRun);
        UpdateWalkRunMonitoredTrack(0.0f);
      } else if (m_walkRunStyle == kStyleWalk || m_walkRunStyle == kStyleAltWalk) {
        m_speed = GetMovementVelocityFromStyle(kStyleWalk);
        UpdateWalkRunMonitoredTrack(1.0f);
      }
    }
    m_pMonitoredTrack = nullptr;
  }
  if (m_pPerson == nullptr) return;
  const int asked = m_pPerson->GetData(kFollowAttrWalkStyle);
  if (asked != m_walkRunStyle) {
    m_walkRunStyle = asked;
    // Cleared so that the changed style does not count as already started.
    SetFlag(kFlagWalkRunStarted, false);
  }
}

void SAnimator2::DrawTuk(bool show) {
  if (m_pPerson != nullptr)
    if (IBaseETuk* instance = m_pPerson->GetTukInstance()) instance->DrawTuk(show);
}

float SAnimator2::getPersonX() const {
  return m_pPerson != nullptr ? static_cast<float>(m_pPerson->GetLocation().x.Raw()) : 0.0f;
}

float SAnimator2::getPersonY() const {
  return m_pPerson != nullptr ? static_cast<float>(m_pPerson->GetLocation().y.Raw()) : 0.0f;
}

// ---- Starting, ticking and ending ----

void SAnimator2::BeginFollow(float distance) {
  DrawTuk(true);
  UpdatePortalMode();
  m_direction = getPersonDirection();
  // Comes before determineWalkRunStyle, which reads the follow mode to choose between walking and
  // sidestepping.
  setFirstFollowMode(kFollowStandToTurn);
  determineWalkRunStyle(distance);
  SetPos(getPersonX(), getPersonY());
  m_routeIndex = 0;
  m_firstMoveIndex = 0;
  // A route of fewer than two points has nowhere to go: the follow is over at once and the
  // person stays where it stands.
  if (m_pRoute == nullptr || m_pRoute->size() < 2) {
    // State 2 makes FollowOneStep report the end of the walk on its next call.
    m_followState = 2;
    m_followMode = kFollowNone;
    return;
  }
  // A doubled first point makes the first segment empty. With the index at 1, followMiddleUpdate
  // passes over that segment without trying to walk it.
  if ((*m_pRoute)[0] == (*m_pRoute)[1]) m_firstMoveIndex = 1;
  if (IsSmoothRouteEnabled() && m_pSmoothRoute != nullptr) m_pSmoothRoute->SmoothRouteList(m_pRoute);
}

// Answers 2 while the walk goes on, 1 when it is over and 0 when it failed. State 1 is walking and
// 2 arrived; any other state, such as the 3 set on a blocked move, counts as failure.
int SAnimator2::FollowOneStep() {
  DrawTuk(true);
  if (m_pPerson != nullptr)
    if (IBaseETuk* instance = m_pPerson->GetTukInstance())
      if (instance->m_pendingCommands > 0) return 2;
  switch (m_followState) {
    case 1: return 2;
    case 2: break;
    default: return 0;
  }
  int answer = 1;
  if (m_pPerson != nullptr) {
    const FTilePt at(FInt(static_cast<int>(std::lround(m_position.x))),
                     FInt(static_cast<int>(std::lround(m_position.y))));
    FTilePt p = at;
    // Snaps the rounded position to the nearest point of the route before the person is placed
    // there.
    if (m_pRoute != nullptr) m_pRoute->FindNearestPoint(&p, -1);
    const int level = m_pPerson->GetLevel();
    if (m_pPerson->CanPlace(p, level, nullptr, 0)) {
      m_pPerson->Place(p, level, nullptr, 0);
    } else {
      const FTilePt truncated(FInt(static_cast<int>(m_position.x)), FInt(static_cast<int>(m_position.y)));
      const int width = m_pPerson->GetPersonWidth();
      // When the person can't be placed, the walk still counts as finished if it stands less than
      // its own width from the snapped point; squares are compared to spare the root.
      if (truncated.SquareDist(p) >= width * width) answer = 0;
    }
  }
  setPersonDirection(m_direction);
  return answer;
}

bool SAnimator2::EndFollow() {
  m_animateEntered = 0;
  m_portalChecked = 0;
  m_portalMode = 0;
  EAnimController* controller = Controller();
  const bool tracks = controller != nullptr && controller->HasTracks();
  // Without a default or skill idle track executing, the person would have no pose to go on with
  // after the walk.
  if (tracks && (controller->ExecutingFlags() & (kTrackFlagDefault | kTrackFlagSkillIdle)) == 0)
    StartDefaultIdle();
  if ((m_flags & kFlagTurnTrack) == 0) DetachMonitoredTrack();
  // Read before the state is cleared below: true means that the walk was no longer under way when
  // it was ended.
  const bool result = m_followState != 1;
  if (m_followMode != kFollowDone) setFollowDone();
  m_followState = 0;
  if (tracks) controller->BlendAllOutgoingTracks(0.0f, 0.1f, false);
  SetFlag(kFlagSMMotionSet, false);
  // Gives back the walk style that StartAutoRun wrote to the person.
  EndAutoRun();
  return result;
}

// Takes the style the person asks for; only a plain walk is replaced, by a sidestep in that mode
// or by a run when auto-run applies. The chosen style is both stored and returned.
int SAnimator2::determineWalkRunStyle(float distance) {
  // Both optional motion sets are let go; no low-motive walk is ever asked for in this system, so
  // the simulation-mode set loads none.
  m_optionalMotionSet = 0;
  SetFlag(kFlagDCMotionSet | kFlagSMMotionSet, false);
  int style = m_pPerson != nullptr ? m_pPerson->GetData(kFollowAttrWalkStyle) : 0;
  if (style == kStyleWalk) {
    if (m_followMode == kFollowSidestep)
      style = kStyleSidestepStart;
    else
      style = StartAutoRun(distance) ? kStyleRun : kStyleWalk;
  }
  if (style != m_walkRunStyle) {
    // The previous style is remembered only on a real change, so repeated calls don't overwrite
    // it.
    m_prevWalkRunStyle = m_walkRunStyle;
    m_walkRunStyle = style;
  }
  return style;
}

bool SAnimator2::StartAutoRun(float distance) {
  m_autoRunState = m_pAwareness->AwarenessAutoRunCheck(distance) ? 1 : 0;
  if (m_autoRunState != 1) return false;
  // Writing the run to the person's attribute makes later readers of it, such as
  // DisableSmoothRoute, keep the run. EndAutoRun sets it back to 0.
  if (m_pPerson != nullptr) m_pPerson->SetData(kFollowAttrWalkStyle, 1);
  return true;
}

// ---- Modes ----

void SAnimator2::setFirstFollowMode(int mode) {
  // The state becomes walking even when the mode is then left alone: modes from
  // kFollowAwarenessStart upwards are not replaced.
  m_followState = 1;
  if (m_followMode >= kFollowAwarenessStart) return;
  m_followMode = mode;
  m_flags &= ~kFollowModeBits;
  if (EAnimController* controller = Controller(); controller != nullptr && controller->HasTracks())
    controller->BlendAllOutgoingTracks(0.0f, 0.1f, true);
  m_pMonitoredTrack = nullptr;
}

void SAnimator2::setFollowMiddle() {
  m_followMode = kFollowMiddle;
  m_flags &= ~kFollowChangeBits;
  setMovementVelocityFromAnimation();
}

void SAnimator2::setFollowEnd() {
  // Keeps the heading from which the turn at the end begins.
  m_turnStartDirection = m_direction;
  m_followMode = kFollowMoveToTurn;
  m_flags &= ~kFollowChangeBits;
  m_speed = 0.0f;
  if (m_pMonitoredTrack != nullptr) DetachMonitoredTrack();
}

void SAnimator2::setFollowDone() {
  m_followMode = kFollowDone;
  m_forceCompute = 1;
  m_speed = 0.0f;
  m_flags &= ~kFollowChangeBits;
  // Set after the mode bits are cleared, so the mask can't take it away again.
  m_flags |= kFlagFollowDone;
  if (m_pMonitoredTrack != nullptr) DetachMonitoredTrack();
}

bool SAnimator2::endFollowDone() {
  EAnimController* controller = Controller();
  const bool tracks = controller != nullptr && controller->HasTracks();
  // An idle is started only when no portal is involved and no default track is there already.
  if (m_portalMode == 0 && tracks && !controller->IsTrackValid(kTrackFlagDefault)) {
    m_idleCount = 0;
    AnimRef idle;
    const int index = selectRandomIdle();
    if (m_pPerson != nullptr) GetStdAnimRef(m_pPerson, index, idle);
    if (idle.id != 0 && (m_flags & kFlagOptionalAnimPending) == 0) {
      const float blend = m_locomotionState == kSwimming ? 0.0f : kDefaultBlendTime;
      if (m_locomotionState == kSwimming) SetFlag(kFlagTurnTrack, false);
      EACTrack* outgoing = nullptr;
      EACTrack* track = controller->SetTrackAnim(kTrackFlagDefault, idle.id, -1, blend, &outgoing);
      // The old monitored track is let go before the track just displaced by the idle takes its
      // place.
      DetachMonitoredTrack();
      m_pMonitoredTrack = outgoing;
      SetSkillName(idle);
      if (track != nullptr) {
        controller->SetTrackSpeed(track, m_timeMultiplier);
        track->m_animDef.playMode = kAnimPlayLoop;
      }
    }
  }
  m_followState = 2;
  SetFlag(kFlagFollowDone | kFlagShuffleInit, false);
  const int n = m_pRoute != nullptr ? static_cast<int>(m_pRoute->size()) : 0;
  // The walk ends on the last point but one; the final point only shows which way to turn. The
  // position is set exactly there, removing what the frame steps left over.
  if (n >= 2) {
    const EVec2 p = FollowRoutePoint(*m_pRoute, n - 2);
    SetPos(p.x, p.y);
  } else {
    SetPos(getPersonX(), getPersonY());
  }
  // False tells the loop in moveAnimation that no further mode follows.
  return false;
}

// ---- The frame step ----

void SAnimator2::moveAnimation() { moveAnimation(FrameDt()); }

// One frame of the walk: runs the current mode and, whenever it finishes, the next one within the
// same frame, then moves the simulation object along through endMoveAnimation.
void SAnimator2::moveAnimation(float dt) {
  if (m_followState != 1 || m_animState == kAnimSitToIdle || m_pRoute == nullptr) return;
  const int n = static_cast<int>(m_pRoute->size());
  if (n < 2) {
    // A route cut below two points under the walk: the walk is over where the person stands.
    endFollowDone();
    return;
  }
  // Three points with the first two equal leave nothing to walk, so the follow goes straight to
  // the turn towards the last point.
  if (m_routeIndex == 0 && m_firstMoveIndex > 0 && m_portalMode == 0 && n == 3) {
    m_routeIndex = 2;
    setFollowEnd();
  }
  float desired = 0.0f, delta = 0.0f;
  updateDesiredAndDeltaDir(desired, delta);
  // Remembers that this frame's time was already used for turning on the spot, so the walk that
  // may follow doesn't rotate a second time.
  bool turning = false;
  bool done = true;
  // Each mode finishes at most once a frame; the modes only move forward.
  for (int pass = 0; done && pass < 8; ++pass) {
    switch (m_followMode) {
      case kFollowStandToTurn:
        UpdatePortalMode();
        // In portal mode 2 the person walks on without first turning on the spot.
        if (m_portalMode == 2) {
          done = true;
        } else if (delta == 0.0f) {
          m_direction = desired;
          done = true;
        } else {
          done = followStandToTurnUpdate(desired, delta, dt);
          turning = true;
        }
        if (done) {
          // The turn changed the heading, so the difference has to be taken again before the walk
          // uses it.
          updateDesiredAndDeltaDir(desired, delta);
          setFollowMiddle();
        }
        break;
      case kFollowSidestep:
        done = followSidestepUpdate(desired, delta, dt);
        if (done) {
          updateDesiredAndDeltaDir(desired, delta);
          setFollowEnd();
        }
        break;
      case kFollowMiddle:
        // Lets UpdatePortalMode make its check again at its next call.
        m_portalChecked = 0;
        if (m_portalMode == 2) m_portalMode = 0;
        done = followMiddleUpdate(desired, delta, dt);
        if (!turning) {
          if (delta != 0.0f)
            rotateAnimation(dt, desired, delta);
          else
            m_direction = desired;
          updateDesiredAndDeltaDir(desired, delta);
        } else {
          done = false;
        }
        if (done) {
          // The mode changes before the direction is asked for, because getDesiredDir rounds to 45
          // degrees only in the turning mode.
          setFollowEnd();
          updateDesiredAndDeltaDir(desired, delta);
        }
        break;
      case kFollowMoveToTurn:
        if (delta == 0.0f) {
          m_direction = desired;
          done = true;
        } else {
          done = followMoveToTurnUpdate(desired, delta, dt);
        }
        if (done) setFollowDone();
        break;
      case kFollowDone:
        // The last turn goes to the person's own facing instead of a direction taken from the
        // route.
        desired = getPersonDirection();
        delta = getDeltaDirFromDesiredDir(desired);
        if (delta == 0.0f) {
          m_direction = desired;
          done = true;
        } else {
          done = followDoneUpdate(desired, delta, dt);
        }
        if (done) done = endFollowDone();
        break;
      default:
        done = false;
        break;
    }
    // State 2 or 3 set by a mode ends the frame's work at once.
    if (m_followState != 1) break;
  }
  endMoveAnimation();
}

void SAnimator2::endMoveAnimation() {
  if (m_pPerson == nullptr || m_pRoute == nullptr || m_pRoute->size() < 2) return;
  const int n = static_cast<int>(m_pRoute->size());
  const int level = m_pPerson->GetLevel();
  FTilePt p;
  // Once the walk has used up its points, the exact last standing point is taken instead of a
  // rounded position.
  if (m_routeIndex >= n - 1) {
    p = (*m_pRoute)[static_cast<size_t>(n - 2)];
  } else {
    p = FTilePt(FInt(static_cast<int>(std::lround(m_position.x))),
                FInt(static_cast<int>(std::lround(m_position.y))));
    m_pRoute->FindNearestPoint(&p, -1);
  }
  bool ok = true;
  const int width = m_pPerson->GetPersonWidth();
  // Within a person's width of the start no placement test is made, so a person can leave a spot
  // where the test would fail.
  if (p.SquareDist((*m_pRoute)[0]) > width * width) {
    bool onLot = false;
    if (cFixedWorld* world = GetFixedWorld()) onLot = world->GetLogicalLotFromTile(CTilePt(p, level)) != nullptr;
    // Further along, the test is made at the end of the route or on a lot; elsewhere the place is
    // taken as it is.
    if (m_routeIndex >= n - 1 || onLot) ok = m_pPerson->CanPlace(p, level, nullptr, 0);
  }
  if (ok) {
    if (p != m_pPerson->GetLocation()) m_pPerson->Place(p, level, nullptr, 0);
  } else {
    // FollowOneStep answers this state with 0, so the routing learns that the walk is blocked.
    m_followState = 3;
  }
  setPersonDirection(m_direction);
}

// ---- Directions and turn rates ----

float SAnimator2::getDesiredDir() {
  const int n = m_pRoute != nullptr ? static_cast<int>(m_pRoute->size()) : 0;
  // Without a segment the present heading is the answer, which makes the difference 0 and finishes
  // any turn.
  if (n < 2) return m_direction;
  const int i = std::min(m_routeIndex, n - 1);
  EVec2 d;
  if (i <= 0) {
    d = FollowRoutePoint(*m_pRoute, 1) - FollowRoutePoint(*m_pRoute, 0);
    SetFlag(kFlagSegmentDirection, true);
  } else {
    d = FollowRoutePoint(*m_pRoute, i) - FollowRoutePoint(*m_pRoute, i - 1);
    // With smoothing and a segment longer than 5 units the heading aims from the actual position
    // to the point; otherwise it follows the segment. moveTowardsDestination reads the flag set
    // here to choose its step.
    if (IsSmoothRouteEnabled() && FollowMag(d) > 5.0f) {
      d = FollowRoutePoint(*m_pRoute, i) - EVec2(m_position.x, m_position.y);
      SetFlag(kFlagSegmentDirection, false);
    } else {
      SetFlag(kFlagSegmentDirection, true);
    }
  }
  // Two points almost on top of each other give no usable direction, so the heading is kept.
  if (std::fabs(d.x) < 0.001f && std::fabs(d.y) < 0.001f) return m_direction;
  // The y axis is negated: a step of (0, -1) gives an angle of pi/2. moveTowardsDestination undoes
  // this with the negated sine.
  float angle = std::atan2(-d.y, d.x);
  // Rounds to the nearest 45 degrees: 0.9 plus pi/8, divided by pi/4, is about 1.65, so the result
  // is pi/4.
  if (m_followMode == kFollowMoveToTurn)
    angle = std::floor((angle + kFollowPi / 8.0f) / (kFollowPi / 4.0f)) * (kFollowPi / 4.0f);
  return angle;
}

// The shorter way round to the wanted heading. Tiny differences become exactly 0, which the
// callers test for with ==.
float SAnimator2::getDeltaDirFromDesiredDir(float desired) const {
  float delta = desired - m_direction;
  FollowWrapAngle(delta);
  return std::fabs(delta) < 0.0001f ? 0.0f : delta;
}

void SAnimator2::updateDesiredAndDeltaDir(float& desired, float& delta) {
  desired = getDesiredDir();
  delta = getDeltaDirFromDesiredDir(desired);
}

float SAnimator2::GetTurnRate() const {
  if (IsKiteSurfing()) return kFreeMoveKiteSurfTurnRate;
  if (m_followMode == kFollowMiddle || m_portalMode == 2)
    // (The smoothing switch may turn smoothing off as it is asked.)
    return const_cast<SAnimator2*>(this)->IsSmoothRouteEnabled() ? m_movingTurnRate : 2.0f * kFollowPi;
  if (m_animState == kAnimFreeTurn) return kFreeMoveStandingTurnRate;
  if (m_animState >= kAnimFreeMoveOptional && m_animState <= kAnimKiteSurfEnd2)
    return kFreeMoveMovingTurnRate;
  // In radians per second; at this rate half a turn takes about 0.45 s.
  return 2.2f * kFollowPi;
}

// Chooses a turn rate that lets the person reach the next point on an arc, and shows the walk-turn
// track according to how tight that arc is.
void SAnimator2::SetMovingTurnRate(int pointCount, float delta) {
  // Nearly on course, the last rate is kept.
  if (std::fabs(delta) < 0.05f) return;
  EAnimController* controller = Controller();
  const bool tracks = controller != nullptr && controller->HasTracks();
  const auto blendTrack = static_cast<eTrackFlags>(kWalkTurnTrack);
  const int i = std::min(m_routeIndex, pointCount - 1);
  if (m_pRoute == nullptr || i < 0 || i >= static_cast<int>(m_pRoute->size())) return;
  const EVec2 v = FollowRoutePoint(*m_pRoute, i) - EVec2(m_position.x, m_position.y);
  // Closer than 2 units an arc makes no sense, so the rate is made high enough to turn practically
  // at once.
  if (v.x * v.x + v.y * v.y < 4.0f) {
    m_movingTurnRate = 200.0f * kFollowPi;
    if (tracks && controller->IsTrackValid(blendTrack))
      controller->SetTrackIntensity(blendTrack, kFollowHiddenIntensity);
    return;
  }
  // Equals twice the squared sine of the heading error. It nears 0 for an error close to none or
  // to half a turn, where the radius below would grow without bound.
  const float c = 1.0f - std::cos(2.0f * delta);
  if (c <= 0.01f) {
    if (tracks && controller->IsTrackValid(blendTrack))
      controller->SetTrackIntensity(blendTrack, kFollowHiddenIntensity);
    m_movingTurnRate = 2.0f * kFollowPi;
    return;
  }
  // The distance is a chord of the arc, so the radius is distance / (2 sin delta): 10 units at an
  // error of 0.5 rad give about 10.4.
  const float radius = FollowMag(v) / std::sqrt(2.0f * c);
  if (tracks && controller->IsTrackValid(blendTrack)) {
    const bool left = delta < 0.0f;
    controller->UpdateMirrorForTrack(blendTrack, left);
    const bool executingMirrored = (controller->ExecutingFlags() & kTrackFlagMirrored) != 0;
    // The turn track is shifted by half a cycle when its mirroring differs from that of the
    // executing track.
    controller->UpdateTrackPhaseLockOffset(blendTrack, left != executingMirrored ? 0.5f : 0.0f);
  }
  const float styleSpeed = GetMovementVelocityFromStyle(m_walkRunStyle);
  const float w = std::max(m_speed, styleSpeed) / radius * GetTrackScaleVelocityFactor();
  // The arc's own rate is raised to leave a margin: 4 rad/s becomes pi + 8, about 11.1. Slow arcs
  // get the fixed 1.25 pi, and rates above 2 pi are multiplied a hundredfold.
  if (w > 2.0f * kFollowPi)
    m_movingTurnRate = 100.0f * w;
  else if (w < kFollowPi)
    m_movingTurnRate = 1.25f * kFollowPi;
  else
    m_movingTurnRate = kFollowPi + 2.0f * w;
  // The divisor is the length of the full circle walked at the style's speed and the chosen rate,
  // so a tighter turn shows more of the track. The test on the speed keeps that length from being
  // 0.
  if (tracks && controller->IsTrackValid(blendTrack) && styleSpeed > 0.0f)
    controller->SetTrackIntensity(
        blendTrack, 16.0f * GetMinWalkTurnRadius() / (2.0f * kFollowPi * styleSpeed / m_movingTurnRate));
}

// ---- The mode updates ----

bool SAnimator2::followStandToTurnUpdate(float& desired, float& delta, float dt) {
  if (delta == 0.0f) return true;
  // The shuffle is prepared for the difference at the start of the turn, not again on each frame
  // while the flag stands.
  if ((m_flags & kFlagShuffleInit) == 0) initShuffleRotation(delta);
  return rotateAnimation(dt, desired, delta);
}

bool SAnimator2::followMoveToTurnUpdate(float& desired, float& delta, float dt) {
  if ((m_flags & kFlagShuffleInit) == 0) {
    initShuffleRotation(delta);
    // Turns of less than about 6 degrees don't change the animation state.
    if (std::fabs(delta) > 0.1f) setAnimationState();
  }
  return rotateAnimation(dt, desired, delta);
}

bool SAnimator2::followDoneUpdate(float& desired, float& delta, float dt) {
  if (delta > 0.01f) {
    if ((m_flags & kFlagShuffleInit) == 0) initShuffleRotation(delta);
    return rotateAnimation(dt, desired, delta);
  }
  m_direction = desired;
  return true;
}

// Walks as far along the route as the frame's time allows, carrying what is left over a point into
// the next segment. True once the index reaches the last point, which is never walked to.
bool SAnimator2::followMiddleUpdate(float& desired, float& delta, float dt) {
  const int n = static_cast<int>(m_pRoute->size());
  const int last = n - 1;
  float remaining = dt;
  EAnimController* controller = Controller();
  const bool tracks = controller != nullptr && controller->HasTracks();
  const auto blendTrack = static_cast<eTrackFlags>(kWalkTurnTrack);
  while (remaining > 0.0f && m_routeIndex < last) {
    // Indexes up to m_firstMoveIndex have no segment to walk and are just counted past. A refused
    // move marks the follow as failed and leaves the rest of the frame unused.
    if (m_routeIndex > m_firstMoveIndex && !advanceAlongNode(remaining)) {
      m_followState = 3;
      return false;
    }
    // Below 22.5 degrees of heading error the turn track is hidden but kept alive.
    if (std::fabs(delta) < kFollowPi / 8.0f && tracks && controller->IsTrackValid(blendTrack))
      controller->SetTrackIntensity(blendTrack, kFollowHiddenIntensity);
    // Time left over means that the point was reached; 0 means that the step ended on the way
    // there, which also ends the loop.
    if (remaining > 0.0f) {
      ++m_routeIndex;
      updateDesiredAndDeltaDir(desired, delta);
      SetMovingTurnRate(n, delta);
    }
  }
  return m_routeIndex >= n - 1;
}

bool SAnimator2::followSidestepUpdate(float& desired, float& delta, float dt) {
  const int n = static_cast<int>(m_pRoute->size());
  if ((m_flags & kFlagWalkRunStarted) != 0) {
    EAnimController* controller = Controller();
    const float position =
        controller != nullptr && controller->HasTracks() ? controller->GetTrackPos(kTrackFlagExecuting) : 0.0f;
    // At twice the normal speed or more the start and stop phases are skipped; otherwise the
    // executing track's position leads from start to the steady step, to stop and back to start.
    if (m_timeMultiplier * m_speedFactor >= 2.0f)
      m_walkRunStyle = kStyleSidestep;
    else if (m_walkRunStyle == kStyleSidestepStart && position > kSidestepStartMotionTrackPos)
      m_walkRunStyle = kStyleSidestep;
    else if (m_walkRunStyle == kStyleSidestep && position > kSidestepStopMotionTrackPos)
      m_walkRunStyle = kStyleSidestepStop;
    else if (m_walkRunStyle == kStyleSidestepStop && position <= kSidestepStartMotionTrackPos)
      m_walkRunStyle = kStyleSidestepStart;
  }
  if (m_routeIndex == 0) m_routeIndex = 1;
  float remaining = dt;
  while (remaining > 0.0f && m_routeIndex < n - 1) {
    if (m_routeIndex > m_firstMoveIndex) sidestepAlongNode(remaining);
    if (remaining > 0.0f) {
      ++m_routeIndex;
      updateDesiredAndDeltaDir(desired, delta);
    }
  }
  if (m_routeIndex >= n - 1) {
    m_motionParam = 0.0f;
    return true;
  }
  // While sidestepping the motion parameter carries the heading difference, not a share of the
  // speed as in the ordinary walk.
  m_motionParam = delta;
  return false;
}

// ---- Moving along the points ----

bool SAnimator2::advanceAlongNode(float& remaining) {
  const int i = m_routeIndex;
  const EVec2 seg = FollowRoutePoint(*m_pRoute, i) - FollowRoutePoint(*m_pRoute, i - 1);
  // A segment shorter than 2 units counts as walked and uses no time, so the caller goes on to the
  // next point.
  if (seg.x * seg.x + seg.y * seg.y < 4.0f) return true;
  // Comes before the move because it may change the style from which the move takes its speed.
  if (IsSmoothRouteEnabled()) UpdateWalkRunStyleForMovingTurns();
  return moveTowardsDestination(remaining, FollowRoutePoint(*m_pRoute, i));
}

// Moves towards the target for the time given and leaves in remaining what was not used. False
// means that the ground refused the move.
bool SAnimator2::moveTowardsDestination(float& remaining, const EVec2& target) {
  const float v = GetMovementVelocityFromStyle(m_walkRunStyle) * GetTrackScaleVelocityFactor();
  const EVec2 here(m_position.x, m_position.y);
  const EVec2 d = target - here;
  const float dist = FollowMag(d);
  // Already there: the time stays untouched, so the caller continues with the next point in the
  // same frame.
  if (dist < 0.0001f) {
    DetachMonitoredTrack();
    SetFlag(kFlagWalkFade, false);
    m_motionParam = 0.0f;
    return true;
  }
  const EVec2 u = d * (1.0f / dist);
  // Seconds to reach full speed or to brake from it: 1.0 running, 0.3 for the second run style and
  // 0.1 otherwise. They are divided by the animation rate below, so at double speed they halve.
  float ramp = m_walkRunStyle == kStyleRun ? 1.0f : m_walkRunStyle == kStyleRun2 ? 0.3f : 0.1f;
  float stop = 0.1f;
  const float rate = m_timeMultiplier * m_speedFactor;
  // Avoids the division by 0; the huge time leaves the speed practically unchanged.
  if (rate == 0.0f) {
    ramp = stop = kFollowFrozenTime;
  } else {
    ramp /= rate;
    stop /= rate;
  }
  const float speed = getUseSpeed(v, ramp, dist, remaining);
  EnableWalkFade(m_flags, dist, v, stop);
  m_speed = speed;
  const float step = speed * remaining;
  bool ok;
  if (step > dist && step > 0.0f) {
    ok = UpdatePos(target);
    if (ok) {
      // Keeps the share of time beyond the point: a step of 5 over a distance of 3 leaves 2/5 of
      // it.
      remaining *= (step - dist) / step;
    } else {
      // When the target itself is refused, half the way is tried. If that works, the time is
      // charged for the half alone: with step 5 and distance 3, 0.7 of it stays.
      ok = UpdatePos(here + u * (dist / 2.0f));
      remaining *= (step - dist / 2.0f) / step;
    }
  } else {
    // Along the animation's direction while it still turns towards the point (the momentum
    // walk); straight at the point when the turn towards it is done within this step: at a
    // game speed of twice normal or more every turn is done in its frame, and a step along the
    // direction of the point just passed would leave the route by up to a frame's walk.
    EVec2 along = u;
    if (IsSmoothRouteEnabled() && (m_flags & kFlagSegmentDirection) == 0) {
      float turn = std::atan2(-u.y, u.x) - m_direction;
      FollowWrapAngle(turn);
      const bool turnsAtOnce = rate >= 2.0f || remaining * GetTurnRate() >= std::fabs(turn);
      if (!turnsAtOnce) along = EVec2(std::cos(m_direction), std::sin(-m_direction));
    }
    remaining = 0.0f;
    ok = UpdatePos(here + along * step);
  }
  // In the ordinary walk this is the share of full speed, from standing at 0 to 1 at full speed;
  // in other modes it is 0.
  m_motionParam = m_followMode == kFollowMiddle && v > 0.0f ? speed / v : 0.0f;
  return ok;
}

float SAnimator2::getUseSpeed(float v, float rampTime, float dist, float dt) const {
  const int n = m_pRoute != nullptr ? static_cast<int>(m_pRoute->size()) : 0;
  // Braking evenly from v over the ramp needs half of v times the ramp: at v 40 and 0.1 s the
  // deceleration is 400 and the distance 2.
  const float a = -v / rampTime;
  const float stopDistance = 0.5f * a * rampTime * rampTime + v * rampTime;
  const float current = m_speed;
  float speed;
  // Braking starts only on the way to the last standing point; at earlier points the speed is
  // held.
  if (m_routeIndex >= n - 2 && dist < stopDistance) {
    // Speed from which the remaining distance is just enough to stop: with the figures above, at
    // distance 0.5 the root of 1600 - 800 * 1.5 is 20. The max guards the root against a negative
    // rest.
    if (m_pPerson == nullptr || m_pPerson->GetData(kFollowAttrArrivalFacing) == 0)
      speed = 1.001f * std::sqrt(std::max(0.0f, v * v + 2.0f * a * (stopDistance - dist)));
    else if (m_portalMode == 1)
      speed = v;
    else
      speed = v * std::max(0.3f, std::sqrt(dist / stopDistance));
    speed = std::min(speed, v);
  } else if (current > v) {
    // Too fast for the style, for instance after a change from run to walk, the speed falls at
    // half the braking rate and not below v.
    speed = std::max(current + 0.5f * a * dt, v);
  } else {
    // As a is negative, this speeds up: from rest at v 40 with a 0.1 s ramp, a frame of 0.05 s
    // reaches 20.
    speed = std::min(current - a * dt, v);
  }
  return speed;
}

// Touches only kFlagWalkFade in the flags. It is off before the last standing point's segment, on
// within stopping distance in that segment and on past it, unless portal mode 1 or disabled
// smoothing forbids it.
void SAnimator2::EnableWalkFade(uint32_t& flags, float dist, float v, float stopTime) const {
  const int n = m_pRoute != nullptr ? static_cast<int>(m_pRoute->size()) : 0;
  const bool allowed = m_portalMode != 1 && const_cast<SAnimator2*>(this)->IsSmoothRouteEnabled();
  bool on;
  if (m_routeIndex < n - 2) {
    on = false;
  } else if (m_routeIndex == n - 2) {
    const float stopDistance = 0.5f * (-v / stopTime) * stopTime * stopTime + v * stopTime;
    on = stopDistance > 0.0f && dist / stopDistance < 1.0f && allowed;
  } else {
    on = allowed;
  }
  flags = on ? (flags | kFlagWalkFade) : (flags & ~kFlagWalkFade);
}

// Moves at constant speed, without ramps. Reached points are set directly, while steps between
// them go through UpdatePos and its ground test.
void SAnimator2::sidestepAlongNode(float& remaining) {
  const float v = GetMovementVelocityFromStyle(m_walkRunStyle) * GetTrackScaleVelocityFactor();
  const EVec2 target = FollowRoutePoint(*m_pRoute, m_routeIndex);
  const EVec2 here(m_position.x, m_position.y);
  const EVec2 d = target - here;
  const float dist = FollowMag(d);
  if (dist < 0.0001f) {
    SetPos(target.x, target.y);
    return;
  }
  const float step = v * remaining;
  if (step > dist && step > 0.0f) {
    // The unused share of the time goes back to the caller for the next segment.
    remaining *= (step - dist) / step;
    SetPos(target.x, target.y);
  } else {
    remaining = 0.0f;
    UpdatePos(here + d * (step / dist));
  }
}

// ---- Portals and auto-run ----

void SAnimator2::UpdatePortalMode() {
  // Checked once until the mark is cleared, which the walking mode and EndFollow do; further calls
  // would otherwise advance the mode again.
  if (m_portalChecked != 0) return;
  // Moves mode 1 to 2 and 2 to 0, and leaves 0 alone. Mode 2 is what lets the next follow start
  // without a turn on the spot.
  const auto advance = [this] {
    if (m_portalMode == 1) {
      m_portalMode = 2;
      if (!GetPlayerControl()) UpdateNPCAutoRun();
    } else if (m_portalMode == 2) {
      m_portalMode = 0;
    }
  };
  const int n = m_pRoute != nullptr ? static_cast<int>(m_pRoute->size()) : 0;
  // A route with nothing further stacked behind it, or with too few points, can't lead on through
  // a portal, so an earlier mode just runs out.
  if (m_pPerson == nullptr || m_pPerson->GetRouteStackSize() < 2 || n < 3) {
    advance();
  } else {
    const int level = m_pPerson->GetLevel();
    const int room = m_pPerson->GetRoom();
    cFixedWorld* world = GetFixedWorld();
    // Outside any room, or without a world, the mode stays as it is, though the check still counts
    // as made.
    if (world != nullptr && room != 0) {
      // Compares the room of the last standing point with the person's: a different one means that
      // this route leads out of the room, which is mode 1.
      if (world->ResolveRoomID((*m_pRoute)[static_cast<size_t>(n - 2)], level) == room)
        advance();
      else
        m_portalMode = 1;
    }
  }
  m_portalChecked = 1;
}

// Fits the style of an auto-running person to where it is: walking in rooms, running outside. True
// tells UpdateNPCAutoRun to set the animation again.
bool SAnimator2::UpdateNPCAutoRunState() {
  if (m_autoRunState == 0 || m_optionalMotionSet != 0) return false;
  const bool indoors = m_pPerson != nullptr && m_pPerson->GetRoom() != 0;
  if (indoors) {
    if (m_walkRunStyle == kStyleWalk) return false;
    // The alternative walk is kept indoors but still answers true.
    if (m_walkRunStyle != kStyleAltWalk) m_walkRunStyle = kStyleWalk;
    return true;
  }
  if (m_walkRunStyle == kStyleRun || m_walkRunStyle == kStyleRun2) return false;
  m_walkRunStyle = kStyleRun;
  return true;
}

void SAnimator2::UpdateNPCAutoRun() {
  if (!UpdateNPCAutoRunState()) return;
  // Taken after the style changed, so the speed belongs to the animation chosen next.
  setMovementVelocityFromAnimation();
  AnimRef anim;
  getWalkRunSkillID(anim);
  if (anim.id == 0) return;
  EAnimController* controller = Controller();
  if (controller != nullptr && controller->HasTracks()) {
    // Read before the animation is replaced, so the new one continues at the same point of the
    // stride.
    const float position = controller->GetTrackPos(kTrackFlagExecuting);
    if (EACTrack* track = controller->SetTrackAnim(kTrackFlagLocomotion, anim.id, kTrackBlendSmooth,
                                                   kWalkRunBlendTime, nullptr))
      controller->SetTrackPos(track, position, true);
  }
  SetSkillName(anim);
}

// Undoes StartAutoRun. When no auto-run is active the person's walk style is left as it was set.
bool SAnimator2::EndAutoRun() {
  if (m_autoRunState != 1) return false;
  if (m_pPerson != nullptr) m_pPerson->SetData(kFollowAttrWalkStyle, 0);
  m_autoRunState = 0;
  return true;
}
