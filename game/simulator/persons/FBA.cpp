/*
 * Decides what a person does when left to itself: which need to serve, on which object or person,
 * and whether to leave the current action for something better. TryFindBestAction passes the gate,
 * ComputeNeeds leaves a need in m_currentCommodity, and FindBestInteraction turns that need into
 * an interaction through the work, social, baby or object search. The baby and object searches
 * share m_sorter, which pooling fills and from which a key is drawn, so it has to be cleared
 * before each of them. m_pooling holds facts that are true only while one lot is being pooled.
 */
#include "game/simulator/persons/FBA.h"

#include <algorithm>

#include "game/level/lots/AbstractLot.h"
#include "game/level/lots/LotsLayout.h"
#include "game/simulator/goals/CareerDataManager.h"
#include "game/simulator/goals/CareerManager.h"
#include "game/simulator/goals/SpawnerManager.h"
#include "game/simulator/needs/CommodityKind.h"
#include "game/simulator/needs/CommodityManager.h"
#include "game/simulator/needs/CommodityTuning.h"
#include "game/simulator/objects/GameFlowService.h"
#include "game/simulator/objects/ObjSelector.h"
#include "game/simulator/objects/ObjectModule.h"
#include "game/simulator/objects/PresentationHooks.h"
#include "game/simulator/objects/TransportationMgr.h"
#include "game/simulator/objects/TreeTable.h"
#include "game/simulator/persons/Family.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/Interaction.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/Neighborhood.h"
#include "game/simulator/persons/cSimulator.h"
#include "game/simulator/persons/cXPerson.h"
#include "game/simulator/routing/RoomManager.h"
#include "game/simulator/persons/RandomUtil.h"
#include "game/simulator/social/RelationshipManager.h"
#include "game/simulator/social/SocialManager.h"
#include "game/simulator/vm/TreeStack.h"

// These starting values hold until UpdateConstants runs, which uses the same numbers as its
// fallbacks.
float gMinAutonomyFamilyScore = 0.2f;
float gMinAutonomyVisitorScore = 0.05f;
float gMinAutonomySittingScore = 0.2f;
int gInteractionRandCount = 10;
// gFunctionalScoreDistanceAttenuation lives with the find-functional-object primitive.

namespace {

constexpr int kHourGlobal = 0;
constexpr int kFreeWillOverrideGlobal = 39;
constexpr int kClassicFreeWillGlobal = 47;
constexpr int kAutonomyAllowedField = 17;
// Person-data field cleared whenever the local autonomy lot is looked up.
constexpr int kLocalLotField = 36;
// A new household explores its home this long after moving in; the person's own entry that runs.
constexpr int kExploreSeconds = 20 * 60;
constexpr short kExploreEntry = 5;
// The distance from the player beyond which an unseen person may teleport to its object.
constexpr float kTeleportDistance = 45.0f;
constexpr int kChangeCheckSeconds = 30 * 60;
// Upper bound of m_changeCheckCounter. ShouldChangeAction compares the counter with a draw from 0
// to 6, so a bound below 7 leaves some chance of staying with the action at every check.
constexpr uint8_t kMaxChangeChecks = 5;
constexpr int kTukTypeChild = 1, kTukTypeElder = 5;
// Person-record field of the person's own bed.
constexpr int kBedObjectField = 102;

// Whether an entry of the object's tree table advertises the need.
bool AdvertisesNeed(cXObject* object, uint32_t need) {
  ITreeTable* table = object->GetSelector() != nullptr ? object->GetSelector()->GetTreeTable()
                                                       : nullptr;
  // An object without a selector or a tree table advertises nothing, so RankBedOrSofa gives it
  // rank 0.
  if (table == nullptr) return false;
  for (int n = 0; n < table->CountEntries(); ++n) {
    const ITreeTableEntry* entry = table->GetNthEntry(n);
    if (entry != nullptr && entry->ContainsAd(static_cast<int>(need))) return true;
  }
  return false;
}

// Without a simulator every global reads as 0, which TestAutonomy takes as a refusal when it reads
// the override.
short Global(int index) {
  const cSimulator* sim = GetSimulator();
  return sim != nullptr ? sim->GetGlobal(static_cast<short>(index)) : short(0);
}

}  // namespace

// --- Constants.

void AutonomyConstantsClient::UpdateConstants() {
  ConsoleAutoRefCount<FloatConstants> table(FloatConstants::CreateInstance());
  // Without a file ID nothing is loaded, and the values below come from the fallbacks given with
  // each name.
  if (GetFileID() != 0xFFFFFFFFu) table->Load(GetFileID(), GetID());
  gMinAutonomyFamilyScore = table->Get("min autonomy score for family", 0.2f);
  gMinAutonomyVisitorScore = table->Get("min autonomy score for visitors", 0.05f);
  gLowAttenuation = table->Get("low attenuation", 0.002f);
  gModerateAttenuation = table->Get("moderate attenuation", 0.02f);
  gHighAttenuation = table->Get("high attenuation", 0.1f);
  gVisLowAttenuation = table->Get("visitor low attenuation", 0.002f);
  gVisModerateAttenuation = table->Get("visitor moderate attenuation", 0.02f);
  gVisHighAttenuation = table->Get("visitor high attenuation", 0.1f);
  gMinAutonomySittingScore = table->Get("min autonomy score for sitting", 0.2f);
  // The table holds floats, so the count is cast and a fraction is dropped: 10.9 gives 10.
  gInteractionRandCount = static_cast<int>(table->Get("random selection count", 10.0f));
  gFunctionalScoreDistanceAttenuation = table->Get("functional distance attenuation", 3.0f);
}

AutonomyConstantsClient& GetAutonomyConstantsClient() {
  static AutonomyConstantsClient client;
  return client;
}

// --- The autonomy state.

bool (*FBA::s_stressTestAutonomy)() = nullptr;
// A null hook counts as not ready. TestAutonomy then lets a person through only when the override
// global is 1.
bool (*FBA::s_interactorsReady)() = nullptr;

// Starts the clock, so that the first change check comes no sooner than 30 minutes of game time
// after construction.
FBA::FBA() { SetNextAutonomyChangeCheck(); }

// Null stands both for no object and for an object that is not a person, and the callers have to
// cope with it. The cast is made only after the object has said what it is.
cXPerson* FBA::Person() const {
  return m_person != nullptr && m_person->IsPerson() ? static_cast<cXPerson*>(m_person) : nullptr;
}

// Gives 0 when the person, its record or its commodity manager is missing, which a caller cannot
// tell from a true value of 0.
float FBA::Motive(uint32_t kind) const {
  const cXPerson* person = Person();
  const Neighbor* record = person != nullptr ? person->GetNeighbor() : nullptr;
  const Simulation::CommodityManager* c = record != nullptr ? record->GetCommodityManager() : nullptr;
  return c != nullptr ? c->GetCommodity(Simulation::CommodityKind(kind)) : 0.0f;
}

