// The person animator's overlay animations, preloading, the standard animations of the
// locomotion states, motive idles, kite surfing and the swirl of an outfit change.
#include <cmath>
#include <cstdlib>

#include "engine/anim/EAnimController.h"
#include "engine/core/EEngine.h"
#include "engine/resource/EAnimManager.h"
#include "game/animation/SAnimator2.h"
#include "game/simulator/needs/CommodityManager.h"
#include "game/simulator/objects/TreeTable.h"
#include "game/simulator/persons/Interaction.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/cSimulator.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/cXPerson.h"
#include "game/simulator/persons/cXPersonAnimRefs.h"

namespace {

// These three values are the results of PreloadOnly; a caller tells "not a preload" from a
// finished one by the done flag, as the error value only comes back with done still false.
constexpr int kOverPrimTrue = 1;
constexpr int kOverPrimFalse = 0;
constexpr int kOverPrimError = -1;
// The trait that keeps a burning person from its burning animations.
constexpr uint32_t kTraitFireproof = 0x11000007;
constexpr int kKiteBoardSlot = 2;

}  // namespace

// ---- Overlays ----

bool SAnimator2::OverlayAnimPlaying(const std::pair<uint32_t, bool>& key) const {
  // The key pairs the animation id with the mirrored flag, so the same animation may run plain and
  // mirrored as two separate overlays.
  return m_overlayAnims.count(key) != 0;
}

// The index returned counts from the first overlay track, not from the controller's first track;
// -1 means the key is not listed.
int SAnimator2::GetOverlayTrackindex(const std::pair<uint32_t, bool>& key) const {
  const auto it = m_overlayAnims.find(key);
  return it == m_overlayAnims.end() ? -1 : static_cast<int>(it->second);
}

// emplace leaves an entry that is already there untouched, so a new index for a listed key would
// be dropped. StartOverlay checks for the key first.
void SAnimator2::AddOverlayAnim(const std::pair<uint32_t, bool>& key, uint32_t index) {
  m_overlayAnims.emplace(key, index);
}

void SAnimator2::RemoveOveralyAnim(const std::pair<uint32_t, bool>& key) { m_overlayAnims.erase(key); }

// Without a parameter block the overlay starts unmirrored.
bool SAnimator2::StartOverlay(unsigned int anim, const AnimateNewParam* param) {
  return StartOverlay(anim, param != nullptr && param->GetMirrored());
}

// Puts the animation on an overlay track at full intensity and lists it under its key. An overlay
// already listed counts as started and is not restarted.
bool SAnimator2::StartOverlay(unsigned int anim, bool mirrored) {
  const auto key = std::make_pair(static_cast<uint32_t>(anim), mirrored);
  if (OverlayAnimPlaying(key)) return true;
  EAnimController* controller = Controller();
  if (controller == nullptr || !controller->HasTracks()) return false;
  // The controller numbers its main tracks before the overlays: with 5 main tracks, an open index
  // of 7 is overlay 2, while an index below 5 means none is open.
  const int open = controller->GetOpenOverlayTrackIndex();
  // Every overlay busy: the controller offers overlay 0, whose animation is replaced.
  const int i = open >= controller->GetMainTrackCount() ? open - controller->GetMainTrackCount() : 0;
  EACTrack* track = controller->SetTrackAnim(eTrackFlags(controller->GetOverlayTrackFlag(i)), anim,
                                             kTrackBlendDefault, -1.0f, nullptr);
  // Nothing has been listed yet at this point, so a refused animation can be asked for again
  // later.
  if (track == nullptr) return false;
  track->SetTrackFlag(kTrackFlagMirrored, mirrored);
  controller->SetTrackIntensity(track, 1.0f, true);
  AddOverlayAnim(key, static_cast<uint32_t>(i));
  // The elapsed time and its remainder belong to the overlay index and must start from zero with
  // the new animation; the range check keeps the index within kOverlayTracks.
  if (i >= 0 && i < kOverlayTracks) {
    m_overlayElapsedMs[i] = 0;
    m_overlayTimeRemainder[i] = 0.0f;
  }
  return true;
}

