/*
 * Gives the moodlets tied to bladder, hunger, energy, hygiene, fun and social their behaviour:
 * whether they may arrive, what they change on arrival and what follows when they end.
 * MakeMotiveMoodletKind turns a name into its kind object; the kinds add no fields, so the hooks
 * work through the manager they are given. ShouldAdd asks the base kind first and then looks for
 * blocking moodlets or traits, while OnAddition clears rivals and shows balloons. What OnAddition
 * starts for pumped and smelly has to be undone by their OnRemoval.
 */
#include "game/simulator/needs/MoodletMotiveKinds.h"

#include "game/animation/SAnimator2.h"
#include "game/simulator/needs/MoodletKindRules.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/routing/PassiveInfluenceSystem.h"

namespace Simulation::Moodlets {

namespace {

constexpr uint32_t kMotiveKindsBladder = 0x01000000, kMotiveKindsHunger = 0x01000001,
                   kMotiveKindsEnergy = 0x01000002, kMotiveKindsHygiene = 0x01000003,
                   kMotiveKindsFun = 0x01000004, kMotiveKindsSocial = 0x0100000B;
// The loner trait bars the two social moodlets, the no-dirt trait bars grungy and smelly and
// zeroes the smelly effect, and the energetic trait only swaps the texts of exhaustion.
constexpr uint32_t kMotiveKindsTraitLoner = 0x1100001D, kMotiveKindsTraitNoDirt = 0x1100002F,
                   kMotiveKindsTraitEnergetic = 0x11000019;
// Names without a class of their own that the hygiene kinds clear away.
constexpr MoodletNames kMotiveKindsHygieneSeven = MoodletNames(7),
                       kMotiveKindsSingedFollow = MoodletNames(163);
constexpr Origin kMotiveKindsBuzzCrashOrigin = Origin(32);
// The odour: a moving person source with shape 0, radius 10, passive-influence entry 2, limited
// to the person's room.
constexpr int8_t kMotiveKindsOdourShape = 0, kMotiveKindsOdourRadius = 10;
constexpr uint16_t kMotiveKindsOdourEntry = 2;
constexpr char kMotiveKindsOdourEffect[] = "tuk_BO";

}  // namespace

void MoodletHasToPee::OnAddition(MoodletManager* manager, MoodletInstance*) {
  // The last argument of the balloon call is true only for the strongest step of each motive:
  // really has to pee, starving, stressed, exhausted, smelly and desolate. Very hungry still
  // passes false because starving lies above it.
  KindRules::ShowMotiveBalloon(manager, kMotiveKindsBladder, false);
}
void MoodletReallyHasToPee::OnAddition(MoodletManager* manager, MoodletInstance*) {
  KindRules::ShowMotiveBalloon(manager, kMotiveKindsBladder, true);
}
void MoodletHungry::OnAddition(MoodletManager* manager, MoodletInstance*) {
  KindRules::ShowMotiveBalloon(manager, kMotiveKindsHunger, false);
}
void MoodletVeryHungry::OnAddition(MoodletManager* manager, MoodletInstance*) {
  KindRules::ShowMotiveBalloon(manager, kMotiveKindsHunger, false);
}
void MoodletStarving::OnAddition(MoodletManager* manager, MoodletInstance*) {
  KindRules::ShowMotiveBalloon(manager, kMotiveKindsHunger, true);
}
void MoodletStrained::OnAddition(MoodletManager* manager, MoodletInstance*) {
  KindRules::ShowMotiveBalloon(manager, kMotiveKindsFun, false);
}
void MoodletStressed::OnAddition(MoodletManager* manager, MoodletInstance*) {
  KindRules::ShowMotiveBalloon(manager, kMotiveKindsFun, true);
}

// The energy steps: a stronger step or any of the three lifts keeps the weaker steps away.
bool MoodletSleepy::ShouldAdd(MoodletManager* manager, MoodAxis axis) {
  // The energy blocks run one way: sleepy yields to tired and exhausted, tired yields to
  // exhausted, and exhausted yields only to the lifts. So a tired person cannot become sleepy, but
  // a sleepy one can still become tired.
  return Moodlet::ShouldAdd(manager, axis) &&
         !KindRules::HasAny(manager, {kMoodletExhausted, kMoodletTired, kMoodletHadANiceNap,
                                      kMoodletPumped, kMoodletBuzzed});
}
void MoodletSleepy::OnAddition(MoodletManager* manager, MoodletInstance*) {
  KindRules::ShowMotiveBalloon(manager, kMotiveKindsEnergy, false);
}

bool MoodletTired::ShouldAdd(MoodletManager* manager, MoodAxis axis) {
  return Moodlet::ShouldAdd(manager, axis) &&
         !KindRules::HasAny(
             manager, {kMoodletExhausted, kMoodletHadANiceNap, kMoodletPumped, kMoodletBuzzed});
}
void MoodletTired::OnAddition(MoodletManager* manager, MoodletInstance*) {
  KindRules::ShowMotiveBalloon(manager, kMotiveKindsEnergy, false);
}

MoodletInstance* MoodletExhausted::MoodletInstanceExhausted::Clone() const {
  // Hands on this instance's own current effect and timeout count, where CreateMoodletInstance
  // starts from the kind's values. With the count at 100, the clone is built with 100.
  return new MoodletInstanceExhausted(GetMoodlet(), MoodletGuid(), EffectValue(), TimeoutCount());
}
MoodletInstance* MoodletExhausted::CreateMoodletInstance() {
  return new MoodletInstanceExhausted(this, MoodletGuid(), EffectValue(), TimeoutTukMinutes());
}
bool MoodletExhausted::ShouldAdd(MoodletManager* manager, MoodAxis axis) {
  return Moodlet::ShouldAdd(manager, axis) &&
         !KindRules::HasAny(manager, {kMoodletHadANiceNap, kMoodletPumped, kMoodletBuzzed});
}
void MoodletExhausted::OnAddition(MoodletManager* manager, MoodletInstance* instance) {
  // The texts are set on the instance, so the kind itself keeps its usual wording. A null instance
  // skips the rewording, but the balloon below is still requested.
  if (instance != nullptr && KindRules::PersonHasTrait(manager, kMotiveKindsTraitEnergetic)) {
    instance->SetTexts(GetLocalizedString("objectsdb/Moodlet:OutOfEnergy.Name"),
                       GetLocalizedString("objectsdb/Moodlet:OutOfEnergy.Desc"));
  }
  KindRules::ShowMotiveBalloon(manager, kMotiveKindsEnergy, true);
}

// A second request never refreshes the running one.
bool MoodletFatigued::ShouldAdd(MoodletManager* manager, MoodAxis axis) {
  // Fatigue lists its own name among the blockers, so asking again while it is held is refused
  // before its timeout or origin can change.
  return Moodlet::ShouldAdd(manager, axis) &&
         !KindRules::HasAny(manager, {kMoodletFatigued, kMoodletAdrenalineRush});
}

void MoodletHadANiceNap::OnAddition(MoodletManager* manager, MoodletInstance*) {
  // This deals with steps already held; the ShouldAdd checks of the three steps then keep new ones
  // out while the nap lasts. Both halves have to name the same moodlets.
  KindRules::RemoveAll(manager, {kMoodletExhausted, kMoodletTired, kMoodletSleepy});
}

void MoodletPumped::OnAddition(MoodletManager* manager, MoodletInstance*) {
  KindRules::RemoveAll(manager, {kMoodletExhausted, kMoodletTired, kMoodletSleepy});
  // Adds 1.0 to the multiplier bonus of skill 0, and OnRemoval adds -1.0, so a bonus of 0.0 goes
  // to 1.0 and back. Changing one amount without the other would leave a lasting remainder.
  KindRules::ChangeSkillMultiplier(manager, 0, 1.0f);
}
void MoodletPumped::OnRemoval(MoodletManager* manager, MoodletInstance*) {
  KindRules::ChangeSkillMultiplier(manager, 0, -1.0f);
}

void MoodletBuzzed::OnAddition(MoodletManager* manager, MoodletInstance*) {
  KindRules::RemoveAll(manager,
                       {kMoodletSleepy, kMoodletTired, kMoodletExhausted, kMoodletBuzzCrashed});
}
void MoodletBuzzed::OnTimeout(MoodletManager* manager, MoodletInstance*, OnTimeoutReasons) {
  // The crash hangs on the timeout hook alone; the reason is ignored, and this kind adds no crash
  // from OnRemoval.
  if (manager != nullptr) manager->AddElement(kMoodletBuzzCrashed, kMotiveKindsBuzzCrashOrigin);
}

void MoodletSqueakyClean::OnAddition(MoodletManager* manager, MoodletInstance*) {
  KindRules::RemoveAll(manager, {kMoodletSinged, kMotiveKindsSingedFollow});
}

MoodletInstance* MoodletGarlicBreath::MoodletInstanceGarlicBreath::Clone() const {
  return new MoodletInstanceGarlicBreath(GetMoodlet(), MoodletGuid(), EffectValue(),
                                         TimeoutCount());
}
MoodletInstance* MoodletGarlicBreath::CreateMoodletInstance() {
  return new MoodletInstanceGarlicBreath(this, MoodletGuid(), EffectValue(), TimeoutTukMinutes());
}
bool MoodletGarlicBreath::ShouldAdd(MoodletManager* manager, MoodAxis axis) {
  // A held garlic breath is not renewed through this check, and smelly outranks it: smelly both
  // refuses it here and clears it on arrival.
  return Moodlet::ShouldAdd(manager, axis) &&
         !KindRules::HasAny(manager, {kMoodletGarlicBreath, kMoodletSmelly});
}

bool MoodletGrungy::ShouldAdd(MoodletManager* manager, MoodAxis axis) {
  return Moodlet::ShouldAdd(manager, axis) &&
         !KindRules::PersonHasTrait(manager, kMotiveKindsTraitNoDirt);
}
void MoodletGrungy::OnAddition(MoodletManager* manager, MoodletInstance*) {
  KindRules::RemoveAll(manager, {kMoodletSqueakyClean, kMotiveKindsHygieneSeven});
  KindRules::ShowMotiveBalloon(manager, kMotiveKindsHygiene, false);
}

MoodletInstance* MoodletSmelly::MoodletInstanceSmelly::Clone() const {
  return new MoodletInstanceSmelly(GetMoodlet(), MoodletGuid(), EffectValue(), TimeoutCount());
}
int MoodletSmelly::MoodletInstanceSmelly::ComputeEffectValueForTuk(int effect,
                                                                   const Neighbor* person) const {
  // ShouldAdd turns the trait away only at arrival, so this covers a person who has the trait
  // while already holding the moodlet: an effect of -20 becomes 0. A null person cannot be asked
  // for a trait and gets the base result.
  if (person != nullptr && person->HasTrait(kMotiveKindsTraitNoDirt)) return 0;
  return MoodletInstance::ComputeEffectValueForTuk(effect, person);
}
MoodletInstance* MoodletSmelly::CreateMoodletInstance() {
  return new MoodletInstanceSmelly(this, MoodletGuid(), EffectValue(), TimeoutTukMinutes());
}
bool MoodletSmelly::ShouldAdd(MoodletManager* manager, MoodAxis axis) {
  return Moodlet::ShouldAdd(manager, axis) &&
         !KindRules::PersonHasTrait(manager, kMotiveKindsTraitNoDirt);
}
void MoodletSmelly::OnAddition(MoodletManager* manager, MoodletInstance*) {
  KindRules::RemoveAll(manager,
                       {kMoodletGarlicBreath, kMoodletSqueakyClean, kMotiveKindsHygieneSeven});
  // Without an animator neither the particle effect nor the influence entry is made, yet the
  // moodlet stays and its balloon is still requested below.
  if (SAnimator2* animator = KindRules::PersonAnimator(manager)) {
    animator->SpawnParticleEffect(kMotiveKindsOdourEffect);
    // The influence system is a global that may be null, in which case the person shows the effect
    // but does not spread it.
    if (PassiveInfluenceSystem* influences = PassiveInfluenceSystem::s_passiveInfluenceSystem)
      influences->AddObjectToMap(KindRules::PersonObject(manager), kMotiveKindsOdourShape,
                                 kMotiveKindsOdourRadius, kMotiveKindsOdourEntry,
                                 PassiveInfluencePerson::kSameRoom);
  }
  KindRules::ShowMotiveBalloon(manager, kMotiveKindsHygiene, true);
}
void MoodletSmelly::OnRemoval(MoodletManager* manager, MoodletInstance*) {
  // Undoes both halves of OnAddition under the same conditions, keyed by the same effect name and
  // person object.
  if (SAnimator2* animator = KindRules::PersonAnimator(manager)) {
    animator->EndParticleEffect(kMotiveKindsOdourEffect);
    if (PassiveInfluenceSystem* influences = PassiveInfluenceSystem::s_passiveInfluenceSystem)
      influences->RemoveObjectFromMap(KindRules::PersonObject(manager));
  }
}

bool MoodletLonely::ShouldAdd(MoodletManager* manager, MoodAxis axis) {
  return Moodlet::ShouldAdd(manager, axis) &&
         !KindRules::PersonHasTrait(manager, kMotiveKindsTraitLoner);
}
void MoodletLonely::OnAddition(MoodletManager* manager, MoodletInstance*) {
  KindRules::ShowMotiveBalloon(manager, kMotiveKindsSocial, false);
}
bool MoodletDesolate::ShouldAdd(MoodletManager* manager, MoodAxis axis) {
  return Moodlet::ShouldAdd(manager, axis) &&
         !KindRules::PersonHasTrait(manager, kMotiveKindsTraitLoner);
}
void MoodletDesolate::OnAddition(MoodletManager* manager, MoodletInstance*) {
  KindRules::ShowMotiveBalloon(manager, kMotiveKindsSocial, true);
}

Moodlet* MakeMotiveMoodletKind(MoodletNames name, MoodletData* data) {
  // Each case allocates a new kind around the given data and keeps no reference to it, so the
  // caller takes the pointer over. A class added for another name needs its own case, or the
  // default answers null for it.
  switch (name) {
    case kMoodletAdrenalineRush:
      return new MoodletAdrenalineRush(data);
    case kMoodletBuzzCrashed:
      return new MoodletBuzzCrashed(data);
    case kMoodletBuzzed:
      return new MoodletBuzzed(data);
    case kMoodletDesolate:
      return new MoodletDesolate(data);
    case kMoodletExhausted:
      return new MoodletExhausted(data);
    case kMoodletFatigued:
      return new MoodletFatigued(data);
    case kMoodletGarlicBreath:
      return new MoodletGarlicBreath(data);
    case kMoodletGrungy:
      return new MoodletGrungy(data);
    case kMoodletHadANiceNap:
      return new MoodletHadANiceNap(data);
    case kMoodletHasToPee:
      return new MoodletHasToPee(data);
    case kMoodletHungry:
      return new MoodletHungry(data);
    case kMoodletLonely:
      return new MoodletLonely(data);
    case kMoodletPumped:
      return new MoodletPumped(data);
    case kMoodletReallyHasToPee:
      return new MoodletReallyHasToPee(data);
    case kMoodletSleepy:
      return new MoodletSleepy(data);
    case kMoodletSmelly:
      return new MoodletSmelly(data);
    case kMoodletSqueakyClean:
      return new MoodletSqueakyClean(data);
    case kMoodletStarving:
      return new MoodletStarving(data);
    case kMoodletStrained:
      return new MoodletStrained(data);
    case kMoodletStressed:
      return new MoodletStressed(data);
    case kMoodletTired:
      return new MoodletTired(data);
    case kMoodletVeryHungry:
      return new MoodletVeryHungry(data);
    default:
      return nullptr;
  }
}

}  // namespace Simulation::Moodlets