// Puts the next check 1800 seconds ahead and counts it, up to 5. The count grows until
// TryFindBestAction sets it back to 0, so a person becomes readier to reconsider the longer it has
// gone without a new choice.
void FBA::SetNextAutonomyChangeCheck() {
  m_nextChangeCheck = GameTime::Now() + kChangeCheckSeconds;
  if (m_changeCheckCounter < kMaxChangeChecks) ++m_changeCheckCounter;
}

// Keeps some kinds out of the motive loop in ComputeNeeds: baby motives are scored by
// GetBabiesNeeds on the baby's own values, and kBeAtHome and kVisiting are read by
// ApplyBeAtHomeMod and ApplyBeVisitingMod to weigh objects by their lot.
bool FBA::IsBasicMotive(uint32_t kind) {
  return !Simulation::IsBabyMotive(Simulation::CommodityKind(kind)) && kind != kBeAtHome &&
         kind != kVisiting;
}

// The sort is stable, so people who are equally wanted keep the order in which the spawner listed
// them.
void FBA::SortSocialCandidates(std::vector<SocialCandidate>& candidates) {
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const SocialCandidate& a, const SocialCandidate& b) {
                     return a.desire > b.desire;
                   });
}

// --- The gate.

int FBA::TestAutonomy(bool& ok) {
  // ok tells whether autonomy may run, and the return value is what TryFindBestAction hands on
  // when it may not. It starts as false so that each early return below is a refusal.
  ok = false;
  cXPerson* person = Person();
  if (person == nullptr) return 0;
  const bool stress = s_stressTestAutonomy != nullptr && s_stressTestAutonomy();
  // The selected person runs autonomy only while no one steers it (see cXPerson::IsAutonomous).
  if (!stress && person->IsSelected() && !person->IsAutonomous()) return 0;
  if (!person->IsInWorld()) return 0;
  // PENDING(intro camera in the game-flow service): while live mode plays its intro camera
  // (ELiveMode::IsRunningIntroCamera, which the game-flow service does not answer yet) the
  // primitive waits (2).
  if (person->GetPersonData(kAutonomyAllowedField) == 0) return 0;
  // The override has three outcomes: 0 refuses, 1 lets the person through without the remaining
  // tests, and other values go on to them.
  const short override = Global(kFreeWillOverrideGlobal);
  if (override == 0) return 0;
  if (override == 1) {
    ok = true;
    return 1;
  }
  if (s_interactorsReady == nullptr || !s_interactorsReady()) return 0;
  const PresentationHooks& presentation = cXObject::sPresentationHooks;
  // A missing hook counts as no direct interactor.
  const bool directInteractor =
      presentation.directInteractor != nullptr &&
      presentation.directInteractor(0) != PresentationHooks::kNoDirectInteractor;
  // With a direct interactor the selected person is judged by whether it is autonomous. Otherwise
  // a person the player can select needs a nonzero free-will global and a next update time that
  // has come. Someone who fits neither branch goes straight on to the teleport test.
  if (directInteractor && person->IsSelected()) {
    if (!person->IsAutonomous()) return 0;
  } else if (person->IsSelectableByPlayer()) {
    if (Global(kClassicFreeWillGlobal) == 0) return 0;
    if (m_nextAutonomyUpdate > GameTime::Now()) return 0;
  }
  // A person about to be teleported chooses nothing where it stands.
  if (person->IsTeleportPending()) return 0;
  ok = true;
  return 1;
}

// --- Choosing the need.

float FBA::ComputeScore(float value, uint32_t kind, int tukType) const {
  const Simulation::CommodityTuningEntry* entry =
      Simulation::CommodityTuning::GetCommodityTuningEntry(Simulation::CommodityKind(kind), tukType);
  // A need without tuning for this person type scores 0, the same as one that is fully met.
  if (entry == nullptr) return 0.0f;
  // The curve's result counts against the need: with a weight of 2, a curve value of 0.25 scores 2
  // * 0.75 = 1.5, and a curve value of 1 scores 0.
  return entry->weight * (1.0f - entry->desireCurve.GetYFromX(value));
}

// Writes the value into the commodity manager instead of returning it, so ComputeNeeds has to call
// this before it scores anything. A person without the commodity is left alone.
void FBA::ComputeDirtinessNeed() {
  cXPerson* person = Person();
  Neighbor* record = person != nullptr ? person->GetNeighbor() : nullptr;
  Simulation::CommodityManager* c = record != nullptr ? record->GetCommodityManager() : nullptr;
  if (c == nullptr || !c->HasCommodity(Simulation::CommodityKind(kDirtiness))) return;
  // In a room of a logical lot that its room manager knows, the room's dirt counts: the room is
  // marked dirty, its data is gathered again and its dirt total adds to the 100.
  float value = 100.0f;
  const int roomId = person->GetRoom();
  RoomManager* (*managerAt)(const EVec3&) = cXObject::sWorldHooks.roomManagerAt;
  RoomManager* rooms = roomId != 0 && managerAt != nullptr ? managerAt(person->GetLocationVec())
                                                             : nullptr;
  // The lookup takes a single byte, so an ID outside 1 to 255 is kept away from it: 256 would be
  // narrowed to 0 and name another room.
  Room* room = rooms != nullptr && roomId > 0 && roomId < 256
                   ? rooms->GetRoom(static_cast<unsigned char>(roomId))
                   : nullptr;
  if (room != nullptr) {
    // Through the manager, which reads the score constants before its first update.
    rooms->RoomScoreChanged(roomId);
    rooms->UpdateRoomsData();
    // A dirt total of 20 gives 120; without a known room the plain 100 is written.
    value = 100.0f + static_cast<float>(room->GetDirtyTotal());
  }
  c->SetCommodity(Simulation::CommodityKind(kDirtiness), value);
}

