// Ageing, birthdays, death and lifetime happiness of a person record.
#include <algorithm>
#include <vector>

#include "game/animation/IBaseETuk.h"
#include "game/ruq/RuqTukDescription.h"
#include "game/simulator/goals/CareerManager.h"
#include "game/simulator/goals/LifetimeRewardManager.h"
#include "game/simulator/goals/SpawnerManager.h"
#include "game/simulator/goals/TownProgressionManager.h"
#include "game/simulator/goals/WishesManager.h"
#include "game/simulator/needs/CommodityManager.h"
#include "game/simulator/needs/LifeSpan.h"
#include "game/simulator/needs/MoodletManager.h"
#include "game/simulator/objects/ObjSelector.h"
#include "game/simulator/objects/ObjectModule.h"
#include "game/simulator/persons/Family.h"
#include "game/simulator/persons/FamilyImpl.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/HouseholdServices.h"
#include "game/simulator/persons/LifeEventScreens.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/Neighborhood.h"
#include "game/simulator/persons/RandomUtil.h"
#include "game/simulator/persons/cXPerson.h"
#include "game/simulator/social/RelationshipManager.h"

namespace {

using Simulation::Moodlets::MoodletNames;
using Simulation::Moodlets::Origin;

// The moodlet of the last day of life, and the moodlets the dead leave behind.
constexpr MoodletNames kAgeMoodletLastDay = MoodletNames(0);
// The partner gets the heartbroken moodlet and the other mourners get the mourning one; both are
// added under the same death origin in OnDeath.
constexpr MoodletNames kAgeMoodletHeartBroken = MoodletNames(88);
constexpr MoodletNames kAgeMoodletMourning = MoodletNames(122);
constexpr Origin kAgeOriginDeath = Origin(167);
constexpr uint32_t kAgeNoticeTeen = 62015, kAgeNoticeYoungAdultAll = 24186,
                   kAgeNoticeYoungAdultOwn = 32937, kAgeNoticeAdult = 22894,
                   kAgeNoticeElder = 64903, kAgeNoticeCountdown = 5904, kAgeNoticeDeath = 50338;
constexpr uint32_t kAgeHungerMotive = 0x01000001;
constexpr int kAgeTraitsRerolled = 2;
constexpr float kAgeTownHappinessScore = 100000.0f;
constexpr int kAgeTutorialHappiness = 2, kAgeTutorialReward = 26;
// The largest offset is one hour short of a full day, so a birth time moved back by it still lies
// less than a day in the past.
constexpr int kAgeMaxBirthOffset = GameTime::SecondsInADay - GameTime::SecondsInAnHour;

// The record the last aged-up tutorial was shown for; its answer comes back for it.
Neighbor* sAgeTutorialRecord = nullptr;

// A null wishes manager is accepted, so callers can pass the member pointer without testing it
// first. The notification goes to this one manager, unlike the town's NotifyAllResidents and
// NotifyFamily calls.
void AgeNotify(Simulation::WishesManager* wishes, uint32_t type, int param, int32_t value = 0) {
  if (wishes == nullptr) return;
  Wishes::Notification notice;
  notice.type = type;
  notice.param = param;
  notice.param2 = value;
  wishes->Notify(notice);
}

// Both the record and its commodity manager may be missing, in which case nothing happens. The
// tutorial callback for teens relies on this, as it passes the remembered record without checking
// it.
void AgeRerollTraits(Neighbor* record) {
  if (record != nullptr && record->GetCommodityManager() != nullptr)
    record->GetCommodityManager()->RandomizeExistingTraits(kAgeTraitsRerolled);
}

// A record without a moodlet manager is skipped silently, which lets OnDeath walk over all the
// mourners without testing each one.
void AgeAddMoodlet(Neighbor* record, MoodletNames name, Origin origin) {
  if (record != nullptr && record->GetMoodletManager() != nullptr)
    record->GetMoodletManager()->AddElement(name, origin);
}

}  // namespace

