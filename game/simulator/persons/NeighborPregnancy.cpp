// Pregnancy and the babies a person record cares for.
#include <vector>

#include "game/animation/IBaseETuk.h"
#include "game/ruq/RuqServices.h"
#include "game/ruq/RuqTukDescription.h"
#include "game/simulator/objects/ObjSelector.h"
#include "game/simulator/objects/ObjectModule.h"
#include "game/ruq/TukBodyPart.h"
#include "game/simulator/files/NghResFile.h"
#include "game/simulator/goals/CareerManager.h"
#include "game/simulator/goals/Opportunity.h"
#include "game/simulator/goals/SpawnerManager.h"
#include "game/simulator/goals/WishesManager.h"
#include "game/simulator/needs/CommodityManager.h"
#include "game/simulator/needs/MoodletManager.h"
#include "game/simulator/persons/Family.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/HouseholdServices.h"
#include "game/simulator/persons/Interaction.h"
#include "game/simulator/persons/LifeEventScreens.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/Neighborhood.h"
#include "game/simulator/persons/RandomUtil.h"
#include "game/simulator/persons/cXPerson.h"
#include "game/simulator/social/RelationshipManager.h"
#include "game/simulator/social/SocialManager.h"

namespace {

using Simulation::Moodlets::MoodletNames;
using Simulation::Moodlets::Origin;

constexpr MoodletNames kPregnancyHospitalMoodlet = MoodletNames(9);
constexpr MoodletNames kPregnancyBackache = Simulation::Moodlets::kMoodletBackache;
constexpr MoodletNames kPregnancyNausea = Simulation::Moodlets::kMoodletNauseous;
constexpr MoodletNames kPregnancyShowingMoodlet = MoodletNames(142);
constexpr Origin kPregnancyOrigin = Origin(120);
// The start topic is added at conception and the showing topic at hour 8. The third goes to a
// partner or father at hour 8, and to the pregnant person herself from hour 11 on.
constexpr uint16_t kPregnancyTopicStart = 208, kPregnancyTopicShowing = 207,
                   kPregnancyTopicAbout = 238;
constexpr uint32_t kPregnancyNoticeMother = 20923, kPregnancyNoticeFather = 977;
// All of these are hours since conception, not hours of the day.
constexpr int kPregnancyHospitalHour = 24, kPregnancyShowingHour = 8, kPregnancyNauseaHour = 3,
              kPregnancyFasterDecayHours = 3, kPregnancyWalkHours = 11;
constexpr int kPregnancyMaternityLeaveHours = 40;
// The hospital: rabbit hole 8 (entry 7 of the rabbit holes' GUIDs); the trip's priority.
constexpr int kPregnancyHospitalRabbitHole = 8, kPregnancyHospitalPriority = 100;
// The belly starts to grow at the hour the pregnancy shows and reaches a value of 1 twelve hours
// later, at hour 20.
constexpr int kPregnancyBellyStart = 8 * GameTime::SecondsInAnHour;  // 28,800
constexpr int kPregnancyBellySpan = 12 * GameTime::SecondsInAnHour;  // 43,200
// Both chances are rolled once per hourly step, not per minute.
constexpr float kPregnancyWalkBackacheChance = 0.2f, kPregnancyNauseaChance = 0.1f;
constexpr uint32_t kPregnancyPartnerKnowsFlag = 128;
constexpr int kPregnancyJealousyLevel = 3;
constexpr int kPregnancyTutorialHospital = 27, kPregnancyTutorialShowing = 37;

// A GUID of 0 stands for nobody, and no neighborhood may be loaded. Both give null, so callers
// test the result.
Neighbor* PregnancyFind(int32_t guid) {
  Neighborhood* town = GetNeighborhood();
  return guid != 0 && town != nullptr ? town->FindNeighborByGUID(guid) : nullptr;
}

// The service is an optional callback. Without it nobody counts as selected.
Neighbor* PregnancySelected() {
  const HouseholdServices& services = GetHouseholdServices();
  return services.selectedNeighbor != nullptr ? services.selectedNeighbor() : nullptr;
}

void PregnancyAddMoodlet(Neighbor* record, MoodletNames name) {
  if (record->GetMoodletManager() != nullptr)
    record->GetMoodletManager()->AddElement(name, kPregnancyOrigin);
}

// Accepts a null record and a record without a wishes manager, and then does nothing.
void PregnancyNotify(Neighbor* record, uint32_t type, int param) {
  if (record == nullptr || record->GetWishesManager() == nullptr) return;
  Wishes::Notification notice;
  notice.type = type;
  notice.param = param;
  record->GetWishesManager()->Notify(notice);
}

}  // namespace