// Scores the person's needs together with those of the babies in its care, then leaves one drawn
// from the sorter in m_currentCommodity. That field is the only result, and both
// FindBestInteraction and the lot searches read it.
void FBA::ComputeNeeds() {
  cXPerson* person = Person();
  Neighbor* record = person != nullptr ? person->GetNeighbor() : nullptr;
  Simulation::CommodityManager* c = record != nullptr ? record->GetCommodityManager() : nullptr;
  if (c == nullptr) return;
  ComputeDirtinessNeed();
  ScoreSorter<unsigned int, float> needs(3);
  GetBabiesNeeds(needs);
  const int type = record->GetTukType();
  const bool bedtime = ShouldBeInBed();
  const Simulation::Careers::CareerManager* career = record->GetCareerManager();
  const bool carpoolOnItsWay = career != nullptr && career->IsCarpoolSent() &&
                               person->GetHomeLot() != nullptr &&
                               person->GetCurrentLot() == person->GetHomeLot();
  for (auto kind = Simulation::CommodityKind(kBladder); uint32_t(kind) <= kLastMotive; ++kind) {
    if (!IsBasicMotive(kind) || !c->HasCommodity(kind)) continue;
    // A party would score its own value of the motive, but no party is ever made: a person's
    // party is always none, so the person's own value counts.
    float value = c->GetCommodity(kind);
    float factor = 1.0f;
    if (uint32_t(kind) == kEnergy && bedtime) {
      // Bedtime makes a rested person count as tired: an energy value of 40 is scored as -60, and
      // -20 stops at the lower bound of -100. The score then rises by half through the factor.
      value = std::clamp(value - 100.0f, -100.0f, 100.0f);
      factor = 1.5f;
    }
    // Work counts as 100 while the person is home and its car pool is on its way.
    if (uint32_t(kind) == kWork && carpoolOnItsWay) value = 100.0f;
    needs.Add(kind, ComputeScore(value, kind, type) * factor);
  }
  // Skills are scored on their plain values; the bedtime and car-pool changes above concern
  // motives alone.
  for (auto kind = Simulation::CommodityKind(kFirstSkill); uint32_t(kind) <= kLastSkill; ++kind) {
    if (c->HasCommodity(kind)) needs.Add(kind, ComputeScore(c->GetCommodity(kind), kind, type));
  }
  // When nothing was scored the need of the last choice stays in place.
  if (!needs.IsEmpty()) m_currentCommodity = needs.GetRandom();
}

// Puts the babies' motives into the carer's own sorter, so that they compete with the carer's
// needs. They are scored with the tuning of the baby type, whatever type the carer is.
void FBA::GetBabiesNeeds(Sorter& needs) const {
  const cXPerson* person = Person();
  const Neighbor* record = person != nullptr ? person->GetNeighbor() : nullptr;
  if (record == nullptr) return;
  std::vector<Neighbor*> babies;
  record->GetBabiesIAmCurrentlyResponsibleFor(babies);
  for (const Neighbor* baby : babies) {
    const Simulation::CommodityManager* c = baby->GetCommodityManager();
    if (c == nullptr) continue;
    for (uint32_t i = 0; i < Simulation::kBabyMotiveCount; ++i) {
      const auto kind = Simulation::CommodityKind(Simulation::kFirstBabyMotive + i);
      if (c->HasCommodity(kind)) {
        const float score = ComputeScore(c->GetCommodity(kind), uint32_t(kind), Neighbor::kBaby);
        // The entry names the motive and not the baby. Two babies can add the same kind, and
        // FindBestInteraction later asks FindBabyFromCommodity which baby to serve.
        needs.Add(uint32_t(kind), score);
      }
    }
  }
}

// --- Finding an interaction.

int FBA::GetRestrictedLotID() const {
  const cXPerson* person = Person();
  const Neighbor* record = person != nullptr ? person->GetNeighbor() : nullptr;
  // The record's own restriction wins. Otherwise the home lot that TryFindBestAction may have put
  // in m_lotID binds the person, and 0 there means no restriction.
  if (record != nullptr && record->GetRestrictedLotID() != 0) return record->GetRestrictedLotID();
  return static_cast<int>(m_lotID);
}

// A negative kBeAtHome value favours objects at home and a positive one favours objects elsewhere;
// the other side gets 0 and no penalty. At -60 an object on the home lot gains 0.6, and at 60 an
// object off it gains 0.6.
float FBA::ApplyBeAtHomeMod(cXObject* object) const {
  const cXPerson* person = Person();
  if (person == nullptr || object == nullptr) return 0.0f;
  const float v = Motive(kBeAtHome);
  const bool atHome = StandsOn(object, person->GetHomeLot());
  if (atHome) return v < 0.0f ? -0.01f * v : 0.0f;
  return v > 0.0f ? 0.01f * v : 0.0f;
}

float FBA::ApplyBeVisitingMod(cXObject* object) const {
  const cXPerson* person = Person();
  if (person == nullptr || object == nullptr) return 0.0f;
  const bool here = StandsOn(object, person->GetCurrentLot());
  // At a kVisiting value of 20 an object on the current lot gains 0.005 * 80 = 0.4, and at 100 it
  // gains nothing.
  return here ? 0.005f * (100.0f - Motive(kVisiting)) : 0.0f;
}

// Makes a person turn to something new: the object used last loses 0.5 and another of the same
// kind loses 0.25. Work and lot invitations are exempt, since there the same object is meant to be
// used again.
float FBA::ApplyReusedObjectMod(cXObject* object) const {
  if (object == nullptr || m_currentCommodity == kWork || m_currentCommodity == kLotInvitation)
    return 0.0f;
  if (m_lastObject == 0) return 0.0f;
  if (object->GetObjectID() == m_lastObject) return -0.5f;
  short lastKind = 0;
  // While a lot is pooled the kind comes from the copy PoolLot took; otherwise the object is
  // looked up here. In both cases a last object that no longer exists costs nothing.
  if (m_pooling.lastKnown) {
    if (!m_pooling.lastExists) return 0.0f;
    lastKind = m_pooling.lastKind;
  } else {
    const cXObject* last = LastObject();
    if (last == nullptr) return 0.0f;
    lastKind = last->GetData(kObjectKindAttribute);
  }
  return lastKind == object->GetData(kObjectKindAttribute) ? -0.25f : 0.0f;
}

// Looks the object up by its ID each time, because it may have been removed since it was chosen
// and a stored pointer would not show that.
const cXObject* FBA::LastObject() const {
  const ObjectModule* objects = Globs::pObjectModule;
  return m_lastObject != 0 && objects != nullptr ? objects->GetObjectFromID(m_lastObject) : nullptr;
}

// Outside pooling this searches the lot's whole object list, which is why PoolLot records the lot
// first. A null lot holds nothing, so a person without a home never counts as being there.
bool FBA::StandsOn(cXObject* object, const AbstractLot* lot) const {
  if (lot == nullptr) return false;
  // The objects a lot pools stand on it.
  if (m_pooling.lot != nullptr) return m_pooling.lot == lot;
  // An object stands on the lot it registered on when it moved: the lot's object list holds it.
  return std::find(lot->GetObjects().begin(), lot->GetObjects().end(), object) !=
         lot->GetObjects().end();
}

bool FBA::PoolObject(cXObject* object, uint32_t need) {
  cXPerson* person = Person();
  return person != nullptr && object != nullptr && object->PoolInteractions(person, need);
}

