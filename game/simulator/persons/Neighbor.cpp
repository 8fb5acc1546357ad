/*
 * Creates and destroys a person's record and keeps its person-data fields in step with what
 * depends on them, such as the person kind, the age type and whether the live person can burn. The
 * constructor by kind makes the managers at once; the one by id and selector leaves them null
 * until InitializeManagers, which is why the trait methods test for a missing manager. The live
 * person is optional as well, so changes that reach it are skipped while m_person is null.
 */
#include "game/simulator/persons/Neighbor.h"

#include <cstring>

#include "engine/utility/StringBuffer.h"
#include "game/ruq/RuqTukDescription.h"
#include "game/simulator/files/UnlockManager.h"
#include "game/simulator/goals/CareerDataManager.h"
#include "game/simulator/goals/CareerManager.h"
#include "game/simulator/goals/LifetimeRewardManager.h"
#include "game/simulator/goals/OpportunityManager.h"
#include "game/simulator/goals/SpawnerManager.h"
#include "game/simulator/goals/WishesManager.h"
#include "game/simulator/needs/CommodityKind.h"
#include "game/simulator/needs/CommodityManager.h"
#include "game/simulator/needs/LifeSpan.h"
#include "game/simulator/needs/MoodManager.h"
#include "game/simulator/needs/MoodletManager.h"
#include "game/simulator/needs/Skills.h"
#include "game/simulator/objects/ObjSelector.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/persons/LifeEventScreens.h"
#include "game/simulator/persons/Neighborhood.h"
#include "game/simulator/objects/RelMatrix.h"
#include "game/simulator/social/RelationshipManager.h"
#include "game/simulator/social/SocialManager.h"

namespace {

// Both ends are included: statuses 2, 3 and 4 mark a visitor, while 0 (dismissed) and 1 (active on
// the lot) do not.
constexpr int kVisitingStatusFirst = 2, kVisitingStatusLast = 4;

}  // namespace

float (*Neighbor::s_startingLifetimeHappiness)() = nullptr;

// The starting age is written straight into the array, because SetNeighborPersonData would also
// derive a kind from it and run ChangeAgeType. A teen (2) gives age type 1 << 2 = 4 and that
// type's first day; kTukBuddy gives -1, so its age stays 0.
Neighbor::Neighbor(int tukType) {
  SetUpRecord();
  m_relationshipCountsStale = 1;
  const int ageType = GetAgeTypeFromTukType(tukType);
  if (ageType > 0)
    m_personData[PersistentData::kAgeInDays] = static_cast<short>(
        LifeSpan::GetSingleton()->GetStartingAge(static_cast<unsigned>(ageType)));
  SetTukType(tukType);
  InitializeManagers();
}

// Leaves the managers null and the age in days at 0; only the kind is set here.
Neighbor::Neighbor(short id, ObjSelector* selector) : m_id(id), m_selector(selector) {
  SetUpRecord();
  if (selector != nullptr) {
    m_guid = selector->GetGUID();
    // The selector's short file name, at most 64 characters.
    char name[kShortFileNameLength + 1] = {};
    StringBuffer buffer(name, sizeof(name));
    selector->GetShortFilename(&buffer);
    m_shortFileName = buffer.c_str();
  }
  // The person kind: the description's own when the selector has one, else an adult.
  // PENDING(service row kind): a service person's selector gives its service row's kind (0 to 6)
  // first; the row's layout holds no kind yet (a name key, a portrait and a model), so the
  // description decides.
  const RuqTukDescription* description =
      selector != nullptr ? selector->GetTukDescription() : nullptr;
  SetTukType(description != nullptr ? description->GetTukType() : kAdult);
  if (s_startingLifetimeHappiness != nullptr) m_lifetimeHappiness = s_startingLifetimeHappiness();
}

void Neighbor::SetUpRecord() {
  m_relations.reset(RelMatrix::CreateInstance());
  m_inventory.Setup(this, kInventorySlots);
}