// Picks the moment from which the first day of ageing is counted. A baby starts now and so lives a
// full first day. Others start at a random moment within the last day, so people set up together
// do not all age at the same instant. The offset stays below one day, so UpdateAge, which calls
// this, finds zero whole days passed and does not age the person at once.
GameTime InitTimeOfBirth(uint32_t ageType) {
  const GameTime now = GameTime::Now();
  if (ageType == Neighbor::kAgeBaby) return now;
  return GameTime(now.GetSecondsSinceEpoch() -
                  Simulation::RandomUtil::GetInt(0, kAgeMaxBirthOffset));
}

// Each age type is a single bit and the next older age is the next higher bit, so a left shift by
// one gives it. Any new age constant must keep that order. Elder and unknown values have no
// successor and give kAgeNone.
uint32_t Neighbor::GetNextAgeType(uint32_t ageType) {
  switch (ageType) {
    case kAgeBaby:
    case kAgeChild:
    case kAgeTeen:
    case kAgeYoungAdult:
    case kAgeAdult:
      return ageType << 1;
    default:
      return kAgeNone;
  }
}

// For kAgeNone the result is -1, a day no person can be on. DayPassed leans on this when it asks
// for the age that follows elder.
short Neighbor::GetStartingAge(uint32_t ageType) {
  if (ageType == kAgeNone) return -1;
  return static_cast<short>(LifeSpan::GetSingleton()->GetStartingAge(ageType));
}

// UpdateAge uses this value as the highest day a step may reach for everyone but elders.
short Neighbor::GetEndingAge(uint32_t ageType) {
  if (ageType == kAgeNone) return -1;
  return static_cast<short>(LifeSpan::GetSingleton()->GetEndingAge(ageType));
}

// m_person may point to an object that is not a person, so IsPerson is tested before the
// static_cast. The result is null for a record with no live body in the world.
cXPerson* Neighbor::GetLivePerson() const {
  return m_person != nullptr && m_person->IsPerson() ? static_cast<cXPerson*>(m_person) : nullptr;
}

bool Neighbor::IsAtWork() const { return m_career != nullptr && m_career->IsAtWork(); }

bool Neighbor::IsAtHome() const {
  const cXPerson* person = GetLivePerson();
  return person != nullptr && person->IsHome();
}

bool Neighbor::IsSelectedPerson() const {
  const HouseholdServices& services = GetHouseholdServices();
  return services.selectedNeighbor != nullptr && services.selectedNeighbor() == this;
}

// Without the service the selected number is -1, and negative numbers are refused, so no family
// counts as the player's until one is selected.
bool Neighbor::IsInPlayerHousehold() const {
  const HouseholdServices& services = GetHouseholdServices();
  const int selected =
      services.selectedFamilyNumber != nullptr ? services.selectedFamilyNumber() : -1;
  return m_family != nullptr && selected >= 0 && m_family->GetNumber() == selected;
}

