/*
 * Sets up and drives the animators of adults, children and babies on top of the shared SAnimator2.
 * The factory picks the class from a person type, Initialize then binds the person and the bone
 * numbers of that kind, and the later calls work on the person's animation controller. The
 * per-node weight arrays are static, shared by every animator of a kind and filled once during
 * static initialization. Carrying uses them to confine its track to the arms, while movement
 * speeds and turning are answered per kind.
 */
#include "game/animation/TukAnimators.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

#include "engine/anim/EAnimController.h"
#include "engine/resource/EResourceManager.h"
#include "game/animation/AnimatorFactory.h"
#include "game/animation/AwarenessManager.h"
#include "game/animation/IBaseETuk.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/cXPerson.h"
#include "game/simulator/persons/cXPersonAnimRefs.h"

namespace {

constexpr float kKindPi = 3.14159265358979f;
constexpr int kCarryStdAnim = 38;

// Each array must have AdultTukAnimator::kNodeArraySize entries and each node must lie below that
// size, as neither is checked. Listed nodes weigh 1 and the rest 0.
void FillNodes(float* array, std::initializer_list<int> nodes) {
  std::memset(array, 0, sizeof(float) * AdultTukAnimator::kNodeArraySize);
  for (int node : nodes) array[node] = 1.0f;
}

// The bones of a kind: root translation and rotation bones, then the nodes of BoneIdx 0, 1, 2, 3,
// 4, 10 and 11.
struct KindBones {
  int rootTrans;
  int rootRot;
  int nodes[7];
};
// Entry i of KindBones::nodes belongs to the BoneIdx in entry i here, so the orders must match: an
// adult's sixth node, 5, goes to BoneIdx 10.
constexpr int kKindBoneSlots[7] = {0, 1, 2, 3, 4, 10, 11};
constexpr KindBones kAdultBones = {0, 0, {56, 17, 27, 2, 12, 5, 9}};
constexpr KindBones kChildBones = {0, 0, {56, 17, 27, 2, 12, 5, 9}};
// Babies use a different node numbering and, unlike the other two kinds, separate root bones for
// translation and rotation.
constexpr KindBones kBabyBones = {0, 1, {2, 3, 8, 6, 7, 5, 4}};

bool InitializeKind(SAnimator2& animator, cXPerson* person, const KindBones& bones) {
  // The qualified name runs the base version directly, so the call cannot come back to the kind's
  // own Initialize, which is what leads here.
  const bool ok = animator.SAnimator2::Initialize(person);
  if (person != nullptr) {
    EAnimController& controller = person->GetAnimController();
    controller.SetRootTransBone(bones.rootTrans);
    controller.SetRootRotBone(bones.rootRot);
  }
  for (int i = 0; i < 7; ++i)
    animator.SetBoneIndex(SAnimator::BoneIdx(kKindBoneSlots[i]), bones.nodes[i]);
  // The awareness manager learns the head and torso nodes just set.
  animator.GetAwarenessManager()->Init(&animator,
                                       person != nullptr ? &person->GetAnimController() : nullptr);
  // The bones are set whatever the base returned, and also without a person; only the controller's
  // root bones need one.
  return ok;
}

struct StaticElements {
  StaticElements() {
    AdultTukAnimator::InitStaticAnimationElements();
    ChildAnimator::InitStaticAnimationElements();
  }
};
// Its constructor fills the weights while this unit's statics are initialized. Until then the
// arrays are all zero, so other static initializers must not depend on them.
const StaticElements s_staticElements;

}  // namespace

// ---- Adults ----

float AdultTukAnimator::s_RightArmCarryIndexArray[kNodeArraySize];
float AdultTukAnimator::s_LeftArmCarryIndexArray[kNodeArraySize];
float AdultTukAnimator::s_DualArmCarryIndexArray[kNodeArraySize];
float AdultTukAnimator::s_HeadIndexArray[kNodeArraySize];
float AdultTukAnimator::s_FXNodeIndexArray[kNodeArraySize];
float AdultTukAnimator::s_UpperBodyIndexArray[kNodeArraySize];
const char* const AdultTukAnimator::s_lRequiredAnimations[1] = {"A_MALE_RUN"};

