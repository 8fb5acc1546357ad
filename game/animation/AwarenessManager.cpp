/*
 * Turns a person's head and torso toward one object at a time and plays upper-body reactions to
 * passive influences. AwarenessCheck applies the influences and sets the target angles;
 * HandleAwarenessAnimations then starts or stops the look track, whose callback steps the current
 * angles toward the target and writes the bone rotations. The stages talk through m_flags: Start
 * asks for the track, Active lets it turn the bones, and End lets it finish once the angles have
 * arrived. The object comes from a call or from an influence, and a flag for each source decides
 * which path releases it. Init supplies the animator and controller the rest depends on.
 */
#include "game/animation/AwarenessManager.h"

#include <cmath>
#include <cstdlib>
#include <map>
#include <vector>

#include "base/EBound3.h"
#include "base/EQuat.h"
#include "engine/anim/EAnimController.h"
#include "engine/core/EEngine.h"
#include "engine/graphics/EACNodeState.h"
#include "engine/resource/EAnimManager.h"
#include "game/animation/SAnimator2.h"
#include "game/animation/TukAnimators.h"
#include "game/simulator/needs/MoodletManager.h"
#include "game/simulator/needs/Skills.h"
#include "game/simulator/persons/GameTime.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/cSimulator.h"
#include "game/simulator/persons/cXPerson.h"
#include "game/simulator/persons/cXPersonAnimRefs.h"
#include "game/simulator/routing/PassiveInfluenceMap.h"
#include "game/simulator/routing/PassiveInfluenceSystem.h"
#include "game/simulator/social/SocialManager.h"

namespace {

constexpr short kAwarenessGlobalRaining = 2;
constexpr int kAwarenessGroundData = 29;  // person data 29: above 0 off the ground
constexpr uint32_t kAwarenessNoLookFlag = 0x200;  // play-parameter flag: the animation keeps the head

// The managers the look track's callbacks may name, by handle (the track's user data is a 32-bit
// word, too small for a pointer).
std::map<uint32_t, AwarenessManager*>& LookTargets() {
  // A static inside the function is built on first use, so the map exists even for a manager
  // constructed during static initialisation.
  static std::map<uint32_t, AwarenessManager*> s_targets;
  return s_targets;
}

// Handles count up from 1. Zero is skipped when the counter wraps, since the destructor writes 0
// into a track to mean no manager, and a handle still in the map is passed over, so two living
// managers do not share one.
uint32_t RegisterLookTarget(AwarenessManager* manager) {
  static uint32_t s_next = 0;
  do {
    ++s_next;
  } while (s_next == 0 || LookTargets().count(s_next) != 0);
  LookTargets()[s_next] = manager;
  return s_next;
}

// One axis stepped toward its target by `step`, stopping on it.
float StepTowards(float current, float target, float step) {
  // The step is cut at the target: from 0.9 toward 1.0 by 0.3 gives 1.0, not 1.2. Landing exactly
  // on it matters because ApplyLook compares the angles with == to tell that a look has ended.
  if (current < target) return std::fmin(current + step, target);
  if (current > target) return std::fmax(current - step, target);
  return current;
}

// The limit must not be negative. A limit of 0 gives 0 for any ordinary v, which is how an axis is
// closed to a node.
float Clamp(float v, float limit) { return v > limit ? limit : (v < -limit ? -limit : v); }

// The look angles hold pitch in x and yaw in z, while the quaternion takes yaw as its second
// argument and the negated y as its third: (0.3, 0, 1.0) goes in as 0.3, 1.0, 0.
EQuat LookRotation(const EVec3& a) {
  EQuat q;
  q.Set(a.x, a.z, -a.y);
  return q;
}

}  // namespace

// The handle is registered before Init, so it can be looked up for the manager's whole life.
AwarenessManager::AwarenessManager() : m_handle(RegisterLookTarget(this)) {}

