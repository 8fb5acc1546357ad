/*
 * Keeps one person's needs, traits and skills as a map from commodity code to a value, and moves
 * those values over time. UpdateCommodities applies the change for the ticks since its last call,
 * then picks a pressing motive from the person's moodlets and may show its balloon.
 * AutoSatisfyCommodities instead sets values from a daily curve or at random, and clears the tick
 * the other path measures from. Both paths change values through Commodity::UpdateValue, which
 * applies reward factors and clamps. AddCommodity and RemoveCommodity also adjust the skill
 * multipliers when the commodity is a trait.
 */
#include "game/simulator/needs/CommodityManager.h"

#include <algorithm>
#include <cmath>

#include "game/animation/SAnimator2.h"
#include "game/level/lots/AbstractLot.h"
#include "game/simulator/files/IconGroup.h"
#include "game/simulator/files/ReconBuffer.h"
#include "game/simulator/goals/TraitManager.h"
#include "game/simulator/goals/CareerDataManager.h"
#include "game/simulator/goals/CareerManager.h"
#include "game/simulator/goals/LifetimeRewardManager.h"
#include "game/simulator/goals/SpawnerManager.h"
#include "game/simulator/needs/CommodityTuning.h"
#include "game/simulator/needs/Skills.h"
#include "game/simulator/objects/Slot.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/persons/Family.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/HouseholdServices.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/RandomUtil.h"
#include "game/simulator/persons/cXPerson.h"
#include "game/simulator/social/RelationshipManager.h"
#include "platform/libc/libc.h"