// The dual-arm list is the union of the left and right lists, so a change to one arm belongs in
// both places. Lists may overlap: node 57 has weight 1 in the right-arm, dual-arm, FX and
// upper-body arrays.
void AdultTukAnimator::InitStaticAnimationElements() {
  FillNodes(s_RightArmCarryIndexArray, {53, 54, 55, 56, 57});
  FillNodes(s_LeftArmCarryIndexArray, {14, 15, 16, 17, 18});
  FillNodes(s_DualArmCarryIndexArray, {14, 15, 16, 17, 18, 53, 54, 55, 56, 57});
  FillNodes(s_HeadIndexArray, {27});
  FillNodes(s_FXNodeIndexArray, {57});
  FillNodes(s_UpperBodyIndexArray, {11, 12, 13, 14, 15, 16, 17, 18, 26, 27, 53, 54, 55, 56, 57});
}

bool AdultTukAnimator::Initialize(cXPerson* person) { return InitializeKind(*this, person, kAdultBones); }

// Speeds are in sixteenths of a tile per second, the unit SmoothRouteTester::WalkerSpeed divides
// by 16. An unknown style counts as walking.
float AdultTukAnimator::GetMovementVelocityFromStyle(int style) const {
  switch (style) {
    case kStyleRun:
    case kStyleRun2: return kTukMoveRunVelocity;
    case kStyleLowMotiveWalk: return m_lowMotiveWalkVelocity;
    case kStyleLowMotiveAlt: return m_lowMotiveAltVelocity;
    case kStyleSidestepStart:
    case kStyleSidestepStop: return 0.0f;
    case kStyleSidestep: return kRoutingSidestepVelocity;
    case kStyleDCWalk: return kFreeMoveWalkVelocity;
    case kStyleDCRun: return kFreeMoveRunVelocity;
    default: return kTukMoveWalkVelocity;
  }
}

void AdultTukAnimator::LoadCarryAsync() {
  AnimRef anim;
  GetStdAnimRef(m_pPerson, kCarryStdAnim, anim);
  // An id of 0 means the person has no such animation, so there is nothing to load.
  if (anim.id != 0) PreloadAnim(anim);
}

// True only when the animation exists and is already held. On false, out may still name an
// animation that is not held yet.
bool AdultTukAnimator::CheckPendingCarryAnimation(AnimRef& out) {
  out = AnimRef();
  GetStdAnimRef(m_pPerson, kCarryStdAnim, out);
  return out.id != 0 && IsAnimHeld(out.id);
}

// Puts the carry pose on its own track beside whatever else is playing. It can be called again: an
// active carry track is left alone, and a call that finds the animation not yet held gives up, so
// that a later one can succeed.
void AdultTukAnimator::startCarry() {
  if (m_pPerson == nullptr) return;
  cXObject* held = m_pPerson->GetContainedObject(0);
  // Recorded before the early returns, so the held object's id, or 0 for empty hands, is up to
  // date even when no track starts.
  m_carryState = held != nullptr ? held->GetObjectID() : 0;
  EAnimController* controller = Controller();
  if (controller == nullptr || !controller->HasTracks()) return;
  EACTrack* carry = controller->GetTrackFromFlag(eTrackFlags(kCarryTrack));
  if (carry != nullptr && carry->IsActive()) return;
  LoadCarryAsync();
  AnimRef anim;
  // The carrying flag is set only past this point, so it stays untouched while the animation is
  // not held.
  if (!CheckPendingCarryAnimation(anim)) return;
  SetFlag(kFlagCarrying, true);
  EACTrack* track =
      controller->SetTrackAnim(eTrackFlags(kCarryTrack), anim.id, kTrackBlendDefault, -1.0f, nullptr);
  if (track == nullptr) return;
  controller->SetTrackIntensity(track, 1.0f, true);
  controller->SetTrackSpeed(track, m_timeMultiplier);
  // The pose is meant for the right arm only, so that arm's weights go along with the track;
  // lockHandsUpCarryNodes later widens them to both arms.
  lockCarryArmNodes(s_RightArmCarryIndexArray, track);
  // The track is still created while carrying is overridden, but suspended, so it is already set
  // up.
  if ((m_flags & kFlagOverrideCarry) != 0) controller->SuspendTrack(track);
}

// Shares the base's carry logic with children; the two kinds differ only in the weight array and
// the last argument.
int AdultTukAnimator::CarryBehavior(const AnimateNewParam* param, short index, AnimRef& anim,
                                    StackElem* frame) {
  return CarryBehaviorWithArms(param, index, anim, frame, s_RightArmCarryIndexArray, true);
}