// Relationships and babies under care are dealt with while the managers still exist. The managers
// are then destroyed in a fixed order, with the commodities outliving mood, moodlets, wishes and
// the others that go before them. Left to the members' own destruction, the order would be the
// reverse of their declaration, starting with the lifetime rewards.
Neighbor::~Neighbor() {
  // The person's relationships leave the relationship manager.
  if (Simulation::Socializing::RelationshipManager* relationships = GetRelationshipManager())
    relationships->DeleteTukRelationships(this);
  ClearBabiesUnderCare();
  m_relations.reset();
  m_mood.reset();
  m_moodlets.reset();
  m_wishes.reset();
  m_opportunities.reset();
  m_skills.reset();
  m_social.reset();
  m_career.reset();
  m_commodities.reset();
  m_lifetimeRewards.reset();
}

// Makes only what is missing, so it can be called again without losing a manager's state;
// InitDefaultValues relies on this for records that already have theirs.
void Neighbor::InitializeManagers() {
  if (m_commodities == nullptr) m_commodities.reset(new Simulation::CommodityManager(this));
  if (m_mood == nullptr) m_mood.reset(new Simulation::Mood::MoodManager(this));
  if (m_moodlets == nullptr) m_moodlets.reset(new Simulation::Moodlets::MoodletManager(this));
  if (m_opportunities == nullptr)
    m_opportunities.reset(new Simulation::Opportunities::OpportunityManager(this));
  if (m_wishes == nullptr) {
    // This manager is constructed without its owner, so the record has to be handed over
    // separately.
    m_wishes.reset(new Simulation::WishesManager);
    m_wishes->SetNeighbor(this);
  }
  if (m_skills == nullptr) m_skills.reset(new Simulation::Skills::SkillManager(this));
  if (m_career == nullptr) m_career.reset(new Simulation::Careers::CareerManager(this));
  if (m_social == nullptr) m_social.reset(new Simulation::Socializing::SocialManager(this));
  if (m_lifetimeRewards == nullptr)
    m_lifetimeRewards.reset(new Simulation::LifetimeRewardManager(this));
}

// The pointers are dropped without being returned, so whoever takes the managers over must have
// fetched them beforehand. Afterwards the getters return null, and InitializeManagers would make
// new managers.
void Neighbor::ClearManagers() {
  // The managers now belong to whoever holds them.
  (void)m_commodities.release();
  (void)m_mood.release();
  (void)m_moodlets.release();
  (void)m_opportunities.release();
  (void)m_wishes.release();
  (void)m_skills.release();
  (void)m_career.release();
  (void)m_social.release();
  (void)m_lifetimeRewards.release();
}

void Neighbor::InitDefaultValues() {
  ResetInterests();
  for (int i = 8; i <= 17; ++i) m_personData[i] = 0;
  m_personData[68] = 1;
  m_personData[69] = 0;
  m_personData[PersistentData::kFirstRomance] = 0;
  // The gender field must be set before this point. A man (gender 0) starts with 0 towards males
  // and 1 towards females, anyone else the other way round.
  m_personData[PersistentData::kAttractionToMales] = IsMale() ? 0 : 1;
  m_personData[PersistentData::kAttractionToFemales] = IsMale() ? 1 : 0;
  for (int i : {63, 67, 70}) m_personData[i] = 0;
  m_personData[71] = Simulation::Careers::CareerDataManager::cUnemployedCareerID;
  for (int i : {33, 34, 35, 64, 65, 66}) m_personData[i] = 0;
  // Has to come before the job data, which lives in the career manager.
  InitializeManagers();
  if (m_career != nullptr) m_career->InitializeJobData(true, true, true);
  // A new person who takes a removed person's identifier starts with no relationship.
  if (Neighborhood* town = GetNeighborhood()) town->RemoveNeighborRelationships(this);
  SetNeedsWishesShuffle(true);
  SetJustCreated(true);
}