// The controller passed to Init must still exist here, as both tracks are reached through it. The
// look track is touched only if it carries this manager's handle, so a track set up for another
// one is left running. Once the handle is erased, a late callback finds no entry and returns.
AwarenessManager::~AwarenessManager() {
  StopPassiveInfluenceAnimation();
  if (m_controller != nullptr && m_controller->HasTracks()) {
    EACTrack* track = m_controller->GetTrackFromFlag(eTrackFlags(kLookTrack));
    if (track != nullptr && track->m_proceduralCompute != nullptr &&
        track->m_proceduralUserData == m_handle) {
      m_controller->StopTrack(track);
      track->m_proceduralUpdate = nullptr;
      track->m_proceduralCompute = nullptr;
      track->m_proceduralUserData = 0;
    }
  }
  LookTargets().erase(m_handle);
}

// Without an animator the bone indices become -1, which ApplyLook takes as no bones to turn. Of
// the flags only Killed is cleared; the others keep their state. Clearing m_lastCheckTaken keeps
// the first check from granting skill points for time before this call.
void AwarenessManager::Init(SAnimator2* animator, EAnimController* controller) {
  m_animator = animator;
  m_controller = controller;
  m_headNode = animator != nullptr ? animator->GetBoneIndex(SAnimator::BoneIdx(2)) : -1;
  m_torsoNode = animator != nullptr ? animator->GetBoneIndex(SAnimator::BoneIdx(4)) : -1;
  m_timeMultiplier = animator != nullptr ? animator->GetTimeMultiplier() : 1.0f;
  m_speedFactor = 1.0f;
  m_currentAngles = m_targetAngles = EVec3(0.0f, 0.0f, 0.0f);
  m_action = 0;
  m_object = nullptr;
  m_passiveAnim = AnimRef();
  m_passiveTimer = 0.0f;
  SetFlag(kFlagKilled, false);
  m_lastCheckTick = 0;
  m_lastCheckTaken = false;
}

// The passive animation is stopped first because its fade-out depends on the PassivePlaying flag,
// which the last line wipes. Player control is the one flag that survives. The bones, time
// multiplier and last check tick also stay as they were.
void AwarenessManager::Reset() {
  ++m_resets;
  StopPassiveInfluenceAnimation();
  m_currentAngles = m_targetAngles = EVec3(0.0f, 0.0f, 0.0f);
  m_action = 0;
  m_object = nullptr;
  m_passiveAnim = AnimRef();
  m_passiveTimer = 0.0f;
  m_flags &= kFlagPlayerControl;
}

cXPerson* AwarenessManager::Person() const {
  return m_animator != nullptr ? m_animator->GetPerson() : nullptr;
}

// The frame time scaled by both factors: a _dt of 0.04 with a multiplier of 2 and a speed factor
// of 1 turns the look by 0.08 worth of time.
float AwarenessManager::FrameTime() const { return _dt * m_timeMultiplier * m_speedFactor; }

// ---- The frame ----

void AwarenessManager::AwarenessCheck(int animState) {
  ++m_checks;
  cXPerson* person = Person();
  const Neighbor* record = person != nullptr ? person->GetNeighbor() : nullptr;
  // Leaves before the tick is recorded, so for a baby or a Tuk buddy no check counts as taken.
  if (person == nullptr || person->IsBaby() || (record != nullptr && record->IsTukBuddy())) return;
  const cSimulator* simulator = GetSimulator();
  if (person->IsInWorld()) {
    // At speed 0 the influences and the rain are skipped, but the target angle below is still
    // updated. No simulator at all counts as running.
    if (simulator == nullptr || simulator->GetSpeedMultiplier() != 0.0f) {
      PassiveInfluenceAwarenessCheck(animState);
      RainAwarenessCheck();
    }
    UpdateAwarenessAngle(animState);
  }
  // Recorded after the influence check, which needs the previous tick to measure elapsed time. It
  // is also recorded while the person is out of the world, so that time does not turn into skill
  // points on return.
  if (simulator != nullptr) {
    m_lastCheckTick = simulator->GetTicks();
    m_lastCheckTaken = true;
  }
}