// Advances the age by the whole days passed since m_lastAgeUpdate. Calling it often does no harm:
// until a full day has passed it returns before changing the age.
void Neighbor::UpdateAge() {
  constexpr int kServiceNeverAges = 3;
  if (GetServiceNPCType() == kServiceNeverAges) return;
  const short age = m_personData[PersistentData::kAgeInDays];
  const uint32_t type = GetAgeType(static_cast<unsigned short>(age));

  // This block runs once per record. A stored time of zero means none was ever set, so a birth
  // time is chosen; a time already present is kept. Children and teens who are not yet in school
  // are enrolled here, teens at the teen starting level and children at the lowest one.
  if (m_ageInitialised == 0) {
    if (m_lastAgeUpdate.GetSecondsSinceEpoch() == 0) m_lastAgeUpdate = InitTimeOfBirth(type);
    if ((type == kAgeChild || type == kAgeTeen) && m_career != nullptr &&
        !m_career->IsInSchoolCareer()) {
      m_career->JoinCareer(
          Simulation::Careers::CareerManager::cSchoolCareerID,
          type == kAgeTeen ? Simulation::Careers::CareerManager::cStartingSchoolLevelForTeensFromRuq
                           : Simulation::Careers::CareerManager::cMinimumJobLevel,
          false);
    }
    m_ageInitialised = 1;
  }

  // The division drops the fraction: two and a half days passed gives 2, and anything under one
  // day gives 0 and ends the step. The first operand is widened to 64 bits so the subtraction
  // cannot overflow.
  const GameTime now = GameTime::Now();
  const int64_t days =
      (int64_t(now.GetSecondsSinceEpoch()) - m_lastAgeUpdate.GetSecondsSinceEpoch()) /
      GameTime::SecondsInADay;
  if (days < 1) return;
  // The step waits while the live person has an action pending; the time stays where it was.
  if (cXPerson* person = GetLivePerson(); person != nullptr && person->GetPendingAction()) return;

  // Zero means the life span was not fixed yet. The global maximum is then stored in the record,
  // so a later change of the global value does not alter a person who already has one.
  int maximum = m_personData[PersistentData::kMaximumAge];
  if (maximum == 0) {
    maximum = LifeSpan::GetSingleton()->GetMaximumAge();
    m_personData[PersistentData::kMaximumAge] = static_cast<short>(maximum);
  }
  // At most one new age type per step, entered on its first day.
  int64_t aged = std::min<int64_t>(int64_t(age) + days, maximum);
  // For example, a person of 10 days whose age type ends at 12, with 5 days passed, goes to 12 and
  // not 15. Elders have no next type and are held only by the maximum. The sum stays in 64 bits
  // until both limits are applied, so the cast to short comes last.
  if (type != kAgeElder) aged = std::min<int64_t>(aged, GetEndingAge(type));
  const short newAge = static_cast<short>(aged);
  SetNeighborPersonData(PersistentData::kAgeInDays, newAge);
  // The clock restarts at the present moment, so days cut off by the limits above are not made up
  // later.
  m_lastAgeUpdate = now;

  const uint32_t newType = GetAgeType(static_cast<unsigned short>(newAge));
  if (newType != type) {
    Simulation::WishesManager* wishes = m_wishes.get();
    Neighborhood* town = GetNeighborhood();
    Wishes::Notification notice;
    notice.param = m_id;
    // Becoming a teen is announced to the whole town, becoming an adult or elder only to the
    // person's own wishes, and becoming a young adult to both. School is settled before the young
    // adult notices go out.
    if (type == kAgeChild && newType == kAgeTeen) {
      notice.type = kAgeNoticeTeen;
      if (town != nullptr) town->NotifyAllResidents(notice);
    } else if (type == kAgeTeen && newType == kAgeYoungAdult) {
      ManageTeenToYoungAdultTransition();
      notice.type = kAgeNoticeYoungAdultAll;
      if (town != nullptr) town->NotifyAllResidents(notice);
      AgeNotify(wishes, kAgeNoticeYoungAdultOwn, m_id);
    } else if (type == kAgeYoungAdult && newType == kAgeAdult) {
      AgeNotify(wishes, kAgeNoticeAdult, m_id);
    } else if (type == kAgeAdult && newType == kAgeElder) {
      AgeNotify(wishes, kAgeNoticeElder, m_id);
    }
    // From baby to child nothing more happens here: the behaviour primitive makes the child.
    SetTukType(GetTukTypeFromAgeType(newType));
    const HouseholdServices& services = GetHouseholdServices();
    Neighbor* selected =
        services.selectedNeighbor != nullptr ? services.selectedNeighbor() : nullptr;
    // In the selected person's home the tutorial is shown, and its callbacks change the traits
    // once the player answers. Elsewhere nobody is asked, so new teens and young adults get their
    // traits rerolled right away.
    if (selected != nullptr && LivesInSameHome(selected)) {
      ShowAgedUpTutorial(newType);
    } else if (newType == kAgeYoungAdult || newType == kAgeTeen) {
      AgeRerollTraits(this);
    }
  }

  // With a maximum of 90, reaching day 89 leaves 1 and adds the last-day moodlet; reaching 90
  // leaves 0 and marks a person with a live object as dying. The test for a changed age keeps this
  // from repeating on later steps at the same age.
  if (newAge != age) {
    const int remaining = maximum - newAge;
    if (remaining == 1) AgeAddMoodlet(this, kAgeMoodletLastDay, Origin(0));
    if (remaining <= 0 && m_person != nullptr) m_personData[PersistentData::kDying] = 1;
  }
}

