// The spawner's choices: the point ahead of the selected person, the lots near it, the person
// that fits a lot best, the spot where it appears, and whom to send away first. All randomness
// comes from the C library's rand.
#include <algorithm>
#include <climits>
#include <cmath>

#include "game/level/lots/AbstractLot.h"
#include "game/level/lots/LogicalLot.h"
#include "game/level/lots/LotsLayout.h"
#include "game/simulator/goals/CareerDataManager.h"
#include "game/simulator/goals/SpawnerManager.h"
#include "game/simulator/needs/CommodityManager.h"
#include "game/simulator/persons/Family.h"
#include "game/simulator/persons/FamilyImpl.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/Neighborhood.h"
#include "game/simulator/persons/cXPerson.h"
#include "game/simulator/routing/WayPoint.h"
#include "game/simulator/routing/WorldPathPlanner.h"
#include "game/simulator/routing/WorldSpacePartition.h"
#include "game/simulator/social/RelationshipManager.h"
#include "game/simulator/social/SocialManager.h"
#include "platform/libc/libc.h"

namespace {

// How far ahead of the selected person the projected point lies.
constexpr float kProjectionDistance = 60.0f;
constexpr float kProximityRadius = 48.0f;
constexpr uint32_t kRecentRebuild = 600;
constexpr int kSpotAttempts = 4;
// Large enough to outweigh one -10000 penalty by itself (13000 - 10000 = 3000), but not two of
// them and not the -30000 of a restricted person. A change to any of these numbers shifts that
// balance.
constexpr int32_t kLotWindowBonus = 13000;
constexpr int32_t kLotOutsideWindowBonus = 50;
constexpr int32_t kOwnHomeLot = 300;
constexpr int32_t kUnavailable = -10000;
constexpr int32_t kRestrictedElsewhere = -30000;
constexpr int32_t kOpportunityTarget = 150;
constexpr uint32_t kSeenSeconds = 15;
// A value of 1 in either of these two person-data fields keeps a person from being sent away.
constexpr int kDataField82 = 82;
constexpr int kDataField98 = 98;
constexpr int kObjectKindAttribute = 59;
constexpr short kSharedObjectKind = 68;

int Rand() { return clib::rand(); }

// The liking is read in one direction, from the first person to the second. A missing record or
// relationship counts as 0, the neutral value, so callers can add the result without a test.
float Liking(const cXPerson* from, const cXPerson* to) {
  using Simulation::Socializing::RelationshipManager;
  RelationshipManager* relationships = GetRelationshipManager();
  Neighbor* a = from != nullptr ? from->GetNeighbor() : nullptr;
  Neighbor* b = to != nullptr ? to->GetNeighbor() : nullptr;
  if (relationships == nullptr || a == nullptr || b == nullptr) return 0.0f;
  auto* r = relationships->GetRelationship(a, b, false);
  return r != nullptr && r->GetLTR() != nullptr ? r->GetLTR()->GetLiking() : 0.0f;
}

bool HasRelationship(const cXPerson* from, const cXPerson* to) {
  Simulation::Socializing::RelationshipManager* relationships = GetRelationshipManager();
  Neighbor* a = from != nullptr ? from->GetNeighbor() : nullptr;
  Neighbor* b = to != nullptr ? to->GetNeighbor() : nullptr;
  return relationships != nullptr && a != nullptr && b != nullptr &&
         relationships->GetRelationship(a, b, false) != nullptr;
}

// Negative likings count half, as their opposite.
float Weighted(float liking) { return liking < 0.0f ? liking * -0.5f : liking; }

// Null stands for a missing person, a missing record or a person without a family alike.
const Family* FamilyOf(const cXPerson* person) {
  const Neighbor* record = person != nullptr ? person->GetNeighbor() : nullptr;
  return record != nullptr ? record->GetFamily() : nullptr;
}

// A lot bound or way point is in the lot layer's order (x and y exchanged against the world).
EVec3 Swapped(const EVec3& p) { return EVec3(p.y, p.x, p.z); }

}  // namespace