short Neighbor::GetNeighborPersonData(int index) const {
  return index >= 0 && index < PersistentData::kNumNeighborData ? m_personData[index] : 0;
}

// For the age, the new value is stored last: while ChangeAgeType runs, GetAgeType still gives the
// old age type, and the test for a changed age still sees the old number. Writing the same age
// again therefore leaves m_lastAgeUpdate alone.
void Neighbor::SetNeighborPersonData(int index, short value) {
  if (index < 0 || index >= PersistentData::kNumNeighborData) return;
  if (index == PersistentData::kAgeInDays) {
    const uint32_t ageType = GetAgeType(static_cast<unsigned>(static_cast<unsigned short>(value)));
    SetTukType(GetTukTypeFromAgeType(ageType));
    ChangeAgeType(ageType);
    if (value != m_personData[index]) m_lastAgeUpdate = GameTime::Now();
  }
  m_personData[index] = value;
}

// Leaves the age in days as it is; a caller that needs kind and age to agree sets both.
void Neighbor::SetTukType(int tukType) {
  m_personData[PersistentData::kTukType] = static_cast<short>(tukType);
  ResetFlammability();
}

uint32_t Neighbor::GetAgeType() const {
  return GetAgeType(static_cast<unsigned short>(m_personData[PersistentData::kAgeInDays]));
}

// Finds the first age type that has not started yet and returns the one before it, so the starting
// ages must ascend. If children started at day 5 and teens at day 20, day 12 would stop at the
// teen bit 4 and return 4 >> 1 = 2, a child. Days before the child's start give 1, a baby.
uint32_t Neighbor::GetAgeType(unsigned days) {
  const LifeSpan* span = LifeSpan::GetSingleton();
  for (uint32_t type = kAgeChild; type <= kAgeElder; type <<= 1)
    if (days < static_cast<unsigned>(span->GetStartingAge(type))) return type >> 1;
  return kAgeElder;
}

// Only a single bit from 1 to 32 matches: 8 gives kind 3, while 33 (kAgeNone) gives kNoTukType.
int Neighbor::GetTukTypeFromAgeType(uint32_t ageType) {
  for (int kind = kBaby; kind <= kElder; ++kind)
    if (ageType == 1u << kind) return kind;
  return PersistentData::kNoTukType;
}

// Turns elder (5) into 32. Kinds without an age type give -1, so callers test for a positive
// result.
int Neighbor::GetAgeTypeFromTukType(int tukType) {
  return tukType >= kBaby && tukType <= kElder ? 1 << tukType : -1;
}

// Works on the unsigned value and touches only the given bit: clearing 64 in 68 leaves 4.
void Neighbor::SetFlag(uint16_t bit, bool on) {
  const uint16_t flags = static_cast<uint16_t>(m_personData[PersistentData::kFlags]);
  m_personData[PersistentData::kFlags] =
      static_cast<short>(on ? flags | bit : flags & static_cast<uint16_t>(~bit));
}

void Neighbor::SetIsGhost(bool on) {
  SetFlag(kFlagGhost, on);
  // A ghost unlocks the ghost feature, which the shared options file keeps.
  const LifeEventScreens& screens = GetLifeEventScreens();
  // Only turning the flag on unlocks anything, and the callback may not be installed.
  if (on && screens.unlockFeature != nullptr) screens.unlockFeature(UnlockManager::gUnlockMPGhost);
}

void Neighbor::SetIsSleeping(bool on) {
  SetFlag(kFlagSleeping, on);
  m_personData[PersistentData::kBusy] = on ? 1 : 0;
}

// The service type is one of the things that decide whether the live person can burn, so that is
// worked out again.
void Neighbor::SetServiceNPCType(int type) {
  m_personData[PersistentData::kServiceNPCType] = static_cast<short>(type);
  ResetFlammability();
}