// With no object the target is straight ahead, and a running look turns back toward it.
void AwarenessManager::UpdateAwarenessAngle(int animState) {
  if (m_object == nullptr) {
    m_targetAngles = EVec3(0.0f, 0.0f, 0.0f);
    return;
  }
  // The order matters: the target angles are computed only if the object is not killed and the
  // person may look. Start is raised just on the change to active, so the track is not set up
  // again on each frame of the same look.
  if ((m_flags & kFlagKilled) == 0 && ShouldAwarenessBeActive(animState) &&
      SetAwarenessTargetAngle(m_object)) {
    if ((m_flags & kFlagActive) == 0) SetFlag(kFlagActive | kFlagStart, true);
    return;
  }
  // This releases an object that came from an influence. One set by a call stays in m_object, and
  // the look can resume when the conditions hold again.
  StopPassiveInfluenceAnimation();
}

bool AwarenessManager::ShouldAwarenessBeActive(int animState) const {
  return animState != SAnimator2::kAnimPrimitive && PersonMayLook();
}

bool AwarenessManager::PersonMayLook() const {
  // A missing person, controller or executing track forbids the look, while a missing neighbour
  // record or social manager does not: those simply mean there is no conversation to respect.
  cXPerson* person = Person();
  if (person == nullptr) return false;
  if (Neighbor* record = person->GetNeighbor())
    if (Simulation::Socializing::SocialManager* social = record->GetSocialManager())
      if (social->IsHavingActiveConversation()) return false;
  if (person->GetCurrentInteractionStackObject() != nullptr && !m_animator->IsRouting()) return false;
  if (person->GetPersonData(kAwarenessGroundData) > 0) return false;
  if (m_controller == nullptr || !m_controller->HasTracks()) return false;
  EACTrack* executing = m_controller->GetExecutingTrack();
  if (executing == nullptr) return false;
  return (executing->m_animDef.flags & kAwarenessNoLookFlag) == 0;
}

bool AwarenessManager::SetAwarenessTargetAngle(cXObject* object) {
  // Cleared before the tests, so a refusal below leaves the target straight ahead rather than at
  // an old angle.
  m_targetAngles = EVec3(0.0f, 0.0f, 0.0f);
  cXPerson* person = Person();
  if (object == nullptr || person == nullptr || !object->IsInWorld()) return false;
  const float d = person->CalcShortDistance(object);
  if (d >= AwarenessTweakTool::kInfluenceTileDistance) return false;
  const float yaw = GetDeltaAngleToTargetObject(object);
  if (std::fabs(yaw) > AwarenessTweakTool::kAwarenessMaxAllowableAngle) return false;
  m_targetAngles.z = yaw;
  // The pitch: the looked-at point's height over the person's own head, over the distance. A
  // person is looked at in the head, another object at the top of its bounding box.
  EVec3 own(0.0f, 0.0f, 0.0f);
  const bool haveOwn = m_animator->GetBonePos(SAnimator::BoneIdx(2), own);
  EVec3 target(0.0f, 0.0f, 0.0f);
  bool haveTarget = false;
  if (object->IsPerson()) {
    if (SAnimator2* other = static_cast<cXPerson*>(object)->GetSAnimator())
      haveTarget = other->GetBonePos(SAnimator::BoneIdx(2), target);
  } else {
    target = object->GetObjectBoundingBox().max;
    haveTarget = true;
  }
  // A point 1 higher at distance 2 gives atan2(1, 2), about 0.46, and is taken. One 2 higher at
  // distance 1 gives about 1.11, over the 0.872665 limit, so the pitch stays 0 while the yaw is
  // kept and the look still succeeds. A distance of 0 or an unreadable head bone also leaves the
  // pitch at 0.
  if (haveOwn && haveTarget && d > 0.0f) {
    const float pitch = std::atan2(target.z - own.z, d);
    if (std::fabs(pitch) <= AwarenessTweakTool::kAwarenessMaxAllowableLookupAngle)
      m_targetAngles.x = pitch;
  }
  return true;
}