void FBA::PoolLot(const AbstractLot* lot, uint32_t need) {
  if (lot == nullptr) return;
  cXPerson* person = Person();
  // At bedtime the best bed or sofa at home is tried alone, and if it pools something no other
  // object is asked. If it does not, the lot is searched as for any other need.
  if (need == kEnergy && person != nullptr && lot == person->GetHomeLot() && ShouldBeInBed()) {
    if (PoolObject(GetBestBedOrSofa(), need)) return;
  }
  // While the lot pools, its objects are known to stand on it and the last object chosen cannot
  // change: both are looked up once, not for every object.
  const PoolingState saved = m_pooling;
  m_pooling.lot = lot;
  const cXObject* last = LastObject();
  m_pooling.lastKnown = true;
  m_pooling.lastExists = last != nullptr;
  m_pooling.lastKind = last != nullptr ? last->GetData(kObjectKindAttribute) : short(0);
  // One object of each group serving the need; on the home lot a bed gives way to the best one.
  cXObject* homeBed = person != nullptr && lot == person->GetHomeLot() ? GetBestBedOrSofa() : nullptr;
  lot->PoolLotInteractions(
      person, need, homeBed,
      [&](cXObject* object) { return PoolObject(object, need); });
  // The earlier state is put back and not merely cleared, so nested calls keep their facts. Left
  // as it was, the lot would make StandsOn answer for later objects without looking at them.
  m_pooling = saved;
}

// A lot is enterable when it owns at least one of the layout's logical lots.
bool FBA::IsEnterableLot(const AbstractLot* lot) {
  if (lot == nullptr) return false;
  const LotsLayout* layout = LotsLayout::GetInstance();
  for (int i = 0; i < layout->GetNumLogicalLots(); ++i) {
    const LogicalLot* logical = layout->GetLogicalLotFromIndex(i);
    if (logical != nullptr && logical->GetOwner() == lot) return true;
  }
  return false;
}

// Names the lot to search besides the current one: the restricted lot if there is one, otherwise
// the tree's best lot for m_currentCommodity, which must be set beforehand. The result is null
// when the restricted ID has no logical lot, and PoolLot accepts that.
AbstractLot* FBA::FindLocalAutonomyLot() {
  cXPerson* person = Person();
  if (person == nullptr) return nullptr;
  person->SetPersonData(kLocalLotField, 0);
  LotsLayout* layout = LotsLayout::GetInstance();
  const int restricted = GetRestrictedLotID();
  if (restricted > 0) {
    const LogicalLot* logical = layout->GetLogicalLotFromID(restricted);
    return logical != nullptr ? logical->GetOwner() : nullptr;
  }
  return layout->GetAbstractTreeRoot()->FindBestLot(m_currentCommodity, person);
}

// Refills m_sorter for the need in m_currentCommodity and tells whether anything was found. A
// valid restriction or a broken curfew narrows the search to one lot and ends it there, even if
// that lot offers nothing. With localOnly set, an unrestricted search stops after the given lot.
bool FBA::GatherInteractions(const AbstractLot* lot, bool localOnly) {
  m_sorter.Clear();
  cXPerson* person = Person();
  if (person == nullptr) return false;
  const LotsLayout* layout = LotsLayout::GetInstance();
  const uint32_t need = m_currentCommodity;
  // A person bound to a lot uses that lot alone.
  const int restricted = GetRestrictedLotID();
  if (layout->IsValidLot(restricted)) {
    const LogicalLot* logical = layout->GetLogicalLotFromID(restricted);
    PoolLot(logical != nullptr ? logical->GetOwner() : nullptr, need);
    return !m_sorter.IsEmpty();
  }
  const AbstractLot* home = person->GetHomeLot();
  const Neighbor* record = person->GetNeighbor();
  if (record != nullptr && record->IsViolatingCurfew(nullptr)) {
    PoolLot(home, need);
    return !m_sorter.IsEmpty();
  }
  if (IsEnterableLot(lot)) PoolLot(lot, need);
  if (!localOnly) {
    const AbstractLot* local = FindLocalAutonomyLot();
    // Each further lot is compared with those handled before it, because pooling a lot a second
    // time would offer its objects to the sorter twice.
    if (local != lot) PoolLot(local, need);
    if (home != lot && home != local) PoolLot(home, need);
    // The lot the player is on, when it is public and not this person's home.
    cXObject* selected = GetGameFlowService()->GetSelectedPerson();
    const AbstractLot* playerLot = selected != nullptr && selected->IsPerson()
                                       ? static_cast<cXPerson*>(selected)->GetCurrentLot()
                                       : nullptr;
    if (playerLot != nullptr && playerLot != lot && playerLot != local && playerLot != home &&
        playerLot->IsPublic())
      PoolLot(playerLot, need);
  }
  return !m_sorter.IsEmpty();
}

bool FBA::PreSelectPlayerFromCandidateList(const std::vector<SocialCandidate>& candidates,
                                           int count) {
  cXPerson* person = Person();
  cXObject* selected = GetGameFlowService()->GetSelectedPerson();
  Neighbor* record = person != nullptr ? person->GetNeighbor() : nullptr;
  if (selected == nullptr || record == nullptr) return false;
  for (int i = 0; i < count && i < int(candidates.size()); ++i) {
    if (candidates[size_t(i)].person != selected) continue;
    Simulation::Socializing::RelationshipManager* relationships = GetRelationshipManager();
    Simulation::Socializing::Relationship* r =
        relationships != nullptr ? relationships->GetRelationship(record, selected->GetNeighbor(), false)
                                 : nullptr;
    return r != nullptr &&
           100.0f * Simulation::RandomUtil::RandomFloat() < r->GetLTR()->GetLiking();
  }
  return false;
}