// An overlay that is not listed counts as stopped and gives true. When the track cannot be reached
// the result is false and the entry stays listed, so the call can be repeated.
bool SAnimator2::StopOverlay(unsigned int anim, bool mirrored) {
  const auto key = std::make_pair(static_cast<uint32_t>(anim), mirrored);
  const int i = GetOverlayTrackindex(key);
  if (i < 0) return true;
  EAnimController* controller = Controller();
  EACTrack* track = controller != nullptr && controller->HasTracks() ? controller->GetOverlayTrack(i) : nullptr;
  if (track == nullptr) return false;
  controller->StopTrack(track);
  RemoveOveralyAnim(key);
  return true;
}

// ---- Preloading ----

int SAnimator2::PreloadOnly(bool& done, const AnimateNewParam* param, AnimRef& anim, StackElem* frame) {
  // Handles a primitive that only asks for its animation to be loaded. If done is still false on
  // return, the request was not a preload and the caller has to carry on with it.
  done = false;
  if (!param->GetPreloadOnly()) return kOverPrimError;
  const int r = resolveSkillForPrimitive(frame, param, anim);
  // An animation that cannot be resolved ends the primitive with true, so a failed preload is not
  // reported as an error.
  if (r == kOverPrimError) {
    done = true;
    return kOverPrimTrue;
  }
  // Only a socialization stops here on a false result; any other request goes on and tries to
  // preload whatever id the animation reference holds.
  if (r == kOverPrimFalse && param->GetSocialization()) {
    done = true;
    return kOverPrimFalse;
  }
  PreloadEvents(anim);
  done = true;
  return PreloadAnimId(anim.id) ? kOverPrimTrue : kOverPrimFalse;
}

// True means the animation is held at the moment of return. False covers id 0, a disabled manager
// and an unknown id, but also an animation that was requested and is not held yet.
bool SAnimator2::PreloadAnimId(uint32_t id) {
  if (id == 0 || !_animman.IsEnabled() || !_animman.IsValid(id)) return false;
  AnimRef anim;
  anim.id = id;
  PreloadAnim(anim);
  return IsAnimHeld(id);
}

// Moves each kept animation from state 1 (asked for) to state 2 once it is held; entries in other
// states are left alone.
void SAnimator2::CheckAnimPreload() {
  for (auto& kept : m_preloadedAnims)
    if (kept.second == 1 && IsAnimHeld(kept.first)) kept.second = 2;
}

// Asks whether each waiting animation is held instead of trusting state 1 alone, so the answer is
// right even if CheckAnimPreload has not run since the loading ended.
bool SAnimator2::IsAnyAnimPreloading() const {
  for (const auto& kept : m_preloadedAnims)
    if (kept.second == 1 && !IsAnimHeld(kept.first)) return true;
  return false;
}

// ---- Locomotion and motive idles ----

int SAnimator2::GetLocomotionAnimIndex(int index) const {
  // Swaps a standard animation index for the one that suits the person's state. Apply it once to
  // an index: in the water 14 becomes 78, but 78 passed in again falls to the default and becomes
  // 83.
  switch (m_locomotionState) {
    case kOnGround: {
      if (m_pPerson == nullptr || !m_pPerson->IsBurning()) return index;
      const Neighbor* record = m_pPerson->GetNeighbor();
      // A burning person without a neighbour record cannot have the trait and so gets the burning
      // animations.
      if (record != nullptr && record->HasTrait(kTraitFireproof)) return index;
      if (index == 18 || index == 20 || index == 59) return 100;
      if (index == 21) return 101;
      return index;
    }
    // Burning is not looked at here, and every index without a case of its own becomes 83.
    case kSwimming:
      switch (index) {
        case 14: return 78;
        case 8: case 29: return 79;
        case 6: case 31: return 80;
        case 17: case 33: return 81;
        case 4: case 35: return 82;
        case 18: case 20: case 59: return 84;
        case 21: return 85;
        case 49: case 50: return 86;
        default: return 83;
      }
    default: return index;
  }
}