void SpawnerManager::FindProjectedSpawnPoint() {
  const cXPerson* selected = Selected();
  // With nobody selected the last projected point and centre stay in force.
  if (selected == nullptr) return;
  const EVec3 at = selected->GetLocationVec();
  // The person's forward axis: the simulator's facing of the person, which its render instance
  // follows.
  EVec3 forward = selected->GetDirectionVector();
  const float length = std::sqrt(forward.x * forward.x + forward.y * forward.y);
  // Only the ground direction counts, so it is scaled to length 1 without its height. A facing of
  // (3, 4) has length 5 and becomes (0.6, 0.8), which puts the point 36 and 48 units away. The
  // length test avoids a division by zero.
  if (length > 0.0f) forward = EVec3(forward.x / length, forward.y / length, 0.0f);
  m_projectedSpawnPoint = EVec3(at.x + kProjectionDistance * forward.x,
                                at.y + kProjectionDistance * forward.y, at.z);
  // For the first 600 time units after a rebuild the lots are searched around the point ahead;
  // later they are searched around the person.
  m_proximityCentre = Now() - m_lastRebuildTime < kRecentRebuild ? m_projectedSpawnPoint : at;
}

void SpawnerManager::BuildProximityLots() {
  m_proximityLots.clear();
  AbstractLot* root = RootLot();
  if (root == nullptr) return;
  root->GetLotsInRadius(m_proximityLots, EVec2(m_proximityCentre.x, m_proximityCentre.y),
                        kProximityRadius, false);
  // Lots that have reached their target population are dropped, so the list holds only lots with
  // room for one more. The list is built anew on each call and is empty when there is no root lot.
  m_proximityLots.erase(std::remove_if(m_proximityLots.begin(), m_proximityLots.end(),
                                       [](const AbstractLot* lot) {
                                         return lot->GetCurrentPopulation() >= lot->GetTargetPopulation();
                                       }),
                        m_proximityLots.end());
}

// Stores for each person the part of the score that does not depend on a lot, so FindBestMatch
// adds only the lot's part. The random share is drawn here too and thus stays the same for all
// lots until the next update. The selected person keeps the old score.
void SpawnerManager::UpdateStaticScores() {
  const cXPerson* selected = Selected();
  for (IdMap* set : {&m_limbo, &m_spawned})
    for (auto& entry : *set) {
      cXPerson* person = PersonOf(entry.first);
      if (person != nullptr && person != selected)
        entry.second->staticScore = CalculateStaticScore(person, entry.second);
    }
}

bool SpawnerManager::CheckSpawningConditions(const AbstractLot* lot) const {
  if (lot == nullptr) return false;
  const uint16_t current = lot->GetCurrentPopulation();
  // Being below either number is enough. With a minimum of 5 and a maximum of 3, a lot holding 4
  // still takes a person.
  return current < lot->GetMinPopulation() || current < lot->GetMaxPopulation();
}

cXPerson* SpawnerManager::FindBestMatch(AbstractLot* lot) {
  const cXPerson* selected = Selected();
  cXPerson* best = nullptr;
  // Starting at 0 means that only a score above 0 can win: if everyone in limbo is at 0 or below,
  // the lot gets nobody. On a tie the person met first stays.
  int32_t bestScore = 0;
  for (auto& entry : m_limbo) {
    cXPerson* person = PersonOf(entry.first);
    if (person == nullptr || person == selected) continue;
    const Neighbor* record = person->GetNeighbor();
    // Service persons are never picked to fill a lot.
    if (record != nullptr && record->GetServiceNPCType() != 0) continue;
    // Members of a family without an adult are left out, while a person with no family at all
    // passes.
    if (const Family* family = FamilyOf(person); family != nullptr && !family->HasAdult()) continue;
    const int32_t score = CalculateScore(person, entry.second, lot);
    if (score > bestScore) {
      bestScore = score;
      best = person;
    }
  }
  return best;
}

// ---- The static score.

int32_t SpawnerManager::CalculateStaticScore(cXPerson* person, const TukSpawnerData* record) const {
  if (person == nullptr) return 0;
  const uint32_t now = Now();
  // Adds 0 to 255, enough to shuffle people of similar standing but small beside the penalties of
  // -10000.
  const int32_t random = Rand() & 255;
  return random + CalculateTeleportStampScore(record != nullptr ? record->teleportStamp : 0, now) +
         CalculateTimeStampScore(person->GetLastTimeRendered(), now) +
         CalculateIntrinsicAvailability(person) + CalculateLotOwnership(person) +
         CalculateRelationshipWithPlayer(person) + CalculateOpportunityTargetScore(person);
}