// Picks whom to talk to and then what to do. A conversation that should go on fixes the partner;
// otherwise the spawned people are filtered, sorted by desire, and one of the first three is
// taken. The selected person is met with the fixed approach entry, while for others the social
// manager supplies its highest scoring interaction.
bool FBA::FindBestSocialInteraction(Interaction& found) {
  using Simulation::Socializing::SocialManager;
  cXPerson* person = Person();
  Neighbor* record = person != nullptr ? person->GetNeighbor() : nullptr;
  SocialManager* social = record != nullptr ? record->GetSocialManager() : nullptr;
  if (record == nullptr || social == nullptr) return false;
  // Someone who is due at home starts no conversation elsewhere.
  if (NeedToReturnHome() && person->GetCurrentLot() != person->GetHomeLot()) return false;
  if (social->IsInSocialMotiveFailure(false) || social->IsHavingActiveConversation()) return false;
  cXObject* selected = GetGameFlowService()->GetSelectedPerson();
  cXObject* target = nullptr;
  if (social->ShouldStayInCurrentConversation()) {
    Neighbor* partner = social->GetConversationPartner();
    target = partner != nullptr ? partner->GetPersonObject() : nullptr;
    // A partner the player is steering is left to the player, so the search ends without an
    // interaction.
    if (target != nullptr && target == selected && target->IsPerson() &&
        !static_cast<cXPerson*>(target)->IsAutonomous())
      return false;
  } else {
    // The persons within reach by how much this person wants to talk to each, most first.
    std::vector<SocialCandidate> candidates;
    const SpawnerManager* spawner = GetSpawnerManager();
    std::vector<cXObject*> people;
    // Without a spawner manager the list stays empty and nobody is found.
    if (spawner != nullptr) spawner->GetSpawnedPeople(people);
    const AbstractLot* ownLot = person->GetCurrentLot();
    const bool mayApproachPlayer = social->AllowSocialAttemptWithPlayer();
    for (cXObject* other : people) {
      if (other == nullptr || other == person || !other->IsPerson()) continue;
      Neighbor* otherRecord = other->GetNeighbor();
      if (otherRecord == nullptr) continue;
      if (SpawnerManager::GetPositionDelta(person->GetLocationVec(), other->GetLocationVec()) >=
          kSocialReach)
        continue;
      if (!social->CanSocializeWith(otherRecord, true)) continue;
      const AbstractLot* lot = static_cast<cXPerson*>(other)->GetCurrentLot();
      // Someone on a private lot can be chosen only from that same lot; a person standing on no
      // lot passes this test.
      if (lot != nullptr && !lot->IsPublic() && lot != ownLot) continue;
      if (other->GetLevel() != person->GetLevel()) continue;
      if (other == selected && !mayApproachPlayer) continue;
      candidates.push_back({static_cast<cXPerson*>(other),
                            social->CalculateDesireToSocializeWith(otherRecord)});
    }
    SortSocialCandidates(candidates);
    if (!candidates.empty()) {
      // With 5 candidates the draw runs over indices 0 to 2, and with a single one it can only
      // give index 0.
      const int n = std::min(3, int(candidates.size()));
      target = PreSelectPlayerFromCandidateList(candidates, n)
                   ? selected
                   : candidates[size_t(Simulation::RandomUtil::GetInt(0, n - 1))].person;
    }
  }
  if (target == nullptr) {
    // With no one to talk to, the social need is reported as served at 100. Otherwise it would
    // keep its pull although nothing can be done about it here.
    if (Simulation::CommodityManager* c = record->GetCommodityManager())
      c->UpdateCommodity(Simulation::CommodityKind(kSocial), 100.0f, false);
    return false;
  }
  if (target == selected) {
    found = Interaction(person, target, kApproachPlayerEntry, 0);
    const short none[4] = {0, 0, 0, 0};
    found.SetStackVars(none);
    social->UpdateSocialAttemptWithPlayer();
    return true;
  }
  Simulation::Socializing::SocialActionCandidate candidate;
  if (!social->GetHighestScoringInteractionForAutonomy(target->GetNeighbor(), candidate))
    return false;
  found = Interaction(person, target, kSocialEntry, 0);
  short params[4] = {};
  candidate.SetupActionParam(params);
  // These four values become the frame's parameters when TryFindBestAction passes them to
  // LoadFrame.
  found.SetStackVars(params);
  return true;
}

// Runs before the other searches and regardless of the need that was drawn. A waiting car pool
// vehicle comes first, then the workplace; when neither gives an interaction, FindBestInteraction
// goes on with the drawn need.
bool FBA::FindWorkInteraction(Interaction& found) {
  cXPerson* person = Person();
  Neighbor* record = person != nullptr ? person->GetNeighbor() : nullptr;
  Simulation::Careers::CareerManager* career =
      record != nullptr ? record->GetCareerManager() : nullptr;
  // A sent car pool whose vehicle waits: the person walks to it and gets in.
  if (career != nullptr && career->IsCarpoolSent()) {
    TransportationMgr* transport = career->GetTransportationManager();
    if (transport != nullptr && transport->IsVehicleWaiting() &&
        transport->GetRouteAndGetInInteraction(person, found))
      return true;
  }
  const int32_t workplace = career != nullptr ? career->GetWorkplaceToGoTo() : 0;
  const ObjectModule* objects = Globs::pObjectModule;
  cXObject* object = workplace != 0 && objects != nullptr ? objects->GetObjectByGUID(workplace)
                                                         : nullptr;
  if (object == nullptr) return false;
  // Work takes the place of the drawn need, so the field is changed to match the action.
  // ShouldChangeAction reads it later and does not interrupt work.
  m_currentCommodity = kWork;
  m_lastObject = object->GetObjectID();
  found = Interaction(person, object, 0, 0);
  return true;
}

// Tries the searches in a fixed order: work, social, baby, then objects, with social again as the
// last resort. It reads m_currentCommodity and may change it, so a caller that needs the old value
// has to keep it, as ShouldChangeAction does.
bool FBA::FindBestInteraction(Interaction& found) {
  cXPerson* person = Person();
  if (person == nullptr) return false;
  // Work is served by the career's workplace once its shift is near, or by the car pool that
  // fetches the person.
  if (FindWorkInteraction(found)) return true;
  // Social, or staying in the current conversation, goes to the social search.
  Neighbor* own = person->GetNeighbor();
  Simulation::Socializing::SocialManager* social =
      own != nullptr ? own->GetSocialManager() : nullptr;
  // During a social motive failure this branch is skipped even when social was drawn, and the
  // search goes on to the objects.
  if (social != nullptr && !social->IsInSocialMotiveFailure(false) &&
      (m_currentCommodity == kSocial || social->ShouldStayInCurrentConversation())) {
    // A social action uses no object, so ApplyReusedObjectMod must have nothing to mark down
    // afterwards.
    m_lastObject = 0;
    return FindBestSocialInteraction(found);
  }
  // A baby motive is served on the baby in the person's care that has it.
  if (Simulation::IsBabyMotive(Simulation::CommodityKind(m_currentCommodity))) {
    float value = 0.0f;
    const Neighbor* baby = FindBabyFromCommodity(own, m_currentCommodity, value);
    cXObject* babyPerson = baby != nullptr ? baby->GetPerson() : nullptr;
    if (babyPerson == nullptr) return false;
    // Keys left over from an earlier search belong to other objects; drawn here, their entry index
    // would be applied to the baby.
    m_sorter.Clear();
    if (!PoolObject(babyPerson, m_currentCommodity) || m_sorter.IsEmpty()) return false;
    const unsigned key = m_sorter.GetRandom();
    found = Interaction(person, babyPerson, int(GetIndexFromInteractionKey(key)), 0);
    return true;
  }
  if (GatherInteractions(person->GetCurrentLot(), false)) {
    // A key carries both an object ID and an entry index. The object is looked up from it, and if
    // that fails the social search below takes over.
    const unsigned key = m_sorter.GetRandom();
    const ObjectModule* objects = Globs::pObjectModule;
    cXObject* object = objects != nullptr
                           ? objects->GetObjectFromID(int(GetObjectIDFromInteractionKey(key)))
                           : nullptr;
    if (object != nullptr) {
      m_lastObject = object->GetObjectID();
      found = Interaction(person, object, int(GetIndexFromInteractionKey(key)), 0);
      return true;
    }
  }
  Neighbor* record = person->GetNeighbor();
  // A person of another home treats the need as served where it is and goes to socialise.
  if (record != nullptr && record->GetCommodityManager() != nullptr &&
      !person->LivesInSelectedPersonHome())
    record->GetCommodityManager()->UpdateCommodity(Simulation::CommodityKind(m_currentCommodity),
                                                   100.0f, false);
  // The need is changed along with the search, so that later checks compare against what the
  // person is really doing.
  m_currentCommodity = kSocial;
  m_lastObject = 0;
  return FindBestSocialInteraction(found);
}