void AdultTukAnimator::lockHandsUpCarryNodes() {
  if (EAnimController* controller = Controller())
    if (controller->HasTracks()) controller->SetTrackBlendFactors(eTrackFlags(kCarryTrack), s_DualArmCarryIndexArray);
}

// Limits the given track to node 57. Without a controller or a track nothing happens.
void AdultTukAnimator::SetFXNodeArrayBlendFactor(EACTrack* track) {
  if (EAnimController* controller = Controller())
    if (track != nullptr) controller->SetTrackBlendFactors(track, s_FXNodeIndexArray);
}

uint32_t AdultMaleTukAnimator::s_BoneTranslationIds[6];
EVec3 AdultMaleTukAnimator::s_BoneTranslationData[6];

// The ids and offsets are parallel arrays, with the same offset of 0.005 along z for all six. The
// static setup above does not call this, so the ids stay 0 until it has run.
void AdultMaleTukAnimator::CreateBoneTranslationTable() {
  const uint32_t ids[6] = {28, 33, 29, 34, 30, 35};
  for (int i = 0; i < 6; ++i) {
    s_BoneTranslationIds[i] = ids[i];
    s_BoneTranslationData[i] = EVec3(0.0f, 0.0f, 0.005f);
  }
}

// Swaps three locomotion indices for 87 when the person's neighbor record asks for the pregnant
// walk. This applies only on the ground; other indices, states and persons without a record take
// the base's choice.
int AdultFemaleTukAnimator::GetLocomotionAnimIndex(int index) const {
  if (m_locomotionState == kOnGround && m_pPerson != nullptr && (index == 18 || index == 20 || index == 59))
    if (const Neighbor* record = m_pPerson->GetNeighbor())
      if (record->ShouldUsePregnantWalk()) return 87;
  return SAnimator2::GetLocomotionAnimIndex(index);
}

// ---- Children ----

float ChildAnimator::s_RightArmCarryIndexArray[AdultTukAnimator::kNodeArraySize];
const char* const ChildAnimator::s_lRequiredAnimations[6] = {
    "C_IDLE_NEUTRAL_LOOP_1", "C_RUN", "C_STEP_0_0_L", "C_STEP_0_0_R", "C_TURNINPLACE_180", "C_WALK"};

// Children keep their own array, with the same nodes as the adults' right arm.
void ChildAnimator::InitStaticAnimationElements() {
  FillNodes(s_RightArmCarryIndexArray, {53, 54, 55, 56, 57});
}

bool ChildAnimator::Initialize(cXPerson* person) { return InitializeKind(*this, person, kChildBones); }

// Divided by 16, running is 4.5 tiles a second and walking 1, before the track scale factor.
// kStyleDCWalk has no case of its own and falls to the walking default.
float ChildAnimator::GetMovementVelocityFromStyle(int style) const {
  switch (style) {
    case kStyleRun:
    case kStyleRun2:
    case kStyleDCRun: return 72.0f;
    case kStyleLowMotiveWalk: return m_lowMotiveWalkVelocity;
    case kStyleLowMotiveAlt: return m_lowMotiveAltVelocity;
    case kStyleSidestepStart:
    case kStyleSidestepStop: return 0.0f;
    case kStyleSidestep: return kRoutingSidestepVelocity;
    default: return 16.0f;
  }
}

// Advances a turn and returns true once the direction has reached target. Either a turn animation
// does the turning and its end is awaited, or the direction moves by the turn rate, with remaining
// giving the signed angle left.
bool ChildAnimator::rotateAnimation(float step, float target, float remaining) {
  bool done = false;
  EAnimController* controller = Controller();
  const bool tracks = controller != nullptr && controller->HasTracks();
  if ((m_animState == kAnimStandTurn || m_animState == kAnimMoveTurn) && m_portalMode == 0) {
    // Zero flags stand for no tracks, which also keeps the completion test below from using a null
    // controller.
    const uint32_t executing = tracks ? controller->ExecutingFlags() : 0;
    if ((executing & (kTrackFlagStandTurn | kTrackFlagMoveTurn)) != 0 &&
        controller->IsTrackAnimComplete(kTrackFlagExecuting)) {
      m_direction = target;
      // Only a turn while moving passes the direction on to the person here; a standing turn
      // changes just the animator's own.
      if (m_animState == kAnimMoveTurn) setPersonDirection(m_direction);
      done = true;
    }
    m_forceCompute = 1;
  } else {
    const float turn = step * GetTurnRate();
    // Snapping avoids overshoot: with a turn of 0.2, a remaining -0.5 moves the direction by -0.2,
    // while a remaining -0.1 lands on target. The person's direction is updated only on landing.
    if (turn >= std::fabs(remaining)) {
      m_direction = target;
      setPersonDirection(m_direction);
      done = true;
    } else if (remaining != 0.0f) {
      m_direction += remaining > 0.0f ? turn : -turn;
      while (m_direction > kKindPi) m_direction -= 2.0f * kKindPi;
      while (m_direction <= -kKindPi) m_direction += 2.0f * kKindPi;
    }
  }
  // At double speed or more the turn is finished at once, whichever branch ran above; a time
  // multiplier of 2 with a speed factor of 1 is enough.
  if (m_timeMultiplier * m_speedFactor >= 2.0f) {
    m_direction = target;
    setPersonDirection(m_direction);
    done = true;
  }
  return done;
}