// Fits the looks to a new age but leaves the stored day count alone, which is UpdateAge's
// business. The description is changed before the live model is updated.
void Neighbor::ChangeAgeType(uint32_t ageType) {
  const uint32_t current = GetAgeType();
  if (ageType == current) return;
  // An elder made younger is no longer on the last day, so the moodlet that UpdateAge may have
  // added is taken off.
  if (current == kAgeElder && m_moodlets != nullptr) m_moodlets->RemoveElement(kAgeMoodletLastDay);
  // The looks and clothes are refitted to the new age; a person outside the player's household
  // who is not a service person gets new random clothes for it.
  ObjSelector* selector = GetSelector();
  if (RuqTukDescription* description =
          selector != nullptr ? selector->GetTukDescription() : nullptr) {
    // Age and gender are bits of one word, so the new age is combined with the gender already in
    // the description.
    description->UpdateAgeRelatedData(ageType | description->GetGender());
    if (!IsInPlayerHousehold() && !IsServiceNPC()) description->RandomizeNPCDescForNewAgeType();
  }
  if (cXPerson* person = GetLivePerson()) {
    if (ageType == kAgeTeen) person->CreateSAnimator();
    if (IBaseETuk* instance = person->GetTukInstance()) instance->UpdateTukModel();
  }
}

// The child is a new record, not the baby's record changed. It takes over the baby's gender and
// place in the family, and gets its own live object. The caller must go on with the returned
// record; null means that no child was made.
Neighbor* Neighbor::ManageBabyToChildTransition() {
  Neighborhood* town = GetNeighborhood();
  if (town == nullptr) return nullptr;
  Neighbor* child = nullptr;
  // Without a new record nothing changes: the baby stays as it is.
  if (town->AddNewCharacter(&child, false) != 0 || child == nullptr) return nullptr;
  // The child's description is made from the parents' (a girl when the baby is one) and fills
  // the child's record.
  const bool girl = m_personData[PersistentData::kGender] != 0;
  ObjSelector* selector = child->GetSelector();
  RuqTukDescription* description = selector != nullptr ? selector->GetTukDescription() : nullptr;
  if (description != nullptr) {
    description->CreateFromParents(GetFatherDescription(), GetMotherDescription(),
                                   girl ? Character::kFemale | Character::kChild
                                        : Character::kMale | Character::kChild);
    child->CopyDataFromTukDescription(description);
  }
  // The gender is written after the description was copied, so it matches the baby's even when the
  // child has no description to copy from.
  child->m_personData[PersistentData::kGender] = m_personData[PersistentData::kGender];
  Family* family = m_family;
  // m_family is read into a local first, because the baby is taken out of the family before the
  // child is added to the same one.
  if (family != nullptr) {
    town->RemoveFromFamily(this, false);
    town->AddToFamily(child, family);
  }
  // The child gets its own live Tuk (which attaches itself to the record); the baby's goes.
  if (ObjectModule* objects = GetObjectModule()) {
    objects->CreateNeighbor(child);
    // The baby's object is queued for removal and not deleted on the spot, and only after the
    // child's object was requested.
    if (m_person != nullptr) objects->AddToKillQueue(m_person->GetObjectID(), false);
  }
  if (child->m_career != nullptr && !child->m_career->IsInSchoolCareer())
    child->m_career->JoinCareer(Simulation::Careers::CareerManager::cSchoolCareerID,
                                Simulation::Careers::CareerManager::cMinimumJobLevel, false);
  m_lastAgeUpdate = GameTime::Now();
  return child;
}

void Neighbor::ManageTeenToYoungAdultTransition() {
  if (m_career == nullptr) return;
  // A teen at the top school level is asked whether to continue; anyone below it graduates
  // directly.
  if (m_personData[49] == Simulation::Careers::CareerManager::cMaximumJobLevel)
    m_career->AskContinueInSchool();
  else
    m_career->GraduateFromSchool();
}