float AwarenessManager::GetDeltaAngleToTargetObject(cXObject* object) const {
  if (object == nullptr || m_animator == nullptr) return 0.0f;
  float yaw = 0.0f;
  cXPerson* person = Person();
  // An object the person holds is looked for at the hand bone instead of its own location. A hand
  // straight ahead on +y gives yaw 0; one at (0.5, 0.5) gives atan2(-0.5, 0.5), about -0.79.
  if (person != nullptr && object->GetContainer() == person) {
    EVec3 hand(0.0f, 0.0f, 0.0f);
    m_animator->GetBonePos(SAnimator::BoneIdx(0), hand);
    yaw = std::atan2(-hand.x, hand.y);
  } else {
    // The world direction is taken with y negated: an object at dx 0, dy -3 lies at atan2(3, 0), a
    // quarter turn. The animator then turns that direction into a difference from the facing.
    const EVec3 own = m_animator->GetPos();
    const float dx = static_cast<float>(object->GetLocation().x.Raw()) - own.x;
    const float dy = static_cast<float>(object->GetLocation().y.Raw()) - own.y;
    yaw = m_animator->getDeltaDirFromDesiredDir(std::atan2(-dy, dx));
  }
  return std::fabs(yaw) < kAwarenessSmallEpsilon ? 0.0f : yaw;
}

// ---- The look ----

EVec3 AwarenessManager::GetFirstNodeRotation(float dt, const EVec3& max) {
  // With dt 0.1 an axis moves at most about 0.314 radians. The call advances m_currentAngles, so a
  // second call in the same pose step would turn twice as fast. The stored angles stay unclamped;
  // just the returned copy is limited.
  const float step = dt * AwarenessTweakTool::kAwarenessAngleTurnRate;
  for (int axis = 0; axis < 3; ++axis)
    m_currentAngles[axis] = StepTowards(m_currentAngles[axis], m_targetAngles[axis], step);
  return EVec3(Clamp(m_currentAngles.x, max.x), Clamp(m_currentAngles.y, max.y),
               Clamp(m_currentAngles.z, max.z));
}

// Gives what the first node could not take, so the two rotations add up to the current angles.
// With a yaw of 1.5 and a limit of 0.872665, the first node gets 0.872665 and this one 0.627335.
// It must follow GetFirstNodeRotation to see the same step.
EVec3 AwarenessManager::GetSecondNodeRotation(const EVec3& max) const {
  EVec3 rest(0.0f, 0.0f, 0.0f);
  for (int axis = 0; axis < 3; ++axis)
    rest[axis] = m_currentAngles[axis] - Clamp(m_currentAngles[axis], max[axis]);
  return rest;
}

void AwarenessManager::HandleAwarenessTurningAnimation() {
  if (m_controller == nullptr || !m_controller->HasTracks()) return;
  // The leading bone is chosen here, when the track is set up, so a later change of m_action takes
  // effect with the next start. Clearing Start keeps the track from being set up again next frame.
  if ((m_flags & kFlagActive) != 0 && (m_flags & kFlagStart) != 0) {
    m_controller->SetProceduralTrack(
        eTrackFlags(kLookTrack), nullptr,
        m_action == 1 ? &AwarenessAnimateHeadLeadsMotion : &AwarenessAnimateTorsoLeadsMotion,
        m_handle);
    SetFlag(kFlagStart, false);
  } else if ((m_flags & kFlagActive) == 0 && (m_flags & kFlagEnd) != 0) {
    // Reached after ApplyLook has dropped Active, that is, once the head has turned back; stopping
    // the track earlier would cut the turn short.
    m_controller->StopTrack(eTrackFlags(kLookTrack));
    SetFlag(kFlagEnd, false);
  }
}