// Chooses an idle to play in place of the default one and returns whether there is one; out holds
// the default whenever the result is false.
bool SAnimator2::SelectOptionalIdle(int& out) {
  out = kStdDefaultIdle;
  if (m_pPerson == nullptr || m_idleState != 0 || m_locomotionState == kSwimming || m_pPerson->IsGhost())
    return false;
  // With nothing carried in slot 0, or no service to name its kind, the kind is 0 and blocks
  // nothing.
  const int kind = m_pPerson->GetContainedObject(0) != nullptr && Services().carriedObjectKind != nullptr
                       ? Services().carriedObjectKind(m_pPerson->GetContainedObject(0))
                       : 0;
  if (kind == 108 || kind == 109) return false;
  const bool burning = m_pPerson->IsBurning();
  // A burning person need not wait for the idle timer. One with the fireproof trait skips the wait
  // too, but then goes on to the motive idles below.
  if (m_idleWaitTimer <= kIdleAnimWaitTime && !burning) return false;
  const Neighbor* record = m_pPerson->GetNeighbor();
  if (burning && (record == nullptr || !record->HasTrait(kTraitFireproof))) {
    out = GetLocomotionAnimIndex((std::rand() & 1) == 0 ? 103 : 104);
  } else if (Simulation::CommodityManager* commodities = m_pPerson->GetCommodityManager()) {
    const uint32_t motive = static_cast<uint32_t>(commodities->GetCurrentCriticalMotive());
    // The thought balloon is requested before the motive is matched, so it does not depend on an
    // idle being found.
    commodities->ShowCurrentCriticalMotiveThoughtBalloon();
    if (motive == 0x01000000u) out = GetLocomotionAnimIndex(58);
    else if (motive == 0x01000001u) out = GetLocomotionAnimIndex(62);
    else if (motive == 0x01000002u) out = GetLocomotionAnimIndex(60);
  }
  // A person whose standard table has no animation for the idle has no such idle (an empty
  // animation would be waited for for ever).
  if (out != kStdDefaultIdle) {
    AnimRef anim;
    GetStdAnimRef(m_pPerson, out, anim);
    if (anim.id == 0) out = kStdDefaultIdle;
  }
  return out != kStdDefaultIdle;
}

// ---- Kite surfing ----

void SAnimator2::EnterKiteSurfingMode() {
  const cSimulator* simulator = GetSimulator();
  // The tick count kept here is the start of the current loop period, which UpdateKiteSurfingLoop
  // measures from.
  m_kiteSurfState = simulator != nullptr ? simulator->GetTicks() : 0;
}

// The kite board is the person's containment slot 2. Its interaction of the entry is queued on
// the person when the person passes the entry's check tree (an entry without one is open).
void SAnimator2::QueueKiteBoardInteraction(int entryIndex, const short* stackVars) {
  cXPerson* person = m_pPerson;
  cXObject* board = person != nullptr ? person->GetContainedObject(kKiteBoardSlot) : nullptr;
  if (board == nullptr) return;
  ITreeTable* table = board->GetTreeTab();
  ITreeTableEntry* entry = table != nullptr ? table->GetEntryByIndex(entryIndex) : nullptr;
  if (entry == nullptr) return;
  const short check = entry->GetCheckTreeID();
  if (check != 0 && !person->RunCheckTree(board->GetBehavior(), board->GetObjectID(), check, nullptr))
    return;
  Interaction action(person, board, entryIndex, 2);
  action.SetStackVars(stackVars);
  person->AddAction(&action, false);
}

// Only queues the board's leaving interaction; the animation state and the stored tick count are
// not touched here.
void SAnimator2::LeaveKiteSurfingMode() {
  const short leaving[4] = {0, 0, 0, 0};
  QueueKiteBoardInteraction(kKiteBoardLeaveEntry, leaving);
}