int ChildAnimator::CarryBehavior(const AnimateNewParam* param, short index, AnimRef& anim,
                                 StackElem* frame) {
  return CarryBehaviorWithArms(param, index, anim, frame, s_RightArmCarryIndexArray, false);
}

// ---- Babies ----

const char* const BabyAnimator::s_lRequiredAnimations[26] = {
    "a2b_crib_pullOut_y",    "a2b_crib_putIn_y",      "b2o_crib_cry_loop1_y",
    "b2o_crib_cry_loop2_y",  "b2o_crib_cry_start_y",  "b2o_crib_cry_stop_y",
    "b2o_crib_sleep_loop_y", "b2o_crib_sleep_start_y", "b2o_crib_sleep_stop_y",
    "b2o_cry_loop1_y",       "b2o_cry_loop2_y",       "b2o_cry_start_y",
    "b2o_cry_stop_y",        "b2o_sleep_loop_y",      "b2o_sleep_start_y",
    "b2o_sleep_stop_y",      "a2b_carryPose_y",       "a2b_changeDiaper_y",
    "a2b_idle_carry_breathe_y", "b_idle_crib_y",      "b_idle_floor_y",
    "a2b_pickUp_270_y",      "a2b_pickUp_y",          "a2b_putDown_y",
    "a2b_soc_cuddleBaby_y",  "a2b_soc_playWithBaby_y"};

bool BabyAnimator::Initialize(cXPerson* person) { return InitializeKind(*this, person, kBabyBones); }

// The person's data field 0 selects the animation by its position in s_lRequiredAnimations, so
// that table's order must not change: 20 plays b_idle_floor_y.
void BabyAnimator::handleAnimState() {
  if (m_pPerson == nullptr) return;
  DrawTuk(true);
  const int state = m_pPerson->GetPersonData(0);
  // The bound is the table's length, and a value outside it leaves the current track playing.
  if (state < 0 || state >= 26) return;
  const uint32_t id = EResourceManager::CalcId(s_lRequiredAnimations[state]);
  EAnimController* controller = Controller();
  if (controller == nullptr || !controller->HasTracks()) return;
  // An animation that is already executing is not set again, as that would restart it on each
  // call.
  if (controller->GetExecutingTrack() != nullptr && controller->GetTrackAnimId(kTrackFlagExecuting) == id)
    return;
  // Nothing is requested here; the old track goes on until a later call finds the animation held.
  if (!IsAnimHeld(id)) return;
  controller->SetTrackAnim(kTrackFlagExecuting, id, kTrackBlendDefault, -1.0f, nullptr);
}

// ---- The factory ----

AnimatorFactory* AnimatorFactory::s_pSingleton = nullptr;

// Created on first use and kept from then on. There is no lock, so the first call must not race
// with another.
AnimatorFactory& AnimatorFactory::GetSingleton() {
  if (s_pSingleton == nullptr) s_pSingleton = new AnimatorFactory;
  return *s_pSingleton;
}

// The caller receives a new object that is not yet bound to a person; Initialize must follow to
// set its bones. An unknown type gives null, which the caller has to check.
SAnimator2* AnimatorFactory::CreateAnimator(int type) {
  switch (type) {
    case kAdultMale: return new AdultMaleTukAnimator;
    case kAdultFemale: return new AdultFemaleTukAnimator;
    case kChild: return new ChildAnimator;
    case kBaby: return new BabyAnimator;
    default: return nullptr;
  }
}