// The name is set before the window opens so its text can refer to this person. Teens and young
// adults get a callback that changes traits, while elders only get a window to read. Other ages
// open none.
void Neighbor::ShowAgedUpTutorial(uint32_t ageType) {
  const LifeEventScreens& screens = GetLifeEventScreens();
  if (screens.setUIStringToName != nullptr) screens.setUIStringToName("TukName", this);
  if (screens.showTutorialWindow == nullptr) return;
  // Stored before the window opens, since the callbacks receive only the answer and find the
  // person through this variable. There is one slot, so a later birthday replaces an earlier one.
  sAgeTutorialRecord = this;
  switch (ageType) {
    case kAgeYoungAdult:
      screens.showTutorialWindow("TUT_launchWishRUQ", &Neighbor::TutorialAgedUpCallback);
      break;
    case kAgeTeen:
      screens.showTutorialWindow("TUT_launchTraitsRUQ", &Neighbor::TutorialAgedUpTraitsCallback);
      break;
    case kAgeElder:
      screens.showTutorialWindow("TUT_launchElderRUQ", nullptr);
      break;
    default:
      break;
  }
}

void Neighbor::TutorialAgedUpCallback(int answer) {
  (void)answer;
  Neighbor* record = sAgeTutorialRecord;
  if (record == nullptr) return;
  // The wish is picked before the screen is told, so a refresh shows the new one. The answer
  // itself makes no difference to what happens.
  if (record->m_wishes != nullptr) record->m_wishes->PickRandomLifetimeWish();
  const LifeEventScreens& screens = GetLifeEventScreens();
  if (screens.lifetimeWishChanged != nullptr) screens.lifetimeWishChanged();
  AgeRerollTraits(record);
}

void Neighbor::TutorialAgedUpTraitsCallback(int answer) {
  (void)answer;
  AgeRerollTraits(sAgeTutorialRecord);
}

// Only the selected person's wishes are updated; for everyone else the call does nothing.
void Neighbor::UpdateWishes() {
  if (!IsSelectedPerson() || m_wishes == nullptr) return;
  m_wishes->Update();
}

void Neighbor::DayPassed() {
  if (m_career != nullptr) {
    m_career->PayPension();
    // The one place where a new day's shift is made ready: arrived and excused go back to 0.
    m_career->NewDay();
  }
  UpdateTraitAtMidnight(0x11000021);
  UpdateTraitAtMidnight(0x11000031);
  const uint32_t next = GetNextAgeType(GetAgeType());
  // If the next age starts on day 20 and the person is 17 days old, the family is told that 3 days
  // are left. An elder has no next age, so the start is -1 and the check below ends the method.
  const short left =
      static_cast<short>(GetStartingAge(next) - m_personData[PersistentData::kAgeInDays]);
  Neighborhood* town = GetNeighborhood();
  if (next == kAgeNone || left < 0 || town == nullptr) return;
  Wishes::Notification notice;
  notice.type = kAgeNoticeCountdown;
  notice.param = m_id;
  notice.param2 = left;
  town->NotifyFamily(m_family, notice);
}

void Neighbor::SetLifetimeHappinessScore(float value) {
  const LifeEventScreens& screens = GetLifeEventScreens();
  // The comparison needs the old score, so the member is overwritten only further down. The
  // tutorials appear on a rise, never on a fall or an equal value.
  if (value > m_lifetimeHappiness && IsSelectedPerson() && screens.showTutorial != nullptr) {
    screens.showTutorial(kAgeTutorialHappiness, "Tutorial_LifetimeHappiness", false);
    if (value >= Simulation::LifetimeRewardManager::GetLowestRewardCost())
      screens.showTutorial(kAgeTutorialReward, "tutorial.lifetimerewardunlocked", false);
  }
  // This looks at the new score alone, so the town is notified on every call at 100000 or above,
  // not just when the mark is first crossed.
  if (value >= kAgeTownHappinessScore && IsInPlayerHousehold()) {
    if (Simulation::TownProgressionManager* town = GetTownProgressionManager())
      town->Notify(Simulation::TownProgressionManager::kLifetimeHappiness);
  }
  // Stored before the screen callback, so a listener that reads the score gets the new one.
  m_lifetimeHappiness = value;
  if (screens.lifetimeHappinessChanged != nullptr) screens.lifetimeHappinessChanged();
}