void AwarenessManager::ApplyLook(bool headLeads, float dt, EACNodeState* states) {
  if ((m_flags & kFlagActive) == 0) return;
  // A limit of 0 hands that axis to the other node. For pitch 0.4 and yaw 1.5, a leading head
  // takes pitch 0.4 and yaw 1.22173 and leaves the torso yaw 0.27827. A leading torso takes yaw
  // 0.872665 and leaves the head all the pitch and yaw 0.627335.
  const EVec3 max = headLeads ? EVec3(AwarenessTweakTool::kMaxLookupAngle, 0.0f,
                                      AwarenessTweakTool::kMaxHeadNodeAwarenessAngle().z)
                              : AwarenessTweakTool::kMaxTorsoNodeAwarenessAngle();
  // The angles are stepped even without node states or bones, so a look that is ending still
  // reaches its end.
  const EVec3 first = GetFirstNodeRotation(dt, max);
  const EVec3 second = GetSecondNodeRotation(max);
  if (states != nullptr && m_headNode >= 0 && m_torsoNode >= 0) {
    EACNodeState firstState;
    firstState.rotation = LookRotation(first);
    EACNodeState secondState;
    secondState.rotation = LookRotation(second);
    // Whichever node leads, the torso goes through Layer and the head through Blend; only the
    // rotation each one receives changes.
    if (headLeads) {
      EAnimController::Blend(1.0f, states[m_headNode], firstState);
      EAnimController::Layer(1.0f, states[m_torsoNode], secondState);
    } else {
      EAnimController::Layer(1.0f, states[m_torsoNode], firstState);
      EAnimController::Blend(1.0f, states[m_headNode], secondState);
    }
  }
  // Dropping Active while End stays set is the signal for HandleAwarenessTurningAnimation to stop
  // the track.
  if ((m_flags & kFlagEnd) != 0 && m_currentAngles.x == m_targetAngles.x &&
      m_currentAngles.y == m_targetAngles.y && m_currentAngles.z == m_targetAngles.z)
    SetFlag(kFlagActive, false);
}

void AwarenessManager::AwarenessAnimateHeadLeadsMotion(uint32_t data, EACTrack* track,
                                                       const EMat4*, ERCharacter*,
                                                       EACNodeState* states) {
  // The handle is looked up on each call because the manager may be gone by then; an unknown
  // handle leaves the pose untouched.
  const auto it = LookTargets().find(data);
  if (it == LookTargets().end() || track == nullptr) return;
  it->second->ApplyLook(true, it->second->FrameTime(), states);
}

void AwarenessManager::AwarenessAnimateTorsoLeadsMotion(uint32_t data, EACTrack* track,
                                                        const EMat4*, ERCharacter*,
                                                        EACNodeState* states) {
  const auto it = LookTargets().find(data);
  if (it == LookTargets().end() || track == nullptr) return;
  it->second->ApplyLook(false, it->second->FrameTime(), states);
}

// ---- The object ----

bool AwarenessManager::SetAwareOfObject(cXObject* object) {
  // The first object wins: while one is held, from a call or an influence, a new one is refused
  // and nothing changes.
  if (m_object != nullptr || object == nullptr) return false;
  m_object = object;
  m_action = 1;
  SetFlag(kFlagSetByCall, true);
  SetFlag(kFlagKilled, false);
  return true;
}

bool AwarenessManager::SetAwareOfObjectKilled(cXObject* object) {
  if (object == nullptr || object != m_object) return false;
  // The object stays in m_object, but UpdateAwarenessAngle no longer aims at it. Setting a new
  // object, by call or by influence, lifts the flag.
  SetFlag(kFlagKilled, true);
  return true;
}

// The look is not cut off: the target goes to 0 and End lets ApplyLook finish after the angles
// have come back. The flag that says who set the object is left for the caller to clear.
void AwarenessManager::ClearObjectAndLookBack() {
  m_object = nullptr;
  m_targetAngles = EVec3(0.0f, 0.0f, 0.0f);
  SetFlag(kFlagEnd, true);
}

bool AwarenessManager::ClearAwareOfObject(cXObject* object) {
  if (object == nullptr || object != m_object) return false;
  // An object that came from an influence is left in place, though the answer is still true;
  // StopPassiveInfluenceAnimation releases that one.
  if ((m_flags & kFlagSetByCall) != 0) {
    ClearObjectAndLookBack();
    SetFlag(kFlagSetByCall, false);
  }
  return true;
}

bool AwarenessManager::AwarenessAutoRunCheck(float distance) const {
  // Under player control the rain plays no part: 4.5 tiles starts a run there, but not otherwise,
  // even in rain.
  if ((m_flags & kFlagPlayerControl) != 0) return distance >= 4.0f;
  const cSimulator* simulator = GetSimulator();
  return simulator != nullptr && simulator->GetGlobal(kAwarenessGlobalRaining) != 0 &&
         distance >= 5.0f;
}