void SAnimator2::UpdateKiteSurfingLoop() {
  const cSimulator* simulator = GetSimulator();
  if (simulator == nullptr) return;
  const int period = 5 * cSimulator::TICKS_PER_MINUTE;
  if (simulator->GetTicks() - m_kiteSurfState < period) return;
  // Advancing by the period instead of taking the current tick keeps the rhythm from drifting:
  // started at tick 1000 and called 7 ticks late, the next one is still due two periods after
  // 1000. After a long gap each call queues one loop until the count has caught up.
  m_kiteSurfState += period;
  const short looping[4] = {kKiteBoardLoopEntry, 0, 0, 0};
  QueueKiteBoardInteraction(kKiteBoardLoopEntry, looping);
}

// Turns towards the desired facing until rotateAnimation reports it reached, then drops the wish.
// The person's direction is written on each call, turning or not.
void SAnimator2::updateKiteSurfOrientation() {
  const float dt = FrameDt();
  if (m_desiredFacing != kNoFacing) {
    const float delta = getDeltaDirFromDesiredDir(m_desiredFacing);
    if (std::fabs(delta) > 1e-10f && rotateAnimation(dt, m_desiredFacing, delta)) m_desiredFacing = kNoFacing;
  }
  setPersonDirection(m_direction);
}

// Moves the person by a velocity kept between frames: thrust along the facing, less drag, gives
// the new velocity and then the position. A tile that refuses the person puts the old position
// back.
void SAnimator2::updateKiteSurfPosition() {
  const float dt = FrameDt();
  const float d = m_direction;
  // f is the facing and side lies at a right angle to it: for a direction of 0 they are (1, 0) and
  // (0, 1).
  const EVec3 f(std::cos(-d), std::sin(-d), 0.0f);
  const EVec3 side(std::cos(3.14159265f / 2.0f - d), std::sin(3.14159265f / 2.0f - d), 0.0f);
  float k = 0.2f;
  EVec3 force(0.0f, 0.0f, 0.0f);
  if (m_animState >= 14 && m_animState <= 20) force = f * 40.0f;
  else if (m_animState == 13) force = f * 20.0f;
  else if (m_animState == 9) k = 0.4f;
  EVec3& v = m_motionVelocity;
  const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  if (length > 0.0f) {
    const EVec3 u = v * (1.0f / length);
    const float forward = u.x * f.x + u.y * f.y;
    const float sideways = u.x * side.x + u.y * side.y;
    // As u has length 1, forward and sideways squared are the shares of the motion along each
    // axis. With k at 0.2 the drag is 0.16 v straight ahead but 0.5 v sideways, so a slide dies
    // out faster than a glide.
    force = force - v * (0.8f * k * forward * forward);
    force = force - v * (2.5f * k * sideways * sideways);
  }
  v = v + force * dt;
  const float squared = v.x * v.x + v.y * v.y + v.z * v.z;
  // Drag shrinks with the speed and would never quite bring it to zero, so below about 0.03 units
  // a second the motion is ended here.
  if (squared < 0.001f && squared != 0.0f) v = EVec3(0.0f, 0.0f, 0.0f);
  const EVec3 old = m_position;
  UpdatePos(EVec2(m_position.x + v.x * dt, m_position.y + v.y * dt));
  const float speed = std::sqrt(v.x * v.x + v.y * v.y);
  EAnimController* controller = Controller();
  // 250 is the speed at which the thrust of 40 balances the forward drag (40 / 0.16), so the
  // animation plays at its normal rate at full speed. State 13, with a thrust of 20, levels out at
  // 125 and half that rate.
  if ((m_animState == 13 || m_animState == 14 || m_animState == 16 || m_animState == 19) &&
      controller != nullptr && controller->HasTracks() && controller->GetExecutingTrack() != nullptr)
    controller->SetTrackSpeed(kTrackFlagExecuting, speed / 250.0f);
  if (m_pPerson == nullptr) return;
  EVec3 to = m_position;
  if (CheckCollision(old, to)) v = EVec3(0.0f, 0.0f, 0.0f);
  // A tile is 16 units and the position is rounded to the nearest tile point: 167 gives 10 and 168
  // gives 11.
  const FTilePt point(static_cast<int>(std::lround(m_position.x / 16.0f)),
                      static_cast<int>(std::lround(m_position.y / 16.0f)));
  // This has to come before Place and the mileage, so that a refused step neither moves the person
  // nor counts as distance.
  if (!m_pPerson->CanPlace(point, m_pPerson->GetLevel(), nullptr, 0)) {
    m_position = old;
    v = EVec3(0.0f, 0.0f, 0.0f);
    return;
  }
  m_pPerson->Place(point, 1, nullptr, 0);
  const float dx = m_position.x - old.x, dy = m_position.y - old.y;
  if (Neighbor* record = m_pPerson->GetNeighbor())
    record->AddKiteSurfMilage(static_cast<short>(std::sqrt(dx * dx + dy * dy)));
}