// Returns 1 when an action was chosen, 0 when not, 2 for a baby and -1 without a person. A refusal
// at the gate hands on the gate's own value, and a person who is not spawned gets the answer of
// DoMetaAutonomy.
int FBA::TryFindBestAction(StackElem* frame) {
  cXPerson* person = Person();
  if (person == nullptr) return -1;
  if (person->GetPendingAction()) return 0;
  // Without a spawner manager every person stands on the lot.
  const SpawnerManager* spawner = GetSpawnerManager();
  if (spawner != nullptr && !spawner->IsTukSpawned(person)) return DoMetaAutonomy();
  if (person->IsBaby()) return 2;
  // The gate is tested only while the frame's primitive state is 0; a nonzero state goes on
  // without it.
  if (frame == nullptr || frame->GetPrimState() == 0) {
    bool ok = false;
    const int gate = TestAutonomy(ok);
    if (!ok) return gate;
  }
  SetNextAutonomyChangeCheck();
  // The call above has just counted one up, so the reset has to follow it. The first change check
  // after this choice then works with a count of 1.
  m_changeCheckCounter = 0;
  if (ExploreHome(frame)) return 1;
  // GetRestrictedLotID falls back on this field, so a home binding from an earlier choice would
  // otherwise still confine the person.
  m_lotID = 0;
  bool invited = false;
  // Someone due at home is bound to the home lot for this search, unless the record already
  // restricts it to a lot.
  if (NeedToReturnHome() && person->GetHomeLot() != nullptr && person->GetNeighbor() != nullptr &&
      person->GetNeighbor()->GetRestrictedLotID() == 0) {
    AbstractLot* home = person->GetHomeLot();
    m_lotID = static_cast<uint32_t>(home->GetLotID());
    // Off the home lot, the home's invitation object calls the person back.
    invited = person->GetCurrentLot() != home && home->AddInvitationObject();
  }
  // The invitation stands in for a drawn need, so ComputeNeeds must not run and overwrite it.
  if (invited)
    m_currentCommodity = kLotInvitation;
  else
    ComputeNeeds();
  Interaction found;
  if (!FindBestInteraction(found)) return 0;
  // A toddler in the person's care with nobody else to look after it keeps the person on its
  // current lot.
  if (const Neighbor* record = person->GetNeighbor();
      record != nullptr && found.GetStackObject() != nullptr &&
      record->IsToddlerDependingOnMe(true, true) &&
      !StandsOn(found.GetStackObject(), person->GetCurrentLot()))
    return 0;
  if (found.GetEntry() == nullptr || found.GetStackObject() == nullptr) return 0;
  if (frame != nullptr &&
      !LoadFrame(frame, found.GetStackObject()->GetObjectID(), found.GetStackVars()))
    return 0;
  // Stored only after the frame is loaded, so a failed load leaves the attribute as it was.
  person->SetData(kFoundEntryAttribute, static_cast<short>(found.GetTreeTabEntryIndex()));
  // A person flagged to teleport on its next interaction, unseen (no render instance) and far
  // from the player on the object's lot, goes straight to the object.
  if (person->GetTeleportOnNextInteraction()) {
    cXObject* object = found.GetStackObject();
    cXObject* selected = GetGameFlowService()->GetSelectedPerson();
    const EVec3 at = object->GetLocationVec();
    if (person->GetCurrentLot() != nullptr && StandsOn(object, person->GetCurrentLot()) &&
        selected != nullptr &&
        SpawnerManager::GetPositionDelta(at, selected->GetLocationVec()) > kTeleportDistance &&
        person->GetTukInstance() == nullptr && !person->LivesInSelectedPersonHome())
      person->Teleport(at, true, true, true, false, nullptr, true);
  }
  // The flag serves for one choice. It is cleared whether or not the person was moved, but the
  // early returns above leave it set for the next attempt.
  person->SetTeleportOnNextInteraction(false);
  return 1;
}

bool FBA::LoadFrame(StackElem* frame, short stackObject, const short params[4]) {
  // The frame becomes its own copy with four parameters; its locals stay.
  const int locals = frame->GetNumLocals();
  short saved[128] = {};
  const int keep = std::min(locals, 128);
  // The locals are copied aside because allocating may replace the array they are in. The pointer
  // is asked for again afterwards for the same reason.
  if (frame->GetLocals() != nullptr) std::copy(frame->GetLocals(), frame->GetLocals() + keep, saved);
  if (!frame->AllocArrays(locals, 4)) return false;
  if (frame->GetLocals() != nullptr) std::copy(saved, saved + keep, frame->GetLocals());
  for (int i = 0; i < 4; ++i) frame->SetParam(i, params[i]);
  frame->SetStackObject(stackObject);
  return true;
}

// For the first 1200 seconds of game time after moving in, a member of the player's household
// explores instead of serving a need: 1199 seconds still counts and 1200 does not. The person is
// its own stack object, and the object to explore travels as the first parameter.
bool FBA::ExploreHome(StackElem* frame) {
  cXPerson* person = Person();
  const Neighbor* record = person != nullptr ? person->GetNeighbor() : nullptr;
  if (record == nullptr || !record->IsInPlayerHousehold()) return false;
  const AbstractLot* home = person->GetHomeLot();
  const Family* family = record->GetFamily();
  if (home == nullptr || family == nullptr) return false;
  if (GameTime::Now().GetSecondsSinceEpoch() - family->GetMoveInTime() >= kExploreSeconds)
    return false;
  // This is 0 when nothing on the lot could be pooled, and the entry is chosen all the same.
  const short object = FindRandomObjectOnLot(home);
  person->SetData(kFoundEntryAttribute, kExploreEntry);
  const short params[4] = {object, 0, 0, 0};
  if (frame != nullptr && !LoadFrame(frame, person->GetObjectID(), params)) return false;
  return true;
}