// Refuses, with nothing changed, unless the person is a non-male young adult or adult who is not
// pregnant yet, has a family with room and shares a home with the selected person. All tests come
// before the first write.
bool Neighbor::MakePregnant(int fatherGUID) {
  if (IsMale() || IsPregnant()) return false;
  const uint32_t ageType = GetAgeType();
  if (ageType != kAgeYoungAdult && ageType != kAgeAdult) return false;
  // Unborn babies count as members.
  if (m_family == nullptr || m_family->CountMembersIncludingPregnancy() >=
                                 static_cast<int>(NghResFile::GetNumTuksPerFamily()))
    return false;
  if (!LivesInSameHome(PregnancySelected())) return false;

  m_personData[PersistentData::kPregnant] = 1;
  // Field 97 becomes 0 when the coin flip is true and 1 when it is false.
  m_personData[97] = static_cast<short>(1 - (Simulation::RandomUtil::CoinFlip() ? 1 : 0));
  if (m_social != nullptr) m_social->AddTopic(kPregnancyTopicStart, nullptr);
  // Every later stage is worked out from this time, in game seconds.
  m_conceptionTime = GameTime::Now().GetSecondsSinceEpoch();
  PregnancyNotify(this, kPregnancyNoticeMother, Wishes::kGenericParam);
  // The GUID is kept as given when no record is found for it. It is reset to 0 only when the
  // record found is not male, and 0 later means that no father is known.
  m_babyFather = fatherGUID;
  if (Neighbor* father = PregnancyFind(fatherGUID)) {
    if (father->IsMale())
      PregnancyNotify(father, kPregnancyNoticeFather, m_id);
    else
      m_babyFather = 0;
  }
  // A pregnant person cannot burn.
  ResetFlammability();
  return true;
}

// Has a meaning only during a pregnancy, so the callers here test IsPregnant first.
int32_t Neighbor::GetTimeSinceConception() const {
  return GameTime::Now().GetSecondsSinceEpoch() - m_conceptionTime;
}

// True from exactly 3 hours on, which is 10,800 seconds.
bool Neighbor::ShouldDecayHungerAndBladderFasterForPregnancy() const {
  return IsPregnant() &&
         GetTimeSinceConception() >= kPregnancyFasterDecayHours * GameTime::SecondsInAnHour;
}

bool Neighbor::ShouldWearPregnancyClothes() const {
  return IsPregnant() &&
         GetTimeSinceConception() >= kPregnancyShowingHour * GameTime::SecondsInAnHour;
}

bool Neighbor::ShouldUsePregnantWalk() const {
  return IsPregnant() &&
         GetTimeSinceConception() >= kPregnancyWalkHours * GameTime::SecondsInAnHour;
}