// Maps the state to a standard animation, the track it runs on and a value for the board. States
// 15 to 20 keep the move-turn track set at the top, and a state without a case changes nothing.
void SAnimator2::handleKiteSurfAnimation() {
  int index = -1;
  int track = kTrackFlagMoveTurn;
  int board = 0;
  switch (m_animState) {
    case 9: index = 88, track = kTrackFlagDefault, board = 0; break;
    case 13: case 14: index = 89, track = kTrackFlagLocomotion, board = 1; break;
    case 15: index = 90, board = 3; break;
    case 16: index = 91, board = 2; break;
    case 17: index = 92, board = 4; break;
    case 18: index = 93, board = 6; break;
    case 19: index = 94, board = 5; break;
    case 20: index = 95, board = 7; break;
    default: return;
  }
  AnimRef anim;
  if (m_pPerson == nullptr) return;
  GetStdAnimRef(m_pPerson, index, anim);
  EAnimController* controller = Controller();
  if (anim.id == 0 || controller == nullptr || !controller->HasTracks()) return;
  // An animation that is already executing is left to run; setting it again on each call would
  // start it over. The board's value is therefore written only when the animation changes.
  if (controller->GetExecutingTrack() != nullptr && controller->GetTrackAnimId(kTrackFlagExecuting) == anim.id)
    return;
  controller->SetTrackAnim(eTrackFlags(track), anim.id, kTrackBlendDefault, -1.0f, nullptr);
  if (cXObject* kiteBoard = m_pPerson->GetContainedObject(kKiteBoardSlot)) kiteBoard->SetData(0, board);
}

// Takes one step from the current state towards the desired one, passing through the start and end
// states around each loop.
void SAnimator2::updateKiteSurfFreeMoveState() {
  if (m_animState == m_desiredAnimState) return;
  EAnimController* controller = Controller();
  // With no controller or no executing track there is nothing to wait for, so the state counts as
  // complete and cannot hang.
  const bool complete = controller == nullptr || !controller->HasTracks() ||
                        controller->GetExecutingTrack() == nullptr ||
                        controller->IsTrackAnimComplete(kTrackFlagExecuting);
  // Leaving the standing state first silences the person's sounds.
  if (m_animState == kAnimFreeIdle && cXObject::sPresentationHooks.quietBySourceID != nullptr)
    cXObject::sPresentationHooks.quietBySourceID(m_pPerson->GetID());
  // The order of the cases matters: a completed start or end moves on before the desired state is
  // looked at. From idle towards the loop, the first call gives the start, later calls stay there
  // while it plays, and its completion gives the loop. Going from one loop to the other enters the
  // other's start directly, without the end state.
  const int s = m_animState;
  if (s == kAnimKiteSurfStart && complete) m_animState = kAnimKiteSurfLoop;
  else if (s == kAnimKiteSurfStart2 && complete) m_animState = kAnimKiteSurfLoop2;
  else if ((s == kAnimKiteSurfEnd || s == kAnimKiteSurfEnd2) && complete) m_animState = kAnimFreeIdle;
  else if (m_desiredAnimState == kAnimKiteSurfLoop) m_animState = kAnimKiteSurfStart;
  else if (m_desiredAnimState == kAnimKiteSurfLoop2) m_animState = kAnimKiteSurfStart2;
  else if (s == kAnimKiteSurfLoop) m_animState = kAnimKiteSurfEnd;
  else if (s == kAnimKiteSurfLoop2) m_animState = kAnimKiteSurfEnd2;
  else m_animState = m_desiredAnimState;
}
