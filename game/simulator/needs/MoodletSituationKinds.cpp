/*
 * Decides whether a situation moodlet may reach a person, what it clears or starts on arrival and
 * what it undoes on leaving. The ShouldAdd overrides join the base check with a test of held
 * moodlets, traits, age or mood, while OnAddition and OnRemoval act on the manager's list or on
 * the person. Many exclusions are split over two classes, one refusing and the other clearing, so
 * both halves have to change together. Kinds with their own instance class override both
 * CreateMoodletInstance and Clone, which keeps a copy in the same class. MakeSituationMoodletKind
 * ties each name to its class.
 */
#include "game/simulator/needs/MoodletSituationKinds.h"

#include <cmath>
#include <vector>

#include "game/animation/SAnimator2.h"
#include "game/level/lots/AbstractLot.h"
#include "game/simulator/needs/CommodityManager.h"
#include "game/simulator/needs/MoodManager.h"
#include "game/simulator/needs/MoodletKindRules.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/cXPerson.h"

namespace Simulation::Moodlets {

namespace {

// Trait codes tested against the person. ComfortA and ComfortB are alternatives: either one is
// enough to double the comfy effect.
constexpr uint32_t kSituationKindsTraitEnergetic = 0x11000019,
                   kSituationKindsTraitLucky = 0x11000021, kSituationKindsTraitUnlucky = 0x11000031,
                   kSituationKindsTraitNoDirt = 0x1100002F,
                   kSituationKindsTraitDisgustTalker = 0x11000025,
                   kSituationKindsTraitLovesFire = 0x11000007,
                   kSituationKindsTraitComfortA = 0x11000008,
                   kSituationKindsTraitComfortB = 0x1100002D;
constexpr uint32_t kSituationKindsFunMotive = 0x01000004;
// Name 163 has no enumerator, hence the cast. It is a moodlet name and has nothing to do with
// origin 163, the wedding day.
constexpr MoodletNames kSituationKindsSingedFollow = MoodletNames(163);
// An origin code, a separate numbering from the names: name 53 is kMoodletEnemy.
constexpr Origin kSituationKindsDisgustOrigin = Origin(53);
constexpr int kSituationKindsDisgustTopic = 57;
constexpr int kSituationKindsViewValue = 15;
constexpr float kSituationKindsAthleticFactor = 2.0f;
// Replaces the computed effect of burning and is not added to it.
constexpr int kSituationKindsFireLoverEffect = 50;
// Starting and ending the effect both go by this name, so the two calls must keep using the same
// one.
constexpr char kSituationKindsFireEffect[] = "tuk_fire";

// The one test behind all three decoration kinds, so a change here changes them together.
bool SituationKindsNoUnfinishedRoom(MoodletManager* manager) {
  return !KindRules::HasAny(manager, {kMoodletUnfinishedRoom});
}

}  // namespace

// Covers the case where the unfinished room came first; MoodletUnfinishedRoom::OnAddition covers
// the opposite order.
bool MoodletDecorated::ShouldAdd(MoodletManager* manager, MoodAxis axis) {
  return Moodlet::ShouldAdd(manager, axis) && SituationKindsNoUnfinishedRoom(manager);
}
bool MoodletNicelyDecorated::ShouldAdd(MoodletManager* manager, MoodAxis axis) {
  return Moodlet::ShouldAdd(manager, axis) && SituationKindsNoUnfinishedRoom(manager);
}
bool MoodletBeautifullyDecorated::ShouldAdd(MoodletManager* manager, MoodAxis axis) {
  return Moodlet::ShouldAdd(manager, axis) && SituationKindsNoUnfinishedRoom(manager);
}
// Clears decoration moodlets that were already held, since their ShouldAdd is only asked when they
// arrive.
void MoodletUnfinishedRoom::OnAddition(MoodletManager* manager, MoodletInstance*) {
  KindRules::RemoveAll(manager,
                       {kMoodletDecorated, kMoodletNicelyDecorated, kMoodletBeautifullyDecorated});
}

// Has to run before the first addition: the fields start at 0, and OnAddition would write that 0
// over the row's effect. All four get 15, so the lot kind makes no difference until one of them is
// changed.
void MoodletBeautifulView::SetTunables() {
  m_viewValueLotKind1 = kSituationKindsViewValue;
  m_viewValueLotKind15 = kSituationKindsViewValue;
  m_viewValueLotKind2 = kSituationKindsViewValue;
  m_viewValueOther = kSituationKindsViewValue;
}
// The case labels are lot kinds, not effects: kind 15 and the value 15 only happen to match. Any
// kind besides 1, 2 and 15, such as 7, takes the value for other lots.
int MoodletBeautifulView::ViewValueForLotKind(int lotKind) const {
  switch (lotKind) {
    case 1:
      return m_viewValueLotKind1;
    case 15:
      return m_viewValueLotKind15;
    case 2:
      return m_viewValueLotKind2;
    default:
      return m_viewValueOther;
  }
}
void MoodletBeautifulView::OnAddition(MoodletManager* manager, MoodletInstance* instance) {
  cXObject* object = KindRules::PersonObject(manager);
  // The IsPerson test must stay ahead of the static_cast below, which checks nothing itself.
  if (instance == nullptr || object == nullptr || !object->IsPerson()) return;
  const AbstractLot* lot = static_cast<cXPerson*>(object)->GetCurrentLot();
  // Off any lot the row's effect stays.
  if (lot != nullptr) instance->EffectValue(ViewValueForLotKind(lot->GetLotKind()));
}

// Passes on the instance's own effect and its current timeout count, so a copy goes on from where
// the source stands and does not start at the kind's full timeout.
MoodletInstance* MoodletCozyFire::MoodletInstanceCozyFire::Clone() const {
  return new MoodletInstanceCozyFire(GetMoodlet(), MoodletGuid(), EffectValue(), TimeoutCount());
}
// A new instance starts from the kind's effect and timeout, unlike Clone, which reads them from
// the instance.
MoodletInstance* MoodletCozyFire::CreateMoodletInstance() {
  return new MoodletInstanceCozyFire(this, MoodletGuid(), EffectValue(), TimeoutTukMinutes());
}
// First half of the pair with MoodletWarmed: the cozy fire cannot join a warmth that is already
// held.
bool MoodletCozyFire::ShouldAdd(MoodletManager* manager, MoodAxis axis) {
  return Moodlet::ShouldAdd(manager, axis) && !KindRules::HasAny(manager, {kMoodletWarmed});
}
// Second half of the pair: a cozy fire held before the warmth arrives is dropped.
void MoodletWarmed::OnAddition(MoodletManager* manager, MoodletInstance*) {
  KindRules::RemoveAll(manager, {kMoodletCozyFire});
}
// The manager has taken the departing instance out of the list by now, so the refusal rule of the
// cozy fire does not count it.
void MoodletWarmed::OnRemoval(MoodletManager* manager, MoodletInstance*) {
  // The active count is asked, not the held list, because the cozy fire is kept off that list
  // during the warmth. With a count of 0 nothing comes back.
  if (manager != nullptr && manager->MoodletActiveCount(kMoodletCozyFire) > 0)
    manager->AddElementFromList(kMoodletCozyFire);
}

// Here the clearing happens in the check itself, so a call that returns true may already have
// changed the held list. It is not a plain question to ask in passing.
bool MoodletWellRested::ShouldAdd(MoodletManager* manager, MoodAxis axis) {
  if (!Moodlet::ShouldAdd(manager, axis)) return false;
  // Runs only after the base check has agreed; a refused good sleep must leave the bad one in
  // place.
  KindRules::RemoveAll(manager, {kMoodletBadNightSleep});
  return true;
}
// Mirror of MoodletWellRested::ShouldAdd. Neither refuses because of the other, so the later of
// the two replaces the earlier.
bool MoodletBadNightSleep::ShouldAdd(MoodletManager* manager, MoodAxis axis) {
  if (!Moodlet::ShouldAdd(manager, axis)) return false;
  KindRules::RemoveAll(manager, {kMoodletWellRested});
  return true;
}

// Also runs for MoodletCompletelyAtEase and MoodletRejuvenated, which inherit it unchanged.
void MoodletTranquil::OnAddition(MoodletManager* manager, MoodletInstance*) {
  Neighbor* person = KindRules::Person(manager);
  if (manager == nullptr) return;
  // Collect first, then remove: removing changes the list being walked.
  std::vector<MoodletNames> bad;
  for (const MoodletInstance* held : manager->Moodlets()) {
    // Bad is judged by the effect this person gets, through the virtual ComputeEffectValueForTuk,
    // not by the stored value. A burning moodlet on one of these axes computes to 50 for a person
    // who loves fire and would stay. An effect of exactly 0 stays too.
    if ((held->Axis() == 2 || held->Axis() == 4) &&
        held->ComputeEffectValueForTuk(held->EffectValue(), person) < 0)
      bad.push_back(held->MoodletGuid());
  }
  // Names are plain values and remain usable after an instance is gone, which a stored pointer
  // would not.
  for (MoodletNames name : bad) manager->RemoveElement(name);
  CommodityManager* commodities = person != nullptr ? person->GetCommodityManager() : nullptr;
  if (commodities == nullptr) return;
  const auto fun = CommodityKind(kSituationKindsFunMotive);
  const float value = commodities->GetCommodity(fun);
  // Flips the sign and keeps the size: -40 becomes 40, while 25 or 0 is not written at all.
  if (value < 0.0f) commodities->SetCommodity(fun, std::fabs(value));
}

// The ordinary meal gives way to the divine one, whichever comes first; the other order is handled
// just below.
bool MoodletMeal::ShouldAdd(MoodletManager* manager, MoodAxis axis) {
  return Moodlet::ShouldAdd(manager, axis) && !KindRules::HasAny(manager, {kMoodletDivineMeal});
}
void MoodletDivineMeal::OnAddition(MoodletManager* manager, MoodletInstance*) {
  KindRules::RemoveAll(manager, {kMoodletMeal});
}
// Refuses while kMoodletLikesWork is held; MoodletLikesWork::OnAddition removes an overwork
// moodlet that was there before it.
bool MoodletOverworked::ShouldAdd(MoodletManager* manager, MoodAxis axis) {
  return Moodlet::ShouldAdd(manager, axis) && !KindRules::HasAny(manager, {kMoodletLikesWork});
}
void MoodletLikesWork::OnAddition(MoodletManager* manager, MoodletInstance*) {
  KindRules::RemoveAll(manager, {kMoodletOverworked});
}
// Same pattern: oneness with nature blocks the fear here and removes it in its own OnAddition.
bool MoodletAfraidOfTheDark::ShouldAdd(MoodletManager* manager, MoodAxis axis) {
  return Moodlet::ShouldAdd(manager, axis) && !KindRules::HasAny(manager, {kMoodletOneWithNature});
}
void MoodletOneWithNature::OnAddition(MoodletManager* manager, MoodletInstance*) {
  KindRules::RemoveAll(manager, {kMoodletAfraidOfTheDark});
}

MoodletInstance* MoodletOnFire::MoodletInstanceOnFire::Clone() const {
  return new MoodletInstanceOnFire(GetMoodlet(), MoodletGuid(), EffectValue(), TimeoutCount());
}
// For a person who loves fire the passed effect is ignored, so -30 gives 50 just as 10 does.
// Without a person the base rule applies.
int MoodletOnFire::MoodletInstanceOnFire::ComputeEffectValueForTuk(int effect,
                                                                   const Neighbor* person) const {
  if (person != nullptr && person->HasTrait(kSituationKindsTraitLovesFire))
    return kSituationKindsFireLoverEffect;
  return MoodletInstance::ComputeEffectValueForTuk(effect, person);
}
MoodletInstance* MoodletOnFire::CreateMoodletInstance() {
  return new MoodletInstanceOnFire(this, MoodletGuid(), EffectValue(), TimeoutTukMinutes());
}
// The moodlet still counts when the person has no animator; just the particles are skipped.
void MoodletOnFire::OnAddition(MoodletManager* manager, MoodletInstance*) {
  if (SAnimator2* animator = KindRules::PersonAnimator(manager))
    animator->SpawnParticleEffect(kSituationKindsFireEffect);
}
// Counterpart of OnAddition. Without it the fire would go on showing after the moodlet has left.
void MoodletOnFire::OnRemoval(MoodletManager* manager, MoodletInstance*) {
  if (SAnimator2* animator = KindRules::PersonAnimator(manager))
    animator->EndParticleEffect(kSituationKindsFireEffect);
}

MoodletInstance* MoodletSinged::MoodletInstanceSinged::Clone() const {
  return new MoodletInstanceSinged(GetMoodlet(), MoodletGuid(), EffectValue(), TimeoutCount());
}
MoodletInstance* MoodletSinged::CreateMoodletInstance() {
  return new MoodletInstanceSinged(this, MoodletGuid(), EffectValue(), TimeoutTukMinutes());
}
// Clears the moodlet named 163 when the singed one arrives. Nothing in MoodletSinged refuses a 163
// that comes later.
void MoodletSinged::OnAddition(MoodletManager* manager, MoodletInstance*) {
  KindRules::RemoveAll(manager, {kSituationKindsSingedFollow});
}

void MoodletFitAtmosphere::SetTunables() {
  m_athleticLearningFactor = kSituationKindsAthleticFactor;
}
// Passes the change, not the factor: 2.0 - 1.0 = +1.0 for skill 0.
void MoodletFitAtmosphere::OnAddition(MoodletManager* manager, MoodletInstance*) {
  KindRules::ChangeSkillMultiplier(manager, 0, m_athleticLearningFactor - 1.0f);
}
// The exact opposite of the change made on arrival, 1.0 - 2.0 = -1.0, so the two cancel. That
// holds only if the factor is not altered while the moodlet is held.
void MoodletFitAtmosphere::OnRemoval(MoodletManager* manager, MoodletInstance*) {
  KindRules::ChangeSkillMultiplier(manager, 0, 1.0f - m_athleticLearningFactor);
}

// A known person who is pregnant or a teen or younger is refused before the base check is asked.
// With no person found the base check decides alone.
bool MoodletDrowning::ShouldAdd(MoodletManager* manager, MoodAxis axis) {
  const Neighbor* person = KindRules::Person(manager);
  if (person != nullptr && (person->IsPregnant() || person->IsTeenOrBelow())) return false;
  return Moodlet::ShouldAdd(manager, axis);
}

MoodletInstance* MoodletEmbarrassed::MoodletInstanceEmbarrassed::Clone() const {
  return new MoodletInstanceEmbarrassed(GetMoodlet(), MoodletGuid(), EffectValue(), TimeoutCount());
}
MoodletInstance* MoodletEmbarrassed::CreateMoodletInstance() {
  return new MoodletInstanceEmbarrassed(this, MoodletGuid(), EffectValue(), TimeoutTukMinutes());
}
// Unlike drowning, this needs a person: when none is found the answer is no.
bool MoodletEmbarrassed::ShouldAdd(MoodletManager* manager, MoodAxis axis) {
  const Neighbor* person = KindRules::Person(manager);
  return Moodlet::ShouldAdd(manager, axis) && person != nullptr && person->IsChildOrAbove();
}
void MoodletEmbarrassed::OnAddition(MoodletManager* manager, MoodletInstance*) {
  KindRules::RemoveAll(manager, {kMoodletAdrenalineRush});
}
bool MoodletStirCrazy::ShouldAdd(MoodletManager* manager, MoodAxis axis) {
  const Neighbor* person = KindRules::Person(manager);
  return Moodlet::ShouldAdd(manager, axis) && person != nullptr && person->IsChildOrAbove();
}
// Comfort needs something to comfort, so a person without a mood manager, or whose mood is not
// negative, is refused.
bool MoodletComforted::ShouldAdd(MoodletManager* manager, MoodAxis axis) {
  const Neighbor* person = KindRules::Person(manager);
  const Mood::MoodManager* mood = person != nullptr ? person->GetMoodManager() : nullptr;
  return Moodlet::ShouldAdd(manager, axis) && mood != nullptr && mood->IsInNegativeMood();
}

bool MoodletExcited::ShouldAdd(MoodletManager* manager, MoodAxis axis) {
  return Moodlet::ShouldAdd(manager, axis) &&
         KindRules::PersonHasTrait(manager, kSituationKindsTraitEnergetic);
}
bool MoodletFeelingLucky::ShouldAdd(MoodletManager* manager, MoodAxis axis) {
  return Moodlet::ShouldAdd(manager, axis) &&
         KindRules::PersonHasTrait(manager, kSituationKindsTraitLucky);
}
bool MoodletFeelingUnlucky::ShouldAdd(MoodletManager* manager, MoodAxis axis) {
  return Moodlet::ShouldAdd(manager, axis) &&
         KindRules::PersonHasTrait(manager, kSituationKindsTraitUnlucky);
}
// The trait works the other way round from the three kinds above: having it blocks the moodlet.
bool MoodletDirtySurroundings::ShouldAdd(MoodletManager* manager, MoodAxis axis) {
  return Moodlet::ShouldAdd(manager, axis) &&
         !KindRules::PersonHasTrait(manager, kSituationKindsTraitNoDirt);
}
bool MoodletDisgusted::ShouldAdd(MoodletManager* manager, MoodAxis axis) {
  return Moodlet::ShouldAdd(manager, axis) &&
         !KindRules::PersonHasTrait(manager, kSituationKindsTraitNoDirt);
}
// The topic needs both the origin and the trait; disgust from any other origin adds the moodlet
// without it.
void MoodletDisgusted::OnAddition(MoodletManager* manager, MoodletInstance* instance) {
  if (instance != nullptr && instance->MoodletOrigin() == kSituationKindsDisgustOrigin &&
      KindRules::PersonHasTrait(manager, kSituationKindsTraitDisgustTalker))
    KindRules::AddTopic(manager, kSituationKindsDisgustTopic);
}

MoodletInstance* MoodletComfy::MoodletInstanceComfy::Clone() const {
  return new MoodletInstanceComfy(GetMoodlet(), MoodletGuid(), EffectValue(), TimeoutCount());
}
// Doubles what the base rule returns, so any adjustment made there is doubled as well: a base of
// 15 gives 30. Holding both comfort traits still doubles once. A negative base would be doubled
// too.
int MoodletComfy::MoodletInstanceComfy::ComputeEffectValueForTuk(int effect,
                                                                 const Neighbor* person) const {
  const int base = MoodletInstance::ComputeEffectValueForTuk(effect, person);
  const bool loves = person != nullptr && (person->HasTrait(kSituationKindsTraitComfortA) ||
                                           person->HasTrait(kSituationKindsTraitComfortB));
  const float factor = loves ? 2.0f : 1.0f;
  return static_cast<int>(factor * static_cast<float>(base));
}
MoodletInstance* MoodletComfy::CreateMoodletInstance() {
  return new MoodletInstanceComfy(this, MoodletGuid(), EffectValue(), TimeoutTukMinutes());
}

// Each call makes a new object and hands it to the caller. SetTunables has not taken effect on it
// yet, so the view values and the athletic factor are still 0 on return.
Moodlet* MakeSituationMoodletKind(MoodletNames name, MoodletData* data) {
  switch (name) {
    case kMoodletAfraidOfTheDark:
      return new MoodletAfraidOfTheDark(data);
    case kMoodletBadNightSleep:
      return new MoodletBadNightSleep(data);
    case kMoodletBeautifullyDecorated:
      return new MoodletBeautifullyDecorated(data);
    case kMoodletBeautifulView:
      return new MoodletBeautifulView(data);
    case kMoodletComforted:
      return new MoodletComforted(data);
    case kMoodletComfy:
      return new MoodletComfy(data);
    case kMoodletCompletelyAtEase:
      return new MoodletCompletelyAtEase(data);
    case kMoodletCozyFire:
      return new MoodletCozyFire(data);
    case kMoodletDecorated:
      return new MoodletDecorated(data);
    case kMoodletDirtySurroundings:
      return new MoodletDirtySurroundings(data);
    case kMoodletDisgusted:
      return new MoodletDisgusted(data);
    case kMoodletDivineMeal:
      return new MoodletDivineMeal(data);
    case kMoodletDrowning:
      return new MoodletDrowning(data);
    case kMoodletEmbarrassed:
      return new MoodletEmbarrassed(data);
    case kMoodletExcited:
      return new MoodletExcited(data);
    case kMoodletFeelingLucky:
      return new MoodletFeelingLucky(data);
    case kMoodletFeelingUnlucky:
      return new MoodletFeelingUnlucky(data);
    case kMoodletFitAtmosphere:
      return new MoodletFitAtmosphere(data);
    case kMoodletLikesWork:
      return new MoodletLikesWork(data);
    case kMoodletMeal:
      return new MoodletMeal(data);
    case kMoodletNicelyDecorated:
      return new MoodletNicelyDecorated(data);
    case kMoodletOnFire:
      return new MoodletOnFire(data);
    case kMoodletOneWithNature:
      return new MoodletOneWithNature(data);
    case kMoodletOverworked:
      return new MoodletOverworked(data);
    case kMoodletRejuvenated:
      return new MoodletRejuvenated(data);
    case kMoodletSinged:
      return new MoodletSinged(data);
    case kMoodletStirCrazy:
      return new MoodletStirCrazy(data);
    case kMoodletTranquil:
      return new MoodletTranquil(data);
    case kMoodletUnfinishedRoom:
      return new MoodletUnfinishedRoom(data);
    case kMoodletWarmed:
      return new MoodletWarmed(data);
    case kMoodletWellRested:
      return new MoodletWellRested(data);
    // Reached by names without a class here, such as kMoodletBored, and by kNoMoodlet. The caller
    // must be ready for null.
    default:
      return nullptr;
  }
}

}  // namespace Simulation::Moodlets