// Does its regular work at most once per game minute. The two marks remember the last minute and
// hour handled, and the hospital trip is tested before them on every call.
void Neighbor::UpdatePregnancy() {
  if (!IsPregnant()) return;
  cXPerson* person = GetLivePerson();
  // The hour mark is the one stored by an earlier call, so the trip starts on the first call after
  // hour 24 was handled. The flag makes it happen once, and a person in a vehicle is left until a
  // later call.
  if (m_pregnancyHourMark >= kPregnancyHospitalHour &&
      m_personData[PersistentData::kGoingToHospital] == 0 &&
      (person == nullptr || !person->IsInVehicle())) {
    PregnancyAddMoodlet(this, kPregnancyHospitalMoodlet);
    m_personData[PersistentData::kGoingToHospital] = 1;
    if (person != nullptr) {
      // The queue is emptied first, so the trip does not wait behind older actions.
      person->CancelAllActions();
      // The Tuk sets off for the town's hospital building (rabbit hole 8): its entry 0, at
      // priority 100.
      ObjectModule* objects = GetObjectModule();
      cXObject* hospital = objects != nullptr
                               ? objects->GetObjectByGUID(static_cast<int32_t>(
                                     Simulation::Opportunities::RabbitHoleGuid(kPregnancyHospitalRabbitHole)))
                               : nullptr;
      if (hospital != nullptr) {
        Interaction trip(person, hospital, 0, kPregnancyHospitalPriority);
        const short stack[4] = {1, 0, 0, 0};
        trip.SetStackVars(stack);
        person->AddAction(&trip, true);
      }
    }
    Neighbor* selected = PregnancySelected();
    const bool home = LivesInSameHome(selected);
    const LifeEventScreens& screens = GetLifeEventScreens();
    // Control moves to the pregnant person only if somebody else is selected and both share a
    // home. The tutorial needs only the shared home.
    if (selected != this && home && screens.switchPerson != nullptr) screens.switchPerson(this);
    if (home && screens.showTutorial != nullptr)
      screens.showTutorial(kPregnancyTutorialHospital, "pregnancy.going_hospital", true);
    ResetFlammability();
  }
  const int32_t since = GetTimeSinceConception();
  const int32_t minutes = since / GameTime::SecondsInAMinute;
  if (minutes == m_pregnancyMinuteMark) return;
  const int32_t hours = since / GameTime::SecondsInAnHour;
  // Runs before the marks are stored, because the hourly step reads a minute mark of 0 as its sign
  // of a first step.
  if (hours != m_pregnancyHourMark) UpdatePregnancyHourly(hours);
  // The belly is updated at every tenth minute, and at once on a first step so that it has the
  // right size after a load. At hour 14 the value is (50,400 - 28,800) / 43,200 = 0.5.
  if (since >= kPregnancyBellyStart && (m_pregnancyMinuteMark == 0 || minutes % 10 == 0))
    SetPregnancyMorphValue(float(since - kPregnancyBellyStart) / float(kPregnancyBellySpan));
  m_pregnancyMinuteMark = minutes;
  m_pregnancyHourMark = hours;
}