// Tells everyone concerned that this person died: partner first, then interface and town, then
// mourners. It ends by dealing with a household left without an adult.
void Neighbor::OnDeath() {
  Neighborhood* town = GetNeighborhood();
  Neighbor* partner = town != nullptr && m_familyTies.partner != 0
                          ? town->FindNeighborByGUID(m_familyTies.partner)
                          : nullptr;
  // The partner gets the heartbroken moodlet here and is left out of both mourning passes below,
  // so the two moodlets are not given together.
  if (partner != nullptr) {
    if (partner->m_wishes != nullptr) partner->m_wishes->OnSpouseDied();
    AgeAddMoodlet(partner, kAgeMoodletHeartBroken, kAgeOriginDeath);
  }
  const LifeEventScreens& screens = GetLifeEventScreens();
  if (IsInPlayerHousehold() && screens.unlockFeature != nullptr) screens.unlockFeature("MPGhost");
  if (town != nullptr) town->AddDeadNeighborInfo(this);
  if (IsSelectedPerson() && screens.selectedPlayerDied != nullptr) screens.selectedPlayerDied();
  if (town != nullptr) {
    Wishes::Notification notice;
    notice.type = kAgeNoticeDeath;
    notice.param = m_id;
    town->NotifyAllNeighbors(notice);
  }
  // The family mourns, and so does everybody related, befriended or in love.
  std::vector<Neighbor*> members;
  // The list leaves out the dead person and members whose record cannot be found. It serves twice:
  // for mourning, and at the end for those left behind.
  if (m_family != nullptr && town != nullptr) {
    for (int i = 0; i < m_family->CountMembers(); ++i) {
      const FamilyMember* member = m_family->GetIndexedMember(i);
      Neighbor* record = member != nullptr ? town->FindNeighborByGUID(member->guid) : nullptr;
      if (record != nullptr && record != this) members.push_back(record);
    }
  }
  for (Neighbor* member : members)
    if (member != partner) AgeAddMoodlet(member, kAgeMoodletMourning, kAgeOriginDeath);
  if (const Simulation::Socializing::RelationshipManager* relationships =
          GetRelationshipManager()) {
    if (const auto* map = relationships->GetTukRelationships(this)) {
      for (const auto& [guid, relationship] : *map) {
        if (relationship == nullptr) continue;
        Neighbor* other = relationship->GetOtherTuk(this);
        const auto* ltr = relationship->GetLTR();
        // One tie is enough: blood, friendship or romance. Mere acquaintances do not mourn.
        if (other != nullptr && other != partner &&
            (ltr->AreBloodRelated() || ltr->AreFriends() || ltr->AreRomantic()))
          AgeAddMoodlet(other, kAgeMoodletMourning, kAgeOriginDeath);
      }
    }
  }
  // A household left without an adult is not the player's: its members starve on the lot or go.
  const HouseholdServices& services = GetHouseholdServices();
  const int selectedFamily =
      services.selectedFamilyNumber != nullptr ? services.selectedFamilyNumber() : -1;
  if (m_family == nullptr || m_family->HasAdult() || m_family->GetNumber() == selectedFamily)
    return;
  const SpawnerManager* spawner = GetSpawnerManager();
  ObjectModule* objects = GetObjectModule();
  for (Neighbor* member : members) {
    cXObject* person = member->GetPersonObject();
    if (person == nullptr) continue;
    // Members present in the world have their hunger set to -100, while those not spawned are
    // queued for removal. With no spawner to ask, a member is treated as present.
    if (spawner == nullptr || spawner->IsTukSpawned(person)) {
      if (member->m_commodities != nullptr)
        member->m_commodities->SetCommodity(Simulation::CommodityKind(kAgeHungerMotive), -100.0f);
    } else if (objects != nullptr) {
      objects->AddToKillQueue(person->GetObjectID(), false);
    }
  }
}