int32_t SpawnerManager::CalculateTeleportStampScore(uint32_t stamp, uint32_t now) {
  const uint32_t elapsed = now - stamp;
  // A recent teleport costs points that fade with time: -1800 at once, -300 after 500 units, 0
  // from 600 on. The subtraction is unsigned, so a stamp later than now turns into a huge elapsed
  // time and costs nothing.
  return elapsed > 600 ? 0 : static_cast<int32_t>(-3.0f * float(600 - elapsed));
}

int32_t SpawnerManager::CalculateTimeStampScore(uint32_t lastRendered, uint32_t now) {
  const uint32_t elapsed = now - lastRendered;
  // Works like the teleport stamp but slower and more gently: someone drawn just now gets -2700,
  // someone drawn 2600 units ago only -100. This favours people the player has not seen for a
  // while.
  return elapsed > 2700 ? 0 : static_cast<int32_t>(-1.0f * float(2700 - elapsed));
}

int32_t SpawnerManager::CalculateIntrinsicAvailability(const cXPerson* person) const {
  int32_t score = 0;
  const Neighbor* record = person->GetNeighbor();
  // This penalty and the one for work add up, so a person who meets both conditions stands at
  // -20000.
  if (person->IsBaby() || (record != nullptr && record->IsToddlerDependingOnMe(true, true)))
    score += kUnavailable;
  const Simulation::Careers::CareerDataManager* careers = GetCareerDataManager();
  if (careers != nullptr && record != nullptr && careers->ShouldBeAtWork(record)) score += kUnavailable;
  return score;
}

int32_t SpawnerManager::CalculateLotOwnership(const cXPerson* person) const {
  const Family* family = FamilyOf(person);
  if (family == nullptr || family->GetHouseNumber() <= 0) return 0;
  const LogicalLot* lot = LotsLayout::GetInstance()->GetLogicalLotFromID(family->GetHouseNumber());
  if (lot == nullptr) return 0;
  const EBound3& bound = lot->GetBound();
  // The bound is in the lot layer's order and the projected point in the world's, so the centre is
  // exchanged before the distance is taken.
  const EVec3 centre = Swapped(EVec3(0.5f * (bound.min.x + bound.max.x),
                                     0.5f * (bound.min.y + bound.max.y), 0.0f));
  const float d = GetPositionDelta(centre, m_projectedSpawnPoint);
  // People who live near the point ahead are preferred: a home 24 units away gives 25 * (64 - 24)
  // = 1000, one right at the point 1600, and one 64 or more away nothing.
  return d > 64.0f ? 0 : static_cast<int32_t>(25.0f * (64.0f - d));
}

int32_t SpawnerManager::CalculateRelationshipWithPlayer(const cXPerson* person) const {
  const cXPerson* selected = Selected();
  if (selected == nullptr || !HasRelationship(person, selected)) return 0;
  // Strong feelings of either sign raise the score: a liking of 40 gives 400, and one of -40
  // counts as 20 and gives 200. An enemy is therefore more likely to turn up than a stranger.
  return static_cast<int32_t>(10.0f * Weighted(Liking(person, selected)));
}

int32_t SpawnerManager::CalculateOpportunityTargetScore(const cXPerson* person) const {
  return person->IsTargetedByOpportunity() ? kOpportunityTarget : 0;
}

// ---- The lot score.

int32_t SpawnerManager::CalculateScore(cXPerson* person, const TukSpawnerData* record,
                                       AbstractLot* lot) const {
  // The stored static score is reused and only the four lot terms are worked out for each pair of
  // person and lot. UpdateStaticScores therefore has to run first for the sum to be current.
  return record->staticScore + CalculateLotBonus(record, lot) + CalculateLotAvailability(person, lot) +
         CalculateRelationshipWithSpawnedTuks(person, lot) + CalculateVenueAdvertisement(person, lot);
}