// Called when the hour differs from the stored mark. On a fresh pregnancy the minutes of hour 0
// have already set the minute mark, so later hours are not first steps. After a load at hour 9 the
// mark is 0, and the one-time events are skipped.
void Neighbor::UpdatePregnancyHourly(int hours) {
  if (!IsPregnant()) return;
  // The first step after conception or after a load: what happened before is not repeated.
  const bool first = m_pregnancyMinuteMark == 0;
  // Nausea is certain at hour 3. The roll at the end of this method takes over from hour 4, so the
  // two never meet in one step.
  if (hours == kPregnancyNauseaHour && !first) PregnancyAddMoodlet(this, kPregnancyNausea);
  // On a first step at hour 8 or later only the clothes are put on again. The work, moodlet,
  // topic, leave and partner events belong to the branch below.
  if (hours >= kPregnancyShowingHour && first) {
    WearRandomPregnancyClothes();
  } else if (hours == kPregnancyShowingHour) {
    // A person at work is sent away before the maternity leave is set.
    if (m_career != nullptr && m_career->IsAtWork()) m_career->KickOutFromWork();
    PregnancyAddMoodlet(this, kPregnancyShowingMoodlet);
    if (m_social != nullptr) m_social->AddTopic(kPregnancyTopicShowing, nullptr);
    WearRandomPregnancyClothes();
    m_personData[PersistentData::kMaternityLeaveHours] = kPregnancyMaternityLeaveHours;
    Neighbor* partner = PregnancyFind(m_familyTies.partner);
    // When partner and father are the same GUID the record found is reused, so the comparison
    // below holds. It also holds when both are 0, and then there is nobody to tell.
    Neighbor* father = m_babyFather == m_familyTies.partner ? partner : PregnancyFind(m_babyFather);
    if (partner != nullptr) {
      // The partner takes it calmly when being the father or when no father is recorded. A male
      // partner who is neither still counts as knowing if the relationship carries the flag.
      bool knows = partner == father || m_babyFather == 0;
      if (!knows && partner->IsMale()) {
        Simulation::Socializing::Relationship* relationship =
            GetRelationshipManager() != nullptr
                ? GetRelationshipManager()->GetRelationship(this, partner, false)
                : nullptr;
        knows = relationship != nullptr &&
                relationship->GetLTR()->HasInteractionFlag(kPregnancyPartnerKnowsFlag);
      }
      // A partner who knows gets the topic, while one who does not reacts as cheated on. The
      // father is told only when there is no partner.
      if (partner->GetSocialManager() != nullptr) {
        if (knows)
          partner->GetSocialManager()->AddTopic(kPregnancyTopicAbout, this);
        else
          partner->GetSocialManager()->OnIWasCheatedOn(this, nullptr, kPregnancyJealousyLevel);
      }
    } else if (father != nullptr && father->GetSocialManager() != nullptr) {
      father->GetSocialManager()->AddTopic(kPregnancyTopicAbout, this);
    }
    const LifeEventScreens& screens = GetLifeEventScreens();
    if (IsSelectedPerson() && screens.showTutorial != nullptr)
      screens.showTutorial(kPregnancyTutorialShowing, "pregnancy.begin_showing", false);
  }
  // From hour 11 the topic is added again at each hourly step, a first step included. The backache
  // roll leaves the first step out, so loading does not bring an extra one.
  if (ShouldUsePregnantWalk()) {
    if (m_social != nullptr) m_social->AddTopic(kPregnancyTopicAbout, nullptr);
    if (!first && Simulation::RandomUtil::RandomChance01(kPregnancyWalkBackacheChance))
      PregnancyAddMoodlet(this, kPregnancyBackache);
  }
  if (hours > kPregnancyNauseaHour && !first &&
      Simulation::RandomUtil::RandomChance01(kPregnancyNauseaChance))
    PregnancyAddMoodlet(this, kPregnancyNausea);
}

void Neighbor::WearRandomPregnancyClothes() {
  if (!IsPregnant()) return;
  // The torso and the lower body of the current outfit take random maternity sets (clothing flag
  // 0x80), and the render person rebuilds its model.
  constexpr uint32_t kMaternityClothes = 0x80;
  ObjSelector* selector = GetSelector();
  // The selector or its description can be missing. The outfit is then left alone and the steps
  // below still run.
  if (RuqTukDescription* description =
          selector != nullptr ? selector->GetTukDescription() : nullptr) {
    for (Character::eBodyPart kind : {Character::kTorso, Character::kLowerBody})
      if (TukBodyPart* part = description->GetBodyPart(kind))
        part->SetRandomClothingSetWithFlag(description->GetCurrentDressSet(), kMaternityClothes,
                                           true);
    // Saved once, after both body parts have changed, so the torso and the lower body are stored
    // together.
    description->SaveCurrentDressSet();
  }
  if (cXPerson* person = GetLivePerson())
    if (IBaseETuk* instance = person->GetTukInstance()) instance->UpdateTukModel();
  // Counted even when there was no description to dress or no live person to rebuild.
  ++m_pregnancyClothesChanges;
}