void AwarenessManager::SetIsRaining(bool on) {
  if (cSimulator* simulator = GetSimulator()) simulator->SetGlobal(kAwarenessGlobalRaining, on ? 1 : 0);
}

// ---- Passive influences ----

void AwarenessManager::PassiveInfluenceAwarenessCheck(int animState) {
  cXPerson* person = Person();
  const cSimulator* simulator = GetSimulator();
  PassiveInfluenceSystem* system =
      simulator != nullptr ? simulator->GetPassiveInfluenceSystem() : nullptr;
  // Without a person, an influence system or a map there is nothing to react to, and a reaction
  // already playing must not be left looping.
  if (person == nullptr || system == nullptr || PassiveInfluenceMap::s_passiveInfluenceMap == nullptr) {
    StopPassiveInfluenceAnimation();
    return;
  }
  std::vector<InfluenceMoodlet> moodlets;
  std::vector<uint16_t> topics;
  std::vector<InfluenceSkillIncrement> skills;
  const FTilePt& at = person->GetLocation();
  // The system is asked by whole tile and fills the three lists; the item it returns drives the
  // animation further down.
  PassiveInfluenceItem* item = system->NotifySimulator(person, at.x.Integer(), at.y.Integer(),
                                                       moodlets, topics, skills);
  if (Neighbor* record = person->GetNeighbor()) {
    // The moodlets go over even when there are none: leaving an influence takes its moodlets away.
    if (Simulation::Moodlets::MoodletManager* moodletManager = record->GetMoodletManager()) {
      std::vector<Simulation::Moodlets::MoodletWithOrigin> given;
      given.reserve(moodlets.size());
      for (const InfluenceMoodlet& m : moodlets)
        given.push_back({static_cast<Simulation::Moodlets::MoodletNames>(m.name),
                         static_cast<Simulation::Moodlets::Origin>(m.origin)});
      moodletManager->HandlePassiveMoodlets(given);
    }
    if (!topics.empty())
      if (Simulation::Socializing::SocialManager* social = record->GetSocialManager())
        social->HandlePassiveActiveTopics(std::vector<int>(topics.begin(), topics.end()));
    // Skill points grow with the game hours since the last check. A person's first check has
    // none behind it: counted from tick 0, a Tuk made late in the game (a visitor) would take
    // every hour since the simulator started at once.
    if (Simulation::Skills::SkillManager* skillManager = record->GetSkillManager();
        skillManager != nullptr && !skills.empty() && m_lastCheckTaken) {
      std::vector<Simulation::Skills::SkillIncrement> given;
      given.reserve(skills.size());
      for (const InfluenceSkillIncrement& inc : skills)
        given.push_back({static_cast<Simulation::Skills::SkillNames>(inc.skill),
                         static_cast<uint16_t>(inc.amount)});
      // A tick counts as two game seconds, so 30 ticks are 60 seconds, divided by the seconds in
      // an hour.
      const float hours =
          2.0f * static_cast<float>(simulator->GetTicks() - m_lastCheckTick) / GameTime::SecondsInAnHour;
      skillManager->HandlePassiveSkillIncrements(given, hours);
    }
  }
  // Moodlets, topics and skills have been handed over by now, so this state holds back only the
  // animation and the change of object.
  if (animState == SAnimator2::kAnimAwarenessMove) return;
  // Only an influence that comes from a person has a reaction to play. The cast also gives null
  // for a null item, so leaving an influence ends its animation here.
  auto* source = dynamic_cast<PassiveInfluencePerson*>(item);
  if (source == nullptr) {
    StopPassiveInfluenceAnimation();
    return;
  }
  uint32_t trait = 0;
  if (PassiveInfluenceServices* services = PassiveInfluenceSystem::GetServices())
    trait = services->GetRandomTrait(person);
  const int8_t reaction = source->GetAnimation(trait);
  AnimRef anim;
  anim.id = source->GetSkillNameID();
  bool fallback = false;
  // An influence without an animation of its own falls back on the one chosen by the reaction
  // number.
  if (anim.id == 0) {
    GetPassiveInfluenceSkillID(reaction, anim);
    fallback = true;
  }
  // For reaction 4 with the fallback animation, a different animation on the track is left alone
  // until m_passiveTimer reaches 3.0. If the fallback itself has played through, it is stopped,
  // and a later check may start it again.
  if (reaction == 4 && fallback && m_controller != nullptr && m_controller->HasTracks()) {
    const uint32_t playing = m_controller->GetTrackAnimId(eTrackFlags(kPassiveTrack));
    if (playing != 0 && playing != anim.id) {
      m_passiveTimer += _dt;
      if (m_passiveTimer < AwarenessTweakTool::kTimeBetweenHungerAnims) return;
    } else if (playing == anim.id && anim.id != 0 &&
               m_controller->IsTrackAnimComplete(eTrackFlags(kPassiveTrack))) {
      StopPassiveInfluenceAnimation();
      return;
    }
  }
  int optional = 0;
  cXObject* heldObject = person->GetContainedObject(0);
  const bool carriesDC = heldObject != nullptr && SAnimator2::Services().carriedObjectKind != nullptr &&
                         (SAnimator2::Services().carriedObjectKind(heldObject) == 108 ||
                          SAnimator2::Services().carriedObjectKind(heldObject) == 109);
  // SelectOptionalIdle is asked last, when none of the earlier tests has settled it. Stopping also
  // lets go of an influence's object, but the source is set again below, so the person can still
  // look at it without the animation.
  if (reaction == 0 || reaction == 1 || carriesDC || m_animator->SelectOptionalIdle(optional)) {
    StopPassiveInfluenceAnimation();
  } else if ((m_flags & kFlagPassiveLoading) != 0) {
    // While a load is pending, the remembered animation is tried again on each check. If the
    // influence now wants another one, the pending one is dropped and the new one is requested by
    // a later check.
    if (anim.id != 0 && anim.id != m_passiveAnim.id)
      StopPassiveInfluenceAnimation();
    else
      StartPassiveInfluenceAnimation(m_passiveAnim);
  } else {
    // Remembered before the start, since an animation that is not yet held leaves the start
    // pending and the branch above retries with this value.
    m_passiveAnim = anim;
    StartPassiveInfluenceAnimation(anim);
  }
  cXObject* sourceObject = source->GetSourceObject();
  // Unlike SetAwareOfObject, this replaces an object already held. SetByInfluence is what allows
  // StopPassiveInfluenceAnimation to release it.
  if (sourceObject != nullptr && m_object != sourceObject) {
    m_object = sourceObject;
    m_action = 1;
    SetFlag(kFlagSetByInfluence, true);
    SetFlag(kFlagKilled, false);
  }
}