int32_t SpawnerManager::CalculateLotBonus(const TukSpawnerData* record, const AbstractLot* lot) const {
  // The bonus belongs to the one lot named in the person's spawner record; for other lots it is 0.
  if (Selected() == nullptr || record == nullptr || record->lot != lot) return 0;
  const uint32_t now = Now();
  // Both ends of the window count as inside. Outside it the right lot still earns 50, a slight
  // preference.
  return now >= record->startTime && now <= record->endTime ? kLotWindowBonus : kLotOutsideWindowBonus;
}

int32_t SpawnerManager::CalculateLotAvailability(cXPerson* person, AbstractLot* lot) const {
  int32_t score = 0;
  const Family* family = FamilyOf(person);
  // A private lot is open only to those who live there, who gain 300; others lose 10000. A public
  // lot changes nothing.
  if (lot != nullptr && !lot->IsPublic())
    score += family != nullptr && family->GetHouseNumber() == lot->GetLotID() ? kOwnHomeLot
                                                                                    : kUnavailable;
  const Neighbor* record = person->GetNeighbor();
  // An ID above 0 binds the person to one lot, and having no lot counts as being elsewhere. The
  // penalties add up: a bound person on a stranger's private lot stands at -40000 before the
  // curfew is looked at.
  if (record != nullptr && record->GetRestrictedLotID() > 0 &&
      (lot == nullptr || record->GetRestrictedLotID() != lot->GetLotID()))
    score += kRestrictedElsewhere;
  if (record != nullptr && record->IsViolatingCurfew(lot)) score += kUnavailable;
  return score;
}

int32_t SpawnerManager::CalculateRelationshipWithSpawnedTuks(const cXPerson* person,
                                                             AbstractLot* lot) const {
  if (lot == nullptr) return 0;
  const cXPerson* selected = Selected();
  float sum = 0.0f;
  for (cXObject* other : lot->GetTukList()) {
    // The kind of object is tested before the cast below, because the list can hold objects that
    // are no persons.
    if (other == nullptr || other == selected || other == person || !other->IsPerson()) continue;
    // Friends and enemies already on the lot both draw the person there: likings of 30 and -20 add
    // 30 + 10 = 40.
    sum += Weighted(Liking(person, static_cast<const cXPerson*>(other)));
  }
  return static_cast<int32_t>(sum);
}

int32_t SpawnerManager::CalculateVenueAdvertisement(const cXPerson* person, const AbstractLot* lot) const {
  if (person == nullptr || lot == nullptr) return 0;
  const Neighbor* record = person->GetNeighbor();
  const Simulation::CommodityManager* commodities =
      record != nullptr ? record->GetCommodityManager() : nullptr;
  if (commodities == nullptr) return 0;
  // In kind order, so that the float sum repeats.
  std::map<uint32_t, float> values;
  for (const auto& [kind, commodity] : commodities->GetCommodities()) values[kind] = commodity.GetValue();
  float sum = 0.0f;
  // The cast is there only to reach the person's FBA through a const pointer.
  const FBA& fba = const_cast<cXPerson*>(person)->GetFBA();
  for (const auto& [kind, value] : values) {
    const int modifier = lot->GetScoreModifier(static_cast<Simulation::CommodityKind>(kind));
    // The lot's modifier scales what each commodity is worth to this person; with a modifier of 0
    // the computation is skipped, as it could add nothing.
    if (modifier != 0) sum += float(modifier) * fba.ComputeScore(value, kind, person->GetTukType());
  }
  return static_cast<int32_t>(sum);
}

// ---- The spot.