// Fills the array with three different motives out of the five that start at kBladder. A repeat is
// drawn again, and since at most two are taken by then, a free one is always left.
void FBA::DrawExploreMotives(uint32_t drawn[3]) {
  for (int i = 0; i < 3; ++i) {
    uint32_t kind;
    do {
      // The cast to unsigned comes before the remainder, so the offset is 0 to 4 and cannot be
      // negative.
      kind = kBladder + unsigned(clib::rand()) % 5u;
    } while (std::find(drawn, drawn + i, kind) != drawn + i);
    drawn[i] = kind;
  }
}

// Takes an object for the first drawn motive that finds anything on the lot. The sorter need not
// be cleared between motives, because the loop goes on only while it is empty. m_currentCommodity
// is not touched.
short FBA::FindRandomObjectOnLot(const AbstractLot* lot) {
  m_sorter.Clear();
  uint32_t drawn[3] = {};
  DrawExploreMotives(drawn);
  for (uint32_t kind : drawn) {
    PoolLot(lot, kind);
    if (!m_sorter.IsEmpty()) break;
  }
  if (m_sorter.IsEmpty()) return 0;
  return static_cast<short>(GetObjectIDFromInteractionKey(m_sorter.GetRandom()));
}

// Draws an object on the lot for the need in m_currentCommodity and overwrites m_sorter on the
// way. Social and baby needs are served on people and not on a lot's objects, so they give null.
cXObject* FBA::GetObjectToSolveNeeds(const AbstractLot* lot) {
  if (m_currentCommodity == kSocial ||
      Simulation::IsBabyMotive(Simulation::CommodityKind(m_currentCommodity)))
    return nullptr;
  m_sorter.Clear();
  PoolLot(lot, m_currentCommodity);
  if (m_sorter.IsEmpty()) return nullptr;
  const ObjectModule* objects = Globs::pObjectModule;
  return objects != nullptr
             ? objects->GetObjectFromID(int(GetObjectIDFromInteractionKey(m_sorter.GetRandom())))
             : nullptr;
}

// --- Changing action.

bool FBA::ShouldChangeAction(Interaction* found) {
  // Weighs the need being served against a fresh draw and asks for a change only when the new one
  // scores clearly higher and an interaction for it exists. The interaction in found is meant for
  // use only when the result is true.
  cXPerson* person = Person();
  if (person == nullptr || found == nullptr) return false;
  if (m_nextChangeCheck > GameTime::Now()) return false;
  // The next check is set before the refusals below, so an attempt that comes to nothing still
  // uses up the full 30 minutes.
  SetNextAutonomyChangeCheck();
  const uint32_t old = m_currentCommodity;
  // Once begun, these needs are seen through and never dropped for another.
  if (old == kBladder || old == kHunger || old == kHygiene || old == kWork ||
      old == kLotInvitation)
    return false;
  // Sleep goes on while energy is below -50, or at any value during the sleeping hours.
  if (old == kEnergy && (Motive(kEnergy) < -50.0f || ShouldBeInBed())) return false;
  if (person->IsIdle() || old == 0) return false;
  bool ok = false;
  TestAutonomy(ok);
  if (!ok) return false;
  const Neighbor* record = person->GetNeighbor();
  const int type = record != nullptr ? record->GetTukType() : Neighbor::kAdult;
  float oldScore = ComputeScore(Motive(old), old, type);
  // The new need has to beat the old by a quarter: an old score of 0.8 takes more than 1.0. For
  // someone due at home but away from it the factor falls to 0.25, and more than 0.2 is enough.
  float factor = 1.25f;
  // This overwrites m_currentCommodity, which is why the old need was kept above.
  ComputeNeeds();
  const AbstractLot* home = person->GetHomeLot();
  const bool atHome = home != nullptr && person->GetCurrentLot() == home;
  if (NeedToReturnHome() && !atHome) {
    factor = 0.25f;
  } else if (m_currentCommodity == old) {
    const ITreeTableEntry* entry = person->GetCurrentAction().GetEntry();
    const ITreeTableAd* ad = entry != nullptr ? entry->GetAd(static_cast<int>(old)) : nullptr;
    // When the same need comes out again and the action's advert for it has a positive maximum,
    // the person reconsiders only if the draw is below the counter. That is a chance of 1 in 7 at
    // a count of 1 and of 5 in 7 at the highest count.
    if (ad != nullptr && ad->GetMax() > 0 &&
        int(unsigned(clib::rand()) % 7u) >= int(m_changeCheckCounter))
      return false;
  }
  if (atHome && ShouldBeInBed() && old == kEnergy) {
    const cXObject* object = person->GetCurrentAction().GetStackObject();
    if (object != nullptr && object->GetData(kObjectKindAttribute) == kBedKind)
      oldScore = ComputeScore(-75.0f, old, type);
  }
  if (ComputeScore(Motive(m_currentCommodity), m_currentCommodity, type) > oldScore * factor &&
      FindBestInteraction(*found))
    return true;
  // The old need is put back whether the new one was too weak or no interaction was found, since
  // the search may itself have changed the field to social.
  m_currentCommodity = old;
  return false;
}

// --- Bedtime and beds.

void FBA::ComputeSleepTime(const std::vector<JobHours>& jobs, int tukType, uint8_t& wake,
                           uint8_t& bed) {
  // Hours run on past midnight until the end of the method, so 31 stands for 7 in the morning.
  // Without a job this gives bed at 22 and waking at 7.
  int b = 22, w = 31;
  if (jobs.size() == 1) {
    // Bed comes an hour after work but not before 22, followed by nine hours of sleep. Work from 9
    // for 8 hours leaves 22 and 7; work from 18 for 8 hours gives 27 and 36, which end up as 3 and
    // 12.
    b = jobs[0].start + jobs[0].length + 1;
    if (b < 22) {
      b = 22;
      w = 31;
    } else {
      w = b + 9;
    }
  } else if (jobs.size() >= 2) {
    const int firstEnd = jobs[0].start + jobs[0].length;
    const int secondEnd = jobs[1].start + jobs[1].length;
    // Sleep goes into the longer gap between the two jobs. With one from 8 for 6 hours and one
    // from 16 for 4, the gaps are 16 - 14 = 2 and 8 - 20 + 24 = 12, so bed is an hour after the
    // second job, at 21.
    int gapA = jobs[1].start - firstEnd;
    int gapB = jobs[0].start - secondEnd;
    if (gapA < 0) gapA += 24;
    if (gapB < 0) gapB += 24;
    int limit;
    if (gapB > gapA) {
      b = firstEnd + 1;
      limit = jobs[1].start;
    } else {
      b = secondEnd + 1;
      limit = jobs[0].start;
    }
    w = b + 9;
    if (w > limit) w = limit - 2;
  }
  // A child goes to bed and wakes an hour earlier, and an elder only wakes earlier: 22 and 7
  // become 21 and 6 for the child, 22 and 6 for the elder.
  if (tukType == kTukTypeChild) {
    b = std::max(0, b - 1);
    w = std::max(0, w - 1);
  } else if (tukType == kTukTypeElder) {
    w = std::max(0, w - 1);
  }
  // Folding back waits until the adjustments are done, as they work on the running hours. Exactly
  // 24 stays 24 and does not become 0.
  if (b > 24) b -= 24;
  if (w > 24) w -= 24;
  wake = static_cast<uint8_t>(w);
  bed = static_cast<uint8_t>(b);
}