void AwarenessManager::GetPassiveInfluenceSkillID(int8_t reaction, AnimRef& out) const {
  // Cleared first, so reactions 0 and 1 give id 0, which StartPassiveInfluenceAnimation refuses.
  // Reaction 2 asks for entry 321, 3 for 322, 4 for 320, and any other for entry 0.
  out = AnimRef();
  if (reaction == 0 || reaction == 1) return;
  const int index = reaction == 2 ? 321 : reaction == 3 ? 322 : reaction == 4 ? 320 : 0;
  GetMiscAnimRef(Person(), index, out);
}

// True just on the call that puts the animation on the track; already playing, still loading and
// no controller all give false.
bool AwarenessManager::StartPassiveInfluenceAnimation(AnimRef anim) {
  if ((m_flags & kFlagPassivePlaying) != 0 || anim.id == 0) return false;
  if (m_controller == nullptr || !m_controller->HasTracks()) return false;
  // A previous reaction that is still fading out keeps the track active, so the new one waits for
  // it to finish.
  EACTrack* busy = m_controller->GetTrackFromFlag(eTrackFlags(kPassiveTrack));
  if (busy != nullptr && busy->IsActive()) return false;
  if (m_animator->IsAnimHeld(anim.id)) {
    EACTrack* track =
        m_controller->SetTrackAnim(eTrackFlags(kPassiveTrack), anim.id, kTrackBlendDefault, -1.0f, nullptr);
    if (track == nullptr) return false;
    track->m_animDef.playMode = kAnimPlayLoop;
    // Starts almost invisible and grows to full strength over 0.4, so the pose does not jump; the
    // blend factors confine it to the upper body.
    m_controller->SetTrackIntensity(track, kAwarenessSmallEpsilon, true);
    m_controller->SetTrackBlendSmooth(track, 1.0f, AwarenessTweakTool::kAwarenessBlendTime, 0.01f);
    m_controller->SetTrackBlendFactors(track, AdultTukAnimator::s_UpperBodyIndexArray);
    SetFlag(kFlagPassiveLoading, false);
    SetFlag(kFlagPassivePlaying, true);
    m_passiveTimer = 0.0f;
    return true;
  }
  // The load is requested once. The flag stays up so that later checks try the start again instead
  // of asking for another load.
  if ((m_flags & kFlagPassiveLoading) == 0) {
    m_animator->PreloadAnim(anim);
    SetFlag(kFlagPassiveLoading, true);
  }
  return false;
}