bool SpawnerManager::FindBestSpawnLocation(EVec3& position, cXPerson* person) {
  const cXPerson* selected = Selected();
  if (selected == nullptr) return false;
  const EVec3 at = selected->GetLocationVec();
  const AbstractLot* current = selected->GetCurrentLot();
  // Off a logical lot the spot is sought some way along the direction of view; on a lot it is
  // sought close around the projected point.
  const bool open = current == nullptr || !current->IsLogicalLot();
  int stepX = 0, stepY = 0;
  if (open) {
    const float dx = m_projectedSpawnPoint.x - at.x, dy = m_projectedSpawnPoint.y - at.y;
    // Only the stronger axis is followed. With dx = 50 and dy = -20 the step is +1 in x and 0 in
    // y; equal amounts go to y.
    if (std::fabs(dx) > std::fabs(dy))
      stepX = dx > 0.0f ? 1 : -1;
    else
      stepY = dy > 0.0f ? 1 : -1;
  }
  for (int attempt = 0; attempt < kSpotAttempts; ++attempt) {
    if (open) {
      // Gives a distance from 45 to 75.
      const int r = 45 + Rand() % 31;
      // The position is taken down to the edge of its 16-unit square and a random place inside is
      // added: x = 100 gives 96 to 111, and with a step of +1 the spot ends between 141 and 186.
      // Using floor keeps this right for negative coordinates as well.
      const float x = std::floor(at.x / 16.0f) * 16.0f + float(Rand() & 15);
      const float y = std::floor(at.y / 16.0f) * 16.0f + float(Rand() & 15);
      position = EVec3(x + float(r * stepX), y + float(r * stepY), at.z);
    } else {
      // Gives a shift from -10 to 9 on each axis.
      const int jx = Rand() % 20 - 10;
      const int jy = Rand() % 20 - 10;
      position = EVec3(m_projectedSpawnPoint.x + float(jx), m_projectedSpawnPoint.y + float(jy),
                       m_projectedSpawnPoint.z);
    }
    // Only the axis of the step is jittered, so on a lot there is no jitter at all. The position
    // is overwritten on each try and holds a usable spot only when the result is true.
    if (AdjustPosition(position, person, stepX != 0, stepY != 0)) return true;
  }
  return false;
}

bool SpawnerManager::FindBestSpawnLocation(const AbstractLot* lot, EVec3& position,
                                           cXPerson* person) const {
  if (lot == nullptr) return false;
  const EVec3 min = lot->GetMinPos(), max = lot->GetMaxPos();
  // The extents are cut to whole units and then serve as divisors below, which is why 0 must be
  // turned away first.
  const int extentX = static_cast<int>(max.x - min.x), extentY = static_cast<int>(max.y - min.y);
  // A lot without extent cannot be searched.
  if (extentX <= 0 || extentY <= 0) return false;
  for (int attempt = 0; attempt < kSpotAttempts; ++attempt) {
    const int a = Rand() % extentY;
    const int b = Rand() % extentX;
    // The random point is built in the lot layer's order, like the lot's corners, and exchanged
    // into world order for AdjustPosition.
    position = Swapped(EVec3(min.x + float(b), min.y + float(a), 0.0f));
    if (AdjustPosition(position, person, false, false)) return true;
  }
  return false;
}

bool SpawnerManager::AdjustPosition(EVec3& position, cXPerson* person, bool jitterX,
                                    bool jitterY) const {
  // Remembers the lot of the first guess. The steps below may move the position, and it has to lie
  // on this same lot at the end.
  AbstractLot* lot = LotAt(position);
  const WorldSpacePartition* ways =
      WorldPathPlanner::GetInstance() != nullptr ? WorldPathPlanner::GetInstance()->GetSpacePartition()
                                                 : nullptr;
  // Searches from the position as it stands at the call, exchanged into the lot layer's order. The
  // way point found is in that order too, so callers exchange it back.
  auto closestWay = [&](unsigned char mask, float side) -> const WayPoint* {
    if (ways == nullptr) return nullptr;
    return ways->GetClosestWayPoint(Swapped(position), false, mask, side, lot, 25);
  };
  bool placed = false;
  // The choices are tried in turn, most behind a coin toss: beside a person, at a way point, at an
  // object. The first that succeeds sets placed, and the rest are skipped.
  if (Rand() & 1) {
    if (const cXPerson* beside = GetTukToSpawnBy(person, lot)) {
      position = beside->GetLocationVec();
      // Gives -1 or +1. Together with the next toss this puts the newcomer one unit to one of four
      // sides instead of on top of the other person.
      const float offset = float(-1 + 2 * (Rand() & 1));
      if (Rand() & 1)
        position.x += offset;
      else
        position.y += offset;
      placed = true;
    }
  }
  const bool rabbitHole = lot != nullptr && lot->IsRabbitHole();
  // On a rabbit hole lot a way point is required unless a place beside someone was found, so no
  // coin is tossed there.
  if (!placed && (rabbitHole || (Rand() & 1))) {
    const WayPoint* w = closestWay(0x10, 48.0f);
    // The second search takes another kind of way point and a wider area.
    if (w == nullptr) w = closestWay(0x1, 96.0f);
    if (w != nullptr) {
      position = Swapped(w->GetPosition());
      placed = true;
    } else if (rabbitHole) {
      return false;
    }
  }
  if (!placed && (Rand() & 1) && person != nullptr) {
    if (const cXObject* object = person->GetFBA().GetObjectToSolveNeeds(lot)) {
      position = object->GetLocationVec();
      placed = true;
    }
  }
  // Off a logical lot an unplaced person must go to a sidewalk point, and without one the try
  // fails. On a logical lot the first guess is simply kept.
  if (!placed && (lot == nullptr || !lot->IsLogicalLot())) {
    const WayPoint* w = closestWay(WayPoint::kTypeSidewalk, 48.0f);
    if (w == nullptr) return false;
    position = Swapped(w->GetPosition());
  }
  // Gives a shift from -4 to 3.
  if (jitterX) position.x += float(3 - (Rand() & 7));
  if (jitterY) position.y += float(3 - (Rand() & 7));
  // Both the placement and the jitter can carry the spot over a border, which would put the person
  // on a lot they were not chosen for.
  if (LotAt(position) != lot) return false;
  const cXPerson* selected = Selected();
  // The selected person skips the tests for private lots and distance. The distance is measured
  // from that same person, so it would make no sense here.
  if (person != nullptr && person == selected) return true;
  if (lot != nullptr && !lot->IsPublic() && (person == nullptr || person->GetHomeLot() != lot))
    return false;
  if (selected == nullptr) return false;
  const float d = GetPositionDelta(position, selected->GetLocationVec());
  // Too near would let the player see the person appear, and too far would put them out of range;
  // both limits themselves are allowed.
  return d >= kMinSpawnDistance && d <= kSpawnRange;
}