void FBA::GetSleepTime(uint8_t& wake, uint8_t& bed) const {
  const cXPerson* person = Person();
  const Neighbor* record = person != nullptr ? person->GetNeighbor() : nullptr;
  // The hours of the jobs the person holds, full-time first.
  std::vector<JobHours> jobs;
  const Simulation::Careers::CareerManager* career =
      record != nullptr ? record->GetCareerManager() : nullptr;
  // A person with one job of either sort has it as the first entry, which is what ComputeSleepTime
  // expects.
  for (bool partTime : {false, true}) {
    const Simulation::Careers::Job* job =
        career != nullptr ? career->GetCurrentJob(partTime) : nullptr;
    if (job != nullptr)
      jobs.push_back({Simulation::Careers::CareerDataManager::GetStartHour(job, partTime),
                      Simulation::Careers::CareerDataManager::GetWorkDuration(job, partTime)});
  }
  ComputeSleepTime(jobs, record != nullptr ? record->GetTukType() : Neighbor::kAdult, wake, bed);
}

// Gives the hours since bedtime, or -1 outside the sleeping hours. With bed at 22 and waking at 7,
// hour 23 gives 1, hour 3 gives 3 + 24 - 22 = 5 and hour 7 gives -1. With bed at 2 and waking at
// 11, hour 5 gives 3. Equal hours for both give -1.
int FBA::SleepHoursSince(int h, int wake, int bed) {
  if (bed > wake) {
    if (h < wake) return h + 24 - bed;
    if (h >= bed) return h - bed;
  } else if (bed < wake) {
    if (bed <= h && h < wake) return h - bed;
  }
  return -1;
}

int FBA::ShouldBeInBedSinceWhen() const {
  uint8_t wake = 0, bed = 0;
  GetSleepTime(wake, bed);
  return SleepHoursSince(Global(kHourGlobal), wake, bed);
}

bool FBA::MustBeHomeAt(int h, int wake, int bed) {
  // With bed at 22 and waking at 7 the person has to be home from 17 on and through the night: 16
  // gives false, 17 and 3 give true, and 7 gives false again.
  if (bed > wake) return h < wake || h >= bed - 5;
  if (bed < wake) return h + 5 >= bed && h < wake;
  return false;
}

bool FBA::NeedToReturnHome() const {
  // A worker whose car pool has warned it goes home to be fetched.
  const cXPerson* person = Person();
  const Neighbor* record = person != nullptr ? person->GetNeighbor() : nullptr;
  const Simulation::Careers::CareerManager* career =
      record != nullptr ? record->GetCareerManager() : nullptr;
  if (career != nullptr && career->HasCarpoolBeenNotified()) return true;
  uint8_t wake = 0, bed = 0;
  GetSleepTime(wake, bed);
  return MustBeHomeAt(Global(kHourGlobal), wake, bed);
}

// Turns the facts into a rank, from 0 for unusable up to 8, and GetBestBedOrSofa takes the
// highest. The first test that fits decides, so their order matters: the person's own bed with one
// of two places free ranks 1 and not 5.
int FBA::RankBedOrSofa(const BedFacts& f) {
  if (!f.hasFreePart || !f.servesSleep) return 0;
  if (f.partnerInIt && f.freePlaces > 0) return 8;
  // From here on only beds remain. At 2 a sofa loses to every bed except one with a single place
  // left out of several.
  if (f.sofa) return 2;
  if (f.ownBed && f.partnered && f.freePlaces > 1) return 7;
  if (f.partnered && f.freePlaces > 1) return 6;
  if (f.totalPlaces >= 2 && f.freePlaces == 1) return 1;
  if (f.ownBed) return 5;
  // Without a partner, a bed with several free places ranks 3, below the 4 of a bed for one.
  if (!f.partnered && f.freePlaces > 1) return 3;
  return 4;
}

// The object is both input and output: it may be replaced by the free part of the bed, and the
// own-bed and need tests are made on that part. A caller that still needs the original has to pass
// a copy. Anything but a bed or sofa ranks 0.
int FBA::ScoreBedOrSofa(cXObject*& object) {
  if (object == nullptr) return 0;
  const short kind = object->GetData(kObjectKindAttribute);
  if (kind != kBedKind && kind != kSofaKind) return 0;
  const cXPerson* person = Person();
  const Neighbor* record = person != nullptr ? person->GetNeighbor() : nullptr;
  BedFacts facts;
  facts.sofa = kind == kSofaKind;
  facts.partnered = record != nullptr && record->GetPartnerGUID() != 0;
  // The free part of the bed stands for it, with its free and total places and whether the
  // partner lies in it already.
  const Neighborhood* town = facts.partnered ? GetNeighborhood() : nullptr;
  const Neighbor* partner =
      town != nullptr ? town->FindNeighborByGUID(record->GetPartnerGUID()) : nullptr;
  cXObject* freePart =
      object->GetBedAvailability(facts.freePlaces, facts.totalPlaces, facts.partnerInIt, partner);
  facts.hasFreePart = freePart != nullptr;
  if (freePart != nullptr) object = freePart;
  facts.ownBed = record != nullptr &&
                 record->GetNeighborPersonData(kBedObjectField) == object->GetObjectID();
  facts.servesSleep = AdvertisesNeed(object, kEnergy);
  return RankBedOrSofa(facts);
}

// Walks the home lot's objects and keeps the highest rank; on a tie the first one found stays, and
// null is returned if none ranks above 0. The choice is also written to the person's record as its
// bed, so a mere query changes the record, and ScoreBedOrSofa will treat that bed as the person's
// own next time.
cXObject* FBA::GetBestBedOrSofa() {
  cXPerson* person = Person();
  const AbstractLot* home = person != nullptr ? person->GetHomeLot() : nullptr;
  if (home == nullptr) return nullptr;
  cXObject* best = nullptr;
  int bestRank = 0;
  for (cXObject* object : home->GetObjects()) {
    // A copy goes into the scoring, since it may be turned into the bed's free part, and it is
    // that part which is kept as the best.
    cXObject* candidate = object;
    const int rank = ScoreBedOrSofa(candidate);
    if (rank > bestRank) {
      bestRank = rank;
      best = candidate;
    }
  }
  if (best != nullptr && person->GetNeighbor() != nullptr)
    person->GetNeighbor()->SetNeighborPersonData(kBedObjectField, best->GetObjectID());
  return best;
}