// PassivePlaying is cleared at once although the track goes on fading for 0.4; the track's own
// active state holds back the next start. With nothing playing no track is touched, but an object
// set by an influence is still released.
void AwarenessManager::StopPassiveInfluenceAnimation() {
  SetFlag(kFlagPassiveLoading, false);
  if ((m_flags & kFlagPassivePlaying) != 0 && m_controller != nullptr && m_controller->HasTracks()) {
    EACTrack* track = m_controller->GetTrackFromFlag(eTrackFlags(kPassiveTrack));
    if (track != nullptr && track->IsActive())
      m_controller->SetTrackBlendSmooth(track, 0.0f, AwarenessTweakTool::kAwarenessBlendTime, 0.01f);
  }
  SetFlag(kFlagPassivePlaying, false);
  m_passiveAnim = AnimRef();
  if ((m_flags & kFlagSetByInfluence) != 0) {
    ClearObjectAndLookBack();
    SetFlag(kFlagSetByInfluence, false);
  }
}

void AwarenessManager::HandlePassiveInfluenceAnimation(int animState) {
  if ((m_flags & kFlagPassivePlaying) == 0 || m_controller == nullptr || !m_controller->HasTracks())
    return;
  EACTrack* track = m_controller->GetTrackFromFlag(eTrackFlags(kPassiveTrack));
  // Also reverses a fade-out, as it blends the track back to full strength with the given bone
  // factors.
  auto blendIn = [&](const float* factors) {
    if (track == nullptr) return;
    m_controller->SetTrackBlendFactors(track, factors);
    m_controller->SetTrackBlendSmooth(track, 1.0f, AwarenessTweakTool::kAwarenessBlendTime, 0.01f);
  };
  cXPerson* person = Person();
  switch (animState) {
    // In these states outfit 0 plays with no factor array, other outfits use the upper body while
    // the idle state is 0, and anything else, a missing person included, stops the reaction.
    case 0: case 7: case 8: case 9:
      if (person != nullptr && person->GetPersonData(cXPerson::kOutfit) == 0)
        blendIn(nullptr);
      else if (person != nullptr && person->GetIdleState() == 0)
        blendIn(AdultTukAnimator::s_UpperBodyIndexArray);
      else
        StopPassiveInfluenceAnimation();
      break;
    case 1: case 2: case 3: case 4: case 12: case 13: case 14: case 21: case 23:
      blendIn(AdultTukAnimator::s_UpperBodyIndexArray);
      break;
    // State 5 is the primitive animation, in which ShouldAwarenessBeActive forbids the look as
    // well. States not listed in the switch leave the track as it is.
    case 5: case 6: case 10: case 22: StopPassiveInfluenceAnimation(); break;
    default: break;
  }
}

void AwarenessManager::HandleAwarenessAnimations(int animState) {
  HandleAwarenessTurningAnimation();
  HandlePassiveInfluenceAnimation(animState);
}