cXPerson* SpawnerManager::GetTukToSpawnBy(cXPerson* person, AbstractLot* lot) const {
  if (person == nullptr || lot == nullptr) return nullptr;
  const bool wantsSocial = person->GetFBA().WantToDoSocial();
  const Family* family = FamilyOf(person);
  // Works on its own copy of the list. The people are tried in list order and the first lucky draw
  // wins, so those at the front are favoured.
  const std::vector<cXObject*> others = lot->GetTukList();
  for (cXObject* object : others) {
    if (object == nullptr || object == person || !object->IsPerson()) continue;
    auto* other = static_cast<cXPerson*>(object);
    // The chance is out of 128, because the draw below runs from 0 to 127: 13 means about 10
    // percent.
    float chance = 13.0f;
    if (family != nullptr) {
      const Family* otherFamily = FamilyOf(other);
      // Sharing a house number lifts the chance to 95 of 128, about 74 percent.
      if (otherFamily != nullptr && otherFamily->GetHouseNumber() == family->GetHouseNumber())
        chance = 95.25f;
    } else {
      const Neighbor* record = other->GetNeighbor();
      const auto* social = record != nullptr ? record->GetSocialManager() : nullptr;
      // Someone without a family does not break into a running conversation.
      if (social != nullptr && social->IsHavingActiveConversation()) continue;
      // The liking shifts the chance by half its amount: 40 gives 13 + 20 = 33, while -26 gives 0
      // and rules the other out.
      if (HasRelationship(person, other)) chance += 0.5f * Liking(person, other);
    }
    if (chance <= 0.0f) continue;
    // One of the two wanting company is enough. The 95.25 becomes 123.8, so 123 of 128 draws
    // succeed.
    if (wantsSocial || other->GetFBA().WantToDoSocial()) chance *= 1.3f;
    if ((Rand() & 127) < static_cast<int>(chance)) return other;
  }
  return nullptr;
}

// ---- Sending away.