// Lot and status are recorded even when there is no live person; only the spawner's mark needs
// one, as it goes by object ID.
void Neighbor::RestrictToLot(short lot, short status) {
  m_personData[PersistentData::kRestrictedLotID] = lot;
  m_personData[PersistentData::kRestrictedLotStatus] = status;
  // The spawner keeps the person while it is headed for its lot; lifting the restriction (lot 0)
  // clears the mark, so that a released visitor can be sent away again.
  if (m_person != nullptr)
    if (SpawnerManager* spawner = GetSpawnerManager())
      spawner->SetRestricted(static_cast<uint32_t>(static_cast<int>(m_person->GetObjectID())), lot > 0);
}

// Needs both a lot and a visiting status: lot 5 with status 1 is no visit, nor is lot 0 with
// status 3.
bool Neighbor::IsAVisitor() const {
  const short status = GetRestrictedLotStatus();
  return GetRestrictedLotID() != 0 && status >= kVisitingStatusFirst &&
         status <= kVisitingStatusLast;
}

void Neighbor::ResetFlammability() {
  if (m_person == nullptr) return;
  m_person->SetCanBurn(!(IsServiceNPC() || IsChildOrBelow() || IsPregnant()));
  // Someone already on fire may just have lost the ability to burn, for example by becoming
  // pregnant, so the fire is put out too.
  if (!m_person->CanBurn()) m_person->SetIsBurning(false);
}

bool Neighbor::HasMoodlet(int moodletName) const {
  return m_moodlets != nullptr &&
         m_moodlets->HasElement(static_cast<Simulation::Moodlets::MoodletNames>(moodletName));
}

// A kind that is not a trait gives false even when the person holds that commodity.
bool Neighbor::HasTrait(uint32_t trait) const {
  const auto kind = static_cast<Simulation::CommodityKind>(trait);
  return Simulation::IsTrait(kind) && m_commodities != nullptr && m_commodities->HasCommodity(kind);
}

void Neighbor::GetTraits(std::vector<uint32_t>& out) const {
  // Emptied before the manager is tested, so the caller never sees old entries when there is none.
  out.clear();
  if (m_commodities == nullptr) return;
  std::vector<Simulation::CommodityKind> traits;
  m_commodities->GetTraits(traits);
  out.assign(traits.begin(), traits.end());
}

// Replaces the held traits instead of merging. They are copied into a separate list first, so
// removing them does not disturb the loop. A trait listed twice is added once, and the list should
// hold only trait kinds, since nothing here filters it.
void Neighbor::CopyTraitsFromTraitList(const std::vector<uint32_t>& traits) {
  if (m_commodities == nullptr) return;
  std::vector<Simulation::CommodityKind> held;
  m_commodities->GetTraits(held);
  for (Simulation::CommodityKind kind : held) m_commodities->RemoveCommodity(kind);
  for (uint32_t trait : traits) {
    const auto kind = static_cast<Simulation::CommodityKind>(trait);
    if (!m_commodities->HasCommodity(kind)) m_commodities->AddCommodity(kind);
  }
}

void Neighbor::CopyDataFromTukDescription(RuqTukDescription* description) {
  if (description == nullptr) return;
  CopyTraitsFromTraitList(description->GetTraitManager().GetTraits());
  if (m_wishes != nullptr)
    m_wishes->SetLifetimeWish(description->GetWishesManager().GetLifetimeWish());
  // Written directly, so neither the person kind nor the last age update changes and ChangeAgeType
  // does not run.
  m_personData[PersistentData::kAgeInDays] =
      static_cast<short>(description->GetAgeFromDescription(false));
  m_personData[PersistentData::kMaximumAge] =
      static_cast<short>(LifeSpan::GetSingleton()->GetMaximumAge());
}

// The record takes ownership. Do not pass the description it already holds: reset would destroy it
// and keep the dangling pointer. Null just drops the current one.
void Neighbor::SetMotherDescription(RuqTukDescription* description) {
  m_motherDescription.reset(description);
}

void Neighbor::SetFatherDescription(RuqTukDescription* description) {
  m_fatherDescription.reset(description);
}