// The value is kept on the record first, so it is there even while the person is not live. The
// model is touched only for a live one.
void Neighbor::SetPregnancyMorphValue(float value) {
  if (!IsPregnant()) return;
  m_pregnancyMorph = value;
  // The belly is the description's morph region 6; the person's model re-morphs its torso and
  // lower body at once.
  cXPerson* person = GetLivePerson();
  if (person == nullptr) return;
  if (RuqTukDescription* description = person->GetTukDescription())
    description->SetMorphTargetValue(6, value);
  IBaseETuk* instance = person->GetTukInstance();
  // Both the model and the service callback are optional, and the morph is reapplied only when
  // both exist.
  if (TukModelPVN6* model = instance != nullptr ? instance->GetTukModel() : nullptr)
    if (GetRuqServices().reapplyBellyMorph != nullptr) GetRuqServices().reapplyBellyMorph(model);
}

// ---- Babies under care.

void Neighbor::AddBabyUnderCare(Neighbor* baby) {
  if (baby == nullptr) return;
  m_babiesUnderCare.insert(baby->GetGUID());
  if (cXPerson* person = baby->GetLivePerson()) person->AddCaregiver(m_guid);
}

void Neighbor::RemoveBabyUnderCare(Neighbor* baby) {
  // If the baby was not in the set nothing was erased, and its list of caregivers is left alone.
  if (baby == nullptr || m_babiesUnderCare.erase(baby->GetGUID()) == 0) return;
  if (cXPerson* person = baby->GetLivePerson()) person->RemoveCaregiver(m_guid);
}

void Neighbor::ClearBabiesUnderCare() {
  // Calls the baby's person directly and not RemoveBabyUnderCare, which would erase from the set
  // while it is being walked. The set is emptied after the loop.
  for (int32_t guid : m_babiesUnderCare) {
    Neighbor* baby = PregnancyFind(guid);
    if (cXPerson* person = baby != nullptr ? baby->GetLivePerson() : nullptr)
      person->RemoveCaregiver(m_guid);
  }
  m_babiesUnderCare.clear();
}

// Replaces what the vector held. GUIDs that no longer lead to a record are left out, so the result
// can be shorter than the set.
void Neighbor::GetBabiesIAmCurrentlyResponsibleFor(std::vector<Neighbor*>& out) const {
  out.clear();
  for (int32_t guid : m_babiesUnderCare)
    if (Neighbor* baby = PregnancyFind(guid)) out.push_back(baby);
}

// True as soon as one baby in the world and spawned has no caregiver on the lot. Babies without a
// live person are passed over.
bool Neighbor::IsToddlerDependingOnMe(bool skipHeld, bool excludeSelf) const {
  const SpawnerManager* spawner = GetSpawnerManager();
  for (int32_t guid : m_babiesUnderCare) {
    const Neighbor* baby = PregnancyFind(guid);
    cXPerson* person = baby != nullptr ? baby->GetLivePerson() : nullptr;
    if (person == nullptr || !person->IsInWorld()) continue;
    // With skipHeld a baby whose container is a person does not count, while one inside some other
    // object still does.
    if (skipHeld) {
      const cXObject* holder = person->GetContainer();
      if (holder != nullptr && holder->IsPerson()) continue;
    }
    // Without a spawner manager no baby passes this test, so the answer is false.
    if (spawner == nullptr || !spawner->IsTukSpawned(person)) continue;
    if (!person->HasACaregiverOnTheLot(excludeSelf ? this : nullptr)) return true;
  }
  return false;
}

// Returns the first baby in the set's order that has the commodity, not the one with the lowest
// value. The value is written only on success, so callers must look at the pointer before using
// it.
Neighbor* FindBabyFromCommodity(const Neighbor* carer, unsigned kind, float& value) {
  if (carer == nullptr) return nullptr;
  for (int32_t guid : carer->GetBabiesUnderCare()) {
    Neighbor* baby = PregnancyFind(guid);
    if (baby == nullptr || !baby->IsBaby() || baby->GetCommodityManager() == nullptr) continue;
    const auto commodity = Simulation::CommodityKind(kind);
    if (!baby->GetCommodityManager()->HasCommodity(commodity)) continue;
    value = baby->GetCommodityManager()->GetCommodity(commodity);
    return baby;
  }
  return nullptr;
}