bool SpawnerManager::IsRedListed(cXPerson* person) const {
  const cXPerson* selected = Selected();
  if (selected == nullptr || person == nullptr) return false;
  if (IsPersistent(Key(person))) return true;
  // What the person is acting on right now decides the rest; without a target they are not on the
  // list.
  const cXObject* target = person->GetCurrentAction().GetStackObject();
  const Family* family = FamilyOf(selected);
  Neighborhood* town = GetNeighborhood();
  if (target == nullptr || family == nullptr || town == nullptr) return false;
  for (int m = 0; m < family->CountMembers(); ++m) {
    const FamilyMember* member = family->GetIndexedMember(m);
    const Neighbor* record = member != nullptr ? town->FindNeighborByGUID(member->guid) : nullptr;
    cXObject* memberObject = record != nullptr ? record->GetPerson() : nullptr;
    if (memberObject == nullptr) continue;
    // Someone busy with a member of the selected person's family must stay.
    if (target == memberObject) return true;
    if (memberObject->IsPerson()) {
      const cXObject* shared =
          static_cast<cXPerson*>(memberObject)->GetCurrentAction().GetStackObject();
      // So must someone using the same object as a family member, except for objects whose
      // attribute has the shared kind, which do not tie their users together.
      if (shared == target && target->GetData(kObjectKindAttribute) != kSharedObjectKind) return true;
    }
  }
  return false;
}

bool SpawnerManager::CanDespawnTuk(cXPerson* person) const {
  if (person == nullptr || person->IsPersonDying() || IsRedListed(person)) return false;
  // The player's own person is never sent away, drawn lately or not.
  if (person == Selected()) return false;
  // Someone the player saw a moment ago would vanish visibly, so they are kept for now.
  if (person->WasSeenRecently(Now())) return false;
  const Neighbor* record = person->GetNeighbor();
  if (record != nullptr && (record->GetNeighborPersonData(kDataField82) == 1 ||
                            record->GetNeighborPersonData(kDataField98) == 1))
    return false;
  return true;
}

// The lower the score, the sooner the person goes. The weights act like digits: persistent, seen,
// priority, then drawn at all and nearness. The last two can overlap into the priority's place
// only by small amounts.
uint32_t SpawnerManager::GetDespawnScore(uint32_t id) const {
  const TukSpawnerData* record = GetRecord(id);
  if (record == nullptr) return 0;
  int priority = record->priority;
  float factor = 1.0f;
  // Priorities 1 and 3 are folded into 2 and differ only by the factor. Drawn once, not seen
  // lately and 20 units away, priority 3 gives 2000 + 125 + 100 = 2225 and priority 1 gives 2000 +
  // 75 + 60 = 2135.
  if (priority == 1) {
    priority = 2;
    factor = 0.75f;
  } else if (priority == 3) {
    priority = 2;
    factor = 1.25f;
  }
  const cXPerson* person = PersonOf(id);
  // A person who is not spawned is measured from the position in the record, so a waiting
  // candidate can be compared with those already out.
  const EVec3 at = IsTukSpawned(id) && person != nullptr ? person->GetLocationVec() : record->position;
  const cXPerson* selected = Selected();
  const float d = selected != nullptr ? GetPositionDelta(at, selected->GetLocationVec()) : 0.0f;
  // Beyond 100 units the nearness term turns negative, and converting a negative float to unsigned
  // is undefined, so it is held at 0.
  auto unsignedPart = [](float v) { return v > 0.0f ? static_cast<uint32_t>(v) : 0u; };
  const bool seen = person != nullptr && person->WasSeenRecently(Now());
  const bool rendered = person != nullptr && person->GetLastTimeRendered() != 0;
  return 100000u * (IsPersistent(id) ? 1u : 0u) + 10000u * (seen ? 1u : 0u) +
         1000u * static_cast<uint32_t>(priority) + unsignedPart(100.0f * factor * (rendered ? 1.0f : 0.0f)) +
         unsignedPart(factor * (100.0f - d));
}

uint32_t SpawnerManager::FindWorstTukToDespawn(uint32_t candidate) const {
  // The candidate's own score is the bar to get under. With no candidate the bar is set so high
  // that anyone who may be sent away gets under it.
  uint32_t threshold = candidate != 0 ? GetDespawnScore(candidate) : uint32_t(INT_MAX);
  uint32_t worst = candidate;
  for (const auto& entry : m_spawned) {
    cXPerson* person = PersonOf(entry.first);
    if (!CanDespawnTuk(person)) continue;
    const uint32_t score = GetDespawnScore(entry.first);
    // The comparison is strict, so on a tie the candidate or the earlier find stays. Getting the
    // candidate back means that no spawned person scores lower, and 0 means that nobody can be
    // sent away.
    if (score < threshold) {
      threshold = score;
      worst = entry.first;
    }
  }
  return worst;
}