namespace Simulation {

namespace {

// A motive's thought balloon: its icon from icon group 3, popping to 1.2, shown for 100 ticks.
constexpr int kMotiveIconGroup = 3;
constexpr float kMotiveBalloonPopSize = 1.2f;
constexpr int kMotiveBalloonTicks = 100;
// The surface kind of wet sand under a person (cXPerson::GetCurrentSurfaceType).
constexpr int kSurfaceWetSand = 2;

// The commodity codes this file tests against, as codes (so comparisons stay within one type).
constexpr CommodityKind kBladder = static_cast<CommodityKind>(0x01000000);
constexpr CommodityKind kHunger = static_cast<CommodityKind>(0x01000001);
constexpr CommodityKind kEnergy = static_cast<CommodityKind>(0x01000002);
constexpr CommodityKind kHygiene = static_cast<CommodityKind>(0x01000003);
constexpr CommodityKind kFun = static_cast<CommodityKind>(0x01000004);
constexpr CommodityKind kDirtiness = static_cast<CommodityKind>(0x01000005);
constexpr CommodityKind kLowMotive = static_cast<CommodityKind>(0x01000007);
constexpr CommodityKind kWork = static_cast<CommodityKind>(0x01000008);
constexpr CommodityKind kBeAtHome = static_cast<CommodityKind>(0x01000009);
constexpr CommodityKind kSocial = static_cast<CommodityKind>(0x0100000B);
constexpr CommodityKind kMood = static_cast<CommodityKind>(0x0100000E);
constexpr CommodityKind kVisiting = static_cast<CommodityKind>(0x0100000F);
constexpr CommodityKind kInvitation = static_cast<CommodityKind>(0x01000016);
constexpr CommodityKind kTraitEasyGoing = static_cast<CommodityKind>(0x11000008);
constexpr CommodityKind kTraitLoner = static_cast<CommodityKind>(0x1100001D);
constexpr CommodityKind kTraitWorkaholic = static_cast<CommodityKind>(0x11000034);

// The factors below multiply the decay time, not the speed: 2.0 makes a motive fall half as fast,
// and -1.0 turns the fall into a rise of the same speed.
constexpr float kLonerTraitSocialDecayModifier = 2.0f;
constexpr float kHungerDecayDuringPregnancyMultiplier = 1.5f;
constexpr float kBladderDecayDuringPregnancyMultiplier = 1.5f;
constexpr float cFunDecayAtWorkMultiplier = 1.2f;
constexpr float cWorkaholicFunDecayAtWorkMultiplier = -1.0f;
constexpr float cEasyGoingFunDecayAtWorkMultiplier = 1.4f;
constexpr Moodlets::MoodletNames kMoodletStuffed = Moodlets::MoodletNames(175);
constexpr Events::EventID kSkillLevelEvent = 32;
constexpr float kTraitSkillRaise = 0.25f;

// The skills each trait helps to learn.
struct TraitSkills {
  // Held as a plain number and compared with the trait's code; kNoSkill fills the second place
  // when a trait helps just one skill.
  uint32_t trait;
  Skills::SkillNames skills[2];
};
constexpr TraitSkills kTraitSkillRaises[] = {
    {0x11000000, {Skills::kFishing, Skills::kNoSkill}},
    {0x11000001, {Skills::kPainting, Skills::kGuitar}},
    {0x11000002, {Skills::kAthletic, Skills::kKiteSurfing}},
    {0x11000004, {Skills::kCharisma, Skills::kNoSkill}},
    {0x1100000D, {Skills::kHandiness, Skills::kNoSkill}},
    {0x1100000E, {Skills::kLogic, Skills::kChess}},
    {0x11000015, {Skills::kHandiness, Skills::kNoSkill}},
    {0x11000024, {Skills::kCooking, Skills::kNoSkill}},
    {0x11000033, {Skills::kGuitar, Skills::kNoSkill}},
};

}  // namespace

// Indexed by how long the person is overdue for bed, with the last entry serving for 7 and more.
// The factor shortens energy's decay time: 0.4 at index 3 makes energy fall 2.5 times as fast.
const float gkFastEnergyDecayModifier[8] = {0.6f, 0.5f, 0.45f, 0.4f, 0.45f, 0.5f, 0.6f, 0.7f};

// Rows with priority must stand before those without. GetAMotiveInCriticalCondition stops taking
// plain rows once it has found a priority one, but does not drop plain rows it has already taken.
// The same holds for the critical table below.
const CommodityManager::MoodletMotivePair CommodityManager::gkDesperateMoodletMotivePairs[6] = {
    {Moodlets::MoodletNames(170), static_cast<CommodityKind>(kHunger), 0, 0, 1, true},
    {Moodlets::MoodletNames(146), static_cast<CommodityKind>(kBladder), 6, 0, 1, true},
    {Moodlets::MoodletNames(57), static_cast<CommodityKind>(kEnergy), 4, 0, 1, true},
    {Moodlets::MoodletNames(165), static_cast<CommodityKind>(kHygiene), 3, 0, 1, false},
    {Moodlets::MoodletNames(174), static_cast<CommodityKind>(kFun), 1, 0, 1, false},
    {Moodlets::MoodletNames(42), static_cast<CommodityKind>(kSocial), 10, 0, 1, false},
};

const CommodityManager::MoodletMotivePair CommodityManager::gkCriticalMoodletMotivePairs[6] = {
    {Moodlets::MoodletNames(195), static_cast<CommodityKind>(kHunger), 0, 4, 0, true},
    {Moodlets::MoodletNames(87), static_cast<CommodityKind>(kBladder), 6, 4, 0, true},
    {Moodlets::MoodletNames(188), static_cast<CommodityKind>(kEnergy), 4, 4, 0, true},
    {Moodlets::MoodletNames(85), static_cast<CommodityKind>(kHygiene), 3, 4, 0, false},
    {Moodlets::MoodletNames(173), static_cast<CommodityKind>(kFun), 1, 4, 0, false},
    {Moodlets::MoodletNames(112), static_cast<CommodityKind>(kSocial), 10, 4, 0, false},
};

// ---- Commodity --------------------------------------------------------------------------------

Commodity::Commodity(CommodityKind kind, int tukType)
    : m_kind(kind),
      m_tuning(CommodityTuning::GetCommodityTuningEntry(kind, tukType)),
      m_personalOffset(RandomUtil::GetFloat(-1.0f, 1.0f)) {
  // Work starts full and be-at-home starts at the bottom; neither ShouldDecay nor
  // ShouldAutoSatisfy lets work change afterwards.
  if (kind == kWork) m_value = 100.0f;
  if (kind == kBeAtHome) m_value = -100.0f;
}

void Commodity::SetValue(float value) { m_value = std::clamp(value, -100.0f, 100.0f); }

// Moves the value towards target, with the change scaled by the owner's reward factor. With
// fromFull the change is measured from 100 instead of the present value: target 40 and a factor of
// 0.5 give 100 - 60 * 0.5 = 70. The stored value is clamped, but the returned one is the result
// before clamping. A null record means no reward factor and no pregnancy check.
float Commodity::UpdateValue(float target, bool fromFull, const Neighbor* record) {
  const float base = fromFull ? 100.0f : m_value;
  const float delta = target - base;
  // A falling change is scaled by the factor of a lifetime reward the person owns for the need.
  const LifetimeRewardManager* rewards =
      record != nullptr ? record->GetLifetimeRewardManager() : nullptr;
  const float factor =
      rewards != nullptr ? rewards->GetCommodityModifier(uint32_t(m_kind), delta) : 1.0f;
  float result = base + delta * factor;
  // The debug options keep the player's selected person, or everyone under the stress test, from
  // falling low.
  if (s_alwaysGoodMotiveOnSelected != nullptr && s_alwaysGoodMotiveOnSelected() &&
      record != nullptr && base < 80.0f) {
    const auto selected = GetHouseholdServices().selectedNeighbor;
    if (selected != nullptr && selected() == record) result = 80.0f;
  }
  if (s_stressTestApp != nullptr && s_stressTestApp() && base < -80.0f) result = 80.0f;
  if (record != nullptr && record->IsPregnant() && base < -95.0f) result = -95.0f;
  SetValue(result);
  return result;
}

// Tells whether time may change this commodity now. The checks on the record come first, because
// they also apply to a person with no live object in the level; such a person then decays without
// the checks on vehicle, lot and surface.
bool Commodity::ShouldDecay(const Neighbor* record) const {
  if (record == nullptr || m_kind == kWork) return false;
  if (record->IsAtWork() && (m_kind == kSocial || m_kind == kHygiene)) return false;
  if (m_kind == kHunger && record->HasMoodlet(kMoodletStuffed)) return false;
  // Asleep, only hunger and bladder go on changing, so the doubled time for sleepers in Update
  // concerns just these two.
  if (record->IsAsleep() && m_kind != kHunger && m_kind != kBladder) return false;
  cXObject* live = record->GetPerson();
  if (live == nullptr || !live->IsPerson()) return true;
  auto* person = static_cast<cXPerson*>(live);
  if (person->IsInVehicle()) return false;
  // Nor while the person acts on its own on a lot that is not a logical lot (a park, the street).
  if (const AbstractLot* lot = person->GetCurrentLot();
      lot != nullptr && !lot->IsLogicalLot() && person->IsAutonomous())
    return false;
  // Energy that low does not decay while the person kite surfs or stands on wet sand.
  if (m_kind == kEnergy && m_value < -90.0f &&
      ((person->GetSAnimator() != nullptr && person->GetSAnimator()->IsKiteSurfing()) ||
       person->GetCurrentSurfaceType() == kSurfaceWetSand))
    return false;
  // Something is already changing this commodity through the person's increments, so decay must
  // not work against it.
  for (const MotiveInc& inc : person->GetCommodityIncrements())
    if (inc.kind == m_kind) return false;
  return true;
}

// Turns the hours passed into a fall. The decay time t is the number of hours a fall through the
// whole range from 100 to -100 takes, and the steps below stretch, shorten or negate it. A
// negative t makes the commodity rise.
void Commodity::Update(float hours, const Neighbor* record) {
  if (record == nullptr || !ShouldDecay(record)) return;
  float t = m_tuning != nullptr ? m_tuning->decayTime : kDefaultDecayHours;
  if (record->IsAsleep()) {
    t *= 2.0f;
  } else {
    // The person's autonomy tells whether it must be home and how long it is overdue for bed.
    cXObject* live = record->GetPerson();
    const FBA* fba =
        live != nullptr && live->IsPerson() ? &static_cast<cXPerson*>(live)->GetFBA() : nullptr;
    // Be-at-home falls twice as fast when the person needs to return, rises while the person is at
    // home, and otherwise falls at its normal pace.
    if (m_kind == kBeAtHome) {
      if (fba != nullptr && fba->NeedToReturnHome()) {
        t *= 0.5f;
      } else if (record->IsAtHome()) {
        t = -t;
      }
    }
    if (m_kind == kSocial && record->HasTrait(kTraitLoner)) t *= kLonerTraitSocialDecayModifier;
    if (m_kind == kEnergy && fba != nullptr && record->IsAtHome()) {
      // A negative result means the person is not overdue, and it must not reach the table as an
      // index.
      const int overdue = fba->ShouldBeInBedSinceWhen();
      if (overdue >= 0) t *= gkFastEnergyDecayModifier[std::min(overdue, 7)];
    }
    if (m_kind == kFun && record->IsAtWork()) {
      // Workaholic is tested first, so a person with both traits gains fun at work instead of just
      // losing it more slowly.
      if (record->HasTrait(kTraitWorkaholic)) {
        t *= cWorkaholicFunDecayAtWorkMultiplier;
      } else if (record->HasTrait(kTraitEasyGoing)) {
        t *= cEasyGoingFunDecayAtWorkMultiplier;
      } else {
        t *= cFunDecayAtWorkMultiplier;
      }
    }
  }
  // The pregnancy multipliers lengthen the decay time: the two motives fall more slowly.
  if (record->IsPregnant() && record->ShouldDecayHungerAndBladderFasterForPregnancy()) {
    if (m_kind == kHunger) t *= kHungerDecayDuringPregnancyMultiplier;
    if (m_kind == kBladder) t *= kBladderDecayDuringPregnancyMultiplier;
  }
  // Must come before the division by t below.
  if (t == 0.0f) return;
  // 200 is the width of the range: with t = 10, one hour gives 200 * 0.1 = 20. The clamp keeps a
  // long gap from moving the value by more than the whole range at once.
  float fall = 200.0f * std::clamp(hours / t, -1.0f, 1.0f);
  if (m_kind == kHunger || m_kind == kEnergy) {
    // Near the bottom, hunger and energy fall at a third of their speed, which stretches the last
    // stretch before -100. The halving at work is an alternative to this, not an addition: a fall
    // of 6 at value -80 becomes 2, at work or not.
    if (m_value < -75.0f && fall > 0.0f) {
      fall *= 0.333333f;
    } else if (record->IsAtWork()) {
      fall *= 0.5f;
    }
  }
  UpdateValue(m_value - fall, false, record);
}

bool Commodity::ShouldAutoSatisfy(const Neighbor* record) const {
  return record != nullptr && m_kind != kWork;
}

// Sets the value the person would plausibly have at this time of day, read from the tuning's daily
// curve, instead of decaying it step by step. A commodity without tuning keeps its value.
void Commodity::AutoSatisfy(Neighbor* record) {
  if (record == nullptr || m_tuning == nullptr || !ShouldAutoSatisfy(record)) return;
  // The day's curve is shifted by the person's working hours: 8 minus the full-time job's start.
  const Simulation::Careers::CareerManager* career = record->GetCareerManager();
  const Simulation::Careers::Job* job = career != nullptr ? career->GetCurrentJob(false) : nullptr;
  const float jobOffset =
      job != nullptr
          ? float(8 - Simulation::Careers::CareerDataManager::GetStartHour(job, false))
          : 0.0f;
  // The personal offset of up to an hour either way keeps people from all having the same values
  // at the same time.
  float hour = std::fmod(jobOffset + m_personalOffset + GameTime::Now().GetCurrentTimeInHours(),
                         float(GameTime::HoursInADay));
  // fmod keeps the sign of its first argument. With a job starting at 9, an offset of -0.5 and a
  // time of 0.2, the sum is -1.3, which becomes 22.7 here.
  if (hour < 0.0f) hour += 24.0f;
  // Counting from full lets a lifetime reward soften the distance between 100 and the curve's
  // value.
  UpdateValue(m_tuning->dailyCurve.GetYFromX(hour), true, record);
}

// ---- CommodityManager -------------------------------------------------------------------------

CommodityManager::CommodityManager(Neighbor* owner) : m_owner(owner) {
  for (uint32_t kind : {kBladder, kHunger, kEnergy, kHygiene, kSocial, kVisiting, kBeAtHome, kFun,
                        kMood, kWork, kLowMotive, kDirtiness})
    AddCommodity(static_cast<CommodityKind>(kind));
  if (owner != nullptr && owner->GetTukType() == Neighbor::kBaby) {
    for (uint32_t kind = kFirstBabyMotive; kind < kFirstBabyMotive + kBabyMotiveCount; ++kind)
      AddCommodity(static_cast<CommodityKind>(kind));
  }
}

CommodityManager::~CommodityManager() = default;

// Called at the start of each UpdateCommodities; the flag keeps the manager from being registered
// again.
void CommodityManager::InitialSetup() {
  if (m_eventsRegistered) return;
  if (Events::EventManager* bus = GetEventManager()) {
    // Event types 0 to 12 stand for the 13 skills; ProcessEvent adds the type to kFirstSkill to
    // get the commodity.
    for (unsigned int type = 0; type <= 12; ++type) bus->AddEvent(this, kSkillLevelEvent, type);
  }
  m_eventsRegistered = true;
}

// Adds amount to the multiplier of the skills the trait helps. AddCommodity passes +0.25 and
// RemoveCommodity -0.25, so the two cancel out. A trait not in the table changes nothing.
void CommodityManager::ChangeTraitSkillMultipliers(CommodityKind trait, float amount) {
  Skills::SkillManager* skills = m_owner != nullptr ? m_owner->GetSkillManager() : nullptr;
  if (skills == nullptr) return;
  for (const TraitSkills& t : kTraitSkillRaises) {
    if (t.trait != trait) continue;
    for (Skills::SkillNames s : t.skills)
      if (s != Skills::kNoSkill) skills->ChangeSkillMultiplier(s, amount);
  }
}

// Returns false and changes nothing if the kind is already held, or if it is a trait that
// conflicts with a held one or is unavailable. The test for a held kind has to come first, or
// adding a trait twice would raise its skills twice. The code's validity is not checked here;
// DoStream and ProcessEvent check it before they call.
bool CommodityManager::AddCommodity(CommodityKind kind) {
  if (HasCommodity(kind)) return false;
  if (IsTrait(kind)) {
    if (IsConflictingTrait(kind) || IsTraitUnavailable(kind)) return false;
    ChangeTraitSkillMultipliers(kind, kTraitSkillRaise);
  }
  const int tukType = m_owner != nullptr ? m_owner->GetTukType() : Neighbor::kAdult;
  m_commodities.emplace(kind, Commodity(kind, tukType));
  return true;
}

bool CommodityManager::RemoveCommodity(CommodityKind kind) {
  auto found = m_commodities.find(kind);
  if (found == m_commodities.end()) return false;
  if (IsTrait(kind)) ChangeTraitSkillMultipliers(kind, -kTraitSkillRaise);
  m_commodities.erase(found);
  return true;
}

// A commodity the person does not have reads as 0, the same as one that stands at 0; HasCommodity
// tells them apart.
float CommodityManager::GetCommodity(CommodityKind kind) const {
  if (kind == kCommodityNone) return m_spareValue;
  auto found = m_commodities.find(kind);
  return found == m_commodities.end() ? 0.0f : found->second.GetValue();
}

// Gives null for a commodity not held. A write through the pointer does not pass SetValue's clamp,
// and the pointer must not be used once the commodity has been removed.
float* CommodityManager::GetCommodityRef(CommodityKind kind) {
  if (kind == kCommodityNone) return &m_spareValue;
  auto found = m_commodities.find(kind);
  return found == m_commodities.end() ? nullptr : &found->second.GetValueRef();
}

void CommodityManager::SetCommodity(CommodityKind kind, float value) {
  // Setting kCommodityNone puts the spare value at 100 whatever value was passed. A kind that is
  // not held is ignored, not added.
  if (kind == kCommodityNone) {
    m_spareValue = 100.0f;
    return;
  }
  auto found = m_commodities.find(kind);
  if (found != m_commodities.end()) found->second.SetValue(value);
}

// Returns target unchanged when there is no such commodity, so the result does not show whether
// anything was stored.
float CommodityManager::UpdateCommodity(CommodityKind kind, float target, bool fromFull) {
  if (kind == kCommodityNone) {
    m_spareValue = 100.0f;
    return target;
  }
  auto found = m_commodities.find(kind);
  if (found == m_commodities.end()) return target;
  return found->second.UpdateValue(target, fromFull, m_owner);
}

// Unlike GetCommodity, this gives kCommodityNone no special treatment: it looks for it in the map
// like any other kind.
float CommodityManager::operator[](CommodityKind kind) const {
  auto found = m_commodities.find(kind);
  return found == m_commodities.end() ? 0.0f : found->second.GetValue();
}

void CommodityManager::UpdateCommodities(int tick) {
  InitialSetup();
  // Zero means there is no starting point yet, so the first call just notes the tick.
  // AutoSatisfyCommodities puts it back to 0 for the same effect.
  if (m_lastUpdateTick == 0) {
    m_lastUpdateTick = tick;
    return;
  }
  // One tick counts as two seconds of game time.
  const float hours = float(tick - m_lastUpdateTick) * 2.0f / float(GameTime::SecondsInAnHour);
  // Moved on even when the person has no live object, so that time without one is not charged in a
  // lump later.
  m_lastUpdateTick = tick;
  if (m_owner == nullptr || m_owner->GetPersonObject() == nullptr) return;
  cXObject* live = m_owner->GetPersonObject();
  const AbstractLot* currentLot =
      live->IsPerson() ? static_cast<cXPerson*>(live)->GetCurrentLot() : nullptr;
  bool invitationServed = false;
  for (auto& [kind, commodity] : m_commodities) {
    if (kind == kInvitation) {
      // The invitation does not decay; it is taken away (after the walk) once the person stands
      // on the lot it is restricted to. Without a current lot only this entry is passed over
      // (the walk went on to nothing after it, in whatever order the map held).
      if (currentLot != nullptr &&
          static_cast<uint32_t>(m_owner->GetRestrictedLotID()) == currentLot->GetAbstractLotID())
        invitationServed = true;
      continue;
    }
    // A visitor who is through with the visit (restricted-lot status 3 or 4) and at the bottom
    // of be-at-home while away from home is no longer held to the lot.
    const short status = m_owner->GetRestrictedLotStatus();
    // The exact comparison works because SetValue clamps to precisely -100.
    if (kind == kBeAtHome && commodity.GetValue() == -100.0f && (status == 3 || status == 4) &&
        !m_owner->IsAtHome()) {
      m_owner->RestrictToLot(0, 0);
      continue;
    }
    commodity.Update(hours, m_owner);
  }
  // Erasing the entry inside the loop would invalidate the iterator the loop stands on.
  if (invitationServed) RemoveCommodity(kInvitation);
  // A motive balloon waits while the person's main sprite slot shows something.
  cXObject* person = m_owner->GetPersonObject();
  const SpriteSlot* slot = person->GetSpriteSlot(0);
  // While the slot is busy, m_currentCritical also keeps its earlier choice.
  if (slot == nullptr || slot->IsActive()) return;
  // Desperate motives go before critical ones. One with priority shows its balloon at once; one
  // without it gives way, half of the time, to a critical motive if there is one. In the other
  // cases the choice is only remembered, for GetCurrentCriticalMotive and
  // ShowCurrentCriticalMotiveThoughtBalloon.
  m_currentCritical = GetAMotiveInCriticalCondition(gkDesperateMoodletMotivePairs, 6);
  if (m_currentCritical != nullptr) {
    if (m_currentCritical->priority) {
      ShowCurrentCriticalMotiveThoughtBalloon();
    } else if (RandomUtil::CoinFlip()) {
      if (const MoodletMotivePair* critical =
              GetAMotiveInCriticalCondition(gkCriticalMoodletMotivePairs, 6)) {
        m_currentCritical = critical;
      }
    }
  } else {
    m_currentCritical = GetAMotiveInCriticalCondition(gkCriticalMoodletMotivePairs, 6);
  }
}

void CommodityManager::AutoSatisfyCommodities() {
  const GameTime now = GameTime::Now();
  if (!(now > m_nextAutoSatisfy)) return;
  // The next run comes (5 to 68) * 60 after this one; the random part spreads the work of many
  // people over time.
  m_nextAutoSatisfy = now + ((clib::rand() & 63) + 5) * 60;
  // The values are about to be set afresh, so the next UpdateCommodities must not also take off
  // the decay for the time before this.
  m_lastUpdateTick = 0;
  for (auto& [kind, commodity] : m_commodities) {
    // Visiting gets a random value from -100 to 100 and social one from 0 to 100, where the others
    // follow their daily curve. Both still pass the reward factor, as a change from full.
    if (kind == kVisiting) {
      commodity.UpdateValue(float(-100 + clib::rand() % 201), true, m_owner);
    } else if (kind == kSocial) {
      commodity.UpdateValue(float(clib::rand() % 101), true, m_owner);
    } else {
      commodity.AutoSatisfy(m_owner);
    }
  }
}

// Picks at random one row whose moodlet the owner has, or null if there is none. Rows without
// priority count only for the selected person, and only if no priority row applies: with hunger
// and fun both matching, hunger is certain.
const CommodityManager::MoodletMotivePair* CommodityManager::GetAMotiveInCriticalCondition(
    const MoodletMotivePair* table, int count) const {
  const bool selected = m_owner != nullptr && m_owner->IsSelectedPerson();
  std::vector<const MoodletMotivePair*> candidates;
  bool priorityFound = false;
  for (int i = 0; i < count; ++i) {
    const MoodletMotivePair& row = table[i];
    if (!(row.priority || selected)) continue;
    if (priorityFound && !row.priority) continue;
    if (m_owner == nullptr || !m_owner->HasMoodlet(row.moodlet)) continue;
    candidates.push_back(&row);
    priorityFound = priorityFound || row.priority;
  }
  if (candidates.empty()) return nullptr;
  return candidates[size_t(RandomUtil::GetInt(0, int(candidates.size()) - 1))];
}

// Finds the row for one motive. With needMoodlet false it serves as a plain table lookup, which
// lets a balloon be shown for a motive that is not low.
const CommodityManager::MoodletMotivePair* CommodityManager::GetSpecificMotiveInCriticalCondition(
    const MoodletMotivePair* table, int count, CommodityKind kind, bool needMoodlet) const {
  for (int i = 0; i < count; ++i) {
    if (table[i].motive != kind) continue;
    if (needMoodlet && (m_owner == nullptr || !m_owner->HasMoodlet(table[i].moodlet))) continue;
    return &table[i];
  }
  return nullptr;
}

bool CommodityManager::IsMotiveInDesperateCondition(CommodityKind kind) const {
  return GetSpecificMotiveInCriticalCondition(gkDesperateMoodletMotivePairs, 6, kind, true) !=
         nullptr;
}

// Desperate counts as critical too, because the two tables use different moodlets for the same
// motive.
bool CommodityManager::IsMotiveInCriticalCondition(CommodityKind kind) const {
  return GetSpecificMotiveInCriticalCondition(gkCriticalMoodletMotivePairs, 6, kind, true) !=
             nullptr ||
         IsMotiveInDesperateCondition(kind);
}

CommodityKind CommodityManager::GetCurrentCriticalMotive() const {
  return m_currentCritical != nullptr ? m_currentCritical->motive : kCommodityNone;
}

// Does nothing for a kind the chosen table has no row for, since the lookup then gives null to the
// overload below.
void CommodityManager::ShowMotiveThoughtBalloon(CommodityKind kind, bool desperate, bool remember) {
  const MoodletMotivePair* table =
      desperate ? gkDesperateMoodletMotivePairs : gkCriticalMoodletMotivePairs;
  ShowMotiveThoughtBalloon(GetSpecificMotiveInCriticalCondition(table, 6, kind, false), remember);
}

void CommodityManager::ShowMotiveThoughtBalloon(const MoodletMotivePair* pair, bool remember) {
  if (pair == nullptr || m_owner == nullptr || m_owner->GetPersonObject() == nullptr) return;
  SpriteSlot* slot = m_owner->GetPersonObject()->GetSpriteSlot(0);
  if (slot == nullptr) return;
  // Reset comes first so that no setting of an earlier sprite remains, and activation last, when
  // the slot is fully set up.
  slot->Reset();
  slot->SetPriority(-1);
  slot->SetOptions(uint32_t(pair->spriteOptions));
  slot->SetPopSize(kMotiveBalloonPopSize);
  slot->SetSprite(IconGroup(kMotiveIconGroup).GetSpriteID(pair->icon), 1, false);
  slot->UseBalloonSprite(
      IconGroup::GetBalloonSpriteID(static_cast<IconGroup::BalloonType>(pair->balloonType)));
  slot->UseOverlaySprite(-1);
  slot->SetShowOverInactivePeople(false);
  slot->ActivateForTicks(kMotiveBalloonTicks);
  const bool selected = m_owner->IsSelectedPerson();
  // The same condition by which GetAMotiveInCriticalCondition admits a row, so a plain motive is
  // not remembered for a person who is not selected.
  if (remember && (pair->priority || selected)) m_currentCritical = pair;
}

void CommodityManager::ShowCurrentCriticalMotiveThoughtBalloon() {
  // A household without an adult shows no balloon.
  const Family* family = m_owner != nullptr ? m_owner->GetFamily() : nullptr;
  // A person with no family at all still gets the balloon.
  if (family != nullptr && !family->HasAdult()) return;
  if (m_currentCritical != nullptr) ShowMotiveThoughtBalloon(m_currentCritical, false);
}

int CommodityManager::GetTraitCount() const {
  int count = 0;
  for (const auto& [kind, commodity] : m_commodities)
    count += IsTrait(static_cast<CommodityKind>(kind));
  return count;
}

void CommodityManager::GetTraits(std::vector<CommodityKind>& out) const {
  out.clear();
  for (const auto& [kind, commodity] : m_commodities)
    if (IsTrait(static_cast<CommodityKind>(kind))) out.push_back(static_cast<CommodityKind>(kind));
}

bool CommodityManager::IsConflictingTrait(CommodityKind kind) const {
  // A held trait whose conflict list names the kind.
  for (const auto& [held, commodity] : m_commodities)
    if (IsTrait(static_cast<CommodityKind>(held)) && TraitManager::GetTrait(held).IsConflicting(kind))
      return true;
  return false;
}

// Compares the age group from which the trait is visible with the owner's age type; without an
// owner the age type is taken as 0.
bool CommodityManager::VisibleAtAge(CommodityKind trait) const {
  const uint32_t age = m_owner != nullptr ? m_owner->GetAgeType() : 0;
  return TraitManager::GetTrait(trait).GetAgeGroupVisible() <= age;
}

void CommodityManager::RemoveAllTraits() {
  for (auto it = m_commodities.begin(); it != m_commodities.end();) {
    // erase returns the entry after the removed one, so the iterator must not be advanced again in
    // that case.
    it = IsTrait(static_cast<CommodityKind>(it->first)) ? m_commodities.erase(it) : std::next(it);
  }
}

void CommodityManager::ForgetTraitOfOwner(CommodityKind trait) {
  // Every person of the town who has a relationship with the owner no longer knows the trait.
  SpawnerManager* spawner = GetSpawnerManager();
  Socializing::RelationshipManager* relationships = Globs::pRelationshipManager;
  if (m_owner == nullptr || spawner == nullptr || relationships == nullptr) return;
  for (cXObject* person : spawner->GetAllPeople()) {
    Neighbor* other = person != nullptr ? person->GetNeighbor() : nullptr;
    if (other == nullptr || other == m_owner) continue;
    Socializing::Relationship* relationship = relationships->GetRelationship(m_owner, other, false);
    if (relationship == nullptr) continue;
    if (Socializing::InformationLearnedAboutTuk* known = relationship->GetInformationAbout(m_owner))
      known->ForgetTrait(uint32_t(trait));
  }
}

// Exchanges up to count held traits for random new ones. The candidates are gathered before
// anything is removed, so a trait lost here cannot be drawn again in the same call.
void CommodityManager::RandomizeExistingTraits(unsigned int count) {
  std::vector<CommodityKind> candidates;
  for (uint32_t k = kFirstTrait; k < kFirstTrait + kTraitCount; ++k) {
    const auto kind = static_cast<CommodityKind>(k);
    if (!HasCommodity(kind) && !IsTraitUnavailable(kind) && VisibleAtAge(kind))
      candidates.push_back(kind);
  }
  std::vector<CommodityKind> held;
  for (unsigned int i = 0; i < count; ++i) {
    GetTraits(held);
    if (held.empty()) break;
    std::sort(held.begin(), held.end());  // the choice must not depend on the map's order
    const CommodityKind lost = held[size_t(RandomUtil::GetInt(0, int(held.size()) - 1))];
    RemoveCommodity(lost);
    // Without this, people who know the owner would go on knowing a trait the owner no longer has.
    ForgetTraitOfOwner(lost);
  }
  unsigned int added = 0;
  while (added < count && !candidates.empty()) {
    const size_t pick = size_t(RandomUtil::GetInt(0, int(candidates.size()) - 1));
    const CommodityKind kind = candidates[pick];
    // The candidate goes whether or not it is accepted, so the loop ends even if all that remain
    // conflict with held traits. A refused one does not count towards added.
    candidates.erase(candidates.begin() + long(pick));
    if (AddCommodity(kind)) ++added;
  }
}

int CommodityManager::ProcessEvent(Events::EventID id, unsigned int type,
                                   const Events::EventNotifyParams& params) {
  // The event concerns this manager only if its object is the owner's own person; other people's
  // skill events arrive here as well.
  if (id == kSkillLevelEvent && m_owner != nullptr && params.object != nullptr &&
      params.object == m_owner->GetPersonObject()) {
    const auto skill = static_cast<CommodityKind>(kFirstSkill + type);
    // The skill joins the map the first time its event arrives; later events for it leave the
    // value alone.
    if (IsSkill(skill) && !HasCommodity(skill)) AddCommodity(skill);
  }
  return 1;
}

void CommodityManager::DoStream(ReconBuffer* b, int version) {
  // Older data holds no commodities, so nothing is read or written and the map keeps what it had.
  if (version < 142) return;
  unsigned int count = static_cast<unsigned int>(m_commodities.size());
  b->Recon32(&count);
  if (b->IsReading()) {
    // The upper limit is tested first because a larger count would turn negative in the cast to
    // int.
    if (count > 0x7FFFFFFFu || !b->CountFits(static_cast<int>(count))) {
      b->Fail();
      return;
    }
    for (unsigned int i = 0; i < count && !b->Failed(); ++i) {
      unsigned int kind = 0;
      float value = 0.0f;
      b->Recon32(&kind);
      b->ReconFloat(&value);
      const auto k = static_cast<CommodityKind>(kind);
      // A bad entry is skipped after both its fields were read, so the stream stays in step with
      // the next pair.
      if (b->Failed() || !IsValidCommodity(k) || IsTraitUnavailable(k)) continue;
      AddCommodity(k);
      // Kinds the constructor already added are refused by AddCommodity but still get their stored
      // value here. For a trait refused because of a conflict, this call finds nothing and has no
      // effect.
      SetCommodity(k, value);
    }
    // Traits are topped up to the age type's maximum with random traits of the dictionary. The
    // draws are bounded, so that data whose traits are all refused cannot hold the load forever.
    const int maximum = TraitManager::GetMaxTraits(m_owner != nullptr ? m_owner->GetAgeType() : 0);
    for (int draw = 0; TraitManager::HasTraitData() && draw < kTraitTopUpDraws &&
                       GetTraitCount() < maximum;
         ++draw) {
      const auto kind = static_cast<CommodityKind>(
          TraitManager::GetRandomTraitFromDictionary().GetCommodityKind());
      // A draw that is too old for the owner, already held or in conflict adds nothing, but still
      // uses up one of the draws.
      if (IsTrait(kind) && VisibleAtAge(kind)) AddCommodity(kind);
    }
    return;
  }
  // In kind order: the map's own order follows its history, and a record loaded and saved again
  // must write the same bytes.
  std::vector<uint32_t> kinds;
  for (const auto& [kind, commodity] : m_commodities) kinds.push_back(kind);
  std::sort(kinds.begin(), kinds.end());
  // Writes code and value in the order in which the reading branch takes them.
  for (uint32_t kind : kinds) {
    unsigned int k = kind;
    float value = m_commodities.at(kind).GetValue();
    b->Recon32(&k);
    b->ReconFloat(&value);
  }
}

}  // namespace Simulation
